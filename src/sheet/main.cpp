// SPDX-License-Identifier: GPL-3.0-or-later
// Entry of kalvista2014, the calculation sheet.
#include "platform/gui/application.h"

#include <cstdio>

int main(int argc, char **argv)
{
    kv::TApplication app(argc, argv);
    std::fputs("kalvista2014: the calculation sheet is not there yet.\n", stderr);
    return 0;
}
