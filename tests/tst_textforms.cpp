// SPDX-License-Identifier: GPL-3.0-or-later
// Text forms: yes/no, dates, date-times, decimals and whole numbers, under explicit settings.
#include "partialdate.h"
#include "textforms.h"

#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(FormatSettings)
Q_DECLARE_METATYPE(std::optional<int>)

namespace {
FormatSettings ru()
{
    return FormatSettings::russian();
}
FormatSettings us()
{
    return FormatSettings::fromLocale(QLocale(QLocale::English, QLocale::UnitedStates));
}
} // namespace

class TextFormsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void settingsFromLocale_data()
    {
        QTest::addColumn<QString>("locale");
        QTest::addColumn<QString>("date");
        QTest::addColumn<QString>("time");
        QTest::addColumn<QString>("decimal");
        QTest::newRow("ru: Windows time without leading zero") << "ru_RU"
                                                               << "dd.MM.yyyy"
                                                               << "H:mm:ss"
                                                               << ",";
        QTest::newRow("en_US: four-digit year, day half") << "en_US"
                                                          << "M/d/yyyy"
                                                          << "h:mm:ss AP"
                                                          << ".";
        QTest::newRow("de_DE: yy widened") << "de_DE"
                                           << "dd.MM.yyyy"
                                           << "HH:mm:ss"
                                           << ",";
        QTest::newRow("en_GB") << "en_GB"
                               << "dd/MM/yyyy"
                               << "HH:mm:ss"
                               << ".";
        QTest::newRow("C takes Russian conventions") << "C"
                                                     << "dd.MM.yyyy"
                                                     << "H:mm:ss"
                                                     << ",";
        QTest::newRow("unknown locale takes Russian conventions") << "xx_YY"
                                                                  << "dd.MM.yyyy"
                                                                  << "H:mm:ss"
                                                                  << ",";
    }
    void settingsFromLocale()
    {
        QFETCH(QString, locale);
        QFETCH(QString, date);
        QFETCH(QString, time);
        QFETCH(QString, decimal);
        const FormatSettings fs = FormatSettings::fromLocale(QLocale(locale));
        QCOMPARE(fs.shortDatePattern, date);
        QCOMPARE(fs.longTimePattern, time);
        QCOMPARE(fs.decimalSeparator, decimal);
        QCOMPARE(fs.timeSeparator, QStringLiteral(":"));
    }

    void yesNo_data()
    {
        QTest::addColumn<QString>("cell");
        QTest::addColumn<bool>("yes");
        QTest::newRow("Да") << QStringLiteral("Да") << true;
        QTest::newRow("lower case") << QStringLiteral("да") << false;
        QTest::newRow("trailing space") << QStringLiteral("Да ") << false;
        QTest::newRow("Нет") << QStringLiteral("Нет") << false;
        QTest::newRow("empty") << QString() << false;
    }
    void yesNo()
    {
        QFETCH(QString, cell);
        QFETCH(bool, yes);
        QCOMPARE(isYes(cell), yes);
        QCOMPARE(isYes(yesNoText(yes)), yes);
    }

    void dateTimeValue_data()
    {
        QTest::addColumn<double>("value");
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QTime>("time");
        QTest::newRow("day 0") << 0.0 << QDate(1899, 12, 30) << QTime(0, 0);
        QTest::newRow("negative: day and time of day") << -1.25 << QDate(1899, 12, 29) << QTime(6, 0);
        QTest::newRow("negative half") << -0.5 << QDate(1899, 12, 30) << QTime(12, 0);
        QTest::newRow("pickers' value") << 39262.2429446875 << QDate(2007, 6, 29) << QTime(5, 49, 50, 421);
        QTest::newRow("rounds into the next day") << 39262.9999999999 << QDate(2007, 6, 30) << QTime(0, 0);
        QTest::newRow("first day") << -693593.0 << QDate(1, 1, 1) << QTime(0, 0);
        QTest::newRow("last day") << 2958465.5 << QDate(9999, 12, 31) << QTime(12, 0);
    }
    void dateTimeValue()
    {
        QFETCH(double, value);
        QFETCH(QDate, date);
        QFETCH(QTime, time);
        QDate d;
        QTime t;
        QVERIFY(TDateTime(value).decode(&d, &t));
        QCOMPARE(d, date);
        QCOMPARE(t, time);
        QCOMPARE(TDateTime(value).toDateTime(), QDateTime(date, time));
        QCOMPARE(TDateTime::fromDateTime(QDateTime(date, time)).toDateTime(), QDateTime(date, time));
        // composing gives back the same date and time (-0.5 and 0.5 name the same moment)
        QCOMPARE(TDateTime::fromDate(date, time).date(), date);
        QCOMPARE(TDateTime::fromDate(date, time).time(), time);
    }
    void dateTimeValueOutOfRange()
    {
        QVERIFY(!TDateTime(2958466.0).decode(nullptr, nullptr));
        QVERIFY(!TDateTime(-693594.5).decode(nullptr, nullptr));
        QVERIFY(!TDateTime(std::nan("")).decode(nullptr, nullptr));
        QVERIFY(!TDateTime(3e6).toDateTime().isValid());
        QCOMPARE(TDateTime::fromDate(QDate(1899, 12, 29), QTime(6, 0)).value(), -1.25);
        QCOMPARE(TDateTime(39262.2429446875).withDate(QDate(2010, 3, 15)).time(), QTime(5, 49, 50, 421));
        QCOMPARE(TDateTime(39262.2429446875).withDate(QDate(1800, 1, 1)).time(), QTime(5, 49, 50, 421));
    }

    void dateTimeText_data()
    {
        QTest::addColumn<FormatSettings>("fs");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("midnight is the date alone") << ru() << 39262.0 << "29.06.2007";
        QTest::newRow("ru time without leading zero") << ru() << 39262.2429446875 << "29.06.2007 5:49:50";
        QTest::newRow("us with day half") << us() << 39262.2429446875 << "6/29/2007 5:49:50 AM";
        QTest::newRow("us afternoon") << us() << 0.75 << "12/30/1899 6:00:00 PM";
        QTest::newRow("us midnight hour is 12") << us() << 0.0001 << "12/30/1899 12:00:08 AM";
        QTest::newRow("rounding carries into the date") << ru() << 39262.9999999999 << "30.06.2007";
        QTest::newRow("milliseconds alone do not count") << ru() << 0.000001 << "30.12.1899";
        QTest::newRow("before day 0") << ru() << -1.25 << "29.12.1899 6:00:00";
        QTest::newRow("year below 1000") << ru() << -693593.0 << "01.01.0001";
        QTest::newRow("out of range") << ru() << 3e6 << "";
    }
    void dateTimeText()
    {
        QFETCH(FormatSettings, fs);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(::dateTimeText(TDateTime(value), fs), text);
    }

    void parseShortDate_data()
    {
        QTest::addColumn<FormatSettings>("fs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDate>("date");
        QTest::newRow("ru") << ru() << "01.02.2003" << QDate(2003, 2, 1);
        QTest::newRow("ru one-digit day and month") << ru() << "1.2.2003" << QDate(2003, 2, 1);
        QTest::newRow("ru outer blanks") << ru() << " 01.02.2003 " << QDate(2003, 2, 1);
        QTest::newRow("us") << us() << "2/1/2003" << QDate(2003, 2, 1);
        QTest::newRow("us two digits") << us() << "02/01/2003" << QDate(2003, 2, 1);
        QTest::newRow("no such day") << ru() << "31.02.2003" << QDate();
        QTest::newRow("two-digit year") << ru() << "01.02.03" << QDate();
        QTest::newRow("another locale's form") << us() << "01.02.2003" << QDate();
        QTest::newRow("with a time") << ru() << "01.02.2003 5:49:50" << QDate();
        QTest::newRow("empty") << ru() << "" << QDate();
        QTest::newRow("words") << ru() << "вчера" << QDate();
        QTest::newRow("three-digit day") << ru() << "001.02.2003" << QDate();
    }
    void parseShortDate()
    {
        QFETCH(FormatSettings, fs);
        QFETCH(QString, text);
        QFETCH(QDate, date);
        QString error;
        const std::optional<QDate> d = ::parseShortDate(text, fs, &error);
        QCOMPARE(d.value_or(QDate()), date);
        if (!date.isValid())
            QCOMPARE(error, QStringLiteral("«%1» не является датой").arg(text));
        else
            QCOMPARE(::parseShortDate(shortDateText(*d, fs), fs), d);
    }

    void parseDateTime_data()
    {
        QTest::addColumn<FormatSettings>("fs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected");
        const QDate d(2007, 6, 29);
        QTest::newRow("date alone") << ru() << "29.06.2007" << QDateTime(d, QTime(0, 0));
        QTest::newRow("date and time") << ru() << "29.06.2007 5:49:50" << QDateTime(d, QTime(5, 49, 50));
        QTest::newRow("hours with zero") << ru() << "29.06.2007 05:49:50" << QDateTime(d, QTime(5, 49, 50));
        QTest::newRow("no seconds") << ru() << "29.06.2007 5:49" << QDateTime(d, QTime(5, 49));
        QTest::newRow("us pm") << us() << "6/29/2007 5:49:50 PM" << QDateTime(d, QTime(17, 49, 50));
        QTest::newRow("us 12 am") << us() << "6/29/2007 12:00:00 AM" << QDateTime(d, QTime(0, 0));
        QTest::newRow("hour 25") << ru() << "29.06.2007 25:00:00" << QDateTime();
        QTest::newRow("no blank before time") << ru() << "29.06.20075:49:50" << QDateTime();
        QTest::newRow("trailing text") << ru() << "29.06.2007 5:49:50 x" << QDateTime();
        QTest::newRow("empty") << ru() << "" << QDateTime();
    }
    void parseDateTime()
    {
        QFETCH(FormatSettings, fs);
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QString error;
        const std::optional<TDateTime> v = ::parseDateTime(text, fs, &error);
        QCOMPARE(v.has_value(), expected.isValid());
        if (v) {
            QCOMPARE(v->date(), expected.date());
            QCOMPARE(v->time(), expected.time());
        } else {
            QVERIFY(error.contains(u'«' + text + u'»'));
        }
    }

    // What other desktops wrote reads the same under every locale; what two of them write
    // differently is no value, and says why.
    void readStoredDateTime_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QDateTime>("expected"); // invalid: no value
        QTest::addColumn<QString>("why");        // a part of the reason
        const QDateTime none;
        const auto at = [](int y, int m, int d, int h = 0, int min = 0, int s = 0) {
            return QDateTime(QDate(y, m, d), QTime(h, min, s));
        };
        QTest::newRow("Russian Windows") << "15.03.2010 5:49:50" << at(2010, 3, 15, 5, 49, 50) << "";
        QTest::newRow("Russian date alone") << "01.02.2003" << at(2003, 2, 1) << "";
        QTest::newRow("German, hours with zero") << "01.09.2015 05:49:50" << at(2015, 9, 1, 5, 49, 50) << "";
        QTest::newRow("ISO") << "2010-03-15" << at(2010, 3, 15) << "";
        QTest::newRow("ISO with time") << "2010-03-15 05:49:50" << at(2010, 3, 15, 5, 49, 50) << "";
        QTest::newRow("ISO with T") << "2010-03-15T17:49:50" << at(2010, 3, 15, 17, 49, 50) << "";
        QTest::newRow("US, AM") << "3/15/2010 5:49:50 AM" << at(2010, 3, 15, 5, 49, 50) << "";
        QTest::newRow("US, PM, day and month both small")
            << "3/4/2010 5:49:50 PM" << at(2010, 3, 4, 17, 49, 50) << "";
        QTest::newRow("US, 12 AM is midnight") << "2/1/2003 12:00:00 am" << at(2003, 2, 1) << "";
        QTest::newRow("US, 12 PM is noon") << "2/1/2003 12:30:00 PM" << at(2003, 2, 1, 12, 30) << "";
        QTest::newRow("British with time") << "01/09/2015 05:49:50" << at(2015, 9, 1, 5, 49, 50) << "";
        QTest::newRow("British, day over 12") << "15/03/2010" << at(2010, 3, 15) << "";
        QTest::newRow("US, day over 12") << "3/15/2010" << at(2010, 3, 15) << "";
        QTest::newRow("day and month the same") << "04/04/2010" << at(2010, 4, 4) << "";
        QTest::newRow("US or British") << "3/4/2010" << none << "и как 03.04.2010, и как 04.03.2010";
        QTest::newRow("US or British, zeros") << "02/01/2003" << none << "и как 02.01.2003, и как 01.02.2003";
        QTest::newRow("two-digit year") << "3/4/10" << none << "«3/4/10» не читается как дата";
        QTest::newRow("no such day") << "31.02.2010" << none << "не читается как дата";
        QTest::newRow("no such US day") << "2/30/2010 5:49:50 AM" << none << "не читается как дата";
        QTest::newRow("13 with a day half") << "3/4/2010 13:00:00 PM" << none << "не читается как дата";
        QTest::newRow("words") << "вчера" << none << "«вчера» не читается как дата";
        QTest::newRow("empty") << "" << none << "не читается как дата";
        // as a save writes them, spaces: the text reads alike before and after
        QTest::newRow("a form feed after the date") << "01.02.2003\f" << at(2003, 2, 1) << "";
        QTest::newRow("a line break before the time")
            << "01.02.2003\n5:49:50" << at(2003, 2, 1, 5, 49, 50) << "";
    }
    void readStoredDateTime()
    {
        QFETCH(QString, text);
        QFETCH(QDateTime, expected);
        QFETCH(QString, why);
        QString reason;
        const std::optional<TDateTime> v = ::readStoredDateTime(text, &reason);
        QCOMPARE(v.has_value(), expected.isValid());
        if (v) {
            QCOMPARE(v->toDateTime(), expected);
            QVERIFY(reason.isEmpty());
        } else {
            QVERIFY2(reason.contains(why), qPrintable(reason));
        }
        // and the typed input of a Russian window takes only its own form
        if (!text.contains(u'.'))
            QVERIFY(!::parseDateTime(text, ru()));
    }

    // A stored text that reads as no value is kept, and says why; one that reads is a value.
    void storedValuesKeepWhatTheyCannotRead()
    {
        QCOMPARE(storedDate("2/1/2003 12:00:00 AM"), Typed<QDate>(QDate(2003, 2, 1)));
        const Typed<QDate> date = storedDate("3/4/2010");
        QCOMPARE(date.unread, "3/4/2010");
        QVERIFY(date.kept && !date.value);
        QVERIFY(keptReason(date).contains("и как 03.04.2010, и как 04.03.2010"));
        QCOMPARE(keptReason(Typed<QDate>(QDate(2010, 3, 4))), QString());
        QCOMPARE(keptReason(typedDate("3/4/2010", ru())), QString()); // typed: the save tells
        QCOMPARE(storedDecimal("35000.5", ru()), Typed<double>(35000.5));
        QCOMPARE(storedDecimal("", ru()), Typed<double>());
        const Typed<double> salary = storedDecimal("35 000,5", ru());
        QVERIFY(salary.kept && salary.unread == "35 000,5");
        QCOMPARE(keptReason(salary), "«35 000,5» не читается как число");
        QVERIFY(isBlankStoredText("\n\f \t"));
        QVERIFY(!isBlankStoredText("\n0"));
    }

    void decimalText_data()
    {
        QTest::addColumn<FormatSettings>("fs");
        QTest::addColumn<double>("value");
        QTest::addColumn<QString>("text");
        QTest::newRow("comma separator") << ru() << 1500.5 << "1500,5";
        QTest::newRow("point separator") << us() << 1500.5 << "1500.5";
        QTest::newRow("integral") << ru() << 2.0 << "2";
        QTest::newRow("zero") << ru() << 0.0 << "0";
        QTest::newRow("minus zero") << ru() << -0.0 << "0";
        QTest::newRow("negative") << ru() << -35000.5 << "-35000,5";
        QTest::newRow("0.0001 is fixed") << ru() << 0.0001 << "0,0001";
        QTest::newRow("1E-5") << ru() << 0.00001 << "1E-5";
        QTest::newRow("5E-5") << ru() << 0.00005 << "5E-5";
        QTest::newRow("rounds up into fixed") << ru() << 0.00009999999999999999 << "0,0001";
        QTest::newRow("largest fixed") << ru() << 999999999999999.0 << "999999999999999";
        QTest::newRow("1E15") << ru() << 1e15 << "1E15";
        QTest::newRow("rounds up into scientific") << ru() << 999999999999999.5 << "1E15";
        QTest::newRow("tie rounds away from zero") << ru() << 100000000000000.5 << "100000000000001";
        QTest::newRow("15 digits") << ru() << 1.0 / 3.0 << "0,333333333333333";
        QTest::newRow("0.1") << ru() << 0.1 << "0,1";
        QTest::newRow("scientific with fraction") << ru() << -1.5e20 << "-1,5E20";
        QTest::newRow("scientific rounded") << us() << 123456789012345678.0 << "1.23456789012346E17";
        QTest::newRow("tiny") << ru() << 1e-300 << "1E-300";
        QTest::newRow("largest double") << ru() << 1.7976931348623157e308 << "1,79769313486232E308";
    }
    void decimalText()
    {
        QFETCH(FormatSettings, fs);
        QFETCH(double, value);
        QFETCH(QString, text);
        QCOMPARE(::decimalText(value, fs), text);
    }

    void parseDecimal_data()
    {
        QTest::addColumn<FormatSettings>("fs");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("ok");
        QTest::addColumn<double>("value");
        QTest::newRow("comma") << ru() << "1500,5" << true << 1500.5;
        QTest::newRow("outer blanks") << ru() << "  1500,5 " << true << 1500.5;
        QTest::newRow("sign") << ru() << "+2" << true << 2.0;
        QTest::newRow("exponent") << ru() << "-1,5E20" << true << -1.5e20;
        QTest::newRow("exponent lower case, signed") << ru() << "1e+3" << true << 1000.0;
        QTest::newRow("no integer digits") << ru() << ",5" << true << 0.5;
        QTest::newRow("no fraction digits") << ru() << "5," << true << 5.0;
        QTest::newRow("underflow is zero") << ru() << "1E-400" << true << 0.0;
        QTest::newRow("point under us") << us() << "1.5" << true << 1.5;
        QTest::newRow("separator alone") << ru() << "," << false << 0.0;
        QTest::newRow("point under ru") << ru() << "1.5" << false << 0.0;
        QTest::newRow("comma under us") << us() << "1,5" << false << 0.0;
        QTest::newRow("thousands separator") << ru() << "1 000" << false << 0.0;
        QTest::newRow("two separators") << ru() << "1,2,3" << false << 0.0;
        QTest::newRow("inf") << ru() << "inf" << false << 0.0;
        QTest::newRow("nan") << ru() << "nan" << false << 0.0;
        QTest::newRow("exponent without digits") << ru() << "1e" << false << 0.0;
        QTest::newRow("exponent alone") << ru() << "e5" << false << 0.0;
        QTest::newRow("two signs") << ru() << "--2" << false << 0.0;
        QTest::newRow("beyond the double range") << ru() << "1E400" << false << 0.0;
        QTest::newRow("empty") << ru() << "" << false << 0.0;
        QTest::newRow("letters") << ru() << "abc" << false << 0.0;
    }
    void parseDecimal()
    {
        QFETCH(FormatSettings, fs);
        QFETCH(QString, text);
        QFETCH(bool, ok);
        QFETCH(double, value);
        QString error;
        const std::optional<double> v = ::parseDecimal(text, fs, &error);
        QCOMPARE(v.has_value(), ok);
        if (ok)
            QCOMPARE(*v, value);
        else
            QCOMPARE(error, QStringLiteral("«%1» не является числом").arg(text));
    }

    void readStoredDecimalTakesEitherSeparator()
    {
        QCOMPARE(readStoredDecimal(QStringLiteral("35000,5")).value_or(0), 35000.5);
        QCOMPARE(readStoredDecimal(QStringLiteral("35000.5")).value_or(0), 35000.5);
        QCOMPARE(readStoredDecimal(QStringLiteral("-1E-5")).value_or(0), -1E-5);
        QString why;
        QVERIFY(!readStoredDecimal(QStringLiteral("abc"), &why));
        QCOMPARE(why, "«abc» не читается как число");
        // no thousands separators: the Windows program writes none, and 1,234.5 is no amount
        QVERIFY(!readStoredDecimal(QStringLiteral("1,234.5")));
        QVERIFY(!readStoredDecimal(QStringLiteral("1.234,5")));
    }

    void parseWholeNumber_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<std::optional<int>>("value");
        const std::optional<int> none;
        QTest::newRow("largest") << "2147483647" << std::optional<int>(2147483647);
        QTest::newRow("one past largest") << "2147483648" << none;
        QTest::newRow("smallest") << "-2147483648" << std::optional<int>(-2147483647 - 1);
        QTest::newRow("leading zero") << "05" << std::optional<int>(5);
        QTest::newRow("plus") << "+5" << std::optional<int>(5);
        QTest::newRow("leading space") << " 5" << std::optional<int>(5);
        QTest::newRow("trailing space") << "5 " << none;
        QTest::newRow("$A") << "$A" << std::optional<int>(10);
        QTest::newRow("0xA") << "0xA" << std::optional<int>(10);
        QTest::newRow("0Xa") << "0Xa" << std::optional<int>(10);
        QTest::newRow("xA") << "xA" << std::optional<int>(10);
        QTest::newRow("-$A") << "-$A" << std::optional<int>(-10);
        QTest::newRow("$7FFFFFFF") << "$7FFFFFFF" << std::optional<int>(2147483647);
        QTest::newRow("$80000000") << "$80000000" << none;
        QTest::newRow("$FFFFFFFF") << "$FFFFFFFF" << none;
        QTest::newRow("-$80000000") << "-$80000000" << std::optional<int>(-2147483647 - 1);
        QTest::newRow("12a") << "12a" << none;
        QTest::newRow("3.5") << "3.5" << none;
        QTest::newRow("empty") << "" << none;
        QTest::newRow("sign alone") << "-" << none;
        QTest::newRow("$ alone") << "$" << none;
        QTest::newRow("0x alone") << "0x" << none;
        QTest::newRow("two signs") << "+-5" << none;
        QTest::newRow("many digits") << "99999999999999999999" << none;
        QTest::newRow("other digits") << QStringLiteral("٥") << none;
    }
    void parseWholeNumber()
    {
        QFETCH(QString, text);
        QFETCH(std::optional<int>, value);
        QString error;
        QCOMPARE(::parseWholeNumber(text, &error), value);
        if (!value)
            QCOMPARE(error, QStringLiteral("«%1» не является целым числом").arg(text));
        else
            QCOMPARE(::parseWholeNumber(wholeNumberText(*value)), value);
    }

    // A birth date known in part: the dialog's form, and what a hand may have left.
    void partialDates_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("isDate");
        QTest::addColumn<int>("day");
        QTest::addColumn<int>("month");
        QTest::addColumn<int>("year");
        QTest::addColumn<QString>("written");
        QTest::newRow("whole") << "09/05/1980" << true << 9 << 5 << 1980 << "09/05/1980";
        QTest::newRow("day unknown") << "??/05/1980" << true << 0 << 5 << 1980 << "??/05/1980";
        QTest::newRow("nothing known") << "??/??/????" << true << 0 << 0 << 0 << "??/??/????";
        QTest::newRow("parts left empty") << "//1903" << true << 0 << 0 << 1903 << "??/??/1903";
        QTest::newRow("one digit") << "1/5/1980" << true << 1 << 5 << 1980 << "01/05/1980";
        QTest::newRow("zeros are unknown") << "00/05/1980" << true << 0 << 5 << 1980 << "??/05/1980";
        QTest::newRow("blanks around") << " 12/05/1980 " << true << 12 << 5 << 1980 << "12/05/1980";
        QTest::newRow("the last day of the year") << "31/12/1980" << true << 31 << 12 << 1980 << "31/12/1980";
        QTest::newRow("31st, month unknown") << "31/??/1980" << true << 31 << 0 << 1980 << "31/??/1980";
        QTest::newRow("32nd day") << "32/01/1980" << false << 0 << 0 << 0 << "";
        QTest::newRow("29 February, year unknown") << "29/02/????" << true << 29 << 2 << 0 << "29/02/????";
        QTest::newRow("29 February of no leap year") << "29/02/1981" << false << 0 << 0 << 0 << "";
        QTest::newRow("31 February") << "31/02/1980" << false << 0 << 0 << 0 << "";
        QTest::newRow("13th month") << "12/13/1980" << false << 0 << 0 << 0 << "";
        QTest::newRow("dots") << "15.05.1980" << false << 0 << 0 << 0 << "";
        QTest::newRow("words") << "весной 1980 года" << false << 0 << 0 << 0 << "";
        QTest::newRow("four parts") << "1/2/3/4" << false << 0 << 0 << 0 << "";
        QTest::newRow("five-digit year") << "12/05/19800" << false << 0 << 0 << 0 << "";
        QTest::newRow("a sign") << "12/05/-980" << false << 0 << 0 << 0 << "";
    }
    void partialDates()
    {
        QFETCH(QString, text);
        QFETCH(bool, isDate);
        QFETCH(int, day);
        QFETCH(int, month);
        QFETCH(int, year);
        QFETCH(QString, written);
        const std::optional<PartialDate> d = PartialDate::parse(text);
        QCOMPARE(d.has_value(), isDate);
        if (!d)
            return;
        QCOMPARE(d->day, day);
        QCOMPARE(d->month, month);
        QCOMPARE(d->year, year);
        QCOMPARE(d->text(), written);
    }

    // A list sorted by birth date: year, then month, then day; unknown parts after the known
    // ones of the same year or month; what is no date last.
    void partialDatesInOrder()
    {
        const QStringList ordered = {"31/12/1979", "02/01/1980", "31/01/1980", "??/01/1980", "01/12/1980",
                                     "??/??/1980", "01/01/????", "??/??/????", "весной"};
        for (qsizetype i = 1; i < ordered.size(); ++i)
            QVERIFY2(PartialDate::sortKey(ordered[i - 1]) < PartialDate::sortKey(ordered[i]) ||
                         (i == ordered.size() - 1 &&
                          PartialDate::sortKey(ordered[i - 1]) == PartialDate::sortKey(ordered[i])),
                     qPrintable(ordered[i - 1] + " before " + ordered[i]));
    }
};

QTEST_GUILESS_MAIN(TextFormsTest)
#include "tst_textforms.moc"
