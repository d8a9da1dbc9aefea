// SPDX-License-Identifier: GPL-3.0-or-later
// The rows of the three lists as display texts, in and out of their table widgets.
#pragma once

#include "characteristic.h"
#include "textforms.h"

#include <QStringList>

class QTableWidget;

// The widths of the design's columns (widened where a caption needs more), grid lines.
void setupList(QTableWidget *list, const QList<int> &widths, bool grid);

// Sets the cells of a row; only its first cell is edited in place.
void setRow(QTableWidget *list, int row, const QStringList &cells);
QStringList rowCells(const QTableWidget *list, int row);
// The selected row, or -1.
int selectedRow(const QTableWidget *list);

// A date cell that shows a text kept from the file holds that text under this role too: while
// the cell shows it, the row's date stays kept (see Typed::kept), under any locale.
inline constexpr int kKeptTextRole = Qt::UserRole + 1;

// A liability row's date in the form of `fs`, its flags "Да" and "Нет".
void setLiabilityRows(QTableWidget *list, const QList<TLiabilityEntry> &rows, const FormatSettings &fs);
QList<TLiabilityEntry> liabilityRows(const QTableWidget *list, const FormatSettings &fs);
void setDescriptionRows(QTableWidget *list, const QList<TDescriptionEntry> &rows);
QList<TDescriptionEntry> descriptionRows(const QTableWidget *list);
