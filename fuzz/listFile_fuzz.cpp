// SPDX-License-Identifier: GPL-3.0-or-later
// The luminaire list file (.kvls) read against the sample catalogue and
// written again.
#include "sheetFuzz.h"

#include "sheet/document/listFile.h"

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kvfuzz::setUpSheet();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kvfuzz::SheetInput in(data, size);
    const kv::MessageSink sink = [](const QString&) {};
    kv::ListLoadResult loaded = kv::readListFileLines(in.lines, in.catalogue, sink);
    if (!loaded.ok) {
        // A refused text registers nothing.
        if (!in.catalogue.iesEntries().empty())
            std::abort();
        return 0;
    }
    // One entry per line at most.
    if (static_cast<qsizetype>(loaded.entries.size()) > in.lines.size())
        std::abort();
    const QStringList written = kv::makeListFileLines(loaded.entries, in.catalogue);
    // What was written reads again, entry for entry.
    in.catalogue.clearIesData();
    const kv::ListLoadResult again = kv::readListFileLines(written, in.catalogue, sink);
    if (!again.ok || again.entries.size() != loaded.entries.size())
        std::abort();
    return 0;
}
