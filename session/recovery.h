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

// The bound file as it was when the work of a recovery copy began: the hash of its content,
// empty when it did not exist. Copies written before this was kept have none (`known` false).
struct RecoveryBase
{
    bool known = false;
    QByteArray hash;
};

class RecoveryStore
{
public:
    using Base = RecoveryBase;

    struct Copy
    {
        QString path;
        QString boundFile; // empty for a new characteristic
        QDateTime changed;
        Base base;
        bool fileChangedSince = false; // the bound file differs now from the base
    };

    // XDG_DATA_HOME/orvalis/recovery: a folder of the user's alone (0700), copies 0600.
    static QString defaultFolder();

    explicit RecoveryStore(const QString &folder = defaultFolder());
    ~RecoveryStore();
    RecoveryStore(const RecoveryStore &) = delete;
    RecoveryStore &operator=(const RecoveryStore &) = delete;

    QString folder() const { return m_folder; }
    // This instance's copy, named after the machine, the process and the instance.
    QString ownCopy() const { return m_ownCopy; }

    // Marks this instance as running, so that no other instance takes its copy for a crash's.
    void claim();

    // Writes the copy atomically: the record in the .har format and the file it belongs to.
    // Texts the writer would refuse (years, salary, dates typed in another form) are kept as
    // they stand.
    bool write(const TCharacteristic &c, const QString &boundFile, const Base &base = {},
               QString *error = nullptr) const;
    void removeOwn() const;

    // Copies left by instances of this machine that no longer run, the newest first. A copy cut
    // by a crash while it was written is left out, a whole one written just before the crash
    // takes its instance's place, and the locks of instances gone are removed.
    QList<Copy> orphans() const;
    // The same without looking at the bound files (fileChangedSince left false), and the look
    // at one on any thread: a bound file on a share whose server hangs holds no window.
    QList<Copy> orphansUnjudged() const;
    static void judge(Copy *copy);
    static bool read(const QString &copy, TCharacteristic *c, QString *boundFile, QString *error = nullptr);
    static void remove(const QString &copy);

private:
    void tidyAfterCrashes() const;

    QString m_folder;
    QString m_ownCopy;
    std::unique_ptr<storage::FileLock> m_claim;
};
