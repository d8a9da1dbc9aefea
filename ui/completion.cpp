// SPDX-License-Identifier: GPL-3.0-or-later
#include "completion.h"

#include "cardindex.h"

#include <QAbstractItemView>
#include <QCompleter>
#include <QFileInfo>
#include <QLineEdit>
#include <QStringListModel>

using archive::CompletionField;

ArchiveCompletion::ArchiveCompletion(QObject *parent) : QObject(parent)
{
    m_values.countShippedPhrases();
}

ArchiveCompletion::~ArchiveCompletion() = default;

void ArchiveCompletion::attach(QLineEdit *edit, CompletionField field)
{
    auto *completer = new QCompleter(edit);
    completer->setModel(new QStringListModel(completer));
    // the list is ours, filtered as we say: the completer only shows it
    completer->setCompletionMode(QCompleter::UnfilteredPopupCompletion);
    completer->setMaxVisibleItems(8);
    completer->setWidget(edit);
    completer->popup()->setObjectName(edit->objectName() + QStringLiteral("Completion"));
    // only a value chosen goes into the field, as the user's own change of it
    connect(completer, qOverload<const QString &>(&QCompleter::activated), edit, [edit](const QString &text) {
        edit->setText(text);
        edit->setCursorPosition(int(text.size()));
    });
    connect(edit, &QLineEdit::textEdited, completer,
            [this, edit, completer, field] { offer(edit, completer, field); });
}

void ArchiveCompletion::offer(QLineEdit *edit, QCompleter *completer, CompletionField field)
{
    startReading();
    const QStringList values = edit->isReadOnly() ? QStringList() : m_values.offered(field, edit->text());
    if (values.isEmpty()) {
        completer->popup()->hide();
        return;
    }
    static_cast<QStringListModel *>(completer->model())->setStringList(values);
    completer->complete();
}

QStringList ArchiveCompletion::offered(CompletionField field, const QString &typed) const
{
    return m_values.offered(field, typed);
}

void ArchiveCompletion::setFolder(const QString &folder)
{
    m_wanted = folder.isEmpty() ? QString() : QFileInfo(folder).absoluteFilePath();
}

void ArchiveCompletion::startReading()
{
    if (m_wanted == m_folder)
        return;
    m_folder = m_wanted;
    if (!m_index) {
        m_index = std::make_unique<CardIndex>();
        connect(m_index.get(), &CardIndex::added, this, [this](const QList<int> &ids) { countIds(ids, 1); });
        connect(m_index.get(), &CardIndex::changed, this, [this](const QList<int> &ids) {
            countIds(ids, -1); // what the record held before
            countIds(ids, 1);
        });
        connect(m_index.get(), &CardIndex::removed, this,
                [this](const QList<int> &ids) { countIds(ids, -1); });
    }
    if (m_folder.isEmpty()) {
        m_index->cancel(); // what it has is no longer offered
        m_counted.clear();
    } else {
        m_index->setFolder(m_folder); // tells the removal of the last folder's records first
    }
    recount();
}

// Each record adds its values once, and takes back what it added when it changes or goes.
void ArchiveCompletion::countIds(const QList<int> &ids, int times)
{
    for (const int id : ids) {
        if (times < 0) {
            const auto it = m_counted.constFind(id);
            if (it == m_counted.constEnd())
                continue;
            m_values.countEntry(*it, -1);
            m_counted.erase(it);
        } else if (!m_index->isRemoved(id)) {
            const ArchiveEntry &entry = m_index->entries()[size_t(id)];
            m_values.countEntry(entry, 1);
            ArchiveEntry values; // the texts counted, not the whole record with its search text
            values.surname = entry.surname;
            values.givenName = entry.givenName;
            values.patronymic = entry.patronymic;
            values.registrationAddress = entry.registrationAddress;
            values.resideAddress = entry.resideAddress;
            values.severities = entry.severities;
            values.statementTitles = entry.statementTitles;
            values.statementValues = entry.statementValues;
            values.error = entry.error;
            m_counted.insert(id, values);
        }
    }
}

// The phrases: the program's own and the office's file for the folder.
void ArchiveCompletion::recount()
{
    m_values.clear();
    m_values.countShippedPhrases();
    for (const ArchiveEntry &entry : std::as_const(m_counted))
        m_values.countEntry(entry, 1);
    const QString file = archive::Completions::findPhraseFile(m_folder);
    QString error;
    if (!file.isEmpty() && !m_values.countPhraseFile(file, &error))
        Q_EMIT phrasesUnreadable(file, error);
}
