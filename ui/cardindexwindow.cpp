// SPDX-License-Identifier: GPL-3.0-or-later
// TCardIndex: the window "Картотека".
#include "cardindexwindow.h"
#include "ui_cardindexwindow.h"

#include "batchexport.h"
#include "batchexportdialog.h"
#include "cardindex.h"
#include "cardindexmodel.h"
#include "csvexport.h"
#include "documentactions.h"
#include "preparedtextdelegate.h"
#include "prompts.h"
#include "safewrite.h"
#include "settings.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QKeyEvent>
#include <QProgressDialog>
#include <QScreen>
#include <QSet>
#include <QShortcut>
#include <QtConcurrent/QtConcurrentRun>

#include <utility>

TCardIndex::TCardIndex(Prompts *prompts, Hooks hooks, QWidget *parent)
    : QMainWindow(parent, Qt::Window), ui(new Ui::TCardIndex), m_prompts(prompts), m_hooks(std::move(hooks)),
      m_index(new CardIndex(this)), m_model(new CardIndexModel(m_index, this))
{
    auto *content = new QWidget(this);
    ui->setupUi(content);
    setCentralWidget(content);
    setWindowTitle(content->windowTitle());
    setAttribute(Qt::WA_DeleteOnClose);
    ui->Table->setModel(m_model);
    ui->Table->setItemDelegate(new PreparedTextDelegate(ui->Table));
    ui->Table->verticalHeader()->hide();
    ui->Table->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 6);
    ui->Table->horizontalHeader()->setSortIndicator(CardIndexModel::Surname, Qt::AscendingOrder);
    ui->Table->horizontalHeader()->setStretchLastSection(true);
    // Every caption whole, and room for what the columns mostly hold.
    const QFontMetrics fm = ui->Table->fontMetrics();
    int total = 0;
    for (int i = 0; i < CardIndexModel::ColumnCount; ++i) {
        const int width =
            std::max(fm.horizontalAdvance(CardIndexModel::caption(i)) + fm.height() * 2,
                     fm.horizontalAdvance(QString::fromUtf8(archive::column(i).sample)) + fm.height());
        ui->Table->setColumnWidth(i, width);
        total += width;
    }
    ui->Progress->setMinimumWidth(fm.horizontalAdvance(QStringLiteral("00000 из 00000")) + fm.height() * 2);
    ui->Progress->hide();
    ui->CancelButton->hide();
    QSize size(total + fm.height() * 4, fm.height() * 36);
    if (const QScreen *screen = this->screen())
        size = size.boundedTo(screen->availableGeometry().size() * 9 / 10);
    resize(size);
    setMinimumSize(fm.averageCharWidth() * 90, fm.height() * 24);

    connect(ui->SearchEdit, &QLineEdit::textChanged, this, &TCardIndex::updateFilter);
    connect(ui->CriminalBox, &QCheckBox::toggled, this, &TCardIndex::updateFilter);
    connect(ui->AdministrativeBox, &QCheckBox::toggled, this, &TCardIndex::updateFilter);
    connect(ui->Table, &QAbstractItemView::activated, this, &TCardIndex::openCurrent);
    connect(ui->Table->selectionModel(), &QItemSelectionModel::currentChanged, this,
            &TCardIndex::updateStatus);
    auto *closeShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_W), this);
    connect(closeShortcut, &QShortcut::activated, this, &QWidget::close);
    auto *findShortcut = new QShortcut(QKeySequence(Qt::CTRL | Qt::Key_F), this);
    connect(findShortcut, &QShortcut::activated, this, [this] {
        ui->SearchEdit->setFocus(Qt::ShortcutFocusReason);
        ui->SearchEdit->selectAll();
    });
    // The current row is a file, not a row number: it stays on its file when the rows are sorted
    // or filtered anew, and a row that goes leaves no current row rather than a neighbour's.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this,
            [this] { m_keptId = m_model->idAt(ui->Table->currentIndex().row()); });
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] {
        const int row = m_model->rowOf(m_keptId);
        m_keptId = -1;
        if (row >= 0) {
            ui->Table->setCurrentIndex(m_model->index(row, 0));
            ui->Table->selectionModel()->select(m_model->index(row, 0), QItemSelectionModel::ClearAndSelect |
                                                                            QItemSelectionModel::Rows);
        }
    });
    connect(m_model, &QAbstractItemModel::rowsAboutToBeRemoved, this,
            [this](const QModelIndex &, int first, int last) {
                const int current = ui->Table->currentIndex().row();
                m_currentGoes = current >= first && current <= last;
            });
    connect(m_model, &QAbstractItemModel::rowsRemoved, this, [this] {
        if (!std::exchange(m_currentGoes, false))
            return;
        ui->Table->selectionModel()->clear();
    });
    connect(ui->OpenButton, &QPushButton::clicked, this, &TCardIndex::openCurrent);
    connect(ui->NewButton, &QPushButton::clicked, this, [this] { m_hooks.startNew(folder()); });
    connect(ui->ExportListButton, &QPushButton::clicked, this, &TCardIndex::exportList);
    connect(ui->ExportDocumentsButton, &QPushButton::clicked, this, &TCardIndex::exportDocuments);
    connect(ui->CancelButton, &QPushButton::clicked, m_index, &CardIndex::cancel);
    connect(&m_export, &QFutureWatcherBase::progressValueChanged, this, [this](int done) {
        if (m_exportProgress)
            m_exportProgress->setValue(done);
    });
    connect(&m_export, &QFutureWatcherBase::finished, this, &TCardIndex::exportFinished);
    // The progress is shown a few times a second, and drawn with the window's next paint: a
    // progress bar given its value draws itself at once, which the readers' every turn paid for.
    m_progressShown.setInterval(250);
    m_progressShown.setSingleShot(true);
    connect(&m_progressShown, &QTimer::timeout, this, &TCardIndex::showProgress);
    connect(m_index, &CardIndex::progress, this, [this](int done, int total) {
        m_progressDone = done;
        m_progressTotal = total;
        if (ui->Progress->isHidden() == (total > 0)) {
            ui->Progress->setVisible(total > 0);
            ui->CancelButton->setVisible(total > 0);
            showProgress();
        } else if (total > 0 && !m_progressShown.isActive()) {
            m_progressShown.start();
        }
    });
    connect(m_index, &CardIndex::scanFinished, this, [this] {
        m_progressShown.stop();
        ui->Progress->hide();
        ui->CancelButton->hide();
        updateStatus();
    });
    for (const auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved}) {
        connect(m_model, signal, this, &TCardIndex::updateStatus);
        connect(m_model, signal, this, [this] { m_rowsChanged = true; });
    }
    connect(m_model, &QAbstractItemModel::modelReset, this, [this] { m_rowsChanged = true; });
    connect(m_model, &QAbstractItemModel::modelReset, this, &TCardIndex::updateStatus);
    ui->SearchEdit->installEventFilter(this);
    ui->Table->installEventFilter(this);
    ui->SearchEdit->setFocus(Qt::OtherFocusReason);
}

TCardIndex::~TCardIndex()
{
    // an export under way stops at its next document: it writes into what this window owns
    if (m_export.isRunning()) {
        m_exportCancel->store(true);
        m_export.waitForFinished();
    }
    // The folder is remembered as the window goes: a settings write syncs the disk, which the
    // window must not wait for while it reads the folder.
    if (!folder().isEmpty())
        orvalis::userSettings().setValue(QStringLiteral("archive"), QStringLiteral("folder"), folder());
    delete ui;
}

void TCardIndex::showProgress()
{
    ui->Progress->setUpdatesEnabled(false);
    ui->Progress->setRange(0, m_progressTotal);
    ui->Progress->setValue(m_progressDone);
    ui->Progress->setUpdatesEnabled(true); // an update(), not a repaint()
}

void TCardIndex::setFolder(const QString &folder)
{
    // Made absolute so that the folder remembered in the settings does not depend on the working
    // directory.
    const QString absolute = QFileInfo(folder).absoluteFilePath();
    setWindowTitle(tr("Картотека — %1").arg(QDir(absolute).dirName()));
    m_index->setFolder(absolute);
    updateStatus();
}

QString TCardIndex::folder() const
{
    return m_index->folder();
}

void TCardIndex::fileSaved(const QString &file)
{
    m_index->refresh(file);
}

void TCardIndex::updateFilter()
{
    // Cleared first because rows arriving from the folder set it as well. setFilter emits its
    // signals before it returns, so afterwards the flag tells of this search alone.
    m_rowsChanged = false;
    m_model->setFilter(ui->SearchEdit->text(), ui->CriminalBox->isChecked(),
                       ui->AdministrativeBox->isChecked());
    // The table laid out for its new rows now, not at a timer after it has drawn them once:
    // one drawing a letter. A letter that changes no row leaves it as it is.
    if (m_rowsChanged)
        ui->Table->doItemsLayout();
}

void TCardIndex::updateStatus()
{
    // A damaged row, when selected, has its reason told whole: the table cuts it.
    if (const ArchiveEntry *e = m_model->entryAt(ui->Table->currentIndex().row()); e && !e->isReadable()) {
        ui->StatusLabel->setText(e->error);
        ui->StatusLabel->setToolTip(e->error);
        return;
    }
    QString text = tr("Показано %1 из %2").arg(m_model->shownCount()).arg(m_index->count());
    if (m_index->unreadable() > 0)
        text += tr("; не удалось прочитать: %1").arg(m_index->unreadable());
    if (!m_index->leftOut().isEmpty())
        text += tr("; не просмотрены ссылки на папки вне картотеки: %1").arg(m_index->leftOut().size());
    if (!m_index->loops().isEmpty())
        text += tr("; не просмотрены папки, которые повторяют папку выше (петля ссылок на сервере): %1")
                    .arg(m_index->loops().size());
    if (m_index->isScanning())
        text += tr("; папка читается…");
    else if (m_index->isStopped())
        text += tr("; чтение папки остановлено");
    ui->StatusLabel->setText(text);
    const QStringList notSeen = m_index->leftOut() + m_index->loops();
    ui->StatusLabel->setToolTip(
        notSeen.isEmpty() ? QString() : tr("Не просмотрены: %1").arg(notSeen.join(QStringLiteral(", "))));
}

bool TCardIndex::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress)
        return false;
    const auto *key = static_cast<QKeyEvent *>(event);
    if (watched == ui->SearchEdit && key->key() == Qt::Key_Escape) {
        // Emptying the field emits textChanged, which shows the rows anew through updateFilter.
        // The key is used up here, so it does not also close the window.
        ui->SearchEdit->clear();
        return true;
    }
    if (watched == ui->Table && key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
        close();
        return true;
    }
    // From the search to the rows it found.
    if (watched == ui->SearchEdit && (key->key() == Qt::Key_Down || key->key() == Qt::Key_Return)) {
        // With no rows to go to, the key is left to the search field.
        if (m_model->shownCount() == 0)
            return false;
        ui->Table->setFocus(Qt::OtherFocusReason);
        // A current row that survived the search is kept, so Return opens that file; the first row
        // is taken when there is none. This has to be settled before openCurrent, which reads the
        // current row.
        if (!ui->Table->currentIndex().isValid())
            ui->Table->setCurrentIndex(m_model->index(0, 0));
        if (key->key() == Qt::Key_Return)
            openCurrent();
        return true;
    }
    return false;
}

void TCardIndex::openCurrent()
{
    // Without a current row the number is -1, and a null entry ends the matter quietly.
    const ArchiveEntry *e = m_model->entryAt(ui->Table->currentIndex().row());
    if (!e)
        return;
    if (!e->isReadable()) {
        m_prompts->reportError(this, e->error);
        return;
    }
    m_hooks.open(e->path);
}

void TCardIndex::exportList()
{
    // Made and set up once, then kept as a child of the window; the folder is given to it that
    // first time.
    if (!m_listDialog) {
        m_listDialog = new QFileDialog(this, tr("Экспорт списка"));
        m_listDialog->setObjectName(QStringLiteral("ExportListDialog"));
        m_listDialog->setAcceptMode(QFileDialog::AcceptSave);
        m_listDialog->setNameFilter(tr("Таблица CSV (*.csv)"));
        m_listDialog->setDefaultSuffix(QStringLiteral("csv"));
        m_listDialog->setDirectory(folder());
    }
    const QString file = m_prompts->chooseFile(m_listDialog);
    if (file.isEmpty())
        return;
    QString error;
    // The name and the error go in with a single arg call, so a "%2" within the file name is not
    // taken for a place to fill.
    if (!storage::replaceFile(file, archive::csv(m_model->shownEntries()), &error))
        m_prompts->reportError(this, tr("Не удалось записать файл «%1»: %2").arg(file, error));
}

namespace {

const QString kDocumentSection = QStringLiteral("document");
const QString kBatchFormatKey = QStringLiteral("batch_format");
const QString kBatchKindKey = QStringLiteral("batch_kind");

} // namespace

bool TCardIndex::blankGiven(doc::Options *options, const QList<doc::BatchJob> &jobs)
{
    doc::Blank given = options->blank;
    given.date = QDate(); // a date of issue alone is no blank
    if (given != doc::Blank())
        return true;
    // a department's blank above any of the folders signs that folder's documents
    QSet<QString> folders;
    for (const doc::BatchJob &job : jobs) {
        const QString folder = QFileInfo(job.source).path();
        if (!folders.contains(folder) && !doc::findBlankFile(job.source).isEmpty())
            return true;
        folders.insert(folder);
    }
    switch (m_prompts->askNoBlank(this, true)) {
    case Prompts::NoBlankChoice::EditBlank: {
        QDate issued = options->blank.date;
        if (!DocumentCommands::editUserBlank(this, m_prompts, QString(), &issued))
            return false;
        const doc::Kind kind = options->kind;
        *options = DocumentCommands::savedOptions();
        options->kind = kind;
        options->blank.date = issued;
        return true;
    }
    case Prompts::NoBlankChoice::Anyway:
        return true;
    case Prompts::NoBlankChoice::Cancel:
        break;
    }
    return false;
}

void TCardIndex::exportDocuments()
{
    if (m_export.isRunning())
        return;
    // the format and the kind the last export had; the kind at first the main window's
    UserSettings &settings = orvalis::userSettings();
    doc::Options options = DocumentCommands::savedOptions();
    doc::Format format = doc::formatOf(
        QStringLiteral("x.") + settings.value(kDocumentSection, kBatchFormatKey, QStringLiteral("pdf")));
    if (format == doc::Format::Unknown)
        format = doc::Format::Pdf;
    options.kind = doc::kindFromName(settings.value(kDocumentSection, kBatchKindKey)).value_or(options.kind);
    BatchExportDialog choice(this);
    choice.setChoice(format, options.kind);
    if (m_prompts->execDialog(&choice) != QDialog::Accepted)
        return;
    format = choice.format();
    options.kind = choice.kind();
    // a choice not kept is no loss worth a message
    settings.setValues(kDocumentSection, {{kBatchFormatKey, doc::documentSuffix(format).mid(1)},
                                          {kBatchKindKey, doc::kindName(options.kind)}});

    if (!m_documentsDialog) {
        m_documentsDialog = new QFileDialog(this, tr("Папка для документов"));
        m_documentsDialog->setObjectName(QStringLiteral("ExportDocumentsDialog"));
        m_documentsDialog->setFileMode(QFileDialog::Directory);
        m_documentsDialog->setOption(QFileDialog::ShowDirsOnly);
    }
    const QString target = m_prompts->chooseFile(m_documentsDialog);
    if (target.isEmpty())
        return;
    // Each shown characteristic, in its own subfolder as in the archive and named as
    // orvalis-har names it; damaged rows are skipped and told of at the end.
    auto result = std::make_shared<doc::BatchResult>();
    result->folder = target;
    QList<doc::BatchJob> jobs;
    int existing = 0;
    for (const ArchiveEntry *e : m_model->shownEntries()) {
        if (!e->isReadable()) {
            result->unreadable.append({QDir::toNativeSeparators(e->relativePath), e->error});
            continue;
        }
        jobs.append(doc::batchJob(e->path, e->relativePath, target, format));
        if (QFileInfo::exists(jobs.last().document))
            ++existing;
    }
    if (!blankGiven(&options, jobs))
        return;
    bool replace = false;
    if (existing > 0) {
        switch (m_prompts->askReplaceDocuments(this, existing, int(jobs.size()))) {
        case Prompts::ReplaceChoice::Replace:
            replace = true;
            break;
        case Prompts::ReplaceChoice::Skip:
            break;
        case Prompts::ReplaceChoice::Cancel:
            return;
        }
    }
    m_exportProgress =
        new QProgressDialog(tr("Экспорт документов…"), tr("О&тмена"), 0, int(jobs.size()), this);
    m_exportProgress->setObjectName(QStringLiteral("ExportProgress"));
    // Not modal: a modal progress turns the event loop inside each of its steps, where the
    // export's end could come and take the dialog away. The window waits without its controls.
    // shown after this also when no document is done yet (a share that hangs): «Отмена» in reach
    m_exportProgress->setMinimumDuration(300);
    m_exportProgress->setAutoClose(false);
    m_exportProgress->setAutoReset(false);
    m_exportCancel = std::make_shared<std::atomic<bool>>(false);
    connect(m_exportProgress, &QProgressDialog::canceled, this,
            [cancel = m_exportCancel] { cancel->store(true); });
    m_exportResult = result;
    centralWidget()->setEnabled(false);
    // The documents are laid out and written in a worker: the window keeps answering, and
    // «Отмена» stops before the next document. What the worker touches is its own or shared.
    m_export.setFuture(QtConcurrent::run([jobs, replace, options, format, result, cancel = m_exportCancel,
                                          fs = FormatSettings::system()](QPromise<void> &promise) {
        promise.setProgressRange(0, int(jobs.size()));
        doc::exportBatch(
            jobs, replace, options, fs,
            [&promise, &cancel](int done) {
                promise.setProgressValue(done);
                return !cancel->load();
            },
            result.get(), format);
    }));
}

void TCardIndex::exportFinished()
{
    delete std::exchange(m_exportProgress, nullptr);
    centralWidget()->setEnabled(true);
    const std::shared_ptr<doc::BatchResult> result = std::exchange(m_exportResult, nullptr);
    if (!result)
        return;
    m_prompts->report(this, result->summary(), result->details(), result->hasProblems());
}
