// SPDX-License-Identifier: GPL-3.0-or-later
// Entry of solvane2013, the selection program.
#include "platform/gui/application.h"

#include <cstdio>

int main(int argc, char **argv)
{
    kv::TApplication app(argc, argv);
    std::fputs("solvane2013: the selection program is not there yet.\n", stderr);
    return 0;
}
