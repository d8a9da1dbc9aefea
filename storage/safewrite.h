// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a whole file so that a failure of any step leaves the old file exactly as it was.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <sys/types.h>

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

// Writes all of `data` at `offset`, by positioned writes only: what a file gets is never mixed up
// with the stream the process writes its messages to, which also lets a test make exactly these
// writes fail. An interrupted write is made again. False with *err set to the errno value.
bool writeAll(int fd, const char *data, qint64 size, off_t offset, int *err);

} // namespace storage
