// SPDX-License-Identifier: GPL-3.0-or-later
// A page in HTML: for the browser, and for Qt's rich text, which lays out the printed and PDF
// pages from it.
#pragma once

#include "page.h"

#include <QString>

namespace doc {

// Who lays the HTML out: Qt's rich text, for the printed and PDF pages, which the page layout
// keeps together by the anchors; or a browser, by its print rules.
enum class HtmlFor
{
    QtLayout,
    Browser
};
QString pageHtml(const Page &page); // for Qt's layout
QString pageHtml(const Page &page, HtmlFor reader);

// The anchor the HTML gives a paragraph kept with what follows it, for the page layout to find.
QString keepWithNextAnchor();
// The anchor of a paragraph at the foot of its page.
QString pageFootAnchor();

} // namespace doc
