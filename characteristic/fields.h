// SPDX-License-Identifier: GPL-3.0-or-later
// The values of a characteristic, described once: each with its name for the user and how it is
// read from and written into a record. The open characteristic's edits and their undo steps go
// through this table; a value left out of it would be a value no edit could change.
#pragma once

#include "characteristic.h"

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
};

struct FieldInfo
{
    FieldId id;
    const char *label; // untranslated: see fieldLabel()
    QVariant (*get)(const TCharacteristic &);
    void (*set)(TCharacteristic &, const QVariant &);
};

// Every value of the record, in the order the window shows them.
const QList<FieldInfo> &fields();
const FieldInfo &field(FieldId id);
// The value's name in the user's language: "Фамилия".
QString fieldLabel(FieldId id);

} // namespace har
