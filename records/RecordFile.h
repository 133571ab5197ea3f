#pragma once
// Record files (".gbo"): one scrambled line of "@@"-terminated parts in the Korean code page.

#include "records/Cp949.h"
#include "records/GameRecord.h"

#include <QDateTime>

// A real record is a few kilobytes; anything larger is not a record file.
constexpr qint64 MaxRecordFileSize = 1024 * 1024;

// The character shift that scrambles a record text, on code-page codes. The amount is capped
// at 128; the encoder wraps codes of 256 and more back by 255, the decoder does not undo it.
cp949::Codes ShiftEncodeCodes(const cp949::Codes& codes, int amount);
cp949::Codes ShiftDecodeCodes(const cp949::Codes& codes, int amount);
// The same on texts (characters outside the code page become "?" before the shift; codes that
// are no character afterwards become U+FFFD).
QString ShiftEncode(const QString& text, int amount);
QString ShiftDecode(const QString& text, int amount);

// Reads a record file's bytes as the game does: items of comma-delimited text joined, then
// unscrambled and checked. On success `out` receives all twelve fields (memo and myurl empty)
// and true is returned; otherwise `out` is left untouched and `why` says what is wrong.
bool ReadRecordBytes(const QByteArray& bytes, GameRecord& out, QString* why = nullptr);
// The same for a file on disk; a missing, unreadable or oversized file is refused.
bool ReadRecordFile(const QString& path, GameRecord& out, QString* why = nullptr);
// The same for a file named by the bytes the system knows it by (a name from the command line or a
// folder listing, which need not be UTF-8: files copied from Windows carry Korean names in the code
// page). Only a regular file is opened; a pipe or a device never holds the reader up.
bool ReadRecordFileAt(const QByteArray& path, GameRecord& out, QString* why = nullptr);
// The bytes of a regular file of at most a record file's size, named by its bytes; false, with
// `why`, when there is no such file or it cannot be read.
bool ReadRecordFileBytes(const QByteArray& path, QByteArray& bytes, QString* why = nullptr);

// The plain record text of a record: wtime, P1, P2, whatoo, runs, cont, options, id, gos, tags,
// memo, myurl, each followed by "@@".
QString ComposeRecordText(const GameRecord& record);
// The file's bytes: the scrambled text as one line ending in CR LF. When the scrambled line holds
// a comma or a line break (a "+", tab or form feed in some field) and no double quote, the line is
// written in double quotes, which the reader removes, so that those characters survive.
QByteArray RecordFileBytes(const GameRecord& record);
// Whether the file of a record reads back as the same record: every one of the twelve fields whole
// (the reader's own tidying aside: blanks around the title, CR LF pairs, "/" for "*" in the moves
// and options) and the record valid. False, with `why` naming the first field that would not come
// back and the reason, in one line. `checked`, when given, receives the file's bytes it read back.
bool CheckRecordRoundTrip(const GameRecord& record, QString* why = nullptr, QByteArray* checked = nullptr);
// Writes the record file after that check; false, with `why`, when the record would not read back
// or the file cannot be written. A refused record leaves no file behind.
bool WriteRecordFile(const QString& path, const GameRecord& record, QString* why = nullptr);
// "TGIBO-" + year, month, day, hour, minute, second without leading zeros + ".gbo".
QString RecordFileName(const QDateTime& when);
