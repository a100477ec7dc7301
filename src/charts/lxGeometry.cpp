// SPDX-License-Identifier: GPL-3.0-or-later
// Values of the isolux diagram: types, levels, labels and isolux lines.
#include "charts/lxGeometry.h"

#include <cmath>
#include <numbers>

namespace lxchart {

namespace {

// Multiplying degrees by this gives radians for std::cos and std::tan.
constexpr double kDegree = std::numbers::pi / 180.0;

// Rounds x to a whole multiple of unit, halves up.
double roundTo(double x, double unit)
{
    // e.g. roundTo(1235, 10) is trunc(123.5 + 0.5) * 10 = 1240, and 1234 gives 1230.
    return std::trunc(x / unit + 0.5) * unit;
}

// Moves p (one end) into the grid box along the segment to the other end q;
// depths are positive downward into the grid.
void moveIntoGrid(QPointF& p, const QPointF& q, double depthMax, int d)
{
    // Only the right edge and the bottom of the grid are enforced; a point with negative x or
    // depth is left as it is.
    double x = p.x();
    double depth = p.y() * d;
    const double qx = q.x();
    const double qd = q.y() * d;
    if (x > kGridHalfWidth) {
        // Depth is interpolated along the segment to q at the edge's x; a vertical segment (x ==
        // qx) takes q's depth to avoid dividing by zero.
        depth = x == qx ? qd : qd + (depth - qd) * (kGridHalfWidth - qx) / (x - qx);
        x = kGridHalfWidth;
    }
    // The depth test runs after the x clamp, so a point beyond both edges ends at whichever
    // crossing lies nearer q.
    if (depth > depthMax) {
        x = depth == qd ? qx : qx + (x - qx) * (depthMax - qd) / (depth - qd);
        depth = depthMax;
    }
    p = QPointF(x, depth * d);
}

} // namespace

// An unknown chart code falls back to type 1.
int typeOf(const QString& chartCode)
{
    for (int i = 0; i < 4; ++i)
        if (chartCode == QLatin1String(kTypes[i].code))
            return i;
    return 1;
}

int chooseLevelStart(int type, double flux, double maxIntensity)
{
    // Type 3 uses a fixed 16 instead of its row count.
    const double a = type == 3 ? 16.0 : typeData(type).rowCount;
    const double b = flux * maxIntensity * 0.001 / (a * a);
    int i = 0;
    // Finds the first of levels 0..25 above b; a NaN b never compares greater, so it ends at 25.
    while (i <= 25 && !(kLevels[i] > b))
        ++i;
    if (i > 25)
        return 25;
    // Steps back one when b is strictly nearer the level below; a tie keeps the upper level.
    if (i > 0 && b - kLevels[i - 1] < kLevels[i] - b)
        return i - 1;
    return i;
}

double roundLxLabel(double x)
{
    // Values below 1, and NaN, are returned unrounded.
    if (!(x >= 1))
        return x;
    double unit = 1;
    if (x >= 1e9)
        unit = 1e7;
    else if (x >= 1e8)
        unit = 1e6;
    else if (x >= 1e7)
        unit = 1e5;
    else if (x >= 1e6)
        unit = 1e4;
    else if (x >= 1e5)
        unit = 1e3;
    else if (x >= 1e4)
        unit = 100;
    else if (x >= 100)
        unit = 10;
    // e.g. 4567 rounds to 4570 (unit 10), 12345 to 12300 (unit 100); values under 100 round to
    // whole numbers.
    return roundTo(x, unit);
}

double lxLabelX(double v, int type)
{
    // Type 3 values are halved before the bands are chosen, e.g. 700 becomes 350 and gives -2.96.
    if (type == 3)
        v /= 2;
    if (v < 300)
        return -2.14;
    if (v < 500)
        return -2.96;
    if (v < 800)
        return -3.78;
    if (v < 950)
        return -4.6;
    return -0.5;
}

void clipIsoluxSegment(QPointF& a, QPointF& b, int type)
{
    const LxType& t = typeData(type);
    const double depthMax = t.rowCount * kCell;
    // b is moved toward a first, then a toward the already moved b.
    moveIntoGrid(b, a, depthMax, t.direction);
    moveIntoGrid(a, b, depthMax, t.direction);
}

std::vector<std::vector<QPointF>> isoluxRuns(std::span<const double> row, double flux, double level, int type)
{
    const LxType& t = typeData(type);
    const double s = t.rowStep;
    const double k = flux / 1000.0;
    std::vector<std::vector<QPointF>> runs;
    std::vector<QPointF> run;
    bool open = false;
    QPointF previous;
    // At most 90 samples, one per degree from 0 to 89; an empty row gives no runs.
    const int last = std::min(89, static_cast<int>(row.size()) - 1);
    for (int g = 0; g <= last; ++g) {
        const double c = std::cos(g * kDegree);
        // v is the squared distance at which the level is reached along this angle; a level of 0
        // or less, and any negative or NaN v, give 0, i.e. a point at the origin.
        double v = level > 0 ? c * c * c * row[static_cast<size_t>(g)] * k / level : 0.0;
        if (!(v > 0))
            v = 0;
        const double h = std::sqrt(v);
        const double x = std::tan(g * kDegree) * h;
        // Grid distances are scaled by kCell per rowStep, and the vertical sign follows the type's
        // direction.
        const QPointF point(x * kCell / s, h * kCell * t.direction / s);
        const bool inside = x <= 3 * s && h >= 0 && h <= t.rowCount * s;
        if (inside) {
            // On entering the grid after an outside sample, the run starts at the clipped crossing
            // of the previous segment.
            if (!open && g > 0) {
                QPointF a = previous;
                QPointF b = point;
                clipIsoluxSegment(a, b, type);
                run.push_back(a);
            }
            open = true;
            run.push_back(point);
        } else if (open) {
            QPointF a = run.back();
            QPointF b = point;
            clipIsoluxSegment(a, b, type);
            run.push_back(b);
            runs.push_back(std::move(run));
            run.clear();
            open = false;
        }
        previous = point;
    }
    // A run still open at 89 degrees is kept without a closing crossing point.
    if (open && !run.empty())
        runs.push_back(std::move(run));
    return runs;
}

} // namespace lxchart
