// SPDX-License-Identifier: GPL-3.0-or-later
// TEdit_frm2: the entry dialog of a characterising statement.
//
// Controls, in tab order: Edit1 what is characterised, Edit2 how, Button1 "Принять" (OK),
// Button2 "Отмена".
#pragma once

#include "fixeddialog.h"

namespace Ui {
class TEdit_frm2;
}

class TEdit_frm2 : public TFixedDialog
{
    Q_OBJECT

public:
    explicit TEdit_frm2(QWidget *parent = nullptr);
    ~TEdit_frm2() override;

    void setEntry(const QString &title, const QString &value);
    QString title() const;
    QString value() const;

private:
    Ui::TEdit_frm2 *ui;
};
