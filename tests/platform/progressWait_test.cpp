// SPDX-License-Identifier: GPL-3.0-or-later
// Work the planner waits on, off the window thread: what ends it besides the
// work itself.
#include "platform/gui/progressWait.h"

#include <QApplication>
#include <QTimer>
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
