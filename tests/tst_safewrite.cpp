// SPDX-License-Identifier: GPL-3.0-or-later
// Saving without ever losing the old file: full disks, injected system errors, what the file
// was (mode, owner, group, extended attributes, hard links), leftovers of interrupted saves and
// the saves after them.
#include "filename.h"
#include "files.h"
#include "filesystem.h"
#include "filetime.h"
#include "harfile.h"
#include "host.h"
#include "inifile.h"
#include "openfile.h"
#include "paths.h"
#include "readfile.h"
#include "safewrite.h"
#include "session.h"
#include "smalldisk.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <atomic>
#include <functional>
#include <thread>

#include <csignal>
#include <fcntl.h>

#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/xattr.h>
#include <unistd.h>

namespace {

QString data(const char *name)
{
    return QStringLiteral(ORVALIS_TEST_DATA "/") + QLatin1String(name);
}

struct Run
{
    int code = -1;
    QString err;
};

Run run(const QString &program, const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // LeakSanitizer cannot work under strace, which makes the system calls fail.
    if (program == u"strace")
        env.insert("ASAN_OPTIONS", "detect_leaks=0");
    p.setProcessEnvironment(env);
    p.start(program, args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardError())};
}

// orvalis-har under strace, which makes the named system call fail as a real disk would.
Run runInjected(const QString &injection, const QStringList &args)
{
    return run(QStringLiteral("strace"),
               QStringList{"-f", "-o", "/dev/null", "-e", "inject=" + injection, ORVALIS_HAR} + args);
}

// A characteristic whose file is about `size` bytes: the fixture with notes added, in words
// that do not compress away in an ODF document.
TCharacteristic characteristicOfSize(qsizetype size)
{
    TCharacteristic c;
    QString error;
    har::readFile(data("full_cp1251.har"), FormatSettings::russian(), &c, &error);
    const QStringList words = {"дом", "улица", "работа", "семья", "сосед", "район", "город", "отзыв"};
    quint32 seed = 12345;
    for (qsizetype n = 1000; n < size; n += 60) {
        QString line;
        while (line.size() < 50) {
            seed = seed * 1103515245u + 12345u;
            line += words[(seed >> 16) % words.size()] + QString::number(seed % 1000) + u' ';
        }
        c.comment.append(line);
    }
    return c;
}

// The id of a process that has ended.
qint64 deadPid()
{
    QProcess p;
    p.start("true");
    p.waitForStarted();
    const qint64 pid = p.processId();
    p.waitForFinished(-1);
    return pid;
}

QString xattr(const QString &path, const char *name)
{
    char value[256];
    const ssize_t n = ::getxattr(QFile::encodeName(path).constData(), name, value, sizeof value);
    return n < 0 ? QString() : QString::fromUtf8(value, n);
}

} // namespace

class SafeWriteTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // Every way a save reaches the disk, on a disk that is full from the start or fills up
    // while the file is written: each reports the cause and leaves the old bytes as they were.
    void fullDisk_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<qsizetype>("size");
        QTest::addColumn<qint64>("freeBytes");
        const QStringList paths = {"ini",         "characteristic", "set",       "write",
                                   "export html", "export odt",     "export pdf"};
        for (const QString &path : paths) {
            QTest::addRow("%s, small file, full", qPrintable(path)) << path << qsizetype(1500) << qint64(0);
            QTest::addRow("%s, large file, full", qPrintable(path)) << path << qsizetype(40000) << qint64(0);
            QTest::addRow("%s, large file, fills up", qPrintable(path))
                << path << qsizetype(40000) << qint64(4096);
        }
    }
    void fullDisk()
    {
        QFETCH(QString, path);
        QFETCH(qsizetype, size);
        QFETCH(qint64, freeBytes);
        SmallDisk disk(200);
        if (!disk.isMounted())
            QSKIP("mounting a small tmpfs needs root");
        const FormatSettings ru = FormatSettings::russian();
        const TCharacteristic c = characteristicOfSize(size);
        const bool exporting = path.startsWith("export");
        const QString file = disk.filePath(exporting ? "out." + path.mid(7) : "a.har");
        const QString source = m_dir.filePath("source.har");
        QString error;
        QVERIFY2(har::saveFile(c, source, ru, &error), qPrintable(error));
        if (exporting)
            QCOMPARE(run(ORVALIS_HAR, {"export", source, file}).code, 0);
        else
            QVERIFY2(har::saveFile(c, file, ru, &error), qPrintable(error));
        const QByteArray before = readAll(file);
        QVERIFY(!before.isEmpty());

        disk.fill(freeBytes);
        TCharacteristic changed = c;
        changed.surname = "Изменённая";
        changed.comment += characteristicOfSize(size / 2).comment;
        bool ok = true;
        if (path == "ini") {
            IniFile ini;
            QVERIFY(ini.load(file, &error));
            QVERIFY(har::storeCharacteristic(changed, ru, &ini, &error));
            ok = ini.save(file, &error);
        } else if (path == "characteristic") {
            ok = har::saveFile(changed, file, ru, &error);
        } else {
            Run r;
            if (path == "set")
                r = run(ORVALIS_HAR, {"set", file, "comment", "line9999", QString(size, 'x')});
            else if (path == "write")
                r = run(ORVALIS_HAR, {"write", file},
                        "{\"main\": {\"name\": \"Иной\"}, \"comment\": [\"" + QByteArray(size, 'y') + "\"]}");
            else
                r = run(ORVALIS_HAR, {"export", source, file});
            ok = r.code == 0;
            error = r.err;
        }
        QVERIFY2(!ok, "a save onto a full disk reported success");
        QVERIFY2(error.contains("на диске нет свободного места"), qPrintable(error));
        QCOMPARE(readAll(file), before);
        QCOMPARE(disk.entries(), QStringList{QFileInfo(file).fileName()});
    }

    // System calls made to fail as a failing disk or share does: each leaves the old file.
    void injectedErrors_data()
    {
        QTest::addColumn<QString>("injection");
        QTest::addColumn<QString>("message");
        QTest::newRow("write: I/O error") << "pwrite64:error=EIO"
                                          << "ошибка ввода-вывода";
        QTest::newRow("write: quota") << "pwrite64:error=EDQUOT"
                                      << "превышена дисковая квота";
        QTest::newRow("fsync of the data") << "fsync:error=EIO:when=1"
                                           << "ошибка ввода-вывода";
        QTest::newRow("rename") << "rename:error=EROFS"
                                << "только для чтения";
        QTest::newRow("rename: the share's connection lost") << "rename:error=ENOTCONN"
                                                             << "нет связи с сервером общей папки";
        QTest::newRow("write: interrupted every time") << "pwrite64:error=EINTR"
                                                       << "системная ошибка 4";
    }
    void injectedErrors()
    {
        QFETCH(QString, injection);
        QFETCH(QString, message);
        const QString file = m_dir.filePath("injected.har");
        QFile::remove(file);
        QVERIFY(QFile::copy(data("full_cp1251.har"), file));
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray before = readAll(file);
        const Run r = runInjected(injection, {"set", file, "main", "name", "Другой"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("Не удалось записать файл") && r.err.contains(message), qPrintable(r.err));
        QCOMPARE(readAll(file), before);
        QCOMPARE(QDir(m_dir.path()).entryList({".injected*"}, QDir::Hidden | QDir::Files), QStringList());
    }

    // A read interrupted every time gives up with the reason instead of trying for ever.
    void persistentInterruptionOfReads()
    {
        const QString file = m_dir.filePath("interrupted.har");
        QFile::remove(file);
        QVERIFY(QFile::copy(data("full_cp1251.har"), file));
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray before = readAll(file);
        for (const QStringList &args :
             {QStringList{"set", file, "main", "name", "Другой"}, QStringList{"dump", file}}) {
            const Run r = run("strace", QStringList{"-f", "-o", "/dev/null", "-P", file, "-e",
                                                    "inject=pread64:error=EINTR", ORVALIS_HAR} +
                                            args);
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains("Не удалось прочитать файл") && r.err.contains("системная ошибка 4"),
                     qPrintable(r.err));
        }
        QCOMPARE(readAll(file), before);
    }

    // After the rename the folder must reach the disk too, or the old name may come back.
    void failedFolderSyncIsReported()
    {
        const QString file = m_dir.filePath("folder.har");
        QVERIFY(QFile::copy(data("full_cp1251.har"), file));
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const Run r = runInjected("fsync:error=EIO:when=2", {"set", file, "main", "name", "Другой"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("папку не удалось сохранить на диск"), qPrintable(r.err));
    }

    // A save killed just before its rename leaves its temporary file; the next save of the file
    // removes it, and the one of a process still running or of another machine stays.
    void leftoversOfInterruptedSaves()
    {
        const QString file = m_dir.filePath("left.har");
        QVERIFY(QFile::copy(data("full_cp1251.har"), file));
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray before = readAll(file);
        const Run killed = runInjected("rename:signal=KILL", {"set", file, "main", "name", "Другой"});
        QVERIFY(killed.code != 0);
        QCOMPARE(readAll(file), before);
        const QStringList left =
            QDir(m_dir.path()).entryList({".left.har.orvalis-*"}, QDir::Hidden | QDir::Files);
        QCOMPARE(left.size(), 1);
        QVERIFY(left[0].endsWith(".tmp"));

        const QString host = storage::hostName();
        const QString live = storage::temporaryFileName("left.har", 1, host); // init runs
        const QString elsewhere = storage::temporaryFileName("left.har", deadPid(), "other-host");
        const QString oldCopy = storage::temporaryFileName("left.har", deadPid(), host, true);
        for (const QString &name : {live, elsewhere, oldCopy})
            writeAll(m_dir.filePath(name), "old");

        QString error;
        IniFile ini;
        QVERIFY(ini.load(file, &error));
        QVERIFY(ini.setValue(u"main", u"name", "Третий"));
        QVERIFY2(ini.save(file, &error), qPrintable(error));
        QStringList expected = {live, elsewhere};
        std::sort(expected.begin(), expected.end());
        QCOMPARE(QDir(m_dir.path()).entryList({".left.har.*"}, QDir::Hidden | QDir::Files, QDir::Name),
                 expected);
    }

    // What the file was stays what it is: mode, group and owner, extended attributes (ACLs are
    // some of them) and its other names.
    void keepsWhatTheFileWas_data()
    {
        QTest::addColumn<uint>("mode");
        QTest::addColumn<bool>("otherOwner");
        QTest::addColumn<bool>("attribute");
        QTest::addColumn<bool>("hardLink");
        QTest::newRow("private") << 0600u << false << false << false;
        QTest::newRow("read-only") << 0444u << false << false << false;
        QTest::newRow("setgid") << 02660u << false << false << false;
        QTest::newRow("extended attribute") << 0640u << false << true << false;
        QTest::newRow("another user's file") << 0600u << true << false << false;
        QTest::newRow("two hard links") << 0644u << false << true << true;
    }
    void keepsWhatTheFileWas()
    {
        QFETCH(uint, mode);
        QFETCH(bool, otherOwner);
        QFETCH(bool, attribute);
        QFETCH(bool, hardLink);
        if ((otherOwner || (mode & 0200) == 0) && ::geteuid() != 0)
            QSKIP("giving a file to another user, or writing a read-only one, needs root");
        const QString file = m_dir.filePath("kept.har");
        const QString other = m_dir.filePath("kept-link.har");
        QFile::remove(file);
        QFile::remove(other);
        writeAll(file, readAll(data("full_cp1251.har")));
        const QByteArray path = QFile::encodeName(file);
        if (attribute)
            QCOMPARE(::setxattr(path.constData(), "user.orvalis-test", "keep", 4, 0), 0);
        if (otherOwner)
            QCOMPARE(::chown(path.constData(), 1000, 1000), 0);
        QCOMPARE(::chmod(path.constData(), mode_t(mode)), 0);
        if (hardLink)
            QCOMPARE(::link(path.constData(), QFile::encodeName(other).constData()), 0);
        struct stat before;
        QCOMPARE(::stat(path.constData(), &before), 0);

        TCharacteristic c;
        QString error;
        QCOMPARE(har::readFile(file, FormatSettings::russian(), &c, &error), har::ReadStatus::Ok);
        c.surname = "Сохранённый";
        QVERIFY2(har::saveFile(c, file, FormatSettings::russian(), &error), qPrintable(error));

        struct stat after;
        QCOMPARE(::stat(path.constData(), &after), 0);
        QCOMPARE(after.st_mode, before.st_mode);
        QCOMPARE(after.st_uid, before.st_uid);
        QCOMPARE(after.st_gid, before.st_gid);
        if (attribute)
            QCOMPARE(xattr(file, "user.orvalis-test"), "keep");
        if (hardLink) {
            QCOMPARE(after.st_ino, before.st_ino);
            QCOMPARE(after.st_nlink, nlink_t(2));
            QCOMPARE(readAll(other), readAll(file));
        }
        TCharacteristic back;
        QCOMPARE(har::readFile(file, FormatSettings::russian(), &back, &error), har::ReadStatus::Ok);
        QCOMPARE(back.surname, "Сохранённый");
        QCOMPARE(QDir(m_dir.path()).entryList({".kept*"}, QDir::Hidden | QDir::Files), QStringList());
    }

    // A user who may write the file but cannot give a new one its owner gets it rewritten in
    // place: another user's file stays that user's.
    void rewritesInPlaceWhatItCannotGive()
    {
        if (::geteuid() != 0)
            QSKIP("needs root to run the save as another user");
        QTemporaryDir shared;
        QVERIFY(::chmod(QFile::encodeName(shared.path()).constData(), 0777) == 0);
        const QString file = shared.filePath("shared.har");
        writeAll(file, readAll(data("full_cp1251.har")));
        QVERIFY(::chmod(QFile::encodeName(file).constData(), 0666) == 0);
        struct stat before;
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &before), 0);
        const Run r = run("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", ORVALIS_HAR, "set",
                                      file, "main", "name", "Чужой"});
        QCOMPARE(r.err, QString());
        QCOMPARE(r.code, 0);
        struct stat after;
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &after), 0);
        QCOMPARE(after.st_uid, uid_t(0));
        QCOMPARE(after.st_ino, before.st_ino);
        QVERIFY(readAll(file).contains("name=\xD7\xF3\xE6\xEE\xE9"));
        QCOMPARE(QDir(shared.path()).entryList(QDir::Hidden | QDir::Files), QStringList{"shared.har"});
    }

    // A file with two names is rewritten in place. What it held before is all gone when the new
    // content is shorter; when writing the new content fails, the old one is put back whole and
    // no copy of it is left, for there is nothing to tell the user of.
    void rewriteInPlace()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("x.har");
        const QByteArray original = readAll(data("full_cp1251.har"));
        writeAll(file, original);
        QVERIFY(::link(QFile::encodeName(file).constData(),
                       QFile::encodeName(dir.filePath("y.har")).constData()) == 0);
        struct stat before;
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &before), 0);

        // the lock's text, the copy of the old content, then the new content: the third write fails
        Run r = runInjected("pwrite64:error=EIO:when=3", {"set", file, "main", "name", "Чужой"});
        QCOMPARE(r.code, 1);
        QVERIFY2(r.err.contains("ошибка ввода-вывода"), qPrintable(r.err));
        QVERIFY2(!r.err.contains("сохранено"), qPrintable(r.err));
        QCOMPARE(readAll(file), original);
        QCOMPARE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files), QStringList({"x.har", "y.har"}));

        // "Кузнецов" to "Чужой": shorter, and nothing of the old end stays behind
        r = run(ORVALIS_HAR, {"set", file, "main", "name", "Чужой"});
        QCOMPARE(r.code, 0);
        QByteArray expected = original;
        expected.replace("name=\xCA\xF3\xE7\xED\xE5\xF6\xEE\xE2\r\n", "name=\xD7\xF3\xE6\xEE\xE9\r\n");
        QVERIFY(expected.size() < original.size());
        QCOMPARE(readAll(file), expected);
        struct stat after;
        QCOMPARE(::stat(QFile::encodeName(file).constData(), &after), 0);
        QCOMPARE(after.st_ino, before.st_ino);
    }

    // A rewrite in place killed at each of its steps, then the next save: the old content is
    // never lost. Either the next save finds the file whole (old or new) and writes it, or it
    // refuses, naming the copy that holds the old content.
    void killedRewriteInPlace_data()
    {
        QTest::addColumn<QString>("syscall");
        QTest::addColumn<int>("calls"); // how many the save makes: lock, copy, content...
        QTest::newRow("ftruncate") << "ftruncate" << 1;
        QTest::newRow("pwrite64") << "pwrite64" << 3;
        QTest::newRow("fsync") << "fsync" << 4;
        QTest::newRow("unlink") << "unlink" << 3;
    }
    void killedRewriteInPlace()
    {
        QFETCH(QString, syscall);
        QFETCH(int, calls);
        const QByteArray original = readAll(data("full_cp1251.har"));
        // What the two saves give when nothing stops them: the second alone, or both.
        QTemporaryDir scratch;
        const QString plain = scratch.filePath("x.har");
        writeAll(plain, original);
        QCOMPARE(run(ORVALIS_HAR, {"set", plain, "main", "patronymic", "Второй"}).code, 0);
        const QByteArray secondOnly = readAll(plain);
        writeAll(plain, original);
        QCOMPARE(run(ORVALIS_HAR, {"set", plain, "main", "name", "Первый"}).code, 0);
        QCOMPARE(run(ORVALIS_HAR, {"set", plain, "main", "patronymic", "Второй"}).code, 0);
        const QByteArray both = readAll(plain);

        for (int when = 1; when <= calls; ++when) {
            QTemporaryDir dir;
            const QString file = dir.filePath("x.har");
            writeAll(file, original);
            QCOMPARE(::link(QFile::encodeName(file).constData(),
                            QFile::encodeName(dir.filePath("y.har")).constData()),
                     0);
            const Run killed = runInjected(QStringLiteral("%1:signal=KILL:when=%2").arg(syscall).arg(when),
                                           {"set", file, "main", "name", "Первый"});
            QVERIFY2(killed.code != 0, qPrintable(QStringLiteral("call %1 was not reached").arg(when)));
            const Run next = run(ORVALIS_HAR, {"set", file, "main", "patronymic", "Второй"});
            const QStringList copies =
                QDir(dir.path()).entryList({".x.har.orvalis-*.bak"}, QDir::Hidden | QDir::Files);
            if (next.code == 0) {
                QVERIFY2(readAll(file) == secondOnly || readAll(file) == both,
                         qPrintable(QStringLiteral("call %1: %2")
                                        .arg(when)
                                        .arg(QString::fromLatin1(readAll(file).toHex()))));
                QCOMPARE(copies, QStringList());
                continue;
            }
            QCOMPARE(copies.size(), 1);
            QVERIFY2(next.err.contains("прошлая запись этого файла была прервана") &&
                         next.err.contains(copies[0]),
                     qPrintable(next.err));
            QCOMPARE(readAll(dir.filePath(copies[0])), original);
            // Put back as the message says, the file saves again and the copy goes.
            QCOMPARE(run("cp", {dir.filePath(copies[0]), file}).code, 0);
            QCOMPARE(run(ORVALIS_HAR, {"set", file, "main", "patronymic", "Второй"}).code, 0);
            QCOMPARE(readAll(file), secondOnly);
            QCOMPARE(QDir(dir.path()).entryList(QDir::Hidden | QDir::Files), QStringList({"x.har", "y.har"}));
        }
    }

    // A disk that fails every write from the new content on: neither the new content nor the
    // old one can be put back, and the copy is all there is. Every later save refuses the file
    // as it is (set, write, and the window's save through the characteristic's writer) and
    // keeps the copy.
    void lastingWriteErrorInPlace()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("x.har");
        const QByteArray original = readAll(data("full_cp1251.har"));
        writeAll(file, original);
        QCOMPARE(
            ::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath("y.har")).constData()),
            0);
        const Run failed = runInjected("pwrite64:error=EIO:when=3+", {"set", file, "main", "name", "Первый"});
        QCOMPARE(failed.code, 1);
        QVERIFY2(failed.err.contains("ошибка ввода-вывода") &&
                     failed.err.contains("прежнее содержимое файла сохранено в"),
                 qPrintable(failed.err));
        const QStringList copies =
            QDir(dir.path()).entryList({".x.har.orvalis-*.bak"}, QDir::Hidden | QDir::Files);
        QCOMPARE(copies.size(), 1);
        QVERIFY(failed.err.contains(copies[0]));
        QVERIFY(readAll(file) != original);

        const Run set = run(ORVALIS_HAR, {"set", file, "main", "patronymic", "Второй"});
        QCOMPARE(set.code, 1);
        QVERIFY2(set.err.contains("файл пуст или обрезан") && set.err.contains(copies[0]),
                 qPrintable(set.err));
        const Run write = run(ORVALIS_HAR, {"write", file}, "{\"main\": {\"name\": \"Иной\"}}");
        QCOMPARE(write.code, 1);
        QVERIFY2(write.err.contains(copies[0]), qPrintable(write.err));
        // The window: opening tells where the old content is, and so does a save of a new one.
        QTemporaryDir recovery;
        Session session(recovery.path());
        const Session::Opened opened = session.open(file, Session::Mode::Normal);
        QCOMPARE(opened.status, Session::Opened::Status::Failed);
        QVERIFY2(opened.error.contains(copies[0]), qPrintable(opened.error));
        session.startNew();
        QString error;
        QVERIFY(!session.save(file, &error, nullptr));
        QVERIFY2(error.contains(copies[0]), qPrintable(error));
        QCOMPARE(readAll(dir.filePath(copies[0])), original);
    }

    // When writing the new content fails, the old content is put back and read again before its
    // copy goes: a put-back the disk did not take (its writes reported done, nothing written) or
    // that cannot be read back keeps the copy, named in the message.
    void aPutBackReadAgainBeforeItsCopyGoes_data()
    {
        QTest::addColumn<QStringList>("injections"); // on the file alone
        // the new content's sync fails; every later write of the file "succeeds" a byte at a time
        QTest::newRow("the put-back not written")
            << QStringList{"fsync:error=EIO:when=1", "pwrite64:retval=1:when=2+"};
        // the new content's write fails; the read of the old content is the file's first two reads
        QTest::newRow("the put-back unreadable")
            << QStringList{"pwrite64:error=EIO:when=1", "read:error=EIO:when=3"};
    }
    void aPutBackReadAgainBeforeItsCopyGoes()
    {
        QFETCH(QStringList, injections);
        QTemporaryDir dir;
        const QString file = dir.filePath("x.har");
        const QByteArray original = readAll(data("full_cp1251.har"));
        writeAll(file, original);
        QCOMPARE(
            ::link(QFile::encodeName(file).constData(), QFile::encodeName(dir.filePath("y.har")).constData()),
            0);
        QStringList args = {"-f", "-o", "/dev/null", "-P", file};
        for (const QString &injection : std::as_const(injections))
            args << "-e"
                 << "inject=" + injection;
        const Run failed =
            run("strace", args + QStringList{ORVALIS_HAR, "set", file, "main", "name", "Первый"});
        QCOMPARE(failed.code, 1);
        const QStringList copies =
            QDir(dir.path()).entryList({".x.har.orvalis-*.bak"}, QDir::Hidden | QDir::Files);
        QCOMPARE(copies.size(), 1);
        QVERIFY2(failed.err.contains("ошибка ввода-вывода") &&
                     failed.err.contains("прежнее содержимое файла сохранено в") &&
                     failed.err.contains(copies[0]),
                 qPrintable(failed.err));
        QCOMPARE(readAll(dir.filePath(copies[0])), original);
    }

    // What the next save makes of the file beside a copy of old content that an interrupted save
    // left: gone, empty, sized but unwritten, or cut within a line is refused; a whole file, the
    // old or another, is saved and the copy goes. Files without such a copy save as ever.
    void savesAfterAnInterruptedOne_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<bool>("exists");
        QTest::addColumn<bool>("refused");
        const QByteArray original = readAll(data("full_cp1251.har"));
        QTest::newRow("gone") << QByteArray() << false << true;
        QTest::newRow("empty") << QByteArray() << true << true;
        QTest::newRow("blank lines") << QByteArray("\r\n\r\n  \r\n") << true << true;
        QTest::newRow("sized, unwritten") << QByteArray(original.size(), '\0') << true << true;
        QTest::newRow("written in part") << original.left(300) + QByteArray(700, '\0') << true << true;
        QTest::newRow("cut within a line") << original.left(300) << true << true;
        QTest::newRow("the old content") << original << true << false;
        QTest::newRow("another whole content") << QByteArray("[main]\r\nname=x\r\n") << true << false;
    }
    void savesAfterAnInterruptedOne()
    {
        QFETCH(QByteArray, content);
        QFETCH(bool, exists);
        QFETCH(bool, refused);
        QTemporaryDir dir;
        const QString file = dir.filePath("x.har");
        const QString copy = dir.filePath(
            storage::temporaryFileName("x.har", deadPid(), storage::hostName(), true, storage::randomTag()));
        const QByteArray original = readAll(data("full_cp1251.har"));
        writeAll(copy, original);
        if (exists)
            writeAll(file, content);
        QString error;
        const bool saved = storage::replaceFile(file, "[main]\r\nname=new\r\n", &error);
        QCOMPARE(!saved, refused);
        const QStringList left = QDir(dir.path()).entryList(QDir::Hidden | QDir::Files);
        if (refused) {
            QVERIFY2(error.contains(exists ? "файл пуст или обрезан" : "файла нет на месте") &&
                         error.contains(copy),
                     qPrintable(error));
            QCOMPARE(readAll(copy), original);
            QCOMPARE(QFileInfo::exists(file), exists);
        } else {
            QCOMPARE(readAll(file), QByteArray("[main]\r\nname=new\r\n"));
            QCOMPARE(left, QStringList{"x.har"});
        }
        // Without a copy beside it, an empty file is saved as any other.
        QFile::remove(copy);
        writeAll(file, QByteArray());
        QVERIFY2(storage::replaceFile(file, "[main]\r\n", &error), qPrintable(error));
    }

    // New files follow the user's umask as any editor's; private ones are the user's alone.
    void newFiles()
    {
        const mode_t old = ::umask(027);
        QString error;
        const QString plain = m_dir.filePath("new-plain.har");
        const QString secret = m_dir.filePath("new-private.har");
        const bool ok = storage::replaceFile(plain, "x", &error) &&
                        storage::replaceFile(secret, "x", &error, storage::WriteOptions{0600});
        ::umask(old);
        QVERIFY2(ok, qPrintable(error));
        QCOMPARE(QFileInfo(plain).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                     QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                     QFileDevice::ReadGroup);
        QCOMPARE(QFileInfo(secret).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                      QFileDevice::ReadUser | QFileDevice::WriteUser);
    }

    // The reasons a user meets, in Russian, naming the folder when the folder is the cause.
    void reasons()
    {
        QString error;
        QVERIFY(!storage::replaceFile(m_dir.filePath("missing/a.har"), "x", &error));
        QCOMPARE(error, "папка «" + m_dir.filePath("missing") + "» не существует");
        QVERIFY(!storage::replaceFile(m_dir.path(), "x", &error));
        QCOMPARE(error, "это папка, а не файл");
        const QString notAFolder = m_dir.filePath("plain");
        writeAll(notAFolder, "x");
        QVERIFY(!storage::replaceFile(notAFolder + "/a.har", "x", &error));
        QVERIFY2(error.contains("не является папкой"), qPrintable(error));
        if (::geteuid() == 0) {
            QTemporaryDir closed; // readable by all, writable by root alone
            QCOMPARE(::chmod(QFile::encodeName(closed.path()).constData(), 0755), 0);
            const Run r = run("setpriv", {"--reuid=65534", "--regid=65534", "--clear-groups", ORVALIS_HAR,
                                          "set", closed.filePath("denied.har"), "main", "name", "x"});
            QCOMPARE(r.code, 1);
            QVERIFY2(r.err.contains("нет прав на запись в папку «" + closed.path() + "»"), qPrintable(r.err));
        }
    }

    // A link is followed: its target gets the new content and stays a file of its own.
    void savesThroughASymbolicLink()
    {
        const QString target = m_dir.filePath("target.har");
        const QString link = m_dir.filePath("link.har");
        writeAll(target, readAll(data("full_cp1251.har")));
        QVERIFY(QFile::link(target, link));
        IniFile ini;
        QString error;
        QVERIFY(ini.load(link, &error));
        QVERIFY(ini.setValue(u"main", u"name", "Ссылка"));
        QVERIFY(ini.save(link, &error));
        QVERIFY(QFileInfo(link).isSymLink());
        QCOMPARE(readAll(target), ini.toBytes());
    }

    // A FIFO or a device where a file belongs is refused at once, never waited on.
    void nothingButRegularFilesIsRead()
    {
        const QString fifo = m_dir.filePath("fifo.har");
        QVERIFY(::mkfifo(QFile::encodeName(fifo).constData(), 0600) == 0);
        QByteArray bytes;
        int err = 0;
        QCOMPARE(storage::readWholeFile(fifo, 1024, &bytes, &err), storage::ReadResult::Failed);
        QCOMPARE(err, storage::kNotRegularFile);
        QCOMPARE(storage::readWholeFile("/dev/zero", 1024, &bytes, &err), storage::ReadResult::Failed);
        QCOMPARE(err, storage::kNotRegularFile);
        QString error;
        QVERIFY(!storage::replaceFile(fifo, "x", &error));
        QVERIFY2(error.contains("не обычный файл"), qPrintable(error));
        QFile::remove(fifo);
    }

    // A file rewritten in place while it is read: a read during a write is made again, and a
    // file that keeps changing is said to.
    void readsCatchARewriteInPlace()
    {
        const QString file = m_dir.filePath("moving.har");
        const QByteArray a = QByteArray(200000, 'a'), b = QByteArray(150000, 'b');
        writeAll(file, a);
        std::atomic<bool> stop{false};
        std::atomic<int> reads{0};
        std::thread writer([&] {
            const QByteArray path = QFile::encodeName(file);
            for (int i = 0; !stop; ++i) {
                const QByteArray &next = i % 2 ? a : b;
                const int fd = ::open(path.constData(), O_WRONLY | O_TRUNC);
                for (qsizetype done = 0; fd >= 0 && done < next.size(); done += 4096)
                    (void)!::write(fd, next.constData() + done,
                                   size_t(std::min<qsizetype>(4096, next.size() - done)));
                ::close(fd);
                // Now and then it rests until two reads have begun since: the second saw a
                // whole version, however slow the machine.
                for (const int seen = reads; i % 8 == 7 && !stop && reads < seen + 2;)
                    std::this_thread::yield();
            }
        });
        int whole = 0, changing = 0, torn = 0;
        // Until both were seen: a whole version, and a read that overlapped a write.
        while (whole == 0 || changing == 0) {
            QByteArray bytes;
            int err = 0;
            ++reads;
            const storage::ReadResult result = storage::readWholeFile(file, 1 << 20, &bytes, &err);
            if (result == storage::ReadResult::Ok && (bytes == a || bytes == b))
                ++whole;
            else if (result == storage::ReadResult::Failed && err == storage::kChangedWhileRead)
                ++changing;
            else if (result == storage::ReadResult::Ok && !(a.startsWith(bytes) || b.startsWith(bytes)))
                ++torn; // neither version, nor a version's beginning: bytes of both
        }
        stop = true;
        writer.join();
        QCOMPARE(torn, 0);
        QVERIFY(whole > 0);
        QVERIFY(changing > 0); // the writer never rests: reads overlap its writes
    }

    // Another program that writes over the file in place without a lock, as the Windows program
    // does, may give it content of the same size while it is read: the bytes read then can be
    // part old, part new, and only the file's time tells. Here the new content comes after the
    // reader has read the bytes and before its read ends: it reads again, and gives the new
    // content, never the old one as the file as it stands.
    void aSameSizeRewriteDuringARead()
    {
        const QString file = m_dir.filePath("same-size.har");
        const QByteArray before = readAll(data("full_cp1251.har"));
        // «Кузнецов» to «Смирнова» in cp1251: as many bytes
        const QByteArray after = QByteArray(before).replace("name=\xCA\xF3\xE7\xED\xE5\xF6\xEE\xE2\r\n",
                                                            "name=\xD1\xEC\xE8\xF0\xED\xEE\xE2\xE0\r\n");
        QVERIFY(after != before);
        QCOMPARE(after.size(), before.size());
        writeAll(file, before);
        const QByteArray path = QFile::encodeName(file);
        struct stat first;
        QCOMPARE(::stat(path.constData(), &first), 0);

        QProcess get;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", "detect_leaks=0"); // LeakSanitizer cannot work under strace
        get.setProcessEnvironment(env);
        // Stopped at its second read of the file: the one at the end, after all bytes were read.
        get.start("strace", {"-f", "-o", "/dev/null", "-P", file, "-e", "inject=pread64:signal=STOP:when=2",
                             ORVALIS_HAR, "dump", file});
        QVERIFY(get.waitForStarted(-1));
        pid_t reader = 0;
        const QByteArray endOffset = "0x" + QByteArray::number(qint64(before.size()), 16);
        const auto readingAtTheEnd = [&] {
            if (reader == 0) {
                QProcess children;
                children.start("pgrep", {"-P", QString::number(get.processId())});
                children.waitForFinished(-1);
                reader = pid_t(children.readAllStandardOutput().trimmed().toInt());
            }
            // "NUMBER FD BUFFER COUNT OFFSET ...": the call the process is in
            const QList<QByteArray> call = readAll(QStringLiteral("/proc/%1/syscall").arg(reader)).split(' ');
            return reader > 0 && call.size() > 4 && call[0] == QByteArray::number(SYS_pread64) &&
                   call[4] == endOffset;
        };
        QTRY_VERIFY_WITH_TIMEOUT(readingAtTheEnd(), 120000);
        const int fd = ::open(path.constData(), O_WRONLY);
        QVERIFY(fd >= 0);
        QCOMPARE(::pwrite(fd, after.constData(), size_t(after.size()), 0), ssize_t(after.size()));
        const struct timespec later[2] = {{first.st_mtim.tv_sec + 2, 0}, {first.st_mtim.tv_sec + 2, 0}};
        QCOMPARE(::futimens(fd, later), 0);
        ::close(fd);
        // Told to go on until it has: the stop may come after the first word.
        while (!get.waitForFinished(200))
            ::kill(reader, SIGCONT);
        QCOMPARE(get.exitCode(), 0);
        // dump reads the whole file (get may stop at its key, and reads it but once)
        const QString dumped = QString::fromUtf8(get.readAllStandardOutput());
        QVERIFY2(dumped.contains(QStringLiteral("\"Смирнова\"")) &&
                     !dumped.contains(QStringLiteral("Кузнецов\"")),
                 qPrintable(dumped.left(300)));
    }

    // In a folder others write, names a save would use may be taken beforehand: the save goes
    // ahead under names nobody can guess, and leaves what it did not make alone.
    void plantedTemporaryNames()
    {
        const QString file = m_dir.filePath("planted.har");
        writeAll(file, readAll(data("full_cp1251.har")));
        const QString host = storage::hostName();
        QStringList planted;
        for (qint64 pid = ::getpid(); pid < ::getpid() + 3; ++pid) {
            for (bool backup : {false, true}) {
                planted << storage::temporaryFileName("planted.har", pid, host, backup);
                QVERIFY(QDir(m_dir.path()).mkdir(planted.last()));
            }
        }
        IniFile ini;
        QString error;
        QVERIFY(ini.load(file, &error));
        QVERIFY(ini.setValue(u"main", u"name", "Новое"));
        QVERIFY2(ini.save(file, &error), qPrintable(error));
        QCOMPARE(readAll(file), ini.toBytes());
        for (const QString &name : planted)
            QVERIFY(QFileInfo(m_dir.filePath(name)).isDir());
        const QString a = storage::temporaryFileName("x.har", 1, host, false, storage::randomTag());
        const QString b = storage::temporaryFileName("x.har", 1, host, false, storage::randomTag());
        QVERIFY(a != b);
    }

    // The kernel's name of the file system of a folder, as findmnt tells it: the save and the
    // lock choose their way by it (sshfs takes no guard, a client that renames by deleting first
    // gets its old file moved aside).
    void fileSystemTypes()
    {
        QStringList folders = {"/", "/proc", "/dev", m_dir.path()};
        SmallDisk disk(64);
        if (disk.isMounted())
            folders << disk.path();
        for (const QString &folder : folders) {
            QProcess findmnt;
            findmnt.start("findmnt", {"-no", "FSTYPE", "--target", folder});
            QVERIFY(findmnt.waitForFinished(-1));
            const QByteArray expected = findmnt.readAllStandardOutput().trimmed();
            QVERIFY2(!expected.isEmpty(), qPrintable(folder));
            QCOMPARE(storage::fileSystemType(QFile::encodeName(folder)), expected);
        }
        QCOMPARE(storage::fileSystemType("/proc"), QByteArray("proc"));
        if (disk.isMounted())
            QCOMPARE(storage::fileSystemType(QFile::encodeName(disk.path())), QByteArray("tmpfs"));
        QCOMPARE(storage::fileSystemType(QFile::encodeName(m_dir.filePath("no-such-folder"))), QByteArray());
    }

    // The folder of a path is the part before its last slash: "/" for a file of the root, "." for
    // a bare name, which the system's calls take as a file of the current folder.
    void foldersOfPaths_data()
    {
        QTest::addColumn<QByteArray>("path");
        QTest::addColumn<QByteArray>("folder");
        QTest::newRow("deep") << QByteArray("/srv/archive/a.har") << QByteArray("/srv/archive");
        QTest::newRow("of the root") << QByteArray("/a.har") << QByteArray("/");
        QTest::newRow("the root itself") << QByteArray("/") << QByteArray("/");
        QTest::newRow("bare name") << QByteArray("a.har") << QByteArray(".");
        QTest::newRow("empty") << QByteArray() << QByteArray(".");
        QTest::newRow("relative") << QByteArray("archive/a.har") << QByteArray("archive");
        QTest::newRow("not UTF-8") << QByteArray("/\xc0\xf0\xf5\xe8\xe2/\xe0.har")
                                   << QByteArray("/\xc0\xf0\xf5\xe8\xe2");
    }
    void foldersOfPaths()
    {
        QFETCH(QByteArray, path);
        QFETCH(QByteArray, folder);
        QCOMPARE(storage::folderOf(path), folder);
    }

    // A file's time as stat() gives it, to the nanosecond and to the millisecond, before 1970 too
    // (a file from a broken clock); the time of its last status change is not taken for it.
    void fileTimes_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<qint64>("nanoseconds");
        QTest::addColumn<qint64>("ns");
        QTest::addColumn<qint64>("ms");
        QTest::newRow("the epoch") << qint64(0) << qint64(0) << qint64(0) << qint64(0);
        QTest::newRow("2023") << qint64(1700000000) << qint64(123456789) << qint64(1700000000123456789)
                              << qint64(1700000000123);
        QTest::newRow("last nanosecond of a second") << qint64(1700000000) << qint64(999999999)
                                                     << qint64(1700000000999999999) << qint64(1700000000999);
        QTest::newRow("past 2038") << qint64(4102444800) << qint64(1000000) << qint64(4102444800001000000)
                                   << qint64(4102444800001);
        // milliseconds counted down, as QDateTime counts them, not towards 0
        QTest::newRow("before 1970") << qint64(-1) << qint64(400000001) << qint64(-599999999) << qint64(-600);
    }
    void fileTimes()
    {
        QFETCH(qint64, seconds);
        QFETCH(qint64, nanoseconds);
        QFETCH(qint64, ns);
        QFETCH(qint64, ms);
        struct stat st = {};
        st.st_mtim.tv_sec = time_t(seconds);
        st.st_mtim.tv_nsec = long(nanoseconds);
        st.st_ctim.tv_sec = 12345;
        st.st_ctim.tv_nsec = 678;
        QCOMPARE(storage::modifiedNs(st), ns);
        QCOMPARE(storage::modifiedMs(st), ms);
    }

    // File names are bytes: every name, UTF-8 or not, comes back as the bytes it was.
    void fileNamesAreBytes_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("shown");
        QTest::newRow("ASCII") << QByteArray("plain.har") << "plain.har";
        QTest::newRow("UTF-8 with ё and a letter past the BMP")
            << QByteArray("\xD1\x91\xF0\x9D\x94\x84.har")
            << QString::fromUtf8("\xD1\x91\xF0\x9D\x94\x84.har");
        QTest::newRow("cp1251") << QByteArray("\xCF\xE5\xF2\xF0\xEE\xE2.har") << "Петров.har";
        QTest::newRow("cp866, shown as cp1251 would")
            << QByteArray("\x8F\xA5\xE2.har") << "\u040F\u0490\u0432.har";
        QTest::newRow("a lone byte") << QByteArray("bad\xFF.har") << "bad\u044F.har";
        QTest::newRow("overlong slash") << QByteArray("a\xC0\xAF.har") << "a\u0410\u0407.har";
        QTest::newRow("a surrogate in UTF-8") << QByteArray("\xED\xA0\x80.har") << "\u043D\u00A0\u0402.har";
        QTest::newRow("cut at the end") << QByteArray("name\xD0") << "name\u0420";
    }
    void fileNamesAreBytes()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, shown);
        const QString name = storage::decodeFileName(bytes);
        QCOMPARE(storage::encodeFileName(name), bytes);
        QCOMPARE(storage::displayFileName(name), shown);
        const QString path = m_dir.filePath(name);
        QVERIFY(storage::replaceFile(path, "written", nullptr));
        const QByteArray raw = QFile::encodeName(m_dir.path()) + '/' + bytes;
        char buffer[16] = {};
        const int fd = ::open(raw.constData(), O_RDONLY);
        QVERIFY(fd >= 0);
        QCOMPARE(::read(fd, buffer, sizeof buffer), ssize_t(7));
        ::close(fd);
        QCOMPARE(QByteArray(buffer), QByteArray("written"));
        QByteArray back;
        int err = 0;
        QCOMPARE(storage::readWholeFile(path, 100, &back, &err), storage::ReadResult::Ok);
        QCOMPARE(back, QByteArray("written"));
        ::unlink((QFile::encodeName(m_dir.path()) + '/' + bytes).constData());
    }

    // Qt's file dialogs give such names back with U+FFFD for the bytes: the entry is found again,
    // through a folder of such a name too, unless two entries would fit.
    void dialogNamesFoundAgain()
    {
        const QByteArray base = QFile::encodeName(m_dir.path());
        const QByteArray folder = base + "/\xc0\xf0\xf5\xe8\xe2",
                         file = folder + "/\x8f\xa5\xe2\xe0\xae\xa2.har";
        QVERIFY(::mkdir(folder.constData(), 0700) == 0);
        QVERIFY(storage::replaceFile(storage::decodeFileName(file), "x", nullptr));
        const QString lossy = QFile::decodeName(file);
        QVERIFY(lossy.contains(QChar::ReplacementCharacter));
        QCOMPARE(storage::recoverDialogName(lossy), storage::decodeFileName(file));
        QCOMPARE(storage::encodeFileName(storage::recoverDialogName(lossy)), file);
        // a name of UTF-8 is left alone; one that two entries fit, and one that none fits, too
        QCOMPARE(storage::recoverDialogName(m_dir.filePath("обычное.har")), m_dir.filePath("обычное.har"));
        // Петр and Петс in Windows-1251: each byte that is no UTF-8 is the same U+FFFD
        QVERIFY(
            storage::replaceFile(storage::decodeFileName(folder + "/\xcf\xe5\xf2\xf0.har"), "y", nullptr));
        QVERIFY(
            storage::replaceFile(storage::decodeFileName(folder + "/\xcf\xe5\xf2\xf1.har"), "z", nullptr));
        const QString twoFit = QFile::decodeName(folder + "/\xcf\xe5\xf2\xf0.har");
        QCOMPARE(QFile::decodeName(folder + "/\xcf\xe5\xf2\xf1.har"), twoFit);
        QCOMPARE(storage::recoverDialogName(twoFit), twoFit);
        const QString noneFits = QFile::decodeName(base + "/\xff\xfe.har");
        QCOMPARE(storage::recoverDialogName(noneFits), noneFits);
    }
};

QTEST_GUILESS_MAIN(SafeWriteTest)
#include "tst_safewrite.moc"
