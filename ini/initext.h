// SPDX-License-Identifier: GPL-3.0-or-later
// The texts of an INI value as the Windows program reads them: blanks, whole numbers.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

// Optional leading spaces, one sign, decimal digits or hexadecimal after $, x, X, 0x or 0X;
// nothing after; within signed 32 bits.
std::optional<int> parseWholeNumber(QStringView text, QString *error = nullptr);

// Blanks are spaces and tabs: what the INI files and the text forms trim.
inline bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}
QStringView trimmedBlanks(QStringView s);
