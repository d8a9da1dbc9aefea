// SPDX-License-Identifier: GPL-3.0-or-later
// The search of the card index: a characteristic matches when every word typed stands in some
// text of it (names, the birth-date text, addresses, the list cells, the statements, the
// notes), whatever the letter case, with "ё" and "е" taken as one letter.
#pragma once

#include "characteristic.h"
#include "textforms.h"

#include <QByteArray>
#include <QDataStream>
#include <QString>
#include <QStringList>
#include <QStringMatcher>

#include <array>
#include <optional>
#include <vector>

namespace archive {

// The form both sides are compared in: lower case, "ё" as "е".
QString normalized(QStringView text);

// A date in the one form the search compares dates in, whatever form it was written in: day,
// month and year between dots, day and month of two figures, "??" and "????" for unknown parts.
// 2/4/1981, 02.04.1981, 02-04-1981 and 1981-04-02 are all 02.04.1981; ??/05/1980 is ??.05.1980;
// two parts are a day and a month (02.04) or a month and a year (04.1981). With `lastAsTyped`
// the last part keeps its figures as they stand (a word still being typed: "02.0" of
// "02.04"). Empty for a word that is no date.
QString dateForm(QStringView word, bool lastAsTyped = false);

// Which letters a text holds (the Russian ones, digits, Latin "a" to "v") and which pairs of
// Russian letters stand side by side in it: what tells most records from a word typed without
// reading their texts. One letter, or two Russian ones, are told exactly.
struct Letters
{
    quint64 single = 0;
    std::array<quint64, 16> pairs{}; // 32 × 32, the first letter's row

    static int code(char16_t u, char16_t firstRussian);
    template <class Unit> void add(const Unit *text, qsizetype size, char16_t firstRussian);
};

// A text in the form the search compares. Kept one byte a letter, in the Windows code page,
// when that has every letter of it, as nearly every record's text does: half the memory of a
// card index, and twice the letters compared at a time. UTF-16 otherwise.
class SearchText
{
public:
    SearchText() = default;
    // From a text already normalized.
    explicit SearchText(const QString &normalizedText);
    bool isCompact() const { return m_compact; }
    const Letters &letters() const { return m_letters; }
    // Asks the processor for this record's letters, then for its characters, ahead of a test: a
    // pass over thousands of records scattered in memory otherwise waits for each in turn.
    void prefetchLetters() const
    {
        for (size_t i = 0; i < sizeof(*this); i += 64)
            __builtin_prefetch(reinterpret_cast<const char *>(this) + i);
    }
    void prefetchText() const { __builtin_prefetch(m_text.constData()); }

    friend QDataStream &operator<<(QDataStream &out, const SearchText &t);
    friend QDataStream &operator>>(QDataStream &in, SearchText &t);

private:
    friend class Query;
    // The cp1251 bytes when compact, the UTF-16 units otherwise: one array rather than one of
    // each kind, of which every entry of a card index held an empty one.
    QByteArray m_text;
    Letters m_letters;
    bool m_compact = true;

    const ushort *wide() const { return reinterpret_cast<const ushort *>(m_text.constData()); }
    qsizetype wideSize() const { return m_text.size() / 2; }
    void countLetters();
};

// The texts of a characteristic that the search looks at, normalized, one a line.
SearchText searchText(const TCharacteristic &c, const FormatSettings &fs);

class Query
{
public:
    Query() = default;
    explicit Query(const QString &typed);
    // Dates are shown as `fs` writes them (the system's form when not given).
    Query(const QString &typed, const FormatSettings &fs);
    bool isEmpty() const { return m_words.empty(); }
    const QStringList &words() const { return m_words; }
    // Whether a word is a date, found in the other forms of dates too: a word typed further
    // ("1/1" to "1/12") may then find what the shorter one did not.
    bool hasDates() const { return m_dates; }

    bool matches(const SearchText &haystack) const;
    // The letters (as `Letters::single` counts them) a text must hold to match, and whether
    // holding them is enough (every word one letter): a test over the letters alone, kept apart
    // from the texts, passes over most records without reading them.
    quint64 lettersNeeded() const;
    bool toldByLetters() const;
    // Whether a text's letters and pairs of letters are not enough to tell some word.
    bool readsText() const;
    // Whether a file may match, looking at its bytes alone: false only when a word that the
    // file must hold as it stands is not in it (in any letter case, "ё" as "е"). Words a
    // reader makes up (the yes/no texts, dates in the form the lists show) pass. The bytes are read as the
    // INI layer reads them: UTF-16LE, UTF-8 or cp1251.
    bool mayMatchFile(QByteArrayView bytes) const;

private:
    QStringList m_words;
    // The forms a word may stand in: the word itself, and a date word in the search's form of
    // dates; the same as cp1251 bytes (nothing: a letter no compact text has).
    std::vector<QStringList> m_forms;
    std::vector<std::vector<std::optional<QByteArray>>> m_compactForms;
    struct Needs
    {
        quint64 single = 0;
        std::vector<int> pairs; // bits of Letters::pairs
        bool told = false;      // the letters tell whether the word stands in a text
    };
    std::vector<Needs> m_needs;
    std::vector<QStringMatcher> m_matchers;
    std::vector<bool> m_verbatim; // found in a file's text as typed
    bool m_dates = false;
};

} // namespace archive
