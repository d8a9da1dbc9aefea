// SPDX-License-Identifier: GPL-3.0-or-later
// TEdit_frm: the entry dialog of a liability row.
#include "addedit_unit.h"
#include "ui_addedit_unit.h"

#include "datetyping.h"
#include "harfile.h"

#include <QLineEdit>

TEdit_frm::TEdit_frm(QWidget *parent) : TFixedDialog(FirstPlace::OnParent, parent), ui(new Ui::TEdit_frm)
{
    ui->setupUi(this);
    ui->DateTimePicker1->setDisplayFormat(FormatSettings::system().shortDatePattern);
    ui->DateTimePicker1->setDateRange(har::earliestPickerDate(), har::latestPickerDate());
    selectPartOnClick(ui->DateTimePicker1);
    // The text field inside the drop-down box is what takes the typing: it is named as the box.
    ui->ComboBox1->lineEdit()->setAccessibleName(tr("Тяжесть преступления"));
    connect(ui->Button1, &QPushButton::clicked, this, &QDialog::accept);
    connect(ui->Button2, &QPushButton::clicked, this, &QDialog::reject);
    fixSize();
    ui->DateTimePicker1->setFocus(Qt::OtherFocusReason); // the first field in reading order
}

TEdit_frm::~TEdit_frm()
{
    delete ui;
}

void TEdit_frm::setSeverityNames(const QStringList &names)
{
    // Clearing empties the box and adding names to an empty one selects the first, so the text is
    // saved here and put back last.
    const QString text = ui->ComboBox1->currentText();
    ui->ComboBox1->clear();
    ui->ComboBox1->addItems(names);
    ui->ComboBox1->setCurrentText(text);
}

void TEdit_frm::setEntry(QDate date, const QString &severity, bool deprivation, bool infancy, bool respite)
{
    ui->DateTimePicker1->setDate(date);
    ui->ComboBox1->setCurrentIndex(-1);
    ui->ComboBox1->setEditText(severity);
    ui->CheckBox1->setChecked(deprivation);
    ui->CheckBox2->setChecked(infancy);
    ui->CheckBox3->setChecked(respite);
    // each use begins at the first field, not at the button the last one ended on
    ui->DateTimePicker1->setFocus(Qt::OtherFocusReason);
}

QDate TEdit_frm::date() const
{
    return ui->DateTimePicker1->date();
}

QString TEdit_frm::severity() const
{
    return ui->ComboBox1->currentText();
}

bool TEdit_frm::deprivation() const
{
    return ui->CheckBox1->isChecked();
}

bool TEdit_frm::infancy() const
{
    return ui->CheckBox2->isChecked();
}

bool TEdit_frm::respite() const
{
    return ui->CheckBox3->isChecked();
}
