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
    void store(const QStringList &files);

    QMenu *m_menu;
};
