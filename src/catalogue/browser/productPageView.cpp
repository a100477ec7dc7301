// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in kv_productpage: the product-page panel's browser on Qt
// WebEngine. The programs load it when the first product page is shown.
#include "catalogue/productPageBrowser.h"

#include <QObject>
#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

namespace {

// Refuses, where the pages are kept to their host, every navigation that
// leaves it; a link the planner clicked is reported to the panel.
class KeptPage final : public QWebEnginePage {
public:
    KeptPage(const kv::BrowserSettings& settings, kv::ProductPageEvents& events, QObject* parent)
        : QWebEnginePage(parent)
        , settings_(settings)
        , events_(events)
    {
    }
    void setHome(const QUrl& home) { home_ = home; }
    /**
     * True when the last navigation of the page itself was refused: the
     * engine ends it as a load that failed, though the page on show stays.
     */
    bool lastNavigationRefused() const { return refused_; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (kv::browserMayNavigate(settings_, home_, url)) {
            const bool accepted = QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
            if (isMainFrame)
                refused_ = !accepted;
            return accepted;
        }
        if (isMainFrame)
            refused_ = true;
        if (type == NavigationTypeLinkClicked)
            events_.linkRefused(url);
        return false;
    }

private:
    kv::BrowserSettings settings_;
    kv::ProductPageEvents& events_;
    QUrl home_;
    bool refused_ = false;
};

class ProductPageView final : public QWebEngineView, public kv::ProductPageBrowser {
public:
    ProductPageView(QWidget* parent, const kv::BrowserSettings& settings, kv::ProductPageEvents& events)
        : QWebEngineView(parent)
    {
        page_ = new KeptPage(settings, events, this);
        setPage(page_);
        QWebEngineSettings* s = page_->settings();
        s->setAttribute(QWebEngineSettings::JavascriptEnabled, settings.javascript);
        s->setAttribute(QWebEngineSettings::JavascriptCanOpenWindows, false);
        s->setAttribute(QWebEngineSettings::LocalContentCanAccessRemoteUrls, false);
        s->setAttribute(QWebEngineSettings::PluginsEnabled, false);
        // A file dropped on the page goes to the window around it (the IES
        // import), not into the browser; the browser makes its drawing widget
        // when it loads.
        refuseDrops();
        connect(this, &QWebEngineView::loadStarted, this, &ProductPageView::refuseDrops);
        connect(this, &QWebEngineView::loadFinished, this, [this, &events](bool ok) {
            refuseDrops();
            // A refused link leaves the page as it was: nothing to report.
            if (!ok && page_->lastNavigationRefused())
                return;
            events.pageLoadFinished(ok);
        });
        connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            [&events](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status != QWebEnginePage::NormalTerminationStatus)
                    events.pageCrashed();
            });
    }

    QWidget* widget() override { return this; }
    void load(const QUrl& url) override
    {
        page_->setHome(url);
        QWebEngineView::load(url);
    }
    QString title() const override { return QWebEngineView::title(); }
    bool javascriptEnabled() const override
    {
        return page_->settings()->testAttribute(QWebEngineSettings::JavascriptEnabled);
    }

private:
    void refuseDrops()
    {
        setAcceptDrops(false);
        for (QWidget* w : findChildren<QWidget*>())
            w->setAcceptDrops(false);
    }

    KeptPage* page_ = nullptr;
};

// The plug-in's root object, which Qt makes once it has checked the plug-in's
// Qt version and build key.
class ProductPagePlugin final : public QObject, public kv::ProductPageBrowserPlugin {
    Q_OBJECT
    Q_PLUGIN_METADATA(IID KV_PRODUCT_PAGE_BROWSER_IID)
    Q_INTERFACES(kv::ProductPageBrowserPlugin)

public:
    kv::ProductPageBrowser* createBrowser(
        QWidget* parent, const kv::BrowserSettings& settings, kv::ProductPageEvents& events) override
    {
        return new ProductPageView(parent, settings, events);
    }
};

} // namespace

#include "productPageView.moc"
