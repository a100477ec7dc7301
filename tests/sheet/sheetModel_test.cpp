// SPDX-License-Identifier: GPL-3.0-or-later
// The headless sheet: cells from the records, editability, room block
// recalculation, the effective count, typed input and the list-price column.
#include "sheet/sheetModel.h"

#include "core/haikouTool.h"
#include "sheet/sheet_samples.h"
#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <utility>

namespace {

using C = SheetModel::Column;

using kvtest::office;
using kvtest::ownUProduct;

class SheetTest : public ::testing::Test {
protected:
    TeHaikou engine;
    SheetModel sheet;
    QStringList messages;

    void SetUp() override
    {
        engine.FormCreate();
        sheet.setMessageHandler([this](const QString& t) { messages << t; });
    }

    // Room in row @p row, with a luminaire of target @p lux in the same row.
    void putRoomAndKigu(int row, const roomData& room, const hinbanData& p, int lux)
    {
        sheet.record(row)->setRoom(room);
        hinbanData q = p;
        q.targetLux = lux;
        sheet.record(row)->setHinban(q);
    }
    void putKigu(int row, const hinbanData& p, int lux)
    {
        hinbanData q = p;
        q.targetLux = lux;
        sheet.record(row)->setHinban(q);
    }
    QString cell(int c, int r) const { return sheet.cell(c, r); }
};

TEST_F(SheetTest, ASheetWithoutTheEngineFailsLoudlyInEveryBuild)
{
    putRoomAndKigu(1, office(), ownUProduct(), 500);
    ASSERT_EQ(eHaikou, &engine);
    int heard = 0;
    QObject::connect(&sheet, &QAbstractItemModel::dataChanged, [&heard] { ++heard; });
    // Every way into the engine, most of them from inside the sheet's update batch.
    const std::pair<const char*, std::function<void()>> ways[] = {
        { "recalculation", [this] { sheet.recalcRoom(1); } },
        { "luminaire cells", [this] { sheet.showKiguCells(1); } },
        { "redraw", [this] { sheet.refreshSheet(); } },
        { "typed target", [this] { sheet.setEditText(C::ColTargetLux, 1, QStringLiteral("750")); } },
        { "deleted target", [this] { sheet.deleteCell(C::ColTargetLux, 1); } },
    };
    for (const auto& [name, way] : ways) {
        SCOPED_TRACE(name);
        eHaikou = nullptr;
        EXPECT_THROW(way(), std::logic_error);
        eHaikou = &engine;
        // The sheet goes on: the grid still hears of a changed cell.
        heard = 0;
        sheet.setCell(C::ColFloor, 5, QString::fromUtf8(name));
        EXPECT_EQ(heard, 1);
    }
    sheet.setEditText(C::ColTargetLux, 1, QStringLiteral("500"));
    sheet.finishEditText(C::ColTargetLux, 1);
    EXPECT_EQ(cell(C::ColDaisuu, 1), "17");
    EXPECT_TRUE(messages.isEmpty());
}

TEST_F(SheetTest, AMessageThatEndsInAnExceptionLeavesTheNextOneToBeShown)
{
    putRoomAndKigu(1, office(), ownUProduct(), 500);
    sheet.refreshSheet();
    int shown = 0;
    sheet.setMessageHandler([&shown](const QString&) {
        ++shown;
        throw std::runtime_error("the message box failed");
    });
    // A hang-down height no luminaire can have, said when its edit ends.
    for (int i = 0; i < 2; ++i) {
        sheet.setEditText(C::ColHangDown, 1, QStringLiteral("abc"));
        EXPECT_THROW(sheet.finishEditText(C::ColHangDown, 1), std::runtime_error);
        EXPECT_FALSE(sheet.showingMessage());
    }
    EXPECT_EQ(shown, 2);
}

TEST_F(SheetTest, ItemModelReportsChangedCellsAndRows)
{
    putRoomAndKigu(1, office(), ownUProduct(), 500);
    sheet.refreshSheet();
    std::vector<std::pair<QModelIndex, QModelIndex>> changed;
    std::vector<std::pair<int, int>> inserted, removed;
    QObject::connect(&sheet, &QAbstractItemModel::dataChanged,
        [&](const QModelIndex& a, const QModelIndex& b) { changed.emplace_back(a, b); });
    QObject::connect(&sheet, &QAbstractItemModel::rowsInserted,
        [&](const QModelIndex&, int a, int b) { inserted.emplace_back(a, b); });
    QObject::connect(&sheet, &QAbstractItemModel::rowsRemoved,
        [&](const QModelIndex&, int a, int b) { removed.emplace_back(a, b); });
    sheet.setCell(C::ColFloor, 3, QStringLiteral("x"));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_EQ(changed[0].first, sheet.index(2, C::ColFloor));
    EXPECT_EQ(sheet.data(sheet.index(2, C::ColFloor)).toString(), "x");
    // A typed value changes several cells of the row in one notification.
    changed.clear();
    sheet.setEditText(C::ColTargetLux, 1, QStringLiteral("750"));
    ASSERT_EQ(changed.size(), 1u);
    EXPECT_LE(changed[0].first.row(), 0);
    EXPECT_GE(changed[0].second.row(), 0);
    sheet.insertGridRows(2, 3);
    EXPECT_EQ(sheet.rowCount(), 203);
    EXPECT_EQ(sheet.recordCount(), 204);
    EXPECT_EQ(sheet.getRowKind(2), -1);
    EXPECT_EQ(sheet.getRowKind(1), 10);
    sheet.removeGridRows(2, 3);
    ASSERT_EQ(inserted.size(), 1u);
    ASSERT_EQ(removed.size(), 1u);
    EXPECT_EQ(inserted[0], std::make_pair(1, 3));
    EXPECT_EQ(removed[0], std::make_pair(1, 3));
    EXPECT_EQ(sheet.rowCount(), 200);
    EXPECT_EQ(sheet.flags(sheet.index(0, C::ColTargetLux)) & Qt::ItemIsEditable, Qt::ItemIsEditable);
    EXPECT_EQ(sheet.flags(sheet.index(0, C::ColHinban)) & Qt::ItemIsEditable, Qt::NoItemFlags);
}

TEST_F(SheetTest, NewSheetHas200NumberedRowsAndTheColumnTable)
{
    sheet.newSheet();
    EXPECT_EQ(sheet.gridRowCount(), 201);
    EXPECT_EQ(sheet.recordCount(), 201);
    EXPECT_EQ(cell(0, 1), "1");
    EXPECT_EQ(cell(0, 200), "200");
    EXPECT_EQ(sheet.columnCount(), 27);
    int sum = 0;
    for (int c = 0; c < SheetModel::ColumnCount; ++c)
        sum += SheetModel::columnWidth(c);
    EXPECT_EQ(sum, 1338);
    EXPECT_EQ(SheetModel::columnCaption(8), "/間口/X(m)");
    EXPECT_EQ(SheetModel::columnCaption(26), "備考");
    EXPECT_EQ(sheet.headerData(12, Qt::Horizontal).toString(), "作業面/高さ/h1(m)");
    EXPECT_EQ(sheet.countUsedRows(), 0);
    EXPECT_EQ(sheet.getRowKind(201), 2);
}

TEST_F(SheetTest, RefreshShowsRoomAndLuminaireCells)
{
    putRoomAndKigu(1, office(), ownUProduct(), 500);
    sheet.refreshSheet();
    const std::pair<int, const char*> expected[] = { { 1, "1F" }, { 2, "事務室" }, { 4, "DL-100" }, { 5, "LEDx2" },
        { 6, "3000" }, { 7, "500" }, { 8, "10" }, { 9, "10" }, { 10, "100" }, { 11, "3" }, { 12, "0.8" }, { 13, "" },
        { 14, "2.2" }, { 15, "2.27" }, { 16, "70" }, { 17, "50" }, { 18, "10" }, { 19, "0.6" }, { 20, "普通" },
        { 21, "0.85" }, { 22, "32.7" }, { 23, "17" }, { 25, "521" } };
    for (const auto& [c, text] : expected)
        EXPECT_EQ(cell(c, 1), QString::fromUtf8(text)) << "column " << c;
    EXPECT_EQ(sheet.countUsedRows(), 2);
}

TEST_F(SheetTest, LuminaireOnlyRowShowsArrowsAndEditsOnlyLuminaireColumns)
{
    sheet.record(1)->setRoom(office());
    putKigu(2, ownUProduct(), 500);
    sheet.refreshSheet();
    for (int c : { 8, 9, 10, 11, 12, 15, 16, 17, 18, 20 })
        EXPECT_EQ(cell(c, 2), "↑") << c;
    for (int c = 1; c < SheetModel::ColumnCount; ++c) {
        const bool luminaireInput = c == 3 || c == 7 || c == 13 || c == 24 || c == 26;
        EXPECT_EQ(sheet.isCellEditable(c, 2), luminaireInput) << c;
    }
}

TEST_F(SheetTest, EditabilityByRowKindAndColumnClass)
{
    sheet.record(1)->setRoom(office()); // kind 0
    putRoomAndKigu(2, office(), ownUProduct(), 0); // kind 10, own U
    hinbanData noOwnU = ownUProduct();
    noOwnU.ownRitu = -1;
    putRoomAndKigu(3, office(), noOwnU, 0); // kind 10 without own U
    const struct {
        int col, row;
        bool editable;
    } cases[] = {
        { 19, 1, false }, // room only: the product has no own U
        { 19, 2, false }, // an own U is shown, not typed: the sheet would not keep it
        { 19, 3, false },
        { 4, 2, false },
        { 8, 2, true },
        { 7, 1, true },
        { 1, 4, true }, // empty row: room and luminaire inputs
        { 7, 4, true },
        { 10, 4, false },
        { 3, 201, true }, // past the end
        { 14, 201, false },
    };
    for (const auto& x : cases)
        EXPECT_EQ(sheet.isCellEditable(x.col, x.row), x.editable) << x.col << "," << x.row;
}

TEST_F(SheetTest, ZeroSizesShowEmptyCellsButWorkPlaneZeroShowsZero)
{
    roomData r = office(0, 8, 2.7, 0);
    sheet.record(1)->setRoom(r);
    sheet.refreshSheet();
    EXPECT_EQ(cell(8, 1), "");
    EXPECT_EQ(cell(9, 1), "8");
    EXPECT_EQ(cell(12, 1), "0");
    EXPECT_EQ(cell(15, 1), "---");
}

// ---- Hang-down height ---------------------------------------------------

TEST_F(SheetTest, HangDownHeightTable)
{
    const struct {
        const char* h2;
        bool refused;
        const char* sourceHeight;
        double hangDown;
        double roomIndex;
    } cases[] = {
        { "", false, "2.2", 0, 100.0 / (20 * 2.2) },
        { "0.3", false, "1.9", 0.3, 100.0 / (20 * 1.9) },
        { "2.2", false, "0", 2.2, 0 },
        { "2.3", true, "", 0, 0 },
        { "abc", true, "", 0, 0 },
        { "-", true, "", 0, 0 },
        { "-0.1", true, "", 0, 0 },
        // Full-width digits count as in every other cell.
        { "０.３", false, "1.9", 0.3, 100.0 / (20 * 1.9) },
    };
    for (const auto& x : cases) {
        sheet.newSheet();
        messages.clear();
        putRoomAndKigu(1, office(), ownUProduct(), 500);
        sheet.refreshSheet();
        sheet.setCell(C::ColSourceHeight, 1, QStringLiteral("old"));
        sheet.record(1)->getHinban()->hangDown = 0;
        sheet.setEditText(C::ColHangDown, 1, QString::fromUtf8(x.h2));
        EXPECT_TRUE(messages.isEmpty()) << x.h2;
        if (x.refused) {
            // Nothing is said while typing; what the height feeds cannot be known.
            EXPECT_EQ(cell(C::ColSourceHeight, 1), "---") << x.h2;
            EXPECT_EQ(cell(C::ColDaisuu, 1), "---") << x.h2;
            EXPECT_EQ(cell(C::ColArea, 1), "100") << x.h2;
            sheet.finishEditText(C::ColHangDown, 1);
            EXPECT_EQ(messages, QStringList { SheetModel::hangDownMessage() }) << x.h2;
            EXPECT_EQ(cell(C::ColHangDown, 1), "") << x.h2;
            EXPECT_EQ(cell(C::ColSourceHeight, 1), "old") << x.h2;
            EXPECT_DOUBLE_EQ(sheet.record(1)->getHinban()->hangDown, 0) << x.h2;
        } else {
            sheet.finishEditText(C::ColHangDown, 1);
            EXPECT_TRUE(messages.isEmpty()) << x.h2;
            EXPECT_EQ(cell(C::ColSourceHeight, 1), x.sourceHeight) << x.h2;
            EXPECT_DOUBLE_EQ(sheet.record(1)->getHinban()->hangDown, x.hangDown) << x.h2;
            if (x.roomIndex > 0) {
                EXPECT_NEAR(engine.getRoomIndex(), x.roomIndex, 1e-12) << x.h2;
            }
        }
    }
}

TEST_F(SheetTest, AHeightThatLeavesNoRoomForAHangingLuminaireIsRefusedWhenItsEditIsFinished)
{
    // 3 m ceiling, working plane 0.8 m, a luminaire hanging 1.5 m in the second row.
    putRoomAndKigu(1, office(), ownUProduct(), 500);
    putKigu(2, ownUProduct(), 500);
    sheet.refreshSheet();
    sheet.setEditText(C::ColHangDown, 2, QStringLiteral("1.5"));
    sheet.finishEditText(C::ColHangDown, 2);
    ASSERT_TRUE(messages.isEmpty());
    const QString count = cell(C::ColDaisuu, 2);
    const struct {
        int col;
        const char* typed;
        bool refused;
    } cases[] = {
        { C::ColHeight, "2.2", true }, // 2.2 - 0.8 < 1.5
        { C::ColHeight, "2.3", false },
        { C::ColWorkPlane, "1.6", true },
        { C::ColWorkPlane, "1.5", false },
        // A ceiling below the working plane leaves no luminaire room, whether
        // or not the lumen method can use the room.
        { C::ColHeight, "0.5", true },
    };
    for (const auto& x : cases) {
        SCOPED_TRACE(std::to_string(x.col) + " typed " + x.typed);
        messages.clear();
        const QString kept = cell(x.col, 1);
        sheet.setEditText(x.col, 1, QString::fromUtf8(x.typed));
        EXPECT_TRUE(messages.isEmpty());
        if (x.refused) {
            EXPECT_EQ(cell(C::ColSourceHeight, 2), "---");
        }
        sheet.finishEditText(x.col, 1);
        if (x.refused) {
            EXPECT_EQ(messages, QStringList { SheetModel::hangDownMessage() });
            EXPECT_EQ(cell(x.col, 1), kept);
            EXPECT_EQ(cell(C::ColDaisuu, 2), count);
        } else {
            EXPECT_TRUE(messages.isEmpty());
            EXPECT_EQ(cell(x.col, 1), QString::fromUtf8(x.typed));
        }
        sheet.setEditText(x.col, 1, kept);
        sheet.finishEditText(x.col, 1);
    }
}

TEST_F(SheetTest, ABadHangDownFromADocumentIsReportedOncePerEntryAndStopsTheBlock)
{
    putRoomAndKigu(1, office(), ownUProduct(), 500);
    putKigu(2, ownUProduct(), 500);
    sheet.refreshSheet();
    // A hang-down height no luminaire can have, as a document may hold it.
    sheet.setCell(C::ColHangDown, 1, QStringLiteral("-.5"));
    sheet.setCell(C::ColDaisuu, 2, QStringLiteral("kept"));
    sheet.setEditText(C::ColTargetLux, 2, QStringLiteral("6"));
    sheet.setEditText(C::ColTargetLux, 2, QStringLiteral("60"));
    // Nothing is said while the value is typed: it is said when its edit ends.
    EXPECT_EQ(messages.size(), 0);
    EXPECT_EQ(cell(C::ColDaisuu, 2), "kept"); // rows below keep their cells
    sheet.finishEditText(C::ColTargetLux, 2);
    EXPECT_EQ(messages, QStringList { SheetModel::hangDownMessage() });
    EXPECT_EQ(cell(C::ColTargetLux, 2), "60"); // the value typed is kept
    // Typing into another cell of the stopped block is a new entry, said once.
    sheet.setEditText(C::ColDaisuuOverride, 2, QStringLiteral("3"));
    EXPECT_EQ(messages.size(), 1);
    sheet.finishEditText(C::ColDaisuuOverride, 2);
    EXPECT_EQ(messages.size(), 2);
    // Typed right, the block is computed again: 60 lx needs 2 of them.
    sheet.setEditText(C::ColHangDown, 1, QStringLiteral("0.5"));
    sheet.finishEditText(C::ColHangDown, 1);
    EXPECT_EQ(messages.size(), 2);
    EXPECT_EQ(cell(C::ColDaisuu, 2), "2");
}

// ---- Effective count --------------------------------------------------------

TEST_F(SheetTest, CountOverrideTable)
{
    // 17 luminaires needed; each gives 6000 x 0.6 x 0.85 / 100 = 30.6 lx.
    const struct {
        const char* text;
        int count;
        const char* lux;
    } cases[] = {
        { "", 17, "521" },
        { "0", 0, "0" },
        { "1", 1, "31" },
        { "2", 2, "62" },
        { "5", 5, "153" },
        { "abc", 17, "521" },
        { "-2", 17, "521" },
        { "５", 5, "153" },
        { "2.5", 17, "521" },
    };
    for (const auto& x : cases) {
        sheet.newSheet();
        putRoomAndKigu(1, office(), ownUProduct(), 500);
        sheet.refreshSheet();
        sheet.setEditText(C::ColDaisuuOverride, 1, QString::fromUtf8(x.text));
        sheet.finishEditText(C::ColDaisuuOverride, 1);
        EXPECT_EQ(sheet.getEffectiveDaisuu(1), x.count) << x.text;
        EXPECT_EQ(cell(C::ColDaisuu, 1), "17") << x.text;
        EXPECT_EQ(cell(C::ColLux, 1), x.lux) << x.text;
        EXPECT_EQ(sheet.record(1)->getHinban()->daisuuOverride, x.count) << x.text;
    }
}

TEST_F(SheetTest, StoredCountIsTheOneJustUsed)
{
    putRoomAndKigu(1, office(), ownUProduct(), 500);
    sheet.refreshSheet();
    EXPECT_EQ(sheet.record(1)->getHinban()->daisuuOverride, 17);
    // 1000 lx needs 32.68 luminaires.
    sheet.setEditText(C::ColTargetLux, 1, QStringLiteral("1000"));
    EXPECT_EQ(cell(C::ColDaisuu, 1), "33");
    EXPECT_EQ(sheet.record(1)->getHinban()->daisuuOverride, 33);
    EXPECT_EQ(sheet.record(1)->getHinban()->targetLux, 1000);
    EXPECT_EQ(cell(C::ColLux, 1), "1010"); // 33 x 30.6 = 1009.8
}

TEST_F(SheetTest, TargetIlluminanceIsTheWholeNumberShown)
{
    putRoomAndKigu(1, office(), ownUProduct(), 500);
    sheet.refreshSheet();
    sheet.setEditText(C::ColTargetLux, 1, QStringLiteral("７５０"));
    sheet.finishEditText(C::ColTargetLux, 1);
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(sheet.record(1)->getHinban()->targetLux, 750);
    // 750 x 100 / 3060 = 24.51 luminaires, 49.02 lamps.
    EXPECT_EQ(cell(C::ColDaisuu, 1), "25");
    EXPECT_EQ(cell(C::ColLampTotal, 1), "49");
    EXPECT_NEAR(sheet.record(1)->getHinban()->lampTotal, 2 * 750.0 * 100 / 3060, 1e-9);
    // No target: the count cells empty, the lamp total stays.
    sheet.setEditText(C::ColTargetLux, 1, QString());
    EXPECT_EQ(cell(C::ColDaisuu, 1), "");
    EXPECT_EQ(cell(C::ColLampTotal, 1), "");
    EXPECT_NEAR(sheet.record(1)->getHinban()->lampTotal, 2 * 750.0 * 100 / 3060, 1e-9);
}

TEST_F(SheetTest, NoLightGivesZeroCountsWithoutADivisionByZero)
{
    const struct {
        const char* what;
        double lumens;
        int kiguType;
    } cases[] = { { "no flux", 0, 2 }, { "maintenance factor 0", 3000, 12 } };
    for (const auto& x : cases) {
        sheet.newSheet();
        hinbanData p = ownUProduct();
        p.lumens = x.lumens;
        p.kiguType = x.kiguType;
        putRoomAndKigu(1, office(), p, 500);
        putKigu(2, ownUProduct(), 500);
        sheet.refreshSheet();
        // The engine gives 0 for such a luminaire, and the cells show it.
        EXPECT_EQ(cell(C::ColDaisuu, 1), "0") << x.what;
        EXPECT_EQ(cell(C::ColLampTotal, 1), "0") << x.what;
        EXPECT_EQ(cell(C::ColLux, 1), "0") << x.what;
        EXPECT_EQ(sheet.record(1)->getHinban()->daisuuOverride, 0) << x.what;
        EXPECT_EQ(cell(C::ColDaisuu, 2), "17") << x.what; // the block goes on
    }
}

TEST_F(SheetTest, OwnUtilisationFactorZeroStopsTheBlock)
{
    hinbanData p = ownUProduct();
    p.ownRitu = 0;
    putRoomAndKigu(1, office(), p, 500);
    putKigu(2, ownUProduct(), 500);
    sheet.refreshSheet();
    sheet.setCell(C::ColDaisuu, 2, QStringLiteral("kept"));
    sheet.recalcRoom(2);
    EXPECT_EQ(cell(C::ColRitu, 1), "---");
    EXPECT_EQ(cell(C::ColDaisuu, 1), "---");
    EXPECT_EQ(cell(C::ColLux, 1), "---");
    EXPECT_EQ(cell(C::ColDaisuu, 2), "kept");
}

TEST_F(SheetTest, InvalidRoomBlockShowsDashes)
{
    const struct {
        const char* what;
        roomData room;
        const char* area;
    } cases[] = {
        { "no height", office(10, 10, 0, 0.8), "100" },
        { "no depth", office(3, 0, 0, 0), "---" },
        { "work plane above ceiling", office(10, 10, 2, 2.5), "100" },
    };
    for (const auto& x : cases) {
        sheet.newSheet();
        sheet.record(1)->setRoom(x.room);
        putKigu(2, ownUProduct(), 500);
        sheet.refreshSheet();
        EXPECT_EQ(cell(C::ColArea, 1), x.area) << x.what;
        EXPECT_EQ(cell(C::ColRoomIndex, 1), "---") << x.what;
        EXPECT_EQ(cell(C::ColLux, 1), "---") << x.what;
        for (int c : { 19, 23, 25 })
            EXPECT_EQ(cell(c, 2), "---") << x.what << " column " << c;
    }
}

TEST_F(SheetTest, EditingOneBlockLeavesTheOtherUntouched)
{
    putRoomAndKigu(1, office(), ownUProduct(), 500);
    putKigu(2, ownUProduct(), 500);
    putRoomAndKigu(3, office(20, 10), ownUProduct(), 300);
    putKigu(4, ownUProduct(), 300);
    sheet.refreshSheet();
    // Marks in the first block show whether it is written again.
    for (int r : { 1, 2 })
        for (int c : { 19, 21, 22, 23, 25 })
            sheet.setCell(c, r, QStringLiteral("mark"));
    sheet.setEditText(C::ColTargetLux, 4, QStringLiteral("600"));
    for (int r : { 1, 2 })
        for (int c : { 19, 21, 22, 23, 25 })
            EXPECT_EQ(cell(c, r), "mark") << r << "," << c;
    // 600 x 200 / 3060 = 39.2
    EXPECT_EQ(cell(C::ColDaisuu, 4), "40");
    // Editing the first block reaches only the first block.
    sheet.setCell(C::ColDaisuu, 4, QStringLiteral("mark"));
    sheet.setEditText(C::ColTargetLux, 2, QStringLiteral("500"));
    EXPECT_EQ(cell(C::ColDaisuu, 2), "17");
    EXPECT_EQ(cell(C::ColDaisuu, 4), "mark");
}

TEST_F(SheetTest, RecalculationSignalsTheChangeEvenWithoutARoom)
{
    int changes = 0;
    bool cecl = true;
    QObject::connect(&sheet, &SheetModel::recalculated, [&] { ++changes; });
    QObject::connect(&sheet, &SheetModel::ceclEnabled, [&](bool on) { cecl = on; });
    putKigu(3, ownUProduct(), 500);
    sheet.recalcRoom(3);
    EXPECT_EQ(changes, 1);
    EXPECT_FALSE(cecl);
    EXPECT_EQ(cell(C::ColDaisuu, 3), "");
}

// ---- Typed input ------------------------------------------------------------

TEST_F(SheetTest, TypingRoomColumnsRegistersTheRoom)
{
    const struct {
        int col;
        const char* text;
        bool registers;
    } cases[] = {
        { 1, "2F", true },
        { 2, "会議室", true },
        { 8, "3", true },
        { 9, "4", true },
        { 11, "2.7", true },
        { 12, "0.8", false },
        { 16, "50", true },
        { 17, "30", true },
        { 18, "10", true },
        { 8, "", false },
    };
    for (const auto& x : cases) {
        sheet.newSheet();
        sheet.setEditText(x.col, 5, QString::fromUtf8(x.text));
        EXPECT_EQ(sheet.record(5)->hasRoom(), x.registers) << x.col << " " << x.text;
    }
}

TEST_F(SheetTest, TypingAWidthIntoAnEmptyRowGivesAnInvalidRoom)
{
    sheet.setEditText(C::ColWidth, 5, QStringLiteral("3"));
    const roomData& r = *sheet.record(5)->getRoom();
    EXPECT_EQ(r.registered, 1);
    EXPECT_DOUBLE_EQ(r.width, 3);
    EXPECT_DOUBLE_EQ(r.depth, 0);
    EXPECT_DOUBLE_EQ(r.height, 0);
    EXPECT_EQ(cell(C::ColArea, 5), "---");
    EXPECT_EQ(cell(C::ColRoomIndex, 5), "---");
    EXPECT_EQ(cell(C::ColLux, 5), "---");
    // The work plane alone keeps the row empty.
    sheet.setEditText(C::ColWorkPlane, 6, QStringLiteral("0.8"));
    EXPECT_FALSE(sheet.record(6)->hasRoom());
    EXPECT_DOUBLE_EQ(sheet.record(6)->getRoom()->workPlane, 0.8);
    EXPECT_DOUBLE_EQ(sheet.record(6)->getRoom()->width, 0);
}

TEST_F(SheetTest, TypedRoomSizesFollowIntoAreaAndIndex)
{
    sheet.setEditText(C::ColWidth, 1, QStringLiteral("１２．５"));
    sheet.setEditText(C::ColDepth, 1, QStringLiteral("8"));
    sheet.setEditText(C::ColHeight, 1, QStringLiteral("2.7"));
    sheet.setEditText(C::ColWorkPlane, 1, QStringLiteral("0.8"));
    const roomData& r = *sheet.record(1)->getRoom();
    EXPECT_DOUBLE_EQ(r.width, 12.5);
    EXPECT_EQ(cell(C::ColArea, 1), "100");
    EXPECT_EQ(cell(C::ColRoomIndex, 1), "2.57"); // 100 / (20.5 x 1.9)
    EXPECT_EQ(cell(C::ColCondition, 1), "普通");
    sheet.setEditText(C::ColCeiling, 1, QStringLiteral("55"));
    EXPECT_EQ(r.ceilingReflectance, 55);
    // The typed cell keeps its text; the full-width digits turn ASCII on normalising.
    EXPECT_EQ(cell(C::ColWidth, 1), "１２．５");
    sheet.normalizeCell(C::ColWidth, 1);
    EXPECT_EQ(cell(C::ColWidth, 1), "12.5");
    sheet.setEditText(C::ColNotes, 1, QStringLiteral("１２"));
    sheet.normalizeCell(C::ColNotes, 1);
    EXPECT_EQ(cell(C::ColNotes, 1), "１２");
    EXPECT_EQ(r.remarks, "１２");
}

TEST_F(SheetTest, NotesGoToTheRoomOrTheProduct)
{
    sheet.record(1)->setRoom(office());
    putKigu(2, ownUProduct(), 0);
    sheet.setEditText(C::ColNotes, 1, QStringLiteral("room note"));
    sheet.setEditText(C::ColNotes, 2, QStringLiteral("kigu note"));
    sheet.setEditText(C::ColNotes, 3, QStringLiteral("nothing"));
    EXPECT_EQ(sheet.record(1)->getRoom()->remarks, "room note");
    EXPECT_EQ(sheet.record(2)->getHinban()->remarks, "kigu note");
    EXPECT_EQ(sheet.record(3)->getRoom()->remarks, "");
    EXPECT_EQ(sheet.record(3)->getHinban()->remarks, "");
}

TEST_F(SheetTest, DeleteEmptiesTheCellAndRecalculates)
{
    putRoomAndKigu(1, office(), ownUProduct(), 500);
    sheet.refreshSheet();
    sheet.deleteCell(C::ColTargetLux, 1);
    EXPECT_EQ(cell(C::ColTargetLux, 1), "");
    EXPECT_EQ(cell(C::ColDaisuu, 1), "");
    EXPECT_EQ(sheet.record(1)->getHinban()->targetLux, 0);
    sheet.deleteCell(C::ColKigou, 1);
    EXPECT_EQ(cell(C::ColKigou, 1), "");
}

TEST_F(SheetTest, DeleteReachesTheRecordsLikeTyping)
{
    roomData room = office();
    room.remarks = QStringLiteral("room note");
    sheet.record(1)->setRoom(room);
    hinbanData p = ownUProduct();
    p.remarks = QStringLiteral("kigu note");
    putKigu(2, p, 500);
    sheet.refreshSheet();
    ASSERT_EQ(cell(C::ColDaisuu, 2), "17");
    sheet.deleteCell(C::ColWidth, 1);
    sheet.deleteCell(C::ColNotes, 1);
    sheet.deleteCell(C::ColNotes, 2);
    EXPECT_DOUBLE_EQ(sheet.record(1)->getRoom()->width, 0);
    EXPECT_EQ(sheet.record(1)->getRoom()->remarks, "");
    EXPECT_EQ(sheet.record(2)->getHinban()->remarks, "");
    EXPECT_EQ(cell(C::ColRoomIndex, 1), "---");
    EXPECT_EQ(cell(C::ColDaisuu, 2), "---");
    // Drawn again from the records, the sheet shows what was deleted as gone.
    sheet.refreshSheet();
    EXPECT_EQ(cell(C::ColWidth, 1), "");
    EXPECT_EQ(cell(C::ColNotes, 1), "");
    EXPECT_EQ(cell(C::ColNotes, 2), "");
    EXPECT_EQ(cell(C::ColDaisuu, 2), "---");
    EXPECT_TRUE(sheet.record(1)->hasRoom()); // an emptied size keeps the room, as typing does
}

// ---- Notes column and list prices ------------------------------------------

TEST_F(SheetTest, ListPriceModeShowsTotals)
{
    hinbanData p = ownUProduct();
    p.teika = 12000;
    p.remarks = QStringLiteral("note");
    putRoomAndKigu(1, office(), p, 500);
    sheet.refreshSheet();
    sheet.setEditText(C::ColDaisuuOverride, 1, QStringLiteral("3"));
    sheet.showTeikaTotal();
    EXPECT_EQ(cell(C::ColNotes, 1), "\\36,000");
    EXPECT_EQ(sheet.teikaLabel(), "定価見積合計：\\36,000  (※本体価格のみ）");
    EXPECT_EQ(sheet.data(sheet.index(0, C::ColNotes), Qt::TextAlignmentRole).value<Qt::Alignment>() & Qt::AlignRight,
        Qt::AlignRight);
    // The totals follow a typed count.
    sheet.setEditText(C::ColDaisuuOverride, 1, QStringLiteral("4"));
    EXPECT_EQ(cell(C::ColNotes, 1), "\\48,000");
    sheet.showNotesColumn();
    EXPECT_EQ(cell(C::ColNotes, 1), "note");
    EXPECT_EQ(sheet.teikaLabel(), "");
}

TEST_F(SheetTest, ListPriceLabelOfAnEmptySheet)
{
    sheet.showTeikaTotal();
    EXPECT_EQ(sheet.teikaLabel(), "定価見積合計：\\  (※本体価格のみ）");
}

TEST_F(SheetTest, LampTotalShowsWithoutLeadingZeroUntilRecalculated)
{
    hinbanData p = ownUProduct();
    p.targetLux = 100;
    sheet.record(2)->setHinban(p);
    sheet.record(2)->getHinban()->lampTotal = 0.5;
    sheet.showKiguCells(2);
    EXPECT_EQ(cell(C::ColLampTotal, 2), ".5");
}

// ---- Distribution layout ---------------------------------------------------

TEST_F(SheetTest, LayoutSkipsLuminairesGivenOnlyByTheirUtilisationFactor)
{
    hinbanData photometric = ownUProduct(QStringLiteral("PH-1"));
    photometric.ownRitu = -1;
    putRoomAndKigu(1, office(), ownUProduct(QStringLiteral("OWN-1")), 500);
    putKigu(2, photometric, 500);
    sheet.record(3)->setRoom(office());
    putKigu(4, photometric, 500);
    sheet.refreshSheet();
    eList layout;
    QStringList asked;
    auto lines = [&](hinbanData& copy) {
        asked << copy.hinban;
        copy.iesLines = QStringList { "TILT=NONE" };
    };
    sheet.setEditText(C::ColDaisuuOverride, 2, QStringLiteral("6"));
    EXPECT_EQ(sheet.makeBunpuList(2, layout, lines), 1);
    ASSERT_EQ(layout.getHinbanList().size(), 1u);
    const hinbanData& copy = *layout.getHinbanList()[0];
    EXPECT_EQ(copy.hinban, "PH-1");
    EXPECT_EQ(copy.daisuuOverride, 6);
    EXPECT_EQ(copy.iesLines, QStringList { "TILT=NONE" });
    EXPECT_TRUE(sheet.record(2)->getHinban()->iesLines.isEmpty()); // the row keeps its own
    EXPECT_EQ(asked, QStringList { "PH-1" });
    EXPECT_DOUBLE_EQ(layout.getRoom()->width, 10);
    // The second block: its own luminaire only, the layout emptied first.
    EXPECT_EQ(sheet.makeBunpuList(4, layout), 1);
    EXPECT_EQ(layout.getHinbanList().size(), 1u);
    EXPECT_EQ(messages.size(), 1);
    EXPECT_EQ(messages, QStringList { "OWN-1 は照明率のみでの登録なので\r\n分布の作成はできません" });
}

// A negative width or depth typed into the grid is no room to calculate with,
// also when the two signs cancel in the area or the room index.
TEST_F(SheetTest, NegativeRoomSizesGiveAnInvalidRoom)
{
    // Typing refuses them; a room read from a file may still hold them.
    const struct {
        double width;
        double depth;
        const char* area;
    } cases[] = {
        { -10, -10, "100" },
        { -10, 8, "---" },
        { 10, -8, "---" },
    };
    for (const auto& x : cases) {
        sheet.newSheet();
        putRoomAndKigu(1, office(), ownUProduct(), 500);
        putKigu(2, ownUProduct(), 500);
        sheet.refreshSheet();
        ASSERT_EQ(cell(C::ColDaisuu, 2), "17");
        sheet.record(1)->getRoom()->width = x.width;
        sheet.record(1)->getRoom()->depth = x.depth;
        sheet.recalcRoom(1);
        const std::string what = std::to_string(x.width) + " x " + std::to_string(x.depth);
        EXPECT_EQ(cell(C::ColArea, 1), x.area) << what;
        EXPECT_EQ(cell(C::ColRoomIndex, 1), "---") << what;
        for (int r : { 1, 2 })
            for (int c : { 19, 23, 25 })
                EXPECT_EQ(cell(c, r), "---") << what << " row " << r << " column " << c;
        // Drawn again from the records, the room still counts as invalid.
        sheet.refreshSheet();
        EXPECT_EQ(cell(C::ColRoomIndex, 1), "---") << what;
        EXPECT_EQ(cell(C::ColDaisuu, 2), "---") << what;
        EXPECT_EQ(cell(C::ColRitu, 2), "---") << what;
    }
}

TEST_F(SheetTest, ACountBeyondTheIntegersShowsDashes)
{
    // So little light that 2000000000 lx needs more luminaires than an integer holds.
    hinbanData dim = ownUProduct();
    dim.lumens = 1e-3;
    dim.catalogueLumens = 1e-3;
    putRoomAndKigu(1, office(), ownUProduct(), 500);
    putKigu(2, dim, 500);
    sheet.refreshSheet();
    ASSERT_NE(cell(C::ColDaisuu, 2), "---");
    sheet.setEditText(C::ColTargetLux, 2, QStringLiteral("2000000000"));
    ASSERT_EQ(cell(C::ColTargetLux, 2), "2000000000");
    EXPECT_EQ(cell(C::ColDaisuu, 2), "---");
    EXPECT_EQ(cell(C::ColLampTotal, 2), "---");
    EXPECT_EQ(cell(C::ColLux, 2), "---");
    for (int c = 0; c < C::ColumnCount; ++c)
        EXPECT_FALSE(cell(c, 2).contains(QStringLiteral("2147483647"))) << "column " << c;
    // A count of its own still gives the illuminance of that count.
    // (15,000,000 luminaires of 2 x 0.001 lm give the light of 5 of 2 x 3000 lm.)
    sheet.setEditText(C::ColDaisuuOverride, 2, QStringLiteral("15000000"));
    EXPECT_EQ(cell(C::ColLux, 2), "153");
    sheet.setEditText(C::ColDaisuuOverride, 2, QStringLiteral("0"));
    EXPECT_EQ(cell(C::ColLux, 2), "0");
    // The row above keeps its own count.
    EXPECT_EQ(cell(C::ColDaisuu, 1), "17");
}

TEST_F(SheetTest, ImpossibleInputsAreRefusedWhenTheirEditIsFinished)
{
    const struct {
        const char* what;
        int col;
        const char* typed;
        const char* message;
    } cases[] = {
        { "ceiling 200 %", C::ColCeiling, "200", "反射率を正しく入力してください" },
        { "wall -50 %", C::ColWall, "-50", "反射率を正しく入力してください" },
        { "floor 101 %", C::ColFloorRefl, "１０１", "反射率を正しく入力してください" },
        { "working plane -1 m", C::ColWorkPlane, "-1", "作業面高さを正しく入力してください" },
        { "height -1 m", C::ColHeight, "-1", "部屋形状を正しく入力してください" },
        { "width -1 m", C::ColWidth, "-1", "部屋形状を正しく入力してください" },
        { "target -500 lx", C::ColTargetLux, "-500", "照度を正しく入力してください" },
        { "count -3", C::ColDaisuuOverride, "-3", "台数を正しく入力してください" },
        { "target beyond the integers", C::ColTargetLux, "99999999999999999999", "照度を正しく入力してください" },
        { "count beyond the integers", C::ColDaisuuOverride, "2147483648", "台数を正しく入力してください" },
        // A number shown is the number used: a text that is none, or none of
        // the kind the cell reads, is refused as well.
        { "width abc", C::ColWidth, "abc", "部屋形状を正しく入力してください" },
        { "depth 1,5 as typed", C::ColDepth, "1.5.", "部屋形状を正しく入力してください" },
        { "work plane abc", C::ColWorkPlane, "abc", "作業面高さを正しく入力してください" },
        { "target abc", C::ColTargetLux, "abc", "照度を正しく入力してください" },
        { "ceiling 55.7 %", C::ColCeiling, "55.7", "整数で入力してください" },
        { "count 2.5", C::ColDaisuuOverride, "2.5", "整数で入力してください" },
        // A target is kept and saved as a whole number of lux: 750.5 would be shown but not used.
        { "target 750.5 lx", C::ColTargetLux, "750.5", "整数で入力してください" },
        { "count abc", C::ColDaisuuOverride, "abc", "台数を正しく入力してください" },
        // The ceiling height in millimetres, as the room dialogs refuse it.
        { "height 150 m", C::ColHeight, "150", "値はメートルで入力してください" },
        { "height 3000 m", C::ColHeight, "３０００", "値はメートルで入力してください" },
        // The luminaire must hang between the ceiling and the working plane (3 - 0.8 m).
        { "hang-down -0.5 m", C::ColHangDown, "-0.5", "器具下がりの値を正しく登録してください" },
        { "hang-down 2.3 m", C::ColHangDown, "2.3", "器具下がりの値を正しく登録してください" },
        { "hang-down abc", C::ColHangDown, "abc", "器具下がりの値を正しく登録してください" },
    };
    for (const auto& x : cases) {
        sheet.newSheet();
        putRoomAndKigu(1, office(), ownUProduct(), 500);
        sheet.refreshSheet();
        messages.clear();
        const roomData room = *sheet.record(1)->getRoom();
        const QString kept = cell(x.col, 1);
        const QString count = cell(C::ColDaisuu, 1);
        const QString lux = cell(C::ColLux, 1);
        ASSERT_NE(count, "");
        QString keptGiven;
        QObject::connect(&sheet, &SheetModel::editRefused, &sheet,
            [&](int c, int r, const QString& k) { keptGiven = c == x.col && r == 1 ? k : QStringLiteral("?"); });
        // Typed key by key: the values allowed on the way go into the
        // records; the last text is not allowed, so the cell shows it while
        // the records keep their values and the illuminance cannot be known.
        sheet.beginEditText(x.col, 1);
        const QString typed = QString::fromUtf8(x.typed);
        for (qsizetype n = 1; n <= typed.size(); ++n)
            sheet.setEditText(x.col, 1, typed.left(n));
        EXPECT_TRUE(messages.isEmpty()) << x.what;
        EXPECT_EQ(cell(x.col, 1), typed) << x.what;
        EXPECT_EQ(cell(C::ColLux, 1), "---") << x.what;
        // Only what the value feeds cannot be known: the area its sizes alone.
        const bool feedsArea = x.col == C::ColWidth || x.col == C::ColDepth;
        EXPECT_EQ(cell(C::ColArea, 1) == "---", feedsArea) << x.what << ": " << cell(C::ColArea, 1).toStdString();
        // Finished, it is refused once, and the row is as it was.
        sheet.finishEditText(x.col, 1);
        sheet.finishEditText(x.col, 1);
        EXPECT_EQ(messages, QStringList { QString::fromUtf8(x.message) }) << x.what;
        EXPECT_EQ(cell(x.col, 1), kept) << x.what;
        EXPECT_EQ(keptGiven, kept) << x.what;
        EXPECT_FALSE(sheet.record(1)->getRoom()->differsFrom(room)) << x.what;
        EXPECT_EQ(sheet.record(1)->getHinban()->targetLux, 500) << x.what;
        EXPECT_EQ(cell(C::ColDaisuu, 1), count) << x.what;
        EXPECT_EQ(cell(C::ColLux, 1), lux) << x.what;
        QObject::disconnect(&sheet, &SheetModel::editRefused, &sheet, nullptr);
    }
    // The limits themselves are values a room can have.
    messages.clear();
    for (const auto& [col, text] :
        { std::pair { C::ColCeiling, "100" }, std::pair { C::ColWall, "0" }, std::pair { C::ColWorkPlane, "0" },
            std::pair { C::ColTargetLux, "0" }, std::pair { C::ColHeight, "100" }, std::pair { C::ColHangDown, "２" },
            std::pair { C::ColTargetLux, "７５０" }, std::pair { C::ColDaisuuOverride, "" } }) {
        sheet.setEditText(col, 1, QString::fromUtf8(text));
        sheet.finishEditText(col, 1);
    }
    EXPECT_TRUE(messages.isEmpty()) << messages.join('|').toStdString();
    EXPECT_EQ(sheet.record(1)->getRoom()->ceilingReflectance, 100);
}

} // namespace

namespace {

// A downlight with zonal data of its own, so its utilisation factor comes
// from the room coefficients.
hinbanData zonalProduct()
{
    hinbanData p;
    p.dbIndex = 0;
    p.hinban = QStringLiteral("DL-Z");
    p.lampName = QStringLiteral("LED");
    p.lampCount = 1;
    p.lumens = 3000;
    p.catalogueLumens = 3000;
    p.lampFactor = 1.0;
    p.kiguType = 2;
    p.kiguKouritu = 0.8;
    p.halfAngles = { 60, 60, 60, 60 };
    p.zonalFlux = { 0, 400, 150, 60, 20, 1000, 1000, 0, 0 };
    return p;
}

} // namespace

TEST_F(SheetTest, RecalculationWorksOutTheRoomCoefficientsOncePerBlock)
{
    // Two blocks of a room and four luminaires without hang-down.
    for (int b = 0; b < 2; ++b) {
        sheet.record(1 + 5 * b)->setRoom(office(10 + b, 8));
        for (int r = 2; r <= 5; ++r)
            putKigu(r + 5 * b, zonalProduct(), 500);
    }
    const auto before = engine.roomCoefficientRuns();
    sheet.refreshSheet();
    EXPECT_EQ(engine.roomCoefficientRuns() - before, 2u);
    EXPECT_EQ(cell(C::ColDaisuu, 2), cell(C::ColDaisuu, 5));
    EXPECT_NE(cell(C::ColRitu, 2), "0");

    // A hang-down height changes the room index of its row alone.
    const auto typed = engine.roomCoefficientRuns();
    sheet.setEditText(C::ColHangDown, 3, QStringLiteral("0.5"));
    EXPECT_LE(engine.roomCoefficientRuns() - typed, 3u);
}
