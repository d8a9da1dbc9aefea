// SPDX-License-Identifier: GPL-3.0-or-later
#include "batchexport.h"

#include "characteristicdocument.h"
#include "harfile.h"
#include "plural.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QHash>

namespace doc {

// Turns a list of characteristics into documents one after another and words the outcome for the
// user. batchJob fixes each document's path and display name up front, and exportBatch then checks
// for an existing document, reads the source, makes the folder, picks the blank and writes. A job
// that fails is recorded in the shared BatchResult and the loop goes on, so one bad file doesn't
// end the run. summary and details only read that result, so they belong after exportBatch. The
// folder that summary names is not set here: the caller fills it in.
QString documentSuffix(Format format)
{
    // There is no default label, so a compiler that checks enum switches can point here when a
    // format is added. Unknown shares the PDF ending.
    switch (format) {
    case Format::Odt:
        return QStringLiteral(".odt");
    case Format::Docx:
        return QStringLiteral(".docx");
    case Format::Html:
        return QStringLiteral(".html");
    case Format::Pdf:
    case Format::Unknown:
        break;
    }
    return QStringLiteral(".pdf");
}

BatchJob batchJob(const QString &source, const QString &relativePath, const QString &target, Format format)
{
    // Only a final ".har" goes: "A/Petrov.v2.HAR" as PDF becomes "A/Petrov.v2.pdf", and a name
    // without that ending just gains the suffix. The path must be relative, since QDir::filePath
    // returns an absolute one unchanged and the target would be ignored.
    QString relative = relativePath;
    if (relative.endsWith(QStringLiteral(".har"), Qt::CaseInsensitive))
        relative.chop(4);
    return {source, QDir(target).filePath(relative + documentSuffix(format)),
            QDir::toNativeSeparators(relativePath)};
}

// Entries are appended to `result` and `written` is counted up, so what it held before stays. Each
// job reached adds to exactly one of kept, unreadable, failed or written.
void exportBatch(const QList<BatchJob> &jobs, bool replace, const Options &options, const FormatSettings &fs,
                 const std::function<bool(int)> &progress, BatchResult *result, Format format,
                 bool departmentBlanks)
{
    QHash<QString, Blank> blanks; // by folder: an archive has many files in each
    for (int i = 0; i < jobs.size(); ++i) {
        if (progress && !progress(i)) {
            // Job i has not been started, so it counts as left: stopping at i = 3 of 10 gives 7.
            result->notDone = int(jobs.size()) - i;
            break;
        }
        const BatchJob &job = jobs[i];
        // Checked before the source is read, so a kept document costs no parsing, and its source
        // is not reported even if unreadable.
        if (!replace && QFileInfo::exists(job.document)) {
            result->kept.append(job.name);
            continue;
        }
        TCharacteristic c;
        QString error;
        if (har::readFile(job.source, fs, &c, &error) != har::ReadStatus::Ok) {
            result->unreadable.append({job.name, error});
            continue;
        }
        const QString folder = QFileInfo(job.document).absolutePath();
        // mkpath also succeeds when the folder already exists, so jobs that share a folder pass
        // here.
        if (!QDir().mkpath(folder)) {
            result->failed.append(
                {job.name,
                 QStringLiteral("не удалось создать папку «%1»").arg(QDir::toNativeSeparators(folder))});
            continue;
        }
        // The key is the source's folder, not the document's, because the department's blank is
        // looked up from where the characteristic lies.
        const QString from = QFileInfo(job.source).absolutePath();
        if (!blanks.contains(from))
            blanks.insert(from, departmentBlanks ? departmentBlank(job.source).filledFrom(options.blank)
                                                 : options.blank);
        // A copy for each job, so that one folder's blank doesn't reach the next and
        // `options.blank` stays the fallback.
        Options own = options;
        own.blank = blanks.value(from);
        if (!exportCharacteristic(c, job.document, format, own, fs, &error)) {
            result->failed.append({job.name, error});
            continue;
        }
        ++result->written;
    }
    // Also runs after a stop, with the full count; the answer is ignored.
    if (progress)
        progress(int(jobs.size()));
}

namespace {

// A count with its noun: Russian by its three forms; in another language by the translation of
// the first form, which has the plural forms of its own language ("%n" the count).
QString counted(qint64 n, const char *one, const char *few, const char *many)
{
    // This is what translate returns when it finds no translation: the source text with %n filled
    // in. Any difference therefore means a translation was found, and it is used instead of the
    // Russian forms.
    const QString own = QString::fromUtf8(one).replace(QStringLiteral("%n"), QString::number(n));
    const QString translated = QCoreApplication::translate("doc", one, nullptr, int(n));
    if (translated != own)
        return translated;
    // The count becomes %1, while the folder's %2 stays in the text for summary to fill with arg
    // afterwards.
    const auto form = [](const char *text) {
        return QString::fromUtf8(text).replace(QStringLiteral("%n"), QStringLiteral("%1"));
    };
    return ru::counted(n, form(one), form(few), form(many));
}

QString text(const char *source)
{
    return QCoreApplication::translate("doc", source);
}

} // namespace

QString BatchResult::summary() const
{
    QStringList lines;
    if (notDone > 0)
        lines << text(QT_TRANSLATE_NOOP("doc", "Экспорт остановлен."));
    if (written == 0)
        lines << text(QT_TRANSLATE_NOOP("doc", "Ни один документ не записан."));
    else
        lines << counted(written, QT_TRANSLATE_N_NOOP("doc", "В папку «%2» записан %n документ."),
                         "В папку «%2» записано %n документа.", "В папку «%2» записано %n документов.")
                     .arg(QDir::toNativeSeparators(folder));
    if (!kept.isEmpty())
        lines << counted(kept.size(),
                         QT_TRANSLATE_N_NOOP("doc", "%n документ уже был в папке и оставлен как был."),
                         "%n документа уже были в папке и оставлены как были.",
                         "%n документов уже были в папке и оставлены как были.");
    if (!unreadable.isEmpty())
        lines << counted(unreadable.size(),
                         QT_TRANSLATE_N_NOOP("doc", "Пропущена %n характеристика: её не удалось прочитать."),
                         "Пропущены %n характеристики: их не удалось прочитать.",
                         "Пропущено %n характеристик: их не удалось прочитать.");
    if (!failed.isEmpty())
        lines << counted(failed.size(), QT_TRANSLATE_N_NOOP("doc", "Не записан %n документ."),
                         "Не записаны %n документа.", "Не записано %n документов.");
    if (notDone > 0)
        lines << counted(notDone, QT_TRANSLATE_N_NOOP("doc", "Не дошла очередь до %n характеристики."),
                         "Не дошла очередь до %n характеристик.", "Не дошла очередь до %n характеристик.");
    return lines.join(u'\n');
}

QString BatchResult::details() const
{
    QStringList lines;
    // A heading appears only when its list has entries, and the blank line only between sections,
    // so the text never opens with one.
    const auto section = [&lines](const QString &heading, const QList<BatchProblem> &problems) {
        if (problems.isEmpty())
            return;
        if (!lines.isEmpty())
            lines << QString();
        lines << heading;
        for (const BatchProblem &p : problems)
            lines << QStringLiteral("%1 — %2").arg(p.name, p.reason);
    };
    section(text(QT_TRANSLATE_NOOP("doc", "Не прочитаны:")), unreadable);
    section(text(QT_TRANSLATE_NOOP("doc", "Не записаны:")), failed);
    // Kept documents are bare names with no reason, so they can't go through `section`.
    if (!kept.isEmpty()) {
        if (!lines.isEmpty())
            lines << QString();
        lines << text(QT_TRANSLATE_NOOP("doc", "Оставлены как были:"));
        lines << kept;
    }
    return lines.join(u'\n');
}

} // namespace doc
