// SPDX-License-Identifier: GPL-3.0-or-later
#include "blankdialog.h"

#include "filename.h"

#include <QCheckBox>
#include <QDateEdit>
#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Builds the form in code and carries a doc::Blank through it. setBlank spreads the blank over the
// fields, and blank() gathers a new one from them with the texts trimmed. The issue date is
// optional: the check box decides whether it counts and, through its toggled signal, whether the
// date field can be edited. The department file affects only the label under the form; its values
// are not merged here.
QPlainTextEdit *linesEdit(QWidget *parent, const char *name, int lines)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Tab moves on to the next field instead of putting a tab character into the text.
    edit->setTabChangesFocus(true);
    // The height follows the font: with a line spacing of 16, three lines give 16 * 3 + 12 = 60
    // pixels.
    edit->setFixedHeight(QFontMetrics(edit->font()).lineSpacing() * lines + 12);
    return edit;
}

QLineEdit *lineEdit(QWidget *parent, const char *name)
{
    auto *edit = new QLineEdit(parent);
    edit->setObjectName(QLatin1String(name));
    return edit;
}

} // namespace

// The widgets are created in the order the members are declared, and Qt's default tab order
// follows creation. Reordering the members therefore changes how Tab walks through the form.
BlankDialog::BlankDialog(QWidget *parent)
    : QDialog(parent), m_organization(linesEdit(this, "OrganizationEdit", 3)),
      m_addressee(linesEdit(this, "AddresseeEdit", 3)), m_place(lineEdit(this, "PlaceEdit")),
      m_number(lineEdit(this, "NumberEdit")), m_dateCheck(new QCheckBox(tr("&Дата выдачи:"), this)),
      m_date(new QDateEdit(this)), m_position(linesEdit(this, "PositionEdit", 2)),
      m_rank(lineEdit(this, "RankEdit")), m_signer(lineEdit(this, "SignerEdit")),
      m_department(new QLabel(this)),
      m_buttons(new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this))
{
    setObjectName(QStringLiteral("BlankDialog"));
    setWindowTitle(tr("Бланк документа"));
    m_dateCheck->setObjectName(QStringLiteral("DateCheck"));
    m_date->setObjectName(QStringLiteral("DateEdit"));
    m_date->setCalendarPopup(true);
    m_date->setDisplayFormat(QStringLiteral("dd.MM.yyyy"));
    m_date->setDate(QDate::currentDate());
    // Matches the unticked box by hand: toggled is emitted only on a change, so the connection
    // below does not set the starting state.
    m_date->setEnabled(false);
    m_date->setAccessibleName(tr("Дата выдачи"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("&Принять"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("О&тмена"));
    m_department->setObjectName(QStringLiteral("DepartmentLabel"));
    m_department->setWordWrap(true);
    m_department->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_organization->setPlaceholderText(QStringLiteral("МВД России\nУМВД России по г. Твери\nОтдел полиции № 1"));
    m_addressee->setPlaceholderText(QStringLiteral("Начальнику …"));
    m_place->setPlaceholderText(QStringLiteral("г. Тверь"));
    m_position->setPlaceholderText(QStringLiteral("Участковый уполномоченный полиции"));
    m_rank->setPlaceholderText(QStringLiteral("майор полиции"));
    m_signer->setPlaceholderText(QStringLiteral("П. И. Сидоров"));

    auto *form = new QFormLayout;
    form->addRow(tr("&Организация:"), m_organization);
    form->addRow(tr("&Адресат:"), m_addressee);
    form->addRow(tr("&Место составления:"), m_place);
    form->addRow(tr("&Исходящий номер:"), m_number);
    // The check box takes the label's place in the row, so the date field has no label of its own;
    // hence the accessible name set above.
    form->addRow(m_dateCheck, m_date);
    form->addRow(tr("Дол&жность:"), m_position);
    form->addRow(tr("&Звание:"), m_rank);
    form->addRow(tr("Подпи&сывает:"), m_signer);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_department);
    layout->addWidget(m_buttons);

    connect(m_dateCheck, &QCheckBox::toggled, m_date, &QWidget::setEnabled);
    connect(m_buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(m_buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    resize(520, sizeHint().height());
}

void BlankDialog::setBlank(const doc::Blank &blank, const QString &departmentFile)
{
    m_organization->setPlainText(blank.organization.join(u'\n'));
    m_addressee->setPlainText(blank.addressee);
    m_place->setText(blank.place);
    m_number->setText(blank.number);
    m_dateCheck->setChecked(blank.date.isValid());
    // Without a date the field shows today as a starting point, while the unticked box keeps it
    // from counting.
    m_date->setDate(blank.date.isValid() ? blank.date : QDate::currentDate());
    m_position->setPlainText(blank.position);
    m_rank->setText(blank.rank);
    m_signer->setText(blank.signer);
    m_department->setVisible(!departmentFile.isEmpty());
    m_department->setText(tr("Для открытой характеристики действует бланк отдела «%1»: его значения главнее, "
                             "здесь заполняется то, что он оставляет пустым.")
                              .arg(storage::displayFileName(departmentFile)));
}

doc::Blank BlankDialog::blank() const
{
    doc::Blank b;
    // Each line that is not blank becomes one entry: "A", an empty line and "  B " give "A" and
    // "B". A field of blanks alone adds none.
    for (const QString &line : m_organization->toPlainText().split(u'\n')) {
        if (!line.trimmed().isEmpty())
            b.organization.append(line.trimmed());
    }
    // Only the ends are trimmed here, so line breaks inside the addressee stay, as they do in the
    // position below.
    b.addressee = m_addressee->toPlainText().trimmed();
    b.place = m_place->text().trimmed();
    b.number = m_number->text().trimmed();
    // Unticked, the date is left unset, so that the day shown in the disabled field is not taken
    // for a chosen one.
    if (m_dateCheck->isChecked())
        b.date = m_date->date();
    b.position = m_position->toPlainText().trimmed();
    b.rank = m_rank->text().trimmed();
    b.signer = m_signer->text().trimmed();
    return b;
}
