// SPDX-License-Identifier: GPL-3.0-or-later
// The distribution table (t_haikou2010.csv): the engine reads it and builds a
// product's distribution from the lines of its distribution code.
#include "fuzzSupport.h"

#include "core/haikouTool.h"
#include "core/hinbanData.h"

namespace {

TeHaikou* engine = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kvfuzz::setUp(true);
    engine = new TeHaikou();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    kvfuzz::writeDataFile("t_haikou2010.csv", data, size);
    engine->FormCreate();
    const QStringList codes = kvfuzz::firstFields(kvfuzz::linesOf(data, size), 4);
    for (const QString& code : codes) {
        for (double lumens : { 0.0, 3000.0 }) {
            hinbanData product;
            product.resetProduct();
            product.haikouCode = code;
            product.lampCount = 2;
            product.lumens = lumens;
            if (engine->loadDistribution(product) == 1)
                (void)engine->calcMaxIntensity();
        }
    }
    return 0;
}
