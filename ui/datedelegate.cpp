// SPDX-License-Identifier: GPL-3.0-or-later
// In-place editing of a liability date.
#include "datedelegate.h"

#include "datetyping.h"
#include "harfile.h"

#include <QDateEdit>

// Edits a date cell through a date picker: the view has the editor made, filled from the cell's
// text and written back as text, with the system's short date format used at each step so that
// what is written can be parsed again.
QWidget *TDateDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &, const QModelIndex &) const
{
    auto *editor = new QDateEdit(parent);
    editor->setDisplayFormat(FormatSettings::system().shortDatePattern);
    editor->setDateRange(har::earliestPickerDate(), har::latestPickerDate());
    editor->setCalendarPopup(true);
    selectPartOnClick(editor);
    return editor;
}

void TDateDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString text = index.data(Qt::EditRole).toString();
    auto *dateEdit = static_cast<QDateEdit *>(editor);
    // Text that does not parse, an empty cell's included, starts the picker at today's date.
    dateEdit->setDate(parseShortDate(text, FormatSettings::system()).value_or(QDate::currentDate()));
}

void TDateDelegate::setModelData(QWidget *editor, QAbstractItemModel *model, const QModelIndex &index) const
{
    const QDate date = static_cast<QDateEdit *>(editor)->date();
    model->setData(index, shortDateText(date, FormatSettings::system()), Qt::EditRole);
}
