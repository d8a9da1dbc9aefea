// SPDX-License-Identifier: GPL-3.0-or-later
// Text forms of the values of a characteristic: yes/no, dates, decimals and whole numbers.
#pragma once

#include "initext.h"

#include "characteristic.h"
#include "datetime.h"
#include "typedvalue.h"

#include <QLocale>
#include <QString>

#include <optional>

// The user's format settings, made from a locale at the moment of a conversion and never kept.
// Patterns use Qt's letters (d, M, yyyy, h, H, mm, ss, AP).
struct FormatSettings
{
    QString shortDatePattern; // always with a four-digit year
    QString longTimePattern;  // without a time zone
    QString timeSeparator;
    QString amText;
    QString pmText;
    QString decimalSeparator;

    // Russian locales write time as H:mm:ss, as Windows does; the C locale and locales Qt does
    // not know take the Russian conventions, the program's own language.
    static FormatSettings fromLocale(const QLocale &locale);
    // The forms of the .har file, whatever the locale: those the Windows program writes under
    // Russian regional settings, which its users' colleagues read the files with.
    static FormatSettings russian();
    // The forms of what scripts read (the JSON form, the lists): yyyy-MM-dd, HH:mm:ss, ".".
    static FormatSettings iso();
    // The program's locale: the system one (LC_ALL, LC_TIME, LC_NUMERIC, LANG).
    static FormatSettings system() { return fromLocale(QLocale::system()); }

    friend bool operator==(const FormatSettings &, const FormatSettings &) = default;
};

// A cell counts as yes only when it is exactly "Да".
bool isYes(const QString &cell);
QString yesNoText(bool yes);

QString shortDateText(QDate date, const FormatSettings &fs);
// The short date, then a space and the time; the time is left out when h, m and s are all zero.
// Returns an empty text for a value outside 01.01.0001 .. 31.12.9999.
QString dateTimeText(TDateTime value, const FormatSettings &fs);
// 15 significant digits, fixed notation from 0.0001 to below 1E15, otherwise scientific (1E15, 1E-5).
QString decimalText(double value, const FormatSettings &fs);
QString wholeNumberText(int value);

// Strict parses of typed input. Each returns nothing and sets *error (a Russian message naming
// the text) on empty text or text not of its kind.
std::optional<QDate> parseShortDate(const QString &text, const FormatSettings &fs, QString *error = nullptr);
// A date alone or a date with a time.
std::optional<TDateTime> parseDateTime(const QString &text, const FormatSettings &fs,
                                       QString *error = nullptr);
std::optional<double> parseDecimal(const QString &text, const FormatSettings &fs, QString *error = nullptr);

// Reads of stored values, the same under every locale: the file's own forms (d.M.yyyy[ H:mm[:ss]],
// decimal comma), and the forms other desktops wrote: ISO yyyy-MM-dd[ HH:mm:ss], the US
// M/d/yyyy h:mm:ss AM, the British dd/MM/yyyy HH:mm:ss, a decimal point. A slash date with a
// day-half marker is American, one with a 24-hour time British; one without a time reads only
// where its numbers tell day from month. Each returns nothing for a text it cannot read as one
// value, and *why says so (in Russian) when given.
// Line breaks, NULs and the other characters a save writes as spaces count as spaces, so that a
// text reads alike before and after it is saved.
std::optional<TDateTime> readStoredDateTime(const QString &text, QString *why = nullptr);
std::optional<double> readStoredDecimal(const QString &text, QString *why = nullptr);

// A decimal as the program keeps it: the value its text (15 significant digits) stands for,
// so that writing it and reading it back gives the same value.
double keptDecimal(double value, const FormatSettings &fs);

// What a field's text reads as, and the text a field shows for a value: whole numbers (years),
// decimals (salary) and short dates (the liability rows). An empty text is an empty value for
// the numbers; for a date it is no date.
Typed<int> typedWholeNumber(const QString &text);
Typed<double> typedDecimal(const QString &text, const FormatSettings &fs);
Typed<QDate> typedDate(const QString &text, const FormatSettings &fs);
// Whether a stored text holds nothing but blanks, once saved.
bool isBlankStoredText(const QString &text);
// A stored text as a field's value: empty is empty, a text the stored reader cannot read is
// kept as it stands.
Typed<double> storedDecimal(const QString &text, const FormatSettings &fs);
Typed<QDate> storedDate(const QString &text);
// Why a kept text is no value, for the window and the status line; empty for any other value.
QString keptReason(const Typed<double> &value);
QString keptReason(const Typed<QDate> &value);
QString keptReason(const Typed<TDateTime> &value);
// An address date as a document or a list shows it: the short date, or the kept text.
QString addressDateText(const AddressDate &value, const FormatSettings &fs);
QString typedText(const Typed<int> &value);
QString typedText(const Typed<double> &value, const FormatSettings &fs);
QString typedText(const Typed<QDate> &value, const FormatSettings &fs);

// A liability row as its list shows it: the date in the form of `fs`, the heaviness, and "Да" or
// "Нет" for each flag; and a row from such texts.
QStringList liabilityCells(const TLiabilityEntry &row, const FormatSettings &fs);
TLiabilityEntry liabilityFromCells(const QStringList &cells, const FormatSettings &fs);
