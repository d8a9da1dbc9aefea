// SPDX-License-Identifier: GPL-3.0-or-later
// Russian spelling over Hunspell.
#include "spellchecker.h"

#include "safewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QStringDecoder>
#include <QStringEncoder>

#include <hunspell.hxx>

#include <sys/stat.h>

namespace {

// Letters, and digits, which make a word no word of the dictionary ("5-й").
bool isWordChar(QChar c)
{
    // Marks count too, so a letter followed by a combining accent stays inside one word instead of
    // being cut at the accent.
    return c.isLetter() || c.isMark() || c.isDigit();
}

// An apostrophe or a hyphen joins the letters around it into one word ("кое-что").
bool joins(QStringView text, qsizetype i)
{
    const QChar c = text[i];
    // Both neighbours must be word characters, so a leading or trailing hyphen and a double one
    // ("а--б") separate words. The bounds are tested before the neighbours are read, which keeps i
    // - 1 and i + 1 inside the text.
    return (c == u'-' || c == u'\'' || c == u'’') && i > 0 && i + 1 < text.size() &&
           isWordChar(text[i - 1]) && isWordChar(text[i + 1]);
}

} // namespace

QStringList SpellChecker::systemDictionaryFolders()
{
    return {QStringLiteral("/usr/share/hunspell"), QStringLiteral("/usr/share/myspell"),
            QStringLiteral("/usr/share/myspell/dicts")};
}

QString SpellChecker::defaultPersonalFile()
{
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) +
           QStringLiteral("/orvalis/words.txt");
}

SpellChecker::SpellChecker(const QStringList &folders, const QString &personalFile, const QString &language)
    : m_personalFile(personalFile)
{
    for (const QString &folder : folders) {
        const QString aff = QDir(folder).filePath(language + QStringLiteral(".aff"));
        const QString dic = QDir(folder).filePath(language + QStringLiteral(".dic"));
        // Hunspell needs both files, so a folder with only one of them is passed over and the next
        // is tried.
        if (!QFileInfo(aff).isReadable() || !QFileInfo(dic).isReadable())
            continue;
        m_hunspell = std::make_unique<Hunspell>(QFile::encodeName(aff).constData(),
                                                QFile::encodeName(dic).constData());
        // Words cross to and from Hunspell as bytes in the dictionary's own encoding; encoded()
        // and decoded() rely on this name, so it is set before the personal words are added.
        m_encoding = QString::fromStdString(m_hunspell->get_dict_encoding());
        break;
    }
    // With no dictionary isCorrect() accepts everything, so the personal words would change
    // nothing.
    if (!m_hunspell)
        return;
    QFile personal(m_personalFile);
    if (personal.open(QIODevice::ReadOnly)) {
        for (const QByteArray &line : personal.readAll().split('\n')) {
            const QString word = QString::fromUtf8(line).trimmed();
            // The final newline leaves an empty last piece after the split; it is skipped here, as
            // blank lines are.
            if (!word.isEmpty())
                m_hunspell->add(encoded(word));
        }
    }
}

// Defined here, where Hunspell is a complete type: the header only declares it, and unique_ptr
// cannot delete an incomplete type.
SpellChecker::~SpellChecker() = default;

std::string SpellChecker::encoded(const QString &word) const
{
    if (m_encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return word.toStdString();
    QStringEncoder encoder(m_encoding.toLatin1().constData());
    // An encoding name Qt has no converter for falls back to UTF-8 bytes.
    return encoder.isValid() ? QByteArray(encoder.encode(word)).toStdString() : word.toStdString();
}

QString SpellChecker::decoded(const std::string &text) const
{
    if (m_encoding.compare(QLatin1String("UTF-8"), Qt::CaseInsensitive) == 0)
        return QString::fromStdString(text);
    QStringDecoder decoder(m_encoding.toLatin1().constData());
    return decoder.isValid() ? QString(decoder.decode(QByteArrayView(text.data(), qsizetype(text.size()))))
                             : QString::fromStdString(text);
}

namespace {

// The form a user's word is kept in. A word written with a capital only because it began a
// sentence or a field ("Кзнцв") is kept in small letters, which the checker also accepts with a
// capital; words in capitals or of mixed case ("МВД", "ОВДшник") stay as written.
QString keptForm(const QString &word)
{
    if (word.size() < 2 || !word.at(0).isUpper())
        return word;
    const QString rest = word.mid(1);
    // "Кзнцв" has the rest "знцв", already small, and becomes "кзнцв"; "ОВДшник" has "ВДшник" and
    // is kept. A single letter never gets this far.
    return rest == rest.toLower() ? word.toLower() : word;
}

} // namespace

bool SpellChecker::isCorrect(const QString &word) const
{
    // The small-letter lookup matches what ignore() stores through keptForm(): once "Кзнцв" is
    // ignored as "кзнцв", "Кзнцв" and "КЗНЦВ" pass as well.
    if (!m_hunspell || m_ignored.contains(word) || m_ignored.contains(word.toLower()))
        return true;
    // Words with digits ("5-й", "ст.20") are no words of a dictionary.
    for (QChar c : word) {
        if (c.isDigit())
            return true;
    }
    return m_hunspell->spell(encoded(word));
}

QStringList SpellChecker::suggestions(const QString &word, int max) const
{
    QStringList out;
    if (!m_hunspell)
        return out;
    for (const std::string &s : m_hunspell->suggest(encoded(word))) {
        if (out.size() >= max)
            break;
        out.append(decoded(s));
    }
    return out;
}

QList<SpellChecker::Range> SpellChecker::words(QStringView text)
{
    QList<Range> out;
    qsizetype i = 0;
    while (i < text.size()) {
        if (!isWordChar(text[i])) {
            ++i;
            continue;
        }
        const qsizetype start = i;
        // In "кое-что, да" the hyphen at 3 is joined and the comma at 7 ends the word, giving {0,
        // 7} and then {9, 2}.
        while (i < text.size() && (isWordChar(text[i]) || joins(text, i)))
            ++i;
        out.append({start, i - start});
    }
    return out;
}

SpellChecker::Range SpellChecker::wordAt(QStringView text, qsizetype position)
{
    for (const Range &r : words(text)) {
        // The end is inclusive, so a cursor just behind a word still finds it: in "кое-что, да"
        // position 7 gives {0, 7}, while 8 gives the empty {8, 0}. At least one character
        // separates two words, so no position fits both.
        if (position >= r.start && position <= r.start + r.length)
            return r;
    }
    return {position, 0};
}

QList<SpellChecker::Range> SpellChecker::misspelt(QStringView text) const
{
    QList<Range> out;
    if (!m_hunspell)
        return out;
    for (const Range &r : words(text)) {
        if (!isCorrect(text.mid(r.start, r.length).toString()))
            out.append(r);
    }
    return out;
}

bool SpellChecker::addToPersonal(const QString &written, QString *error)
{
    const QString word = keptForm(written);
    // Added in memory first, so the word is accepted for this run even when writing the list fails
    // below.
    if (m_hunspell)
        m_hunspell->add(encoded(word));
    const QFileInfo info(m_personalFile);
    if (!QDir().mkpath(info.absolutePath())) {
        if (error)
            *error = QCoreApplication::translate("spelling", "не удалось создать папку «%1»")
                         .arg(info.absolutePath());
        return false;
    }
    ::chmod(QFile::encodeName(info.absolutePath()).constData(), 0700);
    QByteArray bytes;
    QFile current(m_personalFile);
    // Read again at each addition, so words another instance has written since this one started
    // are carried over. A missing file leaves the bytes empty and the list starts with this word.
    if (current.open(QIODevice::ReadOnly))
        bytes = current.readAll();
    // A last line without its newline, as a hand edit may leave it, would otherwise run together
    // with the new word.
    if (!bytes.isEmpty() && !bytes.endsWith('\n'))
        bytes += '\n';
    bytes += word.toUtf8() + '\n';
    storage::WriteOptions options;
    options.newFileMode = 0600;
    return storage::replaceFile(m_personalFile, bytes, error, options);
}

void SpellChecker::ignore(const QString &word)
{
    m_ignored.insert(keptForm(word));
}
