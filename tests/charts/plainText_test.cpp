// SPDX-License-Identifier: GPL-3.0-or-later
// Product numbers, room names and project texts holding markup show as
// written in the chart windows, the calculator, the CEC/L table and the
// distribution window: in their titles, labels and group boxes.
#include "charts/bunpu_fixture.h"
#include "charts/fmCECL.h"
#include "charts/fmCd.h"
#include "charts/fmLxCalc.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "support/print_qstring.h"
#include "support/shown_text.h"

#include <QGroupBox>
#include <QLabel>

#include <gtest/gtest.h>

namespace {

using namespace charttest;

// Each text holds markup, an ampersand or a link that a rich-text label would render. The shown
// text must equal it character for character.
const QString kHinban = QStringLiteral("<b>KV&1</b>[*]");
const QString kFloor = QStringLiteral("<u>1F</u> & 2F");
const QString kRoom = QStringLiteral("<a href='https://example.invalid/'>会議室</a>");
const QString kProject = QStringLiteral("<img src='/etc/hostname'>");

class TextFromARecord : public BunpuWindowTestBase { };

TEST_F(TextFromARecord, ShowsAsWrittenInTheChartWindowsTitlesAndLabels)
{
    hinbanData p = narrowDownlight();
    p.hinban = kHinban;
    ProductCharts charts(p);
    // Qt treats "[*]" in a window title as the modified marker. shownTitle must still give it back
    // as written.
    EXPECT_EQ(kvtest::shownTitle(&charts.cd), QStringLiteral("配光曲線 [") + kHinban + u']');
    EXPECT_EQ(kvtest::shownTitle(&charts.lx), QStringLiteral("等照度曲線 [") + kHinban + u']');
    EXPECT_EQ(kvtest::shownTitle(&charts.ritu), QStringLiteral("照明率表 [") + kHinban + u']');
    // drawRitu fills labHinban, so it runs before the label is read.
    charts.ritu.drawRitu();
    EXPECT_EQ(kvtest::shownText(charts.ritu.labHinban), kHinban);

    TfmLxCalc calc;
    calc.room().floor = kFloor;
    calc.room().roomName = kRoom;
    // refreshLxCalc copies the room's floor and name into the labels.
    calc.refreshLxCalc();
    EXPECT_EQ(kvtest::shownText(calc.labFloorName), kFloor);
    EXPECT_EQ(kvtest::shownText(calc.labRoomName), kRoom);

    TfmCECL table;
    table.labKenmei->setText(QStringLiteral("件名：") + kProject);
    table.labTantou->setText(QStringLiteral("担当者名：") + kRoom);
    EXPECT_EQ(kvtest::shownText(table.labKenmei), QStringLiteral("件名：") + kProject);
    EXPECT_EQ(kvtest::shownText(table.labTantou), QStringLiteral("担当者名：") + kRoom);
}

TEST_F(TextFromARecord, ShowsAsWrittenInTheDistributionWindow)
{
    roomData r;
    r.setSize(10, 8, 3);
    r.workPlane = 0.8;
    r.floor = kFloor;
    r.roomName = kRoom;
    layout.setRoom(r);
    window.projectName = kProject;
    hinbanData p = narrowDownlight();
    p.hinban = kHinban;
    layout.addHinban(&keepType(p, 4, QStringLiteral("A")));
    // The layout must be accepted before the title and group box are filled. Selecting row 0 picks
    // the added product, whose product number titles gboxHinban.
    ASSERT_TRUE(window.setBunpuData(&layout));
    window.selectRow(0);
    EXPECT_EQ(kvtest::shownTitle(&window),
        QStringLiteral("照度分布  ") + kProject + u' ' + kRoom + QStringLiteral(" 階数：") + kFloor);
    EXPECT_EQ(kvtest::shownText(window.gboxHinban), kHinban);
}

} // namespace
