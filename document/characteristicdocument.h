// SPDX-License-Identifier: GPL-3.0-or-later
// The characteristic as a document to hand on: printed, or exported as PDF, ODF text, Word's DOCX
// or HTML.
// Built from the record and the blank alone, so that the window and orvalis-har export the same
// document. Two kinds: the characteristic in prose, as an office issues it, and the data sheet
// ("Сведения") with every value under its label.
#pragma once

#include "blank.h"
#include "characteristic.h"
#include "page.h"
#include "pagemeasures.h" // the page's measures, for those who include this header
#include "textforms.h"

#include <QString>

#include <memory>
#include <optional>
#include <utility>

class QPagedPaintDevice;
class QTextDocument;

namespace doc {

enum class Format
{
    Pdf,
    Odt,
    Docx,
    Html,
    Unknown
};

enum class Kind
{
    Characteristic, // "характеристика": prose
    Sheet           // "сведения": the data sheet
};

// "характеристика" or "сведения": what the settings keep and the command line takes.
QString kindName(Kind kind);
// The same names in any case, or their English ones "characteristic" and "sheet".
std::optional<Kind> kindFromName(QStringView name);

// What each document has of its own, as the window's dialog or orvalis-har's options give it;
// what is left empty here is the blank's.
struct Requisites
{
    QString number;        // the outgoing number, with its sign «№» or without
    QDate date;            // of issue: when not valid, the blank's, else today's
    QString requestNumber; // the request answered: «На № … от …»
    QDate requestDate;
    QString addressee; // may hold several lines; the blank's when empty
    QString purpose; // where the document is to be presented: «в военный комиссариат г. Твери»

    friend bool operator==(const Requisites &, const Requisites &) = default;
};

struct Options
{
    // {kind} or {kind, blank}: a document without requisites of its own
    Options(Kind k = Kind::Characteristic, Blank b = {}, Requisites r = {})
        : kind(k), blank(std::move(b)), requisites(std::move(r))
    {}
    Kind kind;
    Blank blank; // its date, when not valid, is today's
    Requisites requisites;
};

// The sentence a characteristic ends with, of where it is to be presented: "Характеристика
// выдана для представления в военный комиссариат г. Твери." from "военный комиссариат г.
// Твери" (or "в …", "для …"); a sentence typed whole is kept. Empty for an empty purpose.
QString purposeSentence(Kind kind, const QString &purpose);

// From a file name's extension: .pdf, .odt, .docx, .html or .htm.
Format formatOf(const QString &fileName);

// The document as paragraphs and tables, which every format is written from: the blank's
// requisites (the organisation with its address and telephone, the number and date, the
// request answered, the place, the addressee), the body of its kind, the purpose clause, the
// signature, «М. П.», and the executor with the telephone last. In the data sheet nothing empty is given a
// label.
Page composePage(const TCharacteristic &c, const Options &options, const FormatSettings &fs);

// What the document has to guess at, or leaves out of what the file holds, one Russian
// sentence each: to be said before the document is written (the window asks; orvalis-har
// warns on its error stream and still writes). Empty when the file says all the document needs.
QStringList documentWarnings(const TCharacteristic &c, const FormatSettings &fs);

// The document in HTML.
QString documentHtml(const TCharacteristic &c, const Options &options, const FormatSettings &fs);

// The same document for printing and for the PDF and ODF writers.
std::unique_ptr<QTextDocument> characteristicDocument(const TCharacteristic &c, const Options &options,
                                                      const FormatSettings &fs);

// The document laid out on the device's pages as printDocument paints them: its margins, each
// page's break where the text would leave a heading, a paragraph's single line or the signature
// alone. The device must outlive the document, which measures its fonts there.
std::unique_ptr<QTextDocument> layOutPages(const QTextDocument &document, QPagedPaintDevice *device);

// Lays the document out on the device's pages (its margins set to none: the document keeps its
// own), numbers the pages from the second one at the top, and keeps the signature on the page
// of the last paragraph. Returns the number of pages.
int printDocument(const QTextDocument &document, QPagedPaintDevice *device);

// Writes the document; the file is replaced only when all of it was written. Returns false
// and sets *error (in Russian) on failure. PDF and ODF need a QGuiApplication.
bool exportCharacteristic(const TCharacteristic &c, const QString &fileName, Format format,
                          const Options &options, const FormatSettings &fs, QString *error);

} // namespace doc
