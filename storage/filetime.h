// SPDX-License-Identifier: GPL-3.0-or-later
// A file's time of last change as the system's stat() gives it.
#pragma once

#include <QtGlobal>

#include <sys/stat.h>

namespace storage {

// Nanoseconds since the epoch: a file rewritten within one second still shows a new time.
inline qint64 modifiedNs(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
}

// Milliseconds since the epoch, as QDateTime counts them.
inline qint64 modifiedMs(const struct stat &st)
{
    return qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
}

} // namespace storage
