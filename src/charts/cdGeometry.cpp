// SPDX-License-Identifier: GPL-3.0-or-later
// Geometry of the candela chart: tables, frame, cuts and curve runs.
#include "charts/cdGeometry.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace cdchart {

namespace {

constexpr double kDegree = std::numbers::pi / 180.0;

// Inside by the bounds of the cut: only the right edge counts, the left half
// of the chart is always drawn by mirroring.
bool inCutBounds(const QPointF& p, double yb, double yt)
{
    return p.x() <= kHalfWidth && p.y() >= yb && p.y() <= yt;
}

// Moves m along the segment from the inside point f onto the frame.
void moveOntoFrame(QPointF& m, const QPointF& f, double yb, double yt)
{
    // f must be inside the cut bounds. Each edge crossed moves m back along the line towards f:
    // with f = (5, 2) and m = (13.5, 6), t = 4.25 / 8.5 = 0.5 and m becomes (9.25, 4). The top and
    // bottom cuts then recompute x from f by the ratio of y distances; a horizontal segment keeps
    // its x.
    if (m.x() > kHalfWidth) {
        const double t = (kHalfWidth - f.x()) / (m.x() - f.x());
        m.setY(f.y() + (m.y() - f.y()) * t);
        m.setX(kHalfWidth);
    }
    if (m.y() >= yt) {
        if (m.y() != f.y())
            m.setX(f.x() + (m.x() - f.x()) * (yt - f.y()) / (m.y() - f.y()));
        m.setY(yt);
    }
    if (m.y() <= yb) {
        if (m.y() != f.y())
            m.setX(f.x() + (m.x() - f.x()) * (yb - f.y()) / (m.y() - f.y()));
        m.setY(yb);
    }
    // An interpolated x never lies beyond the edge the point was cut to.
    m.setX(std::min(m.x(), kHalfWidth));
}

} // namespace

int layoutOf(const QString& chartCode)
{
    // Index 1 is not compared, since every unmatched code yields 1 anyway, "CD2" included.
    for (int i = 0; i < kLayouts; ++i)
        if (i != 1 && chartCode == QLatin1String(kCodes[i]))
            return i;
    return 1;
}

int chooseScaleIndex(double maxIntensity, int layout)
{
    // With layout 0 (factor 1.2) and a peak of 350, the step 250 gives 300 and the step 300 gives
    // 360, so index 8 (N = 300) is chosen. The test is strict: a peak of exactly 360 moves on to
    // 400.
    const double factor = kScaleFactor[validLayout(layout)];
    for (int i = 0; i < kSteps; ++i)
        if (kFullScale[i] * factor > maxIntensity)
            return i;
    return kSteps - 1;
}

bool isInCdFrame(double x, double y, int layout)
{
    // fabs makes the frame symmetric about x = 0, unlike the cut bounds, which have no left edge.
    return std::fabs(x) <= kHalfWidth && y >= frameBottom(layout) && y <= frameTop(layout);
}

bool clipCdSegment(QPointF& a, QPointF& b, int layout)
{
    const double yb = frameBottom(layout);
    const double yt = frameTop(layout);
    // When a is inside, b is moved even if it is inside too, which leaves b unchanged.
    if (inCutBounds(a, yb, yt)) {
        moveOntoFrame(b, a, yb, yt);
        return true;
    }
    if (!inCutBounds(b, yb, yt))
        return false;
    moveOntoFrame(a, b, yb, yt);
    return true;
}

Quad ringCell(int a, int b, int thetaDegrees)
{
    // Angles run from straight down (y = -cos θ) towards positive x. The radii are a and a + b
    // tenths of full scale, so ring 10 lies on kFullRadius. Cells are 5 degrees wide.
    const double r1 = a * kUnit;
    const double r2 = r1 + b * kUnit;
    const double t1 = thetaDegrees * kDegree;
    const double t2 = (thetaDegrees + 5) * kDegree;
    return { QPointF(std::sin(t1) * r1, -std::cos(t1) * r1), QPointF(std::sin(t2) * r1, -std::cos(t2) * r1),
        QPointF(std::sin(t1) * r2, -std::cos(t1) * r2), QPointF(std::sin(t2) * r2, -std::cos(t2) * r2) };
}

std::vector<Quad> clipCdQuad(const Quad& cell, int layout)
{
    bool in[4];
    int count = 0;
    for (int k = 0; k < 4; ++k) {
        in[k] = isInCdFrame(cell[k].x(), cell[k].y(), layout);
        count += in[k] ? 1 : 0;
    }
    std::array<QPointF, 6> p {};
    std::copy(cell.begin(), cell.end(), p.begin());
    // The number of corners inside the frame picks the case: with all four inside the cell is
    // returned as it is, and with none inside nothing is returned.
    switch (count) {
    case 4:
        return { cell };
    case 2:
        // Two inside: either the inner pair is inside, cut along both radial sides 0-2 and 1-3, or
        // one angular side is inside, cut along the inner and outer arcs 0-1 and 2-3.
        if (in[0] && !in[2]) {
            clipCdSegment(p[0], p[2], layout);
            clipCdSegment(p[1], p[3], layout);
        } else if (in[0] != in[1]) {
            clipCdSegment(p[0], p[1], layout);
            clipCdSegment(p[2], p[3], layout);
        }
        return { Quad { p[0], p[1], p[2], p[3] } };
    case 3: {
        std::vector<Quad> out;
        // Three inside: when outer corner 2 or 3 is out, that corner is kept in p[4] so that two
        // cuts can run from both of its neighbours. The triangle between them, a quad with a
        // repeated corner, is filled before the trimmed cell.
        if (!in[2]) {
            p[4] = p[2];
            clipCdSegment(p[0], p[2], layout);
            clipCdSegment(p[3], p[4], layout);
            out.push_back({ p[2], p[3], p[4], p[4] });
        } else if (!in[3]) {
            p[4] = p[3];
            clipCdSegment(p[1], p[3], layout);
            clipCdSegment(p[4], p[2], layout);
            out.push_back({ p[2], p[3], p[4], p[4] });
        }
        out.push_back({ p[0], p[1], p[2], p[3] });
        return out;
    }
    case 1: {
        // One inside: kCorners lists, for each corner, the two corners it shares a side with; both
        // sides are cut, giving the triangle b, a, c.
        static constexpr int kCorners[4][3] = { { 0, 1, 2 }, { 1, 0, 3 }, { 2, 0, 3 }, { 3, 1, 2 } };
        const int inside = static_cast<int>(std::find(in, in + 4, true) - in);
        QPointF a = p[kCorners[inside][0]];
        QPointF b = p[kCorners[inside][1]];
        QPointF c = p[kCorners[inside][2]];
        clipCdSegment(b, a, layout);
        clipCdSegment(a, c, layout);
        Quad q { b, a, c, c };
        // When the two cut ends lie on different frame edges, the frame corner at x = ±9.25 on the
        // top or bottom edge they touch is inserted, so the fill follows the frame.
        if (b.x() != c.x() && b.y() != c.y()) {
            const double yb = frameBottom(layout);
            const double yt = frameTop(layout);
            double y = c.y();
            if (b.y() == yt || c.y() == yt)
                y = yt;
            else if (b.y() == yb || c.y() == yb)
                y = yb;
            q[2] = QPointF(c.x() > 0 ? kHalfWidth : -kHalfWidth, y);
            q[3] = c;
        }
        return { q };
    }
    default:
        return {};
    }
}

std::vector<std::vector<QPointF>> curveRuns(std::span<const double> row, double fullScale, int layout, int side)
{
    layout = validLayout(layout);
    // Layouts 0 and 1 cover 0..90 degrees and the rest 0..180; layout 0 draws upwards, the others
    // downwards. An empty row gives last = -1 and no runs, and a full scale of zero or less puts
    // every point at the origin.
    const int span = layout <= 1 ? 90 : 180;
    const double sign = layout == 0 ? 1.0 : -1.0;
    const int last = std::min<int>(span, static_cast<int>(row.size()) - 1);
    std::vector<std::vector<QPointF>> runs;
    std::vector<QPointF> run;
    QPointF previous;
    bool previousInside = false;
    for (int g = 0; g <= last; ++g) {
        // A value equal to N lies at kFullRadius.
        const double r = fullScale > 0 ? row[static_cast<size_t>(g)] / fullScale * kFullRadius : 0.0;
        const QPointF point(std::sin(g * kDegree) * r, std::cos(g * kDegree) * r * sign);
        const bool inside = isInCdFrame(point.x(), point.y(), layout);
        if (g > 0 && inside != previousInside) {
            // The segment crosses the frame: its outside end moves onto the
            // frame and ends (or starts) a run there.
            QPointF a = previous;
            QPointF b = point;
            clipCdSegment(a, b, layout);
            const QPointF& onFrame = inside ? a : b;
            // The mirror by side comes after the cut, which works on the right half only. A
            // segment leaving the frame closes the run at its frame point; one entering starts the
            // next run there.
            run.emplace_back(side * onFrame.x(), onFrame.y());
            if (!inside) {
                runs.push_back(std::move(run));
                run.clear();
            }
        }
        if (inside)
            run.emplace_back(side * point.x(), point.y());
        previous = point;
        previousInside = inside;
    }
    if (!run.empty())
        runs.push_back(std::move(run));
    return runs;
}

} // namespace cdchart
