// SPDX-License-Identifier: GPL-3.0-or-later
// The lock beside a file that one writer at a time holds: ".~lock.NAME#", as office suites do.
#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

namespace storage {

// Who holds a lock, as its file tells.
struct LockHolder
{
    QString fullName; // the user's name as the account gives it, or the login
    QString user;     // the login
    QString host;
    QDateTime since;
    QString program; // "orvalis" for the window, "orvalis-har" for the tool
    qint64 pid = 0;

    // The window keeps the lock for as long as the file is open there.
    bool isWindow() const { return program == u"orvalis"; }
};

// The lock of one file. The lock file holds the holder's names, host, time and process, and
// is locked with flock() for as long as it is held, so that a lock whose process died on this
// machine is known as stale and taken over. A lock from another machine always counts as live.
// Within one process the lock is shared: the window that holds the lock of its open file can
// save it. Locks are released when the object is destroyed.
class FileLock
{
public:
    enum class Result
    {
        Acquired,
        HeldElsewhere, // by a live holder: see holder()
        NotPossible    // the folder takes no lock file (read-only, no permission): work without one
    };

    explicit FileLock(const QString &path);
    FileLock(const FileLock &) = delete;
    FileLock &operator=(const FileLock &) = delete;
    ~FileLock();

    // Takes the lock, waiting up to waitMs for another holder to let it go. A holder that is
    // the window of another instance is not waited for.
    Result acquire(int waitMs = 3000);
    void release();
    bool isHeld() const { return m_held; }

    // The live holder met by the last acquire().
    const LockHolder &holder() const { return m_holder; }

    // "Файл «NAME» сейчас записывает USER на HOST." for a writer; for a window, the file is open there.
    QString heldMessage() const;

    QString lockPath() const { return m_lockPath; }
    static QString lockPathFor(const QString &path);

    // The holder of the lock of `path` when it is live and not this process; nothing otherwise.
    static std::optional<LockHolder> liveHolder(const QString &path);

private:
    QString m_path;
    QString m_lockPath;
    bool m_held = false;
    LockHolder m_holder;
};

} // namespace storage
