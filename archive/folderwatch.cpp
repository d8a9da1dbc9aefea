// SPDX-License-Identifier: GPL-3.0-or-later
// Watching folders for every change of the files in them.
#include "folderwatch.h"
#include "filename.h"

#include <QFile>
#include <QSet>
#include <QSocketNotifier>

#include <cerrno>

#include <sys/inotify.h>
#include <unistd.h>

namespace {

// Turns inotify's events into one changed() signal for each folder concerned. Two maps, from watch
// number to folder and back, have to stay in step: add() and adopt() fill them, and readEvents()
// finds the folder of an event through them. watches() sets watches in the kernel but leaves the
// maps alone, so their events are dropped until adopt() is given its result.
constexpr uint32_t kEvents = IN_CREATE | IN_DELETE | IN_MOVED_FROM | IN_MOVED_TO | IN_CLOSE_WRITE |
                             IN_ATTRIB | IN_DELETE_SELF | IN_MOVE_SELF;

} // namespace

FolderWatch::FolderWatch(QObject *parent) : QObject(parent)
{
    // Without IN_NONBLOCK the last read() in readEvents() would wait for the next event instead of
    // ending the loop.
    m_fd = ::inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
    if (m_fd < 0)
        return;
    m_notifier = new QSocketNotifier(m_fd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &FolderWatch::readEvents);
}

FolderWatch::~FolderWatch()
{
    if (m_fd >= 0)
        ::close(m_fd);
}

bool FolderWatch::add(const QString &folder)
{
    if (m_fd < 0)
        return false;
    if (m_byPath.contains(folder))
        return true;
    const int wd =
        ::inotify_add_watch(m_fd, storage::encodeFileName(folder).constData(), kEvents | IN_ONLYDIR);
    if (wd < 0)
        return false;
    m_byWatch.insert(wd, folder);
    m_byPath.insert(folder, wd);
    return true;
}

QList<std::pair<QString, int>> FolderWatch::watches(const QStringList &folders) const
{
    QList<std::pair<QString, int>> out;
    if (m_fd < 0)
        return out;
    for (const QString &folder : folders) {
        // For a folder already watched the kernel gives back the same number, so asking again adds
        // no second watch.
        const int wd =
            ::inotify_add_watch(m_fd, storage::encodeFileName(folder).constData(), kEvents | IN_ONLYDIR);
        if (wd >= 0)
            out.append({folder, wd});
    }
    return out;
}

void FolderWatch::adopt(const QList<std::pair<QString, int>> &watches)
{
    for (const auto &[folder, wd] : watches) {
        m_byWatch.insert(wd, folder);
        m_byPath.insert(folder, wd);
    }
}

void FolderWatch::clear()
{
    for (auto it = m_byWatch.cbegin(); it != m_byWatch.cend(); ++it)
        ::inotify_rm_watch(m_fd, it.key());
    m_byWatch.clear();
    m_byPath.clear();
}

void FolderWatch::readEvents()
{
    alignas(inotify_event) char buffer[16384];
    QSet<QString> folders;
    for (;;) {
        const ssize_t n = ::read(m_fd, buffer, sizeof buffer);
        if (n <= 0)
            break;
        for (ssize_t at = 0; at < n;) {
            const auto *e = reinterpret_cast<const inotify_event *>(buffer + at);
            // The name after the header varies in length, so the step includes `len`; it is taken
            // before any `continue`, or the loop would stay on one event.
            at += ssize_t(sizeof(inotify_event) + e->len);
            const QString folder = m_byWatch.value(e->wd);
            if (folder.isEmpty())
                continue;
            // Both maps forget it, or add() would take the folder for watched and set no new
            // watch.
            if (e->mask & IN_IGNORED) { // the folder is gone, or moved
                m_byWatch.remove(e->wd);
                m_byPath.remove(folder);
            }
            folders.insert(folder);
        }
    }
    // The set makes a burst of events in one folder a single signal, sent once the queue is
    // drained.
    for (const QString &folder : std::as_const(folders))
        Q_EMIT changed(folder);
}
