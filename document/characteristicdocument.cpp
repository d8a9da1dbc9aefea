// SPDX-License-Identifier: GPL-3.0-or-later
// The characteristic as a document to hand on: the HTML of each kind, laid out on A4 pages.
#include "characteristicdocument.h"

#include "names.h"
#include "prose.h"
#include "safewrite.h"

#include <QAbstractTextDocumentLayout>
#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QTextDocumentWriter>
#include <QTextFrame>

namespace doc {
namespace {

QString e(const QString &text)
{
    return text.toHtmlEscaped();
}

// "Поле: значение", or nothing when the value is empty.
QString field(const QString &label, const QString &value)
{
    if (value.trimmed().isEmpty())
        return QString();
    return QStringLiteral("<p><b>%1:</b> %2</p>\n").arg(e(label), e(value));
}

// Column widths in per cent, so that no caption breaks inside a word.
QString table(const QStringList &captions, const QList<int> &widths, const QList<QStringList> &rows)
{
    QString html =
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\" "
                       "style=\"font-size: %1pt\">\n<tr>").arg(kTablePt);
    for (qsizetype i = 0; i < captions.size(); ++i)
        html += QStringLiteral("<th align=\"left\" width=\"%1%\">%2</th>")
                    .arg(widths.value(i))
                    .arg(e(captions[i]));
    html += QStringLiteral("</tr>\n");
    for (const QStringList &row : rows) {
        html += QStringLiteral("<tr>");
        for (const QString &cell : row)
            html += QStringLiteral("<td>%1</td>").arg(e(cell));
        html += QStringLiteral("</tr>\n");
    }
    return html + QStringLiteral("</table>\n");
}

QString liability(const QString &heading, bool onus, const QString &noneText, const QString &onusText,
                  const QList<TLiabilityEntry> &rows)
{
    QString html = QStringLiteral("<h3>%1</h3>\n").arg(e(heading));
    if (rows.isEmpty())
        return html + QStringLiteral("<p>%1</p>\n").arg(e(onus ? onusText : noneText));
    QList<QStringList> cells;
    for (const TLiabilityEntry &r : rows)
        cells.append({r.date, r.heaviness, r.deprivation, r.infancy, r.respite});
    if (onus)
        html += QStringLiteral("<p>%1</p>\n").arg(e(onusText));
    return html + table({QStringLiteral("Дата осуждения"), QStringLiteral("Тяжесть преступления"),
                         QStringLiteral("Реальное лишение свободы"), QStringLiteral("Несовершеннолетие"),
                         QStringLiteral("Отсрочка исполнения")},
                        {15, 23, 19, 25, 18}, cells);
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("да") : QStringLiteral("нет");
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
    if (suffix == u"html" || suffix == u"htm")
        return Format::Html;
    return Format::Unknown;
}

QString readableBirthDate(const QString &text)
{
    static const QString genitive[] = {
        QStringLiteral("января"),  QStringLiteral("февраля"), QStringLiteral("марта"),
        QStringLiteral("апреля"),  QStringLiteral("мая"),     QStringLiteral("июня"),
        QStringLiteral("июля"),    QStringLiteral("августа"), QStringLiteral("сентября"),
        QStringLiteral("октября"), QStringLiteral("ноября"),  QStringLiteral("декабря")};
    static const QString nominative[] = {
        QStringLiteral("январь"),  QStringLiteral("февраль"), QStringLiteral("март"),
        QStringLiteral("апрель"),  QStringLiteral("май"),     QStringLiteral("июнь"),
        QStringLiteral("июль"),    QStringLiteral("август"),  QStringLiteral("сентябрь"),
        QStringLiteral("октябрь"), QStringLiteral("ноябрь"),  QStringLiteral("декабрь")};
    if (text.size() != 10 || text[2] != u'/' || text[5] != u'/')
        return text;
    const QString day = text.mid(0, 2), month = text.mid(3, 2), year = text.mid(6, 4);
    bool dayOk, monthOk, yearOk;
    const int d = day.toInt(&dayOk), m = month.toInt(&monthOk);
    year.toInt(&yearOk);
    if ((day != u"??" && (!dayOk || d < 1 || d > 31)) || (month != u"??" && (!monthOk || m < 1 || m > 12)) ||
        (year != u"????" && (!yearOk || year.startsWith(u'-'))))
        return text;
    const bool knowsDay = day != u"??", knowsMonth = month != u"??", knowsYear = year != u"????";
    const QString y = year + QStringLiteral(" г.");
    // What is known, in words, and then what is not: never a row of question marks.
    if (knowsDay && knowsMonth)
        return QStringLiteral("%1 %2").arg(d).arg(genitive[m - 1]) +
               (knowsYear ? u' ' + y : QStringLiteral(", год неизвестен"));
    if (knowsMonth)
        return knowsYear ? QStringLiteral("%1 %2, день неизвестен").arg(genitive[m - 1], y)
                         : QStringLiteral("%1, день и год неизвестны").arg(nominative[m - 1]);
    if (knowsDay)
        return knowsYear ? QStringLiteral("%1, %2-е число, месяц неизвестен").arg(y).arg(d)
                         : QStringLiteral("%1-е число, месяц и год неизвестны").arg(d);
    return knowsYear ? QStringLiteral("%1, день и месяц неизвестны").arg(y) : QStringLiteral("неизвестна");
}

namespace {

// Anchors that mark the two blocks kept on one page: the last paragraph and the signature.
const QString kLastParagraph = QStringLiteral("orvalis-last-paragraph");
const QString kSignature = QStringLiteral("orvalis-signature");

QString lines(const QStringList &texts)
{
    QStringList escaped;
    for (const QString &t : texts)
        escaped.append(e(t));
    return escaped.join(QStringLiteral("<br>"));
}

QString lines(const QString &text)
{
    return lines(text.split(u'\n'));
}

// The issuing organisation, the date and number, the place; the addressee to the right.
QString requisitesTop(const Blank &b)
{
    QString left;
    if (!b.organization.isEmpty())
        left += QStringLiteral("<p align=\"center\" style=\"margin-bottom: 16px\">%1</p>\n").arg(lines(b.organization));
    QString issued = b.date.toString(QStringLiteral("dd.MM.yyyy"));
    if (!b.number.trimmed().isEmpty())
        issued += QStringLiteral(" № ") + e(b.number.trimmed());
    left += QStringLiteral("<p>%1</p>\n").arg(issued);
    if (!b.place.trimmed().isEmpty())
        left += QStringLiteral("<p>%1</p>\n").arg(lines(b.place.trimmed()));
    if (b.addressee.trimmed().isEmpty())
        return left;
    return QStringLiteral("<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                          "<td width=\"50%\" valign=\"top\">%1</td><td width=\"5%\"></td>"
                          "<td width=\"45%\" valign=\"top\"><p>%2</p></td></tr></table>\n")
        .arg(left, lines(b.addressee.trimmed()));
}

// Position and rank to the left, a place for the signature, initials and surname to the right.
QString signature(const Blank &b)
{
    QStringList who;
    if (!b.position.trimmed().isEmpty())
        who.append(b.position.trimmed().split(u'\n'));
    if (!b.rank.trimmed().isEmpty())
        who.append(b.rank.trimmed().split(u'\n'));
    if (who.isEmpty() && b.signer.trimmed().isEmpty())
        return QString();
    return QStringLiteral("<p style=\"margin-top: 36px\"><a name=\"%1\"></a></p>\n"
                          "<table width=\"100%\" cellspacing=\"0\" cellpadding=\"0\"><tr>"
                          "<td width=\"50%\" valign=\"bottom\"><p>%2</p></td><td width=\"20%\"></td>"
                          "<td width=\"30%\" valign=\"bottom\" align=\"right\"><p align=\"right\">%3</p></td>"
                          "</tr></table>\n")
        .arg(kSignature, lines(who), e(b.signer.trimmed()));
}

QString title(const QString &heading, const QString &subject)
{
    QString html = QStringLiteral("<p align=\"center\" style=\"margin-top: 32px\"><b>%1</b></p>\n").arg(e(heading));
    if (!subject.isEmpty())
        html += QStringLiteral("<p align=\"center\" style=\"margin-bottom: 24px\">%1</p>\n").arg(e(subject));
    return html;
}

QString paragraph(const QString &text, bool last = false)
{
    // lengths in CSS pixels, 1/96 inch: the only unit Qt's rich text takes for them
    return QStringLiteral("<p align=\"justify\" style=\"text-indent: %1px\">%2%3</p>\n")
        .arg(kIndentCm / 2.54 * 96, 0, 'f', 1)
        .arg(last ? QStringLiteral("<a name=\"%1\"></a>").arg(kLastParagraph) : QString(), e(text));
}

QString proseBody(const TCharacteristic &c, const FormatSettings &fs)
{
    QString html = title(QStringLiteral("ХАРАКТЕРИСТИКА"), subjectLine(c));
    const QStringList paragraphs = bodyParagraphs(c, fs);
    for (qsizetype i = 0; i < paragraphs.size(); ++i)
        html += paragraph(paragraphs[i], i + 1 == paragraphs.size());
    return html;
}

QString sheetBody(const TCharacteristic &c, const FormatSettings &fs)
{
    QString body;
    const ru::Sex sex = ru::sexOf(c.sex, c.patronymic);
    const QString about = ru::fullNameIn(c.surname, c.givenName, c.patronymic, sex, ru::Case::Prepositional);
    body += title(QStringLiteral("СВЕДЕНИЯ"), about.isEmpty() ? QString() : QStringLiteral("о ") + about);
    body += field(QStringLiteral("Дата рождения"), readableBirthDate(c.birthDate.trimmed()));
    if (c.sex == 0 || c.sex == 1)
        body +=
            field(QStringLiteral("Пол"), c.sex == 0 ? QStringLiteral("мужской") : QStringLiteral("женский"));
    if (!c.registrationAddress.trimmed().isEmpty())
        body += field(QStringLiteral("Адрес регистрации"),
                      QStringLiteral("%1 (с %2)")
                          .arg(c.registrationAddress, shortDateText(c.registrationDate.date(), fs)));
    if (!c.resideAddress.trimmed().isEmpty())
        body +=
            field(QStringLiteral("Адрес проживания"),
                  QStringLiteral("%1 (с %2)").arg(c.resideAddress, shortDateText(c.resideDate.date(), fs)));

    QString marriage = yesNo(c.inMarriage);
    if (c.inMarriage && !c.inMarriageYears.trimmed().isEmpty())
        marriage += QStringLiteral(", лет в браке: %1").arg(c.inMarriageYears.trimmed());
    body += field(QStringLiteral("Состоит в браке"), marriage);
    body += field(QStringLiteral("Сожительствует"), yesNo(c.liveTogether));
    QString work = yesNo(c.working);
    if (c.working && !c.salary.trimmed().isEmpty())
        work += QStringLiteral(", размер зарплаты: %1").arg(c.salary.trimmed());
    body += field(QStringLiteral("Работает"), work);

    const QString was = ru::agree(sex, u"привлекался", u"привлекалась");
    body += liability(QStringLiteral("Уголовная ответственность"), c.criminalOnus,
                      QStringLiteral("Ранее к уголовной ответственности не %1.").arg(was),
                      QStringLiteral("%1 ранее к уголовной ответственности.").arg(was.front().toUpper() + was.mid(1)),
                      c.previousConviction);
    body += liability(QStringLiteral("Административная ответственность"), c.administrativeOnus,
                      QStringLiteral("Ранее к административной ответственности не %1.").arg(was),
                      QStringLiteral("%1 ранее к административной ответственности.").arg(was.front().toUpper() + was.mid(1)),
                      c.previousAdministrative);

    if (!c.description.isEmpty()) {
        QList<QStringList> rows;
        for (const TDescriptionEntry &d : c.description)
            rows.append({d.title, d.value});
        body += QStringLiteral("<h3>Характеризуется</h3>\n") +
                table({QStringLiteral("Наименование характеристики"), QStringLiteral("Как характеризуется")},
                      {50, 50}, rows);
    }

    bool notes = false;
    for (const QString &line : c.comment)
        notes = notes || !line.trimmed().isEmpty();
    if (notes) {
        body += QStringLiteral("<h3>Заметки</h3>\n");
        for (const QString &line : c.comment)
            body += line.trimmed().isEmpty() ? QStringLiteral("<p>&nbsp;</p>\n")
                                             : QStringLiteral("<p>%1</p>\n").arg(e(line));
    }
    // the signature keeps the last lines of the sheet with it
    return body + QStringLiteral("<p><a name=\"%1\"></a></p>\n").arg(kLastParagraph);
}

Blank dated(const Blank &b)
{
    Blank d = b;
    if (!d.date.isValid())
        d.date = QDate::currentDate();
    return d;
}

// A block holding the anchor, or an invalid one.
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

} // namespace

QString fontFamily()
{
    return QStringLiteral("Liberation Serif");
}

std::optional<Kind> kindFromName(QStringView name)
{
    const QString n = name.trimmed().toString().toLower();
    if (n == u"характеристика")
        return Kind::Characteristic;
    if (n == u"сведения")
        return Kind::Sheet;
    return std::nullopt;
}

QString documentHtml(const TCharacteristic &c, const Options &options, const FormatSettings &fs)
{
    const Blank blank = dated(options.blank);
    QString body = requisitesTop(blank);
    body += options.kind == Kind::Characteristic ? proseBody(c, fs) : sheetBody(c, fs);
    body += signature(blank);

    const QString fullName = ru::fullNameIn(c.surname, c.givenName, c.patronymic, ru::Sex::Unknown, ru::Case::Nominative);
    const QString heading = options.kind == Kind::Characteristic ? QStringLiteral("Характеристика")
                                                                 : QStringLiteral("Сведения");
    const QString title = fullName.isEmpty() ? heading : heading + QStringLiteral(": ") + fullName;
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
               "<style>\n@page { size: A4; margin: %3mm %4mm %5mm %6mm; }\n"
               "body { font-family: '%2', 'Times New Roman', serif; font-size: %7pt; }\n"
               "p { margin-top: 0; margin-bottom: 0; }\n"
               "th { font-weight: normal; background: #eeeeee; } th, td { vertical-align: top; }\n"
               "</style>\n</head>\n<body style=\"font-family: '%2'; font-size: %7pt\">\n%8</body>\n</html>\n")
        .arg(e(title), fontFamily())
        .arg(kTopMarginMm)
        .arg(kRightMarginMm)
        .arg(kBottomMarginMm)
        .arg(kLeftMarginMm)
        .arg(kBodyPt)
        .arg(body);
}

std::unique_ptr<QTextDocument> characteristicDocument(const TCharacteristic &c, const Options &options,
                                                      const FormatSettings &fs)
{
    auto document = std::make_unique<QTextDocument>();
    QFont font(fontFamily());
    font.setStyleHint(QFont::Serif);
    font.setPointSizeF(kBodyPt);
    document->setDefaultFont(font);
    document->setHtml(documentHtml(c, options, fs));
    document->setMetaInformation(QTextDocument::DocumentTitle,
                                 options.kind == Kind::Characteristic ? QStringLiteral("Характеристика")
                                                                      : QStringLiteral("Сведения"));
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

    // The signature never stands alone on a page: the last paragraph goes over with it.
    const QTextBlock last = blockWithAnchor(*d, kLastParagraph), sign = blockWithAnchor(*d, kSignature);
    if (last.isValid() && sign.isValid()) {
        const int lastPage = int(layout->blockBoundingRect(last).top() / page.height());
        const int signPage = int(layout->blockBoundingRect(sign).bottom() / page.height());
        if (signPage > lastPage) {
            QTextBlockFormat f;
            f.setPageBreakPolicy(QTextFormat::PageBreak_AlwaysBefore);
            QTextCursor(last).mergeBlockFormat(f);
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
            painter.drawText(QRectF(kLeftMarginMm * px, 8 * px, page.width() - (kLeftMarginMm + kRightMarginMm) * px,
                                    (kTopMarginMm - 10) * px),
                             Qt::AlignHCenter | Qt::AlignBottom, QString::number(i + 1));
        }
    }
    return pages;
}

bool exportCharacteristic(const TCharacteristic &c, const QString &fileName, Format format, const Options &options,
                          const FormatSettings &fs, QString *error)
{
    QByteArray bytes;
    switch (format) {
    case Format::Unknown:
        return fail(error, fileName,
                    QStringLiteral("неизвестный формат; укажите расширение .pdf, .odt или .html"));
    case Format::Html:
        bytes = documentHtml(c, options, fs).toUtf8();
        break;
    case Format::Odt: {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "odf");
        if (!writer.write(characteristicDocument(c, options, fs).get()))
            return fail(error, fileName, QStringLiteral("ошибка записи ODF"));
        break;
    }
    case Format::Pdf: {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setTitle(options.kind == Kind::Characteristic ? QStringLiteral("Характеристика")
                                                             : QStringLiteral("Сведения"));
        writer.setCreator(QStringLiteral("Орвалис"));
        printDocument(*characteristicDocument(c, options, fs), &writer);
        break;
    }
    }
    QString reason;
    if (!storage::replaceFile(fileName, bytes, &reason))
        return fail(error, fileName, reason);
    return true;
}

} // namespace doc
