// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a whole file so that a failure of any step leaves the old file exactly as it was.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace storage {

struct WriteOptions
{
    // Permissions of a file that does not exist yet, before the umask takes its share. Private
    // files (recovery copies, the settings) are made 0600.
    unsigned newFileMode = 0666;
};

// Replaces the content of the file at `path` (a symbolic link: its target) with `bytes`.
//
// Every step is checked: the data is written unbuffered, synced to the disk before it takes
// the file's name, and the folder is synced after the rename. The new file keeps what the old
// one was: its mode bits (setgid and all), owner and group, extended attributes and ACLs.
// Where a new file on a local disk cannot be given all of that (another owner, a group the
// saver is not in), or the file has more than one hard link, it is rewritten in place instead,
// after a synced copy of its old content has been put beside it; a failed rewrite puts the old
// content back. On a share the server decides modes and owners: they are tried, and the new
// file takes the old one's name whatever it gives back. Where the share's client replaces a file
// by deleting it first (gvfs, smbnetfs, a client not known), the old file is moved aside under
// a copy's name before the new one is renamed in, and put back when that fails.
//
// A file that an interrupted save left gone, empty or cut beside a copy of its old content is
// refused (see interruptedSaveNote()); copies of old content go after a save that succeeded.
//
// Returns false and sets *error to the reason, in Russian, without the file's name (the refusal
// after an interrupted save names the file and its copy).
bool replaceFile(const QString &path, QByteArrayView bytes, QString *error, const WriteOptions &options = {});

// When the file at `path` is what an interrupted save leaves (gone, empty, sized but not written
// to its end, or cut within a line) and a copy of its old content lies beside it: says so, where
// the copy is and how to put it back, in Russian, naming the file. "" otherwise. replaceFile()
// refuses such a file, so that the copy is never removed while it holds the only old content.
QString interruptedSaveNote(const QString &path);
// The copy that note tells of, by its full path; "" when there is no such note.
QString interruptedSaveCopy(const QString &path);

// The name of the temporary file (or, for a rewrite in place, the copy of the old content)
// that process `pid` on `host` uses beside the file called `fileName`: hidden, telling whose it
// is, so that the leftover of an interrupted save can be known as stale, and carrying a random
// `tag` (randomTag()), so that nobody can put a file in its way beforehand.
QString temporaryFileName(const QString &fileName, qint64 pid, const QString &host, bool backup = false,
                          const QString &tag = QString());
// 16 hexadecimal digits from the system's random source.
QString randomTag();

enum class ReadResult
{
    Ok,
    Missing,
    TooLarge,
    Failed // *err holds the errno value
};

// Reads a whole regular file of at most maxSize bytes, through trusted links only (see
// openfile.h). A folder fails with EISDIR, a FIFO or a device with kNotRegularFile, without
// waiting; a file that changed while it was read is read again, once, then fails with
// kChangedWhileRead.
ReadResult readWholeFile(const QString &path, qint64 maxSize, QByteArray *bytes, int *err);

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

// This machine's name as the temporary and lock files give it.
QString hostName();

// Whether a process with this id runs on this machine.
bool processIsAlive(qint64 pid);

} // namespace storage
