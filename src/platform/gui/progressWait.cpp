// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/progressWait.h"

#include "platform/gui/windows.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QScopeGuard>
#include <QThread>
#include <QTimer>
#include <QWindow>

#include <algorithm>
#include <atomic>
#include <exception>
#include <limits>
#include <thread>
#include <vector>

namespace kv {
namespace {

/** How often work on the window thread lets the windows take their events (ms). */
constexpr int kPumpMs = 15;
/** How often the dialog shows the progress of work on its own thread (ms). */
constexpr int kShowProgressMs = 50;

bool isEscape(const QEvent& event)
{
    const auto& key = static_cast<const QKeyEvent&>(event);
    return key.key() == Qt::Key_Escape && key.modifiers() == Qt::NoModifier;
}

// The planner's input while a wait lasts. The windows open when it began
// behave as under a modal dialog, except that nothing typed or clicked in
// them is kept: it is dropped. Escape there or in the progress dialog
// cancels. Windows that open meanwhile, and the progress dialog, take their
// input as usual.
class InputHold final : public QObject {
public:
    explicit InputHold(std::function<void()> cancel)
        : cancel_(std::move(cancel))
    {
        for (QWindow* window : QGuiApplication::topLevelWindows()) {
            if (window->isVisible())
                held_.emplace_back(window);
        }
        QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    }
    ~InputHold() override { QGuiApplication::restoreOverrideCursor(); }
    InputHold(const InputHold&) = delete;
    InputHold& operator=(const InputHold&) = delete;

    void setDialog(QWidget* dialog) { dialog_ = dialog; }

    /** Whether a window that opened during the wait is on the screen (the progress aside). */
    bool newWindowOpen() const
    {
        const auto widgets = QApplication::topLevelWidgets();
        return std::any_of(widgets.begin(), widgets.end(), [this](const QWidget* w) {
            const Qt::WindowType type = w->windowType();
            return w->isVisible() && w != dialog_ && (type == Qt::Window || type == Qt::Dialog)
                && !holds(w->windowHandle());
        });
    }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // The key goes no further than the held window: no shortcut acts.
            if (!isHeld(receiver))
                return false;
            event->accept();
            return true;
        case QEvent::Shortcut:
            return isHeld(receiver) || isHeld(QGuiApplication::focusWindow());
        case QEvent::KeyPress:
            if ((isHeld(receiver) || inDialog(receiver)) && isEscape(*event)) {
                cancel_();
                return true;
            }
            return isHeld(receiver);
        case QEvent::KeyRelease:
        case QEvent::InputMethod:
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonRelease:
        case QEvent::MouseButtonDblClick:
        case QEvent::Wheel:
        case QEvent::ContextMenu:
        case QEvent::TabletPress:
        case QEvent::TabletRelease:
        case QEvent::TouchBegin:
        case QEvent::TouchUpdate:
        case QEvent::TouchEnd:
        case QEvent::NativeGesture:
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            return isHeld(receiver);
        case QEvent::Show:
        case QEvent::Hide:
            // The planner answers a window that opened meanwhile with the usual pointer.
            if (isTopLevelWidget(receiver))
                QTimer::singleShot(0, this, [this] { showCursor(); });
            return false;
        case QEvent::Quit:
            // The program is ending: its windows close, and the wait ends.
            ending_ = true;
            cancel_();
            return false;
        case QEvent::Close:
            if (inDialog(receiver)) {
                cancel_();
                event->ignore();
                return true;
            }
            // A held window waits to be closed, as under a modal dialog.
            if (ending_ || !isHeld(receiver))
                return false;
            event->ignore();
            return true;
        default:
            return false;
        }
    }

private:
    static bool isTopLevelWidget(const QObject* receiver)
    {
        const auto* widget = qobject_cast<const QWidget*>(receiver);
        return widget && widget->isWindow();
    }

    void showCursor() { QGuiApplication::changeOverrideCursor(newWindowOpen() ? Qt::ArrowCursor : Qt::WaitCursor); }

    static const QWindow* windowOf(const QObject* receiver)
    {
        if (const auto* widget = qobject_cast<const QWidget*>(receiver))
            return widget->window()->windowHandle();
        return qobject_cast<const QWindow*>(receiver);
    }

    bool isHeld(const QObject* receiver) const { return holds(windowOf(receiver)); }

    /** Whether @p window was open when the wait began: one created since at the address of a gone one is not. */
    bool holds(const QWindow* window) const
    {
        return window && std::any_of(held_.begin(), held_.end(), [window](const QPointer<QWindow>& held) {
            return held.data() == window;
        });
    }

    bool inDialog(const QObject* receiver) const
    {
        const QWindow* window = windowOf(receiver);
        return window && dialog_ && window == dialog_->windowHandle();
    }

    std::function<void()> cancel_;
    // A held window that is destroyed meanwhile is forgotten as it goes.
    std::vector<QPointer<QWindow>> held_;
    QPointer<QWidget> dialog_;
    bool ending_ = false;
};

QWidget* dialogOwner(QWidget* owner)
{
    QWidget* o = owner ? owner : openerWindow();
    // A window not on the screen yet cannot hold the dialog: it opens on its own.
    return o && o->window()->isVisible() ? o : nullptr;
}

// The progress dialog of a wait. It is made only when the wait shows it,
// once the work has lasted kProgressDelayMs and no window that opened
// meanwhile is on the screen: a dialog made earlier would show itself after
// a few seconds of its own, whatever the wait decides.
void setUpDialog(QProgressDialog& dialog, const Wait& wait)
{
    dialog.setWindowTitle(wait.title);
    dialog.setLabelText(wait.text);
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    dialog.setRange(0, wait.steps);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    // The wait shows it, not the dialog's own estimate.
    dialog.setMinimumDuration(std::numeric_limits<int>::max());
}

// Takes the input still queued for the windows while the wait holds them: to
// the planner the wait lasts until its result shows, and what was typed or
// clicked up to then is dropped, never acted on once the wait has ended. A
// cancel that comes with it comes too late to count.
void dropQueuedInput()
{
    QCoreApplication::processEvents();
}

} // namespace

bool waitWithProgress(const Wait& wait, const std::function<void(const WaitProgress&)>& work)
{
    auto* gui = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!gui || QThread::currentThread() != gui->thread()) {
        work([](qint64, qint64) { return true; });
        return true;
    }
    QEventLoop loop;
    std::atomic<bool> cancelled { false };
    std::atomic<bool> finished { false };
    std::atomic<qint64> done { 0 };
    std::atomic<qint64> total { 0 };
    const bool own = wait.thread == WorkThread::Own;
    const auto cancel = [&] {
        cancelled = true;
        if (own)
            loop.quit();
    };

    InputHold hold(cancel);
    QPointer<QProgressDialog> dialog;
    const auto closeDialog = qScopeGuard([&dialog] { delete dialog.data(); });
    const auto showValue = [&] {
        const qint64 t = total;
        if (dialog && wait.steps > 0 && t > 0)
            dialog->setValue(int(std::min(done.load(), t) * wait.steps / t));
    };
    QTimer showTimer;
    showTimer.setSingleShot(true);
    QObject::connect(&showTimer, &QTimer::timeout, &showTimer, [&] {
        if (hold.newWindowOpen()) {
            showTimer.start(kPumpMs * 4);
            return;
        }
        // The dialog belongs to its owner too: should the owner go meanwhile, it goes with it.
        dialog = new QProgressDialog(dialogOwner(wait.owner));
        setUpDialog(*dialog, wait);
        hold.setDialog(dialog);
        QObject::connect(dialog, &QProgressDialog::canceled, dialog, cancel);
        showValue();
        if (dialog)
            dialog->show();
    });
    showTimer.start(kProgressDelayMs);
    gui->installEventFilter(&hold);
    const auto release = qScopeGuard([&] { gui->removeEventFilter(&hold); });

    if (!own) {
        QElapsedTimer pumped;
        pumped.start();
        work([&](qint64 d, qint64 t) {
            done = d;
            total = t;
            if (!cancelled && pumped.elapsed() >= kPumpMs) {
                showValue();
                QCoreApplication::processEvents();
                pumped.restart();
            }
            return !cancelled;
        });
        const bool completed = !cancelled;
        dropQueuedInput();
        return completed;
    }

    QTimer progressTimer;
    QObject::connect(&progressTimer, &QTimer::timeout, &progressTimer, showValue);
    progressTimer.start(kShowProgressMs);
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work([&](qint64 d, qint64 t) {
                done = d;
                total = t;
                return !cancelled;
            });
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });
    // However the wait ends, an exception out of its loop included, the work
    // is stopped and waited for before the wait's state goes.
    const auto stop = [&] {
        if (!finished) {
            cancelled = true;
            if (wait.interrupt)
                wait.interrupt();
        }
        worker.join();
    };
    auto stopOnThrow = qScopeGuard(stop);
    // The loop also ends when the program is asked to end: that cancels too.
    if (!finished && !cancelled)
        loop.exec();
    stopOnThrow.dismiss();
    stop();
    if (failure)
        std::rethrow_exception(failure);
    const bool completed = !cancelled;
    dropQueuedInput();
    return completed;
}

} // namespace kv
