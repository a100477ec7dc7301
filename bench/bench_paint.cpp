// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the drawing context: a polar chart of shaded rings, radial
// lines, arcs and labels painted into a screen picture, and the same chart
// written as DXF entities.
#include "bench_support.h"
#include "core/paint/tePaint.h"

#include <QGuiApplication>

#include <benchmark/benchmark.h>

#include <cmath>
#include <numbers>

namespace {

constexpr double degree = std::numbers::pi / 180;

// Both benchmarks draw this same chart, so they differ only in the canvas behind the paint object.
void drawPolarChart(TePaint& paint)
{
    paint.setBrushColourIndex(254);
    // a = 1, 3, …, 15 gives eight rings, each one unit wide with a unit gap before the next: a = 1
    // spans about 0.998 to 1.997, and a = 3 starts at about 2.995.
    for (int a = 1; a <= 15; a += 2) {
        const double r1 = a * 0.9983925;
        const double r2 = r1 + 0.9983925;
        // 36 five-degree sectors per ring make 288 sectors, each drawn twice below, so there are
        // 576 solids.
        for (int t = 0; t < 180; t += 5) {
            const double s = t * degree;
            const double e = (t + 5) * degree;
            // Corners are inner start, inner end, outer start and outer end; x = sin and y = −cos,
            // so angle 0 lies on the negative y axis.
            const double xs[] = { std::sin(s) * r1, std::sin(e) * r1, std::sin(s) * r2, std::sin(e) * r2 };
            const double ys[] = { -std::cos(s) * r1, -std::cos(e) * r1, -std::cos(s) * r2, -std::cos(e) * r2 };
            paint.drawSolid(xs, ys, 0, 0);
            paint.drawSolid(xs, ys, 1, 0);
        }
    }
    paint.setPenColourIndex(8);
    paint.setLineWeight(10);
    // 36 radial lines, one every 10 degrees, each 16 units long.
    for (int t = 0; t < 360; t += 10)
        paint.drawLine(0, 0, std::sin(t * degree) * 16, -std::cos(t * degree) * 16);
    paint.setPenColourIndex(252);
    for (const double r : { 4.9919625, 9.983925, 14.9758875 })
        paint.drawArc(0, 0, r, 0.3, std::numbers::pi - 0.3, 0);
    paint.setPenColourIndex(7);
    paint.setFontName(QStringLiteral("Century Gothic"));
    // Seven labels from 0° to 180° in 30-degree steps, placed at radius 17.
    for (int t = 0; t <= 6; ++t)
        paint.drawTextAt(std::sin(30 * t * degree) * 17, -std::cos(30 * t * degree) * 17, 1.0, 5,
            QString::number(t * 30) + QStringLiteral("°"));
    double xs[181];
    double ys[181];
    for (int g = 0; g <= 180; ++g) {
        // r = 15·cos³(g/2): g = 0 gives 15, g = 90 gives about 5.30, and g = 180 gives 0.
        const double r = 15 * std::pow(std::cos(g * degree / 2), 3);
        xs[g] = std::sin(g * degree) * r;
        ys[g] = -std::cos(g * degree) * r;
    }
    paint.setLineWeight(20);
    paint.setPenColourIndex(21);
    paint.drawPolyline(xs, ys, 180);
}

void BM_PolarChartOnPicture(benchmark::State& state)
{
    TePaint paint;
    QImage picture = kv::ImageCanvas::makePicture(QSize(350, 392));
    kv::ImageCanvas canvas(picture);
    paint.setCanvas(&canvas);
    paint.setScale(18.9, 18.9);
    paint.setOrigin(0, 0, 9.25, 20);
    paint.setFixedFontSize(false);
    for (auto _ : state) {
        // Cleared in each iteration, so every chart is painted onto a white picture.
        picture.fill(Qt::white);
        drawPolarChart(paint);
    }
    // Keeps the pixel writes observable.
    benchmark::DoNotOptimize(picture.constBits());
}
BENCHMARK(BM_PolarChartOnPicture)->Unit(benchmark::kMicrosecond);

void BM_PolarChartAsDxfEntities(benchmark::State& state)
{
    TePaint paint;
    kv::RecordingCanvas canvas;
    paint.setCanvas(&canvas);
    // DXF output is switched on for the loop and back off after it.
    paint.setDxfOutput(1);
    for (auto _ : state) {
        // Each iteration begins a DXF output before drawing; the size of the line list is kept
        // live.
        paint.beginDxf("none");
        drawPolarChart(paint);
        benchmark::DoNotOptimize(paint.dxfLines()->size());
    }
    paint.setDxfOutput(0);
}
BENCHMARK(BM_PolarChartAsDxfEntities)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    // Returns 1 when an argument is not the benchmark library's.
    return kvbench::runBenchmarks(argc, argv);
}
