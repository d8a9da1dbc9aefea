// SPDX-License-Identifier: GPL-3.0-or-later
// orvalis-har-export: "orvalis-har export [--kind K] [--blank FILE] [--date DD.MM.YYYY]
// [--number N] [--request-number N] [--request-date DD.MM.YYYY] [--addressee TEXT]
// [--purpose TEXT] FILE OUT",
// and of a folder, "orvalis-har export [...] [--format F] [--replace] DIR OUTDIR": every
// characteristic of the folder and its subfolders, as the card index's export writes them.
// Documents are laid out with fonts, which need Qt Gui (never a display), so this part lives in
// a program of its own.
#include "arguments.h"
#include "batchexport.h"
#include "characteristicdocument.h"
#include "filename.h"
#include "harfile.h"
#include "inifile.h"
#include "language.h"
#include "scan.h"
#include "usersettings.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLocale>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

int fail(const QString &message, int code = 1)
{
    const QByteArray bytes = "orvalis-har: " + message.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    return code;
}

// From cron, su or ssh there is no XDG_RUNTIME_DIR, and Qt says so on every run: a folder of
// our own for this run keeps the error stream for errors.
struct RuntimeFolder
{
    QByteArray path;
    RuntimeFolder()
    {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return;
        QByteArray name = QDir::tempPath().toLocal8Bit() + "/orvalis-runtime-XXXXXX";
        if (::mkdtemp(name.data())) {
            path = name;
            qputenv("XDG_RUNTIME_DIR", path);
        }
    }
    ~RuntimeFolder()
    {
        if (!path.isEmpty())
            ::rmdir(path.constData());
    }
};

struct Arguments
{
    QStringList operands;
    doc::Kind kind = doc::Kind::Characteristic;
    QString blankFile;
    doc::Requisites requisites;            // the document's own: its date, number, the request, ...
    doc::Format format = doc::Format::Pdf; // of a folder's documents
    bool replace = false;                  // documents already there written over
};

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

bool parse(const QStringList &args, Arguments *a, QString *error)
{
    cli::Arguments parsed;
    if (!cli::parse(args, {QStringLiteral("--replace")},
                    {QStringLiteral("--kind"), QStringLiteral("--blank"), QStringLiteral("--date"),
                     QStringLiteral("--format"), QStringLiteral("--number"),
                     QStringLiteral("--request-number"), QStringLiteral("--request-date"),
                     QStringLiteral("--addressee"), QStringLiteral("--purpose")},
                    &parsed, error))
        return false;
    a->operands = parsed.operands;
    a->replace = parsed.flags.contains(QStringLiteral("--replace"));
    if (parsed.values.contains(QStringLiteral("--format"))) {
        const QString value = parsed.values.value(QStringLiteral("--format"));
        a->format = doc::formatOf(QStringLiteral("x.") + value.trimmed());
        if (a->format == doc::Format::Unknown || value.contains(u'.')) {
            *error =
                QCoreApplication::translate("orvalis-har", "неизвестный формат «%1»: pdf, odt, docx или html")
                    .arg(value);
            return false;
        }
    }
    if (parsed.values.contains(QStringLiteral("--kind"))) {
        const QString value = parsed.values.value(QStringLiteral("--kind"));
        const std::optional<doc::Kind> kind = doc::kindFromName(value);
        if (!kind) {
            *error = QCoreApplication::translate(
                         "orvalis-har", "неизвестный вид документа «%1»: характеристика или сведения")
                         .arg(value);
            return false;
        }
        a->kind = *kind;
    }
    a->blankFile = parsed.values.value(QStringLiteral("--blank"));
    const auto date = [&](const QString &option, QDate *to) {
        if (!parsed.values.contains(option))
            return true;
        const QString value = parsed.values.value(option);
        *to = QDate::fromString(value, QStringLiteral("dd.MM.yyyy"));
        if (!to->isValid())
            *error = QCoreApplication::translate("orvalis-har", "дата «%1» не в виде ДД.ММ.ГГГГ").arg(value);
        return to->isValid();
    };
    doc::Requisites &r = a->requisites;
    if (!date(QStringLiteral("--date"), &r.date) || !date(QStringLiteral("--request-date"), &r.requestDate))
        return false;
    r.number = parsed.values.value(QStringLiteral("--number")).trimmed();
    r.requestNumber = parsed.values.value(QStringLiteral("--request-number")).trimmed();
    // "\n" in the addressee starts a new line, as in a blank's file
    r.addressee = parsed.values.value(QStringLiteral("--addressee"))
                      .replace(QStringLiteral("\\n"), QStringLiteral("\n"))
                      .trimmed();
    r.purpose = parsed.values.value(QStringLiteral("--purpose")).trimmed();
    return true;
}

// The characteristic of FILE, or for "-" of the standard input.
har::ReadStatus readCharacteristic(const QString &path, const FormatSettings &fs, TCharacteristic *c,
                                   QString *error)
{
    if (path != u"-")
        return har::readFile(path, fs, c, error);
    QFile in;
    IniFile ini;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("orvalis-har", "не удалось прочитать стандартный ввод");
        return har::ReadStatus::Failed;
    }
    if (!ini.parseFile(QCoreApplication::translate("orvalis-har", "стандартный ввод"), in.readAll(), error))
        return har::ReadStatus::Failed;
    return har::readDocument(ini, path, fs, c, error);
}

// Every characteristic of a folder and its subfolders, each to its document at the same path
// within `target`, in one run: as the card index's export, the same names and the same account
// of what was skipped. Exit status 1 when anything was skipped or not written.
int exportFolder(const Arguments &a, const doc::Blank &blank, bool ownBlank)
{
    const QString folder = a.operands[0], target = a.operands[1];
    archive::Found found = archive::findFiles(folder, {QString()}, false);
    archive::sortByPath(&found.files);
    doc::BatchResult result;
    result.folder = target;
    QList<doc::BatchJob> jobs;
    for (const archive::FoundFile &f : std::as_const(found.files)) {
        if (!f.problem.isEmpty())
            result.unreadable.append({QDir::toNativeSeparators(f.relativePath), f.problem});
        else
            jobs.append(doc::batchJob(f.path, f.relativePath, target, a.format));
    }
    doc::exportBatch(jobs, a.replace, {a.kind, blank, a.requisites}, FormatSettings::system(), {}, &result,
                     a.format, !ownBlank);
    print(stdout, result.summary());
    if (const QString details = result.details(); !details.isEmpty())
        print(result.hasProblems() ? stderr : stdout, details);
    return result.hasProblems() ? 1 : 0;
}

} // namespace

int main(int argc, char **argv)
{
    const RuntimeFolder runtime;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QString error;
    QCoreApplication::setApplicationName(QStringLiteral("orvalis-har"));
    // as orvalis-har: the interface's language
    orvalis::installTranslations(orvalis::interfaceLanguage(QLocale::system().uiLanguages()));
    QStringList args; // the bytes the system gave: names that are no UTF-8 stay the names of their files
    for (int i = 1; i < argc; ++i)
        args.append(storage::decodeFileName(argv[i]));
    const QString use = QCoreApplication::translate(
        "orvalis-har", "использование: orvalis-har export [--kind характеристика|сведения] "
                       "[--blank BLANK.ini] [--date ДД.ММ.ГГГГ] [--number НОМЕР]\n"
                       "       [--request-number НОМЕР] [--request-date ДД.ММ.ГГГГ] "
                       "[--addressee АДРЕСАТ] [--purpose КУДА] FILE OUT\n"
                       "       orvalis-har export [те же параметры] [--format pdf|odt|docx|html] "
                       "[--replace] DIR OUTDIR");
    Arguments a;
    if (!parse(args, &a, &error))
        return fail(error + QStringLiteral("\n") + use, 2);
    if (a.operands.size() != 2)
        return fail(use, 2);
    const bool folder = QFileInfo(a.operands[0]).isDir();
    const doc::Format format = folder ? a.format : doc::formatOf(a.operands[1]);
    if (format == doc::Format::Unknown)
        return fail(
            QCoreApplication::translate(
                "orvalis-har", "формат документа определяется расширением: .pdf, .odt, .docx или .html"),
            2);
    if (folder && QFileInfo(a.operands[1]).exists() && !QFileInfo(a.operands[1]).isDir())
        return fail(QCoreApplication::translate("orvalis-har",
                                                "«%1» не является папкой: документы папки пишутся в папку")
                        .arg(storage::displayFileName(a.operands[1])),
                    2);
    doc::Blank blank;
    if (!a.blankFile.isEmpty()) {
        if (!doc::readBlankFile(a.blankFile, &blank, &error))
            return fail(error);
    } else if (!folder) {
        // the standard input's blank is the current folder's, or above it
        blank = doc::departmentBlank(a.operands[0] == u"-" ? QStringLiteral("./-") : a.operands[0], &error);
        if (!error.isEmpty())
            return fail(error);
    }
    // the user's own blank, as the window keeps it, fills what the department's leaves empty
    blank = blank.filledFrom(doc::userBlank(UserSettings()));
    if (folder) // each characteristic with the department's blank nearest to it, as the window's export
        return exportFolder(a, blank, !a.blankFile.isEmpty());
    const FormatSettings fs = FormatSettings::system();
    TCharacteristic c;
    switch (readCharacteristic(a.operands[0], fs, &c, &error)) {
    case har::ReadStatus::Failed:
        return fail(error);
    case har::ReadStatus::Missing:
        return fail(QCoreApplication::translate("orvalis-har", "файл «%1» не найден")
                        .arg(storage::displayFileName(a.operands[0])));
    case har::ReadStatus::Ok:
        break;
    }
    // what the document had to guess at is said, and the document still written: a script
    // exporting an archive does not stop at every record an office would check
    for (const QString &warning : doc::documentWarnings(c, fs))
        fail(QCoreApplication::translate("orvalis-har", "предупреждение: «%1»: %2")
                 .arg(storage::displayFileName(a.operands[0]), warning));
    if (!doc::exportCharacteristic(c, a.operands[1], format, {a.kind, blank, a.requisites}, fs, &error))
        return fail(error);
    return 0;
}
