// SPDX-License-Identifier: GPL-3.0-or-later
// Saving, locking and the card index on a real file server through the clients a desktop uses.
// shares.sh starts the servers, mounts the shares and runs this with ORVALIS_SHARES set to
// "CLIENT|MOUNTED|PEER|SERVER;..." per client: the folder as this machine sees it, the same
// folder through another client (the colleague's computer), and the folder on the server's disk.
#include "cardindex.h"
#include "filelock.h"
#include "files.h"
#include "filesystem.h"
#include "harfile.h"
#include "inifile.h"
#include "main.h"
#include "runningprogram.h"
#include "session.h"
#include "widgets.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QProcess>
#include <QSignalSpy>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <memory>
#include <optional>

#include <sys/stat.h>
#include <utime.h>

namespace {

struct Share
{
    QString client, mounted, peer, server;
};

QList<Share> shares()
{
    QList<Share> out;
    for (const QString &row : qEnvironmentVariable("ORVALIS_SHARES").split(u';', Qt::SkipEmptyParts)) {
        const QStringList f = row.split(u'|');
        if (f.size() == 4)
            out.append({f[0], f[1], f[2], f[3]});
    }
    return out;
}

// The lock renewal in these tests; stale after six of them. Clients show a file's time a few
// seconds late (sshfs), so the stale age stays well above that.
constexpr int kRefreshMs = 1000;

struct Run
{
    int code = -1;
    QString out, err;
};

// Starts a program on this computer, or (otherHost) on the colleague's: a host name of its own.
void start(QProcess *p, const QString &program, const QStringList &args, bool otherHost)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("ORVALIS_LOCK_REFRESH_MS", QString::number(kRefreshMs));
    if (program == u"strace")
        env.insert("ASAN_OPTIONS", "detect_leaks=0"); // LeakSanitizer cannot work under strace
    p->setProcessEnvironment(env);
    if (otherHost)
        p->start("unshare",
                 QStringList{"-u", "sh", "-c", "hostname other-pc && exec \"$0\" \"$@\"", program} + args);
    else
        p->start(program, args);
}

// When the lock file on the server's disk says it was last written (its holder's clock), in ms.
qint64 writtenAt(const QString &serverLock)
{
    const QByteArray text = readAll(serverLock);
    return text.mid(text.lastIndexOf(',') + 1).chopped(text.endsWith(';') ? 1 : 0).toLongLong();
}

Run run(const QString &program, const QStringList &args, bool otherHost = false, const QByteArray &input = {})
{
    QProcess p;
    start(&p, program, args, otherHost);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

Run tool(const QStringList &args, bool otherHost = false, const QByteArray &input = {})
{
    return run(ORVALIS_HAR, args, otherHost, input);
}

QString get(const QString &file, const char *key)
{
    return tool({"get", file, "main", key}).out.trimmed();
}

// What of ours is left in a folder on the server's disk: temporary files, copies, locks.
QStringList leftovers(const QString &serverFolder)
{
    QStringList out;
    for (const QString &name : QDir(serverFolder).entryList(QDir::Files | QDir::Hidden | QDir::System)) {
        if (name.contains(".orvalis-") || name.startsWith(".~lock."))
            out.append(name);
    }
    return out;
}

} // namespace

Q_DECLARE_METATYPE(Share)

class SharesTest : public QObject
{
    Q_OBJECT

    int m_case = 0;

    // A fresh folder for one case, made on the server's disk: MOUNTED, PEER and SERVER paths.
    Share folder(const Share &s)
    {
        const QString name = QStringLiteral("case-%1-%2-%3")
                                 .arg(s.client)
                                 .arg(++m_case)
                                 .arg(QCoreApplication::applicationPid());
        QDir(s.server).mkdir(name);
        return {s.client, s.mounted + '/' + name, s.peer + '/' + name, s.server + '/' + name};
    }
    static QString fixtureIn(const Share &f, const QString &name)
    {
        QFile::copy(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"), f.server + '/' + name);
        return f.mounted + '/' + name;
    }
    static void eachShare()
    {
        QTest::addColumn<Share>("share");
        for (const Share &s : shares())
            QTest::newRow(qPrintable(s.client)) << s;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (shares().isEmpty())
            QSKIP("ORVALIS_SHARES is not set: shares.sh runs this test with real servers");
        storage::setLockTiming({kRefreshMs, kRefreshMs * 6});
    }

    // Every way of writing a file works on the share and leaves nothing of ours behind it.
    void writesLeaveNothing_data() { eachShare(); }
    void writesLeaveNothing()
    {
        QFETCH(Share, share);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "a.har");

        const Run set = tool({"set", file, "main", "name", "Сетевая"});
        QVERIFY2(set.code == 0, qPrintable(set.err));
        QCOMPARE(get(file, "name"), "Сетевая");
        QCOMPARE(leftovers(f.server), QStringList());

        const Run dumped = tool({"dump", file});
        QCOMPARE(dumped.code, 0);
        QString json = dumped.out;
        const Run written = tool({"write", file}, false, json.replace("Сетевая", "Записанная").toUtf8());
        QVERIFY2(written.code == 0, qPrintable(written.err));
        QCOMPARE(get(file, "name"), "Записанная");
        QCOMPARE(leftovers(f.server), QStringList());

        const Run exported = tool({"export", file, f.mounted + "/a.html"});
        QVERIFY2(exported.code == 0, qPrintable(exported.err));
        QVERIFY(readAll(f.server + "/a.html").contains("Записанная"));
        QCOMPARE(leftovers(f.server), QStringList());

        // The window: opened (its lock on the share), edited, saved, closed.
        {
            RunningProgram window;
            window.start();
            TForm1 *form = &window.program->form1;
            QVERIFY(form->open_har(file));
            QVERIFY(QFile::exists(f.server + "/.~lock.a.har#"));
            QLineEdit *name = child<QLineEdit>(form, "Edit1");
            name->setFocus();
            name->selectAll();
            typeText(name, "Оконная");
            QVERIFY(form->save_har(file));
            QCOMPARE(window.prompts->asked, QStringList());
            window.stop();
        }
        QCOMPARE(get(file, "name"), "Оконная");
        QCOMPARE(leftovers(f.server), QStringList());
    }

    // A failed step of a save is reported, and leaves the old file as it was and nothing else.
    void failedSavesLeaveTheOldFile_data()
    {
        QTest::addColumn<Share>("share");
        QTest::addColumn<QString>("injection");
        for (const Share &s : shares()) {
            for (const char *injection :
                 {"rename:error=EIO", "fsync:error=EIO:when=2+", "pwrite64:error=ENOSPC:when=2"})
                QTest::newRow(qPrintable(s.client + ' ' + injection)) << s << QString::fromLatin1(injection);
        }
    }
    void failedSavesLeaveTheOldFile()
    {
        QFETCH(Share, share);
        QFETCH(QString, injection);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "a.har");
        const QByteArray before = readAll(f.server + "/a.har");
        const Run failed = run("strace", {"-f", "-o", "/dev/null", "-e", "inject=" + injection, ORVALIS_HAR,
                                          "set", file, "main", "name", "Несохранённая"});
        QCOMPARE(failed.code, 1);
        QVERIFY2(failed.err.contains("Не удалось записать файл"), qPrintable(failed.err));
        QCOMPARE(readAll(f.server + "/a.har"), before);
        QCOMPARE(leftovers(f.server), QStringList());
    }

    // The server's rename fails (as when a Windows colleague's file is in the way). gvfs and
    // smbnetfs replace a file by deleting it on the server and renaming the new one in: the
    // save moves the old file aside first, so that it is never gone. Whether the rename aside,
    // the rename in, or the putting back fails, the old content stays under its name or in
    // the copy the message names, and the next save refuses to start from the missing file.
    // (gvfs renames in twice: without replacing, then plainly; smbnetfs once.)
    void aFailedRenameOnTheServer_data()
    {
        QTest::addColumn<Share>("share");
        QTest::addColumn<QString>("when");
        QTest::addColumn<bool>("putBack");
        for (const Share &s : shares()) {
            if (s.client == u"sshfs")
                continue; // SFTP renames over a file in one step (posix-rename)
            QTest::newRow(qPrintable(s.client + " first rename")) << s << "1" << true;
            QTest::newRow(qPrintable(s.client + " second rename")) << s << "2" << true;
            QTest::newRow(qPrintable(s.client + " the second and the third"))
                << s << "2..3" << (s.client == u"gvfs"); // smbnetfs: the third puts back
            QTest::newRow(qPrintable(s.client + " every rename from the second")) << s << "2+" << false;
        }
    }
    void aFailedRenameOnTheServer()
    {
        QFETCH(Share, share);
        QFETCH(QString, when);
        QFETCH(bool, putBack);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "a.har");
        const QByteArray before = readAll(f.server + "/a.har");
        QVERIFY(tool({"get", file, "main", "name"}).code == 0); // the client has its connection open

        // Every process of the server: the one that serves this client among them.
        const QString pidFile = QFileInfo(share.server).path() + "/run/smbd.pid";
        QStringList pids = {QString::fromLatin1(readAll(pidFile).trimmed())};
        for (qsizetype i = 0; i < pids.size(); ++i) {
            QProcess children;
            children.start("pgrep", {"-P", pids[i]});
            children.waitForFinished(-1);
            pids += QString::fromLatin1(children.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
        }
        QStringList args = {"-f",
                            "-o",
                            "/dev/null",
                            "-e",
                            "trace=rename,renameat,renameat2",
                            "-e",
                            "inject=rename,renameat,renameat2:error=EIO:when=" + when};
        for (const QString &pid : pids)
            args << "-p" << pid;
        QProcess tracer;
        tracer.setProcessChannelMode(QProcess::MergedChannels);
        tracer.start("strace", args);
        QByteArray said;
        while (said.count("attached") < pids.size() && tracer.waitForReadyRead(-1))
            said += tracer.readAll();
        QVERIFY2(said.count("attached") >= pids.size(), said.constData());

        const Run failed = tool({"set", file, "main", "name", "Несохранённая"});
        ::kill(pid_t(tracer.processId()), SIGINT); // strace lets the server go on untraced
        tracer.waitForFinished(-1);
        if (failed.code == 0 && when == u"2") {
            // gvfs refuses a rename without replacing that the server failed as unsupported: the
            // save then renames once more, the old file still aside, and that one goes through.
            QCOMPARE(get(file, "name"), "Несохранённая");
            QCOMPARE(leftovers(f.server), QStringList());
            return;
        }
        QCOMPARE(failed.code, 1);
        QVERIFY2(failed.err.contains("Не удалось записать файл"), qPrintable(failed.err));
        if (putBack) {
            QCOMPARE(readAll(f.server + "/a.har"), before);
            QCOMPARE(leftovers(f.server), QStringList());
            return;
        }
        // Not even put back: the copy the message names holds the old content.
        const QStringList copies =
            QDir(f.server).entryList({".a.har.orvalis-*.bak"}, QDir::Hidden | QDir::Files);
        QCOMPARE(copies.size(), 1);
        QVERIFY2(
            failed.err.contains("прежнее содержимое файла сохранено в «" + f.mounted + '/' + copies[0] + "»"),
            qPrintable(failed.err));
        QCOMPARE(readAll(f.server + '/' + copies[0]), before);
        QVERIFY(!QFile::exists(f.server + "/a.har"));
        const Run next = tool({"set", file, "main", "name", "Следующая"});
        QCOMPARE(next.code, 1);
        QVERIFY2(next.err.contains("файла нет на месте") && next.err.contains(copies[0]),
                 qPrintable(next.err));
        QCOMPARE(readAll(f.server + '/' + copies[0]), before);
    }

    // A save killed just after it moved the old file aside (on its way into the rename that gives
    // the new file the name): the next save does not start from
    // the missing file but names the copy; put back as the message says, the file saves again
    // and the copy goes.
    void killedWithTheOldFileAside_data()
    {
        QTest::addColumn<Share>("share");
        for (const Share &s : shares())
            if (s.client != u"sshfs") // SFTP renames over a file in one step: nothing is moved aside
                QTest::newRow(qPrintable(s.client)) << s;
    }
    void killedWithTheOldFileAside()
    {
        QFETCH(Share, share);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "a.har");
        const QByteArray before = readAll(f.server + "/a.har");
        const Run killed =
            run("strace", {"-f", "-o", "/dev/null", "-e", "inject=renameat2:signal=KILL:when=1", ORVALIS_HAR,
                           "set", file, "main", "name", "Убитая"});
        QVERIFY(killed.code != 0);
        QVERIFY(!QFile::exists(f.server + "/a.har"));
        const QStringList copies =
            QDir(f.server).entryList({".a.har.orvalis-*.bak"}, QDir::Hidden | QDir::Files);
        QCOMPARE(copies.size(), 1);
        QCOMPARE(readAll(f.server + '/' + copies[0]), before);

        const Run next = tool({"set", file, "main", "name", "Следующая"});
        QCOMPARE(next.code, 1);
        QVERIFY2(next.err.contains("файла нет на месте") && next.err.contains(copies[0]),
                 qPrintable(next.err));
        QVERIFY(!QFile::exists(f.server + "/a.har"));
        QCOMPARE(run("cp", {f.mounted + '/' + copies[0], file}).code, 0);
        const Run again = tool({"set", file, "main", "name", "Следующая"});
        QVERIFY2(again.code == 0, qPrintable(again.err));
        QCOMPARE(get(file, "name"), "Следующая");
        QCOMPARE(leftovers(f.server), QStringList());
    }

    // sshfs is known for what it is: a guard folder, which it caches too long to be trusted,
    // is not used there, so one that a writer killed in that moment left costs a save nothing
    // (it is neither waited out nor removed). On the SMB clients it is waited out and removed.
    void theGuardIsNotUsedOnSshfs_data() { eachShare(); }
    void theGuardIsNotUsedOnSshfs()
    {
        QFETCH(Share, share);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "a.har");
        const QString guard = f.server + "/.~lock.a.har#.orvalis-guard";
        QVERIFY(QDir().mkdir(guard));
        const Run set = tool({"set", file, "main", "name", "Сторож"});
        QVERIFY2(set.code == 0, qPrintable(set.err));
        QCOMPARE(get(file, "name"), "Сторож");
        QCOMPARE(QFileInfo::exists(guard), share.client == u"sshfs");
        QDir().rmdir(guard);
    }

    // A Windows colleague (who takes no lock) saves the file again while our save has the old
    // one aside: gvfs can rename without replacing, so the colleague's file is kept, the save
    // says another program has the file, and the old content is in the copy it names.
    // (smbnetfs cannot rename without replacing: there the colleague's file is replaced.)
    void aColleaguesFileMadeMeanwhileIsKept()
    {
        std::optional<Share> gvfs;
        for (const Share &s : shares())
            if (s.client == u"gvfs")
                gvfs = s;
        if (!gvfs)
            QSKIP("no gvfs share");
        const Share f = folder(*gvfs);
        const QString file = fixtureIn(f, "a.har");
        const QByteArray before = readAll(f.server + "/a.har");
        const QByteArray theirs = "[main]\r\nname=Windows\r\n";
        // The save is stopped as its rename of the old file aside returns: the name is free.
        QProcess saver;
        start(&saver, "strace",
              {"-f", "-o", "/dev/null", "-e", "inject=rename:signal=SIGSTOP:when=1", ORVALIS_HAR, "set", file,
               "main", "name", "Наша"},
              false);
        QVERIFY(saver.waitForStarted(-1));
        const auto aside = [&] {
            return !QFile::exists(f.server + "/a.har") &&
                   !QDir(f.server).entryList({".a.har.orvalis-*.bak"}, QDir::Hidden | QDir::Files).isEmpty();
        };
        QTRY_VERIFY_WITH_TIMEOUT(aside(), 120000);
        QVERIFY(writeAll(f.server + "/a.har", theirs));
        QProcess children;
        children.start("pgrep", {"-P", QString::number(saver.processId())});
        children.waitForFinished(-1);
        const pid_t child = pid_t(children.readAllStandardOutput().trimmed().toInt());
        QVERIFY(child > 0);
        // Told to go on until it has: its stop may come just after the first word.
        while (!saver.waitForFinished(200))
            ::kill(child, SIGCONT);
        const QString err = QString::fromUtf8(saver.readAllStandardError());
        QCOMPARE(saver.exitCode(), 1);
        QCOMPARE(readAll(f.server + "/a.har"), theirs);
        const QStringList copies =
            QDir(f.server).entryList({".a.har.orvalis-*.bak"}, QDir::Hidden | QDir::Files);
        QCOMPARE(copies.size(), 1);
        QVERIFY2(err.contains("другой программой") && err.contains(copies[0]), qPrintable(err));
        QCOMPARE(readAll(f.server + '/' + copies[0]), before);
    }

    // What a failed save on a share says: the server's trouble as the server's, a name taken
    // meanwhile as another program's file.
    void shareErrorsAreToldAsSuch_data()
    {
        QTest::addColumn<Share>("share");
        QTest::addColumn<QString>("injection");
        QTest::addColumn<QString>("message");
        for (const Share &s : shares()) {
            QTest::newRow(qPrintable(s.client + " I/O error"))
                << s << "pwrite64:error=EIO:when=2"
                << "сервер общей папки не отвечает или папка отключена";
            QTest::newRow(qPrintable(s.client + " name taken"))
                << s << "rename:error=EEXIST"
                << "возможно, его сейчас записывает программа под Windows";
            QTest::newRow(qPrintable(s.client + " connection lost")) << s << "rename:error=ENOTCONN"
                                                                     << "нет связи с сервером общей папки";
        }
    }
    void shareErrorsAreToldAsSuch()
    {
        QFETCH(Share, share);
        QFETCH(QString, injection);
        QFETCH(QString, message);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "a.har");
        const QByteArray before = readAll(f.server + "/a.har");
        const Run failed = run("strace", {"-f", "-o", "/dev/null", "-e", "inject=" + injection, ORVALIS_HAR,
                                          "set", file, "main", "name", "Несохранённая"});
        QCOMPARE(failed.code, 1);
        QVERIFY2(failed.err.contains(message), qPrintable(failed.err));
        QCOMPARE(readAll(f.server + "/a.har"), before);
    }

    // An sshfs mount dies under the open file (its connection gone), then is taken away: the
    // save says the server cannot be reached, then that the share is gone, and the bare folder
    // of this computer left under the path is never written; the server keeps the old file.
    void aDeadSshfsMountIsNeverWritten()
    {
        const QStringList ssh = qEnvironmentVariable("ORVALIS_SSHFS").split(u'|');
        std::optional<Share> sftp;
        for (const Share &s : shares())
            if (s.client == u"sshfs")
                sftp = s;
        if (ssh.size() != 3 || !sftp)
            QSKIP("ORVALIS_SSHFS is not set: shares.sh runs this test with real servers");
        const Share f = folder(*sftp);
        fixtureIn(f, "a.har");
        const QByteArray before = readAll(f.server + "/a.har");
        QTemporaryDir mountPoint;
        QProcess client;
        client.start("sshfs", {"-f", "-p", ssh[0], "-o",
                               "IdentityFile=" + ssh[1] +
                                   ",StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes",
                               ssh[2] + ':' + f.server, mountPoint.path()});
        QVERIFY(client.waitForStarted(-1));
        QTRY_COMPARE_WITH_TIMEOUT(storage::fileSystemType(QFile::encodeName(mountPoint.path())),
                                  QByteArray("fuse.sshfs"), 60000);
        const QString file = mountPoint.filePath("a.har");
        QTemporaryDir recovery;
        Session session(recovery.path());
        QCOMPARE(session.open(file, Session::Mode::Normal).status, Session::Opened::Status::Read);
        QString error;
        QVERIFY2(session.save(file, &error, nullptr), qPrintable(error));

        ::kill(pid_t(client.processId()), SIGKILL);
        client.waitForFinished(-1);
        QVERIFY(!session.save(file, &error, nullptr));
        QVERIFY2(error.contains("нет связи с сервером общей папки"), qPrintable(error));

        QCOMPARE(QProcess::execute("fusermount3", {"-u", "-z", mountPoint.path()}), 0);
        QVERIFY(!session.save(file, &error, nullptr));
        QVERIFY2(error.contains("больше не подключены"), qPrintable(error));
        QCOMPARE(QDir(mountPoint.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
                 QStringList());
        QCOMPARE(readAll(f.server + "/a.har"), before);
    }

    // A client's passing failure (smbnetfs gives EIO while it reconnects) is tried again; one
    // that stays is told. get's read up to its key gives way on a failure to the whole read,
    // which is tried again as dump's is.
    void aPassingReadErrorIsTriedAgain_data() { eachShare(); }
    void aPassingReadErrorIsTriedAgain()
    {
        QFETCH(Share, share);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "a.har");
        const auto runWith = [&](const QStringList &command, const QString &injection) {
            return run("strace", QStringList{"-f", "-o", "/dev/null", "-P", file, "-e",
                                             "inject=pread64:error=EIO" + injection, ORVALIS_HAR} +
                                     command);
        };
        const QStringList get = {"get", file, "main", "name"};
        const Run passing = runWith(get, ":when=1");
        QVERIFY2(passing.code == 0, qPrintable(passing.err));
        QCOMPARE(passing.out.trimmed(), "Кузнецов");
        const Run lasting = runWith(get, QString());
        QCOMPARE(lasting.code, 1);
        QVERIFY2(lasting.err.contains("ошибка ввода-вывода"), qPrintable(lasting.err));
        const Run dumped = runWith({"dump", file}, ":when=1");
        QVERIFY2(dumped.code == 0, qPrintable(dumped.err));
        QVERIFY2(dumped.out.contains("\"name\": \"Кузнецов\""), qPrintable(dumped.out));
        const Run dumpFails = runWith({"dump", file}, QString());
        QCOMPARE(dumpFails.code, 1);
        QVERIFY2(dumpFails.err.contains("ошибка ввода-вывода"), qPrintable(dumpFails.err));
    }

    // A lock that a computer which died left on the share is taken over, with a word about it.
    void aDeadMachinesLock_data() { eachShare(); }
    void aDeadMachinesLock()
    {
        QFETCH(Share, share);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "a.har");
        const QString lock = f.server + "/.~lock.a.har#";
        QVERIFY(writeAll(lock, "Пётр Иванов,petr,dead-pc,16.12.2026 08:00,orvalis:4242,00ff00ff;"));
        const struct utimbuf old = {::time(nullptr) - 3600, ::time(nullptr) - 3600};
        QCOMPARE(::utime(QFile::encodeName(lock).constData(), &old), 0);
        const Run set = tool({"set", file, "main", "name", "После"});
        QVERIFY2(set.code == 0, qPrintable(set.err));
        QVERIFY2(set.err.contains("(пользователь petr, компьютер dead-pc") &&
                     set.err.contains("устарела и снята"),
                 qPrintable(set.err));
        QCOMPARE(get(file, "name"), "После");
        QCOMPARE(leftovers(f.server), QStringList());
    }

    // A lock left empty by a writer that died between making it and writing it names nobody:
    // once it has stood empty for a few seconds it is taken over, by a forced write as by any,
    // and nothing of it is left.
    void anEmptyLockIsTakenOver_data()
    {
        QTest::addColumn<Share>("share");
        QTest::addColumn<bool>("forced");
        for (const Share &s : shares()) {
            QTest::newRow(qPrintable(s.client)) << s << false;
            QTest::newRow(qPrintable(s.client + " --force")) << s << true;
        }
    }
    void anEmptyLockIsTakenOver()
    {
        QFETCH(Share, share);
        QFETCH(bool, forced);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "a.har");
        const QString lock = f.server + "/.~lock.a.har#";
        QVERIFY(writeAll(lock, QByteArray()));
        const struct utimbuf old = {::time(nullptr) - 60, ::time(nullptr) - 60};
        QCOMPARE(::utime(QFile::encodeName(lock).constData(), &old), 0);
        const QStringList args = forced ? QStringList{"set", "--force", file, "main", "name", "После"}
                                        : QStringList{"set", file, "main", "name", "После"};
        // With the lock timing of a real office: a lock that names its holder is stale after six
        // minutes without renewal, far beyond a writer's wait.
        QProcess set;
        set.start(ORVALIS_HAR, args);
        QVERIFY(set.waitForFinished(-1));
        QVERIFY2(set.exitCode() == 0, set.readAllStandardError().constData());
        QCOMPARE(get(file, "name"), "После");
        QCOMPARE(leftovers(f.server), QStringList());
    }

    // A window's lock survives a moment when the share cannot be read (the server away): the
    // next save takes it as ours, and closing the window removes it from the server.
    void aHeldLockSurvivesAPassingFailure_data() { eachShare(); }
    void aHeldLockSurvivesAPassingFailure()
    {
        QFETCH(Share, share);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "a.har");
        const QString lock = f.mounted + "/.~lock.a.har#";
        QProcess holder;
        start(&holder, HOLD_LOCK, {file, "orvalis"}, false);
        const auto line = [&holder] {
            while (!holder.canReadLine() && holder.waitForReadyRead(-1)) {
            }
            return holder.readLine();
        };
        QCOMPARE(line(), "held\n");
        {
            // The window's next look at its lock fails with EIO, as a client's does while the
            // server is away (its renewals, in a thread of their own, are not touched).
            QProcess tracer;
            tracer.setProcessChannelMode(QProcess::MergedChannels);
            tracer.start("strace", {"-p", QString::number(holder.processId()), "-o", "/dev/null", "-P", lock,
                                    "-e", "trace=openat", "-e", "inject=openat:error=EIO:when=1"});
            QString said;
            while (!said.contains("attached") && tracer.waitForReadyRead(-1))
                said += QString::fromUtf8(tracer.readAll());
            QVERIFY2(said.contains("attached"), qPrintable(said));
            holder.write("save\n");
            QCOMPARE(line(), "acquired\n");
            tracer.terminate();
            QVERIFY(tracer.waitForFinished(-1));
        }
        holder.write("save\n");
        QCOMPARE(line(), "acquired\n");
        holder.closeWriteChannel();
        QVERIFY(holder.waitForFinished(-1));
        QCOMPARE(holder.exitCode(), 0);
        QCOMPARE(leftovers(f.server), QStringList());
    }

    // The server killed while the window holds the file's lock, then started again: the save in
    // between says that the server cannot be reached, a save once it is back writes the file under
    // the same lock, and closing the window removes the lock from the server. Over SFTP through
    // an sshfs mount of its own that reconnects (the shared mounts of the run never do).
    void theServerComesBackUnderTheWindowsLock_data() { eachShare(); }
    void theServerComesBackUnderTheWindowsLock()
    {
        QFETCH(Share, share);
        const QStringList smbd = qEnvironmentVariable("ORVALIS_SMBD").split(u'|');
        const QStringList sshd = qEnvironmentVariable("ORVALIS_SSHD").split(u'|');
        const QStringList ssh = qEnvironmentVariable("ORVALIS_SSHFS").split(u'|');
        if (smbd.size() != 2 || sshd.size() != 2 || ssh.size() != 3)
            QSKIP("ORVALIS_SMBD, ORVALIS_SSHD or ORVALIS_SSHFS is not set: shares.sh runs this test");
        const bool sftp = share.client == u"sshfs";
        const QStringList server = sftp ? sshd : smbd;
        const auto pidOf = [](const QString &pidFile) { return readAll(pidFile).trimmed().toLongLong(); };
        // A process and every one it started, by their ids.
        const auto family = [](qint64 main) {
            QList<qint64> all = {main};
            for (qsizetype i = 0; i < all.size(); ++i) {
                for (const QString &entry : QDir("/proc").entryList(QDir::Dirs)) {
                    const QByteArray stat = readAll("/proc/" + entry + "/stat");
                    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
                    if (fields.size() > 1 && fields[1].toLongLong() == all[i])
                        all.append(entry.toLongLong());
                }
            }
            return all;
        };
        // The run's own sshfs mounts keep their connections (they would not make them again).
        const QList<qint64> others = sftp ? family(pidOf(server[1])).mid(1) : QList<qint64>();
        Share f = folder(share);
        QTemporaryDir mountPoint;
        QProcess client;
        const auto unmount = qScopeGuard([&] {
            if (client.state() != QProcess::NotRunning) {
                QProcess::execute("fusermount3", {"-u", "-z", mountPoint.path()});
                client.waitForFinished(-1);
            }
        });
        if (sftp) {
            client.start("sshfs", {"-f", "-p", ssh[0], "-o",
                                   "reconnect,IdentityFile=" + ssh[1] +
                                       ",StrictHostKeyChecking=no,UserKnownHostsFile=/dev/null,BatchMode=yes",
                                   ssh[2] + ':' + f.server, mountPoint.path()});
            QVERIFY(client.waitForStarted(-1));
            QTRY_COMPARE_WITH_TIMEOUT(storage::fileSystemType(QFile::encodeName(mountPoint.path())),
                                      QByteArray("fuse.sshfs"), 60000);
            f.mounted = mountPoint.path();
        }
        const QString file = fixtureIn(f, "a.har");
        const QString serverLock = f.server + "/.~lock.a.har#";
        // The server's process and every one it started for this test's client.
        const auto killServer = [&] {
            const qint64 main = pidOf(server[1]);
            QVERIFY(main > 0);
            for (qint64 pid : family(main)) {
                if (!others.contains(pid))
                    ::kill(pid_t(pid), SIGKILL);
            }
            QFile::remove(server[1]);
        };
        const auto startServer = [&] {
            const Run started = sftp ? run("/usr/sbin/sshd", {"-f", server[0], "-E", server[0] + ".log"})
                                     : run("smbd", {"-s", server[0], "-D"});
            QVERIFY2(started.code == 0, qPrintable(started.err));
            QTRY_VERIFY_WITH_TIMEOUT(pidOf(server[1]) > 0, 60000);
        };

        RunningProgram window;
        window.start();
        TForm1 *form = &window.program->form1;
        QVERIFY(form->open_har(file));
        const QByteArray ours = readAll(serverLock);
        QVERIFY(!ours.isEmpty());
        child<QLineEdit>(form, "Edit1")->setText("Пока сервера нет");

        killServer();
        if (QTest::currentTestFailed())
            return;
        auto restart = qScopeGuard([&] { startServer(); });
        QVERIFY(!form->save_har(file));
        QVERIFY2(window.prompts->saveFailures.size() == 1, qPrintable(window.prompts->asked.join(", ")));
        QVERIFY2(window.prompts->saveFailures[0].contains("сервер"),
                 qPrintable(window.prompts->saveFailures[0]));
        QVERIFY(!form->isSaved());

        restart.dismiss();
        startServer();
        if (QTest::currentTestFailed())
            return;
        // Once the client reaches the server again, the window's next save writes the file.
        QTRY_VERIFY_WITH_TIMEOUT(tool({"get", file, "main", "patronymic"}).code == 0, 120000);
        child<QLineEdit>(form, "Edit1")->setText("Сервер вернулся");
        QVERIFY2(form->save_har(file), qPrintable(window.prompts->saveFailures.join(" | ")));
        QVERIFY(form->isSaved());
        QCOMPARE(get(f.server + "/a.har", "name"), "Сервер вернулся");
        QCOMPARE(storage::holderOfLockText(readAll(serverLock))->token,
                 storage::holderOfLockText(ours)->token);

        QVERIFY(form->close());
        QCOMPARE(leftovers(f.server), QStringList());
        window.stop();
    }

    // The window of a colleague on another computer: refused while it lives, however long (its
    // lock is renewed); once that computer dies, its lock goes stale and is taken over.
    void aWindowOnAnotherMachine_data() { eachShare(); }
    void aWindowOnAnotherMachine()
    {
        QFETCH(Share, share);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "a.har");
        QProcess holder;
        start(&holder, HOLD_LOCK, {f.peer + "/a.har", "orvalis"}, true);
        QVERIFY(holder.waitForReadyRead(-1));
        QCOMPARE(holder.readLine(), "held\n");
        const QString serverLock = f.server + "/.~lock.a.har#";
        const qint64 first = writtenAt(serverLock);
        QVERIFY(first > 0);

        const Run refused = tool({"set", file, "main", "name", "Чужая"});
        QCOMPARE(refused.code, 1);
        QVERIFY2(refused.err.contains("открыт в программе Орвалис") &&
                     refused.err.contains("компьютер other-pc"),
                 qPrintable(refused.err));
        // Renewed past twice the stale age: a live holder is still refused.
        QTRY_VERIFY_WITH_TIMEOUT(writtenAt(serverLock) > first + kRefreshMs * 12, 120000);
        const std::optional<storage::LockHolder> live = storage::FileLock::liveHolder(file);
        QVERIFY(live);
        QCOMPARE(live->host, "other-pc");
        QCOMPARE(tool({"set", file, "main", "name", "Чужая"}).code, 1);

        ::kill(pid_t(holder.processId()), SIGKILL);
        holder.waitForFinished(-1);
        QTRY_VERIFY_WITH_TIMEOUT(!storage::FileLock::liveHolder(file), 120000);
        const Run taken = tool({"set", file, "main", "name", "Наша"});
        QVERIFY2(taken.code == 0, qPrintable(taken.err));
        QVERIFY2(taken.err.contains("компьютер other-pc") && taken.err.contains("устарела и снята"),
                 qPrintable(taken.err));
        QCOMPARE(get(file, "name"), "Наша");
        QCOMPARE(leftovers(f.server), QStringList());
    }

    // A colleague's save on another computer reaches no watch here: the open window looks at
    // its file at an interval and reads it again when nothing is unsaved; with a change of its
    // own, it names what the colleague changed.
    void theWindowFollowsTheOtherMachine_data() { eachShare(); }
    void theWindowFollowsTheOtherMachine()
    {
        QFETCH(Share, share);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "a.har");
        RunningProgram window;
        window.start();
        TForm1 *form = &window.program->form1;
        form->session()->setShareCheckInterval(200);
        QVERIFY(form->open_har(file));
        QByteArray theirs = readAll(f.server + "/a.har");
        // in place, as the Windows program writes, which takes no lock
        writeAll(f.server + "/a.har", theirs.replace("patronymic=\xC8\xEB\xFC\xE8\xF7",
                                                     "patronymic=\xC8\xE2\xE0\xED\xEE\xE2\xE8\xF7"));
        QTRY_COMPARE_WITH_TIMEOUT(child<QLineEdit>(form, "Edit3")->text(), QString("Иванович"), 60000);

        child<QLineEdit>(form, "Edit1")->setText("Моя");
        writeAll(f.server + "/a.har", theirs.replace("salary=35000,5", "salary=41000"));
        QTRY_VERIFY_WITH_TIMEOUT(form->statusBar()->currentMessage().contains("Размер"), 60000);
        QCOMPARE(child<QLineEdit>(form, "Edit1")->text(), "Моя");
        window.stop();
    }

    // Two computers writing one file at once, each through its own client: they wait for each
    // other, and neither change is lost.
    void writersOnTwoMachines_data() { eachShare(); }
    void writersOnTwoMachines()
    {
        QFETCH(Share, share);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "a.har");
        const QString peerFile = f.peer + "/a.har";
        int lost = 0;
        for (int i = 0; i < 10; ++i) {
            QProcess here, there;
            start(&here, ORVALIS_HAR, {"set", file, "main", "name", QStringLiteral("A%1").arg(i)}, false);
            start(&there, ORVALIS_HAR, {"set", peerFile, "main", "patronymic", QStringLiteral("B%1").arg(i)},
                  true);
            QVERIFY(here.waitForFinished(-1) && there.waitForFinished(-1));
            QVERIFY2(here.exitCode() == 0, here.readAllStandardError().constData());
            QVERIFY2(there.exitCode() == 0, there.readAllStandardError().constData());
            if (get(file, "name") != QStringLiteral("A%1").arg(i) ||
                get(file, "patronymic") != QStringLiteral("B%1").arg(i))
                ++lost;
        }
        QCOMPARE(lost, 0);
        QCOMPARE(leftovers(f.server), QStringList());
    }

    // The Windows program on the server's side rewrites the file in place, key by key, while set
    // and dump run here through the client: every value set stays, and no dump is an empty or
    // cut record without an error. The settle time is the program's own.
    void aColleagueRewritingInPlace_data() { eachShare(); }
    void aColleagueRewritingInPlace()
    {
        QFETCH(Share, share);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "w.har");
        const QString stop = f.server + "/stop";
        QProcess writer;
        writer.start(QStringLiteral(INPLACE_WRITER),
                     {f.server + "/w.har", stop, "main/name", "main/patronymic", "comment/line2",
                      "description/value2"});
        QVERIFY(writer.waitForStarted());
        QVERIFY(writer.waitForReadyRead(-1));
        const QByteArray settle = qgetenv("ORVALIS_SETTLE_MS");
        qunsetenv("ORVALIS_SETTLE_MS");
        QMap<QString, QString> set;
        int dumps = 0, refused = 0;
        for (int i = 0; i < 10; ++i) {
            const QString key = QStringLiteral("ours%1").arg(i % 4);
            const QString value = QStringLiteral("значение %1").arg(i);
            const Run s = tool({"set", file, "main", key, value});
            if (s.code == 0)
                set[key] = value;
            else
                ++refused;
            QVERIFY2(s.code == 0 || !s.err.isEmpty(), "a set failed without a word");
            const Run d = tool({"dump", file});
            if (d.code != 0) {
                QVERIFY2(!d.err.isEmpty(), "a dump failed without a word");
                ++refused;
                continue;
            }
            ++dumps;
            const QJsonObject o = QJsonDocument::fromJson(d.out.toUtf8()).object();
            QVERIFY2(!o.value("main").toObject().value("name").toString().isEmpty(), qPrintable(d.out));
            QCOMPARE(o.value("main").toObject().value("lastname").toString(), QStringLiteral("Пётр"));
            QCOMPARE(o.value("comment").toArray().size(), 3);
            QCOMPARE(o.value("description").toArray().size(), 3);
        }
        qputenv("ORVALIS_SETTLE_MS", settle);
        QVERIFY(writeAll(stop, "1"));
        QVERIFY(writer.waitForFinished(-1));
        QCOMPARE(writer.exitCode(), 0);
        qInfo("%s: %d dumps whole, %d refused with a message, %d keys set", qPrintable(share.client), dumps,
              refused, int(set.size()));
        IniFile after;
        QVERIFY(after.load(f.server + "/w.har", nullptr));
        QVERIFY(har::looksWhole(after));
        for (auto it = set.cbegin(); it != set.cend(); ++it)
            QCOMPARE(after.value(u"main", it.key()), std::optional<QString>(it.value()));
        QCOMPARE(after.text(u"main", u"lastname"), QStringLiteral("Пётр"));
    }

    // A characteristic a colleague adds on the other computer shows in the card index here:
    // no notification reaches this machine, the periodic check finds it.
    void theCardIndexFollowsTheOtherMachine_data() { eachShare(); }
    void theCardIndexFollowsTheOtherMachine()
    {
        QFETCH(Share, share);
        const Share f = folder(share);
        fixtureIn(f, "a.har");
        CardIndex index;
        index.setCheckInterval(300);
        index.setFolder(f.mounted);
        QTRY_COMPARE_WITH_TIMEOUT(index.count(), 1, 60000);
        const Run added = tool({"set", f.peer + "/b.har", "main", "name", "Новенький"}, true);
        QVERIFY2(added.code == 0, qPrintable(added.err));
        QTRY_COMPARE_WITH_TIMEOUT(index.count(), 2, 60000);
        bool found = false;
        for (const ArchiveEntry &e : index.entries())
            found = found || e.surname == u"Новенький";
        QVERIFY(found);
    }

    // A Windows colleague's program rewrites a file in place (truncated, then written): no
    // folder's time changes, and the next check on a share due to ask the files shows the new text.
    void theCardIndexSeesAnInPlaceEditAtTheNextCheck_data() { eachShare(); }
    void theCardIndexSeesAnInPlaceEditAtTheNextCheck()
    {
        QFETCH(Share, share);
        const Share f = folder(share);
        const QString file = fixtureIn(f, "a.har");
        fixtureIn(f, "b.har");
        CardIndex index;
        index.setCheckInterval(3600000); // the checks below, when asked
        index.setFileCheckInterval(0);
        QSignalSpy finished(&index, &CardIndex::scanFinished);
        index.setFolder(f.mounted);
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && !index.isScanning(), 60000);
        QCOMPARE(index.count(), 2);
        // A first check, as on any day after the first reading: the folder's listing is kept.
        finished.clear();
        index.checkNow();
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && !index.isScanning(), 60000);

        struct stat before;
        QVERIFY(::stat(QFile::encodeName(f.server).constData(), &before) == 0);
        QByteArray text = readAll(f.server + "/a.har");
        const QByteArray from = QByteArray("name=\xca\xf3\xe7\xed\xe5\xf6\xee\xe2");       // Кузнецов
        const QByteArray to = QByteArray("name=\xcf\xe5\xf2\xf0\xee\xe2\xf1\xea\xe8\xe9"); // Петровский
        QVERIFY(text.contains(from));
        text.replace(from, to);
        {
            QFile inPlace(f.server + "/a.har");
            QVERIFY(inPlace.open(QIODevice::WriteOnly | QIODevice::Truncate));
            QCOMPARE(inPlace.write(text), text.size());
        }
        struct stat after;
        QVERIFY(::stat(QFile::encodeName(f.server).constData(), &after) == 0);
        QCOMPARE(after.st_mtim.tv_nsec, before.st_mtim.tv_nsec); // the folder's time is as it was
        QCOMPARE(after.st_mtim.tv_sec, before.st_mtim.tv_sec);
        // The client's own cache of the file's size (sshfs keeps it for a while) is not the index's.
        QTRY_COMPARE_WITH_TIMEOUT(QFileInfo(file).size(), qint64(text.size()), 60000);

        finished.clear();
        index.checkNow();
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && !index.isScanning(), 60000);
        QStringList surnames;
        for (int id = 0; id < int(index.entries().size()); ++id) {
            if (!index.isRemoved(id))
                surnames.append(index.entries()[size_t(id)].surname);
        }
        surnames.sort();
        QCOMPARE(surnames, QStringList({"Кузнецов", "Петровский"}));
    }

    // A link to its own folder on the server's disk: Samba follows it, so that gvfs and smbnetfs
    // show a real folder with new inode numbers at every level. The card index and `list` end,
    // with every file once and a word about the folder not entered.
    void aLinkLoopOnTheServer_data() { eachShare(); }
    void aLinkLoopOnTheServer()
    {
        QFETCH(Share, share);
        const Share f = folder(share);
        fixtureIn(f, "a.har");
        fixtureIn(f, "b.har");
        QVERIFY(QFile::link(".", f.server + "/петля"));
        CardIndex index;
        index.setCheckInterval(3600000);
        QSignalSpy finished(&index, &CardIndex::scanFinished);
        index.setFolder(f.mounted);
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && !index.isScanning(), 120000);
        QCOMPARE(index.count(), 2);
        // sshfs keeps one inode number for a folder whatever its path: a folder entered twice.
        const bool hidden = share.client != u"sshfs";
        QCOMPARE(index.loops(), hidden ? QStringList({"петля"}) : QStringList());
        const Run list = tool({"list", f.mounted});
        QCOMPARE(list.code, 0);
        QCOMPARE(list.out.count(u'\n'), 3); // the heading and the two files
        QVERIFY2(!list.out.contains(u"петля"), qPrintable(list.out));
        QVERIFY2(list.err.contains(u"петля") == hidden, qPrintable(list.err));
    }
};

QTEST_MAIN(SharesTest)
#include "tst_shares.moc"
