// SPDX-License-Identifier: GPL-3.0-or-later
// The user's settings of the program.
#include "usersettings.h"

#include "filelock.h"
#include "filetime.h"
#include "oserror.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSettings>
#include <QStandardPaths>

#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <utility>

namespace {

// How long a write of the settings waits for another instance writing them.
constexpr int kWriteWaitMs = 30000;

const QString kCount = QStringLiteral("count");

// Starts a settings file as UTF-8, so that file names in any script stay readable.
const QByteArray kNewFile = QByteArrayLiteral("\xEF\xBB\xBF");

// What the user is to be told once about a file moved aside, whichever read met it.
QMutex &noticeMutex()
{
    static QMutex mutex;
    return mutex;
}
QString &notice()
{
    static QString text;
    return text;
}

} // namespace

QString UserSettings::defaultPath()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
           QStringLiteral("/orvalis/settings.ini");
}

UserSettings::UserSettings(const QString &path) : m_path(path)
{
    load();
}

void UserSettings::load() const
{
    m_stamp = stampNow();
    m_ini = IniFile();
    QString unreadable;
    const bool read = m_ini.load(m_path, &unreadable);
    if (!read && setAside(unreadable, nullptr))
        m_stamp = stampNow();
    if (!read || !m_ini.exists()) {
        m_ini = IniFile();
        m_ini.parse(kNewFile, nullptr);
        importOldSettings();
    }
}

UserSettings::Stamp UserSettings::stampNow() const
{
    struct stat st;
    if (::stat(QFile::encodeName(m_path).constData(), &st) != 0)
        return Stamp();
    return {quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), storage::modifiedNs(st)};
}

void UserSettings::refresh() const
{
    if (stampNow() != m_stamp)
        load();
}

QString UserSettings::takeNotice()
{
    const QMutexLocker locker(&noticeMutex());
    return std::exchange(notice(), QString());
}

bool UserSettings::setAside(const QString &reason, QString *error) const
{
    const QString aside = m_path + QStringLiteral(".unreadable-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss"));
    if (::rename(QFile::encodeName(m_path).constData(), QFile::encodeName(aside).constData()) != 0) {
        if (error)
            *error = QCoreApplication::translate(
                         "settings", "%1; файл настроек не будет перезаписан, а отложить его не удалось: %2")
                         .arg(reason, storage::systemErrorText(errno));
        return false;
    }
    const QMutexLocker locker(&noticeMutex());
    // the reason names the file: "Не удалось прочитать файл «…»: …"
    notice() =
        QCoreApplication::translate(
            "settings", "%1.\nЭто файл настроек; он сохранён как «%2», а программа начинает с настроек по "
                        "умолчанию: недавние файлы, папка картотеки и бланк документа не восстановлены.")
            .arg(reason, aside);
    return true;
}

// Earlier versions kept their settings through QSettings; they are taken over once, on read.
void UserSettings::importOldSettings() const
{
    const QString old = QFileInfo(m_path).absoluteDir().filePath(QStringLiteral("orvalis.ini"));
    if (!QFileInfo::exists(old))
        return;
    QSettings settings(old, QSettings::IniFormat);
    const QStringList recent = settings.value(QStringLiteral("recentFiles")).toStringList();
    m_ini.setValue(QStringLiteral("recent"), kCount, QString::number(recent.size()));
    for (qsizetype i = 0; i < recent.size(); ++i)
        m_ini.setValue(QStringLiteral("recent"), QStringLiteral("file%1").arg(i), recent[i]);
    const QByteArray geometry = settings.value(QStringLiteral("window/geometry")).toByteArray();
    if (!geometry.isEmpty())
        m_ini.setValue(QStringLiteral("window"), QStringLiteral("geometry"),
                       QString::fromLatin1(geometry.toBase64()));
}

QString UserSettings::value(const QString &section, const QString &key, const QString &fallback) const
{
    refresh();
    return m_ini.text(section, key, fallback);
}

QByteArray UserSettings::bytes(const QString &section, const QString &key) const
{
    refresh();
    return QByteArray::fromBase64(m_ini.text(section, key).toLatin1());
}

QStringList UserSettings::list(const QString &section) const
{
    refresh();
    QStringList out;
    const int count = std::clamp(m_ini.integer(section, kCount, 0), 0, 1000);
    for (int i = 0; i < count; ++i) {
        const std::optional<QString> v = m_ini.value(section, QStringLiteral("file%1").arg(i));
        if (v && !v->isEmpty())
            out.append(*v);
    }
    return out;
}

template <class Change> bool UserSettings::update(Change change, QString *error)
{
    // A change that leaves the file as it is (a file opened again that heads the list already)
    // writes nothing: no lock, no fsync on the way to the window. The file is as last read or
    // written, or read again now.
    refresh();
    if (m_stamp.size >= 0) { // a file there, and read or written last by this object
        const QByteArray now = m_ini.toBytes();
        IniFile probe;
        if (probe.parse(now, nullptr)) {
            if (!change(&probe))
                return false;
            if (probe.toBytes() == now)
                return true;
        }
    }
    const QFileInfo info(m_path);
    // The folder is the user's alone: settings and recovery copies name people.
    if (!info.absoluteDir().exists() && !QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QCoreApplication::translate("settings", "Не удалось создать папку «%1»")
                         .arg(info.absolutePath());
        return false;
    }
    ::chmod(QFile::encodeName(info.absolutePath()).constData(), 0700);
    storage::FileLock lock(m_path);
    lock.acquire(kWriteWaitMs);
    IniFile current;
    QString unreadable;
    const bool read = current.load(m_path, &unreadable);
    // what cannot be read is moved aside first, never written over
    if (!read && !setAside(unreadable, error))
        return false;
    if (!read || !current.exists()) {
        current.parse(kNewFile, nullptr);
        if (!m_ini.exists()) {
            // what was taken over from the old settings goes into the new file
            current = std::move(m_ini);
            m_ini.parse(kNewFile, nullptr);
        }
    }
    if (!change(&current))
        return false;
    if (!current.save(m_path, error, true))
        return false;
    m_ini = std::move(current);
    m_stamp = stampNow();
    return true;
}

bool UserSettings::setValue(const QString &section, const QString &key, const QString &value, QString *error)
{
    return update([&](IniFile *ini) { return ini->setValue(section, key, value, error); }, error);
}

bool UserSettings::setBytes(const QString &section, const QString &key, const QByteArray &value,
                            QString *error)
{
    return setValue(section, key, QString::fromLatin1(value.toBase64()), error);
}

bool UserSettings::setValues(const QString &section, const QList<std::pair<QString, QString>> &values,
                             QString *error)
{
    return update(
        [&](IniFile *ini) {
            for (const auto &[key, value] : values) {
                if (!ini->setValue(section, key, value, error))
                    return false;
            }
            return true;
        },
        error);
}

bool UserSettings::setList(const QString &section, const QStringList &values, QString *error)
{
    return update(
        [&](IniFile *ini) {
            ini->setValue(section, kCount, QString::number(values.size()));
            for (qsizetype i = 0; i < values.size(); ++i)
                ini->setValue(section, QStringLiteral("file%1").arg(i), values[i]);
            return true;
        },
        error);
}
