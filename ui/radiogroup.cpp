// A group of radio buttons with an item index.
#include "radiogroup.h"

#include <QButtonGroup>
#include <QGridLayout>
#include <QRadioButton>

TRadioGroup::TRadioGroup(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            Q_EMIT itemIndexChanged(id);
    });
}

void TRadioGroup::setItems(const QStringList &items, int columns)
{
    qDeleteAll(m_buttons);
    m_buttons.clear();
    delete layout();
    auto *grid = new QGridLayout(this);
    for (int i = 0; i < items.size(); ++i) {
        auto *b = new QRadioButton(items[i], this);
        m_buttons.append(b);
        m_group->addButton(b, i);
        grid->addWidget(b, i / columns, i % columns);
    }
}

int TRadioGroup::itemIndex() const
{
    return m_group->checkedId();
}

void TRadioGroup::setItemIndex(int index)
{
    if (index < 0 || index >= m_buttons.size())
        index = -1;
    const int old = itemIndex();
    if (index == old)
        return;
    if (index >= 0) {
        m_buttons[index]->setChecked(true);
        return;
    }
    // An exclusive group cannot uncheck its last button.
    m_group->setExclusive(false);
    m_buttons[old]->setChecked(false);
    m_group->setExclusive(true);
    Q_EMIT itemIndexChanged(-1);
}
