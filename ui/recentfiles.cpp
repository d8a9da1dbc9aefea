// SPDX-License-Identifier: GPL-3.0-or-later
// The last files opened or saved.
#include "recentfiles.h"

#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

namespace {
const QString kSection = QStringLiteral("recent");
}

RecentFiles::RecentFiles(QMenu *menu, QObject *parent) : QObject(parent), m_menu(menu)
{
    connect(m_menu, &QMenu::aboutToShow, this, &RecentFiles::fillMenu);
    fillMenu();
}

QStringList RecentFiles::files() const
{
    return orvalis::userSettings().list(kSection);
}

void RecentFiles::add(const QString &fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    QStringList list = files();
    list.removeAll(path);
    list.prepend(path);
    store(list.mid(0, kMax));
}

void RecentFiles::remove(const QString &fileName)
{
    QStringList list = files();
    list.removeAll(fileName);
    store(list);
}

void RecentFiles::store(const QStringList &list)
{
    QString error;
    if (!orvalis::userSettings().setList(kSection, list, &error))
        Q_EMIT storeFailed(error);
    fillMenu();
}

void RecentFiles::fillMenu()
{
    m_menu->clear();
    const QStringList list = files();
    if (list.isEmpty()) {
        m_menu->addAction(QStringLiteral("(список пуст)"))->setEnabled(false);
        return;
    }
    int number = 1;
    for (const QString &path : list) {
        QString text = QStringLiteral("&%1 %2").arg(number++).arg(QDir::toNativeSeparators(path));
        if (!QFileInfo::exists(path))
            text += QStringLiteral(" (файл не найден)");
        QAction *action = m_menu->addAction(text);
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { Q_EMIT chosen(path); });
    }
}
