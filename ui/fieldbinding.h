// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls bound to the values of the characteristic: filling them from a
// record and reading one back, every change as a step of the undo history, the keyboard's path
// through them, help while typing, the field a failed save stopped at, and read-only showing.
#pragma once

#include "characteristic.h"
#include "harfile.h"

#include <QCoreApplication>
#include <QObject>

#include <functional>

class EditHistory;
class QTableWidget;
class QWidget;
class Session;
class TabChain;

namespace Ui {
class TForm1;
}

class FieldBinding : public QObject
{
    Q_DECLARE_TR_FUNCTIONS(FieldBinding)

public:
    FieldBinding(QWidget *window, Ui::TForm1 *ui, Session *session);

    // The characteristic the controls show, and showing one (a record read or restored starts
    // a fresh history: apply() alone keeps it).
    TCharacteristic record() const;
    void apply(const TCharacteristic &c);
    void show(const TCharacteristic &c);

    // A change the program makes for the user (a row from a dialog): one step of the history.
    void changeList(QTableWidget *list, const std::function<void()> &change);
    // Ends the typing under way as a step: before a save, an undo or a command.
    void flush();
    void undo();
    void redo();

    void focusFailed(const har::FailedValue &failed);
    void setReadOnly(bool readOnly);
    // Tab and Shift+Tab; false when the focus is not among the fields.
    bool moveFocus(bool next);
    // The window is being taken down: nothing the controls say is a change any more.
    void stop();

private:
    void setUpControls();
    void trackEdits();
    void userChanged(int field);
    int listField(QTableWidget *list) const;

    QWidget *m_window;
    Ui::TForm1 *ui;
    Session *m_session;
    EditHistory *m_history;
    TabChain *m_tabChain = nullptr;
    int m_listFields[3] = {-1, -1, -1}; // ListView1, 2, 3
    int m_loading = 0;                  // while the program itself fills the controls
    bool m_readOnly = false;
};
