// SPDX-License-Identifier: GPL-3.0-or-later
// The card index's list as CSV for spreadsheets.
#include "csvexport.h"

#include "filename.h"

namespace archive {

QStringList listColumns()
{
    return {
        QStringLiteral("Фамилия"),          QStringLiteral("Имя"),       QStringLiteral("Отчество"),
        QStringLiteral("Дата рождения"),    QStringLiteral("Пол"),       QStringLiteral("Адрес регистрации"),
        QStringLiteral("Адрес проживания"), QStringLiteral("Уголовная"), QStringLiteral("Административная"),
        QStringLiteral("Изменён"),          QStringLiteral("Файл")};
}

QString sexText(int sex)
{
    return sex == 0 ? QStringLiteral("мужской") : sex == 1 ? QStringLiteral("женский") : QString();
}

QDateTime modifiedTime(const ArchiveEntry &e)
{
    return QDateTime::fromMSecsSinceEpoch(e.modifiedNs / 1000000);
}

QStringList listCells(const ArchiveEntry &e)
{
    const QString time =
        e.modifiedNs > 0 ? modifiedTime(e).toString(QStringLiteral("dd.MM.yyyy HH:mm")) : QString();
    if (!e.isReadable())
        return {QString(), QString(), QString(), QString(), QString(),     QString(),
                QString(), QString(), QString(), time,      storage::displayFileName(e.relativePath)};
    return {e.surname,
            e.givenName,
            e.patronymic,
            e.birthDate,
            sexText(e.sex),
            e.registrationAddress,
            e.resideAddress,
            QString::number(e.criminal),
            QString::number(e.administrative),
            time,
            storage::displayFileName(e.relativePath)};
}

namespace {

QByteArray field(const QString &text)
{
    QByteArray bytes = text.toUtf8();
    if (!bytes.contains(';') && !bytes.contains('"') && !bytes.contains('\n') && !bytes.contains('\r'))
        return bytes;
    bytes.replace('"', "\"\"");
    return '"' + bytes + '"';
}

QByteArray line(const QStringList &cells)
{
    QByteArray out;
    for (qsizetype i = 0; i < cells.size(); ++i) {
        if (i)
            out += ';';
        out += field(cells[i]);
    }
    return out + "\r\n";
}

} // namespace

QByteArray csv(const QList<const ArchiveEntry *> &entries)
{
    QByteArray out = QByteArrayLiteral("\xEF\xBB\xBF");
    out += line(listColumns() + QStringList{QStringLiteral("Ошибка")});
    for (const ArchiveEntry *e : entries)
        out += line(listCells(*e) + QStringList{e->error});
    return out;
}

} // namespace archive
