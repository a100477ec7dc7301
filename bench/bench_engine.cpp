// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the photometric engine: parsing a full IES text, point
// illuminance over a distribution workload and one lumen-method calculation.
#include "bench_ies.h"
#include "core/haikouTool.h"
#include "core/iesData.h"

#include <QStringList>

#include <benchmark/benchmark.h>

namespace {

// A full IES text: 181 vertical x 361 horizontal angles, ten values a line.
QStringList fullIesText()
{
    // A 361-plane table from the asymmetric curve, behind three keyword lines.
    return kvbench::iesText(
        { QStringLiteral("[TEST]BENCH"), QStringLiteral("[LUMCAT]BENCH-1"), QStringLiteral("[LAMP]LED") },
        kvbench::asymmetric, 361);
}

// Parses the whole text again in each iteration, into the same product and engine.
void BM_ParseFullIes(benchmark::State& state)
{
    TeHaikou engine;
    hinbanData p;
    p.iesName = QStringLiteral("BENCH.ies");
    p.getIesLines() = fullIesText();
    for (auto _ : state) {
        const int r = engine.parseIesText(p, TeHaikou::IesNames::FromText);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ParseFullIes)->Unit(benchmark::kMillisecond);

// The text is built once outside the loop; each iteration parses it into a fresh iesData, so
// nothing carries over between iterations.
void BM_ReadFullIes(benchmark::State& state)
{
    const QStringList text = fullIesText();
    for (auto _ : state) {
        iesData d;
        const int r = d.parseIesLines(text);
        benchmark::DoNotOptimize(r);
    }
}
BENCHMARK(BM_ReadFullIes)->Unit(benchmark::kMillisecond);

// 100 luminaires on a 10 x 10 grid over a 20 m x 20 m room, 2.8 m above the
// working plane, each turned its own way; 56 x 56 points.
void BM_PointIlluminance(benchmark::State& state)
{
    TeHaikou engine;
    hinbanData p;
    p.iesName = QStringLiteral("BENCH.ies");
    p.getIesLines() = fullIesText();
    // A failed load or another symmetry class means the table is not the asymmetric one this
    // workload expects, so the run stops with an error instead of timing it.
    if (engine.loadDistribution(p) != 1 || p.symmetryClass != QStringLiteral("2S")) {
        state.SkipWithError("the asymmetric table did not load");
        return;
    }
    constexpr int kLuminaires = 100;
    constexpr int kSide = 56;
    for (auto _ : state) {
        double sum = 0;
        for (int k = 0; k < kLuminaires; ++k) {
            // For k = 23: lx = 1 + 2·3 = 7 and ly = 1 + 2·2 = 5. The luminaires sit at 1, 3, …, 19
            // m, centred in 2 m cells.
            const double lx = 1 + 2.0 * (k % 10);
            const double ly = 1 + 2.0 * (k / 10);
            // The rotation cycles through 0, 90, 180 and 270 degrees as k goes up.
            engine.setLuminaireRotation(0, 0, (k % 4) * 90.0);
            for (int i = 0; i < kSide; ++i) {
                // Points sit at the centres of 56 equal cells: i = 0 gives about 0.179 m, and i =
                // 55 gives about 19.82 m.
                const double px = (i + 0.5) * 20.0 / kSide;
                for (int j = 0; j < kSide; ++j) {
                    const double py = (j + 0.5) * 20.0 / kSide;
                    // The point is passed relative to the current luminaire.
                    sum += engine.calcPointIlluminance(px - lx, py - ly, 2.8, 3000);
                }
            }
        }
        benchmark::DoNotOptimize(sum);
    }
    // 100 · 56 · 56 = 313,600 point evaluations per iteration.
    state.SetItemsProcessed(state.iterations() * kLuminaires * kSide * kSide);
}
BENCHMARK(BM_PointIlluminance)->Unit(benchmark::kMillisecond);

void BM_AverageIlluminance(benchmark::State& state)
{
    TeHaikou engine;
    iesData ies;
    // Parsed once outside the loop; its results are copied into the product, so the loop times
    // only the calculation.
    if (ies.parseIesLines(fullIesText()) != 1) {
        state.SkipWithError("the IES text did not parse");
        return;
    }
    hinbanData p;
    p.dbIndex = 0;
    p.lampCount = 2;
    p.lumens = 3000;
    p.lampFactor = 1;
    p.kiguType = 2;
    p.zonalFlux = ies.zonalFlux;
    p.kiguKouritu = ies.kiguKouritu;
    p.halfAngles = ies.halfAngles;
    roomData room;
    room.setSize(12, 8, 2.7);
    room.setWorkPlaneHeight(0.8);
    for (auto _ : state) {
        const double e = engine.calcAverageIlluminance(room, p, 12);
        benchmark::DoNotOptimize(e);
    }
}
// In nanoseconds, because one calculation is short.
BENCHMARK(BM_AverageIlluminance)->Unit(benchmark::kNanosecond);

} // namespace

// The library supplies main here; unlike the other programs, no Qt application object is created.
BENCHMARK_MAIN();
