// SPDX-License-Identifier: GPL-3.0-or-later
// File names as the system keeps them: bytes, whatever they spell.
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

namespace storage {

// A name that is valid UTF-8 (nearly every one) becomes the text it spells. Each byte of a name
// that is not (a Windows archive unpacked here, an old USB stick: cp1251, cp866) is kept as a
// character of its own, U+DC80 plus the byte, as Python's "surrogateescape" does, so that the
// name turns back into the very bytes it came from. QFile::decodeName() puts U+FFFD in their
// place, and the file can no longer be found by the name it gives.
QString decodeFileName(QByteArrayView bytes);
QByteArray encodeFileName(QStringView name);

// The name for a person to read: bytes kept as above are shown as Windows-1251 would show
// them, the usual origin of such names in a Russian office.
QString displayFileName(QStringView name);

// The name for a script to read, one text per file: bytes kept as above are written "\xCF", a
// backslash "\\". Two files never share it, as they can share the name displayFileName() shows.
QString escapedFileName(QStringView name);

// A name as Qt's file dialogs give it back, where bytes that are no UTF-8 became U+FFFD: each
// such part of the path is looked up in its folder, whose entries are listed as bytes, and the
// one entry it can only be is taken with its own bytes. A name without U+FFFD, or one that fits
// no entry or more than one, comes back as it was.
QString recoverDialogName(const QString &name);

} // namespace storage
