// SPDX-License-Identifier: GPL-3.0-or-later
// An INI document read and written as the Windows private-profile service does, with its faults mended.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringView>

#include <deque>
#include <optional>
#include <vector>

class QIODevice;

// The whole file is held in memory with an index of its sections and of the keys that lookups
// find; writes change the document and one commit replaces the file. Reading rules are the
// service's: lines end at CR LF, LF or CR; blanks around a line are ignored; ';' starts a
// comment; '[' opens a section named up to the first ']'; a key line splits at the first '=';
// one pair of matching outer quotes is removed from a value; names match case-insensitively and
// the first of duplicates wins. Writing keeps every line it does not touch byte for byte.
//
// Memory is in proportion to the file: its text, and a small entry for each section and for
// each key that a lookup can find. Blank lines, comments and keys that an earlier one of the
// same name hides cost nothing beyond their text.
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
    // Sections and keys together; each costs a few dozen bytes of index, so that the bound
    // keeps a hostile file's index small. A characteristic with 100,000 rows in every list
    // holds 1.3 million.
    static constexpr qsizetype kMaxEntries = 4000000;

    IniFile();
    // The index points into the document's own text, so a document moves but is not copied.
    IniFile(const IniFile &) = delete;
    IniFile &operator=(const IniFile &) = delete;
    IniFile(IniFile &&) = default;
    IniFile &operator=(IniFile &&) = default;

    // Reads a file. A missing file gives an empty document for which exists() is false.
    // Returns false and sets *error when the file exists but cannot be read, is too large,
    // holds more than kMaxEntries sections and keys or is not a text file.
    // `bytes`, when given, gets the file's bytes as read (for a fingerprint without reading again).
    bool load(const QString &path, QString *error, QByteArray *bytes = nullptr);
    // The same of a file's bytes read already.
    bool parseFile(const QString &path, QByteArray bytes, QString *error);
    // Parses file contents; the same checks as load() apart from the file system.
    bool parse(const QByteArray &bytes, QString *error);
    // Takes the bytes over, so that their memory is given back once they are decoded.
    bool parse(QByteArray &&bytes, QString *error);
    // The text of a file's bytes as parse() reads it: UTF-16LE after FF FE, UTF-8 with a BOM or
    // when valid, cp1251 otherwise; false for NUL bytes or a file over 64 MiB. A UTF-8 BOM before
    // bytes that are no UTF-8 (cp1251 text most often) reads as well as it can, and
    // *notRewritable, when given, gets why such a file must not be written back.
    static bool decode(const QByteArray &bytes, QString *text, Encoding *encoding, QString *error,
                       QString *notRewritable = nullptr);
    // Whether decode() of these first bytes of a file, cut just after a line break, gives the
    // start of the text it gives of the whole file, whatever bytes follow: so for UTF-16LE, for
    // bytes all ASCII (with a UTF-8 BOM or not), and for cp1251 that the first bytes beyond
    // ASCII tell. Not for UTF-8 or a BOM before other bytes, which only the whole file tells.
    static bool decodesAsWhole(QByteArrayView head);
    // The text in cp1251, or nothing when a character of it has no byte there.
    static std::optional<QByteArray> cp1251Bytes(QStringView text);

    bool exists() const { return m_exists; }
    // The file's text as read, decoded; the keys written since are not in it.
    QStringView fileText() const { return m_text; }
    Encoding encoding() const { return m_encoding; }
    // Why the file cannot be written back without losing bytes of it (a BOM that does not fit
    // its text); "" when it can. Every write of such a document fails with this reason.
    const QString &notRewritable() const { return m_notRewritable; }

    // The value as read, or nothing when the section or key is missing.
    std::optional<QString> value(QStringView section, QStringView key) const;
    QString text(QStringView section, QStringView key, const QString &fallback = QString()) const;
    // A whole number as whole-number text; missing or other text gives the fallback.
    int integer(QStringView section, QStringView key, int fallback) const;
    // A whole number that is not 0.
    bool boolean(QStringView section, QStringView key, bool fallback) const;

    // Creates or replaces one key. Line breaks in the value become spaces, and a value that
    // would not read back as written (outer blanks or quotes) is written in one more pair of
    // double quotes. Returns false and sets *error when a name could change the file's structure,
    // or when a name or the value holds a lone surrogate (bytes that were no text, kept as
    // storage::decodeFileName() keeps them) that a UTF-8 file cannot hold.
    bool setValue(QStringView section, QStringView key, const QString &value, QString *error = nullptr);

    // The document's bytes in its encoding: cp1251 unless the file was UTF-16LE or UTF-8, and
    // UTF-16LE with a BOM once a value holds a character cp1251 lacks.
    QByteArray toBytes() const;
    // The bytes to write, or false with the reason when the reader would refuse them (over
    // 64 MiB, more than kMaxEntries sections and keys) or the file is notRewritable().
    bool bytesToWrite(QByteArray *bytes, QString *error) const;
    bool write(QIODevice *device, QString *error) const;
    // Replaces the file (see storage::replaceFile): either all of it is written and on the
    // disk, or the file stays exactly as it was. Private files are made 0600. `written`, when
    // given, gets the bytes now in the file (for a fingerprint without reading it again).
    bool save(const QString &path, QString *error, bool privateFile = false,
              QByteArray *written = nullptr) const;

    // Sections and keys that lookups find, the figure kMaxEntries bounds.
    qsizetype entryCount() const { return qsizetype(m_lines.size() + m_sections.size()); }
    // Characters of the text as it stands: the file's and those written since.
    qsizetype textSize() const;

private:
    // A key line that lookups find: the first of its name in the first section of a name.
    // Its name and value are found again in its text when asked for.
    struct Line
    {
        // Offsets fit 32 bits: a file is at most 64 MiB.
        quint32 start = 0;  // in the file's text, without blanks removed
        quint32 length = 0; // without the line break
        qint32 section = -1;
        qint32 written = -1; // its new text, in m_written; a key added by a write has no place in the file
    };
    struct WrittenText
    {
        qint32 chunk;
        quint32 start;
        quint32 length;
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
        // Where keys added by a write go: after the section's last key line (or its header),
        // line break included; -1 for a section added by a write.
        qsizetype anchor = -1;
        std::vector<int> addedLines;
        NameTable keys;
    };

    static size_t hashOf(QStringView name);
    static bool sameName(QStringView a, QStringView b);

    bool index(QString *error);
    QStringView textOf(const Line &line) const;
    QStringView nameOf(const Line &line) const;
    QString lineValue(const Line &line) const;
    QStringView lineValueView(const Line &line) const;
    int lineBreakLength(const Line &line) const;
    const Line *find(QStringView section, QStringView key) const;
    int findSection(QStringView name, size_t hash) const;
    int sectionFor(QStringView name) const;
    int keyLine(int section, QStringView key) const;
    // Stores written text where views into it stay valid; returns the chunk and the start.
    std::pair<int, qsizetype> store(QStringView text);

    QString m_text;
    Encoding m_encoding = Encoding::Cp1251;
    QString m_notRewritable;
    // The last byte of a UTF-16LE file of odd size, which is half of no character: written
    // back where it was, at the end.
    QByteArray m_oddByte;
    bool m_exists = false;
    bool m_needsUnicode = false;
    QList<Line> m_lines; // grown in place: a large index is never held twice
    std::vector<WrittenText> m_written;
    std::deque<Section> m_sections;
    std::vector<int> m_addedSections;
    NameTable m_sectionIndex;
    std::vector<QString> m_chunks; // written text, each chunk filled within its capacity
    // The last section and key found: a characteristic is read and written key after key, so
    // the next key asked for is mostly on the next line.
    mutable int m_lastSection = -1;
    mutable int m_lastLine = -1;
};
