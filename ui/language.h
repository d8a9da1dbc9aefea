// SPDX-License-Identifier: GPL-3.0-or-later
// The interface's language. The texts are written in Russian; another language comes from a
// translation built into the program, chosen by the user's languages in their order.
#pragma once

#include <QString>
#include <QStringList>

namespace orvalis {

// The first of `languages` (as QLocale::uiLanguages() names them, "en-GB", "ru") that the
// program speaks: "ru", or a language it has a translation for. Russian when it speaks none.
QString interfaceLanguage(const QStringList &languages);

// Installs the translations of `language` (as interfaceLanguage() gives it): the program's
// own and Qt's. Any installed before are removed first.
void installTranslations(const QString &language);

} // namespace orvalis
