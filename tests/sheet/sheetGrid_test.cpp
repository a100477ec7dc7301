// SPDX-License-Identifier: GPL-3.0-or-later
// Drawing of the sheet grid: fill colours by editability and selection, the
// coloured texts of flux, utilisation and maintenance factor, header captions.
#include "core/haikouTool.h"
#include "support/print_qstring.h"
#include "sheet/gui_support.h"
#include "sheet/kalvistaMain.h"
#include "sheet/sheetGrid.h"
#include "support/testdata.h"

#include <QHeaderView>
#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

namespace {

using C = SheetModel::Column;

class GridDrawTest : public ::testing::Test {
protected:
    kvtest::WorkDir dir;
    TeHaikou engine;
    TfmKalvista w;
    SheetModel& sheet = *w.sheet();
    SheetGrid& grid = *w.grid();

    void SetUp() override
    {
        roomData r;
        r.registered = 1;
        r.setSize(10, 8, 2.7);
        r.setWorkPlaneHeight(0.8);
        hinbanData p;
        p.dbIndex = 0;
        p.hinban = QStringLiteral("DL-100");
        p.lampCount = 2;
        p.lumens = 3000;
        p.catalogueLumens = 2900; // changed flux: red
        p.lampFactor = 1;
        p.kiguType = 2;
        p.ownRitu = 0.6; // own utilisation factor: blue
        p.ownHosyuritu = 0.7; // own maintenance factor: red
        p.targetLux = 500;
        sheet.record(1)->setRoom(r);
        sheet.record(1)->setHinban(p);
        // Row 2 is the control: the same luminaire with catalogue flux equal to its flux and -1
        // for both own factors, and with no room, so ColouredTexts expects no red or blue there
        // and its room columns are drawn as not editable.
        hinbanData plain = p;
        plain.catalogueLumens = 3000;
        plain.ownRitu = -1;
        plain.ownHosyuritu = -1;
        sheet.record(2)->setHinban(plain);
        // Cells are refreshed before the window is shown so that the first grab already holds the
        // derived texts of both rows.
        sheet.refreshSheet();
        w.resize(1400, 560);
        w.show(); // the start dialog waits for an idle moment these tests never give
        // Making row 5 current before the first paint gives FillsByEditabilityAndSelection its
        // current-row tint on row 5 and a plain row 7 to compare against.
        w.selectCell(C::ColKigou, 5);
    }
    void TearDown() override { w.setModified(false); }

    QImage render() { return grid.viewport()->grab().toImage(); }
    // Rows here are counted from 1 as in the window, while the model index is one lower; for
    // example, row 1 maps to sheet.index(0, col).
    QRect cellRect(int col, int row) const { return grid.visualRect(sheet.index(row - 1, col)); }
    // The fill of a cell, away from its text.
    QColor fillOf(const QImage& image, int col, int row) const
    {
        const QRect r = cellRect(col, row);
        // One pixel in and two down stays clear of the text, which starts 3 pixels in, so the
        // value is the cell's fill alone.
        return image.pixelColor(r.left() + 1, r.top() + 2);
    }
    // Whether some pixel of the cell is mostly of one primary colour.
    static bool hasInk(const QImage& image, const QRect& r, const std::function<bool(const QColor&)>& test)
    {
        // Both edges are included and the scan stops at the first matching pixel; an empty
        // rectangle therefore gives false.
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                if (test(image.pixelColor(x, y)))
                    return true;
        return false;
    }
};

// Each case names one cell and the exact fill it must have, so one painting covers plain, computed
// and current-row cells.
TEST_F(GridDrawTest, FillsByEditabilityAndSelection)
{
    const QImage image = render();
    const struct {
        const char* what;
        int col, row;
        QColor fill;
    } cases[] = {
        { "editable", C::ColRoomName, 7, QColor(0xFF, 0xFF, 0xFF) },
        { "computed", C::ColHinban, 7, QColor(0xFA, 0xFA, 0xFA) },
        { "luminaire row, room column", C::ColFloor, 2, QColor(0xFA, 0xFA, 0xFA) },
        { "current row, editable", C::ColRoomName, 5, QColor(0xFF, 0xF9, 0xFC) },
        { "current row, computed", C::ColHinban, 5, QColor(0xFB, 0xF0, 0xF5) },
    };
    for (const auto& x : cases)
        EXPECT_EQ(fillOf(image, x.col, x.row), x.fill) << x.what;
}

// Pressing in column 0 on row 8 and releasing on row 10 selects rows 8 to 10 whole; the current
// row 5 set in SetUp must lose its tint.
TEST_F(GridDrawTest, RowsDraggedInColumnZeroAreDrawnAsSelected)
{
    QWidget* vp = grid.viewport();
    auto at = [&](int col, int row) { return cellRect(col, row).center(); };
    kvtest::mouse(vp, QEvent::MouseButtonPress, at(0, 8));
    kvtest::mouse(vp, QEvent::MouseMove, at(0, 10));
    kvtest::mouse(vp, QEvent::MouseButtonRelease, at(0, 10));
    const QImage image = render();
    const struct {
        const char* what;
        int col, row;
        QColor fill;
    } cases[] = {
        { "first row, editable", C::ColRoomName, 8, QColor(0xFF, 0xF9, 0xFC) },
        { "inside, editable", C::ColRoomName, 9, QColor(0xFF, 0xF9, 0xFC) },
        { "inside, computed", C::ColHinban, 9, QColor(0xFB, 0xF0, 0xF5) },
        { "last row, computed", C::ColHinban, 10, QColor(0xFB, 0xF0, 0xF5) },
        { "below", C::ColRoomName, 11, QColor(0xFF, 0xFF, 0xFF) },
        { "above", C::ColHinban, 7, QColor(0xFA, 0xFA, 0xFA) },
        { "the row selected before", C::ColRoomName, 5, QColor(0xFF, 0xFF, 0xFF) },
    };
    for (const auto& x : cases)
        EXPECT_EQ(fillOf(image, x.col, x.row), x.fill) << x.what;
}

// Only a cell that may be typed into gets the palette highlight; a computed or shown-only cell
// keeps the tint of the current row.
TEST_F(GridDrawTest, TheCurrentCellIsDrawnAsSelectedWhenItMayBeEdited)
{
    const QColor mark = grid.palette().color(QPalette::Active, QPalette::Highlight);
    const QColor markInk = grid.palette().color(QPalette::Active, QPalette::HighlightedText);
    // Summed channel differences under 40 allow for anti-aliased text edges; for example,
    // (255,255,255) against (240,250,255) sums to 20 and counts as near.
    auto near = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue()) < 40;
    };
    const struct {
        const char* what;
        int col, row;
        bool marked;
    } cases[] = {
        { "editable, empty row", C::ColRoomName, 7, true },
        { "editable with text, luminaire row", C::ColTargetLux, 2, true },
        { "own utilisation factor, shown not typed", C::ColRitu, 1, false },
        { "computed", C::ColHinban, 7, false },
        { "room column of a luminaire row", C::ColFloor, 2, false },
    };
    for (const auto& x : cases) {
        SCOPED_TRACE(x.what);
        w.selectCell(x.col, x.row);
        const QImage image = render();
        const QRect cell = cellRect(x.col, x.row);
        // The mark covers this cell and no other.
        bool markOutside = false;
        // The scan stops at the first pixel outside the cell that has the highlight colour.
        for (int py = 0; py < image.height() && !markOutside; ++py)
            for (int px = 0; px < image.width() && !markOutside; ++px)
                markOutside = !cell.contains(px, py) && image.pixelColor(px, py) == mark;
        EXPECT_FALSE(markOutside);
        if (x.marked) {
            EXPECT_EQ(fillOf(image, x.col, x.row).name(), mark.name());
            // The text colour can only be checked where the cell holds text; the room name on row
            // 7 is empty.
            if (!sheet.cell(x.col, x.row).isEmpty()) {
                EXPECT_TRUE(hasInk(image, cell, [&](const QColor& c) { return near(c, markInk); }));
            }
        } else {
            // Drawn like the rest of the current row.
            EXPECT_EQ(fillOf(image, x.col, x.row).name(), QColor(0xFB, 0xF0, 0xF5).name());
        }
    }
}

TEST_F(GridDrawTest, ColouredTexts)
{
    const QImage image = render();
    // A pixel counts as red or blue when that channel is above 180 and the other two are below 90.
    auto red = [](const QColor& c) { return c.red() > 180 && c.green() < 90 && c.blue() < 90; };
    auto blue = [](const QColor& c) { return c.blue() > 180 && c.red() < 90 && c.green() < 90; };
    EXPECT_TRUE(hasInk(image, cellRect(C::ColLumens, 1), red));
    EXPECT_TRUE(hasInk(image, cellRect(C::ColHosyuritu, 1), red));
    EXPECT_TRUE(hasInk(image, cellRect(C::ColRitu, 1), blue));
    // Row 2 carries none of the three markers, so its texts must not be coloured.
    EXPECT_FALSE(hasInk(image, cellRect(C::ColLumens, 2), red));
    EXPECT_FALSE(hasInk(image, cellRect(C::ColHosyuritu, 2), red));
    EXPECT_FALSE(hasInk(image, cellRect(C::ColRitu, 2), blue));
    // The lux column of row 1 stays uncoloured even though its inputs are changed, so only flux,
    // maintenance factor and utilisation factor are coloured.
    EXPECT_FALSE(hasInk(image, cellRect(C::ColLux, 1), red));
}

TEST_F(GridDrawTest, TextAlignment)
{
    const QImage image = render();
    auto dark = [](const QColor& c) { return c.lightness() < 100; };
    // Left columns start 3 pixels in, numbers end 4 pixels before the right edge.
    const QRect name = cellRect(C::ColHinban, 1);
    // Ink must appear within 4 pixels of the left inset of 3, and the last 8 pixels of the product
    // column must be clear.
    EXPECT_TRUE(hasInk(image, QRect(name.left() + 3, name.top(), 4, name.height()), dark));
    EXPECT_FALSE(hasInk(image, QRect(name.right() - 8, name.top(), 8, name.height()), dark));
    const QRect lux = cellRect(C::ColTargetLux, 1);
    // A number's ink must fall between 8 and 4 pixels from the right edge, and the last 3 pixels
    // must be clear, apart from the top and bottom rows.
    EXPECT_TRUE(hasInk(image, QRect(lux.right() - 8, lux.top(), 4, lux.height()), dark));
    EXPECT_FALSE(hasInk(image, QRect(lux.right() - 3, lux.top() + 1, 3, lux.height() - 2), dark));
}

TEST_F(GridDrawTest, HeaderCaptionsBreakAtSlashesFromTheTop)
{
    QHeaderView* header = grid.horizontalHeader();
    const QImage image = header->viewport()->grab().toImage();
    auto dark = [](const QColor& c) { return c.lightness() < 100; };
    // Each section is taken 2 pixels in from both sides, so the strokes between sections are not
    // counted as text.
    auto section = [&](int col) {
        const int x = header->sectionViewportPosition(col);
        return QRect(x + 2, 0, header->sectionSize(col) - 4, header->height());
    };
    // The top band covers pixel rows 1 to 12 and the bottom band rows 30 to 43, so they tell a
    // first caption line apart from the last line of a 50-pixel header.
    auto topBand = [](QRect r) { return QRect(r.left(), 1, r.width(), 12); };
    auto bottomBand = [](QRect r) { return QRect(r.left(), 30, r.width(), 14); };
    // "光源/光束/F(lm)": three lines from the top.
    EXPECT_TRUE(hasInk(image, topBand(section(C::ColLumens)), dark));
    EXPECT_TRUE(hasInk(image, bottomBand(section(C::ColLumens)), dark));
    // "/間口/X(m)": an empty first line.
    EXPECT_FALSE(hasInk(image, topBand(section(C::ColWidth)), dark));
    EXPECT_TRUE(hasInk(image, bottomBand(section(C::ColWidth)), dark));
    // "室指数": one line at the bottom.
    EXPECT_FALSE(hasInk(image, topBand(section(C::ColRoomIndex)), dark));
    EXPECT_TRUE(hasInk(image, bottomBand(section(C::ColRoomIndex)), dark));
    EXPECT_EQ(header->height(), 50);
}

// The grid on its own: it tells whoever listens which cell became current and
// what the editor now holds, and keeps the current row and edit column itself.
TEST(GridState, ToldThroughSignalsAskedThroughMethods)
{
    // The grid is used here without the main window: only the model, a parent widget and the two
    // signals.
    kvtest::WorkDir dir;
    SheetModel sheet;
    QWidget window;
    SheetGrid grid(&sheet, &window);
    window.resize(1400, 600);
    grid.resize(1380, 580);
    window.show();
    std::vector<std::pair<int, int>> selected;
    QStringList edits;
    QObject::connect(&grid, &SheetGrid::cellSelected, [&](int col, int row) { selected.emplace_back(col, row); });
    QObject::connect(&grid, &SheetGrid::editTextChanged, [&](int col, int row, const QString& text) {
        edits << QStringLiteral("%1,%2:%3").arg(col).arg(row).arg(text);
    });

    // selectCell and setCurrentCell each emit cellSelected exactly once, so two calls give two
    // entries in order.
    grid.selectCell(C::ColRoomName, 4);
    grid.setCurrentCell(C::ColHinban, 6);
    ASSERT_EQ(selected.size(), 2u);
    EXPECT_EQ(selected[0], std::make_pair(int(C::ColRoomName), 4));
    EXPECT_EQ(selected[1], std::make_pair(int(C::ColHinban), 6));
    EXPECT_EQ(grid.currentRow(), 6);
    EXPECT_EQ(grid.currentEditColumn(), -1); // a computed column
    // The selection is returned as a rectangle of column and row, and a single cell gives a
    // rectangle whose corners are equal.
    EXPECT_EQ(grid.selection(), QRect(QPoint(C::ColHinban, 6), QPoint(C::ColHinban, 6)));

    // Room name may be edited, so the edit column follows the current cell here, unlike the
    // computed column above.
    grid.setCurrentCell(C::ColRoomName, 7);
    EXPECT_EQ(grid.currentEditColumn(), int(C::ColRoomName));
    // The first key typed to the grid opens the inplace editor holding that key; later keys go to
    // the editor, and each change is reported with the column, row and whole text, for example
    // "2,7:ab".
    kvtest::typeText(&grid, QStringLiteral("a"));
    ASSERT_NE(grid.inplaceEditor(), nullptr);
    kvtest::typeText(grid.inplaceEditor(), QStringLiteral("b"));
    EXPECT_EQ(edits, (QStringList { "2,7:a", "2,7:ab" }));
}

} // namespace
