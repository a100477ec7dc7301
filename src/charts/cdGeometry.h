// SPDX-License-Identifier: GPL-3.0-or-later
// Geometry of the candela chart that needs no drawing: the layout and scale
// tables, the chart frame, the cuts of segments and ring cells onto the
// frame, and the runs of an intensity curve.
#pragma once

#include <QPointF>
#include <QString>

#include <array>
#include <span>
#include <vector>

namespace cdchart {

/** Width of the chart in chart units (x from -9.25 to 9.25). */
inline constexpr double kHalfWidth = 9.25;
/** Height of the chart in chart units. */
inline constexpr double kHeight = 21.8;
/** Height of the frame (top minus bottom). */
inline constexpr double kFrameHeight = 14.0;
/** Chart units of one tenth of the full-scale value. */
inline constexpr double kUnit = 0.9983925;
/** Radius of the full-scale value N. */
inline constexpr double kFullRadius = 9.983925;
/** 1 / 18.5: screen or page units per chart unit from a width. */
inline constexpr double kWidthToScale = 0.054054054054054054;

/** Number of layouts CD1..CD5. */
inline constexpr int kLayouts = 5;
/** Number of full-scale steps. */
inline constexpr int kSteps = 29;

/** The full-scale steps N in cd per 1000 lm. */
inline constexpr std::array<int, kSteps> kFullScale { 20, 30, 40, 60, 100, 150, 200, 250, 300, 400, 500, 600, 1000,
    1500, 2000, 2500, 3000, 4000, 5000, 6000, 10000, 15000, 20000, 25000, 30000, 40000, 50000, 60000, 100000 };

/** The chart codes of the layouts. */
inline constexpr std::array<const char*, kLayouts> kCodes { "CD1", "CD2", "CD3", "CD4", "CD5" };
/** The frame bottom yb of each layout (the top is yb + 14). */
inline constexpr std::array<double, kLayouts> kFrameBottom { 0, -14, -11.243, -8.509, 0 };
/** The factor a full-scale step is multiplied by before it is compared with the peak. */
inline constexpr std::array<double, kLayouts> kScaleFactor { 1.2, 1.2, 0.8, 0.6, 1.0 };
/** The radius of the angle labels at 0, 30, ..., 180 degrees (0: no label). */
inline constexpr std::array<std::array<double, 7>, kLayouts> kLabelRadius { {
    { 0, 0, 0, 0, 8.5, 13.0, 12.5 },
    { 13.2, 13.0, 8.0, 0, 0, 0, 0 },
    { 2.8, 11.5, 8.0, 8.0, 0, 0, 0 },
    { 7.5, 8.0, 8.0, 7.5, 8.0, 0, 0 },
    { 0, 0, 0, 0, 8.5, 13.0, 12.5 },
} };

/** The layout of a chart code: "CD1" 0, "CD3" 2, "CD4" 3, "CD5" 4, anything else 1. */
int layoutOf(const QString& chartCode);

/** A layout number kept within 0..4 (1 for anything else). */
inline int validLayout(int layout)
{
    return layout >= 0 && layout < kLayouts ? layout : 1;
}

/** The frame bottom of @p layout. */
inline double frameBottom(int layout)
{
    return kFrameBottom[validLayout(layout)];
}
/** The frame top of @p layout. */
inline double frameTop(int layout)
{
    return frameBottom(layout) + kFrameHeight;
}

/**
 * The index of the first full-scale step N with N x the layout's factor above
 * @p maxIntensity; the largest step when none is.
 */
int chooseScaleIndex(double maxIntensity, int layout);

/** True when (x, y) lies in the frame of @p layout, its edges included. */
bool isInCdFrame(double x, double y, int layout);

/**
 * Moves one end of the segment from @p a to @p b onto the frame's right,
 * top or bottom edge: the end that is not inside the frame (x <= 9.25,
 * bottom <= y <= top). Returns false, leaving both, when neither end is
 * inside. A point moved by the cut is inside the frame.
 */
bool clipCdSegment(QPointF& a, QPointF& b, int layout);

/** Four corners of a cell in the order inner θ, inner θ', outer θ, outer θ'. */
using Quad = std::array<QPointF, 4>;

/**
 * Cuts a ring cell to the frame. Returns the cells to fill, each in the
 * corner order of the input (filled as inner θ, inner θ', outer θ', outer θ),
 * in the order they are filled; empty when the cell lies outside.
 */
std::vector<Quad> clipCdQuad(const Quad& cell, int layout);

/** The four corners of the ring cell between ring @p a and a + @p b at θ .. θ + 5 degrees. */
Quad ringCell(int a, int b, int thetaDegrees);

/**
 * The runs of one intensity curve: @p row holds the intensities at 0..180
 * degrees, @p fullScale is N; @p side 1 draws on the right, -1 mirrored on
 * the left. Points outside the frame split the curve; the end of a segment
 * that leaves or enters the frame is moved onto the frame.
 */
std::vector<std::vector<QPointF>> curveRuns(std::span<const double> row, double fullScale, int layout, int side);

} // namespace cdchart
