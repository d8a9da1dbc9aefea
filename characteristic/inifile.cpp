// An INI document read and written as the Windows private-profile service does.
#include "inifile.h"

#include "textforms.h"

#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <QtEndian>

#include <array>
#include <memory>

namespace {

// The Windows ANSI code page of Russian systems, taken once from Qt's codec. Its 128 upper
// bytes map to distinct characters (0x98 to U+0098), so decoding and encoding are exact inverses.
struct Cp1251
{
    bool valid = false;
    std::array<char16_t, 256> toUnicode{};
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

bool isBlank(QChar c)
{
    return c == u' ' || c == u'\t';
}

QStringView trimmed(QStringView s)
{
    qsizetype b = 0, e = s.size();
    while (b < e && isBlank(s[b]))
        ++b;
    while (e > b && isBlank(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

QStringView unquoted(QStringView v)
{
    if (v.size() >= 2 && v.front() == v.back() && (v.front() == u'"' || v.front() == u'\''))
        return v.mid(1, v.size() - 2);
    return v;
}

bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == '\r' || u == '\n' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

const QString kCrLf = QStringLiteral("\r\n");

} // namespace

IniFile::Name::Name(QStringView s) : text(s), hash(1469598103934665603ull)
{
    for (QChar c : s) {
        char16_t u = c.unicode();
        if (u < 0x80) {
            if (u >= 'A' && u <= 'Z')
                u = char16_t(u + 32);
        } else {
            u = c.toCaseFolded().unicode();
        }
        hash = (hash ^ u) * 1099511628211ull;
    }
}

bool IniFile::NameEqual::operator()(const Name &a, const Name &b) const noexcept
{
    if (a.hash != b.hash || a.text.size() != b.text.size())
        return false;
    for (qsizetype i = 0; i < a.text.size(); ++i) {
        char16_t x = a.text[i].unicode(), y = b.text[i].unicode();
        if (x == y)
            continue;
        if (x >= 0x80 || y >= 0x80)
            return a.text.compare(b.text, Qt::CaseInsensitive) == 0;
        if (x >= 'A' && x <= 'Z')
            x = char16_t(x + 32);
        if (y >= 'A' && y <= 'Z')
            y = char16_t(y + 32);
        if (x != y)
            return false;
    }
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
    m_exists = true;
    return true;
}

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
        const qsizetype units = (bytes.size() - 2) / 2;
        m_text.resize(units);
        const uchar *p = reinterpret_cast<const uchar *>(bytes.constData()) + 2;
        char16_t *out = reinterpret_cast<char16_t *>(m_text.data());
        for (qsizetype i = 0; i < units; ++i)
            out[i] = qFromLittleEndian<quint16>(p + 2 * i);
    } else {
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
    index();
    return true;
}

void IniFile::index()
{
    const QStringView text(m_text);
    const char16_t *data = text.utf16();
    const qsizetype size = text.size();
    m_lines.reserve(size_t(size / 16 + 1));
    Section *current = nullptr;
    qsizetype pos = 0;
    while (pos < size) {
        Line line;
        line.start = pos;
        qsizetype end = pos;
        while (end < size && data[end] != '\r' && data[end] != '\n')
            ++end;
        line.length = end - pos;
        if (end < size)
            line.breakLength = (data[end] == '\r' && end + 1 < size && data[end + 1] == '\n') ? 2 : 1;
        pos = end + line.breakLength;

        const int lineIndex = int(m_lines.size());
        const QStringView t = trimmed(text.mid(line.start, line.length));
        if (t.isEmpty() || t.front() == u';') {
            // blank line or comment
        } else if (t.front() == u'[') {
            const qsizetype close = t.indexOf(u']');
            const QStringView name = trimmed(t.mid(1, close < 0 ? t.size() - 1 : close - 1));
            if (m_sectionIndex.find(Name(name)) == m_sectionIndex.end()) {
                Section &s = m_sections.emplace_back();
                s.name = name;
                s.headerLine = lineIndex;
                m_sectionIndex.emplace(Name(name), int(m_sections.size() - 1));
                current = &s;
            } else {
                current = nullptr; // a later section of the same name is never looked at
            }
        } else if (current) {
            const qsizetype eq = t.indexOf(u'=');
            const QStringView name = trimmed(eq < 0 ? t : t.left(eq));
            const QStringView value = eq < 0 ? QStringView() : trimmed(t.mid(eq + 1));
            line.valueStart = eq < 0 ? 0 : value.utf16() - data;
            line.valueLength = value.size();
            current->keys.emplace(Name(name), lineIndex); // the first of duplicate keys stays
            current->lastKeyLine = lineIndex;
        }
        m_lines.push_back(std::move(line));
    }
    m_fileLineCount = m_lines.size();
}

QStringView IniFile::lineText(const Line &line) const
{
    return QStringView(m_text).mid(line.start, line.length);
}

QString IniFile::lineValue(const Line &line) const
{
    if (line.rewritten)
        return line.newValue;
    if (line.valueLength < 0)
        return QString();
    return unquoted(QStringView(m_text).mid(line.valueStart, line.valueLength)).toString();
}

const IniFile::Line *IniFile::find(QStringView section, QStringView key) const
{
    const auto s = m_sectionIndex.find(Name(section));
    if (s == m_sectionIndex.end())
        return nullptr;
    const Section &sec = m_sections[size_t(s->second)];
    const auto k = sec.keys.find(Name(key));
    return k == sec.keys.end() ? nullptr : &m_lines[size_t(k->second)];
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
    return parseWholeNumber(lineValue(*line)).value_or(fallback);
}

bool IniFile::boolean(QStringView section, QStringView key, bool fallback) const
{
    return integer(section, key, fallback ? 1 : 0) != 0;
}

QStringView IniFile::keep(const QString &name)
{
    return QStringView(m_names.emplace_back(name));
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value, QString *error)
{
    const auto fail = [&](const QString &reason) {
        if (error)
            *error = reason;
        return false;
    };
    const auto hasBreakOrNul = [](const QString &s) {
        for (QChar c : s) {
            if (isLineBreak(c) || c.unicode() == 0)
                return true;
        }
        return false;
    };
    if (hasBreakOrNul(section) || section.contains(u']') || trimmed(section).size() != section.size())
        return fail(QStringLiteral("недопустимое имя раздела «%1»").arg(section));
    if (hasBreakOrNul(key) || key.contains(u'=') || trimmed(key).size() != key.size() || key.isEmpty() ||
        key.front() == u';' || key.front() == u'[')
        return fail(QStringLiteral("недопустимое имя ключа «%1»").arg(key));

    // A value can never add lines to the file.
    QString v = value;
    for (qsizetype i = 0; i < v.size(); ++i) {
        if (isLineBreak(v.at(i)) || v.at(i).unicode() == 0)
            v[i] = u' '; // detaches only when there is something to replace
    }
    const bool needsQuotes = (!v.isEmpty() && (isBlank(v.front()) || isBlank(v.back()))) ||
                             (v.size() >= 2 && v.front() == v.back() && (v.front() == u'"' || v.front() == u'\''));
    const auto lineFor = [&](QStringView name) {
        QString line;
        line.reserve(name.size() + v.size() + 3);
        line += name;
        line += u'=';
        if (needsQuotes)
            line += u'"';
        line += v;
        if (needsQuotes)
            line += u'"';
        return line;
    };

    auto s = m_sectionIndex.find(Name(section));
    if (s == m_sectionIndex.end()) {
        Section &added = m_sections.emplace_back();
        added.name = keep(section);
        s = m_sectionIndex.emplace(Name(added.name), int(m_sections.size() - 1)).first;
        m_addedSections.push_back(s->second);
        if (m_encoding == Encoding::Cp1251 && !cp1251().canEncode(section))
            m_needsUnicode = true;
    }
    const int sectionIndex = s->second;
    Section &sec = m_sections[size_t(sectionIndex)];
    const auto k = sec.keys.find(Name(key));
    Line *line;
    if (k != sec.keys.end()) {
        line = &m_lines[size_t(k->second)];
        line->newText = lineFor(k->first.text); // the key as spelled in the file
    } else {
        const int lineIndex = int(m_lines.size());
        line = &m_lines.emplace_back();
        line->newText = lineFor(key);
        sec.keys.emplace(Name(keep(key)), lineIndex);
        if (sec.addedLines.empty() && sec.headerLine >= 0) {
            const int anchor = sec.lastKeyLine >= 0 ? sec.lastKeyLine : sec.headerLine;
            m_lines[size_t(anchor)].anchoredSection = sectionIndex;
        }
        sec.addedLines.push_back(lineIndex);
    }
    line->rewritten = true;
    line->newValue = v;
    if (m_encoding == Encoding::Cp1251 && !cp1251().canEncode(line->newText))
        m_needsUnicode = true;
    return true;
}

QByteArray IniFile::toBytes() const
{
    QString out;
    out.reserve(m_text.size() + qsizetype(m_names.size()) * 32);
    bool openLine = false; // the last line written has no line break
    const auto put = [&](QStringView text, QStringView lineBreak) {
        if (openLine)
            out += kCrLf;
        out += text;
        out += lineBreak;
        openLine = lineBreak.isEmpty();
    };
    const auto putAdded = [&](const Section &sec) {
        for (int i : sec.addedLines)
            put(m_lines[size_t(i)].newText, kCrLf);
    };
    const QStringView text(m_text);
    // Added lines follow the file's own and are written with their sections.
    for (size_t i = 0; i < m_fileLineCount; ++i) {
        const Line &line = m_lines[i];
        if (line.rewritten)
            put(line.newText, kCrLf);
        else
            put(lineText(line), text.mid(line.start + line.length, line.breakLength));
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
        if (n <= 0) {
            if (error)
                *error = device->errorString().isEmpty() ? QStringLiteral("ошибка записи") : device->errorString();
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
