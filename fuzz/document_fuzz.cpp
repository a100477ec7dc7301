// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet's document (.kvsd) read against the sample catalogue, checked
// for product updates and written again.
#include "sheetFuzz.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kvfuzz::setUpSheet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kvfuzz::SheetInput in(data, size);
    int messages = 0;
    const kv::MessageSink sink = [&](const QString&) { ++messages; };
    kv::LoadResult loaded = kv::readSheetFileLines(in.lines, in.catalogue, sink);
    const auto written = kvfuzz::checkAndWrite(
        loaded, kvfuzz::readable(in.lines, kv::SheetFileKind::Document), in.lines.size(), in.catalogue, sink);
    if (!written)
        return 0;
    // What was written reads again.
    in.catalogue.clearIesData();
    if (!kv::readSheetFileLines(*written, in.catalogue, sink).ok)
        std::abort();
    return 0;
}
