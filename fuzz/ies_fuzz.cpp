// SPDX-License-Identifier: GPL-3.0-or-later
// IES text: the IES reader of the catalogue and the photometric engine's
// parse of a product's IES lines, which the document's IES blocks feed.
#include "fuzzSupport.h"

#include "core/haikouTool.h"
#include "core/hinbanData.h"
#include "core/iesData.h"

#include <cmath>
#include <cstdlib>

namespace {

TeHaikou* engine = nullptr;

} // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    kvfuzz::setUp(false);
    engine = new TeHaikou();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QStringList lines = kvfuzz::linesOf(data, size);

    iesData ies;
    if (ies.parseIesLines(lines) == 1) {
        if (!(ies.kiguKouritu <= 1.0) || !std::isfinite(ies.lumens) || !ies.refusal.isEmpty())
            std::abort();
        (void)ies.getBeamAngleDegrees(-1);
    } else if (ies.refusal.isEmpty()) {
        // A text that is not read always says why.
        std::abort();
    }

    for (TeHaikou::IesNames names : { TeHaikou::IesNames::FromText, TeHaikou::IesNames::Kept }) {
        hinbanData product;
        product.resetProduct();
        product.iesName = QStringLiteral("fuzz");
        product.getIesLines() = lines;
        if (engine->parseIesText(product, names) == 1) {
            (void)engine->calcMaxIntensity();
            (void)engine->calcHalfAngleSymmetry();
            (void)engine->formatCandelaCsv(0, 0);
            (void)engine->calcPointIlluminance(1, 1, 2, 1000);
        }
        if (names == TeHaikou::IesNames::FromText)
            (void)engine->loadDistribution(product);
    }
    return 0;
}
