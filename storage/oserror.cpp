// SPDX-License-Identifier: GPL-3.0-or-later
// Russian texts for the reasons the system gives when a file cannot be read or written.
#include "oserror.h"

#include "openfile.h"

#include <QCoreApplication>
#include <QDir>

#include <cerrno>
#include <cstring>

namespace storage {

// Turns error numbers into Russian texts that give the reason a file operation failed.
// systemErrorText() is the general table; shareErrorText() and folderErrorText() reword the few
// codes that mean more on a share or for a folder, and hand the rest to it. interruptedSaveText()
// stands apart: it takes no error number and builds its advice from two paths.
QString systemErrorText(int errnum)
{
    switch (errnum) {
    // The program's own codes start at 0x10000, above the errno values, so both kinds can share
    // one switch without clashing.
    case kNotRegularFile:
        return QCoreApplication::translate("storage", "это не обычный файл (канал, устройство или сокет)");
    case kUntrustedLink:
        return QCoreApplication::translate(
            "storage", "это символическая ссылка другого пользователя в папке, которую могут менять "
                       "другие: по такой ссылке программа не переходит");
    case kChangedWhileRead:
        return QCoreApplication::translate(
            "storage", "файл менялся, пока его читали: другая программа записывает его прямо сейчас");
    case ENOSPC:
        return QCoreApplication::translate("storage", "на диске нет свободного места");
    case EDQUOT:
        return QCoreApplication::translate("storage", "превышена дисковая квота");
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("storage", "нет прав доступа");
    case EROFS:
        return QCoreApplication::translate("storage", "файловая система доступна только для чтения");
    // The number alone does not tell whether the file or a folder on its path is missing, so the
    // text names both.
    case ENOENT:
        return QCoreApplication::translate("storage", "папка или файл не существует");
    case ENOTDIR:
        return QCoreApplication::translate("storage", "часть пути не является папкой");
    case EISDIR:
        return QCoreApplication::translate("storage", "это папка, а не файл");
    case EIO:
        return QCoreApplication::translate("storage", "ошибка ввода-вывода");
    case EFBIG:
        return QCoreApplication::translate("storage", "файл слишком велик для файловой системы");
    case ENAMETOOLONG:
        return QCoreApplication::translate("storage", "слишком длинное имя файла");
    case EMFILE:
    case ENFILE:
        return QCoreApplication::translate("storage", "открыто слишком много файлов");
    case ENOMEM:
        return QCoreApplication::translate("storage", "недостаточно памяти");
    case ETXTBSY:
    case EBUSY:
        return QCoreApplication::translate("storage", "файл занят другой программой");
    case ESTALE:
        return QCoreApplication::translate("storage", "сетевой файл стал недоступен");
    // A link refused by openForReading() does not arrive here: it turns the ELOOP of its open()
    // into kUntrustedLink. From resolveLinks() this code means that the bound of 40 links was
    // passed.
    case ELOOP:
        return QCoreApplication::translate("storage", "слишком много символических ссылок");
    // These codes all come down to a lost connection and call for the same steps from the user, so
    // they share one text.
    case ENOTCONN:
    case ESHUTDOWN:
    case ECONNABORTED:
    case ECONNRESET:
    case ECONNREFUSED:
    case ETIMEDOUT:
    case EHOSTDOWN:
    case EHOSTUNREACH:
    case ENETUNREACH:
    case ENETDOWN:
        return QCoreApplication::translate(
            "storage", "нет связи с сервером общей папки: сервер недоступен или папка отключена. "
                       "Проверьте сеть и подключите папку снова");
    default:
        break;
    }
    // A code without a case still gives its number and the C library's own description, which is
    // in the locale's encoding, hence fromLocal8Bit().
    return QCoreApplication::translate("storage", "системная ошибка %1 (%2)")
        .arg(errnum)
        .arg(QString::fromLocal8Bit(std::strerror(errnum)));
}

// Only the number is passed in, so the caller has to know already that the file lies on a share;
// for a local disk the EIO text here would mislead.
QString shareErrorText(int errnum)
{
    switch (errnum) {
    case EIO:
        return QCoreApplication::translate(
            "storage", "ошибка ввода-вывода: сервер общей папки не отвечает или папка отключена. "
                       "Проверьте сеть и подключите папку снова");
    // systemErrorText() has no case for EEXIST, so without this one the user would see only a
    // numbered system error.
    case EEXIST:
        return QCoreApplication::translate(
            "storage", "файл на сервере занят другой программой (возможно, его сейчас записывает "
                       "программа под Windows): повторите сохранение чуть позже");
    default:
        return systemErrorText(errnum);
    }
}

QString interruptedSaveText(bool exists, const QString &copy, const QString &path)
{
    // With `exists` true the file is there but its content is damaged; otherwise nothing stands
    // under its name.
    const QString what = exists ? QCoreApplication::translate("storage", "файл пуст или обрезан")
                                : QCoreApplication::translate("storage", "файла нет на месте");
    // The three values go into one arg() call, which replaces all markers in a single pass.
    // Chained calls would also search text already inserted, so a copy named "a%3.txt" would have
    // the path put inside its name. %2 and %3 each occur twice, and both places are filled.
    return QCoreApplication::translate(
               "storage", "%1: прошлая запись этого файла была прервана, а его прежнее содержимое "
                          "лежит рядом, в копии «%2». Чтобы вернуть его, скопируйте эту копию в «%3» "
                          "(например, cp \"%2\" \"%3\") и повторите сохранение")
        .arg(what, QDir::toNativeSeparators(copy), QDir::toNativeSeparators(path));
}

// Names the folder for the codes that concern the folder itself. Other codes, such as ENOSPC or
// EROFS, get the general text, in which the folder does not appear. The permission text speaks of
// writing, so this suits a failure to create or replace something in the folder, not a failure to
// read it.
QString folderErrorText(int errnum, const QString &folder)
{
    const QString name = QDir::toNativeSeparators(folder);
    switch (errnum) {
    case EACCES:
    case EPERM:
        return QCoreApplication::translate("storage", "нет прав на запись в папку «%1»").arg(name);
    case ENOENT:
        return QCoreApplication::translate("storage", "папка «%1» не существует").arg(name);
    case ENOTDIR:
        return QCoreApplication::translate("storage", "«%1» не является папкой").arg(name);
    default:
        return systemErrorText(errnum);
    }
}

} // namespace storage
