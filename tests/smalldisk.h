// SPDX-License-Identifier: GPL-3.0-or-later
// A real, small file system for the tests of full disks: a tmpfs mounted in a temporary folder.
// Mounting needs root, as CI has; elsewhere the tests that need it are skipped.
#pragma once

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <unistd.h>

class SmallDisk
{
public:
    explicit SmallDisk(int kib = 200)
    {
        if (::geteuid() != 0 || !m_dir.isValid())
            return;
        m_mounted = QProcess::execute(QStringLiteral("mount"),
                                      {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                                       QStringLiteral("size=%1k,mode=0777").arg(kib), QStringLiteral("tmpfs"),
                                       m_dir.path()}) == 0;
    }
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    ~SmallDisk()
    {
        if (m_mounted)
            QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_dir.path()});
    }

    bool isMounted() const { return m_mounted; }
    QString path() const { return m_dir.path(); }
    QString filePath(const QString &name) const { return m_dir.filePath(name); }

    // Fills the disk so that at most `leave` bytes stay free: a file of zeros, grown in pages
    // until the file system says it is full.
    void fill(qint64 leave = 0)
    {
        QFile f(filePath(QStringLiteral("fill")));
        f.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
        const QByteArray page(4096, '\0');
        while (f.write(page) == page.size()) {
        }
        f.close();
        if (leave > 0)
            f.resize(f.size() - leave);
    }
    void empty() { QFile::remove(filePath(QStringLiteral("fill"))); }

    // What is in the folder besides the filling.
    QStringList entries() const
    {
        QStringList list =
            QDir(path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot, QDir::Name);
        list.removeAll(QStringLiteral("fill"));
        return list;
    }

private:
    QTemporaryDir m_dir;
    bool m_mounted = false;
};
