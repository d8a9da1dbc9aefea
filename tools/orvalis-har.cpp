// orvalis-har: reads and writes characteristic files from scripts.
#include "characteristicdocument.h"
#include "harfile.h"
#include "harjson.h"
#include "inifile.h"

#include <QCoreApplication>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>
#include <cstring>
#include <memory>
#include <optional>

namespace {

const char *const kUsage =
    "Использование:\n"
    "  orvalis-har dump FILE                      вывести характеристику в JSON\n"
    "  orvalis-har write FILE                     сохранить характеристику из JSON со стандартного ввода\n"
    "  orvalis-har get FILE SECTION KEY [DEFAULT] вывести значение одного ключа\n"
    "  orvalis-har set FILE SECTION KEY VALUE     записать значение одного ключа\n"
    "  orvalis-har export FILE OUT                сохранить характеристику как документ:\n"
    "                                             OUT.pdf, OUT.odt или OUT.html\n"
    "  orvalis-har --help | --version\n";

void print(FILE *stream, const QByteArray &bytes)
{
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stream);
}

int fail(const QString &message)
{
    print(stderr, "orvalis-har: " + message.toUtf8() + '\n');
    return 1;
}

int usage(const QString &message)
{
    print(stderr, "orvalis-har: " + message.toUtf8() + '\n' + kUsage);
    return 2;
}

// A characteristic to dump or export; here a missing file is an error.
std::optional<TCharacteristic> readExisting(const QString &path, const FormatSettings &fs, QString *error)
{
    TCharacteristic c;
    switch (har::readFile(path, fs, &c, error)) {
    case har::ReadStatus::Failed:
        return std::nullopt;
    case har::ReadStatus::Missing:
        *error = QStringLiteral("файл «%1» не найден").arg(path);
        return std::nullopt;
    case har::ReadStatus::Ok:
        break;
    }
    return c;
}

int dump(const QString &path)
{
    QString error;
    const std::optional<TCharacteristic> c = readExisting(path, FormatSettings::system(), &error);
    if (!c)
        return fail(error);
    print(stdout, har::toJson(*c));
    return 0;
}

int write(const QString &path)
{
    QFile in;
    if (!in.open(stdin, QIODevice::ReadOnly))
        return fail(QStringLiteral("не удалось прочитать стандартный ввод"));
    const QByteArray json = in.readAll();
    TCharacteristic c;
    QString error;
    if (!har::fromJson(json, QDate::currentDate(), &c, &error) ||
        !har::saveFile(c, path, FormatSettings::system(), &error))
        return fail(error);
    return 0;
}

int get(const QStringList &args)
{
    IniFile ini;
    QString error;
    if (!ini.load(args[0], &error))
        return fail(error);
    print(stdout, ini.text(args[1], args[2], args.value(3)).toUtf8() + '\n');
    return 0;
}

int set(const QStringList &args)
{
    IniFile ini;
    QString error;
    if (!ini.load(args[0], &error) || !ini.setValue(args[1], args[2], args[3], &error) ||
        !ini.save(args[0], &error))
        return fail(error);
    return 0;
}

int exportTo(const QString &path, const QString &out)
{
    const doc::Format format = doc::formatOf(out);
    if (format == doc::Format::Unknown)
        return usage(QStringLiteral("формат документа определяется расширением: .pdf, .odt или .html"));
    QString error;
    const FormatSettings fs = FormatSettings::system();
    const std::optional<TCharacteristic> c = readExisting(path, fs, &error);
    if (!c)
        return fail(error);
    if (!doc::exportCharacteristic(*c, out, format, fs, &error))
        return fail(error);
    return 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Documents are laid out with fonts, which need a GUI application, though never a display.
    std::unique_ptr<QCoreApplication> application;
    if (argc > 1 && std::strcmp(argv[1], "export") == 0) {
        if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
            qputenv("QT_QPA_PLATFORM", "offscreen");
        application = std::make_unique<QGuiApplication>(argc, argv);
    } else {
        application = std::make_unique<QCoreApplication>(argc, argv);
    }
    QCoreApplication::setApplicationName(QStringLiteral("orvalis-har"));
    QCoreApplication::setApplicationVersion(QStringLiteral(ORVALIS_VERSION));
    QStringList args = QCoreApplication::arguments().mid(1);
    if (args.isEmpty())
        return usage(QStringLiteral("не указана команда"));
    const QString command = args.takeFirst();
    if (command == u"--help" || command == u"-h") {
        print(stdout, QByteArray("orvalis-har ") + ORVALIS_VERSION +
                          " — чтение и запись файлов характеристик (.har).\n" + kUsage);
        return 0;
    }
    if (command == u"--version") {
        print(stdout, QByteArray("orvalis-har ") + ORVALIS_VERSION + '\n');
        return 0;
    }
    if (command == u"dump" && args.size() == 1)
        return dump(args[0]);
    if (command == u"write" && args.size() == 1)
        return write(args[0]);
    if (command == u"get" && (args.size() == 3 || args.size() == 4))
        return get(args);
    if (command == u"set" && args.size() == 4)
        return set(args);
    if (command == u"export" && args.size() == 2)
        return exportTo(args[0], args[1]);
    if (QStringList{QStringLiteral("dump"), QStringLiteral("write"), QStringLiteral("get"),
                    QStringLiteral("set"), QStringLiteral("export")}
            .contains(command))
        return usage(QStringLiteral("неверное число аргументов команды %1").arg(command));
    return usage(QStringLiteral("неизвестная команда «%1»").arg(command));
}
