// SPDX-License-Identifier: GPL-3.0-or-later
// Opening files in folders that other people can write.
#include "openfile.h"

#include "filesystem.h"
#include "paths.h"

#include <cerrno>
#include <vector>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace storage {
namespace {

// Whether the link may be followed: see resolveLinks().
bool trusted(const QByteArray &link, const struct stat &linkStat)
{
    if (linkStat.st_uid == ::geteuid())
        return true;
    const QByteArray folder = folderOf(link);
    struct stat dir;
    // A folder that cannot be examined gives no ground for following the link.
    if (::stat(folder.constData(), &dir) != 0)
        return false;
    if ((dir.st_mode & (S_IWGRP | S_IWOTH)) == 0 || dir.st_uid == linkStat.st_uid)
        return true;
    return isForeignFileSystem(folder);
}

constexpr int kMaxLinks = 40; // as the kernel's own bound (ELOOP)

// Whether each folder link on the way to the last part of `path` may be followed (see trusted()),
// and each link on the way to its target, as the kernel would follow them. `links` counts the
// links met, against a loop.
bool foldersTrusted(const QByteArray &path, int *links, int *err)
{
    qsizetype pos = path.startsWith('/') ? 1 : 0;
    for (;;) {
        const qsizetype slash = path.indexOf('/', pos);
        if (slash < 0)
            return true;
        const QByteArray folder = path.left(slash);
        pos = slash + 1;
        if (folder.endsWith('/'))
            continue; // "a//b": the same folder again
        struct stat st;
        if (::lstat(folder.constData(), &st) != 0)
            return true; // nothing beyond it to follow: the open itself fails as it will
        if (!S_ISLNK(st.st_mode))
            continue;
        if (++*links > kMaxLinks) {
            *err = ELOOP;
            return false;
        }
        if (!trusted(folder, st)) {
            *err = kUntrustedLink;
            return false;
        }
        std::vector<char> buffer(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(folder.constData(), buffer.data(), buffer.size());
        if (n < 0 || size_t(n) >= buffer.size()) {
            *err = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        QByteArray target(buffer.data(), n);
        if (!target.startsWith('/')) {
            const qsizetype up = folder.lastIndexOf('/');
            target = (up < 0 ? QByteArray() : folder.left(up + 1)) + target;
        }
        // The target's own last part is a folder on the way too.
        if (!foldersTrusted(target + '/', links, err))
            return false;
    }
}

} // namespace

bool resolveLinks(const QByteArray &path, QByteArray *resolved, int *err)
{
    QByteArray p = path;
    int links = 0;
    if (!foldersTrusted(p, &links, err))
        return false;
    for (int depth = 0; depth < kMaxLinks; ++depth) {
        struct stat st;
        if (::lstat(p.constData(), &st) != 0 || !S_ISLNK(st.st_mode)) {
            *resolved = p;
            return true;
        }
        if (!trusted(p, st)) {
            *err = kUntrustedLink;
            return false;
        }
        std::vector<char> buffer(size_t(st.st_size > 0 ? st.st_size : 255) + 1);
        const ssize_t n = ::readlink(p.constData(), buffer.data(), buffer.size());
        if (n < 0 || size_t(n) >= buffer.size()) {
            *err = n < 0 ? errno : ENAMETOOLONG;
            return false;
        }
        QByteArray link(buffer.data(), n);
        if (!link.startsWith('/')) {
            const qsizetype slash = p.lastIndexOf('/');
            link = (slash < 0 ? QByteArray() : p.left(slash + 1)) + link;
        }
        if (!foldersTrusted(link, &links, err))
            return false;
        p = link;
    }
    *err = ELOOP;
    return false;
}

Fd openForReading(const QByteArray &path, int *err)
{
    QByteArray target;
    if (!resolveLinks(path, &target, err))
        return Fd();
    // O_NOFOLLOW: a link put in the target's place since it was resolved is not followed.
    Fd fd(::open(target.constData(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_NOCTTY | O_CLOEXEC));
    if (!fd.valid()) {
        *err = errno == ELOOP ? kUntrustedLink : errno;
        return fd;
    }
    struct stat st;
    if (::fstat(fd.get(), &st) != 0) {
        *err = errno;
        return Fd();
    }
    if (!S_ISREG(st.st_mode)) {
        *err = S_ISDIR(st.st_mode) ? EISDIR : kNotRegularFile;
        return Fd();
    }
    // O_NONBLOCK was needed only so that opening a FIFO would not wait; readers expect a
    // descriptor that blocks.
    const int flags = ::fcntl(fd.get(), F_GETFL);
    if (flags < 0 || ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK) != 0) {
        *err = errno;
        return Fd();
    }
    return fd;
}

} // namespace storage
