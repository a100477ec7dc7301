// SPDX-License-Identifier: GPL-3.0-or-later
// Benchmarks of the selection window on the large made-up catalogue: the
// product-number search as a keystroke or Enter starts it (products, lamp
// list of the first, its values) and the lamp rows of one product.
#include "../tools/large_catalogue/largeCatalogue.h"
#include "catalogue/selectHinban.h"
#include "catalogue/veskData.h"
#include "core/haikouTool.h"
#include "platform/gui/dialogs.h"

#include <QApplication>
#include <QDir>
#include <QLineEdit>
#include <QListWidget>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

namespace {

// Answers every message box with OK and records nothing: a search that
// finds nothing must not stop the run.
class SilentDialogs final : public kv::DialogSeam {
public:
    int message(QWidget*, const QString&, kv::MsgButtons) override { return kv::mrOk; }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    bool printDialog(QWidget*, QPrinter&) override { return false; }
    bool printerSetup(QWidget*, QPrinter&) override { return false; }
};

struct Selection {
    QTemporaryDir dir;
    std::unique_ptr<TeHaikou> haikou;
    std::unique_ptr<TfmVeskData> data;
    std::unique_ptr<TfmSelectHinban> window;
    bool ok = false;
};

Selection& selection()
{
    static Selection s = [] {
        Selection made;
        made.ok = kvgen::writeLargeCatalogue(made.dir.path());
        QDir::setCurrent(made.dir.path());
        made.haikou = std::make_unique<TeHaikou>();
        made.data = std::make_unique<TfmVeskData>();
        made.data->FormCreate();
        made.window = std::make_unique<TfmSelectHinban>();
        return made;
    }();
    return s;
}

void BM_SelectSearchHinban(benchmark::State& state)
{
    Selection& s = selection();
    if (!s.ok) {
        state.SkipWithError("the catalogue could not be written");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        // A prefix that matches about ten product numbers.
        const QString text = kvgen::largeHinban(1000 + 10 * (i++ % 1500)).left(7);
        s.window->txtHinban->setText(text);
        const bool found = s.window->searchHinban(text);
        benchmark::DoNotOptimize(found);
    }
}
BENCHMARK(BM_SelectSearchHinban)->Unit(benchmark::kMillisecond);

void BM_SelectLampRows(benchmark::State& state)
{
    Selection& s = selection();
    if (!s.ok) {
        state.SkipWithError("the catalogue could not be written");
        return;
    }
    int i = 0;
    for (auto _ : state) {
        s.window->showLampList(kvgen::largeHinban(i++ % 20000), s.window->lbLamp);
        benchmark::DoNotOptimize(s.window->lbLamp->count());
    }
}
BENCHMARK(BM_SelectLampRows)->Unit(benchmark::kMicrosecond);

} // namespace

int main(int argc, char** argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    SilentDialogs dialogs;
    kv::setDialogSeam(&dialogs);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    selection().window.reset();
    kv::setDialogSeam(nullptr);
    return 0;
}
