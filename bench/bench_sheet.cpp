// SPDX-License-Identifier: GPL-3.0-or-later
// Full recalculation and redraw of the calculation sheet: 40 room blocks of
// 4 luminaires (200 rows) and 400 such blocks (2,000 rows); the
// recalculation of 2,000 rows alone.
#include "bench_support.h"
#include "platform/gui/application.h"
#include "sheet/kalvistaApp.h"
#include "sheet/kalvistaMain.h"
#include "sheet/sheetGrid.h"

#include <QDir>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

void fill(SheetModel& sheet, int rows)
{
    sheet.newSheet();
    if (rows + 1 > sheet.gridRowCount()) {
        sheet.setGridRowCount(rows + 1);
        sheet.syncRowList();
    }
    for (int r = 1; r <= rows; ++r) {
        luxData& rec = *sheet.record(r);
        if ((r - 1) % 5 == 0) {
            roomData room;
            room.registered = 1;
            room.setSize(6 + r % 9, 5 + r % 7, 2.7);
            room.setWorkPlaneHeight(0.8);
            room.roomName = QStringLiteral("室%1").arg(r);
            rec.setRoom(room);
        } else {
            rec.setHinban(kvbench::downlight(r));
        }
    }
}

void recalcAndRedraw(benchmark::State& state)
{
    const int rows = int(state.range(0));
    TKalvistaApp app;
    TfmKalvista& w = app.mainWindow();
    SheetModel& sheet = *w.sheet();
    fill(sheet, rows);
    SheetGrid& grid = *w.grid();
    grid.resize(1358, 600);
    QImage image(grid.size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        w.refreshSheet();
        QPainter painter(&image);
        grid.render(&painter);
        painter.end();
        benchmark::DoNotOptimize(image.bits());
    }
    state.counters["lux_row_2"] = sheet.cell(SheetModel::ColLux, 2).toDouble();
    w.setModified(false);
}

// The recalculation alone: every row redrawn into the cells and every room
// block recalculated, without painting the grid.
void recalc(benchmark::State& state)
{
    const int rows = int(state.range(0));
    TKalvistaApp app;
    TfmKalvista& w = app.mainWindow();
    SheetModel& sheet = *w.sheet();
    fill(sheet, rows);
    for (auto _ : state)
        sheet.refreshSheet();
    state.counters["lux_row_2"] = sheet.cell(SheetModel::ColLux, 2).toDouble();
    w.setModified(false);
}

} // namespace

BENCHMARK(recalcAndRedraw)->Arg(200)->Arg(2000)->Unit(benchmark::kMillisecond);
BENCHMARK(recalc)->Arg(2000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kv::TApplication qapp(argc, argv);
    // The engine reads the sample distribution table relative to the working directory.
    QDir::setCurrent(QStringLiteral(KV_DATA_DIR));
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
