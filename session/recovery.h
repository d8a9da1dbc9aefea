// SPDX-License-Identifier: GPL-3.0-or-later
// Recovery copies: while a characteristic has unsaved changes, a copy of it in the user's data
// folder, so that a crash, a kill or a power cut loses nothing. One copy per running instance.
#pragma once

#include "characteristic.h"

#include <QDateTime>
#include <QList>
#include <QString>

#include <memory>

namespace storage {
class FileLock;
}

class RecoveryStore
{
public:
    struct Copy
    {
        QString path;
        QString boundFile; // empty for a new characteristic
        QDateTime changed;
    };

    // XDG_DATA_HOME/orvalis/recovery: a folder of the user's alone (0700), copies 0600.
    static QString defaultFolder();

    explicit RecoveryStore(const QString &folder = defaultFolder());
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    QString folder() const { return m_folder; }
    // This instance's copy, named after the machine and the process.
    QString ownCopy() const { return m_ownCopy; }

    // Marks this instance as running, so that no other instance takes its copy for a crash's.
    void claim();

    // Writes the copy atomically: the record in the .har format and the file it belongs to.
    // Texts the writer would refuse (years, salary, dates typed in another form) are kept as
    // they stand.
    bool write(const TCharacteristic &c, const QString &boundFile, QString *error = nullptr) const;
    void removeOwn() const;

    // Copies left by instances of this machine that no longer run, the newest first.
    QList<Copy> orphans() const;
    static bool read(const QString &copy, TCharacteristic *c, QString *boundFile, QString *error = nullptr);
    static void remove(const QString &copy);

private:
    QString m_folder;
    QString m_ownCopy;
    std::unique_ptr<storage::FileLock> m_claim;
};
