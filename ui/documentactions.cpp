// SPDX-License-Identifier: GPL-3.0-or-later
// Printing, print preview and export of the open characteristic.
#include "documentactions.h"

#include "blank.h"
#include "blankdialog.h"
#include "dialogplaces.h"
#include "prompts.h"
#include "requisitesdialog.h"
#include "settings.h"
#include "shortcuts.h"
#include "spelling.h"

#include <QAction>
#include <QActionGroup>
#include <QFileDialog>
#include <QFileInfo>
#include <QMenu>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTextDocument>

namespace {

// Turns the open characteristic into a document for a printer, the preview or an exported file.
// The commands fetch the record and its file through callbacks at the moment they run, and
// options() joins them with the kind, the blank, the date of issue and the requisites. Printing
// and export first pass the spelling question and then optionsToWrite(), whose dialogs can each
// stop the command, while the preview goes straight to options(). Kind, blank, addressee and
// purpose are carried between runs in the user settings; the date of issue and the requisites of
// the current file live in the object.
QStringList exportFilters()
{
    QStringList filters;
    for (const auto &[format, filter] : DocumentCommands::formats())
        filters.append(filter);
    return filters;
}
// Runs parallel to DocumentCommands::formats(): the index of a filter there picks the suffix here,
// so index 2, the Word filter, gives "docx". A format added or moved in one list has to be added
// or moved in the other.
const QStringList kSuffixes = {QStringLiteral("pdf"), QStringLiteral("odt"), QStringLiteral("docx"),
                               QStringLiteral("html")};

const QString kSection = QStringLiteral("document");
const QString kKindKey = QStringLiteral("kind");
const QString kAddresseeKey = QStringLiteral("addressee");
const QString kPurposeKey = QStringLiteral("purpose");

// A stored name that kindFromName() does not know falls back to the characteristic.
doc::Kind savedKind(const UserSettings &settings)
{
    return doc::kindFromName(settings.value(kSection, kKindKey)).value_or(doc::Kind::Characteristic);
}

// The words of the notes and the statements that the spelling check marks wrong, each once, in
// the order they come in the document.
QStringList misspeltWords(const TCharacteristic &c)
{
    Spelling *spelling = Spelling::instance();
    // The checker is fetched again after the wait, since the pointer was null before it. Without a
    // dictionary the list stays empty, and spellingAllows() then lets the document pass without a
    // question.
    if (!spelling->checker())
        spelling->waitForDictionary();
    const SpellChecker *checker = spelling->checker();
    QStringList words;
    if (!checker || !checker->hasDictionary())
        return words;
    const auto check = [&](const QString &text) {
        for (const SpellChecker::Range &r : checker->misspelt(text)) {
            const QString word = text.mid(r.start, r.length);
            // The comparison is case-sensitive, so the same word with and without a capital is
            // listed twice.
            if (!words.contains(word))
                words << word;
        }
    };
    for (const TDescriptionEntry &e : c.description) {
        check(e.title);
        check(e.value);
    }
    for (const QString &line : c.comment)
        check(line);
    return words;
}

// Shared by print() and preview(), so both lay the document out on the same page.
void preparePrinter(QPrinter *printer, const QTextDocument &document)
{
    printer->setDocName(document.metaInformation(QTextDocument::DocumentTitle));
    printer->setPageSize(QPageSize(QPageSize::A4));
    printer->setFullPage(true); // the document keeps its own margins
}

} // namespace

// `window` is both the QObject parent and the parent of the dialogs. The two callbacks are stored,
// not their results, so a command sees the record and the file name as they are when it runs.
DocumentCommands::DocumentCommands(QWidget *window, Prompts *prompts, std::function<TCharacteristic()> record,
                                   std::function<QString()> file, DialogPlaces *places)
    : QObject(window), m_window(window), m_prompts(prompts), m_record(std::move(record)),
      m_file(std::move(file)), m_places(places), m_kind(savedKind(orvalis::userSettings()))
{}

void DocumentCommands::addTo(QMenu *menu, QAction *before)
{
    auto *printAction = new QAction(tr("&Печать..."), this);
    printAction->setObjectName(QStringLiteral("PrintAction"));
    setStandardShortcut(printAction, QKeySequence::Print, Qt::CTRL | Qt::Key_P);
    auto *previewAction = new QAction(tr("Пр&едварительный просмотр..."), this);
    previewAction->setObjectName(QStringLiteral("PreviewAction"));
    previewAction->setShortcut(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_P));
    auto *exportAction = new QAction(tr("&Экспорт..."), this);
    exportAction->setObjectName(QStringLiteral("ExportAction"));
    exportAction->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));

    auto *kindMenu = new QMenu(tr("Вид доку&мента"), menu);
    kindMenu->setObjectName(QStringLiteral("KindMenu"));
    // An action group is exclusive by default, so checking one kind unchecks the other.
    m_kinds = new QActionGroup(this);
    const std::pair<doc::Kind, QString> kinds[] = {{doc::Kind::Characteristic, tr("&Характеристика")},
                                                   {doc::Kind::Sheet, tr("&Сведения (все данные по полям)")}};
    for (const auto &[kind, text] : kinds) {
        QAction *a = kindMenu->addAction(text);
        a->setObjectName(kind == doc::Kind::Sheet ? QStringLiteral("SheetKindAction")
                                                  : QStringLiteral("CharacteristicKindAction"));
        a->setCheckable(true);
        // setChecked() does not emit triggered(), so showing the saved kind here does not write it
        // to the settings again.
        a->setChecked(kind == m_kind);
        m_kinds->addAction(a);
        // `kind = kind` copies the structured binding into the lambda; the loop's own variable is
        // gone by the time the action is triggered.
        connect(a, &QAction::triggered, this, [this, kind = kind] { setKind(kind); });
    }
    auto *blankAction = new QAction(tr("&Бланк документа..."), this);
    blankAction->setObjectName(QStringLiteral("BlankAction"));

    // Each insertion lands directly above `before`, so the order of these calls is the order in
    // the menu, the separator last.
    menu->insertActions(before, {printAction, previewAction, exportAction});
    menu->insertMenu(before, kindMenu);
    menu->insertAction(before, blankAction);
    menu->insertSeparator(before);
    connect(printAction, &QAction::triggered, this, &DocumentCommands::print);
    connect(previewAction, &QAction::triggered, this, &DocumentCommands::preview);
    connect(exportAction, &QAction::triggered, this, &DocumentCommands::exportDocument);
    connect(blankAction, &QAction::triggered, this, &DocumentCommands::editBlank);
}

std::optional<doc::Options> DocumentCommands::options() const
{
    doc::Options o;
    o.kind = m_kind;
    const doc::Blank own = doc::userBlank(orvalis::userSettings());
    const QString file = m_file();
    QString error;
    // Only a characteristic with a file has a folder to look for a department's blank in; one not
    // yet saved uses the user's own blank alone. A non-empty `error` is the sign of failure.
    o.blank = file.isEmpty() ? own : doc::departmentBlank(file, &error).filledFrom(own);
    // a document on the wrong blank must not go out: the department's file is mended first
    if (!error.isEmpty()) {
        m_prompts->reportError(m_window, error);
        return std::nullopt;
    }
    // Set after the blanks are joined, so the date of issue comes from m_issued whatever date
    // either blank carried.
    o.blank.date = m_issued;
    o.requisites = currentRequisites();
    return o;
}

doc::Requisites DocumentCommands::currentRequisites() const
{
    // An unsaved characteristic has an empty file name, which matches a remembered empty one. Two
    // unsaved characteristics in a row would therefore share their requisites, which is why
    // forgetRequisites() exists.
    if (m_requisitesFile && *m_requisitesFile == m_file())
        return m_requisites;
    const UserSettings &settings = orvalis::userSettings();
    doc::Requisites r;
    // kept with "\n" for a line break, as the blank's lines are
    r.addressee =
        settings.value(kSection, kAddresseeKey).replace(QStringLiteral("\\n"), QStringLiteral("\n"));
    r.purpose = settings.value(kSection, kPurposeKey);
    return r;
}

void DocumentCommands::forgetRequisites()
{
    // Dropping the file name is enough: m_requisites is read only when the name is set and
    // matches.
    m_requisitesFile.reset();
}

bool DocumentCommands::askRequisites(doc::Options *o)
{
    RequisitesDialog dialog(m_window);
    dialog.setRequisites(o->requisites, o->blank);
    // Cancelling leaves `o`, the remembered requisites and the settings as they were.
    if (m_prompts->execDialog(&dialog) != QDialog::Accepted)
        return false;
    o->requisites = dialog.requisites();
    m_requisites = o->requisites;
    m_requisitesFile = m_file();
    // the number and the request are this document's; the addressee and the purpose often
    // recur, and are offered for the next file (a choice not kept is no loss worth a message)
    QString addressee = o->requisites.addressee;
    // replace() works on the local copy, so the document keeps real line breaks while the settings
    // get a two-character "\n" in place of each. currentRequisites() turns them back.
    orvalis::userSettings().setValues(kSection,
                                      {{kAddresseeKey, addressee.replace(u'\n', QStringLiteral("\\n"))},
                                       {kPurposeKey, o->requisites.purpose}});
    return true;
}

// The filter texts also serve as keys: the export finds the chosen filter's index by its text, and
// with it the suffix.
QList<std::pair<doc::Format, QString>> DocumentCommands::formats()
{
    return {{doc::Format::Pdf, tr("Документ PDF (*.pdf)")},
            {doc::Format::Odt, tr("Текст ODF (*.odt)")},
            {doc::Format::Docx, tr("Документ Word (*.docx)")},
            {doc::Format::Html, tr("Страница HTML (*.html)")}};
}

// Requisites are left at their defaults, since those given in the dialog belong to one file's
// document.
doc::Options DocumentCommands::savedOptions()
{
    const UserSettings &settings = orvalis::userSettings();
    doc::Options o;
    o.kind = savedKind(settings);
    o.blank = doc::userBlank(settings);
    return o;
}

void DocumentCommands::setKind(doc::Kind kind)
{
    // The member changes first, so the choice holds for this run whether or not the settings take
    // it.
    m_kind = kind;
    UserSettings &settings = orvalis::userSettings();
    settings.setValue(kSection, kKindKey,
                      doc::kindName(kind)); // a choice not kept is no loss worth a message
}

bool DocumentCommands::spellingAllows(bool exporting) const
{
    const QStringList words = misspeltWords(m_record());
    return words.isEmpty() || m_prompts->confirmMisspelt(m_window, words, exporting);
}

// The questions go from the blank to the warnings to the requisites. As the requisites come last,
// going back at an earlier question neither remembers nor stores any.
std::optional<doc::Options> DocumentCommands::optionsToWrite(bool exporting)
{
    std::optional<doc::Options> o = options();
    if (!o)
        return o;
    // The date is cleared on a copy; `o` keeps it for the document.
    doc::Blank given = o->blank;
    given.date = QDate(); // a date of issue alone is no blank
    if (given == doc::Blank()) {
        switch (m_prompts->askNoBlank(m_window, exporting)) {
        case Prompts::NoBlankChoice::EditBlank:
            if (!runBlankDialog())
                return std::nullopt;
            // The dialog may have changed both the stored blank and m_issued, so the options are
            // built anew. The question is not repeated if the blank is still empty.
            o = options();
            if (!o)
                return o;
            break;
        case Prompts::NoBlankChoice::Anyway:
            break;
        case Prompts::NoBlankChoice::Cancel:
            return std::nullopt;
        }
    }
    const QStringList warnings = doc::documentWarnings(m_record(), FormatSettings::system());
    if (!warnings.isEmpty() && !m_prompts->confirmDocumentWarnings(m_window, warnings, exporting))
        return std::nullopt;
    // `&*o` points at the value inside the optional, so the dialog's answers go straight into what
    // is returned.
    if (!askRequisites(&*o))
        return std::nullopt;
    return o;
}

void DocumentCommands::print()
{
    if (!spellingAllows(false))
        return;
    const std::optional<doc::Options> o = optionsToWrite(false);
    if (!o)
        return;
    const auto document = doc::characteristicDocument(m_record(), *o, FormatSettings::system());
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(&printer, *document);
    // Printing to a file proposes a whole name that every share takes (the document's title
    // has a colon), also where the dialog would propose only a folder; a real printer, when
    // there is one, stays the choice.
    printer.setOutputFileName(m_places->proposedFile(m_record(), QStringLiteral("pdf")));
    // A file name ending in .pdf switches QPrinter to PDF output, so the native format has to be
    // set after the name. With no printer installed, PDF stays.
    if (!QPrinterInfo::availablePrinterNames().isEmpty())
        printer.setOutputFormat(QPrinter::NativeFormat);
    // The dialog writes the user's choices into `printer`, which is then used as it stands.
    QPrintDialog dialog(&printer, m_window);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (m_prompts->execDialog(&dialog) != QDialog::Accepted)
        return;
    doc::printDocument(*document, &printer);
}

// Asks none of the questions print() does; the requisites shown are the current ones, and only an
// unreadable department's blank stops it.
void DocumentCommands::preview()
{
    const std::optional<doc::Options> o = options();
    if (!o)
        return;
    const auto document = doc::characteristicDocument(m_record(), *o, FormatSettings::system());
    QPrinter printer(QPrinter::HighResolution);
    preparePrinter(&printer, *document);
    QPrintPreviewDialog dialog(&printer, m_window);
    dialog.setObjectName(QStringLiteral("PreviewDialog"));
    dialog.setWindowTitle(tr("Предварительный просмотр"));
    // paintRequested comes whenever the preview needs its pages again, as after a change of page
    // setup, and the whole document is drawn each time. Capturing by reference works because
    // `document` is declared before `dialog` and so outlives it.
    connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
            [&document](QPrinter *p) { doc::printDocument(*document, p); });
    m_prompts->execDialog(&dialog);
}

void DocumentCommands::exportDocument()
{
    if (!spellingAllows(true))
        return;
    const std::optional<doc::Options> o = optionsToWrite(true);
    if (!o)
        return;
    // Built once and kept, so the filter chosen last time is still selected at the next export.
    // The window owns it.
    if (!m_exportDialog) {
        auto *d = new QFileDialog(m_window, tr("Экспорт характеристики"));
        d->setObjectName(QStringLiteral("ExportDialog"));
        d->setAcceptMode(QFileDialog::AcceptSave);
        d->setNameFilters(exportFilters());
        d->setDefaultSuffix(kSuffixes[0]);
        connect(d, &QFileDialog::filterSelected, d, [d](const QString &filter) {
            // indexOf() gives -1 for an unknown filter, and value() then falls back to "pdf".
            d->setDefaultSuffix(kSuffixes.value(exportFilters().indexOf(filter), kSuffixes[0]));
        });
        m_exportDialog = d;
    }
    // The proposed name takes the extension of the filter left selected, so name and filter agree
    // when the dialog opens.
    const qsizetype chosenKind = exportFilters().indexOf(m_exportDialog->selectedNameFilter());
    m_exportDialog->selectFile(
        m_places->proposedFile(m_record(), kSuffixes.value(chosenKind < 0 ? 0 : chosenKind)));
    QString fileName = m_prompts->chooseFile(m_exportDialog);
    if (fileName.isEmpty())
        return;
    m_places->used(fileName);
    // An extension typed by the user wins over the chosen filter when formatOf() knows it.
    doc::Format format = doc::formatOf(fileName);
    if (format == doc::Format::Unknown) {
        // the kind chosen in the dialog decides, as its extension
        const qsizetype kind = exportFilters().indexOf(m_exportDialog->selectedNameFilter());
        // The suffix is appended, not swapped: if "report.v2" is not recognised and the Word
        // filter is chosen, the file becomes "report.v2.docx".
        fileName += u'.' + kSuffixes.value(kind < 0 ? 0 : kind);
        format = doc::formatOf(fileName);
    }
    QString error;
    if (!doc::exportCharacteristic(m_record(), fileName, format, *o, FormatSettings::system(), &error))
        m_prompts->reportError(m_window, error);
}

void DocumentCommands::editBlank()
{
    runBlankDialog();
}

bool DocumentCommands::runBlankDialog()
{
    // m_issued goes in by pointer, so an accepted date reaches the next options().
    return editUserBlank(m_window, m_prompts, m_file(), &m_issued);
}

bool DocumentCommands::editUserBlank(QWidget *parent, Prompts *prompts, const QString &file, QDate *issued)
{
    UserSettings &settings = orvalis::userSettings();
    doc::Blank own = doc::userBlank(settings);
    // The dialog opens with the date of issue of this run, not with one from the stored blank.
    own.date = *issued;
    BlankDialog dialog(parent);
    dialog.setBlank(own, file.isEmpty() ? QString() : doc::findBlankFile(file));
    if (prompts->execDialog(&dialog) != QDialog::Accepted)
        return false;
    const doc::Blank chosen = dialog.blank();
    *issued = chosen.date;
    QString error;
    // A failed store is reported, yet the result stays true: it tells that the dialog was
    // accepted, not that the settings were written.
    if (!doc::storeUserBlank(&settings, chosen, &error))
        prompts->reportError(parent, tr("Бланк не сохранён: %1").arg(error));
    return true;
}
