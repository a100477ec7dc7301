// SPDX-License-Identifier: GPL-3.0-or-later
// The string-list services the programs rely on: comma text, whole-file load
// and save in the system code page, case-insensitive line search.
#pragma once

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

/** Size limits of the files the programs read, by kind. */
inline constexpr qint64 kDocumentReadLimit = 64LL * 1024 * 1024; ///< .kvsd, .kvls, old sheets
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
};

/**
 * Writes bytes to @p path through a temporary file in the same folder that
 * is renamed over the old file; a failure leaves the old file as it was.
 * A symbolic link is saved through to its target, and the old file's mode
 * and owner are kept where the system allows (see PendingFile).
 */
SaveResult saveBytes(const QString& path, const QByteArray& bytes);

/** Writes lines in CP932 without byte-order mark, CR LF after every line. */
SaveResult saveLines(const QString& path, const QStringList& lines);

} // namespace kv
