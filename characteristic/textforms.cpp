// SPDX-License-Identifier: GPL-3.0-or-later
// Text forms of the values of a characteristic.
#include "textforms.h"

#include <QCoreApplication>
#include <QList>
#include <QRegularExpression>

#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <string_view>

namespace {

// ---- Date and time patterns -------------------------------------------------------------------

struct Token
{
    // Hour12 stays in a token list only together with a Marker; without one tokenize() turns it
    // into Hour24.
    enum Kind
    {
        Literal,
        Day,
        Month,
        Year,
        Hour12,
        Hour24,
        Minute,
        Second,
        Marker
    };
    Kind kind = Literal;
    // The width matters for writing. Reading in match() takes one or two digits whatever it is,
    // and four for a year.
    int width = 0; // digits written: 1 = no leading zero, 2 = two digits, 4 = year
    QString text;  // for literals
};

using Tokens = QList<Token>;

// Joins neighbouring literals into one token, so the trimming at the end of tokenize() has one
// token to look at on each side, and the time separator is found whole.
void appendLiteral(Tokens &tokens, const QString &text)
{
    if (text.isEmpty())
        return;
    if (!tokens.isEmpty() && tokens.last().kind == Token::Literal)
        tokens.last().text += text;
    else
        tokens.append({Token::Literal, 0, text});
}

// Splits a Qt date or time pattern into fields and literals. Returns false when the pattern has
// a field we cannot write as plain digits (month names, weekdays, eras).
bool tokenize(const QString &pattern, bool time, Tokens *out)
{
    // Built aside and handed over at the end: when the pattern is refused, *out stays as the
    // caller left it.
    Tokens tokens;
    bool marker = false;
    for (qsizetype i = 0; i < pattern.size();) {
        const QChar c = pattern.at(i);
        // Quoted text is taken letter by letter, so a d or an M inside it is no field. A quote
        // that is never closed runs to the end of the pattern.
        if (c == u'\'') {
            QString literal;
            ++i;
            if (i < pattern.size() && pattern.at(i) == u'\'') { // '' is a quote
                appendLiteral(tokens, QStringLiteral("'"));
                ++i;
                continue;
            }
            while (i < pattern.size()) {
                if (pattern.at(i) == u'\'') {
                    // Inside quotes a doubled quote stands for one quote character and does not
                    // end the literal.
                    if (i + 1 < pattern.size() && pattern.at(i + 1) == u'\'') {
                        literal += u'\'';
                        i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                literal += pattern.at(i++);
            }
            appendLiteral(tokens, literal);
            continue;
        }
        // A field is a run of one repeated letter, and the length of the run chooses its form: "d"
        // and "dd" are numbers, "ddd" is a weekday name.
        qsizetype run = 1;
        while (i + run < pattern.size() && pattern.at(i + run) == c)
            ++run;
        const char16_t u = c.unicode();
        const auto field = [&](Token::Kind kind, int width) { tokens.append({kind, width, {}}); };
        if (!time && u == 'd' && run <= 2) {
            field(Token::Day, int(run));
        } else if (!time && u == 'M' && run <= 2) {
            field(Token::Month, int(run));
        } else if (!time && u == 'y') {
            field(Token::Year, 4); // two-digit years would read back in the wrong century
        } else if (time && (u == 'h' || u == 'H') && run <= 2) {
            field(u == 'h' ? Token::Hour12 : Token::Hour24, int(run));
        } else if (time && u == 'm' && run <= 2) {
            // Minutes and seconds are written with two digits even when the pattern has a single
            // letter.
            field(Token::Minute, 2);
        } else if (time && u == 's' && run <= 2) {
            field(Token::Second, 2);
        } else if (time && (u == 'a' || u == 'A')) {
            // "AP", "ap", "A" and "a" all show the day half
            if (i + run < pattern.size() && (pattern.at(i + run) == u'p' || pattern.at(i + run) == u'P'))
                ++run;
            // The letters' case is dropped, since the text written comes from amText and pmText.
            field(Token::Marker, 0);
            marker = true;
        } else if (time && (u == 't' || u == 'z')) {
            // time zones and milliseconds are not part of the stored time
        } else if (QStringLiteral("dMyhHmszaAt").contains(c)) {
            // A field letter that no branch above took: a run too long, such as MMM, or a letter
            // of the other kind, such as an hour in a date pattern.
            return false;
        } else {
            appendLiteral(tokens, pattern.mid(i, run));
        }
        i += run;
    }
    // what stood around a dropped time zone
    if (!tokens.isEmpty() && tokens.first().kind == Token::Literal) {
        // Only blanks at the outer ends go. For "H:mm:ss t" the zone adds no token, and the blank
        // before it would otherwise end every time written.
        QString &t = tokens.first().text;
        while (!t.isEmpty() && t.front().isSpace())
            t.remove(0, 1);
    }
    if (!tokens.isEmpty() && tokens.last().kind == Token::Literal) {
        QString &t = tokens.last().text;
        while (!t.isEmpty() && t.back().isSpace())
            t.chop(1);
    }
    // A literal made of blanks alone is empty after the trimming and would be a token that matches
    // nothing.
    tokens.removeIf([](const Token &t) { return t.kind == Token::Literal && t.text.isEmpty(); });
    if (!marker) {
        // In a Qt pattern h without a day-half marker counts from 0 to 23. Left as Hour12, 15:00
        // would be written as 3:00 with nothing to tell the half.
        for (Token &t : tokens) {
            if (t.kind == Token::Hour12)
                t.kind = Token::Hour24;
        }
    }
    *out = tokens;
    return true;
}

// The reverse of tokenize(): the pattern it builds gives the same tokens when split again. This is
// how fromLocale() keeps a normalised pattern, for example dd.MM.yyyy out of dd.MM.yy.
QString tokensToPattern(const Tokens &tokens)
{
    QString p;
    for (const Token &t : tokens) {
        switch (t.kind) {
        case Token::Literal: {
            // Letters and quotes must be quoted, or the next tokenize() would take them for
            // fields: the literal " de " becomes "' de '", while ". " stays bare.
            bool plain = true;
            for (QChar c : t.text)
                plain = plain && !c.isLetter() && c != u'\'';
            p += plain ? t.text : u'\'' + QString(t.text).replace(u'\'', QStringLiteral("''")) + u'\'';
            break;
        }
        case Token::Day:
            p += QString(t.width, u'd');
            break;
        case Token::Month:
            p += QString(t.width, u'M');
            break;
        case Token::Year:
            p += QStringLiteral("yyyy");
            break;
        case Token::Hour12:
            p += QString(t.width, u'h');
            break;
        case Token::Hour24:
            p += QString(t.width, u'H');
            break;
        case Token::Minute:
            p += QStringLiteral("mm");
            break;
        case Token::Second:
            p += QStringLiteral("ss");
            break;
        case Token::Marker:
            p += QStringLiteral("AP");
            break;
        }
    }
    return p;
}

// Patterns change only with the locale, so the last one of each kind is kept tokenized: a file
// of ten thousand rows converts as many dates.
const Tokens &tokensOf(const QString &pattern, bool time)
{
    struct Cache
    {
        QString pattern;
        Tokens tokens;
        bool valid = false;
    };
    // One slot for dates and one for times, for each thread, so no locking is needed. The returned
    // reference holds until the same thread asks for another pattern of the same kind; a date and
    // a time may be used side by side.
    thread_local Cache caches[2];
    Cache &cache = caches[time ? 1 : 0];
    if (!cache.valid || cache.pattern != pattern) {
        // Cleared first because tokenize() leaves its output alone on failure. A refused pattern
        // is thus cached as an empty list, against which matchDate() finds no valid date.
        cache.tokens.clear();
        tokenize(pattern, time, &cache.tokens);
        cache.pattern = pattern;
        cache.valid = true;
    }
    return cache.tokens;
}

// The digits zero-padded to the width in front, appended without a text of their own: a list of
// ten thousand rows formats as many dates.
void appendNumber(QString &out, int value, int width)
{
    // Enough for a 32-bit int, which takes at most 11 characters with its sign.
    char digits[16];
    const std::to_chars_result r = std::to_chars(digits, digits + sizeof digits, value);
    const qsizetype n = r.ptr - digits;
    // The width is a minimum: 5 with width 2 gives 05, and 12 with width 1 stays 12.
    for (qsizetype i = n; i < width; ++i)
        out += u'0';
    out.append(QLatin1StringView(digits, n));
}

QString format(const Tokens &tokens, QDate date, QTime time, const FormatSettings &fs)
{
    QString out;
    // A date or a time in the usual patterns fits, so the string does not grow piece by piece.
    out.reserve(20);
    for (const Token &t : tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Day:
            appendNumber(out, date.day(), t.width);
            break;
        case Token::Month:
            appendNumber(out, date.month(), t.width);
            break;
        case Token::Year:
            appendNumber(out, date.year(), 4);
            break;
        case Token::Hour24:
            appendNumber(out, time.hour(), t.width);
            break;
        case Token::Hour12: {
            // On a 12-hour clock both midnight and noon show 12: hour 0 gives 12, 12 gives 12 and
            // 13 gives 1.
            const int h = time.hour() % 12;
            appendNumber(out, h == 0 ? 12 : h, t.width);
            break;
        }
        case Token::Minute:
            appendNumber(out, time.minute(), 2);
            break;
        case Token::Second:
            appendNumber(out, time.second(), 2);
            break;
        case Token::Marker:
            out += time.hour() < 12 ? fs.amText : fs.pmText;
            break;
        }
    }
    return out;
}

struct Fields
{
    // Zero stands for a field the pattern lacks; a day, month or year left at zero makes no valid
    // date.
    int day = 0, month = 0, year = 0, hour = 0, minute = 0, second = 0;
    int half = -1; // -1 no marker, 0 am, 1 pm
};

bool matchMarker(QStringView text, qsizetype *pos, const FormatSettings &fs, Fields *f)
{
    // The order carries meaning: morning texts at even places, afternoon ones at odd places, so i
    // % 2 is the half. The locale's own texts are tried before the English ones.
    const QString candidates[] = {fs.amText, fs.pmText, QStringLiteral("AM"), QStringLiteral("PM")};
    for (int i = 0; i < 4; ++i) {
        const QString &m = candidates[i];
        // An empty text must be skipped, as it would match at every position and settle the half
        // without a marker being there.
        if (!m.isEmpty() && text.mid(*pos).startsWith(m, Qt::CaseInsensitive)) {
            *pos += m.size();
            f->half = i % 2;
            return true;
        }
    }
    return false;
}

enum class Match
{
    Failed,
    Complete,
    // The text ended early, but hours and minutes were read; matchTime() accepts this as a time.
    StoppedAfterMinutes
};

// Matches the tokens from *pos on; numbers take one or two digits (a year four), a blank in the
// pattern takes any run of blanks. When stopAfterMinutes is set, text may end once minutes (or
// seconds) are read.
Match match(const Tokens &tokens, QStringView text, qsizetype *pos, const FormatSettings &fs, Fields *f,
            bool stopAfterMinutes)
{
    // Advances a copy, so *pos is unchanged on failure. The fields in *f may by then be partly
    // filled and must not be used.
    qsizetype p = *pos;
    for (const Token &t : tokens) {
        // With H:mm:ss the text "14:30" ends before the second colon and is accepted with zero
        // seconds. The minute test works because matchTime() starts it at -1. A time that ends
        // before its marker keeps half at -1, and its hour is read as a 24-hour one.
        if (stopAfterMinutes && p == text.size() && f->minute >= 0 &&
            (t.kind == Token::Literal || t.kind == Token::Second || t.kind == Token::Marker)) {
            *pos = p; // the rest of the time is left out
            return Match::StoppedAfterMinutes;
        }
        if (t.kind == Token::Literal) {
            for (QChar c : t.text) {
                // The no-break spaces count as blanks because locale patterns use them, as before
                // the day-half marker, where people type a plain space. The loop may also take
                // none, so "2:30:00PM" matches a pattern with a blank before the marker.
                if (isBlank(c) || c == QChar(0x00A0) || c == QChar(0x202F)) {
                    while (p < text.size() &&
                           (isBlank(text[p]) || text[p] == QChar(0x00A0) || text[p] == QChar(0x202F)))
                        ++p;
                } else {
                    if (p >= text.size() || text[p] != c)
                        return Match::Failed;
                    ++p;
                }
            }
            continue;
        }
        if (t.kind == Token::Marker) {
            if (!matchMarker(text, &p, fs, f))
                return Match::Failed;
            continue;
        }
        // One digit is enough outside the year, so "5.3.2010" is read by dd.MM.yyyy. The upper
        // limit also splits fields that have no literal between them.
        const int maxDigits = t.kind == Token::Year ? 4 : 2;
        const int minDigits = t.kind == Token::Year ? 4 : 1;
        int value = 0, digits = 0;
        while (p < text.size() && digits < maxDigits && text[p] >= u'0' && text[p] <= u'9') {
            value = value * 10 + (text[p].unicode() - '0');
            ++p;
            ++digits;
        }
        if (digits < minDigits)
            return Match::Failed;
        switch (t.kind) {
        case Token::Day:
            f->day = value;
            break;
        case Token::Month:
            f->month = value;
            break;
        case Token::Year:
            f->year = value;
            break;
        case Token::Hour12:
        case Token::Hour24:
            f->hour = value;
            break;
        case Token::Minute:
            f->minute = value;
            break;
        case Token::Second:
            f->second = value;
            break;
        default:
            break;
        }
    }
    *pos = p;
    return Match::Complete;
}

std::optional<QDate> matchDate(QStringView text, qsizetype *pos, const FormatSettings &fs)
{
    Fields f;
    if (match(tokensOf(fs.shortDatePattern, false), text, pos, fs, &f, false) != Match::Complete)
        return std::nullopt;
    // QDate does the calendar check: 31.02.2010 matches the pattern but makes an invalid date.
    const QDate d(f.year, f.month, f.day);
    if (!d.isValid() || f.year < 1)
        return std::nullopt;
    return d;
}

std::optional<QTime> matchTime(QStringView text, qsizetype *pos, const FormatSettings &fs)
{
    Fields f;
    // Marks the minutes as not read yet; match() allows an early end of the text only once this
    // has changed.
    f.minute = -1;
    const Match m = match(tokensOf(fs.longTimePattern, true), text, pos, fs, &f, true);
    if (m == Match::Failed)
        return std::nullopt;
    if (f.minute < 0)
        f.minute = 0;
    if (f.half >= 0) {
        // With a marker the hour must be one that a 12-hour clock shows, so "15:00 PM" is refused,
        // not corrected.
        if (f.hour < 1 || f.hour > 12)
            return std::nullopt;
        // The remainder turns 12 into 0 before the half is added: 12 AM gives 0, 12 PM gives 12
        // and 3 PM gives 15.
        f.hour = f.hour % 12 + (f.half == 1 ? 12 : 0);
    }
    if (f.hour > 23 || f.minute > 59 || f.second > 59)
        return std::nullopt;
    return QTime(f.hour, f.minute, f.second);
}

std::optional<TDateTime> dateTimeOf(QStringView text, const FormatSettings &fs)
{
    const QStringView t = trimmedBlanks(text);
    qsizetype pos = 0;
    const std::optional<QDate> date = matchDate(t, &pos, fs);
    if (!date)
        return std::nullopt;
    // The text was trimmed, so reaching its end here means a date with no time.
    if (pos == t.size())
        return TDateTime::fromDate(*date);
    // At least one blank must part the date from the time; further ones are skipped below.
    if (!isBlank(t[pos]))
        return std::nullopt;
    while (pos < t.size() && isBlank(t[pos]))
        ++pos;
    const std::optional<QTime> time = matchTime(t, &pos, fs);
    // Text left after the time refuses the whole value, so no part of the input is dropped
    // unnoticed.
    if (!time || pos != t.size())
        return std::nullopt;
    return TDateTime::fromDate(*date, *time);
}

QString quoted(const QString &text)
{
    return u'«' + text + u'»';
}

void setError(QString *error, const QString &message)
{
    // Callers may pass null when they need no message.
    if (error)
        *error = message;
}

// ---- Decimals ---------------------------------------------------------------------------------

std::optional<double> decimalOf(QStringView text, QStringView separator)
{
    const QStringView t = trimmedBlanks(text);
    // A plain copy of the number with a point as its separator, because std::from_chars knows no
    // locale and takes no other separator.
    std::string ascii;
    ascii.reserve(size_t(t.size()));
    qsizetype p = 0;
    if (p < t.size() && (t[p] == u'+' || t[p] == u'-'))
        ascii += char(t[p++].unicode());
    int mantissaDigits = 0, separators = 0;
    int leadingIntegerDigits = 0, leadingFractionZeros = 0; // for telling underflow from overflow
    bool significantSeen = false;
    while (p < t.size()) {
        const QChar c = t[p];
        if (c >= u'0' && c <= u'9') {
            ascii += char(c.unicode());
            ++mantissaDigits;
            if (c != u'0')
                significantSeen = true;
            // The counts give the decimal magnitude: "0012,5" has two leading integer digits,
            // "0,0003" three zeros after the separator. They are needed only when the conversion
            // reports a value out of range.
            if (separators == 0 && significantSeen)
                ++leadingIntegerDigits;
            else if (separators == 1 && !significantSeen)
                ++leadingFractionZeros;
            ++p;
        } else if (!separator.isEmpty() && t.mid(p).startsWith(separator) && separators == 0) {
            // Taken once: in "1,2,3" the second comma ends the mantissa, and the text is refused
            // below as not read to its end. An empty separator is excluded by the condition, as it
            // would match anywhere.
            ascii += '.';
            ++separators;
            p += separator.size();
        } else {
            break;
        }
    }
    // A sign or a separator alone is no number; one digit on either side of the separator is
    // enough.
    if (mantissaDigits == 0)
        return std::nullopt;
    long long exponent = 0;
    if (p < t.size() && (t[p] == u'e' || t[p] == u'E')) {
        ascii += 'e';
        ++p;
        bool negative = false;
        if (p < t.size() && (t[p] == u'+' || t[p] == u'-')) {
            negative = t[p] == u'-';
            ascii += char(t[p++].unicode());
        }
        int expDigits = 0;
        while (p < t.size() && t[p] >= u'0' && t[p] <= u'9') {
            ascii += char(t[p].unicode());
            // The value stops growing after six digits, so a long row of exponent digits cannot
            // overflow it; by then it is already far outside the range of a double.
            if (exponent < 100000)
                exponent = exponent * 10 + (t[p].unicode() - '0');
            ++p;
            ++expDigits;
        }
        if (expDigits == 0)
            return std::nullopt;
        if (negative)
            exponent = -exponent;
    }
    // Trailing text of whatever kind, a unit or a group of thousands after a blank, refuses the
    // number.
    if (p != t.size())
        return std::nullopt;
    const char *first = ascii.data();
    const char *last = ascii.data() + ascii.size();
    // There is at least one digit by now, so *first exists. The sign is taken off here because
    // std::from_chars does not accept a plus.
    const bool negative = *first == '-';
    if (*first == '+' || *first == '-')
        ++first;
    double value = 0;
    const auto result = std::from_chars(first, last, value);
    if (result.ptr != last)
        return std::nullopt;
    if (result.ec == std::errc::result_out_of_range) {
        // The same error code covers numbers too large and too small, so the magnitude decides:
        // "1e400" gives 1 + 400 = 401 and is refused, "1e-400" gives 1 - 400 = -399 and becomes
        // zero.
        const long long magnitude =
            (leadingIntegerDigits > 0 ? leadingIntegerDigits : -leadingFractionZeros) + exponent;
        if (magnitude > 0)
            return std::nullopt; // beyond the double range
        value = 0;               // too small to hold: zero, as the platform conversion gives
    } else if (result.ec != std::errc()) {
        return std::nullopt;
    }
    return negative ? -value : value;
}

} // namespace

// ---- Format settings --------------------------------------------------------------------------

FormatSettings FormatSettings::russian()
{
    // The values are given by position, so their order must follow the members' declaration. The
    // day-half texts are empty because the pattern has no marker.
    return {
        QStringLiteral("dd.MM.yyyy"), QStringLiteral("H:mm:ss"), QStringLiteral(":"), QString(), QString(),
        QStringLiteral(",")};
}

FormatSettings FormatSettings::iso()
{
    return {
        QStringLiteral("yyyy-MM-dd"), QStringLiteral("HH:mm:ss"), QStringLiteral(":"), QString(), QString(),
        QStringLiteral(".")};
}

FormatSettings FormatSettings::fromLocale(const QLocale &locale)
{
    // The C locale and an unspecified one name no country's forms, so the Russian ones are used.
    if (locale.language() == QLocale::C || locale.language() == QLocale::AnyLanguage)
        return russian();
    FormatSettings fs;
    fs.amText = locale.amText();
    fs.pmText = locale.pmText();
    fs.decimalSeparator = locale.decimalPoint();

    Tokens date;
    // The locale's pattern is kept in normalised form: a four-digit year, no month names. If
    // tokenize() refuses it, the assignment is skipped.
    if (tokenize(locale.dateFormat(QLocale::ShortFormat), false, &date))
        fs.shortDatePattern = tokensToPattern(date);
    // No date could be read or written with an empty pattern.
    if (fs.shortDatePattern.isEmpty())
        fs.shortDatePattern = russian().shortDatePattern;

    Tokens time;
    // For Russian the fixed H:mm:ss is used whatever the locale data says, so the times match
    // those of russian().
    if (locale.language() == QLocale::Russian) {
        tokenize(russian().longTimePattern, true, &time);
    } else if (!tokenize(locale.timeFormat(QLocale::LongFormat), true, &time)) {
        tokenize(QStringLiteral("HH:mm:ss"), true, &time);
    }
    fs.longTimePattern = tokensToPattern(time);
    fs.timeSeparator = QStringLiteral(":");
    // The separator is what stands right after the first hour field, such as the point in
    // HH.mm.ss; without one the colon set above remains.
    for (qsizetype i = 0; i + 1 < time.size(); ++i) {
        if ((time[i].kind == Token::Hour12 || time[i].kind == Token::Hour24) &&
            time[i + 1].kind == Token::Literal) {
            fs.timeSeparator = time[i + 1].text;
            break;
        }
    }
    return fs;
}

// ---- Forms ------------------------------------------------------------------------------------

bool isYes(const QString &cell)
{
    // An exact comparison: a different case, outer blanks or an empty cell all count as no.
    return cell == QStringLiteral("Да");
}

QString yesNoText(bool yes)
{
    return yes ? QStringLiteral("Да") : QStringLiteral("Нет");
}

QString shortDateText(QDate date, const FormatSettings &fs)
{
    if (!date.isValid())
        return QString();
    // A date pattern has no time fields, so the time passed here is a filler.
    return format(tokensOf(fs.shortDatePattern, false), date, QTime(0, 0), fs);
}

QString dateTimeText(TDateTime value, const FormatSettings &fs)
{
    QDate date;
    QTime time;
    if (!value.decode(&date, &time))
        return QString();
    QString text = shortDateText(date, fs);
    // Midnight is written as the date alone, and dateTimeOf() accepts a date without a time when
    // reading it back.
    if (time.hour() != 0 || time.minute() != 0 || time.second() != 0)
        text += u' ' + format(tokensOf(fs.longTimePattern, true), date, time, fs);
    return text;
}

QString decimalText(double value, const FormatSettings &fs)
{
    // decimalOf() reads neither this nor the INF forms back; keptDecimal() allows for that.
    if (std::isnan(value))
        return QStringLiteral("NAN");
    if (std::isinf(value))
        return value < 0 ? QStringLiteral("-INF") : QStringLiteral("INF");
    if (value == 0)
        return QStringLiteral("0"); // also -0

    // The exact decimal expansion (a double has fewer than 780 significant digits, so nothing is
    // rounded here; to_chars, unlike printf, without the locale and the cost of a list of
    // thousands of rows), rounded half away from zero at the 15th significant digit; fixed or
    // scientific is chosen after rounding.
    char buffer[800];
    const std::to_chars_result printed =
        std::to_chars(buffer, buffer + sizeof buffer, std::fabs(value), std::chars_format::scientific, 780);
    const std::string_view s(buffer, size_t(printed.ptr - buffer));
    const size_t e = s.find('e');
    // The text has the form d.ddd…e±xx, so the fraction starts at index 2 and ends before the e.
    const std::string_view digits = s.substr(2, e - 2); // those after the first
    int exponent = 0;
    // std::from_chars takes a minus but no plus, so a plus is stepped over together with the e.
    std::from_chars(s.data() + e + (s[e + 1] == '+' ? 2 : 1), s.data() + s.size(), exponent);
    std::string kept(1, s[0]);
    kept.append(digits.substr(0, 14));
    // kept holds 15 digits, the first and 14 more, so index 14 of the fraction is the sixteenth.
    // The digits before it are exact, so this one alone decides a rounding half away from zero.
    const char sixteenth = digits[14];
    if (sixteenth >= '5') {
        int i = 14;
        while (i >= 0 && kept[size_t(i)] == '9')
            kept[size_t(i--)] = '0';
        if (i < 0) {
            // All 15 digits were nines: 999999999999999.875 becomes a 1 followed by zeros, and its
            // exponent goes from 14 to 15. That moves it to the scientific form, 1E15.
            kept.insert(kept.begin(), '1');
            kept.pop_back();
            ++exponent;
        } else {
            ++kept[size_t(i)];
        }
    }
    // Trailing zeros say nothing here; those of a whole number are put back below from the
    // exponent.
    while (kept.size() > 1 && kept.back() == '0')
        kept.pop_back();

    const QString sep = fs.decimalSeparator;
    QString out = value < 0 ? QStringLiteral("-") : QString();
    const QString d = QString::fromLatin1(kept.data(), qsizetype(kept.size()));
    if (exponent >= -4 && exponent < 15) {
        if (exponent >= 0) {
            const qsizetype intDigits = exponent + 1;
            // 1200 is kept as "12" with exponent 3, so four integer digits are due and two zeros
            // are added. 1234.5 has more digits than its integer part and is split after the
            // fourth.
            if (d.size() <= intDigits) {
                out += d + QString(intDigits - d.size(), u'0');
            } else {
                out += d.left(intDigits) + sep + d.mid(intDigits);
            }
        } else {
            // 0.00012 has exponent -4 and digits "12": three zeros follow the separator, giving
            // 0,00012 in the Russian form.
            out += u'0' + sep + QString(-exponent - 1, u'0') + d;
        }
    } else {
        out += d.left(1);
        if (d.size() > 1)
            out += sep + d.mid(1);
        // A positive exponent gets no plus, as in 1,5E20, and decimalOf() reads it either way.
        out += u'E' + QString::number(exponent);
    }
    return out;
}

QString wholeNumberText(int value)
{
    return QString::number(value);
}

std::optional<QDate> parseShortDate(const QString &text, const FormatSettings &fs, QString *error)
{
    const QStringView t = trimmedBlanks(text);
    qsizetype pos = 0;
    std::optional<QDate> d = matchDate(t, &pos, fs);
    // A valid date with more text after it, such as a time, is refused too.
    if (!d || pos != t.size()) {
        setError(error, QCoreApplication::translate("har", "%1 не является датой").arg(quoted(text)));
        return std::nullopt;
    }
    return d;
}

std::optional<TDateTime> parseDateTime(const QString &text, const FormatSettings &fs, QString *error)
{
    std::optional<TDateTime> v = dateTimeOf(text, fs);
    if (!v)
        setError(error,
                 QCoreApplication::translate("har", "%1 не является датой и временем").arg(quoted(text)));
    return v;
}

std::optional<double> parseDecimal(const QString &text, const FormatSettings &fs, QString *error)
{
    std::optional<double> v = decimalOf(text, fs.decimalSeparator);
    if (!v)
        setError(error, QCoreApplication::translate("har", "%1 не является числом").arg(quoted(text)));
    return v;
}

namespace {

// A slash date as the US and the British desktops write it, with their times: the numbers
// before the year, then a time with or without a day-half marker.
std::optional<TDateTime> slashDateTime(QStringView text, QString *why)
{
    // Groups 1 and 2 are the numbers before the year, 4 to 6 the time and 7 the first letter of
    // the marker, written as PM, pm or p.m. The pattern is compiled once.
    static const QRegularExpression form(QStringLiteral(
        "^([0-9]{1,2})/([0-9]{1,2})/"
        "([0-9]{4})(?:\\s+([0-9]{1,2}):([0-9]{2})(?::([0-9]{2}))?(?:\\s*([AaPp])\\.?[Mm]\\.?)?)?$"));
    const QRegularExpressionMatch m = form.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const int a = m.capturedView(1).toInt(), b = m.capturedView(2).toInt(), year = m.capturedView(3).toInt();
    const bool timed = m.hasCaptured(4);
    const bool marked = m.hasCaptured(7);
    int hour = timed ? m.capturedView(4).toInt() : 0;
    const int minute = timed ? m.capturedView(5).toInt() : 0;
    const int second = m.hasCaptured(6) ? m.capturedView(6).toInt() : 0;
    if (marked) {
        if (hour < 1 || hour > 12)
            return std::nullopt;
        hour = hour % 12 + (m.capturedView(7).compare(u"p", Qt::CaseInsensitive) == 0 ? 12 : 0);
    }
    const QTime time(hour, minute, second);
    // Refuses times such as 25:00 or 10:75; a date without a time passes as 0:00.
    if (!time.isValid())
        return std::nullopt;
    // The US writes a day-half marker with every time, the British a 24-hour time; a date
    // alone is told only by a number that cannot be a month.
    bool american;
    // So 3/4/2010 2:05 PM is the 4th of March, 3/4/2010 14:05 the 3rd of April, and 25/3/2010 and
    // 3/25/2010 are both the 25th of March. With equal numbers, as in 5/5/2010, both readings
    // agree.
    if (marked)
        american = true;
    else if (timed || (a > 12 && b <= 12))
        american = false;
    else if (b > 12 && a <= 12)
        american = true;
    else if (a == b)
        american = false;
    else {
        // Both numbers could be a month, as in 3/4/2010, so the value is not guessed. The reason
        // names both readings, but only when both are real dates.
        const QDate us(year, a, b), british(year, b, a);
        if (why && us.isValid() && british.isValid())
            *why = QCoreApplication::translate("har", "%1 можно прочесть и как %2, и как %3")
                       .arg(quoted(text.toString()), shortDateText(british, FormatSettings::russian()),
                            shortDateText(us, FormatSettings::russian()));
        return std::nullopt;
    }
    const QDate date = american ? QDate(year, a, b) : QDate(year, b, a);
    if (!date.isValid() || year < 1)
        return std::nullopt;
    return TDateTime::fromDate(date, time);
}

// The text as a save writes it: these characters become spaces.
QString asSaved(const QString &text)
{
    QString t = text;
    for (QChar &c : t) {
        const char16_t u = c.unicode();
        // One character replaces one, so the text keeps its length and its positions.
        if (u == 0 || u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 ||
            u == 0x2029)
            c = u' ';
    }
    return t;
}

} // namespace

bool isBlankStoredText(const QString &text)
{
    // A text of line breaks alone counts as blank, since a save would turn them into spaces.
    return trimmedBlanks(asSaved(text)).isEmpty();
}

std::optional<TDateTime> readStoredDateTime(const QString &stored, QString *why)
{
    static const FormatSettings russian = FormatSettings::russian();
    const QString text = asSaved(stored);
    // The stored forms are tried from the most to the least certain: the Russian one, then year
    // first, then slashes. The user's locale plays no part, so a file reads the same on each
    // desktop.
    if (std::optional<TDateTime> v = dateTimeOf(text, russian))
        return v;
    static const FormatSettings iso = [] {
        FormatSettings fs = FormatSettings::russian();
        fs.shortDatePattern = QStringLiteral("yyyy-MM-dd");
        return fs;
    }();
    QString t = trimmedBlanks(text).toString();
    // The T stands at index 10 only after a four-digit year and two-digit month and day; once it
    // is a space, the text fits the year-first pattern with a time.
    if (t.size() > 10 && t[10] == u'T' && t[4] == u'-')
        t[10] = u' '; // 2010-03-15T05:49:50
    if (std::optional<TDateTime> v = dateTimeOf(t, iso))
        return v;
    QString reason;
    if (std::optional<TDateTime> v = slashDateTime(t, &reason))
        return v;
    // The reason from the slash form, which shows two possible readings, is worth more than the
    // general one.
    if (why)
        *why = !reason.isEmpty()
                   ? reason
                   : QCoreApplication::translate("har", "%1 не читается как дата").arg(quoted(stored));
    return std::nullopt;
}

std::optional<double> readStoredDecimal(const QString &stored, QString *why)
{
    const QString text = asSaved(stored);
    // "1,5" and "1.5" both give 1.5. A text with both signs, such as "1.234,5", fails each attempt
    // and is not guessed at.
    if (std::optional<double> v = decimalOf(text, u","))
        return v;
    if (std::optional<double> v = decimalOf(text, u"."))
        return v;
    if (why)
        *why = QCoreApplication::translate("har", "%1 не читается как число").arg(quoted(stored));
    return std::nullopt;
}

Typed<double> storedDecimal(const QString &text, const FormatSettings &fs)
{
    if (text.isEmpty())
        return {};
    // The number is rounded as a save would write it; a text that reads as no number is kept
    // unchanged.
    if (const std::optional<double> v = readStoredDecimal(text))
        return keptDecimal(*v, fs);
    return Typed<double>::keptText(text);
}

Typed<QDate> storedDate(const QString &text)
{
    // The reader for dates with times is used, so a stored time is accepted and then dropped.
    if (const std::optional<TDateTime> v = readStoredDateTime(text))
        return v->date();
    return Typed<QDate>::keptText(text);
}

QString keptReason(const Typed<double> &value)
{
    QString why;
    // The reason is not stored with the value: the kept text is read once more just to get it. A
    // value that is not kept gives an empty reason.
    if (value.kept)
        readStoredDecimal(value.unread, &why);
    return why;
}

QString keptReason(const Typed<TDateTime> &value)
{
    QString why;
    if (value.kept)
        readStoredDateTime(value.unread, &why);
    return why;
}

QString addressDateText(const AddressDate &value, const FormatSettings &fs)
{
    return value.value ? shortDateText(value.date(), fs) : value.unread;
}

QString keptReason(const Typed<QDate> &value)
{
    QString why;
    // The same reader as in storedDate(), so the reason fits the attempt that failed.
    if (value.kept)
        readStoredDateTime(value.unread, &why);
    return why;
}

double keptDecimal(double value, const FormatSettings &fs)
{
    // Writes the number and reads it back, so memory holds what a save and a reload would give:
    // 0.1 + 0.2 becomes exactly the double for 0.3. NAN and INF do not read back and stay as they
    // are.
    return decimalOf(decimalText(value, fs), fs.decimalSeparator).value_or(value);
}

Typed<int> typedWholeNumber(const QString &text)
{
    // An empty field is no value and no error, unlike text that cannot be read.
    if (text.isEmpty())
        return {};
    if (const std::optional<int> n = parseWholeNumber(text))
        return *n;
    return Typed<int>::unreadText(text);
}

Typed<double> typedDecimal(const QString &text, const FormatSettings &fs)
{
    if (text.isEmpty())
        return {};
    if (const std::optional<double> n = parseDecimal(text, fs))
        return keptDecimal(*n, fs);
    return Typed<double>::unreadText(text);
}

Typed<QDate> typedDate(const QString &text, const FormatSettings &fs)
{
    // No error text is asked for here; the unread text itself marks the failure and can be shown
    // again as typed.
    if (const std::optional<QDate> d = parseShortDate(text, fs))
        return *d;
    return Typed<QDate>::unreadText(text);
}

QString typedText(const Typed<int> &value)
{
    // Without a value the user's own text comes back, so a mistyped cell survives a round through
    // the form.
    return value.value ? wholeNumberText(*value.value) : value.unread;
}

QString typedText(const Typed<double> &value, const FormatSettings &fs)
{
    return value.value ? decimalText(*value.value, fs) : value.unread;
}

QString typedText(const Typed<QDate> &value, const FormatSettings &fs)
{
    return value.value ? shortDateText(*value.value, fs) : value.unread;
}

QStringList liabilityCells(const TLiabilityEntry &row, const FormatSettings &fs)
{
    // The order of the cells is shared with liabilityFromCells(): date, heaviness, then the three
    // flags. Change both together.
    return {typedText(row.date, fs), row.heaviness, yesNoText(row.deprivation), yesNoText(row.infancy),
            yesNoText(row.respite)};
}

TLiabilityEntry liabilityFromCells(const QStringList &cells, const FormatSettings &fs)
{
    // QStringList::value() gives an empty string past the end, so a short row yields an unread
    // date, empty text and flags that are off.
    return {typedDate(cells.value(0), fs), cells.value(1), isYes(cells.value(2)), isYes(cells.value(3)),
            isYes(cells.value(4))};
}
