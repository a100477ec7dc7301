// SPDX-License-Identifier: GPL-3.0-or-later
// Work the planner waits on, off the window thread: what ends it besides the
// work itself.
#include "platform/gui/progressWait.h"

#include <QApplication>
#include <QLineEdit>
#include <QProgressDialog>
#include <QTest>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <stdexcept>
#include <thread>

namespace {

TEST(ProgressWait, AnExceptionOfTheWorkReachesTheCaller)
{
    bool interrupted = false;
    EXPECT_THROW(kv::waitWithProgress(
                     QStringLiteral("..."), [] { throw std::runtime_error("no answer"); },
                     [&interrupted] { interrupted = true; }),
        std::runtime_error);
    EXPECT_FALSE(interrupted);
}

// Keys typed while the planner waits, in the window or in the progress
// dialog, reach the window in their order once the action has ended: a Tab
// moves on to the next box, and what follows is typed there.
TEST(ProgressWait, KeysTypedMeanwhileReachTheWindowInOrderAfterwards)
{
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* first = new QLineEdit(&window);
    auto* second = new QLineEdit(&window);
    layout->addWidget(first);
    layout->addWidget(second);
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    first->setFocus();
    std::atomic<bool> interrupted { false };
    QString typedMeanwhile;
    bool dialogSeen = false;
    QTimer::singleShot(100, &window, [&] { QTest::keyClicks(first, QStringLiteral("ab")); });
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, &window, [&] {
        auto* progress = qobject_cast<QProgressDialog*>(QApplication::activeModalWidget());
        if (!progress || !progress->isVisible() || dialogSeen)
            return;
        dialogSeen = true;
        // The dialog has the focus now: what is typed goes to it first.
        QTest::keyClick(progress, Qt::Key_Tab);
        QTest::keyClicks(progress, QStringLiteral("cd"));
        typedMeanwhile = first->text() + u'|' + second->text();
        QTest::keyClick(progress, Qt::Key_Escape);
    });
    poll.start(20);
    const bool done = kv::waitWithProgress(
        QStringLiteral("..."),
        [&] {
            while (!interrupted)
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
        },
        [&] { interrupted = true; }, &window);
    poll.stop();
    EXPECT_FALSE(done);
    EXPECT_TRUE(interrupted);
    ASSERT_TRUE(dialogSeen);
    EXPECT_EQ(typedMeanwhile, QStringLiteral("|"));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCoreApplication::processEvents();
    EXPECT_EQ(first->text(), QStringLiteral("ab"));
    EXPECT_EQ(second->text(), QStringLiteral("cd"));
}

// The program asked to end while it waits: the work is interrupted, the wait
// ends as cancelled and the program's loop ends as well.
TEST(ProgressWait, AnEndAskedForMeanwhileInterruptsTheWorkAndTheProgramEnds)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            QWidget window;
            window.show();
            std::atomic<bool> interrupted { false };
            int result = -1;
            QTimer::singleShot(0, &window, [&] {
                QTimer::singleShot(200, &window, [] { QCoreApplication::quit(); });
                result = kv::waitWithProgress(
                    QStringLiteral("..."),
                    [&] {
                        while (!interrupted)
                            std::this_thread::sleep_for(std::chrono::milliseconds(5));
                    },
                    [&] { interrupted = true; });
            });
            QTimer::singleShot(10000, &window, [] { std::_Exit(9); });
            QApplication::exec();
            std::_Exit(result == 0 && interrupted ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "");
}

} // namespace
