// SPDX-License-Identifier: GPL-3.0-or-later
// The .har reader and writer: the Windows program's files, round trips, defaults and failed saves.
#include "failingdevice.h"
#include "files.h"
#include "harfile.h"
#include "harjson.h"
#include "inifile.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTemporaryDir>
#include <QTest>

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
    void fixtures_data()
    {
        QTest::addColumn<QString>("har");
        QTest::addColumn<QString>("json");
        QTest::newRow("full, cp1251") << data("full_cp1251.har") << data("full.json");
        QTest::newRow("full, UTF-16") << data("full_utf16.har") << data("full.json");
        QTest::newRow("saved over a longer list") << data("resaved_cp1251.har") << data("resaved.json");
        QTest::newRow("keys missing, bad values") << data("partial_cp1251.har") << data("partial.json");
    }
    void fixtures()
    {
        QFETCH(QString, har);
        QFETCH(QString, json);
        TCharacteristic c;
        QString error;
        QCOMPARE(har::readFile(har, ru, &c, &error), har::ReadStatus::Ok);
        // the form of the JSON, then what the fixture holds
        QJsonObject written = QJsonDocument::fromJson(har::toJson(c, ru)).object();
        QCOMPARE(written.take("format").toInt(), har::kJsonFormat);
        QCOMPARE(QJsonDocument(written), QJsonDocument::fromJson(readAll(json)));
        // and the JSON form reads back to the same record
        TCharacteristic back;
        QVERIFY2(har::fromJson(har::toJson(c, ru), QDate(2026, 1, 1), ru, &back, &error), qPrintable(error));
        QCOMPARE(back, c);
    }

    void jsonKeepsEveryCharacter()
    {
        TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
        c.surname =
            QStringView(u"\uFEFF\"\\/\t\x01\u2028 😀 ").toString() + QChar(0xD800) + "x" + QChar(0xDC00);
        c.comment = {"", "\r\n"};
        TCharacteristic back;
        QString error;
        QVERIFY2(har::fromJson(har::toJson(c, ru), QDate(2026, 12, 16), ru, &back, &error), qPrintable(error));
        QCOMPARE(back, c);
        QVERIFY(!har::fromJson(R"({"main": {"registration_date": "1600-12-31"}})", QDate(2026, 12, 16), ru, &back,
                               &error));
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
            << QByteArray("[main]\r\nsalary=1500.5\r\n") << R"("salary": "1500,5")";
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
            << R"("previous_administrative": [{"date": "30.12.1899", "heaviness": "", "deprivation": "Нет", "infancy": "Нет", "respite": "Нет"}])";
        QTest::newRow("a row date with time")
            << QByteArray("[previous_conviction]\r\ncount=1\r\ndate0=2.3.2004 10:00\r\ndeprivation0=7\r\n")
            << R"("previous_conviction": [{"date": "02.03.2004", "heaviness": "", "deprivation": "Да", "infancy": "Нет", "respite": "Нет"}])";
        QTest::newRow("notes are paragraphs")
            << QByteArray("[comment]\r\ncount=3\r\nline0=a\r\nline2=c\r\n") << R"("comment": ["a", "", "c"])";
        QTest::newRow("birth date as typed")
            << QByteArray("[main]\r\nbdate=в мае 1980 года\r\n") << R"("bdate": "в мае 1980 года")";
    }
    void readingRules()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, json);
        const QJsonObject dump = QJsonDocument::fromJson(har::toJson(read(file), ru)).object();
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
        const char *notIni = "не характеристика: в нём нет ни одного раздела характеристики, и это не текст INI";
        QTest::newRow("broken JSON, no INI either") << QByteArray("{ \"log\": ") << notIni;
        QTest::newRow("a password list") << QByteArray("root:x:0:0:root:/root:/bin/bash\nbob:x:1000:1000::/home/bob:\n")
                                         << notIni;
        QTest::newRow("a shell script") << QByteArray("#!/bin/sh\nPATH=/bin\nrm -rf \"$1\"\n") << notIni;
        QTest::newRow("authorized_keys, '=' outside any section")
            << QByteArray("ssh-ed25519 AAAAC3NzaC1lZDI1NTE5AAAAIB+x= bob@host\n") << notIni;
        QTest::newRow("a licence text") << QByteArray("GNU GENERAL PUBLIC LICENSE\n   Version 3\n") << notIni;
        QTest::newRow("a section of ours among foreign lines")
            << QByteArray("garbage line\r\n[MAIN]\r\nname=x\r\n") << "";
        QTest::newRow("comments only") << QByteArray("; nothing yet\r\n") << "";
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
        QCOMPARE(lines.filter(QRegularExpression("^\\s*\\[")).size(), 5);
        QCOMPARE(lines.size(), (1 + 17) + (2 + 2 * 5) + (2 + 5) + (2 + 2 * 2) + (2 + 3) + 1);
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
