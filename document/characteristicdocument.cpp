// SPDX-License-Identifier: GPL-3.0-or-later
// The characteristic as a document to hand on: the HTML of each kind, laid out on A4 pages.
#include "characteristicdocument.h"

#include "fields.h"
#include "names.h"
#include "officewriters.h"
#include "pagehtml.h"
#include "partialdate.h"
#include "prose.h"
#include "safewrite.h"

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
#include <QTextFrame>
#include <QTextTable>

namespace doc {
namespace {

using Align = Paragraph::Align;

Paragraph lines(const QStringList &texts, Align align = Align::Left)
{
    return paragraph(texts.join(u'\n'), align);
}

// "Поле: значение", or nothing when the value is empty.
void field(QList<Block> *blocks, const QString &label, const QString &value)
{
    if (value.trimmed().isEmpty())
        return;
    Paragraph p;
    p.runs = {{label + u':', true}, {u' ' + value, false}};
    blocks->append(p);
}

Paragraph heading(const QString &t)
{
    Paragraph p;
    p.runs = {{t, true}};
    p.spaceBefore = 12;
    p.spaceAfter = 4;
    return p;
}

// A table with lines and a header row; its texts in the smaller size tables may have.
Table grid(const QStringList &captions, const QList<int> &widths, const QList<QStringList> &rows)
{
    Table t;
    t.grid = true;
    t.widths = widths;
    const auto row = [](const QStringList &cells) {
        QList<QList<Paragraph>> out;
        for (const QString &c : cells) {
            Paragraph p = paragraph(c);
            p.size = kTablePt;
            out.append({p});
        }
        return out;
    };
    t.rows.append(row(captions));
    for (const QStringList &r : rows)
        t.rows.append(row(r));
    return t;
}

void liability(QList<Block> *blocks, const QString &title, bool onus, const QString &noneText,
               const QString &onusText, const QList<TLiabilityEntry> &rows, const FormatSettings &fs)
{
    blocks->append(heading(title));
    if (rows.isEmpty()) {
        blocks->append(paragraph(onus ? onusText : noneText));
        return;
    }
    QList<QStringList> cells;
    for (const TLiabilityEntry &r : rows)
        cells.append(liabilityCells(r, fs));
    if (onus)
        blocks->append(paragraph(onusText));
    // column widths in per cent, so that no caption breaks inside a word
    blocks->append(grid({QStringLiteral("Дата осуждения"), QStringLiteral("Тяжесть преступления"),
                         QStringLiteral("Реальное лишение свободы"), QStringLiteral("Несовершеннолетие"),
                         QStringLiteral("Отсрочка исполнения")},
                        {15, 23, 19, 25, 18}, cells));
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("да") : QStringLiteral("нет");
}

QStringList linesOf(const QString &t)
{
    return t.trimmed().isEmpty() ? QStringList() : t.trimmed().split(u'\n');
}

// The issuing organisation, the date and number, the place; the addressee to the right.
void requisitesTop(QList<Block> *blocks, const Blank &b)
{
    QList<Paragraph> left;
    if (!b.organization.isEmpty()) {
        Paragraph org = lines(b.organization, Align::Center);
        org.spaceAfter = 12;
        left.append(org);
    }
    QString issued = b.date.toString(QStringLiteral("dd.MM.yyyy"));
    if (!b.number.trimmed().isEmpty())
        issued += QStringLiteral(" № ") + b.number.trimmed();
    left.append(paragraph(issued));
    if (!b.place.trimmed().isEmpty())
        left.append(lines(linesOf(b.place)));
    if (b.addressee.trimmed().isEmpty()) {
        for (const Paragraph &p : left)
            blocks->append(p);
        return;
    }
    Table t;
    t.widths = {50, 5, 45};
    t.rows.append({left, {paragraph(QString())}, {lines(linesOf(b.addressee))}});
    blocks->append(t);
}

// Position and rank to the left, a place for the signature, initials and surname to the right.
void signature(QList<Block> *blocks, const Blank &b)
{
    const QStringList who = linesOf(b.position) + linesOf(b.rank);
    if (who.isEmpty() && b.signer.trimmed().isEmpty())
        return;
    Table t;
    t.widths = {50, 20, 30};
    t.keepTogether = true;
    t.valign = Table::VAlign::Bottom;
    t.spaceBefore = 28; // two lines below the text: room for the signature
    t.rows.append({{lines(who)}, {paragraph(QString())}, {paragraph(b.signer.trimmed(), Align::Right)}});
    blocks->append(t);
}

void title(QList<Block> *blocks, const QString &name, const QString &subject)
{
    Paragraph h;
    h.runs = {{name, true}};
    h.align = Align::Center;
    h.spaceBefore = 24;
    blocks->append(h);
    if (!subject.isEmpty()) {
        Paragraph s = paragraph(subject, Align::Center);
        s.spaceAfter = 18;
        blocks->append(s);
    }
}

void proseBody(QList<Block> *blocks, const TCharacteristic &c, const FormatSettings &fs)
{
    title(blocks, QStringLiteral("ХАРАКТЕРИСТИКА"), subjectLine(c));
    for (const QString &t : bodyParagraphs(c, fs)) {
        Paragraph p = paragraph(t, Align::Justify);
        p.indent = true;
        blocks->append(p);
    }
}

void sheetBody(QList<Block> *blocks, const TCharacteristic &c, const FormatSettings &fs)
{
    using har::FieldId, har::fieldName;
    const ru::Sex sex = ru::sexOf(c.sex, c.patronymic);
    const QString about = ru::fullNameIn(c.surname, c.givenName, c.patronymic, sex, ru::Case::Prepositional);
    title(blocks, QStringLiteral("СВЕДЕНИЯ"), about.isEmpty() ? QString() : QStringLiteral("о ") + about);
    field(blocks, fieldName(FieldId::BirthDate), readableBirthDate(c.birthDate.trimmed()));
    if (c.sex == 0 || c.sex == 1)
        field(blocks, fieldName(FieldId::Sex),
              c.sex == 0 ? QStringLiteral("мужской") : QStringLiteral("женский"));
    if (!c.registrationAddress.trimmed().isEmpty())
        field(blocks, fieldName(FieldId::RegistrationAddress),
              QStringLiteral("%1 (с %2)")
                  .arg(c.registrationAddress, addressDateText(c.registrationDate, fs)));
    if (!c.resideAddress.trimmed().isEmpty())
        field(blocks, fieldName(FieldId::ResideAddress),
              QStringLiteral("%1 (с %2)").arg(c.resideAddress, addressDateText(c.resideDate, fs)));

    QString marriage = yesNo(c.inMarriage);
    if (const QString years = typedText(c.inMarriageYears).trimmed(); c.inMarriage && !years.isEmpty())
        marriage += QStringLiteral(", лет в браке: %1").arg(years);
    field(blocks, fieldName(FieldId::InMarriage), marriage);
    field(blocks, fieldName(FieldId::LiveTogether), yesNo(c.liveTogether));
    QString work = yesNo(c.working);
    if (const QString salary = typedText(c.salary, fs).trimmed(); c.working && !salary.isEmpty())
        work += QStringLiteral(", размер зарплаты: %1").arg(salary);
    field(blocks, fieldName(FieldId::Working), work);

    const QString was = ru::agree(sex, u"привлекался", u"привлекалась");
    const QString Was = was.front().toUpper() + was.mid(1);
    liability(blocks, fieldName(FieldId::PreviousConviction), c.criminalOnus,
              QStringLiteral("Ранее к уголовной ответственности не %1.").arg(was),
              QStringLiteral("%1 ранее к уголовной ответственности.").arg(Was), c.previousConviction, fs);
    liability(blocks, fieldName(FieldId::PreviousAdministrative), c.administrativeOnus,
              QStringLiteral("Ранее к административной ответственности не %1.").arg(was),
              QStringLiteral("%1 ранее к административной ответственности.").arg(Was),
              c.previousAdministrative, fs);

    if (!c.description.isEmpty()) {
        QList<QStringList> rows;
        for (const TDescriptionEntry &d : c.description)
            rows.append({d.title, d.value});
        blocks->append(heading(QStringLiteral("Характеризуется")));
        blocks->append(
            grid({QStringLiteral("Наименование характеристики"), QStringLiteral("Как характеризуется")},
                 {50, 50}, rows));
    }

    bool notes = false;
    for (const QString &line : c.comment)
        notes = notes || !line.trimmed().isEmpty();
    if (notes) {
        blocks->append(heading(fieldName(FieldId::Comment)));
        for (const QString &line : c.comment)
            blocks->append(paragraph(line));
    }
}

// The block holding the anchor, or an invalid one.
QTextBlock blockWithAnchor(const QTextDocument &d, const QString &name)
{
    for (QTextBlock b = d.begin(); b.isValid(); b = b.next()) {
        for (auto it = b.begin(); !it.atEnd(); ++it) {
            if (it.fragment().charFormat().anchorNames().contains(name))
                return b;
        }
    }
    return QTextBlock();
}

Blank dated(const Blank &b)
{
    Blank d = b;
    if (!d.date.isValid())
        d.date = QDate::currentDate();
    return d;
}

bool fail(QString *error, const QString &fileName, const QString &reason)
{
    if (error)
        *error = QStringLiteral("Не удалось экспортировать в файл «%1»: %2").arg(fileName, reason);
    return false;
}

} // namespace

Format formatOf(const QString &fileName)
{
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

QString readableBirthDate(const QString &text)
{
    const std::optional<PartialDate> date = PartialDate::parse(text);
    if (!date)
        return text;
    const int d = date->day, m = date->month;
    const bool knowsDay = date->knowsDay(), knowsMonth = date->knowsMonth(), knowsYear = date->knowsYear();
    const QString y = QStringLiteral("%1 г.").arg(date->year, 4, 10, QLatin1Char('0'));
    // What is known, in words, and then what is not: never a row of question marks.
    if (knowsDay && knowsMonth)
        return QStringLiteral("%1 %2").arg(d).arg(ru::monthIn(m, ru::Case::Genitive)) +
               (knowsYear ? u' ' + y : QStringLiteral(", год неизвестен"));
    if (knowsMonth)
        return knowsYear
                   ? QStringLiteral("%1 %2, день неизвестен").arg(ru::monthIn(m, ru::Case::Genitive), y)
                   : QStringLiteral("%1, день и год неизвестны").arg(ru::monthIn(m, ru::Case::Nominative));
    if (knowsDay)
        return knowsYear ? QStringLiteral("%1, %2-е число, месяц неизвестен").arg(y).arg(d)
                         : QStringLiteral("%1-е число, месяц и год неизвестны").arg(d);
    return knowsYear ? QStringLiteral("%1, день и месяц неизвестны").arg(y) : QStringLiteral("неизвестна");
}

QString fontFamily()
{
    return QStringLiteral("Liberation Serif");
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
    const Blank blank = dated(options.blank);
    Page page;
    requisitesTop(&page.blocks, blank);
    if (options.kind == Kind::Characteristic)
        proseBody(&page.blocks, c, fs);
    else
        sheetBody(&page.blocks, c, fs);
    // the signature never stands alone on a page
    if (auto *last = std::get_if<Paragraph>(&page.blocks.last()))
        last->keepWithNext = true;
    signature(&page.blocks, blank);

    const QString fullName =
        ru::fullNameIn(c.surname, c.givenName, c.patronymic, ru::Sex::Unknown, ru::Case::Nominative);
    QString kind = kindName(options.kind);
    kind[0] = kind[0].toUpper();
    page.title = fullName.isEmpty() ? kind : kind + QStringLiteral(": ") + fullName;
    return page;
}

QString documentHtml(const TCharacteristic &c, const Options &options, const FormatSettings &fs)
{
    return pageHtml(composePage(c, options, fs));
}

std::unique_ptr<QTextDocument> characteristicDocument(const TCharacteristic &c, const Options &options,
                                                      const FormatSettings &fs)
{
    const Page page = composePage(c, options, fs);
    auto document = std::make_unique<QTextDocument>();
    QFont font(fontFamily());
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(kBodyPt);
    document->setDefaultFont(font);
    document->setHtml(pageHtml(page));
    document->setMetaInformation(QTextDocument::DocumentTitle, page.title);
    return document;
}

int printDocument(const QTextDocument &source, QPagedPaintDevice *device)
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

    // What is kept with the next block goes over to the next page with it.
    const QTextBlock keep = blockWithAnchor(*d, keepWithNextAnchor());
    if (keep.isValid() && keep.next().isValid()) {
        QTextBlock next = keep.next();
        if (QTextTable *table = QTextCursor(next).currentTable())
            next = table->lastCursorPosition().block(); // all of a table that follows
        const int keepPage = int(layout->blockBoundingRect(keep).top() / page.height());
        const int nextPage = int(layout->blockBoundingRect(next).bottom() / page.height());
        if (nextPage > keepPage) {
            QTextBlockFormat f;
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(keep).mergeBlockFormat(f);
        }
    }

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
