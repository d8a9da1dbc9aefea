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

} // namespace storage
