// SPDX-License-Identifier: GPL-3.0-or-later
// A modal dialog of the program.
#include "fixeddialog.h"

#include <QKeyEvent>
#include <QLayout>
#include <QPushButton>
#include <QScreen>

// Gives dialogs a fixed size, their own handling of Enter and Escape, and a remembered place. A
// derived dialog calls fixSize() once its layout exists. The first showing centres the window,
// hiding records where it stood, and later showings put it back there.
TFixedDialog::TFixedDialog(FirstPlace firstPlace, QWidget *parent) : QDialog(parent), m_firstPlace(firstPlace)
{
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
}

void TFixedDialog::fixSize()
{
    // The layout then holds the dialog at its size hint, also when the contents change.
    if (layout())
        layout()->setSizeConstraint(QLayout::SetFixedSize);
}

void TFixedDialog::keyPressEvent(QKeyEvent *event)
{
    switch (event->key()) {
    case Qt::Key_Escape:
        event->accept(); // does not close the dialog
        return;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        // Enter presses a button only while it has the focus.
        if (auto *button = qobject_cast<QPushButton *>(focusWidget()))
            button->click();
        // Accepted even when no button has the focus, so QDialog never gets to press a default
        // button.
        event->accept();
        return;
    default:
        QDialog::keyPressEvent(event);
    }
}

void TFixedDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // A spontaneous event comes from the window system, such as restoring a minimised window, and
    // must not move the dialog.
    if (event->spontaneous())
        return;
    if (m_shownBefore) {
        move(m_lastPosition);
        return;
    }
    m_shownBefore = true;
    QRect frame = frameGeometry();
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    if (m_firstPlace == FirstPlace::OnParent && owner && owner->isVisible())
        frame.moveCenter(owner->frameGeometry().center());
    else if (const QScreen *s = screen())
        frame.moveCenter(s->availableGeometry().center());
    move(frame.topLeft());
}

void TFixedDialog::hideEvent(QHideEvent *event)
{
    // pos() includes the window frame, as move() expects, so the dialog does not creep at each
    // showing.
    if (!event->spontaneous())
        m_lastPosition = pos();
    QDialog::hideEvent(event);
}
