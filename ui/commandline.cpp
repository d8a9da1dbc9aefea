// The program's command line.
#include "commandline.h"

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
            result.error = QStringLiteral("неизвестный параметр «%1»").arg(arg);
            return result;
        } else {
            files.append(arg);
        }
    }
    if (files.size() > 1) {
        result.action = Action::UsageError;
        result.error = QStringLiteral("можно указать только один файл");
        return result;
    }
    result.fileName = files.value(0);
    return result;
}

QString CommandLine::helpText()
{
    return QStringLiteral("Использование: orvalis [ФАЙЛ.har]\n"
                          "Редактор характеристик. Открывает ФАЙЛ при запуске; если его нет,\n"
                          "начинает новую характеристику, которая будет сохранена в него.\n\n"
                          "  -h, --help  показать эту справку\n"
                          "  --version   показать версию\n");
}
