// SPDX-License-Identifier: GPL-3.0-or-later
// The candela chart's scale circles, scale labels, angle labels and the gaps
// the radials leave for them, read back in chart units from the chart's DXF
// drawing for every layout.
#include "charts/cdGeometry.h"
#include "charts/chartPicture.h"
#include "charts/chart_fixture.h"
#include "charts/fmCd.h"
#include "support/dxf_reader.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numbers>
#include <vector>

using namespace charttest;

namespace {

// kDeg turns degrees into radians. The DXF reader gives arc angles in degrees, so the expected
// radian angles are divided by kDeg before they are compared.
constexpr double kPi = std::numbers::pi;
constexpr double kDeg = kPi / 180;
// kR10 and kR15 are exactly two and three times kR5. kR10s is slightly shorter than kR10 and is
// expected only among layout 0's arcs.
constexpr double kR5 = 4.9919625;
constexpr double kR10 = 9.983925;
constexpr double kR10s = 9.96395715;
constexpr double kR15 = 14.9758875;

// An arc centred on the origin with its radius and its start and end angles, counter-clockwise as
// DXF arcs run.
struct Arc {
    double r, from, to; // radians
};

// A text expected in the drawing: its string, its insertion point in chart units, and its DXF
// MText attachment point (1 to 9 from top-left to bottom-right, 5 being middle centre).
struct Label {
    QString text;
    double x, y;
    int attachment;
};

// The scale circles each layout draws.
std::vector<Arc> expectedArcs(int layout)
{
    // The cut angles come from fixed cosines and sines. Each list must follow the order in which
    // the drawing writes its arcs, because the test compares them index by index.
    const double b = std::acos(0.9264893316005479);
    const double q = std::acos(0.6176595544003654);
    const double h = std::asin(0.934836082335688);
    switch (layout) {
    case 0:
        // Layout 0 has the whole upper half at kR5, the kR10s circle cut b short of the horizontal
        // at both ends, and two kR15 pieces from q to h and mirrored from pi-h to pi-q.
        return { { kR5, 0, kPi }, { kR10s, b, kPi - b }, { kR15, q, h }, { kR15, kPi - h, kPi - q } };
    case 1:
        // 3.171592653589793 is pi + 0.03, so layout 1's kR5 arc starts 0.03 radians past the left
        // horizontal. The other arcs are layout 0's shapes shifted by pi into the lower half.
        return { { kR5, 3.171592653589793, 2 * kPi }, { kR10, kPi + b, 2 * kPi - b }, { kR15, kPi + q, kPi + h },
            { kR15, 2 * kPi - h, 2 * kPi - q } };
    case 2: {
        // asin(y / r) is the angle at which a circle of radius r reaches height y. Here the kR5
        // arc covers the lower half and goes on g above the horizontal on both sides, ending at
        // 2pi + g.
        const double g = std::asin(2.757 / kR5);
        return { { kR5, kPi - g, 2 * kPi + g }, { kR10, kPi + b, 2 * kPi - b } };
    }
    case 3: {
        // Layout 3 draws the kR5 circle as two halves. Its kR10 circle stops where it reaches
        // height 5.491 above the axis and 8.509 below it.
        const double k = std::asin(5.491 / kR10);
        const double k2 = std::asin(8.509 / kR10);
        return { { kR5, 0, kPi }, { kR5, kPi, 2 * kPi }, { kR10, b, k }, { kR10, kPi - k, kPi - b },
            { kR10, kPi + b, kPi + k2 }, { kR10, 2 * kPi - k2, 2 * kPi - b } };
    }
    // Any other layout, 4 included, is expected to draw no scale circle.
    default:
        return {};
    }
}

// Fixture that exports the chart through the DXF button and reads the written file back for
// inspection.
class CdDrawing : public ChartTest {
protected:
    // The chart of @p product in @p layout read back from its DXF drawing.
    std::unique_ptr<kvtest::DxfContent> drawing(hinbanData& product, int layout)
    {
        // setCdHinban sets cdLayout itself, so the requested layout is assigned only after it.
        window.setCdHinban(product);
        window.setCdWidth(250);
        window.cdLayout = layout;
        // Removing the earlier output keeps a file from a previous layout from being read back if
        // this export writes nothing.
        QFile::remove(work.file(QStringLiteral("chart.dxf")));
        kvtest::ScriptedDialogs dialogs;
        // The scripted dialog answers the save request with this one path.
        dialogs.paths = { work.file(QStringLiteral("chart.dxf")) };
        window.btnDxfClick();
        // EXPECT rather than ASSERT, because gtest's fatal assertions only work in functions
        // returning void. A failed export therefore still returns the content it read, possibly
        // empty.
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
        auto content = std::make_unique<kvtest::DxfContent>();
        EXPECT_TRUE(kvtest::readDxf(work.file(QStringLiteral("chart.dxf")), *content));
        return content;
    }

    TfmCd window;
};

// Matches the string, an insertion point within 1e-5 chart units and the attachment point. One
// matching text anywhere is enough.
bool hasText(const std::unique_ptr<kvtest::DxfContent>& all, const Label& l)
{
    for (const DL_MTextData& e : all->texts)
        if (kvtest::DxfContent::text(e) == l.text && std::fabs(e.ipx - l.x) < 1e-5 && std::fabs(e.ipy - l.y) < 1e-5
            && e.attachmentPoint == l.attachment)
            return true;
    return false;
}

// Counts lines whose start and end each lie within 2e-4 of the given points. Direction matters: a
// line drawn from the other end is not counted.
int countLines(const std::unique_ptr<kvtest::DxfContent>& all, double x1, double y1, double x2, double y2)
{
    int n = 0;
    for (const DL_LineData& e : all->lines)
        if (std::fabs(e.x1 - x1) < 2e-4 && std::fabs(e.y1 - y1) < 2e-4 && std::fabs(e.x2 - x2) < 2e-4
            && std::fabs(e.y2 - y2) < 2e-4)
            ++n;
    return n;
}

bool hasLine(const std::unique_ptr<kvtest::DxfContent>& all, double x1, double y1, double x2, double y2)
{
    return countLines(all, x1, y1, x2, y2) > 0;
}

} // namespace

TEST_F(CdDrawing, ScaleCirclesOfEveryLayout)
{
    hinbanData p = narrowDownlight();
    // Every arc in every layout must be centred on the origin.
    for (int layout = 0; layout < cdchart::kLayouts; ++layout) {
        SCOPED_TRACE(layout);
        const auto all = drawing(p, layout);
        std::vector<Arc> arcs;
        for (const DL_ArcData& e : all->arcs) {
            EXPECT_DOUBLE_EQ(e.cx, 0);
            EXPECT_DOUBLE_EQ(e.cy, 0);
            arcs.push_back({ e.radius, e.angle1, e.angle2 });
        }
        const std::vector<Arc> expected = expectedArcs(layout);
        // The counts must agree first, or the index-by-index loop would read past the shorter
        // list.
        ASSERT_EQ(arcs.size(), expected.size());
        for (size_t i = 0; i < arcs.size(); ++i) {
            EXPECT_NEAR(arcs[i].r, expected[i].r, 1e-4) << i;
            EXPECT_NEAR(arcs[i].from, expected[i].from / kDeg, 1e-4) << i;
            EXPECT_NEAR(arcs[i].to, expected[i].to / kDeg, 1e-4) << i;
        }
    }
}

TEST_F(CdDrawing, ScaleLabelsOfEveryLayout)
{
    hinbanData p = widePanel();
    for (int layout = 0; layout < cdchart::kLayouts; ++layout) {
        SCOPED_TRACE(layout);
        const auto all = drawing(p, layout);
        // The texts of the two scale labels, full scale and half scale.
        const QString n = QString::number(window.fullScale());
        const QString half = QString::number(window.fullScale() / 2);
        // The half-scale label sits on the kR5 circle 15 degrees from the negative x axis: above
        // it in layout 0, below it in the other layouts.
        const double c15 = kR5 * std::cos(15 * kDeg);
        const double s15 = kR5 * std::sin(15 * kDeg);
        // One row per layout 0 to 3, full-scale label first. Layout 0 puts it at (-2, 10) middle
        // centre. Layouts 1 and 2 put it top centre straight below the origin. Layout 3 puts it on
        // the 48 degree direction at radius 10.
        const Label labels[4][2] = {
            { { n, -2.0, 10.0, 5 }, { half, -c15, s15, 5 } },
            { { n, 0, -10.2, 2 }, { half, -c15, -s15, 5 } },
            { { n, 0, -kR10, 2 }, { half, -c15, -s15, 5 } },
            { { n, 10 * std::sin(48 * kDeg), -10 * std::cos(48 * kDeg), 5 }, { half, -c15, -s15, 5 } },
        };
        // Layout 4 has no row in the table, so it is handled and skipped before labels[layout] is
        // indexed. It must show neither scale value.
        if (layout == 4) {
            for (const DL_MTextData& e : all->texts)
                EXPECT_FALSE(kvtest::DxfContent::text(e) == n || kvtest::DxfContent::text(e) == half);
            continue;
        }
        for (const Label& l : labels[layout])
            EXPECT_TRUE(hasText(all, l)) << l.text.toStdString() << " at " << l.x << "," << l.y;
    }
}

TEST_F(CdDrawing, AngleLabelsAndTheGapsTheRadialsLeaveForThem)
{
    hinbanData p = narrowDownlight();
    for (int layout = 0; layout < cdchart::kLayouts; ++layout) {
        SCOPED_TRACE(layout);
        const auto all = drawing(p, layout);
        // kLabelRadius gives, per layout, the label radius for each 30 degree step from straight
        // down (t = 0) to straight up (t = 6). A radius that is not positive (NaN included, by the
        // negated test) means no label.
        const auto& radius = cdchart::kLabelRadius[static_cast<size_t>(layout)];
        for (int t = 0; t <= 6; ++t) {
            const double r = radius[static_cast<size_t>(t)];
            if (!(r > 0))
                continue;
            SCOPED_TRACE(t);
            // Directions are measured from straight down: the label point is (sin a, -cos a) times
            // r, so t = 1 lies 30 degrees to the right of the downward axis.
            const double a = 30 * t * kDeg;
            const double sn = std::sin(a);
            const double cs = std::cos(a);
            const QString text = QString::number(30 * t) + QStringLiteral("°");
            EXPECT_TRUE(hasText(all, { text, sn * r, -cs * r, 5 }));
            // Steps 1 to 5 also carry a mirrored label on the left, whereas 0 and 6 lie on the
            // vertical axis.
            if (t >= 1 && t <= 5) {
                EXPECT_TRUE(hasText(all, { text, -sn * r, -cs * r, 5 }));
            }
            // The radial stops short of the label and goes on beyond it.
            const double g = t == 3 ? 1.0 : std::fabs(0.5 / cs);
            // The gap spans 0.5 chart units above and below the label centre, which along the
            // radial is 0.5 / |cos a| (t = 1 gives 0.577). At t = 3 cos a is zero, so the
            // horizontal radial instead stops a fixed 1.0 short along x on each side.
            const double x1 = t == 3 ? r - g : sn * (r - g);
            const double y1 = t == 3 ? 0 : -cs * (r - g);
            const double x2 = t == 3 ? r + g : sn * (r + g);
            const double y2 = t == 3 ? 0 : -cs * (r + g);
            // The full radial runs from the unit circle out to four times kR5 and is clipped to
            // the layout's frame in place. A labelled direction must still reach into the frame.
            QPointF inner(sn, -cs);
            QPointF outer(sn * 19.96785, -cs * 19.96785);
            ASSERT_TRUE(cdchart::clipCdSegment(inner, outer, layout));
            // Two pieces are expected: from the clipped start to the gap, and from the gap to the
            // clipped end.
            EXPECT_TRUE(hasLine(all, inner.x(), inner.y(), x1, y1));
            EXPECT_TRUE(hasLine(all, x2, y2, outer.x(), outer.y()));
            // The mirrored pieces on the left are checked for every step except straight up.
            if (t != 6) {
                EXPECT_TRUE(hasLine(all, -inner.x(), inner.y(), -x1, y1));
                EXPECT_TRUE(hasLine(all, -x2, y2, -outer.x(), outer.y()));
            }
            // No radial line runs through the label.
            for (const DL_LineData& e : all->lines) {
                const QPointF from(e.x1, e.y1);
                const QPointF to(e.x2, e.y2);
                const QPointF d = to - from;
                const double len2 = QPointF::dotProduct(d, d);
                // Zero-length lines are skipped, which also keeps the division by len2 from
                // dividing by zero.
                if (len2 == 0)
                    continue;
                const QPointF centre(sn * r, -cs * r);
                // u is the projection of the label centre onto the line, clamped to the segment,
                // so nearest is the segment's closest point. For example, a line from (0,0) to
                // (2,0) and a centre at (3,1) give 6 / 4 = 1.5, clamped to 1, and a distance of
                // sqrt(2).
                const double u = std::clamp(QPointF::dotProduct(centre - from, d) / len2, 0.0, 1.0);
                const QPointF nearest = from + u * d;
                EXPECT_GT(std::hypot(nearest.x() - centre.x(), nearest.y() - centre.y()), 0.3)
                    << from.x() << "," << from.y() << " - " << to.x() << "," << to.y();
            }
        }
        // The two 90 degree labels at the frame's sides in the quarter layouts.
        const QString ninety = QStringLiteral("90°");
        // Layout 1 puts the labels at height -0.2 with top attachments (3 on the right, 1 on the
        // left). Layout 0 puts them at 0.2 with bottom attachments 9 and 7.
        if (layout == 1) {
            EXPECT_TRUE(hasText(all, { ninety, 9.25, -0.2, 3 }));
            EXPECT_TRUE(hasText(all, { ninety, -9.25, -0.2, 1 }));
        } else if (layout == 0) {
            EXPECT_TRUE(hasText(all, { ninety, 9.25, 0.2, 9 }));
            EXPECT_TRUE(hasText(all, { ninety, -9.25, 0.2, 7 }));
        } else {
            // The other layouts must have the right-hand label in neither form.
            EXPECT_FALSE(hasText(all, { ninety, 9.25, -0.2, 3 }) || hasText(all, { ninety, 9.25, 0.2, 9 }));
        }
    }
}

TEST_F(CdDrawing, BeamAngleUnderItsHeadingAndCurveStyles)
{
    struct Case {
        hinbanData product;
        bool twoAngles;
    };
    // twoAngles marks the product whose caption joins the angles at 0 and 90 with an x. The other
    // product shows the single angle obtained with -1.
    Case cases[] = { { narrowDownlight(), false }, { widePanel(), true } };
    for (Case& c : cases) {
        SCOPED_TRACE(c.product.hinban.toStdString());
        window.setCdHinban(c.product);
        window.setCdWidth(250);
        // Measured in the screen's fonts: the angle fits under its caption at full size.
        kv::RecordingCanvas canvas(96, kv::RecordingCanvas::TextMetrics::Font);
        // The chart is drawn straight onto the recording canvas, not through an export.
        window.drawCdOn(canvas);
        const double yt = cdchart::frameTop(window.cdLayout);
        const QString text = c.twoAngles ? QString::number(engine->getBeamAngleDegrees(0)) + QStringLiteral("x")
                + QString::number(engine->getBeamAngleDegrees(90)) + QStringLiteral("°")
                                         : QString::number(engine->getBeamAngleDegrees(-1)) + QStringLiteral("°");
        const Record* r = findText(canvas, text);
        ASSERT_NE(r, nullptr) << text.toStdString();
        // points[1] is the anchor the attachment refers to: 0.7 above the frame top at x -6.0125,
        // bottom-centred (8). The static_cast below truncates 1.1 x 13 = 14.3 to 14.
        EXPECT_EQ(r->points[1], QPoint(ePaint->toDeviceX(-6.0125), ePaint->toDeviceY(yt + 0.7)));
        EXPECT_EQ(r->attachment, 8);
        EXPECT_EQ(r->fontName, QStringLiteral("Century Gothic"));
        // 1.1 x trunc(250 / 18.5) points.
        EXPECT_EQ(r->fontSize, static_cast<int>(1.1 * 13));
        // Both curve pens are solid: C90/C270 black, C0/C180 dark red.
        for (const Record& l : canvas.recordsOf(Op::Polyline)) {
            // Every polyline must be solid. Black is accepted only for the two-angle product.
            EXPECT_EQ(l.penStyle, Qt::SolidLine);
            EXPECT_TRUE(
                sameColour(l.penColor, QColor(153, 0, 0)) || (c.twoAngles && sameColour(l.penColor, Qt::black)));
        }
    }
}

TEST_F(CdDrawing, UnlabelledRadialsRunFromTheCentreRingToTheFrame)
{
    hinbanData p = narrowDownlight();
    for (int layout = 0; layout < cdchart::kLayouts; ++layout) {
        SCOPED_TRACE(layout);
        const auto all = drawing(p, layout);
        const auto& radius = cdchart::kLabelRadius[static_cast<size_t>(layout)];
        int drawable = 0;
        // Steps of 10 degrees run from straight down (s = 0) to straight up (s = 18). Multiples of
        // 3 that carry a label are skipped, because their split radials are checked by the
        // angle-label test.
        for (int s = 0; s <= 18; ++s) {
            if (s % 3 == 0 && radius[static_cast<size_t>(s / 3)] > 0)
                continue;
            SCOPED_TRACE(s);
            const double a = 10 * s * kDeg;
            QPointF inner(std::sin(a), -std::cos(a));
            QPointF outer(std::sin(a) * 19.96785, -std::cos(a) * 19.96785);
            // clipCdSegment returns false when the radial lies wholly outside the frame.
            if (!cdchart::clipCdSegment(inner, outer, layout)) {
                // Wholly outside the frame: nothing from the unit circle in that direction.
                EXPECT_FALSE(hasLine(all, std::sin(a), -std::cos(a), outer.x(), outer.y()));
                continue;
            }
            ++drawable;
            // Drawn and mirrored; straight up only once (straight down's mirror image lies on itself).
            const int right = countLines(all, inner.x(), inner.y(), outer.x(), outer.y());
            const int left = countLines(all, -inner.x(), inner.y(), -outer.x(), outer.y());
            // A side radial is found once on each side (1 + 1 = 2). Straight down is drawn twice
            // onto itself, so each count sees both copies (2 + 2 = 4). Straight up is one line
            // that both counts see (1 + 1 = 2).
            EXPECT_EQ(right + left, s == 18 ? 2 : s == 0 ? 4 : 2);
            EXPECT_GE(right, 1);
            EXPECT_GE(left, 1);
        }
        // Requiring more than three drawn radials per layout keeps the loop from passing without
        // checking anything.
        EXPECT_GT(drawable, 3);
    }
}

TEST_F(CdDrawing, FilesThatCannotBeWrittenAreReported)
{
    hinbanData p = narrowDownlight();
    window.setCdHinban(p);
    window.setCdWidth(250);
    {
        kvtest::ScriptedDialogs dialogs;
        // The folder named in the path does not exist, so saving must fail with one message naming
        // the file and leave no file behind.
        const QString path = work.file(QStringLiteral("missing/chart.jpg"));
        dialogs.paths.push_back(path);
        window.btnImgClick();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0],
            QStringLiteral("ファイルに保存できませんでした（保存先のフォルダがありません）\r\nchart.jpg"));
        EXPECT_FALSE(QFile::exists(path));
    }
    {
        // A picture of that name exists: the question names the file with its extension.
        const QString path = work.file(QStringLiteral("chart.jpg"));
        ASSERT_TRUE(kvtest::writeBytes(path, "old"));
        kvtest::ScriptedDialogs dialogs;
        // The name is given without an extension, yet the question must name chart.jpg. Answering
        // no leaves the old bytes in place.
        dialogs.paths = { work.file(QStringLiteral("chart")) };
        dialogs.answers = { kv::mrNo };
        window.btnImgClick();
        EXPECT_EQ(dialogs.messages, QStringList { QStringLiteral("chart.jpgは既に存在します。\r\n上書きしますか？") });
        EXPECT_EQ(kvtest::readBytes(path), QByteArray("old"));
    }
    {
        // The drawing's dialog cancelled: nothing is written anywhere.
        kvtest::ScriptedDialogs dialogs;
        // No path is scripted here: exactly one file request, no message, the DXF mode back at 0,
        // and no test.dxf left.
        window.btnDxfClick();
        EXPECT_TRUE(dialogs.messages.isEmpty());
        EXPECT_EQ(dialogs.fileRequests.size(), 1);
        EXPECT_EQ(ePaint->dxfMode(), 0);
        EXPECT_FALSE(QFile::exists(work.file(QStringLiteral("test.dxf"))));
    }
    {
        // A folder in the way of the drawing's file.
        ASSERT_TRUE(QDir(work.path()).mkpath(QStringLiteral("chart.dxf")));
        // The directory named chart.dxf must survive the export, which reports the clash instead.
        kvtest::ScriptedDialogs dialogs;
        dialogs.paths = { work.file(QStringLiteral("chart")) };
        window.btnDxfClick();
        ASSERT_EQ(dialogs.messages.size(), 1);
        EXPECT_EQ(dialogs.messages[0],
            QStringLiteral("ファイルに保存できませんでした（同じ名前のフォルダがあります）\r\nchart.dxf"));
        EXPECT_EQ(ePaint->dxfMode(), 0);
        EXPECT_TRUE(QFileInfo(work.file(QStringLiteral("chart.dxf"))).isDir());
        // The chart is on the picture again.
        int red = 0;
        // Counting dark red pixels shows that the screen picture was drawn again after the failed
        // export.
        const QImage& img = window.imgCd->image();
        for (int y = 0; y < img.height(); ++y)
            for (int x = 0; x < img.width(); ++x)
                red += img.pixelColor(x, y) == QColor(153, 0, 0) ? 1 : 0;
        EXPECT_GT(red, 20);
    }
}

TEST_F(CdDrawing, RingFillsAreLightGreySolidsInsideTheFrameInPairs)
{
    hinbanData p = widePanel();
    for (int layout = 0; layout < cdchart::kLayouts; ++layout) {
        SCOPED_TRACE(layout);
        const auto all = drawing(p, layout);
        const double yb = cdchart::frameBottom(layout);
        const double yt = cdchart::frameTop(layout);
        std::vector<std::array<double, 8>> solids;
        // solidColours runs parallel to solids, so their sizes must agree before both are indexed
        // by i. Every fill carries colour number 254.
        ASSERT_EQ(all->solidColours.size(), all->solids.size());
        for (size_t i = 0; i < all->solids.size(); ++i) {
            const DL_SolidData& e = all->solids[i];
            EXPECT_EQ(all->solidColours[i], 254);
            std::array<double, 8> c {};
            // The four corners are flattened into x0, y0, x1, y1, and so on, for the pairwise
            // mirror check. Each corner must lie within the half width and between the frame's
            // bottom and top.
            for (size_t k = 0; k < 4; ++k) {
                c[2 * k] = e.x[k];
                c[2 * k + 1] = e.y[k];
                EXPECT_LE(std::fabs(e.x[k]), cdchart::kHalfWidth + 1e-6);
                EXPECT_GE(e.y[k], yb - 1e-6);
                EXPECT_LE(e.y[k], yt + 1e-6);
            }
            solids.push_back(c);
        }
        // Each fill is followed by its mirror image.
        ASSERT_GT(solids.size(), 40u);
        // More than 40 fills, and an even count so that every fill has a partner.
        ASSERT_EQ(solids.size() % 2, 0u);
        // The second fill of each pair has every x negated and every y unchanged, corner for
        // corner in the same order.
        for (size_t i = 0; i < solids.size(); i += 2)
            for (size_t k = 0; k < 8; ++k)
                EXPECT_NEAR(solids[i + 1][k], k % 2 == 0 ? -solids[i][k] : solids[i][k], 1e-6) << i;
    }
}
