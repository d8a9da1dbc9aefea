// SPDX-License-Identifier: GPL-3.0-or-later
// TEdit_frm: the entry dialog of a liability row, for the criminal and the administrative list.
//
// Controls, in tab order: Button1 "Принять" (OK), Button2 "Отмена", ComboBox1 severity (one of
// severity_names or free text), DateTimePicker1 date of the offence, CheckBox1 real deprivation
// of liberty, CheckBox2 committed as a minor, CheckBox3 deferred execution.
#pragma once

#include "characteristic.h"
#include "fixeddialog.h"

#include <QDate>
#include <QStringList>

namespace Ui {
class TEdit_frm;
}

class TEdit_frm : public TFixedDialog
{
    Q_OBJECT

public:
    explicit TEdit_frm(QWidget *parent = nullptr);
    ~TEdit_frm() override;

    void setSeverityNames(const QStringList &names);

    // Filled before the dialog is shown, read after it was accepted.
    void setEntry(QDate date, const QString &severity, bool deprivation, bool infancy, bool respite);
    QDate date() const;
    QString severity() const;
    bool deprivation() const;
    bool infancy() const;
    bool respite() const;

private:
    Ui::TEdit_frm *ui;
};
