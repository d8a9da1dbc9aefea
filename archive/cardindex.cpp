// SPDX-License-Identifier: GPL-3.0-or-later
// The card index of a folder.
#include "cardindex.h"
#include "filename.h"
#include "filesystem.h"
#include "filetime.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QThread>

#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The reading threads give way to the window's: it answers at once, they use what is left.
void yieldToTheWindow()
{
    thread_local bool done = false;
    if (!done) {
        ::setpriority(PRIO_PROCESS, pid_t(::gettid()), 10);
        done = true;
    }
}

constexpr int kBatch = 48; // files read between two deliveries to the GUI thread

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
    // More readers than cores: on a share each of them mostly waits for the server (with 8, a
    // server that answers ten at once was kept at six).
    m_pool.setMaxThreadCount(std::max(12, QThread::idealThreadCount()));
    m_saver.setMaxThreadCount(1);
    m_take.setSingleShot(true);
    m_take.setInterval(0); // a timer, not a posted event: other timers and input get their turn
    connect(&m_take, &QTimer::timeout, this, &CardIndex::takeDelivered);
    m_keptTurn.setSingleShot(true);
    m_keptTurn.setInterval(0);
    connect(&m_keptTurn, &QTimer::timeout, this, &CardIndex::takeKept);
    m_foundTurn.setSingleShot(true);
    m_foundTurn.setInterval(0);
    connect(&m_foundTurn, &QTimer::timeout, this, &CardIndex::takeFound);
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
            walk(within, false); // a file rewritten in place changes no folder's time
    });
    // Folders on other computers' disks report nothing: a look at sizes and times finds it.
    m_periodic.setSingleShot(true);
    // Never early: the check it starts is then due to ask the files.
    m_periodic.setTimerType(Qt::PreciseTimer);
    connect(&m_periodic, &QTimer::timeout, this, &CardIndex::checkNow);
    connect(&m_watch, &FolderWatch::changed, this, [this](const QString &folder) {
        m_changedFolders.insert(folder);
        m_settle.start();
    });
}

CardIndex::~CardIndex()
{
    // Closing never waits for the folder: what has not begun is dropped, and what runs stops at
    // its next file.
    m_cancel->store(true);
    m_pool.clear();
    m_pool.waitForDone();
    m_saver.waitForDone();
}

// Whatever runs stops at its next file, what has not begun is dropped, and what the readers
// still deliver is not taken.
void CardIndex::dropWork()
{
    m_cancel->store(true);
    m_pool.clear();
    ++m_generation;
    m_reading = m_done = m_total = 0;
    m_walking = m_walkPending = m_checkPending = false;
    m_pendingWithin.clear();
    m_queued.clear();
    m_seen.clear();
    m_kept.clear();
    m_keptTurn.stop();
    m_found.clear();
    m_foundTurn.stop();
    m_readEnded = false;
    m_periodic.stop();
    m_settle.stop();
}

void CardIndex::setFolder(const QString &folder)
{
    dropWork();
    m_cancel = std::make_shared<std::atomic<bool>>(false);
    QList<int> gone;
    for (int id = 0; id < int(m_entries.size()); ++id) {
        if (!m_removed[size_t(id)])
            gone.append(id);
        m_removed[size_t(id)] = true;
    }
    m_byPath.clear();
    m_texts.clear();
    m_live = m_unreadable = 0;
    m_leftOut.clear();
    m_loops.clear();
    if (!gone.isEmpty())
        Q_EMIT removed(gone);
    m_watch.clear();
    m_folder = QFileInfo(folder).absoluteFilePath();
    m_checks = 0;
    m_checkBegan.start(); // the first check is an interval after the first reading began
    m_filesAsked.start(); // which reads every file
    m_onShare = false;
    m_folders = std::make_shared<archive::FolderCache>();
    m_records = std::make_shared<RecordCache>(m_folder);
    m_recordsLoaded = false;
    m_dirty = false;
    walk({QString()}, false); // the first check is due once this first reading has ended
}

void CardIndex::cancel()
{
    if (m_cancel->load())
        return;
    dropWork(); // the index stays as it is now
    Q_EMIT scanFinished();
}

void CardIndex::checkNow()
{
    if (m_folder.isEmpty())
        return;
    m_periodic.stop();
    if (m_reading > 0) {
        // One check at a time, after what is under way: on a slow share a check can take longer
        // than its interval, and checks piling up would ask the server without end.
        m_checkPending = true;
        return;
    }
    ++m_checks;
    m_checkBegan.start();
    const bool full = m_onShare ? !m_filesAsked.isValid() || m_filesAsked.elapsed() >= m_fileCheckInterval
                                : m_checks % kFullCheckEvery == 0;
    if (full)
        m_filesAsked.start();
    walk({QString()}, !full);
}

void CardIndex::walk(const QStringList &within, bool trustFolderTimes)
{
    if (m_cancel->load())
        return; // stopped by the user: nothing more is read until a folder is opened again
    if (m_walking) {
        if (!m_walkPending)
            m_pendingTrust = true;
        m_walkPending = true;
        m_pendingWithin.append(within);
        m_pendingTrust = m_pendingTrust && trustFolderTimes;
        return;
    }
    m_walking = true;
    m_seen.clear();
    const int generation = m_generation;
    const QString folder = m_folder;
    const std::shared_ptr<archive::FolderCache> folders = m_folders;
    const std::shared_ptr<RecordCache> records = m_recordsLoaded ? nullptr : m_records;
    const std::shared_ptr<std::atomic<bool>> cancel = m_cancel;
    m_recordsLoaded = true;
    ++m_reading; // the walk counts as work under way
    m_pool.start([this, folder, within, generation, folders, records, trustFolderTimes, cancel] {
        yieldToTheWindow();
        const bool onShare = storage::isForeignFileSystem(storage::encodeFileName(folder));
        // A folder of which nothing is known has every file read: the sizes and times are those
        // of the reading, not asked for first (on a share, a question less for each file, and the
        // readers begin at once).
        bool times = !records;
        if (records) {
            // What an earlier run kept is shown a piece at a time as it is read, the first rows
            // at once; the walk then tells what changed.
            const qint64 kept =
                records->load([this, generation](std::vector<ArchiveEntry> &&piece, qint64 all) {
                    QMetaObject::invokeMethod(
                        this,
                        [this, piece = std::move(piece), all, generation]() mutable {
                            showKept(std::move(piece), all, generation);
                        },
                        Qt::QueuedConnection);
                });
            times = kept > 0; // every piece posted before anything the walk finds
        }
        std::atomic<qsizetype> listed{0};
        const archive::Found found = archive::findFiles(
            folder, within, times, folders.get(), trustFolderTimes, cancel.get(),
            [this, generation, &listed](QList<archive::FoundFile> files) {
                QMetaObject::invokeMethod(
                    this,
                    [this, files = std::move(files), all = listed.load(), generation] {
                        inTurn([this, files, all, generation] { applyFound(files, all, generation); });
                    },
                    Qt::QueuedConnection);
            },
            [&listed](const QList<archive::FoundFile> &files) { listed += files.size(); });
        if (cancel->load())
            return; // a new folder, or the index closing: nothing of this walk counts
        // Where it cannot watch, the periodic check still finds every change.
        const QList<std::pair<QString, int>> watches = m_watch.watches(found.folders);
        QMetaObject::invokeMethod(
            this,
            [this, within, found, watches, generation, onShare] {
                inTurn([this, within, found, watches, generation, onShare] {
                    if (generation == m_generation)
                        m_onShare = onShare;
                    applyWalk(within, found, watches, generation);
                });
            },
            Qt::QueuedConnection);
    });
}

void CardIndex::showKept(std::vector<ArchiveEntry> kept, qint64 all, int generation)
{
    if (generation != m_generation)
        return;
    // Room for all the kept records at once: grown as they come, the index of paths was made
    // anew while the window waited (at 65,536 of them: 20 ms).
    if (m_removed.capacity() < m_removed.size() + size_t(all)) {
        m_entries.reserve(m_entries.size() + size_t(all));
        m_removed.reserve(m_removed.size() + size_t(all));
        m_byPath.reserve(m_byPath.size() + qsizetype(all));
    }
    for (ArchiveEntry &e : kept)
        m_kept.push_back(std::move(e));
    if (!m_keptTurn.isActive())
        m_keptTurn.start();
}

// The kept records go in a thousand a turn, so that the window takes them without a pause;
// what the walk finds meanwhile waits until all are in, and is then compared with them.
void CardIndex::takeKept()
{
    QList<int> shown;
    for (size_t n = 0; n < m_keptPerTurn && !m_kept.empty(); ++n) {
        ArchiveEntry e = std::move(m_kept.front());
        m_kept.pop_front();
        if (m_byPath.contains(e.path))
            continue; // written by this program meanwhile, and read as it is now
        setEntry(std::move(e));
        shown.append(int(m_entries.size()) - 1);
    }
    if (!shown.isEmpty())
        Q_EMIT added(shown);
    if (!m_kept.empty()) {
        m_keptTurn.start();
        return;
    }
    if (!m_found.empty())
        m_foundTurn.start();
}

void CardIndex::inTurn(std::function<void()> step)
{
    m_found.push_back(std::move(step));
    if (!m_foundTurn.isActive())
        m_foundTurn.start();
}

void CardIndex::takeFound()
{
    if (m_found.empty() || !m_kept.empty())
        return; // what the walk found is compared with the kept records once they are all in
    const std::function<void()> step = std::move(m_found.front());
    m_found.pop_front();
    step();
    if (!m_found.empty())
        m_foundTurn.start();
}

void CardIndex::applyFound(const QList<archive::FoundFile> &files, qsizetype listed, int generation)
{
    if (generation != m_generation)
        return;
    // Room for every record of the folder at once: grown as they come, the records were moved
    // to a larger place while the window waited (32,768 of them: 20–60 ms).
    if (m_removed.capacity() < size_t(listed)) {
        m_entries.reserve(size_t(listed));
        m_removed.reserve(size_t(listed));
        m_byPath.reserve(listed);
    }
    QList<archive::FoundFile> toRead;
    for (const archive::FoundFile &f : files) {
        const int id = m_byPath.value(f.path, -1);
        if (id >= 0) {
            m_seen.insert(id);
            const ArchiveEntry &e = m_entries[size_t(id)];
            // Neither size nor time changed: not read again, a damaged file no more than another.
            // No size at all: a file of a folder unchanged since its first reading, which kept its
            // listing before the sizes were known (they are the entry's, from that reading).
            if ((e.size == f.size && e.modifiedNs == f.modifiedNs &&
                 (f.problem.isEmpty() || e.error == f.problem)) ||
                (f.size == -1 && f.problem.isEmpty()))
                continue;
        }
        if (isQueuedAs(f.path, f.size, f.modifiedNs))
            continue; // being read as it is now
        m_queued.insert(f.path, {f.size, f.modifiedNs});
        toRead.append(f);
    }
    read(toRead, generation);
}

bool CardIndex::isQueuedAs(const QString &path, qint64 size, qint64 modifiedNs) const
{
    const auto queued = m_queued.constFind(path);
    // -1: queued before its size was known (a folder's first reading), read as it is then
    return queued != m_queued.cend() &&
           (queued->first == -1 || (queued->first == size && queued->second == modifiedNs));
}

void CardIndex::applyWalk(const QStringList &within, const archive::Found &found,
                          const QList<std::pair<QString, int>> &watches, int generation)
{
    if (generation != m_generation)
        return;
    --m_reading;
    m_walking = false;
    if (within.contains(QString())) {
        m_leftOut = found.leftOut;
        m_loops = found.loops;
    }
    QList<int> gone;
    for (int id = 0; id < int(m_entries.size()); ++id) {
        if (m_removed[size_t(id)] || m_seen.contains(id) || m_queued.contains(m_entries[size_t(id)].path) ||
            !inScope(m_entries[size_t(id)].relativePath, within))
            continue;
        m_removed[size_t(id)] = true;
        m_byPath.remove(m_entries[size_t(id)].path);
        --m_live;
        if (!m_entries[size_t(id)].isReadable())
            --m_unreadable;
        gone.append(id);
    }
    m_seen.clear();
    if (!gone.isEmpty()) {
        m_dirty = true;
        Q_EMIT removed(gone);
    }
    m_watch.adopt(watches);
    if (m_walkPending) {
        m_walkPending = false;
        QStringList next = m_pendingWithin;
        m_pendingWithin.clear();
        next.removeDuplicates();
        walk(next.contains(QString()) ? QStringList{QString()} : next, m_pendingTrust);
    }
    if (m_reading == 0)
        finished();
}

void CardIndex::finished()
{
    Q_EMIT scanFinished();
    if (m_checkPending) {
        m_checkPending = false;
        checkNow();
    } else if (!m_folder.isEmpty()) {
        // An interval from the beginning of the last check, so that a change on a share is seen
        // within the interval and one check's time; a check longer than that (a slow share) is
        // followed by a rest, not by the next at once: checks never keep the server busy.
        const qint64 took = m_checkBegan.isValid() ? m_checkBegan.elapsed() : 0;
        m_periodic.start(int(std::max<qint64>(m_checkInterval - took, m_checkInterval / 5)));
    }
    if (!m_dirty)
        return;
    m_dirty = false;
    // The entries are shared with the saving thread, not copied: the window goes on at once.
    const QString folder = m_folder;
    m_saver.start(
        [folder, entries = m_entries, removed = m_removed] { RecordCache::save(folder, entries, removed); });
}

void CardIndex::read(const QList<archive::FoundFile> &files, int generation)
{
    if (files.isEmpty())
        return;
    m_total += int(files.size());
    Q_EMIT progress(m_done, m_total);
    const std::shared_ptr<std::atomic<bool>> cancel = m_cancel;
    for (qsizetype from = 0; from < files.size(); from += kBatch) {
        const QList<archive::FoundFile> batch = files.mid(from, kBatch);
        ++m_reading;
        m_pool.start([this, batch, generation, cancel] {
            yieldToTheWindow();
            std::vector<ArchiveEntry> read;
            read.reserve(size_t(batch.size()));
            const FormatSettings fs = FormatSettings::system();
            for (const archive::FoundFile &f : batch) {
                if (cancel->load())
                    return; // nothing is delivered: the index is closing or has a new folder
                read.push_back(archive::readEntry(f, true, fs));
            }
            deliver(std::move(read), generation);
        });
    }
}

// Reading threads hand their results over in one queue, taken in turns of a few milliseconds:
// batches that arrive faster than the window takes them never hold up its other events.
void CardIndex::deliver(std::vector<ArchiveEntry> &&read, int generation)
{
    bool schedule = false;
    {
        const std::lock_guard<std::mutex> guard(m_deliveredMutex);
        m_delivered.push_back({std::move(read), generation});
        schedule = !m_takeScheduled;
        m_takeScheduled = true;
    }
    if (schedule)
        QMetaObject::invokeMethod(&m_take, qOverload<>(&QTimer::start), Qt::QueuedConnection);
}

// What one turn takes is told at once: the window merges a turn's new rows in one go rather
// than a batch of readers' files at a time.
void CardIndex::takeDelivered()
{
    QElapsedTimer turn;
    turn.start();
    QList<int> added, changed;
    bool more = true;
    while (more) {
        Delivery next;
        {
            const std::lock_guard<std::mutex> guard(m_deliveredMutex);
            if (m_delivered.empty()) {
                m_takeScheduled = false;
                more = false;
                break;
            }
            if (turn.elapsed() >= 8)
                break; // the rest in the next turn, after the window's other events
            next = std::move(m_delivered.front());
            m_delivered.pop_front();
        }
        applyRead(std::move(next.entries), next.generation, &added, &changed);
    }
    if (!added.isEmpty())
        Q_EMIT this->added(added);
    if (!changed.isEmpty())
        Q_EMIT this->changed(changed);
    if (!added.isEmpty() || !changed.isEmpty())
        Q_EMIT progress(m_done, m_total);
    if (m_readEnded) {
        m_readEnded = false;
        m_done = m_total = 0;
        finished();
    }
    if (more)
        m_take.start();
}

void CardIndex::share(QString *text)
{
    if (text->isEmpty())
        return;
    const auto kept = m_texts.constFind(*text);
    if (kept != m_texts.cend())
        *text = *kept;
    else
        m_texts.insert(*text);
}

void CardIndex::setEntry(ArchiveEntry &&entry)
{
    share(&entry.surname);
    share(&entry.givenName);
    share(&entry.patronymic);
    share(&entry.error);
    // the same few statements and severities stand in most files of a folder
    for (QStringList *texts : {&entry.severities, &entry.statementTitles, &entry.statementValues}) {
        for (QString &text : *texts)
            share(&text);
    }
    if (entry.resideAddress == entry.registrationAddress)
        entry.resideAddress = entry.registrationAddress; // most live where they are registered
    const int id = m_byPath.value(entry.path, -1);
    if (id >= 0) {
        ArchiveEntry &old = m_entries.edit(size_t(id));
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

void CardIndex::applyRead(std::vector<ArchiveEntry> batch, int generation, QList<int> *added,
                          QList<int> *changed)
{
    if (generation != m_generation)
        return;
    --m_reading;
    for (ArchiveEntry &e : batch) {
        const bool known = m_byPath.contains(e.path);
        const QString path = e.path;
        if (isQueuedAs(path, e.size, e.modifiedNs))
            m_queued.remove(path); // a later change of the file may still be queued
        setEntry(std::move(e));
        const int id = m_byPath.value(path);
        m_seen.insert(id);
        (known ? changed : added)->append(id);
    }
    m_done += int(batch.size());
    m_dirty = true;
    if (m_reading == 0)
        m_readEnded = true;
}

void CardIndex::refresh(const QString &path)
{
    const QString absolute = QFileInfo(path).absoluteFilePath();
    const QString relative = QDir(m_folder).relativeFilePath(absolute);
    if (m_folder.isEmpty() || relative.startsWith(QStringLiteral("../")) ||
        !relative.endsWith(QStringLiteral(".har"), Qt::CaseInsensitive))
        return;
    struct stat st;
    if (::stat(storage::encodeFileName(absolute).constData(), &st) != 0)
        return;
    const archive::FoundFile f{relative, absolute, qint64(st.st_size), storage::modifiedNs(st), QString()};
    const bool known = m_byPath.contains(absolute);
    setEntry(archive::readEntry(f, true, FormatSettings::system()));
    m_dirty = true;
    if (known)
        Q_EMIT changed({m_byPath.value(absolute)});
    else
        Q_EMIT added({m_byPath.value(absolute)});
}
