// SPDX-License-Identifier: GPL-3.0-or-later
// Reading large documents: many IES blocks (each checked against every name
// registered before it) and many rows of products the catalogue lacks (each
// looking for the later rows of its product).
#include "catalogue/veskData.h"
#include "sheet/document/documentFile.h"
#include "sheet/documentCommands.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// Each iteration reads the whole document, so the timed cost grows with the number of IES blocks
// after the list; the rate is reported per block.
void readDocumentWithIesBlocks(benchmark::State& state)
{
    // The header line, three one-letter lines and the end-of-list marker with no product rows
    // between them, so the reading time goes to the IES blocks that follow.
    QStringList lines { QStringLiteral("VESK kalvistaFile Ver 3.0"), QStringLiteral("P"), QStringLiteral("T"),
        QStringLiteral("D"), QStringLiteral("---END LIST---") };
    for (int i = 0; i < state.range(0); ++i)
        lines << QStringLiteral("---IES---") << QStringLiteral("Ies%1").arg(i) << QStringLiteral("TILT=NONE");
    TfmVeskData data;
    kv::VeskDocumentCatalogue catalogue(data);
    for (auto _ : state) {
        // Clearing first makes every read start without the IES data that the previous iteration
        // registered.
        catalogue.clearIesData();
        benchmark::DoNotOptimize(kv::readSheetFileLines(lines, catalogue, {}).ok);
    }
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// Only the check of products is timed; reading the document is paused out of each iteration.
void checkProductsOfManyRows(benchmark::State& state)
{
    QStringList lines { QStringLiteral("VESK kalvistaFile Ver 3.0"), QStringLiteral("P"), QStringLiteral("T"),
        QStringLiteral("D") };
    // The numbers i % 5000 give X0 to X4999, so with 5000 rows each number appears once, and with
    // 50000 rows each appears on ten rows.
    for (int i = 0; i < state.range(0); ++i)
        lines << QStringLiteral("1,X%1,L1,DLN10,,40,0,1.9,500,,1,1,A,LED,4000,0.9,1,12000,,name,-1,-1,1").arg(i % 5000);
    lines << QStringLiteral("---END LIST---");
    TfmVeskData data;
    kv::VeskDocumentCatalogue catalogue(data);
    int messages = 0;
    for (auto _ : state) {
        state.PauseTiming();
        kv::LoadResult loaded = kv::readSheetFileLines(lines, catalogue, {});
        state.ResumeTiming();
        // The callback only counts messages; the count is kept live after the loop.
        kv::checkHinbanUpdates(loaded.document, catalogue, [&](const QString&) { ++messages; });
    }
    benchmark::DoNotOptimize(messages);
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(checkProductsOfManyRows)->Arg(5000)->Arg(50000)->Unit(benchmark::kMillisecond);
BENCHMARK(readDocumentWithIesBlocks)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Set before the application object is built, so the benchmarks run without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
