// SPDX-License-Identifier: GPL-3.0-or-later
// Two people's changes to one characteristic put together, value by value: what the user
// changed stays, what a colleague changed meanwhile comes in.
#pragma once

#include "characteristic.h"
#include "fields.h"

#include <QList>

namespace har {

struct FieldMerge
{
    TCharacteristic merged;
    QList<FieldId> theirs;    // changed by the colleague alone: taken from their file
    QList<FieldId> conflicts; // changed by both, to different values: the user's kept
};

// `base` is what both began with (the file as read or last saved), `mine` the user's record,
// `theirs` the file as the colleague saved it. A value changed on one side only takes that
// side's; changed on both to the same value, that value; to different ones, the user's.
// A list, the notes included, is one value: rows are not merged one by one.
FieldMerge mergeByField(const TCharacteristic &base, const TCharacteristic &mine,
                        const TCharacteristic &theirs);

} // namespace har
