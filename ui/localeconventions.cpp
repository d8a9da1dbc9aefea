// SPDX-License-Identifier: GPL-3.0-or-later
// The conventions Qt's own dialogs follow when the system gives no language at all.
#include "localeconventions.h"

#include <QByteArray>
#include <QLocale>

namespace orvalis {
namespace {

// The locale name a category takes, as the C library and Qt read the environment.
QByteArray localeFor(const char *category)
{
    for (const char *variable : {"LC_ALL", category, "LANG"}) {
        const QByteArray value = qgetenv(variable);
        if (!value.isEmpty())
            return value;
    }
    return QByteArray();
}

bool namesNoLanguage(const QByteArray &name)
{
    return name.isEmpty() || name == "C" || name == "POSIX" || name.startsWith("C.");
}

} // namespace

bool systemLocaleIsC()
{
    return namesNoLanguage(localeFor("LC_TIME")) && namesNoLanguage(localeFor("LC_NUMERIC"));
}

void followRussianConventionsUnderTheCLocale()
{
    if (!systemLocaleIsC())
        return;
    // Qt reads the system locale from the environment once, at its first use: it is shown a
    // Russian one for that moment, and the environment gets its old value back at once.
    const bool had = qEnvironmentVariableIsSet("LC_ALL");
    const QByteArray old = qgetenv("LC_ALL");
    qputenv("LC_ALL", "ru_RU.UTF-8");
    (void)QLocale::system();
    if (had)
        qputenv("LC_ALL", old);
    else
        qunsetenv("LC_ALL");
    QLocale::setDefault(QLocale(QLocale::Russian, QLocale::Russia));
}

} // namespace orvalis
