// SPDX-License-Identifier: GPL-3.0-or-later
// A second process for the lock tests: takes the lock of a file as the program PROGRAM would,
// says "held" and keeps it until its standard input closes or it is killed. Meanwhile each line
// it reads is a step of the window that holds the file, answered by a line:
//   "save"  takes the lock again, as a save does, and lets that go: "acquired" or "refused"
//   "renew" renews the lock at once, as the holder does at each interval: "renewed"
//   hold_lock FILE PROGRAM
#include "filelock.h"

#include <QCoreApplication>

#include <cstdio>
#include <cstring>

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 3)
        return 2;
    QCoreApplication::setApplicationName(QString::fromLocal8Bit(argv[2]));
    storage::FileLock lock(QString::fromLocal8Bit(argv[1]));
    if (lock.acquire(0) != storage::FileLock::Result::Acquired)
        return 1;
    std::printf("held\n");
    std::fflush(stdout);
    char line[64];
    while (std::fgets(line, sizeof line, stdin)) {
        if (std::strcmp(line, "save\n") == 0) {
            storage::FileLock save(QString::fromLocal8Bit(argv[1]));
            std::printf(save.acquire(0) == storage::FileLock::Result::Acquired ? "acquired\n" : "refused\n");
        } else if (std::strcmp(line, "renew\n") == 0) {
            storage::renewLocksNow();
            std::printf("renewed\n");
        }
        std::fflush(stdout);
    }
    return 0;
}
