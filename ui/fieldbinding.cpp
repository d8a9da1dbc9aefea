// SPDX-License-Identifier: GPL-3.0-or-later
#include "fieldbinding.h"
#include "ui_main.h"

#include "datedelegate.h"
#include "edithistory.h"
#include "fieldcheck.h"
#include "guard.h"
#include "listkeys.h"
#include "listrows.h"
#include "session.h"
#include "spelling.h"
#include "tabchain.h"

#include <QAbstractSpinBox>

FieldBinding::FieldBinding(QWidget *window, Ui::TForm1 *ui, Session *session)
    : QObject(window), m_window(window), ui(ui), m_session(session), m_history(new EditHistory(session, this))
{
    setUpControls();
    trackEdits();
}

void FieldBinding::setUpControls()
{
    const FormatSettings fs = FormatSettings::system();
    for (QDateEdit *picker : {ui->DateTimePicker2, ui->DateTimePicker3}) {
        picker->setDisplayFormat(fs.shortDatePattern);
        picker->setDateRange(har::earliestPickerDate(), har::latestPickerDate());
    }
    const QStringList liability = {tr("Дата осуждения"), tr("Тяжесть преступления"),
                                   tr("Реальное лишение свободы"), tr("Несовершеннолетие"),
                                   tr("Отсрочка исполнения")};
    setupList(ui->ListView2, liability, {98, 129, 129, 116, 91}, true);
    setupList(ui->ListView3, liability, {98, 129, 103, 116, 76}, true);
    setupList(ui->ListView1, {tr("Наименование характеристики"), tr("Как характеризуется")}, {172, 157},
              false);
    // A liability date edited in place stays a date.
    auto *dates = new TDateDelegate(this);
    ui->ListView2->setItemDelegateForColumn(0, dates);
    ui->ListView3->setItemDelegateForColumn(0, dates);

    // The keyboard: one tab order through the pages, the lists' commands on their keys.
    m_tabChain = new TabChain(m_window,
                              {ui->CheckBox1, ui->Edit1, ui->RadioGroup1, ui->Edit6, ui->DateTimePicker2,
                               ui->Edit2, ui->Edit7, ui->DateTimePicker3, ui->Edit3, ui->CheckBox2,
                               ui->CheckBox4, ui->Edit4, ui->Edit5, ui->Edit8, ui->Button7},
                              ui->PageControl1,
                              {{ui->CheckBox3, ui->ListView2, ui->Button4, ui->Button5, ui->Button6},
                               {ui->CheckBox5, ui->ListView3, ui->Button8, ui->Button9, ui->Button10},
                               {ui->ListView1, ui->Button1, ui->Button3, ui->Button2},
                               {ui->Memo1}});
    new ListKeys(ui->ListView2, ui->Button4, ui->Button5, ui->Button6);
    new ListKeys(ui->ListView3, ui->Button8, ui->Button9, ui->Button10);
    new ListKeys(ui->ListView1, ui->Button1, ui->Button2, ui->Button3);

    // Misspelt words of the notes are underlined as they are typed.
    new PlainTextSpelling(ui->Memo1);

    // Help while typing: what the save would refuse shows at once.
    new fieldcheck::LineEditCheck(ui->Edit4, fieldcheck::Kind::WholeNumber);
    new fieldcheck::LineEditCheck(ui->Edit5, fieldcheck::Kind::Decimal);
    for (QTableWidget *list : {ui->ListView2, ui->ListView3}) {
        connect(list, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
            if (item->column() != 0)
                return;
            const CountingGuard marking(&m_loading); // the mark is no change of the characteristic
            fieldcheck::markDateCell(item, FormatSettings::system());
        });
    }
}

bool FieldBinding::moveFocus(bool next)
{
    return m_tabChain->move(next);
}

void FieldBinding::stop()
{
    ++m_loading;
    delete m_history; // and its watch on the controls' focus
    m_history = nullptr;
}

int FieldBinding::listField(QTableWidget *list) const
{
    return list == ui->ListView1   ? m_listFields[0]
           : list == ui->ListView2 ? m_listFields[1]
                                   : m_listFields[2];
}

void FieldBinding::userChanged(int field)
{
    if (m_loading > 0)
        return;
    m_history->changed(field);
    m_session->touched();
}

void FieldBinding::changeList(QTableWidget *list, const std::function<void()> &change)
{
    {
        const CountingGuard filling(&m_loading); // one step for the whole change
        change();
    }
    userChanged(listField(list)); // a row that gets its own texts back is no change
}

void FieldBinding::flush()
{
    m_history->flush();
}

void FieldBinding::undo()
{
    m_history->undo();
}

void FieldBinding::redo()
{
    m_history->redo();
}

// The fields of the history: each value of the characteristic, its control, how it is read
// and set. Typed fields count one step per visit.
void FieldBinding::trackEdits()
{
    const auto text = [this](const QString &name, QLineEdit *edit) {
        const int field = m_history->add({name, edit, true, [edit] { return QVariant(edit->text()); },
                                          [edit](const QVariant &v) {
                                              edit->setText(v.toString());
                                              edit->setCursorPosition(0);
                                          }});
        connect(edit, &QLineEdit::textChanged, this, [this, field] { userChanged(field); });
    };
    const auto box = [this](const QString &name, QCheckBox *check) {
        const int field =
            m_history->add({name, check, false, [check] { return QVariant(check->isChecked()); },
                            [check](const QVariant &v) { check->setChecked(v.toBool()); }});
        connect(check, &QCheckBox::toggled, this, [this, field] { userChanged(field); });
    };
    const auto date = [this](const QString &name, QDateEdit *picker) {
        const int field = m_history->add({name, picker, true, [picker] { return QVariant(picker->date()); },
                                          [picker](const QVariant &v) { picker->setDate(v.toDate()); }});
        connect(picker, &QDateEdit::dateChanged, this, [this, field] { userChanged(field); });
    };
    const auto list = [this](const QString &name, QTableWidget *table) {
        const auto rows = [table] {
            QList<QStringList> all;
            for (int r = 0; r < table->rowCount(); ++r)
                all.append(rowCells(table, r));
            return all;
        };
        const int field = m_history->add({name, table, false, [rows] { return QVariant::fromValue(rows()); },
                                          [table](const QVariant &v) {
                                              const QList<QStringList> all = v.value<QList<QStringList>>();
                                              table->clearSelection();
                                              table->setRowCount(int(all.size()));
                                              for (int r = 0; r < all.size(); ++r)
                                                  setRow(table, r, all[r]);
                                          }});
        // only what the user edits in place: the program's own list changes are guarded
        connect(table, &QTableWidget::itemChanged, this, [this, field] { userChanged(field); });
        return field;
    };
    text(tr("Фамилия"), ui->Edit1);
    text(tr("Имя"), ui->Edit2);
    text(tr("Отчество"), ui->Edit3);
    text(tr("Адрес регистрации"), ui->Edit6);
    date(tr("Дата регистрации"), ui->DateTimePicker2);
    text(tr("Адрес проживания"), ui->Edit7);
    date(tr("Дата проживания"), ui->DateTimePicker3);
    text(tr("Дата рождения"), ui->Edit8);
    const int sex =
        m_history->add({tr("Пол"), nullptr, false, [this] { return QVariant(ui->RadioGroup1->itemIndex()); },
                        [this](const QVariant &v) { ui->RadioGroup1->setItemIndex(v.toInt()); }});
    connect(ui->RadioGroup1, &TRadioGroup::itemIndexChanged, this, [this, sex] { userChanged(sex); });
    box(tr("Состоит в браке"), ui->CheckBox2);
    text(tr("Сколько лет в браке"), ui->Edit4);
    box(tr("Сожительствует"), ui->CheckBox1);
    box(tr("Привлекался ранее к уголовной ответственности"), ui->CheckBox3);
    box(tr("Привлекался ранее к административной ответственности"), ui->CheckBox5);
    box(tr("Работает"), ui->CheckBox4);
    text(tr("Размер зарплаты"), ui->Edit5);
    m_listFields[1] = list(tr("Уголовная ответственность"), ui->ListView2);
    m_listFields[2] = list(tr("Административная ответственность"), ui->ListView3);
    m_listFields[0] = list(tr("Характеристики"), ui->ListView1);
    const int notes =
        m_history->add({tr("Заметки"), ui->Memo1, true, [this] { return QVariant(ui->Memo1->toPlainText()); },
                        [this](const QVariant &v) { ui->Memo1->setPlainText(v.toString()); }});
    connect(ui->Memo1, &QPlainTextEdit::textChanged, this, [this, notes] { userChanged(notes); });
    // An undo shows the page of what it changes.
    m_history->setReveal([this](QWidget *w) {
        for (int i = 0; w && i < ui->PageControl1->count(); ++i) {
            if (ui->PageControl1->widget(i)->isAncestorOf(w))
                ui->PageControl1->setCurrentIndex(i);
        }
    });
}

TCharacteristic FieldBinding::record() const
{
    TCharacteristic c;
    c.surname = ui->Edit1->text();
    c.givenName = ui->Edit2->text();
    c.patronymic = ui->Edit3->text();
    c.registrationAddress = ui->Edit6->text();
    // The pickers show dates only; their time of day is the one the files have always had.
    c.registrationDate = TDateTime::fromDate(ui->DateTimePicker2->date(), pickerTimeOfDay());
    c.resideAddress = ui->Edit7->text();
    c.resideDate = TDateTime::fromDate(ui->DateTimePicker3->date(), pickerTimeOfDay());
    c.birthDate = ui->Edit8->text();
    c.sex = ui->RadioGroup1->itemIndex();
    c.inMarriage = ui->CheckBox2->isChecked();
    c.inMarriageYears = ui->Edit4->text();
    c.liveTogether = ui->CheckBox1->isChecked();
    c.criminalOnus = ui->CheckBox3->isChecked();
    c.administrativeOnus = ui->CheckBox5->isChecked();
    c.working = ui->CheckBox4->isChecked();
    c.salary = ui->Edit5->text();
    c.previousConviction = liabilityRows(ui->ListView2);
    c.previousAdministrative = liabilityRows(ui->ListView3);
    c.description = descriptionRows(ui->ListView1);
    // One line of the file per paragraph typed, wherever the box wraps it.
    const QString notes = ui->Memo1->toPlainText();
    if (!notes.isEmpty())
        c.comment = notes.split(u'\n');
    return c;
}

void FieldBinding::apply(const TCharacteristic &c)
{
    const CountingGuard loading(&m_loading); // filling the controls is not the user's change
    ui->Edit1->setText(c.surname);
    ui->Edit2->setText(c.givenName);
    ui->Edit3->setText(c.patronymic);
    ui->Edit6->setText(c.registrationAddress);
    ui->DateTimePicker2->setDate(c.registrationDate.date());
    ui->Edit7->setText(c.resideAddress);
    ui->DateTimePicker3->setDate(c.resideDate.date());
    ui->Edit8->setText(c.birthDate);
    ui->RadioGroup1->setItemIndex(c.sex);
    ui->CheckBox2->setChecked(c.inMarriage);
    ui->Edit4->setText(c.inMarriageYears);
    ui->CheckBox1->setChecked(c.liveTogether);
    ui->CheckBox3->setChecked(c.criminalOnus);
    ui->CheckBox5->setChecked(c.administrativeOnus);
    ui->CheckBox4->setChecked(c.working);
    ui->Edit5->setText(c.salary);
    setLiabilityRows(ui->ListView2, c.previousConviction);
    setLiabilityRows(ui->ListView3, c.previousAdministrative);
    setDescriptionRows(ui->ListView1, c.description);
    ui->Memo1->setPlainText(c.comment.join(u'\n'));
    // Long addresses show their beginning.
    for (QLineEdit *edit :
         {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6, ui->Edit7, ui->Edit8})
        edit->setCursorPosition(0);
}

void FieldBinding::show(const TCharacteristic &c)
{
    apply(c);
    m_history->reset();
}

// The value a failed save stopped at gets the focus, its text selected.
void FieldBinding::focusFailed(const har::FailedValue &failed)
{
    using Field = har::FailedValue::Field;
    const auto focusEdit = [](QLineEdit *edit, QCheckBox *opens) {
        if (!edit->isEnabled()) {
            opens->setFocus(Qt::OtherFocusReason); // the box that opens the field
            return;
        }
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    };
    const auto focusRow = [this](QTableWidget *list, QWidget *page, int row) {
        ui->PageControl1->setCurrentWidget(page);
        list->setCurrentCell(row, 0);
        list->selectRow(row);
        list->setFocus(Qt::OtherFocusReason);
    };
    switch (failed.field) {
    case Field::InMarriageYears:
        focusEdit(ui->Edit4, ui->CheckBox2);
        break;
    case Field::Salary:
        focusEdit(ui->Edit5, ui->CheckBox4);
        break;
    case Field::RegistrationDate:
        ui->DateTimePicker2->setFocus(Qt::OtherFocusReason);
        break;
    case Field::ResideDate:
        ui->DateTimePicker3->setFocus(Qt::OtherFocusReason);
        break;
    case Field::ConvictionDate:
        focusRow(ui->ListView2, ui->TabSheet1, failed.row);
        break;
    case Field::AdministrativeDate:
        focusRow(ui->ListView3, ui->TabSheet2, failed.row);
        break;
    case Field::None:
        break;
    }
}

// A file opened read-only is shown so: its texts can be selected and copied, not changed; the
// choices and the lists' verbs are off.
void FieldBinding::setReadOnly(bool readOnly)
{
    if (readOnly == m_readOnly)
        return;
    m_readOnly = readOnly;
    for (QLineEdit *edit : ui->centralwidget->findChildren<QLineEdit *>())
        edit->setReadOnly(readOnly);
    for (QAbstractSpinBox *date : ui->centralwidget->findChildren<QAbstractSpinBox *>())
        date->setReadOnly(readOnly);
    ui->Memo1->setReadOnly(readOnly);
    for (QAbstractButton *button : ui->centralwidget->findChildren<QAbstractButton *>()) {
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button) ||
            qobject_cast<QPushButton *>(button))
            button->setEnabled(!readOnly);
    }
}
