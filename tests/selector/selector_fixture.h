// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window as the selection program's main window, on the small
// test catalogue, with the engine and the calculator it talks to.
#pragma once

#include "catalogue/selectHinban.h"
#include "catalogue/selectHinban_fixture.h"
#include "catalogue/veskData.h"
#include "charts/fmLxCalc.h"
#include "core/haikouTool.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <memory>

#include <gtest/gtest.h>

namespace soltest {

class MainWindowTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        seltest::writeCatalogue();
        // Two lamps of one product of a luminaire type the maintenance table knows.
        auto led = cattest::product(QStringLiteral("VD-1002"), QStringLiteral("L1"));
        auto ra = cattest::product(QStringLiteral("VD-1002"), QStringLiteral("L2"));
        led.kiguType = ra.kiguType = QStringLiteral("2");
        ra.lampCount = 2;
        cattest::writeData(QStringLiteral("t_hinban2013S.csv"),
            { QStringLiteral("2026/12/01 テスト版"), cattest::line(led), cattest::line(ra) });
        haikou.FormCreate();
        data = std::make_unique<TfmVeskData>();
        data->FormCreate();
        data->setChartWindows(&charts);
        lxCalc = std::make_unique<TfmLxCalc>();
        window = std::make_unique<TfmSelectHinban>(nullptr, TfmWeb::Program::Radaredo);
        window->show();
        dialogs.messages.clear();
    }
    void TearDown() override
    {
        window.reset();
        lxCalc.reset();
        data.reset();
    }

    /** Searches @p hinban and takes its first lamp. */
    void choose(const QString& hinban)
    {
        window->txtHinban->setText(hinban);
        window->btnSearch->click();
    }

    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    TeHaikou haikou;
    seltest::RecordingCharts charts;
    std::unique_ptr<TfmVeskData> data;
    std::unique_ptr<TfmLxCalc> lxCalc;
    std::unique_ptr<TfmSelectHinban> window;
};

} // namespace soltest
