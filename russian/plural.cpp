// SPDX-License-Identifier: GPL-3.0-or-later
#include "plural.h"

namespace ru {

// Picks the Russian noun form from the last two digits of a number, and counted() puts the number
// into the text for that form.
Plural pluralOf(qint64 n)
{
    const qint64 a = n < 0 ? -n : n;
    const qint64 lastTwo = a % 100;
    const qint64 last = a % 10;
    // Tested before the last digit, or 111 would come out as One and 12 as Few.
    if (lastTwo >= 11 && lastTwo <= 14)
        return Plural::Many;
    if (last == 1)
        return Plural::One;
    if (last >= 2 && last <= 4)
        return Plural::Few;
    return Plural::Many;
}

QString counted(qint64 n, const QString &one, const QString &few, const QString &many)
{
    switch (pluralOf(n)) {
    case Plural::One:
        return one.arg(n);
    case Plural::Few:
        return few.arg(n);
    case Plural::Many:
        break;
    }
    return many.arg(n);
}

} // namespace ru
