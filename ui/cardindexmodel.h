// SPDX-License-Identifier: GPL-3.0-or-later
// The card index as a table: the rows the search and the two narrowings show, sorted by any
// column (Russian collation for texts, birth dates by what is known of them, numbers and times
// as such), updated as the index reads and rereads files.
#pragma once

#include "cardindex.h"
#include "columns.h"
#include "filter.h"

#include <QAbstractTableModel>
#include <QCollator>
#include <QCoreApplication>
#include <QHash>
#include <QVarLengthArray>

#include <vector>

class CardIndexModel : public QAbstractTableModel
{
    Q_DECLARE_TR_FUNCTIONS(CardIndexModel)

public:
    // The columns of the card index's table of columns (columns.h), in its order.
    using enum archive::ListColumn;
    static constexpr int ColumnCount = archive::ListColumnCount;

    explicit CardIndexModel(CardIndex *index, QObject *parent = nullptr);

    // A column's caption in the user's language (the list's CSV keeps the Russian ones).
    static QString caption(int column);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    void sort(int column, Qt::SortOrder order = Qt::AscendingOrder) override;

    void setFilter(const QString &typed, bool criminal, bool administrative);
    // The entry a row shows.
    const ArchiveEntry *entryAt(int row) const;
    // The entry's id in the index for a row, -1 for none; the row of an id, -1 where not shown.
    int idAt(int row) const;
    int rowOf(int id) const;
    QList<const ArchiveEntry *> shownEntries() const;
    int shownCount() const { return int(m_rows.size()); }

private:
    // New rows in more runs than these at once are shown anew in one go rather than inserted.
    static constexpr size_t kRunsInserted = 16;
    // An entry's texts of the sort column, as the numbers of their collation keys.
    using TextKeys = QVarLengthArray<qint32, 3>;
    TextKeys keysOf(int id, int column) const;
    bool less(int a, int b) const;
    // Where `id` goes in a list kept in the sort order.
    int placeIn(const QList<int> &ids, int id) const;
    void showRow(int id);
    bool accepts(int id) const;
    void addedToIndex(const QList<int> &ids);
    void changedInIndex(const QList<int> &ids);
    void removedFromIndex(const QList<int> &ids);
    void refilter();
    void showRows(QList<int> rows);
    void mark(int id);

    CardIndex *m_index;
    QList<int> m_sorted; // every live entry, in the sort order
    QList<int> m_rows;   // those shown
    archive::Filter m_filter;
    int m_column = Surname;
    Qt::SortOrder m_order = Qt::AscendingOrder;
    QCollator m_collator;
    // The collation keys of the sort column's texts, each text's made once (names repeat: the
    // keys of every entry's own were a fifth of the window's memory at 50,000 entries), and by
    // entry the numbers of its texts' keys, made when first compared.
    mutable std::vector<TextKeys> m_keys;
    mutable QHash<QString, qint32> m_keyOfText;
    mutable std::vector<QCollatorSortKey> m_textKeys;
};
