// SPDX-License-Identifier: GPL-3.0-or-later
// The commands of the "Помощь" menu: the guide, the program's site, a letter to its maker; and
// where the program's data files are found.
#pragma once

#include <QCoreApplication>
#include <QString>

class HelpWindow;
class Prompts;
class QUrl;
class QWidget;

namespace help {

// A file the program installs with its data (share/orvalis), or empty.
QString findDataFile(const QString &name);
// The help file: next to the program's data files, then in the current folder; empty when
// there is none.
QString findHelpFile();
QUrl mailLink();

} // namespace help

class HelpLinks
{
    Q_DECLARE_TR_FUNCTIONS(HelpLinks)

public:
    HelpLinks(QWidget *window, Prompts *prompts);

    void showHelp();
    void openSite();
    void writeMail();

private:
    QWidget *m_window;
    Prompts *m_prompts;
    HelpWindow *m_help = nullptr;
};
