// SPDX-License-Identifier: GPL-3.0-or-later
// The open characteristic without a window: the field table covers the record, changes are
// undo steps (typing merged, a step that comes back to its start gone, a save ending the step),
// and the session's own record is what it saves and what its recovery copy holds.
#include "fields.h"
#include "files.h"
#include "harfile.h"
#include "session.h"

#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using F = har::FieldId;

namespace {

TCharacteristic fullRecord()
{
    TCharacteristic c;
    QString error;
    if (har::readFile(QStringLiteral(ORVALIS_TEST_DATA "/full_cp1251.har"), FormatSettings::system(), &c,
                      &error) != har::ReadStatus::Ok)
        qFatal("%s", qPrintable(error));
    return c;
}

} // namespace

class EditingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;

    QString copyOfFull(const QString &name) const { return copyOfFullSample(m_dir.filePath(name)); }

private Q_SLOTS:
    // Every value of the record is a row of the table, in the order of its ids: a record built
    // from a blank one through the table alone is the whole record.
    void theTableHoldsEveryValue()
    {
        TCharacteristic full = fullRecord();
        full.liveTogether = true; // the one value the fixture leaves at its default
        TCharacteristic copy;
        QCOMPARE(har::fields().size(), int(F::Comment) + 1);
        for (int i = 0; i < har::fields().size(); ++i) {
            const har::FieldInfo &f = har::fields()[i];
            QCOMPARE(int(f.id), i);
            QVERIFY(!har::fieldLabel(f.id).isEmpty());
            QVERIFY2(!(f.get(full) == f.get(copy)), f.label); // every value differs from a blank one
            f.set(copy, f.get(full));
        }
        QCOMPARE(copy, full);
    }

    void changesAreSteps_data()
    {
        QTest::addColumn<QList<int>>("visits"); // one change each: the surname as "К", "Ку", ...
        QTest::addColumn<int>("steps");
        QTest::newRow("typing in one visit") << QList<int>{1, 1, 1} << 1;
        QTest::newRow("two visits") << QList<int>{1, 1, 2} << 2;
        QTest::newRow("not typed") << QList<int>{0, 0} << 2;
    }
    void changesAreSteps()
    {
        QFETCH(QList<int>, visits);
        QFETCH(int, steps);
        Session s(m_dir.filePath("recovery"));
        s.startNew();
        QString surname;
        for (int visit : visits) {
            surname += u'К';
            s.change(F::Surname, surname, visit);
        }
        QCOMPARE(s.record().surname, surname);
        QCOMPARE(s.undoStack()->count(), steps);
        QVERIFY(!s.isSaved());
        QCOMPARE(s.undoStack()->undoText(), "Фамилия");
        // undone, the value is told to whoever shows it
        QSignalSpy told(&s, &Session::valueChanged);
        while (s.undoStack()->canUndo())
            s.undoStack()->undo();
        QCOMPARE(s.record().surname, QString());
        QCOMPARE(told.size(), steps);
        QCOMPARE(told.first().first().value<F>(), F::Surname);
        QVERIFY(s.isSaved());
    }

    // Typed back to where the visit began, the step goes and the work is saved again.
    void typedBackIsNoStep_data()
    {
        QTest::addColumn<int>("field");
        QTest::addColumn<QVariantList>("typed"); // the last gives the start's value back
        const FormatSettings fs = FormatSettings::system();
        const auto money = [&](const char *text) { return QVariant::fromValue(typedDecimal(text, fs)); };
        QTest::newRow("a text") << int(F::GivenName) << QVariantList{"Пётрша", "Пётрш", "Пётр"};
        // the same amount in another form is the same value
        QTest::newRow("a number") << int(F::Salary)
                                  << QVariantList{money("35000,"), money("35000,7"), money("35000,50")};
        QTest::newRow("a number through text that is none")
            << int(F::InMarriageYears)
            << QVariantList{QVariant::fromValue(typedWholeNumber("12 лет")),
                            QVariant::fromValue(typedWholeNumber("12"))};
    }
    void typedBackIsNoStep()
    {
        QFETCH(int, field);
        QFETCH(QVariantList, typed);
        Session s(m_dir.filePath("recovery"));
        QVERIFY(s.open(copyOfFull("back.har"), Session::Mode::Normal).status ==
                Session::Opened::Status::Read);
        const QVariant was = har::field(F(field)).get(s.record());
        QCOMPARE(typed.last(), was);
        for (qsizetype i = 0; i + 1 < typed.size(); ++i)
            s.change(F(field), typed[i], 7);
        QVERIFY(!s.isSaved());
        s.change(F(field), typed.last(), 7);
        QCOMPARE(s.undoStack()->count(), 0);
        QVERIFY(s.isSaved());
    }

    // What is saved is the session's record; typing after the save is a step of its own.
    void saveEndsTheStep()
    {
        Session s(m_dir.filePath("recovery"));
        const QString file = copyOfFull("save.har");
        QVERIFY(s.open(file, Session::Mode::Normal).status == Session::Opened::Status::Read);
        QSignalSpy saved(&s, &Session::saved);
        s.change(F::Surname, "Иванов", 3);
        s.change(F::Sex, 1);
        QString error;
        har::FailedValue failed;
        QVERIFY2(s.save(file, &error, &failed), qPrintable(error));
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toString(), file);
        QVERIFY(s.isSaved());
        TCharacteristic onDisk;
        QCOMPARE(har::readFile(file, FormatSettings::system(), &onDisk, &error), har::ReadStatus::Ok);
        QCOMPARE(onDisk, s.record());
        QCOMPARE(onDisk.surname, "Иванов");

        s.change(F::Surname, "Иванова", 3); // the same visit goes on
        QCOMPARE(s.undoStack()->count(), 3);
        QVERIFY(!s.isSaved());
        s.undoStack()->undo();
        QVERIFY(s.isSaved());
        QCOMPARE(s.record().surname, "Иванов");
    }

    // The recovery copy is written from the session's record: no window is asked for it. What
    // a save would refuse (a number or a date as typed) comes back as typed.
    void recoveryCopyHoldsTheRecord()
    {
        Session s(m_dir.filePath("recovery-own"));
        s.setRecoveryInterval(0);
        s.startNew();
        QSignalSpy attempts(&s, &Session::recoveryAttempted);
        // the salary stays empty: a save would write 0, the copy keeps it empty
        s.change(F::InMarriageYears, QVariant::fromValue(typedWholeNumber("2 года")), 1);
        const QList<TLiabilityEntry> rows = {
            {typedDate("31.02.2005", FormatSettings::system()), "тяжкое", true},
            {QDate(2005, 3, 1), "тяжкое"}};
        s.change(F::PreviousAdministrative, QVariant::fromValue(rows));
        s.change(F::Patronymic, "Ильич", 3);
        QTRY_VERIFY_WITH_TIMEOUT(!attempts.isEmpty(), 120000); // the bound is no measure: it only ends a hang
        QVERIFY(attempts.last().first().toBool());
        TCharacteristic copy;
        QString bound, error;
        QVERIFY2(RecoveryStore::read(s.recovery().ownCopy(), &copy, &bound, &error), qPrintable(error));
        QCOMPARE(copy, s.record());
        QCOMPARE(copy.patronymic, "Ильич");
    }
};

QTEST_GUILESS_MAIN(EditingTest)
#include "tst_editing.moc"
