// SPDX-License-Identifier: GPL-3.0-or-later
#include "mainmenu.h"
#include "ui_main.h"

#include "shortcuts.h"

namespace mainmenu {

// Gives the menu commands their keys and makes cut, copy and paste act on whichever widget has the
// focus. Both functions need the menus already built by setupUi(), and each is meant to be called
// once, since a second connectClipboard() would run every clipboard command twice.
void setKeys(Ui::TForm1 *ui)
{
    setStandardShortcut(ui->N5, QKeySequence::New, Qt::CTRL | Qt::Key_N);
    setStandardShortcut(ui->N2, QKeySequence::Open, Qt::CTRL | Qt::Key_O);
    setStandardShortcut(ui->N3, QKeySequence::Save, Qt::CTRL | Qt::Key_S);
    setStandardShortcut(ui->N6, QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    setStandardShortcut(ui->N4, QKeySequence::Quit, Qt::CTRL | Qt::Key_Q);
    setStandardShortcut(ui->N11, QKeySequence::HelpContents, Qt::Key_F1);
    setStandardShortcut(ui->ReloadAction, QKeySequence::Refresh, Qt::Key_F5);
    setStandardShortcut(ui->UndoAction, QKeySequence::Undo, Qt::CTRL | Qt::Key_Z);
    ui->RedoAction->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    ui->CardIndexAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    ui->NewFromCurrentAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N));
    ui->SameAddressAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A));
}

void connectClipboard(Ui::TForm1 *ui)
{
    const struct
    {
        QAction *action;
        QKeySequence::StandardKey key;
        QKeyCombination fallback;
        const char *slot;
    } commands[] = {{ui->cutAction, QKeySequence::Cut, Qt::CTRL | Qt::Key_X, "cut"},
                    {ui->copyAction, QKeySequence::Copy, Qt::CTRL | Qt::Key_C, "copy"},
                    {ui->pasteAction, QKeySequence::Paste, Qt::CTRL | Qt::Key_V, "paste"}};
    for (const auto &c : commands) {
        setStandardShortcut(c.action, c.key, c.fallback);
        // The slot's name is copied into the lambda because the table is gone when this function
        // returns; the name itself is a string literal and lives on.
        QObject::connect(c.action, &QAction::triggered, c.action, [slot = c.slot] {
            // The call is made by name, so any widget with such a slot will do. Without a focused
            // widget, or without that slot, nothing is cut, copied or pasted.
            if (QWidget *focus = QApplication::focusWidget())
                QMetaObject::invokeMethod(focus, slot);
        });
    }
}

} // namespace mainmenu
