// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a whole file so that a failure of any step leaves the old file exactly as it was.
#include "safewrite.h"

#include "fd.h"
#include "filename.h"
#include "filesystem.h"
#include "filetime.h"
#include "host.h"
#include "openfile.h"
#include "oserror.h"
#include "paths.h"

#include <QByteArray>
#include <QCoreApplication>
#include <QRandomGenerator>
#include <QRegularExpression>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <vector>

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace storage {

bool writeAll(int fd, const char *data, qint64 size, off_t offset, int *err)
{
    qint64 done = 0;
    int interrupted = 0;
    while (done < size) {
        const size_t chunk = size_t(std::min<qint64>(size - done, qint64(1) << 30));
        const ssize_t n = ::pwrite(fd, data + done, chunk, offset + off_t(done));
        if (n < 0) {
            if (errno == EINTR && ++interrupted < kMaxInterruptions)
                continue;
            *err = errno;
            return false;
        }
        if (n == 0) {
            *err = EIO;
            return false;
        }
        done += n;
    }
    return true;
}

namespace {

constexpr int kMaxNameBytes = 255;

QByteArray encoded(const QString &path)
{
    return encodeFileName(path);
}

bool readAll(const QByteArray &path, QByteArray *out, int *err)
{
    Fd fd = openForReading(path, err);
    if (!fd.valid())
        return false;
    out->clear();
    char buffer[65536];
    for (int interrupted = 0;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0) {
            if (errno == EINTR && ++interrupted < kMaxInterruptions)
                continue;
            *err = errno;
            return false;
        }
        if (n == 0)
            return true;
        out->append(buffer, n);
    }
}

bool syncFolder(const QByteArray &folder, int *err)
{
    Fd fd(::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
    if (!fd.valid()) {
        *err = errno;
        return false;
    }
    // Some file systems cannot sync a folder; there is nothing more to be done on them.
    if (::fsync(fd.get()) != 0 && errno != EINVAL && errno != ENOTSUP) {
        *err = errno;
        return false;
    }
    return true;
}

// Copies every extended attribute (POSIX ACLs among them). False when one cannot be given.
bool copyExtendedAttributes(const QByteArray &from, int to)
{
    ssize_t size = ::listxattr(from.constData(), nullptr, 0);
    if (size < 0)
        return errno == ENOTSUP; // the file system has none
    if (size == 0)
        return true;
    std::vector<char> names(size_t(size) * 2);
    size = ::listxattr(from.constData(), names.data(), names.size());
    if (size < 0)
        return false;
    for (ssize_t i = 0; i < size;) {
        const char *name = names.data() + i;
        const size_t length = std::strlen(name);
        i += ssize_t(length) + 1;
        ssize_t valueSize = ::getxattr(from.constData(), name, nullptr, 0);
        if (valueSize < 0)
            return false;
        std::vector<char> value(size_t(valueSize) + 1);
        valueSize = ::getxattr(from.constData(), name, value.data(), value.size());
        if (valueSize < 0 || ::fsetxattr(to, name, value.data(), size_t(valueSize), 0) != 0)
            return false;
    }
    return true;
}

// A file name cut to at most `bytes` bytes of UTF-8 without splitting a character.
QString cutToBytes(const QString &name, qsizetype bytes)
{
    QString out;
    qsizetype used = 0;
    for (qsizetype i = 0; i < name.size(); ++i) {
        const bool pair = name[i].isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate();
        const QString c = name.mid(i, pair ? 2 : 1);
        const qsizetype size = c.toUtf8().size();
        if (used + size > bytes)
            break;
        out += c;
        used += size;
        if (pair)
            ++i;
    }
    return out;
}

// The names temporaryFileName() gives: the file's name, pid, host, tag and kind.
const QRegularExpression &leftoverPattern()
{
    static const QRegularExpression pattern(QStringLiteral(
        "^\\.(.*)\\.orvalis-(\\d{1,10})\\.([A-Za-z0-9-]*)(?:\\.([0-9a-f]{16}))?\\.(tmp|bak)$"));
    return pattern;
}

// Removes what interrupted saves of this file by this user's processes that are gone left
// beside it: temporary files always, copies of old content (kind "bak") only when asked, after
// the user's own save has written the file whole again. A copy of old content that a failed
// save named to its user stays until then, whoever else saves the file meanwhile; what other
// users left is theirs.
void removeLeftovers(const QByteArray &folder, const QString &fileName, bool copiesToo)
{
    const QRegularExpression &pattern = leftoverPattern();
    DIR *dir = ::opendir(folder.isEmpty() ? "." : folder.constData());
    if (!dir)
        return;
    const QString host = hostName();
    // A share shows the server's owners (sshfs: the remote account's), which say nothing here.
    const bool owners = !isForeignFileSystem(folder.isEmpty() ? QByteArray(".") : folder);
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.' || !std::strstr(entry->d_name, ".orvalis-"))
            continue;
        const QString name = decodeFileName(entry->d_name);
        const QRegularExpressionMatch m = pattern.match(name);
        if (!m.hasMatch())
            continue;
        const qint64 pid = m.captured(2).toLongLong();
        const bool backup = m.captured(5) == u"bak";
        if ((backup && !copiesToo) || m.captured(3) != host || processIsAlive(pid) ||
            temporaryFileName(fileName, pid, host, backup, m.captured(4)) != name)
            continue;
        const QByteArray path = folder + '/' + entry->d_name;
        struct stat st;
        if (::lstat(path.constData(), &st) == 0 && S_ISREG(st.st_mode) &&
            (!owners || st.st_uid == ::geteuid()))
            ::unlink(path.constData());
    }
    ::closedir(dir);
}

// The newest copy of old content that an interrupted save of this file left beside it (a rewrite
// in place, or a save that moved the old file aside), whoever made it, unless its process still
// runs here: its path, empty when there is none.
QByteArray newestCopyOfOldContent(const QByteArray &folder, const QString &fileName)
{
    DIR *dir = ::opendir(folder.constData());
    if (!dir)
        return QByteArray();
    const QString host = hostName();
    QByteArray newest;
    qint64 newestTime = 0;
    while (const dirent *entry = ::readdir(dir)) {
        if (entry->d_name[0] != '.' || !std::strstr(entry->d_name, ".orvalis-"))
            continue;
        const QString name = decodeFileName(entry->d_name);
        const QRegularExpressionMatch m = leftoverPattern().match(name);
        if (!m.hasMatch() || m.captured(5) != u"bak")
            continue;
        const qint64 pid = m.captured(2).toLongLong();
        if ((m.captured(3) == host && processIsAlive(pid)) ||
            temporaryFileName(fileName, pid, m.captured(3), true, m.captured(4)) != name)
            continue;
        const QByteArray path = folder + '/' + entry->d_name;
        struct stat st;
        if (::lstat(path.constData(), &st) != 0 || !S_ISREG(st.st_mode))
            continue;
        const qint64 time = modifiedNs(st);
        if (newest.isEmpty() || time > newestTime) {
            newest = path;
            newestTime = time;
        }
    }
    ::closedir(dir);
    return newest;
}

// Whether the file is what an interrupted save leaves, judged against the old content kept
// beside it: gone, empty, sized but not all written (a rewrite in place sets the size first, so
// its unwritten end reads as zero bytes), or a text cut within a line.
bool looksInterrupted(bool exists, const QByteArray &now, const QByteArray &old)
{
    if (!exists)
        return true;
    if (now == old)
        return false;
    return now.trimmed().isEmpty() || now.endsWith('\0') || (old.endsWith('\n') && !now.endsWith('\n'));
}

struct Target
{
    QByteArray path;
    QByteArray folder;
    QString fileName;
    bool foreign = false; // on a share: its reasons are told as a share's
};

QString reasonFor(const Target &t, int err)
{
    return t.foreign ? shareErrorText(err) : systemErrorText(err);
}

// The copy of the old content beside a file that an interrupted save left, "" for a file that
// is not what one leaves.
QByteArray copyOfInterruptedSave(const Target &t, bool exists)
{
    const QByteArray copy = newestCopyOfOldContent(t.folder, t.fileName);
    if (copy.isEmpty())
        return QByteArray();
    QByteArray now, old;
    int err = 0;
    // Another user's copy may be closed to us: then the file is judged by itself.
    if (!readAll(copy, &old, &err))
        old.clear();
    // A file that cannot be read now is no sign of anything: its own error is told elsewhere.
    if (exists && !readAll(t.path, &now, &err))
        return QByteArray();
    if (!looksInterrupted(exists, now, old))
        return QByteArray();
    return copy;
}

QString interruptedSaveNote(const Target &t, bool exists)
{
    const QByteArray copy = copyOfInterruptedSave(t, exists);
    if (copy.isEmpty())
        return QString();
    return interruptedSaveText(exists, decodeFileName(copy), decodeFileName(t.path));
}

// Whether a rename over an existing file is one step on the server. gvfs and smbnetfs delete the
// old file and then rename the new one in, so a failure between the two leaves nothing under the
// name; of a client not known here the same is assumed.
bool renamesOverAFile(const QByteArray &folder)
{
    if (!isForeignFileSystem(folder))
        return true;
    static const QByteArrayList atomic = {"cifs",       "smb3", "smbfs", "nfs",   "nfs4", "9p",
                                          "fuse.sshfs", "vfat", "msdos", "exfat", "ntfs", "ntfs3"};
    return atomic.contains(fileSystemType(folder));
}

bool targetOf(const QString &path, Target *t, int *err)
{
    if (!resolveLinks(encoded(path), &t->path, err))
        return false;
    const qsizetype slash = t->path.lastIndexOf('/');
    t->folder = folderOf(t->path);
    t->fileName = decodeFileName(slash < 0 ? t->path : t->path.mid(slash + 1));
    return true;
}

// Gives the new file the name. Once the old file has moved aside the name is free, and a file
// found there has been made since by another program (a Windows colleague's save takes no lock):
// where the client can tell (gvfs), the rename does not delete it for ours.
bool renameIn(const QByteArray &from, const QByteArray &to, bool nameIsFree)
{
    if (nameIsFree) {
        if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, to.constData(), RENAME_NOREPLACE) == 0)
            return true;
        if (errno != EINVAL && errno != ENOSYS && errno != ENOTSUP)
            return false;
    }
    return ::rename(from.constData(), to.constData()) == 0;
}

// A new file of ours beside the target under a name nobody can guess: in a folder others write,
// a name planted in advance would otherwise stop the save or be written through.
Fd createTemporary(const Target &t, bool backup, mode_t mode, QByteArray *path, int *err)
{
    for (int attempt = 0; attempt < 16; ++attempt) {
        *path = t.folder + '/' +
                encoded(temporaryFileName(t.fileName, ::getpid(), hostName(), backup, randomTag()));
        Fd fd(::open(path->constData(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
        if (fd.valid() || errno != EEXIST) {
            *err = errno;
            return fd;
        }
    }
    *err = EEXIST;
    return Fd();
}

enum class Outcome
{
    Done,
    Failed,
    KeepsNothing // the new file could not be given what the old one was
};

// Writes a new file beside the old one and renames it over it.
Outcome writeAndRename(const Target &t, const struct stat *old, QByteArrayView bytes,
                       const WriteOptions &options, QString *error)
{
    const bool strict = old && !isForeignFileSystem(t.folder);
    QByteArray temp;
    int err = 0;
    Fd fd = createTemporary(t, false, old ? S_IRUSR | S_IWUSR : mode_t(options.newFileMode), &temp, &err);
    if (!fd.valid()) {
        *error = folderErrorText(err, decodeFileName(t.folder));
        return Outcome::Failed;
    }
    const auto discard = [&](int err, Outcome outcome = Outcome::Failed) {
        fd.reset();
        removeFile(temp);
        if (outcome == Outcome::Failed)
            *error = reasonFor(t, err);
        return outcome;
    };
    if (old) {
        struct stat mine;
        if (::fstat(fd.get(), &mine) != 0)
            return discard(errno);
        // The owner first: a change of owner clears the setuid and setgid bits. Where the file
        // system keeps no such things (a share decides modes and owners itself), they are only
        // tried: the new file's rename is worth more than a mode the server will not hold.
        if ((mine.st_uid != old->st_uid || mine.st_gid != old->st_gid) &&
            ::fchown(fd.get(), old->st_uid, old->st_gid) != 0 && strict)
            return discard(0, Outcome::KeepsNothing);
        const mode_t wanted = old->st_mode & 07777;
        const bool modeKept = ::fchmod(fd.get(), wanted) == 0 && ::fstat(fd.get(), &mine) == 0 &&
                              (mine.st_mode & 07777) == wanted;
        if (!modeKept && strict)
            return discard(0, Outcome::KeepsNothing);
        // Shares give their own security descriptors as extended attributes, and smbnetfs
        // breaks the connection when they are listed: they are the server's business.
        if (strict && !copyExtendedAttributes(t.path, fd.get()))
            return discard(0, Outcome::KeepsNothing);
    }
    if (!writeAll(fd.get(), bytes.data(), bytes.size(), 0, &err))
        return discard(err);
    if (::fsync(fd.get()) != 0)
        return discard(errno);
    if (!fd.close())
        return discard(errno);
    // Where the client would delete the old file before renaming the new one in, the old one is
    // moved aside first under a name that tells what it is: until the new one has the name, the
    // old content is in one of the two places.
    QByteArray aside;
    if (old && !renamesOverAFile(t.folder)) {
        aside = t.folder + '/' +
                encoded(temporaryFileName(t.fileName, ::getpid(), hostName(), true, randomTag()));
        if (::rename(t.path.constData(), aside.constData()) != 0)
            return discard(errno);
    }
    if (!renameIn(temp, t.path, !aside.isEmpty())) {
        const int renameErr = errno;
        if (aside.isEmpty())
            return discard(renameErr);
        struct stat now;
        // Put back only under a name that is still free: a file another program made there
        // meanwhile is not deleted for ours.
        const bool free = ::lstat(t.path.constData(), &now) != 0 && errno == ENOENT;
        if (free && ::rename(aside.constData(), t.path.constData()) == 0)
            return discard(renameErr);
        discard(renameErr);
        *error = QCoreApplication::translate("storage", "%1; прежнее содержимое файла сохранено в «%2»")
                     .arg(reasonFor(t, renameErr), decodeFileName(aside));
        return Outcome::Failed;
    }
    if (!aside.isEmpty())
        removeFile(aside); // a copy left by a failure here goes with the next save
    if (!syncFolder(t.folder, &err)) {
        *error =
            QCoreApplication::translate("storage", "файл записан, но папку не удалось сохранить на диск: %1")
                .arg(reasonFor(t, err));
        return Outcome::Failed;
    }
    return Outcome::Done;
}

// Rewrites the file in place, keeping its inode and so everything the file system keeps with
// it, with a synced copy of the old content beside it until the new content is on the disk.
// The file is opened with truncation and written from its start: some clients (gvfs) open an
// existing file for writing no other way, and some (smbnetfs) cannot truncate an open one.
bool rewriteInPlace(const Target &t, QByteArrayView bytes, QString *error)
{
    QByteArray oldBytes;
    int err = 0;
    if (!readAll(t.path, &oldBytes, &err)) {
        *error = reasonFor(t, err);
        return false;
    }
    QByteArray copy;
    {
        Fd fd = createTemporary(t, true, S_IRUSR | S_IWUSR, &copy, &err);
        if (!fd.valid()) {
            *error = folderErrorText(err, decodeFileName(t.folder));
            return false;
        }
        if (!writeAll(fd.get(), oldBytes.constData(), oldBytes.size(), 0, &err) || ::fsync(fd.get()) != 0 ||
            !fd.close() || !syncFolder(t.folder, &err)) {
            if (err == 0)
                err = errno;
            fd.reset();
            removeFile(copy);
            *error = reasonFor(t, err);
            return false;
        }
    }
    const auto put = [&](QByteArrayView content, int *e) {
        Fd fd(::open(t.path.constData(), O_WRONLY | O_TRUNC | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC));
        if (!fd.valid()) {
            *e = errno;
            return false;
        }
        // The whole size first: a write cut short then leaves zero bytes at the end, which the
        // next save knows for an interrupted one, wherever the cut fell. (A client that cannot
        // size an open file just skips this.)
        if (content.size() > 0)
            (void)::ftruncate(fd.get(), off_t(content.size()));
        if (!writeAll(fd.get(), content.data(), content.size(), 0, e))
            return false;
        if (::fsync(fd.get()) != 0 || !fd.close()) {
            *e = errno;
            return false;
        }
        return true;
    };
    if (!put(bytes, &err)) {
        const QString reason = reasonFor(t, err);
        int restoreErr = 0;
        QByteArray back;
        // The old content is put back and read again: a file is never left half old, half new
        // without the user being told where the old one is.
        if (put(oldBytes, &restoreErr) && readAll(t.path, &back, &restoreErr) && back == oldBytes) {
            removeFile(copy);
            *error = reason;
        } else {
            *error = QCoreApplication::translate("storage", "%1; прежнее содержимое файла сохранено в «%2»")
                         .arg(reason, decodeFileName(copy));
        }
        return false;
    }
    removeFile(copy);
    syncFolder(t.folder, &err);
    return true;
}

} // namespace

QString randomTag()
{
    quint32 words[2];
    QRandomGenerator::system()->fillRange(words);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(words), sizeof words).toHex());
}

QString temporaryFileName(const QString &fileName, qint64 pid, const QString &host, bool backup,
                          const QString &tag)
{
    QString suffix = QStringLiteral(".orvalis-%1.%2").arg(pid).arg(sanitizedHost(host));
    if (!tag.isEmpty())
        suffix += u'.' + tag;
    suffix += backup ? QStringLiteral(".bak") : QStringLiteral(".tmp");
    const qsizetype room = kMaxNameBytes - 1 - suffix.toUtf8().size();
    return u'.' + cutToBytes(fileName, room) + suffix;
}

namespace {

// The file as a save would take it, and whether it is there; false when that cannot be told.
bool interruptedSaveTarget(const QString &path, Target *t, bool *exists)
{
    int err = 0;
    if (!targetOf(path, t, &err))
        return false;
    struct stat st;
    *exists = ::stat(t->path.constData(), &st) == 0;
    return *exists || errno == ENOENT;
}

} // namespace

QString interruptedSaveNote(const QString &path)
{
    Target t;
    bool exists = false;
    return interruptedSaveTarget(path, &t, &exists) ? interruptedSaveNote(t, exists) : QString();
}

QString interruptedSaveCopy(const QString &path)
{
    Target t;
    bool exists = false;
    return interruptedSaveTarget(path, &t, &exists) ? decodeFileName(copyOfInterruptedSave(t, exists))
                                                    : QString();
}

bool replaceFile(const QString &path, QByteArrayView bytes, QString *error, const WriteOptions &options)
{
    QString reason;
    const auto fail = [&](const QString &text) {
        if (error)
            *error = text;
        return false;
    };
    Target t;
    int err = 0;
    if (!targetOf(path, &t, &err))
        return fail(systemErrorText(err));
    struct stat st;
    const bool exists = ::stat(t.path.constData(), &st) == 0;
    if (!exists && errno != ENOENT)
        return fail(folderErrorText(errno, decodeFileName(t.folder)));
    if (exists) {
        if (S_ISDIR(st.st_mode))
            return fail(systemErrorText(EISDIR));
        if (!S_ISREG(st.st_mode))
            return fail(QCoreApplication::translate("storage", "это не обычный файл"));
        if (::faccessat(AT_FDCWD, t.path.constData(), W_OK, AT_EACCESS) != 0)
            return fail(errno == EACCES ? QCoreApplication::translate("storage", "файл защищён от записи")
                                        : systemErrorText(errno));
    }
    t.foreign = isForeignFileSystem(t.folder);
    // After an interrupted save the old content may be only in its copy beside the file: a save
    // from the empty or cut file would make that loss final (and remove the copy), so it is
    // refused, saying where the old content is.
    const QString interrupted = interruptedSaveNote(t, exists);
    if (!interrupted.isEmpty())
        return fail(interrupted);
    removeLeftovers(t.folder, t.fileName, false);
    bool done = false;
    if (!exists || st.st_nlink <= 1) {
        switch (writeAndRename(t, exists ? &st : nullptr, bytes, options, &reason)) {
        case Outcome::Done:
            done = true;
            break;
        case Outcome::Failed:
            return fail(reason);
        case Outcome::KeepsNothing:
            break;
        }
    }
    if (!done && !rewriteInPlace(t, bytes, &reason))
        return fail(reason);
    // The save began from a whole file and wrote it whole: copies of old content that earlier
    // saves left are not needed.
    removeLeftovers(t.folder, t.fileName, true);
    return true;
}

} // namespace storage
