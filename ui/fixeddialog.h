// SPDX-License-Identifier: GPL-3.0-or-later
// A modal dialog of the program: fixed size, no default or cancel button, Escape does not close
// it, the close box cancels; centred at its first showing and shown where it last was later on.
#pragma once

#include <QDialog>

class TFixedDialog : public QDialog
{
    Q_OBJECT

public:
    enum class FirstPlace
    {
        OnParent,
        OnScreen
    };

    explicit TFixedDialog(FirstPlace firstPlace, QWidget *parent = nullptr);

protected:
    // Call after the design is set up.
    void fixSize();
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void hideEvent(QHideEvent *event) override;

private:
    FirstPlace m_firstPlace;
    bool m_shownBefore = false;
    QPoint m_lastPosition;
};
