// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet's document (.kvsd) read against the sample catalogue, checked
// for product updates and written again.
#include "fuzzSupport.h"

#include "catalogue/veskData.h"
#include "sheet/document/documentFile.h"
#include "sheet/documentCommands.h"

#include <cstdlib>

namespace {

TfmVeskData* catalogueWindow = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kvfuzz::setUp(true);
    catalogueWindow = new TfmVeskData();
    catalogueWindow->FormCreate();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = kvfuzz::linesOf(data, size);
    kv::VeskDocumentCatalogue catalogue(*catalogueWindow);
    catalogue.clearIesData();
    int messages = 0;
    const kv::MessageSink sink = [&](const QString&) { ++messages; };
    kv::LoadResult loaded = kv::readSheetFileLines(lines, catalogue, sink);
    if (loaded.ok != kv::isSheetFileText(lines))
        std::abort();
    if (!loaded.ok)
        return 0;
    // One grid row per line at most, beyond a new sheet's rows.
    if (loaded.document.rowCount() > std::max<qsizetype>(lines.size(), kv::kDefaultGridRows))
        std::abort();
    kv::checkHinbanUpdates(loaded.document, catalogue, sink);
    const QStringList written = kv::makeSheetFileLines(loaded.document, catalogue);
    // What was written reads again.
    catalogue.clearIesData();
    if (!kv::readSheetFileLines(written, catalogue, sink).ok)
        std::abort();
    return 0;
}
