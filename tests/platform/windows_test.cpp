// SPDX-License-Identifier: GPL-3.0-or-later
// Where windows open and who owns them; the program's end with its main window.
#include "platform/gui/windows.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QTimer>
#include <QWindow>

#include <gtest/gtest.h>

#include <functional>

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
    EXPECT_EQ(kv::windowOwner(&chart), &opener);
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

// A window opened from a modal dialog belongs to it, so it takes input while
// the dialog runs; a window of nobody's is blocked.
TEST(WindowOwner, AWindowOpenedFromAModalDialogTakesClicksWhileItRuns)
{
    for (const bool owned : { true, false }) {
        QWidget main;
        main.resize(300, 200);
        main.show();
        QDialog dialog(&main);
        QWidget chart;
        chart.resize(200, 120);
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
                QTest::qWait(20);
                ASSERT_NE(chart.windowHandle(), nullptr) << "the window did not open";
                // Through the window system's queue, where a blocked window loses it.
                QTest::mouseClick(chart.windowHandle(), Qt::LeftButton, {}, QPoint(30, 20));
                QTest::qWait(20);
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
