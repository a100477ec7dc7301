// SPDX-License-Identifier: GPL-3.0-or-later
// Registering rooms and luminaires from the sheet window through the room
// dialog and the selection window, the symbol rules and the continue loops.
#include "charts/fmBunpu.h"
#include "sheet/sheetApp_fixture.h"

#include "catalogue/web.h"

#include <QAbstractItemView>
#include <QAction>
#include <QComboBox>
#include <QFocusEvent>
#include <QGroupBox>
#include <QTabWidget>
#include <QTest>

namespace {

using namespace kvtest;

class RegistrationTest : public SheetAppTest { };

// ---- Rooms ------------------------------------------------------------------------

TEST_F(RegistrationTest, RoomLoopStartsEachRoomFromTheOneBefore)
{
    // Four windows in turn: the first room dialog, its selection window (dismissed), the second
    // room dialog (read and renamed), and that room's selection window (dismissed). The Yes
    // answers the question about more rooms after the first room. The No answers it after the
    // second.
    w.selectCell(C::ColHinban, 1);
    ModalAnswerer answer;
    QString widthShown;
    QString nameShown;
    answer.push(enterRoom(QStringLiteral("会議室"), QStringLiteral("12")));
    answer.push(dismiss);
    answer.push([&](QWidget* d) {
        auto* room = static_cast<TfmRoom*>(d);
        widthShown = room->txtMaguchi->text();
        nameShown = room->txtRoomName->text();
        room->txtRoomName->setText(QStringLiteral("倉庫"));
        room->btnTouroku->click();
    });
    answer.push(dismiss);
    dialogs.answers = { kv::mrYes, kv::mrNo };
    button("部屋の登録")->click();
    EXPECT_EQ(answer.answered(), 4);
    EXPECT_EQ(widthShown, "12");
    EXPECT_EQ(nameShown, "会議室");
    EXPECT_EQ(sheet.record(2)->getRoom()->roomName, "倉庫");
    EXPECT_DOUBLE_EQ(sheet.record(2)->getRoom()->width, 12);
    // The area follows from the width of 12 carried over from the room before.
    EXPECT_EQ(sheet.cell(C::ColArea, 2), "96");
}

// The question about more rooms is answered Yes. The row past the last then gets a refusal message
// instead of a dialog.
TEST_F(RegistrationTest, TheRoomLoopStopsAtTheLastRowADocumentHolds)
{
    // A room in the last row: going on to the row below it is refused with
    // a message, and the sheet keeps its rows.
    sheet.setGridRowCount(kv::kMaxGridRows);
    sheet.syncRowList();
    sheet.numberRows();
    w.selectCell(C::ColHinban, kv::kMaxSheetRows);
    ModalAnswerer answer;
    answer.push(enterRoom(QStringLiteral("最後の部屋")));
    answer.push(dismiss);
    answer.push(dismiss); // a room dialog for a row past the last, should one open
    dialogs.answers = { kv::mrYes };
    button("部屋の登録")->click();
    // Only the room dialog and its selection window opened. The third queued handler was never
    // used.
    EXPECT_EQ(answer.answered(), 2);
    EXPECT_EQ(dialogs.messages,
        (QStringList { QStringLiteral("続けて部屋登録しますか？"),
            QStringLiteral("行が多すぎるため登録できません（9,999行までです）") }));
    EXPECT_EQ(sheet.record(kv::kMaxSheetRows)->getRoom()->roomName, "最後の部屋");
    EXPECT_EQ(sheet.gridRowCount(), kv::kMaxGridRows);
}

// Only the room dialog is answered, and no question is asked. A row that held a room ends the
// registration after the new room.
TEST_F(RegistrationTest, RoomThatHeldARoomOffersNoMore)
{
    sheet.record(3)->setRoom(sheetRoom(QStringLiteral("旧")));
    sheet.refreshSheet();
    w.selectCell(C::ColHinban, 3);
    ModalAnswerer answer;
    answer.push(enterRoom(QStringLiteral("新")));
    button("部屋の登録")->click();
    EXPECT_EQ(answer.answered(), 1);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(sheet.cell(C::ColRoomName, 3), "新");
}

// ---- Continue loops -----------------------------------------------------------------

struct Loop {
    // The name of the instantiated case, used as the test name's suffix.
    const char* name;
    int startRow; ///< row of the new room
    bool takenBelow; ///< the row below the first luminaire holds a luminaire
    std::vector<int> answers; ///< to the sheet's questions, in order
    int windows; ///< modal windows answered: room dialog, selection windows
    std::string questions;
    // The grid's row count after the loop. It grows by one for each row inserted or added.
    int gridRows;
    const char* rowBelow; ///< product number of the row below the room afterwards
    // Checked only when the row two below the room exists.
    const char* twoBelow;
};

class RegistrationLoop : public RegistrationTest, public ::testing::WithParamInterface<Loop> { };

// Queues the room dialog, P1 and P2 for up to two selection windows, and a dismissal for a third
// window.
TEST_P(RegistrationLoop, LoopsStopOrMoveOnWithoutOverwriting)
{
    const Loop& c = GetParam();
    const int r = c.startRow;
    // Puts OLD directly below the new room, so moving on to the next luminaire finds a taken row.
    if (c.takenBelow) {
        sheet.record(r + 1)->setHinban(sheetProduct(QStringLiteral("OLD")));
        sheet.refreshSheet();
    }
    w.selectCell(C::ColHinban, r);
    ModalAnswerer answer;
    answer.push(enterRoom(QStringLiteral("室")));
    answer.push(pick(sheetProduct(QStringLiteral("P1"))));
    answer.push(pick(sheetProduct(QStringLiteral("P2"))));
    answer.push(dismiss);
    dialogs.answers = { c.answers.begin(), c.answers.end() };
    button("部屋の登録")->click();
    EXPECT_EQ(answer.answered(), c.windows);
    EXPECT_EQ(dialogs.messages.join(u'|'), QString::fromStdString(c.questions));
    EXPECT_EQ(sheet.gridRowCount(), c.gridRows);
    EXPECT_EQ(sheet.record(r)->getHinban()->hinban, "P1");
    EXPECT_EQ(sheet.record(r)->getKind(), C::RowRoomKigu);
    EXPECT_EQ(sheet.record(r)->getHinban()->kigou, "") << "loop luminaires get no symbol";
    EXPECT_EQ(sheet.record(r + 1)->getHinban()->hinban, QString::fromUtf8(c.rowBelow));
    // record returns null past the grid, so the last case skips this check.
    if (sheet.record(r + 2)) {
        EXPECT_EQ(sheet.record(r + 2)->getHinban()->hinban, QString::fromUtf8(c.twoBelow));
    }
    EXPECT_EQ(list.entryCount(), 0);
}

// The question asked before each further luminaire for the same room.
const char* const kMore = "同じ部屋に、続けて器具登録しますか？";
// Asked when the next row already holds data. Yes inserts a row.
const char* const kInsert = "次の行にデータが登録されています。\r\n１行挿入しますか？";
const char* const kRoomMore = "続けて部屋登録しますか？";

// Joins the messages with "|" between them and no leading separator. For example, { kMore,
// kRoomMore } becomes the kMore text, a "|", and then the kRoomMore text.
std::string joined(std::initializer_list<const char*> parts)
{
    std::string s;
    for (const char* p : parts)
        s += (s.empty() ? "" : "|") + std::string(p);
    return s;
}

// The fixture's grid has 201 rows, and row 200 is its last. In YesAtTakenRow the inserted row
// pushes OLD down to r + 2, and the count becomes 202. In NoAtTakenRow only the room dialog and
// P1's window open, and the grid keeps 201 rows.
INSTANTIATE_TEST_SUITE_P(Rows, RegistrationLoop,
    ::testing::Values(
        // No at a taken row ends the luminaire loop; the taken row keeps its luminaire.
        Loop { "NoAtTakenRow", 5, true, { kv::mrYes, kv::mrNo, kv::mrNo }, 2, joined({ kMore, kInsert, kRoomMore }),
            201, "OLD", "" },
        // Yes inserts an empty row for the next luminaire.
        Loop { "YesAtTakenRow", 5, true, { kv::mrYes, kv::mrYes, kv::mrNo, kv::mrNo }, 3,
            joined({ kMore, kInsert, kMore, kRoomMore }), 202, "P2", "OLD" },
        // A free row below takes the next luminaire without a question.
        Loop { "FreeRow", 5, false, { kv::mrYes, kv::mrNo, kv::mrNo }, 3, joined({ kMore, kMore, kRoomMore }), 201,
            "P2", "" },
        // At the last row a row is added below.
        Loop { "LastRow", 200, false, { kv::mrYes, kv::mrNo, kv::mrNo }, 3, joined({ kMore, kMore, kRoomMore }), 202,
            "P2", "" }),
    [](const auto& info) { return std::string(info.param.name); });

// The second message box, the question about inserting a row, offers only Yes and No.
TEST_F(RegistrationTest, LoopQuestionsComeInTheirOrder)
{
    sheet.record(2)->setHinban(sheetProduct(QStringLiteral("OLD")));
    sheet.refreshSheet();
    w.selectCell(C::ColHinban, 1);
    ModalAnswerer answer;
    answer.push(enterRoom(QStringLiteral("室")));
    answer.push(pick(sheetProduct(QStringLiteral("P1"))));
    dialogs.answers = { kv::mrYes, kv::mrNo, kv::mrNo };
    button("部屋の登録")->click();
    EXPECT_EQ(dialogs.messages, (QStringList { kMore, kInsert, kRoomMore }));
    ASSERT_GE(dialogs.buttons.size(), 2u);
    EXPECT_EQ(dialogs.buttons[1], kv::MsgButtons::YesNo);
    EXPECT_EQ(sheet.record(2)->getHinban()->hinban, "OLD");
}

// ---- Symbols ------------------------------------------------------------------------

TEST_F(RegistrationTest, LuminaireUnderASymbolEntersTheList)
{
    // A symbol typed on an empty row is stored in the row's product data, but nothing is listed.
    typeKigou(2, QStringLiteral("A"));
    EXPECT_EQ(sheet.record(2)->getHinban()->kigou, "A") << "a symbol on an empty row is kept";
    EXPECT_EQ(list.entryCount(), 0) << "a row without a luminaire adds nothing to the list";
    w.selectCell(C::ColKigou, 2);
    ModalAnswerer answer;
    bool groupsRight = false;
    // Checks the window before choosing: the symbol group is hidden, the count group is shown, the
    // other-maker utilisation box is editable, and the data already carries the row's symbol A.
    answer.push([&](QWidget* d) {
        auto* sel = static_cast<TfmSelectHinban*>(d);
        groupsRight = sel->gboxKigou->isHidden() && !sel->gboxSetLxDaisuu->isHidden()
            && sel->txtLxRitu_other->isEnabled() && sel->getHinbanData()->kigou == QStringLiteral("A");
        pick(sheetProduct(QStringLiteral("P1")), QStringLiteral("300"))(d);
    });
    button("器具の登録")->click();
    EXPECT_EQ(answer.answered(), 1);
    EXPECT_TRUE(groupsRight);
    const hinbanData& p = *sheet.record(2)->getHinban();
    EXPECT_EQ(p.hinban, "P1");
    EXPECT_EQ(p.kigou, "A");
    EXPECT_EQ(p.targetLux, 300);
    EXPECT_EQ(sheet.cell(C::ColHinban, 2), "P1");
    ASSERT_EQ(list.entryCount(), 1);
    EXPECT_EQ(list.entry(0)->kigou, "A");
    EXPECT_EQ(list.entry(0)->hinban, "P1");
    // The list's row 1 shows entry 0. Its count is the number of sheet rows using the symbol.
    EXPECT_EQ(list.cellText(TfmLuxList::ColCount, 1), "1");
}

TEST_F(RegistrationTest, ProductFromAnotherPageIsRegisteredUnderTheRowsSymbol)
{
    typeKigou(4, QStringLiteral("K"));
    w.selectCell(C::ColKigou, 4);
    ModalAnswerer answer;
    // Replaces the window's whole product record and closes with OK without any pick.
    answer.push([](QWidget* d) {
        // Another page's record, which never held the row's symbol.
        auto* sel = static_cast<TfmSelectHinban*>(d);
        *sel->getHinbanData() = sheetProduct(QStringLiteral("P5"));
        sel->done(kv::mrOk);
    });
    button("器具の登録")->click();
    EXPECT_EQ(sheet.record(4)->getHinban()->kigou, "K");
    ASSERT_EQ(list.entryCount(), 1);
    EXPECT_EQ(list.entry(0)->kigou, "K");
    EXPECT_EQ(list.entry(0)->hinban, "P5");
}

// The lower-case "a" matches the listed "A". The row takes the entry's product (number, lumens and
// spelling of the symbol) and keeps its own hang-down, target, remarks and count override.
TEST_F(RegistrationTest, TypedSymbolTakesTheListedProductAndKeepsTheRowsOwnValues)
{
    hinbanData listed = sheetProduct(QStringLiteral("P1"), 4000);
    listed.kigou = QStringLiteral("A");
    list.addHinban(listed, 1);
    list.showList();
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("室")));
    hinbanData own = sheetProduct(QStringLiteral("Q9"), 1000);
    own.hangDown = 0.3;
    own.targetLux = 300;
    own.remarks = QStringLiteral("メモ");
    own.daisuuOverrideText = QStringLiteral("4");
    sheet.record(3)->setHinban(own);
    sheet.refreshSheet();
    typeKigou(3, QStringLiteral("a"));
    const hinbanData& p = *sheet.record(3)->getHinban();
    EXPECT_EQ(p.hinban, "P1");
    EXPECT_EQ(p.kigou, "A") << "the entry's own spelling";
    EXPECT_DOUBLE_EQ(p.lumens, 4000);
    EXPECT_DOUBLE_EQ(p.hangDown, 0.3);
    EXPECT_EQ(p.targetLux, 300);
    EXPECT_EQ(p.remarks, "メモ");
    EXPECT_EQ(p.daisuuOverrideText, "4");
    EXPECT_EQ(sheet.cell(C::ColKigou, 3), "A");
    EXPECT_EQ(sheet.cell(C::ColHinban, 3), "P1");

    // Deleting the symbol text removes nothing kept, and the row keeps its product.
    typeKigou(3, QString());
    EXPECT_EQ(list.entryCount(), 1);
    EXPECT_EQ(sheet.record(3)->getHinban()->kigou, "");
    EXPECT_EQ(sheet.record(3)->getHinban()->hinban, "P1");
}

TEST_F(RegistrationTest, LeavingTheSymbolColumnAppliesTheSymbolAsEnterDoes)
{
    hinbanData listed = sheetProduct(QStringLiteral("P1"));
    listed.kigou = QStringLiteral("A");
    list.addHinban(listed, 1);
    QApplication::setActiveWindow(&w);
    grid.setFocus();
    // The in-place editor is opened by typing. The symbol is applied only when the editor is left.
    grid.setCurrentCell(C::ColKigou, 5);
    typeText(&grid, QStringLiteral("A"));
    ASSERT_NE(grid.inplaceEditor(), nullptr);
    EXPECT_EQ(sheet.record(5)->getHinban()->hinban, "") << "not applied while typing";
    // Moving the current cell ends the edit. processEvents lets the commit run before the row is
    // checked.
    grid.setCurrentCell(C::ColHinban, 6);
    QApplication::processEvents();
    EXPECT_EQ(sheet.record(5)->getHinban()->hinban, "P1");
    EXPECT_EQ(list.cellText(TfmLuxList::ColCount, 1), "1");
}

TEST_F(RegistrationTest, SymbolTypedOutsideTheGridIsNotApplied)
{
    hinbanData listed = sheetProduct(QStringLiteral("P1"));
    listed.kigou = QStringLiteral("A");
    list.addHinban(listed, 1);
    sheet.setCell(C::ColKigou, 4, QStringLiteral("A"));
    // With focus on a button instead of the grid, setKigouFromCell changes nothing.
    button("器具の登録")->setFocus();
    w.setKigouFromCell(4, QStringLiteral("A"));
    EXPECT_EQ(sheet.record(4)->getHinban()->hinban, "");
}

// One answer to the question about replacing every row under a used symbol, and the expected state
// afterwards.
struct Replace {
    const char* name;
    int answer;
    // The product number row 2 holds afterwards. row3 is the number rows 3 and 4 hold.
    const char* row2;
    const char* row3;
    // The symbol text the sheet shows for row 2. "*A" marks a row whose product differs from the
    // others under A.
    const char* kigou2;
    const char* listed;
    // The number of messages shown. No adds a second message.
    int messages;
};

class RegistrationReplace : public RegistrationTest, public ::testing::WithParamInterface<Replace> { };

// Rows 2 to 4 all hold Q1 under A, so choosing P1 for row 2 asks first, with Yes, No and Cancel,
// and counts 3 places.
TEST_P(RegistrationReplace, AnotherProductUnderAUsedSymbolAsksFirst)
{
    const Replace& c = GetParam();
    const hinbanData q = sheetProduct(QStringLiteral("Q1"));
    hinbanData listed = q;
    listed.kigou = QStringLiteral("A");
    list.addHinban(listed, 0);
    for (int r : { 2, 3, 4 })
        putKigu(r, q, QStringLiteral("A"));
    sheet.refreshSheet();
    list.showList();
    w.selectCell(C::ColKigou, 2);
    ModalAnswerer answer;
    answer.push(pick(sheetProduct(QStringLiteral("P1"))));
    dialogs.answers = { c.answer };
    button("器具の登録")->click();
    ASSERT_GE(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.at(0),
        QStringLiteral("品番が変更されました\r\n記号が同じものが 3 箇所あります。\r\n全て置き換えますか？"));
    ASSERT_GE(dialogs.buttons.size(), 1u);
    EXPECT_EQ(dialogs.buttons.at(0), kv::MsgButtons::YesNoCancel);
    EXPECT_EQ(dialogs.messages.size(), c.messages);
    EXPECT_EQ(sheet.record(2)->getHinban()->hinban, QString::fromUtf8(c.row2));
    EXPECT_EQ(sheet.record(3)->getHinban()->hinban, QString::fromUtf8(c.row3));
    EXPECT_EQ(sheet.record(4)->getHinban()->hinban, QString::fromUtf8(c.row3));
    EXPECT_EQ(sheet.cell(C::ColKigou, 2), QString::fromUtf8(c.kigou2));
    EXPECT_EQ(list.entry(0)->hinban, QString::fromUtf8(c.listed));
}

// Yes replaces every row and the list entry. No changes only row 2 and marks it "*A". Cancel
// changes nothing.
INSTANTIATE_TEST_SUITE_P(Answers, RegistrationReplace,
    ::testing::Values(Replace { "Yes", kv::mrYes, "P1", "P1", "A", "P1", 1 },
        Replace { "No", kv::mrNo, "P1", "Q1", "*A", "Q1", 2 },
        Replace { "Cancel", kv::mrCancel, "Q1", "Q1", "A", "Q1", 1 }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistrationTest, SymbolInTheLastGridRowCountsAndIsAskedAbout)
{
    // A row pasted or registered at the end of the sheet holds the symbol too.
    const hinbanData q = sheetProduct(QStringLiteral("Q1"));
    hinbanData listed = q;
    listed.kigou = QStringLiteral("A");
    list.addHinban(listed, 0);
    // The last grid row, which must also be counted: with row 3 the symbol is in 2 places.
    const int last = sheet.gridRowCount() - 1;
    ASSERT_GT(last, 3);
    for (int r : { 3, last })
        putKigu(r, q, QStringLiteral("A"));
    sheet.refreshSheet();
    list.showList();
    EXPECT_EQ(w.countKigou(QStringLiteral("A")), 2);
    EXPECT_EQ(list.cellText(TfmLuxList::ColCount, 1), "2");
    w.selectCell(C::ColKigou, 3);
    ModalAnswerer answer;
    answer.push(pick(sheetProduct(QStringLiteral("P1"))));
    dialogs.answers = { kv::mrYes };
    button("器具の登録")->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(dialogs.messages.at(0),
        QStringLiteral("品番が変更されました\r\n記号が同じものが 2 箇所あります。\r\n全て置き換えますか？"));
    EXPECT_EQ(sheet.record(last)->getHinban()->hinban, "P1");
    ASSERT_EQ(list.entryCount(), 1);
    EXPECT_EQ(list.entry(0)->hinban, "P1");
}

// A symbol starting with "*" is refused before any selection window opens.
TEST_F(RegistrationTest, MarkedSymbolIsRefusedUntilChanged)
{
    putKigu(2, sheetProduct(QStringLiteral("P1")), QStringLiteral("*A"));
    sheet.refreshSheet();
    w.selectCell(C::ColKigou, 2);
    ModalAnswerer answer;
    button("器具の登録")->click();
    EXPECT_EQ(answer.answered(), 0);
    EXPECT_EQ(dialogs.messages, QStringList { "先に記号を変更して再登録してください" });
}

// The target and count typed into the selection window, full-width digits
// included, are read as the window judged them: the row takes the numbers the
// boxes showed, and the sheet shows them.
/** Puts the luminaire OT-1 of another maker on the selection window's page for such products. */
void fillOtherMakersProduct(TfmSelectHinban& sel)
{
    // Switches to the page for other makers' products first, so that the boxes filled below are
    // the ones the window reads.
    sel.pCtrlData->setCurrentIndex(TfmSelectHinban::PageOther);
    sel.txtKataban_other->setText(QStringLiteral("OT-1"));
    sel.txtLampName_other->setText(QStringLiteral("LED"));
    sel.txtLampSuu_other->setText(QStringLiteral("1"));
    sel.txtLampLm_other->setText(QStringLiteral("3000"));
    sel.txtHosyuritu_other->setText(QStringLiteral("0.8"));
    sel.txtLxRitu_other->setText(QStringLiteral("0.6"));
    sel.txtWatt_other->setText(QStringLiteral("30"));
}

TEST_F(RegistrationTest, FullWidthTargetAndCountTypedInTheSelectionWindowAreTheRowsNumbers)
{
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("事務室")));
    sheet.refreshSheet();
    w.selectCell(C::ColKigou, 1);
    ModalAnswerer answer;
    QString lxShown, countShown;
    answer.push([&](QWidget* d) {
        auto* sel = static_cast<TfmSelectHinban*>(d);
        QApplication::setActiveWindow(sel);
        fillOtherMakersProduct(*sel);
        // Each box is focused and fully selected, then typed into, so the typed text replaces what
        // the box held.
        for (auto [box, text] : { std::pair { sel->txtSetLx, u"５００" }, std::pair { sel->txtSetDaisuu, u"３" } }) {
            box->setFocus();
            box->selectAll();
            typeText(box, QString::fromUtf16(text));
        }
        lxShown = sel->txtSetLx->text();
        countShown = sel->txtSetDaisuu->text();
        // A real mouse click followed by processEvents lets the window handle the press as a
        // planner's would.
        QTest::mouseClick(sel->btnKiguSet, Qt::LeftButton);
        QApplication::processEvents();
        // Not registered: a failure, not a wait.
        if (sel->isVisible())
            sel->reject();
    });
    button("器具の登録")->click();
    ASSERT_EQ(answer.answered(), 1);
    // The boxes show the full-width digits as typed, while the row stores the numbers 500 and "3".
    EXPECT_EQ(lxShown, QStringLiteral("５００"));
    EXPECT_EQ(countShown, QStringLiteral("３"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    const hinbanData& p = *sheet.record(1)->getHinban();
    EXPECT_EQ(p.hinban, "OT-1");
    EXPECT_EQ(p.targetLux, 500);
    EXPECT_EQ(p.daisuuOverrideText, "3");
    EXPECT_EQ(p.daisuuOverride, 3);
    EXPECT_EQ(sheet.cell(C::ColTargetLux, 1), "500");
    EXPECT_EQ(sheet.cell(C::ColDaisuuOverride, 1), "3");
    // The required count column is filled, since the row now has a target.
    EXPECT_NE(sheet.cell(C::ColDaisuu, 1), "") << "a required count for the target of 500 lx";
}

TEST_F(RegistrationTest, OkWithoutAnotherProductChangesOnlyTheTypedTarget)
{
    putKigu(2, sheetProduct(QStringLiteral("P1")), QStringLiteral("A"));
    sheet.refreshSheet();
    const hinbanData before = *sheet.record(2)->getHinban();
    w.selectCell(C::ColKigou, 2);
    ModalAnswerer answer;
    // Only the target is typed, and OK is pressed without choosing a product.
    answer.push([](QWidget* d) {
        auto* sel = static_cast<TfmSelectHinban*>(d);
        sel->txtSetLx->setText(QStringLiteral("750"));
        sel->done(kv::mrOk);
    });
    button("器具の登録")->click();
    EXPECT_EQ(answer.answered(), 1);
    const hinbanData& after = *sheet.record(2)->getHinban();
    // The message reads -1 from compareProduct as the same product.
    EXPECT_EQ(after.compareProduct(&before), -1) << "the product itself is the same";
    EXPECT_EQ(after.kigou, QStringLiteral("A"));
    EXPECT_EQ(after.targetLux, 750);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(RegistrationTest, ListedSymbolChosenInTheWindowIsApplied)
{
    hinbanData listed = sheetProduct(QStringLiteral("P7"));
    listed.kigou = QStringLiteral("B");
    list.addHinban(listed, 1);
    w.selectCell(C::ColKigou, 6);
    ModalAnswerer answer;
    answer.push([](QWidget* d) {
        auto* sel = static_cast<TfmSelectHinban*>(d);
        // The combo offers the one listed entry, B. Button2 applies the chosen entry to row 6.
        ASSERT_EQ(sel->cmbKiguList->count(), 1);
        sel->cmbKiguList->setCurrentIndex(0);
        sel->Button2->click();
    });
    button("器具の登録")->click();
    EXPECT_EQ(sheet.record(6)->getHinban()->hinban, "P7");
    EXPECT_EQ(sheet.cell(C::ColKigou, 6), "B");
}

// "*" marks: a product number flagged by the reader counts as the same product in
// Replace, but not in Delete by symbol.
struct StarRule {
    // The case name.
    const char* name;
    // True runs replaceKigu, and false runs deleteKigu.
    bool replace;
    // The symbol and product number expected in row 2, the row with the flagged number.
    const char* starredKigou;
    const char* starredNumber;
    // Whether the message about a differing product under the same symbol is shown.
    bool marked;
};

class RegistrationStars : public RegistrationTest, public ::testing::WithParamInterface<StarRule> { };

TEST_P(RegistrationStars, FlaggedProductNumbers)
{
    const StarRule& c = GetParam();
    const hinbanData q = sheetProduct(QStringLiteral("Q1"));
    hinbanData flagged = q;
    // Row 2 holds the flagged number "*Q1" under A, and row 3 holds the plain Q1.
    flagged.hinban = QStringLiteral("*Q1");
    flagged.dbIndex = -2;
    putKigu(2, flagged, QStringLiteral("A"));
    putKigu(3, q, QStringLiteral("A"));
    sheet.refreshSheet();
    hinbanData entry = q;
    entry.kigou = QStringLiteral("A");
    // OK answers Replace, and Yes answers the question asked by Delete.
    dialogs.answers = { c.replace ? kv::mrOk : kv::mrYes };
    if (c.replace) {
        hinbanData p = sheetProduct(QStringLiteral("P1"));
        p.kigou = QStringLiteral("A");
        EXPECT_EQ(w.replaceKigu(entry, p, 0, -1), kv::mrOk);
    } else {
        w.deleteKigu(entry);
    }
    EXPECT_EQ(sheet.cell(C::ColKigou, 2), QString::fromUtf8(c.starredKigou));
    EXPECT_EQ(sheet.record(2)->getHinban()->hinban, QString::fromUtf8(c.starredNumber));
    EXPECT_EQ(dialogs.messages.contains(QStringLiteral(
                  "2行の同記号登録品番が他と異なります\r\n記号の前に*を追記しますので\r\nご確認ください")),
        c.marked);
    // The other row took the new product, or was deleted as a luminaire-only row.
    EXPECT_EQ(sheet.record(3)->getHinban()->hinban, c.replace ? QStringLiteral("P1") : QString());
    // Redraws the sheet, so the check below shows that the mark is stored in the row and not only
    // drawn.
    sheet.refreshSheet();
    EXPECT_EQ(sheet.cell(C::ColKigou, 2), QString::fromUtf8(c.starredKigou)) << "the mark outlives a redraw";
}

INSTANTIATE_TEST_SUITE_P(Rules, RegistrationStars,
    ::testing::Values(StarRule { "Replace", true, "A", "P1", false }, StarRule { "Delete", false, "*A", "*Q1", true }),
    [](const auto& info) { return std::string(info.param.name); });

// ---- Clearing, the room combo, the web list, rebuilding the list ---------------------

TEST_F(RegistrationTest, ClearingARowsRoomOrLuminaire)
{
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("室")));
    putKigu(1, sheetProduct(QStringLiteral("P1")), QStringLiteral("A"));
    hinbanData listed = sheetProduct(QStringLiteral("P1"));
    listed.kigou = QStringLiteral("A");
    list.addHinban(listed, 0);
    sheet.refreshSheet();
    w.selectCell(C::ColHinban, 1);
    // Clearing the room leaves a luminaire-only row whose width cell shows "↑".
    w.menuAction(QStringLiteral("部登録を消去"))->trigger();
    EXPECT_EQ(sheet.getRowKind(1), C::RowKigu);
    EXPECT_EQ(sheet.cell(C::ColWidth, 1), "↑");
    w.menuAction(QStringLiteral("器具登録を消去"))->trigger();
    EXPECT_EQ(sheet.getRowKind(1), C::RowEmpty);
    EXPECT_EQ(list.entryCount(), 1) << "the list is not changed";
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(RegistrationTest, RoomComboAndDistributionChecks)
{
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("事務室")));
    sheet.record(1)->getRoom()->floor = QStringLiteral("1F");
    sheet.record(4)->setRoom(sheetRoom(QStringLiteral("倉庫")));
    sheet.refreshSheet();
    w.cmbBunpuEnter();
    QComboBox* cmb = w.cmbBunpu();
    // Lists only the rooms, as "[row]floor name". Row 4 has no floor, so a blank follows its
    // bracket.
    EXPECT_EQ(cmb->count(), 2);
    EXPECT_EQ(cmb->itemText(0), "[1]1F 事務室");
    EXPECT_EQ(cmb->itemText(1), "[4] 倉庫");
    // No item is chosen, so the prompt text shows.
    EXPECT_EQ(cmb->currentText(), "部屋を選択してください");
    EXPECT_TRUE(w.button(QStringLiteral("分布"))->isEnabled()) << "it follows the document menus";
    // Pressed with no room chosen, this gives the prompt message. Pressed again for the storeroom,
    // which has no luminaire, it gives the second message.
    w.btnBunpuClick();
    cmb->setCurrentIndex(1);
    w.btnBunpuClick();
    EXPECT_EQ(
        dialogs.messages, (QStringList { "部屋を選択してください", "この部屋には分布計算可能な器具がありません" }));
}

// The combo box is refilled when the planner moves into it, not when its own drop-down
// list closes or the window comes back to the front: either would drop the room just picked.
struct ComboFocus {
    // The case name.
    const char* name;
    // The reason carried by the FocusIn event sent to the combo.
    Qt::FocusReason reason;
    // Whether the combo is rebuilt: 2 rooms with no choice, instead of the 1 room still chosen.
    bool refilled;
};

class RegistrationComboFocus : public RegistrationTest, public ::testing::WithParamInterface<ComboFocus> { };

TEST_P(RegistrationComboFocus, RefilledOnlyWhenThePlannerMovesIntoIt)
{
    const ComboFocus& c = GetParam();
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("事務室")));
    sheet.refreshSheet();
    w.cmbBunpuEnter();
    QComboBox* cmb = w.cmbBunpu();
    cmb->setCurrentIndex(0);
    // Adds a second room after the combo was filled, so a refill can be seen in the count.
    sheet.record(4)->setRoom(sheetRoom(QStringLiteral("倉庫")));
    sheet.refreshSheet();
    QFocusEvent in(QEvent::FocusIn, c.reason);
    QApplication::sendEvent(cmb, &in);
    EXPECT_EQ(cmb->count(), c.refilled ? 2 : 1);
    EXPECT_EQ(cmb->currentIndex(), c.refilled ? -1 : 0);
}

INSTANTIATE_TEST_SUITE_P(Reasons, RegistrationComboFocus,
    ::testing::Values(ComboFocus { "Mouse", Qt::MouseFocusReason, true },
        ComboFocus { "Tab", Qt::TabFocusReason, true }, ComboFocus { "Backtab", Qt::BacktabFocusReason, true },
        ComboFocus { "DropDownClosed", Qt::PopupFocusReason, false },
        ComboFocus { "WindowActivated", Qt::ActiveWindowFocusReason, false }),
    [](const auto& info) { return std::string(info.param.name); });

TEST_F(RegistrationTest, RoomPickedFromTheDropDownReachesTheDistributionButton)
{
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("事務室")));
    sheet.record(4)->setRoom(sheetRoom(QStringLiteral("倉庫")));
    sheet.refreshSheet();
    QApplication::setActiveWindow(&w);
    QComboBox* cmb = w.cmbBunpu();
    // Focus with the mouse reason fills the combo, which is why it already holds 2 rooms below.
    cmb->setFocus(Qt::MouseFocusReason);
    ASSERT_EQ(cmb->count(), 2);
    cmb->showPopup();
    QAbstractItemView* view = cmb->view();
    ASSERT_TRUE(view->isVisible());
    const QPoint at = view->visualRect(view->model()->index(1, 0)).center();
    QTest::mouseMove(view->viewport(), at);
    // Closing the popup returns focus to the combo. The choice must survive that, as the
    // ComboFocus cases require.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, at);
    QApplication::processEvents();
    EXPECT_FALSE(view->isVisible());
    EXPECT_EQ(cmb->currentIndex(), 1);
    EXPECT_EQ(cmb->currentText(), "[4] 倉庫");
    w.btnBunpuClick();
    EXPECT_EQ(dialogs.messages, QStringList { "この部屋には分布計算可能な器具がありません" });
}

TEST_F(RegistrationTest, DistributionButtonHandsTheRoomToTheDistributionWindow)
{
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("事務室")));
    hinbanData p = sheetProduct(QStringLiteral("P1"));
    // Unlike the plain sheetProduct rooms above, which were refused for distribution, this
    // luminaire has ownRitu -1 and a distribution code.
    p.ownRitu = -1;
    p.haikouCode = QStringLiteral("DLN10");
    putKigu(2, p, QStringLiteral("A"));
    sheet.refreshSheet();
    w.txtKenmei()->setText(QStringLiteral("本社"));
    w.txtTantou()->setText(QStringLiteral("山田"));
    w.txtDate()->setText(QStringLiteral("2026/12/12"));
    w.cmbBunpuEnter();
    w.cmbBunpu()->setCurrentIndex(0);
    ASSERT_NE(fmBunpu, nullptr);
    w.btnBunpuClick();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    EXPECT_TRUE(fmBunpu->isVisible());
    // The distribution window shares the sheet window's list object, and the checks below read
    // that list.
    EXPECT_EQ(fmBunpu->layout(), w.bunpuList());
    ASSERT_EQ(w.bunpuList()->getHinbanList().size(), 1u);
    EXPECT_EQ(w.bunpuList()->getHinbanList()[0]->hinban, QStringLiteral("P1"));
    EXPECT_EQ(fmBunpu->projectName, QStringLiteral("本社"));
    EXPECT_EQ(fmBunpu->personName, QStringLiteral("山田"));
    EXPECT_EQ(fmBunpu->dateText, QStringLiteral("2026/12/12"));
    EXPECT_EQ(fmBunpu->documentPath, w.documentPath());
    fmBunpu->hide();
}

TEST_F(RegistrationTest, CountOverrideBeyondTheLimitIsRefusedAndTheSheetKept)
{
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("事務室")));
    hinbanData p = sheetProduct(QStringLiteral("P1"));
    p.ownRitu = -1;
    p.haikouCode = QStringLiteral("DLN10");
    putKigu(2, p, QStringLiteral("A"));
    // INT_MAX as the count override, far above the 100000 limit named in the refusal.
    p.daisuuOverrideText = QStringLiteral("2147483647");
    sheet.record(2)->setHinban(p);
    sheet.showKiguCells(2);
    sheet.refreshSheet();
    w.setModified(true);
    ASSERT_EQ(sheet.cell(C::ColDaisuuOverride, 2), QStringLiteral("2147483647"));
    w.cmbBunpuEnter();
    w.cmbBunpu()->setCurrentIndex(0);
    ASSERT_NE(fmBunpu, nullptr);
    w.btnBunpuClick();
    EXPECT_EQ(
        dialogs.messages, QStringList { QStringLiteral("台数が多すぎます。1種類あたり100000台以下にしてください") });
    // The product reaches the list, but no luminaires are laid out from it.
    ASSERT_EQ(w.bunpuList()->getHinbanList().size(), 1u);
    EXPECT_EQ(w.bunpuList()->getHinbanList()[0]->daisuuOverride, 2147483647);
    EXPECT_TRUE(w.bunpuList()->getKiguList().empty());
    // The unsaved sheet is as it was.
    EXPECT_TRUE(w.isModified());
    EXPECT_EQ(sheet.cell(C::ColDaisuuOverride, 2), QStringLiteral("2147483647"));
    EXPECT_EQ(sheet.record(2)->getHinban()->hinban, QStringLiteral("P1"));
    fmBunpu->hide();
}

TEST_F(RegistrationTest, WebListHoldsEachProductNumberOnce)
{
    EXPECT_EQ(w.makeHinbanListText(), "");
    // Rows without symbols still count. The room-only row 4 adds nothing.
    putKigu(1, sheetProduct(QStringLiteral("b-20")), {});
    putKigu(2, sheetProduct(QStringLiteral("A-10")), {});
    putKigu(3, sheetProduct(QStringLiteral("b-20")), {});
    sheet.record(4)->setRoom(sheetRoom(QStringLiteral("室")));
    sheet.refreshSheet();
    // Each number appears once and is followed by a comma. "A-10" comes before "b-20", and an
    // empty sheet gives an empty string.
    EXPECT_EQ(w.makeHinbanListText(), "A-10,b-20,");

    // The menu item hands the list to the toolbox page.
    struct Opener final : ShellOpener {
        std::vector<QUrl> urls;
        bool openUrl(const QUrl& url) override
        {
            urls.push_back(url);
            return true;
        }
    } opener;
    ASSERT_NE(fmWeb, nullptr);
    fmWeb->setShellOpener(&opener);
    w.setModified(true);
    QAction* item = w.menuAction(QStringLiteral("登録品番をWEBで検索"));
    ASSERT_TRUE(item->isEnabled());
    item->trigger();
    // Detached before opener goes out of scope at the end of the test.
    fmWeb->setShellOpener(nullptr);
    ASSERT_EQ(opener.urls.size(), 1u);
    EXPECT_EQ(opener.urls[0], fmWeb->toolboxUrl(QStringLiteral("A-10,b-20,")));
}

TEST_F(RegistrationTest, RebuildKeepsOneEntryPerSymbolAndSkipsFlaggedProducts)
{
    putKigu(1, sheetProduct(QStringLiteral("P1")), QStringLiteral("A"));
    // Lower-case "a" is the same symbol as row 1's "A", so P2 gets no entry of its own.
    putKigu(2, sheetProduct(QStringLiteral("P2")), QStringLiteral("a"));
    // A flagged number with a negative dbIndex is left out of the rebuilt list.
    hinbanData gone = sheetProduct(QStringLiteral("*P3"));
    gone.dbIndex = -3;
    putKigu(3, gone, QStringLiteral("C"));
    putKigu(4, sheetProduct(QStringLiteral("P4")), QStringLiteral("D"));
    sheet.refreshSheet();
    // The rebuilt list takes the document's path as its own.
    w.setDocumentPath(dir.file(QStringLiteral("plan.kvsd")));
    w.findChild<QPushButton*>(QStringLiteral("btnRebuildList"))->click();
    ASSERT_EQ(list.entryCount(), 2);
    EXPECT_EQ(list.entry(0)->hinban, "P1");
    EXPECT_EQ(list.entry(1)->hinban, "P4");
    EXPECT_EQ(list.entry(1)->listKeep, 1);
    EXPECT_EQ(list.listPath(), dir.file(QStringLiteral("plan.kvsd")));
    EXPECT_TRUE(list.isVisible());
}

// The product box always shows the current row's product, also when a
// registration fills the row the cursor already stands on.
TEST_F(RegistrationTest, ProductBoxShowsTheLuminaireJustRegisteredInTheCurrentRow)
{
    w.selectCell(C::ColKigou, 1);
    // The box stays hidden while the current row has no product.
    ASSERT_FALSE(w.hinbanBox()->isVisible()) << "an empty row shows no product";
    ModalAnswerer answer;
    answer.push(pick(sheetProduct(QStringLiteral("P1"), 2500)));
    button("器具の登録")->click();
    ASSERT_EQ(answer.answered(), 1);
    ASSERT_EQ(sheet.record(1)->getHinban()->hinban, "P1");
    EXPECT_TRUE(w.hinbanBox()->isVisible());
    EXPECT_EQ(w.hinbanBox()->title(), "[1] P1");
    auto* lumens = w.findChild<QLineEdit*>(QStringLiteral("txtLumens"));
    ASSERT_NE(lumens, nullptr);
    EXPECT_EQ(lumens->text(), "2500");
    // 変更 acts on the product the box shows.
    lumens->setText(QStringLiteral("2000"));
    // Reads the box's edited lumens back into the current row.
    w.btnHensyuuTourokuClick();
    EXPECT_EQ(sheet.record(1)->getHinban()->lumens, 2000);
}

} // namespace

TEST_F(RegistrationTest, ATargetAndCountTypedWhenRegisteringTheSameProductAgainAreTaken)
{
    sheet.record(1)->setRoom(sheetRoom(QStringLiteral("事務室")));
    sheet.refreshSheet();
    w.selectCell(C::ColKigou, 1);
    // The same product of another maker twice: first without, then with a target and count.
    const std::pair<const char16_t*, const char16_t*> typed[] = { { u"", u"" }, { u"６００", u"4" } };
    for (const auto& [lux, count] : typed) {
        ModalAnswerer answer;
        answer.push([&](QWidget* d) {
            auto* sel = static_cast<TfmSelectHinban*>(d);
            QApplication::setActiveWindow(sel);
            fillOtherMakersProduct(*sel);
            for (auto [box, text] : { std::pair { sel->txtSetLx, lux }, std::pair { sel->txtSetDaisuu, count } }) {
                box->setFocus();
                box->selectAll();
                typeText(box, QString::fromUtf16(text));
            }
            QTest::mouseClick(sel->btnKiguSet, Qt::LeftButton);
            QApplication::processEvents();
            // Rejecting a window that is still open ends the modal loop, and the checks below then
            // fail.
            if (sel->isVisible())
                sel->reject();
        });
        // Selected again before each run so that both registrations act on row 1.
        w.selectCell(C::ColKigou, 1);
        button("器具の登録")->click();
        ASSERT_EQ(answer.answered(), 1);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    const hinbanData& p = *sheet.record(1)->getHinban();
    EXPECT_EQ(p.hinban, "OT-1");
    EXPECT_EQ(p.targetLux, 600);
    EXPECT_EQ(p.daisuuOverrideText, "4");
    EXPECT_EQ(sheet.cell(C::ColTargetLux, 1), "600");
    EXPECT_EQ(sheet.cell(C::ColDaisuuOverride, 1), "4");
}
