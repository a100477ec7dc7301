// SPDX-License-Identifier: GPL-3.0-or-later
// The online services over libcurl.
#include "catalogue/web.h"

#include "core/iesData.h"
#include "platform/core/codepage.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/progressWait.h"

#include <QDesktopServices>
#include <QLibrary>
#include <QScopeGuard>

// libcurl is loaded when the first request is made, so that it and the
// libraries it pulls in stay off the programs' start-up: its header gives the
// types and constants, and the few functions used here are called through
// the loaded library (CurlLibrary).
#define CURL_DISABLE_TYPECHECK
#include <curl/curl.h>

#include <algorithm>
#include <atomic>

TfmWeb* fmWeb = nullptr;

namespace {

// The functions of libcurl used here, resolved in the loaded library;
// loaded only when every one of them was found.
struct CurlLibrary {
    CURLcode (*globalInit)(long) = nullptr;
    CURL* (*easyInit)() = nullptr;
    CURLcode (*easySetopt)(CURL*, CURLoption, ...) = nullptr;
    CURLcode (*easyGetinfo)(CURL*, CURLINFO, ...) = nullptr;
    void (*easyCleanup)(CURL*) = nullptr;
    curl_slist* (*slistAppend)(curl_slist*, const char*) = nullptr;
    void (*slistFreeAll)(curl_slist*) = nullptr;
    CURLM* (*multiInit)() = nullptr;
    CURLMcode (*multiAddHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiRemoveHandle)(CURLM*, CURL*) = nullptr;
    CURLMcode (*multiPerform)(CURLM*, int*) = nullptr;
    CURLMcode (*multiPoll)(CURLM*, curl_waitfd*, unsigned int, int, int*) = nullptr;
    CURLMcode (*multiWakeup)(CURLM*) = nullptr;
    CURLMsg* (*multiInfoRead)(CURLM*, int*) = nullptr;
    CURLMcode (*multiCleanup)(CURLM*) = nullptr;
    bool loaded = false;
};

// Loaded and initialised once, on first use, from any thread; without it
// every request fails as offline, which the log says once.
const CurlLibrary& curlLibrary()
{
    static const CurlLibrary library = [] {
        CurlLibrary l;
        QLibrary file(QStringLiteral("curl"), 4);
        file.setLoadHints(QLibrary::PreventUnloadHint);
        if (!file.load()) {
            qWarning("network: libcurl cannot be loaded (%s): every request fails as offline",
                qPrintable(file.errorString()));
            return l;
        }
        QStringList missing;
        const auto get = [&](auto& fn, const char* name) {
            fn = reinterpret_cast<std::remove_reference_t<decltype(fn)>>(file.resolve(name));
            if (!fn)
                missing << QString::fromLatin1(name);
        };
        get(l.globalInit, "curl_global_init");
        get(l.easyInit, "curl_easy_init");
        get(l.easySetopt, "curl_easy_setopt");
        get(l.easyGetinfo, "curl_easy_getinfo");
        get(l.easyCleanup, "curl_easy_cleanup");
        get(l.slistAppend, "curl_slist_append");
        get(l.slistFreeAll, "curl_slist_free_all");
        get(l.multiInit, "curl_multi_init");
        get(l.multiAddHandle, "curl_multi_add_handle");
        get(l.multiRemoveHandle, "curl_multi_remove_handle");
        get(l.multiPerform, "curl_multi_perform");
        get(l.multiPoll, "curl_multi_poll");
        get(l.multiWakeup, "curl_multi_wakeup");
        get(l.multiInfoRead, "curl_multi_info_read");
        get(l.multiCleanup, "curl_multi_cleanup");
        l.loaded = missing.isEmpty();
        if (l.loaded)
            (void)l.globalInit(CURL_GLOBAL_DEFAULT);
        else
            qWarning("network: %s lacks %s: every request fails as offline", qPrintable(file.fileName()),
                qPrintable(missing.join(QStringLiteral(", "))));
        return l;
    }();
    return library;
}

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

// Only plain web addresses are asked for. A name under .invalid never
// resolves: no need to ask the name server.
bool requestable(const QUrl& url)
{
    return url.isValid() && (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"))
        && !url.host().endsWith(QStringLiteral(".invalid"), Qt::CaseInsensitive);
}

// The connect and total time-out of one request, in milliseconds.
struct TimeOuts {
    int connectMs = 0;
    int totalMs = 0;
};

// One GET. run() transfers on the calling thread until the answer is whole,
// fails or times out, or until interrupt() is called from another thread.
class Transfer {
public:
    Transfer(const QUrl& url, qsizetype limit, TimeOuts timeOuts)
        : address_(url.toEncoded())
    {
        if (!curl_.loaded)
            return;
        easy_ = curl_.easyInit();
        multi_ = curl_.multiInit();
        if (!easy_ || !multi_)
            return;
        body_.limit = std::max<qsizetype>(limit, 0);
        headers_ = curl_.slistAppend(nullptr, "Accept: text/html, */*");
        curl_.easySetopt(easy_, CURLOPT_URL, address_.constData());
        curl_.easySetopt(easy_, CURLOPT_HTTPGET, 1L);
        curl_.easySetopt(easy_, CURLOPT_HTTPHEADER, headers_);
        curl_.easySetopt(easy_, CURLOPT_USERAGENT, "Mozilla/3.0 (compatible; Indy Library)");
        curl_.easySetopt(easy_, CURLOPT_PROXY, "");
        curl_.easySetopt(easy_, CURLOPT_FOLLOWLOCATION, 0L);
        curl_.easySetopt(easy_, CURLOPT_NOSIGNAL, 1L);
        curl_.easySetopt(easy_, CURLOPT_CONNECTTIMEOUT_MS, static_cast<long>(timeOuts.connectMs));
        curl_.easySetopt(easy_, CURLOPT_TIMEOUT_MS, static_cast<long>(timeOuts.totalMs));
        curl_.easySetopt(easy_, CURLOPT_WRITEFUNCTION, appendBody);
        curl_.easySetopt(easy_, CURLOPT_WRITEDATA, &body_);
        // An answer that announces more than the limit is refused before its body comes.
        curl_.easySetopt(easy_, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(body_.limit));
        added_ = curl_.multiAddHandle(multi_, easy_) == CURLM_OK;
    }
    ~Transfer()
    {
        if (added_)
            curl_.multiRemoveHandle(multi_, easy_);
        if (headers_)
            curl_.slistFreeAll(headers_);
        if (easy_)
            curl_.easyCleanup(easy_);
        if (multi_)
            curl_.multiCleanup(multi_);
    }
    Transfer(const Transfer&) = delete;
    Transfer& operator=(const Transfer&) = delete;

    /** True when a whole 2xx answer came; false on any failure and when interrupted. */
    bool run()
    {
        if (!added_)
            return false;
        int running = 0;
        CURLMcode mc = curl_.multiPerform(multi_, &running);
        while (mc == CURLM_OK && running > 0 && !stop_) {
            // Wakes for the transfer's sockets, its time-outs and interrupt().
            mc = curl_.multiPoll(multi_, nullptr, 0, 1000, nullptr);
            if (mc == CURLM_OK && !stop_)
                mc = curl_.multiPerform(multi_, &running);
        }
        if (mc != CURLM_OK || stop_)
            return false;
        CURLcode rc = CURLE_FAILED_INIT;
        int left = 0;
        while (const CURLMsg* m = curl_.multiInfoRead(multi_, &left)) {
            if (m->msg == CURLMSG_DONE && m->easy_handle == easy_)
                rc = m->data.result;
        }
        long status = 0;
        if (rc == CURLE_OK)
            curl_.easyGetinfo(easy_, CURLINFO_RESPONSE_CODE, &status);
        return rc == CURLE_OK && status >= 200 && status <= 299;
    }

    /** Makes run() return false at once; from any thread while run() runs. */
    void interrupt()
    {
        stop_ = true;
        // A multi handle exists only when the library was loaded whole.
        if (multi_)
            curl_.multiWakeup(multi_);
    }

    const QByteArray& body() const { return body_.bytes; }

private:
    const CurlLibrary& curl_ = curlLibrary();
    QByteArray address_;
    Body body_;
    CURL* easy_ = nullptr;
    CURLM* multi_ = nullptr;
    curl_slist* headers_ = nullptr;
    bool added_ = false;
    std::atomic<bool> stop_ { false };
};

QStringList linesOf(const QByteArray& bytes)
{
    return kv::splitLines(kv::decodeText(bytes));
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
    // The version file comes while the windows are being built: whatever
    // needs it (the online flag, the version lines, any request) waits for it.
    fetch_ = std::thread([this] {
        try {
            online_ = fetchVersionInfo() == 1;
        } catch (...) {
            // Nothing may leave the thread: a fetch that failed leaves the program offline.
            online_ = false;
            versionLines_ = {};
        }
    });
    // Named only once the fetch runs: a thread that cannot start throws out
    // of the constructor and must leave no global behind.
    if (!fmWeb)
        fmWeb = this;
}

TfmWeb::~TfmWeb()
{
    waitForVersionFetch();
    if (fmWeb == this)
        fmWeb = nullptr;
}

void TfmWeb::waitForVersionFetch() const
{
    if (fetch_.joinable())
        fetch_.join();
}

int TfmWeb::fetchVersionInfo()
{
    versionLines_ = {};
    const QUrl url = strictUrl(servers_.dataBase + QStringLiteral("/download/ver.txt"));
    if (!requestable(url))
        return 0;
    // The first window waits for this fetch: a silent server must not hold
    // it for the full time-out of later requests.
    Transfer transfer(url, kVersionAnswerLimit,
        { std::min(connectTimeoutMs_, startupTimeoutMs_), std::min(totalTimeoutMs_, startupTimeoutMs_) });
    if (!transfer.run())
        return 0;
    const QStringList answer = linesOf(transfer.body());
    // A version file of fewer than four lines is no version file: offline.
    if (answer.size() < 4)
        return 0;
    for (size_t i = 0; i < versionLines_.size(); ++i)
        versionLines_[i] = answer[static_cast<qsizetype>(i)];
    return 1;
}

int TfmWeb::httpGetLines(const QUrl& url, QStringList& lines, qsizetype limit)
{
    return requestLines(url, lines, limit, QStringLiteral("サーバーに接続しています..."));
}

int TfmWeb::requestLines(const QUrl& url, QStringList& lines, qsizetype limit, const QString& what)
{
    waitForVersionFetch();
    cancelled_ = false;
    // One request at a time: while it is waited for, nothing the planner
    // does reaches the windows, and nothing else may start another under it.
    if (requesting_ || !requestable(url))
        return 0;
    Transfer transfer(url, limit, { connectTimeoutMs_, totalTimeoutMs_ });
    bool answered = false;
    requesting_ = true;
    const auto done = qScopeGuard([this] { requesting_ = false; });
    const bool waited = kv::waitWithProgress({ .text = what, .interrupt = [&] { transfer.interrupt(); } },
        [&](const kv::WaitProgress&) { answered = transfer.run(); });
    // Cancelled, it brings no answer, as a failed request does; the caller tells the two apart.
    cancelled_ = !waited;
    if (!waited || !answered)
        return 0;
    lines = linesOf(transfer.body());
    return 1;
}

int TfmWeb::checkProgramUpdate(const QString& title)
{
    waitForVersionFetch();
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
    waitForVersionFetch();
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
    if (isOnline())
        browser.navigate(productPageUrl(hinban));
}

int TfmWeb::downloadIes(const QString& name, QStringList& lines)
{
    cancelled_ = false;
    if (!isOnline())
        return 0;
    QStringList answer;
    if (!requestLines(iesUrl(name), answer, kAnswerLimit, QStringLiteral("IESファイルをダウンロードしています...")))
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
