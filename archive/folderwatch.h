// SPDX-License-Identifier: GPL-3.0-or-later
// Watching folders for every change of the files in them: created, deleted, renamed, and also
// written in place, which QFileSystemWatcher reports only for files it watches one by one (at a
// cost that grows with their number). One inotify watch per folder.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>

#include <utility>

class QSocketNotifier;

class FolderWatch : public QObject
{
    Q_OBJECT

public:
    explicit FolderWatch(QObject *parent = nullptr);
    ~FolderWatch() override;

    // False when the folder cannot be watched (the watches of the user are used up, say).
    bool add(const QString &folder);
    // The system's part of add(), for any thread: asking for the watches costs the kernel a look
    // at every file of each folder (16 ms for 161 folders of 100,000 files), which the window
    // must not wait for. The watches given are watched once adopt() has them, on the watch's
    // own thread; a folder watched already gives its watch again.
    QList<std::pair<QString, int>> watches(const QStringList &folders) const;
    void adopt(const QList<std::pair<QString, int>> &watches);
    void clear();
    bool contains(const QString &folder) const { return m_byPath.contains(folder); }

Q_SIGNALS:
    void changed(const QString &folder);

private:
    void readEvents();

    int m_fd = -1;
    QSocketNotifier *m_notifier = nullptr;
    QHash<int, QString> m_byWatch;
    QHash<QString, int> m_byPath;
};
