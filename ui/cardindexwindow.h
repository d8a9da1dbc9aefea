// SPDX-License-Identifier: GPL-3.0-or-later
// TCardIndex: the window "Картотека": every characteristic of a folder as a row, searched as
// the user types.
//
// Controls, in tab order: SearchEdit the words to find; CriminalBox, AdministrativeBox only
// rows with that liability; Table the rows; OpenButton, NewButton, ExportListButton,
// ExportDocumentsButton; CancelButton stops reading the folder. StatusLabel tells how many rows
// show of how many, Progress how many files are read.
#pragma once

#include <QFutureWatcher>
#include <QMainWindow>
#include <QTimer>

#include <atomic>
#include <functional>
#include <memory>

class CardIndex;
class CardIndexModel;
class Prompts;
class QFileDialog;
class QProgressDialog;

namespace doc {
struct BatchJob;
struct BatchResult;
struct Options;
} // namespace doc

namespace Ui {
class TCardIndex;
}

// A window of its own beside the main window (a main window of its own to the desktop and to
// screen readers).
class TCardIndex : public QMainWindow
{
    Q_OBJECT

public:
    struct Hooks
    {
        std::function<void(const QString &file)> open; // through the main window's save offer
        std::function<void(const QString &folder)> startNew;
    };

    TCardIndex(Prompts *prompts, Hooks hooks, QWidget *parent = nullptr);
    ~TCardIndex() override;

    void setFolder(const QString &folder);
    QString folder() const;
    CardIndex *index() const { return m_index; }
    CardIndexModel *model() const { return m_model; }

    // A file the program has saved: its row now.
    void fileSaved(const QString &file);

    void openCurrent();
    void exportList();
    // Asks for the format, the kind and the folder, and writes the shown characteristics'
    // documents there off the GUI thread, with a progress that can be stopped; the account of
    // what was written and skipped comes when it is done.
    void exportDocuments();
    bool isExporting() const { return m_export.isRunning(); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    // With no blank at all, neither the user's nor a department's above any of the folders,
    // the user is asked first as the main window asks; false when the export is not to go on.
    // `options` takes the blank the user fills in.
    bool blankGiven(doc::Options *options, const QList<doc::BatchJob> &jobs);
    void updateStatus();
    void updateFilter();
    void showProgress();
    void exportFinished();

    Ui::TCardIndex *ui;
    Prompts *m_prompts;
    Hooks m_hooks;
    CardIndex *m_index;
    CardIndexModel *m_model;
    int m_keptId = -1;          // the current row's entry while the rows are made anew
    bool m_currentGoes = false; // the current row is being removed
    bool m_rowsChanged = false; // by the search just typed
    QFileDialog *m_listDialog = nullptr;
    QFileDialog *m_documentsDialog = nullptr;
    // the documents' export under way: its stop, its progress and what it has done
    QFutureWatcher<void> m_export;
    std::shared_ptr<std::atomic<bool>> m_exportCancel;
    std::shared_ptr<doc::BatchResult> m_exportResult;
    QProgressDialog *m_exportProgress = nullptr;
    QTimer m_progressShown; // the files read shown on the bar at its next time
    int m_progressDone = 0;
    int m_progressTotal = 0;
};
