// SPDX-License-Identifier: GPL-3.0-or-later
// Opening files in folders that other people can write: a symbolic link is followed only when
// its owner may be trusted, nothing but a regular file is read, and nothing waits on a FIFO or
// a device put where a file was.
#pragma once

#include "fd.h"

#include <QByteArray>

namespace storage {

// Reasons of our own beside errno values; systemErrorText() knows them.
inline constexpr int kNotRegularFile = 0x10000;   // a FIFO, a device, a socket where a file belongs
inline constexpr int kUntrustedLink = 0x10001;    // another user's link in a folder others can write
inline constexpr int kChangedWhileRead = 0x10002; // rewritten by another program while being read

// A call interrupted (EINTR) is made again, but so many times in a row means it never gets
// through (a signal storm, an injected fault): the loop gives up with EINTR rather than spin.
inline constexpr int kMaxInterruptions = 1000;

// The file that `path` names once the symbolic links of its last part are followed. In a folder
// that others can write (its group or everybody has write permission) a link is followed only
// when it belongs to this user or to the folder's owner: the rule Linux applies in sticky
// world-writable folders, here for every such folder, since a colleague's link there may point
// at any file of ours. The same rule holds for every folder link on the way, and on the way to
// each link's target: a colleague's `sub -> /home/us` would lead a save to our own files just
// as well. On a share the server's owners mean nothing here, and links are followed. A dangling
// link gives the path of its missing target. False with *err set when refused.
bool resolveLinks(const QByteArray &path, QByteArray *resolved, int *err);

// Opens the file `path` names (through trusted links) for reading, without waiting on a FIFO or
// a device and without making one the controlling terminal; anything but a regular file is
// refused with kNotRegularFile, a folder with EISDIR. The descriptor blocks as usual afterwards.
Fd openForReading(const QByteArray &path, int *err);

} // namespace storage
