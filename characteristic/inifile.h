// An INI document read and written as the Windows private-profile service does, with its faults mended.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <deque>
#include <optional>
#include <unordered_map>
#include <vector>

class QIODevice;

// The whole file is held in memory with an index of sections and keys; writes change the
// document and one commit replaces the file. Reading rules are the service's: lines end at
// CR LF, LF or CR; blanks around a line are ignored; ';' starts a comment; '[' opens a section
// named up to the first ']'; a key line splits at the first '='; one pair of matching outer
// quotes is removed from a value; names match case-insensitively and the first of duplicates
// wins. Writing keeps every line it does not touch byte for byte.
class IniFile
{
public:
    enum class Encoding { Cp1251, Utf16Le, Utf8, Utf8Bom };

    static constexpr qint64 kMaxFileSize = 64 * 1024 * 1024;

    IniFile();
    // The index points into the document's own text, so a document moves but is not copied.
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;
    IniFile(IniFile &&) = default;
    IniFile &operator=(IniFile &&) = default;

    // Reads a file. A missing file gives an empty document for which exists() is false.
    // Returns false and sets *error when the file exists but cannot be read, is too large or
    // is not a text file.
    bool load(const QString &path, QString *error);
    // Parses file contents; the same checks as load() apart from the file system.
    bool parse(const QByteArray &bytes, QString *error);

    bool exists() const { return m_exists; }
    Encoding encoding() const { return m_encoding; }

    // The value as read, or nothing when the section or key is missing.
    std::optional<QString> value(QStringView section, QStringView key) const;
    QString text(QStringView section, QStringView key, const QString &fallback = QString()) const;
    // A whole number as whole-number text; missing or other text gives the fallback.
    int integer(QStringView section, QStringView key, int fallback) const;
    // A whole number that is not 0.
    bool boolean(QStringView section, QStringView key, bool fallback) const;

    // Creates or replaces one key. Line breaks in the value become spaces, and a value that
    // would not read back as written (outer blanks or quotes) is written in one more pair of
    // double quotes. Returns false and sets *error when a name could change the file's structure.
    bool setValue(const QString &section, const QString &key, const QString &value, QString *error = nullptr);

    // The document's bytes in its encoding: cp1251 unless the file was UTF-16LE or UTF-8, and
    // UTF-16LE with a BOM once a value holds a character cp1251 lacks.
    QByteArray toBytes() const;
    bool write(QIODevice *device, QString *error) const;
    // Replaces the file atomically: either all of it is written or it stays as it was.
    bool save(const QString &path, QString *error) const;

private:
    struct Line
    {
        qsizetype start = 0;  // in m_text
        qsizetype length = 0; // without the line break
        qsizetype breakLength = 0;
        qsizetype valueStart = 0; // of a key line, trimmed, in m_text
        qsizetype valueLength = -1;
        int anchoredSection = -1; // a section whose new keys follow this line
        bool rewritten = false;
        QString newText; // a rewritten or added line, without the line break
        QString newValue;
    };

    // A name with its case-insensitive hash, computed once: a file of ten thousand rows has
    // fifty thousand keys, and rehashing them should not fold every name again.
    struct Name
    {
        QStringView text;
        size_t hash;
        explicit Name(QStringView s);
    };
    struct NameHash
    {
        size_t operator()(const Name &n) const noexcept { return n.hash; }
    };
    struct NameEqual
    {
        bool operator()(const Name &a, const Name &b) const noexcept;
    };
    using Index = std::unordered_map<Name, int, NameHash, NameEqual>;

    struct Section
    {
        QStringView name;
        int headerLine = -1; // -1 for a section added by a write
        int lastKeyLine = -1;
        std::vector<int> addedLines;
        Index keys;
    };

    void index();
    QStringView lineText(const Line &line) const;
    QString lineValue(const Line &line) const;
    const Line *find(QStringView section, QStringView key) const;
    QStringView keep(const QString &name);

    QString m_text;
    Encoding m_encoding = Encoding::Cp1251;
    bool m_exists = false;
    bool m_needsUnicode = false;
    std::vector<Line> m_lines;
    size_t m_fileLineCount = 0; // lines read from the file; added ones follow
    std::deque<Section> m_sections;
    std::vector<int> m_addedSections;
    Index m_sectionIndex;
    std::deque<QString> m_names; // names of added sections and keys, kept for the index's views
};
