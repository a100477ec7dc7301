// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing context on the recording canvas: world-to-device mapping,
// scales, setters, primitives and texts by attachment point.
#include "core/eList.h"
#include "core/paint/tePaint.h"

#include <gtest/gtest.h>

#include <QFontDatabase>

#include <cmath>
#include <limits>
#include <numbers>
#include <vector>

using kv::RecordingCanvas;
using Op = RecordingCanvas::Op;

namespace {

// Each test gets a fresh context and a 96 ppi recording canvas, bound to it in SetUp.
class PaintCanvasTest : public ::testing::Test {
protected:
    TePaint paint;
    RecordingCanvas canvas { 96 };

    void SetUp() override
    {
        // The fixture's context is expected to be the global ePaint; the test stops here if it is
        // not.
        ASSERT_EQ(ePaint, &paint);
        paint.setCanvas(&canvas);
    }

    /** The single record of a kind. */
    RecordingCanvas::Record only(Op op) const
    {
        // only() expects exactly one record of the kind. On none it returns an empty record, so
        // the caller's checks fail instead of reading past the list.
        const auto all = canvas.recordsOf(op);
        EXPECT_EQ(all.size(), 1u);
        return all.empty() ? RecordingCanvas::Record {} : all.front();
    }
};

// Builds an expected point list in the type the records hold.
QList<QPoint> pts(std::initializer_list<QPoint> p)
{
    return QList<QPoint>(p);
}

} // namespace

// A second context starts with scale (1, -1), text offset 1, no DXF output, proportional font size
// and an empty layer name, and leaves ePaint on the fixture's context.
TEST_F(PaintCanvasTest, CreationSetsTheDocumentedStartState)
{
    TePaint fresh;
    EXPECT_DOUBLE_EQ(fresh.scaleX(), 1.0);
    EXPECT_DOUBLE_EQ(fresh.scaleY(), -1.0);
    EXPECT_DOUBLE_EQ(fresh.textOffset(), 1.0);
    EXPECT_EQ(fresh.dxfMode(), 0);
    EXPECT_FALSE(fresh.fixedFontSize());
    EXPECT_TRUE(fresh.layerName().isEmpty());
    EXPECT_EQ(ePaint, &paint) << "a second context must not take over the global one";
}

// Device y is the origin minus scale times y: with scale 2 and origin (10, 100), y 5 gives 100 -
// 10 = 90, so a positive scale points y up the device. x 3.7 gives 10 + 7.4 = 17.4, which
// truncates to 17. fontScale follows the scale (2), while unitScale and textScale stay 1.
TEST_F(PaintCanvasTest, ScreenScaleYPointsUpAndTruncatesTowardZero)
{
    paint.setScale(2, 2);
    paint.setOrigin(10, 100, 0, 0);
    EXPECT_EQ(paint.toDeviceY(5), 90);
    EXPECT_EQ(paint.toDeviceY(-5.3), 110);
    EXPECT_EQ(paint.toDeviceX(3.7), 17);
    // -10.6 + 10 = -0.6 truncates to 0, not -1
    EXPECT_EQ(paint.toDeviceX(-5.3), 0);
    EXPECT_DOUBLE_EQ(paint.unitScale(), 1.0);
    EXPECT_DOUBLE_EQ(paint.fontScale(), 2.0);
    EXPECT_DOUBLE_EQ(paint.textScale(), 1.0);
}

// With scale (1, -1) and origin 0 the device point is the world point truncated: 12.9 gives 12 and
// 7.5 gives 7. A text 9 high is then a 9 point font.
TEST_F(PaintCanvasTest, UnitScaleOneWithNegativeYGivesDeviceEqualsWorld)
{
    paint.setScale(1, -1);
    paint.setOrigin(0, 0, 0, 0);
    EXPECT_EQ(paint.toDeviceX(12.9), 12);
    EXPECT_EQ(paint.toDeviceY(7.5), 7);
    EXPECT_DOUBLE_EQ(paint.fontScale(), 1.0);
    paint.drawTextAt(0, 0, 9, 0, QStringLiteral("x"));
    EXPECT_EQ(only(Op::Text).fontSize, 9);
}

TEST_F(PaintCanvasTest, PrinterScaleUsesHorizontalResolutionAndYDownThePage)
{
    RecordingCanvas printer(600);
    paint.setCanvas(&printer);
    paint.setPrinterScale(1, 0);
    const double k = 600 / 25.4;
    EXPECT_DOUBLE_EQ(paint.unitScale(), k);
    EXPECT_DOUBLE_EQ(paint.scaleX(), k);
    EXPECT_DOUBLE_EQ(paint.scaleY(), -k);
    EXPECT_DOUBLE_EQ(paint.fontScale(), 1.0);
    paint.setOrigin(10, 20, 0, 0);
    EXPECT_EQ(paint.toDeviceX(10), 472);
    EXPECT_EQ(paint.toDeviceY(10), 708); // further down the page

    paint.setPrinterScale(1, 1);
    paint.setOrigin(10, 20, 0, 0);
    EXPECT_EQ(paint.toDeviceY(10), 236); // up the page
}

// The origin is device millimetres times dots per millimetre plus the world offset times the
// scale. At 254 ppi there are 10 dots per mm, and scale 2 gives 20 dots per unit: x is 5 * 10 + 3
// * 20 = 110, and y is 7 * 10 + 4 * -20 = -10, as the y scale is negative.
TEST_F(PaintCanvasTest, OriginMixesDeviceMillimetresAndWorldOffset)
{
    RecordingCanvas printer(254); // 10 dots per millimetre
    paint.setCanvas(&printer);
    paint.setPrinterScale(2, 0);
    paint.setOrigin(5, 7, 3, 4);
    EXPECT_NEAR(paint.originX(), 5 * 10 + 3 * 20, 1e-9);
    EXPECT_NEAR(paint.originY(), 7 * 10 + 4 * -20, 1e-9);
}

// On screen units per pixel is the inverse of the scale (0.25 at scale 4). On the 600 ppi printer
// it is not 25.4 / 600 but the screen figure below.
TEST_F(PaintCanvasTest, UnitsPerPixelOnScreenAndOnPaper)
{
    paint.setScale(4, 4);
    EXPECT_DOUBLE_EQ(paint.getUnitsPerPixel(), 0.25);
    RecordingCanvas printer(600);
    paint.setCanvas(&printer);
    paint.setPrinterScale(1, 0);
    // millimetres per screen pixel: 24.3 / 96
    EXPECT_NEAR(paint.getUnitsPerPixel(), 24.3 / 96, 1e-12);
}

TEST_F(PaintCanvasTest, FontSizeFromHeightAndScales)
{
    RecordingCanvas printer(600);
    paint.setCanvas(&printer);
    paint.setPrinterScale(1.0, 0);
    paint.setTextScale(4.2);
    paint.setFixedFontSize(false);
    paint.drawTextAt(0, 0, 9, 1, QStringLiteral("A"));
    paint.setFixedFontSize(true);
    paint.drawTextAt(0, 0, 9.9, 1, QStringLiteral("A"));
    paint.setFixedFontSize(false);
    paint.setScale(2.7, -2.7); // fontScale |trunc(-2.7)| = 2, textScale back to 1
    paint.drawTextAt(0, 0, 5, 1, QStringLiteral("A"));
    const auto texts = printer.recordsOf(Op::Text);
    ASSERT_EQ(texts.size(), 3u);
    // Proportional size multiplies the height by textScale: 9 * 4.2 = 37.8, truncated to 37.
    EXPECT_EQ(texts[0].fontSize, 37);
    // Fixed size uses the height alone, truncated: 9.9 gives 9.
    EXPECT_EQ(texts[1].fontSize, 9);
    EXPECT_EQ(texts[2].fontSize, 10);
}

// On these cases weights below 10 are widths in pixels as given (5, 9). From 10 up they are
// divided by 10 and truncated: 10 and 15 give 1, 20 gives 2. lineWeight returns the weight as set,
// not the width.
TEST_F(PaintCanvasTest, LineWeightGivesPenWidth)
{
    struct Case {
        int weight;
        int pixels;
    };
    for (const Case c : { Case { 15, 1 }, Case { 5, 5 }, Case { 20, 2 }, Case { 10, 1 }, Case { 9, 9 } }) {
        canvas.clear();
        paint.setLineWeight(c.weight);
        paint.drawLine(0, 0, 1, 1);
        EXPECT_EQ(only(Op::Line).penWidth, c.pixels) << "weight " << c.weight;
        EXPECT_EQ(paint.lineWeight(), c.weight);
    }
}

TEST_F(PaintCanvasTest, ColourIndicesLineTypeFillAndFont)
{
    struct Case {
        int aci;
        QColor colour;
    };
    // Pen and brush get the same colour for each colour index, and aciColour returns the last pen
    // index.
    for (const Case c :
        { Case { 7, QColor(0, 0, 0) }, Case { 8, QColor(187, 187, 187) }, Case { 21, QColor(153, 0, 0) },
            Case { 252, QColor(102, 102, 102) }, Case { 254, QColor(221, 221, 221) } }) {
        paint.setPenColourIndex(c.aci);
        EXPECT_EQ(canvas.style().penColor, c.colour) << c.aci;
        EXPECT_EQ(paint.aciColour(), c.aci);
        paint.setBrushColourIndex(c.aci);
        EXPECT_EQ(canvas.style().brushColor, c.colour) << c.aci;
    }
    paint.setPenColourIndex(21);
    paint.setPenColour(QColor(1, 2, 3));
    // An RGB pen colour changes the canvas pen but leaves the stored index at 21.
    EXPECT_EQ(paint.aciColour(), 21) << "an RGB colour leaves the index alone";

    // Line type 1 is a dotted pen named STYLE_11, and 0 a solid one named Continuous.
    paint.setLineType(1);
    EXPECT_EQ(canvas.style().penStyle, Qt::DotLine);
    EXPECT_EQ(paint.lineTypeName(), QStringLiteral("STYLE_11"));
    paint.setLineType(0);
    EXPECT_EQ(canvas.style().penStyle, Qt::SolidLine);
    EXPECT_EQ(paint.lineTypeName(), QStringLiteral("Continuous"));

    paint.setFilled(0);
    EXPECT_EQ(canvas.style().brushStyle, Qt::NoBrush);
    // Any nonzero fill value, 3 here, gives a solid brush.
    paint.setFilled(3);
    EXPECT_EQ(canvas.style().brushStyle, Qt::SolidPattern);

    paint.setFontName(QStringLiteral("Century Gothic"));
    EXPECT_EQ(canvas.style().fontName, QStringLiteral("Century Gothic"));
    EXPECT_EQ(paint.fontName(), QStringLiteral("Century Gothic"));
}

// The near corner is truncated, (10.7, 20.2) to (10, 20). For the rectangle and the ellipse the
// far corner is truncated, then 1 is added to x and 1 taken from y: (30.5, 40.9) gives (31, 39).
// fillRect only adds 1 to x and gives (31, 40).
TEST_F(PaintCanvasTest, BoxesOfRectangleEllipseAndFill)
{
    paint.setScale(1, -1);
    paint.setOrigin(0, 0, 0, 0);
    paint.drawRectangle(10.7, 20.2, 30.5, 40.9);
    paint.drawEllipse(10.7, 20.2, 30.5, 40.9);
    paint.fillRect(10.7, 20.2, 30.5, 40.9);
    EXPECT_EQ(only(Op::Rectangle).points, pts({ { 10, 20 }, { 31, 39 } }));
    EXPECT_EQ(only(Op::Ellipse).points, pts({ { 10, 20 }, { 31, 39 } }));
    EXPECT_EQ(only(Op::FillRect).points, pts({ { 10, 20 }, { 31, 40 } }));
}

// Kind 1 draws the footprint as a rectangle and 2 as an ellipse, while 3 draws nothing, so two
// records result. Both boxes come from getRect with right + 1 and bottom - 1.
TEST_F(PaintCanvasTest, FootprintByKind)
{
    paint.setScale(1, -1);
    paint.setOrigin(0, 0, 0, 0);
    eKigu k;
    k.x = 100;
    k.y = 200;
    k.sizeA = 40;
    k.sizeB = 20;
    const eRect r = k.getRect();
    k.kind = 1;
    paint.drawKiguFootprint(k);
    k.kind = 2;
    paint.drawKiguFootprint(k);
    k.kind = 3;
    paint.drawKiguFootprint(k);
    const QList<QPoint> box { QPoint(r.left, r.top), QPoint(r.right + 1, r.bottom - 1) };
    EXPECT_EQ(only(Op::Rectangle).points, box);
    EXPECT_EQ(only(Op::Ellipse).points, box);
    EXPECT_EQ(canvas.records().size(), 2u);
}

// drawPolyline takes points 0 up to the last index given, so 2 gives three points; (2.6, 2) maps
// to (5.2, 100 - 4) and truncates to (5, 96). An index of -1 draws nothing. An index past the
// arrays is cut to the points they hold.
TEST_F(PaintCanvasTest, PolylineBoundsItsLastIndex)
{
    paint.setScale(2, 2);
    paint.setOrigin(0, 100, 0, 0);
    const std::vector<double> xs { 1, 2.6, 3 };
    const std::vector<double> ys { 1, 2, 3.3 };
    paint.drawPolyline(xs, ys, 2);
    EXPECT_EQ(only(Op::Polyline).points, pts({ { 2, 98 }, { 5, 96 }, { 6, 93 } }));
    canvas.clear();
    paint.drawPolyline(xs, ys, -1);
    EXPECT_TRUE(canvas.records().empty());
    paint.drawPolyline(xs, ys, 7); // beyond the arrays: the points there are
    EXPECT_EQ(only(Op::Polyline).points.size(), 3);
}

// The arc record holds the bounding box and then the start and end points. The radius is 50 device
// pixels about (200, 200): angle 0 gives (300, 200), and pi / 2 gives (200, 100), as y points up.
TEST_F(PaintCanvasTest, ArcBoxAndRadialEndPoints)
{
    paint.setScale(10, 10);
    paint.setOrigin(200, 200, 0, 0);
    paint.drawArc(0, 0, 5, 0, std::numbers::pi / 2, 2);
    // p(-50) = trunc(-49.5) = -49
    EXPECT_EQ(only(Op::Arc).points, pts({ { 149, 251 }, { 252, 148 }, { 300, 200 }, { 200, 100 } }));
}

// drawSolid takes four corners from index i (the fourth argument) in the order i + 1, i + 2, i +
// 4, i + 3. For i = 1, x 1 maps to 100 + 1.5 = 101.5, so 101, and y 10 maps to 115. With the third
// argument set, x is mirrored about the origin: 100 - 1.5 truncates to 99. The polygon has no pen,
// and the solid pen is back afterwards.
TEST_F(PaintCanvasTest, SolidCornerOrderAndMirror)
{
    paint.setScale(1.5, -1.5);
    paint.setOrigin(100, 100, 0, 0);
    const double xs[] = { 0, 1, 2, 3, 4 };
    const double ys[] = { 0, 10, 20, 30, 40 };
    paint.drawSolid(xs, ys, 0, 1);
    paint.drawSolid(xs, ys, 1, 1);
    paint.drawSolid(xs, ys, 0, 2); // i + 3 beyond the arrays: nothing
    const auto polys = canvas.recordsOf(Op::Polygon);
    ASSERT_EQ(polys.size(), 2u);
    EXPECT_EQ(polys[0].points, pts({ { 101, 115 }, { 103, 130 }, { 106, 160 }, { 104, 145 } }));
    EXPECT_EQ(polys[1].points, pts({ { 99, 115 }, { 97, 130 }, { 94, 160 }, { 96, 145 } }));
    EXPECT_EQ(polys[0].penStyle, Qt::NoPen);
    EXPECT_EQ(canvas.style().penStyle, Qt::SolidLine);
}

// The disc is black whatever brush index was set. Its box is centre ± radius, with the far
// corner's + 1 / - 1, and the brush stays black afterwards.
TEST_F(PaintCanvasTest, FilledCircleLeavesBrushBlack)
{
    paint.setScale(1, -1);
    paint.setOrigin(0, 0, 0, 0);
    paint.setBrushColourIndex(254);
    paint.drawFilledCircle(50, 50, 10);
    const auto e = only(Op::Ellipse);
    EXPECT_EQ(e.points, pts({ { 40, 40 }, { 61, 59 } }));
    EXPECT_EQ(e.brushColor, QColor(Qt::black));
    EXPECT_EQ(canvas.style().brushColor, QColor(Qt::black));
}

// The sector is drawn as a full black disc with a white fill rect over the half outside the angle
// range. The centre maps to (50, 150), and the rect is 2 wider than the radius on each side (38 to
// 62). For 0 to 180 it runs from y 151 to 161, below the centre on the device. For 180 to 360 it
// runs from 150 to 139, above it. The brush is left white.
TEST_F(PaintCanvasTest, FilledSectorCoversTheOtherHalfAndLeavesBrushWhite)
{
    paint.setScale(1, 1);
    paint.setOrigin(0, 200, 0, 0);
    paint.drawFilledSector(50, 50, 10, 0, 180);
    const auto e = only(Op::Ellipse);
    EXPECT_EQ(e.points, pts({ { 40, 161 }, { 61, 140 } }));
    EXPECT_EQ(e.brushColor, QColor(Qt::black));
    EXPECT_EQ(e.penColor, QColor(Qt::black));
    const auto f = only(Op::FillRect);
    // the lower half on the device (world y below the centre) is covered
    EXPECT_EQ(f.points, pts({ { 38, 151 }, { 62, 161 } }));
    EXPECT_EQ(f.brushColor, QColor(Qt::white));
    EXPECT_EQ(canvas.style().brushColor, QColor(Qt::white));

    canvas.clear();
    paint.drawFilledSector(50, 50, 10, 180, 360);
    EXPECT_EQ(only(Op::FillRect).points, pts({ { 38, 150 }, { 62, 139 } }));

    // the origin is truncated on its own before the offsets are added
    canvas.clear();
    paint.setScale(0.5, 0.5);
    paint.setOrigin(0.6, 100.7, 0, 0);
    paint.drawFilledSector(51, 51, 10, 0, 180);
    EXPECT_EQ(only(Op::Ellipse).points, pts({ { 20, 80 }, { 31, 69 } }));
    EXPECT_EQ(only(Op::FillRect).points, pts({ { 18, 75 }, { 32, 80 } }));
}

// The records show the attachment rows and columns. The left column adds 1 to x, the centre takes
// half the width (100 - 17 = 83), and the right takes the width and 1 (64). The top row adds 3 to
// y, the middle takes half the height (43), and the bottom takes the height and 3 (33).
// Attachments 0 and 10 leave the anchor as the top-left. The second point is always the anchor.
TEST_F(PaintCanvasTest, TextAttachmentsPlaceTheTopLeft)
{
    // recording metrics: 5 characters at 7 pt are 35 x 14 pixels
    paint.setScale(1, -1);
    paint.setOrigin(0, 0, 0, 0);
    paint.setFixedFontSize(true);
    paint.setTextOffset(3.7);
    struct Case {
        int attachment;
        QPoint topLeft;
    };
    const Case cases[] = {
        { 1, { 101, 53 } },
        { 2, { 83, 53 } },
        { 3, { 64, 53 } },
        { 4, { 101, 43 } },
        { 5, { 83, 43 } },
        { 6, { 64, 43 } },
        { 7, { 101, 33 } },
        { 8, { 83, 33 } },
        { 9, { 64, 33 } },
        { 0, { 100, 50 } },
        { 10, { 100, 50 } },
    };
    for (const Case& c : cases) {
        canvas.clear();
        paint.drawTextAt(100, 50, 7, c.attachment, QStringLiteral("abcde"));
        const auto t = only(Op::Text);
        EXPECT_EQ(t.points.value(0), c.topLeft) << "attachment " << c.attachment;
        EXPECT_EQ(t.points.value(1), QPoint(100, 50));
        EXPECT_EQ(t.attachment, c.attachment);
        EXPECT_EQ(t.text, QStringLiteral("abcde"));
        EXPECT_EQ(t.extent, QSize(35, 14));
    }
}

// Scale 1 with origin y 200 puts the anchor at device (100, 50). Even with y up, attachment 1 puts
// the top-left at (101, 51), so the text hangs below the anchor on the device.
TEST_F(PaintCanvasTest, TopAttachedTextHangsBelowTheAnchorWithYUp)
{
    paint.setScale(1, 1);
    paint.setOrigin(0, 200, 0, 0);
    paint.setFixedFontSize(true);
    paint.setTextOffset(1);
    paint.drawText(QStringLiteral("ab"), 100, 150, 6, 1);
    paint.drawText(QStringLiteral("ab"), 100, 150, 6, 9);
    const auto t = canvas.recordsOf(Op::Text);
    ASSERT_EQ(t.size(), 2u);
    EXPECT_EQ(t[0].points.value(0), QPoint(101, 51));
    EXPECT_EQ(t[1].points.value(0), QPoint(100 - 12 - 1, 50 - 12 - 1));
}

// With the first argument 1, drawCanvasText paints a white box the size of the text first: three
// characters at 4 points give 12 x 8 from (20, 30). The text then has the pen colour back, with
// the brush still white. With 0 there is no box, the text goes over a clear brush, and the solid
// brush with the index colour comes back afterwards.
TEST_F(PaintCanvasTest, WhiteBoxBehindTextAndBrushStates)
{
    paint.setScale(1, -1);
    paint.setOrigin(0, 0, 0, 0);
    paint.setFixedFontSize(true);
    paint.setPenColourIndex(21);
    paint.setBrushColourIndex(254);
    paint.drawCanvasText(1, 20, 30, 0, 4, QStringLiteral("abc"));
    const auto box = only(Op::Rectangle);
    EXPECT_EQ(box.points, pts({ { 20, 30 }, { 32, 38 } }));
    EXPECT_EQ(box.penColor, QColor(Qt::white));
    EXPECT_EQ(box.brushColor, QColor(Qt::white));
    const auto t = only(Op::Text);
    EXPECT_EQ(t.penColor, QColor(153, 0, 0)) << "pen colour restored";
    EXPECT_EQ(t.brushColor, QColor(Qt::white)) << "brush stays white";
    EXPECT_EQ(canvas.style().brushStyle, Qt::SolidPattern);

    canvas.clear();
    paint.setBrushColourIndex(254);
    paint.drawCanvasText(0, 20, 30, 0, 4, QStringLiteral("abc"));
    EXPECT_TRUE(canvas.recordsOf(Op::Rectangle).empty());
    EXPECT_EQ(only(Op::Text).brushStyle, Qt::NoBrush) << "text over a clear brush";
    EXPECT_EQ(canvas.style().brushStyle, Qt::SolidPattern) << "solid again after the text";
    EXPECT_EQ(canvas.style().brushColor, QColor(221, 221, 221));
}

// The width in world units is the device extent over the scale: four characters at 10 points are
// 40 pixels, and 40 / 2 = 20.
TEST_F(PaintCanvasTest, MeasureTextWidthInWorldUnits)
{
    paint.setScale(2, -2);
    canvas.style().fontSize = 10;
    EXPECT_DOUBLE_EQ(paint.measureTextWidth(QStringLiteral("abcd")), 20.0);
}

// Only the exact names CD, Lx1 and Lx2 draw a picture; a lower-case or unknown name draws nothing.
// The picture is 25 wide and 25 * 36 / 50 = 18 high, with its lower-left corner at the world
// point: from (10, 2) to (35, 20).
TEST_F(PaintCanvasTest, SymbolPicturesByExactName)
{
    paint.setScale(1, -1);
    paint.setOrigin(0, 0, 0, 0);
    paint.drawSymbol(10, 20, 25, QStringLiteral("cd"));
    paint.drawSymbol(10, 20, 25, QStringLiteral("XX"));
    EXPECT_TRUE(canvas.records().empty());
    for (const char* name : { "CD", "Lx1", "Lx2" }) {
        canvas.clear();
        paint.drawSymbol(10, 20, 25, QString::fromLatin1(name));
        const auto img = only(Op::Image);
        EXPECT_EQ(img.points, pts({ { 10, 2 }, { 35, 20 } })) << name;
        EXPECT_EQ(img.extent, QSize(50, 36)) << name;
    }
}

// Each symbol picture is 50 x 36, and only Lx1 has the grey background.
TEST_F(PaintCanvasTest, SymbolPicturesShowTheLuminaireFromAbove)
{
    for (const QImage* img : { &paint.imgKigouCd(), &paint.imgKigouLx1(), &paint.imgKigouLx2() }) {
        ASSERT_EQ(img->size(), QSize(50, 36));
        const QRgb background = img->pixel(0, 0);
        EXPECT_EQ(background, img == &paint.imgKigouLx1() ? qRgb(221, 221, 221) : qRgb(255, 255, 255));
        // the vertical measuring line is dark red and reaches past the outline
        EXPECT_EQ(img->pixel(24, 2), qRgb(153, 0, 0));
        // the horizontal one is blue and reaches past the outline
        EXPECT_EQ(img->pixel(3, 17), qRgb(0, 0, 255));
        // black outline and lamp
        EXPECT_EQ(img->pixel(8, 10), qRgb(0, 0, 0));
        EXPECT_EQ(img->pixel(20, 16), qRgb(0, 0, 0));
    }
}

TEST_F(PaintCanvasTest, SymbolAndBitmapTruncateTheOffsetBeforeAddingTheOrigin)
{
    paint.setScale(1.5, 1.5);
    paint.setOrigin(10.7, 50.7, 0, 0);
    paint.drawSymbol(0.5, 0.5, 20, QStringLiteral("Lx2"));
    paint.drawBitmap(0.5, 0.5, 20, paint.imgKigouLx2());
    const auto images = canvas.recordsOf(Op::Image);
    ASSERT_EQ(images.size(), 2u);
    // symbol: x0 = 10 + trunc(0.75), y0 = 50 - trunc(0.75); w = 30, h = trunc(30 * 36 / 50) = 21
    EXPECT_EQ(images[0].points, pts({ { 10, 29 }, { 40, 50 } }));
    // bitmap: x0 = trunc(trunc(0.75) + 10.7), y0 = trunc(50.7 - trunc(0.75)); h = trunc(30 / (36 / 50)) = 41
    EXPECT_EQ(images[1].points, pts({ { 10, 9 }, { 40, 50 } }));
    EXPECT_EQ(paint.toDeviceX(0.5), 11) << "the plain mapping would land one pixel further";
}

TEST_F(PaintCanvasTest, BitmapHeightTakesWidthOverHeight)
{
    paint.setScale(1, -1);
    paint.setOrigin(0, 0, 0, 0);
    const QImage picture(40, 20, QImage::Format_RGB32);
    paint.drawBitmap(5, 100, 30, picture);
    // h = trunc(30 / (20 / 40)) = 60: the box's lower-left corner is the world point
    EXPECT_EQ(only(Op::Image).points, pts({ { 5, 40 }, { 35, 100 } }));
}

// x maps to 0 + 3 * 2.5 = 7.5, truncated to 7, and y to 90 - 3 * 10 = 60.
TEST_F(PaintCanvasTest, PixelAtItsDevicePoint)
{
    paint.setScale(3, 3);
    paint.setOrigin(0, 90, 0, 0);
    paint.drawPixel(2.5, 10, QColor(1, 2, 3));
    const auto px = only(Op::Pixel);
    EXPECT_EQ(px.points, pts({ { 7, 60 } }));
    EXPECT_EQ(px.colour, QColor(1, 2, 3));
}

// NaN maps to 0. 1e300 and the infinities map to large values that stay below half of int's
// maximum, so each point recorded is still a valid int.
TEST_F(PaintCanvasTest, NonFiniteAndHugeCoordinatesStayInRange)
{
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    paint.setScale(1, -1);
    paint.setOrigin(0, 0, 0, 0);
    paint.drawLine(nan, 1e300, -1e300, inf);
    paint.drawRectangle(nan, nan, inf, -inf);
    paint.fillRect(-inf, inf, inf, 1e300);
    const auto line = only(Op::Line);
    EXPECT_EQ(line.points.value(0).x(), 0);
    EXPECT_GT(line.points.value(0).y(), 1'000'000);
    EXPECT_LT(line.points.value(1).x(), -1'000'000);
    for (const auto& r : canvas.records())
        for (const QPoint& q : r.points) {
            EXPECT_LT(std::abs(qint64(q.x())), qint64(std::numeric_limits<int>::max()) / 2);
            EXPECT_LT(std::abs(qint64(q.y())), qint64(std::numeric_limits<int>::max()) / 2);
        }
    EXPECT_EQ(paint.toDeviceX(nan), 0);

    // a huge text height gives a huge font, but its extent and placement stay in range
    canvas.clear();
    paint.setFixedFontSize(true);
    paint.drawTextAt(10, 10, 1e300, 5, QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789"));
    const auto text = only(Op::Text);
    EXPECT_GT(text.extent.width(), 1'000'000);
    EXPECT_GT(text.extent.height(), 1'000'000);
    EXPECT_LT(text.points.value(0).x(), -1'000'000);
    EXPECT_LT(text.points.value(0).y(), -1'000'000);
    paint.drawTextAt(10, 10, nan, 5, QStringLiteral("x"));
    // A NaN height gives font size 0 and leaves the text at its anchor.
    EXPECT_EQ(canvas.records().back().fontSize, 0);
    EXPECT_EQ(canvas.records().back().points.value(0), QPoint(10, 10));
}

// In DXF mode 1 the setters still reach the canvas. Lines, boxes, ellipses, pixels, footprints,
// symbols and drawTextAt record nothing there, while fillRect, drawBitmap and drawCanvasText still
// paint.
TEST_F(PaintCanvasTest, DxfModeLeavesCanvasOperationsAndSettersActive)
{
    paint.setScale(1, -1);
    paint.setOrigin(0, 0, 0, 0);
    paint.setFixedFontSize(true);
    paint.setDxfOutput(1);
    paint.setPenColourIndex(21);
    paint.setBrushColourIndex(8);
    paint.setLineWeight(5);
    paint.setFontName(QStringLiteral("Century Gothic"));
    EXPECT_EQ(canvas.style().penColor, QColor(153, 0, 0));
    EXPECT_EQ(canvas.style().brushColor, QColor(187, 187, 187));
    EXPECT_EQ(canvas.style().penWidth, 5);
    EXPECT_EQ(canvas.style().fontName, QStringLiteral("Century Gothic"));

    eKigu k;
    paint.drawLine(0, 0, 1, 1);
    paint.drawRectangle(0, 0, 1, 1);
    paint.drawEllipse(0, 0, 1, 1);
    paint.drawPixel(0, 0, Qt::red);
    paint.drawKiguFootprint(k);
    paint.drawSymbol(0, 0, 10, QStringLiteral("CD"));
    paint.drawTextAt(0, 0, 5, 1, QStringLiteral("mtext only"));
    EXPECT_TRUE(canvas.records().empty());

    paint.fillRect(0, 0, 5, 5);
    paint.drawBitmap(0, 0, 5, paint.imgKigouCd());
    paint.drawCanvasText(0, 0, 0, 1, 5, QStringLiteral("canvas"));
    EXPECT_EQ(canvas.recordsOf(Op::FillRect).size(), 1u);
    EXPECT_EQ(canvas.recordsOf(Op::Image).size(), 1u);
    EXPECT_EQ(only(Op::Text).text, QStringLiteral("canvas"));

    canvas.clear();
    // Mode 2 also paints drawTextAt on the canvas, while lines stay off it.
    paint.setDxfOutput(2);
    paint.drawTextAt(0, 0, 5, 1, QStringLiteral("painted too"));
    paint.drawLine(0, 0, 1, 1);
    EXPECT_EQ(only(Op::Text).text, QStringLiteral("painted too"));
    EXPECT_TRUE(canvas.recordsOf(Op::Line).empty());
    paint.setDxfOutput(0);
}

// Destroying a bound canvas sets the context's canvas to null. Drawing then has no effect, while
// setters still store their values.
TEST_F(PaintCanvasTest, DestroyedCanvasUnbindsItself)
{
    {
        RecordingCanvas temporary;
        paint.setCanvas(&temporary);
        EXPECT_EQ(paint.canvas(), &temporary);
    }
    EXPECT_EQ(paint.canvas(), nullptr);
    paint.drawLine(0, 0, 1, 1); // nothing bound: nothing happens
    paint.setPenColourIndex(8);
    EXPECT_EQ(paint.aciColour(), 8);
}

// Full-width and ASCII Windows Japanese names, also with spaces around them, map to the IPA face
// of the same kind, proportional to proportional. The empty name, Century Gothic and Tahoma go to
// IPAPGothic, and Courier New to IPAGothic. Each result must be a family installed where the test
// runs.
TEST(FontSubstitution, WindowsNamesMapToTheMetricCompatibleIpaFaces)
{
    const QStringList installed = QFontDatabase::families();
    const struct {
        const char* name;
        const char* family;
    } cases[] = {
        { "ＭＳ Ｐゴシック", "IPAPGothic" }, { "ＭＳ ゴシック", "IPAGothic" }, { "ＭＳ 明朝", "IPAMincho" },
        { "ＭＳ Ｐ明朝", "IPAPMincho" }, { "MS PGothic", "IPAPGothic" }, { " ＭＳ Ｐゴシック ", "IPAPGothic" },
        { "", "IPAPGothic" }, { "Century Gothic", "IPAPGothic" }, { "Tahoma", "IPAPGothic" },
        { "Courier New", "IPAGothic" },
        { "Noto Serif CJK JP", "Noto Serif CJK JP" }, // a name without a stand-in is used as it is
    };
    for (const auto& c : cases) {
        const QString family = kv::substituteFontFamily(QString::fromUtf8(c.name));
        EXPECT_EQ(family, QString::fromUtf8(c.family)) << c.name;
        EXPECT_TRUE(installed.contains(family)) << c.name << " -> " << family.toStdString();
    }
}

TEST(FontSubstitution, GothicLinesAreOneEmHighAsTheLayoutsExpect)
{
    // The Windows faces are one em high (ascent plus descent); Noto CJK's
    // lines are nearly one and a half, which clipped and overlapped texts.
    QImage picture = kv::ImageCanvas::makePicture(QSize(200, 50));
    // The canvas draws on a 200 x 50 picture made for it.
    kv::ImageCanvas canvas(picture);
    for (const char* name : { "ＭＳ Ｐゴシック", "ＭＳ ゴシック", "ＭＳ 明朝" }) {
        canvas.style().fontName = QString::fromUtf8(name);
        for (const int points : { 9, 12, 24 }) {
            canvas.style().fontSize = points;
            // One em in pixels at 96 ppi: 12 points give 16.
            const int em = points * 96 / 72;
            const QSize extent = canvas.textExtent(QStringLiteral("照度１０００lx"));
            EXPECT_GE(extent.height(), em) << name << " " << points;
            // The line height may exceed the em by a tenth and one pixel: 16 allows up to 18.
            EXPECT_LE(extent.height(), em * 11 / 10 + 1) << name << " " << points;
        }
    }
}
