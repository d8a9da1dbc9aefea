// SPDX-License-Identifier: GPL-3.0-or-later
// The window "Картотека": searching as the user types, opening a row through the save offer,
// a new characteristic in the folder, the list and the documents exported, the command line.
#include "batchexport.h"
#include "batchexportdialog.h"
#include "blank.h"
#include "cardindex.h"
#include "cardindexmodel.h"
#include "cardindexwindow.h"
#include "csvexport.h"
#include "files.h"
#include "harfile.h"
#include "inifile.h"
#include "recordcache.h"
#include "runningprogram.h"
#include "scriptedprompts.h"
#include "settings.h"
#include "slowfolder.h"
#include "widgets.h"

#include <QAbstractEventDispatcher>
#include <QAbstractItemModelTester>
#include <QAction>
#include <QCheckBox>
#include <QCollator>
#include <QComboBox>
#include <QDirIterator>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QShortcut>
#include <QSignalSpy>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <sys/stat.h>

using Answer = Prompts::Answer;

namespace {

void save(TCharacteristic c, const QString &path)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QString error;
    QVERIFY2(har::saveFile(c, path, FormatSettings::system(), &error), qPrintable(error));
}

TCharacteristic person(const QString &surname, bool criminal)
{
    TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
    c.surname = surname;
    c.registrationAddress = "ул. Озёрная, д. 1";
    if (criminal)
        c.previousConviction = {{QDate(2003, 2, 1), "тяжкое", true}};
    return c;
}

} // namespace

class CardIndexTest : public QObject
{
    Q_OBJECT

    RunningProgram m_run;
    QTemporaryDir m_dir;
    QString m_folder;

    TForm1 *form() const { return &m_run.program->form1; }
    TCardIndex *open()
    {
        TCardIndex *window = m_run.program->openCardIndex(m_folder);
        [&] {
            QVERIFY(window);
            QTRY_VERIFY_WITH_TIMEOUT(!window->index()->isScanning() && window->model()->shownCount() == 3,
                                     10000);
        }();
        return window;
    }
    template <class T> static T *in(TCardIndex *window, const char *name) { return child<T>(window, name); }

    // A script for the dialog of the documents' export: the format and the kind chosen.
    static std::function<int(QDialog *)> choosing(doc::Format format, doc::Kind kind)
    {
        return [format, kind](QDialog *d) {
            if (!qobject_cast<BatchExportDialog *>(d))
                return int(QDialog::Rejected);
            auto *formats = d->findChild<QComboBox *>("FormatBox");
            auto *kinds = d->findChild<QComboBox *>("KindBox");
            formats->setCurrentIndex(formats->findData(int(format)));
            kinds->setCurrentIndex(kinds->findData(int(kind)));
            return int(QDialog::Accepted);
        };
    }
    // The documents exported through the window: the format and the kind chosen in its dialog,
    // the folder given; waits for the account at the end (the export runs in a worker).
    void exportDocuments(TCardIndex *window, doc::Format format, doc::Kind kind, const QString &target)
    {
        const size_t before = m_run.prompts->reports.size();
        m_run.prompts->dialogs.push_back(choosing(format, kind));
        m_run.prompts->files.push_back(target);
        QTest::mouseClick(in<QPushButton>(window, "ExportDocumentsButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(
            size_t(m_run.prompts->reports.size()) > before || !m_run.prompts->unexpected.isEmpty(), 3600000);
        QVERIFY(!window->isExporting());
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_folder = m_dir.filePath("картотека");
        save(person("Кузнецов", true), m_folder + "/Кузнецов.har");
        save(person("Смирнова", false), m_folder + "/2025/Смирнова.HAR");
        QFile damaged(m_folder + "/испорчен.har");
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray("[main]\r\n\0\0", 10));
    }
    void init()
    {
        m_run.start();
        // the documents are signed: the export asks nothing about a blank
        doc::Blank signer;
        signer.signer = "П. И. Сидоров";
        QVERIFY(doc::storeUserBlank(&orvalis::userSettings(), signer, nullptr));
    }
    void cleanup() { m_run.stop(); }

    void searchAsYouType()
    {
        TCardIndex *window = open();
        QCOMPARE(window->windowTitle(), "Картотека — картотека");
        QCOMPARE(QApplication::focusWidget(), in<QLineEdit>(window, "SearchEdit"));
        QCOMPARE(in<QLabel>(window, "StatusLabel")->text(), "Показано 3 из 3; не удалось прочитать: 1");
        typeText(in<QLineEdit>(window, "SearchEdit"), "озерная");
        QCOMPARE(window->model()->shownCount(), 2); // the damaged file has no text to match
        in<QCheckBox>(window, "CriminalBox")->setChecked(true);
        QCOMPARE(window->model()->shownCount(), 1);
        QCOMPARE(window->model()->entryAt(0)->surname, "Кузнецов");
        QCOMPARE(in<QLabel>(window, "StatusLabel")->text(), "Показано 1 из 3; не удалось прочитать: 1");
        in<QCheckBox>(window, "CriminalBox")->setChecked(false);
        QCOMPARE(window->model()->shownCount(), 2);
        // letters typed narrow what is shown; a letter taken back or another word widens it again
        QLineEdit *search = in<QLineEdit>(window, "SearchEdit");
        search->setText("смирнова");
        QCOMPARE(window->model()->shownCount(), 1);
        QTest::keyClick(search, Qt::Key_Backspace);
        QCOMPARE(window->model()->shownCount(), 1);
        search->setText("кузнецов");
        QCOMPARE(window->model()->shownCount(), 1);
        QCOMPARE(window->model()->entryAt(0)->surname, "Кузнецов");
        search->setText("кузнецов озерная");
        QCOMPARE(window->model()->shownCount(), 1);
        search->setText("озерная");
        QCOMPARE(window->model()->shownCount(), 2);
        QTest::keyClick(in<QLineEdit>(window, "SearchEdit"), Qt::Key_Escape);
        QVERIFY(in<QLineEdit>(window, "SearchEdit")->text().isEmpty());
        QCOMPARE(window->model()->shownCount(), 3);
        // sorted by surname, Russian order; the unreadable row by its file
        window->model()->sort(CardIndexModel::Surname);
        QStringList order;
        for (int r = 0; r < 3; ++r)
            order << window->model()->entryAt(r)->relativePath;
        QCOMPARE(order, QStringList({"Кузнецов.har", "2025/Смирнова.HAR", "испорчен.har"}));
    }

    // A date found in its other forms: typed further, a date word may find rows the shorter
    // one did not ("6/12" is the 6th of December, "16/12" the 16th, the registration date of
    // both readable files), and letter by letter the rows are those of the whole word.
    void aDateTypedFurther()
    {
        TCardIndex *window = open();
        QLineEdit *search = in<QLineEdit>(window, "SearchEdit");
        search->setText("6/12");
        QCOMPARE(window->model()->shownCount(), 0);
        search->setText("16/12");
        QCOMPARE(window->model()->shownCount(), 2);
        search->clear();
        typeText(search, "16.12.2026");
        QCOMPARE(window->model()->shownCount(), 2);
        search->clear();
        typeText(search, "1.2.2003"); // the conviction's date
        QCOMPARE(window->model()->shownCount(), 1);
        QCOMPARE(window->model()->entryAt(0)->surname, "Кузнецов");
    }

    // The rows look as the style draws them: cells whole and cut, numbers to the right, the
    // selected row, the damaged one with its icon, in an active window and an inactive one.
    void cellsDrawnAsTheStyleDraws()
    {
        TCardIndex *window = open();
        auto *table = in<QTableView>(window, "Table");
        QCOMPARE(table->style()->name(), "fusion"); // the style whose cells are drawn from kept text
        table->setColumnWidth(CardIndexModel::Surname, 40);
        table->setColumnWidth(CardIndexModel::RegistrationAddress, 70);
        table->setColumnWidth(CardIndexModel::Criminal, 12);
        table->selectRow(1);
        QPalette palette = table->palette(); // an inactive window's colours told apart
        palette.setColor(QPalette::Inactive, QPalette::Text, Qt::darkRed);
        palette.setColor(QPalette::Inactive, QPalette::HighlightedText, Qt::yellow);
        table->setPalette(palette);
        const auto drawn = [&](QAbstractItemDelegate *delegate) {
            QAbstractItemDelegate *ours = table->itemDelegate();
            table->setItemDelegate(delegate);
            const QImage image = table->viewport()->grab().toImage();
            table->setItemDelegate(ours);
            return image;
        };
        QStyledItemDelegate style;
        QCOMPARE(drawn(table->itemDelegate()), drawn(&style));
        QApplication::setActiveWindow(nullptr);
        QVERIFY(!window->isActiveWindow());
        QCOMPARE(drawn(table->itemDelegate()), drawn(&style));
        table->setColumnWidth(CardIndexModel::Surname, 200); // the same texts, now whole
        QCOMPARE(drawn(table->itemDelegate()), drawn(&style));
    }

    // A letter typed or taken back takes out or puts back the runs of rows it changes, and no
    // more: the view keeps the rest (its current row, what it shows) and draws only what
    // changed. Another word shows the rows anew. Each step as a search typed at once would show.
    void aLetterChangesOnlyItsRows()
    {
        QTemporaryDir dir;
        const QStringList surnames = {"Кузнецов", "Кузьмин", "Смирнова", "Кузнецова", "Петров", "Иванов"};
        for (int i = 0; i < 60; ++i)
            save(person(surnames[i % surnames.size()], false), dir.filePath(QString("%1.har").arg(i)));
        CardIndex index;
        CardIndexModel model(&index);
        index.setFolder(dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(!index.isScanning() && model.rowCount() == 60, 3600000);
        const auto rows = [](const CardIndexModel &m) {
            QStringList out;
            for (int r = 0; r < m.rowCount(); ++r)
                out << m.entryAt(r)->relativePath;
            return out;
        };
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy removed(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy inserted(&model, &QAbstractItemModel::rowsInserted);
        struct Step
        {
            QString typed;
            int resets, removed, inserted, shown;
        };
        const QList<Step> steps = {
            {"куз", 0, 2, 0, 30},       // Иванов before, Петров and Смирнова after
            {"кузн", 0, 1, 0, 20},      // Кузьмин
            {"кузне", 0, 0, 0, 20},     // nothing changes
            {"кузнецова", 0, 1, 0, 10}, // Кузнецов
            {"кузнецов", 0, 0, 1, 20},  // a letter taken back
            {"иванов", 1, 0, 0, 10},    // another word
            {"", 0, 0, 1, 60},          // all after Иванов
        };
        for (const Step &step : steps) {
            resets.clear();
            removed.clear();
            inserted.clear();
            model.setFilter(step.typed, false, false);
            CardIndexModel typedAtOnce(&index);
            typedAtOnce.setFilter(step.typed, false, false);
            QCOMPARE(rows(model), rows(typedAtOnce));
            QCOMPARE(model.rowCount(), step.shown);
            QCOMPARE(resets.count(), step.resets);
            QCOMPARE(removed.count(), step.removed);
            QCOMPARE(inserted.count(), step.inserted);
        }
    }

    // A letter that changes the rows has the table drawn once; one that changes none leaves it
    // undrawn.
    void aLetterDrawsTheTableOnce()
    {
        TCardIndex *window = open();
        QWidget *rows = in<QTableView>(window, "Table")->viewport();
        struct Paints : QObject
        {
            int count = 0;
            bool eventFilter(QObject *, QEvent *event) override
            {
                count += event->type() == QEvent::Paint;
                return false;
            }
        } paints;
        rows->installEventFilter(&paints);
        const auto drawnFor = [&](const QString &typed) {
            QApplication::processEvents();
            paints.count = 0;
            in<QLineEdit>(window, "SearchEdit")->setText(typed);
            while (QAbstractEventDispatcher::instance()->processEvents(QEventLoop::AllEvents)) {
            } // until nothing more is due
            return paints.count;
        };
        QCOMPARE(drawnFor("кузнецов"), 1);
        QCOMPARE(drawnFor("кузнецова"), 1);
        QCOMPARE(drawnFor("кузнецов"), 1);
        QCOMPARE(drawnFor("кузнец"), 0); // the same row
    }

    // A link that leads out of the folder is not followed, and the status line says so.
    void linksOutOfTheFolder()
    {
        const QString link = m_folder + "/весь диск";
        QVERIFY(QFile::link("/", link));
        TCardIndex *window = open();
        const QString status = in<QLabel>(window, "StatusLabel")->text();
        const QString tip = in<QLabel>(window, "StatusLabel")->toolTip();
        QFile::remove(link);
        QCOMPARE(status,
                 "Показано 3 из 3; не удалось прочитать: 1; не просмотрены ссылки на папки вне картотеки: 1");
        QCOMPARE(tip, "Не просмотрены: весь диск");
    }

    // The current row is a file: a change of the file, a new place in the order, a sort and a
    // filter keep it on that file, and a row that goes leaves no current row at all.
    void theCurrentRowStaysOnItsFile()
    {
        TCardIndex *window = open();
        auto *table = in<QTableView>(window, "Table");
        const auto current = [&] {
            const ArchiveEntry *e = window->model()->entryAt(table->currentIndex().row());
            return e ? e->relativePath : QString();
        };
        const auto select = [&](const QString &file) {
            for (int r = 0; r < window->model()->shownCount(); ++r) {
                if (window->model()->entryAt(r)->relativePath == file)
                    table->setCurrentIndex(window->model()->index(r, 0));
            }
        };
        window->model()->sort(CardIndexModel::Surname);
        const QString file = m_folder + "/Кузнецов.har";
        select("Кузнецов.har");
        QCOMPARE(current(), "Кузнецов.har");
        const auto changeTo = [&](const QString &surname) {
            save(person(surname, true), file);
            window->fileSaved(file);
        };
        changeTo("Кузнецов"); // saved again as it was: the same row, changed in place
        QTRY_VERIFY(window->model()->entryAt(table->currentIndex().row())->modifiedNs > 0);
        QCOMPARE(current(), "Кузнецов.har");
        changeTo("Яковлев"); // now sorts after Смирнова
        QTRY_COMPARE(window->model()->entryAt(0)->relativePath, "2025/Смирнова.HAR");
        QCOMPARE(current(), "Кузнецов.har");
        QCOMPARE(table->selectionModel()->selectedRows().size(), 1);
        QCOMPARE(window->model()->entryAt(table->selectionModel()->selectedRows()[0].row())->relativePath,
                 "Кузнецов.har");
        window->model()->sort(CardIndexModel::Surname, Qt::DescendingOrder);
        QCOMPARE(current(), "Кузнецов.har");
        typeText(in<QLineEdit>(window, "SearchEdit"), "яковлев");
        QCOMPARE(current(), "Кузнецов.har");
        typeText(in<QLineEdit>(window, "SearchEdit"), "смирнова"); // "яковлевсмирнова": nothing shown
        QCOMPARE(current(), QString());
        in<QLineEdit>(window, "SearchEdit")->clear();
        select("Кузнецов.har");
        changeTo("Смирнова-Кузнецова"); // filtered out by a search that no longer matches it
        typeText(in<QLineEdit>(window, "SearchEdit"), "Кузнецов");
        select("Кузнецов.har");
        changeTo("Петров");
        QTRY_COMPARE(window->model()->shownCount(), 0);
        QCOMPARE(current(), QString());
        QVERIFY(!table->currentIndex().isValid());
        in<QLineEdit>(window, "SearchEdit")->clear();
        save(person("Кузнецов", true), file);
        window->fileSaved(file);
        QTRY_COMPARE(window->model()->entryAt(0)->surname, "Смирнова"); // descending: С before К
    }

    // A file saved anew is searched by its new texts, a letter typed alone included, whether
    // the search was typed before the change or after it.
    void aChangedFileIsSearchedAnew()
    {
        TCardIndex *window = open();
        QLineEdit *search = in<QLineEdit>(window, "SearchEdit");
        const QString file = m_folder + "/2025/Смирнова.HAR";
        const auto surname = [&] {
            const CardIndex *index = window->index();
            for (int id = 0; id < int(index->entries().size()); ++id) {
                if (!index->isRemoved(id) && index->entries()[size_t(id)].relativePath == "2025/Смирнова.HAR")
                    return index->entries()[size_t(id)].surname;
            }
            return QString();
        };
        const auto changeTo = [&](const QString &now) {
            save(person(now, false), file);
            window->fileSaved(file);
            QTRY_COMPARE(surname(), now);
        };
        changeTo("Щукина"); // the folder's only "щ"; no "ш" in it
        for (const QString &typed :
             QStringList{"щ", "щу", "ш", "щукина", "ащ"}) { // "ащ": its letters, not side by side
            search->setText(typed);
            QCOMPARE(window->model()->shownCount(), typed == "ш" || typed == "ащ" ? 0 : 1);
        }
        search->setText("щ");
        changeTo("Смирнова");
        QCOMPARE(window->model()->shownCount(), 0);
        changeTo("Щукина");
        QCOMPARE(window->model()->shownCount(), 1);
        search->clear();
        changeTo("Смирнова");
        search->setText("щ");
        QCOMPARE(window->model()->shownCount(), 0);
        // one letter other: the same size, a new time
        const qint64 size = QFileInfo(file).size();
        changeTo("Смирнови");
        QCOMPARE(QFileInfo(file).size(), size);
        changeTo("Смирнова"); // as the other cases know the folder
    }

    // The rows as a card index is kept: one surname by given name and patronymic, rows without
    // a birth date last both ways; a damaged row's reason whole when it is selected; Escape in
    // the table and Ctrl+W close the window.
    void rowsInTheirOrder()
    {
        const QString folder = m_dir.filePath("порядок");
        const auto add = [&](const QString &path, const QString &given, const QString &patronymic,
                             const QString &born) {
            TCharacteristic c = person("Соколова", false);
            c.givenName = given;
            c.patronymic = patronymic;
            c.birthDate = born;
            save(c, folder + "/" + path);
        };
        add("a.har", "Татьяна", "Михайловна", "");
        add("b.har", "Мария", "Петровна", "01/02/1990");
        add("c.har", "Мария", "Николаевна", "03/04/1985");
        QFile damaged(folder + "/d.har");
        QVERIFY(damaged.open(QIODevice::WriteOnly));
        damaged.write(QByteArray("[main]\r\n\0\0", 10));
        damaged.close();
        TCardIndex *window = m_run.program->openCardIndex(folder);
        QVERIFY(window);
        QTRY_VERIFY(!window->index()->isScanning() && window->model()->shownCount() == 4);
        const auto order = [&] {
            QStringList files;
            for (int r = 0; r < window->model()->shownCount(); ++r)
                files << window->model()->entryAt(r)->relativePath;
            return files;
        };
        window->model()->sort(CardIndexModel::Surname);
        QCOMPARE(order(), QStringList({"c.har", "b.har", "a.har", "d.har"}));
        window->model()->sort(CardIndexModel::BirthDate, Qt::AscendingOrder);
        QCOMPARE(order(), QStringList({"c.har", "b.har", "a.har", "d.har"}));
        window->model()->sort(CardIndexModel::BirthDate, Qt::DescendingOrder);
        QCOMPARE(order(), QStringList({"b.har", "c.har", "a.har", "d.har"}));

        auto *table = in<QTableView>(window, "Table");
        table->setCurrentIndex(window->model()->index(3, 0));
        const QString reason = window->model()->entryAt(3)->error;
        QVERIFY(reason.size() > 40);
        QCOMPARE(in<QLabel>(window, "StatusLabel")->text(), reason);
        table->setCurrentIndex(window->model()->index(0, 0));
        QVERIFY(in<QLabel>(window, "StatusLabel")->text().startsWith("Показано 4 из 4"));

        QVERIFY(window->isVisible());
        QTest::keyClick(table, Qt::Key_Escape);
        QVERIFY(!window->isVisible());
        window = m_run.program->openCardIndex(folder);
        QVERIFY(window->isVisible());
        // the offscreen platform activates no window, so the shortcut is found and pressed itself
        QShortcut *closing = nullptr;
        for (QShortcut *shortcut : window->findChildren<QShortcut *>()) {
            if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_W))
                closing = shortcut;
        }
        QVERIFY(closing);
        // Ctrl+F: to the search box, its text selected for a new word
        QShortcut *finding = nullptr;
        for (QShortcut *shortcut : window->findChildren<QShortcut *>()) {
            if (shortcut->key() == QKeySequence(Qt::CTRL | Qt::Key_F))
                finding = shortcut;
        }
        QVERIFY(finding);
        in<QLineEdit>(window, "SearchEdit")->setText("соколова");
        in<QLineEdit>(window, "SearchEdit")->deselect();
        Q_EMIT finding->activated();
        QCOMPARE(in<QLineEdit>(window, "SearchEdit")->selectedText(), "соколова");
        in<QLineEdit>(window, "SearchEdit")->clear();
        Q_EMIT closing->activated();
        QVERIFY(!window->isVisible());
    }

    // A row opens in the main window through the save offer; the main window's save shows in
    // its row at once.
    void aRowOpensThroughTheOffer()
    {
        TCardIndex *window = open();
        child<QLineEdit>(form(), "Edit1")->setText("несохранённое");
        typeText(in<QLineEdit>(window, "SearchEdit"), "смирнова");
        m_run.prompts->answers = {Answer::No};
        QTest::keyClick(in<QLineEdit>(window, "SearchEdit"), Qt::Key_Return); // to the row, and open it
        QCOMPARE(m_run.prompts->asked, QStringList({"askSave"}));
        QCOMPARE(child<QLineEdit>(form(), "Edit1")->text(), "Смирнова");
        QCOMPARE(form()->currentFileName(), m_folder + "/2025/Смирнова.HAR");

        child<QLineEdit>(form(), "Edit1")->setText("Смирнова-Петрова");
        child<QAction>(form(), "N3")->trigger();
        QVERIFY(form()->isSaved());
        QCOMPARE(window->model()->entryAt(0)->surname, "Смирнова-Петрова"); // at once
        child<QLineEdit>(form(), "Edit1")->setText("Смирнова");
        child<QAction>(form(), "N3")->trigger();
    }

    void aNewCharacteristicInTheFolder()
    {
        TCardIndex *window = open();
        QTest::mouseClick(in<QPushButton>(window, "NewButton"), Qt::LeftButton);
        QVERIFY(form()->currentFileName().isEmpty());
        m_run.prompts->files = {QString()}; // the save dialog, cancelled
        child<QAction>(form(), "N3")->trigger();
        QCOMPARE(form()->findChild<QFileDialog *>("SD")->directory().absolutePath(), m_folder);
    }

    void exportTheList()
    {
        TCardIndex *window = open();
        typeText(in<QLineEdit>(window, "SearchEdit"), "кузнецов");
        const QString csv = m_dir.filePath("список.csv");
        m_run.prompts->files = {csv};
        QTest::mouseClick(in<QPushButton>(window, "ExportListButton"), Qt::LeftButton);
        QCOMPARE(readAll(csv), archive::csv(window->model()->shownEntries()));
        QVERIFY(readAll(csv).startsWith("\xEF\xBB\xBF"));
        QCOMPARE(readAll(csv).count("\r\n"), 2);
    }

    // A PDF for each shown characteristic, subfolders kept; nothing overwritten unasked; at the end
    // the user is told what was written and what was skipped, and why.
    void exportTheDocuments()
    {
        TCardIndex *window = open();
        QString damaged;
        for (const ArchiveEntry *e : window->model()->shownEntries())
            if (!e->isReadable())
                damaged = e->error;
        QVERIFY(!damaged.isEmpty());
        const QString target = m_dir.filePath("документы");
        QDir().mkpath(target);
        QFile old(target + "/Кузнецов.pdf");
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("прежний");
        old.close();
        m_run.prompts->replaceAnswers = {Prompts::ReplaceChoice::Skip};
        exportDocuments(window, doc::Format::Pdf, doc::Kind::Characteristic, target);
        QCOMPARE(m_run.prompts->questions, QStringList({"В папке уже есть 1 документ из 2. Заменить его?"}));
        QCOMPARE(readAll(target + "/Кузнецов.pdf"), QByteArray("прежний"));
        QVERIFY(readAll(target + "/2025/Смирнова.pdf").startsWith("%PDF-"));
        QCOMPARE(m_run.prompts->asked.last(), "report with problems");
        QCOMPARE(m_run.prompts->reports.last(), "В папку «" + target +
                                                    "» записан 1 документ.\n"
                                                    "1 документ уже был в папке и оставлен как был.\n"
                                                    "Пропущена 1 характеристика: её не удалось прочитать.\n\n"
                                                    "Не прочитаны:\n"
                                                    "испорчен.har — " +
                                                    damaged +
                                                    "\n\n"
                                                    "Оставлены как были:\n"
                                                    "Кузнецов.har");

        // The subfolder's place taken by a file: that document cannot be written, and is named.
        QVERIFY(QDir(target + "/2025").removeRecursively());
        QFile blocker(target + "/2025");
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        m_run.prompts->replaceAnswers = {Prompts::ReplaceChoice::Replace};
        exportDocuments(window, doc::Format::Pdf, doc::Kind::Characteristic, target);
        QVERIFY(readAll(target + "/Кузнецов.pdf").startsWith("%PDF-"));
        const QString report = m_run.prompts->reports.last();
        QVERIFY2(report.startsWith("В папку «" + target +
                                   "» записан 1 документ.\n"
                                   "Пропущена 1 характеристика: её не удалось прочитать.\n"
                                   "Не записан 1 документ.\n\n"),
                 qPrintable(report));
        QVERIFY2(report.contains("\nНе записаны:\n2025/Смирнова.HAR — не удалось создать папку «" + target +
                                 "/2025»"),
                 qPrintable(report));
    }

    // With no blank at all, the export asks first as the main window does: «Отмена» writes
    // nothing; the blank filled in there signs the documents; a department's blank above a
    // folder is a blank, and nothing is asked.
    void exportWithoutAnyBlankAsksFirst()
    {
        QVERIFY(doc::storeUserBlank(&orvalis::userSettings(), doc::Blank(), nullptr));
        TCardIndex *window = open();
        ScriptedPrompts *p = m_run.prompts.get();
        const QString target = m_dir.filePath("без бланка");
        QDir().mkpath(target);
        const auto documentsOf = [&] {
            return QDir(target).entryList(QDir::Files | QDir::NoDotAndDotDot, QDir::Name);
        };

        p->noBlankAnswers = {Prompts::NoBlankChoice::Cancel};
        p->dialogs = {choosing(doc::Format::Html, doc::Kind::Characteristic)};
        p->files = {target};
        const qsizetype reports = p->reports.size();
        QTest::mouseClick(in<QPushButton>(window, "ExportDocumentsButton"), Qt::LeftButton);
        QCOMPARE(p->questions.last(), noBlankText(true));
        QVERIFY(!window->isExporting());
        QCOMPARE(p->reports.size(), reports);
        QCOMPARE(documentsOf(), QStringList());

        p->noBlankAnswers = {Prompts::NoBlankChoice::EditBlank};
        p->dialogs = {choosing(doc::Format::Html, doc::Kind::Characteristic), [](QDialog *d) {
                          auto *signer = d->findChild<QLineEdit *>("SignerEdit");
                          if (!signer)
                              return int(QDialog::Rejected);
                          signer->setText("А. Б. Орлова");
                          return int(QDialog::Accepted);
                      }};
        p->files = {target};
        QTest::mouseClick(in<QPushButton>(window, "ExportDocumentsButton"), Qt::LeftButton);
        QTRY_VERIFY_WITH_TIMEOUT(p->reports.size() > reports || !p->unexpected.isEmpty(), 3600000);
        QVERIFY(!window->isExporting());
        QCOMPARE(documentsOf(), QStringList({"Кузнецов.html"}));
        QVERIFY(QString::fromUtf8(readAll(target + "/Кузнецов.html"))
                    .replace(QChar(0x00A0), u' ')
                    .contains("А. Б. Орлова"));
        QCOMPARE(doc::userBlank(orvalis::userSettings()).signer, "А. Б. Орлова");
        QVERIFY(p->unexpected.isEmpty());

        // the department's blank: not asked
        QVERIFY(doc::storeUserBlank(&orvalis::userSettings(), doc::Blank(), nullptr));
        QVERIFY(writeAll(m_folder + "/2025/бланк.ini", "[blank]\r\nsigner=В. Г. Белов\r\n"));
        const auto removeBlank = qScopeGuard([&] { QFile::remove(m_folder + "/2025/бланк.ini"); });
        const qsizetype questions = p->questions.size();
        p->replaceAnswers = {Prompts::ReplaceChoice::Replace};
        exportDocuments(window, doc::Format::Html, doc::Kind::Characteristic, target);
        QCOMPARE(p->questions.size(), questions + 1);
        QCOMPARE(p->questions.last(), "В папке уже есть 2 документа из 2. Заменить их?");
        QVERIFY(QString::fromUtf8(readAll(target + "/2025/Смирнова.html"))
                    .replace(QChar(0x00A0), u' ')
                    .contains("В. Г. Белов"));
        QVERIFY(p->unexpected.isEmpty());
    }

    // Every format the main window exports, in both kinds: each shown characteristic's
    // document named as orvalis-har names it for the same folder, in the format and kind chosen
    // (and offered the next time); a document that cannot be written is named in the account.
    void exportTheDocumentsInEveryFormat_data()
    {
        QTest::addColumn<doc::Format>("format");
        QTest::addColumn<doc::Kind>("kind");
        QTest::addColumn<QString>("cliFormat");
        for (const auto &[format, name] :
             {std::pair{doc::Format::Pdf, "pdf"}, std::pair{doc::Format::Odt, "odt"},
              std::pair{doc::Format::Docx, "docx"}, std::pair{doc::Format::Html, "html"}}) {
            QTest::addRow("%s", name) << format << doc::Kind::Characteristic << QString::fromLatin1(name);
            QTest::addRow("%s, data sheet", name) << format << doc::Kind::Sheet << QString::fromLatin1(name);
        }
    }
    void exportTheDocumentsInEveryFormat()
    {
        QFETCH(doc::Format, format);
        QFETCH(doc::Kind, kind);
        QFETCH(QString, cliFormat);
        TCardIndex *window = open();
        QTemporaryDir out;
        const QString target = out.filePath("документы"), cli = out.filePath("командная строка");
        // the document of one characteristic cannot be written: a folder stands at its name
        const QString refused =
            doc::batchJob(m_folder + "/Кузнецов.har", "Кузнецов.har", target, format).document;
        QVERIFY(QDir().mkpath(refused));
        QDir().mkpath(cli + "/" + QFileInfo(refused).fileName());
        m_run.prompts->replaceAnswers = {Prompts::ReplaceChoice::Replace};
        exportDocuments(window, format, kind, target);

        // the same names as orvalis-har's export of the folder
        QProcess p;
        p.start(ORVALIS_HAR,
                {"export", "--format", cliFormat, "--kind", doc::kindName(kind), "--replace", m_folder, cli});
        QVERIFY(p.waitForFinished(-1));
        QCOMPARE(p.exitCode(), 1); // the damaged file and the refused document
        const auto files = [](const QString &folder) {
            QStringList names;
            QDirIterator it(folder, QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot,
                            QDirIterator::Subdirectories);
            while (it.hasNext())
                names << QDir(folder).relativeFilePath(it.next());
            names.sort();
            return names;
        };
        const QString suffix = doc::documentSuffix(format);
        QCOMPARE(files(target), QStringList({"2025", "2025/Смирнова" + suffix, "Кузнецов" + suffix}));
        QCOMPARE(files(target), files(cli));

        const QString written = target + "/2025/Смирнова" + suffix;
        QByteArray text;
        switch (format) {
        case doc::Format::Pdf: {
            QVERIFY(readAll(written).startsWith("%PDF-"));
            QProcess pdf;
            pdf.start("pdftotext", {"-enc", "UTF-8", written, "-"});
            QVERIFY(pdf.waitForFinished(-1));
            text = pdf.readAllStandardOutput();
            break;
        }
        case doc::Format::Odt:
        case doc::Format::Docx: {
            QVERIFY(readAll(written).startsWith("PK\x03\x04"));
            QProcess unzip;
            unzip.start("unzip",
                        {"-p", written, format == doc::Format::Odt ? "content.xml" : "word/document.xml"});
            QVERIFY(unzip.waitForFinished(-1));
            QCOMPARE(unzip.exitCode(), 0);
            text = unzip.readAllStandardOutput();
            break;
        }
        case doc::Format::Html:
        case doc::Format::Unknown:
            text = readAll(written);
            QVERIFY(text.contains("<html"));
            break;
        }
        const bool sheet = kind == doc::Kind::Sheet;
        QVERIFY2(QString::fromUtf8(text).contains(sheet ? "СВЕДЕНИЯ" : "ХАРАКТЕРИСТИКА"),
                 text.left(300).constData());
        QVERIFY(!QString::fromUtf8(text).contains(sheet ? "ХАРАКТЕРИСТИКА" : "СВЕДЕНИЯ"));

        const QString report = m_run.prompts->reports.last();
        QCOMPARE(m_run.prompts->asked.last(), "report with problems");
        QVERIFY2(report.startsWith("В папку «" + target +
                                   "» записан 1 документ.\n"
                                   "Пропущена 1 характеристика: её не удалось прочитать.\n"
                                   "Не записан 1 документ.\n\n"),
                 qPrintable(report));
        QVERIFY2(report.contains("\nНе записаны:\nКузнецов.har — "), qPrintable(report));

        // the choice offered again
        m_run.prompts->dialogs = {[&](QDialog *d) {
            [&] {
                QCOMPARE(d->findChild<QComboBox *>("FormatBox")->currentData().toInt(), int(format));
                QCOMPARE(d->findChild<QComboBox *>("KindBox")->currentData().toInt(), int(kind));
            }();
            return int(QDialog::Rejected);
        }};
        QTest::mouseClick(in<QPushButton>(window, "ExportDocumentsButton"), Qt::LeftButton);
        QVERIFY(m_run.prompts->dialogs.empty());
        QCOMPARE(m_run.prompts->asked.last(), "BatchExportDialog"); // no folder asked for
    }

    // The documents are written off the GUI thread: while the server holding the archive hangs,
    // the window answers and «Отмена» stops the export before its next document; the account
    // says it was stopped and what was left.
    void exportTheDocumentsStopped()
    {
        SlowFolder slow(0);
        if (!slow.isMounted())
            QSKIP("slowfs could not mount (not built: it needs libfuse3-dev; or FUSE needs root)");
        const QString archive = slow.mount() + "/картотека", behind = slow.source() + "/картотека";
        save(person("Кузнецов", true), behind + "/Кузнецов.har");
        save(person("Смирнова", false), behind + "/2025/Смирнова.HAR");
        save(person("Соколова", false), behind + "/Соколова.har");
        // the window goes before the share it reads, whatever happens here
        const auto windowFirst = qScopeGuard([&] {
            slow.resume();
            m_run.program.reset();
        });
        TCardIndex *window = m_run.program->openCardIndex(archive);
        QTRY_VERIFY_WITH_TIMEOUT(!window->index()->isScanning() && window->model()->shownCount() == 3,
                                 600000);
        QTemporaryDir out;
        m_run.prompts->dialogs = {choosing(doc::Format::Pdf, doc::Kind::Characteristic)};
        m_run.prompts->files = {out.path()};
        slow.pause(); // the worker waits on its first characteristic
        QTest::mouseClick(in<QPushButton>(window, "ExportDocumentsButton"), Qt::LeftButton);
        QVERIFY(window->isExporting());
        auto *progress = window->findChild<QProgressDialog *>("ExportProgress");
        QVERIFY(progress);
        auto *cancel = progress->findChild<QPushButton *>();
        QCOMPARE(cancel->text(), "О&тмена");
        QCOMPARE(progress->maximum(), 3);
        // the window's events go on, its controls waiting, the progress shown while the first
        // document waits
        QTRY_VERIFY_WITH_TIMEOUT(progress->isVisible(), 600000);
        QVERIFY(window->isExporting());
        QVERIFY(!in<QPushButton>(window, "ExportDocumentsButton")->isEnabled());
        QTest::mouseClick(cancel, Qt::LeftButton);
        slow.resume();
        QTRY_VERIFY_WITH_TIMEOUT(!m_run.prompts->reports.empty(), 600000);
        QVERIFY(!slow.rescued());
        const QString report = m_run.prompts->reports.last();
        QVERIFY2(report.startsWith("Экспорт остановлен.\n"), qPrintable(report));
        QVERIFY2(report.contains(QRegularExpression("Не дошла очередь до [23] характеристик\\.")),
                 qPrintable(report));
        QVERIFY(!window->findChild<QProgressDialog *>("ExportProgress"));
        QVERIFY(in<QPushButton>(window, "ExportDocumentsButton")->isEnabled());
        QVERIFY(!QFile::exists(out.filePath("Соколова.pdf")));
    }

    // The program closed while the documents are written: the export stops before its next
    // document, and the window goes only once its worker is done with what it shares.
    void closedWhileExporting()
    {
        SlowFolder slow(0);
        if (!slow.isMounted())
            QSKIP("slowfs could not mount (not built: it needs libfuse3-dev; or FUSE needs root)");
        const QString archive = slow.mount() + "/картотека", behind = slow.source() + "/картотека";
        for (const char *surname : {"Кузнецов", "Смирнова", "Соколова"})
            save(person(QString::fromUtf8(surname), false),
                 behind + "/" + QString::fromUtf8(surname) + ".har");
        const auto windowFirst = qScopeGuard([&] {
            slow.resume();
            m_run.program.reset();
        });
        TCardIndex *window = m_run.program->openCardIndex(archive);
        QTRY_VERIFY_WITH_TIMEOUT(!window->index()->isScanning() && window->model()->shownCount() == 3,
                                 600000);
        QTemporaryDir out;
        m_run.prompts->dialogs = {choosing(doc::Format::Pdf, doc::Kind::Characteristic)};
        m_run.prompts->files = {out.path()};
        // the server answers again a second after the program has begun to close, by itself
        slow.pause(std::chrono::seconds(1));
        QTest::mouseClick(in<QPushButton>(window, "ExportDocumentsButton"), Qt::LeftButton);
        QVERIFY(window->isExporting());
        m_run.program.reset();
        QVERIFY(!QFile::exists(out.filePath("Смирнова.pdf")));
        QVERIFY(!QFile::exists(out.filePath("Соколова.pdf")));
        QVERIFY(m_run.prompts->reports.empty()); // nobody is told at the end
    }

    // A folder opened again takes its rows from the records the last opening kept, a few at a
    // turn while the walk goes on: in the order they had when they came as read, each once, with
    // nothing read again but what changed, sorted as ever after.
    void keptRowsInTheirOrder()
    {
        QTemporaryDir dir;
        const QStringList surnames = {"Яковлев", "Абрамов", "Ёлкин", "Елизаров", "Жуков", "абрамова"};
        constexpr int kFiles = 700;
        for (int i = 0; i < kFiles; ++i) {
            TCharacteristic c = person(surnames[i % surnames.size()], false);
            c.givenName = QString("Имя%1").arg(i % 7);
            save(c, dir.filePath(QString("%1/%2.har").arg(i % 4).arg(i)));
        }
        int read = 0; // files the last opening read rather than took from the kept records
        const auto rows = [&](int sortedAgainBy) {
            CardIndex index;
            CardIndexModel model(&index);
            index.setKeptPerTurn(300); // turns of more than the model takes row by row
            read = 0;
            connect(&index, &CardIndex::progress, this,
                    [&read](int, int total) { read = std::max(read, total); });
            index.setFolder(dir.path());
            QStringList out;
            [&] { QTRY_VERIFY_WITH_TIMEOUT(!index.isScanning() && model.rowCount() >= kFiles, 3600000); }();
            if (sortedAgainBy >= 0)
                model.sort(sortedAgainBy);
            for (int r = 0; r < model.rowCount(); ++r)
                out << model.entryAt(r)->relativePath;
            return out;
        };
        const QStringList first = rows(-1); // read, and told of a batch of files at a time
        QCOMPARE(first.size(), kFiles);
        QCOMPARE(QSet<QString>(first.begin(), first.end()).size(), kFiles);
        QCOMPARE(read, kFiles);
        QCOMPARE(rows(-1), first); // kept, and told of hundreds at a time
        QCOMPARE(read, 0);
        QCOMPARE(rows(CardIndexModel::Surname), first);
        const QStringList byName = rows(CardIndexModel::GivenName);
        QCOMPARE(QSet<QString>(byName.begin(), byName.end()).size(), kFiles);
        QVERIFY(byName != first);
        // what changed since the records were kept: a file gone, another new
        QVERIFY(QFile::remove(dir.filePath(first.first())));
        save(person("Новиков", false), dir.filePath("новый.har"));
        QStringList now = rows(-1);
        QCOMPARE(read, 1);
        QCOMPARE(now.size(), kFiles);
        QVERIFY(!now.contains(first.first()));
        QVERIFY(now.contains("новый.har"));
    }

    // However many new rows come at a time, kept or read, they stand in the sort order, each
    // once, the view told of every change as it is made (inserted, not shown anew, while a turn
    // brings few runs); a search typed before they come shows its own rows only.
    void rowsMergedInOrder_data()
    {
        QTest::addColumn<int>("perTurn"); // kept records a turn; 0: none kept, the files read
        QTest::addColumn<QString>("search");
        for (const int n : {0, 1, 2, 3, 16, 17, 48, 255, 256, 257, 1000}) {
            for (const QString &search : {QString(), QString("абрамов")})
                QTest::addRow("%d%s", n, search.isEmpty() ? "" : ", searched") << n << search;
        }
    }
    void rowsMergedInOrder()
    {
        QFETCH(int, perTurn);
        QFETCH(QString, search);
        static QTemporaryDir dir;
        constexpr int kFiles = 600;
        if (!QFile::exists(dir.filePath("0/0.har"))) {
            const QStringList surnames = {"Яковлев", "Абрамов",  "Ёлкин", "Елизаров",
                                          "Жуков",   "абрамова", "Жукова"};
            for (int i = 0; i < kFiles; ++i) {
                TCharacteristic c = person(surnames[(i * 7919) % surnames.size()], false);
                c.givenName = QString("Имя%1").arg((i * 31) % 11);
                save(c, dir.filePath(QString("%1/%2.har").arg(i % 5).arg(i)));
            }
        }
        const QString kept = RecordCache::fileFor(QFileInfo(dir.path()).absoluteFilePath());
        if (perTurn == 0) {
            QFile::remove(kept);
        } else if (!QFile::exists(kept)) {
            CardIndex first; // the records to keep
            QSignalSpy finished(&first, &CardIndex::scanFinished);
            first.setFolder(dir.path());
            QVERIFY(finished.wait(3600000));
            QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(kept), 3600000);
        }
        CardIndex index;
        CardIndexModel model(&index);
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setFilter(search, false, false);
        if (perTurn > 0)
            index.setKeptPerTurn(perTurn);
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        int read = 0;
        connect(&index, &CardIndex::progress, this,
                [&read](int, int total) { read = std::max(read, total); });
        index.setFolder(dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(!index.isScanning() && index.count() == kFiles, 3600000);
        QCOMPARE(read, perTurn == 0 ? kFiles : 0);
        const auto rows = [](const CardIndexModel &m) {
            QStringList out;
            for (int r = 0; r < m.rowCount(); ++r)
                out << m.entryAt(r)->relativePath;
            return out;
        };
        CardIndexModel all(&index); // every entry there already, sorted in one go
        all.setFilter(search, false, false);
        const QStringList shown = rows(model);
        QCOMPARE(shown, rows(all));
        QCOMPARE(QSet<QString>(shown.begin(), shown.end()).size(), shown.size());
        QCOMPARE(shown.size(), search.isEmpty() ? kFiles : kFiles * 2 / 7);
        if (perTurn > 0 && perTurn <= 16)
            QCOMPARE(resets.count(), 0);
        model.sort(CardIndexModel::GivenName);
        all.sort(CardIndexModel::GivenName);
        QCOMPARE(rows(model), rows(all));
    }

    // Every column of the card index's table in every place that shows it: the window's header
    // and cells and room for its sample, the list's CSV and `orvalis-har list`, a sort by its own
    // values, and the records kept for the next opening. Three people whose every value orders
    // them against the order of their files, and a damaged file, whose record's cells stay empty.
    void everyColumnInEveryPlace()
    {
        using archive::ColumnInfo;
        const QString folder = m_dir.filePath("столбцы");
        const QStringList files = {"1.har", "2.har", "3.har", "4.har"};
        const QStringList letters = {"Я", "М", "А"};
        for (int r = 0; r < 3; ++r) {
            const QString l = letters[r];
            TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
            c.surname = l + "ковлев";
            c.givenName = l + "рина";
            c.patronymic = l + "ковлевна";
            c.birthDate = QString("0%1/0%1/%2").arg(3 - r).arg(2003 - 10 * r);
            c.sex = r == 0 ? 0 : r == 1 ? 1 : -1; // «мужской», «женский», none
            c.registrationAddress = "ул. " + l + "нтарная, д. 1";
            c.resideAddress = "пр. " + l + "сный, д. 2";
            c.registrationDate = AddressDate(TDateTime::fromDate(QDate(2020 - r, 1, 1), QTime(12, 0)));
            c.resideDate = AddressDate(TDateTime::fromDate(QDate(2021 - r, 1, 1), QTime(12, 0)));
            c.inMarriage = c.liveTogether = c.working = c.criminalOnus = c.administrativeOnus = r == 0;
            c.inMarriageYears = Typed<int>(30 - 10 * r);
            c.salary = Typed<double>(3000 - 1000 * r);
            for (int i = 0; i < 3 - r; ++i) {
                c.previousConviction.append({Typed<QDate>(QDate(2001, 1, 1 + i)), "тяжкое " + l});
                c.previousAdministrative.append({Typed<QDate>(QDate(2002, 1, 1 + i)), "штраф " + l});
                c.description.append({"По месту " + l, "положительно"});
                c.comment.append(l + "заметка");
            }
            const QString path = folder + "/" + files[r];
            save(c, path);
            const struct timespec times[2] = {
                {0, UTIME_OMIT}, {QDateTime(QDate(2026 - r, 3, 4), QTime(5, 6)).toSecsSinceEpoch(), 0}};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        }
        QVERIFY(writeAll(folder + "/" + files[3], QByteArray("[main]\r\n\0\0", 10)));

        QCOMPARE(archive::columns().size(), qsizetype(archive::ListColumnCount));
        QCOMPARE(CardIndexModel::ColumnCount, archive::ListColumnCount);
        for (int c = 0; c < archive::columns().size(); ++c)
            QVERIFY2(archive::columns()[c].id == c, archive::columns()[c].key);
        // A column's cells by file: the test's own look at an index, read or from the kept records.
        using Cells = QMap<QString, QStringList>;
        const auto cellsOf = [](const ArchiveEntry &e) {
            QStringList out;
            for (const ColumnInfo &c : archive::columns())
                out << archive::listCell(e, c.id);
            return out;
        };
        int read = 0;
        const auto open = [&] {
            CardIndex index;
            read = 0;
            connect(&index, &CardIndex::progress, this,
                    [&read](int, int total) { read = std::max(read, total); });
            index.setFolder(folder);
            Cells out;
            [&] { QTRY_VERIFY_WITH_TIMEOUT(!index.isScanning() && index.count() == 4, 3600000); }();
            for (int id = 0; id < int(index.entries().size()); ++id) {
                if (!index.isRemoved(id))
                    out[index.entries()[size_t(id)].relativePath] = cellsOf(index.entries()[size_t(id)]);
            }
            return out;
        };
        QFile::remove(RecordCache::fileFor(QFileInfo(folder).absoluteFilePath()));
        const Cells first = open();
        QCOMPARE(read, 4);
        QCOMPARE(first.keys(), files);
        for (const ColumnInfo &c : archive::columns()) {
            for (int r : {0, 1, 3}) { // the third has no sex
                const bool shown = r < 3 || !c.ofRecord;
                QVERIFY2(first[files[r]][c.id].isEmpty() != shown,
                         qPrintable(QString("«%1» of %2: «%3»").arg(c.key, files[r], first[files[r]][c.id])));
            }
        }
        const Cells kept = open();
        QCOMPARE(read, 0); // every file as kept
        for (const ColumnInfo &c : archive::columns()) {
            for (const QString &file : files)
                QVERIFY2(kept[file][c.id] == first[file][c.id],
                         qPrintable(QString("«%1» of %2 kept as «%3», read as «%4»")
                                        .arg(c.key, file, kept[file][c.id], first[file][c.id])));
        }

        TCardIndex *window = m_run.program->openCardIndex(folder);
        QVERIFY(window);
        QTRY_VERIFY(!window->index()->isScanning() && window->model()->shownCount() == 4);
        CardIndexModel *model = window->model();
        auto *table = in<QTableView>(window, "Table");
        QCOMPARE(model->columnCount(), int(archive::columns().size()));
        for (const ColumnInfo &c : archive::columns()) {
            const QString caption = model->headerData(c.id, Qt::Horizontal).toString();
            QVERIFY2(!caption.isEmpty() && caption == archive::columnCaption(c), c.key);
            QVERIFY2(!QString::fromUtf8(c.sample).isEmpty() &&
                         table->columnWidth(c.id) >=
                             table->fontMetrics().horizontalAdvance(QString::fromUtf8(c.sample)),
                     c.key);
            for (int row = 0; row < model->rowCount(); ++row) {
                const ArchiveEntry *e = model->entryAt(row);
                if (!e->isReadable() && c.id == archive::Surname)
                    continue; // the reason the file could not be read
                QVERIFY2(model->data(model->index(row, c.id)).toString() == first[e->relativePath][c.id],
                         qPrintable(QString("«%1» of %2").arg(c.key, e->relativePath)));
            }
        }

        // Sorted by a column, the rows are in the order of its values (then by file), whichever
        // way; the damaged file last both ways. Only the file's column sorts as the files do.
        QCollator collator(QLocale(QLocale::Russian, QLocale::Russia));
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        collator.setNumericMode(true);
        const auto order = [&] {
            QStringList out;
            for (int row = 0; row < model->rowCount(); ++row)
                out << model->entryAt(row)->relativePath;
            return out;
        };
        QList<const ArchiveEntry *> readable;
        for (int row = 0; row < model->rowCount(); ++row) {
            if (model->entryAt(row)->isReadable())
                readable << model->entryAt(row);
        }
        QCOMPARE(readable.size(), 3);
        for (const ColumnInfo &c : archive::columns()) {
            QVERIFY2(c.number || c.texts, c.key);
            std::sort(readable.begin(), readable.end(), [&](const ArchiveEntry *x, const ArchiveEntry *y) {
                if (c.number && c.number(*x) != c.number(*y))
                    return c.number(*x) < c.number(*y);
                const QStringList tx = c.texts ? c.texts(*x) : QStringList(),
                                  ty = c.texts ? c.texts(*y) : QStringList();
                for (qsizetype i = 0; i < tx.size(); ++i) {
                    if (const int d = collator.compare(tx[i], ty[i]))
                        return d < 0;
                }
                return x->relativePath < y->relativePath;
            });
            QStringList expected;
            for (const ArchiveEntry *e : std::as_const(readable))
                expected << e->relativePath;
            QVERIFY2(
                expected != files.mid(0, 3) || c.id == archive::File,
                qPrintable(
                    QString("«%1» orders the rows as their files do: are its values read from the record, "
                            "and do this test's people differ in it?")
                        .arg(c.key)));
            model->sort(c.id, Qt::AscendingOrder);
            QVERIFY2(order() == expected + QStringList{files[3]},
                     qPrintable(c.key + (": " + order().join(' '))));
            model->sort(c.id, Qt::DescendingOrder);
            std::reverse(expected.begin(), expected.end());
            QVERIFY2(order() == expected + QStringList{files[3]},
                     qPrintable(c.key + (": " + order().join(' '))));
        }
        model->sort(archive::Surname);

        // The CSV: the columns it shows, by name, then the error; each cell as the table has it
        // for the CSV.
        const QList<QByteArray> lines = archive::csv(model->shownEntries()).split('\n');
        QCOMPARE(lines.size(), 4 + 2);
        QStringList names;
        for (const ColumnInfo &c : archive::columns()) {
            if (c.inCsv)
                names << archive::columnName(c);
        }
        QCOMPARE(QString::fromUtf8(lines[0].mid(3).chopped(1)).split(';'), names + QStringList{"Ошибка"});
        for (int row = 0; row < 4; ++row) {
            const ArchiveEntry *e = model->entryAt(row);
            const QStringList cells = QString::fromUtf8(lines[row + 1].chopped(1)).split(';');
            int k = 0;
            for (const ColumnInfo &c : archive::columns()) {
                if (!c.inCsv)
                    continue;
                QVERIFY2(
                    cells.value(k) == archive::csvCell(*e, c.id) &&
                        cells.value(k).isEmpty() == first[e->relativePath][c.id].isEmpty(),
                    qPrintable(
                        QString("«%1» of %2 in the CSV: «%3»").arg(c.key, e->relativePath, cells.value(k))));
                ++k;
            }
            QCOMPARE(cells.value(k), e->error);
        }

        // `orvalis-har list`: the file first, then the columns it shows, then the error; the
        // same cells whatever the desktop's language.
        names = QStringList{archive::columnName(archive::column(archive::File))};
        for (const ColumnInfo &c : archive::columns()) {
            if (c.inList)
                names << archive::columnName(c);
        }
        for (const QString locale : {"ru_RU.UTF-8", "en_US.UTF-8", "C.UTF-8"}) {
            QProcess list;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("LC_ALL", locale);
            list.setProcessEnvironment(env);
            list.start(ORVALIS_HAR, {"list", folder});
            QVERIFY(list.waitForFinished(-1));
            QCOMPARE(list.exitCode(), 0);
            const QList<QByteArray> tsv = list.readAllStandardOutput().split('\n');
            QCOMPARE(tsv.size(), 4 + 2);
            QCOMPARE(QString::fromUtf8(tsv[0]).split('\t'), names + QStringList{"Ошибка"});
            for (int line = 1; line <= 4; ++line) {
                const QStringList cells = QString::fromUtf8(tsv[line]).split('\t');
                const QString file = cells.value(0);
                QCOMPARE(file, files[line - 1]);
                int k = 1;
                for (const ColumnInfo &c : archive::columns()) {
                    if (!c.inList)
                        continue;
                    QVERIFY2(cells.value(k) == first[file][c.id],
                             qPrintable(QString("«%1» of %2 in the list under %3: «%4»")
                                            .arg(c.key, file, locale, cells.value(k))));
                    ++k;
                }
                QCOMPARE(cells.size(), k + 1);
            }
        }
    }

    // "orvalis DIR": the folder's card index beside an empty main window.
    void theCommandLineFolder()
    {
        m_run.program->startUp(m_folder);
        auto *window = form()->findChild<TCardIndex *>("TCardIndex");
        QVERIFY(window);
        QVERIFY(window->isVisible());
        QCOMPARE(window->folder(), m_folder);
        QVERIFY(form()->currentFileName().isEmpty());
        QCOMPARE(m_run.program->openCardIndex(m_folder), window); // one at a time
    }
};

QTEST_MAIN(CardIndexTest)
#include "tst_cardindex.moc"
