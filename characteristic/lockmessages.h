// SPDX-License-Identifier: GPL-3.0-or-later
// What the user is told of the lock beside a characteristic's file: who holds it, or whose
// stale lock was taken over. The lock itself only says who; the words are the program's.
#pragma once

#include <QString>

namespace storage {
class FileLock;
}

namespace har {

// "Файл «NAME» сейчас записывает USER на HOST." for a writer; for a window, the file is open
// there; what blocks the file when it is no lock of a live holder.
QString lockHeldMessage(const storage::FileLock &lock);
// After a stale lock was taken over: whose it was, and when it was last renewed. Empty when
// nothing was taken over.
QString lockTakenOverMessage(const storage::FileLock &lock);

} // namespace har
