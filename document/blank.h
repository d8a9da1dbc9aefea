// SPDX-License-Identifier: GPL-3.0-or-later
// The requisites of an official document: who issues it, to whom, where, when, under which
// number, and who signs it. A department keeps them in "бланк.ini" in its shared folder (or a
// folder above it), so that a whole office signs alike; the user's own values fill the rest.
#pragma once

#include <QDate>
#include <QString>
#include <QStringList>

class UserSettings;

namespace doc {

struct Blank
{
    QStringList organization; // the issuing organisation, a line each
    QString address;          // its reference data under its name: the postal address (lines)
    QString phone;            // and the telephone
    QString addressee;        // may hold several lines
    QString place;            // "г. Тверь"
    QString position;         // the signer's position, may hold several lines
    QString rank;
    QString signer;   // initials and surname: "П. И. Сидоров"
    QString number;   // the outgoing number
    QDate date;       // the date of issue; today when not valid
    QString executor; // who prepared the document, «Петров А. В.»: «Исп.» at its foot
    QString executorPhone;
    bool stamp = false; // «М. П.» under the signature, where the seal goes

    // What this blank leaves empty, taken from `other`.
    Blank filledFrom(const Blank &other) const;

    friend bool operator==(const Blank &, const Blank &) = default;
};

// An outgoing or a request's number as a document prints it: "№ 45/12" whatever sign was typed
// with it ("№45/12", "№ № 45/12", "N 45/12", "No. 45/12"); empty when nothing but a sign was.
QString numberText(const QString &typed);

// The name a department's blank has in a folder.
QString blankFileName();

// The user's own blank, kept in the settings' section [blank] with the keys of a department's
// file (the date of issue is never kept: it is the day's). Storing returns false with the reason
// when the settings could not be written.
Blank userBlank(const UserSettings &settings);
bool storeUserBlank(UserSettings *settings, const Blank &blank, QString *error);

// Reads a blank file. False with the reason (in Russian) when it cannot be read; a missing file
// is a reason too.
bool readBlankFile(const QString &path, Blank *blank, QString *error);

// The department's blank nearest to a characteristic: "бланк.ini" (or "blank.ini") in its
// folder or the nearest folder above it. Empty when there is none. A blank that cannot be read
// counts as none, and its reason goes to *error when asked for.
QString findBlankFile(const QString &characteristicPath);
Blank departmentBlank(const QString &characteristicPath, QString *error = nullptr);

} // namespace doc
