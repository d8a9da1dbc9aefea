// SPDX-License-Identifier: GPL-3.0-or-later
// The honest floor for start-up: a program of its own that shows the main window's design
// (resources/main.ui) and nothing else: no settings, no files, no program logic. Quits once the
// window is shown. Compare with `orvalis FILE` under hyperfine.
#include "ui_main.h"

#include <QApplication>
#include <QMainWindow>
#include <QTimer>

#include <unistd.h>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    Ui::TForm1 design;
    design.setupUi(&window);
    window.show();
    // after the first show has been processed; no teardown, as bench_startup ends
    QTimer::singleShot(0, &app, [] { ::_exit(0); });
    return QApplication::exec();
}
