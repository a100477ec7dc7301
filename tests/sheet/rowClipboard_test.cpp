// SPDX-License-Identifier: GPL-3.0-or-later
// The row clipboard of the sheet window and the cell commands of its pop-up.
#include "sheet/sheetApp_fixture.h"

#include "catalogue/web.h"
#include "core/inputRules.h"
#include "platform/core/numbers.h"
#include "support/window_input.h"

#include <QAction>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QGuiApplication>
#include <QMenu>
#include <QMenuBar>
#include <QScopeGuard>
#include <QTest>

#include <functional>

namespace {

using namespace kvtest;

// Fixture for the row clipboard tests, built on SheetAppTest, which supplies `sheet`, the window
// `w`, `grid` and the recorded `dialogs`. Its helpers fill records directly and refresh the grid,
// so each test drives `w` and checks the records and the shown cells separately.
class RowClipboardTest : public SheetAppTest {
protected:
    /** Rows 1 .. @p last: a room in row 1, luminaires named by their row below it. */
    void fillRows(int last)
    {
        // Only row 1 gets a room, so rows 2 .. last hold a luminaire and no room of their own.
        sheet.record(1)->setRoom(sheetRoom(QStringLiteral("室")));
        // Each product is named after its row, so a moved row can be traced: before any move, row
        // 3 holds "P3".
        for (int r = 1; r <= last; ++r)
            sheet.record(r)->setHinban(sheetProduct(QStringLiteral("P%1").arg(r)));
        // The grid only shows record changes after this refresh, and tests that read `sheet.cell`
        // depend on it.
        sheet.refreshSheet();
    }
    // Rows without a luminaire read as an empty string in the tests below, so `getHinban()` is
    // dereferenced here with no null check.
    QString number(int row) { return sheet.record(row)->getHinban()->hinban; }
    // Finds a pop-up item by its object name, not its shown text, and returns null when none
    // matches; callers trigger the result at once, so the caption must name an existing action.
    QAction* popupAction(const char* caption)
    {
        for (QAction* a : w.popupMenu()->actions())
            if (a->objectName() == QString::fromUtf8(caption))
                return a;
        return nullptr;
    }
};

// Checks four things: a copy takes its rows top-down, pasting onto empty rows asks nothing, pasted
// rows are separate objects from the source and the clipboard, and the clipboard survives a paste.
TEST_F(RowClipboardTest, CopiedRowsAreIndependentCopiesThatPasteAgain)
{
    fillRows(5);
    // The range is given bottom first (5, 3), yet the clipboard holds rows 3..5 with P3 first, so
    // the order of the two arguments does not matter.
    w.copyRows(5, 3);
    ASSERT_EQ(w.rowClipboard().size(), 3u);
    EXPECT_TRUE(w.menuAction(QStringLiteral("行の貼り付け(&P)"))->isEnabled());
    // Three rows pasted at 10 land in rows 10, 11 and 12, so P5 ends in row 12.
    w.pasteRows(10);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "empty rows are not asked about";
    EXPECT_EQ(number(10), "P3");
    EXPECT_EQ(number(12), "P5");
    // Editing the pasted record must leave both the source row 3 and clipboard entry 0 at "P3".
    sheet.record(10)->getHinban()->hinban = QStringLiteral("EDITED");
    EXPECT_EQ(number(3), "P3");
    EXPECT_EQ(w.rowClipboard()[0]->getHinban()->hinban, "P3");
    // A second paste from the same clipboard still yields P3.
    w.pasteRows(20);
    EXPECT_EQ(number(20), "P3");
}

// The grid starts at 201 rows, with header row 0 plus rows 1..200. Four rows pasted at 199 cover
// 199..202, so the grid must grow to 202 + 1 = 203 rows, and the records grow with it.
TEST_F(RowClipboardTest, PasteAtRow199GrowsTheGrid)
{
    fillRows(4);
    w.copyRows(1, 4);
    EXPECT_EQ(sheet.gridRowCount(), 201);
    w.pasteRows(199);
    EXPECT_EQ(sheet.gridRowCount(), 203);
    EXPECT_EQ(sheet.recordCount(), 203);
    EXPECT_EQ(number(202), "P4");
    // The shown cell is checked too, so the new rows are also drawn and not just stored.
    EXPECT_EQ(sheet.cell(C::ColHinban, 202), "P4");
}

// One paste target: whether row 11 holds a room, a luminaire, or both, and whether the overwrite
// question is expected.
struct Target {
    const char* name;
    bool room;
    bool kigu;
    bool asks;
};

class RowPasteTarget : public RowClipboardTest, public ::testing::WithParamInterface<Target> { };

// Rows 1..2 pasted at 10 cover rows 10 and 11, and only row 11 is given data. The first answer is
// Cancel, which must change nothing; the paste is then repeated with OK.
TEST_P(RowPasteTarget, AsksOnlyWhenATargetHoldsData)
{
    const Target& c = GetParam();
    fillRows(2);
    if (c.room)
        sheet.record(11)->setRoom(sheetRoom(QStringLiteral("先")));
    if (c.kigu)
        sheet.record(11)->setHinban(sheetProduct(QStringLiteral("THERE")));
    sheet.refreshSheet();
    w.copyRows(1, 2);
    // Answers are used in order. In the Empty case no question comes, so this Cancel goes unused.
    dialogs.answers = { kv::mrCancel };
    w.pasteRows(10);
    // Every recorded message has its button set, so the two lists stay the same length.
    ASSERT_EQ(qsizetype(dialogs.buttons.size()), dialogs.messages.size());
    ASSERT_EQ(dialogs.messages.size(), c.asks ? 1 : 0);
    if (c.asks) {
        EXPECT_EQ(dialogs.messages.at(0), QStringLiteral("貼り付け先にデータが登録されています。\n上書きしますか？"));
        EXPECT_EQ(dialogs.buttons.at(0), kv::MsgButtons::OkCancel);
        EXPECT_EQ(number(10), "") << "Cancel changes nothing";
        dialogs.answers = { kv::mrOk };
        w.pasteRows(10);
    }
    // In the asking cases this is reached after the OK paste; in the Empty case, after the first
    // paste.
    EXPECT_EQ(number(10), "P1");
    EXPECT_EQ(number(11), "P2");
}

// The name generator gives each instance its `Target::name`, so a failure reads as, for example,
// Rows/RowPasteTarget.Room.
INSTANTIATE_TEST_SUITE_P(Rows, RowPasteTarget,
    ::testing::Values(Target { "Empty", false, false, false }, Target { "Room", true, false, true },
        Target { "Luminaire", false, true, true }, Target { "Both", true, true, true }),
    [](const auto& info) { return std::string(info.param.name); });

// A luminaire-only or empty row pasted over a room row (OK to the question):
// the target takes the source's kind, and the room is gone from it.
struct OverRoom {
    const char* name;
    bool sourceKigu;
    bool targetKigu;
};

// Lets gtest print a case by its name. It is marked maybe_unused because a function in an unnamed
// namespace that gtest never calls would otherwise draw an unused warning.
[[maybe_unused]] void PrintTo(const OverRoom& c, std::ostream* out)
{
    *out << c.name;
}

class RowPasteOverRoom : public RowClipboardTest, public ::testing::WithParamInterface<OverRoom> { };

// Row 1 holds room 元 with P1. Row 3 holds P3 or nothing, and row 10 holds room 先, optionally with
// a luminaire. Row 3 is pasted over row 10 through the menu bar.
TEST_P(RowPasteOverRoom, TheTargetTakesTheSourcesKindAndRoom)
{
    const OverRoom& c = GetParam();
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("元")));
    sheet.record(1)->setHinban(sheetProduct(QStringLiteral("P1")));
    if (c.sourceKigu)
        sheet.record(3)->setHinban(sheetProduct(QStringLiteral("P3")));
    sheet.record(10)->setRoom(sheetRoom(QStringLiteral("先")));
    if (c.targetKigu)
        sheet.record(10)->setHinban(sheetProduct(QStringLiteral("THERE")));
    sheet.refreshSheet();
    // The source's kind is read before the paste, so the target can be compared with it
    // afterwards.
    const int sourceKind = sheet.getRowKind(3);
    ASSERT_EQ(sourceKind, c.sourceKigu ? C::RowKigu : C::RowEmpty);
    ASSERT_EQ(sheet.cell(C::ColRoomName, 10), "先");

    w.copyRows(3, 3);
    // The menu's paste takes its target row from the selected cell, unlike `pasteRows`, which is
    // given the row.
    w.selectCell(C::ColHinban, 10);
    dialogs.answers = { kv::mrOk };
    w.menuAction(QStringLiteral("行の貼り付け(&P)"))->trigger();
    // Row 10 holds a room in every case, so exactly one question is asked and answered OK.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(sheet.getRowKind(10), sourceKind);
    EXPECT_FALSE(sheet.record(10)->hasRoom());
    // Even without a room, `getRoom()` still returns an object, and its name is empty.
    EXPECT_EQ(sheet.record(10)->getRoom()->roomName, "");
    EXPECT_EQ(sheet.cell(C::ColRoomName, 10), "");
    EXPECT_EQ(number(10), c.sourceKigu ? "P3" : "");
    EXPECT_EQ(sheet.cell(C::ColRoomName, 1), "元") << "the source's block keeps its room";
}

INSTANTIATE_TEST_SUITE_P(Rows, RowPasteOverRoom,
    ::testing::Values(OverRoom { "LuminaireOverRoom", true, false }, OverRoom { "LuminaireOverBoth", true, true },
        OverRoom { "EmptyOverRoom", false, false }, OverRoom { "EmptyOverBoth", false, true }),
    [](const auto& info) { return std::string(info.param.name); });

// Deleting 4..2 (bottom first) removes rows 2, 3 and 4, so rows 5..10 move up three places: P5
// lands in row 2 and P10 in row 7. Rows 8..10 turn empty, and both counts stay at 201.
TEST_F(RowClipboardTest, DeleteRowsKeepsTheRowCount)
{
    fillRows(10);
    w.deleteRows(4, 2);
    EXPECT_EQ(sheet.gridRowCount(), 201);
    EXPECT_EQ(sheet.recordCount(), 201);
    EXPECT_EQ(number(2), "P5");
    EXPECT_EQ(number(7), "P10");
    for (int r : { 8, 9, 10 }) {
        EXPECT_EQ(sheet.getRowKind(r), C::RowEmpty) << r;
        EXPECT_EQ(sheet.cell(C::ColHinban, r), "") << r;
    }
    // The number column is redrawn after the shift, so row 7 shows "7".
    EXPECT_EQ(sheet.cell(C::ColNumber, 7), "7");
}

// A range reaching row 0 is cut to start at row 1. (3, 0) therefore deletes rows 1..3, and P4
// moves to row 1 while the header cell stays empty. A range of only the header, (0, 0), deletes
// nothing, so P4 stays in row 1.
TEST_F(RowClipboardTest, RangeReachingTheHeaderStartsAtRowOne)
{
    fillRows(5);
    w.deleteRows(3, 0);
    EXPECT_EQ(number(1), "P4");
    EXPECT_EQ(sheet.cell(C::ColKigou, 0), "") << "the header stays";
    w.deleteRows(0, 0);
    EXPECT_EQ(number(1), "P4");
}

// Inserting above row 1 gives rows 1 empty, 2 P1, 3 P2, 4 P3, with 202 grid rows. Copying rows
// 2..3 (P1, P2) and inserting them at row 1 gives 1 P1, 2 P2, 3 empty, 4 P1, with 204 grid rows.
TEST_F(RowClipboardTest, InsertRowsAndCopiedRows)
{
    fillRows(3);
    w.selectCell(C::ColHinban, 1);
    w.menuAction(QStringLiteral("1行挿入（選択行上側）"))->trigger();
    EXPECT_EQ(sheet.gridRowCount(), 202);
    EXPECT_EQ(number(2), "P1");
    EXPECT_EQ(sheet.cell(C::ColNumber, 2), "2");
    w.copyRows(2, 3);
    w.selectCell(C::ColHinban, 1);
    w.menuAction(QStringLiteral("コピーした行の挿入"))->trigger();
    EXPECT_EQ(sheet.gridRowCount(), 204);
    EXPECT_EQ(number(1), "P1");
    EXPECT_EQ(number(2), "P2");
    EXPECT_EQ(number(4), "P1");
}

TEST_F(RowClipboardTest, TheSheetNeverGrowsPastTheRowsADocumentHolds)
{
    // A luminaire in the last row a document holds: every insert or paste
    // that would push a row past it is refused with a message before
    // anything changes.
    fillRows(3);
    // P2 and P3 pasted at kMaxSheetRows - 1 put P3 in the last row a document holds, with no
    // question because those rows are empty.
    w.copyRows(2, 3);
    w.pasteRows(kv::kMaxSheetRows - 1);
    ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    ASSERT_EQ(sheet.gridRowCount(), kv::kMaxGridRows);
    ASSERT_EQ(number(kv::kMaxSheetRows), "P3");
    // Each case pairs a trace label and an action with the single message it must raise.
    struct Case {
        const char* what;
        std::function<void()> act;
        QString message;
    };
    const QString insertRefused = QStringLiteral("行が多すぎるため挿入できません（9,999行までです）");
    const QString pasteRefused = QStringLiteral("行が多すぎるため貼り付けできません（9,999行までです）");
    // Each action would push the P3 row past the last row. One row inserted above row 5 shifts it
    // down by one, and two rows pasted at kMaxSheetRows would put the second row past the end.
    const Case cases[] = {
        { "one row inserted above",
            [&] {
                w.selectCell(C::ColHinban, 5);
                w.menuAction(QStringLiteral("1行挿入（選択行上側）"))->trigger();
            },
            insertRefused },
        { "copied rows inserted", [&] { w.insertCopiedRows(5); }, insertRefused },
        { "rows pasted past the last row", [&] { w.pasteRows(kv::kMaxSheetRows); }, pasteRefused },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Messages are cleared per case, so each case must raise exactly its own message.
        dialogs.messages.clear();
        c.act();
        EXPECT_EQ(dialogs.messages, QStringList { c.message });
        EXPECT_EQ(sheet.gridRowCount(), kv::kMaxGridRows);
        EXPECT_EQ(number(kv::kMaxSheetRows), "P3");
        // Row 5 still empty shows that no blank row went in, and P2 still in row 2 shows that
        // nothing shifted.
        EXPECT_EQ(number(5), "");
        EXPECT_EQ(number(2), "P2");
    }
    // Once the last row is free, a row goes in and the empty row at the end goes.
    dialogs.messages.clear();
    // Deleting the last row frees it without changing the row count. Inserting one row at 2 then
    // shifts P2 from row 2 to 3, and the other P2 from kMaxSheetRows - 1 into the last row.
    w.deleteRows(kv::kMaxSheetRows, kv::kMaxSheetRows);
    w.insertRows(2, 1);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    EXPECT_EQ(sheet.gridRowCount(), kv::kMaxGridRows);
    EXPECT_EQ(number(3), "P2");
    EXPECT_EQ(number(kv::kMaxSheetRows), "P2");
}

TEST_F(RowClipboardTest, CutMovesTheRows)
{
    fillRows(4);
    // After the cut, row 3 reads empty while the clipboard holds P3 and P4. Pasting them at 8
    // fills rows 8 and 9, inside the existing 201 rows.
    w.cutRows(3, 4);
    EXPECT_EQ(number(3), "");
    w.pasteRows(8);
    EXPECT_EQ(number(8), "P3");
    EXPECT_EQ(number(9), "P4");
    EXPECT_EQ(sheet.gridRowCount(), 201);
}

TEST_F(RowClipboardTest, CopyBeyondTheRowsIsRefused)
{
    // Rows 5..250 run past the 200 data rows, so the copy is refused with a message and the
    // clipboard stays empty.
    w.copyRows(5, 250);
    EXPECT_EQ(dialogs.messages, QStringList { "選択した範囲にはデータが入っていません" });
    EXPECT_TRUE(w.rowClipboard().empty());
}

TEST_F(RowClipboardTest, CellCopyLeavesTheMenuPasteItemsOff)
{
    fillRows(2);
    w.copyRows(1, 1);
    sheet.record(3)->setRoom(sheetRoom(QStringLiteral("室")));
    sheet.refreshSheet();
    // Row 3 holds only a room, so its width cell shows the room's width, "10", which the cell copy
    // puts on the system clipboard.
    w.selectCell(C::ColWidth, 3);
    popupAction("コピー")->trigger();
    // A cell copy empties the row clipboard, which turns the menu bar's row paste off; the
    // pop-up's paste stays on, for the cell text.
    EXPECT_TRUE(w.rowClipboard().empty());
    EXPECT_EQ(QGuiApplication::clipboard()->text(), "10");
    EXPECT_FALSE(w.menuAction(QStringLiteral("行の貼り付け(&P)"))->isEnabled());
    EXPECT_TRUE(popupAction("貼り付け")->isEnabled());
}

// One pasted text: the column it goes into, the text, the cell shown when accepted, and the room
// width afterwards (10 is the width the room starts with in these tests).
struct CellPaste {
    const char* name;
    int col;
    const char* text;
    const char* cell;
    double width; ///< the room's width afterwards
    bool refused;
};

class RowCellPaste : public RowClipboardTest, public ::testing::WithParamInterface<CellPaste> { };

// A pasted text is checked like typed text. A refusal gives one message and leaves the cell as it
// was, while "15\r\n" loses its line end and sets the width to 15.
TEST_P(RowCellPaste, PasteGoesThroughTheTypingPath)
{
    const CellPaste& c = GetParam();
    sheet.record(3)->setRoom(sheetRoom(QStringLiteral("室")));
    sheet.record(3)->setHinban(sheetProduct(QStringLiteral("P1")));
    sheet.refreshSheet();
    // The cell is read before the paste, so a refusal can be shown to leave it unchanged.
    const QString before = sheet.cell(c.col, 3);
    w.selectCell(c.col, 3);
    // A cell copy turns the pop-up's paste on; the clipboard then gets the text from elsewhere.
    popupAction("コピー")->trigger();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.text));
    popupAction("貼り付け")->trigger();
    EXPECT_EQ(dialogs.messages.size(), c.refused ? 1 : 0);
    EXPECT_EQ(sheet.cell(c.col, 3), c.refused ? before : QString::fromUtf8(c.cell));
    EXPECT_DOUBLE_EQ(sheet.record(3)->getRoom()->width, c.width);
}

INSTANTIATE_TEST_SUITE_P(Texts, RowCellPaste,
    ::testing::Values(CellPaste { "RoomWidth", C::ColWidth, "12", "12", 12, false },
        CellPaste { "LineEndOfASpreadsheet", C::ColWidth, "15\r\n", "15", 15, false },
        CellPaste { "NegativeWidth", C::ColWidth, "-10", "", 10, true },
        CellPaste { "CeilingAbove100", C::ColCeiling, "150", "", 10, true },
        CellPaste { "Comma", C::ColDaisuuOverride, "1,2", "", 10, true },
        CellPaste { "Tab", C::ColRoomName, "A\tB", "", 10, true },
        CellPaste { "LineBreak", C::ColRoomName, "A\nB", "", 10, true }),
    [](const auto& info) { return std::string(info.param.name); });

// The in-place editor's own paste (Ctrl+V while a cell is being typed) keeps the same rule.
class RowEditorPaste : public RowClipboardTest, public ::testing::WithParamInterface<CellPaste> { };

// Typing "7" opens the in-place editor holding "7". Select-all then Ctrl+V replaces it with the
// clipboard text, which the editor must check like typing.
TEST_P(RowEditorPaste, EditorPasteKeepsTheTypingRule)
{
    const CellPaste& c = GetParam();
    sheet.record(3)->setRoom(sheetRoom(QStringLiteral("室")));
    sheet.record(3)->setHinban(sheetProduct(QStringLiteral("P1")));
    sheet.refreshSheet();
    QApplication::setActiveWindow(&w);
    grid.setFocus();
    grid.setCurrentCell(c.col, 3);
    typeText(&grid, QStringLiteral("7"));
    SheetEditor* editor = grid.inplaceEditor();
    ASSERT_NE(editor, nullptr);
    editor->selectAll();
    QGuiApplication::clipboard()->setText(QString::fromUtf8(c.text));
    pressKey(editor, Qt::Key_V, {}, Qt::ControlModifier);
    EXPECT_EQ(dialogs.messages.size(), c.refused ? 1 : 0);
    if (c.refused) {
        // Every refused text in this table, tab and line break included, raises the comma message.
        EXPECT_EQ(dialogs.messages.value(0), SheetGrid::commaMessage());
    }
    // On refusal the cell keeps the typed "7", and the room width stays 10.
    EXPECT_EQ(sheet.cell(c.col, 3), c.refused ? QStringLiteral("7") : QString::fromUtf8(c.cell));
    EXPECT_DOUBLE_EQ(sheet.record(3)->getRoom()->width, c.refused ? 10 : c.width);
    // Whichever column was pasted into, no comma may reach a luminaire's override text, and no tab
    // may reach a room name.
    EXPECT_FALSE(sheet.record(3)->getHinban()->daisuuOverrideText.contains(u','));
    EXPECT_FALSE(sheet.record(3)->getRoom()->roomName.contains(u'\t'));
}

INSTANTIATE_TEST_SUITE_P(Texts, RowEditorPaste,
    ::testing::Values(CellPaste { "RoomWidth", C::ColWidth, "12", "12", 12, false },
        CellPaste { "LineEndOfASpreadsheet", C::ColWidth, "15\r\n", "15", 15, false },
        CellPaste { "Comma", C::ColDaisuuOverride, "1,2", "", 10, true },
        CellPaste { "Tab", C::ColRoomName, "A\tB", "", 10, true },
        CellPaste { "LineBreak", C::ColRoomName, "A\nB", "", 10, true }),
    [](const auto& info) { return std::string(info.param.name); });

// The editor's own paste slot, reached without keys, must also reject "1,2" and keep "7".
TEST_F(RowClipboardTest, EditorMenuPasteOfACommaChangesNothing)
{
    sheet.record(3)->setRoom(sheetRoom(QStringLiteral("室")));
    sheet.record(3)->setHinban(sheetProduct(QStringLiteral("P1")));
    sheet.refreshSheet();
    QApplication::setActiveWindow(&w);
    grid.setFocus();
    grid.setCurrentCell(C::ColDaisuuOverride, 3);
    typeText(&grid, QStringLiteral("7"));
    SheetEditor* editor = grid.inplaceEditor();
    ASSERT_NE(editor, nullptr);
    QGuiApplication::clipboard()->setText(QStringLiteral("1,2"));
    // What the editor's own context menu does.
    editor->paste();
    EXPECT_EQ(editor->text(), "7");
    EXPECT_EQ(sheet.cell(C::ColDaisuuOverride, 3), "7");
    EXPECT_FALSE(sheet.record(3)->getHinban()->daisuuOverrideText.contains(u','));

    // A list price already shown with its grouping comma can still be edited.
    w.menuAction(QStringLiteral("備考欄に定価表示"))->trigger();
    const QString price = sheet.cell(C::ColNotes, 3);
    ASSERT_EQ(price, "\\70,000") << "7 luminaires at 10000";
    grid.setCurrentCell(C::ColNotes, 3);
    grid.edit(grid.currentIndex());
    editor = grid.inplaceEditor();
    ASSERT_NE(editor, nullptr);
    ASSERT_EQ(editor->text(), price);
    // The cursor moves to the end without selecting, and Backspace then removes the last digit. A
    // comma that is already there does not block editing; only pasted commas are refused.
    editor->end(false);
    pressKey(editor, Qt::Key_Backspace);
    EXPECT_EQ(editor->text(), "\\70,00");
}

// A comma paste refused through the pop-up must also leave no trace in a saved file.
TEST_F(RowClipboardTest, PastedCommaNeverReachesTheFile)
{
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("室")));
    sheet.record(1)->setHinban(sheetProduct(QStringLiteral("P1")));
    sheet.refreshSheet();
    w.selectCell(C::ColDaisuuOverride, 1);
    popupAction("コピー")->trigger();
    QGuiApplication::clipboard()->setText(QStringLiteral("1,2"));
    popupAction("貼り付け")->trigger();
    EXPECT_EQ(dialogs.messages, QStringList { SheetGrid::commaMessage() });
    const QString path = dir.file(QStringLiteral("paste.kvsd"));
    // The save dialog's answer is the path, so SaveAs1Click writes there without a real dialog.
    dialogs.paths = { path };
    w.SaveAs1Click();
    const QByteArray bytes = readBytes(path);
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_FALSE(bytes.contains("1,2")) << bytes.constData();
}

// The pop-up opens with a right click: on the row numbers it works on the rows dragged
// before, elsewhere on the current cell; the right click itself moves neither.
struct RightClick {
    const char* name;
    int col;
    // Whether the right click should put the pop-up in row mode; `rowsCopied` and `clipboardText`
    // are what the pop-up's copy then leaves behind.
    bool rowMode;
    size_t rowsCopied;
    const char* clipboardText;
};

class RowPopUpMode : public RowClipboardTest, public ::testing::WithParamInterface<RightClick> { };

// A cell in row 4 is selected, then rows 2..3 are dragged on the row numbers. A right click on row
// 3 must keep that selection. In row mode the copy takes both rows; in cell mode the row clipboard
// stays empty.
TEST_P(RowPopUpMode, RightClickKeepsTheSelection)
{
    const RightClick& c = GetParam();
    fillRows(5);
    // The system clipboard is cleared first, so the expected text is only what the copy put there.
    QGuiApplication::clipboard()->clear();
    w.selectCell(C::ColTargetLux, 4);
    // Model row r - 1 shows sheet row r, so `centre` maps a sheet row and column to the centre of
    // its cell in the viewport.
    const auto centre = [&](int row, int col) { return grid.visualRect(grid.model()->index(row - 1, col)).center(); };
    mouse(grid.viewport(), QEvent::MouseButtonPress, centre(2, C::ColNumber));
    mouse(grid.viewport(), QEvent::MouseMove, centre(3, C::ColNumber));
    mouse(grid.viewport(), QEvent::MouseButtonRelease, centre(3, C::ColNumber));
    ASSERT_EQ(w.selection().top(), 2);
    ASSERT_EQ(w.selection().bottom(), 3);
    mouse(grid.viewport(), QEvent::MouseButtonPress, centre(3, c.col), Qt::RightButton);
    mouse(grid.viewport(), QEvent::MouseButtonRelease, centre(3, c.col), Qt::RightButton);
    EXPECT_EQ(w.rowMode(), c.rowMode);
    EXPECT_EQ(w.selection().top(), 2);
    EXPECT_EQ(w.selection().bottom(), 3);
    popupAction("コピー")->trigger();
    EXPECT_EQ(w.rowClipboard().size(), c.rowsCopied);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString::fromUtf8(c.clipboardText));
}

INSTANTIATE_TEST_SUITE_P(Columns, RowPopUpMode,
    ::testing::Values(
        RightClick { "RowNumbers", C::ColNumber, true, 2, "" }, RightClick { "Cell", C::ColHangDown, false, 0, "" }),
    [](const auto& info) { return std::string(info.param.name); });

// A cell text may not be pasted onto rows, and rows may not be pasted onto a cell. Each refusal
// raises its own message, in that order, and row 2 keeps P2.
TEST_F(RowClipboardTest, PopUpRefusesTheWrongKindOfClipboard)
{
    fillRows(2);
    // A cell text in row mode.
    w.selectCell(C::ColTargetLux, 2);
    popupAction("コピー")->trigger();
    QGuiApplication::clipboard()->setText(QStringLiteral("5"));
    grid.setCurrentCell(C::ColNumber, 2);
    // Model index 1 is sheet row 2. A left click on its row number puts the pop-up in row mode.
    mouse(grid.viewport(), QEvent::MouseButtonPress, grid.visualRect(grid.model()->index(1, C::ColNumber)).center());
    mouse(grid.viewport(), QEvent::MouseButtonRelease, grid.visualRect(grid.model()->index(1, C::ColNumber)).center());
    ASSERT_TRUE(w.rowMode());
    popupAction("貼り付け")->trigger();
    // Rows in cell mode.
    w.copyRows(1, 1);
    w.selectCell(C::ColTargetLux, 2);
    // A left click on an ordinary cell puts the pop-up back in cell mode, while the row clipboard
    // still holds row 1.
    mouse(grid.viewport(), QEvent::MouseButtonPress, grid.visualRect(grid.model()->index(1, C::ColTargetLux)).center());
    mouse(
        grid.viewport(), QEvent::MouseButtonRelease, grid.visualRect(grid.model()->index(1, C::ColTargetLux)).center());
    ASSERT_FALSE(w.rowMode());
    popupAction("貼り付け")->trigger();
    EXPECT_EQ(dialogs.messages,
        (QStringList { "セルデータは行には貼り付けできません", "行データはセルには貼り付けできません" }));
    EXPECT_EQ(number(2), "P2");
}

} // namespace

// ---- Commands while a cell is being typed -------------------------------------------

namespace {

/** How a planner reaches a command of the sheet window. */
enum class Way { MenuBarMouse, MenuBarKeys, PopupMouse, ButtonMouse };

// One command and how it is reached. `menu` and `title` are set only for menu-bar ways, `menu`
// alone for the pop-up, and `button` only for buttons, in which case `action` is null.
struct WindowCommand {
    QString name;
    Way way;
    QMenu* menu = nullptr; ///< the menu that holds the action (the menu bar's or the pop-up)
    QAction* title = nullptr; ///< the menu's entry in the menu bar
    QAction* action = nullptr;
    QPushButton* button = nullptr;

    std::string label() const
    {
        // Indexed by the order of the `Way` enum, so the two must list the ways in the same order.
        static const char* const ways[] = { "menu bar, mouse", "menu bar, keys", "pop-up, mouse", "button" };
        return (name + QStringLiteral(" (") + QString::fromUtf8(ways[int(way)]) + u')').toStdString();
    }
};

/** The key that opens a menu of the menu bar with Alt ("編集(&E)" -> E); 0 without one. */
int mnemonicKey(const QString& text)
{
    // Takes the character after the first '&' and upper-cases it, since Qt letter key codes equal
    // the upper-case code points: "編集(&E)" gives 'E', the code of Qt::Key_E. A trailing '&' or no
    // '&' gives 0.
    const qsizetype at = text.indexOf(u'&');
    return at >= 0 && at + 1 < text.size() ? int(text.at(at + 1).toUpper().unicode()) : 0;
}

/** Every command a planner can give the window: its menus, its pop-up and its buttons, each way they are reached. */
std::vector<WindowCommand> windowCommands(TfmKalvista& w)
{
    // Menu-bar items come first, one entry per way they can be reached, then pop-up items, then
    // buttons. Actions are named by object name and buttons by their text.
    std::vector<WindowCommand> out;
    for (QAction* title : w.menuBar()->actions()) {
        QMenu* menu = title->menu();
        // Hidden menus are skipped, and so are separators, hidden items and submenu entries, none
        // of which can be clicked as a command.
        if (!menu || !title->isVisible())
            continue;
        for (QAction* a : menu->actions()) {
            if (a->isSeparator() || !a->isVisible() || a->menu())
                continue;
            out.push_back({ a->objectName(), Way::MenuBarMouse, menu, title, a, nullptr });
            // A keyboard way is added only when the menu's title has a mnemonic to open it.
            if (mnemonicKey(title->text()) != 0)
                out.push_back({ a->objectName(), Way::MenuBarKeys, menu, title, a, nullptr });
        }
    }
    for (QAction* a : w.popupMenu()->actions()) {
        if (!a->isSeparator() && a->isVisible())
            out.push_back({ a->objectName(), Way::PopupMouse, w.popupMenu(), nullptr, a, nullptr });
    }
    for (QPushButton* b : w.findChildren<QPushButton*>()) {
        // Only buttons the window can show are added, so every entry can be clicked.
        if (b->isVisibleTo(&w))
            out.push_back({ b->text(), Way::ButtonMouse, nullptr, nullptr, nullptr, b });
    }
    return out;
}

class WindowCommandTest : public RowClipboardTest {
protected:
    /** A room in row 1 with P1, P2 and P3 below it at 500 lx; row 3 on the row clipboard. */
    void setUpSheet()
    {
        // Any visible top-level window other than `w` that an earlier command left open is closed,
        // so it cannot take the keys or the clicks that follow.
        for (QWidget* t : QApplication::topLevelWidgets()) {
            if (t != &w && t->isVisible())
                t->close();
        }
        // Each run starts from a new sheet: rows 1..3 hold P1..P3 at 500 lx, under the room in row
        // 1.
        w.newSheet();
        sheet.record(1)->setRoom(sheetRoom(QStringLiteral("室")));
        for (int r = 1; r <= 3; ++r) {
            sheet.record(r)->setHinban(sheetProduct(QStringLiteral("P%1").arg(r)));
            sheet.record(r)->getHinban()->targetLux = 500;
        }
        sheet.refreshSheet();
        // Row 3 goes onto the row clipboard so the paste commands are enabled. Messages are
        // cleared, so only the next command's messages count.
        w.copyRows(3, 3);
        dialogs.messages.clear();
        w.activateWindow();
        QApplication::setActiveWindow(&w);
    }

    /** Types @p text through the window into the target illuminance of row 2. */
    void typeIntoRow2(const QString& text)
    {
        grid.setFocus();
        grid.setCurrentCell(C::ColTargetLux, 2);
        // The keys go through the window's handle, as a planner's would, which opens the in-place
        // editor in row 2.
        typeThroughWindow(w.windowHandle(), text);
    }

    /** Clicks an item of an open menu. */
    static void clickItem(QMenu* menu, QAction* a)
    {
        // The pointer moves onto the item before clicking it, so the menu has that item active
        // when clicked.
        const QPoint at = menu->actionGeometry(a).center();
        QTest::mouseMove(menu->windowHandle(), at);
        QTest::mouseClick(menu->windowHandle(), Qt::LeftButton, {}, at);
    }

    /** Gives the command as the planner would; false (with the reason) when its menu did not open. */
    ::testing::AssertionResult give(const WindowCommand& c)
    {
        // Waits up to 2000 ms for the command's menu to show.
        const auto opened = [&] { return waitFor([&] { return c.menu->isVisible(); }, 2000); };
        switch (c.way) {
        case Way::MenuBarMouse: {
            QMenuBar* bar = w.menuBar();
            QTest::mouseClick(
                w.windowHandle(), Qt::LeftButton, {}, bar->mapTo(&w, bar->actionGeometry(c.title).center()));
            if (!opened())
                return ::testing::AssertionFailure() << "the menu did not open";
            clickItem(c.menu, c.action);
            break;
        }
        case Way::MenuBarKeys: {
            QTest::keyClick(w.windowHandle(), Qt::Key(mnemonicKey(c.title->text())), Qt::AltModifier);
            if (!opened())
                return ::testing::AssertionFailure() << "the menu did not open";
            // Down is pressed up to 40 times until the item is active; if it never becomes active,
            // the command is reported as unreachable.
            for (int i = 0; i < 40 && c.menu->activeAction() != c.action; ++i)
                QTest::keyClick(c.menu->windowHandle(), Qt::Key_Down);
            if (c.menu->activeAction() != c.action)
                return ::testing::AssertionFailure() << "the item could not be reached with the arrow keys";
            QTest::keyClick(c.menu->windowHandle(), Qt::Key_Return);
            break;
        }
        case Way::PopupMouse: {
            // Model row 1 is sheet row 2, the row being typed into.
            const QPoint cell = grid.visualRect(sheet.index(2 - 1, C::ColTargetLux)).center();
            QTest::mouseClick(w.windowHandle(), Qt::RightButton, {}, grid.viewport()->mapTo(&w, cell));
            // The context-menu request a desktop sends with the click, where this platform does not.
            if (!c.menu->isVisible()) {
                QContextMenuEvent request(QContextMenuEvent::Mouse, cell, grid.viewport()->mapToGlobal(cell));
                QApplication::sendEvent(grid.viewport(), &request);
            }
            if (!opened())
                return ::testing::AssertionFailure() << "the pop-up did not open";
            clickItem(c.menu, c.action);
            break;
        }
        case Way::ButtonMouse:
            clickThroughWindow(c.button);
            break;
        }
        // Waits up to 3000 ms until no menu or modal dialog is left; dialogs are answered by the
        // caller's ModalAnswerer.
        if (!waitFor([] { return !QApplication::activePopupWidget() && !QApplication::activeModalWidget(); }, 3000))
            return ::testing::AssertionFailure() << "a menu or a dialog stayed open";
        return ::testing::AssertionSuccess();
    }

    /**
     * Rows whose target illuminance cell and record disagree, or that show one
     * without a luminaire (@p typedRow may: a value typed there afterwards).
     */
    QStringList disagreements(int typedRow = -1)
    {
        // Checks rows 1 .. gridRowCount - 1. A luminaire row must show its held lux, with an empty
        // or non-numeric cell read as 0; any other row must show nothing, except `typedRow`.
        QStringList out;
        for (int r = 1; r < sheet.gridRowCount(); ++r) {
            const QString shown = sheet.cell(C::ColTargetLux, r);
            const luxData* rec = sheet.record(r);
            if (rec && rec->hasKigu()) {
                const int held = rec->getHinban()->targetLux;
                if (kv::parseIntDef(shown, 0) != held)
                    out << QStringLiteral("row %1 shows \"%2\" but holds %3").arg(r).arg(shown).arg(held);
            } else if (!shown.isEmpty() && r != typedRow) {
                out << QStringLiteral("row %1 has no luminaire but shows \"%2\"").arg(r).arg(shown);
            }
        }
        return out;
    }
};

} // namespace

// Runs every command twice while a cell of row 2 is still being typed: once after a value the cell
// takes, and once after one it refuses.
TEST_F(WindowCommandTest, EveryCommandFinishesTheCellBeingTypedFirst)
{
    // The toolbox page goes to no browser.
    struct Opener final : ShellOpener {
        // The opener reports success without opening anything, and the scope guard removes it even
        // when an assertion ends the test early.
        bool openUrl(const QUrl&) override { return true; }
    } opener;
    ASSERT_NE(fmWeb, nullptr);
    fmWeb->setShellOpener(&opener);
    const auto restore = qScopeGuard([] { fmWeb->setShellOpener(nullptr); });
    const QString refusal = kv::refusedInputMessage(kv::InputKind::TargetLux);

    setUpSheet();
    // Commands are gathered once, from the first set-up; at least 20 are expected.
    const std::vector<WindowCommand> commands = windowCommands(w);
    ASSERT_GE(commands.size(), 20u);
    for (const WindowCommand& c : commands) {
        SCOPED_TRACE(c.label());
        // A value the cell takes: the row it went into holds it, and the keys
        // typed after the command reach only the cell then current.
        ModalAnswerer modals;
        // Eight dismiss answers are queued for any dialogs the command opens.
        for (int i = 0; i < 8; ++i)
            modals.push(dismiss);
        setUpSheet();
        // Each command must be enabled in this state, so it really runs.
        ASSERT_TRUE(c.action ? c.action->isEnabled() : c.button->isEnabled());
        typeIntoRow2(QStringLiteral("8"));
        ASSERT_NE(grid.inplaceEditor(), nullptr);
        ASSERT_TRUE(give(c));
        // The command must finish the edit first: the editor is gone, and row 2's cell and record
        // both hold 8.
        EXPECT_EQ(grid.inplaceEditor(), nullptr) << "the edit is finished before the command";
        EXPECT_EQ(disagreements(), QStringList {});
        // Keys typed after the command start a new edit in whatever cell is then current. That row
        // may show the value without holding a luminaire.
        typeThroughWindow(w.windowHandle(), QStringLiteral("00"));
        QTest::keyClick(w.windowHandle(), Qt::Key_Return);
        ASSERT_TRUE(waitFor([&] { return !grid.inplaceEditor(); }));
        EXPECT_EQ(disagreements(grid.currentGridRow()), QStringList {});

        // A value the cell refuses: told first, once, and the command works on the old value.
        setUpSheet();
        // "-5" is refused for target illuminance. The refusal must come first and only once, and
        // the cell goes back to the 500 its record still holds.
        typeIntoRow2(QStringLiteral("-5"));
        ASSERT_NE(grid.inplaceEditor(), nullptr);
        ASSERT_TRUE(give(c));
        EXPECT_EQ(dialogs.messages.value(0), refusal);
        EXPECT_EQ(dialogs.messages.count(refusal), 1);
        EXPECT_EQ(grid.inplaceEditor(), nullptr);
        EXPECT_EQ(disagreements(), QStringList {});
    }
}
