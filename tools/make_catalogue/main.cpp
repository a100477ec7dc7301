// SPDX-License-Identifier: GPL-3.0-or-later
// Writes the made-up sample catalogue and the stand-in server's files:
//
//   make_catalogue <data folder>     (the folder holding vesk_data/ and standin/)
#include "make_catalogue/sampleCatalogue.h"

#include <QCoreApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: make_catalogue <data folder>\n");
        return 2;
    }
    if (!QDir::setCurrent(QString::fromLocal8Bit(argv[1]))) {
        std::fprintf(stderr, "no folder %s\n", argv[1]);
        return 2;
    }
    QString error;
    if (!kvsample::writeSampleCatalogue(&error)) {
        std::fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    return 0;
}
