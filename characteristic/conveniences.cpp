// SPDX-License-Identifier: GPL-3.0-or-later
#include "conveniences.h"

#include "partialdate.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

namespace har {

QString safeFileName(QStringView name)
{
    QString out;
    out.reserve(name.size());
    // Every white-space or refused character becomes a plain space, and a space is dropped at the
    // start or after another. «  A/ B.» is thus built as «A B.», and the loop below takes the dot.
    for (const QChar c : name) {
        const bool refused =
            c.unicode() < 0x20 || c.unicode() == 0x7f || QStringView(u"\\/:*?\"<>|").contains(c);
        const QChar put = refused || c.isSpace() ? QChar(u' ') : c;
        if (put == u' ' && (out.isEmpty() || out.endsWith(u' ')))
            continue;
        out += put;
    }
    // Both characters are tested on each turn because they can alternate: «A. .» has to shrink to
    // «A».
    while (out.endsWith(u' ') || out.endsWith(u'.'))
        out.chop(1);
    return out;
}

QString proposedFileName(const TCharacteristic &record, QStringView suffix)
{
    // An absent part leaves a doubled or trailing space in the joined text, which safeFileName()
    // removes, so a surname alone gives just the surname.
    QString base =
        safeFileName(QStringList({record.surname, record.givenName, record.patronymic}).join(u' '));
    if (base.isEmpty())
        base = QStringLiteral("Характеристика");
    return base + u'.' + suffix.toString();
}

QString freeFileName(const QString &fileName)
{
    if (!QFileInfo::exists(fileName))
        return fileName;
    const QFileInfo info(fileName);
    // Only the last suffix is split off, so «a.b.har» goes on to «a.b (2).har».
    const QString stem = info.completeBaseName();
    const QString suffix = info.suffix().isEmpty() ? QString() : u'.' + info.suffix();
    for (int n = 2;; ++n) {
        const QString candidate =
            info.dir().filePath(QStringLiteral("%1 (%2)%3").arg(stem).arg(n).arg(suffix));
        if (!QFileInfo::exists(candidate))
            return candidate;
    }
}

std::optional<QString> birthDateFromTyped(QStringView typed)
{
    const QString text = typed.trimmed().toString();
    if (text.isEmpty())
        return std::nullopt;
    // day and month of one or two digits or question marks, the year of four or its marks
    static const QRegularExpression form(QStringLiteral(
        "^(?:(?:(\\d{1,2}|\\?{1,2})[./\\- ])?(\\d{1,2}|\\?{1,2})[./\\- ])?(\\d{4}|\\?{1,4})$"));
    // The day's group sits inside the month's, so parts are dropped from the left: «05.1980» is
    // month and year, and the day's capture is empty.
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return std::nullopt;
    const auto part = [](const QString &p, int width) {
        // An absent part and one of question marks both become marks at full width; digits are
        // padded with zeros, «5» to «05».
        if (p.isEmpty() || p.startsWith(u'?'))
            return QString(width, u'?');
        return p.rightJustified(width, u'0');
    };
    const QString result =
        part(m.captured(1), 2) + u'/' + part(m.captured(2), 2) + u'/' + part(m.captured(3), 4);
    // what the dialog's form cannot hold (a 13th month, the 30th of February) stays as typed
    const std::optional<PartialDate> date = PartialDate::parse(result);
    if (!date || date->isEmpty())
        return std::nullopt;
    return date->text();
}

} // namespace har
