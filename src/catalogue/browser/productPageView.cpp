// SPDX-License-Identifier: GPL-3.0-or-later
// The plug-in kv_productpage: the product-page panel's browser on Qt
// WebEngine. The programs load it when the first product page is shown.
#include "catalogue/productPageBrowser.h"

#include <QWebEnginePage>
#include <QWebEngineSettings>
#include <QWebEngineView>
#include <QWidget>

namespace {

// Refuses, where the pages are kept to their host, every navigation that
// leaves it; a link the planner clicked is reported to the panel.
class KeptPage final : public QWebEnginePage {
public:
    KeptPage(const kv::BrowserSettings& settings, kv::ProductPageBrowser& owner, QObject* parent)
        : QWebEnginePage(parent)
        , settings_(settings)
        , owner_(owner)
    {
    }
    void setHome(const QUrl& home) { home_ = home; }

protected:
    bool acceptNavigationRequest(const QUrl& url, NavigationType type, bool isMainFrame) override
    {
        if (kv::browserMayNavigate(settings_, home_, url))
            return QWebEnginePage::acceptNavigationRequest(url, type, isMainFrame);
        if (type == NavigationTypeLinkClicked && owner_.onLinkRefused)
            owner_.onLinkRefused(url);
        return false;
    }

private:
    kv::BrowserSettings settings_;
    kv::ProductPageBrowser& owner_;
    QUrl home_;
};

class ProductPageView final : public QWebEngineView, public kv::ProductPageBrowser {
public:
    ProductPageView(QWidget* parent, const kv::BrowserSettings& settings)
        : QWebEngineView(parent)
    {
        page_ = new KeptPage(settings, *this, this);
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
        connect(this, &QWebEngineView::loadFinished, this, [this](bool ok) {
            refuseDrops();
            if (onLoadFinished)
                onLoadFinished(ok);
        });
        connect(page_, &QWebEnginePage::renderProcessTerminated, this,
            [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
                if (status != QWebEnginePage::NormalTerminationStatus && onCrashed)
                    onCrashed();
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

} // namespace

extern "C" Q_DECL_EXPORT kv::ProductPageBrowser* kvCreateProductPageBrowser(
    QWidget* parent, const kv::BrowserSettings* settings)
{
    return new ProductPageView(parent, settings ? *settings : kv::BrowserSettings {});
}
