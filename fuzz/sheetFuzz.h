// SPDX-License-Identifier: GPL-3.0-or-later
// What the two sheet targets share: the sample catalogue window they read
// against, and the checks on a sheet once it is read.
#pragma once

#include "fuzzSupport.h"

#include "catalogue/veskData.h"
#include "sheet/document/documentFile.h"
#include "sheet/document/oldSheetImport.h"
#include "sheet/documentCommands.h"

#include <algorithm>
#include <cstdlib>
#include <optional>

namespace kvfuzz {

/** The sample catalogue window, made by setUpSheet(). */
inline TfmVeskData*& catalogueWindow()
{
    static TfmVeskData* window = nullptr;
    return window;
}

/** setUp() in the sample folder, then the catalogue window read from it. */
inline void setUpSheet()
{
    setUp(true);
    catalogueWindow() = new TfmVeskData();
    catalogueWindow()->FormCreate();
}

/** One input: its lines, and the sample catalogue with no IES data held. */
struct SheetInput {
    SheetInput(const uint8_t* data, size_t size)
        : lines(linesOf(data, size))
        , catalogue(*catalogueWindow())
    {
        catalogue.clearIesData();
    }

    const QStringList lines;
    kv::VeskDocumentCatalogue catalogue;
};

/**
 * Whether a reader takes @p lines of kind @p kind (a document or an old
 * sheet): its header, and rows the grid can show.
 */
inline bool readable(const QStringList& lines, kv::SheetFileKind kind)
{
    const bool header = kind == kv::SheetFileKind::Document ? kv::isSheetFileText(lines) : kv::isOldSheetText(lines);
    return header && kv::sheetRowsRefusal(kv::LineSource(lines), kind).isEmpty();
}

/**
 * Aborts where @p loaded disagrees with @p recognised (whether the reader
 * takes the lines for its own) or holds more rows than @p lineCount lines
 * give, beyond a new sheet's rows. A read sheet is then checked for product
 * updates and written: its lines are returned, nothing when it was not read.
 */
inline std::optional<QStringList> checkAndWrite(kv::LoadResult& loaded, bool recognised, qsizetype lineCount,
    kv::DocumentCatalogue& catalogue, const kv::MessageSink& sink)
{
    if (loaded.ok != recognised)
        std::abort();
    if (!loaded.ok)
        return std::nullopt;
    // One grid row per line at most, beyond a new sheet's rows.
    if (loaded.document.rowCount() > std::max<qsizetype>(lineCount, kv::kDefaultGridRows))
        std::abort();
    kv::checkHinbanUpdates(loaded.document, catalogue, sink);
    return kv::makeSheetFileLines(loaded.document, catalogue);
}

} // namespace kvfuzz
