// SPDX-License-Identifier: GPL-3.0-or-later
// The card index on a slow file server: an archive of characteristics behind slowfs, a FUSE
// folder that waits LATENCY_US in every operation (1 ms: an office's share), in one run:
//   - the first opening of the card index (every file read) and the periodic check after it, the
//     second opening (in a new index, from the records kept in the user's cache), one periodic
//     check, and a full check;
//   - orvalis-har list of the same folder, as a table and as JSON;
//   - find | xargs cat reading every file of the same folder once (one reader, and as many as
//     there are cores), and ripgrep listing them (rg -l, which reads every file).
// Each with its time and the operations the server saw. Needs FUSE (root, or fuse3's
// fusermount3 for the user).
//   bench_share [COUNT] [LATENCY_US]   (COUNT 10000, LATENCY_US 1000)
// And on a real share (tests/shares.sh starts the servers and mounts the clients): the time from
// a colleague's in-place rewrite of a file on the server (as the Windows program writes, which
// changes no folder time) to the card index's row showing it, with the index's own intervals;
// ROUNDS edits at turns of the check's cycle, FILES characteristics in the folder:
//   bench_share --in-place MOUNTED SERVER [ROUNDS [FILES]]   (ROUNDS 6, FILES 200)
#include "archivegen.h"
#include "cardindex.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include <sys/vfs.h>

namespace {

QString g_mount;

long operations()
{
    QFile f(g_mount + QStringLiteral("/.slowfs-operations"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().trimmed().toLong() : -1;
}

bool isMounted(const QString &path)
{
    struct statfs fs;
    return ::statfs(QFile::encodeName(path).constData(), &fs) == 0 && fs.f_type == 0x65735546;
}

// The kernel keeps attributes a second: each measurement starts with none kept.
void letCachesExpire()
{
    QThread::msleep(1500);
}

struct Measure
{
    double ms;
    long ops;
    double firstRowMs = -1; // until the first row was there, where rows are shown
};

Measure untilFinished(CardIndex *index, const std::function<void()> &start)
{
    letCachesExpire();
    QEventLoop loop;
    QObject::connect(index, &CardIndex::scanFinished, &loop, &QEventLoop::quit);
    QElapsedTimer timer;
    double firstRow = -1;
    const QMetaObject::Connection rows = QObject::connect(index, &CardIndex::added, [&] {
        if (firstRow < 0)
            firstRow = double(timer.nsecsElapsed()) / 1e6;
    });
    const long before = operations();
    timer.start();
    start();
    loop.exec();
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    QObject::disconnect(rows);
    return {ms, operations() - before - 1, firstRow};
}

// Closing an index while its first reading is under way, a quarter of the files in.
Measure closingDuringTheWalk(int files)
{
    letCachesExpire();
    auto *index = new CardIndex;
    QEventLoop loop;
    QObject::connect(index, &CardIndex::progress, &loop, [&](int done, int) {
        if (done >= files / 4)
            loop.quit();
    });
    index->setFolder(g_mount);
    loop.exec();
    const long before = operations();
    QElapsedTimer timer;
    timer.start();
    delete index;
    return {double(timer.nsecsElapsed()) / 1e6, operations() - before - 1};
}

Measure runCommand(const QString &program, const QStringList &args)
{
    letCachesExpire();
    QProcess p;
    p.setStandardOutputFile(QProcess::nullDevice());
    const long before = operations();
    QElapsedTimer timer;
    timer.start();
    p.start(program, args);
    p.waitForFinished(-1);
    const double ms = double(timer.nsecsElapsed()) / 1e6;
    if (p.exitCode() != 0)
        std::fprintf(stderr, "%s exited with %d\n", qPrintable(program), p.exitCode());
    return {ms, operations() - before - 1};
}

void print(const char *what, const Measure &m)
{
    std::printf("%-46s %10.0f ms %9ld operations", what, m.ms, m.ops);
    if (m.firstRowMs >= 0)
        std::printf(", first row after %.0f ms", m.firstRowMs);
    std::printf("\n");
}

// The surname of the row of `file`, as the index has it now.
QString surnameOf(const CardIndex &index, const QString &file)
{
    for (int id = 0; id < int(index.entries().size()); ++id) {
        if (!index.isRemoved(id) && index.entries()[size_t(id)].path == file)
            return index.entries()[size_t(id)].surname;
    }
    return QString();
}

int inPlace(const QString &mounted, const QString &server, int rounds, int files)
{
    const QString folder = QStringLiteral("in-place-%1").arg(QCoreApplication::applicationPid());
    QDir(server).mkdir(folder);
    const QString serverFolder = server + u'/' + folder;
    bench::generate(serverFolder, files);
    // The second file made (the first is written as UTF-16LE), in the generator's 1/1 folder.
    const QString name =
        QStringLiteral("1/1/") +
        QDir(serverFolder + QStringLiteral("/1/1")).entryList({QStringLiteral("*-1.har")}).value(0);
    const QString onServer = serverFolder + u'/' + name;
    const QString seen = mounted + u'/' + folder + u'/' + name;
    CardIndex index; // the program's own intervals
    QEventLoop loop;
    QObject::connect(&index, &CardIndex::scanFinished, &loop, &QEventLoop::quit);
    index.setFolder(mounted + u'/' + folder);
    loop.exec();
    std::printf("%s: %d rows\n", qPrintable(mounted), index.count());
    QList<double> times;
    for (int round = 0; round < rounds; ++round) {
        // A pause of a different length before each edit: the edits fall at other turns of the cycle.
        QTimer::singleShot(1000 + round * 3700, &loop, &QEventLoop::quit);
        loop.exec();
        const QString surname = QStringLiteral("Pravka%1").arg(round);
        QFile f(onServer);
        QByteArray text = f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        f.close();
        const qsizetype at = text.indexOf("\nname=");
        const qsizetype end = text.indexOf('\n', at + 1);
        if (at < 0 || end < 0) {
            std::fprintf(stderr, "bench_share: no name in %s\n", qPrintable(onServer));
            return 1;
        }
        text.replace(at + 6, end - at - 6, surname.toLatin1() + (text.at(end - 1) == '\r' ? "\r" : ""));
        QElapsedTimer timer;
        if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate) || f.write(text) != text.size())
            return 1;
        f.close();
        timer.start();
        QTimer poll;
        poll.setInterval(20);
        QObject::connect(&poll, &QTimer::timeout, &loop, [&] {
            if (surnameOf(index, seen) == surname || timer.elapsed() > 600000)
                loop.quit();
        });
        poll.start();
        loop.exec();
        poll.stop();
        times.append(double(timer.elapsed()) / 1000);
        std::printf("  edit %d: shown after %.1f s\n", round + 1, times.last());
        std::fflush(stdout);
    }
    std::sort(times.begin(), times.end());
    std::printf("%s: from the edit to the row, min %.1f s, median %.1f s, max %.1f s\n", qPrintable(mounted),
                times.first(), times[times.size() / 2], times.last());
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc > 3 && qstrcmp(argv[1], "--in-place") == 0)
        return inPlace(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]),
                       argc > 4 ? std::atoi(argv[4]) : 6, argc > 5 ? std::atoi(argv[5]) : 200);
    const int count = argc > 1 ? std::atoi(argv[1]) : 10000;
    const int latencyUs = argc > 2 ? std::atoi(argv[2]) : 1000;
    const QString base = QDir::tempPath() + QStringLiteral("/orvalis-share-bench");
    const QString source = QStringLiteral("%1/archive-%2").arg(base).arg(count);
    g_mount = base + QStringLiteral("/mnt");
    if (!QFile::exists(source + QStringLiteral("/.complete"))) {
        QDir(source).removeRecursively();
        std::printf("making %d characteristics in %s...\n", count, qPrintable(source));
        bench::generate(source, count);
        QFile(source + QStringLiteral("/.complete")).open(QIODevice::WriteOnly);
    }
    QDir().mkpath(g_mount);
    // The user's cache of this run only: the first opening finds nothing kept.
    const QString cache = base + QStringLiteral("/cache");
    QDir(cache).removeRecursively();
    qputenv("XDG_CACHE_HOME", QFile::encodeName(cache));

    QProcess slowfs;
    slowfs.setProcessChannelMode(QProcess::ForwardedChannels);
    slowfs.start(QStringLiteral(SLOWFS), {source, g_mount, QString::number(latencyUs), QStringLiteral("-f")});
    slowfs.waitForStarted(-1);
    QElapsedTimer waited;
    waited.start();
    while (!isMounted(g_mount) && waited.elapsed() < 30000 && slowfs.state() == QProcess::Running)
        QThread::msleep(20);
    if (!isMounted(g_mount)) {
        std::fprintf(
            stderr, "bench_share: slowfs could not mount %s (FUSE needs /dev/fuse and root or fusermount3)\n",
            qPrintable(g_mount));
        return 1;
    }
    std::printf("%d characteristics behind slowfs, %d µs per operation\n", count, latencyUs);

    int rows = 0;
    {
        CardIndex first;
        first.setCheckInterval(3600 * 1000);
        print("card index, first opening", untilFinished(&first, [&] { first.setFolder(g_mount); }));
        rows = first.count();
        print("card index, the periodic check after it", untilFinished(&first, [&] { first.checkNow(); }));
    }
    {
        CardIndex second;
        second.setCheckInterval(3600 * 1000);
        print("card index, second opening (new index)",
              untilFinished(&second, [&] { second.setFolder(g_mount); }));
        if (second.count() != rows)
            std::fprintf(stderr, "second opening: %d rows, first %d\n", second.count(), rows);
        print("card index, one periodic check", untilFinished(&second, [&] { second.checkNow(); }));
        for (int i = 2; i < CardIndex::kFullCheckEvery; ++i)
            untilFinished(&second, [&] { second.checkNow(); });
        print("card index, full check (every tenth)", untilFinished(&second, [&] { second.checkNow(); }));
    }
    {
        // The records of a second opening would be there at once: this one has none kept.
        QDir(cache).removeRecursively();
        print("closing the card index a quarter into reading", closingDuringTheWalk(rows));
    }
    print("orvalis-har list",
          runCommand(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/orvalis-har"),
                     {QStringLiteral("list"), g_mount}));
    print("orvalis-har list --json",
          runCommand(QCoreApplication::applicationDirPath() + QStringLiteral("/../tools/orvalis-har"),
                     {QStringLiteral("list"), g_mount, QStringLiteral("--json")}));
    // The floor: every file's bytes read once, as a shell would read them.
    print("find | xargs cat (reads every file)",
          runCommand(QStringLiteral("sh"),
                     {QStringLiteral("-c"),
                      QStringLiteral("find \"$1\" -type f -name '*.har' -print0 | xargs -0 cat >/dev/null"),
                      QStringLiteral("sh"), g_mount}));
    // The same by as many readers as orvalis-har has threads, as rg and the list read.
    print("find | xargs -P cat (readers in parallel)",
          runCommand(
              QStringLiteral("sh"),
              {QStringLiteral("-c"),
               QStringLiteral("find \"$1\" -type f -name '*.har' -print0 | xargs -0 -P \"$2\" -n 16 cat "
                              ">/dev/null"),
               QStringLiteral("sh"), g_mount, QString::number(std::max(1, QThread::idealThreadCount()))}));
    print("rg -l (reads every file)",
          runCommand(QStringLiteral("rg"), {QStringLiteral("-l"), QStringLiteral("-uuu"),
                                            QStringLiteral("--no-messages"), QStringLiteral("^"), g_mount}));
    std::printf("rows: %d\n", rows);

    QProcess::execute(QStringLiteral("fusermount3"), {QStringLiteral("-u"), g_mount});
    slowfs.waitForFinished(30000);
    return 0;
}
