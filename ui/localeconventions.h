// SPDX-License-Identifier: GPL-3.0-or-later
// The conventions Qt's own dialogs follow when the system gives no language at all.
#pragma once

namespace orvalis {

// Under the C or POSIX locale (a machine without a generated Russian locale), the program reads
// and writes with Russian conventions; this makes Qt's standard dialogs (the dates and sizes of
// the file dialog, the calendar's month names) follow them too, so that the window speaks one
// language. Must run before the application object exists; the process's own locale and its
// environment are left as they were.
void followRussianConventionsUnderTheCLocale();

// Whether the system's locale (LC_ALL, LC_TIME, LC_NUMERIC, LANG) names no language.
bool systemLocaleIsC();

} // namespace orvalis
