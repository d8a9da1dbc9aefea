// SPDX-License-Identifier: GPL-3.0-or-later
// Plain cells drawn from kept layouts, placed as the common style places item text.
#include "preparedtextdelegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QPainter>
#include <QStyle>

namespace {

bool isOneLine(const QString &text)
{
    for (const QChar c : text) {
        if (c == u'\n' || c == u'\r' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator)
            return false;
    }
    return true;
}

} // namespace

const QStaticText &PreparedTextDelegate::prepared(const QStyleOptionViewItem &option, int width) const
{
    if (option.font != m_font || option.font.resolveMask() != m_font.resolveMask()) {
        m_texts.clear();
        m_font = option.font;
    }
    const Qt::Alignment alignment = QStyle::visualAlignment(option.direction, option.displayAlignment);
    const Key key{option.text, width,
                  int(alignment) | int(option.textElideMode) << 24 |
                      (option.direction == Qt::RightToLeft ? 1 << 30 : 0)};
    if (QStaticText *text = m_texts.object(key))
        return *text;
    // Cut as the style cuts a line too long for its cell, then laid out across the cell's width
    // so that the alignment places it as the style's line does.
    const QFontMetricsF metrics(option.font);
    QString shown = option.text;
    if (metrics.horizontalAdvance(shown) > width)
        shown = QFontMetrics(option.font).elidedText(shown, option.textElideMode, width);
    auto *text = new QStaticText(shown);
    text->setTextFormat(Qt::PlainText);
    QTextOption layout(alignment);
    layout.setWrapMode(QTextOption::ManualWrap);
    layout.setTextDirection(option.direction);
    text->setTextOption(layout);
    text->setTextWidth(width);
    text->prepare(QTransform(), option.font);
    m_texts.insert(key, text);
    return *text;
}

void PreparedTextDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                                 const QModelIndex &index) const
{
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QWidget *widget = opt.widget;
    const QStyle *style = widget ? widget->style() : QApplication::style();
    // Fusion draws an item's text where the common style puts it; another style, a proxy or a
    // style sheet may not.
    constexpr auto others = QStyleOptionViewItem::HasDecoration | QStyleOptionViewItem::HasCheckIndicator |
                            QStyleOptionViewItem::WrapText;
    if (qstrcmp(style->metaObject()->className(), "QFusionStyle") != 0 || (opt.features & others) ||
        (opt.state & (QStyle::State_HasFocus | QStyle::State_Editing)) ||
        opt.decorationPosition != QStyleOptionViewItem::Left || !isOneLine(opt.text)) {
        QStyledItemDelegate::paint(painter, option, index);
        return;
    }
    painter->save();
    painter->setClipRect(opt.rect);
    style->drawPrimitive(QStyle::PE_PanelItemViewItem, &opt, painter, widget);
    if (!opt.text.isEmpty()) {
        QPalette::ColorGroup group =
            opt.state & QStyle::State_Enabled ? QPalette::Normal : QPalette::Disabled;
        if (group == QPalette::Normal && !(opt.state & QStyle::State_Active))
            group = QPalette::Inactive;
        painter->setPen(opt.palette.color(
            group, opt.state & QStyle::State_Selected ? QPalette::HighlightedText : QPalette::Text));
        const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
        const QRect textRect = opt.rect.adjusted(margin, 0, -margin, 0);
        const QStaticText &text = prepared(opt, textRect.width());
        // Upright as the style centres its layout: by the height in whole pixels.
        const QRect placed = QStyle::alignedRect(opt.direction, opt.displayAlignment & Qt::AlignVertical_Mask,
                                                 text.size().toSize(), textRect);
        painter->setFont(opt.font);
        painter->drawStaticText(QPointF(textRect.x(), placed.top()), text);
    }
    painter->restore();
}
