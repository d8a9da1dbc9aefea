// SPDX-License-Identifier: GPL-3.0-or-later
// Reads a characteristic file and prints the peak memory the process needed for it, from the
// process's own accounting: "BASELINE_KIB PEAK_KIB ENTRIES", for the tests of memory bounds.
#include "harfile.h"
#include "inifile.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>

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

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2)
        return 2;
    const long baseline = statusKib("VmRSS:");
    IniFile ini;
    QString error;
    if (!ini.load(QFile::decodeName(argv[1]), &error)) {
        std::fprintf(stderr, "%s\n", error.toUtf8().constData());
        return 1;
    }
    TCharacteristic c;
    har::readCharacteristic(ini, FormatSettings::russian(), &c, &error);
    std::printf("%ld %ld %lld\n", baseline, statusKib("VmHWM:"), qlonglong(ini.entryCount()));
    return 0;
}
