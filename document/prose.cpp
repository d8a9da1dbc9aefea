// SPDX-License-Identifier: GPL-3.0-or-later
// The characteristic in sentences.
#include "prose.h"

#include "names.h"
#include "plural.h"

#include <cmath>
#include <functional>

namespace doc {
namespace {

using ru::agree;

QString capitalized(QString text)
{
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// A full stop unless the text ends a sentence already.
QString sentence(const QString &text)
{
    QString t = capitalized(text.trimmed());
    if (!t.isEmpty() && !QStringView(u".!?…").contains(t.back()))
        t += u'.';
    return t;
}

QString date(QDate d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A list's date as the document writes every date, ДД.ММ.ГГГГ; text that is no date as typed.
QString rowDate(const Typed<QDate> &typed, const FormatSettings &fs)
{
    if (typed.value)
        return date(*typed.value);
    if (const auto d = parseShortDate(typed.unread.trimmed(), fs))
        return date(*d);
    return typed.unread.trimmed();
}

ru::Sex sexOf(const TCharacteristic &c)
{
    return ru::sexOf(c.sex, c.patronymic);
}

QString addresses(const TCharacteristic &c)
{
    const ru::Sex sex = sexOf(c);
    const QString subject =
        ru::fullNameIn(c.surname, c.givenName, c.patronymic, sex, ru::Case::Nominative);
    const QString registered = c.registrationAddress.trimmed(), resides = c.resideAddress.trimmed();
    const QString since = addressDateText(c.registrationDate, FormatSettings::russian()),
                  residesSince = addressDateText(c.resideDate, FormatSettings::russian());
    // the date before the address: an address ends in anything, a date after it reads as its part
    QStringList clauses;
    if (!registered.isEmpty() && registered == resides && since == residesSince)
        clauses.append(QStringLiteral("с %1 %2 и проживает по адресу: %3")
                           .arg(since, agree(sex, u"зарегистрирован", u"зарегистрирована"), registered));
    else {
        if (!registered.isEmpty())
            clauses.append(QStringLiteral("с %1 %2 по адресу: %3")
                               .arg(since, agree(sex, u"зарегистрирован", u"зарегистрирована"), registered));
        if (!resides.isEmpty())
            clauses.append(QStringLiteral("с %1 проживает по адресу: %2").arg(residesSince, resides));
    }
    if (clauses.isEmpty())
        return QString();
    const QString text = clauses.join(QStringLiteral("; "));
    return sentence(subject.isEmpty() ? text : subject + u' ' + text);
}

QString family(const TCharacteristic &c, const FormatSettings &fs)
{
    QStringList sentences;
    if (c.inMarriage) {
        const QString years = typedText(c.inMarriageYears).trimmed();
        const std::optional<int> n = c.inMarriageYears.value;
        if (years.isEmpty() || (n && *n == 0))
            sentences.append(QStringLiteral("Состоит в браке."));
        else if (n && *n > 0)
            sentences.append(ru::counted(*n, QStringLiteral("Состоит в браке %1 год."),
                                         QStringLiteral("Состоит в браке %1 года."),
                                         QStringLiteral("Состоит в браке %1 лет.")));
        else
            sentences.append(QStringLiteral("Состоит в браке (лет в браке: %1).").arg(years));
    } else {
        sentences.append(QStringLiteral("В браке не состоит."));
    }
    if (c.liveTogether)
        sentences.append(QStringLiteral("Сожительствует."));
    if (c.working) {
        const QString salary = typedText(c.salary, fs).trimmed();
        // what reads as an amount in either form, as the file's reader takes it
        const std::optional<double> amount = c.salary.value     ? c.salary.value
                                             : salary.isEmpty() ? std::nullopt
                                                                : readStoredDecimal(salary);
        if (salary.isEmpty())
            sentences.append(QStringLiteral("Работает."));
        else if (amount && std::isfinite(*amount) && *amount >= 0)
            sentences.append(QStringLiteral("Работает, размер заработной платы — %1").arg(moneyText(*amount)));
        else
            sentences.append(QStringLiteral("Работает, размер заработной платы: %1.").arg(salary));
    } else {
        sentences.append(QStringLiteral("Не работает."));
    }
    return sentences.join(u' ');
}

// "за преступление средней тяжести", "за тяжкое преступление"; a text of the user's own after
// "за преступление" in brackets.
QString offence(const QString &heaviness)
{
    static const char16_t *const phrases[] = {u"за преступление небольшой тяжести", u"за преступление средней тяжести",
                                              u"за тяжкое преступление", u"за особо тяжкое преступление"};
    const QString h = heaviness.trimmed();
    if (h.isEmpty())
        return QStringLiteral("за преступление");
    const qsizetype i = severity_names.indexOf(h.toLower());
    if (i >= 0)
        return QString::fromUtf16(phrases[i]);
    return QStringLiteral("за преступление (%1)").arg(h);
}

QString criminalEntry(const TLiabilityEntry &r, ru::Sex sex, const FormatSettings &fs)
{
    QString what = agree(sex, u"осуждён", u"осуждена") + u' ' + offence(r.heaviness);
    if (r.infancy)
        what += QStringLiteral(", совершённое в несовершеннолетнем возрасте,");
    what += r.deprivation ? QStringLiteral(" к реальному лишению свободы")
                                 : QStringLiteral(" без реального лишения свободы");
    if (r.respite)
        what += QStringLiteral(", с отсрочкой исполнения приговора");
    const QString when = rowDate(r.date, fs);
    return when.isEmpty() ? capitalized(what) : when + QStringLiteral(" — ") + what;
}

// An administrative entry's "heaviness" holds what the person was held liable under
// ("ст. 20.1 КоАП"); its flags say something only when they are set.
QString administrativeEntry(const TLiabilityEntry &r, const FormatSettings &fs)
{
    QStringList parts;
    if (const QString under = r.heaviness.trimmed(); !under.isEmpty())
        parts.append(under);
    if (r.infancy)
        parts.append(QStringLiteral("в несовершеннолетнем возрасте"));
    if (r.deprivation)
        parts.append(QStringLiteral("с реальным лишением свободы"));
    if (r.respite)
        parts.append(QStringLiteral("с отсрочкой исполнения"));
    const QString when = rowDate(r.date, fs);
    const QString what = parts.join(QStringLiteral(", "));
    if (when.isEmpty())
        return capitalized(what);
    return what.isEmpty() ? when : when + QStringLiteral(" — ") + what;
}

// The entries of a list as paragraphs: the first says what follows, each entry ends with ";",
// the last with a full stop.
void liability(QStringList *out, ru::Sex sex, bool onus, const QList<TLiabilityEntry> &rows, const QString &kind,
               const std::function<QString(const TLiabilityEntry &)> &entry)
{
    const QString was = agree(sex, u"привлекался", u"привлекалась");
    if (rows.isEmpty()) {
        out->append(onus ? QStringLiteral("Ранее %1 к %2 ответственности.").arg(was, kind)
                         : QStringLiteral("Ранее к %1 ответственности не %2.").arg(kind, was));
        return;
    }
    out->append(QStringLiteral("Ранее %1 к %2 ответственности:").arg(was, kind));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        QString text = entry(rows[i]);
        if (text.isEmpty())
            text = QStringLiteral("без подробностей");
        const bool last = i + 1 == rows.size();
        out->append(last ? sentence(text) : text + u';');
    }
}

QString statements(const QList<TDescriptionEntry> &rows)
{
    QStringList sentences;
    for (const TDescriptionEntry &d : rows) {
        const QString title = d.title.trimmed(), value = d.value.trimmed();
        if (title.isEmpty() && value.isEmpty())
            continue;
        // "По месту жительства" + "удовлетворительно" reads as a sentence with the verb;
        // a title of another kind ("Соседи") is followed by what was said of it
        if (title.isEmpty())
            sentences.append(sentence(value));
        else if (value.isEmpty())
            sentences.append(sentence(title));
        else if (title.startsWith(QStringLiteral("по "), Qt::CaseInsensitive) &&
                 !value.contains(QStringLiteral("характеризуется"), Qt::CaseInsensitive))
            sentences.append(sentence(title + QStringLiteral(" характеризуется ") + value));
        else
            sentences.append(sentence(title + QStringLiteral(": ") + value));
    }
    return sentences.join(u' ');
}

} // namespace

QString birthDateWords(const PartialDate &d, int recordSex, const QString &patronymic)
{
    const QString born = agree(ru::sexOf(recordSex, patronymic), u"родившегося", u"родившуюся");
    if (d.isWhole())
        return QStringLiteral("%1.%2.%3 года рождения")
            .arg(d.day, 2, 10, QLatin1Char('0'))
            .arg(d.month, 2, 10, QLatin1Char('0'))
            .arg(d.year, 4, 10, QLatin1Char('0'));
    const QString year = QStringLiteral("%1").arg(d.year, 4, 10, QLatin1Char('0'));
    if (d.knowsMonth() && d.knowsDay())
        return QStringLiteral("%1 %2 %3").arg(born).arg(d.day).arg(ru::monthIn(d.month, ru::Case::Genitive));
    if (d.knowsMonth())
        return d.knowsYear() ? QStringLiteral("%1 в %2 %3 года")
                                   .arg(born, ru::monthIn(d.month, ru::Case::Prepositional), year)
                             : QStringLiteral("%1 в %2").arg(born, ru::monthIn(d.month, ru::Case::Prepositional));
    if (d.knowsYear())
        return QStringLiteral("%1 года рождения").arg(year);
    return QString();
}

QString subjectLine(const TCharacteristic &c)
{
    const QString name = ru::fullNameIn(c.surname, c.givenName, c.patronymic, sexOf(c), ru::Case::Accusative);
    const QString typed = c.birthDate.trimmed();
    QString born;
    bool words = false;
    if (const auto d = PartialDate::parse(typed))
        born = birthDateWords(*d, c.sex, c.patronymic);
    else if (!typed.isEmpty()) {
        born = QStringLiteral("дата рождения: ") + typed;
        words = true;
    }
    if (name.isEmpty())
        return born.isEmpty() ? QString() : capitalized(born);
    if (born.isEmpty())
        return QStringLiteral("на ") + name;
    return words ? QStringLiteral("на %1 (%2)").arg(name, born) : QStringLiteral("на %1, %2").arg(name, born);
}

QStringList bodyParagraphs(const TCharacteristic &c, const FormatSettings &fs)
{
    QStringList out;
    const ru::Sex sex = sexOf(c);
    if (const QString a = addresses(c); !a.isEmpty())
        out.append(a);
    out.append(family(c, fs));
    liability(&out, sex, c.criminalOnus, c.previousConviction, QStringLiteral("уголовной"),
              [&](const TLiabilityEntry &r) { return criminalEntry(r, sex, fs); });
    liability(&out, sex, c.administrativeOnus, c.previousAdministrative, QStringLiteral("административной"),
              [&](const TLiabilityEntry &r) { return administrativeEntry(r, fs); });
    if (const QString s = statements(c.description); !s.isEmpty())
        out.append(s);
    for (const QString &line : c.comment) {
        if (!line.trimmed().isEmpty())
            out.append(line.trimmed());
    }
    return out;
}

QString moneyText(double amount)
{
    const qint64 kopecks = qint64(std::llround(amount * 100));
    QString whole = QString::number(kopecks / 100);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QChar(0x00A0));
    const qint64 rest = kopecks % 100;
    return rest ? QStringLiteral("%1,%2 руб.").arg(whole).arg(rest, 2, 10, QLatin1Char('0'))
                : QStringLiteral("%1 руб.").arg(whole);
}

} // namespace doc
