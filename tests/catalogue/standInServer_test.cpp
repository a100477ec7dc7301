// SPDX-License-Identifier: GPL-3.0-or-later
// The programs' online services against the bundled stand-in server, served
// by an ordinary HTTP server from data/standin.
#include "catalogue/veskData.h"
#include "catalogue/web.h"

#include "catalogue_fixture.h"
#include "platform/core/stringlist.h"
#include "support/loopback_server.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

namespace {

class StandInTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        // An empty base means the server could not be started at all, so the test is skipped
        // rather than failed; a base that never answers fails instead.
        if (server.base().isEmpty())
            GTEST_SKIP() << "python3 is not installed";
        ASSERT_TRUE(server.up()) << "the stand-in server did not come up";
        base = server.base();
    }

    QString base;
    kvtest::StandInServer server;
    // Records every message the code under test shows and hands out the answers scripted in
    // answers; an empty messages list means no question was asked.
    kvtest::ScriptedDialogs dialogs;
};

TEST_F(StandInTest, VersionChecksAndIesDownload)
{
    TfmWeb web(TfmWeb::Servers { base, base }, TfmWeb::Program::Kalvista);
    ASSERT_TRUE(web.isOnline());
    EXPECT_EQ(web.checkProgramUpdate(QStringLiteral("VESK kalvista Ver.6.11")), 0);
    TfmWeb radaredo(TfmWeb::Servers { base, base }, TfmWeb::Program::Radaredo);
    EXPECT_EQ(radaredo.checkProgramUpdate(QStringLiteral("VESK Radaredo Ver.3.21")), 0);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    QStringList lines;
    // downloadIes returns 1 and the lines of the matching file under data/vesk_haikou.
    ASSERT_EQ(web.downloadIes(QStringLiteral("DLN10"), lines), 1);
    QStringList file;
    ASSERT_TRUE(kv::loadLines(kvtest::dataDir() + QStringLiteral("/standin/data/vesk_haikou/DLN10.IES"), file));
    EXPECT_EQ(lines, file);
    // An unknown distribution code gives 0.
    EXPECT_EQ(web.downloadIes(QStringLiteral("NOPE1"), lines), 0);
}

TEST_F(StandInTest, PagesAreServed)
{
    TfmWeb web(TfmWeb::Servers { base, base }, TfmWeb::Program::Kalvista);
    // Each page must come back with result 1 and a closing html tag, so a cut-off page fails too.
    for (const QUrl& url : { web.productPageUrl(QStringLiteral("KVD1010")),
             web.toolboxUrl(QStringLiteral("KVD1010,KVS3008")), web.downloadPageUrl() }) {
        QStringList page;
        ASSERT_EQ(web.httpGetLines(url, page), 1) << url.toString().toStdString();
        EXPECT_TRUE(page.join(u'\n').contains(QStringLiteral("</html>"))) << url.toString().toStdString();
    }
}

TEST_F(StandInTest, SampleCatalogueIsUpToDate)
{
    kvtest::WorkDir dir(true);
    TfmWeb web(TfmWeb::Servers { base, base }, TfmWeb::Program::Kalvista);
    TfmVeskData data;
    int closes = 0;
    data.setWeb(&web);
    // The closer only counts calls, so a load that decides to close the main window is visible as
    // closes > 0.
    data.setMainWindowCloser([&closes] { ++closes; });
    data.FormCreate();
    EXPECT_TRUE(data.isOnline());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(closes, 0);
    EXPECT_FALSE(data.findLampRows(QStringLiteral("KVD1010")).isEmpty());
}

// Opens nothing; records what the programs would show in the default browser.
class RecordingOpener final : public ShellOpener {
public:
    // Returning true lets the caller treat the page as opened.
    bool openUrl(const QUrl& url) override
    {
        urls << url;
        return true;
    }
    QList<QUrl> urls;
};

// Sets an environment variable for the scope of a test and puts back the old value.
class ScopedEnv {
public:
    // had_ and old_ are read before qputenv overwrites the variable, since the destructor needs
    // the previous state.
    ScopedEnv(const char* name, const QString& value)
        : name_(name)
        , had_(qEnvironmentVariableIsSet(name))
        , old_(qgetenv(name))
    {
        qputenv(name, value.toUtf8());
    }
    ~ScopedEnv()
    {
        // A variable that was unset before is unset again, not left set to an empty value.
        if (had_)
            qputenv(name_, old_);
        else
            qunsetenv(name_);
    }
    // A copy would restore the old value a second time, from its own destructor.
    ScopedEnv(const ScopedEnv&) = delete;
    ScopedEnv& operator=(const ScopedEnv&) = delete;

private:
    const char* name_;
    bool had_;
    QByteArray old_;
};

// The programs take the servers from VESK_DATA_SERVER and VESK_WEB_SERVER,
// as the README's start line sets them for the stand-in.
TEST_F(StandInTest, EnvironmentPointsTheProgramsAtTheStandIn)
{
    const ScopedEnv data("VESK_DATA_SERVER", base);
    // The web server is given with a trailing slash, yet the expected download URL has a single
    // slash before app, so the slash must not be doubled.
    const ScopedEnv webServer("VESK_WEB_SERVER", base + QStringLiteral("/"));
    // Without explicit Servers the constructor takes both servers from the two environment
    // variables set above.
    TfmWeb web(TfmWeb::Program::Kalvista);
    ASSERT_TRUE(web.isOnline());
    RecordingOpener opener;
    web.setShellOpener(&opener);
    QStringList version;
    ASSERT_TRUE(kv::loadLines(kvtest::dataDir() + QStringLiteral("/standin/download/ver.txt"), version));
    ASSERT_EQ(version.size(), 4);
    // The first four version lines read from the server must equal ver.txt line by line.
    for (size_t i = 0; i < 4; ++i)
        EXPECT_EQ(web.versionLines()[i], version[static_cast<qsizetype>(i)]) << i;

    // An older program: the question, and on yes the stand-in's download page.
    const QString question = QStringLiteral("kalvistaが更新されています\r\nダウンロードページを表示しますか？");
    // Answers are used in order: No on the first check returns 0 and opens nothing, Yes on the
    // second returns 1 and opens the download page; both checks ask the same question.
    dialogs.answers = { kv::mrNo, kv::mrYes };
    EXPECT_EQ(web.checkProgramUpdate(QStringLiteral("VESK kalvista Ver.6.10")), 0);
    EXPECT_TRUE(opener.urls.isEmpty());
    EXPECT_EQ(web.checkProgramUpdate(QStringLiteral("VESK kalvista Ver.6.10")), 1);
    EXPECT_EQ(dialogs.messages, QStringList(2, question));
    ASSERT_EQ(opener.urls, QList<QUrl> { QUrl(base + QStringLiteral("/app/down.htm")) });
    QStringList page;
    EXPECT_EQ(web.httpGetLines(opener.urls[0], page), 1);

    // An older catalogue: the data question at load; yes closes the main window.
    kvtest::WorkDir dir(true);
    QStringList products;
    ASSERT_TRUE(kv::loadLines(QStringLiteral("vesk_data/t_hinban2013S.csv"), products));
    // The first line of the product file is its version line and matches the third line of
    // ver.txt; replacing it makes the load see an older catalogue.
    ASSERT_EQ(products[0], version[2]);
    products[0] = QStringLiteral("VESK SAMPLE DATA 2026/11/01");
    cattest::writeData(QStringLiteral("t_hinban2013S.csv"), products);
    dialogs.messages.clear();
    // One Yes: the load asks the data question once, closes the main window once and opens the
    // same download page.
    dialogs.answers = { kv::mrYes };
    opener.urls.clear();
    TfmVeskData catalogue;
    int closes = 0;
    catalogue.setWeb(&web);
    catalogue.setMainWindowCloser([&closes] { ++closes; });
    catalogue.FormCreate();
    EXPECT_EQ(dialogs.messages,
        QStringList { QStringLiteral("データが更新されています\r\nダウンロードページを表示しますか？") });
    EXPECT_EQ(closes, 1);
    EXPECT_EQ(opener.urls, QList<QUrl> { QUrl(base + QStringLiteral("/app/down.htm")) });

    // The IES file of a sample distribution code comes from the stand-in.
    QStringList ies;
    // WW003 is fetched the same way as DLN10 and must match its file byte for byte as lines.
    ASSERT_EQ(web.downloadIes(QStringLiteral("WW003"), ies), 1);
    QStringList file;
    ASSERT_TRUE(kv::loadLines(kvtest::dataDir() + QStringLiteral("/standin/data/vesk_haikou/WW003.IES"), file));
    EXPECT_EQ(ies, file);
}

} // namespace
