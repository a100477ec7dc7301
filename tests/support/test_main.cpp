// SPDX-License-Identifier: GPL-3.0-or-later
// Shared test main: one application object for every test of a binary.
#include "platform/gui/application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    // Off the screen, Qt still opens the X display named by DISPLAY (for GLX)
    // and answers the clipboard through it: a busy or absent server then stalls
    // a copy or paste for seconds. The tests draw nothing through OpenGL.
    if (qgetenv("QT_QPA_PLATFORM") == "offscreen" && !qEnvironmentVariableIsSet("QT_QPA_OFFSCREEN_NO_GLX"))
        qputenv("QT_QPA_OFFSCREEN_NO_GLX", "1");
    ::testing::InitGoogleTest(&argc, argv);
    kv::TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
