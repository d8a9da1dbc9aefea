// SPDX-License-Identifier: GPL-3.0-or-later
// The card index's records of a folder kept between runs.
#include "recordcache.h"

#include "columns.h"
#include "filename.h"

#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <sys/stat.h>

#include <algorithm>
#include <variant>

namespace {

const QByteArray kMagic = QByteArrayLiteral("orvalis card index records");
// 2: the search texts kept compact; 3: with the dates in one form; 4: in pieces; 5: with the
// layout of a record (below) after the version, and the lists' texts that completion offers.
constexpr qint32 kVersion = 5;
constexpr qint64 kMaxCacheSize = qint64(1) << 30;

using archive::EntryValue;

// What a record holds before the columns' values: where it is and what the file was when read.
const QList<EntryValue> kHead = {{"relative_path", &ArchiveEntry::relativePath},
                                 {"path", &ArchiveEntry::path},
                                 {"size", &ArchiveEntry::size},
                                 {"modified", &ArchiveEntry::modifiedNs},
                                 {"error", &ArchiveEntry::error}};
// And after them, what no column shows (the search's narrowings); the search text last of all.
const QList<EntryValue> kBesideTheColumns = {{"criminal_onus", &ArchiveEntry::criminalOnus},
                                             {"administrative_onus", &ArchiveEntry::administrativeOnus},
                                             {"severities", &ArchiveEntry::severities},
                                             {"statement_titles", &ArchiveEntry::statementTitles},
                                             {"statement_values", &ArchiveEntry::statementValues}};

// Every value a record holds, in order, each once.
const QList<EntryValue> &keptValues()
{
    static const QList<EntryValue> values = [] {
        QList<EntryValue> out;
        const auto add = [&out](const EntryValue &v) {
            for (const EntryValue &kept : std::as_const(out)) {
                if (kept.member == v.member)
                    return;
            }
            out.append(v);
        };
        for (const EntryValue &v : kHead)
            add(v);
        for (const archive::ColumnInfo &c : archive::columns()) {
            for (const EntryValue &v : c.values)
                add(v);
        }
        for (const EntryValue &v : kBesideTheColumns)
            add(v);
        return out;
    }();
    return values;
}

// The layout of a record as text, kept in the file's head: records kept by a program of other
// columns (a value more or less, or of another type) are dropped, not misread.
const QByteArray &layout()
{
    static const QByteArray text = [] {
        static const char *const kinds[] = {"text", "int", "int64", "bool", "texts"};
        QByteArray out;
        for (const EntryValue &v : keptValues())
            out += QByteArray(v.name) + ':' + kinds[v.member.index()] + ' ';
        return out + "search_text";
    }();
    return text;
}

void put(QDataStream &out, int value)
{
    out << qint32(value);
}
template <class T> void put(QDataStream &out, const T &value)
{
    out << value;
}
void take(QDataStream &in, int &value)
{
    qint32 v = 0;
    in >> v;
    value = v;
}
// A text as read takes room to grow by (up to twice its size): a record's texts are never
// changed, so each keeps only its own.
void take(QDataStream &in, QString &value)
{
    in >> value;
    value.squeeze();
}
template <class T> void take(QDataStream &in, T &value)
{
    in >> value;
}

QDataStream &operator<<(QDataStream &out, const ArchiveEntry &e)
{
    for (const EntryValue &v : keptValues())
        std::visit([&](auto member) { put(out, e.*member); }, v.member);
    return out << e.haystack;
}

QDataStream &operator>>(QDataStream &in, ArchiveEntry &e)
{
    for (const EntryValue &v : keptValues())
        std::visit([&](auto member) { take(in, e.*member); }, v.member);
    return in >> e.haystack;
}

} // namespace

RecordCache::RecordCache(const QString &folder) : m_folder(folder) {}

QString RecordCache::location()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    // A relative path would depend on the directory the program was started in, so it counts as
    // unset.
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/orvalis/cardindex");
}

QString RecordCache::fileFor(const QString &folder)
{
    const QByteArray key =
        QCryptographicHash::hash(storage::encodeFileName(folder), QCryptographicHash::Sha256).toHex();
    return location() + u'/' + QString::fromLatin1(key.left(32)) + QStringLiteral(".records");
}

namespace {

// A piece's check: damage anywhere in its bytes changes it (FNV-1a).
quint64 checkOf(QByteArrayView bytes)
{
    quint64 h = 14695981039346656037ull;
    for (const char c : bytes) {
        h ^= uchar(c);
        h *= 1099511628211ull;
    }
    return h;
}

// A piece: how many records, how many bytes, their check, then the records.
constexpr qint64 kPieceHead = 4 + 8 + 8;

} // namespace

qint64
RecordCache::load(const std::function<void(std::vector<ArchiveEntry> &&piece, qint64 all)> &piece) const
{
    QFile file(fileFor(m_folder));
    if (!file.open(QIODevice::ReadOnly) || file.size() > kMaxCacheSize)
        return 0;
    QDataStream in(&file);
    in.setVersion(QDataStream::Qt_6_4);
    QByteArray magic, kept;
    qint32 version = 0;
    QString folder;
    qint64 all = 0;
    in >> magic >> version;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion)
        return 0;
    in >> kept >> folder >> all;
    if (in.status() != QDataStream::Ok || kept != layout() || folder != m_folder || all < 0)
        return 0;
    qint64 handed = 0;
    for (;;) {
        const QByteArray head = file.read(kPieceHead);
        if (head.size() < kPieceHead)
            break; // the end, or a file cut short: what came before counts
        QDataStream h(head);
        h.setVersion(QDataStream::Qt_6_4);
        qint32 count = 0;
        qint64 size = 0;
        quint64 check = 0;
        h >> count >> size >> check;
        if (count < 0 || count > kPiece || size < 0 || size > file.size() - file.pos())
            break; // no telling where the next piece begins
        const QByteArray bytes = file.read(size);
        if (bytes.size() != size)
            break;
        if (checkOf(bytes) != check)
            continue; // damaged: its files are read again
        QDataStream records(bytes);
        records.setVersion(QDataStream::Qt_6_4);
        std::vector<ArchiveEntry> entries(static_cast<size_t>(count));
        for (ArchiveEntry &e : entries)
            records >> e;
        if (records.status() != QDataStream::Ok || !records.atEnd())
            continue;
        handed += count;
        piece(std::move(entries), all);
    }
    return handed;
}

bool RecordCache::save(const QString &folder, const EntryList &entries, const std::vector<bool> &removed)
{
    // The records are what the characteristics say of people: for the owner's eyes only.
    const QString dir = location();
    if (!QDir().mkpath(dir))
        return false;
    ::chmod(storage::encodeFileName(dir).constData(), 0700);
    ::chmod(storage::encodeFileName(QFileInfo(dir).path()).constData(), 0700);
    // Written a piece at a time: the whole file in memory at once (50,000 records: 40 MB, and
    // as much again while it grew) was most of what the window's memory rose by after reading.
    // The new file takes the name only once it is whole.
    QSaveFile file(fileFor(folder));
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    {
        QDataStream out(&file);
        out.setVersion(QDataStream::Qt_6_4);
        out << kMagic << kVersion << layout() << folder
            << qint64(std::count(removed.cbegin(), removed.cend(), false));
    }
    qint32 pieceSize = kFirstPiece;
    QByteArray records;
    for (size_t id = 0; id < entries.size();) {
        records.clear(); // its room kept for the next piece
        qint32 count = 0;
        {
            QDataStream out(&records, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_4);
            for (; id < entries.size() && count < pieceSize; ++id) {
                if (removed[id])
                    continue;
                out << entries[id];
                ++count;
            }
        }
        if (count == 0)
            break;
        QByteArray head;
        {
            QDataStream out(&head, QIODevice::WriteOnly);
            out.setVersion(QDataStream::Qt_6_4);
            out << count << qint64(records.size()) << checkOf(records);
        }
        if (file.write(head) != head.size() || file.write(records) != records.size())
            return false; // the kept file stays as it was
        pieceSize = kPiece;
    }
    return file.commit();
}
