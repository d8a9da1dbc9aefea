// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line: one optional file, --help and --version.
#pragma once

#include <QString>
#include <QStringList>

struct CommandLine
{
    enum class Action
    {
        Run,
        Help,
        Version,
        UsageError
    };
    Action action = Action::Run;
    QString fileName; // to open at start
    QString error;    // for UsageError

    // Parses the arguments after the program's name.
    static CommandLine parse(const QStringList &arguments);
    // The same from main()'s own arguments, before any application object exists, so that
    // --help, --version and usage errors need no display. Qt's own options (-platform xcb,
    // -style fusion, ...) are left to the application.
    static CommandLine parse(int argc, char **argv);
    static QString helpText();
};
