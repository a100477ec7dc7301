// SPDX-License-Identifier: GPL-3.0-or-later
// The utilisation-factor table: its cells against the lumen method, its
// headings, the screen and print variants.
#include "charts/chartPicture.h"
#include "charts/chart_fixture.h"
#include "charts/fmRitu.h"

#include "platform/core/numbers.h"

#include <QLabel>

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace charttest;

namespace {

const double kRoomIndices[11] = { 0.6, 0.8, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 10.0 };

struct Column {
    int ceiling, wall, floor;
};

// The reflectance columns left to right, ceiling changing slowest.
std::vector<Column> columns()
{
    std::vector<Column> out;
    for (int c : { 70, 50, 30 })
        for (int w : { 50, 30, 10 })
            for (int f : { 30, 10 })
                out.push_back({ c, w, f });
    out.push_back({ 0, 0, 0 });
    return out;
}

// The text anchored at the table point (x, y), as the drawing context maps it now.
QString textAt(const kv::RecordingCanvas& canvas, double x, double y)
{
    // Maps the table point through the drawing context's current transform, so the table
    // coordinates can be compared with the device point recorded as the anchor (points[1]) of a
    // text record.
    const QPoint anchor(ePaint->toDeviceX(x), ePaint->toDeviceY(y));
    // Stays empty when no text is anchored there. When a point holds several texts, the loop keeps
    // the last one drawn.
    QString found;
    for (const Record& r : canvas.records())
        if (r.op == Op::Text && r.points[1] == anchor)
            found = r.text;
    return found;
}

class RituTable : public ChartTest {
protected:
    // A fresh table window for each test. Each test sets its product with setRituHinban before it
    // draws.
    TfmRitu window;
};

} // namespace

// The sample luminaires the tables are drawn for are plausible: none gives
// out more light than its lamps (their zonal data come from their curves).
TEST_F(RituTable, SampleLuminairesGiveOutNoMoreThanTheirLamps)
{
    const hinbanData products[] = { narrowDownlight(), widePanel(), asymmetricUplight() };
    for (const hinbanData& p : products) {
        SCOPED_TRACE(p.hinban.toStdString());
        EXPECT_GT(p.zonalFlux[5], 0);
        EXPECT_LE(p.zonalFlux[5], 1000);
        EXPECT_LE(p.kiguKouritu, 1.0);
        // Compares within 1e-9 rather than exactly, so floating-point rounding in the sum does not
        // fail the check.
        EXPECT_NEAR(p.zonalFlux[6] + p.zonalFlux[7], p.zonalFlux[5], 1e-9);
    }
}

TEST_F(RituTable, CellsEqualTheLumenMethodForEachRoomIndexAndReflectances)
{
    hinbanData products[] = { narrowDownlight(), widePanel(), asymmetricUplight() };
    for (hinbanData& p : products) {
        SCOPED_TRACE(p.hinban.toStdString());
        // setRituHinban then setPaintFrame prepares the drawing. drawRituOn then records every
        // primitive into the canvas instead of painting the window.
        window.setRituHinban(p);
        window.setPaintFrame();
        kv::RecordingCanvas canvas;
        window.drawRituOn(canvas);
        // The engine is left at the last row and 0/0/0.
        EXPECT_DOUBLE_EQ(engine->getRoomIndex(), 10.0);

        const auto cols = columns();
        int nonZero = 0;
        // The engine is set to each cell's room index and reflectances just before the factor is
        // computed. This makes the expected value independent of the state the drawing left
        // behind.
        for (int r = 0; r < 11; ++r) {
            const double y = 20 * r + 70;
            for (size_t n = 0; n < cols.size(); ++n) {
                engine->setRoomIndex(kRoomIndices[r]);
                engine->setReflectances(cols[n].ceiling, cols[n].wall, cols[n].floor);
                const double u = engine->calcUtilisationFactor(p);
                nonZero += u > 0 ? 1 : 0;
                // Centre of column n: reflectance columns are 35 wide after the index column, so
                // n=0 gives 35*1+17 = 52 and n=17 gives 35*18+17 = 647. The all-zero column (n=18)
                // is placed at 682.
                const double x = n < 18 ? 35.0 * static_cast<double>(n + 1) + 17 : 682;
                // The comparison is on text with two decimals, so only rounding-level agreement is
                // required. For example, u = 0.4567 must appear as "0.46".
                EXPECT_EQ(textAt(canvas, x, y), kv::formatFloat(QStringLiteral("0.00"), u))
                    << "K " << kRoomIndices[r] << " column " << n;
            }
        }
        // Each product has 11 x 19 = 209 cells. Requiring more than 150 non-zero cells stops a
        // table of zeros from passing the equality checks trivially.
        EXPECT_GT(nonZero, 150) << "the samples have real factors";
    }
}

TEST_F(RituTable, ValuesGrowWithRoomIndexAndReflectance)
{
    hinbanData p = widePanel();
    window.setRituHinban(p);
    kv::RecordingCanvas canvas;
    window.drawRituOn(canvas);
    const double small = textAt(canvas, 35 + 17, 70).toDouble(); // K 0.6, 70/50/30
    const double large = textAt(canvas, 35 + 17, 270).toDouble(); // K 10, 70/50/30
    const double dark = textAt(canvas, 35 * 18 + 17, 270).toDouble(); // K 10, 30/10/10
    // Both comparisons are strict, so a table that is flat along the room index or along the
    // reflectances fails.
    EXPECT_GT(large, small);
    EXPECT_GT(large, dark);
}

TEST_F(RituTable, OneValueInEveryCellWithoutPhotometryOrWithAnOwnFactor)
{
    hinbanData own = narrowDownlight();
    // The own factor replaces every computed cell. Formatting with "0.00" turns 0.555 into "0.56",
    // the text each cell must show.
    own.ownRitu = 0.555;
    const struct {
        const char* what;
        hinbanData product;
        QString cell;
    } cases[] = {
        { "without photometry", withoutPhotometry(), QStringLiteral("0.00") },
        { "own factor", own, QStringLiteral("0.56") },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        hinbanData p = c.product;
        window.setRituHinban(p);
        kv::RecordingCanvas canvas;
        window.drawRituOn(canvas);
        for (int r = 0; r < 11; ++r)
            for (int n = 1; n <= 19; ++n)
                EXPECT_EQ(textAt(canvas, n < 19 ? 35 * n + 17 : 682, 20 * r + 70), c.cell) << r << " " << n;
        // 11 room indices x 19 reflectance columns, each drawn once.
        const auto texts = canvas.recordsOf(Op::Text);
        // Counting every text equal to the cell value also catches cells drawn twice. No heading
        // or index label reads "0.00" or "0.56", so exactly 209 are expected.
        EXPECT_EQ(std::count_if(texts.begin(), texts.end(), [&](const Record& t) { return t.text == c.cell; }), 209);
    }
}

TEST_F(RituTable, HeadingsRoomIndicesLabelsAndSize)
{
    hinbanData p = narrowDownlight();
    window.setRituHinban(p);
    // The title carries the product's hinban as soon as it is set, before anything is drawn.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("照明率表 [NDL-1200]"));
    window.drawRitu();
    // 701 = 20 columns x 35 + 1, and 306 = a 25-pixel top margin + 14 rows x 20 + 1.
    EXPECT_EQ(window.imgRitu->image().size(), QSize(701, 306));
    EXPECT_EQ(window.size(), QSize(717, 322));
    EXPECT_EQ(window.labHinban->text(), QStringLiteral("NDL-1200"));
    EXPECT_EQ(window.labKouritu->text(), QStringLiteral("器具効率：") + QString::number(p.kiguKouritu, 'f', 2));
    // The efficiency label is right-aligned with the picture's right edge.
    EXPECT_EQ(window.labKouritu->x() + window.labKouritu->width(), window.imgRitu->x() + 701);

    kv::RecordingCanvas canvas;
    window.drawRituOn(canvas);
    const char* indices[] = { "0.6", "0.8", "1.0", "1.25", "1.5", "2.0", "2.5", "3.0", "4.0", "5.0", "10.0" };
    for (int r = 0; r < 11; ++r)
        EXPECT_EQ(textAt(canvas, 17, 20 * r + 70), QString::fromLatin1(indices[r]));
    EXPECT_EQ(textAt(canvas, 17.5, 10), QStringLiteral("天井"));
    EXPECT_EQ(textAt(canvas, 17.5, 30), QStringLiteral("壁"));
    EXPECT_EQ(textAt(canvas, 17.5, 50), QStringLiteral("床"));
    // Each ceiling heading is centred over six columns. Columns 1 to 6 span x 35 to 245, so the
    // centre is 140; 50% spans 245 to 455 (centre 350); 30% spans 455 to 665 (centre 560).
    EXPECT_EQ(textAt(canvas, 140, 10), QStringLiteral("70%"));
    EXPECT_EQ(textAt(canvas, 350, 10), QStringLiteral("50%"));
    EXPECT_EQ(textAt(canvas, 560, 10), QStringLiteral("30%"));
    // Wall headings cover column pairs: 35 to 105 gives 70, and 105 to 175 gives 140. Floor
    // headings cover single columns: 35 to 70 gives 52.5, and 70 to 105 gives 87.5.
    EXPECT_EQ(textAt(canvas, 70, 30), QStringLiteral("50%"));
    EXPECT_EQ(textAt(canvas, 140, 30), QStringLiteral("30%"));
    EXPECT_EQ(textAt(canvas, 52.5, 50), QStringLiteral("30%"));
    EXPECT_EQ(textAt(canvas, 87.5, 50), QStringLiteral("10%"));
    for (double y : { 10.0, 30.0, 50.0 })
        EXPECT_EQ(textAt(canvas, 682.5, y), QStringLiteral("0%"));
    // Every text is centred in a white box, 10 points (9 for the headings) on screen.
    for (const Record& r : canvas.recordsOf(Op::Text)) {
        EXPECT_EQ(r.attachment, 5);
        EXPECT_TRUE(r.fontSize == 10 || r.fontSize == 9);
    }
    size_t boxes = 0;
    for (const Record& r : canvas.recordsOf(Op::Rectangle))
        boxes += sameColour(r.brushColor, Qt::white) && sameColour(r.penColor, Qt::white) ? 1 : 0;
    // Each text has exactly one rectangle with a white pen and a white brush behind it.
    EXPECT_EQ(boxes, canvas.recordsOf(Op::Text).size());
    // The table's top line lies 25 pixels below the picture's top; the double rules.
    bool top = false, rule = false, side = false;
    for (const Record& l : canvas.recordsOf(Op::Line)) {
        // Each doubling rule lies two pixels off the grid line it doubles. The heading's bottom
        // line is at 85, so the rule is at 83; the index column's edge is at 35, so the rule is at
        // 33.
        top = top || (l.points[0] == QPoint(0, 25) && l.points[1] == QPoint(701, 25));
        rule = rule || (l.points[0] == QPoint(0, 83) && l.points[1] == QPoint(701, 83));
        side = side || (l.points[0] == QPoint(33, 25) && l.points[1] == QPoint(33, 305));
    }
    EXPECT_TRUE(top);
    EXPECT_TRUE(rule);
    EXPECT_TRUE(side);
}

TEST_F(RituTable, PrintAtWidthScalesTextsAndPlacesTheTable)
{
    hinbanData p = narrowDownlight();
    window.setRituHinban(p);
    // The millimetre-to-pixel factor k below is 600 / 25.4 for this page.
    kv::RecordingCanvas page(600);
    ePaint->setCanvas(&page);
    ePaint->setFixedFontSize(true); // left over from another figure
    // Places the table at page point (14, 190) mm, 180 mm wide. s converts the 700-unit table
    // width to that width.
    window.drawRituAt(14, 190, 180);
    const double k = 600 / 25.4;
    const double s = 180.0 / 700;
    // Table y 25 lies at the page point; the top line 25 units above it.
    bool top = false;
    for (const Record& l : page.recordsOf(Op::Line))
        top = top
            || (l.points[0] == QPoint(static_cast<int>(14 * k), static_cast<int>(std::trunc(190 * k - 25 * s * k))));
    EXPECT_TRUE(top);
    const Record* heading = findText(page, QStringLiteral("天井"));
    ASSERT_NE(heading, nullptr);
    EXPECT_EQ(heading->fontSize, 9); // 9 x 180 / 700 x 4.2 = 9.72
    const Record* index = findText(page, QStringLiteral("1.25"));
    ASSERT_NE(index, nullptr);
    EXPECT_EQ(index->fontSize, 10); // 10.8
    // Detaches the page so that later drawing does not go to this test's local canvas.
    ePaint->setCanvas(nullptr);
}

TEST_F(RituTable, GridLinesAndDoubleRules)
{
    hinbanData p = widePanel();
    window.setRituHinban(p);
    kv::RecordingCanvas canvas;
    window.drawRituOn(canvas);
    // Table point (x, y) lies at pixel (x, y + 25).
    using Segment = std::array<int, 4>;
    std::vector<Segment> expected;
    // Fifteen horizontal lines, at table y 0, 20, …, 280, each shifted down by the 25-pixel
    // margin.
    for (int y = 0; y <= 280; y += 20)
        expected.push_back({ 0, y + 25, 701, y + 25 });
    for (int j = 0; j <= 20; ++j)
        expected.push_back({ 35 * j, (j == 0 || j == 1 || j == 20 ? 0 : 40) + 25, 35 * j, 305 });
    // In the first heading row, only the ceiling-group boundaries are drawn: 35, 245, 455 and 665.
    for (int j : { 1, 7, 13, 19 })
        expected.push_back({ 35 * j, 25, 35 * j, 45 });
    // In the second heading row, odd j separates the wall pairs.
    for (int j = 1; j <= 19; j += 2)
        expected.push_back({ 35 * j, 45, 35 * j, 65 });
    expected.push_back({ 0, 83, 701, 83 });
    expected.push_back({ 33, 25, 33, 305 });
    std::vector<Segment> drawn;
    for (const Record& l : canvas.recordsOf(Op::Line)) {
        drawn.push_back({ l.points[0].x(), l.points[0].y(), l.points[1].x(), l.points[1].y() });
        EXPECT_TRUE(sameColour(l.penColor, Qt::black));
    }
    // Sorting both lists compares them as multisets. Drawing order does not matter, but a missing,
    // extra or duplicated segment fails.
    std::sort(expected.begin(), expected.end());
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, expected);
}
