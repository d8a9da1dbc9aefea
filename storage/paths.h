// SPDX-License-Identifier: GPL-3.0-or-later
// Paths as the system's calls take them: bytes, split at their slashes.
#pragma once

#include <QByteArray>

namespace storage {

// The folder that holds `path`: the part before its last slash, "/" for a file of the root, "."
// for a bare name (a file of the current folder, as the system's calls take it).
inline QByteArray folderOf(const QByteArray &path)
{
    const qsizetype slash = path.lastIndexOf('/');
    return slash < 0 ? QByteArray(".") : slash == 0 ? QByteArray("/") : path.left(slash);
}

} // namespace storage
