// SPDX-License-Identifier: GPL-3.0-or-later
// The search of the card index.
#include "textmatch.h"

#include "fields.h"
#include "inifile.h"

#include <algorithm>
#include <array>
#include <cstring>

#include <QVarLengthArray>

#ifdef __SSE2__
#include <emmintrin.h>
#endif

namespace archive {

// Finds typed words in records and in files, comparing in one form: lower case, "ё" as "е".
// searchText joins a record's texts, and SearchText holds them with a bit set of their letters and
// letter pairs. Query prepares the same sets for each word, in lists that run in parallel, so
// matches tests bits first and reads characters last. mayMatchFile works on a file's bytes instead
// and may pass a file whose record does not match.
QString normalized(QStringView text)
{
    QString out = text.toString().toLower();
    char16_t *p = reinterpret_cast<char16_t *>(out.data());
    for (qsizetype i = 0; i < out.size(); ++i) {
        if (p[i] == u'ё')
            p[i] = u'е';
    }
    return out;
}

constexpr char16_t kRussianByte = 0xE0, kRussianUnit = 0x430; // "а" in cp1251 and in UTF-16

// Bits 0 to 31 are the Russian letters, 32 to 41 the digits, 42 to 63 "a" to "v". With "v" at 42 +
// 21 = 63 the 64 bits are used up, so "w" to "z" give -1. Capitals do too: the text must be
// normalized first.
int Letters::code(char16_t u, char16_t firstRussian)
{
    if (u >= firstRussian && u < firstRussian + 32)
        return u - firstRussian;
    if (u >= '0' && u <= '9')
        return 32 + (u - '0');
    if (u >= 'a' && u <= 'v')
        return 42 + (u - 'a');
    return -1;
}

template <class Unit> void Letters::add(const Unit *text, qsizetype size, char16_t firstRussian)
{
    int before = -1;
    for (qsizetype i = 0; i < size; ++i) {
        const int c = code(char16_t(text[i]), firstRussian);
        if (c >= 0)
            single |= quint64(1) << c;
        // "да" is 4 then 0: bit 4 * 32 + 0 = 128 of the whole table, which is bit 0 of pairs[2].
        // Query reads this numbering back as bit / 64 and bit % 64, so the two must change
        // together.
        if (c >= 0 && c < 32 && before >= 0 && before < 32)
            pairs[size_t(before) / 2] |= quint64(1) << ((before % 2) * 32 + c);
        // Kept even when it is -1, so that a space between two letters breaks the pair: "д а" does
        // not count as "да".
        before = c;
    }
}

void SearchText::countLetters()
{
    m_letters = Letters();
    if (m_compact)
        m_letters.add(reinterpret_cast<const uchar *>(m_text.constData()), m_text.size(), kRussianByte);
    else
        m_letters.add(wide(), wideSize(), kRussianUnit);
}

SearchText::SearchText(const QString &normalizedText)
{
    if (std::optional<QByteArray> bytes = IniFile::cp1251Bytes(normalizedText)) {
        m_text = std::move(*bytes);
    } else {
        m_compact = false;
        m_text =
            QByteArray(reinterpret_cast<const char *>(normalizedText.utf16()), normalizedText.size() * 2);
    }
    countLetters();
}

QDataStream &operator<<(QDataStream &out, const SearchText &t)
{
    return t.m_compact ? out << true << t.m_text
                       : out << false << QStringView(t.wide(), t.wideSize()).toString();
}

QDataStream &operator>>(QDataStream &in, SearchText &t)
{
    t = SearchText();
    in >> t.m_compact;
    if (t.m_compact) {
        in >> t.m_text;
        t.m_text.squeeze(); // read with room to grow by, which a search text never does
    } else {
        QString wide;
        in >> wide;
        t.m_text = QByteArray(reinterpret_cast<const char *>(wide.utf16()), wide.size() * 2);
    }
    t.countLetters();
    return in;
}

QString dateForm(QStringView word, bool lastAsTyped)
{
    QVarLengthArray<QStringView, 3> parts;
    qsizetype from = 0;
    for (qsizetype i = 0; i <= word.size(); ++i) {
        if (i < word.size() && word[i] != u'.' && word[i] != u'/' && word[i] != u'-')
            continue;
        if (parts.size() == 3)
            return QString();
        parts.append(word.mid(from, i - from));
        from = i + 1;
    }
    if (parts.size() < 2)
        return QString();
    for (const QStringView part : parts) {
        const bool figures = std::all_of(part.begin(), part.end(), [](QChar ch) { return ch.isDigit(); });
        const bool unknown = std::all_of(part.begin(), part.end(), [](QChar ch) { return ch == u'?'; });
        if (part.isEmpty() || part.size() > 4 || !(figures || unknown))
            return QString();
    }
    const qsizetype last = parts.size() - 1;
    const bool yearFirst =
        parts.size() == 3 && parts[0].size() == 4 && parts[1].size() <= 2 && parts[2].size() <= 2;
    if (yearFirst) {
        std::swap(parts[0], parts[2]);
        lastAsTyped = false;
    }
    // The day and month of two figures at most; the last part of three a year of four (fewer
    // while typed), the last of two a month or a year.
    for (qsizetype i = 0; i < last; ++i) {
        if (parts[i].size() > 2)
            return QString();
    }
    const qsizetype lastSize = parts[last].size();
    const bool lastIsYear = parts.size() == 3 || lastSize > 2;
    if (lastIsYear && lastSize != 4 && !lastAsTyped)
        return QString();
    QString out;
    for (qsizetype i = 0; i <= last; ++i) {
        const QStringView part = parts[i];
        if (i > 0)
            out += u'.';
        const qsizetype width = i == last && lastIsYear ? 4 : 2;
        if (i == last && lastAsTyped)
            out += part;
        else if (part.front() == u'?')
            out += QString(width, u'?');
        else
            out += QString(width - part.size(), u'0') + part.toString();
    }
    return out;
}

SearchText searchText(const TCharacteristic &c, const FormatSettings &fs)
{
    QString all;
    QString dates; // every date of the record in the search's form, after its texts
    const auto addDate = [&dates](QDate date) {
        if (date.isValid()) {
            dates += date.toString(u"dd.MM.yyyy");
            dates += u'\n';
        }
    };
    // The dates written within a text, as a day and month first (as they are typed here).
    const auto datesIn = [&dates](const QString &text) {
        const auto dateChar = [](QChar ch) {
            return ch.isDigit() || ch == u'?' || ch == u'.' || ch == u'/' || ch == u'-';
        };
        for (qsizetype i = 0; i < text.size();) {
            if (!dateChar(text[i])) {
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < text.size() && dateChar(text[end]))
                ++end;
            QStringView run = QStringView(text).mid(i, end - i);
            while (!run.isEmpty() && !run.front().isDigit() && run.front() != u'?')
                run = run.mid(1);
            while (!run.isEmpty() && !run.back().isDigit() && run.back() != u'?')
                run.chop(1);
            if (const QString form = dateForm(run); !form.isEmpty()) {
                dates += form;
                dates += u'\n';
            }
            i = end;
        }
    };
    const auto add = [&all, &datesIn](const QString &text) {
        if (text.isEmpty())
            return;
        all += text;
        all += u'\n'; // no word runs from one text into the next
        datesIn(text);
    };
    // The address dates, which no text shows: a value of nought is none; a date the file holds
    // as it was typed is found by its text.
    for (const AddressDate *d : {&c.registrationDate, &c.resideDate}) {
        if (d->value && d->value->value() != 0)
            addDate(d->date());
        else if (!d->value)
            datesIn(d->unread);
    }
    for (const har::FieldInfo &f : har::fields()) {
        if (!f.searched)
            continue;
        const QVariant v = f.get(c);
        switch (f.kind) {
        case har::FieldKind::Liability:
            // the rows as the list shows them
            for (const TLiabilityEntry &r : v.value<QList<TLiabilityEntry>>()) {
                // the dates of the rows from their values: as the list shows them, their day and
                // month stand in the order of the user's locale
                for (const QString &cell : liabilityCells(r, fs)) {
                    if (!cell.isEmpty())
                        all += cell + u'\n';
                }
                if (r.date.value)
                    addDate(*r.date.value);
                else
                    datesIn(r.date.unread);
                datesIn(r.heaviness);
            }
            break;
        case har::FieldKind::Statements:
            for (const TDescriptionEntry &d : v.value<QList<TDescriptionEntry>>()) {
                add(d.title);
                add(d.value);
            }
            break;
        case har::FieldKind::Lines:
            for (const QString &line : v.toStringList())
                add(line);
            break;
        default:
            add(v.toString());
            break;
        }
    }
    return SearchText(normalized(all + dates));
}

Query::Query(const QString &typed) : Query(typed, FormatSettings::system()) {}

Query::Query(const QString &typed, const FormatSettings &fs)
{
    // The separators of the dates the reader writes in its own form (the lists' dates).
    QString shownSeparators;
    for (QChar ch : fs.shortDatePattern) {
        if (!ch.isLetter())
            shownSeparators += ch;
    }
    static const QStringList madeUp = {QStringLiteral("да"), QStringLiteral("нет")};
    for (const QString &word : typed.simplified().split(u' ', Qt::SkipEmptyParts)) {
        const QString w = normalized(word.trimmed());
        if (w.isEmpty())
            continue;
        m_words.append(w);
        // A date also in the search's form of dates, whole and as typed so far; its figures are
        // those of the word, and a noughts more, so that the letters below hold for every form.
        QStringList forms = {w};
        for (const bool typing : {false, true}) {
            const QString form = dateForm(w, typing);
            if (!form.isEmpty() && !forms.contains(form))
                forms.append(form);
        }
        const bool date = !dateForm(w, true).isEmpty();
        m_dates = m_dates || date;
        std::vector<std::optional<QByteArray>> compact;
        for (const QString &form : std::as_const(forms))
            compact.push_back(IniFile::cp1251Bytes(form));
        m_forms.push_back(std::move(forms));
        m_compactForms.push_back(std::move(compact));
        Letters letters;
        letters.add(w.utf16(), w.size(), kRussianUnit);
        Needs needs;
        needs.single = letters.single;
        for (int bit = 0; bit < 32 * 32; ++bit) {
            if (letters.pairs[size_t(bit / 64)] & (quint64(1) << (bit % 64)))
                needs.pairs.push_back(bit);
        }
        const int first = Letters::code(w[0].unicode(), kRussianUnit);
        needs.told = (w.size() == 1 && first >= 0) || (w.size() == 2 && needs.pairs.size() == 1);
        m_needs.push_back(std::move(needs));
        m_matchers.emplace_back(w, Qt::CaseSensitive);
        // The reader writes "Да" and "Нет" for the flags and dates in its own form: such words
        // need not stand in the file.
        bool verbatim = true;
        for (const QString &m : madeUp) {
            if (m.contains(w))
                verbatim = false;
        }
        // A date the reader made may stand in the file in another form ("6.6.1985" shown as
        // "06.06.1985"); a word with a separator such dates never have ("15/06/1985", as birth
        // dates are written) can only stand in the file as typed.
        bool dateLike = true;
        bool foreignSeparator = false;
        for (QChar ch : w) {
            if (!ch.isDigit() && ch != u'.' && ch != u'/' && ch != u'-')
                dateLike = false;
            else if (!ch.isDigit() && !shownSeparators.contains(ch))
                foreignSeparator = true;
        }
        // A date word may stand in the file in any form of dates.
        m_verbatim.push_back(verbatim && !date && (!dateLike || foreignSeparator));
    }
}

namespace {

// Whether `word` stands in `text`, both of one-byte or two-byte units. Sixteen bytes at a time
// are tested for the word's first and last letter together, and only where both stand is the
// rest compared: the short words typed into a search box, whose letters meet every record,
// cost a pass over the text and no more.
template <class Unit> bool containsWord(const Unit *t, qsizetype size, const Unit *w, qsizetype n)
{
    if (n == 0)
        return true;
    if (n > size)
        return false;
    const auto rest = [&](qsizetype at) {
        return n <= 2 || std::memcmp(t + at + 1, w + 1, size_t(n - 2) * sizeof(Unit)) == 0;
    };
    qsizetype i = 0;
#ifdef __SSE2__
    constexpr qsizetype lanes = 16 / sizeof(Unit);
    const auto equal = [](__m128i a, __m128i b) {
        if constexpr (sizeof(Unit) == 1)
            return _mm_cmpeq_epi8(a, b);
        else
            return _mm_cmpeq_epi16(a, b);
    };
    const auto broadcast = [](Unit u) {
        if constexpr (sizeof(Unit) == 1)
            return _mm_set1_epi8(char(u));
        else
            return _mm_set1_epi16(short(u));
    };
    const __m128i first = broadcast(w[0]);
    const __m128i last = broadcast(w[n - 1]);
    // The second load starts n - 1 units further on and must end inside the text. For 40 bytes and
    // a word of 8, blocks start at 0 and 16 (16 + 7 + 16 = 39), and the start at 32 is left to the
    // plain loop below.
    for (; i + n - 1 + lanes <= size; i += lanes) {
        const __m128i a = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + i));
        const __m128i b = _mm_loadu_si128(reinterpret_cast<const __m128i *>(t + i + n - 1));
        unsigned mask = unsigned(_mm_movemask_epi8(_mm_and_si128(equal(a, first), equal(b, last))));
        while (mask) {
            // The mask has one bit a byte, so a UTF-16 match at unit 3 sets bits 6 and 7. The
            // lower one divided by 2 gives the unit; both are cleared afterwards, or the same
            // place would be tested twice.
            const int bit = __builtin_ctz(mask);
            if (rest(i + bit / qsizetype(sizeof(Unit))))
                return true;
            mask &= ~(((1u << sizeof(Unit)) - 1) << bit); // the place's bytes
        }
    }
#endif
    for (; i + n <= size; ++i) {
        if (t[i] == w[0] && t[i + n - 1] == w[n - 1] && rest(i))
            return true;
    }
    return false;
}

} // namespace

// Joins the letters of all words into one mask, zero for an empty query. Holding them proves a
// match only when toldByLetters() is true.
quint64 Query::lettersNeeded() const
{
    quint64 all = 0;
    for (const Needs &needs : m_needs)
        all |= needs.single;
    return all;
}

bool Query::toldByLetters() const
{
    // Pairs must be absent because lettersNeeded() carries single letters alone: "да" is told, yet
    // its pair still has to be looked up.
    return std::all_of(m_needs.begin(), m_needs.end(),
                       [](const Needs &needs) { return needs.told && needs.pairs.empty(); });
}

bool Query::readsText() const
{
    return std::any_of(m_needs.begin(), m_needs.end(), [](const Needs &needs) { return !needs.told; });
}

bool Query::matches(const SearchText &haystack) const
{
    const Letters &held = haystack.letters();
    for (qsizetype k = 0; k < m_words.size(); ++k) {
        const Needs &needs = m_needs[size_t(k)];
        if ((held.single & needs.single) != needs.single)
            return false;
        bool pairsHeld = true;
        for (int bit : needs.pairs)
            pairsHeld = pairsHeld && (held.pairs[size_t(bit / 64)] & (quint64(1) << (bit % 64)));
        if (!pairsHeld)
            return false;
        if (needs.told)
            continue;
        bool found = false;
        if (haystack.isCompact()) {
            // a letter without a byte cannot stand in a text that has a byte for each
            for (const std::optional<QByteArray> &word : m_compactForms[size_t(k)]) {
                found =
                    found ||
                    (word && containsWord(reinterpret_cast<const uchar *>(haystack.m_text.constData()),
                                          haystack.m_text.size(),
                                          reinterpret_cast<const uchar *>(word->constData()), word->size()));
            }
        } else {
            for (const QString &word : m_forms[size_t(k)]) {
                found =
                    found || containsWord(haystack.wide(), haystack.wideSize(), word.utf16(), word.size());
            }
        }
        if (!found)
            return false;
    }
    return true;
}

namespace {

// One code unit in the search's form; the common letters without a table lookup.
inline char16_t fold(char16_t u)
{
    // Has to agree with normalized(), which made the words compared with it; otherwise a file that
    // holds a word would be turned away.
    if (u < 0x80)
        return (u >= 'A' && u <= 'Z') ? char16_t(u + 32) : u;
    if (u >= 0x410 && u <= 0x42F)
        return char16_t(u + 0x20);
    if (u >= 0x430 && u <= 0x44F)
        return u;
    if (u == 0x401 || u == 0x451)
        return u'е';
    const char16_t lower = QChar(u).toLower().unicode();
    return lower == u'ё' ? u'е' : lower;
}

// cp1251 bytes in the search's form.
const std::array<char16_t, 256> &cp1251Folded()
{
    static const std::array<char16_t, 256> table = [] {
        std::array<char16_t, 256> t{};
        QByteArray all(256, '\0');
        for (int b = 0; b < 256; ++b)
            all[b] = char(b);
        QString text;
        IniFile::Encoding encoding;
        // Latin text keeps its bytes; the upper half goes through the cp1251 table.
        IniFile::decode(all.mid(1) + QByteArray("\xC0", 1), &text, &encoding, nullptr);
        t[0] = 0;
        // Byte 0 was left out of the decoded text, so byte b stands at index b - 1: 0xC0, "А", is
        // at 191 and folds to "а".
        for (int b = 1; b < 256; ++b)
            t[size_t(b)] = fold(text.at(b - 1).unicode());
        return t;
    }();
    return table;
}

// Folds the text unit by unit, so no converted copy of the file is made. The word must already be
// normalized and must not be empty, as its first letter is read at once.
template <class Unit, class Fold>
bool contains(const Unit *text, qsizetype size, QStringView word, Fold foldUnit)
{
    const qsizetype n = word.size();
    const char16_t first = word[0].unicode();
    for (qsizetype i = 0; i + n <= size; ++i) {
        if (foldUnit(text[i]) != first)
            continue;
        qsizetype j = 1;
        while (j < n && foldUnit(text[i + j]) == word[j].unicode())
            ++j;
        if (j == n)
            return true;
    }
    return false;
}

// Goes by the form of the sequences: the lead byte says how many bytes of the form 10xxxxxx must
// follow. "Ку" in cp1251, CA F3, fails because CA asks for one such byte and F3 is not one. Empty
// and plain ASCII input pass.
bool validUtf8(QByteArrayView bytes)
{
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *end = p + bytes.size();
    while (p < end) {
        const uchar c = *p++;
        if (c < 0x80)
            continue;
        const int more = (c & 0xE0) == 0xC0 ? 1 : (c & 0xF0) == 0xE0 ? 2 : (c & 0xF8) == 0xF0 ? 3 : -1;
        if (more < 0 || end - p < more)
            return false;
        for (int k = 0; k < more; ++k) {
            if ((*p++ & 0xC0) != 0x80)
                return false;
        }
    }
    return true;
}

} // namespace

bool Query::mayMatchFile(QByteArrayView bytes) const
{
    const qsizetype wordCount = qsizetype(m_words.size());
    if (bytes.startsWith("\xFF\xFE")) {
        const char16_t *units =
            reinterpret_cast<const char16_t *>(bytes.data() + 2); // little-endian machines
        const qsizetype size = (bytes.size() - 2) / 2;
        for (qsizetype i = 0; i < wordCount; ++i) {
            // Words not marked verbatim are passed over in each encoding, because a file can lack
            // them while its record still matches.
            if (m_verbatim[size_t(i)] && !contains(units, size, m_words[i], fold))
                return false;
        }
        return true;
    }
    if (bytes.startsWith("\xEF\xBB\xBF") || validUtf8(bytes)) {
        bool ascii = true;
        for (char c : bytes)
            ascii = ascii && uchar(c) < 0x80;
        // ASCII reads the same in UTF-8 and cp1251, so it goes on to the byte table below and is
        // spared the decoding. Other UTF-8 text spreads a letter over several bytes and must be
        // decoded before it can be folded.
        if (!ascii) {
            const QString text = normalized(QString::fromUtf8(bytes));
            for (qsizetype i = 0; i < wordCount; ++i) {
                if (m_verbatim[size_t(i)] && m_matchers[size_t(i)].indexIn(text) < 0)
                    return false;
            }
            return true;
        }
    }
    const std::array<char16_t, 256> &table = cp1251Folded();
    const auto foldByte = [&table](char b) { return table[uchar(b)]; };
    for (qsizetype i = 0; i < wordCount; ++i) {
        if (m_verbatim[size_t(i)] && !contains(bytes.data(), bytes.size(), m_words[i], foldByte))
            return false;
    }
    return true;
}

} // namespace archive
