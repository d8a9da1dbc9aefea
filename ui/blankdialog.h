// SPDX-License-Identifier: GPL-3.0-or-later
// "Бланк документа": the requisites the user signs documents with, kept in the user's settings.
// Where a department's "бланк.ini" applies to the open file, the dialog names it: its values
// come first, the user's fill what it leaves empty.
//
// Controls, in tab order: OrganizationEdit (the organisation, a line each), AddressEdit (its
// postal address), PhoneEdit, AddresseeEdit, PlaceEdit, NumberEdit, DateCheck and DateEdit (a
// date of issue other than today, for this run only), PositionEdit, RankEdit, SignerEdit,
// StampCheck («М. П.» under the signature), ExecutorEdit, ExecutorPhoneEdit, DepartmentLabel,
// the OK and Cancel buttons. The grey texts in empty fields are examples, said to be so.
#pragma once

#include "blank.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QDialogButtonBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;

class BlankDialog : public QDialog
{
    Q_OBJECT

public:
    explicit BlankDialog(QWidget *parent = nullptr);

    // Fill before exec(), read after: the user's own blank, and the department's file that
    // applies (empty when none).
    void setBlank(const doc::Blank &blank, const QString &departmentFile);
    doc::Blank blank() const;

private:
    QPlainTextEdit *m_organization;
    QPlainTextEdit *m_address;
    QLineEdit *m_phone;
    QPlainTextEdit *m_addressee;
    QLineEdit *m_place;
    QLineEdit *m_number;
    QCheckBox *m_dateCheck;
    QDateEdit *m_date;
    QPlainTextEdit *m_position;
    QLineEdit *m_rank;
    QLineEdit *m_signer;
    QCheckBox *m_stamp;
    QLineEdit *m_executor;
    QLineEdit *m_executorPhone;
    QLabel *m_department;
    QDialogButtonBox *m_buttons;
};
