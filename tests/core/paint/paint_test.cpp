// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing context lets go of a canvas that is destroyed before it, and
// gives a figure every setting's default from one call.
#include "core/paint/tePaint.h"

#include <gtest/gtest.h>

TEST(PaintBinding, CanvasOutlivedByAnotherContextUnbindsFromIt)
{
    TePaint global;
    TePaint other; // not the global context
    ASSERT_NE(ePaint, &other);
    {
        kv::RecordingCanvas canvas;
        other.setCanvas(&canvas);
    }
    EXPECT_EQ(other.canvas(), nullptr);
    other.drawLine(0, 0, 1, 1); // nothing bound: no effect
}

namespace {

/** A context whose every setting differs from its default, on @p canvas with scale 3 and DXF on. */
void setEverythingElse(TePaint& paint, kv::RecordingCanvas& canvas)
{
    paint.setCanvas(&canvas);
    paint.setScale(3, 3);
    paint.setOrigin(5, 6, 0, 0);
    paint.setDxfOutput(1);
    paint.setTextScale(4.2);
    paint.setTextOffset(-1.0);
    paint.setFixedFontSize(true);
    paint.setPenColourIndex(21);
    paint.setBrushColourIndex(254);
    paint.setFilled(1);
    paint.setLineType(1);
    paint.setLineWeight(15);
    paint.setFontName(QStringLiteral("ＭＳ 明朝"));
    canvas.style().italic = true;
}

/** The settings startFigure gives back. */
void expectFigureDefaults(const TePaint& paint, const kv::RecordingCanvas& canvas)
{
    EXPECT_EQ(paint.textScale(), 1.0);
    EXPECT_EQ(paint.textOffset(), 1.0);
    EXPECT_FALSE(paint.fixedFontSize());
    EXPECT_EQ(paint.aciColour(), 7);
    EXPECT_EQ(paint.lineWeight(), 1);
    EXPECT_EQ(paint.fontName(), QStringLiteral("ＭＳ Ｐゴシック"));
    const kv::CanvasStyle& style = canvas.style();
    EXPECT_EQ(style.penColor, QColor(Qt::black));
    EXPECT_EQ(style.penWidth, 1);
    EXPECT_EQ(style.penStyle, Qt::SolidLine);
    EXPECT_EQ(style.brushColor, QColor(Qt::white));
    EXPECT_EQ(style.brushStyle, Qt::NoBrush);
    EXPECT_EQ(style.fontName, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_FALSE(style.italic);
}

} // namespace

TEST(PaintFigure, StartFigureGivesEveryDrawingSettingItsDefaultAndKeepsTheMapping)
{
    TePaint paint;
    kv::RecordingCanvas canvas;
    setEverythingElse(paint, canvas);
    const double originX = paint.originX();
    const double originY = paint.originY();
    paint.startFigure();
    expectFigureDefaults(paint, canvas);
    EXPECT_EQ(paint.canvas(), &canvas);
    EXPECT_EQ(paint.scaleX(), 3);
    EXPECT_EQ(paint.originX(), originX);
    EXPECT_EQ(paint.originY(), originY);
    EXPECT_EQ(paint.dxfMode(), 1);
}

TEST(PaintFigure, StartPageAlsoMapsMillimetresFromTheTopLeftWithoutDxf)
{
    TePaint paint;
    kv::RecordingCanvas canvas;
    setEverythingElse(paint, canvas);
    paint.startPage();
    expectFigureDefaults(paint, canvas);
    EXPECT_EQ(paint.dxfMode(), 0);
    EXPECT_EQ(paint.originX(), 0);
    EXPECT_EQ(paint.originY(), 0);
    EXPECT_NEAR(paint.toDeviceX(100) - paint.toDeviceX(0), 100 * canvas.pixelsPerInch() / 25.4, 1);
    EXPECT_GT(paint.toDeviceY(10), paint.toDeviceY(0)) << "y grows down the page";
}
