// SPDX-License-Identifier: GPL-3.0-or-later
#include "datetyping.h"

#include <QDateTimeEdit>
#include <QEvent>
#include <QLineEdit>
#include <QMouseEvent>

namespace {

class PartOnClick : public QObject
{
public:
    PartOnClick(QDateTimeEdit *picker, QObject *text) : QObject(picker), m_picker(picker)
    {
        text->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        // after the line edit has put its cursor where the click was; a drag selects as it will
        if (event->type() == QEvent::MouseButtonRelease &&
            static_cast<QMouseEvent *>(event)->button() == Qt::LeftButton) {
            auto *text = m_picker->findChild<QLineEdit *>();
            if (text && !text->hasSelectedText())
                m_picker->setSelectedSection(m_picker->currentSection());
        }
        return false;
    }

private:
    QDateTimeEdit *m_picker;
};

} // namespace

void selectPartOnClick(QDateTimeEdit *picker)
{
    if (auto *text = picker->findChild<QLineEdit *>())
        new PartOnClick(picker, text);
}
