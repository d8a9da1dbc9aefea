// SPDX-License-Identifier: GPL-3.0-or-later
// One tab order for a window with pages.
#include "tabchain.h"

#include <QApplication>
#include <QGroupBox>
#include <QRadioButton>
#include <QShortcut>
#include <QTabBar>
#include <QTabWidget>

TabChain::TabChain(QWidget *window, const QList<QWidget *> &before, QTabWidget *pageControl,
                   const QList<QList<QWidget *>> &pages)
    : QObject(window), m_window(window), m_before(before), m_pageControl(pageControl), m_pages(pages)
{
    // As in Qt's own tab widgets, but from anywhere in the window.
    const QList<std::pair<QKeySequence, int>> keys = {
        {QKeySequence(Qt::CTRL | Qt::Key_Tab), 1},
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1},
        {QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1}};
    for (const auto &[key, step] : keys) {
        auto *shortcut = new QShortcut(key, window);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, step = step] { switchPage(step); });
    }
}

// A group of radio buttons is one stop: Tab enters it at the chosen button, the arrows move
// within it.
QWidget *TabChain::entryOf(QWidget *stop)
{
    if (!qobject_cast<QGroupBox *>(stop))
        return stop;
    const QList<QRadioButton *> buttons = stop->findChildren<QRadioButton *>();
    for (QRadioButton *b : buttons) {
        if (b->isChecked())
            return b;
    }
    return buttons.value(0, nullptr);
}

QList<QWidget *> TabChain::stops() const
{
    QList<QWidget *> all = m_before;
    all.append(m_pageControl->findChild<QTabBar *>());
    all += m_pages.value(m_pageControl->currentIndex());
    QList<QWidget *> reachable;
    for (QWidget *w : all) {
        QWidget *entry = entryOf(w);
        if (entry && entry->isVisibleTo(m_window) && entry->isEnabled() &&
            (entry->focusPolicy() & Qt::TabFocus))
            reachable.append(w);
    }
    return reachable;
}

bool TabChain::move(bool next)
{
    QWidget *focus = QApplication::focusWidget();
    if (!focus || focus->window() != m_window)
        return false;
    const QList<QWidget *> chain = stops();
    qsizetype at = -1;
    for (qsizetype i = 0; i < chain.size() && at < 0; ++i) {
        if (chain[i] == focus || chain[i]->isAncestorOf(focus))
            at = i;
    }
    if (at < 0 || chain.isEmpty())
        return false;
    const qsizetype n = chain.size();
    QWidget *target = entryOf(chain[((at + (next ? 1 : -1)) % n + n) % n]);
    target->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void TabChain::switchPage(int step)
{
    const int count = m_pageControl->count();
    if (count == 0)
        return;
    QWidget *focus = QApplication::focusWidget();
    QWidget *oldPage = m_pageControl->currentWidget();
    m_pageControl->setCurrentIndex(((m_pageControl->currentIndex() + step) % count + count) % count);
    // A focus on the page that went away goes to the page control, as a click on its tab would.
    if (!focus || (oldPage && oldPage->isAncestorOf(focus)))
        m_pageControl->findChild<QTabBar *>()->setFocus(Qt::OtherFocusReason);
}
