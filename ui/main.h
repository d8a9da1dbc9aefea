// SPDX-License-Identifier: GPL-3.0-or-later
// TForm1: the main window. It holds the open characteristic in its controls and runs the
// document commands.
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
// paste; "Помощь": N11 help, N14 site, N16 mail, N13 about. OD and SD are the open and save
// dialogs. The file, whether it is saved, its lock and watch, the recovery copy and the undo
// history belong to the Session the window owns.
#pragma once

#include "characteristic.h"
#include "harfile.h"

#include <QMainWindow>
#include <QPointer>

class DocumentCommands;
class EditHistory;
class HelpWindow;
class Prompts;
class QFileDialog;
class Session;
class QLabel;
class StatusLabel;
class QTableWidget;
class QUrl;
class RecentFiles;
class TAboutBox;
class TCardIndex;
class TEdit_frm;
class TEdit_frm2;
class TForm2;
class TabChain;

namespace Ui {
class TForm1;
}

class TForm1 : public QMainWindow
{
    Q_OBJECT

public:
    // The other windows, created after this one and living as long.
    struct Windows
    {
        TEdit_frm *editFrm = nullptr;
        TEdit_frm2 *editFrm2 = nullptr;
        TForm2 *form2 = nullptr;
        TAboutBox *aboutBox = nullptr;
    };

    explicit TForm1(Prompts *prompts, QWidget *parent = nullptr);
    ~TForm1() override;

    void setWindows(const Windows &windows);

    // At start, once the window shows: the recovery copies that crashed instances left, then
    // the file named on the command line.
    void startUp(const QString &commandLineFile);
    // The file named on the command line: opened at start and made the current file.
    void takeCommandLine(const QString &fileName);
    // Offers each recovery copy; true when one was restored.
    bool offerRecovery();

    // The window "Картотека" over `folder`, or over one chosen in a folder dialog; one at a time.
    TCardIndex *openCardIndex(const QString &folder);

    bool isSaved() const;
    QString currentFileName() const;
    Session *session() const { return m_session; }

    // The characteristic the controls show, and showing one.
    TCharacteristic recordFromForm() const;
    void applyRecord(const TCharacteristic &c);

    // The help file: next to the program's data files, then in the current folder; empty when
    // there is none.
    static QString findHelpFile();
    // A file the program installs with its data (share/orvalis), or empty.
    static QString findDataFile(const QString &name);
    static QUrl mailLink();

    // Reads the whole file first; on failure reports it and changes nothing.
    bool open_har(const QString &fileName);
    // Saves; on failure shows "Ошибка сохранения" with the cause.
    bool save_har(const QString &fileName);

    RecentFiles *recentFiles() const { return m_recent; }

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

    void openRecent(const QString &fileName);
    void openChosen(const QString &fileName);
    void reload();
    void fileChangedOutside();

    void addLiabilityRow(QTableWidget *list);
    void editLiabilityRow(QTableWidget *list);
    void deleteRow(QTableWidget *list);

    // The fields of the undo history, and a change of one by the user.
    void trackEdits();
    void userChanged(int field);
    int listField(QTableWidget *list) const;
    void focusFailedField(const har::FailedValue &failed);
    void updateStatus();
    void showReadOnly(bool readOnly);
    // Returns false when the user cancelled, or when saving was asked for and did not happen.
    bool offerSave();
    bool saveToCurrentFile();
    bool saveAs();
    void startNew(const QString &fileName);
    void showRecord(const TCharacteristic &c);
    QFileDialog *fileDialog(QFileDialog **dialog, bool open);
    QString chooseFile(QFileDialog **dialog, bool open);

    Ui::TForm1 *ui;
    Prompts *m_prompts;
    Windows m_windows;
    QFileDialog *OD = nullptr;
    QFileDialog *SD = nullptr;
    DocumentCommands *m_documents = nullptr;
    HelpWindow *m_help = nullptr;
    QFileDialog *m_folderDialog = nullptr;
    QPointer<TCardIndex> m_cardIndex;
    RecentFiles *m_recent;
    TabChain *m_tabChain;
    StatusLabel *m_status;
    QString m_shownState; // what the status line last said of the file, to tell a change of it
    bool m_shownReadOnly = false;
    Session *m_session;
    EditHistory *m_history;
    int m_listFields[3] = {-1, -1, -1}; // ListView1, 2, 3
    QAction *m_undo = nullptr;
    QAction *m_redo = nullptr;
    int m_loading = 0; // while the program itself fills the controls
    bool m_shownBefore = false;
};
