// SPDX-License-Identifier: GPL-3.0-or-later
#include "helpwindow.h"

#include <QFileInfo>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QShortcut>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

// Builds the window that shows the guide and searches in it. showGuide() loads a page into the
// browser, and find() then works on whatever page is there, moving the browser's own text cursor,
// so each search goes on from the place the last one found. Enter in the search box leads to
// find(), whose outcome shows in the status label until the words are edited or a later search
// succeeds.
HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window), m_search(new QLineEdit(this)), m_browser(new QTextBrowser(this)),
      m_status(new QLabel(this))
{
    setObjectName(QStringLiteral("HelpWindow"));
    setWindowTitle(tr("Справка — Орвалис"));
    m_search->setObjectName(QStringLiteral("SearchEdit"));
    m_search->setPlaceholderText(tr("Найти в справке (Ctrl+F)"));
    m_search->setClearButtonEnabled(true);
    m_browser->setObjectName(QStringLiteral("HelpBrowser"));
    m_browser->setAccessibleName(tr("Справка"));
    m_browser->setOpenExternalLinks(
        true); // the site and mail go to the desktop; the guide's own pages stay here
    m_status->setObjectName(QStringLiteral("SearchStatus"));

    auto *label = new QLabel(tr("&Найти:"), this);
    label->setBuddy(m_search);
    auto *bar = new QHBoxLayout;
    bar->addWidget(label);
    bar->addWidget(m_search, 1);
    bar->addWidget(m_status);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(bar);
    layout->addWidget(m_browser, 1);

    // returnPressed does not tell which keys were held, so Shift is read from the application's
    // keyboard state when the signal arrives.
    connect(m_search, &QLineEdit::returnPressed, this,
            [this] { find(QGuiApplication::keyboardModifiers() & Qt::ShiftModifier); });
    connect(m_search, &QLineEdit::textChanged, m_status, &QLabel::clear);
    auto *findKey = new QShortcut(QKeySequence::Find, this);
    connect(findKey, &QShortcut::activated, this, [this] {
        m_search->setFocus();
        m_search->selectAll();
    });
    auto *closeKey = new QShortcut(QKeySequence(Qt::Key_Escape), this);
    connect(closeKey, &QShortcut::activated, this, &QWidget::close);
    resize(760, 640);
}

void HelpWindow::showGuide(const QString &file)
{
    // The guide's folder becomes the search path before the page loads, so that what the page
    // names relatively is looked for beside it.
    m_browser->setSearchPaths({QFileInfo(file).absolutePath()});
    m_browser->setSource(QUrl::fromLocalFile(file));
    m_browser->setFocus();
}

bool HelpWindow::find(bool backwards)
{
    const QString words = m_search->text().trimmed();
    if (words.isEmpty())
        return false;
    const QTextDocument::FindFlags flags =
        backwards ? QTextDocument::FindBackward : QTextDocument::FindFlags();
    // No case flag is set, so case is ignored. With the cursor past the last match, a forward
    // search fails here, restarts at the top and finds the first one; backwards it restarts from
    // the end. If the second try fails too, the cursor stays at that end and the old selection is
    // gone.
    if (!m_browser->find(words, flags)) {
        // from the other end again
        QTextCursor c = m_browser->textCursor();
        c.movePosition(backwards ? QTextCursor::End : QTextCursor::Start);
        m_browser->setTextCursor(c);
        if (!m_browser->find(words, flags)) {
            m_status->setText(tr("не найдено"));
            return false;
        }
    }
    m_status->clear();
    return true;
}
