// SPDX-License-Identifier: GPL-3.0-or-later
// The card index over an archive of 10,000 characteristics (cp1251 and UTF-16LE mixed, a tenth
// with rows in the lists and notes, in nested folders), in one run:
//   - orvalis-har find DIR with a name and with a date against ripgrep searching the same bytes
//     (warm cache; target at most 1.2 times), and list --json against rg -l -uuu ^ reading every
//     byte (target at most 1.5 times): pairs run in turn, medians;
//   - the index's filter for a typed word;
//   - the peak memory of orvalis-har list DIR --json (target at most twice what it prints);
//   - orvalis-har dump of a small file and of one of 10,000 rows against a bare QCoreApplication
//     program reading it.
//   bench_archive [DIR] [COUNT]   (DIR defaults to /dev/shm/orvalis-archive; made when missing)
#include "archivegen.h"
#include "cardindex.h"
#include "filter.h"
#include "harfile.h"
#include "inifile.h"
#include "textmatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

#include <fcntl.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/wait.h>

extern char **environ;

namespace {

struct Run
{
    double ms;
    long peakKib;
};

// Runs a program and waits for it; its standard output goes to `output`.
Run runOnce(const QStringList &command, const QByteArray &output = QByteArrayLiteral("/dev/null"))
{
    std::vector<QByteArray> args;
    for (const QString &a : command)
        args.push_back(a.toLocal8Bit());
    std::vector<char *> argv;
    for (QByteArray &a : args)
        argv.push_back(a.data());
    argv.push_back(nullptr);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_addopen(&actions, 1, output.constData(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    QElapsedTimer timer;
    timer.start();
    pid_t pid;
    if (posix_spawnp(&pid, argv[0], &actions, nullptr, argv.data(), environ) != 0)
        return {-1, -1};
    int status = 0;
    struct rusage usage;
    wait4(pid, &status, 0, &usage);
    posix_spawn_file_actions_destroy(&actions);
    return {timer.nsecsElapsed() / 1e6, usage.ru_maxrss};
}

double medianOf(std::vector<double> v)
{
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
}

// Two commands run in turn, `runs` pairs after one of each to warm up, the first of a pair
// alternating: whatever else the machine does weighs on both alike. The medians of each and
// of the pairs' ratios (ours / theirs), and the ratios' spread.
struct Pair
{
    double ours, theirs, ratio, lowest, highest;
};
Pair interleaved(const QStringList &ours, const QStringList &theirs, int runs)
{
    runOnce(ours);
    runOnce(theirs);
    std::vector<double> a, b, r;
    for (int i = 0; i < runs; ++i) {
        Run x, y;
        if (i % 2 == 0) {
            x = runOnce(ours);
            y = runOnce(theirs);
        } else {
            y = runOnce(theirs);
            x = runOnce(ours);
        }
        a.push_back(x.ms);
        b.push_back(y.ms);
        r.push_back(x.ms / y.ms);
    }
    const auto [lowest, highest] = std::minmax_element(r.begin(), r.end());
    return {medianOf(a), medianOf(b), medianOf(r), *lowest, *highest};
}

void print(const char *what, const Pair &p, const char *theirs, double target)
{
    std::printf("%s: %.1f ms, %s %.1f ms: %.2f times (pairs %.2f-%.2f; target at most %.1f)\n", what, p.ours,
                theirs, p.theirs, p.ratio, p.lowest, p.highest, target);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const QString dir = args.value(1, QStringLiteral("/dev/shm/orvalis-archive"));
    const int count = args.value(2, QStringLiteral("10000")).toInt();
    if (!QFileInfo::exists(dir)) {
        std::printf("making %d characteristics in %s\n", count, qPrintable(dir));
        bench::generate(dir, count);
    }
    const QString here = QCoreApplication::applicationDirPath();
    const QString har = here + QStringLiteral("/../tools/orvalis-har");
    bool met = true;

    constexpr int kPairs = 9;
    const QString rg = QStandardPaths::findExecutable(QStringLiteral("rg"));
    if (rg.isEmpty())
        std::printf("ripgrep is not installed (apt-get install ripgrep): find and list not measured\n");
    for (const QString word : {"Кузнецов", "15/06/1985"}) {
        if (rg.isEmpty())
            break;
        const Pair p = interleaved({har, QStringLiteral("find"), dir, word},
                                   {rg, QStringLiteral("-l"), QStringLiteral("-i"), QStringLiteral("-F"),
                                    QStringLiteral("--encoding"), QStringLiteral("windows-1251"), word, dir},
                                   kPairs);
        print(qPrintable(QStringLiteral("find ") + word), p, "ripgrep", 1.2);
        met = met && p.ratio <= 1.2;
    }
    if (!rg.isEmpty()) {
        // What reading every byte of every file costs.
        const Pair p =
            interleaved({har, QStringLiteral("list"), dir, QStringLiteral("--json")},
                        {rg, QStringLiteral("-l"), QStringLiteral("-uuu"), QStringLiteral("^"), dir}, kPairs);
        print("list --json", p, "rg -l -uuu ^", 1.5);
        met = met && p.ratio <= 1.5;
    }

    // Before this process holds the index: a child's peak counts the memory of the process it was
    // started from, up to its exec.
    QTemporaryDir out;
    const QString json = out.filePath(QStringLiteral("list.json"));
    const Run list =
        runOnce({har, QStringLiteral("list"), dir, QStringLiteral("--json")}, QFile::encodeName(json));
    const double printedMib = QFileInfo(json).size() / 1048576.0;
    std::printf("list --json: %.0f ms, peak memory %.1f MiB for %.1f MiB printed (target at most twice)\n",
                list.ms, list.peakKib / 1024.0, printedMib);
    met = met && list.peakKib / 1024.0 <= 2 * printedMib;

    // The index as the window holds it, then its filter for a typed word.
    CardIndex index;
    QEventLoop loop;
    QObject::connect(&index, &CardIndex::scanFinished, &loop, &QEventLoop::quit);
    QElapsedTimer scan;
    scan.start();
    index.setFolder(dir);
    loop.exec();
    const double scanMs = scan.nsecsElapsed() / 1e6;
    // The window's own filter, over every live entry as its table holds them.
    archive::Filter filter;
    QList<int> live;
    for (int id = 0; id < int(index.entries().size()); ++id) {
        if (!index.isRemoved(id)) {
            filter.mark(index.entries(), id);
            live.append(id);
        }
    }
    std::vector<double> filters;
    int shown = 0;
    for (int i = 0; i < 21; ++i) {
        filter.set(QString(), false, false);
        QElapsedTimer t;
        t.start();
        filter.set(QStringLiteral("озёрная"), false, false);
        const std::vector<char> accepted = filter.acceptedAmong(index.entries(), live);
        shown = int(std::count(accepted.cbegin(), accepted.cend(), 1));
        filters.push_back(t.nsecsElapsed() / 1e6);
    }
    std::sort(filters.begin(), filters.end());
    std::printf("index of %d files read in %.0f ms; filter «озёрная»: %.2f ms for %d rows shown (target at "
                "most 16)\n",
                index.count(), scanMs, filters[filters.size() / 2], shown);
    met = met && filters[filters.size() / 2] <= 16;

    QString small;
    for (const QFileInfo &f :
         QDir(dir + QStringLiteral("/1/1")).entryInfoList({QStringLiteral("*.har")}, QDir::Files)) {
        small = f.absoluteFilePath();
        break;
    }
    const Pair dump =
        interleaved({har, QStringLiteral("dump"), small}, {here + QStringLiteral("/bare_read"), small}, 31);
    print("dump of a small file", dump, "a bare QCoreApplication reading it", 1.5);
    met = met && dump.ratio <= 1.5;
    // A characteristic of 10,000 rows in each list and as many lines of notes.
    const QString big = out.filePath(QStringLiteral("большая.har"));
    QString error;
    if (!har::saveFile(bench::largeCharacteristic(10000), big, FormatSettings::russian(), &error))
        std::fprintf(stderr, "%s\n", qPrintable(error));
    const Pair bigDump =
        interleaved({har, QStringLiteral("dump"), big}, {here + QStringLiteral("/bare_read"), big}, 15);
    print("dump of a file of 10,000 rows", bigDump, "a bare QCoreApplication reading it", 2.0);
    met = met && bigDump.ratio <= 2.0;
    std::printf("%s\n", met ? "targets met" : "targets NOT met");
    return met ? 0 : 1;
}
