// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the illuminance distribution: a 10 m x 10 m room with one
// asymmetric type at 10 x 10 and 32 x 32 luminaires and with three types
// mixed, the calculation alone and the whole recalculation with the drawing;
// and the engine's point illuminance against a minimal loop of the same
// arithmetic written here, for an asymmetric and a rotationally symmetric
// distribution.
#include "charts/bunpu.h"
#include "charts/bunpuBasket.h"
#include "charts/fmBunpu.h"
#include "core/haikouTool.h"
#include "core/paint/tePaint.h"
#include "platform/core/numbers.h"

#include <QApplication>
#include <QStringList>

#include <benchmark/benchmark.h>

#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

namespace {

constexpr double kDeg = std::numbers::pi / 180;

// cd per 1000 lm at C plane c and vertical angle g: forward-throwing, with a little light upward.
double asymmetric(int c, int g)
{
    if (g > 90)
        return 20 * std::abs(std::cos(g * kDeg));
    const double cg = std::cos(g * kDeg);
    const double rad = c * kDeg;
    const double n = 2.5 + 1.5 * std::cos(rad) + 0.5 * std::sin(2 * rad);
    return 300 * std::pow(cg, n) * (1 + 0.3 * std::cos(rad)) + 0.0137 * (c % 7);
}

double symmetric(int, int g)
{
    return g < 90 ? 320 * std::pow(std::cos(g * kDeg), 1.4) : 0.0;
}

// An IES text with every whole degree: 181 vertical angles and @p planes horizontal ones (1 or 361).
QStringList iesText(double (*curve)(int, int), int planes)
{
    QStringList out { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[TEST]BENCH"), QStringLiteral("[LAMP]LED"),
        QStringLiteral("TILT=NONE"), QStringLiteral("1 3000 1 181 %1 1 2 0.6 0.6 0.1").arg(planes),
        QStringLiteral("1 1 35") };
    const auto wrap = [&out](const QStringList& items) {
        for (qsizetype i = 0; i < items.size(); i += 10)
            out << items.mid(i, 10).join(u' ');
    };
    QStringList angles;
    for (int g = 0; g <= 180; ++g)
        angles << QString::number(g);
    wrap(angles);
    angles.clear();
    for (int c = 0; c < planes; ++c)
        angles << QString::number(c);
    wrap(angles);
    for (int c = 0; c < planes; ++c) {
        QStringList values;
        for (int g = 0; g <= 180; ++g)
            values << kv::formatFloat(QStringLiteral("0.###"), curve(c, g) * 3);
        wrap(values);
    }
    return out;
}

hinbanData product(double (*curve)(int, int), int planes, const QString& name)
{
    hinbanData p;
    p.hinban = name;
    p.kigou = name.left(1);
    p.iesName = name + QStringLiteral(".ies");
    p.getIesLines() = iesText(curve, planes);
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

struct Points {
    std::vector<double> xs;
    std::vector<double> ys;
    Points()
    {
        for (int i = 0; i < kSide; ++i) {
            xs.push_back(i * 10.0 / kSide);
            ys.push_back(i * 10.0 / kSide);
        }
    }
};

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

void runEngineRows(benchmark::State& state, double (*curve)(int, int), int planes)
{
    TeHaikou engine;
    hinbanData p = product(curve, planes, QStringLiteral("KERNEL"));
    if (engine.loadDistribution(p) != 1 || (planes == 1) != (p.symmetryClass == QStringLiteral("0S"))) {
        state.SkipWithError("the distribution did not load as meant");
        return;
    }
    const Points pts;
    std::vector<double> dx(kSide), e(kSide), grid(size_t(kSide) * kSide);
    for (auto _ : state) {
        for (int k = 0; k < kLuminaires; ++k) {
            for (int i = 0; i < kSide; ++i)
                dx[size_t(i)] = pts.xs[size_t(i)] - luminaireX(k);
            for (int j = 0; j < kSide; ++j) {
                engine.calcPointIlluminanceRow(dx, pts.ys[size_t(j)] - luminaireY(k), 2.1, 3000, luminaireRotation(k), e);
                double* row = grid.data() + size_t(j) * kSide;
                for (int i = 0; i < kSide; ++i)
                    row[i] += e[size_t(i)];
            }
        }
        benchmark::DoNotOptimize(grid.data());
        benchmark::ClobberMemory();
    }
    state.SetItemsProcessed(state.iterations() * kLuminaires * kSide * kSide);
}

// The upper halves of the AVX registers cleared, as the engine does before its
// loop, so that both loops run in the same state.
void clearUpperVectorState()
{
#if defined(__x86_64__) && defined(__GNUC__)
    if (__builtin_cpu_supports("avx"))
        __asm__ volatile("vzeroupper");
#endif
}

// The same arithmetic with nothing around it: no checks, no clamps, the table a plain array.
template <bool Asymmetric>
void runMinimalLoop(benchmark::State& state, double (*curve)(int, int), int planes)
{
    TeHaikou engine;
    hinbanData p = product(curve, planes, QStringLiteral("KERNEL"));
    if (engine.loadDistribution(p) != 1) {
        state.SkipWithError("the distribution did not load");
        return;
    }
    std::vector<double> table(size_t(361) * 181);
    for (int c = 0; c <= 360; ++c) {
        const auto row = engine.getIntensityRow(c);
        std::copy(row.begin(), row.end(), table.begin() + ptrdiff_t(c) * 181);
    }
    const Points pts;
    std::vector<double> grid(size_t(kSide) * kSide);
    const double z = 2.1;
    const double f = 3000 * 0.001;
    for (auto _ : state) {
        clearUpperVectorState();
        for (int k = 0; k < kLuminaires; ++k) {
            const double rot = -luminaireRotation(k);
            for (int j = 0; j < kSide; ++j) {
                const double y = pts.ys[size_t(j)] - luminaireY(k);
                double* row = grid.data() + size_t(j) * kSide;
                for (int i = 0; i < kSide; ++i) {
                    const double x = pts.xs[size_t(i)] - luminaireX(k);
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
    state.SetItemsProcessed(state.iterations() * kLuminaires * kSide * kSide);
}

void BM_PointEngine_Asymmetric(benchmark::State& state)
{
    runEngineRows(state, asymmetric, 361);
}
BENCHMARK(BM_PointEngine_Asymmetric)->Unit(benchmark::kMillisecond);

void BM_PointMinimalLoop_Asymmetric(benchmark::State& state)
{
    runMinimalLoop<true>(state, asymmetric, 361);
}
BENCHMARK(BM_PointMinimalLoop_Asymmetric)->Unit(benchmark::kMillisecond);

void BM_PointEngine_Symmetric(benchmark::State& state)
{
    runEngineRows(state, symmetric, 1);
}
BENCHMARK(BM_PointEngine_Symmetric)->Unit(benchmark::kMillisecond);

void BM_PointMinimalLoop_Symmetric(benchmark::State& state)
{
    runMinimalLoop<false>(state, symmetric, 1);
}
BENCHMARK(BM_PointMinimalLoop_Symmetric)->Unit(benchmark::kMillisecond);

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
