// SPDX-License-Identifier: GPL-3.0-or-later
#include "selector/solvaneApp.h"
#include "support/testdata.h"
#include "support/number_box_walk.h"

#include <QApplication>
#include <QWidget>

#include <gtest/gtest.h>

#include <iostream>

namespace {

class SelWindowBoxes : public ::testing::Test { protected: kvtest::WorkDir dir{true}; kvtest::ScriptedDialogs dialogs; TSolvaneApp app; };

TEST_F(SelWindowBoxes, Probe)
{
    for (QWidget* top : QApplication::topLevelWidgets()) {
        if (top->windowType() == Qt::Popup || top->windowType() == Qt::ToolTip)
            continue;
        const auto boxes = kvtest::walkBoxes(top);
        std::cout << kvtest::windowName(top).toStdString() << " " << boxes.size() << "\n";
        for (const QString& l : kvtest::describeWalk(boxes))
            std::cout << "  " << l.toStdString() << "\n";
    }
}

} // namespace
