// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the three lists as display texts.
#include "listrows.h"

#include <QHeaderView>
#include <QTableWidget>

// Prepares the table widgets and carries rows between them and the record's entries. The set
// functions rebuild a whole table through setRow(), and the reading functions turn each row back
// into an entry through rowCells(). A liability date kept as unread text makes the trip twice, as
// the first cell's text and as hidden data on the same item, and comparing the two on reading
// shows whether the user changed it.
void setupList(QTableWidget *list, const QList<int> &widths, bool grid)
{
    Q_ASSERT(list->columnCount() == widths.size());
    for (int i = 0; i < widths.size(); ++i) {
        const QTableWidgetItem *caption = list->horizontalHeaderItem(i);
        // The 16 pixels leave room around the caption: a design width of 50 with a caption 60
        // pixels wide gives a column of 76.
        const int needed = caption ? list->fontMetrics().horizontalAdvance(caption->text()) + 16 : 0;
        list->setColumnWidth(i, qMax(widths[i], needed));
    }
    list->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    list->verticalHeader()->setDefaultSectionSize(list->fontMetrics().height() + 6);
    list->setShowGrid(grid);
    // Never fewer than four rows in view, whatever the style gives a table (some themes
    // squeeze the list to one row).
    list->setMinimumHeight(list->horizontalHeader()->sizeHint().height() +
                           4 * list->verticalHeader()->defaultSectionSize() + 2 * list->frameWidth());
}

// The row must already exist. Existing items are reused, so data stored on them under other roles
// outlives the new text.
void setRow(QTableWidget *list, int row, const QStringList &cells)
{
    for (int column = 0; column < cells.size(); ++column) {
        QTableWidgetItem *item = list->item(row, column);
        if (!item) {
            item = new QTableWidgetItem;
            if (column > 0)
                item->setFlags(item->flags() & ~Qt::ItemIsEditable);
            list->setItem(row, column, item);
        }
        item->setText(cells[column]);
    }
}

QStringList rowCells(const QTableWidget *list, int row)
{
    QStringList cells;
    for (int column = 0; column < list->columnCount(); ++column) {
        const QTableWidgetItem *item = list->item(row, column);
        // A cell without an item reads as empty text, so the result has one entry per column and
        // can be indexed by column.
        cells.append(item ? item->text() : QString());
    }
    return cells;
}

void setLiabilityRows(QTableWidget *list, const QList<TLiabilityEntry> &rows, const FormatSettings &fs)
{
    // Clearing deletes the old items together with their kept texts, so none passes to a new row.
    list->clearContents();
    list->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i) {
        const TLiabilityEntry &r = rows[i];
        setRow(list, i, liabilityCells(r, fs));
        // An ordinary date stores an empty string, which the reading side tells from a kept text.
        list->item(i, 0)->setData(kKeptTextRole, r.date.kept ? r.date.unread : QString());
    }
}

QList<TLiabilityEntry> liabilityRows(const QTableWidget *list, const FormatSettings &fs)
{
    QList<TLiabilityEntry> rows;
    for (int i = 0; i < list->rowCount(); ++i) {
        rows.append(liabilityFromCells(rowCells(list, i), fs));
        const QTableWidgetItem *date = list->item(i, 0);
        // A kept "spring 1990" left alone equals its stored copy and stays kept; retyped as
        // another text it differs, and the parsed date stands. The check for empty text is needed
        // because an empty cell would equal the empty string stored for ordinary dates.
        if (date && !date->text().isEmpty() && date->data(kKeptTextRole).toString() == date->text())
            rows.last().date = Typed<QDate>::keptText(date->text());
    }
    return rows;
}

void setDescriptionRows(QTableWidget *list, const QList<TDescriptionEntry> &rows)
{
    list->clearContents();
    list->setRowCount(int(rows.size()));
    for (int i = 0; i < rows.size(); ++i)
        setRow(list, i, {rows[i].title, rows[i].value});
}

QList<TDescriptionEntry> descriptionRows(const QTableWidget *list)
{
    QList<TDescriptionEntry> rows;
    for (int i = 0; i < list->rowCount(); ++i) {
        const QStringList c = rowCells(list, i);
        // The table must have at least two columns.
        rows.append({c[0], c[1]});
    }
    return rows;
}

// Only rows selected across all their columns count; with several, the first one reported is
// taken.
int selectedRow(const QTableWidget *list)
{
    const QModelIndexList rows = list->selectionModel()->selectedRows();
    return rows.isEmpty() ? -1 : rows.first().row();
}
