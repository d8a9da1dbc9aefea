// SPDX-License-Identifier: GPL-3.0-or-later
// What the fuzzing targets of the record share.
#pragma once

#include "characteristic.h"

#include <QStringList>

// Whether a text of the record holds a character a save writes as a space (line breaks, NUL):
// a round trip cannot hold for such a record.
inline bool holdsWrittenAsSpace(const TCharacteristic &c)
{
    // texts kept as the file held them are written as texts too
    QStringList all = {c.surname,
                       c.givenName,
                       c.patronymic,
                       c.registrationAddress,
                       c.resideAddress,
                       c.birthDate,
                       c.inMarriageYears.unread,
                       c.salary.unread,
                       c.registrationDate.unread,
                       c.resideDate.unread};
    for (const auto *list : {&c.previousConviction, &c.previousAdministrative}) {
        for (const TLiabilityEntry &r : *list)
            all << r.heaviness << r.date.unread;
    }
    for (const TDescriptionEntry &r : c.description)
        all << r.title << r.value;
    all << c.comment;
    for (const QString &s : all) {
        for (QChar ch : s) {
            const char16_t u = ch.unicode();
            if (u == 0 || u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 ||
                u == 0x2029)
                return true;
        }
    }
    return false;
}
