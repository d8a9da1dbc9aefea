// SPDX-License-Identifier: GPL-3.0-or-later
// Russian typesetting of a text for the page: where a line may not break, and where a word may.
#pragma once

#include <QString>

namespace ru {

// The text with no-break spaces (U+00A0) where a Russian typesetter keeps words on one line:
// after initials and before the surname they belong to («П. И. Сидоров», «Сидоров П. И.»),
// after the abbreviations that precede their word or number («г. Тверь», «ул. Мира», «д. 5»,
// «кв. 3», «ч. 1 ст. 158», «тел. 123»), after «№», before those that follow a number
// («1980 г.», «35 000 руб.»), between the thousands of a number («99 999 999,99»), and before
// a dash, which never begins a line.
QString withNoBreakSpaces(const QString &text);

// Whether the system's Russian hyphenation patterns (Debian's hyphen-ru, read by libhyphen) are
// there; the folder they are looked for in is ORVALIS_HYPHEN_DIR when set, else /usr/share/hyphen.
bool canHyphenate();

// The text with soft hyphens (U+00AD) where Russian words may break at a line's end, as the
// patterns allow: a word of five letters or more, in lower case (a proper name is not broken),
// at least two letters on each side. The text as it is when the patterns are missing.
QString hyphenated(const QString &text);

} // namespace ru
