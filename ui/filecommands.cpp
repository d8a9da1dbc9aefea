// SPDX-License-Identifier: GPL-3.0-or-later
#include "filecommands.h"

#include "dialogplaces.h"
#include "fieldbinding.h"
#include "filewait.h"
#include "harfile.h"
#include "lockmessages.h"
#include "prompts.h"
#include "recentfiles.h"
#include "session.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMainWindow>
#include <QStatusBar>

namespace {

Prompts::OutsideFields outsideFields(const Session::OutsideChange &outside)
{
    Prompts::OutsideFields fields;
    fields.readable = outside.readable;
    for (har::FieldId id : outside.merge.theirs)
        fields.theirs << har::fieldLabel(id);
    for (har::FieldId id : outside.merge.conflicts)
        fields.both << har::fieldLabel(id);
    return fields;
}

} // namespace

FileCommands::FileCommands(QMainWindow *window, Prompts *prompts, Session *session, FieldBinding *fields,
                           RecentFiles *recent, DialogPlaces *places)
    : m_window(window), m_prompts(prompts), m_session(session), m_fields(fields), m_recent(recent),
      m_places(places)
{
    followSession();
}

void FileCommands::showMessage(const QString &text, int timeout)
{
    m_window->statusBar()->showMessage(text, timeout);
}

void FileCommands::chooseAndOpen()
{
    if (!offerSave())
        return;
    const QString fileName = chooseFile(true);
    if (!fileName.isEmpty())
        open(fileName);
}
// The file dialogs are made at their first use: making one costs more than the whole window.
QFileDialog *FileCommands::fileDialog(bool open)
{
    QFileDialog **dialog = open ? &OD : &SD;
    if (!*dialog) {
        auto *d = new QFileDialog(m_window);
        d->setObjectName(open ? QStringLiteral("OD") : QStringLiteral("SD"));
        d->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        d->setWindowTitle(open ? tr("Открыть характеристику") : tr("Сохранить характеристику"));
        // GTK's chooser, which GNOME and the portal show, matches the case of a pattern: files
        // named on Windows are often NAME.HAR
        d->setNameFilter(tr("Файлы характеристики (*.har *.HAR *.Har)"));
        d->setDefaultSuffix(QStringLiteral("har"));
        d->setFileMode(QFileDialog::AnyFile); // a name that does not exist yet starts a new file
        // the question before a file is replaced is the program's own: it says whose it is
        if (!open)
            d->setOption(QFileDialog::DontConfirmOverwrite);
        *dialog = d;
    }
    return *dialog;
}

// The open dialog starts in the folder the work is in; the save dialog proposes a name of the
// person's own there, never one a file has: one "Да" must not put this person over another.
QString FileCommands::chooseFile(bool open, const QString &selected)
{
    QFileDialog *d = fileDialog(open);
    if (open) {
        d->setDirectory(m_places->startFolder());
        d->selectFile(QString());
    } else {
        d->selectFile(selected.isEmpty() ? m_places->proposedFile(m_session->record(), QStringLiteral("har"))
                                         : selected);
    }
    const QString fileName = m_prompts->chooseFile(d);
    // A name the dialog spoiled (bytes that are no UTF-8) and that could not be found again is
    // said to be so: opening it would begin a new characteristic under a name nobody chose.
    if (fileName.contains(QChar::ReplacementCharacter)) {
        m_prompts->reportError(m_window, tr("Имя файла «%1» записано не в UTF-8, и найти его по имени, "
                                            "которое показывает окно выбора, не удалось. Откройте файл "
                                            "из картотеки или переименуйте его.")
                                             .arg(QFileInfo(fileName).fileName()));
        return QString();
    }
    m_places->used(fileName);
    return fileName;
}

// What the session tells: the state of the file, a change outside, the recovery copy.
void FileCommands::followSession()
{
    QObject::connect(m_session, &Session::changedOutside, m_window, [this] { changedOutside(); });
    QObject::connect(m_session, &Session::removedOutside, m_window, [this] {
        showMessage(tr("Файл «%1» удалён или переименован другой программой; "
                       "«Сохранить» создаст его заново.")
                        .arg(QFileInfo(m_session->fileName()).fileName()));
    });
    QObject::connect(
        m_session, &Session::lateSaveEnded, m_window,
        [this](const QString &file, bool written, const QString &error) {
            const QString name = QDir::toNativeSeparators(file);
            showMessage(
                written ? tr("Сохранение, которое перестали ждать, закончилось: файл «%1» записан.").arg(name)
                        : tr("Сохранение, которое перестали ждать, закончилось: файл «%1» не записан: %2")
                              .arg(name, error));
        });
    // Without its recovery copy a crash loses the unsaved work: said once, and when it works again.
    QObject::connect(
        m_session, &Session::recoveryFailed, m_window, [this](const QString &reason, const QString &folder) {
            showMessage(tr("Копия несохранённой работы не записывается: %1").arg(reason));
            m_prompts->inform(m_window,
                              tr("Не удалось записать копию несохранённой работы в папку «%1»: %2.\n"
                                 "Пока это так, при сбое программы несохранённые изменения пропадут: "
                                 "сохраните характеристику.")
                                  .arg(QDir::toNativeSeparators(folder), reason));
        });
    QObject::connect(m_session, &Session::recoveryWorksAgain, m_window,
                     [this] { showMessage(tr("Копия несохранённой работы снова записывается."), 10000); });
}

void FileCommands::openOffered(const QString &fileName)
{
    if (offerSave())
        open(fileName);
}

void FileCommands::openRecent(const QString &fileName)
{
    // The file may lie on a share whose server hangs.
    const std::optional<bool> exists =
        filewait::run(m_window, tr("Открывается файл «%1»…").arg(QDir::toNativeSeparators(fileName)),
                      [fileName] { return QFileInfo::exists(fileName); });
    if (!exists) {
        showMessage(tr("Открытие файла «%1» отменено: его папка не ответила. Проверьте подключение к "
                       "серверу и попробуйте ещё раз.")
                        .arg(QDir::toNativeSeparators(fileName)));
        return;
    }
    if (!*exists) {
        m_prompts->inform(m_window, tr("Файл «%1» не найден; он убран из списка недавних файлов.")
                                        .arg(QDir::toNativeSeparators(fileName)));
        m_recent->remove(fileName);
        return;
    }
    openOffered(fileName);
}

bool FileCommands::offerSave()
{
    m_fields->flush();
    if (m_session->isSaved())
        return true;
    switch (m_prompts->askSave(m_window)) {
    case Prompts::Answer::Yes:
        return saveToCurrentFile();
    case Prompts::Answer::No:
        return true;
    case Prompts::Answer::Cancel:
        return false;
    }
    return false;
}

bool FileCommands::saveToCurrentFile()
{
    // A file open elsewhere and opened read-only here is saved under another name.
    if (m_session->fileName().isEmpty() || m_session->mode() == Session::Mode::ReadOnly)
        return saveAs();
    return save(m_session->fileName());
}

// A name that is another file's is said to be so, with whose characteristic it holds, before
// the question whether to replace it; «Нет» brings the dialog back on that name.
bool FileCommands::saveAs()
{
    QString fileName;
    for (;;) {
        fileName = chooseFile(false, fileName);
        if (fileName.isEmpty())
            return false;
        const QFileInfo chosen(fileName);
        if (!chosen.exists() || chosen.absoluteFilePath() == m_session->fileName())
            break;
        if (m_prompts->confirmReplaceFile(m_window, chosen.absoluteFilePath(), whatFileHolds(fileName)))
            break;
    }
    return save(fileName);
}

QString FileCommands::whatFileHolds(const QString &file)
{
    if (QFileInfo(file).isDir())
        return tr("это папка");
    const auto read = filewait::run(
        m_window, tr("Читается файл «%1»…").arg(QDir::toNativeSeparators(file)),
        [file, format = FormatSettings::system()] {
            TCharacteristic c;
            QString error;
            const bool ok = har::readFile(file, format, &c, &error, true) == har::ReadStatus::Ok;
            return std::pair{
                ok, ok ? QStringList({c.surname, c.givenName, c.patronymic}).join(u' ').simplified() : error};
        });
    if (!read)
        return tr("его папка не ответила, и что в нём, неизвестно");
    const auto &[ok, text] = *read;
    if (!ok)
        return tr("прочитать его как характеристику не удалось (%1)").arg(text);
    if (text.isEmpty())
        return tr("в нём характеристика без фамилии, имени и отчества");
    return tr("в нём характеристика «%1»").arg(text);
}

void FileCommands::startNew()
{
    m_session->startNew();
    m_places->setNewFileFolder(QString());
}

void FileCommands::startNewIn(const QString &folder)
{
    if (!offerSave())
        return;
    startNew();
    m_places->setNewFileFolder(folder); // its first save lands in the folder
}

bool FileCommands::open(const QString &name)
{
    // The current file is named in full wherever it came from: it is shown, remembered and locked.
    const QString fileName = QFileInfo(name).absoluteFilePath();
    Session::Mode mode = Session::Mode::Normal;
    // The share's server may hang: the window waits for it with its events going on.
    const auto gaveUp = [&] {
        showMessage(tr("Открытие файла «%1» отменено: его папка не ответила. Проверьте подключение к "
                       "серверу и попробуйте ещё раз.")
                        .arg(QDir::toNativeSeparators(fileName)));
        return false;
    };
    const QString waitText = tr("Открывается файл «%1»…").arg(QDir::toNativeSeparators(fileName));
    const std::optional<std::optional<storage::LockHolder>> held =
        filewait::run(m_window, waitText, [fileName] { return Session::otherHolder(fileName); });
    if (!held)
        return gaveUp();
    if (const std::optional<storage::LockHolder> &holder = *held) {
        switch (m_prompts->askOpenLocked(m_window, fileName, holder->user, holder->host, holder->since,
                                         har::lockBlockerText(*holder))) {
        case Prompts::LockedChoice::ReadOnly:
            mode = Session::Mode::ReadOnly;
            break;
        case Prompts::LockedChoice::Anyway:
            mode = Session::Mode::Forced;
            break;
        case Prompts::LockedChoice::Cancel:
            return false;
        }
    }
    std::optional<Session::Read> read =
        filewait::run(m_window, waitText, [fileName, mode, format = FormatSettings::system()] {
            return Session::readForOpening(fileName, mode, format);
        });
    if (!read)
        return gaveUp();
    Session::Opened opened = m_session->takeRead(std::move(*read));
    // An interrupted save left the file spoilt beside a copy of its old content: offered back.
    if (!opened.interruptedCopy.isEmpty()) {
        if (m_prompts->askRestoreCopy(m_window, fileName, opened.interruptedCopy)) {
            std::optional<Session::Read> back =
                filewait::run(m_window, waitText, [fileName, mode, format = FormatSettings::system()] {
                    return Session::putBack(fileName, mode, format);
                });
            if (!back)
                return gaveUp();
            opened = m_session->takeRead(std::move(*back));
            if (opened.status != Session::Opened::Status::Failed && !opened.interruptedCopy.isEmpty())
                m_prompts->inform(m_window, tr("Файл «%1» восстановлен из копии «%2» и открыт.")
                                                .arg(QDir::toNativeSeparators(fileName),
                                                     QDir::toNativeSeparators(opened.interruptedCopy)));
        } else if (opened.status == Session::Opened::Status::Failed) {
            return false; // the question told what happened and where the copy is
        }
    }
    if (opened.status == Session::Opened::Status::Failed) {
        m_prompts->reportError(m_window, opened.error);
        return false;
    }
    m_places->opened(fileName);
    if (opened.status == Session::Opened::Status::Read) {
        m_recent->add(fileName);
        QStringList notes = {opened.lockNote, opened.keptNote};
        notes.removeAll(QString());
        if (!notes.isEmpty())
            showMessage(notes.join(u' '));
    }
    return true;
}

bool FileCommands::save(const QString &name)
{
    const QString fileName = QFileInfo(name).absoluteFilePath();
    m_fields->flush(); // what is being typed is saved, and is a step of its own
    // The share's server may hang: the window waits for it with its events going on.
    const QString waitText = tr("Сохраняется файл «%1»…").arg(QDir::toNativeSeparators(fileName));
    // The colleague's version, when there is one, is read in the same wait.
    std::optional<std::optional<Session::OutsideChange>> changed{std::in_place, std::nullopt};
    if (fileName == m_session->fileName()) {
        changed = filewait::run(m_window, waitText,
                                [fileName, known = m_session->known(), format = FormatSettings::system(),
                                 share = m_session->isOnShare()] {
                                    return Session::readIfChanged(fileName, known, format, share);
                                });
    }
    if (!changed) {
        m_prompts->saveFailed(m_window, tr("папка файла «%1» не ответила, и ожидание прервано; файл не "
                                           "записан. Проверьте подключение к серверу и сохраните снова")
                                            .arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    if (*changed && (*changed)->unreachable) {
        // A file that is there but cannot be read (the server gone away) is no colleague's
        // change: nothing is written where nothing could be compared.
        m_prompts->saveFailed(m_window, (*changed)->error);
        return false;
    }
    if (*changed) {
        const std::optional<Session::OutsideChange> outside = m_session->mergedWith(std::move(**changed));
        switch (m_prompts->askChangedOutside(m_window, fileName, outsideFields(*outside))) {
        case Prompts::OutsideChoice::Merge:
            m_session->takeOutside(*outside);
            break;
        case Prompts::OutsideChoice::Overwrite:
            break;
        case Prompts::OutsideChoice::SaveAs:
            return saveAs();
        case Prompts::OutsideChoice::Cancel:
            return false;
        }
    }
    QString error;
    har::FailedValue failed;
    Session::Write job;
    bool ok = m_session->prepareSave(fileName, &job, &error);
    if (ok) {
        std::optional<Session::Written> written = filewait::run(
            m_window, waitText, m_session,
            [job, format = FormatSettings::system()] { return Session::write(job, format); },
            [session = m_session, job](const Session::Written &late) { session->lateWritten(job, late); });
        if (!written) {
            // The write goes on where nobody can stop it: its end is told when it comes.
            m_session->waitGivenUp(job);
            m_prompts->saveFailed(m_window, tr("сервер не ответил, и ожидание прервано: неизвестно, записан "
                                               "ли файл «%1». Характеристика остаётся несохранённой; "
                                               "когда запись закончится, программа сообщит, записан ли он")
                                                .arg(QDir::toNativeSeparators(fileName)));
            return false;
        }
        ok = m_session->takeWritten(job, std::move(*written), &error, &failed);
    }
    if (!ok) {
        m_prompts->saveFailed(m_window, error);
        m_fields->focusFailed(failed);
        return false;
    }
    m_recent->add(fileName);
    m_places->used(fileName);
    // Written whole: a value longer than the Windows program reads is told, for the colleagues.
    if (QString cut = har::cutForWindowsWarning(har::valuesCutForWindows(m_session->record()));
        !cut.isEmpty()) {
        cut[0] = cut[0].toUpper();
        showMessage(cut + u'.');
    }
    return true;
}

void FileCommands::reload()
{
    const QString file = m_session->fileName();
    if (file.isEmpty() || !offerSave())
        return;
    if (open(file))
        showMessage(tr("Файл прочитан заново."), 5000);
}

// Another program wrote the open file: with nothing unsaved it is read again, else the user
// is told and decides. The file is read off the window's thread and the window goes on meanwhile:
// nothing waits for a colleague's save, and what is read is heard only while the same file is
// open and the work as it was.
void FileCommands::changedOutside()
{
    const QString file = m_session->fileName();
    if (file.isEmpty())
        return;
    const QString name = QFileInfo(file).fileName();
    const quint64 generation = m_session->generation();
    const auto stillSo = [this, file, generation] {
        return m_session->fileName() == file && m_session->generation() == generation;
    };
    if (m_session->isSaved()) {
        offthread::run(
            m_window,
            [file, mode = m_session->mode(), format = FormatSettings::system()] {
                return Session::readForOpening(file, mode, format);
            },
            [this, stillSo, name](Session::Read read) {
                if (!stillSo() || !m_session->isSaved() ||
                    read.opened.status != Session::Opened::Status::Read) {
                    // Work begun meanwhile is told at its save; a file that cannot be read is
                    // told by the look that comes next. The lock read with it goes off this thread.
                    offthread::letGo(std::move(read));
                    return;
                }
                m_session->takeRead(std::move(read));
                showMessage(tr("Файл «%1» изменён другой программой и прочитан заново.").arg(name));
            });
        return;
    }
    offthread::run(
        m_window, [file, format = FormatSettings::system()] { return Session::readOutside(file, format); },
        [this, stillSo, name](Session::OutsideChange read) {
            if (!stillSo())
                return;
            const QString changed = outsideFieldsText(outsideFields(m_session->mergedWith(std::move(read))));
            showMessage(tr("Файл «%1» изменён другой программой. %2 «Сохранить» предложит взять его "
                           "изменения вместе с вашими, «Файл → Перечитать» прочитает его заново.")
                            .arg(name, changed)
                            .simplified());
        });
}

bool FileCommands::letGoOfFile()
{
    std::shared_ptr<storage::FileLock> lock = m_session->handOverLock();
    if (!lock)
        return true;
    const QString waitText =
        tr("Снимается блокировка файла «%1»…").arg(QDir::toNativeSeparators(m_session->fileName()));
    // Given up, the lock stays on the server until it counts as left behind (its holder renews it
    // no more): colleagues may then open the file.
    return filewait::run(m_window, waitText,
                         [lock = std::move(lock)]() mutable {
                             lock.reset();
                             return true;
                         })
        .has_value();
}

bool FileCommands::offerRecovery()
{
    // The copies lie on this machine; the files they belong to may lie on a share that hangs.
    QList<RecoveryStore::Copy> copies = m_session->recovery().orphansUnjudged();
    if (copies.isEmpty())
        return false;
    const auto judged = filewait::run(m_window, tr("Проверяются файлы несохранённой работы…"), [copies] {
        QList<RecoveryStore::Copy> out = copies;
        for (RecoveryStore::Copy &copy : out)
            RecoveryStore::judge(&copy);
        return out;
    });
    if (judged) // else asked without the word whether the file changed since
        copies = *judged;
    for (const RecoveryStore::Copy &copy : std::as_const(copies)) {
        switch (m_prompts->askRecovery(m_window, copy.boundFile, copy.changed, copy.fileChangedSince)) {
        case Prompts::RecoveryChoice::Restore: {
            const QString bound = QDir::toNativeSeparators(copy.boundFile);
            std::optional<Session::Recovered> read =
                filewait::run(m_window, tr("Восстанавливается несохранённая работа…"),
                              [copy] { return Session::readRecovery(copy); });
            if (!read) {
                m_prompts->reportError(m_window, tr("Работа не восстановлена: папка файла «%1» не ответила. "
                                                    "Копия несохранённой работы осталась и будет "
                                                    "предложена при следующем запуске; проверьте "
                                                    "подключение к серверу.")
                                                     .arg(bound));
                continue;
            }
            QString error;
            if (!m_session->takeRecovery(std::move(*read), &error)) {
                m_prompts->reportError(m_window, error);
                continue;
            }
            return true; // one characteristic at a time: the others wait for the next start
        }
        case Prompts::RecoveryChoice::Delete:
            RecoveryStore::remove(copy.path);
            break;
        case Prompts::RecoveryChoice::Later:
            break;
        }
    }
    return false;
}
