// SPDX-License-Identifier: GPL-3.0-or-later
// "Реквизиты документа": what one printed or exported document has of its own, asked before it
// is written: its outgoing number, the request it answers, the addressee and the purpose. All
// optional; what is left empty is the blank's, or is not printed.
//
// Controls, in tab order: NumberEdit (the outgoing number), RequestNumberEdit, RequestDateCheck
// and RequestDateEdit (the request's date, when it has one), AddresseeEdit (lines),
// PurposeEdit (where the document is to be presented), the OK and Cancel buttons.
#pragma once

#include "blank.h"
#include "characteristicdocument.h"

#include <QDialog>

class QCheckBox;
class QDateEdit;
class QDialogButtonBox;
class QLineEdit;
class QPlainTextEdit;

class RequisitesDialog : public QDialog
{
    Q_OBJECT

public:
    explicit RequisitesDialog(QWidget *parent = nullptr);

    // Fill before exec(), read after. `blank` is what the document takes where a field stays
    // empty: the empty fields say so in grey.
    void setRequisites(const doc::Requisites &requisites, const doc::Blank &blank);
    doc::Requisites requisites() const;

private:
    QLineEdit *m_number;
    QLineEdit *m_requestNumber;
    QCheckBox *m_requestDateCheck;
    QDateEdit *m_requestDate;
    QPlainTextEdit *m_addressee;
    QLineEdit *m_purpose;
    QDialogButtonBox *m_buttons;
    QDate m_issued; // the date of issue the document keeps: the dialog does not ask for it
};
