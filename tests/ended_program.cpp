// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows over FILE with one unsaved change, ending on the signals as orvalis
// does, for the test to stop with one. Says "changed" when the change is made; its recovery
// copy is left to the end: only the signal's path writes it.
//   ended_program FILE
#include "program.h"
#include "scriptedprompts.h"
#include "session.h"

#include <QApplication>

#include <cstdio>

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    if (argc < 2)
        return 2;
    ScriptedPrompts prompts;
    Program program(&prompts);
    program.endOnSignals();
    program.form1.show();
    if (!program.form1.open_har(QString::fromLocal8Bit(argv[1])))
        return 1;
    Session *session = program.form1.session();
    session->setRecoveryInterval(24 * 3600 * 1000);
    session->change(har::FieldId::Surname, QStringLiteral("Изменённый"));
    std::printf("changed\n");
    std::fflush(stdout);
    return QApplication::exec();
}
