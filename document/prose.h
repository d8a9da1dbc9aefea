// SPDX-License-Identifier: GPL-3.0-or-later
// What the characteristic says, in the sentences an office writes: the line under the heading
// with the name in the accusative and the birth date, then the paragraphs of the body. Words
// agree with the person's sex; nothing the record does not hold is asserted. Layout is not
// here: the document puts these texts on the page.
#pragma once

#include "characteristic.h"
#include "names.h"
#include "partialdate.h"
#include "textforms.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace doc {

// The file's reader gives a date nobody filled in as the date-time value 0, 30.12.1899: no date.
// The date otherwise.
std::optional<QDate> heldDate(QDate date);
// A list row's date as the document writes it, ДД.ММ.ГГГГ; empty for no date; other text as typed.
QString rowDateText(const Typed<QDate> &date, const FormatSettings &fs);
// A row with no date and no severity says nothing (as the rows a list's count promises beyond
// those stored): the document leaves it out.
bool isEmptyRow(const TLiabilityEntry &row);
QList<TLiabilityEntry> heldRows(const QList<TLiabilityEntry> &rows);

// The person's name in a case, each part written as a proper name (ru::properName).
QString nameIn(const TCharacteristic &c, ru::Sex sex, ru::Case grammaticalCase);

// The sex the words agree with: the record's choice, else what the patronymic or the surname
// tells (Иванова, Петровский); Unknown when none does.
ru::Sex documentSex(const TCharacteristic &c);

// A birth date in the forms users type: DD/MM/YYYY (the dialog's), DD.MM.YYYY, MM.YYYY, YYYY,
// any part maybe "?" or "??". Nothing for other text, a year not of four figures included.
std::optional<PartialDate> readBirthDate(QStringView text);

// A birth date as a reader wants it, as an official writes a date known in part: "12 мая 1980
// г.", "май 1980 г.", "1980 г." Text of another form is shown as typed.
QString readableBirthDate(const QString &text);

// "на Кузнецова Петра Ильича, 12.05.1980 года рождения"; "на Кузнецову Анну Ильиничну,
// родившуюся в мае 1980 года"; "на Кузнецова Петра Ильича (дата рождения: весной 1980 года)".
QString subjectLine(const TCharacteristic &c);

// A birth date known in whole or in part, as the words after a name in the accusative:
// "12.05.1980 года рождения", "1980 года рождения", "родившегося в мае 1980 года",
// "родившуюся 12 мая". Empty when too little is known to say anything (a day alone), and when
// the words would have to agree with a sex not known.
QString birthDateWords(const PartialDate &date, ru::Sex sex);

// The sentence of a liability of which the file holds nothing, in both kinds: "Ранее к
// уголовной ответственности не привлекался." ("уголовной" or "административной"), and in the
// words of an office's reference, which agree with nobody, for an unknown sex.
QString noLiabilitySentence(ru::Sex sex, const QString &kind);

// The body, a paragraph a text: addresses, family and work, criminal and administrative
// liability (each entry a paragraph of its own), the statements, the notes as typed.
QStringList bodyParagraphs(const TCharacteristic &c, const FormatSettings &fs);

// The notes' stored lines as the paragraphs their writer meant. The Windows program stores a
// long note as several lines, cut where its box wrapped the text: a line that does not end a
// sentence, followed by one that begins in lower case, is the same paragraph. The file keeps
// its lines as they are.
QStringList noteParagraphs(const QStringList &lines);

// A sum of money as a document writes it: "35 000,50 руб.", "12 000 руб." (the thousands apart
// by a no-break space).
QString moneyText(double amount);

} // namespace doc
