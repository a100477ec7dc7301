// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the catalogue on a large made-up catalogue (50,000 product
// lines): loading it next to reading and decoding the same files (the ratio
// of the two is the cost of splitting and indexing), a product-number search
// and a usage search. Compare the two loads with, e.g.,
//   bench_catalogue --benchmark_filter='Load|ReadAnd' --benchmark_repetitions=10
//       --benchmark_enable_random_interleaving=true --benchmark_report_aggregates_only=true
// and the load of two builds side by side with bench/catalogue_side_by_side.sh.
#include "../tools/large_catalogue/largeCatalogue.h"
#include "catalogue/veskData.h"
#include "platform/core/codepage.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <iconv.h>
#include <vector>

namespace {

// The large catalogue, written once into a temporary folder that becomes
// the working directory.
const QString& catalogueFolder()
{
    static QTemporaryDir dir;
    static const bool written = [] {
        const bool ok = kvgen::writeLargeCatalogue(dir.path());
        QDir::setCurrent(dir.path());
        return ok;
    }();
    static const QString path = written ? dir.path() : QString();
    return path;
}

TfmVeskData& loadedCatalogue()
{
    static TfmVeskData* data = [] {
        catalogueFolder();
        auto* d = new TfmVeskData;
        d->FormCreate();
        return d;
    }();
    return *data;
}

void BM_LoadCatalogue(benchmark::State& state)
{
    if (catalogueFolder().isEmpty()) {
        state.SkipWithError("the catalogue could not be written");
        return;
    }
    for (auto _ : state) {
        TfmVeskData data;
        data.FormCreate();
        benchmark::DoNotOptimize(data.hinbanLines().size());
    }
}
BENCHMARK(BM_LoadCatalogue)->Unit(benchmark::kMillisecond);

const char* const kCatalogueFiles[]
    = { TfmVeskData::kHinbanFile, TfmVeskData::kLampFile, TfmVeskData::kYoutoFile, TfmVeskData::kSpecFile };

/** The four files read and decoded as the program decodes text; -1 when one cannot be read. */
qsizetype readAndDecode(const char* const (&files)[4])
{
    qsizetype chars = 0;
    for (const char* name : files) {
        QFile file(QString::fromLatin1(name));
        if (!file.open(QIODevice::ReadOnly))
            return -1;
        chars += kv::decodeText(file.readAll()).size();
    }
    return chars;
}

// The floor under BM_LoadCatalogue: reading and decoding the same four files
// (products, lamps, usage list and t_specData.csv), with nothing split or indexed.
void BM_ReadAndDecodeCatalogueFiles(benchmark::State& state)
{
    if (catalogueFolder().isEmpty()) {
        state.SkipWithError("the catalogue could not be written");
        return;
    }
    for (auto _ : state) {
        const qsizetype chars = readAndDecode(kCatalogueFiles);
        if (chars < 0) {
            state.SkipWithError("a catalogue file could not be read");
            return;
        }
        benchmark::DoNotOptimize(chars);
    }
}
BENCHMARK(BM_ReadAndDecodeCatalogueFiles)->Unit(benchmark::kMillisecond);

/** The four files decoded by one iconv pass each, none of the program's own decoding. */
qsizetype readAndIconvDecode(const char* const (&files)[4])
{
    qsizetype chars = 0;
    iconv_t cd = iconv_open("UTF-16LE", "CP932");
    if (cd == reinterpret_cast<iconv_t>(-1))
        return -1;
    std::vector<char16_t> buffer;
    for (const char* name : files) {
        QFile file(QString::fromLatin1(name));
        if (!file.open(QIODevice::ReadOnly)) {
            chars = -1;
            break;
        }
        const QByteArray bytes = file.readAll();
        buffer.resize(size_t(bytes.size()) + 1);
        char* in = const_cast<char*>(bytes.constData());
        size_t inLeft = size_t(bytes.size());
        char* out = reinterpret_cast<char*>(buffer.data());
        size_t outLeft = buffer.size() * sizeof(char16_t);
        while (inLeft > 0) {
            if (iconv(cd, &in, &inLeft, &out, &outLeft) == size_t(-1) && inLeft > 0) {
                ++in;
                --inLeft;
                iconv(cd, nullptr, nullptr, nullptr, nullptr);
            }
        }
        QString text(reinterpret_cast<const QChar*>(buffer.data()),
            qsizetype((buffer.size() * sizeof(char16_t) - outLeft) / sizeof(char16_t)));
        chars += text.size();
    }
    iconv_close(cd);
    return chars;
}

// The load against a reference, in turns in every iteration; "ratio" is the
// median of the load's time over the reference's.
void loadVersus(benchmark::State& state, qsizetype (*reference)(const char* const (&)[4]))
{
    if (catalogueFolder().isEmpty()) {
        state.SkipWithError("the catalogue could not be written");
        return;
    }
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        {
            TfmVeskData data;
            data.FormCreate();
            benchmark::DoNotOptimize(data.hinbanLines().size());
        }
        const auto t1 = std::chrono::steady_clock::now();
        const qsizetype chars = reference(kCatalogueFiles);
        const auto t2 = std::chrono::steady_clock::now();
        if (chars < 0) {
            state.SkipWithError("a catalogue file could not be read");
            return;
        }
        benchmark::DoNotOptimize(chars);
        ratios.push_back(
            std::chrono::duration<double>(t1 - t0).count() / std::chrono::duration<double>(t2 - t1).count());
    }
    std::nth_element(ratios.begin(), ratios.begin() + ptrdiff_t(ratios.size() / 2), ratios.end());
    state.counters["ratio"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}

// The load against reading the same four files and decoding each in one
// iconv pass.
void BM_LoadVersusReadAndIconv(benchmark::State& state)
{
    loadVersus(state, readAndIconvDecode);
}
BENCHMARK(BM_LoadVersusReadAndIconv)->Unit(benchmark::kMillisecond)->MinTime(3);

// The load against reading and decoding the same four files as the program
// decodes text (BM_ReadAndDecodeCatalogueFiles): the cost of splitting,
// keeping and indexing the lines.
void BM_LoadVersusReadAndDecode(benchmark::State& state)
{
    loadVersus(state, readAndDecode);
}
BENCHMARK(BM_LoadVersusReadAndDecode)->Unit(benchmark::kMillisecond)->MinTime(3);

void BM_SearchHinban(benchmark::State& state)
{
    TfmVeskData& data = loadedCatalogue();
    int i = 0;
    for (auto _ : state) {
        // A prefix that matches about ten product numbers.
        const QStringList found
            = data.searchHinban(QStringLiteral("lg0%1").arg(1000 + (i++ % 900), 4, 10, QLatin1Char('0')).left(7));
        benchmark::DoNotOptimize(found.size());
    }
}
BENCHMARK(BM_SearchHinban)->Unit(benchmark::kMillisecond);

void BM_FindYoutoHinban(benchmark::State& state)
{
    TfmVeskData& data = loadedCatalogue();
    QStringList items;
    int i = 0;
    for (auto _ : state) {
        const int u = i++ % 1000;
        data.findYoutoHinban(items, QStringLiteral("区分%1").arg(u / 100), QStringLiteral("領域%1").arg(u / 10),
            QStringLiteral("詳細%1").arg(u % 10));
        benchmark::DoNotOptimize(items.size());
    }
}
BENCHMARK(BM_FindYoutoHinban)->Unit(benchmark::kMillisecond);

void BM_FindLampRows(benchmark::State& state)
{
    TfmVeskData& data = loadedCatalogue();
    int i = 0;
    for (auto _ : state) {
        const QStringList rows = data.findLampRows(kvgen::largeHinban(i++ % 20000));
        benchmark::DoNotOptimize(rows.size());
    }
}
BENCHMARK(BM_FindLampRows)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
