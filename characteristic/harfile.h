// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing characteristic files (.har).
#pragma once

#include "characteristic.h"
#include "fields.h"
#include "textforms.h"

class IniFile;
class QIODevice;

namespace har {

// Rows or lines beyond this in any list mean a damaged file.
inline constexpr int kMaxRows = 100000;

// The date pickers show dates in this range; a stored address date outside it reads as missing.
QDate earliestPickerDate();
QDate latestPickerDate();

enum class ReadStatus
{
    Ok,
    Missing,
    Failed
};

// The file's texts are read and written in the same forms under every locale (see
// readStoredDateTime, FormatSettings::russian); `fs` is the window's, in which a text typed
// into a field is read when it is saved. A stored date or salary the reader cannot read as
// one value is kept as it stands (Typed::kept) and written back so.

// Reads a characteristic from a document. Missing keys take their defaults; fails only on a
// list count over kMaxRows, naming the section in *error.
bool readCharacteristic(const IniFile &ini, const FormatSettings &fs, TCharacteristic *out, QString *error);

// What a file holds when it is plainly something else than a characteristic, or nothing: a
// JSON document (browsers save their HTTP archives as ".har" too) is such a file, and so is a
// text with no section of a characteristic that is no INI text either (a password list, a
// script, a key file). An empty file, and every INI text, counts as a characteristic.
QString foreignContent(const IniFile &ini);

// Why a file cannot be a whole characteristic as it stands: it is empty, or it was cut while it
// was written (it ends within a line). "" otherwise.
QString incompleteContent(const IniFile &ini);

// Reads a file. Missing gives the characteristic of a file without any key; Failed sets *error
// to a message naming the file and the reason. `wholeOnly`, for a list of the folder:
// an empty or cut file fails too, rather than show as a person with empty fields. `bytes`, when
// given, gets the bytes read.
ReadStatus readFile(const QString &path, const FormatSettings &fs, TCharacteristic *out, QString *error,
                    bool wholeOnly = false, QByteArray *bytes = nullptr);
// The same of a document read already from `path`.
ReadStatus readDocument(const IniFile &ini, const QString &path, const FormatSettings &fs,
                        TCharacteristic *out, QString *error, bool wholeOnly = false);

// The value that stopped a save, for the window to show it.
struct FailedValue
{
    std::optional<FieldId> field; // nothing: no one value (too many rows, the file system)
    int row = -1;                 // the row of a list
};

// Converts every value first and then writes all keys into the document. Returns false and
// leaves the document unchanged when a value does not convert or a list is longer than the
// reader takes, with *error naming the field or row and the text. Empty years in marriage and
// salary are written as 0.
bool storeCharacteristic(const TCharacteristic &c, const FormatSettings &fs, IniFile *ini, QString *error,
                         FailedValue *failed = nullptr);

// Whether a value for one key is one the reader can honour: a list's row count is a whole
// number from 0 to kMaxRows (the reader would take any other as 0 and hide the rows).
bool acceptsValue(QStringView section, QStringView key, QStringView value, QString *error);

// The text to store for one key written alone, in the file's form: a number, a date or a flag
// of the characteristic as the file writes it (35000.5 becomes 35000,5, 2010-03-15 becomes
// 15.03.2010); any other key's value as it is. Returns nothing and sets *error when the key's
// field cannot hold the value or acceptsValue() refuses it.
std::optional<QString> fileValue(QStringView section, QStringView key, const QString &value, QString *error);

// What the window tells of the values kept as the file's text (Typed::kept): which field, what it
// holds and why it is no value; "" when there is none.
QString keptValuesNote(const TCharacteristic &c);

// Whether the document, written as it is, would open again; *error gives the reader's reason.
bool wouldOpen(const IniFile &ini, QString *error);

// "Файл «PATH» — не характеристика: это …", for a file with foreign content.
QString foreignFileMessage(const QString &path, const QString &content);

// How long a save waits for another writer: longer than one save on a slow share.
inline constexpr int kWriterWaitMs = 30000;

struct SaveOptions
{
    // Write even when the lock of the file is held elsewhere (the user said so).
    bool ignoreOthersLock = false;
    // A new file is made 0600: a recovery copy, not a file of the user's.
    bool privateFile = false;
};

// Saves into path, keeping the keys and sections the characteristic does not write. The lock
// beside the file is held from reading the old file to the end of the write. The file is
// replaced whole and synced to the disk, or left exactly as it was when anything fails.
// `written`, when given, gets the bytes now in the file.
bool saveFile(const TCharacteristic &c, const QString &path, const FormatSettings &fs, QString *error,
              const SaveOptions &options = {}, FailedValue *failed = nullptr, QByteArray *written = nullptr);

} // namespace har
