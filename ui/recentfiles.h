// SPDX-License-Identifier: GPL-3.0-or-later
// The last files opened or saved, kept in the user's configuration, as a menu.
#pragma once

#include <QObject>
#include <QStringList>

class QMenu;

class RecentFiles : public QObject
{
    Q_OBJECT

public:
    static constexpr int kMax = 8;

    // Fills `menu` each time it opens.
    explicit RecentFiles(QMenu *menu, QObject *parent = nullptr);

    QStringList files() const;
    // Puts the file first; the list keeps its bound.
    void add(const QString &fileName);
    void remove(const QString &fileName);

Q_SIGNALS:
    void chosen(const QString &fileName);
    // The settings file could not be written: the reason, in Russian.
    void storeFailed(const QString &reason);

private:
    void fillMenu();
    // Marks the files not found; they are looked at off the window's thread, one look at a time,
    // as a file on a share whose server hangs would hold the menu.
    void lookAtFiles(const QStringList &files);
    void markMissing();
    void store(const QStringList &files);

    QMenu *m_menu;
    QStringList m_missing; // as the last look found them, shown until the next one tells
    bool m_looking = false;
    bool m_lookAgain = false;
};
