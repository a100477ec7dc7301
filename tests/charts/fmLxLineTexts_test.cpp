// SPDX-License-Identifier: GPL-3.0-or-later
// The isolux diagram's texts at their places, with their attachments and
// fonts, for a downward and an upward diagram.
#include "charts/chart_fixture.h"
#include "charts/fmLxLine.h"
#include "charts/lxGeometry.h"
#include "platform/core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>

using namespace charttest;

namespace {

const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kCentury = QStringLiteral("Century Gothic");

struct Placed {
    QString text;
    double x, y;
    int attachment;
    QString font; // empty: any
};

// True when @p canvas holds @p text anchored at the chart point as the
// drawing context maps it now, with its attachment and font.
bool placed(const kv::RecordingCanvas& canvas, const Placed& p)
{
    const QPoint at(ePaint->toDeviceX(p.x), ePaint->toDeviceY(p.y));
    for (const Record& r : canvas.recordsOf(Op::Text))
        if (r.text == p.text && r.points[1] == at && r.attachment == p.attachment
            && (p.font.isEmpty() || r.fontName == p.font))
            return true;
    return false;
}

class LxTexts : public ChartTest {
protected:
    TfmLxLine window;
};

} // namespace

TEST_F(LxTexts, FixedTextsAndLevelLabelsDownwardAndUpward)
{
    hinbanData down = narrowDownlight();
    hinbanData up = asymmetricUplight();
    for (hinbanData* p : { &down, &up }) {
        SCOPED_TRACE(p->hinban.toStdString());
        window.setLxLineHinban(*p);
        window.setLxLineWidth(350);
        kv::RecordingCanvas canvas;
        window.drawLxLineOn(canvas);
        const int rows = window.rowCount;
        const double s = window.rowStep;
        const double bottom = -rows * 4.1;
        // The texts hang from the fixed point 7.7 units below the picture's top.
        ePaint->setOrigin(0, 0, 17.3, 7.7);
        const Placed fixed[] = {
            { p->lampNameJp, -16.3, 6.5, 1, kGothic },
            { p->formatLampText(QStringLiteral("lx_A")), -12.3, 4.1, 1, kGothic },
            { QStringLiteral("光源光束"), 12.4, 1.9, 9, kCentury },
            { kv::formatFloat(QStringLiteral("0lm"), p->calcLuminaireFlux()), 12.4, 1.9, 3, kCentury },
            { p->makeLxImageName(), 12.6, -(rows * 4.1 + 2), 3, kCentury },
            { QStringLiteral("0"), 0, bottom, 2, kGothic },
            { kv::formatReal(s), 4.1, bottom, 2, kGothic },
            { kv::formatReal(s), -4.1, bottom, 2, kGothic },
            { kv::formatReal(2 * s), 8.2, bottom, 2, kGothic },
            { kv::formatReal(2 * s), -8.2, bottom, 2, kGothic },
            { kv::formatReal(3 * s) + QStringLiteral("m"), 12.3, bottom, 2, kGothic },
            { kv::formatReal(3 * s), -12.3, bottom, 1, kGothic },
            { QStringLiteral("lx"), 0, 0, 8, kGothic },
        };
        for (const Placed& f : fixed)
            EXPECT_TRUE(placed(canvas, f)) << f.text.toStdString() << " at " << f.x << "," << f.y;
        // Level labels: the highest first for a downward diagram, the lowest first for an upward one.
        for (int k = 0; k < 5; ++k) {
            const double v = window.direction < 0 ? window.level(4 - k) : window.level(k);
            EXPECT_TRUE(placed(canvas, { kv::formatReal(v), 12.2, -(k * 0.93 * 1.2 + 0.3), 3, kGothic })) << k;
        }
    }
    // The narrow downlight's levels run 200 .. 5000, the uplight's 50 .. 1000.
    window.setLxLineHinban(down);
    window.setLxLineWidth(350);
    EXPECT_DOUBLE_EQ(window.level(0), 200);
    window.setLxLineHinban(up);
    window.setLxLineWidth(350);
    EXPECT_DOUBLE_EQ(window.level(0), 50);
    EXPECT_DOUBLE_EQ(window.level(4), 1000);
}

TEST_F(LxTexts, LastRowLabelsTurnTowardsTheGrid)
{
    hinbanData down = narrowDownlight();
    hinbanData up = asymmetricUplight();
    for (hinbanData* p : { &down, &up }) {
        SCOPED_TRACE(p->hinban.toStdString());
        window.setLxLineHinban(*p);
        window.setLxLineWidth(350);
        kv::RecordingCanvas canvas;
        window.drawLxLineOn(canvas);
        const int d = window.direction;
        ePaint->setOrigin(0, 0, 17.3, window.topOffset);
        EXPECT_TRUE(placed(canvas, { QStringLiteral("φ"), -12.5, 0, 6, kGothic }));
        for (int i = 1; i <= window.rowCount; ++i) {
            SCOPED_TRACE(i);
            const bool last = i == window.rowCount;
            const double yi = i * 4.1 * d;
            const double di = i * window.rowStep;
            EXPECT_TRUE(
                placed(canvas, { kv::formatFloat(QStringLiteral("0"), di), 12.7, yi, last ? 4 - 3 * d : 4, kGothic }));
            // The spot width from the stored C0 half angle.
            const double w = std::tan(p->halfAngles[1] / 2.0 * std::numbers::pi / 180) * 2 * di * 1000;
            double shownWidth = -1;
            for (const Record& r : canvas.recordsOf(Op::Text))
                if (r.points[1] == QPoint(ePaint->toDeviceX(-12.6), ePaint->toDeviceY(yi))
                    && r.attachment == (last ? 6 - 3 * d : 6))
                    shownWidth = r.text.toDouble();
            // Rounded to tens between 100 and 10000, to units below.
            EXPECT_NEAR(shownWidth, w, w >= 100 ? 5.0 : 0.5);
            // The illuminance straight below, left of the axis by the spot's width: attachment 3 only on
            // the last row of an upward diagram.
            const double e = engine->calcPointIlluminance(0, 0, di, p->calcLuminaireFlux());
            const int xe = ePaint->toDeviceX(lxchart::lxLabelX(shownWidth / 2, window.lxType));
            bool eFound = false;
            for (const Record& r : canvas.recordsOf(Op::Text))
                if (r.points[1] == QPoint(xe, ePaint->toDeviceY(yi))
                    && r.fontSize == static_cast<int>(1.35 * std::trunc(350 / 31.5))) {
                    eFound = true;
                    EXPECT_EQ(r.attachment, last && d > 0 ? 3 : 9);
                    EXPECT_NEAR(r.text.toDouble(), e, e >= 100 ? 5.0 : 0.5) << r.text.toStdString();
                }
            EXPECT_TRUE(eFound);
        }
    }
}

TEST_F(LxTexts, TwoPlaneWidthsAndHalfAngleContinuation)
{
    hinbanData p = widePanel();
    window.setLxLineHinban(p);
    window.setLxLineWidth(350);
    ASSERT_EQ(p.getSymmetryType(), 2);
    kv::RecordingCanvas canvas;
    window.drawLxLineOn(canvas);
    ePaint->setOrigin(0, 0, 17.3, window.topOffset);
    const int d = window.direction;
    const double rad = std::numbers::pi / 180;
    const std::vector<Record> textRecords = canvas.recordsOf(Op::Text);
    for (int i = 1; i <= window.rowCount; ++i) {
        SCOPED_TRACE(i);
        const double di = i * window.rowStep;
        const QPoint at(ePaint->toDeviceX(-12.6), ePaint->toDeviceY(i * 4.1 * d));
        const Record* across = nullptr;
        const Record* along = nullptr;
        for (const Record& r : textRecords)
            if (r.points[1] == at)
                (r.text.startsWith(u'(') ? across : along) = &r;
        ASSERT_NE(across, nullptr);
        ASSERT_NE(along, nullptr);
        // The C90 width in brackets above the C0 width, both on the row's line.
        EXPECT_EQ(across->attachment, 3);
        EXPECT_EQ(along->attachment, 9);
        const double w90 = std::tan(p.halfAngles[2] / 2.0 * rad) * 2 * di * 1000;
        const double w0 = std::tan(p.halfAngles[1] / 2.0 * rad) * 2 * di * 1000;
        EXPECT_TRUE(across->text.endsWith(u')'));
        EXPECT_NEAR(across->text.mid(1, across->text.size() - 2).toDouble(), w90, w90 >= 10000 ? 50.0 : 5.0);
        EXPECT_NEAR(along->text.toDouble(), w0, w0 >= 10000 ? 50.0 : 5.0);
    }
    // "110°" then "x104°" in a smaller size, starting where the first text ends on the same line.
    const Record* first = findText(canvas, QStringLiteral("110°"));
    const Record* second = findText(canvas, QStringLiteral("x104°"));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_EQ(first->points[1], QPoint(ePaint->toDeviceX(-12.2), ePaint->toDeviceY(-2.53)));
    EXPECT_EQ(second->points[1].y(), first->points[1].y());
    EXPECT_EQ(second->attachment, 7);
    EXPECT_LT(second->fontSize, first->fontSize);
    EXPECT_NEAR(second->points[1].x(), first->points[1].x() + first->extent.width(), 2);
}
