// SPDX-License-Identifier: GPL-3.0-or-later
// orvalis-har: reads and writes characteristic files from scripts. Qt Core only: scripts call
// it once per file, and loading the GUI libraries would cost every call; "export" hands over to
// the program's document writer, orvalis-har-export.
#include "arguments.h"
#include "csvexport.h"
#include "filelock.h"
#include "filename.h"
#include "harfile.h"
#include "harjson.h"
#include "inifile.h"
#include "language.h"
#include "lockmessages.h"
#include "oserror.h"
#include "safewrite.h"
#include "scan.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QThread>

#include <condition_variable>
#include <cstdio>
#include <mutex>
#include <optional>
#include <thread>

#include <cerrno>
#include <climits>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Within 80 columns. A command's own --help shows its lines: its line and those indented
// under it.
const char *const kUsage = QT_TRANSLATE_NOOP(
    "orvalis-har", "Использование:\n"
                   "  orvalis-har dump FILE             вывести характеристику в JSON\n"
                   "  orvalis-har write [--force] FILE  сохранить характеристику из JSON\n"
                   "                                    со стандартного ввода\n"
                   "  orvalis-har get FILE SECTION KEY [DEFAULT]\n"
                   "                                    вывести значение одного ключа\n"
                   "  orvalis-har set [--force] FILE SECTION KEY VALUE\n"
                   "                                    записать значение одного ключа\n"
                   "  orvalis-har export [ПАРАМЕТРЫ] FILE OUT\n"
                   "                                    сохранить характеристику как документ:\n"
                   "                                    OUT.pdf, OUT.odt, OUT.docx или OUT.html\n"
                   "      --kind характеристика|сведения\n"
                   "                                    вид документа (характеристика)\n"
                   "      --blank BLANK.ini             бланк (иначе бланк.ini в папке FILE\n"
                   "                                    или выше)\n"
                   "      --date ДД.ММ.ГГГГ             дата документа (сегодня)\n"
                   "      --number НОМЕР                исходящий номер документа\n"
                   "      --request-number НОМЕР        номер запроса, на который он ответ\n"
                   "      --request-date ДД.ММ.ГГГГ     дата этого запроса\n"
                   "      --addressee ТЕКСТ             адресат (иначе бланка; \\n - новая\n"
                   "                                    строка)\n"
                   "      --purpose ТЕКСТ               куда документ выдан для представления\n"
                   "  orvalis-har export [ПАРАМЕТРЫ] DIR OUTDIR\n"
                   "                                    все характеристики папки и её подпапок\n"
                   "                                    как документы в папку OUTDIR\n"
                   "      --format pdf|odt|docx|html    формат документов (pdf)\n"
                   "      --replace                     заменять документы, которые уже есть\n"
                   "  orvalis-har list DIR [--json | --csv]\n"
                   "                                    картотека: все характеристики папки\n"
                   "                                    и её подпапок\n"
                   "  orvalis-har find [-0] DIR WORD... файлы характеристик, в которых есть\n"
                   "                                    все слова (как поиск в картотеке)\n"
                   "      -0, --null                    имена через нулевой байт, а не через\n"
                   "                                    перевод строки\n"
                   "  orvalis-har --help | --version\n"
                   "\n"
                   "FILE «-» у dump, get и export — стандартный ввод. --help и --version\n"
                   "можно указать и после команды.\n");
const char *const kForce =
    QT_TRANSLATE_NOOP("orvalis-har", "--force: записать файл, даже если он открыт в программе Орвалис.\n");

QString usageText()
{
    return QCoreApplication::translate("orvalis-har", kUsage) + u'\n' +
           QCoreApplication::translate("orvalis-har", kForce);
}

// The result of fwrite isn't looked at here: for stdout a failure stays in the stream's error
// flag, which outputChecked reads at the end.
void print(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// Gives back 1 so that a command can end with "return fail(...)"; usage and hint give 2 instead.
int fail(const QString &message)
{
    print(stderr, "orvalis-har: " + message.toUtf8() + '\n');
    return 1;
}

int usage(const QString &message)
{
    print(stderr, "orvalis-har: " + message.toUtf8() + '\n' + usageText().toUtf8());
    return 2;
}

QString notFound(const QString &path)
{
    return QCoreApplication::translate("orvalis-har", "файл «%1» не найден").arg(path);
}

// The file to read, or for "-" the standard input.
bool readInput(const QString &path, IniFile *ini, QString *error)
{
    if (path != u"-")
        return har::loadAtRest(ini, path, error); // never a file half-written by another program
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly)) {
        *error = QCoreApplication::translate("orvalis-har", "не удалось прочитать стандартный ввод");
        return false;
    }
    return ini->parseFile(QCoreApplication::translate("orvalis-har", "стандартный ввод"), in.readAll(),
                          error);
}

// A characteristic to dump; here a missing file is an error.
std::optional<TCharacteristic> readExisting(const QString &path, const FormatSettings &fs, QString *error)
{
    TCharacteristic c;
    IniFile ini;
    if (!readInput(path, &ini, error))
        return std::nullopt;
    switch (har::readDocument(ini, path, fs, &c, error)) {
    case har::ReadStatus::Failed:
        return std::nullopt;
    case har::ReadStatus::Missing:
        *error = notFound(path);
        return std::nullopt;
    case har::ReadStatus::Ok:
        break;
    }
    return c;
}

// The lock for a read-modify-write. A file open in the window is written only when forced.
bool takeLock(storage::FileLock *lock, bool force, QString *error)
{
    const storage::FileLock::Result result = lock->acquire(har::writerWaitMs(), har::waitsForHolder);
    if (lock->takenOver())
        print(stderr, "orvalis-har: " +
                          QCoreApplication::translate("orvalis-har", "предупреждение: %1")
                              .arg(har::lockTakenOverMessage(*lock))
                              .toUtf8() +
                          '\n');
    if (result != storage::FileLock::Result::HeldElsewhere || force)
        return true;
    *error = har::lockHeldMessage(*lock);
    if (har::mayBeForced(*lock))
        *error +=
            QCoreApplication::translate("orvalis-har", " Чтобы записать его всё равно, укажите --force.");
    return false;
}

// A file that an interrupted save left unreadable is told with where its old content is.
QString withInterruptedSave(const QString &path, const QString &error)
{
    const QString note = storage::interruptedSaveNote(path);
    return note.isEmpty() || error.contains(note)
               ? error
               : QCoreApplication::translate("orvalis-har", "Не удалось записать файл «%1»: %2")
                     .arg(path, note);
}

// Written whole, but read cut by the Windows program: a warning, the file is the user's.
void warnCutForWindows(const QStringList &values)
{
    const QString warning = har::cutForWindowsWarning(values);
    if (!warning.isEmpty())
        print(stderr,
              (QCoreApplication::translate("orvalis-har", "orvalis-har: предупреждение: ") + warning + u'\n')
                  .toUtf8());
}

int dump(const QString &path)
{
    QString error;
    const FormatSettings fs = FormatSettings::iso();
    const std::optional<TCharacteristic> c = readExisting(path, fs, &error);
    if (!c)
        return fail(error);
    print(stdout, har::toJson(*c));
    return 0;
}

int write(const QString &path, bool force)
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return fail(QCoreApplication::translate("orvalis-har", "не удалось прочитать стандартный ввод"));
    const QByteArray json = in.readAll();
    TCharacteristic c;
    QString error;
    const FormatSettings fs = FormatSettings::system();
    if (!har::fromJson(json, QDate::currentDate(), fs, &c, &error))
        return fail(error);
    storage::FileLock lock(path);
    har::SaveOptions options;
    options.ignoreOthersLock = force;
    if (!takeLock(&lock, force, &error))
        return fail(error);
    // what the JSON holds is read above; no text of it is read again in the terminal's forms
    if (!har::saveFile(c, path, FormatSettings::iso(), &error, options))
        return fail(withInterruptedSave(path, error));
    warnCutForWindows(har::valuesCutForWindows(c));
    return 0;
}

// A missing file is an error; a missing key gives the default, or is an error without one: a
// script can tell it from an empty value.
int get(const QStringList &args)
{
    IniFile ini;
    QString error;
    // one key needs the file only up to its line
    if (!(args[0] == u"-" ? readInput(args[0], &ini, &error)
                          : har::loadForKey(&ini, args[0], args[1], args[2], &error)))
        return fail(error);
    if (!ini.exists())
        return fail(notFound(args[0]));
    const QString foreign = har::foreignContent(ini);
    if (!foreign.isEmpty())
        return fail(har::foreignFileMessage(args[0], foreign));
    const std::optional<QString> value = ini.value(args[1], args[2]);
    if (!value && args.size() < 4)
        return fail(QCoreApplication::translate("orvalis-har", "в файле «%1» нет ключа «%2» в разделе [%3]")
                        .arg(args[0], args[2], args[1]));
    print(stdout, value.value_or(args.value(3)).toUtf8() + '\n');
    return 0;
}

// Bytes of the command line that are no UTF-8 come as lone surrogates (see decodeFileName()):
// they were never text, and no encoding of the file can give them back as the user meant them.
bool isText(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return false;
    }
    return true;
}

int set(const QStringList &args, bool force)
{
    const QString &path = args[0];
    for (qsizetype i = 1; i < args.size(); ++i) {
        if (!isText(args[i]))
            return fail(QCoreApplication::translate(
                            "orvalis-har",
                            "Не удалось записать файл «%1»: аргумент «%2» — не текст UTF-8 (возможно, "
                            "он набран в Windows-1251). Передайте его в UTF-8; файл не изменён.")
                            .arg(path, storage::displayFileName(args[i])));
    }
    storage::FileLock lock(path);
    QString error;
    if (!takeLock(&lock, force, &error))
        return fail(error);
    const auto change = [&](IniFile *ini, QString *reason) {
        QString why;
        const std::optional<QString> value = har::fileValue(args[1], args[2], args[3], &why);
        if (!value) {
            *reason = QCoreApplication::translate("orvalis-har", "Не удалось записать файл «%1»: %2")
                          .arg(path, why);
            return false;
        }
        if (!ini->setValue(args[1], args[2], *value, reason))
            return false;
        if (!har::wouldOpen(*ini, &why)) {
            *reason =
                QCoreApplication::translate("orvalis-har", "Не удалось записать файл «%1»: после записи %2")
                    .arg(path, why);
            return false;
        }
        return true;
    };
    if (!har::rewriteFile(path, change, &error))
        return fail(withInterruptedSave(path, error));
    if (args[3].size() > har::kWindowsValueLength)
        warnCutForWindows({QStringLiteral("[%1] %2").arg(args[1], args[2])});
    return 0;
}

// The folder of "list" and "find", or an error.
bool archiveFolder(const QString &dir, QString *error)
{
    struct stat st
    {
    };
    const bool exists = ::stat(storage::encodeFileName(dir).constData(), &st) == 0 || errno != ENOENT;
    if (exists && S_ISDIR(st.st_mode))
        return true;
    *error = exists ? QCoreApplication::translate("orvalis-har", "«%1» не является папкой").arg(dir)
                    : QCoreApplication::translate("orvalis-har", "папка «%1» не найдена").arg(dir);
    return false;
}

void warnLeftOut(const QString &dir, const archive::Found &found)
{
    if (!found.tooDeep.isEmpty()) {
        QStringList names = found.tooDeep;
        names.sort();
        for (QString &n : names)
            n = storage::displayFileName(n);
        print(stderr, QCoreApplication::translate(
                          "orvalis-har", "orvalis-har: предупреждение: не просмотрены папки, путь к которым "
                                         "длиннее %1 байт, и всё, что в них: %2\n")
                          .arg(QString::number(PATH_MAX), names.join(QStringLiteral(", ")))
                          .toUtf8());
    }
    if (!found.loops.isEmpty()) {
        QStringList names = found.loops;
        names.sort();
        print(stderr, "orvalis-har: " +
                          QCoreApplication::translate(
                              "orvalis-har", "предупреждение: не просмотрены папки, которые повторяют папку "
                                             "выше (на сервере ссылка на саму себя или вложенность глубже "
                                             "%1 папок): %2")
                              .arg(archive::kMaxDepth)
                              .arg(names.join(QStringLiteral(", ")))
                              .toUtf8() +
                          '\n');
    }
    if (found.leftOut.isEmpty())
        return;
    QStringList names = found.leftOut;
    names.sort();
    print(stderr,
          "orvalis-har: " +
              QCoreApplication::translate("orvalis-har", "предупреждение: не просмотрены ссылки на папки вне "
                                                         "«%1» или системные (/proc, /sys, /dev): %2")
                  .arg(dir, names.join(QStringLiteral(", ")))
                  .toUtf8() +
              '\n');
}

QString tsvCell(QString text)
{
    // a table of one line per file: no tab or line break inside a cell
    for (QChar &c : text) {
        // Each character is replaced by one space, so "a\r\nb" gets two spaces and the length
        // stays the same.
        if (c == u'\t' || c == u'\n' || c == u'\r')
            c = u' ';
    }
    return text;
}

// Each file's text, made on all cores and printed in the files' order as soon as it and those
// before it are made. The threads run at most kAhead files ahead of the printing: the output of a
// large folder is never held whole, and no thread waits for the slowest of a batch.
void printInOrder(const QList<archive::FoundFile> &files,
                  const std::function<QByteArray(const archive::FoundFile &, qsizetype)> &text)
{
    // Also the size of the ring of slots: file i uses slot i % 256. Files 0 and 256 share slot 0,
    // and 256 can't start until 0 has been taken out for printing.
    constexpr qsizetype kAhead = 256;
    std::vector<QByteArray> made(static_cast<size_t>(kAhead));
    // A separate mark, since an empty text is a valid result and couldn't show whether a slot is
    // filled.
    std::vector<char> ready(static_cast<size_t>(kAhead), 0);
    std::mutex mutex;
    std::condition_variable madeOne, printedOne;
    // next is the first file no thread has claimed, printed the number taken out for printing.
    // Both, like the slots, are touched by the threads only under the mutex.
    qsizetype next = 0, printed = 0;
    const auto work = [&] {
        std::unique_lock<std::mutex> lock(mutex);
        for (;;) {
            // With printed at 10 a thread may claim files up to 265; for 266 it waits. The end of
            // the list also ends the wait, or the thread would never leave.
            printedOne.wait(lock, [&] { return next >= files.size() || next < printed + kAhead; });
            if (next >= files.size())
                return;
            const qsizetype i = next++;
            // The text is made without the mutex, or the threads would work one at a time. So text
            // runs on several threads at once, and what it captures must bear that.
            lock.unlock();
            QByteArray t = text(files[i], i);
            lock.lock();
            made[size_t(i % kAhead)] = std::move(t);
            ready[size_t(i % kAhead)] = 1;
            // One is enough: only the printing thread waits on madeOne.
            madeOne.notify_one();
        }
    };
    std::vector<std::thread> threads;
    // At least one thread even if the number of cores is unknown, but no more than there are
    // files. An empty list starts none and skips the printing loop.
    const int count = int(std::min<qsizetype>(std::max(1, QThread::idealThreadCount()), files.size()));
    for (int t = 0; t < count; ++t)
        threads.emplace_back(work);
    std::unique_lock<std::mutex> lock(mutex);
    while (printed < files.size()) {
        const size_t slot = size_t(printed % kAhead);
        // Waits for the slot of the next file in order, even if later ones are already made.
        madeOne.wait(lock, [&] { return ready[slot] != 0; });
        // Leaves the slot empty and releases its mark before printed moves on, because that step
        // lets a thread claim the file that uses the slot next.
        const QByteArray t = std::exchange(made[slot], QByteArray());
        ready[slot] = 0;
        ++printed;
        // All are woken: several may be waiting for room, and those that find no file left have to
        // end.
        printedOne.notify_all();
        // Writing can block on a slow reader; the threads go on making texts meanwhile.
        lock.unlock();
        print(stdout, t);
        lock.lock();
    }
    // A thread needs the mutex to see that no files are left, so joining while holding it would
    // never end.
    lock.unlock();
    for (std::thread &t : threads)
        t.join();
}

int list(const QString &dir, const QString &format)
{
    QString error;
    if (!archiveFolder(dir, &error))
        return fail(error);
    archive::Found found = archive::findFiles(dir);
    warnLeftOut(dir, found);
    QList<archive::FoundFile> files = std::move(found.files); // shared, it would be copied to sort
    archive::sortByPath(&files);
    if (format == u"--json") {
        const FormatSettings fs = FormatSettings::iso(); // scripts read it: the same under every locale
        print(stdout, "[");
        printInOrder(files, [&fs](const archive::FoundFile &f, qsizetype i) {
            TCharacteristic c;
            QString reason = f.problem;
            har::ReadStatus status = har::ReadStatus::Failed;
            if (reason.isEmpty())
                status = har::readFile(f.path, fs, &c, &reason, true);
            if (status == har::ReadStatus::Missing)
                reason = QCoreApplication::translate("orvalis-har", "файла больше нет");
            return (i ? QByteArrayLiteral(",\n") : QByteArrayLiteral("\n")) +
                   har::listEntryJson(storage::escapedFileName(f.relativePath),
                                      status == har::ReadStatus::Ok ? &c : nullptr, reason);
        });
        print(stdout, files.isEmpty() ? "]\n" : "\n]\n");
        return 0;
    }
    if (format == u"--csv") {
        print(stdout, archive::csvHeader());
        const FormatSettings fs = FormatSettings::iso();
        printInOrder(files, [&fs](const archive::FoundFile &f, qsizetype) {
            return archive::csvRow(archive::readEntry(f, false, fs));
        });
        return 0;
    }
    // The file first, as the bytes of its name (as ls gives it: a script can use it), then the
    // list's columns, then the error.
    QStringList header = {archive::columnName(archive::column(archive::File))};
    for (const archive::ColumnInfo &c : archive::columns()) {
        if (c.inList)
            header.append(archive::columnName(c));
    }
    header.append(QStringLiteral("Ошибка"));
    print(stdout, header.join(u'\t').toUtf8() + '\n');
    const FormatSettings fs = FormatSettings::iso();
    printInOrder(files, [&fs](const archive::FoundFile &f, qsizetype) {
        const ArchiveEntry e = archive::readEntry(f, false, fs);
        QStringList cells;
        for (const archive::ColumnInfo &c : archive::columns()) {
            if (c.inList)
                cells.append(archive::listCell(e, c.id));
        }
        cells.append(e.error);
        for (QString &c : cells)
            c = tsvCell(c);
        return storage::encodeFileName(tsvCell(e.relativePath)) + '\t' + cells.join(u'\t').toUtf8() + '\n';
    });
    return 0;
}

// One name a line, or with `end` NUL, for names that hold a line break (xargs -0).
int find(const QString &dir, const QStringList &words, char end)
{
    QString error;
    if (!archiveFolder(dir, &error))
        return fail(error);
    archive::Found found = archive::findMatching(dir, archive::Query(words.join(u' ')));
    warnLeftOut(dir, found);
    archive::sortByPath(&found.files);
    QByteArray out;
    for (const archive::FoundFile &f : std::as_const(found.files))
        out += storage::encodeFileName(f.relativePath) + end;
    print(stdout, out);
    return 0;
}

// Documents are laid out with fonts, in a program of their own that loads the GUI libraries.
int exportTo(const QStringList &args)
{
    const QString here = QCoreApplication::applicationDirPath();
    const QStringList places = {here + QStringLiteral("/orvalis-har-export"),
                                here + QStringLiteral("/../libexec/orvalis/orvalis-har-export")};
    for (const QString &place : places) {
        if (!QFileInfo(place).isExecutable())
            continue;
        const QByteArray program = storage::encodeFileName(place);
        QList<QByteArray> arguments = {program};
        for (const QString &arg : args)
            arguments.append(storage::encodeFileName(arg));
        std::vector<char *> argv;
        for (QByteArray &a : arguments)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        ::execv(program.constData(), argv.data());
        return fail(QCoreApplication::translate("orvalis-har", "не удалось запустить «%1»").arg(place));
    }
    return fail(QCoreApplication::translate(
        "orvalis-har", "не найдена программа orvalis-har-export, которая пишет документы"));
}

struct Command
{
    const char *name;
    QStringList flags;  // options without a value
    QStringList valued; // options with one
    int minOperands;
    int maxOperands; // -1: no bound
    QMap<QString, QString> shortFlags = {};
};

const Command kCommands[] = {
    {"dump", {}, {}, 1, 1},
    {"write", {QStringLiteral("--force")}, {}, 1, 1},
    {"get", {}, {}, 3, 4},
    {"set", {QStringLiteral("--force")}, {}, 4, 4},
    {"export",
     {QStringLiteral("--replace")},
     {QStringLiteral("--kind"), QStringLiteral("--blank"), QStringLiteral("--date"),
      QStringLiteral("--format"), QStringLiteral("--number"), QStringLiteral("--request-number"),
      QStringLiteral("--request-date"), QStringLiteral("--addressee"), QStringLiteral("--purpose")},
     2,
     2},
    {"list", {QStringLiteral("--json"), QStringLiteral("--csv")}, {}, 1, 1},
    {"find", {QStringLiteral("--null")}, {}, 2, -1, {{QStringLiteral("-0"), QStringLiteral("--null")}}},
};

// The lines of the usage that tell one command: its own and those indented under it.
QByteArray commandUsage(const QString &command)
{
    const QByteArray start = "  orvalis-har " + command.toUtf8();
    const QList<QByteArray> lines = QCoreApplication::translate("orvalis-har", kUsage).toUtf8().split('\n');
    QByteArray out = lines.value(0) + '\n';
    bool inside = false;
    for (const QByteArray &line : lines) {
        if (line.startsWith("  orvalis-har "))
            inside = line.startsWith(start + ' ') || line == start;
        else if (!line.startsWith("     "))
            inside = false;
        if (inside)
            out += line + '\n';
    }
    if (command == u"write" || command == u"set")
        out += '\n' + QCoreApplication::translate("orvalis-har", kForce).toUtf8();
    return out;
}

int version()
{
    print(stdout, QByteArray("orvalis-har ") + ORVALIS_VERSION + '\n');
    return 0;
}

// A mistake in a command's arguments: the reason and where to read more, not the whole usage.
int hint(const QString &command, const QString &message)
{
    print(stderr, "orvalis-har: " + message.toUtf8() + '\n' +
                      QCoreApplication::translate("orvalis-har", "Подробнее: orvalis-har %1 --help")
                          .arg(command)
                          .toUtf8() +
                      '\n');
    return 2;
}

} // namespace

// What was printed must have reached its place: a full disk or a closed pipe behind the
// standard output is an error, as coreutils make it, not an empty file and success.
int outputChecked(int code)
{
    errno = 0;
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    const int err = errno;
    if (std::fclose(stdout) != 0 || failed) {
        print(stderr,
              "orvalis-har: " +
                  QCoreApplication::translate("orvalis-har", "не удалось записать стандартный вывод: %1")
                      .arg(storage::systemErrorText(failed && err ? err
                                                    : errno       ? errno
                                                                  : EIO))
                      .toUtf8() +
                  '\n');
        return 1;
    }
    return code;
}

int run(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvalis-har"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVALIS_VERSION));
    // The interface's language, as the window's: English under an English locale.
    orvalis::installTranslations(orvalis::interfaceLanguage(QLocale::system().uiLanguages()));
    // The bytes the system gave: a file name that is no UTF-8 stays the name of its file.
    QStringList args;
    for (int i = 1; i < argc; ++i)
        args.append(storage::decodeFileName(argv[i]));
    if (args.isEmpty())
        return usage(QCoreApplication::translate("orvalis-har", "не указана команда"));
    const QString command = args.takeFirst();
    if (command == u"--help" || command == u"-h") {
        print(stdout,
              QByteArray("orvalis-har ") + ORVALIS_VERSION + ' ' +
                  QCoreApplication::translate("orvalis-har", "— чтение и запись файлов характеристик (.har).")
                      .toUtf8() +
                  '\n' + usageText().toUtf8());
        return 0;
    }
    if (command == u"--version")
        return version();
    const Command *known = nullptr;
    for (const Command &c : kCommands) {
        if (command == QLatin1String(c.name))
            known = &c;
    }
    if (!known)
        return usage(QCoreApplication::translate("orvalis-har", "неизвестная команда «%1»").arg(command));
    cli::Arguments a;
    QString error;
    if (!cli::parse(args, known->flags, known->valued, &a, &error, known->shortFlags))
        return hint(command, error);
    if (a.help) {
        print(stdout, commandUsage(command));
        return 0;
    }
    if (a.version)
        return version();
    if (a.operands.size() < known->minOperands ||
        (known->maxOperands >= 0 && a.operands.size() > known->maxOperands))
        return hint(
            command,
            QCoreApplication::translate("orvalis-har", "неверное число аргументов команды %1").arg(command));
    if (command == u"export")
        return exportTo(args); // its own program writes the document, with the same options
    const bool force = a.flags.contains(QStringLiteral("--force"));
    if (command == u"dump")
        return dump(a.operands[0]);
    if (command == u"write")
        return write(a.operands[0], force);
    if (command == u"get")
        return get(a.operands);
    if (command == u"set")
        return set(a.operands, force);
    if (command == u"list") {
        if (a.flags.size() > 1)
            return hint(command,
                        QCoreApplication::translate("orvalis-har", "«--json» и «--csv» вместе не бывают"));
        return list(a.operands[0], a.flags.value(0));
    }
    return find(a.operands[0], a.operands.mid(1), a.flags.contains(QStringLiteral("--null")) ? '\0' : '\n');
}

int main(int argc, char **argv)
{
    // run has returned before stdout is flushed and closed, so nothing may be printed there
    // afterwards.
    return outputChecked(run(argc, argv));
}
