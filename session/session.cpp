// SPDX-License-Identifier: GPL-3.0-or-later
// The life of the open characteristic.
#include "session.h"

#include "filename.h"
#include "filesystem.h"
#include "inifile.h"
#include "lockmessages.h"
#include "offthread.h"
#include "oserror.h"
#include "readfile.h"
#include "safewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QUndoCommand>

#include <cerrno>
#include <cstdio>
#include <mutex>
#include <thread>

#include <fcntl.h>
#include <unistd.h>

namespace {

// A file that an interrupted save left unreadable or unsaveable: the user is told where its old
// content is and how to put it back.
void withInterruptedSave(const QString &file, QString *error)
{
    const QString note = storage::interruptedSaveNote(file);
    if (!note.isEmpty() && error && !error->contains(note))
        *error = QCoreApplication::translate("Session", "Не удалось открыть или сохранить файл «%1»: %2")
                     .arg(QDir::toNativeSeparators(file), note);
}

// Whether `folder` lies on a share, told by the mount's type, which a dead server does not hide.
// A disk of another system (a USB stick) is this machine's: inotify tells of its changes.
bool onShare(const QByteArray &folder)
{
    const QByteArray type = storage::fileSystemType(folder);
    if (type.isEmpty())
        return storage::isForeignFileSystem(folder);
    return type.startsWith("fuse") || type == "cifs" || type == "smb3" || type == "smbfs" ||
           type.startsWith("nfs") || type == "9p";
}

// A lock no longer wanted: on this machine's disk removed at once, on a share off this thread.
void letGoOfLock(std::shared_ptr<storage::FileLock> lock, bool share)
{
    if (lock && share)
        offthread::letGo(std::move(lock));
}

// The rename that put a file back lasts through a power cut.
void syncFolderOf(const QString &file)
{
    const int fd = ::open(storage::encodeFileName(QFileInfo(file).absolutePath()).constData(),
                          O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    if (fd < 0)
        return;
    ::fsync(fd);
    ::close(fd);
}

} // namespace

// A change of one value. Typing in one visit to a field is one step: each key merges into the
// step before, and a step whose value comes back to where it began goes (Qt never merges into
// the step of the saved state, so a save always ends the step).
class ChangeValue : public QUndoCommand
{
public:
    ChangeValue(Session *session, har::FieldId field, QVariant before, QVariant after, int typing)
        : QUndoCommand(har::fieldLabel(field)), m_session(session), m_field(field),
          m_before(std::move(before)), m_after(std::move(after)), m_typing(typing)
    {}
    int id() const override { return 1; }
    bool mergeWith(const QUndoCommand *other) override
    {
        const auto *next = static_cast<const ChangeValue *>(other);
        if (m_typing == 0 || next->m_typing != m_typing || next->m_field != m_field)
            return false;
        m_after = next->m_after;
        setObsolete(m_after == m_before);
        return true;
    }
    void undo() override { m_session->setValue(m_field, m_before); }
    void redo() override
    {
        if (m_done) // the first time the record has the value already
            m_session->setValue(m_field, m_after);
        m_done = true;
    }

private:
    Session *m_session;
    har::FieldId m_field;
    QVariant m_before;
    QVariant m_after;
    int m_typing;
    bool m_done = false;
};

Session::Session(const QString &recoveryFolder, QObject *parent)
    : QObject(parent), m_record(TCharacteristic::blank(QDate::currentDate())), m_recovery(recoveryFolder)
{
    m_undo.setUndoLimit(500);
    m_io.setMaxThreadCount(1);
    m_io.setExpiryTimeout(-1);
    m_recoveryTimer.setSingleShot(true);
    m_recoveryTimer.setInterval(kRecoveryInterval);
    connect(&m_recoveryTimer, &QTimer::timeout, this, &Session::writeRecovery);
    m_settle.setSingleShot(true);
    m_settle.setInterval(300);
    connect(&m_settle, &QTimer::timeout, this, [this] {
        checkDisk(m_quickCheck);
        m_quickCheck = true;
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this] {
        m_quickCheck = false; // the content itself may have changed, to the same size and time
        m_settle.start();
    });
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, [this] { m_settle.start(); });
    m_shareCheck.setInterval(kShareCheckInterval);
    connect(&m_shareCheck, &QTimer::timeout, this, [this] { checkDisk(true); });
    connect(&m_undo, &QUndoStack::indexChanged, this, [this] {
        update();
        touched();
    });
    connect(&m_undo, &QUndoStack::cleanChanged, this, &Session::update);
}

Session::~Session()
{
    // Nothing more to tell anybody: the undo stack's own end is no change.
    blockSignals(true);
    QObject::disconnect(&m_undo, nullptr, this, nullptr);
    QObject::disconnect(&m_watcher, nullptr, this, nullptr);
    m_shareCheck.stop();
    m_recoveryTimer.stop();
    m_io.waitForDone();
    // A normal end: nothing is left to recover.
    if (!m_leaving)
        m_recovery.removeOwn();
}

void Session::leaveKeepingWork()
{
    if (m_leaving)
        return;
    m_recoveryTimer.stop();
    m_io.waitForDone(); // a copy on its way is written before the last one
    m_leaving = true;
    if (isSaved()) {
        m_recovery.removeOwn();
    } else {
        const RecoveryStore::Base base{true, m_known.exists ? m_known.hash : QByteArray()};
        m_recovery.claim();
        // A failure leaves the copy written last, if any: the most that can be kept now.
        m_recovery.write(m_record, m_fileName, base);
    }
    if (!m_lock || !m_watchedShare) {
        m_lock.reset();
        return;
    }
    // On a share the removal waits on the server: off this thread, and waited for only so long.
    struct Gone
    {
        std::mutex mutex;
        bool done = false;
        QEventLoop *loop = nullptr; // while it waits
    };
    auto gone = std::make_shared<Gone>();
    QEventLoop loop;
    gone->loop = &loop;
    std::thread([gone, lock = std::move(m_lock)]() mutable {
        lock.reset();
        const std::lock_guard<std::mutex> guard(gone->mutex);
        gone->done = true;
        if (gone->loop)
            QMetaObject::invokeMethod(gone->loop, &QEventLoop::quit, Qt::QueuedConnection);
    }).detach();
    QTimer::singleShot(m_leaveLockWait, &loop, &QEventLoop::quit);
    {
        const std::lock_guard<std::mutex> guard(gone->mutex);
        if (gone->done)
            return;
    }
    loop.exec();
    const std::lock_guard<std::mutex> guard(gone->mutex);
    gone->loop = nullptr;
}

bool Session::isSaved() const
{
    return m_undo.isClean() && !m_restored;
}

void Session::change(har::FieldId field, const QVariant &value, int typing)
{
    const har::FieldInfo &f = har::field(field);
    QVariant before = f.get(m_record);
    if (before == value)
        return;
    f.set(m_record, value);
    m_undo.push(new ChangeValue(this, field, std::move(before), value, typing));
    touched();
}

void Session::setValue(har::FieldId field, const QVariant &value)
{
    har::field(field).set(m_record, value);
    Q_EMIT valueChanged(field);
}

void Session::replaceRecord(const TCharacteristic &record)
{
    m_record = record;
    Q_EMIT recordReplaced();
}

std::optional<storage::LockHolder> Session::otherHolder(const QString &file)
{
    return storage::FileLock::liveHolder(file);
}

std::unique_ptr<storage::FileLock> Session::lockBeforeReading(const QString &file, Mode mode)
{
    if (mode != Mode::Normal)
        return nullptr;
    auto lock = std::make_unique<storage::FileLock>(file);
    // A folder that takes no lock file is no error: the file opens without a lock.
    // The window waits briefly for a writer: it must not freeze for a save on a slow share.
    if (lock->acquire(3000, har::waitsForHolder) != storage::FileLock::Result::Acquired)
        return nullptr;
    return lock;
}

Session::Where Session::whereIs(const QString &file)
{
    Where where;
    if (file.isEmpty())
        return where;
    const QFileInfo info(file);
    const QByteArray folder = storage::encodeFileName(info.absolutePath());
    where.place = storage::placeOf(file);
    where.foreign = storage::isForeignFileSystem(folder);
    where.share = onShare(folder);
    where.folderExists = info.absoluteDir().exists();
    where.fileExists = info.exists();
    return where;
}

void Session::setFile(const QString &file, Mode mode, std::unique_ptr<storage::FileLock> lock,
                      const FileFingerprint &known, const Where &where)
{
    m_fileName = file;
    ++m_generation;
    m_mode = mode;
    // The lock of the file before goes; on a share off this thread, as its removal waits on the
    // server. (The same file's lock is shared: a file read again keeps it.)
    letGoOfLock(std::move(m_lock), m_watchedShare);
    m_lock = std::move(lock);
    m_reportedMissing = false;
    m_reported = FileFingerprint();
    m_known = known;
    m_place = where.place;
    watch(where);
}

std::shared_ptr<storage::FileLock> Session::handOverLock()
{
    return std::move(m_lock);
}

void Session::freshHistory()
{
    m_restored = false;
    m_undo.clear();
    m_undo.setClean();
    discardRecovery();
    update();
}

Session::Opened Session::open(const QString &file, Mode mode)
{
    return takeRead(readForOpening(file, mode, FormatSettings::system()));
}

Session::Opened Session::openLocked(const QString &file, Mode mode, std::unique_ptr<storage::FileLock> lock)
{
    return takeRead(readLocked(file, mode, std::move(lock), FormatSettings::system()));
}

Session::Read Session::readForOpening(const QString &file, Mode mode, const FormatSettings &format)
{
    return readLocked(file, mode, lockBeforeReading(file, mode), format);
}

Session::Read Session::readLocked(const QString &file, Mode mode, std::unique_ptr<storage::FileLock> lock,
                                  const FormatSettings &format)
{
    Read read;
    read.file = file;
    read.mode = mode;
    Opened &result = read.opened;
    if (lock)
        result.lockNote = har::lockTakenOverMessage(*lock);
    // What was read is what the fingerprint holds: the file is read once.
    const FileFingerprint stat = FileFingerprint::statOf(file);
    QByteArray bytes;
    switch (har::readFile(file, format, &read.record, &result.error, false, &bytes)) {
    case har::ReadStatus::Failed:
        withInterruptedSave(file, &result.error);
        result.interruptedCopy = storage::interruptedSaveCopy(file);
        return read; // the lock goes with `lock`, here
    case har::ReadStatus::Missing:
        result.status = Opened::Status::Missing;
        result.interruptedCopy = storage::interruptedSaveCopy(file);
        read.record = TCharacteristic::blank(QDate::currentDate());
        break;
    case har::ReadStatus::Ok:
        // An empty or cut file may read as a record: with the old content beside it, it is what
        // an interrupted save left, and no characteristic to show or to save over.
        result.interruptedCopy = storage::interruptedSaveCopy(file);
        if (!result.interruptedCopy.isEmpty()) {
            result.error = storage::interruptedSaveNote(file);
            return read;
        }
        result.status = Opened::Status::Read;
        result.keptNote = har::keptValuesNote(read.record);
        break;
    }
    read.lock = std::move(lock);
    read.known = FileFingerprint::ofRead(stat, bytes);
    read.where = whereIs(file);
    return read;
}

Session::Opened Session::takeRead(Read read)
{
    if (read.opened.status == Opened::Status::Failed)
        return read.opened;
    setFile(read.file, read.mode, std::move(read.lock), read.known, read.where);
    freshHistory();
    m_base = read.record;
    replaceRecord(read.record);
    return read.opened;
}

Session::Opened Session::putBackAndOpen(const QString &file, Mode mode)
{
    return takeRead(putBack(file, mode, FormatSettings::system()));
}

Session::Read Session::putBack(const QString &file, Mode mode, const FormatSettings &format)
{
    Read failed;
    failed.file = file;
    failed.mode = mode;
    Opened &result = failed.opened;
    const QString name = QDir::toNativeSeparators(file);
    auto lock = std::make_unique<storage::FileLock>(file);
    switch (lock->acquire(3000, har::waitsForHolder)) {
    case storage::FileLock::Result::Acquired:
        break;
    case storage::FileLock::Result::HeldElsewhere:
        // Its holder may be saving it right now: the copy may be its own.
        result.error =
            tr("Файл «%1» не восстановлен из копии: %2 Попробуйте ещё раз, когда файл освободится.")
                .arg(name, har::lockHeldMessage(*lock));
        return failed;
    case storage::FileLock::Result::NotPossible:
        lock.reset(); // a folder that takes no lock file: as when opening
        break;
    }
    // Looked at again under the lock: another instance may have put it back meanwhile.
    const QString copy = storage::interruptedSaveCopy(file);
    if (!copy.isEmpty()) {
        // A rename: the copy is never gone before it holds the name, whatever the client does.
        if (::rename(storage::encodeFileName(copy).constData(), storage::encodeFileName(file).constData()) !=
            0) {
            result.error = tr("Не удалось вернуть копию «%1» на место файла «%2»: %3. Копия осталась "
                              "на месте; переименуйте её в «%4» сами или спросите администратора.")
                               .arg(QDir::toNativeSeparators(copy), name, storage::systemErrorText(errno),
                                    QFileInfo(file).fileName());
            return failed;
        }
        syncFolderOf(file);
    }
    Read read = readLocked(file, lock ? Mode::Normal : mode, std::move(lock), format);
    if (read.opened.status != Opened::Status::Failed)
        read.opened.interruptedCopy = copy;
    return read;
}

void Session::startNew()
{
    setFile(QString(), Mode::Normal, nullptr, FileFingerprint(), Where());
    freshHistory();
    m_base.reset();
    replaceRecord(TCharacteristic::blank(QDate::currentDate()));
}

bool Session::restore(const RecoveryStore::Copy &copy, QString *error)
{
    return takeRecovery(readRecovery(copy), error);
}

Session::Recovered Session::readRecovery(const RecoveryStore::Copy &copy)
{
    Recovered r;
    r.copy = copy;
    if (!RecoveryStore::read(copy.path, &r.record, &r.file, &r.error))
        return r;
    r.ok = true;
    if (!r.file.isEmpty()) {
        r.lock = lockBeforeReading(r.file, Mode::Normal);
        if (!r.lock && otherHolder(r.file))
            r.mode = Mode::Forced; // the user asked for this work back: it can be saved where it belongs
        r.known = FileFingerprint::of(r.file);
    }
    r.where = whereIs(r.file);
    return r;
}

bool Session::takeRecovery(Recovered r, QString *error)
{
    if (!r.ok) {
        if (error)
            *error = r.error;
        return false;
    }
    m_base.reset();
    replaceRecord(r.record);
    setFile(r.file, r.mode, std::move(r.lock), r.known, r.where);
    if (r.copy.base.known) {
        // What the work was based on, not what the file is now: a colleague's change since the
        // crash is asked about like any other.
        m_known.exists = !r.copy.base.hash.isEmpty();
        m_known.hash = r.copy.base.hash;
    }
    m_undo.clear();
    m_undo.setClean();
    m_restored = true;
    update();
    touched();
    RecoveryStore::remove(r.copy.path);
    return true;
}

bool Session::changedOnDisk() const
{
    return differsOnDisk(m_fileName, m_known);
}

bool Session::differsOnDisk(const QString &file, const FileFingerprint &known)
{
    if (file.isEmpty())
        return false;
    const FileFingerprint now = FileFingerprint::statOf(file);
    if (!now.exists)
        return false;
    if (!known.exists)
        return true; // made by somebody else since
    // The bytes decide: a file may change to the same size and time.
    return FileFingerprint::of(file).hash != known.hash;
}

bool Session::save(const QString &file, QString *error, har::FailedValue *failed)
{
    Write job;
    if (!prepareSave(file, &job, error))
        return false;
    return takeWritten(job, write(job, FormatSettings::system()), error, failed);
}

bool Session::prepareSave(const QString &file, Write *job, QString *error) const
{
    if (m_leaving) {
        // A dialog left open when the program was told to end answers nothing: no file is written.
        if (error)
            *error = QCoreApplication::translate("session", "программа завершается");
        return false;
    }
    if (m_savesOnTheirWay > 0) {
        // Two writes of one file at once would race; the first may still end well.
        if (error)
            *error = tr("предыдущее сохранение ещё не закончилось: сервер не ответил. Подождите и "
                        "сохраните снова");
        return false;
    }
    job->file = file;
    job->record = m_record;
    // open elsewhere, and the user chose to work on it all the same
    job->options.ignoreOthersLock = file == m_fileName && m_mode == Mode::Forced;
    job->samePlace = file == m_fileName;
    job->place = m_place;
    job->generation = m_generation;
    return true;
}

Session::Written Session::write(const Write &job, const FormatSettings &format)
{
    Written result;
    QString reason;
    if (job.samePlace && !storage::stillInPlace(job.place, job.file, &reason)) {
        result.error = QCoreApplication::translate("Session", "Не удалось записать файл «%1»: %2")
                           .arg(QDir::toNativeSeparators(job.file), reason);
        return result;
    }
    if (!har::saveFile(job.record, job.file, format, &result.error, job.options, &result.failed,
                       &result.bytes)) {
        withInterruptedSave(job.file, &result.error);
        return result;
    }
    result.ok = true;
    result.stat = FileFingerprint::statOf(job.file);
    result.where = whereIs(job.file);
    if (!job.samePlace) {
        // The file saved under a new name is the current one from now on, under its own lock.
        auto lock = std::make_unique<storage::FileLock>(job.file);
        if (lock->acquire(0) == storage::FileLock::Result::Acquired)
            result.lock = std::move(lock);
    }
    return result;
}

bool Session::takeWritten(const Write &job, Written written, QString *error, har::FailedValue *failed)
{
    if (!written.ok) {
        if (error)
            *error = written.error;
        if (failed)
            *failed = written.failed;
        return false;
    }
    wroteTo(job.file, std::move(written));
    Q_EMIT saved(job.file);
    return true;
}

void Session::waitGivenUp(const Write &)
{
    ++m_savesOnTheirWay;
}

void Session::lateWritten(const Write &job, Written written)
{
    --m_savesOnTheirWay;
    letGoOfLock(std::move(written.lock), written.where.share); // a file not the current one holds none
    if (written.ok && job.generation == m_generation && job.file == m_fileName) {
        // What the file holds now is this program's own: no change of another's.
        m_known = FileFingerprint::ofRead(written.stat, written.bytes);
        m_reported = FileFingerprint();
        m_base = job.record;
        if (m_record == job.record) {
            m_restored = false;
            m_undo.setClean();
            update();
        }
    }
    Q_EMIT lateSaveEnded(job.file, written.ok, written.error);
}

void Session::wroteTo(const QString &file, Written written)
{
    // What was written is what the file holds: no reading it back. A write by somebody else
    // in between shows as a change, as it should.
    const FileFingerprint known = FileFingerprint::ofRead(written.stat, written.bytes);
    if (file != m_fileName) {
        setFile(file, Mode::Normal, nullptr, known, written.where);
        m_lock = std::move(written.lock);
    } else {
        letGoOfLock(std::move(written.lock), written.where.share);
        m_known = known;
        m_place = written.where.place; // a share mounted again is the place from now on
        m_reported = FileFingerprint();
        m_reportedMissing = false;
        watch(written.where);
    }
    m_restored = false;
    m_base = m_record;
    m_undo.setClean();
    update();
}

Session::OutsideChange Session::outsideChange() const
{
    if (m_fileName.isEmpty())
        return OutsideChange();
    return mergedWith(readOutside(m_fileName, FormatSettings::system()));
}

Session::OutsideChange Session::readOutside(const QString &file, const FormatSettings &format)
{
    OutsideChange change;
    const FileFingerprint stat = FileFingerprint::statOf(file);
    QByteArray bytes;
    if (har::readFile(file, format, &change.theirs, &change.error, true, &bytes) != har::ReadStatus::Ok) {
        if (change.error.isEmpty())
            change.error = tr("файла больше нет");
        return change;
    }
    change.readable = true;
    change.fingerprint = FileFingerprint::ofRead(stat, bytes);
    return change;
}

std::optional<Session::OutsideChange> Session::readIfChanged(const QString &file,
                                                             const FileFingerprint &known,
                                                             const FormatSettings &format, bool share)
{
    if (!differsOnDisk(file, known))
        return std::nullopt;
    OutsideChange change = readOutside(file, format);
    if (!change.readable) {
        QByteArray bytes;
        int err = 0;
        if (storage::readWholeFile(file, IniFile::kMaxFileSize, &bytes, &err) ==
            storage::ReadResult::Failed) {
            change.unreachable = true;
            change.error = tr("файл «%1» не прочитан, и сравнить его с открытым нельзя: %2")
                               .arg(QDir::toNativeSeparators(file),
                                    share ? storage::shareErrorText(err) : storage::systemErrorText(err));
        }
    }
    return change;
}

Session::OutsideChange Session::mergedWith(OutsideChange read) const
{
    OutsideChange change = std::move(read);
    if (!change.readable)
        return change;
    if (m_base) {
        change.merge = har::mergeByField(*m_base, m_record, change.theirs);
    } else {
        // Restored work: what it began with is unknown, so every difference is the user's.
        change.merge.merged = m_record;
        for (const har::FieldInfo &f : har::fields()) {
            if (f.get(m_record) != f.get(change.theirs))
                change.merge.conflicts.append(f.id);
        }
    }
    return change;
}

void Session::takeOutside(const OutsideChange &outside)
{
    if (!outside.readable)
        return;
    const TCharacteristic merged = outside.merge.merged;
    m_known = outside.fingerprint;
    m_reported = FileFingerprint();
    m_restored = false;
    m_base = outside.theirs;
    m_undo.clear();
    replaceRecord(outside.theirs);
    m_undo.setClean();
    m_undo.beginMacro(tr("Свои изменения поверх чужих"));
    for (const har::FieldInfo &f : har::fields()) {
        const QVariant mine = f.get(merged);
        if (mine != f.get(m_record)) {
            change(f.id, mine);
            Q_EMIT valueChanged(f.id);
        }
    }
    m_undo.endMacro();
    update();
    touched();
}

void Session::touched()
{
    if (isSaved()) {
        discardRecovery();
        return;
    }
    if (!m_recoveryTimer.isActive())
        m_recoveryTimer.start(); // many changes, one write, at most two seconds after each
}

void Session::update()
{
    const bool saved = isSaved();
    if (saved && !m_lastSaved)
        discardRecovery();
    m_lastSaved = saved;
    Q_EMIT stateChanged();
}

void Session::writeRecovery()
{
    if (isSaved() || m_leaving)
        return;
    m_recovery.claim();
    // The record is taken here, on the window's thread; the disk is written off it, so that
    // typing never waits for a sync.
    const TCharacteristic record = m_record;
    const QString bound = m_fileName;
    const RecoveryStore::Base base{true, m_known.exists ? m_known.hash : QByteArray()};
    RecoveryStore *store = &m_recovery;
    m_copyWritten = true;
    m_io.start([this, store, record, bound, base] {
        QString error;
        const bool written = store->write(record, bound, base, &error);
        // back on the window's thread: a crash now would lose the work, and the user must know.
        // The session outlives the job (its pool waits), and a call still queued goes with it.
        QMetaObject::invokeMethod(
            this, [this, written, error] { recoveryWritten(written, error); }, Qt::QueuedConnection);
    });
}

void Session::recoveryWritten(bool written, const QString &error)
{
    Q_EMIT recoveryAttempted(written);
    if (written == !m_recoveryFailing)
        return; // told already
    m_recoveryFailing = !written;
    if (written)
        Q_EMIT recoveryWorksAgain();
    else
        Q_EMIT recoveryFailed(error, m_recovery.folder());
}

void Session::discardRecovery()
{
    m_recoveryTimer.stop();
    if (m_leaving)
        return;
    // The copy is this instance's own: none exists before the first write.
    if (!m_copyWritten)
        return;
    m_copyWritten = false;
    RecoveryStore *store = &m_recovery;
    m_io.start([store] { store->removeOwn(); });
}

void Session::watch(const Where &where)
{
    if (!m_watcher.files().isEmpty())
        m_watcher.removePaths(m_watcher.files());
    if (!m_watcher.directories().isEmpty())
        m_watcher.removePaths(m_watcher.directories());
    m_shareCheck.stop();
    m_watchedShare = where.share;
    if (m_fileName.isEmpty())
        return;
    if (where.foreign)
        m_shareCheck.start();
    if (where.share)
        return; // nothing on this thread touches the share
    // The folder too: editors save by writing a new file and renaming it over the old one.
    if (where.folderExists)
        m_watcher.addPath(QFileInfo(m_fileName).absolutePath());
    if (where.fileExists)
        m_watcher.addPath(m_fileName);
}

void Session::checkDisk(bool quick)
{
    if (m_fileName.isEmpty())
        return;
    if (m_checking) {
        m_checkAgain = true;
        m_checkAgainFull = m_checkAgainFull || !quick;
        return;
    }
    m_checking = true;
    const QString file = m_fileName;
    const FileFingerprint known = m_known;
    const quint64 generation = m_generation;
    offthread::run(
        this,
        [file, known, quick] {
            DiskLook look;
            look.stat = FileFingerprint::statOf(file);
            if (look.stat.exists && !(quick && look.stat.sameStat(known)))
                look.full = FileFingerprint::of(file);
            return look;
        },
        [this, generation, known](const DiskLook &look) { checked(generation, known, look); });
}

void Session::checked(quint64 generation, const FileFingerprint &known, const DiskLook &look)
{
    m_checking = false;
    if (generation != m_generation || m_fileName.isEmpty()) {
        // Another file is open now: what was seen of the one before tells nothing.
        m_checkAgain = false;
        m_checkAgainFull = false;
        return;
    }
    if (m_known != known) {
        // Saved or taken from the disk meanwhile: the look is compared with what is known now.
        m_checkAgain = true;
        m_checkAgainFull = m_checkAgainFull || look.full.has_value();
    } else if (!look.stat.exists) {
        if (m_known.exists && !m_reportedMissing) {
            m_reportedMissing = true;
            Q_EMIT removedOutside();
        }
    } else {
        m_reportedMissing = false;
        if (!m_watchedShare && !m_watcher.files().contains(m_fileName))
            m_watcher.addPath(m_fileName); // a file made anew by a rename is watched anew
        if (look.full) {
            const FileFingerprint &full = *look.full;
            if (full.hash == m_known.hash) {
                m_known = full; // touched, or written by this program: nothing new in it
            } else if (!(full.hash == m_reported.hash && m_reported.exists)) {
                m_reported = full;
                Q_EMIT changedOutside();
            }
        }
    }
    if (m_checkAgain) {
        const bool full = m_checkAgainFull;
        m_checkAgain = false;
        m_checkAgainFull = false;
        checkDisk(!full);
    }
}
