// SPDX-License-Identifier: GPL-3.0-or-later
// The CEC/L table: the fill from sheet rows, hand-computed figures, and its print.
#include "charts/fmCECL.h"

#include "core/luxData.h"
#include "core/paint/tePaint.h"
#include "platform/gui/printer.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QRegularExpression>

#include <gtest/gtest.h>

#include <memory>

namespace {

using Record = kv::RecordingCanvas::Record;
using Op = kv::RecordingCanvas::Op;

// A sheet of rows built as the sheet holds them (row 0 unused).
class Sheet {
public:
    // Row 0 is a placeholder so the first added record is row 1, matching the sheet's numbering;
    // used() counts this placeholder as well.
    Sheet() { rows_.push_back(std::make_unique<luxData>()); }

    // Appends a registered room with fixed Ws 20, 3000 hours and F 0.9; width times depth is the
    // area, so the default 10×10 shows as 100.0 in column 4. The reference returned is the row's
    // own room from getRoom, so callers can change fields such as q1 or ws before fill and the
    // change reaches the table.
    roomData& room(const QString& floor, const QString& name, double width = 10, double depth = 10)
    {
        auto& row = add();
        roomData r;
        r.registered = true;
        r.floor = floor;
        r.roomName = name;
        r.width = width;
        r.depth = depth;
        r.ws = 20;
        r.hours = 3000;
        r.f = 0.9;
        row.setRoom(r);
        return *row.getRoom();
    }

    // Adds a luminaire on a new row, or onto the given existing row, which then holds both a room
    // and a luminaire (kind 10 in a later test). Input watts times the count gives the power
    // column, e.g. 40×10 = 400.0.
    hinbanData& kigu(const QString& symbol, double watts, int count, luxData* on = nullptr)
    {
        luxData& row = on ? *on : add();
        hinbanData p;
        p.kigou = symbol;
        p.hinban = QStringLiteral("LX-") + symbol;
        p.lampNameJp = QStringLiteral("LED 20W");
        p.inputWatts = watts;
        p.daisuuOverride = count;
        p.iesName = QStringLiteral("x.ies"); // counts as a luminaire
        row.setHinban(p);
        return *row.getHinban();
    }

    // Refers to the most recently added row, or to the placeholder if nothing was added yet.
    luxData& last() { return *rows_.back(); }
    // Adds a row holding neither a room nor a luminaire.
    void empty() { add(); }

    // The placeholder stays at index 0, so each pointer's index equals its sheet row number.
    std::vector<const luxData*> pointers() const
    {
        std::vector<const luxData*> out;
        for (const auto& r : rows_)
            out.push_back(r.get());
        return out;
    }
    // Includes the placeholder: one room and one luminaire give 3.
    int used() const { return int(rows_.size()); }

private:
    luxData& add()
    {
        rows_.push_back(std::make_unique<luxData>());
        return *rows_.back();
    }
    // Holding rows through unique_ptr keeps each luxData at a fixed address while the vector
    // grows, so references returned by room, kigu and last, and the pointer passed as on, stay
    // valid.
    std::vector<std::unique_ptr<luxData>> rows_;
};

// Each test gets a fresh TfmCECL; at reads the text of one cell by column and row.
class CeclTest : public ::testing::Test {
protected:
    TfmCECL table;

    void fill(const Sheet& sheet) { table.fillCecL(sheet.pointers(), sheet.used()); }
    QString at(int column, int row) const { return table.cell(column, row); }
};

// A room row reports kind 0 and a luminaire row kind 1; a row carrying both reports 10.
TEST_F(CeclTest, RowKindsOfTheSheetRecords)
{
    Sheet sheet;
    sheet.room(QStringLiteral("1F"), QStringLiteral("A"));
    EXPECT_EQ(sheet.last().getKind(), 0);
    sheet.kigu(QStringLiteral("A"), 40, 10);
    EXPECT_EQ(sheet.last().getKind(), 1);
}

// Worked figures for one 10×10 room at Ws 20, 3000 h and F 0.9 with ten 40 W units: area 100.0,
// power 40×10 = 400.0, power per area 400/100 = 4.0, column 12 is 400×3000/1000 = 1200.0, column
// 17 is that times 0.9 = 1080.0, column 18 is 20×100×3000/1000 = 6000.0, and column 19 is
// 1080/6000 = 0.18.
TEST_F(CeclTest, WorkedExampleOfOneRoomWithOneLuminaire)
{
    Sheet sheet;
    sheet.room(QStringLiteral("1F"), QStringLiteral("事務室"));
    sheet.kigu(QStringLiteral("A"), 40, 10);
    fill(sheet);

    // The single luminaire stands on its room's row.
    const std::vector<std::pair<int, const char*>> row1 = { { 0, "1F" }, { 1, "事務室" }, { 2, "20" }, { 3, "3000" },
        { 4, "100.0" }, { 5, "A" }, { 6, "LX-A" }, { 7, "LED 20W" }, { 8, "40.0" }, { 9, "10" }, { 10, "400.0" },
        { 11, "4.0" }, { 12, "1200.0" }, { 13, "" }, { 14, "0.90" }, { 15, "1.00" }, { 16, "1.00" }, { 17, "1080.0" },
        { 18, "6000.0" }, { 19, "0.18" } };
    // Each expected pair is checked by column so a failure names the column.
    for (const auto& [column, text] : row1)
        EXPECT_EQ(at(column, 1), QString::fromUtf8(text)) << "column " << column;

    // Floor subtotal (rows 2..4, the text on the middle one) and the grand total.
    EXPECT_EQ(at(1, 3), QStringLiteral("1F 合計"));
    // With a single room the floor subtotal's Es and CEC/L equal the room's own.
    EXPECT_EQ(at(18, 3), QStringLiteral("6000.0"));
    EXPECT_EQ(at(19, 3), QStringLiteral("0.18"));
    // The three subtotal rows are drawn short, at 0.6 of the default height truncated to int.
    for (int r = 2; r <= 4; ++r)
        EXPECT_EQ(table.rowHeight(r), int(0.6 * table.defaultRowHeight())) << r;
    // The grand total row follows the subtotal block, so it lands on row 5; its label begins with
    // a space.
    EXPECT_EQ(at(1, 5), QStringLiteral(" 合計"));
    EXPECT_EQ(at(4, 5), QStringLiteral("100.0"));
    EXPECT_EQ(at(10, 5), QStringLiteral("400.0"));
    EXPECT_EQ(at(11, 5), QStringLiteral("4.0"));
    EXPECT_EQ(at(12, 5), QStringLiteral("1200.0"));
    EXPECT_EQ(at(17, 5), QStringLiteral("1080.0"));
    EXPECT_EQ(at(19, 5), QStringLiteral("0.18"));
    // Row 0, the room on row 1, subtotal rows 2..4 and the total on row 5 make six rows.
    EXPECT_EQ(table.rowCount(), 6);

    EXPECT_EQ(table.labBikou->text(), QStringLiteral("計算の簡略化ﾀｲﾌﾟ：□なし　□館緑化Ⅰ　■簡略化Ⅱ　□簡略化Ⅲ"));
    // The summary multiplies both sums by 9760 KJ/kWh: 1080×9760 KJ = 10540.8 MJ and 6000×9760 KJ
    // = 58560.0 MJ.
    EXPECT_EQ(table.labKJ_KWJ->text(),
        QStringLiteral("(1)一次ｴﾈﾙｷﾞｰ換算値：9760KJ/kWh   ΣEt×(1)：10540.8MJ  ΣEs×(1)：58560.0MJ  "));
}

TEST_F(CeclTest, TwoLuminairesShowTheBreakdownUnderTheRoom)
{
    Sheet sheet;
    sheet.room(QStringLiteral("1F"), QStringLiteral("会議室"));
    sheet.kigu(QStringLiteral("A"), 40, 10);
    sheet.kigu(QStringLiteral("B"), 20, 5);
    fill(sheet);
    // With more than one luminaire the room row is shortened to 0.8 of the default height and
    // carries only the sums.
    EXPECT_EQ(table.rowHeight(1), int(0.8 * table.defaultRowHeight()));
    EXPECT_EQ(at(1, 2), QStringLiteral("(内訳)"));
    EXPECT_EQ(at(5, 2), QStringLiteral("A"));
    EXPECT_EQ(at(5, 3), QStringLiteral("B"));
    EXPECT_EQ(at(10, 1), QStringLiteral("500.0")); // 400 + 100
    EXPECT_EQ(at(17, 1), QStringLiteral("1350.0")); // 3000 x 500 x 0.9 / 1000
    EXPECT_EQ(at(19, 1), QStringLiteral("0.23")); // 1350 / 6000 = 0.225
    // The breakdown rows keep the full default height.
    EXPECT_EQ(table.rowHeight(2), table.defaultRowHeight());
}

// Room B is 5×4 = 20.0 with Es 20×20×3000/1000 = 1200.0 and no luminaire, so its power columns
// stay blank while its floor subtotal prints zeros. The totals are area 100+20 = 120.0, Es
// 6000+1200 = 7200.0 and CEC/L 1080/7200 = 0.15.
TEST_F(CeclTest, RoomsOnTwoFloorsGetTheirOwnSubtotals)
{
    Sheet sheet;
    sheet.room(QStringLiteral("1F"), QStringLiteral("A"));
    sheet.kigu(QStringLiteral("A"), 40, 10);
    sheet.room(QStringLiteral("2F"), QStringLiteral("B"), 5, 4);
    fill(sheet);
    // 1: room A, 2..4: 1F subtotal, 5: room B (no luminaire), 6..8: 2F subtotal, 9: total.
    EXPECT_EQ(at(1, 3), QStringLiteral("1F 合計"));
    EXPECT_EQ(at(1, 5), QStringLiteral("B"));
    EXPECT_EQ(at(4, 5), QStringLiteral("20.0"));
    EXPECT_EQ(at(18, 5), QStringLiteral("1200.0"));
    for (int column : { 10, 11, 12, 17, 19 })
        EXPECT_EQ(at(column, 5), QString()) << column;
    EXPECT_EQ(at(1, 7), QStringLiteral("2F 合計"));
    EXPECT_EQ(at(4, 7), QStringLiteral("20.0"));
    EXPECT_EQ(at(10, 7), QStringLiteral("0.0"));
    EXPECT_EQ(at(19, 7), QStringLiteral("0.00"));
    EXPECT_EQ(at(1, 9), QStringLiteral(" 合計"));
    EXPECT_EQ(at(4, 9), QStringLiteral("120.0"));
    EXPECT_EQ(at(18, 9), QStringLiteral("7200.0"));
    EXPECT_EQ(at(19, 9), QStringLiteral("0.15"));
}

// With no room the table still holds one subtotal block with its label on row 2, under the floor
// "---", and the total on row 4. A zero area or zero Es prints "---" in the ratio columns, and
// rows 0..4 make five rows.
TEST_F(CeclTest, EmptySheetGivesOneSubtotalAndTheTotal)
{
    Sheet sheet;
    sheet.empty();
    sheet.empty();
    fill(sheet);
    EXPECT_EQ(at(1, 2), QStringLiteral("--- 合計"));
    EXPECT_EQ(at(4, 2), QStringLiteral("0.0"));
    EXPECT_EQ(at(11, 2), QStringLiteral("---"));
    EXPECT_EQ(at(19, 2), QStringLiteral("---"));
    EXPECT_EQ(at(1, 4), QStringLiteral(" 合計"));
    EXPECT_EQ(at(19, 4), QStringLiteral("---"));
    EXPECT_EQ(table.rowCount(), 5);
}

// q1 scales only Es: 6000×1.3 = 7800.0 and 1080/7800 ≈ 0.138, which prints as 0.14, while column
// 15 stays 1.00 either way.
TEST_F(CeclTest, EquipmentFactorChangesEsButNotTheShownQ1)
{
    for (double q1 : { 1.0, 1.3 }) {
        Sheet sheet;
        sheet.room(QStringLiteral("1F"), QStringLiteral("A")).q1 = q1;
        sheet.kigu(QStringLiteral("A"), 40, 10);
        fill(sheet);
        EXPECT_EQ(at(18, 1), q1 > 1 ? QStringLiteral("7800.0") : QStringLiteral("6000.0"));
        EXPECT_EQ(at(19, 1), q1 > 1 ? QStringLiteral("0.14") : QStringLiteral("0.18"));
        EXPECT_EQ(at(15, 1), QStringLiteral("1.00"));
    }
}

// Room B's row also holds luminaire B, and C follows it, so B gets a breakdown on rows 3 and 4.
// Its power is 20×10 + 10×10 = 300.0, and the subtotal, moved down to rows 5..7 with its label on
// 6, sums 400+300 = 700.0.
TEST_F(CeclTest, RoomAndLuminaireOnOneRowIsARoomCarryingItsFirstLuminaire)
{
    Sheet sheet;
    sheet.room(QStringLiteral("1F"), QStringLiteral("A"));
    sheet.kigu(QStringLiteral("A"), 40, 10);
    sheet.room(QStringLiteral("1F"), QStringLiteral("B"));
    sheet.kigu(QStringLiteral("B"), 20, 10, &sheet.last());
    // Guards the premise that a row given both a room and a luminaire reports kind 10.
    ASSERT_EQ(sheet.last().getKind(), 10);
    sheet.kigu(QStringLiteral("C"), 10, 10);
    fill(sheet);
    // Room A keeps only its own luminaire.
    EXPECT_EQ(at(10, 1), QStringLiteral("400.0"));
    // Room B on row 2 with its two luminaires below.
    EXPECT_EQ(at(1, 2), QStringLiteral("B"));
    EXPECT_EQ(at(1, 3), QStringLiteral("(内訳)"));
    EXPECT_EQ(at(5, 3), QStringLiteral("B"));
    EXPECT_EQ(at(5, 4), QStringLiteral("C"));
    EXPECT_EQ(at(10, 2), QStringLiteral("300.0"));
    EXPECT_EQ(at(1, 6), QStringLiteral("1F 合計"));
    EXPECT_EQ(at(10, 6), QStringLiteral("700.0"));
}

// A lone combined row shows the room and its luminaire together on row 1, with the same 0.18 as
// separate rows.
TEST_F(CeclTest, SingleCombinedRowHoldsRoomAndLuminaire)
{
    Sheet sheet;
    sheet.room(QStringLiteral("1F"), QStringLiteral("A"));
    sheet.kigu(QStringLiteral("A"), 40, 10, &sheet.last());
    fill(sheet);
    EXPECT_EQ(at(1, 1), QStringLiteral("A"));
    EXPECT_EQ(at(5, 1), QStringLiteral("A"));
    EXPECT_EQ(at(19, 1), QStringLiteral("0.18"));
}

// The 300 W of X before any room is not counted: the total on row 5 holds only room A's 400.0.
TEST_F(CeclTest, LuminaireBeforeAnyRoomIsLeftOut)
{
    Sheet sheet;
    sheet.kigu(QStringLiteral("X"), 100, 3);
    sheet.room(QStringLiteral("1F"), QStringLiteral("A"));
    sheet.kigu(QStringLiteral("A"), 40, 10);
    fill(sheet);
    EXPECT_EQ(at(1, 1), QStringLiteral("A"));
    EXPECT_EQ(at(5, 1), QStringLiteral("A"));
    EXPECT_EQ(at(10, 5), QStringLiteral("400.0"));
}

// A zero width makes the area zero, so power per area and CEC/L print "---" while Et (1080.0) is
// still computed. With Ws 0 instead, Es is 0.0 and only CEC/L turns to "---".
TEST_F(CeclTest, ZeroAreaOrZeroEsShowsDashes)
{
    Sheet sheet;
    sheet.room(QStringLiteral("1F"), QStringLiteral("A"), 0, 10);
    sheet.kigu(QStringLiteral("A"), 40, 10);
    fill(sheet);
    EXPECT_EQ(at(11, 1), QStringLiteral("---"));
    EXPECT_EQ(at(19, 1), QStringLiteral("---"));
    EXPECT_EQ(at(17, 1), QStringLiteral("1080.0"));

    Sheet zeroWs;
    zeroWs.room(QStringLiteral("1F"), QStringLiteral("A")).ws = 0;
    zeroWs.kigu(QStringLiteral("A"), 40, 10);
    fill(zeroWs);
    EXPECT_EQ(at(18, 1), QStringLiteral("0.0"));
    EXPECT_EQ(at(19, 1), QStringLiteral("---"));
    EXPECT_EQ(at(11, 1), QStringLiteral("4.0"));
}

// The same table is filled twice, so the second fill must shrink it. In the two-floor fill, row 7
// was a short subtotal row; it must get the default height back, and row 9 now lies past the end
// and reads as empty.
TEST_F(CeclTest, RefillLeavesNoRowsOrHeightsOfTheLastFill)
{
    Sheet two;
    two.room(QStringLiteral("1F"), QStringLiteral("A"));
    two.kigu(QStringLiteral("A"), 40, 10);
    two.room(QStringLiteral("2F"), QStringLiteral("B"));
    two.kigu(QStringLiteral("B"), 40, 10);
    fill(two);
    Sheet one;
    one.room(QStringLiteral("1F"), QStringLiteral("A"));
    one.kigu(QStringLiteral("A"), 40, 10);
    one.kigu(QStringLiteral("B"), 40, 10);
    fill(one);
    // 1 room, 2 and 3 its luminaires, 4..6 the subtotal, 7 the total (a short subtotal row before).
    EXPECT_EQ(table.rowCount(), 8);
    EXPECT_EQ(at(1, 7), QStringLiteral(" 合計"));
    EXPECT_EQ(table.rowHeight(7), table.defaultRowHeight());
    EXPECT_EQ(at(1, 9), QString());
}

// ---------------------------------------------------------------------------
// The print

class CeclPrintTest : public CeclTest {
protected:
    // The canvas resolution of 600 matches the 600-per-25.4-mm factor in mm().
    TePaint paint;
    kv::RecordingCanvas canvas { 600 };
    std::vector<size_t> pageStarts; // record index where each page begins

    // Each time drawCecLPages calls the callback, the current record count is noted as the start
    // of a new page. Returning true lets drawing continue. The final push closes the last page, so
    // pageStarts ends with one more entry than there are pages.
    int print()
    {
        paint.setCanvas(&canvas);
        pageStarts = { 0 };
        const int pages = table.drawCecLPages([this] {
            pageStarts.push_back(canvas.records().size());
            return true;
        });
        pageStarts.push_back(canvas.records().size());
        return pages;
    }
    // Pages are numbered from 1; the page's text records lie between its two entries in
    // pageStarts.
    QStringList pageTexts(int page) const
    {
        QStringList out;
        for (size_t i = pageStarts[size_t(page) - 1]; i < pageStarts[size_t(page)]; ++i)
            if (canvas.records()[i].op == Op::Text)
                out.append(canvas.records()[i].text);
        return out;
    }
    // Converts millimetres to canvas units at 600 per inch, e.g. 25.4 mm gives 600.
    int mm(double v) const { return int(v * 600 / 25.4); }
};

TEST_F(CeclPrintTest, OnePageWithHeaderBandsAndSummary)
{
    Sheet sheet;
    sheet.room(QStringLiteral("1F"), QStringLiteral("A"));
    sheet.kigu(QStringLiteral("A"), 40, 10);
    fill(sheet);
    table.labKenmei->setText(QStringLiteral("件名：本社ビル"));
    table.labTantou->setText(QStringLiteral("担当者名：山田"));
    table.txtDate->setText(QStringLiteral("2026/12/12"));
    ASSERT_EQ(print(), 1);
    const QStringList texts = pageTexts(1);
    for (const char* t :
        { "CEC/L計算表", "担当者名：山田", "作成日：2026/12/12", "件名：本社ビル", "P.1", "ﾌﾛｱ", "標準照明", "消費電力",
            "WsxAxT", "xF/1000", "(1)一次エネルギー換算値", "9760", "KJ/kWh", "ΣEt/ΣEs", "10540.8", "58560", "0.2" })
        EXPECT_TRUE(texts.contains(QString::fromUtf8(t))) << t;

    // The rows start under the 23.5 mm header: the room row's name at y = 50.5 + 0.2.
    const auto it = std::find_if(canvas.records().begin(), canvas.records().end(),
        [](const Record& r) { return r.op == Op::Text && r.text == QStringLiteral("1F"); });
    ASSERT_NE(it, canvas.records().end());
    EXPECT_NEAR(it->points[1].y(), mm(50.7), 1);
    EXPECT_NEAR(it->points[1].x(), mm(8.4), 1);
    EXPECT_EQ(it->fontSize, 7);

    // The grand total's CEC/L cell is not printed in the table; the summary box is drawn.
    const auto rects = canvas.recordsOf(Op::Rectangle);
    // Exactly one rectangle is recorded on the whole page: the summary box, spanning 204 to 286 mm
    // from the paper's edge with a pen width of 6.
    ASSERT_EQ(rects.size(), 1u);
    EXPECT_NEAR(rects[0].points[0].x(), mm(8 + 196), 1);
    EXPECT_NEAR(rects[0].points[1].x(), mm(8 + 278), 2);
    EXPECT_EQ(rects[0].penWidth, 6);
}

// Thirty rooms on three floors (i / 10 gives 1F..3F), each with two luminaires, need several
// pages. The title is expected only on page 1 and the summary only on the last page, while the
// page number and subject appear on every page.
TEST_F(CeclPrintTest, LongSheetBreaksIntoNumberedPages)
{
    Sheet sheet;
    for (int i = 0; i < 30; ++i) {
        sheet.room(QStringLiteral("%1F").arg(1 + i / 10), QStringLiteral("R%1").arg(i));
        sheet.kigu(QStringLiteral("A"), 40, 10);
        sheet.kigu(QStringLiteral("B"), 20, 4);
    }
    fill(sheet);
    table.labKenmei->setText(QStringLiteral("件名：X"));
    const int pages = print();
    ASSERT_GE(pages, 3);
    EXPECT_EQ(int(pageStarts.size()) - 1, pages);
    for (int p = 1; p <= pages; ++p) {
        const QStringList texts = pageTexts(p);
        EXPECT_TRUE(texts.contains(QStringLiteral("P.%1").arg(p))) << p;
        EXPECT_TRUE(texts.contains(QStringLiteral("件名：X"))) << p;
        EXPECT_EQ(texts.contains(QStringLiteral("CEC/L計算表")), p == 1) << p;
        EXPECT_EQ(texts.contains(QStringLiteral("KJ/kWh")), p == pages) << p;
    }
    // Every table row is printed once, in order, across the pages.
    const std::vector<int>& starts = table.pageStarts();
    // The table's page list starts at the first data row, grows strictly page by page, and ends
    // with rowCount as the end marker.
    EXPECT_EQ(starts[1], 1);
    for (int p = 1; p <= pages; ++p)
        EXPECT_LT(starts[size_t(p)], starts[size_t(p) + 1]) << p;
    EXPECT_EQ(starts[size_t(pages) + 1], table.rowCount());
}

// One room with 70 breakdown rows cannot fit on a page, so the block must be split across pages
// and drawing must still end; the first luminaire appears on page 1.
TEST_F(CeclPrintTest, BlockLongerThanAPageIsSplitAndEnds)
{
    Sheet sheet;
    sheet.room(QStringLiteral("1F"), QStringLiteral("大部屋"));
    for (int i = 0; i < 70; ++i)
        sheet.kigu(QStringLiteral("K%1").arg(i), 10, 1);
    fill(sheet);
    const int pages = print();
    EXPECT_GE(pages, 4);
    EXPECT_LE(pages, 6);
    const std::vector<int>& starts = table.pageStarts();
    for (int p = 1; p <= pages; ++p)
        EXPECT_LT(starts[size_t(p)], starts[size_t(p) + 1]) << p;
    EXPECT_FALSE(pageTexts(1).filter(QStringLiteral("K0")).isEmpty());
}

TEST_F(CeclPrintTest, FloorSubtotalsAndTheGrandTotalStayOnThePaper)
{
    // Each floor's subtotal prints three short rows and the grand total one
    // more row: however many floors a page holds, its rows end by 190 mm
    // (50.5 + 139.5) and the summary box by 201 mm.
    struct Case {
        int floors;
        int roomsPerFloor;
    };
    // The cases vary both the number of floors and the rooms per floor, so the three short
    // subtotal rows fall at different places on each page.
    for (const Case& c : { Case { 9, 1 }, Case { 8, 1 }, Case { 12, 2 }, Case { 3, 4 }, Case { 10, 15 } }) {
        SCOPED_TRACE(std::to_string(c.floors) + " floors of " + std::to_string(c.roomsPerFloor));
        Sheet sheet;
        for (int f = 1; f <= c.floors; ++f)
            for (int i = 0; i < c.roomsPerFloor; ++i) {
                sheet.room(QStringLiteral("%1F").arg(f), QStringLiteral("R%1").arg(i));
                sheet.kigu(QStringLiteral("A"), 40, 10);
            }
        fill(sheet);
        // Records from the previous case would otherwise stay ahead of index 0, where print
        // expects the first page to begin.
        canvas.clear();
        const int pages = print();
        ASSERT_EQ(int(pageStarts.size()) - 1, pages);
        for (int p = 1; p <= pages; ++p) {
            int lowest = 0;
            int lowestRowLine = 0;
            for (size_t i = pageStarts[size_t(p) - 1]; i < pageStarts[size_t(p)]; ++i) {
                const Record& r = canvas.records()[i];
                for (const QPoint& q : r.points)
                    lowest = std::max(lowest, q.y());
                // Horizontal lines drawn with pen width 1 are taken as row rules; the lowest one
                // marks where the rows end.
                if (r.op == Op::Line && r.points[0].y() == r.points[1].y() && r.penWidth == 1)
                    lowestRowLine = std::max(lowestRowLine, r.points[0].y());
            }
            // One unit of slack allows for rounding in mm().
            EXPECT_LE(lowestRowLine, mm(190) + 1) << "page " << p;
            EXPECT_LE(lowest, mm(201) + 1) << "page " << p;
        }
        const std::vector<int>& starts = table.pageStarts();
        for (int p = 1; p <= pages; ++p)
            EXPECT_LT(starts[size_t(p)], starts[size_t(p) + 1]) << p;
        EXPECT_EQ(starts[size_t(pages) + 1], table.rowCount());
    }
}

// Stepping the room count from 10 to 40 moves the end of the first floor across several page
// boundaries.
TEST_F(CeclPrintTest, FloorSubtotalPrintsWithItsFloorsLastRoom)
{
    // However many rooms fill the first floor's pages, its subtotal follows
    // its last room onto that room's page, and no page carries subtotals alone.
    for (int rooms = 10; rooms <= 40; ++rooms) {
        SCOPED_TRACE(std::to_string(rooms) + " rooms on 1F");
        Sheet sheet;
        for (int i = 0; i < rooms; ++i) {
            sheet.room(QStringLiteral("1F"), QStringLiteral("R%1").arg(i));
            sheet.kigu(QStringLiteral("A"), 40, 10);
        }
        for (int i = 0; i < 3; ++i) {
            sheet.room(QStringLiteral("2F"), QStringLiteral("S%1").arg(i));
            sheet.kigu(QStringLiteral("B"), 20, 4);
        }
        fill(sheet);
        canvas.clear();
        const int pages = print();
        ASSERT_EQ(int(pageStarts.size()) - 1, pages);
        int lastRoomPage = 0, subtotalPage = 0;
        for (int p = 1; p <= pages; ++p) {
            const QStringList t = pageTexts(p);
            if (t.contains(QStringLiteral("R%1").arg(rooms - 1)))
                lastRoomPage = p;
            if (t.contains(QStringLiteral("1F 合計")))
                subtotalPage = p;
            // Room names are R0..R39 and S0..S2: a text of at most three characters starting with
            // R or S followed by a digit; luminaire symbols A and B do not match.
            const bool holdsARoom = std::any_of(t.begin(), t.end(), [](const QString& s) {
                return (s.startsWith(u'R') || s.startsWith(u'S')) && s.size() <= 3 && s.mid(1).toInt() >= 0
                    && s.at(1).isDigit();
            });
            EXPECT_TRUE(holdsARoom) << "page " << p << " holds no room: " << t.join(u'|').toStdString();
        }
        ASSERT_GT(lastRoomPage, 0);
        // The floor subtotal must print on the same page as the floor's last room.
        EXPECT_EQ(subtotalPage, lastRoomPage);
    }
}

// 320 rooms with five luminaires each need more than a hundred pages. The page list must hold
// every start: k entries, from starts[1] = 1 up to starts[k] = rowCount, which give k-1 pages.
TEST_F(CeclPrintTest, MoreThanAHundredPagesGrowThePageList)
{
    Sheet sheet;
    for (int room = 0; room < 320; ++room) {
        sheet.room(QStringLiteral("1F"), QStringLiteral("R%1").arg(room));
        for (int i = 0; i < 5; ++i)
            sheet.kigu(QStringLiteral("K%1").arg(i), 10, 1);
    }
    fill(sheet);
    // 139.5 is the height of the row band in millimetres, the same value the floor-subtotal test
    // uses.
    const int k = table.findCecLPageBreaks(139.5);
    ASSERT_GT(k - 1, 100);
    const std::vector<int>& starts = table.pageStarts();
    ASSERT_GE(int(starts.size()), k + 1);
    EXPECT_EQ(starts[1], 1);
    for (int p = 1; p < k; ++p)
        EXPECT_LT(starts[size_t(p)], starts[size_t(p) + 1]) << p;
    EXPECT_EQ(starts[size_t(k)], table.rowCount());
}

// The printer is shared through kv::printer(), so its orientation is set to portrait first to
// check that printing restores it.
TEST_F(CeclPrintTest, PrintsLandscapeToPdfAndGivesThePrinterBack)
{
    kvtest::WorkDir work;
    kvtest::ScriptedDialogs dialogs;
    TePaint context;
    Sheet sheet;
    sheet.room(QStringLiteral("1F"), QStringLiteral("A"));
    sheet.kigu(QStringLiteral("A"), 40, 10);
    fill(sheet);

    QPrinter& printer = kv::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Portrait);
    const QString path = work.file(QStringLiteral("cecl.pdf"));

    printer.setOutputFileName(path);
    // When the print dialog is answered no, nothing is written.
    dialogs.printAnswers = { false };
    table.btnInsatuClick();
    EXPECT_FALSE(QFile::exists(path));

    dialogs.printAnswers = { true };
    table.btnInsatuClick();
    // After a printed run the printer is back in portrait, and the paint context holds no canvas.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(context.canvas(), nullptr);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The PDF must contain exactly one page object, and its MediaBox must be A4 landscape.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
    // A4 landscape: 842 x 595 points.
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/MediaBox\\s*\\[0 0 842(\\.\\d+)? 595"))
                    .match(QString::fromLatin1(pdf))
                    .hasMatch());
    // Clears the output file name so later users of the shared printer do not write into this
    // test's work directory.
    printer.setOutputFileName(QString());
}

} // namespace
