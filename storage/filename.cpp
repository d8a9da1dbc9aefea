// SPDX-License-Identifier: GPL-3.0-or-later
// File names as the system keeps them.
#include "filename.h"

#include <QFile>
#include <QStringDecoder>

#include <dirent.h>

namespace storage {
namespace {

// Converts file names between the bytes the system keeps and QString, in both directions.
// sequenceLength() decides what counts as UTF-8; decodeFileName() turns each byte it rejects into
// kEscape plus that byte, and encodeFileName() subtracts kEscape again. The display and escaped
// forms start from the same decoded text but are for output only, while recoverDialogName()
// rebuilds a path by comparing folder entries.
constexpr char16_t kEscape = 0xDC00;

// A rejected byte is at least 0x80, since ASCII always decodes, so escapes start at U+DC80 rather
// than at kEscape itself.
bool isEscaped(QChar c)
{
    return c.unicode() >= 0xDC80 && c.unicode() <= 0xDCFF;
}

// The length of the valid UTF-8 sequence at `s` (at most `n` bytes there), or 0.
int sequenceLength(const unsigned char *s, qsizetype n, char32_t *code)
{
    const unsigned char b = s[0];
    int length;
    char32_t c;
    if (b < 0x80) {
        *code = b;
        return 1;
    } else if (b >= 0xC2 && b <= 0xDF) {
        length = 2;
        c = b & 0x1F;
    } else if (b >= 0xE0 && b <= 0xEF) {
        length = 3;
        c = b & 0x0F;
    } else if (b >= 0xF0 && b <= 0xF4) {
        length = 4;
        c = b & 0x07;
    } else {
        // Continuation bytes without a lead end here, and so do 0xC0 and 0xC1, which could only
        // begin overlong two-byte forms; that is why the later check covers lengths 3 and 4 alone.
        return 0;
    }
    if (n < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if ((s[i] & 0xC0) != 0x80)
            return 0;
        c = (c << 6) | (s[i] & 0x3F);
    }
    // Overlong forms, surrogates and what lies past Unicode are no UTF-8.
    if ((length == 3 && c < 0x800) || (length == 4 && (c < 0x10000 || c > 0x10FFFF)) ||
        (c >= 0xD800 && c <= 0xDFFF))
        return 0;
    *code = c;
    return length;
}

} // namespace

QString decodeFileName(QByteArrayView bytes)
{
    QString out;
    out.reserve(bytes.size());
    const auto *s = reinterpret_cast<const unsigned char *>(bytes.data());
    for (qsizetype i = 0; i < bytes.size();) {
        char32_t code = 0;
        const int length = sequenceLength(s + i, bytes.size() - i, &code);
        if (length == 0) {
            out += QChar(char16_t(kEscape + s[i]));
            // Only one byte is skipped, so valid text right behind a bad lead survives: CF 41
            // gives U+DCCF and then "A".
            ++i;
            continue;
        }
        if (code >= 0x10000) {
            out += QChar(QChar::highSurrogate(code));
            out += QChar(QChar::lowSurrogate(code));
        } else {
            out += QChar(char16_t(code));
        }
        i += length;
    }
    return out;
}

QByteArray encodeFileName(QStringView name)
{
    QByteArray out;
    out.reserve(name.size());
    for (qsizetype i = 0; i < name.size(); ++i) {
        const QChar c = name[i];
        // Pairs must be tested before escapes, because the low half of a real character can fall
        // in the escape range: U+1F480 is D83D DC80.
        if (c.isHighSurrogate() && i + 1 < name.size() && name[i + 1].isLowSurrogate()) {
            out += name.mid(i, 2).toUtf8();
            ++i;
        } else if (isEscaped(c)) {
            out += char(c.unicode() - kEscape);
        } else if (c.isSurrogate()) {
            out += "\xEF\xBF\xBD"; // a lone surrogate that no name gave
        } else {
            out += QStringView(&c, 1).toUtf8();
        }
    }
    return out;
}

QString escapedFileName(QStringView name)
{
    QString out;
    out.reserve(name.size());
    for (const QChar c : name) {
        if (isEscaped(c))
            out += QStringLiteral("\\x") + QString::number(c.unicode() - kEscape, 16).toUpper();
        else if (c == u'\\')
            out += QStringLiteral("\\\\");
        else
            out += c;
    }
    return out;
}

QString displayFileName(QStringView name)
{
    QString out;
    for (qsizetype i = 0; i < name.size();) {
        if (!isEscaped(name[i])) {
            out += name[i++];
            continue;
        }
        // A whole run of escaped bytes is decoded together: U+DCCF U+DCF0 becomes CF F0, shown as
        // "Пр". Without a windows-1251 decoder each byte shows as one U+FFFD.
        QByteArray run;
        while (i < name.size() && isEscaped(name[i]))
            run += char(name[i++].unicode() - kEscape);
        QStringDecoder cp1251("windows-1251");
        out += cp1251.isValid() ? QString(cp1251(run)) : QString(run.size(), QChar::ReplacementCharacter);
    }
    return out;
}

QString recoverDialogName(const QString &name)
{
    if (!name.contains(QChar::ReplacementCharacter) || !name.startsWith(u'/'))
        return name;
    QByteArray path;
    for (const QString &part : name.split(u'/', Qt::SkipEmptyParts)) {
        QByteArray found = encodeFileName(part);
        if (part.contains(QChar::ReplacementCharacter)) {
            int matches = 0;
            if (DIR *dir = ::opendir(path.isEmpty() ? "/" : path.constData())) {
                // The scan goes on after the first match, since a second one makes the part
                // ambiguous.
                while (const dirent *e = ::readdir(dir)) {
                    // what Qt made of the entry's bytes
                    if (QFile::decodeName(e->d_name) == part && ++matches == 1)
                        found = e->d_name;
                }
                ::closedir(dir);
            }
            // A folder that cannot be opened leaves the count at 0, so the name also comes back
            // unchanged.
            if (matches != 1)
                return name;
        }
        // The path grows in raw bytes, so the next opendir() reaches a folder whose own name had
        // to be recovered.
        path += '/' + found;
    }
    return decodeFileName(path);
}

} // namespace storage
