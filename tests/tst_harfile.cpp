// SPDX-License-Identifier: GPL-3.0-or-later
// The .har reader and writer: the Windows program's files, round trips, defaults and failed saves.
#include "failingdevice.h"
#include "files.h"
#include "harfile.h"
#include "harjson.h"
#include "inifile.h"
#include "merge.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

Q_DECLARE_METATYPE(FormatSettings)

namespace {

const FormatSettings ru = FormatSettings::russian();

QString data(const char *name)
{
    return QStringLiteral(ORVALIS_TEST_DATA "/") + QLatin1String(name);
}

TCharacteristic fixture()
{
    TCharacteristic c;
    QString error;
    [&] { QCOMPARE(har::readFile(data("full_cp1251.har"), ru, &c, &error), har::ReadStatus::Ok); }();
    return c;
}

TCharacteristic read(const QByteArray &file, const FormatSettings &fs = ru)
{
    IniFile ini;
    TCharacteristic c;
    QString error;
    [&] {
        QVERIFY(ini.parse(file, &error));
        QVERIFY2(har::readCharacteristic(ini, fs, &c, &error), qPrintable(error));
    }();
    return c;
}

} // namespace

class HarFileTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString path(const QString &name) const { return m_dir.filePath(name); }

private Q_SLOTS:
    // The references are dumps of the first JSON form, made under a Russian locale: each reads
    // as the record its file holds, under any locale, and the present form reads back the same.
    void fixtures_data()
    {
        QTest::addColumn<QString>("har");
        QTest::addColumn<QString>("json");
        QTest::addColumn<QString>("salary"); // the file's salary where the old dump gave 0
        QTest::addColumn<FormatSettings>("fs");
        const FormatSettings us =
            FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
        QTest::newRow("full, cp1251") << data("full_cp1251.har") << data("full.json") << "" << ru;
        QTest::newRow("full, UTF-16") << data("full_utf16.har") << data("full.json") << "" << ru;
        QTest::newRow("full, a US window") << data("full_cp1251.har") << data("full.json") << "" << us;
        QTest::newRow("saved over a longer list")
            << data("resaved_cp1251.har") << data("resaved.json") << "" << ru;
        QTest::newRow("keys missing, bad values")
            << data("partial_cp1251.har") << data("partial.json") << "abc" << ru;
    }
    void fixtures()
    {
        QFETCH(QString, har);
        QFETCH(QString, json);
        QFETCH(QString, salary);
        QFETCH(FormatSettings, fs);
        TCharacteristic c;
        QString error;
        QCOMPARE(har::readFile(har, fs, &c, &error), har::ReadStatus::Ok);
        TCharacteristic old;
        const QDate today(2026, 1, 1);
        QVERIFY2(har::fromJson(readAll(json), today, fs, &old, &error), qPrintable(error));
        if (!salary.isEmpty()) {
            QCOMPARE(old.salary, Typed<double>(0.0)); // what the old reader made of it
            old.salary = Typed<double>::keptText(salary);
        }
        QCOMPARE(old, c);
        // the present form first, and it reads back to the same record
        const QByteArray written = har::toJson(c);
        QVERIFY(written.startsWith("{\n \"format\": 2,"));
        const QJsonObject dump = QJsonDocument::fromJson(written).object();
        for (const har::FieldInfo &f : har::fields()) // every value of the table, by its key
            QVERIFY2(har::inMainSection(f.kind) ? dump.value("main").toObject().contains(f.key)
                                                : dump.contains(f.key),
                     f.key);
        TCharacteristic back;
        QVERIFY2(har::fromJson(written, today, fs, &back, &error), qPrintable(error));
        QCOMPARE(back, c);
    }

    // A kept text given in the JSON form reads as the file will read it: a value where it is one
    // once written, else the text, which the file holds with its line breaks as spaces.
    void jsonKeptTextsAreWhatTheFileReads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::newRow("no reader tells it") << "3/4/2010";
        QTest::newRow("a reader tells it after all") << "2010-03-04";
        QTest::newRow("an amount after all") << " 1,5 ";
        QTest::newRow("a line break") << "3/4/2010\n";
        QTest::newRow("a line break before a date") << "\n2010-03-04";
        QTest::newRow("words") << "  по договору  ";
        QTest::newRow("empty") << "";
    }
    void jsonKeptTextsAreWhatTheFileReads()
    {
        QFETCH(QString, text);
        QJsonObject kept{{"kept", text}};
        const QJsonObject json{{"format", 2},
                               {"main", QJsonObject{{"salary", kept}, {"reside_date", kept}}},
                               {"previous_conviction", QJsonArray{QJsonObject{{"date", kept}}}}};
        TCharacteristic c;
        QString error;
        if (!har::fromJson(QJsonDocument(json).toJson(), QDate(2026, 1, 1), ru, &c, &error)) {
            QVERIFY2(error.contains("main.reside_date"), qPrintable(error)); // no text is no date
            return;
        }
        IniFile ini;
        QVERIFY2(har::storeCharacteristic(c, ru, &ini, &error), qPrintable(error));
        IniFile again;
        QVERIFY(again.parse(ini.toBytes(), &error));
        TCharacteristic back;
        QVERIFY(har::readCharacteristic(again, ru, &back, &error));
        const auto written = [](auto typed) {
            typed.unread.replace(u'\n', u' ');
            return typed;
        };
        if (!c.salary.isEmpty()) // an empty salary is written as 0
            QCOMPARE(back.salary, written(c.salary));
        QCOMPARE(back.resideDate, written(c.resideDate));
        QCOMPARE(back.previousConviction.value(0).date, written(c.previousConviction.value(0).date));
    }

    void jsonKeepsEveryCharacter()
    {
        TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
        c.surname =
            QStringView(u"\uFEFF\"\\/\t\x01\u2028 😀 ").toString() + QChar(0xD800) + "x" + QChar(0xDC00);
        c.comment = {"", "\r\n"};
        // the escapes as written, byte for byte: scripts compare the output
        QVERIFY(har::toJson(c).contains(QByteArrayLiteral(
            "\"name\": \"\\ufeff\\\"\\\\/\\t\\u0001\\u2028 \xF0\x9F\x98\x80 \\ud800x\\udc00\"")));
        QVERIFY(har::toJson(c).contains(QByteArrayLiteral("\"comment\": [\n  \"\",\n  \"\\r\\n\"\n ]")));
        TCharacteristic back;
        QString error;
        QVERIFY2(har::fromJson(har::toJson(c), QDate(2026, 12, 16), ru, &back, &error), qPrintable(error));
        QCOMPARE(back, c);
        QVERIFY(!har::fromJson(R"({"main": {"registration_date": "1600-12-31"}})", QDate(2026, 12, 16), ru,
                               &back, &error));
        QVERIFY(error.contains("main.registration_date"));
    }

    void savingAWindowsFileAgainChangesNoByte_data()
    {
        QTest::addColumn<QString>("name");
        QTest::newRow("cp1251") << "full_cp1251.har";
        QTest::newRow("UTF-16") << "full_utf16.har";
        QTest::newRow("stale rows, comment, foreign section") << "resaved_cp1251.har";
    }
    void savingAWindowsFileAgainChangesNoByte()
    {
        QFETCH(QString, name);
        const QString copy = path(name);
        QFile::remove(copy);
        QVERIFY(QFile::copy(data(name.toLatin1().constData()), copy));
        QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        TCharacteristic c;
        QString error;
        QCOMPARE(har::readFile(copy, ru, &c, &error), har::ReadStatus::Ok);
        QVERIFY2(har::saveFile(c, copy, ru, &error), qPrintable(error));
        QCOMPARE(readAll(copy), readAll(data(name.toLatin1().constData())));
    }

    void missingFileAndDefaults()
    {
        TCharacteristic c;
        QString error;
        QCOMPARE(har::readFile(path("nothing.har"), ru, &c, &error), har::ReadStatus::Missing);
        TCharacteristic expected = TCharacteristic::blank(QDate(1899, 12, 30));
        expected.sex = 1;
        expected.inMarriageYears = 2;
        expected.salary = 0.0;
        QCOMPARE(c, expected);
        QCOMPARE(read("[other]\r\nx=1\r\n"), expected);
        QCOMPARE(c.registrationDate.time(), QTime(5, 49, 50, 421));
    }

    void readingRules_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("json"); // members of the expected dump
        QTest::newRow("sex below range") << QByteArray("[main]\r\nsex=-3\r\n") << R"("sex": -1)";
        QTest::newRow("sex above range") << QByteArray("[main]\r\nsex=5\r\n") << R"("sex": 1)";
        QTest::newRow("years in hexadecimal, leading zero")
            << QByteArray("[main]\r\nin_marriage_years=05\r\n") << R"("in_marriage_years": "5")";
        QTest::newRow("boolean from any whole number")
            << QByteArray("[main]\r\nworking=$10\r\n") << R"("working": true)";
        QTest::newRow("boolean from bad text")
            << QByteArray("[main]\r\nworking=yes\r\n") << R"("working": false)";
        QTest::newRow("salary with a point")
            << QByteArray("[main]\r\nsalary=1500.5\r\n") << R"("salary": "1500.5")";
        QTest::newRow("salary no reader can read, kept")
            << QByteArray("[main]\r\nsalary=35 000\r\n") << R"("salary": {"kept": "35 000"})";
        QTest::newRow("US address date") << QByteArray("[main]\r\nregistration_date=3/15/2010 5:49:50 AM\r\n")
                                         << R"("registration_date": "2010-03-15")";
        QTest::newRow("address date no reader can tell, kept")
            << QByteArray("[main]\r\nregistration_date=March 2010\r\n")
            << R"("registration_date": {"kept": "March 2010"})";
        QTest::newRow("British address date") << QByteArray("[main]\r\nreside_date=01/09/2015 05:49:50\r\n")
                                              << R"("reside_date": "2015-09-01")";
        QTest::newRow("address date before the pickers' range")
            << QByteArray("[main]\r\nregistration_date=01.01.1600\r\n")
            << R"("registration_date": "1899-12-30")";
        QTest::newRow("address date, time of day not taken")
            << QByteArray("[main]\r\nreside_date=02.03.2004 17:00:00\r\n")
            << R"("reside_date": "2004-03-02")";
        QTest::newRow("negative count")
            << QByteArray("[description]\r\ncount=-2\r\ntitle0=x\r\n") << R"("description": [])";
        QTest::newRow("row read for every index below count")
            << QByteArray("[previous_administrative]\r\ncount=1\r\n")
            << R"("previous_administrative": [{"date": "1899-12-30", "heaviness": "", "deprivation": "Нет", "infancy": "Нет", "respite": "Нет"}])";
        QTest::newRow("a row date with time")
            << QByteArray("[previous_conviction]\r\ncount=1\r\ndate0=2.3.2004 10:00\r\ndeprivation0=7\r\n")
            << R"("previous_conviction": [{"date": "2004-03-02", "heaviness": "", "deprivation": "Да", "infancy": "Нет", "respite": "Нет"}])";
        QTest::newRow("row dates of other desktops; one US or British, kept")
            << QByteArray("[previous_conviction]\r\ncount=4\r\ndate0=2/13/2003\r\ndate1=2003-02-01\r\n"
                          "date2=3/4/2010\r\ndate3=13/02/2003\r\n")
            << R"("previous_conviction": [{"date": "2003-02-13", "heaviness": "", "deprivation": "Нет", "infancy": "Нет", "respite": "Нет"},)"
               R"({"date": "2003-02-01", "heaviness": "", "deprivation": "Нет", "infancy": "Нет", "respite": "Нет"},)"
               R"({"date": {"kept": "3/4/2010"}, "heaviness": "", "deprivation": "Нет", "infancy": "Нет", "respite": "Нет"},)"
               R"({"date": "2003-02-13", "heaviness": "", "deprivation": "Нет", "infancy": "Нет", "respite": "Нет"}])";
        QTest::newRow("row dates of the first millennium, four digits of the year")
            << QByteArray("[previous_conviction]\r\ncount=2\r\ndate0=05.06.0987\r\ndate1=01.01.0001\r\n")
            << R"("previous_conviction": [{"date": "0987-06-05", "heaviness": "", "deprivation": "Нет", "infancy": "Нет", "respite": "Нет"},)"
               R"({"date": "0001-01-01", "heaviness": "", "deprivation": "Нет", "infancy": "Нет", "respite": "Нет"}])";
        QTest::newRow("notes are paragraphs")
            << QByteArray("[comment]\r\ncount=3\r\nline0=a\r\nline2=c\r\n") << R"("comment": ["a", "", "c"])";
        QTest::newRow("birth date as typed")
            << QByteArray("[main]\r\nbdate=в мае 1980 года\r\n") << R"("bdate": "в мае 1980 года")";
    }
    void readingRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, json);
        const QJsonObject dump = QJsonDocument::fromJson(har::toJson(read(file))).object();
        const QJsonObject expected = QJsonDocument::fromJson(("{" + json + "}").toUtf8()).object();
        QVERIFY(!expected.isEmpty());
        for (auto it = expected.begin(); it != expected.end(); ++it) {
            const QJsonValue actual =
                dump.contains(it.key()) ? dump.value(it.key()) : dump["main"].toObject()[it.key()];
            QCOMPARE(actual, it.value());
        }
    }

    void countBeyondTheBoundIsAnError()
    {
        IniFile ini;
        QVERIFY(ini.parse("[description]\r\ncount=100001\r\n", nullptr));
        TCharacteristic c;
        QString error;
        QVERIFY(!har::readCharacteristic(ini, ru, &c, &error));
        QVERIFY(error.contains("[description]"));
        QVERIFY(ini.parse("[comment]\r\ncount=100000\r\n", nullptr));
        QVERIFY(har::readCharacteristic(ini, ru, &c, &error));
        QCOMPARE(c.comment.size(), 4); // as many as its 25 characters could hold
        QByteArray lines = "[comment]\r\ncount=100000\r\n";
        for (int i = 0; i < 100000; ++i)
            lines += "line" + QByteArray::number(i) + "=\r\n";
        QVERIFY(ini.parse(lines, nullptr));
        QVERIFY(har::readCharacteristic(ini, ru, &c, &error));
        QCOMPARE(c.comment.size(), 100000);
    }

    // A row needs bytes: a small file's huge counts give no more rows than it could hold, and
    // the rows it does hold, a count past them as the Windows program leaves it, all read.
    void rowsBoundedByTheFileSize()
    {
        QByteArray hostile;
        for (const char *section :
             {"previous_conviction", "previous_administrative", "description", "comment"})
            hostile += "[" + QByteArray(section) + "]\r\ncount=100000\r\n";
        hostile += "[main]\r\nname=x\r\n";
        QCOMPARE(hostile.size(), 148);
        QElapsedTimer clock;
        clock.start();
        const TCharacteristic c = read(hostile);
        for (qsizetype rows : {c.previousConviction.size(), c.previousAdministrative.size(),
                               c.description.size(), c.comment.size()})
            QCOMPARE(rows, 148 / 7 + 1);
        qInfo("a 148-byte file with four counts of 100000 read in %lld ms", clock.elapsed());
        IniFile ini;
        QVERIFY(ini.parse(hostile, nullptr));
        TCharacteristic json;
        QString error;
        QVERIFY(har::fromJson(har::toJson(c, ru), QDate(2026, 1, 1), ru, &json, &error));
        QCOMPARE(json.comment.size(), 22);

        const TCharacteristic sample = read(readAll(data("full_cp1251.har")));
        QCOMPARE(sample.previousConviction.size(), 2);
        QCOMPARE(sample.comment.size(), 3);
        QCOMPARE(read("[comment]\r\ncount=5\r\nline0=a\r\nline1=b\r\n").comment,
                 QStringList({"a", "b", "", "", ""}));
    }

    // The writer refuses, before touching the file, what the reader would call damaged.
    void writerKeepsTheReadersBounds_data()
    {
        QTest::addColumn<QString>("list");
        QTest::addColumn<int>("rows");
        QTest::addColumn<QString>("refusal"); // empty: saved
        QTest::newRow("notes at the bound") << "comment" << har::kMaxRows << "";
        QTest::newRow("notes over it")
            << "comment" << har::kMaxRows + 1 << "[comment] было бы 100001 строк, больше допустимых 100000";
        QTest::newRow("criminal list over it")
            << "previous_conviction" << har::kMaxRows + 1 << "[previous_conviction] было бы 100001 строк";
        QTest::newRow("administrative list over it") << "previous_administrative" << har::kMaxRows + 1
                                                     << "[previous_administrative] было бы 100001 строк";
        QTest::newRow("statements over it")
            << "description" << har::kMaxRows + 1 << "[description] было бы 100001 строк";
        QTest::newRow("a value past 64 MiB") << "value" << 0 << "файл получился бы больше 64 МиБ";
    }
    void writerKeepsTheReadersBounds()
    {
        QFETCH(QString, list);
        QFETCH(int, rows);
        QFETCH(QString, refusal);
        const QString file = path("bounds.har");
        writeAll(file, readAll(data("full_cp1251.har")));
        TCharacteristic c = fixture();
        const TLiabilityEntry row{QDate(2003, 2, 1), "тяжкое", true, false, false};
        if (list == "comment")
            c.comment = QStringList(rows, "строка");
        else if (list == "previous_conviction")
            c.previousConviction = QList<TLiabilityEntry>(rows, row);
        else if (list == "previous_administrative")
            c.previousAdministrative = QList<TLiabilityEntry>(rows, row);
        else if (list == "description")
            c.description = QList<TDescriptionEntry>(rows, {"a", "b"});
        else
            c.comment = QStringList{QString(IniFile::kMaxFileSize, 'z')};
        QString error;
        const bool saved = har::saveFile(c, file, ru, &error);
        if (refusal.isEmpty()) {
            QVERIFY2(saved, qPrintable(error));
            TCharacteristic back;
            QCOMPARE(har::readFile(file, ru, &back, &error), har::ReadStatus::Ok);
            QCOMPARE(back.comment.size(), rows);
            return;
        }
        QVERIFY(!saved);
        QVERIFY2(error.contains(refusal) && error.contains("не открыть"), qPrintable(error));
        QCOMPARE(readAll(file), readAll(data("full_cp1251.har")));
    }

    // Browsers save HTTP archives as ".har" too: such a file, and any other JSON document, is
    // refused as not a characteristic and never written over. Every INI text still opens.
    void foreignFiles_data()
    {
        QTest::addColumn<QByteArray>("content");
        QTest::addColumn<QString>("refusal"); // empty: opens
        QTest::newRow("HTTP archive")
            << QByteArray("{\n  \"log\": {\"version\": \"1.2\", \"creator\": {\"name\": "
                          "\"Firefox\"}, \"entries\": []}\n}\n")
            << "не характеристика: это архив HTTP (JSON)";
        QTest::newRow("JSON object, UTF-8 BOM") << QByteArray("\xEF\xBB\xBF {\"main\": {\"name\": \"x\"}}")
                                                << "не характеристика: это документ JSON";
        QTest::newRow("JSON array of objects")
            << QByteArray("[{\"a\": 1}, {\"b\": 2}]") << "не характеристика: это документ JSON";
        QByteArray utf16("\xFF\xFE");
        for (QChar ch : QStringLiteral("{\"log\": {\"entries\": []}}"))
            utf16 += QByteArray::fromRawData(reinterpret_cast<const char *>(&ch), 2);
        QTest::newRow("HTTP archive in UTF-16") << utf16 << "не характеристика: это архив HTTP";
        QTest::newRow("empty file") << QByteArray() << "";
        QTest::newRow("INI without our sections") << QByteArray("[other]\r\nkey=value\r\n") << "";
        QTest::newRow("a lone section line") << QByteArray("[1]\r\n") << "";
        const char *notIni =
            "не характеристика: в нём нет ни одного раздела характеристики, и это не текст INI";
        QTest::newRow("broken JSON, no INI either") << QByteArray("{ \"log\": ") << notIni;
        QTest::newRow("a password list")
            << QByteArray("root:x:0:0:root:/root:/bin/bash\nbob:x:1000:1000::/home/bob:\n") << notIni;
        QTest::newRow("a shell script") << QByteArray("#!/bin/sh\nPATH=/bin\nrm -rf \"$1\"\n") << notIni;
        QTest::newRow("authorized_keys, '=' outside any section")
            << QByteArray("ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIB+x= bob@host\n") << notIni;
        QTest::newRow("a licence text") << QByteArray("GNU GENERAL PUBLIC LICENSE\n   Version 3\n") << notIni;
        QTest::newRow("a section of ours among foreign lines")
            << QByteArray("garbage line\r\n[MAIN]\r\nname=x\r\n") << "";
        QTest::newRow("comments only") << QByteArray("; nothing yet\r\n") << "";
        const char *settings = "не характеристика: в его разделе [main] нет ни одного ключа характеристики";
        QTest::newRow("NetworkManager.conf")
            << QByteArray("[main]\nplugins=ifupdown,keyfile\n\n[ifupdown]\nmanaged=false\n") << settings;
        QTest::newRow("dnf.conf") << QByteArray("[main]\ngpgcheck=1\ninstallonly_limit=3\nbest=False\n")
                                  << settings;
        QTest::newRow("an empty [main]") << QByteArray("[main]\r\n") << "";
        QTest::newRow("the Windows program's file of one key")
            << QByteArray("[main]\r\nbdate=??/??/1970\r\n") << "";
        QTest::newRow("a key of ours after others in [main]")
            << QByteArray("[main]\r\nplugins=x\r\nName=Иванов\r\n") << "";
        QTest::newRow("Windows file") << readAll(data("full_cp1251.har")) << "";
        QTest::newRow("UTF-16 file") << readAll(data("full_utf16.har")) << "";
    }
    void foreignFiles()
    {
        QFETCH(QByteArray, content);
        QFETCH(QString, refusal);
        const QString file = path("foreign.har");
        writeAll(file, content);
        TCharacteristic c;
        QString error;
        const har::ReadStatus status = har::readFile(file, ru, &c, &error);
        if (refusal.isEmpty()) {
            QCOMPARE(status, har::ReadStatus::Ok);
            return;
        }
        QCOMPARE(status, har::ReadStatus::Failed);
        QVERIFY2(error.startsWith("Файл «" + file + "» — " + refusal.section(':', 0, 0)) &&
                     error.contains(refusal),
                 qPrintable(error));
        QVERIFY(!har::saveFile(fixture(), file, ru, &error));
        QVERIFY(error.contains("не характеристика"));
        QCOMPARE(readAll(file), content);
    }

    // A file cut while it was written (it ends within a line) is no whole characteristic for
    // the list of a folder, nor is an empty one. The window still opens them.
    void cutFilesAreNotWhole()
    {
        const QByteArray whole = readAll(data("partial_cp1251.har"));
        const QString file = path("cut.har");
        int checked = 0;
        // from the end of its first line: a piece of "[main]" is no INI text at all
        for (qsizetype size = whole.indexOf('\n') + 1; size < whole.size(); ++size) {
            const QByteArray prefix = whole.left(size);
            if (prefix.endsWith('\n'))
                continue; // a cut at a line's end reads as a file with keys missing
            writeAll(file, prefix);
            TCharacteristic c;
            QString error;
            QCOMPARE(har::readFile(file, ru, &c, &error, true), har::ReadStatus::Failed);
            QVERIFY2(error.contains("файл обрезан"), qPrintable(error));
            QCOMPARE(har::readFile(file, ru, &c, &error), har::ReadStatus::Ok);
            ++checked;
        }
        QVERIFY(checked > whole.size() / 2);
        writeAll(file, "\r\n  \r\n");
        TCharacteristic blank;
        QString reason;
        QCOMPARE(har::readFile(file, ru, &blank, &reason, true), har::ReadStatus::Failed);
        QVERIFY2(reason.contains("файл пуст"), qPrintable(reason));
        writeAll(file, whole);
        TCharacteristic c;
        QString error;
        QCOMPARE(har::readFile(file, ru, &c, &error, true), har::ReadStatus::Ok);
    }

    void roundTrip_data()
    {
        QTest::addColumn<FormatSettings>("fs");
        QTest::addColumn<QString>("text");
        const QString tricky[] = {
            "\"в кавычках\"", "'одинарных'", "  пробелы  ", "a=b", ";точка с запятой", "[раздел]", "\"",
            "日本語 и €",     "Ёё ґ",        "\ttab",       ""};
        int i = 0;
        for (const QString &t : tricky) {
            QTest::addRow("ru %d", i) << ru << t;
            QTest::addRow("us %d", i++)
                << FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates)) << t;
        }
    }
    void roundTrip()
    {
        QFETCH(FormatSettings, fs);
        QFETCH(QString, text);
        TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
        c.surname = text;
        c.givenName = text + "x";
        c.patronymic = "x" + text;
        c.registrationAddress = text;
        c.resideAddress = text;
        c.resideDate = c.resideDate.withDate(QDate(1601, 1, 1));
        c.birthDate = text;
        c.sex = 0;
        c.inMarriage = true;
        c.inMarriageYears = 12;
        c.liveTogether = true;
        c.criminalOnus = true;
        c.administrativeOnus = true;
        c.working = true;
        c.salary = 35000.5;
        c.previousConviction = {{QDate(2003, 2, 1), text, true, false, true},
                                {QDate(1997, 11, 17), "тяжкое", false, true, false}};
        c.previousAdministrative = {{QDate(9999, 12, 31), text, false, false, false}};
        c.description = {{text, text}, {"", ""}};
        c.comment = {text, "", "вторая строка"};
        for (const har::FieldInfo &f : har::fields()) // every value of the table is given one above
            QVERIFY2(text.isEmpty() || har::isSet(f, c), f.key);

        const QString file = path("round.har");
        QFile::remove(file);
        QString error;
        QVERIFY2(har::saveFile(c, file, fs, &error), qPrintable(error));
        TCharacteristic back;
        QCOMPARE(har::readFile(file, fs, &back, &error), har::ReadStatus::Ok);
        QCOMPARE(back, c);
        // nothing a value holds adds a line, a key or a section
        const QByteArray bytes = readAll(file);
        QStringDecoder decoder(bytes.startsWith("\xFF\xFE") ? "UTF-16LE" : "windows-1251");
        const QStringList lines = QString(decoder.decode(bytes)).split("\r\n");
        int keys = 0;
        for (const har::FieldInfo &f : har::fields())
            keys += har::inMainSection(f.kind);
        QCOMPARE(lines.filter(QRegularExpression("^\\s*\\[")).size(), 1 + har::kFieldCount - keys);
        QCOMPARE(lines.size(), (2 + keys) + (2 + 2 * 5) + (2 + 5) + (2 + 2 * 2) + (2 + 3) + 1);
        // and the JSON form holds every value as well
        QVERIFY2(har::fromJson(har::toJson(c), QDate(2026, 12, 16), fs, &back, &error), qPrintable(error));
        QCOMPARE(back, c);
    }

    // A value the Windows program does not know is saved only once it has one, or when the file
    // already holds it: its file saved again gains no key. The others are written always.
    void writtenOnlyWhenSet_data()
    {
        QTest::addColumn<int>("id");
        for (const har::FieldInfo &f : har::fields())
            QTest::newRow(f.key) << int(f.id);
    }
    void writtenOnlyWhenSet()
    {
        QFETCH(int, id);
        const har::FieldInfo &f = har::field(har::FieldId(id));
        // a value of the Windows file, a flag's yes, or a text the file does not have
        const TCharacteristic full = fixture();
        const QVariant value = f.kind == har::FieldKind::Flag ? QVariant(true)
                               : f.kind == har::FieldKind::Text && !har::isSet(f, full)
                                   ? QVariant(QStringLiteral("значение"))
                                   : f.get(full);
        const auto holds = [&](const QString &file) {
            IniFile ini;
            QString error;
            [&] {
                QVERIFY2(ini.load(file, &error), qPrintable(error));
                QVERIFY2(har::looksWhole(ini), "a file without the value is no file cut short");
            }();
            return har::inMainSection(f.kind) ? ini.value(u"main", har::fieldKey(f.id)).has_value()
                                              : ini.value(har::fieldKey(f.id), u"count").has_value();
        };
        const QString file = path(QStringLiteral("when_set_%1.har").arg(f.key));
        QFile::remove(file);
        // a new characteristic: its start value, empty but for the address dates' today
        TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
        const QVariant start = f.get(c);
        QString error;
        QVERIFY2(har::saveFile(c, file, ru, &error), qPrintable(error));
        QCOMPARE(holds(file), !f.writtenWhenSet || har::isSet(f, c));
        // once set, it is written
        f.set(c, value);
        QVERIFY2(har::isSet(f, c), "a value to set");
        QVERIFY2(har::saveFile(c, file, ru, &error), qPrintable(error));
        QVERIFY(holds(file));
        TCharacteristic back;
        QCOMPARE(har::readFile(file, ru, &back, &error), har::ReadStatus::Ok);
        QCOMPARE(f.get(back), value);
        // emptied again, the file's key is written over, not left with the old value
        f.set(c, start);
        QVERIFY2(har::saveFile(c, file, ru, &error), qPrintable(error));
        QVERIFY(holds(file));
        QCOMPARE(har::readFile(file, ru, &back, &error), har::ReadStatus::Ok);
        QVERIFY(f.get(back) != value);
    }

    // Written in a window under one locale, read in one under another: every value, and the
    // same bytes whichever the writer's locale, those the Windows program writes.
    void localesReadEachOthersFiles_data()
    {
        QTest::addColumn<QString>("writer");
        QTest::addColumn<QString>("reader");
        const QStringList locales = {"ru_RU", "en_US", "en_GB", "de_DE", "C"};
        for (const QString &w : locales) {
            for (const QString &r : locales)
                QTest::addRow("%s to %s", qPrintable(w), qPrintable(r)) << w << r;
        }
    }
    void localesReadEachOthersFiles()
    {
        QFETCH(QString, writer);
        QFETCH(QString, reader);
        const FormatSettings w = FormatSettings::fromLocale(QLocale(writer));
        const FormatSettings r = FormatSettings::fromLocale(QLocale(reader));
        TCharacteristic c = fixture();
        c.salary = typedDecimal(decimalText(0.1, w), w); // typed in the writer's window
        c.previousConviction.append(
            {typedDate(shortDateText(QDate(2010, 3, 4), w), w), "", false, false, false});
        QVERIFY(c.salary.value && c.previousConviction.last().date.value);
        const QString file = path("locales.har");
        QFile::remove(file);
        QString error;
        QVERIFY2(har::saveFile(c, file, w, &error), qPrintable(error));
        const QByteArray bytes = readAll(file);
        QVERIFY2(bytes.contains("salary=0,1\r\n") && bytes.contains("date2=04.03.2010\r\n") &&
                     bytes.contains("registration_date=15.03.2010 5:49:50\r\n"),
                 bytes.constData());
        TCharacteristic back;
        QCOMPARE(har::readFile(file, r, &back, &error), har::ReadStatus::Ok);
        QCOMPARE(back, c);
    }

    // What the reader cannot tell stays in the file as it stood, through every save; what it
    // can is written in the file's own forms.
    void unreadableTextsAreKeptThroughSaves()
    {
        const QByteArray written = "[main]\r\nregistration_date=3/15/2010 5:49:50 AM\r\n"
                                   "reside_date=1.9.15 5:49\r\nsalary=35 000\r\n"
                                   "[previous_conviction]\r\ncount=2\r\ndate0=3/4/2010\r\n"
                                   "date1=11/17/1997\r\n";
        const QString file = path("kept.har");
        writeAll(file, written);
        QString error;
        for (int save = 0; save < 2; ++save) {
            TCharacteristic c;
            QCOMPARE(har::readFile(file, ru, &c, &error), har::ReadStatus::Ok);
            QCOMPARE(c.registrationDate.date(), QDate(2010, 3, 15));
            QCOMPARE(c.resideDate, AddressDate::keptText("1.9.15 5:49"));
            QCOMPARE(c.salary, Typed<double>::keptText("35 000"));
            QCOMPARE(c.previousConviction.value(0).date, Typed<QDate>::keptText("3/4/2010"));
            QCOMPARE(c.previousConviction.value(1).date, Typed<QDate>(QDate(1997, 11, 17)));
            QVERIFY2(har::saveFile(c, file, ru, &error), qPrintable(error));
            const QByteArray bytes = readAll(file);
            for (const char *line :
                 {"registration_date=15.03.2010 5:49:50\r\n", "reside_date=1.9.15 5:49\r\n",
                  "salary=35 000\r\n", "date0=3/4/2010\r\n", "date1=17.11.1997\r\n"})
                QVERIFY2(bytes.contains(line), line);
        }
        // the window tells which values it kept, and why
        TCharacteristic c;
        QCOMPARE(har::readFile(file, ru, &c, &error), har::ReadStatus::Ok);
        const QString note = har::keptValuesNote(c);
        QVERIFY2(
            note.contains("«Размер зарплаты»: «35 000» не читается как число") &&
                note.contains("«Дата проживания»: «1.9.15 5:49» не читается как дата") &&
                note.contains("строка 1, «Дата осуждения»: «3/4/2010» можно прочесть и как 03.04.2010, и как "
                              "04.03.2010"),
            qPrintable(note));
        QCOMPARE(har::keptValuesNote(fixture()), QString());
        // a text the user typed over it is refused as before
        c.salary = typedDecimal("35 000", ru);
        QVERIFY(!har::saveFile(c, file, ru, &error));
        QVERIFY2(error.contains("«35 000» не является числом"), qPrintable(error));
    }

    // The Windows program's file with texts no reader can tell in it saves byte for byte.
    void keptTextsSaveByteForByte()
    {
        QByteArray bytes = readAll(data("full_cp1251.har"));
        for (const auto &[from, to] :
             {std::pair<QByteArray, QByteArray>{"date0=01.02.2003", "date0=3/4/2010"},
              {"salary=35000,5", "salary=35 000"},
              {"reside_date=01.09.2015 5:49:50", "reside_date=1 Sept 2015"}}) {
            QVERIFY(bytes.contains(from));
            bytes.replace(from, to);
        }
        const QString file = path("kept-bytes.har");
        writeAll(file, bytes);
        TCharacteristic c;
        QString error;
        QCOMPARE(har::readFile(file, ru, &c, &error), har::ReadStatus::Ok);
        QVERIFY(c.salary.kept && c.resideDate.kept && c.previousConviction[0].date.kept);
        QVERIFY2(har::saveFile(c, file, ru, &error), qPrintable(error));
        QCOMPARE(readAll(file), bytes);
    }

    void savesOverALongerList()
    {
        const QString file = path("longer.har");
        QFile::remove(file);
        TCharacteristic c = fixture();
        const TLiabilityEntry row{QDate(2011, 11, 11), "особо тяжкое", true, false, false};
        c.previousConviction = {row, row, row, row, row};
        QString error;
        QVERIFY(har::saveFile(c, file, ru, &error));
        c.previousConviction.resize(3);
        QVERIFY(har::saveFile(c, file, ru, &error));
        IniFile ini;
        QVERIFY(ini.load(file, &error));
        QCOMPARE(ini.text(u"previous_conviction", u"count"), "3");
        QCOMPARE(ini.text(u"previous_conviction", u"date4"), "11.11.2011"); // stale rows stay
        TCharacteristic back;
        QCOMPARE(har::readFile(file, ru, &back, &error), har::ReadStatus::Ok);
        QCOMPARE(back, c);
    }

    // The Windows program reads 2,047 characters of a value: longer note lines are written as
    // several, split between words, and nothing of them is lost.
    void longNoteLines_data()
    {
        QTest::addColumn<QString>("line");
        QTest::addColumn<QList<int>>("sizes"); // of the lines written
        QString words;
        while (words.size() < 5000)
            words += QStringLiteral("слово%1 ").arg(words.size());
        words = words.trimmed();
        QTest::newRow("short") << QStringLiteral("коротко") << QList<int>{7};
        QTest::newRow("2,047 characters") << QString(2047, u'я') << QList<int>{2047};
        QTest::newRow("2,048 characters") << QString(2048, u'я') << QList<int>{2047, 1};
        QTest::newRow("no space: cut at the bound") << QString(3000, u'я') << QList<int>{2047, 953};
        QTest::newRow("a space just past the bound")
            << QString(2047, u'я') + u' ' + QStringLiteral("ещё") << QList<int>{2047, 3};
        QString pair = QString(2046, u'я') + QStringLiteral("😀") + QStringLiteral("хвост");
        QTest::newRow("a pair at the bound stays whole") << pair << QList<int>{2046, 7};
        QList<int> sizes;
        for (const QString &l : har::notesLinesToWrite({words}))
            sizes.append(int(l.size()));
        QTest::newRow("words") << words << sizes;
    }
    void longNoteLines()
    {
        QFETCH(QString, line);
        QFETCH(QList<int>, sizes);
        TCharacteristic c = fixture();
        c.comment = QStringList{QStringLiteral("до"), line, QStringLiteral("после")};
        IniFile ini;
        QString error;
        QVERIFY2(har::storeCharacteristic(c, ru, &ini, &error), qPrintable(error));
        QCOMPARE(ini.integer(u"comment", u"count", -1), int(sizes.size() + 2));
        QCOMPARE(ini.text(u"comment", u"line0"), QStringLiteral("до"));
        QString joined;
        for (qsizetype i = 0; i < sizes.size(); ++i) {
            const QString written = ini.text(u"comment", QStringLiteral("line%1").arg(i + 1));
            QCOMPARE(int(written.size()), sizes[i]);
            QVERIFY(written.size() <= har::kWindowsValueLength);
            joined += written;
        }
        QCOMPARE(ini.text(u"comment", QStringLiteral("line%1").arg(sizes.size() + 1)),
                 QStringLiteral("после"));
        // every character kept; a split at a space takes that space
        QString bare = line;
        bare.remove(u' ');
        joined.remove(u' ');
        QCOMPARE(joined, bare);
        QVERIFY(har::valuesCutForWindows(c).isEmpty());
    }

    // Other values are written whole, and named as the ones Windows colleagues see cut.
    void valuesCutForWindows()
    {
        TCharacteristic c = fixture();
        QVERIFY(har::valuesCutForWindows(c).isEmpty());
        QVERIFY(har::cutForWindowsWarning({}).isEmpty());
        c.surname = QString(2048, u'я');
        c.resideAddress = QString(2047, u'я');
        c.description[1].value = QString(3000, u'я');
        c.previousConviction[0].heaviness = QString(2100, u'я');
        const QStringList cut = har::valuesCutForWindows(c);
        QCOMPARE(cut,
                 QStringList(
                     {QStringLiteral("«Фамилия»"),
                      QStringLiteral("«%1», строка 1").arg(har::fieldLabel(har::FieldId::PreviousConviction)),
                      QStringLiteral("«%1», строка 2").arg(har::fieldLabel(har::FieldId::Description))}));
        const QString warning = har::cutForWindowsWarning(cut);
        QVERIFY2(warning.contains(QStringLiteral("только первые 2047 знаков")) && warning.contains(cut[0]),
                 qPrintable(warning));
        const QString file = path("long.har");
        QFile::remove(file);
        QString error;
        QVERIFY2(har::saveFile(c, file, ru, &error), qPrintable(error));
        TCharacteristic back;
        QCOMPARE(har::readFile(file, ru, &back, &error), har::ReadStatus::Ok);
        QCOMPARE(back, c);
    }

    void writtenValues()
    {
        TCharacteristic c = TCharacteristic::blank(QDate(2007, 6, 29));
        c.inMarriageYears = typedWholeNumber("05");
        c.salary = typedDecimal("", ru);
        c.previousConviction = {{QDate(2003, 2, 1), "", false, false, true}};
        c.comment = {"a", "b", "c"};
        IniFile ini;
        QString error;
        QVERIFY2(har::storeCharacteristic(c, ru, &ini, &error), qPrintable(error));
        QCOMPARE(
            ini.toBytes(),
            QByteArray(
                "[main]\r\nver=1.1\r\nname=\r\nlastname=\r\npatronymic=\r\nregistration_address=\r\n"
                "registration_date=29.06.2007 5:49:50\r\nreside_address=\r\nreside_date=29.06.2007 "
                "5:49:50\r\n"
                "bdate=\r\nsex=-1\r\nin_marriage=0\r\nin_marriage_years=5\r\nlive_togethe=0\r\n"
                "criminal_onus=0\r\nadministrative_onus=0\r\nworking=0\r\nsalary=0\r\n"
                "[previous_conviction]\r\ncount=1\r\ndate0=01.02.2003\r\nheaviness0=\r\ndeprivation0=0\r\n"
                "infancy0=0\r\nrespite0=1\r\n[previous_administrative]\r\ncount=0\r\n"
                "[description]\r\ncount=0\r\n[comment]\r\ncount=3\r\nline0=a\r\nline1=b\r\nline2=c\r\n"));
    }

    void failedSaveLeavesTheFile_data()
    {
        QTest::addColumn<QString>("field");
        QTest::addColumn<QString>("message");
        QTest::newRow("years") << "years"
                               << "Поле «Сколько лет в браке»: «2 года» не является целым числом";
        QTest::newRow("salary") << "salary"
                                << "Поле «Размер зарплаты»: «много» не является числом";
        QTest::newRow("row date")
            << "row"
            << "Административная ответственность, строка 2, «Дата осуждения»: «вчера» не является датой";
    }
    void failedSaveLeavesTheFile()
    {
        QFETCH(QString, field);
        QFETCH(QString, message);
        const QString file = path("keep.har");
        writeAll(file, readAll(data("resaved_cp1251.har")));
        TCharacteristic c = fixture();
        c.surname = "Другой";
        if (field == "years")
            c.inMarriageYears = typedWholeNumber("2 года");
        else if (field == "salary")
            c.salary = typedDecimal("много", ru);
        else
            c.previousAdministrative.append({typedDate("вчера", ru), "", false, false, false});
        QString error;
        QVERIFY(!har::saveFile(c, file, ru, &error));
        QCOMPARE(error, message);
        QCOMPARE(readAll(file), readAll(data("resaved_cp1251.har")));
    }

    void unwritablePlaces()
    {
        QString error;
        const TCharacteristic c = fixture();
        const QString underAFile = data("full.json") + "/x.har";
        QVERIFY(!har::saveFile(c, underAFile, ru, &error));
        QVERIFY(error.contains(underAFile));
        const QString missingFolder = path("no/such/folder/x.har");
        QVERIFY(!har::saveFile(c, missingFolder, ru, &error));
        QVERIFY(error.startsWith("Не удалось записать файл"));

        // a device failing mid-write reports it; nothing claims success
        IniFile ini;
        QVERIFY(har::storeCharacteristic(c, ru, &ini, &error));
        FailingDevice device(100);
        QVERIFY(!ini.write(&device, &error));
        QCOMPARE(device.written.size(), 100);
    }

    // Two people's changes put together value by value: each side's own change comes through,
    // a value both changed keeps the user's, a list is one value.
    void mergeByField_data()
    {
        // The edits of each side to a common base: "surname=X", "sex=1", "row=X" (a row added),
        // "norows" (the list emptied).
        QTest::addColumn<QStringList>("mine");
        QTest::addColumn<QStringList>("theirs");
        QTest::addColumn<QString>("surname");
        QTest::addColumn<int>("sex");
        QTest::addColumn<QStringList>("rows");
        QTest::addColumn<QStringList>("taken");
        QTest::addColumn<QStringList>("conflicts");
        const QStringList none;
        QTest::newRow("theirs only") << none << QStringList{"surname=Их"} << "Их" << 0 << QStringList{""}
                                     << QStringList{"name"} << none;
        QTest::newRow("mine only") << QStringList{"surname=Моя"} << none << "Моя" << 0 << QStringList{""}
                                   << none << none;
        QTest::newRow("each its own value")
            << QStringList{"sex=1"} << QStringList{"surname=Их", "row=кража"} << "Их" << 1
            << QStringList{"", "кража"} << QStringList{"name", "previous_conviction"} << none;
        QTest::newRow("the same change") << QStringList{"surname=Моя"} << QStringList{"surname=Моя"} << "Моя"
                                         << 0 << QStringList{""} << none << none;
        QTest::newRow("one value, two changes")
            << QStringList{"surname=Моя"} << QStringList{"surname=Их"} << "Моя" << 0 << QStringList{""}
            << none << QStringList{"name"};
        QTest::newRow("a list on each side")
            << QStringList{"row=моя"} << QStringList{"norows"} << "База" << 0 << QStringList{"", "моя"}
            << none << QStringList{"previous_conviction"};
    }
    void mergeByField()
    {
        QFETCH(QStringList, mine);
        QFETCH(QStringList, theirs);
        TCharacteristic base = TCharacteristic::blank(QDate(2024, 1, 1));
        base.surname = "База";
        base.sex = 0;
        base.previousConviction = {TLiabilityEntry{}};
        const auto edited = [&](const QStringList &edits) {
            TCharacteristic c = base;
            for (const QString &e : edits) {
                const QString v = e.section(u'=', 1);
                if (e.startsWith("surname="))
                    c.surname = v;
                else if (e.startsWith("sex="))
                    c.sex = v.toInt();
                else if (e.startsWith("row="))
                    c.previousConviction.append(TLiabilityEntry{Typed<QDate>(QDate(2020, 1, 1)), v});
                else if (e == "norows")
                    c.previousConviction.clear();
            }
            return c;
        };
        const har::FieldMerge m = har::mergeByField(base, edited(mine), edited(theirs));
        const auto keys = [](const QList<har::FieldId> &ids) {
            QStringList k;
            for (har::FieldId id : ids)
                k << har::fieldKey(id);
            return k;
        };
        QStringList rows;
        for (const TLiabilityEntry &r : m.merged.previousConviction)
            rows << r.heaviness;
        QTEST(m.merged.surname, "surname");
        QTEST(m.merged.sex, "sex");
        QTEST(rows, "rows");
        QTEST(keys(m.theirs), "taken");
        QTEST(keys(m.conflicts), "conflicts");
    }

    void damagedFilesAreErrors()
    {
        TCharacteristic c = fixture();
        const TCharacteristic before = c;
        QString error;
        QCOMPARE(har::readFile(m_dir.path(), ru, &c, &error), har::ReadStatus::Failed);
        const QString binary = path("binary.har");
        writeAll(binary, QByteArray("[main]\r\nname=\0\0\0", 16));
        QCOMPARE(har::readFile(binary, ru, &c, &error), har::ReadStatus::Failed);
        QVERIFY(error.contains(binary));
        QVERIFY(error.contains("нулевые байты"));
        QCOMPARE(c, before);
        // and a damaged file is never saved over
        QVERIFY(!har::saveFile(c, binary, ru, &error));
        QCOMPARE(readAll(binary), QByteArray("[main]\r\nname=\0\0\0", 16));
    }
};

QTEST_GUILESS_MAIN(HarFileTest)
#include "tst_harfile.moc"
