// SPDX-License-Identifier: GPL-3.0-or-later
// Both programs on a real X11 desktop: Xvfb with a window manager, started by
// scripts/desktop_session.sh. What only a window manager shows is checked
// here: the stacking of the windows, a click that has to go through the
// window system, and a main window that must stay the window it was.
#include "catalogue/productPagePanel.h"
#include "catalogue/catalogue_fixture.h"
#include "catalogue/selectHinban.h"
#include "catalogue/veskData.h"
#include "charts/fmBunpu.h"
#include "charts/fmBunpuPrint.h"
#include "charts/fmCECL.h"
#include "charts/fmCd.h"
#include "charts/fmLxCalc.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "charts/fmRoom.h"
#include "charts/fmSetCecL.h"
#include "charts/fmSetLxScale.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/printer.h"
#include "platform/gui/windows.h"
#include "selector/solvaneApp.h"
#include "sheet/documentCommands.h"
#include "sheet/gui_support.h"
#include "sheet/kalvistaApp.h"
#include "sheet/kalvistaMain.h"
#include "sheet/list/changeHinbanData.h"
#include "sheet/list/luxList.h"
#include "sheet/luxStart.h"
#include "sheet/print/insatuForm.h"
#include "sheet/sheetGrid.h"
#include "sheet/sheetModel.h"
#include "support/loopback_server.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <array>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

using kvtest::ModalAnswerer;

bool onDesktop()
{
    return QGuiApplication::platformName() == QStringLiteral("xcb");
}

// Runs a tool of the X11 utilities while the program's loop goes on; its output.
QString runTool(const QString& program, const QStringList& arguments)
{
    QProcess p;
    p.start(program, arguments);
    QElapsedTimer t;
    t.start();
    while (p.state() != QProcess::NotRunning && t.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        p.waitForFinished(20);
    }
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The window manager's stacking list, bottom to top.
std::vector<WId> stackingList()
{
    const QString out
        = runTool(QStringLiteral("xprop"), { QStringLiteral("-root"), QStringLiteral("_NET_CLIENT_LIST_STACKING") });
    std::vector<WId> ids;
    const QRegularExpression hex(QStringLiteral("0x[0-9a-fA-F]+"));
    for (auto it = hex.globalMatch(out); it.hasNext();)
        ids.push_back(WId(it.next().captured().toULongLong(nullptr, 16)));
    return ids;
}

void settle(int ms)
{
    QTest::qWait(ms);
}

// A window as a failure message names it: its title, id and frame on the screen.
std::string describe(const QWidget* w)
{
    const QRect f = w->frameGeometry();
    const QRect c = w->geometry();
    return QStringLiteral("'%1' (0x%2) at %3,%4 %5x%6 (client %7,%8 %9x%10)%11")
        .arg(w->windowTitle())
        .arg(w->internalWinId(), 0, 16)
        .arg(f.x())
        .arg(f.y())
        .arg(f.width())
        .arg(f.height())
        .arg(c.x())
        .arg(c.y())
        .arg(c.width())
        .arg(c.height())
        .arg(w->isVisible() ? QString() : QStringLiteral(" hidden"))
        .toStdString();
}

std::string describe(const QRect& r)
{
    return QStringLiteral("%1,%2 %3x%4").arg(r.x()).arg(r.y()).arg(r.width()).arg(r.height()).toStdString();
}

// The stacking list as a failure message shows it, bottom to top, each id
// named by the program's window that has it.
std::string describe(const std::vector<WId>& stacking)
{
    std::string text = "stacking bottom to top:";
    for (const WId id : stacking) {
        const QWidget* named = QWidget::find(id);
        text += "\n  " + (named ? describe(named) : QStringLiteral("0x%1").arg(id, 0, 16).toStdString());
    }
    return text;
}

// The program's open windows as a failure message shows them, the one
// running modally and the active one named, then the stacking list.
std::string describeOpenWindows()
{
    std::string text = "open windows:";
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (!w->isVisible())
            continue;
        text += "\n  " + describe(w);
        if (w == QApplication::activeModalWidget())
            text += " modal";
        if (w == QApplication::activeWindow())
            text += " active";
    }
    return text + "\n" + describe(stackingList());
}

// Whether the window manager shows @p w whole, its frame (title bar
// included) wholly on the available area of its screen.
bool shownWhole(const QWidget* w)
{
    return w->screen() && w->screen()->availableGeometry().contains(w->frameGeometry());
}

// Waits until the window manager has shown @p w and left it in its place:
// before that, the window's place and size are not yet its own (a window
// opened from it would be placed against a stale frame). False, with the
// failure saying what it saw, when that does not come.
bool waitUntilPlaced(QWidget* w)
{
    if (!QTest::qWaitForWindowExposed(w)) {
        ADD_FAILURE() << "the window manager did not show " << describe(w);
        return false;
    }
    QRect before;
    const bool placed = kvtest::waitFor(
        [&] {
            const QRect now = w->geometry();
            const bool still = now == before && now.width() > 1;
            before = now;
            settle(150);
            return still;
        },
        5000);
    if (!placed)
        ADD_FAILURE() << "the window manager did not leave " << describe(w) << " in its place";
    return placed;
}

// Where the window @p id stands in @p stacking (bottom 0); the list's size when it is not there.
qsizetype stackPosition(const std::vector<WId>& stacking, WId id)
{
    return std::find(stacking.begin(), stacking.end(), id) - stacking.begin();
}

// Clicks the left button at @p at through the X server and the window manager.
void clickOnScreen(QPoint at)
{
    runTool(QStringLiteral("xdotool"),
        { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()),
            QStringLiteral("click"), QStringLiteral("1") });
}

// A point of @p w that no other window of the program covers and where a
// click does nothing but bring the window forward: its title bar, else a
// bare spot of its client area. A null point when there is none.
QPoint bareSpot(const QWidget* w)
{
    const auto covered = [w](QPoint at) {
        for (const QWidget* other : QApplication::topLevelWidgets())
            if (other != w && other->isVisible() && other->frameGeometry().contains(at))
                return true;
        return false;
    };
    const QRect frame = w->frameGeometry();
    const QRect client = w->geometry();
    for (int y = frame.top() + 4; y < client.top() - 2; y += 4)
        for (int x = frame.left() + 40; x < frame.right() - 80; x += 10)
            if (!covered({ x, y }))
                return { x, y };
    for (int y = client.top() + 4; y < client.bottom(); y += 6)
        for (int x = client.left() + 4; x < client.right(); x += 6) {
            const QWidget* under = w->childAt(w->mapFromGlobal(QPoint(x, y)));
            if (!covered({ x, y }) && (!under || qobject_cast<const QLabel*>(under)))
                return { x, y };
        }
    return {};
}

// The frame the window manager drew around @p w, as the X server has it:
// the client window's place (xwininfo) grown by the frame the window
// manager reports (_NET_FRAME_EXTENTS); empty when it cannot be asked.
QRect drawnFrame(const QWidget* w)
{
    const QString id = QString::number(w->internalWinId());
    const QString out = runTool(QStringLiteral("xwininfo"), { QStringLiteral("-id"), id });
    const auto value = [&out](const char* name) {
        const QRegularExpression re(QStringLiteral("%1:\\s*(-?\\d+)").arg(QLatin1String(name)));
        const QRegularExpressionMatch m = re.match(out);
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    };
    const int width = value("Width");
    const int height = value("Height");
    const QRegularExpressionMatch extents
        = QRegularExpression(QStringLiteral("= (\\d+), (\\d+), (\\d+), (\\d+)"))
              .match(runTool(
                  QStringLiteral("xprop"), { QStringLiteral("-id"), id, QStringLiteral("_NET_FRAME_EXTENTS") }));
    if (width <= 0 || height <= 0 || !extents.hasMatch())
        return {};
    const QRect client(value("Absolute upper-left X"), value("Absolute upper-left Y"), width, height);
    // left, right, top, bottom
    return client.marginsAdded(QMargins(extents.captured(1).toInt(), extents.captured(3).toInt(),
        extents.captured(2).toInt(), extents.captured(4).toInt()));
}

// Waits until the window manager has placed @p w, lists its frame as it
// opened (the run's output shows every window of the programs at this
// screen size) and expects it wholly on the screen's work area, frame and
// title bar included, with no tolerance.
void expectOpenedWhole(QWidget* w)
{
    ASSERT_NE(w, nullptr);
    if (!waitUntilPlaced(w))
        return;
    const QRect avail = w->screen()->availableGeometry();
    const QRect frame = drawnFrame(w);
    std::printf("[ opened   ] %s, frame drawn at %s, on %s\n", describe(w).c_str(), describe(frame).c_str(),
        describe(avail).c_str());
    EXPECT_TRUE(avail.contains(w->frameGeometry()))
        << describe(w) << " lies wholly on the screen's work area " << describe(avail);
    EXPECT_TRUE(frame.isEmpty() || avail.contains(frame)) << describe(w) << ": the frame the window manager drew at "
                                                          << describe(frame) << " lies wholly on " << describe(avail);
}

// With KV_SCREENSHOTS naming a folder, the whole screen as it is now into
// NAME-WIDTHxHEIGHT.png there, for people to look at.
void screenshot(const QString& name)
{
    const QString folder = qEnvironmentVariable("KV_SCREENSHOTS");
    if (folder.isEmpty())
        return;
    settle(300);
    const QSize screen = QGuiApplication::primaryScreen()->size();
    runTool(QStringLiteral("import"),
        { QStringLiteral("-window"), QStringLiteral("root"),
            QStringLiteral("%1/%2-%3x%4.png").arg(folder, name).arg(screen.width()).arg(screen.height()) });
}

// Answers the next modal dialog: expects it opened whole, then closes it as the close box does.
void answerWhole(ModalAnswerer& answerer)
{
    answerer.push([](QWidget* d) {
        expectOpenedWhole(d);
        screenshot(d->objectName().isEmpty() ? QString::fromLatin1(d->metaObject()->className()) : d->objectName());
        static_cast<QDialog*>(d)->reject();
    });
}

// The distribution window on show, then its range dialog and its print
// choice opened from it: each wholly on the screen; the window then closed.
void expectTheDistributionAndItsDialogsWhole(const QString& screenshotName)
{
    expectOpenedWhole(fmBunpu);
    screenshot(screenshotName);
    ModalAnswerer range;
    answerWhole(range);
    fmBunpu->btnRangeSet->click();
    EXPECT_EQ(range.answered(), 1);
    ModalAnswerer printChoice;
    answerWhole(printChoice);
    fmBunpu->btnPrint->click();
    EXPECT_EQ(printChoice.answered(), 1);
    fmBunpu->hide();
}

// The title bar of @p w: its frame above its client area.
QRect titleBar(const QWidget* w)
{
    const QRect f = w->frameGeometry();
    return QRect(f.left(), f.top(), f.width(), w->geometry().top() - f.top());
}

// Whether the window @p later, opened after @p earlier and above it, leaves
// enough of the title bar of @p earlier in sight to find and click it: 160
// pixels of its width (or the whole of a narrower bar).
bool leavesTitleBarInSight(const QWidget* later, const QWidget* earlier)
{
    const QRect bar = titleBar(earlier);
    const QRect over = later->frameGeometry();
    if (!over.intersects(bar))
        return true;
    const int left = std::max(0, over.left() - bar.left());
    const int right = std::max(0, bar.right() - over.right());
    return std::max(left, right) >= std::min(160, bar.width());
}

// The windows @p opened from one opener (in the order they opened, each
// above the ones before) leave each other's title bars in sight; none of
// them is wholly covered by another.
void expectTitleBarsInSight(const std::vector<QWidget*>& opened)
{
    for (size_t i = 0; i < opened.size(); ++i)
        for (size_t j = i + 1; j < opened.size(); ++j) {
            EXPECT_TRUE(leavesTitleBarInSight(opened[j], opened[i]))
                << describe(opened[j]) << " leaves the title bar of " << describe(opened[i]) << " in sight";
            EXPECT_FALSE(opened[j]->frameGeometry().contains(opened[i]->frameGeometry()))
                << describe(opened[j]) << " covers the whole of " << describe(opened[i]);
        }
}

// What the desktop session lacks for the checks of stacking and clicks
// (empty when nothing): an X11 desktop, xprop and xdotool.
std::string missingFromTheDesktop()
{
    if (!onDesktop())
        return "needs an X11 desktop: run through scripts/desktop_session.sh";
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        return "xprop (x11-utils) or xdotool is not installed";
    return {};
}

// The sheet program's main window maximised on the desktop, its start
// dialog answered 直接登録; the selection window opened from it by 器具の登録.
class SheetOnTheDesktop : public ::testing::Test {
protected:
    void SetUp() override
    {
        if (const std::string missing = missingFromTheDesktop(); !missing.empty())
            GTEST_SKIP() << missing;
        kv::installDocumentIo(sheet);
        ModalAnswerer start;
        start.push([](QWidget* d) { static_cast<TfmLuxStart*>(d)->btnClose()->click(); });
        sheet.showMaximized();
        ASSERT_TRUE(kvtest::waitFor([&] { return start.answered() == 1 && !QApplication::activeModalWidget(); }))
            << "the start dialog was answered (" << start.answered() << " answers) and closed; "
            << describeOpenWindows();
        settle(800);
    }

    void TearDown() override
    {
        for (QWidget* chart : std::initializer_list<QWidget*> { fmCd, fmRitu, fmLxLine })
            if (chart)
                chart->hide();
        sheet.setModified(false);
    }

    // Opens the selection window by 器具の登録, runs @p during in it once the
    // window manager has placed it, and closes it.
    void inTheSelectionWindow(const std::function<void(TfmSelectHinban*)>& during)
    {
        ModalAnswerer selection;
        selection.push([&](QWidget* d) {
            auto* sel = static_cast<TfmSelectHinban*>(d);
            if (waitUntilPlaced(sel))
                during(sel);
            sel->reject();
        });
        sheet.findChild<QPushButton*>(QStringLiteral("btnInputKigu"))->click();
        ASSERT_EQ(selection.answered(), 1) << "器具の登録 opened the selection window; " << describeOpenWindows();
    }

    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    TKalvistaApp app;
    TfmKalvista& sheet = app.mainWindow();
};

// The sheet maximised, the selection window over it, and the CD chart
// opened from there: the chart is on top and a click on it reaches it.
TEST_F(SheetOnTheDesktop, AChartFromTheSelectionWindowIsOnTopOfTheMaximisedSheetAndTakesAClick)
{
    ASSERT_TRUE(sheet.isMaximized()) << "the sheet is maximised: " << describe(&sheet);

    std::vector<WId> stacking;
    std::vector<WId> stackingAfter;
    WId chartId = 0;
    WId selectionId = 0;
    qsizetype requestsBefore = 0;
    qsizetype requestsAfter = 0;
    ASSERT_NO_FATAL_FAILURE(inTheSelectionWindow([&](TfmSelectHinban* sel) {
        selectionId = sel->winId();
        sel->txtHinban->setText(QStringLiteral("KVD1010"));
        sel->btnSearch->click();
        sel->btnCd->click();
        settle(1000);
        chartId = fmCd->winId();
        stacking = stackingList();
        // A real click, through the X server and the window manager.
        requestsBefore = dialogs.fileRequests.size();
        clickOnScreen(fmCd->btnImg->mapToGlobal(fmCd->btnImg->rect().center()));
        kvtest::waitFor([&] { return dialogs.fileRequests.size() > requestsBefore; }, 10000);
        requestsAfter = dialogs.fileRequests.size();
        // Back to the selection window: the window manager raises it; its chart
        // stays above the sheet.
        clickOnScreen(sel->mapToGlobal(QPoint(sel->width() / 2, -8)));
        settle(500);
        stackingAfter = stackingList();
    }));
    ASSERT_GE(stacking.size(), 3u) << "the sheet, the selection window and the chart are listed; "
                                   << describe(stacking);
    EXPECT_EQ(stacking.back(), chartId) << "the chart is on top of the stacking list; " << describe(stacking);
    ASSERT_LT(stackPosition(stacking, chartId), qsizetype(stacking.size()))
        << "the chart is listed; " << describe(stacking);
    EXPECT_LT(stackPosition(stacking, sheet.winId()), stackPosition(stacking, selectionId))
        << "the selection window is above the sheet; " << describe(stacking);
    EXPECT_EQ(requestsAfter, requestsBefore + 1)
        << "the click on 画像出力 reached the chart " << describe(fmCd) << "; " << describe(stacking);
    ASSERT_EQ(stackingAfter.size(), stacking.size())
        << "the same windows after the click on the selection window; before, " << describe(stacking) << "; after, "
        << describe(stackingAfter);
    EXPECT_GT(stackPosition(stackingAfter, chartId), stackPosition(stackingAfter, sheet.winId()))
        << "the chart stays above the maximised sheet; " << describe(stackingAfter);
}

// The three charts opened one after the other by clicks on the selection
// window's CD, % and Lx buttons over the maximised sheet leave those buttons
// in sight, and a click on each, through the window system, reaches the
// selection window.
TEST_F(SheetOnTheDesktop, TheChartsLeaveTheSelectionWindowsChartButtonsInSightAndClickable)
{
    struct Seen {
        std::string button;
        QRect rect;
        std::string coveredBy;
        int clicks = 0;
    };
    std::vector<Seen> seen;
    std::vector<WId> stacking;
    std::string windows;
    std::string notWhole;
    ASSERT_NO_FATAL_FAILURE(inTheSelectionWindow([&](TfmSelectHinban* sel) {
        sel->txtHinban->setText(QStringLiteral("KVL8012"));
        sel->btnSearch->click();
        const std::array buttons { sel->btnCd, sel->btnRitu, sel->btnLx };
        for (QPushButton* b : buttons)
            seen.push_back({ b->text().toStdString(), QRect(b->mapToGlobal(QPoint(0, 0)), b->size()), {}, 0 });
        // Real clicks, through the X server and the window manager: the
        // first round opens the charts, the second finds the buttons again.
        for (int round = 0; round < 2; ++round) {
            for (size_t i = 0; i < buttons.size(); ++i) {
                const QMetaObject::Connection counting
                    = QObject::connect(buttons[i], &QPushButton::clicked, buttons[i], [&seen, i] { ++seen[i].clicks; });
                clickOnScreen(seen[i].rect.center());
                settle(700);
                QObject::disconnect(counting);
            }
            if (round > 0)
                break;
            stacking = stackingList();
            windows = describe(sel);
            const QWidget* charts[] = { fmCd, fmRitu, fmLxLine };
            for (const QWidget* chart : charts) {
                windows += "; " + describe(chart);
                if (chart->isVisible() && !shownWhole(chart))
                    notWhole += (notWhole.empty() ? "" : ", ") + describe(chart);
            }
            for (Seen& s : seen)
                for (const QWidget* chart : charts)
                    if (chart->isVisible() && chart->frameGeometry().united(chart->geometry()).intersects(s.rect))
                        s.coveredBy += (s.coveredBy.empty() ? "" : ", ") + describe(chart);
        }
    }));
    ASSERT_EQ(seen.size(), 3u) << "the three chart buttons were looked at; " << describeOpenWindows();
    for (const Seen& s : seen) {
        EXPECT_TRUE(s.coveredBy.empty()) << "the selection window's button " << s.button << " at " << s.rect.x() << ","
                                         << s.rect.y() << " is covered by " << s.coveredBy << "; "
                                         << describe(stacking);
        EXPECT_EQ(s.clicks, 2) << "both clicks on the selection window's button " << s.button << " at " << s.rect.x()
                               << "," << s.rect.y() << " reached it; windows: " << windows << "; "
                               << describe(stacking);
    }
    EXPECT_TRUE(fmCd->isVisible() && fmRitu->isVisible() && fmLxLine->isVisible())
        << "the clicks opened the three charts: " << windows;
    EXPECT_TRUE(notWhole.empty()) << "the charts lie wholly on the screen, title bars included; not so: " << notWhole;
}

// The calculator and the distribution opened from the selection program's
// main window are ordinary top-level windows: a click on the main window
// brings it above them, a click on the distribution brings that above again.
TEST(DesktopSession, TheSelectionProgramsMainWindowAndItsOtherWindowsComeAboveEachOtherWhenClicked)
{
    if (const std::string missing = missingFromTheDesktop(); !missing.empty())
        GTEST_SKIP() << missing;
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    TfmSelectHinban& w = app.mainWindow();
    kv::placeOnScreen(&w);
    w.show();
    ASSERT_TRUE(waitUntilPlaced(&w));
    w.txtHinban->setText(QStringLiteral("KVL8012"));
    w.btnSearch->click();
    w.txtDaisuu->setText(QStringLiteral("20"));
    w.btnTouroku->click();
    w.btnBunpuOut->click();
    settle(1000);
    ASSERT_TRUE(fmLxCalc->isVisible() && fmBunpu->isVisible())
        << "the calculator and the distribution are open: " << describe(fmLxCalc) << "; " << describe(fmBunpu) << "; "
        << dialogs.messages.join(u'|').toStdString();
    // What the window manager is told: no owner, no dialog type, for the main window as for the others.
    for (const QWidget* window : { static_cast<const QWidget*>(&w), static_cast<const QWidget*>(fmLxCalc),
             static_cast<const QWidget*>(fmBunpu) }) {
        const QString told = runTool(QStringLiteral("xprop"),
            { QStringLiteral("-id"), QString::number(window->internalWinId()), QStringLiteral("WM_TRANSIENT_FOR"),
                QStringLiteral("_NET_WM_WINDOW_TYPE") });
        EXPECT_TRUE(told.contains(QStringLiteral("WM_TRANSIENT_FOR:  not found"))
            && told.contains(QStringLiteral("_NET_WM_WINDOW_TYPE_NORMAL")) && !told.contains(QStringLiteral("DIALOG")))
            << describe(window) << " is an ordinary top-level window; xprop says:\n"
            << told.toStdString();
        EXPECT_TRUE(shownWhole(window)) << describe(window) << " lies wholly on the screen's "
                                        << describe(window->screen()->availableGeometry());
    }

    const QPoint onMain = bareSpot(&w);
    ASSERT_FALSE(onMain.isNull()) << "some of the main window is in sight: " << describe(&w) << "; "
                                  << describe(fmLxCalc) << "; " << describe(fmBunpu);
    clickOnScreen(onMain);
    settle(600);
    const std::vector<WId> afterMain = stackingList();
    const QPoint onDistribution = bareSpot(fmBunpu);
    ASSERT_FALSE(onDistribution.isNull())
        << "some of the distribution is in sight: " << describe(fmBunpu) << "; " << describe(&w);
    clickOnScreen(onDistribution);
    settle(600);
    const std::vector<WId> afterDistribution = stackingList();

    const qsizetype main = stackPosition(afterMain, w.winId());
    ASSERT_LT(main, qsizetype(afterMain.size())) << "the main window is listed; " << describe(afterMain);
    EXPECT_GT(main, stackPosition(afterMain, fmLxCalc->winId()))
        << "a click at " << onMain.x() << "," << onMain.y() << " brought the main window above the calculator; "
        << describe(afterMain);
    EXPECT_GT(main, stackPosition(afterMain, fmBunpu->winId()))
        << "a click at " << onMain.x() << "," << onMain.y() << " brought the main window above the distribution; "
        << describe(afterMain);
    const qsizetype distribution = stackPosition(afterDistribution, fmBunpu->winId());
    ASSERT_LT(distribution, qsizetype(afterDistribution.size()))
        << "the distribution is listed; " << describe(afterDistribution);
    EXPECT_GT(distribution, stackPosition(afterDistribution, w.winId()))
        << "a click at " << onDistribution.x() << "," << onDistribution.y()
        << " brought the distribution above the main window; " << describe(afterDistribution);
    fmLxCalc->hide();
    fmBunpu->hide();
}

// Every window and dialog of the selection program as a planner opens them,
// from the main window down, wholly on the screen's work area; the charts
// opened from the main window keep clear of each other where the screen
// has room for them, else leave each other's title bars in sight.
TEST(DesktopSession, EveryWindowOfTheSelectionProgramOpensWhollyOnTheScreen)
{
    if (const std::string missing = missingFromTheDesktop(); !missing.empty())
        GTEST_SKIP() << missing;
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    TfmSelectHinban& w = app.mainWindow();
    kv::placeOnScreen(&w);
    w.show();
    expectOpenedWhole(&w);
    w.txtHinban->setText(QStringLiteral("KVD1010"));
    w.btnSearch->click();
    std::vector<QWidget*> charts;
    for (QPushButton* b : { w.btnCd, w.btnRitu, w.btnLx }) {
        // A real click, through the window system: it makes the main window the opener.
        clickOnScreen(b->mapToGlobal(b->rect().center()));
        QWidget* chart = b == w.btnCd ? static_cast<QWidget*>(fmCd)
            : b == w.btnRitu          ? static_cast<QWidget*>(fmRitu)
                                      : static_cast<QWidget*>(fmLxLine);
        expectOpenedWhole(chart);
        charts.push_back(chart);
    }
    screenshot(QStringLiteral("selection-charts"));
    expectTitleBarsInSight(charts);
    // A desktop screen has room for the isolux chart clear of the candela chart.
    if (w.screen()->availableGeometry().width() >= 1600) {
        EXPECT_FALSE(fmLxLine->frameGeometry().intersects(fmCd->frameGeometry()))
            << describe(fmLxLine) << " keeps clear of " << describe(fmCd);
    }
    for (QWidget* chart : charts)
        chart->hide();

    ModalAnswerer roomDialog;
    answerWhole(roomDialog);
    w.btnRoomSet->click();
    EXPECT_EQ(roomDialog.answered(), 1);

    w.txtDaisuu->setText(QStringLiteral("20"));
    w.btnTouroku->click();
    expectOpenedWhole(fmLxCalc);
    w.btnBunpuOut->click();
    ASSERT_TRUE(fmBunpu->isVisible()) << dialogs.messages.join(u'|').toStdString();
    expectTheDistributionAndItsDialogsWhole(QStringLiteral("distribution"));
    fmLxCalc->hide();

    // Qt's own dialogs, as the programs open them (not the script's).
    kv::setDialogSeam(nullptr);
    const std::vector<std::function<void()>> qtDialogs {
        [&] { kv::dialogs().openFileName(&w, QStringLiteral("IESファイル(*.ies)"), dir.path()); },
        [&] {
            kv::dialogs().saveFileName(
                &w, QStringLiteral("JPEGファイル(*.jpg)"), dir.file(QStringLiteral("kvd10CD21.jpg")));
        },
        [&] { kv::dialogs().printDialog(&w, kv::printer()); },
    };
    for (const auto& open : qtDialogs) {
        ModalAnswerer answer;
        answerWhole(answer);
        open();
        EXPECT_EQ(answer.answered(), 1);
    }
    kv::setDialogSeam(&dialogs);
}

// Every window and dialog of the sheet program as a planner opens them,
// wholly on the screen's work area: the sheet maximised, as planners keep
// it, its start dialog and the list window chosen there, the selection window
// and the charts from it, the room dialog and its CEC/L settings, the entry
// editor, the print options, the CEC/L table, and the distribution with its
// range dialog and print choice.
TEST(DesktopSession, EveryWindowOfTheSheetProgramOpensWhollyOnTheScreen)
{
    if (const std::string missing = missingFromTheDesktop(); !missing.empty())
        GTEST_SKIP() << missing;
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    // Made as the program makes it: the other windows once the sheet has painted.
    TKalvistaApp app(TKalvistaApp::Creation::AfterFirstPaint);
    TfmKalvista& sheet = app.mainWindow();
    kv::installDocumentIo(sheet);
    ModalAnswerer start;
    start.push([](QWidget* d) {
        expectOpenedWhole(d);
        static_cast<TfmLuxStart*>(d)->btnInputList()->click();
    });
    sheet.showMaximized();
    ASSERT_TRUE(kvtest::waitFor([&] { return start.answered() == 1 && !QApplication::activeModalWidget(); }));
    ASSERT_TRUE(kvtest::waitFor([&] { return fmLuxList->isVisible(); })) << describeOpenWindows();
    expectOpenedWhole(fmLuxList);
    screenshot(QStringLiteral("sheet-list"));
    fmLuxList->hide();
    expectOpenedWhole(&sheet);

    // An office with two luminaire types of the sample catalogue, and a list of them.
    roomData office;
    office.registered = 1;
    office.roomName = QStringLiteral("事務室");
    office.setSize(10, 8, 2.7);
    office.setWorkPlaneHeight(0.8);
    sheet.sheet()->record(1)->setRoom(office);
    hinbanData base = cattest::loadedProduct(QStringLiteral("KVL8002"));
    hinbanData down = cattest::loadedProduct(QStringLiteral("KVD1060R"));
    base.kigou = QStringLiteral("A");
    down.kigou = QStringLiteral("B");
    sheet.sheet()->record(2)->setHinban(base);
    sheet.sheet()->record(3)->setHinban(down);
    sheet.refreshSheet();
    fmLuxList->addHinban(base, 0);
    fmLuxList->addHinban(down, 0);

    ModalAnswerer selection;
    selection.push([](QWidget* d) {
        auto* sel = static_cast<TfmSelectHinban*>(d);
        expectOpenedWhole(sel);
        sel->txtHinban->setText(QStringLiteral("KVL8012"));
        sel->btnSearch->click();
        for (QPushButton* b : { sel->btnCd, sel->btnRitu, sel->btnLx })
            b->click();
        const std::array<QWidget*, 3> charts { fmCd, fmRitu, fmLxLine };
        for (QWidget* chart : charts)
            expectOpenedWhole(chart);
        screenshot(QStringLiteral("sheet-selection-charts"));
        for (QWidget* chart : charts)
            chart->hide();
        sel->reject();
    });
    sheet.grid()->setCurrentCell(SheetColumns::ColKigou, 5);
    sheet.findChild<QPushButton*>(QStringLiteral("btnInputKigu"))->click();
    EXPECT_EQ(selection.answered(), 1);

    ModalAnswerer roomDialog;
    roomDialog.push([](QWidget* d) {
        expectOpenedWhole(d);
        auto* room = static_cast<TfmRoom*>(d);
        if (room->Button1->isVisible()) {
            ModalAnswerer cecl;
            answerWhole(cecl);
            room->Button1->click();
            EXPECT_EQ(cecl.answered(), 1);
        }
        static_cast<QDialog*>(room)->reject();
    });
    sheet.grid()->setCurrentCell(SheetColumns::ColKigou, 1);
    sheet.findChild<QPushButton*>(QStringLiteral("btnInputRoom"))->click();
    EXPECT_EQ(roomDialog.answered(), 1);

    sheet.menuShowHinbanListClick();
    expectOpenedWhole(fmLuxList);
    ModalAnswerer editor;
    answerWhole(editor);
    fmLuxList->sg->setCurrentCell(0, 3);
    fmLuxList->btnChange->click();
    EXPECT_EQ(editor.answered(), 1);
    fmLuxList->hide();

    ModalAnswerer printOptions;
    answerWhole(printOptions);
    sheet.findChild<QPushButton*>(QStringLiteral("btnInsatu"))->click();
    EXPECT_EQ(printOptions.answered(), 1);

    sheet.showCeclList();
    expectOpenedWhole(fmCECL);
    fmCECL->hide();

    sheet.cmbBunpuEnter();
    ASSERT_GT(sheet.cmbBunpu()->count(), 0);
    sheet.cmbBunpu()->setCurrentIndex(0);
    sheet.btnBunpuClick();
    ASSERT_TRUE(fmBunpu->isVisible()) << dialogs.messages.join(u'|').toStdString();
    expectTheDistributionAndItsDialogsWhole(QStringLiteral("sheet-distribution"));
    sheet.setModified(false);
}

// The bundled stand-in server, the programs' servers while it lives.
class StandInServer {
public:
    StandInServer()
    {
        base = server_.base();
        up = server_.up();
        if (up) {
            qputenv("VESK_DATA_SERVER", base.toUtf8());
            qputenv("VESK_WEB_SERVER", base.toUtf8());
        }
    }
    ~StandInServer()
    {
        qputenv("VESK_DATA_SERVER", "http://127.0.0.1:9");
        qputenv("VESK_WEB_SERVER", "http://127.0.0.1:9");
    }
    StandInServer(const StandInServer&) = delete;
    StandInServer& operator=(const StandInServer&) = delete;

    QString base;
    bool up = false;

private:
    kvtest::StandInServer server_;
};

// Online, the first product search shows the product page in the browser:
// the main window stays the window it was, where it was.
TEST(DesktopSession, TheSelectionProgramsWindowStaysTheSameAtTheFirstSearchOnline)
{
    if (!onDesktop())
        GTEST_SKIP() << "needs an X11 desktop: run through scripts/desktop_session.sh";
    if (!TProductPagePanel::browserBuiltIn())
        GTEST_SKIP() << "this build has no browser for the product page";
#ifdef __SANITIZE_ADDRESS__
    // The stand-in serves the product page as HTML, so the browser shows it.
    GTEST_SKIP() << "the browser library fails the address sanitizer's sized-delete check";
#endif
    StandInServer server;
    if (server.base.isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(server.up) << "the stand-in server did not come up";
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    TfmSelectHinban& w = app.mainWindow();
    ASSERT_TRUE(w.ownWeb()->isOnline()) << "the version file came from the stand-in server at "
                                        << server.base.toStdString();
    kv::placeOnScreen(&w);
    w.show();
    settle(1000);
    const WId before = w.winId();
    const QPoint at = w.frameGeometry().topLeft();
    w.txtHinban->setText(QStringLiteral("KVD1010"));
    w.btnSearch->click();
    ASSERT_TRUE(kvtest::waitFor([&] { return w.CppWebBrowser1->usesBrowser(); }, 10000))
        << "the browser did not start for the product page; main window " << describe(&w)
        << "; messages: " << dialogs.messages.join(u'|').toStdString();
    settle(2000);
    EXPECT_EQ(w.winId(), before) << "the main window was made anew: it was 0x" << std::hex << before << ", now "
                                 << describe(&w);
    EXPECT_EQ(w.frameGeometry().topLeft(), at)
        << "the main window moved from " << at.x() << "," << at.y() << ": now " << describe(&w);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << "no message came: " << dialogs.messages.join(u'|').toStdString();
}

} // namespace
