// SPDX-License-Identifier: GPL-3.0-or-later
#include "partialdate.h"

#include <QDate>
#include <QStringList>

#include <limits>

namespace {

// A part of digits, or of question marks or nothing for an unknown one (0).
bool part(QStringView p, int width, int max, int *value)
{
    *value = 0;
    if (p.isEmpty() || p == QString(width, u'?'))
        return true;
    if (p.size() > width)
        return false;
    // Checked by hand because toInt() would also take a sign.
    for (QChar c : p) {
        if (c < u'0' || c > u'9')
            return false;
    }
    *value = p.toInt();
    return *value <= max;
}

} // namespace

std::optional<PartialDate> PartialDate::parse(QStringView text)
{
    const QStringView t = text.trimmed();
    // Exactly two slashes are required; the searches also give the bounds for the slices below.
    const qsizetype first = t.indexOf(u'/'), second = first < 0 ? -1 : t.indexOf(u'/', first + 1);
    if (second < 0 || t.indexOf(u'/', second + 1) >= 0)
        return std::nullopt;
    PartialDate d;
    if (!part(t.first(first), 2, 31, &d.day) ||
        !part(t.sliced(first + 1, second - first - 1), 2, 12, &d.month) ||
        !part(t.sliced(second + 1), 4, 9999, &d.year))
        return std::nullopt;
    if (d.knowsDay() && d.knowsMonth()) {
        // a year that is not known may be a leap one
        const int year = d.knowsYear() ? d.year : 2000;
        if (d.day > QDate(year, d.month, 1).daysInMonth())
            return std::nullopt;
    }
    return d;
}

QString PartialDate::text() const
{
    const auto two = [](int v) {
        return v > 0 ? QStringLiteral("%1").arg(v, 2, 10, QLatin1Char('0')) : QStringLiteral("??");
    };
    return two(day) + u'/' + two(month) + u'/' +
           (year > 0 ? QStringLiteral("%1").arg(year, 4, 10, QLatin1Char('0')) : QStringLiteral("????"));
}

qint64 PartialDate::sortKey(QStringView text)
{
    const std::optional<PartialDate> d = parse(text);
    // A wholly unknown date sorts with the texts that are no date, at the very end.
    if (!d || d->isEmpty())
        return std::numeric_limits<qint64>::max();
    const auto known = [](int v, int unknown) { return v > 0 ? v : unknown; };
    return qint64(known(d->year, 99999)) * 10000 + known(d->month, 99) * 100 + known(d->day, 99);
}
