// SPDX-License-Identifier: GPL-3.0-or-later
// The card index's records of a folder kept between runs.
#include "recordcache.h"

#include "filename.h"
#include "safewrite.h"

#include <QBuffer>
#include <QCryptographicHash>
#include <QDataStream>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <sys/stat.h>

#include <algorithm>

namespace {

const QByteArray kMagic = QByteArrayLiteral("orvalis card index records");
constexpr qint32 kVersion = 3; // 2: the search texts kept compact; 3: with the dates in one form
constexpr qint64 kMaxCacheSize = qint64(1) << 30;

QDataStream &operator<<(QDataStream &out, const ArchiveEntry &e)
{
    return out << e.relativePath << e.path << e.size << e.modifiedNs << e.error << e.surname << e.givenName
               << e.patronymic << e.birthDate << qint32(e.sex) << e.registrationAddress << e.resideAddress
               << qint32(e.criminal) << qint32(e.administrative) << e.criminalOnus << e.administrativeOnus
               << qint32(e.description) << qint32(e.comment) << e.haystack;
}

QDataStream &operator>>(QDataStream &in, ArchiveEntry &e)
{
    qint32 sex = 0, criminal = 0, administrative = 0, description = 0, comment = 0;
    in >> e.relativePath >> e.path >> e.size >> e.modifiedNs >> e.error >> e.surname >> e.givenName >>
        e.patronymic >> e.birthDate >> sex >> e.registrationAddress >> e.resideAddress >> criminal >>
        administrative >> e.criminalOnus >> e.administrativeOnus >> description >> comment >> e.haystack;
    e.sex = sex;
    e.criminal = criminal;
    e.administrative = administrative;
    e.description = description;
    e.comment = comment;
    return in;
}

} // namespace

RecordCache::RecordCache(const QString &folder) : m_folder(folder) {}

QString RecordCache::location()
{
    QString base = qEnvironmentVariable("XDG_CACHE_HOME");
    if (base.isEmpty() || !QDir::isAbsolutePath(base))
        base = QDir::homePath() + QStringLiteral("/.cache");
    return base + QStringLiteral("/orvalis/cardindex");
}

QString RecordCache::fileFor(const QString &folder)
{
    const QByteArray key = QCryptographicHash::hash(storage::encodeFileName(folder), QCryptographicHash::Sha256).toHex();
    return location() + u'/' + QString::fromLatin1(key.left(32)) + QStringLiteral(".records");
}

void RecordCache::load()
{
    m_entries.clear();
    QByteArray bytes;
    int err = 0;
    if (storage::readWholeFile(fileFor(m_folder), kMaxCacheSize, &bytes, &err) != storage::ReadResult::Ok)
        return;
    QDataStream in(bytes);
    in.setVersion(QDataStream::Qt_6_4);
    QByteArray magic;
    qint32 version = 0;
    QString folder;
    qint64 count = 0;
    in >> magic >> version >> folder >> count;
    if (in.status() != QDataStream::Ok || magic != kMagic || version != kVersion || folder != m_folder || count < 0)
        return;
    QHash<QString, ArchiveEntry> entries;
    for (qint64 i = 0; i < count; ++i) {
        ArchiveEntry e;
        in >> e;
        if (in.status() != QDataStream::Ok)
            return; // a damaged cache is no cache
        const QString path = e.path;
        entries.insert(path, std::move(e));
    }
    m_entries = std::move(entries);
}

std::vector<ArchiveEntry> RecordCache::takeAll()
{
    std::vector<ArchiveEntry> out;
    out.reserve(size_t(m_entries.size()));
    for (ArchiveEntry &e : m_entries)
        out.push_back(std::move(e));
    m_entries.clear();
    return out;
}

namespace {

template <class Each> bool write(const QString &folder, qint64 count, Each each)
{
    // The records are what the characteristics say of people: for the owner's eyes only.
    const QString dir = RecordCache::location();
    if (!QDir().mkpath(dir))
        return false;
    ::chmod(storage::encodeFileName(dir).constData(), 0700);
    ::chmod(storage::encodeFileName(QFileInfo(dir).path()).constData(), 0700);
    QByteArray bytes;
    {
        QDataStream out(&bytes, QIODevice::WriteOnly);
        out.setVersion(QDataStream::Qt_6_4);
        out << kMagic << kVersion << folder << count;
        each([&out](const ArchiveEntry &e) { out << e; });
    }
    storage::WriteOptions options;
    options.newFileMode = 0600;
    QString error;
    return storage::replaceFile(RecordCache::fileFor(folder), bytes, &error, options);
}

} // namespace

bool RecordCache::save(const QString &folder, const EntryList &entries, const std::vector<bool> &removed)
{
    const qint64 live = qint64(std::count(removed.cbegin(), removed.cend(), false));
    return write(folder, live, [&](const auto &put) {
        for (size_t id = 0; id < entries.size(); ++id) {
            if (!removed[id])
                put(entries[id]);
        }
    });
}
