// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/gui/progressWait.h"

#include "platform/gui/windows.h"

#include <QApplication>
#include <QEventLoop>
#include <QKeyEvent>
#include <QPointer>
#include <QProgressDialog>
#include <QThread>
#include <QWindow>

#include <atomic>
#include <exception>
#include <memory>
#include <thread>
#include <vector>

namespace kv {
namespace {

// Keys typed while the planner waited. They go to their windows when this
// object's deferred deletion runs: only once control is back in the event
// loop that ran the waiting action, so after any box that action still shows.
class KeptKeys final : public QObject {
public:
    struct Key {
        QPointer<QObject> target;
        std::unique_ptr<QEvent> event;
    };

    explicit KeptKeys(std::vector<Key> keys)
        : keys_(std::move(keys))
    {
    }
    ~KeptKeys() override
    {
        if (QCoreApplication::closingDown())
            return;
        for (Key& key : keys_) {
            if (key.target)
                QCoreApplication::postEvent(key.target, key.event.release());
        }
    }

private:
    std::vector<Key> keys_;
};

// The planner's input while the window thread waits: nothing may start a
// second action under the one that waits, and nothing typed is lost.
class InputHold final : public QObject {
public:
    InputHold(QWidget* dialog, std::function<void()> cancel)
        : dialog_(dialog)
        , focusWindow_(QGuiApplication::focusWindow())
        , cancel_(std::move(cancel))
    {
    }

    bool eventFilter(QObject* receiver, QEvent* event) override
    {
        switch (event->type()) {
        case QEvent::ShortcutOverride:
            // The key stays with the focused widget: no shortcut acts meanwhile.
            event->accept();
            return true;
        case QEvent::KeyPress:
        case QEvent::KeyRelease: {
            const auto* key = static_cast<const QKeyEvent*>(event);
            if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
                if (event->type() == QEvent::KeyPress)
                    cancel_();
                return true;
            }
            keep(receiver, *event);
            return true;
        }
        case QEvent::InputMethod:
            keep(receiver, *event);
            return true;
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
        case QEvent::DragEnter:
        case QEvent::DragMove:
        case QEvent::Drop:
            // Only the progress dialog takes clicks, as a modal dialog would.
            return !inDialog(receiver);
        case QEvent::Quit:
            // The program is ending: its windows close, and the wait ends.
            ending_ = true;
            return false;
        case QEvent::Close:
            // A window waits to be closed, as under a modal dialog.
            if (ending_ || inDialog(receiver) || !isPlannersWindow(receiver))
                return false;
            event->ignore();
            return true;
        default:
            return false;
        }
    }

    /** Hands the kept keys on, to reach their windows once the waiting action has ended. */
    void handOver()
    {
        if (!kept_.empty())
            (new KeptKeys(std::move(kept_)))->deleteLater();
    }

private:
    bool inDialog(QObject* receiver) const
    {
        if (!dialog_)
            return false;
        if (const auto* widget = qobject_cast<QWidget*>(receiver))
            return widget->window() == dialog_;
        if (const auto* window = qobject_cast<QWindow*>(receiver))
            return window == dialog_->windowHandle();
        return false;
    }

    // A window or dialog the planner could close by its frame (not a menu or tooltip).
    static bool isPlannersWindow(QObject* receiver)
    {
        Qt::WindowType type = Qt::Widget;
        if (const auto* widget = qobject_cast<QWidget*>(receiver)) {
            if (!widget->isWindow())
                return false;
            type = widget->windowType();
        } else if (const auto* window = qobject_cast<QWindow*>(receiver)) {
            type = window->type();
        }
        return type == Qt::Window || type == Qt::Dialog;
    }

    // A key the dialog got (it has the focus once shown) is for the window
    // the planner typed in, which hands it to its focused widget of then.
    void keep(QObject* receiver, const QEvent& event)
    {
        QObject* target = inDialog(receiver) ? focusWindow_.data() : receiver;
        if (target)
            kept_.push_back({ target, std::unique_ptr<QEvent>(event.clone()) });
    }

    QPointer<QWidget> dialog_;
    QPointer<QWindow> focusWindow_;
    std::function<void()> cancel_;
    std::vector<KeptKeys::Key> kept_;
    bool ending_ = false;
};

QWidget* dialogOwner(QWidget* owner)
{
    QWidget* o = owner ? owner : openerWindow();
    // A window not on the screen yet cannot hold the dialog: it opens on its own.
    return o && o->window()->isVisible() ? o : nullptr;
}

} // namespace

void setUpProgress(QProgressDialog& dialog, const QString& title, const QString& text, int maximum)
{
    dialog.setWindowTitle(title);
    dialog.setLabelText(text);
    dialog.setCancelButtonText(QStringLiteral("キャンセル"));
    dialog.setRange(0, maximum);
    dialog.setWindowModality(Qt::ApplicationModal);
    dialog.setAutoReset(false);
    dialog.setAutoClose(false);
    dialog.setMinimumDuration(kProgressDelayMs);
}

bool waitWithProgress(
    const QString& text, const std::function<void()>& work, const std::function<void()>& interrupt, QWidget* owner)
{
    auto* gui = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!gui || QThread::currentThread() != gui->thread()) {
        work();
        return true;
    }
    QEventLoop loop;
    std::atomic<bool> finished { false };
    std::exception_ptr failure;
    std::thread worker([&] {
        try {
            work();
        } catch (...) {
            failure = std::current_exception();
        }
        finished = true;
        QMetaObject::invokeMethod(
            &loop, [&loop] { loop.quit(); }, Qt::QueuedConnection);
    });

    bool cancelled = false;
    const auto cancel = [&] {
        cancelled = true;
        loop.quit();
    };
    // Busy: the dialog shows itself once the work has lasted kProgressDelayMs.
    QPointer<QProgressDialog> dialog = new QProgressDialog(dialogOwner(owner));
    setUpProgress(*dialog, QStringLiteral(" "), text, 0);
    QObject::connect(dialog, &QProgressDialog::canceled, &loop, cancel);
    InputHold hold(dialog, cancel);
    gui->installEventFilter(&hold);
    dialog->setValue(0);
    // The loop also ends when the program is asked to end: that cancels too.
    if (!finished)
        loop.exec();
    gui->removeEventFilter(&hold);
    if (!finished) {
        cancelled = true;
        interrupt();
    }
    worker.join();
    delete dialog.data();
    hold.handOver();
    if (failure)
        std::rethrow_exception(failure);
    return !cancelled;
}

} // namespace kv
