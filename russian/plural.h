// SPDX-License-Identifier: GPL-3.0-or-later
// A number with its noun in the form Russian asks for: 1 документ, 2 документа, 5 документов,
// 21 документ, 11 документов.
#pragma once

#include <QString>

namespace ru {

enum class Plural
{
    One, // 1, 21, 101 …, but not 11, 111
    Few, // 2–4, 22–24 …, but not 12–14
    Many // 0, 5–20, 25–30, 11–14 and the rest
};

Plural pluralOf(qint64 n);

// One of three texts by `n`, each with %1 where the number goes:
// counted(n, "записан %1 документ", "записано %1 документа", "записано %1 документов").
QString counted(qint64 n, const QString &one, const QString &few, const QString &many);

} // namespace ru
