// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole file at once, through trusted links, again when it changed meanwhile.
#include "readfile.h"

#include "filename.h"
#include "filesystem.h"
#include "filetime.h"
#include "openfile.h"

#include <QFileInfo>

#include <algorithm>
#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace storage {

namespace {

ReadResult readOnce(const QString &path, qint64 maxSize, QByteArray *bytes, int *err);

// A share's client may fail a read for a moment while it reconnects (smbnetfs gives EIO for a
// few seconds): there the read is tried again, a few times, before the failure is told.
bool isPassing(int err)
{
    return err == EIO || err == EBUSY || err == ETIMEDOUT || err == ECONNRESET || err == EAGAIN;
}

} // namespace

ReadResult readWholeFile(const QString &path, qint64 maxSize, QByteArray *bytes, int *err)
{
    ReadResult result = readOnce(path, maxSize, bytes, err);
    if (result != ReadResult::Failed || !isPassing(*err))
        return result;
    const QByteArray folder = encodeFileName(QFileInfo(path).absolutePath());
    if (!isForeignFileSystem(folder))
        return result;
    for (int attempt = 0; attempt < 6 && result == ReadResult::Failed && isPassing(*err); ++attempt) {
        ::usleep(useconds_t(250000) << std::min(attempt, 2)); // 0.25, 0.5, then 1 s apart
        result = readOnce(path, maxSize, bytes, err);
    }
    return result;
}

namespace {

ReadResult readOnce(const QString &path, qint64 maxSize, QByteArray *bytes, int *err)
{
    bytes->clear();
    Fd fd = openForReading(encodeFileName(path), err);
    if (!fd.valid())
        return *err == ENOENT ? ReadResult::Missing : ReadResult::Failed;
    // A file that another program rewrites in place while it is read gives a mix of old and new
    // bytes, or nothing: such a read is made again, once; a file that keeps changing is an error.
    for (int attempt = 0;; ++attempt) {
        struct stat before, after;
        if (::fstat(fd.get(), &before) != 0) {
            *err = errno;
            return ReadResult::Failed;
        }
        if (before.st_size > maxSize)
            return ReadResult::TooLarge;
        // One byte past the size, so that a file growing meanwhile is caught as well.
        bytes->resize(qsizetype(before.st_size) + 1);
        qsizetype done = 0;
        for (int interrupted = 0;;) {
            if (done == bytes->size()) {
                if (done > maxSize) {
                    bytes->clear();
                    return ReadResult::TooLarge;
                }
                bytes->resize(std::min<qsizetype>(done * 2 + 4096, maxSize + 1));
            }
            const ssize_t n =
                ::pread(fd.get(), bytes->data() + done, size_t(bytes->size() - done), off_t(done));
            if (n < 0) {
                if (errno == EINTR && ++interrupted < kMaxInterruptions)
                    continue;
                *err = errno;
                bytes->clear();
                return ReadResult::Failed;
            }
            if (n == 0)
                break;
            done += n;
        }
        bytes->resize(done);
        if (::fstat(fd.get(), &after) != 0) {
            *err = errno;
            return ReadResult::Failed;
        }
        if (after.st_size == before.st_size && done == after.st_size &&
            modifiedNs(after) == modifiedNs(before))
            return ReadResult::Ok;
        if (attempt == 1) {
            bytes->clear();
            *err = kChangedWhileRead;
            return ReadResult::Failed;
        }
    }
}

} // namespace

} // namespace storage
