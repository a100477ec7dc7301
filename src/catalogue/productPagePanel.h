// SPDX-License-Identifier: GPL-3.0-or-later
// The product-page panel of the selection window: an embedded browser where
// one can start, otherwise a label with the page's address.
#pragma once

#include "catalogue/web.h"

#include <QUrl>
#include <QWidget>

class QLabel;
class QStackedLayout;

/**
 * Shows the pages the online service sends it. The browser is started at the
 * first navigation; where it is not built in or cannot start (or was turned
 * off for this panel), the panel shows the address in a plain label instead.
 */
class TProductPagePanel final : public QWidget, public WebBrowserPanel {
    Q_OBJECT
public:
    explicit TProductPagePanel(QWidget* parent = nullptr);
    ~TProductPagePanel() override;

    void navigate(const QUrl& url) override;

    /** True when this build holds the embedded browser. */
    static bool browserBuiltIn();
    /** Turns the browser off for this panel: every page shows as its address. */
    void setBrowserAllowed(bool allowed) { browserAllowed_ = allowed; }
    /** True while the pages go to the browser (it has been started and is alive). */
    bool usesBrowser() const { return view_ != nullptr; }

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
    void useFallback();

    QStackedLayout* stack_ = nullptr;
    QLabel* label_ = nullptr;
    QWidget* view_ = nullptr; ///< the browser view, a child of this panel
    QUrl url_;
    bool browserAllowed_ = true;
    bool browserFailed_ = false;
};
