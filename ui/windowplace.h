// SPDX-License-Identifier: GPL-3.0-or-later
// Where the main window stands: the Windows window's size at the first start, centred on its
// screen, and from then on where the user left it.
#pragma once

class QMainWindow;
class QSize;

namespace windowplace {

// `client`: the size of the window's area between its menu and status bars; `minimum`: the
// smallest the whole window may be. Both grow where the captions need more.
void place(QMainWindow *window, const QSize &client, const QSize &minimum);
// Remembers the window's place for the next start. Its failure keeps nothing from ending.
void keep(const QMainWindow *window);

} // namespace windowplace
