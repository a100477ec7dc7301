// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the calculation sheet program is worked with the keyboard
// alone: Tab, and Ctrl+Tab inside a table, reach every enabled, visible
// button, box and table it holds.
#include "sheet/sheetApp_fixture.h"
#include "support/keyboard_walk.h"

#include <QTableWidget>

namespace {

class SheetKeyboardReach : public kvtest::SheetAppTest {
protected:
    void SetUp() override
    {
        SheetAppTest::SetUp();
        // A sheet with a room and a luminaire, and a list with its entry.
        sheet.record(1)->setRoom(kvtest::sheetRoom(QStringLiteral("事務室")));
        hinbanData p = kvtest::sheetProduct(QStringLiteral("VD-1002"));
        p.kigou = QStringLiteral("A");
        sheet.record(2)->setHinban(p);
        sheet.refreshSheet();
        list.addHinban(p, 0);
        list.showList();
    }
};

TEST_F(SheetKeyboardReach, EveryWindowsControlsAreReachedWithTabAndCtrlTab)
{
    const std::vector<QWidget*> windows = kvtest::programWindows();
    ASSERT_GE(windows.size(), 2u);
    kvtest::expectEveryControlReached(windows);
}

// The list's buttons lie beside its table: Ctrl+Tab leaves the table for
// them, Ctrl+Shift+Tab comes back from the other side, Tab moves between cells.
TEST_F(SheetKeyboardReach, CtrlTabLeavesTheListsTableForItsButtons)
{
    list.show();
    list.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&list));
    list.sg->setFocus();
    list.sg->setCurrentCell(0, 0);
    QTest::keyClick(list.windowHandle(), Qt::Key_Tab);
    EXPECT_EQ(QApplication::focusWidget(), list.sg);
    EXPECT_EQ(list.sg->currentColumn(), 1);
    QTest::keyClick(list.windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), list.btnTouroku);
    list.sg->setFocus();
    QTest::keyClick(list.windowHandle(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), list.btnSave);
    list.hide();
}

} // namespace
