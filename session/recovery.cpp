// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery copies of characteristics with unsaved changes.
#include "recovery.h"

#include "fields.h"
#include "filelock.h"
#include "filename.h"
#include "filestate.h"
#include "harfile.h"
#include "host.h"
#include "inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>

#include <algorithm>

#include <cstdio>

#include <sys/stat.h>

namespace {

// Keeps a copy of unsaved work on disk and finds the copies that instances no longer running have
// left. A copy is a .har file with one more section, holding the bound file, the time, the base
// hash and the texts the format cannot take as values. write() fills that section and puts plain
// values in the record; read() reads the record and lays the texts back over it, so both must use
// the same keys. claim() goes before write(), as a copy with no live lock counts as an orphan to
// other instances.
const QString kSection = QStringLiteral("orvalis-recovery");
const QString kFile = QStringLiteral("file");
const QString kChanged = QStringLiteral("changed");
const QString kBase = QStringLiteral("base"); // hex hash of the bound file when the work began, "-" for none

// A liability row's date as typed: "previous_conviction_date3".
QString rowKey(har::FieldId list, qsizetype row)
{
    // Rows count from 0 in write() and read() alike, so a text finds its row by position.
    return QStringLiteral("%1_date%2").arg(har::fieldKey(list)).arg(row);
}

} // namespace

QString RecoveryStore::defaultFolder()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/orvalis/recovery");
}

// Named after the machine and the process, and a mark of the instance's own: after a power cut
// the next start may get the number a crashed instance had, and its copy must stay an orphan.
RecoveryStore::RecoveryStore(const QString &folder)
    : m_folder(folder), m_ownCopy(QDir(folder).filePath(
                            QStringLiteral("%1-%2-%3.har")
                                .arg(storage::hostName())
                                .arg(QCoreApplication::applicationPid())
                                .arg(QRandomGenerator::system()->generate64(), 16, 16, QLatin1Char('0'))))
{}

// Defined here because the header only declares FileLock, and the unique_ptr needs the whole type
// to delete it.
RecoveryStore::~RecoveryStore() = default;

void RecoveryStore::claim()
{
    // The session calls this before each recovery write, and the lock taken first must stay.
    if (m_claim)
        return;
    QDir().mkpath(m_folder);
    ::chmod(storage::encodeFileName(m_folder).constData(), 0700);
    m_claim = std::make_unique<storage::FileLock>(m_ownCopy);
    m_claim->acquire(0);
}

bool RecoveryStore::write(const TCharacteristic &record, const QString &boundFile, const Base &base,
                          QString *error) const
{
    if (!QDir().mkpath(m_folder)) {
        if (error)
            *error = QCoreApplication::translate("session", "не удалось создать папку «%1»").arg(m_folder);
        return false;
    }
    ::chmod(storage::encodeFileName(m_folder).constData(), 0700);
    const FormatSettings fs = FormatSettings::system();
    // What was typed and reads as no value goes into the file as a value the writer takes; the
    // text itself is kept beside it, and put back when the copy is read.
    TCharacteristic c = record;
    IniFile ini;
    ini.parse(QByteArrayLiteral("\xEF\xBB\xBF"), nullptr);
    ini.setValue(kSection, kFile, boundFile);
    ini.setValue(kSection, kChanged, QDateTime::currentDateTime().toString(Qt::ISODate));
    if (base.known)
        ini.setValue(kSection, kBase,
                     base.hash.isEmpty() ? QStringLiteral("-") : QString::fromLatin1(base.hash.toHex()));
    for (const har::FieldInfo &f : har::fields()) {
        const QVariant v = f.get(c);
        switch (f.kind) {
        case har::FieldKind::Years:
        case har::FieldKind::Money:
            // a text kept from the file goes in as the file holds it, and reads back kept
            if (f.kind == har::FieldKind::Money && v.value<Typed<double>>().kept)
                break;
            // as typed, an empty field too (the file would hold 0)
            ini.setValue(kSection, har::fieldKey(f.id), har::numberText(f.kind, v, fs));
            f.set(c, har::numberFromText(f.kind, QString(), fs));
            break;
        case har::FieldKind::Liability: {
            QList<TLiabilityEntry> rows = v.value<QList<TLiabilityEntry>>();
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (rows[i].date.value || rows[i].date.kept)
                    continue;
                ini.setValue(kSection, rowKey(f.id, i), rows[i].date.unread);
                rows[i].date = har::earliestPickerDate();
            }
            f.set(c, QVariant::fromValue(rows));
            break;
        }
        default:
            break;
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
    // load() can succeed for a file that is not there, so absence is asked for separately.
    if (!ini.exists()) {
        if (error)
            *error = QCoreApplication::translate("session", "копии «%1» больше нет").arg(copy);
        return false;
    }
    const FormatSettings fs = FormatSettings::system();
    if (!har::readCharacteristic(ini, fs, c, error))
        return false;
    for (const har::FieldInfo &f : har::fields()) {
        const std::optional<QString> typed = ini.value(kSection, har::fieldKey(f.id));
        switch (f.kind) {
        case har::FieldKind::Years:
        case har::FieldKind::Money:
            // A missing key leaves the number from the record; an empty text is a field left empty
            // and replaces it.
            if (typed)
                f.set(*c, har::numberFromText(f.kind, *typed, fs));
            break;
        case har::FieldKind::Liability: {
            QList<TLiabilityEntry> rows = f.get(*c).value<QList<TLiabilityEntry>>();
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (const std::optional<QString> raw = ini.value(kSection, rowKey(f.id, i)))
                    rows[i].date = typedDate(*raw, fs);
            }
            f.set(*c, QVariant::fromValue(rows));
            break;
        }
        default:
            break;
        }
    }
    *boundFile = ini.text(kSection, kFile);
    return true;
}

void RecoveryStore::remove(const QString &copy)
{
    // The copy goes first: a lock left without a copy is cleared by tidyAfterCrashes().
    QFile::remove(copy);
    QFile::remove(storage::FileLock::lockPathFor(copy)); // a dead instance's mark
}

namespace {

bool isWholeCopy(const QString &path)
{
    // The bound file's key must be present but may be empty, as it is for a new characteristic.
    IniFile ini;
    return ini.load(path, nullptr) && ini.exists() && har::incompleteContent(ini).isEmpty() &&
           ini.value(kSection, kFile).has_value();
}

qint64 modifiedMs(const QString &path)
{
    struct stat st;
    // The -1 for a missing copy sorts below a present file's time, so a whole temporary file takes
    // the place of a copy never finished.
    if (::stat(storage::encodeFileName(path).constData(), &st) != 0)
        return -1;
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

} // namespace

void RecoveryStore::tidyAfterCrashes() const
{
    const QDir dir(m_folder);
    const QString host = storage::hostName();
    // The temporary file of a copy being written when its instance was killed: when whole (it
    // was synced before its rename), it is the newest work and takes the copy's place.
    static const QRegularExpression temporary(
        QStringLiteral("^\\.(.+\\.har)\\.orvalis-(\\d{1,10})\\.([A-Za-z0-9-]*)(?:\\.[0-9a-f]{16})?\\.tmp$"));
    static const QRegularExpression lock(QStringLiteral("^\\.~lock\\.(.+\\.har)#$"));
    const QStringList hidden =
        dir.entryList({QStringLiteral(".*")}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &name : hidden) {
        const QString path = dir.filePath(name);
        if (const QRegularExpressionMatch m = temporary.match(name); m.hasMatch()) {
            // The name .pc-41-0f.har.orvalis-41.pc.tmp gives copy pc-41-0f.har, process 41 and
            // host pc. A process number means nothing on another machine, so files from there are
            // left alone.
            if (m.captured(3) != host || storage::processIsAlive(m.captured(2).toLongLong()))
                continue;
            const QString copy = dir.filePath(m.captured(1));
            if (copy != m_ownCopy && isWholeCopy(path) && modifiedMs(path) >= modifiedMs(copy))
                ::rename(storage::encodeFileName(path).constData(),
                         storage::encodeFileName(copy).constData());
            else
                QFile::remove(path);
        } else if (const QRegularExpressionMatch l = lock.match(name); l.hasMatch()) {
            const QString copy = dir.filePath(l.captured(1));
            // This instance may hold its lock before its first copy is written, hence the test for
            // its own name.
            if (copy != m_ownCopy && !QFileInfo::exists(copy) && !storage::FileLock::liveHolder(copy))
                QFile::remove(path); // an instance that is gone left nothing to recover
        }
    }
}

QList<RecoveryStore::Copy> RecoveryStore::orphans() const
{
    QList<Copy> copies = orphansUnjudged();
    for (Copy &copy : copies)
        judge(&copy);
    return copies;
}

void RecoveryStore::judge(Copy *copy)
{
    if (!copy->base.known || copy->boundFile.isEmpty())
        return;
    const FileFingerprint now = FileFingerprint::of(copy->boundFile);
    copy->fileChangedSince =
        now.exists != !copy->base.hash.isEmpty() || (now.exists && now.hash != copy->base.hash);
}

QList<RecoveryStore::Copy> RecoveryStore::orphansUnjudged() const
{
    tidyAfterCrashes();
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
        if (!ini.load(entry.absoluteFilePath(), nullptr) || !har::incompleteContent(ini).isEmpty())
            continue;
        Copy copy;
        copy.path = entry.absoluteFilePath();
        copy.boundFile = ini.text(kSection, kFile);
        copy.changed = QDateTime::fromString(ini.text(kSection, kChanged), Qt::ISODate);
        if (!copy.changed.isValid())
            copy.changed = entry.lastModified();
        if (const std::optional<QString> base = ini.value(kSection, kBase)) {
            copy.base.known = true;
            if (*base != u"-")
                copy.base.hash = QByteArray::fromHex(base->toLatin1());
        }
        out.append(copy);
    }
    return out;
}
