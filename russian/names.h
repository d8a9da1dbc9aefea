// SPDX-License-Identifier: GPL-3.0-or-later
// A person's surname, given name and patronymic in the six cases, by the rules of Russian
// grammar, and the words around a name made to agree with the person's sex.
#pragma once

#include <QString>
#include <QStringView>

namespace ru {

enum class Case
{
    Nominative,   // кто: Кузнецов Пётр Ильич
    Genitive,     // кого: Кузнецова Петра Ильича
    Dative,       // кому: Кузнецову Петру Ильичу
    Accusative,   // кого (на кого): Кузнецова Петра Ильича
    Instrumental, // кем: Кузнецовым Петром Ильичом
    Prepositional // о ком: Кузнецове Петре Ильиче
};

enum class Sex
{
    Unknown,
    Male,
    Female
};

// The sex a patronymic tells (-ович, -евич, -ич; -овна, -евна, -ична), or Unknown.
Sex sexOfPatronymic(QStringView patronymic);
// The sex a Russian surname's ending tells (-ов, -ин, -ский; -ова, -ина, -ская), or Unknown.
Sex sexOfSurname(QStringView surname);
// The record's choice (0 male, 1 female), else what the patronymic tells.
Sex sexOf(int recordSex, QStringView patronymic);

// Each word in the case asked for. A word whose form the rules do not know (a foreign name in a
// vowel, a surname in -ых, -ко or -аго, a woman's surname in a consonant, a name of letters
// other than Cyrillic, any word when the sex is unknown) is left as written: never a wrong
// ending. Each part of a hyphenated word is declined on its own; the letters of the stem,
// ё and capitals included, stay as typed.
QString surnameIn(const QString &surname, Sex sex, Case c);
QString givenNameIn(const QString &givenName, Sex sex, Case c);
// A patronymic's form tells its sex; the sex given counts only where it does not.
QString patronymicIn(const QString &patronymic, Sex sex, Case c);
// Surname, given name and patronymic in one case, joined by spaces; empty parts left out.
QString fullNameIn(const QString &surname, const QString &givenName, const QString &patronymic, Sex sex,
                   Case c);

// A name as a proper name is written: each word and each part of a hyphenated word from a
// capital when it was all typed in lower case (кузнецова → Кузнецова, петров-водкин →
// Петров-Водкин), particles in lower case (де, фон, оглы); a name typed with capitals of its
// own as it stands. Spaces run into one; a lone dash or similar sign that stands for "none" is
// no name: empty.
QString properName(const QString &name);

// The preposition "о" before the words it governs, "об" where they begin with a vowel sound
// (а, и, о, у, ы, э and Latin vowels): "об Иванове", "о Ерёмине", "об О'Коннор".
QString about(QStringView words);

// A month (1 to 12) in a case: "май", "мая", "в мае". Empty for a number out of range.
QString monthIn(int month, Case c);

// The word for a man or for a woman; both in one when the sex is unknown:
// agree(Unknown, "зарегистрирован", "зарегистрирована") is "зарегистрирован(а)",
// agree(Unknown, "привлекался", "привлекалась") is "привлекался(лась)".
QString agree(Sex sex, QStringView male, QStringView female);

} // namespace ru
