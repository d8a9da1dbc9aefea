// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows, the main one first and the dialogs when first wanted, living as long
// as the program, and what joins them: the start-up, and the card index beside the main window.
#pragma once

#include "ABOUT.h"
#include "Unit2.h"
#include "addedit_unit.h"
#include "addedit_unit2.h"
#include "main.h"
#include "ondemand.h"

#include <QCoreApplication>
#include <QPointer>

class Prompts;
class QFileDialog;
class TCardIndex;

// The interface in the first of the user's languages that the program speaks, Russian when it
// speaks none of them; Qt's own dialogs, buttons and context menus in the same language.
void installUserLanguage();

class Program
{
    Q_DECLARE_TR_FUNCTIONS(Program)

public:
    explicit Program(Prompts *prompts);

    // At start, once the main window shows: what the settings could not keep, the recovery
    // copies that crashed instances left, then the file or folder named on the command line.
    void startUp(const QString &commandLineFile);
    // SIGTERM, SIGHUP and SIGINT end the program as "Выход" does, without the save offer:
    // unsaved work stays in the recovery copy, offered at the next start, and the lock goes.
    void endOnSignals();
    // The window "Картотека" over `folder`, or over one chosen in a folder dialog; one at a time.
    TCardIndex *openCardIndex(const QString &folder);

    TForm1 form1; // first: its FormCreate runs before the others exist
    // The dialogs, made when first wanted, over the main window.
    OnDemand<TEdit_frm> editFrm;
    OnDemand<TEdit_frm2> editFrm2;
    OnDemand<TForm2> form2;
    OnDemand<TAboutBox> aboutBox;

private:
    Prompts *m_prompts;
    QFileDialog *m_folderDialog = nullptr;
    QPointer<TCardIndex> m_cardIndex;
};
