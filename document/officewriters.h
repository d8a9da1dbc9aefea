// SPDX-License-Identifier: GPL-3.0-or-later
// A page as the files office programs open: ODF text (LibreOffice) and Office Open XML
// WordprocessingML (Word's DOCX), each with its page (A4, the national margins, page numbers
// from the second page), paragraph styles and the serif face.
#pragma once

#include "page.h"

#include <QByteArray>
#include <QString>

namespace doc {

// Each returns false and sets *error (in Russian) when the package could not be made.
bool writeOdt(const Page &page, QByteArray *bytes, QString *error);
bool writeDocx(const Page &page, QByteArray *bytes, QString *error);

} // namespace doc
