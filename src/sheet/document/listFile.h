// SPDX-License-Identifier: GPL-3.0-or-later
// The luminaire list file (.kvls) on product records, without a window:
// one luminaire record line per entry, the end marker and the IES blocks.
#pragma once

#include "core/hinbanData.h"
#include "platform/core/stringlist.h"
#include "sheet/document/documentFile.h"

#include <QString>
#include <QStringList>

#include <vector>

namespace kv {

/** The extension of a list file (compared exactly). */
inline constexpr char16_t kListFileExtension[] = u".kvls";
/** What a proposed list name ends with. */
inline constexpr char16_t kListNameSuffix[] = u"_器具リスト";
/** Follows the path of a file that is not a list file. */
inline constexpr char16_t kNotListFileMessage[] = u"は品番リストファイルではありません";

/**
 * The lines of a list file: one type-1 record line per entry in list order,
 * "---END LIST---", then the IES blocks. The entries' texts are made safe for
 * one field in the records themselves, as the document writer does.
 */
QStringList makeListFileLines(std::vector<hinbanData>& entries, const DocumentCatalogue& catalogue);

/** Writes a list file atomically; the old file stays when the write fails or it is beyond kDocumentReadLimit. */
SaveResult saveListFile(const QString& path, std::vector<hinbanData>& entries, const DocumentCatalogue& catalogue);

/** The outcome of reading a list file: every entry kept (listKeep 1), in file order. */
struct ListLoadResult {
    bool ok = false;
    std::vector<hinbanData> entries;
};

/**
 * Reads list file lines. Every line before the end marker (every line when
 * there is none) is an entry; blank lines are passed over. A line too short
 * for a record refuses the whole text before anything is registered; else
 * the IES blocks are registered first, then the entries are read. Lines
 * without the end marker were cut short: they are read as far as they go
 * (a cut last line after whole entries left out), and the reader says that
 * the file ended early (kEndedEarlyMessage), as the document reader does.
 */
ListLoadResult readListFileLines(const QStringList& lines, DocumentCatalogue& catalogue, const MessageSink& message);
/** readListFileLines on the lines of a text, read one by one. */
ListLoadResult readListFile(const LineSource& source, DocumentCatalogue& catalogue, const MessageSink& message);

/** True when @p path ends with ".kvls" (letter case counts). */
bool isListFilePath(const QString& path);

/**
 * Loads a list file. A path without the list extension, a file that cannot
 * be read or a refused text fails with the path followed by
 * "は品番リストファイルではありません"; nothing is registered then.
 */
ListLoadResult loadListFile(const QString& path, DocumentCatalogue& catalogue, const MessageSink& message);

/**
 * The file name (without folder or extension) proposed for saving a list
 * whose current path is @p listPath: the name with every occurrence of its
 * extension removed, followed by "_器具リスト" unless it holds that already
 * (always when @p alwaysAppend).
 */
QString proposeListName(const QString& listPath, bool alwaysAppend);

} // namespace kv
