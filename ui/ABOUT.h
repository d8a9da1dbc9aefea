// SPDX-License-Identifier: GPL-3.0-or-later
// TAboutBox: the program's name, version and maker, and an about text the user may edit
// (kept until the program ends, never stored).
//
// Controls, in tab order: Panel1 with ProgramIcon, ProductName, Version and Comments (the
// maker's line); OKButton "OK" (default); Memo1 the about text.
#pragma once

#include "fixeddialog.h"

namespace Ui {
class TAboutBox;
}

class TAboutBox : public TFixedDialog
{
    Q_OBJECT

public:
    explicit TAboutBox(QWidget *parent = nullptr);
    ~TAboutBox() override;

    // The eleven lines of the about text.
    static QStringList aboutLines();

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    Ui::TAboutBox *ui;
};
