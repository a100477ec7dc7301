// SPDX-License-Identifier: GPL-3.0-or-later
// The layout check on small windows made for it: each kind of fault is
// reported, and a window whose texts fit gives none.
#include "support/layout_check.h"
#include "support/print_qstring.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTabWidget>
#include <QTableWidget>

#include <functional>
#include <ostream>

#include <gtest/gtest.h>

namespace {

// One row of the parameterised test: build gets a 300 by 200 window before it is shown and adds
// the widgets to be checked, and name also becomes the test's name.
struct CheckCase {
    const char* name;
    std::function<void(QWidget&)> build;
    const char* fault; ///< a part of the one fault expected, or nullptr for none
};

// Lets GoogleTest print a failing case by its name instead of dumping the struct's bytes; it is
// found through argument-dependent lookup, so nothing in this file calls it.
[[maybe_unused]] void PrintTo(const CheckCase& c, std::ostream* out)
{
    *out << c.name;
}

class LayoutCheck : public ::testing::TestWithParam<CheckCase> { };

TEST_P(LayoutCheck, FindsWhatDoesNotFit)
{
    const CheckCase& c = GetParam();
    QWidget window;
    window.resize(300, 200);
    c.build(window);
    window.show();
    // Lets the pending show and layout events run, so the check reads the geometry and fonts the
    // widgets really have.
    QApplication::processEvents();
    const QStringList faults = kvtest::layoutFaults(&window);
    if (!c.fault) {
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
        return;
    }
    // ASSERT rather than EXPECT, so faults[0] is never read from an empty list.
    ASSERT_EQ(faults.size(), 1) << faults.join(u'\n').toStdString();
    EXPECT_TRUE(faults[0].contains(QString::fromUtf8(c.fault))) << faults[0].toStdString();
}

// Places a plain label at a fixed box with no layout, so its size is exactly what the case asks
// for.
QLabel* label(QWidget& w, const char* text, QRect box)
{
    auto* l = new QLabel(QString::fromUtf8(text), &w);
    l->setGeometry(box);
    return l;
}

/**
 * A table of three rows of 20 px whose view shows 30 px: the first row
 * whole, the second cut by the view's bottom, the third out of sight.
 */
QTableWidget* rowsCutAtTheBottom(QWidget& w)
{
    auto* t = new QTableWidget(3, 1, &w);
    // This object name is what rules.scrollDown matches in the second test.
    t->setObjectName(QStringLiteral("sg"));
    t->horizontalHeader()->hide();
    t->verticalHeader()->hide();
    // With no scroll bar the viewport keeps the full 200 px width, and the cut row cannot be
    // scrolled into sight.
    t->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    t->setColumnWidth(0, 200);
    for (int r = 0; r < 3; ++r) {
        t->setRowHeight(r, 20);
        t->setItem(r, 0, new QTableWidgetItem(r == 1 ? QStringLiteral("部屋全体") : QStringLiteral("A")));
    }
    // The frame is added on both sides so the viewport itself is 200 by 30: rows lie at 0, 20 and
    // 40, and the second row, spanning 20 to 40, is cut at 30.
    t->setGeometry(10, 10, 200 + 2 * t->frameWidth(), 30 + 2 * t->frameWidth());
    return t;
}

// The name generator uses CheckCase::name, so every name must be unique and a valid identifier.
INSTANTIATE_TEST_SUITE_P(Faults, LayoutCheck,
    ::testing::Values(
        CheckCase { "Fitting", [](QWidget& w) { label(w, "照度計算", QRect(10, 10, 100, 18)); }, nullptr },
        CheckCase { "LabelTooNarrow",
            [](QWidget& w) { label(w, "ここにIESファイルをドラッグ", QRect(10, 10, 60, 18)); }, "needs" },
        CheckCase { "LabelTooLow",
            [](QWidget& w) {
                // The 18 px box fits the text at the default font and fails only once the 30 px
                // font below is set.
                QLabel* l = label(w, "照度", QRect(10, 10, 100, 18));
                QFont f = l->font();
                f.setPixelSize(30);
                l->setFont(f);
            },
            "needs" },
        CheckCase { "WrappedLabelTooLow",
            [](QWidget& w) {
                // Wrapped at 84 px, the text needs several lines, more than 30 px can hold.
                QLabel* l = label(w, "器具形状が未対応のため配光データから推定しています", QRect(10, 10, 84, 30));
                l->setWordWrap(true);
            },
            "needs" },
        CheckCase { "WrappedLabelFitting",
            [](QWidget& w) {
                // The same wrapped text as the case before, now given 90 px of height, which is
                // enough.
                QLabel* l = label(w, "器具形状が未対応のため配光データから推定しています", QRect(10, 10, 84, 90));
                l->setWordWrap(true);
            },
            nullptr },
        CheckCase { "ButtonTooNarrow",
            [](QWidget& w) {
                (new QPushButton(QStringLiteral("平均照度リストを表示"), &w))->setGeometry(10, 10, 50, 24);
            },
            "needs" },
        CheckCase { "CheckBoxTooNarrow",
            [](QWidget& w) { (new QCheckBox(QStringLiteral("次回から表示しない"), &w))->setGeometry(10, 10, 50, 18); },
            "needs" },
        CheckCase { "ComboPlaceholderTooNarrow",
            [](QWidget& w) {
                auto* c = new QComboBox(&w);
                // There are no items, so only the placeholder text can be too wide for the 60 px
                // box.
                c->setPlaceholderText(QStringLiteral("選択してください"));
                c->setGeometry(10, 10, 60, 21);
            },
            "選択してください" },
        CheckCase { "ComboItemTooNarrow",
            [](QWidget& w) {
                auto* c = new QComboBox(&w);
                // The first item fits and the second does not; the fault names the second, so the
                // check looks at every item, not just the one shown.
                c->addItems({ QStringLiteral("良い"), QStringLiteral("初期値の周辺環境") });
                c->setGeometry(10, 10, 60, 21);
            },
            "初期値の周辺環境" },
        CheckCase { "ChildOutsideTheWindow",
            [](QWidget& w) { (new QPushButton(QStringLiteral("保存"), &w))->setGeometry(250, 10, 110, 26); },
            "outside the client area" },
        CheckCase { "EditOverARadiosText",
            [](QWidget& w) {
                (new QRadioButton(QStringLiteral(" 天井:  %   壁:  %"), &w))->setGeometry(10, 10, 200, 22);
                (new QLineEdit(&w))->setGeometry(40, 10, 60, 20);
            },
            "lies under" },
        CheckCase { "HeaderSectionTooNarrow",
            [](QWidget& w) {
                auto* t = new QTableWidget(1, 2, &w);
                t->setHorizontalHeaderLabels({ QStringLiteral("登録件数"), QStringLiteral("品番") });
                // Column 0 at 30 px is too narrow for its header label, while column 1 at 60 px
                // fits; the fault names only the first.
                t->setColumnWidth(0, 30);
                t->setColumnWidth(1, 60);
                t->setGeometry(10, 10, 200, 100);
            },
            "登録件数" },
        CheckCase { "CellTooNarrow",
            [](QWidget& w) {
                auto* t = new QTableWidget(1, 1, &w);
                t->horizontalHeader()->hide();
                t->setColumnWidth(0, 40);
                t->setItem(0, 0, new QTableWidgetItem(QStringLiteral("LEDモジュール 4000")));
                t->setGeometry(10, 10, 200, 100);
            },
            "LEDモジュール 4000" },
        CheckCase { "NumberCellsAreLeftToTheirOwnRule",
            [](QWidget& w) {
                auto* t = new QTableWidget(1, 1, &w);
                t->horizontalHeader()->hide();
                t->setColumnWidth(0, 20);
                // A number in a 20 px column is expected to give no fault here.
                t->setItem(0, 0, new QTableWidgetItem(QStringLiteral("13,200.0")));
                t->setGeometry(10, 10, 200, 100);
            },
            nullptr },
        CheckCase { "CellCutByTheViewsBottom", [](QWidget& w) { rowsCutAtTheBottom(w); }, "'部屋全体' at 0,20" },
        CheckCase { "NumberCutByTheViewsEdgeWithoutAScrollBar",
            [](QWidget& w) {
                auto* t = new QTableWidget(1, 2, &w);
                t->horizontalHeader()->hide();
                t->verticalHeader()->hide();
                t->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
                for (int c = 0; c < 2; ++c)
                    t->setColumnWidth(c, 120);
                // Column 1 spans 120 to 240 in a view under 200 px wide; with the horizontal
                // scroll bar off, the cut is reported at cell position 120,0.
                t->setItem(0, 1, new QTableWidgetItem(QStringLiteral("0.43")));
                t->setGeometry(10, 10, 200, 100);
            },
            "'0.43' at 120,0" },
        CheckCase { "GridScrollingSideways",
            [](QWidget& w) {
                // Three columns of 100 px need 300 px in a 200 px view, so the view scrolls
                // sideways, and that scrolling is itself the fault.
                auto* t = new QTableWidget(1, 3, &w);
                for (int c = 0; c < 3; ++c)
                    t->setColumnWidth(c, 100);
                t->setGeometry(10, 10, 200, 100);
            },
            "horizontal scroll bar" },
        CheckCase { "TabTextTooLong",
            [](QWidget& w) {
                auto* tabs = new QTabWidget(&w);
                // Eliding and no scroll buttons make the long tab text get shortened to fit in 120
                // px.
                tabs->setElideMode(Qt::ElideRight);
                tabs->setUsesScrollButtons(false);
                tabs->addTab(new QWidget, QStringLiteral("検索"));
                tabs->addTab(new QWidget, QStringLiteral("用途・空間から検索する"));
                tabs->setGeometry(10, 10, 120, 100);
            },
            "tab" },
        CheckCase { "TitleFitting", [](QWidget& w) { w.setWindowTitle(QStringLiteral("品番検索")); }, nullptr },
        CheckCase { "TitleCutByTheTitleBar",
            [](QWidget& w) {
                // The same kind of title passes in the 300 px window of the TitleFitting case;
                // here the window is narrowed to 200 px.
                w.setWindowTitle(QStringLiteral("KVL8002詳細設定"));
                w.resize(200, 200);
            },
            "title 'KVL8002詳細設定'" },
        CheckCase { "WindowLargerThanTheScreen",
            [](QWidget& w) { w.resize(QGuiApplication::primaryScreen()->availableGeometry().size() + QSize(0, 1)); },
            "larger than the screen" },
        CheckCase { "HiddenWidgetsAreNotLookedAt",
            [](QWidget& w) {
                // Each of these widgets would give a fault if it were visible, as the
                // LabelTooNarrow and ChildOutsideTheWindow cases show.
                label(w, "ここにIESファイルをドラッグ", QRect(10, 10, 60, 18))->hide();
                (new QPushButton(QStringLiteral("保存"), &w))->setGeometry(250, 10, 110, 26);
                // The button is the only QPushButton in the window, so findChild returns it.
                w.findChild<QPushButton*>()->hide();
            },
            nullptr }),
    [](const auto& info) { return std::string(info.param.name); });

// A view that scrolls down may cut the row at its bottom edge; the rules
// name it, and only it.
TEST(LayoutCheckRules, AViewThatScrollsDownMayCutItsLastRowInSight)
{
    QWidget window;
    window.resize(300, 200);
    rowsCutAtTheBottom(window);
    window.show();
    QApplication::processEvents();
    // rules.scrollDown holds object names of views allowed to cut their last row in sight.
    kvtest::LayoutRules rules;
    rules.scrollDown << QStringLiteral("sg");
    EXPECT_TRUE(kvtest::layoutFaults(&window, rules).isEmpty())
        << kvtest::layoutFaults(&window, rules).join(u'\n').toStdString();
    // Replacing the list, rather than appending to it, drops "sg", so the one cut row is reported
    // again.
    rules.scrollDown = QStringList { QStringLiteral("other") };
    EXPECT_EQ(kvtest::layoutFaults(&window, rules).size(), 1);
}

} // namespace
