// SPDX-License-Identifier: GPL-3.0-or-later
// The online services over blocking libcurl requests.
#include "catalogue/web.h"

#include "core/iesData.h"
#include "platform/core/codepage.h"
#include "platform/gui/dialogs.h"

#include <QDesktopServices>
#include <QLibrary>
#include <QScopeGuard>

// libcurl is loaded when the first request is made, so that it and the
// libraries it pulls in stay off the programs' start-up. The few functions
// used here go through the loaded library (see the definitions below).
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <algorithm>
#include <mutex>

TfmWeb* fmWeb = nullptr;

namespace {

struct CurlLibrary {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyPerform)(CURL*) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    bool loaded = false;
};

// Loaded once, on first use, from any thread; without it every request fails.
const CurlLibrary& curlLibrary()
{
    static const CurlLibrary library = [] {
        CurlLibrary l;
        QLibrary file(QStringLiteral("curl"), 4);
        file.setLoadHints(QLibrary::PreventUnloadHint);
        if (!file.load())
            return l;
        bool all = true;
        const auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(file.resolve(name));
            all = all && fn;
        };
        get(l.globalInit, "curl_global_init");
        get(l.easyInit, "curl_easy_init");
        get(l.easySetopt, "curl_easy_setopt");
        get(l.easyPerform, "curl_easy_perform");
        get(l.easyGetinfo, "curl_easy_getinfo");
        get(l.easyCleanup, "curl_easy_cleanup");
        get(l.slistAppend, "curl_slist_append");
        get(l.slistFreeAll, "curl_slist_free_all");
        l.loaded = all;
        return l;
    }();
    return library;
}

} // namespace

#undef curl_easy_setopt
#undef curl_easy_getinfo
#define curl_global_init(flags) (curlLibrary().loaded ? curlLibrary().globalInit(flags) : CURLE_FAILED_INIT)
#define curl_easy_init() (curlLibrary().loaded ? curlLibrary().easyInit() : nullptr)
#define curl_easy_setopt(...) curlLibrary().easySetopt(__VA_ARGS__)
#define curl_easy_perform(handle) curlLibrary().easyPerform(handle)
#define curl_easy_getinfo(...) curlLibrary().easyGetinfo(__VA_ARGS__)
#define curl_easy_cleanup(handle) curlLibrary().easyCleanup(handle)
#define curl_slist_append(list, text) curlLibrary().slistAppend(list, text)
#define curl_slist_free_all(list) curlLibrary().slistFreeAll(list)

namespace {

// Our own placeholder hosts: the .invalid domain never resolves, so a stock
// build starts offline at once.
const char* const kDataServer = "http://data.vesk-radaredo.invalid";
const char* const kWebServer = "http://www.vesk-radaredo.invalid";

QString baseFromEnvironment(const char* name, const char* fallback)
{
    QString base = qEnvironmentVariable(name);
    if (base.trimmed().isEmpty())
        base = QString::fromLatin1(fallback);
    while (base.endsWith(u'/'))
        base.chop(1);
    return base;
}

// Percent-encodes a query value or path segment as UTF-8.
QString encoded(const QString& value)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(value));
}

QUrl strictUrl(const QString& text)
{
    return QUrl(text, QUrl::StrictMode);
}

// An answer as it comes in, up to its limit.
struct Body {
    QByteArray bytes;
    qsizetype limit = 0;
};

// libcurl's write callback: a short count stops the transfer, and nothing
// may be thrown through it.
size_t appendBody(char* data, size_t size, size_t count, void* target) noexcept
{
    auto* body = static_cast<Body*>(target);
    const size_t n = size * count;
    if (n > static_cast<size_t>(body->limit - body->bytes.size()))
        return 0;
    try {
        body->bytes.append(data, static_cast<qsizetype>(n));
    } catch (...) {
        return 0;
    }
    return n;
}

void initCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { (void)curl_global_init(CURL_GLOBAL_DEFAULT); });
}

class DesktopOpener final : public ShellOpener {
public:
    bool openUrl(const QUrl& url) override { return QDesktopServices::openUrl(url); }
};

} // namespace

TfmWeb::Servers TfmWeb::Servers::fromEnvironment()
{
    return { baseFromEnvironment("VESK_DATA_SERVER", kDataServer), baseFromEnvironment("VESK_WEB_SERVER", kWebServer) };
}

TfmWeb::TfmWeb(Program program, QObject* parent)
    : TfmWeb(Servers::fromEnvironment(), program, parent)
{
}

TfmWeb::TfmWeb(const Servers& servers, Program program, QObject* parent, int connectTimeoutMs, int totalTimeoutMs,
    int startupTimeoutMs)
    : QObject(parent)
    , servers_(servers)
    , program_(program)
    , connectTimeoutMs_(connectTimeoutMs)
    , totalTimeoutMs_(totalTimeoutMs)
    , startupTimeoutMs_(startupTimeoutMs)
{
    while (servers_.dataBase.endsWith(u'/'))
        servers_.dataBase.chop(1);
    while (servers_.webBase.endsWith(u'/'))
        servers_.webBase.chop(1);
    if (!fmWeb)
        fmWeb = this;
    // The version file comes while the windows are being built: whatever
    // needs it (the online flag, the version lines, any request) waits for it.
    fetch_ = std::thread([this] {
        try {
            fetchAtCreation();
        } catch (...) {
            // Nothing may leave the thread: a fetch that failed leaves the program offline.
            online_ = false;
            versionLines_ = {};
        }
    });
}

TfmWeb::~TfmWeb()
{
    settle();
    if (fmWeb == this)
        fmWeb = nullptr;
}

void TfmWeb::FormCreate()
{
    settle();
    fetchAtCreation();
}

void TfmWeb::fetchAtCreation()
{
    // The first window waits for this fetch: a silent server must not hold
    // it for the full time-out of later requests.
    const auto restore = qScopeGuard([this, connect = connectTimeoutMs_, total = totalTimeoutMs_] {
        connectTimeoutMs_ = connect;
        totalTimeoutMs_ = total;
    });
    connectTimeoutMs_ = std::min(connectTimeoutMs_, startupTimeoutMs_);
    totalTimeoutMs_ = std::min(totalTimeoutMs_, startupTimeoutMs_);
    online_ = fetchVersionLines() == 1;
}

void TfmWeb::settle() const
{
    if (fetch_.joinable())
        fetch_.join();
}

int TfmWeb::fetchVersionInfo()
{
    settle();
    return fetchVersionLines();
}

int TfmWeb::fetchVersionLines()
{
    QStringList answer;
    const int ok
        = getLines(strictUrl(servers_.dataBase + QStringLiteral("/download/ver.txt")), answer, kVersionAnswerLimit);
    versionLines_ = {};
    // A version file of fewer than four lines is no version file: offline.
    if (!ok || answer.size() < 4)
        return 0;
    for (size_t i = 0; i < versionLines_.size(); ++i)
        versionLines_[i] = answer[static_cast<qsizetype>(i)];
    return 1;
}

int TfmWeb::httpGetLines(const QUrl& url, QStringList& lines, qsizetype limit) const
{
    settle();
    return getLines(url, lines, limit);
}

int TfmWeb::getLines(const QUrl& url, QStringList& lines, qsizetype limit) const
{
    if (!url.isValid() || (url.scheme() != QStringLiteral("http") && url.scheme() != QStringLiteral("https")))
        return 0;
    // A name under .invalid never resolves: no need to ask the name server.
    if (url.host().endsWith(QStringLiteral(".invalid"), Qt::CaseInsensitive))
        return 0;
    initCurlOnce();
    CURL* curl = curl_easy_init();
    if (!curl)
        return 0;
    Body body;
    body.limit = std::max<qsizetype>(limit, 0);
    const QByteArray address = url.toEncoded();
    curl_slist* headers = curl_slist_append(nullptr, "Accept: text/html, */*");
    curl_easy_setopt(curl, CURLOPT_URL, address.constData());
    curl_easy_setopt(curl, CURLOPT_HTTPGET, 1L);
    curl_easy_setopt(curl, CURLOPT_HTTPHEADER, headers);
    curl_easy_setopt(curl, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
    curl_easy_setopt(curl, CURLOPT_PROXY, "");
    curl_easy_setopt(curl, CURLOPT_FOLLOWLOCATION, 0L);
    curl_easy_setopt(curl, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(curl, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(connectTimeoutMs_));
    curl_easy_setopt(curl, CURLOPT_TIMEOUT_MS, static_cast<long>(totalTimeoutMs_));
    curl_easy_setopt(curl, CURLOPT_WRITEFUNCTION, appendBody);
    curl_easy_setopt(curl, CURLOPT_WRITEDATA, &body);
    // An answer that announces more than the limit is refused before its body comes.
    curl_easy_setopt(curl, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(body.limit));
    const CURLcode rc = curl_easy_perform(curl);
    long status = 0;
    if (rc == CURLE_OK)
        curl_easy_getinfo(curl, CURLINFO_RESPONSE_CODE, &status);
    curl_slist_free_all(headers);
    curl_easy_cleanup(curl);
    if (rc != CURLE_OK || status < 200 || status > 299)
        return 0;
    lines = kv::splitLines(kv::decodeText(body.bytes));
    return 1;
}

int TfmWeb::checkProgramUpdate(const QString& title)
{
    settle();
    const bool radaredo = program_ == Program::Radaredo;
    const QString& line = versionLines_[radaredo ? 0 : 1];
    if (!online_ || title == line)
        return 0;
    const QString question = radaredo
        ? QStringLiteral("radaredoが更新されています\r\nダウンロードページを表示しますか？")
        : QStringLiteral("kalvistaが更新されています\r\nダウンロードページを表示しますか？");
    if (kv::messageBox(question, kv::MsgButtons::YesNo) != kv::mrYes)
        return 0;
    openDownloadPage();
    return 1;
}

int TfmWeb::checkDataUpdate(const QString& dataVersion)
{
    settle();
    if (!online_ || dataVersion == versionLines_[2])
        return 0;
    if (kv::messageBox(
            QStringLiteral("データが更新されています\r\nダウンロードページを表示しますか？"), kv::MsgButtons::YesNo)
        != kv::mrYes)
        return 0;
    openDownloadPage();
    return 1;
}

void TfmWeb::showProductPage(WebBrowserPanel& browser, const QString& hinban)
{
    settle();
    if (online_)
        browser.navigate(productPageUrl(hinban));
}

int TfmWeb::downloadIes(const QString& name, QStringList& lines)
{
    settle();
    if (!online_)
        return 0;
    QStringList answer;
    if (!httpGetLines(iesUrl(name), answer))
        return 0;
    // Only an answer that reads as IES text counts; an error page does not.
    iesData check;
    if (check.parseIesLines(answer) != 1)
        return 0;
    lines = answer;
    return 1;
}

void TfmWeb::openToolbox(const QString& list)
{
    const QUrl url = toolboxUrl(list);
    if (!url.isValid()) {
        kv::messageBox(QStringLiteral("インターネットに接続された状態でご利用下さい"));
        return;
    }
    openInBrowser(url);
}

QUrl TfmWeb::productPageUrl(const QString& hinban) const
{
    return strictUrl(servers_.dataBase + QStringLiteral("/tool/fromC_search_02.jsp?hinban=") + encoded(hinban));
}

QUrl TfmWeb::iesUrl(const QString& name) const
{
    return strictUrl(servers_.dataBase + QStringLiteral("/data/vesk_haikou/") + encoded(name) + QStringLiteral(".IES"));
}

QUrl TfmWeb::toolboxUrl(const QString& list) const
{
    return strictUrl(servers_.dataBase + QStringLiteral("/vesk_toolbox.jsp?listE=") + encoded(list));
}

QUrl TfmWeb::downloadPageUrl() const
{
    return strictUrl(servers_.webBase + QStringLiteral("/app/down.htm"));
}

void TfmWeb::openDownloadPage()
{
    // The program ends after this: where no browser takes the page, the
    // planner is told where it is before the window goes.
    const QUrl url = downloadPageUrl();
    if (!openInBrowser(url))
        kv::messageBox(QStringLiteral("ダウンロードページを開けませんでした\r\n") + url.toString());
}

bool TfmWeb::openInBrowser(const QUrl& url)
{
    if (opener_)
        return opener_->openUrl(url);
    DesktopOpener desktop;
    return desktop.openUrl(url);
}
