// SPDX-License-Identifier: GPL-3.0-or-later
// This machine's name and its processes, as lock and temporary files tell of them.
#pragma once

#include <QString>

namespace storage {

// This machine's name as the temporary and lock files give it.
QString hostName();

// A host name as it may stand in a file's name: its ASCII letters, digits and '-', at most 32.
QString sanitizedHost(const QString &host);

// Whether a process with this id runs on this machine.
bool processIsAlive(qint64 pid);

} // namespace storage
