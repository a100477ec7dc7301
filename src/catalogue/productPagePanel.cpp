// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/productPagePanel.h"

#include <QLabel>
#include <QStackedLayout>

#ifdef KV_HAVE_WEBENGINE
#include <QCoreApplication>
#include <QWebEnginePage>
#include <QWebEngineView>
#include <unistd.h>

namespace {
// The browser shares its drawing contexts with the windows; Qt asks for this
// before the application object exists, so it is set while the program loads.
const bool kSharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();
} // namespace
#endif

TProductPagePanel::TProductPagePanel(QWidget* parent)
    : QWidget(parent)
{
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    label_ = new QLabel(this);
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray;"));
    stack_->addWidget(label_);
}

TProductPagePanel::~TProductPagePanel() = default;

bool TProductPagePanel::browserBuiltIn()
{
#ifdef KV_HAVE_WEBENGINE
    return true;
#else
    return false;
#endif
}

bool TProductPagePanel::startBrowser()
{
#ifdef KV_HAVE_WEBENGINE
    if (view_)
        return true;
    if (!browserAllowed_ || browserFailed_)
        return false;
    // The browser's sandbox refuses to run for the superuser.
    if (::geteuid() == 0 && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    auto* view = new QWebEngineView(this);
    view_ = view;
    stack_->addWidget(view);
    stack_->setCurrentWidget(view);
    // A file dropped on the page goes to the window around it (the IES
    // import), not into the browser; the browser makes its drawing widget
    // when it loads.
    const auto refuseDrops = [view] {
        view->setAcceptDrops(false);
        for (QWidget* w : view->findChildren<QWidget*>())
            w->setAcceptDrops(false);
    };
    refuseDrops();
    connect(view, &QWebEngineView::loadStarted, this, refuseDrops);
    connect(view, &QWebEngineView::loadFinished, this, refuseDrops);
    connect(view, &QWebEngineView::loadFinished, this, &TProductPagePanel::pageLoaded);
    connect(view->page(), &QWebEnginePage::renderProcessTerminated, this,
        [this](QWebEnginePage::RenderProcessTerminationStatus status, int) {
            if (status != QWebEnginePage::NormalTerminationStatus)
                useFallback();
        });
    return true;
#else
    return false;
#endif
}

void TProductPagePanel::useFallback()
{
    browserFailed_ = true;
    if (view_) {
        view_->hide();
        view_->deleteLater();
        view_ = nullptr;
    }
    label_->setText(url_.toString());
    stack_->setCurrentWidget(label_);
}

void TProductPagePanel::navigate(const QUrl& url)
{
    url_ = url;
#ifdef KV_HAVE_WEBENGINE
    if (startBrowser()) {
        static_cast<QWebEngineView*>(view_)->load(url);
        return;
    }
#endif
    label_->setText(url.toString());
    stack_->setCurrentWidget(label_);
    emit pageLoaded(true);
}

QString TProductPagePanel::pageTitle() const
{
#ifdef KV_HAVE_WEBENGINE
    if (view_)
        return static_cast<QWebEngineView*>(view_)->title();
#endif
    return {};
}

QString TProductPagePanel::fallbackText() const
{
    return label_->text();
}
