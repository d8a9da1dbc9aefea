// SPDX-License-Identifier: GPL-3.0-or-later
// The interface in the user's language: English from the built-in translation, Russian, the
// language the texts are written in, when the user's languages include no other the program has.
#include "blankdialog.h"
#include "cardindexwindow.h"
#include "helpwindow.h"
#include "language.h"
#include "oserror.h"
#include "prompts.h"
#include "runningprogram.h"
#include "statuslabel.h"
#include "widgets.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTableView>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <cerrno>
#include <functional>

// Checks which interface language is picked from a list of preferences, and that the windows and
// messages then appear in it. The first test passes lists straight to the choosing function, the
// second takes the list from the process environment, and the third builds the program afresh for
// each language and compares texts gathered from its windows. The installed translation is shared
// by the whole process, so the tests that change it finish by installing Russian. The environment
// has to be set in main before the application object exists.
class LanguageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void chosenFromTheUsersLanguages_data()
    {
        // QFETCH looks columns up by name and type, so these must match the variables fetched in
        // the test function.
        QTest::addColumn<QStringList>("languages");
        QTest::addColumn<QString>("chosen");
        QTest::newRow("English") << QStringList{"en-US"} << "en";
        QTest::newRow("POSIX spelling") << QStringList{"en_GB"} << "en";
        // A language the program lacks is passed over, not treated as the end of the search: de-DE
        // and de are skipped and en-GB gives en.
        QTest::newRow("first one the program has") << QStringList{"de-DE", "de", "en-GB"} << "en";
        // The order of the list decides: ru-RU stands first, so en-US after it has no effect.
        QTest::newRow("Russian before English") << QStringList{"ru-RU", "en-US"} << "ru";
        QTest::newRow("none it has") << QStringList{"de-DE", "fr"} << "ru";
        QTest::newRow("C locale") << QStringList{"C"} << "ru";
        QTest::newRow("nothing") << QStringList{} << "ru";
    }
    void chosenFromTheUsersLanguages()
    {
        QFETCH(QStringList, languages);
        QFETCH(QString, chosen);
        QCOMPARE(orvalis::interfaceLanguage(languages), chosen);
    }

    // The environment of this test says LANGUAGE=de:en (see main below): the program reads it
    // as the desktop gives it.
    void followsTheSystemLanguage()
    {
        // Of de:en the program has only the second, so English is installed and the name reads in
        // Latin letters.
        installUserLanguage();
        QCOMPARE(programName(), "Orvalis");
        orvalis::installTranslations("ru");
        QCOMPARE(programName(), "Орвалис");
    }

    // A few texts of every window and of the messages, in English; then the same in Russian
    // once the translation is gone.
    void everyWindowSpeaksTheLanguage_data()
    {
        QTest::addColumn<QString>("language");
        QTest::addColumn<QStringList>("expected");
        // The rows run in this order, so the Russian one also shows that nothing English stays
        // behind from the row before.
        QTest::newRow("en")
            << "en"
            << QStringList{
                   "Orvalis",
                   "&File",
                   "&Edit",
                   "&New",
                   "Document &Kind",
                   "New characteristic, no file chosen yet",
                   "Date of conviction",
                   "Edit the Date",
                   "Add / Change an Entry",
                   "&Statement",
                   "About Orvalis",
                   "Card Index — cards",
                   "Surname",
                   "Document Letterhead",
                   "Help — Orvalis",
                   "Save the current characteristic?",
                   "The file “a.har” is already open: user ivanov, computer pc-7, since 10:30 01.02.2026.",
                   "there is no free space on the disk",
                   "the file is gone"};
        QTest::newRow("ru")
            << "ru"
            << QStringList{
                   "Орвалис",
                   "&Файл",
                   "&Правка",
                   "&Новый",
                   "Вид доку&мента",
                   "Новая характеристика, файл ещё не выбран",
                   "Дата осуждения",
                   "Редактирование даты",
                   "Добавление / изменение записи",
                   "&Наименование характеристики",
                   "О программе",
                   "Картотека — cards",
                   "Фамилия",
                   "Бланк документа",
                   "Справка — Орвалис",
                   "Сохранить текущую характеристику ?",
                   "Файл «a.har» уже открыт: пользователь ivanov, компьютер pc-7, с 10:30 01.02.2026.",
                   "на диске нет свободного места",
                   "файла больше нет"};
    }
    void everyWindowSpeaksTheLanguage()
    {
        QFETCH(QString, language);
        QFETCH(QStringList, expected);
        // Comes before the windows are built, because nothing below asks an existing window to
        // change its texts.
        orvalis::installTranslations(language);
        QTemporaryDir dir;
        // The folder's name ends up in the expected window title, “Card Index — cards”, so
        // renaming it means changing both rows.
        QVERIFY(QDir(dir.path()).mkdir("cards"));

        RunningProgram run;
        run.start();
        Program *p = run.program.get();
        TForm1 *form = &p->form1;
        TCardIndex *cardIndex = p->openCardIndex(dir.filePath("cards"));
        QVERIFY(cardIndex);
        auto *blank = new BlankDialog(form);
        form->findChild<QAction *>("N11")->trigger(); // the guide
        auto *help = form->findChild<HelpWindow *>("HelpWindow");
        QVERIFY(help);
        // Fixed, so that the lock message can be compared whole: it must read 10:30 01.02.2026 in
        // both languages.
        const QDateTime since(QDate(2026, 2, 1), QTime(10, 30));
        // Matched with the expected list by position alone: a text added or moved here needs the
        // same change in both rows. With the path /srv/a.har the message is expected to name just
        // a.har.
        const QStringList shown{
            form->windowTitle(),
            child<QMenu>(form, "N1")->title(),
            child<QMenu>(form, "EditMenu")->title(),
            child<QAction>(form, "N5")->text(),
            child<QMenu>(form, "KindMenu")->title(),
            child<StatusLabel>(form, "StatusLabel")->shownText(),
            child<QTableWidget>(form, "ListView2")->horizontalHeaderItem(0)->text(),
            p->form2->windowTitle(),
            p->editFrm->windowTitle(),
            p->editFrm2->findChild<QLabel *>("Label1")->text(),
            p->aboutBox->windowTitle(),
            cardIndex->windowTitle(),
            child<QTableView>(cardIndex, "Table")->model()->headerData(0, Qt::Horizontal).toString(),
            blank->windowTitle(),
            help->windowTitle(),
            saveQuestionText(),
            lockedText("/srv/a.har", "ivanov", "pc-7", since, QString()),
            storage::systemErrorText(ENOSPC),
            QCoreApplication::translate("archive", "файла больше нет"),
        };
        // value() gives an empty string past the end, so a missing entry shows up as a failed
        // comparison and not as an out-of-range access.
        for (qsizetype i = 0; i < expected.size(); ++i)
            QCOMPARE(shown.value(i), expected[i]);
        cardIndex->close();
        run.stop();
        orvalis::installTranslations("ru");
    }
};

int main(int argc, char **argv)
{
    // Must precede QApplication, so that Qt finds this list whenever it first reads the system
    // locale. German comes first to make the choice pass over a language the program lacks.
    qputenv("LANGUAGE", "de:en");
    QApplication app(argc, argv);
    LanguageTest test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_language.moc"
