// SPDX-License-Identifier: GPL-3.0-or-later
// Russian spelling: misspelt words found and underlined, suggestions that replace them, the
// user's own words, and nothing at all without a dictionary. A small dictionary of our own
// stands in for the system's.
#include "runningprogram.h"
#include "spellchecker.h"
#include "spelling.h"
#include "widgets.h"

#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QScopeGuard>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>
#include <QTimer>

namespace {

const QString kDictionaries = QStringLiteral(ORVALIS_TEST_DATA "/spelling");

// The ranges of the block drawn as misspelt.
QList<SpellChecker::Range> underlined(const QPlainTextEdit *edit)
{
    QList<SpellChecker::Range> out;
    for (const QTextLayout::FormatRange &f : edit->document()->firstBlock().layout()->formats()) {
        if (f.format.underlineStyle() == QTextCharFormat::SpellCheckUnderline)
            out.append({f.start, f.length});
    }
    return out;
}

// Opens the context menu of a field at a point and chooses the action of that text.
void chooseFromContextMenu(QWidget *target, QPoint at, const QString &action)
{
    bool chosen = false;
    QTimer::singleShot(0, [&] {
        auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
        if (!menu)
            return;
        for (QAction *a : menu->actions()) {
            if (shown(a->text()) == action) {
                chosen = true;
                a->trigger();
            }
        }
        menu->close();
    });
    QContextMenuEvent event(QContextMenuEvent::Mouse, at, target->mapToGlobal(at));
    QApplication::sendEvent(target, &event);
    QVERIFY2(chosen, qPrintable(action));
}

} // namespace

class SpellingTest : public QObject
{
    Q_OBJECT

    QTemporaryDir m_dir;
    RunningProgram m_run;

    void showNotes()
    {
        TForm1 &form = m_run.program->form1;
        form.show();
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        child<QTabWidget>(&form, "PageControl1")->setCurrentIndex(3);
        QVERIFY(child<QPlainTextEdit>(&form, "Memo1")->isVisible());
    }

private Q_SLOTS:
    void initTestCase()
    {
        Spelling::setDictionaryFolders({kDictionaries});
        Spelling::instance()->waitForDictionary();
        QVERIFY(Spelling::instance()->checker()->hasDictionary());
    }
    void init() { m_run.start(); }
    void cleanup() { m_run.stop(); }

    void checker()
    {
        const SpellChecker ru({m_dir.path() + "/none", kDictionaries}, m_dir.filePath("words.txt"));
        QVERIFY(ru.hasDictionary());
        const QString text = "Работает хорошо, харктеристика: кое-что 5-й дом";
        const QList<SpellChecker::Range> wrong = ru.misspelt(text);
        QCOMPARE(wrong, (QList<SpellChecker::Range>{{17, 13}, {32, 7}})); // харктеристика, кое-что
        QCOMPARE(ru.suggestions("харктеристика").value(0), "характеристика");
        QVERIFY(ru.isCorrect("Сосед")); // the case of a sentence's first word
        QCOMPARE(SpellChecker::wordAt(text, 20), (SpellChecker::Range{17, 13}));

        // without a dictionary every word is correct and nothing complains
        const SpellChecker none({m_dir.path() + "/none"}, m_dir.filePath("words.txt"));
        QVERIFY(!none.hasDictionary());
        QVERIFY(none.misspelt(text).isEmpty());
        QVERIFY(none.suggestions("харктеристика").isEmpty());
    }

    void personalWords()
    {
        const QString list = m_dir.filePath("own/words.txt");
        {
            SpellChecker ru({kDictionaries}, list);
            QVERIFY(!ru.isCorrect("Кзнцв"));
            QString error;
            QVERIFY2(ru.addToPersonal("Кзнцв", &error), qPrintable(error));
            QVERIFY(ru.isCorrect("Кзнцв"));
            QVERIFY(ru.isCorrect("кзнцв")); // added as it began a sentence: small letters too
            QVERIFY(ru.addToPersonal("МВДшн", &error));
            QVERIFY(!ru.isCorrect("мвдшн")); // mixed case stays as written
            ru.ignore("Хрш");
            QVERIFY(ru.isCorrect("Хрш"));
            QVERIFY(ru.isCorrect("хрш"));
        }
        SpellChecker later({kDictionaries}, list);
        QVERIFY(later.isCorrect("Кзнцв")); // kept
        QVERIFY(later.isCorrect("кзнцв"));
        QVERIFY(!later.isCorrect("хрш")); // skipped for one run only
        QCOMPARE(QFile(list).permissions() & ~(QFileDevice::ReadUser | QFileDevice::WriteUser),
                 QFileDevice::ReadOwner | QFileDevice::WriteOwner);
    }

    // In the notes: underlined as typed, and a suggestion from the context menu replaces the
    // word; the text is never changed otherwise.
    void notes()
    {
        auto *memo = child<QPlainTextEdit>(&m_run.program->form1, "Memo1");
        memo->setPlainText("Сосед харктеристика хорошо");
        // notes out of view wait: a file opened at start asks for no dictionary
        QVERIFY(underlined(memo).isEmpty());
        showNotes();
        QCOMPARE(underlined(memo), (QList<SpellChecker::Range>{{6, 13}}));
        QCOMPARE(memo->toPlainText(), "Сосед харктеристика хорошо");
        const QRect word = memo->cursorRect([&] {
            QTextCursor c(memo->document());
            c.setPosition(9);
            return c;
        }());
        chooseFromContextMenu(memo->viewport(), word.center(), "характеристика");
        QCOMPARE(memo->toPlainText(), "Сосед характеристика хорошо");
        QVERIFY(underlined(memo).isEmpty());
        QVERIFY(!m_run.program->form1.isSaved()); // the user's own change
    }

    void statementFields()
    {
        auto *value = child<QLineEdit>(m_run.program->editFrm2.get(), "Edit2");
        m_run.program->editFrm2->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_run.program->editFrm2.get()));
        value->setText("хршо");
        value->setCursorPosition(1);
        chooseFromContextMenu(value, QPoint(value->rect().left() + 8, value->rect().center().y()),
                              "Пропустить");
        QCOMPARE(value->text(), "хршо");
        QVERIFY(Spelling::instance()->checker()->isCorrect("хршо"));
        value->setText("отзвы");
        chooseFromContextMenu(value, QPoint(value->rect().left() + 8, value->rect().center().y()), "отзыв");
        QCOMPARE(value->text(), "отзыв");
        m_run.program->editFrm2->hide();
    }

    // A word added when the user's list cannot be written still counts, and the window says
    // that it will not be kept.
    void personalListThatCannotBeWritten()
    {
        const QString list = SpellChecker::defaultPersonalFile();
        QFile::remove(list);
        QVERIFY(QDir().mkpath(list)); // a folder where the list should be
        const auto unblock = qScopeGuard([&] { QDir(list).removeRecursively(); });
        auto *memo = child<QPlainTextEdit>(&m_run.program->form1, "Memo1");
        showNotes();
        memo->setPlainText("Сосед Пщрнк");
        QCOMPARE(underlined(memo), (QList<SpellChecker::Range>{{6, 5}}));
        const QRect word = memo->cursorRect([&] {
            QTextCursor c(memo->document());
            c.setPosition(8);
            return c;
        }());
        chooseFromContextMenu(memo->viewport(), word.center(), "Добавить в словарь");
        QVERIFY(underlined(memo).isEmpty());
        const QString shown = m_run.program->form1.statusBar()->currentMessage();
        QVERIFY2(shown.contains("«Пщрнк»") && shown.contains("личный словарь не записан"), qPrintable(shown));
    }
};

QTEST_MAIN(SpellingTest)
#include "tst_spelling.moc"
