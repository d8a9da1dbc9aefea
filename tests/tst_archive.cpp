// SPDX-License-Identifier: GPL-3.0-or-later
// The card index below the windows: which files a folder holds, what a search matches, how the
// index follows changes in the folder, and the list as CSV.
#include "cardindex.h"
#include "csvexport.h"
#include "entrylist.h"
#include "filename.h"
#include "files.h"
#include "filter.h"
#include "harfile.h"
#include "inifile.h"
#include "recordcache.h"
#include "scan.h"
#include "slowfolder.h"
#include "textmatch.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <fcntl.h>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <unistd.h>

namespace {

QByteArray fixture()
{
    QFile f(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"));
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// A characteristic saved into `path` (as UTF-16LE when asked), through the program's writer.
void save(const TCharacteristic &c, const QString &path, bool utf16 = false)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    IniFile ini;
    if (utf16)
        ini.parse(QByteArrayLiteral("\xFF\xFE"), nullptr);
    QString error;
    QVERIFY(har::storeCharacteristic(c, FormatSettings::russian(), &ini, &error));
    QVERIFY2(ini.save(path, &error), qPrintable(error));
}

TCharacteristic person()
{
    TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
    c.surname = "Фёдоров";
    c.givenName = "Пётр";
    c.birthDate = "??/05/1980";
    c.registrationAddress = "г. Тверь, ул. Озёрная, д. 3";
    c.resideAddress = "пос. Лесной";
    c.previousConviction = {{QDate(2003, 2, 1), "средняя тяжесть", true}};
    c.description = {{"По месту работы", "положительно"}};
    c.comment = {"Увлекается рыбалкой."};
    return c;
}

// `count` copies of the fixture, in six folders under `source`.
bool writeInSixFolders(const QString &source, int count)
{
    for (int i = 0; i < count; ++i) {
        if (!writeAll(QStringLiteral("%1/%2/%3.har").arg(source).arg(i % 6).arg(i), fixture()))
            return false;
    }
    return true;
}

QStringList relativePaths(const QList<archive::FoundFile> &files)
{
    QStringList out;
    for (const archive::FoundFile &f : files)
        out << f.relativePath;
    out.sort();
    return out;
}

} // namespace

class ArchiveTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Every .har of any letter case, in every subfolder, through links without loops; a file
    // that cannot be read is a row of its own with its reason.
    void findingTheFiles()
    {
        QTemporaryDir dir;
        const QByteArray good = fixture();
        writeAll(dir.filePath("a.har"), good);
        writeAll(dir.filePath("sub/B.HAR"), good);
        writeAll(dir.filePath("sub/deeper/c.Har"), good);
        writeAll(dir.filePath("sub/notes.txt"), "не характеристика");
        writeAll(dir.filePath("damaged.har"), QByteArray("[main]\r\nname=x\0\0", 16));
        writeAll(dir.filePath("browser.har"), "{\"log\": {\"version\": \"1.2\", \"entries\": []}}");
        writeAll(dir.filePath("toomany.har"), "[comment]\r\ncount=200000\r\n");
        writeAll(dir.filePath("empty.har"), "");
        QVERIFY(QFile::link(dir.filePath("nowhere.har"), dir.filePath("broken.har")));
        QVERIFY(QFile::link(dir.path(), dir.filePath("sub/loop")));       // back to the start
        QVERIFY(QFile::link(dir.filePath("sub"), dir.filePath("alias"))); // the same folder again
        QDir(dir.path()).mkdir("folder.har");                             // a folder, whatever its name

        const archive::Found found = archive::findFiles(dir.path());
        QStringList names;
        for (const QString &p : relativePaths(found.files))
            names << p.section('/', -1);
        names.sort();
        QCOMPARE(names, QStringList({"B.HAR", "a.har", "broken.har", "browser.har", "c.Har", "damaged.har",
                                     "empty.har", "toomany.har"}));

        // Whatever each file gives, reading it leaves no descriptor open: thousands are read.
        const auto openDescriptors = [] {
            return QDir("/proc/self/fd")
                .entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot)
                .size();
        };
        const qsizetype openBefore = openDescriptors();
        QMap<QString, QString> errors;
        for (const archive::FoundFile &f : found.files) {
            const ArchiveEntry e = archive::readEntry(f, true, FormatSettings::system());
            errors.insert(f.relativePath.section('/', -1), e.error);
            if (e.isReadable() && f.relativePath.endsWith("a.har"))
                QCOMPARE(e.surname, "Кузнецов");
        }
        QCOMPARE(openDescriptors(), openBefore);
        QVERIFY(errors["a.har"].isEmpty());
        QVERIFY(errors["empty.har"].contains("файл пуст")); // no person to list
        QVERIFY(errors["damaged.har"].contains("нулевые байты"));
        QVERIFY(errors["browser.har"].contains("не характеристика: это архив HTTP"));
        QVERIFY(errors["toomany.har"].contains("[comment]"));
        QVERIFY(errors["broken.har"].contains("ссылка указывает на файл, которого нет"));
        if (::geteuid() != 0) {
            writeAll(dir.filePath("closed.har"), good);
            QFile(dir.filePath("closed.har")).setPermissions({});
            const archive::Found again = archive::findFiles(dir.path());
            for (const archive::FoundFile &f : again.files) {
                if (f.relativePath == "closed.har")
                    QVERIFY(
                        archive::readEntry(f, false, FormatSettings::system()).error.contains("нет прав"));
            }
        }
    }

    // A file that begins with "[" is a characteristic only when it reads as one: a JSON array
    // on one line or on many, and a text whose first line is no section, are told as such.
    void filesBeginningWithABracket_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("error"); // a part of the reason; empty: read
        QTest::addRow("a characteristic") << fixture() << QString();
        QTest::addRow("its first line spaced")
            << QByteArray("  [ main ]  \r\n" + fixture().mid(8)) << QString();
        QTest::addRow("a JSON array")
            << QByteArray("[\n  {\"log\": {\"entries\": []}},\n  {\"a\": 1}\n]\n") << "это документ JSON";
        QTest::addRow("a JSON array on one line")
            << QByteArray("[{\"main\": {\"name\": \"Кузнецов\"}}]\n") << "это документ JSON";
        QTest::addRow("an unclosed first line")
            << QByteArray("[main\nкупить хлеб\nпозвонить\n") << "это не текст INI";
    }
    void filesBeginningWithABracket()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, error);
        QTemporaryDir dir;
        QVERIFY(writeAll(dir.filePath("a.har"), bytes));
        const archive::Found found = archive::findFiles(dir.path());
        QCOMPARE(found.files.size(), 1);
        const ArchiveEntry e = archive::readEntry(found.files.first(), true, FormatSettings::system());
        if (error.isEmpty()) {
            QVERIFY2(e.isReadable(), qPrintable(e.error));
            QCOMPARE(e.surname, "Кузнецов");
        } else {
            QVERIFY2(e.error.contains(error), qPrintable(e.error));
        }
    }

    // Every word typed in some text of the characteristic, case and "ё" aside.
    // Links lead the walk to folders inside its folder only: never to the rest of the disk, nor
    // into the system's own folders, and what was left out is told. A file of a name that is
    // no UTF-8 is found and read by its own bytes.
    void linksStayInsideTheFolder()
    {
        QTemporaryDir outside, dir;
        writeAll(outside.filePath("far.har"), fixture());
        writeAll(dir.filePath("inner/near.har"), fixture());
        QVERIFY(QFile::link(outside.path(), dir.filePath("elsewhere")));
        QVERIFY(QFile::link("/", dir.filePath("root")));
        QVERIFY(QFile::link("/proc/self", dir.filePath("process")));
        QVERIFY(QFile::link(dir.filePath("inner"), dir.filePath("shortcut")));
        const QByteArray odd = QFile::encodeName(dir.path()) + "/\xCF\xE5\xF2\xF0\xEE\xE2.har";
        QVERIFY(QFile::copy(dir.filePath("inner/near.har"), dir.filePath("plain")));
        QVERIFY(::rename(QFile::encodeName(dir.filePath("plain")).constData(), odd.constData()) == 0);

        const archive::Found found = archive::findFiles(dir.path());
        QStringList names;
        for (const QString &p : relativePaths(found.files))
            names << storage::displayFileName(p);
        QCOMPARE(names, QStringList({"inner/near.har", "Петров.har"}));
        QStringList leftOut = found.leftOut;
        leftOut.sort();
        QCOMPARE(leftOut, QStringList({"elsewhere", "process", "root"}));
        for (const archive::FoundFile &f : found.files) {
            const ArchiveEntry e = archive::readEntry(f, false, FormatSettings::system());
            QVERIFY2(e.isReadable(), qPrintable(e.error));
            QCOMPARE(e.surname, "Кузнецов");
        }
        // Asked for /proc itself, the walk reads nothing there.
        QVERIFY(archive::findFiles("/proc").files.isEmpty());

        // A folder beside the archive whose name begins like the archive's is outside it too.
        QTemporaryDir parent;
        writeAll(parent.filePath("Архив/own.har"), fixture());
        writeAll(parent.filePath("Архив-2019/other.har"), fixture());
        QVERIFY(QFile::link(parent.filePath("Архив-2019"), parent.filePath("Архив/прошлый")));
        const archive::Found archive = archive::findFiles(parent.filePath("Архив"));
        QCOMPARE(relativePaths(archive.files), QStringList({"own.har"}));
        QCOMPARE(archive.leftOut, QStringList({"прошлый"}));
    }

    // A link loop a server follows (Samba: "петля -> ." or "-> ..") reaches its clients as real
    // folders with new inode numbers at every level; made here as real folders holding what
    // such a client shows. The walk stops at the folder that shows one above it again, or past
    // the depth bound, says where, and finds every file once; a folder named as the one it is in
    // but holding other files is an archive's own.
    void loopsAShareHides_data()
    {
        QTest::addColumn<QStringList>("made"); // files; a name ending in '/' is an empty folder
        QTest::addColumn<QStringList>("files");
        QTest::addColumn<QStringList>("loops");
        QTest::addColumn<bool>("sameTime"); // every folder's, as the folder shown again has its own
        QStringList self, parent, deep, named;
        QString level;
        for (int i = 0; i < 6; ++i, level += QStringLiteral("петля/"))
            self << level + "a.har" << level + "b.har";
        self << level;
        parent << "x.har"
               << "sub/y.har"
               << "sub/петля/x.har"
               << "sub/петля/sub/y.har"
               << "sub/петля/sub/петля/x.har"
               << "sub/петля/sub/петля/sub/";
        level.clear();
        QStringList deepFiles;
        for (int i = 1; i <= archive::kMaxDepth + 3; ++i) {
            level += QStringLiteral("d%1/").arg(i);
            if (i % 10 == 0 || i >= archive::kMaxDepth) {
                deep << level + "f.har";
                if (i <= archive::kMaxDepth)
                    deepFiles << level + "f.har";
            }
        }
        QString tooDeep;
        for (int i = 1; i <= archive::kMaxDepth + 1; ++i)
            tooDeep += QStringLiteral("d%1/").arg(i);
        tooDeep.chop(1);
        named << "Иванов/Иванов/a.har"
              << "Иванов/b.har"
              << "Иванов/Иванов/Иванов/c.har";
        QTest::newRow("a link to its own folder")
            << self << QStringList({"a.har", "b.har"}) << QStringList({"петля"}) << true;
        QTest::newRow("a link to the folder above")
            << parent << QStringList({"sub/y.har", "x.har"}) << QStringList({"sub/петля"}) << true;
        QTest::newRow("deeper than the bound") << deep << deepFiles << QStringList({tooDeep}) << false;
        QTest::newRow("a folder named as its own") << named << named << QStringList() << false;
        // unpacked into a folder of its own name: the same names as the folder above, not its time
        QTest::newRow("a folder unpacked into its own name")
            << QStringList({"Архив/Архив/a.har"}) << QStringList({"Архив/Архив/a.har"}) << QStringList()
            << false;
    }
    void loopsAShareHides()
    {
        QFETCH(QStringList, made);
        QFETCH(QStringList, files);
        QFETCH(QStringList, loops);
        QFETCH(bool, sameTime);
        QTemporaryDir dir;
        for (const QString &path : made) {
            if (path.endsWith(u'/'))
                QVERIFY(QDir().mkpath(dir.filePath(path)));
            else
                QVERIFY(writeAll(dir.filePath(path), fixture()));
        }
        QStringList folders{dir.path()};
        for (QDirIterator it(dir.path(), QDir::Dirs | QDir::NoDotAndDotDot, QDirIterator::Subdirectories);
             it.hasNext();)
            folders << it.next();
        for (qsizetype i = 0; i < folders.size(); ++i) {
            const timespec at{1600000000 + (sameTime ? 0 : i), 0};
            const timespec times[2] = {at, at};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(folders[i]).constData(), times, 0), 0);
        }
        const archive::Found found = archive::findFiles(dir.path());
        QStringList names = relativePaths(found.files);
        names.sort();
        files.sort();
        QCOMPARE(names, files);
        QCOMPARE(found.loops, loops);
        // The card index the same, and it says so.
        CardIndex index;
        QSignalSpy finished(&index, &CardIndex::scanFinished);
        index.setFolder(dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && !index.isScanning(), 60000);
        QCOMPARE(index.count(), int(files.size()));
        QCOMPARE(index.loops(), loops);
    }

    // The liability filters find a person whose box is ticked as well as one with rows in the
    // list, whichever the other says.
    void liabilityByBoxOrRows_data()
    {
        QTest::addColumn<bool>("box");
        QTest::addColumn<int>("rows");
        QTest::addColumn<bool>("liable");
        QTest::newRow("box and rows") << true << 1 << true;
        QTest::newRow("box, no rows") << true << 0 << true;
        QTest::newRow("rows, no box") << false << 2 << true;
        QTest::newRow("neither") << false << 0 << false;
    }
    void liabilityByBoxOrRows()
    {
        QFETCH(bool, box);
        QFETCH(int, rows);
        QFETCH(bool, liable);
        QTemporaryDir dir;
        TCharacteristic c = TCharacteristic::blank(QDate(2026, 1, 1));
        c.criminalOnus = c.administrativeOnus = box;
        for (int i = 0; i < rows; ++i) {
            c.previousConviction.append(TLiabilityEntry{Typed<QDate>(QDate(2001, 1, 1)), "тяжкое"});
            c.previousAdministrative.append(
                TLiabilityEntry{Typed<QDate>(QDate(2002, 1, 1)), "ст. 20.1 КоАП"});
        }
        QString error;
        QVERIFY2(har::saveFile(c, dir.filePath("a.har"), FormatSettings::system(), &error),
                 qPrintable(error));
        const archive::Found found = archive::findFiles(dir.path());
        QCOMPARE(found.files.size(), 1);
        const ArchiveEntry e = archive::readEntry(found.files[0], false, FormatSettings::system());
        QCOMPARE(e.hasCriminalLiability(), liable);
        QCOMPARE(e.hasAdministrativeLiability(), liable);
    }

    void matching_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("matches");
        QTest::addColumn<bool>("ruledOut"); // the file's bytes alone show it cannot match
        QTest::newRow("surname, another case") << "ФЁДОРОВ" << true << false;
        QTest::newRow("ё typed as е") << "федоров" << true << false;
        QTest::newRow("е in the text, ё typed") << "тв\u0451рь" << true << false;
        QTest::newRow("part of a word") << "озер" << true << false;
        QTest::newRow("several words") << "петр  озерная" << true << false;
        QTest::newRow("one word missing") << "петр сидоров" << false << true;
        QTest::newRow("birth-date text") << "??/05" << true << false;
        QTest::newRow("a list cell") << "средняя" << true << false;
        QTest::newRow("a yes/no cell") << "да" << true << false;
        QTest::newRow("a liability date") << "01.02.2003" << true << false;
        QTest::newRow("another date as the lists show them") << "15.06.1985" << false << false;
        // a date word may stand in the file in any form of dates: the bytes never rule it out
        QTest::newRow("another date as birth dates are written") << "15/06/1985" << false << false;
        QTest::newRow("a statement") << "положительно" << true << false;
        QTest::newRow("the notes") << "рыбалкой" << true << false;
        QTest::newRow("no match") << "Кузнецов" << false << true;
        QTest::newRow("the residence address") << "лесной" << true << false;
        QTest::newRow("nothing typed") << "   " << true << false;
    }
    // A word is found at every place of a text, the last places included, and a text with
    // its first and last letters but another middle is no match: in a text kept a byte a
    // letter and in one that holds a letter without a byte (kept as UTF-16).
    void wordsAtEveryPlace()
    {
        for (const QString word : {"к", "ку", "кузнецов", "озёрная улица дом", "ул. №5"}) {
            const archive::Query query(word);
            const QString w = archive::normalized(word);
            QString near = w;
            if (w.size() > 2)
                near[1] = u'щ';
            for (int before = 0; before <= 20; ++before) {
                for (int after : {0, 1, 7, 8, 9, 15, 16, 17}) {
                    const QString pad = QString(before, u'а'), tail = QString(after, u'б');
                    // the letter without a byte before the text and after it
                    for (const auto &[head, end] :
                         {std::pair<QString, QString>{"", ""}, {"中\n", ""}, {"", "\n中"}}) {
                        const bool compact = head.isEmpty() && end.isEmpty();
                        const QString where =
                            word + QString(" at %1, %2").arg(before).arg(compact ? "compact" : "wide");
                        const archive::SearchText whole(head + pad + w + tail + end),
                            other(head + pad + near + tail + end), cut(head + pad + w.chopped(1) + end);
                        QVERIFY2(whole.isCompact() == compact && other.isCompact() == compact &&
                                     cut.isCompact() == compact,
                                 qPrintable(where));
                        QVERIFY2(query.matches(whole), qPrintable(where));
                        if (w.size() > 2)
                            QVERIFY2(!query.matches(other), qPrintable(where));
                        QVERIFY2(!query.matches(cut), qPrintable(where));
                    }
                }
            }
        }
        // a letter no byte stands for is found in a text that has it, and in no compact text
        QVERIFY(archive::Query("中").matches(archive::SearchText("а中б")));
        QVERIFY(!archive::Query("中").matches(archive::SearchText("абв")));
        // both letters, and the pair the other way round, are no match for a pair
        for (const QString &end : {QString(), QString("中")}) {
            QVERIFY(!archive::Query("ку").matches(archive::SearchText("к у ук" + end)));
            QVERIFY(!archive::Query("к1").matches(archive::SearchText("к 1 1к" + end)));
            QVERIFY(archive::Query("к1").matches(archive::SearchText("к 1 к1" + end)));
            // every pair of the word, and not the word
            QVERIFY(!archive::Query("кузнецов").matches(archive::SearchText("кузне нецов" + end)));
        }
    }

    void matching()
    {
        QFETCH(QString, typed);
        QFETCH(bool, matches);
        QFETCH(bool, ruledOut);
        const archive::Query query(typed);
        QCOMPARE(query.isEmpty() || query.matches(archive::searchText(person(), FormatSettings::russian())),
                 matches);
        // a file's bytes never rule out what its characteristic matches, in either encoding, and
        // rule out what a word missing from them cannot
        QTemporaryDir dir;
        for (bool utf16 : {false, true}) {
            const QString path = dir.filePath(utf16 ? "u.har" : "c.har");
            save(person(), path, utf16);
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadOnly));
            QCOMPARE(query.mayMatchFile(f.readAll()), !ruledOut);
        }
    }

    // The window's filter: every word in some text of the entry, the narrowings by the marks; a
    // file that could not be read only while nothing is asked; a search that can only narrow the
    // last one said so.
    void filterOfTheWindow_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<bool>("criminal");
        QTest::addColumn<bool>("administrative");
        QTest::addColumn<QList<int>>("shown");
        QTest::newRow("nothing asked") << "" << false << false << QList<int>{0, 1, 2, 3};
        QTest::newRow("a word") << "озерная" << false << false << QList<int>{0, 1};
        QTest::newRow("two words, one of them in each")
            << "федоров лесной" << false << false << QList<int>{0};
        QTest::newRow("a word nowhere") << "тверская" << false << false << QList<int>{};
        QTest::newRow("criminal") << "" << true << false << QList<int>{0};
        QTest::newRow("administrative, by the box alone") << "" << false << true << QList<int>{3};
        QTest::newRow("a word and a narrowing") << "озёрная" << true << false << QList<int>{0};
        QTest::newRow("both narrowings") << "" << true << true << QList<int>{};
    }
    void filterOfTheWindow()
    {
        QFETCH(QString, typed);
        QFETCH(bool, criminal);
        QFETCH(bool, administrative);
        QFETCH(QList<int>, shown);
        const FormatSettings fs = FormatSettings::system();
        EntryList entries;
        const auto add = [&](const TCharacteristic &c) {
            ArchiveEntry e;
            e.criminal = int(c.previousConviction.size());
            e.administrative = int(c.previousAdministrative.size());
            e.administrativeOnus = c.administrativeOnus;
            e.haystack = archive::searchText(c, fs);
            entries.push_back(std::move(e));
        };
        add(person()); // criminal, «Озёрная», «Лесной»
        TCharacteristic neighbour = person();
        neighbour.surname = "Смирнов";
        neighbour.resideAddress.clear();
        neighbour.previousConviction.clear();
        add(neighbour);
        ArchiveEntry damaged;
        damaged.error = "файл повреждён";
        entries.push_back(std::move(damaged));
        TCharacteristic fined = TCharacteristic::blank(QDate(2026, 12, 16));
        fined.administrativeOnus = true;
        add(fined);
        archive::Filter filter;
        for (int id = 0; id < int(entries.size()); ++id)
            filter.mark(entries, id);
        filter.set(typed, criminal, administrative);
        const std::vector<char> accepted = filter.acceptedAmong(entries, {0, 1, 2, 3});
        QList<int> got, one;
        for (int id = 0; id < int(entries.size()); ++id) {
            if (accepted[size_t(id)])
                got << id;
            if (filter.accepts(entries, id))
                one << id;
        }
        QCOMPARE(got, shown);
        QCOMPARE(one, shown);
        QCOMPARE(filter.acceptedAmong(entries, {1}), std::vector<char>({0, char(shown.contains(1)), 0, 0}));
        // a letter more can only narrow; a letter less, a narrowing dropped, a date cannot
        QVERIFY(!filter.set("озё", false, false));
        QVERIFY(filter.set("озёр", false, false));
        QVERIFY(filter.set("озёр", true, false));
        QVERIFY(!filter.set("озёр", false, false));
        QVERIFY(!filter.set("оз", false, false));
        QVERIFY(!filter.set("05.1980", false, false));
        QVERIFY(!filter.set("05.1980 оз", false, false));
    }

    // A date word typed in any of the usual forms is the same date, found in every date of the
    // record, by `find` (which looks at the bytes first) as by the window's search.
    void dateWordsInEveryForm_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QStringList>("found"); // of the files below, by the field with the date
        const QStringList every = {"birth", "registration", "residence", "criminal", "administrative"};
        for (const char *typed : {"02.04.1981", "02/04/1981", "2.4.1981", "2/4/1981", "02-04-1981",
                                  "1981-04-02", "02.04", "2/4", "04.1981", "4/1981", "02.04.19", "02/0"})
            QTest::addRow("%s", typed) << QString(typed) << every;
        QTest::addRow("an unknown day") << "??.05.1980" << QStringList{"partial"};
        QTest::addRow("an unknown day, with slashes") << "??/05/1980" << QStringList{"partial"};
        QTest::addRow("a month and year of a partial date") << "5.1980" << QStringList{"partial"};
        QTest::addRow("in the notes") << "17.3.1999" << QStringList{"notes"};
        QTest::addRow("in the notes, as typed there") << "17/03/1999" << QStringList{"notes"};
        QTest::addRow("another day") << "03.04.1981" << QStringList();
        QTest::addRow("day and month the other way round") << "04.02.1981" << QStringList();
        QTest::addRow("no date, two figures") << "1.2.3" << QStringList();
    }
    void dateWordsInEveryForm()
    {
        QFETCH(QString, typed);
        QFETCH(QStringList, found);
        static QTemporaryDir dir;
        if (!QFile::exists(dir.filePath("birth.har"))) {
            const QDate date(1981, 4, 2), other(2010, 10, 10);
            const auto make = [&](const QString &name, const std::function<void(TCharacteristic &)> &set) {
                TCharacteristic c = TCharacteristic::blank(other);
                c.surname = "Фёдоров";
                c.birthDate = "10/10/2010";
                c.previousConviction = {{other, "средняя тяжесть", true}};
                set(c);
                save(c, dir.filePath(name + ".har"), name == "residence");
            };
            make("birth", [](TCharacteristic &c) { c.birthDate = "02/04/1981"; });
            make("registration", [&](TCharacteristic &c) {
                c.registrationDate = TDateTime::fromDate(date, pickerTimeOfDay());
            });
            make("residence",
                 [&](TCharacteristic &c) { c.resideDate = TDateTime::fromDate(date, pickerTimeOfDay()); });
            make("criminal", [&](TCharacteristic &c) {
                c.previousConviction.append({date, "тяжкое", true});
            });
            make("administrative", [&](TCharacteristic &c) {
                c.previousAdministrative = {{date, "штраф", false}};
            });
            make("partial", [](TCharacteristic &c) { c.birthDate = "??/05/1980"; });
            make("notes", [](TCharacteristic &c) { c.comment = {"Переехал 17/03/1999 в Тверь."}; });
        }
        QStringList expected = found;
        expected.sort();
        QStringList byFind;
        for (const archive::FoundFile &f : archive::findMatching(dir.path(), archive::Query(typed)).files)
            byFind << f.relativePath.chopped(4);
        byFind.sort();
        QCOMPARE(byFind, expected);
        // the window's search, with the lists' dates shown in the forms of three locales
        for (const QLocale &locale : {QLocale(QLocale::Russian, QLocale::Russia),
                                      QLocale(QLocale::English, QLocale::UnitedStates), QLocale::c()}) {
            const FormatSettings fs = FormatSettings::fromLocale(locale);
            const archive::Query query(typed, fs);
            QStringList bySearch;
            for (const archive::FoundFile &f : archive::findFiles(dir.path()).files) {
                const ArchiveEntry e = archive::readEntry(f, true, fs);
                QVERIFY2(e.isReadable(), qPrintable(e.error));
                if (query.matches(e.haystack))
                    bySearch << f.relativePath.chopped(4);
            }
            bySearch.sort();
            QVERIFY2(bySearch == expected, qPrintable(locale.name() + ": " + bySearch.join(u' ')));
        }
    }

    // Lists come in the order of the names' code points, as their UTF-8 bytes sort: a letter past
    // the BMP after one of U+E000–U+FFFF, though its first UTF-16 unit is smaller.
    void sortedByCodePoint()
    {
        const QStringList names = {QStringLiteral("я.har"),           QStringLiteral("\U0001F600.har"),
                                   QStringLiteral("b/a.har"),         QStringLiteral("\uFF21.har"),
                                   QStringLiteral("b.har"),           QStringLiteral("\uFF21\U0001F600.har"),
                                   QStringLiteral("\uFF21\uFF21.har")};
        QList<archive::FoundFile> files;
        for (const QString &n : names)
            files.append({n, n, -1, 0, QString()});
        archive::sortByPath(&files);
        QStringList sorted;
        for (const archive::FoundFile &f : std::as_const(files))
            sorted << f.relativePath;
        QCOMPARE(sorted,
                 QStringList({QStringLiteral("b.har"), QStringLiteral("b/a.har"), QStringLiteral("я.har"),
                              QStringLiteral("\uFF21.har"), QStringLiteral("\uFF21\uFF21.har"),
                              QStringLiteral("\uFF21\U0001F600.har"), QStringLiteral("\U0001F600.har")}));
    }

    // "find" over a folder gives exactly what the window's search shows.
    void findMatchesTheSearch()
    {
        QTemporaryDir dir;
        TCharacteristic a = person(), b = person(), c = person();
        b.surname = "Иванов";
        b.comment = {"Федоров — его сосед."};
        c.surname = "Смирнов";
        c.registrationAddress = "ул. Ленина";
        save(a, dir.filePath("x/a.har"));
        save(b, dir.filePath("b.har"), true);
        save(c, dir.filePath("y/z/c.har"));
        const auto find = [&](const QString &typed) {
            QList<archive::FoundFile> files = archive::findMatching(dir.path(), archive::Query(typed)).files;
            archive::sortByPath(&files);
            QStringList out;
            for (const archive::FoundFile &f : std::as_const(files))
                out << f.relativePath;
            return out;
        };
        QCOMPARE(find("федоров"), QStringList({"b.har", "x/a.har"}));
        QCOMPARE(find("озёрная"), QStringList({"b.har", "x/a.har"}));
        QCOMPARE(find("нет"), QStringList({"b.har", "x/a.har", "y/z/c.har"})); // the yes/no cells
        QCOMPARE(find("ленина смирнов"), QStringList({"y/z/c.har"}));
        QCOMPARE(find("никто"), QStringList());
    }

    // Files are read while the walk goes on, on all cores: over many folders of many files,
    // every match is found once.
    void findReadsWhileItWalks()
    {
        QTemporaryDir dir;
        QStringList expected;
        for (int folder = 0; folder < 40; ++folder) {
            const QString sub = QString("%1/%2").arg(folder % 5).arg(folder);
            QVERIFY(QDir(dir.path()).mkpath(sub));
            for (int i = 0; i < 15; ++i) {
                const QString name = QString("%1/%2.har").arg(sub).arg(i);
                const bool hit = (folder * 15 + i) % 3 == 0;
                QFile f(dir.filePath(name));
                QVERIFY(f.open(QIODevice::WriteOnly));
                f.write(QString("[main]\nname=%1\n").arg(hit ? "Кузнецов" : "Смирнов").toUtf8());
                f.close();
                if (hit)
                    expected << name;
            }
        }
        std::sort(expected.begin(), expected.end(),
                  [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
        QList<archive::FoundFile> found = archive::findMatching(dir.path(), archive::Query("кузнецов")).files;
        archive::sortByPath(&found);
        QStringList got;
        for (const archive::FoundFile &f : std::as_const(found))
            got << f.relativePath;
        QCOMPARE(got, expected);
    }

    // Files added, changed, renamed and removed by other programs update their rows.
    void followsTheFolder()
    {
        QTemporaryDir dir;
        save(person(), dir.filePath("one.har"));
        CardIndex index;
        QSignalSpy finished(&index, &CardIndex::scanFinished);
        index.setFolder(dir.path());
        QVERIFY(finished.wait(10000));
        QCOMPARE(index.count(), 1);
        const auto surnames = [&] {
            QStringList out;
            for (int id = 0; id < int(index.entries().size()); ++id) {
                if (!index.isRemoved(id))
                    out << index.entries()[size_t(id)].relativePath + "=" +
                               index.entries()[size_t(id)].surname;
            }
            out.sort();
            return out;
        };
        TCharacteristic other = person();
        other.surname = "Новиков";
        save(other, dir.filePath("sub/two.har")); // a new folder with a new file
        QTRY_COMPARE_WITH_TIMEOUT(surnames(), QStringList({"one.har=Фёдоров", "sub/two.har=Новиков"}), 3000);
        other.surname = "Новикова";
        save(other, dir.filePath("sub/two.har"));
        QTRY_COMPARE_WITH_TIMEOUT(surnames(), QStringList({"one.har=Фёдоров", "sub/two.har=Новикова"}), 3000);
        QVERIFY(QFile::rename(dir.filePath("one.har"), dir.filePath("sub/renamed.har")));
        QTRY_COMPARE_WITH_TIMEOUT(surnames(),
                                  QStringList({"sub/renamed.har=Фёдоров", "sub/two.har=Новикова"}), 3000);
        QVERIFY(QFile::remove(dir.filePath("sub/two.har")));
        QTRY_COMPARE_WITH_TIMEOUT(surnames(), QStringList({"sub/renamed.har=Фёдоров"}), 3000);

        // what no notification tells (a network folder), the light check finds
        writeAll(dir.filePath("sub/renamed.har"), fixture() + "\r\n");
        index.checkNow();
        QTRY_COMPARE_WITH_TIMEOUT(surnames(), QStringList({"sub/renamed.har=Кузнецов"}), 3000);
    }

    // The light check asks a folder whose time has not changed nothing more; one whose time
    // changed, or that tells no time (smbnetfs), is read again; a walk that trusts no folder
    // times sees a file rewritten in place.
    void folderTimesSpareTheLightCheck()
    {
        QTemporaryDir dir;
        const QString sub = dir.filePath("sub");
        const QString a = dir.filePath("sub/a.har");
        writeAll(a, fixture());
        archive::FolderCache cache;
        const auto walk = [&](bool trust) {
            QStringList out;
            for (const archive::FoundFile &f :
                 archive::findFiles(dir.path(), {QString()}, true, &cache, trust).files)
                out << QStringLiteral("%1=%2").arg(f.relativePath).arg(f.size);
            out.sort();
            return out;
        };
        const auto setFolderTime = [&](qint64 seconds) {
            const struct timespec times[2] = {{seconds, 0}, {seconds, 0}};
            QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(sub).constData(), times, 0), 0);
        };
        const QString size = QString::number(fixture().size());
        setFolderTime(1700000000);
        QCOMPARE(walk(false), QStringList{"sub/a.har=" + size});
        writeAll(a, fixture() + "\r\n"); // rewritten in place: the folder's time stays
        setFolderTime(1700000000);
        QCOMPARE(walk(true), QStringList{"sub/a.har=" + size});
        QCOMPARE(walk(false), QStringList{"sub/a.har=" + QString::number(fixture().size() + 2)});
        writeAll(dir.filePath("sub/b.har"), fixture());
        setFolderTime(1700000100);
        QCOMPARE(walk(true),
                 QStringList({"sub/a.har=" + QString::number(fixture().size() + 2), "sub/b.har=" + size}));
        setFolderTime(0);
        QCOMPARE(walk(false).size(), 2);
        QVERIFY(QFile::remove(dir.filePath("sub/b.har")));
        setFolderTime(0);
        QCOMPARE(walk(true), QStringList{"sub/a.har=" + QString::number(fixture().size() + 2)});
    }

    // Each check begins when the last has ended, however long it took (here: no interval at all,
    // checks one after another from the first reading on), and a file whose size and time are
    // unchanged is never read again, a damaged one no more than another.
    void checksLongerThanTheirInterval()
    {
        QTemporaryDir dir;
        constexpr int kFiles = 1500;
        for (int i = 0; i < kFiles; ++i)
            QVERIFY(writeAll(dir.filePath(QStringLiteral("%1/%2.har").arg(i % 10).arg(i)), fixture()));
        QVERIFY(writeAll(dir.filePath("испорчен.har"), QByteArray("[main]\r\n\0\0", 10)));
        CardIndex index;
        index.setCheckInterval(0);
        QSignalSpy finished(&index, &CardIndex::scanFinished);
        QSignalSpy changed(&index, &CardIndex::changed);
        int queued = 0;
        connect(&index, &CardIndex::progress, this,
                [&queued](int, int total) { queued = std::max(queued, total); });
        index.setFolder(dir.path());
        // past the tenth check, which asks every file for its size and time; or a file read twice
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() > CardIndex::kFullCheckEvery + 1 || queued > kFiles + 1 ||
                                     !changed.isEmpty(),
                                 3600000);
        QCOMPARE(index.count(), kFiles + 1);
        QCOMPARE(index.unreadable(), 1);
        QCOMPARE(queued, kFiles + 1);
        QCOMPARE(changed.count(), 0);
    }

    // "Остановить": reading ends now, the index keeps what it has and reads nothing more, not even
    // what the folder's changes or the light check would.
    void stoppingByTheUser()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 600; ++i)
            QVERIFY(writeAll(dir.filePath(QStringLiteral("%1/%2.har").arg(i % 6).arg(i)), fixture()));
        CardIndex index;
        QSignalSpy finished(&index, &CardIndex::scanFinished);
        index.setFolder(dir.path());
        QVERIFY(index.isScanning());
        index.cancel();
        QCOMPARE(finished.count(), 1);
        QVERIFY(!index.isScanning());
        QVERIFY(index.isStopped());
        const int kept = index.count();
        QVERIFY(writeAll(dir.filePath("new.har"), fixture()));
        index.checkNow();
        QCoreApplication::processEvents(); // whatever was under way may deliver now: it is not taken
        QVERIFY(!index.isScanning());
        QCOMPARE(index.count(), kept);
        index.setFolder(dir.path()); // opened again: read anew
        QVERIFY(!index.isStopped());
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 2, 3600000);
        QCOMPARE(index.count(), 601);
    }

    // Closing the index while it walks a slow share returns at once: the walk stops where it is,
    // asking the server nothing more (counted by slowfs, a FUSE folder that waits in every
    // operation).
    void closingStopsTheWalk()
    {
        constexpr int kFolders = 40;
        long asked = 0;
        {
            SlowFolder slow(100000); // 0.1 s in each operation
            if (!slow.isMounted())
                QSKIP("slowfs could not mount (not built: it needs libfuse3-dev; or FUSE needs root or "
                      "fusermount3)");
            for (int i = 0; i < kFolders * 3; ++i)
                QVERIFY(writeAll(QStringLiteral("%1/%2/%3.har").arg(slow.source()).arg(i % kFolders).arg(i),
                                 fixture()));
            const long before = slow.operations();
            {
                CardIndex index;
                index.setFolder(slow.mount());
                QTRY_VERIFY_WITH_TIMEOUT(slow.operations() > before, 3600000); // the walk is under way
            }
            asked = slow.operations() - before;
        }
        // a whole walk asks at least three times for each folder and once for each file
        QVERIFY2(asked < 30, qPrintable(QString::number(asked)));
    }

    // What the first reading queued before knowing its size is done with once read: a file removed
    // since goes at the next check.
    void removedAfterTheFirstReading()
    {
        QTemporaryDir dir;
        for (int i = 0; i < 20; ++i)
            QVERIFY(writeAll(dir.filePath(QStringLiteral("%1/%2.har").arg(i % 4).arg(i)), fixture()));
        CardIndex index;
        QSignalSpy finished(&index, &CardIndex::scanFinished);
        index.setFolder(dir.path());
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 3600000);
        QCOMPARE(index.count(), 20);
        QVERIFY(QFile::remove(dir.filePath("1/5.har")));
        index.checkNow();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 2, 3600000);
        QCOMPARE(index.count(), 19);
    }

    // A folder read for the first time takes its files' sizes and times from their reading, not from
    // questions before it (on a share, one less for each file): the checks after it read none of
    // the files again.
    void firstReadingAsksOnlyOnce()
    {
        SlowFolder slow(20000); // 20 ms in each operation
        if (!slow.isMounted())
            QSKIP("slowfs could not mount (not built: it needs libfuse3-dev; or FUSE needs root or "
                  "fusermount3)");
        constexpr int kFiles = 60;
        QVERIFY(writeInSixFolders(slow.source(), kFiles));
        CardIndex index;
        index.setCheckInterval(0); // checks one after another while the files are read
        QSignalSpy finished(&index, &CardIndex::scanFinished);
        QSignalSpy changed(&index, &CardIndex::changed); // a record read again
        index.setFolder(slow.mount());
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() >= 3, 3600000);
        QCOMPARE(index.count(), kFiles);
        QCOMPARE(changed.count(), 0);
        // each record with the size and time of its file, as a later check compares them
        for (const ArchiveEntry &e : index.entries()) {
            struct stat st;
            QCOMPARE(::stat(QFile::encodeName(slow.source() + '/' + e.relativePath).constData(), &st), 0);
            QCOMPARE(e.size, qint64(st.st_size));
            QCOMPARE(e.modifiedNs, qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec);
        }
    }

    // The check after a folder's first reading asks each folder for its time, not each file:
    // the listings of that reading are kept although it asked no file for its size.
    void theCheckAfterTheFirstReadingAsksTheFolders()
    {
        SlowFolder slow(1000);
        if (!slow.isMounted())
            QSKIP("slowfs could not mount (not built: it needs libfuse3-dev; or FUSE needs root or "
                  "fusermount3)");
        constexpr int kFiles = 60;
        QVERIFY(writeInSixFolders(slow.source(), kFiles));
        CardIndex index;
        index.setCheckInterval(3600000);     // checked below, when asked
        index.setFileCheckInterval(3600000); // a share's: the files are asked for less often
        QSignalSpy finished(&index, &CardIndex::scanFinished);
        QSignalSpy changed(&index, &CardIndex::changed);
        index.setFolder(slow.mount());
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 1, 3600000);
        const long before = slow.operations();
        index.checkNow();
        QTRY_VERIFY_WITH_TIMEOUT(finished.count() == 2, 3600000);
        QCOMPARE(index.count(), kFiles);
        QCOMPARE(changed.count(), 0);
        QCOMPARE_LT(slow.operations() - before, long(kFiles / 2)); // seven folders, a few questions each
        // a file added since is found (once the client asks the server for the folder's time
        // again: it keeps what it was told for a second), and only it read
        QVERIFY(writeAll(slow.source() + "/3/новый.har", fixture()));
        while (index.count() == kFiles) {
            const qsizetype checks = finished.count();
            index.checkNow();
            QTRY_VERIFY_WITH_TIMEOUT(finished.count() > checks, 3600000);
        }
        QCOMPARE(index.count(), kFiles + 1);
        QCOMPARE(changed.count(), 0);
    }

    // The names that repeat from one person to the next are kept once, whether read from the
    // files or from the records an earlier run kept, and so is an address lived at as registered.
    void repeatedTextsKeptOnce()
    {
        QTemporaryDir dir;
        // 3.har: lives where registered
        QByteArray same;
        QByteArray registered;
        for (const QByteArray &line : fixture().split('\n')) {
            if (line.startsWith("registration_address="))
                registered = line.mid(int(qstrlen("registration_address=")));
            same += line.startsWith("reside_address=") ? "reside_address=" + registered : line;
            same += '\n';
        }
        same.chop(1);
        for (const QString name : {"1.har", "2.har", "3.har"})
            QVERIFY(writeAll(dir.filePath(name), name == u"3.har" ? same : fixture()));
        for (int opening = 0; opening < 2; ++opening) {
            CardIndex index;
            index.setCheckInterval(3600000);
            QSignalSpy finished(&index, &CardIndex::scanFinished);
            index.setFolder(dir.path());
            QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty() && !index.isScanning(), 60000);
            QCOMPARE(index.count(), 3);
            const ArchiveEntry &a = index.entries()[0], &b = index.entries()[2];
            QCOMPARE(a.givenName, b.givenName);
            QCOMPARE(a.givenName.constData(), b.givenName.constData());
            QCOMPARE(a.surname.constData(), b.surname.constData());
            QCOMPARE(a.patronymic.constData(), b.patronymic.constData());
            for (const ArchiveEntry &e : index.entries()) {
                if (e.relativePath == u"3.har") {
                    QCOMPARE(e.resideAddress, u"г. Тверь, ул. Советская, д. 12, кв. 4");
                    QCOMPARE(e.resideAddress.constData(), e.registrationAddress.constData());
                }
            }
        }
    }

    // A folder opened again shows what an earlier run kept and reads only the files whose size
    // or time changed; the records are for the owner's eyes only, and a damaged copy is none.
    void recordsKeptBetweenRuns()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.har"), b = dir.filePath("b.har");
        save(person(), a, true);
        TCharacteristic other = person();
        other.surname = "Новиков";
        other.comment = {"Пишет письма 中文."}; // a search text with a letter cp1251 lacks
        save(other, b, true);
        // each file as its surname, and whether its notes are found as they stand
        const auto surnames = [&] {
            CardIndex index;
            QSignalSpy finished(&index, &CardIndex::scanFinished);
            index.setFolder(dir.path());
            if (!finished.wait(10000))
                return QStringList{"не дочитано"};
            QStringList out;
            for (const ArchiveEntry &e : index.entries()) {
                const QString notes = e.relativePath == "a.har" ? "рыбалкой" : "письма 中文";
                out << e.relativePath + "=" + e.surname +
                           (archive::Query(e.surname + " " + notes).matches(e.haystack) ? ""
                                                                                        : " (не найден)");
            }
            out.sort();
            return out;
        };
        QCOMPARE(surnames(), QStringList({"a.har=Фёдоров", "b.har=Новиков"}));
        QCOMPARE(surnames(), QStringList({"a.har=Фёдоров", "b.har=Новиков"})); // both as kept
        const QString kept = RecordCache::fileFor(QFileInfo(dir.path()).absoluteFilePath());
        struct stat st;
        QCOMPARE(::stat(QFile::encodeName(kept).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0600u);
        QCOMPARE(::stat(QFile::encodeName(RecordCache::location()).constData(), &st), 0);
        QCOMPARE(st.st_mode & 0777, 0700u);

        // a.har: other bytes of the same size and time, so it is not read again; b.har: new.
        QCOMPARE(::stat(QFile::encodeName(a).constData(), &st), 0);
        QByteArray bytes = readAll(a);
        const QString from = "Фёдоров", to = "Фёдорин";
        bytes.replace(QByteArray(reinterpret_cast<const char *>(from.utf16()), from.size() * 2),
                      QByteArray(reinterpret_cast<const char *>(to.utf16()), to.size() * 2));
        writeAll(a, bytes);
        const struct timespec times[2] = {st.st_atim, st.st_mtim};
        QCOMPARE(::utimensat(AT_FDCWD, QFile::encodeName(a).constData(), times, 0), 0);
        other.surname = "Новикова";
        save(other, b, true);
        QCOMPARE(surnames(), QStringList({"a.har=Фёдоров", "b.har=Новикова"}));

        writeAll(kept, readAll(kept).left(100));
        QCOMPARE(surnames(), QStringList({"a.har=Фёдорин", "b.har=Новикова"}));
    }

    // Records kept by a program of other columns (a value more or less, of another kind) are not
    // read as if they were this one's: the layout they were written in is kept with them.
    void recordsOfAnotherLayoutDropped()
    {
        QTemporaryDir dir;
        const QString folder = QFileInfo(dir.path()).absoluteFilePath();
        save(person(), folder + "/a.har");
        {
            CardIndex index;
            QSignalSpy finished(&index, &CardIndex::scanFinished);
            index.setFolder(folder);
            QVERIFY(finished.wait(3600000));
        } // kept as it goes
        const auto kept = [&] {
            return RecordCache(folder).load([](std::vector<ArchiveEntry> &&, qint64) {});
        };
        QCOMPARE(kept(), qint64(1));
        const QString file = RecordCache::fileFor(folder);
        QByteArray bytes = readAll(file);
        QVERIFY(bytes.contains("sex:int "));
        QVERIFY(writeAll(file, bytes.replace("sex:int ", "sex:txt ")));
        QCOMPARE(kept(), qint64(0));
    }

    // A file this program writes just as the folder opens is read at once (refresh()); the
    // record an earlier run kept of it, coming in after, never takes the fresh one's place.
    void aFreshRecordStaysWhenTheKeptOnesComeIn()
    {
        QTemporaryDir dir;
        const QString a = dir.filePath("a.har"), b = dir.filePath("b.har");
        save(person(), a, true);
        TCharacteristic other = person();
        other.surname = "Новиков";
        save(other, b, true);
        {
            CardIndex first;
            QSignalSpy finished(&first, &CardIndex::scanFinished);
            first.setFolder(dir.path());
            QVERIFY(finished.wait(10000));
        }
        QVERIFY(QFile::exists(RecordCache::fileFor(QFileInfo(dir.path()).absoluteFilePath())));
        TCharacteristic saved = person();
        saved.surname = "Фёдорин";
        save(saved, a, true);

        CardIndex index;
        QSignalSpy finished(&index, &CardIndex::scanFinished);
        QStringList shown; // a.har's surname each time the index tells of new or changed rows
        const auto look = [&] {
            for (int id = 0; id < int(index.entries().size()); ++id) {
                if (!index.isRemoved(id) && index.entries()[size_t(id)].relativePath == u"a.har")
                    shown << index.entries()[size_t(id)].surname;
            }
        };
        connect(&index, &CardIndex::added, this, look);
        connect(&index, &CardIndex::changed, this, look);
        index.setFolder(dir.path());
        index.refresh(a);
        QVERIFY(finished.wait(10000));
        QVERIFY(!shown.isEmpty());
        QVERIFY2(!shown.contains("Фёдоров"), qPrintable(shown.join(", ")));
        look();
        QCOMPARE(shown.last(), "Фёдорин");
    }

    // The kept records are read a piece at a time, the first of a screenful: a damaged piece is
    // left out and its files read again, the rest taken as kept; a file changed since is read
    // again.
    void recordsKeptInPieces()
    {
        QTemporaryDir dir;
        const QString folder = QFileInfo(dir.path()).absoluteFilePath();
        const int files = RecordCache::kFirstPiece + RecordCache::kPiece + 100;
        for (int i = 0; i < files; ++i)
            QVERIFY(writeAll(QStringLiteral("%1/%2/%3.har").arg(folder).arg(i % 7).arg(i), fixture()));
        // how many files an opening read, and the surnames it shows
        const auto open = [&](int *read) {
            CardIndex index;
            QSignalSpy finished(&index, &CardIndex::scanFinished);
            *read = 0;
            connect(&index, &CardIndex::progress, this,
                    [read](int, int total) { *read = std::max(*read, total); });
            index.setFolder(folder);
            [&] { QVERIFY(finished.wait(3600000)); }();
            QMap<QString, int> surnames;
            for (int id = 0; id < int(index.entries().size()); ++id) {
                if (!index.isRemoved(id))
                    ++surnames[index.entries()[size_t(id)].surname];
            }
            return surnames;
        };
        const auto pieces = [&] {
            QList<int> sizes;
            RecordCache(folder).load([&sizes](std::vector<ArchiveEntry> &&piece, qint64 all) {
                QCOMPARE(all, qint64(files));
                sizes << int(piece.size());
            });
            return sizes;
        };
        int read = 0;
        QCOMPARE(open(&read), (QMap<QString, int>{{"Кузнецов", files}}));
        QCOMPARE(read, files);
        QCOMPARE(pieces(), QList<int>({RecordCache::kFirstPiece, RecordCache::kPiece, 100}));

        // a byte in the middle of the file: within the second piece
        const QString kept = RecordCache::fileFor(folder);
        QByteArray bytes = readAll(kept);
        bytes[bytes.size() / 2] = char(bytes[bytes.size() / 2] ^ 0x20);
        QVERIFY(writeAll(kept, bytes));
        QCOMPARE(pieces(), QList<int>({RecordCache::kFirstPiece, 100}));
        QCOMPARE(open(&read), (QMap<QString, int>{{"Кузнецов", files}}));
        QCOMPARE(read, RecordCache::kPiece);
        QCOMPARE(pieces(), QList<int>({RecordCache::kFirstPiece, RecordCache::kPiece, 100}));

        // cut within the last piece: the pieces before it count
        QVERIFY(writeAll(kept, readAll(kept).chopped(10)));
        QCOMPARE(pieces(), QList<int>({RecordCache::kFirstPiece, RecordCache::kPiece}));
        QCOMPARE(open(&read), (QMap<QString, int>{{"Кузнецов", files}}));
        QCOMPARE(read, 100);

        TCharacteristic changed = person();
        save(changed, QStringLiteral("%1/3/3.har").arg(folder));
        QCOMPARE(open(&read), (QMap<QString, int>{{"Кузнецов", files - 1}, {"Фёдоров", 1}}));
        QCOMPARE(read, 1);
    }

    // A copy of the entries (what the thread that keeps them reads) shares them until the index
    // changes one: then that entry's block is the index's own, and the copy keeps what it had.
    void entriesSharedUntilChanged()
    {
        EntryList list;
        constexpr size_t kEntries = EntryList::kBlock * 2 + 10;
        for (size_t i = 0; i < kEntries; ++i) {
            ArchiveEntry e;
            e.surname = QString::number(i);
            list.push_back(std::move(e));
        }
        const EntryList kept = list;
        QCOMPARE(kept.size(), kEntries);
        for (size_t i = 0; i < kEntries; ++i)
            QVERIFY(&kept[i] == &list[i]); // nothing copied
        list.edit(EntryList::kBlock + 5).surname = "изменён";
        list.push_back(ArchiveEntry());
        list.edit(kEntries - 1).surname = "последний";
        QCOMPARE(kept.size(), kEntries);
        QCOMPARE(list.size(), kEntries + 1);
        QCOMPARE(kept[EntryList::kBlock + 5].surname, QString::number(EntryList::kBlock + 5));
        QCOMPARE(list[EntryList::kBlock + 5].surname, "изменён");
        QCOMPARE(kept[kEntries - 1].surname, QString::number(kEntries - 1));
        QCOMPARE(list[kEntries - 1].surname, "последний");
        QVERIFY(&kept[0] == &list[0]); // the block nothing changed in is still shared
        QStringList all;
        for (const ArchiveEntry &e : kept)
            all << e.surname;
        QCOMPARE(all.size(), qsizetype(kEntries));
        QCOMPARE(all.last(), QString::number(kEntries - 1));
    }

    void csvForSpreadsheets()
    {
        ArchiveEntry a;
        a.relativePath = "sub/a.har";
        a.surname = "Иванов";
        a.givenName = "Пётр; младший";
        a.registrationAddress = "ул. \"Новая\"";
        a.criminal = 2;
        a.modifiedNs = QDateTime(QDate(2026, 12, 16), QTime(9, 30)).toMSecsSinceEpoch() * 1000000;
        ArchiveEntry b;
        b.relativePath = "b.har";
        b.error = "файл повреждён";
        const QByteArray bytes = archive::csv({&a, &b});
        const QByteArray expected =
            QByteArray("\xEF\xBB\xBF") +
            QString("Фамилия;Имя;Отчество;Дата рождения;Пол;Адрес регистрации;Адрес проживания;Уголовная;"
                    "Административная;Изменён;Файл;Ошибка\r\n"
                    "Иванов;\"Пётр; младший\";;;;\"ул. \"\"Новая\"\"\";;2;0;" +
                    archive::modifiedTime(a).toString("dd.MM.yyyy HH:mm") +
                    ";sub/a.har;\r\n"
                    ";;;;;;;;;;b.har;файл повреждён\r\n")
                .toUtf8();
        QCOMPARE(bytes, expected);
    }

    // Cells a spreadsheet would run as formulas are kept as text behind an apostrophe; whole
    // birth dates go as ДД.ММ.ГГГГ, partial ones as they stand.
    void csvCellsAreNoFormulas_data()
    {
        QTest::addColumn<QString>("surname");
        QTest::addColumn<QString>("birthDate");
        QTest::addColumn<QByteArray>("row");
        QTest::newRow("a sum") << "=1+1"
                               << "" << QByteArray("'=1+1;;;;");
        QTest::newRow("a link") << "=HYPERLINK(\"http://x\")"
                                << "" << QByteArray("\"'=HYPERLINK(\"\"http://x\"\")\";;;;");
        QTest::newRow("plus") << "+7 999"
                              << "" << QByteArray("'+7 999;;;;");
        QTest::newRow("minus") << "-2+3"
                               << "" << QByteArray("'-2+3;;;;");
        QTest::newRow("at") << "@SUM(A1)"
                            << "" << QByteArray("'@SUM(A1);;;;");
        QTest::newRow("tab") << "\t=1"
                             << "" << QByteArray("'\t=1;;;;");
        QTest::newRow("carriage return") << "\r=1"
                                         << "" << QByteArray("\"'\r=1\";;;;");
        QTest::newRow("inside is kept") << "Мария=Анна"
                                        << "" << QByteArray("Мария=Анна;;;;");
        QTest::newRow("a line break, quoted") << "Анна\nМария"
                                              << "" << QByteArray("\"Анна\nМария\";;;;");
        QTest::newRow("a whole date") << "Иванов"
                                      << "15/06/1985" << QByteArray("Иванов;;;15.06.1985;");
        QTest::newRow("a partial date") << "Иванов"
                                        << "??/06/1985" << QByteArray("Иванов;;;??/06/1985;");
    }
    void csvCellsAreNoFormulas()
    {
        QFETCH(QString, surname);
        QFETCH(QString, birthDate);
        QFETCH(QByteArray, row);
        ArchiveEntry e;
        e.relativePath = "a.har";
        e.surname = surname;
        e.birthDate = birthDate;
        const QByteArray bytes = archive::csv({&e});
        const QByteArray second = bytes.mid(bytes.indexOf("\r\n") + 2);
        QVERIFY2(second.startsWith(row), second.constData());
    }
};

QTEST_GUILESS_MAIN(ArchiveTest)
#include "tst_archive.moc"
