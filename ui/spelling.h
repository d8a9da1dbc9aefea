// SPDX-License-Identifier: GPL-3.0-or-later
// Russian spelling in the notes and the statements' fields: misspelt words underlined as the
// user types, and in the context menu suggestions, "Добавить в словарь" and "Пропустить".
// Spelling never changes the text on its own.
#pragma once

#include "spellchecker.h"

#include <QFutureWatcher>
#include <QObject>
#include <QSyntaxHighlighter>

#include <memory>

class QLineEdit;
class QMenu;
class QPlainTextEdit;

// The program's one checker. Its dictionary loads off the GUI thread at the first use; fields
// are checked once it is there.
class Spelling : public QObject
{
    Q_OBJECT

public:
    static Spelling *instance();
    // Where dictionaries are looked for (the system's folders unless set before the first use).
    static void setDictionaryFolders(const QStringList &folders);

    // The checker, or nothing while the dictionary loads; the first call starts the loading,
    // so that a program that never checks a word never pays for the dictionary.
    SpellChecker *checker();
    void waitForDictionary();

    // Puts suggestions and the two commands for `word` before the menu's own actions;
    // `replace` puts a suggestion in its place.
    void addActions(QMenu *menu, const QString &word, const std::function<void(const QString &)> &replace);

Q_SIGNALS:
    // The dictionary has loaded, or a word was added or skipped: fields check again.
    void changed();
    // A word added to the dictionary could not be written to the user's list: it counts only
    // until the program ends.
    void personalWordNotKept(const QString &word, const QString &reason);

private:
    Spelling();

    void startLoading();

    std::unique_ptr<SpellChecker> m_checker;
    QFutureWatcher<SpellChecker *> m_loading;
    bool m_started = false;
};

// The notes. The dictionary is asked for once they are shown: notes filled while on a page out
// of view (a file opened at start) load no dictionary while the program starts.
class PlainTextSpelling : public QSyntaxHighlighter
{
public:
    explicit PlainTextSpelling(QPlainTextEdit *edit);

protected:
    void highlightBlock(const QString &text) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    QPlainTextEdit *m_edit;
    bool m_unchecked = false; // text was left unchecked while out of view
};

// A one-line field: the underlines are the field's own text formats, set anew on every change.
class LineEditSpelling : public QObject
{
public:
    explicit LineEditSpelling(QLineEdit *edit);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void update();

    QLineEdit *m_edit;
};

// How a misspelt word is drawn: the platform's spelling underline, in red.
QTextCharFormat misspeltFormat();
