// SPDX-License-Identifier: GPL-3.0-or-later
// The distribution window with the basket, engine and dialogs it works with,
// and a layout whose luminaire types the test adds and this fixture keeps.
#pragma once

#include "charts/bunpu.h"
#include "charts/bunpuBasket.h"
#include "charts/chart_fixture.h"
#include "charts/fmBunpu.h"
#include "charts/fmBunpuPrint.h"
#include "charts/fmSetLxScale.h"
#include "support/scripted_dialogs.h"

#include <atomic>
#include <chrono>
#include <memory>
#include <new>
#include <thread>
#include <vector>

namespace charttest {

/**
 * Makes a distribution fail in one of its worker threads, as memory running
 * out there would: the first row a thread other than the calling one takes
 * throws std::bad_alloc, and the calling thread waits at its first row
 * (at most 10 s) until that has happened.
 */
class WorkerFailure {
public:
    /** The probe to give the engine; the calling thread is the one that asks for it. */
    TeBunpu::RowProbe probe()
    {
        const std::thread::id caller = std::this_thread::get_id();
        return [this, caller](int) {
            if (std::this_thread::get_id() != caller) {
                failed_ = true;
                throw std::bad_alloc();
            }
            for (int ms = 0; ms < 10'000 && !failed_; ++ms)
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
        };
    }
    /** Whether a worker thread failed. */
    bool failed() const { return failed_; }
    /** Whether this machine runs a calculation in more than one thread at all. */
    static bool workersExist() { return std::thread::hardware_concurrency() > 1; }

private:
    std::atomic<bool> failed_ { false };
};

class BunpuWindowTestBase : public ChartTest {
protected:
    /**
     * Keeps @p p as a type of @p count luminaires with the symbol @p symbol,
     * lamp named as in Japanese; the caller adds it to the layout.
     */
    hinbanData& keepType(hinbanData p, int count, const QString& symbol)
    {
        types.push_back(std::make_unique<hinbanData>(std::move(p)));
        hinbanData& t = *types.back();
        t.daisuuOverride = count;
        t.kigou = symbol;
        t.lampName = t.lampNameJp;
        return t;
    }

    kvtest::ScriptedDialogs dialogs;
    TfmBasket basket;
    TeBunpu engineBunpu;
    TfmSetLxScale range;
    TfmBunpuPrint printChoice;
    TfmBunpu window;
    eList layout;
    std::vector<std::unique_ptr<hinbanData>> types;
};

} // namespace charttest
