// SPDX-License-Identifier: GPL-3.0-or-later
// The desktop's list of recently used files, XDG_DATA_HOME/recently-used.xbel, which GTK and KDE
// programs keep together and file choosers, GNOME Files and the shell show.
#pragma once

#include <QDateTime>
#include <QString>

namespace desktoprecent {

struct Application
{
    QString name; // the desktop ID: "org.example.orvalis"
    QString exec; // how it opens a file: "'orvalis %u'"
};

// XDG_DATA_HOME/recently-used.xbel.
QString listFile();

// Puts `path` into the list as used now by `app`, or marks it used again: merged with every
// entry and every detail other programs keep there, and written whole or not at all (0600 for
// a new list). Returns false and sets *error (in Russian) when the list could not be read or
// written; a list that is no XBEL is left as it is.
bool add(const QString &path, const QString &mimeType, const Application &app, QString *error,
         const QDateTime &now = QDateTime::currentDateTimeUtc(), const QString &list = listFile());

} // namespace desktoprecent
