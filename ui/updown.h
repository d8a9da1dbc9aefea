// SPDX-License-Identifier: GPL-3.0-or-later
// TUpDown: a stand-alone pair of arrow buttons holding a position within a range, as the
// Windows up-down control: one step per click, no wrapping, never takes the keyboard focus.
#pragma once

#include <QWidget>

class QToolButton;

class TUpDown : public QWidget
{
    Q_OBJECT
    Q_PROPERTY(int position READ position WRITE setPosition)

public:
    explicit TUpDown(QWidget *parent = nullptr);

    void setRange(int minimum, int maximum);
    int minimum() const { return m_minimum; }
    int maximum() const { return m_maximum; }

    int position() const { return m_position; }
    // Setting the position from the program is not a step: it emits nothing.
    void setPosition(int position);

    // What a click on an arrow does.
    void stepUp() { step(1); }
    void stepDown() { step(-1); }

    QSize sizeHint() const override;

Q_SIGNALS:
    // The user stepped the control; the position has already moved (or stayed at an end).
    void stepped(int position);

private:
    void step(int delta);

    QToolButton *m_up;
    QToolButton *m_down;
    int m_minimum = 0;
    int m_maximum = 100;
    int m_position = 0;
};
