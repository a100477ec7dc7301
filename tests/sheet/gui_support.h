// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers of the window tests: typing keys, answering the program's own
// modal dialogs, waiting for the event loop.
#pragma once

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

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
 * Answers the next modal dialogs of the program: each time a modal dialog
 * comes up, the next handler of the queue is run on it (it should close it).
 * Each dialog is answered once while it shows, however long its handler takes
 * (a handler may run the event loop while it waits for the dialog); a dialog
 * shown again later is a new question. When several answerers live, the
 * newest one with a handler left answers. A dialog no living answerer has a
 * handler for fails the test at once, named by its title, and is closed so
 * that the test goes on. Checks every few milliseconds while alive.
 */
class ModalAnswerer {
public:
    using Handler = std::function<void(QWidget*)>;
    ModalAnswerer()
    {
        living().push_back(this);
        timer_.setInterval(5);
        QObject::connect(&timer_, &QTimer::timeout, [this] { poll(); });
        timer_.start();
    }
    ~ModalAnswerer() { std::erase(living(), this); }
    ModalAnswerer(const ModalAnswerer&) = delete;
    ModalAnswerer& operator=(const ModalAnswerer&) = delete;

    void push(Handler h) { handlers_.push_back(std::move(h)); }
    /** Number of modal windows answered. */
    int answered() const { return answered_; }
    /** The titles of the modal windows answered, in order. */
    std::vector<QString> titles;
    /** The titles of the modal windows that came up with no handler left. */
    std::vector<QString> unanswered;

private:
    /** Marks a dialog as answered until it hides or is deleted. */
    class AnsweredMark : public QObject {
    public:
        explicit AnsweredMark(QWidget* dialog)
            : QObject(dialog)
        {
            setObjectName(name());
            dialog->installEventFilter(this);
        }
        static QString name() { return QStringLiteral("kvtest_answered"); }
        static bool on(const QWidget* dialog)
        {
            return dialog->findChild<AnsweredMark*>(name(), Qt::FindDirectChildrenOnly) != nullptr;
        }

    protected:
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (event->type() == QEvent::Hide && watched == parent()) {
                watched->removeEventFilter(this);
                setParent(nullptr);
                deleteLater();
            }
            return false;
        }
    };

    static std::vector<ModalAnswerer*>& living()
    {
        static std::vector<ModalAnswerer*> all;
        return all;
    }

    void poll()
    {
        QWidget* modal = QApplication::activeModalWidget();
        if (!modal || AnsweredMark::on(modal))
            return;
        ModalAnswerer* by = nullptr;
        for (auto it = living().rbegin(); it != living().rend() && !by; ++it)
            if (!(*it)->handlers_.empty())
                by = *it;
        if (by) {
            by->answer(modal);
            return;
        }
        // Told once, by the newest answerer.
        if (living().empty() || living().back() != this)
            return;
        new AnsweredMark(modal);
        unanswered.push_back(modal->windowTitle());
        ADD_FAILURE() << "a dialog came up with no answer left: 「" << modal->windowTitle().toStdString() << "」 ("
                      << modal->metaObject()->className() << ")";
        QPointer<QWidget> w(modal);
        QTimer::singleShot(0, modal, [w] {
            if (auto* dialog = qobject_cast<QDialog*>(w.data()))
                dialog->reject();
            else if (w)
                w->close();
        });
    }

    void answer(QWidget* modal)
    {
        new AnsweredMark(modal);
        titles.push_back(modal->windowTitle());
        Handler h = std::move(handlers_.front());
        handlers_.erase(handlers_.begin());
        ++answered_;
        QPointer<QWidget> w(modal);
        QTimer::singleShot(0, modal, [h = std::move(h), w] {
            if (w)
                h(w);
        });
    }

    QTimer timer_;
    std::vector<Handler> handlers_;
    int answered_ = 0;
};

} // namespace kvtest
