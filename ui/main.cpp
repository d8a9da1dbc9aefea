// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1: the main window.
#include "main.h"
#include "ui_main.h"

#include "ABOUT.h"
#include "Unit2.h"
#include "addedit_unit.h"
#include "completion.h"
#include "conveniences.h"
#include "dialogplaces.h"
#include "documentactions.h"
#include "fieldbinding.h"
#include "filecommands.h"
#include "filename.h"
#include "helplinks.h"
#include "listverbs.h"
#include "mainmenu.h"
#include "prompts.h"
#include "recentfiles.h"
#include "session.h"
#include "spelling.h"
#include "statuslabel.h"
#include "windowplace.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QMimeData>
#include <QShowEvent>

// Joins the main window's controls, menus and events to the helper objects that do the work. The
// record and its file belong to the session, the field binding stands between it and the controls,
// and most slots here only pass a command on to a helper. The constructor makes the helpers in the
// order they need one another and ends by starting a new record. From then on the session's
// stateChanged drives updateStatus() and followArchive(), so the status line, the undo commands
// and the completion follow the file. setWindows() has to come before any dialog is asked for.
TForm1::TForm1(Prompts *prompts, QWidget *parent)
    : QMainWindow(parent), ui(new Ui::TForm1), m_prompts(prompts), m_status(new StatusLabel(this))
{
    ui->setupUi(this);
    setAcceptDrops(true);
    ui->RadioGroup1->adoptButtons();
    m_session = new Session(RecoveryStore::defaultFolder(), this);
    // The name is asked for at each use, not stored, so the places follow the session when its
    // file changes.
    m_places = new DialogPlaces([this] { return m_session->fileName(); });
    m_completion = new ArchiveCompletion(this);
    m_fields = new FieldBinding(this, ui, m_session);
    m_lists = new ListVerbs(this, m_prompts, m_fields);
    m_helpLinks = new HelpLinks(this, m_prompts);
    // The place of this call matters: the menus need m_session, m_fields and m_places, and they
    // make m_recent, which FileCommands is given on the next line.
    setUpMenus();
    m_files = new FileCommands(this, m_prompts, m_session, m_fields, m_recent, m_places);
    m_status->setObjectName(QStringLiteral("StatusLabel"));
    statusBar()->addWidget(m_status, 1);
    // Connected once the label is in place, since updateStatus() writes to it at each change of
    // the session.
    connect(m_session, &Session::stateChanged, this, &TForm1::updateStatus);
    connect(m_session, &Session::stateChanged, this, &TForm1::followArchive);
    using archive::CompletionField;
    // Both address boxes are attached with the same kind, Address, so registration and residence
    // draw on the same phrases.
    for (const auto &[edit, field] :
         {std::pair{ui->Edit1, CompletionField::Surname}, std::pair{ui->Edit2, CompletionField::GivenName},
          std::pair{ui->Edit3, CompletionField::Patronymic}, std::pair{ui->Edit6, CompletionField::Address},
          std::pair{ui->Edit7, CompletionField::Address}})
        m_completion->attach(edit, field);
    // Shown without a timeout: the message stays until another replaces it or updateStatus() sees
    // the file's state change.
    connect(m_completion, &ArchiveCompletion::phrasesUnreadable, this,
            [this](const QString &file, const QString &why) {
                statusBar()->showMessage(
                    tr("Файл фраз «%1» не прочитан: %2").arg(QDir::toNativeSeparators(file), why));
            });
    connect(Spelling::instance(), &Spelling::personalWordNotKept, this,
            [this](const QString &word, const QString &why) {
                statusBar()->showMessage(
                    tr("Слово «%1» принято до конца работы программы: личный словарь не записан (%2)")
                        .arg(word, why));
            });

    // Every caption stays whole with the desktop's fonts, which are wider than the 8-point
    // Tahoma the window was laid out for: the window's sizes are those of the Windows window
    // unless the captions need more.
    ui->PageControl1->setUsesScrollButtons(false);
    ui->PageControl1->setElideMode(Qt::ElideNone);
    ui->RadioGroup1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    // Room for ten digits and 12 pixels more: with digits 7 pixels wide, 10 × 7 + 12 = 82. It is
    // measured in the window's font, so both number boxes grow with it.
    const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12;
    ui->Edit4->setMinimumWidth(numberWidth);
    ui->Edit5->setMinimumWidth(numberWidth);
    windowplace::place(this, QSize(592, 446), QSize(592, 466));
    // Kept last, because starting a new record goes through m_files, which was given the session,
    // the fields, the recent files and the places made above.
    FormCreate();
}

TForm1::~TForm1()
{
    // The controls are taken down after this: nothing they say is a change any more.
    m_fields->stop();
    // Covers the rest of this body: a stateChanged sent while the helpers and ui are being deleted
    // would run updateStatus() on pointers already freed. The session itself is a child of the
    // window and goes later, with the base class.
    QObject::disconnect(m_session, nullptr, this, nullptr);
    delete m_files;
    delete m_lists;
    delete m_helpLinks;
    delete m_places;
    delete ui;
}

// The menus are the design's; what their commands and the buttons do is set here.
void TForm1::setUpMenus()
{
    mainmenu::setKeys(ui);
    mainmenu::connectClipboard(ui);
    m_recent = new RecentFiles(ui->RecentMenu, this);
    // m_files is not made yet when this line runs. The lambda reads the member only when a file is
    // chosen, and by then the constructor has set it.
    connect(m_recent, &RecentFiles::chosen, this, [this](const QString &file) { m_files->openRecent(file); });
    connect(m_recent, &RecentFiles::storeFailed, this, [this](const QString &reason) {
        // Ten seconds at most; a change of the file's state clears it sooner, see updateStatus().
        statusBar()->showMessage(tr("Не удалось сохранить список недавних файлов: %1").arg(reason), 10000);
    });
    // Printing and export, above "Выход".
    m_documents = new DocumentCommands(
        this, m_prompts, [this] { return recordFromForm(); }, [this] { return m_session->fileName(); },
        m_places);
    m_documents->addTo(ui->N1, ui->N4);
    // Requisites are forgotten only when the new record has no file name; a record that comes with
    // one leaves them alone here.
    connect(m_session, &Session::recordReplaced, m_documents, [this] {
        if (m_session->fileName().isEmpty())
            m_documents->forgetRequisites();
    });

    connect(ui->N5, &QAction::triggered, this, &TForm1::N5Click);
    connect(ui->N2, &QAction::triggered, this, &TForm1::N2Click);
    // A signal joined to a signal: the window only passes the wish on, and whoever listens to
    // cardIndexAsked() opens the card index.
    connect(ui->CardIndexAction, &QAction::triggered, this, &TForm1::cardIndexAsked);
    connect(ui->ReloadAction, &QAction::triggered, this, [this] { m_files->reload(); });
    connect(ui->N3, &QAction::triggered, this, &TForm1::N3Click);
    connect(ui->N6, &QAction::triggered, this, &TForm1::N6Click);
    connect(ui->N4, &QAction::triggered, this, &TForm1::N4Click);
    connect(ui->NewFromCurrentAction, &QAction::triggered, this, &TForm1::NewFromCurrentClick);
    connect(ui->SameAddressAction, &QAction::triggered, this, &TForm1::SameAddressClick);
    connect(ui->UndoAction, &QAction::triggered, m_fields, &FieldBinding::undo);
    connect(ui->RedoAction, &QAction::triggered, m_fields, &FieldBinding::redo);
    connect(ui->N11, &QAction::triggered, this, &TForm1::N11Click);
    connect(ui->AboutQtAction, &QAction::triggered, qApp, &QApplication::aboutQt);
    connect(ui->N13, &QAction::triggered, this, &TForm1::N13Click);
    connect(ui->N14, &QAction::triggered, this, &TForm1::N14Click);
    connect(ui->N16, &QAction::triggered, this, &TForm1::N16Click);

    connect(ui->CheckBox2, &QCheckBox::toggled, this, &TForm1::CheckBox2Click);
    connect(ui->CheckBox4, &QCheckBox::toggled, this, &TForm1::CheckBox4Click);
    connect(ui->RadioGroup1, &TRadioGroup::itemIndexChanged, this, &TForm1::RadioGroup1Click);
    connect(ui->Button1, &QPushButton::clicked, this, &TForm1::Button1Click);
    connect(ui->Button2, &QPushButton::clicked, this, &TForm1::Button2Click);
    connect(ui->Button3, &QPushButton::clicked, this, &TForm1::Button3Click);
    connect(ui->Button4, &QPushButton::clicked, this, &TForm1::Button4Click);
    connect(ui->Button8, &QPushButton::clicked, this, &TForm1::Button4Click); // one handler, two lists
    connect(ui->Button5, &QPushButton::clicked, this, &TForm1::Button5Click);
    connect(ui->Button6, &QPushButton::clicked, this, &TForm1::Button6Click);
    connect(ui->Button7, &QPushButton::clicked, this, &TForm1::Button7Click);
    connect(ui->Button9, &QPushButton::clicked, this, &TForm1::Button9Click);
    connect(ui->Button10, &QPushButton::clicked, this, &TForm1::Button10Click);
}

// Copies the pointers, not the windows, so the holders must stay alive as long as this window may
// use them. The two dialogs for list rows are handed on to the list verbs, still unmade.
void TForm1::setWindows(const Windows &windows)
{
    m_windows = windows;
    m_lists->setDialogs(windows.editFrm, windows.editFrm2);
}

void TForm1::FormCreate()
{
    m_files->startNew();
}

// ifMade() is used instead of get() so that showing the main window does not make the dialog. The
// null check lets the window be shown before setWindows() was called.
void TForm1::FormShow()
{
    if (TEdit_frm *dialog = m_windows.editFrm ? m_windows.editFrm->ifMade() : nullptr)
        dialog->setSeverityNames(severity_names); // one made later gets them as it is made
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return; // a window restored from the task bar is not shown anew
    FormShow();
    // The focus is set at the first show only; a window hidden and shown again is left with the
    // focus as it is.
    if (!m_shownBefore) {
        m_shownBefore = true;
        ui->CheckBox1->setFocus(Qt::OtherFocusReason);
    }
}

// Tab, and Shift+Tab with next false, go to the field binding first; Qt's own order decides only
// when the binding returns false.
bool TForm1::focusNextPrevChild(bool next)
{
    return m_fields->moveFocus(next) || QMainWindow::focusNextPrevChild(next);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Closing the window by any means is "Выход".
    if (!m_files->offerSave()) {
        event->ignore();
        return;
    }
    // The file is let go only after the offer is settled: a refused close returns above with the
    // file still held and the stored window place unchanged.
    m_files->letGoOfFile();
    windowplace::keep(this);
    event->accept();
}

namespace {
// The first characteristic file among dropped ones.
QString droppedFile(const QMimeData *data)
{
    // Takes the files in the order of the drop and skips the others: notes.txt, A.HAR, b.har gives
    // A.HAR, and b.har is not opened after it. An empty result means there is nothing to open.
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile() && url.toLocalFile().endsWith(QStringLiteral(".har"), Qt::CaseInsensitive))
            return url.toLocalFile();
    }
    return QString();
}
} // namespace

// Qt delivers the drop only to a widget that accepted the drag, so the test has to be the one
// dropEvent() makes.
void TForm1::dragEnterEvent(QDragEnterEvent *event)
{
    if (!droppedFile(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void TForm1::dropEvent(QDropEvent *event)
{
    const QString fileName = droppedFile(event->mimeData());
    if (fileName.isEmpty())
        return;
    event->acceptProposedAction();
    m_files->openOffered(fileName);
}

void TForm1::openOffered(const QString &fileName)
{
    m_files->openOffered(fileName);
}

void TForm1::startNewIn(const QString &folder)
{
    m_files->startNewIn(folder);
}

bool TForm1::offerRecovery()
{
    return m_files->offerRecovery();
}

// An empty name does nothing. Unlike openOffered(), this goes straight to open_har(), as suits the
// start of the program, when nothing has been typed yet.
void TForm1::takeCommandLine(const QString &fileName)
{
    if (!fileName.isEmpty())
        open_har(fileName);
}

// The label and the box follow the check mark together. Disabling the box does not clear it: the
// number typed there is back in use when the mark returns.
void TForm1::CheckBox2Click()
{
    ui->Label4->setEnabled(ui->CheckBox2->isChecked());
    ui->Edit4->setEnabled(ui->CheckBox2->isChecked());
}

void TForm1::CheckBox4Click()
{
    ui->Label5->setEnabled(ui->CheckBox4->isChecked());
    ui->Edit5->setEnabled(ui->CheckBox4->isChecked());
}

void TForm1::RadioGroup1Click()
{
    // the sex is one of the history's fields, see FieldBinding
}

// A false answer from offerSave() stops the command, and the open record stays as it is.
void TForm1::N5Click()
{
    if (m_files->offerSave())
        m_files->startNew();
}

// A family member: the same flat and surname, written once.
void TForm1::NewFromCurrentClick()
{
    // Taken before anything else: startNew() replaces the session's record, and the surname and
    // addresses to carry over would be gone with it.
    const TCharacteristic current = recordFromForm();
    if (!m_files->offerSave())
        return;
    m_files->startNew();
    using F = har::FieldId;
    // One named change carries all the values over. Fields not listed, such as the given name and
    // the birth date, stay as startNew() left them.
    m_fields->changeValues(tr("Новая на основе текущей"),
                           {{F::Surname, current.surname},
                            {F::RegistrationAddress, current.registrationAddress},
                            {F::RegistrationDate, QVariant::fromValue(current.registrationDate)},
                            {F::ResideAddress, current.resideAddress},
                            {F::ResideDate, QVariant::fromValue(current.resideDate)}});
}

void TForm1::SameAddressClick()
{
    // Checked before flush(), so that in a read-only record not even text still being typed is
    // pushed through.
    if (m_session->mode() == Session::Mode::ReadOnly)
        return;
    m_fields->flush(); // what is being typed into the registration counts
    const TCharacteristic c = recordFromForm();
    using F = har::FieldId;
    // The date goes along with the address: registered at «Мира, 5» since 01.02.2010 becomes
    // residing at «Мира, 5» since 01.02.2010, whatever stood there before.
    m_fields->changeValues(tr("Адрес проживания совпадает с адресом регистрации"),
                           {{F::ResideAddress, c.registrationAddress},
                            {F::ResideDate, QVariant::fromValue(c.registrationDate)}});
}

void TForm1::N2Click()
{
    m_files->chooseAndOpen();
}

void TForm1::N3Click()
{
    m_files->saveToCurrentFile();
}

void TForm1::N6Click()
{
    m_files->saveAs();
}

// close() leads to closeEvent(), so this command makes the same offer to save as the window's own
// close button.
void TForm1::N4Click()
{
    close();
}

// Runs at each stateChanged and must also be called when the card index moves to another folder,
// which the session does not report.
void TForm1::followArchive()
{
    m_completion->setFolder(m_places->archiveFolder());
}

bool TForm1::isSaved() const
{
    return m_session->isSaved();
}

QString TForm1::currentFileName() const
{
    return m_session->fileName();
}

void TForm1::updateStatus()
{
    const QString file = currentFileName();
    QString before, folder, after;
    if (file.isEmpty()) {
        before = tr("Новая характеристика, файл ещё не выбран");
    } else {
        // The folder is kept as a part of its own for the label. With a displayed name of
        // /home/u/a.har on Linux the parts are «Файл: », «/home/u/» and «a.har», and the marks for
        // read-only and unsaved are added to the last.
        const QFileInfo info(storage::displayFileName(file));
        before = tr("Файл: ");
        folder = QDir::toNativeSeparators(info.path() + u'/');
        after = info.fileName();
    }
    const bool readOnly = m_session->mode() == Session::Mode::ReadOnly;
    if (readOnly)
        after += tr(" — только для чтения");
    if (!isSaved())
        after += tr(" — есть несохранённые изменения");
    // A passing message (a re-read, a lock taken over) gives way as soon as the state it was
    // shown over changes: the status line never keeps telling what is no longer so.
    const QString state = before + folder + after;
    if (state != m_shownState)
        statusBar()->clearMessage();
    m_shownState = state;
    m_status->setParts(before, folder, after);
    m_fields->setReadOnly(readOnly);
    // Undo is offered for an unsaved record even when the stack is empty; redo depends on the
    // stack alone.
    ui->UndoAction->setEnabled(m_session->undoStack()->canUndo() || !isSaved());
    ui->RedoAction->setEnabled(m_session->undoStack()->canRedo());
}

bool TForm1::open_har(const QString &fileName)
{
    return m_files->open(fileName);
}

bool TForm1::save_har(const QString &fileName)
{
    return m_files->save(fileName);
}

// Gives the session's record and does not read the controls. Text still being typed may not be in
// it yet, so a caller that needs it calls flush() first, as SameAddressClick() does.
TCharacteristic TForm1::recordFromForm() const
{
    return m_session->record();
}

// ---- Lists and the birth date -------------------------------------------------------------------

void TForm1::Button4Click()
{
    // Button4 means ListView2; any other sender, Button8 included, means ListView3. A direct call,
    // where sender() is null, would also add to ListView3.
    m_lists->addLiability(sender() == ui->Button4 ? ui->ListView2 : ui->ListView3);
}

void TForm1::Button5Click()
{
    m_lists->editLiability(ui->ListView2);
}

void TForm1::Button9Click()
{
    m_lists->editLiability(ui->ListView3);
}

void TForm1::Button6Click()
{
    m_lists->deleteRow(ui->ListView2);
}

void TForm1::Button10Click()
{
    m_lists->deleteRow(ui->ListView3);
}

// On this page the numbers run out of step with the other two: Button3 deletes and Button2
// changes.
void TForm1::Button3Click()
{
    m_lists->deleteRow(ui->ListView1);
}

void TForm1::Button1Click()
{
    m_lists->addStatement(ui->ListView1);
}

void TForm1::Button2Click()
{
    m_lists->editStatement(ui->ListView1);
}

void TForm1::Button7Click()
{
    TForm2 *dialog = m_windows.form2->get();
    // the dialog opens on the date the field holds, however it was typed
    const QString typed = ui->Edit8->text();
    // Text that cannot be read as a birth date is handed to the dialog unchanged, not replaced by
    // an empty value.
    dialog->setResult(har::birthDateFromTyped(typed).value_or(typed));
    // Edit8 is written only on acceptance, so cancelling keeps what was typed, even in a form the
    // dialog would write differently.
    if (m_prompts->execDialog(dialog) == QDialog::Accepted)
        ui->Edit8->setText(dialog->result()); // a changed date marks the characteristic unsaved
}

// ---- Help -------------------------------------------------------------------------------------

void TForm1::N11Click()
{
    m_helpLinks->showHelp();
}

void TForm1::N14Click()
{
    m_helpLinks->openSite();
}

void TForm1::N16Click()
{
    m_helpLinks->writeMail();
}

void TForm1::N13Click()
{
    m_prompts->execDialog(m_windows.aboutBox->get());
}
