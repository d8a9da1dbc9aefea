// SPDX-License-Identifier: GPL-3.0-or-later
// The main window: start state, enabling rules, change tracking, the document commands with
// their save offer, round trips of the Windows program's files, and the command line.
#include "commandline.h"
#include "fieldbinding.h"
#include "fields.h"
#include "files.h"
#include "harfile.h"
#include "inifile.h"
#include "radiogroup.h"
#include "runningprogram.h"
#include "smalldisk.h"
#include "statuslabel.h"
#include "widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

using Answer = Prompts::Answer;

namespace {

// Joins the fixture folder, a string literal the build passes in as ORVALIS_TEST_DATA, with a file
// name. The paths lead to the shared originals, which the tests only read or compare against;
// whatever a test may write to goes through copyOf or a path in m_dir.
QString data(const QString &name)
{
    return QStringLiteral(ORVALIS_TEST_DATA "/") + name;
}

} // namespace

// Qt Test runs the private slots in turn on one object of this class, and a slot whose name ends
// in _data supplies the rows of its namesake. m_run is started afresh for every function and row,
// but m_dir lasts for the whole run, so a file left by one test is still there for the next. That
// is why several tests first remove the file they are about to save: Save As over an existing file
// would ask a question.
class MainWindowTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    // Declared after m_dir and therefore destroyed before it, while the folder with its files
    // still exists.
    RunningProgram m_run;

    // Looked up on each call instead of being stored, so that it follows the program m_run holds
    // at the moment. Use it only between init and cleanup.
    TForm1 *form() const { return &m_run.program->form1; }
    // Finds a child of the form by its object name. The tests dereference the result straight
    // away, so the name and the type T must both match an object of the form.
    template <class T> T *w(const char *name) const { return child<T>(form(), name); }
    QLineEdit *edit(const char *name) const { return w<QLineEdit>(name); }
    QCheckBox *box(const char *name) const { return w<QCheckBox>(name); }
    // Emits the action's signal before returning. Answers and file names for the prompts have to
    // be queued before this call, and the outcome can be checked right after it.
    void trigger(const char *action) const { w<QAction>(action)->trigger(); }

    // Gives a test its own writable copy of a fixture under the same name, and stops the whole run
    // if that fails, since nothing after it would mean anything.
    QString copyOf(const QString &name)
    {
        const QString copy = m_dir.filePath(name);
        // QFile::copy refuses to overwrite, and an earlier test or row may have left a copy of
        // this name in the shared folder.
        QFile::remove(copy);
        if (!QFile::copy(data(name), copy))
            qFatal("cannot copy %s", qPrintable(name));
        // QFile::copy carries the permissions over as well. From a read-only source tree the copy
        // would be read-only too, and the tests that save onto it would fail for the wrong reason.
        QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return copy;
    }
    // Reads a fixture directly with har::readFile, without the form. Compared with recordFromForm,
    // it shows whether a value was lost or altered on its way through the controls.
    TCharacteristic fixture(const QString &name) const
    {
        TCharacteristic c;
        QString error;
        har::readFile(data(name), FormatSettings::system(), &c, &error);
        return c;
    }
    // A change the user makes, so that the offer appears.
    void typeInto(const char *name, const QString &text) const
    {
        edit(name)->setFocus();
        typeText(edit(name), text);
    }

private Q_SLOTS:
    // Runs before each test function and each data row, so no test inherits the fields, file name
    // or unsaved mark of another.
    void init()
    {
        m_run.start();
        // Without an active window QApplication::focusWidget() is null, and startState would have
        // neither a first focus to compare nor a widget to send Tab to.
        QApplication::setActiveWindow(form());
    }
    // Runs after a failed test too: a failing QCOMPARE or QVERIFY only returns from the test
    // function.
    void cleanup() { m_run.stop(); }

    // Every value of the record has a control of its own, which the keyboard reaches.
    void everyValueHasItsControl()
    {
        // Three things are checked for each field of the record: it has a control, no other field
        // shares that control, and the control is among the keyboard stops. A field added to
        // har::fields() without a binding fails here, and the message is the field's key.
        const FieldBinding *binding = form()->fields();
        const QList<QWidget *> stops = binding->keyboardStops();
        QSet<QWidget *> seen;
        for (const har::FieldInfo &f : har::fields()) {
            QWidget *control = binding->control(f.id);
            QVERIFY2(control, f.key);
            QVERIFY2(!seen.contains(control), f.key);
            // Filled after the check above, so that a second field bound to the same control is
            // caught when its turn comes.
            seen.insert(control);
            QVERIFY2(stops.contains(control), f.key);
        }
    }

    // Pins down the window as it stands right after the start, before any input: no file, nothing
    // unsaved, the dependent fields disabled, and the order of the File menu and of the Tab key.
    void startState()
    {
        QCOMPARE(form()->windowTitle(), "Орвалис");
        // Minus one means that no button is chosen: a new characteristic must not suggest a sex.
        QCOMPARE(w<TRadioGroup>("RadioGroup1")->itemIndex(), -1);
        QCOMPARE(w<QDateEdit>("DateTimePicker2")->date(), QDate::currentDate());
        QCOMPARE(w<QDateEdit>("DateTimePicker3")->date(), QDate::currentDate());
        // These two depend on CheckBox2 and CheckBox4; enablingRules covers the switching.
        for (const char *name : {"Edit4", "Edit5"}) {
            QVERIFY(edit(name)->text().isEmpty());
            QVERIFY(!edit(name)->isEnabled());
        }
        QVERIFY(!w<QLabel>("Label4")->isEnabled());
        QVERIFY(!w<QLabel>("Label5")->isEnabled());
        QVERIFY(form()->isSaved());
        QVERIFY(form()->currentFileName().isEmpty());
        // The tab walk at the end of this test starts from this widget, so its expected list
        // begins with the same name.
        QCOMPARE(QApplication::focusWidget(), box("CheckBox1"));
        QCOMPARE(w<QTabWidget>("PageControl1")->currentIndex(), 0);
        QCOMPARE(shown(w<QMenu>("N1")->title()), "Файл");
        QCOMPARE(shown(w<QMenu>("N10")->title()), "Помощь");
        // Flattens the menu into names: "-" for a separator, the submenu's own object name for an
        // entry that opens one, and the action's name for the rest. One comparison then covers the
        // order, the grouping and missing or extra entries.
        QStringList file;
        for (QAction *a : w<QMenu>("N1")->actions())
            file << (a->isSeparator() ? "-" : a->menu() ? a->menu()->objectName() : a->objectName());
        QCOMPARE(file, QStringList({"N5", "NewFromCurrentAction", "-", "N2", "CardIndexAction", "RecentMenu",
                                    "-", "ReloadAction", "-", "N3", "N6", "-", "PrintAction", "PreviewAction",
                                    "ExportAction", "KindMenu", "BlankAction", "-", "N4"}));
        QVERIFY(w<QTableWidget>("ListView2")->showGrid());
        QVERIFY(!w<QTableWidget>("ListView1")->showGrid());
        QCOMPARE(w<QTableWidget>("ListView3")->horizontalHeaderItem(3)->text(), "Несовершеннолетие");
        // the design's widths, wider where the desktop's font needs more for a caption
        for (const auto &[name, widths] : {std::pair{"ListView1", QList<int>{172, 157}},
                                           std::pair{"ListView2", QList<int>{98, 129, 129, 116, 91}},
                                           std::pair{"ListView3", QList<int>{98, 129, 103, 116, 76}}}) {
            const auto *list = w<QTableWidget>(name);
            QCOMPARE(list->columnCount(), widths.size());
            for (int c = 0; c < list->columnCount(); ++c) {
                const int caption =
                    list->fontMetrics().horizontalAdvance(list->horizontalHeaderItem(c)->text());
                // The expected width is the larger of the design's width and the caption plus 16
                // pixels. With a design width of 98, a caption of 70 pixels needs 86 and the
                // column stays at 98, while a caption of 90 needs 106 and widens it to 106.
                QCOMPARE(list->columnWidth(c), std::max(widths[c], caption + 16));
            }
        }
        QCOMPARE(w<QTableWidget>("ListView2")->selectionBehavior(), QAbstractItemView::SelectRows);
        QVERIFY(form()->minimumWidth() >= 592 && form()->minimumHeight() >= 466);
        QVERIFY(w<QLabel>("StatusLabel")->text().contains("файл ещё не выбран"));
        // the tab order of the upper area, as Tab walks it
        QStringList order;
        // Collects 13 distinct stops in at most 30 key presses. With three passes for each of the
        // two date pickers, the thirteenth name comes on pass 17. The upper limit ends the loop
        // when the focus gets stuck, and the comparison below then shows how far it came.
        for (int i = 0; i < 30 && order.size() < 13; ++i) {
            QWidget *focused = QApplication::focusWidget();
            while (focused && focused->objectName().startsWith("qt_"))
                focused = focused->parentWidget(); // the line edit inside a date picker
            const QString name = focused ? focused->objectName() : QString();
            if (order.isEmpty() || order.last() != name) // Tab also walks the day, month and year of a picker
                order << name;
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        }
        QCOMPARE(order, QStringList({"CheckBox1", "Edit1", "RadioGroup1Item0", "Edit6", "DateTimePicker2",
                                     "Edit2", "Edit7", "DateTimePicker3", "Edit3", "CheckBox2", "CheckBox4",
                                     "Edit8", "Button7"}));
    }

    // CheckBox2 switches Edit4 and Label4, and CheckBox4 switches Edit5. The rule has to hold for
    // a click, for a loaded file and for a new characteristic, since each of them sets the boxes
    // in its own way.
    void enablingRules()
    {
        box("CheckBox2")->setChecked(true);
        QVERIFY(edit("Edit4")->isEnabled() && w<QLabel>("Label4")->isEnabled());
        box("CheckBox4")->setChecked(true);
        edit("Edit5")->setText("1500");
        box("CheckBox4")->setChecked(false);
        QVERIFY(!edit("Edit5")->isEnabled());
        QCOMPARE(edit("Edit5")->text(), "1500"); // kept, and saved
        const QString file = m_dir.filePath("disabled.har");
        QVERIFY(form()->save_har(file));
        // The saved file is read back as plain INI, so the check is on what reached the disk and
        // not on what the form remembers.
        IniFile ini;
        QVERIFY(ini.load(file, nullptr));
        QCOMPARE(ini.text(u"main", u"salary"), "1500");

        QVERIFY(form()->open_har(copyOf("full_cp1251.har")));
        QVERIFY(edit("Edit4")->isEnabled() && edit("Edit5")->isEnabled());
        // No answer is queued: the form was loaded a moment ago and has no changes, so the command
        // goes on without an offer to save.
        trigger("N5");
        QVERIFY(!edit("Edit4")->isEnabled() && !edit("Edit5")->isEnabled());
    }

    // A table of user actions, each of which must set the unsaved mark by itself. The name in
    // front of each is the failure message. A new kind of control needs a row here, or a change
    // made in it could be lost on exit without an offer.
    void everyChangeMarksUnsaved()
    {
        const QList<std::pair<const char *, std::function<void()>>> changes = {
            {"typing", [&] { typeInto("Edit1", "Я"); }},
            {"Backspace",
             [&] {
                 edit("Edit2")->setFocus();
                 // Backspace deletes only what stands before the cursor; at position 0 the key
                 // would change nothing and the row would fail.
                 QTest::keyClick(edit("Edit2"), Qt::Key_End);
                 QTest::keyClick(edit("Edit2"), Qt::Key_Backspace);
             }},
            {"Delete key",
             [&] {
                 edit("Edit3")->setFocus();
                 // The mirror case of the row above: Delete needs a character after the cursor.
                 edit("Edit3")->setCursorPosition(0);
                 QTest::keyClick(edit("Edit3"), Qt::Key_Delete);
             }},
            {"paste from the context menu",
             [&] {
                 QApplication::clipboard()->setText("вставка");
                 // Calls the line edit's own paste slot, so the change arrives without a key
                 // press. Tracking that only watched the keyboard would miss it.
                 edit("Edit6")->paste();
             }},
            {"check box with the mouse", [&] { QTest::mouseClick(box("CheckBox1"), Qt::LeftButton); }},
            {"CheckBox5 with the space bar",
             [&] {
                 box("CheckBox5")->setFocus();
                 QTest::keyClick(box("CheckBox5"), Qt::Key_Space);
             }},
            {"date picker",
             [&] {
                 auto *p = w<QDateEdit>("DateTimePicker2");
                 p->setFocus();
                 // Up moves the current section of the date by one step, a change made without
                 // typing a digit.
                 QTest::keyClick(p, Qt::Key_Up);
             }},
            {"sex", [&] { QTest::mouseClick(w<TRadioGroup>("RadioGroup1")->button(1), Qt::LeftButton); }},
            {"notes",
             [&] {
                 w<QPlainTextEdit>("Memo1")->setFocus();
                 QTest::keyClicks(w<QPlainTextEdit>("Memo1"), "x");
             }},
        };
        for (const auto &[what, change] : changes) {
            // Reloading before each row clears the mark the previous row set. Otherwise only the
            // first row would prove anything. The form still holds that earlier change here, and
            // the load must succeed with no answer queued.
            QVERIFY(form()->open_har(copyOf("full_cp1251.har"))); // loading is not a change
            QVERIFY2(form()->isSaved(), what);
            change();
            QVERIFY2(!form()->isSaved(), what);
        }
        // The last row leaves the form changed, so N5 asks once; the queued No lets it discard the
        // change.
        m_run.prompts->answers = {Answer::No};
        trigger("N5");
    }

    // The counterpart of everyChangeMarksUnsaved. The first pass deletes a selection to show that
    // the mark reacts at all; after a reload, copying and moving the cursor must leave it alone.
    void actionsThatChangeNothing()
    {
        edit("Edit1")->setText("Иванов");
        QTest::mouseClick(w<TRadioGroup>("RadioGroup1")->button(0), Qt::LeftButton);
        QVERIFY(form()->save_har(m_dir.filePath("same.har")));
        QTest::mouseClick(w<TRadioGroup>("RadioGroup1")->button(0), Qt::LeftButton); // already chosen
        edit("Edit1")->setFocus();
        edit("Edit1")->selectAll();
        QTest::keyClick(edit("Edit1"), Qt::Key_C, Qt::ControlModifier); // copy
        QTest::keyClick(edit("Edit1"), Qt::Key_Delete, Qt::NoModifier); // deletes the selection...
        QVERIFY(!form()->isSaved());                                    // ...which is a change
        QVERIFY(form()->open_har(m_dir.filePath("same.har")));          // loading is not
        QVERIFY(form()->isSaved());
        edit("Edit1")->setFocus();
        // With nothing selected and only a cursor move after it, these two keys reach the control
        // but leave its text as it was.
        QTest::keyClick(edit("Edit1"), Qt::Key_C, Qt::ControlModifier);
        QTest::keyClick(edit("Edit1"), Qt::Key_End);
        QVERIFY(form()->isSaved());
    }

    void newStartsATrulyNewCharacteristic()
    {
        QVERIFY(form()->open_har(copyOf("full_cp1251.har")));
        trigger("N5");
        // The whole record is compared with a blank one, so a value of the full fixture left
        // behind in any bound control makes this fail.
        QCOMPARE(form()->recordFromForm(), TCharacteristic::blank(QDate::currentDate()));
        QVERIFY(form()->currentFileName().isEmpty());
        QVERIFY(form()->isSaved());
        // Nothing was changed after loading, so N5 must not ask anything.
        QVERIFY(m_run.prompts->asked.isEmpty());
    }

    // Crosses the three commands that would discard the characteristic with five courses of the
    // offer. A row holds the queued answers, the names the file dialogs return in order, whether
    // the command carries on, and the prompts expected in their exact sequence.
    void saveOffer_data()
    {
        QTest::addColumn<QString>("command");
        QTest::addColumn<QList<int>>("answers"); // Answer values
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<bool>("goesOn");
        QTest::addColumn<QStringList>("asked");
        // The column holds plain integers; saveOffer turns them back into Answer values.
        const int yes = int(Answer::Yes), no = int(Answer::No), cancel = int(Answer::Cancel);
        for (const QString command : {"N5", "N2", "close"}) {
            // Only N2 opens a further dialog once the offer is settled. Its Open dialog, logged as
            // "OD", gets an empty name, which means cancelled. The row "N2 yes, saved" therefore
            // queues "saved.har" and "", and expects askSave, SD, OD.
            const QStringList after = command == "N2" ? QStringList{"OD"} : QStringList{};
            const QStringList open = command == "N2" ? QStringList{""} : QStringList{};
            QTest::addRow("%s no", qPrintable(command))
                << command << QList<int>{no} << open << true << QStringList{"askSave"} + after;
            QTest::addRow("%s cancel", qPrintable(command))
                << command << QList<int>{cancel} << QStringList{} << false << QStringList{"askSave"};
            QTest::addRow("%s yes, saved", qPrintable(command))
                << command << QList<int>{yes} << QStringList{"saved.har"} + open << true
                << QStringList{"askSave", "SD"} + after;
            // Agreeing to save and then cancelling the file dialog has to stop the command as
            // Cancel does, or the text would be lost although the user asked to keep it.
            QTest::addRow("%s yes, save dialog cancelled", qPrintable(command))
                << command << QList<int>{yes} << QStringList{""} << false << QStringList{"askSave", "SD"};
            // The folder does not exist, so writing fails. The failure is reported and the command
            // stops with the form untouched.
            QTest::addRow("%s yes, save fails", qPrintable(command))
                << command << QList<int>{yes} << QStringList{"/nonexistent/folder/x.har"} << false
                << QStringList{"askSave", "SD", "saveFailed"};
        }
    }
    // Plays one row: makes a change, queues the answers and names, runs the command, then compares
    // the prompts that appeared and what became of the form.
    void saveOffer()
    {
        QFETCH(QString, command);
        QFETCH(QList<int>, answers);
        QFETCH(QStringList, files);
        QFETCH(bool, goesOn);
        QFETCH(QStringList, asked);
        typeInto("Edit1", "Петров");
        // each row saves to a new file: over one an earlier row wrote, Save As would ask first
        QFile::remove(m_dir.filePath("saved.har"));
        for (int a : answers)
            m_run.prompts->answers.push_back(Answer(a));
        // An empty name must stay empty, because m_dir.filePath would turn a cancelled dialog into
        // the path of the folder. Absolute paths are passed on as they are; "saved.har" is placed
        // in the temporary folder.
        for (const QString &f : files)
            m_run.prompts->files.push_back(f.isEmpty() || f.startsWith('/') ? f : m_dir.filePath(f));
        if (command == "close")
            form()->close();
        else
            trigger(command.toLatin1().constData());
        QCOMPARE(m_run.prompts->asked, asked);
        // Going on means something different for each command: the window disappears, or the
        // fields are emptied. For N2 the evidence is the "OD" entry in the list compared above,
        // since its dialog is then cancelled and the text stays.
        if (command == "close")
            QCOMPARE(form()->isVisible(), !goesOn);
        else if (command == "N5")
            QCOMPARE(edit("Edit1")->text().isEmpty(), goesOn);
        // Whatever stopped the command, the typed name is still there and still counts as unsaved,
        // so the next attempt offers to save again.
        if (!goesOn) {
            QCOMPARE(edit("Edit1")->text(), "Петров");
            QVERIFY(!form()->isSaved());
        }
        // value(0) gives an empty string for an empty list, so rows without a file name simply
        // skip this.
        if (files.value(0) == "saved.har")
            QVERIFY(QFile::exists(m_dir.filePath("saved.har")));
    }

    // After Save As the form belongs to the new file b. The edit and the plain save that follow
    // must reach b and leave a byte for byte as it was.
    void saveAsMakesTheChosenFileCurrent()
    {
        const QString a = copyOf("full_cp1251.har");
        const QString b = m_dir.filePath("b.har");
        QFile::remove(b);
        QVERIFY(form()->open_har(a));
        m_run.prompts->files = {b};
        trigger("N6");
        QCOMPARE(form()->currentFileName(), b);
        edit("Edit1")->setText("Другой");
        trigger("N3");
        QCOMPARE(readAll(a), readAll(data("full_cp1251.har"))); // A is never overwritten
        TCharacteristic fromB;
        QCOMPARE(har::readFile(b, FormatSettings::system(), &fromB, nullptr), har::ReadStatus::Ok);
        QCOMPARE(fromB.surname, "Другой");
        QVERIFY(form()->isSaved());
        QVERIFY(w<QLabel>("StatusLabel")->text().contains(b));
    }

    // A long share path gives way in its folder: the file's name and its state stay in view.
    // Every command of the menus has its key, also where the platform's theme gives none for a
    // standard command (the offscreen platform, like qt6ct, has none for Quit and Save As).
    void everyMenuCommandHasItsKey_data()
    {
        // The keys are spelled out instead of taken from QKeySequence's standard keys, whose
        // bindings depend on the platform theme.
        QTest::addColumn<QString>("action");
        QTest::addColumn<QKeySequence>("key");
        QTest::newRow("new") << "N5" << QKeySequence(Qt::CTRL | Qt::Key_N);
        QTest::newRow("open") << "N2" << QKeySequence(Qt::CTRL | Qt::Key_O);
        QTest::newRow("save") << "N3" << QKeySequence(Qt::CTRL | Qt::Key_S);
        QTest::newRow("save as") << "N6" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S);
        QTest::newRow("quit") << "N4" << QKeySequence(Qt::CTRL | Qt::Key_Q);
        QTest::newRow("print") << "PrintAction" << QKeySequence(Qt::CTRL | Qt::Key_P);
        QTest::newRow("undo") << "UndoAction" << QKeySequence(Qt::CTRL | Qt::Key_Z);
        QTest::newRow("copy") << "copyAction" << QKeySequence(Qt::CTRL | Qt::Key_C);
        QTest::newRow("guide") << "N11" << QKeySequence(Qt::Key_F1);
        QTest::newRow("reload") << "ReloadAction" << QKeySequence(Qt::Key_F5);
        QTest::newRow("preview") << "PreviewAction" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P);
        QTest::newRow("export") << "ExportAction" << QKeySequence(Qt::CTRL | Qt::Key_E);
        QTest::newRow("card index") << "CardIndexAction" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O);
        QTest::newRow("new from current")
            << "NewFromCurrentAction" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_N);
        QTest::newRow("same address")
            << "SameAddressAction" << QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_A);
    }
    void everyMenuCommandHasItsKey()
    {
        QFETCH(QString, action);
        QFETCH(QKeySequence, key);
        // Looks through all shortcuts of the action, so a platform may add others. The message on
        // failure shows the primary one.
        QVERIFY2(w<QAction>(qPrintable(action))->shortcuts().contains(key),
                 qPrintable(w<QAction>(qPrintable(action))->shortcut().toString()));
    }

    // "Помощь" names the Qt the program is built with, before "О программе".
    void aboutQtInTheHelpMenu()
    {
        QAction *aboutQt = w<QAction>("AboutQtAction");
        const QList<QAction *> help = w<QMenu>("N10")->actions();
        // The first condition matters: indexOf gives -1 for a missing action, and -1 + 1 equals 0,
        // which would pass if N13 happened to be the first entry.
        QVERIFY(help.indexOf(aboutQt) >= 0 && help.indexOf(aboutQt) + 1 == help.indexOf(w<QAction>("N13")));
        QCOMPARE(aboutQt->text(), "О &Qt");
    }

    // The lists show at least four rows under any style.
    void listsKeepTheirRows()
    {
        for (const char *name : {"ListView1", "ListView2", "ListView3"}) {
            auto *list = w<QTableWidget>(name);
            // The minimum height must cover the header and four default rows. With a header of 24
            // pixels and rows of 30 that is 24 + 4 * 30 = 144. Both figures come from the running
            // style, so the limit follows the font and theme.
            QVERIFY2(list->minimumHeight() >= list->horizontalHeader()->sizeHint().height() +
                                                  4 * list->verticalHeader()->defaultSectionSize(),
                     name);
        }
    }

    void theStatusLineKeepsTheNameAndTheState()
    {
        // Twelve times 14 characters plus 5 gives a path of 173 characters below the temporary
        // folder, meant to be too long for the label.
        const QString deep = m_dir.filePath(QString("сервер-отдела/").repeated(12) + "архив");
        QVERIFY(QDir().mkpath(deep));
        const QString file = deep + "/Кузнецов Иван Петрович.har";
        QFile::copy(data("full_cp1251.har"), file);
        QVERIFY(form()->open_har(file));
        // The change adds the unsaved note to the line, so both the file name and the note compete
        // with the path for room.
        edit("Edit1")->setText("Другой");
        auto *status = w<StatusLabel>("StatusLabel");
        QVERIFY(status->text().contains(deep)); // whole for screen readers
        // text() keeps the full line, while shownText() is what is painted. Only the latter may be
        // shortened, and the ellipsis must fall in the folder part, between the prefix and the
        // file name.
        const QString shown = status->shownText();
        QVERIFY2(shown.contains("…") &&
                     shown.endsWith("Кузнецов Иван Петрович.har — есть несохранённые изменения") &&
                     shown.startsWith("Файл: "),
                 qPrintable(shown));
        QVERIFY(status->fontMetrics().horizontalAdvance(shown) <= status->contentsRect().width());
        // The label must not demand room for its whole text, or a deep folder would force the
        // window to grow to that width.
        QVERIFY(form()->minimumSizeHint().width() < status->fontMetrics().horizontalAdvance(status->text()));
    }

    // With no current file, N3 asks for a name as Save As does. The two number fields are empty in
    // the form but are written as 0.
    void aNewCharacteristicSavesWithEmptyNumbers()
    {
        const QString file = m_dir.filePath("new.har");
        QFile::remove(file);
        m_run.prompts->files = {file};
        trigger("N3");
        QCOMPARE(form()->currentFileName(), file);
        QVERIFY(m_run.prompts->saveFailures.isEmpty());
        IniFile ini;
        QVERIFY(ini.load(file, nullptr));
        QCOMPARE(ini.text(u"main", u"in_marriage_years"), "0");
        QCOMPARE(ini.text(u"main", u"salary"), "0");
        // Gives the second save something to write. The log must still hold a single "SD", since
        // the file name is known by now.
        edit("Edit1")->setText("x");
        trigger("N3"); // no dialog the second time
        QCOMPARE(m_run.prompts->asked, QStringList({"SD"}));
    }

    // A value that cannot be converted is refused with the field's caption and the text typed. The
    // target already exists here, so its bytes can show that it was not touched.
    void saveErrorSaysWhatFailed()
    {
        box("CheckBox4")->setChecked(true);
        edit("Edit5")->setText("много");
        const QString file = copyOf("full_cp1251.har");
        QVERIFY(!form()->save_har(file));
        QCOMPARE(m_run.prompts->saveFailures,
                 QStringList({"Поле «Размер зарплаты»: «много» не является числом"}));
        QCOMPARE(readAll(file), readAll(data("full_cp1251.har")));
        QVERIFY(!form()->isSaved());
        // the refusal came before any writing: nothing of a save lies beside the file
        QCOMPARE(QDir(m_dir.path()).entryList({".*orvalis*"}, QDir::Hidden | QDir::Files), QStringList());
    }

    // "Сохранить" onto a full disk: the cause is shown, the file keeps its bytes and the
    // characteristic stays unsaved, so that "Выход" still offers to save it.
    void saveOntoAFullDisk()
    {
        // The disk must outlive the form's use of its file; the test works in it instead of m_dir
        // because it has to run out of space.
        SmallDisk disk(200);
        // QSKIP leaves the function at once and reports a skip instead of a failure where mounting
        // is not permitted.
        if (!disk.isMounted())
            QSKIP("mounting a small tmpfs needs root");
        const QString file = disk.filePath("full.har");
        QVERIFY(QFile::copy(data("full_cp1251.har"), file));
        QVERIFY(form()->open_har(file));
        // Filled only after the file has been opened, so that loading succeeds and the lack of
        // space first shows in the save.
        disk.fill();
        edit("Edit1")->setText("Изменённая");
        trigger("N3");
        QCOMPARE(m_run.prompts->saveFailures.size(), 1);
        QVERIFY2(m_run.prompts->saveFailures[0].contains("на диске нет свободного места"),
                 qPrintable(m_run.prompts->saveFailures[0]));
        QCOMPARE(readAll(file), readAll(data("full_cp1251.har")));
        QVERIFY(!form()->isSaved());
        // Lists everything on the disk: besides the characteristic only its lock file remains, so
        // the failed save left no partly written file behind.
        QCOMPARE(disk.entries(), QStringList({".~lock.full.har#", "full.har"})); // the file is open here
        // Cancel keeps the window open. That the question comes at all proves the failed save did
        // not clear the unsaved mark.
        m_run.prompts->answers = {Answer::Cancel};
        trigger("N4");
        QCOMPARE(m_run.prompts->asked.count("askSave"), 1);
        QVERIFY(form()->isVisible());
    }

    // Goes through several files that cannot be opened. After each refusal the form must hold
    // either the old characteristic with its old file name or, for a name that does not exist, a
    // complete blank one, never a blend of two files.
    void openingNeverMixesCharacteristics()
    {
        QVERIFY(form()->open_har(copyOf("full_cp1251.har")));
        // The reference for the refusals below: record and file name are taken together, because
        // keeping the old values under a new name would make the next save overwrite the wrong
        // file.
        const TCharacteristic before = form()->recordFromForm();
        const QString fileBefore = form()->currentFileName();
        const QString damaged = m_dir.filePath("damaged.har");
        {
            // The braces close the file at the end of the block, which flushes it before the
            // program reads it. The other files written below rely on the same.
            QFile f(damaged);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The length is given because the data contains zero bytes: 8 bytes for each of the
            // two lines plus 2 zeros make 18. Without it the array would end at the first zero,
            // after 16, and the file would be an ordinary one.
            f.write(QByteArray("[main]\r\nname=X\r\n\0\0", 18));
        }
        m_run.prompts->files = {damaged};
        trigger("N2");
        QCOMPARE(m_run.prompts->errors.size(), 1);
        QVERIFY(m_run.prompts->errors[0].contains(damaged));
        QCOMPARE(form()->recordFromForm(), before);
        QCOMPARE(form()->currentFileName(), fileBefore);

        // a name the file dialog spoiled and could not find again: said so, nothing begun under it
        m_run.prompts->errors.clear();
        m_run.prompts->files = {m_dir.filePath(QString(4, QChar::ReplacementCharacter) + ".har")};
        trigger("N2");
        QCOMPARE(m_run.prompts->errors.size(), 1);
        QVERIFY2(m_run.prompts->errors[0].contains("не в UTF-8"), qPrintable(m_run.prompts->errors[0]));
        QCOMPARE(form()->currentFileName(), fileBefore);
        m_run.prompts->errors.clear();

        const QString tooMany = m_dir.filePath("toomany.har");
        {
            QFile f(tooMany);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // The section claims two billion lines and supplies none. The load has to fail with an
            // error naming the section instead of trying to make room for them.
            f.write("[main]\r\nname=X\r\n[comment]\r\ncount=2000000000\r\n");
        }
        QVERIFY(!form()->open_har(tooMany));
        QVERIFY(m_run.prompts->errors.last().contains("[comment]"));
        QCOMPARE(form()->recordFromForm(), before);

        // a browser's HTTP archive is no characteristic; "Сохранить" afterwards leaves it alone
        const QString browser = m_dir.filePath("browser.har");
        const QByteArray archive = "{\"log\": {\"version\": \"1.2\", \"entries\": []}}";
        {
            QFile f(browser);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write(archive);
        }
        QVERIFY(!form()->open_har(browser));
        QCOMPARE(m_run.prompts->errors.last(), "Файл «" + browser +
                                                   "» — не характеристика: это архив HTTP (JSON), "
                                                   "какие сохраняют браузеры");
        QCOMPARE(form()->recordFromForm(), before);
        QCOMPARE(form()->currentFileName(), fileBefore);
        // The plain save goes to the earlier file, which is still the current one, and not to the
        // archive the user tried to open.
        trigger("N3");
        QCOMPARE(readAll(browser), archive);

        // a name that does not exist starts a new characteristic bound to it
        const QString fresh = m_dir.filePath("fresh.har");
        m_run.prompts->files = {fresh};
        trigger("N2");
        QCOMPARE(form()->recordFromForm(), TCharacteristic::blank(QDate::currentDate()));
        QCOMPARE(form()->currentFileName(), fresh);
        // No name is queued for this save: the file name was already taken over when the missing
        // file was opened.
        trigger("N3");
        QVERIFY(QFile::exists(fresh));

        // an address date the pickers cannot show reads as missing
        const QString early = m_dir.filePath("early.har");
        {
            QFile f(early);
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[main]\r\nregistration_date=01.01.1500\r\nreside_date=02.03.2004 5:49:50\r\n");
        }
        QVERIFY(form()->open_har(early));
        // The year 1500 lies outside what the picker shows, so the control takes this date, which
        // stands for a missing one.
        QCOMPARE(w<QDateEdit>("DateTimePicker2")->date(), QDate(1899, 12, 30));
        // The text is read day first, so 02.03.2004 is 2 March, and the time after it does not
        // disturb the date.
        QCOMPARE(w<QDateEdit>("DateTimePicker3")->date(), QDate(2004, 3, 2));
    }

    void windowsFilesSurviveOpenAndSave_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("cp1251") << "full_cp1251.har";
        QTest::newRow("UTF-16") << "full_utf16.har";
        QTest::newRow("stale rows") << "resaved_cp1251.har";
    }
    // Opens and saves a file without a change and expects the same bytes back, which covers the
    // encoding, the order of the keys and anything else in the file besides the values.
    void windowsFilesSurviveOpenAndSave()
    {
        QFETCH(QString, name);
        const QString file = copyOf(name);
        m_run.prompts->files = {file};
        trigger("N2");
        QCOMPARE(form()->recordFromForm(), fixture(name));
        QVERIFY(form()->isSaved());
        trigger("N3");
        QCOMPARE(readAll(file), readAll(data(name)));
        // Empties the controls between the two loads, so that the second comparison cannot pass on
        // values left over from the first.
        trigger("N5");
        QVERIFY(form()->open_har(file));
        QCOMPARE(form()->recordFromForm(), fixture(name));
    }

    // Fills every kind of control with awkward values, saves, clears the form and loads again. The
    // record read back must equal the one typed.
    void everyControlRoundTrips()
    {
        typeInto("Edit1", "Сидорова");
        typeInto("Edit2", "Анна");
        typeInto("Edit3", "Павловна");
        // Outer blanks and quotation marks are what an INI reader commonly strips, so a value that
        // needs them shows whether the writer protects them.
        typeInto("Edit6", " \"Москва\" ");
        // The semicolon, equals sign and brackets have a meaning of their own in INI files and
        // must survive inside a value.
        typeInto("Edit7", "ул. Ленина; д. 1 = [кв. 2]");
        typeInto("Edit8", "?\?/11/19??");
        w<QDateEdit>("DateTimePicker2")->setDate(QDate(1601, 1, 1));
        w<QDateEdit>("DateTimePicker3")->setDate(QDate(9999, 12, 31));
        QTest::mouseClick(w<TRadioGroup>("RadioGroup1")->button(1), Qt::LeftButton);
        // Has to come before typing into Edit4 and Edit5, which are disabled until CheckBox2 and
        // CheckBox4 are on.
        for (const char *name : {"CheckBox1", "CheckBox2", "CheckBox3", "CheckBox4", "CheckBox5"})
            QTest::mouseClick(box(name), Qt::LeftButton);
        typeInto("Edit4", "7");
        typeInto("Edit5", "1234,56");
        w<QPlainTextEdit>("Memo1")->setPlainText(
            "первый абзац, довольно длинный, чтобы поле его перенесло по словам "
            "где-нибудь посередине\n\nтретий 日本");
        const TCharacteristic typed = form()->recordFromForm();
        // Three lines: the long paragraph, the empty one and the last. Wrapping in the control
        // must not split the first, and the empty one must not be dropped.
        QCOMPARE(typed.comment.size(), 3);
        const QString file = m_dir.filePath("every.har");
        QFile::remove(file);
        m_run.prompts->files = {file};
        trigger("N3");
        trigger("N5");
        QVERIFY(form()->open_har(file));
        QCOMPARE(form()->recordFromForm(), typed);
        // FF FE is the byte order mark of little-endian UTF-16, so the file switched to Unicode
        // because of its content.
        QCOMPARE(readAll(file).left(2), QByteArray("\xFF\xFE")); // 日本 is not in cp1251

        // a value longer than the Windows program reads is saved whole, and the user is told
        w<QLineEdit>("Edit7")->setText(QString(har::kWindowsValueLength + 10, u'а'));
        trigger("N3");
        // Exceeding the length is a notice in the status bar and not a failed save, so the unsaved
        // mark is cleared.
        QVERIFY(form()->isSaved());
        QVERIFY2(form()->statusBar()->currentMessage().contains(QString::number(har::kWindowsValueLength)),
                 qPrintable(form()->statusBar()->currentMessage()));
        // Each of these letters takes two bytes in UTF-16, so the value alone, ten characters over
        // the limit, needs more than twice the limit in bytes.
        QVERIFY(readAll(file).size() > har::kWindowsValueLength * 2);

        // notes emptied are no notes, not one empty line
        w<QPlainTextEdit>("Memo1")->clear();
        trigger("N3");
        IniFile saved;
        QVERIFY(saved.load(file, nullptr));
        // An emptied text control still has one empty paragraph; counting that would give 1 here.
        QCOMPARE(saved.value(u"comment", u"count"), QString("0"));
    }

    // The arguments come without the program's name. A lone "--" ends the options, so "-a.har"
    // after it is a file, while "--print" without it is an error.
    void commandLine_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("action");
        QTest::addColumn<QString>("file");
        using A = CommandLine::Action;
        QTest::newRow("nothing") << QStringList{} << int(A::Run) << "";
        QTest::newRow("a file") << QStringList{"a.har"} << int(A::Run) << "a.har";
        QTest::newRow("a file after --") << QStringList{"--", "-a.har"} << int(A::Run) << "-a.har";
        QTest::newRow("help") << QStringList{"--help"} << int(A::Help) << "";
        QTest::newRow("version") << QStringList{"--version"} << int(A::Version) << "";
        QTest::newRow("two files") << QStringList{"a.har", "b.har"} << int(A::UsageError) << "";
        QTest::newRow("unknown option") << QStringList{"--print"} << int(A::UsageError) << "";
    }
    void commandLine()
    {
        QFETCH(QStringList, args);
        QFETCH(int, action);
        QFETCH(QString, file);
        const CommandLine c = CommandLine::parse(args);
        QCOMPARE(int(c.action), action);
        QCOMPARE(c.fileName, file);
        // An error text is present exactly when the action is UsageError, so a caller can rely on
        // either of the two.
        QCOMPARE(c.error.isEmpty(), action != int(CommandLine::Action::UsageError));
    }
    void commandLineFileOpensAtStart()
    {
        const QString file = copyOf("full_utf16.har");
        form()->takeCommandLine(file);
        QCOMPARE(form()->currentFileName(), file);
        QCOMPARE(form()->recordFromForm(), fixture("full_utf16.har"));
    }

    // The rule by example: outer blanks go first, then a full stop is added unless the text
    // already ends its sentence. " Ошибка \n" becomes "Ошибка" and then "Ошибка.", while "Как?"
    // stays as it is.
    void errorTextsEndWithAFullStop_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("added") << "Не удалось прочитать файл"
                               << "Не удалось прочитать файл.";
        QTest::newRow("kept") << "Готово."
                              << "Готово.";
        QTest::newRow("question") << "Как?"
                                  << "Как?";
        QTest::newRow("blanks") << " Ошибка \n"
                                << "Ошибка.";
    }
    void errorTextsEndWithAFullStop()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(withFullStop(text), shown);
    }

    // The real message box and file dialog, driven as a user would.
    void realModalDialogs()
    {
        // Uses the desktop prompts in place of the scripted ones, with a second program beside the
        // one in m_run. They are declared before the program that points to them, so they outlive
        // it.
        DesktopPrompts real;
        Program program(&real);
        TForm1 *form1 = &program.form1;
        form1->show();
        QVERIFY(QTest::qWaitForWindowExposed(form1));
        auto *surname = form1->findChild<QLineEdit *>("Edit1");
        surname->setFocus();
        typeText(surname, "Петров");

        QString offered;
        // Queued before the command, because trigger does not return while the modal box is open.
        // The box's own event loop runs this timer and answers it; set up afterwards, it would
        // never get the chance and the test would hang.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            QVERIFY(box);
            offered = box->windowTitle() + "|" + box->text();
            // The button is found by its Russian caption, so an untranslated box fails as well.
            for (QAbstractButton *b : box->buttons()) {
                if (b->text() == "Нет")
                    b->click();
            }
        });
        form1->findChild<QAction *>("N5")->trigger();
        QCOMPARE(offered, "Сохранение|Сохранить текущую характеристику ?");
        QVERIFY(surname->text().isEmpty());

        const QString file = copyOf("full_cp1251.har");
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            QCOMPARE(dialog->objectName(), "OD");
            // the filter's patterns as a case-sensitive chooser (GTK's) reads them
            const QString filter = dialog->selectedNameFilter();
            const QStringList patterns =
                filter.mid(filter.indexOf('(') + 1).chopped(1).split(' ', Qt::SkipEmptyParts);
            // The patterns are cut from between the parentheses of the filter and matched with
            // case observed. Each spelling of the extension must be covered by at least one of
            // them, or a chooser that observes case would hide the file.
            for (const QString name : {"а.har", "А.HAR", "а.Har"}) {
                const bool shown = std::any_of(patterns.begin(), patterns.end(), [&](const QString &p) {
                    return QRegularExpression(QRegularExpression::wildcardToRegularExpression(p))
                        .match(name)
                        .hasMatch();
                });
                QVERIFY2(shown, qPrintable(name + " is hidden by " + filter));
            }
            dialog->selectFile(file);
            // QFileDialog declares accept as protected, whereas it is public in QDialog; the call
            // is virtual and still reaches the file dialog's version.
            static_cast<QDialog *>(dialog)->accept();
        });
        form1->findChild<QAction *>("N2")->trigger();
        QCOMPARE(form1->currentFileName(), file);
        QCOMPARE(surname->text(), "Кузнецов");

        // the Open dialog shows the file last chosen in it
        QString shown;
        // The second dialog is only looked at and then rejected. The form must keep its file, and
        // the selection read here must be the file accepted before.
        QTimer::singleShot(0, [&] {
            auto *dialog = qobject_cast<QFileDialog *>(QApplication::activeModalWidget());
            QVERIFY(dialog);
            shown = dialog->selectedFiles().value(0);
            static_cast<QDialog *>(dialog)->reject();
        });
        form1->findChild<QAction *>("N2")->trigger();
        QCOMPARE(shown, file);
        QCOMPARE(form1->currentFileName(), file);
    }
};

// Creates the application object and runs the tests. The class is declared in a .cpp file, so the
// code moc generates for it has to be included after the class.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
