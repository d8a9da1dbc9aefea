// SPDX-License-Identifier: GPL-3.0-or-later
// The program's command line.
#include "commandline.h"

#include "filename.h"

#include <QCoreApplication>

// Turns the program's arguments into one result: a file to open, a request for help or the
// version, or an error with its message. The argc/argv overload decodes the arguments, drops those
// that Qt's application classes read themselves and passes the rest to the list overload, which
// decides. The scan ends at the first argument that settles the action, so --help wins over a
// wrong option after it but not over one before it. Two files are refused only after the scan, so
// a later --help still wins.
CommandLine CommandLine::parse(const QStringList &arguments)
{
    CommandLine result;
    bool optionsEnded = false;
    QStringList files;
    for (const QString &arg : arguments) {
        if (!optionsEnded && arg == u"--") {
            optionsEnded = true;
        } else if (!optionsEnded && (arg == u"--help" || arg == u"-h")) {
            result.action = Action::Help;
            return result;
        } else if (!optionsEnded && arg == u"--version") {
            result.action = Action::Version;
            return result;
        } else if (!optionsEnded && arg.startsWith(u'-') && arg.size() > 1) {
            result.action = Action::UsageError;
            result.error = QCoreApplication::translate("CommandLine", "неизвестный параметр «%1»").arg(arg);
            return result;
        } else {
            // Plain names end up here, and so do a lone "-" and whatever follows the first "--",
            // even a name such as -x.har.
            files.append(arg);
        }
    }
    if (files.size() > 1) {
        result.action = Action::UsageError;
        result.error = QCoreApplication::translate("CommandLine", "можно указать только один файл");
        return result;
    }
    // With no file named, value(0) gives an empty string and the action is still Run.
    result.fileName = files.value(0);
    return result;
}

CommandLine CommandLine::parse(int argc, char **argv)
{
    // The options QGuiApplication and QApplication take, those with a value first.
    static const QStringList withValue = {QStringLiteral("platform"),
                                          QStringLiteral("platformpluginpath"),
                                          QStringLiteral("platformtheme"),
                                          QStringLiteral("plugin"),
                                          QStringLiteral("qwindowgeometry"),
                                          QStringLiteral("qwindowicon"),
                                          QStringLiteral("qwindowtitle"),
                                          QStringLiteral("session"),
                                          QStringLiteral("style"),
                                          QStringLiteral("stylesheet"),
                                          QStringLiteral("display"),
                                          QStringLiteral("geometry"),
                                          QStringLiteral("title"),
                                          QStringLiteral("name"),
                                          QStringLiteral("visual"),
                                          QStringLiteral("ncols"),
                                          QStringLiteral("cmap")};
    static const QStringList flags = {QStringLiteral("reverse"), QStringLiteral("widgetcount"),
                                      QStringLiteral("nograb"), QStringLiteral("dograb"),
                                      QStringLiteral("sync")};
    QStringList arguments;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const QString arg = storage::decodeFileName(argv[i]);
        // The "--" itself is passed on as well, so that the list overload ends the options at the
        // same place.
        if (!optionsEnded && arg == u"--")
            optionsEnded = true;
        if (!optionsEnded && arg.startsWith(u'-') && !arg.startsWith(u"--")) {
            const QString name = arg.mid(1).section(u'=', 0, 0);
            if (withValue.contains(name)) {
                // "-style fusion" takes up two arguments, "-style=fusion" only one. Without the
                // skip, fusion would be taken for the file to open.
                if (!arg.contains(u'='))
                    ++i;
                continue;
            }
            if (flags.contains(name) || name.startsWith(u"qmljsdebugger"))
                continue;
        }
        // What is not in the lists, -h included, stays for the list overload to answer or refuse.
        arguments.append(arg);
    }
    return parse(arguments);
}

QString CommandLine::helpText()
{
    // Works before an application object exists: with no translator installed, translate gives
    // back this source text.
    return QCoreApplication::translate(
        "CommandLine", "Использование: orvalis [ФАЙЛ.har | ПАПКА]\n"
                       "Редактор характеристик. Открывает ФАЙЛ при запуске; если его нет,\n"
                       "начинает новую характеристику, которая будет сохранена в него.\n"
                       "ПАПКА открывается в картотеке: все характеристики папки и её подпапок.\n\n"
                       "  -h, --help  показать эту справку\n"
                       "  --version   показать версию\n");
}
