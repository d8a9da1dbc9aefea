// SPDX-License-Identifier: GPL-3.0-or-later
// Орвалис: the entry point. Answers the command line, builds the program (its main window, the
// card index beside it; the dialogs are made when first wanted) and runs the event loop.
#include "commandline.h"
#include "icon.h"
#include "localeconventions.h"
#include "oserror.h"
#include "program.h"
#include "prompts.h"

#include <QApplication>
#include <QDir>
#include <QLibraryInfo>
#include <QTimer>

#include <cerrno>
#include <cstdio>
#include <exception>

namespace {

// No failure ever crosses the event loop: whatever escapes a handler is reported and the
// program goes on.
class Application : public QApplication
{
public:
    using QApplication::QApplication;
    DesktopPrompts prompts;

    bool notify(QObject *receiver, QEvent *event) override
    {
        try {
            return QApplication::notify(receiver, event);
        } catch (const std::exception &e) {
            prompts.reportError(activeWindow(), QString::fromLocal8Bit(e.what()));
        } catch (...) {
            prompts.reportError(activeWindow(), QStringLiteral("Непредвиденная ошибка"));
        }
        return false;
    }
};

void print(FILE *stream, const QString &text)
{
    const QByteArray bytes = text.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

// What was printed must have reached its place: a full disk or a closed pipe behind the
// standard output is a failure, as coreutils make it.
int outputChecked(int code)
{
    errno = 0;
    const bool failed = std::fflush(stdout) != 0 || std::ferror(stdout) != 0;
    const int err = errno;
    if (std::fclose(stdout) != 0 || failed) {
        print(stderr,
              QStringLiteral("orvalis: %1\n")
                  .arg(QCoreApplication::translate("CommandLine", "не удалось записать стандартный вывод: %1")
                           .arg(storage::systemErrorText(failed && err ? err
                                                         : errno       ? errno
                                                                       : EIO))));
        return 1;
    }
    return code;
}

// --help, --version and a usage error, in the interface's language, with no display.
int answerCommandLine(int argc, char **argv)
{
    QCoreApplication core(argc, argv);
    installUserLanguage();
    // parsed again now that the translations are in: its texts are the user's language's
    const CommandLine command = CommandLine::parse(argc, argv);
    switch (command.action) {
    case CommandLine::Action::Help:
        print(stdout, CommandLine::helpText());
        return outputChecked(0);
    case CommandLine::Action::Version:
        print(stdout, QStringLiteral("orvalis %1\n").arg(QStringLiteral(ORVALIS_VERSION)));
        return outputChecked(0);
    case CommandLine::Action::UsageError:
        print(stderr, QStringLiteral("orvalis: %1\n%2").arg(command.error, CommandLine::helpText()));
        return 2;
    case CommandLine::Action::Run:
        break;
    }
    return 0;
}

// Qt aborts when no platform plugin can start. In a Wayland session without XWayland that is a
// missing Wayland plugin: the user is told which package brings it, rather than shown a crash.
bool noPlatformToStart()
{
    if (!qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") || !qEnvironmentVariableIsEmpty("DISPLAY") ||
        qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY"))
        return false;
    const QDir platforms(QLibraryInfo::path(QLibraryInfo::PluginsPath) + QStringLiteral("/platforms"));
    return platforms.entryList({QStringLiteral("libqwayland*")}, QDir::Files).isEmpty();
}

} // namespace

int main(int argc, char **argv)
{
    // The command line first: --help and --version need no display.
    // Read from the bytes the system gave, before Qt turns them into text: a file name that is
    // no UTF-8 is kept as it is (Qt's arguments() would replace its bytes).
    const CommandLine command = CommandLine::parse(argc, argv);
    if (command.action != CommandLine::Action::Run)
        return answerCommandLine(argc, argv);

    if (noPlatformToStart()) {
        QCoreApplication core(argc, argv); // for the translation of the message
        installUserLanguage();
        print(stderr, QStringLiteral("orvalis: %1\n")
                          .arg(QCoreApplication::translate(
                              "CommandLine", "это сеанс Wayland без XWayland, а модуль Qt для Wayland "
                                             "не установлен: установите пакет qt6-wayland")));
        return 1;
    }
    orvalis::followRussianConventionsUnderTheCLocale();
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvalis"));
    installUserLanguage();
    QApplication::setApplicationDisplayName(programName());
    QApplication::setApplicationVersion(QStringLiteral(ORVALIS_VERSION));
    QGuiApplication::setDesktopFileName(QStringLiteral("org.example.orvalis"));
    QApplication::setWindowIcon(programIcon());

    Program program(&app.prompts);
    program.endOnSignals();
    program.form1.show();
    // After the window shows: what crashed instances left, then the command line's file, each
    // with its questions over the window.
    QTimer::singleShot(0, &program.form1, [&] { program.startUp(command.fileName); });
    return QApplication::exec();
}
