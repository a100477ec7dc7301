// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the selection program is worked with the keyboard alone:
// Tab, and Ctrl+Tab inside a table, list or tree, reach every enabled,
// visible button, box and table it holds, on every page.
#include "catalogue/selectHinban.h"
#include "catalogue/selectPages_fixture.h"
#include "selector/solvaneApp.h"
#include "support/keyboard_walk.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>

#include <gtest/gtest.h>

namespace {

class SelectionKeyboardReach : public ::testing::Test {
protected:
    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    TfmSelectHinban& w = app.mainWindow();

    void SetUp() override
    {
        // A product chosen, so that the buttons that need one are enabled.
        w.show();
        ASSERT_TRUE(kvtest::chooseFirstLamp(w, QStringLiteral("KVL8002")));
        dialogs.messages.clear();
    }
};

TEST_F(SelectionKeyboardReach, EveryWindowsControlsAreReachedWithTabAndCtrlTab)
{
    const std::vector<QWidget*> windows = kvtest::programWindows();
    ASSERT_GE(windows.size(), 2u);
    kvtest::expectEveryControlReached(windows);
}

// A list takes Ctrl+Tab as a table does: the focus goes on to the next control.
TEST_F(SelectionKeyboardReach, CtrlTabLeavesTheProductList)
{
    w.pCtrlData->setCurrentIndex(0);
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    w.lbLamp->setFocus();
    ASSERT_EQ(QApplication::focusWidget(), w.lbLamp);
    QTest::keyClick(w.windowHandle(), Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_NE(QApplication::focusWidget(), w.lbLamp);
    w.lbLamp->setFocus();
    QTest::keyClick(w.windowHandle(), Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_NE(QApplication::focusWidget(), w.lbLamp);
}

} // namespace
