// SPDX-License-Identifier: GPL-3.0-or-later
#include "fieldbinding.h"
#include "ui_main.h"

#include "conveniences.h"
#include "datedelegate.h"
#include "datetyping.h"
#include "fieldcheck.h"
#include "guard.h"
#include "listkeys.h"
#include "listrows.h"
#include "session.h"
#include "spelling.h"
#include "tabchain.h"

#include <QAbstractSpinBox>
#include <QFocusEvent>
#include <QKeyEvent>

FieldBinding::FieldBinding(QWidget *window, Ui::TForm1 *ui, Session *session)
    : QObject(window), m_window(window), ui(ui), m_session(session)
{
    setUpControls();
    bind();
}

void FieldBinding::setUpControls()
{
    const FormatSettings fs = FormatSettings::system();
    for (QDateEdit *picker : {ui->DateTimePicker2, ui->DateTimePicker3}) {
        picker->setDisplayFormat(fs.shortDatePattern);
        picker->setDateRange(har::earliestPickerDate(), har::latestPickerDate());
        selectPartOnClick(picker);
    }
    setupList(ui->ListView2, {98, 129, 129, 116, 91}, true);
    setupList(ui->ListView3, {98, 129, 103, 116, 76}, true);
    setupList(ui->ListView1, {172, 157}, false);
    // A liability date edited in place stays a date.
    auto *dates = new TDateDelegate(this);
    ui->ListView2->setItemDelegateForColumn(0, dates);
    ui->ListView3->setItemDelegateForColumn(0, dates);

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
    QObject::disconnect(m_session, nullptr, this, nullptr);
}

void FieldBinding::userChanged(har::FieldId field)
{
    if (m_loading > 0)
        return;
    const Binding &b = m_bindings[int(field)];
    m_session->change(field, b.read(), &b == m_visited ? m_visit : 0);
}

void FieldBinding::changeList(QTableWidget *list, const std::function<void()> &change)
{
    {
        const CountingGuard filling(&m_loading); // one step for the whole change
        change();
    }
    userChanged(bindingOf(list)->field); // a row that gets its own texts back is no change
}

void FieldBinding::changeValues(const QString &step, const QList<std::pair<har::FieldId, QVariant>> &values)
{
    flush();
    QList<std::pair<har::FieldId, QVariant>> changes;
    for (const auto &[field, value] : values) {
        if (har::field(field).get(m_session->record()) != value)
            changes.append({field, value});
    }
    if (changes.isEmpty())
        return;
    QUndoStack *history = m_session->undoStack();
    history->beginMacro(step);
    for (const auto &[field, value] : changes) {
        {
            const CountingGuard showing(
                &m_loading); // the value itself is the change, not the control's reading
            m_bindings[int(field)].show(value);
        }
        m_session->change(field, value);
    }
    history->endMacro();
}

void FieldBinding::flush()
{
    finishBirthDate();
    // what is typed from now on is a step of its own
    if (m_visited)
        m_visit = ++m_visits;
}

// A birth date typed as people write it («12.05.1980», «1980») takes the form the file keeps
// when the user leaves the field, within the step of its typing.
void FieldBinding::finishBirthDate()
{
    if (!m_visited || m_visited->widget != ui->Edit8 || m_readOnly)
        return;
    if (const std::optional<QString> date = har::birthDateFromTyped(ui->Edit8->text());
        date && *date != ui->Edit8->text())
        ui->Edit8->setText(*date);
}

void FieldBinding::undo()
{
    flush();
    m_session->undoStack()->undo();
}

void FieldBinding::redo()
{
    flush();
    m_session->undoStack()->redo();
}

const FieldBinding::Binding *FieldBinding::bindingOf(QObject *widget) const
{
    for (const Binding &b : m_bindings) {
        if (b.widget && b.widget == widget)
            return &b;
    }
    return nullptr;
}

bool FieldBinding::eventFilter(QObject *watched, QEvent *event)
{
    if (m_loading > 0)
        return false;
    switch (event->type()) {
    case QEvent::ShortcutOverride: {
        // Ctrl+Z and Ctrl+Y are the history's, also while a field has the focus: a field's
        // own undo would take back part of a step.
        auto *key = static_cast<QKeyEvent *>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            (key->key() == Qt::Key_Y && key->modifiers() == Qt::ControlModifier))
            return true;
        break;
    }
    case QEvent::FocusIn: {
        const Binding *b = bindingOf(watched);
        if (b && b->typed && b != m_visited) {
            m_visited = b;
            m_visit = ++m_visits;
        }
        break;
    }
    case QEvent::FocusOut: {
        // A menu or a context menu, or the date picker's calendar, is still the same visit.
        const Qt::FocusReason reason = static_cast<QFocusEvent *>(event)->reason();
        if (bindingOf(watched) == m_visited && reason != Qt::PopupFocusReason &&
            reason != Qt::MenuBarFocusReason) {
            finishBirthDate();
            m_visited = nullptr;
        }
        break;
    }
    default:
        break;
    }
    return false;
}

void FieldBinding::add(const Binding &binding)
{
    Q_ASSERT(!m_bindings[int(binding.field)].read); // one control per value
    m_bindings[int(binding.field)] = binding;
    if (binding.widget)
        binding.widget->installEventFilter(this);
    addStop(binding.stop ? binding.stop : binding.widget);
}

// The controls take the focus in the order they are bound; those on a page after the page control.
void FieldBinding::addStop(QWidget *stop)
{
    const int page = pageOf(stop);
    if (page < 0) {
        m_before.append(stop);
        return;
    }
    if (m_pages.size() <= page)
        m_pages.resize(page + 1);
    m_pages[page].append(stop);
}

QWidget *FieldBinding::control(har::FieldId field) const
{
    const Binding &b = m_bindings[int(field)];
    return b.stop ? b.stop : b.widget;
}

QList<QWidget *> FieldBinding::keyboardStops() const
{
    QList<QWidget *> all = m_before;
    for (const QList<QWidget *> &page : m_pages)
        all += page;
    return all;
}

int FieldBinding::pageOf(const QWidget *widget) const
{
    for (int i = 0; widget && i < ui->PageControl1->count(); ++i) {
        if (ui->PageControl1->widget(i)->isAncestorOf(widget))
            return i;
    }
    return -1;
}

// Each value of the characteristic, its control, how the control's state becomes the value and
// the value the control's state; a change of the control is a change of the value.
void FieldBinding::bind()
{
    using F = har::FieldId;
    const auto text = [this](F field, QLineEdit *edit) {
        add({field, edit, true, [edit] { return QVariant(edit->text()); },
             [edit](const QVariant &v) {
                 edit->setText(v.toString());
                 edit->setCursorPosition(0); // long addresses show their beginning
             }});
        connect(edit, &QLineEdit::textChanged, this, [this, field] { userChanged(field); });
    };
    const auto box = [this](F field, QCheckBox *check) {
        add({field, check, false, [check] { return QVariant(check->isChecked()); },
             [check](const QVariant &v) { check->setChecked(v.toBool()); }});
        connect(check, &QCheckBox::toggled, this, [this, field] { userChanged(field); });
    };
    // The pickers show dates only; their time of day is the one the files have always had. A
    // text of the file no reader can tell shows as it stands, marked, until a date is picked.
    const auto date = [this](F field, QDateEdit *picker) {
        add({field, picker, true,
             [picker] {
                 if (!picker->specialValueText().isEmpty() && picker->date() == picker->minimumDate())
                     return QVariant::fromValue(AddressDate::keptText(picker->specialValueText()));
                 return QVariant::fromValue(
                     AddressDate(TDateTime::fromDate(picker->date(), pickerTimeOfDay())));
             },
             [picker](const QVariant &v) {
                 const AddressDate d = v.value<AddressDate>();
                 picker->setSpecialValueText(d.value ? QString() : d.unread);
                 fieldcheck::markKept(picker, keptReason(d));
                 picker->setDate(d.value ? d.date() : picker->minimumDate());
             }});
        connect(picker, &QDateEdit::dateChanged, this, [this, field, picker] {
            if (m_loading == 0 && !picker->specialValueText().isEmpty()) {
                picker->setSpecialValueText(QString()); // a date picked in its place
                fieldcheck::markKept(picker, QString());
            }
            userChanged(field);
        });
    };
    const auto liability = [this](F field, QTableWidget *table) {
        add({field, table, false,
             [table] { return QVariant::fromValue(liabilityRows(table, FormatSettings::system())); },
             [table](const QVariant &v) {
                 table->clearSelection();
                 setLiabilityRows(table, v.value<QList<TLiabilityEntry>>(), FormatSettings::system());
             }});
        // only what the user edits in place: the program's own list changes are guarded
        connect(table, &QTableWidget::itemChanged, this, [this, field] { userChanged(field); });
    };
    // In the order the keyboard goes through them: the window's controls, then the pages'.
    box(F::LiveTogether, ui->CheckBox1);
    text(F::Surname, ui->Edit1);
    add({F::Sex, nullptr, false, [this] { return QVariant(ui->RadioGroup1->itemIndex()); },
         [this](const QVariant &v) { ui->RadioGroup1->setItemIndex(v.toInt()); }, ui->RadioGroup1});
    connect(ui->RadioGroup1, &TRadioGroup::itemIndexChanged, this, [this] { userChanged(F::Sex); });
    text(F::RegistrationAddress, ui->Edit6);
    date(F::RegistrationDate, ui->DateTimePicker2);
    text(F::GivenName, ui->Edit2);
    text(F::ResideAddress, ui->Edit7);
    date(F::ResideDate, ui->DateTimePicker3);
    text(F::Patronymic, ui->Edit3);
    box(F::InMarriage, ui->CheckBox2);
    box(F::Working, ui->CheckBox4);
    // The numbers are what their text reads as; a text that reads as none is kept as typed.
    const auto number = [this](F field, QLineEdit *edit, QCheckBox *opener) {
        const har::FieldKind kind = har::field(field).kind;
        add({field, edit, true,
             [edit, kind] { return har::numberFromText(kind, edit->text(), FormatSettings::system()); },
             [edit, kind](const QVariant &v) {
                 edit->setText(har::numberText(kind, v, FormatSettings::system()));
                 edit->setCursorPosition(0);
             },
             nullptr, opener});
        connect(edit, &QLineEdit::textChanged, this, [this, field] { userChanged(field); });
    };
    number(F::InMarriageYears, ui->Edit4, ui->CheckBox2);
    number(F::Salary, ui->Edit5, ui->CheckBox4);
    text(F::BirthDate, ui->Edit8);
    addStop(ui->Button7);

    box(F::CriminalOnus, ui->CheckBox3);
    liability(F::PreviousConviction, ui->ListView2);
    addStops({ui->Button4, ui->Button5, ui->Button6});
    box(F::AdministrativeOnus, ui->CheckBox5);
    liability(F::PreviousAdministrative, ui->ListView3);
    addStops({ui->Button8, ui->Button9, ui->Button10});
    add({F::Description, ui->ListView1, false,
         [this] { return QVariant::fromValue(descriptionRows(ui->ListView1)); },
         [this](const QVariant &v) {
             ui->ListView1->clearSelection();
             setDescriptionRows(ui->ListView1, v.value<QList<TDescriptionEntry>>());
         }});
    connect(ui->ListView1, &QTableWidget::itemChanged, this, [this] { userChanged(F::Description); });
    addStops({ui->Button1, ui->Button3, ui->Button2});
    // One line of the file per paragraph typed, wherever the box wraps it.
    add({F::Comment, ui->Memo1, true,
         [this] {
             const QString notes = ui->Memo1->toPlainText();
             return QVariant(notes.isEmpty() ? QStringList() : notes.split(u'\n'));
         },
         [this](const QVariant &v) { ui->Memo1->setPlainText(v.toStringList().join(u'\n')); }});
    connect(ui->Memo1, &QPlainTextEdit::textChanged, this, [this] { userChanged(F::Comment); });
    for (int i = 0; i < har::kFieldCount; ++i) {
        if (!m_bindings[i].read)
            bindMissing(F(i));
    }
    m_tabChain = new TabChain(m_window, m_before, ui->PageControl1, m_pages);

    connect(m_session, &Session::recordReplaced, this, &FieldBinding::showRecord);
    connect(m_session, &Session::valueChanged, this, &FieldBinding::showValue);
}

// A value of the table no control shows (a field added without its control) is said by name;
// the window still opens, and the value is kept as the file holds it, never typed into.
void FieldBinding::bindMissing(har::FieldId field)
{
    qCritical("orvalis: значение «%s» не показано ни одним полем окна: оно сохраняется таким, "
              "как прочитано из файла",
              har::field(field).key);
    m_bindings[int(field)] = {field, nullptr, false,
                              [this, field] { return har::field(field).get(m_session->record()); },
                              [](const QVariant &) {}};
}

void FieldBinding::showRecord()
{
    const CountingGuard loading(&m_loading); // filling the controls is not the user's change
    const TCharacteristic &c = m_session->record();
    for (const Binding &b : m_bindings)
        b.show(har::field(b.field).get(c));
}

// An undo or a redo: the control shows the value, on its page.
void FieldBinding::showValue(har::FieldId field)
{
    const Binding &b = m_bindings[int(field)];
    showPageOf(b.widget);
    const CountingGuard loading(&m_loading);
    b.show(har::field(field).get(m_session->record()));
}

void FieldBinding::showPageOf(const QWidget *widget)
{
    if (const int page = pageOf(widget); page >= 0)
        ui->PageControl1->setCurrentIndex(page);
}

// The value a failed save stopped at gets the focus, its text selected, or its row.
void FieldBinding::focusFailed(const har::FailedValue &failed)
{
    if (!failed.field)
        return;
    const Binding &b = m_bindings[int(*failed.field)];
    QWidget *target = b.stop ? b.stop : b.widget;
    if (!target)
        return;
    if (!target->isEnabled() && b.opener)
        target = b.opener; // the box that opens the field
    showPageOf(target);
    if (auto *list = qobject_cast<QTableWidget *>(target); list && failed.row >= 0) {
        list->setCurrentCell(failed.row, 0);
        list->selectRow(failed.row);
    }
    target->setFocus(Qt::OtherFocusReason);
    if (auto *edit = qobject_cast<QLineEdit *>(target))
        edit->selectAll();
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
