// SPDX-License-Identifier: GPL-3.0-or-later
// Watching folders for every change of the files in them: created, deleted, renamed, and also
// written in place, which QFileSystemWatcher reports only for files it watches one by one (at a
// cost that grows with their number). One inotify watch per folder.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>

class QSocketNotifier;

class FolderWatch : public QObject
{
    Q_OBJECT

public:
    explicit FolderWatch(QObject *parent = nullptr);
    ~FolderWatch() override;

    // False when the folder cannot be watched (the watches of the user are used up, say).
    bool add(const QString &folder);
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
