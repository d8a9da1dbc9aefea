// SPDX-License-Identifier: GPL-3.0-or-later
// Date pickers typed into after a click as after Tab: the click selects the part under it (the
// day, the month or the year), so that the digits typed next replace it instead of being
// refused by a part that is already full.
#pragma once

class QDateTimeEdit;

void selectPartOnClick(QDateTimeEdit *picker);
