// An INI document read and written as the Windows private-profile service does, with its faults mended.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringView>

#include <deque>
#include <optional>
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
    enum class Encoding
    {
        Cp1251,
        Utf16Le,
        Utf8,
        Utf8Bom
    };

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
    bool setValue(QStringView section, QStringView key, const QString &value, QString *error = nullptr);

    // The document's bytes in its encoding: cp1251 unless the file was UTF-16LE or UTF-8, and
    // UTF-16LE with a BOM once a value holds a character cp1251 lacks.
    QByteArray toBytes() const;
    bool write(QIODevice *device, QString *error) const;
    // Replaces the file atomically: either all of it is written or it stays as it was.
    bool save(const QString &path, QString *error) const;

private:
    // A line of the document. Its text lies in the file's text or, once written, in one of the
    // chunks of written text; names and values are ranges of that text.
    struct Line
    {
        // Offsets fit 32 bits: a file is at most 64 MiB. Small lines keep a large file's index
        // in the cache.
        qint32 chunk = -1; // -1: the file's text
        qint32 start = 0;  // of the text, without the line break
        qint32 length = 0;
        qint32 nameStart = 0; // of a key line, trimmed, from the start of the line
        qint32 nameLength = 0;
        qint32 valueStart = 0; // of a key line, trimmed, still with its outer quotes
        qint32 valueLength = -1;
        qint32 anchoredSection = -1; // a section whose added keys follow this line
        qint32 section = -1;         // of a key line that the index finds (the first of its name)
        qint8 breakLength = 0;       // as in the file; written lines end with CR LF
        bool written = false;
    };

    // An open-addressing table from case-insensitive names to numbers (lines or sections); the
    // names themselves stay where they are and are looked up through nameOf.
    class NameTable
    {
    public:
        template <class NameOf> int find(QStringView name, size_t hash, NameOf nameOf) const;
        // Adds the name unless it is there already (the first of duplicates wins).
        template <class NameOf> bool insert(QStringView name, size_t hash, int value, NameOf nameOf);

    private:
        struct Slot
        {
            quint32 hash = 0;
            qint32 value = -1;
        };
        std::vector<Slot> m_slots;
        size_t m_used = 0;
    };

    struct Section
    {
        QStringView name;
        int headerLine = -1; // -1 for a section added by a write
        int lastKeyLine = -1;
        std::vector<int> addedLines;
        NameTable keys;
    };

    static size_t hashOf(QStringView name);
    static bool sameName(QStringView a, QStringView b);

    void index();
    QStringView textOf(const Line &line) const;
    QStringView nameOf(const Line &line) const { return textOf(line).mid(line.nameStart, line.nameLength); }
    QString lineValue(const Line &line) const;
    const Line *find(QStringView section, QStringView key) const;
    int findSection(QStringView name, size_t hash) const;
    int sectionFor(QStringView name) const;
    int keyLine(int section, QStringView key) const;
    // Stores written text where views into it stay valid; returns the chunk and the start.
    std::pair<int, qsizetype> store(QStringView text);

    QString m_text;
    Encoding m_encoding = Encoding::Cp1251;
    bool m_exists = false;
    bool m_needsUnicode = false;
    std::vector<Line> m_lines;
    size_t m_fileLineCount = 0; // lines read from the file; added ones follow
    std::deque<Section> m_sections;
    std::vector<int> m_addedSections;
    NameTable m_sectionIndex;
    std::vector<QString> m_chunks; // written text, each chunk filled within its capacity
    // The last section and key found: a characteristic is read and written key after key, so
    // the next key asked for is mostly on the next line.
    mutable int m_lastSection = -1;
    mutable int m_lastLine = -1;
};
