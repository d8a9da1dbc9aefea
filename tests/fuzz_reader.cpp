// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any bytes either are refused with an error or read into a characteristic
// that saves and reads back unchanged. Lists of more rows than kMaxFuzzRows are left out: a
// count alone makes that many rows, whose round trips would take the fuzzer's time for nothing
// the smaller lists do not show.
#include "harfile.h"
#include "harjson.h"
#include "inifile.h"

#include <cstdio>
#include <cstdlib>

namespace {

constexpr int kMaxFuzzRows = 256;

// Characters a save writes as spaces, so the round trip cannot hold for values holding them.
bool holdsWrittenAsSpace(const TCharacteristic &c)
{
    // texts kept as the file held them are written as texts too
    QStringList all = {c.surname,
                       c.givenName,
                       c.patronymic,
                       c.registrationAddress,
                       c.resideAddress,
                       c.birthDate,
                       c.registrationDate.unread,
                       c.resideDate.unread,
                       c.salary.unread};
    for (const auto *list : {&c.previousConviction, &c.previousAdministrative}) {
        for (const TLiabilityEntry &r : *list)
            all << r.heaviness << r.date.unread;
    }
    for (const TDescriptionEntry &r : c.description)
        all << r.title << r.value;
    all << c.comment;
    for (const QString &s : all) {
        for (QChar ch : s) {
            const char16_t u = ch.unicode();
            if (u == 0 || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029)
                return true;
        }
    }
    return false;
}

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
    for (const char16_t *section : {u"previous_conviction", u"previous_administrative", u"description", u"comment"}) {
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
