// SPDX-License-Identifier: GPL-3.0-or-later
// A ZIP archive in memory, as office documents are packaged: each entry stored or deflated,
// names in UTF-8, one fixed time for all, so that the same document gives the same bytes.
// Over zlib, which every Qt program has loaded already: a ZIP library would be loaded at each
// start of the program for the export alone.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

namespace doc {

struct ZipEntry
{
    QString name;
    QByteArray bytes;
    bool stored = false; // not compressed: ODF's "mimetype" must be readable as it stands
};

// False, with the reason, for what ZIP without its 64-bit extension cannot hold.
bool zipArchive(const QList<ZipEntry> &entries, QByteArray *out, QString *error);

} // namespace doc
