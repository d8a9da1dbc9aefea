// SPDX-License-Identifier: GPL-3.0-or-later
// A view's plain one-line cells drawn from text laid out once and kept: the style's own drawing
// lays a cell's text out four or five times each time it is painted, which at a few hundred
// cells a screen is most of what a keystroke of search costs. The picture is Fusion's: the
// panel is the style's, the text where and as it puts it; cells with an icon, a check box,
// wrapping or the focus, and every cell under another style, go to the style whole.
#pragma once

#include <QCache>
#include <QFont>
#include <QStaticText>
#include <QStyledItemDelegate>

class PreparedTextDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    using QStyledItemDelegate::QStyledItemDelegate;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;

private:
    struct Key
    {
        QString text;
        int width;
        int alignment; // with the direction and how the text is cut
        friend bool operator==(const Key &, const Key &) = default;
        friend size_t qHash(const Key &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.width, key.alignment);
        }
    };
    const QStaticText &prepared(const QStyleOptionViewItem &option, int width) const;

    // A few screens of cells: what a search shows again as it narrows, and the texts that
    // repeat from row to row (given names, dates, sex).
    mutable QCache<Key, QStaticText> m_texts{4096};
    mutable QFont m_font;
};
