// SPDX-License-Identifier: GPL-3.0-or-later
#include "listverbs.h"

#include "addedit_unit.h"
#include "addedit_unit2.h"
#include "fieldbinding.h"
#include "listrows.h"
#include "prompts.h"
#include "textforms.h"

#include <QTableWidget>

namespace {

// Adds, changes and deletes rows of the list it is handed. An add or edit fills the dialog, runs
// it through Prompts and, only if it is accepted, writes the dialog's values back as cell texts; a
// cancelled dialog leaves the list as it was. Every write to a list happens inside
// FieldBinding::changeList. setDialogs must have run before an add or edit, because the dialog
// pointers are null until then.
QStringList liabilityCells(const TEdit_frm *dialog, const FormatSettings &fs)
{
    return liabilityCells(
        {dialog->date(), dialog->severity(), dialog->deprivation(), dialog->infancy(), dialog->respite()},
        fs);
}

} // namespace

ListVerbs::ListVerbs(QWidget *window, Prompts *prompts, FieldBinding *fields)
    : m_window(window), m_prompts(prompts), m_fields(fields)
{}

void ListVerbs::setDialogs(OnDemand<TEdit_frm> *liability, OnDemand<TEdit_frm2> *statement)
{
    m_liability = liability;
    m_statement = statement;
}

void ListVerbs::addLiability(QTableWidget *list)
{
    TEdit_frm *dialog = m_liability->get();
    dialog->setEntry(QDate::currentDate(), QString(), false, false, false);
    if (m_prompts->execDialog(dialog) != QDialog::Accepted)
        return;
    m_fields->changeList(list, [&] {
        // The count before the insertion is the new row's index: with 3 rows present, the new one
        // is row 3, at the end.
        const int row = list->rowCount();
        list->insertRow(row);
        setRow(list, row, liabilityCells(dialog, FormatSettings::system()));
    });
}

void ListVerbs::editLiability(QTableWidget *list)
{
    const int row = selectedRow(list);
    if (row < 0)
        return;
    // Taken once, so that the row is read and written back in one date form even if the system's
    // settings change while the dialog is open.
    const FormatSettings fs = FormatSettings::system();
    const TLiabilityEntry entry = liabilityFromCells(rowCells(list, row), fs);
    // The cell's text did not parse as a date. It is parsed again only to get the error text for
    // the message, and the dialog is not opened, since setEntry needs a real date.
    if (!entry.date.value) {
        QString error;
        parseShortDate(entry.date.unread, fs, &error);
        m_prompts->reportError(m_window, error);
        return;
    }
    TEdit_frm *dialog = m_liability->get();
    dialog->setEntry(*entry.date.value, entry.heaviness, entry.deprivation, entry.infancy, entry.respite);
    if (m_prompts->execDialog(dialog) != QDialog::Accepted)
        return;
    m_fields->changeList(list, [&] { setRow(list, row, liabilityCells(dialog, fs)); });
}

void ListVerbs::addStatement(QTableWidget *list)
{
    TEdit_frm2 *dialog = m_statement->get();
    dialog->setEntry(QString(), QString());
    if (m_prompts->execDialog(dialog) != QDialog::Accepted)
        return;
    m_fields->changeList(list, [&] {
        const int row = list->rowCount();
        list->insertRow(row);
        setRow(list, row, {dialog->title(), dialog->value()});
    });
}

void ListVerbs::editStatement(QTableWidget *list)
{
    const int row = selectedRow(list);
    if (row < 0)
        return;
    const QStringList cells = rowCells(list, row);
    TEdit_frm2 *dialog = m_statement->get();
    dialog->setEntry(cells[0], cells[1]);
    if (m_prompts->execDialog(dialog) != QDialog::Accepted)
        return;
    m_fields->changeList(list, [&] { setRow(list, row, {dialog->title(), dialog->value()}); });
}

void ListVerbs::deleteRow(QTableWidget *list)
{
    const int row = selectedRow(list);
    if (row < 0)
        return;
    m_fields->changeList(list, [&] {
        list->removeRow(row);
        // Both are cleared because the view moves its current index to a neighbouring row when the
        // current one is removed.
        list->clearSelection();
        list->setCurrentIndex(QModelIndex());
    });
}
