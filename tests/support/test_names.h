// SPDX-License-Identifier: GPL-3.0-or-later
// Readable names for the cases of a parameterised test, the same in every build.
#pragma once

#include <string>
#include <string_view>

namespace kvtest {

/**
 * A test name made of @p text: its ASCII letters and digits, each run of
 * anything else one underscore ("QTW-3000" gives "QTW_3000"), "Empty" for a
 * text without letters or digits.
 */
inline std::string caseName(std::string_view text)
{
    std::string name;
    bool gap = false;
    for (const char c : text) {
        const bool kept = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
        if (!kept) {
            gap = true;
            continue;
        }
        if (gap && !name.empty())
            name += '_';
        gap = false;
        name += c;
    }
    return name.empty() ? std::string("Empty") : name;
}

} // namespace kvtest
