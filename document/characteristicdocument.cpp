// SPDX-License-Identifier: GPL-3.0-or-later
// The characteristic as a document to hand on: the HTML of each kind, laid out on A4 pages.
#include "characteristicdocument.h"

#include "datasheet.h"
#include "fields.h"
#include "names.h"
#include "officewriters.h"
#include "pagehtml.h"
#include "partialdate.h"
#include "prose.h"
#include "safewrite.h"
#include "typography.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentFragment>
#include <QTextFrame>
#include <QTextLayout>
#include <QTextTable>

#include <cmath>
#include <functional>

namespace doc {
namespace {

using Align = Paragraph::Align;

// The texts become one paragraph with line breaks inside, so spacing set on it applies once to the
// whole group and not to each line.
Paragraph lines(const QStringList &texts, Align align = Align::Left)
{
    return paragraph(texts.join(u'\n'), align);
}

// Blank text gives an empty list, not a list of one empty line. signature() relies on this to see
// that there is neither position nor rank.
QStringList linesOf(const QString &t)
{
    return t.trimmed().isEmpty() ? QStringList() : t.trimmed().split(u'\n');
}

// The issuing organisation with its address and telephone, the date and number, the request
// answered, the place; the addressee to the right.
void requisitesTop(QList<Block> *blocks, const Blank &b, const Requisites &r)
{
    QList<Paragraph> left;
    if (!b.organization.isEmpty()) {
        Paragraph org = lines(b.organization, Align::Center);
        org.spaceAfter = 12;
        left.append(org);
    }
    QStringList reference = linesOf(b.address);
    if (!b.phone.trimmed().isEmpty())
        reference.append(QStringLiteral("тел. ") + b.phone.trimmed());
    if (!reference.isEmpty()) {
        if (!left.isEmpty())
            left.last().spaceAfter = 0;
        Paragraph data = lines(reference, Align::Center);
        data.size = kTablePt;
        data.spaceAfter = 12;
        left.append(data);
    }
    QString issued = b.date.toString(QStringLiteral("dd.MM.yyyy"));
    if (const QString n = numberText(r.number.trimmed().isEmpty() ? b.number : r.number); !n.isEmpty())
        issued += u' ' + n;
    left.append(paragraph(issued));
    QStringList request;
    if (const QString n = numberText(r.requestNumber); !n.isEmpty())
        request.append(n);
    if (r.requestDate.isValid())
        request.append(QStringLiteral("от ") + r.requestDate.toString(QStringLiteral("dd.MM.yyyy")));
    if (!request.isEmpty())
        left.append(paragraph(QStringLiteral("На ") + request.join(u' ')));
    if (!b.place.trimmed().isEmpty())
        left.append(lines(linesOf(b.place)));
    const QString addressee = r.addressee.trimmed().isEmpty() ? b.addressee : r.addressee;
    if (addressee.trimmed().isEmpty()) {
        for (const Paragraph &p : left)
            blocks->append(p);
        return;
    }
    Table t;
    t.widths = {50, 5, 45};
    t.rows.append({left, {paragraph(QString())}, {lines(linesOf(addressee))}});
    blocks->append(t);
}

// Position and rank to the left, a place for the signature, initials and surname to the right;
// under them «М. П.» when the blank asks for the seal, and last the executor with the telephone
// in a smaller size, as an answer's last page has them: rows of one table, which no page breaks.
void signature(QList<Block> *blocks, const Blank &b)
{
    const QStringList who = linesOf(b.position) + linesOf(b.rank);
    QString executor = b.executor.trimmed();
    if (!b.executorPhone.trimmed().isEmpty())
        executor += (executor.isEmpty() ? QString() : QStringLiteral(", ")) + QStringLiteral("тел. ") +
                    b.executorPhone.trimmed();
    Table t;
    t.widths = {55, 15, 30};
    t.keepTogether = true;
    t.valign = Table::VAlign::Bottom;
    t.spaceBefore = 28; // two lines below the text: room for the signature
    if (!who.isEmpty() || !b.signer.trimmed().isEmpty())
        t.rows.append({{lines(who)}, {paragraph(QString())}, {paragraph(b.signer.trimmed(), Align::Right)}});
    const auto below = [&](const QString &text, double size, double space, bool atFoot) {
        Paragraph p = paragraph(text);
        p.size = size;
        p.spaceBefore = t.rows.isEmpty() ? 0 : space;
        p.atFoot = atFoot;
        t.rows.append({{p}, {paragraph(QString())}, {paragraph(QString())}});
    };
    if (b.stamp)
        below(QStringLiteral("М. П."), 0, 12, false);
    if (!executor.isEmpty())
        below(QStringLiteral("Исп. ") + executor, 10, 24, true);
    if (!t.rows.isEmpty())
        blocks->append(t);
}

void proseBody(QList<Block> *blocks, const TCharacteristic &c, const FormatSettings &fs)
{
    appendTitle(blocks, QStringLiteral("ХАРАКТЕРИСТИКА"), subjectLine(c));
    for (const QString &t : bodyParagraphs(c, fs)) {
        Paragraph p = styled(Paragraph::Style::BodyText, t);
        p.keepWithNext = t.endsWith(u':'); // a lead-in stays with what it leads to
        blocks->append(p);
    }
}

bool blockHasAnchor(const QTextBlock &b, const QString &name)
{
    for (auto it = b.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().anchorNames().contains(name))
            return true;
    }
    return false;
}

// Moves a table's last row into a table of its own, which begins a page: the row goes over to
// the next page with what it is kept with. The two tables meet at the page's break, where a
// reader sees one table going on. Returns the block the row begins with.
QTextBlock lastRowOnANewPage(QTextTable *table)
{
    const int row = table->rows() - 1, columns = table->columns();
    QTextCursor at = table->lastCursorPosition();
    at.movePosition(QTextCursor::NextBlock);
    QTextTableFormat format = table->format();
    format.setHeaderRowCount(0);
    format.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextTable *own = at.insertTable(1, columns, format);
    for (int c = 0; c < columns; ++c) {
        const QTextTableCell from = table->cellAt(row, c);
        QTextCursor selection = from.firstCursorPosition();
        selection.setPosition(from.lastCursorPosition().position(), QTextCursor::KeepAnchor);
        QTextTableCell to = own->cellAt(0, c);
        to.setFormat(from.format());
        QTextCursor into = to.firstCursorPosition();
        into.setBlockFormat(from.firstCursorPosition().blockFormat());
        into.insertFragment(selection.selection());
    }
    table->removeRows(row, 1);
    return own->cellAt(0, 0).firstCursorPosition().block();
}

// The page each line of a block is on, as laid out.
QList<int> linePages(const QTextBlock &b, QAbstractTextDocumentLayout *layout, double pageHeight)
{
    const double top = layout->blockBoundingRect(b).top(); // lays the block out first
    const QTextLayout *l = b.layout();
    QList<int> pages;
    for (int i = 0; i < l->lineCount(); ++i) {
        const QTextLine line = l->lineAt(i);
        pages.append(int((top + line.y() + line.height() / 2) / pageHeight));
    }
    return pages;
}

// Widens the spaces of a block's last line until it fills the text's width, as the lines of a
// justified paragraph before it do: Qt leaves a paragraph's last line ragged, and this one is
// a paragraph's line at a page's foot whose rest went over.
void justifyLastLine(const QTextBlock &b, QAbstractTextDocumentLayout *layout)
{
    layout->blockBoundingRect(b);
    const int lines = b.layout()->lineCount();
    const QTextLine line = b.layout()->lineAt(lines - 1);
    const QString text = b.text().mid(line.textStart(), line.textLength());
    const int spaces = int(text.trimmed().count(u' '));
    if (spaces == 0)
        return;
    const qreal gap = (line.width() - line.naturalTextWidth()) / spaces;
    if (gap <= 0)
        return;
    const auto widen = [&](qreal by) {
        QTextCursor at(b);
        at.setPosition(b.position() + line.textStart());
        at.setPosition(b.position() + line.textStart() + line.textLength(), QTextCursor::KeepAnchor);
        QTextCharFormat f;
        f.setFontWordSpacing(by);
        at.mergeCharFormat(f);
        layout->blockBoundingRect(b);
        return b.layout()->lineCount() == lines;
    };
    // a little short of the width, so that rounding takes no word to a line of its own
    if (!widen(gap * 0.98))
        widen(0);
}

// A paragraph's lines as a typesetter keeps them at a page's break: never one line of it alone
// at the foot of a page or at the top of the next. A paragraph of two lines goes over whole; of
// more, a first line alone at the foot takes the paragraph over, and a last line alone at the
// top takes the line before it along, the paragraph split between them (the whole paragraph
// when that would leave one line at the foot, or when it is kept with what follows, which
// looks at the paragraph as one). Going over whole, it takes along the headings and lead-ins
// kept with it.
void keepLinesTogether(QTextBlock b, QAbstractTextDocumentLayout *layout, double pageHeight)
{
    if (QTextCursor(b).currentTable() || !b.layout())
        return;
    const QList<int> pages = linePages(b, layout, pageHeight);
    const qsizetype n = pages.size();
    if (n < 2 || pages.first() == pages.last())
        return;
    const qsizetype atFoot = pages.count(pages.first()), atTop = pages.count(pages.last());
    if (n > 2 && atFoot > 1 && atTop > 1)
        return;
    if (n > 2 && atFoot > 1 && !blockHasAnchor(b, keepWithNextAnchor())) {
        // the last line alone at the top: the line before it goes over too, if two stay
        const qsizetype moved = n - 2;
        if (pages.count(pages[moved]) > 2) {
            const int at = b.position() + b.layout()->lineAt(int(moved)).textStart();
            QTextCursor c(b);
            c.setPosition(at);
            while (c.position() > b.position() && b.document()->characterAt(c.position() - 1) == u' ')
                c.deletePreviousChar();
            if (c.position() > b.position() && b.document()->characterAt(c.position() - 1) == QChar(0x00AD)) {
                c.deletePreviousChar(); // the word broken here shows its hyphen at the foot
                c.insertText(QStringLiteral("-"));
            }
            QTextBlockFormat rest = b.blockFormat();
            rest.setTextIndent(0);
            rest.setTopMargin(0);
            rest.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextBlockFormat head;
            head.setBottomMargin(0);
            QTextCursor(b).mergeBlockFormat(head);
            c.insertBlock(rest);
            if (b.blockFormat().alignment() & Qt::AlignJustify)
                justifyLastLine(b, layout);
            return;
        }
    }
    QTextBlock first = b;
    for (QTextBlock kept = b.previous();
         kept.isValid() && !QTextCursor(kept).currentTable() && blockHasAnchor(kept, keepWithNextAnchor()) &&
         kept.layout() && linePages(kept, layout, pageHeight).value(0, -1) == pages.first();
         kept = kept.previous())
        first = kept;
    QTextBlockFormat f;
    f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
    QTextCursor(first).mergeBlockFormat(f);
}

// Each run of a block's paragraphs, a table's too.
void forEachRun(Block *block, const std::function<void(Run *)> &f)
{
    const auto inParagraph = [&](Paragraph *p) {
        for (Run &r : p->runs)
            f(&r);
    };
    if (auto *p = std::get_if<Paragraph>(block)) {
        inParagraph(p);
        return;
    }
    for (auto &row : std::get<Table>(*block).rows)
        for (auto &cell : row)
            for (Paragraph &p : cell)
                inParagraph(&p);
}

// Works on a copy, so the caller's options keep their invalid date and a later document made from
// them takes the date of its own day.
Blank dated(const Blank &b)
{
    Blank d = b;
    if (!d.date.isValid())
        d.date = QDate::currentDate();
    return d;
}

// Returns false in all cases, so that a caller can report and leave in one statement. `error` may
// be null.
bool fail(QString *error, const QString &fileName, const QString &reason)
{
    if (error)
        *error = QStringLiteral("Не удалось экспортировать в файл «%1»: %2").arg(fileName, reason);
    return false;
}

} // namespace

Format formatOf(const QString &fileName)
{
    // Only the part after the last dot counts, in any case: "отчёт.v2.PDF" is a PDF.
    const QString suffix = QFileInfo(fileName).suffix().toLower();
    if (suffix == u"pdf")
        return Format::Pdf;
    if (suffix == u"odt")
        return Format::Odt;
    if (suffix == u"docx")
        return Format::Docx;
    if (suffix == u"html" || suffix == u"htm")
        return Format::Html;
    return Format::Unknown;
}

QString kindName(Kind kind)
{
    return kind == Kind::Sheet ? QStringLiteral("сведения") : QStringLiteral("характеристика");
}

std::optional<Kind> kindFromName(QStringView name)
{
    const QString n = name.trimmed().toString().toLower();
    if (n == u"характеристика" || n == u"characteristic")
        return Kind::Characteristic;
    if (n == u"сведения" || n == u"sheet")
        return Kind::Sheet;
    return std::nullopt;
}

Page composePage(const TCharacteristic &c, const Options &options, const FormatSettings &fs)
{
    Blank blank = options.blank;
    if (options.requisites.date.isValid())
        blank.date = options.requisites.date;
    blank = dated(blank);
    Page page;
    requisitesTop(&page.blocks, blank, options.requisites);
    if (options.kind == Kind::Characteristic)
        proseBody(&page.blocks, c, fs);
    else
        appendSheetBody(&page.blocks, c, fs);
    if (const QString purpose = purposeSentence(options.kind, options.requisites.purpose);
        !purpose.isEmpty()) {
        // the last paragraph of the prose; under the data sheet's values, a line of its own
        Paragraph p =
            options.kind == Kind::Sheet ? paragraph(purpose) : styled(Paragraph::Style::BodyText, purpose);
        p.spaceBefore = options.kind == Kind::Sheet ? 12 : 0;
        page.blocks.append(p);
    }
    // the signature never stands alone on a page: it goes over with the last paragraph or the
    // last row of a table
    if (auto *last = std::get_if<Paragraph>(&page.blocks.last()))
        last->keepWithNext = true;
    else
        std::get<Table>(page.blocks.last()).keepWithNext = true;
    signature(&page.blocks, blank);
    for (Block &b : page.blocks)
        forEachRun(&b, [](Run *r) { r->text = ru::withNoBreakSpaces(r->text); });

    const QString fullName = nameIn(c, ru::Sex::Unknown, ru::Case::Nominative);
    QString kind = kindName(options.kind);
    kind[0] = kind[0].toUpper();
    page.title = fullName.isEmpty() ? kind : kind + QStringLiteral(": ") + fullName;
    return page;
}

QString purposeSentence(Kind kind, const QString &purpose)
{
    QString p = purpose.simplified();
    while (p.endsWith(u'.'))
        p.chop(1);
    if (p.isEmpty())
        return QString();
    const QString issued =
        kind == Kind::Sheet ? QStringLiteral("Сведения выданы") : QStringLiteral("Характеристика выдана");
    const auto starts = [&](const char16_t *word) {
        return p.startsWith(QStringView(word), Qt::CaseInsensitive);
    };
    if (starts(u"Характеристика ") || starts(u"Сведения ") || starts(u"Выдан"))
        p[0] = p[0].toUpper();
    else if (starts(u"для "))
        p = issued + u' ' + p;
    else if (starts(u"в ") || starts(u"во "))
        p = issued + QStringLiteral(" для представления ") + p;
    else
        p = issued + QStringLiteral(" для представления в ") + p;
    return p + u'.';
}

QStringList documentWarnings(const TCharacteristic &c, const FormatSettings &fs)
{
    QStringList out;
    if (c.sex != 0 && c.sex != 1) {
        const ru::Sex sex = documentSex(c);
        if (sex == ru::Sex::Unknown)
            out.append(QStringLiteral(
                "Пол не выбран, и ни отчество, ни фамилия его не показывают: имя в документе не "
                "склоняется, а слова подобраны так, чтобы не зависеть от пола. Выберите пол."));
        else
            out.append(
                QStringLiteral(
                    "Пол не выбран: документ написан как о %1 — так показывают отчество или фамилия. "
                    "Проверьте это или выберите пол.")
                    .arg(sex == ru::Sex::Male ? QStringLiteral("мужчине") : QStringLiteral("женщине")));
    }
    using har::FieldId, har::fieldName;
    const auto list = [&](FieldId field, FieldId box, bool onus, const QList<TLiabilityEntry> &rows) {
        const QString name = fieldName(field);
        const QList<TLiabilityEntry> held = heldRows(rows);
        if (!onus && !held.isEmpty())
            out.append(
                QStringLiteral("Флажок «%1» не отмечен, но в списке «%2» есть записи: документ говорит о "
                               "привлечении по списку. Отметьте флажок или очистите список.")
                    .arg(fieldName(box), name));
        if (const qsizetype empty = rows.size() - held.size())
            out.append(
                QStringLiteral("В списке «%1» строк без даты и без сведений: %2; в документ они не вошли.")
                    .arg(name)
                    .arg(empty));
        for (qsizetype i = 0; i < held.size(); ++i) {
            if (rowDateText(held[i].date, fs).isEmpty())
                out.append(QStringLiteral("В списке «%1» запись %2 без даты: в документе она будет без даты.")
                               .arg(name)
                               .arg(i + 1));
        }
    };
    list(FieldId::PreviousConviction, FieldId::CriminalOnus, c.criminalOnus, c.previousConviction);
    list(FieldId::PreviousAdministrative, FieldId::AdministrativeOnus, c.administrativeOnus,
         c.previousAdministrative);
    if (!c.birthDate.trimmed().isEmpty() && !readBirthDate(c.birthDate))
        out.append(
            QStringLiteral("Дата рождения «%1» не прочитана как дата: в документе она будет как написана.")
                .arg(c.birthDate.trimmed()));
    return out;
}

QString documentHtml(const TCharacteristic &c, const Options &options, const FormatSettings &fs)
{
    return pageHtml(composePage(c, options, fs), HtmlFor::Browser);
}

std::unique_ptr<QTextDocument> characteristicDocument(const TCharacteristic &c, const Options &options,
                                                      const FormatSettings &fs)
{
    Page page = composePage(c, options, fs);
    // Qt's layout does not hyphenate: the justified body gets soft hyphens where Russian words
    // may break (the office formats have their programs' hyphenation switched on instead)
    for (Block &b : page.blocks) {
        if (auto *p = std::get_if<Paragraph>(&b); p && p->align == Align::Justify) {
            for (Run &r : p->runs)
                r.text = ru::hyphenated(r.text);
        }
    }
    auto document = std::make_unique<QTextDocument>();
    QFont font(fontFamily());
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(kBodyPt);
    document->setDefaultFont(font);
    document->setHtml(pageHtml(page));
    document->setMetaInformation(QTextDocument::DocumentTitle, page.title);
    return document;
}

std::unique_ptr<QTextDocument> layOutPages(const QTextDocument &source, QPagedPaintDevice *device)
{
    device->setPageMargins(QMarginsF(0, 0, 0, 0)); // the document keeps its own
    std::unique_ptr<QTextDocument> d(source.clone());
    QAbstractTextDocumentLayout *layout = d->documentLayout();
    layout->setPaintDevice(device); // fonts measured at the device's resolution
    const double dpi = device->logicalDpiY();
    const QSizeF page(device->width(), device->height());
    d->setPageSize(page);
    // Frame margins are in the units of a 96 dpi screen; the layout scales them to the device.
    const auto margin = [](double mm) { return mm / 25.4 * 96; };
    QTextFrameFormat frame = d->rootFrame()->frameFormat();
    frame.setLeftMargin(margin(kLeftMarginMm));
    frame.setRightMargin(margin(kRightMarginMm));
    frame.setTopMargin(margin(kTopMarginMm));
    frame.setBottomMargin(margin(kBottomMarginMm));
    d->rootFrame()->setFrameFormat(frame);
    // The layout scales margins to the device but not a first line's indent: that is done here.
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
        if (const qreal indent = b.blockFormat().textIndent()) {
            QTextBlockFormat f;
            f.setTextIndent(indent * dpi / 96);
            QTextCursor(b).mergeBlockFormat(f);
        }
    }

    // What is kept with the next block goes over to the next page with it: a heading or a lead-in
    // with the first line of what follows, the last paragraph or the last row of a table with
    // all of the signature. Top to bottom, each moved before the next is looked at.
    const auto pageOf = [&](double y) { return int(y / page.height()); };
    const auto lineBottom = [&](const QTextBlock &b, bool last) {
        const QTextLayout *l = b.layout();
        const QTextLine line = l->lineAt(last ? l->lineCount() - 1 : 0);
        return layout->blockBoundingRect(b).top() + line.y() + line.height();
    };
    for (QTextBlock keep = d->begin(); keep.isValid(); keep = keep.next()) {
        keepLinesTogether(keep, layout, page.height());
        if (!blockHasAnchor(keep, keepWithNextAnchor()))
            continue;
        QTextBlock next = keep.next();
        if (QTextTable *table = QTextCursor(keep).currentTable()) {
            if (table->cellAt(keep.position()).row() + 1 < table->rows())
                continue;                                      // only the last row is kept with what follows
            next = table->lastCursorPosition().block().next(); // what follows the table
        }
        // the empty block the layout puts between two tables is nothing to keep with
        while (next.isValid() && next.text().isEmpty() && !QTextCursor(next).currentTable())
            next = next.next();
        if (!next.isValid() || keep.layout()->lineCount() == 0)
            continue;
        double nextBottom;
        if (QTextTable *table = QTextCursor(next).currentTable()) {
            // the signature, the document's last table, all of it; of another table its first
            // rows: the header and one row under it
            const QTextBlock end = table->lastCursorPosition().block();
            QTextBlock after = end.next();
            while (after.isValid() && after.text().isEmpty() && !QTextCursor(after).currentTable())
                after = after.next();
            const QTextBlock bottom =
                after.isValid() ? table->cellAt(qMin(1, table->rows() - 1), 0).lastCursorPosition().block()
                                : end;
            nextBottom = layout->blockBoundingRect(bottom).bottom();
        } else if (next.layout()->lineCount() > 0) {
            nextBottom = lineBottom(next, false);
        } else {
            continue;
        }
        if (pageOf(nextBottom) <= pageOf(lineBottom(keep, true)))
            continue;
        if (QTextTable *table = QTextCursor(keep).currentTable()) {
            keep = lastRowOnANewPage(table); // the layout breaks no page inside a table's cell
            continue;
        }
        QTextBlockFormat f;
        f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
        QTextCursor(keep).mergeBlockFormat(f);
    }

    // the executor at the foot of the signature's page: the room above it in its cell grown as
    // far as the page holds it (the layout of a table takes no change of a cell's paragraph's
    // margins)
    for (QTextBlock b = d->begin(); b.isValid(); b = b.next()) {
        QTextTable *table = QTextCursor(b).currentTable();
        if (!table || !blockHasAnchor(b, pageFootAnchor()))
            continue;
        // the layout keeps as much room below a table as its margin above it: that room goes
        // into its first row instead, and the table ends where its last row does
        QTextTableFormat tableFormat = table->format();
        const double above = tableFormat.topMargin();
        tableFormat.setTopMargin(0);
        table->setFormat(tableFormat);
        for (int c = 0; c < table->columns(); ++c) {
            QTextTableCell first = table->cellAt(0, c);
            QTextTableCellFormat f = first.format().toTableCellFormat();
            f.setTopPadding(f.topPadding() + above);
            first.setFormat(f);
        }
        QTextTableCell cell = table->cellAt(b.position());
        const QTextTableCellFormat format = cell.format().toTableCellFormat();
        const auto bottom = [&] { return layout->blockBoundingRect(b).bottom(); };
        const int pages = d->pageCount(), onPage = pageOf(bottom() - 1);
        const double foot = (onPage + 1) * page.height() - margin(kBottomMarginMm) * dpi / 96;
        const auto fits = [&](double by) {
            QTextTableCellFormat f = format;
            f.setTopPadding(format.topPadding() + by);
            cell.setFormat(f);
            return d->pageCount() == pages && bottom() <= foot;
        };
        double low = 0, high = qMax(0.0, foot - bottom());
        for (int i = 0; i < 24 && high - low > 0.1; ++i)
            (fits((low + high) / 2) ? low : high) = (low + high) / 2;
        fits(low);
        break;
    }
    return d;
}

int printDocument(const QTextDocument &source, QPagedPaintDevice *device)
{
    const std::unique_ptr<QTextDocument> d = layOutPages(source, device);
    QAbstractTextDocumentLayout *layout = d->documentLayout();
    const double dpi = device->logicalDpiY();
    const QSizeF page(device->width(), device->height());
    QPainter painter(device);
    const int pages = d->pageCount();
    QFont numberFont(fontFamily());
    numberFont.setStyleHint(QFont::Serif);
    numberFont.setPointSizeF(kTablePt);
    for (int i = 0; i < pages; ++i) {
        if (i > 0)
            device->newPage();
        painter.save();
        painter.translate(0, -i * page.height());
        QAbstractTextDocumentLayout::PaintContext context;
        context.clip = QRectF(0, i * page.height(), page.width(), page.height());
        context.palette.setColor(QPalette::Text, Qt::black);
        painter.setClipRect(context.clip);
        layout->draw(&painter, context);
        painter.restore();
        if (i > 0) { // from the second page on, centred in the top margin
            const double px = dpi / 25.4;
            painter.setFont(numberFont);
            painter.setPen(Qt::black);
            painter.drawText(QRectF(kLeftMarginMm * px, 8 * px,
                                    page.width() - (kLeftMarginMm + kRightMarginMm) * px,
                                    (kTopMarginMm - 10) * px),
                             Qt::AlignHCenter | Qt::AlignBottom, QString::number(i + 1));
        }
    }
    return pages;
}

bool exportCharacteristic(const TCharacteristic &c, const QString &fileName, Format format,
                          const Options &options, const FormatSettings &fs, QString *error)
{
    // Each format is first built whole in memory, and the file is touched only by the one
    // replaceFile at the end. An error before that leaves a document already there as it was.
    QByteArray bytes;
    QString reason;
    switch (format) {
    case Format::Unknown:
        return fail(error, fileName,
                    QStringLiteral("неизвестный формат; укажите расширение .pdf, .odt, .docx или .html"));
    case Format::Html:
        bytes = documentHtml(c, options, fs).toUtf8();
        break;
    case Format::Odt:
        if (!writeOdt(composePage(c, options, fs), &bytes, &reason))
            return fail(error, fileName, reason);
        break;
    case Format::Docx:
        if (!writeDocx(composePage(c, options, fs), &bytes, &reason))
            return fail(error, fileName, reason);
        break;
    case Format::Pdf: {
        // The writer fills `bytes` through this buffer. The PDF is finished when the painter
        // inside printDocument is destroyed, so the bytes are complete once that call has
        // returned.
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        const auto document = characteristicDocument(c, options, fs);
        writer.setTitle(document->metaInformation(QTextDocument::DocumentTitle));
        writer.setCreator(QStringLiteral("Орвалис"));
        printDocument(*document, &writer);
        break;
    }
    }
    if (!storage::replaceFile(fileName, bytes, &reason))
        return fail(error, fileName, reason);
    return true;
}

} // namespace doc
