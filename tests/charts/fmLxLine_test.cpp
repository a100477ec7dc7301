// SPDX-License-Identifier: GPL-3.0-or-later
// The isolux diagram window: levels, distances and labels of downward and
// upward diagrams, the lines, the print variant and the JPEG output.
#include "charts/chartPicture.h"
#include "charts/chart_fixture.h"
#include "charts/fmLxLine.h"
#include "charts/lxGeometry.h"
#include "platform/core/numbers.h"
#include "support/scripted_dialogs.h"

#include <QImageReader>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cstring>

#include <cmath>

using namespace charttest;

namespace {

// Pen colour expected for the isolux polylines and the beam line; compared through sameColour
// rather than by QColor equality.
const QColor kDarkRed(153, 0, 0);
// Pen colour expected for the leader lines and for the dotted C90 polylines.
const QColor kBlack(0, 0, 0);

// Google Test builds a new fixture for each TEST_F, so every test starts from a freshly
// constructed window and no type or product carries over between tests.
class LxDiagram : public ChartTest {
protected:
    TfmLxLine window;

    // Draws on a recording canvas as on screen.
    void record(kv::RecordingCanvas& canvas) { window.drawLxLineOn(canvas); }
};

// The text records anchored at device x @p x, top to bottom.
std::vector<Record> textsAtX(const kv::RecordingCanvas& canvas, int x)
{
    // Only text records count; points[1] is the anchor point, the same one the level, row and
    // width labels are located by below.
    std::vector<Record> out;
    for (const Record& r : canvas.records())
        if (r.op == Op::Text && r.points[1].x() == x)
            out.push_back(r);
    // Sorts ascending device y, which is top to bottom on screen. The sort is not stable, so two
    // texts on the same row come out in unspecified order.
    std::sort(
        out.begin(), out.end(), [](const Record& a, const Record& b) { return a.points[1].y() < b.points[1].y(); });
    return out;
}

} // namespace

TEST_F(LxDiagram, CaptionPictureSizeAndTypeFromTheProduct)
{
    hinbanData p = narrowDownlight();
    window.setLxLineHinban(p);
    EXPECT_EQ(window.windowTitle(), QStringLiteral("等照度曲線 [NDL-1200]"));
    window.setLxLineWidth(350);
    EXPECT_EQ(window.lxType, 0);
    // 350 / 31.5 is about 11.11 pixels per unit. 27.8 units gives 308.9 pixels, and the expected
    // 308 shows the fraction is dropped.
    EXPECT_EQ(window.imgLx->image().size(), QSize(360, 308)); // 27.8 units of 350 / 31.5 pixels
    // The window keeps the picture's left offset as an equal margin on the right.
    EXPECT_EQ(window.width(), 360 + 2 * window.imgLx->x());
    // The window leaves 40 pixels below the picture for the save button row.
    EXPECT_EQ(window.height(), window.imgLx->y() + 308 + 40);
    EXPECT_EQ(window.btnSaveImg->y(), window.imgLx->y() + 308 + 10);

    // Switching to B2 reruns the layout: type 3 has eight upward rows of 2 each.
    window.pmenB2Click();
    EXPECT_EQ(window.lxType, 3);
    EXPECT_EQ(window.rowCount, 8);
    EXPECT_EQ(window.direction, 1);
    EXPECT_EQ(window.rowStep, 2);
    // 44.2 units is 27.8 plus four more rows of 4.1 (16.4 units). 44.2 × 11.11 gives 491.1, so 491
    // pixels.
    EXPECT_EQ(window.imgLx->image().size(), QSize(360, 491)); // 44.2 units

    // "-1", the record's default, is drawn as A2.
    hinbanData q = narrowDownlight();
    // Only the chart code changes, so the other expectations of this product still hold.
    q.lxChartCode = QStringLiteral("-1");
    window.setLxLineHinban(q);
    window.setLxLineWidth(350);
    EXPECT_EQ(window.lxType, 1);
}

TEST_F(LxDiagram, DownwardDiagramLevelsDistancesAndLabels)
{
    hinbanData p = narrowDownlight();
    window.setLxLineHinban(p);
    window.setLxLineWidth(350);
    // The level series and every label below are derived from this maximum, so the test stops here
    // if it differs.
    ASSERT_DOUBLE_EQ(engine->calcMaxIntensity(), 2600);
    // 1200 lm x 2600 cd / 1000 / 4^2 = 195 lx: 200 is the nearest series value.
    EXPECT_DOUBLE_EQ(window.level(0), 200);
    // Five series values from 200 upward: 200, 500, 1000, 2000, 5000.
    EXPECT_DOUBLE_EQ(window.level(4), 5000);

    kv::RecordingCanvas canvas;
    record(canvas);
    // Level labels (text origin): the highest level at the top for a downward diagram.
    const auto levels = textsAtX(canvas, ePaint->toDeviceX(12.2));
    QStringList shown;
    for (const Record& r : levels)
        shown << r.text;
    EXPECT_EQ(shown, QStringList({ "5000", "2000", "1000", "500", "200" }));

    // Row labels, in the figure's origin.
    ePaint->setOrigin(0, 0, 17.3, window.topOffset);
    const auto distances = textsAtX(canvas, ePaint->toDeviceX(12.7));
    ASSERT_EQ(distances.size(), 4u);
    const char* expectedDistances[] = { "1", "2", "3", "4" };
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(distances[static_cast<size_t>(i)].text, QString::fromLatin1(expectedDistances[i]));
        // Rows lie 4.1 units apart at negative chart y, so in a downward diagram row 1 is nearest
        // the luminaire line.
        EXPECT_EQ(distances[static_cast<size_t>(i)].points[1].y(), ePaint->toDeviceY(-(i + 1) * 4.1));
        // The last row turns its attachment, 4 − 3 × direction, which is 7 here with direction −1.
        EXPECT_EQ(distances[static_cast<size_t>(i)].attachment, i == 3 ? 7 : 4);
    }
    // Spot widths from the stored 24 degrees, illuminance below from the table.
    const auto widths = textsAtX(canvas, ePaint->toDeviceX(-12.6));
    QStringList w;
    for (const Record& r : widths)
        w << r.text;
    // With tan 12° ≈ 0.2126, the widths are 425.1, 850.2, 1275.4 and 1700.5 mm. Rounded to tens
    // they give 430, 850, 1280 and 1700.
    EXPECT_EQ(w, QStringList({ "430", "850", "1280", "1700" }));
    const QStringList all = texts(canvas);
    // On the axis this is inverse square: 1200 × 2600 / 1000 = 3120 lx at 1 m. Then 3120/4 = 780,
    // 3120/9 = 346.7 → 350 and 3120/16 = 195 → 200.
    for (const char* e : { "3120", "780", "350", "200" })
        EXPECT_TRUE(all.contains(QString::fromLatin1(e))) << e;
    // Distance scale under the grid and the texts.
    for (const char* t : { "0", "1", "2", "3m", "3", "lx", "φ", "24°", "LED 12形", "光源光束", "1200lm", "ndl12_A11" })
        EXPECT_TRUE(all.contains(QString::fromUtf8(t))) << t;
    // A spot wider than 600 mm moves its illuminance label left with a leader line each row.
    int leaders = 0;
    // A leader is counted when it is black, starts at the axis x and ends left of it. Any other
    // black line of that shape would change the count.
    for (const Record& l : canvas.recordsOf(Op::Line))
        if (sameColour(l.penColor, kBlack) && l.points[0].x() == ePaint->toDeviceX(0)
            && l.points[1].x() < l.points[0].x())
            ++leaders;
    EXPECT_EQ(leaders, 4);
    // Three dots and the half-disc end marker.
    EXPECT_EQ(canvas.recordsOf(Op::Ellipse).size(), 4u);
    EXPECT_TRUE(canvas.recordsOf(Op::Image).empty()) << "no symbol for a rotationally symmetric product";
}

TEST_F(LxDiagram, UpwardDiagramLevelsAndLinesAboveTheLuminaire)
{
    hinbanData p = asymmetricUplight();
    window.setLxLineHinban(p);
    window.setLxLineWidth(350);
    // Type 1 (A2) for this product, with four upward rows.
    EXPECT_EQ(window.lxType, 1);
    // 2700 lm x 307.5 cd / 1000 / 16 = 51.9 lx: 50.
    ASSERT_NEAR(engine->calcMaxIntensity(), 307.5, 0.05);
    kv::RecordingCanvas canvas;
    record(canvas);
    const auto levels = textsAtX(canvas, ePaint->toDeviceX(12.2));
    QStringList shown;
    for (const Record& r : levels)
        shown << r.text;
    // Lowest first at the top: 51.9 lx snaps to 50, and the series then runs 100, 200, 500, 1000.
    EXPECT_EQ(shown, QStringList({ "50", "100", "200", "500", "1000" }));

    ePaint->setOrigin(0, 0, 17.3, window.topOffset);
    const int luminaireY = ePaint->toDeviceY(0);
    const auto distances = textsAtX(canvas, ePaint->toDeviceX(12.7));
    ASSERT_EQ(distances.size(), 4u);
    // In an upward diagram positive chart y maps to smaller device y, so the farthest row is
    // listed first.
    EXPECT_EQ(distances.front().text, QStringLiteral("4")); // the farthest row at the top
    // The formula 4 − 3 × direction gives 1 for the last row when direction is +1.
    EXPECT_EQ(distances.front().attachment, 1);
    EXPECT_LT(distances.back().points[1].y(), luminaireY);
    // Isolux lines: dark red, right of the luminaire and above it; the beam line goes left.
    int red = 0;
    // ASSERT_TRUE stops at the first polyline of another colour, since a wrong colour makes the
    // bounds below meaningless.
    for (const Record& r : canvas.recordsOf(Op::Polyline)) {
        ASSERT_TRUE(sameColour(r.penColor, kDarkRed));
        ++red;
        for (const QPoint& pt : r.points) {
            EXPECT_GE(pt.x(), ePaint->toDeviceX(0));
            // The one-pixel slack on each bound allows for rounding. The region runs from the axis
            // to 12.3 units right and from the luminaire line to four rows (16.4 units) above it.
            EXPECT_LE(pt.x(), ePaint->toDeviceX(12.3) + 1);
            EXPECT_LE(pt.y(), luminaireY + 1);
            EXPECT_GE(pt.y(), ePaint->toDeviceY(16.4) - 1);
        }
    }
    EXPECT_GE(red, 5);
    bool beam = false;
    // The flag is OR-ed up, so one dark red line from the luminaire point toward the upper left is
    // enough.
    for (const Record& l : canvas.recordsOf(Op::Line))
        beam = beam
            || (sameColour(l.penColor, kDarkRed) && l.points[0] == QPoint(ePaint->toDeviceX(0), luminaireY)
                && l.points[1].x() < l.points[0].x() && l.points[1].y() < luminaireY);
    EXPECT_TRUE(beam);
    // Symmetry "2S": the symbol Lx2 on the luminaire line, no C90 lines.
    EXPECT_EQ(canvas.recordsOf(Op::Image).size(), 1u);
}

TEST_F(LxDiagram, TwoPlaneProductShowsC90LinesWidthsAndAngles)
{
    hinbanData p = widePanel();
    window.setLxLineHinban(p);
    window.setLxLineWidth(350);
    EXPECT_EQ(window.lxType, 2);
    kv::RecordingCanvas canvas;
    record(canvas);
    int dotted = 0;
    for (const Record& r : canvas.recordsOf(Op::Polyline))
        if (sameColour(r.penColor, kBlack) && r.penStyle == Qt::DotLine)
            ++dotted;
    // Black dotted polylines are the C90 curves, which only a two-plane product draws.
    EXPECT_GE(dotted, 1);
    const QStringList all = texts(canvas);
    EXPECT_TRUE(all.contains(QStringLiteral("110°")));
    EXPECT_TRUE(all.contains(QStringLiteral("x104°")));
    // Width across C90 at 1 m: tan 52° x 2000 = 2559.9 -> 2560, in brackets.
    EXPECT_TRUE(all.contains(QStringLiteral("(2560)")));
    EXPECT_TRUE(all.contains(QStringLiteral("2860"))); // tan 55° x 2000 = 2856.3 -> 2860
    // Eight rows of 1 m.
    for (const char* d : { "5", "6", "7", "8" })
        EXPECT_TRUE(all.contains(QString::fromLatin1(d))) << d;
    EXPECT_EQ(canvas.recordsOf(Op::Image).size(), 1u); // Lx1 below the grid
}

TEST_F(LxDiagram, PrintShiftsEightRowDiagramsAndSetsItsOwnTextSize)
{
    // One four-row product and one eight-row product, so both the unshifted and the shifted print
    // layout are checked.
    for (const bool eight : { false, true }) {
        hinbanData p = eight ? widePanel() : narrowDownlight();
        window.setLxLineHinban(p);
        kv::RecordingCanvas page(600);
        ePaint->setCanvas(&page);
        ePaint->setFixedFontSize(true);
        ePaint->setTextScale(1);
        window.drawLxLineAt(70, 110, 70, 1);
        // k converts page millimetres into units of the 600-per-inch canvas. s is 70 / 31.5 page
        // units per chart unit, the print counterpart of 350 / 31.5 on screen.
        const double k = 600 / 25.4;
        const double s = 70 / 31.5;
        // An eight-row diagram is raised by its extra 16.4 units: 70 × 16.4 / 31.5 ≈ 36.44, so y
        // is about 73.56.
        const double y = eight ? 110 - 70 * 16.4 / 31.5 : 110;
        // The luminaire line (chart y 0) lies topOffset (7.7) units below the page point.
        const int lineY = static_cast<int>(std::trunc(y * k + 7.7 * s * k));
        bool found = false;
        for (const Record& l : page.recordsOf(Op::Line))
            found
                = found || (l.points[0].y() == lineY && l.points[1].y() == lineY && l.points[1].x() > l.points[0].x());
        EXPECT_TRUE(found) << "eight rows " << eight;
        // 1.48 x 70 / 31.5 x 3.6 = 11.84: an 11-point lamp name.
        const Record* lamp = findText(page, p.lampNameJp);
        ASSERT_NE(lamp, nullptr);
        EXPECT_EQ(lamp->fontSize, 11);
        // page is destroyed at the end of each pass, so the drawing context must not keep pointing
        // at it.
        ePaint->setCanvas(nullptr);
    }
}

TEST_F(LxDiagram, JpegWrittenUnderTheChosenName)
{
    hinbanData p = narrowDownlight();
    window.setLxLineHinban(p);
    window.setLxLineWidth(350);
    // The scripted dialogs answer the file request from paths, in order, and record each request
    // and message instead of showing anything.
    kvtest::ScriptedDialogs dialogs;
    const QString path = work.file(QStringLiteral("isolux"));
    dialogs.paths.push_back(path);
    window.btnSaveImgClick();
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    // The request carries the filter, then '|' and the default name, the same name the chart
    // prints as its image name.
    EXPECT_EQ(dialogs.fileRequests[0], QStringLiteral("JPEGファイル(*.jpg)|ndl12_A11"));
    // The chosen name is given without extension, and the save adds ".jpg".
    QImageReader reader(path + QStringLiteral(".jpg"));
    const QImage back = reader.read();
    // The file holds the screen picture at its screen size.
    EXPECT_EQ(back.size(), QSize(360, 308));
    // No message means the save reported no error.
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(LxDiagram, PictureHasRedIsoluxRightAndRedBeamLineLeft)
{
    hinbanData p = narrowDownlight();
    window.setLxLineHinban(p);
    window.setLxLineWidth(350);
    const QImage& img = window.imgLx->image();
    // Here 17.3 × 350 / 31.5 = 192.2, so column 192 is the axis in picture pixels.
    const int centre = static_cast<int>(17.3 * 350 / 31.5);
    int right = 0, left = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x)
            if (img.pixelColor(x, y) == kDarkRed)
                (x > centre ? right : left)++;
    EXPECT_GT(right, 50);
    EXPECT_GT(left, 20);
}

TEST_F(LxDiagram, PrintingLeavesTheScreenPictureItsSize)
{
    hinbanData p = narrowDownlight();
    window.setLxLineHinban(p);
    window.setLxLineWidth(350);
    kv::RecordingCanvas page(600);
    ePaint->setCanvas(&page);
    // The print pass runs between switching the canvas to the page and back, with the screen
    // picture still at four rows.
    window.drawLxLineAt(70, 110, 70, 1);
    ePaint->setCanvas(nullptr);
    window.pmenB1Click();
    // 491 is the eight-row screen height seen after B2 above, so the print scale did not stay on
    // the screen picture.
    EXPECT_EQ(window.imgLx->image().size(), QSize(360, 491));
}

TEST_F(LxDiagram, RecordedEssentialsForEveryProductAndType)
{
    hinbanData products[] = { narrowDownlight(), widePanel(), asymmetricUplight() };
    for (hinbanData& p : products) {
        window.setLxLineHinban(p);
        window.setLxLineWidth(350);
        for (int type = 0; type < 4; ++type) {
            SCOPED_TRACE(p.hinban.toStdString() + " type " + std::to_string(type));
            // Setting lxType directly skips the menu handlers, so record draws the given type with
            // the layout already set.
            window.lxType = type;
            kv::RecordingCanvas canvas;
            record(canvas);
            // The type table supplies the expected row count, direction and row step for each of
            // the four types.
            const lxchart::LxType& t = lxchart::typeData(type);
            EXPECT_EQ(window.rowCount, t.rowCount);

            // Level labels: five consecutive series values, lowest nearest the grid's far end.
            const auto levels = textsAtX(canvas, ePaint->toDeviceX(12.2));
            ASSERT_EQ(levels.size(), 5u);
            for (int k = 0; k < 5; ++k) {
                // Downward types list the levels from the highest, upward types from the lowest.
                const int shown = t.direction < 0 ? 4 - k : k;
                EXPECT_EQ(levels[static_cast<size_t>(k)].text, kv::formatReal(window.level(shown)));
            }
            EXPECT_GT(window.level(1), window.level(0));
            EXPECT_NE(findText(canvas, p.makeLxImageName()), nullptr);
            EXPECT_NE(findText(canvas, QString::number(3 * t.rowStep) + QStringLiteral("m")), nullptr);

            // Figure origin: bands, rows, lines.
            ePaint->setOrigin(0, 0, 17.3, window.topOffset);
            const int x0 = ePaint->toDeviceX(0);
            const int xMax = ePaint->toDeviceX(12.3);
            const int yNear = ePaint->toDeviceY(0);
            const int yFar = ePaint->toDeviceY(t.rowCount * 4.1 * t.direction);
            // The direction decides whether the far end is above or below the luminaire line, so
            // the bounds are ordered here.
            const int yLow = std::min(yNear, yFar), yHigh = std::max(yNear, yFar);
            const auto distances = textsAtX(canvas, ePaint->toDeviceX(12.7));
            ASSERT_EQ(static_cast<int>(distances.size()), t.rowCount);
            const auto bands = canvas.recordsOf(Op::Polygon);
            // There is one grey band for every two rows: two for four-row types and four for
            // eight-row types.
            EXPECT_EQ(static_cast<int>(bands.size()), t.rowCount / 2);
            for (const Record& b : bands) {
                EXPECT_TRUE(sameColour(b.brushColor, QColor(221, 221, 221)));
                for (const QPoint& pt : b.points)
                    EXPECT_TRUE(pt.y() >= yLow - 1 && pt.y() <= yHigh + 1);
            }
            int red = 0, dotted = 0;
            for (const Record& r : canvas.recordsOf(Op::Polyline)) {
                if (sameColour(r.penColor, kDarkRed))
                    ++red;
                else if (sameColour(r.penColor, kBlack) && r.penStyle == Qt::DotLine)
                    ++dotted;
                else
                    ADD_FAILURE() << "isolux colour " << r.penColor.name().toStdString();
                for (const QPoint& pt : r.points) {
                    EXPECT_GE(pt.x(), x0);
                    EXPECT_LE(pt.x(), xMax + 1);
                    EXPECT_GE(pt.y(), yLow - 1);
                    EXPECT_LE(pt.y(), yHigh + 1);
                }
            }
            EXPECT_GE(red, 1);
            // Dotted C90 curves appear exactly when the product has symmetry type 2.
            EXPECT_EQ(dotted > 0, p.getSymmetryType() == 2);
            // The symbol: below the grid for A1 and B1 (Lx1), at the luminaire line for A2 and B2 (Lx2).
            const auto images = canvas.recordsOf(Op::Image);
            // Only products with symmetry type above 1 draw a symbol.
            ASSERT_EQ(images.size(), p.getSymmetryType() > 1 ? 1u : 0u);
            if (!images.empty()) {
                // The base is the image's lower edge, the larger of its two corner y values.
                const int base = std::max(images[0].points[0].y(), images[0].points[1].y());
                // For A1 and B1 the symbol sits 0.4 units past the far row. For a downward
                // four-row type 0 that is −16.4 + 0.4 = −16.0.
                const double chartY = (type == 0 || type == 2) ? t.rowCount * 4.1 * t.direction + 0.4 : 0.4;
                // Symbols snap origin and offset separately.
                EXPECT_EQ(base,
                    static_cast<int>(std::trunc(ePaint->originY()))
                        - static_cast<int>(std::trunc(chartY * ePaint->scaleY())));
            }
        }
    }
}
TEST_F(LxDiagram, TextsStayInsideThePicture)
{
    // Measured in the screen's fonts: no label is cut at the picture's edges.
    hinbanData products[] = { narrowDownlight(), widePanel(), asymmetricUplight() };
    for (hinbanData& p : products) {
        // Three widths change the scale and so the font sizes, which is where clipping would show.
        for (const int width : { 250, 350, 500 }) {
            window.setLxLineHinban(p);
            window.setLxLineWidth(width);
            for (int type = 0; type < 4; ++type) {
                SCOPED_TRACE(p.hinban.toStdString() + " " + std::to_string(width) + " type " + std::to_string(type));
                window.lxType = type;
                window.drawLxLine(); // sizes the picture for the type
                // Font metrics make each record's extent the measured size of the text in the real
                // font at 96 per inch.
                kv::RecordingCanvas canvas(96, kv::RecordingCanvas::TextMetrics::Font);
                window.drawLxLineOn(canvas);
                const QRect picture(QPoint(0, 0), window.imgLx->image().size());
                const auto records = canvas.recordsOf(Op::Text);
                ASSERT_FALSE(records.empty());
                for (const Record& r : records) {
                    // Here points[0] is the text box's top-left corner, unlike the anchor in
                    // points[1].
                    const QRect box(r.points[0], r.extent);
                    EXPECT_TRUE(picture.contains(box))
                        << r.text.toStdString() << " at " << box.x() << "," << box.y() << " " << box.width() << "x"
                        << box.height() << " in " << picture.width() << "x" << picture.height();
                }
            }
        }
    }
}

TEST_F(LxDiagram, IlluminanceBelowEachRowIsTheSinglePointValue)
{
    // The rows are evaluated together; each value is, bit for bit, what the
    // single-point evaluation gives at that depth.
    for (hinbanData p : { narrowDownlight(), asymmetricUplight(), widePanel() }) {
        window.setLxLineHinban(p);
        for (const int type : { 0, 3 }) {
            // A1 is type 0 with four downward rows, and B2 is type 3 with eight upward rows.
            if (type == 0)
                window.pmenA1Click();
            else
                window.pmenB2Click();
            const auto below = window.axisIlluminances();
            // The batch may return more values than rows, but never fewer.
            ASSERT_LE(window.rowCount, int(below.size())) << p.hinban.toStdString();
            // The single-point values are taken with the luminaire unrotated, so both evaluations
            // use the same orientation.
            engine->setLuminaireRotation(0, 0, 0);
            for (int i = 1; i <= window.rowCount; ++i) {
                const double single = engine->calcPointIlluminance(0, 0, i * window.rowStep, p.calcLuminaireFlux());
                EXPECT_GT(single, 0) << p.hinban.toStdString() << " row " << i;
                // memcmp compares the raw bytes, so even −0.0 against 0.0 would fail where a
                // floating-point comparison would pass.
                EXPECT_EQ(std::memcmp(&below[size_t(i - 1)], &single, sizeof single), 0)
                    << p.hinban.toStdString() << " row " << i << ": " << below[size_t(i - 1)] << " vs " << single;
            }
        }
    }
}
