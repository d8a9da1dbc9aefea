// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: the text of a lock file, which anyone who can write the folder controls.
// Any bytes name no holder or a holder whose every field is printable and short; a holder's
// own text names that holder again, whatever its names hold ("%1", commas, backslashes).
#include "filelock.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QString &detail = QString())
{
    std::fprintf(stderr, "%s %s\n", what, qPrintable(detail));
    std::abort();
}

bool shownSafely(const QString &field)
{
    if (field.size() > 65)
        return false;
    for (QChar c : field) {
        if (!c.isPrint() || c.category() == QChar::Other_Format)
            return false;
    }
    return true;
}

// A field as the text gives it back: what is below a space is not written, and what is shown
// of somebody else's lock is its printable characters, at most 64 of them.
QString asGivenBack(const QString &field)
{
    QString out;
    for (QChar c : field) {
        if (c.unicode() < 0x20)
            continue;
        if (out.size() >= 64) {
            out += u'…';
            break;
        }
        if (c.isPrint() && c.category() != QChar::Other_Format)
            out += c;
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider in(data, size);
    storage::LockHolder h;
    h.fullName = QString::fromStdString(in.ConsumeRandomLengthString(80));
    h.user = QString::fromStdString(in.ConsumeRandomLengthString(40));
    h.host = QString::fromStdString(in.ConsumeRandomLengthString(40));
    h.program = QString::fromStdString(in.ConsumeRandomLengthString(40));
    h.token = QString::fromStdString(in.ConsumeRandomLengthString(40));
    h.pid = in.ConsumeIntegralInRange<qint64>(0, 1LL << 40);
    h.since = QDateTime(QDate(2020, 1, 1).addDays(in.ConsumeIntegralInRange<int>(0, 5000)),
                        QTime(in.ConsumeIntegralInRange<int>(0, 23), in.ConsumeIntegralInRange<int>(0, 59)));
    const std::string rest = in.ConsumeRemainingBytesAsString();

    // Anybody's text.
    if (const std::optional<storage::LockHolder> any =
            storage::holderOfLockText(QByteArray(rest.data(), qsizetype(rest.size())))) {
        for (const QString &f : {any->fullName, any->user, any->host, any->program, any->token}) {
            if (!shownSafely(f))
                fail("a field shown as it came:", f);
        }
        if (any->host.isEmpty())
            fail("a holder without a host");
    }

    // A holder's own text.
    const std::optional<storage::LockHolder> back = storage::holderOfLockText(storage::lockText(h));
    const QString host = asGivenBack(h.host);
    if (host.isEmpty()) {
        if (back)
            fail("a holder without a host named");
        return 0;
    }
    if (!back)
        fail("a holder's own text names nobody:", QString::fromUtf8(storage::lockText(h)));
    if (back->fullName != asGivenBack(h.fullName) || back->user != asGivenBack(h.user) ||
        back->host != host || back->token != asGivenBack(h.token) || back->pid != h.pid ||
        back->since != h.since || !back->refreshed.isValid())
        fail("a holder's own text names another:", QString::fromUtf8(storage::lockText(h)));
    // the program's name ends at the colon before the process number
    if (back->program != asGivenBack(h.program))
        fail("the program's name given back otherwise:", back->program);
    return 0;
}
