// SPDX-License-Identifier: GPL-3.0-or-later
// The card index's columns.
#include "columns.h"

#include "filename.h"
#include "partialdate.h"

#include <QCoreApplication>

namespace archive {

namespace {

using E = ArchiveEntry;
using F = har::FieldId;
using C = TCharacteristic;

// A column of a text of the record, kept in the entry's member `M`.
template <QString E::*M, QString C::*R>
ColumnInfo textColumn(ListColumn id, const char *key, F field, const char *sample)
{
    return {id,
            key,
            field,
            nullptr,
            {{key, M}},
            [](const C &c, E &e) { e.*M = c.*R; },
            [](const E &e) { return e.*M; },
            nullptr,
            nullptr,
            [](const E &e) { return QStringList{e.*M}; },
            false,
            sample,
            true,
            true,
            true,
            false};
}

// A column of the rows of a liability list.
template <int E::*M, QList<TLiabilityEntry> C::*R>
ColumnInfo countColumn(ListColumn id, const char *key, const char *caption)
{
    return {id,
            key,
            std::nullopt,
            caption,
            {{key, M}},
            [](const C &c, E &e) { e.*M = int((c.*R).size()); },
            [](const E &e) { return QString::number(e.*M); },
            nullptr,
            [](const E &e) { return qint64(e.*M); },
            nullptr,
            false,
            "00",
            true,
            true,
            true,
            true};
}

QString wholeDateOrAsTyped(const E &e)
{
    // A whole birth date as ДД.ММ.ГГГГ, which spreadsheets in Russian read as a date
    // (DD/MM/YYYY stays text there, and means another day under an English locale); a
    // partial one stays text.
    if (const std::optional<PartialDate> d = PartialDate::parse(e.birthDate); d && d->isWhole())
        return QStringLiteral("%1.%2.%3")
            .arg(d->day, 2, 10, QLatin1Char('0'))
            .arg(d->month, 2, 10, QLatin1Char('0'))
            .arg(d->year, 4, 10, QLatin1Char('0'));
    return e.birthDate;
}

const QList<ColumnInfo> kColumns = {
    {Surname,
     "surname",
     F::Surname,
     nullptr,
     {{"surname", &E::surname}},
     [](const C &c, E &e) { e.surname = c.surname; },
     [](const E &e) { return e.surname; },
     nullptr,
     nullptr,
     // as a card index is kept: one surname by given name and patronymic
     [](const E &e) {
         return QStringList{e.surname, e.givenName, e.patronymic};
     },
     false,
     "Константинопольский",
     true,
     true,
     true,
     false},
    textColumn<&E::givenName, &C::givenName>(GivenName, "given_name", F::GivenName, "Александра"),
    textColumn<&E::patronymic, &C::patronymic>(Patronymic, "patronymic", F::Patronymic, "Александрович"),
    {BirthDate,
     "birth_date",
     F::BirthDate,
     nullptr,
     {{"birth_date", &E::birthDate}},
     [](const C &c, E &e) { e.birthDate = c.birthDate; },
     [](const E &e) { return e.birthDate; },
     &wholeDateOrAsTyped,
     // by what is known of the date, then as written
     [](const E &e) { return PartialDate::sortKey(e.birthDate); },
     [](const E &e) { return QStringList{e.birthDate}; },
     true,
     "00/00/0000",
     true,
     true,
     true,
     false},
    {Sex,
     "sex",
     F::Sex,
     nullptr,
     {{"sex", &E::sex}},
     [](const C &c, E &e) { e.sex = c.sex; },
     [](const E &e) { return sexText(e.sex); },
     nullptr,
     nullptr,
     [](const E &e) { return QStringList{sexText(e.sex)}; },
     false,
     "женский",
     true,
     true,
     true,
     false},
    textColumn<&E::registrationAddress, &C::registrationAddress>(RegistrationAddress, "registration_address",
                                                                 F::RegistrationAddress,
                                                                 "г. Тверь, ул. Советская, д. 12, кв. 4"),
    textColumn<&E::resideAddress, &C::resideAddress>(ResideAddress, "reside_address", F::ResideAddress,
                                                     "г. Тверь, ул. Советская, д. 12, кв. 4"),
    countColumn<&E::criminal, &C::previousConviction>(Criminal, "criminal",
                                                      QT_TRANSLATE_NOOP("CardIndexModel", "Уголовная")),
    countColumn<&E::administrative, &C::previousAdministrative>(
        Administrative, "administrative", QT_TRANSLATE_NOOP("CardIndexModel", "Административная")),
    {Modified,
     "modified",
     std::nullopt,
     QT_TRANSLATE_NOOP("CardIndexModel", "Изменён"),
     {{"modified", &E::modifiedNs}},
     nullptr,
     [](const E &e) {
         return e.modifiedNs > 0 ? modifiedTime(e).toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
     },
     nullptr,
     [](const E &e) { return e.modifiedNs; },
     nullptr,
     false,
     "00.00.0000 00:00",
     false,
     true,
     true,
     false},
    {File,
     "file",
     std::nullopt,
     QT_TRANSLATE_NOOP("CardIndexModel", "Файл"),
     {{"relative_path", &E::relativePath}},
     nullptr,
     [](const E &e) { return storage::displayFileName(e.relativePath); },
     // A name that is no UTF-8 by its bytes, escaped, never the cp1251 guess the window shows,
     // which a file of that very name would share.
     [](const E &e) { return storage::escapedFileName(e.relativePath); },
     nullptr,
     [](const E &e) { return QStringList{e.relativePath}; },
     false,
     "2025/Константинопольский.har",
     false,
     false, // the list names the file first, by the bytes of its name
     true,
     false},
};

} // namespace

const QList<ColumnInfo> &columns()
{
    // An enumerator without its row, or rows out of order, would show one column's cells under
    // another's caption, or read past the table: the program stops at once, saying which.
    static const bool whole = [] {
        for (int c = 0; c < ListColumnCount; ++c) {
            if (c >= kColumns.size() || kColumns[c].id != c)
                qFatal("The card index's table of columns has no row for column %d in its place", c);
        }
        if (kColumns.size() != ListColumnCount)
            qFatal("The card index's table of columns has rows past its last enumerator");
        return true;
    }();
    Q_UNUSED(whole);
    return kColumns;
}

const ColumnInfo &column(int id)
{
    const QList<ColumnInfo> &all = columns();
    Q_ASSERT(id >= 0 && id < all.size());
    return all[id];
}

QString columnName(const ColumnInfo &c)
{
    return c.field ? har::fieldName(*c.field) : QString::fromUtf8(c.caption);
}

QString columnCaption(const ColumnInfo &c)
{
    return c.field ? har::fieldLabel(*c.field) : QCoreApplication::translate("CardIndexModel", c.caption);
}

QString listCell(const ArchiveEntry &e, int id)
{
    const ColumnInfo &c = column(id);
    if (c.ofRecord && !e.isReadable()) // only when and where: the record's cells stay empty
        return QString();
    return c.cell(e);
}

QString csvCell(const ArchiveEntry &e, int id)
{
    const ColumnInfo &c = column(id);
    if (c.ofRecord && !e.isReadable())
        return QString();
    return c.csvCell ? c.csvCell(e) : c.cell(e);
}

QString sexText(int sex)
{
    return sex == 0 ? QStringLiteral("мужской") : sex == 1 ? QStringLiteral("женский") : QString();
}

QDateTime modifiedTime(const ArchiveEntry &e)
{
    return QDateTime::fromMSecsSinceEpoch(e.modifiedNs / 1000000);
}

} // namespace archive
