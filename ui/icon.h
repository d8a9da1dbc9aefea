// SPDX-License-Identifier: GPL-3.0-or-later
// The program's icon, drawn at 16, 24, 32 and 48 pixels.
#pragma once

#include <QIcon>

QIcon programIcon();
