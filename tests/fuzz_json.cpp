// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes given to `orvalis-har write` either are refused with a message or
// read into a characteristic whose JSON form reads back the same and which saves as a file that
// reads back the same.
#include "fuzzrecord.h"
#include "harfile.h"
#include "harjson.h"
#include "inifile.h"

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

// Rows beyond these make each input slow without reaching code the smaller lists do not.
bool small(const TCharacteristic &c)
{
    return c.previousConviction.size() + c.previousAdministrative.size() + c.description.size() +
               c.comment.size() <=
           256;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FormatSettings fs = FormatSettings::russian();
    const QByteArray json = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    TCharacteristic c;
    QString error;
    if (!har::fromJson(json, QDate(2000, 1, 1), fs, &c, &error)) {
        if (error.isEmpty())
            fail("refused without a message");
        return 0;
    }
    if (!small(c))
        return 0;
    TCharacteristic again;
    if (!har::fromJson(har::toJson(c), QDate(2000, 1, 1), fs, &again, &error))
        fail("its own JSON form is refused:", error);
    if (!(again == c))
        fail("the JSON form reads back otherwise");

    IniFile ini;
    if (!har::storeCharacteristic(c, fs, &ini, &error))
        return 0; // a value the file cannot hold, refused with its reason
    IniFile file;
    TCharacteristic back;
    if (!file.parse(ini.toBytes(), &error) || !har::readCharacteristic(file, fs, &back, &error))
        fail("the file written does not read:", error);
    // What a save writes otherwise than it stands: line breaks and NULs within a value as
    // spaces (compared only where there are none), an empty number as 0.
    TCharacteristic expected = c;
    if (expected.inMarriageYears.isEmpty())
        expected.inMarriageYears = Typed<int>(0);
    if (expected.salary.isEmpty())
        expected.salary = Typed<double>(0.0);
    if (!holdsWrittenAsSpace(expected) && !(back == expected))
        fail("the file written reads back otherwise",
             QString::fromUtf8(har::toJson(expected)) + u'\n' + QString::fromUtf8(har::toJson(back)));
    return 0;
}
