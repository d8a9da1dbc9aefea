// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: one key set in any file that parses. Read again, the key holds the value as
// set and every other key what it held; the text outside the one line written (or the lines
// added) is the file's own, byte for byte where the encoding stays.
#include "inifile.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

struct Key
{
    QString section;
    QString key;
};

// The key lines of a text, as a reader of the INI rules finds them (names trimmed of blanks).
std::vector<Key> keysOf(QStringView text)
{
    std::vector<Key> keys;
    QString section;
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString &raw : text.toString().split(lineBreak)) {
        const QString line = raw.trimmed();
        if (line.isEmpty() || line.startsWith(u';'))
            continue;
        if (line.startsWith(u'[')) {
            const qsizetype end = line.indexOf(u']');
            section = end < 0 ? line.mid(1) : line.mid(1, end - 1);
            continue;
        }
        const qsizetype eq = line.indexOf(u'=');
        if (eq > 0)
            keys.push_back({section, line.left(eq).trimmed()});
    }
    return keys;
}

// What a value written by setValue() reads back as.
QString asWritten(const QString &value)
{
    QString v = value;
    for (QChar &c : v) {
        const char16_t u = c.unicode();
        if (u == 0 || u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 ||
            u == 0x2029)
            c = u' ';
    }
    return v;
}

template <class Seq> qsizetype commonPrefix(const Seq &a, const Seq &b)
{
    qsizetype n = 0;
    while (n < a.size() && n < b.size() && a[n] == b[n])
        ++n;
    return n;
}

template <class Seq> qsizetype commonSuffix(const Seq &a, const Seq &b, qsizetype prefix)
{
    qsizetype n = 0;
    while (n < a.size() - prefix && n < b.size() - prefix && a[a.size() - 1 - n] == b[b.size() - 1 - n])
        ++n;
    return n;
}

// Line breaks in a stretch of text, CR LF counted once.
template <class Seq> int lineBreaks(const Seq &s, qsizetype from, qsizetype to)
{
    int n = 0;
    for (qsizetype i = from; i < to; ++i) {
        if (s[i] == '\n' || (s[i] == '\r' && (i + 1 >= to || s[i + 1] != '\n')))
            ++n;
    }
    return n;
}

// The old text may differ from the new one in one line only: what lies between the longest
// common beginning and end holds at most that line's own break.
template <class Seq> void checkOneLineChanged(const Seq &before, const Seq &after, const char *what)
{
    const qsizetype p = commonPrefix(before, after);
    const qsizetype s = commonSuffix(before, after, p);
    if (lineBreaks(before, p, before.size() - s) > 1)
        fail(what, QStringLiteral("more than one line of the file changed"));
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    const QString section = QString::fromStdString(in.ConsumeRandomLengthString(24));
    const QString key = QString::fromStdString(in.ConsumeRandomLengthString(24));
    const QString value = QString::fromStdString(in.ConsumeRandomLengthString(64));
    const std::string rest = in.ConsumeRemainingBytesAsString();
    const QByteArray before(rest.data(), qsizetype(rest.size()));

    IniFile ini;
    QString error;
    if (!ini.parse(before, &error))
        return 0;
    const IniFile::Encoding encoding = ini.encoding();
    const QString textBefore = ini.fileText().toString();
    const std::vector<Key> keys = keysOf(textBefore);
    std::vector<std::optional<QString>> values;
    for (const Key &k : keys)
        values.push_back(ini.value(k.section, k.key));

    if (!ini.setValue(section, key, value, &error))
        return 0; // a name that would change the file's structure
    QByteArray after;
    if (!ini.bytesToWrite(&after, &error))
        return 0; // over the bounds a reader keeps
    IniFile again;
    if (!again.parse(after, &error))
        fail("the written file does not parse:", error);

    if (again.value(section, key) != asWritten(value))
        fail("the key set reads back otherwise:",
             again.value(section, key).value_or(QStringLiteral("(none)")));
    const auto sameName = [](const QString &a, const QString &b) {
        return a.compare(b, Qt::CaseInsensitive) == 0;
    };
    for (size_t i = 0; i < keys.size(); ++i) {
        if (sameName(keys[i].section, section) && sameName(keys[i].key, key))
            continue;
        if (again.value(keys[i].section, keys[i].key) != values[i])
            fail("another key changed:", keys[i].section + u'/' + keys[i].key);
    }

    checkOneLineChanged(textBefore, again.fileText().toString(), "text:");
    // Where the encoding stays and the bytes were text of it, not a byte elsewhere may change.
    if (again.encoding() == encoding && encoding != IniFile::Encoding::Utf16Le)
        checkOneLineChanged(before, after, "bytes:");
    return 0;
}
