// SPDX-License-Identifier: GPL-3.0-or-later
// The table of point-illuminance rows (row_cases.h) evaluated by the engine
// built for AVX2, printed as one line per row: its name, a tab, then the bits
// of each value. The test program compares them with its own build's.
#include "row_cases.h"

#include <cstdio>

int main()
{
    if (!__builtin_cpu_supports("avx2")) {
        std::fputs("this processor has no AVX2\n", stderr);
        return 77;
    }
    for (const rowcases::Result& r : rowcases::evaluate()) {
        std::string line = r.name + '\t';
        for (const double v : r.values)
            line += rowcases::bits(v) + ' ';
        line.back() = '\n';
        std::fputs(line.c_str(), stdout);
    }
    return 0;
}
