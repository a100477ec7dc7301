// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the illuminance distribution: a 10 m x 10 m room with one
// asymmetric type at 10 x 10 and 32 x 32 luminaires and with three types
// mixed, the calculation alone and the whole recalculation with the drawing;
// and the engine's point illuminance against a minimal loop of the same
// arithmetic written here, for an asymmetric and a rotationally symmetric
// distribution.
#include "bench_ies.h"
#include "charts/bunpu.h"
#include "charts/bunpuBasket.h"
#include "charts/fmBunpu.h"
#include "charts/fmLxLine.h"
#include "core/haikouTool.h"
#include "core/paint/tePaint.h"
#include "platform/core/cpuState.h"

#include <QApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kDeg = std::numbers::pi / 180;

using kvbench::asymmetric;

double symmetric(int, int g)
{
    return g < 90 ? 320 * std::pow(std::cos(g * kDeg), 1.4) : 0.0;
}

hinbanData product(double (*curve)(int, int), int planes, const QString& name)
{
    hinbanData p;
    p.hinban = name;
    p.kigou = name.left(1);
    p.iesName = name + QStringLiteral(".ies");
    p.getIesLines() = kvbench::iesText({ QStringLiteral("[TEST]BENCH"), QStringLiteral("[LAMP]LED") }, curve, planes);
    p.lampCount = 1;
    p.lumens = 3000;
    p.lampFactor = 1;
    p.kiguType = 2;
    p.hangDown = 0.1;
    p.size = { 600, 600, 50 };
    return p;
}

/** The program's services and the distribution window over one 10 m x 10 m room. */
struct Scene {
    TeHaikou haikou;
    TePaint paint;
    TfmBasket basket;
    TeBunpu bunpu;
    TfmBunpu window;
    eList layout;
    std::vector<std::unique_ptr<hinbanData>> types;

    explicit Scene(const std::vector<std::pair<hinbanData, int>>& kinds)
    {
        roomData room;
        room.setSize(10, 10, 3);
        room.setWorkPlaneHeight(0.8);
        room.roomName = QStringLiteral("bench");
        layout.setRoom(room);
        for (const auto& [p, side] : kinds) {
            types.push_back(std::make_unique<hinbanData>(p));
            types.back()->daisuuOverride = side * side;
            layout.addHinban(types.back().get());
        }
        window.setBunpuData(&layout);
    }
};

std::vector<std::pair<hinbanData, int>> oneAsymmetric(int side)
{
    return { { product(asymmetric, 361, QStringLiteral("ASYM")), side } };
}

std::vector<std::pair<hinbanData, int>> threeMixed()
{
    return { { product(asymmetric, 361, QStringLiteral("ASYM")), 10 },
        { product(symmetric, 1, QStringLiteral("SYM")), 8 },
        { product(asymmetric, 361, QStringLiteral("TURNED")), 6 } };
}

void runCalc(benchmark::State& state, const std::vector<std::pair<hinbanData, int>>& kinds)
{
    Scene scene(kinds);
    for (auto _ : state) {
        scene.bunpu.fitBunpuToRect(QRect(0, 0, 737, 465), 0.1);
        benchmark::DoNotOptimize(scene.bunpu.calcBunpu());
    }
    state.counters["luminaires"] = double(scene.layout.getKiguList().size());
}

void runRecalc(benchmark::State& state, const std::vector<std::pair<hinbanData, int>>& kinds)
{
    Scene scene(kinds);
    for (auto _ : state)
        benchmark::DoNotOptimize(scene.window.recalc());
    state.counters["luminaires"] = double(scene.layout.getKiguList().size());
}

void BM_CalcBunpu_Asymmetric(benchmark::State& state)
{
    runCalc(state, oneAsymmetric(int(state.range(0))));
}
BENCHMARK(BM_CalcBunpu_Asymmetric)->Arg(10)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_CalcBunpu_ThreeTypes(benchmark::State& state)
{
    runCalc(state, threeMixed());
}
BENCHMARK(BM_CalcBunpu_ThreeTypes)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Recalc_Asymmetric(benchmark::State& state)
{
    runRecalc(state, oneAsymmetric(int(state.range(0))));
}
BENCHMARK(BM_Recalc_Asymmetric)->Arg(10)->Arg(32)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_Recalc_ThreeTypes(benchmark::State& state)
{
    runRecalc(state, threeMixed());
}
BENCHMARK(BM_Recalc_ThreeTypes)->Unit(benchmark::kMillisecond)->UseRealTime();

// ---- The point evaluation against a minimal loop -----------------------------------

// 100 luminaires on a 10 x 10 grid over a 10 m x 10 m room, 2.1 m above the
// plane, each turned its own way; 56 x 56 points, one thread.
constexpr int kLuminaires = 100;
constexpr int kSide = 56;
constexpr double kHeight = 2.1;
constexpr double kFlux = 3000;

double luminaireX(int k)
{
    return 0.5 + (k % 10);
}
double luminaireY(int k)
{
    return 0.5 + (k / 10);
}
double luminaireRotation(int k)
{
    return (k % 4) * 90.0;
}

/** One distribution loaded into the engine and copied into a plain table, and the points. */
struct Kernel {
    TeHaikou engine;
    bool ok = false;
    bool asymmetric = false;
    std::vector<double> table;
    std::vector<double> xs;
    std::vector<double> ys;
    std::vector<double> grid;
    std::vector<double> dx;
    std::vector<double> e;

    Kernel(double (*curve)(int, int), int planes)
        : asymmetric(planes > 1)
        , table(size_t(361) * 181)
        , grid(size_t(kSide) * kSide)
        , dx(kSide)
        , e(kSide)
    {
        hinbanData p = product(curve, planes, QStringLiteral("KERNEL"));
        ok = engine.loadDistribution(p) == 1 && asymmetric == (p.symmetryClass != QStringLiteral("0S"));
        for (int c = 0; c <= 360; ++c) {
            const auto row = engine.getIntensityRow(c);
            std::copy(row.begin(), row.end(), table.begin() + ptrdiff_t(c) * 181);
        }
        for (int i = 0; i < kSide; ++i) {
            xs.push_back(i * 10.0 / kSide);
            ys.push_back(i * 10.0 / kSide);
        }
    }

    // The engine's evaluation as the distribution uses it: a line of points per call.
    void engineRows()
    {
        for (int k = 0; k < kLuminaires; ++k) {
            for (int i = 0; i < kSide; ++i)
                dx[size_t(i)] = xs[size_t(i)] - luminaireX(k);
            for (int j = 0; j < kSide; ++j) {
                engine.calcPointIlluminanceRow(
                    dx, ys[size_t(j)] - luminaireY(k), kHeight, kFlux, luminaireRotation(k), e);
                double* row = grid.data() + size_t(j) * kSide;
                for (int i = 0; i < kSide; ++i)
                    row[i] += e[size_t(i)];
            }
        }
        benchmark::DoNotOptimize(grid.data());
        benchmark::ClobberMemory();
    }

    // The same arithmetic with nothing around it: no checks, no clamps, the table a plain array.
    template <bool Asymmetric> void minimalLoop()
    {
        // The same clean vector state as the engine before its loop.
        kv::clearUpperVectorState();
        const double z = kHeight;
        const double f = kFlux * 0.001;
        for (int k = 0; k < kLuminaires; ++k) {
            const double rot = -luminaireRotation(k);
            for (int j = 0; j < kSide; ++j) {
                const double y = ys[size_t(j)] - luminaireY(k);
                double* row = grid.data() + size_t(j) * kSide;
                for (int i = 0; i < kSide; ++i) {
                    const double x = xs[size_t(i)] - luminaireX(k);
                    const double r2 = x * x + y * y;
                    const double d2 = r2 + z * z;
                    const double d = std::sqrt(d2);
                    const double g = std::atan(std::sqrt(r2) / z) * 180 / std::numbers::pi;
                    const int gi = int(g);
                    const double t = g - gi;
                    double intensity;
                    if constexpr (Asymmetric) {
                        double c = x != 0 ? std::atan(y / x) * 180 / std::numbers::pi : (y >= 0 ? 90 : 270);
                        if (x < 0)
                            c += 180;
                        else if (c < 0)
                            c += 360;
                        double cc = c + rot;
                        if (cc < 0)
                            cc += 360;
                        else if (cc >= 360)
                            cc -= 360;
                        const int ci = int(cc);
                        const double* a = table.data() + size_t(ci) * 181;
                        const double* b = a + 181;
                        const double va = a[gi] + t * (a[gi + 1] - a[gi]);
                        const double vb = b[gi] + t * (b[gi + 1] - b[gi]);
                        intensity = va + (cc - ci) * (vb - va);
                    } else {
                        const double* a = table.data();
                        intensity = a[gi] + t * (a[gi + 1] - a[gi]);
                    }
                    row[i] += intensity * z * f / (d2 * d);
                }
            }
        }
        benchmark::DoNotOptimize(grid.data());
        benchmark::ClobberMemory();
    }

    void minimal()
    {
        if (asymmetric)
            minimalLoop<true>();
        else
            minimalLoop<false>();
    }
};

void runKernel(benchmark::State& state, double (*curve)(int, int), int planes, bool engineSide)
{
    Kernel kernel(curve, planes);
    if (!kernel.ok) {
        state.SkipWithError("the distribution did not load as meant");
        return;
    }
    for (auto _ : state) {
        if (engineSide)
            kernel.engineRows();
        else
            kernel.minimal();
    }
    state.SetItemsProcessed(state.iterations() * kLuminaires * kSide * kSide);
}

// Both loops in turn in every iteration, so that both meet the same load on
// the machine; "speed" is the median over the iterations of the minimal
// loop's time divided by the engine's (above 1: the engine is faster).
template <class K, class Engine>
void runPairedLoops(benchmark::State& state, double (*curve)(int, int), int planes, Engine engine)
{
    K kernel(curve, planes);
    if (!kernel.ok) {
        state.SkipWithError("the distribution did not load as meant");
        return;
    }
    std::vector<double> ratios;
    for (auto _ : state) {
        const auto t0 = std::chrono::steady_clock::now();
        (kernel.*engine)();
        const auto t1 = std::chrono::steady_clock::now();
        kernel.minimal();
        const auto t2 = std::chrono::steady_clock::now();
        ratios.push_back(
            std::chrono::duration<double>(t2 - t1).count() / std::chrono::duration<double>(t1 - t0).count());
    }
    std::nth_element(ratios.begin(), ratios.begin() + ptrdiff_t(ratios.size() / 2), ratios.end());
    state.counters["speed"] = ratios.empty() ? 0 : ratios[ratios.size() / 2];
}

void runPaired(benchmark::State& state, double (*curve)(int, int), int planes)
{
    runPairedLoops<Kernel>(state, curve, planes, &Kernel::engineRows);
}

void BM_PointEngine_Asymmetric(benchmark::State& state)
{
    runKernel(state, asymmetric, 361, true);
}
BENCHMARK(BM_PointEngine_Asymmetric)->Unit(benchmark::kMillisecond);

void BM_PointMinimalLoop_Asymmetric(benchmark::State& state)
{
    runKernel(state, asymmetric, 361, false);
}
BENCHMARK(BM_PointMinimalLoop_Asymmetric)->Unit(benchmark::kMillisecond);

void BM_PointEngine_Symmetric(benchmark::State& state)
{
    runKernel(state, symmetric, 1, true);
}
BENCHMARK(BM_PointEngine_Symmetric)->Unit(benchmark::kMillisecond);

void BM_PointMinimalLoop_Symmetric(benchmark::State& state)
{
    runKernel(state, symmetric, 1, false);
}
BENCHMARK(BM_PointMinimalLoop_Symmetric)->Unit(benchmark::kMillisecond);

void BM_PointPaired_Asymmetric(benchmark::State& state)
{
    runPaired(state, asymmetric, 361);
}
BENCHMARK(BM_PointPaired_Asymmetric)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_PointPaired_Symmetric(benchmark::State& state)
{
    runPaired(state, symmetric, 1);
}
BENCHMARK(BM_PointPaired_Symmetric)->Unit(benchmark::kMillisecond)->MinTime(2);

// ---- The isolux diagram's illuminances against a minimal loop ---------------------

/**
 * The illuminance below the luminaire at the eight depth rows of a B2
 * diagram, as the isolux window computes it, and the same points through a
 * loop of the minimal loop's arithmetic; many diagrams per round.
 */
struct IsoluxKernel {
    static constexpr int kDiagrams = 500;
    TeHaikou engine;
    TePaint paint;
    TfmLxLine window;
    hinbanData p;
    std::vector<double> table;
    bool asymmetric;
    bool ok = false;
    double sum = 0;
    // Straight below the luminaire, read at run time as the window's offsets are.
    double offsetX = 0;
    double offsetY = 0;

    IsoluxKernel(double (*curve)(int, int), int planes)
        : table(size_t(361) * 181)
        , asymmetric(planes > 1)
    {
        p = product(curve, planes, QStringLiteral("ISOLUX"));
        window.setLxLineHinban(p);
        window.pmenB2Click();
        ok = window.rowCount == 8 && (asymmetric == (p.symmetryClass != QStringLiteral("0S")));
        for (int c = 0; c <= 360; ++c) {
            const auto row = engine.getIntensityRow(c);
            std::copy(row.begin(), row.end(), table.begin() + ptrdiff_t(c) * 181);
        }
    }

    void engineSide()
    {
        for (int k = 0; k < kDiagrams; ++k) {
            const auto e = window.axisIlluminances();
            for (int i = 0; i < window.rowCount; ++i)
                sum += e[size_t(i)];
        }
        benchmark::DoNotOptimize(sum);
    }

    template <bool Asymmetric> void minimalLoop()
    {
        kv::clearUpperVectorState();
        const double f = p.calcLuminaireFlux() * 0.001;
        const int rows = window.rowCount;
        const int step = window.rowStep;
        for (int k = 0; k < kDiagrams; ++k) {
            // Read afresh for every diagram, as the window does: nothing of
            // one diagram's arithmetic may be carried over to the next.
            double ox = offsetX;
            double oy = offsetY;
            benchmark::DoNotOptimize(ox);
            benchmark::DoNotOptimize(oy);
            for (int i = 1; i <= rows; ++i) {
                const double z = double(i) * step;
                const double x = ox;
                const double y = oy;
                const double r2 = x * x + y * y;
                const double d2 = r2 + z * z;
                const double d = std::sqrt(d2);
                const double g = std::atan(std::sqrt(r2) / z) * 180 / std::numbers::pi;
                const int gi = int(g);
                const double t = g - gi;
                double intensity;
                if constexpr (Asymmetric) {
                    double c = x != 0 ? std::atan(y / x) * 180 / std::numbers::pi : (y >= 0 ? 90 : 270);
                    if (x < 0)
                        c += 180;
                    else if (c < 0)
                        c += 360;
                    const int ci = int(c);
                    const double* a = table.data() + size_t(ci) * 181;
                    const double* b = a + 181;
                    const double va = a[gi] + t * (a[gi + 1] - a[gi]);
                    const double vb = b[gi] + t * (b[gi + 1] - b[gi]);
                    intensity = va + (c - ci) * (vb - va);
                } else {
                    const double* a = table.data();
                    intensity = a[gi] + t * (a[gi + 1] - a[gi]);
                }
                sum += intensity * z * f / (d2 * d);
            }
        }
        benchmark::DoNotOptimize(sum);
    }

    void minimal()
    {
        if (asymmetric)
            minimalLoop<true>();
        else
            minimalLoop<false>();
    }
};

// As runPaired: "speed" is the median of the minimal loop's time over the window's.
void runIsoluxPaired(benchmark::State& state, double (*curve)(int, int), int planes)
{
    runPairedLoops<IsoluxKernel>(state, curve, planes, &IsoluxKernel::engineSide);
}

void BM_IsoluxPaired_Asymmetric(benchmark::State& state)
{
    runIsoluxPaired(state, asymmetric, 361);
}
BENCHMARK(BM_IsoluxPaired_Asymmetric)->Unit(benchmark::kMicrosecond)->MinTime(2);

void BM_IsoluxPaired_Symmetric(benchmark::State& state)
{
    runIsoluxPaired(state, symmetric, 1);
}
BENCHMARK(BM_IsoluxPaired_Symmetric)->Unit(benchmark::kMicrosecond)->MinTime(2);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
