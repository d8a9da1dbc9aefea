// SPDX-License-Identifier: GPL-3.0-or-later
#include "datasheet.h"

#include "fields.h"
#include "names.h"
#include "pagemeasures.h"
#include "partialdate.h"
#include "prose.h"

#include <cmath>

namespace doc {
namespace {

// "Поле: значение", or nothing when the value is empty.
void field(QList<Block> *blocks, const QString &label, const QString &value)
{
    if (value.trimmed().isEmpty())
        return;
    Paragraph p;
    p.runs = {{label + u':', true}, {u' ' + value, false}};
    blocks->append(p);
}

// A heading, never the last line of a page.
Paragraph heading(const QString &t)
{
    return styled(Paragraph::Style::Heading1, t);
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

// A list's heading, the sentence of the box and the rows held (none of those the file holds
// empty), under the captions of its kind: administrative liability knows no crime and no
// deprivation of liberty.
void liability(QList<Block> *blocks, const QString &title, bool onus, const QString &noneText,
               const QString &onusText, const QList<TLiabilityEntry> &rows, bool criminal,
               const FormatSettings &fs)
{
    blocks->append(heading(title));
    const QList<TLiabilityEntry> held = heldRows(rows);
    if (held.isEmpty()) {
        blocks->append(paragraph(onus ? onusText : noneText));
        return;
    }
    QList<QStringList> cells;
    for (const TLiabilityEntry &r : held) {
        QStringList row = liabilityCells(r, fs);
        row[0] = rowDateText(r.date, fs);
        if (!criminal)
            row.removeAt(2);
        cells.append(row);
    }
    if (onus)
        blocks->append(paragraph(onusText));
    // column widths in per cent, so that no caption breaks inside a word
    if (criminal)
        blocks->append(grid({QStringLiteral("Дата осуждения"), QStringLiteral("Тяжесть преступления"),
                             QStringLiteral("Реальное лишение свободы"), QStringLiteral("Несовершеннолетие"),
                             QStringLiteral("Отсрочка исполнения")},
                            {15, 23, 19, 25, 18}, cells));
    else
        blocks->append(grid({QStringLiteral("Дата"), QStringLiteral("Статья, правонарушение"),
                             QStringLiteral("Несовершеннолетие"), QStringLiteral("Отсрочка исполнения")},
                            {15, 42, 25, 18}, cells));
}

QString yesNo(bool on)
{
    return on ? QStringLiteral("да") : QStringLiteral("нет");
}

} // namespace

void appendSheetBody(QList<Block> *blocks, const TCharacteristic &c, const FormatSettings &fs)
{
    using har::FieldId, har::fieldName;
    const ru::Sex sex = documentSex(c);
    const QString about = nameIn(c, sex, ru::Case::Prepositional);
    appendTitle(blocks, QStringLiteral("СВЕДЕНИЯ"),
                about.isEmpty() ? QString() : ru::about(about) + u' ' + about);
    // a date of which nothing is known is no value to label
    if (const auto d = readBirthDate(c.birthDate); !d || !d->isEmpty())
        field(blocks, fieldName(FieldId::BirthDate), readableBirthDate(c.birthDate.trimmed()));
    if (c.sex == 0 || c.sex == 1)
        field(blocks, fieldName(FieldId::Sex),
              c.sex == 0 ? QStringLiteral("мужской") : QStringLiteral("женский"));
    // an address with its date, or alone when the file holds no date; a date the file holds as
    // it was typed (no reader could tell it) is given as typed
    const auto since = [&](const QString &address, const AddressDate &date) {
        if (!date.value)
            return date.unread.trimmed().isEmpty()
                       ? address
                       : QStringLiteral("%1 (с %2)").arg(address, date.unread.trimmed());
        const std::optional<QDate> held = heldDate(date.date());
        return held ? QStringLiteral("%1 (с %2)").arg(address, shortDateText(*held, fs)) : address;
    };
    if (!c.registrationAddress.trimmed().isEmpty())
        field(blocks, fieldName(FieldId::RegistrationAddress),
              since(c.registrationAddress, c.registrationDate));
    if (!c.resideAddress.trimmed().isEmpty())
        field(blocks, fieldName(FieldId::ResideAddress), since(c.resideAddress, c.resideDate));

    QString marriage = yesNo(c.inMarriage);
    if (const QString years = typedText(c.inMarriageYears).trimmed(); c.inMarriage && !years.isEmpty())
        marriage += QStringLiteral(", лет в браке: %1").arg(years);
    field(blocks, fieldName(FieldId::InMarriage), marriage);
    field(blocks, fieldName(FieldId::LiveTogether), yesNo(c.liveTogether));
    QString work = yesNo(c.working);
    // an empty field is stored as 0: no salary anybody stated; a sum past what is typed as it
    // stands (1E20) in whole figures
    QString salary = typedText(c.salary, fs).trimmed();
    if (c.salary.value && std::fabs(*c.salary.value) >= 1e9 && std::isfinite(*c.salary.value))
        salary = moneyText(*c.salary.value);
    if (c.working && !salary.isEmpty() && !(c.salary.value && *c.salary.value == 0))
        work += QStringLiteral(", размер зарплаты: %1").arg(salary);
    field(blocks, fieldName(FieldId::Working), work);

    const auto some = [&](const QString &kind) {
        return sex == ru::Sex::Unknown
                   ? QStringLiteral("Имеются сведения о привлечении к %1 ответственности.").arg(kind)
                   : QStringLiteral("%1 ранее к %2 ответственности.")
                         .arg(ru::agree(sex, u"Привлекался", u"Привлекалась"), kind);
    };
    liability(blocks, fieldName(FieldId::PreviousConviction), c.criminalOnus,
              noLiabilitySentence(sex, QStringLiteral("уголовной")), some(QStringLiteral("уголовной")),
              c.previousConviction, true, fs);
    liability(blocks, fieldName(FieldId::PreviousAdministrative), c.administrativeOnus,
              noLiabilitySentence(sex, QStringLiteral("административной")),
              some(QStringLiteral("административной")), c.previousAdministrative, false, fs);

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
        for (const QString &text : noteParagraphs(c.comment))
            blocks->append(paragraph(text));
    }
}

} // namespace doc
