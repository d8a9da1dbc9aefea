// SPDX-License-Identifier: GPL-3.0-or-later
// A ZIP archive in memory (PKWARE's APPNOTE: local headers, the central directory, its end).
#include "zipwriter.h"

#include <QtEndian>

#include <limits>

#include <zlib.h>

namespace doc {
namespace {

constexpr quint16 kVersion = 20;         // 2.0: deflate
constexpr quint16 kUtf8Names = 1u << 11; // general purpose flag: the names are UTF-8
constexpr quint16 kStored = 0, kDeflated = 8;
// 1980-01-01 12:00, the earliest a ZIP entry can hold, in MS-DOS form
constexpr quint16 kDosTime = 12 << 11, kDosDate = (0 << 9) | (1 << 5) | 1;

void put16(QByteArray *out, quint16 v)
{
    char b[2];
    qToLittleEndian(v, b);
    out->append(b, 2);
}

void put32(QByteArray *out, quint32 v)
{
    char b[4];
    qToLittleEndian(v, b);
    out->append(b, 4);
}

// Raw deflate (no zlib header), as ZIP keeps it.
bool deflated(const QByteArray &in, QByteArray *out)
{
    z_stream zs{};
    if (deflateInit2(&zs, Z_DEFAULT_COMPRESSION, Z_DEFLATED, -MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK)
        return false;
    out->resize(qsizetype(deflateBound(&zs, uLong(in.size()))));
    zs.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(in.constData()));
    zs.avail_in = uInt(in.size());
    zs.next_out = reinterpret_cast<Bytef *>(out->data());
    zs.avail_out = uInt(out->size());
    const int r = deflate(&zs, Z_FINISH);
    out->resize(qsizetype(zs.total_out));
    deflateEnd(&zs);
    return r == Z_STREAM_END;
}

} // namespace

bool zipArchive(const QList<ZipEntry> &entries, QByteArray *out, QString *error)
{
    const auto failed = [error](const QString &why) {
        if (error)
            *error = QStringLiteral("не удалось собрать файл: %1").arg(why);
        return false;
    };
    constexpr qint64 kMax = std::numeric_limits<quint32>::max();
    if (entries.size() > std::numeric_limits<quint16>::max())
        return failed(QStringLiteral("слишком много частей"));
    QByteArray archive, directory;
    for (const ZipEntry &entry : entries) {
        const QByteArray name = entry.name.toUtf8();
        if (name.isEmpty() || name.size() > std::numeric_limits<quint16>::max())
            return failed(QStringLiteral("недопустимое имя части «%1»").arg(entry.name));
        if (entry.bytes.size() > kMax)
            return failed(QStringLiteral("документ больше 4 ГиБ"));
        QByteArray data;
        if (entry.stored)
            data = entry.bytes;
        else if (!deflated(entry.bytes, &data))
            return failed(QStringLiteral("не удалось сжать «%1»").arg(entry.name));
        if (archive.size() + 30 + name.size() + data.size() > kMax)
            return failed(QStringLiteral("документ больше 4 ГиБ"));
        const quint32 crc =
            quint32(crc32(crc32(0, nullptr, 0), reinterpret_cast<const Bytef *>(entry.bytes.constData()),
                          uInt(entry.bytes.size())));
        const quint32 offset = quint32(archive.size());
        // the fields the local header and the central directory's entry have in common
        const auto common = [&](QByteArray *to) {
            put16(to, kVersion); // version needed to extract
            put16(to, kUtf8Names);
            put16(to, entry.stored ? kStored : kDeflated);
            put16(to, kDosTime);
            put16(to, kDosDate);
            put32(to, crc);
            put32(to, quint32(data.size()));
            put32(to, quint32(entry.bytes.size()));
            put16(to, quint16(name.size()));
            put16(to, 0); // no extra field
        };
        put32(&archive, 0x04034b50);
        common(&archive);
        archive += name;
        archive += data;

        put32(&directory, 0x02014b50);
        put16(&directory, kVersion); // made by: MS-DOS conventions, version 2.0
        common(&directory);
        put16(&directory, 0); // no comment
        put16(&directory, 0); // disk
        put16(&directory, 0); // internal attributes
        put32(&directory, 0); // external attributes
        put32(&directory, offset);
        directory += name;
    }
    if (archive.size() + directory.size() + 22 > kMax)
        return failed(QStringLiteral("документ больше 4 ГиБ"));
    const quint32 directoryAt = quint32(archive.size());
    archive += directory;
    put32(&archive, 0x06054b50);
    put16(&archive, 0); // this disk
    put16(&archive, 0); // the directory's disk
    put16(&archive, quint16(entries.size()));
    put16(&archive, quint16(entries.size()));
    put32(&archive, quint32(directory.size()));
    put32(&archive, directoryAt);
    put16(&archive, 0); // no comment
    *out = std::move(archive);
    return true;
}

} // namespace doc
