// SPDX-License-Identifier: GPL-3.0-or-later
// Prompts answered from a script, and a record of what was asked, for the window tests.
#pragma once

#include "prompts.h"

#include <QDateTime>
#include <QDialog>
#include <QFileDialog>
#include <QStringList>
#include <QUrl>

#include <deque>
#include <functional>

// Stands in for the program's prompts: a test fills the queues beforehand, and each question takes
// the front entry of its own queue instead of waiting for a person. Each call leaves its name in
// asked, so a test can check which prompts came and in what order. A question whose queue is empty
// is also named in unexpected and gets an answer that cancels, postpones or refuses;
// RunningProgram::stop() then fails the test. Errors, notices, reports and links need no script
// and are only recorded.
class ScriptedPrompts : public Prompts
{
public:
    std::deque<Answer> answers;
    std::deque<QString> files; // an empty text cancels the file dialog
    // Each entry runs in place of the dialog's own loop. It gets the dialog, so it can fill in
    // fields or look at them before it returns a result such as QDialog::Accepted.
    std::deque<std::function<int(QDialog *)>> dialogs;

    QStringList asked; // every prompt in order: "askSave", the dialog's object name, "error", ...
    QStringList errors;
    QStringList saveFailures;
    QStringList messages;
    QStringList unexpected; // prompts the script had no answer for
    QList<QUrl> urls;       // handed to the desktop
    std::deque<LockedChoice> lockedAnswers;
    std::deque<OutsideChoice> outsideAnswers;
    // Overwritten by each askChangedOutside().
    OutsideFields outsideFields; // what the last such question named
    std::deque<RecoveryChoice> recoveryAnswers;
    std::deque<ReplaceChoice> replaceAnswers;
    QStringList questions; // the texts of the lock, outside-change and recovery questions
    std::deque<bool> misspeltAnswers;
    QStringList misspelt; // the words of each spelling question
    // Called as a question is answered, with its name: what the test does at that moment.
    std::function<void(const QString &)> answering;

    // This one does not go through next(), so answering is not called for it and no text is added
    // to questions.
    Answer askSave(QWidget *) override
    {
        asked << "askSave";
        if (answers.empty()) {
            unexpected << "askSave";
            return Answer::Cancel;
        }
        const Answer a = answers.front();
        answers.pop_front();
        return a;
    }
    // The dialog is never run; the scripted name is returned just as the test wrote it. A scripted
    // empty text and an empty queue both return an empty name, and only unexpected tells them
    // apart.
    QString chooseFile(QFileDialog *dialog) override
    {
        asked << dialog->objectName();
        if (files.empty()) {
            unexpected << dialog->objectName();
            return QString();
        }
        const QString f = files.front();
        files.pop_front();
        return f;
    }
    int execDialog(QDialog *dialog) override
    {
        asked << dialog->objectName();
        if (dialogs.empty()) {
            unexpected << dialog->objectName();
            return QDialog::Rejected;
        }
        // Copied and taken off the queue before it runs, so a script that leads to another dialog
        // finds the next entry at the front and not itself.
        const auto script = dialogs.front();
        dialogs.pop_front();
        return script(dialog);
    }
    void reportError(QWidget *, const QString &text) override
    {
        asked << "error";
        errors << text;
    }
    void saveFailed(QWidget *, const QString &detail) override
    {
        asked << "saveFailed";
        saveFailures << detail;
    }
    void inform(QWidget *, const QString &text) override
    {
        asked << "inform";
        messages << text;
    }
    QStringList reports; // the account's text, then its details after a blank line
    // The problems flag is kept only in the name added to asked, so a test that cares about it has
    // to look there.
    void report(QWidget *, const QString &text, const QString &details, bool problems) override
    {
        asked << (problems ? "report with problems" : "report");
        reports << (details.isEmpty() ? text : text + "\n\n" + details);
    }
    void openUrl(const QUrl &url) override
    {
        asked << "openUrl";
        urls << url;
    }
    // The common path of the typed questions. The parameter answers hides the member of the same
    // name, which belongs to askSave() alone.
    template <class T> T next(std::deque<T> &answers, const char *what, T fallback)
    {
        asked << what;
        // Called before the queue is looked at, so the callback can still add the answer to this
        // very question.
        if (answering)
            answering(QString::fromLatin1(what));
        if (answers.empty()) {
            unexpected << what;
            return fallback;
        }
        const T a = answers.front();
        answers.pop_front();
        return a;
    }
    LockedChoice askOpenLocked(QWidget *, const QString &file, const QString &user, const QString &host,
                               const QDateTime &since, const QString &note) override
    {
        // The text is recorded before next() runs, so an answering callback already finds it as
        // the last entry of questions.
        questions << lockedText(file, user, host, since, note);
        return next(lockedAnswers, "askOpenLocked", LockedChoice::Cancel);
    }
    OutsideChoice askChangedOutside(QWidget *, const QString &file, const OutsideFields &fields) override
    {
        questions << changedOutsideText(file);
        // Stored before next() for the same reason: the callback can read the fields of the
        // question being answered.
        outsideFields = fields;
        return next(outsideAnswers, "askChangedOutside", OutsideChoice::Cancel);
    }
    RecoveryChoice askRecovery(QWidget *, const QString &file, const QDateTime &changed,
                               bool fileChangedSince) override
    {
        questions << recoveryText(file, changed, fileChangedSince);
        return next(recoveryAnswers, "askRecovery", RecoveryChoice::Later);
    }
    // For a single file; replaceAnswers serves askReplaceDocuments() and has another answer type.
    std::deque<bool> replaceFileAnswers;
    bool confirmReplaceFile(QWidget *, const QString &file, const QString &holds) override
    {
        questions << replaceFileText(file, holds);
        return next(replaceFileAnswers, "confirmReplaceFile", false);
    }
    bool confirmMisspelt(QWidget *, const QStringList &words, bool exporting) override
    {
        questions << misspeltText(words, exporting);
        // One entry for each question, not for each word: two misspelt words give a single text
        // with a space between them.
        misspelt << words.join(u' ');
        return next(misspeltAnswers, "confirmMisspelt", false);
    }
    std::deque<bool> warningAnswers;
    QStringList warnings; // the warnings of each such question, a line each
    bool confirmDocumentWarnings(QWidget *, const QStringList &list, bool exporting) override
    {
        questions << documentWarningsText(list, exporting);
        warnings << list.join(u'\n');
        return next(warningAnswers, "confirmDocumentWarnings", false);
    }
    std::deque<NoBlankChoice> noBlankAnswers;
    NoBlankChoice askNoBlank(QWidget *, bool exporting) override
    {
        questions << noBlankText(exporting);
        return next(noBlankAnswers, "askNoBlank", NoBlankChoice::Cancel);
    }
    std::deque<bool> restoreCopyAnswers;
    bool askRestoreCopy(QWidget *, const QString &file, const QString &copy) override
    {
        questions << restoreCopyText(file, copy);
        return next(restoreCopyAnswers, "askRestoreCopy", false);
    }
    ReplaceChoice askReplaceDocuments(QWidget *, int existing, int count) override
    {
        questions << replaceDocumentsText(existing, count);
        return next(replaceAnswers, "askReplaceDocuments", ReplaceChoice::Cancel);
    }
};
