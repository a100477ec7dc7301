// SPDX-License-Identifier: GPL-3.0-or-later
// Shared test main: one application object for every test of a binary.
#include "platform/gui/application.h"

#include <gtest/gtest.h>

int main(int argc, char** argv)
{
    qputenv(
        "QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    ::testing::InitGoogleTest(&argc, argv);
    kv::TApplication app(argc, argv);
    return RUN_ALL_TESTS();
}
