// SPDX-License-Identifier: GPL-3.0-or-later
// Every change of the characteristic as a step of the session's undo history: typing is one
// step per visit to the field (Ctrl+Z after a surname is typed and the user moved on takes the
// whole surname back), a check box, the sex or a list change one step each.
#pragma once

#include <QList>
#include <QObject>
#include <QString>
#include <QVariant>

#include <functional>

class QUndoStack;
class QWidget;
class Session;

class EditHistory : public QObject
{
public:
    struct Field
    {
        QString name;    // what the step is called
        QWidget *widget; // the control that shows the value
        bool visits;     // typed into: one step per visit
        std::function<QVariant()> get;
        std::function<void(const QVariant &)> set;
    };

    EditHistory(Session *session, QObject *parent);

    int add(const Field &field);
    // Brings a field into view before an undo or redo changes it (its page, for instance).
    void setReveal(std::function<void(QWidget *)> reveal) { m_reveal = std::move(reveal); }

    // A field changed by the user.
    void changed(int field);
    // Ends the visit under way as a step: before a save, an undo or a command.
    void flush();
    // The values as they stand become the start of a fresh history (after a load).
    void reset();
    // Undo and redo are setting values.
    bool isApplying() const { return m_applying > 0; }

    void undo();
    void redo();
    void apply(int field, const QVariant &value);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    int fieldOf(QObject *widget) const;
    void push(int field, QVariant before, QVariant after);

    Session *m_session;
    QList<Field> m_fields;
    QList<QVariant> m_known; // each value as the history last saw it
    int m_visit = -1;
    int m_applying = 0;
    std::function<void(QWidget *)> m_reveal;
};
