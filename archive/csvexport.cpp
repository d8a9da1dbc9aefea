// SPDX-License-Identifier: GPL-3.0-or-later
// The card index's list as CSV for spreadsheets.
#include "csvexport.h"

#include "filename.h"
#include "partialdate.h"

namespace archive {

const QList<har::FieldId> &listFields()
{
    using F = har::FieldId;
    static const QList<F> fields = {F::Surname, F::GivenName,           F::Patronymic,   F::BirthDate,
                                    F::Sex,     F::RegistrationAddress, F::ResideAddress};
    return fields;
}

QStringList listColumns()
{
    QStringList columns;
    for (const har::FieldId f : listFields())
        columns.append(har::fieldName(f));
    return columns + QStringList{QStringLiteral("Уголовная"), QStringLiteral("Административная"),
                                 QStringLiteral("Изменён"), QStringLiteral("Файл")};
}

QString sexText(int sex)
{
    return sex == 0 ? QStringLiteral("мужской") : sex == 1 ? QStringLiteral("женский") : QString();
}

QDateTime modifiedTime(const ArchiveEntry &e)
{
    return QDateTime::fromMSecsSinceEpoch(e.modifiedNs / 1000000);
}

QString listCell(const ArchiveEntry &e, int column)
{
    switch (column) {
    case Modified:
        return e.modifiedNs > 0 ? modifiedTime(e).toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
    case File:
        return storage::displayFileName(e.relativePath);
    default:
        break;
    }
    if (!e.isReadable()) // only when and where: the record's cells stay empty
        return QString();
    switch (column) {
    case Surname:
        return e.surname;
    case GivenName:
        return e.givenName;
    case Patronymic:
        return e.patronymic;
    case BirthDate:
        return e.birthDate;
    case Sex:
        return sexText(e.sex);
    case RegistrationAddress:
        return e.registrationAddress;
    case ResideAddress:
        return e.resideAddress;
    case Criminal:
        return QString::number(e.criminal);
    case Administrative:
        return QString::number(e.administrative);
    default:
        return QString();
    }
}

QStringList listCells(const ArchiveEntry &e)
{
    QStringList cells;
    cells.reserve(ListColumnCount);
    for (int column = 0; column < ListColumnCount; ++column)
        cells.append(listCell(e, column));
    return cells;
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
    return QByteArrayLiteral("\xEF\xBB\xBF") + line(listColumns() + QStringList{QStringLiteral("Ошибка")});
}

QByteArray csvRow(const ArchiveEntry &e)
{
    QStringList cells = listCells(e) + QStringList{e.error};
    // A name that is no UTF-8 by its bytes, escaped, never the cp1251 guess the window shows,
    // which a file of that very name would share.
    cells[File] = storage::escapedFileName(e.relativePath);
    // A whole birth date as ДД.ММ.ГГГГ, which spreadsheets in Russian read as a date
    // (DD/MM/YYYY stays text there, and means another day under an English locale); a
    // partial one stays text.
    if (const std::optional<PartialDate> d = PartialDate::parse(e.birthDate); d && d->isWhole())
        cells[3] = QStringLiteral("%1.%2.%3")
                       .arg(d->day, 2, 10, QLatin1Char('0'))
                       .arg(d->month, 2, 10, QLatin1Char('0'))
                       .arg(d->year, 4, 10, QLatin1Char('0'));
    return line(cells);
}

QByteArray csv(const QList<const ArchiveEntry *> &entries)
{
    QByteArray out = csvHeader();
    for (const ArchiveEntry *e : entries)
        out += csvRow(*e);
    return out;
}

} // namespace archive
