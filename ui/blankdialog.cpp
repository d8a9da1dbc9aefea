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

// Edits the letterhead and signature details of a document as a doc::Blank. The two helpers build
// named input fields, the constructor lays them out, setBlank() copies a blank into them, and
// blank() assembles a new one from what they hold, trimming the text. The issue date is optional:
// its check box, not the date field, decides whether the result has one.
QPlainTextEdit *linesEdit(QWidget *parent, const char *name, int lines)
{
    auto *edit = new QPlainTextEdit(parent);
    edit->setObjectName(QLatin1String(name));
    // Tab moves on to the next field instead of typing a tab character, so the keyboard can leave
    // a multi-line field.
    edit->setTabChangesFocus(true);
    // The height follows the font: with a line spacing of 16 pixels, 3 lines give 16 * 3 + 12 =
    // 60. It is computed once, so a later font change does not resize the field, and longer text
    // scrolls.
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

// The fields are created in the order the class declares its members, not the order written here.
// Qt's default tab order follows creation, so moving a declaration also changes where Tab goes.
BlankDialog::BlankDialog(QWidget *parent)
    : QDialog(parent), m_organization(linesEdit(this, "OrganizationEdit", 3)),
      m_address(linesEdit(this, "AddressEdit", 2)), m_phone(lineEdit(this, "PhoneEdit")),
      m_addressee(linesEdit(this, "AddresseeEdit", 3)), m_place(lineEdit(this, "PlaceEdit")),
      m_number(lineEdit(this, "NumberEdit")), m_dateCheck(new QCheckBox(tr("&Дата выдачи:"), this)),
      m_date(new QDateEdit(this)), m_position(linesEdit(this, "PositionEdit", 2)),
      m_rank(lineEdit(this, "RankEdit")), m_signer(lineEdit(this, "SignerEdit")),
      m_stamp(new QCheckBox(tr("Место пе&чати («М. П.») под подписью"), this)),
      m_executor(lineEdit(this, "ExecutorEdit")), m_executorPhone(lineEdit(this, "ExecutorPhoneEdit")),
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
    // Matches the check box, which starts unticked. toggled() fires only on a change, so unticking
    // an already unticked box in setBlank() would not disable the field.
    m_date->setEnabled(false);
    // The row's label is a check box rather than a buddy label, so the date field needs a name of
    // its own for screen readers.
    m_date->setAccessibleName(tr("Дата выдачи"));
    m_buttons->button(QDialogButtonBox::Ok)->setText(tr("&Принять"));
    m_buttons->button(QDialogButtonBox::Cancel)->setText(tr("О&тмена"));
    m_department->setObjectName(QStringLiteral("DepartmentLabel"));
    m_department->setWordWrap(true);
    m_department->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_stamp->setObjectName(QStringLiteral("StampCheck"));
    // examples, not values: an empty field must not look filled in
    const auto example = [](const QString &text) { return tr("например: %1").arg(text); };
    // Placeholder text is not part of the field's content, so blank() still reads an untouched
    // field as empty.
    m_organization->setPlaceholderText(
        example(QStringLiteral("МВД России\nУМВД России по г. Твери\nОтдел полиции № 1")));
    m_address->setPlaceholderText(example(QStringLiteral("ул. Советская, д. 5, г. Тверь, 170100")));
    m_phone->setPlaceholderText(example(QStringLiteral("8 (4822) 12-34-56")));
    m_addressee->setPlaceholderText(example(QStringLiteral("Начальнику …")));
    m_place->setPlaceholderText(example(QStringLiteral("г. Тверь")));
    m_number->setPlaceholderText(example(QStringLiteral("14/2-318")));
    m_position->setPlaceholderText(example(QStringLiteral("Участковый уполномоченный полиции")));
    m_rank->setPlaceholderText(example(QStringLiteral("майор полиции")));
    m_signer->setPlaceholderText(example(QStringLiteral("П. И. Сидоров")));
    m_executor->setPlaceholderText(example(QStringLiteral("Петров А. В.")));
    m_executorPhone->setPlaceholderText(example(QStringLiteral("8 (4822) 12-34-57")));

    auto *form = new QFormLayout;
    // addRow() with a text makes the field the label's buddy, so the letter after & moves the
    // focus to it. These letters share one dialog with those of the check boxes and buttons, so a
    // new one should differ from them all.
    form->addRow(tr("&Организация:"), m_organization);
    form->addRow(tr("Адр&ес организации:"), m_address);
    form->addRow(tr("Теле&фон организации:"), m_phone);
    form->addRow(tr("&Адресат:"), m_addressee);
    form->addRow(tr("&Место составления:"), m_place);
    form->addRow(tr("&Исходящий номер:"), m_number);
    form->addRow(m_dateCheck, m_date);
    form->addRow(tr("Дол&жность:"), m_position);
    form->addRow(tr("&Звание:"), m_rank);
    form->addRow(tr("Подпи&сывает:"), m_signer);
    form->addRow(QString(), m_stamp);
    form->addRow(tr("Испо&лнитель:"), m_executor);
    form->addRow(tr("Телефон испол&нителя:"), m_executorPhone);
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
    m_address->setPlainText(blank.address);
    m_phone->setText(blank.phone);
    m_addressee->setPlainText(blank.addressee);
    m_place->setText(blank.place);
    m_number->setText(blank.number);
    // A valid date ticks the box, and toggled() then enables the date field; an invalid one means
    // the document carries no date.
    m_dateCheck->setChecked(blank.date.isValid());
    // QDateEdit ignores an invalid date and would go on showing the one from an earlier call, so
    // today's date is put in as a starting point for a user who ticks the box.
    m_date->setDate(blank.date.isValid() ? blank.date : QDate::currentDate());
    m_position->setPlainText(blank.position);
    m_rank->setText(blank.rank);
    m_signer->setText(blank.signer);
    m_stamp->setChecked(blank.stamp);
    m_executor->setText(blank.executor);
    m_executorPhone->setText(blank.executorPhone);
    // The note appears only when a department file is given. An empty name hides it, whatever text
    // is set next.
    m_department->setVisible(!departmentFile.isEmpty());
    m_department->setText(tr("Для открытой характеристики действует бланк отдела «%1»: его значения главнее, "
                             "здесь заполняется то, что он оставляет пустым.")
                              .arg(storage::displayFileName(departmentFile)));
}

doc::Blank BlankDialog::blank() const
{
    doc::Blank b;
    // Each non-blank line becomes one trimmed entry, so "A", an empty line and " B " give two
    // entries, "A" and "B". An empty field splits into one empty string, which is skipped, leaving
    // the list without entries.
    for (const QString &line : m_organization->toPlainText().split(u'\n')) {
        if (!line.trimmed().isEmpty())
            b.organization.append(line.trimmed());
    }
    b.address = m_address->toPlainText().trimmed();
    b.phone = m_phone->text().trimmed();
    b.addressee = m_addressee->toPlainText().trimmed();
    b.place = m_place->text().trimmed();
    b.number = m_number->text().trimmed();
    // The disabled field still holds a date, so it is read only when the box is ticked. Otherwise
    // today's date, put there by setBlank(), would end up in a blank meant to have none.
    if (m_dateCheck->isChecked())
        b.date = m_date->date();
    b.position = m_position->toPlainText().trimmed();
    b.rank = m_rank->text().trimmed();
    b.signer = m_signer->text().trimmed();
    b.stamp = m_stamp->isChecked();
    b.executor = m_executor->text().trimmed();
    b.executorPhone = m_executorPhone->text().trimmed();
    return b;
}
