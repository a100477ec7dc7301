// SPDX-License-Identifier: GPL-3.0-or-later
// Number parsing and formatting with masks: any mask, any text, any real.
#include "fuzzSupport.h"

#include "platform/core/numbers.h"

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>

namespace {

void check(const QString& mask, double value)
{
    const QString text = kv::formatFloat(mask, value);
    // A formatted number is the mask's literal text and at most the 310
    // integer digits of the largest double, the mask's own placeholders and
    // a separator for every three digits: its length follows the mask's.
    if (text.size() > 3 * mask.size() + 420)
        std::abort();
    const QString real = kv::formatReal(value);
    double back = 0;
    // Written reals read back (short of the top of the range, where 15
    // digits round past the largest double).
    if (std::fabs(value) < 1e300
        && (!kv::tryParseReal(real, back) || std::fabs(back - value) > std::fabs(value) * 1e-14))
        std::abort();
    (void)kv::truncToInt(value);
    (void)kv::roundToInt(value);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kvfuzz::setUp(false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // A real made of the first eight bytes, then the mask and the number text
    // as two lines.
    double raw = 0;
    if (size >= sizeof raw) {
        std::memcpy(&raw, data, sizeof raw);
        data += sizeof raw;
        size -= sizeof raw;
    }
    const QStringList lines = kvfuzz::linesOf(data, size);
    const QString mask = lines.value(0);
    const QString number = lines.value(1);

    int i = 0;
    if (kv::tryParseInt(number, i) && kv::parseIntDef(number, i + 1) != i)
        std::abort();
    double parsed = 0;
    const bool isReal = kv::tryParseReal(number, parsed);
    if (isReal && !std::isfinite(parsed))
        std::abort();
    (void)kv::parseRealDef(number, 0);

    check(mask, raw);
    if (isReal)
        check(mask, parsed);
    for (double v : { 0.0, -0.0, 0.5, -2.5, 1e308, -1e308, 1e-308, 5e-324, std::numeric_limits<double>::infinity(),
             std::numeric_limits<double>::quiet_NaN() })
        check(mask, v);
    return 0;
}
