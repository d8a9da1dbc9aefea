// SPDX-License-Identifier: GPL-3.0-or-later
// libFuzzer target: any argument list either is refused with a message or parses into options
// and operands that say the same when written out again and parsed; no operand is lost or
// taken for an option after "--", and only the options the command knows are given back.
#include "arguments.h"

#include <fuzzer/FuzzedDataProvider.h>

#include <cstdio>
#include <cstdlib>

namespace {

[[noreturn]] void fail(const char *what, const QStringList &args)
{
    std::fprintf(stderr, "%s\n", what);
    for (const QString &a : args)
        std::fprintf(stderr, "  [%s]\n", qPrintable(a));
    std::abort();
}

bool same(const cli::Arguments &a, const cli::Arguments &b)
{
    return a.operands == b.operands && a.flags == b.flags && a.values == b.values && a.help == b.help;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    static const QStringList flags = {QStringLiteral("--force"), QStringLiteral("--json"),
                                      QStringLiteral("--csv")};
    static const QStringList valued = {QStringLiteral("--blank"), QStringLiteral("--format"),
                                       QStringLiteral("--kind")};
    // Arguments made mostly of the pieces that matter, so that the options are met often.
    static const char *const pieces[] = {"--force", "--json", "--blank", "--format=pdf", "--",
                                         "-",       "-h",     "--help",  "-5",           "--x",
                                         "=",       "--kind", "-ж",      "файл.har"};
    FuzzedDataProvider in(data, size);
    QStringList args;
    while (in.remaining_bytes() > 0 && args.size() < 16) {
        if (in.ConsumeBool())
            args << QString::fromUtf8(pieces[in.ConsumeIntegralInRange<size_t>(0, std::size(pieces) - 1)]);
        else
            args << QString::fromStdString(in.ConsumeRandomLengthString(12));
    }

    cli::Arguments parsed;
    QString error;
    if (!cli::parse(args, flags, valued, &parsed, &error)) {
        if (error.isEmpty())
            fail("refused without a message", args);
        return 0;
    }
    for (const QString &f : parsed.flags) {
        if (!flags.contains(f))
            fail("an unknown flag given back", args);
    }
    for (auto it = parsed.values.cbegin(); it != parsed.values.cend(); ++it) {
        if (!valued.contains(it.key()))
            fail("an unknown option given back", args);
    }
    // The operands are arguments given, in their order.
    qsizetype next = 0;
    for (const QString &operand : parsed.operands) {
        while (next < args.size() && args[next] != operand)
            ++next;
        if (next++ >= args.size())
            fail("an operand that was not given", args);
    }

    // Written out again (options first, then "--" and the operands), it parses the same.
    QStringList again = parsed.flags;
    for (auto it = parsed.values.cbegin(); it != parsed.values.cend(); ++it)
        again << it.key() + u'=' + it.value();
    if (parsed.help)
        again << QStringLiteral("--help");
    again << QStringLiteral("--") << parsed.operands;
    cli::Arguments reparsed;
    if (!cli::parse(again, flags, valued, &reparsed, &error) || !same(parsed, reparsed))
        fail("written out again, the arguments parse otherwise", args);
    return 0;
}
