// SPDX-License-Identifier: GPL-3.0-or-later
#include "helplinks.h"

#include "helpwindow.h"
#include "prompts.h"
#include "settings.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QUrl>
#include <QUrlQuery>

namespace help {

// Looks up the program's data files and carries out the help commands. showHelp() prefers a help
// file found by findHelpFile() and falls back to guide.html in a HelpWindow; the help file, the
// site and the mail link all go out through Prompts::openUrl().
QString findDataFile(const QString &name)
{
    const QString appDir = QCoreApplication::applicationDirPath();
    QStringList places = {appDir + QStringLiteral("/share/orvalis/") + name,
                          appDir + QStringLiteral("/../share/orvalis/") + name};
    const QString installed =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("orvalis/") + name);
    // Put first, so a copy in the standard data folders wins over those placed relative to the
    // executable. For a program in /opt/x/bin, the last place tried is /opt/x/share/orvalis.
    if (!installed.isEmpty())
        places.prepend(installed);
    for (const QString &place : places) {
        if (QFileInfo(place).isFile())
            return QFileInfo(place).absoluteFilePath();
    }
    return QString();
}

QString findHelpFile()
{
    const QString name = QLatin1String(orvalis::kHelpFile);
    QString found = findDataFile(name);
    // The current folder depends on how the program was started, so it is asked only when the data
    // places have nothing.
    if (found.isEmpty() && QFileInfo(QDir::current().filePath(name)).isFile())
        found = QFileInfo(QDir::current().filePath(name)).absoluteFilePath();
    return found;
}

QUrl mailLink()
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(orvalis::supportEmail());
    QUrlQuery query;
    // The subject travels in the query part, giving the form mailto:address?subject=text.
    query.addQueryItem(QStringLiteral("subject"), orvalis::mailSubject());
    url.setQuery(query);
    return url;
}

} // namespace help

HelpLinks::HelpLinks(QWidget *window, Prompts *prompts) : m_window(window), m_prompts(prompts) {}

void HelpLinks::showHelp()
{
    // A help file of the Windows program's kind goes to the desktop's viewer, as it always did.
    if (const QString chm = help::findHelpFile(); !chm.isEmpty()) {
        m_prompts->openUrl(QUrl::fromLocalFile(chm));
        return;
    }
    // The program's own guide opens in a window of its own: no browser needed, offline too.
    const QString guide = help::findDataFile(QStringLiteral("guide.html"));
    if (guide.isEmpty()) {
        m_prompts->inform(m_window,
                          tr("Не удалось найти файл справки «%1».").arg(QLatin1String(orvalis::kHelpFile)));
        return;
    }
    // Made once and reused. Closing it only hides it, which keeps this pointer valid; with
    // Qt::WA_DeleteOnClose set it would dangle after the first close.
    if (!m_help)
        m_help = new HelpWindow(m_window);
    m_help->showGuide(guide);
    m_help->show();
    // show() does nothing for a window already open behind others, so it is also raised and
    // activated.
    m_help->raise();
    m_help->activateWindow();
}

void HelpLinks::openSite()
{
    m_prompts->openUrl(QUrl(orvalis::siteUrl()));
}

void HelpLinks::writeMail()
{
    m_prompts->openUrl(help::mailLink());
}
