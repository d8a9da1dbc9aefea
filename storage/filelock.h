// SPDX-License-Identifier: GPL-3.0-or-later
// The lock beside a file that one writer at a time holds: ".~lock.NAME#", as office suites do.
#pragma once

#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <utility>

class QDeadlineTimer;

namespace storage {

// What stands in a lock's place when it is no lock that a live holder keeps.
struct LockBlocker
{
    enum class Kind
    {
        None, // a lock
        SymbolicLink,
        Folder,
        Fifo,
        Device,
        Socket,
        NoHolder,          // a file without a holder's text
        Unreadable,        // a file that cannot be read
        StaleOfAnotherUser // a stale lock this user may not remove (sticky folder)
    };
    Kind kind = Kind::None;
    QString name;  // the lock file's name
    QString owner; // the user who owns what is there

    bool blocks() const { return kind != Kind::None; }
};

// Who holds a lock, as its file tells.
struct LockHolder
{
    QString fullName; // the user's name as the account gives it, or the login
    QString user;     // the login
    QString host;
    QDateTime since;
    QString program; // the holding program's name, as it gives it
    qint64 pid = 0;
    QString token;       // the holder's own mark: a lock is ours when it holds our token
    QDateTime refreshed; // the lock file's time: its holder renews it while it holds it
    // No lock text told who holds it (a guard of another writer, a lock not readable yet): the
    // names above are placeholders and say nothing.
    bool unnamed = false;
    // When what blocks the file is no lock of a holder (a link, a FIFO, a folder, a file
    // without a holder's text put in its place): what it is and whose.
    LockBlocker blocker;
};

// How often a holder renews its lock, and after how long without renewal another computer's
// lock counts as left behind by a machine that died. Settable for tests; the environment
// variable ORVALIS_LOCK_REFRESH_MS sets the interval of a whole process (its sixfold is the age).
struct LockTiming
{
    int refreshMs = 60000;
    int staleAfterMs = 360000;
    // A lock file still empty after this long was left by a writer that died between making
    // it and writing it (a holder writes at once): it is taken over, where no flock() tells.
    // ORVALIS_LOCK_SETTLE_MS sets it for a whole process.
    int settleMs = 3000;
};
LockTiming lockTiming();
void setLockTiming(const LockTiming &timing);
// Renews every lock this process holds at once, as the holder's thread does at each interval.
void renewLocksNow();

// The text of a lock file for `holder` (written now), and the holder a lock file's text names,
// its fields made printable; nothing when the text names no holder.
QByteArray lockText(const LockHolder &holder);
std::optional<LockHolder> holderOfLockText(const QByteArray &text);

// The lock of one file. The lock file holds the holder's names, host, time, process and a
// token of its own; the holder renews it every interval while it holds it. A lock is known as
// ours by its token, never by its inode (shares do not keep inode numbers). A lock of this
// machine whose process died is stale at once (on a local disk also one whose flock() is
// gone); one of another machine when it has not been renewed for the stale age. A stale lock
// is taken over, and the holder it had is told (takenOver()). Within one process the lock is
// shared: the window that holds the lock of its open file can save it. Locks are released
// when the object is destroyed.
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

    // Whether to wait for a live holder at all: one that keeps the file for as long as a
    // person works in it will not let it go within any wait.
    using WaitsFor = std::function<bool(const LockHolder &)>;

    // Takes the lock, waiting up to waitMs for another holder to let it go; how long, and for
    // which holders (none said: every one), is the caller's to say.
    Result acquire(int waitMs, const WaitsFor &waitsFor = {});
    void release();
    bool isHeld() const { return m_held; }

    // The live holder met by the last acquire().
    const LockHolder &holder() const { return m_holder; }
    // The holder of a stale lock that the last acquire() took over.
    const std::optional<LockHolder> &takenOver() const { return m_takenOver; }

    // Why the last acquire() could not take over a stale lock, and the other name (a hard link)
    // through which the file is held, when it is so.
    QString staleError() const { return m_staleError; }
    QString otherName() const { return m_otherName; }
    QString path() const { return m_path; }
    QString lockPath() const { return m_lockPath; }
    static QString lockPathFor(const QString &path);

    // The holder of the lock of `path` when it is live and not this process; nothing otherwise.
    static std::optional<LockHolder> liveHolder(const QString &path);

private:
    Result acquireName(int waitMs, const WaitsFor &waitsFor);
    // The file's other names (hard links) have locks of their own: its data is locked too.
    bool lockAllNames(const QDeadlineTimer &deadline, const WaitsFor &waitsFor);

    QString m_path;
    QString m_lockPath;
    bool m_held = false;
    LockHolder m_holder;
    std::optional<LockHolder> m_takenOver;
    QString m_staleError;                               // why a stale lock could not be taken over
    QString m_otherName;                                // the other name through which the file is held
    std::optional<std::pair<quint64, quint64>> m_inode; // the flock()ed file, for release()
};

} // namespace storage
