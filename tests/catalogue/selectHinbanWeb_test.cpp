// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window's product-page panel and IES export against the
// bundled stand-in server (serving a copy of data/standin).
#include "selectHinban_fixture.h"

#include "catalogue/productPagePanel.h"
#include "catalogue/web.h"
#include "platform/core/stringlist.h"
#include "support/logged_warnings.h"
#include "support/loopback_server.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <filesystem>
#include <optional>

namespace {

/** What the panel shows where a page could not be shown: a sentence, then the address. */
QString notShown(const QUrl& url)
{
    return QStringLiteral("ページを表示できませんでした\n") + url.toString();
}

// The stand-in's files plus an IES address that answers an HTML page and one
// whose IES text has no lamp flux.
class StandIn {
public:
    StandIn()
    {
        std::filesystem::copy((kvtest::dataDir() + QStringLiteral("/standin")).toStdString(),
            root_.path().toStdString(), std::filesystem::copy_options::recursive);
        const QString haikou = root_.path() + QStringLiteral("/data/vesk_haikou/");
        kvtest::writeBytes(haikou + QStringLiteral("HTML1.IES"), "<html><body>not found</body></html>\r\n");
        kvtest::writeBytes(haikou + QStringLiteral("ZERO1.IES"),
            "IESNA:LM-63-2002\r\nTILT=NONE\r\n1 0 1 3 1 1 2 0 0 0\r\n1 1 10\r\n0 45 90\r\n0\r\n100 50 0\r\n");
        // Tilt data before the lamps: geometry 1, two angle and factor pairs.
        kvtest::writeBytes(haikou + QStringLiteral("TILT0.IES"),
            "IESNA:LM-63-2002\r\nTILT=INCLUDE\r\n1\r\n2\r\n0 90\r\n1 1\r\n"
            "1 0 1 3 1 1 2 0 0 0\r\n1 1 10\r\n0 45 90\r\n0\r\n100 50 0\r\n");
        kvtest::writeBytes(haikou + QStringLiteral("TILT1.IES"),
            "IESNA:LM-63-2002\r\nTILT=INCLUDE\r\n1\r\n2\r\n0 90\r\n1 1\r\n"
            "2 1500 1 3 1 1 2 0 0 0\r\n1 1 10\r\n0 45 90\r\n0\r\n100 50 0\r\n");
    }

    /** Serves the files through the bundled stand-in server; false when it did not come up. */
    bool start()
    {
        server_.emplace(root_.path());
        base = server_->base();
        return server_->up();
    }

    QString base;

private:
    QTemporaryDir root_;
    std::optional<kvtest::StandInServer> server_;
};

class SelectWebTest : public seltest::SelectTest {
protected:
    void SetUp() override
    {
        seltest::SelectTest::SetUp();
        ASSERT_TRUE(standIn.start()) << "the stand-in server did not come up";
        web = std::make_unique<TfmWeb>(TfmWeb::Servers { standIn.base, standIn.base }, TfmWeb::Program::Kalvista);
        ASSERT_TRUE(web->isOnline());
        data->setWeb(web.get());
    }
    void TearDown() override
    {
        seltest::SelectTest::TearDown();
        web.reset();
    }

    StandIn standIn;
    std::unique_ptr<TfmWeb> web;
};

TEST_F(SelectWebTest, IesExport)
{
    struct Case {
        QString name;
        QString haikouCode;
        QString savePath; ///< "" cancels the save dialog
        bool saved;
        QString message;
    };
    const QString failed = QStringLiteral("ネットの接続されていない、またはIESファイルが見つかりません");
    const Case cases[] = {
        { QStringLiteral("good file"), QStringLiteral("DLN10"), QStringLiteral("good.ies"), true, {} },
        { QStringLiteral("cancelled save"), QStringLiteral("DLN10"), {}, false, {} },
        { QStringLiteral("HTML instead of IES"), QStringLiteral("HTML1"), QStringLiteral("html.ies"), false, failed },
        { QStringLiteral("no lamp flux"), QStringLiteral("ZERO1"), QStringLiteral("zero.ies"), false, failed },
        { QStringLiteral("tilt data, then no lamp flux"), QStringLiteral("TILT0"), QStringLiteral("tilt0.ies"), false,
            failed },
        { QStringLiteral("tilt data, then a lamp flux"), QStringLiteral("TILT1"), QStringLiteral("tilt1.ies"), true,
            {} },
        { QStringLiteral("no file"), QStringLiteral("NOPE1"), QStringLiteral("nope.ies"), false, failed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        search(QStringLiteral("PD-300"));
        hinbanData& record = *window->getHinbanData();
        record.haikouCode = c.haikouCode;
        record.iesLines.clear();
        dialogs.messages.clear();
        dialogs.fileRequests.clear();
        if (c.message.isEmpty())
            dialogs.paths.push_back(c.savePath.isEmpty() ? QString() : dir.file(c.savePath));
        window->btnIes->click();
        EXPECT_EQ(dialogs.messages, c.message.isEmpty() ? QStringList() : QStringList { c.message });
        EXPECT_EQ(dialogs.fileRequests.size(), c.message.isEmpty() ? 1 : 0);
        if (!c.savePath.isEmpty()) {
            EXPECT_EQ(QFile::exists(dir.file(c.savePath)), c.saved);
        }
        if (c.saved) {
            ASSERT_EQ(dialogs.fileRequests.size(), 1);
            EXPECT_EQ(dialogs.fileRequests.first(), TfmSelectHinban::iesFilter() + QStringLiteral("|dln10.ies"));
            QStringList lines;
            ASSERT_TRUE(kv::loadLines(dir.file(c.savePath), lines));
            ASSERT_FALSE(lines.isEmpty());
            EXPECT_EQ(lines.first(), QStringLiteral("IESNA:LM-63-2002"));
            EXPECT_EQ(kvtest::readBytes(dir.file(c.savePath)).right(2), QByteArray("\r\n"));
        }
        if (c.name == QStringLiteral("cancelled save")) {
            // The downloaded lines stay in the record, not yet rewritten.
            QStringList served;
            ASSERT_TRUE(
                kv::loadLines(kvtest::dataDir() + QStringLiteral("/standin/data/vesk_haikou/DLN10.IES"), served));
            EXPECT_EQ(record.iesLines, served);
        }
    }
}

TEST_F(SelectWebTest, TheProductPageFollowsTheChosenProduct)
{
    window->CppWebBrowser1->setBrowserAllowed(false);
    search(QStringLiteral("PD-300"));
    EXPECT_EQ(window->CppWebBrowser1->currentUrl(), web->productPageUrl(QStringLiteral("PD-300")));
    EXPECT_EQ(window->CppWebBrowser1->fallbackText(), notShown(web->productPageUrl(QStringLiteral("PD-300"))));
    // A search that finds nothing shows the page for an empty number.
    search(QStringLiteral("NOPE"));
    EXPECT_EQ(window->CppWebBrowser1->currentUrl(), web->productPageUrl(QString()));
}

TEST_F(SelectWebTest, OfflineThePanelKeepsItsPage)
{
    window->CppWebBrowser1->setBrowserAllowed(false);
    search(QStringLiteral("PD-300"));
    const QUrl shown = window->CppWebBrowser1->currentUrl();
    TfmWeb offline(TfmWeb::Servers { QStringLiteral("http://127.0.0.1:9"), QStringLiteral("http://127.0.0.1:9") },
        TfmWeb::Program::Kalvista);
    data->setWeb(&offline);
    search(QStringLiteral("VD-1002"));
    EXPECT_EQ(window->CppWebBrowser1->currentUrl(), shown);
    data->setWeb(web.get());
}

TEST_F(SelectWebTest, TheBrowserLoadsTheStandInProductPage)
{
    if (!TProductPagePanel::browserBuiltIn())
        GTEST_SKIP() << "built without the browser";
#ifdef __SANITIZE_ADDRESS__
    // The browser library's own code frees objects with a size other than the one it allocated.
    GTEST_SKIP() << "the browser library fails the address sanitizer's sized-delete check";
#endif
    ASSERT_FALSE(TProductPagePanel::browserPluginPath().isEmpty()) << "the browser plug-in is not found";
    TProductPagePanel panel;
    panel.resize(145, 218);
    panel.show();
    QSignalSpy loaded(&panel, &TProductPagePanel::pageLoaded);
    panel.navigate(web->productPageUrl(QStringLiteral("PD-300")));
    ASSERT_TRUE(loaded.wait(60000)) << "the page did not load";
    EXPECT_TRUE(panel.usesBrowser());
    EXPECT_TRUE(loaded.first().first().toBool());
    EXPECT_FALSE(panel.showsFallback());
    EXPECT_EQ(panel.pageTitle(), QStringLiteral("VESK 製品情報（スタンドイン）"));
    // The tests run without the engine's sandbox: the page runs no scripts.
    ASSERT_NE(panel.browser(), nullptr);
    EXPECT_EQ(panel.browser()->javascriptEnabled(), TProductPagePanel::browserSettingsForThisProcess().javascript);
    EXPECT_FALSE(panel.browser()->javascriptEnabled());
    // A file dropped on the page goes to the window around it, not into the browser.
    for (const QWidget* w : panel.findChildren<QWidget*>())
        EXPECT_FALSE(w->acceptDrops()) << w->metaObject()->className();
}

TEST(ProductPagePanel, WithoutTheBrowserItShowsTheAddress)
{
    TProductPagePanel panel;
    panel.setBrowserAllowed(false);
    QSignalSpy loaded(&panel, &TProductPagePanel::pageLoaded);
    const QUrl url(QStringLiteral("http://127.0.0.1:9/tool/fromC_search_02.jsp?hinban=PD-300"));
    panel.navigate(url);
    EXPECT_FALSE(panel.usesBrowser());
    EXPECT_EQ(panel.fallbackText(), notShown(url));
    EXPECT_EQ(panel.pageTitle(), QString());
    EXPECT_EQ(loaded.count(), 1);
}

// The maker's server is gone: the page does not load, and the panel shows its
// address instead of the engine's own error page; the next page that loads
// is shown again.
TEST_F(SelectWebTest, AFailedPageLoadShowsTheAddress)
{
    if (!TProductPagePanel::browserBuiltIn())
        GTEST_SKIP() << "built without the browser";
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the browser library fails the address sanitizer's sized-delete check";
#endif
    int port = 0;
    {
        kvtest::TestHttpServer gone;
        port = gone.base().section(u':', -1).toInt();
    }
    TProductPagePanel panel;
    panel.resize(145, 218);
    panel.show();
    QSignalSpy loaded(&panel, &TProductPagePanel::pageLoaded);
    const QUrl dead(QStringLiteral("http://127.0.0.1:%1/tool/fromC_search_02.jsp?hinban=PD-300").arg(port));
    panel.navigate(dead);
    ASSERT_TRUE(loaded.wait(60000)) << "the load did not end";
    EXPECT_TRUE(panel.usesBrowser());
    EXPECT_FALSE(loaded.last().first().toBool());
    EXPECT_TRUE(panel.showsFallback());
    EXPECT_EQ(panel.fallbackText(), notShown(dead));

    loaded.clear();
    panel.navigate(web->productPageUrl(QStringLiteral("PD-300")));
    ASSERT_TRUE(loaded.wait(60000)) << "the page did not load";
    EXPECT_TRUE(loaded.last().first().toBool());
    EXPECT_FALSE(panel.showsFallback());
}

// A link the page refuses (to another host, kept to the maker's) changes
// nothing: the page stays on show, not the panel's "could not be shown".
TEST_F(SelectWebTest, ARefusedLinkLeavesThePageAsItWas)
{
    if (!TProductPagePanel::browserBuiltIn())
        GTEST_SKIP() << "built without the browser";
#ifdef __SANITIZE_ADDRESS__
    GTEST_SKIP() << "the browser library fails the address sanitizer's sized-delete check";
#endif
    ASSERT_TRUE(TProductPagePanel::browserSettingsForThisProcess().keepToHost);
    TProductPagePanel panel;
    panel.resize(145, 218);
    panel.show();
    QSignalSpy loaded(&panel, &TProductPagePanel::pageLoaded);
    panel.navigate(web->productPageUrl(QStringLiteral("PD-300")));
    ASSERT_TRUE(loaded.wait(60000)) << "the page did not load";
    ASSERT_TRUE(loaded.last().first().toBool());
    ASSERT_NE(panel.browser(), nullptr);
    QWidget* view = panel.browser()->widget();
    QSignalSpy ended(view, SIGNAL(loadFinished(bool)));
    loaded.clear();
    // The engine's own address property: a navigation of the page, not the panel's.
    ASSERT_TRUE(view->setProperty("url", QUrl(QStringLiteral("http://other.example.test/page.html"))));
    ASSERT_TRUE(ended.wait(60000)) << "the refused navigation did not end";
    QApplication::processEvents();
    EXPECT_FALSE(panel.showsFallback()) << panel.fallbackText().toStdString();
    EXPECT_TRUE(loaded.isEmpty());
    EXPECT_EQ(panel.pageTitle(), QStringLiteral("VESK 製品情報（スタンドイン）"));
}

// A browser view of the test's own in place of the engine.
class FakeBrowser final : public QWidget, public kv::ProductPageBrowser {
public:
    FakeBrowser(QWidget* parent, const kv::BrowserSettings& settings, kv::ProductPageEvents& events)
        : QWidget(parent)
        , settings(settings)
        , events(events)
    {
    }
    QWidget* widget() override { return this; }
    void load(const QUrl& url) override { loads << url; }
    QString title() const override { return QStringLiteral("page"); }
    bool javascriptEnabled() const override { return settings.javascript; }
    kv::BrowserSettings settings;
    kv::ProductPageEvents& events;
    QList<QUrl> loads;
};

/** Makes @p panel show its pages in a FakeBrowser, which @p fake points to once made. */
void useFakeBrowser(TProductPagePanel& panel, FakeBrowser*& fake)
{
    panel.setBrowserFactory(
        [&fake](QWidget* parent, const kv::BrowserSettings& settings, kv::ProductPageEvents& events) {
            fake = new FakeBrowser(parent, settings, events);
            return fake;
        });
}

TEST(ProductPagePanel, AFailedLoadShowsTheAddressUntilAPageLoads)
{
    TProductPagePanel panel;
    FakeBrowser* fake = nullptr;
    useFakeBrowser(panel, fake);
    QSignalSpy loaded(&panel, &TProductPagePanel::pageLoaded);
    const QUrl a(QStringLiteral("http://127.0.0.1:9/tool/fromC_search_02.jsp?hinban=A"));
    const QUrl b(QStringLiteral("http://127.0.0.1:9/tool/fromC_search_02.jsp?hinban=B"));
    const QUrl c(QStringLiteral("http://127.0.0.1:9/tool/fromC_search_02.jsp?hinban=C"));

    panel.navigate(a);
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(fake->loads, QList<QUrl> { a });
    EXPECT_TRUE(panel.showsFallback()); // the address until the page has loaded
    EXPECT_EQ(panel.fallbackText(), a.toString());
    fake->events.pageLoadFinished(true);
    EXPECT_FALSE(panel.showsFallback());
    EXPECT_EQ(panel.pageTitle(), QStringLiteral("page"));

    struct Step {
        QUrl url;
        bool ok;
        bool fallback;
    };
    const Step steps[] = { { b, false, true }, { c, false, true }, { a, true, false }, { b, false, true } };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.url.toString().toStdString());
        panel.navigate(step.url);
        fake->events.pageLoadFinished(step.ok);
        EXPECT_TRUE(panel.usesBrowser());
        EXPECT_EQ(panel.showsFallback(), step.fallback);
        if (step.fallback) {
            EXPECT_EQ(panel.fallbackText(), notShown(step.url));
        }
        ASSERT_FALSE(loaded.isEmpty());
        EXPECT_EQ(loaded.last().first().toBool(), step.ok);
    }
}

// A server that takes the connection and never answers: once the requests'
// total time-out has passed the panel says the page could not be shown, with
// its address, and a late end of that load changes nothing.
TEST(ProductPagePanel, APageThatDoesNotLoadInTimeIsSaidNotToBeShown)
{
    TProductPagePanel panel;
    FakeBrowser* fake = nullptr;
    useFakeBrowser(panel, fake);
    panel.setPageTimeout(50);
    QSignalSpy loaded(&panel, &TProductPagePanel::pageLoaded);
    const QUrl a(QStringLiteral("http://127.0.0.1:9/tool/fromC_search_02.jsp?hinban=A"));
    panel.navigate(a);
    ASSERT_NE(fake, nullptr);
    EXPECT_EQ(panel.fallbackText(), a.toString());
    ASSERT_TRUE(loaded.wait(10000)) << "the load never ended";
    EXPECT_FALSE(loaded.last().first().toBool());
    EXPECT_TRUE(panel.showsFallback());
    EXPECT_EQ(panel.fallbackText(), notShown(a));
    fake->events.pageLoadFinished(true);
    EXPECT_TRUE(panel.showsFallback());
    EXPECT_EQ(loaded.count(), 1);
    // The next page is waited for again, and shown when it loads.
    const QUrl b(QStringLiteral("http://127.0.0.1:9/tool/fromC_search_02.jsp?hinban=B"));
    panel.navigate(b);
    fake->events.pageLoadFinished(true);
    EXPECT_FALSE(panel.showsFallback());
    EXPECT_TRUE(loaded.last().first().toBool());
}

// Without a time-out set, a page has the requests' total time-out.
TEST(ProductPagePanel, APageHasTheRequestsTotalTimeOut)
{
    TProductPagePanel panel;
    const auto* timer = panel.findChild<QTimer*>();
    ASSERT_NE(timer, nullptr);
    EXPECT_EQ(timer->interval(), TfmWeb::kTotalTimeoutMs);
}

TEST(ProductPagePanel, AViewThatCannotBeMadeLeavesTheAddress)
{
    TProductPagePanel panel;
    int tries = 0;
    panel.setBrowserFactory(
        [&tries](QWidget*, const kv::BrowserSettings&, kv::ProductPageEvents&) -> kv::ProductPageBrowser* {
            ++tries;
            return nullptr;
        });
    const QUrl url(QStringLiteral("http://127.0.0.1:9/tool/fromC_search_02.jsp?hinban=A"));
    panel.navigate(url);
    panel.navigate(url);
    EXPECT_EQ(tries, 1);
    EXPECT_FALSE(panel.usesBrowser());
    EXPECT_TRUE(panel.showsFallback());
    EXPECT_EQ(panel.fallbackText(), notShown(url));
}

// Without its sandbox (the superuser, or turned off in the environment) the
// engine runs no scripts and the pages stay on the maker's host.
TEST(ProductPagePanel, WithoutTheSandboxNoScriptsAndNoOtherHosts)
{
    struct Case {
        bool superuser;
        bool offInEnvironment;
        bool javascript;
        bool keepToHost;
    };
    const Case cases[] = {
        { false, false, true, false },
        { true, false, false, true },
        { false, true, false, true },
        { true, true, false, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.superuser << c.offInEnvironment);
        const kv::BrowserSettings s = TProductPagePanel::browserSettings(c.superuser, c.offInEnvironment);
        EXPECT_EQ(s.javascript, c.javascript);
        EXPECT_EQ(s.keepToHost, c.keepToHost);
    }
}

TEST(ProductPagePanel, NavigationKeptToTheHostThePageCameFrom)
{
    const QUrl home(QStringLiteral("http://data.example.test:8461/tool/fromC_search_02.jsp?hinban=A"));
    struct Case {
        const char* target;
        bool kept; ///< allowed when kept to the host
    };
    const Case cases[] = {
        { "http://data.example.test:8461/tool/fromC_search_02.jsp?hinban=B", true },
        { "http://DATA.example.test:8461/images/a.png", true },
        { "http://data.example.test:8462/tool/", false },
        { "https://data.example.test:8461/tool/", false },
        { "http://other.example.test:8461/tool/", false },
        { "http://data.example.test.evil.test:8461/", false },
        { "file:///etc/passwd", false },
        { "javascript:alert(1)", false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.target);
        const QUrl target(QString::fromLatin1(c.target));
        EXPECT_EQ(kv::browserMayNavigate({ false, true }, home, target), c.kept);
        EXPECT_TRUE(kv::browserMayNavigate({ true, false }, home, target));
    }
    // A port left out is the scheme's own.
    EXPECT_TRUE(kv::browserMayNavigate(
        { false, true }, QUrl(QStringLiteral("http://h.test/a")), QUrl(QStringLiteral("http://h.test:80/b"))));
}

/** Takes the addresses handed to the desktop, for every scheme it is given. */
class DesktopStandIn : public QObject {
    Q_OBJECT
public:
    explicit DesktopStandIn(const QStringList& schemes)
        : schemes_(schemes)
    {
        for (const QString& scheme : schemes_)
            QDesktopServices::setUrlHandler(scheme, this, "open");
    }
    ~DesktopStandIn() override
    {
        for (const QString& scheme : schemes_)
            QDesktopServices::unsetUrlHandler(scheme);
    }
    QList<QUrl> urls;

public slots:
    void open(const QUrl& url) { urls << url; }

private:
    QStringList schemes_;
};

// A link the page refused (it leaves the maker's host) goes to the default
// browser only when it is a web address: a page that came over plain HTTP
// must not open files, shares or other programs through the desktop.
TEST(ProductPagePanel, ARefusedLinkGoesToTheDesktopOnlyAsAWebAddress)
{
    struct Case {
        const char* link;
        bool handedOver;
    };
    const Case cases[] = {
        { "http://other.example.test/page.html", true },
        { "https://other.example.test/page.html", true },
        { "file:///etc/passwd", false },
        { "smb://server.example.test/share/plan.kvsd", false },
        { "veskplanner://open?file=/tmp/x", false },
        { "javascript:alert(1)", false },
        { "http:///no-host", false },
    };
    DesktopStandIn desktop({ QStringLiteral("http"), QStringLiteral("https"), QStringLiteral("file"),
        QStringLiteral("smb"), QStringLiteral("veskplanner"), QStringLiteral("javascript") });
    TProductPagePanel panel;
    FakeBrowser* fake = nullptr;
    useFakeBrowser(panel, fake);
    panel.navigate(QUrl(QStringLiteral("http://127.0.0.1:9/tool/fromC_search_02.jsp?hinban=A")));
    ASSERT_NE(fake, nullptr);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.link);
        desktop.urls.clear();
        const QUrl link(QString::fromLatin1(c.link));
        fake->events.linkRefused(link);
        EXPECT_EQ(desktop.urls, c.handedOver ? QList<QUrl> { link } : QList<QUrl> {});
        EXPECT_EQ(TProductPagePanel::mayHandToDesktop(link), c.handedOver);
    }
}

// A browser plug-in that is missing, is no plug-in, or has another interface
// is not used: the log says so once, whatever the number of pages and
// panels, and the panels show that the page could not be shown.
TEST(ProductPagePanel, APlugInThatCannotBeUsedIsLoggedOnceAndTheAddressShown)
{
    QTemporaryDir empty;
    QTemporaryDir notAPlugin;
    ASSERT_TRUE(kvtest::writeBytes(notAPlugin.filePath(QStringLiteral("kv_productpage.so")), "not a library\n"));
    struct Case {
        const char* what;
        QString folder;
        QString named; ///< in the warning besides the plug-in's name
    };
    const Case cases[] = {
        { "missing", empty.path(), empty.path() },
        { "not a plug-in", notAPlugin.path(), notAPlugin.path() },
        { "another interface", QStringLiteral(KV_OTHER_PLUGIN_DIR), QStringLiteral("ProductPageBrowserPlugin/1.0") },
    };
    const QUrl a(QStringLiteral("http://127.0.0.1:9/tool/fromC_search_02.jsp?hinban=A"));
    const QUrl b(QStringLiteral("http://127.0.0.1:9/tool/fromC_search_02.jsp?hinban=B"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        kv::BrowserPlugin plugin({ c.folder });
        const kvtest::LoggedWarnings log;
        TProductPagePanel first;
        TProductPagePanel second;
        for (TProductPagePanel* panel : { &first, &second }) {
            panel->setBrowserPlugin(&plugin);
            panel->navigate(a);
            panel->navigate(b);
            EXPECT_FALSE(panel->usesBrowser());
            EXPECT_EQ(panel->fallbackText(), notShown(b));
        }
        EXPECT_EQ(plugin.load(), nullptr);
        ASSERT_EQ(log.lines.size(), 1) << log.lines.join(u'|').toStdString();
        EXPECT_TRUE(log.lines.first().contains(QStringLiteral("kv_productpage"))) << log.lines.first().toStdString();
        EXPECT_TRUE(log.lines.first().contains(c.named)) << log.lines.first().toStdString();
    }
}

// The programs' plug-in is found through Qt's library paths where it is not
// next to the program (the tests), and is of the panel's interface. Its web
// engine starts as it is loaded and warns unless the application object
// shared OpenGL contexts from its start: nothing is logged.
TEST(ProductPagePanel, TheBuiltPlugInIsFoundAndLoaded)
{
    if (!TProductPagePanel::browserBuiltIn())
        GTEST_SKIP() << "built without the browser";
    EXPECT_EQ(QFileInfo(TProductPagePanel::browserPluginPath()).dir(), QDir(QStringLiteral(KV_PROGRAM_DIR)));
    kv::BrowserPlugin plugin({ QStringLiteral(KV_PROGRAM_DIR) });
    const kvtest::LoggedWarnings log;
    EXPECT_NE(plugin.load(), nullptr);
    EXPECT_TRUE(log.lines.isEmpty()) << log.lines.join(u'|').toStdString();
}

} // namespace

#include "selectHinbanWeb_test.moc"
