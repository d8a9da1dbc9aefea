// SPDX-License-Identifier: GPL-3.0-or-later
#include "batchexport.h"

#include "characteristicdocument.h"
#include "harfile.h"
#include "plural.h"

#include <QDir>
#include <QHash>
#include <QFileInfo>

namespace doc {

QString documentSuffix(Format format)
{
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
    QString relative = relativePath;
    if (relative.endsWith(QStringLiteral(".har"), Qt::CaseInsensitive))
        relative.chop(4);
    return {source, QDir(target).filePath(relative + documentSuffix(format)), QDir::toNativeSeparators(relativePath)};
}

void exportBatch(const QList<BatchJob> &jobs, bool replace, const Options &options, const FormatSettings &fs,
                 const std::function<bool(int)> &progress, BatchResult *result, Format format, bool departmentBlanks)
{
    QHash<QString, Blank> blanks; // by folder: an archive has many files in each
    for (int i = 0; i < jobs.size(); ++i) {
        if (progress && !progress(i)) {
            result->notDone = int(jobs.size()) - i;
            break;
        }
        const BatchJob &job = jobs[i];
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
        if (!QDir().mkpath(folder)) {
            result->failed.append({job.name, QStringLiteral("не удалось создать папку «%1»")
                                                 .arg(QDir::toNativeSeparators(folder))});
            continue;
        }
        const QString from = QFileInfo(job.source).absolutePath();
        if (!blanks.contains(from))
            blanks.insert(from, departmentBlanks ? departmentBlank(job.source).filledFrom(options.blank) : options.blank);
        Options own = options;
        own.blank = blanks.value(from);
        if (!exportCharacteristic(c, job.document, format, own, fs, &error)) {
            result->failed.append({job.name, error});
            continue;
        }
        ++result->written;
    }
    if (progress)
        progress(int(jobs.size()));
}

QString BatchResult::summary() const
{
    QStringList lines;
    if (notDone > 0)
        lines << QStringLiteral("Экспорт остановлен.");
    if (written == 0)
        lines << QStringLiteral("Ни один документ не записан.");
    else
        lines << ru::counted(written, QStringLiteral("В папку «%2» записан %1 документ."),
                             QStringLiteral("В папку «%2» записано %1 документа."),
                             QStringLiteral("В папку «%2» записано %1 документов."))
                     .arg(QDir::toNativeSeparators(folder));
    if (!kept.isEmpty())
        lines << ru::counted(kept.size(), QStringLiteral("%1 документ уже был в папке и оставлен как был."),
                             QStringLiteral("%1 документа уже были в папке и оставлены как были."),
                             QStringLiteral("%1 документов уже были в папке и оставлены как были."));
    if (!unreadable.isEmpty())
        lines << ru::counted(unreadable.size(),
                             QStringLiteral("Пропущена %1 характеристика: её не удалось прочитать."),
                             QStringLiteral("Пропущены %1 характеристики: их не удалось прочитать."),
                             QStringLiteral("Пропущено %1 характеристик: их не удалось прочитать."));
    if (!failed.isEmpty())
        lines << ru::counted(failed.size(), QStringLiteral("Не записан %1 документ."),
                             QStringLiteral("Не записаны %1 документа."),
                             QStringLiteral("Не записано %1 документов."));
    if (notDone > 0)
        lines << ru::counted(notDone, QStringLiteral("Не дошла очередь до %1 характеристики."),
                             QStringLiteral("Не дошла очередь до %1 характеристик."),
                             QStringLiteral("Не дошла очередь до %1 характеристик."));
    return lines.join(u'\n');
}

QString BatchResult::details() const
{
    QStringList lines;
    const auto section = [&lines](const QString &heading, const QList<BatchProblem> &problems) {
        if (problems.isEmpty())
            return;
        if (!lines.isEmpty())
            lines << QString();
        lines << heading;
        for (const BatchProblem &p : problems)
            lines << QStringLiteral("%1 — %2").arg(p.name, p.reason);
    };
    section(QStringLiteral("Не прочитаны:"), unreadable);
    section(QStringLiteral("Не записаны:"), failed);
    if (!kept.isEmpty()) {
        if (!lines.isEmpty())
            lines << QString();
        lines << QStringLiteral("Оставлены как были:");
        lines << kept;
    }
    return lines.join(u'\n');
}

} // namespace doc
