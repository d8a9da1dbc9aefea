// SPDX-License-Identifier: GPL-3.0-or-later
// The characteristic in sentences.
#include "prose.h"

#include "names.h"
#include "plural.h"

#include <QRegularExpression>

#include <cmath>
#include <functional>

namespace doc {
namespace {

using ru::agree;

QString capitalized(QString text)
{
    // An empty text has no first character to index, hence the check; the rest of the text keeps
    // its case.
    if (!text.isEmpty())
        text[0] = text[0].toUpper();
    return text;
}

// A full stop unless the text ends a sentence already.
QString sentence(const QString &text)
{
    QString t = capitalized(text.trimmed());
    // back() needs a text that is not empty. A closing bracket or quote is not in the set, so a
    // full stop still follows it.
    if (!t.isEmpty() && !QStringView(u".!?…").contains(t.back()))
        t += u'.';
    return t;
}

QString date(QDate d)
{
    return d.toString(QStringLiteral("dd.MM.yyyy"));
}

// A date as the document writes it, ДД.ММ.ГГГГ; empty for the file's "no date".
QString heldDateText(QDate d)
{
    const std::optional<QDate> held = heldDate(d);
    return held ? date(*held) : QString();
}

QString addresses(const TCharacteristic &c)
{
    const ru::Sex sex = documentSex(c);
    const QString subject = nameIn(c, sex, ru::Case::Nominative);
    const QString registered = c.registrationAddress.trimmed(), resides = c.resideAddress.trimmed();
    // a date the file holds as it was typed (no reader could tell it) is given as typed
    const auto heldAddressDate = [](const AddressDate &d) {
        return d.value ? heldDateText(d.date()) : d.unread.trimmed();
    };
    const QString since = heldAddressDate(c.registrationDate), residesSince = heldAddressDate(c.resideDate);
    // "имеет регистрацию" says it without a word of either sex
    const QString isRegistered = sex == ru::Sex::Unknown
                                     ? QStringLiteral("имеет регистрацию")
                                     : agree(sex, u"зарегистрирован", u"зарегистрирована");
    // the date before the address: an address ends in anything, a date after it reads as its part;
    // the file's "no date" is no date at all and is left out
    const auto from = [](const QString &d) {
        return d.isEmpty() ? QString() : QStringLiteral("с %1 ").arg(d);
    };
    QStringList clauses;
    if (!registered.isEmpty() && registered == resides && since == residesSince)
        clauses.append(
            QStringLiteral("%1%2 и проживает по адресу: %3").arg(from(since), isRegistered, registered));
    else {
        if (!registered.isEmpty())
            clauses.append(QStringLiteral("%1%2 по адресу: %3").arg(from(since), isRegistered, registered));
        if (!resides.isEmpty())
            clauses.append(QStringLiteral("%1проживает по адресу: %2").arg(from(residesSince), resides));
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
        // an empty field is stored as 0: no salary anybody stated
        if (salary.isEmpty() || (amount && *amount == 0))
            sentences.append(QStringLiteral("Работает."));
        else if (amount && std::isfinite(*amount) && *amount >= 0)
            sentences.append(
                QStringLiteral("Работает, размер заработной платы — %1").arg(moneyText(*amount)));
        else
            sentences.append(QStringLiteral("Работает, размер заработной платы: %1.").arg(salary));
    } else {
        sentences.append(QStringLiteral("Не работает."));
    }
    return sentences.join(u' ');
}

// An article of a code as an official writes it: "ч. 1 ст. 158 УК РФ", "ст. 20.1 КоАП РФ" (the
// country added where it was left out). Empty for text that names no article.
QString article(const QString &text)
{
    static const QRegularExpression named(QStringLiteral("(^|[\\s(])(ст\\.|статья|статье|статьи)\\s*\\d"),
                                          QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression code(QStringLiteral("\\b(УК|КоАП|КОАП)(\\s+(РФ|России))?\\.?$"),
                                         QRegularExpression::UseUnicodePropertiesOption);
    QString t = text.trimmed();
    if (!named.match(t).hasMatch())
        return QString();
    t.replace(QRegularExpression(QStringLiteral("^(статья|статье|статьи)\\s*"),
                                 QRegularExpression::CaseInsensitiveOption),
              QStringLiteral("ст. "));
    const QRegularExpressionMatch m = code.match(t);
    if (m.hasMatch()) {
        const QString name =
            m.captured(1).toUpper() == u"КОАП" ? QStringLiteral("КоАП") : QStringLiteral("УК");
        t = t.left(m.capturedStart(1)) + name + QStringLiteral(" РФ");
    }
    while (t.endsWith(u'.') && !t.endsWith(QStringLiteral("ст.")))
        t.chop(1);
    return t;
}

// "за преступление средней тяжести", "за тяжкое преступление", "по ч. 1 ст. 158 УК РФ"; a text
// of the user's own after "за преступление" in brackets.
QString offence(const QString &heaviness)
{
    static const char16_t *const phrases[] = {u"за преступление небольшой тяжести",
                                              u"за преступление средней тяжести", u"за тяжкое преступление",
                                              u"за особо тяжкое преступление"};
    const QString h = heaviness.trimmed();
    if (h.isEmpty())
        return QStringLiteral("за преступление");
    const qsizetype i = severity_names.indexOf(h.toLower());
    if (i >= 0)
        return QString::fromUtf16(phrases[i]);
    if (const QString a = article(h); !a.isEmpty())
        return QStringLiteral("по ") + a;
    return QStringLiteral("за преступление (%1)").arg(h);
}

QString criminalEntry(const TLiabilityEntry &r, ru::Sex sex, const FormatSettings &fs)
{
    // with the sex unknown the noun says it: "осуждение по ч. 1 ст. 158 УК РФ"
    QString what =
        (sex == ru::Sex::Unknown ? QStringLiteral("осуждение") : agree(sex, u"осуждён", u"осуждена")) + u' ' +
        offence(r.heaviness);
    if (r.infancy)
        what += QStringLiteral(", совершённое в несовершеннолетнем возрасте,");
    what += r.deprivation ? QStringLiteral(" к реальному лишению свободы")
                          : QStringLiteral(" без реального лишения свободы");
    if (r.respite)
        what += QStringLiteral(", с отсрочкой исполнения приговора");
    const QString when = rowDateText(r.date, fs);
    return when.isEmpty() ? capitalized(what) : when + QStringLiteral(" — ") + what;
}

// An administrative entry's "heaviness" holds what the person was held liable under
// ("ст. 20.1 КоАП"). Administrative liability knows no deprivation of liberty and no crime: of
// the flags only the minor's age and a deferred execution are said.
QString administrativeEntry(const TLiabilityEntry &r, const FormatSettings &fs)
{
    QStringList parts;
    if (const QString under = r.heaviness.trimmed(); !under.isEmpty()) {
        const QString a = article(under);
        parts.append(a.isEmpty() ? under : QStringLiteral("по ") + a);
    }
    if (r.infancy)
        parts.append(QStringLiteral("в несовершеннолетнем возрасте"));
    if (r.respite)
        parts.append(QStringLiteral("с отсрочкой исполнения постановления"));
    const QString when = rowDateText(r.date, fs);
    const QString what = parts.join(QStringLiteral(", "));
    if (when.isEmpty())
        return capitalized(what);
    return what.isEmpty() ? when : when + QStringLiteral(" — ") + what;
}

// The entries of a list as paragraphs: the first says what follows, each entry ends with ";",
// the last with a full stop.
void liability(QStringList *out, ru::Sex sex, bool onus, const QList<TLiabilityEntry> &rows,
               const QString &kind, const std::function<QString(const TLiabilityEntry &)> &entry)
{
    const QList<TLiabilityEntry> held = heldRows(rows);
    if (sex == ru::Sex::Unknown) {
        // the words of an office's reference, which agree with nobody
        if (held.isEmpty())
            out->append(onus
                            ? QStringLiteral("Имеются сведения о привлечении к %1 ответственности.").arg(kind)
                            : noLiabilitySentence(sex, kind));
        else
            out->append(QStringLiteral("Сведения о привлечении к %1 ответственности:").arg(kind));
    } else {
        const QString was = agree(sex, u"привлекался", u"привлекалась");
        if (held.isEmpty())
            out->append(onus ? QStringLiteral("Ранее %1 к %2 ответственности.").arg(was, kind)
                             : noLiabilitySentence(sex, kind));
        else
            out->append(QStringLiteral("Ранее %1 к %2 ответственности:").arg(was, kind));
    }
    for (qsizetype i = 0; i < held.size(); ++i) {
        QString text = entry(held[i]);
        if (text.isEmpty())
            text = QStringLiteral("без подробностей");
        const bool last = i + 1 == held.size();
        out->append(last ? sentence(text) : text + u';');
    }
}

// The assessments a statement's value may be alone ("положительно", "удовлетворительно"), which
// need the verb "характеризуется" to make a sentence.
bool isAssessment(const QString &value)
{
    static const QRegularExpression assessment(
        QStringLiteral("^(в целом |в основном |крайне |резко |исключительно |только )?(положительно|"
                       "удовлетворительно|неудовлетворительно|посредственно|отрицательно|нейтрально|хорошо|"
                       "отлично|плохо|с положительной стороны|с отрицательной стороны)([,;.]|\\s|$)"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return assessment.match(value).hasMatch();
}

// Who speaks, as a statement's title names them, and how a sentence says it: with an
// assessment alone ("Соседями характеризуется положительно") and with a clause of its own ("От
// соседей жалоб не поступало"). The title in lower case; add to it as met.
struct Speaker
{
    const char16_t *title, *assessing, *clause;
};
const Speaker kSpeakers[] = {
    {u"соседи", u"Соседями характеризуется", u"От соседей"},
    {u"соседями", u"Соседями характеризуется", u"От соседей"},
    {u"родственники", u"Родственниками характеризуется", u"От родственников"},
    {u"коллеги", u"Коллегами характеризуется", u"От коллег"},
    {u"руководство", u"Руководством характеризуется", u"От руководства"},
    {u"администрация", u"Администрацией характеризуется", u"От администрации"},
    {u"участковый", u"Участковым уполномоченным полиции характеризуется",
     u"По сведениям участкового уполномоченного полиции,"},
    {u"жители", u"Жителями характеризуется", u"От жителей"},
};

// Words a circumstance begins with ("По месту жительства", "В быту", "На работе"): the
// statement reads as one sentence with the verb, "По месту жительства характеризуется
// посредственно", "В быту жалоб не поступало".
bool isCircumstance(const QString &title)
{
    static const QRegularExpression circumstance(
        QStringLiteral("^(по|в|во|на|со|с|среди|у|за|при|в период|во время)\\s"),
        QRegularExpression::CaseInsensitiveOption | QRegularExpression::UseUnicodePropertiesOption);
    return circumstance.match(title).hasMatch();
}

QString lowerFirst(QString text)
{
    // the first word in lower case unless it is a name or an abbreviation (two capitals)
    if (text.size() > 1 && text[0].isUpper() && !text[1].isUpper())
        text[0] = text[0].toLower();
    return text;
}

// Each statement a sentence with its verb. A title alone says nothing of the person and is left
// out; a value alone is said as it stands, an assessment alone with "характеризуется".
QString statements(const QList<TDescriptionEntry> &rows)
{
    static const QRegularExpression verb(QStringLiteral("^характеризу"),
                                         QRegularExpression::CaseInsensitiveOption);
    QStringList sentences;
    for (const TDescriptionEntry &d : rows) {
        QString title = d.title.trimmed(), value = d.value.trimmed();
        while (title.endsWith(u':') || title.endsWith(u'.') || title.endsWith(u'—') || title.endsWith(u'-'))
            title = title.chopped(1).trimmed();
        if (value.isEmpty())
            continue;
        const bool assessment = isAssessment(value);
        if (title.isEmpty()) {
            sentences.append(
                sentence(assessment ? QStringLiteral("характеризуется ") + lowerFirst(value) : value));
            continue;
        }
        const Speaker *speaker = nullptr;
        for (const Speaker &s : kSpeakers) {
            if (title.toLower() == QStringView(s.title))
                speaker = &s;
        }
        if (speaker) {
            sentences.append(sentence(QString::fromUtf16(assessment ? speaker->assessing : speaker->clause) +
                                      u' ' + lowerFirst(value)));
        } else if (verb.match(value).hasMatch() || (isCircumstance(title) && !assessment)) {
            sentences.append(sentence(title + u' ' + lowerFirst(value)));
        } else if (isCircumstance(title) || assessment) {
            sentences.append(sentence(title + QStringLiteral(" характеризуется ") + lowerFirst(value)));
        } else {
            // a title of another kind: what was said of it after a dash, as a reference lists it
            sentences.append(sentence(title + QStringLiteral(" — ") + lowerFirst(value)));
        }
    }
    return sentences.join(u' ');
}

} // namespace

QString nameIn(const TCharacteristic &c, ru::Sex sex, ru::Case grammaticalCase)
{
    return ru::fullNameIn(ru::properName(c.surname), ru::properName(c.givenName),
                          ru::properName(c.patronymic), sex, grammaticalCase);
}

std::optional<QDate> heldDate(QDate d)
{
    if (!d.isValid() || d <= QDate(1899, 12, 30))
        return std::nullopt;
    return d;
}

QString rowDateText(const Typed<QDate> &typed, const FormatSettings &fs)
{
    if (typed.value)
        return heldDateText(*typed.value);
    if (const auto d = parseShortDate(typed.unread.trimmed(), fs))
        return heldDateText(*d);
    return typed.unread.trimmed();
}

bool isEmptyRow(const TLiabilityEntry &r)
{
    return (r.date.value ? !heldDate(*r.date.value) : r.date.unread.trimmed().isEmpty()) &&
           r.heaviness.trimmed().isEmpty();
}

QList<TLiabilityEntry> heldRows(const QList<TLiabilityEntry> &rows)
{
    QList<TLiabilityEntry> held;
    for (const TLiabilityEntry &r : rows) {
        if (!isEmptyRow(r))
            held.append(r);
    }
    return held;
}

ru::Sex documentSex(const TCharacteristic &c)
{
    const ru::Sex sex = ru::sexOf(c.sex, ru::properName(c.patronymic));
    return sex != ru::Sex::Unknown ? sex : ru::sexOfSurname(c.surname);
}

std::optional<PartialDate> readBirthDate(QStringView text)
{
    // the forms users type: DD/MM/YYYY as the dialog writes it, DD.MM.YYYY, MM.YYYY, YYYY, each
    // part maybe "??"; the year in four figures, or it was cut short and is no year
    static const QRegularExpression whole(
        QStringLiteral("^(\\?\\?|\\?|\\d{1,2}|)([./])(\\?\\?|\\?|\\d{1,2}|)\\2(\\?{1,4}|\\d{4})$"));
    static const QRegularExpression monthYear(QStringLiteral("^(\\?\\?|\\?|\\d{1,2})[./](\\?{1,4}|\\d{4})$"));
    static const QRegularExpression year(QStringLiteral("^(\\?{1,4}|\\d{4})$"));
    const QString t = text.trimmed().toString();
    QString day, month, y;
    if (const auto m = whole.match(t); m.hasMatch()) {
        day = m.captured(1);
        month = m.captured(3);
        y = m.captured(4);
    } else if (const auto m = monthYear.match(t); m.hasMatch()) {
        month = m.captured(1);
        y = m.captured(2);
    } else if (const auto m = year.match(t); m.hasMatch()) {
        y = m.captured(1);
    } else {
        return std::nullopt;
    }
    const auto part = [](const QString &p, int width) {
        return p.contains(u'?') || p.isEmpty() ? QString(width, u'?') : p.rightJustified(width, u'0');
    };
    // what the dialog's form says of a day in its month, its 29 February, its zeros
    return PartialDate::parse(part(day, 2) + u'/' + part(month, 2) + u'/' + part(y, 4));
}

QString birthDateWords(const PartialDate &d, ru::Sex sex)
{
    if (d.isWhole())
        return QStringLiteral("%1.%2.%3 года рождения")
            .arg(d.day, 2, 10, QLatin1Char('0'))
            .arg(d.month, 2, 10, QLatin1Char('0'))
            .arg(d.year, 4, 10, QLatin1Char('0'));
    const QString year = QStringLiteral("%1").arg(d.year, 4, 10, QLatin1Char('0'));
    if (d.knowsYear() && !d.knowsMonth())
        return QStringLiteral("%1 года рождения").arg(year);
    if (!d.knowsMonth())
        return QString();
    // "родившегося" agrees with the person; with the sex unknown the date goes in brackets
    if (sex == ru::Sex::Unknown)
        return QString();
    const QString born = agree(sex, u"родившегося", u"родившуюся");
    if (d.knowsDay())
        return QStringLiteral("%1 %2 %3").arg(born).arg(d.day).arg(ru::monthIn(d.month, ru::Case::Genitive));
    return d.knowsYear() ? QStringLiteral("%1 в %2 %3 года")
                               .arg(born, ru::monthIn(d.month, ru::Case::Prepositional), year)
                         : QStringLiteral("%1 в %2").arg(born, ru::monthIn(d.month, ru::Case::Prepositional));
}

QString subjectLine(const TCharacteristic &c)
{
    const ru::Sex sex = documentSex(c);
    const QString name = nameIn(c, sex, ru::Case::Accusative);
    const QString typed = c.birthDate.trimmed();
    QString born, bracket;
    if (const auto d = readBirthDate(typed)) {
        born = birthDateWords(*d, sex);
        if (born.isEmpty() && d->knowsMonth())
            bracket = readableBirthDate(typed);
    } else if (!typed.isEmpty()) {
        bracket = typed; // a malformed date as typed: never a guess at what was meant
    }
    if (!bracket.isEmpty())
        born = QStringLiteral("дата рождения: ") + bracket;
    if (name.isEmpty())
        return born.isEmpty() ? QString() : capitalized(born);
    if (born.isEmpty())
        return QStringLiteral("на ") + name;
    return !bracket.isEmpty() ? QStringLiteral("на %1 (%2)").arg(name, born)
                              : QStringLiteral("на %1, %2").arg(name, born);
}

QString readableBirthDate(const QString &text)
{
    const std::optional<PartialDate> date = readBirthDate(text);
    if (!date)
        return text.trimmed();
    const int d = date->day, m = date->month;
    const bool knowsDay = date->knowsDay(), knowsMonth = date->knowsMonth(), knowsYear = date->knowsYear();
    const QString y = QStringLiteral("%1 г.").arg(date->year, 4, 10, QLatin1Char('0'));
    // What is known, in words, as an official writes a date known in part: "май 1980 г.",
    // "1980 г."; what is not known said only where the known part would mislead.
    if (knowsDay && knowsMonth)
        return QStringLiteral("%1 %2").arg(d).arg(ru::monthIn(m, ru::Case::Genitive)) +
               (knowsYear ? u' ' + y : QStringLiteral(", год неизвестен"));
    if (knowsMonth)
        return knowsYear ? QStringLiteral("%1 %2").arg(ru::monthIn(m, ru::Case::Nominative), y)
                         : QStringLiteral("%1, год неизвестен").arg(ru::monthIn(m, ru::Case::Nominative));
    if (knowsDay)
        return knowsYear ? QStringLiteral("%1, %2-е число, месяц неизвестен").arg(y).arg(d)
                         : QStringLiteral("%1-е число, месяц и год неизвестны").arg(d);
    return knowsYear ? y : QStringLiteral("неизвестна");
}

QString noLiabilitySentence(ru::Sex sex, const QString &kind)
{
    return sex == ru::Sex::Unknown
               ? QStringLiteral("Сведений о привлечении к %1 ответственности не имеется.").arg(kind)
               : QStringLiteral("Ранее к %1 ответственности не %2.")
                     .arg(kind, agree(sex, u"привлекался", u"привлекалась"));
}

QStringList bodyParagraphs(const TCharacteristic &c, const FormatSettings &fs)
{
    QStringList out;
    const ru::Sex sex = documentSex(c);
    if (const QString a = addresses(c); !a.isEmpty())
        out.append(a);
    out.append(family(c, fs));
    liability(&out, sex, c.criminalOnus, c.previousConviction, QStringLiteral("уголовной"),
              [&](const TLiabilityEntry &r) { return criminalEntry(r, sex, fs); });
    liability(&out, sex, c.administrativeOnus, c.previousAdministrative, QStringLiteral("административной"),
              [&](const TLiabilityEntry &r) { return administrativeEntry(r, fs); });
    if (const QString s = statements(c.description); !s.isEmpty())
        out.append(s);
    out += noteParagraphs(c.comment);
    return out;
}

QStringList noteParagraphs(const QStringList &lines)
{
    QStringList out;
    bool open = false; // the last paragraph may go on
    for (const QString &stored : lines) {
        const QString line = stored.trimmed();
        if (line.isEmpty()) {
            open = false; // an empty line ends a paragraph
            continue;
        }
        if (open && line.front().isLower()) {
            QString &last = out.last();
            // a hyphen the box broke the line after stays, with nothing between: "северо-западный"
            last += last.endsWith(u'-') ? line : u' ' + line;
        } else {
            out.append(line);
        }
        open = !QStringView(u".!?…:;»\")").contains(out.last().back());
    }
    return out;
}

QString moneyText(double amount)
{
    // in figures from the double itself: a sum too large for whole kopecks in 64 bits is still
    // its own number, never an overflow's
    const QString figures = QString::number(std::fabs(amount), 'f', 2);
    QString whole = figures.left(figures.indexOf(u'.'));
    const QString rest = figures.mid(figures.indexOf(u'.') + 1);
    for (qsizetype i = whole.size() - 3; i > 0; i -= 3)
        whole.insert(i, QChar(0x00A0));
    if (amount < 0 && figures != u"0.00")
        whole.prepend(u'-');
    return rest != u"00" ? QStringLiteral("%1,%2 руб.").arg(whole, rest)
                         : QStringLiteral("%1 руб.").arg(whole);
}

} // namespace doc
