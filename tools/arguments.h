// SPDX-License-Identifier: GPL-3.0-or-later
// The options and operands of one command of orvalis-har, with the usual habits: options before
// or after the operands, "--name value" or "--name=value", "--" ends the options, -h, --help and
// --version anywhere before it. A lone "-" or a dash before anything but a letter ("-5", "- пункт") is an
// operand, so that values such as a negative number or a list line need no "--".
#pragma once

#include <QMap>
#include <QString>
#include <QStringList>

namespace cli {

struct Arguments
{
    QStringList operands;
    QStringList flags;             // the options without a value that were given
    QMap<QString, QString> values; // the options with a value, the last one given
    bool help = false;
    bool version = false;
};

// `flags` and `valued` name the options the command knows ("--force"), `shortFlags` a one-letter
// name of a flag ({"-0", "--null"}). False with *error in the interface's language
// ("неизвестный параметр «--x»", "у параметра «--blank» нет значения").
bool parse(const QStringList &args, const QStringList &flags, const QStringList &valued, Arguments *out,
           QString *error, const QMap<QString, QString> &shortFlags = {});

} // namespace cli
