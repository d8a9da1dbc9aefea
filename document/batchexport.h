// SPDX-License-Identifier: GPL-3.0-or-later
// Many characteristics written as documents at once (the card index's "Экспорт документов..."),
// and the account of it the user is given at the end: what was written, what was skipped and why.
#pragma once

#include "characteristicdocument.h"
#include "textforms.h"

#include <QList>
#include <QString>

#include <functional>

namespace doc {

struct BatchJob
{
    QString source;   // the characteristic's file
    QString document; // the document to write
    QString name;     // how the user knows it: its path within the card index
};

struct BatchProblem
{
    QString name;
    QString reason;
};

struct BatchResult
{
    QString folder; // where the documents go
    int written = 0;
    QStringList kept;               // there already and not to be replaced
    QList<BatchProblem> unreadable; // characteristics that could not be read
    QList<BatchProblem> failed;     // documents that could not be written
    int notDone = 0;                // left when the user stopped

    bool hasProblems() const { return !unreadable.isEmpty() || !failed.isEmpty(); }
    // What the user is told: a few sentences, counts in their Russian forms.
    QString summary() const;
    // Each skipped file with its reason, one per line.
    QString details() const;
};

// The extension of a format's files, with its dot: ".pdf", ".odt", ".docx", ".html".
QString documentSuffix(Format format);

// The job of one characteristic of an archive: its document in `target` at the characteristic's
// path within the archive, its extension (.har in any case) replaced by the format's, as the
// card index's and orvalis-har's exports both name them.
BatchJob batchJob(const QString &source, const QString &relativePath, const QString &target, Format format);

// Writes each job's document in `format`, of the kind the options say, with the blank of the
// department's file nearest to each characteristic, the options' blank filling what it leaves
// empty (or, without `departmentBlanks`, the options' blank alone). `replace`: documents
// already there are written over, otherwise kept. `progress(done)` is called before each job and
// once at the end; when it returns false the rest is left undone. `result` may already hold what
// was skipped before (damaged rows).
void exportBatch(const QList<BatchJob> &jobs, bool replace, const Options &options, const FormatSettings &fs,
                 const std::function<bool(int)> &progress, BatchResult *result, Format format = Format::Pdf,
                 bool departmentBlanks = true);

} // namespace doc
