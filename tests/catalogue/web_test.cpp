// SPDX-License-Identifier: GPL-3.0-or-later
// The online services against a small server of the test's own.
#include "catalogue/veskData.h"
#include "catalogue/web.h"

#include "catalogue_fixture.h"
#include "platform/core/codepage.h"
#include "support/logged_warnings.h"
#include "support/loopback_server.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QUrlQuery>

#include <gtest/gtest.h>

#include <cstdlib>

using kvtest::TestHttpServer;

namespace {

const QStringList kVersionLines { QStringLiteral("VESK Radaredo Ver.3.21"), QStringLiteral("VESK kalvista Ver.6.11"),
    QStringLiteral("2026/12/01 サンプル版"), QStringLiteral("reserved") };

// Served for IES downloads and compared line by line with what downloadIes returns.
const QStringList kIes { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[LUMCAT]DLN10"),
    QStringLiteral("TILT=NONE"), QStringLiteral("1 1000 1 3 1 1 2 0.1 0.1 0"), QStringLiteral("1 1 10"),
    QStringLiteral("0 45 90"), QStringLiteral("0"), QStringLiteral("400 200 0") };

// Stands in for the embedded browser and keeps every address it is told to show.
class RecordingBrowser final : public WebBrowserPanel {
public:
    void navigate(const QUrl& url) override { urls << url; }
    QList<QUrl> urls;
};

class RecordingOpener final : public ShellOpener {
public:
    // Records the address, then reports success or failure as the works flag says.
    bool openUrl(const QUrl& url) override
    {
        urls << url;
        return works;
    }
    QList<QUrl> urls;
    bool works = true; ///< false: no browser takes the address
};

class WebTest : public ::testing::Test {
protected:
    // Every test starts with a valid version file, so makeWeb() gives an online object unless a
    // test routes something else first.
    void SetUp() override { server.route("/download/ver.txt", kvtest::fileBytes(kVersionLines)); }

    // The data base is the server root, where the product and toolbox pages and IES files are
    // expected. The web base ends in "/web/", under which the download page "app/down.htm" is
    // expected.
    std::unique_ptr<TfmWeb> makeWeb(TfmWeb::Program program = TfmWeb::Program::Kalvista)
    {
        auto web = std::make_unique<TfmWeb>(
            TfmWeb::Servers { server.base(), server.base() + QStringLiteral("/web/") }, program, nullptr, 2000, 2000);
        // Addresses that would be opened outside the program are collected in opener.urls instead.
        web->setShellOpener(&opener);
        return web;
    }

    kvtest::ScriptedDialogs dialogs;
    RecordingOpener opener;
    TestHttpServer server;
};

TEST_F(WebTest, VersionFileMakesTheProgramOnline)
{
    const auto web = makeWeb();
    // Going online depends only on the version fetch made in the constructor; the server's targets
    // show it is the only request.
    EXPECT_TRUE(web->isOnline());
    ASSERT_GE(web->versionLines().size(), 4);
    EXPECT_EQ(web->versionLines()[0], kVersionLines[0]);
    EXPECT_EQ(web->versionLines()[1], kVersionLines[1]);
    // The carriage returns of the file's CRLF line ends must be gone from each line.
    EXPECT_EQ(web->versionLines()[2], kVersionLines[2]); // no CR left over
    EXPECT_EQ(web->versionLines()[3], kVersionLines[3]);
    EXPECT_EQ(server.targets(), QStringList { QStringLiteral("/download/ver.txt") });
    const QByteArray request = server.lastRequest();
    // The request must carry these fixed User-Agent and Accept headers, each ending in CRLF.
    EXPECT_TRUE(request.contains("User-Agent: Mozilla/3.0 (compatible; Indy Library)\r\n")) << request.constData();
    EXPECT_TRUE(request.contains("Accept: text/html, */*\r\n")) << request.constData();
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(WebTest, VersionFileWithByteOrderMarkAndLineFeeds)
{
    server.route("/download/ver.txt", QByteArray("\xEF\xBB\xBF") + kVersionLines.join(u'\n').toUtf8() + "\n");
    const auto web = makeWeb();
    ASSERT_TRUE(web->isOnline());
    ASSERT_GE(web->versionLines().size(), 3);
    EXPECT_EQ(web->versionLines()[2], kVersionLines[2]);
}

TEST_F(WebTest, FailedVersionFetchesLeaveTheProgramOffline)
{
    struct Case {
        const char* what;
        TestHttpServer::Answer answer;
    };
    // Too few lines, an empty body, an error status, a redirect and a dropped connection must each
    // leave the program offline.
    const Case cases[] = {
        { "three lines", { 200, kvtest::fileBytes(kVersionLines.mid(0, 3)), {}, false } },
        { "empty", { 200, QByteArray(), {}, false } },
        { "404", { 404, kvtest::fileBytes(kVersionLines), {}, false } },
        { "500", { 500, kvtest::fileBytes(kVersionLines), {}, false } },
        { "302", { 302, QByteArray(), "Location: /real/ver.txt\r\n", false } },
        { "no answer", { 200, QByteArray(), {}, true } },
    };
    // The redirect target exists, so a redirect that was followed would show up in the server's
    // targets.
    server.route("/real/ver.txt", kvtest::fileBytes(kVersionLines));
    for (const Case& c : cases) {
        server.route("/download/ver.txt", c.answer);
        const auto web = makeWeb();
        EXPECT_FALSE(web->isOnline()) << c.what;
        // Offline, the version lines may exist but every one is empty.
        for (const QString& l : web->versionLines())
            EXPECT_TRUE(l.isEmpty()) << c.what;
        // Offline, a program update check returns 0 and asks nothing.
        EXPECT_EQ(web->checkProgramUpdate(QStringLiteral("other")), 0) << c.what;
    }
    EXPECT_FALSE(server.targets().contains(QStringLiteral("/real/ver.txt"))); // redirects are not followed
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The version fetch at creation holds the first window: a server that takes
// the connection and never answers makes the program offline within the
// start-up bound, not the full time-out; later requests keep theirs.
TEST_F(WebTest, ASilentServerHoldsTheStartForTheStartUpBoundOnly)
{
    // Keeps the start-up bound short enough to be measured against the 700 ms this test allows.
    static_assert(TfmWeb::kStartupTimeoutMs <= 5000);
    server.route("/download/ver.txt", { 200, QByteArray(), {}, true });
    server.route("/silent.txt", { 200, QByteArray(), {}, true });
    QElapsedTimer clock;
    clock.start();
    // The version fetch is expected to give up in under 700 ms, while a later request to a silent
    // route takes at least 700 ms, so the start-up bound is not the bound for later requests.
    TfmWeb web(TfmWeb::Servers { server.base(), server.base() }, TfmWeb::Program::Kalvista, nullptr, 20000, 800, 100);
    // The online flag is there once the fetch has given up.
    EXPECT_FALSE(web.isOnline());
    EXPECT_LT(clock.elapsed(), 700);
    QStringList lines;
    clock.restart();
    EXPECT_EQ(web.httpGetLines(QUrl(server.base() + QStringLiteral("/silent.txt")), lines), 0);
    EXPECT_GE(clock.elapsed(), 700);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(WebOffline, NoServerListening)
{
    kvtest::ScriptedDialogs dialogs;
    int port = 0;
    {
        TestHttpServer gone;
        // The text after the last colon of the base address is the port; once the scope ends that
        // server is gone and nothing listens on it.
        port = gone.base().section(u':', -1).toInt();
    }
    const QString base = QStringLiteral("http://127.0.0.1:%1").arg(port);
    TfmWeb web(TfmWeb::Servers { base, base }, TfmWeb::Program::Kalvista);
    EXPECT_FALSE(web.isOnline());
    RecordingBrowser browser;
    // Offline, no product page is shown, and downloadIes returns 0 and leaves the list as it was.
    web.showProductPage(browser, QStringLiteral("A1"));
    EXPECT_TRUE(browser.urls.isEmpty());
    QStringList lines { QStringLiteral("kept") };
    EXPECT_EQ(web.downloadIes(QStringLiteral("DLN10"), lines), 0);
    EXPECT_EQ(lines, QStringList { QStringLiteral("kept") });
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Where libcurl cannot be loaded (here a broken file found first), every
// request fails as offline, and the log says why, once.
TEST(WebOffline, WithoutLibcurlTheLogSaysSoOnce)
{
    // The threadsafe style runs the statement in a freshly started copy of the test program, which
    // reads LD_LIBRARY_PATH at start-up and so loads the broken file.
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    QTemporaryDir folder;
    ASSERT_TRUE(kvtest::writeBytes(folder.filePath(QStringLiteral("libcurl.so.4")), "not a library\n"));
    // The old value is saved so it can be put back after the child process has run.
    const QByteArray searched = qgetenv("LD_LIBRARY_PATH");
    // The test runs again in a new process, which finds that file first.
    qputenv("LD_LIBRARY_PATH", folder.path().toLocal8Bit());
    // The child folds its three checks into the exit code: 1 if the requests did not fail, 2 if
    // the log did not mention libcurl in exactly one line, 4 if the server saw any request. Exit
    // code 0 means all three held.
    EXPECT_EXIT(
        {
            TestHttpServer server;
            server.route("/download/ver.txt", kvtest::fileBytes(kVersionLines));
            server.route("/plain.txt", "text");
            const kvtest::LoggedWarnings log;
            TfmWeb web(TfmWeb::Servers { server.base(), server.base() }, TfmWeb::Program::Kalvista);
            QStringList lines;
            const bool failed
                = !web.isOnline() && web.httpGetLines(QUrl(server.base() + QStringLiteral("/plain.txt")), lines) == 0;
            const bool saidOnce = log.lines.size() == 1 && log.lines.first().contains(QStringLiteral("libcurl"));
            std::_Exit((failed ? 0 : 1) | (saidOnce ? 0 : 2) | (server.targets().isEmpty() ? 0 : 4));
        },
        ::testing::ExitedWithCode(0), "");
    qputenv("LD_LIBRARY_PATH", searched);
}

TEST(WebOffline, StockAddressesAreOurOwnPlaceholders)
{
    // Both variables are saved and cleared so fromEnvironment() falls back to its built-in
    // addresses; they are restored before any check.
    const QByteArray data = qgetenv("VESK_DATA_SERVER");
    const QByteArray webServer = qgetenv("VESK_WEB_SERVER");
    qunsetenv("VESK_DATA_SERVER");
    qunsetenv("VESK_WEB_SERVER");
    const TfmWeb::Servers stock = TfmWeb::Servers::fromEnvironment();
    qputenv("VESK_DATA_SERVER", "http://127.0.0.1:8461/");
    const TfmWeb::Servers set = TfmWeb::Servers::fromEnvironment();
    qputenv("VESK_DATA_SERVER", data);
    qputenv("VESK_WEB_SERVER", webServer);
    // ".invalid" is the reserved top-level domain that never resolves, so the built-in addresses
    // can never reach a real server.
    EXPECT_TRUE(QUrl(stock.dataBase).host().endsWith(QStringLiteral(".invalid")));
    EXPECT_TRUE(QUrl(stock.webBase).host().endsWith(QStringLiteral(".invalid")));
    // The trailing slash of the variable's value is not kept.
    EXPECT_EQ(set.dataBase, QStringLiteral("http://127.0.0.1:8461"));

    kvtest::ScriptedDialogs dialogs;
    TfmWeb web(stock, TfmWeb::Program::Kalvista);
    EXPECT_FALSE(web.isOnline());
    // Offline, a data update check returns 0 and asks nothing.
    EXPECT_EQ(web.checkDataUpdate(QStringLiteral("x")), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(WebTest, ProgramUpdateComparesTheProgramsOwnLine)
{
    struct Case {
        TfmWeb::Program program;
        QString title;
        std::deque<int> answers;
        int result;
        QString question; ///< empty: no question
    };
    const QString kalvista = QStringLiteral("kalvistaが更新されています\r\nダウンロードページを表示しますか？");
    const QString radaredo = QStringLiteral("radaredoが更新されています\r\nダウンロードページを表示しますか？");
    // The title is compared exactly, case included, with the version line of the chosen program. A
    // mismatch, including the other program's title, asks a Yes/No question: Yes returns 1 and
    // opens the download page under the web base, No returns 0.
    const Case cases[] = {
        { TfmWeb::Program::Kalvista, QStringLiteral("VESK kalvista Ver.6.11"), {}, 0, QString() },
        { TfmWeb::Program::Kalvista, QStringLiteral("VESK kalvista Ver.6.10"), { kv::mrNo }, 0, kalvista },
        { TfmWeb::Program::Kalvista, QStringLiteral("VESK kalvista Ver.6.10"), { kv::mrYes }, 1, kalvista },
        { TfmWeb::Program::Kalvista, QStringLiteral("vesk kalvista ver.6.11"), { kv::mrNo }, 0, kalvista },
        { TfmWeb::Program::Kalvista, QStringLiteral("VESK Radaredo Ver.3.21"), { kv::mrNo }, 0, kalvista },
        { TfmWeb::Program::Radaredo, QStringLiteral("VESK Radaredo Ver.3.21"), {}, 0, QString() },
        { TfmWeb::Program::Radaredo, QStringLiteral("VESK Radaredo Ver.3.20"), { kv::mrYes }, 1, radaredo },
    };
    for (const Case& c : cases) {
        const auto web = makeWeb(c.program);
        // The fixture's dialogs and opener are shared across cases, so their records are cleared
        // before each one.
        dialogs.messages.clear();
        dialogs.buttons.clear();
        dialogs.answers = c.answers;
        opener.urls.clear();
        EXPECT_EQ(web->checkProgramUpdate(c.title), c.result) << c.title.toStdString();
        EXPECT_EQ(dialogs.messages, c.question.isEmpty() ? QStringList() : QStringList { c.question });
        if (!c.question.isEmpty()) {
            ASSERT_EQ(dialogs.buttons.size(), 1u) << c.title.toStdString();
            EXPECT_EQ(dialogs.buttons.front(), kv::MsgButtons::YesNo);
        }
        if (c.result == 1)
            EXPECT_EQ(opener.urls, QList<QUrl> { QUrl(server.base() + QStringLiteral("/web/app/down.htm")) });
        else
            EXPECT_TRUE(opener.urls.isEmpty());
    }
}

TEST_F(WebTest, DataUpdateComparesTheWholeLine)
{
    const auto web = makeWeb();
    EXPECT_EQ(web->checkDataUpdate(kVersionLines[2]), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    dialogs.answers = { kv::mrNo, kv::mrYes };
    // The whole data line is compared as it is, so a trailing space or carriage return counts as a
    // new version. The first question is answered No and returns 0, the second Yes and returns 1,
    // so the opener is used once.
    EXPECT_EQ(web->checkDataUpdate(kVersionLines[2] + u' '), 0);
    EXPECT_EQ(web->checkDataUpdate(kVersionLines[2] + u'\r'), 1);
    EXPECT_EQ(dialogs.messages,
        QStringList(2, QStringLiteral("データが更新されています\r\nダウンロードページを表示しますか？")));
    EXPECT_EQ(opener.urls.size(), 1);
}

TEST_F(WebTest, ProductPageQueriesAreEncoded)
{
    const auto web = makeWeb();
    RecordingBrowser browser;
    web->showProductPage(browser, QStringLiteral("AB100"));
    web->showProductPage(browser, QString());
    web->showProductPage(browser, QStringLiteral("A B#C&x"));
    web->showProductPage(browser, QStringLiteral("照明1"));
    const QString page = server.base() + QStringLiteral("/tool/fromC_search_02.jsp?hinban=");
    ASSERT_EQ(browser.urls.size(), 4);
    // The product number is percent-encoded as UTF-8 in the query: space, "#" and "&" become %20,
    // %23 and %26. An empty number still gives "hinban=" with nothing after it, and decoding the
    // query gives back the original text.
    EXPECT_EQ(browser.urls[0].toString(QUrl::FullyEncoded), page + QStringLiteral("AB100"));
    EXPECT_EQ(browser.urls[1].toString(QUrl::FullyEncoded), page);
    EXPECT_EQ(browser.urls[2].toString(QUrl::FullyEncoded), page + QStringLiteral("A%20B%23C%26x"));
    EXPECT_EQ(browser.urls[3].toString(QUrl::FullyEncoded), page + QStringLiteral("%E7%85%A7%E6%98%8E1"));
    EXPECT_EQ(QUrlQuery(browser.urls[2]).queryItemValue(QStringLiteral("hinban"), QUrl::FullyDecoded),
        QStringLiteral("A B#C&x"));
}

TEST_F(WebTest, ToolboxOpensOnlineOrNot)
{
    server.route("/download/ver.txt", TestHttpServer::Answer { 404, {}, {}, false });
    const auto web = makeWeb();
    ASSERT_FALSE(web->isOnline());
    // The toolbox goes through the shell opener and opens even while offline. The comma in the
    // list is encoded as %2C.
    web->openToolbox(QString());
    web->openToolbox(QStringLiteral("AB100,XAB20"));
    const QString page = server.base() + QStringLiteral("/vesk_toolbox.jsp?listE=");
    ASSERT_EQ(opener.urls.size(), 2);
    EXPECT_EQ(opener.urls[0].toString(QUrl::FullyEncoded), page);
    EXPECT_EQ(opener.urls[1].toString(QUrl::FullyEncoded), page + QStringLiteral("AB100%2CXAB20"));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Offline: no product page and no IES request, even with the file on the server.
    server.route("/data/vesk_haikou/DLN10.IES", kvtest::fileBytes(kIes));
    RecordingBrowser browser;
    web->showProductPage(browser, QStringLiteral("AB100"));
    EXPECT_TRUE(browser.urls.isEmpty());
    QStringList lines { QStringLiteral("kept") };
    EXPECT_EQ(web->downloadIes(QStringLiteral("DLN10"), lines), 0);
    EXPECT_EQ(lines, QStringList { QStringLiteral("kept") });
    // Only the start-up version fetch ever reached the server.
    EXPECT_EQ(server.targets(), QStringList { QStringLiteral("/download/ver.txt") });
}

// An address that cannot be built opens nothing and asks for a connection.
TEST(WebToolbox, UnusableAddressIsReported)
{
    kvtest::ScriptedDialogs dialogs;
    RecordingOpener opener;
    // A host with a space cannot make an address: nothing is opened, and the only message asks for
    // an internet connection.
    TfmWeb web(TfmWeb::Servers { QStringLiteral("http://bad host"), QStringLiteral("http://bad host") },
        TfmWeb::Program::Kalvista);
    web.setShellOpener(&opener);
    EXPECT_FALSE(web.isOnline());
    web.openToolbox(QStringLiteral("KVD1010"));
    EXPECT_TRUE(opener.urls.isEmpty());
    EXPECT_EQ(dialogs.messages, QStringList { QStringLiteral("インターネットに接続された状態でご利用下さい") });
}

TEST_F(WebTest, IesDownloadCountsOnlyIesText)
{
    server.route("/data/vesk_haikou/DLN10.IES", kvtest::fileBytes(kIes));
    server.route("/data/vesk_haikou/HTML1.IES", QByteArray("<html><body>maintenance</body></html>"));
    server.route(
        "/data/vesk_haikou/TILT1.IES", kvtest::fileBytes({ QStringLiteral("TILT=NONE"), QStringLiteral("1 2") }));
    server.route("/data/vesk_haikou/MOVED.IES",
        TestHttpServer::Answer { 302, {}, "Location: /data/vesk_haikou/DLN10.IES\r\n", false });
    const auto web = makeWeb();
    ASSERT_TRUE(web->isOnline());
    QStringList lines { QStringLiteral("kept") };
    // An HTML page, a short body of only a TILT line and a number line, a redirect and a missing
    // file each return 0 and leave the list unchanged. Only DLN10's IES text returns 1 and
    // replaces the list.
    for (const char* code : { "HTML1", "TILT1", "MOVED", "NONE" }) {
        EXPECT_EQ(web->downloadIes(QString::fromLatin1(code), lines), 0) << code;
        EXPECT_EQ(lines, QStringList { QStringLiteral("kept") }) << code;
    }
    EXPECT_EQ(web->downloadIes(QStringLiteral("DLN10"), lines), 1);
    EXPECT_EQ(lines, kIes);
    EXPECT_EQ(server.targets().last(), QStringLiteral("/data/vesk_haikou/DLN10.IES"));
}

// A distribution code with characters a path cannot hold as they stand
// reaches the server percent-encoded as UTF-8, never cut short.
TEST_F(WebTest, IesNameIsEncodedInThePath)
{
    // The route names the already encoded path, so it only matches when the code reaches the
    // server percent-encoded in full.
    server.route("/data/vesk_haikou/A%20B%231.IES", kvtest::fileBytes(kIes));
    server.route("/data/vesk_haikou/%E9%85%8D%E5%85%89%3F.IES", kvtest::fileBytes(kIes));
    const auto web = makeWeb();
    ASSERT_TRUE(web->isOnline());
    QStringList lines;
    EXPECT_EQ(web->downloadIes(QStringLiteral("A B#1"), lines), 1);
    EXPECT_EQ(server.targets().last(), QStringLiteral("/data/vesk_haikou/A%20B%231.IES"));
    EXPECT_EQ(lines, kIes);
    lines.clear();
    EXPECT_EQ(web->downloadIes(QStringLiteral("配光?"), lines), 1);
    EXPECT_EQ(server.targets().last(), QStringLiteral("/data/vesk_haikou/%E9%85%8D%E5%85%89%3F.IES"));
    EXPECT_EQ(lines, kIes);
}

TEST_F(WebTest, GetLeavesTheListOnFailure)
{
    server.route("/plain.txt", kvtest::fileBytes({ QStringLiteral("a"), QStringLiteral("b") }));
    const auto web = makeWeb();
    // httpGetLines replaces the list only on success: a 404 and a non-HTTP address both return 0
    // and leave "kept" in place.
    QStringList lines { QStringLiteral("kept") };
    EXPECT_EQ(web->httpGetLines(QUrl(server.base() + QStringLiteral("/missing.txt")), lines), 0);
    EXPECT_EQ(lines, QStringList { QStringLiteral("kept") });
    EXPECT_EQ(web->httpGetLines(QUrl(QStringLiteral("ftp://127.0.0.1/x")), lines), 0);
    EXPECT_EQ(web->httpGetLines(QUrl(server.base() + QStringLiteral("/plain.txt")), lines), 1);
    EXPECT_EQ(lines, (QStringList { QStringLiteral("a"), QStringLiteral("b") }));
}

/** The version lines followed by comment lines up to @p size bytes. */
QByteArray paddedVersionFile(qsizetype size)
{
    // Adds 100-byte comment lines (98 characters plus CRLF) until the size is reached, then cuts
    // back to exactly that size; the last line may be cut off.
    QByteArray bytes = kvtest::fileBytes(kVersionLines);
    const QByteArray line = QByteArray(98, 'x') + "\r\n";
    while (bytes.size() < size)
        bytes += line;
    bytes.truncate(size);
    return bytes;
}

TEST_F(WebTest, VersionAnswerBeyondItsLimitLeavesTheProgramOffline)
{
    struct Case {
        qsizetype size;
        bool online;
    };
    // The limit is inclusive: a body of exactly kVersionAnswerLimit bytes is accepted, and one
    // byte more leaves the program offline.
    const Case cases[] = {
        { TfmWeb::kVersionAnswerLimit, true },
        { TfmWeb::kVersionAnswerLimit + 1, false },
        { 8 * 1024 * 1024, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.size);
        const QByteArray body = paddedVersionFile(c.size);
        ASSERT_EQ(body.size(), c.size);
        server.route("/download/ver.txt", body);
        const auto web = makeWeb();
        EXPECT_EQ(web->isOnline(), c.online);
        EXPECT_EQ(web->versionLines()[1], c.online ? kVersionLines[1] : QString());
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(WebTest, EndlessAnswersStopAtTheLimitAndCountAsFailed)
{
    // The version file and an IES file that never end: each fetch stops once
    // past its limit, long before the time-out would, and fails.
    server.endless("/download/ver.txt");
    const auto offline = makeWeb();
    EXPECT_FALSE(offline->isOnline());
    EXPECT_LT(server.streamedBytes(), 64 * 1024 * 1024);

    server.route("/download/ver.txt", kvtest::fileBytes(kVersionLines));
    server.endless("/data/vesk_haikou/DLN10.IES");
    const auto web = makeWeb();
    ASSERT_TRUE(web->isOnline());
    QStringList lines { QStringLiteral("kept") };
    EXPECT_EQ(web->downloadIes(QStringLiteral("DLN10"), lines), 0);
    EXPECT_EQ(lines, QStringList { QStringLiteral("kept") });
    EXPECT_LT(server.streamedBytes(), 128 * 1024 * 1024);
}

TEST_F(WebTest, IesAnswerBeyondItsLimitIsRefused)
{
    // Valid IES text made long by keyword lines: within the limit it is taken, beyond it not.
    const auto iesOf = [](qsizetype size) {
        QByteArray bytes = kvtest::fileBytes(kIes);
        QByteArray padding;
        const QByteArray line = "[OTHER] " + QByteArray(90, 'p') + "\r\n";
        while (bytes.size() + padding.size() + line.size() <= size)
            padding += line;
        return bytes.insert(bytes.indexOf("TILT="), padding);
    };
    const auto web = makeWeb();
    ASSERT_TRUE(web->isOnline());
    const QByteArray small = iesOf(TfmWeb::kAnswerLimit - 200);
    ASSERT_LE(small.size(), TfmWeb::kAnswerLimit);
    server.route("/data/vesk_haikou/DLN10.IES", small);
    QStringList lines;
    EXPECT_EQ(web->downloadIes(QStringLiteral("DLN10"), lines), 1);
    // More than a thousand lines show the padding was kept, not cut off.
    EXPECT_GT(lines.size(), 1000);

    const QByteArray large = iesOf(TfmWeb::kAnswerLimit + 200);
    ASSERT_GT(large.size(), TfmWeb::kAnswerLimit);
    server.route("/data/vesk_haikou/DLN10.IES", large);
    QStringList kept { QStringLiteral("kept") };
    EXPECT_EQ(web->downloadIes(QStringLiteral("DLN10"), kept), 0);
    EXPECT_EQ(kept, QStringList { QStringLiteral("kept") });
}

TEST_F(WebTest, SlowVersionAnswerWithinTheProgramsTimeOutsKeepsTheProgramOnline)
{
    // The program's own time-outs, against a server that takes half a second.
    server.delay("/download/ver.txt", 500);
    TfmWeb web(TfmWeb::Servers { server.base(), server.base() + QStringLiteral("/web/") }, TfmWeb::Program::Kalvista);
    EXPECT_TRUE(web.isOnline());
    EXPECT_EQ(web.versionLines()[1], kVersionLines[1]);
}

// The catalogue's data-version check at start-up.
class DataVersionTest : public WebTest {
protected:
    void SetUp() override
    {
        WebTest::SetUp();
        cattest::writeData(QStringLiteral("t_hinban2013S.csv"), { version });
        cattest::writeData(
            QStringLiteral("t_lamp2010.csv"), { QStringLiteral("L1,x,LED,LDA7,x,0,810,5000,x,0,x,0.9") });
    }
    // Loads the catalogue with the web window and counts the closes.
    int load(TfmVeskData& data, TfmWeb& web)
    {
        int closes = 0;
        data.setWeb(&web);
        data.setMainWindowCloser([&closes] { ++closes; });
        data.FormCreate();
        return closes;
    }
    kvtest::WorkDir dir;
    QString version = kVersionLines[2];
};

TEST_F(DataVersionTest, SameVersionAsksNothing)
{
    const auto web = makeWeb();
    TfmVeskData data;
    EXPECT_EQ(load(data, *web), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(data.isOnline());
    EXPECT_EQ(data.lampLines().size(), 1);
}

TEST_F(DataVersionTest, AcceptedUpdateClosesTheMainWindowAndLoadsOn)
{
    cattest::writeData(QStringLiteral("t_hinban2013S.csv"), { QStringLiteral("2026/11/01 サンプル版") });
    const auto web = makeWeb();
    TfmVeskData data;
    dialogs.answers = { kv::mrYes };
    // A Yes closes the main window once and marks the update as accepted, yet loading still goes
    // on to read the lamp file.
    EXPECT_EQ(load(data, *web), 1);
    EXPECT_TRUE(data.dataUpdateAccepted());
    EXPECT_EQ(dialogs.messages,
        QStringList { QStringLiteral("データが更新されています\r\nダウンロードページを表示しますか？") });
    EXPECT_EQ(data.lampLines().size(), 1);

    TfmVeskData declined;
    dialogs.answers = { kv::mrNo };
    EXPECT_EQ(load(declined, *web), 0);
    EXPECT_FALSE(declined.dataUpdateAccepted());
}

// Offline (no version file, or our placeholder addresses) the catalogue
// loads an older data version without any question.
TEST_F(DataVersionTest, OfflineStartAsksNothing)
{
    cattest::writeData(QStringLiteral("t_hinban2013S.csv"), { QStringLiteral("older data") });
    server.route("/download/ver.txt", TestHttpServer::Answer { 404, kvtest::fileBytes(kVersionLines), {}, false });
    const auto refused = makeWeb();
    const QByteArray data = qgetenv("VESK_DATA_SERVER");
    const QByteArray webServer = qgetenv("VESK_WEB_SERVER");
    qunsetenv("VESK_DATA_SERVER");
    qunsetenv("VESK_WEB_SERVER");
    // Built while both variables are unset, so it uses the built-in unreachable addresses.
    TfmWeb stock(TfmWeb::Servers::fromEnvironment(), TfmWeb::Program::Kalvista);
    qputenv("VESK_DATA_SERVER", data);
    qputenv("VESK_WEB_SERVER", webServer);
    stock.setShellOpener(&opener);
    for (TfmWeb* web : { refused.get(), &stock }) {
        ASSERT_FALSE(web->isOnline());
        TfmVeskData catalogue;
        EXPECT_EQ(load(catalogue, *web), 0);
        EXPECT_FALSE(catalogue.isOnline());
        EXPECT_FALSE(catalogue.dataUpdateAccepted());
        EXPECT_EQ(catalogue.dataVersion(), QStringLiteral("older data"));
        EXPECT_EQ(catalogue.lampLines().size(), 1);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(opener.urls.isEmpty());
}

TEST_F(DataVersionTest, MissingProductFileSkipsTheCheck)
{
    // Without the product file there is no version to compare: the one message is the missing-file
    // report, not the update question.
    QFile::remove(QStringLiteral("vesk_data/t_hinban2013S.csv"));
    const auto web = makeWeb();
    TfmVeskData data;
    EXPECT_EQ(load(data, *web), 0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_FALSE(dialogs.messages[0].contains(QStringLiteral("データが更新されています")));
}

TEST_F(DataVersionTest, ProductPageThroughTheCatalogue)
{
    const auto web = makeWeb();
    TfmVeskData data;
    load(data, *web);
    RecordingBrowser browser;
    // The catalogue passes the request on to the web object, so the browser ends up at the product
    // page.
    data.showHinbanPage(browser, QStringLiteral("AB100"));
    ASSERT_EQ(browser.urls.size(), 1);
    EXPECT_EQ(browser.urls[0].path(), QStringLiteral("/tool/fromC_search_02.jsp"));
}

} // namespace

namespace {

TEST_F(DataVersionTest, CatalogueUsesTheProgramsOnlineWindowByDefault)
{
    cattest::writeData(QStringLiteral("t_hinban2013S.csv"), { QStringLiteral("older data") });
    const auto web = makeWeb();
    // Without setWeb(), the catalogue is expected to use the global fmWeb, which here is the
    // object makeWeb() just created.
    ASSERT_EQ(fmWeb, web.get());
    TfmVeskData data;
    int closes = 0;
    data.setMainWindowCloser([&closes] { ++closes; });
    dialogs.answers = { kv::mrYes };
    data.FormCreate();
    EXPECT_TRUE(data.isOnline());
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(opener.urls, QList<QUrl> { QUrl(server.base() + QStringLiteral("/web/app/down.htm")) });
}

// Where no browser opens the download page, the planner is told before the
// program ends: the notice comes before the main window is closed.
TEST_F(DataVersionTest, AnUnopenedDownloadPageIsReportedBeforeTheProgramCloses)
{
    cattest::writeData(QStringLiteral("t_hinban2013S.csv"), { QStringLiteral("2026/11/01 サンプル版") });
    const auto web = makeWeb();
    opener.works = false;
    const QString question = QStringLiteral("データが更新されています\r\nダウンロードページを表示しますか？");
    const QString notice = QStringLiteral("ダウンロードページを開けませんでした\r\n") + server.base()
        + QStringLiteral("/web/app/down.htm");
    TfmVeskData data;
    data.setWeb(web.get());
    QStringList seenAtClose;
    // Takes a copy of the messages at the moment of closing, which shows the notice with the
    // address was shown before the close.
    data.setMainWindowCloser([&] { seenAtClose = dialogs.messages; });
    dialogs.answers = { kv::mrYes };
    data.FormCreate();
    EXPECT_TRUE(data.dataUpdateAccepted());
    EXPECT_EQ(opener.urls.size(), 1);
    EXPECT_EQ(seenAtClose, (QStringList { question, notice }));

    // The program update check says the same; an opened page says nothing.
    struct Case {
        bool works;
        QStringList messages;
    };
    const QString program = QStringLiteral("kalvistaが更新されています\r\nダウンロードページを表示しますか？");
    // The program update check ends the same way: a failed open adds the notice after the
    // question, and a successful one adds nothing.
    const Case cases[] = { { false, { program, notice } }, { true, { program } } };
    for (const Case& c : cases) {
        opener.works = c.works;
        dialogs.messages.clear();
        dialogs.answers = { kv::mrYes };
        EXPECT_EQ(web->checkProgramUpdate(QStringLiteral("VESK kalvista Ver.6.10")), 1);
        EXPECT_EQ(dialogs.messages, c.messages) << c.works;
    }
}

} // namespace
