// SPDX-License-Identifier: GPL-3.0-or-later
// The card index's filter.
#include "filter.h"

namespace archive {

bool Filter::set(const QString &typed, bool criminal, bool administrative)
{
    Query query(typed);
    // Not so for dates, which are found in other forms too.
    bool narrower = (criminal || !m_criminal) && (administrative || !m_administrative) &&
                    !m_query.isEmpty() && !query.hasDates() && !m_query.hasDates();
    for (const QString &before : m_query.words()) {
        bool within = false;
        for (const QString &now : query.words())
            within = within || now.contains(before);
        narrower = narrower && within;
    }
    m_query = std::move(query);
    m_lettersNeeded = m_query.lettersNeeded();
    m_decidedByLetters = m_query.toldByLetters();
    m_criminal = criminal;
    m_administrative = administrative;
    return narrower;
}

void Filter::mark(const EntryList &entries, int id)
{
    if (m_marks.size() < entries.size())
        m_marks.resize(entries.size());
    const ArchiveEntry &e = entries[size_t(id)];
    m_marks[size_t(id)] = {e.haystack.letters().single, e.isReadable(), e.hasCriminalLiability(),
                           e.hasAdministrativeLiability()};
}

bool Filter::marksAccept(int id, bool *decided) const
{
    *decided = true;
    if (showsAll())
        return true;
    const Marks &m = m_marks[size_t(id)];
    if (!m.readable || (m_criminal && !m.criminal) || (m_administrative && !m.administrative) ||
        (m.letters & m_lettersNeeded) != m_lettersNeeded)
        return false;
    *decided = m_decidedByLetters; // an empty search too
    return true;
}

bool Filter::accepts(const EntryList &entries, int id) const
{
    bool decided = false;
    if (!marksAccept(id, &decided))
        return false;
    return decided || m_query.matches(entries[size_t(id)].haystack);
}

// The entries are tested by their marks first, then in the order they lie in memory, each
// one's text asked for a few tests ahead: at 50,000 entries a walk in the rows' order, or one
// waiting for each entry in turn, waits on memory for most of them.
std::vector<char> Filter::acceptedAmong(const EntryList &entries, const QList<int> &ids) const
{
    std::vector<char> accepted(entries.size(), 0);
    for (int id : ids)
        accepted[size_t(id)] = 1;
    std::vector<int> toRead;
    for (size_t id = 0; id < accepted.size(); ++id) {
        if (!accepted[id])
            continue;
        bool decided = false;
        accepted[id] = marksAccept(int(id), &decided);
        if (accepted[id] && !decided)
            toRead.push_back(int(id));
    }
    constexpr size_t ahead = 8;
    const bool readsText = m_query.readsText();
    for (size_t k = 0; k < toRead.size(); ++k) {
        if (k + 2 * ahead < toRead.size())
            entries[size_t(toRead[k + 2 * ahead])].haystack.prefetchLetters();
        if (readsText && k + ahead < toRead.size())
            entries[size_t(toRead[k + ahead])].haystack.prefetchText();
        const int id = toRead[k];
        accepted[size_t(id)] = m_query.matches(entries[size_t(id)].haystack);
    }
    return accepted;
}

} // namespace archive
