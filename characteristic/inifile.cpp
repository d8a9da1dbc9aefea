// An INI document read and written as the Windows private-profile service does.
#include "inifile.h"

#include "textforms.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtEndian>

#include <algorithm>
#include <array>
#include <memory>

namespace {

// The Windows ANSI code page of Russian systems, taken once from Qt's codec. Its 128 upper
// bytes map to distinct characters (0x98 to U+0098), so decoding and encoding are exact inverses.
struct Cp1251
{
    // Stays false when the codec is absent or decodes the upper half to another length; parse()
    // tests it before it uses the tables.
    bool valid = false;
    std::array<char16_t, 256> toUnicode{};
    // Indexed by UTF-16 unit; 0 means that the character has no byte. Only U+0000 truly maps to 0,
    // and canEncode() looks just at units from 0x80 up, so the mark is unambiguous there.
    std::unique_ptr<std::array<quint8, 65536>> fromUnicode = std::make_unique<std::array<quint8, 65536>>();

    Cp1251()
    {
        QStringDecoder decoder("windows-1251");
        if (!decoder.isValid())
            return;
        QByteArray upper;
        for (int b = 0x80; b < 0x100; ++b)
            upper.append(char(b));
        const QString decoded = decoder.decode(upper);
        if (decoded.size() != 128)
            return;
        fromUnicode->fill(0);
        for (int b = 0; b < 0x80; ++b) {
            toUnicode[size_t(b)] = char16_t(b);
            (*fromUnicode)[size_t(b)] = quint8(b);
        }
        for (int i = 0; i < 128; ++i) {
            const char16_t u = decoded.at(i).unicode();
            toUnicode[size_t(0x80 + i)] = u;
            (*fromUnicode)[u] = quint8(0x80 + i);
        }
        valid = true;
    }

    // Halves of surrogate pairs have no entry either, so a text with an emoji cannot be encoded.
    bool canEncode(QStringView s) const
    {
        for (QChar c : s) {
            if (c.unicode() >= 0x80 && (*fromUnicode)[c.unicode()] == 0)
                return false;
        }
        return true;
    }
};

const Cp1251 &cp1251()
{
    static const Cp1251 table;
    return table;
}

// Strips one pair only, so ""a"" reads as "a" with its inner quotes, and a lone quote character is
// kept. setValue() counts on this when it adds a pair.
QStringView unquoted(QStringView v)
{
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == u'"' || v.front() == u'\''))
        return v.mid(1, v.size() - 2);
    return v;
}

// Wider than what index() splits at, which is CR and LF alone. setValue() refuses all of these in
// names and turns them into spaces in values.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == '\r' || u == '\n' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

// Must agree with sameName(): names that differ only in case have to hash alike, or a lookup would
// miss them. ASCII letters are folded by hand and the rest by Qt.
size_t IniFile::hashOf(QStringView name)
{
    size_t hash = 1469598103934665603ull;
    for (QChar c : name) {
        char16_t u = c.unicode();
        if (u < 0x80) {
            if (u >= 'A' && u <= 'Z')
                u = char16_t(u + 32);
        } else {
            u = c.toCaseFolded().unicode();
        }
        hash = (hash ^ u) * 1099511628211ull;
    }
    return hash;
}

bool IniFile::sameName(QStringView a, QStringView b)
{
    if (a.size() != b.size())
        return false;
    for (qsizetype i = 0; i < a.size(); ++i) {
        char16_t x = a[i].unicode(), y = b[i].unicode();
        if (x == y)
            continue;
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

// Open addressing with linear probing. The loop has no bound of its own: it ends because insert()
// keeps at least half the slots empty, marked by a negative value. The result is the stored index,
// or -1.
template <class NameOf> int IniFile::NameTable::find(QStringView name, size_t fullHash, NameOf nameOf) const
{
    const quint32 hash = quint32(fullHash ^ (fullHash >> 32));
    if (m_slots.empty())
        return -1;
    const size_t mask = m_slots.size() - 1;
    for (size_t i = hash & mask;; i = (i + 1) & mask) {
        const Slot &slot = m_slots[i];
        if (slot.value < 0)
            return -1;
        if (slot.hash == hash && sameName(nameOf(slot.value), name))
            return slot.value;
    }
}

// Returns false and keeps the earlier entry when the name is already there; the rule of index()
// that the first key wins rests on this.
template <class NameOf>
bool IniFile::NameTable::insert(QStringView name, size_t fullHash, int value, NameOf nameOf)
{
    const quint32 hash = quint32(fullHash ^ (fullHash >> 32));
    // Grows before more than half the slots are used: a table of 16 takes 8 names, and the ninth
    // insert (18 > 16) makes it 32. Sizes stay powers of two, which the masks need. Entries move
    // by their stored hash, without reading names.
    if ((m_used + 1) * 2 > m_slots.size()) {
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(std::max<size_t>(16, old.size() * 2), Slot());
        const size_t mask = m_slots.size() - 1;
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

bool IniFile::load(const QString &path, QString *error)
{
    *this = IniFile();
    const QFileInfo info(path);
    if (!info.exists())
        return true;
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Не удалось прочитать файл «%1»: %2").arg(path, reason);
        return false;
    };
    if (info.isDir())
        return fail(QStringLiteral("это папка, а не файл"));
    if (info.size() > kMaxFileSize)
        return fail(QStringLiteral("файл больше 64 МиБ"));
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return fail(file.errorString());
    // Read one byte past the bound so that a file growing meanwhile is caught as well.
    const QByteArray bytes = file.read(kMaxFileSize + 1);
    if (file.error() != QFileDevice::NoError)
        return fail(file.errorString());
    QString reason;
    if (!parse(bytes, &reason))
        return fail(reason);
    // Set after parse(), which resets the whole object and would wipe it.
    m_exists = true;
    return true;
}

// Picks the encoding in a fixed order: UTF-16 by its mark, UTF-8 by its mark, UTF-8 when non-ASCII
// bytes decode without error, windows-1251 for the rest. toBytes() starts from the encoding chosen
// here.
bool IniFile::parse(const QByteArray &bytes, QString *error)
{
    *this = IniFile();
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    if (bytes.size() > kMaxFileSize)
        return fail(QStringLiteral("файл больше 64 МиБ"));
    if (bytes.startsWith("\xFF\xFE")) {
        m_encoding = Encoding::Utf16Le;
        // An odd last byte is dropped: 7 bytes give (7 - 2) / 2 = 2 units.
        const qsizetype units = (bytes.size() - 2) / 2;
        m_text.resize(units);
        const uchar *p = reinterpret_cast<const uchar *>(bytes.constData()) + 2;
        char16_t *out = reinterpret_cast<char16_t *>(m_text.data());
        for (qsizetype i = 0; i < units; ++i)
            out[i] = qFromLittleEndian<quint16>(p + 2 * i);
    } else {
        // Tested only once marked UTF-16 is ruled out, where zero bytes are normal.
        if (bytes.contains('\0'))
            return fail(QStringLiteral("файл содержит нулевые байты и не является текстовым"));
        bool nonAscii = false;
        for (char c : bytes) {
            if (uchar(c) >= 0x80) {
                nonAscii = true;
                break;
            }
        }
        const bool bom = bytes.startsWith("\xEF\xBB\xBF");
        bool utf8 = false;
        if (bom || nonAscii) {
            QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
            QString decoded = decoder.decode(QByteArrayView(bytes).sliced(bom ? 3 : 0));
            // With a mark, decoding errors are tolerated; without one, a single error means the
            // bytes are not UTF-8. 0xCF 0xF0, for example, is broken UTF-8 but two Cyrillic
            // letters in windows-1251. Unmarked pure ASCII skips this and counts as windows-1251.
            if (bom || !decoder.hasError()) {
                utf8 = true;
                m_encoding = bom ? Encoding::Utf8Bom : Encoding::Utf8;
                m_text = std::move(decoded);
            }
        }
        if (!utf8) {
            const Cp1251 &cp = cp1251();
            if (!cp.valid)
                return fail(QStringLiteral("в системе нет кодировки windows-1251"));
            m_encoding = Encoding::Cp1251;
            m_text.resize(bytes.size());
            char16_t *out = reinterpret_cast<char16_t *>(m_text.data());
            for (qsizetype i = 0; i < bytes.size(); ++i)
                out[i] = cp.toUnicode[uchar(bytes[i])];
        }
    }
    // Comes last because section names are views into m_text, which must not change afterwards.
    index();
    return true;
}

void IniFile::index()
{
    const QStringView text(m_text);
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    m_lines.reserve(size_t(size / 24 + 1));
    int current = -1;
    const auto sectionName = [this](int s) { return m_sections[size_t(s)].name; };
    qsizetype pos = 0;
    while (pos < size) {
        Line line;
        line.start = qint32(pos);
        qsizetype end = pos;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        line.length = qint32(end - pos);
        // CR LF is one break of two characters, a lone CR or LF a break of one. The length is kept
        // so that toBytes() can repeat the break exactly.
        if (end < size)
            line.breakLength = (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1;
        pos = end + line.breakLength;

        const int lineIndex = int(m_lines.size());
        const QStringView t = trimmedBlanks(text.mid(line.start, line.length));
        if (t.isEmpty() || t.front() == u';') {
            // blank line or comment
        } else if (t.front() == u'[') {
            const qsizetype close = t.indexOf(u']');
            // Without a closing bracket the rest of the line is the name; with one, whatever
            // follows it is ignored.
            const QStringView name = trimmedBlanks(t.mid(1, close < 0 ? t.size() - 1 : close - 1));
            const size_t hash = hashOf(name);
            if (m_sectionIndex.find(name, hash, sectionName) < 0) {
                Section &s = m_sections.emplace_back();
                s.name = name;
                s.headerLine = lineIndex;
                current = int(m_sections.size() - 1);
                m_sectionIndex.insert(name, hash, current, sectionName);
            } else {
                current = -1; // a later section of the same name is never looked at
            }
        } else if (current >= 0) {
            // Splits at the first '=', so a=b=c has the value b=c. Without '=' the whole line is a
            // name and the value fields are left unset, the case lineValue() answers with a null
            // string.
            const qsizetype eq = t.indexOf(u'=');
            const QStringView name = trimmedBlanks(eq < 0 ? t : t.left(eq));
            // Offsets count from the start of the line: "  Key = 5" gives nameStart 2, nameLength
            // 3, valueStart 8 and valueLength 1.
            line.nameStart = qint32(name.utf16() - data - line.start);
            line.nameLength = qint32(name.size());
            if (eq >= 0) {
                const QStringView value = trimmedBlanks(t.mid(eq + 1));
                line.valueStart = qint32(value.utf16() - data - line.start);
                line.valueLength = qint32(value.size());
            }
            m_lines.push_back(line);
            Section &s = m_sections[size_t(current)];
            // A repeated key is not inserted and gets no section, so lookups pass it by and the
            // first one counts; its line is still written back.
            if (s.keys.insert(name, hashOf(name), lineIndex,
                              [this](int l) { return nameOf(m_lines[size_t(l)]); }))
                m_lines.back().section = current;
            // Repeated keys count too, so keys added later go after the last key line and before
            // any blank lines or comments that close the section.
            s.lastKeyLine = lineIndex;
            continue;
        }
        m_lines.push_back(line);
    }
    m_fileLineCount = m_lines.size();
}

QStringView IniFile::textOf(const Line &line) const
{
    const QString &text = line.chunk < 0 ? m_text : m_chunks[size_t(line.chunk)];
    return QStringView(text).mid(line.start, line.length);
}

QString IniFile::lineValue(const Line &line) const
{
    if (line.valueLength < 0)
        return QString();
    return unquoted(textOf(line).mid(line.valueStart, line.valueLength)).toString();
}

int IniFile::findSection(QStringView name, size_t hash) const
{
    return m_sectionIndex.find(name, hash, [this](int s) { return m_sections[size_t(s)].name; });
}

// The cached index changes in a const method, so reads of one document from two threads at once
// would race.
int IniFile::sectionFor(QStringView name) const
{
    if (m_lastSection >= 0 && sameName(m_sections[size_t(m_lastSection)].name, name))
        return m_lastSection;
    const int s = findSection(name, hashOf(name));
    if (s >= 0)
        m_lastSection = s;
    return s;
}

int IniFile::keyLine(int section, QStringView key) const
{
    // Tries the line after the last hit before hashing, which pays when keys are asked for in file
    // order. The section test rejects repeated keys and other lines that were not indexed.
    const size_t next = size_t(m_lastLine + 1);
    if (m_lastLine >= 0 && next < m_lines.size() && m_lines[next].section == section &&
        sameName(nameOf(m_lines[next]), key)) {
        m_lastLine = int(next);
        return m_lastLine;
    }
    const int l = m_sections[size_t(section)].keys.find(key, hashOf(key),
                                                        [this](int l) { return nameOf(m_lines[size_t(l)]); });
    if (l >= 0)
        m_lastLine = l;
    return l;
}

const IniFile::Line *IniFile::find(QStringView section, QStringView key) const
{
    const int s = sectionFor(section);
    if (s < 0)
        return nullptr;
    const int l = keyLine(s, key);
    return l < 0 ? nullptr : &m_lines[size_t(l)];
}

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
    // The fallback serves for a text that is no whole number as well as for a missing key.
    return parseWholeNumber(lineValue(*line)).value_or(fallback);
}

bool IniFile::boolean(QStringView section, QStringView key, bool fallback) const
{
    return integer(section, key, fallback ? 1 : 0) != 0;
}

std::pair<int, qsizetype> IniFile::store(QStringView text)
{
    constexpr qsizetype kChunk = 64 * 1024;
    // A text that does not fit starts a new chunk instead of making the old one grow, since names
    // of added sections are views into chunks. The text of a replaced value stays behind unused.
    if (m_chunks.empty() || m_chunks.back().capacity() - m_chunks.back().size() < text.size()) {
        QString &chunk = m_chunks.emplace_back();
        chunk.reserve(std::max(kChunk, text.size()));
    }
    QString &chunk = m_chunks.back();
    const qsizetype start = chunk.size();
    chunk.append(text); // within the capacity: earlier views stay valid
    return {int(m_chunks.size() - 1), start};
}

// Names are checked before anything is touched, so a failure leaves the document as it was. A
// value never causes a failure; characters that cannot stand in a line are replaced.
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
    // Such names would not read back: index() ends a name at the first ']' and trims outer blanks.
    // An empty section name passes, while an empty key does not.
    if (hasBreakOrNul(section) || section.contains(u']') || trimmedBlanks(section).size() != section.size())
        return fail(QStringLiteral("недопустимое имя раздела «%1»").arg(section));
    // A key with '=' would be split there, and a leading ';' or '[' would turn the line into a
    // comment or a header.
    if (hasBreakOrNul(key) || key.contains(u'=') || trimmedBlanks(key).size() != key.size() ||
        key.isEmpty() || key.front() == u';' || key.front() == u'[')
        return fail(QStringLiteral("недопустимое имя ключа «%1»").arg(key));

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
        // The name is copied into a chunk first, because added.name is a view and the caller's
        // text may not outlive this call.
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
    Section &sec = m_sections[size_t(sectionIndex)];
    int lineIndex = keyLine(sectionIndex, key);
    // An existing key keeps its name as spelled in the file.
    const QString name = lineIndex >= 0 ? nameOf(m_lines[size_t(lineIndex)]).toString() : key.toString();

    QString text;
    text.reserve(name.size() + v.size() + 3);
    text += name;
    text += u'=';
    if (needsQuotes)
        text += u'"';
    text += v;
    if (needsQuotes)
        text += u'"';
    // Stays set even if the value is replaced later; toBytes() then gives up windows-1251.
    if (m_encoding == Encoding::Cp1251 && !cp1251().canEncode(text))
        m_needsUnicode = true;
    const auto [chunk, start] = store(text);

    if (lineIndex < 0) {
        lineIndex = int(m_lines.size());
        m_lines.emplace_back();
        // Only the first key added to a section of the file sets the anchor, the line after which
        // toBytes() writes all its added keys. A section created by setValue() has no header line
        // to anchor to and is written at the end instead.
        if (sec.addedLines.empty() && sec.headerLine >= 0) {
            const int anchor = sec.lastKeyLine >= 0 ? sec.lastKeyLine : sec.headerLine;
            m_lines[size_t(anchor)].anchoredSection = sectionIndex;
        }
        sec.addedLines.push_back(lineIndex);
    }
    // An existing line is pointed at its new text in place, so it keeps its position in the file.
    // The reference is taken after emplace_back(), which may move the lines.
    Line &line = m_lines[size_t(lineIndex)];
    line.chunk = chunk;
    line.start = qint32(start);
    line.length = qint32(text.size());
    line.nameStart = 0;
    line.nameLength = qint32(name.size());
    line.valueStart = qint32(name.size() + 1);
    line.valueLength = qint32(text.size() - name.size() - 1);
    line.written = true;
    if (line.section < 0) {
        sec.keys.insert(key, hashOf(key), lineIndex, [this](int l) { return nameOf(m_lines[size_t(l)]); });
        line.section = sectionIndex;
        m_lastLine = lineIndex;
    }
    return true;
}

// Walks the file's lines in order, puts each section's added keys behind its anchor, then appends
// the added sections. Untouched lines keep their own text and breaks.
QByteArray IniFile::toBytes() const
{
    QString out;
    qsizetype expected = m_text.size();
    for (const QString &chunk : m_chunks)
        expected += chunk.size();
    out.reserve(expected + qsizetype(m_lines.size() - m_fileLineCount + m_addedSections.size()) * 4 + 4);
    bool openLine = false; // the last line written has no line break
    const auto put = [&](QStringView text, QStringView lineBreak) {
        // A last line without a break gets one only when more text follows, so an unchanged file
        // does not gain a break at its end.
        if (openLine)
            out += kCrLf;
        out += text;
        out += lineBreak;
        openLine = lineBreak.isEmpty();
    };
    const auto putAdded = [&](const Section &sec) {
        for (int i : sec.addedLines)
            put(textOf(m_lines[size_t(i)]), kCrLf);
    };
    const QStringView text(m_text);
    // Added lines follow the file's own and are written with their sections.
    for (size_t i = 0; i < m_fileLineCount; ++i) {
        const Line &line = m_lines[i];
        // A rewritten line ends in CR LF, whatever it ended in before.
        if (line.written)
            put(textOf(line), kCrLf);
        else
            put(textOf(line), text.mid(line.start + line.length, line.breakLength));
        if (line.anchoredSection >= 0)
            putAdded(m_sections[size_t(line.anchoredSection)]);
    }
    for (int s : m_addedSections) {
        const Section &sec = m_sections[size_t(s)];
        put(u'[' + sec.name.toString() + u']', kCrLf);
        putAdded(sec);
    }

    QByteArray bytes;
    Encoding encoding = m_encoding;
    // One character outside the code page moves the whole file to UTF-16. The Unicode encodings
    // have no such limit and are kept.
    if (encoding == Encoding::Cp1251 && m_needsUnicode)
        encoding = Encoding::Utf16Le;
    switch (encoding) {
    case Encoding::Utf16Le: {
        bytes.resize(2 + out.size() * 2);
        uchar *p = reinterpret_cast<uchar *>(bytes.data());
        p[0] = 0xFF;
        p[1] = 0xFE;
        for (qsizetype i = 0; i < out.size(); ++i)
            qToLittleEndian<quint16>(out.at(i).unicode(), p + 2 + 2 * i);
        break;
    }
    case Encoding::Utf8Bom:
        bytes = "\xEF\xBB\xBF" + out.toUtf8();
        break;
    case Encoding::Utf8:
        bytes = out.toUtf8();
        break;
    case Encoding::Cp1251: {
        const Cp1251 &cp = cp1251();
        bytes.resize(out.size());
        // Each lookup finds a byte: the file's own characters came from this table, and the
        // written ones passed canEncode().
        for (qsizetype i = 0; i < out.size(); ++i)
            bytes[i] = char((*cp.fromUnicode)[out.at(i).unicode()]);
        break;
    }
    }
    return bytes;
}

bool IniFile::write(QIODevice *device, QString *error) const
{
    const QByteArray bytes = toBytes();
    qsizetype done = 0;
    while (done < bytes.size()) {
        const qint64 n = device->write(bytes.constData() + done, bytes.size() - done);
        // A device may take fewer bytes than offered, so the loop goes on from done. Taking none
        // counts as a failure, or the loop might never end.
        if (n <= 0) {
            if (error)
                *error =
                    device->errorString().isEmpty() ? QStringLiteral("ошибка записи") : device->errorString();
            return false;
        }
        done += n;
    }
    return true;
}

bool IniFile::save(const QString &path, QString *error) const
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = QStringLiteral("Не удалось записать файл «%1»: %2").arg(path, reason);
        return false;
    };
    // QSaveFile writes to a temporary file and puts it in place at commit(), so an error before
    // that leaves the old file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    QString reason;
    if (!write(&file, &reason)) {
        file.cancelWriting();
        return fail(reason);
    }
    if (!file.commit())
        return fail(file.errorString());
    return true;
}
