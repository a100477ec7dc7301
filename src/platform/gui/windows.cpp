// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/windows.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace kv {
namespace {

// Marks a window that has opened once: from then on it keeps its place.
const char* const kPlacedProperty = "kvPlaced";

// The frame the window system draws around @p w, once it has been shown.
QMargins frameOf(const QWidget* w)
{
    if (!w || !w->windowHandle())
        return {};
    return w->windowHandle()->frameMargins();
}

// The frame a window is going to get: its own when it has one, else that of
// the window it opens from or of any open window (they share the decoration).
QMargins expectedFrame(const QWidget* window, const QWidget* opener)
{
    QMargins m = frameOf(window);
    if (!m.isNull())
        return m;
    m = frameOf(opener ? opener->window() : nullptr);
    if (!m.isNull())
        return m;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w != window && w->isVisible()) {
            m = frameOf(w);
            if (!m.isNull())
                return m;
        }
    }
    // Nothing shown yet: room for a title bar and borders of the usual size.
    return { 8, 32, 8, 8 };
}

// Where a window opens the first time: beside the window it is opened from
// (right, left, below, above) where there is room, so that the opener's own
// buttons stay in reach; otherwise centred over it; without an opener,
// centred on the screen.
QRect firstPlace(const QSize& size, const QRect& opener, const QRect& avail, bool beside)
{
    QRect r(QPoint(0, 0), size);
    if (opener.isNull()) {
        r.moveCenter(avail.center());
        return r;
    }
    if (!beside) {
        r.moveCenter(opener.center());
        return r;
    }
    const QPoint candidates[] = {
        { opener.right() + 1, opener.top() },
        { opener.left() - size.width(), opener.top() },
        { opener.left(), opener.bottom() + 1 },
        { opener.left(), opener.top() - size.height() },
    };
    for (const QPoint& at : candidates) {
        r.moveTopLeft(at);
        if (avail.contains(r))
            return r;
    }
    r.moveCenter(opener.center());
    return r;
}

QWidget* widgetOfWindow(const QWindow* handle)
{
    if (!handle)
        return nullptr;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowHandle() == handle)
            return w;
    }
    return nullptr;
}

// Watches the main window: a close that went through (the window hides
// after it) ends the loop.
class EndWithWindow final : public QObject {
public:
    using QObject::QObject;
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Close:
            // A close that goes through hides the window at once; one that is
            // refused leaves nothing behind.
            closing_ = true;
            QMetaObject::invokeMethod(
                this, [this] { closing_ = false; }, Qt::QueuedConnection);
            break;
        case QEvent::Show:
            closing_ = false;
            break;
        case QEvent::Hide:
            if (closing_ && !event->spontaneous() && !static_cast<QWidget*>(watched)->isVisible()) {
                closing_ = false;
                QMetaObject::invokeMethod(QCoreApplication::instance(), &QCoreApplication::quit, Qt::QueuedConnection);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    bool closing_ = false;
};

} // namespace

void endProgramWith(QWidget* mainWindow)
{
    if (mainWindow)
        mainWindow->installEventFilter(new EndWithWindow(mainWindow));
}

QWidget* openerWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    return QApplication::activeWindow();
}

void setWindowOwner(QWidget* window, QWidget* owner)
{
    if (!window || !window->isWindow())
        return;
    QWidget* top = owner ? owner->window() : nullptr;
    if (top == window)
        top = nullptr;
    // The window system knows an owner only by its window: both need theirs.
    window->winId();
    if (top)
        top->winId();
    window->windowHandle()->setTransientParent(top ? top->windowHandle() : nullptr);
}

QWidget* windowOwner(const QWidget* window)
{
    if (!window)
        return nullptr;
    if (QWidget* parent = window->parentWidget())
        return parent->window();
    return window->windowHandle() ? widgetOfWindow(window->windowHandle()->transientParent()) : nullptr;
}

QRect fitRect(const QRect& wanted, const QRect& avail)
{
    QRect r = wanted;
    r.setWidth(std::min(r.width(), avail.width()));
    r.setHeight(std::min(r.height(), avail.height()));
    r.moveLeft(std::clamp(r.left(), avail.left(), avail.right() - r.width() + 1));
    r.moveTop(std::clamp(r.top(), avail.top(), avail.bottom() - r.height() + 1));
    return r;
}

// Where a window opens: beside its opener or (a dialog) over it, wholly on the screen.
static void placeWindow(QWidget* window, QWidget* opener, bool beside)
{
    if (!window || !window->isWindow() || window->isMaximized() || window->isFullScreen())
        return;
    QWidget* from = opener ? opener->window() : nullptr;
    if (from == window || (from && !from->isVisible()))
        from = nullptr;
    const QMargins frame = expectedFrame(window, from);
    const QSize size = window->size().grownBy(frame);
    const bool placed = window->property(kPlacedProperty).toBool() || window->testAttribute(Qt::WA_Moved);
    QRect wanted(window->pos(), size);
    QScreen* screen = nullptr;
    if (!placed) {
        screen = from ? from->screen() : window->screen();
        if (!screen)
            screen = QGuiApplication::primaryScreen();
        wanted = firstPlace(size, from ? from->frameGeometry() : QRect(), screen->availableGeometry(), beside);
    } else {
        screen = QGuiApplication::screenAt(wanted.center());
        if (!screen)
            screen = from ? from->screen() : window->screen();
    }
    if (!screen)
        return;
    const QRect fitted = fitRect(wanted, screen->availableGeometry());
    if (fitted.size() != size) {
        const QSize client = fitted.size().shrunkBy(frame);
        window->resize(client.expandedTo(window->minimumSize()).boundedTo(window->maximumSize()));
    }
    window->move(fitted.topLeft());
    window->setProperty(kPlacedProperty, true);
}

void showWindowFrom(QWidget* window, QWidget* opener)
{
    if (!window)
        return;
    if (!opener)
        opener = openerWindow();
    if (opener && opener->window() == window)
        opener = nullptr;
    // A window with a parent belongs to it already; the others belong to the window they open from.
    if (!window->parentWidget() && opener) {
        if (!window->isVisible() && window->windowType() == Qt::Window) {
            // The window system keeps an owned window above its owner only
            // when it is of the dialog type; it keeps its frame buttons.
            window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
                | Qt::WindowMinMaxButtonsHint | Qt::WindowCloseButtonHint
                | (window->windowFlags() & Qt::WindowStaysOnTopHint));
        }
        setWindowOwner(window, opener);
    }
    if (!window->isVisible())
        placeOnScreen(window, opener);
    const QMargins assumed = expectedFrame(window, opener);
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    // The frame is known once the window is shown: a frame larger than the
    // one assumed may not push the window off the screen.
    const QMargins frame = frameOf(window);
    if (!frame.isNull() && frame != assumed)
        placeOnScreen(window, opener);
    window->raise();
    window->activateWindow();
}

void placeOnScreen(QWidget* window, QWidget* opener)
{
    placeWindow(window, opener, true);
}

int execFrom(QDialog* dialog, QWidget* opener)
{
    if (!dialog)
        return QDialog::Rejected;
    if (!opener)
        opener = openerWindow();
    QWidget* owner = opener ? opener->window() : nullptr;
    if (owner == dialog)
        owner = nullptr;
    QWidget* const parent = dialog->parentWidget();
    const Qt::WindowFlags flags = dialog->windowFlags();
    // Only while it runs: whoever made the dialog keeps deleting it.
    const bool borrow = owner && owner != parent;
    if (borrow)
        dialog->setParent(owner, flags);
    // A dialog opens over the window it asks for.
    placeWindow(dialog, owner ? owner : parent, false);
    QPointer<QDialog> alive(dialog);
    const int result = dialog->exec();
    if (borrow && alive)
        alive->setParent(parent, flags);
    return result;
}

} // namespace kv
