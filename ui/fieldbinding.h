// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's controls bound to the values of the open characteristic: each control shows
// one value of the session's record, and what the user does in it is a change of that value
// (typing one step per visit to the field: Ctrl+Z after a surname is typed and the user moved on
// takes the whole surname back). Also the keyboard's path through the controls, help while
// typing, the field a failed save stopped at, and read-only showing.
#pragma once

#include "characteristic.h"
#include "fields.h"
#include "harfile.h"

#include <QCoreApplication>
#include <QObject>

#include <functional>

class QCheckBox;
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

    // A change the program makes for the user (a row from a dialog): one step of the history.
    void changeList(QTableWidget *list, const std::function<void()> &change);
    // Values the program sets for the user (an address copied, a family member's): shown in
    // their controls and one step of the history, named `step`; values already so are left.
    void changeValues(const QString &step, const QList<std::pair<har::FieldId, QVariant>> &values);
    // Ends the typing under way as a step: before a save, an undo or a command.
    void flush();
    void undo();
    void redo();

    void focusFailed(const har::FailedValue &failed);
    // The control that shows a value (for the sex, its group of buttons), and every control the
    // keyboard stops at, on every page, in their order.
    QWidget *control(har::FieldId field) const;
    QList<QWidget *> keyboardStops() const;
    void setReadOnly(bool readOnly);
    // Tab and Shift+Tab; false when the focus is not among the fields.
    bool moveFocus(bool next);
    // The window is being taken down: nothing the controls say is a change any more.
    void stop();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // A control and the value it shows.
    struct Binding
    {
        har::FieldId field = {};
        QWidget *widget = nullptr; // focused while typed into; none for the sex's group of buttons
        bool typed = false;        // typed into: one step per visit
        std::function<QVariant()> read;
        std::function<void(const QVariant &)> show;
        QWidget *stop = nullptr;     // where the keyboard stops, when it is not the widget
        QCheckBox *opener = nullptr; // the box that enables the control
    };

    void setUpControls();
    void bind();
    void add(const Binding &binding);
    void addStop(QWidget *stop);
    void bindMissing(har::FieldId field);
    void addStops(std::initializer_list<QWidget *> stops)
    {
        for (QWidget *stop : stops)
            addStop(stop);
    }
    int pageOf(const QWidget *widget) const;
    void showPageOf(const QWidget *widget);
    void userChanged(har::FieldId field);
    void finishBirthDate();
    void showRecord();
    void showValue(har::FieldId field);
    const Binding *bindingOf(QObject *widget) const;

    QWidget *m_window;
    Ui::TForm1 *ui;
    Session *m_session;
    TabChain *m_tabChain = nullptr;
    QList<Binding> m_bindings = QList<Binding>(har::kFieldCount); // by field
    QList<QWidget *> m_before;                                    // the keyboard's stops above the pages
    QList<QList<QWidget *>> m_pages;                              // and on each page
    const Binding *m_visited = nullptr;                           // the typed field the focus is in
    int m_visit = 0; // the number of its visit: its typing merges
    int m_visits = 0;
    int m_loading = 0; // while the program itself fills the controls
    bool m_readOnly = false;
};
