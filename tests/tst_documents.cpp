// SPDX-License-Identifier: GPL-3.0-or-later
// The characteristic as a document: every value in it, nothing empty labelled, and the PDF,
// ODF and HTML files it is exported to.
#include "characteristicdocument.h"
#include "harfile.h"

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const FormatSettings ru = FormatSettings::russian();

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
        const QString text = plain(doc::characteristicHtml(c, ru));
        QStringList values = {"Характеристика",
                              "Кузнецов Пётр Ильич",
                              "Дата рождения: мая 1980 г., день неизвестен",
                              "Пол: мужской",
                              "г. Тверь, ул. Советская, д. 12, кв. 4 (с 15.03.2010)",
                              "г. Тверь, пр-т Чайковского, д. 7 (с 01.09.2015)",
                              "лет в браке: 12",
                              "Сожительствует: нет",
                              "размер зарплаты: 35000,5"};
        for (const auto *list : {&c.previousConviction, &c.previousAdministrative}) {
            for (const TLiabilityEntry &r : *list)
                values << r.date << r.heaviness;
        }
        for (const TDescriptionEntry &d : c.description)
            values << d.title << d.value;
        for (const QString &line : c.comment) {
            if (!line.isEmpty())
                values << line;
        }
        for (const QString &v : values)
            QVERIFY2(text.contains(v), qPrintable(v));
        QCOMPARE(doc::characteristicHtml(c, ru).count("<td>Да</td>"), 3); // the yes cells of both lists
    }

    void nothingEmptyIsLabelled()
    {
        TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
        c.surname = "Сидорова";
        const QString html = doc::characteristicHtml(c, ru);
        for (const char *label : {"Дата рождения", "Пол:", "Адрес регистрации", "Адрес проживания", "Заметки",
                                  "Характеризуется", "<table"})
            QVERIFY2(!html.contains(QString::fromUtf8(label)), label);
        QVERIFY(html.contains("Сидорова"));
        QVERIFY(html.contains("Ранее к уголовной ответственности не привлекался."));
        // values are text, never markup
        c.surname = "<b>Смит</b> & Ко";
        QVERIFY(doc::characteristicHtml(c, ru).contains("&lt;b&gt;Смит&lt;/b&gt; &amp; Ко"));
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
        QVERIFY2(doc::exportCharacteristic(fixture("full_cp1251.har"), file, doc::formatOf(file), ru, &error),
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
        QVERIFY(doc::exportCharacteristic(fixture("full_utf16.har"), file, doc::Format::Pdf, ru, nullptr));
        const QString pdftotext = QStandardPaths::findExecutable("pdftotext");
        QVERIFY2(!pdftotext.isEmpty(), "pdftotext (poppler-utils) is needed");
        QProcess p;
        p.start(pdftotext, {"-enc", "UTF-8", file, "-"});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 0);
        const QString text = QString::fromUtf8(p.readAllStandardOutput());
        QVERIFY2(text.contains("Кузнецов Пётр Ильич"), qPrintable(text.left(200)));
        QVERIFY(text.contains("удовлетворительно"));
    }

    void exportErrors()
    {
        QString error;
        QVERIFY(!doc::exportCharacteristic(fixture("full_cp1251.har"), m_dir.filePath("x.doc"),
                                           doc::Format::Unknown, ru, &error));
        QVERIFY(error.contains(".pdf"));
        const QString nowhere = m_dir.filePath("missing/x.html");
        QVERIFY(
            !doc::exportCharacteristic(fixture("full_cp1251.har"), nowhere, doc::Format::Html, ru, &error));
        QVERIFY(error.contains(nowhere));
    }
};

QTEST_MAIN(DocumentsTest)
#include "tst_documents.moc"
