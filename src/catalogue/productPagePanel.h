// SPDX-License-Identifier: GPL-3.0-or-later
// The product-page panel of the selection window: an embedded browser where
// one can start, otherwise a label with the page's address.
#pragma once

#include "catalogue/productPageBrowser.h"
#include "catalogue/web.h"

#include <QUrl>
#include <QWidget>

#include <functional>

class QLabel;
class QStackedLayout;

/**
 * Shows the pages the online service sends it. The browser (the plug-in
 * kv_productpage) is loaded and started at the first navigation; where it is
 * not built, cannot be loaded or cannot start (or was turned off for this
 * panel), and whenever a page fails to load, the panel shows the address in
 * a plain label instead.
 */
class TProductPagePanel final : public QWidget, public WebBrowserPanel {
    Q_OBJECT
public:
    /** Makes a browser view under the given parent (nullptr when none can be made). */
    using BrowserFactory = std::function<kv::ProductPageBrowser*(QWidget* parent, const kv::BrowserSettings&)>;

    explicit TProductPagePanel(QWidget* parent = nullptr);
    ~TProductPagePanel() override;

    void navigate(const QUrl& url) override;

    /** True when this build made the browser plug-in. */
    static bool browserBuiltIn();
    /** The plug-in's file where it is found (next to the program, or in the build tree), else "". */
    static QString browserPluginPath();
    /**
     * The browser's set-up. Its sandbox is off for the superuser (the engine
     * refuses it there) or when the environment turns it off; then pages run
     * no scripts and stay on the maker's host.
     */
    static kv::BrowserSettings browserSettings(bool superuser, bool sandboxOffInEnvironment);
    /** As above for this process (switches the sandbox off where it cannot run). */
    static kv::BrowserSettings browserSettingsForThisProcess();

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
    /** True while the pages go to the browser (it has been started and is alive). */
    bool usesBrowser() const { return browser_ != nullptr; }
    /** True while the label with the address is what the panel shows. */
    bool showsFallback() const;
    /** The browser view while it is in use, else nullptr. */
    kv::ProductPageBrowser* browser() const { return browser_; }

    /** The address last asked for. */
    QUrl currentUrl() const { return url_; }
    /** The title of the loaded page ("" in the label or before a page loaded). */
    QString pageTitle() const;
    /** The text the label shows (the address when the browser is not in use). */
    QString fallbackText() const;

signals:
    /** A navigation ended; @p ok is false when the page did not load (always true for the label). */
    void pageLoaded(bool ok);

private:
    bool startBrowser();
    void showAddress();
    void useFallback();

    QStackedLayout* stack_ = nullptr;
    QLabel* label_ = nullptr;
    kv::ProductPageBrowser* browser_ = nullptr; ///< the view, a child of this panel
    BrowserFactory factory_;
    QUrl url_;
    bool browserAllowed_ = true;
    bool browserFailed_ = false;
};
