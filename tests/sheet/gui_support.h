// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers of the window tests: typing keys, answering the program's own
// modal dialogs, waiting for the event loop.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

namespace kvtest {

/** Sends a key press and release to @p w. */
inline void pressKey(QWidget* w, int key, const QString& text = {}, Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    QKeyEvent press(QEvent::KeyPress, key, mods, text);
    QApplication::sendEvent(w, &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods, text);
    QApplication::sendEvent(w, &release);
}

/** Types @p text character by character into @p w (or whatever has the focus when @p w is null). */
inline void typeText(QWidget* w, const QString& text)
{
    for (QChar c : text) {
        QWidget* target = w ? w : QApplication::focusWidget();
        const int key = c.isDigit() ? Qt::Key_0 + c.digitValue() : (c.isLetter() ? Qt::Key_A : Qt::Key_Any);
        pressKey(target, key, QString(c));
    }
}

/** Sends a mouse event with the given buttons to @p w at @p pos. */
inline void mouse(QWidget* w, QEvent::Type type, QPoint pos, Qt::MouseButton button = Qt::LeftButton,
    Qt::KeyboardModifiers mods = Qt::NoModifier)
{
    const Qt::MouseButtons buttons = type == QEvent::MouseButtonRelease ? Qt::NoButton : Qt::MouseButtons(button);
    QMouseEvent e(type, QPointF(pos), w->mapToGlobal(QPointF(pos)), type == QEvent::MouseMove ? Qt::NoButton : button,
        buttons, mods);
    QApplication::sendEvent(w, &e);
}

/** Processes events until @p done holds or @p ms pass; returns whether it held. */
inline bool waitFor(const std::function<bool()>& done, int ms = 3000)
{
    QElapsedTimer t;
    t.start();
    while (!done()) {
        if (t.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 20);
    }
    return true;
}

/**
 * Answers the next modal dialogs of the program: each time a modal window is
 * up, the next handler of the queue is run on it (it should close it).
 * Checks every few milliseconds while alive.
 */
class ModalAnswerer {
public:
    using Handler = std::function<void(QWidget*)>;
    ModalAnswerer()
    {
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    void push(Handler h) { handlers_.push_back(std::move(h)); }
    /** Number of modal windows answered. */
    int answered() const { return answered_; }
    /** The modal windows seen, in order (only valid while they live). */
    std::vector<QString> titles;

private:
    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || modal == last_ || handlers_.empty())
            return;
        last_ = modal;
        titles.push_back(modal->windowTitle());
        Handler h = std::move(handlers_.front());
        handlers_.erase(handlers_.begin());
        ++answered_;
        QWidget* w = modal;
        QTimer::singleShot(0, w, [h, w] { h(w); });
        QTimer::singleShot(30, &timer_, [this] { last_ = nullptr; });
    }
    QTimer timer_;
    std::vector<Handler> handlers_;
    QWidget* last_ = nullptr;
    int answered_ = 0;
};

} // namespace kvtest
