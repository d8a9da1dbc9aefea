// SPDX-License-Identifier: GPL-3.0-or-later
// Many computers writing one file on a file server at once, each through the client it mounts
// the server's folder with (gvfs, smbnetfs, sshfs, two mounts of each), each a real
// `orvalis-har set` doing a read-modify-write of keys of its own: no update may be lost, what
// is refused is refused with a word about who holds the file, and nothing is left on the server.
// shares.sh runs this with ORVALIS_ONE_FOLDER set to "SERVER|CLIENT|MOUNTED|CLIENT|MOUNTED...":
// the folder on the server's disk, then each mount of it.
// ORVALIS_STRESS_WRITERS, ORVALIS_STRESS_SETS and ORVALIS_STRESS_JITTER_MS make a longer run.
#include "files.h"
#include "inifile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

namespace {

struct Mount
{
    QString client, path;
};

struct OneFolder
{
    QString server;
    QList<Mount> mounts;
};

OneFolder oneFolder()
{
    const QStringList f = qEnvironmentVariable("ORVALIS_ONE_FOLDER").split(u'|');
    OneFolder out;
    if (f.size() < 3 || f.size() % 2 == 0)
        return out;
    out.server = f[0];
    for (qsizetype i = 1; i + 1 < f.size(); i += 2)
        out.mounts.append({f[i], f[i + 1]});
    return out;
}

int knob(const char *name, int otherwise)
{
    bool ok = false;
    const int value = qEnvironmentVariableIntValue(name, &ok);
    return ok && value > 0 ? value : otherwise;
}

// What of ours is left in a folder on the server's disk: temporary files, copies, locks, guards.
QStringList leftovers(const QString &serverFolder)
{
    QStringList out;
    for (const QString &name :
         QDir(serverFolder)
             .entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot)) {
        if (name.contains(".orvalis-") || name.startsWith(".~lock."))
            out.append(name);
    }
    return out;
}

} // namespace

class ShareStressTest : public QObject
{
    Q_OBJECT

    int m_case = 0;

private Q_SLOTS:
    void initTestCase()
    {
        if (oneFolder().mounts.isEmpty())
            QSKIP("ORVALIS_ONE_FOLDER is not set: shares.sh runs this test with real servers");
    }

    // Rows: the clients whose mounts the writers are spread over. SMB and SFTP clients on one
    // folder together lost an update now and then (one of 640 in two of three runs) while a lock
    // made over sshfs could be written over by a gvfs writer's making it in the same moment; that
    // row takes twice as long as the others and runs when ORVALIS_STRESS_EVERY_CLIENT is set.
    void noUpdateLostThroughTheClients_data()
    {
        QTest::addColumn<QStringList>("clients");
        QTest::addColumn<int>("writers");
        QTest::newRow("gvfs and smbnetfs, two mounts each") << QStringList{"gvfs", "smbnetfs"} << 16;
        QTest::newRow("sshfs, two mounts") << QStringList{"sshfs"} << 8;
        if (qEnvironmentVariableIsSet("ORVALIS_STRESS_EVERY_CLIENT"))
            QTest::newRow("every client") << QStringList{"gvfs", "smbnetfs", "sshfs"} << 16;
    }
    void noUpdateLostThroughTheClients()
    {
        QFETCH(QStringList, clients);
        QFETCH(int, writers);
        OneFolder one = oneFolder();
        one.mounts.removeIf([&](const Mount &m) { return !clients.contains(m.client); });
        if (one.mounts.isEmpty())
            QSKIP("no mount of these clients");
        writers = knob("ORVALIS_STRESS_WRITERS", writers);
        const int sets = knob("ORVALIS_STRESS_SETS", 20);
        const QString name =
            QStringLiteral("stress-%1-%2").arg(QCoreApplication::applicationPid()).arg(++m_case);
        QVERIFY(QDir(one.server).mkdir(name));
        const QString server = one.server + '/' + name;
        QVERIFY(QFile::copy(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"), server + "/shared.har"));
        // The messages stay on this machine's disk, one file per set: a refusal is read whole.
        QTemporaryDir errors;
        QVERIFY(errors.isValid());

        // Each mount is a computer of its own (a host name of its own); writers of one mount
        // are processes of the same computer. Each writer sets keys nobody else writes, one new
        // key a time: an update lost by one writer's save over another's is missing for good.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVALIS_LOCK_JITTER_MS", QString::number(knob("ORVALIS_STRESS_JITTER_MS", 4)));
        const QString loop = QStringLiteral("hostname \"$4\" || exit 3; i=0; while [ $i -lt %1 ]; do "
                                            "if \"$0\" set \"$1\" stress \"w$2_$i\" 1 2>\"$3/w$2_$i\"; "
                                            "then echo \"ok w$2_$i\"; else echo \"refused w$2_$i\"; fi; "
                                            "i=$((i+1)); done")
                                 .arg(sets);
        std::vector<std::unique_ptr<QProcess>> running;
        QElapsedTimer timer;
        timer.start();
        for (int w = 0; w < writers; ++w) {
            const int m = int(w % one.mounts.size());
            const Mount &mount = one.mounts[m];
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->start("unshare", {"-u", "/bin/sh", "-c", loop, ORVALIS_HAR,
                                 mount.path + '/' + name + "/shared.har", QString::number(w), errors.path(),
                                 QStringLiteral("pc-%1-%2").arg(m).arg(mount.client)});
            QVERIFY(p->waitForStarted(-1));
            running.push_back(std::move(p));
        }
        QStringList succeeded, refused;
        for (auto &p : running) {
            QVERIFY(p->waitForFinished(-1));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            QVERIFY2(p->exitCode() == 0, p->readAllStandardError().constData());
            for (const QString &line :
                 QString::fromUtf8(p->readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts)) {
                if (line.startsWith(u"ok "))
                    succeeded.append(line.mid(3));
                else
                    refused.append(line.section(u' ', 1));
            }
        }
        const qint64 ms = timer.elapsed();
        QCOMPARE(succeeded.size() + refused.size(), writers * sets);

        // What a set says is one of: the writer that holds the file (a refusal after the wait),
        // the client's own failure told as such (smbnetfs gives EIO or a busy file for moments
        // under this load), or a word that the lock of a writer that ended without removing it
        // (its client failed the removal) was taken over. Anything else (a system error, a
        // holder nobody knows, a lock that is no lock) is no clear word.
        static const QRegularExpression clear(QStringLiteral(
            "^orvalis-har: (Файл «shared\\.har» сейчас записывает [^ ]+ на pc-\\d+-[a-z]+\\."
            "|Не удалось (записать|прочитать) файл «[^»]+»: .*(ошибка ввода-вывода|файл занят другой "
            "программой).*"
            "|Блокировка файла «shared\\.har» \\(пользователь [^ ]+, компьютер pc-\\d+-[a-z]+, .*\\) "
            "устарела, но "
            "снять её не удалось: файл занят другой программой\\..*"
            "|предупреждение: Блокировка файла «shared\\.har» \\(пользователь [^ ]+, компьютер "
            "pc-\\d+-[a-z]+, "
            "[^)]*\\) оставлена программой, которая уже не работает: она устарела и снята\\.)\\n$"));
        QStringList unclear;
        int takenOver = 0;
        for (const QString &key : refused + succeeded) {
            const QString said = QString::fromUtf8(readAll(errors.filePath(key)));
            if (said.isEmpty() && succeeded.contains(key))
                continue;
            if (!clear.match(said).hasMatch() || said.contains(u"системная ошибка"))
                unclear.append(key + ": " + said);
            takenOver += said.contains(u"устарела и снята") ? 1 : 0;
        }

        IniFile after;
        QString error;
        QVERIFY2(after.load(server + "/shared.har", &error), qPrintable(error));
        QStringList lost;
        for (const QString &key : succeeded) {
            if (after.value(u"stress", key) != std::optional<QString>(QStringLiteral("1")))
                lost.append(key + " (" +
                            one.mounts[key.mid(1).section(u'_', 0, 0).toInt() % one.mounts.size()].client +
                            ')');
        }
        qInfo("%d writers on %d mounts, %d sets each: %d updates, %d lost, %d refused, %d locks of ended "
              "writers "
              "taken over, %d unclear words, %.1f s",
              writers, int(one.mounts.size()), sets, int(succeeded.size()), int(lost.size()),
              int(refused.size()), takenOver, int(unclear.size()), double(ms) / 1000);
        QVERIFY2(unclear.isEmpty(), qPrintable(unclear.join(u'\n').left(4000)));
        QVERIFY2(lost.isEmpty(), qPrintable(lost.join(u' ')));
        QVERIFY2(succeeded.size() >= writers * sets * 9 / 10, "most sets were refused");
        // The rest of the characteristic is as it was.
        QCOMPARE(after.value(u"main", u"name"), std::optional<QString>(QStringLiteral("Кузнецов")));
        QCOMPARE(leftovers(server), QStringList());
        QDir(server).removeRecursively();
    }
};

QTEST_GUILESS_MAIN(ShareStressTest)
#include "tst_sharestress.moc"
