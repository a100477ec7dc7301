// SPDX-License-Identifier: GPL-3.0-or-later
// What several benchmarks share: a downlight of the sample distribution
// table and the benchmark library's run of a program's main.
#pragma once

#include "core/haikouTool.h"
#include "core/iesData.h"

#include <benchmark/benchmark.h>

namespace kvbench {

/** A downlight whose photometry comes from the sample distribution table. */
inline hinbanData downlight(int i)
{
    hinbanData p;
    p.dbIndex = 0;
    p.hinban = QStringLiteral("DL-%1").arg(i % 7);
    p.haikouCode = QStringLiteral("DLN10");
    p.lampName = QStringLiteral("LED");
    p.lampCount = 1 + i % 2;
    p.lumens = 2500 + 100 * (i % 5);
    p.catalogueLumens = p.lumens;
    p.lampFactor = 0.95;
    p.kiguType = 2;
    p.targetLux = 300 + 50 * (i % 4);
    p.teika = 18000;
    if (eHaikou && eHaikou->buildIesFromCsv(p) == 1) {
        iesData ies;
        if (ies.parseIesLines(p.iesLines) == 1) {
            p.zonalFlux = ies.zonalFlux;
            p.kiguKouritu = ies.kiguKouritu;
            p.halfAngles = ies.halfAngles;
        }
    }
    p.kiguType = 2;
    p.lampFactor = 0.95;
    p.ownRitu = -1;
    p.ownHosyuritu = -1;
    p.dbIndex = 0;
    p.hinban = QStringLiteral("DL-%1").arg(i % 7);
    p.lumens = 2500 + 100 * (i % 5);
    p.lampCount = 1 + i % 2;
    p.targetLux = 300 + 50 * (i % 4);
    return p;
}

/** Runs the benchmarks named on the command line; 1 when an argument is not the library's. */
inline int runBenchmarks(int& argc, char** argv)
{
    benchmark::Initialize(&argc, argv);
    if (benchmark::ReportUnrecognizedArguments(argc, argv))
        return 1;
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace kvbench
