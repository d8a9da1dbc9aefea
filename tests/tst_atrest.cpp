// SPDX-License-Identifier: GPL-3.0-or-later
// Reads trusted only at rest: a file that another program rewrites in place, key by key and
// without a lock (as the Windows program saves), is never taken for an empty or cut one, and a
// write never puts back what that program changed meanwhile.
#include "files.h"
#include "harfile.h"
#include "inifile.h"

#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

namespace {

struct Result
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

Result run(const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess p;
    p.start(QStringLiteral(ORVALIS_HAR), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QByteArray sample()
{
    return readAll(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"));
}

// The sample's lines, each with its line break.
QList<QByteArray> linesOf(const QByteArray &text)
{
    QList<QByteArray> lines;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = text.indexOf('\n', pos);
        end = end < 0 ? text.size() : end + 1;
        lines.append(text.mid(pos, end - pos));
        pos = end;
    }
    return lines;
}

} // namespace

class AtRestTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase()
    {
        // Short, so that the tests wait little; the writer below pauses far longer between rounds.
        qputenv("ORVALIS_SETTLE_MS", "30");
    }

    // What a save always writes, against the states a rewrite in place passes through.
    void looksWhole_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("whole");
        const QByteArray full = sample();
        const QList<QByteArray> lines = linesOf(full);
        QTest::newRow("the sample") << full << true;
        for (const char *name : {"full_utf16.har", "resaved_cp1251.har"})
            QTest::newRow(name) << readAll(QStringLiteral(ORVALIS_TEST_DATA "/") + QLatin1String(name))
                                << true;
        // made by hand without most keys: read as it is, one settle time later
        QTest::newRow("partial_cp1251.har")
            << readAll(QStringLiteral(ORVALIS_TEST_DATA "/partial_cp1251.har")) << false;
        QTest::newRow("emptied") << QByteArray() << false;
        QTest::newRow("cut within a line") << full.left(full.size() - 10) << false;
        QTest::newRow("cut after the notes' count")
            << full.left(full.size() - lines[lines.size() - 1].size() - lines[lines.size() - 2].size() -
                         lines[lines.size() - 3].size())
            << false;
        QTest::newRow("cut before the notes") << full.left(full.indexOf("[comment]")) << false;
        QTest::newRow("cut within [main]") << lines.mid(0, 8).join() << false;
        QTest::newRow("a key of [main] missing") << QByteArray(full).replace("working=1\r\n", "") << false;
        QTest::newRow("a new file of one key") << QByteArray("[main]\r\nname=x\r\n") << false;
    }
    void looksWhole()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, whole);
        IniFile ini;
        QVERIFY(ini.parseFile("f.har", file, nullptr));
        QCOMPARE(har::looksWhole(ini), whole);
    }

    // A file at rest is what it is, whole or not, after one settle time; an emptied file that
    // gets its content back meanwhile is read with its content.
    void readsWhatIsAtRest()
    {
        const QString file = m_dir.filePath("rest.har");
        const QByteArray cut("[main]\r\nname=Иванов\r\n");
        QVERIFY(writeAll(file, cut));
        IniFile ini;
        QString error;
        QByteArray bytes;
        QVERIFY2(har::loadAtRest(&ini, file, &error, &bytes), qPrintable(error));
        QCOMPARE(bytes, cut);
        QCOMPARE(ini.text(u"main", u"name"), QStringLiteral("Иванов"));

        QVERIFY(writeAll(file, QByteArray()));
        QProcess refill;
        refill.start(
            "sh", {"-c", "sleep 0.1; cat \"$1\" > \"$2\"", "sh", ORVALIS_TEST_DATA "/full_cp1251.har", file});
        QVERIFY(refill.waitForStarted());
        qputenv("ORVALIS_SETTLE_MS", "400"); // the refill within one settle time
        const bool loaded = har::loadAtRest(&ini, file, &error, &bytes);
        qputenv("ORVALIS_SETTLE_MS", "30");
        QVERIFY(refill.waitForFinished(-1));
        QVERIFY2(loaded, qPrintable(error));
        QCOMPARE(bytes, sample());
    }

    // Another program's write between the read and the write is read again and kept; one that
    // keeps coming is given up with a message, its content left as it wrote it.
    void changedUnderTheWrite()
    {
        const QString file = m_dir.filePath("under.har");
        QVERIFY(writeAll(file, sample()));
        const QByteArray theirs =
            QByteArray(sample()).replace("salary=35000,5", "salary=41000") + "[extra]\r\nk=v\r\n";
        int calls = 0;
        har::setBeforeWriteCheck([&] {
            if (calls++ == 0)
                QVERIFY(writeAll(file, theirs));
        });
        QString error;
        const auto ours = [](IniFile *ini, QString *reason) {
            return ini->setValue(u"main", u"ours", "1", reason);
        };
        QVERIFY2(har::rewriteFile(file, ours, &error), qPrintable(error));
        QCOMPARE(calls, 2);
        IniFile after;
        QVERIFY(after.load(file, nullptr));
        QCOMPARE(after.text(u"main", u"salary"), QStringLiteral("41000"));
        QCOMPARE(after.text(u"main", u"ours"), QStringLiteral("1"));
        QCOMPARE(after.text(u"extra", u"k"), QStringLiteral("v"));

        // the window's save keeps a section it does not know of that came in meanwhile
        TCharacteristic c;
        QCOMPARE(har::readFile(file, FormatSettings::russian(), &c, &error), har::ReadStatus::Ok);
        c.surname = QStringLiteral("Сидоров");
        calls = 0;
        har::setBeforeWriteCheck([&] {
            if (calls++ == 0)
                QVERIFY(writeAll(file, readAll(file) + "[more]\r\nj=w\r\n"));
        });
        QVERIFY2(har::saveFile(c, file, FormatSettings::russian(), &error), qPrintable(error));
        QVERIFY(after.load(file, nullptr));
        QCOMPARE(after.text(u"main", u"name"), QStringLiteral("Сидоров"));
        QCOMPARE(after.text(u"more", u"j"), QStringLiteral("w"));

        int round = 0;
        har::setBeforeWriteCheck(
            [&] { QVERIFY(writeAll(file, theirs + "round=" + QByteArray::number(++round) + "\r\n")); });
        QVERIFY(!har::rewriteFile(file, ours, &error));
        har::setBeforeWriteCheck(nullptr);
        QVERIFY2(error.contains(QStringLiteral("всё время меняет другая программа")), qPrintable(error));
        QCOMPARE(round, 4);
        QCOMPARE(readAll(file), theirs + "round=4\r\n");
    }

    // The writer rewrites names and notes in place while set and dump run: every value set
    // stays, every key of the file stays, and no dump gives an empty record without an error.
    void writerRewritingInPlace()
    {
        const QString file = m_dir.filePath("colleague.har");
        const QString stop = m_dir.filePath("stop");
        QVERIFY(writeAll(file, sample()));
        QFile::remove(stop);
        QProcess writer;
        writer.start(QStringLiteral(INPLACE_WRITER),
                     {file, stop, "main/name", "main/patronymic", "comment/line2", "description/value2",
                      "main/reside_address"});
        QVERIFY(writer.waitForStarted());
        QVERIFY(writer.waitForReadyRead(-1));

        QMap<QString, QString> set; // key of [main] -> value
        int dumps = 0, refused = 0;
        for (int i = 0; i < 24; ++i) {
            const QString key = QStringLiteral("ours%1").arg(i % 6);
            const QString value = QStringLiteral("значение %1").arg(i);
            const Result s = run({"set", file, "main", key, value});
            if (s.code == 0)
                set[key] = value;
            else
                ++refused;
            QVERIFY2(s.code == 0 || !s.err.isEmpty(), "a set failed without a word");

            const Result d = run({"dump", file});
            if (d.code != 0) {
                QVERIFY2(!d.err.isEmpty(), "a dump failed without a word");
                ++refused;
                continue;
            }
            ++dumps;
            const QJsonObject o = QJsonDocument::fromJson(d.out).object();
            const QJsonObject main = o.value("main").toObject();
            QVERIFY2(!main.value("name").toString().isEmpty(), d.out.constData());
            QCOMPARE(main.value("lastname").toString(), QStringLiteral("Пётр"));
            QCOMPARE(o.value("comment").toArray().size(), 3);
            QCOMPARE(o.value("description").toArray().size(), 3);
            QCOMPARE(o.value("previous_conviction").toArray().size(), 2);
        }
        QVERIFY(writeAll(stop, "1"));
        QVERIFY(writer.waitForFinished(-1));
        QCOMPARE(writer.exitCode(), 0);
        qInfo("%d dumps whole, %d refused with a message, %d keys set", dumps, refused, int(set.size()));
        QVERIFY(dumps > 0);
        QVERIFY(!set.isEmpty());

        IniFile after;
        QVERIFY(after.load(file, nullptr));
        QVERIFY(har::looksWhole(after));
        for (auto it = set.cbegin(); it != set.cend(); ++it)
            QCOMPARE(after.value(u"main", it.key()), std::optional<QString>(it.value()));
        IniFile before;
        QVERIFY(before.parse(sample(), nullptr));
        for (const char *key : {"lastname", "registration_address", "bdate", "salary", "working"})
            QCOMPARE(after.value(u"main", QString::fromLatin1(key)),
                     before.value(u"main", QString::fromLatin1(key)));
        QCOMPARE(after.value(u"comment", u"line0"), before.value(u"comment", u"line0"));
        QCOMPARE(after.value(u"previous_conviction", u"respite1"),
                 before.value(u"previous_conviction", u"respite1"));
    }
};

QTEST_GUILESS_MAIN(AtRestTest)
#include "tst_atrest.moc"
