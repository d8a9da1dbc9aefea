// SPDX-License-Identifier: GPL-3.0-or-later
// TTrackBar: a horizontal slider reporting the user's operations.
#include "trackbar.h"

#include "guard.h"

#include <QKeyEvent>

TTrackBar::TTrackBar(QWidget *parent) : QSlider(Qt::Horizontal, parent)
{
    setTickPosition(QSlider::TicksAbove);
    setTickInterval(1);
    setSingleStep(1);
    setPageStep(2);
    connect(this, &QSlider::valueChanged, this, [this](int value) {
        if (m_byUser > 0)
            Q_EMIT userChanged(value);
    });
}

void TTrackBar::mousePressEvent(QMouseEvent *event)
{
    const CountingGuard user(&m_byUser);
    QSlider::mousePressEvent(event);
}

void TTrackBar::mouseMoveEvent(QMouseEvent *event)
{
    const CountingGuard user(&m_byUser);
    QSlider::mouseMoveEvent(event);
}

void TTrackBar::mouseReleaseEvent(QMouseEvent *event)
{
    QSlider::mouseReleaseEvent(event);
    Q_EMIT userChanged(value()); // also after a click that did not move the thumb
}

void TTrackBar::keyPressEvent(QKeyEvent *event)
{
    const int before = value();
    {
        const CountingGuard user(&m_byUser);
        QSlider::keyPressEvent(event);
    }
    // A step key at an end of the range still counts as an operation.
    if (event->isAccepted() && value() == before)
        Q_EMIT userChanged(value());
}

void TTrackBar::wheelEvent(QWheelEvent *event)
{
    const CountingGuard user(&m_byUser);
    QSlider::wheelEvent(event);
}
