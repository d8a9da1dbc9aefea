// SPDX-License-Identifier: GPL-3.0-or-later
// The archive the benchmarks read: characteristics of the project's kind (cp1251 and UTF-16LE
// mixed, a tenth with rows in the lists and notes), in nested folders.
#pragma once

#include "harfile.h"
#include "inifile.h"

#include <QDir>
#include <QRandomGenerator>
#include <QStringList>

namespace bench {

// Builds the data the benchmarks measure on. It comes out the same for the same count, as the
// random draws start from a fixed seed and the rest follows from the loop counter. generate()
// draws on the word lists below and writes one file per characteristic into numbered folders;
// largeCharacteristic() only returns one in memory and leaves saving to its caller. The benchmarks
// search for words of these lists, such as Кузнецов and Озёрная, so a changed list changes what
// they find.
inline const QStringList kSurnames = {"Кузнецов", "Иванов",  "Смирнов",  "Попов",    "Васильев",
                                      "Петров",   "Соколов", "Михайлов", "Новиков",  "Фёдоров",
                                      "Морозов",  "Волков",  "Алексеев", "Лебедев",  "Семёнов",
                                      "Егоров",   "Павлов",  "Козлов",   "Степанов", "Николаев"};
inline const QStringList kNames = {"Пётр",   "Иван",    "Алексей", "Сергей",
                                   "Андрей", "Дмитрий", "Михаил",  "Николай"};
inline const QStringList kStreets = {"Советская", "Озёрная", "Ленина",  "Мира",
                                     "Садовая",   "Лесная",  "Школьная"};

// Makes the archive: a tenth of the files with rows and notes, a third written as UTF-16LE.
inline void generate(const QString &dir, int count)
{
    // Each bounded() call takes the next number of this one sequence: a draw added, dropped or
    // moved changes the data that follows it.
    QRandomGenerator random(20261216);
    const FormatSettings fs = FormatSettings::russian();
    for (int i = 0; i < count; ++i) {
        TCharacteristic c = TCharacteristic::blank(QDate(2020, 1, 1).addDays(i % 2000));
        c.surname = kSurnames[random.bounded(int(kSurnames.size()))];
        c.givenName = kNames[random.bounded(int(kNames.size()))];
        c.patronymic = kNames[random.bounded(int(kNames.size()))] + QStringLiteral("ович");
        // The upper bounds are excluded: days 1-28, which exist in any month, months 1-12, years
        // 1940-2004. Draws of 5, 3 and 1961 give 05/03/1961.
        c.birthDate = QStringLiteral("%1/%2/%3")
                          .arg(random.bounded(1, 29), 2, 10, QChar(u'0'))
                          .arg(random.bounded(1, 13), 2, 10, QChar(u'0'))
                          .arg(random.bounded(1940, 2005));
        c.sex = int(random.bounded(2));
        // The 7 is the length of kStreets written out, so the two have to change together.
        c.registrationAddress =
            QStringLiteral("г. Тверь, ул. %1, д. %2").arg(kStreets[random.bounded(7)]).arg(i % 90);
        c.resideAddress = c.registrationAddress;
        c.inMarriageYears = 0;
        c.salary = 0.0;
        if (i % 10 == 0) {
            for (int r = 0; r < 3; ++r)
                c.previousConviction.append({QDate(2003, 2, 1), QStringLiteral("средняя тяжесть"), true});
            c.description.append(
                {QStringLiteral("По месту жительства"), QStringLiteral("удовлетворительно")});
            for (int n = 0; n < 5; ++n)
                c.comment.append(QStringLiteral("Заметка номер %1 о человеке, проживающем с семьёй.").arg(n));
        }
        // 20 and 7 share no factor, so the pairs repeat after 140 files: 1/1 gets files 1, 141,
        // 281 and so on. None of these is divisible by ten, so the small file bench_archive takes
        // from there has no rows.
        const QString folder = QStringLiteral("%1/%2/%3").arg(dir).arg(i % 20).arg(i % 7);
        QDir().mkpath(folder);
        const QString file = QStringLiteral("%1/%2-%3.har").arg(folder, c.surname).arg(i);
        IniFile ini;
        // A byte order mark with no text after it: it brings the encoding and no keys.
        if (i % 3 == 0)
            ini.parse(QByteArrayLiteral("\xFF\xFE"), nullptr); // the file was UTF-16LE once
        QString error;
        har::storeCharacteristic(c, fs, &ini, &error);
        ini.save(file, &error);
    }
}

// A characteristic with `rows` rows in each list and as many lines of notes.
inline TCharacteristic largeCharacteristic(int rows)
{
    TCharacteristic c = TCharacteristic::blank(QDate(2026, 12, 16));
    c.surname = QStringLiteral("Кузнецов");
    c.givenName = QStringLiteral("Пётр");
    c.inMarriageYears = 12;
    c.salary = 35000.5;
    for (int i = 0; i < rows; ++i) {
        // Row 8999 falls on 2014-08-22 and row 9000 starts again at 1990-01-01.
        const QDate date = QDate(1990, 1, 1).addDays(i % 9000);
        c.previousConviction.append({date, QStringLiteral("средняя тяжесть"), true, false, false});
        c.previousAdministrative.append({date, QStringLiteral("ст. 20.1 КоАП"), false, true, false});
        c.description.append({QStringLiteral("Характеристика %1").arg(i), QStringLiteral("положительно")});
        c.comment.append(QStringLiteral("Строка заметок номер %1, в которой есть немного текста.").arg(i));
    }
    return c;
}

} // namespace bench
