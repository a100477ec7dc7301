// SPDX-License-Identifier: GPL-3.0-or-later
// The chart windows with nothing or little to show: no product yet, a product
// without photometry, extreme half angles.
#include "charts/chartPicture.h"
#include "charts/chart_fixture.h"
#include "charts/fmCd.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"

#include <gtest/gtest.h>

using namespace charttest;

namespace {
class ChartEdges : public ChartTest { };
} // namespace

TEST_F(ChartEdges, WindowsWithoutAProductDrawTheirGridOnly)
{
    TfmCd cd;
    cd.setCdWidth(250);
    // A width of 250 gives layout 1.
    EXPECT_EQ(cd.cdLayout, 1);
    kv::RecordingCanvas c1;
    cd.drawCdOn(c1);
    // With no product there are no curves (polylines), but the grid's polygons are still drawn.
    EXPECT_TRUE(c1.recordsOf(Op::Polyline).empty());
    EXPECT_FALSE(c1.recordsOf(Op::Polygon).empty());

    TfmLxLine lx;
    lx.setLxLineWidth(350);
    kv::RecordingCanvas c2;
    lx.drawLxLineOn(c2);
    EXPECT_TRUE(c2.recordsOf(Op::Polyline).empty());
    EXPECT_FALSE(c2.recordsOf(Op::Line).empty());

    TfmRitu ritu;
    kv::RecordingCanvas c3;
    ritu.drawRituOn(c3);
    // The utilisation table still prints its factors, as 0.00.
    EXPECT_NE(findText(c3, QStringLiteral("0.00")), nullptr);
}

TEST_F(ChartEdges, ProductWithoutPhotometryDrawsAtTheSmallestScale)
{
    hinbanData p = withoutPhotometry();
    TfmCd cd;
    cd.setCdHinban(p);
    cd.setCdWidth(250);
    // 20 is the scale chosen when there is no photometry to scale to.
    EXPECT_EQ(cd.fullScale(), 20);
    kv::RecordingCanvas canvas;
    cd.drawCdOn(canvas);
    // The curves collapse onto the centre.
    const QPoint centre(ePaint->toDeviceX(0), ePaint->toDeviceY(0));
    for (const Record& r : canvas.recordsOf(Op::Polyline))
        for (const QPoint& pt : r.points)
            EXPECT_LE((pt - centre).manhattanLength(), 1);
}

TEST_F(ChartEdges, HalfAnglesOfAFullSphereKeepLabelsAndLinesFinite)
{
    hinbanData p = widePanel();
    p.halfAngles = { 180, 180, 180, 180 };
    TfmLxLine lx;
    lx.setLxLineHinban(p);
    lx.setLxLineWidth(350);
    kv::RecordingCanvas canvas;
    lx.drawLxLineOn(canvas);
    // This origin makes the device conversions below match the diagram's. Each line's second point
    // must fall within -12.3 to 12.3, with 1 dot of slack.
    ePaint->setOrigin(0, 0, 17.3, lx.topOffset);
    for (const Record& l : canvas.recordsOf(Op::Line)) {
        EXPECT_GE(l.points[1].x(), ePaint->toDeviceX(-12.3) - 1);
        EXPECT_LE(l.points[1].x(), ePaint->toDeviceX(12.3) + 1);
    }
    // The spot width labels are whole numbers, however large.
    bool wide = false;
    for (const Record& r : canvas.recordsOf(Op::Text))
        if (r.points[1].x() == ePaint->toDeviceX(-12.6)) {
            const QString t = QString(r.text).remove(u'(').remove(u')');
            bool ok = false;
            const double v = t.toDouble(&ok);
            EXPECT_TRUE(ok) << r.text.toStdString();
            wide = wide || v > 1e15;
        }
    EXPECT_TRUE(wide);
}
