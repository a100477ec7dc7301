// SPDX-License-Identifier: GPL-3.0-or-later
// The maths after Qt has painted: four operations a planner waits on (the
// sheet's recalculation of 200 rows, the isolux diagram, the
// utilisation-factor table, the quick one-room calculation), each run right
// after a window repaint, an image fill and a string-hash lookup, against the
// same operation on a clean processor state, in turns in one run. Each
// operation is delivered as an event, as a click would deliver it; the
// "direct" figure runs it without the event entry, as a call after painting.
#include "bench_ies.h"
#include "bench_support.h"
#include "catalogue/selectHinban.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "core/haikouTool.h"
#include "core/iesData.h"
#include "platform/core/cpuState.h"
#include "platform/gui/application.h"
#include "sheet/kalvistaApp.h"
#include "sheet/kalvistaMain.h"
#include "sheet/sheetModel.h"

#include <QDir>
#include <QEvent>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QWidget>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <functional>
#include <vector>

namespace {

/** Runs one operation when it receives an event, so that the event goes through the application's notify. */
class Runner : public QObject {
public:
    std::function<void()> operation;
    bool event(QEvent* e) override
    {
        if (e->type() != QEvent::User)
            return QObject::event(e);
        operation();
        return true;
    }
};

/** What any screen update leaves behind: a window repainted, a picture filled, a string looked up. */
struct Painter {
    QWidget window;
    QLabel* label;
    QImage picture { 640, 480, QImage::Format_RGB32 };
    QHash<QString, int> names;
    int turn = 0;

    Painter()
        : label(new QLabel(QStringLiteral("照度"), &window))
    {
        window.resize(640, 480);
        window.show();
        for (int i = 0; i < 64; ++i)
            names.insert(QStringLiteral("name%1").arg(i), i);
    }
    void paint()
    {
        label->setText(QStringLiteral("照度 %1").arg(++turn));
        window.repaint();
        picture.fill(turn % 2 ? Qt::white : Qt::lightGray);
        benchmark::DoNotOptimize(names.value(QStringLiteral("name%1").arg(turn % 64)));
    }
};

/** An asymmetric luminaire with its own IES text, as the charts show one. */
hinbanData asymmetricProduct()
{
    hinbanData p;
    p.hinban = QStringLiteral("ASYM-1");
    p.iesName = QStringLiteral("ASYM-1.ies");
    p.getIesLines()
        = kvbench::iesText({ QStringLiteral("[TEST]BENCH"), QStringLiteral("[LAMP]LED") }, kvbench::asymmetric, 361);
    p.lampCount = 1;
    p.lumens = 3000;
    p.lampFactor = 1;
    p.kiguType = 2;
    if (eHaikou)
        eHaikou->loadDistribution(p);
    return p;
}

struct Scene {
    TKalvistaApp app;
    Painter painter;
    Runner runner;
    hinbanData chartProduct;
    roomData room;

    Scene()
    {
        SheetModel& sheet = *app.mainWindow().sheet();
        sheet.newSheet();
        if (201 > sheet.gridRowCount()) {
            sheet.setGridRowCount(201);
            sheet.syncRowList();
        }
        for (int r = 1; r <= 200; ++r) {
            luxData& rec = *sheet.record(r);
            if ((r - 1) % 5 == 0) {
                roomData rm;
                rm.registered = 1;
                rm.setSize(6 + r % 9, 5 + r % 7, 2.7);
                rm.setWorkPlaneHeight(0.8);
                rm.roomName = QStringLiteral("室%1").arg(r);
                rec.setRoom(rm);
            } else {
                rec.setHinban(kvbench::downlight(r));
            }
        }
        chartProduct = asymmetricProduct();
        room.setSize(12, 8, 2.7);
        room.setWorkPlaneHeight(0.8);
    }
    ~Scene() { app.mainWindow().setModified(false); }
};

Scene& scene()
{
    static Scene s;
    return s;
}

double seconds(std::chrono::steady_clock::time_point a, std::chrono::steady_clock::time_point b)
{
    return std::chrono::duration<double>(b - a).count();
}

double median(std::vector<double> v)
{
    if (v.empty())
        return 0;
    std::nth_element(v.begin(), v.begin() + ptrdiff_t(v.size() / 2), v.end());
    return v[v.size() / 2];
}

/**
 * In every iteration: paint, the operation as an event; paint, the
 * operation called directly; a clean state, the operation as an event.
 * "after_paint" is the median of the first time over the third, "direct"
 * the second over the third (above 1: slower than on a clean state).
 */
void runPaired(benchmark::State& state, const std::function<void()>& operation)
{
    Scene& s = scene();
    s.runner.operation = operation;
    operation();
    std::vector<double> afterPaint;
    std::vector<double> direct;
    for (auto _ : state) {
        QEvent e1(QEvent::User);
        s.painter.paint();
        const auto t0 = std::chrono::steady_clock::now();
        QCoreApplication::sendEvent(&s.runner, &e1);
        const auto t1 = std::chrono::steady_clock::now();
        s.painter.paint();
        const auto t2 = std::chrono::steady_clock::now();
        operation();
        const auto t3 = std::chrono::steady_clock::now();
        QEvent e2(QEvent::User);
        s.painter.paint();
        kv::clearUpperVectorState();
        const auto t4 = std::chrono::steady_clock::now();
        QCoreApplication::sendEvent(&s.runner, &e2);
        const auto t5 = std::chrono::steady_clock::now();
        afterPaint.push_back(seconds(t0, t1) / seconds(t4, t5));
        direct.push_back(seconds(t2, t3) / seconds(t4, t5));
    }
    state.counters["after_paint"] = median(afterPaint);
    state.counters["direct"] = median(direct);
}

void BM_AfterPaint_SheetRecalc200(benchmark::State& state)
{
    runPaired(state, [] { scene().app.mainWindow().sheet()->refreshSheet(); });
}
BENCHMARK(BM_AfterPaint_SheetRecalc200)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_AfterPaint_IsoluxDiagram(benchmark::State& state)
{
    runPaired(state, [] {
        fmLxLine->setLxLineHinban(scene().chartProduct);
        fmLxLine->drawLxLine();
    });
}
BENCHMARK(BM_AfterPaint_IsoluxDiagram)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_AfterPaint_UtilisationTable(benchmark::State& state)
{
    runPaired(state, [] {
        fmRitu->setRituHinban(scene().chartProduct);
        fmRitu->drawRitu();
    });
}
BENCHMARK(BM_AfterPaint_UtilisationTable)->Unit(benchmark::kMillisecond)->MinTime(2);

// 100 quick calculations in one go: one alone lasts a few microseconds.
void BM_AfterPaint_QuickCalculation(benchmark::State& state)
{
    runPaired(state, [] {
        Scene& s = scene();
        for (int n = 1; n <= 100; ++n) {
            const QuickLxTexts t = TfmSelectHinban::quickLxTexts(0, QString::number(n),
                [&s](int32_t count) { return eHaikou->calcAverageIlluminance(s.room, s.chartProduct, count); });
            benchmark::DoNotOptimize(t.lx.size());
        }
    });
}
BENCHMARK(BM_AfterPaint_QuickCalculation)->Unit(benchmark::kMillisecond)->MinTime(2);

// The yardstick: plain arc tangents, to show that the painting leaves the
// state dirty ("direct" many times 1) and the event entry cleans it.
void BM_AfterPaint_ArcTangents(benchmark::State& state)
{
    runPaired(state, [] {
        double sum = 0;
        for (int i = 0; i < 20000; ++i)
            sum += std::atan(i * 1e-4);
        benchmark::DoNotOptimize(sum);
    });
}
BENCHMARK(BM_AfterPaint_ArcTangents)->Unit(benchmark::kMillisecond)->MinTime(1);

// What the clean-up itself costs, as every event, computed row and painter call pays it.
void BM_CleanUpAlone(benchmark::State& state)
{
    for (auto _ : state)
        kv::clearUpperVectorState();
}
BENCHMARK(BM_CleanUpAlone);

} // namespace

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kv::TApplication qapp(argc, argv);
    // The engine reads the sample distribution table relative to the working directory.
    QDir::setCurrent(QStringLiteral(KV_DATA_DIR));
    return kvbench::runBenchmarks(argc, argv);
}
