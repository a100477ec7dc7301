// SPDX-License-Identifier: GPL-3.0-or-later
// The candela chart's tables, frame, cuts and curve runs.
#include "charts/cdGeometry.h"

#include <QPolygonF>

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <vector>

using namespace cdchart;

namespace {

QPolygonF fillPolygon(const Quad& q)
{
    // The fill goes round the corners in the order 0, 1, 3, 2.
    return QPolygonF({ q[0], q[1], q[3], q[2], q[0] });
}

std::vector<double> constantRow(double value)
{
    return std::vector<double>(181, value);
}

} // namespace

TEST(CdLayout, ChartCodeChoosesTheLayout)
{
    const struct {
        const char* code;
        int layout;
    } cases[] = { { "CD1", 0 }, { "CD2", 1 }, { "CD3", 2 }, { "CD4", 3 }, { "CD5", 4 }, { "", 1 }, { "cd1", 1 },
        { "-1", 1 }, { "CD6", 1 }, { " CD3", 1 } };
    for (const auto& c : cases)
        EXPECT_EQ(layoutOf(QString::fromLatin1(c.code)), c.layout) << c.code;
}

TEST(CdLayout, FrameBoundsOfEachLayout)
{
    const double bottoms[] = { 0, -14, -11.243, -8.509, 0 };
    for (int l = 0; l < kLayouts; ++l) {
        EXPECT_DOUBLE_EQ(frameBottom(l), bottoms[l]);
        EXPECT_DOUBLE_EQ(frameTop(l), bottoms[l] + 14);
        // Edges and corners belong to the frame, a hair beyond does not.
        EXPECT_TRUE(isInCdFrame(9.25, frameTop(l), l));
        EXPECT_TRUE(isInCdFrame(-9.25, frameBottom(l), l));
        EXPECT_FALSE(isInCdFrame(9.2500001, 0.0 + frameBottom(l) + 1, l));
        EXPECT_FALSE(isInCdFrame(0, frameTop(l) + 1e-9, l));
        EXPECT_FALSE(isInCdFrame(0, frameBottom(l) - 1e-9, l));
    }
}

TEST(CdScale, FirstStepAboveThePeakTimesTheLayoutFactor)
{
    const struct {
        double peak;
        int layout;
        int step; // the full-scale value N chosen
    } cases[] = {
        { 100, 1, 100 }, // 100 x 1.2 > 100, 60 x 1.2 = 72 is not
        { 72, 1, 100 }, // 72 is not above 72
        { 71.9, 1, 60 },
        { 0, 0, 20 },
        { 100, 3, 200 }, // factor 0.6: 150 x 0.6 = 90, 200 x 0.6 = 120
        { 100, 4, 150 }, // factor 1.0: 100 is not above 100
        { 2840.9, 1, 2500 }, // 2500 x 1.2 = 3000
        { 119999, 1, 100000 },
    };
    for (const auto& c : cases) {
        const int i = chooseScaleIndex(c.peak, c.layout);
        ASSERT_GE(i, 0);
        ASSERT_LT(i, kSteps);
        EXPECT_EQ(kFullScale[static_cast<size_t>(i)], c.step) << c.peak << " layout " << c.layout;
    }
}

TEST(CdScale, PeakBeyondEveryStepTakesTheLargest)
{
    // No step qualifies: the largest one is used whatever was shown before.
    EXPECT_EQ(chooseScaleIndex(120000, 1), kSteps - 1);
    EXPECT_EQ(chooseScaleIndex(1e12, 2), kSteps - 1);
    EXPECT_EQ(chooseScaleIndex(100000, 4), kSteps - 1);
}

TEST(CdCut, MovesTheOutsideEndOntoTheEdge)
{
    struct Case {
        QPointF a, b;
        int layout;
        QPointF a2, b2;
    };
    const Case cases[] = {
        { { 0, 0 }, { 20, 0 }, 1, { 0, 0 }, { 9.25, 0 } }, // right edge
        { { 0, -5 }, { 0, -20 }, 1, { 0, -5 }, { 0, -14 } }, // bottom edge
        { { 0, 20 }, { 0, 5 }, 0, { 0, 14 }, { 0, 5 } }, // the first end moves when it is the outside one
        { { 5, -10 }, { 15, -20 }, 1, { 5, -10 }, { 9, -14 } }, // right edge, then bottom edge
        { { 2, 1 }, { 4, 5 }, 2, { 2, 1 }, { 2.8785, 2.757 } }, // top edge of CD3
    };
    for (const Case& c : cases) {
        QPointF a = c.a, b = c.b;
        ASSERT_TRUE(clipCdSegment(a, b, c.layout));
        EXPECT_NEAR(a.x(), c.a2.x(), 1e-9);
        EXPECT_NEAR(a.y(), c.a2.y(), 1e-9);
        EXPECT_NEAR(b.x(), c.b2.x(), 1e-9);
        EXPECT_NEAR(b.y(), c.b2.y(), 1e-9);
    }
    QPointF a(20, 0), b(0, 30);
    EXPECT_FALSE(clipCdSegment(a, b, 1));
    EXPECT_EQ(a, QPointF(20, 0));
    EXPECT_EQ(b, QPointF(0, 30));
}

TEST(CdCut, ACutPointIsInsideTheFrameInEveryLayout)
{
    // The bounds of CD3 and CD4 have no exact binary form; a point cut onto
    // them must still pass the frame test.
    for (int l = 0; l < kLayouts; ++l) {
        for (int k = 0; k < 360; k += 7) {
            const double t = k * std::numbers::pi / 180;
            for (double r : { 10.0, 15.0, 19.96785, 30.0 }) {
                QPointF in(0.3, (frameBottom(l) + frameTop(l)) / 2);
                QPointF out(std::fabs(std::sin(t)) * r, -std::cos(t) * r);
                if (isInCdFrame(out.x(), out.y(), l))
                    continue;
                ASSERT_TRUE(clipCdSegment(in, out, l));
                EXPECT_TRUE(isInCdFrame(out.x(), out.y(), l)) << "layout " << l << " angle " << k << " r " << r;
            }
        }
    }
}

TEST(CdRing, CellCornersOnTheRings)
{
    const Quad q = ringCell(3, 1, 0);
    EXPECT_NEAR(q[0].x(), 0, 1e-12);
    EXPECT_NEAR(q[0].y(), -3 * kUnit, 1e-12);
    EXPECT_NEAR(q[2].y(), -4 * kUnit, 1e-12);
    EXPECT_NEAR(q[1].x(), std::sin(5 * std::numbers::pi / 180) * 3 * kUnit, 1e-12);
    EXPECT_NEAR(q[3].y(), -std::cos(5 * std::numbers::pi / 180) * 4 * kUnit, 1e-12);
}

TEST(CdRing, CellsWhollyInsideOrOutside)
{
    const Quad inner = ringCell(1, 1, 40);
    const auto kept = clipCdQuad(inner, 1);
    ASSERT_EQ(kept.size(), 1u);
    EXPECT_EQ(kept[0], inner);
    // Ring 15..16 straight up lies above every frame that opens downward.
    EXPECT_TRUE(clipCdQuad(ringCell(15, 1, 175), 1).empty());
}

TEST(CdRing, CutCellsStayInsideAndCoverTheFramedPartOfTheCell)
{
    for (int l = 0; l < kLayouts; ++l) {
        for (int a = 1; a <= 15; a += 2) {
            for (int theta = 0; theta < 180; theta += 5) {
                const Quad cell = ringCell(a, 1, theta);
                const auto parts = clipCdQuad(cell, l);
                std::vector<QPolygonF> polys;
                for (const Quad& q : parts) {
                    for (const QPointF& p : q)
                        ASSERT_TRUE(isInCdFrame(p.x(), p.y(), l)) << "layout " << l << " ring " << a << " theta "
                                                                  << theta << " (" << p.x() << ", " << p.y() << ")";
                    polys.push_back(fillPolygon(q));
                }
                // Points of the cell well inside the frame are filled.
                const QPolygonF whole = fillPolygon(cell);
                for (int i = 1; i < 10; ++i) {
                    for (int j = 1; j < 10; ++j) {
                        const QPointF inner = cell[0] + (cell[1] - cell[0]) * (i / 10.0);
                        const QPointF outer = cell[2] + (cell[3] - cell[2]) * (i / 10.0);
                        const QPointF p = inner + (outer - inner) * (j / 10.0);
                        if (!whole.containsPoint(p, Qt::OddEvenFill))
                            continue;
                        if (std::fabs(p.x()) > kHalfWidth - 0.05 || p.y() > frameTop(l) - 0.05
                            || p.y() < frameBottom(l) + 0.05)
                            continue;
                        bool covered = false;
                        for (const QPolygonF& poly : polys)
                            covered = covered || poly.containsPoint(p, Qt::OddEvenFill);
                        EXPECT_TRUE(covered) << "layout " << l << " ring " << a << " theta " << theta << " point ("
                                             << p.x() << ", " << p.y() << ")";
                    }
                }
            }
        }
    }
}

TEST(CdCurve, CircleBeyondTheSideEndsOnTheRightEdge)
{
    // 1.2 N downward: radius 11.98, leaves the frame through its right edge.
    const double n = 100;
    const auto runs = curveRuns(constantRow(120), n, 1, 1);
    ASSERT_EQ(runs.size(), 1u);
    const auto& run = runs[0];
    EXPECT_NEAR(run.front().x(), 0, 1e-12);
    EXPECT_NEAR(run.front().y(), -1.2 * kFullRadius, 1e-9);
    EXPECT_DOUBLE_EQ(run.back().x(), kHalfWidth);
    for (const QPointF& p : run)
        EXPECT_TRUE(isInCdFrame(p.x(), p.y(), 1));
    // The points up to 50 degrees and the cut one.
    const int last = static_cast<int>(std::floor(std::asin(kHalfWidth / (1.2 * kFullRadius)) * 180 / std::numbers::pi));
    EXPECT_EQ(static_cast<int>(run.size()), last + 2);
}

TEST(CdCurve, LeavingAndReEnteringGivesTwoRunsEndingOnTheFrame)
{
    for (int layout : { 1, 2, 3 }) {
        std::vector<double> row = constantRow(20); // radius 2: inside every downward frame
        for (int g = 10; g <= 20; ++g)
            row[static_cast<size_t>(g)] = 300; // radius 29.9: far outside
        const auto runs = curveRuns(row, 100, layout, -1);
        ASSERT_EQ(runs.size(), 2u) << layout;
        const double yb = frameBottom(layout);
        EXPECT_DOUBLE_EQ(runs[0].back().y(), yb) << layout;
        EXPECT_DOUBLE_EQ(runs[1].front().y(), yb) << layout;
        for (const auto& run : runs)
            for (const QPointF& p : run) {
                EXPECT_TRUE(isInCdFrame(p.x(), p.y(), layout)) << layout;
                EXPECT_LE(p.x(), 0) << "mirrored to the left";
            }
        // 0..9 and the exit; the entry and 21..span.
        EXPECT_EQ(runs[0].size(), 11u);
        EXPECT_EQ(static_cast<int>(runs[1].size()), (layout == 1 ? 90 : 180) - 21 + 2);
    }
}

TEST(CdCurve, UpwardLayoutDrawsAboveTheCentreOverNinetyDegrees)
{
    const auto runs = curveRuns(constantRow(50), 100, 0, 1);
    ASSERT_EQ(runs.size(), 1u);
    ASSERT_EQ(runs[0].size(), 91u);
    EXPECT_NEAR(runs[0].front().y(), 0.5 * kFullRadius, 1e-12); // 0 degrees at the top
    EXPECT_NEAR(runs[0].back().x(), 0.5 * kFullRadius, 1e-12);
}

TEST(CdCurve, PointOnTheEdgeCountsAsInside)
{
    // 140.22... x N/100 puts the 0-degree point exactly on the bottom edge.
    std::vector<double> row = constantRow(0);
    row[0] = 14.0 / kFullRadius * 100;
    const auto runs = curveRuns(row, 100, 1, 1);
    ASSERT_EQ(runs.size(), 1u);
    EXPECT_EQ(runs[0].size(), 91u);
}
