// SPDX-License-Identifier: GPL-3.0-or-later
// Writing a characteristic fast: the names and folders the window proposes, birth dates as
// people type them, a family written once, completion from the archive, spelling before a
// document leaves, the keys.
#include "blank.h"
#include "cardindex.h"
#include "completion.h"
#include "completions.h"
#include "conveniences.h"
#include "dialogplaces.h"
#include "documentactions.h"
#include "files.h"
#include "harfile.h"
#include "inifile.h"
#include "runningprogram.h"
#include "session.h"
#include "settings.h"
#include "spelling.h"

#include <QAbstractItemView>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCompleter>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUndoStack>

#include <optional>

#include <fcntl.h>
#include <sys/stat.h>

using Answer = Prompts::Answer;

class WritingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RunningProgram m_run;

    TForm1 *form() const { return &m_run.program->form1; }
    template <class T> T *child(const char *name) const
    {
        T *w = form()->findChild<T *>(QString::fromLatin1(name));
        Q_ASSERT(w);
        return w;
    }
    // A copy of the full fixture (Кузнецов Пётр Ильич) in `folder` of the test's folder.
    QString fixture(const QString &name, const QString &folder = QString()) const
    {
        const QString dir = folder.isEmpty() ? m_dir.path() : m_dir.filePath(folder);
        QDir().mkpath(dir);
        const QString path = QDir(dir).filePath(name);
        if (!QFile::exists(path))
            QFile::copy(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"), path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }
    // The name the save dialog proposes, and the folder it starts in, when Save As is asked.
    std::pair<QString, QString> saveDialogProposal()
    {
        QString proposed, folder;
        m_run.prompts->files = {QString()};
        form()->findChild<QAction *>("N6")->trigger();
        auto *dialog = form()->findChild<QFileDialog *>("SD");
        proposed = dialog->selectedFiles().value(0);
        folder = dialog->directory().absolutePath();
        return {proposed, folder};
    }

    // The full fixture with texts of it replaced, in the Windows encoding.
    static QString writeReplaced(const QString &path, const QList<std::pair<QString, QString>> &replaced)
    {
        QFile fixture(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"));
        if (!fixture.open(QIODevice::ReadOnly))
            return QString();
        QString text;
        IniFile::Encoding encoding;
        QString error;
        IniFile::decode(fixture.readAll(), &text, &encoding, &error);
        for (const auto &[from, to] : replaced)
            text.replace(from, to);
        QFile out(path);
        if (!out.open(QIODevice::WriteOnly) || out.write(*IniFile::cp1251Bytes(text)) < 0)
            return QString();
        return path;
    }
    // The full fixture with its registration address, and its residence, replaced.
    static QString writeWithAddress(const QString &path, const QString &registration,
                                    const QString &residence)
    {
        return writeReplaced(path, {{"г. Тверь, ул. Советская, д. 12, кв. 4", registration},
                                    {"г. Тверь, пр-т Чайковского, д. 7", residence}});
    }
    // A file's modification time put back after it was rewritten, as a size and time that did
    // not change.
    static bool keepTimes(const QString &path, const struct stat &before)
    {
        const struct timespec times[2] = {before.st_atim, before.st_mtim};
        return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
    }
    // A blank of the user's own, so that documents are not asked about a missing one.
    static void giveBlank()
    {
        doc::Blank b;
        b.organization = {"МВД России"};
        b.signer = "П. И. Сидоров";
        QString error;
        QVERIFY2(doc::storeUserBlank(&orvalis::userSettings(), b, &error), qPrintable(error));
    }
    void trigger(const char *action) const { form()->findChild<QAction *>(action)->trigger(); }
    // A script for the document's requisites asked before it is printed or exported: taken as
    // the dialog offers them.
    static int requisitesAsOffered(QDialog *d) { return int(d->objectName() == "RequisitesDialog"); }
    // Types `text` key by key, as a user does (Cyrillic letters too).
    static void type(QWidget *widget, const QString &text)
    {
        for (const QChar c : text)
            QTest::sendKeyEvent(QTest::Click, widget, Qt::Key_unknown, QString(c), Qt::NoModifier);
    }
    static QStringList shown(QCompleter *completer)
    {
        QStringList rows;
        if (!completer->popup()->isVisible())
            return rows;
        for (int r = 0; r < completer->completionModel()->rowCount(); ++r)
            rows << completer->completionModel()->index(r, 0).data().toString();
        return rows;
    }

private Q_SLOTS:
    void initTestCase()
    {
        // a small dictionary of its own: the fixture's statements and notes are "misspelt" in it
        Spelling::setDictionaryFolders({QStringLiteral(ORVALIS_TEST_DATA "/spelling")});
        Spelling::instance()->waitForDictionary();
        QVERIFY(Spelling::instance()->checker()->hasDictionary());
    }
    void init()
    {
        QFile::remove(UserSettings::defaultPath());
        m_run.start();
    }
    void cleanup() { m_run.stop(); }

    void safeFileName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("safe");
        QTest::newRow("plain") << "Кузнецова Анна Сергеевна"
                               << "Кузнецова Анна Сергеевна";
        QTest::newRow("colon") << "Характеристика: Кузнецова Анна"
                               << "Характеристика Кузнецова Анна";
        QTest::newRow("every refused one") << "a\\b/c:d*e?f\"g<h>i|j"
                                           << "a b c d e f g h i j";
        QTest::newRow("control characters") << QString("Анна\tБ\nВ") + QChar(0x01) << "Анна Б В";
        QTest::newRow("trailing dots and spaces") << "Иванов И. И. . "
                                                  << "Иванов И. И";
        QTest::newRow("runs of spaces") << "  Иванов   Иван "
                                        << "Иванов Иван";
        QTest::newRow("nothing left") << "?:*."
                                      << "";
        QTest::newRow("ё and Latin kept") << "Семёнов O'Neil"
                                          << "Семёнов O'Neil";
    }
    void safeFileName()
    {
        QFETCH(QString, name);
        QFETCH(QString, safe);
        QCOMPARE(har::safeFileName(name), safe);
    }

    void proposedFileName_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("given");
        QTest::addColumn<QString>("patronymic");
        QTest::addColumn<QString>("proposed");
        QTest::newRow("whole name") << "Кузнецов"
                                    << "Пётр"
                                    << "Ильич"
                                    << "Кузнецов Пётр Ильич.har";
        QTest::newRow("no patronymic") << "Кузнецов"
                                       << "Пётр"
                                       << ""
                                       << "Кузнецов Пётр.har";
        QTest::newRow("refused characters") << "Кузнецов/Петров"
                                            << "Пётр?"
                                            << "Ильич."
                                            << "Кузнецов Петров Пётр Ильич.har";
        QTest::newRow("no name yet") << ""
                                     << " "
                                     << ""
                                     << "Характеристика.har";
    }
    void proposedFileName()
    {
        QFETCH(QString, surname);
        QFETCH(QString, given);
        QFETCH(QString, patronymic);
        QFETCH(QString, proposed);
        TCharacteristic c = TCharacteristic::blank(QDate(2024, 1, 1));
        c.surname = surname;
        c.givenName = given;
        c.patronymic = patronymic;
        QCOMPARE(har::proposedFileName(c), proposed);
    }

    void freeFileName()
    {
        const QString taken = fixture("Кузнецов Пётр Ильич.har", "free");
        QCOMPARE(har::freeFileName(m_dir.filePath("free/Иванов.har")), m_dir.filePath("free/Иванов.har"));
        QCOMPARE(har::freeFileName(taken), m_dir.filePath("free/Кузнецов Пётр Ильич (2).har"));
        fixture("Кузнецов Пётр Ильич (2).har", "free");
        QCOMPARE(har::freeFileName(taken), m_dir.filePath("free/Кузнецов Пётр Ильич (3).har"));
    }

    void birthDateFromTyped_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept"); // empty: stays as typed
        QTest::newRow("whole") << "12.05.1980"
                               << "12/05/1980";
        QTest::newRow("one digit") << "2.5.1980"
                                   << "02/05/1980";
        QTest::newRow("month and year") << "05.1980"
                                        << "??/05/1980";
        QTest::newRow("year") << "1980"
                              << "??/??/1980";
        QTest::newRow("unknown day") << "??.05.1980"
                                     << "??/05/1980";
        QTest::newRow("one mark") << "?.5.1980"
                                  << "??/05/1980";
        QTest::newRow("unknown month") << "12.??.1980"
                                       << "12/??/1980";
        QTest::newRow("unknown year") << "12.05.????"
                                      << "12/05/????";
        QTest::newRow("dashes, spaces around") << " 12-05-1980 "
                                               << "12/05/1980";
        QTest::newRow("the file's form") << "12/05/1980"
                                         << "12/05/1980";
        QTest::newRow("the file's partial form") << "??/05/1980"
                                                 << "??/05/1980";
        QTest::newRow("leap day") << "29.02.1980"
                                  << "29/02/1980";
        QTest::newRow("no leap day") << "29.02.1981"
                                     << "";
        QTest::newRow("30 February") << "30.02.1980"
                                     << "";
        QTest::newRow("13th month") << "13.1980"
                                    << "";
        QTest::newRow("two-digit year") << "12.05.80"
                                        << "";
        QTest::newRow("words") << "весной 1980"
                               << "";
        QTest::newRow("nothing known") << "??.??.????"
                                       << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void birthDateFromTyped()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        QCOMPARE(har::birthDateFromTyped(typed).value_or(QString()), kept);
    }

    // The field shows the file's form on leaving it, as the step of its typing; a save while
    // the field has the focus keeps that form too; the dialog opens on what the field holds.
    void birthDateTakesTheFilesFormOnLeaving()
    {
        auto *edit = child<QLineEdit>("Edit8");
        QUndoStack *undo = form()->session()->undoStack();
        edit->setFocus();
        QTest::keyClicks(edit, "12.05.1980");
        QCOMPARE(edit->text(), "12.05.1980"); // never changed under the user's hands
        QTest::keyClick(edit, Qt::Key_Tab);
        QVERIFY(!edit->hasFocus());
        QCOMPARE(edit->text(), "12/05/1980");
        QCOMPARE(form()->recordFromForm().birthDate, "12/05/1980");
        QCOMPARE(undo->count(), 1);
        undo->undo();
        QCOMPARE(edit->text(), "");

        // words stay as typed
        edit->setFocus();
        edit->insert("весной 1980");
        QTest::keyClick(edit, Qt::Key_Tab);
        QCOMPARE(edit->text(), "весной 1980");

        edit->setFocus();
        edit->clear();
        QTest::keyClicks(edit, "05.1980");
        const QString file = m_dir.filePath("typed.har");
        QVERIFY(form()->save_har(file));
        QCOMPARE(edit->text(), "??/05/1980");
        QFile saved(file);
        QVERIFY(saved.open(QIODevice::ReadOnly));
        QVERIFY(saved.readAll().contains("bdate=??/05/1980\r\n"));

        edit->setFocus();
        edit->setText("1979");
        QString year, month;
        m_run.prompts->dialogs = {[&](QDialog *d) {
            d->show(); // it reads the result text as it shows
            year = d->findChild<QLineEdit *>("Edit2")->text();
            month = d->findChild<QLineEdit *>("Edit3")->text();
            d->hide();
            return int(QDialog::Rejected);
        }};
        child<QPushButton>("Button7")->click();
        QCOMPARE(year, "1979");
        QCOMPARE(month, "??");
        QVERIFY(m_run.prompts->unexpected.isEmpty());
    }

    // Digits typed after a click in a date picker replace the part clicked, as after Tab.
    void pickerTakesDigitsAfterAClick()
    {
        auto *picker = child<QDateEdit>("DateTimePicker2");
        picker->setDate(QDate(2010, 3, 15));
        auto *text = picker->findChild<QLineEdit *>();
        text->setCursorPosition(8); // within the year
        const QPoint year = text->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
        text->setCursorPosition(0);
        QTest::mouseClick(text, Qt::LeftButton, {}, year);
        QTest::keyClicks(picker, "1999");
        QCOMPARE(picker->date(), QDate(1999, 3, 15));
        QCOMPARE(form()->recordFromForm().registrationDate.date(), QDate(1999, 3, 15));
    }

    // "Адрес проживания совпадает с адресом регистрации": the address and its date, one step.
    void residenceFromRegistration()
    {
        auto *registration = child<QLineEdit>("Edit6");
        auto *residence = child<QLineEdit>("Edit7");
        auto *registered = child<QDateEdit>("DateTimePicker2");
        registration->setFocus();
        QTest::keyClicks(registration, "Tver, Sovetskaya 12-4");
        registered->setDate(QDate(2010, 3, 15));
        child<QDateEdit>("DateTimePicker3")->setDate(QDate(2020, 1, 1));
        QUndoStack *undo = form()->session()->undoStack();
        const int steps = undo->count();
        const TCharacteristic before = form()->recordFromForm();

        QAction *same = form()->findChild<QAction *>("SameAddressAction");
        QCOMPARE(same->shortcut(), QKeySequence("Ctrl+Shift+A"));
        QTest::keySequence(registration, same->shortcut()); // the key, with the focus in a field
        QCOMPARE(residence->text(), "Tver, Sovetskaya 12-4");
        QCOMPARE(child<QDateEdit>("DateTimePicker3")->date(), QDate(2010, 3, 15));
        const TCharacteristic after = form()->recordFromForm();
        QCOMPARE(after.resideAddress, after.registrationAddress);
        QCOMPARE(after.resideDate, after.registrationDate);
        QCOMPARE(undo->count(), steps + 1);

        form()->findChild<QAction *>("UndoAction")->trigger();
        QCOMPARE(residence->text(), "");
        QCOMPARE(form()->recordFromForm(), before);
        form()->findChild<QAction *>("RedoAction")->trigger();
        QCOMPARE(form()->recordFromForm(), after);
        same->trigger(); // nothing to copy: no step
        QCOMPARE(undo->count(), steps + 1);
    }

    // "Новая на основе текущей": the family's addresses, their dates and the surname, unsaved,
    // without a file, one step.
    void newFromCurrent()
    {
        const QString file = fixture("Кузнецов.har", "family");
        QVERIFY(form()->open_har(file));
        const TCharacteristic current = form()->recordFromForm();
        child<QLineEdit>("Edit2")->setText("Пётр изменён");
        QAction *action = form()->findChild<QAction *>("NewFromCurrentAction");
        QCOMPARE(action->shortcut(), QKeySequence("Ctrl+Shift+N"));
        m_run.prompts->answers = {Answer::Cancel};
        action->trigger();
        QCOMPARE(m_run.prompts->asked, QStringList({"askSave"}));
        QCOMPARE(form()->currentFileName(), file); // cancelled
        m_run.prompts->answers = {Answer::No};
        action->trigger();

        QVERIFY(form()->currentFileName().isEmpty());
        QVERIFY(!form()->isSaved());
        const TCharacteristic made = form()->recordFromForm();
        TCharacteristic expected = TCharacteristic::blank(QDate::currentDate());
        expected.surname = current.surname;
        expected.registrationAddress = current.registrationAddress;
        expected.registrationDate = current.registrationDate;
        expected.resideAddress = current.resideAddress;
        expected.resideDate = current.resideDate;
        QCOMPARE(made, expected);
        QCOMPARE(child<QLineEdit>("Edit1")->text(), current.surname);
        QCOMPARE(child<QLineEdit>("Edit2")->text(), "");
        QCOMPARE(child<QLineEdit>("Edit7")->text(), current.resideAddress);
        QCOMPARE(form()->session()->undoStack()->count(), 1);
        form()->findChild<QAction *>("UndoAction")->trigger();
        QCOMPARE(form()->recordFromForm(), TCharacteristic::blank(QDate::currentDate()));
        QCOMPARE(child<QLineEdit>("Edit1")->text(), "");
        form()->findChild<QAction *>("RedoAction")->trigger();

        // its Save As goes beside the family's file
        child<QLineEdit>("Edit2")->setText("Анна");
        const auto [proposed, folder] = saveDialogProposal();
        QCOMPARE(proposed, m_dir.filePath("family/Кузнецов Анна.har"));
        QVERIFY(m_run.prompts->unexpected.isEmpty());
    }

    // Offered from the second letter, whatever the case and ё, most frequent first, then what
    // has a word beginning so; never the very value typed.
    void completionsOffered()
    {
        using F = archive::CompletionField;
        archive::Completions c;
        c.count(F::Surname, "Семёнов", 3);
        c.count(F::Surname, "Семенова");
        c.count(F::Surname, "Сергеев", 2);
        c.count(F::Surname, "  ");
        c.count(F::Address, "г. Тверь, ул. Садовая, д. 5");
        c.count(F::Address, "Садовый пер., д. 1");
        QCOMPARE(c.offered(F::Surname, "С"), QStringList());
        QCOMPARE(c.offered(F::Surname, "се"), QStringList({"Семёнов", "Сергеев", "Семенова"}));
        QCOMPARE(c.offered(F::Surname, "СЕМЕ"), QStringList({"Семёнов", "Семенова"}));
        QCOMPARE(c.offered(F::Surname, "семёнов"), QStringList({"Семенова"})); // not the value typed
        QCOMPARE(c.offered(F::GivenName, "се"), QStringList());                // each field its own values
        QCOMPARE(c.offered(F::Address, "сад"),
                 QStringList({"Садовый пер., д. 1", "г. Тверь, ул. Садовая, д. 5"}));
        QCOMPARE(c.offered(F::Address, "ад"), QStringList()); // within a word: no
        c.count(F::Surname, "Семёнов", -3);                   // its file gone
        QCOMPARE(c.offered(F::Surname, "се"), QStringList({"Сергеев", "Семенова"}));
        QCOMPARE(c.offered(F::Surname, "се", 1), QStringList({"Сергеев"}));

        c.countShippedPhrases();
        QVERIFY(c.offered(F::StatementTitle, "по").contains("По месту жительства"));
        QVERIFY(c.offered(F::Severity, "ко").contains("ст. 20.1 КоАП РФ (мелкое хулиганство)"));
    }

    // The office's phrase file beside бланк.ini: the nearest one above the folder, in the
    // Windows encoding too.
    void phraseFile()
    {
        using F = archive::CompletionField;
        QDir().mkpath(m_dir.filePath("office/district/2024"));
        const QString path = m_dir.filePath("office/фразы.ini");
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(*IniFile::cp1251Bytes(
            QString("; the office's phrases\r\n[Как характеризуется]\r\nхарактеризуется "
                    "посредственно\r\n\r\n[тяжесть]\r\nст. 20.25 КоАП РФ\r\n[другое]\r\n"
                    "ничего\r\n")));
        file.close();
        QCOMPARE(archive::Completions::findPhraseFile(m_dir.filePath("office/district/2024")), path);
        QCOMPARE(archive::Completions::findPhraseFile(m_dir.filePath("free")), QString());
        archive::Completions c;
        QString error;
        QVERIFY(c.countPhraseFile(path, &error));
        QCOMPARE(c.offered(F::StatementValue, "хар"), QStringList({"характеризуется посредственно"}));
        QCOMPARE(c.offered(F::Severity, "ст"), QStringList({"ст. 20.25 КоАП РФ"}));
        QCOMPARE(c.offered(F::StatementValue, "ни"), QStringList());
        QVERIFY(c.countPhraseFile(m_dir.filePath("office/none.ini"), &error));
    }

    // An address of another file of the folder is offered after two letters and taken with the
    // arrows and Enter; on the next opening it comes from the records kept, and a file deleted
    // meanwhile offers nothing.
    void addressOfAnotherFileOffered()
    {
        QDir().mkpath(m_dir.filePath("flats"));
        const QString other = writeWithAddress(m_dir.filePath("flats/other.har"),
                                               "г. Тверь, ул. Садовая, д. 5", "г. Тверь, ул. Садовая, д. 5");
        const QString gone = writeWithAddress(m_dir.filePath("flats/gone.har"), "г. Тверь, пр-т Мира, д. 1",
                                              "г. Тверь, пр-т Мира, д. 1");
        QVERIFY(!other.isEmpty() && !gone.isEmpty());
        QVERIFY(form()->open_har(fixture("mine.har", "flats")));
        ArchiveCompletion *completion = form()->completion();
        QCOMPARE(completion->folder(), m_dir.filePath("flats"));
        QVERIFY(!completion->index()); // opening a file reads no folder

        auto *residence = child<QLineEdit>("Edit7");
        auto *completer = residence->findChild<QCompleter *>();
        QVERIFY(completer);
        residence->setFocus();
        residence->clear();
        type(residence, "г"); // the folder is read from the first letter typed
        QVERIFY(completion->index());
        QTRY_VERIFY(!completion->index()->isScanning());
        QCOMPARE(shown(completer), QStringList());
        type(residence, ".");
        // every address of the folder, the two that two addresses of a file share first
        QCOMPARE(shown(completer),
                 QStringList({"г. Тверь, пр-т Мира, д. 1", "г. Тверь, ул. Садовая, д. 5",
                              "г. Тверь, пр-т Чайковского, д. 7", "г. Тверь, ул. Советская, д. 12, кв. 4"}));
        residence->clear();
        type(residence, "са");
        QCOMPARE(shown(completer), QStringList({"г. Тверь, ул. Садовая, д. 5"}));
        QCOMPARE(residence->text(), "са"); // only offered
        QTest::keyClick(completer->popup(), Qt::Key_Down);
        QCOMPARE(residence->text(), "са");
        QTest::keyClick(completer->popup(), Qt::Key_Return);
        QCOMPARE(residence->text(), "г. Тверь, ул. Садовая, д. 5");
        QVERIFY(!completer->popup()->isVisible());
        QCOMPARE(form()->recordFromForm().resideAddress, "г. Тверь, ул. Садовая, д. 5");
        m_run.prompts->answers = {Answer::No};
        m_run.stop();

        // the next opening: the other file changed without its size or time changing, so only
        // the kept record can offer its old address; the deleted one offers nothing
        struct stat before;
        QVERIFY(::stat(QFile::encodeName(other).constData(), &before) == 0);
        QVERIFY(
            !writeWithAddress(other, "г. Тверь, ул. Садовое, д. 5", "г. Тверь, ул. Садовое, д. 5").isEmpty());
        QVERIFY(keepTimes(other, before));
        QVERIFY(QFile::remove(gone));
        m_run.start();
        QVERIFY(form()->open_har(fixture("mine.har", "flats")));
        residence = child<QLineEdit>("Edit7");
        completer = residence->findChild<QCompleter *>();
        residence->setFocus();
        residence->clear();
        type(residence, "г");
        QTRY_VERIFY(!form()->completion()->index()->isScanning());
        type(residence, ".");
        QVERIFY(shown(completer).contains("г. Тверь, ул. Садовая, д. 5"));
        QVERIFY(!shown(completer).contains("г. Тверь, ул. Садовое, д. 5"));
        QVERIFY(!shown(completer).contains("г. Тверь, пр-т Мира, д. 1"));
    }

    // The entry dialogs offer the office's phrases, from its file beside the characteristics;
    // the severity box types nothing for the user.
    void entryDialogsOfferThePhrases()
    {
        QDir().mkpath(m_dir.filePath("phrases"));
        QFile file(m_dir.filePath("phrases/фразы.ini"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write("[как характеризуется]\nхарактеризуется посредственно\n");
        file.close();
        QVERIFY(form()->open_har(fixture("a.har", "phrases")));

        QStringList values, severities;
        QString severityText;
        m_run.prompts->dialogs = {[&](QDialog *d) {
            auto *how = d->findChild<QLineEdit *>("Edit2");
            how->setFocus();
            type(how, "ха");
            values = shown(how->findChild<QCompleter *>());
            return int(QDialog::Rejected);
        }};
        child<QPushButton>("Button1")->click(); // "Добавить" a statement
        QCOMPARE(values, QStringList({"характеризуется посредственно"}));

        m_run.prompts->dialogs = {[&](QDialog *d) {
            auto *severity = d->findChild<QComboBox *>("ComboBox1");
            severity->lineEdit()->clear();
            severity->setFocus();
            type(severity->lineEdit(), "ст. 20.2");
            severityText = severity->lineEdit()->text();
            severities = shown(severity->lineEdit()->findChild<QCompleter *>());
            return int(QDialog::Rejected);
        }};
        child<QPushButton>("Button4")->click(); // "Добавить" a criminal liability row
        QCOMPARE(severityText, "ст. 20.2");
        QCOMPARE(severities.value(0), "ст. 20.20 КоАП РФ (потребление алкоголя в общественных местах)");
        QVERIFY(m_run.prompts->unexpected.isEmpty());
    }

    // The entry dialogs offer the severities and statements other files of the folder hold,
    // after two letters, taken with the arrows and Enter, Enter again accepting the dialog; the
    // next opening offers them from the records kept, and a file deleted meanwhile nothing.
    void entryDialogsOfferTheFoldersValues()
    {
        QDir().mkpath(m_dir.filePath("rows"));
        // cp1251 keeps the length of each text replaced: the same size, for the second opening
        const QString other = writeReplaced(m_dir.filePath("rows/other.har"),
                                            {{"title2=Соседи", "title2=Староста"},
                                             {"value2=жалоб не поступало", "value2=жалоб нет и не было"},
                                             {"heaviness0=ст. 20.1 КоАП", "heaviness0=ст. 19.3 КоАП"}});
        const QString gone = writeReplaced(m_dir.filePath("rows/gone.har"),
                                           {{"title2=Соседи", "title2=Сослуживцы"},
                                            {"heaviness0=ст. 20.1 КоАП", "heaviness0=ст. 19.1 КоАП"}});
        QVERIFY(!other.isEmpty() && !gone.isEmpty());
        QVERIFY(form()->open_har(fixture("mine.har", "rows")));
        ArchiveCompletion *completion = form()->completion();
        const auto readFolder = [&](QLineEdit *edit) {
            type(edit, edit->text().isEmpty() ? QStringLiteral("с") : QString());
            return QTest::qWaitFor([&] { return completion->index() && !completion->index()->isScanning(); });
        };

        QStringList titles, values, severities;
        QString accepting;
        bool read = false;
        m_run.prompts->dialogs = {[&](QDialog *d) {
            d->show();
            auto *title = d->findChild<QLineEdit *>("Edit1");
            auto *how = d->findChild<QLineEdit *>("Edit2");
            title->setFocus();
            read = readFolder(title);
            type(title, "о");
            titles = shown(title->findChild<QCompleter *>());
            title->clear();
            type(title, "ст");
            QCompleter *completer = title->findChild<QCompleter *>();
            QTest::keyClick(completer->popup(), Qt::Key_Down);
            QTest::keyClick(completer->popup(), Qt::Key_Return);
            QTest::keyClick(title, Qt::Key_Tab);
            type(how, "жалоб н");
            values = shown(how->findChild<QCompleter *>());
            completer = how->findChild<QCompleter *>();
            QTest::keyClick(completer->popup(), Qt::Key_Down);
            QTest::keyClick(completer->popup(), Qt::Key_Return);
            QTest::keyClick(how, Qt::Key_Return); // the list's Enter took the value, not the dialog
            QTest::keyClick(how, Qt::Key_Tab);
            accepting = d->focusWidget() ? d->focusWidget()->objectName() : QString();
            QTest::keyClick(d->focusWidget(), Qt::Key_Return); // «Принять»
            return d->result();
        }};
        child<QPushButton>("Button1")->click(); // "Добавить" a statement
        QVERIFY(read);
        QCOMPARE(accepting, "Button1");
        // the fixture's «Соседи» in two files and the program's phrases, then the deleted file's
        QCOMPARE(titles, QStringList({"Соседи", "Сослуживцы"}));
        QCOMPARE(values, QStringList({"жалоб не поступало", "жалоб нет и не было"}));
        QCOMPARE(form()->recordFromForm().description.value(3),
                 (TDescriptionEntry{"Староста", "жалоб не поступало"}));

        m_run.prompts->dialogs = {[&](QDialog *d) {
            auto *severity = d->findChild<QComboBox *>("ComboBox1")->lineEdit();
            severity->clear();
            severity->setFocus();
            type(severity, "ст. 19");
            severities = shown(severity->findChild<QCompleter *>());
            QCompleter *completer = severity->findChild<QCompleter *>();
            QTest::keyClick(completer->popup(), Qt::Key_Down);
            QTest::keyClick(completer->popup(), Qt::Key_Return);
            severities << severity->text();
            return int(QDialog::Rejected);
        }};
        child<QPushButton>("Button4")->click(); // "Добавить" a criminal liability row
        QCOMPARE(severities, QStringList({"ст. 19.1 КоАП", "ст. 19.3 КоАП", "ст. 19.1 КоАП"}));
        QVERIFY(m_run.prompts->unexpected.isEmpty());
        m_run.prompts->answers = {Answer::No};
        m_run.stop();

        // the next opening: the other file changed without its size or time changing, so only
        // the kept record can offer its old statement; the deleted one offers nothing
        struct stat before;
        QVERIFY(::stat(QFile::encodeName(other).constData(), &before) == 0);
        QVERIFY(!writeReplaced(other, {{"title2=Соседи", "title2=Старосте"},
                                       {"value2=жалоб не поступало", "value2=жалоб нет и не было"},
                                       {"heaviness0=ст. 20.1 КоАП", "heaviness0=ст. 19.3 КоАП"}})
                     .isEmpty());
        QCOMPARE(QFileInfo(other).size(), qint64(before.st_size));
        QVERIFY(keepTimes(other, before));
        QVERIFY(QFile::remove(gone));
        m_run.start();
        QVERIFY(form()->open_har(fixture("mine.har", "rows")));
        completion = form()->completion();
        read = false;
        m_run.prompts->dialogs = {[&](QDialog *d) {
            auto *title = d->findChild<QLineEdit *>("Edit1");
            title->clear();
            title->setFocus();
            read = readFolder(title);
            type(title, "т");
            titles = shown(title->findChild<QCompleter *>());
            title->clear();
            type(title, "со");
            titles += shown(title->findChild<QCompleter *>());
            return int(QDialog::Rejected);
        }};
        child<QPushButton>("Button1")->click();
        QVERIFY(read);
        QCOMPARE(titles, QStringList({"Староста", "Соседи"}));
        QVERIFY(m_run.prompts->unexpected.isEmpty());
    }

    // The guide lists the key of every menu command, as the menus show it.
    void theGuideListsEveryKey()
    {
        QFile guide(QStringLiteral(ORVALIS_TEST_DATA "/../../resources/guide.html"));
        QVERIFY(guide.open(QIODevice::ReadOnly));
        const QString text = QString::fromUtf8(guide.readAll());
        QStringList missing;
        int keys = 0;
        const std::function<void(QMenu *)> walk = [&](QMenu *menu) {
            for (QAction *a : menu->actions()) {
                if (a->menu())
                    walk(a->menu());
                for (const QKeySequence &key : a->shortcuts()) {
                    ++keys;
                    const QString shown = "<kbd>" + key.toString(QKeySequence::PortableText) + "</kbd>";
                    if (!text.contains(shown))
                        missing << a->objectName() + " " + shown;
                }
            }
        };
        for (QAction *a : form()->menuBar()->actions())
            walk(a->menu());
        QVERIFY(keys >= 19);
        QVERIFY2(missing.isEmpty(), qPrintable(missing.join(", ")));
    }

    // Each use of an entry dialog begins at its first field, wherever the last one ended.
    void entryDialogsBeginAtTheFirstField()
    {
        QStringList focused;
        const auto endOnTheButton = [&](QDialog *d) {
            d->show();
            focused << (d->focusWidget() ? d->focusWidget()->objectName() : QString());
            d->findChild<QPushButton *>("Button2")->setFocus();
            d->hide();
            return int(QDialog::Rejected);
        };
        m_run.prompts->dialogs = {endOnTheButton, endOnTheButton, endOnTheButton, endOnTheButton};
        child<QPushButton>("Button1")->click(); // a statement
        form()->findChild<QDialog *>("TEdit_frm2")->findChild<QPushButton *>("Button2")->setFocus();
        child<QPushButton>("Button1")->click();
        child<QPushButton>("Button4")->click(); // a liability row
        child<QPushButton>("Button4")->click();
        QCOMPARE(focused, QStringList({"Edit1", "Edit1", "DateTimePicker1", "DateTimePicker1"}));
        QVERIFY(m_run.prompts->unexpected.isEmpty());
    }

    // Save As after "Новый" proposes the new person's own name in the folder of the last
    // file, never the previous person's file.
    void saveAsProposesTheRecordsName()
    {
        const QString first = fixture("Кузнецов Пётр Ильич.har", "archive");
        QVERIFY(form()->open_har(first));
        // the open file's own name is taken: a copy gets a name of its own
        auto [proposed, folder] = saveDialogProposal();
        QCOMPARE(proposed, m_dir.filePath("archive/Кузнецов Пётр Ильич (2).har"));

        form()->findChild<QAction *>("N5")->trigger();
        child<QLineEdit>("Edit1")->setText("Кузнецова");
        child<QLineEdit>("Edit2")->setText("Анна: мать");
        child<QLineEdit>("Edit3")->setText("Сергеевна");
        std::tie(proposed, folder) = saveDialogProposal();
        QCOMPARE(proposed, m_dir.filePath("archive/Кузнецова Анна мать Сергеевна.har"));
        QCOMPARE(folder, m_dir.filePath("archive"));

        // the name of an existing file is never proposed
        child<QLineEdit>("Edit2")->setText("Пётр");
        child<QLineEdit>("Edit1")->setText("Кузнецов");
        child<QLineEdit>("Edit3")->setText("Ильич");
        std::tie(proposed, folder) = saveDialogProposal();
        QCOMPARE(proposed, m_dir.filePath("archive/Кузнецов Пётр Ильич (2).har"));
        QVERIFY(m_run.prompts->unexpected.isEmpty());
    }

    // Save As to a name another file has says so, and whose characteristic that file holds,
    // before it is replaced; «Нет» brings the dialog back on the name and writes nothing.
    void anExistingFileIsNamedBeforeItIsReplaced()
    {
        QDir().mkpath(m_dir.filePath("names"));
        const QString anna = writeReplaced(m_dir.filePath("names/Кузнецова Анна.har"),
                                           {{"name=Кузнецов", "name=Кузнецова"},
                                            {"lastname=Пётр", "lastname=Анна"},
                                            {"patronymic=Ильич", "patronymic=Сергеевна"}});
        QVERIFY(!anna.isEmpty());
        const QByteArray annas = [&] {
            QFile f(anna);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        }();
        const auto bytesOf = [](const QString &path) {
            QFile f(path);
            return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
        };
        ScriptedPrompts *p = m_run.prompts.get();
        child<QLineEdit>("Edit1")->setText("Кузнецов");
        child<QLineEdit>("Edit2")->setText("Пётр");

        p->files = {anna, QString()};
        p->replaceFileAnswers = {false};
        trigger("N6");
        QCOMPARE(p->asked, QStringList({"SD", "confirmReplaceFile", "SD"}));
        QCOMPARE(p->questions.last(),
                 QString("Файл «%1» уже есть: в нём характеристика «Кузнецова Анна Сергеевна».\n"
                         "Заменить его? То, что в нём записано, пропадёт.")
                     .arg(anna));
        QCOMPARE(form()->findChild<QFileDialog *>("SD")->selectedFiles().value(0), anna);
        QCOMPARE(bytesOf(anna), annas);
        QVERIFY(form()->currentFileName().isEmpty());

        // a file that holds no characteristic is said to be so
        const QString empty = m_dir.filePath("names/пусто.har");
        QVERIFY(QFile(empty).open(QIODevice::WriteOnly));
        p->files = {empty, QString()};
        p->replaceFileAnswers = {false};
        trigger("N6");
        QVERIFY2(
            p->questions.last().startsWith(QString("Файл «%1» уже есть: прочитать его как характеристику "
                                                   "не удалось")
                                               .arg(empty)),
            qPrintable(p->questions.last()));
        QCOMPARE(QFileInfo(empty).size(), 0);

        // «Заменить»: written over; then the open file's own name asks nothing
        p->asked.clear();
        p->files = {anna};
        p->replaceFileAnswers = {true};
        trigger("N6");
        QCOMPARE(p->asked, QStringList({"SD", "confirmReplaceFile"}));
        QCOMPARE(form()->currentFileName(), anna);
        TCharacteristic written;
        QString error;
        QCOMPARE(har::readFile(anna, FormatSettings::system(), &written, &error), har::ReadStatus::Ok);
        QCOMPARE(written.givenName, "Пётр");
        p->asked.clear();
        p->files = {anna};
        trigger("N6");
        QCOMPARE(p->asked, QStringList({"SD"}));
        QVERIFY(p->unexpected.isEmpty());
    }

    // Every file dialog starts in the folder of the open file, else of the card index, else
    // the last one used, else the home folder.
    void dialogsStartWhereTheWorkIs()
    {
        auto *open = [this] {
            m_run.prompts->files = {QString()};
            form()->findChild<QAction *>("N2")->trigger();
            return form()->findChild<QFileDialog *>("OD");
        }();
        QCOMPARE(open->directory().absolutePath(), QDir::homePath());

        const QString file = fixture("a.har", "work");
        m_run.prompts->files = {file};
        form()->findChild<QAction *>("N2")->trigger();
        QCOMPARE(form()->currentFileName(), file);
        m_run.prompts->files = {QString()};
        form()->findChild<QAction *>("N2")->trigger();
        QCOMPARE(open->directory().absolutePath(), m_dir.filePath("work"));

        // a new one: the card index's folder
        QDir().mkpath(m_dir.filePath("index"));
        m_run.program->openCardIndex(m_dir.filePath("index"));
        m_run.program->form1.startNewIn(m_dir.filePath("index"));
        form()->findChild<QAction *>("N5")->trigger();
        m_run.prompts->files = {QString()};
        form()->findChild<QAction *>("N2")->trigger();
        QCOMPARE(open->directory().absolutePath(), m_dir.filePath("work")); // the last file's
        m_run.stop();

        // the next start: nothing open, no card index, the folder last used
        m_run.start();
        m_run.prompts->files = {QString()};
        form()->findChild<QAction *>("N2")->trigger();
        QCOMPARE(form()->findChild<QFileDialog *>("OD")->directory().absolutePath(), m_dir.filePath("work"));
        m_run.program->openCardIndex(m_dir.filePath("index"));
        m_run.prompts->files = {QString()};
        form()->findChild<QAction *>("N2")->trigger();
        QCOMPARE(form()->findChild<QFileDialog *>("OD")->directory().absolutePath(), m_dir.filePath("index"));
        QVERIFY(m_run.prompts->unexpected.isEmpty());
    }

    // Printing to a file and exporting propose the person's name with a share's characters
    // only, as a whole file name (not the document's title with its colon).
    void documentsProposeASafeName()
    {
        QVERIFY(form()->open_har(fixture("Кузнецов.har", "docs")));
        giveBlank();
        m_run.prompts->misspeltAnswers = {true, true};
        QString offered, shown;
        m_run.prompts->dialogs = {requisitesAsOffered, [&](QDialog *d) {
                                      auto *dialog = qobject_cast<QPrintDialog *>(d);
                                      offered = dialog->printer()->outputFileName();
                                      if (auto *edit = dialog->findChild<QLineEdit *>("filename"))
                                          shown = edit->text();
                                      return int(QDialog::Rejected);
                                  }};
        form()->findChild<QAction *>("PrintAction")->trigger();
        QCOMPARE(offered, m_dir.filePath("docs/Кузнецов Пётр Ильич.pdf"));
        QCOMPARE(shown, offered);

        m_run.prompts->files = {QString()};
        m_run.prompts->dialogs = {requisitesAsOffered};
        form()->findChild<QAction *>("ExportAction")->trigger();
        auto *dialog = form()->findChild<QFileDialog *>("ExportDialog");
        QCOMPARE(dialog->selectedFiles().value(0), m_dir.filePath("docs/Кузнецов Пётр Ильич.pdf"));
        QVERIFY(m_run.prompts->misspeltAnswers.empty());
    }

    // Printing and exporting with words the spelling check marks wrong ask first, naming them.
    void misspeltWordsAskBeforeTheDocumentLeaves()
    {
        giveBlank();
        form()->session()->change(har::FieldId::Sex, QVariant(0)); // nothing for the document to guess
        using F = har::FieldId;
        auto *notes = child<QPlainTextEdit>("Memo1");
        notes->setPlainText("Сосед: работает хорошо, в дом састоит.\nПо дом вадителем, састоит.");
        form()->session()->change(
            F::Description, QVariant::fromValue(QList<TDescriptionEntry>{{"По месту", "отзыв хорошо"}}));
        const QString pdf = m_dir.filePath("spelt.pdf");
        m_run.prompts->misspeltAnswers = {false};
        form()->findChild<QAction *>("ExportAction")->trigger();
        QCOMPARE(m_run.prompts->asked, QStringList({"confirmMisspelt"})); // no file chosen
        QCOMPARE(m_run.prompts->misspelt, QStringList({"месту састоит вадителем"}));
        QVERIFY(m_run.prompts->questions.last().contains("«састоит», «вадителем»"));

        m_run.prompts->misspeltAnswers = {true};
        m_run.prompts->files = {pdf};
        m_run.prompts->dialogs = {requisitesAsOffered};
        form()->findChild<QAction *>("ExportAction")->trigger();
        QVERIFY(QFile::exists(pdf));

        m_run.prompts->misspeltAnswers = {false};
        form()->findChild<QAction *>("PrintAction")->trigger();
        QCOMPARE(m_run.prompts->asked.last(), "confirmMisspelt"); // no print dialog

        // mended: nothing is asked
        notes->setPlainText("Сосед работает хорошо.");
        form()->session()->change(F::Description, QVariant::fromValue(QList<TDescriptionEntry>{}));
        m_run.prompts->asked.clear();
        m_run.prompts->files = {QString()};
        m_run.prompts->dialogs = {requisitesAsOffered};
        form()->findChild<QAction *>("ExportAction")->trigger();
        QCOMPARE(m_run.prompts->asked, QStringList({"RequisitesDialog", "ExportDialog"}));
        QVERIFY(m_run.prompts->unexpected.isEmpty());
    }

    // What the document would have to guess is said before it is printed or exported, a
    // sentence each; «Отмена» writes nothing and shows no further dialog.
    void documentWarningsAskBeforeTheDocumentLeaves()
    {
        QVERIFY(form()->open_har(fixture("Кузнецов.har", "docs")));
        giveBlank();
        form()->session()->change(har::FieldId::Sex, QVariant(-1)); // the patronymic says a man
        ScriptedPrompts *p = m_run.prompts.get();
        const QString pdf = m_dir.filePath("docs/warned.pdf");
        p->misspeltAnswers = {true};
        p->warningAnswers = {false};
        trigger("ExportAction");
        QCOMPARE(p->asked, QStringList({"confirmMisspelt", "confirmDocumentWarnings"}));
        QVERIFY2(p->warnings.value(0).startsWith("Пол не выбран"), qPrintable(p->warnings.value(0)));
        QVERIFY(p->questions.last().contains("• Пол не выбран"));

        p->misspeltAnswers = {true};
        p->warningAnswers = {true};
        p->files = {pdf};
        p->dialogs = {requisitesAsOffered};
        trigger("ExportAction");
        QVERIFY(QFile::exists(pdf));
        QCOMPARE(p->asked.mid(2), QStringList({"confirmMisspelt", "confirmDocumentWarnings",
                                               "RequisitesDialog", "ExportDialog"}));

        p->asked.clear();
        p->misspeltAnswers = {true, true};
        p->warningAnswers = {false, true};
        p->dialogs = {requisitesAsOffered, [](QDialog *) { return int(QDialog::Rejected); }};
        trigger("PrintAction");
        trigger("PrintAction");
        QCOMPARE(p->asked, QStringList({"confirmMisspelt", "confirmDocumentWarnings", "confirmMisspelt",
                                        "confirmDocumentWarnings", "RequisitesDialog", "PrintDialog"}));

        // the sex chosen: nothing to warn of
        form()->session()->change(har::FieldId::Sex, QVariant(0));
        p->asked.clear();
        p->misspeltAnswers = {true};
        p->files = {QString()};
        p->dialogs = {requisitesAsOffered};
        trigger("ExportAction");
        QCOMPARE(p->asked, QStringList({"confirmMisspelt", "RequisitesDialog", "ExportDialog"}));
        QVERIFY(p->unexpected.isEmpty());
    }

    // With no blank at all, printing and exporting say so first and offer the blank's dialog;
    // the document is then made with what the dialog took. «Отмена» writes nothing.
    void noBlankSaysSoAndOffersItsDialog()
    {
        QVERIFY(form()->open_har(fixture("Кузнецов.har", "docs")));
        ScriptedPrompts *p = m_run.prompts.get();
        p->misspeltAnswers = {true, true, true};
        p->noBlankAnswers = {Prompts::NoBlankChoice::Cancel, Prompts::NoBlankChoice::EditBlank,
                             Prompts::NoBlankChoice::Anyway};
        p->dialogs = {[](QDialog *) { return int(QDialog::Rejected); }, requisitesAsOffered};
        const QString bare = m_dir.filePath("docs/bare.html");
        p->files = {bare};
        trigger("ExportAction"); // cancelled
        trigger("ExportAction"); // the blank's dialog cancelled
        trigger("ExportAction"); // written without a blank
        QCOMPARE(p->asked,
                 QStringList({"confirmMisspelt", "askNoBlank", "confirmMisspelt", "askNoBlank", "BlankDialog",
                              "confirmMisspelt", "askNoBlank", "RequisitesDialog", "ExportDialog"}));
        QVERIFY(QFile::exists(bare));
        QVERIFY(p->questions.last().contains("Бланк документа не заполнен"));

        p->asked.clear();
        p->misspeltAnswers = {true};
        p->noBlankAnswers = {Prompts::NoBlankChoice::EditBlank};
        p->dialogs = {[](QDialog *d) {
                          d->findChild<QLineEdit *>("SignerEdit")->setText("П. И. Сидоров");
                          return int(QDialog::Accepted);
                      },
                      requisitesAsOffered, [](QDialog *) { return int(QDialog::Rejected); }};
        trigger("PrintAction");
        QCOMPARE(p->asked, QStringList({"confirmMisspelt", "askNoBlank", "BlankDialog", "RequisitesDialog",
                                        "PrintDialog"}));
        QCOMPARE(DocumentCommands::savedOptions().blank.signer, "П. И. Сидоров");

        // a blank now: not asked again, and the document is signed
        p->asked.clear();
        p->misspeltAnswers = {true};
        const QString signed_ = m_dir.filePath("docs/signed.html");
        p->files = {signed_};
        p->dialogs = {requisitesAsOffered};
        trigger("ExportAction");
        QCOMPARE(p->asked, QStringList({"confirmMisspelt", "RequisitesDialog", "ExportDialog"}));
        QFile f(signed_);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QVERIFY(QString::fromUtf8(f.readAll()).replace(QChar(0x00A0), u' ').contains("П. И. Сидоров"));
        QVERIFY(p->unexpected.isEmpty());
    }
    // The document's own requisites, asked before it is printed or exported: what the dialog
    // takes reaches the document in each format, what is left empty prints nothing. The number
    // and the request stay with the open file; the addressee and the purpose are offered for
    // the next one. «Отмена» writes nothing.
    void requisitesReachTheDocument()
    {
        QVERIFY(form()->open_har(fixture("Кузнецов.har", "requisites")));
        giveBlank();
        form()->session()->change(har::FieldId::Sex, QVariant(0)); // nothing for the document to guess
        ScriptedPrompts *p = m_run.prompts.get();
        struct Shown
        {
            QString number, requestNumber, addressee, purpose;
            bool dated = false;
        };
        QList<Shown> shown;
        // the dialog: what it offered is kept, then it is filled (nothing given: emptied)
        const auto fill = [&](std::optional<doc::Requisites> given) {
            return [&shown, given](QDialog *d) {
                if (d->objectName() != "RequisitesDialog")
                    return int(QDialog::Rejected);
                auto *number = d->findChild<QLineEdit *>("NumberEdit");
                auto *request = d->findChild<QLineEdit *>("RequestNumberEdit");
                auto *dated = d->findChild<QCheckBox *>("RequestDateCheck");
                auto *date = d->findChild<QDateEdit *>("RequestDateEdit");
                auto *addressee = d->findChild<QPlainTextEdit *>("AddresseeEdit");
                auto *purpose = d->findChild<QLineEdit *>("PurposeEdit");
                shown.append({number->text(), request->text(), addressee->toPlainText(), purpose->text(),
                              dated->isChecked()});
                if (!given)
                    return int(QDialog::Accepted);
                number->setText(given->number);
                request->setText(given->requestNumber);
                dated->setChecked(given->requestDate.isValid());
                if (given->requestDate.isValid())
                    date->setDate(given->requestDate);
                addressee->setPlainText(given->addressee);
                purpose->setText(given->purpose);
                return int(QDialog::Accepted);
            };
        };
        // the text of a written document as a reader sees it, no-break spaces as spaces
        const auto textOf = [](const QString &file) {
            QString text;
            if (file.endsWith(".html")) {
                text = QString::fromUtf8(readAll(file))
                           .replace("&nbsp;", " ")
                           .replace(QRegularExpression("<br */?>|</p>|</td>"), " ")
                           .remove(QRegularExpression("<style>.*</style>",
                                                      QRegularExpression::DotMatchesEverythingOption));
            } else {
                QProcess unzip;
                unzip.start("unzip",
                            {"-p", file, file.endsWith(".odt") ? "content.xml" : "word/document.xml"});
                [&] { QVERIFY(unzip.waitForFinished(-1) && unzip.exitCode() == 0); }();
                text = QString::fromUtf8(unzip.readAllStandardOutput());
                text.replace(QRegularExpression("<text:line-break/>|<w:br/>|</text:p>|</w:p>"), " ");
            }
            return text.remove(QRegularExpression("<[^>]*>")).replace(QChar(0x00A0), u' ').simplified();
        };
        const auto exported = [&](const QString &name, std::optional<doc::Requisites> given) {
            const QString file = m_dir.filePath("requisites/" + name);
            p->misspeltAnswers = {true};
            p->files = {file};
            p->dialogs = {fill(given)};
            trigger("ExportAction");
            return QFile::exists(file) ? textOf(file) : QString();
        };

        doc::Requisites r;
        r.number = "№ 7/15";
        r.requestNumber = "3/1-120";
        r.requestDate = QDate(2026, 12, 2);
        r.addressee = "Военному комиссару\nг. Твери";
        r.purpose = "военный комиссариат г. Твери";
        for (const char *name : {"a.html", "a.odt", "a.docx"}) {
            const QString text = exported(QString::fromLatin1(name), r);
            QVERIFY2(text.contains(" № 7/15") && !text.contains("№ №"), qPrintable(name + (": " + text)));
            QVERIFY2(text.contains("На № 3/1-120 от 02.12.2026"), name);
            QVERIFY2(text.contains("Военному комиссару г. Твери"), qPrintable(name + (": " + text)));
            QVERIFY2(text.contains("Характеристика выдана для представления в военный комиссариат г. Твери."),
                     name);
        }
        // printed the same: to a PDF file through the print dialog
        const QString printed = m_dir.filePath("requisites/printed.pdf");
        p->misspeltAnswers = {true};
        p->dialogs = {fill(std::nullopt), [&](QDialog *d) {
                          auto *dialog = qobject_cast<QPrintDialog *>(d);
                          if (!dialog)
                              return int(QDialog::Rejected);
                          dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                          dialog->printer()->setOutputFileName(printed);
                          return int(QDialog::Accepted);
                      }};
        trigger("PrintAction");
        QProcess pdf;
        pdf.start("pdftotext", {"-enc", "UTF-8", printed, "-"});
        QVERIFY(pdf.waitForFinished(-1));
        const QString printedText =
            QString::fromUtf8(pdf.readAllStandardOutput()).replace(QChar(0x00A0), u' ').simplified();
        QVERIFY2(printedText.contains("На № 3/1-120 от 02.12.2026"), qPrintable(printedText));
        QVERIFY(printedText.contains("для представления в военный комиссариат"));

        // offered again for the same file, each time as last given
        QCOMPARE(shown.size(), 4);
        for (const Shown &s : shown.mid(1)) {
            QCOMPARE(s.number, "№ 7/15");
            QCOMPARE(s.requestNumber, "3/1-120");
            QVERIFY(s.dated);
            QCOMPARE(s.addressee, "Военному комиссару\nг. Твери");
            QCOMPARE(s.purpose, "военный комиссариат г. Твери");
        }
        QVERIFY(!shown[0].dated && shown[0].number.isEmpty());

        // all emptied: nothing of them printed, in any format
        for (const char *name : {"b.html", "b.odt", "b.docx"}) {
            const QString text = exported(QString::fromLatin1(name), doc::Requisites());
            QVERIFY2(!text.isEmpty(), name);
            for (const char *gone :
                 {"7/15", "На №", "3/1-120", "02.12.2026", "Военному комиссару", "выдана для представления"})
                QVERIFY2(!text.contains(QString::fromUtf8(gone)),
                         qPrintable(QString::fromLatin1(name) + ": " + gone));
        }

        // «Отмена»: no file asked for, nothing written
        p->asked.clear();
        p->misspeltAnswers = {true};
        p->dialogs = {[](QDialog *) { return int(QDialog::Rejected); }};
        trigger("ExportAction");
        QCOMPARE(p->asked, QStringList({"confirmMisspelt", "RequisitesDialog"}));

        // another file: the number and the request are its own, the addressee and the purpose
        // those last given, kept in the settings for the next run too
        exported("c.html", r);
        QVERIFY(form()->open_har(fixture("Петров.har", "requisites")));
        form()->session()->change(har::FieldId::Sex, QVariant(0));
        shown.clear();
        const QString text = exported("d.html", std::nullopt);
        QCOMPARE(shown.size(), 1);
        QVERIFY(shown[0].number.isEmpty() && shown[0].requestNumber.isEmpty() && !shown[0].dated);
        QCOMPARE(shown[0].addressee, "Военному комиссару\nг. Твери");
        QCOMPARE(shown[0].purpose, "военный комиссариат г. Твери");
        QVERIFY(text.contains("Военному комиссару г. Твери"));
        QVERIFY(!text.contains("3/1-120"));
        QCOMPARE(UserSettings().value("document", "purpose"), "военный комиссариат г. Твери");

        // two new characteristics in a row, neither with a file yet: the second is not given
        // the number and the request of the first
        p->answers = {Prompts::Answer::No};
        form()->findChild<QAction *>("N5")->trigger();
        form()->session()->change(har::FieldId::Sex, QVariant(0));
        exported("e.html", r);
        p->answers = {Prompts::Answer::No};
        form()->findChild<QAction *>("N5")->trigger();
        form()->session()->change(har::FieldId::Sex, QVariant(0));
        shown.clear();
        exported("f.html", std::nullopt);
        QCOMPARE(shown.size(), 1);
        QVERIFY2(shown[0].number.isEmpty() && shown[0].requestNumber.isEmpty() && !shown[0].dated,
                 qPrintable(shown[0].number));
        QCOMPARE(shown[0].addressee, "Военному комиссару\nг. Твери");
        QVERIFY(p->unexpected.isEmpty());
    }
};

QTEST_MAIN(WritingTest)
#include "tst_writing.moc"
