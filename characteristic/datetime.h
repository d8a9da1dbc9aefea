// SPDX-License-Identifier: GPL-3.0-or-later
// The date-time value of .har files: days since 30.12.1899 with the time of day as fraction.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>

#include <optional>

// The Windows date type, kept as the same double so that values written there round-trip.
// For a negative value the integral part is the day and the fraction's magnitude is the time
// of day: -1.25 is 29.12.1899 06:00.
class TDateTime
{
public:
    constexpr TDateTime() = default;
    constexpr explicit TDateTime(double value) : m_value(value) {}

    // Composes a value from a date and a time of day (milliseconds count).
    static TDateTime fromDate(QDate date, QTime time = QTime(0, 0));
    // The value carries no time zone: a QDateTime is taken and given as the wall-clock time it shows.
    static TDateTime fromDateTime(const QDateTime &dateTime)
    {
        return fromDate(dateTime.date(), dateTime.time());
    }
    QDateTime toDateTime() const;

    constexpr double value() const { return m_value; }

    // The value rounded to the millisecond, split into date and time of day.
    // Returns false when the value lies outside 01.01.0001 .. 31.12.9999 or is not finite.
    bool decode(QDate *date, QTime *time) const;
    QDate date() const;
    QTime time() const;

    // The same time of day on another date.
    TDateTime withDate(QDate date) const;

    friend constexpr bool operator==(TDateTime a, TDateTime b) { return a.m_value == b.m_value; }

private:
    double m_value = 0.0;
};

// The time of day the address date pickers carry (05:49:50.421): their design value is
// 39262.2429446875, and files keep that time next to each address date.
inline constexpr double kPickerTimeOfDay = 0.2429446875;
QTime pickerTimeOfDay();
