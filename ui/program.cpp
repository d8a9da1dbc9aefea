// SPDX-License-Identifier: GPL-3.0-or-later
// The program's windows and what joins them.
#include "program.h"

#include "cardindexwindow.h"
#include "completion.h"
#include "dialogplaces.h"
#include "endsignals.h"
#include "icon.h"
#include "language.h"
#include "prompts.h"
#include "session.h"
#include "settings.h"
#include "windowplace.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QLocale>
#include <QStatusBar>

// Builds the program's windows, joins them and decides what opens at the start. The main window is
// made at once, the dialogs on first use through their holders, and the card index when a folder
// is first opened. Program stands between the main window and the card index: requests go one way
// as signals, the other as hooks. The language is chosen from the system's list of preferred ones.
void installUserLanguage()
{
    orvalis::installTranslations(orvalis::interfaceLanguage(QLocale::system().uiLanguages()));
}

Program::Program(Prompts *prompts)
    : form1(prompts), editFrm([this] {
          auto dialog = std::make_unique<TEdit_frm>(&form1);
          // Given here because the main window's FormShow() reaches only a dialog that already
          // exists.
          dialog->setSeverityNames(severity_names);
          // offered below the field, never typed into it as the box's own completion would
          auto *severity = dialog->findChild<QComboBox *>(QStringLiteral("ComboBox1"));
          severity->setCompleter(nullptr);
          form1.completion()->attach(severity->lineEdit(), archive::CompletionField::Severity);
          return dialog;
      }),
      editFrm2([this] {
          auto dialog = std::make_unique<TEdit_frm2>(&form1);
          form1.completion()->attach(dialog->findChild<QLineEdit *>(QStringLiteral("Edit1")),
                                     archive::CompletionField::StatementTitle);
          form1.completion()->attach(dialog->findChild<QLineEdit *>(QStringLiteral("Edit2")),
                                     archive::CompletionField::StatementValue);
          return dialog;
      }),
      form2([this, prompts] { return std::make_unique<TForm2>(prompts, &form1); }),
      aboutBox([this] { return std::make_unique<TAboutBox>(&form1); }), m_prompts(prompts)
{
    // The main window gets addresses of this object's own members, so Program must stay where it
    // is while the window lives.
    form1.setWindows({&editFrm, &editFrm2, &form2, &aboutBox});
    form1.setWindowIcon(programIcon());
    QObject::connect(&form1, &TForm1::cardIndexAsked, &form1, [this] { openCardIndex(QString()); });
    // Asked at each use: no card index exists yet, and an empty string stands for that.
    form1.places()->setCardIndexFolder([this] { return m_cardIndex ? m_cardIndex->folder() : QString(); });
    // A saved file's row at once, not at the card index's next look at the folder.
    QObject::connect(form1.session(), &Session::saved, &form1, [this](const QString &file) {
        if (m_cardIndex)
            m_cardIndex->fileSaved(file);
    });
}

void Program::startUp(const QString &commandLineFile)
{
    // settings that could not be read were moved aside when the windows read them: said once
    if (const QString notice = UserSettings::takeNotice(); !notice.isEmpty())
        m_prompts->inform(&form1, notice);
    // Recovery goes before the command line, because opening the named file first would put
    // another record in the window.
    const bool restored = form1.offerRecovery();
    if (commandLineFile.isEmpty())
        return;
    // A folder opens its card index beside the main window.
    if (QFileInfo(commandLineFile).isDir()) {
        // Done even after a recovery: the card index is a window of its own and leaves the
        // restored record in place.
        openCardIndex(commandLineFile);
        return;
    }
    if (!restored) {
        form1.takeCommandLine(commandLineFile);
        return;
    }
    // Nothing is said when the restored work belongs to the very file named. The name is made
    // absolute to compare: a.har given in /home/u becomes /home/u/a.har.
    if (QFileInfo(commandLineFile).absoluteFilePath() != form1.currentFileName())
        form1.statusBar()->showMessage(tr("Восстановлена несохранённая работа; файл «%1» не открыт, "
                                          "его можно открыть командой «Открыть...».")
                                           .arg(QDir::toNativeSeparators(commandLineFile)));
}

void Program::endOnSignals()
{
    auto *watch = new EndSignals(&form1);
    QObject::connect(watch, &EndSignals::arrived, &form1, [this] {
        // The work is kept before the loop is told to end, since closeEvent() with its offer to
        // save is not run on this path.
        form1.session()->leaveKeepingWork();
        windowplace::keep(&form1);
        // every event loop ends, a modal dialog's too; no window is asked to close, so nothing asks
        QCoreApplication::exit(0);
    });
}

TCardIndex *Program::openCardIndex(const QString &folder)
{
    QString chosen = folder;
    if (chosen.isEmpty()) {
        // The dialog is made once and reused, so the remembered folder is read from the settings
        // only the first time.
        if (!m_folderDialog) {
            m_folderDialog = new QFileDialog(&form1, tr("Папка картотеки"));
            m_folderDialog->setObjectName(QStringLiteral("CardIndexFolderDialog"));
            m_folderDialog->setFileMode(QFileDialog::Directory);
            m_folderDialog->setOption(QFileDialog::ShowDirsOnly);
            const QString last =
                orvalis::userSettings().value(QStringLiteral("archive"), QStringLiteral("folder"));
            if (!last.isEmpty())
                m_folderDialog->setDirectory(last);
        }
        // An empty answer means no folder was chosen; the card index, if there is one, stays as it
        // was.
        chosen = m_prompts->chooseFile(m_folderDialog);
        if (chosen.isEmpty())
            return nullptr;
    }
    if (!m_cardIndex) {
        const auto backToTheMainWindow = [this] {
            form1.raise();
            form1.activateWindow();
        };
        TCardIndex::Hooks hooks;
        hooks.open = [this, backToTheMainWindow](const QString &file) {
            // The file is opened first and the window raised after.
            form1.openOffered(file);
            backToTheMainWindow();
        };
        hooks.startNew = [this, backToTheMainWindow](const QString &where) {
            form1.startNewIn(where);
            backToTheMainWindow();
        };
        m_cardIndex = new TCardIndex(m_prompts, hooks, &form1);
        m_cardIndex->setObjectName(QStringLiteral("TCardIndex"));
    }
    // Asking again for the folder already shown only brings the window forward, without setting
    // the folder anew.
    if (m_cardIndex->folder() != QFileInfo(chosen).absoluteFilePath())
        m_cardIndex->setFolder(chosen);
    // Has to follow setFolder(), so that completion looks at the new folder and not the previous
    // one.
    form1.followArchive();
    // All three calls are needed: the window may be hidden, covered by another or merely without
    // the focus.
    m_cardIndex->show();
    m_cardIndex->raise();
    m_cardIndex->activateWindow();
    return m_cardIndex;
}
