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

#include <memory>
#include <vector>

namespace charttest {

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
