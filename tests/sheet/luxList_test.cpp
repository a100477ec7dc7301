// SPDX-License-Identifier: GPL-3.0-or-later
// The luminaire list window and the entry editor: what a row shows, the
// letter-case rules of the symbol operations, the list file from the window
// and the details of an entry.
#include "sheet/sheetApp_fixture.h"

#include "platform/core/stringlist.h"
#include "sheet/document/listFile.h"
#include "support/box_typing.h"
#include "support/window_input.h"

#include <QAction>
#include <QComboBox>
#include <QGroupBox>
#include <QTableWidget>
#include <QTest>

#include <cstdio>
#include <functional>

namespace {

using namespace kvtest;

// Fixture for the list tests; it adds nothing to SheetAppTest.
class LuxListTest : public SheetAppTest { };

// An entry's flux, ownHosyuritu and list price, with the texts its row must show for them in the
// lumens, factor and price columns.
struct Mask {
    const char* name;
    double lumens;
    double ownHosyuritu;
    int teika;
    const char* lumensText;
    const char* hosyurituText;
    const char* teikaText;
};

class LuxListMasks : public LuxListTest, public ::testing::WithParamInterface<Mask> { };

// The entry is added as kept (second argument 1) with no sheet row carrying it. Columns 0 to 3
// hold the row number, the symbol, the count and the product number.
TEST_P(LuxListMasks, RowShowsTheEntryThroughItsMasks)
{
    const Mask& m = GetParam();
    hinbanData p = sheetProduct(QStringLiteral("XL1"), m.lumens);
    p.kigou = QStringLiteral("A");
    p.ownHosyuritu = m.ownHosyuritu;
    p.teika = m.teika;
    list.addHinban(p, 1);
    list.showList();
    EXPECT_EQ(list.gridRowCount(), 3) << "captions, the entry and the empty row";
    EXPECT_EQ(list.cellText(0, 1), "1");
    EXPECT_EQ(list.cellText(1, 1), "A");
    // The count reads 0 because no sheet row carries A.
    EXPECT_EQ(list.cellText(2, 1), "0");
    EXPECT_EQ(list.cellText(3, 1), "XL1");
    EXPECT_EQ(list.cellText(5, 1), QString::fromUtf8(m.lumensText));
    EXPECT_EQ(list.cellText(6, 1), QString::fromUtf8(m.hosyurituText));
    EXPECT_EQ(list.cellText(8, 1), QString::fromUtf8(m.teikaText));
}

// Worked masks: flux is rounded to a whole number, so 2999.6 shows 3000 and 800.4 shows 800. A
// factor of -1 shows the word 規定値, and others show up to three decimals, 0.81256 as 0.813. A price
// of 0 or less shows ---, and 12500 shows 12,500 with a separator.
INSTANTIATE_TEST_SUITE_P(Values, LuxListMasks,
    ::testing::Values(Mask { "Plain", 3000, -1, 12500, "3000", "規定値", "12,500" },
        Mask { "NoPrice", 2999.6, 0.7, 0, "3000", "0.7", "---" },
        Mask { "NegativePrice", 800.4, 0.81256, -5, "800", "0.813", "---" },
        Mask { "SmallPrice", 100, 0.8, 980, "100", "0.8", "980" }),
    [](const auto& info) { return std::string(info.param.name); });

// The count column follows every change of the sheet's rows, with the list
// open and when it is opened afterwards.
enum class RowsCommand { Paste, PasteOverTheSymbol, InsertCopied, Cut, Delete, TypedSymbol };

// One sheet change: the command that makes it, whether the list window is open meanwhile, and how
// many rows carry symbol B afterwards.
struct RowsChange {
    const char* name;
    RowsCommand command;
    bool listOpen;
    int countB;
};

// Lets gtest print a case by its name in failure messages. gtest finds it by argument-dependent
// lookup, and nothing in this file calls it directly.
[[maybe_unused]] void PrintTo(const RowsChange& c, std::ostream* out)
{
    *out << c.name;
}

class LuxListCounts : public LuxListTest, public ::testing::WithParamInterface<RowsChange> {
protected:
    /** Drags over the row numbers from row @p top to row @p bottom. */
    void selectRows(int top, int bottom)
    {
        // Rows are counted from 1 here and model rows from 0, hence row - 1. The ColNumber cell is
        // the row-number cell the drag goes over.
        const auto centre
            = [&](int row) { return grid.visualRect(grid.model()->index(row - 1, C::ColNumber)).center(); };
        // Press, move and release go through the viewport as a real mouse drag would, so the
        // sheet's own selection handling runs.
        mouse(grid.viewport(), QEvent::MouseButtonPress, centre(top));
        mouse(grid.viewport(), QEvent::MouseMove, centre(bottom));
        mouse(grid.viewport(), QEvent::MouseButtonRelease, centre(bottom));
    }
    void menu(const char* caption)
    {
        // menuAction finds the item by its caption, & mark included. A missing item fails the test
        // and returns before trigger is called on a null pointer.
        QAction* a = w.menuAction(QString::fromUtf8(caption));
        ASSERT_NE(a, nullptr) << caption;
        a->trigger();
    }
    /** Copies row @p from through the edit menu and pastes it at row @p to with @p command. */
    void copyTo(int from, int to, const char* command)
    {
        // Selects the source row, copies it, puts the current cell on the target row's product
        // column and runs the paste or insert command there.
        selectRows(from, from);
        menu("選択行のコピー(&C)");
        w.selectCell(C::ColHinban, to);
        menu(command);
    }
};

TEST_P(LuxListCounts, CountColumnFollowsTheSheetRows)
{
    const RowsChange& c = GetParam();
    // Row 1 a room, row 2 a luminaire of symbol B, row 3 one of symbol C.
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("R")));
    const hinbanData b = sheetProduct(QStringLiteral("PB"));
    const hinbanData other = sheetProduct(QStringLiteral("PC"));
    putKigu(2, b, QStringLiteral("B"));
    putKigu(3, other, QStringLiteral("C"));
    // Both entries are added as kept. B therefore stays listed, with count 0, after the rows lose
    // it, which is why its symbol cell is checked again after every command.
    for (const auto& [product, symbol] : { std::pair { b, "B" }, std::pair { other, "C" } }) {
        hinbanData e = product;
        e.kigou = QString::fromUtf8(symbol);
        list.addHinban(e, 1);
    }
    // The rows are refreshed before the list is shown; the checks below need the list to start
    // with B counted once.
    sheet.refreshSheet();
    list.showList();
    ASSERT_EQ(list.cellText(TfmLuxList::ColKigou, 1), "B");
    ASSERT_EQ(list.cellText(TfmLuxList::ColCount, 1), "1");
    // With the list hidden, the change is only seen when the list is shown at the end. With it
    // open, the change must reach the list already on screen.
    if (c.listOpen)
        list.show();

    switch (c.command) {
    case RowsCommand::Paste:
        copyTo(2, 5, "行の貼り付け(&P)");
        break;
    case RowsCommand::PasteOverTheSymbol:
        copyTo(3, 2, "行の貼り付け(&P)");
        break;
    case RowsCommand::InsertCopied:
        copyTo(2, 5, "コピーした行の挿入");
        break;
    case RowsCommand::Cut:
        selectRows(2, 2);
        menu("選択行の切り取り(&T)");
        break;
    case RowsCommand::Delete:
        selectRows(2, 2);
        menu("行削除");
        break;
    case RowsCommand::TypedSymbol:
        typeKigou(6, QStringLiteral("B"));
        break;
    }
    list.show();
    ASSERT_EQ(list.cellText(TfmLuxList::ColKigou, 1), "B");
    EXPECT_EQ(list.cellText(TfmLuxList::ColCount, 1), QString::number(c.countB));
    EXPECT_EQ(w.countKigou(QStringLiteral("B")), c.countB) << "the rows themselves";
}

// Worked results: copying row 2 to row 5, by paste or by insert, makes two B rows. Pasting row 3's
// C over row 2, cutting row 2 or deleting it leaves none. Typing B on row 6 makes two.
INSTANTIATE_TEST_SUITE_P(Changes, LuxListCounts,
    ::testing::Values(RowsChange { "PasteThenOpenTheList", RowsCommand::Paste, false, 2 },
        RowsChange { "PasteWithTheListOpen", RowsCommand::Paste, true, 2 },
        RowsChange { "PasteOverTheSymbolsRow", RowsCommand::PasteOverTheSymbol, true, 0 },
        RowsChange { "InsertCopiedRow", RowsCommand::InsertCopied, true, 2 },
        RowsChange { "Cut", RowsCommand::Cut, true, 0 }, RowsChange { "DeleteRow", RowsCommand::Delete, true, 0 },
        RowsChange { "TypedSymbol", RowsCommand::TypedSymbol, true, 2 }),
    [](const auto& info) { return std::string(info.param.name); });

// A new or opened document replaces the sheet's rows at once (a reset of
// the model): the open list counts the rows of that document.
TEST_F(LuxListTest, CountColumnFollowsANewOrOpenedSheetWithTheListOpen)
{
    // A new sheet leaves B listed but counted 0. An opened sheet with B on two rows counts 2.
    const struct {
        const char* what;
        bool opened;
        const char* countB;
    } cases[] = {
        { "new sheet", false, "0" },
        { "opened sheet", true, "2" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Each case starts from a new sheet and an empty list, so the second case does not see the
        // first case's rows or entries.
        sheet.newSheet();
        list.clearList();
        sheet.record(1)->setRoom(sheetRoom(QStringLiteral("R")));
        hinbanData b = sheetProduct(QStringLiteral("PB"));
        putKigu(2, b, QStringLiteral("B"));
        sheet.refreshSheet();
        b.kigou = QStringLiteral("B");
        list.addHinban(b, 1);
        list.showList();
        list.show();
        ASSERT_EQ(list.cellText(TfmLuxList::ColKigou, 1), "B");
        ASSERT_EQ(list.cellText(TfmLuxList::ColCount, 1), "1");

        if (c.opened) {
            // The document to open is built as its own SheetModel with B on rows 2 and 3.
            // takeSheet replaces the sheet's rows in one step.
            SheetModel opened;
            opened.record(1)->setRoom(sheetRoom(QStringLiteral("R")));
            opened.record(2)->setHinban(b);
            opened.record(3)->setHinban(b);
            opened.refreshSheet();
            // Checks that the built model counts B twice, so a failure at the end points at the
            // list rather than at the model.
            ASSERT_EQ(opened.symbolCounts().value(QStringLiteral("B")), 2);
            sheet.takeSheet(opened);
        } else {
            sheet.newSheet();
        }
        EXPECT_EQ(list.cellText(TfmLuxList::ColCount, 1), QString::fromLatin1(c.countB));
    }
}

// An entry made of only a symbol and a product number, with none of sheetProduct's values. Its row
// shows the row number and leaves every other column empty, and its symbol X is not counted as
// registered.
TEST_F(LuxListTest, EntryWithoutPhotometryShowsOnlyItsNumber)
{
    hinbanData bare;
    bare.kigou = QStringLiteral("X");
    bare.hinban = QStringLiteral("NONE");
    list.addHinban(bare, 1);
    list.showList();
    EXPECT_EQ(list.cellText(0, 1), "1");
    for (int c = 1; c < TfmLuxList::ColumnCount; ++c)
        EXPECT_EQ(list.cellText(c, 1), "") << c;
    EXPECT_FALSE(list.isKigouRegistered(QStringLiteral("X")));
}

// Each entry with a symbol is listed as symbol/[product]/, the entry without a symbol is left out,
// and an empty list gives a lone /. Worked: A with P1, no symbol with P0, and B with P2 give
// /A/[P1]/B/[P2]/.
TEST_F(LuxListTest, SymbolTextForTheSelectionWindow)
{
    EXPECT_EQ(list.makeKigouListText(), "/");
    hinbanData a = sheetProduct(QStringLiteral("P1"));
    a.kigou = QStringLiteral("A");
    hinbanData none = sheetProduct(QStringLiteral("P0"));
    hinbanData b = sheetProduct(QStringLiteral("P2"));
    b.kigou = QStringLiteral("B");
    list.addHinban(a, 1);
    list.addHinban(none, 1);
    list.addHinban(b, 1);
    EXPECT_EQ(list.makeKigouListText(), "/A/[P1]/B/[P2]/");
}

// Finding and the registered test ignore letter case; removing and the conflict test do not.
struct CaseRule {
    const char* name;
    const char* listed;
    const char* asked;
    bool found;
    bool removed;
    bool conflict;
};

class LuxListCase : public LuxListTest, public ::testing::WithParamInterface<CaseRule> { };

// The entry is added as automatic (second argument 0), because the next test shows a kept entry is
// never removed. The removed flag therefore reflects only the letter-case rule.
TEST_P(LuxListCase, SymbolOperationsFollowTheirLetterCaseRule)
{
    const CaseRule& c = GetParam();
    hinbanData p = sheetProduct(QStringLiteral("P1"));
    p.kigou = QString::fromUtf8(c.listed);
    list.addHinban(p, 0);
    list.showList();
    const QString asked = QString::fromUtf8(c.asked);
    EXPECT_EQ(list.findKigou(asked) != nullptr, c.found);
    EXPECT_EQ(list.isKigouRegistered(asked), c.found);
    // A copy of the same product under the asked symbol. hasKigouConflict is true only for the
    // exact match, A against A.
    hinbanData same = p;
    same.kigou = asked;
    EXPECT_EQ(list.hasKigouConflict(same), c.conflict);
    list.removeKigou(asked);
    EXPECT_EQ(list.entryCount(), c.removed ? 0 : 1);
}

// Worked rules: with a listed and A asked, finding and the registered test succeed, but removal
// and the conflict test do not. An empty symbol matches nothing.
INSTANTIATE_TEST_SUITE_P(Symbols, LuxListCase,
    ::testing::Values(CaseRule { "Same", "A", "A", true, true, true },
        CaseRule { "OtherCase", "a", "A", true, false, false }, CaseRule { "Other", "A", "B", false, false, false },
        CaseRule { "Empty", "A", "", false, false, false }),
    [](const auto& info) { return std::string(info.param.name); });

// Second argument 1 makes the entry kept, so removeKigou leaves it in place although the symbol
// matches exactly.
TEST_F(LuxListTest, RemoveTakesOnlyAnAutomaticEntry)
{
    hinbanData p = sheetProduct(QStringLiteral("P1"));
    p.kigou = QStringLiteral("A");
    list.addHinban(p, 1);
    list.removeKigou(QStringLiteral("A"));
    EXPECT_EQ(list.entryCount(), 1);
}

// Worked recount: A is automatic and on no row, so it is dropped. B is kept, so it stays with
// count 0. C is automatic but on rows 1 and 2, so it stays with count 2. Two entries remain, B
// then C.
TEST_F(LuxListTest, RecountDropsUnusedAutomaticEntriesAndCountsTheRows)
{
    hinbanData a = sheetProduct(QStringLiteral("P1"));
    a.kigou = QStringLiteral("A");
    hinbanData b = sheetProduct(QStringLiteral("P2"));
    b.kigou = QStringLiteral("B");
    hinbanData c = sheetProduct(QStringLiteral("P3"));
    c.kigou = QStringLiteral("C");
    list.addHinban(a, 0);
    list.addHinban(b, 1);
    list.addHinban(c, 0);
    putKigu(1, c, QStringLiteral("C"));
    putKigu(2, c, QStringLiteral("C"));
    sheet.refreshSheet();
    list.showList();
    list.recountList();
    ASSERT_EQ(list.entryCount(), 2);
    EXPECT_EQ(list.cellText(1, 1), "B");
    EXPECT_EQ(list.cellText(2, 1), "0");
    EXPECT_EQ(list.cellText(1, 2), "C");
    EXPECT_EQ(list.cellText(2, 2), "2");
}

TEST_F(LuxListTest, SortsBySymbolAndByProductNumber)
{
    // The rows pair C with P1, A with P3 and B with P2. The symbol order and the product order
    // therefore differ, so each button's sort can be told apart. Column 1 is the symbol and column
    // 3 the product number.
    const char* rows[][2] = { { "C", "P1" }, { "A", "P3" }, { "B", "P2" } };
    for (const auto& r : rows) {
        hinbanData p = sheetProduct(QString::fromUtf8(r[1]));
        p.kigou = QString::fromUtf8(r[0]);
        list.addHinban(p, 1);
    }
    list.btnSortKigou->click();
    EXPECT_EQ((QStringList { list.cellText(1, 1), list.cellText(1, 2), list.cellText(1, 3) }),
        (QStringList { "A", "B", "C" }));
    list.btnSortHinban->click();
    EXPECT_EQ((QStringList { list.cellText(3, 1), list.cellText(3, 2), list.cellText(3, 3) }),
        (QStringList { "P1", "P2", "P3" }));
}

// The item is already enabled before the list is shown. Toggling it sets and then clears the
// top-most flag without hiding the window.
TEST_F(LuxListTest, TopMostFlagFollowsTheMenuItem)
{
    QAction* item = w.menuAction(QStringLiteral("品番リストを常に最前面に表示"));
    ASSERT_TRUE(item->isEnabled());
    w.menuAction(QStringLiteral("品番リストを表示"))->trigger();
    EXPECT_TRUE(list.isVisible());
    EXPECT_FALSE(list.isTopMost());
    item->trigger();
    EXPECT_TRUE(list.isTopMost());
    EXPECT_TRUE(list.isVisible()) << "the window stays shown";
    item->trigger();
    EXPECT_FALSE(list.isTopMost());
}

TEST_F(LuxListTest, DraggingInColumnZeroHighlightsRows)
{
    // Four kept entries, A to D, fill list rows 1 to 4, which are table rows 0 to 3.
    for (const char* k : { "A", "B", "C", "D" }) {
        hinbanData p = sheetProduct(QStringLiteral("P1"));
        p.kigou = QString::fromUtf8(k);
        list.addHinban(p, 1);
    }
    list.show();
    list.showList();
    // The table's row 0 is the entry the list calls row 1. A drag over table rows 1 to 3 in column
    // 0 gives rowRange 2 to 4, and a press on table row 0 gives 1 to 1.
    const auto centre
        = [&](int row, int col) { return list.sg->visualRect(list.sg->model()->index(row, col)).center(); };
    mouse(list.sg->viewport(), QEvent::MouseButtonPress, centre(1, 0));
    mouse(list.sg->viewport(), QEvent::MouseMove, centre(3, 0));
    mouse(list.sg->viewport(), QEvent::MouseButtonRelease, centre(3, 0));
    EXPECT_EQ(list.rowRange(), std::make_pair(2, 4));
    // The exact colours of a highlighted cell and of a plain one. Column 3 of table row 0 lies
    // outside the drag; column 3 of row 1 and column 8 of row 3 lie inside it.
    const QColor range(251, 240, 245);
    const QColor plain(250, 250, 250);
    EXPECT_EQ(list.sg->item(0, 3)->background().color(), plain);
    EXPECT_EQ(list.sg->item(1, 3)->background().color(), range);
    EXPECT_EQ(list.sg->item(3, 8)->background().color(), range);
    // A press elsewhere than column 0 marks its row alone and drags nothing.
    mouse(list.sg->viewport(), QEvent::MouseButtonPress, centre(0, 3));
    mouse(list.sg->viewport(), QEvent::MouseMove, centre(2, 3));
    EXPECT_EQ(list.rowRange(), std::make_pair(1, 1));
    EXPECT_EQ(list.sg->item(1, 3)->background().color(), plain);
}

// A typed comma is refused before any entry is made; the message is its only effect.
TEST_F(LuxListTest, TypedCommaOnlyShowsItsMessage)
{
    list.show();
    pressKey(list.sg, Qt::Key_Comma, QStringLiteral(","));
    EXPECT_EQ(dialogs.messages, QStringList { "カンマ(,)は使用できません\r\n他の文字を使用してください" });
    EXPECT_EQ(list.entryCount(), 0);
}

// A line of two fields is not a list file. Loading returns false and the entry already in the
// window survives.
TEST_F(LuxListTest, RefusedFileKeepsTheListWithAMessage)
{
    hinbanData p = sheetProduct(QStringLiteral("P1"));
    p.kigou = QStringLiteral("A");
    list.addHinban(p, 1);
    list.showList();
    const QString bad = dir.file(QStringLiteral("bad.kvls"));
    ASSERT_TRUE(writeLines(bad, { QStringLiteral("1,XL123") }));
    dialogs.paths = { bad };
    EXPECT_FALSE(list.loadListFile());
    EXPECT_EQ(dialogs.messages, QStringList { bad + QStringLiteral("は品番リストファイルではありません") });
    ASSERT_EQ(list.entryCount(), 1);
    EXPECT_EQ(list.cellText(1, 1), "A");
}

TEST_F(LuxListTest, ALoadOfManyMessagesShowsAHandfulOfBoxes)
{
    // Thirty entries whose IES text the file does not hold: a message each.
    QStringList lines;
    // Each line names an IES file, gone0 to gone29, that the file holds no block for. Every entry
    // still loads, with one message of its own.
    for (int i = 0; i < 30; ++i)
        lines << QStringLiteral("1,P%1,,,gone%1,40,0,1.9,500,,1,1,K%1,LED,4000,0.9,1,0,,n,-1,-1,1").arg(i);
    lines << QStringLiteral("---END LIST---");
    const QString file = dir.file(QStringLiteral("many.kvls"));
    ASSERT_TRUE(writeLines(file, lines));
    dialogs.paths = { file };
    ASSERT_TRUE(list.loadListFile());
    EXPECT_EQ(list.entryCount(), 30);
    // With kOwnMessageBoxes own boxes, messages 0 to kOwnMessageBoxes - 1 each get a box. One last
    // box gathers the other 30 - kOwnMessageBoxes, opening with their count and then the first of
    // them, gone followed by the number kOwnMessageBoxes.
    ASSERT_EQ(dialogs.messages.size(), kv::kOwnMessageBoxes + 1);
    EXPECT_EQ(dialogs.messages.first(), QStringLiteral("gone0 ies読みこみエラー"));
    EXPECT_TRUE(dialogs.messages.last().startsWith(
        QStringLiteral("ほかに%1件のメッセージがあります\r\n・gone%2 ies読みこみエラー")
            .arg(30 - kv::kOwnMessageBoxes)
            .arg(kv::kOwnMessageBoxes)))
        << dialogs.messages.last().toStdString();
}

TEST_F(LuxListTest, SaveButtonProposesAndLoadBringsTheListBack)
{
    // Two kept entries, A and B, of the same product.
    for (const char* k : { "A", "B" }) {
        hinbanData p = sheetProduct(QStringLiteral("XL123"));
        p.lampCode = QStringLiteral("L1");
        p.haikouCode = QStringLiteral("DLN10");
        p.kigou = QString::fromUtf8(k);
        list.addHinban(p, 1);
    }
    list.setListPath(dir.file(QStringLiteral("Office.kvsd")));
    const QString chosen = dir.file(QStringLiteral("Office_器具リスト"));
    dialogs.paths = { chosen };
    list.btnSave->click();
    ASSERT_FALSE(dialogs.fileRequests.isEmpty());
    // The request carries the filter and, after the bar, the name proposed from Office.kvsd in its
    // folder. The chosen name has no extension, and .kvls is added to it when writing.
    EXPECT_EQ(dialogs.fileRequests.last(), QStringLiteral("品番リストファイル(*.kvls)|") + chosen);
    const QString written = chosen + QStringLiteral(".kvls");
    EXPECT_EQ(list.listPath(), written);
    ASSERT_FALSE(readBytes(written).isEmpty());
    // Office.kvsd was never created, so empty bytes show the save wrote nothing at the document's
    // path.
    EXPECT_TRUE(readBytes(dir.file(QStringLiteral("Office.kvsd"))).isEmpty());

    list.clearList();
    // An empty list still has two rows: the captions and the empty row.
    EXPECT_EQ(list.gridRowCount(), 2);
    dialogs.paths = { written };
    ASSERT_TRUE(list.loadListFile());
    ASSERT_EQ(list.entryCount(), 2);
    EXPECT_EQ(list.cellText(1, 2), "B");
    // Loaded entries come back kept, and the window title becomes the loaded file's name.
    EXPECT_EQ(list.entry(0)->listKeep, 1);
    EXPECT_EQ(list.windowTitle(), QStringLiteral("Office_器具リスト.kvls"));
}

TEST_F(LuxListTest, SavingOverAnExistingListAsksFirst)
{
    hinbanData p = sheetProduct(QStringLiteral("P1"));
    p.kigou = QStringLiteral("A");
    list.addHinban(p, 1);
    // Both attempts choose office, which the save completes to the existing office.kvls. No leaves
    // its bytes alone; Yes replaces them and makes the file the list path.
    const QString written = dir.file(QStringLiteral("office.kvls"));
    ASSERT_TRUE(writeLines(written, { QStringLiteral("old") }));
    const QByteArray before = readBytes(written);
    const QString question = QStringLiteral("office.kvlsは既に存在します。\r\n上書きしますか？");
    dialogs.messages.clear();
    dialogs.paths = { dir.file(QStringLiteral("office")) };
    dialogs.answers = { kv::mrNo };
    list.btnSave->click();
    EXPECT_EQ(dialogs.messages, QStringList { question });
    EXPECT_EQ(readBytes(written), before);

    dialogs.messages.clear();
    dialogs.paths = { dir.file(QStringLiteral("office")) };
    dialogs.answers = { kv::mrYes };
    list.btnSave->click();
    EXPECT_EQ(dialogs.messages, QStringList { question });
    EXPECT_NE(readBytes(written), before);
    EXPECT_EQ(list.listPath(), written);
}

TEST_F(LuxListTest, AListChangedOnDiskSinceItWasReadOrWrittenIsReplacedOnlyAfterYes)
{
    hinbanData p = sheetProduct(QStringLiteral("P1"));
    p.kigou = QStringLiteral("A");
    list.addHinban(p, 1);
    const QString path = dir.file(QStringLiteral("office.kvls"));
    const QString question = QStringLiteral("office.kvlsは他のプログラムで変更されています。\r\n上書きしますか？");
    QAction* save = list.findChild<QAction*>(QStringLiteral("Save1"));
    ASSERT_NE(save, nullptr);
    // Another copy of the program writes the list: a new file in its place.
    const auto writeBehind = [&path] {
        // The list is written under another name and renamed over the path, so the path afterwards
        // names a different file rather than the same file rewritten. ::rename returns 0 on
        // success.
        ASSERT_TRUE(writeLines(path + QStringLiteral(".new"), { QStringLiteral("---END LIST---") }));
        ASSERT_EQ(
            ::rename(QFile::encodeName(path + QStringLiteral(".new")).constData(), QFile::encodeName(path).constData()),
            0);
    };
    // The list as this window last wrote it, and as it read it.
    const std::function<void()> starts[] = {
        [&] {
            dialogs.paths = { dir.file(QStringLiteral("office")) };
            ASSERT_TRUE(list.saveListAs(false));
        },
        [&] { ASSERT_TRUE(list.loadListFileFrom(path)); },
    };
    // Each start makes office.kvls this window's own file, so the first Save1 replaces it without
    // a question. After writeBehind, No leaves the other program's bytes and Yes overwrites them.
    for (const auto& start : starts) {
        start();
        dialogs.messages.clear();
        save->trigger();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << "its own file is replaced without a word";

        writeBehind();
        const QByteArray behind = readBytes(path);
        dialogs.messages.clear();
        dialogs.answers = { kv::mrNo };
        save->trigger();
        EXPECT_EQ(dialogs.messages, QStringList { question });
        EXPECT_EQ(readBytes(path), behind);

        dialogs.messages.clear();
        dialogs.answers = { kv::mrYes };
        save->trigger();
        EXPECT_EQ(dialogs.messages, QStringList { question });
        EXPECT_NE(readBytes(path), behind);
    }
}

TEST_F(LuxListTest, OverwriteSaveNeverWritesTheDocument)
{
    // After a document was opened the list path names the document.
    const QString doc = dir.file(QStringLiteral("plan.kvsd"));
    ASSERT_TRUE(writeLines(doc, { QStringLiteral("VESK kalvistaFile Ver 3.0") }));
    const QByteArray before = readBytes(doc);
    hinbanData p = sheetProduct(QStringLiteral("P1"));
    p.kigou = QStringLiteral("A");
    list.addHinban(p, 1);
    list.setListPath(doc);
    dialogs.paths = { QString(), doc }; // the name proposed instead, then the document's own name
    QAction* save = list.findChild<QAction*>(QStringLiteral("Save1"));
    ASSERT_NE(save, nullptr);
    // The first answer is empty, so nothing is written. The one request proposes plan_器具リスト, not
    // the document's name.
    save->trigger();
    EXPECT_EQ(readBytes(doc), before);
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    EXPECT_TRUE(dialogs.fileRequests.last().endsWith(QStringLiteral("plan_器具リスト")));
    // The second answer is the document's own name. .kvls is added to it, so the document keeps
    // its bytes and the list is written next to it.
    save->trigger();
    EXPECT_EQ(readBytes(doc), before);
    EXPECT_EQ(list.listPath(), doc + QStringLiteral(".kvls"));
    EXPECT_FALSE(readBytes(doc + QStringLiteral(".kvls")).isEmpty());
}

TEST_F(LuxListTest, StartChoicesShowTheListAndLoadAFile)
{
    hinbanData p = sheetProduct(QStringLiteral("P1"));
    p.kigou = QStringLiteral("A");
    std::vector<hinbanData> entries { p };
    const QString file = dir.file(QStringLiteral("saved.kvls"));
    // Written with the fixture's catalogue before any window opens, so the load below reads a
    // known file.
    ASSERT_TRUE(kv::saveListFile(file, entries, cat).ok);

    // Each pushed handler answers one modal opening of the start window by New1Click, in the order
    // pushed; answered() counts them.
    ModalAnswerer answer;
    answer.push([](QWidget* d) { static_cast<TfmLuxStart*>(d)->btnInputList()->click(); });
    w.New1Click();
    EXPECT_TRUE(list.isVisible());
    EXPECT_EQ(list.entryCount(), 0);
    list.hide();

    answer.push([](QWidget* d) { static_cast<TfmLuxStart*>(d)->btnLoadList()->click(); });
    dialogs.paths = { file };
    w.New1Click();
    EXPECT_EQ(answer.answered(), 2);
    EXPECT_TRUE(list.isVisible());
    ASSERT_EQ(list.entryCount(), 1);
    EXPECT_EQ(list.entry(0)->kigou, "A");
    ASSERT_FALSE(dialogs.fileRequests.isEmpty());
    // The load request carries the filter with no proposed name after the bar.
    EXPECT_EQ(dialogs.fileRequests.last(), QStringLiteral("品番ファイル(*.kvls)|"));

    // A new sheet empties the list again.
    answer.push([](QWidget* d) { static_cast<TfmLuxStart*>(d)->btnClose()->click(); });
    w.New1Click();
    EXPECT_EQ(list.entryCount(), 0);
}

TEST_F(LuxListTest, OpenAndNewFollowTheSelectionWindowsIesHistory)
{
    // The program's own catalogue keeps the registry the selection window shows.
    kv::installDocumentIo(w);
    QStringList ies;
    ASSERT_TRUE(kv::loadLines(testFile(QStringLiteral("core/fixtures/ies/full.ies")), ies));
    const QString doc = dir.file(QStringLiteral("ies.kvsd"));
    // A document with a title, an empty entry list and one IES block named own.ies. Opening it
    // fills the selection window's IES history with that one name.
    ASSERT_TRUE(writeLines(doc,
        QStringList { QStringLiteral("VESK kalvistaFile Ver 3.0"), QStringLiteral("件名"), QString(),
            QStringLiteral("2026/01/01"), QStringLiteral("---END LIST---"), QStringLiteral("---IES---"),
            QStringLiteral("own.ies") }
            + ies));
    dialogs.paths = { doc };
    w.Open1Click();
    EXPECT_EQ(w.kenmei(), "件名");
    ASSERT_EQ(fmSelectHinban->cmbRireki->count(), 1);
    EXPECT_EQ(fmSelectHinban->cmbRireki->itemText(0), "own.ies");
    w.setModified(false);
    ModalAnswerer answer;
    answer.push([](QWidget* d) { static_cast<TfmLuxStart*>(d)->btnClose()->click(); });
    w.New1Click();
    // Starting a new document empties the selection window's IES history again.
    EXPECT_EQ(fmSelectHinban->cmbRireki->count(), 0);
}

// ---- Adding and changing entries through the selection window ------------------------

TEST_F(LuxListTest, AddPathChecksNewSymbolsAgainstTheListInAnyCase)
{
    hinbanData a = sheetProduct(QStringLiteral("P1"));
    a.kigou = QStringLiteral("A");
    list.addHinban(a, 1);
    list.show();
    list.showList();
    list.sg->setCurrentCell(1, 0); // the empty row
    ModalAnswerer answer;
    // The handler types the symbol a while the list holds A. The add path compares without letter
    // case, so the set is refused with a message and the window stays open. The handler then
    // rejects it so the modal returns.
    answer.push([](QWidget* d) {
        auto* sel = static_cast<TfmSelectHinban*>(d);
        *sel->getHinbanData() = sheetProduct(QStringLiteral("P9"));
        sel->txtKigou->setText(QStringLiteral("a"));
        sel->btnKiguSet->setEnabled(true);
        sel->btnKiguSet->click();
        if (sel->isVisible())
            sel->reject();
    });
    list.btnTouroku->click();
    EXPECT_EQ(answer.answered(), 1);
    EXPECT_TRUE(fmSelectHinban->gboxKigou->isVisibleTo(fmSelectHinban));
    EXPECT_EQ(dialogs.messages, QStringList { "aは既に登録されています" });
    EXPECT_EQ(list.entryCount(), 1);

    // A new symbol is taken as a kept entry.
    answer.push([](QWidget* d) {
        auto* sel = static_cast<TfmSelectHinban*>(d);
        *sel->getHinbanData() = sheetProduct(QStringLiteral("P9"));
        sel->txtKigou->setText(QStringLiteral("B"));
        sel->btnKiguSet->setEnabled(true);
        sel->btnKiguSet->click();
    });
    // Nothing was added, so table row 1 is still the empty row.
    list.sg->setCurrentCell(1, 0);
    list.btnTouroku->click();
    ASSERT_EQ(list.entryCount(), 2);
    EXPECT_EQ(list.entry(1)->kigou, "B");
    EXPECT_EQ(list.entry(1)->hinban, "P9");
    EXPECT_EQ(list.entry(1)->listKeep, 1);
}

TEST_F(LuxListTest, DeleteAsksAndTakesTheLuminaireOffTheSheet)
{
    hinbanData p = sheetProduct(QStringLiteral("P1"));
    p.kigou = QStringLiteral("A");
    list.addHinban(p, 1);
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("R")));
    // P1 under symbol A is on rows 1 and 2, and row 1 also holds the room.
    putKigu(1, p, QStringLiteral("A"));
    putKigu(2, p, QStringLiteral("A"));
    sheet.refreshSheet();
    list.showList();
    list.sg->setCurrentCell(0, 1);
    // The two answers go to the two questions in order: Ok to deleting every registration of
    // (A)P1, Yes to deleting both places that carry A.
    dialogs.answers = { kv::mrOk, kv::mrYes };
    list.btnDelete->click();
    EXPECT_EQ(dialogs.messages,
        (QStringList { "(A)P1\r\nすべての登録が削除されますがよろしいですが？",
            "記号が同じものが 2 箇所あります。\r\n全て削除しますか？" }));
    EXPECT_EQ(list.entryCount(), 0);
    // Row 1 keeps its room and loses only the luminaire.
    EXPECT_TRUE(sheet.record(1)->hasRoom());
    EXPECT_FALSE(sheet.record(1)->hasKigu());
    EXPECT_EQ(sheet.getRowKind(2), C::RowEmpty) << "the luminaire-only row is deleted";
    EXPECT_EQ(sheet.gridRowCount(), 201);
}

// ---- Entry editor ------------------------------------------------------------------

struct EditorInput {
    const char* name;
    const char* lumens;
    const char* hosyuritu;
    const char* teika;
    const char* message; // "" when taken
    double lumensResult;
    double hosyurituResult;
    int teikaResult;
};

class EntryEditorParse : public LuxListTest, public ::testing::WithParamInterface<EditorInput> { };

// The numbers of the editor are read as their boxes judge them: a number of
// the rule, or the box's word for none; anything else is refused at 登録 with
// one message and the box's old text, nothing written.
TEST_P(EntryEditorParse, NumbersAreTakenAsTheirRuleReadsThemOrRefused)
{
    const EditorInput& c = GetParam();
    hinbanData p = sheetProduct(QStringLiteral("P1"), 2500);
    p.kigou = QStringLiteral("A");
    p.ownHosyuritu = 0.7;
    TfmChangeHinbanData& ed = *fmChangeHinbanData;
    // With no price set, the price box shows 10000 for sheetProduct's P1, without a separator.
    ed.setHinbanData(p);
    EXPECT_EQ(ed.txtLm->text(), "2500");
    EXPECT_EQ(ed.txtHosyuritu->text(), "0.7");
    EXPECT_EQ(ed.txtTeika->text(), "10000");
    ed.txtLm->setText(QString::fromUtf8(c.lumens));
    ed.txtHosyuritu->setText(QString::fromUtf8(c.hosyuritu));
    ed.txtTeika->setText(QString::fromUtf8(c.teika));
    // A non-empty message marks a refused case.
    const bool refused = *c.message != 0;
    EXPECT_EQ(ed.saveHinbanData(), !refused);
    // On refusal, workData keeps the values it was set with: 2500, 0.7 and 10000. On success it
    // holds the parsed ones.
    EXPECT_DOUBLE_EQ(ed.workData()->lumens, c.lumensResult);
    EXPECT_DOUBLE_EQ(ed.workData()->ownHosyuritu, c.hosyurituResult);
    EXPECT_EQ(ed.workData()->teika, c.teikaResult);
    if (refused)
        EXPECT_EQ(dialogs.messages, QStringList { QString::fromUtf8(c.message) });
    else
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
}

// Worked parses: full-width ３２００ reads 3200. 規定値 and an empty factor read -1; --- and an empty
// price read 0. An abc or empty flux, 80 as a factor and 1.5 as a price are refused.
INSTANTIATE_TEST_SUITE_P(Inputs, EntryEditorParse,
    ::testing::Values(EditorInput { "Numbers", "3200", "0.8", "15000", "", 3200, 0.8, 15000 },
        EditorInput { "FullWidth", "３２００", "１", "１５０００", "", 3200, 1, 15000 },
        EditorInput { "WordsForNone", "2500", "規定値", "---", "", 2500, -1, 0 },
        EditorInput { "EmptyFactorAndPrice", "2500", "", "", "", 2500, -1, 0 },
        EditorInput { "FluxNotANumber", "abc", "0.8", "15000", "全光束を正しく入力してください", 2500, 0.7, 10000 },
        EditorInput { "FluxEmpty", "", "0.8", "15000", "全光束を正しく入力してください", 2500, 0.7, 10000 },
        EditorInput { "FactorInPercent", "3200", "80", "15000", "保守率は0より大きく1以下の値を入力してください", 2500,
            0.7, 10000 },
        EditorInput { "PriceNotWhole", "3200", "0.8", "1.5", "整数で入力してください", 2500, 0.7, 10000 }),
    [](const auto& info) { return std::string(info.param.name); });

// The issue's numbers typed into the entry editor as a planner: one message
// when the edit ends (Enter, or the click on 登録), the old text back, the
// editor still open; the entry and the sheet's rows keep their values.
TEST_F(LuxListTest, TheEditorRefusesAFluxFactorOrPriceOutOfRangeAndKeepsTheOldValue)
{
    const QString factor = QStringLiteral("保守率は0より大きく1以下の値を入力してください");
    const QString flux = QStringLiteral("全光束を正しく入力してください");
    const QString price = QStringLiteral("定価を正しく入力してください");
    enum class End { Enter, ClickRegister };
    const struct {
        const char* box;
        const char* typed;
        End end;
        QString message;
    } cases[] = {
        { "txtHosyuritu", "5200", End::ClickRegister, factor },
        { "txtHosyuritu", "80", End::ClickRegister, factor },
        { "txtHosyuritu", "80", End::Enter, factor },
        { "txtLm", "-100", End::ClickRegister, flux },
        { "txtLm", "-100", End::Enter, flux },
        { "txtLm", "", End::ClickRegister, flux },
        { "txtTeika", "-1", End::ClickRegister, price },
        { "txtTeika", "abc", End::Enter, price },
    };
    hinbanData p = sheetProduct(QStringLiteral("P1"), 3000);
    p.kigou = QStringLiteral("A");
    p.ownHosyuritu = 0.7;
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("R")));
    putKigu(1, p, QStringLiteral("A"));
    sheet.refreshSheet();
    // The lux computed from flux 3000 and factor 0.7. It must read the same after every refused
    // edit, showing no refused value reached the sheet.
    const QString lux = sheet.cell(C::ColLux, 1);
    ASSERT_FALSE(lux.isEmpty());
    list.addHinban(p, 1);
    list.show();
    list.showList();
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " typed " + c.typed + (c.end == End::Enter ? " Enter" : " click"));
        // Table row 0 is the only entry, so btnChange opens the editor on it.
        list.sg->setCurrentCell(0, TfmLuxList::ColHinban);
        dialogs.messages.clear();
        QString kept, after, typed;
        bool openAfter = false;
        ModalAnswerer answer;
        answer.push([&](QWidget* d) {
            auto* ed = static_cast<TfmChangeHinbanData*>(d);
            // Makes the editor the active window, so the typed keys and Return reach its boxes.
            QApplication::setActiveWindow(ed);
            auto* box = ed->findChild<QLineEdit*>(QString::fromUtf8(c.box));
            // Without the named box the editor is closed at once. The modal then returns and the
            // checks below fail, instead of the test waiting.
            if (!box) {
                ed->reject();
                return;
            }
            kept = box->text();
            typeOver(box, QString::fromUtf8(c.typed));
            // The empty case ends with Backspace, so the box is emptied by a key press.
            if (!*c.typed)
                QTest::keyClick(box, Qt::Key_Backspace);
            typed = box->text();
            if (c.end == End::Enter)
                QTest::keyClick(box, Qt::Key_Return);
            else
                clickThroughWindow(ed->btnTouroku);
            // Lets the refusal's message and the restored text come through before the box is
            // read.
            QApplication::processEvents();
            after = box->text();
            openAfter = ed->isVisible();
            // Cancel closes the editor after each case; the next case opens a new one through
            // btnChange.
            ed->btnCancel->click();
        });
        list.btnChange->click();
        ASSERT_EQ(answer.answered(), 1);
        EXPECT_EQ(typed, QString::fromUtf8(c.typed));
        EXPECT_EQ(dialogs.messages, QStringList { c.message });
        // The box shows its old text again and the editor stays open. Neither the entry nor row 1
        // of the sheet changed.
        EXPECT_EQ(after, kept);
        EXPECT_TRUE(openAfter);
        ASSERT_EQ(list.entryCount(), 1);
        EXPECT_DOUBLE_EQ(list.entry(0)->lumens, 3000);
        EXPECT_DOUBLE_EQ(list.entry(0)->ownHosyuritu, 0.7);
        EXPECT_EQ(list.entry(0)->teika, 10000);
        EXPECT_DOUBLE_EQ(sheet.record(1)->getHinban()->ownHosyuritu, 0.7);
        EXPECT_EQ(sheet.cell(C::ColLux, 1), lux);
    }
}

// ｷｬﾝｾﾙ discards what was typed without judging it: no message, the editor
// closes and the entry keeps its values.
TEST_F(LuxListTest, TheEditorsCancelLeavesATypedValueUnjudged)
{
    hinbanData p = sheetProduct(QStringLiteral("P1"), 3000);
    p.kigou = QStringLiteral("A");
    p.ownHosyuritu = 0.7;
    list.addHinban(p, 1);
    list.show();
    list.showList();
    list.sg->setCurrentCell(0, TfmLuxList::ColHinban);
    bool closed = false;
    ModalAnswerer answer;
    // 80 is out of range as a factor, yet Cancel closes the editor with no message at all.
    answer.push([&](QWidget* d) {
        auto* ed = static_cast<TfmChangeHinbanData*>(d);
        QApplication::setActiveWindow(ed);
        typeOver(ed->txtHosyuritu, QStringLiteral("80"));
        clickThroughWindow(ed->btnCancel);
        QApplication::processEvents();
        closed = !ed->isVisible();
        // Still open: a failure, not a wait.
        if (!closed)
            ed->reject();
    });
    list.btnChange->click();
    ASSERT_EQ(answer.answered(), 1);
    EXPECT_TRUE(closed);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    ASSERT_EQ(list.entryCount(), 1);
    EXPECT_DOUBLE_EQ(list.entry(0)->ownHosyuritu, 0.7);
}

// A factor or flux the rule takes, typed into the editor, is what the entry
// and the sheet's rows take, and what the list then shows.
TEST_F(LuxListTest, TheEditorTakesAGoodFactorOrFluxAsTheBoxShowsIt)
{
    const struct {
        const char* box;
        const char* typed;
        double lumens;
        double factor;
    } cases[] = {
        { "txtHosyuritu", "0.7", 3000, 0.7 },
        { "txtLm", "５００", 500, 0.5 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " typed " + c.typed);
        // Each case starts from an empty list with factor 0.5 on row 1, so the first case's edit
        // does not carry into the second.
        list.clearList();
        hinbanData p = sheetProduct(QStringLiteral("P1"), 3000);
        p.kigou = QStringLiteral("A");
        p.ownHosyuritu = 0.5;
        sheet.record(1)->setRoom(sheetRoom(QStringLiteral("R")));
        putKigu(1, p, QStringLiteral("A"));
        sheet.refreshSheet();
        list.addHinban(p, 1);
        list.show();
        list.showList();
        list.sg->setCurrentCell(0, TfmLuxList::ColHinban);
        dialogs.messages.clear();
        QString shown;
        ModalAnswerer answer;
        answer.push([&](QWidget* d) {
            auto* ed = static_cast<TfmChangeHinbanData*>(d);
            QApplication::setActiveWindow(ed);
            auto* box = ed->findChild<QLineEdit*>(QString::fromUtf8(c.box));
            if (!box) {
                ed->reject();
                return;
            }
            // Focus and select the whole text, so typing replaces it.
            box->setFocus();
            box->selectAll();
            typeText(box, QString::fromUtf8(c.typed));
            shown = box->text();
            clickThroughWindow(ed->btnTouroku);
            QApplication::processEvents();
            // Not closed: a failure, not a wait.
            if (ed->isVisible())
                ed->reject();
        });
        list.btnChange->click();
        ASSERT_EQ(answer.answered(), 1);
        EXPECT_EQ(shown, QString::fromUtf8(c.typed));
        // Only the sheet's question whether its row takes the change (OK).
        ASSERT_EQ(dialogs.messages.size(), 1) << dialogs.messages.join(u'|').toStdString();
        EXPECT_TRUE(dialogs.messages[0].startsWith(QStringLiteral("記号が同じものが")));
        ASSERT_EQ(list.entryCount(), 1);
        EXPECT_DOUBLE_EQ(list.entry(0)->lumens, c.lumens);
        EXPECT_DOUBLE_EQ(list.entry(0)->ownHosyuritu, c.factor);
        EXPECT_DOUBLE_EQ(sheet.record(1)->getHinban()->lumens, c.lumens);
        EXPECT_DOUBLE_EQ(sheet.record(1)->getHinban()->ownHosyuritu, c.factor);
        // The list shows both values as QString::number gives them: 3000 and 0.7, then 500 and
        // 0.5.
        EXPECT_EQ(list.cellText(TfmLuxList::ColLumens, 1), QString::number(c.lumens));
        EXPECT_EQ(list.cellText(TfmLuxList::ColHosyuritu, 1), QString::number(c.factor));
    }
}

// The details button opens the editor on the entry: a list price of 0 or
// less reads "---", and OK keeps the entry without a price.
TEST_F(LuxListTest, TheEditorShowsAMissingListPriceAsDashes)
{
    const struct {
        int teika;
        const char* shown;
        int kept;
    } cases[] = { { 0, "---", 0 }, { -5, "---", 0 }, { 1, "1", 1 }, { 12500, "12500", 12500 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.teika);
        list.clearList();
        hinbanData p = sheetProduct(QStringLiteral("P1"));
        p.kigou = QStringLiteral("A");
        p.teika = c.teika;
        list.addHinban(p, 1);
        list.show();
        list.showList();
        list.sg->setCurrentCell(0, TfmLuxList::ColHinban);
        QString shown;
        ModalAnswerer answer;
        answer.push([&shown](QWidget* d) {
            auto* ed = static_cast<TfmChangeHinbanData*>(d);
            shown = ed->txtTeika->text();
            // OK without any edit, so the kept price is what reading the box's own text gives.
            ed->btnTouroku->click();
        });
        list.btnChange->click();
        ASSERT_EQ(answer.answered(), 1);
        EXPECT_EQ(shown, QString::fromUtf8(c.shown));
        ASSERT_EQ(list.entryCount(), 1);
        EXPECT_EQ(list.entry(0)->teika, c.kept);
    }
}

struct SymbolEdit {
    const char* name;
    const char* field; // "kigou", "lamp" or "name"
    const char* text;
    bool accepted;
    const char* message;
};

class EntryEditorSymbol : public LuxListTest, public ::testing::WithParamInterface<SymbolEdit> { };

TEST_P(EntryEditorSymbol, SymbolAndTextsAreChecked)
{
    const SymbolEdit& c = GetParam();
    // The list holds a and B, and the editor works on a.
    for (const char* k : { "a", "B" }) {
        hinbanData p = sheetProduct(QStringLiteral("P1"));
        p.kigou = QString::fromUtf8(k);
        list.addHinban(p, 1);
    }
    list.showList();
    TfmChangeHinbanData& ed = *fmChangeHinbanData;
    ed.setHinbanData(*list.entry(0));
    const QString field = QString::fromUtf8(c.field);
    // field picks the box: kigou the symbol, lamp the lamp name, anything else the name box.
    QLineEdit* edit = field == "kigou" ? ed.txtKigou : field == "lamp" ? ed.txtLampName : ed.txtMeisyou;
    edit->setText(QString::fromUtf8(c.text));
    EXPECT_EQ(ed.saveHinbanData(), c.accepted);
    if (c.message[0])
        EXPECT_EQ(dialogs.messages, QStringList { QString::fromUtf8(c.message) });
    else
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
}

// A is refused though it only changes the case of the entry's own symbol a, and b is refused
// against B. The editor compares symbols without case and counts the entry being edited. An empty
// symbol and a new C are taken. A comma is refused in the symbol, the lamp name and the name.
INSTANTIATE_TEST_SUITE_P(Texts, EntryEditorSymbol,
    ::testing::Values(SymbolEdit { "Unchanged", "kigou", "a", true, "" },
        SymbolEdit { "OnlyTheCase", "kigou", "A", false, "Aは既に登録されています\r\n他の記号を設定してください" },
        SymbolEdit { "Taken", "kigou", "b", false, "bは既に登録されています\r\n他の記号を設定してください" },
        SymbolEdit { "Empty", "kigou", "", true, "" }, SymbolEdit { "New", "kigou", "C", true, "" },
        SymbolEdit { "CommaInSymbol", "kigou", "C,D", false, "記号にカンマ(,)は使用出来ません" },
        SymbolEdit { "CommaInLamp", "lamp", "LED,2", false, "ランプ名にカンマ(,)は使用出来ません" },
        SymbolEdit { "CommaInName", "name", "down,light", false, "名称にカンマ(,)は使用出来ません" }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(LuxListTest, DetailsChangeTheEntryAndTheSheetRowsOnOk)
{
    hinbanData p = sheetProduct(QStringLiteral("P1"), 3000);
    p.kigou = QStringLiteral("A");
    list.addHinban(p, 1);
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("R")));
    putKigu(1, p, QStringLiteral("A"));
    putKigu(2, p, QStringLiteral("A"));
    sheet.refreshSheet();
    list.show();
    list.showList();
    // Table row 0, column 3 puts the current cell on the entry's product number.
    list.sg->setCurrentCell(0, 3);
    ModalAnswerer answer;
    answer.push([](QWidget* d) {
        auto* ed = static_cast<TfmChangeHinbanData*>(d);
        ed->txtLm->setText(QStringLiteral("3500"));
        ed->btnTouroku->click();
    });
    dialogs.answers = { kv::mrOk };
    list.btnChange->click();
    // The editor's title is the product number followed by 詳細設定.
    EXPECT_EQ(answer.titles, std::vector<QString> { QStringLiteral("P1詳細設定") });
    EXPECT_EQ(dialogs.messages, QStringList { "記号が同じものが 2 箇所あります。\r\n全て置き換えますか？" });
    ASSERT_FALSE(dialogs.buttons.empty());
    // The two rows with A are offered the change with OK and Cancel. OK takes 3500 into the entry
    // and into both rows.
    EXPECT_EQ(dialogs.buttons.back(), kv::MsgButtons::OkCancel);
    EXPECT_DOUBLE_EQ(list.entry(0)->lumens, 3500);
    EXPECT_DOUBLE_EQ(sheet.record(1)->getHinban()->lumens, 3500);
    EXPECT_DOUBLE_EQ(sheet.record(2)->getHinban()->lumens, 3500);

    // Cancel in the sheet's question: the entry still takes the edit, the rows keep theirs.
    answer.push([](QWidget* d) {
        auto* ed = static_cast<TfmChangeHinbanData*>(d);
        ed->txtLm->setText(QStringLiteral("4000"));
        ed->btnTouroku->click();
    });
    dialogs.answers = { kv::mrCancel };
    list.btnChange->click();
    EXPECT_DOUBLE_EQ(list.entry(0)->lumens, 4000);
    EXPECT_DOUBLE_EQ(sheet.record(1)->getHinban()->lumens, 3500);
}

} // namespace

namespace {

TEST_F(LuxListTest, CatalogueBlankEscapesReadAsBlanksAndStayStored)
{
    hinbanData p = kvtest::sheetProduct(QStringLiteral("P1"), 3000);
    p.kigou = QStringLiteral("A");
    p.name = QStringLiteral("直付ベースライト/s/W230");
    list.addHinban(p, 1);
    list.showList();
    // A catalogue name holding /s is shown with a space in the list row, while the entry keeps /s.
    EXPECT_EQ(list.cellText(TfmLuxList::ColName, 1), QStringLiteral("直付ベースライト W230"));
    EXPECT_EQ(list.entry(0)->name, QStringLiteral("直付ベースライト/s/W230"));

    // The entry editor shows the blank; a name left as shown keeps the escape, a typed one is taken.
    TfmChangeHinbanData& ed = *fmChangeHinbanData;
    ed.setHinbanData(*list.entry(0));
    EXPECT_EQ(ed.txtMeisyou->text(), QStringLiteral("直付ベースライト W230"));
    // Saved unchanged, the name keeps its /s escape. Only a typed name is taken as it stands, with
    // a plain space.
    ASSERT_TRUE(ed.saveHinbanData());
    EXPECT_EQ(ed.workData()->name, QStringLiteral("直付ベースライト/s/W230"));
    ed.txtMeisyou->setText(QStringLiteral("直付ベースライト W240"));
    ASSERT_TRUE(ed.saveHinbanData());
    EXPECT_EQ(ed.workData()->name, QStringLiteral("直付ベースライト W240"));
}

} // namespace
