// SPDX-License-Identifier: GPL-3.0-or-later
// The values of a characteristic, described once: each with its key in the file (the same name
// in the JSON form), its kind, its name for the user, and how it is read from and written into a
// record. The file's reader and writer, the JSON form both ways, the open characteristic's edits
// and their undo steps go through this table. A new value is a row here and a member of the
// record; the kinds say how the file holds it. The search, the documents' labels and the lists'
// columns take their names and texts from here too.
#pragma once

#include "characteristic.h"
#include "textforms.h"

#include <QList>
#include <QVariant>

namespace har {

enum class FieldId
{
    Surname,
    GivenName,
    Patronymic,
    RegistrationAddress,
    RegistrationDate,
    ResideAddress,
    ResideDate,
    BirthDate,
    Sex,
    InMarriage,
    InMarriageYears,
    LiveTogether,
    CriminalOnus,
    AdministrativeOnus,
    Working,
    Salary,
    PreviousConviction,
    PreviousAdministrative,
    Description,
    Comment,
    Count // not a value: how many there are
};
inline constexpr int kFieldCount = int(FieldId::Count);

// How the file holds a value. The first six are keys of [main] (and members of the JSON form's
// "main"); the others are sections (and arrays) of their own.
enum class FieldKind
{
    Text,        // as it is
    AddressDate, // a date and time; the record keeps the date at the pickers' time of day
    Sex,         // -1, 0 or 1; a missing key is 1, as the Windows program reads it
    Flag,        // 0 or 1
    Years,       // a whole number as typed (Typed<int>); a missing key is 2
    Money,       // a decimal number as typed (Typed<double>)
    Liability,   // rows of a liability list
    Statements,  // rows of characterising statements
    Lines,       // lines of text
};

struct FieldInfo
{
    FieldId id;
    const char *key; // the key in [main], or the section; the JSON member
    FieldKind kind;
    bool searched;     // its words are found by the card index's search
    const char *label; // untranslated: see fieldLabel()
    QVariant (*get)(const TCharacteristic &);
    void (*set)(TCharacteristic &, const QVariant &);
    // Saved only when it has a value, or when the file already has its key or section: for a
    // value the Windows program does not know, so that a file of its saved again gains nothing.
    bool writtenWhenSet = false;
};

// Whether the value is a key of [main] rather than a section of its own.
inline bool inMainSection(FieldKind kind)
{
    return kind < FieldKind::Liability;
}

// A number a field is typed into (Years, Money): its text as the field shows it, and the value
// a typed text stands for (an empty text an empty value, a text that reads as no number kept).
QString numberText(FieldKind kind, const QVariant &value, const FormatSettings &fs);
QVariant numberFromText(FieldKind kind, const QString &text, const FormatSettings &fs);

// Whether the record holds anything but the empty record's value for the field.
bool isSet(const FieldInfo &field, const TCharacteristic &c);

// The rows of a list value (a section of its own); 0 for the others.
qsizetype listSize(const FieldInfo &field, const TCharacteristic &c);

// Every value of the record, in the order the file writes them.
const QList<FieldInfo> &fields();
const FieldInfo &field(FieldId id);
// The key (and JSON member) as text, made once.
const QString &fieldKey(FieldId id);
// The value's name in the user's language: "Фамилия".
QString fieldLabel(FieldId id);
// Its name as the program's documents and lists write it, in Russian whatever the user's language.
QString fieldName(FieldId id);

} // namespace har
