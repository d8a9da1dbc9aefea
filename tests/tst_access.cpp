// SPDX-License-Identifier: GPL-3.0-or-later
// Every person can use it: names for screen readers, mnemonics, one tab order through the pages,
// the lists' keys, help while typing and the save error that shows where it stopped.
#include "blankdialog.h"
#include "cardindexwindow.h"
#include "fieldcheck.h"
#include "helpwindow.h"
#include "prompts.h"
#include "runningprogram.h"
#include "widgets.h"

#include <QAbstractSpinBox>
#include <QAccessible>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMenuBar>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <set>

using Answer = Prompts::Answer;

namespace {

// The letter after the first "&", in upper case so that "Фа&милия" and a label with "&М" count as
// the same key. A text without "&", or with it as the last character, gives a null QChar.
QChar mnemonicOf(const QString &text)
{
    const qsizetype at = text.indexOf(u'&');
    return at >= 0 && at + 1 < text.size() ? text[at + 1].toUpper() : QChar();
}

// The widget that has the focus, or the control it is part of (a date picker's line edit).
QWidget *focused()
{
    QWidget *w = QApplication::focusWidget();
    // Qt gives the inner parts of its compound controls names that begin with "qt_", so the climb
    // ends at the first widget with another name. The result is null when nothing has the focus.
    while (w && w->objectName().startsWith("qt_"))
        w = w->parentWidget();
    return w;
}

} // namespace

// Drives the real main window and its dialogs through key presses and the accessibility interface.
// Each test function, and each data row of one, gets a newly started program from init(). Widgets
// are looked up by object name, so renaming one in the program breaks the tests that ask for it.
class AccessTest : public QObject
{
    Q_OBJECT

    RunningProgram m_run;
    // Lives as long as the test object, not as long as one test, so files written by one test
    // function are still there for the next.
    QTemporaryDir m_dir;

    // Valid only between init() and cleanup(), as the window is a member of the Program that
    // stop() destroys.
    TForm1 *form() const { return &m_run.program->form1; }
    template <class T> T *w(const char *name) const { return child<T>(form(), name); }
    // The order of this list is the order of the names in everyControlHasAName_data(), which
    // passes plain indexes into it. A new window has to be added at the same place in both.
    QList<QWidget *> windows()
    {
        Program *p = m_run.program.get();
        QWidget *cardIndex = p->openCardIndex(m_dir.path());
        // the windows made on demand: the blank of documents and the guide
        auto *blank = p->form1.findChild<BlankDialog *>();
        // An existing dialog is used again. A new one is a child of the main window, which deletes
        // it.
        if (!blank)
            blank = new BlankDialog(&p->form1);
        // The guide is looked up only after its menu action has run, because the action is what
        // brings it into being.
        p->form1.findChild<QAction *>("N11")->trigger();
        QWidget *help = p->form1.findChild<HelpWindow *>("HelpWindow");
        return {&p->form1,
                p->editFrm.get(),
                p->editFrm2.get(),
                p->form2.get(),
                p->aboutBox.get(),
                cardIndex,
                blank,
                help};
    }
    // The key goes to whichever widget has the focus at that moment, so repeated calls walk along
    // the chain. Backtab is the key Qt reports for Shift+Tab.
    void tab(bool forward = true) const
    {
        QTest::keyClick(QApplication::focusWidget(), forward ? Qt::Key_Tab : Qt::Key_Backtab);
    }

private Q_SLOTS:
    void init() { m_run.start(); }
    // QTest calls this after a failed test as well. A prompt the script had no answer for fails
    // the test here, even if the test itself never looked at the prompts.
    void cleanup() { m_run.stop(); }

    // What a screen reader meets: every control that takes the focus has a name that says
    // what it holds, one of its own in its window.
    void everyControlHasAName_data()
    {
        QTest::addColumn<int>("window");
        const char *names[] = {"main window", "liability entry", "statement entry", "birth date",
                               "about box",   "card index",      "blank",           "guide"};
        // The count has to match both the names above and the list that windows() returns.
        for (int i = 0; i < 8; ++i)
            QTest::newRow(names[i]) << i;
    }
    void everyControlHasAName()
    {
        QFETCH(int, window);
        QWidget *top = windows()[window];
        QMap<QString, QString> seen;
        for (QWidget *control : top->findChildren<QWidget *>()) {
            // the line edit inside a date picker or a drop-down box is a part of that control
            QWidget *owner = control->parentWidget();
            // findChildren() also goes down into dialogs that are children of the main window; the
            // first condition leaves those to their own data row. The policy is tested as a bit,
            // so StrongFocus and WheelFocus count too, while a control that takes the focus only
            // by a click is passed over.
            if (control->window() != top || !(control->focusPolicy() & Qt::TabFocus) ||
                qobject_cast<QAbstractSpinBox *>(owner) || qobject_cast<QComboBox *>(owner))
                continue;
            QAccessibleInterface *a = QAccessible::queryAccessibleInterface(control);
            QVERIFY(a);
            const QString name = a->text(QAccessible::Name).trimmed();
            // Object name, class and parent together, so that the message still points somewhere
            // when a control has no object name.
            const QString who = control->objectName() + "/" + control->metaObject()->className() + " in " +
                                (control->parentWidget() ? control->parentWidget()->objectName() : QString());
            QVERIFY2(!name.isEmpty(), qPrintable(who + " has no name"));
            QVERIFY2(
                !seen.contains(name),
                qPrintable(
                    QStringLiteral("«%1»: %2 and %3").arg(name, seen.value(name), control->objectName())));
            // Keeps the owner beside the name, so that a clash can report both controls.
            seen.insert(name, control->objectName());
        }
        // Without this the test would pass on a window where the loop found nothing to check.
        QVERIFY(seen.size() >= 2);
    }

    void namesAndRolesAListenerUnderstands()
    {
        const auto name = [](QWidget *widget) {
            return QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name);
        };
        QCOMPARE(name(w<QLineEdit>("Edit1")), "Фамилия");
        QCOMPARE(name(w<QLineEdit>("Edit6")), "Адрес регистрации");
        QCOMPARE(name(w<QDateEdit>("DateTimePicker3")), "Дата проживания");
        QCOMPARE(name(w<QPushButton>("Button7")), "Выбрать дату рождения");
        QCOMPARE(name(w<QTableWidget>("ListView2")), "Судимости. Уголовная ответственность");
        QCOMPARE(name(w<QPlainTextEdit>("Memo1")), "Заметки");
        QCOMPARE(w<QPushButton>("Button7")->text(), "..."); // the visible texts stay
        // The buttons of a radio group must be announced as such, each with its own role.
        for (const char *radio : {"RadioGroup1Item0", "RadioGroup1Item1"}) {
            QCOMPARE(QAccessible::queryAccessibleInterface(w<QRadioButton>(radio))->role(),
                     QAccessible::RadioButton);
        }
        // The expected format is part of the description, not of the name, so that a listener
        // hears what the field is first.
        const QString format =
            QAccessible::queryAccessibleInterface(w<QLineEdit>("Edit8"))->text(QAccessible::Description);
        QVERIFY(format.contains("ДД/ММ/ГГГГ"));
        QCOMPARE(w<QLineEdit>("Edit8")->placeholderText(), "ДД/ММ/ГГГГ");
    }

    // Alt and a letter reach every field: each mnemonic once among what shows together.
    void mnemonicsAreUnique()
    {
        // The list is made once for the whole loop, so every window is open while the others are
        // looked at.
        for (QWidget *top : windows()) {
            QTabWidget *pages = top->findChild<QTabWidget *>();
            // A window without a tab widget goes through the loop once, with page 0.
            for (int page = 0; page < (pages ? pages->count() : 1); ++page) {
                if (pages)
                    pages->setCurrentIndex(page);
                // Started afresh for each page: buttons on different pages never show together and
                // may share a letter.
                QMap<QChar, QString> owners;
                // QVERIFY2 normally returns from the function it stands in, which here is the
                // lambda. A clash is recorded as a failure and the scan goes on, so one run can
                // name several.
                const auto take = [&](const QString &text, const QString &owner) {
                    const QChar m = mnemonicOf(text);
                    QVERIFY2(!m.isNull(), qPrintable(owner + " «" + text + "» has no mnemonic"));
                    QVERIFY2(!owners.contains(m),
                             qPrintable(QStringLiteral("%1: %2 and %3").arg(m).arg(owners.value(m), owner)));
                    owners.insert(m, owner);
                };
                // Only a label with a buddy moves the focus by its mnemonic. Labels are taken
                // whatever page they are on, so their letters have to differ across all pages.
                for (QLabel *label : top->findChildren<QLabel *>()) {
                    if (label->buddy() && label->window() == top)
                        take(label->text(), label->objectName());
                }
                for (QAbstractButton *b : top->findChildren<QAbstractButton *>()) {
                    // Inside the tab widget but not inside its current page. A button outside the
                    // tab widget shows with every page and is compared each time.
                    const bool onAnotherPage =
                        pages && !pages->currentWidget()->isAncestorOf(b) && pages->isAncestorOf(b);
                    // Buttons whose text is empty, "..." or "?" need no mnemonic, nor do the parts
                    // Qt adds itself.
                    if (b->window() == top && !onAnotherPage && !b->text().isEmpty() && b->text() != "..." &&
                        b->text() != "?" && !b->objectName().startsWith("qt_"))
                        take(b->text(), b->objectName());
                }
                // All the tab titles stay in view on every page, so their letters compete with
                // those of each page's controls.
                if (pages) {
                    for (int i = 0; i < pages->count(); ++i)
                        take(pages->tabText(i), pages->widget(i)->objectName());
                }
                // The titles in the menu bar answer to Alt as well and share the same letters.
                if (auto *window = qobject_cast<QMainWindow *>(top)) {
                    for (QAction *menu : window->menuBar()->actions())
                        take(menu->text(), menu->menu()->objectName());
                }
            }
            if (pages)
                pages->setCurrentIndex(0);
        }
        // the items of every menu, among themselves
        for (QMenu *menu : form()->findChildren<QMenu *>()) {
            // One set for each menu: an item's letter works while its menu is open, so the same
            // letter may stand in another menu.
            QSet<QChar> letters;
            for (QAction *a : menu->actions()) {
                if (a->isSeparator() || menu->objectName() == "RecentMenu")
                    continue;
                const QChar m = mnemonicOf(a->text());
                QVERIFY2(!m.isNull() && !letters.contains(m),
                         qPrintable(menu->objectName() + ": " + a->text()));
                letters.insert(m);
            }
        }
    }

    void altAndALetterFocusTheField()
    {
        // Alt and a Cyrillic letter, as a Russian keyboard gives it
        const auto alt = [](char16_t upper) {
            // For a letter, Qt's key code is the Unicode value of the capital, while the text is
            // what the keyboard types: alt(u'М') sends key 0x041C with the text "м".
            QTest::sendKeyEvent(QTest::Click, QApplication::focusWidget(), Qt::Key(upper),
                                QString(QChar(upper).toLower()), Qt::AltModifier);
        };
        alt(u'М'); // "Фа&милия"
        QCOMPARE(focused(), w<QLineEdit>("Edit1"));
        alt(u'С'); // "Адре&с" of the residence
        QCOMPARE(focused(), w<QLineEdit>("Edit7"));
        alt(u'К'); // "Замет&ки"
        QCOMPARE(w<QTabWidget>("PageControl1")->currentIndex(), 3);
        alt(u'Г'); // the criminal liability page
        QCOMPARE(w<QTabWidget>("PageControl1")->currentIndex(), 0);
        // Works only after the step before it, which brought the first page to the front; the
        // check box is on that page.
        alt(u'О'); // its check box
        QCOMPARE(focused(), w<QCheckBox>("CheckBox3"));
    }

    // One chain: the controls above, the page control, the page's own controls, the start.
    void tabWalksThroughThePages()
    {
        QTabBar *tabs = w<QTabWidget>("PageControl1")->findChild<QTabBar *>();
        // The walk begins at the tab bar, the last stop before the controls of the page.
        tabs->setFocus();
        const QStringList firstPage = {"CheckBox3", "ListView2", "Button4",
                                       "Button5",   "Button6",   "CheckBox1"};
        for (const QString &next : firstPage) {
            tab();
            QCOMPARE(focused()->objectName(), next);
        }
        // The loop above ended on CheckBox1, so one step back is Button6.
        tab(false);
        QCOMPARE(focused()->objectName(), "Button6");
        // Five more steps back pass Button5, Button4, ListView2 and CheckBox3 and arrive at the
        // tab bar. The list counts as one stop, whatever it holds.
        for (int i = 0; i < 5; ++i)
            tab(false);
        // Compared without focused(), as the tab bar of a QTabWidget itself has a "qt_" name and
        // focused() would climb on to the tab widget.
        QCOMPARE(QApplication::focusWidget(), tabs);

        // the notes: Tab leaves the box and types nothing
        QTest::keyClick(form(), Qt::Key_PageDown, Qt::ControlModifier);
        // Ctrl+PageDown went from page 0 to 1, and the two Ctrl+Tab go on to 2 and 3, so both ways
        // of switching are covered.
        QTest::keyClick(form(), Qt::Key_Tab, Qt::ControlModifier);
        QTest::keyClick(form(), Qt::Key_Tab, Qt::ControlModifier);
        QCOMPARE(w<QTabWidget>("PageControl1")->currentIndex(), 3);
        tab();
        QCOMPARE(focused()->objectName(), "Memo1");
        // The same control follows the page here as on the first page: the chain leaves any page
        // at CheckBox1.
        tab();
        QCOMPARE(focused()->objectName(), "CheckBox1");
        QVERIFY(w<QPlainTextEdit>("Memo1")->toPlainText().isEmpty());
        // pages switch from anywhere in the window
        w<QLineEdit>("Edit1")->setFocus();
        // From page 3 to 2, and the Ctrl+Shift+Tab below from 2 to 1.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_PageUp, Qt::ControlModifier);
        QCOMPARE(w<QTabWidget>("PageControl1")->currentIndex(), 2);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Backtab,
                        Qt::ControlModifier | Qt::ShiftModifier);
        QCOMPARE(w<QTabWidget>("PageControl1")->currentIndex(), 1);
        // Switching pages by key must not pull the focus out of the field being filled in.
        QCOMPARE(focused()->objectName(), "Edit1");
    }

    // Insert, Enter and Delete run the list's commands; a deleted row leaves no row selected,
    // so that a second "Удалить" deletes nothing more.
    void listKeysAndDeleting_data()
    {
        // The dialog column holds the object name that ScriptedPrompts::execDialog() records, so
        // the test can tell which dialog a key opened.
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("page");
        QTest::addColumn<QString>("dialog");
        QTest::addColumn<QString>("deleteButton");
        QTest::newRow("criminal") << "ListView2" << 0 << "TEdit_frm"
                                  << "Button6";
        QTest::newRow("administrative") << "ListView3" << 1 << "TEdit_frm"
                                        << "Button10";
        QTest::newRow("statements") << "ListView1" << 2 << "TEdit_frm2"
                                    << "Button3";
    }
    void listKeysAndDeleting()
    {
        QFETCH(QString, list);
        QFETCH(int, page);
        QFETCH(QString, dialog);
        QFETCH(QString, deleteButton);
        w<QTabWidget>("PageControl1")->setCurrentIndex(page);
        auto *table = form()->findChild<QTableWidget *>(list);
        // Accepts the dialog without typing anything; the test needs rows, not contents.
        const auto accept = [](QDialog *) { return int(QDialog::Accepted); };
        m_run.prompts->dialogs = {accept, accept, accept};
        table->setFocus();
        for (int i = 0; i < 3; ++i)
            QTest::keyClick(table, Qt::Key_Insert);
        QCOMPARE(table->rowCount(), 3);
        // Three insertions, and each asked through the dialog of this list and nothing else.
        QCOMPARE(m_run.prompts->asked, QStringList(3, dialog));
        // The middle row, so that a row remains on either side of it once it is deleted.
        table->selectRow(1);
        m_run.prompts->dialogs = {[](QDialog *) { return int(QDialog::Rejected); }};
        QTest::keyClick(table, Qt::Key_Return);
        // Enter opened the dialog once more: three prompts from the insertions and one from this
        // edit, which the script rejects.
        QCOMPARE(m_run.prompts->asked.size(), 4);

        QTest::keyClick(table, Qt::Key_Delete);
        QCOMPARE(table->rowCount(), 2);
        QVERIFY(table->selectionModel()->selectedRows().isEmpty());
        // Nothing is selected now, so neither the key nor the button may remove a row: the count
        // stays at 2 after both. The script is used up as well, so a dialog opened here would fail
        // the test in cleanup().
        QTest::keyClick(table, Qt::Key_Delete);
        QTest::mouseClick(form()->findChild<QPushButton *>(deleteButton), Qt::LeftButton);
        QCOMPARE(table->rowCount(), 2);
    }

    // What the save would refuse shows while it is typed, in the save's own words.
    void problemsWhileTyping_data()
    {
        // The kind is stored as an int and cast back to fieldcheck::Kind in the test. An empty
        // problem means that the text is accepted.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("problem");
        using K = fieldcheck::Kind;
        QTest::newRow("years") << int(K::WholeNumber) << "12"
                               << "";
        QTest::newRow("years, empty saves as 0") << int(K::WholeNumber) << ""
                                                 << "";
        // A dollar sign marks a hexadecimal number, which counts as a whole number here.
        QTest::newRow("years, hexadecimal") << int(K::WholeNumber) << "$A"
                                            << "";
        QTest::newRow("years, words") << int(K::WholeNumber) << "2 года"
                                      << "«2 года» не является целым числом";
        QTest::newRow("salary") << int(K::Decimal) << "35000,5"
                                << "";
        // The Russian settings take a comma as the decimal sign, so "35000,5" passes and "1.5"
        // does not.
        QTest::newRow("salary, a point") << int(K::Decimal) << "1.5"
                                         << "«1.5» не является числом";
        QTest::newRow("salary, words") << int(K::Decimal) << "много"
                                       << "«много» не является числом";
        QTest::newRow("date") << int(K::Date) << "01.02.2003"
                              << "";
        QTest::newRow("date of another locale") << int(K::Date) << "2/1/2003"
                                                << "«2/1/2003» не является датой";
    }
    void problemsWhileTyping()
    {
        QFETCH(int, kind);
        QFETCH(QString, text);
        QFETCH(QString, problem);
        // The rule is checked on its own first, then below through the control that uses it, so a
        // failure shows which of the two is wrong.
        QCOMPARE(fieldcheck::problem(fieldcheck::Kind(kind), text, FormatSettings::russian()), problem);
        // Dates are checked in a cell of a list, the other kinds in a line edit.
        if (kind == int(fieldcheck::Kind::Date)) {
            auto *table = w<QTableWidget>("ListView2");
            table->insertRow(0);
            // The item is in the table before it gets its text, so setText() changes a cell the
            // table already holds, as an edit does.
            table->setItem(0, 0, new QTableWidgetItem);
            table->item(0, 0)->setText(text);
            QCOMPARE(table->item(0, 0)->toolTip(), problem);
            // An item with no colour set has a default brush; the two sides agree only if the
            // colour is there exactly when there is a problem.
            QCOMPARE(table->item(0, 0)->foreground() == QBrush(), problem.isEmpty()); // red when wrong
            return;
        }
        // Edit4 goes with CheckBox2 and Edit5 with CheckBox4; the box has to be ticked before its
        // field can be typed into.
        QLineEdit *edit = w<QLineEdit>(kind == int(fieldcheck::Kind::WholeNumber) ? "Edit4" : "Edit5");
        w<QCheckBox>(kind == int(fieldcheck::Kind::WholeNumber) ? "CheckBox2" : "CheckBox4")
            ->setChecked(true);
        edit->clear();
        typeText(edit, text);
        QCOMPARE(edit->text(), text); // taken as typed all the same
        QCOMPARE(edit->toolTip(), problem);
        // isVisibleTo() asks whether the frame would show along with the field, so the answer does
        // not depend on the windows around it.
        QCOMPARE(edit->findChild<QWidget *>("ProblemFrame")->isVisibleTo(edit), !problem.isEmpty());
        // Only the beginning is compared, as other help may follow the problem. For an accepted
        // text the problem is empty and this holds for any description.
        QVERIFY(
            QAccessible::queryAccessibleInterface(edit)->text(QAccessible::Description).startsWith(problem));
    }

    // A failed save puts the focus where it stopped, with the text selected.
    void failedSaveFocusesTheField()
    {
        w<QCheckBox>("CheckBox4")->setChecked(true);
        w<QLineEdit>("Edit5")->setText("много");
        QVERIFY(!form()->save_har(m_dir.filePath("a.har")));
        QCOMPARE(focused(), w<QLineEdit>("Edit5"));
        QCOMPARE(w<QLineEdit>("Edit5")->selectedText(), "много");

        // Put right, so that the next save gets past this field and stops at the list.
        w<QLineEdit>("Edit5")->setText("100");
        auto *administrative = w<QTableWidget>("ListView3");
        administrative->insertRow(0);
        administrative->setItem(0, 0, new QTableWidgetItem("вчера"));
        QVERIFY(!form()->save_har(m_dir.filePath("a.har")));
        QCOMPARE(w<QTabWidget>("PageControl1")->currentIndex(), 1);
        QCOMPARE(focused(), administrative);
        // value(0) gives an invalid index, whose row is -1, when nothing is selected, so the
        // comparison fails instead of reading past the end.
        QCOMPARE(administrative->selectionModel()->selectedRows().value(0).row(), 0);
        // Taken out again so that only the number below can stop the last save.
        administrative->removeRow(0);

        // A field that is off is reached through the box that opens it.
        w<QCheckBox>("CheckBox2")->setChecked(true);
        // Typed while the field is on and left there when the box is cleared: the save still
        // checks the text of a field that is off.
        w<QLineEdit>("Edit4")->setText("пять");
        w<QCheckBox>("CheckBox2")->setChecked(false);
        QVERIFY(!form()->save_har(m_dir.filePath("a.har")));
        QCOMPARE(w<QTabWidget>("PageControl1")->currentIndex(), 1); // the field is above the pages
        QCOMPARE(focused(), w<QCheckBox>("CheckBox2"));
        // One report for each of the three refused saves, with none doubled or lost.
        QCOMPARE(m_run.prompts->saveFailures.size(), 3);
    }

    // The box says it in one line of text, the cause after a colon, and is wide enough for it.
    void saveErrorBox()
    {
        // The first letter of the cause becomes small after the colon and a full stop is added:
        // "Поле" turns into "поле".
        QCOMPARE(saveFailureText("Поле «Размер зарплаты»: «много» не является числом"),
                 "Ошибка сохранения: поле «Размер зарплаты»: «много» не является числом.");
        // The real prompts, not the scripted ones, as it is the box itself that is measured.
        DesktopPrompts real;
        int width = 0;
        QString text;
        // Set up before saveFailed(), which does not return until the box is closed. The timer
        // fires inside the box's own event loop, reads it and accepts it. If no message box is up,
        // text stays empty and the comparison below fails.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            width = box->width();
            text = box->text();
            box->accept();
        });
        real.saveFailed(form(), "Не удалось записать файл «/tmp/a.har»: на диске нет свободного места");
        QCOMPARE(text,
                 "Ошибка сохранения: не удалось записать файл «/tmp/a.har»: на диске нет свободного места.");
        // At least 55 average characters wide: with a font averaging 8 pixels that is 440 pixels.
        // Measured in characters, the limit holds for any font size or scale.
        QVERIFY2(width >= form()->fontMetrics().averageCharWidth() * 55, qPrintable(QString::number(width)));
    }

    // The current file is named in full however it was given.
    void commandLineNameIsAbsolute()
    {
        const QString old = QDir::currentPath();
        QVERIFY(QDir::setCurrent(m_dir.path()));
        // A bare name, which has to be resolved against the folder that is current at this moment.
        form()->takeCommandLine("cl.har");
        // Restored before the comparisons, because a failed QCOMPARE returns at once and would
        // leave the later tests in the temporary folder. It also shows that the name is not
        // resolved again afterwards.
        QDir::setCurrent(old);
        QCOMPARE(form()->currentFileName(), m_dir.filePath("cl.har"));
        QVERIFY(w<QLabel>("StatusLabel")->text().contains(m_dir.filePath("cl.har")));
    }
};

// Supplies main() with a QApplication. QTest finds the private slots through the meta-object, and
// for a class declared in a .cpp file that comes from the .moc included below.
QTEST_MAIN(AccessTest)
#include "tst_access.moc"
