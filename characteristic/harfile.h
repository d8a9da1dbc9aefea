// SPDX-License-Identifier: GPL-3.0-or-later
// Reading and writing characteristic files (.har).
#pragma once

#include "characteristic.h"
#include "fields.h"
#include "textforms.h"

#include <functional>

class IniFile;
class QIODevice;

namespace har {

// Rows or lines beyond this in any list mean a damaged file. Below it, a list's count is read
// only as far as the file's text could hold its rows (seven characters a row, "line0=" and a
// line break): the rows past that were never written.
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

// How long a file has to stay as it is to count as at rest: ORVALIS_SETTLE_MS when set (for
// tests), else 500 ms, longer than the pause between two keys of the Windows program's save on
// a share.
int settleMs();
// The same on a share, whose client may show an older state of the file for a while:
// ORVALIS_SHARE_SETTLE_MS, else 3 s. It holds only for reads that do not look whole.
int shareSettleMs();

// Whether the document holds what every save of a characteristic writes: the five sections, the
// keys of [main], and each list's count with its last row. The Windows program rewrites a file
// in place key by key (truncating it first, then writing it line by line), so a read in between
// sees it empty or cut, often at a line's end; a file of this program's own making or the
// Windows program's at rest always holds all of it.
bool looksWhole(const IniFile &ini);

// Loads a characteristic's file as it is at rest: a read that does not look whole (above) is made
// again, a settle time apart, until the reads have agreed for the settle time (on a share, the
// share's), so that a file being rewritten is not taken for an empty or cut one. A file that
// keeps changing for long (20 such times, at least 10 s) fails, saying that another program is
// writing it. Otherwise as IniFile::load().
bool loadAtRest(IniFile *ini, const QString &path, QString *error, QByteArray *bytes = nullptr);

// As loadAtRest(), for the value of one key alone: where the file's first lines already answer
// for it as the whole file would (its line whole in the first section of that name, in cp1251,
// UTF-16LE or ASCII, after a first line and a key of a characteristic), the document holds only
// them, and value() and foreignContent() of it give what they would of the whole file. What
// stands after the key is not read, so a file cut or rewritten there, or holding NUL bytes
// there, still answers. A file in UTF-8 or with a UTF-8 BOM is read whole (which encoding it
// is in only the whole file tells), and so is one where the key is missing.
bool loadForKey(IniFile *ini, const QString &path, QStringView section, QStringView key, QString *error);

// Whether the file no longer holds `bytes`, read from it before: checked just before a write
// replaces it, so that another program's change made meanwhile is not written over.
bool changedSince(const QString &path, const QByteArray &bytes);

// "Файл «PATH» всё время меняет другая программа…": a write given up because the file kept
// changing.
QString keepsChangingMessage(const QString &path);

// A read-modify-write of a file that the caller holds the lock of: reads it at rest, refuses
// foreign content, lets `change` write into the document (false with *error gives up) and
// replaces the file with it. When another program changed the file between the read and the
// write, it starts over from a fresh read (at most three times more, then keepsChangingMessage()),
// so that the change is kept. `written`, when given, gets the bytes now in the file.
bool rewriteFile(const QString &path, const std::function<bool(IniFile *, QString *)> &change, QString *error,
                 bool privateFile = false, QByteArray *written = nullptr);
// For tests: runs just before rewriteFile() looks at the file again, as another program's write
// would come in there.
void setBeforeWriteCheck(std::function<void()> hook);

// Reads a file. Missing gives the characteristic of a file without any key; Failed sets *error
// to a message naming the file and the reason. `wholeOnly`, for a list of the folder:
// an empty or cut file fails too, rather than show as a person with empty fields; without it the
// file is read at rest (loadAtRest()). `bytes`, when given, gets the bytes read.
ReadStatus readFile(const QString &path, const FormatSettings &fs, TCharacteristic *out, QString *error,
                    bool wholeOnly = false, QByteArray *bytes = nullptr);
// The same of a document read already from `path`.
ReadStatus readDocument(const IniFile &ini, const QString &path, const FormatSettings &fs,
                        TCharacteristic *out, QString *error, bool wholeOnly = false);

// The Windows program reads at most this many characters of a value (its buffer holds 2,048
// with the closing NUL); what stands beyond it is lost at the next save there.
inline constexpr int kWindowsValueLength = 2047;

// The notes' lines as the file writes them: a line longer than the Windows program reads is
// split into several, at the last space within the bound (the space itself going, as a wrap in
// the notes box does), or where no space is, at the bound itself.
QStringList notesLinesToWrite(const QStringList &lines);

// The values other than the notes that the Windows program would read cut, each as "«LABEL»" or
// "«LABEL», строка N" for a row of a list, in the order of the file.
QStringList valuesCutForWindows(const TCharacteristic &c);
// The warning for them ("программа для Windows читает только первые 2047 знаков…"), "" when
// there are none.
QString cutForWindowsWarning(const QStringList &values);

// The value that stopped a save, for the window to show it.
struct FailedValue
{
    std::optional<FieldId> field; // nothing: no one value (too many rows, the file system)
    int row = -1;                 // the row of a list
};

// Converts every value first and then writes all keys into the document. Returns false and
// leaves the document unchanged when a value does not convert or a list is longer than the
// reader takes, with *error naming the field or row and the text. Empty years in marriage and
// salary are written as 0; the notes as notesLinesToWrite() gives them.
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

// How long a save waits for another writer: longer than one save on a slow share. Tests that
// need a writer to give up set ORVALIS_WRITER_WAIT_MS instead of waiting the whole time.
inline constexpr int kWriterWaitMs = 30000;
int writerWaitMs();

struct SaveOptions
{
    // Write even when the lock of the file is held elsewhere (the user said so).
    bool ignoreOthersLock = false;
    // A new file is made 0600: a recovery copy, not a file of the user's.
    bool privateFile = false;
};

// Saves into path, keeping the keys and sections the characteristic does not write. The lock
// beside the file is held from reading the old file (at rest) to the end of the write. A file
// that another program changed between that read and the write is read again and the save made
// over what it holds now; one that keeps changing is left alone, with keepsChangingMessage(). The
// file is replaced whole and synced to the disk, or left exactly as it was when anything fails.
// `written`, when given, gets the bytes now in the file.
bool saveFile(const TCharacteristic &c, const QString &path, const FormatSettings &fs, QString *error,
              const SaveOptions &options = {}, FailedValue *failed = nullptr, QByteArray *written = nullptr);

} // namespace har
