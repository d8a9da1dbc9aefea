// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the characteristic files of a folder and reading them, in parallel.
#pragma once

#include "archiveentry.h"
#include "textmatch.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QString>

#include <atomic>
#include <functional>

namespace archive {

struct FoundFile
{
    QString relativePath;
    QString path;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    QString problem;           // a name that ends in .har but is no file that can be read
    bool listedAsFile = false; // the folder's listing itself said so: no link in its place then
};

struct Found
{
    QList<FoundFile> files;
    QStringList folders; // every real folder entered, the start among them
    // Links to folders that were not followed: outside the folder walked, or into the system's
    // own (/proc, /sys, /dev); relative paths.
    QStringList leftOut;
    // Folders whose path is longer than the system takes (PATH_MAX), which nothing can list
    // by their names; relative paths.
    QStringList tooDeep;
    // Folders not entered because they repeat a folder above them: a link loop on a server that
    // follows links itself (Samba), which its clients show as new real folders at every level
    // (listed as an ancestor is), or a folder deeper than kMaxDepth; relative paths.
    QStringList loops;
};

// How many folders deep a walk goes at most: an archive never nests so deep, a hidden loop does.
constexpr int kMaxDepth = 40;

// What a walk saw in one folder, so that a later walk can take it as it was while the folder's
// time is unchanged: on a share, one question to the server per folder instead of one per file.
struct FolderListing
{
    qint64 modifiedNs = 0;
    quint64 names = 0; // what the folder holds, in one number: see findFiles
    QList<FoundFile> files;
    QList<QPair<QByteArray, QString>> subfolders; // path, relative path
    QList<QPair<QByteArray, QString>> linked;     // links to folders, the same
};
using FolderCache = QHash<QByteArray, FolderListing>;

// Every file whose name ends in ".har", in any letter case, in `folder` and all its subfolders
// (or in the subfolders `within`, given relative to it). Symbolic links are followed to folders
// within `folder` only, and a real folder is never entered twice: a folder reached both as
// itself and through a link is found under its own name. Only sizes and times are read, and with `times`
// false not even those of plain files (their size is -1: the caller learns both as it reads them,
// and a later walk hands such a file over from a kept listing the same way, unchanged since the
// caller read it). With a `cache`, each folder's listing is kept in it; with
// `trustFolderTimes` too, a folder whose time has not changed since is not read again (a file
// rewritten in place changes no folder's time: walk without trusting them now and then).
// A folder that holds the same names of the same kinds as a folder above it, and has the same
// time, is taken for a link loop the server follows and is not entered (see Found::loops), nor
// is one deeper than kMaxDepth: everything else is found.
// The walk stops as soon as `cancel` is set, and then finds nothing. With `onFiles`, the files
// are also handed over while the walk goes on, a few hundred at a time once their sizes and
// times are known (from the walk's own threads). With `onListed`, each folder's files as soon as
// the folder is listed, before any size or time is asked for (from the walk's threads too).
Found findFiles(const QString &folder, const QStringList &within = {QString()}, bool times = true,
                FolderCache *cache = nullptr, bool trustFolderTimes = false,
                const std::atomic<bool> *cancel = nullptr,
                const std::function<void(QList<FoundFile>)> &onFiles = {},
                const std::function<void(const QList<FoundFile> &)> &onListed = {});

// Reads one file with the program's reader. With `search`, builds the text the search looks at.
// A file whose size was not asked for (-1) gets the size and time of the bytes it was read from.
ArchiveEntry readEntry(const FoundFile &file, bool search, const FormatSettings &fs,
                       const QByteArray *bytes = nullptr);

// The files of `folder` whose characteristic the search for `query` shows (found.files, in no
// particular order), walked as findFiles() walks without sizes and times. Each folder's files are
// read on all cores as soon as it is listed, while the walk goes on; a file's text is looked at
// first, so that most files are never parsed.
Found findMatching(const QString &folder, const Query &query);

// Sorted by path in plain code-point order.
void sortByPath(QList<FoundFile> *files);

} // namespace archive

// Moved as its bytes when a list of thousands grows (QString is).
Q_DECLARE_TYPEINFO(archive::FoundFile, Q_RELOCATABLE_TYPE);
