// SPDX-License-Identifier: GPL-3.0-or-later
// Which file system holds a file, and what its clients do differently.
#pragma once

#include <QByteArray>
#include <QString>

namespace storage {

// Whether the folder lies on a share (SMB, SFTP, NFS, any FUSE client) or on another system's
// file system (FAT, exFAT, NTFS): there the server decides modes and owners, and flock() and
// inotify see nothing of other computers.
bool isForeignFileSystem(const QByteArray &folder);

// The type of the file system that holds `folder` as the kernel names it ("ext4",
// "fuse.sshfs", "fuse.gvfsd-fuse"...), empty where it cannot be told.
QByteArray fileSystemType(const QByteArray &folder);

// Where a file's folder lies: the device and the type of the file system that holds it.
struct Place
{
    bool known = false;
    quint64 device = 0;
    QByteArray type;
};
Place placeOf(const QString &file);

// Whether a save into `file` still reaches the place it was opened on (`opened`, placeOf() at
// opening). A share or disk unmounted meanwhile (sshfs whose server died, then unmounted) leaves
// the bare folder of this computer under the same path: another file system, or another device
// without the file. There nothing may be written: false, with *error saying so (in Russian,
// without the file's name). True when it cannot be told (the save then reports its own error).
bool stillInPlace(const Place &opened, const QString &file, QString *error);

// Removes a file. Some clients (smbnetfs) close a file on the server a moment after close()
// and refuse to remove it meanwhile (EBUSY): that is waited out, briefly.
bool removeFile(const QByteArray &path);

} // namespace storage
