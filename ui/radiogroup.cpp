// SPDX-License-Identifier: GPL-3.0-or-later
// A group of radio buttons with an item index.
#include "radiogroup.h"

#include <QButtonGroup>
#include <QRadioButton>

// Keeps a button's id in the group equal to its place in m_buttons, so the checked id is the item
// index. The design's buttons must be adopted before an index can be set.
TRadioGroup::TRadioGroup(QWidget *parent) : QGroupBox(parent), m_group(new QButtonGroup(this))
{
    // A switch toggles two buttons; reporting just the checked one gives one signal.
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked)
            Q_EMIT itemIndexChanged(id);
    });
}

void TRadioGroup::adoptButtons()
{
    for (QRadioButton *b : findChildren<QRadioButton *>(QString(), Qt::FindDirectChildrenOnly)) {
        if (m_buttons.contains(b))
            continue;
        // The size before appending is the next index: 2 for the third button.
        m_group->addButton(b, int(m_buttons.size()));
        m_buttons.append(b);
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
    // `old` is valid here, as it differs from -1.
    m_buttons[old]->setChecked(false);
    m_group->setExclusive(true);
    Q_EMIT itemIndexChanged(-1);
}
