// SPDX-License-Identifier: GPL-3.0-or-later
// A page in HTML: for the browser, and for Qt's rich text, which lays out the printed and PDF
// pages from it.
#pragma once

#include "page.h"

#include <QString>

namespace doc {

QString pageHtml(const Page &page);

// The anchor the HTML gives a paragraph kept with what follows it, for the page layout to find.
QString keepWithNextAnchor();
// The anchor of a paragraph at the foot of its page.
QString pageFootAnchor();

} // namespace doc
