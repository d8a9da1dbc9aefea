// SPDX-License-Identifier: GPL-3.0-or-later
// The search of the card index: a characteristic matches when every word typed stands in some
// text of it (names, the birth-date text, addresses, the list cells, the statements, the
// notes), whatever the letter case, with "ё" and "е" taken as one letter.
#pragma once

#include "characteristic.h"
#include "textforms.h"

#include <QString>
#include <QStringList>
#include <QStringMatcher>

#include <vector>

namespace archive {

// The form both sides are compared in: lower case, "ё" as "е".
QString normalized(QStringView text);

// The texts of a characteristic that the search looks at, normalized, one a line.
QString searchText(const TCharacteristic &c, const FormatSettings &fs);

class Query
{
public:
    Query() = default;
    explicit Query(const QString &typed);
    // Dates are shown as `fs` writes them (the system's form when not given).
    Query(const QString &typed, const FormatSettings &fs);
    bool isEmpty() const { return m_words.empty(); }
    const QStringList &words() const { return m_words; }

    bool matches(const QString &haystack) const;
    // Whether a file may match, looking at its bytes alone: false only when a word that the
    // file must hold as it stands is not in it (in any letter case, "ё" as "е"). Words a
    // reader makes up (the yes/no texts, dates in the form the lists show) pass. The bytes are read as the INI layer
    // reads them: UTF-16LE, UTF-8 or cp1251.
    bool mayMatchFile(QByteArrayView bytes) const;

private:
    QStringList m_words;
    std::vector<QStringMatcher> m_matchers;
    std::vector<bool> m_verbatim; // found in a file's text as typed
};

} // namespace archive
