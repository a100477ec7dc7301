// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's point illuminance over a line of points gives, bit for bit,
// what the single-point evaluation gives.
#include "charts/chart_fixture.h"
#include "core/ies_text.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>

using namespace charttest;

namespace {

// Adds nothing to ChartTest; each test loads a distribution into the fixture's engine and works on
// it.
class PointRowTest : public ChartTest { };

// Compares the object representations, so 0.0 and -0.0 count as different and two NaNs with the
// same bits count as equal, which == would not do.
bool sameBits(double a, double b)
{
    return std::memcmp(&a, &b, sizeof a) == 0;
}

// The row call gets the rotation as an argument, and the engine's own rotation is set only
// afterwards for the single-point calls. Each row therefore runs while the engine still holds the
// previous pass's rotation. A row that read the engine's rotation instead of its argument would
// fail here.
void expectRowsEqualSinglePoints(TeHaikou& engine)
{
    // A fixed seed makes the 200 random offsets the same on every run, so a failing x can be
    // reproduced.
    std::mt19937 random(7);
    std::uniform_real_distribution<double> offset(-12, 12);
    // Signed zero, a tiny value and whole and half values come first, ahead of the random ones;
    // there are 207 offsets in all.
    std::vector<double> xs { 0.0, -0.0, 1e-300, -3.5, 2.25, 7, -7 };
    for (int i = 0; i < 200; ++i)
        xs.push_back(offset(random));
    std::vector<double> out(xs.size());
    // Negative angles and angles past a full turn (400) are included.
    for (const double rotation : { 0.0, 90.0, 37.5, -120.0, 400.0 }) {
        for (const double y : { 0.0, -0.0, 1.5, -2.75, 9.0 }) {
            // Heights at and below the plane (0 and -1) must match as well, not only ordinary
            // ones.
            for (const double z : { 2.4, 0.3, 0.0, -1.0 }) {
                engine.calcPointIlluminanceRow(xs, y, z, 3200, rotation, out);
                engine.setLuminaireRotation(0, 0, rotation);
                for (size_t i = 0; i < xs.size(); ++i) {
                    const double single = engine.calcPointIlluminance(xs[i], y, z, 3200);
                    ASSERT_TRUE(sameBits(out[i], single)) << "x " << xs[i] << " y " << y << " z " << z << " rot "
                                                          << rotation << ": " << out[i] << " vs " << single;
                }
            }
        }
    }
}

/** The same over a column of heights at fixed offsets, heights at and below the plane included. */
void expectColumnsEqualSinglePoints(TeHaikou& engine)
{
    // As in the rows, heights of 0, -1 and 1e-300 are mixed among ordinary heights and given out
    // of order.
    std::vector<double> zs { 0.3, 1, 2, 2.4, 4, 8, 16, 0.0, -1.0, 1e-300, 3.75 };
    std::vector<double> out(zs.size());
    for (const double rotation : { 0.0, 90.0, -120.0 }) {
        for (const auto& [x, y] : { std::pair { 0.0, 0.0 }, std::pair { -0.0, 1.5 }, std::pair { 2.25, -2.75 } }) {
            // As with rows, the column takes its rotation before the engine is turned for the
            // single points.
            engine.calcPointIlluminanceColumn(x, y, zs, 3200, rotation, out);
            engine.setLuminaireRotation(0, 0, rotation);
            for (size_t i = 0; i < zs.size(); ++i) {
                const double single = engine.calcPointIlluminance(x, y, zs[i], 3200);
                ASSERT_TRUE(sameBits(out[i], single)) << "x " << x << " y " << y << " z " << zs[i] << " rot "
                                                      << rotation << ": " << out[i] << " vs " << single;
            }
        }
    }
}

TEST_F(PointRowTest, ColumnsOfHeightsGiveTheSinglePointValues)
{
    // Both distributions are run in turn through the same engine, and each load is expected to
    // return 1.
    for (hinbanData p : { narrowDownlight(), asymmetricUplight() }) {
        ASSERT_EQ(engine->loadDistribution(p), 1);
        expectColumnsEqualSinglePoints(*engine);
    }
}

TEST_F(PointRowTest, RotationallySymmetricDistribution)
{
    hinbanData p = narrowDownlight();
    ASSERT_EQ(engine->loadDistribution(p), 1);
    expectRowsEqualSinglePoints(*engine);
}

TEST_F(PointRowTest, AsymmetricDistribution)
{
    hinbanData p = asymmetricUplight();
    ASSERT_EQ(engine->loadDistribution(p), 1);
    expectRowsEqualSinglePoints(*engine);
}

// The engine is turned to 30 degrees, and a row is then asked for at 90. Afterwards the single
// point must still give the 30-degree value.
TEST_F(PointRowTest, LeavesTheEnginesRotationAlone)
{
    hinbanData p = asymmetricUplight();
    ASSERT_EQ(engine->loadDistribution(p), 1);
    engine->setLuminaireRotation(0, 0, 30);
    const double before = engine->calcPointIlluminance(1, 1, 2, 1000);
    std::vector<double> xs { 1 }, out(1);
    engine->calcPointIlluminanceRow(xs, 1, 2, 1000, 90, out);
    EXPECT_TRUE(sameBits(engine->calcPointIlluminance(1, 1, 2, 1000), before));
    // The asymmetric distribution makes the 90-degree row value differ from the 30-degree one. The
    // row therefore did use its own angle, which the previous check alone would not show.
    EXPECT_FALSE(sameBits(out[0], before));
}

} // namespace
