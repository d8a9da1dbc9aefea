// SPDX-License-Identifier: GPL-3.0-or-later
// The card index's list as CSV for spreadsheets: UTF-8 with a byte order mark, ";" between the
// fields (the comma is the Russian decimal separator), quotes as RFC 4180 has them.
#pragma once

#include "archiveentry.h"
#include "fields.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QStringList>

namespace archive {

// The list's columns, in the window's order: the first seven are listFields().
enum ListColumn
{
    Surname,
    GivenName,
    Patronymic,
    BirthDate,
    Sex,
    RegistrationAddress,
    ResideAddress,
    Criminal,
    Administrative,
    Modified,
    File,
    ListColumnCount
};

// The first columns of the list: values of the record, in the window's order.
const QList<har::FieldId> &listFields();
// The columns of the list, in the window's order.
QStringList listColumns();
// One entry's cells as the list shows them; one of them alone (a view asks cell by cell).
QStringList listCells(const ArchiveEntry &e);
QString listCell(const ArchiveEntry &e, int column);
QString sexText(int sex);
QDateTime modifiedTime(const ArchiveEntry &e);

QByteArray csv(const QList<const ArchiveEntry *> &entries);
// The same in parts, for output that is never held whole: the byte order mark and the column
// names, then one line per entry.
QByteArray csvHeader();
QByteArray csvRow(const ArchiveEntry &e);

} // namespace archive
