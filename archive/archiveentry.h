// SPDX-License-Identifier: GPL-3.0-or-later
// One characteristic file of a folder, as the card index shows and searches it.
#pragma once

#include "characteristic.h"
#include "textmatch.h"

#include <QString>
#include <QStringList>

struct ArchiveEntry
{
    QString relativePath; // from the folder, "/" between the parts
    QString path;         // the file's full name
    qint64 size = -1;
    qint64 modifiedNs = 0;
    QString error; // why the file could not be read; empty when it was

    QString surname;
    QString givenName;
    QString patronymic;
    QString birthDate; // the text as entered, unknown parts and all
    QString registrationAddress;
    QString resideAddress;
    int sex = -1;
    int criminal = 0;       // rows of the criminal liability list
    int administrative = 0; // rows of the administrative liability list
    bool criminalOnus = false;
    bool administrativeOnus = false;
    // What the lists' rows say, for completion to offer again: each severity of both liability
    // lists, each statement's title and value, every distinct text once.
    QStringList severities;
    QStringList statementTitles;
    QStringList statementValues;

    // Every text of the characteristic in the form the search compares (see textmatch.h).
    archive::SearchText haystack;

    bool isReadable() const { return error.isEmpty(); }
    bool hasCriminalLiability() const { return criminal > 0 || criminalOnus; }
    bool hasAdministrativeLiability() const { return administrative > 0 || administrativeOnus; }
};
