// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of a list without the mouse.
#include "listkeys.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QKeyEvent>

ListKeys::ListKeys(QAbstractItemView *list, QAbstractButton *add, QAbstractButton *change,
                   QAbstractButton *remove)
    : QObject(list), m_list(list), m_add(add), m_change(change), m_remove(remove)
{
    list->installEventFilter(this);
}

bool ListKeys::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_list || event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    // The buttons do the work, so that a command runs the same way from the keys and the mouse.
    switch (key->key()) {
    case Qt::Key_Insert:
        m_add->click();
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        m_change->click();
        return true;
    case Qt::Key_Delete:
        m_remove->click();
        return true;
    default:
        return false;
    }
}
