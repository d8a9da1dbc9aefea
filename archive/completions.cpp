// SPDX-License-Identifier: GPL-3.0-or-later
#include "completions.h"

#include "inifile.h"
#include "textmatch.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

namespace archive {

namespace {

// Keeps, for each field, how often each value occurs, and ranks the values that match what is
// typed. Entries, the built-in phrases and a phrase file all go through count(), which files a
// text under its normalized form; offered() normalizes what is typed the same way, so the two can
// be compared directly. Only values with a positive count stay in the maps, and an entry is taken
// out again by counting it with a negative number. findPhraseFile() just looks for a path and
// counts nothing.
struct Shipped
{
    CompletionField field;
    const char16_t *text;
};
// What offices write in every other characteristic.
constexpr Shipped kShipped[] = {
    {CompletionField::StatementTitle, u"По месту жительства"},
    {CompletionField::StatementTitle, u"По месту работы"},
    {CompletionField::StatementTitle, u"По месту учёбы"},
    {CompletionField::StatementTitle, u"Соседи"},
    {CompletionField::StatementTitle, u"Родственники"},
    {CompletionField::StatementTitle, u"Участковый уполномоченный полиции"},
    {CompletionField::StatementValue, u"удовлетворительно"},
    {CompletionField::StatementValue, u"положительно"},
    {CompletionField::StatementValue, u"отрицательно"},
    {CompletionField::StatementValue, u"жалоб не поступало"},
    {CompletionField::StatementValue, u"жалобы поступали"},
    {CompletionField::StatementValue, u"спиртными напитками не злоупотребляет"},
    {CompletionField::StatementValue, u"злоупотребляет спиртными напитками"},
    {CompletionField::StatementValue, u"на учёте не состоит"},
    {CompletionField::Severity, u"небольшая тяжесть"},
    {CompletionField::Severity, u"средняя тяжесть"},
    {CompletionField::Severity, u"тяжкое"},
    {CompletionField::Severity, u"особо тяжкое"},
    {CompletionField::Severity, u"ст. 6.1.1 КоАП РФ (побои)"},
    {CompletionField::Severity, u"ст. 7.27 КоАП РФ (мелкое хищение)"},
    {CompletionField::Severity, u"ст. 12.8 КоАП РФ (управление в состоянии опьянения)"},
    {CompletionField::Severity, u"ст. 20.1 КоАП РФ (мелкое хулиганство)"},
    {CompletionField::Severity, u"ст. 20.20 КоАП РФ (потребление алкоголя в общественных местах)"},
    {CompletionField::Severity, u"ст. 20.21 КоАП РФ (появление в общественном месте в состоянии опьянения)"},
    {CompletionField::Severity, u"ст. 115 УК РФ (умышленное причинение лёгкого вреда здоровью)"},
    {CompletionField::Severity, u"ст. 119 УК РФ (угроза убийством)"},
    {CompletionField::Severity, u"ст. 158 УК РФ (кража)"},
    {CompletionField::Severity, u"ст. 161 УК РФ (грабёж)"},
    {CompletionField::Severity, u"ст. 228 УК РФ (незаконный оборот наркотических средств)"},
    {CompletionField::Severity,
     u"ст. 264.1 УК РФ (управление в состоянии опьянения лицом, подвергнутым наказанию)"},
};

// The sections of a phrase file and the field each fills, in lower case.
std::optional<CompletionField> fieldOfSection(const QString &name)
{
    static const QHash<QString, CompletionField> sections = {
        {QStringLiteral("фамилия"), CompletionField::Surname},
        {QStringLiteral("имя"), CompletionField::GivenName},
        {QStringLiteral("отчество"), CompletionField::Patronymic},
        {QStringLiteral("адрес"), CompletionField::Address},
        {QStringLiteral("тяжесть"), CompletionField::Severity},
        {QStringLiteral("что характеризуется"), CompletionField::StatementTitle},
        {QStringLiteral("как характеризуется"), CompletionField::StatementValue},
    };
    // The lookup uses the normalized name, so a key above has to be in that form already or its
    // section would never be found.
    const auto it = sections.constFind(normalized(name.trimmed()));
    if (it == sections.constEnd())
        return std::nullopt;
    return *it;
}

bool startsAWord(const QString &text, qsizetype at)
{
    // A digit belongs to a word as a letter does: in "ст. 158" the "158" at 4 starts a word, the
    // "58" at 5 does not. The test for 0 comes first, so the index never goes below the text.
    return at == 0 || !text.at(at - 1).isLetterOrNumber();
}

} // namespace

void Completions::count(CompletionField field, const QString &value, int times)
{
    const QString text = value.simplified();
    if (text.isEmpty() || times == 0)
        return;
    QHash<QString, Value> &counts = m_counts[size_t(field)];
    const QString key = normalized(text);
    Value &v = counts[key];
    // The first spelling is the one shown; later ones with the same key only add to its count.
    if (v.text.isEmpty())
        v.text = text;
    v.count += times;
    // With a count of 2 and `times` of -2 the value goes away altogether. `v` refers into the map,
    // so it must not be used after the removal.
    if (v.count <= 0)
        counts.remove(key);
}

// Taking an entry out needs the same values it was counted with, so call this with a negative
// number before the entry is overwritten.
void Completions::countEntry(const ArchiveEntry &entry, int times)
{
    if (!entry.isReadable())
        return;
    count(CompletionField::Surname, entry.surname, times);
    count(CompletionField::GivenName, entry.givenName, times);
    count(CompletionField::Patronymic, entry.patronymic, times);
    count(CompletionField::Address, entry.registrationAddress, times);
    count(CompletionField::Address, entry.resideAddress, times);
    for (const QString &text : entry.severities)
        count(CompletionField::Severity, text, times);
    for (const QString &text : entry.statementTitles)
        count(CompletionField::StatementTitle, text, times);
    for (const QString &text : entry.statementValues)
        count(CompletionField::StatementValue, text, times);
}

QStringList Completions::offered(CompletionField field, const QString &typed, int max) const
{
    const QString t = normalized(typed.simplified());
    if (t.size() < 2)
        return {};
    // The pointers lead into the map, which nothing here changes while they are in use.
    std::vector<std::pair<int, const Value *>> found; // 0: begins so, 1: a word of it does
    for (auto it = m_counts[size_t(field)].cbegin(); it != m_counts[size_t(field)].cend(); ++it) {
        if (it.key() == t)
            continue;
        if (it.key().startsWith(t)) {
            found.push_back({0, &it.value()});
            continue;
        }
        // The first hit may lie inside a word, so the search goes on from the next letter. With
        // "по" typed, "участковый уполномоченный полиции" is hit at 12, after a letter, and then
        // at 26, after a space, which counts. A hit at 0 was taken above, and -1 ends the loop.
        for (qsizetype at = it.key().indexOf(t); at > 0; at = it.key().indexOf(t, at + 1)) {
            if (startsAWord(it.key(), at)) {
                found.push_back({1, &it.value()});
                break;
            }
        }
    }
    // The kind outweighs the count: a value that begins so, seen once, comes before one seen fifty
    // times with only a later word that does. The hash has no order of its own, so the text
    // settles ties.
    std::sort(found.begin(), found.end(), [](const auto &a, const auto &b) {
        if (a.first != b.first)
            return a.first < b.first;
        if (a.second->count != b.second->count)
            return a.second->count > b.second->count;
        return a.second->text.localeAwareCompare(b.second->text) < 0;
    });
    QStringList out;
    for (const auto &[kind, value] : found) {
        if (out.size() >= max)
            break;
        out << value->text;
    }
    return out;
}

// Each call adds one more to every phrase, and clear() drops these with the rest.
void Completions::countShippedPhrases()
{
    for (const Shipped &s : kShipped)
        count(s.field, QString::fromUtf16(s.text));
}

// Every failure returns before the first phrase is counted, so the counts are then as they were.
// `error` must point to a string.
bool Completions::countPhraseFile(const QString &path, QString *error)
{
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        *error = file.errorString();
        return false;
    }
    constexpr qint64 kMaxBytes = 4 << 20; // a list of phrases, not an archive
    // One byte past the limit is asked for, which tells a file of exactly 4 MiB, still accepted,
    // from a longer one without reading the rest.
    const QByteArray bytes = file.read(kMaxBytes + 1);
    if (bytes.size() > kMaxBytes) {
        *error = QCoreApplication::translate("archive", "файл больше 4 МиБ");
        return false;
    }
    QString text;
    IniFile::Encoding encoding;
    if (!IniFile::decode(bytes, &text, &encoding, error))
        return false;
    std::optional<CompletionField> field;
    // The lines are views into `text`, which has to outlive the loop. Trimming also takes off the
    // "\r" of Windows line ends.
    for (QStringView line : QStringView(text).split(u'\n')) {
        line = line.trimmed();
        if (line.isEmpty() || line.startsWith(u';') || line.startsWith(u'#'))
            continue;
        if (line.startsWith(u'[') && line.endsWith(u']')) {
            // An unknown section empties `field`, so its phrases are skipped instead of joining
            // the section before it.
            field = fieldOfSection(line.sliced(1, line.size() - 2).toString());
            continue;
        }
        if (field)
            count(*field, line.toString());
    }
    return true;
}

QString Completions::findPhraseFile(const QString &folder)
{
    // QDir takes an empty path for the current directory, which would then be searched.
    if (folder.isEmpty())
        return QString();
    QDir dir(folder);
    for (;;) {
        // The folder counts before the name: a phrases.ini here wins over a фразы.ini further up.
        for (const QString &name : {QStringLiteral("фразы.ini"), QStringLiteral("phrases.ini")}) {
            if (QFileInfo(dir.filePath(name)).isFile())
                return dir.filePath(name);
        }
        if (!dir.cdUp())
            return QString();
    }
}

} // namespace archive
