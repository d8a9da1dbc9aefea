// SPDX-License-Identifier: GPL-3.0-or-later
// Keys of the menu commands.
#pragma once

#include <QAction>
#include <QKeySequence>

// The platform's keys for a standard command, or the usual one where the platform gives none
// (some themes, qt6ct's among them, have no key for "Выход" and "Сохранить как").
inline void setStandardShortcut(QAction *action, QKeySequence::StandardKey key, QKeyCombination fallback)
{
    const QList<QKeySequence> keys = QKeySequence::keyBindings(key);
    if (keys.isEmpty())
        action->setShortcut(QKeySequence(fallback));
    else
        action->setShortcuts(keys);
}
