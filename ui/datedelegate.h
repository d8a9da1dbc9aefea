// SPDX-License-Identifier: GPL-3.0-or-later
// In-place editing of a liability date: a date editor, so that the cell always holds a short
// date text that saves and opens in the entry dialog.
#pragma once

#include <QStyledItemDelegate>

class TDateDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const override;
};
