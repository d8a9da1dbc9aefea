// SPDX-License-Identifier: GPL-3.0-or-later
// Never losing work: recovery copies after a crash, files open elsewhere, changes made outside
// and the undo history, with real second processes where another instance or program is meant.
#include "Unit2.h"
#include "filelock.h"
#include "files.h"
#include "filewait.h"
#include "harfile.h"
#include "host.h"
#include "inifile.h"
#include "radiogroup.h"
#include "recentfiles.h"
#include "recovery.h"
#include "runningprogram.h"
#include "safewrite.h"
#include "session.h"
#include "settings.h"
#include "slowfolder.h"
#include "smalldisk.h"
#include "widgets.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDateEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProcess>
#include <QProgressDialog>
#include <QPushButton>
#include <QRadioButton>
#include <QRandomGenerator>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

#include <condition_variable>
#include <csignal>
#include <memory>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <sys/stat.h>
#include <utime.h>

using Answer = Prompts::Answer;
using Locked = Prompts::LockedChoice;
using Outside = Prompts::OutsideChoice;
using Recovery = Prompts::RecoveryChoice;

namespace {

mode_t modeOf(const QString &path)
{
    struct stat st;
    return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 07777 : 0;
}

// A second instance keeping a recovery copy; killed, or ended, by the test.
struct OtherInstance
{
    std::unique_ptr<QProcess> process = std::make_unique<QProcess>();
    QString copy;

    bool start(const QString &bound, bool loop = false)
    {
        QStringList args = {RecoveryStore::defaultFolder(), bound};
        if (loop)
            args << "--loop";
        process->start(RECOVERY_WRITER, args);
        if (!process->waitForReadyRead(30000))
            return false;
        const QByteArray line = process->readLine().trimmed();
        copy = QString::fromUtf8(line.mid(8));
        return line.startsWith("written ");
    }
    void kill()
    {
        ::kill(pid_t(process->processId()), SIGKILL);
        process->waitForFinished(-1);
    }
    void end()
    {
        process->closeWriteChannel();
        process->waitForFinished(-1);
    }
};

} // namespace

class SessionTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RunningProgram m_run;

    TForm1 *form() const { return &m_run.program->form1; }
    template <class T> T *w(const char *name) const { return child<T>(form(), name); }
    void trigger(const char *action) const { w<QAction>(action)->trigger(); }
    QString ownCopy() const { return form()->session()->recovery().ownCopy(); }
    QString copyOf(const QString &name) const { return copyOfFullSample(m_dir.filePath(name)); }
    void type(const char *field, const QString &text) const
    {
        QLineEdit *e = w<QLineEdit>(field);
        e->setFocus();
        typeText(e, text);
    }
    // The focus moves on: the visit to the field ends.
    void leave() const { w<QCheckBox>("CheckBox1")->setFocus(Qt::TabFocusReason); }

private Q_SLOTS:
    void init()
    {
        QDir(RecoveryStore::defaultFolder()).removeRecursively();
        m_run.start();
    }
    void cleanup() { m_run.stop(); }

    // ---- Recovery ---------------------------------------------------------------------------

    // A copy follows a change within the bound, holds exactly the record, and is the user's alone.
    void recoveryCopyFollowsChanges()
    {
        QVERIFY(form()->open_har(copyOf("a.har")));
        QVERIFY(!QFile::exists(ownCopy()));
        form()->session()->setRecoveryInterval(10); // the program's two seconds are no test's to wait
        type("Edit1", "Сидоров");
        w<QCheckBox>("CheckBox2")->setChecked(true);
        type("Edit4", "2 года"); // taken as typed, though a save refuses it
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ownCopy()), 60000);
        TCharacteristic copy;
        QString bound, error;
        QVERIFY2(RecoveryStore::read(ownCopy(), &copy, &bound, &error), qPrintable(error));
        QCOMPARE(copy, form()->recordFromForm());
        QCOMPARE(bound, m_dir.filePath("a.har"));
        QCOMPARE(modeOf(ownCopy()), mode_t(0600));
        QCOMPARE(modeOf(RecoveryStore::defaultFolder()), mode_t(0700));
    }

    // A copy that cannot be written is said once, with its folder, and so is its coming back:
    // until then a crash would lose the work.
    void recoveryCopyThatCannotBeWritten()
    {
        QVERIFY(form()->open_har(copyOf("a.har")));
        form()->session()->setRecoveryInterval(10);
        const QString folder = RecoveryStore::defaultFolder();
        QVERIFY(QDir(folder).removeRecursively());
        QFile blocker(folder); // a file where the folder should be: nothing can be made in it
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();
        const auto unblock = qScopeGuard([&] { QFile::remove(folder); }); // whatever fails below
        m_run.prompts->messages.clear();
        type("Edit1", "Сидоров");
        QTRY_COMPARE_WITH_TIMEOUT(m_run.prompts->messages.size(), 1, 60000);
        QVERIFY2(m_run.prompts->messages[0].contains(folder), qPrintable(m_run.prompts->messages[0]));
        QVERIFY(m_run.prompts->messages[0].contains("сохраните характеристику"));
        QVERIFY(form()->statusBar()->currentMessage().contains("не записывается"));
        QSignalSpy attempts(form()->session(), &Session::recoveryAttempted);
        type("Edit2", "Иван"); // failing still: not said again
        // at least this change's attempt; one of the last change's may still come before it
        QTRY_VERIFY_WITH_TIMEOUT(!attempts.isEmpty(), 60000);
        for (const QList<QVariant> &attempt : attempts)
            QCOMPARE(attempt[0].toBool(), false);
        QCOMPARE(m_run.prompts->messages.size(), 1);
        QVERIFY(QFile::remove(folder));
        type("Edit3", "Петрович");
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ownCopy()), 60000);
        QTRY_VERIFY_WITH_TIMEOUT(form()->statusBar()->currentMessage().contains("снова записывается"), 60000);
        QCOMPARE(m_run.prompts->messages.size(), 1);
    }

    // The copy goes when there is nothing left to recover.
    void recoveryCopyIsRemoved_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("saved") << "save";
        QTest::newRow("\"Нет\" at the offer of \"Новый\"") << "new, no";
        QTest::newRow("another file opened") << "open, no";
        QTest::newRow("undone to the saved state") << "undo";
        QTest::newRow("the program ends") << "end";
    }
    void recoveryCopyIsRemoved()
    {
        QFETCH(QString, how);
        QVERIFY(form()->open_har(copyOf("b.har")));
        form()->session()->setRecoveryInterval(10);
        type("Edit2", "Иван");
        leave();
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(ownCopy()), 60000);
        const QString copy = ownCopy();
        if (how == "save") {
            trigger("N3");
        } else if (how == "new, no") {
            m_run.prompts->answers = {Answer::No};
            trigger("N5");
        } else if (how == "open, no") {
            m_run.prompts->answers = {Answer::No};
            QVERIFY(!form()->isSaved());
            m_run.prompts->files = {copyOf("c.har")};
            trigger("N2");
        } else if (how == "undo") {
            trigger("UndoAction");
        } else {
            m_run.program.reset();
        }
        QTRY_VERIFY(!QFile::exists(copy));
        if (m_run.program)
            QVERIFY(form()->isSaved());
    }

    // At start, what an instance left when it was killed is offered, one copy at a time.
    void copiesOfDeadInstancesAreOffered()
    {
        const QString bound = copyOf("crashed.har");
        OtherInstance other;
        QVERIFY(other.start(bound));
        // while it runs, its copy is never offered
        QVERIFY(!form()->offerRecovery());
        QCOMPARE(m_run.prompts->asked, QStringList());
        other.kill();

        m_run.prompts->recoveryAnswers = {Recovery::Later};
        QVERIFY(!form()->offerRecovery());
        QCOMPARE(m_run.prompts->questions.size(), 1);
        QVERIFY2(m_run.prompts->questions[0].contains("файл «" + bound + "»"),
                 qPrintable(m_run.prompts->questions[0]));
        QVERIFY(QFile::exists(other.copy)); // "Позже" keeps it

        m_run.prompts->recoveryAnswers = {Recovery::Restore};
        QVERIFY(form()->offerRecovery());
        QCOMPARE(w<QLineEdit>("Edit1")->text(), "Первый");
        QCOMPARE(w<QLineEdit>("Edit4")->text(), "2 года");
        QCOMPARE(form()->currentFileName(), bound);
        QVERIFY(!form()->isSaved());
        QVERIFY(!QFile::exists(other.copy));
        // "Сохранить" writes it where it belongs
        w<QLineEdit>("Edit4")->setText("2");
        trigger("N3");
        TCharacteristic saved;
        QCOMPARE(har::readFile(bound, FormatSettings::system(), &saved, nullptr), har::ReadStatus::Ok);
        QCOMPARE(saved.surname, "Первый");
        QVERIFY(form()->isSaved());

        OtherInstance another;
        QVERIFY(another.start(QString()));
        another.end(); // ended without saving and without its own cleanup: a power cut, say
        m_run.prompts->recoveryAnswers = {Recovery::Delete};
        QVERIFY(!form()->offerRecovery());
        QVERIFY(m_run.prompts->questions.last().contains("новая характеристика"));
        QVERIFY(!QFile::exists(another.copy));
        QVERIFY(m_run.prompts->recoveryAnswers.empty());
    }

    // Logout, shutdown or "systemctl --user stop" end a real program with a changed file as
    // "Выход" does, without asking: the file as it was, its lock gone, the work offered next time.
    void endSignalsKeepTheWork_data()
    {
        QTest::addColumn<int>("signalNumber");
        QTest::newRow("SIGTERM") << SIGTERM;
        QTest::newRow("SIGHUP") << SIGHUP;
        QTest::newRow("SIGINT") << SIGINT;
    }
    void endSignalsKeepTheWork()
    {
        QFETCH(int, signalNumber);
        const QString file = copyOf("ended.har");
        const QByteArray before = readAll(file);
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        program.start(ENDED_PROGRAM, {file});
        QVERIFY(program.waitForStarted(-1));
        while (!program.canReadLine())
            QVERIFY2(program.waitForReadyRead(-1), "the program ended before its change");
        QCOMPARE(program.readLine(), "changed\n");
        QVERIFY(QFile::exists(storage::FileLock::lockPathFor(file)));

        ::kill(pid_t(program.processId()), signalNumber);
        QVERIFY(program.waitForFinished(-1));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFile::exists(storage::FileLock::lockPathFor(file)));
        QCOMPARE(readAll(file), before);

        m_run.prompts->recoveryAnswers = {Recovery::Restore};
        QVERIFY(form()->offerRecovery());
        QCOMPARE(m_run.prompts->questions.size(), 1);
        QVERIFY2(m_run.prompts->questions[0].contains("файл «" + file + "»"),
                 qPrintable(m_run.prompts->questions[0]));
        QCOMPARE(w<QLineEdit>("Edit1")->text(), "Изменённый");
        QCOMPARE(form()->currentFileName(), file);
        QVERIFY(!form()->isSaved());
    }

    // The program itself, with a file open: SIGTERM ends it as "Выход" does, its lock removed.
    void theProgramEndsOnSignals()
    {
        const QString file = copyOf("program.har");
        const QByteArray before = readAll(file);
        const QString lock = storage::FileLock::lockPathFor(file);
        QProcess program;
        program.setProcessChannelMode(QProcess::ForwardedChannels);
        program.start(ORVALIS_PROGRAM, {file});
        QVERIFY(program.waitForStarted(-1));
        QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(lock) || program.state() == QProcess::NotRunning, 120000);
        QVERIFY(QFile::exists(lock));
        ::kill(pid_t(program.processId()), SIGTERM);
        QVERIFY(program.waitForFinished(-1));
        QCOMPARE(program.exitStatus(), QProcess::NormalExit);
        QCOMPARE(program.exitCode(), 0);
        QVERIFY(!QFile::exists(lock));
        QCOMPARE(readAll(file), before);
    }

    // After a power cut the next start may well get the process number the crashed instance
    // had: its copy is still offered, not taken for this instance's own and removed.
    void aCopyUnderThisProcesssNumberIsOffered()
    {
        m_run.stop();
        TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
        c.surname = "Прежний";
        const QString left = QDir(RecoveryStore::defaultFolder())
                                 .filePath(QStringLiteral("%1-%2.har")
                                               .arg(storage::hostName())
                                               .arg(QCoreApplication::applicationPid()));
        {
            RecoveryStore earlier;
            QVERIFY(earlier.write(c, QString()));
            QFile::remove(left);
            QVERIFY(QFile::rename(earlier.ownCopy(), left));
        }
        m_run.start();
        m_run.prompts->recoveryAnswers = {Recovery::Restore};
        QVERIFY(form()->offerRecovery());
        QCOMPARE(w<QLineEdit>("Edit1")->text(), "Прежний");
    }

    // A colleague saved the file after the crash: the offer says so, and the save of the
    // restored work asks before it writes over that change.
    void restoreAfterAColleaguesChange()
    {
        const QString bound = copyOf("colleague.har");
        OtherInstance other;
        QVERIFY(other.start(bound));
        other.kill();
        IniFile ini;
        QVERIFY(ini.load(bound, nullptr));
        QVERIFY(ini.setValue(u"main", u"name", "Коллега"));
        QVERIFY(ini.save(bound, nullptr));
        const QByteArray colleagues = readAll(bound);

        m_run.prompts->recoveryAnswers = {Recovery::Restore};
        QVERIFY(form()->offerRecovery());
        QVERIFY2(m_run.prompts->questions.last().contains("С тех пор файл изменён другой программой"),
                 qPrintable(m_run.prompts->questions.last()));
        QCOMPARE(w<QLineEdit>("Edit1")->text(), "Первый");
        w<QLineEdit>("Edit4")->setText("2"); // the copy keeps "2 года" as typed; the file takes a number
        m_run.prompts->outsideAnswers = {Outside::Cancel};
        trigger("N3");
        QCOMPARE(m_run.prompts->questions.last(), changedOutsideText(bound));
        QCOMPARE(readAll(bound), colleagues);
        m_run.prompts->outsideAnswers = {Outside::Overwrite};
        trigger("N3");
        TCharacteristic saved;
        QCOMPARE(har::readFile(bound, FormatSettings::system(), &saved, nullptr), har::ReadStatus::Ok);
        QVERIFY2(saved.surname == "Первый", qPrintable(m_run.prompts->saveFailures.join(u'|')));
        QVERIFY(m_run.prompts->outsideAnswers.empty());
    }

    // What killed instances left beside the copies: a whole copy still under the name it was
    // being written to is offered, a cut one is removed, and so are the locks of instances gone.
    void whatCrashesLeftBesideTheCopies()
    {
        const QString folder = RecoveryStore::defaultFolder();
        const QString host = storage::hostName();
        OtherInstance whole, cut;
        QVERIFY(whole.start(copyOf("whole.har")));
        QVERIFY(cut.start(copyOf("cut.har")));
        whole.kill();
        cut.kill();
        const auto temporaryOf = [&](const QString &copy) {
            const QString name = QFileInfo(copy).fileName();
            const qint64 pid = name.section(u'-', -1).section(u'.', 0, 0).toLongLong();
            return QDir(folder).filePath(
                storage::temporaryFileName(name, pid, host, false, storage::randomTag()));
        };
        const QString wholeTemp = temporaryOf(whole.copy), cutTemp = temporaryOf(cut.copy);
        QVERIFY(QFile::rename(whole.copy, wholeTemp));
        const QByteArray text = readAll(cut.copy);
        QVERIFY(QFile::remove(cut.copy));
        writeAll(cutTemp, text.left(text.size() / 2));
        const QString goneLock = QDir(folder).filePath(QStringLiteral(".~lock.%1-1.har#").arg(host));
        writeAll(goneLock, "x");

        m_run.prompts->recoveryAnswers = {Recovery::Later};
        QVERIFY(!form()->offerRecovery());
        QCOMPARE(m_run.prompts->questions.size(), 1);
        QVERIFY2(m_run.prompts->questions[0].contains("whole.har"), qPrintable(m_run.prompts->questions[0]));
        QVERIFY(QFile::exists(whole.copy));
        QVERIFY(!QFile::exists(wholeTemp));
        QVERIFY(!QFile::exists(cutTemp));
        QVERIFY(!QFile::exists(goneLock));
        RecoveryStore::remove(whole.copy);
    }

    // A whole temporary that a killed instance left is newer work only when it is newer than
    // its copy: one older than the copy beside it (an earlier write of the same instance) goes,
    // and the copy stays as it is.
    void anOlderTemporaryLeavesTheNewerCopy()
    {
        OtherInstance other;
        QVERIFY(other.start(copyOf("newer.har")));
        other.kill();
        const QString name = QFileInfo(other.copy).fileName(); // HOST-PID-TAG.har
        const QString temp =
            QDir(RecoveryStore::defaultFolder())
                .filePath(storage::temporaryFileName(name, name.section(u'-', -2, -2).toLongLong(),
                                                     storage::hostName(), false, storage::randomTag()));
        const QByteArray newer = readAll(other.copy);
        QVERIFY(writeAll(temp, QByteArray(newer).replace(QStringLiteral("Первый").toUtf8(),
                                                         QStringLiteral("Прежний").toUtf8())));
        struct stat copied;
        QCOMPARE(::stat(QFile::encodeName(other.copy).constData(), &copied), 0);
        const struct utimbuf earlier = {copied.st_mtime - 60, copied.st_mtime - 60};
        QCOMPARE(::utime(QFile::encodeName(temp).constData(), &earlier), 0);

        QStringList offered;
        for (const RecoveryStore::Copy &c : form()->session()->recovery().orphans())
            offered << c.path;
        QCOMPARE(offered, QStringList{other.copy});
        QVERIFY(!QFile::exists(temp));
        QCOMPARE(readAll(other.copy), newer);
        RecoveryStore::remove(other.copy);
    }

    // The program's end restores nothing and asks nothing when there is nothing left.
    void startUpWithACopyOfTheCommandLineFile()
    {
        const QString bound = copyOf("cl.har");
        OtherInstance other;
        QVERIFY(other.start(bound));
        other.kill();
        m_run.prompts->recoveryAnswers = {Recovery::Restore};
        m_run.program->startUp(bound);
        QCOMPARE(w<QLineEdit>("Edit1")->text(), "Первый"); // the copy, not the file
        QVERIFY(!form()->isSaved());
    }

    // Killed at random moments while it writes its copies, the writer leaves a whole record.
    void killedWritersLeaveWholeCopies()
    {
        int checked = 0;
        for (int trial = 0; trial < 25; ++trial) {
            OtherInstance writer;
            QVERIFY(writer.start(QString(), true));
            QTest::qWait(int(QRandomGenerator::global()->bounded(5, 60)));
            writer.kill();
            TCharacteristic c;
            QString bound, error;
            QVERIFY2(RecoveryStore::read(writer.copy, &c, &bound, &error), qPrintable(error));
            QVERIFY(c.surname == "Первый" || c.surname == "Второй");
            QCOMPARE(c.comment.size(), c.surname == "Первый" ? 3 : 300);
            QCOMPARE(c.inMarriageYears.unread, "2 года");
            RecoveryStore::remove(writer.copy);
            ++checked;
        }
        QCOMPARE(checked, 25);
    }

    // A copy cut short (a full disk, a crash on a file system that keeps no order) is no work
    // to offer; a whole one beside it is.
    void aCutCopyIsNotOffered()
    {
        OtherInstance cut, whole;
        QVERIFY(cut.start(QString()));
        QVERIFY(whole.start(QString()));
        cut.kill();
        whole.kill();
        const QByteArray bytes = readAll(cut.copy);
        writeAll(cut.copy, bytes.left(bytes.size() / 2));
        QStringList offered;
        for (const RecoveryStore::Copy &c : form()->session()->recovery().orphans())
            offered << c.path;
        QCOMPARE(offered, QStringList{whole.copy});
        RecoveryStore::remove(cut.copy);
        RecoveryStore::remove(whole.copy);
    }

    // Typing on without a pause still gets its copy within the interval: a change does not put
    // the copy off again.
    void typingOnIsCopiedMeanwhile()
    {
        QVERIFY(form()->open_har(copyOf("typing-on.har")));
        form()->session()->setRecoveryInterval(200);
        QSignalSpy attempts(form()->session(), &Session::recoveryAttempted);
        QLineEdit *e = w<QLineEdit>("Edit1");
        e->setFocus();
        for (int i = 0; i < 12 && attempts.isEmpty(); ++i) {
            typeText(e, "а");
            QTest::qWait(100);
        }
        QVERIFY(!attempts.isEmpty());
    }

    // ---- A file open elsewhere --------------------------------------------------------------

    void theOpenFileIsLocked()
    {
        const QString a = copyOf("locked-a.har"), b = copyOf("locked-b.har");
        QVERIFY(form()->open_har(a));
        QVERIFY(QFile::exists(storage::FileLock::lockPathFor(a)));
        QVERIFY(form()->open_har(b));
        QVERIFY(!QFile::exists(storage::FileLock::lockPathFor(a)));
        QVERIFY(QFile::exists(storage::FileLock::lockPathFor(b)));
        trigger("N5");
        QVERIFY(!QFile::exists(storage::FileLock::lockPathFor(b)));
        QVERIFY(form()->open_har(b));
        m_run.program.reset(); // the program ends
        QVERIFY(!QFile::exists(storage::FileLock::lockPathFor(b)));
        m_run.start();
    }

    void aFileOpenInAnotherInstance_data()
    {
        QTest::addColumn<int>("choice");
        QTest::newRow("read-only") << int(Locked::ReadOnly);
        QTest::newRow("anyway") << int(Locked::Anyway);
        QTest::newRow("cancel") << int(Locked::Cancel);
    }
    void aFileOpenInAnotherInstance()
    {
        QFETCH(int, choice);
        const QString file = copyOf("elsewhere.har");
        QProcess other;
        other.start(HOLD_LOCK, {file, "orvalis"});
        QVERIFY(other.waitForReadyRead(30000));
        m_run.prompts->lockedAnswers = {Locked(choice)};
        const bool opened = form()->open_har(file);
        QCOMPARE(m_run.prompts->questions.size(), 1);
        const QString user = storage::FileLock::liveHolder(file)->user;
        QVERIFY2(m_run.prompts->questions[0].startsWith(
                     QStringLiteral("Файл «elsewhere.har» уже открыт: пользователь %1, компьютер %2, с ")
                         .arg(user, storage::hostName())),
                 qPrintable(m_run.prompts->questions[0]));
        if (Locked(choice) == Locked::Cancel) {
            QVERIFY(!opened);
            QVERIFY(form()->currentFileName().isEmpty());
        } else if (Locked(choice) == Locked::ReadOnly) {
            QVERIFY(opened);
            QVERIFY(w<QLabel>("StatusLabel")->text().contains("только для чтения"));
            // nothing can be changed by hand: texts are read-only, choices and list verbs off
            const auto editable = [&] {
                return !w<QLineEdit>("Edit1")->isReadOnly() && !w<QLineEdit>("Edit7")->isReadOnly() &&
                       !w<QDateEdit>("DateTimePicker2")->isReadOnly() &&
                       !w<QPlainTextEdit>("Memo1")->isReadOnly() && w<QCheckBox>("CheckBox2")->isEnabled() &&
                       w<QRadioButton>("RadioGroup1Item0")->isEnabled() &&
                       w<QPushButton>("Button1")->isEnabled() && w<QPushButton>("Button7")->isEnabled();
            };
            QVERIFY(w<QLineEdit>("Edit1")->isReadOnly() && w<QPlainTextEdit>("Memo1")->isReadOnly() &&
                    w<QDateEdit>("DateTimePicker3")->isReadOnly() &&
                    !w<QCheckBox>("CheckBox1")->isEnabled() && !w<QPushButton>("Button4")->isEnabled() &&
                    !w<QRadioButton>("RadioGroup1Item1")->isEnabled());
            QTest::keyClick(w<QLineEdit>("Edit2"), Qt::Key_A);
            QCOMPARE(w<QLineEdit>("Edit2")->text(), "Пётр");
            w<QLineEdit>("Edit1")->setText("Другой");
            const QString elsewhere = m_dir.filePath("saved-as.har");
            m_run.prompts->files = {elsewhere};
            trigger("N3"); // goes to "Сохранить как..."
            QCOMPARE(m_run.prompts->asked.last(), "SD");
            QCOMPARE(form()->currentFileName(), elsewhere);
            QVERIFY(editable()); // its own file now: editable again
            QVERIFY(QFile::exists(storage::FileLock::lockPathFor(elsewhere))); // and locked
            QCOMPARE(readAll(file), readAll(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har")));
        } else {
            QVERIFY(opened);
            w<QLineEdit>("Edit1")->setText("Другой");
            trigger("N3");
            QVERIFY2(m_run.prompts->saveFailures.isEmpty(),
                     qPrintable(m_run.prompts->saveFailures.join("; ")));
            QVERIFY(readAll(file).contains("name=\xC4\xF0\xF3\xE3\xEE\xE9"));

            // what was forced is this file alone: "Сохранить как" onto another held file is refused
            const QString heldToo = copyOf("held-too.har");
            QProcess second;
            second.start(HOLD_LOCK, {heldToo, "orvalis"});
            QVERIFY(second.waitForReadyRead(30000));
            m_run.prompts->files = {heldToo};
            m_run.prompts->replaceFileAnswers = {true}; // «Заменить» to the question before it
            trigger("N6");
            QCOMPARE(m_run.prompts->saveFailures.size(), 1);
            QCOMPARE(readAll(heldToo), readAll(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har")));
            QCOMPARE(form()->currentFileName(), file);
            second.closeWriteChannel();
            second.waitForFinished(-1);
        }
        other.closeWriteChannel();
        other.waitForFinished(-1);
    }

    // Something put in the lock's place (a link to another file): the window says what it is,
    // and "Открыть всё равно" saves the file without touching the link or its target.
    void somethingPlantedAsTheLock()
    {
        const QString file = copyOf("planted.har");
        const QString precious = m_dir.filePath("precious.txt");
        writeAll(precious, "mine\n");
        const QString lock = storage::FileLock::lockPathFor(file);
        QVERIFY(QFile::link(precious, lock));
        m_run.prompts->lockedAnswers = {Locked::Anyway};
        QVERIFY(form()->open_har(file));
        QCOMPARE(m_run.prompts->questions.size(), 1);
        QVERIFY2(
            m_run.prompts->questions[0].startsWith("Файл «planted.har» заблокирован: рядом с ним лежит "
                                                   "«.~lock.planted.har#», но это не блокировка программы, а "
                                                   "символическая ссылка"),
            qPrintable(m_run.prompts->questions[0]));
        w<QLineEdit>("Edit1")->setText("Другой");
        trigger("N3");
        QVERIFY2(m_run.prompts->saveFailures.isEmpty(), qPrintable(m_run.prompts->saveFailures.join("; ")));
        QVERIFY(readAll(file).contains("name=\xC4\xF0\xF3\xE3\xEE\xE9"));
        QCOMPARE(readAll(precious), "mine\n");
        QVERIFY(QFileInfo(lock).isSymLink());
        QFile::remove(lock);
    }

    // A lock left by a dead process of this machine is taken over without a word.
    void aStaleLockIsTakenOver()
    {
        const QString file = copyOf("stale.har");
        QProcess other;
        other.start(HOLD_LOCK, {file, "orvalis"});
        QVERIFY(other.waitForReadyRead(30000));
        ::kill(pid_t(other.processId()), SIGKILL);
        other.waitForFinished(-1);
        QVERIFY(form()->open_har(file));
        QCOMPARE(m_run.prompts->asked, QStringList());
        QVERIFY(readAll(storage::FileLock::lockPathFor(file))
                    .contains(QStringLiteral(":%1,").arg(QCoreApplication::applicationPid()).toUtf8()));
        QVERIFY2(form()->statusBar()->currentMessage().contains("устарела и снята"),
                 qPrintable(form()->statusBar()->currentMessage()));
    }

    void aFolderThatTakesNoLock()
    {
        SmallDisk disk(64);
        if (!disk.isMounted())
            QSKIP("a read-only tmpfs needs root");
        writeAll(disk.filePath("ro.har"), readAll(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har")));
        QCOMPARE(QProcess::execute("mount", {"-o", "remount,ro", disk.path()}), 0);
        QVERIFY(form()->open_har(disk.filePath("ro.har")));
        QCOMPARE(m_run.prompts->asked, QStringList());
        QCOMPARE(w<QLineEdit>("Edit1")->text(), "Кузнецов");
        QVERIFY(!QFile::exists(storage::FileLock::lockPathFor(disk.filePath("ro.har"))));
        trigger("N5");
    }

    // The disk the file was opened on is unmounted under the open window (as a share whose
    // server died is): the bare folder left under the path is never written, and the user is
    // told the share is gone. Mounted there again, the save goes through.
    void savesNotIntoTheFolderUnderAGoneMount()
    {
        SmallDisk disk(256);
        if (!disk.isMounted())
            QSKIP("mounting a tmpfs needs root");
        const QString file = disk.filePath("gone.har");
        const QByteArray original = readAll(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"));
        writeAll(file, original);
        QVERIFY(form()->open_har(file));
        type("Edit1", "ов");
        QCOMPARE(QProcess::execute("umount", {"-l", disk.path()}), 0);
        QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QVERIFY(!form()->save_har(file));
        QCOMPARE(QDir(disk.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        const QString shown = (m_run.prompts->errors + m_run.prompts->saveFailures).join('\n');
        QVERIFY2(shown.contains("больше не подключены"), qPrintable(shown));

        // A disk mounted there again that holds the file: the save reaches it.
        QCOMPARE(QProcess::execute("mount", {"-t", "tmpfs", "-o", "size=256k", "tmpfs", disk.path()}), 0);
        writeAll(file, original);
        QVERIFY(form()->save_har(file));
        QVERIFY(readAll(file) != original);
        QCOMPARE(readAll(file).size(), original.size() + 2); // the two letters typed
        trigger("N5");
    }

    // ---- Files of other desktops ------------------------------------------------------------

    // Files written on other desktops open in the window with every value, whatever this
    // desktop's own forms (ctest runs this under en_US and C too), and are saved in the file's.
    void filesOfOtherDesktopsInTheWindow_data()
    {
        QTest::addColumn<QByteArray>("main");
        QTest::addColumn<QByteArray>("date");
        QTest::newRow("ru_RU") << QByteArray("registration_date=15.03.2010 5:49:50\r\nsalary=35000,5\r\n")
                               << QByteArray("13.02.2003");
        QTest::newRow("en_US") << QByteArray("registration_date=3/15/2010 5:49:50 AM\r\nsalary=35000.5\r\n")
                               << QByteArray("2/13/2003");
        QTest::newRow("en_GB") << QByteArray("registration_date=15/03/2010 05:49:50\r\nsalary=35000.5\r\n")
                               << QByteArray("13/02/2003");
        QTest::newRow("de_DE") << QByteArray("registration_date=15.03.2010 05:49:50\r\nsalary=35000,5\r\n")
                               << QByteArray("13.02.2003");
        QTest::newRow("ISO") << QByteArray("registration_date=2010-03-15T05:49:50\r\nsalary=35000.5\r\n")
                             << QByteArray("2003-02-13");
    }
    void filesOfOtherDesktopsInTheWindow()
    {
        QFETCH(QByteArray, main);
        QFETCH(QByteArray, date);
        const QString file = m_dir.filePath("desktop.har");
        QVERIFY(writeAll(file, "[main]\r\nname=Desktop\r\n" + main +
                                   "working=1\r\n[previous_conviction]\r\ncount=1\r\ndate0=" + date +
                                   "\r\nheaviness0=x\r\n"));
        QVERIFY(form()->open_har(file));
        const TCharacteristic c = form()->recordFromForm();
        QCOMPARE(c.registrationDate.date(), QDate(2010, 3, 15));
        QCOMPARE(c.salary, Typed<double>(35000.5));
        QCOMPARE(c.previousConviction.value(0).date, Typed<QDate>(QDate(2003, 2, 13)));
        w<QLineEdit>("Edit1")->setText("Desktop2");
        trigger("N3");
        QVERIFY2(m_run.prompts->saveFailures.isEmpty(), qPrintable(m_run.prompts->saveFailures.join("; ")));
        const QByteArray saved = readAll(file);
        for (const char *line :
             {"registration_date=15.03.2010 5:49:50\r\n", "salary=35000,5\r\n", "date0=13.02.2003\r\n"})
            QVERIFY2(saved.contains(line), line);
    }

    // A file from another desktop opens with every value it can tell; what it cannot is shown as
    // it stands, marked, told on the status line, and saved back unchanged with the user's edits.
    void valuesNoReaderCanTellAreKept()
    {
        const QString file = m_dir.filePath("us.har");
        QVERIFY(writeAll(file, "[main]\r\nname=Smith\r\nregistration_date=3/15/2010 5:49:50 AM\r\n"
                               "reside_date=since 2015\r\n"
                               "working=1\r\nsalary=35 000\r\n[previous_conviction]\r\ncount=2\r\n"
                               "date0=3/4/2010\r\ndate1=11/17/1997\r\n"));
        QVERIFY(form()->open_har(file));
        const QString status = form()->statusBar()->currentMessage();
        QVERIFY2(status.contains("оставлено в файле как есть") &&
                     status.contains("«35 000» не читается как число") &&
                     status.contains("«3/4/2010» можно прочесть и как 03.04.2010, и как 04.03.2010"),
                 qPrintable(status));
        QCOMPARE(w<QDateEdit>("DateTimePicker2")->date(), QDate(2010, 3, 15));
        QDateEdit *reside = w<QDateEdit>("DateTimePicker3");
        QCOMPARE(reside->text(), "since 2015");
        QVERIFY(reside->toolTip().contains("«since 2015» не читается как дата"));
        const auto frameShown = [reside] {
            const QWidget *frame = reside->findChild<QWidget *>("keptFrame", Qt::FindDirectChildrenOnly);
            return frame && !frame->isHidden();
        };
        QVERIFY(frameShown());
        QLineEdit *salary = w<QLineEdit>("Edit5");
        QCOMPARE(salary->text(), "35 000");
        QVERIFY(!salary->toolTip().isEmpty());
        QTableWidget *rows = w<QTableWidget>("ListView2");
        QCOMPARE(rows->item(0, 0)->text(), "3/4/2010");
        QVERIFY(!rows->item(0, 0)->toolTip().isEmpty());
        QCOMPARE(rows->item(1, 0)->text(), "17.11.1997");
        QVERIFY(rows->item(0, 0)->toolTip().contains("можно прочесть и как"));
        w<QLineEdit>("Edit1")->setText("Smyth");
        rows->item(1, 0)->setText("18.11.1997"); // another row of the list edited in place
        // a recovery copy holds them so too
        const TCharacteristic record = form()->recordFromForm();
        QVERIFY(record.salary.kept && record.previousConviction[0].date.kept && record.resideDate.kept);
        RecoveryStore store(m_dir.filePath("copies")); // not the window's own
        QVERIFY(store.write(record, file));
        TCharacteristic copy;
        QString bound, error;
        QVERIFY2(RecoveryStore::read(store.ownCopy(), &copy, &bound, &error), qPrintable(error));
        QCOMPARE(copy, record);
        store.removeOwn();
        trigger("N3");
        QVERIFY2(m_run.prompts->saveFailures.isEmpty(), qPrintable(m_run.prompts->saveFailures.join("; ")));
        const QByteArray saved = readAll(file);
        for (const char *line :
             {"name=Smyth\r\n", "registration_date=15.03.2010 5:49:50\r\n", "salary=35 000\r\n",
              "date0=3/4/2010\r\n", "date1=18.11.1997\r\n", "reside_date=since 2015\r\n"})
            QVERIFY2(saved.contains(line), line);
        // a date picked in its place is a date again
        reside->setFocus();
        reside->setDate(QDate(2016, 5, 4));
        QCOMPARE(reside->text(), shortDateText(QDate(2016, 5, 4), FormatSettings::system()));
        QVERIFY(reside->toolTip().isEmpty());
        QVERIFY(!frameShown());
        trigger("N3");
        QVERIFY(readAll(file).contains("reside_date=04.05.2016 5:49:50\r\n"));
    }

    // A file an interrupted save left empty, cut or gone beside a copy of its old content: the
    // window offers to put the copy back, does it under the file's lock and says so; refused,
    // or held by another program, the copy stays where it is.
    void anInterruptedSaveIsPutBack_data()
    {
        QTest::addColumn<QString>("left");
        QTest::addColumn<bool>("restore");
        QTest::addColumn<bool>("held");
        QTest::newRow("empty, put back") << "empty" << true << false;
        QTest::newRow("cut, put back") << "cut" << true << false;
        QTest::newRow("gone, put back") << "gone" << true << false;
        QTest::newRow("cut, cancelled") << "cut" << false << false;
        QTest::newRow("gone, cancelled") << "gone" << false << false;
        QTest::newRow("cut, open elsewhere") << "cut" << true << true;
    }
    void anInterruptedSaveIsPutBack()
    {
        QFETCH(QString, left);
        QFETCH(bool, restore);
        QFETCH(bool, held);
        QTemporaryDir dir(m_dir.filePath("interrupted-XXXXXX"));
        const QString file = dir.filePath("прервано.har");
        const QString copy = dir.filePath(
            storage::temporaryFileName("прервано.har", 1, "other-pc", true, storage::randomTag()));
        const QByteArray original = readAll(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"));
        QVERIFY(writeAll(copy, original));
        const QByteArray spoilt = left == "empty" ? QByteArray() : original.left(original.size() / 2);
        if (left != "gone")
            QVERIFY(writeAll(file, spoilt));
        QProcess other;
        if (held) {
            other.start(HOLD_LOCK, {file, "orvalis"});
            QVERIFY(other.waitForReadyRead(30000));
            m_run.prompts->lockedAnswers = {Locked::Anyway};
        }
        const auto endOther = qScopeGuard([&] {
            other.closeWriteChannel();
            other.waitForFinished(-1);
        });
        m_run.prompts->restoreCopyAnswers = {restore};
        const bool opened = form()->open_har(file);
        QVERIFY2(m_run.prompts->asked.contains("askRestoreCopy"), qPrintable(m_run.prompts->asked.join(' ')));
        QCOMPARE(m_run.prompts->questions.last(), restoreCopyText(file, copy));
        QVERIFY(m_run.prompts->unexpected.isEmpty());
        if (!restore || held) {
            // A gone file opens as a new characteristic bound to it, as any missing one does.
            QCOMPARE(opened, left == "gone");
            QCOMPARE(readAll(copy), original);
            QCOMPARE(QFileInfo::exists(file), left != "gone");
            if (left != "gone")
                QCOMPARE(readAll(file), spoilt);
            if (held) {
                QCOMPARE(m_run.prompts->errors.size(), 1);
                QVERIFY2(m_run.prompts->errors[0].contains("не восстановлен из копии"),
                         qPrintable(m_run.prompts->errors[0]));
            } else {
                QCOMPARE(m_run.prompts->errors, QStringList()); // the question told it all
            }
            return;
        }
        QVERIFY(opened);
        QCOMPARE(m_run.prompts->errors, QStringList());
        QCOMPARE(readAll(file), original);
        QVERIFY(!QFileInfo::exists(copy));
        QCOMPARE(w<QLineEdit>("Edit1")->text(), "Кузнецов");
        QCOMPARE(m_run.prompts->messages.size(), 1);
        QVERIFY2(m_run.prompts->messages[0].contains("восстановлен из копии") &&
                     m_run.prompts->messages[0].contains(copy),
                 qPrintable(m_run.prompts->messages[0]));
        // The file is this window's again: locked, and saved as any other.
        QVERIFY(QFileInfo::exists(storage::FileLock::lockPathFor(file)));
        type("Edit3", "ич");
        QVERIFY(form()->save_har(file));
        QVERIFY(readAll(file).size() > original.size());
    }

    // ---- Changes made outside ---------------------------------------------------------------

    void changedOutside_data()
    {
        QTest::addColumn<QString>("change");
        QTest::addColumn<bool>("asks");
        QTest::newRow("unchanged") << "none" << false;
        QTest::newRow("changed bytes") << "bytes" << true;
        QTest::newRow("same size and time, other bytes") << "same size and time" << true;
        QTest::newRow("deleted") << "delete" << false;
        QTest::newRow("replaced through a rename") << "rename" << true;
    }
    // Before a save writes the file: it asks when the file is not what was read.
    void changedOutside()
    {
        QFETCH(QString, change);
        QFETCH(bool, asks);
        const QString file = copyOf("outside.har");
        QVERIFY(form()->open_har(file));
        const QByteArray original = readAll(file);
        QByteArray theirs = original;
        theirs.replace("name=\xCA\xF3\xE7\xED\xE5\xF6\xEE\xE2",
                       "name=\xCF\xE5\xF2\xF0\xEE\xE2\xE0\xE0"); // same length
        QVERIFY(theirs != original && theirs.size() == original.size());
        struct stat before;
        ::stat(QFile::encodeName(file).constData(), &before);
        if (change == "bytes") {
            writeAll(file, original + "; другая программа\r\n");
        } else if (change == "same size and time") {
            writeAll(file, theirs);
            const struct utimbuf times = {before.st_atime, before.st_mtime};
            ::utime(QFile::encodeName(file).constData(), &times);
        } else if (change == "delete") {
            QFile::remove(file);
        } else if (change == "rename") {
            writeAll(file + ".new", theirs); // as editors save: a new file renamed over the old one
            QCOMPARE(
                ::rename(QFile::encodeName(file + ".new").constData(), QFile::encodeName(file).constData()),
                0);
        }
        w<QLineEdit>("Edit3")->setText("Моё");
        m_run.prompts->outsideAnswers = {Outside::Cancel};
        trigger("N3");
        QCOMPARE(m_run.prompts->asked.contains("askChangedOutside"), asks);
        if (asks) {
            QCOMPARE(m_run.prompts->questions.last(),
                     "Файл «outside.har» изменён другой программой после открытия.");
            QVERIFY(!form()->isSaved()); // nothing written
            QVERIFY(!readAll(file).contains("Моё"));
            m_run.prompts->outsideAnswers = {Outside::Overwrite};
            trigger("N3");
        }
        QVERIFY(form()->isSaved());
        QVERIFY(QFile::exists(file)); // a deleted file is made again
        TCharacteristic saved;
        QCOMPARE(har::readFile(file, FormatSettings::system(), &saved, nullptr), har::ReadStatus::Ok);
        QCOMPARE(saved.patronymic, "Моё");
    }

    // A name opened while no file had it, then made by another program (which takes no lock):
    // the save asks before it replaces that file.
    void aFileMadeAfterOpening()
    {
        const QString file = m_dir.filePath("made-meanwhile.har");
        QFile::remove(file);
        QVERIFY(form()->open_har(file));
        w<QLineEdit>("Edit1")->setText("Моя");
        writeAll(file, readAll(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har")));
        m_run.prompts->outsideAnswers = {Outside::Cancel};
        trigger("N3");
        QCOMPARE(m_run.prompts->asked.count("askChangedOutside"), 1);
        QCOMPARE(readAll(file), readAll(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har")));
    }

    // A colleague changed three values while the user changed one: asked at the save, which
    // values they are, and the file gets all four; one undo step takes the user's back off.
    void aColleaguesChangesTakenWithTheUsersOwn()
    {
        const QString file = copyOf("merged.har");
        QVERIFY(form()->open_har(file));
        QByteArray theirs = readAll(file);
        theirs.replace("bdate=??/05/1980", "bdate=12/05/1980");
        theirs.replace("salary=35000,5", "salary=41000");
        theirs.replace("patronymic=\xC8\xEB\xFC\xE8\xF7", "patronymic=\xC8\xE2\xE0\xED\xEE\xE2\xE8\xF7");
        w<QCheckBox>("CheckBox1")->click(); // cohabiting, the user's one change
        writeAll(file, theirs);             // in place, as the Windows program writes
        QTRY_VERIFY_WITH_TIMEOUT(form()->statusBar()->currentMessage().contains("Там изменено"), 3000);
        QVERIFY2(form()->statusBar()->currentMessage().contains("Отчество"),
                 qPrintable(form()->statusBar()->currentMessage()));
        QVERIFY(w<QCheckBox>("CheckBox1")->isChecked()); // nothing of the user's touched meanwhile

        m_run.prompts->outsideAnswers = {Outside::Merge};
        trigger("N3");
        QCOMPARE(m_run.prompts->asked.count("askChangedOutside"), 1);
        QVERIFY(m_run.prompts->outsideFields.readable);
        QCOMPARE(m_run.prompts->outsideFields.theirs.size(), 3);
        QVERIFY(m_run.prompts->outsideFields.both.isEmpty());
        QVERIFY(form()->isSaved());
        TCharacteristic saved;
        QCOMPARE(har::readFile(file, FormatSettings::system(), &saved, nullptr), har::ReadStatus::Ok);
        QCOMPARE(saved.birthDate, "12/05/1980");
        QCOMPARE(saved.patronymic, "Иванович");
        QCOMPARE(saved.salary.value, 41000.0);
        QVERIFY(saved.liveTogether);
        QCOMPARE(w<QLineEdit>("Edit3")->text(), "Иванович"); // the window shows what it saved

        trigger("UndoAction");
        QVERIFY(!w<QCheckBox>("CheckBox1")->isChecked());
        QCOMPARE(w<QLineEdit>("Edit3")->text(), "Иванович");
    }

    // While the file is open: read again when nothing is unsaved, told otherwise.
    void watchedWhileOpen_data() { changedOutside_data(); }
    void watchedWhileOpen()
    {
        QFETCH(QString, change);
        const QString file = copyOf("watched.har");
        QVERIFY(form()->open_har(file));
        QByteArray theirs = readAll(file);
        theirs.replace("name=\xCA\xF3\xE7\xED\xE5\xF6\xEE\xE2",
                       "name=\xCF\xE5\xF2\xF0\xEE\xE2\xE0\xE0"); // Петроваа
        if (change == "none") {
            QTest::qWait(600);
            QCOMPARE(w<QLineEdit>("Edit1")->text(), "Кузнецов");
            return;
        }
        if (change == "delete") {
            QFile::remove(file);
            QTRY_VERIFY_WITH_TIMEOUT(
                form()->statusBar()->currentMessage().contains("удалён или переименован"), 3000);
            return;
        }
        if (change == "rename") {
            writeAll(file + ".new", theirs); // as editors save: a new file renamed over the old one
            QCOMPARE(
                ::rename(QFile::encodeName(file + ".new").constData(), QFile::encodeName(file).constData()),
                0);
        } else {
            struct stat before;
            ::stat(QFile::encodeName(file).constData(), &before);
            writeAll(file, theirs);
            if (change == "same size and time") { // to the nanosecond, as a quick look compares
                const struct timespec times[2] = {before.st_atim, before.st_mtim};
                QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(file).constData(), times, 0), 0);
            }
        }
        QTRY_COMPARE_WITH_TIMEOUT(w<QLineEdit>("Edit1")->text(), QString("Петроваа"), 3000);
        QVERIFY(form()->statusBar()->currentMessage().contains("прочитан заново"));
        QVERIFY(form()->isSaved());

        // with unsaved changes, it is only told; the re-read was a passing word: the state
        // shows again as soon as it changes
        w<QLineEdit>("Edit3")->setText("Моё");
        QCOMPARE(form()->statusBar()->currentMessage(), QString());
        QVERIFY(w<QLabel>("StatusLabel")->isVisibleTo(form()));
        QVERIFY2(w<QLabel>("StatusLabel")->text().contains("есть несохранённые изменения"),
                 qPrintable(w<QLabel>("StatusLabel")->text()));
        theirs.replace("name=\xCF\xE5\xF2\xF0\xEE\xE2\xE0\xE0", "name=\xD1\xE8\xE4\xEE\xF0\xEE\xE2\xE0");
        writeAll(file, theirs);
        QTRY_VERIFY_WITH_TIMEOUT(form()->statusBar()->currentMessage().contains("Перечитать"), 3000);
        QCOMPARE(w<QLineEdit>("Edit1")->text(), "Петроваа");
        m_run.prompts->answers = {Answer::No};
        trigger("ReloadAction");
        QCOMPARE(w<QLineEdit>("Edit1")->text(), "Сидорова");
        QVERIFY(form()->isSaved());
    }

    // A server that hangs holds the look at the open file on its share, never the window: the
    // event loop turns while the look waits, what it finds once the server answers is told, a
    // look at a file no longer open is not heard, and the session ends without waiting for it.
    void aHungShareHoldsNoWindow()
    {
        SlowFolder slow(0);
        if (!slow.isMounted())
            QSKIP("slowfs could not mount (not built: it needs libfuse3-dev; or FUSE needs root)");
        const QByteArray original = readAll(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"));
        QVERIFY(writeAll(slow.source() + "/a.har", original));
        const QString file = slow.mount() + "/a.har";
        auto session = std::make_unique<Session>(m_dir.filePath("recovery"));
        session->setShareCheckInterval(10);
        QCOMPARE(session->open(file, Session::Mode::Normal).status, Session::Opened::Status::Read);
        QSignalSpy changed(session.get(), &Session::changedOutside);

        // Should the window wait after all, the server goes on in the end and the test fails
        // instead of hanging.
        std::mutex mutex;
        std::condition_variable over;
        bool done = false, rescued = false;
        std::thread watchdog([&] {
            std::unique_lock<std::mutex> lock(mutex);
            if (!over.wait_for(lock, std::chrono::minutes(3), [&] { return done; })) {
                rescued = true;
                slow.resume();
            }
        });
        const auto endWatchdog = qScopeGuard([&] {
            {
                const std::lock_guard<std::mutex> lock(mutex);
                done = true;
            }
            over.notify_one();
            watchdog.join();
            slow.resume();
        });
        // Turns of the event loop while a look has waited without a break.
        int stuck = 0;
        QTimer ticks;
        ticks.setInterval(10);
        QObject::connect(&ticks, &QTimer::timeout,
                         [&] { stuck = session && session->isChecking() ? stuck + 1 : 0; });
        ticks.start();
        const auto waitTillStuck = [&] {
            stuck = 0;
            QTRY_VERIFY_WITH_TIMEOUT(stuck >= 50, 600000);
        };

        // Another program's change reaches the server while its client hangs.
        slow.pause();
        QVERIFY(writeAll(slow.source() + "/a.har", original + "; другая программа\r\n"));
        waitTillStuck();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(changed.count(), 0);
        slow.resume();
        QTRY_COMPARE_WITH_TIMEOUT(changed.count(), 1, 600000);

        // Another file open meanwhile: the change found in the one before is not told.
        slow.pause();
        QVERIFY(writeAll(slow.source() + "/a.har", original + "; ещё раз\r\n"));
        waitTillStuck();
        if (QTest::currentTestFailed())
            return;
        session->startNew();
        slow.resume();
        QTRY_VERIFY_WITH_TIMEOUT(!session->isChecking(), 600000);
        QCOMPARE(changed.count(), 1);

        // The session ends at once while its look waits.
        QCOMPARE(session->open(file, Session::Mode::Normal).status, Session::Opened::Status::Read);
        slow.pause();
        QVERIFY(writeAll(slow.source() + "/a.har", original));
        waitTillStuck();
        if (QTest::currentTestFailed())
            return;
        session.reset();
        QVERIFY(!rescued);
    }

    // Opening a file on a share whose server hangs: the window's events go on while it waits,
    // a box says so and offers «Отмена», which ends the wait and leaves the open file as it was.
    void openingFromAHungShare()
    {
        SlowFolder slow(0);
        if (!slow.isMounted())
            QSKIP("slowfs could not mount (not built: it needs libfuse3-dev; or FUSE needs root)");
        QVERIFY(writeAll(slow.source() + "/a.har",
                         readAll(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"))));
        const QString before = copyOf("before.har");
        QVERIFY(form()->open_har(before));
        filewait::setDelays(0, 0);
        const auto delays =
            qScopeGuard([] { filewait::setDelays(filewait::kShowAfter, filewait::kCancelAfter); });

        slow.pause();
        auto resume = qScopeGuard([&] { slow.resume(); });
        int ticks = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        // Once the wait has shown and the events went on a while, the user gives up.
        bool shown = false;
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto *box = form()->findChild<QProgressDialog *>("WaitDialog");
            QPushButton *cancel = box ? box->findChild<QPushButton *>() : nullptr;
            if (!box || !box->isVisible() || !cancel || !cancel->isVisible())
                return;
            shown = true;
            if (ticks >= 50)
                cancel->click();
        });
        user.start();
        QVERIFY(!form()->open_har(slow.mount() + "/a.har"));
        QVERIFY(!slow.rescued());
        QVERIFY(shown);
        QVERIFY(ticks >= 50);
        QCOMPARE(form()->currentFileName(), before);
        QVERIFY2(form()->statusBar()->currentMessage().contains("отменено"),
                 qPrintable(form()->statusBar()->currentMessage()));
        QCOMPARE(m_run.prompts->errors, QStringList());

        // The server answers again: the file opens.
        user.stop();
        slow.resume();
        QVERIFY(form()->open_har(slow.mount() + "/a.har"));
        QCOMPARE(w<QLineEdit>("Edit1")->text(), "Кузнецов");
    }

    // Saving onto a share whose server hangs: the window's events go on while it waits, and
    // «Отмена» ends the wait with a word that the result is unknown, never that it saved; no
    // other save starts meanwhile, and the end of the write is told when it comes.
    void savingOntoAHungShare()
    {
        SlowFolder slow(0); // read-only: the write fails once the server answers
        if (!slow.isMounted())
            QSKIP("slowfs could not mount (not built: it needs libfuse3-dev; or FUSE needs root)");
        const QString file = copyOf("to-share.har");
        QVERIFY(form()->open_har(file));
        type("Edit3", "ич");
        filewait::setDelays(0, 0);
        const auto delays =
            qScopeGuard([] { filewait::setDelays(filewait::kShowAfter, filewait::kCancelAfter); });

        slow.pause();
        auto resume = qScopeGuard([&] { slow.resume(); });
        int ticks = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&] {
            auto *box = form()->findChild<QProgressDialog *>("WaitDialog");
            QPushButton *cancel = box ? box->findChild<QPushButton *>() : nullptr;
            if (box && box->isVisible() && cancel && cancel->isVisible() && ticks >= 50)
                cancel->click();
        });
        user.start();
        QVERIFY(!form()->save_har(slow.mount() + "/a.har"));
        QVERIFY(!slow.rescued());
        QVERIFY(ticks >= 50);
        QCOMPARE(m_run.prompts->saveFailures.size(), 1);
        QVERIFY2(m_run.prompts->saveFailures[0].contains("неизвестно, записан ли файл"),
                 qPrintable(m_run.prompts->saveFailures[0]));
        QVERIFY(!form()->isSaved());
        QCOMPARE(form()->currentFileName(), file);

        // Till the write ends, no other starts.
        user.stop();
        QVERIFY(!form()->save_har(file));
        QCOMPARE(m_run.prompts->saveFailures.size(), 2);
        QVERIFY2(m_run.prompts->saveFailures[1].contains("предыдущее сохранение ещё не закончилось"),
                 qPrintable(m_run.prompts->saveFailures[1]));

        slow.resume();
        QTRY_VERIFY_WITH_TIMEOUT(form()->statusBar()->currentMessage().contains("закончилось: файл"), 600000);
        QVERIFY2(form()->statusBar()->currentMessage().contains("не записан"),
                 qPrintable(form()->statusBar()->currentMessage()));
        QVERIFY(!form()->isSaved());
        QVERIFY(form()->save_har(file));
        QVERIFY(form()->isSaved());
    }

    // What the window does with its file on a share while the server hangs waits off the window's
    // thread, the window going on without a wait box: reading a colleague's version to name the
    // fields they changed, reading the file again when nothing is unsaved, and letting the file's
    // lock go when another file is opened; at the end the window waits for the lock to go with its
    // events going on, and «Отмена» ends the wait.
    void aHungShareHoldsNoWindowAtTheOpenFile()
    {
        SlowFolder slow(0, true);
        if (!slow.isMounted())
            QSKIP("slowfs could not mount (not built: it needs libfuse3-dev; or FUSE needs root)");
        const QByteArray original = readAll(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"));
        QVERIFY(writeAll(slow.source() + "/a.har", original));
        const QString file = slow.mount() + "/a.har";
        const QString lock = slow.source() + "/.~lock.a.har#";
        QVERIFY(form()->open_har(file));
        QVERIFY(QFile::exists(lock));
        filewait::setDelays(0, 0);
        const auto delays =
            qScopeGuard([] { filewait::setDelays(filewait::kShowAfter, filewait::kCancelAfter); });
        auto resume = qScopeGuard([&] { slow.resume(); });
        int ticks = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        const auto waitBox = [&] {
            auto *box = form()->findChild<QProgressDialog *>("WaitDialog");
            return box && box->isVisible() ? box : nullptr;
        };
        // The server stops (should the window wait on it after all, it goes on after a minute and
        // the test fails); the window's events go on, and no box holds its input back.
        const auto stop = [&] { slow.pause(std::chrono::seconds(60)); };
        const auto goesOn = [&] {
            ticks = 0;
            QTRY_VERIFY_WITH_TIMEOUT(ticks >= 50, 600000);
            QVERIFY(!waitBox());
            QVERIFY(!slow.rescued());
        };
        const auto withName = [&](const QByteArray &name) {
            QByteArray bytes = original;
            bytes.replace("name=\xCA\xF3\xE7\xED\xE5\xF6\xEE\xE2\r\n", "name=" + name + "\r\n");
            return bytes;
        };

        // A colleague's change while the user's own is unsaved: its fields are named.
        type("Edit3", "ич");
        leave();
        stop();
        QVERIFY(writeAll(slow.source() + "/a.har", withName("\xCA\xF3\xE7\xED\xE5\xF6\xEE\xE2\xE0")));
        Q_EMIT form()->session()->changedOutside();
        goesOn();
        if (QTest::currentTestFailed())
            return;
        slow.resume();
        QTRY_VERIFY_WITH_TIMEOUT(form()->statusBar()->currentMessage().contains("Там изменено: Фамилия"),
                                 600000);
        QCOMPARE(w<QLineEdit>("Edit1")->text(), "Кузнецов");

        // With nothing unsaved, the file is read again.
        trigger("UndoAction");
        QVERIFY(form()->isSaved());
        stop();
        QVERIFY(writeAll(slow.source() + "/a.har", withName("\xCA\xF3\xE7\xED\xE5\xF6\xEE\xE2\xFB")));
        Q_EMIT form()->session()->changedOutside();
        goesOn();
        if (QTest::currentTestFailed())
            return;
        QCOMPARE(w<QLineEdit>("Edit1")->text(), "Кузнецов");
        slow.resume();
        QTRY_COMPARE_WITH_TIMEOUT(w<QLineEdit>("Edit1")->text(), QString("Кузнецовы"), 600000);
        QVERIFY(form()->isSaved());
        QVERIFY(form()->statusBar()->currentMessage().contains("прочитан заново"));
        QVERIFY(QFile::exists(lock)); // read again under the same lock

        // Another file opened: the lock on the share goes once the server answers.
        const QString local = copyOf("local.har");
        stop();
        QVERIFY(form()->open_har(local));
        QVERIFY(!slow.rescued());
        QCOMPARE(form()->currentFileName(), local);
        QVERIFY(QFile::exists(lock));
        slow.resume();
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(lock), 600000);

        // The end: the window waits for the lock to go, with its events going on.
        QVERIFY(form()->open_har(file));
        QVERIFY(QFile::exists(lock));
        stop();
        ticks = 0;
        QTimer server;
        server.setInterval(10);
        QObject::connect(&server, &QTimer::timeout, [&] {
            if (waitBox() && ticks >= 50) {
                server.stop();
                slow.resume();
            }
        });
        server.start();
        QVERIFY(form()->close());
        QVERIFY(!slow.rescued());
        QVERIFY(ticks >= 50);
        QVERIFY(!QFile::exists(lock));

        // «Отмена» ends that wait; the lock goes when the server answers, if the program still runs.
        form()->show();
        QVERIFY(form()->open_har(file));
        QVERIFY(QFile::exists(lock));
        stop();
        ticks = 0;
        QTimer user;
        user.setInterval(10);
        QObject::connect(&user, &QTimer::timeout, [&] {
            QProgressDialog *box = waitBox();
            QPushButton *cancel = box ? box->findChild<QPushButton *>() : nullptr;
            if (cancel && cancel->isVisible() && ticks >= 50)
                cancel->click();
        });
        user.start();
        QVERIFY(form()->close());
        user.stop();
        QVERIFY(!slow.rescued());
        QVERIFY(QFile::exists(lock));
        slow.resume();
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(lock), 600000);
    }

    // The rest of what the window does with a file on a share waits off its thread while the
    // server hangs, a box showing and the window's events going on: at the start, the file of a
    // recovery copy looked at and the work restored (its lock taken, its file looked at); an
    // interrupted save put back from its copy; a recent file looked at in the menu and when chosen.
    void aHungShareHoldsNoWindowElsewhere_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<bool>("cancel"); // the user gives up waiting, and nothing is lost
        for (const char *what : {"recovery copy's file", "recovery copy restored", "put back", "recent file"})
            QTest::newRow(what) << QString(what) << false;
        QTest::newRow("recovery copy restored, cancelled") << "recovery copy restored" << true;
        QTest::newRow("recent file, cancelled") << "recent file" << true;
    }
    void aHungShareHoldsNoWindowElsewhere()
    {
        QFETCH(QString, what);
        QFETCH(bool, cancel);
        SlowFolder slow(0, true);
        if (!slow.isMounted())
            QSKIP("slowfs could not mount (not built: it needs libfuse3-dev; or FUSE needs root)");
        const QByteArray original = readAll(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"));
        QVERIFY(writeAll(slow.source() + "/a.har", original));
        const QString file = slow.mount() + "/a.har";
        const QString lock = slow.source() + "/.~lock.a.har#";
        filewait::setDelays(0, 0);
        const auto delays =
            qScopeGuard([] { filewait::setDelays(filewait::kShowAfter, filewait::kCancelAfter); });
        auto resume = qScopeGuard([&] { slow.resume(); });
        const auto endAnswering = qScopeGuard([&] { m_run.prompts->answering = nullptr; });
        int ticks = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();
        // The server stops (should the window wait on it after all, it goes on after a minute and
        // the test fails); once a wait box has shown and the events went on a while, it answers.
        bool stopped = false;
        int waits = 0;
        const auto stop = [&] {
            ticks = 0;
            stopped = true;
            slow.pause(std::chrono::seconds(60));
        };
        QTimer server;
        server.setInterval(10);
        QObject::connect(&server, &QTimer::timeout, [&] {
            auto *box = form()->findChild<QProgressDialog *>("WaitDialog");
            if (!stopped || !box || !box->isVisible() || ticks < 50)
                return;
            if (cancel) {
                QPushButton *button = box->findChild<QPushButton *>();
                if (!button || !button->isVisible())
                    return;
                button->click();
            } else {
                slow.resume();
            }
            stopped = false;
            ++waits;
        });
        server.start();

        if (what.startsWith("recovery")) {
            OtherInstance other;
            QVERIFY(other.start(file));
            other.kill();
            m_run.prompts->recoveryAnswers = {Recovery::Restore};
            if (what == "recovery copy's file")
                stop();
            else
                m_run.prompts->answering = [&](const QString &asked) {
                    if (asked == "askRecovery")
                        stop();
                };
            if (cancel) {
                QVERIFY(!form()->offerRecovery());
                QVERIFY(!slow.rescued());
                QCOMPARE(waits, 1);
                QCOMPARE(m_run.prompts->errors.size(), 1);
                QVERIFY2(m_run.prompts->errors[0].contains("не восстановлена"),
                         qPrintable(m_run.prompts->errors[0]));
                QVERIFY(QFile::exists(other.copy)); // offered again at the next start
                QCOMPARE(form()->currentFileName(), QString());
                slow.resume();
                QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(lock), 600000); // the late lock let go
                return;
            }
            QVERIFY(form()->offerRecovery());
            QVERIFY(!QFile::exists(other.copy));
            QCOMPARE(w<QLineEdit>("Edit1")->text(), "Первый");
            QVERIFY(!form()->isSaved());
        } else if (what == "put back") {
            const QString copy =
                slow.source() + u'/' +
                storage::temporaryFileName("a.har", 1, "other-pc", true, storage::randomTag());
            QVERIFY(writeAll(copy, original));
            QVERIFY(writeAll(slow.source() + "/a.har", original.left(original.size() / 2)));
            m_run.prompts->restoreCopyAnswers = {true};
            m_run.prompts->answering = [&](const QString &asked) {
                if (asked == "askRestoreCopy")
                    stop();
            };
            QVERIFY2(form()->open_har(file), qPrintable(m_run.prompts->errors.join(u'\n')));
            QCOMPARE(readAll(slow.source() + "/a.har"), original);
            QVERIFY(!QFile::exists(copy));
            QCOMPARE(w<QLineEdit>("Edit1")->text(), "Кузнецов");
        } else {
            form()->recentFiles()->add(file);
            stop();
            auto *menu = form()->findChild<QMenu *>("RecentMenu");
            Q_EMIT menu->aboutToShow(); // the files are looked at off the window's thread
            QVERIFY(!slow.rescued());
            QCOMPARE(menu->actions().value(0)->data().toString(), file);
            menu->actions()[0]->trigger();
            if (cancel) {
                QVERIFY(!slow.rescued());
                QCOMPARE(waits, 1);
                QVERIFY2(form()->statusBar()->currentMessage().contains("отменено"),
                         qPrintable(form()->statusBar()->currentMessage()));
                QCOMPARE(form()->currentFileName(), QString());
                QCOMPARE(form()->recentFiles()->files().value(0), file); // not taken for a gone file
                QCOMPARE(m_run.prompts->messages, QStringList());
                return;
            }
            QCOMPARE(w<QLineEdit>("Edit1")->text(), "Кузнецов");
        }
        QVERIFY(!slow.rescued());
        QCOMPARE(waits, 1);
        QVERIFY(ticks >= 50);
        QCOMPARE(form()->currentFileName(), file);
        QVERIFY(QFile::exists(lock));
        QCOMPARE(m_run.prompts->errors, QStringList());
    }

    // Ended by a signal with the open file's lock on a share whose server hangs: the lock is let
    // go off the window's thread, the event loop turning while the end waits for it, and the end
    // waits only so long; the lock goes once the server answers, if the program still runs.
    void theEndByASignalWaitsNotLongForAHungShare()
    {
        SlowFolder slow(0, true);
        if (!slow.isMounted())
            QSKIP("slowfs could not mount (not built: it needs libfuse3-dev; or FUSE needs root)");
        QVERIFY(writeAll(slow.source() + "/a.har",
                         readAll(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"))));
        const QString file = slow.mount() + "/a.har";
        const QString lock = slow.source() + "/.~lock.a.har#";
        auto resume = qScopeGuard([&] { slow.resume(); });
        int ticks = 0;
        QTimer timer;
        timer.setInterval(10);
        QObject::connect(&timer, &QTimer::timeout, [&] { ++ticks; });
        timer.start();

        auto session = std::make_unique<Session>(m_dir.filePath("recovery-end"));
        QCOMPARE(session->open(file, Session::Mode::Normal).status, Session::Opened::Status::Read);
        QVERIFY(QFile::exists(lock));
        session->setLeaveLockWait(600000);
        slow.pause(std::chrono::seconds(60));
        ticks = 0;
        QTimer server;
        server.setInterval(10);
        QObject::connect(&server, &QTimer::timeout, [&] {
            if (ticks >= 50) {
                server.stop();
                slow.resume();
            }
        });
        server.start();
        session->leaveKeepingWork();
        QVERIFY(!slow.rescued());
        QVERIFY(ticks >= 50);
        QVERIFY(!QFile::exists(lock));
        session.reset();

        // Past its bound the end goes on without the lock's removal.
        session = std::make_unique<Session>(m_dir.filePath("recovery-end"));
        QCOMPARE(session->open(file, Session::Mode::Normal).status, Session::Opened::Status::Read);
        QVERIFY(QFile::exists(lock));
        session->setLeaveLockWait(0);
        slow.pause(std::chrono::seconds(60));
        session->leaveKeepingWork();
        session.reset();
        QVERIFY(!slow.rescued());
        QVERIFY(QFile::exists(lock));
        slow.resume();
        QTRY_VERIFY_WITH_TIMEOUT(!QFile::exists(lock), 600000);
    }

    // ---- Undo and redo ----------------------------------------------------------------------

    void undoAndRedo_data()
    {
        QTest::addColumn<QString>("change");
        for (const char *c : {"typing", "check box", "sex", "date", "birth date from the dialog", "row added",
                              "row changed", "row deleted", "edited in place", "notes"})
            QTest::newRow(c) << QString(c);
    }
    void undoAndRedo()
    {
        QFETCH(QString, change);
        QVERIFY(form()->open_har(copyOf("undo.har")));
        const TCharacteristic before = form()->recordFromForm();
        auto *criminal = w<QTableWidget>("ListView2");
        const auto accept = [](QDialog *) { return int(QDialog::Accepted); };
        if (change == "typing") {
            type("Edit1", "-Сидоров");
            leave();
        } else if (change == "check box") {
            QTest::mouseClick(w<QCheckBox>("CheckBox2"), Qt::LeftButton);
            QVERIFY(!w<QLineEdit>("Edit4")->isEnabled());
        } else if (change == "sex") {
            QTest::mouseClick(w<TRadioGroup>("RadioGroup1")->button(1), Qt::LeftButton);
        } else if (change == "date") {
            auto *picker = w<QDateEdit>("DateTimePicker3");
            picker->setFocus();
            QTest::keyClick(picker, Qt::Key_Up);
            QTest::keyClick(picker, Qt::Key_Up);
            leave();
        } else if (change == "birth date from the dialog") {
            m_run.prompts->dialogs = {[](QDialog *d) {
                static_cast<TForm2 *>(d)->setResult("01/02/1981");
                return int(QDialog::Accepted);
            }};
            QTest::mouseClick(w<QPushButton>("Button7"), Qt::LeftButton);
            QCOMPARE(w<QLineEdit>("Edit8")->text(), "01/02/1981");
        } else if (change == "row added") {
            m_run.prompts->dialogs = {accept};
            QTest::mouseClick(w<QPushButton>("Button4"), Qt::LeftButton);
        } else if (change == "row changed") {
            criminal->selectRow(0);
            m_run.prompts->dialogs = {[](QDialog *d) {
                child<QCheckBox>(d, "CheckBox3")->setChecked(true);
                return int(QDialog::Accepted);
            }};
            QTest::mouseClick(w<QPushButton>("Button5"), Qt::LeftButton);
        } else if (change == "row deleted") {
            criminal->selectRow(1);
            QTest::mouseClick(w<QPushButton>("Button6"), Qt::LeftButton);
        } else if (change == "edited in place") {
            criminal->item(0, 0)->setText("03.04.2005"); // as the date editor gives it back
        } else {
            w<QTabWidget>("PageControl1")->setCurrentIndex(3);
            auto *memo = w<QPlainTextEdit>("Memo1");
            memo->setFocus();
            QTest::keyClicks(memo, "abc");
            leave();
        }
        const TCharacteristic after = form()->recordFromForm();
        QVERIFY(!(after == before));
        QVERIFY(!form()->isSaved());
        QCOMPARE(form()->session()->undoStack()->count(), 1); // one step, however many keys

        trigger("UndoAction");
        QCOMPARE(form()->recordFromForm(), before);
        QVERIFY(form()->isSaved()); // back at the saved state: "Выход" asks nothing
        QCOMPARE(w<QLineEdit>("Edit4")->isEnabled(), before.inMarriage);
        trigger("RedoAction");
        QCOMPARE(form()->recordFromForm(), after);
        QVERIFY(!form()->isSaved());
        trigger("N3");
        QVERIFY(form()->isSaved());
        trigger("UndoAction"); // a step before the save
        QVERIFY(!form()->isSaved());
        trigger("RedoAction");
        QVERIFY(form()->isSaved());
    }

    // Ctrl+Z while typing takes back what this visit typed; opening clears the history.
    void undoWhileTypingAndAfterOpening()
    {
        QVERIFY(form()->open_har(copyOf("typing.har")));
        w<QLineEdit>("Edit2")->setFocus();
        w<QLineEdit>("Edit2")->end(false);
        typeText(w<QLineEdit>("Edit2"), "ша");
        QVERIFY(!form()->isSaved());
        QTest::keyClick(w<QLineEdit>("Edit2"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w<QLineEdit>("Edit2")->text(), "Пётр");
        QVERIFY(form()->isSaved());
        QTest::keyClick(w<QLineEdit>("Edit2"), Qt::Key_Y, Qt::ControlModifier);
        QCOMPARE(w<QLineEdit>("Edit2")->text(), "Пётрша");
        // what is typed after a redo is a step of its own
        typeText(w<QLineEdit>("Edit2"), "!");
        QTest::keyClick(w<QLineEdit>("Edit2"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w<QLineEdit>("Edit2")->text(), "Пётрша");
        // a context menu opened meanwhile is the same visit: one step
        typeText(w<QLineEdit>("Edit2"), "к");
        QFocusEvent toMenu(QEvent::FocusOut, Qt::PopupFocusReason),
            back(QEvent::FocusIn, Qt::PopupFocusReason);
        QApplication::sendEvent(w<QLineEdit>("Edit2"), &toMenu);
        QApplication::sendEvent(w<QLineEdit>("Edit2"), &back);
        typeText(w<QLineEdit>("Edit2"), "а");
        QTest::keyClick(w<QLineEdit>("Edit2"), Qt::Key_Z, Qt::ControlModifier);
        QCOMPARE(w<QLineEdit>("Edit2")->text(), "Пётрша");
        m_run.prompts->answers = {Answer::No};
        trigger("N5");
        QCOMPARE(form()->session()->undoStack()->count(), 0);
        QVERIFY(!w<QAction>("UndoAction")->isEnabled());
    }

    // ---- Private traces ---------------------------------------------------------------------

    void privateTraces()
    {
        QVERIFY(form()->open_har(copyOf("traces.har"))); // a recent file: names a person
        QCOMPARE(modeOf(UserSettings::defaultPath()), mode_t(0600));
        const mode_t old = ::umask(022);
        const QString fresh = m_dir.filePath("fresh.har");
        m_run.prompts->files = {fresh};
        trigger("N6");
        ::umask(old);
        QCOMPARE(modeOf(fresh), mode_t(0644)); // a file of the user's follows the umask
        ::chmod(QFile::encodeName(fresh).constData(), 0640);
        w<QLineEdit>("Edit1")->setText("x");
        trigger("N3");
        QCOMPARE(modeOf(fresh), mode_t(0640)); // and keeps its mode
    }
};

QTEST_MAIN(SessionTest)
#include "tst_session.moc"
