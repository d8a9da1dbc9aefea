// SPDX-License-Identifier: GPL-3.0-or-later
// The last files opened or saved.
#include "recentfiles.h"

#include "desktoprecent.h"
#include "filename.h"
#include "offthread.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QMenu>

#include <sys/stat.h>

namespace {

const QString kSection = QStringLiteral("recent");
// A name whose bytes are no UTF-8 cannot stand in the settings' text as it is: it is kept as
// its bytes, percent-encoded, after this mark (a recent file's path otherwise begins with "/").
const QString kBytes = QStringLiteral("bytes:");

QString stored(const QString &path)
{
    const QByteArray bytes = storage::encodeFileName(path);
    if (QString::fromUtf8(bytes) == path && !path.startsWith(kBytes))
        return path;
    return kBytes + QString::fromLatin1(bytes.toPercentEncoding("/"));
}

QString fromStored(const QString &text)
{
    if (!text.startsWith(kBytes))
        return text;
    return storage::decodeFileName(QByteArray::fromPercentEncoding(text.mid(kBytes.size()).toLatin1()));
}

bool exists(const QString &path)
{
    struct stat st;
    return ::stat(storage::encodeFileName(path).constData(), &st) == 0;
}

} // namespace

RecentFiles::RecentFiles(QMenu *menu, QObject *parent) : QObject(parent), m_menu(menu)
{
    connect(m_menu, &QMenu::aboutToShow, this, &RecentFiles::fillMenu);
    fillMenu();
}

QStringList RecentFiles::files() const
{
    QStringList list;
    for (const QString &text : orvalis::userSettings().list(kSection))
        list.append(fromStored(text));
    return list;
}

void RecentFiles::add(const QString &fileName)
{
    const QString path = QFileInfo(fileName).absoluteFilePath();
    // The desktop's own list too, where file choosers and GNOME Files show it. Its failure is
    // no failure of the program's: the file was opened or saved all the same.
    QString ignored;
    desktoprecent::add(path, QStringLiteral("application/x-orvalis-characteristic"),
                       {QStringLiteral("org.example.orvalis"), QStringLiteral("'orvalis %u'")}, &ignored);
    const QStringList before = files();
    QStringList list = before;
    list.removeAll(path);
    list.prepend(path);
    list = list.mid(0, kMax);
    // Opening the file that is first already, the commonest case, writes nothing.
    if (list != before)
        store(list);
}

void RecentFiles::remove(const QString &fileName)
{
    QStringList list = files();
    list.removeAll(fileName);
    store(list);
}

void RecentFiles::store(const QStringList &list)
{
    QStringList texts;
    for (const QString &path : list)
        texts.append(stored(path));
    QString error;
    if (!orvalis::userSettings().setList(kSection, texts, &error))
        Q_EMIT storeFailed(error);
    fillMenu();
}

void RecentFiles::fillMenu()
{
    m_menu->clear();
    const QStringList list = files();
    if (list.isEmpty()) {
        m_menu->addAction(tr("(список пуст)"))->setEnabled(false);
        return;
    }
    int number = 1;
    for (const QString &path : list) {
        const QString text = QStringLiteral("&%1 %2").arg(number++).arg(
            QDir::toNativeSeparators(storage::displayFileName(path)));
        QAction *action = m_menu->addAction(text);
        action->setData(path);
        connect(action, &QAction::triggered, this, [this, path] { Q_EMIT chosen(path); });
    }
    markMissing();
    lookAtFiles(list);
}

void RecentFiles::lookAtFiles(const QStringList &list)
{
    if (m_looking) {
        m_lookAgain = true;
        return;
    }
    m_looking = true;
    offthread::run(
        this,
        [list] {
            QStringList missing;
            for (const QString &path : list)
                if (!exists(path))
                    missing.append(path);
            return missing;
        },
        [this](const QStringList &missing) {
            m_looking = false;
            m_missing = missing;
            markMissing();
            if (m_lookAgain) {
                m_lookAgain = false;
                lookAtFiles(files());
            }
        });
}

void RecentFiles::markMissing()
{
    const QString mark = tr(" (файл не найден)");
    for (QAction *action : m_menu->actions()) {
        const QString path = action->data().toString();
        if (!path.isEmpty() && m_missing.contains(path) && !action->text().endsWith(mark))
            action->setText(action->text() + mark);
    }
}
