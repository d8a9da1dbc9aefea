// SPDX-License-Identifier: GPL-3.0-or-later
// "Справка": the program's guide in a window of its own, with its links and a search box, so
// that help needs no browser and no network.
//
// Controls: SearchEdit (the words to find; Enter finds the next place, Shift+Enter the one
// before), HelpBrowser (the guide), SearchStatus (what the search found).
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QTextBrowser;

class HelpWindow : public QWidget
{
    Q_OBJECT

public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows the guide at `file` (an HTML file whose links go to its neighbours and the web).
    void showGuide(const QString &file);
    // Finds the search box's text after (or before) the cursor, from the start again past the
    // end; false when it is nowhere.
    bool find(bool backwards = false);

    QTextBrowser *browser() const { return m_browser; }

private:
    QLineEdit *m_search;
    QTextBrowser *m_browser;
    QLabel *m_status;
};
