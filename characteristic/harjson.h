// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON form of a characteristic, for scripts: the file's keys, the same under every locale:
// dates yyyy-MM-dd, numbers with a decimal point, the rows' flags "Да" and "Нет". A value the
// file holds as a text no reader can tell (kept as it stands) is the object {"kept": TEXT}.
#pragma once

#include "characteristic.h"
#include "textforms.h"

#include <QByteArray>

namespace har {

// The form of the JSON, its "format" member: scripts tell versions apart by it.
// Form 1 wrote the dates and numbers of the rows and of "main" in the forms of the locale.
inline constexpr int kJsonFormat = 2;

// UTF-8 JSON: "format" first, then the members in the file's order.
QByteArray toJson(const TCharacteristic &c);
// The same: the form no longer depends on the settings, which callers of the first form pass.
inline QByteArray toJson(const TCharacteristic &c, const FormatSettings &)
{
    return toJson(c);
}

// One element of "orvalis-har list --json": {"format", "file", "main" as toJson() writes it, "counts" of
// the four lists}, or {"file", "error"} when `c` is null.
QByteArray listEntryJson(const QString &file, const TCharacteristic *c, const QString &error);

// Reads the JSON form. A member left out takes the start value (address dates: `today`), but
// a document without any of the five members is refused, and so is a "format" later than
// kJsonFormat. Returns false and sets *error (in Russian) on malformed JSON or a member of the
// wrong kind. The texts of a form 1 document, or of one without "format", are read in the forms
// of `fs` first, as they were written under a locale; a text that reads as no value is taken as
// typed, and the save refuses it.
bool fromJson(const QByteArray &json, QDate today, const FormatSettings &fs, TCharacteristic *out,
              QString *error);

} // namespace har
