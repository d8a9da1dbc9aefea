// SPDX-License-Identifier: GPL-3.0-or-later
// What a file was when the program read or wrote it: enough to tell that another program has
// changed it since, even to the same size and time.
#pragma once

#include <QByteArray>
#include <QString>

struct FileFingerprint
{
    bool exists = false;
    qint64 size = -1;
    qint64 modifiedNs = 0;
    quint64 inode = 0;
    QByteArray hash; // of the whole content

    // Reads the file; a file that cannot be read has no hash and differs from any that can.
    static FileFingerprint of(const QString &path);
    // The file as it was read: its stat from just before, and the bytes the reading gave.
    static FileFingerprint ofRead(const FileFingerprint &stat, const QByteArray &bytes);
    // Size, time and inode only, without reading: a quick look whether anything may have changed.
    static FileFingerprint statOf(const QString &path);
    bool sameStat(const FileFingerprint &other) const
    {
        return exists == other.exists && size == other.size && modifiedNs == other.modifiedNs &&
               inode == other.inode;
    }

    friend bool operator==(const FileFingerprint &, const FileFingerprint &) = default;
};
