// SPDX-License-Identifier: GPL-3.0-or-later
// The card index's records of a folder kept between runs, in the user's own cache
// (~/.cache/orvalis/cardindex, for the owner only): a folder opened again shows its rows at once
// and reads only the files whose size or time changed since.
#pragma once

#include "archiveentry.h"
#include "entrylist.h"

#include <QString>

#include <functional>
#include <vector>

class RecordCache
{
public:
    // The cache of `folder` (its absolute name).
    explicit RecordCache(const QString &folder);

    // Reads what an earlier run kept, a piece at a time, each handed to `piece` as it is read
    // with the number of records the file holds in all: the first few records at once, so that
    // the window shows its first rows before the rest is read. A damaged piece is left out (its
    // files are read again); a missing, foreign or unreadable file gives nothing. Returns how
    // many records were handed over.
    qint64 load(const std::function<void(std::vector<ArchiveEntry> &&piece, qint64 all)> &piece) const;

    // Keeps the entries not marked removed for the next run, replacing what was kept. False
    // where it cannot.
    static bool save(const QString &folder, const EntryList &entries, const std::vector<bool> &removed);

    // Where the records of `folder` are kept; the folder of them all.
    static QString fileFor(const QString &folder);
    static QString location();

    // The records a piece holds: few in the first, for the first screenful of rows.
    static constexpr qint32 kFirstPiece = 64;
    static constexpr qint32 kPiece = 1024;

private:
    QString m_folder;
};
