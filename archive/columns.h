// SPDX-License-Identifier: GPL-3.0-or-later
// The card index's columns, described once: each with its key, its caption, how its cell is made
// from an entry (and the entry's values from the record), how it sorts, what sets its width in
// the window, and where it is shown. The window's table, its widths, the list's CSV, the list of
// orvalis-har and the records kept between runs all go through this table, so a new column is a
// row here and the member of the entry it shows.
#pragma once

#include "archiveentry.h"
#include "characteristic.h"
#include "fields.h"

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace archive {

// The columns, in the window's order: the enumerator of each row of columns().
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

// A value of an entry as the kept records hold it: its name in their layout, and the member.
struct EntryValue
{
    const char *name;
    std::variant<QString ArchiveEntry::*, int ArchiveEntry::*, qint64 ArchiveEntry::*, bool ArchiveEntry::*,
                 QStringList ArchiveEntry::*>
        member;
};

struct ColumnInfo
{
    ListColumn id;
    const char *key; // its name for scripts and tests, and in the kept records' layout
    // The record's value the column shows, which names it (the field's name and label); or,
    // without one, its name in Russian, translated for the window in the context "CardIndexModel".
    std::optional<har::FieldId> field;
    const char *caption;
    // The entry's values the cell is made of: kept between runs with the entry.
    QList<EntryValue> values;
    // Sets them from the record as read (nothing for what comes from the file itself).
    void (*fromRecord)(const TCharacteristic &, ArchiveEntry &);
    // The cell as the window and the list show it; where the CSV writes it otherwise, that form.
    QString (*cell)(const ArchiveEntry &);
    QString (*csvCell)(const ArchiveEntry &);
    // The sort: by a number first, then by texts in the Russian collation, in turn; the file's
    // path after them. A row with an empty cell goes last either way with `emptyLast`.
    qint64 (*number)(const ArchiveEntry &);
    QStringList (*texts)(const ArchiveEntry &);
    bool emptyLast;
    const char *sample; // what the column mostly holds: the window gives it room for this
    bool ofRecord;      // empty for a file that could not be read
    bool inList;        // a column of `orvalis-har list` (which names the file first, by its bytes)
    bool inCsv;
    bool figures; // a count, set to the right
};

// Every column, in the window's order: columns()[c].id == c.
const QList<ColumnInfo> &columns();
const ColumnInfo &column(int id);

// Its name as the list's files write it, in Russian whatever the user's language; its caption in
// the user's language.
QString columnName(const ColumnInfo &c);
QString columnCaption(const ColumnInfo &c);

// One entry's cell as the list shows it; as the CSV writes it.
QString listCell(const ArchiveEntry &e, int column);
QString csvCell(const ArchiveEntry &e, int column);

QString sexText(int sex);
QDateTime modifiedTime(const ArchiveEntry &e);

} // namespace archive
