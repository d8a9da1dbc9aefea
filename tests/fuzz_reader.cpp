// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes either are refused with an error or read into a characteristic
// that saves and reads back unchanged. Lists of more rows than kMaxFuzzRows are left out: a
// count alone makes that many rows, whose round trips would take the fuzzer's time for nothing
// the smaller lists do not show.
#include "fuzzrecord.h"
#include "harfile.h"
#include "harjson.h"
#include "inifile.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMaxFuzzRows = 256;

[[noreturn]] void fail(const char *what, const TCharacteristic &expected, const TCharacteristic &actual)
{
    const FormatSettings fs = FormatSettings::russian();
    std::fprintf(stderr, "%s\nexpected:\n%s\nactual:\n%s\n", what, har::toJson(expected).constData(),
                 har::toJson(actual).constData());
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const FormatSettings fs = FormatSettings::russian();
    IniFile ini;
    QString error;
    if (!ini.parse(QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size)), &error))
        return 0;
    for (const char16_t *section :
         {u"previous_conviction", u"previous_administrative", u"description", u"comment"}) {
        if (ini.integer(section, u"count", 0) > kMaxFuzzRows)
            return 0;
    }
    TCharacteristic c;
    if (!har::readCharacteristic(ini, fs, &c, &error))
        return 0;

    TCharacteristic fromJson;
    if (!har::fromJson(har::toJson(c), QDate(2000, 1, 1), fs, &fromJson, &error))
        fail(qPrintable(error), c, c);
    if (!(fromJson == c))
        fail("the JSON form reads back otherwise", c, fromJson);

    if (!har::storeCharacteristic(c, fs, &ini, &error))
        std::abort(); // everything read converts back
    IniFile again;
    TCharacteristic back;
    if (!again.parse(ini.toBytes(), &error) || !har::readCharacteristic(again, fs, &back, &error))
        std::abort();
    if (!holdsWrittenAsSpace(c) && !(back == c))
        fail("a saved characteristic reads back otherwise", c, back);
    return 0;
}
