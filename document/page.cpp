// SPDX-License-Identifier: GPL-3.0-or-later
#include "page.h"

namespace doc {

// Makes text fit for a document and builds the paragraphs that pages are made of. The builders
// store text as given, without passing it through documentText(); the HTML writer does that for
// each run as it writes. Bold that comes from a style is not marked in the runs either, so a
// writer has to ask isBoldStyle() as well.
QString documentText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'\r') {
            // Only a lone \r adds a break of its own: "a\r\n\rb" becomes "a\n\nb".
            if (i + 1 < text.size() && text[i + 1] == u'\n')
                continue; // the \n that follows breaks the line
            out += u'\n';
        } else if (u == 0x0B || u == 0x0C) {
            out += u'\n';
        } else if (u == u'\n' || u == u'\t') {
            out += c;
        } else if (u < 0x20 || u == 0xFFFE || u == 0xFFFF) {
            continue;
        } else if (c.isHighSurrogate()) {
            if (i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
                out += c;
                // Takes the low half along with the high one; left to the next pass, it would be
                // dropped as unpaired.
                out += text[++i];
            }
        } else if (!c.isLowSurrogate()) {
            out += c;
        }
    }
    return out;
}

Paragraph paragraph(const QString &text, Paragraph::Align align)
{
    Paragraph p;
    p.runs = {{text, false}};
    p.align = align;
    return p;
}

Paragraph styled(Paragraph::Style style, const QString &text)
{
    using Style = Paragraph::Style;
    Paragraph p;
    p.style = style;
    // Empty text leaves the paragraph without runs, whereas paragraph() makes one run even then.
    if (!text.isEmpty())
        p.runs = {{text, false}};
    switch (style) {
    case Style::Plain:
        break;
    case Style::Title:
        p.align = Paragraph::Align::Center;
        p.spaceBefore = 24;
        break;
    case Style::Heading1:
    case Style::Heading2:
        p.spaceBefore = 12;
        p.spaceAfter = 4;
        p.keepWithNext = true;
        break;
    case Style::BodyText:
        p.align = Paragraph::Align::Justify;
        p.indent = true;
        break;
    }
    return p;
}

void appendTitle(QList<Block> *blocks, const QString &name, const QString &subject)
{
    blocks->append(styled(Paragraph::Style::Title, name));
    if (!subject.isEmpty()) {
        Paragraph s = paragraph(subject, Paragraph::Align::Center);
        s.spaceAfter = 18;
        blocks->append(s);
    }
}

bool isBoldStyle(Paragraph::Style style)
{
    return style == Paragraph::Style::Title || style == Paragraph::Style::Heading1 ||
           style == Paragraph::Style::Heading2;
}

QString styleName(Paragraph::Style style)
{
    // Indexed by the value of Style, so the order here must follow the enum's.
    static const char *const names[] = {"Standard", "Title", "Heading 1", "Heading 2", "Body Text"};
    return QLatin1String(names[int(style)]);
}

QString Paragraph::text() const
{
    QString t;
    for (const Run &r : runs)
        t += r.text;
    return t;
}

} // namespace doc
