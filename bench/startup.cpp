// SPDX-License-Identifier: GPL-3.0-or-later
// Start-up to the first shown window, for hyperfine: the program's windows, or with --bare a
// plain window with a menu, the least a Qt Widgets program shows. Quits once the window is shown.
#include "program.h"
#include "prompts.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>

#include <memory>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const bool bare = app.arguments().contains(QStringLiteral("--bare"));
    DesktopPrompts prompts;
    std::unique_ptr<Program> program;
    std::unique_ptr<QMainWindow> window;
    QWidget *shown;
    if (bare) {
        window = std::make_unique<QMainWindow>();
        window->menuBar()->addMenu(QStringLiteral("Файл"))->addAction(QStringLiteral("Выход"));
        window->resize(592, 446);
        shown = window.get();
    } else {
        installQtTranslations();
        program = std::make_unique<Program>(&prompts);
        shown = &program->form1;
    }
    shown->show();
    QTimer::singleShot(0, &app, &QApplication::quit); // after the first show has been processed
    return QApplication::exec();
}
