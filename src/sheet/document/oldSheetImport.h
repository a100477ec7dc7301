// SPDX-License-Identifier: GPL-3.0-or-later
// Sheets of the previous program version: comma-separated text files that
// are converted into the current sheet when they are opened.
#pragma once

#include "sheet/document/documentFile.h"

#include <QString>
#include <QStringList>

namespace kv {

/** The text line 1 of an old sheet holds. */
inline constexpr char16_t kOldSheetMarker[] = u"VESK-Lightig";

/**
 * The rows of an old sheet start after its six header lines: the line at
 * index i (from 0) is grid row i - kOldSheetRowOffset.
 */
inline constexpr qsizetype kOldSheetRowOffset = 5;

/** True when line 1 holds the old sheet's marker (case-sensitive). */
bool isOldSheetText(const QStringList& lines);
bool isOldSheetText(const LineSource& source);

/**
 * The document path of a converted old sheet: the file name's ".csv" suffix
 * becomes ".kvsd" (folders are left alone).
 */
QString oldSheetDocumentPath(const QString& path);

/**
 * Converts the lines of an old sheet into a fresh sheet. Fails, changing
 * nothing, when line 1 lacks the marker; otherwise tells the user first that
 * the file is converted. Lines too short for their row kind leave the row
 * empty.
 */
LoadResult importOldSheet(const QStringList& lines, DocumentCatalogue& catalogue, const MessageSink& message);

/**
 * importOldSheet over any lines, telling @p progress how far it is. A sheet
 * whose rows reach beyond kMaxSheetRows is refused with a message (and
 * without the conversion notice) before @p beforeRead is called.
 */
LoadResult importOldSheet(const LineSource& source, DocumentCatalogue& catalogue, const MessageSink& message,
    const LoadProgress& progress = {}, const std::function<void()>& beforeRead = {});

} // namespace kv
