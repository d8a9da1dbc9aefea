// SPDX-License-Identifier: GPL-3.0-or-later
// Which file system holds a file, and what its clients do differently.
#include "filesystem.h"

#include "fd.h"
#include "filename.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cerrno>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace storage {

QByteArray fileSystemType(const QByteArray &folder)
{
    struct stat st;
    if (::stat(folder.constData(), &st) != 0)
        return QByteArray();
    const QByteArray device =
        QByteArray::number(major(st.st_dev)) + ':' + QByteArray::number(minor(st.st_dev));
    // A file of /proc tells its size as 0: it is read until read() says there is no more, never
    // by its size (QFile::atEnd() is true before the first read).
    Fd fd(::open("/proc/self/mountinfo", O_RDONLY | O_CLOEXEC));
    if (!fd.valid())
        return QByteArray();
    QByteArray text;
    char buffer[16384];
    for (;;) {
        const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            break;
        text.append(buffer, n);
    }
    // "ID PARENT MAJOR:MINOR ROOT MOUNTPOINT OPTIONS [TAGS...] - TYPE SOURCE OPTIONS"; of
    // mounts of one device (bind mounts) the last one is the one on top.
    QByteArray type;
    for (const QByteArray &line : text.split('\n')) {
        const QList<QByteArray> f = line.split(' ');
        if (f.size() < 3 || f[2] != device)
            continue;
        const qsizetype dash = f.indexOf("-");
        if (dash >= 0 && dash + 1 < f.size())
            type = f[dash + 1];
    }
    return type;
}

Place placeOf(const QString &file)
{
    Place place;
    const QByteArray folder = encodeFileName(QFileInfo(file).absolutePath());
    struct stat st;
    if (::stat(folder.constData(), &st) != 0)
        return place;
    place.known = true;
    place.device = quint64(st.st_dev);
    place.type = fileSystemType(folder);
    return place;
}

bool stillInPlace(const Place &opened, const QString &file, QString *error)
{
    if (!opened.known)
        return true;
    const Place now = placeOf(file);
    if (!now.known)
        return true;
    struct stat st;
    const bool fileThere = ::stat(encodeFileName(file).constData(), &st) == 0;
    if (now.type == opened.type && (now.device == opened.device || fileThere))
        return true; // the same mount, or a share mounted again that shows the file
    if (error)
        *error = QCoreApplication::translate(
            "storage", "общая папка или диск, где файл был открыт, больше не подключены: на их месте "
                       "теперь папка этого компьютера, и файл был бы записан в неё. Подключите общую "
                       "папку (диск) снова и повторите сохранение или сохраните файл в другое место");
    return false;
}

bool removeFile(const QByteArray &path)
{
    for (int attempt = 0;; ++attempt) {
        if (::unlink(path.constData()) == 0 || errno == ENOENT)
            return true;
        if (errno != EBUSY || attempt == 40)
            return false;
        ::usleep(25000);
    }
}

bool isForeignFileSystem(const QByteArray &folder)
{
    struct statfs fs;
    if (::statfs(folder.constData(), &fs) != 0)
        return false;
    switch (static_cast<unsigned long>(fs.f_type)) {
    case 0x65735546UL: // FUSE: gvfs, smbnetfs, sshfs
    case 0xFF534D42UL: // CIFS
    case 0xFE534D42UL: // SMB2
    case 0x517BUL:     // SMB
    case 0x6969UL:     // NFS
    case 0x01021997UL: // 9P
    case 0x4d44UL:     // FAT
    case 0x2011BAB0UL: // exFAT
    case 0x5346544EUL: // NTFS
        return true;
    default:
        return false;
    }
}

} // namespace storage
