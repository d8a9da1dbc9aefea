// SPDX-License-Identifier: GPL-3.0-or-later
// An INI document read and written as the Windows private-profile service does.
#include "inifile.h"

#include "initext.h"
#include "oserror.h"
#include "readfile.h"
#include "safewrite.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>

namespace {

// The Windows ANSI code page of Russian systems. Its 128 upper bytes map to distinct characters
// (0x98, which Windows leaves out, to U+0098, as the system's codec does), so decoding and
// encoding are exact inverses. A table of our own: the system's codec (ICU) would be loaded for it.
constexpr char16_t kCp1251Upper[128] = {
    0x0402, 0x0403, 0x201A, 0x0453, 0x201E, 0x2026, 0x2020, 0x2021, 0x20AC, 0x2030, 0x0409, 0x2039, 0x040A,
    0x040C, 0x040B, 0x040F, 0x0452, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, 0x0098, 0x2122,
    0x0459, 0x203A, 0x045A, 0x045C, 0x045B, 0x045F, 0x00A0, 0x040E, 0x045E, 0x0408, 0x00A4, 0x0490, 0x00A6,
    0x00A7, 0x0401, 0x00A9, 0x0404, 0x00AB, 0x00AC, 0x00AD, 0x00AE, 0x0407, 0x00B0, 0x00B1, 0x0406, 0x0456,
    0x0491, 0x00B5, 0x00B6, 0x00B7, 0x0451, 0x2116, 0x0454, 0x00BB, 0x0458, 0x0405, 0x0455, 0x0457, 0x0410,
    0x0411, 0x0412, 0x0413, 0x0414, 0x0415, 0x0416, 0x0417, 0x0418, 0x0419, 0x041A, 0x041B, 0x041C, 0x041D,
    0x041E, 0x041F, 0x0420, 0x0421, 0x0422, 0x0423, 0x0424, 0x0425, 0x0426, 0x0427, 0x0428, 0x0429, 0x042A,
    0x042B, 0x042C, 0x042D, 0x042E, 0x042F, 0x0430, 0x0431, 0x0432, 0x0433, 0x0434, 0x0435, 0x0436, 0x0437,
    0x0438, 0x0439, 0x043A, 0x043B, 0x043C, 0x043D, 0x043E, 0x043F, 0x0440, 0x0441, 0x0442, 0x0443, 0x0444,
    0x0445, 0x0446, 0x0447, 0x0448, 0x0449, 0x044A, 0x044B, 0x044C, 0x044D, 0x044E, 0x044F,
};

// Both directions of the code page, built once from kCp1251Upper: decode() reads toUnicode,
// byteOf() reads pages. A 0 in pages means the code page has no such character.
struct Cp1251
{
    std::array<char16_t, 256> toUnicode{};
    // The byte of each character of the upper half, by the character's high byte: the upper
    // half comes from four 256-character pages (Latin-1, Cyrillic, punctuation, letterlike
    // symbols), so four small tables rather than one of 64 Ki entries to clear at the first read.
    std::array<std::array<quint8, 256>, 4> pages{};

    // The index into pages by the character's high byte, -1 outside the four pages: U+0410 has
    // high byte 0x04 and gives 1.
    static int pageOf(char16_t u)
    {
        switch (u >> 8) {
        case 0x00:
            return 0;
        case 0x04:
            return 1;
        case 0x20:
            return 2;
        case 0x21:
            return 3;
        default:
            return -1;
        }
    }

    Cp1251()
    {
        for (int b = 0; b < 0x80; ++b)
            toUnicode[size_t(b)] = char16_t(b);
        for (int i = 0; i < 128; ++i) {
            const char16_t u = kCp1251Upper[i];
            toUnicode[size_t(0x80 + i)] = u;
            // The index is used without a check because the high bytes in kCp1251Upper are 00, 04,
            // 20 and 21; an entry from another page would index with -1. Example: entry 0 is
            // U+0402, so pages[1][0x02] becomes 0x80.
            pages[size_t(pageOf(u))][u & 0xFF] = quint8(0x80 + i);
        }
    }

    // The byte of a character, 0 for one cp1251 lacks (and for NUL).
    quint8 byteOf(char16_t u) const
    {
        // ASCII has to be answered here: the constructor fills pages from the upper half alone, so
        // 'A' would come back from pages as 0.
        if (u < 0x80)
            return quint8(u);
        const int page = pageOf(u);
        return page < 0 ? 0 : pages[size_t(page)][u & 0xFF];
    }

    // The bytes of a text, 0 for each character cp1251 lacks; `whole` says whether none did.
    QByteArray encode(QStringView s, bool *whole = nullptr) const
    {
        QByteArray bytes(s.size(), Qt::Uninitialized);
        char *out = bytes.data();
        bool all = true;
        for (qsizetype i = 0; i < s.size(); ++i) {
            const char16_t u = s[i].unicode();
            out[i] = char(byteOf(u));
            // A 0 byte is a legitimate result for NUL itself, so it counts as a missing character
            // only when the input was something else.
            all = all && (out[i] != 0 || u == 0);
        }
        if (whole)
            *whole = all;
        return bytes;
    }

    // Agrees with encode() on what can be held, but allocates nothing and stops at the first
    // missing character. setValue() uses it to decide whether the file has to change its encoding.
    bool canEncode(QStringView s) const
    {
        for (QChar c : s) {
            if (c.unicode() >= 0x80 && byteOf(c.unicode()) == 0)
                return false;
        }
        return true;
    }
};

// Whether the bytes from the first one beyond ASCII up to the next ASCII byte read as UTF-8. No
// UTF-8 sequence spans an ASCII byte, so where this says no, the whole text is no UTF-8 either.
bool utf8AroundFirstNonAscii(QByteArrayView bytes)
{
    qsizetype b = 0;
    while (b < bytes.size() && uchar(bytes[b]) < 0x80)
        ++b;
    qsizetype e = b;
    while (e < bytes.size() && uchar(bytes[e]) >= 0x80)
        ++e;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(bytes.sliced(b, e - b));
    return !decoder.hasError();
}

const Cp1251 &cp1251()
{
    // Built at the first call; the language makes this initialisation happen once even if several
    // threads arrive together.
    static const Cp1251 table;
    return table;
}

// Whether bytes with something beyond ASCII would be read as UTF-8 (see decode()).
bool readsAsUtf8(QByteArrayView bytes)
{
    bool nonAscii = false;
    for (char c : bytes) {
        if (uchar(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    }
    if (!nonAscii)
        return false;
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
    const QString decoded = decoder.decode(bytes);
    return !decoder.hasError();
}

QStringView unquoted(QStringView v)
{
    // One pair is taken off, not all: ""a"" becomes "a" with its inner quotes kept, which
    // setValue() relies on to preserve quoted values. The size test leaves a lone quote character
    // as it is.
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == u'"' || v.front() == u'\''))
        return v.mid(1, v.size() - 2);
    return v;
}

bool isLineBreak(QChar c)
{
    // Wider than what index() splits at, which is CR and LF alone: the other characters are also
    // turned into spaces in values and refused in names.
    const char16_t u = c.unicode();
    return u == '\r' || u == '\n' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

const QString kCrLf = QStringLiteral("\r\n");

bool hasLoneSurrogate(QStringView s)
{
    for (qsizetype i = 0; i < s.size(); ++i) {
        if (s[i].isHighSurrogate() && i + 1 < s.size() && s[i + 1].isLowSurrogate())
            ++i;
        else if (s[i].isSurrogate())
            return true;
    }
    return false;
}

} // namespace

// Empty optional when even one character has no byte, so a caller never receives a text with
// silent losses. An empty text gives an empty array, not a failure.
std::optional<QByteArray> IniFile::cp1251Bytes(QStringView text)
{
    bool whole = false;
    QByteArray bytes = cp1251().encode(text, &whole);
    if (!whole)
        return std::nullopt;
    return bytes;
}

namespace {

constexpr size_t kHashStart = 1469598103934665603ull;
constexpr size_t kHashFactor = 1099511628211ull;

// The character as names compare: case-folded.
char16_t foldedUnit(QChar c)
{
    char16_t u = c.unicode();
    if (u < 0x80)
        return u >= 'A' && u <= 'Z' ? char16_t(u + 32) : u;
    return c.toCaseFolded().unicode();
}

// Whether one of the four UTF-16 units in `w` is 0 (exact: a lane borrows only after a zero one).
bool hasZeroUnit(quint64 w)
{
    return ((w - 0x0001000100010001ull) & ~w & 0x8000800080008000ull) != 0;
}

} // namespace

size_t IniFile::hashOf(QStringView name)
{
    size_t hash = kHashStart;
    for (QChar c : name)
        hash = (hash ^ foldedUnit(c)) * kHashFactor;
    return hash;
}

// Equality without regard to case, the counterpart of hashOf(). ASCII pairs are settled in the
// loop, and other differences are left to Qt.
bool IniFile::sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
        // The units before this one were equal, so handing the whole strings to Qt gives the same
        // answer as comparing the rest. Cyrillic names that differ in case end up here.
        if (x >= 0x80 || y >= 0x80)
            return a.compare(b, Qt::CaseInsensitive) == 0;
        if (x >= 'A' && x <= 'Z')
            x = char16_t(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
    return true;
}

// Open addressing with linear probing. A slot holds a hash and an index, not the name; nameOf
// turns the index back into the text when hashes agree. Returns the stored index, or -1. The loop
// ends because insert() keeps at least half of the slots free.
template <class NameOf> int IniFile::NameTable::find(QStringView name, size_t fullHash, NameOf nameOf) const
{
    // The upper half is folded into the lower to fit a slot. insert() must fold the same way, or
    // stored names would not be found.
    const quint32 hash = quint32(fullHash ^ (fullHash >> 32));
    // With no slots the mask below would wrap round to the largest size_t and the first access
    // would be out of bounds.
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        // A free slot ends the search: insert() would have put the name here or earlier in the
        // run.
        if (slot.value < 0)
            return -1;
        if (slot.hash == hash && sameName(nameOf(slot.value), name))
            return slot.value;
    }
}

// Adds a name unless an equal one is there; then it returns false and the earlier value stays.
// index() builds its rule that the first key of a name wins on this.
template <class NameOf>
bool IniFile::NameTable::insert(QStringView name, size_t fullHash, int value, NameOf nameOf)
{
    const quint32 hash = quint32(fullHash ^ (fullHash >> 32));
    // The table grows before it would be more than half full: 16 slots take 8 names, and the ninth
    // doubles them to 32. Sizes stay powers of two, which the mask needs.
    if ((m_used + 1) * 2 > m_slots.size()) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(std::max<size_t>(16, old.size() * 2), Slot());
        const size_t mask = m_slots.size() - 1;
        // Positions depend on the mask, so entries are placed anew from their stored hashes. They
        // are known to differ, so no names are compared.
        for (const Slot &slot : old) {
            if (slot.value < 0)
                continue;
            size_t i = slot.hash & mask;
            while (m_slots[i].value >= 0)
                i = (i + 1) & mask;
            m_slots[i] = slot;
        }
    }
    const size_t mask = m_slots.size() - 1;
    size_t i = hash & mask;
    for (; m_slots[i].value >= 0; i = (i + 1) & mask) {
        if (m_slots[i].hash == hash && sameName(nameOf(m_slots[i].value), name))
            return false;
    }
    m_slots[i] = {hash, value};
    ++m_used;
    return true;
}

IniFile::IniFile() = default;

// Replaces whatever the object held, even when reading fails. The reasons from reading and from
// parseFile() both reach the caller with the path in front.
bool IniFile::load(const QString &path, QString *error, QByteArray *bytesRead)
{
    *this = IniFile();
    const auto fail = [&](const QString &reason) {
        if (error)
            *error =
                QCoreApplication::translate("ini", "Не удалось прочитать файл «%1»: %2").arg(path, reason);
        return false;
    };
    QByteArray bytes;
    int err = 0;
    switch (storage::readWholeFile(path, kMaxFileSize, &bytes, &err)) {
    case storage::ReadResult::Missing:
        // A missing file is a success with an empty document. parseFile() is not reached, so
        // m_exists is not set, and bytesRead is left untouched.
        return true;
    case storage::ReadResult::TooLarge:
        return fail(QCoreApplication::translate("ini", "файл больше 64 МиБ"));
    case storage::ReadResult::Failed:
        return fail(storage::systemErrorText(err));
    case storage::ReadResult::Ok:
        break;
    }
    // Handed over before parsing, so the caller has the bytes even if the content is then refused.
    // QByteArray shares its data, so this costs no copy.
    if (bytesRead)
        *bytesRead = bytes;
    return parseFile(path, std::move(bytes), error);
}

bool IniFile::parseFile(const QString &path, QByteArray bytes, QString *error)
{
    *this = IniFile();
    QString reason;
    if (!parse(std::move(bytes), &reason)) {
        if (error)
            *error =
                QCoreApplication::translate("ini", "Не удалось прочитать файл «%1»: %2").arg(path, reason);
        return false;
    }
    // Set only after parse(), which resets the whole object at its start and would wipe the flag.
    m_exists = true;
    return true;
}

bool IniFile::parse(const QByteArray &bytes, QString *error)
{
    return parse(QByteArray(bytes), error);
}

bool IniFile::decode(const QByteArray &bytes, QString *text, Encoding *encoding, QString *error,
                     QString *notRewritable)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (bytes.size() > kMaxFileSize)
        return fail(QCoreApplication::translate("ini", "файл больше 64 МиБ"));
    if (bytes.startsWith("\xFF\xFE")) {
        *encoding = Encoding::Utf16Le;
        const qsizetype units = (bytes.size() - 2) / 2;
        text->resize(units);
        const uchar *p = reinterpret_cast<const uchar *>(bytes.constData()) + 2;
        char16_t *out = reinterpret_cast<char16_t *>(text->data());
        for (qsizetype i = 0; i < units; ++i)
            out[i] = qFromLittleEndian<quint16>(p + 2 * i);
        return true;
    }
    if (bytes.contains('\0'))
        return fail(
            QCoreApplication::translate("ini", "файл содержит нулевые байты и не является текстовым"));
    bool nonAscii = false;
    for (char c : bytes) {
        if (uchar(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    }
    const bool bom = bytes.startsWith("\xEF\xBB\xBF");
    const QByteArrayView body = QByteArrayView(bytes).sliced(bom ? 3 : 0);
    const auto asCp1251 = [&] {
        const Cp1251 &cp = cp1251();
        text->resize(body.size());
        char16_t *out = reinterpret_cast<char16_t *>(text->data());
        for (qsizetype i = 0; i < body.size(); ++i)
            out[i] = cp.toUnicode[uchar(body[i])];
    };
    if (!bom && nonAscii && !utf8AroundFirstNonAscii(body)) {
        // the common cp1251 file: no whole-text UTF-8 attempt that is bound to fail
        *encoding = Encoding::Cp1251;
        asCp1251();
        return true;
    }
    if (bom || nonAscii) {
        // ConvertInitialBom: a second BOM after the first is text of the file, kept as it is.
        QStringDecoder decoder(QStringConverter::Utf8,
                               QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
        QString decoded = decoder.decode(body);
        if (!decoder.hasError()) {
            *encoding = bom ? Encoding::Utf8Bom : Encoding::Utf8;
            *text = std::move(decoded);
            return true;
        }
        if (bom) {
            // A BOM that lies about the text (a cp1251 file given a UTF-8 BOM by some editor):
            // read as the text most likely is, but never written back, which would put U+FFFD
            // or the wrong letters over every name in it.
            *encoding = Encoding::Utf8Bom;
            qsizetype upper = 0, replaced = 0;
            for (char c : body)
                upper += uchar(c) >= 0x80 ? 1 : 0;
            for (QChar c : std::as_const(decoded))
                replaced += c == QChar::ReplacementCharacter ? 1 : 0;
            if (replaced * 2 >= upper)
                asCp1251();
            else
                *text = std::move(decoded);
            if (notRewritable)
                *notRewritable = QCoreApplication::translate(
                    "ini", "файл начинается с метки кодировки UTF-8, но текст в нём не в UTF-8 (возможно, "
                           "в Windows-1251), и записать его, не испортив букв, нельзя. Сохраните файл "
                           "в одной кодировке (например, уберите метку в текстовом редакторе) и повторите");
            return true;
        }
    }
    *encoding = Encoding::Cp1251;
    asCp1251();
    return true;
}

bool IniFile::decodesAsWhole(QByteArrayView head)
{
    if (head.startsWith("\xFF\xFE"))
        return head.size() % 2 == 0; // each unit stands for itself
    const bool bom = head.startsWith("\xEF\xBB\xBF");
    const QByteArrayView body = head.sliced(bom ? 3 : 0);
    bool nonAscii = false;
    for (char c : body) {
        if (uchar(c) >= 0x80) {
            nonAscii = true;
            break;
        }
    }
    if (!nonAscii)
        return true; // every reading gives ASCII as it is
    // The run beyond ASCII ends within the head, at its line break at the latest: what decode()
    // takes for cp1251 from it stays so. Valid UTF-8 may yet turn out cp1251 further on.
    return !bom && !utf8AroundFirstNonAscii(body);
}

bool IniFile::parse(QByteArray &&input, QString *error)
{
    *this = IniFile();
    QByteArray bytes = std::move(input);
    if (!decode(bytes, &m_text, &m_encoding, error, &m_notRewritable)) {
        *this = IniFile();
        return false;
    }
    if (m_encoding == Encoding::Utf16Le && bytes.size() % 2 != 0)
        m_oddByte = bytes.right(1);
    bytes = QByteArray(); // the text is all that is needed from here on
    QString reason;
    if (!index(&reason)) {
        *this = IniFile();
        if (error)
            *error = reason;
        return false;
    }
    return true;
}

namespace {

// The name of a key line: up to its first '=', without the blanks around it.
QStringView keyName(QStringView line)
{
    // A line without '=' is all name. " Path = C:\a=b" gives "Path", the later '=' belonging to
    // the value.
    const QStringView t = trimmedBlanks(line);
    const qsizetype eq = t.indexOf(u'=');
    return trimmedBlanks(eq < 0 ? t : t.left(eq));
}

} // namespace

bool IniFile::index(QString *error)
{
    const QStringView text(m_text);
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    int current = -1;
    const auto sectionName = [this](int s) { return m_sections[size_t(s)].name; };
    const auto lineName = [this](int l) { return nameOf(m_lines[l]); };
    qsizetype pos = 0;
    while (pos < size) {
        const qsizetype start = pos;
        qsizetype end = pos;
        // four characters at a time up to the one that holds the line break
        while (end + 4 <= size) {
            quint64 w;
            std::memcpy(&w, data + end, sizeof w);
            if (hasZeroUnit(w ^ 0x000A000A000A000Aull) || hasZeroUnit(w ^ 0x000D000D000D000Dull))
                break;
            end += 4;
        }
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        pos = end;
        if (pos < size)
            pos += (data[pos] == '\r' && pos + 1 < size && data[pos + 1] == '\n') ? 2 : 1;

        // Blank lines, comments and the lines of no section or of a repeated one are never
        // looked at: they stay in the text and nowhere else.
        qsizetype first = start;
        while (first < end && isBlank(QChar(data[first])))
            ++first;
        if (first == end || data[first] == u';')
            continue;
        if (data[first] == u'[') {
            const QStringView t = trimmedBlanks(text.mid(first, end - first));
            const qsizetype close = t.indexOf(u']');
            const QStringView name = trimmedBlanks(t.mid(1, close < 0 ? t.size() - 1 : close - 1));
            const size_t hash = hashOf(name);
            if (m_sectionIndex.find(name, hash, sectionName) < 0) {
                Section &s = m_sections.emplace_back();
                s.name = name;
                s.anchor = pos;
                current = int(m_sections.size() - 1);
                m_sectionIndex.insert(name, hash, current, sectionName);
            } else {
                current = -1; // a later section of the same name is never looked at
            }
        } else if (current >= 0) {
            Section &s = m_sections[size_t(current)];
            s.anchor = pos; // added keys follow the last key line, whichever it is
            // The name up to the first '=' without the blanks around it (keyName()), hashed as
            // hashOf() hashes it in the same pass: blanks inside count, those after it do not.
            size_t running = kHashStart, hash = kHashStart;
            qsizetype nameEnd = first;
            for (qsizetype p = first; p < end && data[p] != u'='; ++p) {
                running = (running ^ foldedUnit(QChar(data[p]))) * kHashFactor;
                if (!isBlank(QChar(data[p]))) {
                    hash = running;
                    nameEnd = p + 1;
                }
            }
            const QStringView name = text.mid(first, nameEnd - first);
            // A key hidden by an earlier one of the same name is never looked at either.
            if (s.keys.insert(name, hash, int(m_lines.size()), lineName))
                m_lines.append(Line{quint32(start), quint32(end - start), current, -1});
        } else {
            continue;
        }
        if (entryCount() > kMaxEntries) {
            if (error)
                *error =
                    QCoreApplication::translate("ini", "в файле больше %1 разделов и ключей: файл повреждён")
                        .arg(QLocale(QLocale::Russian).toString(qlonglong(kMaxEntries)));
            return false;
        }
    }
    return true;
}

// The current text of a line: the rewritten one if setValue() has touched it, otherwise its
// stretch of the file. Reads go through here, so they see changes before anything is saved.
QStringView IniFile::textOf(const Line &line) const
{
    if (line.written >= 0) {
        const WrittenText &w = m_written[size_t(line.written)];
        return QStringView(m_chunks[size_t(w.chunk)]).mid(w.start, w.length);
    }
    return QStringView(m_text).mid(line.start, line.length);
}

QStringView IniFile::nameOf(const Line &line) const
{
    return keyName(textOf(line));
}

// Works from the line's place in the file even after a rewrite, since setValue() leaves start and
// length alone. 0 means the file ends without a break.
int IniFile::lineBreakLength(const Line &line) const
{
    const qsizetype end = qsizetype(line.start) + line.length;
    if (end >= m_text.size())
        return 0;
    return (m_text[end] == u'\r' && end + 1 < m_text.size() && m_text[end + 1] == u'\n') ? 2 : 1;
}

QStringView IniFile::lineValueView(const Line &line) const
{
    const QStringView t = trimmedBlanks(textOf(line));
    const qsizetype eq = t.indexOf(u'=');
    if (eq < 0)
        return QStringView();
    return unquoted(trimmedBlanks(t.mid(eq + 1)));
}

QString IniFile::lineValue(const Line &line) const
{
    const QStringView v = lineValueView(line);
    return v.isNull() ? QString() : v.toString();
}

int IniFile::findSection(QStringView name, size_t hash) const
{
    return m_sectionIndex.find(name, hash, [this](int s) { return m_sections[size_t(s)].name; });
}

// Remembers the last section found, so a run of reads from one section skips hashing. A miss
// leaves the memory as it was. Const reads write it, so threads sharing an object need a lock.
int IniFile::sectionFor(QStringView name) const
{
    if (m_lastSection >= 0 && sameName(m_sections[size_t(m_lastSection)].name, name))
        return m_lastSection;
    const int s = findSection(name, hashOf(name));
    if (s >= 0)
        m_lastSection = s;
    return s;
}

// Tries the line after the last one found before hashing, so reading keys in file order costs one
// comparison each. Otherwise the section's own table is asked.
int IniFile::keyLine(int section, QStringView key) const
{
    const qsizetype next = m_lastLine + 1;
    // The section must be compared too: the next line may open another section holding a key of
    // the same name.
    if (m_lastLine >= 0 && next < m_lines.size() && m_lines[next].section == section &&
        sameName(nameOf(m_lines[next]), key)) {
        m_lastLine = int(next);
        return m_lastLine;
    }
    const int l =
        m_sections[size_t(section)].keys.find(key, hashOf(key), [this](int l) { return nameOf(m_lines[l]); });
    if (l >= 0)
        m_lastLine = l;
    return l;
}

// Null when the section or the key is absent. The pointer is into m_lines and must not be kept
// across setValue(), which may append there.
const IniFile::Line *IniFile::find(QStringView section, QStringView key) const
{
    const int s = sectionFor(section);
    if (s < 0)
        return nullptr;
    const int l = keyLine(s, key);
    return l < 0 ? nullptr : &m_lines[l];
}

// Empty optional only for an absent key; a key with nothing after '=', or with no '=', gives an
// empty string.
std::optional<QString> IniFile::value(QStringView section, QStringView key) const
{
    if (const Line *line = find(section, key))
        return lineValue(*line);
    return std::nullopt;
}

QString IniFile::text(QStringView section, QStringView key, const QString &fallback) const
{
    const Line *line = find(section, key);
    return line ? lineValue(*line) : fallback;
}

int IniFile::integer(QStringView section, QStringView key, int fallback) const
{
    const Line *line = find(section, key);
    if (!line)
        return fallback;
    // read where it stands: a long list has three flags a row
    return parseWholeNumber(lineValueView(*line)).value_or(fallback);
}

// Any number but 0 is true. A value that is not a number gives the fallback, which passes through
// integer() as 1 or 0.
bool IniFile::boolean(QStringView section, QStringView key, bool fallback) const
{
    return integer(section, key, fallback ? 1 : 0) != 0;
}

qsizetype IniFile::textSize() const
{
    qsizetype size = m_text.size();
    for (const QString &chunk : m_chunks)
        size += chunk.size();
    return size;
}

// Appends a text to the last chunk with room and returns the chunk's index and the offset.
// Replaced texts stay in their chunks, so memory grows with each call until the object is reset.
std::pair<int, qsizetype> IniFile::store(QStringView text)
{
    constexpr qsizetype kChunk = 64 * 1024;
    if (m_chunks.empty() || m_chunks.back().capacity() - m_chunks.back().size() < text.size()) {
        QString &chunk = m_chunks.emplace_back();
        // Room is reserved before anything is appended, so a chunk's characters do not move. A
        // text longer than 65536 units gets a chunk of its own size.
        chunk.reserve(std::max(kChunk, text.size()));
    }
    QString &chunk = m_chunks.back();
    const qsizetype start = chunk.size();
    chunk.append(text); // within the capacity: earlier views stay valid
    return {int(m_chunks.size() - 1), start};
}

bool IniFile::setValue(QStringView section, QStringView key, const QString &value, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const auto hasBreakOrNul = [](QStringView s) {
        for (QChar c : s) {
            if (isLineBreak(c) || c.unicode() == 0)
                return true;
        }
        return false;
    };
    if (hasBreakOrNul(section) || section.contains(u']') || trimmedBlanks(section).size() != section.size())
        return fail(QCoreApplication::translate("ini", "недопустимое имя раздела «%1»").arg(section));
    if (hasBreakOrNul(key) || key.contains(u'=') || trimmedBlanks(key).size() != key.size() ||
        key.isEmpty() || key.front() == u';' || key.front() == u'[')
        return fail(QCoreApplication::translate("ini", "недопустимое имя ключа «%1»").arg(key));
    // UTF-16 holds any code unit as it is; UTF-8 has no bytes for half a pair, and the text would
    // be written as "?" in their place.
    if ((m_encoding == Encoding::Utf8 || m_encoding == Encoding::Utf8Bom) &&
        (hasLoneSurrogate(section) || hasLoneSurrogate(key) || hasLoneSurrogate(value)))
        return fail(QCoreApplication::translate(
            "ini", "в тексте есть байты, которые не являются текстом UTF-8, а файл записан в UTF-8"));

    // A value can never add lines to the file.
    QString v = value;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (isLineBreak(v.at(i)) || v.at(i).unicode() == 0)
            v[i] = u' '; // detaches only when there is something to replace
    }
    // One more pair of quotes where the read rules would change the value.
    const bool needsQuotes =
        (!v.isEmpty() && (isBlank(v.front()) || isBlank(v.back()))) ||
        (v.size() >= 2 && v.front() == v.back() && (v.front() == u'"' || v.front() == u'\''));

    int sectionIndex = sectionFor(section);
    if (sectionIndex < 0) {
        const size_t sectionHash = hashOf(section);
        const auto [chunk, start] = store(section);
        Section &added = m_sections.emplace_back();
        added.name = QStringView(m_chunks[size_t(chunk)]).mid(start, section.size());
        sectionIndex = int(m_sections.size() - 1);
        m_sectionIndex.insert(added.name, sectionHash, sectionIndex,
                              [this](int s) { return m_sections[size_t(s)].name; });
        m_addedSections.push_back(sectionIndex);
        if (m_encoding == Encoding::Cp1251 && !cp1251().canEncode(section))
            m_needsUnicode = true;
    }
    int lineIndex = keyLine(sectionIndex, key);
    // An existing key keeps its name as spelled in the file.
    const QString name = lineIndex >= 0 ? nameOf(m_lines[lineIndex]).toString() : key.toString();

    QString text;
    text.reserve(name.size() + v.size() + 3);
    text += name;
    text += u'=';
    if (needsQuotes)
        text += u'"';
    text += v;
    if (needsQuotes)
        text += u'"';
    if (m_encoding == Encoding::Cp1251 && !cp1251().canEncode(text))
        m_needsUnicode = true;
    const auto [chunk, start] = store(text);
    const WrittenText written{qint32(chunk), quint32(start), quint32(text.size())};

    if (lineIndex >= 0) {
        Line &line = m_lines[lineIndex];
        if (line.written >= 0) {
            m_written[size_t(line.written)] = written;
        } else {
            line.written = qint32(m_written.size());
            m_written.push_back(written);
        }
        return true;
    }
    Line line;
    line.section = sectionIndex;
    line.written = qint32(m_written.size());
    m_written.push_back(written);
    lineIndex = int(m_lines.size());
    m_lines.append(line);
    Section &sec = m_sections[size_t(sectionIndex)];
    sec.addedLines.push_back(lineIndex);
    sec.keys.insert(key, hashOf(key), lineIndex, [this](int l) { return nameOf(m_lines[l]); });
    m_lastLine = lineIndex;
    return true;
}

QByteArray IniFile::toBytes() const
{
    QString out;
    qsizetype expected = m_text.size();
    for (const QString &chunk : m_chunks)
        expected += chunk.size();
    out.reserve(expected + qsizetype(m_written.size() + m_addedSections.size()) * 4 + 4);
    const QStringView text(m_text);
    qsizetype pos = 0; // of the file's text copied so far
    const auto copyTo = [&](qsizetype end) {
        out += text.mid(pos, end - pos);
        pos = end;
    };
    // A file not ending in a line break gets one before anything is added after it.
    const auto breakLine = [&] {
        if (!out.isEmpty() && out.back() != u'\n' && out.back() != u'\r')
            out += kCrLf;
    };
    const auto putAdded = [&](const Section &sec) {
        for (int i : sec.addedLines) {
            out += textOf(m_lines[i]);
            out += kCrLf;
        }
    };
    // The file's text goes out as it is, but for its rewritten lines and, after each
    // section's last key line, the keys added to it.
    std::vector<int> anchored;
    for (size_t s = 0; s < m_sections.size(); ++s) {
        if (m_sections[s].anchor >= 0 && !m_sections[s].addedLines.empty())
            anchored.push_back(int(s)); // in the order of the file, as the sections are
    }
    size_t nextAnchor = 0;
    const auto putAnchoredBefore = [&](qsizetype limit) {
        while (nextAnchor < anchored.size() && m_sections[size_t(anchored[nextAnchor])].anchor <= limit) {
            const Section &sec = m_sections[size_t(anchored[nextAnchor++])];
            copyTo(sec.anchor);
            breakLine();
            putAdded(sec);
        }
    };
    for (const Line &line : m_lines) {
        // Lines of the file come first, in its order; a key line is never empty. Added keys
        // (no place in the file) go out with their sections.
        if (line.written < 0 || line.length == 0)
            continue;
        putAnchoredBefore(line.start);
        copyTo(line.start);
        out += textOf(line);
        out += kCrLf;
        pos = qsizetype(line.start) + line.length + lineBreakLength(line);
    }
    putAnchoredBefore(text.size());
    copyTo(text.size());
    for (int s : m_addedSections) {
        const Section &sec = m_sections[size_t(s)];
        breakLine();
        out += u'[';
        out += sec.name;
        out += u']';
        out += kCrLf;
        putAdded(sec);
    }

    QByteArray bytes;
    const auto utf16 = [&] {
        bytes.resize(2 + out.size() * 2);
        uchar *p = reinterpret_cast<uchar *>(bytes.data());
        p[0] = 0xFF;
        p[1] = 0xFE;
        for (qsizetype i = 0; i < out.size(); ++i)
            qToLittleEndian<quint16>(out.at(i).unicode(), p + 2 + 2 * i);
        bytes += m_oddByte;
    };
    Encoding encoding = m_encoding;
    if (encoding == Encoding::Cp1251 && m_needsUnicode)
        encoding = Encoding::Utf16Le;
    switch (encoding) {
    case Encoding::Utf16Le:
        utf16();
        break;
    case Encoding::Utf8Bom:
        bytes = "\xEF\xBB\xBF" + out.toUtf8();
        break;
    case Encoding::Utf8:
        bytes = out.toUtf8();
        break;
    case Encoding::Cp1251:
        bytes = cp1251().encode(out);
        // A reader takes valid UTF-8 for UTF-8: cp1251 bytes that happen to be so ("Пё" is
        // CF B8, which UTF-8 reads as "ϸ") would read back as other letters. Such a text goes
        // out as UTF-16LE, which every reader of the file, the Windows program's too, takes.
        if (readsAsUtf8(bytes))
            utf16();
        break;
    }
    return bytes;
}

bool IniFile::bytesToWrite(QByteArray *bytes, QString *error) const
{
    if (!m_notRewritable.isEmpty()) {
        if (error)
            *error = m_notRewritable;
        return false;
    }
    // What the reader would refuse is never written: the next open would call the file damaged.
    if (entryCount() > kMaxEntries) {
        if (error)
            *error = QCoreApplication::translate(
                         "ini", "в файле было бы больше %1 разделов и ключей, а такой файл не открыть")
                         .arg(QLocale(QLocale::Russian).toString(qlonglong(kMaxEntries)));
        return false;
    }
    *bytes = toBytes();
    if (bytes->size() > kMaxFileSize) {
        *bytes = QByteArray();
        if (error)
            *error = QCoreApplication::translate("ini",
                                                 "файл получился бы больше 64 МиБ, а такой файл не открыть");
        return false;
    }
    return true;
}

// The bytes are complete before the device is touched, so a document over the limits writes
// nothing. After a device error, what was already written stays there.
bool IniFile::write(QIODevice *device, QString *error) const
{
    QByteArray bytes;
    if (!bytesToWrite(&bytes, error))
        return false;
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = device->write(bytes.constData() + done, bytes.size() - done);
        // A device may take part of the data, hence the loop. A return of 0 counts as an error
        // too, or the loop might never end.
        if (n <= 0) {
            if (error)
                *error = device->errorString().isEmpty() ? QCoreApplication::translate("ini", "ошибка записи")
                                                         : device->errorString();
            return false;
        }
        done += n;
    }
    return true;
}

// With privateFile a newly created file is asked to be readable and writable by its owner alone.
// `written` receives the exact bytes, and only on success.
bool IniFile::save(const QString &path, QString *error, bool privateFile, QByteArray *written) const
{
    QString reason;
    QByteArray bytes;
    storage::WriteOptions options;
    if (privateFile)
        options.newFileMode = 0600;
    // The order matters: if the bytes cannot be made, replaceFile() is not called and the file on
    // disk is not touched. Either step leaves its explanation in `reason`.
    if (bytesToWrite(&bytes, &reason) && storage::replaceFile(path, bytes, &reason, options)) {
        if (written)
            *written = std::move(bytes);
        return true;
    }
    if (error)
        *error = QCoreApplication::translate("ini", "Не удалось записать файл «%1»: %2").arg(path, reason);
    return false;
}
