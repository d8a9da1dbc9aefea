// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing a large characteristic against QSettings reading and writing the same keys.
//   bench_har [ROWS]   (default 10000 rows in each list and as many lines of notes; the
//   smaller size is a tenth of it)
#include "archivegen.h"
#include "harfile.h"
#include "inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <map>
#include <vector>

namespace {

// Times the project's own reader and writer against QSettings on one large characteristic, and
// checks speed ratios and growth with size against targets. The program plays two parts: started
// plainly, it runs copies of itself through measureApart(), and each copy, started with --measure,
// does one kind of work in measureHere() and prints two numbers. The parent collects these over
// the rounds, takes medians and prints the table. These format settings serve both sides, so dates
// and decimals are formatted under the same rules.
const FormatSettings fs = FormatSettings::russian();

// Nothing here is random, so each child process can build the data for itself and still measure
// the same work as the others.
TCharacteristic generate(int rows)
{
    return bench::largeCharacteristic(rows);
}

// The same keys through QSettings: what a plain Qt implementation would do.
void settingsWrite(const TCharacteristic &c, const QString &path)
{
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("main"));
    s.setValue(QStringLiteral("ver"), QStringLiteral("1.1"));
    s.setValue(QStringLiteral("name"), c.surname);
    s.setValue(QStringLiteral("lastname"), c.givenName);
    // An unset date, number of years or salary goes out as a default value or 0, so this side does
    // not keep the difference between empty and zero.
    s.setValue(QStringLiteral("registration_date"),
               dateTimeText(c.registrationDate.value.value_or(TDateTime()), fs));
    s.setValue(QStringLiteral("in_marriage_years"), c.inMarriageYears.value.value_or(0));
    s.setValue(QStringLiteral("salary"), decimalText(c.salary.value.value_or(0), fs));
    s.endGroup();
    // Both lists have the same row layout, so one loop serves them. The row number is part of the
    // key: row 7 of the first list has its date under previous_conviction/date7. With 13 keys to a
    // row over all groups, 10,000 rows come to about 130,000 keys.
    for (const auto &[name, list] : {std::pair{"previous_conviction", &c.previousConviction},
                                     std::pair{"previous_administrative", &c.previousAdministrative}}) {
        s.beginGroup(QLatin1String(name));
        s.setValue(QStringLiteral("count"), list->size());
        for (qsizetype i = 0; i < list->size(); ++i) {
            const QString n = QString::number(i);
            // The date is taken without a check, so each row must have one; largeCharacteristic()
            // sets it on all its rows.
            s.setValue(QStringLiteral("date") + n,
                       dateTimeText(TDateTime::fromDate(*(*list)[i].date.value), fs));
            s.setValue(QStringLiteral("heaviness") + n, (*list)[i].heaviness);
            s.setValue(QStringLiteral("deprivation") + n, (*list)[i].deprivation ? 1 : 0);
            s.setValue(QStringLiteral("infancy") + n, (*list)[i].infancy ? 1 : 0);
            s.setValue(QStringLiteral("respite") + n, (*list)[i].respite ? 1 : 0);
        }
        s.endGroup();
    }
    s.beginGroup(QStringLiteral("description"));
    s.setValue(QStringLiteral("count"), c.description.size());
    for (qsizetype i = 0; i < c.description.size(); ++i) {
        s.setValue(QStringLiteral("title") + QString::number(i), c.description[i].title);
        s.setValue(QStringLiteral("value") + QString::number(i), c.description[i].value);
    }
    s.endGroup();
    s.beginGroup(QStringLiteral("comment"));
    s.setValue(QStringLiteral("count"), c.comment.size());
    for (qsizetype i = 0; i < c.comment.size(); ++i)
        s.setValue(QStringLiteral("line") + QString::number(i), c.comment[i]);
    s.endGroup();
    // setValue() changes the settings in memory; sync() puts the file write inside the timed call.
    s.sync();
}

// Mirrors settingsWrite() group by group: a key renamed in one has to be renamed in the other, or
// the read quietly falls back to its default and does less work. The stored version is not read.
TCharacteristic settingsRead(const QString &path)
{
    QSettings s(path, QSettings::IniFormat);
    TCharacteristic c;
    s.beginGroup(QStringLiteral("main"));
    c.surname = s.value(QStringLiteral("name")).toString();
    c.givenName = s.value(QStringLiteral("lastname")).toString();
    c.registrationDate =
        readStoredDateTime(s.value(QStringLiteral("registration_date")).toString()).value_or(TDateTime());
    c.inMarriageYears = s.value(QStringLiteral("in_marriage_years"), 2).toInt();
    c.salary = keptDecimal(readStoredDecimal(s.value(QStringLiteral("salary")).toString()).value_or(0), fs);
    s.endGroup();
    // The pairs hold pointers to the lists, so the rows appended below land in c itself.
    for (const auto &[name, list] : {std::pair{"previous_conviction", &c.previousConviction},
                                     std::pair{"previous_administrative", &c.previousAdministrative}}) {
        s.beginGroup(QLatin1String(name));
        const int count = s.value(QStringLiteral("count"), 0).toInt();
        for (int i = 0; i < count; ++i) {
            const QString n = QString::number(i);
            TLiabilityEntry row;
            row.date = readStoredDateTime(s.value(QStringLiteral("date") + n).toString())
                           .value_or(TDateTime())
                           .date();
            row.heaviness = s.value(QStringLiteral("heaviness") + n).toString();
            row.deprivation = s.value(QStringLiteral("deprivation") + n, 0).toInt() != 0;
            row.infancy = s.value(QStringLiteral("infancy") + n, 0).toInt() != 0;
            row.respite = s.value(QStringLiteral("respite") + n, 0).toInt() != 0;
            list->append(row);
        }
        s.endGroup();
    }
    s.beginGroup(QStringLiteral("description"));
    const int descriptions = s.value(QStringLiteral("count"), 0).toInt();
    for (int i = 0; i < descriptions; ++i)
        c.description.append({s.value(QStringLiteral("title") + QString::number(i)).toString(),
                              s.value(QStringLiteral("value") + QString::number(i)).toString()});
    s.endGroup();
    s.beginGroup(QStringLiteral("comment"));
    const int lines = s.value(QStringLiteral("count"), 0).toInt();
    for (int i = 0; i < lines; ++i)
        c.comment.append(s.value(QStringLiteral("line") + QString::number(i)).toString());
    s.endGroup();
    return c;
}

// The first run in a process, as a user meets it (what a program does once: its code and the
// heap not yet warm), and the median of the runs after it.
struct Times
{
    double first = 0, warm = 0;
};
// Takes a copy, so the caller's order survives the sort. An even count gives the upper of the two
// middle values: 10, 11, 12, 13 gives 12. No values give 0.
double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v[v.size() / 2];
}
// Needs at least one run, as the first is taken on its own. With five runs the warm figure is the
// median of the last four; with one run it is 0.
Times timesMs(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        // Runs before the timer starts, so removing the last run's file is not counted.
        prepare();
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return {times.front(), medianOf(std::vector<double>(times.begin() + 1, times.end()))};
}

// One measurement in a process of its own, so that what an earlier one left in the heap does
// not weigh on the next.
// Files go to memory (/dev/shm) where there is one: the figures are of the code, not of how
// long the disk takes to flush.
QString tempRoot()
{
    // A missing /dev/shm counts as not writable and leads to the ordinary temporary folder.
    // QTemporaryDir replaces the XXXXXX with characters of its own, so processes do not share a
    // folder.
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable()
               ? QStringLiteral("/dev/shm/bench_har-XXXXXX")
               : QDir::tempPath() + QStringLiteral("/bench_har-XXXXXX");
}

// The child's side. The characteristic and, for the read kinds, the file are made before any
// timing. Errors go to stderr, because measureApart() parses stdout and expects just the two
// numbers there.
Times measureHere(const QString &kind, int rows, int runs)
{
    QTemporaryDir dir(tempRoot());
    const TCharacteristic c = generate(rows);
    const QString ours = dir.filePath(QStringLiteral("ours.har"));
    const QString theirs = dir.filePath(QStringLiteral("qsettings.ini"));
    QString error;
    const auto saveOurs = [&] {
        if (!har::saveFile(c, ours, fs, &error))
            std::fprintf(stderr, "%s\n", qPrintable(error));
    };
    if (kind == u"write")
        return timesMs(
            runs, [&] { QFile::remove(ours); }, saveOurs);
    // QSettings loads a file that already exists, so one left from the run before would add a read
    // to the write being timed.
    if (kind == u"qsettings-write")
        return timesMs(
            runs, [&] { QFile::remove(theirs); }, [&] { settingsWrite(c, theirs); });
    if (kind == u"read") {
        saveOurs();
        TCharacteristic back;
        const Times ms = timesMs(
            runs, [] {}, [&] { har::readFile(ours, fs, &back, &error); });
        // Compared once, after the timed runs, so the check is not part of the figure.
        if (!(back == c))
            std::fprintf(stderr, "read back differs\n");
        return ms;
    }
    // Whatever kind was not matched above ends here as the QSettings read, a misspelt one too.
    settingsWrite(c, theirs);
    return timesMs(
        runs, [] {}, [&] { settingsRead(theirs); });
}

// The parent's side: starts this same program with the arguments that main() recognises and reads
// back the first and the warm time, in that order. A child that prints nothing gives 0 for both.
Times measureApart(const QString &kind, int rows, int runs)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--measure"), kind, QString::number(rows), QString::number(runs)});
    // -1 waits without a limit; the default of 30 seconds could cut off a long measurement.
    p.waitForFinished(-1);
    const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
    return {f.value(0).toDouble(), f.value(1).toDouble()};
}

// Not timed, so the ordinary temporary folder will do here.
qint64 fileSize(int rows)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("size.har"));
    QString error;
    har::saveFile(generate(rows), path, fs, &error);
    return QFile(path).size();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program's name, the flag and three values make five. This has to come before the row
    // count is read: a child that went past it would start a whole benchmark with children of its
    // own.
    if (args.size() == 5 && args[1] == u"--measure") {
        const Times t = measureHere(args[2], args[3].toInt(), args[4].toInt());
        std::printf("%.3f %.3f\n", t.first, t.warm);
        return 0;
    }
    // Text that is not a number reads as 0 and becomes 10, so the smaller size has at least one
    // row. A count divisible by ten keeps the two sizes exactly ten times apart.
    const int rows = args.size() > 1 ? std::max(10, args[1].toInt()) : 10000;
    // Rounds of every kind and size, each in a process of its own, the kinds in a turned order
    // each round: whatever else the machine does weighs on all alike. Medians over the rounds.
    const int rounds = 9, runs = 5;
    // The table and the ratios below pick kinds by position, and measureHere() compares the names,
    // so both order and spelling matter.
    const QStringList kinds = {QStringLiteral("read"), QStringLiteral("write"),
                               QStringLiteral("qsettings-read"), QStringLiteral("qsettings-write")};
    const QList<int> sizes = {rows / 10, rows};
    std::map<std::pair<QString, int>, std::vector<Times>> all;
    for (int round = 0; round < rounds; ++round) {
        for (int k = 0; k < int(kinds.size() * sizes.size()); ++k) {
            // The remainder by 4 picks the kind and the quotient the size. Round 1 starts at 1,
            // the small write, and ends at 0, the small read. Nine rounds of eight come to 72
            // processes.
            const int at = (k + round) % int(kinds.size() * sizes.size());
            const QString &kind = kinds[at % kinds.size()];
            const int n = sizes[at / kinds.size()];
            all[{kind, n}].push_back(measureApart(kind, n, runs));
        }
    }
    // The size must be one of the two measured: operator[] makes an empty entry for any other, and
    // the median is then 0.
    const auto first = [&](const QString &kind, int n) {
        std::vector<double> v;
        for (const Times &t : all[{kind, n}])
            v.push_back(t.first);
        return medianOf(v);
    };
    // A median of medians: each process has already reduced its later runs to one number.
    const auto warm = [&](const QString &kind, int n) {
        std::vector<double> v;
        for (const Times &t : all[{kind, n}])
            v.push_back(t.warm);
        return medianOf(v);
    };
    std::printf(
        "milliseconds, medians of %d rounds, each figure from a process of its own: the first run in the "
        "process, and (warm) the median of the %d after it\n",
        rounds, runs - 1);
    std::printf("%-8s %10s %10s %14s %15s %10s\n", "rows", "read", "write", "QSettings read",
                "QSettings write", "file bytes");
    for (const int n : sizes) {
        std::printf("%-8d %10.2f %10.2f %14.2f %15.2f %10lld\n", n, first(kinds[0], n), first(kinds[1], n),
                    first(kinds[2], n), first(kinds[3], n), static_cast<long long>(fileSize(n)));
        std::printf("%-8s %10.2f %10.2f %14.2f %15.2f\n", "  warm", warm(kinds[0], n), warm(kinds[1], n),
                    warm(kinds[2], n), warm(kinds[3], n));
    }
    // Below 1 means faster than QSettings: 20 ms against 50 ms gives 0.40 and meets the target of
    // 0.5. Only the larger size counts here.
    const double readRatio = first(kinds[0], rows) / first(kinds[2], rows);
    const double writeRatio = first(kinds[1], rows) / first(kinds[3], rows);
    // Work that grows in step with the rows gives about 10, and work that grows with their square
    // about 100, so a limit of 12 catches the second. Warm times are used because one-time costs
    // weigh more on the small size and would hide the growth.
    const double readScale = warm(kinds[0], rows) / warm(kinds[0], rows / 10);
    const double writeScale = warm(kinds[1], rows) / warm(kinds[1], rows / 10);
    std::printf("read / QSettings read   %.2f, first in a process (target at most 0.5)\n", readRatio);
    std::printf("write / QSettings write %.2f, first in a process (target at most 1.0)\n", writeRatio);
    std::printf("ten times the rows: read x%.1f, write x%.1f, warm (target at most x12)\n", readScale,
                writeScale);
    // All four must hold; the exit code passes the result on to a calling script.
    const bool met = readRatio <= 0.5 && writeRatio <= 1.0 && readScale <= 12 && writeScale <= 12;
    std::printf("%s\n", met ? "targets met" : "targets NOT met");
    return met ? 0 : 1;
}
