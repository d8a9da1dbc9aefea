// SPDX-License-Identifier: GPL-3.0-or-later
#include "page.h"

namespace doc {

QString documentText(QStringView text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text[i];
        const char16_t u = c.unicode();
        if (u == u'\r') {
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

QString Paragraph::text() const
{
    QString t;
    for (const Run &r : runs)
        t += r.text;
    return t;
}

} // namespace doc
