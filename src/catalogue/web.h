// SPDX-License-Identifier: GPL-3.0-or-later
// The online services: version and data-version checks, the product page,
// IES downloads and the toolbox page, over HTTP GET requests.
#pragma once

#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

#include <array>
#include <thread>

/** The embedded browser the product page is shown in. */
class WebBrowserPanel {
public:
    virtual ~WebBrowserPanel() = default;
    /** Starts showing @p url; a later call replaces an unfinished one. */
    virtual void navigate(const QUrl& url) = 0;
};

/** Opens an address in the default browser. */
class ShellOpener {
public:
    virtual ~ShellOpener() = default;
    /** Returns false when the address could not be handed on. */
    virtual bool openUrl(const QUrl& url) = 0;
};

/**
 * The hidden online window `fmWeb`. Its creation fetches the version file
 * once (on a thread of its own, waited for by the first use, within the
 * start-up bound); the online flag it sets never changes afterwards. Every
 * request is a GET with a connect and a total time-out; only a 2xx answer
 * counts. A request made later, while the planner works, runs off the window
 * thread: the windows stay painted, and after half a second a progress
 * dialog offers Cancel. A cancelled request returns no answer, as a failed
 * one does; lastRequestCancelled() tells the two apart.
 */
class TfmWeb : public QObject {
    Q_OBJECT
public:
    /** The program the window runs in: the update check compares its own version line. */
    enum class Program { Kalvista, Radaredo };

    /** Base addresses of the maker's data server and web server (no final '/'). */
    struct Servers {
        QString dataBase;
        QString webBase;
        /** The fixed addresses, overridden by VESK_DATA_SERVER and VESK_WEB_SERVER. */
        static Servers fromEnvironment();
    };

    static constexpr int kConnectTimeoutMs = 5000;
    static constexpr int kTotalTimeoutMs = 20000;
    /**
     * The version file is fetched while the first window waits for it: a
     * server that does not answer within this time counts as offline.
     */
    static constexpr int kStartupTimeoutMs = 3000;
    /** The largest answer taken for the version file (a few short lines). */
    static constexpr qsizetype kVersionAnswerLimit = 16 * 1024;
    /** The largest answer taken for an IES file or any other request. */
    static constexpr qsizetype kAnswerLimit = 4 * 1024 * 1024;

    /** Creates the window on the servers of the environment and fetches the version file. */
    explicit TfmWeb(Program program = Program::Kalvista, QObject* parent = nullptr);
    /** As above on @p servers; time-outs in milliseconds (@p startupTimeoutMs bounds the version fetch). */
    TfmWeb(const Servers& servers, Program program, QObject* parent = nullptr, int connectTimeoutMs = kConnectTimeoutMs,
        int totalTimeoutMs = kTotalTimeoutMs, int startupTimeoutMs = kStartupTimeoutMs);
    ~TfmWeb() override;

    /**
     * GET of @p url into @p lines; 1 on success, 0 on any failure (lines
     * unchanged), on Cancel, and while another request is waited for. An
     * answer longer than @p limit bytes is a failure: the transfer stops as
     * soon as it is known to be too long.
     */
    int httpGetLines(const QUrl& url, QStringList& lines, qsizetype limit = kAnswerLimit);
    /**
     * Whether the planner cancelled the wait of the last request (Cancel,
     * Escape, the close box, or the program ending): nothing more is said of
     * it, unlike a failure.
     */
    bool lastRequestCancelled() const { return cancelled_; }
    /** 1 when the program's version line differs and the planner opened the download page, else 0. */
    int checkProgramUpdate(const QString& title);
    /** 1 when the data version differs from version line 2 and the planner opened the download page, else 0. */
    int checkDataUpdate(const QString& dataVersion);
    /** Shows the product page of @p hinban in @p browser when online; offline the browser keeps its page. */
    void showProductPage(WebBrowserPanel& browser, const QString& hinban);
    /** The IES file of distribution code @p name into @p lines; 1 when it came as IES text, else 0. */
    int downloadIes(const QString& name, QStringList& lines);
    /** Opens the toolbox page for @p list in the default browser, online or not. */
    void openToolbox(const QString& list);

    /** The online flag; waits for the version fetch of the creation first (at most the start-up bound). */
    bool isOnline() const
    {
        waitForVersionFetch();
        return online_;
    }
    /** The version lines; waits for the version fetch of the creation first (at most the start-up bound). */
    const std::array<QString, 4>& versionLines() const
    {
        waitForVersionFetch();
        return versionLines_;
    }
    const Servers& servers() const { return servers_; }

    /** The address of the product page, the IES file, the toolbox page and the download page. */
    QUrl productPageUrl(const QString& hinban) const;
    QUrl iesUrl(const QString& name) const;
    QUrl toolboxUrl(const QString& list) const;
    QUrl downloadPageUrl() const;

    /** The opener of the default browser (not owned; nullptr brings back the desktop's). */
    void setShellOpener(ShellOpener* opener) { opener_ = opener; }

private:
    /** Blocks until the version fetch the creation started has ended. */
    void waitForVersionFetch() const;
    /** Fetches the version file into the four version lines under the start-up bound; 1 on success, else 0. */
    int fetchVersionInfo();
    /** A request while the planner works: waited for with progress and Cancel; @p what says what is fetched. */
    int requestLines(const QUrl& url, QStringList& lines, qsizetype limit, const QString& what);
    bool openInBrowser(const QUrl& url);
    /** Opens the download page; says so when no browser takes it. */
    void openDownloadPage();

    Servers servers_;
    Program program_;
    int connectTimeoutMs_;
    int totalTimeoutMs_;
    int startupTimeoutMs_;
    bool online_ = false;
    std::array<QString, 4> versionLines_;
    ShellOpener* opener_ = nullptr;
    bool requesting_ = false; ///< a request is being waited for
    bool cancelled_ = false; ///< the planner cancelled the wait of the last request
    mutable std::thread fetch_; ///< the version fetch of the creation, until it is waited for
};

/** The program's online window (nullptr before it is created). */
extern TfmWeb* fmWeb;
