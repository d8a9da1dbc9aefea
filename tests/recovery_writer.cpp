// SPDX-License-Identifier: GPL-3.0-or-later
// A second instance for the recovery tests: keeps a recovery copy as the program does, and is
// killed by the test. It claims its copy, writes one record, says "written", then (with
// --loop) writes two records in turn until it is killed.
//   recovery_writer FOLDER BOUND_FILE [--loop]
#include "filestate.h"
#include "recovery.h"

#include <QCoreApplication>
#include <QDate>

#include <cstdio>

// The two records the copy holds in turn: different lengths, so that a torn write shows.
TCharacteristic record(int which)
{
    TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
    c.surname = which == 0 ? QStringLiteral("Первый") : QStringLiteral("Второй");
    c.inMarriageYears =
        Typed<int>::unreadText(QStringLiteral("2 года")); // kept, though the writer refuses it
    for (int i = 0; i < (which == 0 ? 3 : 300); ++i)
        c.comment.append(QStringLiteral("Заметка %1 записи %2").arg(i).arg(which));
    return c;
}

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() < 3)
        return 2;
    RecoveryStore store(args[1]);
    store.claim();
    // As an instance that opened the file: the copy knows what the file was then.
    const FileFingerprint opened = FileFingerprint::of(args[2]);
    const RecoveryStore::Base base{true, opened.exists ? opened.hash : QByteArray()};
    if (!store.write(record(0), args[2], base))
        return 1;
    std::printf("written %s\n", qPrintable(store.ownCopy()));
    std::fflush(stdout);
    if (!args.contains(QStringLiteral("--loop"))) {
        while (std::getchar() != EOF) {
        }
        return 0;
    }
    for (int i = 1;; ++i)
        store.write(record(i % 2), args[2], base);
}
