// SPDX-License-Identifier: GPL-3.0-or-later
// The user's settings of the program: recent files, the window's place, folders last used.
#pragma once

#include "inifile.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <utility>

// An INI file in the user's configuration folder (XDG_CONFIG_HOME/orvalis/settings.ini), made
// 0600 in a folder of 0700: recent files name people. Every change is a read-modify-write of
// the file under its lock, so that two running instances lose nothing of each other's, and it
// is written as safely as a characteristic: a failure leaves the file as it was and says why.
// The file is read once; later reads cost a stat, and read it again only when another program
// (another instance) has written it since.
class UserSettings
{
public:
    static QString defaultPath();

    explicit UserSettings(const QString &path = defaultPath());
    UserSettings(UserSettings &&) = default;
    UserSettings &operator=(UserSettings &&) = default;

    QString value(const QString &section, const QString &key, const QString &fallback = QString()) const;
    QByteArray bytes(const QString &section, const QString &key) const; // kept as Base64
    QStringList list(const QString &section) const;

    // Each returns false with the reason (in Russian) when the file could not be written.
    bool setValue(const QString &section, const QString &key, const QString &value, QString *error = nullptr);
    bool setBytes(const QString &section, const QString &key, const QByteArray &value,
                  QString *error = nullptr);
    bool setList(const QString &section, const QStringList &values, QString *error = nullptr);
    // Several keys of a section in one write.
    bool setValues(const QString &section, const QList<std::pair<QString, QString>> &values,
                   QString *error = nullptr);

    QString path() const { return m_path; }

    // A settings file that exists but cannot be read (damaged, not text, too large) is never
    // written over: it is moved aside under a dated name, and the program starts afresh. Done
    // at the first read that meets it; the notice for the user (empty when nothing was moved)
    // is given once by takeNotice().
    static QString takeNotice();

private:
    template <class Change> bool update(Change change, QString *error);
    // The file as it is now: one that cannot be read is moved aside, and the settings start afresh.
    void load() const;
    // Reads the file again when it is not the one last read or written.
    void refresh() const;
    void importOldSettings() const;
    // Moves a file that cannot be read (for `reason`) aside and keeps the notice; false with
    // *error when it could not be moved, and then it is not written over either.
    bool setAside(const QString &reason, QString *error) const;

    // What tells one version of the file from another: every write puts a new file in place.
    struct Stamp
    {
        quint64 device = 0, inode = 0;
        qint64 size = -1, modified = 0; // -1: no file
        friend bool operator==(const Stamp &, const Stamp &) = default;
    };
    Stamp stampNow() const;

    QString m_path;
    mutable IniFile m_ini;
    mutable Stamp m_stamp;
};
