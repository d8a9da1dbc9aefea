// SPDX-License-Identifier: GPL-3.0-or-later
// The main window's file commands: the questions and reports around the session's verbs (open,
// save, save as, reload, restore), the open and save dialogs, the recent files, and what the
// session tells of the file while it is open.
#pragma once

#include <QCoreApplication>
#include <QString>

class DialogPlaces;
class FieldBinding;
class Prompts;
class QFileDialog;
class QMainWindow;
class RecentFiles;
class Session;

class FileCommands
{
    Q_DECLARE_TR_FUNCTIONS(FileCommands)

public:
    FileCommands(QMainWindow *window, Prompts *prompts, Session *session, FieldBinding *fields,
                 RecentFiles *recent, DialogPlaces *places);

    // Reads the whole file first; on failure reports it and changes nothing.
    bool open(const QString &name);
    // Saves; on failure shows "Ошибка сохранения" with the cause and goes to the value at fault.
    bool save(const QString &name);
    // Returns false when the user cancelled, or when saving was asked for and did not happen.
    bool offerSave();
    bool saveToCurrentFile();
    bool saveAs();
    // "Открыть...": after the offer to save, the file chosen in the open dialog.
    void chooseAndOpen();
    // A file chosen elsewhere (the card index, a drop, the recent files), after the offer to save.
    void openOffered(const QString &fileName);
    void openRecent(const QString &fileName);
    void reload();
    // "Новый": a characteristic without a file; startNewIn() after the offer to save, its first
    // save landing in `folder`.
    void startNew();
    void startNewIn(const QString &folder);
    // Offers each recovery copy; true when one was restored.
    bool offerRecovery();
    // At the end: the open file's lock is removed off the window's thread, the window waiting
    // for it with its events going on and «Отмена» after a few seconds; false when given up.
    bool letGoOfFile();

private:
    void followSession();
    void changedOutside();
    void showMessage(const QString &text, int timeout = 0);
    QFileDialog *fileDialog(bool open);
    // `selected`: the name the save dialog shows, else one proposed for the record.
    QString chooseFile(bool open, const QString &selected = QString());
    // Whose characteristic the existing `file` holds, for the question before it is replaced.
    QString whatFileHolds(const QString &file);

    QMainWindow *m_window;
    Prompts *m_prompts;
    Session *m_session;
    FieldBinding *m_fields;
    RecentFiles *m_recent;
    DialogPlaces *m_places;
    QFileDialog *OD = nullptr; // made at their first use: making one costs more than the window
    QFileDialog *SD = nullptr;
};
