// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up to the first shown window, for hyperfine: the program's windows, quitting once the
// main window is shown. Its floor is bare_window, a program of its own with the same design.
#include "program.h"
#include "prompts.h"

#include <QApplication>
#include <QTimer>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installUserLanguage();
    DesktopPrompts prompts;
    Program program(&prompts);
    program.form1.show();
    QTimer::singleShot(0, &app, &QApplication::quit); // after the first show has been processed
    return QApplication::exec();
}
