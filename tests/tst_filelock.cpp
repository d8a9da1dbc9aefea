// SPDX-License-Identifier: GPL-3.0-or-later
// One writer at a time: the lock beside a file, held by real second processes, live and stale,
// and concurrent writers that lose nothing.
#include "filelock.h"
#include "files.h"
#include "harfile.h"
#include "host.h"
#include "inifile.h"
#include "lockmessages.h"
#include "safewrite.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include <csignal>
#include <cstdio>

#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Run
{
    int code = -1;
    QString err;
};

Run tool(const QStringList &args)
{
    QProcess p;
    p.start(ORVALIS_HAR, args);
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

QString get(const QString &file, const char *key)
{
    QProcess p;
    p.start(ORVALIS_HAR, {"get", file, "main", key});
    p.waitForFinished(-1);
    return QString::fromUtf8(p.readAllStandardOutput()).trimmed();
}

// A second process that holds the lock of `file` as `program` does.
std::unique_ptr<QProcess> holder(const QString &file, const QString &program)
{
    auto p = std::make_unique<QProcess>();
    p->start(HOLD_LOCK, {file, program});
    if (!p->waitForReadyRead(30000) || p->readLine() != "held\n")
        return nullptr;
    return p;
}

void release(QProcess *p)
{
    p->closeWriteChannel();
    p->waitForFinished(-1);
}

} // namespace

class FileLockTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString fixture(const QString &name) { return copyOfFullSample(m_dir.filePath(name)); }

private Q_SLOTS:
    void initTestCase() { QCoreApplication::setApplicationName("orvalis-har"); }

    // The lock file tells who holds it, is shared within the process and goes with its holder.
    void heldAndReleased()
    {
        const QString file = fixture("a.har");
        const QString lockFile = m_dir.filePath(".~lock.a.har#");
        QCOMPARE(storage::FileLock::lockPathFor(file), lockFile);
        {
            storage::FileLock first(file);
            QCOMPARE(first.acquire(0), storage::FileLock::Result::Acquired);
            const QString text = QString::fromUtf8(readAll(lockFile));
            QVERIFY2(text.contains("," + storage::hostName() + ",") &&
                         text.contains(
                             QStringLiteral(",orvalis-har:%1,").arg(QCoreApplication::applicationPid())) &&
                         text.endsWith(u';'),
                     qPrintable(text));
            {
                storage::FileLock second(file); // the same process: a save while the window holds it
                QCOMPARE(second.acquire(0), storage::FileLock::Result::Acquired);
            }
            QVERIFY(QFile::exists(lockFile));
            QVERIFY(!storage::FileLock::liveHolder(file)); // this process's own lock
        }
        QVERIFY(!QFile::exists(lockFile));
        storage::FileLock nowhere(m_dir.filePath("missing/a.har"));
        QCOMPARE(nowhere.acquire(0), storage::FileLock::Result::NotPossible);
    }

    // A file open in the window of another instance is written only when forced; a writer of
    // another process is waited for, briefly.
    void liveHolders()
    {
        const QString file = fixture("live.har");
        const auto window = holder(file, "orvalis");
        QVERIFY(window);
        QElapsedTimer timer;
        timer.start();
        const Run refused = tool({"set", file, "main", "name", "Другой"});
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains("Файл «live.har» открыт в программе Орвалис") &&
                     refused.err.contains("--force"),
                 qPrintable(refused.err));
        QVERIFY(timer.elapsed() < 2500); // the window is not waited for
        const std::optional<storage::LockHolder> seen = storage::FileLock::liveHolder(file);
        QVERIFY(seen);
        QVERIFY(har::isOpenInWindow(*seen));
        QCOMPARE(seen->host, storage::hostName());
        {
            // The lock itself waits for every holder; which ones are not worth it is ours to say.
            storage::FileLock lock(file);
            timer.restart();
            QCOMPARE(lock.acquire(300), storage::FileLock::Result::HeldElsewhere);
            QVERIFY(timer.elapsed() >= 300);
            QCOMPARE(lock.acquire(600000, har::waitsForHolder), storage::FileLock::Result::HeldElsewhere);
            QVERIFY(har::mayBeForced(lock));
        }
        QCOMPARE(tool({"set", "--force", file, "main", "name", "Силой"}).code, 0);
        QCOMPARE(get(file, "name"), "Силой");
        release(window.get());

        const auto writer = holder(file, "orvalis-har");
        QVERIFY(writer);
        QString error;
        TCharacteristic c;
        QCOMPARE(har::readFile(file, FormatSettings::russian(), &c, &error), har::ReadStatus::Ok);
        timer.restart();
        QVERIFY(!har::saveFile(c, file, FormatSettings::russian(), &error));
        QVERIFY(timer.elapsed() >= 2500);
        QVERIFY2(error.startsWith("Файл «live.har» сейчас записывает ") &&
                     error.endsWith(" на " + storage::hostName() + "."),
                 qPrintable(error));
        release(writer.get());
        QVERIFY2(har::saveFile(c, file, FormatSettings::russian(), &error), qPrintable(error));
    }

    // A holder that died on this machine leaves its lock file: the next writer takes it over.
    // One of another machine cannot be seen from here and counts as live.
    void staleAndForeignLocks()
    {
        const QString file = fixture("stale.har");
        const QString lockFile = storage::FileLock::lockPathFor(file);
        const auto killed = holder(file, "orvalis");
        QVERIFY(killed);
        ::kill(pid_t(killed->processId()), SIGKILL);
        killed->waitForFinished(-1);
        QVERIFY(QFile::exists(lockFile));
        QVERIFY(!storage::FileLock::liveHolder(file));
        QCOMPARE(tool({"set", file, "main", "name", "После"}).code, 0);
        QVERIFY(!QFile::exists(lockFile));

        QFile foreign(lockFile);
        QVERIFY(foreign.open(QIODevice::WriteOnly));
        foreign.write("Иван Петров,ivan,other-host,16.12.2026 09:30,orvalis:1;");
        foreign.close();
        const std::optional<storage::LockHolder> seen = storage::FileLock::liveHolder(file);
        QVERIFY(seen);
        QCOMPARE(seen->user, "ivan");
        QCOMPARE(seen->host, "other-host");
        QCOMPARE(seen->since, QDateTime(QDate(2026, 12, 16), QTime(9, 30)));
        storage::FileLock lock(file);
        QCOMPARE(lock.acquire(0), storage::FileLock::Result::HeldElsewhere);
        QCOMPARE(
            har::lockHeldMessage(lock),
            "Файл «stale.har» открыт в программе Орвалис: пользователь ivan, компьютер other-host, с 09:30 "
            "16.12.2026.");
        QVERIFY(QFile::remove(lockFile));
    }

    // Another machine's lock lives for as long as it is renewed: one left unrenewed for the
    // stale age is taken over, and the writer says so.
    void anotherMachinesLockGoesStale()
    {
        const QString file = fixture("left.har");
        const QString lockFile = storage::FileLock::lockPathFor(file);
        QFile left(lockFile);
        QVERIFY(left.open(QIODevice::WriteOnly));
        left.write("Иван Петров,ivan,dead-host,16.12.2026 09:30,orvalis:1,0123abcd;");
        left.close();
        const QDateTime old =
            QDateTime::currentDateTime().addMSecs(-storage::lockTiming().staleAfterMs - 60000);
        QVERIFY(left.open(QIODevice::ReadWrite));
        QVERIFY(left.setFileTime(old, QFileDevice::FileModificationTime));
        left.close();
        QVERIFY(!storage::FileLock::liveHolder(file));
        const Run taken = tool({"set", file, "main", "name", "Новое"});
        QCOMPARE(taken.code, 0);
        QVERIFY2(
            taken.err.contains("предупреждение: Блокировка файла «left.har» (пользователь ivan, компьютер "
                               "dead-host") &&
                taken.err.contains("устарела и снята"),
            qPrintable(taken.err));
        QCOMPARE(get(file, "name"), "Новое");
        QVERIFY(!QFile::exists(lockFile));
        QCOMPARE(QDir(m_dir.path()).entryList({".*left*"}, QDir::Hidden | QDir::Files), QStringList());
    }

    // Where flock() tells nothing (a client without it), an empty lock is the leftover of a
    // writer that died between making it and writing it only once it has stood empty for the
    // settle time: one made just now is a writer's that is about to write it.
    void anEmptyLockWhereNoFlockTells_data()
    {
        QTest::addColumn<int>("ageMinutes");
        QTest::addColumn<bool>("takenOver");
        // with a settle time of ten minutes, so that no machine is too slow for "just now"
        QTest::newRow("made just now") << 0 << false;
        QTest::newRow("older than the settle time") << 20 << true;
    }
    void anEmptyLockWhereNoFlockTells()
    {
        QFETCH(int, ageMinutes);
        QFETCH(bool, takenOver);
        const QString file = fixture("empty-lock.har");
        const QString lockFile = storage::FileLock::lockPathFor(file);
        QVERIFY(writeAll(lockFile, QByteArray()));
        if (ageMinutes > 0) {
            QFile lock(lockFile);
            QVERIFY(lock.open(QIODevice::ReadWrite));
            QVERIFY(lock.setFileTime(QDateTime::currentDateTime().addSecs(-60 * ageMinutes),
                                     QFileDevice::FileModificationTime));
        }
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", "detect_leaks=0"); // LeakSanitizer cannot work under strace
        env.insert("ORVALIS_LOCK_SETTLE_MS", "600000");
        p.setProcessEnvironment(env);
        p.start("strace", {"-f", "-qq", "-o", "/dev/null", "-e", "inject=flock:error=ENOLCK", HOLD_LOCK, file,
                           "orvalis"});
        p.closeWriteChannel(); // a holder lets go at once
        QVERIFY(p.waitForFinished(-1));
        QCOMPARE(p.readAllStandardOutput(), takenOver ? QByteArray("held\n") : QByteArray());
        QCOMPARE(p.exitCode(), takenOver ? 0 : 1);
        if (!takenOver) {
            QCOMPARE(readAll(lockFile), QByteArray());
            QVERIFY(QFile::remove(lockFile));
        }
        QVERIFY(!QFile::exists(lockFile));
    }

    // Our lock is ours by its token, whatever its inode; the holder renews it at its interval,
    // and a lock put in its place by somebody else is neither shared, nor renewed, nor removed.
    void ownLockKnownByItsToken()
    {
        const QString file = fixture("token.har");
        const QString lockFile = storage::FileLock::lockPathFor(file);
        const storage::LockTiming before = storage::lockTiming();
        storage::setLockTiming({50, 300});
        {
            storage::FileLock lock(file);
            QCOMPARE(lock.acquire(0), storage::FileLock::Result::Acquired);
            // A client that gives the file a new inode at every look: a copy renamed over it.
            const QByteArray mine = readAll(lockFile);
            writeAll(lockFile + ".copy", mine);
            QCOMPARE(::rename(QFile::encodeName(lockFile + ".copy").constData(),
                              QFile::encodeName(lockFile).constData()),
                     0); // atomic: the holder never finds its lock gone
            QFile f(lockFile);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(QDateTime::currentDateTime().addSecs(-3600),
                                  QFileDevice::FileModificationTime));
            f.close();
            QTRY_VERIFY(QFileInfo(lockFile).lastModified() > QDateTime::currentDateTime().addSecs(-60));
            storage::FileLock second(file);
            QCOMPARE(second.acquire(0), storage::FileLock::Result::Acquired);
        }
        QVERIFY(!QFile::exists(lockFile)); // removed although its inode is not the one made

        storage::FileLock mine(file);
        QCOMPARE(mine.acquire(0), storage::FileLock::Result::Acquired);
        const QByteArray theirs = "Пётр,petr,other-host,16.12.2026 10:00,orvalis:7,feedface;";
        writeAll(lockFile, theirs); // another machine took it over while we were away
        storage::FileLock save(file);
        QCOMPARE(save.acquire(0), storage::FileLock::Result::HeldElsewhere);
        QCOMPARE(save.holder().host, "other-host");
        storage::renewLocksNow(); // a renewal: theirs must stay as it is
        QCOMPARE(readAll(lockFile), theirs);
        mine.release();
        QCOMPARE(readAll(lockFile), theirs);
        QVERIFY(QFile::remove(lockFile));
        storage::setLockTiming(before);
    }

    // Renewal writes only our own lock: one that somebody took over while we were away stays
    // theirs, without anything asked of the lock in between.
    void aRenewalLeavesAnotherHoldersLock()
    {
        const QString file = fixture("renewed.har");
        const QString lockFile = storage::FileLock::lockPathFor(file);
        storage::FileLock mine(file);
        QCOMPARE(mine.acquire(0), storage::FileLock::Result::Acquired);
        const QByteArray theirs = "Пётр,petr,other-host,16.12.2026 10:00,orvalis:7,feedface;";
        writeAll(lockFile, theirs);
        storage::renewLocksNow();
        QCOMPARE(readAll(lockFile), theirs);
        mine.release();
        QCOMPARE(readAll(lockFile), theirs);
        QVERIFY(QFile::remove(lockFile));
    }

    // Another machine's lock lives until it has gone unrenewed for six intervals: one renewal
    // missed, or five, is a slow network, not a dead machine.
    void anotherMachinesLockByItsAge_data()
    {
        QTest::addColumn<int>("intervals"); // since it was last renewed
        QTest::addColumn<bool>("stale");
        QTest::newRow("renewed just now") << 0 << false;
        QTest::newRow("one renewal missed") << 2 << false;
        QTest::newRow("five renewals missed") << 5 << false;
        QTest::newRow("more than six intervals") << 7 << true;
    }
    void anotherMachinesLockByItsAge()
    {
        QFETCH(int, intervals);
        QFETCH(bool, stale);
        const QString file = fixture("aged.har");
        const QString lockFile = storage::FileLock::lockPathFor(file);
        const storage::LockTiming before = storage::lockTiming();
        storage::setLockTiming({1000, 6000});
        const QDateTime renewed = QDateTime::currentDateTime().addMSecs(-qint64(intervals) * 1000 - 500);
        storage::LockHolder other;
        other.fullName = "Иван Петров";
        other.user = "ivan";
        other.host = "other-host";
        other.since = renewed;
        other.program = "orvalis";
        other.pid = 1;
        other.token = "0123abcd";
        QByteArray text = storage::lockText(other);
        text = text.left(text.lastIndexOf(',') + 1) + QByteArray::number(renewed.toMSecsSinceEpoch()) + ';';
        writeAll(lockFile, text);
        QFile f(lockFile);
        QVERIFY(f.open(QIODevice::ReadWrite));
        QVERIFY(f.setFileTime(renewed, QFileDevice::FileModificationTime));
        f.close();
        storage::FileLock lock(file);
        QCOMPARE(lock.acquire(0),
                 stale ? storage::FileLock::Result::Acquired : storage::FileLock::Result::HeldElsewhere);
        QCOMPARE(lock.takenOver().has_value(), stale);
        lock.release();
        QCOMPARE(QFile::exists(lockFile), !stale);
        QFile::remove(lockFile);
        storage::setLockTiming(before);
    }

    // A lock's text is put together as it is: a name holding "%1" keeps it, and no field takes
    // the place of another (a pid that held the token would make a live lock look stale).
    void lockTextKeepsEveryField()
    {
        storage::LockHolder h;
        h.fullName = "Отдел %1 %2, комната %3";
        h.user = "%4";
        h.host = "pc-%5";
        h.since = QDateTime(QDate(2026, 12, 16), QTime(9, 30));
        h.program = "orvalis%6";
        h.pid = 4321;
        h.token = "00ff00ff00ff00ff00ff00ff00ff00ff";
        const std::optional<storage::LockHolder> read = storage::holderOfLockText(storage::lockText(h));
        QVERIFY(read);
        QCOMPARE(read->fullName, h.fullName);
        QCOMPARE(read->user, h.user);
        QCOMPARE(read->host, h.host);
        QCOMPARE(read->since, h.since);
        QCOMPARE(read->program, h.program);
        QCOMPARE(read->pid, h.pid);
        QCOMPARE(read->token, h.token);
        QVERIFY(qAbs(read->refreshed.msecsTo(QDateTime::currentDateTime())) < 3600000);
    }

    // What a writer that died left beside the lock (its text under a name of its own, before it
    // took the lock's name) is removed by the next writer; what a live writer or another
    // machine made is not.
    void lockLeftoversOfTheDeadRemoved()
    {
        const QString file = fixture("leftover.har");
        const QString lockName = QFileInfo(storage::FileLock::lockPathFor(file)).fileName();
        QProcess gone;
        gone.start("true");
        QVERIFY(gone.waitForFinished(-1));
        const qint64 dead = gone.processId() > 0 ? gone.processId() : 999999;
        const QString host = storage::hostName();
        const QString deadOne = storage::temporaryFileName(lockName, dead, host, false, storage::randomTag());
        const QString alive = storage::temporaryFileName(lockName, QCoreApplication::applicationPid(), host,
                                                         false, storage::randomTag());
        const QString otherHost =
            storage::temporaryFileName(lockName, dead, "other-host", false, storage::randomTag());
        QVERIFY(deadOne.startsWith("..~lock.leftover.har#.orvalis-"));
        for (const QString &name : {deadOne, alive, otherHost})
            writeAll(m_dir.filePath(name), "Иван,ivan,host,16.12.2026 09:30,orvalis-har:1,token,0;");
        QCOMPARE(tool({"set", file, "main", "name", "После"}).code, 0);
        QVERIFY(!QFile::exists(m_dir.filePath(deadOne)));
        QVERIFY(QFile::exists(m_dir.filePath(alive)));
        QVERIFY(QFile::exists(m_dir.filePath(otherHost)));
        QFile::remove(m_dir.filePath(alive));
        QFile::remove(m_dir.filePath(otherHost));
    }

    // A look at the held lock that fails for a moment (the server away) loses nothing: the
    // lock is ours again once it reads so, the next save takes it, and letting it go removes it.
    void aPassingFailureToLookAtTheHeldLock_data()
    {
        QTest::addColumn<QString>("failing"); // the step whose look at the lock fails
        QTest::newRow("a save") << "save";
        QTest::newRow("a renewal") << "renew";
    }
    void aPassingFailureToLookAtTheHeldLock()
    {
        QFETCH(QString, failing);
        const QString file = fixture("away.har");
        const QString lockFile = storage::FileLock::lockPathFor(file);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", "detect_leaks=0"); // LeakSanitizer cannot work under strace
        p.setProcessEnvironment(env);
        // The first open of the lock file fails with EIO, as a client's does while the server is away.
        p.start("strace", {"-f", "-qq", "-o", "/dev/null", "-P", lockFile, "-e", "trace=openat", "-e",
                           "inject=openat:error=EIO:when=1", HOLD_LOCK, file, "orvalis"});
        QVERIFY(p.waitForStarted(-1));
        const auto answer = [&p](const QByteArray &line) {
            p.write(line);
            while (!p.canReadLine() && p.waitForReadyRead(-1)) {
            }
            return p.readLine();
        };
        while (!p.canReadLine() && p.waitForReadyRead(-1)) {
        }
        QCOMPARE(p.readLine(), "held\n");
        QCOMPARE(answer(failing.toLatin1() + '\n'), failing == "save" ? "acquired\n" : "renewed\n");
        QCOMPARE(answer("save\n"), "acquired\n");
        QCOMPARE(tool({"set", file, "main", "name", "Другой"}).code, 1); // held all along
        p.closeWriteChannel();
        QVERIFY(p.waitForFinished(-1));
        QCOMPARE(p.exitCode(), 0);
        QVERIFY(!QFile::exists(lockFile));
    }

    // A server that will not remove a lock that other clients keep open (SMB does so under many
    // readers): the release tries again for a while, and a lock still busy after that is emptied,
    // so that the next writer takes it over at once instead of waiting for a holder that is gone.
    void aBusyLockOnRelease_data()
    {
        QTest::addColumn<QString>("busy");
        QTest::addColumn<QString>("retryMs");
        QTest::addColumn<bool>("emptied");
        QTest::newRow("busy for longer than a moment") << "1..60"
                                                       << "" << false;
        QTest::newRow("busy to the end") << "1+"
                                         << "300" << true;
    }
    void aBusyLockOnRelease()
    {
        QFETCH(QString, busy);
        QFETCH(QString, retryMs);
        QFETCH(bool, emptied);
        const QString file = fixture("busy.har");
        const QString lockFile = storage::FileLock::lockPathFor(file);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", "detect_leaks=0"); // LeakSanitizer cannot work under strace
        if (!retryMs.isEmpty())
            env.insert("ORVALIS_LOCK_RELEASE_MS", retryMs);
        p.setProcessEnvironment(env);
        p.start("strace", {"-f", "-qq", "-o", "/dev/null", "-P", lockFile, "-e", "trace=unlink,unlinkat",
                           "-e", "inject=unlink,unlinkat:error=EBUSY:when=" + busy, ORVALIS_HAR, "set", file,
                           "main", "name", "Занятый"});
        QVERIFY(p.waitForFinished(-1));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QCOMPARE(get(file, "name"), "Занятый");
        QCOMPARE(QFile::exists(lockFile), emptied);
        if (emptied) {
            QCOMPARE(QFileInfo(lockFile).size(), 0);
            const Run next = tool({"set", file, "main", "name", "Следующий"});
            QVERIFY2(next.code == 0, qPrintable(next.err));
            QCOMPARE(get(file, "name"), "Следующий");
            QVERIFY(!QFile::exists(lockFile));
        }
    }

    // A lock that is there but cannot be read names nobody: the refusal says that much, in words,
    // rather than "? on ?".
    void aHolderNobodyCanName()
    {
        const QString file = fixture("nameless.har");
        const QString lockFile = storage::FileLock::lockPathFor(file);
        QFile lock(lockFile);
        QVERIFY(lock.open(QIODevice::WriteOnly));
        lock.write("Иван Петров,ivan,other-host,16.12.2026 09:30,orvalis-har:1,0123abcd;");
        lock.close();
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", "detect_leaks=0"); // LeakSanitizer cannot work under strace
        env.insert("ORVALIS_WRITER_WAIT_MS", "1000"); // gives up after a while, whatever the while
        p.setProcessEnvironment(env);
        // Every open of the lock fails as a client's does while another computer writes it.
        p.start("strace", {"-f", "-qq", "-o", "/dev/null", "-P", lockFile, "-e", "trace=openat", "-e",
                           "inject=openat:error=EIO", ORVALIS_HAR, "set", file, "main", "name", "Никто"});
        QVERIFY(p.waitForFinished(-1));
        QCOMPARE(p.exitCode(), 1);
        QCOMPARE(QString::fromUtf8(p.readAllStandardError()),
                 "orvalis-har: Файл «nameless.har» занят: блокировку держит другая программа или компьютер, "
                 "имя которого не удалось прочитать. Повторите позже.\n");
        QCOMPARE(get(file, "name"), "Кузнецов");
        QVERIFY(QFile::remove(lockFile));
    }

    // Writers of different keys at the same moment: each change survives.
    // Two writers at once, through the same name, through two hard links of one file, and
    // through a symbolic link and its target: the lock belongs to the file, not to the name.
    void concurrentWritersLoseNothing_data()
    {
        QTest::addColumn<QString>("second");
        QTest::newRow("the same name") << "";
        QTest::newRow("a hard link") << "hard";
        QTest::newRow("a symbolic link") << "symbolic";
    }
    void concurrentWritersLoseNothing()
    {
        QFETCH(QString, second);
        const QString file = fixture("both.har");
        QString other = file;
        if (!second.isEmpty()) {
            other = m_dir.filePath("other.har");
            QFile::remove(other);
            if (second == "hard")
                QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()) ==
                        0);
            else
                QVERIFY(QFile::link("both.har", other));
        }
        int lost = 0;
        for (int i = 0; i < 40; ++i) {
            QProcess a, b;
            a.start(ORVALIS_HAR, {"set", file, "main", "name", QStringLiteral("A%1").arg(i)});
            b.start(ORVALIS_HAR, {"set", other, "main", "patronymic", QStringLiteral("B%1").arg(i)});
            QVERIFY(a.waitForFinished(-1) && b.waitForFinished(-1));
            QCOMPARE(a.exitCode() + b.exitCode(), 0);
            if (get(file, "name") != QStringLiteral("A%1").arg(i) ||
                get(file, "patronymic") != QStringLiteral("B%1").arg(i))
                ++lost;
        }
        QCOMPARE(lost, 0);
        QVERIFY(!readAll(file).contains('\0'));
        QCOMPARE(QDir(m_dir.path()).entryList({".*both*", ".*other*"}, QDir::Hidden | QDir::Files),
                 QStringList());
        QFile::remove(other);
    }

    // A window that has one name of a file open holds every name: the other one is told who.
    void anotherNameOfAnOpenFile()
    {
        const QString file = fixture("named.har");
        const QString other = m_dir.filePath("alias.har");
        QFile::remove(other);
        QVERIFY(::link(QFile::encodeName(file).constData(), QFile::encodeName(other).constData()) == 0);
        auto window = holder(file, "orvalis");
        QVERIFY(window);
        const std::optional<storage::LockHolder> seen = storage::FileLock::liveHolder(other);
        QVERIFY(seen && har::isOpenInWindow(*seen));
        storage::FileLock lock(other);
        QCOMPARE(lock.acquire(600000, har::waitsForHolder), storage::FileLock::Result::HeldElsewhere);
        QVERIFY2(har::lockHeldMessage(lock).contains("«alias.har» (другое имя файла «named.har»)"),
                 qPrintable(har::lockHeldMessage(lock)));
        QVERIFY(har::mayBeForced(lock));
        const QByteArray before = readAll(file);
        const Run refused = tool({"set", other, "main", "name", "X"});
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains("открыт в программе Орвалис") && refused.err.contains("--force"),
                 qPrintable(refused.err));
        QCOMPARE(readAll(file), before);
        release(window.get());
        QCOMPARE(lock.acquire(0), storage::FileLock::Result::Acquired);
        lock.release();
        QFile::remove(other);
    }

    // What someone put in the lock's place is no lock of a holder: nothing waits on it, nothing
    // writes through it or removes it, and the way past it is named.
    void plantedInPlaceOfTheLock_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("named");
        QTest::newRow("a link to a file of ours") << "link"
                                                  << "символическая ссылка";
        QTest::newRow("a dangling link") << "dangling"
                                         << "символическая ссылка";
        QTest::newRow("a FIFO") << "fifo"
                                << "канал (FIFO)";
        QTest::newRow("a folder") << "folder"
                                  << "папка";
    }
    void plantedInPlaceOfTheLock()
    {
        QFETCH(QString, kind);
        QFETCH(QString, named);
        const QString file = fixture("planted.har");
        const QString lockPath = storage::FileLock::lockPathFor(file);
        const QString precious = m_dir.filePath("precious.txt");
        writeAll(precious, "mine\n");
        const QByteArray lockName = QFile::encodeName(lockPath);
        if (kind == "link")
            QVERIFY(QFile::link(precious, lockPath));
        else if (kind == "dangling")
            QVERIFY(QFile::link(m_dir.filePath("nowhere/at/all"), lockPath));
        else if (kind == "fifo")
            QVERIFY(::mkfifo(lockName.constData(), 0644) == 0);
        else
            QVERIFY(QDir().mkdir(lockPath));
        {
            // A wait would outlast the test's own time limit.
            storage::FileLock lock(file);
            QCOMPARE(lock.acquire(600000), storage::FileLock::Result::HeldElsewhere);
            QVERIFY2(har::lockHeldMessage(lock).contains(named) &&
                         har::lockHeldMessage(lock).contains("не блокировка"),
                     qPrintable(har::lockHeldMessage(lock)));
            QVERIFY(har::mayBeForced(lock));
            const std::optional<storage::LockHolder> seen = storage::FileLock::liveHolder(file);
            QVERIFY(seen && har::lockBlockerText(*seen).contains(named));
        }
        const Run forced = tool({"set", "--force", file, "main", "name", "X"});
        QCOMPARE(forced.code, 0);
        QCOMPARE(get(file, "name"), "X");
        QCOMPARE(readAll(precious), "mine\n");
        QVERIFY(QFileInfo(lockPath).isSymLink() || QFileInfo::exists(lockPath)); // left where it was
        if (QFileInfo(lockPath).isDir() && !QFileInfo(lockPath).isSymLink())
            QDir().rmdir(lockPath);
        else
            QFile::remove(lockPath);
    }

    // A lock's text is shown printable: its fields cannot forge a line or reach a terminal.
    void lockTextShownPrintable()
    {
        const QString file = fixture("printed.har");
        writeAll(storage::FileLock::lockPathFor(file),
                 QStringLiteral("Боб\nФайл сохранён.\x1b[2J,bob\r\x07,\u202Eелсоп,%1,orvalis:42,token,%2;")
                     .arg(QDateTime::currentDateTime().toString("dd.MM.yyyy HH:mm"))
                     .arg(QDateTime::currentMSecsSinceEpoch())
                     .toUtf8());
        const std::optional<storage::LockHolder> seen = storage::FileLock::liveHolder(file);
        QVERIFY(seen);
        storage::FileLock lock(file);
        QCOMPARE(lock.acquire(0), storage::FileLock::Result::HeldElsewhere);
        for (const QString &text : {seen->fullName, seen->user, seen->host, har::lockHeldMessage(lock)}) {
            for (QChar c : text)
                QVERIFY2(c.isPrint() && c.category() != QChar::Other_Format, qPrintable(text));
        }
        QCOMPARE(seen->user, "bob");
        QFile::remove(storage::FileLock::lockPathFor(file));
    }
};

QTEST_GUILESS_MAIN(FileLockTest)
#include "tst_filelock.moc"
