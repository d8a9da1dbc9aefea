// SPDX-License-Identifier: GPL-3.0-or-later
// The card index as a table.
#include "cardindexmodel.h"

#include "filename.h"

#include <QApplication>
#include <QBrush>
#include <QDir>
#include <QIcon>
#include <QPalette>
#include <QSet>
#include <QStyle>

#include <algorithm>
#include <iterator>
#include <optional>

CardIndexModel::CardIndexModel(CardIndex *index, QObject *parent)
    : QAbstractTableModel(parent), m_index(index), m_collator(QLocale(QLocale::Russian, QLocale::Russia))
{
    m_collator.setCaseSensitivity(Qt::CaseInsensitive);
    m_collator.setNumericMode(true); // "д. 9" before "д. 12"
    connect(index, &CardIndex::added, this, &CardIndexModel::addedToIndex);
    connect(index, &CardIndex::changed, this, &CardIndexModel::changedInIndex);
    connect(index, &CardIndex::removed, this, &CardIndexModel::removedFromIndex);
    for (int id = 0; id < int(index->entries().size()); ++id) {
        if (!index->isRemoved(id)) {
            mark(id);
            m_sorted.append(id);
        }
    }
    sort(Surname);
}

int CardIndexModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : int(m_rows.size());
}

int CardIndexModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

const ArchiveEntry *CardIndexModel::entryAt(int row) const
{
    if (row < 0 || row >= m_rows.size())
        return nullptr;
    return &m_index->entries()[size_t(m_rows[row])];
}

QList<const ArchiveEntry *> CardIndexModel::shownEntries() const
{
    QList<const ArchiveEntry *> out;
    for (int id : m_rows)
        out.append(&m_index->entries()[size_t(id)]);
    return out;
}

QVariant CardIndexModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return caption(section);
}

QString CardIndexModel::caption(int column)
{
    if (column < 0 || column >= ColumnCount)
        return QString();
    return archive::columnCaption(archive::column(column));
}

QVariant CardIndexModel::data(const QModelIndex &index, int role) const
{
    const ArchiveEntry *e = entryAt(index.row());
    if (!e)
        return QVariant();
    const int column = index.column();
    switch (role) {
    case Qt::DisplayRole:
        if (!e->isReadable() && column == Surname)
            return e->error; // a row of its own, with the reason
        return archive::listCell(*e, column);
    case Qt::ToolTipRole:
        if (!e->isReadable())
            return e->error;
        if (column == File)
            return QDir::toNativeSeparators(storage::displayFileName(e->path));
        return archive::listCell(*e, column);
    case Qt::DecorationRole:
        if (!e->isReadable() && column == Surname)
            return QApplication::style()->standardIcon(QStyle::SP_MessageBoxWarning);
        return QVariant();
    case Qt::ForegroundRole:
        if (!e->isReadable())
            return QApplication::palette().brush(QPalette::Disabled, QPalette::Text);
        return QVariant();
    case Qt::TextAlignmentRole:
        if (archive::column(column).figures)
            return int(Qt::AlignRight | Qt::AlignVCenter);
        return QVariant();
    default:
        return QVariant();
    }
}

CardIndexModel::TextKeys CardIndexModel::keysOf(int id, int column) const
{
    if (m_keys.size() < m_index->entries().size())
        m_keys.resize(m_index->entries().size());
    TextKeys &keys = m_keys[size_t(id)];
    if (keys.isEmpty()) {
        if (const auto texts = archive::column(column).texts) {
            for (const QString &text : texts(m_index->entries()[size_t(id)])) {
                auto known = m_keyOfText.constFind(text);
                if (known == m_keyOfText.cend()) {
                    known = m_keyOfText.insert(text, qint32(m_textKeys.size()));
                    m_textKeys.push_back(m_collator.sortKey(text));
                }
                keys.append(*known);
            }
        }
    }
    return keys;
}

bool CardIndexModel::less(int a, int b) const
{
    const ArchiveEntry &x = m_index->entries()[size_t(a)];
    const ArchiveEntry &y = m_index->entries()[size_t(b)];
    // Rows that could not be read come after the others, in any order, by their file alone.
    if (x.isReadable() != y.isReadable())
        return x.isReadable();
    int c = 0;
    const int column = x.isReadable() ? m_column : int(File);
    const archive::ColumnInfo &info = archive::column(column);
    if (info.emptyLast) {
        const bool xEmpty = info.cell(x).isEmpty(), yEmpty = info.cell(y).isEmpty();
        if (xEmpty != yEmpty)
            return yEmpty; // whichever way the column is sorted
    }
    if (info.number) {
        const qint64 kx = info.number(x), ky = info.number(y);
        c = kx < ky ? -1 : kx > ky ? 1 : 0;
    }
    if (c == 0 && info.texts) {
        // The texts of the column (a surname, given name and patronymic, as a card index is
        // kept): by their collation keys, made once per entry rather than at each comparison.
        const TextKeys kx = keysOf(a, column), ky = keysOf(b, column);
        for (qsizetype i = 0; c == 0 && i < kx.size() && i < ky.size(); ++i)
            c = kx[i] == ky[i] ? 0 : m_textKeys[size_t(kx[i])].compare(m_textKeys[size_t(ky[i])]);
    }
    if (c == 0) // the same surname: by file, so that the order never depends on reading order
        c = x.relativePath.compare(y.relativePath);
    if (c == 0)
        c = a - b;
    return m_order == Qt::AscendingOrder ? c < 0 : c > 0;
}

void CardIndexModel::mark(int id)
{
    m_filter.mark(m_index->entries(), id);
}

bool CardIndexModel::accepts(int id) const
{
    return m_filter.accepts(m_index->entries(), id);
}

void CardIndexModel::sort(int column, Qt::SortOrder order)
{
    if (column != m_column) {
        m_keys.clear();
        m_keyOfText.clear();
        m_textKeys.clear();
    }
    m_column = column;
    m_order = order;
    std::sort(m_sorted.begin(), m_sorted.end(), [this](int a, int b) { return less(a, b); });
    refilter();
}

void CardIndexModel::setFilter(const QString &typed, bool criminal, bool administrative)
{
    if (!m_filter.set(typed, criminal, administrative)) {
        refilter();
        return;
    }
    // Only the rows shown now can still be shown.
    const std::vector<char> shown = m_filter.acceptedAmong(m_index->entries(), m_rows);
    QList<int> rows = m_rows;
    rows.removeIf([&shown](int id) { return !shown[size_t(id)]; });
    showRows(std::move(rows));
}

// The shown rows keep the order of all rows: no sorting while the user types.
void CardIndexModel::refilter()
{
    const std::vector<char> shown = m_filter.acceptedAmong(m_index->entries(), m_sorted);
    QList<int> rows;
    for (int id : std::as_const(m_sorted)) {
        if (shown[size_t(id)])
            rows.append(id);
    }
    showRows(std::move(rows));
}

namespace {

// Where `part` is `whole` with some runs of rows taken out, in the same order: those runs, as
// first and last row of `whole`. Nothing when `part` is not such a part of `whole`, or when it
// takes more runs than `most`.
std::optional<std::vector<std::pair<int, int>>> runsLeftOut(const QList<int> &whole, const QList<int> &part,
                                                            size_t most)
{
    std::vector<std::pair<int, int>> runs;
    qsizetype j = 0;
    for (qsizetype i = 0; i < whole.size(); ++i) {
        if (j < part.size() && whole[i] == part[j]) {
            ++j;
            continue;
        }
        if (!runs.empty() && runs.back().second == int(i) - 1)
            runs.back().second = int(i);
        else if (runs.size() == most)
            return std::nullopt;
        else
            runs.emplace_back(int(i), int(i));
    }
    if (j != part.size())
        return std::nullopt;
    return runs;
}

} // namespace

// A letter typed or taken back changes a few runs of rows at most, often none: those are
// taken out or put in, so that the view keeps the rest and draws only what changed. Any other
// change (another word, a new order) shows the rows anew.
void CardIndexModel::showRows(QList<int> rows)
{
    constexpr size_t kRuns = 32;
    if (const auto out = runsLeftOut(m_rows, rows, kRuns)) {
        for (auto run = out->rbegin(); run != out->rend(); ++run) {
            beginRemoveRows(QModelIndex(), run->first, run->second);
            m_rows.remove(run->first, run->second - run->first + 1);
            endRemoveRows();
        }
        return;
    }
    if (const auto in = runsLeftOut(rows, m_rows, kRuns)) {
        for (const auto &[first, last] : *in) {
            beginInsertRows(QModelIndex(), first, last);
            m_rows.insert(first, last - first + 1, 0);
            std::copy(rows.cbegin() + first, rows.cbegin() + last + 1, m_rows.begin() + first);
            endInsertRows();
        }
        return;
    }
    beginResetModel();
    m_rows = std::move(rows);
    endResetModel();
}

int CardIndexModel::placeIn(const QList<int> &ids, int id) const
{
    return int(std::lower_bound(ids.begin(), ids.end(), id, [this](int a, int b) { return less(a, b); }) -
               ids.begin());
}

void CardIndexModel::showRow(int id)
{
    const int row = placeIn(m_rows, id);
    beginInsertRows(QModelIndex(), row, row);
    m_rows.insert(row, id);
    endInsertRows();
}

// New entries, however many, are sorted among themselves and merged into the rows: each one's
// place found by halving the rest of the list, and the view told of each run of new rows that
// stand together (a few comparisons and one insertion for each run rather than for each row).
// When the runs are many, the rows are shown anew in one go: a view takes thousands of single
// insertions, each moving every row after it, far more slowly.
void CardIndexModel::addedToIndex(const QList<int> &ids)
{
    if (ids.isEmpty())
        return;
    for (int id : ids)
        mark(id);
    const auto byOrder = [this](int a, int b) { return less(a, b); };
    QList<int> fresh = ids;
    std::sort(fresh.begin(), fresh.end(), byOrder);
    // The first place not before `id` from `from` on: looked for 1, 2, 4... places on, then
    // halved, so that a thousand new rows among 100,000 cost a few comparisons each.
    const auto placeFrom = [&byOrder](QList<int>::const_iterator from, QList<int>::const_iterator end,
                                      int id) {
        qsizetype step = 1;
        while (end - from > step && byOrder(from[step - 1], id)) {
            from += step;
            step *= 2;
        }
        return std::lower_bound(from, from + std::min(step, qsizetype(end - from)), id, byOrder);
    };
    const auto merged = [&placeFrom](const QList<int> &into, const QList<int> &sortedNew) {
        QList<int> out;
        out.reserve(into.size() + sortedNew.size());
        auto from = into.cbegin();
        for (int id : sortedNew) {
            const auto at = placeFrom(from, into.cend(), id);
            std::copy(from, at, std::back_inserter(out));
            out.push_back(id);
            from = at;
        }
        std::copy(from, into.cend(), std::back_inserter(out));
        return out;
    };
    m_sorted = merged(m_sorted, fresh);
    fresh.removeIf([this](int id) { return !accepts(id); });
    if (fresh.isEmpty())
        return;
    // The runs: where each goes among the rows shown now, and how many new rows it holds.
    std::vector<std::pair<int, int>> runs;
    auto from = m_rows.cbegin();
    for (int id : std::as_const(fresh)) {
        if (runs.size() > kRunsInserted)
            break; // shown anew: the places of the rest are not needed
        from = placeFrom(from, m_rows.cend(), id);
        const int at = int(from - m_rows.cbegin());
        if (!runs.empty() && runs.back().first == at)
            ++runs.back().second;
        else
            runs.emplace_back(at, 1);
    }
    if (runs.size() > kRunsInserted) {
        beginResetModel();
        if (m_filter.showsAll())
            m_rows = m_sorted; // no search: the rows are all entries, merged once
        else
            m_rows = merged(m_rows, fresh);
        endResetModel();
        return;
    }
    int before = 0; // new rows already inserted above the run
    for (const auto &[at, count] : runs) {
        const int first = at + before;
        beginInsertRows(QModelIndex(), first, first + count - 1);
        m_rows.insert(first, count, 0);
        std::copy(fresh.cbegin() + before, fresh.cbegin() + before + count, m_rows.begin() + first);
        endInsertRows();
        before += count;
    }
}

void CardIndexModel::removedFromIndex(const QList<int> &ids)
{
    if (ids.size() > 32) { // many at once (another folder, a folder gone): once over all rows
        const QSet<int> gone(ids.begin(), ids.end());
        beginResetModel();
        m_sorted.removeIf([&](int id) { return gone.contains(id); });
        m_rows.removeIf([&](int id) { return gone.contains(id); });
        endResetModel();
        return;
    }
    for (int id : ids) {
        m_sorted.removeOne(id);
        const qsizetype row = m_rows.indexOf(id);
        if (row < 0)
            continue;
        beginRemoveRows(QModelIndex(), int(row), int(row));
        m_rows.removeAt(row);
        endRemoveRows();
    }
}

void CardIndexModel::changedInIndex(const QList<int> &ids)
{
    // A changed entry stays the same row: it is changed in place or moved, never removed and
    // inserted again, so that a view's current row and selection stay on its file (a removed
    // current row hands the current index to a neighbour: another person's file).
    for (int id : ids) {
        m_sorted.removeOne(id); // found by id: the order may no longer hold for the changed entry
        mark(id);
        if (size_t(id) < m_keys.size())
            m_keys[size_t(id)].clear();
        m_sorted.insert(placeIn(m_sorted, id), id);
        const qsizetype row = m_rows.indexOf(id);
        const bool shown = accepts(id);
        if (row < 0) {
            if (shown)
                showRow(id);
            continue;
        }
        if (!shown) {
            beginRemoveRows(QModelIndex(), int(row), int(row));
            m_rows.removeAt(row);
            endRemoveRows();
            continue;
        }
        m_rows.removeAt(row);
        const int to = placeIn(m_rows, id);
        m_rows.insert(row, id);
        if (to == row) {
            Q_EMIT dataChanged(index(int(row), 0), index(int(row), columnCount() - 1));
            continue;
        }
        beginMoveRows(QModelIndex(), int(row), int(row), QModelIndex(), to > row ? to + 1 : to);
        m_rows.removeAt(row);
        m_rows.insert(to, id);
        endMoveRows();
    }
}

int CardIndexModel::idAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows[row] : -1;
}

int CardIndexModel::rowOf(int id) const
{
    return int(m_rows.indexOf(id));
}
