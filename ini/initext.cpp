// SPDX-License-Identifier: GPL-3.0-or-later
#include "initext.h"

#include <QCoreApplication>

#include <limits>

// Narrows a view past outer spaces and tabs without copying, so the result lives only as long as
// the caller's text, and separately reads a whole text as a signed 32-bit number or gives nothing.
QStringView trimmedBlanks(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

std::optional<int> parseWholeNumber(QStringView text, QString *error)
{
    const auto fail = [&]() -> std::optional<int> {
        if (error)
            *error = QCoreApplication::translate("har", "%1 не является целым числом")
                         .arg(u'«' + text.toString() + u'»');
        return std::nullopt;
    };
    qsizetype p = 0;
    // Only spaces are skipped here: a leading tab, like any trailing blank, makes the text fail.
    while (p < text.size() && text[p] == u' ')
        ++p;
    bool negative = false;
    if (p < text.size() && (text[p] == u'+' || text[p] == u'-'))
        negative = text[p++] == u'-';
    int base = 10;
    // The sign comes before the base prefix, so "-$10" gives -16 and "$-10" fails.
    if (p < text.size() && (text[p] == u'$' || text[p] == u'x' || text[p] == u'X')) {
        base = 16;
        ++p;
    } else if (p + 1 < text.size() && text[p] == u'0' && (text[p + 1] == u'x' || text[p + 1] == u'X')) {
        base = 16;
        p += 2;
    }
    const qsizetype start = p;
    quint64 magnitude = 0;
    for (; p < text.size(); ++p) {
        const char16_t c = text[p].unicode();
        int digit;
        if (c >= '0' && c <= '9')
            digit = c - '0';
        else if (base == 16 && c >= 'a' && c <= 'f')
            digit = c - 'a' + 10;
        else if (base == 16 && c >= 'A' && c <= 'F')
            digit = c - 'A' + 10;
        else
            return fail();
        magnitude = magnitude * quint64(base) + quint64(digit);
        // Checked at each digit, so the 64-bit product cannot overflow however long the text; 2^31
        // itself passes because "-2147483648" needs it.
        if (magnitude > quint64(1) << 31)
            return fail();
    }
    // No digits were read: "", "-", "$" and "0x" end here.
    if (p == start)
        return fail();
    const qint64 value = negative ? -qint64(magnitude) : qint64(magnitude);
    // Refuses 2147483648 without a minus.
    if (value > std::numeric_limits<int>::max() || value < std::numeric_limits<int>::min())
        return fail();
    return int(value);
}
