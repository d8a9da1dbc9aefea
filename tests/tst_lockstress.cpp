// SPDX-License-Identifier: GPL-3.0-or-later
// Many writers of one file at once, each a real `orvalis-har set` process doing a read-modify-write
// of keys of its own, with the lock's every step slowed at random: no update may be lost.
#include "files.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QStorageInfo>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

class LockStressTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void noUpdateLost_data()
    {
        QTest::addColumn<QString>("where"); // empty: the build's own folder, on the local disk
        QTest::addColumn<int>("writers");
        QTest::addColumn<int>("sets");
        QTest::newRow("8 writers, local disk") << "" << 8 << 50;
        QTest::newRow("32 writers, local disk") << "" << 32 << 50;
        QTest::newRow("32 writers, tmpfs") << "/dev/shm" << 32 << 50;
    }
    void noUpdateLost()
    {
        QFETCH(QString, where);
        QFETCH(int, writers);
        QFETCH(int, sets);
        if (!where.isEmpty() && QStorageInfo(where).fileSystemType() != "tmpfs")
            QSKIP("no tmpfs here");
        QTemporaryDir dir(where.isEmpty() ? QDir::currentPath() + "/lockstress-XXXXXX"
                                          : where + "/lockstress-XXXXXX");
        QVERIFY(dir.isValid());
        const QString file = copyOfFullSample(dir.filePath("shared.har"));

        // Each writer sets keys nobody else writes, one new key a time: an update lost by one
        // writer's save over another's is missing for good at the end.
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ORVALIS_LOCK_JITTER_MS", "4");
        const QString loop = QStringLiteral("i=0; while [ $i -lt %1 ]; do \"$0\" set \"$1\" stress "
                                            "\"w$2_$i\" 1 >/dev/null 2>>\"$3\" || echo failed; "
                                            "i=$((i+1)); done")
                                 .arg(sets);
        std::vector<std::unique_ptr<QProcess>> running;
        QElapsedTimer timer;
        timer.start();
        for (int w = 0; w < writers; ++w) {
            auto p = std::make_unique<QProcess>();
            p->setProcessEnvironment(env);
            p->start("/bin/sh",
                     {"-c", loop, ORVALIS_HAR, file, QString::number(w), dir.filePath("errors.txt")});
            QVERIFY(p->waitForStarted(-1));
            running.push_back(std::move(p));
        }
        int failed = 0;
        for (auto &p : running) {
            QVERIFY(p->waitForFinished(-1));
            QCOMPARE(p->exitStatus(), QProcess::NormalExit);
            failed += QString::fromUtf8(p->readAllStandardOutput()).count("failed");
        }
        const qint64 ms = timer.elapsed();

        QSet<QString> found;
        static const QRegularExpression key(QStringLiteral("^(w\\d+_\\d+)=1\\r?$"),
                                            QRegularExpression::MultilineOption);
        for (auto it = key.globalMatch(QString::fromLatin1(readAll(file))); it.hasNext();)
            found.insert(it.next().captured(1));
        const int updates = writers * sets - failed;
        const int lost = updates - int(found.size());
        qInfo("%d writers, %d sets each: %d updates, %d lost, %d refused, %.1f s", writers, sets, updates,
              lost, failed, double(ms) / 1000);
        QVERIFY2(failed == 0, readAll(dir.filePath("errors.txt")).left(2000).constData());
        QCOMPARE(lost, 0);
        QStringList left = QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System);
        left.removeAll("shared.har");
        left.removeAll("errors.txt");
        QCOMPARE(left, QStringList()); // no lock, no temporary of the lock or of a save
    }
};

QTEST_GUILESS_MAIN(LockStressTest)
#include "tst_lockstress.moc"
