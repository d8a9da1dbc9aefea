// SPDX-License-Identifier: GPL-3.0-or-later
// Printing, print preview and export of the open characteristic.
#include "documentactions.h"

#include "characteristicdocument.h"
#include "prompts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrinter>
#include <QTextDocument>

namespace documents {
namespace {

const QStringList kFilters = {QStringLiteral("Документ PDF (*.pdf)"), QStringLiteral("Текст ODF (*.odt)"),
                              QStringLiteral("Страница HTML (*.html)")};
const QStringList kSuffixes = {QStringLiteral("pdf"), QStringLiteral("odt"), QStringLiteral("html")};

} // namespace

void print(QWidget *parent, Prompts *prompts, const TCharacteristic &c)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Характеристика"));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0)); // the document keeps margins of 2 cm itself
    QPrintDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PrintDialog"));
    if (prompts->execDialog(&dialog) != QDialog::Accepted)
        return;
    doc::characteristicDocument(c, FormatSettings::system())->print(&printer);
}

void preview(QWidget *parent, Prompts *prompts, const TCharacteristic &c)
{
    QPrinter printer(QPrinter::HighResolution);
    printer.setDocName(QStringLiteral("Характеристика"));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0));
    const auto document = doc::characteristicDocument(c, FormatSettings::system());
    QPrintPreviewDialog dialog(&printer, parent);
    dialog.setObjectName(QStringLiteral("PreviewDialog"));
    dialog.setWindowTitle(QStringLiteral("Предварительный просмотр"));
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&document](QPrinter *p) { document->print(p); });
    prompts->execDialog(&dialog);
}

void exportTo(QWidget *parent, Prompts *prompts, const TCharacteristic &c, QFileDialog **dialog)
{
    if (!*dialog) {
        auto *d = new QFileDialog(parent, QStringLiteral("Экспорт характеристики"));
        d->setObjectName(QStringLiteral("ExportDialog"));
        d->setAcceptMode(QFileDialog::AcceptSave);
        d->setNameFilters(kFilters);
        d->setDefaultSuffix(kSuffixes[0]);
        QObject::connect(d, &QFileDialog::filterSelected, d, [d](const QString &filter) {
            d->setDefaultSuffix(kSuffixes.value(kFilters.indexOf(filter), kSuffixes[0]));
        });
        *dialog = d;
    }
    QString fileName = prompts->chooseFile(*dialog);
    if (fileName.isEmpty())
        return;
    doc::Format format = doc::formatOf(fileName);
    if (format == doc::Format::Unknown) {
        // the kind chosen in the dialog decides, as its extension
        const qsizetype kind = kFilters.indexOf((*dialog)->selectedNameFilter());
        fileName += u'.' + kSuffixes.value(kind < 0 ? 0 : kind);
        format = doc::formatOf(fileName);
    }
    QString error;
    if (!doc::exportCharacteristic(c, fileName, format, FormatSettings::system(), &error))
        prompts->reportError(parent, error);
}

} // namespace documents
