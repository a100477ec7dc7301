// SPDX-License-Identifier: GPL-3.0-or-later
// Comma text: any text splits in one pass into at most one field per
// character (plus one), and what it gives joins and splits back the same.
#include "fuzzSupport.h"

#include "platform/core/stringlist.h"
#include "sheet/document/documentFile.h"

#include <cstdlib>

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kvfuzz::setUp(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    // The first byte chooses how the rest becomes text: as a file is read, or
    // as raw UTF-16 units.
    const QString text
        = data[0] & 1 ? kvfuzz::utf16Of(data + 1, size - 1) : kvfuzz::linesOf(data + 1, size - 1).join(u'\n');
    const QStringList fields = kv::splitCommaText(text);
    if (fields.size() > text.size() + 1)
        std::abort();
    if (kv::splitCommaText(kv::joinCommaText(fields)) != fields)
        std::abort();
    const QStringList record = kv::splitRecordFields(text);
    if (record.size() > text.size() + 1)
        std::abort();
    (void)kv::indexOfLine(fields, text);
    (void)kv::intField(fields, 0, -1);
    (void)kv::realField(fields, 1, -1);
    return 0;
}
