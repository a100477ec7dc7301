// SPDX-License-Identifier: GPL-3.0-or-later
// Ctrl+Tab and Ctrl+Shift+Tab leave every kind of table for the controls of
// its window, keys delivered through the window.
#include "platform/gui/tableKeys.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QTest>
#include <QTreeWidget>
#include <QVBoxLayout>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

namespace {

/** A window with a button before and after one table, list or tree. */
struct TableWindow {
    // The window owns every widget here. Because it is declared first, it exists before before is
    // parented to it, and it deletes all of them when it goes.
    QWidget window;
    QPushButton* before = new QPushButton(QStringLiteral("前"), &window);
    QAbstractItemView* view = nullptr;
    QPushButton* after = nullptr;

    explicit TableWindow(QAbstractItemView* v)
        : view(v)
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(before);
        // Each kind's maker returns the view without a parent. Here the window takes it over and
        // will delete it.
        view->setParent(&window);
        layout->addWidget(view);
        after = new QPushButton(QStringLiteral("後"), &window);
        layout->addWidget(after);
        // The window is shown and activated so that keys sent to its QWindow reach the focus
        // widget. The tests wait for it to become active.
        window.show();
        window.activateWindow();
    }
    void press(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
    {
        // The key goes through the QWindow, as a real key would, rather than straight to a widget.
        QTest::keyClick(window.windowHandle(), key, modifiers);
    }
};

QAbstractItemView* table()
{
    auto* t = new QTableWidget(2, 2);
    for (int r = 0; r < 2; ++r)
        for (int c = 0; c < 2; ++c)
            t->setItem(r, c, new QTableWidgetItem(QStringLiteral("x")));
    t->setCurrentCell(0, 0);
    return t;
}

QAbstractItemView* list()
{
    auto* l = new QListWidget;
    l->addItems({ QStringLiteral("a"), QStringLiteral("b") });
    l->setCurrentRow(0);
    return l;
}

QAbstractItemView* tree()
{
    auto* t = new QTreeWidget;
    t->addTopLevelItem(new QTreeWidgetItem(QStringList { QStringLiteral("a") }));
    t->setCurrentItem(t->topLevelItem(0));
    return t;
}

struct Case {
    const char* name;
    std::function<QAbstractItemView*()> make;
};

// Each Case runs the same test, one run per kind of view.
class CtrlTabInTables : public ::testing::TestWithParam<Case> { };

TEST_P(CtrlTabInTables, LeavesForwardAndBackward)
{
    TableWindow w(GetParam().make());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    w.view->setFocus();
    w.press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.after);
    w.view->setFocus();
    w.press(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.before);
    // Ctrl+Shift+Tab as some keyboards send it: Tab with both modifiers.
    w.view->setFocus();
    w.press(Qt::Key_Tab, Qt::ControlModifier | Qt::ShiftModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.before);
}

// The generator names each run after its case, for example
// EveryKind/CtrlTabInTables.LeavesForwardAndBackward/table.
INSTANTIATE_TEST_SUITE_P(EveryKind, CtrlTabInTables,
    ::testing::Values(Case { "table", table }, Case { "list", list }, Case { "tree", tree }),
    [](const ::testing::TestParamInfo<Case>& info) { return std::string(info.param.name); });

TEST(CtrlTabInTables, FromACellEditorTheEditIsKept)
{
    TableWindow w(table());
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w.window));
    auto* t = static_cast<QTableWidget*>(w.view);
    t->setFocus();
    // editItem opens a line editor, which takes focus; the check below relies on that.
    t->editItem(t->item(0, 0));
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_NE(editor, nullptr);
    editor->setText(QStringLiteral("新"));
    w.press(Qt::Key_Tab, Qt::ControlModifier);
    EXPECT_EQ(QApplication::focusWidget(), w.after);
    // Leaving with Ctrl+Tab commits the typed text to the cell and closes the editor.
    EXPECT_EQ(t->item(0, 0)->text(), QStringLiteral("新"));
    EXPECT_EQ(t->indexWidget(t->model()->index(0, 0)), nullptr) << "the editor is closed";
}

} // namespace
