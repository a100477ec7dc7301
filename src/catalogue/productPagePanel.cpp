// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/productPagePanel.h"
#include "platform/gui/plainText.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QDir>
#include <QFileInfo>
#include <QJsonObject>
#include <QLabel>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QPluginLoader>
#include <QStackedLayout>
#include <QTimer>

#include <unistd.h>

#include <utility>

namespace {

const char* const kPluginFile = "kv_productpage.so";

} // namespace

namespace kv {

BrowserPlugin::BrowserPlugin(QStringList folders)
    : folders_(std::move(folders))
{
}

BrowserPlugin& BrowserPlugin::ofThisProgram()
{
    static BrowserPlugin plugin = [] {
        QStringList folders;
        if (QCoreApplication::instance())
            folders << QCoreApplication::applicationDirPath();
        for (const QString& folder : QCoreApplication::libraryPaths()) {
            if (!folders.contains(folder))
                folders << folder;
        }
        return BrowserPlugin(folders);
    }();
    return plugin;
}

QString BrowserPlugin::path() const
{
    for (const QString& folder : folders_) {
        const QFileInfo file(QDir(folder).filePath(QLatin1String(kPluginFile)));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
}

ProductPageBrowserPlugin* BrowserPlugin::load()
{
    if (std::exchange(tried_, true))
        return plugin_;
    const QString file = path();
    if (file.isEmpty()) {
        qWarning("product page: %s is not in %s: pages show as their address", kPluginFile,
            qPrintable(QDir::toNativeSeparators(folders_.join(QStringLiteral(", ")))));
        return nullptr;
    }
    // Loaded for good: its views live until the program ends.
    QPluginLoader loader(file);
    loader.setLoadHints(QLibrary::PreventUnloadHint);
    // The interface is checked before any of the plug-in's code runs.
    const QString iid = loader.metaData().value(QStringLiteral("IID")).toString();
    if (iid != QLatin1String(KV_PRODUCT_PAGE_BROWSER_IID)) {
        qWarning("product page: %s is refused (%s): pages show as their address", qPrintable(file),
            iid.isEmpty() ? qPrintable(loader.errorString())
                          : qPrintable(QStringLiteral("its interface is %1, not %2")
                                           .arg(iid, QLatin1String(KV_PRODUCT_PAGE_BROWSER_IID))));
        return nullptr;
    }
    plugin_ = qobject_cast<ProductPageBrowserPlugin*>(loader.instance());
    if (!plugin_)
        qWarning("product page: %s cannot be loaded (%s): pages show as their address", qPrintable(file),
            qPrintable(loader.errorString()));
    return plugin_;
}

} // namespace kv

const QString TProductPagePanel::kNotShown = QStringLiteral("ページを表示できませんでした");

TProductPagePanel::TProductPagePanel(QWidget* parent)
    : QWidget(parent)
{
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    label_ = kv::plainLabel(new QLabel(this));
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray;"));
    stack_->addWidget(label_);
    loadTimer_ = new QTimer(this);
    loadTimer_->setSingleShot(true);
    loadTimer_->setInterval(TfmWeb::kTotalTimeoutMs);
    connect(loadTimer_, &QTimer::timeout, this, &TProductPagePanel::pageTimedOut);
}

void TProductPagePanel::setPageTimeout(int ms)
{
    loadTimer_->setInterval(ms);
}

TProductPagePanel::~TProductPagePanel()
{
    // A view reports to this panel: the views go first, a retired one too.
    browser_ = nullptr;
    for (int i = stack_->count() - 1; i >= 0; --i) {
        if (QWidget* view = stack_->widget(i); view != label_)
            delete view;
    }
}

bool TProductPagePanel::browserBuiltIn()
{
#ifdef KV_HAVE_BROWSER_PLUGIN
    return true;
#else
    return false;
#endif
}

QString TProductPagePanel::browserPluginPath()
{
    return kv::BrowserPlugin::ofThisProgram().path();
}

kv::BrowserSettings TProductPagePanel::browserSettings(bool superuser, bool sandboxOffInEnvironment)
{
    kv::BrowserSettings settings;
    if (superuser || sandboxOffInEnvironment) {
        // Without its sandbox the engine must not run what a page brings
        // along, nor take the planner to pages of other hosts.
        settings.javascript = false;
        settings.keepToHost = true;
    }
    return settings;
}

kv::BrowserSettings TProductPagePanel::browserSettingsForThisProcess()
{
    // The programs turn the sandbox off for the superuser at start-up.
    const bool offInEnvironment = (!qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")
                                      && qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX") != QStringLiteral("0"))
        || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QStringLiteral("--no-sandbox"));
    return browserSettings(::geteuid() == 0, offInEnvironment);
}

bool TProductPagePanel::mayHandToDesktop(const QUrl& url)
{
    // A page that came over plain HTTP must not open local files, shares or
    // other programs through the desktop.
    return url.isValid() && !url.host().isEmpty()
        && (url.scheme() == QStringLiteral("http") || url.scheme() == QStringLiteral("https"));
}

bool TProductPagePanel::prepareWindowForBrowser()
{
    if (!browserAllowed_ || browserFailed_)
        return false;
    if (!factory_ && browserPlugin().path().isEmpty())
        return false;
    // The drawing contexts the browser shares exist only where OpenGL does
    // (the shared context is made, and fails, where it does not).
    const QOpenGLContext* shared = QOpenGLContext::globalShareContext();
    if (!shared || !shared->isValid())
        return false;
    // A hidden OpenGL child: the window is made for OpenGL from the start,
    // so the browser's arrival changes nothing about it.
    if (!findChild<QOpenGLWidget*>(QStringLiteral("surfaceKeeper"))) {
        auto* keeper = new QOpenGLWidget(this);
        keeper->setObjectName(QStringLiteral("surfaceKeeper"));
        keeper->setGeometry(0, 0, 1, 1);
        keeper->hide();
    }
    return true;
}

bool TProductPagePanel::startBrowser()
{
    if (browser_)
        return true;
    if (!browserAllowed_ || browserFailed_)
        return false;
    const kv::BrowserSettings settings = browserSettingsForThisProcess();
    kv::ProductPageBrowser* browser = nullptr;
    if (factory_) {
        browser = factory_(this, settings, *this);
    } else if (kv::ProductPageBrowserPlugin* plugin = browserPlugin().load()) {
        browser = plugin->createBrowser(this, settings, *this);
    }
    if (!browser) {
        browserFailed_ = true;
        return false;
    }
    browser_ = browser;
    stack_->addWidget(browser->widget());
    return true;
}

void TProductPagePanel::pageLoadFinished(bool ok)
{
    if (loadTimedOut_)
        return;
    loadTimer_->stop();
    // A page that did not load (the server is gone) shows as its address,
    // never as the engine's own error page.
    if (ok && browser_)
        stack_->setCurrentWidget(browser_->widget());
    else
        showLabel(true);
    emit pageLoaded(ok);
}

void TProductPagePanel::pageTimedOut()
{
    loadTimedOut_ = true;
    showLabel(true);
    emit pageLoaded(false);
}

void TProductPagePanel::pageCrashed()
{
    QMetaObject::invokeMethod(this, &TProductPagePanel::useFallback, Qt::QueuedConnection);
}

void TProductPagePanel::linkRefused(const QUrl& url)
{
    if (mayHandToDesktop(url))
        QDesktopServices::openUrl(url);
}

void TProductPagePanel::showLabel(bool notShown)
{
    const QString address = url_.toString();
    label_->setText(notShown ? kNotShown + u'\n' + address : address);
    stack_->setCurrentWidget(label_);
}

void TProductPagePanel::useFallback()
{
    loadTimer_->stop();
    browserFailed_ = true;
    if (browser_) {
        QWidget* view = std::exchange(browser_, nullptr)->widget();
        view->hide();
        view->deleteLater();
    }
    showLabel(true);
}

void TProductPagePanel::navigate(const QUrl& url)
{
    url_ = url;
    if (startBrowser()) {
        // A page on show stays until the next one has loaded; the address
        // stays until a page has.
        if (showsFallback())
            showLabel(false);
        loadTimedOut_ = false;
        loadTimer_->start();
        browser_->load(url);
        return;
    }
    showLabel(true);
    emit pageLoaded(true);
}

bool TProductPagePanel::showsFallback() const
{
    return stack_->currentWidget() == label_;
}

QString TProductPagePanel::pageTitle() const
{
    return browser_ ? browser_->title() : QString();
}

QString TProductPagePanel::fallbackText() const
{
    return label_->text();
}
