// SPDX-License-Identifier: GPL-3.0-or-later
// Texts for the reasons the system gives when a file cannot be read or written (written in
// Russian, translatable).
#pragma once

#include <QString>

namespace storage {

// The reason for an errno value: our own words for the common causes, so that a machine
// without a generated Russian locale still speaks one language; the system's text otherwise.
QString systemErrorText(int errnum);

// The same for a failure that concerns a folder rather than a file: "нет прав на запись в папку".
QString folderErrorText(int errnum, const QString &folder);

// The same for a file on a share: a failure of the connection is told as one (the server cannot
// be reached, the share is no longer mounted), a name taken meanwhile as another program's file.
QString shareErrorText(int errnum);

// Why a save was refused after an interrupted one: the file `path` is gone, empty or cut (as
// `exists` says), and the old content is in `copy` beside it; says how to put it back.
QString interruptedSaveText(bool exists, const QString &copy, const QString &path);

} // namespace storage
