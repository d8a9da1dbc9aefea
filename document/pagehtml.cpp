// SPDX-License-Identifier: GPL-3.0-or-later
#include "pagehtml.h"

#include "pagemeasures.h"

namespace doc {
namespace {

// Lengths in CSS pixels (1/96 inch): the only unit Qt's rich text takes for margins and indents.
QString px(double points)
{
    // There are 72 points to an inch, so 12 pt gives 12 * 96 / 72 = "16.0px", with one decimal
    // place.
    return QString::number(points * 96 / 72, 'f', 1) + QStringLiteral("px");
}

// The names of Paragraph::Align's values, in their order.
const char *alignName(Paragraph::Align a)
{
    // The enum's number is the index, so a value added to Align needs its name at the same place
    // here, or the lookup reads past the end.
    static const char *const names[] = {"left", "center", "right", "justify"};
    return names[int(a)];
}

QString paragraphHtml(const Paragraph &p, bool anchored = false)
{
    QString style;
    if (p.indent)
        style += QStringLiteral("text-indent: %1; ").arg(px(kIndentCm / 2.54 * 72));
    if (p.spaceBefore > 0)
        style += QStringLiteral("margin-top: %1; ").arg(px(p.spaceBefore));
    if (p.spaceAfter > 0)
        style += QStringLiteral("margin-bottom: %1; ").arg(px(p.spaceAfter));
    if (p.size > 0)
        style += QStringLiteral("font-size: %1pt; ").arg(p.size);
    if (p.keepWithNext) // for a browser's printing; Qt's layout keeps it by the anchor below
        style += QStringLiteral("page-break-after: avoid; break-after: avoid; ");
    QString html = QStringLiteral("<p align=\"%1\"").arg(QLatin1String(alignName(p.align)));
    if (!style.isEmpty())
        html += QStringLiteral(" style=\"%1\"").arg(style.trimmed());
    html += u'>';
    if (p.keepWithNext || anchored)
        html += QStringLiteral("<a name=\"%1\"></a>").arg(keepWithNextAnchor());
    if (p.atFoot)
        html += QStringLiteral("<a name=\"%1\"></a>").arg(pageFootAnchor());
    for (const Run &r : p.runs) {
        const QString t = documentText(r.text).toHtmlEscaped().replace(u'\n', QStringLiteral("<br>"));
        html += r.bold || isBoldStyle(p.style) ? QStringLiteral("<b>%1</b>").arg(t) : t;
    }
    return html + QStringLiteral("</p>\n");
}

QString tableHtml(const Table &t)
{
    QString html =
        t.grid ? QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\"")
               : QStringLiteral("<table border=\"0\" cellspacing=\"0\" cellpadding=\"0\" width=\"100%\"");
    QString style;
    if (t.spaceBefore > 0)
        style += QStringLiteral("margin-top: %1; ").arg(px(t.spaceBefore));
    if (t.keepTogether)
        style += QStringLiteral("page-break-inside: avoid; break-inside: avoid; ");
    if (!style.isEmpty())
        html += QStringLiteral(" style=\"%1\"").arg(style.trimmed());
    html += QStringLiteral(">\n");
    const QString valign =
        t.valign == Table::VAlign::Bottom ? QStringLiteral("bottom") : QStringLiteral("top");
    for (qsizetype r = 0; r < t.rows.size(); ++r) {
        const bool header = t.grid && t.headed && r == 0;
        // the last row of a table kept with what follows: anchored for Qt's layout, and no page
        // break after it nor inside it in a browser
        const bool kept = t.keepWithNext && r + 1 == t.rows.size();
        html += kept ? QStringLiteral(
                           "<tr style=\"page-break-inside: avoid; break-inside: avoid; page-break-after: "
                           "avoid; break-after: avoid\">")
                     : QStringLiteral("<tr>");
        for (qsizetype c = 0; c < t.rows[r].size(); ++c) {
            QString cell;
            for (qsizetype i = 0; i < t.rows[r][c].size(); ++i)
                cell += paragraphHtml(t.rows[r][c][i], kept && c == 0 && i == 0);
            html +=
                QStringLiteral("<%1 width=\"%2%\" valign=\"%3\"%4>%5</%1>")
                    .arg(header ? QStringLiteral("th") : QStringLiteral("td"))
                    .arg(t.widths.value(c))
                    .arg(valign, header ? QStringLiteral(" bgcolor=\"#eeeeee\" align=\"left\"") : QString(),
                         cell);
        }
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

} // namespace

QString keepWithNextAnchor()
{
    return QStringLiteral("orvalis-keep-with-next");
}

QString pageFootAnchor()
{
    return QStringLiteral("orvalis-page-foot");
}

QString pageHtml(const Page &page)
{
    return pageHtml(page, HtmlFor::QtLayout);
}

QString pageHtml(const Page &page, HtmlFor reader)
{
    QString body;
    for (qsizetype i = 0; i < page.blocks.size(); ++i) {
        const Block &b = page.blocks[i];
        if (const auto *p = std::get_if<Paragraph>(&b)) {
            body += paragraphHtml(*p);
            continue;
        }
        const Table &t = std::get<Table>(b);
        const Table *next = i + 1 < page.blocks.size() ? std::get_if<Table>(&page.blocks[i + 1]) : nullptr;
        if (reader == HtmlFor::Browser && t.keepWithNext && next) {
            // A browser breaks a page between the rows of a table whatever its rules say: the
            // last row and the table after it (the signature) in a block that it does not break
            Table head = t, last = t;
            head.keepWithNext = false;
            head.rows.removeLast();
            last.rows = {t.rows.last()};
            last.headed = false;
            last.spaceBefore = 0;
            if (!head.rows.isEmpty() && !(head.grid && head.headed && head.rows.size() == 1))
                body += tableHtml(head);
            else
                last = t;
            body += QStringLiteral("<div style=\"page-break-inside: avoid; break-inside: avoid\">\n") +
                    tableHtml(last) + tableHtml(*next) + QStringLiteral("</div>\n");
            ++i;
            continue;
        }
        body += tableHtml(t);
    }
    // the numbers first, then the texts in one pass, so that a "%1" in a text stays as typed
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>%7</title>\n"
               "<style>\n@page { size: A4; margin: %1mm %2mm %3mm %4mm; }\n"
               // the page's number in its top margin from the second page on, where the browser
               // draws the margin boxes
               "@page { @top-center { content: counter(page); font-size: %6pt; vertical-align: bottom; } }\n"
               "@page :first { @top-center { content: none; } }\n"
               "body { font-family: '%8', 'Times New Roman', serif; font-size: %5pt; margin: 0; }\n"
               "p { margin-top: 0; margin-bottom: 0; orphans: 2; widows: 2; }\n"
               "p[align=\"justify\"] { hyphens: auto; -webkit-hyphens: auto; }\n"
               "tr { page-break-inside: avoid; break-inside: avoid; }\n"
               "th { font-weight: normal; }\n"
               "</style>\n</head>\n<body style=\"font-family: '%8'; font-size: %5pt\">\n%9</body>\n</html>\n")
        .arg(kTopMarginMm)
        .arg(kRightMarginMm)
        .arg(kBottomMarginMm)
        .arg(kLeftMarginMm)
        .arg(kBodyPt)
        .arg(kTablePt)
        .arg(documentText(page.title).replace(u'\n', u' ').toHtmlEscaped(), fontFamily(), body);
}

} // namespace doc
