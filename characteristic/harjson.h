// SPDX-License-Identifier: GPL-3.0-or-later
// The JSON form of a characteristic, for scripts: the file's keys with the texts the window shows
// (the numbers and the liability rows' dates in the form of `fs`, the rows' flags "Да" and "Нет").
#pragma once

#include "characteristic.h"
#include "textforms.h"

#include <QByteArray>

namespace har {

// The form of the JSON, its "format" member: scripts tell versions apart by it.
inline constexpr int kJsonFormat = 1;

// UTF-8 JSON: "format" first, then the members in the file's order.
QByteArray toJson(const TCharacteristic &c, const FormatSettings &fs);

// One element of "orvalis-har list --json": {"format", "file", "main" as toJson() writes it, "counts" of
// the four lists}, or {"file", "error"} when `c` is null.
QByteArray listEntryJson(const QString &file, const TCharacteristic *c, const QString &error,
                         const FormatSettings &fs);

// Reads the JSON form. A member left out takes the start value (address dates: `today`), but
// a document without any of the five members is refused, and so is a "format" later than
// kJsonFormat. Returns false and sets *error (in Russian) on malformed JSON or a member of the
// wrong kind.
bool fromJson(const QByteArray &json, QDate today, const FormatSettings &fs, TCharacteristic *out,
              QString *error);

} // namespace har
