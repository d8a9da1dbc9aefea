// SPDX-License-Identifier: GPL-3.0-or-later
// What the window proposes for the user and takes as people type: a file name for a record that
// no share refuses, and a birth date typed the usual ways.
#pragma once

#include "characteristic.h"

#include <QString>
#include <QStringView>

#include <optional>

namespace har {

// `name` as a file name Windows and an SMB share accept: \ / : * ? " < > | and control
// characters become a space, runs of spaces one, and trailing dots and spaces go (Windows drops
// them, and the name then means another file). Nothing left gives an empty text.
QString safeFileName(QStringView name);

// «Фамилия Имя Отчество.har» from the record, safe as above; «Характеристика.har» when the
// record has no name yet. `suffix` without its dot.
QString proposedFileName(const TCharacteristic &record, QStringView suffix = u"har");

// `fileName` (in its folder) when no file has it, else the first of «NAME (2).EXT», «NAME
// (3).EXT», ... that no file has.
QString freeFileName(const QString &fileName);

// A birth date as people type it, in the form the file keeps (DD/MM/YYYY, ?? and ???? for what
// is unknown): «12.05.1980», «12.5.1980», «05.1980», «1980», «??.05.1980», «12-05-1980» and
// the file's own form. Nothing for an empty text or one that is no such date (it stays as typed).
std::optional<QString> birthDateFromTyped(QStringView typed);

} // namespace har
