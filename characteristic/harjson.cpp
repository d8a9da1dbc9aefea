// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON form of a characteristic.
#include "harjson.h"

#include "fields.h"
#include "harfile.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <iterator>
#include <span>

namespace har {
namespace {

// A small writer of our own: QJsonDocument sorts members, and the file's order reads better.
class Writer
{
public:
    // Callers append punctuation and literals to this buffer directly between calls, so every
    // method here measures from its current size and must leave it ending exactly at the last byte
    // written.
    QByteArray out;

    // UTF-8 written straight into the output, at most six bytes a character: no text of its own
    // for every run of a value, no append per byte
    void string(const QString &s)
    {
        const QChar *p = s.constData();
        const qsizetype n = s.size();
        const qsizetype at = out.size();
        const qsizetype most = at + 6 * n + 2;
        // Growing to at least twice the old capacity keeps reallocations few when a document is
        // built from thousands of short strings.
        if (out.capacity() < most)
            out.reserve(std::max(most, 2 * out.capacity()));
        // The size is set before data() is taken because resizing may move the buffer; from here
        // to the final resize nothing may append to out, or d would dangle.
        out.resize(most);
        char *const begin = out.data();
        char *d = begin + at;
        *d++ = '"';
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t u = p[i].unicode();
            // Plain ASCII is tested first as the common case. Quote and backslash are excluded
            // here so that they reach the escaping branch below.
            if (u >= 0x20 && u < 0x80 && u != '"' && u != '\\') {
                *d++ = char(u);
            } else if (QChar::isHighSurrogate(u) && i + 1 < n && QChar::isLowSurrogate(p[i + 1].unicode())) {
                // The ++i consumes the low half, so the loop does not meet it again as a lone
                // surrogate. The pair D83D DE00 gives U+1F600 and the bytes F0 9F 98 80.
                const char32_t c = QChar::surrogateToUcs4(u, p[++i].unicode());
                *d++ = char(0xF0 | (c >> 18));
                *d++ = char(0x80 | ((c >> 12) & 0x3F));
                *d++ = char(0x80 | ((c >> 6) & 0x3F));
                *d++ = char(0x80 | (c & 0x3F));
            } else if (u == '"' || u == '\\' || u == '\n' || u == '\r' || u == '\t') {
                *d++ = '\\';
                *d++ = u == '\n' ? 'n' : u == '\r' ? 'r' : u == '\t' ? 't' : char(u);
            } else if (u < 0x20 || u == 0x2028 || u == 0x2029 || u == 0xFEFF || QChar::isSurrogate(u)) {
                // control characters, halves of pairs that UTF-8 cannot hold, and the byte order mark,
                // which a JSON reader may drop
                static const char hex[] = "0123456789abcdef";
                *d++ = '\\';
                *d++ = 'u';
                *d++ = hex[u >> 12];
                *d++ = hex[(u >> 8) & 0xF];
                *d++ = hex[(u >> 4) & 0xF];
                *d++ = hex[u & 0xF];
            } else if (u < 0x800) {
                *d++ = char(0xC0 | (u >> 6));
                *d++ = char(0x80 | (u & 0x3F));
            } else {
                *d++ = char(0xE0 | (u >> 12));
                *d++ = char(0x80 | ((u >> 6) & 0x3F));
                *d++ = char(0x80 | (u & 0x3F));
            }
        }
        *d++ = '"';
        // Cuts off what the estimate left unused. The length is counted from begin, the start of
        // the whole buffer, so what was written before this string stays.
        out.resize(d - begin);
    }
    // A line break and the level's spaces, written in place: every member and row starts one.
    void indent(int level, bool comma = false)
    {
        const qsizetype at = out.size();
        // Room for a comma, the line break and one space a level. Level 2 with a comma takes 4
        // bytes, and without one the resize below takes one less.
        const qsizetype grown = at + level + 2;
        if (out.capacity() < grown)
            out.reserve(std::max(grown, 2 * out.capacity()));
        out.resize(grown - (comma ? 0 : 1));
        char *d = out.data() + at;
        if (comma)
            *d++ = ',';
        *d++ = '\n';
        std::memset(d, ' ', size_t(level));
    }
    // Leaves the output just after the colon and space, so the caller must append exactly one
    // value next. The name is copied without escaping and must therefore be plain ASCII with no
    // quote, backslash or control character.
    void member(int level, const char *name, bool first)
    {
        indent(level, !first);
        const size_t n = std::strlen(name);
        const qsizetype at = out.size();
        // The four extra bytes are the opening quote and the three of the closing quote, colon and
        // space: "date" takes 4 + 4 = 8.
        out.resize(at + qsizetype(n) + 4);
        char *d = out.data() + at;
        *d++ = '"';
        std::memcpy(d, name, n);
        d += n;
        std::memcpy(d, "\": ", 3);
    }
};

QString isoDate(const AddressDate &v)
{
    return v.date().toString(Qt::ISODate);
}

// Returns false in every case, so a reader can report and give up in one statement. `kind`
// finishes the Russian phrase "должен быть …", so it has to be in the instrumental case; `error`
// may be null.
bool kindError(QString *error, const QString &where, const char *kind)
{
    if (error)
        *error = QStringLiteral("в JSON член «%1» должен быть %2").arg(where, QString::fromUtf8(kind));
    return false;
}

// A missing member succeeds and leaves *out alone, so whatever the caller put there beforehand is
// the default. A JSON null is not missing: it fails as the wrong kind. `where` is the path before
// the name, with its closing dot, as in "main.".
bool readString(const QJsonObject &o, const char *name, const QString &where, QString *out, QString *error)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined())
        return true;
    if (!v.isString())
        return kindError(error, where + QLatin1String(name), "строкой");
    *out = v.toString();
    return true;
}

// Takes only a real JSON boolean: 0, 1 or "true" in quotes are refused rather than converted. A
// missing member leaves the caller's default in *out.
bool readBool(const QJsonObject &o, const char *name, bool *out, QString *error)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined())
        return true;
    if (!v.isBool())
        return kindError(error, QStringLiteral("main.") + QLatin1String(name), "true или false");
    *out = v.toBool();
    return true;
}

// Declared ahead because readDate() needs it before its definition further down.
std::optional<QString> keptMember(const QJsonValue &v);

// Accepts an ISO string or a {"kept": TEXT} object; a missing member leaves *out as the caller set
// it. *out must hold a usable value on entry, since a new date is made from it through withDate().
bool readDate(const QJsonObject &o, const char *name, AddressDate *out, QString *error)
{
    const QJsonValue v = o.value(QLatin1String(name));
    if (v.isUndefined())
        return true;
    // a kept text the reader can tell after all is the date it tells
    const std::optional<QString> kept = keptMember(v);
    const std::optional<TDateTime> told = kept ? readStoredDateTime(*kept) : std::nullopt;
    if (kept && !told) {
        // An engaged but empty result means the kept text was blank. There is then neither a date
        // nor a text to preserve, so it is refused here, whereas a salary or a row's date accepts
        // it.
        if (kept->isEmpty())
            return kindError(error, QStringLiteral("main.") + QLatin1String(name) + QStringLiteral(".kept"),
                             "непустой строкой");
        *out = AddressDate::keptText(*kept);
        return true;
    }
    const QDate d = told ? told->date() : QDate::fromString(v.toString(), Qt::ISODate);
    // A date told by a kept text came from an object, so the string test is waived for it, but the
    // range of the pickers binds both forms. toString() of a non-string is empty and gives an
    // invalid date.
    if ((!v.isString() && !told) || !d.isValid() || d < earliestPickerDate() || d > latestPickerDate())
        return kindError(error, QStringLiteral("main.") + QLatin1String(name),
                         "датой ГГГГ-ММ-ДД от 1601-01-01 до 9999-12-31");
    *out = out->withDate(d);
    return true;
}

// A missing array succeeds with *out untouched, so callers passing a fresh QJsonArray see a list
// without rows. Null or a single object in its place is an error.
bool readArray(const QJsonObject &root, const char *name, QJsonArray *out, QString *error)
{
    const QJsonValue v = root.value(QLatin1String(name));
    if (v.isUndefined())
        return true;
    if (!v.isArray())
        return kindError(error, QLatin1String(name), "массивом");
    *out = v.toArray();
    return true;
}

// The members of the lists' rows, in the order of their texts.
using Members = std::span<const char *const>;
// The order is a contract: readRows() returns texts by these positions, liabilityFromCells() takes
// them so, and writeLiability() picks names by the same indexes, 2 being "deprivation". Reordering
// the names alone would swap columns silently.
const char *const kLiabilityMembers[] = {"date", "heaviness", "deprivation", "infancy", "respite"};
const char *const kStatementMembers[] = {"title", "value"};

// The rows of the array `name`, objects of texts: each row's texts in the order of `members`, a
// member left out an empty text.
bool readRows(const QJsonObject &root, const char *name, Members members, QList<QStringList> *rows,
              QString *error)
{
    QJsonArray array;
    if (!readArray(root, name, &array, error))
        return false;
    for (qsizetype i = 0; i < array.size(); ++i) {
        // The index counts from zero and the path ends with a dot, ready for a member's name, as
        // in "description[2].title". An error about the row itself chops the dot off.
        const QString where = QStringLiteral("%1[%2].").arg(QLatin1String(name)).arg(i);
        if (!array[i].isObject())
            return kindError(error, where.chopped(1), "объектом");
        const QJsonObject o = array[i].toObject();
        // Creates one empty text for every expected member, so a member left out needs no handling
        // and later code can index the row without checking its length. Members with other names
        // are ignored.
        QStringList texts(qsizetype(members.size()));
        for (qsizetype k = 0; k < texts.size(); ++k) {
            if (!readString(o, members[size_t(k)], where, &texts[k], error))
                return false;
        }
        // Rows read before a failing one stay in the list, which is why callers pass a local list
        // and drop it on failure.
        rows->append(texts);
    }
    return true;
}

// A value kept as the file's text: {"kept": TEXT}; a text of blanks is no text, as the file reads
// it. Nothing for any other value.
std::optional<QString> keptMember(const QJsonValue &v)
{
    // toObject() gives an empty object for any other kind of value, so the tests below can run on
    // anything. An object with a second member beside "kept" does not qualify. Callers must tell
    // nothing (not a kept value) from an engaged empty text (kept, but blank).
    const QJsonObject o = v.toObject();
    if (!v.isObject() || o.size() != 1 || !o.value(QLatin1String("kept")).isString())
        return std::nullopt;
    const QString text = o.value(QLatin1String("kept")).toString();
    return isBlankStoredText(text) ? QString() : text;
}

// What the text of a script or of an old dump reads as; `fs` is the locale of a form 1 dump.
Typed<QDate> dateFromText(const QString &text, const FormatSettings *fs)
{
    // The locale's form goes first because one text can fit several forms with different meanings;
    // the stored form is only the fallback. Without `fs` the locale plays no part.
    if (fs) {
        if (const std::optional<QDate> d = parseShortDate(text, *fs))
            return *d;
    }
    if (const std::optional<TDateTime> v = readStoredDateTime(text))
        return v->date();
    // A text that neither reading accepts is not an error here: it is handed on inside the result.
    return Typed<QDate>::unreadText(text);
}

Typed<double> decimalFromText(const QString &text, const FormatSettings *fs)
{
    // Empty means no value, and has to be settled first, or it would end up as an unread text.
    if (text.isEmpty())
        return {};
    if (fs) {
        if (const std::optional<double> d = parseDecimal(text, *fs))
            return keptDecimal(*d, *fs);
    }
    if (const std::optional<double> d = readStoredDecimal(text))
        return keptDecimal(*d, FormatSettings::iso());
    return Typed<double>::unreadText(text);
}

// Works in two passes: kept dates are noted and removed from a copy of the array, then readRows()
// reads what remains as plain texts. Without the removal it would refuse the object standing where
// it expects a string.
bool readLiability(const QJsonObject &root, const char *name, const FormatSettings *fs,
                   QList<TLiabilityEntry> *rows, QString *error)
{
    // the date may be kept: take it out before the rows' texts are read
    QJsonArray array;
    if (!readArray(root, name, &array, error))
        return false;
    // Runs parallel to the array, with an entry for every row even when nothing is kept, so
    // kept[i] always belongs to texts[i].
    QList<std::optional<QString>> kept;
    for (qsizetype i = 0; i < array.size(); ++i) {
        // A row that is no object becomes an empty one here, keeps nothing and is left in the
        // array as it was, so that readRows() reports it with its index.
        QJsonObject o = array[i].toObject();
        kept.append(keptMember(o.value(QLatin1String("date"))));
        if (kept.last()) {
            o.remove(QLatin1String("date"));
            // `o` is a copy, so the shortened row must be put back for the removal to take effect.
            array[i] = o;
        }
    }
    QJsonObject stripped = root;
    stripped.insert(QLatin1String(name), array);
    QList<QStringList> texts;
    if (!readRows(stripped, name, kLiabilityMembers, &texts, error))
        return false;
    for (qsizetype i = 0; i < texts.size(); ++i) {
        // The date this call makes of the first cell is replaced just below; only the other four
        // cells count. For a row with a kept date that first cell is empty.
        TLiabilityEntry row = liabilityFromCells(texts[i], FormatSettings::russian());
        // a kept text as the file will read it: a date after all, or for no text the reader's 30.12.1899
        row.date = !kept[i]             ? dateFromText(texts[i][0], fs)
                   : kept[i]->isEmpty() ? Typed<QDate>(TDateTime().date())
                                        : storedDate(*kept[i]);
        rows->append(row);
    }
    return true;
}

// Indexing t[0] and t[1] relies on readRows() giving each row as many texts as kStatementMembers
// has names.
bool readStatements(const QJsonObject &root, const char *name, QList<TDescriptionEntry> *rows, QString *error)
{
    QList<QStringList> texts;
    if (!readRows(root, name, kStatementMembers, &texts, error))
        return false;
    for (const QStringList &t : std::as_const(texts))
        rows->append({t[0], t[1]});
    return true;
}

// An array of the record's members, one row a line: `row` writes each.
template <class Row, class WriteRow> void writeArray(Writer &w, const QList<Row> &rows, WriteRow row)
{
    if (rows.isEmpty()) {
        w.out += "[]";
        return;
    }
    w.out += '[';
    for (qsizetype i = 0; i < rows.size(); ++i) {
        // The comma goes before every row but the first, so none is left trailing, which JSON
        // forbids. The fixed levels, 2 for rows and 1 for the closing bracket, suit only arrays
        // that are members of the top object.
        w.indent(2, i != 0);
        row(rows[i]);
    }
    w.indent(1);
    w.out += ']';
}

// A text kept as the file holds it, in place of a value.
void writeKept(Writer &w, const QString &text)
{
    // Must stay an object with this single member, since keptMember() recognises no other shape.
    w.out += "{\"kept\": ";
    w.string(text);
    w.out += '}';
}

// A date as the ISO short form writes it (yyyy-MM-dd), straight into the output; false for one
// it would not write as four digits of the year, which goes the general way.
bool writeIsoDate(Writer &w, const Typed<QDate> &date)
{
    if (!date.value || !date.value->isValid())
        return false;
    int y = 0, m = 0, d = 0;
    date.value->getDate(&y, &m, &d);
    if (y < 1 || y > 9999)
        return false;
    // The array has no closing NUL, so its sizeof is the exact length, 12 bytes with the quotes.
    // For 15 March 2010 the year's digits come out as 2, 20 % 10 = 0, 201 % 10 = 1 and 0, giving
    // "2010-03-15".
    const char text[] = {'"',
                         char('0' + y / 1000),
                         char('0' + y / 100 % 10),
                         char('0' + y / 10 % 10),
                         char('0' + y % 10),
                         '-',
                         char('0' + m / 10),
                         char('0' + m % 10),
                         '-',
                         char('0' + d / 10),
                         char('0' + d % 10),
                         '"'};
    w.out.append(text, sizeof text);
    return true;
}

// A row of a list of liability: an object of liabilityCells() in the ISO forms, each member on a
// line, written without a list of texts made for every row: a long list has tens of thousands.
void writeLiability(Writer &w, const QList<TLiabilityEntry> &rows)
{
    // The flags of a row are the words for yes and no in quotes, not JSON booleans, because
    // readRows() accepts only strings for a row's members.
    const auto flag = [&](int k, bool yes) {
        w.member(3, kLiabilityMembers[k], false);
        w.out += yes ? "\"Да\"" : "\"Нет\"";
    };
    writeArray(w, rows, [&](const TLiabilityEntry &r) {
        w.out += '{';
        w.member(3, kLiabilityMembers[0], true);
        // The kept form is only for a text marked as kept. A date without a value and without that
        // mark goes through typedText() as an ordinary string.
        if (!r.date.value && r.date.kept)
            writeKept(w, r.date.unread);
        else if (!writeIsoDate(w, r.date))
            w.string(typedText(r.date, FormatSettings::iso()));
        w.member(3, kLiabilityMembers[1], false);
        w.string(r.heaviness);
        flag(2, r.deprivation);
        flag(3, r.infancy);
        flag(4, r.respite);
        w.indent(2);
        w.out += '}';
    });
}

void writeStatements(Writer &w, const QList<TDescriptionEntry> &rows)
{
    writeArray(w, rows, [&](const TDescriptionEntry &r) {
        w.out += '{';
        w.member(3, kStatementMembers[0], true);
        w.string(r.title);
        w.member(3, kStatementMembers[1], false);
        w.string(r.value);
        w.indent(2);
        w.out += '}';
    });
}

void writeLines(Writer &w, const QStringList &lines)
{
    writeArray(w, lines, [&](const QString &line) { w.string(line); });
}

// Each element must be a string; null or a number fails with the element's zero-based index. A
// missing array leaves *lines as it was.
bool readLines(const QJsonObject &root, const char *name, QStringList *lines, QString *error)
{
    QJsonArray array;
    if (!readArray(root, name, &array, error))
        return false;
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (!array[i].isString())
            return kindError(error, QStringLiteral("%1[%2]").arg(QLatin1String(name)).arg(i), "строкой");
        lines->append(array[i].toString());
    }
    return true;
}

} // namespace

namespace {

// The "main" member's object, its members at `level`.
void writeMain(Writer &w, const TCharacteristic &c, int level)
{
    w.out += '{';
    const auto text = [&](const char *name, const QString &value, bool first) {
        w.member(level, name, first);
        w.string(value);
    };
    const auto flag = [&](const char *name, bool value, bool first) {
        w.member(level, name, first);
        w.out += value ? "true" : "false";
    };
    bool first = true;
    // The order of the members is that of the fields() table. List fields are skipped, as toJson()
    // writes them in full beside "main" and listEntryJson() gives only their counts.
    for (const FieldInfo &f : fields()) {
        if (!inMainSection(f.kind))
            continue;
        const QVariant v = f.get(c);
        switch (f.kind) {
        case FieldKind::AddressDate:
            // Having no value is enough for the kept form here, while money below must also be
            // marked as kept, since a salary may simply be empty.
            if (const AddressDate d = v.value<AddressDate>(); !d.value) {
                w.member(level, f.key, first);
                writeKept(w, d.unread);
            } else {
                text(f.key, isoDate(d), first);
            }
            break;
        case FieldKind::Sex:
            w.member(level, f.key, first);
            w.out += QByteArray::number(v.toInt());
            break;
        case FieldKind::Flag:
            flag(f.key, v.toBool(), first);
            break;
        case FieldKind::Years:
            // Years and money are written as strings although they are numbers, since fromJson()
            // reads them through readString().
            text(f.key, numberText(f.kind, v, FormatSettings::iso()), first);
            break;
        case FieldKind::Money:
            if (const Typed<double> typed = v.value<Typed<double>>(); !typed.value && typed.kept) {
                w.member(level, f.key, first);
                writeKept(w, typed.unread);
            } else {
                text(f.key, numberText(f.kind, v, FormatSettings::iso()), first);
            }
            break;
        default:
            text(f.key, v.toString(), first);
            break;
        }
        // Reached only after a member was written: the `continue` for list fields passes it by, so
        // skipped fields cannot cause a leading comma.
        first = false;
    }
    w.indent(level - 1);
    w.out += '}';
}

} // namespace

// One entry for an array that the caller assembles: it adds no comma or line break after itself. A
// null `c` stands for a file that could not be read, and the entry then carries `error` in place
// of "main" and "counts".
QByteArray listEntryJson(const QString &file, const TCharacteristic *c, const QString &error)
{
    Writer w;
    // The leading space puts the opening brace in the same column as the closing one, which
    // indent(1) places.
    w.out += " {";
    w.member(2, "format", true);
    w.out += QByteArray::number(kJsonFormat);
    w.member(2, "file", false);
    w.string(file);
    if (!c) {
        w.member(2, "error", false);
        w.string(error);
    } else {
        w.member(2, "main", false);
        writeMain(w, *c, 3);
        w.member(2, "counts", false);
        w.out += '{';
        bool first = true;
        // The counts stay on one line, so separators and quotes are written by hand instead of
        // through member(), which would begin a new line for each.
        for (const FieldInfo &f : fields()) {
            if (inMainSection(f.kind))
                continue;
            if (!first)
                w.out += ", ";
            first = false;
            w.out += '"';
            w.out += f.key;
            w.out += "\": " + QByteArray::number(listSize(f, *c));
        }
        w.out += '}';
    }
    w.indent(1);
    w.out += '}';
    return w.out;
}

QByteArray toJson(const TCharacteristic &c)
{
    Writer w;
    w.out += '{';
    w.member(1, "format", true);
    w.out += QByteArray::number(kJsonFormat);
    w.member(1, "main", false);
    writeMain(w, c, 2);

    // Each list passes false for `first`, because "format" and "main" already stand before it.
    for (const FieldInfo &f : fields()) {
        if (inMainSection(f.kind))
            continue;
        w.member(1, f.key, false);
        const QVariant v = f.get(c);
        switch (f.kind) {
        case FieldKind::Liability:
            writeLiability(w, v.value<QList<TLiabilityEntry>>());
            break;
        case FieldKind::Statements:
            writeStatements(w, v.value<QList<TDescriptionEntry>>());
            break;
        default:
            writeLines(w, v.toStringList());
            break;
        }
    }
    w.out += "\n}\n";
    return w.out;
}

// Everything is read into a local characteristic that is moved into *out at the very end, so a
// document refused halfway leaves *out as it was. `today` serves the blank characteristic that
// supplies defaults, and `fs` the texts in the locale's forms.
bool fromJson(const QByteArray &json, QDate today, const FormatSettings &fs, TCharacteristic *out,
              QString *error)
{
    QJsonParseError parseError;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &parseError);
    if (doc.isNull()) {
        if (error)
            *error = QStringLiteral("неверный JSON (позиция %1): %2")
                         .arg(parseError.offset)
                         .arg(parseError.errorString());
        return false;
    }
    if (!doc.isObject())
        return kindError(error, QStringLiteral("верхнего уровня"), "объектом");
    const QJsonObject root = doc.object();
    // A later version's form may mean something this one would get wrong.
    int form = 1; // a document without it: a script's own, or an old dump's, in the locale's forms
    if (const QJsonValue format = root.value(QLatin1String("format")); !format.isUndefined()) {
        // Refuses a string, a fraction such as 1.5, and 0 or less.
        if (!format.isDouble() || format.toDouble() != std::floor(format.toDouble()) || format.toDouble() < 1)
            return kindError(error, QStringLiteral("format"), "целым числом от 1");
        // Compared as a double before the conversion to int below: a number like 1e300 is turned
        // away here, where converting it would be undefined.
        if (format.toDouble() > kJsonFormat) {
            if (error)
                *error = QStringLiteral("JSON в форме %1, а эта версия понимает только форму %2")
                             .arg(format.toDouble())
                             .arg(kJsonFormat);
            return false;
        }
        form = int(format.toDouble());
    }
    // form 1 was written in the forms of the locale, most likely this one
    const FormatSettings *localeForms = form == 1 ? &fs : nullptr;
    // A document that holds nothing of a characteristic is a mistake, not a blank characteristic.
    const bool any = root.contains(QLatin1String("main")) ||
                     std::any_of(fields().begin(), fields().end(), [&](const FieldInfo &f) {
                         // Only a list's key counts at the top level. The key of a field of "main"
                         // placed there by mistake does not make the document a characteristic,
                         // but an empty list or an empty "main" does.
                         return !inMainSection(f.kind) && root.contains(QLatin1String(f.key));
                     });
    if (!any) {
        if (error)
            *error = QStringLiteral("в JSON нет ни одного члена характеристики (main, previous_conviction, "
                                    "previous_administrative, description, comment)");
        return false;
    }
    // Fields whose members are missing keep the values set here, unless their case below starts
    // from an empty text.
    TCharacteristic c = TCharacteristic::blank(today);

    const QJsonValue mainValue = root.value(QLatin1String("main"));
    // "main" may be left out when a list is present: toObject() then gives an empty object and
    // every member counts as missing. A null "main" is an error.
    if (!mainValue.isUndefined() && !mainValue.isObject())
        return kindError(error, QStringLiteral("main"), "объектом");
    const QJsonObject m = mainValue.toObject();
    const QString where = QStringLiteral("main.");
    for (const FieldInfo &f : fields()) {
        switch (f.kind) {
        case FieldKind::Text: {
            // The current value is loaded first so that a missing member sets the same text again.
            QString value = f.get(c).toString();
            if (!readString(m, f.key, where, &value, error))
                return false;
            f.set(c, value);
            break;
        }
        case FieldKind::Years: {
            // Starts from an empty text, not from the blank characteristic's value, so a missing
            // member and an empty string are treated alike.
            QString value;
            if (!readString(m, f.key, where, &value, error))
                return false;
            f.set(c, numberFromText(f.kind, value, fs));
            break;
        }
        case FieldKind::Money: {
            // Must come before readString(), which would refuse the object as not being a string.
            if (const std::optional<QString> kept = keptMember(m.value(QLatin1String(f.key)))) {
                // as the file will read it: a number after all, or empty
                f.set(c, QVariant::fromValue(kept->isEmpty() ? Typed<double>() : storedDecimal(*kept, fs)));
                break;
            }
            QString value;
            if (!readString(m, f.key, where, &value, error))
                return false;
            f.set(c, QVariant::fromValue(decimalFromText(value, localeForms)));
            break;
        }
        case FieldKind::AddressDate: {
            AddressDate value = f.get(c).value<AddressDate>();
            if (!readDate(m, f.key, &value, error))
                return false;
            f.set(c, QVariant::fromValue(value));
            break;
        }
        case FieldKind::Flag: {
            bool value = f.get(c).toBool();
            if (!readBool(m, f.key, &value, error))
                return false;
            f.set(c, value);
            break;
        }
        case FieldKind::Sex: {
            const QJsonValue sex = m.value(QLatin1String(f.key));
            if (sex.isUndefined())
                break;
            // The fallback 2 lies outside the accepted values, so something that is no number
            // cannot pass for a valid one. The comparison is exact: 0.5 fails too.
            const double n = sex.toDouble(2);
            if (!sex.isDouble() || (n != -1 && n != 0 && n != 1))
                return kindError(error, where + QLatin1String(f.key), "числом -1, 0 или 1");
            f.set(c, int(n));
            break;
        }
        // Listed by name instead of under a default, so that a compiler checking switches over
        // enums can point to a FieldKind added later and not handled here.
        case FieldKind::Liability:
        case FieldKind::Statements:
        case FieldKind::Lines:
            break; // below
        }
    }

    // The lists are members of the top object, not of "main", hence a second pass that reads from
    // `root`. A list that is missing is set to an empty one.
    for (const FieldInfo &f : fields()) {
        switch (f.kind) {
        case FieldKind::Liability: {
            QList<TLiabilityEntry> rows;
            // Gets localeForms, not `fs`: dates in the rows are tried in the locale's short form
            // only when the document is of form 1.
            if (!readLiability(root, f.key, localeForms, &rows, error))
                return false;
            f.set(c, QVariant::fromValue(rows));
            break;
        }
        case FieldKind::Statements: {
            QList<TDescriptionEntry> rows;
            if (!readStatements(root, f.key, &rows, error))
                return false;
            f.set(c, QVariant::fromValue(rows));
            break;
        }
        case FieldKind::Lines: {
            QStringList lines;
            if (!readLines(root, f.key, &lines, error))
                return false;
            f.set(c, lines);
            break;
        }
        default:
            break; // "main", above
        }
    }
    *out = std::move(c);
    return true;
}

} // namespace har
