// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery copies of characteristics with unsaved changes.
#include "recovery.h"

#include "filelock.h"
#include "harfile.h"
#include "inifile.h"
#include "safewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>

#include <algorithm>

#include <sys/stat.h>

namespace {

const QString kSection = QStringLiteral("orvalis-recovery");
const QString kFile = QStringLiteral("file");
const QString kChanged = QStringLiteral("changed");
const QString kYears = QStringLiteral("in_marriage_years");
const QString kSalary = QStringLiteral("salary");

QString rowKey(bool criminal, qsizetype row)
{
    return QStringLiteral("%1_date%2")
        .arg(criminal ? QStringLiteral("previous_conviction") : QStringLiteral("previous_administrative"))
        .arg(row);
}

} // namespace

QString RecoveryStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/orvalis/recovery");
}

RecoveryStore::RecoveryStore(const QString &folder)
    : m_folder(folder),
      m_ownCopy(QDir(folder).filePath(
          QStringLiteral("%1-%2.har").arg(storage::hostName()).arg(QCoreApplication::applicationPid())))
{}

RecoveryStore::~RecoveryStore() = default;

void RecoveryStore::claim()
{
    if (m_claim)
        return;
    QDir().mkpath(m_folder);
    ::chmod(QFile::encodeName(m_folder).constData(), 0700);
    m_claim = std::make_unique<storage::FileLock>(m_ownCopy);
    m_claim->acquire(0);
}

bool RecoveryStore::write(const TCharacteristic &record, const QString &boundFile, QString *error) const
{
    if (!QDir().mkpath(m_folder)) {
        if (error)
            *error = QStringLiteral("не удалось создать папку «%1»").arg(m_folder);
        return false;
    }
    ::chmod(QFile::encodeName(m_folder).constData(), 0700);
    const FormatSettings fs = FormatSettings::system();
    // What the writer refuses goes into the file as a value it takes; the text itself is kept
    // beside it, and put back when the copy is read.
    TCharacteristic c = record;
    IniFile ini;
    ini.parse(QByteArrayLiteral("\xEF\xBB\xBF"), nullptr);
    ini.setValue(kSection, kFile, boundFile);
    ini.setValue(kSection, kChanged, QDateTime::currentDateTime().toString(Qt::ISODate));
    ini.setValue(kSection, kYears, c.inMarriageYears);
    ini.setValue(kSection, kSalary, c.salary);
    if (!parseWholeNumber(c.inMarriageYears))
        c.inMarriageYears.clear();
    if (!parseDecimal(c.salary, fs))
        c.salary.clear();
    for (bool criminal : {true, false}) {
        QList<TLiabilityEntry> &rows = criminal ? c.previousConviction : c.previousAdministrative;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (parseShortDate(rows[i].date, fs))
                continue;
            ini.setValue(kSection, rowKey(criminal, i), rows[i].date);
            rows[i].date = shortDateText(har::earliestPickerDate(), fs);
        }
    }
    QString reason;
    if (!har::storeCharacteristic(c, fs, &ini, &reason)) {
        if (error)
            *error = reason;
        return false;
    }
    return ini.save(m_ownCopy, error, true);
}

void RecoveryStore::removeOwn() const
{
    QFile::remove(m_ownCopy);
}

bool RecoveryStore::read(const QString &copy, TCharacteristic *c, QString *boundFile, QString *error)
{
    IniFile ini;
    if (!ini.load(copy, error))
        return false;
    if (!ini.exists()) {
        if (error)
            *error = QStringLiteral("копии «%1» больше нет").arg(copy);
        return false;
    }
    if (!har::readCharacteristic(ini, FormatSettings::system(), c, error))
        return false;
    c->inMarriageYears = ini.text(kSection, kYears, c->inMarriageYears);
    c->salary = ini.text(kSection, kSalary, c->salary);
    for (bool criminal : {true, false}) {
        QList<TLiabilityEntry> &rows = criminal ? c->previousConviction : c->previousAdministrative;
        for (qsizetype i = 0; i < rows.size(); ++i) {
            if (const std::optional<QString> raw = ini.value(kSection, rowKey(criminal, i)))
                rows[i].date = *raw;
        }
    }
    *boundFile = ini.text(kSection, kFile);
    return true;
}

void RecoveryStore::remove(const QString &copy)
{
    QFile::remove(copy);
    QFile::remove(storage::FileLock::lockPathFor(copy)); // a dead instance's mark
}

QList<RecoveryStore::Copy> RecoveryStore::orphans() const
{
    QList<Copy> out;
    const QString prefix = storage::hostName() + u'-';
    const QFileInfoList entries =
        QDir(m_folder).entryInfoList({prefix + QStringLiteral("*.har")}, QDir::Files, QDir::Time);
    for (const QFileInfo &entry : entries) {
        if (entry.absoluteFilePath() == QFileInfo(m_ownCopy).absoluteFilePath())
            continue;
        // A running instance keeps its copy's lock; other machines' copies cannot be judged.
        if (storage::FileLock::liveHolder(entry.absoluteFilePath()))
            continue;
        IniFile ini;
        if (!ini.load(entry.absoluteFilePath(), nullptr))
            continue;
        Copy copy;
        copy.path = entry.absoluteFilePath();
        copy.boundFile = ini.text(kSection, kFile);
        copy.changed = QDateTime::fromString(ini.text(kSection, kChanged), Qt::ISODate);
        if (!copy.changed.isValid())
            copy.changed = entry.lastModified();
        out.append(copy);
    }
    return out;
}
