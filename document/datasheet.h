// SPDX-License-Identifier: GPL-3.0-or-later
// The data sheet ("Сведения"): every value the file holds under its label, the lists as
// tables.
#pragma once

#include "characteristic.h"
#include "page.h"
#include "textforms.h"

#include <QList>

namespace doc {

// The data sheet's title and values, after the requisites and before the signature. Nothing
// empty is given a label.
void appendSheetBody(QList<Block> *blocks, const TCharacteristic &c, const FormatSettings &fs);

} // namespace doc
