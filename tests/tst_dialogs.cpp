// SPDX-License-Identifier: GPL-3.0-or-later
// The lists and their entry dialogs, the birth-date dialog, the help menu and the about box.
#include "blankdialog.h"
#include "helpwindow.h"
#include "inifile.h"
#include "prompts.h"
#include "requisitesdialog.h"
#include "runningprogram.h"
#include "settings.h"
#include "trackbar.h"
#include "updown.h"
#include "usersettings.h"
#include "widgets.h"

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>
#include <QUrlQuery>

#include <memory>

namespace {

QStringList row(QTableWidget *list, int r)
{
    QStringList cells;
    for (int c = 0; c < list->columnCount(); ++c)
        cells << list->item(r, c)->text();
    return cells;
}

} // namespace

class DialogsTest : public QObject
{
    Q_OBJECT

    RunningProgram m_run;
    QTemporaryDir m_dir;

    TForm1 *form() const { return &m_run.program->form1; }
    QTableWidget *list(const char *name) const { return child<QTableWidget>(form(), name); }
    void click(const char *button) const
    {
        QTest::mouseClick(child<QPushButton>(form(), button), Qt::LeftButton);
    }
    void select(QTableWidget *l, int r) const { l->selectRow(r); }
    // Files are opened from copies: opening takes the lock beside the file.
    QString copyOf(const char *name) const
    {
        const QString path = m_dir.filePath(QLatin1String(name));
        QFile::remove(path);
        QFile::copy(QStringLiteral(ORVALIS_TEST_DATA "/") + QLatin1String(name), path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }

    // A script for the liability dialog: checks what it was filled with, then fills it.
    std::function<int(QDialog *)> liability(QDate expectDate, const QString &expectSeverity,
                                            QList<bool> expectChecks, QDate date, const QString &severity,
                                            QList<bool> checks, bool accept = true)
    {
        return [=](QDialog *d) {
            auto *picker = child<QDateEdit>(d, "DateTimePicker1");
            auto *combo = child<QComboBox>(d, "ComboBox1");
            const char *boxes[] = {"CheckBox1", "CheckBox2", "CheckBox3"};
            [&] {
                QCOMPARE(picker->date(), expectDate);
                QCOMPARE(combo->currentText(), expectSeverity);
                for (int i = 0; i < 3; ++i)
                    QCOMPARE(child<QCheckBox>(d, boxes[i])->isChecked(), expectChecks[i]);
            }();
            picker->setDate(date);
            combo->setEditText(severity);
            for (int i = 0; i < 3; ++i)
                child<QCheckBox>(d, boxes[i])->setChecked(checks[i]);
            return accept ? QDialog::Accepted : QDialog::Rejected;
        };
    }

private Q_SLOTS:
    void init() { m_run.start(); }
    void cleanup() { m_run.stop(); }

    // Save As to another file's name through the real dialogs: the program's own question says
    // whose characteristic the file holds, «Нет» is its default and brings the dialog back on
    // the name, and Qt's own question is not asked besides.
    void saveAsOverAnotherFileAsksFirst()
    {
        DesktopPrompts real;
        Program program(&real);
        TForm1 *form1 = &program.form1;
        form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(form1));
        const QString other = copyOf("full_cp1251.har");
        QFile file(other);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray before = file.readAll();
        file.close();
        form1->findChild<QLineEdit *>("Edit1")->setText("Петров");

        QStringList seen;
        QString selectedAgain;
        std::function<void()> answer = [&] {
            QWidget *modal = QApplication::activeModalWidget();
            if (!modal || !modal->isVisible()) {
                QTimer::singleShot(10, answer); // the next one is not shown yet
                return;
            }
            if (auto *dialog = qobject_cast<QFileDialog *>(modal)) {
                seen << dialog->objectName();
                if (seen.size() == 1) {
                    dialog->selectFile(other);
                    QTimer::singleShot(0, answer);
                    static_cast<QDialog *>(dialog)->accept(); // QFileDialog's own, by the virtual call
                } else {
                    selectedAgain = dialog->selectedFiles().value(0);
                    dialog->reject();
                }
                return;
            }
            auto *box = qobject_cast<QMessageBox *>(modal);
            seen << (box ? box->objectName() + "|" + box->text() + "|" + box->defaultButton()->text()
                         : modal->objectName());
            QTimer::singleShot(0, answer);
            if (box)
                box->defaultButton()->click();
            else
                modal->close();
        };
        QTimer::singleShot(0, answer);
        form1->findChild<QAction *>("N6")->trigger();
        QCOMPARE(seen,
                 QStringList({"SD",
                              QString("ReplaceFileBox|Файл «%1» уже есть: в нём характеристика «Кузнецов "
                                      "Пётр Ильич».\nЗаменить его? То, что в нём записано, пропадёт.|&Нет")
                                  .arg(other),
                              "SD"}));
        QCOMPARE(selectedAgain, other);
        QVERIFY(form1->currentFileName().isEmpty());
        QVERIFY(file.open(QIODevice::ReadOnly));
        QCOMPARE(file.readAll(), before);
    }

    void liabilityListsAddEditDelete()
    {
        const QDate today = QDate::currentDate();
        // the dialogs are made when first wanted, not at start, the severities in the first one
        QVERIFY(!m_run.program->editFrm.ifMade() && !m_run.program->editFrm2.ifMade() &&
                !m_run.program->form2.ifMade() && !m_run.program->aboutBox.ifMade());
        auto *combo = child<QComboBox>(m_run.program->editFrm.get(), "ComboBox1");
        QCOMPARE(combo->count(), 4);
        QCOMPARE(combo->itemText(3), "особо тяжкое");

        // Button4 adds to the criminal list, Button8 to the administrative one; a new row's
        // dialog always starts today, empty and unchecked
        m_run.prompts->dialogs = {
            liability(today, "", {false, false, false}, QDate(2003, 2, 1), "тяжкое", {true, false, true}),
            liability(today, "", {false, false, false}, QDate(2019, 6, 5), "ст. 20.1 КоАП",
                      {false, true, false})};
        click("Button4");
        QVERIFY(!form()->isSaved());
        QVERIFY(form()->save_har(m_dir.filePath("lists.har")));
        click("Button8");
        QCOMPARE(list("ListView2")->rowCount(), 1);
        QCOMPARE(row(list("ListView2"), 0), QStringList({"01.02.2003", "тяжкое", "Да", "Нет", "Да"}));
        QCOMPARE(row(list("ListView3"), 0), QStringList({"05.06.2019", "ст. 20.1 КоАП", "Нет", "Да", "Нет"}));
        QVERIFY(!form()->isSaved());

        // "Изменить" fills the dialog from the row; only what changed changes
        QVERIFY(form()->save_har(m_dir.filePath("lists.har")));
        select(list("ListView2"), 0);
        m_run.prompts->dialogs = {liability(QDate(2003, 2, 1), "тяжкое", {true, false, true},
                                            QDate(2003, 2, 1), "тяжкое", {true, false, false})};
        click("Button5");
        QCOMPARE(row(list("ListView2"), 0), QStringList({"01.02.2003", "тяжкое", "Да", "Нет", "Нет"}));
        QVERIFY(!form()->isSaved());

        // confirming without a change, and cancelling, change nothing
        QVERIFY(form()->save_har(m_dir.filePath("lists.har")));
        m_run.prompts->dialogs = {liability(QDate(2003, 2, 1), "тяжкое", {true, false, false},
                                            QDate(2003, 2, 1), "тяжкое", {true, false, false}),
                                  liability(QDate(2003, 2, 1), "тяжкое", {true, false, false},
                                            QDate(1990, 1, 1), "x", {false, false, false}, false)};
        click("Button5");
        click("Button5");
        QCOMPARE(row(list("ListView2"), 0), QStringList({"01.02.2003", "тяжкое", "Да", "Нет", "Нет"}));
        QVERIFY(form()->isSaved());

        // a new row cancelled is no row
        m_run.prompts->dialogs = {liability(today, "", {false, false, false}, QDate(1990, 1, 1), "x",
                                            {false, false, false}, false)};
        click("Button4");
        QCOMPARE(list("ListView2")->rowCount(), 1);
        QVERIFY(form()->isSaved());

        // no row selected: "Изменить" shows nothing, "Удалить" deletes nothing
        list("ListView3")->clearSelection();
        click("Button9");
        click("Button10");
        QCOMPARE(list("ListView3")->rowCount(), 1);
        QVERIFY(form()->isSaved());
        QCOMPARE(m_run.prompts->asked.count("TEdit_frm"), 6);

        select(list("ListView3"), 0);
        click("Button10");
        QCOMPARE(list("ListView3")->rowCount(), 0);
        QVERIFY(!form()->isSaved());
        select(list("ListView2"), 0);
        click("Button6");
        QCOMPARE(list("ListView2")->rowCount(), 0);
    }

    void descriptionList()
    {
        const auto fill = [](QString expectTitle, QString expectValue, QString title, QString value,
                             bool accept) {
            return [=](QDialog *d) {
                [&] {
                    QCOMPARE(child<QLineEdit>(d, "Edit1")->text(), expectTitle);
                    QCOMPARE(child<QLineEdit>(d, "Edit2")->text(), expectValue);
                }();
                child<QLineEdit>(d, "Edit1")->setText(title);
                child<QLineEdit>(d, "Edit2")->setText(value);
                return accept ? QDialog::Accepted : QDialog::Rejected;
            };
        };
        m_run.prompts->dialogs = {fill("", "", "Соседи", "жалоб не поступало", true),
                                  fill("", "", "отменено", "", false),
                                  fill("Соседи", "жалоб не поступало", "Соседи", "положительно", true)};
        click("Button1");
        click("Button1");
        QCOMPARE(list("ListView1")->rowCount(), 1);
        select(list("ListView1"), 0);
        click("Button2");
        QCOMPARE(row(list("ListView1"), 0), QStringList({"Соседи", "положительно"}));
        click("Button3");
        QCOMPARE(list("ListView1")->rowCount(), 0);
        QCOMPARE(m_run.prompts->asked, QStringList({"TEdit_frm2", "TEdit_frm2", "TEdit_frm2"}));
    }

    void editingInPlace()
    {
        QVERIFY(form()->open_har(copyOf("full_cp1251.har")));
        // a statement's title takes any text, and marks the characteristic unsaved
        QTableWidget *descriptions = list("ListView1");
        descriptions->item(0, 0)->setText("По месту учёбы");
        QVERIFY(!form()->isSaved());

        // a liability date is edited with a date editor, so it stays a date
        QVERIFY(form()->open_har(copyOf("full_cp1251.har")));
        QTableWidget *criminal = list("ListView2");
        QAbstractItemDelegate *delegate = criminal->itemDelegateForColumn(0);
        QVERIFY(delegate);
        const QModelIndex index = criminal->model()->index(1, 0);
        QWidget *editor = delegate->createEditor(criminal->viewport(), QStyleOptionViewItem(), index);
        auto *dateEditor = qobject_cast<QDateEdit *>(editor);
        QVERIFY(dateEditor);
        delegate->setEditorData(editor, index);
        QCOMPARE(dateEditor->date(), QDate(1997, 11, 17));
        dateEditor->setDate(QDate(1998, 1, 2));
        delegate->setModelData(editor, criminal->model(), index);
        delete editor;
        QCOMPARE(criminal->item(1, 0)->text(), "02.01.1998");
        QVERIFY(!form()->isSaved());
        QVERIFY(form()->save_har(m_dir.filePath("inplace.har")));
        QVERIFY(m_run.prompts->saveFailures.isEmpty());
    }

    void aRowDateThatIsNotADateIsReported()
    {
        QVERIFY(form()->open_har(copyOf("full_cp1251.har")));
        list("ListView2")->item(0, 0)->setText("вчера"); // as another program might leave it
        select(list("ListView2"), 0);
        click("Button5");
        QCOMPARE(m_run.prompts->errors, QStringList({"«вчера» не является датой"}));
        QVERIFY(!m_run.prompts->asked.contains("TEdit_frm"));
    }

    void entryDialogKeys()
    {
        TEdit_frm *dialog = m_run.program->editFrm.get();
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        QCOMPARE(dialog->focusWidget(), child<QDateEdit>(dialog, "DateTimePicker1")); // the date first
        QTest::keyClick(dialog, Qt::Key_Escape);
        QVERIFY(dialog->isVisible()); // Escape does not close it
        child<QPushButton>(dialog, "Button2")->setFocus();
        QTest::keyClick(dialog->focusWidget(), Qt::Key_Return);
        QVERIFY(!dialog->isVisible());
        QCOMPARE(dialog->result(), int(QDialog::Rejected));
        QVERIFY(!child<QPushButton>(dialog, "Button1")->isDefault());
        QCOMPARE(shown(child<QCheckBox>(dialog, "CheckBox2")->text()), "Несовершенолетие");
    }

    void birthDateDialog_data()
    {
        QTest::addColumn<QString>("opened");
        QTest::addColumn<QStringList>("actions");
        QTest::addColumn<QStringList>("edits");    // year, month, day
        QTest::addColumn<QList<int>>("positions"); // year, month, day track bars (spins follow)
        QTest::addColumn<QList<bool>>("pressed");  // year, month, day "?"
        QTest::addColumn<QString>("result");
        QTest::addColumn<int>("errors");
        QTest::newRow("unknown day") << "??/05/1980" << QStringList{} << QStringList{"1980", "05", "??"}
                                     << QList<int>{1980, 5, 31} << QList<bool>{false, false, true}
                                     << "??/05/1980" << 0;
        QTest::newRow("unknown month and year")
            << "12/??/????" << QStringList{} << QStringList{"????", "??", "12"} << QList<int>{1900, 12, 12}
            << QList<bool>{true, true, false} << "12/??/????" << 0;
        QTest::newRow("out of range loads clamped")
            << "45/13/2100" << QStringList{} << QStringList{"2100", "13", "45"} << QList<int>{2050, 12, 31}
            << QList<bool>{false, false, false} << "45/13/2100" << 0;
        QTest::newRow("then moving the month")
            << "45/13/2100" << QStringList{"track month 3"} << QStringList{"2100", "03", "45"}
            << QList<int>{2050, 3, 31} << QList<bool>{false, false, false} << "45/03/2100" << 0;
        QTest::newRow("? pressed") << "12/05/1980" << QStringList{"? year"} << QStringList{"????", "05", "12"}
                                   << QList<int>{1980, 5, 12} << QList<bool>{true, false, false}
                                   << "12/05/????" << 0;
        QTest::newRow("? released by the track bar")
            << "12/05/1980" << QStringList{"? year", "track year 1981"} << QStringList{"1981", "05", "12"}
            << QList<int>{1981, 5, 12} << QList<bool>{false, false, false} << "12/05/1981" << 0;
        QTest::newRow("? released by a thumb click")
            << "12/05/1980" << QStringList{"? year", "thumb year"} << QStringList{"1980", "05", "12"}
            << QList<int>{1980, 5, 12} << QList<bool>{false, false, false} << "12/05/1980" << 0;
        QTest::newRow("spin up from 9")
            << "09/05/1980" << QStringList{"spin day up"} << QStringList{"1980", "05", "10"}
            << QList<int>{1980, 5, 10} << QList<bool>{false, false, false} << "10/05/1980" << 0;
        QTest::newRow("spin stops at the end")
            << "31/05/1980" << QStringList{"spin day up"} << QStringList{"1980", "05", "31"}
            << QList<int>{1980, 5, 31} << QList<bool>{false, false, false} << "31/05/1980" << 0;
        QTest::newRow("other separators")
            << "15.05.1980" << QStringList{} << QStringList{"1980", "05", "15"} << QList<int>{1980, 5, 15}
            << QList<bool>{false, false, false} << "15.05.1980" << 0;
        QTest::newRow("rebuilt when a group is used")
            << "15.05.1980" << QStringList{"track day 15"} << QStringList{"1980", "05", "15"}
            << QList<int>{1980, 5, 15} << QList<bool>{false, false, false} << "15/05/1980" << 0;
        QTest::newRow("text after the tenth character")
            << "01/02/2003 год" << QStringList{"track month 2"} << QStringList{"2003", "02", "01"}
            << QList<int>{2003, 2, 1} << QList<bool>{false, false, false} << "01/02/2003" << 0;
        QTest::newRow("two-digit year")
            << "12/05/80" << QStringList{} << QStringList{"80", "05", "12"} << QList<int>{1900, 5, 12}
            << QList<bool>{false, false, false} << "12/05/80" << 0;
        QTest::newRow("typing changes nothing until a group is used")
            << "12/05/1980" << QStringList{"type day 7"} << QStringList{"1980", "05", "7"}
            << QList<int>{1980, 5, 12} << QList<bool>{false, false, false} << "12/05/1980" << 0;
        QTest::newRow("typed text goes in at the next use")
            << "12/05/1980" << QStringList{"type day 7", "? month"} << QStringList{"1980", "??", "7"}
            << QList<int>{1980, 5, 12} << QList<bool>{false, true, false} << "7/??/1980" << 0;
        QTest::newRow("words stop the load")
            << "тест" << QStringList{} << QStringList{"1900", "12", "31"} << QList<int>{1900, 12, 31}
            << QList<bool>{false, false, false} << "тест" << 1;
    }
    void birthDateDialog()
    {
        QFETCH(QString, opened);
        QFETCH(QStringList, actions);
        QFETCH(QStringList, edits);
        QFETCH(QList<int>, positions);
        QFETCH(QList<bool>, pressed);
        QFETCH(QString, result);
        QFETCH(int, errors);
        TForm2 *dialog = m_run.program->form2.get();
        // a fresh dialog starts at 1900, 12 and 31, with empty edits
        if (opened == "тест") {
            child<QLineEdit>(dialog, "Edit2")->setText("1900");
            child<QLineEdit>(dialog, "Edit3")->setText("12");
            child<QLineEdit>(dialog, "Edit4")->setText("31");
        }
        dialog->setResult(opened);
        dialog->show();
        QVERIFY(QTest::qWaitForWindowExposed(dialog));
        const QStringList groups = {"year", "month", "day"};
        const char *tracks[] = {"TrackBar1", "TrackBar2", "TrackBar3"};
        const char *spins[] = {"UpDown1", "UpDown2", "UpDown3"};
        const char *unknowns[] = {"Button3", "Button4", "Button5"};
        const char *valueEdits[] = {"Edit2", "Edit3", "Edit4"};
        for (const QString &action : actions) {
            const QStringList words = action.split(' ');
            const int g = int(groups.indexOf(words[1]));
            auto *track = child<TTrackBar>(dialog, tracks[g]);
            if (words[0] == "track") {
                // as the user moves it: one step with the arrow keys from the next position
                const int target = words[2].toInt();
                const bool fromBelow = target > track->minimum();
                track->setValue(fromBelow ? target - 1 : target + 1);
                track->setFocus();
                QTest::keyClick(track, fromBelow ? Qt::Key_Right : Qt::Key_Left);
            } else if (words[0] == "thumb") {
                QStyleOptionSlider option;
                option.initFrom(track);
                option.orientation = Qt::Horizontal;
                option.minimum = track->minimum();
                option.maximum = track->maximum();
                option.sliderPosition = track->value();
                option.sliderValue = track->value();
                option.tickPosition = track->tickPosition();
                option.subControls = QStyle::SC_SliderHandle;
                const QRect handle = track->style()->subControlRect(QStyle::CC_Slider, &option,
                                                                    QStyle::SC_SliderHandle, track);
                QTest::mouseClick(track, Qt::LeftButton, Qt::NoModifier, handle.center());
            } else if (words[0] == "?") {
                QTest::mouseClick(child<QPushButton>(dialog, unknowns[g]), Qt::LeftButton);
            } else if (words[0] == "spin") {
                child<TUpDown>(dialog, spins[g])->stepUp();
            } else if (words[0] == "type") {
                child<QLineEdit>(dialog, valueEdits[g])->setText(words[2]);
            }
        }
        for (int g = 0; g < 3; ++g) {
            QCOMPARE(child<QLineEdit>(dialog, valueEdits[g])->text(), edits[g]);
            QCOMPARE(child<TTrackBar>(dialog, tracks[g])->value(), positions[g]);
            QCOMPARE(child<TUpDown>(dialog, spins[g])->position(), positions[g]);
            QCOMPARE(child<QPushButton>(dialog, unknowns[g])->isChecked(), pressed[g]);
        }
        QCOMPARE(dialog->result(), result);
        QCOMPARE(m_run.prompts->errors.size(), errors);
        if (errors)
            QCOMPARE(m_run.prompts->errors[0], "«те» не является целым числом");
        dialog->hide();
    }

    void birthDateThroughTheMainWindow()
    {
        auto *birth = child<QLineEdit>(form(), "Edit8");
        // an empty birth date opens with the groups as the last use left them
        m_run.prompts->dialogs = {[](QDialog *d) {
                                      d->show();
                                      child<TUpDown>(d, "UpDown2")->stepDown(); // month 12 -> 11
                                      d->hide();
                                      return int(QDialog::Accepted);
                                  },
                                  [](QDialog *d) {
                                      d->show();
                                      d->hide();
                                      return int(QDialog::Rejected);
                                  },
                                  [](QDialog *d) {
                                      d->show();
                                      d->hide();
                                      return int(QDialog::Accepted);
                                  }};
        click("Button7");
        QCOMPARE(birth->text(), "/11/");
        QVERIFY(!form()->isSaved()); // a changed birth date is a change
        QVERIFY(form()->save_har(m_dir.filePath("birth.har")));
        click("Button7"); // cancelled
        QCOMPARE(birth->text(), "/11/");
        click("Button7"); // accepted unchanged
        QCOMPARE(birth->text(), "/11/");
        QVERIFY(form()->isSaved());
    }

    void upDownControl()
    {
        TUpDown spin;
        spin.setRange(1, 12);
        spin.setPosition(40);
        QCOMPARE(spin.position(), 12);
        QList<int> steps;
        connect(&spin, &TUpDown::stepped, [&](int p) { steps << p; });
        spin.stepUp();
        spin.stepDown();
        spin.setPosition(1);
        spin.stepDown();
        QCOMPARE(steps, QList<int>({12, 11, 1})); // no wrapping; setPosition is not a step
        QCOMPARE(spin.focusPolicy(), Qt::NoFocus);
        for (QWidget *w : spin.findChildren<QWidget *>())
            QCOMPARE(w->focusPolicy(), Qt::NoFocus);
    }

    void helpMenu()
    {
        const QString cwd = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        QFile::remove(m_dir.filePath("Orvalis.chm"));
        child<QAction>(form(), "N11")->trigger(); // no help file: the program's own guide, in a window
        QVERIFY(m_run.prompts->messages.isEmpty());
        QVERIFY(m_run.prompts->urls.isEmpty()); // no browser asked for
        auto *help = form()->findChild<HelpWindow *>("HelpWindow");
        QVERIFY(help && help->isVisible());
        QVERIFY(help->browser()->source().toLocalFile().endsWith("/share/orvalis/guide.html"));
        QVERIFY(help->browser()->toPlainText().contains("Бланк документа"));
        // the search box finds, goes round, and says when there is nothing
        auto *search = help->findChild<QLineEdit *>("SearchEdit");
        search->setText("бланк.ini");
        QVERIFY(help->find());
        QCOMPARE(help->browser()->textCursor().selectedText(), "бланк.ini");
        const int first = help->browser()->textCursor().position();
        while (help->find() && help->browser()->textCursor().position() != first) {
        }
        QCOMPARE(help->browser()->textCursor().position(), first);
        search->setText("слово, которого нет в справке");
        QVERIFY(!help->find());
        QCOMPARE(help->findChild<QLabel *>("SearchStatus")->text(), "не найдено");
        help->close();
        QFile chm(m_dir.filePath("Orvalis.chm"));
        QVERIFY(chm.open(QIODevice::WriteOnly));
        chm.close();
        child<QAction>(form(), "N11")->trigger();
        QVERIFY(QDir::setCurrent(cwd));
        child<QAction>(form(), "N14")->trigger();
        child<QAction>(form(), "N16")->trigger();
        QCOMPARE(m_run.prompts->urls.size(), 3);
        QCOMPARE(m_run.prompts->urls[0],
                 QUrl::fromLocalFile(QFileInfo(m_dir.filePath("Orvalis.chm")).absoluteFilePath()));
        QCOMPARE(m_run.prompts->urls[1], QUrl(orvalis::siteUrl()));
        const QUrl mail = m_run.prompts->urls[2];
        QCOMPARE(mail.scheme(), "mailto");
        QCOMPARE(mail.path(), orvalis::supportEmail());
        QCOMPARE(QUrlQuery(mail).queryItemValue("subject", QUrl::FullyDecoded), "Ошибка_в_программе_Орвалис");
        // encoded as mail programs expect
        QVERIFY(mail.toEncoded().endsWith("?subject=%D0%9E%D1%88%D0%B8%D0%B1%D0%BA%D0%B0_%D0%B2_%D0%BF%D1%80%"
                                          "D0%BE%D0%B3%D1%80%D0%B0%D0%BC%D0%BC%D0%B5_"
                                          "%D0%9E%D1%80%D0%B2%D0%B0%D0%BB%D0%B8%D1%81"));
        QVERIFY(orvalis::siteUrl().contains("example.org"));
    }

    void aboutBox()
    {
        const QStringList lines = TAboutBox::aboutLines();
        QCOMPARE(lines.size(), 11);
        QCOMPARE(lines[0], "Орвалис");
        QVERIFY(lines[1].isEmpty() && lines[6].isEmpty());
        QCOMPARE(lines[7], QString(33, '_'));
        QCOMPARE(lines[9], "сайт: " + orvalis::siteUrl());
        QCOMPARE(lines[10], "e-mail: " + orvalis::supportEmail());
        m_run.prompts->dialogs = {[](QDialog *d) {
            d->show();
            [&] {
                QCOMPARE(d->windowTitle(), "О программе");
                QCOMPARE(d->focusWidget(), child<QPushButton>(d, "OKButton"));
                QVERIFY(!child<QPlainTextEdit>(d, "Memo1")->isReadOnly());
                QCOMPARE(child<QLabel>(d, "Version")->toolTip(),
                         QString("Версия " ORVALIS_VERSION ", Qt ") + qVersion());
                QCOMPARE(child<QPlainTextEdit>(d, "Memo1")->toPlainText().split('\n'),
                         TAboutBox::aboutLines());
            }();
            QTest::keyClick(d, Qt::Key_Return); // the default button
            return d->result();
        }};
        child<QAction>(form(), "N13")->trigger();
        QVERIFY(!m_run.program->aboutBox->isVisible());
        QCOMPARE(m_run.program->aboutBox->result(), int(QDialog::Accepted));
    }

    void everythingSurvivesSaveAndOpen()
    {
        const QDate today = QDate::currentDate();
        m_run.prompts->dialogs = {liability(today, "", {false, false, false}, QDate(2003, 2, 1),
                                            "средняя тяжесть", {true, false, false}),
                                  liability(today, "", {false, false, false}, QDate(2019, 6, 5),
                                            "ст. 20.1 КоАП", {false, false, false}),
                                  [](QDialog *d) {
                                      child<QLineEdit>(d, "Edit1")->setText("Соседи");
                                      child<QLineEdit>(d, "Edit2")->setText("жалоб не поступало");
                                      return int(QDialog::Accepted);
                                  },
                                  [](QDialog *d) {
                                      d->show();
                                      QTest::mouseClick(child<QPushButton>(d, "Button5"),
                                                        Qt::LeftButton);        // day unknown
                                      child<TUpDown>(d, "UpDown2")->stepDown(); // month 11
                                      child<TUpDown>(d, "UpDown1")->stepUp();   // year 1901
                                      d->hide();
                                      return int(QDialog::Accepted);
                                  }};
        click("Button4");
        click("Button8");
        click("Button1");
        click("Button7");
        QCOMPARE(child<QLineEdit>(form(), "Edit8")->text(), "??/11/1901");
        child<QPlainTextEdit>(form(), "Memo1")->setPlainText("первая\nвторая\nтретья");
        const QString file = m_dir.filePath("everything.har");
        QFile::remove(file);
        m_run.prompts->files = {file};
        child<QAction>(form(), "N3")->trigger();
        TCharacteristic saved = form()->recordFromForm();
        // empty fields are written as 0
        saved.inMarriageYears = 0;
        saved.salary = 0.0;
        child<QAction>(form(), "N5")->trigger();
        QVERIFY(form()->open_har(file));
        QCOMPARE(form()->recordFromForm(), saved);
        IniFile ini;
        QVERIFY(ini.load(file, nullptr));
        QCOMPARE(ini.text(u"main", u"bdate"), "??/11/1901");
        QCOMPARE(ini.text(u"previous_conviction", u"date0"), "01.02.2003");
        QCOMPARE(ini.text(u"previous_administrative", u"heaviness0"), "ст. 20.1 КоАП");
        QCOMPARE(ini.text(u"description", u"value0"), "жалоб не поступало");
        QCOMPARE(ini.text(u"comment", u"count"), "3");
        QCOMPARE(ini.text(u"comment", u"line2"), "третья");
    }

    // The blank's dialog shows every requisite of the blank and gives back what it shows: storing
    // it keeps them, and what the user empties or unchecks there is emptied in the settings.
    // Empty fields show examples that say they are examples, never a value.
    void blankDialogKeepsEveryRequisite()
    {
        doc::Blank b;
        b.organization = {"МВД России", "Отдел полиции № 1"};
        b.address = "ул. Советская, д. 5\nг. Тверь";
        b.phone = "8 (4822) 12-34-56";
        b.addressee = "Военному комиссару";
        b.place = "г. Тверь";
        b.number = "14/2-318";
        b.position = "Участковый уполномоченный полиции";
        b.rank = "майор полиции";
        b.signer = "П. И. Сидоров";
        b.executor = "Петров А. В.";
        b.executorPhone = "8 (4822) 12-34-57";
        b.stamp = true;
        BlankDialog dialog;
        dialog.setBlank(b, QString());
        QCOMPARE(dialog.blank(), b);

        const QString settingsFile = m_dir.filePath("blank-settings.ini");
        QString error;
        {
            UserSettings settings(settingsFile);
            QVERIFY2(doc::storeUserBlank(&settings, dialog.blank(), &error), qPrintable(error));
        }
        QCOMPARE(doc::userBlank(UserSettings(settingsFile)), b);

        child<QPlainTextEdit>(&dialog, "AddressEdit")->clear();
        child<QLineEdit>(&dialog, "ExecutorPhoneEdit")->clear();
        child<QCheckBox>(&dialog, "StampCheck")->setChecked(false);
        {
            UserSettings settings(settingsFile);
            QVERIFY2(doc::storeUserBlank(&settings, dialog.blank(), &error), qPrintable(error));
        }
        doc::Blank cleared = b;
        cleared.address.clear();
        cleared.executorPhone.clear();
        cleared.stamp = false;
        QCOMPARE(doc::userBlank(UserSettings(settingsFile)), cleared);

        BlankDialog fresh;
        fresh.setBlank(doc::Blank(), QString());
        QCOMPARE(fresh.blank(), doc::Blank());
        QVERIFY(!child<QCheckBox>(&fresh, "StampCheck")->isChecked());
        int examples = 0;
        for (const QLineEdit *e : fresh.findChildren<QLineEdit *>()) {
            if (e->objectName().endsWith("Edit") && !e->isReadOnly() && e->parent() == &fresh) {
                QVERIFY2(e->text().isEmpty(), qPrintable(e->objectName()));
                QVERIFY2(e->placeholderText().startsWith("например: "), qPrintable(e->objectName()));
                ++examples;
            }
        }
        for (const QPlainTextEdit *e : fresh.findChildren<QPlainTextEdit *>()) {
            QVERIFY2(e->toPlainText().isEmpty(), qPrintable(e->objectName()));
            QVERIFY2(e->placeholderText().startsWith("например: "), qPrintable(e->objectName()));
            ++examples;
        }
        QCOMPARE(examples, 11);
    }
    // The document's requisites dialog gives back what it was filled with, every field optional;
    // an empty field says in grey what the document takes instead: the blank's value, or an
    // example said to be one.
    void requisitesDialogKeepsEveryValue()
    {
        doc::Requisites r;
        r.number = "7/15";
        r.date = QDate(2026, 12, 20); // the date of issue, not asked here, goes through
        r.requestNumber = "3/1-120";
        r.requestDate = QDate(2026, 12, 2);
        r.addressee = "Военному комиссару\nг. Твери";
        r.purpose = "военный комиссариат г. Твери";
        RequisitesDialog dialog;
        dialog.setRequisites(r, doc::Blank());
        QCOMPARE(dialog.requisites(), r);
        QVERIFY(child<QDateEdit>(&dialog, "RequestDateEdit")->isEnabled());
        child<QCheckBox>(&dialog, "RequestDateCheck")->setChecked(false);
        QVERIFY(!child<QDateEdit>(&dialog, "RequestDateEdit")->isEnabled());
        QVERIFY(!dialog.requisites().requestDate.isValid());

        doc::Blank b;
        b.number = "14/2-318";
        b.addressee = "Начальнику\nотдела";
        RequisitesDialog fresh;
        fresh.setRequisites(doc::Requisites(), b);
        QCOMPARE(fresh.requisites(), doc::Requisites());
        QVERIFY(!child<QDateEdit>(&fresh, "RequestDateEdit")->isEnabled());
        QCOMPARE(child<QLineEdit>(&fresh, "NumberEdit")->placeholderText(), "из бланка: 14/2-318");
        QCOMPARE(child<QPlainTextEdit>(&fresh, "AddresseeEdit")->placeholderText(),
                 "из бланка: Начальнику, отдела");
        for (const char *name : {"RequestNumberEdit", "PurposeEdit"})
            QVERIFY2(child<QLineEdit>(&fresh, name)->placeholderText().startsWith("например: "), name);
        fresh.setRequisites(doc::Requisites(), doc::Blank());
        QVERIFY(child<QLineEdit>(&fresh, "NumberEdit")->placeholderText().startsWith("например: "));
        QVERIFY(child<QPlainTextEdit>(&fresh, "AddresseeEdit")->placeholderText().startsWith("например: "));
    }
};

QTEST_MAIN(DialogsTest)
#include "tst_dialogs.moc"
