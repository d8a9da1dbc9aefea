// SPDX-License-Identifier: GPL-3.0-or-later
// The INI layer: reading rules, exact bytes after writes, encodings and the bounds on input.
#include "failingdevice.h"
#include "inifile.h"

#include <QBuffer>
#include <QFile>
#include <QProcess>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Builds the expected UTF-16 bytes by hand: the mark FF FE, then each code unit with its low byte
// first, so U+041F becomes 1F 04. Units are copied without any check, which lets half a surrogate
// pair through. textThatIsNoText depends on that, because an encoder would put a replacement
// character there.
QByteArray utf16(const QString &s)
{
    QByteArray b("\xFF\xFE", 2);
    for (QChar c : s) {
        b.append(char(c.unicode() & 0xFF));
        b.append(char(c.unicode() >> 8));
    }
    return b;
}

QByteArray cp1251(const QString &s)
{
    QStringEncoder enc("windows-1251");
    // encode() returns a lazy object that refers to enc. The conversion to QByteArray happens
    // here, while enc is still alive, so the return type must not become auto.
    return enc.encode(s);
}

} // namespace

// Qt Test runs every private slot as a test, and a slot named x_data supplies the rows for x. The
// column names given to addColumn must match the QFETCH names in type and spelling. Each row
// parses into a new IniFile, so no row sees the state another one left.
class IniFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void read_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value"); // null when missing
        QTest::newRow("blanks around name and value") << QByteArray("[a]\r\n\t k = v \t\r\n") << "a"
                                                      << "k"
                                                      << "v";
        QTest::newRow("double quotes removed") << QByteArray("[a]\r\nk=\" v \"\r\n") << "a"
                                               << "k"
                                               << " v ";
        QTest::newRow("single quotes removed") << QByteArray("[a]\r\nk='v'\r\n") << "a"
                                               << "k"
                                               << "v";
        // Just the outer pair goes: ""v"" reads as "v" with its quotes. The writer counts on this
        // when it wraps a quoted value in one more pair.
        QTest::newRow("only one pair removed") << QByteArray("[a]\r\nk=\"\"v\"\"\r\n") << "a"
                                               << "k"
                                               << "\"v\"";
        QTest::newRow("unmatched quotes stay") << QByteArray("[a]\r\nk=\"v'\r\n") << "a"
                                               << "k"
                                               << "\"v'";
        QTest::newRow("a pair of quotes is an empty value") << QByteArray("[a]\r\nk=\"\"\r\n") << "a"
                                                            << "k"
                                                            << "";
        // A single character cannot be both the opening and the closing quote, so a value of
        // length one has to be left alone.
        QTest::newRow("a lone quote stays") << QByteArray("[a]\r\nk=\"\r\n") << "a"
                                            << "k"
                                            << "\"";
        QTest::newRow("empty value") << QByteArray("[a]\r\nk=\r\n") << "a"
                                     << "k"
                                     << "";
        QTest::newRow("value holding =") << QByteArray("[a]\r\nk=x=y\r\n") << "a"
                                         << "k"
                                         << "x=y";
        QTest::newRow("comment is not a key") << QByteArray("[a]\r\n ;k=1\r\n") << "a"
                                              << ";k" << QString();
        // A key above the first header belongs to no section. It must not be taken into [a], which
        // starts below it.
        QTest::newRow("key before any section") << QByteArray("k=1\r\n[a]\r\n") << "a"
                                                << "k" << QString();
        QTest::newRow("section name trimmed") << QByteArray("  [ a ]  \r\nk=1") << "a"
                                              << "k"
                                              << "1";
        // The name ends at the first ], so this header opens section a and the rest of the line is
        // ignored. That is also why setValue refuses a section name holding ].
        QTest::newRow("section name up to first ]") << QByteArray("[a]b]\r\nk=1") << "a"
                                                    << "k"
                                                    << "1";
        QTest::newRow("names ignore case") << QByteArray("[MAIN]\r\nKey=1\r\n") << "main"
                                           << "kEY"
                                           << "1";
        // The file holds code page bytes while the lookup uses Unicode strings, so case has to be
        // folded after decoding and beyond ASCII.
        QTest::newRow("Cyrillic names ignore case")
            << cp1251(QStringLiteral("[Раздел]\r\nКлюч=1\r\n")) << "раздел"
            << "ключ"
            << "1";
        QTest::newRow("first duplicate key wins") << QByteArray("[a]\r\nk=1\r\nk=2\r\n") << "a"
                                                  << "k"
                                                  << "1";
        // A repeated section is not merged into the first one. The key j stands only under the
        // second [a], so it reads as missing.
        QTest::newRow("first duplicate section wins")
            << QByteArray("[a]\r\nk=1\r\n[a]\r\nk=2\r\nj=3\r\n") << "a"
            << "j" << QString();
        QTest::newRow("LF line ends") << QByteArray("[a]\nk=1\nj=2\n") << "a"
                                      << "j"
                                      << "2";
        QTest::newRow("CR line ends") << QByteArray("[a]\rk=1\rj=2\r") << "a"
                                      << "j"
                                      << "2";
        QTest::newRow("missing section") << QByteArray("[a]\r\nk=1\r\n") << "b"
                                         << "k" << QString();
        QTest::newRow("cp1251") << cp1251(QStringLiteral("[a]\r\nk=Пётр\r\n")) << "a"
                                << "k" << QStringLiteral("Пётр");
        QTest::newRow("UTF-16LE") << utf16(QStringLiteral("[a]\r\nk=Пётр\r\n")) << "a"
                                  << "k" << QStringLiteral("Пётр");
        QTest::newRow("UTF-8 with BOM")
            << QByteArray("\xEF\xBB\xBF[a]\nk=") + QStringLiteral("Пётр").toUtf8() << "a"
            << "k" << QStringLiteral("Пётр");
        QTest::newRow("UTF-8") << QByteArray("[a]\nk=") + QStringLiteral("Пётр €").toUtf8() << "a"
                               << "k" << QStringLiteral("Пётр €");
        // "Пё" in cp1251 is valid UTF-8: the text as a whole decides
        QTest::newRow("cp1251 beginning as valid UTF-8")
            << QByteArray("[a]\nk=\xCF\xB8\nm=\xCF\xE5\xF2\xF0") << "a"
            << "k" << QStringLiteral("Пё");
        QTest::newRow("long value read whole") << QByteArray("[a]\r\nk=") + QByteArray(5000, 'x') << "a"
                                               << "k" << QString(5000, u'x');
    }
    void read()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        IniFile ini;
        QString error;
        QVERIFY2(ini.parse(file, &error), qPrintable(error));
        const std::optional<QString> v = ini.value(section, key);
        // Missing and empty are different results. A row written as "" arrives as an empty but
        // non-null string and expects a value, while QString() is null and expects none.
        QCOMPARE(v.has_value(), !value.isNull());
        if (v)
            QCOMPARE(*v, value);
    }

    // Every byte of the Windows code page reads as the system's codec reads it, and is written
    // back as the same byte.
    void cp1251IsTheSystemsCodePage()
    {
        QByteArray all;
        // The run starts above the blank and leaves out characters with a meaning in INI syntax.
        // The value then begins with ! and ends with byte FF, so nothing at its ends is trimmed or
        // unquoted. Byte 80 straight after 7F is not valid UTF-8, which makes the parser take the
        // file as cp1251.
        for (int b = 0x21; b < 0x100; ++b) {
            if (b != '\\' && b != '"' && b != ';' && b != '#' && b != '=' && b != '[' && b != ']')
                all.append(char(b));
        }
        IniFile ini;
        QVERIFY(ini.parse("[a]\r\nk=" + all + "\r\n", nullptr));
        QStringDecoder decoder("windows-1251");
        // Whether Qt knows this code page by name depends on its build. Without this check a
        // missing codec would show up as a confusing difference in the text.
        QVERIFY(decoder.isValid());
        QCOMPARE(ini.text(u"a", u"k"), QString(decoder.decode(all)));
        // Storing the text just read forces the line to be encoded anew. Without this write,
        // toBytes() could pass by handing back the original bytes.
        ini.setValue(u"a", u"k", ini.text(u"a", u"k"));
        QCOMPARE(ini.toBytes(), "[a]\r\nk=" + all + "\r\n");
    }

    void typedReads()
    {
        IniFile ini;
        QVERIFY(ini.parse("[a]\r\nhex=0x1F\r\nbad=12a\r\nzero=0\r\nsome=7\r\nempty=\r\n", nullptr));
        // The 0x prefix selects base 16: 1F is 16 + 15 = 31.
        QCOMPARE(ini.integer(u"a", u"hex", -1), 31);
        // The whole value has to be a number. 12a gives the fallback, not the leading 12, and the
        // empty value below is treated the same way.
        QCOMPARE(ini.integer(u"a", u"bad", -1), -1);
        QCOMPARE(ini.integer(u"a", u"empty", -1), -1);
        QCOMPARE(ini.integer(u"a", u"missing", 2), 2);
        // In this line and the next the fallback is the opposite of the expected result, so
        // neither can pass by returning the fallback. Any number other than zero counts as true,
        // here 7.
        QCOMPARE(ini.boolean(u"a", u"zero", true), false);
        QCOMPARE(ini.boolean(u"a", u"some", false), true);
        QCOMPARE(ini.boolean(u"a", u"bad", true), true);
        QCOMPARE(ini.text(u"a", u"missing", QStringLiteral("тест")), QStringLiteral("тест"));
    }

    void write_data()
    {
        QTest::addColumn<QByteArray>("file");
        // The list is flat: six strings make two setValue calls, applied in order to the same
        // IniFile. A row must not write one key twice, because write() checks each triple against
        // the final state.
        QTest::addColumn<QStringList>("writes"); // section, key, value, ...
        QTest::addColumn<QByteArray>("expected");
        QTest::newRow("replace in place")
            << QByteArray("[main]\r\nname=old\r\nx=1\r\n") << QStringList{"main", "name", "new"}
            << QByteArray("[main]\r\nname=new\r\nx=1\r\n");
        // The rewritten line keeps the file's spelling NAME but loses the blanks around the name
        // and value. The header is not touched, although it was found under another case.
        QTest::newRow("key as spelled in the file")
            << QByteArray("[Main]\r\n  NAME = old  \r\n") << QStringList{"main", "name", "v"}
            << QByteArray("[Main]\r\nNAME=v\r\n");
        // A new key goes after the last key of its section, not at the section's end, so the blank
        // line and the comment stay next to [b]. The second key follows the first, giving n and
        // then m.
        QTest::newRow("new key before blank line and comment")
            << QByteArray("[a]\r\nk=1\r\n\r\n;c\r\n[b]\r\n") << QStringList{"a", "n", "2", "a", "m", "3"}
            << QByteArray("[a]\r\nk=1\r\nn=2\r\nm=3\r\n\r\n;c\r\n[b]\r\n");
        QTest::newRow("new key in a section without keys")
            << QByteArray("[a]\r\n\r\n[b]\r\n") << QStringList{"a", "n", "2"}
            << QByteArray("[a]\r\nn=2\r\n\r\n[b]\r\n");
        // The first write creates [b] and the second must find it again, or the header would
        // appear twice. The blank line that ended the file stays above the new header.
        QTest::newRow("new section at the end")
            << QByteArray("[a]\r\nk=1\r\n\r\n") << QStringList{"b", "n", "2", "b", "m", "3"}
            << QByteArray("[a]\r\nk=1\r\n\r\n[b]\r\nn=2\r\nm=3\r\n");
        // The last line has no break, so one is added before the header. Otherwise the result
        // would be k=1[b], and the section would become part of the value.
        QTest::newRow("new section after a last line without break")
            << QByteArray("[a]\r\nk=1") << QStringList{"b", "n", "2"}
            << QByteArray("[a]\r\nk=1\r\n[b]\r\nn=2\r\n");
        QTest::newRow("new key after a last line without break")
            << QByteArray("[a]\r\nk=1") << QStringList{"a", "n", "2"} << QByteArray("[a]\r\nk=1\r\nn=2\r\n");
        QTest::newRow("rewritten last line gets a break")
            << QByteArray("[a]\r\nk=1") << QStringList{"a", "k", "2"} << QByteArray("[a]\r\nk=2\r\n");
        // A written line ends in CR LF whatever the file uses, and untouched lines keep their own
        // ends. Mixed line ends after a write are therefore expected.
        QTest::newRow("LF file keeps its other lines")
            << QByteArray("[a]\nk=1\nj=2\n") << QStringList{"a", "k", "3"} << QByteArray("[a]\nk=3\r\nj=2\n");
        QTest::newRow("CR file") << QByteArray("[a]\rk=1\r") << QStringList{"a", "k", "2"}
                                 << QByteArray("[a]\rk=2\r\n");
        // Writing follows the reading rule: the first k of the first [a] is the one a reader sees,
        // so that one changes. The new key n goes below k=2, since a duplicate still counts as a
        // key line when the insertion place is chosen.
        QTest::newRow("duplicates: the first is written")
            << QByteArray("[a]\r\nk=1\r\nk=2\r\n[a]\r\nk=3\r\n") << QStringList{"a", "k", "9", "a", "n", "1"}
            << QByteArray("[a]\r\nk=9\r\nk=2\r\nn=1\r\n[a]\r\nk=3\r\n");
        // The k=0 above the header is outside [a] and is not the key being written. With no key in
        // the section, the new line goes directly below the header, ahead of the comment.
        QTest::newRow("comments, blanks and lines before sections stay")
            << QByteArray(";c\r\nk=0\r\n  [a]  \r\n\t; x\r\n") << QStringList{"a", "k", "1"}
            << QByteArray(";c\r\nk=0\r\n  [a]  \r\nk=1\r\n\t; x\r\n");
        QTest::newRow("new file") << QByteArray() << QStringList{"a", "k", "v"}
                                  << QByteArray("[a]\r\nk=v\r\n");
        // Reading trims the blanks around a value, so they survive only inside quotes.
        QTest::newRow("outer blanks get quotes")
            << QByteArray() << QStringList{"a", "k", " x "} << QByteArray("[a]\r\nk=\" x \"\r\n");
        // Reading removes one matching pair, so a value that already has one needs another around
        // it. The added pair is double even when the value's own quotes are single.
        QTest::newRow("outer quotes get more quotes")
            << QByteArray() << QStringList{"a", "k", "\"q\"", "a", "j", "'q'"}
            << QByteArray("[a]\r\nk=\"\"q\"\"\r\nj=\"'q'\"\r\n");
        // Quotes that do not form an outer pair are never stripped on reading, so these values are
        // written without extra ones.
        QTest::newRow("inner quote stays bare")
            << QByteArray() << QStringList{"a", "k", "a\"b", "a", "j", "\"x"}
            << QByteArray("[a]\r\nk=a\"b\r\nj=\"x\r\n");
        // Each break character becomes one blank, so CR LF leaves two after x. Kept as they are,
        // the breaks would put [b] on a line of its own and the next parse would see a new
        // section.
        QTest::newRow("line breaks become spaces")
            << QByteArray() << QStringList{"a", "k", QStringLiteral("x\r\n[b]\ny\rz\u2028w")}
            << QByteArray("[a]\r\nk=x  [b] y z w\r\n");
        // The first = ends the key, so the one after it belongs to the value. A ; or [ matters
        // only at the start of a line.
        QTest::newRow("=, ; and [ inside a value")
            << QByteArray() << QStringList{"a", "k", "=;[x]"} << QByteArray("[a]\r\nk==;[x]\r\n");
        QTest::newRow("cp1251 stays cp1251")
            << cp1251(QStringLiteral("[a]\r\nk=Пётр\r\n")) << QStringList{"a", "j", QStringLiteral("Иван")}
            << cp1251(QStringLiteral("[a]\r\nk=Пётр\r\nj=Иван\r\n"));
        // The whole file is converted, since one file cannot hold two encodings. The bare LF after
        // the old value survives the change.
        QTest::newRow("cp1251 gains a character it lacks: UTF-16")
            << cp1251(QStringLiteral("[a]\r\nk=Пётр\n")) << QStringList{"a", "j", QStringLiteral("日本")}
            << utf16(QStringLiteral("[a]\r\nk=Пётр\nj=日本\r\n"));
        QTest::newRow("cp1251 that would read as UTF-8: UTF-16") // "Пё" is CF B8, UTF-8's "ϸ"
            << QByteArray("[a]\r\nk=1\r\n") << QStringList{"a", "k", QStringLiteral("Пё")}
            << utf16(QStringLiteral("[a]\r\nk=Пё\r\n"));
        QTest::newRow("UTF-16 stays UTF-16")
            << utf16(QStringLiteral("[a]\r\nk=1\r\n")) << QStringList{"a", "k", QStringLiteral("Пётр")}
            << utf16(QStringLiteral("[a]\r\nk=Пётр\r\n"));
        // The existing ё is what marks this file as UTF-8 without a BOM. A file of plain ASCII is
        // taken as cp1251 instead, as the row about text that would read as UTF-8 shows.
        QTest::newRow("UTF-8 stays UTF-8") << QByteArray("[a]\nk=") + QStringLiteral("ё").toUtf8() + "\n"
                                           << QStringList{"a", "j", QStringLiteral("日本")}
                                           << QByteArray("[a]\nk=") + QStringLiteral("ё").toUtf8() +
                                                  "\nj=" + QStringLiteral("日本").toUtf8() + "\r\n";
        QTest::newRow("UTF-8 BOM stays")
            << QByteArray("\xEF\xBB\xBF[a]\r\n") << QStringList{"a", "k", QStringLiteral("ё")}
            << QByteArray("\xEF\xBB\xBF[a]\r\nk=") + QStringLiteral("ё").toUtf8() + "\r\n";
        // Byte 98 has no character in cp1251, yet writing another key must not replace it or push
        // the file into UTF-16.
        QTest::newRow("undefined cp1251 byte kept")
            << QByteArray("[a]\r\nx=\x98\r\n") << QStringList{"a", "k", "1"}
            << QByteArray("[a]\r\nx=\x98\r\nk=1\r\n");
    }
    void write()
    {
        QFETCH(QByteArray, file);
        QFETCH(QStringList, writes);
        QFETCH(QByteArray, expected);
        IniFile ini;
        QVERIFY(ini.parse(file, nullptr));
        for (qsizetype i = 0; i + 2 < writes.size(); i += 3) {
            QString error;
            QVERIFY2(ini.setValue(writes[i], writes[i + 1], writes[i + 2], &error), qPrintable(error));
        }
        QCOMPARE(ini.toBytes(), expected);

        // what was written reads back as written, also after a fresh parse
        IniFile again;
        QVERIFY(again.parse(ini.toBytes(), nullptr));
        for (qsizetype i = 0; i + 2 < writes.size(); i += 3) {
            QString v = writes[i + 2];
            // Applies to the expected value the same replacement that setValue makes, so the row
            // with line breaks can go through this check too.
            for (QChar &c : v) {
                if (c == u'\r' || c == u'\n' || c == QChar(0x2028))
                    c = u' ';
            }
            // The object in memory must already give the normalised value. The second comparison
            // shows that quoting and encoding survive a new parse.
            QCOMPARE(ini.value(writes[i], writes[i + 1]), std::optional<QString>(v));
            QCOMPARE(again.value(writes[i], writes[i + 1]), std::optional<QString>(v));
        }
    }

    // Bytes that no rewrite may lose: a file whose BOM lies about its text reads, but is never
    // written back; an odd last byte of UTF-16 stays where it was.
    void bytesKept_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("name"); // [main] name as read
        QTest::addColumn<bool>("rewritable");
        QTest::addColumn<QByteArray>("expected"); // after name=Петров, when rewritable
        const QByteArray bom("\xEF\xBB\xBF");
        // The bytes after the mark are not UTF-8, and the name still reads correctly as cp1251.
        QTest::newRow("UTF-8 BOM before cp1251")
            << bom + cp1251(QStringLiteral("[main]\r\nname=Иванов\r\npatronymic=Петрович\r\n"))
            << QStringLiteral("Иванов") << false << QByteArray();
        // Unlike the row above, a single bad byte does not move the text to cp1251: the name still
        // reads as UTF-8. C0 never occurs in valid UTF-8, so the file cannot be written back
        // exactly.
        QTest::newRow("UTF-8 BOM with one bad byte")
            << bom + QStringLiteral("[main]\r\nname=Иванов\r\nx=ё").toUtf8() + "\xC0\r\n"
            << QStringLiteral("Иванов") << false << QByteArray();
        QTest::newRow("UTF-8 BOM before UTF-8")
            << bom + QStringLiteral("[main]\r\nname=Иванов\r\n").toUtf8() << QStringLiteral("Иванов") << true
            << bom + QStringLiteral("[main]\r\nname=Петров\r\n").toUtf8();
        QTest::newRow("a second BOM is text")
            << bom + bom + QStringLiteral("\r\n[main]\r\nname=Иванов\r\n").toUtf8()
            << QStringLiteral("Иванов") << true
            << bom + bom + QStringLiteral("\r\n[main]\r\nname=Петров\r\n").toUtf8();
        QTest::newRow("UTF-16LE of odd size")
            << utf16(QStringLiteral("[main]\r\nname=Иванов\r\n")) + "\x41" << QStringLiteral("Иванов") << true
            << utf16(QStringLiteral("[main]\r\nname=Петров\r\n")) + "\x41";
        // The new key has to go before the stray byte. Placed after it, each following code unit
        // would be shifted by one byte and become unreadable.
        QTest::newRow("UTF-16LE of odd size, a key added")
            << utf16(QStringLiteral("[main]\r\nsex=1\r\n")) + "\x0A" << QString() << true
            << utf16(QStringLiteral("[main]\r\nsex=1\r\nname=Петров\r\n")) + "\x0A";
    }
    void bytesKept()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, name);
        QFETCH(bool, rewritable);
        QFETCH(QByteArray, expected);
        IniFile ini;
        QString error;
        QVERIFY2(ini.parse(file, &error), qPrintable(error));
        QCOMPARE(ini.text(u"main", u"name"), name);
        QCOMPARE(ini.notRewritable().isEmpty(), rewritable);
        // setValue succeeds even for a file that cannot be rewritten. The refusal comes from
        // bytesToWrite and write, so callers have to check those results.
        QVERIFY(ini.setValue(u"main", u"name", QStringLiteral("Петров"), &error));
        QByteArray bytes;
        QCOMPARE(ini.bytesToWrite(&bytes, &error), rewritable);
        if (rewritable) {
            QCOMPARE(bytes, expected);
            return;
        }
        QVERIFY(bytes.isEmpty());
        QVERIFY2(error.contains(QStringLiteral("метки кодировки UTF-8")), qPrintable(error));
        // write() must refuse before the first byte goes out, because a partly written device
        // would already have lost the old contents.
        QBuffer device;
        QVERIFY(device.open(QIODevice::WriteOnly));
        QVERIFY(!ini.write(&device, &error));
        QVERIFY(device.data().isEmpty());
    }

    // Half a surrogate pair (a byte of the command line that was no UTF-8) has no UTF-8 bytes:
    // refused there, while UTF-16 keeps every code unit as it is.
    void textThatIsNoText()
    {
        const QString lone = QStringLiteral("Ива") + QChar(0xDCCD);
        // The two files reach UTF-8 by different ways, one through its content and the other
        // through its BOM. The refusal has to hold for both.
        for (const QByteArray &file : {QByteArray("[a]\nk=") + QStringLiteral("ё").toUtf8() + "\n",
                                       QByteArray("\xEF\xBB\xBF[a]\r\n")}) {
            IniFile ini;
            QVERIFY(ini.parse(file, nullptr));
            QString error;
            QVERIFY(!ini.setValue(u"a", u"k", lone, &error));
            QVERIFY2(error.contains(QStringLiteral("не являются текстом UTF-8")), qPrintable(error));
            // Names are encoded along with the value, so key and section get the same check. The
            // comparison below proves that a refused call leaves no trace, such as an empty new
            // section.
            QVERIFY(!ini.setValue(u"a", lone, QStringLiteral("1"), &error));
            QVERIFY(!ini.setValue(lone, u"k", QStringLiteral("1"), &error));
            QCOMPARE(ini.toBytes(), file);
            // a whole pair is text
            QVERIFY(ini.setValue(u"a", u"k", QStringLiteral("😀"), &error));
        }
        IniFile wide;
        QVERIFY(wide.parse(utf16(QStringLiteral("[a]\r\n")), nullptr));
        QVERIFY(wide.setValue(u"a", u"k", lone));
        QCOMPARE(wide.toBytes(), utf16(QStringLiteral("[a]\r\nk=") + lone + QStringLiteral("\r\n")));
    }

    // Each name would read back as something else once written. For example, key k=v with value v
    // gives the line k=v=v, which reads as key k with value v=v, and a name with outer blanks
    // would be trimmed and not found again.
    void namesThatWouldChangeTheStructure_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::newRow("] in a section") << "a]b"
                                        << "k";
        QTest::newRow("break in a section") << "a\nb"
                                            << "k";
        QTest::newRow("blank around a section") << " a"
                                                << "k";
        QTest::newRow("= in a key") << "a"
                                    << "k=v";
        QTest::newRow("key as a comment") << "a"
                                          << ";k";
        QTest::newRow("key as a section") << "a"
                                          << "[k]";
        QTest::newRow("break in a key") << "a"
                                        << "k\r\n[x]";
        QTest::newRow("blank around a key") << "a"
                                            << "k ";
        QTest::newRow("empty key") << "a"
                                   << "";
    }
    void namesThatWouldChangeTheStructure()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        IniFile ini;
        QVERIFY(ini.parse("[a]\r\nk=1\r\n", nullptr));
        QString error;
        QVERIFY(!ini.setValue(section, key, QStringLiteral("v"), &error));
        QVERIFY(error.contains(QStringLiteral("недопустимое имя")));
        QCOMPARE(ini.toBytes(), QByteArray("[a]\r\nk=1\r\n"));
    }

    void refusesDamagedInput()
    {
        IniFile ini;
        QString error;
        // The length is given because the literal holds a NUL, at which the constructor would
        // otherwise stop. It is 5 bytes of header, 3 of k=1, the NUL and 2 of line break: 11.
        QVERIFY(!ini.parse(QByteArray("[a]\r\nk=1\0\r\n", 11), &error));
        QVERIFY(error.contains(QStringLiteral("нулевые байты")));
        // NUL is an ordinary byte in UTF-16
        QVERIFY(ini.parse(utf16(QStringLiteral("[a]\r\nk=1\r\n")), &error));
        // Blanks contain no NUL and form no entries, so one byte over the limit is the only ground
        // for refusal.
        QVERIFY(!ini.parse(QByteArray(IniFile::kMaxFileSize + 1, ' '), &error));
        QVERIFY(error.contains(QStringLiteral("64 МиБ")));
    }

    // More sections and keys than the index may hold is a damaged file, and is never written.
    void entryBound()
    {
        QByteArray file = "[a]\n";
        file.reserve(IniFile::kMaxEntries * 10);
        // Base 36 keeps names short and in lower case, so folding case merges none of them. The
        // section counts as an entry too, which makes this file exactly one over the bound.
        for (qsizetype i = 0; i < IniFile::kMaxEntries; ++i)
            file += 'k' + QByteArray::number(i, 36) + "=\n";
        IniFile ini;
        QString error;
        QVERIFY(!ini.parse(file, &error));
        QCOMPARE(error,
                 QStringLiteral("в файле больше 4\u00A0000\u00A0000 разделов и ключей: файл повреждён"));
        // Cuts off the last key line. The search works although k is also a base 36 digit: with
        // the four million named in the message, the last name is k2dqf3, which has no other k. If
        // the bound changes, this has to be checked again.
        file.truncate(file.lastIndexOf('k'));
        QVERIFY2(ini.parse(file, &error), qPrintable(error));
        QCOMPARE(ini.entryCount(), IniFile::kMaxEntries);
        QVERIFY(ini.setValue(u"a", u"k0", "changed")); // an existing key: still within the bound
        QByteArray bytes;
        QVERIFY(ini.bytesToWrite(&bytes, &error));
        // The bound is not enforced in setValue but when bytes are asked for, since the resulting
        // file could not be opened again.
        QVERIFY(ini.setValue(u"a", u"new", "one too many"));
        QVERIFY(!ini.bytesToWrite(&bytes, &error));
        QVERIFY2(error.contains("не открыть"), qPrintable(error));
    }

    // Memory in proportion to the file, whatever it holds: a child process reads each shape and
    // tells its own peak. Blank lines, comments and hidden keys cost nothing beyond their text.
    void memoryInProportion_data()
    {
        QTest::addColumn<QByteArray>("line");
        QTest::addColumn<bool>("keys");
        // The hardest shape for a per-line record: 16 MiB of single breaks is over 16 million
        // lines, so even 8 bytes kept for each would take 128 MiB. The bound here is about 4 * 16
        // + 24 = 88 MiB.
        QTest::newRow("LF") << QByteArray("\n") << false;
        QTest::newRow("CR") << QByteArray("\r") << false;
        QTest::newRow("= lines") << QByteArray("=\n") << false;
        QTest::newRow("comments") << QByteArray(";\r\n") << false;
        QTest::newRow("long lines") << QByteArray(100000, 'x') + "\n" << false;
        QTest::newRow("distinct keys") << QByteArray() << true;
    }
    void memoryInProportion()
    {
        QFETCH(QByteArray, line);
        QFETCH(bool, keys);
        QTemporaryDir dir;
        const QString path = dir.filePath("shape.har");
        QByteArray file = "[main]\n";
        constexpr qsizetype size = 16 * 1024 * 1024;
        // The loop may pass the target by almost one line, at most about 100 kB, and the extra
        // room covers that without a reallocation.
        file.reserve(size + 200000);
        for (qsizetype i = 0; file.size() < size; ++i)
            file += keys ? "k" + QByteArray::number(i) + "=" + QByteArray::number(i % 1000) + "\n" : line;
        QFile f(path);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(file);
        f.close();

        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        // freed memory goes back at once, as it does without the sanitizer
        env.insert("ASAN_OPTIONS", "quarantine_size_mb=0:detect_leaks=0");
        p.setProcessEnvironment(env);
        p.start(READ_PEAK, {path});
        QVERIFY(p.waitForFinished(-1));
        QCOMPARE(p.exitCode(), 0);
        const QList<QByteArray> figures = p.readAllStandardOutput().trimmed().split(' ');
        QCOMPARE(figures.size(), 3);
        // The child prints three figures. The first is subtracted from the second so that the
        // process's own base does not count, and the factor 1024 turns the difference into bytes
        // to match the bound.
        const qint64 used = (figures[1].toLongLong() - figures[0].toLongLong()) * 1024;
        const qint64 entries = figures[2].toLongLong();
        // 4 bytes a byte of file, 64 a key, and room for the sanitizer's own books
        const qint64 bound = 4 * file.size() + 64 * entries + 24 * 1024 * 1024;
        QVERIFY2(used <= bound, qPrintable(QStringLiteral("%1 MiB for a file of %2 MiB with %3 keys")
                                               .arg(used >> 20)
                                               .arg(file.size() >> 20)
                                               .arg(entries)));
    }

    void loadAndSave()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = dir.filePath(QStringLiteral("a.har"));

        IniFile ini;
        QString error;
        // A file that does not exist loads successfully as an empty one, and exists() tells the
        // two cases apart. This lets the same load, set and save sequence create a new file.
        QVERIFY(ini.load(path, &error));
        QVERIFY(!ini.exists());
        QVERIFY(ini.setValue(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("Пётр"), &error));
        QVERIFY2(ini.save(path, &error), qPrintable(error));

        QFile f(path);
        // Sets permissions that a newly created file is unlikely to have, so the check after the
        // second save shows that they were carried over.
        QVERIFY(f.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup));
        IniFile loaded;
        QVERIFY(loaded.load(path, &error));
        QVERIFY(loaded.exists());
        QCOMPARE(loaded.value(u"a", u"k"), std::optional<QString>(QStringLiteral("Пётр")));
        QVERIFY(loaded.setValue(QStringLiteral("a"), QStringLiteral("k"), QStringLiteral("Иван"), &error));
        QVERIFY(loaded.save(path, &error));
        // Qt reports the current user's rights next to the owner's. The test owns the file, so the
        // User flags appear although they were never set.
        QCOMPARE(QFile(path).permissions(), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                QFileDevice::ReadUser | QFileDevice::WriteUser |
                                                QFileDevice::ReadGroup);
        QVERIFY(f.open(QIODevice::ReadOnly));
        QCOMPARE(f.readAll(), cp1251(QStringLiteral("[a]\r\nk=Иван\r\n")));

        // a folder is not a file; a missing folder cannot be written
        QVERIFY(!loaded.load(dir.path(), &error));
        QVERIFY(error.contains(dir.path()));
        const QString nowhere = dir.filePath(QStringLiteral("missing/a.har"));
        QVERIFY(!ini.save(nowhere, &error));
        QVERIFY(error.contains(nowhere));
    }

    void failingDevice()
    {
        IniFile ini;
        QVERIFY(ini.parse("[a]\r\nk=1\r\n", nullptr));
        // The device takes 5 bytes, exactly the header line, and then fails. write() must report
        // the device's reason and not count the partial output as success.
        FailingDevice device(5);
        QString error;
        QVERIFY(!ini.write(&device, &error));
        QCOMPARE(error, QStringLiteral("No space left on device"));
        QCOMPARE(device.written, QByteArray("[a]\r\n"));
    }
};

// The tests need an application object for QProcess but no display, so they also run on a machine
// without one.
QTEST_GUILESS_MAIN(IniFileTest)
#include "tst_inifile.moc"
