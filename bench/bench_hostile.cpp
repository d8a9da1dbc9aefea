// SPDX-License-Identifier: GPL-3.0-or-later
// Reading the worst files a reader meets: time and peak memory for 64 MiB of line breaks, of
// "=" lines, of comments and for 3 million keys. Each shape is read by a process of its own,
// which reports its peak from its own accounting (VmHWM).
//   bench_hostile [MiB]   (default 64)
#include "harfile.h"
#include "inifile.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cstdio>
#include <functional>

namespace {

long statusKib(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : f.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').value(0).toLong();
    }
    return -1;
}

// Reads the file as the window and orvalis-har do; prints milliseconds, peak KiB above the
// start, the entries of the index and the outcome.
int measure(const QString &path)
{
    const long baseline = statusKib("VmRSS:");
    QElapsedTimer timer;
    timer.start();
    TCharacteristic c;
    QString error;
    const har::ReadStatus status = har::readFile(path, FormatSettings::russian(), &c, &error);
    const double ms = timer.nsecsElapsed() / 1e6;
    IniFile ini;
    ini.load(path, nullptr);
    std::printf("%.1f %ld %lld %s\n", ms, statusKib("VmHWM:") - baseline, qlonglong(ini.entryCount()),
                status == har::ReadStatus::Ok ? "read" : "refused");
    return 0;
}

void writeShape(const QString &path, qint64 size, const std::function<QByteArray(qint64)> &line)
{
    QFile f(path);
    f.open(QIODevice::WriteOnly);
    f.write("[main]\n");
    // The bytes written counted here: asking the file its size is a system call a line.
    qint64 written = 7;
    QByteArray chunk;
    for (qint64 i = 0; written + chunk.size() < size; ++i) {
        const QByteArray l = line(i);
        if (l.isEmpty() || written + chunk.size() + l.size() > size)
            break;
        chunk += l;
        if (chunk.size() > (1 << 20)) {
            written += f.write(chunk);
            chunk.clear();
        }
    }
    f.write(chunk);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 3 && args[1] == u"--measure")
        return measure(args[2]);
    const qint64 mib = args.size() > 1 ? std::max(1, args[1].toInt()) : 64;
    const qint64 size = mib * 1024 * 1024 - 1; // within the 64 MiB bound
    QTemporaryDir dir(QFileInfo(QStringLiteral("/dev/shm")).isWritable()
                          ? QStringLiteral("/dev/shm/bench-XXXXXX")
                          : QDir::tempPath() + QStringLiteral("/bench-XXXXXX"));
    struct Shape
    {
        const char *name;
        std::function<QByteArray(qint64)> line;
    };
    const QList<Shape> shapes = {
        {"LF", [](qint64) { return QByteArray("\n"); }},
        {"CR", [](qint64) { return QByteArray("\r"); }},
        {"= lines", [](qint64) { return QByteArray("=\n"); }},
        {"comments", [](qint64) { return QByteArray(";\r\n"); }},
        {"3 million keys",
         [](qint64 i) { return i < 3000000 ? "k" + QByteArray::number(i) + "=v\r\n" : QByteArray(); }},
    };
    std::printf("%-16s %10s %10s %12s %10s %12s %s\n", "shape", "file MiB", "ms", "peak MiB", "peak/size",
                "index keys", "outcome");
    for (const Shape &shape : shapes) {
        const QString path = dir.filePath(QStringLiteral("shape.har"));
        writeShape(path, size, shape.line);
        const qint64 bytes = QFileInfo(path).size();
        QProcess p;
        p.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure"), path});
        p.waitForFinished(-1);
        const QList<QByteArray> f = p.readAllStandardOutput().trimmed().split(' ');
        const double peak = f.value(1).toDouble() * 1024;
        std::printf("%-16s %10.1f %10s %12.1f %10.2f %12s %s\n", shape.name, bytes / 1048576.0,
                    f.value(0).constData(), peak / 1048576.0, peak / bytes, f.value(2).constData(),
                    f.value(3).constData());
        QFile::remove(path);
    }
    return 0;
}
