// SPDX-License-Identifier: GPL-3.0-or-later
// The program's five windows, created in their fixed order and living as long as the program.
#pragma once

#include "ABOUT.h"
#include "Unit2.h"
#include "addedit_unit.h"
#include "addedit_unit2.h"
#include "main.h"

class Prompts;

// The interface in the first of the user's languages that the program speaks, Russian when it
// speaks none of them; Qt's own dialogs, buttons and context menus in the same language.
void installUserLanguage();

class Program
{
public:
    explicit Program(Prompts *prompts);

    TForm1 form1; // first: its FormCreate runs before the others exist
    TEdit_frm editFrm;
    TEdit_frm2 editFrm2;
    TForm2 form2;
    TAboutBox aboutBox;
};
