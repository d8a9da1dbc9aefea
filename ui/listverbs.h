// SPDX-License-Identifier: GPL-3.0-or-later
// The verbs of the main window's three lists: a row added or changed through its dialog, a row
// deleted; each one step of the undo history.
#pragma once

#include "ondemand.h"

class FieldBinding;
class Prompts;
class QTableWidget;
class QWidget;
class TEdit_frm;
class TEdit_frm2;

class ListVerbs
{
public:
    ListVerbs(QWidget *window, Prompts *prompts, FieldBinding *fields);
    // The dialogs of a liability row and of a statement, made after the main window.
    void setDialogs(OnDemand<TEdit_frm> *liability, OnDemand<TEdit_frm2> *statement);

    void addLiability(QTableWidget *list);
    void editLiability(QTableWidget *list);
    void addStatement(QTableWidget *list);
    void editStatement(QTableWidget *list);
    // The selected row; none is selected afterwards, so that a second press deletes nothing more.
    void deleteRow(QTableWidget *list);

private:
    QWidget *m_window;
    Prompts *m_prompts;
    FieldBinding *m_fields;
    OnDemand<TEdit_frm> *m_liability = nullptr;
    OnDemand<TEdit_frm2> *m_statement = nullptr;
};
