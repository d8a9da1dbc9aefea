// SPDX-License-Identifier: GPL-3.0-or-later
// Names in their cases: tables of endings as the reference grammars give them, first match wins.
#include "names.h"

#include <QStringList>

#include <array>
#include <initializer_list>

namespace ru {
namespace {

// One ending of the nominative and what takes its place in the other five cases. `cut` letters
// go from the end of the word before the new ending is added; a rule without endings leaves
// the word as it is (it does not decline). In a suffix, 'C' stands for any consonant.
struct Rule
{
    std::u16string_view suffix;
    int cut = 0;
    std::array<std::u16string_view, 5> endings{}; // genitive, dative, accusative, instrumental, prepositional
};

constexpr std::u16string_view kConsonants = u"бвгджзйклмнпрстфхцчшщ";

// Nouns in -а/-я, the same for men and women: Глинка, Никита, Анна, Ваня, Илья, Мария.
#define RU_NOUNS_IN_A                                                                                        \
    Rule{u"ия", 1, {u"и", u"и", u"ю", u"ей", u"и"}}, Rule{u"ья", 1, {u"и", u"е", u"ю", u"ей", u"е"}},        \
        Rule{u"я", 1, {u"и", u"е", u"ю", u"ей", u"е"}}, Rule{u"ка", 1, {u"и", u"е", u"у", u"ой", u"е"}},     \
        Rule{u"га", 1, {u"и", u"е", u"у", u"ой", u"е"}}, Rule{u"ха", 1, {u"и", u"е", u"у", u"ой", u"е"}},    \
        Rule{u"жа", 1, {u"и", u"е", u"у", u"ей", u"е"}}, Rule{u"ша", 1, {u"и", u"е", u"у", u"ей", u"е"}},    \
        Rule{u"ча", 1, {u"и", u"е", u"у", u"ей", u"е"}}, Rule{u"ща", 1, {u"и", u"е", u"у", u"ей", u"е"}},    \
        Rule{u"ца", 1, {u"ы", u"е", u"у", u"ей", u"е"}}, Rule                                                \
    {                                                                                                        \
        u"а", 1,                                                                                             \
        {                                                                                                    \
            u"ы", u"е", u"у", u"ой", u"е"                                                                   \
        }                                                                                                    \
    }

// Nouns in a consonant, as men's names and surnames decline: Шмидт, Игорь, Андрей, Ковальчук.
#define RU_NOUNS_IN_A_CONSONANT                                                                              \
    Rule{u"ь", 1, {u"я", u"ю", u"я", u"ем", u"е"}}, Rule{u"й", 1, {u"я", u"ю", u"я", u"ем", u"е"}},          \
        Rule{u"ж", 0, {u"а", u"у", u"а", u"ем", u"е"}}, Rule{u"ш", 0, {u"а", u"у", u"а", u"ем", u"е"}},      \
        Rule{u"ч", 0, {u"а", u"у", u"а", u"ем", u"е"}}, Rule{u"щ", 0, {u"а", u"у", u"а", u"ем", u"е"}},      \
        Rule{u"ц", 0, {u"а", u"у", u"а", u"ем", u"е"}}, Rule                                                 \
    {                                                                                                        \
        u"C", 0,                                                                                             \
        {                                                                                                    \
            u"а", u"у", u"а", u"ом", u"е"                                                                   \
        }                                                                                                    \
    }

const Rule kMaleSurnames[] = {
    {u"ых"},
    {u"их"}, // Черных, Долгих: the same in every case
    // adjectives: Достоевский, Трубецкой, Толстой, Белый, Рыжий, Синий
    {u"кий", 2, {u"ого", u"ому", u"ого", u"им", u"ом"}},
    {u"гий", 2, {u"ого", u"ому", u"ого", u"им", u"ом"}},
    {u"хий", 2, {u"ого", u"ому", u"ого", u"им", u"ом"}},
    {u"жий", 2, {u"его", u"ему", u"его", u"им", u"ем"}},
    {u"ший", 2, {u"его", u"ему", u"его", u"им", u"ем"}},
    {u"чий", 2, {u"его", u"ему", u"его", u"им", u"ем"}},
    {u"щий", 2, {u"его", u"ему", u"его", u"им", u"ем"}},
    {u"ний", 2, {u"его", u"ему", u"его", u"им", u"ем"}},
    {u"ий"}, // no rule tells an adjective in -ий from a foreign noun
    {u"ый", 2, {u"ого", u"ому", u"ого", u"ым", u"ом"}},
    {u"кой", 2, {u"ого", u"ому", u"ого", u"им", u"ом"}},
    {u"гой", 2, {u"ого", u"ому", u"ого", u"им", u"ом"}},
    {u"хой", 2, {u"ого", u"ому", u"ого", u"им", u"ом"}},
    {u"жой", 2, {u"ого", u"ому", u"ого", u"им", u"ом"}},
    {u"шой", 2, {u"ого", u"ому", u"ого", u"им", u"ом"}},
    {u"ой", 2, {u"ого", u"ому", u"ого", u"ым", u"ом"}},
    // possessive surnames: Кузнецов, Лебедев, Ковалёв, Пушкин, Птицын
    {u"ов", 0, {u"а", u"у", u"а", u"ым", u"е"}},
    {u"ев", 0, {u"а", u"у", u"а", u"ым", u"е"}},
    {u"ёв", 0, {u"а", u"у", u"а", u"ым", u"е"}},
    {u"ин", 0, {u"а", u"у", u"а", u"ым", u"е"}},
    {u"ын", 0, {u"а", u"у", u"а", u"ым", u"е"}},
    RU_NOUNS_IN_A,
    RU_NOUNS_IN_A_CONSONANT,
};

const Rule kFemaleSurnames[] = {
    {u"ых"},
    {u"их"},
    {u"ова", 1, {u"ой", u"ой", u"у", u"ой", u"ой"}},
    {u"ева", 1, {u"ой", u"ой", u"у", u"ой", u"ой"}},
    {u"ёва", 1, {u"ой", u"ой", u"у", u"ой", u"ой"}},
    {u"ина", 1, {u"ой", u"ой", u"у", u"ой", u"ой"}},
    {u"ына", 1, {u"ой", u"ой", u"у", u"ой", u"ой"}},
    {u"жая", 2, {u"ей", u"ей", u"ую", u"ей", u"ей"}},
    {u"шая", 2, {u"ей", u"ей", u"ую", u"ей", u"ей"}},
    {u"чая", 2, {u"ей", u"ей", u"ую", u"ей", u"ей"}},
    {u"щая", 2, {u"ей", u"ей", u"ую", u"ей", u"ей"}},
    {u"ая", 2, {u"ой", u"ой", u"ую", u"ой", u"ой"}}, // Достоевская, Толстая
    {u"яя", 2, {u"ей", u"ей", u"юю", u"ей", u"ей"}},
    RU_NOUNS_IN_A,
    // a woman's surname in a consonant or another vowel does not decline
};

const Rule kMaleNames[] = {
    {u"ий", 1, {u"я", u"ю", u"я", u"ем", u"и"}}, // Дмитрий, Юрий, Георгий
    RU_NOUNS_IN_A,
    RU_NOUNS_IN_A_CONSONANT,
};

const Rule kFemaleNames[] = {
    RU_NOUNS_IN_A, {u"ь", 1, {u"и", u"и", u"ь", u"ью", u"и"}}, // Любовь, Нинель
};

const Rule kPatronymics[] = {
    {u"ич", 0, {u"а", u"у", u"а", u"ем", u"е"}}, // Петрович, Сергеевич, Никитич
    {u"на", 1, {u"ы", u"е", u"у", u"ой", u"е"}}, // only after the checks of sexOfPatronymic
};

#undef RU_NOUNS_IN_A
#undef RU_NOUNS_IN_A_CONSONANT

// Foreign surnames in -а or -я stressed on the last syllable (most of them French), which do not
// decline for either sex: "на Дюма", "о Золя". A surname in -а or -я after a vowel (Моруа,
// Делакруа, Гарсиа) does not either and needs no place here. Lower case; add to it as met.
const std::u16string_view kStressedForeignSurnames[] = {
    u"дюма",   u"золя",  u"дега",  u"тома",    u"петипа", u"ферма",
    u"труайя", u"дрюон", u"сарду", u"гамарра", u"шеба",
};

// First parts of French double given names, which stay as they are when the name declines:
// "Жан-Жака", "Жан-Полем", "Пьер-Огюсту". Lower case.
const std::u16string_view kFrenchFirstNames[] = {u"жан",  u"пьер", u"поль", u"луи",  u"шарль", u"франсуа",
                                                 u"клод", u"марк", u"жак",  u"мари", u"анн"};

// Given names whose stem changes: a vowel that drops, or ё that loses its stress.
struct StemChange
{
    std::u16string_view nominative;
    std::u16string_view stem; // the consonant endings go after it
};
const StemChange kMaleStemChanges[] = {{u"павел", u"павл"}, {u"лев", u"льв"}, {u"пётр", u"петр"}};

// Patronymics stressed on the ending, which take -ом: Ильичом, Лукичом.
const std::u16string_view kStressedPatronymics[] = {u"ильич", u"лукич", u"кузьмич", u"фомич"};

bool endsWith(std::u16string_view word, std::u16string_view suffix)
{
    if (suffix.size() > word.size())
        return false;
    const std::u16string_view tail = word.substr(word.size() - suffix.size());
    for (size_t i = 0; i < suffix.size(); ++i) {
        if (suffix[i] == u'C' ? kConsonants.find(tail[i]) == std::u16string_view::npos : suffix[i] != tail[i])
            return false;
    }
    return true;
}

std::u16string_view view(const QString &s)
{
    return {reinterpret_cast<const char16_t *>(s.utf16()), size_t(s.size())};
}

QString fromView(std::u16string_view s)
{
    return QString(reinterpret_cast<const QChar *>(s.data()), qsizetype(s.size()));
}

// An ending in the letters of its word: capitals after a word in capitals.
QString fitted(const QString &word, std::u16string_view ending)
{
    const QString e = fromView(ending);
    return word.size() > 1 && word == word.toUpper() && word != word.toLower() ? e.toUpper() : e;
}

template <size_t N> const Rule *ruleFor(const QString &lower, const Rule (&rules)[N])
{
    for (const Rule &r : rules) {
        if (endsWith(view(lower), r.suffix))
            return &r;
    }
    return nullptr;
}

// One word (no hyphen) in a case by a table.
template <size_t N> QString declined(const QString &word, Case c, const Rule (&rules)[N])
{
    if (c == Case::Nominative || word.isEmpty())
        return word;
    const QString lower = word.toLower();
    const Rule *rule = ruleFor(lower, rules);
    if (!rule || rule->endings[0].empty() || word.size() <= rule->cut + 1)
        return word;
    return word.left(word.size() - rule->cut) + fitted(word, rule->endings[int(c) - 1]);
}

// Each part of a hyphenated word on its own: Петров-Водкин, Анна-Мария.
template <class Decline> QString byParts(const QString &word, Decline decline)
{
    QStringList parts = word.split(u'-');
    for (QString &p : parts)
        p = decline(p);
    return parts.join(u'-');
}

QString maleName(const QString &word, Case c)
{
    if (c != Case::Nominative) {
        const QString lower = word.toLower();
        for (const StemChange &s : kMaleStemChanges) {
            if (view(lower) != s.nominative)
                continue;
            // the stem keeps the word's capitals: Павел → Павла, ПАВЕЛ → ПАВЛА
            QString stem = fromView(s.stem);
            if (word == word.toUpper())
                stem = stem.toUpper();
            else if (word.front().isUpper())
                stem.front() = stem.front().toUpper();
            return stem + fitted(word, ruleFor(lower, kMaleNames)->endings[int(c) - 1]);
        }
        if (lower == u"илья" && c == Case::Instrumental)
            return word.left(word.size() - 1) + fitted(word, u"ёй"); // stressed: Ильёй, not Ильей
    }
    return declined(word, c, kMaleNames);
}

} // namespace

Sex sexOfPatronymic(QStringView patronymic)
{
    const QString lower = patronymic.trimmed().toString().toLower();
    const auto v = view(lower);
    if (endsWith(v, u"ович") || endsWith(v, u"евич") || endsWith(v, u"ич"))
        return Sex::Male;
    if (endsWith(v, u"овна") || endsWith(v, u"евна") || endsWith(v, u"ична"))
        return Sex::Female;
    return Sex::Unknown;
}

Sex sexOfSurname(QStringView surname)
{
    const QString lower = surname.trimmed().toString().toLower();
    const auto v = view(lower);
    for (std::u16string_view f : {u"ова", u"ева", u"ёва", u"ина", u"ына", u"ская", u"цкая"}) {
        if (endsWith(v, f))
            return Sex::Female;
    }
    for (std::u16string_view m : {u"ов", u"ев", u"ёв", u"ин", u"ын", u"ский", u"цкий"}) {
        if (endsWith(v, m))
            return Sex::Male;
    }
    return Sex::Unknown;
}

Sex sexOf(int recordSex, QStringView patronymic)
{
    if (recordSex == 0)
        return Sex::Male;
    if (recordSex == 1)
        return Sex::Female;
    return sexOfPatronymic(patronymic);
}

// A surname that keeps its form in every case whatever the sex: see kStressedForeignSurnames.
bool stressedForeign(const QString &word)
{
    const QString lower = word.toLower();
    const auto v = view(lower);
    for (std::u16string_view s : kStressedForeignSurnames) {
        if (v == s)
            return true;
    }
    // -а after a vowel: Моруа, Делакруа, Гарсиа (-ая and -яя are Russian adjectives, which
    // decline, and so do Берия and Мария: a foreign one in -я comes from the table)
    constexpr std::u16string_view vowels = u"аеёиоуыэю";
    return v.size() >= 3 && v.back() == u'а' && vowels.find(v[v.size() - 2]) != v.npos;
}

QString surnameIn(const QString &surname, Sex sex, Case c)
{
    if (sex == Sex::Unknown)
        return surname;
    return byParts(surname, [&](const QString &p) {
        if (stressedForeign(p))
            return p;
        return sex == Sex::Male ? declined(p, c, kMaleSurnames) : declined(p, c, kFemaleSurnames);
    });
}

QString givenNameIn(const QString &givenName, Sex sex, Case c)
{
    if (sex == Sex::Unknown)
        return givenName;
    QStringList parts = givenName.split(u'-');
    for (qsizetype i = 0; i < parts.size(); ++i) {
        // of a French double name only the last part declines: Жан-Жака
        bool keep = false;
        if (i + 1 < parts.size()) {
            const QString lower = parts[i].toLower();
            for (std::u16string_view f : kFrenchFirstNames)
                keep = keep || view(lower) == f;
        }
        if (!keep)
            parts[i] = sex == Sex::Male ? maleName(parts[i], c) : declined(parts[i], c, kFemaleNames);
    }
    return parts.join(u'-');
}

QString patronymicIn(const QString &patronymic, Sex, Case c)
{
    // "Гейдар оглы", "Рашид кызы" and other forms of more than one word stay as written
    if (c == Case::Nominative || patronymic.contains(u' ') || sexOfPatronymic(patronymic) == Sex::Unknown)
        return patronymic;
    const QString lower = patronymic.toLower();
    for (std::u16string_view stressed : kStressedPatronymics) {
        if (view(lower) == stressed && c == Case::Instrumental)
            return patronymic + fitted(patronymic, u"ом");
    }
    return declined(patronymic, c, kPatronymics);
}

QString fullNameIn(const QString &surname, const QString &givenName, const QString &patronymic, Sex sex,
                   Case c)
{
    QStringList words;
    const QString s = surname.trimmed(), g = givenName.trimmed(), p = patronymic.trimmed();
    if (!s.isEmpty())
        words.append(surnameIn(s, sex, c));
    if (!g.isEmpty())
        words.append(givenNameIn(g, sex, c));
    if (!p.isEmpty())
        words.append(patronymicIn(p, sex, c));
    return words.join(u' ');
}

QString properName(const QString &name)
{
    // particles and the patronymics of Turkic peoples stay in lower case: де Голль, Гейдар оглы
    static const QStringList lowerWords =
        QStringLiteral("де дю фон ван дер ди да ле ла оглы кызы улы ибн бен").split(u' ');
    QString out = name.simplified();
    // what stands in for "no patronymic" in a form
    if (QStringView(u"-–—_.?").contains(out) && out.size() == 1)
        return QString();
    if (out.toLower() != out)
        return out; // capitals typed: the writer's own, as in МакДональд, д'Артаньян
    bool start = true;
    for (qsizetype i = 0; i < out.size(); ++i) {
        const QChar ch = out[i];
        if (start && ch.isLetter()) {
            qsizetype end = i;
            while (end < out.size() && out[end].isLetter())
                ++end;
            const bool particle = lowerWords.contains(out.mid(i, end - i)) && (i > 0 || end < out.size());
            if (!particle)
                out[i] = ch.toUpper();
            start = false;
        } else if (!ch.isLetter()) { // a space, a hyphen, an apostrophe: О'Коннор
            start = true;
        }
    }
    return out;
}

QString about(QStringView words)
{
    const QStringView w = words.trimmed();
    // е, ё, ю, я begin with a "й": "о Ерёмине", "о Юлии"
    if (!w.isEmpty() && QStringView(u"аиоуыэАИОУЫЭaeiouAEIOU").contains(w.front()))
        return QStringLiteral("об");
    return QStringLiteral("о");
}

QString monthIn(int month, Case c)
{
    // nominative, genitive, dative, accusative, instrumental, prepositional
    static const std::u16string_view months[12][6] = {
        {u"январь", u"января", u"январю", u"январь", u"январём", u"январе"},
        {u"февраль", u"февраля", u"февралю", u"февраль", u"февралём", u"феврале"},
        {u"март", u"марта", u"марту", u"март", u"мартом", u"марте"},
        {u"апрель", u"апреля", u"апрелю", u"апрель", u"апрелем", u"апреле"},
        {u"май", u"мая", u"маю", u"май", u"маем", u"мае"},
        {u"июнь", u"июня", u"июню", u"июнь", u"июнем", u"июне"},
        {u"июль", u"июля", u"июлю", u"июль", u"июлем", u"июле"},
        {u"август", u"августа", u"августу", u"август", u"августом", u"августе"},
        {u"сентябрь", u"сентября", u"сентябрю", u"сентябрь", u"сентябрём", u"сентябре"},
        {u"октябрь", u"октября", u"октябрю", u"октябрь", u"октябрём", u"октябре"},
        {u"ноябрь", u"ноября", u"ноябрю", u"ноябрь", u"ноябрём", u"ноябре"},
        {u"декабрь", u"декабря", u"декабрю", u"декабрь", u"декабрём", u"декабре"},
    };
    if (month < 1 || month > 12)
        return QString();
    return fromView(months[month - 1][int(c)]);
}

QString agree(Sex sex, QStringView male, QStringView female)
{
    if (sex == Sex::Male)
        return male.toString();
    if (sex == Sex::Female)
        return female.toString();
    qsizetype common = 0;
    while (common < male.size() && common < female.size() && male.at(common) == female.at(common))
        ++common;
    if (common == female.size())
        return male.toString();
    // the woman's ending after the man's word, from the letter before the two words part:
    // зарегистрирован(а), привлекался(лась)
    const qsizetype from = common == male.size() ? common : qMax<qsizetype>(0, common - 1);
    return male.toString() + u'(' + female.mid(from).toString() + u')';
}

} // namespace ru
