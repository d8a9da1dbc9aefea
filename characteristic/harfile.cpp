// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing characteristic files (.har).
#include "harfile.h"

#include "fields.h"
#include "filelock.h"
#include "filename.h"
#include "filesystem.h"
#include "filetime.h"
#include "inifile.h"
#include "lockmessages.h"
#include "openfile.h"
#include "oserror.h"
#include "readfile.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QThread>

#include <algorithm>

#include <cerrno>

#include <sys/stat.h>
#include <unistd.h>

namespace har {
namespace {

const QString kMain = QStringLiteral("main");
constexpr qsizetype kMinRowLength = 7;

// A section of the lists (rows under "count"), the others being [main]'s keys.
bool isListSection(QStringView name)
{
    // Section names match whatever their case, so [COMMENT] counts as the list "comment". [main]
    // answers false, and its callers test for it separately where they need it.
    for (const FieldInfo &f : fields()) {
        if (!inMainSection(f.kind) && name.compare(fieldKey(f.id), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A row's key, the stem followed by the row index, built without allocating: a long list
// looks up five keys a row.
class Indexed
{
public:
    // The index must not be negative. The longest stem used here, "deprivation", has 11 characters
    // and an int at most 10 digits, so a key needs 21 of the 40 places; a much longer stem would
    // run past the buffer, as nothing checks it.
    Indexed(const char *stem, int i)
    {
        while (*stem)
            m_buffer[m_size++] = char16_t(*stem++);
        char digits[12];
        int n = 0;
        // Digits come out lowest first and are then copied backwards: 120 yields 0, 2, 1 and is
        // written as "120". The loop runs at least once so that index 0 still gives a digit.
        do {
            digits[n++] = char('0' + i % 10);
            i /= 10;
        } while (i > 0);
        while (n > 0)
            m_buffer[m_size++] = char16_t(digits[--n]);
    }
    // The view points into this object's buffer. A temporary lives to the end of the full
    // expression, so indexed() may be used inside a call's arguments, but its view must not be
    // stored.
    operator QStringView() const { return QStringView(m_buffer, m_size); }

private:
    char16_t m_buffer[40];
    qsizetype m_size = 0;
};

Indexed indexed(const char *stem, int i)
{
    return Indexed(stem, i);
}

// The forms the file is written in, whatever the locale.
const FormatSettings &fileForms()
{
    static const FormatSettings forms = FormatSettings::russian();
    return forms;
}

TDateTime storedDateTime(const IniFile &ini, QStringView section, QStringView key)
{
    const QString text = ini.text(section, key);
    if (text.isEmpty())
        return TDateTime();
    return readStoredDateTime(text).value_or(TDateTime());
}

// The address pickers take only the date of a stored value and keep their own time of day; a
// text no reader can tell is kept.
AddressDate storedAddressDate(const IniFile &ini, QStringView key)
{
    const QString text = ini.text(kMain, key);
    if (!isBlankStoredText(text) && !readStoredDateTime(text))
        return AddressDate::keptText(text);
    QDate date = storedDateTime(ini, kMain, key).date();
    if (!date.isValid() || date < earliestPickerDate() || date > latestPickerDate())
        date = TDateTime().date();
    return TDateTime::fromDate(date, pickerTimeOfDay());
}

bool rowCount(const IniFile &ini, const QString &section, int *count, QString *error)
{
    *count = ini.integer(section, u"count", 0);
    if (*count > kMaxRows) {
        if (error)
            *error = QCoreApplication::translate(
                         "har", "в разделе [%1] указано %2 строк, больше допустимых %3: файл повреждён")
                         .arg(section)
                         .arg(*count)
                         .arg(kMaxRows);
        return false;
    }
    // A row that either writer wrote takes a line of at least "line0=" and its break: rows past
    // what the text can hold were never written, and a count of 100,000 in a file of a few
    // hundred bytes costs no more than the rows it can have.
    *count = int(std::min<qsizetype>(*count, ini.textSize() / kMinRowLength + 1));
    return true;
}

bool readLiability(const IniFile &ini, const QString &section, QList<TLiabilityEntry> *rows, QString *error)
{
    int count;
    if (!rowCount(ini, section, &count, error))
        return false;
    rows->clear();
    rows->reserve(count);
    for (int i = 0; i < count; ++i) {
        TLiabilityEntry row;
        // a date the reader cannot tell is kept as it stands; a missing one is 30.12.1899
        const QString date = ini.text(section, indexed("date", i));
        row.date = isBlankStoredText(date) ? Typed<QDate>(TDateTime().date()) : storedDate(date);
        row.heaviness = ini.text(section, indexed("heaviness", i));
        row.deprivation = ini.boolean(section, indexed("deprivation", i), false);
        row.infancy = ini.boolean(section, indexed("infancy", i), false);
        row.respite = ini.boolean(section, indexed("respite", i), false);
        rows->append(std::move(row));
    }
    return true;
}

QString fieldError(const QString &field, const QString &reason)
{
    return QCoreApplication::translate("har", "поле «%1»: %2").arg(field, reason);
}

QString flagText(bool on)
{
    return on ? QStringLiteral("1") : QStringLiteral("0");
}

bool convertLiability(const QList<TLiabilityEntry> &rows, const QString &listName, const FormatSettings &fs,
                      QStringList *dates, QString *error, int *failedRow)
{
    dates->clear();
    for (qsizetype i = 0; i < rows.size(); ++i) {
        if (!rows[i].date.value && rows[i].date.kept) {
            dates->append(rows[i].date.unread); // the file's own text, as it stands
            continue;
        }
        QString reason;
        const std::optional<QDate> d =
            rows[i].date.value ? rows[i].date.value : parseShortDate(rows[i].date.unread, fs, &reason);
        if (!d) {
            *failedRow = int(i);
            if (error)
                *error = QCoreApplication::translate("har", "%1, строка %2, «Дата осуждения»: %3")
                             .arg(listName)
                             .arg(i + 1)
                             .arg(reason);
            return false;
        }
        dates->append(dateTimeText(TDateTime::fromDate(*d), fileForms()));
    }
    return true;
}

// The dates must come from convertLiability() for these same rows, since both lists are read by
// one index. Nothing here removes the keys of rows past the new count; the reader stops at the
// count and does not look at them.
void writeLiability(IniFile *ini, const QString &section, const QList<TLiabilityEntry> &rows,
                    const QStringList &dates)
{
    ini->setValue(section, u"count", QString::number(rows.size()));
    for (qsizetype i = 0; i < rows.size(); ++i) {
        const int n = int(i);
        ini->setValue(section, indexed("date", n), dates[i]);
        ini->setValue(section, indexed("heaviness", n), rows[i].heaviness);
        ini->setValue(section, indexed("deprivation", n), flagText(rows[i].deprivation));
        ini->setValue(section, indexed("infancy", n), flagText(rows[i].infancy));
        ini->setValue(section, indexed("respite", n), flagText(rows[i].respite));
    }
}

} // namespace

QDate earliestPickerDate()
{
    return QDate(1601, 1, 1);
}

QDate latestPickerDate()
{
    return QDate(9999, 12, 31);
}

bool readCharacteristic(const IniFile &ini, const FormatSettings &fs, TCharacteristic *out, QString *error)
{
    TCharacteristic c;
    // "ver" is written but never read.
    for (const FieldInfo &f : fields()) {
        const QString &key = fieldKey(f.id);
        switch (f.kind) {
        case FieldKind::Text:
            f.set(c, ini.text(kMain, key));
            break;
        case FieldKind::AddressDate:
            f.set(c, QVariant::fromValue(storedAddressDate(ini, key)));
            break;
        case FieldKind::Sex:
            f.set(c, std::clamp(ini.integer(kMain, key, 1), -1, 1));
            break;
        case FieldKind::Flag:
            f.set(c, ini.boolean(kMain, key, false));
            break;
        case FieldKind::Years:
            f.set(c, QVariant::fromValue(Typed<int>(ini.integer(kMain, key, 2))));
            break;
        case FieldKind::Money: {
            const QString salary = ini.text(kMain, key);
            f.set(c, QVariant::fromValue(isBlankStoredText(salary) ? Typed<double>(0.0)
                                                                   : storedDecimal(salary, fs)));
            break;
        }
        case FieldKind::Liability: {
            QList<TLiabilityEntry> rows;
            if (!readLiability(ini, key, &rows, error))
                return false;
            f.set(c, QVariant::fromValue(rows));
            break;
        }
        case FieldKind::Statements: {
            int count;
            if (!rowCount(ini, key, &count, error))
                return false;
            QList<TDescriptionEntry> rows;
            rows.reserve(count);
            for (int i = 0; i < count; ++i)
                rows.append({ini.text(key, indexed("title", i)), ini.text(key, indexed("value", i))});
            f.set(c, QVariant::fromValue(rows));
            break;
        }
        case FieldKind::Lines: {
            int count;
            if (!rowCount(ini, key, &count, error))
                return false;
            QStringList lines;
            lines.reserve(count);
            for (int i = 0; i < count; ++i)
                lines.append(ini.text(key, indexed("line", i)));
            f.set(c, lines);
            break;
        }
        }
    }

    *out = std::move(c);
    return true;
}

namespace {

// A key a characteristic's [main] holds.
bool isMainKey(QStringView name)
{
    if (name.compare(u"ver", Qt::CaseInsensitive) == 0)
        return true;
    for (const FieldInfo &f : fields()) {
        if (inMainSection(f.kind) && name.compare(fieldKey(f.id), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// Whether a text that is no JSON holds a characteristic: a section of ours, or failing that at
// least an INI text (sections with keys, comments), which may be one whose sections are all
// unknown. A password list, a script, a key file or a licence has lines of neither kind, or
// keys outside every section, where the Windows reader sees nothing. A [main] with keys, none
// of them ours, is another program's settings (NetworkManager.conf, dnf.conf): writing a
// characteristic into it would add our keys to them. An empty [main], or one with a single
// key of ours among others, is the Windows program's and opens.
enum class Looks
{
    Characteristic,
    OtherSettings,
    NoIni
};

// `early`, when given, says whether the answer came from a line of the text rather than from its
// end: then no text that follows could change it.
Looks looksLikeCharacteristic(QStringView text, bool *early = nullptr)
{
    if (early)
        *early = false;
    bool inSection = false;
    bool inMain = false;
    bool sawMain = false;
    bool othersInMain = false;
    bool foreignLine = false;
    bool anyLine = false;
    while (!text.isEmpty()) {
        qsizetype end = text.indexOf(u'\n');
        if (end < 0)
            end = text.size();
        const QStringView line = text.left(end).trimmed();
        text = text.mid(std::min(end + 1, text.size()));
        if (line.isEmpty() || line.front() == u';')
            continue;
        anyLine = true;
        if (line.front() == u'[') {
            const qsizetype close = line.indexOf(u']');
            if (close < 0) {
                foreignLine = true;
                continue;
            }
            const QStringView name = line.mid(1, close - 1).trimmed();
            if (isListSection(name)) {
                if (early)
                    *early = true;
                return Looks::Characteristic;
            }
            inMain = name.compare(kMain, Qt::CaseInsensitive) == 0;
            sawMain = sawMain || inMain;
            inSection = true;
            continue;
        }
        if (inMain && line.contains(u'=')) {
            if (isMainKey(line.left(line.indexOf(u'=')).trimmed())) {
                if (early)
                    *early = true;
                return Looks::Characteristic;
            }
            othersInMain = true;
        }
        if (!inSection || !line.contains(u'='))
            foreignLine = true;
    }
    if (sawMain)
        return othersInMain ? Looks::OtherSettings : Looks::Characteristic;
    return !anyLine || !foreignLine ? Looks::Characteristic : Looks::NoIni;
}

QString notACharacteristic(Looks looks)
{
    switch (looks) {
    case Looks::Characteristic:
        break;
    case Looks::OtherSettings:
        return QCoreApplication::translate("har", "в его разделе [main] нет ни одного ключа характеристики: "
                                                  "это, видимо, настройки другой программы");
    case Looks::NoIni:
        return QCoreApplication::translate("har",
                                           "в нём нет ни одного раздела характеристики, и это не текст INI");
    }
    return QString();
}

} // namespace

namespace {

// The text from its first line that is not blank, as foreignContent() looks at it.
QStringView contentStart(const IniFile &ini)
{
    QStringView text = trimmedBlanks(ini.fileText());
    while (!text.isEmpty() && (text.front() == u'\r' || text.front() == u'\n' || text.front() == u'\uFEFF'))
        text = trimmedBlanks(text.mid(1));
    return text;
}

// Whether the text's first line heads one of our sections (every characteristic begins with
// "[main]"): such a text is no JSON.
bool headsOurSection(QStringView text)
{
    if (text.isEmpty() || text.front() != u'[')
        return false;
    const qsizetype end = text.indexOf(u'\n');
    const QStringView first = text.left(end < 0 ? text.size() : end).trimmed();
    if (!first.endsWith(u']'))
        return false;
    const QStringView name = first.mid(1, first.size() - 2).trimmed();
    return name.compare(kMain, Qt::CaseInsensitive) == 0 || isListSection(name);
}

} // namespace

QString foreignContent(const IniFile &ini)
{
    const QStringView text = contentStart(ini);
    // An INI text is never a JSON document, but for a lone line such as "[1]", which reads as
    // a section without keys and is left to be one.
    if (text.isEmpty())
        return QString();
    // Not converted and parsed whole as JSON: its lines tell.
    if (headsOurSection(text))
        return notACharacteristic(looksLikeCharacteristic(text));
    if (text.front() != u'{' && text.front() != u'[')
        return notACharacteristic(looksLikeCharacteristic(text));
    QJsonParseError parsed;
    const QJsonDocument doc = QJsonDocument::fromJson(text.toUtf8(), &parsed);
    if (parsed.error != QJsonParseError::NoError)
        return notACharacteristic(looksLikeCharacteristic(text));
    if (doc.isArray()) {
        const QJsonArray array = doc.array();
        const QJsonValue first = array.isEmpty() ? QJsonValue() : array.at(0);
        if (!first.isObject() && !first.isArray())
            return QString();
        return QCoreApplication::translate("har", "это документ JSON");
    }
    const QJsonValue log = doc.object().value(QLatin1String("log"));
    if (log.isObject() && (log.toObject().contains(QLatin1String("entries")) ||
                           log.toObject().contains(QLatin1String("creator"))))
        return QCoreApplication::translate("har", "это архив HTTP (JSON), какие сохраняют браузеры");
    return QCoreApplication::translate("har", "это документ JSON");
}

QString foreignFileMessage(const QString &path, const QString &content)
{
    return QCoreApplication::translate("har", "Файл «%1» — не характеристика: %2").arg(path, content);
}

QString incompleteContent(const IniFile &ini)
{
    const QStringView text = ini.fileText();
    // A file with nothing but white space is called empty only if it exists. For an absent one
    // there is no complaint, and readDocument() reports it as Missing.
    if (text.trimmed().isEmpty())
        return ini.exists() ? QCoreApplication::translate("har", "файл пуст") : QString();
    // Both writers end every line, the last one too: a file that ends within a line was cut
    // while it was written. (A list's count beyond its rows is no sign: the Windows program
    // leaves such files, and the rows read as empty.)
    if (!text.endsWith(u'\n'))
        return QCoreApplication::translate("har", "файл обрезан: он кончается посреди строки");
    return QString();
}

int settleMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ORVALIS_SETTLE_MS", &ok);
    return ok && ms >= 0 ? ms : 500;
}

int shareSettleMs()
{
    bool ok = false;
    const int ms = qEnvironmentVariableIntValue("ORVALIS_SHARE_SETTLE_MS", &ok);
    return ok && ms >= 0 ? ms : 3000;
}

bool looksWhole(const IniFile &ini)
{
    if (!incompleteContent(ini).isEmpty())
        return false;
    for (const FieldInfo &f : fields()) {
        const QString &key = fieldKey(f.id);
        // a value written only when set is missing from a whole file as often as not
        if (inMainSection(f.kind)) {
            if (!ini.value(kMain, key) && !f.writtenWhenSet)
                return false;
            continue;
        }
        const std::optional<QString> count = ini.value(key, u"count");
        if (!count && f.writtenWhenSet)
            continue;
        if (!count)
            return false;
        const int rows = parseWholeNumber(*count).value_or(0);
        if (rows <= 0 || rows > kMaxRows)
            continue;
        // The last key each save writes for the last row.
        const char *last = f.kind == FieldKind::Liability    ? "respite"
                           : f.kind == FieldKind::Statements ? "value"
                                                             : "line";
        if (!ini.value(key, indexed(last, rows - 1)))
            return false;
    }
    return true;
}

QString keepsChangingMessage(const QString &path)
{
    return QCoreApplication::translate("har",
                                       "Файл «%1» всё время меняет другая программа (возможно, программа "
                                       "«Орвалис» для Windows у коллеги): он не записан. Повторите, когда "
                                       "она закончит сохранять.")
        .arg(path);
}

namespace {

enum class Load
{
    Done,
    Torn, // caught while another program rewrote it
    Failed
};

Load loadOnce(IniFile *ini, const QString &path, QByteArray *bytes, QString *error)
{
    int err = 0;
    switch (storage::readWholeFile(path, IniFile::kMaxFileSize, bytes, &err)) {
    case storage::ReadResult::Missing:
        *ini = IniFile();
        *bytes = QByteArray();
        return Load::Done;
    case storage::ReadResult::Ok:
        return ini->parseFile(path, *bytes, error) ? Load::Done : Load::Failed;
    case storage::ReadResult::Failed:
        if (err == storage::kChangedWhileRead)
            return Load::Torn;
        break;
    case storage::ReadResult::TooLarge:
        break;
    }
    // The reader's own words for what failed.
    return ini->load(path, error) ? Load::Done : Load::Failed;
}

} // namespace

bool loadAtRest(IniFile *ini, const QString &path, QString *error, QByteArray *bytesRead)
{
    const int settle = settleMs();
    // What a share's client shows of a file may lag behind the server for the time it keeps the
    // file's size (a second or more with gvfs and smbnetfs): an emptied or cut state seen there has
    // to stay as it is for longer before it is taken for the file at rest.
    const QByteArray folder = storage::encodeFileName(QFileInfo(path).absolutePath());
    const qint64 needed = storage::isForeignFileSystem(folder) ? std::max(settle, shareSettleMs()) : settle;
    const qint64 patience = std::max<qint64>(10000, 20 * needed);
    QElapsedTimer clock, unchanged;
    clock.start();
    unchanged.start();
    QByteArray bytes;
    Load load = loadOnce(ini, path, &bytes, error);
    for (;;) {
        if (load == Load::Failed)
            return false;
        if (load == Load::Done && (!ini->exists() || looksWhole(*ini)))
            break;
        if (clock.elapsed() >= patience) {
            if (error)
                *error =
                    QCoreApplication::translate("har", "Не удалось прочитать файл «%1»: его всё время меняет "
                                                       "другая программа (возможно, программа «Орвалис» для "
                                                       "Windows у коллеги). Повторите, когда она закончит "
                                                       "сохранять.")
                        .arg(path);
            return false;
        }
        QThread::msleep(ulong(settle));
        QByteArray again;
        const Load loadAgain = loadOnce(ini, path, &again, error);
        // Reads that agree for the settle time (on a share, the longer one): the file is at rest,
        // whatever it holds.
        const bool same = load == Load::Done && loadAgain == Load::Done && again == bytes;
        if (!same)
            unchanged.restart();
        load = loadAgain;
        bytes = std::move(again);
        if (same && unchanged.elapsed() >= needed)
            break;
    }
    if (bytesRead)
        *bytesRead = std::move(bytes);
    return true;
}

namespace {

// Where the bytes' last line break ends (a unit of UTF-16LE after FF FE); 0 when none is there.
qsizetype afterLastLineBreak(const QByteArray &bytes)
{
    if (bytes.startsWith("\xFF\xFE")) {
        for (qsizetype i = (bytes.size() - 2) / 2 * 2; i >= 2; i -= 2) {
            const uchar low = uchar(bytes[i]), high = uchar(bytes[i + 1]);
            if (high == 0 && (low == '\n' || low == '\r'))
                return i + 2;
        }
        return 0;
    }
    for (qsizetype i = bytes.size() - 1; i >= 0; --i) {
        if (bytes[i] == '\n' || bytes[i] == '\r')
            return i + 1;
    }
    return 0;
}

// The bytes of a name all ASCII as the file holds them (UTF-16LE or one byte a character); empty
// for another name.
QByteArray asciiPattern(QStringView name, bool utf16)
{
    QByteArray bytes;
    for (QChar c : name) {
        if (c.unicode() == 0 || c.unicode() >= 0x80)
            return QByteArray();
        bytes += char(c.unicode());
        if (utf16)
            bytes += '\0';
    }
    return bytes;
}

bool sameState(const struct stat &a, const struct stat &b)
{
    return a.st_size == b.st_size && storage::modifiedNs(a) == storage::modifiedNs(b);
}

// The first lines of the file, read in pieces each as large as all before it, once they answer
// for the key as the whole file would: the key's line whole in the first section of its name (the
// first of duplicates wins, so nothing further on can change it), a text whose decoding the rest
// cannot change, and a first line and a key that tell a characteristic. The file read to its end
// is taken when it looks whole, as loadAtRest() takes it. False when neither holds, when the file
// changed meanwhile or anything failed: loadAtRest() then reads it, in its own words.
bool loadUpToKey(IniFile *ini, const QString &path, QStringView section, QStringView key)
{
    int err = 0;
    const storage::Fd fd = storage::openForReading(storage::encodeFileName(path), &err);
    struct stat before = {};
    if (!fd.valid() || ::fstat(fd.get(), &before) != 0)
        return false;
    // The reader's bounds, which only the whole file can be held to: two bytes a line at least.
    if (before.st_size > IniFile::kMaxFileSize || before.st_size / 2 + 1 > IniFile::kMaxEntries)
        return false;
    const auto unchanged = [&] {
        struct stat after = {};
        return ::fstat(fd.get(), &after) == 0 && sameState(before, after);
    };
    constexpr qsizetype kFirstPiece = 16 * 1024;
    QByteArray bytes;
    // A key named in ASCII is looked for in the head only once its name stands there as given, so
    // that a key far down, or none, costs no parse of each piece; another spelling of its name
    // is found at the end, in the whole file.
    QByteArray name;
    bool named = false;
    qsizetype searched = 0;
    // Room for the whole file and a byte past it, which tells a file grown meanwhile: the pieces
    // are read in place.
    bytes.reserve(qsizetype(before.st_size) + 1);
    for (;;) {
        const qsizetype at = bytes.size();
        const qsizetype left = qsizetype(before.st_size) + 1 - at;
        const qsizetype piece = left > 0 ? std::min(std::max(kFirstPiece, at), left) : kFirstPiece;
        bytes.resize(at + piece);
        ssize_t n = -1;
        for (int interrupted = 0; n < 0 && interrupted < storage::kMaxInterruptions; ++interrupted) {
            n = ::pread(fd.get(), bytes.data() + at, size_t(piece), off_t(at));
            if (n < 0 && errno != EINTR)
                return false;
        }
        if (n < 0)
            return false;
        bytes.resize(at + n);
        if (at == 0)
            name = asciiPattern(key, bytes.startsWith("\xFF\xFE"));
        if (n == 0) {
            if (bytes.size() != before.st_size || !unchanged())
                return false;
            IniFile whole;
            if (!whole.parseFile(path, std::move(bytes), nullptr) || !looksWhole(whole))
                return false;
            *ini = std::move(whole);
            return true;
        }
        if (bytes.size() > IniFile::kMaxFileSize)
            return false;
        const qsizetype head = afterLastLineBreak(bytes);
        if (head == 0 || !IniFile::decodesAsWhole(QByteArrayView(bytes).first(head)))
            continue;
        // the head read before is looked through once, but for a name across its end
        named = named || name.isEmpty() ||
                QByteArrayView(bytes).first(head).indexOf(
                    name, std::max<qsizetype>(0, searched - name.size())) >= 0;
        searched = head;
        if (!named)
            continue;
        IniFile part;
        if (!part.parseFile(path, bytes.first(head), nullptr))
            return false;
        const QStringView text = contentStart(part);
        bool early = false;
        if (!headsOurSection(text) || looksLikeCharacteristic(text, &early) != Looks::Characteristic ||
            !early || !part.value(section, key))
            continue;
        if (!unchanged())
            return false;
        *ini = std::move(part);
        return true;
    }
}

} // namespace

bool loadForKey(IniFile *ini, const QString &path, QStringView section, QStringView key, QString *error)
{
    return loadUpToKey(ini, path, section, key) || loadAtRest(ini, path, error);
}

bool changedSince(const QString &path, const QByteArray &bytes)
{
    QByteArray now;
    int err = 0;
    switch (storage::readWholeFile(path, IniFile::kMaxFileSize, &now, &err)) {
    case storage::ReadResult::Ok:
        return now != bytes;
    case storage::ReadResult::Missing:
        return !bytes.isNull();
    case storage::ReadResult::TooLarge:
    case storage::ReadResult::Failed:
        return err == storage::kChangedWhileRead;
    }
    return true;
}

ReadStatus readFile(const QString &path, const FormatSettings &fs, TCharacteristic *out, QString *error,
                    bool wholeOnly, QByteArray *bytes)
{
    IniFile ini;
    if (!(wholeOnly ? ini.load(path, error, bytes) : loadAtRest(&ini, path, error, bytes)))
        return ReadStatus::Failed;
    return readDocument(ini, path, fs, out, error, wholeOnly);
}

// The foreign test runs before the test for a cut file, because a JSON text often has no final
// line end and would otherwise be called a damaged characteristic. Without wholeOnly a cut file is
// still read for whatever it contains.
ReadStatus readDocument(const IniFile &ini, const QString &path, const FormatSettings &fs,
                        TCharacteristic *out, QString *error, bool wholeOnly)
{
    const QString foreign = foreignContent(ini);
    if (!foreign.isEmpty()) {
        if (error)
            *error = foreignFileMessage(path, foreign);
        return ReadStatus::Failed;
    }
    if (wholeOnly) {
        const QString incomplete = incompleteContent(ini);
        if (!incomplete.isEmpty()) {
            if (error)
                *error = QCoreApplication::translate("har", "Не удалось прочитать файл «%1»: %2")
                             .arg(path, incomplete);
            return ReadStatus::Failed;
        }
    }
    QString reason;
    if (!readCharacteristic(ini, fs, out, &reason)) {
        if (error)
            *error =
                QCoreApplication::translate("har", "Не удалось прочитать файл «%1»: %2").arg(path, reason);
        return ReadStatus::Failed;
    }
    // A missing file also fills the record, with the reader's defaults such as sex 1 and 2 years
    // of marriage, so the caller has to look at the status and not at the record.
    return ini.exists() ? ReadStatus::Ok : ReadStatus::Missing;
}

bool storeCharacteristic(const TCharacteristic &c, const FormatSettings &fs, IniFile *ini, QString *error,
                         FailedValue *failed)
{
    FailedValue ignored;
    if (!failed)
        failed = &ignored;
    *failed = FailedValue();
    const auto fail = [&](const QString &message, std::optional<FieldId> field = std::nullopt) {
        failed->field = field;
        if (error)
            *error = message;
        return false;
    };
    // The reader's bound on rows, before anything is written.
    for (const FieldInfo &f : fields()) {
        const qsizetype rows =
            f.kind == FieldKind::Lines ? notesLinesToWrite(f.get(c).toStringList()).size() : listSize(f, c);
        const QString *section = &fieldKey(f.id);
        if (rows > kMaxRows)
            return fail(QCoreApplication::translate(
                            "har", "в разделе [%1] было бы %2 строк, больше допустимых %3, а такой файл "
                                   "не открыть")
                            .arg(*section)
                            .arg(rows)
                            .arg(kMaxRows));
    }
    // The values of [main] as the file writes them; those the writer cannot convert fail first,
    // the numbers before the dates.
    QString mainText[kFieldCount];
    for (const FieldKind kind : {FieldKind::Years, FieldKind::Money, FieldKind::AddressDate, FieldKind::Text,
                                 FieldKind::Sex, FieldKind::Flag}) {
        for (const FieldInfo &f : fields()) {
            if (f.kind != kind)
                continue;
            const QVariant v = f.get(c);
            QString &text = mainText[int(f.id)];
            QString reason;
            switch (kind) {
            case FieldKind::Text:
                text = v.toString();
                break;
            case FieldKind::AddressDate:
                if (const AddressDate d = v.value<AddressDate>(); !d.value) {
                    text = d.unread; // the file's own text, as it stands
                    if (text.isEmpty() || !d.kept)
                        return fail(fieldError(fieldLabel(f.id),
                                               QCoreApplication::translate("har", "%1 не является датой")
                                                   .arg(u'«' + d.unread + u'»')),
                                    f.id);
                    break;
                }
                text = dateTimeText(*v.value<AddressDate>().value, fileForms());
                if (text.isEmpty())
                    return fail(fieldError(fieldLabel(f.id), QCoreApplication::translate(
                                                                 "har", "дата вне допустимого диапазона")),
                                f.id);
                break;
            case FieldKind::Sex:
                text = QString::number(v.toInt());
                break;
            case FieldKind::Flag:
                text = flagText(v.toBool());
                break;
            case FieldKind::Years: {
                const Typed<int> typed = v.value<Typed<int>>();
                std::optional<int> years = typed.value.value_or(0);
                if (!typed.unread.isEmpty() && !(years = parseWholeNumber(typed.unread, &reason)))
                    return fail(fieldError(fieldLabel(f.id), reason), f.id);
                text = wholeNumberText(*years);
                break;
            }
            case FieldKind::Money: {
                const Typed<double> typed = v.value<Typed<double>>();
                if (!typed.value && typed.kept) {
                    text = typed.unread; // the file's own text, as it stands
                    break;
                }
                std::optional<double> amount = typed.value.value_or(0.0);
                if (!typed.unread.isEmpty() && !(amount = parseDecimal(typed.unread, fs, &reason)))
                    return fail(fieldError(fieldLabel(f.id), reason), f.id);
                text = decimalText(*amount, fileForms());
                break;
            }
            case FieldKind::Liability:
            case FieldKind::Statements:
            case FieldKind::Lines:
                break;
            }
        }
    }
    // The liability rows' dates as the file writes them.
    QStringList rowDates[kFieldCount];
    for (const FieldInfo &f : fields()) {
        if (f.kind == FieldKind::Liability &&
            !convertLiability(f.get(c).value<QList<TLiabilityEntry>>(), fieldLabel(f.id), fs,
                              &rowDates[int(f.id)], error, &failed->row)) {
            failed->field = f.id;
            return false;
        }
    }

    // A value the file need not hold, when it is empty and the file has no place for it yet.
    const auto leftOut = [&](const FieldInfo &f) {
        if (!f.writtenWhenSet || isSet(f, c))
            return false;
        return !ini->value(inMainSection(f.kind) ? kMain : fieldKey(f.id),
                           inMainSection(f.kind) ? fieldKey(f.id) : QStringLiteral("count"));
    };
    // Every name below is valid, so no write can fail from here on.
    ini->setValue(kMain, QStringLiteral("ver"), QStringLiteral("1.1"));
    for (const FieldInfo &f : fields()) {
        if (inMainSection(f.kind) && !leftOut(f))
            ini->setValue(kMain, fieldKey(f.id), mainText[int(f.id)]);
    }
    for (const FieldInfo &f : fields()) {
        if (leftOut(f))
            continue;
        const QString &section = fieldKey(f.id);
        const QVariant v = f.get(c);
        switch (f.kind) {
        case FieldKind::Liability:
            writeLiability(ini, section, v.value<QList<TLiabilityEntry>>(), rowDates[int(f.id)]);
            break;
        case FieldKind::Statements: {
            const QList<TDescriptionEntry> rows = v.value<QList<TDescriptionEntry>>();
            ini->setValue(section, QStringLiteral("count"), QString::number(rows.size()));
            for (qsizetype i = 0; i < rows.size(); ++i) {
                ini->setValue(section, indexed("title", int(i)), rows[i].title);
                ini->setValue(section, indexed("value", int(i)), rows[i].value);
            }
            break;
        }
        case FieldKind::Lines: {
            const QStringList lines = notesLinesToWrite(v.toStringList());
            ini->setValue(section, QStringLiteral("count"), QString::number(lines.size()));
            for (qsizetype i = 0; i < lines.size(); ++i)
                ini->setValue(section, indexed("line", int(i)), lines[i]);
            break;
        }
        default:
            break; // [main], above
        }
    }
    return true;
}

QStringList notesLinesToWrite(const QStringList &lines)
{
    QStringList out;
    out.reserve(lines.size());
    for (const QString &line : lines) {
        QStringView rest(line);
        while (rest.size() > kWindowsValueLength) {
            qsizetype cut = rest.left(kWindowsValueLength + 1).lastIndexOf(u' ');
            qsizetype next = cut + 1;
            if (cut <= 0) {
                cut = next = kWindowsValueLength;
                if (rest[cut - 1].isHighSurrogate())
                    cut = next = cut - 1; // a character is never cut in two
            }
            out.append(rest.left(cut).toString());
            rest = rest.mid(next);
        }
        out.append(rest.toString());
    }
    return out;
}

QStringList valuesCutForWindows(const TCharacteristic &c)
{
    QStringList cut;
    const auto tooLong = [](const QString &v) { return v.size() > kWindowsValueLength; };
    const auto row = [](FieldId id, qsizetype i) {
        return QCoreApplication::translate("har", "«%1», строка %2").arg(fieldLabel(id)).arg(i + 1);
    };
    for (const FieldInfo &f : fields()) {
        const QVariant v = f.get(c);
        switch (f.kind) {
        case FieldKind::Text:
            if (tooLong(v.toString()))
                cut.append(QCoreApplication::translate("har", "«%1»").arg(fieldLabel(f.id)));
            break;
        case FieldKind::Liability: {
            const QList<TLiabilityEntry> rows = v.value<QList<TLiabilityEntry>>();
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (tooLong(rows[i].heaviness))
                    cut.append(row(f.id, i));
            }
            break;
        }
        case FieldKind::Statements: {
            const QList<TDescriptionEntry> rows = v.value<QList<TDescriptionEntry>>();
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (tooLong(rows[i].title) || tooLong(rows[i].value))
                    cut.append(row(f.id, i));
            }
            break;
        }
        default:
            break; // numbers, dates and flags are short; the notes are split
        }
    }
    return cut;
}

QString cutForWindowsWarning(const QStringList &values)
{
    if (values.isEmpty())
        return QString();
    return QCoreApplication::translate("har",
                                       "программа для Windows читает только первые %1 знаков значения, а "
                                       "эти значения длиннее и записаны целиком: %2. Коллеги в ней увидят "
                                       "их обрезанными, а сохранив там файл, потеряют остальное")
        .arg(kWindowsValueLength)
        .arg(values.join(QStringLiteral(", ")));
}

// Tests a document without keeping what it reads. The Russian settings do not influence the
// answer: they only affect how dates and amounts are read, and those never make the reader fail. A
// text cut within a line is not detected here.
bool wouldOpen(const IniFile &ini, QString *error)
{
    const QString foreign = foreignContent(ini);
    if (!foreign.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("har", "файл не характеристика: %1").arg(foreign);
        return false;
    }
    TCharacteristic ignored;
    return readCharacteristic(ini, FormatSettings::russian(), &ignored, error);
}

// Only the "count" of a list section is restricted; any other key may have any value, because the
// reader copes with it. "12" and " 12 " are accepted, while "abc" and "-1" are refused.
bool acceptsValue(QStringView section, QStringView key, QStringView value, QString *error)
{
    if (!isListSection(section) || key.compare(u"count", Qt::CaseInsensitive) != 0)
        return true;
    // The reader takes a count it cannot read as 0 and would hide every row of the list.
    const std::optional<int> rows = parseWholeNumber(value.trimmed().toString());
    if (rows && *rows >= 0 && *rows <= kMaxRows)
        return true;
    if (error)
        *error = QCoreApplication::translate(
                     "har", "число строк раздела [%1] должно быть целым от 0 до %2, а не «%3»")
                     .arg(section.toString())
                     .arg(kMaxRows)
                     .arg(value.toString());
    return false;
}

QString keptValuesNote(const TCharacteristic &c)
{
    QStringList kept;
    for (const FieldInfo &f : fields()) {
        const QVariant v = f.get(c);
        if (f.kind == FieldKind::Money) {
            if (const QString why = keptReason(v.value<Typed<double>>()); !why.isEmpty())
                kept.append(fieldError(fieldLabel(f.id), why));
        } else if (f.kind == FieldKind::AddressDate) {
            if (const QString why = keptReason(v.value<AddressDate>()); !why.isEmpty())
                kept.append(fieldError(fieldLabel(f.id), why));
        } else if (f.kind == FieldKind::Liability) {
            const QList<TLiabilityEntry> rows = v.value<QList<TLiabilityEntry>>();
            for (qsizetype i = 0; i < rows.size(); ++i) {
                if (const QString why = keptReason(rows[i].date); !why.isEmpty())
                    kept.append(QCoreApplication::translate("har", "%1, строка %2, «Дата осуждения»: %3")
                                    .arg(fieldLabel(f.id))
                                    .arg(i + 1)
                                    .arg(why));
            }
        }
    }
    if (kept.isEmpty())
        return QString();
    return QCoreApplication::translate("har", "Не прочитано однозначно и оставлено в файле как есть — "
                                              "исправьте, если нужно: %1")
        .arg(kept.join(QStringLiteral("; ")));
}

std::optional<QString> fileValue(QStringView section, QStringView key, const QString &value, QString *error)
{
    if (!acceptsValue(section, key, value, error))
        return std::nullopt;
    const auto refuse = [&](const QString &field, const QString &reason) -> std::optional<QString> {
        if (error)
            *error = fieldError(field, reason);
        return std::nullopt;
    };
    const QString trimmed = value.trimmed();
    QString reason;
    if (section.compare(kMain, Qt::CaseInsensitive) == 0) {
        for (const FieldInfo &f : fields()) {
            if (!inMainSection(f.kind) || key.compare(fieldKey(f.id), Qt::CaseInsensitive) != 0)
                continue;
            switch (f.kind) {
            case FieldKind::AddressDate: {
                const std::optional<TDateTime> v = readStoredDateTime(trimmed, &reason);
                if (!v || v->date() < earliestPickerDate() || v->date() > latestPickerDate())
                    return refuse(fieldLabel(f.id),
                                  v ? QCoreApplication::translate("har", "дата вне допустимого диапазона")
                                    : reason);
                return dateTimeText(*v, fileForms());
            }
            case FieldKind::Money: {
                const std::optional<double> v = readStoredDecimal(trimmed, &reason);
                if (!v)
                    return refuse(fieldLabel(f.id), reason);
                return decimalText(*v, fileForms());
            }
            case FieldKind::Years:
            case FieldKind::Sex:
            case FieldKind::Flag: {
                const std::optional<int> v = parseWholeNumber(trimmed, &reason);
                if (!v)
                    return refuse(fieldLabel(f.id), reason);
                return wholeNumberText(*v);
            }
            default:
                return value;
            }
        }
        return value;
    }
    // a liability row's date
    for (const FieldInfo &f : fields()) {
        if (f.kind != FieldKind::Liability || section.compare(fieldKey(f.id), Qt::CaseInsensitive) != 0 ||
            !key.startsWith(u"date", Qt::CaseInsensitive))
            continue;
        const QStringView index = key.mid(4);
        if (index.isEmpty() || !std::all_of(index.begin(), index.end(), [](QChar c) { return c.isDigit(); }))
            continue;
        const std::optional<TDateTime> v = readStoredDateTime(trimmed, &reason);
        if (!v)
            return refuse(fieldLabel(f.id), reason);
        return dateTimeText(TDateTime::fromDate(v->date()), fileForms());
    }
    return value;
}

int writerWaitMs()
{
    static const int ms = [] {
        bool ok = false;
        const int given = qEnvironmentVariableIntValue("ORVALIS_WRITER_WAIT_MS", &ok);
        return ok && given >= 0 ? given : kWriterWaitMs;
    }();
    return ms;
}

bool saveFile(const TCharacteristic &c, const QString &path, const FormatSettings &fs, QString *error,
              const SaveOptions &options, FailedValue *failed, QByteArray *written)
{
    // One writer at a time, from reading what the file holds to replacing it.
    storage::FileLock lock(path);
    if (lock.acquire(writerWaitMs(), waitsForHolder) == storage::FileLock::Result::HeldElsewhere &&
        !options.ignoreOthersLock) {
        if (error)
            *error = lockHeldMessage(lock);
        return false;
    }
    return rewriteFile(
        path,
        [&](IniFile *ini, QString *reason) {
            if (storeCharacteristic(c, fs, ini, reason, failed))
                return true;
            *reason = reason->left(1).toUpper() + reason->mid(1);
            return false;
        },
        error, options.privateFile, written);
}

namespace {

std::function<void()> &beforeWriteCheck()
{
    static std::function<void()> hook;
    return hook;
}

} // namespace

void setBeforeWriteCheck(std::function<void()> hook)
{
    beforeWriteCheck() = std::move(hook);
}

bool rewriteFile(const QString &path, const std::function<bool(IniFile *, QString *)> &change, QString *error,
                 bool privateFile, QByteArray *written)
{
    for (int attempt = 0;; ++attempt) {
        IniFile ini;
        QByteArray read;
        if (!loadAtRest(&ini, path, error, &read))
            return false;
        // Another program's file is never written over as if it were a characteristic.
        const QString foreign = foreignContent(ini);
        if (!foreign.isEmpty()) {
            if (error)
                *error = foreignFileMessage(path, foreign);
            return false;
        }
        QString reason;
        if (!change(&ini, &reason)) {
            if (error)
                *error = reason;
            return false;
        }
        if (beforeWriteCheck())
            beforeWriteCheck()();
        // The Windows program takes no lock: what it wrote since the read is read again and kept.
        if (changedSince(path, read)) {
            if (attempt < 3)
                continue;
            if (error)
                *error = keepsChangingMessage(path);
            return false;
        }
        return ini.save(path, error, privateFile, written);
    }
}

} // namespace har

// The sex stays at -1, nothing chosen, whereas reading a file without that key gives 1; a blank
// record is therefore not the same as one read from an empty file.
TCharacteristic TCharacteristic::blank(QDate today)
{
    TCharacteristic c;
    // The reader puts this same time of day on the address dates it loads, so new and loaded
    // records follow one rule when they are compared.
    c.registrationDate = TDateTime::fromDate(today, pickerTimeOfDay());
    c.resideDate = c.registrationDate;
    return c;
}
