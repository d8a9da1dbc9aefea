// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of a list without the mouse: Insert adds, Enter changes, Delete deletes the
// selected row, while the list has the focus.
#pragma once

#include <QObject>

class QAbstractButton;
class QAbstractItemView;

class ListKeys : public QObject
{
public:
    ListKeys(QAbstractItemView *list, QAbstractButton *add, QAbstractButton *change, QAbstractButton *remove);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QAbstractItemView *m_list;
    QAbstractButton *m_add;
    QAbstractButton *m_change;
    QAbstractButton *m_remove;
};
