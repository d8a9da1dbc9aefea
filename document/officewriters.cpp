// SPDX-License-Identifier: GPL-3.0-or-later
// ODF text and DOCX: the XML written with QXmlStreamWriter, packaged as ZIP.
#include "officewriters.h"

#include "pagemeasures.h"
#include "zipwriter.h"

#include <QList>
#include <QMap>
#include <QRegularExpression>
#include <QXmlStreamWriter>

#include <cmath>
#include <functional>

namespace doc {
namespace {

// Two decimals at most, without trailing zeros: 12 gives "12.00" and then "12", 1.5 gives "1.5",
// 10 stays "10" because the zeros are cut only from the end back to the point. The decimal sign is
// a point in any locale, as XML needs.
QString number(double v)
{
    return QString::number(v, 'f', 2).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

// One XML part. Names are written with their prefixes as they stand and the namespaces as the
// root's attributes: each part declares its few namespaces once, at its root.
class Xml
{
public:
    Xml() : m_writer(&m_bytes) { m_writer.writeStartDocument(); }

    void start(const char *name) { m_writer.writeStartElement(QLatin1String(name)); }
    void end() { m_writer.writeEndElement(); }
    void attr(const char *name, const QString &value) { m_writer.writeAttribute(QLatin1String(name), value); }
    void attr(const char *name, const char *value) { attr(name, QLatin1String(value)); }
    void attr(const char *name, int value) { attr(name, QString::number(value)); }
    // An element with attributes, named and valued in turns, and nothing inside.
    void empty(const char *name, std::initializer_list<std::pair<const char *, QString>> attributes = {})
    {
        m_writer.writeEmptyElement(QLatin1String(name));
        for (const auto &[n, v] : attributes)
            attr(n, v);
    }
    // Text, already cleaned by documentText: no character XML forbids reaches the writer.
    void text(const QString &t) { m_writer.writeCharacters(t); }
    void element(const char *name, const QString &t)
    {
        start(name);
        text(documentText(t).replace(u'\n', u' '));
        end();
    }

    // The part, or nothing when the writer met what XML cannot hold and stopped.
    QByteArray finish()
    {
        m_writer.writeEndDocument();
        return m_writer.hasError() ? QByteArray() : m_bytes;
    }

private:
    QByteArray m_bytes;
    QXmlStreamWriter m_writer;
};

// LibreOffice keeps a table with what follows only when all of it can go over: a long table
// kept with the signature would leave the signature alone on the next page. Its last row is
// written as a table of its own, which goes over with the signature; the two meet edge to edge
// and read as one table where they stand on one page.
Page withLastRowsApart(const Page &page)
{
    Page out = page;
    out.blocks.clear();
    for (const Block &b : page.blocks) {
        const auto *t = std::get_if<Table>(&b);
        if (!t || !t->keepWithNext || t->rows.size() < 3) {
            out.blocks.append(b);
            continue;
        }
        Table body = *t, last = *t;
        body.keepWithNext = false;
        body.rows.removeLast();
        last.rows = {t->rows.last()};
        last.headed = false;
        last.spaceBefore = 0;
        out.blocks.append(body);
        out.blocks.append(last);
    }
    return out;
}

// ---- ODF ----

const std::pair<const char *, const char *> kOdfNamespaces[] = {
    {"xmlns:office", "urn:oasis:names:tc:opendocument:xmlns:office:1.0"},
    {"xmlns:style", "urn:oasis:names:tc:opendocument:xmlns:style:1.0"},
    {"xmlns:text", "urn:oasis:names:tc:opendocument:xmlns:text:1.0"},
    {"xmlns:table", "urn:oasis:names:tc:opendocument:xmlns:table:1.0"},
    {"xmlns:fo", "urn:oasis:names:tc:opendocument:xmlns:xsl-fo-compatible:1.0"},
    {"xmlns:svg", "urn:oasis:names:tc:opendocument:xmlns:svg-compatible:1.0"},
    {"xmlns:draw", "urn:oasis:names:tc:opendocument:xmlns:drawing:1.0"},
    {"xmlns:meta", "urn:oasis:names:tc:opendocument:xmlns:meta:1.0"},
    {"xmlns:dc", "http://purl.org/dc/elements/1.1/"},
};

void odfRoot(Xml &x, const char *name)
{
    x.start(name);
    for (const auto &[prefix, uri] : kOdfNamespaces)
        x.attr(prefix, uri);
    x.attr("office:version", "1.3");
}

void odfFonts(Xml &x)
{
    x.start("office:font-face-decls");
    x.empty("style:font-face", {{"style:name", fontFamily()},
                                {"svg:font-family", u'\'' + fontFamily() + u'\''},
                                {"style:font-family-generic", QStringLiteral("roman")},
                                {"style:font-pitch", QStringLiteral("variable")}});
    x.end();
}

// The names of Paragraph::Align's values, in their order.
QString odfAlign(Paragraph::Align a)
{
    // Indexed by the enum's value, so a value added to Align or moved within it has to be matched
    // here and in docxAlign.
    static const char *const names[] = {"start", "center", "end", "justify"};
    return QLatin1String(names[int(a)]);
}

// A named style's internal name in ODF, its spaces written as "_20_"; LibreOffice's own body
// text is "Text body".
QString odfStyleName(Paragraph::Style style)
{
    if (style == Paragraph::Style::BodyText)
        return QStringLiteral("Text_20_body");
    return styleName(style).replace(u' ', QStringLiteral("_20_"));
}

// The outline level of a heading style; 0 for another.
int outlineLevel(Paragraph::Style style)
{
    return style == Paragraph::Style::Heading1 ? 1 : style == Paragraph::Style::Heading2 ? 2 : 0;
}

// What a paragraph's automatic style sets; paragraphs alike share one style.
struct OdfParagraphStyle
{
    Paragraph::Style style;
    Paragraph::Align align;
    bool indent;
    double spaceBefore, spaceAfter, size;
    bool keepWithNext;
    bool first; // opens the first page, which has no number

    auto key() const
    {
        return std::tuple(int(style), int(align), indent, spaceBefore, spaceAfter, size, keepWithNext, first);
    }
    bool operator<(const OdfParagraphStyle &o) const { return key() < o.key(); }
};

OdfParagraphStyle odfStyleOf(const Paragraph &p, bool first)
{
    return {p.style, p.align, p.indent, p.spaceBefore, p.spaceAfter, p.size, p.keepWithNext, first};
}

// The automatic styles of content.xml, named on a first walk over the page so that the second,
// writing the text, finds each name.
class OdfStyles
{
public:
    explicit OdfStyles(const Page &page)
    {
        bool first = true;
        for (const Block &b : page.blocks) {
            if (const auto *p = std::get_if<Paragraph>(&b)) {
                name(odfStyleOf(*p, first));
            } else {
                const Table &t = std::get<Table>(b);
                m_tables.append({&t, first});
                for (const auto &row : t.rows)
                    for (const auto &cell : row)
                        for (const Paragraph &p : cell)
                            name(odfStyleOf(p, false));
            }
            first = false;
        }
    }

    QString paragraph(const OdfParagraphStyle &s) const { return m_paragraphs.value(s); }

    void write(Xml &x) const
    {
        x.start("office:automatic-styles");
        for (auto it = m_order.cbegin(); it != m_order.cend(); ++it)
            writeParagraph(x, *it, m_paragraphs.value(*it));
        for (qsizetype i = 0; i < m_tables.size(); ++i)
            writeTable(x, *m_tables[i].first, tableName(int(i)), m_tables[i].second);
        // between two tables: of no height, and kept with the table after it, which LibreOffice
        // keeps a table with only through a paragraph
        x.start("style:style");
        x.attr("style:name", "Spacer");
        x.attr("style:family", "paragraph");
        x.attr("style:parent-style-name", "Standard");
        x.empty("style:paragraph-properties", {{"fo:margin-top", QStringLiteral("0pt")},
                                               {"fo:margin-bottom", QStringLiteral("0pt")},
                                               {"fo:line-height", QStringLiteral("0.5pt")},
                                               {"fo:keep-with-next", QStringLiteral("always")}});
        x.empty("style:text-properties", {{"fo:font-size", QStringLiteral("1pt")}});
        x.end();
        // at the foot of the page, at the text's left, the text not running around it
        x.start("style:style");
        x.attr("style:name", "Foot");
        x.attr("style:family", "graphic");
        x.empty("style:graphic-properties", {{"style:vertical-pos", QStringLiteral("bottom")},
                                             {"style:vertical-rel", QStringLiteral("page-content")},
                                             {"style:horizontal-pos", QStringLiteral("left")},
                                             {"style:horizontal-rel", QStringLiteral("page-content")},
                                             {"style:wrap", QStringLiteral("none")},
                                             {"fo:border", QStringLiteral("none")},
                                             {"fo:padding", QStringLiteral("0mm")},
                                             {"style:flow-with-text", QStringLiteral("false")}});
        x.end();
        // the same after a table that ends the text, where LibreOffice would put a paragraph of
        // the body's size, which takes a page of its own when the table ends at the page's foot
        x.start("style:style");
        x.attr("style:name", "End");
        x.attr("style:family", "paragraph");
        x.attr("style:parent-style-name", "Standard");
        x.empty("style:paragraph-properties", {{"fo:margin-top", QStringLiteral("0pt")},
                                               {"fo:margin-bottom", QStringLiteral("0pt")},
                                               {"fo:line-height", QStringLiteral("0.5pt")}});
        x.empty("style:text-properties", {{"fo:font-size", QStringLiteral("1pt")}});
        x.end();
        x.end();
    }

    static QString tableName(int i) { return QStringLiteral("Table%1").arg(i + 1); }

private:
    QMap<OdfParagraphStyle, QString> m_paragraphs;
    QList<OdfParagraphStyle> m_order;
    QList<std::pair<const Table *, bool>> m_tables;

    void name(const OdfParagraphStyle &s)
    {
        if (m_paragraphs.contains(s))
            return;
        m_paragraphs.insert(s, QStringLiteral("P%1").arg(m_paragraphs.size() + 1));
        m_order.append(s);
    }

    // Of a paragraph of a named style only what differs from the style: the rest is the
    // style's, for the reader to change in one place.
    static void writeParagraph(Xml &x, const OdfParagraphStyle &s, const QString &name)
    {
        const Paragraph base = styled(s.style);
        const bool plain = s.style == Paragraph::Style::Plain;
        x.start("style:style");
        x.attr("style:name", name);
        x.attr("style:family", "paragraph");
        x.attr("style:parent-style-name", odfStyleName(s.style));
        if (s.first)
            x.attr("style:master-page-name", "First_20_Page");
        x.start("style:paragraph-properties");
        if (plain || s.align != base.align)
            x.attr("fo:text-align", odfAlign(s.align));
        if (s.indent && (plain || !base.indent))
            x.attr("fo:text-indent", QStringLiteral("%1cm").arg(kIndentCm));
        else if (!s.indent && base.indent)
            x.attr("fo:text-indent", "0cm");
        if (plain || s.spaceBefore != base.spaceBefore)
            x.attr("fo:margin-top", number(s.spaceBefore) + QStringLiteral("pt"));
        if (plain || s.spaceAfter != base.spaceAfter)
            x.attr("fo:margin-bottom", number(s.spaceAfter) + QStringLiteral("pt"));
        if (s.keepWithNext && !base.keepWithNext)
            x.attr("fo:keep-with-next", "always");
        x.end();
        if (s.size > 0)
            x.empty("style:text-properties", {{"fo:font-size", number(s.size) + QStringLiteral("pt")}});
        x.end();
    }

    static void writeTable(Xml &x, const Table &t, const QString &name, bool first)
    {
        x.start("style:style");
        x.attr("style:name", name);
        x.attr("style:family", "table");
        if (first)
            x.attr("style:master-page-name", "First_20_Page");
        x.start("style:table-properties");
        x.attr("style:width", number(kTextWidthMm) + QStringLiteral("mm"));
        x.attr("table:align", "margins");
        x.attr("fo:margin-top", number(t.spaceBefore) + QStringLiteral("pt"));
        if (t.keepTogether)
            x.attr("style:may-break-between-rows", "false");
        if (t.keepWithNext)
            x.attr("fo:keep-with-next", "always");
        x.end();
        x.end();
        for (qsizetype c = 0; c < t.widths.size(); ++c) {
            x.start("style:style");
            x.attr("style:name", QStringLiteral("%1.C%2").arg(name).arg(c));
            x.attr("style:family", "table-column");
            x.empty(
                "style:table-column-properties",
                {{"style:column-width", number(kTextWidthMm * t.widths[c] / 100) + QStringLiteral("mm")}});
            x.end();
        }
        const QString valign =
            t.valign == Table::VAlign::Bottom ? QStringLiteral("bottom") : QStringLiteral("top");
        for (const bool head : {false, true}) {
            x.start("style:style");
            x.attr("style:name", name + (head ? QStringLiteral(".Head") : QStringLiteral(".Cell")));
            x.attr("style:family", "table-cell");
            x.start("style:table-cell-properties");
            x.attr("style:vertical-align", valign);
            x.attr("fo:border", t.grid ? "0.5pt solid #000000" : "none");
            x.attr("fo:padding", t.grid ? "1mm" : "0mm");
            if (head)
                x.attr("fo:background-color", "#eeeeee");
            x.end();
            x.end();
        }
    }
};

// A run's text, its line breaks as ODF writes them.
void odfText(Xml &x, const QString &text)
{
    const QStringList lines = documentText(text).split(u'\n');
    for (qsizetype i = 0; i < lines.size(); ++i) {
        if (i > 0)
            x.empty("text:line-break");
        x.text(lines[i]);
    }
}

void odfParagraph(Xml &x, const OdfStyles &styles, const Paragraph &p, bool first)
{
    // a heading is one to the navigator by its element and level
    const int level = outlineLevel(p.style);
    x.start(level ? "text:h" : "text:p");
    x.attr("text:style-name", styles.paragraph(odfStyleOf(p, first)));
    if (level)
        x.attr("text:outline-level", level);
    const bool boldStyle = isBoldStyle(p.style);
    for (const Run &r : p.runs) {
        if (r.bold && !boldStyle) {
            x.start("text:span");
            x.attr("text:style-name", "Bold");
        }
        odfText(x, r.text);
        if (r.bold && !boldStyle)
            x.end();
    }
    x.end();
}

// The paragraphs at the foot of the last page, which the office formats write in a frame there.
QList<Paragraph> footOf(const Page &page)
{
    QList<Paragraph> out;
    for (const Block &b : page.blocks) {
        if (const auto *t = std::get_if<Table>(&b)) {
            for (const auto &row : t->rows)
                if (!row.isEmpty() && !row.first().isEmpty() && row.first().first().atFoot)
                    out += row.first();
        }
    }
    return out;
}

// The page without what stands at its foot.
Page withoutFoot(const Page &page)
{
    Page out = page;
    for (Block &b : out.blocks) {
        if (auto *t = std::get_if<Table>(&b))
            t->rows.removeIf([](const QList<QList<Paragraph>> &row) {
                return !row.isEmpty() && !row.first().isEmpty() && row.first().first().atFoot;
            });
    }
    return out;
}

void odfTable(Xml &x, const OdfStyles &styles, const Table &t, const QString &name)
{
    x.start("table:table");
    x.attr("table:name", name);
    x.attr("table:style-name", name);
    for (qsizetype c = 0; c < t.widths.size(); ++c)
        x.empty("table:table-column", {{"table:style-name", QStringLiteral("%1.C%2").arg(name).arg(c)}});
    for (qsizetype r = 0; r < t.rows.size(); ++r) {
        x.start("table:table-row");
        for (const QList<Paragraph> &paragraphs : t.rows[r]) {
            x.start("table:table-cell");
            x.attr("table:style-name",
                   name + (t.grid && t.headed && r == 0 ? QStringLiteral(".Head") : QStringLiteral(".Cell")));
            x.attr("office:value-type", "string");
            for (const Paragraph &p : paragraphs)
                odfParagraph(x, styles, p, false);
            x.end();
        }
        x.end();
    }
    x.end();
}

QByteArray odfContent(const Page &page)
{
    const OdfStyles styles(page);
    Xml x;
    odfRoot(x, "office:document-content");
    odfFonts(x);
    styles.write(x);
    x.start("office:body");
    x.start("office:text");
    bool first = true;
    int tables = 0;
    const Table *previous = nullptr; // the table just written
    const Page body = withoutFoot(page);
    for (const Block &b : body.blocks) {
        if (const auto *p = std::get_if<Paragraph>(&b)) {
            odfParagraph(x, styles, *p, first);
            previous = nullptr;
        } else {
            if (previous && previous->keepWithNext)
                x.empty("text:p", {{"text:style-name", QStringLiteral("Spacer")}});
            previous = &std::get<Table>(b);
            odfTable(x, styles, *previous, OdfStyles::tableName(tables++));
        }
        first = false;
    }
    // what stands at the page's foot, in a frame there, anchored to the text's last paragraph,
    // which keeps it on the signature's page
    const QList<Paragraph> foot = footOf(page);
    if (previous || !foot.isEmpty()) {
        x.start("text:p");
        x.attr("text:style-name", "End");
        if (!foot.isEmpty()) {
            x.start("draw:frame");
            x.attr("draw:style-name", "Foot");
            x.attr("draw:name", "Foot");
            x.attr("text:anchor-type", "paragraph");
            x.attr("svg:width", number(kTextWidthMm) + QStringLiteral("mm"));
            x.attr("draw:z-index", "0");
            x.start("draw:text-box");
            x.attr("fo:min-height", "1mm");
            for (const Paragraph &p : foot)
                odfParagraph(x, styles, p, false);
            x.end();
            x.end();
        }
        x.end();
    }
    x.end();
    x.end();
    x.end();
    return x.finish();
}

QByteArray odfStyles()
{
    Xml x;
    odfRoot(x, "office:document-styles");
    odfFonts(x);
    const auto textProperties = [&] {
        x.start("style:text-properties");
        x.attr("style:font-name", fontFamily());
        x.attr("fo:font-size", number(kBodyPt) + QStringLiteral("pt"));
        x.attr("fo:language", "ru");
        x.attr("fo:country", "RU");
        x.attr("fo:hyphenate", "false");
        x.end();
    };
    x.start("office:styles");
    x.start("style:default-style");
    x.attr("style:family", "paragraph");
    x.empty("style:paragraph-properties", {{"fo:line-height", QStringLiteral("100%")}});
    textProperties();
    x.end();
    x.start("style:style");
    x.attr("style:name", "Standard");
    x.attr("style:family", "paragraph");
    x.attr("style:class", "text");
    x.empty("style:paragraph-properties", {{"fo:margin-top", QStringLiteral("0pt")},
                                           {"fo:margin-bottom", QStringLiteral("0pt")},
                                           {"fo:orphans", QStringLiteral("2")},
                                           {"fo:widows", QStringLiteral("2")}});
    textProperties();
    x.end();
    // the named styles, with the layout styled() gives their paragraphs
    for (const auto style : {Paragraph::Style::Title, Paragraph::Style::Heading1, Paragraph::Style::Heading2,
                             Paragraph::Style::BodyText}) {
        const Paragraph p = styled(style);
        const int level = outlineLevel(style);
        x.start("style:style");
        x.attr("style:name", odfStyleName(style));
        // LibreOffice's own name of its body text style, which it then takes ours for
        x.attr("style:display-name",
               style == Paragraph::Style::BodyText ? QStringLiteral("Text body") : styleName(style));
        x.attr("style:family", "paragraph");
        x.attr("style:parent-style-name", "Standard");
        x.attr("style:next-style-name", "Text_20_body");
        if (level)
            x.attr("style:default-outline-level", level);
        x.attr("style:class", style == Paragraph::Style::Title ? "chapter" : "text");
        x.start("style:paragraph-properties");
        x.attr("fo:text-align", odfAlign(p.align));
        x.attr("fo:text-indent", p.indent ? QStringLiteral("%1cm").arg(kIndentCm) : QStringLiteral("0cm"));
        x.attr("fo:margin-top", number(p.spaceBefore) + QStringLiteral("pt"));
        x.attr("fo:margin-bottom", number(p.spaceAfter) + QStringLiteral("pt"));
        if (p.keepWithNext)
            x.attr("fo:keep-with-next", "always");
        x.end();
        x.start("style:text-properties");
        if (isBoldStyle(style)) {
            x.attr("fo:font-weight", "bold");
            x.attr("style:font-weight-complex", "bold");
        }
        if (style == Paragraph::Style::BodyText) {
            // the justified body hyphenated in Russian, two letters at least on either line
            x.attr("fo:hyphenate", "true");
            x.attr("fo:hyphenation-remain-char-count", 2);
            x.attr("fo:hyphenation-push-char-count", 2);
        }
        x.end();
        x.end();
    }
    x.start("style:style");
    x.attr("style:name", "Header");
    x.attr("style:family", "paragraph");
    x.attr("style:parent-style-name", "Standard");
    x.empty("style:paragraph-properties", {{"fo:text-align", QStringLiteral("center")}});
    x.empty("style:text-properties", {{"fo:font-size", number(kTablePt) + QStringLiteral("pt")}});
    x.end();
    x.start("style:style");
    x.attr("style:name", "Bold");
    x.attr("style:family", "text");
    x.empty("style:text-properties", {{"fo:font-weight", QStringLiteral("bold")}});
    x.end();
    x.end(); // office:styles

    // The numbered pages: the number sits in the top margin, 10 mm from the edge, and the text
    // still begins 20 mm from it.
    const auto pageLayout = [&](const char *name, double top, bool header) {
        x.start("style:page-layout");
        x.attr("style:name", name);
        x.empty("style:page-layout-properties",
                {{"fo:page-width", QStringLiteral("210mm")},
                 {"fo:page-height", QStringLiteral("297mm")},
                 {"style:print-orientation", QStringLiteral("portrait")},
                 {"fo:margin-top", number(top) + QStringLiteral("mm")},
                 {"fo:margin-bottom", number(kBottomMarginMm) + QStringLiteral("mm")},
                 {"fo:margin-left", number(kLeftMarginMm) + QStringLiteral("mm")},
                 {"fo:margin-right", number(kRightMarginMm) + QStringLiteral("mm")}});
        if (header) {
            x.start("style:header-style");
            x.empty("style:header-footer-properties",
                    {{"fo:min-height", number(kTopMarginMm - 10) + QStringLiteral("mm")},
                     {"fo:margin-bottom", QStringLiteral("0mm")}});
            x.end();
        }
        x.end();
    };
    x.start("office:automatic-styles");
    pageLayout("Numbered", 10, true);
    pageLayout("First", kTopMarginMm, false);
    x.end();

    x.start("office:master-styles");
    x.start("style:master-page");
    x.attr("style:name", "Standard");
    x.attr("style:page-layout-name", "Numbered");
    x.start("style:header");
    x.start("text:p");
    x.attr("text:style-name", "Header");
    x.start("text:page-number");
    x.attr("text:select-page", "current");
    x.text(QStringLiteral("2"));
    x.end();
    x.end();
    x.end();
    x.end();
    x.empty("style:master-page", {{"style:name", QStringLiteral("First_20_Page")},
                                  {"style:display-name", QStringLiteral("First Page")},
                                  {"style:page-layout-name", QStringLiteral("First")},
                                  {"style:next-style-name", QStringLiteral("Standard")}});
    x.end();
    x.end();
    return x.finish();
}

QByteArray odfMeta(const Page &page)
{
    Xml x;
    odfRoot(x, "office:document-meta");
    x.start("office:meta");
    x.element("dc:title", page.title);
    x.element("dc:language", QStringLiteral("ru-RU"));
    x.element("meta:generator", QStringLiteral("Орвалис"));
    x.end();
    x.end();
    return x.finish();
}

QByteArray odfManifest()
{
    Xml x;
    x.start("manifest:manifest");
    x.attr("xmlns:manifest", "urn:oasis:names:tc:opendocument:xmlns:manifest:1.0");
    x.attr("manifest:version", "1.3");
    x.empty("manifest:file-entry",
            {{"manifest:full-path", QStringLiteral("/")},
             {"manifest:version", QStringLiteral("1.3")},
             {"manifest:media-type", QStringLiteral("application/vnd.oasis.opendocument.text")}});
    for (const char *part : {"content.xml", "styles.xml", "meta.xml"})
        x.empty("manifest:file-entry", {{"manifest:full-path", QLatin1String(part)},
                                        {"manifest:media-type", QStringLiteral("text/xml")}});
    x.end();
    return x.finish();
}

// ---- DOCX ----
// WordprocessingML wants the children of each properties element in its schema's order
// (pPr: keepNext, spacing, ind, jc, rPr; tblPr: tblW, tblBorders, tblLayout, tblCellMar;
// tcPr: tcW, shd, vAlign): Word refuses or repairs a file that breaks it.

const char *const kWordNamespace = "http://schemas.openxmlformats.org/wordprocessingml/2006/main";
const char *const kRelationshipsNamespace =
    "http://schemas.openxmlformats.org/officeDocument/2006/relationships";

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

void docxSize(Xml &x, double size)
{
    const QString half = QString::number(std::lround(size * 2));
    x.empty("w:sz", {{"w:val", half}});
    x.empty("w:szCs", {{"w:val", half}});
}

// A named style's id in DOCX: its name without spaces.
QString docxStyleId(Paragraph::Style style)
{
    return styleName(style).remove(u' ');
}

// What a paragraph sets, in the schema's order: of a paragraph of a named style only what
// differs from the style.
void docxParagraphProperties(Xml &x, const Paragraph &p, bool keepNext, double extraBefore, bool ofStyle)
{
    const Paragraph base = styled(p.style);
    const bool plain = ofStyle || p.style == Paragraph::Style::Plain;
    if (!ofStyle && p.style != Paragraph::Style::Plain)
        x.empty("w:pStyle", {{"w:val", docxStyleId(p.style)}});
    if ((p.keepWithNext || keepNext) && (plain || !base.keepWithNext))
        x.empty("w:keepNext");
    // at the foot of the page, at the text's left, in a frame as wide as the text
    if (p.atFoot && !ofStyle)
        x.empty("w:framePr", {{"w:w", QString::number(twips(kTextWidthMm))},
                              {"w:wrap", QStringLiteral("notBeside")},
                              {"w:vAnchor", QStringLiteral("margin")},
                              {"w:hAnchor", QStringLiteral("margin")},
                              {"w:xAlign", QStringLiteral("left")},
                              {"w:yAlign", QStringLiteral("bottom")}});
    // hyphenation, on for the document, is for the justified body alone
    if (ofStyle && p.style == Paragraph::Style::BodyText)
        x.empty("w:suppressAutoHyphens", {{"w:val", QStringLiteral("0")}});
    if (plain || p.spaceBefore + extraBefore != base.spaceBefore || p.spaceAfter != base.spaceAfter)
        x.empty("w:spacing", {{"w:before", QString::number(std::lround((p.spaceBefore + extraBefore) * 20))},
                              {"w:after", QString::number(std::lround(p.spaceAfter * 20))},
                              {"w:line", QStringLiteral("240")},
                              {"w:lineRule", QStringLiteral("auto")}});
    if (p.indent && (plain || !base.indent))
        x.empty("w:ind", {{"w:firstLine", QString::number(twips(kIndentCm * 10))}});
    else if (!p.indent && base.indent)
        x.empty("w:ind", {{"w:firstLine", QStringLiteral("0")}});
    if (plain || p.align != base.align)
        x.empty("w:jc", {{"w:val", docxAlign(p.align)}});
}

void docxParagraph(Xml &x, const Paragraph &p, bool keepNext = false, double extraBefore = 0)
{
    x.start("w:p");
    x.start("w:pPr");
    docxParagraphProperties(x, p, keepNext, extraBefore, false);
    if (p.size > 0) {
        x.start("w:rPr");
        docxSize(x, p.size);
        x.end();
    }
    x.end(); // w:pPr
    const bool boldStyle = isBoldStyle(p.style);
    for (const Run &r : p.runs) {
        x.start("w:r");
        const bool bold = r.bold && !boldStyle;
        if (bold || p.size > 0) {
            x.start("w:rPr");
            if (bold) {
                x.empty("w:b");
                x.empty("w:bCs");
            }
            if (p.size > 0)
                docxSize(x, p.size);
            x.end();
        }
        const QStringList lines = documentText(r.text).split(u'\n');
        for (qsizetype i = 0; i < lines.size(); ++i) {
            if (i > 0)
                x.empty("w:br");
            x.start("w:t");
            x.attr("xml:space", "preserve");
            x.text(lines[i]);
            x.end();
        }
        x.end();
    }
    x.end();
}

// The room between a grid's lines and its text, in twips (1 mm).
constexpr int kGridCellMargin = 57;

// indent: of the table's edge from the text's, in twips
void docxTable(Xml &x, const Table &t, int indent = 0)
{
    const int width = twips(kTextWidthMm);
    const auto margins = [&](int w, bool all) {
        x.start("w:tblCellMar");
        for (const char *side : {"top", "left", "bottom", "right"}) {
            if (all || side[0] == 'l' || side[0] == 'r')
                x.empty(QByteArray("w:").append(side).constData(),
                        {{"w:w", QString::number(w)}, {"w:type", QStringLiteral("dxa")}});
        }
        x.end();
    };
    x.start("w:tbl");
    x.start("w:tblPr");
    x.empty("w:tblW", {{"w:w", QString::number(width)}, {"w:type", QStringLiteral("dxa")}});
    if (indent != 0)
        x.empty("w:tblInd", {{"w:w", QString::number(indent)}, {"w:type", QStringLiteral("dxa")}});
    if (t.grid) {
        x.start("w:tblBorders");
        for (const char *side : {"top", "left", "bottom", "right", "insideH", "insideV"})
            x.empty(QByteArray("w:").append(side).constData(), {{"w:val", QStringLiteral("single")},
                                                                {"w:sz", QStringLiteral("4")},
                                                                {"w:space", QStringLiteral("0")},
                                                                {"w:color", QStringLiteral("000000")}});
        x.end();
    }
    x.empty("w:tblLayout", {{"w:type", QStringLiteral("fixed")}});
    margins(t.grid ? kGridCellMargin : 0, t.grid);
    x.end(); // w:tblPr
    QList<int> columns;
    for (int w : t.widths)
        columns.append(width * w / 100);
    x.start("w:tblGrid");
    for (int c : columns)
        x.empty("w:gridCol", {{"w:w", QString::number(c)}});
    x.end();
    for (qsizetype r = 0; r < t.rows.size(); ++r) {
        const bool header = t.grid && t.headed && r == 0;
        // a table kept together: no row split, each row kept with the next; one kept with what
        // follows: its last row kept with it
        const bool keep = r + 1 < t.rows.size() ? t.keepTogether : t.keepWithNext;
        x.start("w:tr");
        x.start("w:trPr");
        x.empty("w:cantSplit");
        if (header)
            x.empty("w:tblHeader");
        x.end();
        for (qsizetype c = 0; c < t.rows[r].size(); ++c) {
            x.start("w:tc");
            x.start("w:tcPr");
            x.empty("w:tcW", {{"w:w", QString::number(columns.value(c))}, {"w:type", QStringLiteral("dxa")}});
            if (header)
                x.empty("w:shd", {{"w:val", QStringLiteral("clear")},
                                  {"w:color", QStringLiteral("auto")},
                                  {"w:fill", QStringLiteral("EEEEEE")}});
            if (t.valign == Table::VAlign::Bottom)
                x.empty("w:vAlign", {{"w:val", QStringLiteral("bottom")}});
            x.end();
            const QList<Paragraph> &paragraphs = t.rows[r][c];
            if (paragraphs.isEmpty())
                x.empty("w:p"); // a cell ends with a paragraph
            for (qsizetype i = 0; i < paragraphs.size(); ++i)
                // Word has no space before a table: the first row's paragraphs take it
                docxParagraph(x, paragraphs[i], keep, r == 0 && i == 0 ? t.spaceBefore : 0);
            x.end();
        }
        x.end();
    }
    x.end();
}

// A paragraph of no height: between two tables, and after a table that ends the text.
void docxSpacer(Xml &x, bool keepNext)
{
    x.start("w:p");
    x.start("w:pPr");
    if (keepNext)
        x.empty("w:keepNext");
    x.empty("w:spacing", {{"w:before", QStringLiteral("0")},
                          {"w:after", QStringLiteral("0")},
                          {"w:line", QStringLiteral("20")},
                          {"w:lineRule", QStringLiteral("exact")}});
    x.start("w:rPr");
    x.empty("w:sz", {{"w:val", QStringLiteral("2")}});
    x.end();
    x.end();
    x.end();
}

// Tables that no page breaks, as the cell of a table of one row that may not split: LibreOffice
// keeps no table of a DOCX with what follows (it reads the paragraphs' keepNext in a table as
// nothing), and would leave the signature alone on a page of its own.
void docxUnbreakable(Xml &x, const QList<Table> &tables)
{
    // from a grid's left line, as a table at the text's level stands, to the text's right edge
    const int width = twips(kTextWidthMm) + kGridCellMargin;
    x.start("w:tbl");
    x.start("w:tblPr");
    x.empty("w:tblW", {{"w:w", QString::number(width)}, {"w:type", QStringLiteral("dxa")}});
    x.empty("w:tblInd", {{"w:w", QString::number(-kGridCellMargin)}, {"w:type", QStringLiteral("dxa")}});
    x.empty("w:tblLayout", {{"w:type", QStringLiteral("fixed")}});
    x.start("w:tblCellMar");
    for (const char *side : {"top", "left", "bottom", "right"})
        x.empty(QByteArray("w:").append(side).constData(),
                {{"w:w", QStringLiteral("0")}, {"w:type", QStringLiteral("dxa")}});
    x.end();
    x.end(); // w:tblPr
    x.start("w:tblGrid");
    x.empty("w:gridCol", {{"w:w", QString::number(width)}});
    x.end();
    x.start("w:tr");
    x.start("w:trPr");
    x.empty("w:cantSplit");
    x.end();
    x.start("w:tc");
    x.start("w:tcPr");
    x.empty("w:tcW", {{"w:w", QString::number(width)}, {"w:type", QStringLiteral("dxa")}});
    x.end();
    // each table followed by a paragraph of no height: tables apart, and a cell ends with one;
    // in the cell a grid's lines stand where they do outside, a table without lines has its
    // text at the text's edge
    for (const Table &t : tables) {
        docxTable(x, t, t.grid ? 0 : kGridCellMargin);
        docxSpacer(x, false);
    }
    x.end(); // w:tc
    x.end(); // w:tr
    x.end(); // w:tbl
}

QByteArray docxDocument(const Page &page)
{
    Xml x;
    x.start("w:document");
    x.attr("xmlns:w", kWordNamespace);
    x.attr("xmlns:r", kRelationshipsNamespace);
    x.start("w:body");
    const Table *previous = nullptr; // the table just written
    const Page body = withoutFoot(page);
    for (qsizetype i = 0; i < body.blocks.size(); ++i) {
        const Block &b = body.blocks[i];
        if (const auto *p = std::get_if<Paragraph>(&b)) {
            docxParagraph(x, *p);
            previous = nullptr;
            continue;
        }
        // Two tables one after the other are one table to Word and LibreOffice: a paragraph
        // that takes no room keeps them apart (and the first with the second when it is kept so).
        if (previous)
            docxSpacer(x, previous->keepWithNext);
        previous = &std::get<Table>(b);
        const Table *next = i + 1 < body.blocks.size() ? std::get_if<Table>(&body.blocks[i + 1]) : nullptr;
        if (previous->keepWithNext && next) {
            docxUnbreakable(x, {*previous, *next});
            previous = next;
            ++i;
            continue;
        }
        docxTable(x, *previous);
    }
    // what stands at the page's foot: framed paragraphs there, anchored to the paragraph after
    // them, the text's last
    const QList<Paragraph> foot = footOf(page);
    for (const Paragraph &p : foot)
        docxParagraph(x, p);
    // Word wants a paragraph after a table that ends the text, and after a frame; a small one
    // takes no room
    if (previous || !foot.isEmpty())
        docxSpacer(x, false);
    // The page: A4, the margins, the number from the second page on in the top margin.
    x.start("w:sectPr");
    x.empty("w:headerReference",
            {{"w:type", QStringLiteral("default")}, {"r:id", QStringLiteral("rIdHeader")}});
    x.empty("w:pgSz", {{"w:w", QStringLiteral("11906")}, {"w:h", QStringLiteral("16838")}});
    x.empty("w:pgMar", {{"w:top", QString::number(twips(kTopMarginMm))},
                        {"w:right", QString::number(twips(kRightMarginMm))},
                        {"w:bottom", QString::number(twips(kBottomMarginMm))},
                        {"w:left", QString::number(twips(kLeftMarginMm))},
                        {"w:header", QString::number(twips(10))},
                        {"w:footer", QString::number(twips(10))},
                        {"w:gutter", QStringLiteral("0")}});
    x.empty("w:titlePg");
    x.end();
    x.end();
    x.end();
    return x.finish();
}

QByteArray docxStyles()
{
    Xml x;
    x.start("w:styles");
    x.attr("xmlns:w", kWordNamespace);
    x.start("w:docDefaults");
    x.start("w:rPrDefault");
    x.start("w:rPr");
    // Times New Roman, which Word has everywhere; where it is missing (LibreOffice on Linux) its
    // metric twin Liberation Serif takes its place with the same line breaks.
    const QString times = QStringLiteral("Times New Roman");
    x.empty("w:rFonts", {{"w:ascii", times}, {"w:hAnsi", times}, {"w:eastAsia", times}, {"w:cs", times}});
    docxSize(x, kBodyPt);
    x.empty("w:lang", {{"w:val", QStringLiteral("ru-RU")},
                       {"w:eastAsia", QStringLiteral("ru-RU")},
                       {"w:bidi", QStringLiteral("ar-SA")}});
    x.end();
    x.end();
    x.start("w:pPrDefault");
    x.start("w:pPr");
    x.empty("w:spacing", {{"w:after", QStringLiteral("0")},
                          {"w:line", QStringLiteral("240")},
                          {"w:lineRule", QStringLiteral("auto")}});
    x.end();
    x.end();
    x.end(); // w:docDefaults

    const auto style = [&](const char *type, const char *id, const char *name, bool isDefault,
                           const std::function<void()> &body) {
        x.start("w:style");
        x.attr("w:type", type);
        if (isDefault)
            x.attr("w:default", "1");
        x.attr("w:styleId", id);
        x.empty("w:name", {{"w:val", QLatin1String(name)}});
        body();
        x.end();
    };
    style("paragraph", "Normal", "Normal", true, [&] {
        x.start("w:pPr");
        x.empty("w:widowControl");
        x.empty("w:suppressAutoHyphens");
        x.end();
    });
    style("paragraph", "Header", "header", false, [&] {
        x.empty("w:basedOn", {{"w:val", QStringLiteral("Normal")}});
        x.start("w:pPr");
        x.empty("w:jc", {{"w:val", QStringLiteral("center")}});
        x.end();
        x.start("w:rPr");
        docxSize(x, kTablePt);
        x.end();
    });
    // the named styles, with the layout styled() gives their paragraphs; the headings' outline
    // levels make the navigator's outline
    for (const auto named : {Paragraph::Style::Title, Paragraph::Style::Heading1, Paragraph::Style::Heading2,
                             Paragraph::Style::BodyText}) {
        const QByteArray id = docxStyleId(named).toLatin1();
        // Word's own names of its built-in styles, which LibreOffice maps to its own
        const char *name = named == Paragraph::Style::Title      ? "Title"
                           : named == Paragraph::Style::Heading1 ? "heading 1"
                           : named == Paragraph::Style::Heading2 ? "heading 2"
                                                                 : "Body Text";
        style("paragraph", id.constData(), name, false, [&] {
            x.empty("w:basedOn", {{"w:val", QStringLiteral("Normal")}});
            x.empty("w:next", {{"w:val", QStringLiteral("BodyText")}});
            x.empty("w:qFormat");
            x.start("w:pPr");
            docxParagraphProperties(x, styled(named), false, 0, true);
            if (const int level = outlineLevel(named))
                x.empty("w:outlineLvl", {{"w:val", QString::number(level - 1)}});
            x.end();
            if (isBoldStyle(named)) {
                x.start("w:rPr");
                x.empty("w:b");
                x.empty("w:bCs");
                x.end();
            }
        });
    }
    style("table", "TableNormal", "Normal Table", true, [&] {
        x.start("w:tblPr");
        x.empty("w:tblInd", {{"w:w", QStringLiteral("0")}, {"w:type", QStringLiteral("dxa")}});
        x.start("w:tblCellMar");
        for (const auto &[side, w] :
             {std::pair{"w:top", 0}, {"w:left", 108}, {"w:bottom", 0}, {"w:right", 108}})
            x.empty(side, {{"w:w", QString::number(w)}, {"w:type", QStringLiteral("dxa")}});
        x.end();
        x.end();
    });
    x.end();
    return x.finish();
}

QByteArray docxHeader()
{
    Xml x;
    x.start("w:hdr");
    x.attr("xmlns:w", kWordNamespace);
    x.start("w:p");
    x.start("w:pPr");
    x.empty("w:pStyle", {{"w:val", QStringLiteral("Header")}});
    x.end();
    x.start("w:fldSimple");
    x.attr("w:instr", " PAGE ");
    x.start("w:r");
    x.element("w:t", QStringLiteral("2"));
    x.end();
    x.end();
    x.end();
    x.end();
    return x.finish();
}

// Word's hyphenation switched on, in the document's language (ru-RU, the styles' default).
QByteArray docxSettings()
{
    Xml x;
    x.start("w:settings");
    x.attr("xmlns:w", kWordNamespace);
    x.empty("w:autoHyphenation");
    x.end();
    return x.finish();
}

QByteArray docxTypes()
{
    Xml x;
    x.start("Types");
    x.attr("xmlns", "http://schemas.openxmlformats.org/package/2006/content-types");
    x.empty("Default",
            {{"Extension", QStringLiteral("rels")},
             {"ContentType", QStringLiteral("application/vnd.openxmlformats-package.relationships+xml")}});
    x.empty("Default",
            {{"Extension", QStringLiteral("xml")}, {"ContentType", QStringLiteral("application/xml")}});
    const QString office = QStringLiteral("application/vnd.openxmlformats-officedocument.wordprocessingml.");
    x.empty("Override", {{"PartName", QStringLiteral("/word/document.xml")},
                         {"ContentType", office + QLatin1String("document.main+xml")}});
    x.empty("Override", {{"PartName", QStringLiteral("/word/styles.xml")},
                         {"ContentType", office + QLatin1String("styles+xml")}});
    x.empty("Override", {{"PartName", QStringLiteral("/word/settings.xml")},
                         {"ContentType", office + QLatin1String("settings+xml")}});
    x.empty("Override", {{"PartName", QStringLiteral("/word/header1.xml")},
                         {"ContentType", office + QLatin1String("header+xml")}});
    x.empty("Override",
            {{"PartName", QStringLiteral("/docProps/core.xml")},
             {"ContentType", QStringLiteral("application/vnd.openxmlformats-package.core-properties+xml")}});
    x.end();
    return x.finish();
}

// Relationships: id, type (after the officeDocument or the package namespace), target.
QByteArray docxRelationships(std::initializer_list<std::tuple<const char *, QString, const char *>> rels)
{
    Xml x;
    x.start("Relationships");
    x.attr("xmlns", "http://schemas.openxmlformats.org/package/2006/relationships");
    for (const auto &[id, type, target] : rels)
        x.empty("Relationship",
                {{"Id", QLatin1String(id)}, {"Type", type}, {"Target", QLatin1String(target)}});
    x.end();
    return x.finish();
}

QByteArray docxCore(const Page &page)
{
    Xml x;
    x.start("cp:coreProperties");
    x.attr("xmlns:cp", "http://schemas.openxmlformats.org/package/2006/metadata/core-properties");
    x.attr("xmlns:dc", "http://purl.org/dc/elements/1.1/");
    x.element("dc:title", page.title);
    x.element("dc:language", QStringLiteral("ru-RU"));
    x.element("dc:creator", QStringLiteral("Орвалис"));
    x.end();
    return x.finish();
}

// A package whose every XML part was written; a part the writer gave up on is a failure, never
// a file no program opens.
bool package(const QList<ZipEntry> &entries, QByteArray *bytes, QString *error)
{
    for (const ZipEntry &e : entries) {
        if (e.bytes.isEmpty()) {
            if (error)
                *error = QStringLiteral("часть «%1» документа не удалось записать").arg(e.name);
            return false;
        }
    }
    return zipArchive(entries, bytes, error);
}

} // namespace

bool writeOdt(const Page &whole, QByteArray *bytes, QString *error)
{
    const Page page = withLastRowsApart(whole);
    return package({{QStringLiteral("mimetype"), "application/vnd.oasis.opendocument.text", true},
                    {QStringLiteral("META-INF/manifest.xml"), odfManifest()},
                    {QStringLiteral("content.xml"), odfContent(page)},
                    {QStringLiteral("styles.xml"), odfStyles()},
                    {QStringLiteral("meta.xml"), odfMeta(page)}},
                   bytes, error);
}

// Word keeps a table's last row with what follows by the keepNext of its paragraphs, LibreOffice
// does not: the last row goes into one unbreakable row with the signature.
bool writeDocx(const Page &page, QByteArray *bytes, QString *error)
{
    const QString officeRels =
        QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships/");
    const QString packageRels =
        QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships/");
    return package(
        {{QStringLiteral("[Content_Types].xml"), docxTypes()},
         {QStringLiteral("_rels/.rels"),
          docxRelationships(
              {{"rId1", officeRels + QLatin1String("officeDocument"), "word/document.xml"},
               {"rId2", packageRels + QLatin1String("metadata/core-properties"), "docProps/core.xml"}})},
         {QStringLiteral("word/document.xml"), docxDocument(withLastRowsApart(page))},
         {QStringLiteral("word/styles.xml"), docxStyles()},
         {QStringLiteral("word/settings.xml"), docxSettings()},
         {QStringLiteral("word/header1.xml"), docxHeader()},
         {QStringLiteral("word/_rels/document.xml.rels"),
          docxRelationships({{"rIdStyles", officeRels + QLatin1String("styles"), "styles.xml"},
                             {"rIdSettings", officeRels + QLatin1String("settings"), "settings.xml"},
                             {"rIdHeader", officeRels + QLatin1String("header"), "header1.xml"}})},
         {QStringLiteral("docProps/core.xml"), docxCore(page)}},
        bytes, error);
}

} // namespace doc
