// SPDX-License-Identifier: GPL-3.0-or-later
// A birth date that may be known only in part: the DD/MM/YYYY text the date dialog writes, with
// ?? for an unknown day or month and ???? for an unknown year.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

struct PartialDate
{
    int day = 0; // 0: unknown
    int month = 0;
    int year = 0;

    bool knowsDay() const { return day > 0; }
    bool knowsMonth() const { return month > 0; }
    bool knowsYear() const { return year > 0; }
    bool isWhole() const { return knowsDay() && knowsMonth() && knowsYear(); }
    bool isEmpty() const { return !knowsDay() && !knowsMonth() && !knowsYear(); }

    // DD/MM/YYYY with ?? and ????; a part left empty ("//1903", which the dialog can leave) is
    // unknown too, and so is a part of zeros. Nothing for other text (words, "15.05.1980", a
    // 13th month, a 32nd day, a 31st of a month that never has one, 29/02 of a year that is not
    // leap): the field is free text and such text is shown as typed.
    static std::optional<PartialDate> parse(QStringView text);
    // The text the dialog writes: 09/05/1980, ??/05/1980, ??/??/????.
    QString text() const;
    // The order of a list by birth date: year, month, day, a part not known after the known
    // ones within what is known; a text that is no date after every date.
    static qint64 sortKey(QStringView text);

    friend bool operator==(const PartialDate &, const PartialDate &) = default;
};
