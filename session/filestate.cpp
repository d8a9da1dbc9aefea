// SPDX-License-Identifier: GPL-3.0-or-later
// What a file was when the program read or wrote it.
#include "filestate.h"

#include "filename.h"
#include "inifile.h"
#include "readfile.h"

#include <QCryptographicHash>
#include <QFile>

#include <sys/stat.h>

// Fingerprints a file either by stat alone, leaving the hash empty, or by stat plus a SHA-256 of
// its content. The stat comes before the bytes, so a write in between leaves an old time beside
// the new content and a later stat comparison can notice it.
FileFingerprint FileFingerprint::statOf(const QString &path)
{
    FileFingerprint f;
    struct stat st;
    if (::stat(storage::encodeFileName(path).constData(), &st) != 0)
        return f;
    f.exists = true;
    f.size = st.st_size;
    // Nanoseconds in one number: 2 s and 5 ns give 2000000005. The cast makes the product 64-bit.
    f.modifiedNs = qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec;
    f.inode = st.st_ino;
    return f;
}

FileFingerprint FileFingerprint::of(const QString &path)
{
    FileFingerprint f = statOf(path);
    if (!f.exists)
        return f;
    QByteArray bytes;
    int err = 0;
    // Any result but Ok leaves the hash empty while exists stays true; an empty file that reads
    // well still gets a 32-byte hash.
    if (storage::readWholeFile(path, IniFile::kMaxFileSize, &bytes, &err) == storage::ReadResult::Ok)
        f.hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return f;
}

FileFingerprint FileFingerprint::ofRead(const FileFingerprint &stat, const QByteArray &bytes)
{
    FileFingerprint f = stat;
    // Bytes passed with a stat that found no file are ignored, so a missing file gains no hash
    // here.
    if (f.exists)
        f.hash = QCryptographicHash::hash(bytes, QCryptographicHash::Sha256);
    return f;
}
