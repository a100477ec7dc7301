// SPDX-License-Identifier: GPL-3.0-or-later
// Both programs on a real X11 desktop: Xvfb with a window manager, started by
// scripts/desktop_session.sh. What only a window manager shows is checked
// here: the stacking of the windows, a click that has to go through the
// window system, and a main window that must stay the window it was.
#include "catalogue/productPagePanel.h"
#include "catalogue/selectHinban.h"
#include "charts/fmCd.h"
#include "platform/gui/windows.h"
#include "selector/solvaneApp.h"
#include "sheet/documentCommands.h"
#include "sheet/gui_support.h"
#include "sheet/kalvistaApp.h"
#include "sheet/kalvistaMain.h"
#include "sheet/luxStart.h"
#include "support/loopback_server.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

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

// The sheet maximised, the selection window over it, and the CD chart
// opened from there: the chart is on top and a click on it reaches it.
TEST(DesktopSession, AChartFromTheSelectionWindowIsOnTopOfTheMaximisedSheetAndTakesAClick)
{
    if (!onDesktop())
        GTEST_SKIP() << "needs an X11 desktop: run through scripts/desktop_session.sh";
    if (QStandardPaths::findExecutable(QStringLiteral("xprop")).isEmpty()
        || QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty())
        GTEST_SKIP() << "xprop (x11-utils) or xdotool is not installed";
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TKalvistaApp app;
    TfmKalvista& sheet = app.mainWindow();
    kv::installDocumentIo(sheet);
    ModalAnswerer start;
    start.push([](QWidget* d) { static_cast<TfmLuxStart*>(d)->btnClose()->click(); });
    sheet.showMaximized();
    ASSERT_TRUE(kvtest::waitFor([&] { return start.answered() == 1 && !QApplication::activeModalWidget(); }));
    settle(800);
    ASSERT_TRUE(sheet.isMaximized());

    std::vector<WId> stacking;
    std::vector<WId> stackingAfter;
    WId chartId = 0;
    WId selectionId = 0;
    qsizetype requestsBefore = 0;
    qsizetype requestsAfter = 0;
    ModalAnswerer selection;
    selection.push([&](QWidget* d) {
        auto* sel = static_cast<TfmSelectHinban*>(d);
        selectionId = sel->winId();
        sel->txtHinban->setText(QStringLiteral("KVD1010"));
        sel->btnSearch->click();
        sel->btnCd->click();
        settle(1000);
        chartId = fmCd->winId();
        stacking = stackingList();
        // A real click, through the X server and the window manager.
        const QPoint at = fmCd->btnImg->mapToGlobal(fmCd->btnImg->rect().center());
        requestsBefore = dialogs.fileRequests.size();
        runTool(QStringLiteral("xdotool"),
            { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(at.x()), QString::number(at.y()),
                QStringLiteral("click"), QStringLiteral("1") });
        settle(500);
        requestsAfter = dialogs.fileRequests.size();
        // Back to the selection window: the window manager raises it; its chart
        // stays above the sheet.
        const QPoint title = sel->mapToGlobal(QPoint(sel->width() / 2, -8));
        runTool(QStringLiteral("xdotool"),
            { QStringLiteral("mousemove"), QStringLiteral("--sync"), QString::number(title.x()),
                QString::number(title.y()), QStringLiteral("click"), QStringLiteral("1") });
        settle(500);
        stackingAfter = stackingList();
        sel->reject();
    });
    sheet.findChild<QPushButton*>(QStringLiteral("btnInputKigu"))->click();
    ASSERT_EQ(selection.answered(), 1);
    ASSERT_GE(stacking.size(), 3u) << "the sheet, the selection window and the chart";
    EXPECT_EQ(stacking.back(), chartId) << "the chart is on top of the stacking list";
    const auto pos = [&](WId id) { return std::find(stacking.begin(), stacking.end(), id) - stacking.begin(); };
    ASSERT_LT(pos(chartId), qsizetype(stacking.size()));
    EXPECT_LT(pos(sheet.winId()), pos(selectionId));
    EXPECT_EQ(requestsAfter, requestsBefore + 1) << "the click on 画像出力 reached the chart";
    const auto after
        = [&](WId id) { return std::find(stackingAfter.begin(), stackingAfter.end(), id) - stackingAfter.begin(); };
    ASSERT_EQ(stackingAfter.size(), stacking.size());
    EXPECT_GT(after(chartId), after(sheet.winId())) << "the chart stays above the maximised sheet";
    fmCd->hide();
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
    ASSERT_TRUE(w.ownWeb()->isOnline());
    kv::placeOnScreen(&w);
    w.show();
    settle(1000);
    const WId before = w.winId();
    const QPoint at = w.frameGeometry().topLeft();
    w.txtHinban->setText(QStringLiteral("KVD1010"));
    w.btnSearch->click();
    ASSERT_TRUE(kvtest::waitFor([&] { return w.CppWebBrowser1->usesBrowser(); }, 10000))
        << "the browser did not start for the product page";
    settle(2000);
    EXPECT_EQ(w.winId(), before) << "the main window was made anew";
    EXPECT_EQ(w.frameGeometry().topLeft(), at) << "the main window moved";
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
}

} // namespace
