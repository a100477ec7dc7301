// SPDX-License-Identifier: GPL-3.0-or-later
// Values of the isolux diagram that need no drawing: the diagram types, the
// level series and the choice of the five levels, the label rounding and
// placing, and the runs of one isolux line.
#pragma once

#include <QPointF>
#include <QString>

#include <array>
#include <span>
#include <vector>

namespace lxchart {

/** Chart units of one grid row and one grid column. */
inline constexpr double kCell = 4.1;
/** Half width of the grid (three columns each side). */
inline constexpr double kGridHalfWidth = 12.3;
/** Width of the picture in chart units (x from -17.3 to 14.2). */
inline constexpr double kPictureWidth = 31.5;
/** 1 / 31.5. */
inline constexpr double kWidthToScale = 0.031746031746031744;

/** One diagram type: A1, A2, B1, B2. */
struct LxType {
    const char* code;
    int rowCount; ///< 4 or 8
    int direction; ///< -1 depth downward, +1 upward
    int rowStep; ///< metres per row and column
    double topOffset; ///< chart y of the picture's top edge
};

inline constexpr std::array<LxType, 4> kTypes { {
    { "A1", 4, -1, 1, 7.7 },
    { "A2", 4, 1, 1, 24.1 },
    { "B1", 8, -1, 1, 7.7 },
    { "B2", 8, 1, 2, 40.5 },
} };

/** The level series (lx). */
inline constexpr std::array<double, 30> kLevels { 0.01, 0.02, 0.05, 0.1, 0.2, 0.5, 1, 2, 5, 10, 20, 50, 100, 200, 500,
    1000, 2000, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000, 2000000, 5000000, 10000000, 20000000,
    50000000 };

/** The type of an illuminance chart code: "A1" 0, "A2" 1, "B1" 2, "B2" 3, anything else 1. */
int typeOf(const QString& chartCode);

/** The type's row of the table; an unknown type number is A2. */
inline const LxType& typeData(int type)
{
    return kTypes[type >= 0 && type < 4 ? type : 1];
}

/**
 * The index of the lowest of the five levels (0..25) for a luminaire of flux
 * @p flux (lm) whose peak is @p maxIntensity cd per 1000 lm: the series value
 * nearest the illuminance at the bottom row below the peak, a tie going up.
 */
int chooseLevelStart(int type, double flux, double maxIntensity);

/** Rounds a label value to two or three significant figures; below 1 unchanged. */
double roundLxLabel(double x);

/** The x position of the illuminance label for a spot width of @p v mm. */
double lxLabelX(double v, int type);

/**
 * The runs of one isolux line of level @p level (lx) for the intensities
 * @p row (cd per 1000 lm at 0..180 degrees) of a luminaire of flux @p flux
 * (lm), in chart units of a diagram of @p type. Each run is one polyline; a
 * run that leaves the grid ends on its edge.
 */
std::vector<std::vector<QPointF>> isoluxRuns(std::span<const double> row, double flux, double level, int type);

/** Cuts the segment from @p a (earlier) to @p b (later) to the grid box of @p type. */
void clipIsoluxSegment(QPointF& a, QPointF& b, int type);

} // namespace lxchart
