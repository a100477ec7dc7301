// SPDX-License-Identifier: GPL-3.0-or-later
// The engine on catalogue products: the table synthesised for a product whose
// lamp gives no flux, and the power an exported IES text states.
#include "core/haikouTool.h"
#include "ies_text.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

namespace {

TEST(HaikouCatalogue, ATableWithoutLampFluxKeepsItsValues)
{
    // DLN10 of the sample table: 2840.9 straight down, 1420.1 at 15 degrees, in cd per 1000 lm.
    kvtest::WorkDir dir(true);
    TeHaikou engine;
    const struct {
        const char* what;
        int lamps;
        double lumens;
    } cases[] = {
        { "lamp row missing", 1, 0 },
        { "lamp row missing, two lamps", 2, 0 },
        { "lamp with flux", 1, 810 },
        { "two lamps with flux", 2, 3000 },
    };
    for (const auto& c : cases) {
        hinbanData p;
        p.dbIndex = 0;
        p.hinban = QStringLiteral("KVD1010");
        p.haikouCode = QStringLiteral("DLN10");
        p.lampCount = c.lamps;
        p.lumens = c.lumens;
        ASSERT_EQ(engine.loadDistribution(p), 1) << c.what;
        // Stored values count per 1000 lm of lamp flux. With flux, a 4-decimal rounding step of
        // 0.00005 is scaled by 1000 / (lamps × lumens): two lamps at 3000 lm give about 8.3e-6.
        // Without flux the values are taken as they stand, within 1e-9.
        const double tolerance = c.lumens > 0 ? 0.00005 * 1000 / (c.lamps * c.lumens) + 1e-9 : 1e-9;
        EXPECT_NEAR(engine.getIntensityRow(0)[0], 2840.9, tolerance) << c.what;
        EXPECT_NEAR(engine.getIntensityRow(90)[15], 1420.1, tolerance) << c.what;
        EXPECT_NEAR(engine.calcMaxIntensity(), 2840.9, tolerance) << c.what;
        // The product keeps what the catalogue said.
        EXPECT_EQ(p.lumens, c.lumens) << c.what;
    }
}

TEST(HaikouCatalogue, TheExportWritesTheProductsPower)
{
    const struct {
        const char* what;
        double inputWatts;
        std::array<double, 3> watts;
        const char* line;
    } cases[] = {
        { "catalogue product: its power consumption", 0, { 7.5, 7.4, 7.4 }, "1 1 7.4" },
        { "catalogue product with one power figure", 0, { 7.5, 0, 0 }, "1 1 7.5" },
        { "IES product: its input watts", 35.25, { 7.5, 7.4, 7.4 }, "1 1 35.25" },
        { "no power known", 0, { 0, 0, 0 }, "1 1 0" },
    };
    TeHaikou engine;
    for (const auto& c : cases) {
        iestest::IesFile s;
        s.lumens = 760;
        s.v = { 0, 45, 90 };
        s.h = { 0 };
        s.values = { { 1000, 500, 0 } };
        hinbanData p;
        p.hinban = QStringLiteral("KVD1010");
        p.haikouCode = QStringLiteral("DLN10");
        p.lampCount = 1;
        p.lumens = 760;
        p.inputWatts = c.inputWatts;
        p.watts = c.watts;
        // rewriteIesLm63 rewrites the product's own lines in place, so the check reads them back
        // from p. Line index 8 is the ballast, future-use and input-watts line of LM-63.
        p.getIesLines() = iestest::lines(s);
        ASSERT_TRUE(haikou::rewriteIesLm63(p)) << c.what;
        const QStringList& out = p.getIesLines();
        ASSERT_GE(out.size(), 9) << c.what;
        EXPECT_EQ(out[8], QString::fromUtf8(c.line)) << c.what;
    }
}

} // namespace
