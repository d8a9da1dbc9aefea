// SPDX-License-Identifier: GPL-3.0-or-later
// The characteristic as a document: every value in it, nothing empty labelled, and the PDF,
// ODF and HTML files it is exported to.
#include "batchexport.h"
#include "blank.h"
#include "characteristicdocument.h"
#include "files.h"
#include "harfile.h"
#include "prose.h"
#include "usersettings.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFile>
#include <QPageSize>
#include <QPdfWriter>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextLayout>
#include <QUrl>
#include <QXmlStreamReader>

#include <functional>
#include <numeric>

Q_DECLARE_METATYPE(TCharacteristic)
Q_DECLARE_METATYPE(doc::Kind)

namespace {

const FormatSettings ruFormat = FormatSettings::russian();
const doc::Options sheet{doc::Kind::Sheet, {}};

TCharacteristic fixture(const char *name)
{
    TCharacteristic c;
    har::readFile(QStringLiteral(ORVALIS_TEST_DATA "/") + QLatin1String(name), ruFormat, &c, nullptr);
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
    static const QRegularExpression page("<page "),
        word("<word xMin=\"([0-9.]+)\" yMin=\"([0-9.]+)\" xMax=\"([0-9.]+)\" "
             "yMax=\"([0-9.]+)\">([^<]*)</word>");
    Pages pages;
    for (const QString &chunk : xml.split(page).mid(1)) {
        QList<Word> words;
        for (auto it = word.globalMatch(chunk); it.hasNext();) {
            const auto m = it.next();
            words.append(
                {m.captured(5), QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                                       QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()))});
        }
        pages.append(words);
    }
    return pages;
}

// The words of the pages, sorted; a word hyphenated at a line's end made whole again, and
// hyphens taken out of all words alike, as two layouts hyphenate at different places.
QStringList sortedWords(const Pages &pages, bool withNumbers)
{
    QStringList out;
    bool broken = false; // the last word ended with a hyphen
    for (qsizetype i = 0; i < pages.size(); ++i) {
        for (const Word &w : pages[i]) {
            if (!withNumbers && w.box.bottom() <= 20 / 25.4 * 72)
                continue;
            QString word = w.text;
            const bool breaks = word.size() > 1 && (word.endsWith(u'-') || word.endsWith(QChar(0x00AD)));
            word.remove(u'-').remove(QChar(0x00AD));
            if (broken && !out.isEmpty())
                out.last() += word;
            else
                out.append(word);
            broken = breaks;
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

// The text of an exported document as a reader sees it, whitespace (no-break spaces and line
// ends too) run into single spaces: PDF through pdftotext, ODF text and DOCX from their XML.
QString documentText(const TCharacteristic &c, const doc::Options &options, doc::Format format)
{
    QTemporaryDir dir;
    static const char *const suffixes[] = {"pdf", "odt", "docx", "html"};
    const QString file = dir.filePath(QStringLiteral("out.") + QLatin1String(suffixes[int(format)]));
    QString error;
    if (!doc::exportCharacteristic(c, file, format, options, ruFormat, &error)) {
        qWarning("%s", qPrintable(error));
        return QString();
    }
    QString text;
    switch (format) {
    case doc::Format::Pdf:
        text =
            QString::fromUtf8(run("pdftotext", {"-raw", "-enc", "UTF-8", file, "-"})); // in the order written
        break;
    case doc::Format::Odt:
    case doc::Format::Docx: {
        QString xml = QString::fromUtf8(
            run("unzip", {"-p", file, format == doc::Format::Odt ? "content.xml" : "word/document.xml"}));
        xml.replace(QRegularExpression("</text:p>|</w:p>|<text:line-break/>|<w:br/>|<text:tab/>|<w:tab/>"),
                    " ");
        text = plain(xml).replace("&apos;", "'");
        break;
    }
    case doc::Format::Html:
    case doc::Format::Unknown:
        text = plain(doc::documentHtml(c, options, ruFormat)
                         .remove(QRegularExpression("<style>.*</style>",
                                                    QRegularExpression::DotMatchesEverythingOption))
                         .replace(QRegularExpression("<br */?>|</p>|</td>"), " "))
                   .replace("&#39;", "'")
                   .replace("&nbsp;", " ");
        break;
    }
    return text.replace(QChar(0x00A0), u' ').simplified();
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
                                     << "май 1980 г.";
        QTest::newRow("day and month unknown") << "??/??/1980"
                                               << "1980 г.";
        QTest::newRow("month unknown") << "12/??/1980"
                                       << "1980 г., 12-е число, месяц неизвестен";
        QTest::newRow("year unknown") << "12/05/????"
                                      << "12 мая, год неизвестен";
        QTest::newRow("only the month") << "??/05/????"
                                        << "май, год неизвестен";
        QTest::newRow("month and year unknown") << "12/??/????"
                                                << "12-е число, месяц и год неизвестны";
        QTest::newRow("all unknown") << "??/??/????"
                                     << "неизвестна";
        QTest::newRow("with dots") << "15.05.1980"
                                   << "15 мая 1980 г.";
        QTest::newRow("month and year") << "05.1980"
                                        << "май 1980 г.";
        QTest::newRow("the year alone") << " 1980 "
                                        << "1980 г.";
        QTest::newRow("dots and question marks") << "??.05.1980"
                                                 << "май 1980 г.";
        QTest::newRow("question marks alone") << "????"
                                              << "неизвестна";
        QTest::newRow("a year cut short stays as typed") << "12/05/198"
                                                         << "12/05/198";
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
        const QString text = plain(doc::documentHtml(c, sheet, ruFormat)).replace(QChar(0x00A0), u' ');
        using F = har::FieldId;
        // what shows each value of the field table: a value without its texts here fails by name
        QHash<F, QStringList> shown = {
            {F::Surname, {"о Кузнецове Петре Ильиче"}},
            {F::GivenName, {"о Кузнецове Петре Ильиче"}},
            {F::Patronymic, {"о Кузнецове Петре Ильиче"}},
            {F::BirthDate, {"Дата рождения: май 1980 г."}},
            {F::Sex, {"Пол: мужской"}},
            {F::RegistrationAddress, {"г. Тверь, ул. Советская, д. 12, кв. 4"}},
            {F::RegistrationDate, {"г. Тверь, ул. Советская, д. 12, кв. 4 (с 15.03.2010)"}},
            {F::ResideAddress, {"г. Тверь, пр-т Чайковского, д. 7"}},
            {F::ResideDate, {"г. Тверь, пр-т Чайковского, д. 7 (с 01.09.2015)"}},
            {F::InMarriage, {"лет в браке: 12"}},
            {F::InMarriageYears, {"лет в браке: 12"}},
            {F::LiveTogether, {"Сожительствует: нет"}},
            {F::Working, {"размер зарплаты: 35000,5"}},
            {F::Salary, {"размер зарплаты: 35000,5"}},
        };
        // the lists, row by row; the onuses are the lists they open
        for (const har::FieldInfo &f : har::fields()) {
            QStringList &texts = shown[f.id];
            const QVariant v = f.get(c);
            if (f.kind == har::FieldKind::Liability) {
                for (const TLiabilityEntry &r : v.value<QList<TLiabilityEntry>>())
                    texts << typedText(r.date, FormatSettings::russian()) << r.heaviness;
                shown[f.id == F::PreviousConviction ? F::CriminalOnus : F::AdministrativeOnus] += texts;
            } else if (f.kind == har::FieldKind::Statements) {
                for (const TDescriptionEntry &d : v.value<QList<TDescriptionEntry>>())
                    texts << d.title << d.value;
            } else if (f.kind == har::FieldKind::Lines) {
                for (const QString &line : v.toStringList()) {
                    if (!line.isEmpty())
                        texts << line;
                }
            }
        }
        QVERIFY(text.contains("СВЕДЕНИЯ"));
        for (const har::FieldInfo &f : har::fields()) {
            QVERIFY2(!shown.value(f.id).isEmpty(), f.key);
            for (const QString &v : shown.value(f.id))
                QVERIFY2(text.contains(v), qPrintable(QStringLiteral("%1: %2").arg(f.key, v)));
        }
        QCOMPARE(doc::documentHtml(c, sheet, ruFormat).count(">Да</p>"), 3); // the yes cells of both lists
    }

    void nothingEmptyIsLabelled()
    {
        TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
        c.surname = "Сидорова";
        const QString html = doc::documentHtml(c, sheet, ruFormat);
        for (const char *label : {"Дата рождения", "Пол:", "Адрес регистрации", "Адрес проживания", "Заметки",
                                  "Характеризуется", "<table"})
            QVERIFY2(!html.contains(QString::fromUtf8(label)), label);
        QVERIFY(html.contains("Сидорова"));
        // the sex not chosen: the surname tells it
        QVERIFY(html.contains("Ранее к уголовной ответственности не привлекалась."));
        // nothing tells it: words that agree with nobody
        c.surname = "Ким";
        QVERIFY(doc::documentHtml(c, sheet, ruFormat)
                    .contains("Сведений о привлечении к уголовной ответственности не имеется."));
        c.surname = "Сидорова";
        c.sex = 1;
        QVERIFY(doc::documentHtml(c, sheet, ruFormat)
                    .contains("Ранее к уголовной ответственности не привлекалась."));
        // values are text, never markup
        c.surname = "<b>Смит</b> & Ко";
        QVERIFY(doc::documentHtml(c, sheet, ruFormat).contains("&lt;b&gt;Смит&lt;/b&gt; &amp; Ко"));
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
        QTest::newRow("29 February of a leap year")
            << 0 << "29/02/1980" << man + ", 29.02.1980 года рождения";
        QTest::newRow("the sex from the patronymic")
            << -1 << "??/05/1980" << woman + ", родившуюся в мае 1980 года";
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
        QCOMPARE(
            doc::bodyParagraphs(man, ruFormat),
            QStringList(
                {"Кузнецов Пётр Ильич с 15.03.2010 зарегистрирован по адресу: г. Тверь, ул. Советская, "
                 "д. 12, кв. 4; с 01.09.2015 проживает по адресу: г. Тверь, пр-т Чайковского, д. 7.",
                 "Состоит в браке 12 лет. Работает, размер заработной платы — 35\u00A0000,50 руб.",
                 "Ранее привлекался к уголовной ответственности:",
                 "01.02.2003 — осуждён за преступление средней тяжести к реальному лишению свободы;",
                 "17.11.1997 — осуждён за преступление небольшой тяжести, совершённое в "
                 "несовершеннолетнем возрасте, без реального лишения свободы, с отсрочкой исполнения "
                 "приговора.",
                 "Ранее привлекался к административной ответственности:", "05.06.2019 — по ст. 20.1 КоАП РФ.",
                 "По месту жительства характеризуется удовлетворительно. По месту работы "
                 "характеризуется положительно. От соседей жалоб не поступало.",
                 "Проживает с супругой и двумя детьми.",
                 "Спиртными напитками не злоупотребляет; на учёте не состоит."}));

        TCharacteristic woman = man;
        woman.surname = "Кузнецова";
        woman.givenName = "Анна";
        woman.patronymic = "Ильинична";
        woman.sex = 1;
        const QString herText = doc::bodyParagraphs(woman, ruFormat).join('\n');
        for (const char *word :
             {"Кузнецова Анна Ильинична с 15.03.2010 зарегистрирована", "Ранее привлекалась к уголовной",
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
            {"nothing held",
             [](TCharacteristic &) {},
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
             {"Состоит в браке 1 год. Сожительствует. Работает, размер заработной платы — "
              "1\u00A0250\u00A0000 руб."}},
            // whole thousands of figures: no space before the first
            {"a salary of three figures",
             [](TCharacteristic &c) {
                 c.working = true;
                 c.salary = 350.0;
             },
             {"В браке не состоит. Работает, размер заработной платы — 350 руб."}},
            {"a salary of six figures and kopecks",
             [](TCharacteristic &c) {
                 c.working = true;
                 c.salary = 350000.5;
             },
             {"В браке не состоит. Работает, размер заработной платы — 350\u00A0000,50 руб."}},
            {"22 years, a salary of other text",
             [](TCharacteristic &c) {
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
            {"one address for both",
             [](TCharacteristic &c) { c.registrationAddress = c.resideAddress = "г. Тверь, ул. Мира, д. 1"; },
             {"Кузнецов Пётр Ильич с 16.12.2026 зарегистрирован и проживает по адресу: г. Тверь, ул. Мира, "
              "д. 1."}},
            {"an address ending in an abbreviation",
             [](TCharacteristic &c) { c.resideAddress = "г. Тверь, ул. Мира, д. 1, корп."; },
             {"Кузнецов Пётр Ильич с 16.12.2026 проживает по адресу: г. Тверь, ул. Мира, д. 1, корп."}},
            {"an administrative entry of a minor, its execution deferred",
             [](TCharacteristic &c) {
                 c.administrativeOnus = true;
                 c.previousAdministrative = {{QDate(2019, 6, 5), "ст. 20.1 КоАП", true, true, true}};
             },
             {"Ранее привлекался к административной ответственности:",
              "05.06.2019 — по ст. 20.1 КоАП РФ, в несовершеннолетнем возрасте, с отсрочкой исполнения "
              "постановления."}},
            {"entries without details, of an unknown severity",
             [](TCharacteristic &c) {
                 c.previousConviction = {{}, {QDate(2003, 2, 1), "ч. 1 ст. 158 УК РФ", true}};
                 c.previousAdministrative = {{}};
             },
             {"Ранее привлекался к уголовной ответственности:",
              "01.02.2003 — осуждён по ч. 1 ст. 158 УК РФ к реальному лишению свободы.",
              "Ранее к административной ответственности не привлекался."}},
        };
        for (const Row &row : rows) {
            TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
            c.surname = "Кузнецов";
            c.givenName = "Пётр";
            c.patronymic = "Ильич";
            c.sex = 0;
            row.change(c);
            const QStringList got = doc::bodyParagraphs(c, ruFormat);
            for (const QString &p : row.paragraphs)
                QVERIFY2(got.contains(p),
                         qPrintable(QString::fromUtf8(row.name) + ": " + p + "\n in \n" + got.join('\n')));
        }
    }

    // What the file does not hold is never printed as a fact: the file's "no date", rows the
    // list's count promises beyond those stored, a zero salary, a sex nobody chose, a birth date
    // the document cannot read; nor an article or a severity as a form would put it. In each
    // format the document must hold one phrase and none of the others.
    void saysOnlyWhatTheFileHolds_data()
    {
        QTest::addColumn<TCharacteristic>("record");
        QTest::addColumn<doc::Kind>("kind");
        QTest::addColumn<QStringList>("absent");
        QTest::addColumn<QString>("present");
        TCharacteristic man = TCharacteristic::blank(QDate(2026, 12, 16));
        man.surname = "Кузнецов";
        man.givenName = "Пётр";
        man.patronymic = "Ильич";
        man.sex = 0;
        const auto kinds = {doc::Kind::Characteristic, doc::Kind::Sheet};
        const auto both = [&](const char *name, const TCharacteristic &c, const QStringList &absent,
                              const QString &prose, const QString &data) {
            for (doc::Kind k : kinds)
                QTest::addRow("%s, %s", name, k == doc::Kind::Sheet ? "sheet" : "prose")
                    << c << k << absent << (k == doc::Kind::Sheet ? data : prose);
        };

        TCharacteristic c = man;
        c.registrationAddress = c.resideAddress = "г. Тверь, ул. Мира, д. 1";
        c.registrationDate = c.resideDate = TDateTime(0);
        both("no address dates", c, {"30.12.1899", "с  "},
             "Ильич зарегистрирован и проживает по адресу: г. Тверь",
             "Адрес регистрации: г. Тверь, ул. Мира, д. 1 Адрес");
        c.registrationDate = TDateTime::fromDate(QDate(2010, 3, 15), pickerTimeOfDay());
        c.resideDate = TDateTime::fromDate(QDate(2015, 9, 1), pickerTimeOfDay());
        both("one address, two dates", c, {"зарегистрирован и проживает"},
             "Ильич с 15.03.2010 зарегистрирован по адресу: г. Тверь, ул. Мира, д. 1; с 01.09.2015 проживает",
             "01.09.2015");
        c = man;
        c.criminalOnus = true;
        c.previousConviction = {{QDate(1899, 12, 30), {}}, {}, {}};
        both("rows beyond those stored", c, {"30.12.1899", "осуждён", "Дата осуждения"},
             "Ранее привлекался к уголовной ответственности.",
             "Привлекался ранее к уголовной ответственности.");
        c = man;
        c.working = true;
        c.salary = 0.0;
        both("a zero salary", c, {"0 руб.", "зарплаты: 0", "платы"}, "Работает.", "Работает: да");
        c.salary = 1e20;
        both("a salary past 64 bits", c, {"-92", "-8 руб", "E+"}, "платы — 100 000 000 000 000 000 000 руб.",
             "зарплаты: 100 000 000 000 000 000 000 руб.");
        c = man;
        c.surname = "Ким";
        c.givenName = "Саша";
        c.patronymic.clear();
        c.sex = -1;
        c.registrationAddress = "г. Тверь";
        c.birthDate = "??/05/1980";
        c.previousConviction = {{QDate(2003, 2, 1), "тяжкое"}};
        const QStringList agreeing = {"(а)",     "(лась)",           "(дена)",     "привлекался",
                                      "осуждён", "зарегистрирован ", "родившегося"};
        both("no sex chosen", c, agreeing, "01.02.2003 — осуждение за тяжкое преступление",
             "Сведений о привлечении к административной ответственности не имеется.");
        both("no sex chosen, the registration", c, agreeing,
             "Ким Саша с 16.12.2026 имеет регистрацию по адресу: г. Тверь.", "Дата рождения: май 1980 г.");
        both("no sex chosen, the birth date", c, agreeing, "на Ким Саша (дата рождения: май 1980 г.)",
             "СВЕДЕНИЯ о Ким Саша");
        c = man;
        c.birthDate = "????";
        both("a birth date not known", c, {"????", "дата рождения", "Дата рождения"},
             "на Кузнецова Петра Ильича", "о Кузнецове Петре Ильиче");
        c.birthDate = "12/05/198";
        both("a year cut short", c, {"0198", "198 г", "198 года"}, "(дата рождения: 12/05/198)",
             "Дата рождения: 12/05/198");
        c.birthDate = "12.05.1980";
        both("a date with dots", c, {"(дата рождения", "12.05.1980 г.", "Дата рождения: 12.05.1980"},
             "на Кузнецова Петра Ильича, 12.05.1980 года рождения", "Дата рождения: 12 мая 1980 г.");
        c = man;
        c.previousAdministrative = {{QDate(2019, 6, 5), "ст. 20.1 КоАП", true, false, false}};
        c.administrativeOnus = true;
        both("an article of the administrative code", c,
             {"— ст. 20.1 КоАП.", "лишени", "Дата осуждения", "Тяжесть преступления", "Реальное"},
             "05.06.2019 — по ст. 20.1 КоАП РФ.", "ст. 20.1 КоАП");
        c = man;
        c.criminalOnus = true;
        c.previousConviction = {{QDate(2003, 2, 1), "ч. 1 ст. 158 УК", true}};
        both("an article for the severity", c, {"(ч. 1", "за преступление"},
             "01.02.2003 — осуждён по ч. 1 ст. 158 УК РФ к реальному лишению свободы.", "ч. 1 ст. 158 УК");
        c = man;
        c.surname = "кузнецова";
        c.givenName = "инна";
        c.patronymic = "-";
        c.sex = 1;
        both("a name in lower case, a dash for the patronymic", c,
             {"кузнецов", "инн", " -", "Инну -", "Инне -"}, "на Кузнецову Инну",
             "СВЕДЕНИЯ о Кузнецовой Инне");
        c = man;
        c.surname = "Дюма";
        c.description = {{"Соседи", "жалоб не поступало"},
                         {"По месту жительства", "характеризуется посредственно"}};
        both("a French surname, statements", c, {"Дюму", "Дюме", "Соседи:", "жительства:"},
             "на Дюма Петра Ильича", "СВЕДЕНИЯ о Дюма Петре Ильиче");
        c = man;
        c.surname = "Иванов";
        both("a vowel after the preposition", c, {"о Иванове", "СВЕДЕНИЯ о "}, "на Иванова Петра Ильича",
             "СВЕДЕНИЯ об Иванове Петре Ильиче");
    }
    void saysOnlyWhatTheFileHolds()
    {
        QFETCH(TCharacteristic, record);
        QFETCH(doc::Kind, kind);
        QFETCH(QStringList, absent);
        QFETCH(QString, present);
        for (doc::Format format :
             {doc::Format::Html, doc::Format::Odt, doc::Format::Docx, doc::Format::Pdf}) {
            const QString text = documentText(record, {kind, officeBlank()}, format);
            const auto where = [&](const QString &what) {
                return QStringLiteral("format %1: %2\n in: %3").arg(int(format)).arg(what, text);
            };
            QVERIFY2(text.contains(present), qPrintable(where("missing «" + present + "»")));
            for (const QString &phrase : absent)
                QVERIFY2(!text.contains(phrase), qPrintable(where("holds «" + phrase + "»")));
        }
    }

    // Where the document has to guess, it says so before it is written; a record that says all
    // it needs gives no warning.
    void warnings_data()
    {
        QTest::addColumn<TCharacteristic>("record");
        QTest::addColumn<QStringList>("said");
        TCharacteristic man = fixture("full_cp1251.har");
        QTest::newRow("all said") << man << QStringList();
        TCharacteristic c = man;
        c.sex = -1;
        QTest::newRow("no sex chosen, the patronymic tells")
            << c << QStringList{"Пол не выбран: документ написан как о мужчине"};
        c.patronymic.clear();
        c.surname = "Ким";
        QTest::newRow("no sex chosen, nothing tells")
            << c << QStringList{"Пол не выбран, и ни отчество, ни фамилия"};
        c = man;
        c.criminalOnus = false;
        QTest::newRow("the box against its list") << c << QStringList{"Флажок «"};
        c = man;
        c.previousConviction.append(TLiabilityEntry{});
        c.previousConviction.append({QDate(1899, 12, 30), {}});
        c.previousConviction.append({QDate(1899, 12, 30), "тяжкое"});
        QTest::newRow("rows left out, a row without its date")
            << c << QStringList{"строк без даты и без сведений: 2", "запись 3 без даты"};
        c = man;
        c.birthDate = "12/05/198";
        QTest::newRow("a birth date not read") << c << QStringList{"Дата рождения «12/05/198» не прочитана"};
    }
    void warnings()
    {
        QFETCH(TCharacteristic, record);
        QFETCH(QStringList, said);
        const QStringList got = doc::documentWarnings(record, ruFormat);
        QCOMPARE(got.size(), said.size());
        for (qsizetype i = 0; i < said.size(); ++i)
            QVERIFY2(got[i].contains(said[i]), qPrintable(got[i]));
    }

    // A value's text as every format writes it: each kind of line break one break (a lone CR
    // too, as older Mac editors and the JSON form may give), tabs kept, other control characters
    // and halves of a surrogate pair dropped, a whole pair kept.
    void documentTextOfAValue_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("CR LF") << QStringLiteral("а\r\nб") << QStringLiteral("а\nб");
        QTest::newRow("a lone CR") << QStringLiteral("а\rб") << QStringLiteral("а\nб");
        QTest::newRow("CR at the end") << QStringLiteral("а\r") << QStringLiteral("а\n");
        QTest::newRow("vertical tab, form feed") << QStringLiteral("а\vб\fв") << QStringLiteral("а\nб\nв");
        QTest::newRow("tab kept, NUL and ESC dropped")
            << QStringLiteral("а\tб") + QChar(0) + QStringLiteral("в\x1Bг") << QStringLiteral("а\tбвг");
        QTest::newRow("a pair kept") << QStringLiteral("а\U0001D11Eб") << QStringLiteral("а\U0001D11Eб");
        QTest::newRow("halves dropped")
            << QStringLiteral("а") + QChar(0xD834) + QStringLiteral("б") + QChar(0xDD1E)
            << QStringLiteral("аб");
    }
    void documentTextOfAValue()
    {
        QFETCH(QString, value);
        QFETCH(QString, text);
        QCOMPARE(doc::documentText(value), text);
    }

    // What XML 1.0 forbids never reaches an office file, whichever text it was typed into: a
    // control character is dropped, Word's line break (U+000B) and page break (U+000C) break the
    // line; every part of the ODF text and the DOCX is well-formed for xmllint, and LibreOffice
    // opens both and reads the text around the characters.
    void controlCharactersInEveryText()
    {
        const QString soffice = QStandardPaths::findExecutable("soffice");
        QVERIFY2(!soffice.isEmpty(), "soffice (libreoffice-writer-nogui) is needed");
        QVERIFY2(!QStandardPaths::findExecutable("xmllint").isEmpty(), "xmllint (libxml2-utils) is needed");
        // a lone surrogate, U+FFFE and the C0 controls XML keeps out, around a line break
        const QString hostile = QStringLiteral("а\x01б\x0Bв\x0Cг\x1F") + QChar(0xFFFE) + QChar(0xD800) +
                                u'д' + QStringLiteral("\r\nе");
        TCharacteristic c = fixture("full_cp1251.har");
        for (QString *t : {&c.surname, &c.givenName, &c.patronymic, &c.registrationAddress, &c.resideAddress,
                           &c.birthDate})
            *t += hostile;
        c.previousConviction[0].heaviness += hostile;
        c.previousAdministrative[0].heaviness += hostile;
        c.previousAdministrative[0].date = Typed<QDate>::unreadText("5 июня" + hostile);
        c.description[0].title += hostile;
        c.description[0].value += hostile;
        c.comment.append("Последняя" + hostile);
        c.salary = Typed<double>::unreadText("по договору" + hostile);
        c.working = true;
        doc::Blank b = officeBlank();
        for (QString *t : {&b.addressee, &b.place, &b.position, &b.rank, &b.signer, &b.number})
            *t += hostile;
        b.organization.append("Отдел" + hostile);
        QTemporaryDir dir;
        const struct
        {
            const char *file;
            QStringList parts;
        } packages[] = {{"hostile.odt", {"content.xml", "styles.xml", "meta.xml", "META-INF/manifest.xml"}},
                        {"hostile.docx",
                         {"word/document.xml", "word/styles.xml", "word/header1.xml", "docProps/core.xml",
                          "[Content_Types].xml", "_rels/.rels", "word/_rels/document.xml.rels"}}};
        for (doc::Kind kind : {doc::Kind::Characteristic, doc::Kind::Sheet}) {
            for (const auto &package : packages) {
                const QString file = dir.filePath(QString::fromLatin1(package.file));
                QString error;
                QVERIFY2(doc::exportCharacteristic(c, file, doc::formatOf(file), {kind, b}, ruFormat, &error),
                         qPrintable(error));
                for (const QString &part : package.parts) {
                    const QString xml = dir.filePath("part.xml");
                    QFile out(xml);
                    QVERIFY(out.open(QIODevice::WriteOnly | QIODevice::Truncate));
                    out.write(
                        run("unzip", {"-p", file, QString(part).replace("[", "\\[").replace("]", "\\]")}));
                    out.close();
                    QVERIFY2(out.size() > 0, qPrintable(part));
                    QProcess lint;
                    lint.start("xmllint", {"--noout", xml});
                    QVERIFY(lint.waitForFinished(-1));
                    QVERIFY2(
                        lint.exitCode() == 0,
                        qPrintable(QStringLiteral("%1 %2: %3").arg(file, part, lint.readAllStandardError())));
                }
                // LibreOffice opens it: its text holds the words, the line break between them
                const QString outDir = dir.filePath("lo");
                run(soffice,
                    {"-env:UserInstallation=file://" + dir.filePath("lo-profile"), "--headless",
                     "--convert-to", "txt:Text (encoded):UTF8", "--outdir", outDir, file},
                    dir.path());
                const QString text =
                    QString::fromUtf8(readAll(outDir + "/" + QFileInfo(file).completeBaseName() + ".txt"));
                QVERIFY2(text.contains("Последняяаб\nв\nгд\nе") ||
                             text.contains("Последняяаб\r\nв\r\nгд\r\nе"),
                         qPrintable(file + ":\n" + text));
                QVERIFY2(text.contains("Сидороваб"), qPrintable(text.left(400))); // the signer, its break
            }
        }
    }

    // The properties in DOCX come in the order WordprocessingML's schema gives them (the
    // sequences of CT_PPr, CT_RPr, CT_TblPr, CT_TcPr, CT_SectPr, as far as we write them): Word
    // repairs, or refuses, a file whose order is not its schema's.
    void docxElementsInTheSchemasOrder()
    {
        const QHash<QString, QStringList> orders = {
            {"pPr",
             {"pStyle", "keepNext", "keepLines", "pageBreakBefore", "framePr", "widowControl",
              "suppressAutoHyphens", "spacing", "ind", "jc", "outlineLvl", "rPr"}},
            {"rPr", {"rStyle", "rFonts", "b", "bCs", "i", "iCs", "sz", "szCs", "lang"}},
            {"tblPr",
             {"tblStyle", "tblW", "jc", "tblInd", "tblBorders", "shd", "tblLayout", "tblCellMar", "tblLook"}},
            {"tcPr", {"tcW", "gridSpan", "vMerge", "tcBorders", "shd", "noWrap", "tcMar", "vAlign"}},
            {"tblCellMar", {"top", "left", "bottom", "right"}},
            {"sectPr",
             {"headerReference", "footerReference", "pgSz", "pgMar", "pgNumType", "cols", "titlePg"}},
        };
        QTemporaryDir dir;
        for (doc::Kind kind : {doc::Kind::Characteristic, doc::Kind::Sheet}) {
            const QString file = dir.filePath("order.docx");
            QVERIFY(doc::exportCharacteristic(fixture("full_cp1251.har"), file, doc::Format::Docx,
                                              {kind, officeBlank()}, ruFormat, nullptr));
            for (const char *part : {"word/document.xml", "word/styles.xml"}) {
                QXmlStreamReader xml(run("unzip", {"-p", file, part}));
                QList<std::pair<QString, qsizetype>>
                    open; // an element and where its last child stood in its order
                int checked = 0;
                while (!xml.atEnd()) {
                    const auto token = xml.readNext();
                    if (token == QXmlStreamReader::StartElement) {
                        const QString name = xml.name().toString();
                        if (!open.isEmpty() && orders.contains(open.last().first)) {
                            const qsizetype at = orders[open.last().first].indexOf(name);
                            QVERIFY2(at >= 0 && at >= open.last().second,
                                     qPrintable(QStringLiteral("%1: %2 after the %3th in %4")
                                                    .arg(part, name)
                                                    .arg(open.last().second)
                                                    .arg(open.last().first)));
                            open.last().second = at;
                            ++checked;
                        }
                        open.append({name, 0});
                    } else if (token == QXmlStreamReader::EndElement) {
                        open.removeLast();
                    }
                }
                QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
                QVERIFY(checked > 10);
            }
        }
    }
    // Each statement a sentence with its verb, as an official writes it: never «Title: value».
    void statementsAsSentences_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("a circumstance, an assessment")
            << "По месту жительства"
            << "посредственно"
            << "По месту жительства характеризуется посредственно.";
        QTest::newRow("the verb typed") << "По месту жительства:"
                                        << "Характеризуется посредственно"
                                        << "По месту жительства характеризуется посредственно.";
        QTest::newRow("a circumstance, a clause") << "В быту"
                                                  << "жалоб не поступало"
                                                  << "В быту жалоб не поступало.";
        QTest::newRow("who speaks, a clause") << "Соседи"
                                              << "Жалоб не поступало."
                                              << "От соседей жалоб не поступало.";
        QTest::newRow("who speaks, an assessment") << "соседи"
                                                   << "положительно"
                                                   << "Соседями характеризуется положительно.";
        QTest::newRow("an assessment under another title") << "Поведение"
                                                           << "удовлетворительно"
                                                           << "Поведение характеризуется удовлетворительно.";
        QTest::newRow("a clause under another title") << "Спиртное"
                                                      << "не злоупотребляет"
                                                      << "Спиртное — не злоупотребляет.";
        QTest::newRow("an assessment alone") << ""
                                             << "Положительно"
                                             << "Характеризуется положительно.";
        QTest::newRow("a value alone") << ""
                                       << "на учёте не состоит"
                                       << "На учёте не состоит.";
        QTest::newRow("a title alone says nothing") << "Соседи"
                                                    << ""
                                                    << "";
        QTest::newRow("an abbreviation keeps its capitals") << "По месту работы"
                                                            << "ООО «Ромашка» довольно"
                                                            << "По месту работы ООО «Ромашка» довольно.";
    }
    void statementsAsSentences()
    {
        QFETCH(QString, title);
        QFETCH(QString, value);
        QFETCH(QString, sentence);
        TCharacteristic c;
        c.description = {{title, value}};
        const QStringList got = doc::bodyParagraphs(c, ruFormat);
        QCOMPARE(got.value(3), sentence); // after family and both liabilities, or nothing
    }

    // The Windows program's stored lines, cut where its box wrapped the text, are the paragraphs
    // their writer meant; lines that end a sentence or begin one stay paragraphs of their own.
    void notesJoinedAsWritten_data()
    {
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QStringList>("paragraphs");
        QTest::newRow("wrapped mid-sentence")
            << QStringList{"По месту жительства характеризуется", "удовлетворительно, жалоб на",
                           "него не поступало."}
            << QStringList{
                   "По месту жительства характеризуется удовлетворительно, жалоб на него не поступало."};
        QTest::newRow("sentences of their own") << QStringList{"Работает.", "Проживает с семьёй."}
                                                << QStringList{"Работает.", "Проживает с семьёй."};
        QTest::newRow("a capital after an open line begins anew")
            << QStringList{"Соседи отмечают", "Иванов И. И. подтвердил"}
            << QStringList{"Соседи отмечают", "Иванов И. И. подтвердил"};
        QTest::newRow("a hyphen at the wrap") << QStringList{"проживает в северо-", "западном районе."}
                                              << QStringList{"проживает в северо-западном районе."};
        QTest::newRow("an empty line ends a paragraph")
            << QStringList{"первая часть", "", "вторая часть"} << QStringList{"первая часть", "вторая часть"};
        QTest::newRow("a colon ends a lead-in")
            << QStringList{"Замечания:", "опаздывает"} << QStringList{"Замечания:", "опаздывает"};
        QTest::newRow("spaces the box kept")
            << QStringList{"  жалоб ", " не поступало  "} << QStringList{"жалоб не поступало"};
    }
    void notesJoinedAsWritten()
    {
        QFETCH(QStringList, lines);
        QFETCH(QStringList, paragraphs);
        QCOMPARE(doc::noteParagraphs(lines), paragraphs);
        // in the document of each kind, the file's lines as they were
        TCharacteristic c = fixture("full_cp1251.har");
        c.comment = lines;
        const TCharacteristic before = c;
        for (doc::Kind kind : {doc::Kind::Characteristic, doc::Kind::Sheet}) {
            const QString text = documentText(c, {kind, {}}, doc::Format::Html);
            for (const QString &p : paragraphs)
                QVERIFY2(text.contains(p), qPrintable(p));
        }
        QCOMPARE(c, before);
    }

    // orvalis-har export of a folder: every characteristic of it and its subfolders, in one run,
    // to the documents the card index's export names, of the format asked for; what was skipped
    // told with its reason, and the run's status says it.
    void exportOfAFolder()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath("архив"), out = dir.filePath("документы");
        QDir().mkpath(archive + "/2026/декабрь");
        copyOfFullSample(archive + "/Кузнецов.har");
        copyOfFullSample(archive + "/2026/декабрь/Петров.HAR");
        // a list longer than any file holds: the reader refuses it
        QVERIFY(writeAll(archive + "/2026/битый.har", "[previous_conviction]\r\ncount=999999999\r\n"));
        QVERIFY(writeAll(archive + "/заметки.txt", "не характеристика"));
        const auto exportFolder = [&](const QStringList &options, QString *output, QString *errors,
                                      const QString &locale = "ru_RU.UTF-8") {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("LC_ALL", locale);
            env.insert("LANG", locale);
            env.insert("HOME", dir.path()); // no user's blank
            env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
            p.setProcessEnvironment(env);
            p.start(ORVALIS_HAR, QStringList{"export"} + options + QStringList{archive, out});
            if (!p.waitForFinished(-1))
                return -1;
            *output = QString::fromUtf8(p.readAllStandardOutput());
            *errors = QString::fromUtf8(p.readAllStandardError());
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QString output, errors;
        QCOMPARE(exportFolder({"--format", "odt", "--kind", "сведения"}, &output, &errors), 1);
        QVERIFY2(output.contains("записано 2 документа"), qPrintable(output));
        QVERIFY2(output.contains("Пропущена 1 характеристика"), qPrintable(output));
        QVERIFY2(errors.contains("Не прочитаны:") && errors.contains("2026/битый.har — "),
                 qPrintable(errors));
        for (const char *document : {"/Кузнецов.odt", "/2026/декабрь/Петров.odt"}) {
            const QByteArray bytes = readAll(out + QString::fromUtf8(document));
            QVERIFY2(bytes.contains("application/vnd.oasis.opendocument.text"), document);
        }
        QVERIFY(!QFileInfo::exists(out + "/2026/битый.odt"));
        QCOMPARE(QDir(out).entryList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot),
                 QStringList({"2026", "Кузнецов.odt"}));
        // the names the card index's export gives
        QCOMPARE(doc::batchJob(archive + "/2026/декабрь/Петров.HAR", "2026/декабрь/Петров.HAR", out,
                               doc::Format::Docx)
                     .document,
                 out + "/2026/декабрь/Петров.docx");

        // again: what is there is kept, unless asked to replace it
        QFile::remove(archive + "/2026/битый.har");
        QCOMPARE(exportFolder({"--format", "odt"}, &output, &errors), 0);
        QVERIFY2(output.contains("Ни один документ не записан.") &&
                     output.contains("2 документа уже были в папке"),
                 qPrintable(output));
        for (const char *locale : {"ru_RU.UTF-8", "en_US.UTF-8", "C.UTF-8"}) {
            QCOMPARE(exportFolder({"--format", "odt", "--replace"}, &output, &errors, locale), 0);
            QVERIFY2(output.contains("записано 2 документа"), qPrintable(locale + (": " + output)));
            QVERIFY(readAll(out + "/2026/декабрь/Петров.odt")
                        .contains("application/vnd.oasis.opendocument.text"));
        }
        // PDF unless told otherwise; a format not known refused before anything is written
        QCOMPARE(exportFolder({}, &output, &errors), 0);
        QVERIFY(readAll(out + "/2026/декабрь/Петров.pdf").startsWith("%PDF-"));
        QCOMPARE(exportFolder({"--format", "doc"}, &output, &errors), 2);
        QVERIFY2(errors.contains("неизвестный формат «doc»"), qPrintable(errors));
    }

    // A characteristic's department blank is the one in its folder or in the nearest folder above
    // it; in one folder the Russian name comes before the Latin one.
    void nearestBlank_data()
    {
        QTest::addColumn<QStringList>("blanks");
        QTest::addColumn<QString>("expected");
        QTest::newRow("its own folder")
            << QStringList{"архив/отдел/2026/бланк.ini"} << "архив/отдел/2026/бланк.ini";
        QTest::newRow("one up") << QStringList{"архив/отдел/бланк.ini"} << "архив/отдел/бланк.ini";
        QTest::newRow("two up") << QStringList{"архив/бланк.ini"} << "архив/бланк.ini";
        QTest::newRow("the nearer one")
            << QStringList{"архив/бланк.ini", "архив/отдел/бланк.ini"} << "архив/отдел/бланк.ini";
        QTest::newRow("Latin name") << QStringList{"архив/отдел/blank.ini"} << "архив/отдел/blank.ini";
        QTest::newRow("both names") << QStringList{"архив/отдел/blank.ini", "архив/отдел/бланк.ini"}
                                    << "архив/отдел/бланк.ini";
    }
    void nearestBlank()
    {
        QFETCH(QStringList, blanks);
        QFETCH(QString, expected);
        QTemporaryDir dir;
        QVERIFY(QDir().mkpath(dir.filePath("архив/отдел/2026")));
        for (const QString &blank : std::as_const(blanks))
            QVERIFY(writeAll(dir.filePath(blank), "[blank]\norganization=Отдел\n"));
        QCOMPARE(doc::findBlankFile(dir.filePath("архив/отдел/2026/Петров.har")), dir.filePath(expected));
    }

    // A folder's documents carry the blank of the department's file nearest to each of them, one
    // folder's never another's; an export stopped midway tells how many it did not reach.
    void exportOfFoldersWithTheirOwnBlanks()
    {
        QTemporaryDir dir;
        const QString archive = dir.filePath("архив"), out = dir.filePath("документы");
        const QStringList departments = {"Заречный", "Луговой"};
        QList<doc::BatchJob> jobs;
        for (const QString &name : {"Заречный/1.har", "Луговой/2.har", "Заречный/3.har"}) {
            QVERIFY(QDir().mkpath(archive + '/' + name.section(u'/', 0, 0)));
            copyOfFullSample(archive + '/' + name);
            jobs << doc::batchJob(archive + '/' + name, name, out, doc::Format::Html);
        }
        for (const QString &department : departments)
            QVERIFY(writeAll(archive + '/' + department + "/бланк.ini",
                             "[blank]\norganization=Отдел " + department.toUtf8() + '\n'));
        const FormatSettings fs = FormatSettings::russian();
        doc::BatchResult result;
        doc::exportBatch(jobs, false, doc::Options(), fs, nullptr, &result, doc::Format::Html);
        QCOMPARE(result.written, 3);
        for (const doc::BatchJob &job : std::as_const(jobs)) {
            const QString html = QString::fromUtf8(readAll(job.document));
            const QString own = job.name.section(u'/', 0, 0);
            QVERIFY2(html.contains("Отдел " + own), qPrintable(job.name));
            for (const QString &other : departments)
                QVERIFY2(other == own || !html.contains("Отдел " + other),
                         qPrintable(job.name + ": " + other));
        }

        doc::BatchResult stopped;
        doc::exportBatch(
            jobs, true, doc::Options(), fs, [](int done) { return done < 1; }, &stopped, doc::Format::Html);
        QCOMPARE(stopped.written, 1);
        QCOMPARE(stopped.notDone, 2);
        QVERIFY2(stopped.summary().contains("Не дошла очередь до 2 характеристик."),
                 qPrintable(stopped.summary()));
    }

    // However the text runs, a typesetter's rules hold: the signature on the page of the last
    // paragraph, or of the last row of the table it follows, never on a page of its own; never a
    // heading or a lead-in the last words of a page; in our PDF and in the ODF text and DOCX as
    // LibreOffice lays them out. The characteristic ends with a paragraph, the data sheet with its
    // table of statements (our PDF, the ODF text and DOCX); their lengths varied until their ends
    // cross the page.
    void signatureAndHeadingsKeptWithWhatFollows()
    {
        const QString soffice = QStandardPaths::findExecutable("soffice");
        QVERIFY2(!soffice.isEmpty(), "soffice (libreoffice-writer-nogui) is needed");
        QTemporaryDir dir;
        struct Case
        {
            QString pdf, last; // the last word before the signature
        };
        QList<Case> cases;
        QStringList office;
        QString error;
        for (int notes = 14; notes <= 34; ++notes) {
            const TCharacteristic c = longCharacteristic(notes);
            const doc::Options options{doc::Kind::Characteristic, officeBlank()};
            const QString base = dir.filePath(QStringLiteral("notes%1").arg(notes));
            QVERIFY2(doc::exportCharacteristic(c, base + ".pdf", doc::Format::Pdf, options, ruFormat, &error),
                     qPrintable(error));
            cases.append({base + ".pdf", QString::number(notes)});
            for (const char *format : {"odt", "docx"}) {
                const QString file = base + "-" + format + "." + format;
                QVERIFY2(doc::exportCharacteristic(c, file, doc::formatOf(file), options, ruFormat, &error),
                         qPrintable(error));
                office << file;
                cases.append({dir.filePath(QStringLiteral("lo/notes%1-%2.pdf").arg(notes).arg(format)),
                              QString::number(notes)});
            }
        }
        for (int rows = 30; rows <= 46; ++rows) {
            TCharacteristic c = fixture("full_cp1251.har");
            c.comment.clear();
            c.description.clear();
            for (int i = 1; i <= rows; ++i)
                c.description.append(
                    {QStringLiteral("По месту %1").arg(i), QStringLiteral("оценка%1").arg(i)});
            const QString base = dir.filePath(QStringLiteral("rows%1").arg(rows)),
                          last = QStringLiteral("оценка%1").arg(rows);
            QVERIFY2(doc::exportCharacteristic(c, base + ".pdf", doc::Format::Pdf,
                                               {doc::Kind::Sheet, officeBlank()}, ruFormat, &error),
                     qPrintable(error));
            cases.append({base + ".pdf", last});
            for (const char *format : {"odt", "docx"}) {
                const QString file = base + "-" + format + "." + format;
                QVERIFY2(doc::exportCharacteristic(c, file, doc::formatOf(file),
                                                   {doc::Kind::Sheet, officeBlank()}, ruFormat, &error),
                         qPrintable(error));
                office << file;
                cases.append({dir.filePath(QStringLiteral("lo/rows%1-%2.pdf").arg(rows).arg(format)), last});
            }
        }
        // one LibreOffice for all the files
        run(soffice,
            QStringList{"-env:UserInstallation=file://" + dir.filePath("lo-profile"), "--headless",
                        "--convert-to", "pdf", "--outdir", dir.filePath("lo")} +
                office,
            dir.path());
        int moved = 0;
        for (const Case &c : std::as_const(cases)) {
            const Pages pages = wordsOf(c.pdf);
            QVERIFY2(!pages.isEmpty(), qPrintable(c.pdf));
            const auto pageOf = [&](const QString &word) {
                for (qsizetype i = pages.size() - 1; i >= 0; --i)
                    for (const Word &w : pages[i])
                        if (w.text == word)
                            return int(i);
                return -1;
            };
            const int last = pageOf(c.last), signer = pageOf("Сидоров"), position = pageOf("Участковый");
            QVERIFY2(last >= 0 && signer == last && position == signer,
                     qPrintable(QStringLiteral("%1: «%2» on page %3, the signature on %4 and %5")
                                    .arg(c.pdf, c.last)
                                    .arg(last + 1)
                                    .arg(position + 1)
                                    .arg(signer + 1)));
            moved +=
                pages.size() > 1 && pages[signer].size() < 60; // little more than the signature went over
            // nothing after the signature: no blank last page holding its number alone
            QVERIFY2(signer == pages.size() - 1,
                     qPrintable(QStringLiteral("%1: %2 pages, the signature on %3")
                                    .arg(c.pdf)
                                    .arg(pages.size())
                                    .arg(signer + 1)));
            for (qsizetype i = 0; i + 1 < pages.size(); ++i) {
                QVERIFY(!pages[i].isEmpty());
                const QString end = pages[i].last().text;
                QVERIFY2(
                    end != "Характеризуется" && end != "ответственность" && !end.endsWith(':'),
                    qPrintable(QStringLiteral("%1: page %2 ends with «%3»").arg(c.pdf).arg(i + 1).arg(end)));
            }
        }
        QVERIFY(moved > 0); // some lengths did cross a page
        // LibreOffice reads the DOCX's signature as a table apart from the statements' grid: the
        // table of each holds nothing of the other
        run(soffice,
            QStringList{"-env:UserInstallation=file://" + dir.filePath("lo-profile"), "--headless",
                        "--convert-to", "odt", "--outdir", dir.filePath("read"),
                        dir.filePath("rows40-docx.docx")},
            dir.path());
        QXmlStreamReader xml(run("unzip", {"-p", dir.filePath("read/rows40-docx.odt"), "content.xml"}));
        QStringList tables, closed; // each table's own text, not its nested tables
        while (!xml.atEnd()) {
            const auto token = xml.readNext();
            if (token == QXmlStreamReader::StartElement && xml.qualifiedName() == u"table:table") {
                tables.append(QString());
            } else if (token == QXmlStreamReader::EndElement && xml.qualifiedName() == u"table:table") {
                closed.append(tables.takeLast());
            } else if (token == QXmlStreamReader::Characters) {
                if (!tables.isEmpty())
                    tables.last() += xml.text().toString() + u' ';
            }
        }
        QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
        int signatures = 0, rows = 0;
        for (const QString &t : std::as_const(closed)) {
            if (t.contains("Сидоров")) {
                ++signatures;
                QVERIFY2(!t.contains("оценка"), qPrintable(t));
            }
            rows += t.contains("оценка40") && !t.contains("Сидоров");
        }
        QCOMPARE(signatures, 1);
        QCOMPARE(rows, 1);
    }

    // Words a line must not part stay together in every format (no-break spaces after initials
    // and abbreviations, inside numbers, before a dash); the justified body is hyphenated in
    // Russian: by soft hyphens in our PDF and print, by the office program's hyphenation in ODF
    // and DOCX (switched on, the language Russian), by the browser's in HTML.
    void typesetInEveryFormat()
    {
        TCharacteristic c = fixture("full_cp1251.har");
        c.working = true;
        c.salary = 99999999.99;
        const doc::Options options{doc::Kind::Characteristic, officeBlank()};
        const QString nb(QChar(0x00A0));
        const QStringList kept = {"г." + nb + "Тверь",
                                  "ул." + nb + "Советская",
                                  "д." + nb + "12",
                                  "кв." + nb + "4",
                                  "99" + nb + "999" + nb + "999,99" + nb + "руб.",
                                  "платы" + nb + "—",
                                  "ст." + nb + "20.1",
                                  "П." + nb + "И." + nb + "Сидоров",
                                  "№" + nb + "1"};
        QTemporaryDir dir;
        const auto part = [&](const char *suffix, const char *name) {
            const QString file = dir.filePath(QStringLiteral("typeset.") + QLatin1String(suffix));
            [&] {
                QVERIFY(doc::exportCharacteristic(c, file, doc::formatOf(file), options, ruFormat, nullptr));
            }();
            return QString::fromUtf8(name ? run("unzip", {"-p", file, name}) : readAll(file));
        };
        const QString odt = part("odt", "content.xml"), docx = part("docx", "word/document.xml"),
                      html = part("html", nullptr);
        const std::unique_ptr<QTextDocument> printed = doc::characteristicDocument(c, options, ruFormat);
        const QString print = printed->toRawText(); // no-break spaces as they are
        for (const QString &words : kept) {
            for (const auto &[format, text] :
                 {std::pair{"odt", &odt}, {"docx", &docx}, {"html", &html}, {"print", &print}})
                QVERIFY2(QString(*text).remove(QChar(0x00AD)).contains(words),
                         qPrintable(QStringLiteral("%1: «%2»").arg(format, QString(words).replace(nb, "~"))));
        }
        // hyphenation: where each format says it
        const QString styles = part("odt", "styles.xml");
        QVERIFY(styles.contains(
            QRegularExpression("style:name=\"Text_20_body\"[^>]*>.*?<style:text-properties[^>]*"
                               "fo:hyphenate=\"true\"",
                               QRegularExpression::DotMatchesEverythingOption)));
        QVERIFY(styles.contains("fo:language=\"ru\"") && styles.contains("fo:country=\"RU\""));
        QVERIFY(part("docx", "word/settings.xml").contains("<w:autoHyphenation/>"));
        QVERIFY(part("docx", "word/styles.xml").contains("<w:lang w:val=\"ru-RU\""));
        QVERIFY(html.contains("hyphens: auto") && html.contains("<html lang=\"ru\">"));
        QVERIFY(!odt.contains(QChar(0x00AD)) && !docx.contains(QChar(0x00AD)) &&
                !html.contains(QChar(0x00AD)));
        QVERIFY(print.contains(QString("удовле") + QChar(0x00AD) + "тво"));
        // our PDF breaks a word at a line's end with a hyphen a reader sees, and only a word in
        // lower case: a proper name is never broken
        const QString pdf = dir.filePath("typeset.pdf");
        QVERIFY(doc::exportCharacteristic(c, pdf, doc::Format::Pdf, options, ruFormat, nullptr));
        const QString lines = QString::fromUtf8(run("pdftotext", {"-raw", "-enc", "UTF-8", pdf, "-"}));
        static const QRegularExpression broken("(\\p{L}+)-\n(\\p{Ll}+)",
                                               QRegularExpression::UseUnicodePropertiesOption);
        int breaks = 0;
        for (auto it = broken.globalMatch(lines); it.hasNext(); ++breaks) {
            const auto m = it.next();
            QVERIFY2(m.captured(1).front().isLower(), qPrintable(m.captured()));
            QVERIFY2(m.captured(1).size() >= 2 && m.captured(2).size() >= 2, qPrintable(m.captured()));
        }
        QVERIFY2(breaks > 0, qPrintable(lines));
    }

    // The office formats carry real styles, and LibreOffice reads them so: the title in Title,
    // the headings in Heading 1 with their outline level (the navigator's outline), the body in
    // the body text style, which holds the face's size, the indent of 1.25 cm and the spacing, so
    // that a reader restyles the document in one place.
    void officeStylesAsLibreOfficeReadsThem()
    {
        const QString soffice = QStandardPaths::findExecutable("soffice");
        QVERIFY2(!soffice.isEmpty(), "soffice (libreoffice-writer-nogui) is needed");
        QTemporaryDir dir;
        const TCharacteristic c = fixture("full_cp1251.har");
        for (const char *format : {"odt", "docx"}) {
            for (doc::Kind kind : {doc::Kind::Characteristic, doc::Kind::Sheet}) {
                const QString name =
                    QStringLiteral("%1-%2").arg(kind == doc::Kind::Sheet ? "sheet" : "prose", format);
                const QString file = dir.filePath(name + "." + format);
                QVERIFY(doc::exportCharacteristic(c, file, doc::formatOf(file), {kind, officeBlank()},
                                                  ruFormat, nullptr));
                const QString out = dir.filePath(name);
                run(soffice,
                    {"-env:UserInstallation=file://" + dir.filePath("lo-profile"), "--headless",
                     "--convert-to", "odt", "--outdir", out, file},
                    dir.path());
                const QString read = out + "/" + name + ".odt";
                const QString content = QString::fromUtf8(run("unzip", {"-p", read, "content.xml"}));
                const QString styles = QString::fromUtf8(run("unzip", {"-p", read, "styles.xml"}));
                const auto where = [&](const QString &what) { return (name + ": " + what).toUtf8(); };
                QVERIFY2(!content.isEmpty() && !styles.isEmpty(), where("not read").constData());
                // the outline
                QStringList outline;
                static const QRegularExpression heading(
                    "<text:h text:style-name=\"([^\"]*)\" text:outline-level=\"1\">([^<]*)<");
                for (auto it = heading.globalMatch(content); it.hasNext();) {
                    const auto m = it.next();
                    QCOMPARE(m.captured(1), QString("Heading_20_1"));
                    outline << m.captured(2);
                }
                const QStringList headings = {"Уголовная ответственность", "Административная ответственность",
                                              "Характеризуется", "Заметки"};
                QCOMPARE(outline, kind == doc::Kind::Sheet ? headings : QStringList());
                QVERIFY2(content.contains(QRegularExpression(
                             "<text:p text:style-name=\"Title\">(<[^>]*>)*(ХАРАКТЕРИСТИКА|СВЕДЕНИЯ)<")),
                         where("no title in Title").constData());
                if (kind == doc::Kind::Sheet)
                    continue;
                // the body: its paragraphs of LibreOffice's own body text style, directly or by an
                // automatic style of its own; the style with the indent, the justification,
                // hyphenation
                const QString body = "Text_20_body";
                static const QRegularExpression paragraph(
                    "<text:p text:style-name=\"([^\"]*)\">По месту жительства");
                const QString used = paragraph.match(content).captured(1);
                QVERIFY2(used == body ||
                             content.contains(QRegularExpression(
                                 "style:name=\"" + used + "\"[^>]*style:parent-style-name=\"" + body + "\"")),
                         where("the body in " + used).constData());
                const QRegularExpressionMatch style =
                    QRegularExpression("<style:style style:name=\"" + body + "\".*?</style:style>",
                                       QRegularExpression::DotMatchesEverythingOption)
                        .match(styles);
                QVERIFY2(style.hasMatch(), where("no body text style").constData());
                for (const char *property : {"fo:text-align=\"justify\"", "fo:hyphenate=\"true\""})
                    QVERIFY2(style.captured().contains(QLatin1String(property)), where(property).constData());
                // 1.25 cm in the unit LibreOffice writes
                const QRegularExpressionMatch indent =
                    QRegularExpression("fo:text-indent=\"([0-9.]+)(cm|in|mm)\"").match(style.captured());
                const double cm = indent.captured(1).toDouble() * (indent.captured(2) == "in"   ? 2.54
                                                                   : indent.captured(2) == "mm" ? 0.1
                                                                                                : 1);
                QVERIFY2(qAbs(cm - 1.25) < 0.01, where("indent " + indent.captured()).constData());
            }
        }
    }

    // The HTML printed from a browser keeps to the page as the other formats do; in DOCX two
    // tables never meet, or Word and LibreOffice join them into one grid.
    void pageRulesInHtmlAndDocx()
    {
        TCharacteristic c = fixture("full_cp1251.har");
        c.comment.clear(); // the data sheet ends with its table of statements, the signature after it
        const doc::Options options{doc::Kind::Sheet, officeBlank()};
        const QString html = doc::documentHtml(c, options, ruFormat);
        for (const char *rule :
             {"@page { size: A4; margin: 20mm 10mm 20mm 20mm; }", "margin: 0;",
              "@top-center { content: counter(page);", "@page :first { @top-center { content: none; } }",
              "tr { page-break-inside: avoid; break-inside: avoid; }", "break-after: avoid"})
            QVERIFY2(html.contains(QLatin1String(rule)), rule);
        // the signature's table not split, the statements' last row kept with it
        QCOMPARE(html.count("<table"), html.count("</table>"));
        QVERIFY(html.contains(
            QRegularExpression("<tr style=\"[^\"]*break-after: avoid[^\"]*\"><td[^>]*><p[^>]*><a name")));
        QTemporaryDir dir;
        const QString file = dir.filePath("apart.docx");
        QVERIFY(doc::exportCharacteristic(c, file, doc::Format::Docx, options, ruFormat, nullptr));
        const QByteArray xml = run("unzip", {"-p", file, "word/document.xml"});
        QVERIFY(xml.count("<w:tbl>") >= 3);
        QVERIFY(!xml.contains("</w:tbl><w:tbl>"));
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
        QVERIFY2(doc::exportCharacteristic(c, dir.filePath("ours.pdf"), doc::Format::Pdf, options, ruFormat,
                                           &error),
                 qPrintable(error));
        pdfs << dir.filePath("ours.pdf");
        for (const char *format : {"odt", "docx"}) {
            const QString file = dir.filePath(QStringLiteral("office.%1").arg(format));
            QVERIFY2(doc::exportCharacteristic(c, file, doc::formatOf(file), options, ruFormat, &error),
                     qPrintable(error));
            const QString out = dir.filePath(format);
            run(soffice,
                {"-env:UserInstallation=file://" + dir.filePath("lo-profile"), "--headless", "--convert-to",
                 "pdf", "--outdir", out, file},
                dir.path());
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
                    QVERIFY2(w.box.left() >= 20 * mm - tolerance &&
                                 w.box.right() <= width - 10 * mm + tolerance,
                             qPrintable(where));
                    QVERIFY2(w.box.bottom() <= height - 20 * mm + tolerance, qPrintable(where));
                    if (w.box.top() < 20 * mm - tolerance) {
                        numbers << w.text;
                        QVERIFY2(w.box.top() >= 5 * mm, qPrintable(where));
                        // centred over the text
                        QVERIFY2(qAbs(w.box.center().x() - (20 * mm + (width - 30 * mm) / 2)) < 3 * mm,
                                 qPrintable(where));
                    }
                }
                QCOMPARE(numbers, i == 0 ? QStringList() : QStringList{QString::number(i + 1)});
            }
            const QString fonts = QString::fromUtf8(run("pdffonts", {pdf}));
            QVERIFY2(QRegularExpression("LiberationSerif\\s.*\\syes\\s").match(fonts).hasMatch(),
                     qPrintable(fonts));
            QCOMPARE(sortedWords(pages, false), ours);
        }
    }

    // A paragraph's lines at a page's break, as a typesetter keeps them: never one alone at the
    // foot of a page or at the top of the next; two lines go over whole. A note of one to seven
    // lines is moved down line by line over the first page's foot by a longer note before it;
    // its lines on each page counted from the layout, and as a reader sees them (pdftotext).
    void paragraphLinesKeptTogether()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("lines.pdf");
        static const QRegularExpression marker("ш\\d");
        QList<int> split(8, 0), whole(8, 0);
        for (int length = 1; length <= 7; ++length) {
            QStringList words;
            for (int i = 0; i < length * 14 - 7; ++i)
                words << QStringLiteral("ш%1").arg(100 + i);
            int over = 0;      // layouts with the paragraph all on the second page
            int foot = length; // its lines on the first page: the more text before, never more
            for (int before = 0; before < 90 && over < 3; ++before) {
                TCharacteristic c = fixture("full_cp1251.har");
                c.comment.clear();
                // a line's height at a time: a note of that many lines, each broken where typed
                QStringList lines;
                for (int i = 1; i <= before; ++i)
                    lines << QStringLiteral("Заметка %1.").arg(i);
                if (before > 0)
                    c.comment << lines.join(u'\n');
                c.comment << words.join(u' ') + u'.' << QStringLiteral("Последняя заметка.");
                const doc::Options options{doc::Kind::Characteristic, officeBlank()};
                const auto document = doc::characteristicDocument(c, options, ruFormat);
                QBuffer buffer;
                buffer.open(QIODevice::WriteOnly);
                QPdfWriter writer(&buffer);
                writer.setPageSize(QPageSize(QPageSize::A4));
                const auto laid = doc::layOutPages(*document, &writer);
                QAbstractTextDocumentLayout *layout = laid->documentLayout();
                const double height = laid->pageSize().height();
                QList<int> perPage(4, 0);
                const QString where = QStringLiteral("%1 lines after %2 notes").arg(length).arg(before);
                for (QTextBlock b = laid->begin(); b.isValid(); b = b.next()) {
                    if (QTextCursor(b).currentTable())
                        continue;
                    const QRectF box = layout->blockBoundingRect(b);
                    for (int i = 0; i < b.layout()->lineCount(); ++i) {
                        const QTextLine line = b.layout()->lineAt(i);
                        if (!b.text().mid(line.textStart(), line.textLength()).contains(marker))
                            continue;
                        const int page = int((box.top() + line.y() + line.height() / 2) / height);
                        QVERIFY2(page < perPage.size(), qPrintable(where));
                        ++perPage[page];
                        // a line at the foot whose paragraph goes on is as wide as the text
                        if (i + 1 == b.layout()->lineCount() &&
                            b.next().blockFormat().pageBreakPolicy() & QTextFormat::PageBreak_AlwaysBefore &&
                            b.next().text().contains(marker))
                            QVERIFY2(line.naturalTextWidth() > 0.99 * line.width(), qPrintable(where));
                    }
                }
                QList<int> pages;
                for (int n : std::as_const(perPage))
                    if (n > 0)
                        pages << n;
                QVERIFY2(std::accumulate(pages.begin(), pages.end(), 0) == length, qPrintable(where));
                QVERIFY2(pages.size() <= 2, qPrintable(where));
                if (pages.size() == 2) {
                    QVERIFY2(
                        pages[0] >= 2 && pages[1] >= 2,
                        qPrintable(where + QStringLiteral(": %1 and %2 lines").arg(pages[0]).arg(pages[1])));
                    ++split[length];
                }
                QVERIFY2(
                    perPage[0] <= foot,
                    qPrintable(
                        where +
                        QStringLiteral(": %1 lines on the first page, before %2").arg(perPage[0]).arg(foot)));
                foot = perPage[0];
                const bool onSecond = perPage[0] == 0 && perPage[1] > 0;
                over += onSecond;
                whole[length] += onSecond && over == 1; // the first layout with it gone over
                if (pages.size() < 2 && !(onSecond && over == 1))
                    continue;
                // as a reader sees the pages: the same lines on each
                QVERIFY(doc::exportCharacteristic(c, pdf, doc::Format::Pdf, options, ruFormat, nullptr));
                for (int page = 0; page < 2; ++page) {
                    const QString text = QString::fromUtf8(
                        run("pdftotext", {"-layout", "-enc", "UTF-8", "-f", QString::number(page + 1), "-l",
                                          QString::number(page + 1), pdf, "-"}));
                    int seen = 0;
                    for (const QString &l : text.split(u'\n'))
                        seen += l.contains(marker);
                    QVERIFY2(seen == perPage[page],
                             qPrintable(where + QStringLiteral(", page %1: %2 lines read, %3 laid out")
                                                    .arg(page + 1)
                                                    .arg(seen)
                                                    .arg(perPage[page])));
                }
            }
            QVERIFY2(over > 0, qPrintable(QStringLiteral("%1 lines never crossed the page").arg(length)));
        }
        // every length crossed the page: each went over whole once, the longer ones were split
        for (int length = 1; length <= 7; ++length)
            QVERIFY2(whole[length] == 1, qPrintable(QString::number(length)));
        for (int length = 4; length <= 7; ++length)
            QVERIFY2(split[length] >= length - 3, qPrintable(QString::number(length)));
    }

    // The executor with the telephone at the foot of the last page, bottom left and small, as an
    // answer has them, on the page of the signature however far the text runs: in our PDF, and
    // in the ODF text and DOCX as LibreOffice lays them out.
    void executorAtTheFootOfTheLastPage()
    {
        const QString soffice = QStandardPaths::findExecutable("soffice");
        QVERIFY2(!soffice.isEmpty(), "soffice (libreoffice-writer-nogui) is needed");
        doc::Blank blank = officeBlank();
        blank.executor = "Петров А. В.";
        blank.executorPhone = "8 (4822) 12-34-57";
        QTemporaryDir dir;
        QStringList pdfs, office;
        for (int notes : {0, 12, 26, 31, 40}) {
            const QString base = dir.filePath(QStringLiteral("notes%1").arg(notes));
            const TCharacteristic c = longCharacteristic(notes);
            QVERIFY(doc::exportCharacteristic(c, base + ".pdf", doc::Format::Pdf,
                                              {doc::Kind::Characteristic, blank}, ruFormat, nullptr));
            pdfs << base + ".pdf";
            for (const char *format : {"odt", "docx"}) {
                const QString file = base + "-" + format + "." + format;
                QVERIFY(doc::exportCharacteristic(c, file, doc::formatOf(file),
                                                  {doc::Kind::Characteristic, blank}, ruFormat, nullptr));
                office << file;
                pdfs << dir.filePath(QStringLiteral("lo/notes%1-%2.pdf").arg(notes).arg(format));
            }
        }
        run(soffice,
            QStringList{"-env:UserInstallation=file://" + dir.filePath("lo-profile"), "--headless",
                        "--convert-to", "pdf", "--outdir", dir.filePath("lo")} +
                office,
            dir.path());
        const double mm = 72 / 25.4;
        for (const QString &pdf : std::as_const(pdfs)) {
            const Pages pages = wordsOf(pdf);
            QVERIFY2(!pages.isEmpty(), qPrintable(pdf));
            int signer = -1, executor = -1;
            QRectF box, signature;
            for (qsizetype i = 0; i < pages.size(); ++i) {
                for (const Word &w : pages[i]) {
                    if (w.text == "Сидоров") {
                        signer = int(i);
                        signature = w.box;
                    }
                    if (w.text == "Исп.") {
                        executor = int(i);
                        box = w.box;
                    }
                }
            }
            QVERIFY2(executor == pages.size() - 1 && executor == signer,
                     qPrintable(QStringLiteral("%1: the executor on page %2, the signature on %3 of %4")
                                    .arg(pdf)
                                    .arg(executor + 1)
                                    .arg(signer + 1)
                                    .arg(pages.size())));
            // at the text's left edge, its last line
            QVERIFY2(qAbs(box.left() - 20 * mm) < 1, qPrintable(pdf));
            QVERIFY2(box.bottom() <= (297 - 20 + 1) * mm && box.bottom() > (297 - 20 - 6) * mm,
                     qPrintable(
                         QStringLiteral("%1: the executor's foot at %2 mm").arg(pdf).arg(box.bottom() / mm)));
            // smaller than the signature's 14 pt
            QVERIFY2(box.height() < 0.85 * signature.height(),
                     qPrintable(QStringLiteral("%1: %2 pt high, the signature %3")
                                    .arg(pdf)
                                    .arg(box.height())
                                    .arg(signature.height())));
        }
    }

    // The HTML printed from a real browser (Chromium, headless) keeps to the page as the other
    // formats do: every word within the margins, the page's number centred in the top margin
    // from the second page on, the signature on the page of the last paragraph or of the last
    // row of the statements, the executor on it too.
    void htmlPrintedByABrowser()
    {
        const QString chromium = QStandardPaths::findExecutable("chromium");
        QVERIFY2(!chromium.isEmpty(), "chromium is needed");
        QTemporaryDir dir;
        doc::Blank blank = officeBlank();
        blank.executor = "Петров А. В.";
        blank.executorPhone = "12-34-57";
        struct Case
        {
            QString name, last; // the last word before the signature
            TCharacteristic c;
            doc::Kind kind;
        };
        QList<Case> cases;
        for (int notes = 14; notes <= 34; notes += 2)
            cases.append({QStringLiteral("notes%1").arg(notes), QString::number(notes),
                          longCharacteristic(notes), doc::Kind::Characteristic});
        for (int rows = 30; rows <= 46; rows += 2) {
            TCharacteristic c = fixture("full_cp1251.har");
            c.comment.clear();
            c.description.clear();
            for (int i = 1; i <= rows; ++i)
                c.description.append(
                    {QStringLiteral("По месту %1").arg(i), QStringLiteral("оценка%1").arg(i)});
            cases.append({QStringLiteral("rows%1").arg(rows), QStringLiteral("оценка%1").arg(rows), c,
                          doc::Kind::Sheet});
        }
        const double mm = 72 / 25.4, width = 210 * mm, height = 297 * mm, tolerance = 1;
        int moved = 0;
        for (const Case &c : std::as_const(cases)) {
            const QString html = dir.filePath(c.name + ".html"), pdf = dir.filePath(c.name + ".pdf");
            QVERIFY(
                doc::exportCharacteristic(c.c, html, doc::Format::Html, {c.kind, blank}, ruFormat, nullptr));
            run(chromium,
                {"--headless", "--no-sandbox", "--disable-gpu", "--no-pdf-header-footer",
                 "--user-data-dir=" + dir.filePath("profile"), "--print-to-pdf=" + pdf,
                 QUrl::fromLocalFile(html).toString()},
                dir.path());
            const Pages pages = wordsOf(pdf);
            QVERIFY2(!pages.isEmpty(), qPrintable(pdf));
            const auto pageOf = [&](const QString &word) {
                for (qsizetype i = pages.size() - 1; i >= 0; --i)
                    for (const Word &w : pages[i])
                        if (w.text == word)
                            return int(i);
                return -1;
            };
            const int last = pageOf(c.last), signer = pageOf("Сидоров"), executor = pageOf("Исп.");
            QVERIFY2(last >= 0 && signer == last && executor == signer && signer == pages.size() - 1,
                     qPrintable(
                         QStringLiteral("%1: «%2» on page %3, the signature on %4, the executor on %5 of %6")
                             .arg(pdf, c.last)
                             .arg(last + 1)
                             .arg(signer + 1)
                             .arg(executor + 1)
                             .arg(pages.size())));
            moved += pages.size() > 1 && pages[signer].size() < 60;
            for (qsizetype i = 0; i < pages.size(); ++i) {
                QStringList numbers;
                double left = width;
                for (const Word &w : pages[i]) {
                    left = qMin(left, w.box.left());
                    const QString where = QStringLiteral("%1, page %2: «%3»").arg(pdf).arg(i + 1).arg(w.text);
                    QVERIFY2(w.box.left() >= 20 * mm - tolerance &&
                                 w.box.right() <= width - 10 * mm + tolerance,
                             qPrintable(where));
                    QVERIFY2(w.box.bottom() <= height - 20 * mm + tolerance, qPrintable(where));
                    if (w.box.top() < 20 * mm - tolerance) {
                        numbers << w.text;
                        QVERIFY2(qAbs(w.box.center().x() - (20 * mm + (width - 30 * mm) / 2)) < 3 * mm,
                                 qPrintable(where));
                    }
                }
                QCOMPARE(numbers, i == 0 ? QStringList() : QStringList{QString::number(i + 1)});
                // the lines begin at the margin, no room of the browser's own added (the first
                // page has lines that are not in a table's cells)
                QVERIFY2(
                    i > 0 || qAbs(left - 20 * mm) < tolerance,
                    qPrintable(
                        QStringLiteral("%1, page %2: the text at %3 mm").arg(pdf).arg(i + 1).arg(left / mm)));
            }
        }
        QVERIFY(moved > 0); // some lengths did cross a page
    }

    // However the pages break, the signature is on the page of the last paragraph.
    void signatureKeptWithTheLastParagraph()
    {
        QTemporaryDir dir;
        const QString pdf = dir.filePath("kept.pdf");
        int moved = 0;
        for (int notes = 8; notes <= 34; ++notes) {
            const TCharacteristic c = longCharacteristic(notes);
            QVERIFY(doc::exportCharacteristic(c, pdf, doc::Format::Pdf,
                                              {doc::Kind::Characteristic, officeBlank()}, ruFormat, nullptr));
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
            QVERIFY2(signer >= 0 && signer == last,
                     qPrintable(QStringLiteral("%1 notes: the last on page %2, the signature on %3")
                                    .arg(notes)
                                    .arg(last + 1)
                                    .arg(signer + 1)));
            moved +=
                pages.size() > 1 && pages[signer].size() < 40; // little more than the signature over the page
        }
        QVERIFY(moved > 0); // some lengths did put the signature at a page's top
    }

    // A number is printed with one sign, whatever was typed with it.
    void numberText_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("printed");
        QTest::newRow("bare") << "14/2-318"
                              << "№ 14/2-318";
        QTest::newRow("the sign") << "№14/2-318"
                                  << "№ 14/2-318";
        QTest::newRow("the sign twice") << " № № 14/2-318 "
                                        << "№ 14/2-318";
        QTest::newRow("a Latin N") << "N 77"
                                   << "№ 77";
        QTest::newRow("No.") << "No.77"
                             << "№ 77";
        QTest::newRow("a hash") << "#77"
                                << "№ 77";
        QTest::newRow("a word beginning with N") << "Nord-5"
                                                 << "№ Nord-5";
        QTest::newRow("the sign alone") << "№"
                                        << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void numberText()
    {
        QFETCH(QString, typed);
        QFETCH(QString, printed);
        QCOMPARE(doc::numberText(typed), printed);
    }

    void purposeSentence_data()
    {
        QTest::addColumn<doc::Kind>("kind");
        QTest::addColumn<QString>("purpose");
        QTest::addColumn<QString>("sentence");
        const auto prose = doc::Kind::Characteristic;
        QTest::newRow("a place") << prose << "военный комиссариат г. Твери"
                                 << "Характеристика выдана для представления в военный комиссариат г. Твери.";
        QTest::newRow("with its preposition") << prose << "во ФКУ ИК-1."
                                              << "Характеристика выдана для представления во ФКУ ИК-1.";
        QTest::newRow("for what") << prose << "для представления в суд"
                                  << "Характеристика выдана для представления в суд.";
        QTest::newRow("the sentence typed whole") << prose << "характеристика выдана по месту требования"
                                                  << "Характеристика выдана по месту требования.";
        QTest::newRow("the data sheet") << doc::Kind::Sheet << "суд"
                                        << "Сведения выданы для представления в суд.";
        QTest::newRow("nothing") << prose << "  "
                                 << "";
    }
    void purposeSentence()
    {
        QFETCH(doc::Kind, kind);
        QFETCH(QString, purpose);
        QFETCH(QString, sentence);
        QCOMPARE(doc::purposeSentence(kind, purpose), sentence);
    }

    // The requisites of an answer, each where a reader looks for it, in all four formats: the
    // organisation with its address and telephone, the number and the date, the request
    // answered, the place and the addressee above the title; the purpose clause after the
    // body; the signature, «М. П.» and the executor with the telephone last. A number typed
    // with its sign has the sign once.
    void requisitesOfAnAnswer()
    {
        doc::Blank blank = officeBlank();
        blank.address = "ул. Советская, д. 5, г. Тверь, 170100";
        blank.phone = "8 (4822) 12-34-56";
        blank.executor = "Петров А. В.";
        blank.executorPhone = "8 (4822) 12-34-57";
        blank.stamp = true;
        doc::Requisites own;
        own.number = "№ №14/2-318";
        own.date = QDate(2026, 12, 18);
        own.requestNumber = "№ 77/5";
        own.requestDate = QDate(2026, 12, 1);
        own.addressee = "Военному комиссару\nг. Твери";
        own.purpose = "военный комиссариат г. Твери";
        const TCharacteristic c = fixture("full_cp1251.har");
        for (doc::Kind kind : {doc::Kind::Characteristic, doc::Kind::Sheet}) {
            const QString issued = kind == doc::Kind::Sheet ? "Сведения выданы" : "Характеристика выдана";
            // in the order a reader meets them; the addressee stands beside the left column
            const QStringList order = {"Отдел полиции № 1",
                                       "ул. Советская, д. 5, г. Тверь, 170100",
                                       "тел. 8 (4822) 12-34-56",
                                       "18.12.2026 № 14/2-318",
                                       "На № 77/5 от 01.12.2026",
                                       kind == doc::Kind::Sheet ? "СВЕДЕНИЯ" : "ХАРАКТЕРИСТИКА",
                                       issued + " для представления в военный комиссариат г. Твери.",
                                       "П. И. Сидоров",
                                       "М. П.",
                                       "Исп. Петров А. В., тел. 8 (4822) 12-34-57"};
            for (doc::Format format :
                 {doc::Format::Html, doc::Format::Odt, doc::Format::Docx, doc::Format::Pdf}) {
                const QString text = documentText(c, {kind, blank, own}, format);
                const auto where = [&](const QString &what) {
                    return QStringLiteral("format %1, %2: %3\n in: %4")
                        .arg(int(format))
                        .arg(int(kind))
                        .arg(what, text)
                        .toUtf8();
                };
                qsizetype at = -1;
                for (const QString &phrase : order) {
                    const qsizetype found = text.indexOf(phrase, at + 1);
                    QVERIFY2(found > at,
                             where("«" + phrase + "» not after what comes before it").constData());
                    at = found;
                }
                QVERIFY2(text.contains("Военному комиссару г. Твери") &&
                             !text.contains("Начальнику отдела кадров"),
                         where("the document's own addressee").constData());
                QVERIFY2(!text.contains("45/12"),
                         where("the blank's number").constData()); // the document's own instead
                QVERIFY2(!text.contains("17.12.2026"), where("the blank's date").constData());
                QVERIFY2(!text.contains(QRegularExpression("№\\s*№")), where("«№ №»").constData());
                // the purpose is the last paragraph of the text, the signature right after it
                QVERIFY2(text.indexOf(issued) < text.indexOf("Участковый уполномоченный"),
                         where("the purpose").constData());
            }
        }
        // without them: none of their words, and the blank's number and addressee
        doc::Blank bare = officeBlank();
        bare.number = "№ 45/12";
        for (doc::Format format :
             {doc::Format::Html, doc::Format::Odt, doc::Format::Docx, doc::Format::Pdf}) {
            const QString text = documentText(c, {doc::Kind::Characteristic, bare}, format);
            QVERIFY2(text.contains("17.12.2026 № 45/12") && text.contains("Начальнику отдела кадров"),
                     qPrintable(text));
            for (const char *absent : {"На №", "выдана", "М. П.", "Исп.", "тел.", "№ №"})
                QVERIFY2(!text.contains(QString::fromUtf8(absent)), absent);
        }
    }

    // orvalis-har export takes the document's own requisites as options; a request's date not
    // in the form DD.MM.YYYY is refused before anything is written.
    void requisitesFromTheCommandLine()
    {
        QTemporaryDir dir;
        const QString out = dir.filePath("ответ.html");
        const auto exportWith = [&](const QStringList &options) {
            QProcess p;
            QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
            env.insert("HOME", dir.path());
            env.insert("XDG_CONFIG_HOME", dir.filePath("config"));
            p.setProcessEnvironment(env);
            p.start(ORVALIS_HAR, QStringList{"export"} + options +
                                     QStringList{QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"), out});
            p.waitForFinished(-1);
            return p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        };
        QCOMPARE(exportWith({"--date", "18.12.2026", "--number", "№ 14/2-318", "--request-number", "77/5",
                             "--request-date", "01.12.2026", "--addressee", "Военному комиссару\\nг. Твери",
                             "--purpose", "военкомат"}),
                 0);
        const QString text = plain(QString::fromUtf8(readAll(out))).replace(QChar(0x00A0), u' ');
        for (const char *shown : {"18.12.2026 № 14/2-318", "На № 77/5 от 01.12.2026", "Военному комиссару",
                                  "г. Твери", "Характеристика выдана для представления в военкомат."})
            QVERIFY2(text.contains(QString::fromUtf8(shown)), shown);
        QVERIFY(!text.contains("№ №") && !text.contains("\\n"));
        QVERIFY(QFile::remove(out));
        QCOMPARE(exportWith({"--request-date", "1.12.26"}), 2);
        QVERIFY(!QFileInfo::exists(out));
    }

    // The blank's new requisites are read from a department's file and kept in the user's
    // settings; a blank stored with them emptied (as the blank's dialog gives back fields the
    // user cleared) empties them there too.
    void blankRequisitesReadAndKept()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath("бланк.ini");
        QVERIFY(writeAll(
            file, "[blank]\naddress=ул. Советская, д. 5\\nг. Тверь\nphone=12-34-56\nexecutor=Петров А. В.\n"
                  "executor_phone=12-34-57\nstamp=1\n"));
        doc::Blank b;
        QString error;
        QVERIFY2(doc::readBlankFile(file, &b, &error), qPrintable(error));
        QCOMPARE(b.address, QString("ул. Советская, д. 5\nг. Тверь"));
        QCOMPARE(b.phone, QString("12-34-56"));
        QCOMPARE(b.executor, QString("Петров А. В."));
        QCOMPARE(b.executorPhone, QString("12-34-57"));
        QVERIFY(b.stamp);
        QVERIFY(doc::Blank().filledFrom(b).stamp);

        const QString settingsFile = dir.filePath("settings.ini");
        UserSettings settings(settingsFile);
        QVERIFY2(doc::storeUserBlank(&settings, b, &error), qPrintable(error));
        QCOMPARE(doc::userBlank(settings), b);
        doc::Blank shown = b; // the user cleared them in the dialog
        shown.address.clear();
        shown.phone.clear();
        shown.executor.clear();
        shown.executorPhone.clear();
        shown.stamp = false;
        shown.signer = "И. И. Иванов";
        QVERIFY2(doc::storeUserBlank(&settings, shown, &error), qPrintable(error));
        QCOMPARE(doc::userBlank(UserSettings(settingsFile)), shown);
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
        QVERIFY2(doc::exportCharacteristic(fixture("full_cp1251.har"), file, doc::formatOf(file), {},
                                           ruFormat, &error),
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
        QVERIFY(doc::exportCharacteristic(fixture("full_utf16.har"), file, doc::Format::Pdf, {}, ruFormat,
                                          nullptr));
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
                                           doc::Format::Unknown, {}, ruFormat, &error));
        QVERIFY(error.contains(".pdf"));
        const QString nowhere = m_dir.filePath("missing/x.html");
        QVERIFY(!doc::exportCharacteristic(fixture("full_cp1251.har"), nowhere, doc::Format::Html, {},
                                           ruFormat, &error));
        QVERIFY(error.contains(nowhere));
    }
};

QTEST_MAIN(DocumentsTest)
#include "tst_documents.moc"
