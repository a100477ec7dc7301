// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a document in the sheet window, as ファイル→開く does: the read, the
// product check, the redraw and recalculation of every row, the luminaire
// list and the selection window's IES names. Documents of 1,000, 5,000 and
// 9,999 rows, the most a sheet takes (room blocks of one room and four
// luminaires, and one room above all the luminaires), of 10,000 IES blocks,
// and the worst cases of 16 and 64 MB (openWorstCase); the time should grow
// in proportion to the rows and the size.
//
//   bench_documentOpen                      the benchmarks
//   bench_documentOpen --open FILE          opens FILE once in the sheet and
//                                           reports time and message boxes (for
//                                           /usr/bin/time -v)
//   bench_documentOpen --read FILE          reads FILE as a document without
//                                           the window (the reader alone)
//   bench_documentOpen --write-rows N FILE  writes a document of N rows
//   bench_documentOpen --write-ies N FILE   writes a document of N IES blocks
//   bench_documentOpen --write-case NAME MB FILE
//                                           writes a worst case of MB megabytes:
//                                           blank-lines, old-blank-lines,
//                                           blank-run, ies-blocks or rows
#include "platform/gui/application.h"
#include "platform/gui/dialogs.h"
#include "sheet/documentCommands.h"
#include "sheet/kalvistaApp.h"
#include "sheet/kalvistaMain.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace {

// Answers every box with OK and counts the boxes.
class CountingDialogs final : public kv::DialogSeam {
public:
    int boxes = 0;
    int message(QWidget*, const QString&, kv::MsgButtons) override
    {
        ++boxes;
        return kv::mrOk;
    }
    QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
    QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
    bool printDialog(QWidget*, QPrinter&) override { return false; }
    bool printerSetup(QWidget*, QPrinter&) override { return false; }
};

QByteArray header()
{
    return QByteArray("VESK kalvistaFile Ver 3.0\r\nBench\r\nBench\r\n2026/12/13\r\n");
}

// Room blocks of one room row and @p blockRows - 1 luminaire rows of the
// sample catalogue (0: one room row above all the luminaires).
QByteArray documentOfRows(int rows, int blockRows = 5)
{
    QByteArray bytes = header();
    bytes.reserve(rows * 90);
    for (int r = 1; r <= rows; ++r) {
        if (blockRows > 0 ? (r - 1) % blockRows == 0 : r == 1) {
            bytes += "0,1F,R" + QByteArray::number(r) + ",10,8,2.7,0.8,70,50,10,1,55,0,3000,1,7,1,1,3,,1\r\n";
        } else {
            const char* product = r % 2 ? "KVD1010,LP01,DLN10" : "KVD1060,LP01,DLW60";
            bytes += QByteArray("1,") + product + ",,40,0,1.9,500,,1,1,A,LED,4000,0.9,1,0,,,-1,-1,1\r\n";
        }
    }
    bytes += "---END LIST---\r\n";
    return bytes;
}

// One luminaire row and @p blocks IES blocks of a small distribution.
QByteArray documentOfIesBlocks(int blocks)
{
    QByteArray bytes = header();
    bytes += "0,1F,R,10,8,2.7,0.8,70,50,10,1,55,0,3000,1,7,1,1,3,,1\r\n";
    bytes += "1,IES-0,,,Ies0,40,0,1.9,500,,1,1,A,LED,4000,0.9,1,0,,name,-1,-1,1\r\n";
    bytes += "---END LIST---\r\n";
    for (int i = 0; i < blocks; ++i) {
        bytes += "---IES---\r\nIes" + QByteArray::number(i) + "\r\n";
        bytes += "IESNA:LM-63-2002\r\nTILT=NONE\r\n1 4000 1 3 1 1 2 0.1 0.1 0\r\n1 1 40\r\n0 45 90\r\n0\r\n"
                 "1000 800 100\r\n";
    }
    return bytes;
}

// The worst cases of a document of @p megabytes: "blank-lines" (nothing but
// empty lines after the header), "old-blank-lines" (an old sheet of them),
// "blank-run" (one record line of blanks), "ies-blocks" (tiny IES blocks
// that no row uses) and "rows" (the most rows a sheet takes, in blocks of a
// room and four luminaires, their remarks long enough to fill the size).
QByteArray worstCase(const QByteArray& name, qsizetype megabytes)
{
    const qsizetype size = megabytes * 1024 * 1024;
    QByteArray bytes
        = name == "old-blank-lines" ? QByteArray("VESK-Lightig\r\nBench\r\nBench\r\n2026/12/13\r\n\r\n\r\n") : header();
    bytes.reserve(size + 64);
    if (name == "blank-lines" || name == "old-blank-lines") {
        bytes.append(size - bytes.size(), '\n');
    } else if (name == "blank-run") {
        bytes += "1,A";
        bytes.append(size - bytes.size() - 80, ' ');
        bytes += "B,,,,40,0,1.9,500,,1,1,A,LED,4000,0.9,1,0,,,-1,-1,1\r\n---END LIST---\r\n";
    } else if (name == "ies-blocks") {
        bytes = documentOfIesBlocks(0);
        for (int i = 0; bytes.size() + 128 < size; ++i) {
            bytes += "---IES---\r\nIes" + QByteArray::number(i) + "\r\n";
            bytes += "IESNA:LM-63-2002\r\nTILT=NONE\r\n1 4000 1 3 1 1 2 0.1 0.1 0\r\n1 1 40\r\n0 45 90\r\n0\r\n"
                     "1000 800 100\r\n";
        }
    } else if (name == "rows") {
        const int rows = 9'999;
        // A fifth of the lines are rooms of about 62 bytes, the others luminaires of 68 and their remarks.
        const qsizetype remark = std::max<qsizetype>(0, qsizetype(((size - 64) / rows - 12.4) / 0.8) - 70);
        const QByteArray text(remark, 'x');
        for (int r = 1; r <= rows; ++r) {
            if ((r - 1) % 5 == 0) {
                bytes += "0,1F,R" + QByteArray::number(r) + ",10,8,2.7,0.8,70,50,10,1,55,0,3000,1,7,1,1,3,,1\r\n";
            } else {
                const char* product = r % 2 ? "KVD1010,LP01,DLN10" : "KVD1060,LP01,DLW60";
                bytes
                    += QByteArray("1,") + product + ",,40,0,1.9,500,,1,1,A,LED,4000,0.9,1,0," + text + ",,-1,-1,1\r\n";
            }
        }
        bytes += "---END LIST---\r\n";
    }
    return bytes;
}

bool writeFile(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

void openInSheet(benchmark::State& state, const QByteArray& bytes, const QString& name = QStringLiteral("bench.kvsd"),
    bool refusalExpected = false)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(name);
    if (!writeFile(path, bytes)) {
        state.SkipWithError("cannot write the document");
        return;
    }
    CountingDialogs dialogs;
    kv::setDialogSeam(&dialogs);
    {
        TKalvistaApp app;
        TfmKalvista& w = app.mainWindow();
        kv::KalvistaDocumentIo* io = kv::installDocumentIo(w);
        for (auto _ : state) {
            if (!io->openSheetFile(w, path) && !state.error_occurred() && !refusalExpected)
                state.SkipWithError("the document did not open");
        }
        state.counters["boxes"] = double(dialogs.boxes) / double(state.iterations());
        w.setModified(false);
    }
    kv::setDialogSeam(nullptr);
}

void openRows(benchmark::State& state)
{
    openInSheet(state, documentOfRows(int(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// One room and all the luminaires below it: every luminaire row belongs to
// the same block.
void openOneBlock(benchmark::State& state)
{
    openInSheet(state, documentOfRows(int(state.range(0)), 0));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

void openIesBlocks(benchmark::State& state)
{
    openInSheet(state, documentOfIesBlocks(int(state.range(0))));
    state.SetItemsProcessed(state.iterations() * state.range(0));
}

// The worst cases at 16 and 64 MB; the files of empty lines are refused
// (their rows are more than the grid shows), the others open.
void openWorstCase(benchmark::State& state, const char* name)
{
    const QByteArray kind(name);
    const bool old = kind.startsWith("old-");
    openInSheet(state, worstCase(kind, state.range(0)),
        old ? QStringLiteral("bench.csv") : QStringLiteral("bench.kvsd"), kind.endsWith("blank-lines"));
    state.SetBytesProcessed(state.iterations() * state.range(0) * 1024 * 1024);
}

// Opens one file in the sheet and says how long it took.
int openOnce(const QString& path)
{
    CountingDialogs dialogs;
    kv::setDialogSeam(&dialogs);
    int status = 0;
    {
        TKalvistaApp app;
        TfmKalvista& w = app.mainWindow();
        kv::KalvistaDocumentIo* io = kv::installDocumentIo(w);
        QElapsedTimer timer;
        timer.start();
        const bool ok = io->openSheetFile(w, path);
        std::printf("%s: %s in %.3f s, %d message boxes, %d grid rows\n", qPrintable(path),
            ok ? "opened" : "not opened", double(timer.elapsed()) / 1000.0, dialogs.boxes, w.sheet()->gridRowCount());
        status = ok ? 0 : 1;
        w.setModified(false);
    }
    kv::setDialogSeam(nullptr);
    return status;
}

// Reads one file as a document, without a window or a catalogue.
int readOnce(const QString& path)
{
    kv::BareDocumentCatalogue catalogue;
    int messages = 0;
    QElapsedTimer timer;
    timer.start();
    const kv::LoadResult loaded = kv::loadSheetFile(path, catalogue, [&messages](const QString&) { ++messages; });
    std::printf("%s: %s in %.3f s, %d messages, %d rows\n", qPrintable(path), loaded.ok ? "read" : "not read",
        double(timer.elapsed()) / 1000.0, messages, loaded.document.rowCount());
    return loaded.ok ? 0 : 1;
}

} // namespace

BENCHMARK(openRows)->Arg(1000)->Arg(5000)->Arg(9999)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(openOneBlock)->Arg(1000)->Arg(5000)->Arg(9999)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK(openIesBlocks)->Arg(10000)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(openWorstCase, blankLines, "blank-lines")
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(openWorstCase, oldBlankLines, "old-blank-lines")
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(openWorstCase, blankRun, "blank-run")->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1);
BENCHMARK_CAPTURE(openWorstCase, iesBlocks, "ies-blocks")
    ->Arg(16)
    ->Arg(64)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(1);
BENCHMARK_CAPTURE(openWorstCase, rows, "rows")->Arg(16)->Arg(64)->Unit(benchmark::kMillisecond)->Iterations(1);

int main(int argc, char** argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    kv::TApplication qapp(argc, argv);
    const QString cwd = QDir::currentPath();
    const auto absolute = [&cwd](const char* path) { return QDir(cwd).absoluteFilePath(QString::fromLocal8Bit(path)); };
    // The catalogue and the engine read the sample data relative to the working directory.
    QDir::setCurrent(QStringLiteral(KV_DATA_DIR));
    if (argc == 3 && std::strcmp(argv[1], "--open") == 0)
        return openOnce(absolute(argv[2]));
    if (argc == 3 && std::strcmp(argv[1], "--read") == 0)
        return readOnce(absolute(argv[2]));
    if (argc == 4 && std::strcmp(argv[1], "--write-rows") == 0)
        return writeFile(absolute(argv[3]), documentOfRows(std::atoi(argv[2]))) ? 0 : 1;
    if (argc == 5 && std::strcmp(argv[1], "--write-case") == 0)
        return writeFile(absolute(argv[4]), worstCase(argv[2], std::atoi(argv[3]))) ? 0 : 1;
    if (argc == 4 && std::strcmp(argv[1], "--write-ies") == 0)
        return writeFile(absolute(argv[3]), documentOfIesBlocks(std::atoi(argv[2]))) ? 0 : 1;
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}
