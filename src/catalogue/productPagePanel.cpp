// SPDX-License-Identifier: GPL-3.0-or-later
#include "catalogue/productPagePanel.h"
#include "platform/gui/plainText.h"

#include <QCoreApplication>
#include <QDesktopServices>
#include <QFileInfo>
#include <QLabel>
#include <QLibrary>
#include <QOpenGLContext>
#include <QOpenGLWidget>
#include <QStackedLayout>

#include <unistd.h>

namespace {

// The browser shares its drawing contexts with the windows; Qt asks for this
// before the application object exists, so it is set while the program loads.
const bool kSharedContexts = [] {
    QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    return true;
}();

const char* const kPluginFile = "kv_productpage.so";

// The plug-in's factory, loaded once; nullptr when it cannot be loaded.
kv::CreateProductPageBrowser pluginFactory()
{
    static kv::CreateProductPageBrowser factory = []() -> kv::CreateProductPageBrowser {
        const QString path = TProductPagePanel::browserPluginPath();
        if (path.isEmpty())
            return nullptr;
        // Loaded for good: its views live until the program ends.
        auto* library = new QLibrary(path);
        library->setLoadHints(QLibrary::PreventUnloadHint);
        auto create = reinterpret_cast<kv::CreateProductPageBrowser>(library->resolve(kv::kCreateProductPageBrowser));
        if (!create)
            qWarning("product page: %s", qPrintable(library->errorString()));
        return create;
    }();
    return factory;
}

} // namespace

TProductPagePanel::TProductPagePanel(QWidget* parent)
    : QWidget(parent)
{
    Q_UNUSED(kSharedContexts);
    stack_ = new QStackedLayout(this);
    stack_->setContentsMargins(0, 0, 0, 0);
    label_ = kv::plainLabel(new QLabel(this));
    label_->setWordWrap(true);
    label_->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label_->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label_->setStyleSheet(QStringLiteral("background: white; border: 1px solid gray;"));
    stack_->addWidget(label_);
}

TProductPagePanel::~TProductPagePanel() = default;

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
    QStringList folders;
    if (QCoreApplication::instance())
        folders << QCoreApplication::applicationDirPath();
#ifdef KV_BROWSER_PLUGIN_DIR
    folders << QStringLiteral(KV_BROWSER_PLUGIN_DIR);
#endif
    for (const QString& folder : folders) {
        const QFileInfo file(folder + u'/' + QLatin1String(kPluginFile));
        if (file.isFile())
            return file.absoluteFilePath();
    }
    return {};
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
    const bool superuser = ::geteuid() == 0;
    // The engine refuses its sandbox for the superuser.
    if (superuser && qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    const bool offInEnvironment = (!qEnvironmentVariableIsEmpty("QTWEBENGINE_DISABLE_SANDBOX")
                                      && qEnvironmentVariable("QTWEBENGINE_DISABLE_SANDBOX") != QStringLiteral("0"))
        || qEnvironmentVariable("QTWEBENGINE_CHROMIUM_FLAGS").contains(QStringLiteral("--no-sandbox"));
    return browserSettings(superuser, offInEnvironment);
}

bool TProductPagePanel::prepareWindowForBrowser()
{
    if (!browserAllowed_ || browserFailed_ || (!factory_ && browserPluginPath().isEmpty()))
        return false;
    // The drawing contexts the browser shares exist only where OpenGL does.
    if (!QOpenGLContext::globalShareContext())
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
        browser = factory_(this, settings);
    } else if (kv::CreateProductPageBrowser create = pluginFactory()) {
        browser = create(this, &settings);
    }
    if (!browser) {
        browserFailed_ = true;
        return false;
    }
    browser_ = browser;
    stack_->addWidget(browser->widget());
    browser->onLoadFinished = [this](bool ok) {
        // A page that did not load (the server is gone) shows as its address,
        // never as the engine's own error page.
        if (ok && browser_)
            stack_->setCurrentWidget(browser_->widget());
        else
            showAddress();
        emit pageLoaded(ok);
    };
    browser->onCrashed
        = [this] { QMetaObject::invokeMethod(this, &TProductPagePanel::useFallback, Qt::QueuedConnection); };
    browser->onLinkRefused = [](const QUrl& url) { QDesktopServices::openUrl(url); };
    return true;
}

void TProductPagePanel::showAddress()
{
    label_->setText(url_.toString());
    stack_->setCurrentWidget(label_);
}

void TProductPagePanel::useFallback()
{
    browserFailed_ = true;
    if (browser_) {
        QWidget* view = browser_->widget();
        browser_ = nullptr;
        view->hide();
        view->deleteLater();
    }
    showAddress();
}

void TProductPagePanel::navigate(const QUrl& url)
{
    url_ = url;
    if (startBrowser()) {
        // A page on show stays until the next one has loaded; the address
        // stays until a page has.
        if (showsFallback())
            label_->setText(url.toString());
        browser_->load(url);
        return;
    }
    showAddress();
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
