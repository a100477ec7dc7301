// SPDX-License-Identifier: GPL-3.0-or-later
// The main window of kalvista2014: start-up, captions and menus, typing into
// the grid, keys, mouse rows, the product box and the document commands.
#include "catalogue/selectHinban.h"
#include "catalogue/veskData.h"
#include "catalogue/msg.h"
#include "catalogue/selectHinban.h"
#include "catalogue/web.h"
#include "charts/bunpu.h"
#include "charts/bunpuBasket.h"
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
#include "core/haikouTool.h"
#include "sheet/paint.h"
#include "core/paint/tePaint.h"
#include "support/box_typing.h"
#include "support/window_input.h"
#include "support/cell_ink.h"
#include "support/loopback_server.h"
#include "support/modal_watch.h"
#include "support/print_qstring.h"
#include "platform/core/stringlist.h"
#include "platform/gui/application.h"
#include "platform/gui/numberFit.h"
#include "platform/core/numbers.h"
#include "sheet/document/sheetColumns.h"
#include "sheet/documentCommands.h"
#include "sheet/gui_support.h"
#include "sheet/kalvistaApp.h"
#include "sheet/kalvistaMain.h"
#include "sheet/print/insatuForm.h"
#include "sheet/list/changeHinbanData.h"
#include "sheet/list/luxList.h"
#include "sheet/luxStart.h"
#include "sheet/sheetGrid.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"
#include "support/window_input.h"

#include <QAction>
#include <QGroupBox>
#include <QHeaderView>
#include <QInputMethodEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <gtest/gtest.h>

#include <cstdlib>
#include <functional>

namespace {

using C = SheetModel::Column;

// A catalogue product with fixed photometric values: two 3000 lm lamps, lamp factor 1, a target of
// 500 lx and an own utilisation factor of 0.6. A recalculated count then depends only on the room.
// The number defaults to DL-100; fillBlock gives row 2 DL-200 so the two rows can be told apart.
hinbanData product(const QString& number = QStringLiteral("DL-100"))
{
    hinbanData p;
    p.dbIndex = 0;
    p.hinban = number;
    p.lampName = QStringLiteral("LED");
    p.lampNameJp = QStringLiteral("LED電球");
    p.lampCount = 2;
    p.lumens = 3000;
    p.catalogueLumens = 3000;
    p.lampFactor = 1.0;
    p.kiguType = 2;
    p.ownRitu = 0.6;
    p.targetLux = 500;
    return p;
}

roomData office()
{
    roomData r;
    r.registered = 1;
    r.setSize(10, 10, 3);
    r.setWorkPlaneHeight(0.8);
    return r;
}

// A document reader and writer that records what it was asked.
class FakeIo : public SheetDocumentIo {
public:
    // Paths passed to saveSheetFile and openSheetFile, in call order. Tests read them to see
    // whether, and where, the window saved or opened.
    QStringList saved;
    QStringList opened;
    // The result both calls return. Set it to false to see how the window treats a failed open or
    // save.
    bool ok = true;
    // Records the path and returns ok without touching the window, so any change of title or path
    // seen afterwards comes from the window itself.
    bool openSheetFile(TfmKalvista&, const QString& path) override
    {
        opened << path;
        return ok;
    }
    bool saveSheetFile(TfmKalvista& w, const QString& path) override
    {
        saved << path;
        // A successful save clears the modified flag as a real save would. The save menu and the
        // close question both follow that flag.
        if (ok)
            w.setModified(false);
        return ok;
    }
};

// Each test gets a fresh application. Members are built in declaration order, so the work
// directory and scripted dialogs exist before the application and outlive it. w, sheet and grid
// are references into the application made just above them, and none of them is valid after
// TearDown resets it.
class MainWindowTest : public ::testing::Test {
protected:
    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    std::unique_ptr<TKalvistaApp> app = std::make_unique<TKalvistaApp>();
    TfmKalvista& w = app->mainWindow();
    SheetModel& sheet = *w.sheet();
    SheetGrid& grid = *w.grid();

    void SetUp() override
    {
        // The start dialog comes up on the first idle after the window shows.
        kvtest::ModalAnswerer start;
        // This answerer is local to SetUp and closes only the start dialog. A test that expects a
        // later modal dialog pushes handlers on its own answerer.
        start.push([](QWidget* d) { static_cast<TfmLuxStart*>(d)->btnClose()->click(); });
        w.show();
        // Waiting for both the answer and the absence of any modal widget means the start dialog
        // has really closed before a test begins. A start dialog that never came fails after
        // waitFor's 3 seconds.
        ASSERT_TRUE(kvtest::waitFor([&] { return start.answered() == 1 && !QApplication::activeModalWidget(); }));
        ASSERT_TRUE(w.startShown());
    }
    void TearDown() override
    {
        // Closing must not ask: the tests leave the document as it is.
        w.setModified(false);
        // Resetting here destroys the application and its windows while dir and dialogs still
        // exist.
        app.reset();
    }
    // Room in row 1, a luminaire-only row 2.
    void fillBlock()
    {
        // The records are set directly, so refreshSheet is needed before the grid cells show them.
        sheet.record(1)->setRoom(office());
        sheet.record(1)->setHinban(product());
        sheet.record(2)->setHinban(product(QStringLiteral("DL-200")));
        sheet.refreshSheet();
    }
    void typeInto(int col, int row, const QString& text)
    {
        // The first character goes to the grid, which opens the in-place editor with it; the rest
        // goes to that editor. With an empty text no key is typed and the assertion fails unless
        // an editor is already open. An ASSERT here returns only from this helper, so the calling
        // test goes on.
        grid.setCurrentCell(col, row);
        kvtest::typeText(&grid, text.left(1));
        SheetEditor* e = grid.inplaceEditor();
        ASSERT_NE(e, nullptr) << col << "," << row;
        kvtest::typeText(e, text.mid(1));
    }
};

// Builds its own application instead of using the fixture, so the start dialog can be read before
// anything closes it.
TEST(StartUp, MainWindowWithTitleNoteHeaderRowsThenTheStartDialog)
{
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TKalvistaApp app;
    TfmKalvista& w = app.mainWindow();
    SheetModel& sheet = *w.sheet();
    SheetGrid& grid = *w.grid();
    kvtest::ModalAnswerer answer;
    QStringList buttons;
    answer.push([&](QWidget* d) {
        // Only visible buttons are collected. Both lists are sorted below, so the dialog's layout
        // order does not matter.
        for (QPushButton* b : d->findChildren<QPushButton*>())
            if (b->isVisible())
                buttons << b->text();
        static_cast<TfmLuxStart*>(d)->btnClose()->click();
    });
    w.show();
    // Title and note are read before the start dialog comes, since it appears only once the event
    // loop runs idle.
    EXPECT_EQ(w.windowTitle(), "VESK kalvista Ver.6.11");
    EXPECT_EQ(w.labNote()->text(), "200行以下での使用をお勧めします");
    EXPECT_EQ(w.labNote()->palette().color(QPalette::WindowText), QColor(Qt::red));
    ASSERT_TRUE(kvtest::waitFor([&] { return answer.answered() == 1 && !QApplication::activeModalWidget(); }));
    EXPECT_TRUE(w.startShown());
    ASSERT_EQ(answer.titles.size(), 1u);
    EXPECT_EQ(answer.titles[0], "kalvista 2014");
    buttons.sort();
    QStringList expected { "直接登録", "先に品番リストを作成する", "保存した品番リストを読み込む",
        "保存データの読み込み" };
    expected.sort();
    EXPECT_EQ(buttons, expected);
    // Closing with the close button leaves the direct-entry choice.
    EXPECT_EQ(fmLuxStart->startChoice(), TfmLuxStart::DirectEntry);

    // 27 columns and 200 rows, with the row numbers 1 to 200 in column 0.
    EXPECT_EQ(grid.model()->columnCount(), 27);
    EXPECT_EQ(grid.model()->rowCount(), 200);
    EXPECT_EQ(grid.horizontalHeader()->height(), 50);
    EXPECT_EQ(grid.columnWidth(5), 160);
    EXPECT_EQ(sheet.cell(0, 1), "1");
    EXPECT_EQ(sheet.cell(0, 200), "200");
    EXPECT_EQ(w.dateText(), TfmTau2012::formatToday());
    // The grid sits at (8, 112) inside the window, the same origin that GridFollowsTheWindowSize
    // checks.
    EXPECT_EQ(grid.geometry().topLeft(), QPoint(8, 112));
    // The first idle shows the start dialog once only.
    w.showStartOnIdle();
    QApplication::processEvents();
    EXPECT_EQ(answer.answered(), 1);
    EXPECT_TRUE(w.close());
}

// Runs the start-up against a version file and ends the child with 0 when
// the program asked @p question (and said that no browser opened the
// download page), ended without a start dialog and with its main window
// closed; @p shown: whether the main window came up before the question.
void startAgainstVersionFile(const QByteArray& versionFile, const QString& question,
    TKalvistaApp::Creation creation = TKalvistaApp::Creation::AllNow, bool shown = false)
{
    // Runs in the death-test child. A local HTTP server serves the version file, and both
    // environment variables point the program's data and web lookups at it before the application
    // is built.
    kvtest::TestHttpServer server;
    server.route("/download/ver.txt", versionFile);
    qputenv("VESK_DATA_SERVER", server.base().toUtf8());
    qputenv("VESK_WEB_SERVER", server.base().toUtf8());
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs; // answers Yes
    TKalvistaApp app(creation);
    // shouldRun is false when the program question was accepted before the window shows. The
    // window is shown only when the program still runs, and that is what shown is compared with.
    const bool run = app.shouldRun();
    if (run)
        app.mainWindow().show();
    // If the event loop is still running after 2 seconds, the child ends with 3, so a program that
    // keeps running fails instead of hanging the suite.
    QTimer::singleShot(2000, &app.mainWindow(), [] { std::_Exit(3); });
    QApplication::exec();
    // The offscreen platform opens no browser: the planner is told so after the question.
    const QStringList asked { question,
        QStringLiteral("ダウンロードページを開けませんでした\r\n") + server.base() + QStringLiteral("/app/down.htm") };
    // The child ends with 0 only when every expectation holds, and with 2 otherwise. std::_Exit
    // ends it at once, without running destructors or exit handlers.
    const bool ok
        = run == shown && dialogs.messages == asked && !app.mainWindow().startShown() && !app.mainWindow().isVisible();
    std::_Exit(ok ? 0 : 2);
}

// The first line of the sample catalogue file. It becomes the version file's data line, so the
// data matches and only the program line differs in the newer-program case.
QByteArray sampleDataVersion()
{
    QStringList lines;
    kv::loadLines(kvtest::dataDir() + QStringLiteral("/vesk_data/t_hinban2013S.csv"), lines);
    return lines.value(0).toUtf8();
}

TEST(StartUp, AcceptedProgramOrDataUpdateEndsTheProgram)
{
    // The threadsafe death-test style re-runs the test binary in a child for each EXPECT_EXIT.
    // Each start-up therefore happens in its own process with a fresh application.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    const struct {
        const char* what;
        QByteArray file;
        QString question;
    } cases[] = {
        { "newer program", "VESK Radaredo Ver.3.21\r\nVESK kalvista Ver.6.12\r\n" + sampleDataVersion() + "\r\nx\r\n",
            QStringLiteral("kalvistaが更新されています\r\nダウンロードページを表示しますか？") },
        { "newer data", "VESK Radaredo Ver.3.21\r\nVESK kalvista Ver.6.11\r\nnewer data\r\nx\r\n",
            QStringLiteral("データが更新されています\r\nダウンロードページを表示しますか？") },
    };
    // In the first case the second line carries version 6.12 against the window's 6.11. In the
    // second it carries 6.11, with a data line that differs from the sample catalogue's.
    for (const auto& c : cases)
        EXPECT_EXIT(startAgainstVersionFile(c.file, c.question), ::testing::ExitedWithCode(0), "") << c.what;
}

// The program's own start: the program question comes before the sheet
// appears, the data question once it has painted; either ends the program
// without the start dialog.
TEST(StartUp, AcceptedUpdateEndsTheProgramWhenTheSheetComesFirst)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // shown is false for the program case and true for the data case, matching which side of the
    // window's appearance each question falls on.
    const auto later = TKalvistaApp::Creation::AfterFirstPaint;
    EXPECT_EXIT(startAgainstVersionFile(
                    "VESK Radaredo Ver.3.21\r\nVESK kalvista Ver.6.12\r\n" + sampleDataVersion() + "\r\nx\r\n",
                    QStringLiteral("kalvistaが更新されています\r\nダウンロードページを表示しますか？"), later, false),
        ::testing::ExitedWithCode(0), "")
        << "newer program";
    EXPECT_EXIT(startAgainstVersionFile("VESK Radaredo Ver.3.21\r\nVESK kalvista Ver.6.11\r\nnewer data\r\nx\r\n",
                    QStringLiteral("データが更新されています\r\nダウンロードページを表示しますか？"), later, true),
        ::testing::ExitedWithCode(0), "")
        << "newer data";
}

TEST(StartUp, WindowsAndServicesExistOnceAndGoAway)
{
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    {
        // Every global window and service pointer is set while the application lives.
        TKalvistaApp app;
        EXPECT_EQ(fmKalvista, &app.mainWindow());
        ASSERT_NE(fmTau2012, nullptr);
        ASSERT_NE(eHaikou, nullptr);
        ASSERT_NE(ePaint, nullptr);
        ASSERT_NE(fmPaint, nullptr);
        EXPECT_FALSE(fmPaint->isVisible());
        ASSERT_NE(fmRoom, nullptr);
        ASSERT_NE(fmLuxStart, nullptr);
        ASSERT_NE(fmInsatu, nullptr);
        // The dialogs belong to the main window.
        EXPECT_EQ(fmRoom->parentWidget(), &app.mainWindow());
        EXPECT_EQ(fmInsatu->parentWidget(), &app.mainWindow());
        EXPECT_EQ(fmLuxStart->parentWidget(), &app.mainWindow());
        // No start choice has been made, since the window was never shown.
        EXPECT_EQ(fmLuxStart->startChoice(), 0);
        EXPECT_NE(fmVeskData, nullptr);
        EXPECT_NE(fmWeb, nullptr);
        EXPECT_NE(fmCd, nullptr);
        EXPECT_NE(fmLxLine, nullptr);
        EXPECT_NE(fmRitu, nullptr);
        EXPECT_NE(fmSelectHinban, nullptr);
        EXPECT_NE(fmLxCalc, nullptr);
        EXPECT_NE(fmSetCecL, nullptr);
        EXPECT_NE(fmCECL, nullptr);
        EXPECT_NE(fmMsg, nullptr);
        EXPECT_TRUE(app.shouldRun());
        EXPECT_TRUE(dialogs.messages.isEmpty());
        // The list choices work; loading a document waits for a document reader.
        ASSERT_NE(fmLuxList, nullptr);
        ASSERT_NE(fmChangeHinbanData, nullptr);
        EXPECT_FALSE(fmLuxList->isVisible());
        EXPECT_TRUE(fmLuxStart->btnInputList()->isEnabled());
        EXPECT_TRUE(fmLuxStart->btnLoadList()->isEnabled());
        // No document reader was installed in this test, so the load button is disabled while the
        // other three choices are enabled.
        EXPECT_FALSE(fmLuxStart->btnLoad()->isEnabled());
        EXPECT_TRUE(fmLuxStart->btnClose()->isEnabled());
    }
    // Leaving the block destroyed the application. Each global pointer must be null again, so that
    // a later application in the same process starts from nothing.
    EXPECT_EQ(fmKalvista, nullptr);
    EXPECT_EQ(fmInsatu, nullptr);
    EXPECT_EQ(fmTau2012, nullptr);
    EXPECT_EQ(eHaikou, nullptr);
    EXPECT_EQ(ePaint, nullptr);
    EXPECT_EQ(fmPaint, nullptr);
    EXPECT_EQ(fmRoom, nullptr);
    EXPECT_EQ(fmLuxStart, nullptr);
    EXPECT_EQ(fmVeskData, nullptr);
    EXPECT_EQ(fmWeb, nullptr);
    EXPECT_EQ(fmCd, nullptr);
    EXPECT_EQ(fmSelectHinban, nullptr);
    EXPECT_EQ(fmLxCalc, nullptr);
    EXPECT_EQ(fmSetCecL, nullptr);
    EXPECT_EQ(fmCECL, nullptr);
    EXPECT_EQ(fmMsg, nullptr);
    EXPECT_EQ(fmLuxList, nullptr);
    EXPECT_EQ(fmChangeHinbanData, nullptr);
}

// The program's start: the sheet paints before the other windows are created;
// they all exist when the start dialog comes, which can load a document. The
// same when the window's parts cover all of it and it gets no paint itself.
TEST(StartUp, SheetPaintsFirstThenTheOtherWindowsThenTheStartDialog)
{
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    // The same start-up runs twice: once as it is, and once with the central widget and menu bar
    // filling their own backgrounds.
    for (const bool covered : { false, true }) {
        TKalvistaApp app(TKalvistaApp::Creation::AfterFirstPaint);
        TfmKalvista& w = app.mainWindow();
        // installDocumentIo gives the window a document reader. That reader is what enables the
        // load button read in the start dialog below.
        kv::installDocumentIo(w);
        EXPECT_EQ(fmKalvista, &w);
        EXPECT_FALSE(app.otherWindowsCreated());
        EXPECT_EQ(fmSelectHinban, nullptr);
        EXPECT_EQ(fmVeskData, nullptr);
        EXPECT_EQ(fmLuxStart, nullptr);
        // The web service already exists with the sheet, before the other windows.
        EXPECT_NE(fmWeb, nullptr);
        if (covered) {
            w.centralWidget()->setAutoFillBackground(true);
            w.menuBar()->setAutoFillBackground(true);
        }

        // What existed when the sheet first painted.
        struct FirstPaint final : QObject {
            // An application-wide event filter that sees the paint events of every widget in the
            // main window. At the first one it records whether any of three later windows already
            // existed, and it counts paints addressed to the window itself. It never consumes an
            // event.
            QWidget* window = nullptr;
            int paints = 0;
            int ownPaints = 0;
            bool othersThen = true;
            bool eventFilter(QObject* o, QEvent* e) override
            {
                if (e->type() != QEvent::Paint || !o->isWidgetType() || static_cast<QWidget*>(o)->window() != window)
                    return false;
                // paints++ == 0 holds only on the first paint event, so othersThen keeps the state
                // at that moment.
                if (paints++ == 0)
                    othersThen = fmSelectHinban || fmVeskData || fmLuxStart;
                if (o == window)
                    ++ownPaints;
                return false;
            }
        } firstPaint;
        firstPaint.window = &w;
        qApp->installEventFilter(&firstPaint);

        kvtest::ModalAnswerer answer;
        bool allAtStart = false;
        bool loadEnabled = false;
        answer.push([&](QWidget* d) {
            // All of these must exist once the start dialog comes, and the dialog shown must be
            // the start dialog itself.
            allAtStart = app.otherWindowsCreated() && fmSelectHinban && fmBasket && fmLxCalc && fmTau2012 && eHaikou
                && fmRitu && ePaint && fmPaint && fmCd && fmLxLine && fmRoom && fmBunpu && fmSetCecL && fmCECL && eBunpu
                && fmSetLxScale && fmBunpuPrint && fmVeskData && fmLuxList && fmInsatu && fmChangeHinbanData
                && fmLuxStart == d && fmMsg;
            loadEnabled = fmLuxStart->btnLoad()->isEnabled();
            fmLuxStart->btnClose()->click();
        });
        w.show();
        ASSERT_TRUE(kvtest::waitFor([&] { return answer.answered() == 1 && !QApplication::activeModalWidget(); }))
            << covered;
        // Removed before firstPaint goes out of scope, so the application never calls a destroyed
        // filter.
        qApp->removeEventFilter(&firstPaint);
        EXPECT_GE(firstPaint.paints, 1) << covered;
        if (covered) {
            // With the window covered, only its children paint, which is why the check above asks
            // only for at least one paint.
            EXPECT_EQ(firstPaint.ownPaints, 0);
        }
        EXPECT_FALSE(firstPaint.othersThen) << covered;
        EXPECT_TRUE(allAtStart) << covered;
        EXPECT_TRUE(loadEnabled) << covered;
        EXPECT_TRUE(w.startShown()) << covered;
        EXPECT_TRUE(dialogs.messages.isEmpty()) << covered;
        EXPECT_TRUE(w.close());
    }
}

// Whatever reaches the sheet before its other windows exist, other than
// painting and layout, creates them first, and takes the effect it takes
// once they exist: a click, a key, an input method's text, a queued call and
// a timer of the sheet each change a luminaire of a room, whose block is
// then recalculated by the photometric engine.
TEST(StartUp, InputBeforeTheOtherWindowsCreatesThemFirst)
{
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    // The value typed, or handed to the cell's own handler, in the target
    // illuminance of the room's luminaire.
    const auto toTargetLux = [](TfmKalvista& w) { w.sgSetEditText(C::ColTargetLux, 1, QStringLiteral("750")); };
    const struct {
        const char* what;
        std::function<void(TfmKalvista&)> act;
    } cases[] = {
        { "click",
            [](TfmKalvista& w) {
                // The click case edits the lumens box for row 1's luminaire and clicks the change
                // button, found by its object name.
                w.grid()->setCurrentCell(C::ColTargetLux, 1);
                w.txtLumens()->setText(QStringLiteral("4500"));
                auto* change = w.findChild<QPushButton*>(QStringLiteral("btnHensyuuTouroku"));
                ASSERT_NE(change, nullptr);
                QTest::mouseClick(change, Qt::LeftButton);
            } },
        { "key",
            [](TfmKalvista& w) {
                // The grid's editor opens on a window that is shown.
                w.show();
                w.grid()->setCurrentCell(C::ColTargetLux, 1);
                kvtest::typeText(w.grid(), QStringLiteral("7"));
                ASSERT_NE(w.grid()->inplaceEditor(), nullptr);
                kvtest::typeText(w.grid()->inplaceEditor(), QStringLiteral("50"));
            } },
        { "input method",
            [](TfmKalvista& w) {
                w.show();
                w.grid()->setCurrentCell(C::ColTargetLux, 1);
                w.grid()->editCurrent();
                ASSERT_NE(w.grid()->inplaceEditor(), nullptr);
                // The commit string of an input-method event stands for text typed through an
                // input method.
                QInputMethodEvent text;
                text.setCommitString(QStringLiteral("750"));
                QCoreApplication::sendEvent(w.grid()->inplaceEditor(), &text);
            } },
        { "queued call",
            [&](TfmKalvista& w) {
                bool ran = false;
                // Queued, the call runs from the event loop; waitFor processes events until it has
                // run.
                QMetaObject::invokeMethod(
                    w.grid(),
                    [&] {
                        toTargetLux(w);
                        ran = true;
                    },
                    Qt::QueuedConnection);
                ASSERT_TRUE(kvtest::waitFor([&] { return ran; }));
            } },
        { "timer",
            [&](TfmKalvista& w) {
                bool ran = false;
                // Parented to the grid and started with 0 ms, the timer fires on a later round of
                // the event loop. It is deleted once it has run.
                auto* timer = new QTimer(w.grid());
                timer->setSingleShot(true);
                QObject::connect(timer, &QTimer::timeout, w.grid(), [&] {
                    toTargetLux(w);
                    ran = true;
                });
                timer->start(0);
                ASSERT_TRUE(kvtest::waitFor([&] { return ran; }));
                delete timer;
            } },
    };
    // A room of 10 m x 10 m with one luminaire in its row, as loaded: nothing recalculated yet.
    const auto prepare = [](TfmKalvista& w) {
        // Shown or not, the start dialog stays away.
        w.holdStartDialog();
        SheetModel& sheet = *w.sheet();
        sheet.record(1)->setRoom(office());
        sheet.record(1)->setHinban(product());
        sheet.showRoomCells(1);
    };
    const auto rowOne = [](TfmKalvista& w) {
        // Every cell of row 1, from column 0 to the last.
        QStringList cells;
        for (int c = 0; c < SheetModel::ColumnCount; ++c)
            cells << w.sheet()->cell(c, 1);
        return cells;
    };
    for (const auto& c : cases) {
        // What the input does once the other windows exist.
        QStringList expected;
        {
            // The reference run. The inner scope destroys this application before the second is
            // created, since both set the same global window pointers. Clearing the modified flag
            // lets it close without a question.
            TKalvistaApp app;
            prepare(app.mainWindow());
            c.act(app.mainWindow());
            expected = rowOne(app.mainWindow());
            app.mainWindow().setModified(false);
        }
        // A count that is empty or '---' would mean no recalculation ran, and the comparison below
        // would then prove nothing.
        ASSERT_FALSE(expected[C::ColDaisuu].isEmpty()) << c.what;
        ASSERT_NE(expected[C::ColDaisuu], QStringLiteral("---")) << c.what;

        // AfterFirstPaint leaves the other windows uncreated. prepare must not create them either,
        // which the next assertion checks.
        TKalvistaApp app(TKalvistaApp::Creation::AfterFirstPaint);
        TfmKalvista& w = app.mainWindow();
        prepare(w);
        ASSERT_FALSE(app.otherWindowsCreated()) << c.what;
        c.act(w);
        EXPECT_TRUE(app.otherWindowsCreated()) << c.what;
        EXPECT_NE(eHaikou, nullptr) << c.what;
        EXPECT_NE(fmLuxStart, nullptr) << c.what;
        // Row 1 must match the reference cell for cell.
        EXPECT_EQ(rowOne(w), expected) << c.what;
        EXPECT_TRUE(dialogs.messages.isEmpty()) << c.what;
        w.setModified(false);
    }
}

TEST(StartUp, HiddenCeclButtonHandsTheSheetToTheCeclTable)
{
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TKalvistaApp app;
    TfmKalvista& window = app.mainWindow();
    // Case name, person and date are typed into the window's boxes, and the CECL table must copy
    // them.
    window.txtKenmei()->setText(QStringLiteral("本社ビル"));
    window.txtTantou()->setText(QStringLiteral("山田"));
    window.txtDate()->setText(QStringLiteral("2026/12/12"));
    auto* button = window.findChild<QPushButton*>(QStringLiteral("btnCECL"));
    ASSERT_NE(button, nullptr);
    // The button exists but is hidden, so the table is opened through showCeclList.
    EXPECT_FALSE(button->isVisible());
    window.showCeclList();
    EXPECT_TRUE(fmCECL->isVisible());
    EXPECT_EQ(fmCECL->labKenmei->text(), QStringLiteral("件名：本社ビル"));
    EXPECT_EQ(fmCECL->labTantou->text(), QStringLiteral("担当者名：山田"));
    EXPECT_EQ(fmCECL->txtDate->text(), QStringLiteral("2026/12/12"));
    // An empty sheet: one subtotal block and the grand total.
    EXPECT_EQ(fmCECL->cell(1, 2), QStringLiteral("--- 合計"));
    // In column 1, the subtotal line sits in row 2 and the grand total in row 4.
    EXPECT_EQ(fmCECL->cell(1, 4), QStringLiteral(" 合計"));
    fmCECL->hide();
}

TEST(StartUp, LoadChoiceOpensADocumentAndNewIgnoresIt)
{
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TKalvistaApp app;
    TfmKalvista& w = app.mainWindow();
    // A reader that names the document after the file it opened.
    struct NamingIo : FakeIo {
        // Sets the document path before recording, so the title change below comes from the path
        // this reader set.
        bool openSheetFile(TfmKalvista& window, const QString& path) override
        {
            window.setDocumentPath(path);
            return FakeIo::openSheetFile(window, path);
        }
    } io;
    w.setDocumentIo(&io);
    ASSERT_TRUE(fmLuxStart->btnLoad()->isEnabled());
    kvtest::ModalAnswerer answer;
    answer.push([](QWidget* d) { static_cast<TfmLuxStart*>(d)->btnLoad()->click(); });
    // The file dialog answers with plan.kvsd when the load choice asks for a file.
    dialogs.paths = { dir.file("plan.kvsd") };
    w.show();
    ASSERT_TRUE(kvtest::waitFor([&] { return answer.answered() == 1 && !QApplication::activeModalWidget(); }));
    EXPECT_EQ(io.opened, QStringList { dir.file("plan.kvsd") });
    EXPECT_EQ(w.windowTitle(), "VESK kalvista Ver.6.11  [plan.kvsd]");
    // At New the dialog closed by its frame keeps the choice made before; New ignores a load.
    answer.push([](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    // Not modified, so New asks no save question and the only modal dialog is the start dialog.
    w.setModified(false);
    w.New1Click();
    EXPECT_EQ(answer.answered(), 2);
    // The earlier load choice is still set, yet there was neither a second open nor a second file
    // request.
    EXPECT_EQ(fmLuxStart->startChoice(), TfmLuxStart::LoadDocument);
    EXPECT_EQ(io.opened.size(), 1);
    EXPECT_EQ(dialogs.fileRequests.size(), 1);
    w.setDocumentIo(nullptr);
    w.setModified(false);
}

TEST_F(MainWindowTest, GridFollowsTheWindowSize)
{
    w.resize(1000, 700);
    QApplication::processEvents();
    const QSize client = w.centralWidget()->size();
    // The grid keeps 8 pixels free on each side, starts 112 pixels down and ends 30 pixels above
    // the bottom. A client area 984 pixels wide, for example, gives a grid 968 wide.
    EXPECT_EQ(grid.geometry(), QRect(8, 112, client.width() - 16, client.height() - 112 - 30));
}

TEST(StartDialog, ButtonsSetTheChoice)
{
    TfmLuxStart d;
    EXPECT_EQ(d.windowTitle(), "kalvista 2014");
    // Each button's choice: 1, 2 and 3 for the three start paths, and 0 for close.
    const std::pair<QPushButton*, int> cases[]
        = { { d.btnInputList(), 1 }, { d.btnLoadList(), 2 }, { d.btnLoad(), 3 }, { d.btnClose(), 0 } };
    for (const auto& [b, choice] : cases) {
        // Shown again each round, because each click closes the dialog.
        d.show();
        b->click();
        EXPECT_EQ(d.startChoice(), choice);
        // Every button, close included, accepts the dialog (result 1).
        EXPECT_EQ(d.result(), 1);
        EXPECT_FALSE(d.isVisible());
    }
}

TEST(StartUp, AnEndRequestedWhileStartingShowsNoStartDialog)
{
    // The threadsafe style re-runs the binary for the child. There the terminate request comes
    // before the window shows, and the loop must end by itself before the 2 second timer exits
    // with 3. The child ends with 0 only when no modal widget was seen and no start dialog was
    // shown.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in a child process: the request to end stays with the application object.
    EXPECT_EXIT(
        {
            kvtest::WorkDir dir(true);
            kvtest::ScriptedDialogs dialogs;
            TKalvistaApp app;
            kv::app()->requestTerminate();
            app.mainWindow().show();
            const kvtest::ModalWatch modal;
            QTimer::singleShot(2000, &app.mainWindow(), [] { std::_Exit(3); });
            QApplication::exec();
            std::_Exit(modal.seen() || app.mainWindow().startShown() ? 2 : 0);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST_F(MainWindowTest, MenusCarryTheirCaptionsAndDocumentMenusFollowTheModifiedFlag)
{
    QStringList tops;
    // The top-level menus by caption, in menu-bar order.
    for (QAction* a : w.menuBar()->actions())
        tops << a->text();
    EXPECT_EQ(tops, (QStringList { "ファイル(&F)", "編集(&E)", "表示(&V)", "ツール" }));
    // menuAction finds an action by its caption, including the items of the grid's pop-up menu.
    // The trailing space in one caption is part of that caption.
    for (const char* caption :
        { "新規作成(&N)", "開く(&O)...", "上書き保存(&S)", "名前を付けて保存(&A)...", "見積用ファイルの作成",
            "エクセル用csvファイルの作成", "印刷(&P)...", "国交省フォーマット印刷 ", "終了(&X)", "選択行の切り取り(&T)",
            "選択行のコピー(&C)", "行の貼り付け(&P)", "コピーした行の挿入", "1行挿入（選択行上側）",
            "1行挿入（選択行下側）", "行削除", "部登録を消去", "器具登録を消去", "品番リストを表示",
            "品番リストを常に最前面に表示", "備考欄に定価表示", "備考を表示", "再表示", "登録品番をWEBで検索",
            "切り取り", "コピー", "貼り付け", "１行挿入(上側）", "１行挿入(下側）", "行の削除" })
        EXPECT_NE(w.menuAction(QString::fromUtf8(caption)), nullptr) << caption;
    // button finds a push button by its caption in the same way.
    for (const char* caption : { "部屋の登録", "器具の登録", "印刷", "分布", "変更", "規定値を表示" })
        EXPECT_NE(w.button(QString::fromUtf8(caption)), nullptr) << caption;

    FakeIo io;
    w.setDocumentIo(&io);
    QAction* save = w.menuAction(QStringLiteral("上書き保存(&S)"));
    QAction* teika = w.menuAction(QStringLiteral("備考欄に定価表示"));
    // Untouched, the document commands that need a change stay disabled.
    EXPECT_FALSE(w.isModified());
    EXPECT_FALSE(save->isEnabled());
    EXPECT_FALSE(teika->isEnabled());
    EXPECT_FALSE(w.menuAction(QStringLiteral("印刷(&P)..."))->isEnabled());
    EXPECT_TRUE(w.button(QStringLiteral("印刷"))->isEnabled()); // the button needs no document
    // Typing the case name is enough to set the modified flag and enable them.
    w.txtKenmei()->setText(QStringLiteral("新庁舎"));
    EXPECT_TRUE(w.isModified());
    EXPECT_TRUE(save->isEnabled());
    EXPECT_TRUE(teika->isEnabled());
    EXPECT_TRUE(w.menuAction(QStringLiteral("印刷(&P)..."))->isEnabled());
    EXPECT_TRUE(w.menuAction(QStringLiteral("国交省フォーマット印刷 "))->isEnabled());
    EXPECT_TRUE(w.menuAction(QStringLiteral("登録品番をWEBで検索"))->isEnabled());
    // Pasting rows waits for a copy.
    EXPECT_FALSE(w.menuAction(QStringLiteral("行の貼り付け(&P)"))->isEnabled());
    // A new sheet disables them again; a recalculation enables them.
    fmLuxStart->btnLoad()->setVisible(true);
    kvtest::ModalAnswerer answer;
    answer.push([](QWidget* d) { static_cast<TfmLuxStart*>(d)->btnClose()->click(); });
    // No answers the save question that New asks for the modified sheet; the answerer then closes
    // the start dialog New shows.
    dialogs.answers = { kv::mrNo };
    w.New1Click();
    // New leaves the load button hidden, even though it was made visible just before.
    EXPECT_FALSE(fmLuxStart->btnLoad()->isVisible());
    EXPECT_EQ(answer.answered(), 1);
    EXPECT_FALSE(w.isModified());
    EXPECT_FALSE(save->isEnabled());
    // The title names the default document, veskKalvista.kvsd.
    EXPECT_EQ(w.windowTitle(), "VESK kalvista Ver.6.11  [veskKalvista.kvsd]");
    // A recalculation marks the sheet modified again, which enables saving.
    sheet.recalcRoom(1);
    EXPECT_TRUE(save->isEnabled());
    w.setDocumentIo(nullptr);
}

// The items of a menu in their order: "-" for a separator, hidden items in
// brackets, a shortcut after a tab.
QStringList menuItems(const QMenu* menu)
{
    // For example, a visible Ctrl+Z item reads as its caption, a tab and Ctrl+Z; hidden, the same
    // text is wrapped in brackets. A hidden separator reads '[-]'.
    QStringList items;
    for (const QAction* a : menu->actions()) {
        QString text = a->isSeparator() ? QStringLiteral("-") : a->text();
        // PortableText keeps the shortcut text the same whatever the platform's key names are.
        if (!a->shortcut().isEmpty())
            text += QLatin1Char('\t') + a->shortcut().toString(QKeySequence::PortableText);
        items << (a->isVisible() ? text : QLatin1Char('[') + text + QLatin1Char(']'));
    }
    return items;
}

TEST_F(MainWindowTest, MenusListTheirItemsInOrder)
{
    const QList<QAction*> tops = w.menuBar()->actions();
    // Exactly four menus, each compared below item by item.
    ASSERT_EQ(tops.size(), 4);
    const QStringList expected[] = {
        { "新規作成(&N)", "開く(&O)...", "上書き保存(&S)", "名前を付けて保存(&A)...", "-", "見積用ファイルの作成",
            "エクセル用csvファイルの作成", "-", "印刷(&P)...", "国交省フォーマット印刷 ", "[印刷設定(&R)...]", "[-]",
            "終了(&X)" },
        { "[元に戻す(&U)\tCtrl+Z]", "[-]", "選択行の切り取り(&T)", "選択行のコピー(&C)", "行の貼り付け(&P)",
            "コピーした行の挿入", "-", "1行挿入（選択行上側）", "1行挿入（選択行下側）", "行削除", "-", "部登録を消去",
            "器具登録を消去" },
        { "品番リストを表示", "品番リストを常に最前面に表示", "-", "備考欄に定価表示", "備考を表示", "-", "再表示" },
        { "登録品番をWEBで検索" },
    };
    for (int i = 0; i < 4; ++i) {
        ASSERT_NE(tops[i]->menu(), nullptr) << i;
        EXPECT_EQ(menuItems(tops[i]->menu()), expected[i]) << tops[i]->text().toStdString();
    }
    // The list's keep-on-top item is a checkable toggle.
    EXPECT_TRUE(w.menuAction(QStringLiteral("品番リストを常に最前面に表示"))->isCheckable());
    // The grid's pop-up menu.
    const QMenu* popup = w.findChild<QMenu*>(QStringLiteral("pmenuGrid"));
    // The pop-up menu is found by its object name. Its first three items show their Ctrl
    // shortcuts.
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(menuItems(popup),
        (QStringList { "切り取り\tCtrl+X", "コピー\tCtrl+C", "貼り付け\tCtrl+V", "コピーした行の挿入", "-",
            "１行挿入(上側）", "１行挿入(下側）", "行の削除" }));
}

TEST_F(MainWindowTest, SaveAsAddsTheExtensionOnceAndNamesTheWindow)
{
    FakeIo io;
    w.setDocumentIo(&io);
    // A name typed without the extension gets .kvsd, and one that already has it is kept. Both
    // cases therefore save to plan.kvsd and name the window after it.
    const std::pair<QString, QString> cases[] = {
        { dir.file("plan"), dir.file("plan.kvsd") },
        { dir.file("plan.kvsd"), dir.file("plan.kvsd") },
    };
    for (const auto& [typed, path] : cases) {
        dialogs.paths = { typed };
        w.SaveAs1Click();
        EXPECT_EQ(w.documentPath(), path);
        ASSERT_FALSE(io.saved.isEmpty());
        EXPECT_EQ(io.saved.last(), path);
        EXPECT_EQ(w.windowTitle(), "VESK kalvista Ver.6.11  [plan.kvsd]");
    }
    ASSERT_FALSE(dialogs.fileRequests.isEmpty());
    // The save dialog's filter text starts with the version 3 document filter.
    EXPECT_TRUE(dialogs.fileRequests.first().startsWith("kalvista ver 3 (*.kvsd)|"));
    // Cancelling the dialog changes nothing.
    dialogs.paths = { QString() };
    w.SaveAs1Click();
    // Still 2: the empty path from the cancelled dialog saved nothing.
    EXPECT_EQ(io.saved.size(), 2);
    w.setDocumentIo(nullptr);
}

TEST_F(MainWindowTest, SaveOfAnUntitledSheetAsksForAName)
{
    FakeIo io;
    w.setDocumentIo(&io);
    // Modified and untitled, Save acts as Save As: one file request, with the extension added.
    w.setModified(true);
    dialogs.paths = { dir.file("first") };
    w.Save1Click();
    EXPECT_EQ(io.saved, QStringList { dir.file("first.kvsd") });
    EXPECT_EQ(dialogs.fileRequests.size(), 1);
    // A named document is saved in place.
    w.setModified(true);
    w.Save1Click();
    EXPECT_EQ(io.saved.size(), 2);
    // No second file request, because the document has had a path since the first save.
    EXPECT_EQ(dialogs.fileRequests.size(), 1);
    w.setDocumentIo(nullptr);
}

TEST_F(MainWindowTest, SaveQuestionOnClose)
{
    FakeIo io;
    w.setDocumentIo(&io);
    w.show();
    QApplication::processEvents();
    // Untouched: no question.
    EXPECT_TRUE(w.confirmSave());
    EXPECT_TRUE(dialogs.messages.isEmpty());

    w.setModified(true);
    dialogs.answers = { kv::mrCancel };
    // Cancel refuses the close, and the window stays shown.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(w.isVisible());
    ASSERT_FALSE(dialogs.messages.isEmpty());
    // There is one button set per message, and the last one is YesNoCancel.
    ASSERT_EQ(qsizetype(dialogs.buttons.size()), dialogs.messages.size());
    EXPECT_EQ(dialogs.messages.last(), "veskKalvista.kvsdへの変更を保存しますか？");
    EXPECT_EQ(dialogs.buttons.back(), kv::MsgButtons::YesNoCancel);

    // Yes for an untitled sheet asks for a name; cancelling that keeps the window.
    dialogs.answers = { kv::mrYes };
    dialogs.paths = { QString() };
    // For the untitled sheet, Yes leads to the save dialog. The empty path cancels it, so the
    // close is refused and nothing is written.
    EXPECT_FALSE(w.close());
    EXPECT_TRUE(io.saved.isEmpty());
    dialogs.answers = { kv::mrYes };
    dialogs.paths = { dir.file("named") };
    // With a name given, the sheet is saved with .kvsd added and the close goes through.
    EXPECT_TRUE(w.close());
    EXPECT_EQ(io.saved, QStringList { dir.file("named.kvsd") });

    // No closes without writing.
    w.show();
    w.setModified(true);
    dialogs.answers = { kv::mrNo };
    EXPECT_TRUE(w.close());
    // Still one save: No closed the window without writing.
    EXPECT_EQ(io.saved.size(), 1);
    w.setDocumentIo(nullptr);
}

TEST_F(MainWindowTest, OpenAsksFirstAndNamesTheWindowOnlyWhenLoaded)
{
    FakeIo io;
    w.setDocumentIo(&io);
    w.setModified(true);
    dialogs.answers = { kv::mrCancel };
    w.Open1Click();
    // Cancel at the save question stops Open before the file dialog.
    EXPECT_TRUE(io.opened.isEmpty());
    EXPECT_TRUE(dialogs.fileRequests.isEmpty());

    dialogs.answers = { kv::mrNo };
    dialogs.paths = { dir.file("a.kvsd") };
    w.Open1Click();
    EXPECT_EQ(io.opened, QStringList { dir.file("a.kvsd") });
    ASSERT_FALSE(dialogs.fileRequests.isEmpty());
    // The open dialog offers both version 3 and version 2 documents.
    EXPECT_EQ(dialogs.fileRequests.last(), "kalvista ver 3 (*.kvsd);;kalvista ver 2 (*.csv)|");

    io.ok = false;
    const QString before = w.windowTitle();
    w.setModified(false);
    dialogs.paths = { dir.file("b.kvsd") };
    w.Open1Click();
    // A failed open leaves the title as it was.
    EXPECT_EQ(w.windowTitle(), before);
    w.setDocumentIo(nullptr);
}

TEST_F(MainWindowTest, DocumentCommandsWaitForAReader)
{
    w.setModified(true);
    // Without a document reader, open and save stay disabled even on a modified sheet. Calling
    // Save directly asks for no file.
    EXPECT_FALSE(w.menuAction(QStringLiteral("開く(&O)..."))->isEnabled());
    EXPECT_FALSE(w.menuAction(QStringLiteral("上書き保存(&S)"))->isEnabled());
    EXPECT_FALSE(w.menuAction(QStringLiteral("名前を付けて保存(&A)..."))->isEnabled());
    w.Save1Click();
    EXPECT_TRUE(dialogs.fileRequests.isEmpty());
}

// ---- Typing into the grid --------------------------------------------------

TEST_F(MainWindowTest, TypingIntoRoomColumnsRegistersTheRoom)
{
    w.show();
    // One digit in the width column of an empty row registers a room there. Area and room index
    // show '---' while the room is incomplete.
    typeInto(C::ColWidth, 5, QStringLiteral("3"));
    EXPECT_TRUE(sheet.record(5)->hasRoom());
    EXPECT_DOUBLE_EQ(sheet.record(5)->getRoom()->width, 3);
    EXPECT_EQ(sheet.cell(C::ColArea, 5), "---");
    EXPECT_EQ(sheet.cell(C::ColRoomIndex, 5), "---");
    EXPECT_TRUE(w.isModified());

    // The working plane alone does not register the room, though the record keeps the value.
    typeInto(C::ColWorkPlane, 7, QStringLiteral("0.85"));
    EXPECT_FALSE(sheet.record(7)->hasRoom());
    EXPECT_DOUBLE_EQ(sheet.record(7)->getRoom()->workPlane, 0.85);
    EXPECT_EQ(sheet.cell(C::ColWorkPlane, 7), "0.85");
}

TEST_F(MainWindowTest, FullWidthDigitsTurnAsciiWhenTheCellIsLeft)
{
    // While the cell is edited it keeps the full-width text, but the record already holds 10.
    typeInto(C::ColWidth, 4, QStringLiteral("１０"));
    EXPECT_EQ(sheet.cell(C::ColWidth, 4), "１０");
    EXPECT_DOUBLE_EQ(sheet.record(4)->getRoom()->width, 10);
    typeInto(C::ColNotes, 4, QStringLiteral("１２"));
    typeInto(C::ColKigou, 5, QStringLiteral("Ａ１"));
    // Once the cells are left, the width cell shows ASCII '10', while the notes and symbol columns
    // keep their full-width text.
    grid.setCurrentCell(C::ColFloor, 9);
    EXPECT_EQ(sheet.cell(C::ColWidth, 4), "10");
    EXPECT_EQ(sheet.cell(C::ColNotes, 4), "１２");
    EXPECT_EQ(sheet.cell(C::ColKigou, 5), "Ａ１");
}

TEST_F(MainWindowTest, DroppedFileOpensAfterTheSaveQuestion)
{
    FakeIo io;
    w.setDocumentIo(&io);
    w.setModified(true);
    QMimeData mime;
    // Two files are dropped, and only the first is opened.
    mime.setUrls({ QUrl::fromLocalFile(dir.file("one.kvsd")), QUrl::fromLocalFile(dir.file("two.kvsd")) });
    QDragEnterEvent enter(QPoint(300, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&w, &enter);
    // The drag is accepted on entering, which lets the drop reach the window.
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(300, 300), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    dialogs.answers = { kv::mrNo };
    QApplication::sendEvent(&w, &drop);
    // The save question comes first, and No opens the file without saving. FakeIo names nothing,
    // so the title keeps the default name.
    EXPECT_EQ(dialogs.messages, QStringList { "veskKalvista.kvsdへの変更を保存しますか？" });
    EXPECT_EQ(io.opened, QStringList { dir.file("one.kvsd") });
    EXPECT_EQ(w.windowTitle(), "VESK kalvista Ver.6.11  [veskKalvista.kvsd]");
    // Cancel keeps the sheet.
    w.setModified(true);
    dialogs.answers = { kv::mrCancel };
    QApplication::sendEvent(&w, &enter);
    QApplication::sendEvent(&w, &drop);
    // Cancel at the save question opens nothing.
    EXPECT_EQ(io.opened.size(), 1);
    w.setDocumentIo(nullptr);
}

TEST_F(MainWindowTest, EveryKeystrokeRecalculates)
{
    fillBlock();
    w.show();
    grid.setCurrentCell(C::ColTargetLux, 2);
    grid.editCurrent();
    SheetEditor* e = grid.inplaceEditor();
    ASSERT_NE(e, nullptr);
    EXPECT_EQ(e->palette().color(QPalette::Base), QColor(0xFF, 0xF9, 0xFC));
    // With the text selected, the first key replaces the target of 500.
    e->selectAll();
    kvtest::typeText(e, QStringLiteral("1"));
    EXPECT_EQ(sheet.cell(C::ColDaisuu, 2), "1"); // 1 x 100 / 3060 = 0.03
    kvtest::typeText(e, QStringLiteral("000"));
    // Each key recalculates. After '1000' the count reads 33, the record's target is 1000 and the
    // editor holds all four digits.
    EXPECT_EQ(sheet.cell(C::ColDaisuu, 2), "33");
    EXPECT_EQ(sheet.record(2)->getHinban()->targetLux, 1000);
    EXPECT_EQ(e->text(), "1000");
    // A key typed on a cell that is not being edited replaces its text.
    grid.setCurrentCell(C::ColTargetLux, 1);
    // The first key typed on the grid opens an editor holding just that key, and the record takes
    // 6 at once.
    kvtest::typeText(&grid, QStringLiteral("6"));
    ASSERT_NE(grid.inplaceEditor(), nullptr);
    EXPECT_EQ(grid.inplaceEditor()->text(), "6");
    EXPECT_EQ(sheet.record(1)->getHinban()->targetLux, 6);
}

TEST_F(MainWindowTest, KeysTypedRightAfterAClickOnTheCurrentCellAllReachIt)
{
    // The keys go to the window, which hands each to whatever has the focus
    // when it arrives, as a keyboard does.
    fillBlock();
    // Keys are sent to the window handle, which delivers each one to whatever has the focus when
    // it arrives, instead of straight to the grid.
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // A short double-click interval keeps the test quick; the grid reads it at each click.
    const int interval = QApplication::doubleClickInterval();
    // A 150 ms interval keeps the waits short. The scope guard restores the old interval even when
    // an assertion leaves the test early. settle comes to 300 ms, past the double-click interval.
    QApplication::setDoubleClickInterval(150);
    const auto restore = qScopeGuard([interval] { QApplication::setDoubleClickInterval(interval); });
    const int settle = QApplication::doubleClickInterval() + 150;
    const struct {
        const char* what;
        std::function<void()> between;
    } cases[] = {
        { "no events between click and keys", [] {} },
        { "one round of events between", [] { QApplication::processEvents(); } },
        { "the editor opened before the keys", [settle] { QTest::qWait(settle); } },
    };
    for (const auto& x : cases) {
        // Moving to another cell and back leaves row 2's target cell current, with no editor open,
        // before each click.
        grid.setCurrentCell(C::ColHinban, 1);
        grid.setCurrentCell(C::ColTargetLux, 2);
        grid.setFocus();
        QApplication::processEvents(); // the click comes a while after the editor of the last case closed
        // The model's row index is one less than the sheet row, so sheet row 2 is model row 1.
        const QPoint at = grid.visualRect(sheet.index(2 - 1, C::ColTargetLux)).center();
        QTest::mouseClick(grid.viewport(), Qt::LeftButton, Qt::NoModifier, at);
        x.between();
        // All three keys must reach the editor, whatever ran between the click and them.
        for (const char c : { '7', '5', '0' })
            QTest::keyClick(w.windowHandle(), c);
        QTest::qWait(settle); // whatever the click left waiting has run
        ASSERT_NE(grid.inplaceEditor(), nullptr) << x.what;
        EXPECT_EQ(grid.inplaceEditor()->text(), "750") << x.what;
        EXPECT_EQ(sheet.cell(C::ColTargetLux, 2), "750") << x.what;
        EXPECT_EQ(sheet.record(2)->getHinban()->targetLux, 750) << x.what;
    }
}

TEST_F(MainWindowTest, TypedCommaIsRefused)
{
    w.show();
    // The comma is refused with one message and dropped: 'a,b' leaves 'ab' in both the cell and
    // the record.
    typeInto(C::ColRoomName, 4, QStringLiteral("a,b"));
    EXPECT_EQ(dialogs.messages, QStringList { "カンマ(,)は使用できません\r\n他の文字を使用してください" });
    EXPECT_EQ(sheet.cell(C::ColRoomName, 4), "ab");
    EXPECT_EQ(sheet.record(4)->getRoom()->roomName, "ab");
    // Typing into a computed cell changes nothing and keeps the cell.
    grid.setCurrentCell(C::ColHinban, 4);
    // The product number column is computed, so a key opens no editor and the current cell stays
    // where it was.
    kvtest::typeText(&grid, QStringLiteral("1"));
    EXPECT_EQ(grid.inplaceEditor(), nullptr);
    EXPECT_EQ(grid.currentGridRow(), 4);
    EXPECT_EQ(grid.currentGridColumn(), int(C::ColHinban));
    EXPECT_EQ(sheet.cell(C::ColHinban, 4), "");
    // Also as the first key, before an editor is open.
    grid.setCurrentCell(C::ColNotes, 6);
    kvtest::typeText(&grid, QStringLiteral(","));
    // A comma as the first key brings a second message and leaves the notes cell empty.
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(sheet.cell(C::ColNotes, 6), "");
    // A full-width comma is ordinary text: it cannot break a line of the file.
    typeInto(C::ColRoomName, 7, QStringLiteral("会議室，応接"));
    EXPECT_EQ(dialogs.messages.size(), 2);
    EXPECT_EQ(sheet.cell(C::ColRoomName, 7), "会議室，応接");
}

TEST_F(MainWindowTest, TabPathInALuminaireRowAndInAnEmptyRow)
{
    fillBlock();
    sheet.record(5)->setHinban(product(QStringLiteral("DL-300"))); // luminaire-only row after an empty row
    w.show();
    const struct {
        const char* what;
        int col, row;
        std::vector<std::pair<int, int>> path;
    } cases[] = {
        { "luminaire only", 3, 2, { { 7, 2 }, { 13, 2 }, { 24, 2 }, { 26, 2 }, { 1, 3 } } },
        { "room and luminaire", 20, 1, { { 24, 1 }, { 26, 1 }, { 3, 2 } } },
        { "empty row", 1, 3, { { 1, 4 } } },
        { "empty row before a luminaire row", 8, 4, { { 3, 5 } } },
        { "last row", 26, 200, { { 26, 200 } } },
    };
    // Each path lists, step by step, where Tab moves the current cell. From column 3 of a
    // luminaire-only row it visits 7, 13, 24 and 26, then column 1 of the next row. From column 20
    // of a room row it goes to 24 and 26, then to column 3 of row 2, which holds only a luminaire.
    // From an empty row Tab goes to the next row, to its column 3 when that row holds only a
    // luminaire. At row 200, column 26, it stays.
    for (const auto& x : cases) {
        grid.setCurrentCell(x.col, x.row);
        for (const auto& [col, row] : x.path) {
            kvtest::pressKey(&grid, Qt::Key_Tab, QStringLiteral("\t"));
            EXPECT_EQ(grid.currentGridColumn(), col) << x.what;
            EXPECT_EQ(grid.currentGridRow(), row) << x.what;
        }
    }
    // From inside the editor the same path applies.
    grid.setCurrentCell(C::ColTargetLux, 2);
    grid.editCurrent();
    ASSERT_NE(grid.inplaceEditor(), nullptr);
    kvtest::pressKey(grid.inplaceEditor(), Qt::Key_Tab, QStringLiteral("\t"));
    EXPECT_EQ(grid.currentGridColumn(), 13);
}

TEST_F(MainWindowTest, EscapeTakesACellEditBack)
{
    fillBlock();
    sheet.setCell(C::ColKigou, 2, QStringLiteral("B"));
    w.show();
    QApplication::setActiveWindow(&w);
    const struct {
        int col;
        int row;
        const char* typed;
    } cases[] = {
        { C::ColKigou, 2, "ZZ" },
        { C::ColTargetLux, 2, "5" },
        { C::ColWidth, 1, "2" },
        { C::ColHangDown, 2, "-1" }, // refused: Escape says nothing either
        { C::ColFloor, 3, "3F" }, // an empty row the keys made a room of
        { C::ColNotes, 1, "memo" },
    };
    for (const auto& x : cases) {
        SCOPED_TRACE(std::to_string(x.col) + "," + std::to_string(x.row) + " typed " + x.typed);
        dialogs.messages.clear();
        QStringList before;
        // Rows 1 to 4 are taken whole before typing, flattened row by row.
        for (int r = 1; r <= 4; ++r)
            for (int col = 0; col < C::ColumnCount; ++col)
                before << sheet.cell(col, r);
        const int kind = sheet.getRowKind(x.row);
        // The records are read too, since Escape must restore them as well as the cells.
        const double target = sheet.record(2)->getHinban()->targetLux;
        const double width = sheet.record(1)->getRoom()->width;
        grid.setFocus();
        typeInto(x.col, x.row, QString::fromUtf8(x.typed));
        // The typed text must be in the cell before Escape, so the check below really tests taking
        // a change back.
        ASSERT_EQ(sheet.cell(x.col, x.row), QString::fromUtf8(x.typed));
        kvtest::keyThroughWindow(Qt::Key_Escape);
        EXPECT_EQ(grid.inplaceEditor(), nullptr);
        QStringList after;
        for (int r = 1; r <= 4; ++r)
            for (int col = 0; col < C::ColumnCount; ++col)
                after << sheet.cell(col, r);
        EXPECT_EQ(after, before);
        // Cells, row kind and both record fields must all be as they were before typing.
        EXPECT_EQ(sheet.getRowKind(x.row), kind);
        EXPECT_EQ(sheet.record(2)->getHinban()->targetLux, target);
        EXPECT_EQ(sheet.record(1)->getRoom()->width, width);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
        // Leaving the cell afterwards changes nothing more.
        kvtest::keyThroughWindow(Qt::Key_Tab);
        // In the flattened list, row r, column c sits at (r − 1) × ColumnCount + c; for row 2 that
        // is ColumnCount + c.
        EXPECT_EQ(sheet.cell(x.col, x.row), before[(x.row - 1) * C::ColumnCount + x.col]);
    }
}

TEST_F(MainWindowTest, CtrlTabLeavesTheGridForTheWindowsButtons)
{
    fillBlock();
    w.show();
    QApplication::setActiveWindow(&w);
    // True when the focus is on the grid or on anything inside it, its editor included.
    const auto inGrid = [&] {
        QWidget* f = QApplication::focusWidget();
        return f && (f == &grid || grid.isAncestorOf(f));
    };
    for (const bool editing : { false, true }) {
        SCOPED_TRACE(editing ? "from the cell editor" : "from the grid");
        grid.selectCell(C::ColTargetLux, 2);
        if (editing) {
            typeInto(C::ColTargetLux, 2, QStringLiteral("600"));
            ASSERT_NE(grid.inplaceEditor(), nullptr);
        }
        ASSERT_TRUE(inGrid());
        // Ctrl+Tab moves the focus out of the grid in both cases and leaves no editor open.
        kvtest::keyThroughWindow(Qt::Key_Tab, Qt::ControlModifier);
        EXPECT_FALSE(inGrid());
        EXPECT_EQ(grid.inplaceEditor(), nullptr);
        if (editing) {
            // The edit was finished on the way out.
            EXPECT_EQ(sheet.cell(C::ColTargetLux, 2), QStringLiteral("600"));
            EXPECT_EQ(sheet.record(2)->getHinban()->targetLux, 600);
        }
        // Ctrl+Shift+Tab comes back from the other side.
        grid.selectCell(C::ColTargetLux, 2);
        kvtest::keyThroughWindow(Qt::Key_Backtab, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_FALSE(inGrid());
    }
    // The buttons beside the grid are reached with the keyboard alone.
    grid.selectCell(C::ColTargetLux, 2);
    kvtest::keyThroughWindow(Qt::Key_Tab, Qt::ControlModifier);
    QStringList reached;
    // At most 40 Tab steps, so a focus chain that never returns to the grid still ends the loop.
    // The texts of the push buttons passed are collected.
    for (int i = 0; i < 40 && !inGrid(); ++i) {
        if (auto* b = qobject_cast<QPushButton*>(QApplication::focusWidget()))
            reached << b->text();
        kvtest::keyThroughWindow(Qt::Key_Tab);
    }
    EXPECT_TRUE(reached.contains(QStringLiteral("部屋の登録"))) << reached.join('|').toStdString();
    EXPECT_TRUE(reached.contains(QStringLiteral("器具の登録"))) << reached.join('|').toStdString();
}

TEST_F(MainWindowTest, NamesAndNotesTakeAnyInputModeOtherColumnsHalfWidth)
{
    w.show();
    // Names and notes leave the input method free, while symbol and number columns prefer Latin
    // input.
    const std::pair<int, Qt::InputMethodHints> cases[] = {
        { C::ColFloor, Qt::ImhNone },
        { C::ColRoomName, Qt::ImhNone },
        { C::ColNotes, Qt::ImhNone },
        { C::ColKigou, Qt::ImhPreferLatin },
        { C::ColWidth, Qt::ImhPreferLatin },
        { C::ColTargetLux, Qt::ImhPreferLatin },
    };
    for (const auto& [col, hints] : cases) {
        grid.setCurrentCell(col, 4);
        grid.editCurrent();
        ASSERT_NE(grid.inplaceEditor(), nullptr) << col;
        EXPECT_EQ(grid.inplaceEditor()->inputMethodHints(), hints) << col;
    }
}

TEST_F(MainWindowTest, DeleteEmptiesTheCellAndRecalculates)
{
    fillBlock();
    w.show();
    grid.setCurrentCell(C::ColTargetLux, 2);
    // Delete empties an input cell, and the recalculated count becomes empty too. In the computed
    // product number column it does nothing.
    kvtest::pressKey(&grid, Qt::Key_Delete);
    EXPECT_EQ(sheet.cell(C::ColTargetLux, 2), "");
    EXPECT_EQ(sheet.cell(C::ColDaisuu, 2), "");
    // A computed cell is not emptied.
    grid.setCurrentCell(C::ColHinban, 2);
    kvtest::pressKey(&grid, Qt::Key_Delete);
    EXPECT_EQ(sheet.cell(C::ColHinban, 2), "DL-200");
}

TEST_F(MainWindowTest, EditorSurvivesTheHangDownMessage)
{
    // The message takes the focus away like a real message box does.
    class FocusStealer : public kv::DialogSeam {
    public:
        // Replaces the dialog seam while it lives, and gives back the seam it was handed, the
        // scripted dialogs here, when destroyed. Each message opens a real dialog that runs
        // modally and is accepted after 20 ms. File and print dialogs answer as cancelled.
        explicit FocusStealer(kv::DialogSeam* back)
            : back_(back)
        {
            kv::setDialogSeam(this);
        }
        ~FocusStealer() override { kv::setDialogSeam(back_); }
        int shown = 0;
        QStringList messages;
        int message(QWidget* parent, const QString& text, kv::MsgButtons) override
        {
            ++shown;
            messages << text;
            QDialog box(parent);
            box.setWindowTitle(text);
            QTimer::singleShot(20, &box, &QDialog::accept);
            box.exec();
            return kv::mrOk;
        }
        QString openFileName(QWidget*, const QString&, const QString&) override { return {}; }
        QString saveFileName(QWidget*, const QString&, const QString&) override { return {}; }
        bool printDialog(QWidget*, QPrinter&) override { return false; }
        bool printerSetup(QWidget*, QPrinter&) override { return false; }

    private:
        kv::DialogSeam* back_;
    };
    fillBlock();
    // A hang-down height no luminaire can have, as a document may hold it:
    // the recalculation finds it while a value of its block is typed.
    sheet.setCell(C::ColHangDown, 2, QStringLiteral("-.5"));
    w.show();
    w.activateWindow();
    // Installed after the sheet was set, so only messages caused by the typing below go through
    // it.
    FocusStealer boxes(&dialogs);
    grid.setCurrentCell(C::ColTargetLux, 2);
    grid.setFocus();
    kvtest::typeText(&grid, QStringLiteral("6"));
    QApplication::processEvents();
    SheetEditor* e = grid.inplaceEditor();
    ASSERT_NE(e, nullptr);
    // No box while the value is typed: the editor keeps every key.
    EXPECT_EQ(boxes.shown, 0);
    EXPECT_EQ(e->text(), "6");
    kvtest::typeText(e, QStringLiteral("00"));
    EXPECT_EQ(grid.inplaceEditor(), e);
    EXPECT_EQ(e->text(), "600");
    EXPECT_EQ(boxes.shown, 0);
    // The edit ends: the value stays, and the block's fault is told once.
    kvtest::pressKey(e, Qt::Key_Tab);
    // The box came exactly once, at Tab, with the hang-down message, and the typed 600 stayed.
    EXPECT_EQ(boxes.messages, QStringList { SheetModel::hangDownMessage() });
    EXPECT_EQ(sheet.cell(C::ColTargetLux, 2), "600");
}

// Enter through the window; true once the edit it ends is closed (the editor takes the key first).
bool enterThroughWindow(TfmKalvista& w)
{
    // Return goes to the window. Waiting up to 2 seconds for the editor to close allows for the
    // editor taking the key first.
    QTest::keyClick(w.windowHandle(), Qt::Key_Return);
    return kvtest::waitFor([&] { return w.grid()->inplaceEditor() == nullptr; }, 2000);
}

TEST_F(MainWindowTest, AnEditorThatLivesThroughARowChangeTypesIntoItsOwnCell)
{
    // Rows inserted above the cell being typed, by a path that leaves the
    // editor open (two of them): the rest of the typing follows the cell.
    fillBlock();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    const struct {
        const char* what;
        std::function<void()> change;
        // Row 2's cell moves down by the number of rows inserted above it: one row inserted at row
        // 2 moves it to 3, two rows at row 1 move it to 4.
        int rowAfter;
    } cases[] = {
        { "a row inserted above", [&] { w.insertRows(2, 1); }, 3 },
        { "two rows inserted above", [&] { w.insertRows(1, 2); }, 4 },
    };
    for (const auto& x : cases) {
        SCOPED_TRACE(x.what);
        // A new sheet for each case, so rows inserted in the first case do not shift the second.
        sheet.newSheet();
        fillBlock();
        grid.setFocus();
        grid.setCurrentCell(C::ColTargetLux, 2);
        kvtest::typeThroughWindow(w.windowHandle(), QStringLiteral("8"));
        SheetEditor* e = grid.inplaceEditor();
        ASSERT_NE(e, nullptr);
        x.change();
        // The same editor object must survive the insertion.
        ASSERT_EQ(grid.inplaceEditor(), e);
        kvtest::typeText(e, QStringLiteral("00"));
        EXPECT_EQ(sheet.cell(C::ColTargetLux, x.rowAfter), "800");
        EXPECT_EQ(sheet.record(x.rowAfter)->getHinban()->hinban, "DL-200");
        EXPECT_EQ(sheet.record(x.rowAfter)->getHinban()->targetLux, 800);
        for (int r = 1; r <= 5; ++r) {
            // Rows without a luminaire must not have received any of the typed target.
            if (r != x.rowAfter && !sheet.record(r)->hasKigu()) {
                EXPECT_EQ(sheet.cell(C::ColTargetLux, r), "") << r;
            }
        }
        // Ending the edit keeps 800 in the moved row.
        ASSERT_TRUE(enterThroughWindow(w));
        EXPECT_EQ(sheet.cell(C::ColTargetLux, x.rowAfter), "800");
        EXPECT_EQ(sheet.record(x.rowAfter)->getHinban()->targetLux, 800);
    }
}

TEST_F(MainWindowTest, AHangDownIsJudgedAsSoonAsTheRoomHasItsHeights)
{
    // A luminaire in row 2 under a room typed into row 1 with its height alone.
    sheet.record(2)->setHinban(product(QStringLiteral("DL-200")));
    sheet.refreshSheet();
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    grid.setFocus();
    grid.setCurrentCell(C::ColHeight, 1);
    kvtest::typeThroughWindow(w.windowHandle(), QStringLiteral("3"));
    ASSERT_TRUE(enterThroughWindow(w));
    ASSERT_EQ(sheet.getRowKind(1), SheetModel::RowRoom);
    ASSERT_DOUBLE_EQ(sheet.record(1)->getRoom()->height, 3);
    // Width 0: the room has its height and nothing more, yet it is already a room row.
    ASSERT_DOUBLE_EQ(sheet.record(1)->getRoom()->width, 0);
    ASSERT_TRUE(dialogs.messages.isEmpty());

    // 5 m below a 3 m ceiling: told once when the edit ends, and the cell is empty again.
    grid.setCurrentCell(C::ColHangDown, 2);
    kvtest::typeThroughWindow(w.windowHandle(), QStringLiteral("5"));
    // Typing 5 brings no message. It comes only when Enter ends the edit, after which the cell is
    // empty and the record's hang-down is back at 0.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_TRUE(enterThroughWindow(w));
    EXPECT_EQ(dialogs.messages, QStringList { SheetModel::hangDownMessage() });
    EXPECT_EQ(sheet.cell(C::ColHangDown, 2), "");
    EXPECT_DOUBLE_EQ(sheet.record(2)->getHinban()->hangDown, 0);

    // A document may still hold such a luminaire: the room's width and depth
    // typed then make the room usable, and nothing is said while a key of
    // theirs is typed; the recalculation's finding is told when the edit ends.
    sheet.setCell(C::ColHangDown, 2, QStringLiteral("5"));
    dialogs.messages.clear();
    grid.setCurrentCell(C::ColWidth, 1);
    kvtest::typeThroughWindow(w.windowHandle(), QStringLiteral("4"));
    ASSERT_TRUE(enterThroughWindow(w));
    // The width alone brings no message.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    grid.setCurrentCell(C::ColDepth, 1);
    kvtest::typeThroughWindow(w.windowHandle(), QStringLiteral("12"));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    ASSERT_NE(grid.inplaceEditor(), nullptr);
    EXPECT_EQ(grid.inplaceEditor()->text(), "12");
    EXPECT_EQ(sheet.cell(C::ColDepth, 1), "12");
    ASSERT_TRUE(enterThroughWindow(w));
    // The depth of 12 is kept, and the 5 m hang-down is told exactly once, when Enter ends the
    // edit.
    EXPECT_EQ(dialogs.messages, QStringList { SheetModel::hangDownMessage() });
    EXPECT_DOUBLE_EQ(sheet.record(1)->getRoom()->depth, 12);
}

TEST_F(MainWindowTest, ARoomSizeThatLeavesALuminaireNoRoomIsRefusedWhenItsEditEnds)
{
    // Row 1: a room 10 x 10 m, 3 m high, working plane 0.8 m; row 2: a luminaire hanging 1.5 m.
    // Row 4: a room with its heights alone (3 m, working plane 0); row 5: a luminaire hanging 2.5 m.
    // Row 7: a room as row 1; row 8 empty; row 9: a luminaire hanging 2.5 m.
    const auto setUp = [&] {
        // Each case starts from the same sheet, in which row 8 stays empty.
        sheet.newSheet();
        fillBlock();
        roomData heightsOnly;
        heightsOnly.registered = 1;
        heightsOnly.setSize(0, 0, 3);
        sheet.record(4)->setRoom(heightsOnly);
        sheet.record(5)->setHinban(product(QStringLiteral("DL-500")));
        sheet.record(7)->setRoom(office());
        sheet.record(9)->setHinban(product(QStringLiteral("DL-900")));
        sheet.record(2)->getHinban()->hangDown = 1.5;
        sheet.record(5)->getHinban()->hangDown = 2.5;
        sheet.record(9)->getHinban()->hangDown = 2.5;
        sheet.refreshSheet();
    };
    const struct {
        int col;
        int row;
        const char* typed;
        bool refused;
    } cases[] = {
        { C::ColHeight, 1, "2.2", true }, // 2.2 - 0.8 < 1.5
        { C::ColHeight, 1, "2.3", false },
        { C::ColWorkPlane, 1, "1.6", true },
        { C::ColWorkPlane, 1, "1.5", false },
        // Width and depth leave the heights as they are.
        { C::ColWidth, 1, "4", false },
        { C::ColDepth, 1, "4", false },
        // A room without width and depth is judged by its heights.
        { C::ColHeight, 4, "2", true },
        { C::ColWorkPlane, 4, "0.6", true },
        { C::ColWidth, 4, "4", false },
        // A room typed into an empty row takes the luminaires below it.
        { C::ColHeight, 8, "2", true },
        { C::ColHeight, 8, "2.5", false },
        { C::ColWidth, 8, "4", false },
    };
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    // Each case compares height minus working plane with the hang-down below. In row 1, a height
    // of 2.3 gives 2.3 − 0.8 = 1.5, not less than 1.5, so it is taken; a working plane of 1.6
    // gives 3 − 1.6 = 1.4 and is refused. Row 4's plane is 0, so a height of 2 falls short of its
    // 2.5, and a plane of 0.6 leaves 2.4. In empty row 8, a height of 2.5 over plane 0 just fits
    // row 9's 2.5 m luminaire.
    for (const auto& x : cases) {
        SCOPED_TRACE("column " + std::to_string(x.col) + " row " + std::to_string(x.row) + " typed " + x.typed);
        setUp();
        dialogs.messages.clear();
        QStringList before;
        for (int r = 1; r <= 10; ++r)
            for (int col = 0; col < C::ColumnCount; ++col)
                before << sheet.cell(col, r);
        // The room record is copied so that registration and heights can be compared after a
        // refusal.
        const roomData room = *sheet.record(x.row)->getRoom();
        const QString typed = QString::fromUtf8(x.typed);
        grid.setFocus();
        grid.setCurrentCell(x.col, x.row);
        kvtest::typeThroughWindow(w.windowHandle(), typed);
        // Every key reached the cell, and nothing was said while typing.
        ASSERT_NE(grid.inplaceEditor(), nullptr);
        EXPECT_EQ(grid.inplaceEditor()->text(), typed);
        EXPECT_EQ(sheet.cell(x.col, x.row), typed);
        EXPECT_TRUE(dialogs.messages.isEmpty());
        ASSERT_TRUE(enterThroughWindow(w));
        if (x.refused) {
            EXPECT_EQ(dialogs.messages, QStringList { SheetModel::hangDownMessage() });
            QStringList after;
            for (int r = 1; r <= 10; ++r)
                for (int col = 0; col < C::ColumnCount; ++col)
                    after << sheet.cell(col, r);
            EXPECT_EQ(after, before);
            const roomData& now = *sheet.record(x.row)->getRoom();
            // registered is compared as well: a refused edit in row 8 takes back the room that the
            // typing made there.
            EXPECT_EQ(now.registered, room.registered);
            EXPECT_DOUBLE_EQ(now.height, room.height);
            EXPECT_DOUBLE_EQ(now.workPlane, room.workPlane);
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            EXPECT_EQ(sheet.cell(x.col, x.row), typed);
        }
    }
}

// ---- Mouse rows ---------------------------------------------------------------

TEST_F(MainWindowTest, DraggingInColumnZeroSelectsRows)
{
    w.show();
    QWidget* vp = grid.viewport();
    // The centre of a sheet cell, with the model row one less than the sheet row.
    auto at = [&](int col, int row) { return grid.visualRect(sheet.index(row - 1, col)).center(); };
    // A press in column 0 enters row mode, and the moves down extend the selection.
    kvtest::mouse(vp, QEvent::MouseButtonPress, at(0, 3));
    EXPECT_TRUE(w.rowMode());
    kvtest::mouse(vp, QEvent::MouseMove, at(0, 5));
    kvtest::mouse(vp, QEvent::MouseMove, at(0, 6));
    kvtest::mouse(vp, QEvent::MouseButtonRelease, at(0, 6));
    // min and max are used because the selection may run either way from where it started.
    EXPECT_EQ(std::min(w.selection().top(), w.selection().bottom()), 3);
    EXPECT_EQ(std::max(w.selection().top(), w.selection().bottom()), 6);
    // Shift grows the range to the clicked row.
    kvtest::mouse(vp, QEvent::MouseButtonPress, at(0, 8), Qt::LeftButton, Qt::ShiftModifier);
    kvtest::mouse(vp, QEvent::MouseButtonRelease, at(0, 8));
    EXPECT_EQ(std::min(w.selection().top(), w.selection().bottom()), 3);
    EXPECT_EQ(std::max(w.selection().top(), w.selection().bottom()), 8);
    // A click elsewhere selects one row and leaves row mode.
    kvtest::mouse(vp, QEvent::MouseButtonPress, at(4, 10));
    kvtest::mouse(vp, QEvent::MouseButtonRelease, at(4, 10));
    EXPECT_FALSE(w.rowMode());
    EXPECT_EQ(w.selection().top(), 10);
    EXPECT_EQ(w.selection().bottom(), 10);
    EXPECT_EQ(w.currentRow(), 10);
}

// ---- Product box ---------------------------------------------------------------

TEST_F(MainWindowTest, ProductBoxShowsAndChangesTheCurrentRowOnly)
{
    fillBlock();
    // Rows 2 and 3 get the same product with an own maintenance factor of 0.7; only row 2 may
    // change.
    hinbanData p = product(QStringLiteral("DL-200"));
    p.ownHosyuritu = 0.7;
    sheet.record(2)->setHinban(p);
    sheet.record(3)->setHinban(p);
    sheet.refreshSheet();
    w.show();
    // The box title shows the row and the product number. Lumens, lamp count and factor come from
    // row 2's product.
    w.selectCell(C::ColKigou, 2);
    EXPECT_TRUE(w.hinbanBox()->isVisible());
    EXPECT_EQ(w.hinbanBox()->title(), "[2] DL-200");
    EXPECT_EQ(w.txtLumens()->text(), "3000");
    EXPECT_EQ(w.labLampCount()->text(), "lm x2");
    EXPECT_EQ(w.txtHosyuritu()->text(), "0.7");
    EXPECT_EQ(sheet.cell(C::ColHosyuritu, 2), "0.7");

    // "規定値を表示" only fills the box.
    w.button(QStringLiteral("規定値を表示"))->click();
    EXPECT_EQ(w.txtLamp()->text(), "LED電球");
    EXPECT_EQ(w.txtHosyuritu()->text(), "規定値");
    // The record keeps 0.7 until the change button is pressed.
    EXPECT_DOUBLE_EQ(sheet.record(2)->getHinban()->ownHosyuritu, 0.7);
    // "変更" takes it: the table value comes back.
    w.button(QStringLiteral("変更"))->click();
    const hinbanData& q = *sheet.record(2)->getHinban();
    // The stored factor becomes -1 and the cell shows 0.85; the lumens stay 3000 and the lamp name
    // is the one the box showed. Row 3 keeps its own 0.7.
    EXPECT_DOUBLE_EQ(q.ownHosyuritu, -1);
    EXPECT_DOUBLE_EQ(q.lumens, 3000);
    EXPECT_EQ(q.lampName, "LED電球");
    EXPECT_EQ(sheet.cell(C::ColHosyuritu, 2), "0.85");
    EXPECT_EQ(sheet.cell(C::ColLamp, 2), "LED電球x2");
    EXPECT_DOUBLE_EQ(sheet.record(3)->getHinban()->ownHosyuritu, 0.7);

    // Full-width digits in the lumens box are taken as 2500.
    w.txtLumens()->setText(QStringLiteral("２５００"));
    w.txtHosyuritu()->setText(QStringLiteral("0.6"));
    w.button(QStringLiteral("変更"))->click();
    EXPECT_DOUBLE_EQ(sheet.record(2)->getHinban()->lumens, 2500);
    EXPECT_DOUBLE_EQ(sheet.record(2)->getHinban()->ownHosyuritu, 0.6);
    EXPECT_EQ(sheet.cell(C::ColLumens, 2), "2500");

    // Hidden while a row without a luminaire is selected.
    w.selectCell(C::ColKigou, 10);
    EXPECT_FALSE(w.hinbanBox()->isVisible());
}

// A flux or maintenance factor typed into the product box as a planner types
// it is judged when the edit ends (Enter, or the click on "変更" that takes
// the focus): one out of its range gets one message, the old text back and
// changes nothing in the row's product or the sheet; one the rule takes, full
// width digits included, is what "変更" puts into the product, and what the
// box then shows.
TEST_F(MainWindowTest, ProductBoxJudgesATypedFluxOrFactorWhenItsEditEnds)
{
    const QString factor = QStringLiteral("保守率は0より大きく1以下の値を入力してください");
    const QString flux = QStringLiteral("全光束を正しく入力してください");
    // Enter or a click on the change button ends the box's edit, and both are tried for some
    // values.
    enum class End { Enter, ClickChange };
    const struct {
        const char* box;
        const char* typed;
        End end;
        QString message; // empty: taken
        double lumens;
        double factor;
        const char* shown;
    } cases[] = {
        { "txtHosyuritu", "5200", End::ClickChange, factor, 3000, 0.7, "0.7" },
        { "txtHosyuritu", "80", End::ClickChange, factor, 3000, 0.7, "0.7" },
        { "txtHosyuritu", "80", End::Enter, factor, 3000, 0.7, "0.7" },
        { "txtHosyuritu", "0", End::ClickChange, factor, 3000, 0.7, "0.7" },
        { "txtHosyuritu", "abc", End::ClickChange, factor, 3000, 0.7, "0.7" },
        { "txtLumens", "-100", End::ClickChange, flux, 3000, 0.7, "3000" },
        { "txtLumens", "-100", End::Enter, flux, 3000, 0.7, "3000" },
        { "txtLumens", "0", End::ClickChange, flux, 3000, 0.7, "3000" },
        { "txtLumens", "", End::ClickChange, flux, 3000, 0.7, "3000" },
        { "txtHosyuritu", "0.6", End::ClickChange, {}, 3000, 0.6, "0.6" },
        { "txtHosyuritu", "１", End::ClickChange, {}, 3000, 1, "1" },
        { "txtHosyuritu", "規定値", End::ClickChange, {}, 3000, -1, "規定値" },
        { "txtHosyuritu", "", End::ClickChange, {}, 3000, -1, "規定値" },
        { "txtLumens", "５００", End::ClickChange, {}, 500, 0.7, "500" },
        { "txtLumens", "2500.5", End::ClickChange, {}, 2500.5, 0.7, "2500.5" },
    };
    w.show();
    QApplication::setActiveWindow(&w);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.box) + " typed " + c.typed + (c.end == End::Enter ? " Enter" : " click"));
        sheet.newSheet();
        fillBlock();
        hinbanData p = product(QStringLiteral("DL-200"));
        p.ownHosyuritu = 0.7;
        sheet.record(2)->setHinban(p);
        sheet.refreshSheet();
        w.selectCell(C::ColKigou, 2);
        auto* box = w.findChild<QLineEdit*>(QString::fromUtf8(c.box));
        ASSERT_NE(box, nullptr);
        ASSERT_EQ(box->text(), box == w.txtLumens() ? "3000" : "0.7");
        const QString lux = sheet.cell(C::ColLux, 2);
        ASSERT_FALSE(lux.isEmpty());
        dialogs.messages.clear();

        // With the text selected, the typed text replaces the old value.
        box->setFocus();
        box->selectAll();
        kvtest::typeText(box, QString::fromUtf8(c.typed));
        // An empty case types nothing, so Backspace removes the selected text and leaves the box
        // empty.
        if (!*c.typed)
            QTest::keyClick(box, Qt::Key_Backspace);
        // The box holds exactly what was typed, and nothing has been judged yet.
        EXPECT_EQ(box->text(), QString::fromUtf8(c.typed));
        EXPECT_TRUE(dialogs.messages.isEmpty());
        if (c.end == End::Enter)
            QTest::keyClick(box, Qt::Key_Return);
        else
            kvtest::clickThroughWindow(w.button(QStringLiteral("変更")));
        // A click the refusal took does not press the button later.
        QApplication::processEvents();

        const hinbanData& q = *sheet.record(2)->getHinban();
        EXPECT_DOUBLE_EQ(q.lumens, c.lumens);
        EXPECT_DOUBLE_EQ(q.ownHosyuritu, c.factor);
        EXPECT_EQ(box->text(), QString::fromUtf8(c.shown));
        // The lumens cell is compared with the text the column's own mask formats, so 2500.5 is
        // checked as the sheet would write it.
        EXPECT_EQ(sheet.cell(C::ColLumens, 2), kv::formatFloat(kv::columnMask(C::ColLumens), c.lumens));
        if (!c.message.isEmpty()) {
            EXPECT_EQ(dialogs.messages, QStringList { c.message });
            // After a refusal, the factor cell and row 2's illuminance are unchanged.
            EXPECT_EQ(sheet.cell(C::ColHosyuritu, 2), "0.7");
            EXPECT_EQ(sheet.cell(C::ColLux, 2), lux);
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
        }
    }
}

// ---- List prices ---------------------------------------------------------------

TEST_F(MainWindowTest, ListPriceLabelShowsTheYenSign)
{
    fillBlock();
    sheet.record(2)->getHinban()->teika = 12000;
    // An override of 3 units at a list price of 12000 gives 36,000. The notes cell shows it behind
    // a backslash, the label with a yen sign.
    sheet.setEditText(C::ColDaisuuOverride, 2, QStringLiteral("3"));
    // The list-price command is enabled only on a modified sheet, as the menu test shows, so the
    // flag is set first.
    w.setModified(true);
    w.menuAction(QStringLiteral("備考欄に定価表示"))->trigger();
    EXPECT_EQ(sheet.cell(C::ColNotes, 2), "\\36,000");
    EXPECT_EQ(w.labTeika()->text(), QStringLiteral("定価見積合計：¥36,000  (※本体価格のみ）"));
    // Showing the notes again empties the total label.
    w.menuAction(QStringLiteral("備考を表示"))->trigger();
    EXPECT_EQ(w.labTeika()->text(), "");
}

// ---- Room button ---------------------------------------------------------------

TEST_F(MainWindowTest, RoomButtonRegistersTheCurrentRowsRoom)
{
    w.show();
    // Row 3 is empty, and the room dialog fills it.
    w.selectCell(C::ColHinban, 3);
    kvtest::ModalAnswerer answer;
    // Handlers run in order: first the room dialog, filled in and registered, then the product
    // selection offered for the new room.
    answer.push([](QWidget* d) {
        auto* room = static_cast<TfmRoom*>(d);
        room->txtFloor->setText(QStringLiteral("1F"));
        room->txtRoomName->setText(QStringLiteral("事務室"));
        room->txtMaguchi->setText(QStringLiteral("10"));
        room->txtOkuyuki->setText(QStringLiteral("8"));
        room->txtTakasa->setText(QStringLiteral("2.7"));
        room->txtCalcH->setText(QStringLiteral("0.8"));
        room->btnTouroku->click();
    });
    // The new room is offered its luminaires at once: none is chosen.
    answer.push([](QWidget* d) { static_cast<QDialog*>(d)->reject(); });
    dialogs.answers = { kv::mrNo }; // no further room
    w.button(QStringLiteral("部屋の登録"))->click();
    ASSERT_EQ(answer.answered(), 2);
    ASSERT_EQ(answer.titles.size(), 2u);
    EXPECT_EQ(answer.titles.at(1), fmSelectHinban->windowTitle());
    EXPECT_EQ(dialogs.messages, QStringList { "続けて部屋登録しますか？" });
    const roomData& r = *sheet.record(3)->getRoom();
    EXPECT_EQ(r.registered, 1);
    EXPECT_EQ(sheet.cell(C::ColRoomName, 3), "事務室");
    // Area is 10 × 8 = 80. The room index 2.34 agrees with 80 / ((2.7 − 0.8) × (10 + 8)) ≈ 2.339.
    EXPECT_EQ(sheet.cell(C::ColArea, 3), "80");
    EXPECT_EQ(sheet.cell(C::ColRoomIndex, 3), "2.34");
    EXPECT_TRUE(w.isModified());

    // Cancel leaves the row as it was.
    answer.push([](QWidget* d) { static_cast<TfmRoom*>(d)->btnCancel->click(); });
    // The third handler cancels the room dialog for row 6.
    w.selectCell(C::ColHinban, 6);
    w.button(QStringLiteral("部屋の登録"))->click();
    EXPECT_EQ(answer.answered(), 3);
    EXPECT_FALSE(sheet.record(6)->hasRoom());
}

TEST_F(MainWindowTest, RoomButtonContinuesIntoTheNextRowInsertingWhenItIsTaken)
{
    sheet.record(2)->setHinban(product());
    sheet.refreshSheet();
    w.show();
    w.selectCell(C::ColHinban, 1);
    kvtest::ModalAnswerer answer;
    // Returns a handler that registers a room 5 m by 5 m and 2.5 m high under the given name.
    auto fill = [](const char* name) {
        return [name](QWidget* d) {
            auto* room = static_cast<TfmRoom*>(d);
            room->txtRoomName->setText(QString::fromUtf8(name));
            room->txtMaguchi->setText(QStringLiteral("5"));
            room->txtOkuyuki->setText(QStringLiteral("5"));
            room->txtTakasa->setText(QStringLiteral("2.5"));
            room->btnTouroku->click();
        };
    };
    const auto noLuminaire = [](QWidget* d) { static_cast<QDialog*>(d)->reject(); };
    answer.push(fill("A"));
    answer.push(noLuminaire);
    answer.push(fill("B"));
    answer.push(noLuminaire);
    // Yes to continuing, Ok to the notice that a row will be inserted because row 2 holds data,
    // then No to continuing after room B.
    dialogs.answers = { kv::mrYes, kv::mrOk, kv::mrNo };
    w.button(QStringLiteral("部屋の登録"))->click();
    EXPECT_EQ(answer.answered(), 4);
    EXPECT_EQ(dialogs.messages,
        (QStringList { "続けて部屋登録しますか？", "次の行にデータが登録されていますので\r\n１行挿入します",
            "続けて部屋登録しますか？" }));
    EXPECT_EQ(sheet.record(1)->getRoom()->roomName, "A");
    EXPECT_EQ(sheet.record(2)->getRoom()->roomName, "B");
    EXPECT_EQ(sheet.record(3)->getHinban()->hinban, "DL-100"); // moved down, not overwritten
    // The row numbers in column 0 follow the insertion.
    EXPECT_EQ(sheet.cell(0, 3), "3");
}

TEST_F(MainWindowTest, EachNumberCellIsJudgedWhenItsEditIsFinished)
{
    const QString refl = QStringLiteral("反射率を正しく入力してください");
    const QString shape = QStringLiteral("部屋形状を正しく入力してください");
    const QString plane = QStringLiteral("作業面高さを正しく入力してください");
    const QString target = QStringLiteral("照度を正しく入力してください");
    const QString count = QStringLiteral("台数を正しく入力してください");
    const QString whole = QStringLiteral("整数で入力してください");
    const QString metres = QStringLiteral("値はメートルで入力してください");
    const QString hang = QStringLiteral("器具下がりの値を正しく登録してください");
    const struct {
        int col;
        int row;
        const char* typed;
        QString message; // empty: taken
        std::function<double()> value; // the record's field, read as the Part reads the text when taken
        double taken;
    } cases[] = {
        { C::ColCeiling, 1, "150", refl, [&] { return sheet.record(1)->getRoom()->ceilingReflectance; }, 0 },
        { C::ColCeiling, 1, "-10", refl, [&] { return sheet.record(1)->getRoom()->ceilingReflectance; }, 0 },
        { C::ColCeiling, 1, "abc", refl, [&] { return sheet.record(1)->getRoom()->ceilingReflectance; }, 0 },
        { C::ColCeiling, 1, "55.5", whole, [&] { return sheet.record(1)->getRoom()->ceilingReflectance; }, 0 },
        { C::ColWidth, 1, "150", {}, [&] { return sheet.record(1)->getRoom()->width; }, 150 },
        { C::ColWidth, 1, "-10", shape, [&] { return sheet.record(1)->getRoom()->width; }, 0 },
        { C::ColWidth, 1, "abc", shape, [&] { return sheet.record(1)->getRoom()->width; }, 0 },
        { C::ColHeight, 1, "-10", shape, [&] { return sheet.record(1)->getRoom()->height; }, 0 },
        { C::ColHeight, 1, "150", metres, [&] { return sheet.record(1)->getRoom()->height; }, 0 },
        { C::ColWorkPlane, 1, "-10", plane, [&] { return sheet.record(1)->getRoom()->workPlane; }, 0 },
        { C::ColTargetLux, 2, "-10", target, [&] { return sheet.record(2)->getHinban()->targetLux; }, 0 },
        { C::ColTargetLux, 2, "abc", target, [&] { return sheet.record(2)->getHinban()->targetLux; }, 0 },
        { C::ColHangDown, 2, "-0.5", hang, [&] { return sheet.record(2)->getHinban()->hangDown; }, 0 },
        { C::ColHangDown, 2, "0.5", {}, [&] { return sheet.record(2)->getHinban()->hangDown; }, 0.5 },
        { C::ColDaisuuOverride, 2, "150", {}, [&] { return sheet.record(2)->getHinban()->daisuuOverride; }, 150 },
        { C::ColDaisuuOverride, 2, "-10", count, [&] { return sheet.record(2)->getHinban()->daisuuOverride; }, 0 },
        { C::ColDaisuuOverride, 2, "2.5", whole, [&] { return sheet.record(2)->getHinban()->daisuuOverride; }, 0 },
        // An empty row: the "1" typed on the way registered a room there, which the refusal takes back.
        { C::ColCeiling, 5, "150", refl, [&] { return sheet.getRowKind(5); }, 0 },
    };
    w.show();
    QApplication::setActiveWindow(&w);
    // Reflectance refuses 150, -10 and text, and refuses 55.5 as not whole. A width of 150 is
    // taken, but a height of 150 asks for metres. Negative sizes, targets, counts and hang-downs
    // are all refused.
    for (const auto& c : cases) {
        SCOPED_TRACE("column " + std::to_string(c.col) + " row " + std::to_string(c.row) + " typed " + c.typed);
        sheet.newSheet();
        fillBlock();
        dialogs.messages.clear();
        QStringList before;
        for (int r = 1; r <= 5; ++r)
            for (int col = 0; col < C::ColumnCount; ++col)
                before << sheet.cell(col, r);
        const double valueBefore = c.value();
        const QString typed = QString::fromUtf8(c.typed);
        grid.setFocus();
        typeInto(c.col, c.row, typed);
        // The editor stays open, because a value is judged only when its edit ends.
        SheetEditor* e = grid.inplaceEditor();
        ASSERT_NE(e, nullptr);
        // Every key reached the cell, and nothing was said while typing.
        EXPECT_EQ(e->text(), typed);
        EXPECT_EQ(sheet.cell(c.col, c.row), typed);
        EXPECT_TRUE(dialogs.messages.isEmpty());
        // While refused text sits in row 1 or 2, the block's illuminance already reads '---'.
        if (!c.message.isEmpty() && c.row <= 2) {
            EXPECT_EQ(sheet.cell(C::ColLux, 2), QStringLiteral("---"));
        }

        // Tab ends the edit, and the judgement comes with it.
        kvtest::pressKey(e, Qt::Key_Tab);
        QStringList after;
        for (int r = 1; r <= 5; ++r)
            for (int col = 0; col < C::ColumnCount; ++col)
                after << sheet.cell(col, r);
        if (!c.message.isEmpty()) {
            EXPECT_EQ(dialogs.messages, QStringList { c.message });
            // A refusal restores every cell of rows 1 to 5 and the record field.
            EXPECT_EQ(after, before);
            EXPECT_EQ(c.value(), valueBefore);
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            EXPECT_EQ(sheet.cell(c.col, c.row), typed);
            EXPECT_EQ(c.value(), c.taken);
        }
    }
}

TEST_F(MainWindowTest, NumbersWiderThanTheirCellAreNarrowedNotCut)
{
    fillBlock();
    w.show();
    grid.selectCell(C::ColFloor, 1);
    for (const char* number : { "1906.4", "24.02", "340000000000000000000" }) {
        sheet.setCell(C::ColLampTotal, 2, QString::fromUtf8(number));
        const QModelIndex index = sheet.index(1, C::ColLampTotal);
        const QSize size = grid.visualRect(index).size();
        ASSERT_GT(size.width(), 0);
        // delegateCell draws the cell as the grid's delegate does. The comparison image is drawn
        // separately from fitNumberText's result, with no clip.
        const QImage drawn = kvtest::delegateCell(grid, index);
        // What shows is the number fitted to the cell (whole, narrowed, or "###"),
        // the same as drawn without any clipping: nothing of it is cut away.
        const kv::FittedNumber fit = kv::fitNumberText(QString::fromUtf8(number), grid.font(), size.width() - 4);
        EXPECT_TRUE(fit.whole ? fit.text == QString::fromUtf8(number) : fit.text == "###") << number;
        const QImage fitted = kvtest::drawnCell(size, [&](QPainter& p, const QRect& cell) {
            p.fillRect(cell, QColor(0xFA, 0xFA, 0xFA)); // a computed cell outside the selection
            kvtest::drawUnclipped(p, cell.adjusted(0, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, fit.text, fit.font);
        });
        // The fitted text must leave no ink outside the cell, and its ink must equal the
        // delegate's, so clipping cut nothing away.
        EXPECT_FALSE(kvtest::inkOutsideCell(fitted, size.width())) << number;
        EXPECT_EQ(kvtest::ink(drawn), kvtest::ink(fitted)) << number;
    }
    // The shorter figure keeps the grid's own font: nothing to narrow.
    const kv::FittedNumber small = kv::fitNumberText(QStringLiteral("24.02"), grid.font(), 31);
    EXPECT_EQ(small.font, grid.font());
}

} // namespace
