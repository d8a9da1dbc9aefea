// SPDX-License-Identifier: GPL-3.0-or-later
// The real dialogs and message boxes.
#include "prompts.h"

#include <QDesktopServices>
#include <QDialog>
#include <QFileDialog>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>

Prompts::~Prompts() = default;

QString withFullStop(const QString &text)
{
    const QString t = text.trimmed();
    if (t.isEmpty() || t.endsWith(u'.') || t.endsWith(u'!') || t.endsWith(u'?') || t.endsWith(u'…'))
        return t;
    return t + u'.';
}

Prompts::Answer DesktopPrompts::askSave(QWidget *parent)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("Сохранение"),
                    QStringLiteral("Сохранить текущую характеристику ?"), QMessageBox::NoButton, parent);
    // Russian texts of our own, whatever translations are installed.
    QPushButton *yes = box.addButton(QStringLiteral("Да"), QMessageBox::YesRole);
    QPushButton *no = box.addButton(QStringLiteral("Нет"), QMessageBox::NoRole);
    QPushButton *cancel = box.addButton(QStringLiteral("Отмена"), QMessageBox::RejectRole);
    box.setDefaultButton(yes);
    box.setEscapeButton(cancel);
    box.exec();
    if (box.clickedButton() == yes)
        return Answer::Yes;
    if (box.clickedButton() == no)
        return Answer::No;
    return Answer::Cancel;
}

QString DesktopPrompts::chooseFile(QFileDialog *dialog)
{
    if (dialog->exec() != QDialog::Accepted)
        return QString();
    return dialog->selectedFiles().value(0);
}

int DesktopPrompts::execDialog(QDialog *dialog)
{
    return dialog->exec();
}

void DesktopPrompts::reportError(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Critical, kProgramName, withFullStop(text), QMessageBox::Ok, parent);
    box.exec();
}

QString saveFailureText(const QString &detail)
{
    const QString cause = detail.trimmed();
    if (cause.isEmpty())
        return QStringLiteral("Ошибка сохранения");
    return withFullStop(QStringLiteral("Ошибка сохранения: ") + cause.left(1).toLower() + cause.mid(1));
}

void DesktopPrompts::saveFailed(QWidget *, const QString &detail)
{
    // Centred on the screen, as the save error has always been shown, and wide enough for a
    // sentence: a narrow box breaks a cause into a column of words.
    QMessageBox box(QMessageBox::NoIcon, kProgramName, saveFailureText(detail), QMessageBox::Ok);
    box.setObjectName(QStringLiteral("SaveFailedBox"));
    if (auto *grid = qobject_cast<QGridLayout *>(box.layout())) {
        const int width = box.fontMetrics().averageCharWidth() * 60;
        grid->addItem(new QSpacerItem(width, 0, QSizePolicy::Minimum, QSizePolicy::Fixed), grid->rowCount(),
                      0, 1, grid->columnCount());
    }
    box.exec();
}

void DesktopPrompts::inform(QWidget *parent, const QString &text)
{
    QMessageBox box(QMessageBox::Information, kProgramName, text, QMessageBox::Ok, parent);
    box.exec();
}

void DesktopPrompts::openUrl(const QUrl &url)
{
    // As the shell was asked on Windows: what the desktop cannot open is not reported.
    QDesktopServices::openUrl(url);
}
