// SPDX-License-Identifier: GPL-3.0-or-later
// The card index's list as CSV for spreadsheets: UTF-8 with a byte order mark, ";" between the
// fields (the comma is the Russian decimal separator), quotes as RFC 4180 has them.
#pragma once

#include "archiveentry.h"
#include "columns.h"

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace archive {

// The list's column names (columnName()), then "Ошибка"; one entry's cells (csvCell()), then its
// error: of the columns the CSV shows, in the window's order.
QStringList csvColumns();
QStringList csvCells(const ArchiveEntry &e);

QByteArray csv(const QList<const ArchiveEntry *> &entries);
// The same in parts, for output that is never held whole: the byte order mark and the column
// names, then one line per entry.
QByteArray csvHeader();
QByteArray csvRow(const ArchiveEntry &e);

} // namespace archive
