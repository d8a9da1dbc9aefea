// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon.
#include "icon.h"

QIcon programIcon()
{
    // The images live in a static library: make sure its resources are linked in.
    Q_INIT_RESOURCE(orvalis);
    QIcon icon;
    for (int size : {16, 24, 32, 48})
        icon.addFile(QStringLiteral(":/icons/orvalis-%1.png").arg(size), QSize(size, size));
    return icon;
}
