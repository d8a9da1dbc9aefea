// SPDX-License-Identifier: GPL-3.0-or-later
// The card index's list as CSV for spreadsheets.
#include "csvexport.h"

namespace archive {

QStringList csvColumns()
{
    QStringList names;
    for (const ColumnInfo &c : columns()) {
        if (c.inCsv)
            names.append(columnName(c));
    }
    return names + QStringList{QStringLiteral("Ошибка")};
}

QStringList csvCells(const ArchiveEntry &e)
{
    QStringList cells;
    cells.reserve(columns().size() + 1);
    for (const ColumnInfo &c : columns()) {
        if (c.inCsv)
            cells.append(csvCell(e, c.id));
    }
    return cells + QStringList{e.error};
}

namespace {

// A cell that a spreadsheet would take for a formula (the files come from colleagues: a
// surname "=HYPERLINK(…)" is theirs to write) gets a leading apostrophe, as OWASP advises for
// CSV injection; Calc and Excel show the text after it as it stands.
QString guarded(const QString &text)
{
    if (!text.isEmpty() && (text[0] == u'=' || text[0] == u'+' || text[0] == u'-' || text[0] == u'@' ||
                            text[0] == u'\t' || text[0] == u'\r'))
        return u'\'' + text;
    return text;
}

QByteArray field(const QString &text)
{
    QByteArray bytes = guarded(text).toUtf8();
    if (!bytes.contains(';') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

QByteArray line(const QStringList &cells)
{
    QByteArray out;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i)
            out += ';';
        out += field(cells[i]);
    }
    return out + "\r\n";
}

} // namespace

QByteArray csvHeader()
{
    return QByteArrayLiteral("\xEF\xBB\xBF") + line(csvColumns());
}

QByteArray csvRow(const ArchiveEntry &e)
{
    return line(csvCells(e));
}

QByteArray csv(const QList<const ArchiveEntry *> &entries)
{
    QByteArray out = csvHeader();
    for (const ArchiveEntry *e : entries)
        out += csvRow(*e);
    return out;
}

} // namespace archive
