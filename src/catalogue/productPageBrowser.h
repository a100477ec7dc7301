// SPDX-License-Identifier: GPL-3.0-or-later
// The browser behind the product-page panel. The web engine is large, so it
// lives in a Qt plug-in of its own (kv_productpage), loaded at run time when
// the first product page is shown; the programs themselves do not link it.
// Qt refuses a plug-in built against another Qt or with another build key;
// the panel refuses one of another interface (the id below, which changes
// with every change of these classes).
#pragma once

#include <QString>
#include <QUrl>
#include <QtPlugin>

class QWidget;

namespace kv {

/** How the panel's browser is set up. */
struct BrowserSettings {
    /** Pages may run scripts. */
    bool javascript = true;
    /** The page stays on the host the program sent it to; other addresses are refused. */
    bool keepToHost = false;
};

/**
 * Whether a page the program sent to @p home may go on to @p target: anywhere
 * unless it is kept to its host, else only to the same scheme, host and port.
 */
inline bool browserMayNavigate(const BrowserSettings& settings, const QUrl& home, const QUrl& target)
{
    if (!settings.keepToHost)
        return true;
    return home.isValid() && target.isValid() && target.scheme() == home.scheme()
        && target.host().compare(home.host(), Qt::CaseInsensitive) == 0 && target.port(80) == home.port(80);
}

/** What a browser view tells the panel that shows it, on the window thread. */
class ProductPageEvents {
public:
    /** A load ended; false when the page did not load. */
    virtual void pageLoadFinished(bool ok) = 0;
    /** The page's process ended abnormally: the view shows nothing any more. */
    virtual void pageCrashed() = 0;
    /** The planner followed a link away from the host, which the view refused. */
    virtual void linkRefused(const QUrl& url) = 0;

protected:
    ~ProductPageEvents() = default;
};

/** One embedded browser view; it is a widget, owned by the parent it was made with. */
class ProductPageBrowser {
public:
    virtual ~ProductPageBrowser() = default;
    /** The view itself. */
    virtual QWidget* widget() = 0;
    /** Starts loading @p url, the host pages are then kept to. */
    virtual void load(const QUrl& url) = 0;
    /** The loaded page's title. */
    virtual QString title() const = 0;
    /** True when pages may run scripts. */
    virtual bool javascriptEnabled() const = 0;
};

/** The plug-in's interface: it makes the views. */
class ProductPageBrowserPlugin {
public:
    virtual ~ProductPageBrowserPlugin() = default;
    /** A new view under @p parent, telling @p events (which outlives it) what happens. */
    virtual ProductPageBrowser* createBrowser(
        QWidget* parent, const BrowserSettings& settings, ProductPageEvents& events)
        = 0;
};

} // namespace kv

#define KV_PRODUCT_PAGE_BROWSER_IID "vesk.kv.ProductPageBrowserPlugin/2.0"
Q_DECLARE_INTERFACE(kv::ProductPageBrowserPlugin, KV_PRODUCT_PAGE_BROWSER_IID)
