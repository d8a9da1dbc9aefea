// SPDX-License-Identifier: GPL-3.0-or-later
// Everything modal the windows ask the user, behind one seam so that tests can script the answers.
#pragma once

#include <QCoreApplication>
#include <QString>

class QDateTime;
class QDialog;
class QUrl;
class QFileDialog;
class QWidget;

class Prompts
{
public:
    enum class Answer
    {
        Yes,
        No,
        Cancel
    };

    virtual ~Prompts();

    // "Сохранить текущую характеристику ?" with Yes, No and Cancel.
    virtual Answer askSave(QWidget *parent) = 0;
    // Shows a file dialog; returns the chosen file, or an empty text when it was cancelled.
    virtual QString chooseFile(QFileDialog *dialog) = 0;
    // Shows one of the program's own dialogs modally; returns its result.
    virtual int execDialog(QDialog *dialog) = 0;
    // The program's error report: the stop icon, the program's name as caption, OK.
    virtual void reportError(QWidget *parent, const QString &text) = 0;
    // "Ошибка сохранения", with what failed as detail.
    virtual void saveFailed(QWidget *parent, const QString &detail) = 0;
    // A plain message with the program's name as caption.
    virtual void inform(QWidget *parent, const QString &text) = 0;
    // The account of a longer task at its end: `details` (one line per skipped file) behind a
    // button; `problems` gives it the warning icon.
    virtual void report(QWidget *parent, const QString &text, const QString &details, bool problems) = 0;
    // Hands a document, a web address or a mail link to the desktop; does not wait for it.
    virtual void openUrl(const QUrl &url) = 0;

    enum class LockedChoice
    {
        ReadOnly, // the default
        Anyway,
        Cancel
    };
    // "Файл «NAME» уже открыт: пользователь USER, компьютер HOST, с HH:MM DD.MM.YYYY.", or,
    // where something else than a holder's lock blocks the file, what that is (`note`).
    virtual LockedChoice askOpenLocked(QWidget *parent, const QString &file, const QString &user,
                                       const QString &host, const QDateTime &since, const QString &note) = 0;

    enum class OutsideChoice
    {
        Merge, // the colleague's values and the user's own changes together: offered, and the
               // default, when the file reads
        Overwrite,
        SaveAs,
        Cancel // Escape, and the default when the file does not read
    };
    // What another program changed in the file, as names of values: `theirs` it alone, `both`
    // the user too (the user's stay). Empty when the file could not be read.
    struct OutsideFields
    {
        bool readable = false;
        QStringList theirs;
        QStringList both;
    };
    // "Файл «NAME» изменён другой программой после открытия.", and what it changed.
    virtual OutsideChoice askChangedOutside(QWidget *parent, const QString &file,
                                            const OutsideFields &fields) = 0;

    enum class RecoveryChoice
    {
        Restore, // the default
        Delete,
        Later
    };
    // A recovery copy of an instance that ended without saving: its file (empty for a new
    // characteristic) and when it was last changed.
    // `fileChangedSince`: the file the work belongs to was changed by somebody else after it.
    virtual RecoveryChoice askRecovery(QWidget *parent, const QString &file, const QDateTime &changed,
                                       bool fileChangedSince) = 0;

    // An interrupted save left `file` empty, cut or gone, its old content in `copy`: whether to
    // put the copy back and open the file («Восстановить из копии»; «Отмена» is the default).
    virtual bool askRestoreCopy(QWidget *parent, const QString &file, const QString &copy) = 0;

    enum class ReplaceChoice
    {
        Replace,
        Skip, // the default: what is there stays
        Cancel
    };
    // Before documents are exported: `existing` of the `count` documents are there already.
    virtual ReplaceChoice askReplaceDocuments(QWidget *parent, int existing, int count) = 0;

    // Before a save replaces `file`, which is there already and is not the open one: `holds`
    // says whose characteristic is in it, or why that could not be read. True to replace it;
    // «Нет», the default, goes back to the choice of a name.
    virtual bool confirmReplaceFile(QWidget *parent, const QString &file, const QString &holds) = 0;

    // Before a document is printed or exported: the spelling check marks `words` wrong. True
    // when the user goes on all the same (the default is to go back to the text).
    virtual bool confirmMisspelt(QWidget *parent, const QStringList &words, bool exporting) = 0;

    // Before a document is printed or exported: what it would have to guess or leave out of the
    // file (`warnings`, a sentence each). True when the user has it written all the same
    // («Всё равно вывести»); «Отмена», the default, goes back to the characteristic.
    virtual bool confirmDocumentWarnings(QWidget *parent, const QStringList &warnings, bool exporting) = 0;

    enum class NoBlankChoice
    {
        EditBlank, // the default: the blank's dialog, then the document
        Anyway,
        Cancel
    };
    // Before a document is printed or exported with no blank at all: no organisation, no
    // signature, only the date.
    virtual NoBlankChoice askNoBlank(QWidget *parent, bool exporting) = 0;
};

// The real dialogs and message boxes.
class DesktopPrompts : public Prompts
{
    Q_DECLARE_TR_FUNCTIONS(DesktopPrompts)

public:
    Answer askSave(QWidget *parent) override;
    QString chooseFile(QFileDialog *dialog) override;
    int execDialog(QDialog *dialog) override;
    void reportError(QWidget *parent, const QString &text) override;
    void saveFailed(QWidget *parent, const QString &detail) override;
    void inform(QWidget *parent, const QString &text) override;
    void report(QWidget *parent, const QString &text, const QString &details, bool problems) override;
    void openUrl(const QUrl &url) override;
    LockedChoice askOpenLocked(QWidget *parent, const QString &file, const QString &user, const QString &host,
                               const QDateTime &since, const QString &note) override;
    OutsideChoice askChangedOutside(QWidget *parent, const QString &file,
                                    const OutsideFields &fields) override;
    RecoveryChoice askRecovery(QWidget *parent, const QString &file, const QDateTime &changed,
                               bool fileChangedSince) override;
    bool askRestoreCopy(QWidget *parent, const QString &file, const QString &copy) override;
    ReplaceChoice askReplaceDocuments(QWidget *parent, int existing, int count) override;
    bool confirmReplaceFile(QWidget *parent, const QString &file, const QString &holds) override;
    bool confirmMisspelt(QWidget *parent, const QStringList &words, bool exporting) override;
    bool confirmDocumentWarnings(QWidget *parent, const QStringList &warnings, bool exporting) override;
    NoBlankChoice askNoBlank(QWidget *parent, bool exporting) override;
};

// The texts of those questions, the same wherever they are asked.
QString saveQuestionText();
QString lockedText(const QString &file, const QString &user, const QString &host, const QDateTime &since,
                   const QString &note);
QString changedOutsideText(const QString &file);
// Which values another program changed, for the question above and the status line.
QString outsideFieldsText(const Prompts::OutsideFields &fields);
QString recoveryText(const QString &file, const QDateTime &changed, bool fileChangedSince);
QString restoreCopyText(const QString &file, const QString &copy);
QString replaceDocumentsText(int existing, int count);
QString replaceFileText(const QString &file, const QString &holds);
QString misspeltText(const QStringList &words, bool exporting);
QString documentWarningsText(const QStringList &warnings, bool exporting);
QString noBlankText(bool exporting);

// The text of an error report ends with a full stop, as the program's messages always have.
QString withFullStop(const QString &text);
// "Ошибка сохранения: " and the cause, in lower case after the colon.
QString saveFailureText(const QString &detail);

// The program's name in the user's language: the title of its message boxes.
QString programName();
