// SPDX-License-Identifier: GPL-3.0-or-later
// The card index's filter: which entries the search typed and the two narrowings (a criminal or
// an administrative liability) show. What it asks of each entry is kept apart from the entries,
// by id: the test of a letter or two typed passes over 50,000 of these marks instead of 50,000
// records. The window's table filters through it, and so does the benchmark that measures it.
#pragma once

#include "archiveentry.h"
#include "entrylist.h"
#include "textmatch.h"

#include <QList>
#include <QString>

#include <vector>

namespace archive {

class Filter
{
public:
    // A new search. True when it can show no row the last one did not (one more letter typed,
    // every word of the last within a word of this one, no narrowing dropped): only the rows
    // shown now need to be tested again.
    bool set(const QString &typed, bool criminal, bool administrative);
    // No search typed, no narrowing: every entry shown.
    bool showsAll() const { return m_query.isEmpty() && !m_criminal && !m_administrative; }
    const Query &query() const { return m_query; }

    // Takes what the filter asks of entry `id` (again, when it changed).
    void mark(const EntryList &entries, int id);
    // Whether the entry is shown (marked first).
    bool accepts(const EntryList &entries, int id) const;
    // Which of `ids` are shown, by id (`entries.size()` of them).
    std::vector<char> acceptedAmong(const EntryList &entries, const QList<int> &ids) const;

private:
    // Whether the entry's marks pass: false when they alone turn it away; true when its text must
    // still be read, or, with `decided`, when they are enough.
    bool marksAccept(int id, bool *decided) const;

    struct Marks
    {
        quint64 letters = 0; // as the entry's search text counts them
        bool readable = false;
        bool criminal = false;
        bool administrative = false;
    };
    std::vector<Marks> m_marks;
    Query m_query;
    quint64 m_lettersNeeded = 0;
    bool m_decidedByLetters = false;
    bool m_criminal = false;
    bool m_administrative = false;
};

} // namespace archive
