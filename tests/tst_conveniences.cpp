// SPDX-License-Identifier: GPL-3.0-or-later
// Recent files, dropped files, printing and export from the main window.
#include "desktoprecent.h"
#include "documentactions.h"
#include "filename.h"
#include "files.h"
#include "filesystem.h"
#include "recentfiles.h"
#include "runningprogram.h"
#include "safewrite.h"
#include "settings.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPrintDialog>
#include <QPrinter>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>
#include <QXmlStreamReader>

#include <memory>

#include <fcntl.h>
#include <sys/stat.h>

using Answer = Prompts::Answer;

namespace {

// The desktop's recent list as a reader that minds the namespaces (as GTK's does) sees it: each
// file's URL with its MIME type and the count of each application.
struct RecentEntry
{
    QString mimeType;
    QMap<QString, int> counts;
    QString added;
};
QMap<QString, RecentEntry> readRecentList(const QString &path, QString *error)
{
    const QString bookmarkNs = "http://www.freedesktop.org/standards/desktop-bookmarks";
    const QString mimeNs = "http://www.freedesktop.org/standards/shared-mime-info";
    QFile f(path);
    QMap<QString, RecentEntry> out;
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return out;
    }
    QXmlStreamReader xml(&f);
    QString href;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"bookmark" && xml.namespaceUri().isEmpty()) {
            href = xml.attributes().value("href").toString();
            out[href].added = xml.attributes().value("added").toString();
        } else if (xml.namespaceUri() == mimeNs && xml.name() == u"mime-type") {
            out[href].mimeType = xml.attributes().value("type").toString();
        } else if (xml.namespaceUri() == bookmarkNs && xml.name() == u"application") {
            out[href].counts[xml.attributes().value("name").toString()] =
                xml.attributes().value("count").toInt();
        }
    }
    if (xml.hasError())
        *error = xml.errorString();
    return out;
}

} // namespace

class ConveniencesTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RunningProgram m_run;

    TForm1 *form() const { return &m_run.program->form1; }
    QString file(const QString &name) const
    {
        const QString path = m_dir.filePath(name);
        if (!QFile::exists(path))
            QFile::copy(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"), path);
        QFile(path).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        return path;
    }
    QStringList menuTexts() const
    {
        QMenu *menu = form()->findChild<QMenu *>("RecentMenu");
        Q_EMIT menu->aboutToShow();
        QStringList texts;
        for (QAction *a : menu->actions())
            texts << a->text();
        return texts;
    }

private Q_SLOTS:
    void init()
    {
        QFile::remove(UserSettings::defaultPath());
        QFile::remove(QFileInfo(UserSettings::defaultPath()).dir().filePath("orvalis.ini"));
        m_run.start();
    }
    void cleanup() { m_run.stop(); }

    // Opened and saved files go into the desktop's list, beside what other programs keep there.
    void desktopRecentList()
    {
        const QString list = desktoprecent::listFile();
        QVERIFY(list.startsWith(qEnvironmentVariable("XDG_DATA_HOME")));
        QVERIFY(QDir().mkpath(QFileInfo(list).path()));
        const QString a = file("a.har"), b = file("b.har");
        const QString aUrl = QUrl::fromLocalFile(a).toString(QUrl::FullyEncoded);
        const QString bUrl = QUrl::fromLocalFile(b).toString(QUrl::FullyEncoded);
        const QByteArray theirs =
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<xbel version=\"1.0\"\n"
            "      xmlns:bookmark=\"http://www.freedesktop.org/standards/desktop-bookmarks\"\n"
            "      xmlns:mime=\"http://www.freedesktop.org/standards/shared-mime-info\"\n>\n"
            "  <bookmark href=\"file:///home/u/notes.txt\" added=\"2026-11-01T10:00:00.000001Z\" "
            "modified=\"2026-11-01T10:00:00.000001Z\" visited=\"2026-11-01T10:00:00.000001Z\">\n"
            "    <info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"text/plain\"/>"
            "<bookmark:groups><bookmark:group>gedit</bookmark:group></bookmark:groups>"
            "<bookmark:applications><bookmark:application name=\"gedit\" exec=\"&apos;gedit %u&apos;\" "
            "modified=\"2026-11-01T10:00:00.000001Z\" count=\"3\"/></bookmark:applications>"
            "</metadata></info>\n  </bookmark>\n"
            "  <bookmark href=\"" +
            aUrl.toUtf8() +
            "\" added=\"2026-12-01T10:00:00.000001Z\" "
            "modified=\"2026-12-01T10:00:00.000001Z\" visited=\"2026-12-01T10:00:00.000001Z\">\n"
            "    <info><metadata owner=\"http://freedesktop.org\"><mime:mime-type type=\"text/plain\"/>"
            "<bookmark:applications><bookmark:application name=\"org.gnome.Nautilus\" "
            "exec=\"&apos;nautilus %u&apos;\" modified=\"2026-12-01T10:00:00.000001Z\" count=\"1\"/>"
            "</bookmark:applications></metadata></info>\n  </bookmark>\n</xbel>\n";
        QVERIFY(storage::replaceFile(list, theirs, nullptr));

        QVERIFY(form()->open_har(a));
        QVERIFY(form()->save_har(b));
        QVERIFY(form()->open_har(a));
        QString error;
        QMap<QString, RecentEntry> entries = readRecentList(list, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        QStringList urls = {aUrl, bUrl, "file:///home/u/notes.txt"};
        urls.sort(); // the order of a QMap's keys
        QCOMPARE(entries.keys(), urls);
        QCOMPARE(entries["file:///home/u/notes.txt"].counts, (QMap<QString, int>{{"gedit", 3}}));
        QCOMPARE(entries[aUrl].counts,
                 (QMap<QString, int>{{"org.gnome.Nautilus", 1}, {"org.example.orvalis", 2}}));
        QCOMPARE(entries[aUrl].added, "2026-12-01T10:00:00.000001Z");
        QCOMPARE(entries[aUrl].mimeType, "application/x-orvalis-characteristic");
        QCOMPARE(entries[bUrl].counts, (QMap<QString, int>{{"org.example.orvalis", 1}}));
        QVERIFY(readAll(list).contains("<bookmark:group>gedit</bookmark:group>"));

        // a new list is the user's alone; a name that is no UTF-8 keeps its bytes in its URL
        QVERIFY(QFile::remove(list));
        const QString odd =
            storage::decodeFileName(QFile::encodeName(m_dir.path()) + "/\xcf\xe5\xf2\xf0.har");
        QVERIFY(storage::replaceFile(odd, readAll(file("a.har")), nullptr));
        QVERIFY(form()->open_har(odd));
        entries = readRecentList(list, &error);
        QVERIFY2(error.isEmpty(), qPrintable(error));
        const QString oddUrl = "file://" +
                               QString::fromLatin1(QFile::encodeName(m_dir.path()).toPercentEncoding("/")) +
                               "/%CF%E5%F2%F0.har";
        QCOMPARE(entries.keys(), QStringList{oddUrl});
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(list).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);

        // a list that is no XML is another program's business: left byte for byte
        const QByteArray damaged = "<xbel version=\"1.0\"><bookmark href=";
        QVERIFY(storage::replaceFile(list, damaged, nullptr));
        QVERIFY(form()->open_har(b));
        QCOMPARE(readAll(list), damaged);
        QCOMPARE(form()->currentFileName(), b);
        storage::removeFile(storage::encodeFileName(odd)); // QTemporaryDir cannot name it
    }

    void recentFiles()
    {
        QCOMPARE(menuTexts(), QStringList({"(список пуст)"}));
        for (int i = 0; i < 10; ++i)
            QVERIFY(form()->open_har(file(QStringLiteral("f%1.har").arg(i))));
        QVERIFY(form()->save_har(file("f3.har"))); // saving counts too, and moves it first
        QStringList files = form()->recentFiles()->files();
        QCOMPARE(files.size(), RecentFiles::kMax);
        QCOMPARE(files.first(), file("f3.har"));
        QCOMPARE(files[1], file("f9.har"));
        QVERIFY(!files.contains(file("f1.har")));
        QCOMPARE(menuTexts().first(), "&1 " + file("f3.har"));

        // the list outlives the window
        m_run.program.reset();
        m_run.program = std::make_unique<Program>(m_run.prompts.get());
        QCOMPARE(form()->recentFiles()->files(), files);

        // a vanished file is shown as such, says so when picked and leaves the list
        QFile::remove(file("f9.har"));
        QFile::remove(m_dir.filePath("f9.har"));
        // the files are looked at off the window's thread: the mark comes once the look is back
        QTRY_VERIFY(menuTexts()[1].endsWith("(файл не найден)"));
        QMenu *menu = form()->findChild<QMenu *>("RecentMenu");
        menu->actions()[1]->trigger();
        QCOMPARE(m_run.prompts->messages.size(), 1);
        QVERIFY(m_run.prompts->messages[0].contains("f9.har"));
        QVERIFY(!form()->recentFiles()->files().contains(m_dir.filePath("f9.har")));
        QCOMPARE(form()->recentFiles()->files().size(), RecentFiles::kMax - 1);

        // a name that is no UTF-8 keeps its bytes in the list, and shows as Windows-1251 would
        const QByteArray cp1251 = QFile::encodeName(m_dir.path()) + "/\xcf\xe5\xf2\xf0.har";
        const QString odd = storage::decodeFileName(cp1251);
        QFile fixture(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"));
        QVERIFY(fixture.open(QIODevice::ReadOnly));
        QVERIFY(storage::replaceFile(odd, fixture.readAll(), nullptr));
        QVERIFY(form()->open_har(odd));
        m_run.program.reset();
        m_run.program = std::make_unique<Program>(m_run.prompts.get());
        QCOMPARE(form()->recentFiles()->files().first(), odd);
        QCOMPARE(menuTexts().first(), "&1 " + m_dir.filePath("Петр.har"));
        m_run.prompts->messages.clear();

        // picking one opens it through the save offer
        form()->findChild<QLineEdit *>("Edit1")->setText("изменено");
        m_run.prompts->answers = {Answer::No};
        menu = form()->findChild<QMenu *>("RecentMenu");
        Q_EMIT menu->aboutToShow();
        const QString third = form()->recentFiles()->files()[2];
        menu->actions()[2]->trigger();
        QCOMPARE(m_run.prompts->asked.last(), "askSave");
        QCOMPARE(form()->currentFileName(), third);
        QCOMPARE(form()->recentFiles()->files().first(), third);

        // opening the first one again changes nothing, and writes nothing: every write puts a
        // new file in place
        const auto settingsInode = [] {
            struct stat st;
            return ::stat(QFile::encodeName(orvalis::userSettings().path()).constData(), &st) == 0 ? st.st_ino
                                                                                                   : ino_t(0);
        };
        const ino_t before = settingsInode();
        QVERIFY(before != 0);
        QVERIFY(form()->open_har(third));
        QCOMPARE(settingsInode(), before);
        QVERIFY(form()->open_har(files.last()));
        QVERIFY(settingsInode() != before);
    }

    void droppedFileOpensThroughTheOffer()
    {
        form()->findChild<QLineEdit *>("Edit1")->setText("изменено");
        const QString dropped = file("dropped.har");
        QMimeData data;
        data.setUrls({QUrl::fromLocalFile(m_dir.filePath("notes.txt")), QUrl::fromLocalFile(dropped)});
        QDragEnterEvent enter(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        m_run.prompts->answers = {Answer::Cancel};
        QApplication::sendEvent(form(), &drop);
        QCOMPARE(m_run.prompts->asked, QStringList({"askSave"}));
        QCOMPARE(form()->findChild<QLineEdit *>("Edit1")->text(), "изменено"); // cancelled
        m_run.prompts->answers = {Answer::No};
        QDragEnterEvent enterAgain(QPoint(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form(), &enterAgain); // every drag enters before it drops
        QDropEvent again(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(form(), &again);
        QCOMPARE(m_run.prompts->asked, QStringList({"askSave", "askSave"}));
        QCOMPARE(form()->currentFileName(), dropped);
        QCOMPARE(form()->findChild<QLineEdit *>("Edit1")->text(), "Кузнецов");

        QMimeData other;
        other.setUrls({QUrl::fromLocalFile(m_dir.filePath("notes.txt"))});
        QDragEnterEvent refused(QPoint(10, 10), Qt::CopyAction, &other, Qt::LeftButton, Qt::NoModifier);
        refused.ignore();
        QApplication::sendEvent(form(), &refused);
        QVERIFY(!refused.isAccepted());
    }

    void printAndExportLeaveTheDocumentAlone()
    {
        QVERIFY(form()->open_har(file("print.har")));
        doc::Blank blank;
        blank.signer = "П. И. Сидоров"; // a blank, so that nobody asks for one
        QString error;
        QVERIFY2(doc::storeUserBlank(&orvalis::userSettings(), blank, &error), qPrintable(error));
        const QString pdf = m_dir.filePath("printed.pdf");
        // the document's requisites taken as the dialog offers them
        const auto requisites = [](QDialog *d) { return int(d->objectName() == "RequisitesDialog"); };
        m_run.prompts->dialogs = {requisites, [&](QDialog *d) {
                                      auto *dialog = qobject_cast<QPrintDialog *>(d);
                                      dialog->printer()->setOutputFormat(QPrinter::PdfFormat);
                                      dialog->printer()->setOutputFileName(pdf);
                                      return int(QDialog::Accepted);
                                  }};
        form()->findChild<QAction *>("PrintAction")->trigger();
        QFile printed(pdf);
        QVERIFY(printed.open(QIODevice::ReadOnly));
        QVERIFY(printed.readAll().startsWith("%PDF-"));

        m_run.prompts->dialogs = {[](QDialog *d) { return d->objectName() == "PreviewDialog" ? 0 : 1; }};
        form()->findChild<QAction *>("PreviewAction")->trigger();

        m_run.prompts->files = {m_dir.filePath("exported"), ""}; // no extension: the chosen kind's
        m_run.prompts->dialogs = {requisites, requisites};
        form()->findChild<QAction *>("ExportAction")->trigger();
        form()->findChild<QAction *>("ExportAction")->trigger(); // cancelled
        QVERIFY(QFile::exists(m_dir.filePath("exported.pdf")));
        QCOMPARE(m_run.prompts->asked,
                 QStringList({"RequisitesDialog", "PrintDialog", "PreviewDialog", "RequisitesDialog",
                              "ExportDialog", "RequisitesDialog", "ExportDialog"}));
        QVERIFY(form()->isSaved());
        QCOMPARE(form()->currentFileName(), file("print.har"));
    }

    // The settings are read once: later reads cost a stat, and only a file another instance has
    // written since is read again.
    void settingsReadOnceAndAgainWhenChanged()
    {
        const QString path = m_dir.filePath("own/settings.ini");
        UserSettings mine(path), other(path);
        QVERIFY(other.setValue("x", "k", "1"));
        QCOMPARE(mine.value("x", "k"), "1"); // another instance's write is seen
        // the same size and time, the same file: not read again
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(path).constData(), &st), 0);
        QFile f(path);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QByteArray bytes = f.readAll();
        QVERIFY(bytes.contains("k=1"));
        bytes.replace("k=1", "k=2");
        f.seek(0);
        f.write(bytes);
        f.close();
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0), 0);
        QCOMPARE(mine.value("x", "k"), "1");
        QVERIFY(other.setValue("x", "k", "3")); // a new file in its place
        QCOMPARE(mine.value("x", "k"), "3");
    }

    // A change that leaves the settings as they are writes nothing (each write puts a new file in
    // place); one that changes them is written, also when another instance wrote the file since.
    void unchangedSettingsAreNotWritten()
    {
        const QString path = m_dir.filePath("unchanged/settings.ini");
        const QByteArray name = QFile::encodeName(path);
        // The file as it is now, kept open: its inode cannot be taken by the next file in its place.
        int held = -1;
        const auto hold = [&] {
            if (held >= 0)
                ::close(held);
            held = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
            return held >= 0;
        };
        const auto cleanup = qScopeGuard([&] { ::close(held); });
        const auto stillTheSame = [&] {
            struct stat now, kept;
            return ::stat(name.constData(), &now) == 0 && ::fstat(held, &kept) == 0 &&
                   now.st_ino == kept.st_ino;
        };
        UserSettings mine(path), other(path);
        QVERIFY(mine.setList("recent", {"/srv/a.har", "/srv/b.har"}));
        QVERIFY(hold());
        QVERIFY(mine.setList("recent", {"/srv/a.har", "/srv/b.har"}));
        QVERIFY(mine.setValue("recent", "count", "2"));
        QVERIFY(stillTheSame());
        QVERIFY(other.setValue("x", "k", "1"));
        QVERIFY(!stillTheSame());
        QVERIFY(hold());
        QVERIFY(mine.setList("recent", {"/srv/b.har", "/srv/a.har"}));
        QVERIFY(!stillTheSame());
        UserSettings fresh(path);
        QCOMPARE(fresh.list("recent"), QStringList({"/srv/b.har", "/srv/a.har"}));
        QCOMPARE(fresh.value("x", "k"), "1"); // the other instance's value kept
    }

    // A settings file that cannot be read (one NUL byte in a comment) is moved aside, never
    // written over, and the user is told once.
    void unreadableSettingsAreKept()
    {
        m_run.stop();
        const QString path = UserSettings::defaultPath();
        QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
        const QDir folder = QFileInfo(path).absoluteDir();
        const auto removeAside = [&] {
            for (const QString &name : folder.entryList({"settings.ini.unreadable-*"}, QDir::Files))
                QFile::remove(folder.filePath(name));
        };
        removeAside(); // what an earlier run that failed left
        const auto cleanup = qScopeGuard(removeAside);
        const QByteArray damaged = QByteArray("; written by hand\n[recent]\ncount=1\nfile0=/srv/a.har\n;") +
                                   QByteArray(1, '\0') + "\n";
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(damaged);
        f.close();
        m_run.start();
        m_run.program->startUp(QString());
        QCOMPARE(m_run.prompts->messages.size(), 1);
        QVERIFY2(m_run.prompts->messages[0].contains("Не удалось прочитать файл «" + path + "»"),
                 qPrintable(m_run.prompts->messages[0]));
        const QStringList aside =
            QDir(QFileInfo(path).absolutePath()).entryList({"settings.ini.unreadable-*"}, QDir::Files);
        QCOMPARE(aside.size(), 1);
        QVERIFY(m_run.prompts->messages[0].contains(aside[0]));
        // the program goes on with new settings; the damaged file stays as it was
        QVERIFY(form()->open_har(file("after.har")));
        QCOMPARE(form()->recentFiles()->files(), QStringList{file("after.har")});
        QFile kept(QFileInfo(path).absoluteDir().filePath(aside[0]));
        QVERIFY(kept.open(QIODevice::ReadOnly));
        QCOMPARE(kept.readAll(), damaged);
        // told once
        m_run.program->startUp(QString());
        QCOMPARE(m_run.prompts->messages.size(), 1);
    }

    // The blank from the dialog and from the department's file beside the open characteristic
    // (which comes first), the kind from the menu: both kept for the next run.
    void blankAndKindOfTheDocument()
    {
        QVERIFY(QDir(m_dir.path()).mkpath("отдел/2026"));
        QVERIFY(QFile::copy(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"),
                            m_dir.filePath("отдел/2026/a.har")));
        QFile department(m_dir.filePath("отдел/бланк.ini"));
        QVERIFY(department.open(QIODevice::WriteOnly));
        department.write("[blank]\nsigner=П. И. Сидоров\n");
        department.close();
        QVERIFY(form()->open_har(m_dir.filePath("отдел/2026/a.har")));

        m_run.prompts->dialogs = {[&](QDialog *d) {
            // the department's file is named, the user's own values are filled in
            const auto *label = d->findChild<QLabel *>("DepartmentLabel");
            if (label->isHidden() || !label->text().contains("бланк.ini"))
                return int(QDialog::Rejected);
            d->findChild<QPlainTextEdit *>("OrganizationEdit")
                ->setPlainText("МВД России\nОтдел полиции № 1\n");
            d->findChild<QLineEdit *>("RankEdit")->setText("майор полиции");
            d->findChild<QLineEdit *>("SignerEdit")->setText("И. И. Иванов");
            d->findChild<QCheckBox *>("DateCheck")->setChecked(true);
            d->findChild<QDateEdit *>("DateEdit")->setDate(QDate(2026, 2, 1));
            return int(QDialog::Accepted);
        }};
        form()->findChild<QAction *>("BlankAction")->trigger();
        QCOMPARE(m_run.prompts->asked, QStringList({"BlankDialog"}));

        const auto exported = [&](const QString &name) {
            m_run.prompts->files = {m_dir.filePath(name)};
            m_run.prompts->dialogs = {[](QDialog *d) { return int(d->objectName() == "RequisitesDialog"); }};
            form()->findChild<QAction *>("ExportAction")->trigger();
            QFile f(m_dir.filePath(name));
            // the document's no-break spaces read as spaces
            return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll())
                                                     .remove(QRegularExpression("<[^>]*>"))
                                                     .replace(QChar(0x00A0), u' ')
                                               : QString();
        };
        QString text = exported("a.html");
        for (const char *shown : {"МВД России", "Отдел полиции № 1", "01.02.2026", "ХАРАКТЕРИСТИКА",
                                  "майор полиции", "П. И. Сидоров"})
            QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
        QVERIFY(!text.contains("Иванов"));

        form()->findChild<QAction *>("SheetKindAction")->trigger();
        text = exported("b.html");
        QVERIFY(text.contains("СВЕДЕНИЯ"));
        QVERIFY(!text.contains("ХАРАКТЕРИСТИКА"));

        // a department's blank that cannot be read: no document on the wrong blank, and why
        QVERIFY(department.open(QIODevice::WriteOnly));
        department.write(QByteArray("[blank]\nsigner=") + QByteArray(1, '\0') + "\n");
        department.close();
        m_run.prompts->files = {m_dir.filePath("c.html")};
        form()->findChild<QAction *>("ExportAction")->trigger();
        QVERIFY(!QFile::exists(m_dir.filePath("c.html")));
        QCOMPARE(m_run.prompts->errors.size(), 1);
        QVERIFY2(m_run.prompts->errors[0].contains("бланк.ini"), qPrintable(m_run.prompts->errors[0]));
        QCOMPARE(m_run.prompts->files.size(), size_t(1)); // not even asked where
        m_run.prompts->files.clear();

        // kept for the next run, the date of issue apart
        const doc::Options saved = DocumentCommands::savedOptions();
        QCOMPARE(saved.kind, doc::Kind::Sheet);
        QCOMPARE(saved.blank.organization, QStringList({"МВД России", "Отдел полиции № 1"}));
        QCOMPARE(saved.blank.signer, "И. И. Иванов");
        QVERIFY(!saved.blank.date.isValid());
        QVERIFY(m_run.prompts->unexpected.isEmpty());
    }
};

QTEST_MAIN(ConveniencesTest)
#include "tst_conveniences.moc"
