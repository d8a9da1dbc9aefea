// SPDX-License-Identifier: GPL-3.0-or-later
// orvalis-har as scripts use it: dump, write, get and set, exit codes and messages.
#include "files.h"
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLibraryInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

struct Result
{
    int code = -1;
    QByteArray out;
    QByteArray err;
};

// `configHome`: the user's configuration folder the tool is to take its settings from.
Result run(const QStringList &args, const QByteArray &input = QByteArray(),
           const QString &locale = "ru_RU.UTF-8", const QString &configHome = QString())
{
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("LC_ALL", locale);
    if (!configHome.isEmpty())
        env.insert("XDG_CONFIG_HOME", configHome);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(ORVALIS_HAR), args);
    p.write(input);
    p.closeWriteChannel();
    p.waitForFinished(-1);
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1, p.readAllStandardOutput(),
            p.readAllStandardError()};
}

QString data(const QString &name)
{
    return QStringLiteral(ORVALIS_TEST_DATA "/") + name;
}

} // namespace

class CliTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void dumpThenWriteKeepsEveryByte_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("json");
        QTest::newRow("cp1251") << "full_cp1251.har"
                                << "full.json";
        QTest::newRow("UTF-16") << "full_utf16.har"
                                << "full.json";
        QTest::newRow("stale rows") << "resaved_cp1251.har"
                                    << "resaved.json";
    }
    void dumpThenWriteKeepsEveryByte()
    {
        QFETCH(QString, name);
        QFETCH(QString, json);
        const QString copy = m_dir.filePath(name);
        QFile::remove(copy);
        QVERIFY(QFile::copy(data(name), copy));
        QFile(copy).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);

        const Result dump = run({"dump", copy});
        QCOMPARE(dump.code, 0);
        QVERIFY(dump.out.startsWith("{\n \"format\": 2,"));
        const Result write = run({"write", copy}, dump.out);
        QCOMPARE(write.err, QByteArray());
        QCOMPARE(write.code, 0);
        QCOMPARE(readAll(copy), readAll(data(name)));
        // the reference, a dump of the first form, holds the same: writing it changes no byte
        for (const char *locale : {"ru_RU.UTF-8", "en_US.UTF-8"}) {
            const Result old = run({"write", copy}, readAll(data(json)), locale);
            QCOMPARE(old.err, QByteArray());
            QCOMPARE(old.code, 0);
            QCOMPARE(readAll(copy), readAll(data(name)));
        }
    }

    void writeFillsLeftOutMembers()
    {
        const QString file = m_dir.filePath("new.har");
        const QDate before = QDate::currentDate();
        const Result write =
            run({"write", file}, R"({"main": {"name": "Иванов", "sex": 0}, "comment": ["x"]})");
        const QDate after = QDate::currentDate();
        QCOMPARE(write.code, 0);
        // the address dates are the day of the write, at the pickers' time of day
        const QByteArray date = run({"get", file, "main", "registration_date"}).out;
        QVERIFY2(date == before.toString("dd.MM.yyyy").toLatin1() + " 5:49:50\n" ||
                     date == after.toString("dd.MM.yyyy").toLatin1() + " 5:49:50\n",
                 date.constData());
        QCOMPARE(run({"get", file, "main", "name"}).out, QString("Иванов\n").toUtf8());
        QCOMPARE(run({"get", file, "main", "in_marriage_years"}).out, "0\n");
        QCOMPARE(run({"get", file, "comment", "line0"}).out, "x\n");
    }

    void getAndSet()
    {
        const QString file = m_dir.filePath("keys.har");
        QCOMPARE(run({"set", file, "extra", "note", " с пробелами "}).code, 0);
        QCOMPARE(readAll(file),
                 QByteArray("[extra]\r\nnote=\" \xF1 \xEF\xF0\xEE\xE1\xE5\xEB\xE0\xEC\xE8 \"\r\n"));
        QCOMPARE(run({"get", file, "EXTRA", "Note"}).out, QString(" с пробелами \n").toUtf8());
        QCOMPARE(run({"get", file, "extra", "missing", "по умолчанию"}).out,
                 QString("по умолчанию\n").toUtf8());
        // a missing key: the default, or an error a script can tell from an empty value
        const Result missingKey = run({"get", file, "extra", "missing"});
        QCOMPARE(missingKey.code, 1);
        QVERIFY2(QString::fromUtf8(missingKey.err).contains("нет ключа «missing» в разделе [extra]"),
                 missingKey.err.constData());
        QCOMPARE(missingKey.out, "");
        QCOMPARE(run({"get", file, "extra", "missing", ""}).out, "\n");
        const Result missingFile = run({"get", m_dir.filePath("none.har"), "main", "name", "x"});
        QCOMPARE(missingFile.code, 1);
        QVERIFY2(QString::fromUtf8(missingFile.err).contains("не найден"), missingFile.err.constData());
        const Result bad = run({"set", file, "extra", "a=b", "v"});
        QCOMPARE(bad.code, 1);
        QVERIFY(QString::fromUtf8(bad.err).contains("недопустимое имя ключа"));
    }

    // get reads a large file only up to its key, where the rest cannot change the answer; its
    // answer is the first occurrence, as the whole file's, and where only the whole file tells
    // (its encoding, whether it is a characteristic) the whole file is read.
    void getUpToTheKey_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        // More than the first piece read: comments, which tell nothing of what the file is.
        QByteArray pad;
        for (int i = 0; i < 400; ++i)
            pad += ';' + QByteArray(100, 'x') + "\r\n";
        const QByteArray main = "[main]\r\nname=first\r\nname=second\r\n";
        QTest::newRow("first of duplicates, first section of the name")
            << main + pad + "[main]\r\nname=third\r\n"
            << "main"
            << "name" << 0 << "first\n";
        QTest::newRow("first of duplicates, far down")
            << main + pad + "[comment]\r\ncount=1\r\n" + pad + "line0=one\r\nline0=two\r\n" + pad +
                   "[comment]\r\nline0=three\r\n"
            << "COMMENT"
            << "line0" << 0 << "one\n";
        QTest::newRow("cut after the key") << main + pad + "[comment]\r\ncount=2\r\nline0=a\r\nline1=cu"
                                           << "main"
                                           << "name" << 0 << "first\n";
        // What follows the key is not read: not even NUL bytes that would make the whole no text.
        QTest::newRow("NUL bytes after the key") << main + pad + QByteArray(3, '\0') + "\r\n"
                                                 << "main"
                                                 << "name" << 0 << "first\n";
        QByteArray utf16("\xFF\xFE");
        const QString text = QString::fromLatin1(main + pad) + "[main]\r\nname=Анна\r\n";
        for (QChar c : text)
            utf16 += char(c.unicode() & 0xFF) + QByteArray(1, char(c.unicode() >> 8));
        QTest::newRow("UTF-16LE") << utf16 << "main"
                                  << "name" << 0 << "first\n";
        // UTF-8 up to the key, but a cp1251 byte further on: the file is cp1251, and so is the
        // key's value (D0 90 is "Рђ" there).
        QTest::newRow("UTF-8 up to the key only")
            << "[main]\r\nname=\xD0\x90\r\n" + pad + "[comment]\r\ncount=1\r\nline0=\xC0\r\n"
            << "main"
            << "name" << 0 << "Рђ\n";
        QTest::newRow("missing key") << main + pad + "[comment]\r\ncount=0\r\n"
                                     << "main"
                                     << "none" << 1 << "";
        // Another program's settings further on: only the whole file tells it is none of ours.
        QTest::newRow("[main] of another program further on")
            << "[main]\r\n[other]\r\nkey=v\r\n" + pad + "[main]\r\nfoo=1\r\n"
            << "other"
            << "key" << 1 << "";
    }
    void getUpToTheKey()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(int, code);
        QFETCH(QString, out);
        const QString file = m_dir.filePath("large-get.har");
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
        QCOMPARE(f.write(bytes), bytes.size());
        f.close();
        const Result got = run({"get", file, section, key});
        QVERIFY2(got.code == code, got.err.constData());
        QCOMPARE(QString::fromUtf8(got.out), out);
        QFile::remove(file);
    }

    // A key that would make the file one the program refuses to open is not written.
    void setRefusesWhatWouldNotOpen()
    {
        const QString file = m_dir.filePath("bounded.har");
        QFile::remove(file);
        QVERIFY(QFile::copy(data("full_cp1251.har"), file));
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray before = readAll(file);
        // Counts the reader cannot honour: over its bound, or no whole number it would take.
        for (const char *bad : {"100001", "99999999999", "-1", "2147483648", "1e3"}) {
            const Result count = run({"set", file, "comment", "count", bad});
            QCOMPARE(count.code, 1);
            QVERIFY2(QString::fromUtf8(count.err).contains(
                         QStringLiteral(
                             "число строк раздела [comment] должно быть целым от 0 до 100000, а не «%1»")
                             .arg(bad)),
                     count.err.constData());
            QCOMPARE(readAll(file), before);
        }
        QCOMPARE(run({"set", file, "comment", "count", "0"}).code, 0);

        QFile big(file);
        QVERIFY(big.open(QIODevice::Append));
        QVERIFY(big.write(QByteArray(64 * 1024 * 1024 - before.size() - 100, ';')));
        big.close();
        const QByteArray full = readAll(file);
        const Result size = run({"set", file, "main", "name", QString(200, 'x')});
        QCOMPARE(size.code, 1);
        QVERIFY2(size.err.contains("больше 64 МиБ"), size.err.constData());
        QVERIFY(readAll(file) == full);
        QFile::remove(file);
    }

    // What is printed must reach its place: a full disk behind the output is an error. (Waits
    // below are bounded by the test's own time limit, not by a guess at the machine's speed.)
    void outputToAFullDisk()
    {
        const QString file = m_dir.filePath("full.har");
        QFile::remove(file);
        QVERIFY(QFile::copy(data("full_cp1251.har"), file));
        for (const QStringList &args :
             {QStringList{"dump", file}, QStringList{"list", m_dir.path()},
              QStringList{"list", m_dir.path(), "--json"}, QStringList{"find", m_dir.path(), "Кузнецов"},
              QStringList{"find", "-0", m_dir.path(), "Кузнецов"}, QStringList{"get", file, "main", "name"},
              QStringList{"--help"}, QStringList{"dump", "--version"}, QStringList{"find", "--help"}}) {
            QProcess p;
            p.setStandardOutputFile("/dev/full");
            p.start(QStringLiteral(ORVALIS_HAR), args);
            QVERIFY(p.waitForFinished(-1));
            QCOMPARE(p.exitCode(), 1);
            const QString err = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(err.contains("не удалось записать стандартный вывод: на диске нет свободного места"),
                     qPrintable(args.join(' ') + ": " + err));
        }
        QCOMPARE(run({"dump", file}).code, 0); // and to a pipe, as always
#ifdef ORVALIS_PROGRAM
        for (const QStringList &args : {QStringList{"--help"}, QStringList{"--version"}}) {
            QProcess p;
            p.setStandardOutputFile("/dev/full");
            p.start(ORVALIS_PROGRAM, args);
            QVERIFY(p.waitForFinished(-1));
            QCOMPARE(p.exitCode(), 1);
            const QString err = QString::fromUtf8(p.readAllStandardError());
            QVERIFY2(
                err.contains("orvalis: не удалось записать стандартный вывод: на диске нет свободного места"),
                qPrintable(args.join(' ') + ": " + err));
        }
#endif
    }

    void errors_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QByteArray>("input");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("no command") << QStringList{} << QByteArray() << 2 << "не указана команда";
        QTest::newRow("unknown command")
            << QStringList{"show"} << QByteArray() << 2 << "неизвестная команда «show»";
        QTest::newRow("arguments") << QStringList{"dump"} << QByteArray() << 2 << "неверное число аргументов";
        QTest::newRow("missing file")
            << QStringList{"dump", "/nonexistent/a.har"} << QByteArray() << 1 << "не найден";
        QTest::newRow("damaged file") << QStringList{"dump", data("")} << QByteArray() << 1 << "это папка";
        QTest::newRow("bad JSON") << QStringList{"write", "/nonexistent/a.har"} << QByteArray("{") << 1
                                  << "неверный JSON";
        QTest::newRow("bad member") << QStringList{"write", "/nonexistent/a.har"}
                                    << QByteArray(R"({"main": {"sex": 3}})") << 1 << "main.sex";
        QTest::newRow("bad years") << QStringList{"write", "/nonexistent/a.har"}
                                   << QByteArray(R"({"main": {"in_marriage_years": "x"}})") << 1
                                   << "Сколько лет в браке";
        QTest::newRow("a later form")
            << QStringList{"write", "/nonexistent/a.har"} << QByteArray(R"({"format": 3, "main": {}})") << 1
            << "JSON в форме 3, а эта версия понимает только форму 2";
        QTest::newRow("a form that is no number")
            << QStringList{"write", "/nonexistent/a.har"} << QByteArray(R"({"format": "1", "main": {}})") << 1
            << "format";
        QTest::newRow("nothing of a characteristic")
            << QStringList{"write", "/nonexistent/a.har"} << QByteArray("{}") << 1 << "нет ни одного члена";
        QTest::newRow("missing folder")
            << QStringList{"write", "/nonexistent/a.har"} << QByteArray(R"({"main": {}})") << 1
            << "Не удалось записать файл «/nonexistent/a.har»: папка «/nonexistent» не существует";
    }
    void errors()
    {
        QFETCH(QStringList, args);
        QFETCH(QByteArray, input);
        QFETCH(int, code);
        QFETCH(QString, message);
        const Result r = run(args, input);
        QCOMPARE(r.code, code);
        QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
        QCOMPARE(r.out, QByteArray());
    }

    void exportForScripts()
    {
        const QString out = m_dir.filePath("archive.html");
        const Result r = run({"export", data("full_utf16.har"), out});
        QCOMPARE(r.code, 0);
        QVERIFY(QString::fromUtf8(readAll(out)).contains("Кузнецов Пётр Ильич"));
        const Result pdf = run({"export", data("partial_cp1251.har"), m_dir.filePath("archive.pdf")});
        QCOMPARE(pdf.code, 0);
        QVERIFY(readAll(m_dir.filePath("archive.pdf")).startsWith("%PDF-"));
        QCOMPARE(run({"export", data("full_utf16.har"), m_dir.filePath("archive.doc")}).code, 2);
        QCOMPARE(run({"export", "/nonexistent/a.har", out}).code, 1);
        // from cron or ssh: no runtime folder, and nothing said about it
        QProcess quiet;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("XDG_RUNTIME_DIR");
        quiet.setProcessEnvironment(env);
        quiet.start(QStringLiteral(ORVALIS_HAR), {"export", data("full_utf16.har"), out});
        QVERIFY(quiet.waitForFinished(-1));
        QCOMPARE(quiet.exitCode(), 0);
        QCOMPARE(quiet.readAllStandardError(), QByteArray());
    }

    // The habits of command lines: options before or after the operands, -h and --help anywhere,
    // "--" ending the options, a value that begins with a dash, a one-line hint for a mistake.
    void commandLineHabits_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("out");
        QTest::addColumn<QString>("err");
        const QString file = m_dir.filePath("habits.har"), dashed = m_dir.filePath("-dashed.har");
        const QString dir = m_dir.filePath("habits");
        QTest::newRow("help of a command") << QStringList{"dump", "--help"} << 0 << "orvalis-har dump FILE"
                                           << "";
        QTest::newRow("help after an operand")
            << QStringList{"list", dir, "-h"} << 0 << "orvalis-har list DIR"
            << "";
        QTest::newRow("help of export") << QStringList{"export", "--help"} << 0 << "--blank BLANK.ini"
                                        << "";
        QTest::newRow("version after a command")
            << QStringList{"dump", "--version"} << 0 << "orvalis-har " ORVALIS_VERSION "\n"
            << "";
        QTest::newRow("version after the operands")
            << QStringList{"find", dir, "слово", "--version"} << 0 << "orvalis-har " ORVALIS_VERSION "\n"
            << "";
        QTest::newRow("help of find tells -0") << QStringList{"find", "-h"} << 0 << "-0, --null"
                                               << "";
        QTest::newRow("option before the folder") << QStringList{"list", "--csv", dir} << 0 << "Фамилия;Имя"
                                                  << "";
        QTest::newRow("option after the folder") << QStringList{"list", dir, "--json"} << 0 << "\"file\""
                                                 << "";
        QTest::newRow("force after the file")
            << QStringList{"set", file, "main", "name", "Петров", "--force"} << 0 << ""
            << "";
        QTest::newRow("a value that begins with a dash")
            << QStringList{"set", file, "comment", "line0", "- проживает один"} << 0 << ""
            << "";
        QTest::newRow("...reads back")
            << QStringList{"get", file, "comment", "line0"} << 0 << "- проживает один"
            << "";
        QTest::newRow("a negative number") << QStringList{"set", file, "comment", "line1", "-5"} << 0 << ""
                                           << "";
        QTest::newRow("-- before a file with a dash")
            << QStringList{"get", "--", dashed, "main", "name"} << 0 << "Кузнецов"
            << "";
        QTest::newRow("unknown option")
            << QStringList{"dump", "--bogus", file} << 2 << ""
            << "неизвестный параметр «--bogus»\nПодробнее: orvalis-har dump --help\n";
        QTest::newRow("an option of another command")
            << QStringList{"get", "--force", file, "main", "name"} << 2 << ""
            << "неизвестный параметр «--force»";
        QTest::newRow("a flag given a value") << QStringList{"list", "--json=yes", dir} << 2 << ""
                                              << "у параметра «--json» не бывает значения";
        QTest::newRow("both forms of list") << QStringList{"list", "--json", "--csv", dir} << 2 << ""
                                            << "«--json» и «--csv» вместе не бывают";
        QTest::newRow("too many operands")
            << QStringList{"dump", file, file} << 2 << ""
            << "неверное число аргументов команды dump\nПодробнее: orvalis-har dump --help\n";
    }
    void commandLineHabits()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, out);
        QFETCH(QString, err);
        const QString file = m_dir.filePath("habits.har"), dashed = m_dir.filePath("-dashed.har");
        if (!QFile::exists(file)) {
            QVERIFY(QFile::copy(data("full_cp1251.har"), file));
            QVERIFY(QFile::copy(data("full_cp1251.har"), dashed));
            QVERIFY(QDir().mkpath(m_dir.filePath("habits")));
            QVERIFY(QFile::copy(data("full_cp1251.har"), m_dir.filePath("habits/a.har")));
        }
        const Result r = run(args);
        QVERIFY2(r.code == code, r.err.constData());
        QVERIFY2(QString::fromUtf8(r.out).contains(out), r.out.constData());
        if (err.isEmpty())
            QCOMPARE(r.err, QByteArray());
        else if (err.endsWith('\n'))
            QCOMPARE(QString::fromUtf8(r.err), "orvalis-har: " + err); // the hint, not the whole usage
        else
            QVERIFY2(QString::fromUtf8(r.err).contains(err), r.err.constData());
    }

    // The blank of a department's "бланк.ini" above the characteristic, or of --blank; the user's
    // own blank fills what it leaves empty; the kind and the date from the options, wherever
    // they stand.
    void exportWithTheBlank()
    {
        const QString department = m_dir.filePath("отдел"), year = department + "/2026";
        QVERIFY(QDir().mkpath(year));
        QVERIFY(QFile::copy(data("full_cp1251.har"), year + "/kuznetsov.har"));
        // a department's file written on Windows: cp1251, CRLF
        QVERIFY(writeAll(department + "/бланк.ini", [] {
            QByteArray bytes = "[blank]\r\norganization=";
            const auto cp = [](const char *utf8) {
                QProcess p;
                p.start("iconv", {"-f", "UTF-8", "-t", "CP1251"});
                p.write(utf8);
                p.closeWriteChannel();
                p.waitForFinished(-1);
                return p.readAllStandardOutput();
            };
            return bytes + cp("УМВД России по г. Твери\\nОтдел полиции № 1\r\nplace=г. Тверь\r\n"
                              "position=Участковый уполномоченный полиции\r\nsigner=П. И. Сидоров\r\n");
        }()));
        // the user's own blank, as the window keeps it
        const QString config = m_dir.filePath("config");
        QVERIFY(QDir().mkpath(config + "/orvalis"));
        QVERIFY(writeAll(config + "/orvalis/settings.ini",
                         "[blank]\nsigner=И. И. Иванов\nrank=майор полиции\nnumber=45/12\n"));
        // what went wrong, empty when the document was written without a word
        const auto exported = [&](const QStringList &args) {
            const Result r = run(QStringList{"export"} + args, QByteArray(), "ru_RU.UTF-8", config);
            return r.code == 0 ? QString::fromUtf8(r.err)
                               : QStringLiteral("exit %1: %2").arg(r.code).arg(QString::fromUtf8(r.err));
        };
        const QString out = m_dir.filePath("blank.html");
        const auto text = [&] {
            QString t = QString::fromUtf8(readAll(out));
            t.remove(QRegularExpression("<[^>]*>"));
            return t.replace(QChar(0x00A0), u' '); // the document's no-break spaces read as spaces
        };
        QCOMPARE(exported({"--date", "01.02.2026", year + "/kuznetsov.har", out}), QString());
        QString t = text();
        for (const char *shown : {"УМВД России по г. Твери", "Отдел полиции № 1", "г. Тверь",
                                  "01.02.2026 № 45/12", "ХАРАКТЕРИСТИКА", "на Кузнецова Петра Ильича",
                                  "Участковый уполномоченный полиции", "майор полиции", "П. И. Сидоров"})
            QVERIFY2(t.contains(QString::fromUtf8(shown)), shown);
        QVERIFY(!t.contains("Иванов")); // the department's signer comes first
        // another blank named, the options after the operands
        const QString other = m_dir.filePath("другой.ini");
        QVERIFY(writeAll(other, "[blank]\norganization=ОМВД России по Калининскому району\n"));
        QCOMPARE(exported({year + "/kuznetsov.har", out, "--kind=сведения", "--blank", other}), QString());
        t = text();
        QVERIFY(t.contains("ОМВД России по Калининскому району"));
        QVERIFY(!t.contains("Отдел полиции № 1"));
        QVERIFY(t.contains("СВЕДЕНИЯ"));
        QVERIFY(t.contains("И. И. Иванов"));
        QVERIFY(t.contains(QDate::currentDate().toString("dd.MM.yyyy")));
        // a woman's characteristic, to every format
        const QString her = year + "/kuznetsova.har";
        QVERIFY(QFile::copy(data("full_cp1251.har"), her));
        for (const auto &[key, value] : {std::pair{"name", "Кузнецова"},
                                         {"lastname", "Анна"},
                                         {"patronymic", "Ильинична"},
                                         {"sex", "1"}})
            QCOMPARE(run({"set", her, "main", key, value}).code, 0);
        for (const char *suffix : {"pdf", "odt", "docx", "html"}) {
            const QString document = m_dir.filePath(QStringLiteral("her.%1").arg(suffix));
            QCOMPARE(exported({her, document}), QString());
            const QByteArray bytes = readAll(document);
            QVERIFY2(bytes.startsWith(QByteArray(suffix) == "pdf"    ? QByteArray("%PDF-")
                                      : QByteArray(suffix) == "html" ? QByteArray("<!DOCTYPE html>")
                                                                     : QByteArray("PK\x03\x04", 4)),
                     suffix);
        }
        t = QString::fromUtf8(readAll(m_dir.filePath("her.html")));
        QVERIFY(t.contains("на Кузнецову Анну Ильиничну, родившуюся в мае 1980 года"));
        QVERIFY(t.contains("Ранее привлекалась к уголовной ответственности"));

        // "--" ends the options: a file may begin with a dash
        QVERIFY(QFile::copy(data("full_cp1251.har"), m_dir.filePath("-dash.har")));
        QProcess dash;
        dash.setWorkingDirectory(m_dir.path());
        dash.start(QStringLiteral(ORVALIS_HAR), {"export", "--", "-dash.har", "dash.html"});
        QVERIFY(dash.waitForFinished(-1));
        QCOMPARE(dash.exitCode(), 0);
        QVERIFY(QFile::exists(m_dir.filePath("dash.html")));
    }

    void exportRefusesBadOptions_data()
    {
        QTest::addColumn<QStringList>("options");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("message");
        QTest::newRow("unknown option") << QStringList{"--bogus"} << 2 << "неизвестный параметр «--bogus»";
        QTest::newRow("unknown kind")
            << QStringList{"--kind", "протокол"} << 2 << "неизвестный вид документа «протокол»";
        QTest::newRow("date not DD.MM.YYYY")
            << QStringList{"--date=2026-02-01"} << 2 << "дата «2026-02-01» не в виде ДД.ММ.ГГГГ";
        QTest::newRow("no such date") << QStringList{"--date", "30.02.2026"} << 2 << "дата «30.02.2026»";
        QTest::newRow("option without its value") << QStringList{"--blank"} << 2 << "нет значения";
        QTest::newRow("missing blank") << QStringList{"--blank", "/nonexistent/бланк.ini"} << 1
                                       << "Не удалось прочитать бланк «/nonexistent/бланк.ini»: файла нет";
    }
    void exportRefusesBadOptions()
    {
        QFETCH(QStringList, options);
        QFETCH(int, code);
        QFETCH(QString, message);
        const QString out = m_dir.filePath("refused.html");
        const QStringList operands{data("full_cp1251.har"), out};
        // a lone option goes last, where it lacks its value
        const Result r =
            run(QStringList{"export"} +
                (options.size() == 1 && options[0] == "--blank" ? operands + options : options + operands));
        QCOMPARE(r.code, code);
        QVERIFY2(QString::fromUtf8(r.err).contains(message), r.err.constData());
        QVERIFY(!QFile::exists(out));
    }

    // A name that is no UTF-8 (cp1251 from a Windows archive) is the name of its file for every
    // command: nothing is written to another file, and find prints the name's own bytes.
    void namesThatAreNoUtf8()
    {
        const QString folder = m_dir.filePath("bytes");
        QVERIFY(QDir().mkpath(folder));
        const QString script =
            QStringLiteral("cd \"$1\" && har=\"$2\" && cp \"$3\" $'\\xcf\\xe5\\xf2\\xf0.har' &&"
                           " \"$har\" set $'\\xcf\\xe5\\xf2\\xf0.har' main name "
                           "$'\\xd0\\x98\\xd0\\xb2\\xd0\\xb0\\xd0\\xbd' &&"
                           " \"$har\" get $'\\xcf\\xe5\\xf2\\xf0.har' main name >got &&"
                           " \"$har\" dump $'\\xcf\\xe5\\xf2\\xf0.har' >dumped &&"
                           " \"$har\" export $'\\xcf\\xe5\\xf2\\xf0.har' $'\\xcf\\xe5\\xf2\\xf0.html' &&"
                           " \"$har\" find . $'\\xd0\\x98\\xd0\\xb2\\xd0\\xb0\\xd0\\xbd' >found &&"
                           " \"$har\" list . >listed && \"$har\" list --json . >listed.json && \"$har\" list "
                           "--csv . >listed.csv && ls");
        QProcess p;
        p.start("bash", {"-c", script, "bash", folder, ORVALIS_HAR, data("full_cp1251.har")});
        QVERIFY(p.waitForFinished(-1));
        QVERIFY2(p.exitCode() == 0, p.readAllStandardError().constData());
        QStringList names = QString::fromLatin1(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        names.sort();
        QCOMPARE(names, QStringList({"dumped", "found", "got", "listed", "listed.csv", "listed.json",
                                     QString::fromLatin1("\xcf\xe5\xf2\xf0.har"),
                                     QString::fromLatin1("\xcf\xe5\xf2\xf0.html")}));
        QCOMPARE(readAll(folder + "/got"), QByteArray("Иван\n"));
        QVERIFY(readAll(folder + "/dumped").contains("\"name\": \"Иван\""));
        QCOMPARE(readAll(folder + "/found"), QByteArray("\xcf\xe5\xf2\xf0.har\n"));
        QVERIFY(readAll(folder + "/listed").contains(QByteArray("\n\xcf\xe5\xf2\xf0.har\tИван\t")));
        // JSON holds text: the bytes escaped, never the Windows-1251 guess "Петр.har" that a file
        // of that very name would share
        const QJsonArray listed = QJsonDocument::fromJson(readAll(folder + "/listed.json")).array();
        QStringList files;
        for (const QJsonValue &v : listed)
            files << v.toObject()["file"].toString();
        QCOMPARE(files, QStringList({"\\xCF\\xE5\\xF2\\xF0.har"}));
        // and so does the spreadsheet's table
        QVERIFY2(readAll(folder + "/listed.csv").contains(";\\xCF\\xE5\\xF2\\xF0.har;"),
                 readAll(folder + "/listed.csv").constData());
        QProcess::execute("rm", {"-rf", folder}); // names Qt cannot give back to the system
    }

    // Bytes are never turned into other bytes: cp1251 given on a UTF-8 command line is refused
    // by set, and a file whose UTF-8 BOM stands before cp1251 text is read but never rewritten.
    void bytesThatAreNoText()
    {
        const QString utf8 = m_dir.filePath("utf8.har");
        const QByteArray utf8Text = QStringLiteral("[main]\r\nname=Иванов\r\n").toUtf8();
        QVERIFY(writeAll(utf8, utf8Text));
        QProcess p;
        p.start("bash",
                {"-c", "\"$1\" set \"$2\" main lastname $'\\xc8\\xe2\\xe0\\xed'", "bash", ORVALIS_HAR, utf8});
        QVERIFY(p.waitForFinished(-1));
        QCOMPARE(p.exitCode(), 1);
        const QString err = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(err.contains(QStringLiteral("аргумент «Иван» — не текст UTF-8")), qPrintable(err));
        QCOMPARE(readAll(utf8), utf8Text);

        const QString lying = m_dir.filePath("bom.har");
        QStringEncoder cp("windows-1251");
        const QByteArray lyingText =
            "\xEF\xBB\xBF" +
            QByteArray(cp.encode(QStringLiteral("[main]\r\nname=Иванов\r\nlastname=Пётр\r\n")));
        QVERIFY(writeAll(lying, lyingText));
        const Result dumped = run({"dump", lying});
        QCOMPARE(dumped.code, 0);
        QVERIFY2(dumped.out.contains("\"lastname\": \"Пётр\""), dumped.out.constData());
        for (const QStringList &args :
             {QStringList{"set", lying, "main", "sex", "0"}, QStringList{"write", lying}}) {
            const Result r = run(args, dumped.out);
            QCOMPARE(r.code, 1);
            QVERIFY2(QString::fromUtf8(r.err).contains(
                         QStringLiteral("Не удалось записать файл «%1»: файл начинается "
                                        "с метки кодировки UTF-8")
                             .arg(lying)),
                     r.err.constData());
            QCOMPARE(readAll(lying), lyingText);
        }
    }

    // A value longer than the Windows program reads is written whole, with a warning that says
    // so; long notes are split into lines it reads whole, without one.
    void longValuesWarn()
    {
        const QString file = copyOfFullSample(m_dir.filePath("long.har"));
        const Result s = run({"set", file, "main", "reside_address", QString(2048, u'я')});
        QCOMPARE(s.code, 0);
        QVERIFY2(
            QString::fromUtf8(s.err).startsWith(QStringLiteral("orvalis-har: предупреждение: программа для "
                                                               "Windows читает только первые 2047 знаков")) &&
                s.err.contains("[main] reside_address"),
            s.err.constData());
        QCOMPARE(run({"get", file, "main", "reside_address"}).out, QString(2048, u'я').toUtf8() + '\n');
        QVERIFY(run({"set", file, "main", "reside_address", QString(2047, u'я')}).err.isEmpty());

        QJsonObject o = QJsonDocument::fromJson(run({"dump", file}).out).object();
        QJsonObject main = o.value("main").toObject();
        main.insert("name", QString(3000, u'я'));
        o.insert("main", main);
        o.insert("comment", QJsonArray({QString(3000, u'я')}));
        const Result w = run({"write", file}, QJsonDocument(o).toJson());
        QCOMPARE(w.code, 0);
        QVERIFY2(w.err.contains("«Фамилия»") && !w.err.contains("Заметки"), w.err.constData());
        QCOMPARE(run({"get", file, "comment", "count"}).out, QByteArray("2\n"));
    }

    // Folders deeper than the system's bound on a path cannot be listed by name: list and find
    // say which, rather than leave them out without a word.
    void foldersPastPathMaxAreReported()
    {
        const QString folder = m_dir.filePath("deep");
        QVERIFY(QDir().mkpath(folder));
        // deeper than Qt can remove, also when the test fails
        const auto removed = qScopeGuard([&] { QProcess::execute("rm", {"-rf", folder}); });
        QVERIFY(QFile::copy(data("full_cp1251.har"), folder + "/top.har"));
        // made from descriptors: by name the deepest of them cannot be reached
        int fd = ::open(QFile::encodeName(folder).constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        QVERIFY(fd >= 0);
        // long names, so that the path passes PATH_MAX well within the walk's depth bound, and
        // each its own, so that no level looks like a loop of the one above it
        QByteArray first;
        for (int i = 0; i < 20; ++i) {
            const QByteArray name = QByteArray(248, 'd') + QByteArray::number(10 + i);
            if (first.isEmpty())
                first = name;
            QVERIFY(::mkdirat(fd, name.constData(), 0755) == 0);
            const int sub = ::openat(fd, name.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
            ::close(fd);
            fd = sub;
            QVERIFY(fd >= 0);
        }
        const QByteArray sample = readAll(data("full_cp1251.har"));
        const int file = ::openat(fd, "deepest.har", O_WRONLY | O_CREAT | O_CLOEXEC, 0644);
        ::close(fd);
        QVERIFY(file >= 0);
        QCOMPARE(::write(file, sample.constData(), size_t(sample.size())), ssize_t(sample.size()));
        ::close(file);
        for (const QStringList &args :
             {QStringList{"list", folder}, QStringList{"find", folder, "Кузнецов"}}) {
            const Result r = run(args);
            QCOMPARE(r.code, 0);
            QVERIFY2(r.out.contains("top.har"), r.out.constData());
            const QString err = QString::fromUtf8(r.err);
            QVERIFY2(err.startsWith(
                         QStringLiteral("orvalis-har: предупреждение: не просмотрены папки, путь к которым "
                                        "длиннее 4096 байт, и всё, что в них: ") +
                         QString::fromLatin1(first) + u'/'),
                     qPrintable(err.left(200)));
        }
    }

    // A file past the reader's 64 MiB is refused by find after its first buffer, as by the
    // other commands, not after 64 MiB of it: counted in the bytes the process reads.
    void findRefusesAHugeFileUnread()
    {
        if (QStandardPaths::findExecutable("strace").isEmpty())
            QSKIP("strace is not installed");
        const QString folder = m_dir.filePath("huge");
        QVERIFY(QDir().mkpath(folder));
        QVERIFY(QFile::copy(data("full_cp1251.har"), folder + "/small.har"));
        QFile huge(folder + "/huge.har");
        QVERIFY(huge.open(QIODevice::WriteOnly));
        huge.write(readAll(data("full_cp1251.har")));
        QVERIFY(huge.resize(qint64(2) << 30)); // sparse: costs the disk nothing
        huge.close();
        const QString log = m_dir.filePath("huge.log");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("ASAN_OPTIONS", "detect_leaks=0"); // LeakSanitizer cannot work under strace
        p.setProcessEnvironment(env);
        p.start("strace", {"-f", "-qq", "-e", "trace=read", "-e", "signal=none", "-o", log, ORVALIS_HAR,
                           "find", folder, "Кузнецов"});
        QVERIFY(p.waitForFinished(-1));
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput(), QByteArray("small.har\n"));
        qint64 total = 0;
        const QRegularExpression returned(QStringLiteral("= (\\d+)$"));
        for (const QByteArray &line : readAll(log).split('\n')) {
            const QRegularExpressionMatch m = returned.match(QString::fromLatin1(line));
            if (m.hasMatch())
                total += m.captured(1).toLongLong();
        }
        qInfo("find read %lld bytes beside a 2 GiB file", total);
        QVERIFY2(total < 8 << 20, qPrintable(QString::number(total)));
        QFile::remove(huge.fileName());
    }

    // A browser's HTTP archive named .har: every command refuses it and leaves it as it was.
    void foreignFileIsRefused()
    {
        const QString file = m_dir.filePath("browser.har");
        const QByteArray archive = "{\"log\": {\"version\": \"1.2\", \"entries\": [{\"request\": {}}]}}\n";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(archive);
        f.close();
        for (const QStringList &args : {QStringList{"dump", file}, QStringList{"get", file, "main", "name"},
                                        QStringList{"set", file, "main", "name", "x"}}) {
            const Result r = run(args, R"({"main": {}})");
            QCOMPARE(r.code, 1);
            QVERIFY2(QString::fromUtf8(r.err).contains("Файл «" + file +
                                                       "» — не характеристика: это архив HTTP (JSON)"),
                     r.err.constData());
        }
        QCOMPARE(run({"write", file}, R"({"main": {}})").code, 1);
        QCOMPARE(readAll(file), archive);
    }

    // Another program's INI settings that open with a [main]: "dump | write" adds no key to them.
    void otherProgramsSettingsAreRefused()
    {
        const QString file = m_dir.filePath("NetworkManager.conf");
        const QByteArray settings = "[main]\nplugins=ifupdown,keyfile\n\n[ifupdown]\nmanaged=false\n";
        QFile f(file);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write(settings);
        f.close();
        const Result dumped = run({"dump", file});
        QCOMPARE(dumped.code, 1);
        QVERIFY2(
            QString::fromUtf8(dumped.err).contains("в его разделе [main] нет ни одного ключа характеристики"),
            dumped.err.constData());
        QCOMPARE(dumped.out, QByteArray());
        QCOMPARE(run({"write", file}, dumped.out).code, 1);
        QCOMPARE(run({"write", file}, run({"dump", data("full_cp1251.har")}).out).code, 1);
        QCOMPARE(run({"set", file, "main", "name", "x"}).code, 1);
        QCOMPARE(readAll(file), settings);
        // the Windows program's file of one key of ours opens
        const QString few = m_dir.filePath("few.har");
        QFile g(few);
        QVERIFY(g.open(QIODevice::WriteOnly));
        g.write("[main]\r\nbdate=??/??/1970\r\n");
        g.close();
        QCOMPARE(run({"dump", few}).code, 0);
    }

    // The card index from the command line: every file of the folder, sorted by path.
    void listAndFind()
    {
        const QString dir = m_dir.filePath("архив");
        QDir().mkpath(dir + "/b");
        QVERIFY(QFile::copy(data("full_cp1251.har"), dir + "/b/Кузнецов.har"));
        QVERIFY(QFile::copy(data("full_utf16.har"), dir + "/a.HAR"));
        QFile bad(dir + "/c.har");
        QVERIFY(bad.open(QIODevice::WriteOnly));
        bad.write(QByteArray("\0\0", 2));
        bad.close();

        const Result tsv = run({"list", dir});
        QCOMPARE(tsv.code, 0);
        const QList<QByteArray> lines = tsv.out.split('\n');
        QCOMPARE(lines.size(), 5); // a header, three files, the last line break
        QVERIFY(lines[0].startsWith(QString("Файл\tФамилия\tИмя\tОтчество\tДата рождения").toUtf8()));
        QVERIFY(lines[1].startsWith(QString("a.HAR\tКузнецов\tПётр\tИльич\t??/05/1980\tмужской").toUtf8()));
        QVERIFY(lines[2].startsWith(QString("b/Кузнецов.har\tКузнецов").toUtf8()));
        QVERIFY(lines[3].startsWith("c.har\t"));
        QVERIFY(QString::fromUtf8(lines[3]).contains("нулевые байты"));

        const Result json = run({"list", dir, "--json"});
        QCOMPARE(json.code, 0);
        const QJsonArray all = QJsonDocument::fromJson(json.out).array();
        QCOMPARE(all.size(), 3);
        const QJsonObject first = all[0].toObject();
        QCOMPARE(first.keys(), QStringList({"counts", "file", "format", "main"}));
        QCOMPARE(first["format"].toInt(), 2);
        QCOMPARE(first["file"].toString(), "a.HAR");
        const QJsonObject fromDump =
            QJsonDocument::fromJson(run({"dump", dir + "/a.HAR"}).out).object()["main"].toObject();
        QCOMPARE(first["main"].toObject(), fromDump);
        QCOMPARE(first["counts"].toObject()["previous_conviction"].toInt(), 2);
        QCOMPARE(all[2].toObject().keys(), QStringList({"error", "file", "format"}));

        const Result csv = run({"list", dir, "--csv"});
        QCOMPARE(csv.code, 0);
        QVERIFY(csv.out.startsWith("\xEF\xBB\xBF"));
        QVERIFY(csv.out.contains("\r\n"));

        QCOMPARE(run({"find", dir, "кузнецов", "ильич"}).out, QString("a.HAR\nb/Кузнецов.har\n").toUtf8());
        const QByteArray nulls = QString("a.HAR").toUtf8() + '\0' + QString("b/Кузнецов.har").toUtf8() + '\0';
        QCOMPARE(run({"find", "-0", dir, "кузнецов"}).out, nulls);
        QCOMPARE(run({"find", dir, "кузнецов", "--null"}).out, nulls);
        const Result none = run({"find", dir, "никого"});
        QCOMPARE(none.code, 0);
        QCOMPARE(none.out, QByteArray());
        QCOMPARE(run({"find", m_dir.filePath("нет")}).code, 2);
        const Result missing = run({"list", m_dir.filePath("нет такой")});
        QCOMPARE(missing.code, 1);
        QVERIFY(QString::fromUtf8(missing.err).contains("не найдена"));
    }

    // A folder larger than what is made ahead of the printing: each line still the file's own, in order.
    void listsALargeFolderInOrder()
    {
        const QString dir = m_dir.filePath("много");
        QDir().mkpath(dir);
        QStringList expected;
        for (int i = 0; i < 700; ++i) {
            const QString name = QString("%1.har").arg(i, 4, 10, QChar('0'));
            QFile f(dir + '/' + name);
            QVERIFY(f.open(QIODevice::WriteOnly));
            // files of different sizes, so that the threads finish out of order
            f.write("[main]\nname=N" + QByteArray::number(i) +
                    "\ncomment=" + QByteArray((i * 37) % 4000, 'x') + '\n');
            f.close();
            expected << name + "\tN" + QString::number(i);
        }
        const Result tsv = run({"list", dir});
        QCOMPARE(tsv.code, 0);
        QStringList got;
        const QList<QByteArray> lines = tsv.out.split('\n');
        for (const QByteArray &line : lines.mid(1, lines.size() - 2))
            got << QString::fromUtf8(line).section(u'\t', 0, 1);
        QCOMPARE(got, expected);
    }

    // The sizes and times of a large folder are asked by one set of helpers, not by a new set
    // for each few hundred files (10,000 files made 308 threads).
    void listStartsAFixedNumberOfThreads()
    {
        const QString dir = m_dir.filePath("нитки");
        QDir().mkpath(dir);
        constexpr int kFiles = 3000;
        for (int i = 0; i < kFiles; ++i) {
            QFile f(QStringLiteral("%1/%2.har").arg(dir).arg(i));
            QVERIFY(f.open(QIODevice::WriteOnly));
            f.write("[main]\nname=N" + QByteArray::number(i) + '\n');
        }
        const QString trace = m_dir.filePath("нитки.trace");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("LC_ALL", "C.UTF-8");
        env.insert("ASAN_OPTIONS", "detect_leaks=0"); // LeakSanitizer cannot work under strace
        p.setProcessEnvironment(env);
        p.start("strace", {"-f", "-qq", "-e", "trace=clone,clone3", "-o", trace, ORVALIS_HAR, "list", dir});
        p.waitForFinished(-1);
        QCOMPARE(p.exitCode(), 0);
        QCOMPARE(p.readAllStandardOutput().count('\n'), kFiles + 1);
        const qsizetype threads = readAll(trace).count("CLONE_THREAD");
        // the helpers that ask (16), the listers (8), the readers, and a few of Qt's and the sanitizers'
        QVERIFY2(threads <= 16 + 8 + QThread::idealThreadCount() + 4, qPrintable(QString::number(threads)));
    }

    // "-" where a file is read: the standard input, in any of the file's encodings.
    void standardInputForAFile()
    {
        for (const char *fixture : {"full_cp1251.har", "full_utf16.har"}) {
            const Result fromFile = run({"dump", data(fixture)});
            QCOMPARE(fromFile.code, 0);
            const Result fromInput = run({"dump", "-"}, readAll(data(fixture)));
            QVERIFY2(fromInput.code == 0, fromInput.err.constData());
            QCOMPARE(fromInput.out, fromFile.out);
            const Result got = run({"get", "-", "main", "name"}, readAll(data(fixture)));
            QCOMPARE(got.out, QString("Кузнецов\n").toUtf8());
        }
        const QString document = m_dir.filePath("from-input.html");
        const Result exported = run({"export", "-", document}, readAll(data("full_utf16.har")));
        QVERIFY2(exported.code == 0, exported.err.constData());
        QVERIFY(QString::fromUtf8(readAll(document)).contains("Кузнецов Пётр Ильич"));
        const Result foreign = run({"dump", "-"}, "[main]\nplugins=ifupdown,keyfile\n");
        QCOMPARE(foreign.code, 1);
        QVERIFY2(QString::fromUtf8(foreign.err).contains("«-» — не характеристика"), foreign.err.constData());
        QCOMPARE(foreign.out, QByteArray());
        const Result noKey = run({"get", "-", "main", "nothing"}, readAll(data("full_cp1251.har")));
        QCOMPARE(noKey.code, 1);
        // a file named "-" is still reached as ./-
        const QString dashed = m_dir.filePath("-");
        QVERIFY(QFile::copy(data("full_cp1251.har"), dashed));
        QProcess p;
        p.setWorkingDirectory(m_dir.path());
        p.start(ORVALIS_HAR, {"get", "./-", "main", "name"});
        QVERIFY(p.waitForFinished(-1));
        QCOMPARE(p.readAllStandardOutput(), QString("Кузнецов\n").toUtf8());
        QFile::remove(dashed);
    }

    // As the window: English under an English locale, Russian under a Russian one or under C.
    void messagesInTheInterfacesLanguage_data()
    {
        QTest::addColumn<QString>("program");
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("language"); // LANGUAGE, empty when unset
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("expected"); // on the standard error, or on the output for help
        const QStringList missing = {"dump", "/nonexistent/a.har"};
        QTest::newRow("en_US") << ORVALIS_HAR << "en_US.UTF-8"
                               << "" << missing << "orvalis-har: file “/nonexistent/a.har” not found\n";
        QTest::newRow("en_GB with LANGUAGE")
            << ORVALIS_HAR << "en_GB.UTF-8"
            << "en_GB:en" << missing << "orvalis-har: file “/nonexistent/a.har” not found\n";
        QTest::newRow("ru_RU") << ORVALIS_HAR << "ru_RU.UTF-8"
                               << "" << missing << "orvalis-har: файл «/nonexistent/a.har» не найден\n";
        QTest::newRow("C") << ORVALIS_HAR << "C.UTF-8"
                           << "" << missing << "orvalis-har: файл «/nonexistent/a.har» не найден\n";
        QTest::newRow("a reader's message in English")
            << ORVALIS_HAR << "en_US.UTF-8"
            << "" << QStringList{"dump", data("")} << "is a folder";
        QTest::newRow("a hint in English")
            << ORVALIS_HAR << "en_US.UTF-8"
            << "" << QStringList{"dump", "--bogus", "x"}
            << "orvalis-har: unknown option “--bogus”\nMore: orvalis-har dump --help\n";
        QTest::newRow("export in English") << ORVALIS_HAR << "en_US.UTF-8"
                                           << "" << QStringList{"export", "--date", "1.2", "a.har", "a.pdf"}
                                           << "orvalis-har: the date “1.2” is not DD.MM.YYYY";
        QTest::newRow("a folder's export in English")
            << ORVALIS_HAR << "en_US.UTF-8"
            << ""
            << QStringList{"export", "--replace", "--format", "html", data(""), m_dir.filePath("out-en")}
            << "documents written into “";
        QTest::newRow("a folder's export in Russian")
            << ORVALIS_HAR << "ru_RU.UTF-8"
            << ""
            << QStringList{"export", "--replace", "--format", "html", data(""), m_dir.filePath("out-ru")}
            << "документа.";
        QTest::newRow("help in English") << ORVALIS_HAR << "en_US.UTF-8"
                                         << "" << QStringList{"--help"} << "print the characteristic as JSON";
        QTest::newRow("a command's help in English")
            << ORVALIS_HAR << "en_US.UTF-8"
            << "" << QStringList{"find", "-h"} << "Usage:\n  orvalis-har find [-0] DIR WORD...";
#ifdef ORVALIS_PROGRAM
        QTest::newRow("the window's program in English")
            << ORVALIS_PROGRAM << "en_US.UTF-8"
            << "" << QStringList{"--help"} << "Usage: orvalis [FILE.har | FOLDER]";
        QTest::newRow("its usage error in English")
            << ORVALIS_PROGRAM << "en_US.UTF-8"
            << "" << QStringList{"a", "b"} << "orvalis: only one file can be given";
        QTest::newRow("the window's program in Russian")
            << ORVALIS_PROGRAM << "ru_RU.UTF-8"
            << "" << QStringList{"--help"} << "Использование: orvalis";
#endif
    }
    void messagesInTheInterfacesLanguage()
    {
        QFETCH(QString, program);
        QFETCH(QString, locale);
        QFETCH(QString, language);
        QFETCH(QStringList, args);
        QFETCH(QString, expected);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name :
             {"LANGUAGE", "LANG", "LC_MESSAGES", "DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        env.insert("LC_ALL", locale);
        if (!language.isEmpty())
            env.insert("LANGUAGE", language);
        p.setProcessEnvironment(env);
        p.start(program, args);
        QVERIFY(p.waitForFinished(-1));
        const QString text = QString::fromUtf8(p.readAllStandardOutput() + p.readAllStandardError());
        QVERIFY2(text.contains(expected), qPrintable(text));
    }

    // Every help within 80 columns, in each language.
    void helpFitsEightyColumns_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QStringList>("args");
        for (const QString locale : {"ru_RU.UTF-8", "en_US.UTF-8"}) {
            QTest::addRow("%s --help", qPrintable(locale)) << locale << QStringList{"--help"};
            for (const char *command : {"dump", "write", "get", "set", "export", "list", "find"})
                QTest::addRow("%s %s --help", qPrintable(locale), command)
                    << locale << QStringList{command, "--help"};
        }
    }
    void helpFitsEightyColumns()
    {
        QFETCH(QString, locale);
        QFETCH(QStringList, args);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.remove("LANGUAGE");
        env.insert("LC_ALL", locale);
        p.setProcessEnvironment(env);
        p.start(ORVALIS_HAR, args);
        QVERIFY(p.waitForFinished(-1));
        QCOMPARE(p.exitCode(), 0);
        const QStringList lines = QString::fromUtf8(p.readAllStandardOutput()).split('\n');
        QVERIFY(lines.size() > 2);
        for (const QString &line : lines)
            QVERIFY2(line.size() <= 80, qPrintable(QString("%1 columns: %2").arg(line.size()).arg(line)));
    }

    void helpAndVersion()
    {
        const Result help = run({"--help"});
        QCOMPARE(help.code, 0);
        QVERIFY(help.out.contains("orvalis-har dump FILE"));
        const Result version = run({"--version"});
        QCOMPARE(version.code, 0);
        QCOMPARE(version.out, QByteArray("orvalis-har " ORVALIS_VERSION "\n"));
    }

#ifdef ORVALIS_PROGRAM
    // The window's program answers --help and --version, and rejects a wrong command line,
    // where there is no display at all.
    void programWithoutADisplay_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<int>("code");
        QTest::addColumn<QString>("output");
        QTest::newRow("help") << QStringList{"--help"} << 0 << "Использование: orvalis";
        QTest::newRow("version") << QStringList{"--version"} << 0 << "orvalis " ORVALIS_VERSION "\n";
        QTest::newRow("Qt's options are Qt's")
            << QStringList{"-style", "fusion", "--version"} << 0 << "orvalis ";
        QTest::newRow("unknown option")
            << QStringList{"--frobnicate"} << 2 << "неизвестный параметр «--frobnicate»";
        QTest::newRow("two files") << QStringList{"a.har", "b.har"} << 2 << "только один файл";
    }
    void programWithoutADisplay()
    {
        QFETCH(QStringList, args);
        QFETCH(int, code);
        QFETCH(QString, output);
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        p.setProcessEnvironment(env);
        p.start(ORVALIS_PROGRAM, args);
        QVERIFY(p.waitForFinished(-1));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), code);
        const QString text =
            QString::fromUtf8(code == 0 ? p.readAllStandardOutput() : p.readAllStandardError());
        QVERIFY2(text.contains(output), qPrintable(text));
    }

    // A Wayland session without XWayland and without Qt's Wayland plugin: a word, not a crash.
    void waylandWithoutItsPlugin()
    {
        const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + "/platforms");
        if (!platforms.entryList({"libqwayland*"}, QDir::Files).isEmpty())
            QSKIP("Qt's Wayland plugin is installed here");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        for (const char *name : {"DISPLAY", "QT_QPA_PLATFORM"})
            env.remove(name);
        env.insert("WAYLAND_DISPLAY", "wayland-orvalis-test");
        p.setProcessEnvironment(env);
        p.start(ORVALIS_PROGRAM, {});
        QVERIFY(p.waitForFinished(-1));
        QCOMPARE(p.exitStatus(), QProcess::NormalExit);
        QCOMPARE(p.exitCode(), 1);
        const QString text = QString::fromUtf8(p.readAllStandardError());
        QVERIFY2(text.contains("установите пакет qt6-wayland"), qPrintable(text));
        // and in English under an English locale
        env.remove("LANGUAGE");
        env.insert("LC_ALL", "en_US.UTF-8");
        QProcess english;
        english.setProcessEnvironment(env);
        english.start(ORVALIS_PROGRAM, {});
        QVERIFY(english.waitForFinished(-1));
        QCOMPARE(english.exitCode(), 1);
        const QString told = QString::fromUtf8(english.readAllStandardError());
        QVERIFY2(told.contains("install the package qt6-wayland"), qPrintable(told));
    }
#endif

    // The locales a desktop is installed with, each writing and each reading: the files, the
    // dumps and the lists are the same whichever the locale. The C library's locales are made for
    // the test, so that its own number and date forms are in force as well as Qt's.
    void localesReadEachOthersFiles()
    {
        const QString made = m_dir.filePath("locales");
        QDir().mkpath(made);
        qputenv("LOCPATH", QFile::encodeName(made));
        for (const char *name : {"ru_RU", "en_US", "en_GB", "de_DE"}) {
            QProcess localedef;
            localedef.start("localedef", {"-i", name, "-f", "UTF-8", made + "/" + name + ".UTF-8"});
            QVERIFY2(localedef.waitForFinished(-1) && localedef.exitCode() == 0,
                     localedef.readAllStandardError().constData());
        }
        struct Desktop
        {
            const char *locale;
            const char *salary;                  // as the user types it there
            QByteArray registration, row0, row1; // as a program that followed the locale wrote them
                                                 // there (under C: ISO)
            const char *row0Dump;
        };
        const Desktop desktops[] = {
            {"ru_RU.UTF-8", "1500,25", "15.03.2010 5:49:50", "01.02.2003", "17.11.1997", R"("2003-02-01")"},
            {"en_US.UTF-8", "1500.25", "3/15/2010 5:49:50 AM", "2/1/2003", "11/17/1997",
             R"({"kept": "2/1/2003"})"},
            {"en_GB.UTF-8", "1500.25", "15/03/2010 05:49:50", "01/02/2003", "17/11/1997",
             R"({"kept": "01/02/2003"})"},
            {"de_DE.UTF-8", "1500,25", "15.03.2010 05:49:50", "01.02.2003", "17.11.1997", R"("2003-02-01")"},
            {"C.UTF-8", "1500.25", "2010-03-15 05:49:50", "2003-02-01", "1997-11-17", R"("2003-02-01")"},
        };
        QByteArray written;
        QMap<QByteArray, QByteArray> seen; // what each reading gave under the first reader
        for (const Desktop &w : desktops) {
            const QString dir = m_dir.filePath(QStringLiteral("desktops/") + w.locale);
            QDir().mkpath(dir);
            // written by this program under the locale
            const QString file = dir + "/new.har";
            const Result dump = run({"dump", data("full_cp1251.har")}, {}, w.locale);
            QCOMPARE(run({"write", file}, dump.out, w.locale).code, 0);
            const Result set = run({"set", file, "main", "salary", w.salary}, {}, w.locale);
            QVERIFY2(set.code == 0, set.err.constData());
            if (written.isEmpty())
                written = readAll(file);
            QCOMPARE(readAll(file), written);
            QVERIFY(written.contains("salary=1500,25\r\n"));
            // and as a program that followed the locale wrote it there
            QVERIFY(
                writeAll(dir + "/old.har", "[main]\r\nregistration_date=" + w.registration +
                                               "\r\nsalary=35000.5\r\n[previous_conviction]\r\ncount=2\r\n"
                                               "date0=" +
                                               w.row0 + "\r\ndate1=" + w.row1 + "\r\n"));
            for (const Desktop &r : desktops) {
                const QByteArray what = QByteArray(w.locale) + " in ";
                const Result ours = run({"dump", file}, {}, r.locale);
                QCOMPARE(ours.code, 0);
                QCOMPARE(ours.out, seen.value("new", ours.out));
                seen["new"] = ours.out;
                const Result old = run({"dump", dir + "/old.har"}, {}, r.locale);
                QCOMPARE(old.code, 0);
                QCOMPARE(old.out, seen.value(what + "old", old.out));
                seen[what + "old"] = old.out;
                QVERIFY2(old.out.contains(R"("registration_date": "2010-03-15")") &&
                             old.out.contains(R"("salary": "35000.5")") &&
                             old.out.contains(QByteArray(R"("date": )") + w.row0Dump) &&
                             old.out.contains(R"("date": "1997-11-17")"),
                         old.out.constData());
                for (const char *form : {"--json", "--csv", ""}) {
                    const QStringList args = QByteArray(form).isEmpty() ? QStringList{"list", dir}
                                                                        : QStringList{"list", dir, form};
                    const Result list = run(args, {}, r.locale);
                    QCOMPARE(list.code, 0);
                    // the rows; a table's header is in the interface's language
                    const QByteArray rows =
                        QByteArray(form) == "--json" ? list.out : list.out.mid(list.out.indexOf('\n'));
                    QVERIFY(rows.contains("new.har") && rows.contains("old.har"));
                    QCOMPARE(rows, seen.value(what + form, rows));
                    seen[what + form] = rows;
                }
            }
            // a save keeps what no reader can tell as it stood
            const Result old = run({"dump", dir + "/old.har"}, {}, w.locale);
            QCOMPARE(run({"write", dir + "/old.har"}, old.out, "ru_RU.UTF-8").code, 0);
            const QByteArray resaved = readAll(dir + "/old.har");
            QVERIFY2(
                resaved.contains("registration_date=15.03.2010 5:49:50\r\n") &&
                    resaved.contains("salary=35000,5\r\n") && resaved.contains("date1=17.11.1997\r\n") &&
                    resaved.contains(
                        "date0=" + (QByteArray(w.row0Dump).startsWith('"') ? "01.02.2003" : w.row0) + "\r\n"),
                resaved.constData());
        }
    }

    // A value its field cannot hold is refused, and the file stays as it was; one it can is
    // written in the file's own form.
    void setTakesOnlyWhatTheFieldHolds_data()
    {
        QTest::addColumn<QString>("section");
        QTest::addColumn<QString>("key");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("stored"); // empty: refused
        QTest::addColumn<QString>("message");
        QTest::newRow("salary, words") << "main"
                                       << "salary"
                                       << "abc"
                                       << ""
                                       << "поле «Размер зарплаты»: «abc» не читается как число";
        QTest::newRow("salary, a point") << "main"
                                         << "salary"
                                         << "35000.5"
                                         << "35000,5"
                                         << "";
        QTest::newRow("salary, a comma") << "main"
                                         << "salary"
                                         << "35000,50"
                                         << "35000,5"
                                         << "";
        QTest::newRow("years, words") << "main"
                                      << "in_marriage_years"
                                      << "много"
                                      << ""
                                      << "поле «Сколько лет в браке»: «много» не является целым числом";
        QTest::newRow("years") << "main"
                               << "in_marriage_years"
                               << "05"
                               << "5"
                               << "";
        QTest::newRow("a flag, words") << "main"
                                       << "working"
                                       << "да"
                                       << ""
                                       << "«да» не является целым числом";
        QTest::newRow("sex") << "main"
                             << "sex"
                             << "0"
                             << "0"
                             << "";
        QTest::newRow("address date, ISO") << "main"
                                           << "registration_date"
                                           << "2011-04-05"
                                           << "05.04.2011"
                                           << "";
        QTest::newRow("address date with time") << "main"
                                                << "reside_date"
                                                << "5.4.2011 5:49:50"
                                                << "05.04.2011 5:49:50"
                                                << "";
        QTest::newRow("address date, US or British")
            << "main"
            << "reside_date"
            << "3/4/2010"
            << ""
            << "«3/4/2010» можно прочесть и как 03.04.2010, и как 04.03.2010";
        QTest::newRow("address date out of the pickers' range") << "main"
                                                                << "reside_date"
                                                                << "01.01.1600"
                                                                << ""
                                                                << "дата вне допустимого диапазона";
        QTest::newRow("row date") << "previous_conviction"
                                  << "date1"
                                  << "1997-11-17"
                                  << "17.11.1997"
                                  << "";
        QTest::newRow("row date, words") << "previous_administrative"
                                         << "date0"
                                         << "вчера"
                                         << ""
                                         << "«вчера» не читается как дата";
        QTest::newRow("free text stays as given") << "main"
                                                  << "bdate"
                                                  << " 3/4/2010 "
                                                  << " 3/4/2010 "
                                                  << "";
        QTest::newRow("a row's other key") << "previous_conviction"
                                           << "dateX"
                                           << "abc"
                                           << "abc"
                                           << "";
    }
    void setTakesOnlyWhatTheFieldHolds()
    {
        QFETCH(QString, section);
        QFETCH(QString, key);
        QFETCH(QString, value);
        QFETCH(QString, stored);
        QFETCH(QString, message);
        const QString file = m_dir.filePath("set.har");
        QFile::remove(file);
        QVERIFY(QFile::copy(data("full_cp1251.har"), file));
        QFile(file).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
        const QByteArray before = readAll(file);
        const Result set = run({"set", file, section, key, value});
        if (stored.isEmpty()) {
            QCOMPARE(set.code, 1);
            QVERIFY2(
                QString::fromUtf8(set.err).contains("Не удалось записать файл «" + file + "»: " + message) ||
                    QString::fromUtf8(set.err).contains(message),
                set.err.constData());
            QCOMPARE(readAll(file), before);
        } else {
            QCOMPARE(set.err, QByteArray());
            QCOMPARE(set.code, 0);
            QCOMPARE(QString::fromUtf8(run({"get", file, section, key}).out), stored + "\n");
        }
    }
};

QTEST_GUILESS_MAIN(CliTest)
#include "tst_cli.moc"
