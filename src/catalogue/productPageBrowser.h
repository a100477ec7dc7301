// SPDX-License-Identifier: GPL-3.0-or-later
// The browser behind the product-page panel. The web engine is large, so it
// lives in a plug-in of its own (kv_productpage), loaded at run time when the
// first product page is shown; the programs themselves do not link it.
#pragma once

#include <QString>
#include <QUrl>

#include <functional>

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

    /** A load ended; false when the page did not load. */
    std::function<void(bool ok)> onLoadFinished;
    /** The page's process ended abnormally: the view shows nothing any more. */
    std::function<void()> onCrashed;
    /** The planner followed a link away from the host, which the view refused. */
    std::function<void(const QUrl&)> onLinkRefused;
};

/** The plug-in's one entry: a new view under @p parent. */
using CreateProductPageBrowser = ProductPageBrowser* (*)(QWidget* parent, const BrowserSettings* settings);
inline constexpr char kCreateProductPageBrowser[] = "kvCreateProductPageBrowser";

} // namespace kv
