// SPDX-License-Identifier: GPL-3.0-or-later
// The characteristic as a document to hand on.
#include "characteristicdocument.h"

#include "safewrite.h"

#include <QBuffer>
#include <QFileInfo>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentWriter>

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
        QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\">\n<tr>");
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

QString characteristicHtml(const TCharacteristic &c, const FormatSettings &fs)
{
    QString body;
    body += QStringLiteral("<h1 align=\"center\">Характеристика</h1>\n");
    const QString fullName = QStringList{c.surname, c.givenName, c.patronymic}
                                 .filter(QRegularExpression(QStringLiteral("\\S")))
                                 .join(u' ');
    if (!fullName.isEmpty())
        body += QStringLiteral("<h2 align=\"center\">%1</h2>\n").arg(e(fullName));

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

    body += liability(QStringLiteral("Уголовная ответственность"), c.criminalOnus,
                      QStringLiteral("Ранее к уголовной ответственности не привлекался."),
                      QStringLiteral("Привлекался ранее к уголовной ответственности."), c.previousConviction);
    body += liability(QStringLiteral("Административная ответственность"), c.administrativeOnus,
                      QStringLiteral("Ранее к административной ответственности не привлекался."),
                      QStringLiteral("Привлекался ранее к административной ответственности."),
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

    const QString title =
        fullName.isEmpty() ? QStringLiteral("Характеристика") : QStringLiteral("Характеристика: ") + fullName;
    return QStringLiteral(
               "<!DOCTYPE html>\n<html lang=\"ru\">\n<head>\n<meta charset=\"utf-8\">\n<title>%1</title>\n"
               "<style>body { font-family: serif; } th { font-weight: normal; font-size: 8pt; background: "
               "#eeeeee; }"
               " th, td { vertical-align: top; }</style>\n"
               "</head>\n<body>\n%2</body>\n</html>\n")
        .arg(e(title), body);
}

std::unique_ptr<QTextDocument> characteristicDocument(const TCharacteristic &c, const FormatSettings &fs)
{
    auto document = std::make_unique<QTextDocument>();
    QFont font(QStringLiteral("serif"));
    font.setStyleHint(QFont::Serif);
    font.setPointSize(10);
    document->setDefaultFont(font);
    document->setHtml(characteristicHtml(c, fs));
    return document;
}

bool exportCharacteristic(const TCharacteristic &c, const QString &fileName, Format format,
                          const FormatSettings &fs, QString *error)
{
    QByteArray bytes;
    switch (format) {
    case Format::Unknown:
        return fail(error, fileName,
                    QStringLiteral("неизвестный формат; укажите расширение .pdf, .odt или .html"));
    case Format::Html:
        bytes = characteristicHtml(c, fs).toUtf8();
        break;
    case Format::Odt: {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QTextDocumentWriter writer(&buffer, "odf");
        if (!writer.write(characteristicDocument(c, fs).get()))
            return fail(error, fileName, QStringLiteral("ошибка записи ODF"));
        break;
    }
    case Format::Pdf: {
        QBuffer buffer(&bytes);
        buffer.open(QIODevice::WriteOnly);
        QPdfWriter writer(&buffer);
        writer.setPageSize(QPageSize(QPageSize::A4));
        writer.setPageMargins(QMarginsF(0, 0, 0, 0)); // the document keeps margins of 2 cm itself
        writer.setTitle(QStringLiteral("Характеристика"));
        writer.setCreator(QStringLiteral("Орвалис"));
        characteristicDocument(c, fs)->print(&writer);
        break;
    }
    }
    QString reason;
    if (!storage::replaceFile(fileName, bytes, &reason))
        return fail(error, fileName, reason);
    return true;
}

} // namespace doc
