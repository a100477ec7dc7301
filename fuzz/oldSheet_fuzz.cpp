// SPDX-License-Identifier: GPL-3.0-or-later
// The previous version's CSV sheet converted against the sample catalogue,
// checked for product updates and written as a document.
#include "sheetFuzz.h"

#include "sheet/document/oldSheetImport.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kvfuzz::setUpSheet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kvfuzz::SheetInput in(data, size);
    const kv::MessageSink sink = [](const QString&) {};
    kv::LoadResult loaded = kv::importOldSheet(in.lines, in.catalogue, sink);
    (void)kvfuzz::checkAndWrite(
        loaded, kvfuzz::readable(in.lines, kv::SheetFileKind::OldSheet), in.lines.size(), in.catalogue, sink);
    return 0;
}
