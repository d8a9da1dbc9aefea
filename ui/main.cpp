// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1: the main window.
#include "main.h"
#include "ui_main.h"

#include "ABOUT.h"
#include "Unit2.h"
#include "addedit_unit.h"
#include "addedit_unit2.h"
#include "cardindexwindow.h"
#include "datedelegate.h"
#include "documentactions.h"
#include "edithistory.h"
#include "fieldcheck.h"
#include "filename.h"
#include "guard.h"
#include "harfile.h"
#include "helpwindow.h"
#include "listkeys.h"
#include "listrows.h"
#include "prompts.h"
#include "recentfiles.h"
#include "session.h"
#include "settings.h"
#include "shortcuts.h"
#include "spelling.h"
#include "statuslabel.h"
#include "tabchain.h"

#include <QCheckBox>
#include <QPushButton>
#include <QRadioButton>
#include <QPlainTextEdit>
#include <QLineEdit>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QScreen>
#include <QShowEvent>
#include <QStandardPaths>
#include <QTabBar>
#include <QTableWidget>
#include <QUrl>
#include <QUrlQuery>

TForm1::TForm1(Prompts *prompts, QWidget *parent)
    : QMainWindow(parent), ui(new Ui::TForm1), m_prompts(prompts), m_status(new StatusLabel(this))
{
    ui->setupUi(this);
    setAcceptDrops(true);

    // Beyond the Windows menu: recent files, printing and export.
    auto *recentMenu = new QMenu(tr("Не&давние файлы"), this);
    recentMenu->setObjectName(QStringLiteral("RecentMenu"));
    const QList<QAction *> fileActions = ui->N1->actions();
    ui->N1->insertMenu(fileActions.value(fileActions.indexOf(ui->N2) + 1), recentMenu); // under "Открыть..."
    m_recent = new RecentFiles(recentMenu, this);
    connect(m_recent, &RecentFiles::chosen, this, &TForm1::openRecent);
    connect(m_recent, &RecentFiles::storeFailed, this, [this](const QString &reason) {
        statusBar()->showMessage(tr("Не удалось сохранить список недавних файлов: %1").arg(reason), 10000);
    });
    m_documents = new DocumentCommands(
        this, m_prompts, [this] { return recordFromForm(); }, [this] { return m_session->fileName(); });
    m_documents->addTo(ui->N1, ui->N4);
    ui->RadioGroup1->adoptButtons();

    auto *cardIndexAction = new QAction(tr("&Картотека..."), this);
    cardIndexAction->setObjectName(QStringLiteral("CardIndexAction"));
    cardIndexAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_O));
    ui->N1->insertAction(recentMenu->menuAction(), cardIndexAction);
    connect(cardIndexAction, &QAction::triggered, this, [this] { openCardIndex(QString()); });

    auto *reloadAction = new QAction(tr("Пе&речитать"), this);
    reloadAction->setObjectName(QStringLiteral("ReloadAction"));
    setStandardShortcut(reloadAction, QKeySequence::Refresh, Qt::Key_F5);
    ui->N1->insertAction(ui->N3, reloadAction);
    ui->N1->insertSeparator(ui->N3);
    connect(reloadAction, &QAction::triggered, this, &TForm1::reload);

    // "Правка": the history of the characteristic, and the clipboard of the focused field.
    auto *editMenu = new QMenu(tr("&Правка"), this);
    editMenu->setObjectName(QStringLiteral("EditMenu"));
    menuBar()->insertMenu(ui->N10->menuAction(), editMenu);
    m_undo = editMenu->addAction(tr("&Отменить"));
    m_undo->setObjectName(QStringLiteral("UndoAction"));
    setStandardShortcut(m_undo, QKeySequence::Undo, Qt::CTRL | Qt::Key_Z);
    m_redo = editMenu->addAction(tr("&Повторить"));
    m_redo->setObjectName(QStringLiteral("RedoAction"));
    m_redo->setShortcuts(
        {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z), QKeySequence(Qt::CTRL | Qt::Key_Y)});
    editMenu->addSeparator();
    const std::pair<const char *, QString> clipboard[] = {
        {"cut", tr("Вы&резать")}, {"copy", tr("&Копировать")}, {"paste", tr("&Вставить")}};
    const QKeySequence::StandardKey keys[] = {QKeySequence::Cut, QKeySequence::Copy, QKeySequence::Paste};
    const QKeyCombination fallbacks[] = {Qt::CTRL | Qt::Key_X, Qt::CTRL | Qt::Key_C, Qt::CTRL | Qt::Key_V};
    for (int i = 0; i < 3; ++i) {
        QAction *a = editMenu->addAction(clipboard[i].second);
        a->setObjectName(QLatin1String(clipboard[i].first) + QStringLiteral("Action"));
        setStandardShortcut(a, keys[i], fallbacks[i]);
        const char *slot = clipboard[i].first;
        connect(a, &QAction::triggered, this, [slot] {
            // the focused field does it, as its own key would
            if (QWidget *focus = QApplication::focusWidget())
                QMetaObject::invokeMethod(focus, slot);
        });
    }

    const FormatSettings fs = FormatSettings::system();
    for (QDateEdit *picker : {ui->DateTimePicker2, ui->DateTimePicker3}) {
        picker->setDisplayFormat(fs.shortDatePattern);
        picker->setDateRange(har::earliestPickerDate(), har::latestPickerDate());
    }
    const QStringList liability = {tr("Дата осуждения"), tr("Тяжесть преступления"),
                                   tr("Реальное лишение свободы"), tr("Несовершеннолетие"),
                                   tr("Отсрочка исполнения")};
    setupList(ui->ListView2, liability, {98, 129, 129, 116, 91}, true);
    setupList(ui->ListView3, liability, {98, 129, 103, 116, 76}, true);
    setupList(ui->ListView1, {tr("Наименование характеристики"), tr("Как характеризуется")}, {172, 157},
              false);

    m_status->setObjectName(QStringLiteral("StatusLabel"));
    statusBar()->addWidget(m_status, 1);

    setStandardShortcut(ui->N5, QKeySequence::New, Qt::CTRL | Qt::Key_N);
    setStandardShortcut(ui->N2, QKeySequence::Open, Qt::CTRL | Qt::Key_O);
    setStandardShortcut(ui->N3, QKeySequence::Save, Qt::CTRL | Qt::Key_S);
    setStandardShortcut(ui->N6, QKeySequence::SaveAs, Qt::CTRL | Qt::SHIFT | Qt::Key_S);
    setStandardShortcut(ui->N4, QKeySequence::Quit, Qt::CTRL | Qt::Key_Q);
    setStandardShortcut(ui->N11, QKeySequence::HelpContents, Qt::Key_F1);

    connect(ui->CheckBox2, &QCheckBox::toggled, this, &TForm1::CheckBox2Click);
    connect(ui->CheckBox4, &QCheckBox::toggled, this, &TForm1::CheckBox4Click);
    connect(ui->RadioGroup1, &TRadioGroup::itemIndexChanged, this, &TForm1::RadioGroup1Click);
    connect(ui->N5, &QAction::triggered, this, &TForm1::N5Click);
    connect(ui->N2, &QAction::triggered, this, &TForm1::N2Click);
    connect(ui->N3, &QAction::triggered, this, &TForm1::N3Click);
    connect(ui->N6, &QAction::triggered, this, &TForm1::N6Click);
    connect(ui->N4, &QAction::triggered, this, &TForm1::N4Click);
    connect(ui->N11, &QAction::triggered, this, &TForm1::N11Click);
    auto *aboutQt = new QAction(tr("О &Qt"), this);
    aboutQt->setObjectName(QStringLiteral("AboutQtAction"));
    aboutQt->setMenuRole(QAction::AboutQtRole);
    ui->N10->insertAction(ui->N13, aboutQt);
    connect(aboutQt, &QAction::triggered, qApp, &QApplication::aboutQt);
    connect(ui->N13, &QAction::triggered, this, &TForm1::N13Click);
    connect(ui->N14, &QAction::triggered, this, &TForm1::N14Click);
    connect(ui->N16, &QAction::triggered, this, &TForm1::N16Click);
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
    // A liability date edited in place stays a date.
    auto *dates = new TDateDelegate(this);
    ui->ListView2->setItemDelegateForColumn(0, dates);
    ui->ListView3->setItemDelegateForColumn(0, dates);

    // The keyboard: one tab order through the pages, the lists' commands on their keys.
    m_tabChain = new TabChain(this,
                              {ui->CheckBox1, ui->Edit1, ui->RadioGroup1, ui->Edit6, ui->DateTimePicker2,
                               ui->Edit2, ui->Edit7, ui->DateTimePicker3, ui->Edit3, ui->CheckBox2,
                               ui->CheckBox4, ui->Edit4, ui->Edit5, ui->Edit8, ui->Button7},
                              ui->PageControl1,
                              {{ui->CheckBox3, ui->ListView2, ui->Button4, ui->Button5, ui->Button6},
                               {ui->CheckBox5, ui->ListView3, ui->Button8, ui->Button9, ui->Button10},
                               {ui->ListView1, ui->Button1, ui->Button3, ui->Button2},
                               {ui->Memo1}});
    new ListKeys(ui->ListView2, ui->Button4, ui->Button5, ui->Button6);
    new ListKeys(ui->ListView3, ui->Button8, ui->Button9, ui->Button10);
    new ListKeys(ui->ListView1, ui->Button1, ui->Button2, ui->Button3);

    // Misspelt words of the notes are underlined as they are typed.
    new PlainTextSpelling(ui->Memo1);

    // Help while typing: what the save would refuse shows at once.
    new fieldcheck::LineEditCheck(ui->Edit4, fieldcheck::Kind::WholeNumber);
    new fieldcheck::LineEditCheck(ui->Edit5, fieldcheck::Kind::Decimal);
    for (QTableWidget *list : {ui->ListView2, ui->ListView3}) {
        connect(list, &QTableWidget::itemChanged, this, [this](QTableWidgetItem *item) {
            if (item->column() != 0)
                return;
            const CountingGuard marking(&m_loading); // the mark is no change of the characteristic
            fieldcheck::markDateCell(item, FormatSettings::system());
        });
    }

    // Every change of a value is a step of the undo history and marks the characteristic unsaved.
    m_session = new Session([this] { return recordFromForm(); }, RecoveryStore::defaultFolder(), this);
    m_history = new EditHistory(m_session, this);
    trackEdits();
    connect(m_session, &Session::stateChanged, this, &TForm1::updateStatus);
    connect(m_session, &Session::changedOutside, this, &TForm1::fileChangedOutside);
    connect(m_session, &Session::removedOutside, this, [this] {
        statusBar()->showMessage(tr("Файл «%1» удалён или переименован другой программой; "
                                    "«Сохранить» создаст его заново.")
                                     .arg(QFileInfo(currentFileName()).fileName()));
    });
    // Without its recovery copy a crash loses the unsaved work: said once, and when it works again.
    connect(m_session, &Session::recoveryFailed, this, [this](const QString &reason, const QString &folder) {
        statusBar()->showMessage(tr("Копия несохранённой работы не записывается: %1").arg(reason));
        m_prompts->inform(this, tr("Не удалось записать копию несохранённой работы в папку «%1»: %2.\n"
                                   "Пока это так, при сбое программы несохранённые изменения пропадут: "
                                   "сохраните характеристику.")
                                    .arg(QDir::toNativeSeparators(folder), reason));
    });
    connect(Spelling::instance(), &Spelling::personalWordNotKept, this,
            [this](const QString &word, const QString &why) {
                statusBar()->showMessage(
                    tr("Слово «%1» принято до конца работы программы: личный словарь не записан (%2)")
                        .arg(word, why));
            });
    connect(m_session, &Session::recoveryWorksAgain, this, [this] {
        statusBar()->showMessage(tr("Копия несохранённой работы снова записывается."), 10000);
    });

    // Every caption stays whole with the desktop's fonts, which are wider than the 8-point
    // Tahoma the window was laid out for: the window's sizes are those of the Windows window
    // unless the captions need more.
    ui->PageControl1->setUsesScrollButtons(false);
    ui->PageControl1->setElideMode(Qt::ElideNone);
    ui->RadioGroup1->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    const int numberWidth = fontMetrics().horizontalAdvance(QStringLiteral("0000000000")) + 12;
    ui->Edit4->setMinimumWidth(numberWidth);
    ui->Edit5->setMinimumWidth(numberWidth);
    const QSize client(592, 446 + menuBar()->sizeHint().height() + statusBar()->sizeHint().height());
    setMinimumSize(QSize(592, 466).expandedTo(minimumSizeHint()));
    resize(client.expandedTo(minimumSize()));
    if (const QScreen *screen = this->screen()) {
        QRect r = frameGeometry();
        r.moveCenter(screen->availableGeometry().center());
        move(r.topLeft());
    }
    // Where the user left the window last time.
    restoreGeometry(orvalis::userSettings().bytes(QStringLiteral("window"), QStringLiteral("geometry")));
    FormCreate();
}

TForm1::~TForm1()
{
    // The controls are taken down after this: nothing they say is a change any more.
    ++m_loading;
    QObject::disconnect(m_session, nullptr, this, nullptr);
    delete m_history; // and its watch on the controls' focus
    delete ui;
}

// The file dialogs are made at their first use: making one costs more than the whole window.
QFileDialog *TForm1::fileDialog(QFileDialog **dialog, bool open)
{
    if (!*dialog) {
        auto *d = new QFileDialog(this);
        d->setObjectName(open ? QStringLiteral("OD") : QStringLiteral("SD"));
        d->setAcceptMode(open ? QFileDialog::AcceptOpen : QFileDialog::AcceptSave);
        d->setWindowTitle(open ? tr("Открыть характеристику") : tr("Сохранить характеристику"));
        d->setNameFilter(tr("Файлы характеристики(*.har)"));
        d->setDefaultSuffix(QStringLiteral("har"));
        d->setFileMode(QFileDialog::AnyFile); // a name that does not exist yet starts a new file
        *dialog = d;
    }
    return *dialog;
}

// Each dialog opens showing the file last chosen in it.
QString TForm1::chooseFile(QFileDialog **dialog, bool open)
{
    QFileDialog *d = fileDialog(dialog, open);
    const QString fileName = m_prompts->chooseFile(d);
    // A name the dialog spoiled (bytes that are no UTF-8) and that could not be found again is
    // said to be so: opening it would begin a new characteristic under a name nobody chose.
    if (fileName.contains(QChar::ReplacementCharacter)) {
        m_prompts->reportError(this, tr("Имя файла «%1» записано не в UTF-8, и найти его по имени, "
                                        "которое показывает окно выбора, не удалось. Откройте файл "
                                        "из картотеки или переименуйте его.")
                                         .arg(QFileInfo(fileName).fileName()));
        return QString();
    }
    if (!fileName.isEmpty())
        d->selectFile(fileName);
    return fileName;
}

void TForm1::setWindows(const Windows &windows)
{
    m_windows = windows;
}

void TForm1::FormCreate()
{
    startNew(QString());
}

void TForm1::FormShow()
{
    if (m_windows.editFrm)
        m_windows.editFrm->setSeverityNames(severity_names);
}

void TForm1::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (event->spontaneous())
        return; // a window restored from the task bar is not shown anew
    FormShow();
    if (!m_shownBefore) {
        m_shownBefore = true;
        ui->CheckBox1->setFocus(Qt::OtherFocusReason);
    }
}

bool TForm1::focusNextPrevChild(bool next)
{
    return m_tabChain->move(next) || QMainWindow::focusNextPrevChild(next);
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // Closing the window by any means is "Выход".
    if (!offerSave()) {
        event->ignore();
        return;
    }
    // The window's place is no reason to keep the program from ending.
    orvalis::userSettings().setBytes(QStringLiteral("window"), QStringLiteral("geometry"), saveGeometry());
    event->accept();
}

namespace {
// The first characteristic file among dropped ones.
QString droppedFile(const QMimeData *data)
{
    for (const QUrl &url : data->urls()) {
        if (url.isLocalFile() && url.toLocalFile().endsWith(QStringLiteral(".har"), Qt::CaseInsensitive))
            return url.toLocalFile();
    }
    return QString();
}
} // namespace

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
    openChosen(fileName);
}

void TForm1::openChosen(const QString &fileName)
{
    if (offerSave())
        open_har(fileName);
}

void TForm1::openRecent(const QString &fileName)
{
    if (!QFileInfo::exists(fileName)) {
        m_prompts->inform(this, tr("Файл «%1» не найден; он убран из списка недавних файлов.")
                                    .arg(QDir::toNativeSeparators(fileName)));
        m_recent->remove(fileName);
        return;
    }
    openChosen(fileName);
}

void TForm1::takeCommandLine(const QString &fileName)
{
    if (!fileName.isEmpty())
        open_har(fileName);
}

int TForm1::listField(QTableWidget *list) const
{
    return list == ui->ListView1   ? m_listFields[0]
           : list == ui->ListView2 ? m_listFields[1]
                                   : m_listFields[2];
}

void TForm1::userChanged(int field)
{
    if (m_loading > 0)
        return;
    m_history->changed(field);
    m_session->touched();
}

// The fields of the history: each value of the characteristic, its control, how it is read
// and set. Typed fields count one step per visit.
void TForm1::trackEdits()
{
    const auto text = [this](const QString &name, QLineEdit *edit) {
        const int field = m_history->add({name, edit, true, [edit] { return QVariant(edit->text()); },
                                          [edit](const QVariant &v) {
                                              edit->setText(v.toString());
                                              edit->setCursorPosition(0);
                                          }});
        connect(edit, &QLineEdit::textChanged, this, [this, field] { userChanged(field); });
    };
    const auto box = [this](const QString &name, QCheckBox *check) {
        const int field =
            m_history->add({name, check, false, [check] { return QVariant(check->isChecked()); },
                            [check](const QVariant &v) { check->setChecked(v.toBool()); }});
        connect(check, &QCheckBox::toggled, this, [this, field] { userChanged(field); });
    };
    const auto date = [this](const QString &name, QDateEdit *picker) {
        const int field = m_history->add({name, picker, true, [picker] { return QVariant(picker->date()); },
                                          [picker](const QVariant &v) { picker->setDate(v.toDate()); }});
        connect(picker, &QDateEdit::dateChanged, this, [this, field] { userChanged(field); });
    };
    const auto list = [this](const QString &name, QTableWidget *table) {
        const auto rows = [table] {
            QList<QStringList> all;
            for (int r = 0; r < table->rowCount(); ++r)
                all.append(rowCells(table, r));
            return all;
        };
        const int field = m_history->add({name, table, false, [rows] { return QVariant::fromValue(rows()); },
                                          [table](const QVariant &v) {
                                              const QList<QStringList> all = v.value<QList<QStringList>>();
                                              table->clearSelection();
                                              table->setRowCount(int(all.size()));
                                              for (int r = 0; r < all.size(); ++r)
                                                  setRow(table, r, all[r]);
                                          }});
        // only what the user edits in place: the program's own list changes are guarded
        connect(table, &QTableWidget::itemChanged, this, [this, field] { userChanged(field); });
        return field;
    };
    text(tr("Фамилия"), ui->Edit1);
    text(tr("Имя"), ui->Edit2);
    text(tr("Отчество"), ui->Edit3);
    text(tr("Адрес регистрации"), ui->Edit6);
    date(tr("Дата регистрации"), ui->DateTimePicker2);
    text(tr("Адрес проживания"), ui->Edit7);
    date(tr("Дата проживания"), ui->DateTimePicker3);
    text(tr("Дата рождения"), ui->Edit8);
    const int sex =
        m_history->add({tr("Пол"), nullptr, false, [this] { return QVariant(ui->RadioGroup1->itemIndex()); },
                        [this](const QVariant &v) { ui->RadioGroup1->setItemIndex(v.toInt()); }});
    connect(ui->RadioGroup1, &TRadioGroup::itemIndexChanged, this, [this, sex] { userChanged(sex); });
    box(tr("Состоит в браке"), ui->CheckBox2);
    text(tr("Сколько лет в браке"), ui->Edit4);
    box(tr("Сожительствует"), ui->CheckBox1);
    box(tr("Привлекался ранее к уголовной ответственности"), ui->CheckBox3);
    box(tr("Привлекался ранее к административной ответственности"), ui->CheckBox5);
    box(tr("Работает"), ui->CheckBox4);
    text(tr("Размер зарплаты"), ui->Edit5);
    m_listFields[1] = list(tr("Уголовная ответственность"), ui->ListView2);
    m_listFields[2] = list(tr("Административная ответственность"), ui->ListView3);
    m_listFields[0] = list(tr("Характеристики"), ui->ListView1);
    const int notes =
        m_history->add({tr("Заметки"), ui->Memo1, true, [this] { return QVariant(ui->Memo1->toPlainText()); },
                        [this](const QVariant &v) { ui->Memo1->setPlainText(v.toString()); }});
    connect(ui->Memo1, &QPlainTextEdit::textChanged, this, [this, notes] { userChanged(notes); });
    // An undo shows the page of what it changes.
    m_history->setReveal([this](QWidget *w) {
        for (int i = 0; w && i < ui->PageControl1->count(); ++i) {
            if (ui->PageControl1->widget(i)->isAncestorOf(w))
                ui->PageControl1->setCurrentIndex(i);
        }
    });
    connect(m_undo, &QAction::triggered, m_history, &EditHistory::undo);
    connect(m_redo, &QAction::triggered, m_history, &EditHistory::redo);
}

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
    // the sex is one of the history's fields, see trackEdits()
}

void TForm1::N5Click()
{
    if (offerSave())
        startNew(QString());
}

void TForm1::N2Click()
{
    if (!offerSave())
        return;
    const QString fileName = chooseFile(&OD, true);
    if (!fileName.isEmpty())
        open_har(fileName);
}

void TForm1::N3Click()
{
    saveToCurrentFile();
}

void TForm1::N6Click()
{
    saveAs();
}

void TForm1::N4Click()
{
    close();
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
        const QFileInfo info(storage::displayFileName(file));
        before = tr("Файл: ");
        folder = QDir::toNativeSeparators(info.path() + u'/');
        after = info.fileName();
    }
    if (m_session->mode() == Session::Mode::ReadOnly)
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
    showReadOnly(m_session->mode() == Session::Mode::ReadOnly);
    m_undo->setEnabled(m_session->undoStack()->canUndo() || !isSaved());
    m_redo->setEnabled(m_session->undoStack()->canRedo());
}

// A file opened read-only is shown so: its texts can be selected and copied, not changed; the
// choices and the lists' verbs are off.
void TForm1::showReadOnly(bool readOnly)
{
    if (readOnly == m_shownReadOnly)
        return;
    m_shownReadOnly = readOnly;
    for (QLineEdit *edit : ui->centralwidget->findChildren<QLineEdit *>())
        edit->setReadOnly(readOnly);
    for (QAbstractSpinBox *date : ui->centralwidget->findChildren<QAbstractSpinBox *>())
        date->setReadOnly(readOnly);
    ui->Memo1->setReadOnly(readOnly);
    for (QAbstractButton *button : ui->centralwidget->findChildren<QAbstractButton *>()) {
        if (qobject_cast<QCheckBox *>(button) || qobject_cast<QRadioButton *>(button) ||
            qobject_cast<QPushButton *>(button))
            button->setEnabled(!readOnly);
    }
}

bool TForm1::offerSave()
{
    m_history->flush();
    if (isSaved())
        return true;
    switch (m_prompts->askSave(this)) {
    case Prompts::Answer::Yes:
        return saveToCurrentFile();
    case Prompts::Answer::No:
        return true;
    case Prompts::Answer::Cancel:
        return false;
    }
    return false;
}

bool TForm1::saveToCurrentFile()
{
    // A file open elsewhere and opened read-only here is saved under another name.
    if (currentFileName().isEmpty() || m_session->mode() == Session::Mode::ReadOnly)
        return saveAs();
    return save_har(currentFileName());
}

bool TForm1::saveAs()
{
    const QString fileName = chooseFile(&SD, false);
    return !fileName.isEmpty() && save_har(fileName);
}

void TForm1::showRecord(const TCharacteristic &c)
{
    applyRecord(c);
    m_history->reset();
}

void TForm1::startNew(const QString &fileName)
{
    showRecord(TCharacteristic::blank(QDate::currentDate()));
    if (fileName.isEmpty())
        m_session->startedNew();
    else
        m_session->opened(fileName, Session::Mode::Normal,
                          Session::lockBeforeReading(fileName, Session::Mode::Normal));
}

bool TForm1::open_har(const QString &name)
{
    // The current file is named in full wherever it came from: it is shown, remembered and locked.
    const QString fileName = QFileInfo(name).absoluteFilePath();
    Session::Mode mode = Session::Mode::Normal;
    if (const std::optional<storage::LockHolder> holder = Session::otherHolder(fileName)) {
        switch (m_prompts->askOpenLocked(this, fileName, holder->user, holder->host, holder->since,
                                         holder->note)) {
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
    // The lock first: nobody writes the file between its reading and its watch.
    std::unique_ptr<storage::FileLock> lock = Session::lockBeforeReading(fileName, mode);
    const QString tookOver = lock ? lock->takenOverMessage() : QString();
    TCharacteristic c;
    QString error;
    switch (har::readFile(fileName, FormatSettings::system(), &c, &error)) {
    case har::ReadStatus::Failed:
        m_prompts->reportError(this, error);
        return false;
    case har::ReadStatus::Missing:
        showRecord(TCharacteristic::blank(QDate::currentDate())); // "Сохранить" creates it
        m_session->opened(fileName, mode, std::move(lock));
        return true;
    case har::ReadStatus::Ok:
        showRecord(c);
        m_session->opened(fileName, mode, std::move(lock));
        m_recent->add(fileName);
        if (!tookOver.isEmpty())
            statusBar()->showMessage(tookOver);
        return true;
    }
    return false;
}

bool TForm1::save_har(const QString &name)
{
    const QString fileName = QFileInfo(name).absoluteFilePath();
    m_history->flush(); // what is being typed is saved, and is a step of its own
    if (fileName == currentFileName() && m_session->changedOnDisk()) {
        switch (m_prompts->askChangedOutside(this, fileName)) {
        case Prompts::OutsideChoice::Overwrite:
            break;
        case Prompts::OutsideChoice::SaveAs:
            return saveAs();
        case Prompts::OutsideChoice::Cancel:
            return false;
        }
    }
    har::SaveOptions options;
    options.ignoreOthersLock = fileName == currentFileName() && m_session->mode() == Session::Mode::Forced;
    QString error;
    har::FailedValue failed;
    if (!har::saveFile(recordFromForm(), fileName, FormatSettings::system(), &error, options, &failed)) {
        m_prompts->saveFailed(this, error);
        focusFailedField(failed);
        return false;
    }
    m_session->saved(fileName);
    m_recent->add(fileName);
    if (m_cardIndex)
        m_cardIndex->fileSaved(fileName); // its row at once, not at the next look at the folder
    return true;
}

void TForm1::reload()
{
    const QString file = currentFileName();
    if (file.isEmpty() || !offerSave())
        return;
    if (open_har(file))
        statusBar()->showMessage(tr("Файл прочитан заново."), 5000);
}

// Another program wrote the open file: with nothing unsaved it is read again, else the user
// is told and decides.
void TForm1::fileChangedOutside()
{
    const QString name = QFileInfo(currentFileName()).fileName();
    if (isSaved()) {
        if (open_har(currentFileName()))
            statusBar()->showMessage(tr("Файл «%1» изменён другой программой и прочитан заново.").arg(name));
        return;
    }
    statusBar()->showMessage(tr("Файл «%1» изменён другой программой; «Файл → Перечитать» "
                                "прочитает его заново.")
                                 .arg(name));
}

// ---- The card index -----------------------------------------------------------------------------

TCardIndex *TForm1::openCardIndex(const QString &folder)
{
    QString chosen = folder;
    if (chosen.isEmpty()) {
        if (!m_folderDialog) {
            m_folderDialog = new QFileDialog(this, tr("Папка картотеки"));
            m_folderDialog->setObjectName(QStringLiteral("CardIndexFolderDialog"));
            m_folderDialog->setFileMode(QFileDialog::Directory);
            m_folderDialog->setOption(QFileDialog::ShowDirsOnly);
            const QString last =
                orvalis::userSettings().value(QStringLiteral("archive"), QStringLiteral("folder"));
            if (!last.isEmpty())
                m_folderDialog->setDirectory(last);
        }
        chosen = m_prompts->chooseFile(m_folderDialog);
        if (chosen.isEmpty())
            return nullptr;
    }
    if (!m_cardIndex) {
        TCardIndex::Hooks hooks;
        hooks.open = [this](const QString &file) {
            if (offerSave())
                open_har(file);
            raise();
            activateWindow();
        };
        hooks.startNew = [this](const QString &where) {
            if (offerSave()) {
                startNew(QString());
                fileDialog(&SD, false)->setDirectory(where); // its first save lands in the folder
            }
            raise();
            activateWindow();
        };
        m_cardIndex = new TCardIndex(m_prompts, hooks, this);
        m_cardIndex->setObjectName(QStringLiteral("TCardIndex"));
    }
    if (m_cardIndex->folder() != QFileInfo(chosen).absoluteFilePath())
        m_cardIndex->setFolder(chosen);
    m_cardIndex->show();
    m_cardIndex->raise();
    m_cardIndex->activateWindow();
    return m_cardIndex;
}

// ---- Start-up ---------------------------------------------------------------------------------

void TForm1::startUp(const QString &commandLineFile)
{
    // settings that could not be read were moved aside when the windows read them: said once
    if (const QString notice = UserSettings::takeNotice(); !notice.isEmpty())
        m_prompts->inform(this, notice);
    const bool restored = offerRecovery();
    if (commandLineFile.isEmpty())
        return;
    // A folder opens its card index beside the main window.
    if (QFileInfo(commandLineFile).isDir()) {
        openCardIndex(commandLineFile);
        return;
    }
    if (!restored) {
        takeCommandLine(commandLineFile);
        return;
    }
    if (QFileInfo(commandLineFile).absoluteFilePath() != currentFileName())
        statusBar()->showMessage(tr("Восстановлена несохранённая работа; файл «%1» не открыт, "
                                    "его можно открыть командой «Открыть...».")
                                     .arg(QDir::toNativeSeparators(commandLineFile)));
}

bool TForm1::offerRecovery()
{
    for (const RecoveryStore::Copy &copy : m_session->recovery().orphans()) {
        switch (m_prompts->askRecovery(this, copy.boundFile, copy.changed, copy.fileChangedSince)) {
        case Prompts::RecoveryChoice::Restore: {
            TCharacteristic c;
            QString bound, error;
            if (!RecoveryStore::read(copy.path, &c, &bound, &error)) {
                m_prompts->reportError(this, error);
                continue;
            }
            showRecord(c);
            m_session->restored(bound, copy.base);
            // this instance's own copy takes over from the one restored
            RecoveryStore::remove(copy.path);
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

TCharacteristic TForm1::recordFromForm() const
{
    TCharacteristic c;
    c.surname = ui->Edit1->text();
    c.givenName = ui->Edit2->text();
    c.patronymic = ui->Edit3->text();
    c.registrationAddress = ui->Edit6->text();
    // The pickers show dates only; their time of day is the one the files have always had.
    c.registrationDate = TDateTime::fromDate(ui->DateTimePicker2->date(), pickerTimeOfDay());
    c.resideAddress = ui->Edit7->text();
    c.resideDate = TDateTime::fromDate(ui->DateTimePicker3->date(), pickerTimeOfDay());
    c.birthDate = ui->Edit8->text();
    c.sex = ui->RadioGroup1->itemIndex();
    c.inMarriage = ui->CheckBox2->isChecked();
    c.inMarriageYears = ui->Edit4->text();
    c.liveTogether = ui->CheckBox1->isChecked();
    c.criminalOnus = ui->CheckBox3->isChecked();
    c.administrativeOnus = ui->CheckBox5->isChecked();
    c.working = ui->CheckBox4->isChecked();
    c.salary = ui->Edit5->text();
    c.previousConviction = liabilityRows(ui->ListView2);
    c.previousAdministrative = liabilityRows(ui->ListView3);
    c.description = descriptionRows(ui->ListView1);
    // One line of the file per paragraph typed, wherever the box wraps it.
    const QString notes = ui->Memo1->toPlainText();
    if (!notes.isEmpty())
        c.comment = notes.split(u'\n');
    return c;
}

void TForm1::applyRecord(const TCharacteristic &c)
{
    const CountingGuard loading(&m_loading); // filling the controls is not the user's change
    ui->Edit1->setText(c.surname);
    ui->Edit2->setText(c.givenName);
    ui->Edit3->setText(c.patronymic);
    ui->Edit6->setText(c.registrationAddress);
    ui->DateTimePicker2->setDate(c.registrationDate.date());
    ui->Edit7->setText(c.resideAddress);
    ui->DateTimePicker3->setDate(c.resideDate.date());
    ui->Edit8->setText(c.birthDate);
    ui->RadioGroup1->setItemIndex(c.sex);
    ui->CheckBox2->setChecked(c.inMarriage);
    ui->Edit4->setText(c.inMarriageYears);
    ui->CheckBox1->setChecked(c.liveTogether);
    ui->CheckBox3->setChecked(c.criminalOnus);
    ui->CheckBox5->setChecked(c.administrativeOnus);
    ui->CheckBox4->setChecked(c.working);
    ui->Edit5->setText(c.salary);
    setLiabilityRows(ui->ListView2, c.previousConviction);
    setLiabilityRows(ui->ListView3, c.previousAdministrative);
    setDescriptionRows(ui->ListView1, c.description);
    ui->Memo1->setPlainText(c.comment.join(u'\n'));
    // Long addresses show their beginning.
    for (QLineEdit *edit :
         {ui->Edit1, ui->Edit2, ui->Edit3, ui->Edit4, ui->Edit5, ui->Edit6, ui->Edit7, ui->Edit8})
        edit->setCursorPosition(0);
}

// The value a failed save stopped at gets the focus, its text selected.
void TForm1::focusFailedField(const har::FailedValue &failed)
{
    using Field = har::FailedValue::Field;
    const auto focusEdit = [](QLineEdit *edit, QCheckBox *opens) {
        if (!edit->isEnabled()) {
            opens->setFocus(Qt::OtherFocusReason); // the box that opens the field
            return;
        }
        edit->setFocus(Qt::OtherFocusReason);
        edit->selectAll();
    };
    const auto focusRow = [this](QTableWidget *list, QWidget *page, int row) {
        ui->PageControl1->setCurrentWidget(page);
        list->setCurrentCell(row, 0);
        list->selectRow(row);
        list->setFocus(Qt::OtherFocusReason);
    };
    switch (failed.field) {
    case Field::InMarriageYears:
        focusEdit(ui->Edit4, ui->CheckBox2);
        break;
    case Field::Salary:
        focusEdit(ui->Edit5, ui->CheckBox4);
        break;
    case Field::RegistrationDate:
        ui->DateTimePicker2->setFocus(Qt::OtherFocusReason);
        break;
    case Field::ResideDate:
        ui->DateTimePicker3->setFocus(Qt::OtherFocusReason);
        break;
    case Field::ConvictionDate:
        focusRow(ui->ListView2, ui->TabSheet1, failed.row);
        break;
    case Field::AdministrativeDate:
        focusRow(ui->ListView3, ui->TabSheet2, failed.row);
        break;
    case Field::None:
        break;
    }
}

// ---- Lists ------------------------------------------------------------------------------------

void TForm1::Button4Click()
{
    addLiabilityRow(sender() == ui->Button4 ? ui->ListView2 : ui->ListView3);
}

void TForm1::Button5Click()
{
    editLiabilityRow(ui->ListView2);
}

void TForm1::Button9Click()
{
    editLiabilityRow(ui->ListView3);
}

void TForm1::Button6Click()
{
    deleteRow(ui->ListView2);
}

void TForm1::Button10Click()
{
    deleteRow(ui->ListView3);
}

void TForm1::Button3Click()
{
    deleteRow(ui->ListView1);
}

void TForm1::addLiabilityRow(QTableWidget *list)
{
    TEdit_frm *dialog = m_windows.editFrm;
    dialog->setEntry(QDate::currentDate(), QString(), false, false, false);
    if (m_prompts->execDialog(dialog) != QDialog::Accepted)
        return;
    {
        const CountingGuard filling(&m_loading); // one step for the whole row
        const int row = list->rowCount();
        list->insertRow(row);
        setRow(list, row,
               {shortDateText(dialog->date(), FormatSettings::system()), dialog->severity(),
                yesNoText(dialog->deprivation()), yesNoText(dialog->infancy()),
                yesNoText(dialog->respite())});
    }
    userChanged(listField(list));
}

void TForm1::editLiabilityRow(QTableWidget *list)
{
    const int row = selectedRow(list);
    if (row < 0)
        return;
    const QStringList cells = rowCells(list, row);
    const FormatSettings fs = FormatSettings::system();
    QString error;
    const std::optional<QDate> date = parseShortDate(cells[0], fs, &error);
    if (!date) {
        m_prompts->reportError(this, error);
        return;
    }
    TEdit_frm *dialog = m_windows.editFrm;
    dialog->setEntry(*date, cells[1], isYes(cells[2]), isYes(cells[3]), isYes(cells[4]));
    if (m_prompts->execDialog(dialog) != QDialog::Accepted)
        return;
    {
        const CountingGuard filling(&m_loading);
        setRow(list, row,
               {shortDateText(dialog->date(), fs), dialog->severity(), yesNoText(dialog->deprivation()),
                yesNoText(dialog->infancy()), yesNoText(dialog->respite())});
    }
    userChanged(listField(list)); // a row that gets its own texts back is no change
}

void TForm1::deleteRow(QTableWidget *list)
{
    const int row = selectedRow(list);
    if (row < 0)
        return;
    list->removeRow(row);
    // No row is selected afterwards, so that a second press deletes nothing more.
    list->clearSelection();
    list->setCurrentIndex(QModelIndex());
    userChanged(listField(list));
}

void TForm1::Button1Click()
{
    TEdit_frm2 *dialog = m_windows.editFrm2;
    dialog->setEntry(QString(), QString());
    if (m_prompts->execDialog(dialog) != QDialog::Accepted)
        return;
    {
        const CountingGuard filling(&m_loading);
        const int row = ui->ListView1->rowCount();
        ui->ListView1->insertRow(row);
        setRow(ui->ListView1, row, {dialog->title(), dialog->value()});
    }
    userChanged(listField(ui->ListView1));
}

void TForm1::Button2Click()
{
    const int row = selectedRow(ui->ListView1);
    if (row < 0)
        return;
    const QStringList cells = rowCells(ui->ListView1, row);
    TEdit_frm2 *dialog = m_windows.editFrm2;
    dialog->setEntry(cells[0], cells[1]);
    if (m_prompts->execDialog(dialog) != QDialog::Accepted)
        return;
    {
        const CountingGuard filling(&m_loading);
        setRow(ui->ListView1, row, {dialog->title(), dialog->value()});
    }
    userChanged(listField(ui->ListView1));
}

// ---- Birth date -------------------------------------------------------------------------------

void TForm1::Button7Click()
{
    TForm2 *dialog = m_windows.form2;
    dialog->setResult(ui->Edit8->text());
    if (m_prompts->execDialog(dialog) == QDialog::Accepted)
        ui->Edit8->setText(dialog->result()); // a changed date marks the characteristic unsaved
}

// ---- Help -------------------------------------------------------------------------------------

QString TForm1::findDataFile(const QString &name)
{
    const QString appDir = QCoreApplication::applicationDirPath();
    QStringList places = {appDir + QStringLiteral("/share/orvalis/") + name,
                          appDir + QStringLiteral("/../share/orvalis/") + name};
    const QString installed =
        QStandardPaths::locate(QStandardPaths::GenericDataLocation, QStringLiteral("orvalis/") + name);
    if (!installed.isEmpty())
        places.prepend(installed);
    for (const QString &place : places) {
        if (QFileInfo(place).isFile())
            return QFileInfo(place).absoluteFilePath();
    }
    return QString();
}

QString TForm1::findHelpFile()
{
    const QString name = QLatin1String(orvalis::kHelpFile);
    QString found = findDataFile(name);
    if (found.isEmpty() && QFileInfo(QDir::current().filePath(name)).isFile())
        found = QFileInfo(QDir::current().filePath(name)).absoluteFilePath();
    return found;
}

QUrl TForm1::mailLink()
{
    QUrl url;
    url.setScheme(QStringLiteral("mailto"));
    url.setPath(orvalis::supportEmail());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("subject"), orvalis::mailSubject());
    url.setQuery(query);
    return url;
}

void TForm1::N11Click()
{
    // A help file of the Windows program's kind goes to the desktop's viewer, as it always did.
    if (const QString chm = findHelpFile(); !chm.isEmpty()) {
        m_prompts->openUrl(QUrl::fromLocalFile(chm));
        return;
    }
    // The program's own guide opens in a window of its own: no browser needed, offline too.
    const QString guide = findDataFile(QStringLiteral("guide.html"));
    if (guide.isEmpty()) {
        m_prompts->inform(this,
                          tr("Не удалось найти файл справки «%1».").arg(QLatin1String(orvalis::kHelpFile)));
        return;
    }
    if (!m_help)
        m_help = new HelpWindow(this);
    m_help->showGuide(guide);
    m_help->show();
    m_help->raise();
    m_help->activateWindow();
}

void TForm1::N14Click()
{
    m_prompts->openUrl(QUrl(orvalis::siteUrl()));
}

void TForm1::N16Click()
{
    m_prompts->openUrl(mailLink());
}

void TForm1::N13Click()
{
    m_prompts->execDialog(m_windows.aboutBox);
}
