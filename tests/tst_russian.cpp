// SPDX-License-Identifier: GPL-3.0-or-later
// Russian as the program writes it: a count and its noun.
#include "plural.h"

#include <QTest>

class RussianTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void countedNouns_data()
    {
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        const struct
        {
            qint64 n;
            const char *text;
        } rows[] = {
            {0, "0 документов"},   {1, "1 документ"},      {2, "2 документа"},     {4, "4 документа"},
            {5, "5 документов"},   {10, "10 документов"},  {11, "11 документов"},  {12, "12 документов"},
            {14, "14 документов"}, {15, "15 документов"},  {20, "20 документов"},  {21, "21 документ"},
            {22, "22 документа"},  {25, "25 документов"},  {100, "100 документов"}, {101, "101 документ"},
            {111, "111 документов"}, {112, "112 документов"}, {122, "122 документа"},
            {1001, "1001 документ"}, {1011, "1011 документов"}, {50004, "50004 документа"},
        };
        for (const auto &row : rows)
            QTest::addRow("%lld", static_cast<long long>(row.n)) << row.n << QString::fromUtf8(row.text);
    }
    void countedNouns()
    {
        QFETCH(qint64, n);
        QFETCH(QString, text);
        QCOMPARE(ru::counted(n, "%1 документ", "%1 документа", "%1 документов"), text);
    }
};

QTEST_GUILESS_MAIN(RussianTest)
#include "tst_russian.moc"
