// SPDX-License-Identifier: GPL-3.0-or-later
// Russian texts for the reasons the system gives when a file cannot be read or written.
#include "oserror.h"

#include "openfile.h"

#include <QDir>

#include <cerrno>
#include <cstring>

namespace storage {

QString systemErrorText(int errnum)
{
    switch (errnum) {
    case kNotRegularFile:
        return QStringLiteral("это не обычный файл (канал, устройство или сокет)");
    case kUntrustedLink:
        return QStringLiteral("это символическая ссылка другого пользователя в папке, которую могут менять "
                              "другие: по такой ссылке программа не переходит");
    case kChangedWhileRead:
        return QStringLiteral("файл менялся, пока его читали: другая программа записывает его прямо сейчас");
    case ENOSPC:
        return QStringLiteral("на диске нет свободного места");
    case EDQUOT:
        return QStringLiteral("превышена дисковая квота");
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав доступа");
    case EROFS:
        return QStringLiteral("файловая система доступна только для чтения");
    case ENOENT:
        return QStringLiteral("папка или файл не существует");
    case ENOTDIR:
        return QStringLiteral("часть пути не является папкой");
    case EISDIR:
        return QStringLiteral("это папка, а не файл");
    case EIO:
        return QStringLiteral("ошибка ввода-вывода");
    case EFBIG:
        return QStringLiteral("файл слишком велик для файловой системы");
    case ENAMETOOLONG:
        return QStringLiteral("слишком длинное имя файла");
    case EMFILE:
    case ENFILE:
        return QStringLiteral("открыто слишком много файлов");
    case ENOMEM:
        return QStringLiteral("недостаточно памяти");
    case ETXTBSY:
    case EBUSY:
        return QStringLiteral("файл занят другой программой");
    case ESTALE:
        return QStringLiteral("сетевой файл стал недоступен");
    case ELOOP:
        return QStringLiteral("слишком много символических ссылок");
    default:
        break;
    }
    return QStringLiteral("системная ошибка %1 (%2)")
        .arg(errnum)
        .arg(QString::fromLocal8Bit(std::strerror(errnum)));
}

QString folderErrorText(int errnum, const QString &folder)
{
    const QString name = QDir::toNativeSeparators(folder);
    switch (errnum) {
    case EACCES:
    case EPERM:
        return QStringLiteral("нет прав на запись в папку «%1»").arg(name);
    case ENOENT:
        return QStringLiteral("папка «%1» не существует").arg(name);
    case ENOTDIR:
        return QStringLiteral("«%1» не является папкой").arg(name);
    default:
        return systemErrorText(errnum);
    }
}

} // namespace storage
