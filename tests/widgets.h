// SPDX-License-Identifier: GPL-3.0-or-later
// Finding the windows' controls by their design names, and typing into them.
#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

template <class T> T *child(QWidget *parent, const char *name)
{
    T *widget = parent->findChild<T *>(QLatin1String(name));
    if (!widget)
        qFatal("no %s", name);
    return widget;
}

// Key presses that produce these characters; QTest's own key clicks take Latin-1 only.
inline void typeText(QWidget *widget, const QString &text)
{
    for (QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QApplication::sendEvent(widget, &press);
        QApplication::sendEvent(widget, &release);
    }
}

// A caption as it reads, without the mark of its mnemonic.
inline QString shown(QString text)
{
    return text.remove(u'&');
}
