// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up to the first shown window, for hyperfine: the program's windows, quitting once the
// main window is shown and the file named on the command line is open in it, as `orvalis FILE`
// starts. Its floor is bare_window, a program of its own with the same design.
//   bench_startup [FILE.har]
#include "program.h"
#include "prompts.h"

#include <QApplication>
#include <QTimer>

#include <unistd.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    installUserLanguage();
    DesktopPrompts prompts;
    Program program(&prompts);
    program.form1.show();
    const QString file = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    QTimer::singleShot(0, &app, [&] {
        program.startUp(file); // after the first show has been processed
        // The start ends here: what runs on in the background (the spelling dictionary loading
        // for the notes) and the teardown are no part of it, and bare_window ends the same way.
        ::_exit(0);
    });
    return QApplication::exec();
}
