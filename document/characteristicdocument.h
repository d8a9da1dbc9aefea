// SPDX-License-Identifier: GPL-3.0-or-later
// The characteristic as a document to hand on: printed, or exported as PDF, ODF text or HTML.
// Built from the record alone, so that the window and orvalis-har export the same document.
#pragma once

#include "characteristic.h"
#include "textforms.h"

#include <QString>

#include <memory>

class QTextDocument;

namespace doc {

enum class Format
{
    Pdf,
    Odt,
    Html,
    Unknown
};

// From a file name's extension: .pdf, .odt, .html or .htm.
Format formatOf(const QString &fileName);

// A partial birth date (DD/MM/YYYY with ?? and ????) as a reader wants it: "12 мая 1980 г.",
// "мая 1980 г., день неизвестен", "1980 г., день и месяц неизвестны". Text of another form is
// shown as typed.
QString readableBirthDate(const QString &text);

// The document in HTML; nothing empty is given a label.
QString characteristicHtml(const TCharacteristic &c, const FormatSettings &fs);

// The same document for printing and for the PDF and ODF writers.
std::unique_ptr<QTextDocument> characteristicDocument(const TCharacteristic &c, const FormatSettings &fs);

// Writes the document; the file is replaced only when all of it was written. Returns false
// and sets *error (in Russian) on failure. PDF and ODF need a QGuiApplication.
bool exportCharacteristic(const TCharacteristic &c, const QString &fileName, Format format,
                          const FormatSettings &fs, QString *error);

} // namespace doc
