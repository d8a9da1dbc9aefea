// SPDX-License-Identifier: GPL-3.0-or-later
#include "blank.h"

#include "filename.h"
#include "inifile.h"
#include "oserror.h"
#include "paths.h"
#include "readfile.h"
#include "usersettings.h"

#include <QFileInfo>
#include <QRegularExpression>

#include <functional>
#include <utility>

#include <sys/stat.h>

namespace doc {
namespace {

// Converts a blank between its fields and the text values kept under one section, and finds the
// blank file that applies to a path. blankFrom takes a lookup callback, so a department's file and
// the user's settings are decoded by the same rules; blankValues is its counterpart for storing.
// departmentBlank chains the climb through the folders with the size-limited read. The date is
// neither read nor stored here and only passes through filledFrom.
const QString kSection = QStringLiteral("blank");

// A blank is a few lines: more is not a blank.
constexpr qint64 kMaxBlankSize = 64 * 1024;

QString escaped(const QString &value)
{
    QString v = value.trimmed();
    // CRLF goes first: replacing the bare "\n" alone would leave a stray "\r" before each escaped
    // break.
    return v.replace(QStringLiteral("\r\n"), QStringLiteral("\n")).replace(u'\n', QStringLiteral("\\n"));
}

// Ties a key to the field it fills. Reading, storing and merging all loop over this table, so a
// text field added here is covered by all three; organization, stamp and date are handled by hand.
struct Key
{
    const char *name;
    QString Blank::*text;
};
const Key kKeys[] = {{"addressee", &Blank::addressee}, {"place", &Blank::place},
                     {"position", &Blank::position},   {"rank", &Blank::rank},
                     {"signer", &Blank::signer},       {"number", &Blank::number},
                     {"address", &Blank::address},     {"phone", &Blank::phone},
                     {"executor", &Blank::executor},   {"executor_phone", &Blank::executorPhone}};
const QString kStampKey = QStringLiteral("stamp");
bool isYes(const QString &value)
{
    const QString v = value.trimmed().toLower();
    return v == u"1" || v == u"true" || v == u"yes" || v == u"да";
}

// From the keys of the section as `value(key)` gives them; "\n" in a value starts a new line.
Blank blankFrom(const std::function<QString(const QString &key)> &value)
{
    const auto lines = [&](const QString &key) {
        return value(key).replace(QStringLiteral("\\n"), QStringLiteral("\n")).trimmed();
    };
    Blank b;
    const QString organization = lines(QStringLiteral("organization"));
    // Splitting an empty string would give a list of one empty line, and filledFrom would then
    // take the organization as filled in.
    if (!organization.isEmpty())
        b.organization = organization.split(u'\n');
    for (QString &line : b.organization)
        line = line.trimmed();
    for (const Key &k : kKeys)
        b.*k.text = lines(QLatin1String(k.name));
    b.stamp = isYes(value(kStampKey));
    return b;
}

// The same keys with their values to write, line breaks as "\n".
QList<std::pair<QString, QString>> blankValues(const Blank &blank)
{
    // Empty fields are listed too, so a value the user has cleared is passed on as empty rather
    // than left out.
    QList<std::pair<QString, QString>> values{
        {QStringLiteral("organization"), escaped(blank.organization.join(u'\n'))}};
    for (const Key &k : kKeys) {
        values.append({QLatin1String(k.name), escaped(blank.*k.text)});
    }
    // written either way: a seal once asked for is dropped when the box is cleared
    values.append({kStampKey, blank.stamp ? QStringLiteral("1") : QStringLiteral("0")});
    return values;
}

} // namespace

Blank Blank::filledFrom(const Blank &other) const
{
    Blank b = *this;
    if (b.organization.isEmpty())
        b.organization = other.organization;
    for (const Key &k : kKeys) {
        // A field of nothing but spaces counts as empty here.
        if ((b.*k.text).trimmed().isEmpty())
            b.*k.text = other.*k.text;
    }
    if (!b.date.isValid())
        b.date = other.date;
    // Either blank can ask for the seal, but a false here cannot switch off a true in `other`.
    b.stamp = b.stamp || other.stamp;
    return b;
}

QString numberText(const QString &typed)
{
    // the signs users type before a number, any number of times
    static const QRegularExpression sign(QStringLiteral("^(\\s*(№|N[o°º]?\\.?(?=[\\s\\d])|#))+\\s*"),
                                         QRegularExpression::UseUnicodePropertiesOption |
                                             QRegularExpression::CaseInsensitiveOption);
    QString n = typed.trimmed();
    n.remove(sign);
    n = n.trimmed();
    return n.isEmpty() ? QString() : QStringLiteral("№ ") + n;
}

QString blankFileName()
{
    return QStringLiteral("бланк.ini");
}

bool readBlankFile(const QString &path, Blank *blank, QString *error)
{
    QByteArray bytes;
    int err = 0;
    QString reason;
    switch (storage::readWholeFile(path, kMaxBlankSize, &bytes, &err)) {
    case storage::ReadResult::Ok: {
        IniFile ini;
        // *blank is assigned only after a successful parse; on every failure it keeps what the
        // caller had, and control falls through to the shared message below.
        if (ini.parse(std::move(bytes), &reason)) {
            *blank = blankFrom([&](const QString &key) { return ini.text(kSection, key); });
            return true;
        }
        break;
    }
    case storage::ReadResult::Missing:
        reason = QStringLiteral("файла нет");
        break;
    case storage::ReadResult::TooLarge:
        reason = QStringLiteral("файл больше %1 КиБ: это не бланк").arg(kMaxBlankSize / 1024);
        break;
    case storage::ReadResult::Failed:
        reason = storage::systemErrorText(err);
        break;
    }
    if (error)
        *error =
            QStringLiteral("Не удалось прочитать бланк «%1»: %2").arg(storage::displayFileName(path), reason);
    return false;
}

QString findBlankFile(const QString &characteristicPath)
{
    // by bytes, so that folders whose names are no UTF-8 are searched too
    QByteArray folder = storage::encodeFileName(QFileInfo(characteristicPath).absolutePath());
    // the Latin name for servers and scripts that keep to ASCII
    const QByteArray names[] = {storage::encodeFileName(blankFileName()), QByteArrayLiteral("blank.ini")};
    // For /srv/a/x.ini this looks in /srv/a, then /srv, then /, trying both names in a folder
    // before going up.
    for (;;) {
        for (const QByteArray &name : names) {
            const QByteArray candidate = (folder.endsWith('/') ? folder : folder + '/') + name;
            struct stat st;
            if (::stat(candidate.constData(), &st) == 0 && S_ISREG(st.st_mode))
                return storage::decodeFileName(candidate);
        }
        // Tested after the names, so the root itself is searched before the climb ends.
        if (folder == "/" || !folder.contains('/'))
            return QString();
        folder = storage::folderOf(folder);
    }
}

Blank userBlank(const UserSettings &settings)
{
    return blankFrom([&](const QString &key) { return settings.value(kSection, key); });
}

bool storeUserBlank(UserSettings *settings, const Blank &blank, QString *error)
{
    return settings->setValues(kSection, blankValues(blank), error);
}

Blank departmentBlank(const QString &characteristicPath, QString *error)
{
    Blank b;
    const QString path = findBlankFile(characteristicPath);
    // With no file found, the result is an empty blank and *error stays untouched. A nearest file
    // that fails to read ends the matter: folders above it are not tried.
    if (!path.isEmpty() && !readBlankFile(path, &b, error))
        return Blank();
    return b;
}

} // namespace doc
