// SPDX-License-Identifier: GPL-3.0-or-later
// Fetching a version file that is far too large (run by
// bench/version_answer_memory.sh against a server that sends one): the
// program's limit against taking the whole answer, with the process's peak
// memory. Run one benchmark per process, as the peak is the process's.
#include "catalogue/web.h"

#include <QCoreApplication>

#include <benchmark/benchmark.h>

#include <limits>

#include <sys/resource.h>

namespace {

double peakMegabytes()
{
    rusage usage {};
    ::getrusage(RUSAGE_SELF, &usage);
    return double(usage.ru_maxrss) / 1024.0;
}

void fetchVersion(benchmark::State& state, qsizetype limit)
{
    const TfmWeb::Servers servers = TfmWeb::Servers::fromEnvironment();
    TfmWeb web(servers, TfmWeb::Program::Kalvista);
    const QUrl url(servers.dataBase + QStringLiteral("/download/ver.txt"));
    int ok = 0;
    for (auto _ : state) {
        QStringList lines;
        ok = web.httpGetLines(url, lines, limit);
        benchmark::DoNotOptimize(lines.size());
    }
    state.counters["fetched"] = ok;
    state.counters["peakMB"] = peakMegabytes();
}

void versionWithItsLimit(benchmark::State& state)
{
    fetchVersion(state, TfmWeb::kVersionAnswerLimit);
}

void versionTakenWhole(benchmark::State& state)
{
    fetchVersion(state, std::numeric_limits<qsizetype>::max());
}

BENCHMARK(versionWithItsLimit)->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(versionTakenWhole)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
