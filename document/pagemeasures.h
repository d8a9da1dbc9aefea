// SPDX-License-Identifier: GPL-3.0-or-later
// The page of Russian organisational documents, which every format lays out: A4, margins of
// 20 mm left, top and bottom and 10 mm right; the body in a serif face at 14 pt, tables at
// 12 pt, paragraphs indented 1.25 cm.
#pragma once

#include <QString>

namespace doc {

inline constexpr double kLeftMarginMm = 20, kRightMarginMm = 10, kTopMarginMm = 20, kBottomMarginMm = 20;
// the text's width: A4 less the margins
inline constexpr double kTextWidthMm = 210 - kLeftMarginMm - kRightMarginMm;
inline constexpr double kBodyPt = 14, kTablePt = 12, kIndentCm = 1.25;

// Liberation Serif has the metrics of Times New Roman, which documents from Windows use.
inline QString fontFamily()
{
    return QStringLiteral("Liberation Serif");
}

} // namespace doc
