// SPDX-License-Identifier: GPL-3.0-or-later
// A document as paragraphs and tables, before it is written in a format: HTML (and through it
// the printed and PDF pages), ODF text and Word's DOCX are all written from this one form, so
// that each says the same with the same layout.
#pragma once

#include <QList>
#include <QString>

#include <variant>

namespace doc {

struct Run
{
    QString text; // "\n" breaks the line
    bool bold = false;
};

struct Paragraph
{
    enum class Align // the writers name them by their order
    {
        Left,
        Center,
        Right,
        Justify
    };
    // The office formats' named styles (a reader restyles the document in one place, the
    // navigator shows its headings as an outline); Plain is the default paragraph. A styled
    // paragraph has its style's layout (styled()), the writers name the style and set only what
    // differs.
    enum class Style
    {
        Plain,
        Title,
        Heading1,
        Heading2,
        BodyText
    };
    QList<Run> runs;
    Style style = Style::Plain;
    Align align = Align::Left;
    bool indent = false;    // the first line indented 1.25 cm, as a body paragraph is
    double size = 0;        // in points; 0: the body's size
    double spaceBefore = 0; // in points
    double spaceAfter = 0;
    bool keepWithNext = false; // on the page of what follows (the last paragraph and the signature)
    // At the foot of its page, bottom left, as an answer has its executor on the last page: the
    // last row of the signature's table, which keeps it on the signature's page.
    bool atFoot = false;

    QString text() const;
};

struct Table
{
    QList<int> widths;                   // of the columns, in per cent of the text's width
    bool grid = false;                   // lines around every cell, the first row a header
    bool headed = true;                  // with the grid: the first row is the header
    bool keepTogether = false;           // never split across pages
    bool keepWithNext = false;           // its last row on the page of what follows (the signature)
    double spaceBefore = 0;              // in points
    QList<QList<QList<Paragraph>>> rows; // rows of cells of paragraphs
    enum class VAlign
    {
        Top,
        Bottom
    };
    VAlign valign = VAlign::Top;
};

using Block = std::variant<Paragraph, Table>;

struct Page
{
    QString title; // the document's name in its properties
    QList<Block> blocks;
};

// A text as a document can hold it: what XML 1.0 forbids (control characters, U+FFFE, U+FFFF,
// a surrogate without its pair) dropped; vertical tab and form feed (Word's line and page
// breaks, pasted into the Windows program) and carriage returns made line breaks ("\n").
QString documentText(QStringView text);

// One paragraph of plain text.
Paragraph paragraph(const QString &text, Paragraph::Align align = Paragraph::Align::Left);

// A paragraph of a named style with its layout: the title centred in bold, 24 pt above it;
// headings in bold, 12 pt above, 4 pt below, kept with what follows; the body text justified,
// its first line indented 1.25 cm. The writers give the style these properties.
Paragraph styled(Paragraph::Style style, const QString &text = QString());
// The document's title in its style, and under it what the document is about (when not empty):
// the same in both kinds.
void appendTitle(QList<Block> *blocks, const QString &name, const QString &subject);
// Whether the style's text is bold (the style says so; its runs are not marked).
bool isBoldStyle(Paragraph::Style style);
// The style's name in ODF and DOCX, and as the office programs show it.
QString styleName(Paragraph::Style style);

} // namespace doc
