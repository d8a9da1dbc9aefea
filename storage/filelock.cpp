// SPDX-License-Identifier: GPL-3.0-or-later
// The lock beside a file that one writer at a time holds.
#include "filelock.h"

#include "safewrite.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThread>

#include <cerrno>
#include <map>
#include <mutex>

#include <fcntl.h>
#include <pwd.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {
namespace {

// The locks this process holds, shared by every FileLock of the same file.
struct Held
{
    int fd = -1;
    int users = 0;
    dev_t dev = 0;
    ino_t ino = 0;
};

std::mutex &registryMutex()
{
    static std::mutex m;
    return m;
}

std::map<QByteArray, Held> &registry()
{
    static std::map<QByteArray, Held> r;
    return r;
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
        h.program = QStringLiteral("orvalis");
    h.pid = ::getpid();
    return h;
}

QByteArray content(const LockHolder &h)
{
    return QStringLiteral("%1,%2,%3,%4,%5:%6;")
        .arg(escaped(h.fullName), escaped(h.user), escaped(h.host),
             h.since.toString(QStringLiteral("dd.MM.yyyy HH:mm")), escaped(h.program))
        .arg(h.pid)
        .toUtf8();
}

std::optional<LockHolder> parse(const QByteArray &bytes)
{
    const QStringList f = fields(QString::fromUtf8(bytes));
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
    if (h.host.isEmpty())
        return std::nullopt;
    return h;
}

QByteArray readFd(int fd)
{
    QByteArray out;
    char buffer[4096];
    for (off_t offset = 0; out.size() < 65536;) {
        const ssize_t n = ::pread(fd, buffer, sizeof buffer, offset);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        out.append(buffer, n);
        offset += n;
    }
    return out;
}

bool writeFd(int fd, const QByteArray &bytes)
{
    if (::ftruncate(fd, 0) != 0)
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const ssize_t n = ::pwrite(fd, bytes.constData() + done, size_t(bytes.size() - done), done);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            return false;
        done += n;
    }
    return true;
}

bool sameFile(int fd, const QByteArray &path, struct stat *st)
{
    struct stat byPath;
    return ::fstat(fd, st) == 0 && ::stat(path.constData(), &byPath) == 0 && st->st_dev == byPath.st_dev &&
           st->st_ino == byPath.st_ino;
}

bool unsupported(int err)
{
    return err == ENOLCK || err == EINVAL || err == ENOTSUP || err == ENOSYS;
}

enum class Probe
{
    Gone,  // no lock file
    Live,  // held by a live holder
    Stale, // taken over: the descriptor is ours now
};

// Looks at an existing lock file; takes it over when its holder is gone.
Probe probe(const QByteArray &lockPath, const QByteArray &mine, LockHolder *holder, int *ours)
{
    int fd = ::open(lockPath.constData(), O_RDWR | O_CLOEXEC);
    const bool writable = fd >= 0;
    if (fd < 0)
        fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return errno == ENOENT ? Probe::Gone : Probe::Live;
    const std::optional<LockHolder> h = parse(readFd(fd));
    if (h)
        *holder = *h;
    else
        *holder = LockHolder{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), {}, {}, 0};
    // Another machine's process cannot be seen from here: its lock is live.
    if (h && h->host != hostName()) {
        ::close(fd);
        return Probe::Live;
    }
    bool stale = false;
    if (::flock(fd, LOCK_EX | LOCK_NB) == 0) {
        stale = true; // a live holder of this machine keeps the file locked
    } else if (unsupported(errno)) {
        stale = !h || !processIsAlive(h->pid);
    }
    struct stat st;
    if (!stale || !writable || !sameFile(fd, lockPath, &st) || !writeFd(fd, mine)) {
        ::close(fd);
        // A holder that left meanwhile is looked at again; an unwritable lock cannot be taken.
        return stale && writable ? Probe::Gone : Probe::Live;
    }
    *ours = fd;
    return Probe::Stale;
}

enum class Create
{
    Created,
    Exists,
    NotPossible
};

// Creates the lock file whole: written under another name, then linked to its own.
Create create(const QByteArray &lockPath, const QByteArray &folder, const QString &lockName,
              const QByteArray &mine, int *ours)
{
    const QByteArray temp =
        folder + '/' + QFile::encodeName(temporaryFileName(lockName, ::getpid(), hostName()));
    ::unlink(temp.constData());
    int fd = ::open(temp.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return Create::NotPossible;
    if ((::flock(fd, LOCK_EX | LOCK_NB) != 0 && !unsupported(errno)) || !writeFd(fd, mine)) {
        ::close(fd);
        ::unlink(temp.constData());
        return Create::NotPossible;
    }
    if (::link(temp.constData(), lockPath.constData()) == 0) {
        ::unlink(temp.constData());
        *ours = fd;
        return Create::Created;
    }
    const int err = errno;
    ::close(fd);
    ::unlink(temp.constData());
    if (err == EEXIST)
        return Create::Exists;
    // File systems without hard links (FAT, many shares): created in place.
    fd = ::open(lockPath.constData(), O_RDWR | O_CREAT | O_EXCL | O_CLOEXEC, 0644);
    if (fd < 0)
        return errno == EEXIST ? Create::Exists : Create::NotPossible;
    if (::flock(fd, LOCK_EX | LOCK_NB) != 0 && !unsupported(errno)) {
        ::close(fd); // taken over in the moment between: its new holder has it
        return Create::Exists;
    }
    if (!writeFd(fd, mine)) {
        ::close(fd);
        ::unlink(lockPath.constData());
        return Create::NotPossible;
    }
    *ours = fd;
    return Create::Created;
}

} // namespace

FileLock::FileLock(const QString &path)
    : m_path(QFileInfo(path).absoluteFilePath()), m_lockPath(lockPathFor(path))
{}

FileLock::~FileLock()
{
    release();
}

QString FileLock::lockPathFor(const QString &path)
{
    const QFileInfo info(path);
    return info.absoluteDir().filePath(QStringLiteral(".~lock.%1#").arg(info.fileName()));
}

FileLock::Result FileLock::acquire(int waitMs)
{
    if (m_held)
        return Result::Acquired;
    const QByteArray lockPath = QFile::encodeName(m_lockPath);
    const QFileInfo lockInfo(m_lockPath);
    const QByteArray folder = QFile::encodeName(lockInfo.absolutePath());
    {
        const std::lock_guard<std::mutex> guard(registryMutex());
        auto it = registry().find(lockPath);
        if (it != registry().end()) {
            ++it->second.users;
            m_held = true;
            return Result::Acquired;
        }
    }
    const QByteArray mine = content(me());
    QDeadlineTimer deadline(waitMs);
    for (;;) {
        int fd = -1;
        switch (create(lockPath, folder, lockInfo.fileName(), mine, &fd)) {
        case Create::NotPossible:
            return Result::NotPossible;
        case Create::Exists:
            if (probe(lockPath, mine, &m_holder, &fd) == Probe::Live) {
                if (m_holder.isWindow() || deadline.hasExpired())
                    return Result::HeldElsewhere;
                QThread::msleep(10);
            }
            break;
        case Create::Created:
            break;
        }
        if (fd >= 0) {
            struct stat st;
            ::fstat(fd, &st);
            const std::lock_guard<std::mutex> guard(registryMutex());
            registry()[lockPath] = Held{fd, 1, st.st_dev, st.st_ino};
            m_held = true;
            return Result::Acquired;
        }
    }
}

void FileLock::release()
{
    if (!m_held)
        return;
    m_held = false;
    const QByteArray lockPath = QFile::encodeName(m_lockPath);
    const std::lock_guard<std::mutex> guard(registryMutex());
    auto it = registry().find(lockPath);
    if (it == registry().end() || --it->second.users > 0)
        return;
    struct stat st;
    // Only our own lock file is removed, never one that somebody made after ours went away.
    if (sameFile(it->second.fd, lockPath, &st))
        ::unlink(lockPath.constData());
    ::close(it->second.fd);
    registry().erase(it);
}

QString FileLock::heldMessage() const
{
    const QString name = QFileInfo(m_path).fileName();
    if (m_holder.isWindow())
        return QStringLiteral("Файл «%1» открыт в программе Орвалис: пользователь %2, компьютер %3, с %4.")
            .arg(name, m_holder.user, m_holder.host,
                 m_holder.since.toString(QStringLiteral("HH:mm dd.MM.yyyy")));
    return QStringLiteral("Файл «%1» сейчас записывает %2 на %3.").arg(name, m_holder.user, m_holder.host);
}

std::optional<LockHolder> FileLock::liveHolder(const QString &path)
{
    const QByteArray lockPath = QFile::encodeName(lockPathFor(path));
    {
        const std::lock_guard<std::mutex> guard(registryMutex());
        if (registry().count(lockPath))
            return std::nullopt;
    }
    const int fd = ::open(lockPath.constData(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return std::nullopt;
    const std::optional<LockHolder> h = parse(readFd(fd));
    bool live = true;
    if (!h || h->host == hostName()) {
        if (::flock(fd, LOCK_SH | LOCK_NB) == 0) {
            live = false;
            ::flock(fd, LOCK_UN);
        } else if (unsupported(errno)) {
            live = h && processIsAlive(h->pid);
        }
    }
    ::close(fd);
    if (!live)
        return std::nullopt;
    return h ? h : LockHolder{QStringLiteral("?"), QStringLiteral("?"), QStringLiteral("?"), {}, {}, 0};
}

} // namespace storage
