// SPDX-License-Identifier: GPL-3.0-or-later
// Every wait of the programs: what the planner's input does meanwhile, the
// windows that open during it, and what ends it besides the work itself.
#include "platform/gui/progressWait.h"
#include "support/box_typing.h"
#include "platform/gui/inputBox.h"

#include "support/scripted_dialogs.h"
#include "support/shown_window.h"
#include "support/window_input.h"

#include <QAction>
#include <QApplication>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProgressDialog>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <QWindow>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdlib>
#include <functional>
#include <new>
#include <stdexcept>
#include <string>
#include <thread>

namespace {

using Clock = std::chrono::steady_clock;

const char* nameOf(kv::WorkThread thread)
{
    return thread == kv::WorkThread::Own ? "work on a thread of its own" : "work on the window thread";
}

// Work that lasts until the test releases it or the wait stops it.
struct HeldWork {
    std::atomic<bool> released { false };
    std::atomic<bool> interrupted { false };
    /** The work ended before it was released: interrupted, or told by its progress that the wait was cancelled. */
    std::atomic<bool> stopped { false };

    bool wait(kv::WorkThread thread, QWidget* owner = nullptr)
    {
        return kv::waitWithProgress({ .text = QStringLiteral("..."),
                                        .thread = thread,
                                        .interrupt = [this] { interrupted = true; },
                                        .owner = owner },
            [this](const kv::WaitProgress& progress) {
                while (!released && !interrupted) {
                    if (!progress(0, 1)) {
                        stopped = true;
                        return;
                    }
                    std::this_thread::sleep_for(std::chrono::milliseconds(2));
                }
                stopped = stopped || bool(interrupted);
            });
    }
};

const kv::WorkThread kThreads[] = { kv::WorkThread::Own, kv::WorkThread::Window };

TEST(ProgressWait, AnExceptionOfTheWorkReachesTheCaller)
{
    for (const kv::WorkThread thread : kThreads) {
        SCOPED_TRACE(nameOf(thread));
        bool interrupted = false;
        EXPECT_THROW(kv::waitWithProgress({ .text = QStringLiteral("..."),
                                              .thread = thread,
                                              .interrupt = [&interrupted] { interrupted = true; } },
                         [](const kv::WaitProgress&) { throw std::runtime_error("no answer"); }),
            std::runtime_error);
        EXPECT_FALSE(interrupted);
        EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
    }
}

// A window with two boxes, a button and a Ctrl+S action, shown and active.
struct PlannersWindow {
    QWidget window;
    QLineEdit* first = new QLineEdit(&window);
    QLineEdit* second = new QLineEdit(&window);
    QPushButton* button = new QPushButton(QStringLiteral("保存"), &window);
    QAction* save = new QAction(&window);
    int pressed = 0;
    int saved = 0;

    PlannersWindow()
    {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(first);
        layout->addWidget(second);
        layout->addWidget(button);
        save->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_S));
        window.addAction(save);
        QObject::connect(button, &QPushButton::clicked, &window, [this] { ++pressed; });
        QObject::connect(save, &QAction::triggered, &window, [this] { ++saved; });
        window.show();
        window.activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(&window));
        first->setFocus();
    }

    std::string state() const
    {
        return (first->text() + u'|' + second->text() + QStringLiteral("|pressed %1|saved %2").arg(pressed).arg(saved))
            .toStdString();
    }
};

// What the planner types or clicks in the window while it waits, before the
// progress shows and while it shows, does nothing then and nothing
// afterwards; the wait cursor shows from the start, and the window takes
// input again once the wait is over.
TEST(ProgressWait, InputToTheWindowsMeanwhileIsDroppedNotActedOnAfterwards)
{
    struct Case {
        const char* what;
        std::function<void(PlannersWindow&)> input;
    };
    const Case cases[] = {
        { "keys", [](PlannersWindow& p) { kvtest::typeThroughWindow(p.window.windowHandle(), QStringLiteral("ab")); } },
        { "Tab and keys",
            [](PlannersWindow& p) {
                QTest::keyClick(p.window.windowHandle(), Qt::Key_Tab);
                kvtest::typeThroughWindow(p.window.windowHandle(), QStringLiteral("cd"));
            } },
        { "an input-method commit",
            [](PlannersWindow&) {
                QInputMethodEvent commit;
                commit.setCommitString(QStringLiteral("照明"));
                ASSERT_NE(QGuiApplication::focusObject(), nullptr);
                QCoreApplication::sendEvent(QGuiApplication::focusObject(), &commit);
            } },
        { "Ctrl+S",
            [](PlannersWindow& p) { QTest::keyClick(p.window.windowHandle(), Qt::Key_S, Qt::ControlModifier); } },
        { "Space on the focused button",
            [](PlannersWindow& p) {
                p.button->setFocus();
                QTest::keyClick(p.window.windowHandle(), Qt::Key_Space);
            } },
        { "a click on the button", [](PlannersWindow& p) { kvtest::clickThroughWindow(p.button); } },
    };
    const std::string untouched = "||pressed 0|saved 0";
    for (const kv::WorkThread thread : kThreads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(nameOf(thread)) + ", " + c.what);
            PlannersWindow p;
            HeldWork work;
            std::string before;
            std::string during;
            Qt::CursorShape cursor = Qt::ArrowCursor;
            bool cancelled = false;
            QTimer::singleShot(100, &p.window, [&] {
                if (const QCursor* shown = QGuiApplication::overrideCursor())
                    cursor = shown->shape();
                c.input(p);
                before = p.state();
            });
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &p.window, [&] {
                QProgressDialog* progress = kvtest::shownProgress();
                if (!progress || cancelled)
                    return;
                cancelled = true;
                c.input(p);
                during = p.state();
                QTest::keyClick(progress->windowHandle(), Qt::Key_Escape);
            });
            poll.start(20);
            const bool done = work.wait(thread, &p.window);
            poll.stop();
            EXPECT_FALSE(done);
            ASSERT_TRUE(cancelled) << "no progress came";
            EXPECT_EQ(cursor, Qt::WaitCursor);
            EXPECT_EQ(before, untouched);
            EXPECT_EQ(during, untouched);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            QCoreApplication::processEvents();
            EXPECT_EQ(p.state(), untouched) << "what was typed meanwhile acted afterwards";
            EXPECT_EQ(QGuiApplication::overrideCursor(), nullptr);
            p.first->setFocus();
            kvtest::typeThroughWindow(p.window.windowHandle(), QStringLiteral("z"));
            EXPECT_EQ(p.first->text(), QStringLiteral("z"));
        }
    }
}

// An error in an event handler opens a message box while the planner waits,
// before the progress shows or over it: the box takes a click and closes,
// and the wait ends as soon as its work does. The progress never opens over
// the box, however long the planner leaves it open.
TEST(ProgressWait, ABoxThatOpensMeanwhileIsAnsweredAndTheWaitEndsWithItsWork)
{
    // The box comes from an error of a handler, before or over the
    // progress, or from the refusal of a box whose edit the progress ends
    // as it takes the focus (-1).
    struct Case {
        int opensAt; ///< ms after the wait began; -1: as the progress takes the focus
        int openFor; ///< ms the planner leaves the box open before clicking it
    };
    const Case cases[] = {
        { 100, 0 },
        { 900, 0 },
        { -1, 0 },
        { 100, 5000 },
    };
    for (const kv::WorkThread thread : kThreads) {
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(nameOf(thread)) + ", the box opens at " + std::to_string(c.opensAt)
                + " ms, is open for " + std::to_string(c.openFor) + " ms");
            PlannersWindow p;
            HeldWork work;
            QString text;
            bool answered = false;
            bool stuck = false;
            bool progressBeforeBox = false;
            bool progressOverBox = false;
            Clock::time_point boxSeen {};
            Clock::time_point workEnded {};
            if (c.opensAt >= 0) {
                QTimer::singleShot(c.opensAt, &p.window, [] { throw std::runtime_error("途中のエラー"); });
            } else {
                p.first->setText(QStringLiteral("12"));
                new kv::FinishedEdit(
                    p.first, [](const QString& t) { return t == u"12" ? QString() : QStringLiteral("途中のエラー"); });
                kvtest::typeOver(p.first, QStringLiteral("x"));
            }
            QTimer poll;
            QObject::connect(&poll, &QTimer::timeout, &p.window, [&] {
                QMessageBox* box = kvtest::shownWindow<QMessageBox>();
                if (!box || answered)
                    return;
                if (boxSeen == Clock::time_point {}) {
                    boxSeen = Clock::now();
                    progressBeforeBox = kvtest::shownProgress() != nullptr;
                }
                progressOverBox = progressOverBox || (!progressBeforeBox && kvtest::shownProgress());
                if (Clock::now() - boxSeen < std::chrono::milliseconds(c.openFor))
                    return;
                answered = true;
                text = box->text();
                QAbstractButton* ok = box->button(QMessageBox::Ok);
                ASSERT_NE(ok, nullptr);
                kvtest::clickThroughWindow(ok);
                QTimer::singleShot(300, &p.window, [&] {
                    workEnded = Clock::now();
                    work.released = true;
                });
            });
            poll.start(20);
            QTimer::singleShot(c.openFor + 8000, &p.window, [&] {
                // The box never took the click: it goes so that the test ends.
                stuck = true;
                if (QMessageBox* box = kvtest::shownWindow<QMessageBox>())
                    box->hide();
                work.released = true;
            });
            const bool done = work.wait(thread, &p.window);
            const Clock::time_point waitEnded = Clock::now();
            poll.stop();
            EXPECT_TRUE(answered) << "no box came";
            EXPECT_FALSE(stuck) << "the box took no click";
            EXPECT_FALSE(progressOverBox) << "the progress opened over the box";
            EXPECT_EQ(text, QStringLiteral("途中のエラー"));
            EXPECT_TRUE(done);
            EXPECT_FALSE(work.interrupted);
            if (!stuck && answered) {
                EXPECT_LT(waitEnded - workEnded, std::chrono::seconds(2));
            }
            EXPECT_EQ(kvtest::shownProgress(), nullptr);
            if (c.opensAt < 0) {
                EXPECT_EQ(p.first->text(), QStringLiteral("12"));
            }
        }
    }
}

// A plain window the test makes where it wants it, noting the clicks and
// closes it takes.
class PlacedWindow final : public QWindow {
public:
    PlacedWindow() { resize(200, 100); }
    int presses = 0;
    int closes = 0;

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        ++presses;
        event->accept();
    }
    bool event(QEvent* event) override
    {
        if (event->type() == QEvent::Close)
            ++closes;
        return QWindow::event(event);
    }
};

// A window open when the wait began is destroyed meanwhile, and the window
// that opens next is made at the very place it was: that one is a window
// that opened during the wait, which takes a click and closes as usual.
TEST(ProgressWait, AWindowMadeWhereAHeldOneWasTakesItsInput)
{
    for (const kv::WorkThread thread : kThreads) {
        SCOPED_TRACE(nameOf(thread));
        PlannersWindow p;
        alignas(PlacedWindow) std::byte place[sizeof(PlacedWindow)];
        PlacedWindow* window = new (place) PlacedWindow;
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
        HeldWork work;
        bool opened = false;
        int presses = -1;
        int closes = -1;
        bool closed = false;
        QTimer::singleShot(100, &p.window, [&] {
            window->~PlacedWindow();
            window = new (place) PlacedWindow;
            opened = true;
            window->show();
            QTest::mouseClick(window, Qt::LeftButton, {}, QPoint(50, 50));
            presses = window->presses;
            closed = window->close();
            closes = window->closes;
            work.released = true;
        });
        QTimer::singleShot(10000, &p.window, [&] { work.released = true; });
        const bool done = work.wait(thread, &p.window);
        window->~PlacedWindow();
        ASSERT_TRUE(opened) << "the window did not open";
        EXPECT_TRUE(done);
        EXPECT_EQ(presses, 1) << "the window took no click";
        EXPECT_EQ(closes, 1);
        EXPECT_TRUE(closed) << "the window refused to close";
    }
}

// Message boxes that fail as they open: an exception leaves the event loop
// that the wait runs.
class FailingBoxes final : public kvtest::ScriptedDialogs {
public:
    int message(QWidget*, const QString&, kv::MsgButtons) override { throw std::runtime_error("no box"); }
};

// An exception that leaves the wait's loop while its work runs on its own
// thread: the work is interrupted and waited for, and the exception reaches
// the caller; the program goes on.
TEST(ProgressWait, AnExceptionOutOfTheWaitsLoopStopsTheWorkAndReachesTheCaller)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            FailingBoxes boxes;
            QWidget window;
            window.show();
            HeldWork work;
            bool reached = false;
            QTimer::singleShot(100, &window, [] { throw std::runtime_error("in a handler"); });
            QTimer::singleShot(10000, &window, [] { std::_Exit(9); });
            try {
                work.wait(kv::WorkThread::Own, &window);
            } catch (const std::runtime_error&) {
                reached = true;
            }
            std::_Exit(reached && work.interrupted && !QGuiApplication::overrideCursor() ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

// The program asked to end while it waits: the work is stopped (interrupted,
// or told by its progress, whichever reaches it first), the wait ends as
// cancelled and the program's loop ends as well.
TEST(ProgressWait, AnEndAskedForMeanwhileInterruptsTheWorkAndTheProgramEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    for (const kv::WorkThread thread : kThreads) {
        SCOPED_TRACE(nameOf(thread));
        EXPECT_EXIT(
            {
                QWidget window;
                window.show();
                HeldWork work;
                int result = -1;
                QTimer::singleShot(0, &window, [&] {
                    QTimer::singleShot(200, &window, [] { QCoreApplication::quit(); });
                    result = work.wait(thread);
                });
                QTimer::singleShot(10000, &window, [] { std::_Exit(9); });
                QApplication::exec();
                std::_Exit(result == 0 && work.stopped && !work.released ? 0 : 1);
            },
            ::testing::ExitedWithCode(0), "");
    }
}

} // namespace
