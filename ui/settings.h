// SPDX-License-Identifier: GPL-3.0-or-later
// Values the maker supplies with the program, set when it is built.
#pragma once

#include "usersettings.h"

#include <QCoreApplication>
#include <QString>

#include <memory>

namespace orvalis {

inline QString siteUrl()
{
    return QStringLiteral(ORVALIS_SITE_URL);
}
inline QString supportEmail()
{
    return QStringLiteral(ORVALIS_SUPPORT_EMAIL);
}
inline QString makerLine()
{
    return QStringLiteral(ORVALIS_MAKER);
}
inline QString packageName()
{
    return QStringLiteral(ORVALIS_PACKAGE_NAME);
}
inline QString packageUrl()
{
    return QStringLiteral(ORVALIS_PACKAGE_URL);
}
// The program is free software; the about box says so under the maker's line.
inline QString licenceLine()
{
    return QCoreApplication::translate("TAboutBox",
                                       "Свободная программа: GNU GPL версии 3 или более поздней.");
}
// The help file, looked up with the program's data files and then in the current folder.
inline const char *const kHelpFile = "Orvalis.chm";
// Underscores, as the mail programs of the Windows version were always given it.
inline QString mailSubject()
{
    return QStringLiteral("Ошибка_в_программе_Орвалис");
}

// The user's own settings of the program (recent files, the window's place, the blank): one
// object for the program, which reads the file once and again only when it has changed.
inline UserSettings &userSettings()
{
    static std::unique_ptr<UserSettings> settings;
    // a test, or the user's environment, may name another configuration folder
    if (!settings || settings->path() != UserSettings::defaultPath())
        settings = std::make_unique<UserSettings>();
    return *settings;
}

} // namespace orvalis
