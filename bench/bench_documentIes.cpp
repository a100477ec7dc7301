// SPDX-License-Identifier: GPL-3.0-or-later
// Reading a document that carries many IES blocks: each block is checked
// against every name registered before it.
#include "catalogue/veskData.h"
#include "sheet/documentFile.h"

#include <QApplication>

#include <benchmark/benchmark.h>

namespace {

// Builds a document of range(0) IES blocks once and reads it again in each iteration.
void readDocumentWithIesBlocks(benchmark::State& state)
{
    QStringList lines { QStringLiteral("VESK kalvistaFile Ver 3.0"), QStringLiteral("P"), QStringLiteral("T"),
        QStringLiteral("D"), QStringLiteral("---END LIST---") };
    // Every block gets its own name, Ies0, Ies1, and so on, so each one is checked against all the
    // names before it.
    for (int i = 0; i < state.range(0); ++i)
        lines << QStringLiteral("---IES---") << QStringLiteral("Ies%1").arg(i) << QStringLiteral("TILT=NONE");
    TfmVeskData data;
    kv::VeskDocumentCatalogue catalogue(data);
    for (auto _ : state) {
        // Cleared before each read so every round starts with no IES names registered from the
        // round before.
        catalogue.clearIesData();
        benchmark::DoNotOptimize(kv::readSheetFileLines(lines, catalogue, {}).ok);
    }
    // Counted per block, so a rising time per item shows the checks growing with the number of
    // blocks.
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

} // namespace

BENCHMARK(readDocumentWithIesBlocks)->Arg(2000)->Arg(20000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    // Lets QApplication start without a display.
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
