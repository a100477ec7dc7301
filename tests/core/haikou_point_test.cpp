// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's beam angles, symmetry classes, intensity toward a point, point
// illuminance, grid arrangement and candela text.
#include "core/haikouTool.h"
#include "core/iesData.h"
#include "ies_text.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

namespace {

// 1000 × cosⁿ γ below the horizon and 0 above it, so each curve has 1000 cd straight down, times
// its scale.
double cosPow(double g, double n)
{
    return g <= 90 ? 1000 * std::pow(std::cos(g * std::numbers::pi / 180), n) : 0.0;
}

// An asymmetric table (class "2S"): C0 narrow, C90 medium, C180 wide, C270
// in between, each plane with its own peak.
int loadAsymmetric(TeHaikou& e)
{
    // Plane 360 repeats plane 0 to close the circle. The values straight down are 2000, 1500, 1000
    // and 1200 cd.
    return iestest::loadRows(e, { 0, 90, 180, 270, 360 },
        { iestest::row([](double g) { return 2 * cosPow(g, 8); }),
            iestest::row([](double g) { return 1.5 * cosPow(g, 3); }),
            iestest::row([](double g) { return cosPow(g, 1); }),
            iestest::row([](double g) { return 1.2 * cosPow(g, 2); }),
            iestest::row([](double g) { return 2 * cosPow(g, 8); }) });
}

// A table whose value is known at every direction below the horizon: with
// planes 0 and 360 measured, I(γ, C) = 1000 - 4γ - 0.015γC holds on every
// whole degree, and reading between degrees (linear in γ and in C) keeps it.
double known(double gamma, double c)
{
    return 1000 - 4 * gamma - 0.015 * gamma * c;
}

int loadKnown(TeHaikou& e)
{
    // Only 0 to 90 degrees are listed, one per degree, with the two end planes. Any C between them
    // is read linearly between planes 0 and 360, which keeps the formula exact.
    iestest::IesFile s;
    for (int g = 0; g <= 90; ++g)
        s.v.push_back(g);
    s.h = { 0, 360 };
    s.values.resize(2);
    for (double g : s.v) {
        s.values[0].push_back(known(g, 0));
        s.values[1].push_back(known(g, 360));
    }
    return iestest::load(e, s);
}

TEST(HaikouAngles, EmptyTable)
{
    // A fresh engine has no rows loaded, yet every query must give a defined answer.
    TeHaikou e;
    EXPECT_EQ(e.calcHalfIlluminanceAngle(0), 0);
    EXPECT_DOUBLE_EQ(e.calcBeamAngle(90), 0);
    EXPECT_EQ(e.calcSymmetryClass(), QStringLiteral("0S"));
    EXPECT_EQ(e.calcHalfAngleSymmetry(), QString());
    // Modes 1 and 2 give 19 zeros, and mode 0 gives 21. The mode-1 call on plane 45 gives an empty
    // text instead of zeros.
    EXPECT_EQ(e.formatCandelaCsv(90, 1), QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"));
    EXPECT_EQ(e.formatCandelaCsv(180, 0), QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"));
    EXPECT_EQ(e.formatCandelaCsv(0, 2), QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0"));
    EXPECT_EQ(e.formatCandelaCsv(45, 1), QString());
}

TEST(HaikouAngles, HalfAndBeamAnglesOfKnownCurves)
{
    TeHaikou e;
    // half is the half-illuminance angle in whole degrees. beam is the full width where intensity
    // falls to half its value at 0 degrees: the cosine reaches one half at 60 degrees, and the
    // expected width is 120.2.
    const struct {
        const char* what;
        std::function<double(double)> f;
        int half;
        double beam;
    } cases[] = {
        { "Lambertian", [](double g) { return cosPow(g, 1); }, 66, 120.2 },
        { "cos^8", [](double g) { return cosPow(g, 8); }, 40, 47.2 },
        // Still above half at 89 degrees: no beam angle.
        { "flat", [](double) { return 500.0; }, 75, 0 },
        { "rising", [](double g) { return g == 0 ? 1.0 : 1e6; }, 0, 0 },
        // Crossing half between i + 0.8 and i + 1 is found at the next degree.
        { "step", [](double g) { return g == 0 ? 100.0
                                     : g <= 10 ? 60.0
                                     : g == 11 ? 48.0
                                               : 0.0; }, 21, 22 },
    };
    // Each case reloads a single plane 0. getBeamAngleDegrees rounds the beam to the nearest whole
    // degree, and for this single-plane table plane -1 answers like plane 0.
    for (const auto& c : cases) {
        ASSERT_EQ(iestest::loadRows(e, { 0 }, { iestest::row(c.f) }), 1);
        EXPECT_EQ(e.calcHalfIlluminanceAngle(0), c.half) << c.what;
        EXPECT_NEAR(e.calcBeamAngle(0), c.beam, 1e-9) << c.what;
        EXPECT_EQ(e.getBeamAngleDegrees(0), static_cast<int>(c.beam + 0.5)) << c.what;
        EXPECT_EQ(e.getBeamAngleDegrees(-1), static_cast<int>(c.beam + 0.5)) << c.what;
    }
}

// The half-illuminance search turns degrees into radians with π taken as
// 3.141592: a curve that meets half the centre value just past 60.2 degrees
// with that π (and just before it with the full constant) gives 121, not 120.
TEST(HaikouAngles, HalfIlluminanceSearchUsesSixDecimalPi)
{
    const double gamma = 60 + 0.2;
    const double full = std::cos(gamma / 180 * std::numbers::pi);
    const double sixDecimals = std::cos(gamma / 180 * 3.141592);
    // Between the two thresholds: below half with the full constant, above it with six decimals.
    const double v = 500 / (full * full * full) * (1 - 5e-7);
    ASSERT_LT(full * full * full * v, 500);
    ASSERT_GT(sixDecimals * sixDecimals * sixDecimals * v, 500);
    // f is 1000 straight down and 1e6 up to 60 degrees, so nothing crosses earlier. It is v from
    // 60 to 61 degrees and 0 beyond, so the crossing must fall inside that degree.
    const auto f = [v](double g) { return g == 0 ? 1000.0 : g < 60 ? 1e6 : g <= 61 ? v : 0.0; };

    TeHaikou e;
    ASSERT_EQ(iestest::loadRows(e, { 0 }, { iestest::row(f) }), 1);
    EXPECT_EQ(e.calcHalfIlluminanceAngle(0), 121);

    // The IES reader's half angles must agree with the engine on the same curve.
    iesData d;
    iestest::IesFile s;
    s.v = iestest::wholeDegrees();
    s.h = { 0 };
    s.values = { iestest::row(f) };
    ASSERT_EQ(d.parseIesLines(iestest::lines(s)), 1);
    EXPECT_EQ(d.halfAngles[1], 121);
    EXPECT_EQ(d.halfAngles[0], 121);
}

TEST(HaikouAngles, SymmetryClasses)
{
    TeHaikou e;
    const auto wide = iestest::row([](double g) { return cosPow(g, 1); });
    const auto narrow = iestest::row([](double g) { return cosPow(g, 8); });
    struct Case {
        std::vector<std::vector<double>> rows; // planes 0, 90, 180
        const char* cls;
        const char* halfSym;
    };
    // The rows are planes 0, 90 and 180. All alike gives 0S, a different plane 90 gives 1S, and a
    // different plane 180 gives 2S. The half-angle symmetry is empty whenever planes 0 and 90
    // share a half angle, even when 180 differs.
    const Case cases[] = {
        { { wide, wide, wide }, "0S", "" },
        { { wide, narrow, wide }, "1S", "1S" },
        { { wide, narrow, narrow }, "2S", "2S" },
        { { wide, wide, narrow }, "2S", "" },
    };
    for (const Case& c : cases) {
        hinbanData p = iestest::product([&] {
            iestest::IesFile s;
            s.v = iestest::wholeDegrees();
            s.h = { 0, 90, 180 };
            s.values = c.rows;
            return iestest::lines(s);
        }());
        // After loading, p must carry the same class and half angles that the engine computes.
        ASSERT_EQ(e.loadDistribution(p), 1);
        EXPECT_EQ(e.calcSymmetryClass(), QString::fromLatin1(c.cls));
        EXPECT_EQ(p.symmetryClass, QString::fromLatin1(c.cls));
        EXPECT_EQ(e.calcHalfAngleSymmetry(), QString::fromLatin1(c.halfSym));
        EXPECT_EQ(p.halfAngles[1], e.calcHalfIlluminanceAngle(0));
        EXPECT_EQ(p.halfAngles[2], e.calcHalfIlluminanceAngle(90));
        EXPECT_EQ(p.halfAngles[3], e.calcHalfIlluminanceAngle(180));
        // halfAngles[0] is (3 × C0 + C180) / 4 in integer division. In the last case this is (3 ×
        // 66 + 40) / 4 = 238 / 4 = 59.
        EXPECT_EQ(p.halfAngles[0], (3 * p.halfAngles[1] + p.halfAngles[3]) / 4);
    }
}

TEST(HaikouPoint, StraightBelowGivesTheInverseSquareLaw)
{
    TeHaikou e;
    ASSERT_EQ(loadAsymmetric(e), 1);
    // i0 is plane 0 straight down, 2000 cd. The expectations scale intensity by flux / 1000, so h
    // 2.5 at 6000 lm gives 2000 × 6 / 6.25 = 1920 lx.
    const double i0 = e.getIntensityRow(0)[0];
    for (double h : { 1.0, 2.5, 4.0 })
        for (double flux : { 1000.0, 6000.0 })
            EXPECT_NEAR(e.calcPointIlluminance(0, 0, h, flux), i0 * flux / 1000 / (h * h), 1e-9) << h << " " << flux;

    // Off the axis the light falls in at γ: E = I(γ, C) cos γ / d².
    ASSERT_EQ(loadKnown(e), 1);
    const double deg = 180 / std::numbers::pi;
    const struct {
        const char* what;
        double x, y, z;
    } points[] = {
        { "below", 0, 0, 2.5 },
        { "45 degrees toward C0", 2.5, 0, 2.5 },
        { "45 degrees toward C90", 0, 2, 2 },
        { "far corner", 6, -4.5, 2.5 },
        { "far corner behind", -7.5, -3, 1.8 },
    };
    for (const auto& p : points) {
        // cos γ = z / d, and C comes from atan2 folded into 0..360. For the far corner (6, -4.5,
        // 2.5): d² = 62.5, cos γ = 0.316, γ = 71.57 and C = 323.13.
        const double d2 = p.x * p.x + p.y * p.y + p.z * p.z;
        const double cosGamma = p.z / std::sqrt(d2);
        double c = std::atan2(p.y, p.x) * deg;
        if (c < 0)
            c += 360;
        const double intensity = known(std::acos(cosGamma) * deg, c);
        for (double flux : { 1000.0, 6000.0 })
            EXPECT_NEAR(e.calcPointIlluminance(p.x, p.y, p.z, flux), intensity * cosGamma / d2 * flux / 1000, 1e-9)
                << p.what << " " << flux;
    }
}

TEST(HaikouPoint, NoLightUnlessTheLuminaireIsAbove)
{
    TeHaikou e;
    ASSERT_EQ(loadAsymmetric(e), 1);
    // A height of 0 or below means the point is not under the luminaire. A NaN height must also
    // give 0 rather than pass NaN on.
    EXPECT_DOUBLE_EQ(e.calcPointIlluminance(0, 0, 0, 1000), 0);
    EXPECT_DOUBLE_EQ(e.calcPointIlluminance(1, 1, 0, 1000), 0);
    EXPECT_DOUBLE_EQ(e.calcPointIlluminance(1, 1, -2, 1000), 0);
    EXPECT_DOUBLE_EQ(e.calcPointIlluminance(0, 0, std::nan(""), 1000), 0);
    EXPECT_DOUBLE_EQ(e.calcIntensityTowards(0, 0, 0), 0);
    EXPECT_DOUBLE_EQ(e.interpolateIntensity(std::nan(""), 0), 0);
}

TEST(HaikouPoint, AnglesTowardThePoint)
{
    TeHaikou e;
    ASSERT_EQ(loadKnown(e), 1);
    const auto at = known;
    const double deg = 180 / std::numbers::pi;
    struct Case {
        double x, y, z, gamma, c;
    };
    // C 0 lies along +x and C 90 along +y, so (0, -1, 1) looks 45 degrees down toward C 270.
    const Case cases[] = {
        { 0, -1, 1, 45, 270 },
        { 0, 1, 1, 45, 90 },
        { 1, 0, 1, 45, 0 },
        { -1, 0, 1, 45, 180 },
        { 1, 1, 2, std::atan(std::sqrt(2.0) / 2) * deg, 45 },
        { -1, -2, 3, std::atan(std::sqrt(5.0) / 3) * deg, 180 + std::atan(2.0) * deg },
        { 2, -1, 1, std::atan(std::sqrt(5.0)) * deg, 360 - std::atan(0.5) * deg },
    };
    for (const Case& c : cases)
        EXPECT_NEAR(e.calcIntensityTowards(c.x, c.y, c.z), at(c.gamma, c.c), 1e-9) << c.x << "," << c.y;

    // A luminaire turned by 30 degrees reads C 10 at C 340.
    e.setLuminaireRotation(0, 0, 30);
    EXPECT_NEAR(e.interpolateIntensity(20, 10), at(20, 340), 1e-9);
    // -725 reduces to -5 after two full turns, and the rotation is subtracted from C: 10 - (-5) =
    // 15, just as 10 - 30 wraps to 340 above.
    e.setLuminaireRotation(0, 0, -725);
    EXPECT_NEAR(e.interpolateIntensity(20, 10), at(20, 15), 1e-9);

    // Tilted by 90 degrees about y: straight below becomes the horizon toward C 180.
    e.setLuminaireRotation(90, 0, 0);
    EXPECT_NEAR(e.calcIntensityTowards(0, 0, 2), at(90, 180), 1e-9);
    // resetRoomState also clears the rotation.
    e.resetRoomState();
    EXPECT_NEAR(e.calcIntensityTowards(0, 0, 2), at(0, 0), 1e-12);

    // The ends of the table are read, never passed.
    EXPECT_NEAR(e.interpolateIntensity(180, 0), e.getIntensityRow(0)[180], 1e-12);
    // Angles just under the ends, γ beyond 180 and C a hair below 0 must all land on the last
    // table entries instead of reading past them.
    EXPECT_NEAR(e.interpolateIntensity(179.9999999999, 359.9999999999), e.getIntensityRow(360)[180], 1e-6);
    EXPECT_NEAR(e.interpolateIntensity(0, 360), e.getIntensityRow(0)[0], 1e-12);
    EXPECT_NEAR(e.interpolateIntensity(200, -0.0000000001), e.getIntensityRow(0)[180], 1e-6);
}

TEST(HaikouPoint, RotationallySymmetricReadsPlaneZero)
{
    TeHaikou e;
    // Planes that differ a little (beam angles within 3 degrees): class "0S".
    ASSERT_EQ(iestest::loadRows(e, { 0, 90, 180 },
                  { iestest::row([](double g) { return cosPow(g, 2); }),
                      iestest::row([](double g) { return 1.01 * cosPow(g, 2); }),
                      iestest::row([](double g) { return cosPow(g, 2); }) }),
        1);
    const auto r0 = e.getIntensityRow(0);
    // Toward +y is C 90, yet the result equals plane 0 at 45 degrees: for class 0S only plane 0 is
    // read, although plane 90 holds other values.
    EXPECT_NEAR(e.calcIntensityTowards(0, 1, 1), r0[45], 1e-9);
    EXPECT_NE(e.getIntensityRow(90)[45], r0[45]);
}

TEST(HaikouGrid, Arrangements)
{
    TeHaikou e;
    struct Case {
        int width, height, n, across, along;
    };
    // Sizes are in millimetres. 5 fittings in a square take 3 × 2 = 6 places and 7 take 3 × 3. A
    // zero side gives a single row, and n 0 gives 0 × 0.
    const Case cases[] = {
        { 1000, 1000, 1, 1, 1 },
        { 1000, 1000, 5, 3, 2 },
        { 1000, 1000, 7, 3, 3 },
        { 4000, 3000, 12, 4, 3 },
        { 5500, 1000, 6, 6, 1 }, // 5.5 m counts as 6 m
        { 30000, 2000, 2, 2, 1 }, // never a side of 0
        { 2000, 30000, 2, 1, 2 },
        { 60000, 1000, 3, 3, 1 },
        { 0, 5000, 4, 1, 4 },
        { 5000, 0, 4, 4, 1 },
        { 10000, 10000, 0, 0, 0 },
    };
    for (const Case& c : cases) {
        // The corners are offset by (100, 200) to show that only their differences count.
        const auto [across, along] = e.calcGridArrangement(100, 200, 100 + c.width, 200 + c.height, c.n);
        EXPECT_EQ(across, c.across) << c.width << "x" << c.height << " N=" << c.n;
        EXPECT_EQ(along, c.along) << c.width << "x" << c.height << " N=" << c.n;
    }
    // This sweep covers 1 to 58 m sides with n from 1 to 60. Whatever the aspect ratio, neither
    // count may drop below 1.
    for (int w = 1; w <= 60; w += 3)
        for (int h = 1; h <= 60; h += 3)
            for (int n = 1; n <= 60; ++n) {
                const auto [across, along] = e.calcGridArrangement(0, 0, w * 1000, h * 1000, n);
                ASSERT_GE(across, 1) << w << "x" << h << " N=" << n;
                ASSERT_GE(along, 1) << w << "x" << h << " N=" << n;
            }
}

TEST(HaikouCandela, TextsByMode)
{
    TeHaikou e;
    ASSERT_EQ(loadAsymmetric(e), 1);
    ASSERT_EQ(e.calcHalfAngleSymmetry(), QStringLiteral("2S"));
    // Mode 0 gives 21 values and starts straight down, at 2000 cd on plane 0.
    const QStringList mode0 = e.formatCandelaCsv(0, 0).split(u',');
    ASSERT_EQ(mode0.size(), 21);
    EXPECT_EQ(mode0[0], QStringLiteral("2000"));
    // Mode 1 on plane 90 gives 19 values in 5-degree steps from 0, so entry 12 is 60 degrees,
    // printed with the 0.#### format.
    const QStringList mode1 = e.formatCandelaCsv(90, 1).split(u',');
    ASSERT_EQ(mode1.size(), 19);
    EXPECT_EQ(mode1[0], QStringLiteral("1500"));
    EXPECT_EQ(mode1[12], kv::formatFloat(QStringLiteral("0.####"), e.getIntensityRow(90)[60]));
    // Mode 2 gives 19 values and starts at 90 degrees.
    const QStringList mode2 = e.formatCandelaCsv(0, 2).split(u',');
    ASSERT_EQ(mode2.size(), 19);
    EXPECT_EQ(mode2[0], kv::formatFloat(QStringLiteral("0.####"), e.getIntensityRow(0)[90]));
    EXPECT_EQ(e.formatCandelaCsv(180, 2).split(u',').size(), 19);
}

} // namespace
