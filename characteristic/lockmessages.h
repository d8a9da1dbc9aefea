// SPDX-License-Identifier: GPL-3.0-or-later
// What the user is told of the lock beside a characteristic's file: who holds it, or whose
// stale lock was taken over. The lock itself only says who; the words are the program's.
#pragma once

#include <QString>

namespace storage {
class FileLock;
struct LockHolder;
} // namespace storage

namespace har {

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
