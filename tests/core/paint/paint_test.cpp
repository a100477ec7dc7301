// SPDX-License-Identifier: GPL-3.0-or-later
// A drawing context lets go of a canvas that is destroyed before it, and
// gives a figure every setting's default from one call: what a figure draws
// then does not depend on what was drawn before it.
#include "core/paint/tePaint.h"
#include "support/recorded_figure.h"

#include <QStringList>

#include <gtest/gtest.h>

#include <functional>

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

/** A figure that sets nothing itself: it draws with whatever the context holds. */
void drawOnTheContextsSettings(TePaint& paint)
{
    paint.drawLine(-5, -5, 5, 5);
    paint.drawRectangle(-4, -3, 4, 3);
    paint.fillRect(6, 6, 8, 8);
    paint.drawFilledCircle(-6, 6, 1.5);
    paint.drawEllipse(-8, -8, -6, -7);
    paint.drawTextAt(0, 8, 7, 1, QStringLiteral("Lux"));
    paint.drawTextAt(0, -8, 7, 5, QStringLiteral("照度"));
}

/** What the figure records after @p start on a context left as @p before left it. */
QStringList drawnAfter(
    const std::function<void(TePaint&, kv::RecordingCanvas&)>& before, const std::function<void(TePaint&)>& start)
{
    TePaint paint;
    kv::RecordingCanvas canvas(600); // a printer's, where line weights show
    before(paint, canvas);
    paint.beginDxf(QByteArray()); // DXF output without a template, kept in memory
    start(paint);
    drawOnTheContextsSettings(paint);
    paint.setCanvas(nullptr);
    return kvtest::recordedLines(canvas) + paint.dxfLines().value_or(QStringList());
}

} // namespace

// A figure drawn after startFigure records the same whatever the context
// held before (every setting changed) as on a fresh context with the same
// mapping; the mapping itself (canvas, scale, origin, DXF output) is kept.
TEST(PaintFigure, StartFigureGivesEveryDrawingSettingItsDefaultAndKeepsTheMapping)
{
    const auto startFigure = [](TePaint& paint) { paint.startFigure(); };
    for (const int dxf : { 0, 1 }) {
        SCOPED_TRACE(dxf ? "DXF output" : "canvas only");
        const QStringList fresh = drawnAfter(
            [dxf](TePaint& paint, kv::RecordingCanvas& canvas) {
                paint.setCanvas(&canvas);
                paint.setScale(3, 3);
                paint.setOrigin(5, 6, 0, 0);
                paint.setDxfOutput(dxf);
            },
            startFigure);
        ASSERT_FALSE(fresh.isEmpty());
        EXPECT_EQ(drawnAfter(
                      [dxf](TePaint& paint, kv::RecordingCanvas& canvas) {
                          setEverythingElse(paint, canvas);
                          paint.setDxfOutput(dxf);
                      },
                      startFigure),
            fresh);
    }

    TePaint paint;
    kv::RecordingCanvas canvas;
    setEverythingElse(paint, canvas);
    const double originX = paint.originX();
    const double originY = paint.originY();
    paint.startFigure();
    EXPECT_EQ(paint.canvas(), &canvas);
    EXPECT_EQ(paint.scaleX(), 3);
    EXPECT_EQ(paint.originX(), originX);
    EXPECT_EQ(paint.originY(), originY);
    EXPECT_EQ(paint.dxfMode(), 1);
}

TEST(PaintFigure, StartPageAlsoMapsMillimetresFromTheTopLeftWithoutDxf)
{
    const auto startPage = [](TePaint& paint) { paint.startPage(); };
    const QStringList fresh
        = drawnAfter([](TePaint& paint, kv::RecordingCanvas& canvas) { paint.setCanvas(&canvas); }, startPage);
    ASSERT_FALSE(fresh.isEmpty());
    EXPECT_EQ(drawnAfter(setEverythingElse, startPage), fresh);

    TePaint paint;
    kv::RecordingCanvas canvas;
    setEverythingElse(paint, canvas);
    paint.startPage();
    EXPECT_EQ(paint.dxfMode(), 0);
    EXPECT_EQ(paint.originX(), 0);
    EXPECT_EQ(paint.originY(), 0);
    EXPECT_NEAR(paint.toDeviceX(100) - paint.toDeviceX(0), 100 * canvas.pixelsPerInch() / 25.4, 1);
    EXPECT_GT(paint.toDeviceY(10), paint.toDeviceY(0)) << "y grows down the page";
}
