// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1: the main window, a view of the open characteristic. Its controls are bound to the
// record's fields (FieldBinding), the lists' verbs are ListVerbs', the help menu's HelpLinks';
// the file, its lock, reading and writing, the undo history and recovery are the Session's.
//
// Controls, in tab order:
//   CheckBox1 cohabiting; Edit1 surname; RadioGroup1 sex (-1 none, 0 male, 1 female);
//   GroupBox1 registration: Edit6 address, DateTimePicker2 date; Edit2 given name;
//   GroupBox2 residence: Edit7 address, DateTimePicker3 date; Edit3 patronymic;
//   CheckBox2 married, CheckBox4 working, Edit4 years in marriage, Edit5 salary;
//   Edit8 birth date, Button7 opens the birth-date dialog;
//   PageControl1: TabSheet1 CheckBox3 earlier criminal liability, ListView2 its rows,
//   Button4/5/6 add, change, delete; TabSheet2 CheckBox5 earlier administrative liability,
//   ListView3, Button8/9/10; TabSheet3 ListView1 characterising statements, Button1/3/2;
//   TabSheet4 Memo1 notes.
// Menu "Файл": N5 new, N2 open, N3 save, N6 save as, N4 exit; "Правка": undo, redo, cut, copy,
// paste; "Помощь": N11 help, N14 site, N16 mail, N13 about. OD and SD, the open and save
// dialogs, are FileCommands'. The file, whether it is saved, its lock and watch, the recovery
// copy and the undo history belong to the Session the window owns.
#pragma once

#include "characteristic.h"
#include "harfile.h"
#include "ondemand.h"

#include <QMainWindow>

class ArchiveCompletion;
class DialogPlaces;
class DocumentCommands;
class FieldBinding;
class FileCommands;
class HelpLinks;
class ListVerbs;
class Prompts;
class RecentFiles;
class Session;
class StatusLabel;
class TAboutBox;
class TEdit_frm;
class TEdit_frm2;
class TForm2;

namespace Ui {
class TForm1;
}

class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    // The other windows, made when first wanted and living as long as this one.
    struct Windows
    {
        OnDemand<TEdit_frm> *editFrm = nullptr;
        OnDemand<TEdit_frm2> *editFrm2 = nullptr;
        OnDemand<TForm2> *form2 = nullptr;
        OnDemand<TAboutBox> *aboutBox = nullptr;
    };

    explicit TForm1(Prompts *prompts, QWidget *parent = nullptr);
    ~TForm1() override;

    void setWindows(const Windows &windows);

    // The file named on the command line: opened at start and made the current file.
    void takeCommandLine(const QString &fileName);
    // Offers each recovery copy; true when one was restored.
    bool offerRecovery();
    // A file chosen outside the window's own dialogs (the card index, a drop): opened after the
    // offer to save what is open.
    void openOffered(const QString &fileName);
    // A new characteristic whose first save lands in `folder`, after the offer to save.
    void startNewIn(const QString &folder);

    bool isSaved() const;
    QString currentFileName() const;
    Session *session() const { return m_session; }
    FieldBinding *fields() const { return m_fields; }

    // The characteristic the controls show: the session's record.
    TCharacteristic recordFromForm() const;

    // Reads the whole file first; on failure reports it and changes nothing.
    bool open_har(const QString &fileName);
    // Saves; on failure shows "Ошибка сохранения" with the cause.
    bool save_har(const QString &fileName);

    RecentFiles *recentFiles() const { return m_recent; }
    // Where the file dialogs start and what a save proposes.
    DialogPlaces *places() const { return m_places; }
    // What the fields offer as the user types; followArchive() after the card index's folder changed.
    ArchiveCompletion *completion() const { return m_completion; }
    void followArchive();

Q_SIGNALS:
    // "Файл → Картотека...": the program opens the card index beside the window.
    void cardIndexAsked();

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool focusNextPrevChild(bool next) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void FormCreate();
    void FormShow();
    void CheckBox2Click();
    void CheckBox4Click();
    void RadioGroup1Click();
    void N5Click();
    void N2Click();
    void N3Click();
    void N6Click();
    void N4Click();
    void NewFromCurrentClick();
    void SameAddressClick();
    void N11Click();
    void N13Click();
    void N14Click();
    void N16Click();
    void Button1Click();
    void Button2Click();
    void Button3Click();
    void Button4Click();
    void Button5Click();
    void Button6Click();
    void Button7Click();
    void Button9Click();
    void Button10Click();

    void setUpMenus();
    void updateStatus();

    Ui::TForm1 *ui;
    Prompts *m_prompts;
    Windows m_windows;
    Session *m_session;
    FieldBinding *m_fields;
    FileCommands *m_files;
    ListVerbs *m_lists;
    HelpLinks *m_helpLinks;
    DocumentCommands *m_documents = nullptr;
    RecentFiles *m_recent = nullptr;
    DialogPlaces *m_places;
    ArchiveCompletion *m_completion;
    StatusLabel *m_status;
    QString m_shownState; // what the status line last said of the file, to tell a change of it
    bool m_shownBefore = false;
};
