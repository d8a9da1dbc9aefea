// SPDX-License-Identifier: GPL-3.0-or-later
#include "requisitesdialog.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

// Builds a modal form over one document's requisites and turns its fields back into such a record.
// The constructor lays out the controls and ties the request's date to its check box;
// setRequisites() then loads a record and words the grey hints from the blank, and requisites()
// reads the controls into a new record. The issue date has no control: it travels from one call to
// the other in m_issued. Nothing is validated, and requisites() does not look at whether the
// dialog was accepted, so the caller goes by the result of exec().
RequisitesDialog::RequisitesDialog(QWidget *parent)
    : QDialog(parent), m_number(new QLineEdit(this)), m_requestNumber(new QLineEdit(this)),
      m_requestDateCheck(new QCheckBox(tr("&от"), this)), m_requestDate(new QDateEdit(this)),
      m_addressee(new QPlainTextEdit(this)), m_purpose(new QLineEdit(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("RequisitesDialog"));
    setWindowTitle(tr("Реквизиты документа"));
    m_number->setObjectName(QStringLiteral("NumberEdit"));
    m_requestNumber->setObjectName(QStringLiteral("RequestNumberEdit"));
    m_requestDateCheck->setObjectName(QStringLiteral("RequestDateCheck"));
    m_requestDate->setObjectName(QStringLiteral("RequestDateEdit"));
    m_requestDate->setCalendarPopup(true);
    m_requestDate->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_requestDate->setDate(QDate::currentDate());
    // Matches the check box, which starts unchecked: toggled fires only on a change, so the
    // connection below does not set this first state.
    m_requestDate->setEnabled(false);
    m_requestDate->setAccessibleName(tr("Дата запроса"));
    m_addressee->setObjectName(QStringLiteral("AddresseeEdit"));
    // Otherwise Tab would type a tab character here and the keyboard could not move on to the
    // purpose.
    m_addressee->setTabChangesFocus(true);
    // Room for three lines of text, plus 12 pixels over them.
    m_addressee->setFixedHeight(QFontMetrics(m_addressee->font()).lineSpacing() * 3 + 12);
    m_purpose->setObjectName(QStringLiteral("PurposeEdit"));
    m_purpose->setPlaceholderText(tr("например: военный комиссариат г. Твери"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("&Принять"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("О&тмена"));

    auto *request = new QHBoxLayout;
    request->addWidget(m_requestNumber, 1);
    request->addWidget(m_requestDateCheck);
    request->addWidget(m_requestDate);
    auto *form = new QFormLayout;
    form->addRow(tr("&Исходящий номер:"), m_number);
    form->addRow(tr("На &запрос №:"), request);
    form->addRow(tr("&Адресат:"), m_addressee);
    form->addRow(tr("&Для представления в:"), m_purpose);
    auto *note = new QLabel(
        tr("Все поля необязательны: пустое поле в документ не выводится или берётся из бланка."), this);
    note->setWordWrap(true);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(note);
    layout->addWidget(m_buttons);

    connect(m_requestDateCheck, &QCheckBox::toggled, m_requestDate, &QWidget::setEnabled);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(480, sizeHint().height());
}

void RequisitesDialog::setRequisites(const doc::Requisites &requisites, const doc::Blank &blank)
{
    m_number->setText(requisites.number);
    m_requestNumber->setText(requisites.requestNumber);
    m_requestDateCheck->setChecked(requisites.requestDate.isValid());
    // Without a request date the disabled editor shows today, a handy start if the user ticks the
    // box; requisites() ignores it until then.
    m_requestDate->setDate(requisites.requestDate.isValid() ? requisites.requestDate : QDate::currentDate());
    m_addressee->setPlainText(requisites.addressee);
    m_purpose->setText(requisites.purpose);
    m_issued = requisites.date;
    // what an empty field leaves to the blank, said as the blank's, not as a value
    const auto fromBlank = [](const QString &value) {
        // Line breaks become commas: "A\nB" is shown as "A, B" after the prefix.
        return tr("из бланка: %1").arg(QString(value).replace(u'\n', QStringLiteral(", ")));
    };
    // A blank's number of spaces alone counts as empty, so the example is shown instead.
    m_number->setPlaceholderText(blank.number.trimmed().isEmpty() ? tr("например: 14/2-318")
                                                                  : fromBlank(blank.number.trimmed()));
    m_requestNumber->setPlaceholderText(tr("например: 3/1-120"));
    m_addressee->setPlaceholderText(blank.addressee.trimmed().isEmpty()
                                        ? tr("например: Военному комиссару г. Твери")
                                        : fromBlank(blank.addressee.trimmed()));
}

doc::Requisites RequisitesDialog::requisites() const
{
    doc::Requisites r;
    r.number = m_number->text().trimmed();
    r.date = m_issued;
    r.requestNumber = m_requestNumber->text().trimmed();
    // Unticked, the date keeps its default, whatever the editor shows.
    if (m_requestDateCheck->isChecked())
        r.requestDate = m_requestDate->date();
    // Only the ends are trimmed, so the addressee's line breaks survive.
    r.addressee = m_addressee->toPlainText().trimmed();
    // Inner runs of whitespace shrink too: "a   b" becomes "a b".
    r.purpose = m_purpose->text().simplified();
    return r;
}
