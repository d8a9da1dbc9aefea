// SPDX-License-Identifier: GPL-3.0-or-later
// TUpDown: a stand-alone pair of arrow buttons holding a position within a range.
#include "updown.h"

#include <QToolButton>
#include <QVBoxLayout>

// Stacks two arrow buttons whose clicks move a bounded position by one and report it through
// stepped(). Changes to the range or position by the program pass through the same clamping but
// emit nothing.
TUpDown::TUpDown(QWidget *parent)
    : QWidget(parent), m_up(new QToolButton(this)), m_down(new QToolButton(this))
{
    setFocusPolicy(Qt::NoFocus);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (QToolButton *b : {m_up, m_down}) {
        b->setFocusPolicy(Qt::NoFocus);
        // Holding an arrow down repeats clicked(), and with it the step.
        b->setAutoRepeat(true);
        b->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Expanding);
        layout->addWidget(b);
    }
    m_up->setArrowType(Qt::UpArrow);
    m_down->setArrowType(Qt::DownArrow);
    m_up->setObjectName(QStringLiteral("up"));
    m_down->setObjectName(QStringLiteral("down"));
    connect(m_up, &QToolButton::clicked, this, &TUpDown::stepUp);
    connect(m_down, &QToolButton::clicked, this, &TUpDown::stepDown);
}

void TUpDown::setRange(int minimum, int maximum)
{
    m_minimum = minimum;
    // A maximum below the minimum is raised to it: setRange(5, 3) gives 5 to 5.
    m_maximum = qMax(minimum, maximum);
    setPosition(m_position);
}

void TUpDown::setPosition(int position)
{
    m_position = qBound(m_minimum, position, m_maximum);
}

void TUpDown::step(int delta)
{
    // At 100 of 0 to 100, a step up stays at 100 and still emits stepped(100).
    setPosition(m_position + delta);
    Q_EMIT stepped(m_position);
}

QSize TUpDown::sizeHint() const
{
    return QSize(18, 22);
}
