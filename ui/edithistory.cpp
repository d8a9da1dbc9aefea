// SPDX-License-Identifier: GPL-3.0-or-later
// Every change of the characteristic as a step of the undo history.
#include "edithistory.h"

#include "session.h"

#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QKeySequence>
#include <QUndoCommand>
#include <QWidget>

namespace {

// Records changes of registered fields as steps on the session's undo stack. EditHistory keeps in
// m_known the value it last saw of each field, and a step is pushed only when the present value
// differs from it. changed() pushes at once for a plain field, but for a typed one under visit it
// only marks a pending edit, which flush() later turns into one step. Undoing or redoing a step
// goes back through EditHistory::apply(), which holds m_applying up so that the resulting
// changed() calls are ignored.
class SetValue : public QUndoCommand
{
public:
    SetValue(EditHistory *history, int field, const QString &name, QVariant before, QVariant after)
        : QUndoCommand(name), m_history(history), m_field(field), m_before(std::move(before)),
          m_after(std::move(after))
    {}
    void undo() override { m_history->apply(m_field, m_before); }
    // QUndoStack::push() calls this at once, hence the flag.
    void redo() override
    {
        if (m_done) // the first time the value is already there
            m_history->apply(m_field, m_after);
        m_done = true;
    }

private:
    EditHistory *m_history;
    int m_field;
    QVariant m_before;
    QVariant m_after;
    bool m_done = false;
};

} // namespace

EditHistory::EditHistory(Session *session, QObject *parent) : QObject(parent), m_session(session)
{
    // Qt accepts a limit only while the stack is empty, so this has to come before the first step.
    session->undoStack()->setUndoLimit(500);
}

int EditHistory::add(const Field &field)
{
    // The returned index addresses both lists, so they must grow together.
    m_fields.append(field);
    m_known.append(field.get());
    if (field.widget)
        field.widget->installEventFilter(this);
    return int(m_fields.size() - 1);
}

int EditHistory::fieldOf(QObject *widget) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields[i].widget == widget)
            return i;
    }
    return -1;
}

bool EditHistory::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Ctrl+Z and Ctrl+Y are the history's, also while a field has the focus: a field's
        // own undo would take back part of a step.
        auto *key = static_cast<QKeyEvent *>(event);
        // Returning true keeps the event from the field, which would otherwise claim the key
        // before the shortcut gets it.
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier))
            return true;
        break;
    }
    case QEvent::FocusIn: {
        const int field = fieldOf(watched);
        if (field >= 0 && m_fields[field].visits && field != m_visit) {
            // Must come before m_visit changes, since flush() works on the field m_visit names.
            flush();
            m_visit = field;
        }
        break;
    }
    case QEvent::FocusOut: {
        // A menu or a context menu, or the date picker's calendar, is still the same visit.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (fieldOf(watched) == m_visit && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason) {
            flush();
            m_visit = -1;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void EditHistory::push(int field, QVariant before, QVariant after)
{
    // by value: `before` is mostly the known value, which changes here
    m_known[field] = after;
    m_session->undoStack()->push(
        new SetValue(this, field, m_fields[field].name, std::move(before), std::move(after)));
}

void EditHistory::changed(int field)
{
    if (m_applying > 0)
        return;
    const QVariant now = m_fields[field].get();
    if (m_fields[field].visits && field == m_visit) {
        // Typing back to the known value clears the pending mark again.
        m_session->setPendingEdit(now != m_known[field]);
        m_session->touched();
        return;
    }
    // Closes a visit still open in another field first, so the steps stay in the order they were
    // made.
    flush();
    if (now != m_known[field])
        push(field, m_known[field], now);
}

void EditHistory::flush()
{
    if (m_visit < 0)
        return;
    const QVariant now = m_fields[m_visit].get();
    if (now != m_known[m_visit])
        push(m_visit, m_known[m_visit], now);
    m_session->setPendingEdit(false);
}

void EditHistory::reset()
{
    for (int i = 0; i < m_fields.size(); ++i)
        m_known[i] = m_fields[i].get();
    // A field that already has the focus gets no new FocusIn, so its visit is started here.
    const int focused = fieldOf(QApplication::focusWidget());
    m_visit = focused >= 0 && m_fields[focused].visits ? focused : -1;
    m_session->setPendingEdit(false);
}

void EditHistory::apply(int field, const QVariant &value)
{
    ++m_applying;
    if (m_reveal)
        m_reveal(m_fields[field].widget);
    m_fields[field].set(value);
    m_known[field] = value;
    --m_applying;
}

void EditHistory::undo()
{
    flush();
    m_session->undoStack()->undo();
}

void EditHistory::redo()
{
    // If this pushes a step, the stack drops the undone ones and nothing is left to redo.
    flush();
    m_session->undoStack()->redo();
}
