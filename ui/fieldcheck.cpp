// SPDX-License-Identifier: GPL-3.0-or-later
// Help while typing: fields whose text will not convert when saved.
#include "fieldcheck.h"

#include "listrows.h"

#include <QEvent>
#include <QLineEdit>
#include <QPainter>
#include <QTableWidgetItem>

namespace fieldcheck {
namespace {

const QColor kProblem(0xd0, 0x20, 0x20);

// A red frame on top of the field, so that the platform style still draws the field itself.
class ProblemFrame : public QWidget
{
public:
    // The frame is a child of the field and lies outside any layout, so it takes its size here and
    // then follows the field through the event filter.
    explicit ProblemFrame(QWidget *field) : QWidget(field)
    {
        setObjectName(QStringLiteral("ProblemFrame"));
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        field->installEventFilter(this);
        setGeometry(field->rect());
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Resize)
            setGeometry(parentWidget()->rect());
        // Resize is only observed: returning true would keep the event from the field itself.
        return false;
    }
    void paintEvent(QPaintEvent *) override
    {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        // A pen is centred on its path, so the rectangle is drawn in by half the width: at width 2
        // each side moves 1 inward and the stroke is not clipped.
        const qreal width = qMax<qreal>(2.0, devicePixelRatioF());
        p.setPen(QPen(kProblem, width));
        p.drawRoundedRect(QRectF(rect()).adjusted(width / 2, width / 2, -width / 2, -width / 2), 3, 3);
    }
};

} // namespace

// The parsers are called only for the reason they leave; the parsed value is dropped. Empty text
// skips the number parsers but still goes to the date parser.
QString problem(Kind kind, const QString &text, const FormatSettings &fs)
{
    QString reason;
    switch (kind) {
    case Kind::WholeNumber:
        if (!text.isEmpty())
            parseWholeNumber(text, &reason);
        break;
    case Kind::Decimal:
        if (!text.isEmpty())
            parseDecimal(text, fs, &reason);
        break;
    case Kind::Date:
        parseShortDate(text, fs, &reason);
        break;
    }
    return reason;
}

// The field's own description is taken before the first update() overwrites it, so it can be put
// back once the text converts.
LineEditCheck::LineEditCheck(QLineEdit *edit, Kind kind)
    : QObject(edit), m_edit(edit), m_kind(kind), m_frame(new ProblemFrame(edit)),
      m_description(edit->accessibleDescription())
{
    m_frame->hide();
    connect(edit, &QLineEdit::textChanged, this, &LineEditCheck::update);
    update();
}

void LineEditCheck::update()
{
    m_problem = fieldcheck::problem(m_kind, m_edit->text(), FormatSettings::system());
    m_frame->setVisible(!m_problem.isEmpty());
    m_edit->setToolTip(m_problem);
    m_edit->setAccessibleDescription(m_problem.isEmpty() ? m_description
                                                         : m_problem + QStringLiteral("; ") + m_description);
}

void markKept(QWidget *field, const QString &reason)
{
    // A name of its own keeps this lookup from picking up the frame a LineEditCheck put on the
    // same field.
    static const QString name = QStringLiteral("keptFrame");
    QWidget *frame = field->findChild<QWidget *>(name, Qt::FindDirectChildrenOnly);
    if (!frame && reason.isEmpty())
        return;
    if (!frame) {
        frame = new ProblemFrame(field);
        frame->setObjectName(name);
    }
    frame->setVisible(!reason.isEmpty());
    field->setToolTip(reason);
}

void markDateCell(QTableWidgetItem *item, const FormatSettings &fs)
{
    // A kept text counts only while the cell still shows it unchanged; once edited, it is checked
    // like any other date.
    const bool kept = !item->text().isEmpty() && item->data(kKeptTextRole).toString() == item->text();
    const QString reason =
        kept ? keptReason(Typed<QDate>::keptText(item->text())) : problem(Kind::Date, item->text(), fs);
    // The setters below emit itemChanged; a handler that calls back here finds the tooltip already
    // equal and stops.
    if (item->toolTip() == reason)
        return; // nothing to change: no itemChanged for nothing
    item->setToolTip(reason);
    item->setForeground(reason.isEmpty() ? QBrush() : QBrush(kProblem));
}

} // namespace fieldcheck
