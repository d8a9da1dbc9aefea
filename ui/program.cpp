// SPDX-License-Identifier: GPL-3.0-or-later
// The program's five windows.
#include "program.h"

#include "icon.h"
#include "language.h"

#include <QLocale>

void installUserLanguage()
{
    orvalis::installTranslations(orvalis::interfaceLanguage(QLocale::system().uiLanguages()));
}

Program::Program(Prompts *prompts)
    : form1(prompts), editFrm(&form1), editFrm2(&form1), form2(prompts, &form1), aboutBox(&form1)
{
    form1.setWindows({&editFrm, &editFrm2, &form2, &aboutBox});
    form1.setWindowIcon(programIcon());
}
