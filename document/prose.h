// SPDX-License-Identifier: GPL-3.0-or-later
// What the characteristic says, in the sentences an office writes: the line under the heading
// with the name in the accusative and the birth date, then the paragraphs of the body. Words
// agree with the person's sex; nothing the record does not hold is asserted. Layout is not
// here: the document puts these texts on the page.
#pragma once

#include "characteristic.h"
#include "partialdate.h"
#include "textforms.h"

#include <QString>
#include <QStringList>

namespace doc {

// "на Кузнецова Петра Ильича, 12.05.1980 года рождения"; "на Кузнецову Анну Ильиничну,
// родившуюся в мае 1980 года"; "на Кузнецова Петра Ильича (дата рождения: весной 1980 года)".
QString subjectLine(const TCharacteristic &c);

// A birth date known in whole or in part, as the words after a name in the accusative:
// "12.05.1980 года рождения", "1980 года рождения", "родившегося в мае 1980 года",
// "родившуюся 12 мая". Empty when too little is known to say anything (a day alone).
QString birthDateWords(const PartialDate &date, int sex, const QString &patronymic);

// The body, a paragraph a text: addresses, family and work, criminal and administrative
// liability (each entry a paragraph of its own), the statements, the notes as typed.
QStringList bodyParagraphs(const TCharacteristic &c, const FormatSettings &fs);

// A sum of money as a document writes it: "35 000,50 руб.", "12 000 руб." (the thousands apart
// by a no-break space).
QString moneyText(double amount);

} // namespace doc
