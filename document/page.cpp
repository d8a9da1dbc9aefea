// SPDX-License-Identifier: GPL-3.0-or-later
#include "page.h"

namespace doc {

Paragraph paragraph(const QString &text, Paragraph::Align align)
{
    Paragraph p;
    p.runs = {{text, false}};
    p.align = align;
    return p;
}

QString Paragraph::text() const
{
    // The runs are joined with nothing between them, so spacing must already be in their own text.
    QString t;
    for (const Run &r : runs)
        t += r.text;
    return t;
}

} // namespace doc
