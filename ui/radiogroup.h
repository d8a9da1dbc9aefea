// SPDX-License-Identifier: GPL-3.0-or-later
// A group of radio buttons with an item index, where -1 means that nothing is chosen.
#pragma once

#include <QGroupBox>
#include <QList>

class QButtonGroup;
class QRadioButton;

class TRadioGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex NOTIFY itemIndexChanged)

public:
    explicit TRadioGroup(QWidget *parent = nullptr);

    // Takes the radio buttons the design placed in the group, in their order.
    void adoptButtons();
    QRadioButton *button(int index) const { return m_buttons.value(index); }

    int itemIndex() const;
    void setItemIndex(int index);

Q_SIGNALS:
    // Emitted whenever the chosen item changes, by the user or by setItemIndex().
    void itemIndexChanged(int index);

private:
    QButtonGroup *m_group;
    QList<QRadioButton *> m_buttons;
};
