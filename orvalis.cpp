// Орвалис: the entry point. Creates the five windows in their order and runs the event loop.
#include "ABOUT.h"
#include "Unit2.h"
#include "addedit_unit.h"
#include "addedit_unit2.h"
#include "commandline.h"
#include "main.h"
#include "prompts.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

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

} // namespace

int main(int argc, char **argv)
{
    Application app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("orvalis"));
    QApplication::setApplicationDisplayName(kProgramName);
    QApplication::setApplicationVersion(QStringLiteral(ORVALIS_VERSION));

    const CommandLine command = CommandLine::parse(QApplication::arguments().mid(1));
    switch (command.action) {
    case CommandLine::Action::Help:
        print(stdout, CommandLine::helpText());
        return 0;
    case CommandLine::Action::Version:
        print(stdout, QStringLiteral("orvalis %1\n").arg(QStringLiteral(ORVALIS_VERSION)));
        return 0;
    case CommandLine::Action::UsageError:
        print(stderr, QStringLiteral("orvalis: %1\n%2").arg(command.error, CommandLine::helpText()));
        return 2;
    case CommandLine::Action::Run:
        break;
    }

    // Qt's own dialogs and buttons in Russian.
    QTranslator qtTranslator;
    if (qtTranslator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QApplication::installTranslator(&qtTranslator);

    TForm1 form1(&app.prompts);
    TEdit_frm editFrm(&form1);
    TEdit_frm2 editFrm2(&form1);
    TForm2 form2(&form1);
    TAboutBox aboutBox(&form1);
    form1.setWindows({&editFrm, &editFrm2, &form2, &aboutBox});
    form1.takeCommandLine(command.fileName);
    form1.show();
    return QApplication::exec();
}
