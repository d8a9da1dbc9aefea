// SPDX-License-Identifier: GPL-3.0-or-later
// A second process for the lock tests: takes the lock of a file as the program PROGRAM would,
// says "held" and keeps it until its standard input closes or it is killed.
//   hold_lock FILE PROGRAM
#include "filelock.h"

#include <QCoreApplication>

#include <cstdio>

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
    while (std::getchar() != EOF) {
    }
    return 0;
}
