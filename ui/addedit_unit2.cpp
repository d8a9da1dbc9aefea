// SPDX-License-Identifier: GPL-3.0-or-later
// TEdit_frm2: the entry dialog of a characterising statement.
#include "addedit_unit2.h"
#include "ui_addedit_unit2.h"

#include "spelling.h"

// Edits a statement as two single-line texts, each with a LineEditSpelling attached. setEntry
// fills both, and title() and value() hand them back as typed, neither trimmed nor checked: an
// empty text can be accepted, and refusing it is up to the caller.
TEdit_frm2::TEdit_frm2(QWidget *parent) : TFixedDialog(FirstPlace::OnScreen, parent), ui(new Ui::TEdit_frm2)
{
    ui->setupUi(this);
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Button2, &QPushButton::clicked, this, &QDialog::reject);
    new LineEditSpelling(ui->Edit1);
    new LineEditSpelling(ui->Edit2);
    fixSize();
    ui->Edit1->setFocus(Qt::OtherFocusReason);
}

TEdit_frm2::~TEdit_frm2()
{
    delete ui;
}

void TEdit_frm2::setEntry(const QString &title, const QString &value)
{
    ui->Edit1->setText(title);
    ui->Edit2->setText(value);
    // each use begins at the first field, not at the button the last one ended on
    ui->Edit1->setFocus(Qt::OtherFocusReason);
}

QString TEdit_frm2::title() const
{
    return ui->Edit1->text();
}

QString TEdit_frm2::value() const
{
    return ui->Edit2->text();
}
