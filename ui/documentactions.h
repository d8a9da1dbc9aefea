// SPDX-License-Identifier: GPL-3.0-or-later
// Printing, print preview and export of the open characteristic as a document, the kind of
// document ("Характеристика" or "Сведения") and the blank it is issued on.
#pragma once

#include "characteristic.h"
#include "characteristicdocument.h"

#include <QObject>

#include <functional>
#include <optional>

class DialogPlaces;
class Prompts;
class QAction;
class QActionGroup;
class QFileDialog;
class QMenu;
class QWidget;

class DocumentCommands : public QObject
{
    Q_OBJECT

public:
    // `record` gives the open characteristic, `file` its file (empty when it has none yet): a
    // department's blank is looked for beside it.
    // `places` gives the folder a document file goes to and its name.
    DocumentCommands(QWidget *window, Prompts *prompts, std::function<TCharacteristic()> record,
                     std::function<QString()> file, DialogPlaces *places);

    // Печать..., Предварительный просмотр..., Экспорт..., the kind of document and
    // "Бланк документа...", put into `menu` before `before`.
    void addTo(QMenu *menu, QAction *before);

    // What a document of the open characteristic is made with now, with the requisites last
    // given for it; nothing, with the reason reported, when the department's blank beside it
    // cannot be read.
    std::optional<doc::Options> options() const;
    // The kind and the user's own blank as the settings keep them, for documents of other files.
    static doc::Options savedOptions();
    // The formats a document is written in, in the order the export offers them, each with the
    // file dialog's filter that names it.
    static QList<std::pair<doc::Format, QString>> formats();
    // The user's own blank in its dialog, the department's blank beside `file` shown; kept in the
    // settings when accepted. `issued` is the date of issue the dialog shows and gives back.
    // False when it was cancelled.
    static bool editUserBlank(QWidget *parent, Prompts *prompts, const QString &file, QDate *issued);

    // A new characteristic begins: the number and the request given for the one before, which
    // had no file to keep them with either, are not this one's.
    void forgetRequisites();

    void print();
    void preview();
    // Asks for a file (PDF, ODF text, DOCX or HTML) and writes the document there.
    void exportDocument();
    void editBlank();

private:
    void setKind(doc::Kind kind);
    // A document with words the spelling check marks wrong leaves only when the user says so.
    bool spellingAllows(bool exporting) const;
    // What a printed or exported document is made with, once the user has been told that there
    // is no blank (and offered its dialog) and what the document would have to guess, and has
    // given the document's requisites; nothing when the user goes back, or the department's
    // blank cannot be read.
    std::optional<doc::Options> optionsToWrite(bool exporting);
    // The blank's dialog; false when it was cancelled.
    bool runBlankDialog();
    // The requisites of the open file's document: those last given for this file, or, when it
    // is another, the addressee and the purpose last given for any.
    doc::Requisites currentRequisites() const;
    // "Реквизиты документа" before the document is written, filled with the current ones; what
    // the user gives goes into `o`. False when the user cancelled.
    bool askRequisites(doc::Options *o);

    QWidget *m_window;
    Prompts *m_prompts;
    std::function<TCharacteristic()> m_record;
    std::function<QString()> m_file;
    DialogPlaces *m_places;
    doc::Kind m_kind;
    QDate m_issued; // a date of issue other than today, for this run only
    // The requisites given for one file, kept while it stays the open one.
    doc::Requisites m_requisites;
    std::optional<QString> m_requisitesFile;
    QFileDialog *m_exportDialog = nullptr;
    QActionGroup *m_kinds = nullptr;
};
