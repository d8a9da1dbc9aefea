// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a whole file at once, through trusted links, again when it changed meanwhile.
#pragma once

#include <QByteArray>
#include <QString>

namespace storage {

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
// kChangedWhileRead. On a share a failure of a moment (the client reconnecting) is tried again.
ReadResult readWholeFile(const QString &path, qint64 maxSize, QByteArray *bytes, int *err);

} // namespace storage
