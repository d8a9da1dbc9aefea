// SPDX-License-Identifier: GPL-3.0-or-later
#include "lockmessages.h"

#include "filelock.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace har {

namespace {

QString timeText(const QDateTime &when)
{
    // An invalid time gives an empty string here, and a valid one reads like 14:05 09.03.2024.
    return when.toString(QStringLiteral("HH:mm dd.MM.yyyy"));
}

// When the holder last said it holds the lock.
QString lastRenewed(const storage::LockHolder &holder)
{
    // A holder whose refresh time is missing or unreadable falls back to the time it took the
    // lock, so the message still has a time to show.
    return timeText(holder.refreshed.isValid() ? holder.refreshed : holder.since);
}

} // namespace

bool isOpenInWindow(const storage::LockHolder &holder)
{
    // The comparison is exact and case-sensitive; a holder with another program name, or with
    // none, counts as a writer.
    return holder.program == u"orvalis";
}

bool waitsForHolder(const storage::LockHolder &holder)
{
    // The blocker is not looked at here: a folder or a nameless file in the lock's place also
    // gives true, unless its program name is the window's.
    return !isOpenInWindow(holder);
}

bool mayBeForced(const storage::FileLock &lock)
{
    // A live writer's lock with a readable holder meets none of the three conditions, so it can be
    // waited for but not overridden. A non-empty staleError() means that a stale lock was found
    // and its removal failed.
    return isOpenInWindow(lock.holder()) || lock.holder().blocker.blocks() || !lock.staleError().isEmpty();
}

QString lockBlockerText(const storage::LockHolder &holder)
{
    using Kind = storage::LockBlocker::Kind;
    const storage::LockBlocker &b = holder.blocker;
    // Taken before the switch because it needs the user, the host and the time; the kinds below
    // share one sentence that names the object and its owner.
    if (b.kind == Kind::StaleOfAnotherUser)
        return QCoreApplication::translate(
                   "har", "его блокировка (пользователь %1, компьютер %2, последнее обновление в %3) "
                          "устарела, но снять её нельзя: она принадлежит другому пользователю")
            .arg(holder.user, holder.host, lastRenewed(holder));
    QString what;
    // There is no default branch, so a compiler that checks switches over enums can point out a
    // new Kind that has no words here.
    switch (b.kind) {
    case Kind::None:
    case Kind::StaleOfAnotherUser:
        return QString();
    case Kind::SymbolicLink:
        what = QCoreApplication::translate("har", "символическая ссылка");
        break;
    case Kind::Folder:
        what = QCoreApplication::translate("har", "папка");
        break;
    case Kind::Fifo:
        what = QCoreApplication::translate("har", "канал (FIFO)");
        break;
    case Kind::Device:
        what = QCoreApplication::translate("har", "устройство");
        break;
    case Kind::Socket:
        what = QCoreApplication::translate("har", "сокет");
        break;
    case Kind::NoHolder:
        what = QCoreApplication::translate("har", "файл без сведений о том, кто его заблокировал");
        break;
    case Kind::Unreadable:
        what = QCoreApplication::translate("har", "файл, который не удаётся прочитать");
        break;
    }
    // The three texts go into one arg() call, which fills the places in a single pass: a file name
    // that itself contains %2 is not filled in again.
    return QCoreApplication::translate(
               "har", "рядом с ним лежит «%1», но это не блокировка программы, а %2 (владелец — %3)")
        .arg(b.name, what, b.owner);
}

QString lockHeldMessage(const storage::FileLock &lock)
{
    // The guillemets become part of the name here, so the templates below must not add their own.
    QString name = QStringLiteral("«%1»").arg(QFileInfo(lock.path()).fileName());
    if (!lock.otherName().isEmpty())
        name += QCoreApplication::translate("har", " (другое имя файла «%1»)").arg(lock.otherName());
    // The order of the tests matters from here on. A blocker comes first because its user and host
    // may mean nothing, then a stale lock that could not be removed, then the live holders.
    if (lock.holder().blocker.blocks()) {
        QString text = QCoreApplication::translate("har", "Файл %1 заблокирован: %2.")
                           .arg(name, lockBlockerText(lock.holder()));
        if (!lock.staleError().isEmpty())
            text += QCoreApplication::translate("har", " Убрать её не удалось: %1.").arg(lock.staleError());
        return text;
    }
    // Must precede the general stale message, which would print a user and a host that could not
    // be read.
    if (!lock.staleError().isEmpty() && lock.holder().unnamed)
        return QCoreApplication::translate(
                   "har", "Блокировка файла %1, имя владельца которой не удалось прочитать, устарела, но "
                          "снять её не удалось: %2.")
            .arg(name, lock.staleError());
    if (!lock.staleError().isEmpty())
        return QCoreApplication::translate(
                   "har", "Блокировка файла %1 (пользователь %2, компьютер %3, последнее обновление в %4) "
                          "устарела, но снять её не удалось: %5.")
            .arg(name, lock.holder().user, lock.holder().host, lastRenewed(lock.holder()), lock.staleError());
    // A window's stale lock has already returned above, so this speaks of a lock not known to be
    // stale.
    if (isOpenInWindow(lock.holder()))
        return QCoreApplication::translate(
                   "har", "Файл %1 открыт в программе Орвалис: пользователь %2, компьютер %3, с %4.")
            .arg(name, lock.holder().user, lock.holder().host, timeText(lock.holder().since));
    if (lock.holder().unnamed)
        return QCoreApplication::translate("har", "Файл %1 занят: блокировку держит другая программа или "
                                                  "компьютер, имя которого не удалось прочитать. Повторите "
                                                  "позже.")
            .arg(name);
    // What remains is a named writer, the case where a later try may succeed.
    return QCoreApplication::translate("har", "Файл %1 сейчас записывает %2 на %3.")
        .arg(name, lock.holder().user, lock.holder().host);
}

QString lockTakenOverMessage(const storage::FileLock &lock)
{
    // takenOver() is dereferenced below, so this test must stay first.
    if (!lock.takenOver())
        return QString();
    const QString name = QFileInfo(lock.path()).fileName();
    return QCoreApplication::translate(
               "har", "Блокировка файла «%1» (пользователь %2, компьютер %3, последнее обновление "
                      "в %4) оставлена программой, которая уже не работает: она устарела и снята.")
        .arg(name, lock.takenOver()->user, lock.takenOver()->host, lastRenewed(*lock.takenOver()));
}

} // namespace har
