// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's menus, as the design has them: the platform's keys for their commands, and
// the clipboard's commands done by the focused field, as its own keys would.
#pragma once

namespace Ui {
class TForm1;
}

namespace mainmenu {

void setKeys(Ui::TForm1 *ui);
void connectClipboard(Ui::TForm1 *ui);

} // namespace mainmenu
