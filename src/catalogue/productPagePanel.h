// SPDX-License-Identifier: GPL-3.0-or-later
// The product-page panel of the selection window: an embedded browser where
// one can start, otherwise a label that says the page could not be shown,
// with its address.
#pragma once

#include "catalogue/productPageBrowser.h"
#include "catalogue/web.h"

#include <QStringList>
#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QTimer;
class QStackedLayout;

namespace kv {

/**
 * The browser plug-in kv_productpage, looked for in a list of folders and
 * loaded at its first use. When it is not there, or is refused (Qt refuses
 * one of another Qt version or build key, the panel one of another
 * interface), the log says so once and every panel shows addresses.
 */
class BrowserPlugin {
public:
    explicit BrowserPlugin(QStringList folders);
    /** The programs': next to the program, then in Qt's library paths (where the tests add the build's). */
    static BrowserPlugin& ofThisProgram();

    /** The plug-in's file in the folders, else "". */
    QString path() const;
    /** The plug-in, loaded at the first call; nullptr when there is none to use. */
    ProductPageBrowserPlugin* load();

private:
    QStringList folders_;
    bool tried_ = false;
    ProductPageBrowserPlugin* plugin_ = nullptr;
};

} // namespace kv

/**
 * Shows the pages the online service sends it. The browser (the plug-in
 * kv_productpage) is loaded and started at the first navigation; where it is
 * not built, cannot be loaded or cannot start (or was turned off for this
 * panel), and whenever a page fails to load, the panel says that the page
 * could not be shown, with its address, in a label of plain text. A link the
 * page refuses goes to the default browser when it is a web address.
 */
class TProductPagePanel final : public QWidget, public WebBrowserPanel, private kv::ProductPageEvents {
    Q_OBJECT
public:
    /** Makes a browser view under the given parent (nullptr when none can be made). */
    using BrowserFactory = std::function<kv::ProductPageBrowser*(
        QWidget* parent, const kv::BrowserSettings&, kv::ProductPageEvents& events)>;

    /** The label's first line where a page could not be shown; the address follows. */
    static const QString kNotShown;

    explicit TProductPagePanel(QWidget* parent = nullptr);
    ~TProductPagePanel() override;

    void navigate(const QUrl& url) override;

    /** True when this build made the browser plug-in. */
    static bool browserBuiltIn();
    /** The plug-in's file where the programs find it, else "". */
    static QString browserPluginPath();
    /**
     * The browser's set-up. Its sandbox is off for the superuser (the engine
     * refuses it there) or when the environment turns it off; then pages run
     * no scripts and stay on the maker's host.
     */
    static kv::BrowserSettings browserSettings(bool superuser, bool sandboxOffInEnvironment);
    /** As above for this process. */
    static kv::BrowserSettings browserSettingsForThisProcess();
    /** Whether a link the page refused may go to the default browser: web addresses only. */
    static bool mayHandToDesktop(const QUrl& url);

    /**
     * Readies the window for the browser before the window is first shown:
     * the browser draws through OpenGL, and a window that only learns this
     * when the first page comes is made anew by the platform (a new window
     * that the window system places again). Does nothing where the browser
     * cannot start or the platform has no OpenGL. True when readied.
     */
    bool prepareWindowForBrowser();
    /** Turns the browser off for this panel: every page shows as its address. */
    void setBrowserAllowed(bool allowed) { browserAllowed_ = allowed; }
    /** Makes the browser with @p factory instead of the plug-in. */
    void setBrowserFactory(BrowserFactory factory) { factory_ = std::move(factory); }
    /**
     * How long a page may take to load before the panel says it could not
     * be shown (milliseconds; the total time-out of the other requests).
     */
    void setPageTimeout(int ms);
    /** Takes the browser from @p plugin (not owned) instead of the programs' one. */
    void setBrowserPlugin(kv::BrowserPlugin* plugin) { plugin_ = plugin; }
    /** True while the pages go to the browser (it has been started and is alive). */
    bool usesBrowser() const { return browser_ != nullptr; }
    /** True while the label is what the panel shows. */
    bool showsFallback() const;
    /** The browser view while it is in use, else nullptr. */
    kv::ProductPageBrowser* browser() const { return browser_; }

    /** The address last asked for. */
    QUrl currentUrl() const { return url_; }
    /** The title of the loaded page ("" in the label or before a page loaded). */
    QString pageTitle() const;
    /** The text the label shows: the address while a page loads, else kNotShown and the address. */
    QString fallbackText() const;

signals:
    /** A navigation ended; @p ok is false when the page did not load (always true for the label). */
    void pageLoaded(bool ok);

private:
    void pageLoadFinished(bool ok) override;
    void pageCrashed() override;
    void linkRefused(const QUrl& url) override;

    bool startBrowser();
    /** The label in front: the address, after kNotShown when @p notShown (the page could not be shown). */
    void showLabel(bool notShown);
    /** The plug-in set for this panel, else the programs' one. */
    kv::BrowserPlugin& browserPlugin() const { return plugin_ ? *plugin_ : kv::BrowserPlugin::ofThisProgram(); }
    void useFallback();
    /** The page asked for did not load in time: kNotShown, and its late end is not waited for. */
    void pageTimedOut();

    QStackedLayout* stack_ = nullptr;
    QTimer* loadTimer_ = nullptr;
    bool loadTimedOut_ = false;
    QLabel* label_ = nullptr;
    kv::ProductPageBrowser* browser_ = nullptr; ///< the view, a child of this panel
    BrowserFactory factory_;
    kv::BrowserPlugin* plugin_ = nullptr; ///< nullptr: the programs' one
    QUrl url_;
    bool browserAllowed_ = true;
    bool browserFailed_ = false;
};
