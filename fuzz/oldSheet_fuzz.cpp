// SPDX-License-Identifier: GPL-3.0-or-later
// The previous version's CSV sheet converted against the sample catalogue,
// checked for product updates and written as a document.
#include "fuzzSupport.h"

#include "catalogue/veskData.h"
#include "sheet/document/documentFile.h"
#include "sheet/documentCommands.h"
#include "sheet/document/oldSheetImport.h"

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
    const kv::MessageSink sink = [](const QString&) {};
    kv::LoadResult loaded = kv::importOldSheet(lines, catalogue, sink);
    if (loaded.ok != kv::isOldSheetText(lines))
        std::abort();
    if (!loaded.ok)
        return 0;
    if (loaded.document.rowCount() > std::max<qsizetype>(lines.size(), kv::kDefaultGridRows))
        std::abort();
    kv::checkHinbanUpdates(loaded.document, catalogue, sink);
    (void)kv::makeSheetFileLines(loaded.document, catalogue);
    return 0;
}
