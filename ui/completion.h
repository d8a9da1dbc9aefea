// SPDX-License-Identifier: GPL-3.0-or-later
// Completion from the archive: the line edits for names and addresses, and the entry dialogs'
// severity and statements, offer what the folder's characteristics already hold and the
// office's phrases, from the second letter, most frequent first. Only offered, in a list under
// the field: nothing is typed for the user; the arrows and Enter take one.
//
// The folder is that of the open file, else of the card index. Its records come from a card
// index of its own over the folder, which starts from the records kept from the last reading
// and follows the folder's changes.
#pragma once

#include "completions.h"

#include <QObject>
#include <QPointer>

#include <memory>

class CardIndex;
class QCompleter;
class QLineEdit;

class ArchiveCompletion : public QObject
{
    Q_OBJECT

public:
    explicit ArchiveCompletion(QObject *parent = nullptr);
    ~ArchiveCompletion() override;

    // `edit` offers values of `field`.
    void attach(QLineEdit *edit, archive::CompletionField field);
    // The archive offered from. It is read when the user first types into a field that offers
    // (opening a file reads no folder); nothing is read again for the same folder.
    void setFolder(const QString &folder);
    QString folder() const { return m_wanted; }
    // Starts reading the folder set now, if it is not being read or read already.
    void startReading();
    // The card index reading the folder, for tests to wait on; none before a folder is set.
    CardIndex *index() const { return m_index.get(); }
    // Values offered for `typed` now.
    QStringList offered(archive::CompletionField field, const QString &typed) const;

Q_SIGNALS:
    // The office's phrase file could not be read: why, for the status line.
    void phrasesUnreadable(const QString &file, const QString &reason);

private:
    void offer(QLineEdit *edit, QCompleter *completer, archive::CompletionField field);
    void countIds(const QList<int> &ids, int times);
    void recount();

    QString m_wanted;
    QString m_folder; // the one read
    std::unique_ptr<CardIndex> m_index;
    archive::Completions m_values;
    QHash<int, ArchiveEntry> m_counted; // what each of the index's records added
};
