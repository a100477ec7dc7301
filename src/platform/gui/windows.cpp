// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/windows.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCursor>
#include <QDialog>
#include <QEvent>
#include <QFont>
#include <QFontMetrics>
#include <QMargins>
#include <QPointer>
#include <QRect>
#include <QScreen>
#include <QVariant>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <tuple>
#include <vector>

namespace kv {
namespace {

// Marks a window that has opened once: from then on it keeps its place.
const char* const kPlacedProperty = "kvPlaced";

// The frame the window system draws around @p w, once it has been shown.
// Right after a window is shown, the window system may measure the frame of
// a window manager still setting it up (a frame narrower than the window,
// that is margins below zero): that frame counts as not known.
QMargins frameOf(const QWidget* w)
{
    if (!w || !w->windowHandle())
        return {};
    const QMargins m = w->windowHandle()->frameMargins();
    if (m.left() < 0 || m.top() < 0 || m.right() < 0 || m.bottom() < 0)
        return {};
    return m;
}

// The frame a window is going to get: its own when it has one, else that of
// the window it opens from or of any open window (they share the decoration).
QMargins expectedFrame(const QWidget* window, const QWidget* opener)
{
    QMargins m = frameOf(window);
    if (!m.isNull())
        return m;
    // A maximised window has a frame of its own (no borders, a flat title bar).
    const auto framedAsUsual
        = [](const QWidget* w) { return w && !w->isMaximized() && !w->isFullScreen() ? frameOf(w) : QMargins(); };
    m = framedAsUsual(opener ? opener->window() : nullptr);
    if (!m.isNull())
        return m;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w != window && w->isVisible()) {
            m = framedAsUsual(w);
            if (!m.isNull())
                return m;
        }
    }
    // Nothing shown yet: room for a title bar and borders of the usual size.
    return { 8, 32, 8, 8 };
}

// The opener's buttons on the screen: what a window opened from it leaves
// in sight where the screen allows.
std::vector<QRect> buttonsOf(const QWidget* opener)
{
    std::vector<QRect> rects;
    if (!opener)
        return rects;
    for (const QAbstractButton* b : opener->findChildren<QAbstractButton*>()) {
        if (b->window() == opener && b->isVisibleTo(opener))
            rects.emplace_back(b->mapToGlobal(QPoint(0, 0)), b->size());
    }
    return rects;
}

// Marks the window a window was last opened from.
const char* const kOpenedFromProperty = "kvOpenedFrom";

// The frames of the windows on show that were opened from @p opener, @p window aside.
std::vector<QRect> siblingsOf(const QWidget* window, const QWidget* opener)
{
    std::vector<QRect> frames;
    if (!opener)
        return frames;
    for (const QWidget* w : QApplication::topLevelWidgets()) {
        if (w != window && w != opener && w->isVisible()
            && w->property(kOpenedFromProperty).value<QObject*>() == static_cast<const QObject*>(opener))
            frames.push_back(w->geometry().marginsAdded(expectedFrame(w, opener)));
    }
    return frames;
}

// How much of a title bar stays in sight for it to be found and clicked:
// this many pixels of its width, or the whole of a narrower one.
constexpr int kTitleInSight = 160;

// Whether a window placed at @p place hides the title bar of the window of
// frame @p frame (its title bar @p titleHeight tall): less than
// kTitleInSight of the bar stays in sight beside it.
bool hidesTitleBar(const QRect& place, const QRect& frame, int titleHeight)
{
    const QRect bar(frame.left(), frame.top(), frame.width(), std::max(titleHeight, 1));
    if (!place.intersects(bar))
        return false;
    const int left = std::max(0, place.left() - bar.left());
    const int right = std::max(0, bar.right() - place.right());
    return std::max(left, right) < std::min(kTitleInSight, bar.width());
}

// How far @p at lies from the rectangle @p r (0 inside it).
int distance(QPoint at, const QRect& r)
{
    const int dx = std::max({ r.left() - at.x(), 0, at.x() - r.right() });
    const int dy = std::max({ r.top() - at.y(), 0, at.y() - r.bottom() });
    return dx + dy;
}

// Where a window opens the first time. Beside the window it is opened from
// (right, left, below, above) where one of those places lies wholly on the
// screen, so that the opener stays in sight whole. Where none does, the place
// on the screen that covers none of the opener's buttons and as little of
// the opener as can be; where every place covers a button, the one that
// covers the fewest, and those farthest from the pointer (the planner has
// just clicked there and goes on nearby). A dialog opens over the middle of
// its opener; a window without an opener, in the middle of the screen.
QRect firstPlace(const QSize& size, const QWidget* opener, const QRect& avail, bool beside,
    const std::vector<QRect>& siblings, int titleHeight)
{
    QRect r(QPoint(0, 0), size);
    if (!opener) {
        r.moveCenter(avail.center());
        return r;
    }
    // The opener's own place, with the frame it has or (not yet known) is going to get.
    const QRect from = opener->geometry().marginsAdded(expectedFrame(opener, nullptr));
    if (!beside) {
        r.moveCenter(from.center());
        return r;
    }
    const QPoint besides[] = {
        { from.right() + 1, from.top() },
        { from.left() - size.width(), from.top() },
        { from.left(), from.bottom() + 1 },
        { from.left(), from.top() - size.height() },
    };
    const auto clearOfSiblings = [&siblings](const QRect& place) {
        return std::none_of(siblings.begin(), siblings.end(), [&](const QRect& s) { return s.intersects(place); });
    };
    for (const QPoint& at : besides) {
        r.moveTopLeft(at);
        if (avail.contains(r) && clearOfSiblings(r))
            return r;
    }
    // Over the opener: the places worth trying are those that line up with
    // the screen's edges, the opener's edges or a button's edges; a place
    // between two of them covers no less.
    const std::vector<QRect> buttons = buttonsOf(opener);
    std::vector<int> xs { avail.left(), avail.right() + 1 - size.width(), from.left() - size.width(), from.right() + 1,
        from.left(), from.right() + 1 - size.width() };
    std::vector<int> ys { avail.top(), avail.bottom() + 1 - size.height(), from.top() - size.height(),
        from.bottom() + 1, from.top(), from.bottom() + 1 - size.height() };
    for (const QRect& b : buttons) {
        xs.insert(xs.end(), { b.left() - size.width(), b.right() + 1 });
        ys.insert(ys.end(), { b.top() - size.height(), b.bottom() + 1 });
    }
    // Beside the windows already open from the opener, or below their title bars.
    for (const QRect& w : siblings) {
        xs.insert(xs.end(), { w.left() - size.width(), w.right() + 1, w.left(), w.right() + 1 - size.width() });
        ys.insert(ys.end(),
            { w.top() - size.height(), w.bottom() + 1, w.top(), w.bottom() + 1 - size.height(),
                w.top() + titleHeight });
    }
    const auto onScreen = [](std::vector<int>& at, int low, int high) {
        for (int& v : at)
            v = std::clamp(v, low, std::max(low, high));
        std::sort(at.begin(), at.end());
        at.erase(std::unique(at.begin(), at.end()), at.end());
    };
    onScreen(xs, avail.left(), avail.right() + 1 - size.width());
    onScreen(ys, avail.top(), avail.bottom() + 1 - size.height());
    // The fewest title bars covered of the windows already open from the
    // opener (each stays in sight, to be clicked to the front); then the
    // fewest buttons covered, the nearest of them farthest from the pointer;
    // then the least of those windows, then the least of the opener; among
    // equals the place nearest the one right of the opener.
    const QPoint preferred = besides[0];
    const QPoint pointer = QCursor::pos();
    auto cost = [&](const QRect& place) {
        int covered = 0;
        int nearest = 0;
        for (const QRect& b : buttons) {
            if (b.intersects(place)) {
                const int d = distance(pointer, b);
                nearest = covered++ == 0 ? d : std::min(nearest, d);
            }
        }
        const auto areaOver = [&place](const QRect& r) {
            const QRect over = place.intersected(r);
            return over.isEmpty() ? qint64(0) : qint64(over.width()) * over.height();
        };
        int titles = 0;
        qint64 siblingArea = 0;
        for (const QRect& w : siblings) {
            titles += hidesTitleBar(place, w, titleHeight) ? 1 : 0;
            siblingArea += areaOver(w);
        }
        return std::tuple(
            titles, covered, -nearest, siblingArea, areaOver(from), (place.topLeft() - preferred).manhattanLength());
    };
    QRect best(QPoint(xs.front(), ys.front()), size);
    auto bestCost = cost(best);
    for (const int y : ys) {
        for (const int x : xs) {
            const QRect place(QPoint(x, y), size);
            if (const auto c = cost(place); c < bestCost) {
                best = place;
                bestCost = c;
            }
        }
    }
    return best;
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

// Whether @p w is a dialog running modally: it blocks every other window.
bool runsModally(const QWidget* w)
{
    return w && w->isVisible() && w->isModal();
}

// The flags a window had before it became an owned window of the dialog type.
const char* const kOwnFlagsProperty = "kvOwnFlags";

// A window opened from a dialog running modally belongs to it, so that it
// takes input while the dialog runs, and is of the dialog type, the one the
// window system keeps above its owner; it keeps its frame buttons. A window
// opened from anywhere else is an ordinary top-level window of nobody's,
// which the window manager raises and lowers with the others.
void takeOwner(QWidget* window, QWidget* opener)
{
    QWidget* const modal = opener && runsModally(opener->window()) ? opener->window() : nullptr;
    const Qt::WindowFlags onTop = window->windowFlags() & Qt::WindowStaysOnTopHint;
    const QVariant own = window->property(kOwnFlagsProperty);
    if (modal && !own.isValid() && window->windowType() == Qt::Window) {
        window->setProperty(kOwnFlagsProperty, int(window->windowFlags()));
        window->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowMinMaxButtonsHint
            | Qt::WindowCloseButtonHint | onTop);
    } else if (!modal && own.isValid()) {
        window->setProperty(kOwnFlagsProperty, QVariant());
        window->setWindowFlags((Qt::WindowFlags(own.toInt()) & ~Qt::WindowStaysOnTopHint) | onTop);
    }
    setWindowOwner(window, modal);
}

} // namespace

void endProgramWith(QWidget* mainWindow)
{
    if (mainWindow)
        mainWindow->installEventFilter(new EndWithWindow(mainWindow));
}

// The title is measured in bold (as some window managers draw it) in the
// wider of the title bar's font and the application's, beside the window's
// icon and three frame buttons as wide as the widest common title bars draw
// them (46 pixels each, the icon 32 with its margins), leaving the frame's
// borders to spare.
void widenForTitle(QWidget* window)
{
    if (!window)
        return;
    const QString title = window->windowTitle();
    if (title.isEmpty() || window->isMaximized() || window->isFullScreen())
        return;
    int text = 0;
    for (QFont font : { QApplication::font("QMdiSubWindowTitleBar"), QApplication::font() }) {
        font.setBold(true);
        text = std::max(text, QFontMetrics(font).horizontalAdvance(title));
    }
    const int client = text + 32 + 3 * 46;
    if (window->width() >= client)
        return;
    if (window->minimumWidth() == window->maximumWidth())
        window->setFixedWidth(client);
    else
        window->resize(std::min(client, window->maximumWidth()), window->height());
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
        wanted = firstPlace(size, from, screen->availableGeometry(), beside, siblingsOf(window, from), frame.top());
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
    // A window the window system has made but not yet framed takes the place
    // given to move() as its client area's, which would put its title bar
    // above that place (off the screen at its top edge): ask for the frame's.
    if (QWindow* handle = window->windowHandle(); handle && frameOf(window).isNull())
        handle->setFramePosition(fitted.topLeft());
    window->setProperty(kPlacedProperty, true);
    window->setProperty(kOpenedFromProperty, QVariant::fromValue(static_cast<QObject*>(from)));
}

// The name of the object that waits for a window's frame.
const QString kPlaceWhenFramedName = QStringLiteral("kvPlaceWhenFramed");

// Places a window again once the window manager has framed it, where the
// frame is not the one it was placed with: a frame larger than assumed may
// not push the window off the screen. Right after a window is shown its
// frame is often not known yet; it comes with one of the events below.
class PlaceWhenFramed final : public QObject {
public:
    PlaceWhenFramed(QWidget* window, QWidget* opener, QMargins assumed)
        : QObject(window)
        , window_(window)
        , opener_(opener)
        , assumed_(assumed)
    {
        window->installEventFilter(this);
    }

    // Looks at the frame now; true when it is known (and the window placed for it).
    bool check()
    {
        if (done_)
            return true;
        const QMargins frame = frameOf(window_);
        if (frame.isNull())
            return false;
        done_ = true;
        window_->removeEventFilter(this);
        deleteLater();
        if (frame != assumed_ && window_->isVisible())
            placeOnScreen(window_, opener_);
        return true;
    }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
        case QEvent::WindowActivate:
        case QEvent::ActivationChange:
            if (watched == window_)
                QMetaObject::invokeMethod(this, &PlaceWhenFramed::check, Qt::QueuedConnection);
            break;
        default:
            break;
        }
        return false;
    }

private:
    QWidget* window_;
    QPointer<QWidget> opener_;
    QMargins assumed_;
    bool done_ = false;
};

// After @p window was shown with the frame @p assumed: placed again for its
// frame now or once the window manager has framed it.
void placeWhenFramed(QWidget* window, QWidget* opener, QMargins assumed)
{
    for (QObject* before : window->findChildren<QObject*>(kPlaceWhenFramedName, Qt::FindDirectChildrenOnly))
        delete before;
    auto* watch = new PlaceWhenFramed(window, opener, assumed);
    watch->setObjectName(kPlaceWhenFramedName);
    watch->check();
}

void showWindowFrom(QWidget* window, QWidget* opener)
{
    if (!window)
        return;
    if (!opener)
        opener = openerWindow();
    if (opener && opener->window() == window)
        opener = nullptr;
    // A window with a parent belongs to it already.
    if (!window->parentWidget())
        takeOwner(window, opener);
    widenForTitle(window);
    if (!window->isVisible())
        placeOnScreen(window, opener);
    const QMargins assumed = expectedFrame(window, opener);
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    // A frame larger than the one assumed may not push the window off the screen.
    placeWhenFramed(window, opener, assumed);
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
    widenForTitle(dialog);
    placeWindow(dialog, owner ? owner : parent, false);
    placeWhenFramed(dialog, owner ? owner : parent, expectedFrame(dialog, owner ? owner : parent));
    QPointer<QDialog> alive(dialog);
    const int result = dialog->exec();
    if (borrow && alive)
        alive->setParent(parent, flags);
    return result;
}

} // namespace kv
