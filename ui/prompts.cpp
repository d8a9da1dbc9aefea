// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs and message boxes.
#include "prompts.h"

#include "filename.h"
#include "plural.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

// Each question is put the same way: a QMessageBox on the stack gets its buttons, exec() blocks
// until one is chosen, and clickedButton() is compared with the pointers that addButton()
// returned. Whatever matches no tested button falls through to the mildest answer, such as Cancel,
// Later or false. The methods only return the choice; acting on it is the caller's part. The
// wording comes from free functions that show nothing, so the same sentences can be used without
// opening a box.
Prompts::~Prompts() = default;

// Trims the text, then adds a full stop unless it already ends a sentence: "Нет места " becomes
// "Нет места.", while "Заменить?" stays as it is. A closing quote or bracket does not count as an
// end, so "файл «a»" becomes "файл «a».".
QString withFullStop(const QString &text)
{
    const QString t = text.trimmed();
    // The empty test matters: an empty text ends with none of these marks and would otherwise come
    // back as a lone full stop.
    if (t.isEmpty() || t.endsWith(u'.') || t.endsWith(u'!') || t.endsWith(u'?') || t.endsWith(u'…'))
        return t;
    return t + u'.';
}

// Three answers, not two: dismissing the box gives Cancel, which the caller can tell from a
// deliberate "Нет".
Prompts::Answer DesktopPrompts::askSave(QWidget *parent)
{
    QMessageBox box(QMessageBox::Question, DesktopPrompts::tr("Сохранение"), saveQuestionText(),
                    QMessageBox::NoButton, parent);
    // Buttons of our own, not Qt's: their texts are the program's.
    QPushButton *yes = box.addButton(DesktopPrompts::tr("Да"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(DesktopPrompts::tr("Нет"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(DesktopPrompts::tr("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    // Escape and the window's close button count as a click on this button, so clickedButton()
    // returns it for them too.
    box.setEscapeButton(cancel);
    box.exec();
    // With added buttons the value of exec() is opaque, so the answer is read from
    // clickedButton(). The button pointers belong to the box and are good only while it lives.
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return Answer::Cancel;
}

// The caller sets up and keeps the dialog. Only the first selected file is returned, even from a
// dialog that allows several; value(0) yields an empty text where the list is empty, while
// indexing it would be out of range.
QString DesktopPrompts::chooseFile(QFileDialog *dialog)
{
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    // Qt's dialogs lose the bytes of names that are no UTF-8: they are found again
    return storage::recoverDialogName(dialog->selectedFiles().value(0));
}

int DesktopPrompts::execDialog(QDialog *dialog)
{
    return dialog->exec();
}

// The text may come with or without its final full stop, since withFullStop() evens it out;
// inform() shows its text exactly as given.
void DesktopPrompts::reportError(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, programName(), withFullStop(text), QMessageBox::Ok, parent);
    box.exec();
}

// "Нет места на диске" gives "Ошибка сохранения: нет места на диске."; a detail that is empty or
// only blanks gives the bare heading, without colon or full stop.
QString saveFailureText(const QString &detail)
{
    // Trimmed before the first letter is taken: with a leading blank, left(1) would be that blank
    // and the capital would stay after the colon.
    const QString cause = detail.trimmed();
    if (cause.isEmpty())
        return DesktopPrompts::tr("Ошибка сохранения");
    // Only the first character is lowered, so names and paths further on keep their case.
    return withFullStop(DesktopPrompts::tr("Ошибка сохранения: ") + cause.left(1).toLower() + cause.mid(1));
}

void DesktopPrompts::saveFailed(QWidget *, const QString &detail)
{
    // Centred on the screen, as the save error has always been shown, and wide enough for a
    // sentence: a narrow box breaks a cause into a column of words.
    QMessageBox box(QMessageBox::NoIcon, programName(), saveFailureText(detail), QMessageBox::Ok);
    // An object name is not shown to the user; it identifies the box whatever language its texts
    // are in.
    box.setObjectName(QStringLiteral("SaveFailedBox"));
    // The box sizes itself from its layout, so it is widened through the layout. That the layout
    // is a grid is Qt's internal matter: if the cast gives null, the box simply keeps its natural
    // width.
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        // Measured in the box's own font, so it grows with the user's font size: an average of 7
        // pixels a character makes 420.
        const int width = box.fontMetrics().averageCharWidth() * 60;
        // rowCount() is one past the last row, so the spacer gets a row of its own: in a grid of 3
        // rows, row 3. It spans all columns and has no height, so it adds width alone. The layout
        // takes ownership of it.
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
    box.exec();
}

void DesktopPrompts::inform(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, programName(), text, QMessageBox::Ok, parent);
    box.exec();
}

void DesktopPrompts::openUrl(const QUrl &url)
{
    // As the shell was asked on Windows: what the desktop cannot open is not reported.
    QDesktopServices::openUrl(url);
}

// A note takes precedence: when it is given, `user`, `host` and `since` are not used. Only the
// file's name is shown, without its folder.
QString lockedText(const QString &file, const QString &user, const QString &host, const QDateTime &since,
                   const QString &note)
{
    // The template supplies the full stop, so the note is expected without one.
    if (!note.isEmpty())
        return DesktopPrompts::tr("Файл «%1» заблокирован: %2.").arg(QFileInfo(file).fileName(), note);
    // All the values go into one arg() call, which replaces the markers in a single pass. With
    // chained calls, a file name containing "%2" would have the user's name put into it.
    return DesktopPrompts::tr("Файл «%1» уже открыт: пользователь %2, компьютер %3, с %4.")
        .arg(QFileInfo(file).fileName(), user, host, since.toString(QStringLiteral("HH:mm dd.MM.yyyy")));
}

QString changedOutsideText(const QString &file)
{
    return DesktopPrompts::tr("Файл «%1» изменён другой программой после открытия.")
        .arg(QFileInfo(file).fileName());
}

// An unreadable file gives an empty text, a readable one never does. With `theirs` holding A and B
// and `both` holding C, the result is "Там изменено: A, B. Изменено и там, и здесь (останется
// ваше): C."
QString outsideFieldsText(const Prompts::OutsideFields &fields)
{
    if (!fields.readable)
        return QString();
    QStringList parts;
    // Excludes the two cases below, so `parts` holds at least one sentence by the time it is
    // joined.
    if (fields.theirs.isEmpty() && fields.both.isEmpty())
        parts << DesktopPrompts::tr("Значения в нём те же, что у вас.");
    if (!fields.theirs.isEmpty())
        parts << DesktopPrompts::tr("Там изменено: %1.").arg(fields.theirs.join(QStringLiteral(", ")));
    if (!fields.both.isEmpty())
        parts << DesktopPrompts::tr("Изменено и там, и здесь (останется ваше): %1.")
                     .arg(fields.both.join(QStringLiteral(", ")));
    return parts.join(u' ');
}

QString recoveryText(const QString &file, const QDateTime &changed, bool fileChangedSince)
{
    const QString what = file.isEmpty() ? DesktopPrompts::tr("новая характеристика")
                                        : DesktopPrompts::tr("файл «%1»").arg(QDir::toNativeSeparators(file));
    // The sentence carries its own line break: when it is left out, the question still starts on
    // the line right after the first one, with no blank line between.
    const QString since = fileChangedSince
                              ? DesktopPrompts::tr("С тех пор файл изменён другой программой: перед "
                                                   "сохранением поверх него будет задан вопрос.\n")
                              : QString();
    return DesktopPrompts::tr("Осталась несохранённая работа: %1, последнее изменение %2.\n%3"
                              "Восстановить её?")
        .arg(what, changed.toString(QStringLiteral("dd.MM.yyyy HH:mm")), since);
}

// Both paths are shown whole, with their folders, unlike in lockedText(), because the user may
// want to look at the two files before answering.
QString restoreCopyText(const QString &file, const QString &copy)
{
    return DesktopPrompts::tr("Сохранение файла «%1» было прервано: файл пуст, обрезан или пропал. "
                              "Прежнее содержимое осталось в копии «%2».\n"
                              "Восстановить файл из этой копии и открыть его?")
        .arg(QDir::toNativeSeparators(file), QDir::toNativeSeparators(copy));
}

Prompts::LockedChoice DesktopPrompts::askOpenLocked(QWidget *parent, const QString &file, const QString &user,
                                                    const QString &host, const QDateTime &since,
                                                    const QString &note)
{
    QMessageBox box(QMessageBox::Warning, programName(), lockedText(file, user, host, since, note),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("LockedBox"));
    // The letter after "&" is the button's Alt shortcut. Letters must differ within one box, here
    // "ч", "в" and "о", and a translation has to keep them apart too.
    QPushButton *readOnly =
        box.addButton(DesktopPrompts::tr("Открыть только для &чтения"), QMessageBox::AcceptRole);
    QPushButton *anyway =
        box.addButton(DesktopPrompts::tr("Открыть &всё равно"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(DesktopPrompts::tr("&Отмена"), QMessageBox::RejectRole);
    // Enter takes the choice that leaves the other holder's file alone; opening it in spite of the
    // lock needs a deliberate click.
    box.setDefaultButton(readOnly);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == readOnly)
        return LockedChoice::ReadOnly;
    if (box.clickedButton() == anyway)
        return LockedChoice::Anyway;
    return LockedChoice::Cancel;
}

Prompts::OutsideChoice DesktopPrompts::askChangedOutside(QWidget *parent, const QString &file,
                                                         const OutsideFields &fields)
{
    QString text = changedOutsideText(file);
    // A readable file always yields a sentence here, so the line break is never left hanging at
    // the end.
    if (fields.readable)
        text += u'\n' + outsideFieldsText(fields);
    QMessageBox box(QMessageBox::Warning, programName(), text, QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("ChangedOutsideBox"));
    // Stays null when the file could not be read, as there are then no values to merge; both uses
    // below have to allow for that.
    QPushButton *merge = nullptr;
    if (fields.readable) {
        merge = box.addButton(DesktopPrompts::tr("&Взять их изменения и сохранить свои"),
                              QMessageBox::AcceptRole);
        merge->setObjectName(QStringLiteral("MergeButton"));
    }
    QPushButton *overwrite = box.addButton(DesktopPrompts::tr("&Перезаписать"), QMessageBox::DestructiveRole);
    // Shares its role with the merge button. Roles steer the placing of buttons, while the answers
    // are told apart by pointer.
    QPushButton *saveAs = box.addButton(DesktopPrompts::tr("Сохранить &как..."), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(DesktopPrompts::tr("&Отмена"), QMessageBox::RejectRole);
    // Without a merge button the default falls to cancelling, never to overwriting.
    box.setDefaultButton(merge ? merge : cancel);
    box.setEscapeButton(cancel);
    box.exec();
    // The null test is needed: clickedButton() can itself be null, and two null pointers would
    // compare equal and report a merge that was not offered.
    if (merge && box.clickedButton() == merge)
        return OutsideChoice::Merge;
    if (box.clickedButton() == overwrite)
        return OutsideChoice::Overwrite;
    if (box.clickedButton() == saveAs)
        return OutsideChoice::SaveAs;
    return OutsideChoice::Cancel;
}

Prompts::RecoveryChoice DesktopPrompts::askRecovery(QWidget *parent, const QString &file,
                                                    const QDateTime &changed, bool fileChangedSince)
{
    QMessageBox box(QMessageBox::Question, programName(), recoveryText(file, changed, fileChangedSince),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("RecoveryBox"));
    QPushButton *restore = box.addButton(DesktopPrompts::tr("&Восстановить"), QMessageBox::AcceptRole);
    QPushButton *remove = box.addButton(DesktopPrompts::tr("&Удалить"), QMessageBox::DestructiveRole);
    QPushButton *later = box.addButton(DesktopPrompts::tr("&Позже"), QMessageBox::RejectRole);
    box.setDefaultButton(restore);
    // Dismissing the box means "later", so a recovery copy is deleted only on an explicit
    // "Удалить".
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() == restore)
        return RecoveryChoice::Restore;
    if (box.clickedButton() == remove)
        return RecoveryChoice::Delete;
    return RecoveryChoice::Later;
}

bool DesktopPrompts::askRestoreCopy(QWidget *parent, const QString &file, const QString &copy)
{
    QMessageBox box(QMessageBox::Question, programName(), restoreCopyText(file, copy), QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("RestoreCopyBox"));
    QPushButton *restore =
        box.addButton(DesktopPrompts::tr("&Восстановить из копии"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(DesktopPrompts::tr("Отмена"), QMessageBox::RejectRole);
    // Nothing is changed on an unthinking Enter: the user may want to look at the files first.
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    box.exec();
    return box.clickedButton() == restore;
}

Prompts::ReplaceChoice DesktopPrompts::askReplaceDocuments(QWidget *parent, int existing, int count)
{
    QMessageBox box(QMessageBox::Question, programName(), replaceDocumentsText(existing, count),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("ReplaceDocumentsBox"));
    QPushButton *replace = box.addButton(DesktopPrompts::tr("&Заменить"), QMessageBox::DestructiveRole);
    QPushButton *skip = box.addButton(DesktopPrompts::tr("&Пропустить их"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(DesktopPrompts::tr("&Отмена"), QMessageBox::RejectRole);
    // Enter and Escape differ here: Enter answers Skip, which concerns only the documents already
    // there, while Escape answers Cancel.
    box.setDefaultButton(skip);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == replace)
        return ReplaceChoice::Replace;
    if (box.clickedButton() == skip)
        return ReplaceChoice::Skip;
    return ReplaceChoice::Cancel;
}

QString replaceDocumentsText(int existing, int count)
{
    // Russian needs three forms of the noun: 1 документ, 3 документа, 5 документов. The arg()
    // after it fills the lowest marker left, so `count` lands in %2 only because %1 has been
    // filled with `existing` by then.
    return ru::counted(existing, DesktopPrompts::tr("В папке уже есть %1 документ из %2. Заменить его?"),
                       DesktopPrompts::tr("В папке уже есть %1 документа из %2. Заменить их?"),
                       DesktopPrompts::tr("В папке уже есть %1 документов из %2. Заменить их?"))
        .arg(count);
}

bool DesktopPrompts::confirmMisspelt(QWidget *parent, const QStringList &words, bool exporting)
{
    QMessageBox box(QMessageBox::Question, programName(), misspeltText(words, exporting),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("MisspeltBox"));
    // The button names the action about to happen, matching the question that misspeltText() ends
    // with for the same `exporting`.
    QPushButton *go =
        box.addButton(exporting ? DesktopPrompts::tr("&Экспортировать") : DesktopPrompts::tr("&Печатать"),
                      QMessageBox::AcceptRole);
    QPushButton *back = box.addButton(DesktopPrompts::tr("&Исправить"), QMessageBox::RejectRole);
    // One button is both default and escape, so Enter, Escape and closing the box all return
    // false.
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    return box.clickedButton() == go;
}

bool DesktopPrompts::confirmReplaceFile(QWidget *parent, const QString &file, const QString &holds)
{
    QMessageBox box(QMessageBox::Warning, programName(), replaceFileText(file, holds), QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("ReplaceFileBox"));
    QPushButton *replace = box.addButton(DesktopPrompts::tr("&Заменить"), QMessageBox::DestructiveRole);
    QPushButton *back = box.addButton(DesktopPrompts::tr("&Нет"), QMessageBox::RejectRole);
    // another person's characteristic is not replaced by an unthinking Enter
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    return box.clickedButton() == replace;
}

bool DesktopPrompts::confirmDocumentWarnings(QWidget *parent, const QStringList &warnings, bool exporting)
{
    QMessageBox box(QMessageBox::Warning, programName(), documentWarningsText(warnings, exporting),
                    QMessageBox::NoButton, parent);
    box.setObjectName(QStringLiteral("DocumentWarningsBox"));
    // The label suits printing and exporting alike, so `exporting` changes only the message text
    // here.
    QPushButton *go = box.addButton(DesktopPrompts::tr("&Всё равно вывести"), QMessageBox::AcceptRole);
    QPushButton *back = box.addButton(DesktopPrompts::tr("О&тмена"), QMessageBox::RejectRole);
    box.setDefaultButton(back);
    box.setEscapeButton(back);
    box.exec();
    return box.clickedButton() == go;
}

// Puts each warning on its own bulleted line, then a blank line and the question. An empty list
// would still give the heading and the question, so whether there is anything to warn about is for
// the caller to settle first.
QString documentWarningsText(const QStringList &warnings, bool exporting)
{
    QStringList lines;
    for (const QString &w : warnings)
        lines << QStringLiteral("• ") + w;
    const QString question = exporting ? DesktopPrompts::tr("Экспортировать документ как есть?")
                                       : DesktopPrompts::tr("Печатать документ как есть?");
    return DesktopPrompts::tr("В документе не всё будет так, как в характеристике:\n%1\n\n%2")
        .arg(lines.join(u'\n'), question);
}

Prompts::NoBlankChoice DesktopPrompts::askNoBlank(QWidget *parent, bool exporting)
{
    QMessageBox box(QMessageBox::Warning, programName(), noBlankText(exporting), QMessageBox::NoButton,
                    parent);
    box.setObjectName(QStringLiteral("NoBlankBox"));
    QPushButton *edit = box.addButton(DesktopPrompts::tr("&Заполнить бланк..."), QMessageBox::AcceptRole);
    QPushButton *anyway =
        box.addButton(DesktopPrompts::tr("&Вывести без бланка"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(DesktopPrompts::tr("О&тмена"), QMessageBox::RejectRole);
    box.setDefaultButton(edit);
    box.setEscapeButton(cancel);
    box.exec();
    // Choosing to fill in the blank opens nothing here: the caller gets EditBlank and shows that
    // dialog itself.
    if (box.clickedButton() == edit)
        return NoBlankChoice::EditBlank;
    return box.clickedButton() == anyway ? NoBlankChoice::Anyway : NoBlankChoice::Cancel;
}

QString noBlankText(bool exporting)
{
    const QString what = exporting ? DesktopPrompts::tr("Документ будет экспортирован")
                                   : DesktopPrompts::tr("Документ будет напечатан");
    return DesktopPrompts::tr(
               "Бланк документа не заполнен. %1 без организации, исходящего номера и подписи — "
               "только с датой. Заполните бланк: организацию, должность, звание и того, кто "
               "подписывает.")
        .arg(what);
}

// `holds` stands between a colon and the template's full stop, so it should be a phrase without an
// end mark of its own.
QString replaceFileText(const QString &file, const QString &holds)
{
    return DesktopPrompts::tr("Файл «%1» уже есть: %2.\nЗаменить его? То, что в нём записано, пропадёт.")
        .arg(QDir::toNativeSeparators(file), holds);
}

// For 15 words the first 12 are quoted and " и ещё 3" follows.
QString misspeltText(const QStringList &words, bool exporting)
{
    // a long list is cut: the words are underlined in the window, where they are mended
    constexpr int kShown = 12;
    QStringList quoted;
    // mid() stops at the end of a shorter list, so no length check is needed.
    for (const QString &word : words.mid(0, kShown))
        quoted << u'«' + word + u'»';
    QString list = quoted.join(QStringLiteral(", "));
    // Strictly more: a list of exactly 12 is shown whole, and a tail would read "и ещё 0".
    if (words.size() > kShown)
        list += DesktopPrompts::tr(" и ещё %1").arg(words.size() - kShown);
    const QString question = exporting ? DesktopPrompts::tr("Экспортировать всё равно?")
                                       : DesktopPrompts::tr("Печатать всё равно?");
    return DesktopPrompts::tr("Проверка орфографии отмечает в характеристике слова с ошибками: %1. "
                              "Они подчёркнуты в заметках и в списке характеристик. %2")
        .arg(list, question);
}

void DesktopPrompts::report(QWidget *parent, const QString &text, const QString &details, bool problems)
{
    QMessageBox box(problems ? QMessageBox::Warning : QMessageBox::Information, programName(), text,
                    QMessageBox::Ok, parent);
    box.setObjectName(QStringLiteral("ReportBox"));
    // The button that unfolds the details appears only when this text is not empty; otherwise the
    // box has just OK.
    box.setDetailedText(details);
    box.exec();
}

QString saveQuestionText()
{
    return DesktopPrompts::tr("Сохранить текущую характеристику ?");
}

// Looked up at each call and not kept in a static, so the name follows the translation installed
// at that moment.
QString programName()
{
    return DesktopPrompts::tr("Орвалис");
}
