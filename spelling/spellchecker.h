// SPDX-License-Identifier: GPL-3.0-or-later
// Russian spelling: which words of a text are misspelt, what they may have been meant to be,
// and the user's own words. Without a dictionary installed every word counts as correct.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QStringList>

#include <memory>

class Hunspell;

class SpellChecker
{
public:
    struct Range
    {
        qsizetype start;
        qsizetype length;
        friend bool operator==(const Range &, const Range &) = default;
    };

    // The folders Debian installs Hunspell and Myspell dictionaries into.
    static QStringList systemDictionaryFolders();
    // The user's own words: XDG_DATA_HOME/orvalis/words.txt, one a line.
    static QString defaultPersonalFile();

    // Loads `language` (ru_RU) from the first folder that has it; reads the personal words.
    SpellChecker(const QStringList &folders = systemDictionaryFolders(),
                 const QString &personalFile = defaultPersonalFile(),
                 const QString &language = QStringLiteral("ru_RU"));
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    bool hasDictionary() const { return bool(m_hunspell); }

    bool isCorrect(const QString &word) const;
    QStringList suggestions(const QString &word, int max = 6) const;
    // The misspelt words of a text.
    QList<Range> misspelt(QStringView text) const;
    // The word at a position of the text, or an empty range.
    static Range wordAt(QStringView text, qsizetype position);
    static QList<Range> words(QStringView text);

    // Counts the word as correct from now on and keeps it in the personal list (a file of the
    // user's alone); false with the reason when the list could not be written. A word with only
    // its first letter a capital counts in small letters too.
    bool addToPersonal(const QString &word, QString *error = nullptr);
    // Counts the word as correct until the program ends (in small letters too, as above).
    void ignore(const QString &word);

private:
    std::string encoded(const QString &word) const;
    QString decoded(const std::string &text) const;

    std::unique_ptr<Hunspell> m_hunspell;
    QString m_encoding;
    QString m_personalFile;
    QSet<QString> m_ignored;
};
