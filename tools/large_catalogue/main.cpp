// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the large load-test catalogue into a folder:
//
//   make_large_catalogue <folder>      (creates <folder>/vesk_data/)
#include "large_catalogue/largeCatalogue.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_large_catalogue <folder>\n");
        return 2;
    }
    if (!kvgen::writeLargeCatalogue(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "could not write the catalogue into %s\n", argv[1]);
        return 1;
    }
    return 0;
}
