// SPDX-License-Identifier: GPL-3.0-or-later
// The characteristic as a document: every value in it, nothing empty labelled, and the PDF,
// ODF and HTML files it is exported to.
#include "characteristicdocument.h"
#include "harfile.h"
#include "prose.h"

#include <QFile>
#include <QRectF>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

namespace {

const FormatSettings ru = FormatSettings::russian();
const doc::Options sheet{doc::Kind::Sheet, {}};

TCharacteristic fixture(const char *name)
{
    TCharacteristic c;
    har::readFile(QStringLiteral(ORVALIS_TEST_DATA "/") + QLatin1String(name), ru, &c, nullptr);
    return c;
}

QString plain(const QString &html)
{
    QString text = html;
    text.remove(QRegularExpression("<[^>]*>"));
    return text.replace("&quot;", "\"").replace("&lt;", "<").replace("&gt;", ">").replace("&amp;", "&");
}


// The words of a PDF with their boxes, page by page, as pdftotext -bbox gives them.
struct Word
{
    QString text;
    QRectF box; // in points, from the page's top left corner
};
using Pages = QList<QList<Word>>;

QByteArray run(const QString &program, const QStringList &args, const QString &home = QString())
{
    QProcess p;
    if (!home.isEmpty()) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("HOME", home);
        p.setProcessEnvironment(env);
    }
    p.start(program, args);
    if (!p.waitForFinished(-1) || p.exitCode() != 0)
        qWarning("%s failed: %s", qPrintable(program), p.readAllStandardError().constData());
    return p.readAllStandardOutput();
}

Pages wordsOf(const QString &pdf)
{
    const QString xml = QString::fromUtf8(run("pdftotext", {"-bbox", "-enc", "UTF-8", pdf, "-"}));
    static const QRegularExpression page("<page "), word(
        "<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" yMax=\"([0-9.]+)\">([^<]*)</word>");
    Pages pages;
    for (const QString &chunk : xml.split(page).mid(1)) {
        QList<Word> words;
        for (auto it = word.globalMatch(chunk); it.hasNext();) {
            const auto m = it.next();
            words.append({m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        }
        pages.append(words);
    }
    return pages;
}

QStringList sortedWords(const Pages &pages, bool withNumbers)
{
    QStringList out;
    for (qsizetype i = 0; i < pages.size(); ++i) {
        for (const Word &w : pages[i]) {
            if (withNumbers || w.box.bottom() > 20 / 25.4 * 72)
                out.append(w.text);
        }
    }
    out.sort();
    return out;
}

// A characteristic long enough for `pages` pages.
TCharacteristic longCharacteristic(int notes)
{
    TCharacteristic c = fixture("full_cp1251.har");
    c.comment.clear();
    for (int i = 1; i <= notes; ++i)
        c.comment.append(QStringLiteral("Заметка номер %1 о поведении по месту жительства.").arg(i));
    return c;
}

doc::Blank officeBlank()
{
    doc::Blank b;
    b.organization = {"МВД России", "УМВД России по г. Твери", "Отдел полиции № 1"};
    b.addressee = "Начальнику отдела кадров\nООО «Ромашка»";
    b.place = "г. Тверь";
    b.number = "45/12";
    b.date = QDate(2026, 12, 17);
    b.position = "Участковый уполномоченный полиции";
    b.rank = "майор полиции";
    b.signer = "П. И. Сидоров";
    return b;
}

} // namespace

class DocumentsTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void readableBirthDate_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("shown");
        QTest::newRow("whole") << "09/05/1980"
                               << "9 мая 1980 г.";
        QTest::newRow("day unknown") << "??/05/1980"
                                     << "мая 1980 г., день неизвестен";
        QTest::newRow("day and month unknown") << "??/??/1980"
                                               << "1980 г., день и месяц неизвестны";
        QTest::newRow("month unknown") << "12/??/1980"
                                       << "1980 г., 12-е число, месяц неизвестен";
        QTest::newRow("year unknown") << "12/05/????"
                                      << "12 мая, год неизвестен";
        QTest::newRow("only the month") << "??/05/????"
                                        << "май, день и год неизвестны";
        QTest::newRow("month and year unknown") << "12/??/????"
                                                << "12-е число, месяц и год неизвестны";
        QTest::newRow("all unknown") << "??/??/????"
                                     << "неизвестна";
        QTest::newRow("another form stays as typed") << "15.05.1980"
                                                     << "15.05.1980";
        QTest::newRow("words stay") << "весной 1980 года"
                                    << "весной 1980 года";
        QTest::newRow("no such month stays") << "12/13/1980"
                                             << "12/13/1980";
    }
    void readableBirthDate()
    {
        QFETCH(QString, text);
        QFETCH(QString, shown);
        QCOMPARE(doc::readableBirthDate(text), shown);
    }

    void htmlHoldsEveryValue()
    {
        const TCharacteristic c = fixture("full_cp1251.har");
        const QString text = plain(doc::documentHtml(c, sheet, ru));
        QStringList values = {"СВЕДЕНИЯ",
                              "о Кузнецове Петре Ильиче",
                              "Дата рождения: мая 1980 г., день неизвестен",
                              "Пол: мужской",
                              "г. Тверь, ул. Советская, д. 12, кв. 4 (с 15.03.2010)",
                              "г. Тверь, пр-т Чайковского, д. 7 (с 01.09.2015)",
                              "лет в браке: 12",
                              "Сожительствует: нет",
                              "размер зарплаты: 35000,5"};
        for (const auto *list : {&c.previousConviction, &c.previousAdministrative}) {
            for (const TLiabilityEntry &r : *list)
                values << typedText(r.date, FormatSettings::russian()) << r.heaviness;
        }
        for (const TDescriptionEntry &d : c.description)
            values << d.title << d.value;
        for (const QString &line : c.comment) {
            if (!line.isEmpty())
                values << line;
        }
        for (const QString &v : values)
            QVERIFY2(text.contains(v), qPrintable(v));
        QCOMPARE(doc::documentHtml(c, sheet, ru).count(">Да</p>"), 3); // the yes cells of both lists
    }

    void nothingEmptyIsLabelled()
    {
        TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
        c.surname = "Сидорова";
        const QString html = doc::documentHtml(c, sheet, ru);
        for (const char *label : {"Дата рождения", "Пол:", "Адрес регистрации", "Адрес проживания", "Заметки",
                                  "Характеризуется", "<table"})
            QVERIFY2(!html.contains(QString::fromUtf8(label)), label);
        QVERIFY(html.contains("Сидорова"));
        // the sex not chosen: both forms of the verb
        QVERIFY(html.contains("Ранее к уголовной ответственности не привлекался(лась)."));
        c.sex = 1;
        QVERIFY(doc::documentHtml(c, sheet, ru).contains("Ранее к уголовной ответственности не привлекалась."));
        // values are text, never markup
        c.surname = "<b>Смит</b> & Ко";
        QVERIFY(doc::documentHtml(c, sheet, ru).contains("&lt;b&gt;Смит&lt;/b&gt; &amp; Ко"));
    }

    // The line under the heading: the name in the accusative, the birth date in words.
    void subjectLine_data()
    {
        QTest::addColumn<int>("sex");
        QTest::addColumn<QString>("birthDate");
        QTest::addColumn<QString>("line");
        const QString man = "на Кузнецова Петра Ильича", woman = "на Кузнецову Анну Ильиничну";
        QTest::newRow("whole") << 0 << "12/05/1980" << man + ", 12.05.1980 года рождения";
        QTest::newRow("day unknown") << 0 << "??/05/1980" << man + ", родившегося в мае 1980 года";
        QTest::newRow("day unknown, a woman") << 1 << "??/05/1980" << woman + ", родившуюся в мае 1980 года";
        QTest::newRow("the year alone") << 0 << "??/??/1980" << man + ", 1980 года рождения";
        QTest::newRow("left empty by the dialog") << 1 << "//1903" << woman + ", 1903 года рождения";
        QTest::newRow("no year") << 1 << "12/05/????" << woman + ", родившуюся 12 мая";
        QTest::newRow("a day and a year") << 0 << "12/??/1980" << man + ", 1980 года рождения";
        QTest::newRow("a day alone says nothing") << 0 << "12/??/????" << man;
        QTest::newRow("nothing known") << 0 << "??/??/????" << man;
        QTest::newRow("empty") << 0 << "" << man;
        QTest::newRow("words") << 0 << "весной 1980 года" << man + " (дата рождения: весной 1980 года)";
        QTest::newRow("no such day") << 0 << "31/02/1980" << man + " (дата рождения: 31/02/1980)";
        QTest::newRow("29 February of a leap year") << 0 << "29/02/1980" << man + ", 29.02.1980 года рождения";
        QTest::newRow("the sex from the patronymic") << -1 << "??/05/1980" << woman + ", родившуюся в мае 1980 года";
    }
    void subjectLine()
    {
        QFETCH(int, sex);
        QFETCH(QString, birthDate);
        QFETCH(QString, line);
        TCharacteristic c;
        c.surname = sex == 0 ? "Кузнецов" : "Кузнецова";
        c.givenName = sex == 0 ? "Пётр" : "Анна";
        c.patronymic = sex == 0 ? "Ильич" : "Ильинична";
        c.sex = sex;
        c.birthDate = birthDate;
        QCOMPARE(doc::subjectLine(c), line);
    }

    // The body of the characteristic, sentence by sentence, as the record and the sex ask.
    void bodySentences()
    {
        const TCharacteristic man = fixture("full_cp1251.har");
        QCOMPARE(doc::bodyParagraphs(man, ru),
                 QStringList({"Кузнецов Пётр Ильич с 15.03.2010 зарегистрирован по адресу: г. Тверь, ул. Советская, "
                              "д. 12, кв. 4; с 01.09.2015 проживает по адресу: г. Тверь, пр-т Чайковского, д. 7.",
                              "Состоит в браке 12 лет. Работает, размер заработной платы — 35\u00A0000,50 руб.",
                              "Ранее привлекался к уголовной ответственности:",
                              "01.02.2003 — осуждён за преступление средней тяжести к реальному лишению свободы;",
                              "17.11.1997 — осуждён за преступление небольшой тяжести, совершённое в "
                              "несовершеннолетнем возрасте, без реального лишения свободы, с отсрочкой исполнения "
                              "приговора.",
                              "Ранее привлекался к административной ответственности:",
                              "05.06.2019 — ст. 20.1 КоАП.",
                              "По месту жительства характеризуется удовлетворительно. По месту работы "
                              "характеризуется положительно. Соседи: жалоб не поступало.",
                              "Проживает с супругой и двумя детьми.",
                              "Спиртными напитками не злоупотребляет; на учёте не состоит."}));

        TCharacteristic woman = man;
        woman.surname = "Кузнецова";
        woman.givenName = "Анна";
        woman.patronymic = "Ильинична";
        woman.sex = 1;
        const QString herText = doc::bodyParagraphs(woman, ru).join('\n');
        for (const char *word : {"Кузнецова Анна Ильинична с 15.03.2010 зарегистрирована", "Ранее привлекалась к уголовной",
                                 "01.02.2003 — осуждена за", "Ранее привлекалась к административной"})
            QVERIFY2(herText.contains(QString::fromUtf8(word)), word);
        for (const char *word : {"зарегистрирован ", "осуждён", "привлекался"})
            QVERIFY2(!herText.contains(QString::fromUtf8(word)), word);

        struct Row
        {
            const char *name;
            std::function<void(TCharacteristic &)> change;
            QStringList paragraphs;
        };
        const Row rows[] = {
            {"nothing held", [](TCharacteristic &) {},
             {"В браке не состоит. Не работает.", "Ранее к уголовной ответственности не привлекался.",
              "Ранее к административной ответственности не привлекался."}},
            {"liability without its entries",
             [](TCharacteristic &c) { c.criminalOnus = c.administrativeOnus = true; },
             {"В браке не состоит. Не работает.", "Ранее привлекался к уголовной ответственности.",
              "Ранее привлекался к административной ответственности."}},
            {"one year, cohabiting, a whole salary",
             [](TCharacteristic &c) {
                 c.inMarriage = c.liveTogether = c.working = true;
                 c.inMarriageYears = 1;
                 c.salary = 1250000.0;
             },
             {"Состоит в браке 1 год. Сожительствует. Работает, размер заработной платы — 1\u00A0250\u00A0000 руб."}},
            {"22 years, a salary of other text", [](TCharacteristic &c) {
                 c.inMarriage = c.working = true;
                 c.inMarriageYears = 22;
                 c.salary = Typed<double>::unreadText("по договору");
             },
             {"Состоит в браке 22 года. Работает, размер заработной платы: по договору."}},
            {"years not a number, none at all",
             [](TCharacteristic &c) {
                 c.inMarriage = true;
                 c.inMarriageYears = Typed<int>::unreadText("много");
             },
             {"Состоит в браке (лет в браке: много). Не работает."}},
            {"one address for both", [](TCharacteristic &c) {
                 c.registrationAddress = c.resideAddress = "г. Тверь, ул. Мира, д. 1";
             },
             {"Кузнецов Пётр Ильич с 16.12.2026 зарегистрирован и проживает по адресу: г. Тверь, ул. Мира, д. 1."}},
            {"an address ending in an abbreviation", [](TCharacteristic &c) {
                 c.resideAddress = "г. Тверь, ул. Мира, д. 1, корп.";
             },
             {"Кузнецов Пётр Ильич с 16.12.2026 проживает по адресу: г. Тверь, ул. Мира, д. 1, корп."}},
            {"entries without details, of an unknown severity",
             [](TCharacteristic &c) {
                 c.previousConviction = {{}, {QDate(2003, 2, 1), "ч. 1 ст. 158 УК РФ", true}};
                 c.previousAdministrative = {{}};
             },
             {"Ранее привлекался к уголовной ответственности:",
              "Осуждён за преступление без реального лишения свободы;",
              "01.02.2003 — осуждён за преступление (ч. 1 ст. 158 УК РФ) к реальному лишению свободы.",
              "Ранее привлекался к административной ответственности:", "Без подробностей."}},
        };
        for (const Row &row : rows) {
            TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
            c.surname = "Кузнецов";
            c.givenName = "Пётр";
            c.patronymic = "Ильич";
            c.sex = 0;
            row.change(c);
            const QStringList got = doc::bodyParagraphs(c, ru);
            for (const QString &p : row.paragraphs)
                QVERIFY2(got.contains(p), qPrintable(QString::fromUtf8(row.name) + ": " + p + "\n in \n" + got.join('\n')));
        }
    }


    // The pages as the national standard lays them out, in our PDF and in the ODF text and DOCX
    // as LibreOffice reads them: every word within the margins (20 mm left, top and bottom,
    // 10 mm right), the page number centred in the top margin from the second page on, the
    // serif face embedded, and the same words in all three.
    void pagesLaidOutAsTheStandardSays()
    {
        const QString soffice = QStandardPaths::findExecutable("soffice");
        QVERIFY2(!soffice.isEmpty(), "soffice (libreoffice-writer-nogui) is needed");
        const TCharacteristic c = longCharacteristic(60);
        const doc::Options options{doc::Kind::Characteristic, officeBlank()};
        QTemporaryDir dir;
        QStringList pdfs;
        QString error;
        QVERIFY2(doc::exportCharacteristic(c, dir.filePath("ours.pdf"), doc::Format::Pdf, options, ru, &error),
                 qPrintable(error));
        pdfs << dir.filePath("ours.pdf");
        for (const char *format : {"odt", "docx"}) {
            const QString file = dir.filePath(QStringLiteral("office.%1").arg(format));
            QVERIFY2(doc::exportCharacteristic(c, file, doc::formatOf(file), options, ru, &error), qPrintable(error));
            const QString out = dir.filePath(format);
            run(soffice, {"-env:UserInstallation=file://" + dir.filePath("lo-profile"), "--headless", "--convert-to",
                          "pdf", "--outdir", out, file}, dir.path());
            pdfs << out + "/office.pdf";
        }
        const double mm = 72 / 25.4, width = 210 * mm, height = 297 * mm, tolerance = 1;
        const QStringList ours = sortedWords(wordsOf(pdfs[0]), false);
        for (const QString &pdf : pdfs) {
            const Pages pages = wordsOf(pdf);
            QVERIFY2(pages.size() >= 2, qPrintable(pdf));
            for (qsizetype i = 0; i < pages.size(); ++i) {
                QStringList numbers;
                for (const Word &w : pages[i]) {
                    const QString where = QStringLiteral("%1, page %2: «%3»").arg(pdf).arg(i + 1).arg(w.text);
                    QVERIFY2(w.box.left() >= 20 * mm - tolerance && w.box.right() <= width - 10 * mm + tolerance,
                             qPrintable(where));
                    QVERIFY2(w.box.bottom() <= height - 20 * mm + tolerance, qPrintable(where));
                    if (w.box.top() < 20 * mm - tolerance) {
                        numbers << w.text;
                        QVERIFY2(w.box.top() >= 5 * mm, qPrintable(where));
                        // centred over the text
                        QVERIFY2(qAbs(w.box.center().x() - (20 * mm + (width - 30 * mm) / 2)) < 3 * mm, qPrintable(where));
                    }
                }
                QCOMPARE(numbers, i == 0 ? QStringList() : QStringList{QString::number(i + 1)});
            }
            const QString fonts = QString::fromUtf8(run("pdffonts", {pdf}));
            QVERIFY2(QRegularExpression("LiberationSerif\\s.*\\syes\\s").match(fonts).hasMatch(), qPrintable(fonts));
            QCOMPARE(sortedWords(pages, false), ours);
        }
    }

    // However the pages break, the signature is on the page of the last paragraph.
    void signatureKeptWithTheLastParagraph()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("kept.pdf");
        int moved = 0;
        for (int notes = 14; notes <= 34; ++notes) {
            const TCharacteristic c = longCharacteristic(notes);
            QVERIFY(doc::exportCharacteristic(c, pdf, doc::Format::Pdf, {doc::Kind::Characteristic, officeBlank()}, ru,
                                              nullptr));
            const Pages pages = wordsOf(pdf);
            const auto pageOf = [&](const QString &word) {
                for (qsizetype i = pages.size() - 1; i >= 0; --i) {
                    for (const Word &w : pages[i]) {
                        if (w.text == word)
                            return int(i);
                    }
                }
                return -1;
            };
            const int signer = pageOf("Сидоров"), last = pageOf(QString::number(notes));
            QVERIFY2(signer >= 0 && signer == last, qPrintable(QStringLiteral("%1 notes: the last on page %2, the signature on %3")
                                                                     .arg(notes).arg(last + 1).arg(signer + 1)));
            moved += pages.size() > 1 && pages[signer].size() < 40; // little more than the signature over the page
        }
        QVERIFY(moved > 0); // some lengths did put the signature at a page's top
    }

    void exports_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("start");
        QTest::newRow("pdf") << "out.pdf" << QByteArray("%PDF-");
        QTest::newRow("odt") << "out.odt" << QByteArray("PK\x03\x04", 4);
        QTest::newRow("html") << "out.HTML" << QByteArray("<!DOCTYPE html>");
    }
    void exports()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, start);
        const QString file = m_dir.filePath(name);
        QString error;
        QVERIFY2(doc::exportCharacteristic(fixture("full_cp1251.har"), file, doc::formatOf(file), {}, ru, &error),
                 qPrintable(error));
        QFile f(file);
        QVERIFY(f.open(QIODevice::ReadOnly));
        const QByteArray bytes = f.readAll();
        QVERIFY(bytes.startsWith(start));
        if (name.endsWith("odt"))
            QVERIFY(bytes.contains("application/vnd.oasis.opendocument.text"));
        if (name.endsWith("pdf"))
            QVERIFY(bytes.contains("FontFile2")); // fonts embedded
    }

    void pdfTextHoldsTheCyrillicName()
    {
        const QString file = m_dir.filePath("name.pdf");
        QVERIFY(doc::exportCharacteristic(fixture("full_utf16.har"), file, doc::Format::Pdf, {}, ru, nullptr));
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
        QProcess p;
        p.start(pdftotext, {"-enc", "UTF-8", file, "-"});
        QVERIFY(p.waitForFinished(-1));
        QCOMPARE(p.exitCode(), 0);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains("Кузнецов Пётр Ильич"), qPrintable(text.left(200)));
        QVERIFY(text.contains("удовлетворительно"));
    }

    void exportErrors()
    {
        QString error;
        QVERIFY(!doc::exportCharacteristic(fixture("full_cp1251.har"), m_dir.filePath("x.doc"),
                                           doc::Format::Unknown, {}, ru, &error));
        QVERIFY(error.contains(".pdf"));
        const QString nowhere = m_dir.filePath("missing/x.html");
        QVERIFY(
            !doc::exportCharacteristic(fixture("full_cp1251.har"), nowhere, doc::Format::Html, {}, ru, &error));
        QVERIFY(error.contains(nowhere));
    }
};

QTEST_MAIN(DocumentsTest)
#include "tst_documents.moc"
