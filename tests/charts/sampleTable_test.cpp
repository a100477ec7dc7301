// SPDX-License-Identifier: GPL-3.0-or-later
// The three charts of every distribution of the program's sample data folder.
#include "charts/cdGeometry.h"
#include "charts/chartPicture.h"
#include "charts/chart_fixture.h"
#include "charts/fmCd.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"

#include <gtest/gtest.h>

using namespace charttest;

TEST(SampleTable, EveryDistributionDrawsItsThreeCharts)
{
    // The sample distribution table is read from the working folder, so the folder is made before
    // the engine and painter.
    kvtest::WorkDir work(true);
    TeHaikou engine;
    TePaint paint;
    ASSERT_FALSE(engine.distributionLines().isEmpty());
    QStringList codes;
    // The code is the first comma field. A code can span several lines, so repeated and blank
    // codes are dropped and each distribution is drawn once.
    for (const QString& line : engine.distributionLines()) {
        const QString code = line.section(u',', 0, 0);
        if (!code.isEmpty() && !codes.contains(code))
            codes << code;
    }
    ASSERT_GE(codes.size(), 3);
    TfmCd cd;
    TfmLxLine lx;
    TfmRitu ritu;
    for (const QString& code : codes) {
        SCOPED_TRACE(code.toStdString());
        hinbanData p;
        p.dbIndex = 0;
        p.hinban = code + QStringLiteral("-1");
        p.haikouCode = code;
        p.lumens = 1000;
        p.lampCount = 1;
        p.zonalFlux = { 0, 150, 100, 75, 60, 700, 700, 0, 0 };
        p.kiguKouritu = 0.7;
        cd.setCdHinban(p);
        // setCdHinban is expected to load the code's table into this engine, the first one built
        // here, so a maximum of 0 would mean the code's lines gave no table.
        ASSERT_GT(engine.calcMaxIntensity(), 0);
        cd.setCdWidth(250);
        kv::RecordingCanvas c1;
        cd.drawCdOn(c1);
        const auto polylines = c1.recordsOf(Op::Polyline);
        ASSERT_FALSE(polylines.empty());
        // The frame's edges are taken in device pixels for the current layout. Each polyline point
        // may stray at most one pixel past them, which allows for rounding.
        const int left = ePaint->toDeviceX(-cdchart::kHalfWidth), right = ePaint->toDeviceX(cdchart::kHalfWidth);
        const int top = ePaint->toDeviceY(cdchart::frameTop(cd.cdLayout));
        const int bottom = ePaint->toDeviceY(cdchart::frameBottom(cd.cdLayout));
        for (const Record& r : polylines)
            for (const QPoint& pt : r.points)
                EXPECT_TRUE(pt.x() >= left - 1 && pt.x() <= right + 1 && pt.y() >= top - 1 && pt.y() <= bottom + 1);

        lx.setLxLineHinban(p);
        lx.setLxLineWidth(350);
        kv::RecordingCanvas c2;
        lx.drawLxLineOn(c2);
        EXPECT_FALSE(c2.recordsOf(Op::Polyline).empty());

        ritu.setRituHinban(p);
        ritu.drawRitu();
        kv::RecordingCanvas c3;
        ritu.drawRituOn(c3);
        // findText searches the recorded texts, so a table drawn without its number "10.0" fails
        // even when other text was drawn.
        EXPECT_NE(findText(c3, QStringLiteral("10.0")), nullptr);
    }
}
