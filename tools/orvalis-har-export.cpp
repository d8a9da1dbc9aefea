// SPDX-License-Identifier: GPL-3.0-or-later
// orvalis-har-export: "orvalis-har export FILE OUT". Documents are laid out with fonts, which
// need Qt Gui (never a display), so this part lives in a program of its own.
#include "characteristicdocument.h"
#include "filename.h"
#include "harfile.h"

#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

#include <QDir>

#include <cstdio>
#include <cstdlib>

#include <unistd.h>

namespace {

int fail(const QString &message, int code = 1)
{
    const QByteArray bytes = "orvalis-har: " + message.toUtf8() + '\n';
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    return code;
}

// From cron, su or ssh there is no XDG_RUNTIME_DIR, and Qt says so on every run: a folder of
// our own for this run keeps the error stream for errors.
struct RuntimeFolder
{
    QByteArray path;
    RuntimeFolder()
    {
        if (!qEnvironmentVariableIsEmpty("XDG_RUNTIME_DIR"))
            return;
        QByteArray name = QDir::tempPath().toLocal8Bit() + "/orvalis-runtime-XXXXXX";
        if (::mkdtemp(name.data())) {
            path = name;
            qputenv("XDG_RUNTIME_DIR", path);
        }
    }
    ~RuntimeFolder()
    {
        if (!path.isEmpty())
            ::rmdir(path.constData());
    }
};

} // namespace

int main(int argc, char **argv)
{
    const RuntimeFolder runtime;
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("orvalis-har"));
    QTranslator translator;
    if (translator.load(QLocale(QLocale::Russian), QStringLiteral("qtbase"), QStringLiteral("_"),
                        QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(&translator);
    QStringList args; // the bytes the system gave: names that are no UTF-8 stay the names of their files
    for (int i = 1; i < argc; ++i)
        args.append(storage::decodeFileName(argv[i]));
    if (args.size() != 2)
        return fail(QStringLiteral("использование: orvalis-har export FILE OUT"), 2);
    const doc::Format format = doc::formatOf(args[1]);
    if (format == doc::Format::Unknown)
        return fail(QStringLiteral("формат документа определяется расширением: .pdf, .odt или .html"), 2);
    const FormatSettings fs = FormatSettings::system();
    TCharacteristic c;
    QString error;
    switch (har::readFile(args[0], fs, &c, &error)) {
    case har::ReadStatus::Failed:
        return fail(error);
    case har::ReadStatus::Missing:
        return fail(QStringLiteral("файл «%1» не найден").arg(args[0]));
    case har::ReadStatus::Ok:
        break;
    }
    if (!doc::exportCharacteristic(c, args[1], format, fs, &error))
        return fail(error);
    return 0;
}
