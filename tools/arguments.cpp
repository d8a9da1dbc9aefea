// SPDX-License-Identifier: GPL-3.0-or-later
#include "arguments.h"

#include <QCoreApplication>

namespace cli {

// Results are added to *out as the arguments are read, so after a false return it holds those
// before the bad one.
bool parse(const QStringList &args, const QStringList &flags, const QStringList &valued, Arguments *out,
           QString *error, const QMap<QString, QString> &shortFlags)
{
    bool options = true;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args[i];
        // The size test keeps arg[1] in range; the shortFlags test lets "-0" through, which has no
        // letter.
        const bool looksLikeOption = arg.size() > 1 && arg[0] == u'-' &&
                                     (arg[1] == u'-' || arg[1].isLetter() || shortFlags.contains(arg));
        if (!options || !looksLikeOption) {
            out->operands.append(arg);
            continue;
        }
        if (arg == u"--") {
            options = false;
            continue;
        }
        if (arg == u"-h" || arg == u"--help") {
            out->help = true;
            continue;
        }
        if (arg == u"--version") {
            out->version = true;
            continue;
        }
        const qsizetype eq = arg.indexOf(u'=');
        // "-0" becomes "--null" through shortFlags, and "--date=X" is cut to "--date".
        const QString name = shortFlags.value(arg, eq < 0 ? arg : arg.left(eq));
        // A flag with "=", such as "--force=1", falls through to the error below.
        if (flags.contains(name) && eq < 0) {
            // Kept once, so "list --json --json" does not count as two formats.
            if (!out->flags.contains(name))
                out->flags.append(name);
            continue;
        }
        if (!valued.contains(name)) {
            *error = flags.contains(name)
                         ? QCoreApplication::translate("orvalis-har", "у параметра «%1» не бывает значения")
                               .arg(name)
                         : QCoreApplication::translate("orvalis-har", "неизвестный параметр «%1»").arg(name);
            return false;
        }
        if (eq < 0 && i + 1 == args.size()) {
            *error = QCoreApplication::translate("orvalis-har", "у параметра «%1» нет значения").arg(name);
            return false;
        }
        // The next argument is taken whatever it looks like, even "--help"; ++i keeps the loop
        // from reading it again. "--number=" stores an empty value.
        out->values.insert(name, eq < 0 ? args[++i] : arg.mid(eq + 1));
    }
    return true;
}

} // namespace cli
