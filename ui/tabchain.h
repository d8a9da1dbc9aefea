// SPDX-License-Identifier: GPL-3.0-or-later
// One tab order for a window with pages: the controls above, the page control, then the
// controls of the page on show, and on to the start; Ctrl+Tab switches pages from anywhere.
#pragma once

#include <QList>
#include <QObject>

class QTabWidget;
class QWidget;

class TabChain : public QObject
{
public:
    // `before`: the window's stops in their order up to the page control; `pages`: the stops of
    // each page, in the page control's order. A stop may be a group of radio buttons: it is
    // entered at its checked button.
    TabChain(QWidget *window, const QList<QWidget *> &before, QTabWidget *pageControl,
             const QList<QList<QWidget *>> &pages);

    // Moves the focus as Tab (next) or Shift+Tab does; false when the focus is not in the chain.
    bool move(bool next);

    // The stops a keyboard user reaches now, in order.
    QList<QWidget *> stops() const;

private:
    void switchPage(int step);
    static QWidget *entryOf(QWidget *stop);

    QWidget *m_window;
    QList<QWidget *> m_before;
    QTabWidget *m_pageControl;
    QList<QList<QWidget *>> m_pages;
};
