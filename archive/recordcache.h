// SPDX-License-Identifier: GPL-3.0-or-later
// The card index's records of a folder kept between runs, in the user's own cache
// (~/.cache/orvalis/cardindex, for the owner only): a folder opened again shows its rows at once
// and reads only the files whose size or time changed since.
#pragma once

#include "archiveentry.h"
#include "entrylist.h"

#include <QHash>
#include <QString>

#include <vector>

class RecordCache
{
public:
    // The cache of `folder` (its absolute name), empty until loaded.
    explicit RecordCache(const QString &folder);

    // Reads what an earlier run kept; a missing, damaged or foreign file gives nothing.
    void load();
    bool isEmpty() const { return m_entries.isEmpty(); }
    // Every record loaded, handed over (the cache is empty afterwards).
    std::vector<ArchiveEntry> takeAll();

    // Keeps the entries not marked removed for the next run, replacing what was kept. False
    // where it cannot.
    static bool save(const QString &folder, const EntryList &entries, const std::vector<bool> &removed);

    // Where the records of `folder` are kept; the folder of them all.
    static QString fileFor(const QString &folder);
    static QString location();

private:
    QString m_folder;
    QHash<QString, ArchiveEntry> m_entries;
};
