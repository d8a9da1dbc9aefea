// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing a large characteristic against QSettings reading and writing the same keys.
//   bench_har [ROWS]   (default 10000 rows in each list and as many lines of notes; the
//   smaller size is a tenth of it)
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
#include <vector>

namespace {

const FormatSettings fs = FormatSettings::russian();

TCharacteristic generate(int rows)
{
    TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
    c.surname = QStringLiteral("Кузнецов");
    c.givenName = QStringLiteral("Пётр");
    c.inMarriageYears = 12;
    c.salary = 35000.5;
    for (int i = 0; i < rows; ++i) {
        const QDate date = QDate(1990, 1, 1).addDays(i % 9000);
        c.previousConviction.append({date, QStringLiteral("средняя тяжесть"), true, false, false});
        c.previousAdministrative.append({date, QStringLiteral("ст. 20.1 КоАП"), false, true, false});
        c.description.append({QStringLiteral("Характеристика %1").arg(i), QStringLiteral("положительно")});
        c.comment.append(QStringLiteral("Строка заметок номер %1, в которой есть немного текста.").arg(i));
    }
    return c;
}

// The same keys through QSettings: what a plain Qt implementation would do.
void settingsWrite(const TCharacteristic &c, const QString &path)
{
    QSettings s(path, QSettings::IniFormat);
    s.beginGroup(QStringLiteral("main"));
    s.setValue(QStringLiteral("ver"), QStringLiteral("1.1"));
    s.setValue(QStringLiteral("name"), c.surname);
    s.setValue(QStringLiteral("lastname"), c.givenName);
    s.setValue(QStringLiteral("registration_date"),
               dateTimeText(c.registrationDate.value.value_or(TDateTime()), fs));
    s.setValue(QStringLiteral("in_marriage_years"), c.inMarriageYears.value.value_or(0));
    s.setValue(QStringLiteral("salary"), decimalText(c.salary.value.value_or(0), fs));
    s.endGroup();
    for (const auto &[name, list] : {std::pair{"previous_conviction", &c.previousConviction},
                                     std::pair{"previous_administrative", &c.previousAdministrative}}) {
        s.beginGroup(QLatin1String(name));
        s.setValue(QStringLiteral("count"), list->size());
        for (qsizetype i = 0; i < list->size(); ++i) {
            const QString n = QString::number(i);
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
    s.sync();
}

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

// The fastest of the runs: the figure least disturbed by whatever else the machine does.
double bestMs(int runs, const std::function<void()> &prepare, const std::function<void()> &work)
{
    std::vector<double> times;
    for (int i = 0; i < runs; ++i) {
        prepare();
        QElapsedTimer t;
        t.start();
        work();
        times.push_back(double(t.nsecsElapsed()) / 1e6);
    }
    return *std::min_element(times.begin(), times.end());
}

// One measurement in a process of its own, so that what an earlier one left in the heap does
// not weigh on the next.
// Files go to memory (/dev/shm) where there is one: the figures are of the code, not of how
// long the disk takes to flush.
QString tempRoot()
{
    return QFileInfo(QStringLiteral("/dev/shm")).isWritable()
               ? QStringLiteral("/dev/shm/bench_har-XXXXXX")
               : QDir::tempPath() + QStringLiteral("/bench_har-XXXXXX");
}

double measureHere(const QString &kind, int rows, int runs)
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
        return bestMs(
            runs, [&] { QFile::remove(ours); }, saveOurs);
    if (kind == u"qsettings-write")
        return bestMs(
            runs, [&] { QFile::remove(theirs); }, [&] { settingsWrite(c, theirs); });
    if (kind == u"read") {
        saveOurs();
        TCharacteristic back;
        const double ms = bestMs(
            runs, [] {}, [&] { har::readFile(ours, fs, &back, &error); });
        if (!(back == c))
            std::fprintf(stderr, "read back differs\n");
        return ms;
    }
    settingsWrite(c, theirs);
    return bestMs(
        runs, [] {}, [&] { settingsRead(theirs); });
}

double measureApart(const QString &kind, int rows, int runs)
{
    QProcess p;
    p.start(QCoreApplication::applicationFilePath(),
            {QStringLiteral("--measure"), kind, QString::number(rows), QString::number(runs)});
    p.waitForFinished(-1);
    return p.readAllStandardOutput().trimmed().toDouble();
}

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
    if (args.size() == 5 && args[1] == u"--measure") {
        std::printf("%.3f\n", measureHere(args[2], args[3].toInt(), args[4].toInt()));
        return 0;
    }
    const int rows = args.size() > 1 ? std::max(10, args[1].toInt()) : 10000;
    const int runs = 9;
    struct Figures
    {
        double read, write, settingsRead, settingsWrite;
    };
    const auto measure = [&](int n) {
        return Figures{measureApart(QStringLiteral("read"), n, runs),
                       measureApart(QStringLiteral("write"), n, runs),
                       measureApart(QStringLiteral("qsettings-read"), n, runs),
                       measureApart(QStringLiteral("qsettings-write"), n, runs)};
    };
    const Figures small = measure(rows / 10);
    const Figures large = measure(rows);
    std::printf("best of %d runs, milliseconds; each figure from a process of its own\n", runs);
    std::printf("%-8s %10s %10s %14s %15s %10s\n", "rows", "read", "write", "QSettings read",
                "QSettings write", "file bytes");
    for (const auto &[n, f] : {std::pair{rows / 10, small}, std::pair{rows, large}})
        std::printf("%-8d %10.2f %10.2f %14.2f %15.2f %10lld\n", n, f.read, f.write, f.settingsRead,
                    f.settingsWrite, static_cast<long long>(fileSize(n)));
    const double readRatio = large.read / large.settingsRead;
    const double writeRatio = large.write / large.settingsWrite;
    const double readScale = large.read / small.read;
    const double writeScale = large.write / small.write;
    std::printf("read / QSettings read   %.2f (target at most 0.5)\n", readRatio);
    std::printf("write / QSettings write %.2f (target at most 1.0)\n", writeRatio);
    std::printf("ten times the rows: read x%.1f, write x%.1f (target at most x12)\n", readScale, writeScale);
    const bool met = readRatio <= 0.5 && writeRatio <= 1.0 && readScale <= 12 && writeScale <= 12;
    std::printf("%s\n", met ? "targets met" : "targets NOT met");
    return met ? 0 : 1;
}
