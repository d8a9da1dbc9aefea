// SPDX-License-Identifier: GPL-3.0-or-later
// The characteristic of a person and the rows of its lists.
#pragma once

#include "datetime.h"
#include "typedvalue.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>

// The four severities of a crime, in their order of gravity: the choices of a liability row's
// "heaviness", which any other text may take the place of.
inline const QStringList severity_names = {QStringLiteral("небольшая тяжесть"),
                                           QStringLiteral("средняя тяжесть"), QStringLiteral("тяжкое"),
                                           QStringLiteral("особо тяжкое")};

// An address date: the pickers' date-time value, or the file's text where no reader can tell
// it (kept as it stands, see Typed).
struct AddressDate : Typed<TDateTime>
{
    using Typed::Typed;
    AddressDate(const Typed<TDateTime> &t) : Typed(t) {}

    // Invalid for a kept text.
    QDate date() const { return value ? value->date() : QDate(); }
    QTime time() const { return value ? value->time() : QTime(); }
    // The same time of day on another date; a kept text gives way to the date at the pickers' time.
    AddressDate withDate(QDate d) const
    {
        return value ? value->withDate(d) : TDateTime::fromDate(d, pickerTimeOfDay());
    }
};

// One row of the criminal or the administrative liability list.
struct TLiabilityEntry
{
    Typed<QDate> date;        // of the sentence; the list's cell is typed into
    QString heaviness;        // free text, normally one of the severity names
    bool deprivation = false; // real deprivation of liberty
    bool infancy = false;     // committed as a minor
    bool respite = false;     // deferred execution

    friend bool operator==(const TLiabilityEntry &, const TLiabilityEntry &) = default;
};

// One characterising statement: what is characterised and how.
struct TDescriptionEntry
{
    QString title;
    QString value;

    friend bool operator==(const TDescriptionEntry &, const TDescriptionEntry &) = default;
};

// The values of one characteristic, in the order the file writes them.
struct TCharacteristic
{
    QString surname;   // stored under the key "name"
    QString givenName; // stored under the key "lastname"
    QString patronymic;
    QString registrationAddress;
    AddressDate registrationDate; // keeps the pickers' time of day, see kPickerTimeOfDay
    QString resideAddress;
    AddressDate resideDate;
    QString birthDate; // free text, normally DD/MM/YYYY with ?? and ???? for unknown parts
    int sex = -1;      // 0 male, 1 female, -1 nothing chosen
    bool inMarriage = false;
    Typed<int> inMarriageYears; // an empty field is saved as 0; a file without the key has 2
    bool liveTogether = false;
    bool criminalOnus = false;
    bool administrativeOnus = false;
    bool working = false;
    Typed<double> salary; // an empty field is saved as 0
    QList<TLiabilityEntry> previousConviction;
    QList<TLiabilityEntry> previousAdministrative;
    QList<TDescriptionEntry> description;
    QStringList comment; // the paragraphs of the notes

    // The start values of the program: everything empty, both address dates on `today` at the
    // pickers' time of day.
    static TCharacteristic blank(QDate today);

    friend bool operator==(const TCharacteristic &, const TCharacteristic &) = default;
};
