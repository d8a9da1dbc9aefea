// SPDX-License-Identifier: GPL-3.0-or-later
// The date-time value of .har files.
#include "datetime.h"

#include <cmath>
#include <cstdint>

namespace {
constexpr qint64 kMsPerDay = 86400000;
// Julian day of 30.12.1899, day 0 of the scale.
constexpr qint64 kEpochJulianDay = 2415019;
// 01.01.0001 and 31.12.9999 on the scale.
constexpr qint64 kMinDay = -693593;
constexpr qint64 kMaxDay = 2958465;
} // namespace

// Before day 0 the time is subtracted, because the fraction's magnitude is the time. Day -2 at
// 18:00 becomes -2.75; adding would give -1.25, which decode() reads as day -1 at 06:00. An
// invalid time counts as midnight.
TDateTime TDateTime::fromDate(QDate date, QTime time)
{
    const double day = double(date.toJulianDay() - kEpochJulianDay);
    const double fraction = double(QTime(0, 0).msecsTo(time.isValid() ? time : QTime(0, 0))) / kMsPerDay;
    return TDateTime(day < 0 ? day - fraction : day + fraction);
}

bool TDateTime::decode(QDate *date, QTime *time) const
{
    // This must come before llround(), which has no usable result for NaN or huge values. The
    // one-day margin lets through times on the outermost days, such as 2958465.5; the whole day is
    // checked exactly below.
    if (!std::isfinite(m_value) || m_value < double(kMinDay - 1) || m_value > double(kMaxDay + 1))
        return false;
    const qint64 ms = std::llround(m_value * double(kMsPerDay));
    const qint64 day = ms / kMsPerDay; // truncates toward zero, as the Windows type does
    if (day < kMinDay || day > kMaxDay)
        return false;
    if (date)
        *date = QDate::fromJulianDay(day + kEpochJulianDay);
    // For -1.25, ms is -108000000: the day is -1 and the remainder of the magnitude 21600000, or
    // 06:00.
    if (time)
        *time = QTime::fromMSecsSinceStartOfDay(int(std::llabs(ms) % kMsPerDay));
    return true;
}

QDate TDateTime::date() const
{
    QDate d;
    decode(&d, nullptr);
    return d;
}

QTime TDateTime::time() const
{
    QTime t;
    decode(nullptr, &t);
    return t;
}

QDateTime TDateTime::toDateTime() const
{
    QDate date;
    QTime time;
    if (!decode(&date, &time))
        return QDateTime();
    return QDateTime(date, time);
}

TDateTime TDateTime::withDate(QDate date) const
{
    QTime t;
    if (!decode(nullptr, &t))
        t = QTime(0, 0);
    return fromDate(date, t);
}

QTime pickerTimeOfDay()
{
    return TDateTime(kPickerTimeOfDay).time();
}
