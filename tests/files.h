// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing whole files in tests, and the sample files' names.
#pragma once

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QString>

inline QByteArray readAll(const QString &path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

// Makes the folder as needed; the file gets exactly these bytes.
inline bool writeAll(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

// A fresh copy of the full sample file at `path`, the user's to read and write.
inline QString copyOfFullSample(const QString &path)
{
    QFile::remove(path);
    QFile::copy(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"), path);
    QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    return path;
}
