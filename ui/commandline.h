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
    static QString helpText();
};
