// SPDX-License-Identifier: GPL-3.0-or-later
// What the window offers as the user types: the values the characteristics of a folder already
// hold (names, addresses, severities, statements), counted, and the office's usual phrases
// (statements, severities, articles), those shipped with the program and those of the office's
// own file.
#pragma once

#include "archiveentry.h"

#include <QHash>
#include <QString>
#include <QStringList>

#include <array>

namespace archive {

enum class CompletionField
{
    Surname,
    GivenName,
    Patronymic,
    Address, // registration and residence alike
    Severity,
    StatementTitle,
    StatementValue,
};
inline constexpr int kCompletionFields = 7;

class Completions
{
public:
    // A value of `field` seen `times` more (a negative number: fewer). Empty values are none.
    void count(CompletionField field, const QString &value, int times = 1);
    // The names, both addresses, the severities and the statements of a record of the folder:
    // a text counts once for each file that holds it.
    void countEntry(const ArchiveEntry &entry, int times = 1);
    void clear() { m_counts = {}; }

    // The values of `field` that begin with `typed`, then those with a word that begins so,
    // whatever the case and "ё" or "е", most frequent first (then in alphabetical order);
    // nothing for fewer than two letters typed, nor the very value typed.
    QStringList offered(CompletionField field, const QString &typed, int max = 12) const;

    // The phrases that come with the program, each counted once.
    void countShippedPhrases();
    // An office's phrase file: "[section]" lines (фамилия, имя, отчество, адрес, тяжесть,
    // что характеризуется, как характеризуется) and under each a phrase a line; ";" and "#"
    // begin a comment line. UTF-8 or Windows-1251. Returns false and sets *error when the file
    // is there but cannot be read; a missing file is no error.
    bool countPhraseFile(const QString &path, QString *error);
    // The office's phrase file for characteristics in `folder`: the nearest фразы.ini (or
    // phrases.ini) in it or a folder above it, as бланк.ini is found; empty when there is none.
    static QString findPhraseFile(const QString &folder);

private:
    struct Value
    {
        QString text; // as first seen
        int count = 0;
    };
    // by field, then by the value's normalized form
    std::array<QHash<QString, Value>, kCompletionFields> m_counts;
};

} // namespace archive
