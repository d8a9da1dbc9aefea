// SPDX-License-Identifier: GPL-3.0-or-later
// What the lock beside a characteristic's file means for this program: whose lock is waited
// for, when the user may write all the same, and what the user is told (who holds it, whose
// stale lock was taken over). The lock itself only says who holds it.
#pragma once

#include <QString>

namespace storage {
class FileLock;
struct LockHolder;
} // namespace storage

namespace har {

// The window keeps its lock for as long as the file is open there.
bool isOpenInWindow(const storage::LockHolder &holder);
// A writer's lock is waited for; a window's is not: it will not go within any wait.
bool waitsForHolder(const storage::LockHolder &holder);
// Whether the user may be offered to write the file all the same (--force): the holder is a
// window that keeps the file open, or what blocks the file is no live holder's lock at all
// and cannot be removed.
bool mayBeForced(const storage::FileLock &lock);

// "Файл «NAME» сейчас записывает USER на HOST." for a writer; for a window, the file is open
// there; what blocks the file when it is no lock of a live holder.
QString lockHeldMessage(const storage::FileLock &lock);
// What blocks the file when it is no lock of a live holder, as part of a sentence ("рядом с ним
// лежит «…», но это не блокировка программы, а папка (владелец — …)"); empty for a lock.
QString lockBlockerText(const storage::LockHolder &holder);
// After a stale lock was taken over: whose it was, and when it was last renewed. Empty when
// nothing was taken over.
QString lockTakenOverMessage(const storage::FileLock &lock);

} // namespace har
