// SPDX-License-Identifier: GPL-3.0-or-later
// The card index of a folder: every characteristic in it, read off the GUI thread on all
// cores, kept up to date by watching the folder and by a light periodic check (for network
// folders, whose changes from other computers are never reported), rereading only the files
// whose size or time changed.
#pragma once

#include "archiveentry.h"
#include "entrylist.h"
#include "folderwatch.h"
#include "recordcache.h"
#include "scan.h"

#include <QElapsedTimer>
#include <QHash>
#include <QObject>
#include <QSet>
#include <QThreadPool>
#include <QTimer>

#include <atomic>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

class CardIndex : public QObject
{
    Q_OBJECT

public:
    explicit CardIndex(QObject *parent = nullptr);
    ~CardIndex() override;

    // Starts reading the folder anew.
    void setFolder(const QString &folder);
    QString folder() const { return m_folder; }

    // Entries keep their number for as long as the index lives; a removed one is marked.
    const EntryList &entries() const { return m_entries; }
    bool isRemoved(int id) const { return m_removed[size_t(id)]; }
    int count() const { return m_live; }
    int unreadable() const { return m_unreadable; }
    // Links to folders outside the folder (or into the system's own) that the walk did not follow.
    const QStringList &leftOut() const { return m_leftOut; }
    // Folders not entered because they show a folder above them again (a link loop the server
    // follows) or lie too deep: see archive::Found::loops.
    const QStringList &loops() const { return m_loops; }

    bool isScanning() const { return m_reading > 0; }
    // Stops all reading now and for good: the index keeps what it has, and neither the folder's
    // changes nor the light check read more until setFolder starts anew.
    void cancel();
    bool isStopped() const { return m_cancel->load(); }
    // A file this program has just written: read again at once.
    void refresh(const QString &path);
    // The check that finds what no notification reported, now rather than at its time.
    void checkNow();

    // How long after one light check (or the first reading) has begun the next begins, in
    // milliseconds; after a check that took longer, the next waits a fifth of it from the end.
    // On a local disk a check asks each folder for its time and reads again only folders whose
    // time changed (the watch tells of the rest); every tenth check also asks every file.
    void setCheckInterval(int ms) { m_checkInterval = std::max(0, ms); }
    static constexpr int kFullCheckEvery = 10;
    // On a share no watch tells of another computer's writes, and a colleague's program that
    // rewrites a file in place changes no folder's time: there a check also asks every file (one
    // question each) when the last to do so (or the first reading) began this long ago.
    void setFileCheckInterval(int ms) { m_fileCheckInterval = std::max(0, ms); }
    static constexpr int kDefaultCheckInterval = 20000;
    static constexpr int kDefaultFileCheckInterval = 20000;
    // How many records kept from the last run go into the index at one turn of the event loop
    // (a thousand: the window takes them without a pause).
    void setKeptPerTurn(int n) { m_keptPerTurn = size_t(std::max(1, n)); }

Q_SIGNALS:
    void added(const QList<int> &ids);
    void changed(const QList<int> &ids);
    void removed(const QList<int> &ids);
    void progress(int done, int total);
    void scanFinished();

private:
    void walk(const QStringList &within, bool trustFolderTimes);
    void finished();
    void dropWork();
    bool isQueuedAs(const QString &path, qint64 size, qint64 modifiedNs) const;
    // A piece of the kept records; `all`: how many the kept file holds.
    void showKept(std::vector<ArchiveEntry> kept, qint64 all, int generation);
    // `listed`: how many files the walk has listed in all (it lists before it hands any over).
    void applyFound(const QList<archive::FoundFile> &files, qsizetype listed, int generation);
    void applyWalk(const QStringList &within, const archive::Found &found,
                   const QList<std::pair<QString, int>> &watches, int generation);
    void read(const QList<archive::FoundFile> &files, int generation);
    // Takes a reader's batch in, telling which entries it added and which it changed.
    void applyRead(std::vector<ArchiveEntry> batch, int generation, QList<int> *added, QList<int> *changed);
    void deliver(std::vector<ArchiveEntry> &&read, int generation);
    void takeKept();
    // What a walk found, a chunk a turn, and its end after them: the window takes its events
    // between (a walk without sizes to ask hands over 50,000 files at once). None while the kept
    // records go in.
    void inTurn(std::function<void()> step);
    void takeFound();
    void takeDelivered();
    void setEntry(ArchiveEntry &&entry);
    // The names of thousands of people repeat (given names and patronymics most): each text is
    // kept once, the entries share it.
    void share(QString *text);

    QString m_folder;
    EntryList m_entries;
    std::vector<bool> m_removed;
    QHash<QString, int> m_byPath;
    QSet<QString> m_texts;                              // the texts entries share
    QHash<QString, std::pair<qint64, qint64>> m_queued; // being read: path → size and time
    QSet<int> m_seen;                                   // the entries the walk under way has found
    // Records kept from the last run, going into the index a turn at a time as they are read,
    // and what the walk found meanwhile, held until they are all in.
    std::deque<ArchiveEntry> m_kept;
    size_t m_keptPerTurn = 1024;
    QTimer m_keptTurn;
    std::deque<std::function<void()>> m_found;
    QTimer m_foundTurn;
    int m_live = 0;
    int m_unreadable = 0;
    QStringList m_leftOut;
    QStringList m_loops;
    int m_generation = 0;
    int m_reading = 0;
    int m_done = 0;
    int m_total = 0;
    std::shared_ptr<std::atomic<bool>> m_cancel;
    QThreadPool m_pool;
    // One walk at a time; what is asked meanwhile is walked after it.
    bool m_walking = false;
    bool m_walkPending = false;
    QStringList m_pendingWithin;
    bool m_pendingTrust = true;
    bool m_checkPending = false; // a check asked for while reading: run when it ends
    int m_checks = 0;
    int m_checkInterval = kDefaultCheckInterval;
    int m_fileCheckInterval = kDefaultFileCheckInterval;
    QElapsedTimer m_checkBegan;
    QElapsedTimer m_filesAsked; // when the last walk that asked every file began
    bool m_onShare = false;     // learnt by the walk's thread: the GUI thread never asks the share
    std::shared_ptr<archive::FolderCache> m_folders;
    std::shared_ptr<RecordCache> m_records;
    bool m_recordsLoaded = false;
    bool m_dirty = false; // records changed since they were last kept
    QThreadPool m_saver;  // one thread: the kept records are written in turn
    FolderWatch m_watch;
    QSet<QString> m_changedFolders;
    struct Delivery
    {
        std::vector<ArchiveEntry> entries;
        int generation = 0;
    };
    std::mutex m_deliveredMutex;
    std::deque<Delivery> m_delivered;
    bool m_takeScheduled = false;
    bool m_readEnded = false; // the last batch under way taken in: told after the turn's rows
    QTimer m_take;
    QTimer m_settle;
    QTimer m_periodic;
};
