// SPDX-License-Identifier: GPL-3.0-or-later
#include "typography.h"

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QRegularExpression>

#include <hyphen.h>

#include <cstdlib>

#if defined(__has_feature)
#if __has_feature(address_sanitizer)
#include <sanitizer/lsan_interface.h>
#define ORVALIS_LSAN 1
#endif
#endif

namespace ru {
namespace {

constexpr QChar kNoBreak(0x00A0);
constexpr QChar kSoftHyphen(0x00AD);

// A space or spaces, no-break ones included.
const QString kSpace = QStringLiteral("[ \\t\\x{00A0}]+");

struct Rule
{
    QRegularExpression pattern; // its first group is kept, the spaces after it made one no-break space
};

QList<Rule> noBreakRules()
{
    const auto rule = [](const QString &before, const QString &after, bool anyCase = false) {
        QRegularExpression::PatternOptions options = QRegularExpression::UseUnicodePropertiesOption;
        if (anyCase)
            options |= QRegularExpression::CaseInsensitiveOption;
        return Rule{QRegularExpression(QStringLiteral("(") + before + QStringLiteral(")") + kSpace +
                                           QStringLiteral("(?=") + after + QStringLiteral(")"),
                                       options)};
    };
    return {
        // initials: «П. И. Сидоров»; the surname before them: «Сидоров П. И.»
        rule(QStringLiteral("(?<![\\p{L}\\d])\\p{Lu}\\."), QStringLiteral("\\p{Lu}")),
        rule(QStringLiteral("\\p{L}\\p{L}"), QStringLiteral("\\p{Lu}\\.[ \\x{00A0}]?\\p{Lu}\\.")),
        // an abbreviation with the word or number it stands before; «г.» after a number is a
        // year's and goes with the number instead
        rule(QStringLiteral("(?<![\\p{L}\\d-])(?:ул|д|кв|ст|ч|п|пр|пер|корп|стр|обл|тел)\\."),
             QStringLiteral("[\\d\\p{Lu}«\"]"), true),
        rule(QStringLiteral("(?<!\\d[ \\x{00A0}])(?<![\\p{L}\\d-])г\\."), QStringLiteral("[\\d\\p{Lu}«\"]"),
             true),
        rule(QStringLiteral("№"), QStringLiteral("\\S")),
        // what follows a number: «1980 г.», «35 000 руб.», «5 %»
        rule(QStringLiteral("\\d"), QStringLiteral("(?:г|гг|руб|коп|тыс|млн|млрд)\\.|%"), true),
        // the thousands of a number
        rule(QStringLiteral("\\d"), QStringLiteral("\\d{3}(?!\\d)")),
        // a dash never begins a line
        rule(QStringLiteral("\\S"), QStringLiteral("—")),
    };
}

// The patterns, loaded once and kept for the program's life.
class Patterns
{
public:
    static const Patterns &instance()
    {
        static const Patterns patterns;
        return patterns;
    }
    HyphenDict *dictionary() const { return m_dict; }
    bool koi8() const { return m_koi8; }

    Patterns(const Patterns &) = delete;
    Patterns &operator=(const Patterns &) = delete;

private:
    HyphenDict *m_dict = nullptr;
    bool m_koi8 = false;

    Patterns()
    {
        const QString folder = qEnvironmentVariableIsSet("ORVALIS_HYPHEN_DIR")
                                   ? qEnvironmentVariable("ORVALIS_HYPHEN_DIR")
                                   : QStringLiteral("/usr/share/hyphen");
        const QString path = folder + QStringLiteral("/hyph_ru_RU.dic");
        if (!QFile::exists(path))
            return;
        {
#ifdef ORVALIS_LSAN
            // libhyphen 2.8 loses a few bytes of its own while it reads the patterns, once
            __lsan::ScopedDisabler once;
#endif
            m_dict = hnj_hyphen_load(QFile::encodeName(path).constData());
        }
        if (!m_dict)
            return;
        m_koi8 = QByteArray(m_dict->cset).trimmed().toUpper() == "KOI8-R";
        if (!m_koi8 && !m_dict->utf8) { // an encoding we do not write words in
            hnj_hyphen_free(m_dict);
            m_dict = nullptr;
        }
    }
    ~Patterns()
    {
        if (m_dict)
            hnj_hyphen_free(m_dict);
    }
};

// A lower-case Russian letter in KOI8-R, the encoding of Debian's patterns; 0 for another.
char koi8(QChar c)
{
    static const QString letters = QStringLiteral("юабцдефгхийклмнопярстужвьызшэщчъ");
    if (c == u'ё')
        return char(0xA3);
    const qsizetype i = letters.indexOf(c);
    return i < 0 ? 0 : char(0xC0 + i);
}

// One word of lower-case Russian letters with its soft hyphens.
QString hyphenatedWord(const QString &word, const Patterns &patterns)
{
    constexpr int kMin = 2; // letters left on a line and taken over
    QByteArray bytes;
    QList<qsizetype> ends; // the byte each letter ends with
    for (const QChar c : word) {
        if (patterns.koi8()) {
            const char k = koi8(c);
            if (!k)
                return word;
            bytes += k;
        } else {
            bytes += QString(c).toUtf8();
        }
        ends.append(bytes.size() - 1);
    }
    QByteArray hyphens(bytes.size() + 5, '\0');
    char **rep = nullptr;
    int *pos = nullptr, *cut = nullptr;
    const int failed =
        hnj_hyphen_hyphenate3(patterns.dictionary(), bytes.constData(), int(bytes.size()), hyphens.data(),
                              nullptr, &rep, &pos, &cut, kMin, kMin, kMin, kMin);
    // non-standard breaks, which Russian patterns do not have: not used
    if (rep) {
        for (qsizetype i = 0; i < bytes.size(); ++i)
            std::free(rep[i]);
    }
    std::free(rep);
    std::free(pos);
    std::free(cut);
    if (failed)
        return word;
    QString out;
    for (qsizetype i = 0; i < word.size(); ++i) {
        out += word[i];
        if (i >= kMin - 1 && i + kMin < word.size() && (hyphens[ends[i]] & 1))
            out += kSoftHyphen;
    }
    return out;
}

} // namespace

QString withNoBreakSpaces(const QString &text)
{
    static const QList<Rule> rules = noBreakRules();
    QString out = text;
    for (const Rule &rule : rules)
        out.replace(rule.pattern, QStringLiteral("\\1") + kNoBreak);
    return out;
}

bool canHyphenate()
{
    return Patterns::instance().dictionary() != nullptr;
}

QString hyphenated(const QString &text)
{
    const Patterns &patterns = Patterns::instance();
    if (!patterns.dictionary())
        return text;
    static const QRegularExpression word(
        QStringLiteral("(?<![\\p{L}\\d\\x{00AD}-])\\p{L}{5,}(?![\\p{L}\\d\\x{00AD}-])"),
        QRegularExpression::UseUnicodePropertiesOption);
    QString out;
    qsizetype from = 0;
    for (auto it = word.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        out += QStringView(text).mid(from, m.capturedStart() - from);
        const QString w = m.captured();
        out += w.front().isUpper() ? w : hyphenatedWord(w, patterns);
        from = m.capturedEnd();
    }
    out += QStringView(text).mid(from);
    return out;
}

} // namespace ru
