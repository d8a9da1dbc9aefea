// SPDX-License-Identifier: GPL-3.0-or-later
// The lock beside a file that one writer at a time holds.
#include "filelock.h"

#include "fd.h"
#include "filename.h"
#include "filesystem.h"
#include "host.h"
#include "openfile.h"
#include "oserror.h"
#include "safewrite.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QThread>

#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <cstring>
#include <map>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {
namespace {

// A lock this process holds, shared by every FileLock of the same file.
struct Held
{
    int fd = -1; // on a local disk: kept open with flock(), which tells this machine we live
    int users = 0;
    LockHolder holder;    // what the lock file says (its token ours), written again at every renewal
    bool foreign = false; // on a share: closed before it is removed
};

// The flock() of a file with more than one name (hard links), held while any FileLock of this
// process holds the lock of one of its names: the lock files are per name, the data is not.
struct InodeHeld
{
    int fd = -1;
    int users = 0;
};

struct Locks
{
    std::mutex mutex;
    std::map<QByteArray, Held> held;
    std::map<std::pair<quint64, quint64>, InodeHeld> inodes;
    std::condition_variable wake;
    // Locks whose files are being removed, outside the mutex: a share that hangs holds only them.
    std::set<QByteArray> releasing;
    std::condition_variable released;
    std::thread keeper;
    bool stopping = false;
    LockTiming timing;

    Locks()
    {
        bool ok = false;
        const int refresh = qEnvironmentVariableIntValue("ORVALIS_LOCK_REFRESH_MS", &ok);
        if (ok && refresh > 0)
            timing = LockTiming{refresh, refresh * 6};
        const int settle = qEnvironmentVariableIntValue("ORVALIS_LOCK_SETTLE_MS", &ok);
        if (ok && settle >= 0)
            timing.settleMs = settle;
    }
    ~Locks()
    {
        {
            const std::lock_guard<std::mutex> guard(mutex);
            stopping = true;
        }
        wake.notify_all();
        if (keeper.joinable())
            keeper.join();
    }
};

Locks &locks()
{
    static Locks l;
    return l;
}

// A pause of a random few milliseconds at each step of taking, judging and leaving a lock, as
// a loaded machine or a slow disk makes: ORVALIS_LOCK_JITTER_MS (the longest pause) lets a test
// widen every moment between two steps. Off unless set.
void jitter()
{
    static const int longest = qEnvironmentVariableIntValue("ORVALIS_LOCK_JITTER_MS");
    if (longest > 0)
        QThread::usleep(QRandomGenerator::global()->bounded(quint32(longest) * 1000));
}

QString escaped(const QString &field)
{
    QString out;
    for (QChar c : field) {
        if (c == u',' || c == u';' || c == u'\\')
            out += u'\\';
        if (c.unicode() >= 0x20)
            out += c;
    }
    return out;
}

QStringList fields(const QString &text)
{
    QStringList out;
    QString current;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        if (c == u'\\' && i + 1 < text.size()) {
            current += text[++i];
        } else if (c == u',') {
            out.append(current);
            current.clear();
        } else if (c == u';') {
            break;
        } else {
            current += c;
        }
    }
    out.append(current);
    return out;
}

QString newToken()
{
    quint32 words[4];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

LockHolder me()
{
    LockHolder h;
    if (const passwd *pw = ::getpwuid(::geteuid())) {
        h.user = QString::fromLocal8Bit(pw->pw_name);
        h.fullName = QString::fromLocal8Bit(pw->pw_gecos).section(u',', 0, 0).trimmed();
    }
    if (h.user.isEmpty())
        h.user = qEnvironmentVariable("USER", QStringLiteral("?"));
    if (h.fullName.isEmpty())
        h.fullName = h.user;
    h.host = hostName();
    h.since = QDateTime::currentDateTime();
    h.program = QCoreApplication::applicationName();
    if (h.program.isEmpty())
        h.program = QString::fromLocal8Bit(program_invocation_short_name);
    h.pid = ::getpid();
    h.token = newToken();
    return h;
}

// The last field is the time of writing, by the holder's clock: clients keep a file's time for
// a while (sshfs for 20 s) but read its content afresh, so a renewal shows in either.
// Put together piece by piece: a name is anybody's text, and "%1" in it must stay as it is.
QByteArray content(const LockHolder &h)
{
    const QString text = escaped(h.fullName) + u',' + escaped(h.user) + u',' + escaped(h.host) + u',' +
                         h.since.toString(QStringLiteral("dd.MM.yyyy HH:mm")) + u',' + escaped(h.program) +
                         u':' + QString::number(h.pid) + u',' + escaped(h.token) + u',' +
                         QString::number(QDateTime::currentMSecsSinceEpoch()) + u';';
    return text.toUtf8();
}

// A field of somebody else's lock as it may be shown: printable characters only (no line
// breaks that would forge a line of a message, no escape sequences for a terminal, no
// direction marks), and not longer than a name can be.
QString printable(const QString &field)
{
    QString out;
    for (QChar c : field) {
        if (out.size() >= 64) {
            out += u'…';
            break;
        }
        if (c.isPrint() && c.category() != QChar::Other_Format)
            out += c;
    }
    return out;
}

std::optional<LockHolder> parse(const QByteArray &bytes)
{
    QStringList f = fields(QString::fromUtf8(bytes));
    for (QString &field : f)
        field = printable(field);
    if (f.size() < 5)
        return std::nullopt;
    LockHolder h;
    h.fullName = f[0];
    h.user = f[1];
    h.host = f[2];
    h.since = QDateTime::fromString(f[3], QStringLiteral("dd.MM.yyyy HH:mm"));
    const qsizetype colon = f[4].lastIndexOf(u':');
    h.program = colon < 0 ? f[4] : f[4].left(colon);
    h.pid = colon < 0 ? 0 : f[4].mid(colon + 1).toLongLong();
    h.token = f.value(5);
    bool written = false;
    const qint64 ms = f.value(6).toLongLong(&written);
    if (written)
        h.refreshed = QDateTime::fromMSecsSinceEpoch(ms);
    if (h.host.isEmpty())
        return std::nullopt;
    return h;
}

LockHolder unknownHolder()
{
    LockHolder h;
    h.fullName = h.user = h.host = QStringLiteral("?");
    h.unnamed = true;
    return h;
}

bool writeAll(int fd, const QByteArray &bytes)
{
    qsizetype done = 0;
    for (int interrupted = 0; done < bytes.size();) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR && ++interrupted < kMaxInterruptions)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

// A share client's failure of a moment, not an answer about the file.
bool passing(int err)
{
    return err == EIO || err == EBUSY || err == EAGAIN || err == ETIMEDOUT || err == ECONNRESET;
}

bool unsupported(int err)
{
    return err == ENOLCK || err == EINVAL || err == ENOTSUP || err == ENOSYS;
}

// An existing lock file as it was read. Never followed through a link, never waited on.
struct Seen
{
    bool exists = false;
    bool regular = false;
    bool unreadable = false; // there, but it could not be opened just now
    mode_t type = 0;         // S_IFLNK for a link; the file's type otherwise
    uid_t owner = 0;
    QByteArray bytes;
    std::optional<LockHolder> holder;
    qint64 ageMs = 0;
    dev_t device = 0; // the file read, as this machine's disk knows it
    ino_t inode = 0;
    QByteArray path;
    Fd fd; // open for reading: flock() on it tells whether a holder of this machine lives
};

// Opened, never stat()ed: sshfs keeps a lock another computer removed in its cache for 20 s (an
// O_EXCL create fails with EEXIST meanwhile, after a listing of the folder or an unlink too), and
// an open that the server refuses makes it forget the name: the next create is made at once.
Seen look(const QByteArray &lockPath)
{
    Seen s;
    s.path = lockPath;
    s.fd = Fd(::open(lockPath.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    const int openError = errno;
    jitter();
    if (!s.fd.valid()) {
        s.exists = openError != ENOENT;
        // A link, or a device, is no lock; anything else (a client's passing EIO or EBUSY
        // while another computer writes it) is a lock not read yet.
        s.unreadable = passing(openError);
        struct stat st;
        if (s.exists && ::lstat(lockPath.constData(), &st) == 0) {
            s.type = st.st_mode & S_IFMT;
            s.owner = st.st_uid;
            s.unreadable = s.unreadable && S_ISREG(st.st_mode);
        }
        return s;
    }
    s.exists = true;
    struct stat st;
    if (::fstat(s.fd.get(), &st) != 0) {
        // smbnetfs asks the server by name: a lock removed since it was opened is gone, and a
        // failure of a moment is a lock not read yet.
        const int err = errno;
        if (err == ENOENT) {
            s.fd.reset();
            s.exists = false;
        }
        s.unreadable = passing(err);
        return s;
    }
    s.type = st.st_mode & S_IFMT;
    s.owner = st.st_uid;
    s.device = st.st_dev;
    s.inode = st.st_ino;
    if (!S_ISREG(st.st_mode))
        return s;
    s.regular = true;
    char buffer[4096];
    for (off_t offset = 0, interrupted = 0; s.bytes.size() < 65536;) {
        const ssize_t n = ::pread(s.fd.get(), buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR && ++interrupted < kMaxInterruptions)
            continue;
        if (n <= 0)
            break;
        s.bytes.append(buffer, n);
        offset += n;
    }
    const qint64 modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    s.ageMs = now - modified;
    s.holder = parse(s.bytes);
    if (s.holder) {
        // The younger of the two: a lock is never taken for stale on one late sign of life.
        if (!s.holder->refreshed.isValid() || s.holder->refreshed.toMSecsSinceEpoch() < modified)
            s.holder->refreshed = QDateTime::fromMSecsSinceEpoch(modified);
        s.ageMs = now - s.holder->refreshed.toMSecsSinceEpoch();
    }
    return s;
}

QString userName(uid_t uid)
{
    if (const passwd *pw = ::getpwuid(uid))
        return printable(QString::fromLocal8Bit(pw->pw_name));
    return QString::number(uid);
}

// What stands in a lock's place when it is no lock that a live holder keeps.
LockBlocker notALock(const Seen &s, const QString &lockName)
{
    using Kind = LockBlocker::Kind;
    Kind kind;
    switch (s.type) {
    case S_IFLNK:
        kind = Kind::SymbolicLink;
        break;
    case S_IFDIR:
        kind = Kind::Folder;
        break;
    case S_IFIFO:
        kind = Kind::Fifo;
        break;
    case S_IFCHR:
    case S_IFBLK:
        kind = Kind::Device;
        break;
    case S_IFSOCK:
        kind = Kind::Socket;
        break;
    default:
        if (s.regular && s.holder)
            return {};
        if (s.unreadable)
            return {};
        kind = s.regular ? Kind::NoHolder : Kind::Unreadable;
        break;
    }
    return {kind, printable(lockName), userName(s.owner)};
}

// A lock read whole: one caught in the moment its holder rewrites it (empty, or cut) is read
// again, briefly, rather than shown as held by nobody knows whom.
Seen lookSteady(const QByteArray &lockPath)
{
    for (int attempt = 0;; ++attempt) {
        Seen s = look(lockPath);
        if (!s.exists || (!s.regular && !s.unreadable) || s.holder || s.ageMs > 5000 || attempt == 20)
            return s;
        s.fd.reset();
        QThread::msleep(25);
    }
}

// Whether the file read is still the one the lock's name holds: a lock let go (unlinked) and
// made anew by another writer in the moment between is that writer's, whatever the old file says.
bool stillNamed(const Seen &s)
{
    struct stat open;
    struct stat named;
    return ::fstat(s.fd.get(), &open) == 0 && open.st_nlink > 0 && ::lstat(s.path.constData(), &named) == 0 &&
           open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

// Whether a lock that exists has been left behind by its holder.
//
// On this machine's disk a stale lock is judged while its flock() is ours: a live holder keeps
// it, and of two writers judging the same lock only one gets it, so that nobody else moves the
// name meanwhile; and only when the file judged is still the one under the name.
bool isStale(const Seen &s, bool foreign)
{
    if (!s.regular)
        return false;
    const bool thisMachine = s.holder && s.holder->host == hostName();
    bool locked = false;
    if (!foreign) {
        jitter();
        if (::flock(s.fd.get(), LOCK_EX | LOCK_NB) == 0)
            locked = true;
        else if (!unsupported(errno))
            return false; // its holder lives, or another writer is judging it right now
    }
    const LockTiming timing = locks().timing;
    bool stale;
    if (thisMachine) {
        // On a share this machine's flock() may not reach: the process decides.
        stale = locked || !processIsAlive(s.holder->pid);
    } else if (!s.holder) {
        // A lock's holder writes its text at once after making it: one left empty for a few
        // seconds is the leftover of a writer that died in that moment.
        stale = locked || s.ageMs > (s.bytes.isEmpty() ? timing.settleMs : timing.staleAfterMs);
    } else {
        // Another machine cannot be asked: its lock lives for as long as it is renewed.
        stale = s.ageMs > timing.staleAfterMs;
    }
    if (!stale)
        return false;
    jitter();
    if (!foreign)
        return stillNamed(s);
    // A share keeps no inode numbers: the text is read again. One read before its holder let it
    // go (and that holder then ended) is no longer there, or a new holder's text is.
    const Seen again = look(s.path);
    return again.regular && again.bytes == s.bytes;
}

enum class Create
{
    Created,
    Exists,
    NotPossible
};

// A lock that could not be made: a client's passing failure (smbnetfs gives EIO for seconds
// while it reconnects, even for the folder's statfs(), so that a share may pass for a local
// disk) says nothing of the folder, and the lock is tried again; the file is never written
// without one for that.
Create failedWith(int err, int *passingError)
{
    if (!passing(err))
        return Create::NotPossible;
    *passingError = err;
    return Create::Exists;
}

// Creates the lock file whole. On a local disk it is written under another name, then linked
// to its own, and kept flock()ed; on a share (where links are refused) it is made with
// O_EXCL, which the server decides, and written at once.
// *passingError gets the failure of a moment for which it says Exists.
Create create(const QByteArray &lockPath, const QByteArray &folder, const QString &lockName,
              const QByteArray &mine, bool foreign, int *ours, int *passingError)
{
    *passingError = 0;
    if (!foreign) {
        // Under a name nobody can have put in its way: a file planted under a name we would use
        // must neither stop the lock nor let the save go ahead without one.
        QByteArray temp;
        Fd fd;
        for (int attempt = 0; attempt < 16 && !fd.valid(); ++attempt) {
            temp = folder + '/' +
                   encodeFileName(temporaryFileName(lockName, ::getpid(), hostName(), false, randomTag()));
            fd = Fd(::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
            if (!fd.valid() && errno != EEXIST)
                return failedWith(errno, passingError);
        }
        if (!fd.valid())
            return Create::Exists; // somebody fills the folder with our names: wait, then refuse
        if ((::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && !unsupported(errno)) || !writeAll(fd.get(), mine)) {
            const int err = errno;
            fd.reset();
            ::unlink(temp.constData());
            return failedWith(err, passingError);
        }
        jitter();
        if (::link(temp.constData(), lockPath.constData()) == 0) {
            jitter();
            ::unlink(temp.constData());
            *ours = fd.take();
            return Create::Created;
        }
        const int err = errno;
        fd.reset();
        ::unlink(temp.constData());
        if (err == EEXIST)
            return Create::Exists;
        // A file system without hard links: made in place, as on a share.
    }
    Fd fd(::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
    if (!fd.valid()) {
        // SFTP has no word for "exists": sshfs reports another computer's new lock as EPERM.
        // Whatever the reason, a lock that is there is never written past.
        const int err = errno;
        struct stat st;
        if (err == EEXIST || ::lstat(lockPath.constData(), &st) == 0)
            return Create::Exists;
        // The client may not show it yet: a folder that takes another new file has it.
        const QByteArray probe =
            folder + '/' +
            encodeFileName(temporaryFileName(lockName, ::getpid(), hostName(), false, randomTag()));
        Fd other(::open(probe.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
        if (!other.valid())
            return failedWith(errno, passingError);
        other.reset();
        removeFile(probe);
        return Create::Exists;
    }
    if (!foreign && ::flock(fd.get(), LOCK_EX | LOCK_NB) != 0 && !unsupported(errno)) {
        fd.reset(); // taken over in the moment between: its new holder has it
        return Create::Exists;
    }
    if (!writeAll(fd.get(), mine) || (::fsync(fd.get()) != 0 && !unsupported(errno))) {
        const int err = errno;
        fd.reset();
        removeFile(lockPath);
        return failedWith(err, passingError);
    }
    if (foreign) {
        if (::close(fd.take()) != 0) {
            const int err = errno;
            removeFile(lockPath);
            return failedWith(err, passingError);
        }
        *ours = -1;
    } else {
        *ours = fd.take();
    }
    return Create::Created;
}

// On a share, who may create or take over a lock is decided by a folder made beside it for that
// moment, by every client alike: gvfs's FUSE daemon looks for a file and creates it in two
// steps, so that its O_EXCL opens a file another computer has just made, while mkdir is the
// server's everywhere. Not over SFTP: the server decides O_EXCL there, gvfs offers no SFTP
// folder to the same share, and sshfs keeps a removed folder in view for up to 20 s, which
// would make every writer after another wait that long. Held for a few operations.
class Guard
{
public:
    enum State
    {
        Taken,
        Busy,       // another writer is creating or taking over the lock right now
        Unavailable // the folder takes no folders: the lock is made without a guard
    };
    ~Guard() { release(); }
    State take(const QByteArray &path)
    {
        if (::mkdir(path.constData(), 0700) == 0) {
            m_path = path;
            return Taken;
        }
        return errno == EEXIST ? Busy : Unavailable;
    }
    void release()
    {
        for (int attempt = 0; !m_path.isEmpty() && attempt < 40; ++attempt) {
            if (::rmdir(m_path.constData()) == 0 || errno != EBUSY)
                break;
            ::usleep(25000); // a client that closes on the server a moment late
        }
        m_path.clear();
    }

private:
    QByteArray m_path;
};

// A guard seen for this long is the leftover of a writer that died in that moment.
constexpr int kGuardStaleMs = 10000;

// How long a lock made over SFTP is left before it is read back. The folder may be an SMB
// share's as well, and gvfs makes a lock in two steps (it looks, then creates, opening what
// another computer made in between): a lock we made over SFTP in that moment is written over by
// that writer, and both would write the file. ORVALIS_LOCK_CONFIRM_MS sets it for a whole process.
int sftpConfirmMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ORVALIS_LOCK_CONFIRM_MS", &ok);
    return ok && ms >= 0 ? ms : 250;
}

// Whether the lock just made over SFTP still holds our token a moment later: one that reads as
// another holder's, empty, or gone is not ours. One that cannot be read is taken for ours, as
// before the check: its text is ours unless another writer's shows.
bool stillOursOverSftp(const QByteArray &lockPath, const QString &token)
{
    QThread::msleep(ulong(sftpConfirmMs()));
    const Seen now = lookSteady(lockPath);
    if (now.unreadable)
        return true;
    return now.holder && now.holder->token == token;
}

enum class TakeOver
{
    Done,    // the stale lock is removed: try again
    Gone,    // it went meanwhile, or what was moved was another's and is back: try again
    Refused, // it cannot be moved out of the way
};

// Puts a lock moved aside by mistake back under its name, never over a lock made there in the
// moment between: by a link, or a rename that replaces nothing, or, where the client has neither,
// as the same text made anew with O_EXCL (a holder knows its lock by its token). When the name
// has been taken meanwhile, the moved lock is given up: its new holder's stays.
bool putBack(const QByteArray &aside, const QByteArray &lockPath, const QByteArray &bytes)
{
    jitter();
    bool back = ::link(aside.constData(), lockPath.constData()) == 0;
    if (!back && errno != EEXIST) {
        if (::renameat2(AT_FDCWD, aside.constData(), AT_FDCWD, lockPath.constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EEXIST) {
            Fd fd(::open(lockPath.constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644));
            if (fd.valid()) {
                back = writeAll(fd.get(), bytes) && ::close(fd.take()) == 0;
                if (!back) {
                    fd.reset();
                    removeFile(lockPath);
                }
            }
        }
    }
    removeFile(aside);
    return back;
}

// Moves a stale lock aside under a name of our own, atomically: of two takers only one moves
// it. What was moved is checked to be the lock judged stale (by its inode on this machine's
// disk, by its text on a share, where inode numbers are not kept); a new holder's lock, made in
// the moment between, is put back.
TakeOver takeOver(const QByteArray &lockPath, const QByteArray &folder, const QString &lockName, Seen &stale,
                  bool foreign, int *err)
{
    const QByteArray aside =
        folder + '/' +
        encodeFileName(temporaryFileName(lockName, ::getpid(), hostName(), false, randomTag()));
    if (foreign)
        stale.fd.reset(); // shares rename no open file
    jitter();
    if (::rename(lockPath.constData(), aside.constData()) != 0) {
        *err = errno;
        return errno == ENOENT ? TakeOver::Gone : TakeOver::Refused;
    }
    jitter();
    Seen moved = look(aside);
    const bool judged =
        moved.regular &&
        (foreign ? moved.bytes == stale.bytes : moved.device == stale.device && moved.inode == stale.inode);
    const QByteArray bytes = moved.bytes;
    moved.fd.reset();
    if (judged) {
        removeFile(aside);
        return TakeOver::Done;
    }
    putBack(aside, lockPath, bytes);
    return TakeOver::Gone;
}

// Writes our lock again so that its time tells others we are still here; a lock that is no
// longer ours is left alone.
void renew(const QByteArray &lockPath, const LockHolder &holder)
{
    // Never over somebody else's lock; and one that cannot be read just now (a share that is
    // away for a moment) is renewed at the next interval.
    const Seen now = look(lockPath);
    if (!now.holder || now.holder->token != holder.token)
        return;
    // Written over where the client lets a file be opened so (the text keeps its length):
    // readers then never see it empty. gvfs opens an existing file for writing only with
    // truncation; readers wait out that moment.
    const QByteArray renewed = content(holder);
    Fd fd(::open(lockPath.constData(), O_WRONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid() || renewed.size() != now.bytes.size())
        fd = Fd(::open(lockPath.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (fd.valid() && writeAll(fd.get(), renewed))
        ::close(fd.take());
}

// Called with the registry's mutex held, which is let go while the files are written: a share
// that hangs must not hold every other lock of the process.
void renewAllHeld(Locks &l, std::unique_lock<std::mutex> &guard)
{
    std::vector<std::pair<QByteArray, LockHolder>> held;
    for (const auto &[path, h] : l.held)
        held.emplace_back(path, h.holder);
    guard.unlock();
    for (const auto &[path, holder] : held)
        renew(path, holder);
    guard.lock();
}

void keep()
{
    Locks &l = locks();
    std::unique_lock<std::mutex> guard(l.mutex);
    while (!l.stopping) {
        l.wake.wait_for(guard, std::chrono::milliseconds(l.timing.refreshMs));
        if (l.stopping)
            break;
        renewAllHeld(l, guard);
    }
}

// Waits, with the registry's mutex held, until the lock file of `lockPath` is no longer being
// removed by this process.
void waitForRelease(Locks &l, std::unique_lock<std::mutex> &guard, const QByteArray &lockPath)
{
    l.released.wait(guard, [&] { return l.releasing.count(lockPath) == 0; });
}

bool isOurs(const Seen &s, const Held &held)
{
    return s.holder && s.holder->token == held.holder.token;
}

// Removes what writers of this lock that died on this machine left beside it: a lock written
// under a name of its own before it took the lock's name, or one moved aside to be judged
// stale. As a save's leftovers are known: this host's name, a process that is gone, and (on
// this machine's disk, where owners mean something) a file of this user's.
void removeLockLeftovers(const QByteArray &folder, const QString &lockName)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\..*\\.orvalis-(\\d{1,10})\\.([A-Za-z0-9-]*)\\.([0-9a-f]{16})\\.tmp$"));
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return;
    const QString host = hostName();
    const bool owners = !isForeignFileSystem(folder);
    while (const dirent *entry = ::readdir(dir)) {
        if (std::strncmp(entry->d_name, "..~lock.", 8) != 0 || !std::strstr(entry->d_name, ".orvalis-"))
            continue;
        const QString name = decodeFileName(entry->d_name);
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch() || m.captured(2) != host)
            continue;
        const qint64 pid = m.captured(1).toLongLong();
        if (processIsAlive(pid) || temporaryFileName(lockName, pid, host, false, m.captured(3)) != name)
            continue;
        const QByteArray path = folder + '/' + entry->d_name;
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            (!owners || st.st_uid == ::geteuid()))
            removeFile(path);
    }
    ::closedir(dir);
}

} // namespace

QByteArray lockText(const LockHolder &holder)
{
    return content(holder);
}

std::optional<LockHolder> holderOfLockText(const QByteArray &text)
{
    return parse(text);
}

LockTiming lockTiming()
{
    const std::lock_guard<std::mutex> guard(locks().mutex);
    return locks().timing;
}

void renewLocksNow()
{
    std::unique_lock<std::mutex> guard(locks().mutex);
    renewAllHeld(locks(), guard);
}

void setLockTiming(const LockTiming &timing)
{
    {
        const std::lock_guard<std::mutex> guard(locks().mutex);
        locks().timing = timing;
    }
    locks().wake.notify_all();
}

FileLock::FileLock(const QString &path)
    : m_path(QFileInfo(path).absoluteFilePath()), m_lockPath(lockPathFor(path))
{}

FileLock::~FileLock()
{
    release();
}

QString FileLock::lockPathFor(const QString &path)
{
    // The lock belongs to the file, not to the link it was reached through.
    QString file = QFileInfo(path).absoluteFilePath();
    QByteArray target;
    int err = 0;
    if (resolveLinks(encodeFileName(file), &target, &err))
        file = decodeFileName(target);
    const QFileInfo info(file);
    return info.absoluteDir().filePath(QStringLiteral(".~lock.%1#").arg(info.fileName()));
}

FileLock::Result FileLock::acquire(int waitMs, const WaitsFor &waitsFor)
{
    if (m_held)
        return Result::Acquired;
    m_takenOver.reset();
    m_staleError.clear();
    m_otherName.clear();
    m_holder = LockHolder();
    QDeadlineTimer deadline(waitMs);
    // No one said: every holder is waited for.
    const WaitsFor waits = waitsFor ? waitsFor : WaitsFor([](const LockHolder &) { return true; });
    const Result result = acquireName(waitMs, waits);
    if (result == Result::HeldElsewhere)
        return result;
    if (!lockAllNames(deadline, waits)) {
        if (result == Result::Acquired)
            release();
        return Result::HeldElsewhere;
    }
    return result;
}

namespace {

// The file's identity when it has other names than its lock's (hard links) on a disk of this
// machine, where flock() reaches every process; nothing otherwise.
std::optional<std::pair<quint64, quint64>> linkedInode(const QByteArray &target, struct stat *st)
{
    if (::stat(target.constData(), st) != 0 || !S_ISREG(st->st_mode) || st->st_nlink <= 1)
        return std::nullopt;
    const qsizetype slash = target.lastIndexOf('/');
    if (isForeignFileSystem(slash <= 0 ? QByteArray("/") : target.left(slash)))
        return std::nullopt;
    return std::pair<quint64, quint64>(st->st_dev, st->st_ino);
}

// Who holds the file through another of its names in the same folder, as that name's lock says.
std::optional<LockHolder> holderOfAnotherName(const QByteArray &target, const struct stat &file,
                                              QString *otherName)
{
    const qsizetype slash = target.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray("/") : target.left(slash);
    const QByteArray ownName = target.mid(slash + 1);
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return std::nullopt;
    std::optional<LockHolder> found;
    while (const dirent *e = ::readdir(dir)) {
        const QByteArray lockName(e->d_name);
        if (!lockName.startsWith(".~lock.") || !lockName.endsWith('#'))
            continue;
        const QByteArray name = lockName.mid(7, lockName.size() - 8);
        struct stat other;
        if (name == ownName || ::stat((folder + '/' + name).constData(), &other) != 0 ||
            other.st_dev != file.st_dev || other.st_ino != file.st_ino)
            continue;
        const Seen seen = lookSteady(folder + '/' + lockName);
        if (seen.holder && !isStale(seen, false)) {
            found = seen.holder;
            *otherName = printable(decodeFileName(name));
            break;
        }
    }
    ::closedir(dir);
    return found;
}

} // namespace

bool FileLock::lockAllNames(const QDeadlineTimer &deadline, const WaitsFor &waitsFor)
{
    QByteArray target;
    int err = 0;
    struct stat st;
    if (!resolveLinks(encodeFileName(m_path), &target, &err))
        return true; // nothing will be read or written through this name
    const std::optional<std::pair<quint64, quint64>> key = linkedInode(target, &st);
    if (!key)
        return true;
    Locks &l = locks();
    {
        const std::lock_guard<std::mutex> guard(l.mutex);
        auto it = l.inodes.find(*key);
        if (it != l.inodes.end()) {
            ++it->second.users;
            m_inode = key;
            return true;
        }
    }
    Fd fd(::open(target.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
    if (!fd.valid())
        return true; // a file we cannot open is not written by us either
    int pause = 10;
    while (::flock(fd.get(), LOCK_EX | LOCK_NB) != 0) {
        if (errno != EWOULDBLOCK && errno != EINTR)
            return true; // no flock() here
        m_holder = holderOfAnotherName(target, st, &m_otherName).value_or(unknownHolder());
        if (!waitsFor(m_holder) || deadline.hasExpired())
            return false;
        QThread::msleep(pause);
        pause = std::min(pause * 2, 200);
    }
    const std::lock_guard<std::mutex> guard(l.mutex);
    InodeHeld &held = l.inodes[*key];
    held.fd = fd.take();
    held.users = 1;
    m_inode = key;
    m_holder = LockHolder();
    m_otherName.clear();
    return true;
}

FileLock::Result FileLock::acquireName(int waitMs, const WaitsFor &waitsFor)
{
    const QByteArray lockPath = encodeFileName(m_lockPath);
    const QFileInfo lockInfo(m_lockPath);
    const QByteArray folder = encodeFileName(lockInfo.absolutePath());
    Locks &l = locks();
    // Shared within the process while the lock file holds our token: a lock taken over by
    // another machine meanwhile is never written under. One that could not be read for a moment
    // (a server away) is ours again as soon as it reads so.
    const auto share = [&](const Seen &seen) {
        const std::lock_guard<std::mutex> guard(l.mutex);
        auto it = l.held.find(lockPath);
        if (it == l.held.end() || !isOurs(seen, it->second))
            return false;
        ++it->second.users;
        m_held = true;
        return true;
    };
    {
        bool held = false;
        {
            // A lock of ours still being removed is gone first: it is no other holder's.
            std::unique_lock<std::mutex> guard(l.mutex);
            waitForRelease(l, guard, lockPath);
            held = l.held.count(lockPath) > 0;
        }
        if (held && share(look(lockPath)))
            return Result::Acquired;
    }
    removeLockLeftovers(folder, lockInfo.fileName());
    const bool foreign = isForeignFileSystem(folder);
    const bool overSftp = foreign && fileSystemType(folder) == "fuse.sshfs";
    const bool guarded = foreign && !overSftp;
    LockHolder self = me();
    const QByteArray mine = content(self);
    QDeadlineTimer deadline(waitMs);
    int pause = 10;
    const QByteArray guardPath = lockPath + ".orvalis-guard";
    QElapsedTimer guardSeen; // how long the same writer has held the guard, by our own clock
    QElapsedTimer emptySeen; // how long the lock has stood empty, by our own clock
    // An empty lock on a share is judged by its file's time, which the server's clock gives: it
    // is taken over only when it has also stood empty for as long by ours.
    const auto staleNow = [&](const Seen &seen) {
        const bool empty = seen.regular && seen.bytes.isEmpty();
        if (!empty)
            emptySeen.invalidate();
        else if (!emptySeen.isValid())
            emptySeen.start();
        return isStale(seen, foreign) && (!empty || !foreign || emptySeen.elapsed() >= lockTiming().settleMs);
    };
    for (;;) {
        const auto wait = [&] {
            QThread::msleep(pause);
            pause = std::min(pause * 2, 200); // a share is asked a few times a second, no more
        };
        Guard guard;
        if (guarded) {
            const Guard::State state = guard.take(guardPath);
            if (state == Guard::Busy) {
                if (!guardSeen.isValid()) {
                    guardSeen.start();
                } else if (guardSeen.elapsed() > kGuardStaleMs) {
                    ::rmdir(guardPath.constData());
                    guardSeen.invalidate();
                }
                if (deadline.hasExpired()) {
                    m_holder = unknownHolder();
                    return Result::HeldElsewhere;
                }
                wait();
                continue;
            }
            guardSeen.invalidate();
            if (state == Guard::Taken) {
                Seen seen = lookSteady(lockPath);
                if (share(seen))
                    return Result::Acquired;
                if (seen.exists && staleNow(seen)) {
                    LockHolder was = seen.holder.value_or(unknownHolder());
                    was.blocker = notALock(seen, lockInfo.fileName());
                    seen.fd.reset();
                    if (!removeFile(lockPath)) {
                        m_holder = was;
                        m_staleError = systemErrorText(errno);
                        return Result::HeldElsewhere;
                    }
                    if (!was.blocker.blocks())
                        m_takenOver = was;
                } else if (seen.exists) {
                    guard.release();
                    m_holder = seen.holder.value_or(unknownHolder());
                    m_holder.blocker = notALock(seen, lockInfo.fileName());
                    if (!waitsFor(m_holder) || (!seen.regular && !seen.unreadable) || deadline.hasExpired())
                        return Result::HeldElsewhere;
                    seen.fd.reset();
                    wait();
                    continue;
                }
            }
        }
        int fd = -1;
        int passingError = 0;
        const auto adopt = [&] {
            const std::lock_guard<std::mutex> guard(l.mutex);
            Held &held = l.held[lockPath];
            if (held.fd >= 0)
                ::close(held.fd);
            held.fd = fd;
            held.users += 1;
            held.holder = self;
            held.foreign = foreign;
            if (!l.keeper.joinable())
                l.keeper = std::thread(keep);
            m_held = true;
            return Result::Acquired;
        };
        switch (create(lockPath, folder, lockInfo.fileName(), mine, foreign, &fd, &passingError)) {
        case Create::NotPossible:
            return Result::NotPossible;
        case Create::Created:
            if (overSftp && !stillOursOverSftp(lockPath, self.token))
                break; // another client's writer had it made at the same moment: theirs, waited for
            return adopt();
        case Create::Exists:
            break;
        }
        Seen seen = lookSteady(lockPath);
        if (share(seen))
            return Result::Acquired;
        // The lock we made over SFTP, read back too early as another's: ours after all.
        if (overSftp && seen.holder && seen.holder->token == self.token)
            return adopt();
        if (seen.exists && staleNow(seen)) {
            LockHolder was = seen.holder.value_or(unknownHolder());
            was.blocker = notALock(seen, lockInfo.fileName());
            int err = 0;
            const TakeOver taken = takeOver(lockPath, folder, lockInfo.fileName(), seen, foreign, &err);
            if (taken != TakeOver::Refused) {
                // something that was no lock at all is not worth a word, nor one that went by itself
                if (taken == TakeOver::Done && !was.blocker.blocks())
                    m_takenOver = was;
                continue;
            }
            m_holder = was;
            m_staleError = systemErrorText(err);
            return Result::HeldElsewhere;
        }
        if (seen.exists) {
            m_holder = seen.holder.value_or(unknownHolder());
            m_holder.blocker = notALock(seen, lockInfo.fileName());
            // A lock that is no regular file is nobody's save in progress: nothing to wait for.
            if (!waitsFor(m_holder) || (!seen.regular && !seen.unreadable) || deadline.hasExpired())
                return Result::HeldElsewhere;
        } else if (deadline.hasExpired()) {
            // A client that failed every try to the end: the save that goes on tells its error.
            if (passingError != 0)
                return Result::NotPossible;
            m_holder = unknownHolder();
            return Result::HeldElsewhere;
        }
        seen.fd.reset();
        guard.release();
        wait();
    }
}

namespace {

// How long a release keeps trying to remove a lock that the server calls busy: SMB servers refuse
// to remove a file while other clients have it open, and many writers reading the lock keep it
// open nearly all the time. ORVALIS_LOCK_RELEASE_MS sets it for a whole process.
int releaseRetryMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ORVALIS_LOCK_RELEASE_MS", &ok);
    return ok && ms >= 0 ? ms : 10000;
}

// A lock of ours that the server would not remove yet: tried again, ever less often, for a
// bounded time; one still there is emptied, so that others take it over after the settle time
// instead of waiting for a live holder for good. Never another holder's: its token is checked.
void removeBusyLock(const QByteArray &lockPath, const LockHolder &ours)
{
    QDeadlineTimer deadline(releaseRetryMs());
    for (int pause = 25; !deadline.hasExpired(); pause = std::min(pause * 2, 250)) {
        QThread::msleep(ulong(std::min<qint64>(pause, std::max<qint64>(1, deadline.remainingTime()))));
        if (::unlink(lockPath.constData()) == 0 || errno == ENOENT)
            return;
        if (errno != EBUSY)
            return;
    }
    const Seen now = look(lockPath);
    if (!now.holder || now.holder->token != ours.token)
        return;
    const int fd = ::open(lockPath.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC);
    if (fd >= 0)
        ::close(fd);
}

} // namespace

void FileLock::release()
{
    if (m_inode) {
        Locks &l = locks();
        const std::lock_guard<std::mutex> guard(l.mutex);
        auto it = l.inodes.find(*m_inode);
        if (it != l.inodes.end() && --it->second.users == 0) {
            ::close(it->second.fd);
            l.inodes.erase(it);
        }
        m_inode.reset();
    }
    if (!m_held)
        return;
    m_held = false;
    const QByteArray lockPath = encodeFileName(m_lockPath);
    Locks &l = locks();
    Held held;
    {
        const std::lock_guard<std::mutex> guard(l.mutex);
        auto it = l.held.find(lockPath);
        if (it == l.held.end() || --it->second.users > 0)
            return;
        held = it->second;
        l.held.erase(it);
        l.releasing.insert(lockPath);
    }
    // The file is removed outside the registry's mutex: a share that hangs holds this lock's
    // name alone, never the locks of other files.
    const auto done = qScopeGuard([&] {
        {
            const std::lock_guard<std::mutex> guard(l.mutex);
            l.releasing.erase(lockPath);
        }
        l.released.notify_all();
    });
    // Only our own lock file is removed, never one that somebody made after ours went away.
    // On a local disk it goes while still flock()ed, so that nobody takes it for stale in the
    // moment between; a share removes no open file, so there it is closed first.
    // A lock that cannot be read for a moment is read again, briefly: left behind, it would
    // stand in everybody's way until it went stale.
    const bool ours = isOurs(lookSteady(lockPath), held);
    if (held.foreign && held.fd >= 0) {
        ::close(held.fd);
        held.fd = -1;
    }
    jitter();
    if (ours && !removeFile(lockPath) && errno == EBUSY)
        removeBusyLock(lockPath, held.holder);
    if (held.fd >= 0)
        ::close(held.fd);
}

namespace {

// Whether this user may remove the lock file: a sticky folder lets only the file's owner (the
// folder's owner, root) remove it, whatever the file's own permissions.
bool mayRemove(const QByteArray &lockPath, const Seen &seen)
{
    const qsizetype slash = lockPath.lastIndexOf('/');
    const QByteArray folder = slash <= 0 ? QByteArray("/") : lockPath.left(slash);
    struct stat dir;
    if (::stat(folder.constData(), &dir) != 0 ||
        ::faccessat(AT_FDCWD, folder.constData(), W_OK | X_OK, AT_EACCESS) != 0)
        return false;
    return (dir.st_mode & S_ISVTX) == 0 || ::geteuid() == 0 || seen.owner == ::geteuid() ||
           dir.st_uid == ::geteuid();
}

} // namespace

std::optional<LockHolder> FileLock::liveHolder(const QString &path)
{
    const QByteArray lockPath = encodeFileName(lockPathFor(path));
    bool held = false;
    {
        std::unique_lock<std::mutex> guard(locks().mutex);
        waitForRelease(locks(), guard, lockPath);
        held = locks().held.count(lockPath) > 0;
    }
    const Seen seen = lookSteady(lockPath);
    if (held) {
        const std::lock_guard<std::mutex> guard(locks().mutex);
        auto it = locks().held.find(lockPath);
        if (it != locks().held.end() && isOurs(seen, it->second))
            return std::nullopt; // this process's own
    }
    if (!seen.exists) {
        // Held through another name of the same file?
        QByteArray target;
        int err = 0;
        struct stat st;
        if (!resolveLinks(encodeFileName(QFileInfo(path).absoluteFilePath()), &target, &err))
            return std::nullopt;
        const std::optional<std::pair<quint64, quint64>> key = linkedInode(target, &st);
        if (!key)
            return std::nullopt;
        {
            const std::lock_guard<std::mutex> guard(locks().mutex);
            if (locks().inodes.count(*key))
                return std::nullopt;
        }
        Fd fd(::open(target.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.valid() || ::flock(fd.get(), LOCK_SH | LOCK_NB) == 0 || errno != EWOULDBLOCK)
            return std::nullopt;
        QString otherName;
        return holderOfAnotherName(target, st, &otherName);
    }
    const QByteArray folder = encodeFileName(QFileInfo(lockPathFor(path)).absolutePath());
    const QString lockName = QFileInfo(lockPathFor(path)).fileName();
    if (isStale(seen, isForeignFileSystem(folder))) {
        if (mayRemove(lockPath, seen))
            return std::nullopt;
        // Left behind, and in the way for good: the user is told whose it is and how old.
        LockHolder h = seen.holder.value_or(unknownHolder());
        h.blocker = notALock(seen, lockName);
        if (!h.blocker.blocks())
            h.blocker = {LockBlocker::Kind::StaleOfAnotherUser, printable(lockName), userName(seen.owner)};
        return h;
    }
    LockHolder h = seen.holder.value_or(unknownHolder());
    h.blocker = notALock(seen, lockName);
    return h;
}

} // namespace storage
