// SPDX-License-Identifier: GPL-3.0-or-later
// The open characteristic: its record and the undo history of its changes, its file, whether it
// is saved, the lock beside the file while it is open, the watch on the file and the recovery
// copy of unsaved changes. The window shows the record and asks for changes; the session keeps
// the work safe.
#pragma once

#include "characteristic.h"
#include "fields.h"
#include "filelock.h"
#include "filestate.h"
#include "filesystem.h"
#include "harfile.h"
#include "merge.h"
#include "recovery.h"

#include <QFileSystemWatcher>
#include <QObject>
#include <QThreadPool>
#include <QTimer>
#include <QUndoStack>

#include <memory>
#include <optional>

class Session : public QObject
{
    Q_OBJECT

public:
    enum class Mode
    {
        Normal,   // the lock beside the file is this program's
        ReadOnly, // open elsewhere: "Сохранить" goes to "Сохранить как..."
        Forced    // open elsewhere, and the user chose to work on it all the same
    };

    explicit Session(const QString &recoveryFolder = RecoveryStore::defaultFolder(),
                     QObject *parent = nullptr);
    // A normal end: the recovery copy goes, the lock too; after leaveKeepingWork() the copy stays.
    ~Session() override;

    // The end without the save offer (the desktop ends the session, the program is stopped):
    // unsaved work is written into the recovery copy, offered at the next start, and the lock
    // goes; the file is not written. From here on the session writes and removes nothing.
    void leaveKeepingWork();
    // How long leaveKeepingWork() waits (ms) for the lock to go: on a share whose server hangs
    // it goes off the window's thread, the event loop turning meanwhile, and is left to go with
    // the process when that is past; the program's end is never held for long by a dead server.
    static constexpr int kLeaveLockWait = 5000;
    void setLeaveLockWait(int ms) { m_leaveLockWait = ms; }

    QString fileName() const { return m_fileName; }
    Mode mode() const { return m_mode; }
    // No unsaved change: the undo history at its clean step, nothing restored.
    bool isSaved() const;

    const TCharacteristic &record() const { return m_record; }
    // A value changed by the user: a step of the undo history. Changes of one field in one
    // `typing` visit (a number above 0, one per visit to a field) make one step, and a step that
    // comes back to where it began is no step at all.
    void change(har::FieldId field, const QVariant &value, int typing = 0);
    QUndoStack *undoStack() { return &m_undo; }
    RecoveryStore &recovery() { return m_recovery; }

    // The holder of the file's lock when it is another live one: the window asks the user
    // before it opens such a file, in a mode the answer gives.
    static std::optional<storage::LockHolder> otherHolder(const QString &file);

    // Where the current file lies, as seen off the window's thread: the mount it is on, whether
    // that is a share (looked at by the clock: inotify tells nothing of other computers, and a
    // watch's path lookup waits on a server that hangs), and whether the file and its folder are there.
    struct Where
    {
        storage::Place place;
        bool share = false;
        bool foreign = false; // a share, or a disk of another system: looked at by the clock too
        bool folderExists = false;
        bool fileExists = false;
    };
    static Where whereIs(const QString &file);

    // What opening a file gave.
    struct Opened
    {
        enum class Status
        {
            Read,    // the file's characteristic
            Missing, // no such file: a new characteristic bound to it, "Сохранить" creates it
            Failed   // nothing changed; `error` says why, for the user
        };
        Status status = Status::Failed;
        QString error;
        QString lockNote; // a stale lock of a program that no longer runs was taken over
        QString keptNote; // values the file holds as texts no reader can tell, kept as they stand
        // An interrupted save left the file empty, cut or gone beside this copy of its old
        // content (full path): putBackAndOpen() can make the copy the file again.
        QString interruptedCopy;
    };
    // Makes `file` the current one: its lock first (nobody writes the file between its reading
    // and its watch), one read, the fingerprint of what was read, the watch, a fresh history.
    Opened open(const QString &file, Mode mode);
    // Opening in two parts, for a file on a share that may hang: readForOpening() takes the lock
    // and reads, touching nothing of a session's, so that it runs on any thread; takeRead()
    // makes what it read the current file (a failure changes nothing).
    struct Read
    {
        Opened opened;
        QString file;
        Mode mode = Mode::Normal;
        std::unique_ptr<storage::FileLock> lock;
        FileFingerprint known;
        TCharacteristic record;
        Where where;
    };
    static Read readForOpening(const QString &file, Mode mode, const FormatSettings &format);
    Opened takeRead(Read read);
    // After an interrupted save: the copy of the old content takes the file's name again, under
    // the file's lock (nobody saves meanwhile), and the file is opened. Refused while another
    // program holds the lock. The copy stays where it was when anything fails.
    Opened putBackAndOpen(const QString &file, Mode mode);
    // Its first part, on any thread (the lock, the rename, the read); takeRead() makes it current.
    static Read putBack(const QString &file, Mode mode, const FormatSettings &format);
    // "Новый": a characteristic without a file.
    void startNew();
    // Writes the record into `file`, which becomes the current one, and tells saved(). On
    // failure *error says why and *failed which value the writer stopped at.
    bool save(const QString &file, QString *error, har::FailedValue *failed);
    // Saving in parts, for a file on a share that may hang: prepareSave() takes what is to be
    // written (false: no save now, *error says why), write() writes it on any thread, touching
    // nothing of a session's, and takeWritten() makes the result the session's. A write whose
    // wait was given up is told by lateWritten() once it ends; till then no other save starts.
    struct Write
    {
        QString file;
        TCharacteristic record;
        har::SaveOptions options;
        storage::Place place;
        bool samePlace = false; // the current file: it must still be where it was opened
        quint64 generation = 0;
    };
    struct Written
    {
        bool ok = false;
        QString error;
        har::FailedValue failed;
        QByteArray bytes;
        FileFingerprint stat;
        Where where;
        // The lock of a file saved under another name than the current one, taken after writing.
        std::shared_ptr<storage::FileLock> lock;
    };
    bool prepareSave(const QString &file, Write *write, QString *error) const;
    static Written write(const Write &write, const FormatSettings &format);
    bool takeWritten(const Write &write, Written written, QString *error, har::FailedValue *failed);
    void waitGivenUp(const Write &write);
    void lateWritten(const Write &write, Written written);
    // Whether `file` differs on disk from `known`, on any thread (see changedOnDisk()).
    static bool differsOnDisk(const QString &file, const FileFingerprint &known);
    const FileFingerprint &known() const { return m_known; }
    // Reads a recovery copy and makes its work the current one: unsaved, bound to its file, as
    // the work was based on it. The copy goes: this instance's own takes over.
    bool restore(const RecoveryStore::Copy &copy, QString *error);
    // The same in two parts, for a bound file on a share that may hang: readRecovery() reads the
    // copy, takes the bound file's lock and looks at the file on any thread, touching nothing of
    // a session's; takeRecovery() makes the work the current one (false: *error says why).
    struct Recovered
    {
        bool ok = false;
        QString error;
        RecoveryStore::Copy copy;
        TCharacteristic record;
        QString file;
        Mode mode = Mode::Normal;
        std::unique_ptr<storage::FileLock> lock;
        FileFingerprint known;
        Where where;
    };
    static Recovered readRecovery(const RecoveryStore::Copy &copy);
    bool takeRecovery(Recovered recovered, QString *error);

    // Whether the current file differs on disk from what was read or last written. A missing
    // file has not changed: "Сохранить" creates it again.
    bool changedOnDisk() const;

    // The current file as another program left it, and the record put together from its
    // values and the user's (see har::mergeByField), based on what was read or last saved.
    struct OutsideChange
    {
        bool readable = false; // false: `error` says why, and nothing can be merged
        QString error;
        TCharacteristic theirs;
        har::FieldMerge merge;
        FileFingerprint fingerprint;
        // Not even its bytes could be read (the server gone away): nothing to compare a save
        // with, whatever the file holds.
        bool unreachable = false;
    };
    OutsideChange outsideChange() const;
    // The same in two parts, for a file on a share that may hang: readOutside() reads `file` on
    // any thread (the merge is left empty), mergedWith() merges what it read on the session's.
    static OutsideChange readOutside(const QString &file, const FormatSettings &format);
    OutsideChange mergedWith(OutsideChange read) const;
    // Whether `file` differs on disk from `known`, and if so, as another program left it; on any
    // thread. Nothing when it does not differ. `share`: the file lies on a share (isOnShare()),
    // which a server gone away no longer tells.
    static std::optional<OutsideChange> readIfChanged(const QString &file, const FileFingerprint &known,
                                                      const FormatSettings &format, bool share);
    bool isOnShare() const { return m_watchedShare; }
    // Counts the files made current: a result of work on one before is recognised as old.
    quint64 generation() const { return m_generation; }

    // The lock of the current file, handed over to be let go off the window's thread (on a
    // share its removal waits on the server). The session holds no lock from here on: for the end.
    std::shared_ptr<storage::FileLock> handOverLock();
    // Makes the file as read by outsideChange() what the work is based on, with the user's own
    // changes on top of it as one undo step: unsaved, and a save no longer asks.
    void takeOutside(const OutsideChange &change);

    // On a share, nothing tells the program of a colleague's save: the file is looked at this
    // often (ms) while it is open there.
    static constexpr int kShareCheckInterval = 5000;
    void setShareCheckInterval(int ms) { m_shareCheck.setInterval(ms); }
    // A look at the file (its stat, and its bytes when they may have changed) runs off the
    // window's thread, one at a time: a server that hangs holds the look, never the window.
    bool isChecking() const { return m_checking; }

    // Something changed: a recovery copy follows within two seconds.
    void touched();
    static constexpr int kRecoveryInterval = 2000;
    // For tests: how long after a change the copy is written.
    void setRecoveryInterval(int ms) { m_recoveryTimer.setInterval(ms); }

Q_SIGNALS:
    // The whole record is another: a file read, a new characteristic, work restored.
    void recordReplaced();
    // One value changed by an undo or a redo (the user's own changes are not told back).
    void valueChanged(har::FieldId field);
    void stateChanged();
    // The characteristic was written into `file`.
    void saved(const QString &file);
    // Another program changed the current file, or deleted or renamed it.
    void changedOutside();
    void removedOutside();
    // A save whose wait was given up ended: `written` tells whether the file holds the work.
    void lateSaveEnded(const QString &file, bool written, const QString &error);
    // A recovery copy could not be written (told once until one is written again): a crash
    // now would lose the unsaved work. `folder` is where the copies go.
    void recoveryFailed(const QString &reason, const QString &folder);
    void recoveryWorksAgain();
    // The end of every attempt to write the copy.
    void recoveryAttempted(bool written);

private:
    friend class ChangeValue;
    // For the undo steps: sets a value without a step of its own, and tells valueChanged().
    void setValue(har::FieldId field, const QVariant &value);
    // The lock to take before reading a file that is to become the current one (Normal mode).
    static std::unique_ptr<storage::FileLock> lockBeforeReading(const QString &file, Mode mode);
    static Read readLocked(const QString &file, Mode mode, std::unique_ptr<storage::FileLock> lock,
                           const FormatSettings &format);
    Opened openLocked(const QString &file, Mode mode, std::unique_ptr<storage::FileLock> lock);
    void setFile(const QString &file, Mode mode, std::unique_ptr<storage::FileLock> lock,
                 const FileFingerprint &known, const Where &where);
    void freshHistory();
    void replaceRecord(const TCharacteristic &record);
    void wroteTo(const QString &file, Written written);
    void watch(const Where &where);
    void checkDisk(bool quick);
    struct DiskLook
    {
        FileFingerprint stat;
        std::optional<FileFingerprint> full; // read when the stat says the bytes may have changed
    };
    void checked(quint64 generation, const FileFingerprint &known, const DiskLook &look);
    void writeRecovery();
    void recoveryWritten(bool written, const QString &error);
    void discardRecovery();
    void update();

    TCharacteristic m_record;
    // What the work is based on: the file as read or last written; nothing for restored work,
    // whose base is known by its hash alone.
    std::optional<TCharacteristic> m_base;
    QString m_fileName;
    Mode m_mode = Mode::Normal;
    std::shared_ptr<storage::FileLock> m_lock;
    FileFingerprint m_known; // what was read or last written
    storage::Place m_place;  // the mount the current file was read or written on
    bool m_reportedMissing = false;
    FileFingerprint m_reported; // the outside state already reported
    QUndoStack m_undo;
    bool m_restored = false;
    bool m_lastSaved = true;
    bool m_leaving = false; // leaveKeepingWork(): the copy stays, the file is left as it is
    int m_leaveLockWait = kLeaveLockWait;
    RecoveryStore m_recovery;
    bool m_copyWritten = false; // a recovery copy was written since the last one was removed
    bool m_recoveryFailing = false;
    QTimer m_recoveryTimer;
    QThreadPool m_io; // one thread: copies are written and removed in the order asked
    QFileSystemWatcher m_watcher;
    QTimer m_settle; // a burst of notifications is looked at once
    QTimer m_shareCheck;
    bool m_watchedShare = false; // the current file lies on a share: looked at by m_shareCheck only
    bool m_quickCheck = true;
    quint64 m_generation = 0;  // of the current file: a look at one before it is not heard
    int m_savesOnTheirWay = 0; // writes whose wait was given up, not ended yet
    bool m_checking = false;
    bool m_checkAgain = false;     // asked for while a look was on its way
    bool m_checkAgainFull = false; // and the bytes are to be read
};
