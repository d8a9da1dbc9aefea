// SPDX-License-Identifier: GPL-3.0-or-later
// Russian as the program writes it: a count and its noun, names in their cases, words that agree,
// the typesetting of a page.
#include "names.h"
#include "plural.h"
#include "typography.h"

#include <QTest>

// Checks the Russian text functions of namespace ru against tables of expected strings, one group
// of rules at a time. A slot whose name ends in _data fills a table, and QtTest then runs the slot
// of the same name once for each row, where QFETCH takes the values out by column name and type,
// so both slots must agree on these. Where an expected string needs a character that is invisible
// or would split it, the table holds a visible mark, and the _data slot puts in the real character
// before the row is stored. The slots share no state, so each can be run alone.
class RussianTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // The last two digits settle the form: 11 to 14 take the third form whatever their last digit,
    // otherwise 1 takes the first, 2 to 4 the second and the rest the third. So 101 ends in 01 and
    // gives "документ", while 111 ends in 11 and gives "документов"; 122 ends in 22 and gives
    // "документа". The pairs 1001 and 1011 repeat the check above a thousand, and 50004 shows that
    // the digits are written without a space between thousands.
    void countedNouns_data()
    {
        // QtTest checks the type of each streamed value against its column at run time, so n has
        // to be qint64 here, in the struct below and in QFETCH alike; a plain int in one of them
        // would stop the test.
        QTest::addColumn<qint64>("n");
        QTest::addColumn<QString>("text");
        const struct
        {
            qint64 n;
            const char *text;
        } rows[] = {
            {0, "0 документов"},        {1, "1 документ"},       {2, "2 документа"},
            {4, "4 документа"},         {5, "5 документов"},     {10, "10 документов"},
            {11, "11 документов"},      {12, "12 документов"},   {14, "14 документов"},
            {15, "15 документов"},      {20, "20 документов"},   {21, "21 документ"},
            {22, "22 документа"},       {25, "25 документов"},   {100, "100 документов"},
            {101, "101 документ"},      {111, "111 документов"}, {112, "112 документов"},
            {122, "122 документа"},     {1001, "1001 документ"}, {1011, "1011 документов"},
            {50004, "50004 документа"},
        };
        // The count itself names the row, so a failure shows at once which number went wrong. The
        // cast gives the variadic call exactly the type that %lld reads.
        for (const auto &row : rows)
            QTest::addRow("%lld", static_cast<long long>(row.n)) << row.n << QString::fromUtf8(row.text);
    }
    void countedNouns()
    {
        QFETCH(qint64, n);
        QFETCH(QString, text);
        // The forms go in the order used after 1, after 2 and after 5, each with its own %1 for
        // the number. With n = 21 the first form is taken and the result is "21 документ";
        // swapping two arguments would break rows of both forms.
        QCOMPARE(ru::counted(n, "%1 документ", "%1 документа", "%1 документов"), text);
    }

    // Each row: the word, its kind, the sex, then genitive, dative, accusative, instrumental and
    // prepositional. A row with all five the same is a word that does not decline.
    void namesInTheirCases_data()
    {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("word");
        // The sex travels as a plain int, which needs no registration as a Qt meta type; the test
        // slot turns it back into ru::Sex before the call.
        QTest::addColumn<int>("sex");
        QTest::addColumn<QStringList>("forms");
        // All five forms of a row stand in one string with a single space between them. A form
        // that has a space of its own is therefore written with "_", as in "Гейдар_оглы", or it
        // would be split in two.
        const struct
        {
            const char *kind, *word;
            ru::Sex sex;
            const char *forms;
        } rows[] = {
            // surnames of a man
            {"surname", "Кузнецов", ru::Sex::Male, "Кузнецова Кузнецову Кузнецова Кузнецовым Кузнецове"},
            {"surname", "Лебедев", ru::Sex::Male, "Лебедева Лебедеву Лебедева Лебедевым Лебедеве"},
            {"surname", "Ковалёв", ru::Sex::Male, "Ковалёва Ковалёву Ковалёва Ковалёвым Ковалёве"},
            {"surname", "Пушкин", ru::Sex::Male, "Пушкина Пушкину Пушкина Пушкиным Пушкине"},
            {"surname", "Птицын", ru::Sex::Male, "Птицына Птицыну Птицына Птицыным Птицыне"},
            {"surname", "Достоевский", ru::Sex::Male,
             "Достоевского Достоевскому Достоевского Достоевским Достоевском"},
            {"surname", "Зелинский", ru::Sex::Male, "Зелинского Зелинскому Зелинского Зелинским Зелинском"},
            {"surname", "Белецкий", ru::Sex::Male, "Белецкого Белецкому Белецкого Белецким Белецком"},
            {"surname", "Толстой", ru::Sex::Male, "Толстого Толстому Толстого Толстым Толстом"},
            {"surname", "Трубецкой", ru::Sex::Male, "Трубецкого Трубецкому Трубецкого Трубецким Трубецком"},
            {"surname", "Белый", ru::Sex::Male, "Белого Белому Белого Белым Белом"},
            {"surname", "Рыжий", ru::Sex::Male, "Рыжего Рыжему Рыжего Рыжим Рыжем"},
            {"surname", "Шмидт", ru::Sex::Male, "Шмидта Шмидту Шмидта Шмидтом Шмидте"},
            {"surname", "Гоголь", ru::Sex::Male, "Гоголя Гоголю Гоголя Гоголем Гоголе"},
            {"surname", "Гайдай", ru::Sex::Male, "Гайдая Гайдаю Гайдая Гайдаем Гайдае"},
            {"surname", "Бабич", ru::Sex::Male, "Бабича Бабичу Бабича Бабичем Бабиче"},
            {"surname", "Глинка", ru::Sex::Male, "Глинки Глинке Глинку Глинкой Глинке"},
            {"surname", "Берия", ru::Sex::Male, "Берии Берии Берию Берией Берии"},
            {"surname", "Петров-Водкин", ru::Sex::Male,
             "Петрова-Водкина Петрову-Водкину Петрова-Водкина Петровым-Водкиным Петрове-Водкине"},
            {"surname", "Римский-Корсаков", ru::Sex::Male,
             "Римского-Корсакова Римскому-Корсакову Римского-Корсакова Римским-Корсаковым Римском-Корсакове"},
            {"surname", "КУЗНЕЦОВ", ru::Sex::Male, "КУЗНЕЦОВА КУЗНЕЦОВУ КУЗНЕЦОВА КУЗНЕЦОВЫМ КУЗНЕЦОВЕ"},
            // surnames that do not decline, for either sex
            {"surname", "Черных", ru::Sex::Male, "Черных Черных Черных Черных Черных"},
            {"surname", "Долгих", ru::Sex::Female, "Долгих Долгих Долгих Долгих Долгих"},
            {"surname", "Шевченко", ru::Sex::Male, "Шевченко Шевченко Шевченко Шевченко Шевченко"},
            {"surname", "Франко", ru::Sex::Female, "Франко Франко Франко Франко Франко"},
            {"surname", "Дурново", ru::Sex::Male, "Дурново Дурново Дурново Дурново Дурново"},
            {"surname", "Живаго", ru::Sex::Male, "Живаго Живаго Живаго Живаго Живаго"},
            {"surname", "Гюго", ru::Sex::Male, "Гюго Гюго Гюго Гюго Гюго"},
            {"surname", "Руставели", ru::Sex::Male, "Руставели Руставели Руставели Руставели Руставели"},
            {"surname", "Smith", ru::Sex::Male, "Smith Smith Smith Smith Smith"},
            // foreign surnames stressed on the last syllable: from the table, and those in -а after a vowel
            {"surname", "Дюма", ru::Sex::Male, "Дюма Дюма Дюма Дюма Дюма"},
            {"surname", "Дюма", ru::Sex::Female, "Дюма Дюма Дюма Дюма Дюма"},
            {"surname", "Золя", ru::Sex::Male, "Золя Золя Золя Золя Золя"},
            {"surname", "ДЕГА", ru::Sex::Male, "ДЕГА ДЕГА ДЕГА ДЕГА ДЕГА"},
            {"surname", "Моруа", ru::Sex::Male, "Моруа Моруа Моруа Моруа Моруа"},
            {"surname", "Гарсиа", ru::Sex::Female, "Гарсиа Гарсиа Гарсиа Гарсиа Гарсиа"},
            {"surname", "Дюма-Петров", ru::Sex::Male,
             "Дюма-Петрова Дюма-Петрову Дюма-Петрова Дюма-Петровым Дюма-Петрове"},
            // surnames of a woman
            {"surname", "Кузнецова", ru::Sex::Female,
             "Кузнецовой Кузнецовой Кузнецову Кузнецовой Кузнецовой"},
            {"surname", "Ковалёва", ru::Sex::Female, "Ковалёвой Ковалёвой Ковалёву Ковалёвой Ковалёвой"},
            {"surname", "Ильина", ru::Sex::Female, "Ильиной Ильиной Ильину Ильиной Ильиной"},
            {"surname", "Достоевская", ru::Sex::Female,
             "Достоевской Достоевской Достоевскую Достоевской Достоевской"},
            {"surname", "Толстая", ru::Sex::Female, "Толстой Толстой Толстую Толстой Толстой"},
            {"surname", "Глинка", ru::Sex::Female, "Глинки Глинке Глинку Глинкой Глинке"},
            {"surname", "Шмидт", ru::Sex::Female, "Шмидт Шмидт Шмидт Шмидт Шмидт"},
            {"surname", "Гоголь", ru::Sex::Female, "Гоголь Гоголь Гоголь Гоголь Гоголь"},
            {"surname", "Петрова-Водкина", ru::Sex::Female,
             "Петровой-Водкиной Петровой-Водкиной Петрову-Водкину Петровой-Водкиной Петровой-Водкиной"},
            // the sex unknown: nothing is guessed
            {"surname", "Кузнецов", ru::Sex::Unknown, "Кузнецов Кузнецов Кузнецов Кузнецов Кузнецов"},
            // given names of a man
            {"given", "Пётр", ru::Sex::Male, "Петра Петру Петра Петром Петре"},
            {"given", "Павел", ru::Sex::Male, "Павла Павлу Павла Павлом Павле"},
            {"given", "Лев", ru::Sex::Male, "Льва Льву Льва Львом Льве"},
            {"given", "Иван", ru::Sex::Male, "Ивана Ивану Ивана Иваном Иване"},
            {"given", "Артём", ru::Sex::Male, "Артёма Артёму Артёма Артёмом Артёме"},
            {"given", "Игорь", ru::Sex::Male, "Игоря Игорю Игоря Игорем Игоре"},
            {"given", "Андрей", ru::Sex::Male, "Андрея Андрею Андрея Андреем Андрее"},
            {"given", "Николай", ru::Sex::Male, "Николая Николаю Николая Николаем Николае"},
            {"given", "Дмитрий", ru::Sex::Male, "Дмитрия Дмитрию Дмитрия Дмитрием Дмитрии"},
            {"given", "Никита", ru::Sex::Male, "Никиты Никите Никиту Никитой Никите"},
            {"given", "Лука", ru::Sex::Male, "Луки Луке Луку Лукой Луке"},
            {"given", "Миша", ru::Sex::Male, "Миши Мише Мишу Мишей Мише"},
            {"given", "Илья", ru::Sex::Male, "Ильи Илье Илью Ильёй Илье"},
            {"given", "Ваня", ru::Sex::Male, "Вани Ване Ваню Ваней Ване"},
            {"given", "ПАВЕЛ", ru::Sex::Male, "ПАВЛА ПАВЛУ ПАВЛА ПАВЛОМ ПАВЛЕ"},
            // of a French double name the last part declines
            {"given", "Жан-Жак", ru::Sex::Male, "Жан-Жака Жан-Жаку Жан-Жака Жан-Жаком Жан-Жаке"},
            {"given", "Жан-Поль", ru::Sex::Male, "Жан-Поля Жан-Полю Жан-Поля Жан-Полем Жан-Поле"},
            {"given", "Пьер-Огюст", ru::Sex::Male,
             "Пьер-Огюста Пьер-Огюсту Пьер-Огюста Пьер-Огюстом Пьер-Огюсте"},
            // given names of a woman
            {"given", "Анна", ru::Sex::Female, "Анны Анне Анну Анной Анне"},
            {"given", "Ольга", ru::Sex::Female, "Ольги Ольге Ольгу Ольгой Ольге"},
            {"given", "Наташа", ru::Sex::Female, "Наташи Наташе Наташу Наташей Наташе"},
            {"given", "Мария", ru::Sex::Female, "Марии Марии Марию Марией Марии"},
            {"given", "Наталья", ru::Sex::Female, "Натальи Наталье Наталью Натальей Наталье"},
            {"given", "Любовь", ru::Sex::Female, "Любови Любови Любовь Любовью Любови"},
            {"given", "Анна-Мария", ru::Sex::Female,
             "Анны-Марии Анне-Марии Анну-Марию Анной-Марией Анне-Марии"},
            {"given", "Кэтрин", ru::Sex::Female, "Кэтрин Кэтрин Кэтрин Кэтрин Кэтрин"},
            {"given", "Мари", ru::Sex::Female, "Мари Мари Мари Мари Мари"},
            // patronymics: their form tells the sex, whatever the record says
            {"patronymic", "Петрович", ru::Sex::Male, "Петровича Петровичу Петровича Петровичем Петровиче"},
            {"patronymic", "Сергеевич", ru::Sex::Unknown,
             "Сергеевича Сергеевичу Сергеевича Сергеевичем Сергеевиче"},
            {"patronymic", "Ильич", ru::Sex::Male, "Ильича Ильичу Ильича Ильичом Ильиче"},
            {"patronymic", "Никитич", ru::Sex::Male, "Никитича Никитичу Никитича Никитичем Никитиче"},
            {"patronymic", "Петровна", ru::Sex::Female, "Петровны Петровне Петровну Петровной Петровне"},
            {"patronymic", "Сергеевна", ru::Sex::Female,
             "Сергеевны Сергеевне Сергеевну Сергеевной Сергеевне"},
            {"patronymic", "Никитична", ru::Sex::Female,
             "Никитичны Никитичне Никитичну Никитичной Никитичне"},
            {"patronymic", "Ильинична", ru::Sex::Female,
             "Ильиничны Ильиничне Ильиничну Ильиничной Ильиничне"},
            {"patronymic", "Гейдар оглы", ru::Sex::Male,
             "Гейдар_оглы Гейдар_оглы Гейдар_оглы Гейдар_оглы Гейдар_оглы"},
        };
        for (const auto &row : rows) {
            const QString word = QString::fromUtf8(row.word);
            // Splitting has to come before the underscores are replaced. "Гейдар_оглы" five times
            // over gives five items, and each then becomes "Гейдар оглы"; in the other order the
            // split would give ten items and the row could not match.
            QStringList forms = QString::fromUtf8(row.forms).split(u' ');
            for (QString &f : forms)
                f.replace(u'_', u' ');
            // The sex is part of the row's name because some words stand in the table twice:
            // "Шмидт" declines for a man and stays as it is for a woman, and the two rows must be
            // told apart. The values are streamed in the order of the addColumn calls above.
            QTest::addRow("%s %s %d", row.kind, row.word, int(row.sex))
                << QString::fromLatin1(row.kind) << word << int(row.sex) << forms;
        }
    }
    // Each row makes six calls: the nominative, checked on its own, and the five cases listed in
    // the table, gathered and compared together.
    void namesInTheirCases()
    {
        QFETCH(QString, kind);
        QFETCH(QString, word);
        QFETCH(int, sex);
        QFETCH(QStringList, forms);
        // Chooses the function by the row's kind. Whatever is neither "surname" nor "given" goes
        // to patronymicIn, so a misspelt kind in the table would be tested as a patronymic without
        // any warning.
        const auto in = [&](ru::Case c) {
            const auto s = ru::Sex(sex);
            return kind == u"surname" ? ru::surnameIn(word, s, c)
                   : kind == u"given" ? ru::givenNameIn(word, s, c)
                                      : ru::patronymicIn(word, s, c);
        };
        // The table has no column for the nominative: it must give the word back unchanged, and
        // that holds for capitals, for the indeclinable words and for an unknown sex too.
        QCOMPARE(in(ru::Case::Nominative), word);
        // This order has to match the order of the forms in each row. For "Пётр" the loop gathers
        // Петра, Петру, Петра, Петром, Петре; with two cases swapped here, right answers would be
        // compared with the wrong words.
        const ru::Case cases[] = {ru::Case::Genitive, ru::Case::Dative, ru::Case::Accusative,
                                  ru::Case::Instrumental, ru::Case::Prepositional};
        QStringList got;
        for (ru::Case c : cases)
            got.append(in(c));
        // Comparing whole lists also catches a row with a form too many or too few, and a failure
        // names the index of the first difference: index 3, for example, is the instrumental.
        QCOMPARE(got, forms);
    }

    // Checks the three parts put together, then the two ways of finding the sex when the record
    // does not give it: from the patronymic, and from the ending of the surname.
    void fullNames()
    {
        // Each part declines by its own rules and the parts are joined with single spaces. For a
        // man the accusative has the same form as the genitive, hence "Петра" and "Ильича".
        QCOMPARE(ru::fullNameIn("Кузнецов", "Пётр", "Ильич", ru::Sex::Male, ru::Case::Accusative),
                 "Кузнецова Петра Ильича");
        // The spaces typed around the surname must neither hide its ending nor reach the result: "
        // Кузнецова " becomes "Кузнецову" with one space after it.
        QCOMPARE(ru::fullNameIn(" Кузнецова ", "Анна", "Ильинична", ru::Sex::Female, ru::Case::Accusative),
                 "Кузнецову Анну Ильиничну");
        // An empty part is left out together with its space, so the surname and the patronymic
        // stand one space apart, not two.
        QCOMPARE(ru::fullNameIn("Смирнов", "", "Олегович", ru::Sex::Male, ru::Case::Genitive),
                 "Смирнова Олеговича");
        // the sex not chosen: the patronymic tells it
        QCOMPARE(ru::sexOf(-1, u"Ильинична"), ru::Sex::Female);
        // The first argument is the sex as chosen, with -1 for no choice; only then does the
        // patronymic decide, here by its masculine ending.
        QCOMPARE(ru::sexOf(-1, u"Ильич"), ru::Sex::Male);
        // This form of patronymic gives no answer, so the result stays Unknown even though the
        // words are not empty.
        QCOMPARE(ru::sexOf(-1, u"Гейдар оглы"), ru::Sex::Unknown);
        // A sex that was chosen wins over the patronymic: 1 gives Female here, although the same
        // "Ильич" gave Male with -1.
        QCOMPARE(ru::sexOf(1, u"Ильич"), ru::Sex::Female);
        // nor the patronymic: a Russian surname's ending may
        QCOMPARE(ru::sexOfSurname(u" Сидорова "), ru::Sex::Female);
        // Surnames in the form of an adjective tell the sex as well: -ая for a woman, and -ий in
        // the next check for a man.
        QCOMPARE(ru::sexOfSurname(u"Петровская"), ru::Sex::Female);
        QCOMPARE(ru::sexOfSurname(u"Зелинский"), ru::Sex::Male);
        // The ending is recognised in capitals too, as surnames are often typed that way.
        QCOMPARE(ru::sexOfSurname(u"ПУШКИН"), ru::Sex::Male);
        // Endings that tell nothing must give Unknown. "Дюма" ends in -а just as "Сидорова" does,
        // so that letter alone is not enough to make a surname a woman's; the empty string is no
        // error either.
        for (const char16_t *none : {u"Ким", u"Черных", u"Дюма", u""})
            QCOMPARE(ru::sexOfSurname(none), ru::Sex::Unknown);
    }

    // A name written as a proper name, whatever case it was typed in.
    void properNames_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("name");
        QTest::newRow("lower case") << "кузнецова"
                                    << "Кузнецова";
        // The letter after a hyphen begins a name of its own and is raised too; the next row asks
        // the same of the letter after an apostrophe.
        QTest::newRow("hyphenated") << "петров-водкин"
                                    << "Петров-Водкин";
        QTest::newRow("an apostrophe") << "о'коннор"
                                       << "О'Коннор";
        // Raising the first letter of every word would not do: the particle "де" stays small while
        // "голль" after it gets its capital.
        QTest::newRow("a particle") << "де голль"
                                    << "де Голль";
        // Two things at once: the double space shrinks to one, and "оглы" keeps its small letter
        // although it is a separate word.
        QTest::newRow("a Turkic patronymic") << "гейдар  оглы"
                                             << "Гейдар оглы";
        // Letters are only raised, never lowered. Lowering everything after the first letter would
        // turn this name into "Макдональд", and the row in capitals below would change as well.
        QTest::newRow("capitals of its own") << "МакДональд"
                                             << "МакДональд";
        QTest::newRow("upper case") << "КУЗНЕЦОВ"
                                    << "КУЗНЕЦОВ";
        // A dash typed to say that there is no name counts as none, with or without spaces around
        // it, so no "-" gets into a text as if it were a name. The next row asks the same of the
        // long dash.
        QTest::newRow("a dash for none") << " - "
                                         << "";
        QTest::newRow("a long dash for none") << "—"
                                              << "";
        QTest::newRow("empty") << ""
                               << "";
    }
    void properNames()
    {
        QFETCH(QString, typed);
        QFETCH(QString, name);
        QCOMPARE(ru::properName(typed), name);
    }

    // "об" before a vowel sound, "о" before a consonant and before е, ё, ю, я.
    void aboutBeforeAVowel_data()
    {
        QTest::addColumn<QString>("words");
        QTest::addColumn<QString>("preposition");
        // The word serves both as the row's name and as its data. Besides the plain vowels, the
        // list holds a name with a leading space, which must be skipped before the first letter is
        // looked at, and one in Latin letters.
        for (const char *w : {"Иванове", "Алиевой", "О'Коннор", "Уткине", "Эйхе", "Ыхове", " Олеге", "Adams"})
            QTest::newRow(w) << QString::fromUtf8(w) << "об";
        // Е, ё, ю and я at the start of a word begin with a consonant sound, so they stand here
        // with the true consonants. The empty string has no first letter and falls to "о".
        for (const char *w : {"Кузнецове", "Ерёмине", "Юлии", "Яковлеве", "Ёлкине", ""})
            QTest::newRow(w) << QString::fromUtf8(w) << "о";
    }
    void aboutBeforeAVowel()
    {
        QFETCH(QString, words);
        QFETCH(QString, preposition);
        // Only the preposition comes back, without a space or the words after it, so whoever calls
        // this has to join them.
        QCOMPARE(ru::about(words), preposition);
    }

    void wordsAgreeWithTheSex_data()
    {
        QTest::addColumn<int>("sex");
        QTest::addColumn<QString>("male");
        QTest::addColumn<QString>("female");
        QTest::addColumn<QString>("word");
        QTest::newRow("man") << int(ru::Sex::Male) << "привлекался"
                             << "привлекалась"
                             << "привлекался";
        QTest::newRow("woman") << int(ru::Sex::Female) << "привлекался"
                               << "привлекалась"
                               << "привлекалась";
        // The bracket starts one letter before the forms part. "привлекался" and "привлекалась"
        // share "привлекал", yet the bracket holds "лась" and not "ась", so that the ending can be
        // read by itself.
        QTest::newRow("unknown, ending changes") << int(ru::Sex::Unknown) << "привлекался"
                                                 << "привлекалась"
                                                 << "привлекался(лась)";
        // Here the woman's form is the man's with a letter added, so the bracket holds just that
        // letter.
        QTest::newRow("unknown, ending added") << int(ru::Sex::Unknown) << "зарегистрирован"
                                               << "зарегистрирована"
                                               << "зарегистрирован(а)";
        // Equal forms leave nothing to choose, and no empty bracket may follow the word.
        QTest::newRow("unknown, the same word") << int(ru::Sex::Unknown) << "состоит"
                                                << "состоит"
                                                << "состоит";
    }
    void wordsAgreeWithTheSex()
    {
        QFETCH(int, sex);
        QFETCH(QString, male);
        QFETCH(QString, female);
        QFETCH(QString, word);
        QCOMPARE(ru::agree(ru::Sex(sex), male, female), word);
    }

    // No-break spaces where a typesetter keeps words on one line ("~" below), and ordinary ones
    // everywhere else: the year's «г.» goes with its number, the town's with its name.
    void noBreakSpaces_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("typeset");
        // In typeset each "~" is written for U+00A0, which would look like an ordinary space in
        // the source. All of them are replaced below, so an expected text cannot contain a real
        // tilde.
        const struct
        {
            const char *name, *text, *typeset;
        } rows[] = {
            {"initials before the surname", "П. И. Сидоров", "П.~И.~Сидоров"},
            {"initials after the surname", "Исп. Сидоров П. И., тел. 12-34-56",
             "Исп. Сидоров~П.~И., тел.~12-34-56"},
            {"an address", "г. Тверь, ул. Мира, д. 5, кв. 12", "г.~Тверь, ул.~Мира, д.~5, кв.~12"},
            {"an article", "осуждён по ч. 1 ст. 158 УК РФ", "осуждён по ч.~1 ст.~158 УК РФ"},
            {"a year", "родился в мае 1980 г. в г. Твери", "родился в мае 1980~г. в г.~Твери"},
            {"a year ending a sentence", "С 1980 г. Работает.", "С 1980~г. Работает."},
            {"money", "размер заработной платы — 99 999 999,99 руб.",
             "размер заработной платы~— 99~999~999,99~руб."},
            {"a number sign", "Отдел полиции № 1", "Отдел полиции №~1"},
            {"the thousands only", "в 1980 1234 12 345", "в 1980 1234 12~345"},
            {"a word ending in an abbreviation", "Код. 5, суд. Иванов", "Код. 5, суд. Иванов"},
            {"a lower-case word after «г.»", "1980 г. рождения", "1980~г. рождения"},
            {"spaces already no-break, tabs", "г.\u00a0Тверь, д.\t5", "г.~Тверь, д.~5"},
            {"nothing to keep", "Работает. Жалоб не поступало.", "Работает. Жалоб не поступало."},
            {"empty", "", ""},
        };
        for (const auto &row : rows)
            QTest::newRow(row.name) << QString::fromUtf8(row.text).replace(QStringLiteral("\\u00a0"),
                                                                           QChar(0xA0))
                                    << QString::fromUtf8(row.typeset).replace(u'~', QChar(0xA0));
    }
    void noBreakSpaces()
    {
        QFETCH(QString, text);
        QFETCH(QString, typeset);
        // Digits are joined only where they form groups of thousands: "99 999 999,99" is kept
        // whole, while in "1980 1234 12 345" only "12 345" is, because 1234 has four digits. "1980
        // г. Работает." is joined before «г.» and not after it, since there the abbreviation
        // belongs to the year.
        QCOMPARE(ru::withNoBreakSpaces(text), typeset);
        QCOMPARE(ru::withNoBreakSpaces(typeset), typeset); // done once is done
    }

    // Soft hyphens ("=" below) where Debian's Russian patterns let a word break: never in a short
    // word, a proper name, a word with figures or Latin letters or a hyphen of its own (it breaks
    // there), nor one letter alone on a line.
    void hyphenation_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("hyphenated");
        // In hyphenated each "=" is written for the soft hyphen U+00AD, which cannot be seen in
        // the source.
        const struct
        {
            const char *name, *text, *hyphenated;
        } rows[] = {
            {"a sentence", "характеризуется удовлетворительно", "ха=рак=те=ри=зует=ся удовле=тво=ри=тель=но"},
            {"short words", "жалоб не было", "жалоб не было"},
            {"a proper name", "Кузнецов проживает", "Кузнецов про=жива=ет"},
            {"figures and Latin", "ст2158 abcdefgh", "ст2158 abcdefgh"},
            {"a word with ё", "осуждённого", "осуж=дён=ного"},
            {"a word with a hyphen of its own", "северо-западный", "северо-западный"},
            {"empty", "", ""},
        };
        // Only the expected text has its marks converted; the input is passed as it stands, so
        // every soft hyphen in the result comes from the function under test.
        for (const auto &row : rows)
            QTest::newRow(row.name) << QString::fromUtf8(row.text)
                                    << QString::fromUtf8(row.hyphenated).replace(u'=', QChar(0xAD));
    }
    void hyphenation()
    {
        QFETCH(QString, text);
        QFETCH(QString, hyphenated);
        // A machine without the patterns fails here with the reason, instead of showing a puzzling
        // difference between texts further down.
        QVERIFY2(ru::canHyphenate(), "the Russian patterns (hyphen-ru) are needed");
        // No piece between breaks is shorter than two letters in the rows: "проживает" gives
        // "про=жива=ет", while the five letters of "жалоб" are not broken at all.
        const QString got = ru::hyphenated(text);
        // Both sides go back to "=" so that a failure prints breaks one can see. QString(got)
        // makes a copy first, because replace() changes the string it is called on and the next
        // check needs got with its soft hyphens.
        QCOMPARE(QString(got).replace(QChar(0xAD), u'='), QString(hyphenated).replace(QChar(0xAD), u'='));
        QCOMPARE(QString(got).remove(QChar(0xAD)), text); // the words themselves unchanged
    }
};

// The program runs with a QCoreApplication and so needs no display. The .moc file has to be
// included after the class, because a class with Q_OBJECT that is declared in a .cpp file gets its
// meta-object code from there.
QTEST_GUILESS_MAIN(RussianTest)
#include "tst_russian.moc"
