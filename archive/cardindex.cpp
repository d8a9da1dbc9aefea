// SPDX-License-Identifier: GPL-3.0-or-later
// The card index of a folder.
#include "cardindex.h"

#include <QDir>
#include <QFileInfo>
#include <QThread>

#include <sys/stat.h>

namespace {

constexpr int kBatch = 48;          // files read between two deliveries to the GUI thread
constexpr int kWatchesAtOnce = 800; // watches added between two turns of the event loop

bool inScope(const QString &relativePath, const QStringList &within)
{
    for (const QString &dir : within) {
        if (dir.isEmpty() || relativePath.startsWith(dir + u'/'))
            return true;
    }
    return false;
}

} // namespace

CardIndex::CardIndex(QObject *parent) : QObject(parent), m_cancel(std::make_shared<std::atomic<bool>>(false))
{
    m_pool.setMaxThreadCount(std::max(2, QThread::idealThreadCount()));
    m_settle.setSingleShot(true);
    m_settle.setInterval(400);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        QStringList within;
        const QDir root(m_folder);
        for (const QString &folder : std::as_const(m_changedFolders)) {
            const QString relative = root.relativeFilePath(folder);
            within.append(relative == u"." ? QString() : relative);
        }
        m_changedFolders.clear();
        if (!within.isEmpty())
            walk(within);
    });
    // Folders on other computers' disks report nothing: a look at sizes and times finds it.
    m_periodic.setInterval(30000);
    connect(&m_periodic, &QTimer::timeout, this, &CardIndex::checkNow);
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this](const QString &folder) {
        m_changedFolders.insert(folder);
        m_settle.start();
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this](const QString &file) {
        m_changedFolders.insert(QFileInfo(file).absolutePath());
        m_settle.start();
    });
}

CardIndex::~CardIndex()
{
    m_cancel->store(true);
    m_pool.waitForDone();
}

void CardIndex::setFolder(const QString &folder)
{
    cancel();
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    ++m_generation;
    QList<int> gone;
    for (int id = 0; id < int(m_entries.size()); ++id) {
        if (!m_removed[size_t(id)])
            gone.append(id);
        m_removed[size_t(id)] = true;
    }
    m_byPath.clear();
    m_live = m_unreadable = 0;
    m_reading = m_done = m_total = 0;
    if (!gone.isEmpty())
        Q_EMIT removed(gone);
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_folder = QFileInfo(folder).absoluteFilePath();
    m_periodic.start();
    walk({QString()});
}

void CardIndex::cancel()
{
    m_cancel->store(true);
}

void CardIndex::checkNow()
{
    if (!m_folder.isEmpty())
        walk({QString()});
}

void CardIndex::walk(const QStringList &within)
{
    const int generation = m_generation;
    const QString folder = m_folder;
    ++m_reading; // the walk counts as work under way
    m_pool.start([this, folder, within, generation] {
        const archive::Found found = archive::findFiles(folder, within);
        QMetaObject::invokeMethod(
            this, [this, within, found, generation] { applyWalk(within, found, generation); },
            Qt::QueuedConnection);
    });
}

void CardIndex::applyWalk(const QStringList &within, const archive::Found &found, int generation)
{
    if (generation != m_generation)
        return;
    --m_reading;
    QSet<int> seen;
    QList<archive::FoundFile> toRead;
    for (const archive::FoundFile &f : found.files) {
        const int id = m_byPath.value(f.path, -1);
        if (id >= 0) {
            seen.insert(id);
            const ArchiveEntry &e = m_entries[size_t(id)];
            if (e.size == f.size && e.modifiedNs == f.modifiedNs &&
                (e.error.isEmpty() == f.problem.isEmpty()))
                continue; // neither size nor time changed: not read again
        }
        toRead.append(f);
    }
    QList<int> gone;
    for (int id = 0; id < int(m_entries.size()); ++id) {
        if (m_removed[size_t(id)] || seen.contains(id) ||
            !inScope(m_entries[size_t(id)].relativePath, within))
            continue;
        m_removed[size_t(id)] = true;
        m_byPath.remove(m_entries[size_t(id)].path);
        --m_live;
        if (!m_entries[size_t(id)].isReadable())
            --m_unreadable;
        gone.append(id);
    }
    if (!gone.isEmpty())
        Q_EMIT removed(gone);
    watchFolders(found.folders);
    QStringList files;
    for (const archive::FoundFile &f : found.files)
        files.append(f.path);
    watchFolders(files);
    read(toRead, generation);
}

void CardIndex::read(const QList<archive::FoundFile> &files, int generation)
{
    if (files.isEmpty()) {
        if (m_reading == 0)
            Q_EMIT scanFinished();
        return;
    }
    m_total += int(files.size());
    Q_EMIT progress(m_done, m_total);
    const std::shared_ptr<std::atomic<bool>> cancel = m_cancel;
    for (qsizetype from = 0; from < files.size(); from += kBatch) {
        const QList<archive::FoundFile> batch = files.mid(from, kBatch);
        ++m_reading;
        m_pool.start([this, batch, generation, cancel] {
            std::vector<ArchiveEntry> read;
            read.reserve(size_t(batch.size()));
            for (const archive::FoundFile &f : batch) {
                if (cancel->load())
                    break;
                read.push_back(archive::readEntry(f, true));
            }
            QMetaObject::invokeMethod(
                this,
                [this, read = std::move(read), generation]() mutable {
                    applyRead(std::move(read), generation);
                },
                Qt::QueuedConnection);
        });
    }
}

void CardIndex::setEntry(ArchiveEntry &&entry)
{
    const int id = m_byPath.value(entry.path, -1);
    if (id >= 0) {
        ArchiveEntry &old = m_entries[size_t(id)];
        m_unreadable += (entry.isReadable() ? 0 : 1) - (old.isReadable() ? 0 : 1);
        old = std::move(entry);
        return;
    }
    m_byPath.insert(entry.path, int(m_entries.size()));
    ++m_live;
    if (!entry.isReadable())
        ++m_unreadable;
    m_entries.push_back(std::move(entry));
    m_removed.push_back(false);
}

void CardIndex::applyRead(std::vector<ArchiveEntry> batch, int generation)
{
    if (generation != m_generation)
        return;
    --m_reading;
    QList<int> added, changed;
    for (ArchiveEntry &e : batch) {
        const bool known = m_byPath.contains(e.path);
        const QString path = e.path;
        setEntry(std::move(e));
        (known ? changed : added).append(m_byPath.value(path));
    }
    m_done += int(batch.size());
    if (!added.isEmpty())
        Q_EMIT this->added(added);
    if (!changed.isEmpty())
        Q_EMIT this->changed(changed);
    Q_EMIT progress(m_done, m_total);
    if (m_reading == 0) {
        m_done = m_total = 0;
        Q_EMIT scanFinished();
    }
}

void CardIndex::refresh(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString relative = QDir(m_folder).relativeFilePath(absolute);
    if (m_folder.isEmpty() || relative.startsWith(QStringLiteral("../")) ||
        !relative.endsWith(QStringLiteral(".har"), Qt::CaseInsensitive))
        return;
    struct stat st;
    if (::stat(QFile::encodeName(absolute).constData(), &st) != 0)
        return;
    const archive::FoundFile f{relative, absolute, qint64(st.st_size),
                               qint64(st.st_mtim.tv_sec) * 1000000000 + st.st_mtim.tv_nsec, QString()};
    const bool known = m_byPath.contains(absolute);
    setEntry(archive::readEntry(f, true));
    if (known)
        Q_EMIT changed({m_byPath.value(absolute)});
    else
        Q_EMIT added({m_byPath.value(absolute)});
}

void CardIndex::watchFolders(const QStringList &paths)
{
    const QStringList watched = m_watcher.directories() + m_watcher.files();
    const QSet<QString> known(watched.begin(), watched.end());
    QStringList add;
    for (const QString &p : paths) {
        if (!known.contains(p))
            add.append(p);
    }
    // A few hundred at a time: the window answers in between.
    for (qsizetype from = 0; from < add.size(); from += kWatchesAtOnce) {
        const QStringList chunk = add.mid(from, kWatchesAtOnce);
        const int generation = m_generation;
        QTimer::singleShot(0, this, [this, chunk, generation] {
            if (generation == m_generation)
                m_watcher.addPaths(chunk);
        });
    }
}

QList<int> CardIndex::matching(const archive::Query &query, bool criminal, bool administrative) const
{
    QList<int> out;
    const bool everything = query.isEmpty() && !criminal && !administrative;
    for (int id = 0; id < int(m_entries.size()); ++id) {
        if (m_removed[size_t(id)])
            continue;
        const ArchiveEntry &e = m_entries[size_t(id)];
        if (everything) {
            out.append(id);
            continue;
        }
        if (!e.isReadable() || (criminal && !e.hasCriminalLiability()) ||
            (administrative && !e.hasAdministrativeLiability()) || !query.matches(e.haystack))
            continue;
        out.append(id);
    }
    return out;
}
