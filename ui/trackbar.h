// SPDX-License-Identifier: GPL-3.0-or-later
// TTrackBar: a horizontal slider that tells apart what the user does from what the program sets:
// userChanged follows every user operation, also one that leaves the position where it was
// (a click on the thumb), and never a setValue() of the program's.
#pragma once

#include <QSlider>

class TTrackBar : public QSlider
{
    Q_OBJECT

public:
    explicit TTrackBar(QWidget *parent = nullptr);

Q_SIGNALS:
    void userChanged(int position);

protected:
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;

private:
    int m_byUser = 0;
};
