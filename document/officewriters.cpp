// SPDX-License-Identifier: GPL-3.0-or-later
// ODF text and DOCX: the XML written here, packaged as ZIP.
#include "officewriters.h"

#include "characteristicdocument.h"
#include "zipwriter.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>

#include <cmath>

namespace doc {
namespace {

// Apply it once, to plain text only: A & B becomes A &amp; B, and a second pass would escape the
// new ampersand again. Markup is therefore added after this call, never before.
QString x(const QString &text)
{
    return text.toHtmlEscaped(); // &, <, > and both quotes: what XML text and attributes need
}

// Two decimals at most, without trailing zeros: 12 gives "12.00" and then "12", 1.5 gives "1.5",
// 10 stays "10" because the zeros are cut only from the end back to the point. The decimal sign is
// a point in any locale, as XML needs.
QString number(double v)
{
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// The text's width on the page: A4 less the margins.
constexpr double kTextWidthMm = 210 - kLeftMarginMm - kRightMarginMm;

// ---- ODF ----

// The names of Paragraph::Align's values, in their order.
QString odfAlign(Paragraph::Align a)
{
    // Indexed by the enum's value, so a value added to Align or moved within it has to be matched
    // here and in docxAlign.
    static const char *const names[] = {"start", "center", "end", "justify"};
    return QLatin1String(names[int(a)]);
}

// A paragraph's style in ODF, by what it sets: paragraphs alike share one.
QString odfParagraphProperties(const Paragraph &p)
{
    // The text returned is also part of the key by which OdfBody::paragraph finds an existing
    // style. Whatever is to set two paragraphs apart must show up in it.
    QString props = QStringLiteral("fo:text-align=\"%1\"").arg(odfAlign(p.align));
    if (p.indent)
        props += QStringLiteral(" fo:text-indent=\"%1cm\"").arg(kIndentCm);
    // Both margins are written even when they are 0, so nothing depends on what the parent style
    // says.
    props += QStringLiteral(" fo:margin-top=\"%1pt\" fo:margin-bottom=\"%2pt\"").arg(number(p.spaceBefore), number(p.spaceAfter));
    if (p.keepWithNext)
        props += QStringLiteral(" fo:keep-with-next=\"always\"");
    return props;
}

QString odfSpans(const Paragraph &p)
{
    QString out;
    for (const Run &r : p.runs) {
        QString t;
        // ODF treats a newline in text as a space, so each one has to become an element of its
        // own. Splitting comes first and escaping is done piece by piece, which keeps the inserted
        // element intact.
        const QStringList lines = r.text.split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                t += QStringLiteral("<text:line-break/>");
            t += x(lines[i]);
        }
        // "Bold" is defined in styles.xml by odfStyles, so the name has to stay the same in both
        // places.
        out += r.bold ? QStringLiteral("<text:span text:style-name=\"Bold\">%1</text:span>").arg(t) : t;
    }
    return out;
}

// Collects styles and text side by side, because content.xml needs all automatic styles ahead of
// the body while they become known only as the blocks are written. Feed it the blocks in page
// order and read the two strings after the last one.
class OdfBody
{
public:
    QString styles; // automatic styles
    QString text;

    // The first block opens the first page, which has no number.
    void add(const Block &b)
    {
        // The first block may be a paragraph or a table (the requisites with an addressee), so
        // either kind of style can carry the master page. "_20_" is how ODF writes the space in
        // the name "First Page".
        const QString master = m_first ? QStringLiteral(" style:master-page-name=\"First_20_Page\"") : QString();
        m_first = false;
        if (const auto *p = std::get_if<Paragraph>(&b))
            text += paragraph(*p, master);
        else
            text += table(std::get<Table>(b), master);
    }

private:
    QMap<QString, QString> m_paragraphStyles; // properties → name
    // Numbers the tables from 1. The names of their column and cell styles start with the table's
    // name, so they differ from table to table.
    int m_tables = 0;
    bool m_first = true;

    QString paragraph(const Paragraph &p, const QString &master = QString())
    {
        QString props = odfParagraphProperties(p);
        QString textProps;
        // A size of 0 means the body's size, which comes from the parent style.
        if (p.size > 0)
            textProps = QStringLiteral("<style:text-properties fo:font-size=\"%1pt\"/>").arg(number(p.size));
        // The master page belongs to the key: a style naming one begins a new page wherever it is
        // used. If a later paragraph that looks like the first one shared its style, it would jump
        // to a fresh unnumbered page.
        const QString key = props + textProps + master;
        QString name = m_paragraphStyles.value(key);
        if (name.isEmpty()) {
            // Entries are never removed from the map, so its size plus one is always an unused
            // number: P1, P2 and so on.
            name = QStringLiteral("P%1").arg(m_paragraphStyles.size() + 1);
            m_paragraphStyles.insert(key, name);
            styles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"paragraph\" "
                                     "style:parent-style-name=\"Standard\"%2><style:paragraph-properties %3/>%4"
                                     "</style:style>\n")
                          .arg(name, master, props, textProps);
        }
        // Both values go in through one arg() call, which replaces the markers in a single pass.
        // With two chained calls a "%2" typed in a name that went in first would be taken for a
        // marker.
        return QStringLiteral("<text:p text:style-name=\"%1\">%2</text:p>\n").arg(name, odfSpans(p));
    }

    QString table(const Table &t, const QString &master)
    {
        const QString name = QStringLiteral("Table%1").arg(++m_tables);
        // A table has no paragraph of its own to carry spacing or the master page, so both go into
        // its style. The space above the signature, 28 pt, arrives here.
        styles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"table\"%4><style:table-properties "
                                 "style:width=\"%2mm\" table:align=\"margins\" fo:margin-top=\"%5pt\"%3/></style:style>\n")
                      .arg(name, number(kTextWidthMm),
                           t.keepTogether ? QStringLiteral(" style:may-break-between-rows=\"false\"") : QString(),
                           master, number(t.spaceBefore));
        QString xml = QStringLiteral("<table:table table:name=\"%1\" table:style-name=\"%1\">\n").arg(name);
        for (qsizetype c = 0; c < t.widths.size(); ++c) {
            // Columns are named from 0, as in Table1.C0. A width of 50 per cent comes to 180 * 50
            // / 100 = 90 mm.
            const QString column = QStringLiteral("%1.C%2").arg(name).arg(c);
            styles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"table-column\">"
                                     "<style:table-column-properties style:column-width=\"%2mm\"/></style:style>\n")
                          .arg(column, number(kTextWidthMm * t.widths[c] / 100));
            xml += QStringLiteral("<table:table-column table:style-name=\"%1\"/>\n").arg(column);
        }
        // Without a grid the padding is 0 as well, so that text in a layout table begins exactly
        // at the margin, in line with the paragraphs around it.
        const QString border = t.grid ? QStringLiteral(" fo:border=\"0.5pt solid #000000\" fo:padding=\"1mm\"")
                                      : QStringLiteral(" fo:border=\"none\" fo:padding=\"0mm\"");
        const QString valign = t.valign == Table::VAlign::Bottom ? QStringLiteral("bottom") : QStringLiteral("top");
        // Both cell styles are written for each table, but Head is used only in the first row of a
        // grid.
        const QString cell = name + QStringLiteral(".Cell"), head = name + QStringLiteral(".Head");
        styles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"table-cell\"><style:table-cell-properties "
                                 "style:vertical-align=\"%2\"%3/></style:style>\n")
                      .arg(cell, valign, border);
        styles += QStringLiteral("<style:style style:name=\"%1\" style:family=\"table-cell\"><style:table-cell-properties "
                                 "style:vertical-align=\"%2\"%3 fo:background-color=\"#eeeeee\"/></style:style>\n")
                      .arg(head, valign, border);
        for (qsizetype r = 0; r < t.rows.size(); ++r) {
            xml += QStringLiteral("<table:table-row>");
            for (const QList<Paragraph> &paragraphs : t.rows[r]) {
                xml += QStringLiteral("<table:table-cell table:style-name=\"%1\" office:value-type=\"string\">")
                           .arg(t.grid && r == 0 ? head : cell);
                // Called without a master page: a paragraph inside a cell must not open a page.
                // The call may add to `styles` while the table is being built, which is harmless
                // because the table's text is kept in a separate string.
                for (const Paragraph &p : paragraphs)
                    xml += paragraph(p);
                xml += QStringLiteral("</table:table-cell>");
            }
            xml += QStringLiteral("</table:table-row>\n");
        }
        return xml + QStringLiteral("</table:table>\n");
    }
};

// Goes into the root element of content.xml, styles.xml and meta.xml alike. Besides the namespaces
// it carries office:version, the ODF version these parts declare.
const char *const kOdfNamespaces =
    "xmlns:office=\"urn:oasis:names:tc:opendocument:xmlns:office:1.0\" "
    "xmlns:style=\"urn:oasis:names:tc:opendocument:xmlns:style:1.0\" "
    "xmlns:text=\"urn:oasis:names:tc:opendocument:xmlns:text:1.0\" "
    "xmlns:table=\"urn:oasis:names:tc:opendocument:xmlns:table:1.0\" "
    "xmlns:fo=\"urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0\" "
    "xmlns:svg=\"urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0\" "
    "xmlns:meta=\"urn:oasis:names:tc:opendocument:xmlns:meta:1.0\" "
    "xmlns:dc=\"http://purl.org/dc/elements/1.1/\" office:version=\"1.3\"";

// Both content.xml and styles.xml get this declaration. style:font-name in odfStyles refers to it
// by style:name, so the two must use the same fontFamily().
QString odfFonts()
{
    return QStringLiteral("<office:font-face-decls><style:font-face style:name=\"%1\" svg:font-family=\"'%1'\" "
                          "style:font-family-generic=\"roman\" style:font-pitch=\"variable\"/></office:font-face-decls>\n")
        .arg(fontFamily());
}

QByteArray odfStyles()
{
    const QString textProps = QStringLiteral("style:font-name=\"%1\" fo:font-size=\"%2pt\" fo:language=\"ru\" "
                                             "fo:country=\"RU\" fo:hyphenate=\"false\"")
                                  .arg(fontFamily(), number(kBodyPt));
    const QString pageProps =
        QStringLiteral("fo:page-width=\"210mm\" fo:page-height=\"297mm\" style:print-orientation=\"portrait\" "
                       "fo:margin-top=\"10mm\" fo:margin-bottom=\"%1mm\" fo:margin-left=\"%2mm\" fo:margin-right=\"%3mm\"")
            .arg(number(kBottomMarginMm), number(kLeftMarginMm), number(kRightMarginMm));
    // The first page has no header, so its top margin is the full 20 mm. The numbered pages reach
    // the same height with 10 mm of margin and 10 mm of header.
    const QString firstProps =
        QStringLiteral("fo:page-width=\"210mm\" fo:page-height=\"297mm\" style:print-orientation=\"portrait\" "
                       "fo:margin-top=\"%1mm\" fo:margin-bottom=\"%2mm\" fo:margin-left=\"%3mm\" fo:margin-right=\"%4mm\"")
            .arg(number(kTopMarginMm), number(kBottomMarginMm), number(kLeftMarginMm), number(kRightMarginMm));
    // The numbered pages: the number sits in the top margin, 10 mm from the edge, and the text
    // still begins 20 mm from it.
    const QString header =
        QStringLiteral("<style:header-style><style:header-footer-properties fo:min-height=\"%1mm\" fo:margin-bottom=\"0mm\"/>"
                       "</style:header-style>")
            .arg(number(kTopMarginMm - 10));
    // The first block names the First Page master, and its next-style-name hands the following
    // pages to Standard, whose header holds the number. The "2" inside text:page-number is only
    // the stored text, which a program replaces when it lays out the pages. "Standard" names both
    // a paragraph style and a master page, which ODF keeps apart.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-styles %1>\n%2"
               "<office:styles>\n"
               "<style:default-style style:family=\"paragraph\"><style:paragraph-properties fo:line-height=\"100%\"/>"
               "<style:text-properties %3/></style:default-style>\n"
               "<style:style style:name=\"Standard\" style:family=\"paragraph\" style:class=\"text\">"
               "<style:paragraph-properties fo:margin-top=\"0pt\" fo:margin-bottom=\"0pt\" fo:orphans=\"2\" fo:widows=\"2\"/>"
               "<style:text-properties %3/></style:style>\n"
               "<style:style style:name=\"Header\" style:family=\"paragraph\" style:parent-style-name=\"Standard\">"
               "<style:paragraph-properties fo:text-align=\"center\"/><style:text-properties fo:font-size=\"%4pt\"/>"
               "</style:style>\n"
               "<style:style style:name=\"Bold\" style:family=\"text\"><style:text-properties fo:font-weight=\"bold\"/>"
               "</style:style>\n"
               "</office:styles>\n"
               "<office:automatic-styles>\n"
               "<style:page-layout style:name=\"Numbered\"><style:page-layout-properties %5/>%6</style:page-layout>\n"
               "<style:page-layout style:name=\"First\"><style:page-layout-properties %7/></style:page-layout>\n"
               "</office:automatic-styles>\n"
               "<office:master-styles>\n"
               "<style:master-page style:name=\"Standard\" style:page-layout-name=\"Numbered\">"
               "<style:header><text:p text:style-name=\"Header\"><text:page-number text:select-page=\"current\">2"
               "</text:page-number></text:p></style:header></style:master-page>\n"
               "<style:master-page style:name=\"First_20_Page\" style:display-name=\"First Page\" "
               "style:page-layout-name=\"First\" style:next-style-name=\"Standard\"/>\n"
               "</office:master-styles>\n</office:document-styles>\n")
        .arg(QLatin1String(kOdfNamespaces), odfFonts(), textProps, number(kTablePt), pageProps, header, firstProps)
        .toUtf8();
}

// ---- DOCX ----

// Twentieths of a point, Word's unit of lengths.
int twips(double mm)
{
    // An inch is 25.4 mm or 1440 units: 20 mm gives 1133.9, rounded to 1134, and 10 mm gives 567.
    return int(std::lround(mm / 25.4 * 1440));
}

QString docxAlign(Paragraph::Align a)
{
    // Word calls justified text "both". The order is the enum's, as in odfAlign.
    static const char *const names[] = {"left", "center", "right", "both"};
    return QLatin1String(names[int(a)]);
}

// `keepNext` lets docxTable tie its rows together without changing the paragraphs' own flag;
// either of the two is enough.
QString docxParagraph(const Paragraph &p, bool keepNext = false)
{
    // The schema fixes the order of the elements inside w:pPr: keepNext, spacing, ind, jc, rPr. A
    // new property has to go in at its place, not simply at the end.
    QString props = QStringLiteral("<w:pPr>");
    if (p.keepWithNext || keepNext)
        props += QStringLiteral("<w:keepNext/>");
    // Spacing is in twentieths of a point, so 12 pt is 240. The 240 of w:line is another unit:
    // with the rule "auto" it counts in 240ths of a line and means single spacing.
    props += QStringLiteral("<w:spacing w:before=\"%1\" w:after=\"%2\" w:line=\"240\" w:lineRule=\"auto\"/>")
                 .arg(int(std::lround(p.spaceBefore * 20)))
                 .arg(int(std::lround(p.spaceAfter * 20)));
    // Centimetres to millimetres first: 1.25 cm is 12.5 mm, which gives 709.
    if (p.indent)
        props += QStringLiteral("<w:ind w:firstLine=\"%1\"/>").arg(twips(kIndentCm * 10));
    props += QStringLiteral("<w:jc w:val=\"%1\"/>").arg(docxAlign(p.align));
    QString runProps;
    // Word counts font sizes in half points, so 12 pt is written as 24. szCs repeats the size for
    // complex scripts.
    if (p.size > 0)
        runProps = QStringLiteral("<w:sz w:val=\"%1\"/><w:szCs w:val=\"%1\"/>").arg(int(std::lround(p.size * 2)));
    // This rPr is for the paragraph mark, not for the runs. Without it the mark would keep the
    // body's 14 pt, and an empty paragraph in a table would be higher than its neighbours.
    if (!runProps.isEmpty())
        props += QStringLiteral("<w:rPr>%1</w:rPr>").arg(runProps);
    props += QStringLiteral("</w:pPr>");
    QString runs;
    for (const Run &r : p.runs) {
        // Bold stands before the size because the schema orders w:rPr too. The size is repeated in
        // each run, as runs do not take it from the paragraph mark.
        const QString rp = (r.bold ? QStringLiteral("<w:b/><w:bCs/>") : QString()) + runProps;
        const QStringList lines = r.text.split(u'\n');
        QString content;
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                content += QStringLiteral("<w:br/>");
            // Without xml:space="preserve" Word drops spaces at the ends of a run. The space that
            // field() puts before a value begins its run and would be lost, joining the value to
            // the label's colon.
            content += QStringLiteral("<w:t xml:space=\"preserve\">%1</w:t>").arg(x(lines[i]));
        }
        // Properties and content go in through one arg() call, so a per cent sign with a digit in
        // the text is not read as a marker.
        runs += QStringLiteral("<w:r>%1%2</w:r>").arg(rp.isEmpty() ? QString() : QStringLiteral("<w:rPr>%1</w:rPr>").arg(rp), content);
    }
    return QStringLiteral("<w:p>%1%2</w:p>\n").arg(props, runs);
}

QString docxTable(const Table &t)
{
    // 180 mm come to 10205 units. With the fixed layout set here Word keeps to the given column
    // widths and does not fit them to the contents.
    const int width = twips(kTextWidthMm);
    QString xml = QStringLiteral("<w:tbl><w:tblPr><w:tblW w:w=\"%1\" w:type=\"dxa\"/><w:tblLayout w:type=\"fixed\"/>").arg(width);
    if (t.grid) {
        xml += QStringLiteral("<w:tblBorders>");
        // The line width is in eighths of a point, so 4 is 0.5 pt, as in the ODF table. The cell
        // margins of 57 twentieths are about 1 mm, again the ODF value.
        for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
            xml += QStringLiteral("<w:%1 w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>").arg(QLatin1String(side));
        xml += QStringLiteral("</w:tblBorders><w:tblCellMar><w:top w:w=\"57\" w:type=\"dxa\"/><w:left w:w=\"57\" w:type=\"dxa\"/>"
                              "<w:bottom w:w=\"57\" w:type=\"dxa\"/><w:right w:w=\"57\" w:type=\"dxa\"/></w:tblCellMar>");
    } else {
        // Overrides the side margins of 108 that the default table style sets, so that the text of
        // a layout table lines up with the body.
        xml += QStringLiteral("<w:tblCellMar><w:left w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"0\" w:type=\"dxa\"/></w:tblCellMar>");
    }
    xml += QStringLiteral("</w:tblPr><w:tblGrid>");
    QList<int> columns;
    // Whole-number division rounds down: 15 per cent of 10205 is 1530. The columns may together
    // fall a few units short of the width, but they never exceed it when the percentages add up to
    // 100.
    for (int w : t.widths)
        columns.append(width * w / 100);
    for (int c : columns)
        xml += QStringLiteral("<w:gridCol w:w=\"%1\"/>").arg(c);
    xml += QStringLiteral("</w:tblGrid>\n");
    for (qsizetype r = 0; r < t.rows.size(); ++r) {
        // The row marked this way is shaded, and tblHeader makes Word repeat it at the top of each
        // further page the table runs on to.
        const bool header = t.grid && r == 0;
        // a table kept together: no row split, each row kept with the next
        const bool keep = t.keepTogether && r + 1 < t.rows.size();
        // cantSplit is set on each row, whether or not the table is kept together. The last row
        // gets no keepNext, which would tie the table to whatever follows it.
        xml += QStringLiteral("<w:tr><w:trPr><w:cantSplit/>%1</w:trPr>").arg(header ? QStringLiteral("<w:tblHeader/>") : QString());
        for (qsizetype c = 0; c < t.rows[r].size(); ++c) {
            xml += QStringLiteral("<w:tc><w:tcPr><w:tcW w:w=\"%1\" w:type=\"dxa\"/>%2%3</w:tcPr>")
                       .arg(columns.value(c))
                       .arg(t.valign == Table::VAlign::Bottom ? QStringLiteral("<w:vAlign w:val=\"bottom\"/>") : QString(),
                            header ? QStringLiteral("<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"EEEEEE\"/>") : QString());
            const QList<Paragraph> &paragraphs = t.rows[r][c];
            // Word requires at least one paragraph in a cell and reports a file without it as
            // damaged.
            if (paragraphs.isEmpty())
                xml += QStringLiteral("<w:p/>");
            for (qsizetype i = 0; i < paragraphs.size(); ++i) {
                // A copy, because the page is const and the extra space below concerns this format
                // alone.
                Paragraph p = paragraphs[i];
                // Done in each cell of the first row, so that all of them move down alike. For the
                // signature 28 pt are added, or 560 in Word's unit.
                if (r == 0 && i == 0)
                    p.spaceBefore += t.spaceBefore; // Word has no space before a table
                xml += docxParagraph(p, keep);
            }
            xml += QStringLiteral("</w:tc>");
        }
        xml += QStringLiteral("</w:tr>\n");
    }
    return xml + QStringLiteral("</w:tbl>\n");
}

// Parts are told apart by these exact strings. The first one is bound to the prefix w, the second
// to r, which the reference to the header uses.
const char *const kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char *const kRelationshipsNamespace = "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

// Font and size are set once as document defaults, so docxParagraph writes a size only where it
// differs. The sizes are in half points again: 28 for the body and 24 for the header. The styleId
// "Header" is what header1.xml refers to.
QByteArray docxStyles()
{
    // Times New Roman, which Word has everywhere; where it is missing (LibreOffice on Linux) its
    // metric twin Liberation Serif takes its place with the same line breaks.
    return QStringLiteral(
               "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:styles xmlns:w=\"%1\">"
               "<w:docDefaults><w:rPrDefault><w:rPr><w:rFonts w:ascii=\"Times New Roman\" w:hAnsi=\"Times New Roman\" "
               "w:eastAsia=\"Times New Roman\" w:cs=\"Times New Roman\"/><w:sz w:val=\"%2\"/><w:szCs w:val=\"%2\"/>"
               "<w:lang w:val=\"ru-RU\" w:eastAsia=\"ru-RU\" w:bidi=\"ar-SA\"/></w:rPr></w:rPrDefault>"
               "<w:pPrDefault><w:pPr><w:spacing w:after=\"0\" w:line=\"240\" w:lineRule=\"auto\"/></w:pPr></w:pPrDefault>"
               "</w:docDefaults>"
               "<w:style w:type=\"paragraph\" w:default=\"1\" w:styleId=\"Normal\"><w:name w:val=\"Normal\"/>"
               "<w:pPr><w:widowControl/></w:pPr></w:style>"
               "<w:style w:type=\"paragraph\" w:styleId=\"Header\"><w:name w:val=\"header\"/><w:basedOn w:val=\"Normal\"/>"
               "<w:pPr><w:jc w:val=\"center\"/></w:pPr><w:rPr><w:sz w:val=\"%3\"/><w:szCs w:val=\"%3\"/></w:rPr></w:style>"
               "<w:style w:type=\"table\" w:default=\"1\" w:styleId=\"TableNormal\"><w:name w:val=\"Normal Table\"/>"
               "<w:tblPr><w:tblInd w:w=\"0\" w:type=\"dxa\"/><w:tblCellMar><w:top w:w=\"0\" w:type=\"dxa\"/>"
               "<w:left w:w=\"108\" w:type=\"dxa\"/><w:bottom w:w=\"0\" w:type=\"dxa\"/><w:right w:w=\"108\" w:type=\"dxa\"/>"
               "</w:tblCellMar></w:tblPr></w:style>"
               "</w:styles>\n")
        .arg(QLatin1String(kWordNamespace))
        .arg(int(kBodyPt * 2))
        .arg(int(kTablePt * 2))
        .toUtf8();
}

} // namespace

bool writeOdt(const Page &page, QByteArray *bytes, QString *error)
{
    // One OdfBody takes all blocks, so that style names, table numbers and the mark for the first
    // page run through the whole document.
    OdfBody body;
    for (const Block &b : page.blocks)
        body.add(b);
    // Put together after the loop, when the styles are complete. Styles and text go in by one
    // arg() call, so markers typed in the text are left alone.
    const QByteArray content =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-content %1>\n%2"
                       "<office:automatic-styles>\n%3</office:automatic-styles>\n"
                       "<office:body><office:text>\n%4</office:text></office:body>\n</office:document-content>\n")
            .arg(QLatin1String(kOdfNamespaces), odfFonts(), body.styles, body.text)
            .toUtf8();
    // The title is text from the record and is escaped like any other. The rest of this part is
    // fixed.
    const QByteArray meta =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<office:document-meta %1><office:meta>"
                       "<dc:title>%2</dc:title><dc:language>ru-RU</dc:language>"
                       "<meta:generator>Орвалис</meta:generator></office:meta></office:document-meta>\n")
            .arg(QLatin1String(kOdfNamespaces), x(page.title))
            .toUtf8();
    // Lists the parts by the names they have in the archive below; a part added there needs an
    // entry here. mimetype and the manifest itself are not listed.
    const QByteArray manifest =
        "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
        "<manifest:manifest xmlns:manifest=\"urn:oasis:names:tc:opendocument:xmlns:manifest:1.0\" manifest:version=\"1.3\">\n"
        " <manifest:file-entry manifest:full-path=\"/\" manifest:version=\"1.3\" "
        "manifest:media-type=\"application/vnd.oasis.opendocument.text\"/>\n"
        " <manifest:file-entry manifest:full-path=\"content.xml\" manifest:media-type=\"text/xml\"/>\n"
        " <manifest:file-entry manifest:full-path=\"styles.xml\" manifest:media-type=\"text/xml\"/>\n"
        " <manifest:file-entry manifest:full-path=\"meta.xml\" manifest:media-type=\"text/xml\"/>\n"
        "</manifest:manifest>\n";
    // ODF wants mimetype as the first entry and uncompressed, so that the type can be read from
    // the start of the file. The order of this list therefore matters, and only this entry has the
    // flag set.
    return zipArchive({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", true},
                       {QStringLiteral("META-INF/manifest.xml"), manifest},
                       {QStringLiteral("content.xml"), content},
                       {QStringLiteral("styles.xml"), odfStyles()},
                       {QStringLiteral("meta.xml"), meta}},
                      bytes, error);
}

bool writeDocx(const Page &page, QByteArray *bytes, QString *error)
{
    // Unlike ODF, the properties are written at each paragraph and table, so no styles have to be
    // collected and the blocks can simply be joined.
    QString body;
    for (const Block &b : page.blocks) {
        if (const auto *p = std::get_if<Paragraph>(&b))
            body += docxParagraph(*p);
        else
            body += docxTable(std::get<Table>(b));
    }
    // Word wants a paragraph after a table that ends the text; a small one takes no room.
    if (!page.blocks.isEmpty() && std::holds_alternative<Table>(page.blocks.last()))
        body += QStringLiteral("<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/>"
                               "<w:rPr><w:sz w:val=\"2\"/></w:rPr></w:pPr></w:p>\n");
    // The page: A4, the margins, the number from the second page on in the top margin.
    const QString section =
        QStringLiteral("<w:sectPr><w:headerReference w:type=\"default\" r:id=\"rIdHeader\"/>"
                       "<w:pgSz w:w=\"11906\" w:h=\"16838\"/>"
                       "<w:pgMar w:top=\"%1\" w:right=\"%2\" w:bottom=\"%3\" w:left=\"%4\" w:header=\"%5\" w:footer=\"%5\" "
                       "w:gutter=\"0\"/><w:titlePg/></w:sectPr>")
            .arg(twips(kTopMarginMm))
            .arg(twips(kRightMarginMm))
            .arg(twips(kBottomMarginMm))
            .arg(twips(kLeftMarginMm))
            .arg(twips(10));
    // The section comes last in w:body, where it applies to the whole document. Its titlePg gives
    // the first page a header of its own, and as none is defined that page shows no number. The
    // page size is A4 in twentieths of a point: 210 mm is 11906 and 297 mm is 16838.
    const QByteArray document =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:document xmlns:w=\"%1\" xmlns:r=\"%2\">"
                       "<w:body>\n%3%4</w:body></w:document>\n")
            .arg(QLatin1String(kWordNamespace), QLatin1String(kRelationshipsNamespace), body, section)
            .toUtf8();
    // The PAGE field is worked out by Word, and the "2" is only the result stored for it. The part
    // has a single paragraph, centred by the style Header.
    const QByteArray header =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n<w:hdr xmlns:w=\"%1\">"
                       "<w:p><w:pPr><w:pStyle w:val=\"Header\"/></w:pPr><w:fldSimple w:instr=\" PAGE \"><w:r><w:t>2</w:t></w:r>"
                       "</w:fldSimple></w:p></w:hdr>\n")
            .arg(QLatin1String(kWordNamespace))
            .toUtf8();
    // Each part needs a content type, by its extension or by name; those with a type of their own
    // are listed by name. A new part has to be added here, in the archive and usually in one of
    // the relationship lists.
    const QByteArray types =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">"
        "<Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>"
        "<Default Extension=\"xml\" ContentType=\"application/xml\"/>"
        "<Override PartName=\"/word/document.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>"
        "<Override PartName=\"/word/styles.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>"
        "<Override PartName=\"/word/header1.xml\" "
        "ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.header+xml\"/>"
        "<Override PartName=\"/docProps/core.xml\" ContentType=\"application/vnd.openxmlformats-package.core-properties+xml\"/>"
        "</Types>\n";
    // The starting point for a reader: it leads from the package to the main document and to the
    // properties. The targets are relative to the package's root.
    const QByteArray rels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" "
        "Target=\"word/document.xml\"/>"
        "<Relationship Id=\"rId2\" Type=\"http://schemas.openxmlformats.org/package/2006/relationships/metadata/core-properties\" "
        "Target=\"docProps/core.xml\"/>"
        "</Relationships>\n";
    // The targets here are relative to word/, where the document lies. rIdHeader must match the id
    // in the section's headerReference, while the styles are found by the type of their
    // relationship alone.
    const QByteArray documentRels =
        "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
        "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">"
        "<Relationship Id=\"rIdStyles\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" "
        "Target=\"styles.xml\"/>"
        "<Relationship Id=\"rIdHeader\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/header\" "
        "Target=\"header1.xml\"/>"
        "</Relationships>\n";
    // The title is the one the ODF file gets in meta.xml, escaped in the same way.
    const QByteArray core =
        QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                       "<cp:coreProperties xmlns:cp=\"http://schemas.openxmlformats.org/package/2006/metadata/core-properties\" "
                       "xmlns:dc=\"http://purl.org/dc/elements/1.1/\"><dc:title>%1</dc:title><dc:language>ru-RU</dc:language>"
                       "<dc:creator>Орвалис</dc:creator></cp:coreProperties>\n")
            .arg(x(page.title))
            .toUtf8();
    // The entry names have to agree with the content types and the relationship targets above. A
    // relationship list sits in _rels beside its part and takes that part's name plus ".rels",
    // which is why the document's own is word/_rels/document.xml.rels.
    return zipArchive({{QStringLiteral("[Content_Types].xml"), types},
                       {QStringLiteral("_rels/.rels"), rels},
                       {QStringLiteral("word/document.xml"), document},
                       {QStringLiteral("word/styles.xml"), docxStyles()},
                       {QStringLiteral("word/header1.xml"), header},
                       {QStringLiteral("word/_rels/document.xml.rels"), documentRels},
                       {QStringLiteral("docProps/core.xml"), core}},
                      bytes, error);
}

} // namespace doc
