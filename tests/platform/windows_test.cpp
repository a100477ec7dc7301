// SPDX-License-Identifier: GPL-3.0-or-later
// Where windows open and who owns them; the program's end with its main window.
#include "platform/gui/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

QRect available()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

bool wholyOn(const QRect& frame, const QRect& area)
{
    return area.contains(frame.topLeft()) && area.contains(frame.bottomRight());
}

// Runs @p during inside the loop of @p dialog, then closes it.
void whileModal(QDialog& dialog, const std::function<void()>& during, const std::function<void()>& open)
{
    QTimer::singleShot(0, &dialog, [&] {
        during();
        dialog.reject();
    });
    open();
}

struct FitCase {
    const char* what;
    QRect wanted;
    QRect expected;
};

TEST(WindowPlacement, AFrameIsMovedWhollyOntoTheAreaByTheLeastDistance)
{
    const QRect area(0, 0, 1600, 1000);
    const FitCase cases[] = {
        { "fits where asked", QRect(473, 258, 700, 400), QRect(473, 258, 700, 400) },
        { "utilisation table below the edge", QRect(400, 697, 730, 322), QRect(400, 678, 730, 322) },
        { "distribution window below the edge", QRect(300, 323, 849, 692), QRect(300, 308, 849, 692) },
        { "calculator below the edge", QRect(200, 471, 600, 548), QRect(200, 452, 600, 548) },
        { "right of the edge", QRect(1500, 10, 300, 200), QRect(1300, 10, 300, 200) },
        { "above and left of the area", QRect(-40, -30, 300, 200), QRect(0, 0, 300, 200) },
        { "taller than the area", QRect(100, 100, 400, 1200), QRect(100, 0, 400, 1000) },
    };
    for (const FitCase& c : cases)
        EXPECT_EQ(kv::fitRect(c.wanted, area), c.expected) << c.what;
}

TEST(WindowPlacement, AWindowLargerThanTheScreenOpensShrunkOntoIt)
{
    QWidget big;
    big.resize(available().width() + 200, available().height() + 300);
    kv::showWindowFrom(&big, nullptr);
    EXPECT_TRUE(wholyOn(big.frameGeometry(), available())) << big.frameGeometry().x() << "," << big.frameGeometry().y();
}

TEST(WindowPlacement, AWindowFromAnOpenerAtTheEdgeOpensOnTheScreenAndKeepsItsPlaceOnlyWhereItFits)
{
    QWidget opener;
    opener.resize(300, 200);
    opener.move(available().right() - 320, available().bottom() - 220);
    opener.show();
    QWidget chart;
    chart.resize(400, 300);
    kv::showWindowFrom(&chart, &opener);
    EXPECT_TRUE(wholyOn(chart.frameGeometry(), available()));
    // Reopened where the planner left it when that fits; moved in when it does not.
    chart.hide();
    chart.move(20, 30);
    kv::showWindowFrom(&chart, &opener);
    EXPECT_EQ(chart.frameGeometry().topLeft(), QPoint(20, 30));
    chart.hide();
    chart.move(20, available().bottom() - 100);
    kv::showWindowFrom(&chart, &opener);
    EXPECT_TRUE(wholyOn(chart.frameGeometry(), available()));
    EXPECT_EQ(chart.frameGeometry().x(), 20);
}

// The first time, a window opens beside its opener where there is room, so
// that the opener's buttons stay in reach; a dialog opens over its opener.
TEST(WindowPlacement, AWindowOpensBesideItsOpenerWhereThereIsRoomAndADialogOverIt)
{
    QWidget opener;
    opener.resize(250, 200);
    opener.move(available().topLeft() + QPoint(10, 10));
    opener.show();
    QWidget chart;
    chart.resize(300, 200);
    kv::showWindowFrom(&chart, &opener);
    EXPECT_FALSE(chart.frameGeometry().intersects(opener.frameGeometry()));
    EXPECT_EQ(chart.frameGeometry().left(), opener.frameGeometry().right() + 1);
    QDialog dialog;
    dialog.resize(100, 80);
    QRect shown;
    QTimer::singleShot(0, &dialog, [&] {
        shown = dialog.frameGeometry();
        dialog.reject();
    });
    kv::execFrom(&dialog, &opener);
    EXPECT_TRUE(opener.frameGeometry().contains(shown.center()));
}

// A main window on the screen, a dialog of it, and a chart to open from either.
struct MainDialogAndChart {
    MainDialogAndChart()
    {
        main.resize(300, 200);
        main.show();
        chart.resize(200, 120);
    }
    QWidget main;
    QDialog dialog { &main };
    QWidget chart;
};

// An opener with a row of buttons along its foot, as the selection window has.
class ButtonRow : public QWidget {
public:
    explicit ButtonRow(QSize size)
    {
        resize(size);
        for (int x = 10; x + 60 < size.width(); x += 70)
            (new QPushButton(QStringLiteral("B"), this))->setGeometry(x, size.height() - 40, 60, 25);
    }
    bool anyButtonUnder(const QRect& frame) const
    {
        for (const QPushButton* b : findChildren<QPushButton*>())
            if (frame.intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())))
                return true;
        return false;
    }
};

// Beside the opener on the first side where the window lies wholly on the
// screen (a place that only reaches onto the screen would be moved in over
// the opener); where no side has room, over the opener but clear of its buttons.
TEST(WindowPlacement, AWindowOpensOnTheFirstSideOfItsOpenerWithRoomElseClearOfItsButtons)
{
    const QRect a = available();
    enum Side { Right, Left, Below, Above, Over };
    struct Case {
        const char* what;
        QRect opener;
        QSize window;
        Side side;
    };
    const Case cases[] = {
        { "room on the right", QRect(a.left() + 10, a.top() + 10, 300, 200), QSize(300, 200), Right },
        { "opener near the right edge", QRect(a.right() - 400, a.top() + 100, 300, 200), QSize(400, 300), Left },
        { "opener across the top", QRect(a.left() + 50, a.top(), a.width() - 100, 200), QSize(400, 300), Below },
        { "opener across the foot", QRect(a.left() + 50, a.bottom() - 199, a.width() - 100, 200), QSize(400, 300),
            Above },
        { "no side has room", QRect(a.center().x() - 330, a.top() + 200, 660, 450),
            QSize(a.width() / 2 + 50, a.height() - 450), Over },
    };
    for (const Case& c : cases) {
        ButtonRow opener(c.opener.size());
        opener.move(c.opener.topLeft());
        opener.show();
        QWidget window;
        window.resize(c.window);
        kv::showWindowFrom(&window, &opener);
        const QRect o = opener.frameGeometry();
        const QRect w = window.frameGeometry();
        const std::string seen = std::string(c.what) + ": opened at " + std::to_string(w.x()) + ","
            + std::to_string(w.y()) + " beside the opener at " + std::to_string(o.x()) + "," + std::to_string(o.y());
        EXPECT_TRUE(wholyOn(w, a)) << seen;
        switch (c.side) {
        case Right:
            EXPECT_EQ(w.topLeft(), QPoint(o.right() + 1, o.top())) << seen;
            break;
        case Left:
            EXPECT_EQ(w.topLeft(), QPoint(o.left() - w.width(), o.top())) << seen;
            break;
        case Below:
            EXPECT_EQ(w.topLeft(), QPoint(o.left(), o.bottom() + 1)) << seen;
            break;
        case Above:
            EXPECT_EQ(w.topLeft(), QPoint(o.left(), o.top() - w.height())) << seen;
            break;
        case Over:
            EXPECT_TRUE(w.intersects(o)) << seen;
            EXPECT_FALSE(opener.anyButtonUnder(w)) << seen;
            break;
        }
    }
}

// Where every place covers one of the opener's buttons, the window leaves in
// sight the one the pointer is at (the planner clicked there and goes on nearby).
TEST(WindowPlacement, AWindowThatMustCoverAButtonLeavesTheOneAtThePointer)
{
    const QRect a = available();
    for (const bool pointerLeft : { true, false }) {
        QWidget opener;
        opener.setGeometry(a.center().x() - 400, a.top() + 200, 800, 400);
        auto* left = new QPushButton(QStringLiteral("CD"), &opener);
        left->setGeometry(10, 360, 60, 25);
        (new QPushButton(QStringLiteral("%"), &opener))->setGeometry(370, 360, 60, 25);
        auto* right = new QPushButton(QStringLiteral("キャンセル"), &opener);
        right->setGeometry(730, 360, 60, 25);
        opener.show();
        QPushButton* const atPointer = pointerLeft ? left : right;
        QPushButton* const other = pointerLeft ? right : left;
        QCursor::setPos(atPointer->mapToGlobal(atPointer->rect().center()));
        // Too wide for either side and for a gap between the buttons, too
        // tall to pass above or below them: it covers a button at one end.
        QWidget window;
        window.resize(420, a.height() - 100);
        kv::showWindowFrom(&window, &opener);
        const QRect w = window.frameGeometry();
        const auto covers
            = [&](const QPushButton* b) { return w.intersects(QRect(b->mapToGlobal(QPoint(0, 0)), b->size())); };
        EXPECT_TRUE(wholyOn(w, a));
        EXPECT_FALSE(covers(atPointer)) << "pointer at " << atPointer->text().toStdString() << ": opened at " << w.x()
                                        << "," << w.y();
        EXPECT_TRUE(covers(other)) << "the window covers the button at the other end: opened at " << w.x() << ","
                                   << w.y();
    }
}

// A window opened from a main window is an ordinary top-level window that
// the window manager stacks with the others; one opened from a dialog
// running modally belongs to it and is of the dialog type the window system
// keeps above its owner; opened from a main window again, it is ordinary again.
TEST(WindowOwner, AWindowFromAMainWindowIsOrdinaryAndOneFromAModalDialogBelongsToIt)
{
    MainDialogAndChart w;
    QWidget& main = w.main;
    QDialog& dialog = w.dialog;
    QWidget& chart = w.chart;
    struct Seen {
        QWidget* owner = nullptr;
        Qt::WindowType type = Qt::Widget;
        bool transient = false;
    };
    const auto seen = [&] {
        return Seen { kv::windowOwner(&chart), chart.windowType(),
            chart.windowHandle() && chart.windowHandle()->transientParent() };
    };
    kv::showWindowFrom(&chart, &main);
    const Seen fromMain = seen();
    chart.hide();
    Seen fromDialog;
    whileModal(
        dialog,
        [&] {
            kv::showWindowFrom(&chart, kv::openerWindow());
            fromDialog = seen();
            chart.hide();
        },
        [&] { dialog.exec(); });
    kv::showWindowFrom(&chart, &main);
    const Seen again = seen();
    struct Case {
        const char* what;
        Seen seen;
        QWidget* owner;
        Qt::WindowType type;
    };
    const Case cases[] = {
        { "from the main window", fromMain, nullptr, Qt::Window },
        { "from the modal dialog", fromDialog, &dialog, Qt::Dialog },
        { "from the main window again", again, nullptr, Qt::Window },
    };
    for (const Case& c : cases) {
        EXPECT_EQ(c.seen.owner, c.owner) << c.what;
        EXPECT_EQ(c.seen.type, c.type) << c.what;
        EXPECT_EQ(c.seen.transient, c.owner != nullptr) << c.what;
    }
}

// A window opened from a modal dialog belongs to it, so it takes input while
// the dialog runs; a window of nobody's is blocked.
TEST(WindowOwner, AWindowOpenedFromAModalDialogTakesClicksWhileItRuns)
{
    for (const bool owned : { true, false }) {
        MainDialogAndChart w;
        QDialog& dialog = w.dialog;
        QWidget& chart = w.chart;
        auto* button = new QPushButton(QStringLiteral("画像出力"), &chart);
        button->setGeometry(10, 10, 100, 30);
        int clicks = 0;
        QObject::connect(button, &QPushButton::clicked, [&] { ++clicks; });
        whileModal(
            dialog,
            [&] {
                if (owned)
                    kv::showWindowFrom(&chart, kv::openerWindow());
                else
                    chart.show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(&chart, 20000)) << "the window did not open";
                // Through the window system's queue, where a blocked window loses it.
                QTest::mouseClick(chart.windowHandle(), Qt::LeftButton, {}, QPoint(30, 20));
                QApplication::processEvents(); // the click is delivered at once; this runs what it queued
            },
            [&] { dialog.exec(); });
        EXPECT_EQ(clicks, owned ? 1 : 0) << (owned ? "owned" : "unowned");
        if (owned) {
            EXPECT_EQ(kv::windowOwner(&chart), &dialog);
            ASSERT_NE(chart.windowHandle(), nullptr);
            EXPECT_EQ(chart.windowHandle()->transientParent(), dialog.windowHandle());
        }
    }
}

TEST(WindowOwner, ADialogBelongsToItsOpenerOnlyWhileItRuns)
{
    QWidget main;
    main.resize(300, 200);
    main.show();
    QWidget tool;
    tool.resize(300, 200);
    kv::showWindowFrom(&tool, &main);
    QDialog dialog(&main);
    QWidget* ownerWhileRunning = nullptr;
    QTimer::singleShot(0, &dialog, [&] {
        ownerWhileRunning = kv::windowOwner(&dialog);
        dialog.accept();
    });
    EXPECT_EQ(kv::execFrom(&dialog, &tool), QDialog::Accepted);
    EXPECT_EQ(ownerWhileRunning, &tool);
    EXPECT_EQ(dialog.parentWidget(), &main) << "whoever made the dialog still deletes it";
    EXPECT_TRUE(dialog.windowFlags().testFlag(Qt::Dialog));
}

// A main window whose close is refused the first time.
class RefusingWindow : public QWidget {
public:
    int refusals = 1;

protected:
    void closeEvent(QCloseEvent* event) override
    {
        if (refusals > 0) {
            --refusals;
            event->ignore();
            return;
        }
        event->accept();
    }
};

TEST(ProgramEnd, TheLoopEndsWhenTheMainWindowClosesAndNotWhenItRefuses)
{
    RefusingWindow main;
    kv::endProgramWith(&main);
    main.show();
    QWidget other;
    kv::showWindowFrom(&other, &main);
    bool refusedStillOpen = false;
    bool otherOpenAtTheClose = false;
    QTimer::singleShot(0, &main, [&] {
        main.close(); // refused
        QTimer::singleShot(50, &main, [&] {
            refusedStillOpen = main.isVisible();
            main.close();
            otherOpenAtTheClose = other.isVisible();
        });
    });
    bool guardFired = false;
    // Armed on the window, so that it goes with this test when the loop ends in time.
    QTimer::singleShot(5000, &main, [&] {
        guardFired = true;
        QCoreApplication::exit(1);
    });
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(guardFired);
    EXPECT_TRUE(refusedStillOpen);
    EXPECT_TRUE(otherOpenAtTheClose);
}

} // namespace
