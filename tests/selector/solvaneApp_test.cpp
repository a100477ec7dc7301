// SPDX-License-Identifier: GPL-3.0-or-later
// The selection program's start-up: its windows in their order, the main
// window's layout, the program update check against a local server, the
// offline notice, page switching, and closing.
#include "selector/solvaneApp.h"

#include "catalogue/productPagePanel.h"
#include "catalogue/selectHinban.h"
#include "catalogue/veskData.h"
#include "catalogue/web.h"
#include "charts/bunpu.h"
#include "charts/bunpuBasket.h"
#include "charts/fmBunpu.h"
#include "charts/fmBunpuPrint.h"
#include "charts/fmCECL.h"
#include "charts/fmSetLxScale.h"
#include "charts/fmCd.h"
#include "charts/fmLxCalc.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "charts/fmRoom.h"
#include "charts/fmSetCecL.h"
#include "core/haikouTool.h"
#include "core/paint/tePaint.h"
#include "core/tau2012.h"
#include "platform/core/stringlist.h"
#include "platform/gui/application.h"
#include "support/shown_window.h"
#include "support/loopback_server.h"
#include "support/modal_watch.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDesktopServices>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QProgressDialog>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>
#include <QTimer>

#include <cstdio>
#include <cstdlib>
#include <functional>
#include <optional>

#include <gtest/gtest.h>

namespace {

const QString kTitle = QStringLiteral("VESK Radaredo Ver.3.21");
const QString kQuestion = QStringLiteral("radaredoが更新されています\r\nダウンロードページを表示しますか？");
const QString kOffline = QStringLiteral("ネットに接続できません。\r\nIESファイルの作成は使用できません。");
// The third line matches the sample catalogue, so the data check asks nothing.
const QByteArray kDataLine = "VESK SAMPLE DATA 2026/12/01";

/** Points both server addresses of the programs at @p base for its lifetime. */
class ServersAt {
public:
    explicit ServersAt(const QString& base)
        : data_(qgetenv("VESK_DATA_SERVER"))
        , web_(qgetenv("VESK_WEB_SERVER"))
    {
        qputenv("VESK_DATA_SERVER", base.toUtf8());
        qputenv("VESK_WEB_SERVER", base.toUtf8());
    }
    ~ServersAt()
    {
        qputenv("VESK_DATA_SERVER", data_);
        qputenv("VESK_WEB_SERVER", web_);
    }
    ServersAt(const ServersAt&) = delete;
    ServersAt& operator=(const ServersAt&) = delete;

private:
    QByteArray data_;
    QByteArray web_;
};

/** A version file with @p first as the selection program's line. */
QByteArray versionFile(const QByteArray& first)
{
    return first + "\r\nVESK kalvista Ver.6.11\r\n" + kDataLine + "\r\nsample\r\n";
}

/** Takes the addresses the desktop would open in a browser. */
class BrowserStandIn : public QObject {
    Q_OBJECT
public:
    BrowserStandIn()
    {
        QDesktopServices::setUrlHandler(QStringLiteral("http"), this, "open");
        QDesktopServices::setUrlHandler(QStringLiteral("https"), this, "open");
    }
    ~BrowserStandIn() override
    {
        QDesktopServices::unsetUrlHandler(QStringLiteral("http"));
        QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }
};

bool visibleTab(const TfmSelectHinban& w, int page)
{
    return w.pCtrlData->isTabVisible(page);
}

TEST(SelectionProgram, CreatesItsWindowsAndServicesOnce)
{
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    TfmSelectHinban& w = app.mainWindow();
    EXPECT_EQ(fmSelectHinban, &w);
    EXPECT_TRUE(w.isMainWindow());
    for (const void* global : std::initializer_list<const void*> { fmBasket, fmLxCalc, fmVeskData, fmTau2012, eHaikou,
             fmRitu, ePaint, fmCd, fmLxLine, fmRoom, fmBunpu, fmCECL, eBunpu, fmSetLxScale, fmBunpuPrint, fmSetCecL })
        EXPECT_NE(global, nullptr);
    ASSERT_NE(fmRoom, nullptr);
    EXPECT_EQ(fmRoom->variant(), TfmRoom::Variant::Selection);
    // The online window belongs to the main window.
    ASSERT_NE(w.ownWeb(), nullptr);
    EXPECT_EQ(fmWeb, w.ownWeb());
    EXPECT_EQ(w.ownWeb()->parent(), &w);
    // The catalogue was read: a search finds the sample product.
    EXPECT_FALSE(fmVeskData->findLampRows(QStringLiteral("KVD1010")).isEmpty());
    EXPECT_TRUE(app.shouldRun());
}

TEST(SelectionProgram, MainWindowLayout)
{
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    TfmSelectHinban& w = app.mainWindow();
    w.show();
    EXPECT_EQ(w.windowTitle(), kTitle);
    EXPECT_EQ(w.height(), 444);
    EXPECT_EQ(w.page(), TfmSelectHinban::PageHinban);
    EXPECT_TRUE(visibleTab(w, TfmSelectHinban::PageHinban));
    EXPECT_TRUE(visibleTab(w, TfmSelectHinban::PageIes));
    EXPECT_FALSE(visibleTab(w, TfmSelectHinban::PageTree));
    EXPECT_FALSE(visibleTab(w, TfmSelectHinban::PageYouto));
    EXPECT_FALSE(visibleTab(w, TfmSelectHinban::PageOther));
    EXPECT_TRUE(w.gboxCalcLx->isVisible());
    EXPECT_EQ(w.txtMaguchi->text(), "10");
    EXPECT_EQ(w.txtOkuyuki->text(), "10");
    EXPECT_EQ(w.txtTakasa->text(), "3");
    EXPECT_EQ(w.txtCalcH->text(), "0");
    EXPECT_EQ(w.cboxTen->currentText(), "70");
    EXPECT_EQ(w.cboxKabe->currentText(), "50");
    EXPECT_EQ(w.cboxYuka->currentText(), "10");
    EXPECT_EQ(w.cboxKankyou->currentText(), "普通");
    EXPECT_EQ(w.labLx->text(), "");
    for (QWidget* hidden : std::initializer_list<QWidget*> { w.btnCancel, w.btnKiguSet, w.cmbRireki, w.labIesRireki,
             w.gboxKigouTouroku, w.gboxKigou, w.gboxSetLxDaisuu })
        EXPECT_FALSE(hidden->isVisible()) << hidden->objectName().toStdString();
    for (QWidget* shown : std::initializer_list<QWidget*> { w.btnTouroku, w.btnLxAveOut, w.btnIes })
        EXPECT_TRUE(shown->isVisible()) << shown->objectName().toStdString();
    EXPECT_EQ(w.cbR->text(), "RAD");
    EXPECT_EQ(w.cbF->text(), "FAD");
    EXPECT_EQ(w.cbS->text(), "SAD");
}

TEST(SelectionProgram, ProgramUpdateCheckAgainstTheFirstVersionLine)
{
    const struct {
        const char* what;
        QByteArray first;
        int answer;
        bool asked;
    } cases[] = {
        { "same version", kTitle.toUtf8(), kv::mrYes, false },
        { "other version, no", "VESK Radaredo Ver.3.30", kv::mrNo, true },
        { "the sheet program's line does not count", "VESK kalvista Ver.6.11", kv::mrNo, true },
    };
    for (const auto& c : cases) {
        kvtest::WorkDir dir(true);
        kvtest::TestHttpServer server;
        server.route("/download/ver.txt", versionFile(c.first));
        const ServersAt at(server.base());
        kvtest::ScriptedDialogs dialogs;
        dialogs.answers = { c.answer };
        BrowserStandIn browser;
        TSolvaneApp app;
        EXPECT_TRUE(app.mainWindow().ownWeb()->isOnline()) << c.what;
        EXPECT_EQ(dialogs.messages, c.asked ? QStringList { kQuestion } : QStringList {}) << c.what;
        if (c.asked) {
            ASSERT_EQ(dialogs.buttons.size(), 1u) << c.what;
            EXPECT_EQ(dialogs.buttons.front(), kv::MsgButtons::YesNo) << c.what;
        }
        EXPECT_TRUE(browser.urls.isEmpty()) << c.what;
        EXPECT_TRUE(app.shouldRun()) << c.what;
        // Online: no notice, and the program goes on normally.
        EXPECT_EQ(app.mainWindow().windowTitle(), kTitle) << c.what;
        EXPECT_TRUE(app.mainWindow().gboxCalcLx->isVisibleTo(&app.mainWindow())) << c.what;
    }
}

TEST(SelectionProgram, ChoosingTheDownloadPageEndsTheProgramWithoutAnythingModal)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    // Runs in a child process: the request to end stays with the application object.
    EXPECT_EXIT(
        {
            kvtest::WorkDir dir(true);
            kvtest::TestHttpServer server;
            // A newer catalogue too: its question must not come once the program is ending.
            server.route(
                "/download/ver.txt", "VESK Radaredo Ver.3.30\r\nVESK kalvista Ver.6.11\r\nnewer data\r\nx\r\n");
            const ServersAt at(server.base());
            BrowserStandIn browser;
            // The real boxes: the first is answered yes, any other is counted and closed.
            QStringList boxes;
            QTimer answer;
            QObject::connect(&answer, &QTimer::timeout, [&] {
                auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
                if (!box)
                    return;
                boxes << box->text();
                QAbstractButton* yes = box->button(QMessageBox::Yes);
                if (boxes.size() == 1 && yes)
                    yes->click();
                else
                    box->close();
            });
            answer.start(10);
            TSolvaneApp app;
            int code = 0;
            if (boxes != QStringList { kQuestion })
                code |= 1;
            if (browser.urls != QList<QUrl> { QUrl(server.base() + QStringLiteral("/app/down.htm")) })
                code |= 2;
            if (app.shouldRun())
                code |= 4;
            // The loop ends by itself, before any window or box appears.
            const kvtest::ModalWatch modal;
            QTimer::singleShot(60000, &app.mainWindow(), [] {
                std::fputs("the program did not end within 60 s\n", stderr);
                std::_Exit(9);
            });
            QApplication::exec();
            if (modal.seen() || boxes.size() != 1 || app.mainWindow().isVisible())
                code |= 8;
            std::_Exit(code);
        },
        ::testing::ExitedWithCode(0), "");
}

TEST(SelectionProgram, OfflineShowsTheNoticeAndTurnsTheIesExportOff)
{
    kvtest::WorkDir dir(true);
    // Nothing listens on port 9 of the loopback.
    const ServersAt at(QStringLiteral("http://127.0.0.1:9"));
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    TfmSelectHinban& w = app.mainWindow();
    EXPECT_FALSE(w.ownWeb()->isOnline());
    EXPECT_EQ(dialogs.messages, QStringList { kOffline });
    EXPECT_EQ(dialogs.buttons, std::vector<kv::MsgButtons> { kv::MsgButtons::Ok });
    EXPECT_FALSE(w.btnIes->isEnabled());
    EXPECT_TRUE(app.shouldRun());
    // A successful search enables it again with the other page buttons.
    w.show();
    w.txtHinban->setText(QStringLiteral("KVD1010"));
    w.btnSearch->click();
    EXPECT_TRUE(w.btnIes->isEnabled());
    EXPECT_TRUE(w.btnCd->isEnabled());
    // Pressed offline, it ends in the download failure message.
    dialogs.messages.clear();
    w.btnIes->click();
    EXPECT_EQ(dialogs.messages, QStringList { "ネットの接続されていない、またはIESファイルが見つかりません" });
}

const QString kIesFailed = QStringLiteral("ネットの接続されていない、またはIESファイルが見つかりません");

using kvtest::shownProgress;

/** Counts the paint events of a widget. */
class PaintCount final : public QObject {
public:
    explicit PaintCount(QWidget* widget) { widget->installEventFilter(this); }
    int count = 0;

protected:
    bool eventFilter(QObject*, QEvent* event) override
    {
        if (event->type() == QEvent::Paint)
            ++count;
        return false;
    }
};

/**
 * The selection program started online against a server of the test's own,
 * its window shown and active with a product found.
 */
class OnlineWithAProduct {
public:
    OnlineWithAProduct()
    {
        server.route("/download/ver.txt", versionFile(kTitle.toUtf8()));
        at_.emplace(server.base());
        app_.emplace();
        TfmSelectHinban& w = window();
        EXPECT_TRUE(w.ownWeb()->isOnline());
        w.CppWebBrowser1->setBrowserAllowed(false);
        w.show();
        w.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
        w.txtHinban->setText(QStringLiteral("KVD1010"));
        w.btnSearch->click();
        EXPECT_TRUE(w.btnIes->isEnabled());
        ies = "/data/vesk_haikou/" + w.getHinbanData()->haikouCode.toUtf8() + ".IES";
    }

    TfmSelectHinban& window() { return app_->mainWindow(); }

    kvtest::WorkDir dir { true };
    kvtest::TestHttpServer server;
    kvtest::ScriptedDialogs dialogs;
    QByteArray ies; ///< the path of the product's IES file on the server

private:
    std::optional<ServersAt> at_;
    std::optional<TSolvaneApp> app_;
};

// A server that takes the connection and never answers: IES出力 waits with
// the window painted, its progress comes after about half a second, and
// Cancel, Escape or the close box ends it without a word: nothing failed.
// What the planner does meanwhile starts nothing, then or afterwards.
TEST(SelectionProgram, ASilentServerWaitsWithTheWindowPaintedUntilCancelled)
{
    struct Case {
        const char* how;
        std::function<void(QProgressDialog&)> cancel;
    };
    const Case cases[] = {
        { "キャンセル",
            [](QProgressDialog& progress) {
                QPushButton* button = progress.findChild<QPushButton*>();
                ASSERT_NE(button, nullptr);
                EXPECT_EQ(button->text(), QStringLiteral("キャンセル"));
                QTest::mouseClick(button, Qt::LeftButton);
            } },
        { "Escape", [](QProgressDialog& progress) { QTest::keyClick(&progress, Qt::Key_Escape); } },
        { "the close box",
            [](QProgressDialog& progress) {
                ASSERT_NE(progress.windowHandle(), nullptr);
                progress.windowHandle()->close();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        OnlineWithAProduct program;
        TfmSelectHinban& w = program.window();
        program.server.silent(program.ies);
        const PaintCount paints(&w);

        struct {
            bool early = false;
            int paintsBefore = -1;
            bool closed = true;
            QProgressDialog* progress = nullptr;
            QWidget* owner = nullptr;
            int paintsAfter = -1;
            QString textMeanwhile;
            bool stillWaiting = false;
        } seen;
        QTimer::singleShot(100, &w, [&] {
            seen.early = shownProgress() != nullptr;
            seen.paintsBefore = paints.count;
            w.update();
            // The planner types on, presses the button again and closes the window.
            QTest::keyClicks(w.txtHinban, QStringLiteral("AB"));
            QTest::mouseClick(w.btnIes, Qt::LeftButton);
            seen.closed = w.close();
        });
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &w, [&] {
            QProgressDialog* progress = shownProgress();
            if (!progress || seen.progress)
                return;
            seen.progress = progress;
            seen.owner = progress->parentWidget();
            seen.paintsAfter = paints.count;
            seen.textMeanwhile = w.txtHinban->text();
            c.cancel(*progress);
        });
        poll.start(50);
        // Well before the request's own time-out.
        QTimer::singleShot(10000, &w, [&] { seen.stillWaiting = true; });
        w.btnIes->click();
        poll.stop();

        EXPECT_FALSE(seen.early) << "no progress before about half a second";
        ASSERT_NE(seen.progress, nullptr) << "no progress dialog came";
        EXPECT_EQ(seen.owner, &w);
        EXPECT_GT(seen.paintsAfter, seen.paintsBefore) << "the window was not painted while it waited";
        EXPECT_FALSE(seen.closed);
        EXPECT_TRUE(w.isVisible());
        EXPECT_FALSE(seen.stillWaiting) << "the cancelled request went on";
        EXPECT_EQ(shownProgress(), nullptr);
        EXPECT_EQ(program.dialogs.messages, QStringList {});
        EXPECT_TRUE(program.dialogs.fileRequests.isEmpty());
        EXPECT_EQ(program.server.targets().count(QString::fromLatin1(program.ies)), 1)
            << "the second click made a second request";
        // The keys typed meanwhile are dropped: they do nothing afterwards either.
        EXPECT_EQ(seen.textMeanwhile, QStringLiteral("KVD1010"));
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        EXPECT_EQ(w.txtHinban->text(), QStringLiteral("KVD1010"));
    }
}

// IES出力 pressed with Space against a server that never answers, and Space
// typed again at once, before the progress shows: once Escape has cancelled
// the wait, nothing more happens; only one download started.
TEST(SelectionProgram, SpaceTypedDuringTheWaitPressesNothingAfterwards)
{
    OnlineWithAProduct program;
    TfmSelectHinban& w = program.window();
    program.server.silent(program.ies);
    w.btnIes->setFocus();
    ASSERT_TRUE(w.btnIes->hasFocus());
    int progresses = 0;
    QTimer poll;
    kvtest::onEachProgress(poll, [&](QProgressDialog& progress) {
        ++progresses;
        QTest::keyClick(progress.windowHandle(), Qt::Key_Escape);
    });
    QTimer::singleShot(100, &w, [&] { QTest::keyClick(w.windowHandle(), Qt::Key_Space); });
    QTest::keyClick(w.windowHandle(), Qt::Key_Space);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    poll.stop();
    EXPECT_EQ(progresses, 1);
    EXPECT_EQ(program.dialogs.messages, QStringList {});
    EXPECT_EQ(program.server.targets().count(QString::fromLatin1(program.ies)), 1)
        << "the Space typed meanwhile started a second download";
}

// A download that fails is said to have failed, whether the server answers
// at once or after the progress showed; nothing is offered for saving.
TEST(SelectionProgram, AFailedDownloadEndsInTheFailureMessage)
{
    struct Case {
        const char* what;
        int delayMs;
    };
    const Case cases[] = { { "404 at once", 0 }, { "404 after the progress showed", 1500 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        OnlineWithAProduct program;
        TfmSelectHinban& w = program.window();
        program.server.route(program.ies, { 404, QByteArrayLiteral("not found"), {}, false });
        if (c.delayMs > 0)
            program.server.delay(program.ies, c.delayMs);
        bool shown = false;
        QTimer poll;
        QObject::connect(&poll, &QTimer::timeout, &w, [&] { shown = shown || shownProgress(); });
        poll.start(50);
        w.btnIes->click();
        poll.stop();
        if (c.delayMs > 0) {
            EXPECT_TRUE(shown) << "no progress came";
        }
        EXPECT_EQ(program.dialogs.messages, QStringList { kIesFailed });
        EXPECT_TRUE(program.dialogs.fileRequests.isEmpty());
        EXPECT_EQ(program.server.targets().count(QString::fromLatin1(program.ies)), 1);
    }
}

// An answer that takes longer than half a second: its progress shows, then
// goes by itself, and the export goes on.
TEST(SelectionProgram, ASlowAnswerShowsItsProgressAndTheExportGoesOn)
{
    OnlineWithAProduct program;
    TfmSelectHinban& w = program.window();
    const QByteArray served
        = kvtest::readBytes(kvtest::dataDir() + QStringLiteral("/standin") + QString::fromLatin1(program.ies));
    ASSERT_FALSE(served.isEmpty());
    program.server.route(program.ies, served);
    program.server.delay(program.ies, 1500);
    program.dialogs.paths.push_back(program.dir.file(QStringLiteral("slow.ies")));
    bool shown = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &w, [&] { shown = shown || shownProgress(); });
    poll.start(50);
    w.btnIes->click();
    poll.stop();
    EXPECT_TRUE(shown);
    EXPECT_EQ(shownProgress(), nullptr);
    EXPECT_TRUE(program.dialogs.messages.isEmpty()) << program.dialogs.messages.join('|').toStdString();
    QStringList saved;
    ASSERT_TRUE(kv::loadLines(program.dir.file(QStringLiteral("slow.ies")), saved));
    ASSERT_FALSE(saved.isEmpty());
    EXPECT_EQ(saved.first(), QStringLiteral("IESNA:LM-63-2002"));
}

TEST(SelectionProgram, WithTheStandInServerItStartsWithoutAQuestionOrNotice)
{
    const kvtest::StandInServer server;
    if (server.base().isEmpty())
        GTEST_SKIP() << "python3 is not installed";
    ASSERT_TRUE(server.up()) << "the stand-in server did not come up";
    kvtest::WorkDir dir(true);
    const ServersAt at(server.base());
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    EXPECT_TRUE(app.mainWindow().ownWeb()->isOnline());
    EXPECT_EQ(app.mainWindow().ownWeb()->versionLines()[0], kTitle);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    EXPECT_TRUE(app.shouldRun());
}

TEST(SelectionProgram, DropsAreTakenOnTheIesPageAlone)
{
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    TfmSelectHinban& w = app.mainWindow();
    w.show();
    EXPECT_FALSE(w.acceptDrops());
    w.pCtrlData->setCurrentIndex(TfmSelectHinban::PageIes);
    EXPECT_TRUE(w.acceptDrops());
    EXPECT_FALSE(w.btnIes->isVisible());
    // The IES page has no registered-IES combo here.
    EXPECT_FALSE(w.cmbRireki->isVisible());
    EXPECT_FALSE(w.labIesRireki->isVisible());
    w.pCtrlData->setCurrentIndex(TfmSelectHinban::PageHinban);
    EXPECT_FALSE(w.acceptDrops());
    EXPECT_TRUE(w.btnIes->isVisible());
}

TEST(SelectionProgram, ClosingTheMainWindowReleasesTheCalculatorsData)
{
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    TfmSelectHinban& w = app.mainWindow();
    w.show();
    w.txtHinban->setText(QStringLiteral("KVD1010"));
    w.btnSearch->click();
    ASSERT_FALSE(w.getHinbanData()->hinban.isEmpty());
    fmLxCalc->putHinban(*w.getHinbanData());
    fmLxCalc->room().setSize(7, 5, 2.5);
    ASSERT_TRUE(fmLxCalc->isFilled(1));
    // Escape does not close the main window.
    QTest::keyClick(&w, Qt::Key_Escape);
    EXPECT_TRUE(w.isVisible());
    EXPECT_TRUE(fmLxCalc->isFilled(1));
    w.close();
    EXPECT_FALSE(w.isVisible());
    for (int r = 0; r < TfmLxCalc::kRecords; ++r)
        EXPECT_FALSE(fmLxCalc->isFilled(r)) << r;
    EXPECT_DOUBLE_EQ(fmLxCalc->room().width, roomData().width);
    // A late refresh finds an empty list.
    fmLxCalc->refreshLxCalc();
    EXPECT_EQ(fmLxCalc->cell(1, 1), "");
}

TEST(SelectionProgram, ClosingTheMainWindowEndsTheLoopWithOtherWindowsOpen)
{
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    app.mainWindow().show();
    fmLxCalc->show();
    QTimer::singleShot(0, &app.mainWindow(), [&app] { app.mainWindow().close(); });
    // Ends by itself; a loop that went on would be stopped by the guard and fail.
    bool guardFired = false;
    QTimer guard;
    guard.setSingleShot(true);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        guardFired = true;
        QCoreApplication::exit(1);
    });
    guard.start(5000);
    EXPECT_EQ(QCoreApplication::exec(), 0);
    EXPECT_FALSE(guardFired);
    fmLxCalc->hide();
}

TEST(SheetProgramSelection, KeepsItsDialogForm)
{
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TfmSelectHinban w;
    w.show();
    EXPECT_TRUE(w.pCtrlData->isTabVisible(TfmSelectHinban::PageOther));
    EXPECT_TRUE(w.gboxCalcLx->isHidden());
    EXPECT_TRUE(w.btnIes->isHidden());
    EXPECT_FALSE(w.cmbRireki->isHidden());
    w.pCtrlData->setCurrentIndex(TfmSelectHinban::PageIes);
    w.pCtrlData->setCurrentIndex(TfmSelectHinban::PageHinban);
    EXPECT_TRUE(w.btnIes->isHidden());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

} // namespace

#include "solvaneApp_test.moc"
