// SPDX-License-Identifier: GPL-3.0-or-later
// The isolux diagram's types, levels, label values and isolux lines.
#include "charts/lxGeometry.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace lxchart;

TEST(LxType, ChartCodeChoosesTheType)
{
    const struct {
        const char* code;
        int type;
    } cases[]
        = { { "A1", 0 }, { "A2", 1 }, { "B1", 2 }, { "B2", 3 }, { "-1", 1 }, { "", 1 }, { "a1", 1 }, { "B3", 1 } };
    for (const auto& c : cases)
        EXPECT_EQ(typeOf(QString::fromLatin1(c.code)), c.type) << c.code;
    EXPECT_EQ(typeData(7).rowCount, 4);
    EXPECT_EQ(typeData(7).direction, 1);
}

TEST(LxLevels, NearestSeriesValueToTheBottomRowIlluminance)
{
    const struct {
        int type;
        double flux;
        double peak;
        double lowest; // L0
    } cases[] = {
        { 0, 1000, 250, 20 }, // b = 15.625: 20 is nearer than 10
        { 0, 1000, 240, 20 }, // b = 15: a tie goes up
        { 0, 1000, 200, 10 }, // b = 12.5: 10 is nearer
        { 0, 1, 1, 0.01 }, // b far below the series
        { 2, 6400, 1000, 100 }, // eight rows: b = 100 exactly is not above itself, 100 is nearer than 200
        { 3, 256000, 1, 1 }, // B2 divides by 16 squared: b = 1
        { 1, 1000, 22400000, 1000000 }, // b = 1.4e6: 1e6 is nearer than 2e6
        { 0, 1000, 32000000, 2000000 }, // b = 2e6: the top start
        { 0, 1e6, 1e9, 2000000 }, // far above the series
    };
    for (const auto& c : cases) {
        const int i = chooseLevelStart(c.type, c.flux, c.peak);
        ASSERT_GE(i, 0);
        ASSERT_LE(i, 25);
        EXPECT_DOUBLE_EQ(kLevels[static_cast<size_t>(i)], c.lowest) << c.type << " " << c.flux << " " << c.peak;
    }
}

TEST(LxLabels, RoundingToTwoOrThreeFigures)
{
    const double cases[][2] = { { 0.4, 0.4 }, { 0.999, 0.999 }, { 1, 1 }, { 15.5, 16 }, { 99.5, 100 }, { 100, 100 },
        { 1234.5, 1230 }, { 9995, 10000 }, { 12345, 12300 }, { 123456, 123000 }, { 1234567, 1230000 },
        { 12345678, 12300000 }, { 123456789, 123000000 }, { 2.5e9, 2.5e9 }, { 1.6e16, 1.6e16 } };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(roundLxLabel(c[0]), c[1]) << c[0];
}

TEST(LxLabels, IlluminanceLabelMovesLeftForWideSpots)
{
    const double cases[][3] = { // v, type, x
        { 0, 0, -2.14 }, { 299, 0, -2.14 }, { 300, 0, -2.96 }, { 500, 1, -3.78 }, { 949, 2, -4.6 }, { 950, 0, -0.5 },
        { 598, 3, -2.14 }, { 600, 3, -2.96 }, { 1899, 3, -4.6 }, { 1900, 3, -0.5 }
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(lxLabelX(c[0], static_cast<int>(c[1])), c[2]) << c[0] << " type " << c[1];
}

TEST(LxCut, SegmentCutToTheGridBox)
{
    QPointF a(10, -4), b(14, -8);
    clipIsoluxSegment(a, b, 0);
    EXPECT_EQ(a, QPointF(10, -4));
    EXPECT_DOUBLE_EQ(b.x(), 12.3);
    EXPECT_DOUBLE_EQ(b.y(), -6.3);

    QPointF c(1, -10), d(2, -20);
    clipIsoluxSegment(c, d, 0);
    EXPECT_DOUBLE_EQ(d.x(), 1.64);
    EXPECT_DOUBLE_EQ(d.y(), -16.4);

    // Upward diagrams keep positive y; the earlier end moves as well.
    QPointF e(1, 20), f(1, 10);
    clipIsoluxSegment(e, f, 1);
    EXPECT_DOUBLE_EQ(e.x(), 1);
    EXPECT_DOUBLE_EQ(e.y(), 16.4);
}

namespace {
std::vector<double> constantRow(double v)
{
    return std::vector<double>(181, v);
}
constexpr double kDeg = std::numbers::pi / 180;
} // namespace

TEST(LxIsolux, WhollyInsideLineKeepsEveryAngleUpTo89)
{
    // 1000 cd per 1000 lm, 1000 lm, 100 lx: h = sqrt(10 cos^3 γ) m.
    for (int type : { 0, 1 }) {
        const auto runs = isoluxRuns(constantRow(1000), 1000, 100, type);
        ASSERT_EQ(runs.size(), 1u);
        const auto& run = runs[0];
        ASSERT_EQ(run.size(), 90u);
        const int d = typeData(type).direction;
        for (int g = 0; g < 90; ++g) {
            const double h = std::sqrt(10 * std::pow(std::cos(g * kDeg), 3));
            EXPECT_NEAR(run[static_cast<size_t>(g)].y(), h * 4.1 * d, 1e-9) << g;
            EXPECT_NEAR(run[static_cast<size_t>(g)].x(), std::tan(g * kDeg) * h * 4.1, 1e-9) << g;
        }
    }
}

TEST(LxIsolux, LineStartingBelowTheGridStartsOnItsBottom)
{
    // 50 lx: h(0) = 4.47 m lies below the four rows; the line enters at 22 degrees.
    const auto runs = isoluxRuns(constantRow(1000), 1000, 50, 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_DOUBLE_EQ(runs[0].front().y(), -16.4);
    EXPECT_EQ(runs[0].size(), 90u - 22u + 1u);
    // B2 counts 2 m per row: the same line lies inside the eight rows.
    const auto b2 = isoluxRuns(constantRow(1000), 1000, 50, 3);
    ASSERT_EQ(b2.size(), 1u);
    EXPECT_EQ(b2[0].size(), 90u);
    EXPECT_NEAR(b2[0].front().y(), std::sqrt(20.0) * 4.1 / 2, 1e-9);
}

TEST(LxIsolux, LineBeyondTheSideStartsOnTheRightEdge)
{
    // 10 lx: the line enters the grid through its right edge near 85 degrees.
    const auto runs = isoluxRuns(constantRow(1000), 1000, 10, 0);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_DOUBLE_EQ(runs[0].front().x(), 12.3);
    for (const QPointF& p : runs[0]) {
        EXPECT_LE(p.x(), 12.3);
        EXPECT_GE(p.y(), -16.4);
        EXPECT_LE(p.y(), 0);
    }
}

TEST(LxIsolux, LineLeavingTheGridEndsOnItsEdge)
{
    // A narrow beam: inside below 10 degrees, far too strong up to 40
    // degrees, none beyond; the first run ends where it crosses the bottom.
    std::vector<double> row = constantRow(0);
    for (int g = 0; g <= 40; ++g)
        row[static_cast<size_t>(g)] = g < 10 ? 500 : 50000;
    const auto runs = isoluxRuns(row, 1000, 100, 0);
    ASSERT_EQ(runs.size(), 2u);
    EXPECT_EQ(runs[0].size(), 11u); // 0..9 and the cut
    EXPECT_DOUBLE_EQ(runs[0].back().y(), -16.4);
    // Back in beyond 40 degrees, through the right edge.
    EXPECT_DOUBLE_EQ(runs[1].front().x(), 12.3);
    EXPECT_GT(runs[1].front().y(), -16.4);
    EXPECT_EQ(runs[1].back(), QPointF(0, 0)) << "no light beyond 40 degrees: the line closes at the luminaire";
}

TEST(LxIsolux, NoLightGivesAPointAtTheLuminaire)
{
    const auto runs = isoluxRuns(constantRow(0), 1000, 100, 0);
    ASSERT_EQ(runs.size(), 1u);
    for (const QPointF& p : runs[0])
        EXPECT_EQ(p, QPointF(0, 0));
}
