// SPDX-License-Identifier: GPL-3.0-or-later
// The string-list services the programs rely on: comma text, whole-file load
// and save in the system code page, case-insensitive line search.
#pragma once

#include "platform/core/fileSave.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace kv {

/**
 * Splits a line as the string list's comma text does: commas and unquoted
 * characters up to U+0020 separate fields, double quotes group (a doubled
 * quote inside stands for one) and may hold commas and blanks. Blanks around
 * a field are dropped; two commas in a row give an empty field, and a final
 * comma one empty field more.
 */
QStringList splitCommaText(const QString& text);

/** Joins fields to comma text; a field holding a blank, comma or quote is quoted. */
QString joinCommaText(const QStringList& fields);

/** Index of the first line equal to @p text ignoring letter case, or -1. */
qsizetype indexOfLine(const QStringList& lines, const QString& text);

/**
 * Size limits of the files the programs read, by kind. A document or list
 * is also never saved beyond its limit, so that every file the program
 * writes opens again: the limit holds the rows of a large project and
 * dozens of IES texts at their own limit, far more than the IES files a
 * planner imports in a day.
 */
inline constexpr qint64 kDocumentReadLimit = 256LL * 1024 * 1024; ///< .kvsd, .kvls, old sheets
inline constexpr qint64 kIesReadLimit = 4LL * 1024 * 1024; ///< an IES file
inline constexpr qint64 kDataReadLimit = 256LL * 1024 * 1024; ///< catalogue files and other data

/** Why a file could not be read. */
enum class ReadStatus {
    Ok,
    CannotOpen, ///< missing, a folder, or no right to read it
    NotRegular, ///< a pipe, a device or a socket (a link counts as what it points to)
    TooLarge, ///< more bytes than the limit, also when it grew while being read
};

/**
 * Reads a whole text file into lines (byte-order mark honoured, else CP932;
 * CR LF, CR or LF). Only a regular file is read, and at most @p maxBytes of
 * it: a longer file is refused whole. Anything but Ok leaves @p lines empty.
 */
ReadStatus loadLines(const QString& path, QStringList& lines, qint64 maxBytes);

/** loadLines with the limit of data files; false when the file cannot be read. */
bool loadLines(const QString& path, QStringList& lines);

/**
 * The sentence that says why a file was not read ("ファイルを開けませんでした"
 * with the reason and the file name); empty for Ok.
 */
QString readFailureMessage(const QString& path, ReadStatus status, qint64 maxBytes);

/** Field @p index of a split line read as an integer; @p fallback when missing or not a number. */
int intField(const QStringList& fields, qsizetype index, int fallback);

/** Field @p index of a split line read as a real; @p fallback when missing or not a number. */
double realField(const QStringList& fields, qsizetype index, double fallback);

/** Result of a save; @c message is the sentence to show when it failed. */
struct SaveResult {
    bool ok = false;
    QString message;
    /** Characters CP932 could not hold, written as '?' (the save still happened). */
    QString lost;
    /** The file as written, for a window that remembers the file it last wrote. */
    FileStamp written;
};

/** No size limit for a save. */
inline constexpr qint64 kNoSaveLimit = -1;

/**
 * Writes bytes to @p path through a temporary file in the same folder that
 * replaces the old file in one step; a failure leaves the old file as it
 * was. A symbolic link is saved through to its target, and a file the user
 * could not write in place is refused (see PendingFile). More than
 * @p maxBytes bytes are refused before anything is written.
 */
SaveResult saveBytes(const QString& path, const QByteArray& bytes, qint64 maxBytes = kNoSaveLimit);

/**
 * Writes lines in CP932 without byte-order mark, CR LF after every line.
 * Lines that would take more than @p maxBytes bytes are refused before
 * anything is written.
 */
SaveResult saveLines(const QString& path, const QStringList& lines, qint64 maxBytes = kNoSaveLimit);

} // namespace kv
