// SPDX-License-Identifier: GPL-3.0-or-later
// Russian spelling in the notes and the statements' fields.
#include "spelling.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QtConcurrent/QtConcurrentRun>

namespace {

// Checks spelling in multi-line and one-line fields through one shared checker, which a worker
// thread builds at the first request. Until it is ready, checker() returns null and the fields
// draw no underlines; the changed signal then makes them check again. The two field classes filter
// context-menu events, find the word under the mouse and let addActions() extend the standard
// menu. The folder list kept here is read once, when loading starts, so a replacement has to be
// set before that.
QStringList &dictionaryFolders()
{
    static QStringList folders = SpellChecker::systemDictionaryFolders();
    return folders;
}

} // namespace

QTextCharFormat misspeltFormat()
{
    QTextCharFormat format;
    format.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
    format.setUnderlineColor(QColor(0xd0, 0x20, 0x20));
    return format;
}

Spelling::Spelling()
{
    // The watcher reports through the event loop, so this handler can run after
    // waitForDictionary() has already taken the result. The pointer must get only one owner: a
    // second reset() with it would delete the checker in use.
    connect(&m_loading, &QFutureWatcher<SpellChecker *>::finished, this, [this] {
        if (m_checker)
            return; // taken by waitForDictionary()
        m_checker.reset(m_loading.result());
        if (m_checker->hasDictionary())
            Q_EMIT changed();
    });
}

void Spelling::startLoading()
{
    // Set once and never cleared, so repeated calls from checker() start only one load.
    if (m_started)
        return;
    m_started = true;
    // Copied on the calling thread, so the worker never touches the shared static list.
    const QStringList folders = dictionaryFolders();
    m_loading.setFuture(QtConcurrent::run([folders] { return new SpellChecker(folders); }));
}

SpellChecker *Spelling::checker()
{
    startLoading();
    return m_checker.get();
}

Spelling *Spelling::instance()
{
    static Spelling *spelling = new Spelling; // lives as long as the program
    return spelling;
}

void Spelling::setDictionaryFolders(const QStringList &folders)
{
    dictionaryFolders() = folders;
}

void Spelling::waitForDictionary()
{
    // Without a started load there would be no future to wait for and no result to take.
    startLoading();
    m_loading.waitForFinished();
    if (m_checker)
        return;
    m_checker.reset(m_loading.result());
    Q_EMIT changed();
}

void Spelling::addActions(QMenu *menu, const QString &word,
                          const std::function<void(const QString &)> &replace)
{
    // While the dictionary loads, or for an empty or correct word, the menu keeps just its own
    // actions.
    if (!checker() || word.isEmpty() || m_checker->isCorrect(word))
        return;
    // Inserting before this same action keeps the order of the calls: suggestions, separator, the
    // two commands, separator, then the standard actions. In an empty menu it is null, and
    // insertAction() then appends.
    QAction *first = menu->actions().value(0);
    const QStringList suggestions = m_checker->suggestions(word);
    if (suggestions.isEmpty()) {
        QAction *none = new QAction(tr("(нет вариантов)"), menu);
        none->setEnabled(false);
        menu->insertAction(first, none);
    }
    for (const QString &s : suggestions) {
        QAction *a = new QAction(s, menu);
        QFont bold = a->font();
        bold.setBold(true);
        a->setFont(bold);
        connect(a, &QAction::triggered, menu, [replace, s] { replace(s); });
        menu->insertAction(first, a);
    }
    menu->insertSeparator(first);
    QAction *add = new QAction(tr("&Добавить в словарь"), menu);
    connect(add, &QAction::triggered, this, [this, word] {
        QString error;
        if (!m_checker->addToPersonal(word, &error))
            Q_EMIT personalWordNotKept(word, error); // it still counts until the program ends
        // Sent even when the word could not be saved, since it counts for this run and its
        // underlines have to go.
        Q_EMIT changed();
    });
    QAction *skip = new QAction(tr("П&ропустить"), menu);
    connect(skip, &QAction::triggered, this, [this, word] {
        m_checker->ignore(word);
        Q_EMIT changed();
    });
    menu->insertAction(first, add);
    menu->insertAction(first, skip);
    menu->insertSeparator(first);
}

PlainTextSpelling::PlainTextSpelling(QPlainTextEdit *edit)
    : QSyntaxHighlighter(edit->document()), m_edit(edit)
{
    edit->viewport()->installEventFilter(this);
    edit->installEventFilter(this);
    connect(Spelling::instance(), &Spelling::changed, this, &QSyntaxHighlighter::rehighlight);
}

void PlainTextSpelling::highlightBlock(const QString &text)
{
    if (text.isEmpty())
        return;
    // Returning before checker() is what keeps hidden notes from starting the load. The flag makes
    // the next Show event run the check that was skipped here.
    if (!m_edit->isVisible()) {
        m_unchecked = true;
        return;
    }
    const SpellChecker *checker = Spelling::instance()->checker();
    if (!checker)
        return;
    const QTextCharFormat format = misspeltFormat();
    for (const SpellChecker::Range &r : checker->misspelt(text))
        setFormat(int(r.start), int(r.length), format);
}

bool PlainTextSpelling::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_edit) {
        if (event->type() == QEvent::Show && m_unchecked) {
            // Cleared before rehighlight(), because highlightBlock() may set it again during that
            // call.
            m_unchecked = false;
            rehighlight();
        }
        // The edit is watched only for being shown; context menus are handled through its
        // viewport, whose coordinates cursorForPosition() expects.
        return false;
    }
    if (event->type() != QEvent::ContextMenu)
        return false;
    const auto *e = static_cast<QContextMenuEvent *>(event);
    QTextCursor cursor = m_edit->cursorForPosition(e->pos());
    const QString blockText = cursor.block().text();
    const SpellChecker::Range r = SpellChecker::wordAt(blockText, cursor.positionInBlock());
    std::unique_ptr<QMenu> menu(m_edit->createStandardContextMenu(e->pos()));
    Spelling::instance()->addActions(
        menu.get(), blockText.mid(r.start, r.length), [cursor, r](const QString &s) {
            // The range counts from the start of the block, while a cursor's position counts from
            // the start of the document. With a block at 120 and a word at 5 of length 4, the
            // selection runs from 125 to 129, and insertText() replaces it.
            QTextCursor c(cursor);
            c.setPosition(c.block().position() + int(r.start));
            c.setPosition(c.block().position() + int(r.start + r.length), QTextCursor::KeepAnchor);
            c.insertText(s); // one step of the field's own undo
        });
    menu->setObjectName(QStringLiteral("SpellingMenu"));
    menu->exec(e->globalPos());
    // Stops the event here, so that the edit does not open its own menu after this one.
    return true;
}

LineEditSpelling::LineEditSpelling(QLineEdit *edit) : QObject(edit), m_edit(edit)
{
    edit->installEventFilter(this);
    connect(edit, &QLineEdit::textChanged, this, &LineEditSpelling::update);
    connect(edit, &QLineEdit::cursorPositionChanged, this, &LineEditSpelling::update);
    connect(Spelling::instance(), &Spelling::changed, this, &LineEditSpelling::update);
}

void LineEditSpelling::update()
{
    // An empty field has nothing to check and does not start loading the dictionary.
    if (m_edit->text().isEmpty())
        return;
    const SpellChecker *checker = Spelling::instance()->checker();
    if (!checker || !checker->hasDictionary())
        return;
    // A line edit takes text formats the way an input method gives them, relative to the cursor.
    QList<QInputMethodEvent::Attribute> formats;
    const QTextCharFormat format = misspeltFormat();
    for (const SpellChecker::Range &r : checker->misspelt(m_edit->text()))
        formats.append(QInputMethodEvent::Attribute(
            QInputMethodEvent::TextFormat, int(r.start - m_edit->cursorPosition()), int(r.length), format));
    // The event has no preedit or commit text, so it changes only the formats. It is sent with an
    // empty list too, which removes the underlines left from an earlier check.
    QInputMethodEvent event(QString(), formats);
    QCoreApplication::sendEvent(m_edit, &event);
}

bool LineEditSpelling::eventFilter(QObject *, QEvent *event)
{
    if (event->type() != QEvent::ContextMenu)
        return false;
    const auto *e = static_cast<QContextMenuEvent *>(event);
    const QString text = m_edit->text();
    const SpellChecker::Range r = SpellChecker::wordAt(text, m_edit->cursorPositionAt(e->pos()));
    std::unique_ptr<QMenu> menu(m_edit->createStandardContextMenu());
    Spelling::instance()->addActions(menu.get(), text.mid(r.start, r.length), [this, r](const QString &s) {
        m_edit->setSelection(int(r.start), int(r.length));
        m_edit->insert(s); // one step of the field's own undo
    });
    menu->setObjectName(QStringLiteral("SpellingMenu"));
    menu->exec(e->globalPos());
    return true;
}
