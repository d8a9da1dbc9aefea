// SPDX-License-Identifier: GPL-3.0-or-later
// The status line's text about the open file.
#include "statuslabel.h"

#include <QPainter>
#include <QStyle>

StatusLabel::StatusLabel(QWidget *parent) : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
}

void StatusLabel::setParts(const QString &before, const QString &folder, const QString &after)
{
    m_before = before;
    m_folder = folder;
    m_after = after;
    const QString whole = before + folder + after;
    setText(whole); // what screen readers and tests read: always whole
    setToolTip(whole);
    update();
}

QString StatusLabel::shownText() const
{
    const QFontMetrics metrics = fontMetrics();
    const int room = contentsRect().width();
    if (metrics.horizontalAdvance(text()) <= room || m_folder.isEmpty())
        return metrics.elidedText(text(), Qt::ElideMiddle, room);
    const int rest = room - metrics.horizontalAdvance(m_before + m_after);
    if (rest < metrics.horizontalAdvance(QStringLiteral("…/")))
        return metrics.elidedText(m_before + m_after, Qt::ElideLeft, room);
    return m_before + metrics.elidedText(m_folder, Qt::ElideMiddle, rest) + m_after;
}

QSize StatusLabel::minimumSizeHint() const
{
    // The status bar may be as narrow as the window: the text gives way, not the window.
    return QSize(0, QLabel::minimumSizeHint().height());
}

void StatusLabel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    style()->drawItemText(&painter, contentsRect(), int(alignment()), palette(), isEnabled(), shownText(),
                          foregroundRole());
}
