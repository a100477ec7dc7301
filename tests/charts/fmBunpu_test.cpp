// SPDX-License-Identifier: GPL-3.0-or-later
// The distribution window: layout, table, count editor, range dialog, the
// planner file, the print, and pictures rendered for people to look at.
#include "charts/bunpu.h"
#include "charts/bunpuBasket.h"
#include "charts/chartPicture.h"
#include "charts/bunpu_fixture.h"
#include "charts/chart_fixture.h"
#include "charts/fmBunpu.h"
#include "charts/fmBunpuPrint.h"
#include "charts/fmCd.h"
#include "charts/fmSetLxScale.h"
#include "core/ies_text.h"
#include "platform/core/numbers.h"
#include "platform/gui/printer.h"
#include "support/box_typing.h"
#include "support/scripted_dialogs.h"
#include "support/shown_window.h"
#include "support/test_names.h"
#include "support/window_input.h"

#include <QApplication>
#include <QCheckBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProgressDialog>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <functional>
#include <set>

using namespace charttest;

namespace {

class BunpuWindowTest : public BunpuWindowTestBase {
protected:
    BunpuWindowTest() { setRoom(10, 6, 3, 0.8); }

    // Replaces the layout's room with one of the given width, depth and height in metres. The wall
    // rectangle that results is in millimetres (10 m becomes 10000). The name 会議室 and floor 2F are
    // fixed here because the title, file-name and print tests expect them.
    void setRoom(double w, double d, double h, double plane)
    {
        roomData r;
        r.setSize(w, d, h);
        r.workPlane = plane;
        r.roomName = QStringLiteral("会議室");
        r.floor = QStringLiteral("2F");
        layout.setRoom(r);
    }
    // keepType stores the product with its count and symbol, and the layout is handed a pointer to
    // that kept object. Tests can therefore change the returned reference after this call, and the
    // layout sees the change. The 0.2 m hang is set on every type unless a test overrides it.
    hinbanData& addType(hinbanData p, int count, const QString& symbol = QStringLiteral("A"))
    {
        hinbanData& t = keepType(std::move(p), count, symbol);
        t.hangDown = 0.2;
        layout.addHinban(&t);
        return t;
    }
    // Collects, in list order, the luminaires that belong to one type index. The pointers come
    // from the layout's list as it stands at the call, so tests call this again after each
    // calculation rather than keeping an earlier result.
    std::vector<const eKigu*> kigusOf(int type) const
    {
        std::vector<const eKigu*> out;
        for (const auto& k : layout.getKiguList())
            if (k->typeIndex == type)
                out.push_back(k.get());
        return out;
    }
};

TEST_F(BunpuWindowTest, LaysOutTheTypeOnItsGridAndShowsTheResults)
{
    hinbanData& t = addType(widePanel(), 12);
    t.size = { 600, 1200, 50 };
    window.projectName = QStringLiteral("本社");
    ASSERT_TRUE(window.setBunpuData(&layout));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("照度分布  本社 会議室 階数：2F"));
    // Twelve luminaires in a 10 m x 6 m room form 4 across and 3 deep. Each sits at the centre of
    // its cell: 10000 / 4 = 2500 mm gives x = 1250, 3750, 6250, 8750, and 6000 / 3 = 2000 mm gives
    // y = 1000, 3000, 5000.
    EXPECT_EQ(t.gridCount, (std::array<int32_t, 2> { 4, 3 }));
    const auto kigus = kigusOf(0);
    ASSERT_EQ(kigus.size(), 12u);
    std::set<double> xs, ys;
    for (const eKigu* k : kigus) {
        xs.insert(k->x);
        ys.insert(k->y);
        // Height above the working plane in millimetres: ceiling 3 m, less the 0.8 m plane, less
        // the 0.2 m hang, gives 2.0 m, or 2000 mm.
        EXPECT_EQ(k->z, (3 - 0.8 - 0.2) * 1000);
        EXPECT_EQ(k->flux, 3000);
        EXPECT_EQ(k->kind, 1);
        EXPECT_EQ(k->sizeA, 600);
        EXPECT_EQ(k->sizeB, 1200);
    }
    EXPECT_EQ(xs, (std::set<double> { 1250, 3750, 6250, 8750 }));
    EXPECT_EQ(ys, (std::set<double> { 1000, 3000, 5000 }));
    // The room outline is a single wall object covering the whole floor, from 0,0 to 10000,6000
    // mm.
    ASSERT_EQ(layout.getKabeList().size(), 1u);
    EXPECT_EQ(layout.getKabeList()[0]->getRect(), (eRect { 0, 0, 10000, 6000 }));

    EXPECT_EQ(window.labCalcData->text(),
        QStringLiteral("設置環境：普通  天井高さ：3m  計算高さ：0.8m  [反射率:天井 70% 壁 50% 床 10%]"));
    // The table has four rows: the caption, the one type, a spacer two pixels high, and the
    // whole-room row. cell() takes the column first and the row second.
    ASSERT_EQ(window.rowCount(), 4);
    EXPECT_EQ(window.rowHeight(2), 2);
    // Columns as the checks below read them: 0 symbol, 1 product number, 3 source flux, 5 lamp
    // count, 6 luminaire count, 7 average rounded up, 8 maximum, 10 G1 as minimum over average, 11
    // G2 as minimum over maximum.
    EXPECT_EQ(window.cell(3, 0), QStringLiteral("光源光束#(lm)"));
    EXPECT_EQ(window.cell(0, 1), QStringLiteral("A"));
    EXPECT_EQ(window.cell(1, 1), QStringLiteral("PNL-3000"));
    EXPECT_EQ(window.cell(3, 1), QStringLiteral("3000"));
    EXPECT_EQ(window.cell(5, 1), QStringLiteral("2"));
    EXPECT_EQ(window.cell(6, 1), QStringLiteral("12"));
    EXPECT_EQ(window.cell(7, 1), QString::number(std::ceil(t.bunpuAverage)));
    EXPECT_EQ(window.cell(8, 1), kv::formatFloat(QStringLiteral("0.##"), t.bunpuMaximum));
    EXPECT_EQ(window.cell(10, 1), kv::formatFloat(QStringLiteral("0.##"), t.bunpuMinimum / t.bunpuAverage));
    EXPECT_EQ(window.cell(11, 1), kv::formatFloat(QStringLiteral("0.##"), t.bunpuMinimum / t.bunpuMaximum));
    EXPECT_GT(t.bunpuAverage, 0);
    EXPECT_GT(t.bunpuMaximum, t.bunpuMinimum);
    // The whole-room row shows the engine's maximum. It leaves G1 empty.
    EXPECT_EQ(window.cell(1, 3), QStringLiteral("部屋全体"));
    EXPECT_EQ(window.cell(8, 3), kv::formatFloat(QStringLiteral("0.##"), engineBunpu.maxLx));
    EXPECT_TRUE(window.cell(10, 3).isEmpty());
    // The picture: the legend's first box in the brightest colour.
    EXPECT_EQ(window.imgBunpu->image().pixelColor(20, 15), QColor(255, 214, 255));
    // Once drawing is finished, neither the engine nor the shared drawing context still holds a
    // canvas.
    EXPECT_EQ(engineBunpu.pictureCanvas(), nullptr);
    EXPECT_EQ(paint->canvas, nullptr);
}

TEST_F(BunpuWindowTest, MaintenanceColumnShowsTheEnginesFactor)
{
    // A type with kiguType 1 and its own maintenance factor of 0.66 shows that figure. Setting the
    // factor to -1 makes the column fall back to the engine's calculated factor.
    hinbanData& t = addType(widePanel(), 4);
    t.kiguType = 1;
    t.lampFactor = 0.9;
    t.ownHosyuritu = 0.66;
    ASSERT_TRUE(window.setBunpuData(&layout));
    EXPECT_EQ(window.cell(4, 1), QStringLiteral("0.66"));
    t.ownHosyuritu = -1;
    window.recalc();
    // The fixture engine is given the same room so that its factor can serve as the expected
    // value.
    engine->setRoom(*layout.getRoom());
    EXPECT_EQ(window.cell(4, 1), kv::formatFloat(QStringLiteral("0.##"), engine->calcMaintenanceFactor(t)));
}

TEST_F(BunpuWindowTest, TypeThatLightsNothingShowsMinimumZeroAndNoG2)
{
    addType(widePanel(), 4);
    // A grazing light: all of it leaves between 86 and 89 degrees, which
    // from 2 m up first meets the plane 28 m away, beyond the room.
    iestest::IesFile up;
    up.v = iestest::wholeDegrees();
    up.h = { 0 };
    up.values = { iestest::row([](double g) { return g >= 86 && g <= 89 ? 2000.0 : 0.0; }) };
    hinbanData uplight = iestest::product(iestest::lines(up));
    uplight.hinban = QStringLiteral("UP-1");
    uplight.lampCount = 1;
    uplight.lumens = 1000;
    uplight.lampFactor = 1;
    // Zonal figures as a catalogue would give them, so that the lumen method finds an average.
    const hinbanData panel = widePanel();
    uplight.zonalFlux = panel.zonalFlux;
    uplight.kiguKouritu = panel.kiguKouritu;
    hinbanData& dark = addType(uplight, 4, QStringLiteral("B"));
    // With two types, B is row 2, the spacer is row 3 and the whole-room row is row 4. Column 9 is
    // the minimum.
    ASSERT_TRUE(window.setBunpuData(&layout));
    EXPECT_EQ(dark.bunpuMinimum, 0);
    EXPECT_EQ(dark.bunpuMaximum, 0);
    EXPECT_EQ(window.cell(9, 2), QStringLiteral("0"));
    // The lumen method still gives the type an average: G1 is 0 and G2 has no maximum to divide by.
    ASSERT_GT(dark.bunpuAverage, 0);
    EXPECT_EQ(window.cell(10, 2), QStringLiteral("0"));
    EXPECT_EQ(window.cell(11, 2), QStringLiteral("---"));
    // Type A still lights the room, so the whole-room maximum stays finite and above zero even
    // though B contributes nothing.
    EXPECT_TRUE(std::isfinite(engineBunpu.maxLx));
    EXPECT_GT(engineBunpu.maxLx, 0);
}

TEST_F(BunpuWindowTest, ProductWithItsOwnIesTextKeepsIt)
{
    // loadDistribution must return 1 before buildIesFromCsv can produce text from the product's
    // table. The resulting lines are then given to the layout's type under the name OWN.ies.
    hinbanData& t = addType(narrowDownlight(), 4);
    // A product from another page that carries an IES text of its own.
    ASSERT_EQ(engine->loadDistribution(t), 1);
    hinbanData ies = t;
    ies.iesName = QStringLiteral("OWN.ies");
    engine->buildIesFromCsv(ies);
    t.iesLines = ies.iesLines;
    t.iesName = QStringLiteral("OWN.ies");
    t.sourcePage = 2;
    ASSERT_FALSE(t.iesLines.isEmpty());
    ASSERT_TRUE(window.setBunpuData(&layout));
    EXPECT_FALSE(t.iesLines.isEmpty());
    // A second calculation from the kept text must give the same maximum as the first.
    const double first = t.bunpuMaximum;
    ASSERT_TRUE(window.recalc());
    EXPECT_EQ(t.bunpuMaximum, first);
    // A product whose text is made from the distribution table keeps none.
    hinbanData& plain = addType(narrowDownlight(), 1, QStringLiteral("B"));
    // This type has lines but was never given the OWN.ies name. Handing the layout over again
    // empties its lines.
    plain.sourcePage = 2;
    plain.iesLines = QStringList { QStringLiteral("left over") };
    ASSERT_TRUE(window.setBunpuData(&layout));
    EXPECT_TRUE(plain.iesLines.isEmpty());
}

TEST_F(BunpuWindowTest, CircularTypeWithoutWidthGetsADefaultFootprint)
{
    hinbanData& t = addType(narrowDownlight(), 1);
    // With every size dimension at zero, the luminaire is laid out as kind 2 with a 150 x 150
    // footprint. The panel in the first test is kind 1 and takes its sizes from size.
    t.size = { 0, 0, 0 };
    ASSERT_TRUE(window.setBunpuData(&layout));
    const auto kigus = kigusOf(0);
    ASSERT_EQ(kigus.size(), 1u);
    EXPECT_EQ(kigus[0]->kind, 2);
    EXPECT_EQ(kigus[0]->sizeA, 150);
    EXPECT_EQ(kigus[0]->sizeB, 150);
}

TEST_F(BunpuWindowTest, ChangeStoresCountsAndClearsTheResultsUntilRecalculation)
{
    // The asymmetric uplight shows the 90-degree choice. Storing 2 x 5 turned by 90 sets the count
    // to 10. It also empties the result columns 7 to 11 in both the type row and the whole-room
    // row until 計算 runs again.
    hinbanData& t = addType(asymmetricUplight(), 6);
    ASSERT_TRUE(window.setBunpuData(&layout));
    EXPECT_TRUE(window.cbox90->isVisibleTo(&window));
    window.txtDaisuuX->setText(QStringLiteral("2"));
    window.txtDaisuuY->setText(QStringLiteral("5"));
    window.cbox90->setChecked(true);
    window.btnHenkou->click();
    EXPECT_EQ(t.gridCount, (std::array<int32_t, 2> { 2, 5 }));
    EXPECT_EQ(t.layoutRotation, 90);
    EXPECT_EQ(window.cell(6, 1), QStringLiteral("10"));
    for (int c = 7; c <= 11; ++c) {
        EXPECT_TRUE(window.cell(c, 1).isEmpty()) << c;
        EXPECT_TRUE(window.cell(c, 3).isEmpty()) << c;
    }
    window.btnCalc->click();
    // Only the calculation rebuilds the luminaires: ten of them, each turned by 90.
    ASSERT_EQ(kigusOf(0).size(), 10u);
    EXPECT_EQ(kigusOf(0)[0]->rotation, 90);
    EXPECT_FALSE(window.cell(7, 1).isEmpty());
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST_F(BunpuWindowTest, CountsBelowOneAreRefused)
{
    hinbanData& t = addType(widePanel(), 6);
    ASSERT_TRUE(window.setBunpuData(&layout));
    const auto before = t.gridCount;
    struct Case {
        const char* x;
        const char* y;
    };
    // Each case has at least one count below one. Both 変更 and 計算 refuse it with the same message
    // and store nothing, so the count column keeps showing the original 6.
    for (const Case c : { Case { "-2", "-3" }, Case { "0", "4" }, Case { "3", "-1" } }) {
        window.txtDaisuuX->setText(QString::fromUtf8(c.x));
        window.txtDaisuuY->setText(QString::fromUtf8(c.y));
        dialogs.messages.clear();
        window.btnHenkou->click();
        EXPECT_EQ(dialogs.messages, QStringList { QStringLiteral("台数を正しく設定してください") }) << c.x << c.y;
        EXPECT_EQ(t.gridCount, before);
        dialogs.messages.clear();
        window.btnCalc->click();
        EXPECT_EQ(dialogs.messages, QStringList { QStringLiteral("台数を正しく設定してください") }) << c.x << c.y;
    }
    EXPECT_EQ(window.cell(6, 1), QStringLiteral("6"));
}

TEST_F(BunpuWindowTest, RoomWithoutAreaIsRefusedWithItsReason)
{
    // A room of zero width is refused before anything is laid out: no luminaires are made. 計算
    // reports the same reason even though valid counts are typed in.
    setRoom(0, 6, 3, 0.8);
    addType(widePanel(), 4);
    EXPECT_FALSE(window.setBunpuData(&layout));
    EXPECT_EQ(dialogs.messages, QStringList { QStringLiteral("部屋形状の登録が正しくありません") });
    EXPECT_TRUE(layout.getKiguList().empty());
    dialogs.messages.clear();
    window.txtDaisuuX->setText(QStringLiteral("2"));
    window.txtDaisuuY->setText(QStringLiteral("2"));
    window.btnCalc->click();
    EXPECT_EQ(dialogs.messages, QStringList { QStringLiteral("部屋形状の登録が正しくありません") });
}

TEST_F(BunpuWindowTest, RoomWithoutAreaLeavesNothingOfTheRoomBefore)
{
    addType(widePanel(), 12);
    ASSERT_TRUE(window.setBunpuData(&layout));
    // The same layout handed over again with a room of no width.
    layout.getRoom()->width = 0;
    EXPECT_FALSE(window.setBunpuData(&layout));
    for (const int mode : { 0, 1 }) {
        kv::RecordingCanvas canvas(600);
        paint->setCanvas(&canvas);
        window.drawBunpuPage(mode);
        paint->setCanvas(nullptr);
        EXPECT_TRUE(canvas.recordsOf(Op::Polyline).empty()) << mode;
        EXPECT_TRUE(canvas.recordsOf(Op::FillRect).empty()) << mode;
    }
    // The shot is queued before the click. It therefore runs inside the event loop that the click
    // enters for the range dialog and confirms that dialog.
    QTimer::singleShot(0, &range, [this] { range.btnSet->click(); });
    window.btnRangeSet->click();
    // No colour of the room before right of the legend's boxes.
    const QImage& picture = window.imgBunpu->image();
    // Columns left of x = 40 hold the legend boxes. The legend may keep its colours there, so only
    // the area to the right is searched.
    for (int y = 0; y < picture.height(); ++y)
        for (int x = 40; x < picture.width(); ++x)
            for (const QColor& level : engineBunpu.levelColors())
                ASSERT_NE(picture.pixelColor(x, y), level) << x << "," << y;
}

TEST_F(BunpuWindowTest, SelectingARowShowsItsCountsAndTurningChoice)
{
    // Rows: A is row 1, B row 2, C row 3, the spacer row 4 and the whole-room row 5. The first row
    // is selected at start, and a round downlight has no turning choice.
    addType(narrowDownlight(), 4, QStringLiteral("A"));
    hinbanData& panel = addType(narrowDownlight(), 2, QStringLiteral("B"));
    panel.size = { 300, 1200, 0 }; // rectangular: turning makes sense
    panel.hinban = QStringLiteral("RECT-1");
    addType(asymmetricUplight(), 3, QStringLiteral("C"));
    ASSERT_TRUE(window.setBunpuData(&layout));
    EXPECT_FALSE(window.cbox90->isVisibleTo(&window));
    // sgMouseDown takes row then column. Row 2 selects type index 1 and puts its product number in
    // the group title.
    window.sgMouseDown(2, 0);
    EXPECT_EQ(window.selectedType(), 1);
    EXPECT_EQ(window.gboxHinban->title(), QStringLiteral("RECT-1"));
    EXPECT_TRUE(window.cbox90->isVisibleTo(&window));
    EXPECT_EQ(window.labHaikouMsg->text(), QStringLiteral("※配光は均一配光です"));
    // The asymmetric type keeps the turning choice but shows no uniform-distribution note. The two
    // count boxes multiply back to its 3 luminaires.
    window.sgMouseDown(3, 0);
    EXPECT_TRUE(window.cbox90->isVisibleTo(&window));
    EXPECT_TRUE(window.labHaikouMsg->text().isEmpty());
    EXPECT_EQ(window.txtDaisuuX->text().toInt() * window.txtDaisuuY->text().toInt(), 3);
    window.sgMouseDown(5, 0); // the whole-room row selects nothing
    EXPECT_EQ(window.selectedType(), 2);
}

// ---- Range dialog --------------------------------------------------------------

TEST_F(BunpuWindowTest, RangeDialogChecksItsLevels)
{
    // setLxLevels fills the six edits from the first six of the seven levels. The seventh stays
    // outside the dialog.
    std::array<double, 7> levels { 600, 400, 200, 100, 50, 20, 0 };
    range.setLxLevels(engineBunpu.levelColors(), &levels);
    EXPECT_EQ(range.Edit1->text(), QStringLiteral("600"));
    EXPECT_EQ(range.Edit6->text(), QStringLiteral("20"));
    struct Case {
        QStringList texts;
        QString message;
    };
    // The refusals, in order: a rising order, an empty box, text that is not a number, and a
    // negative value.
    const Case cases[] = {
        { { "100", "200", "300", "400", "500", "600" }, QStringLiteral("照度が降順に並んでいません") },
        { { "1000", "", "800", "400", "200", "100" }, QStringLiteral("照度値には数字を入力してください") },
        { { "1000", "800", "x", "400", "200", "100" }, QStringLiteral("照度値には数字を入力してください") },
        { { "1000", "800", "800", "400", "200", "-1" }, QStringLiteral("照度値には数字を入力してください") },
    };
    for (const Case& c : cases) {
        for (int i = 0; i < 6; ++i)
            range.edits[size_t(i)]->setText(c.texts[i]);
        dialogs.messages.clear();
        range.btnSetClick();
        EXPECT_EQ(dialogs.messages, QStringList { c.message }) << c.texts.join(u',').toStdString();
        // After every refusal the caller's array is untouched.
        EXPECT_EQ(levels[0], 600);
    }
    // Equal neighbours (800, 800) are accepted: the order only has to not rise. The seventh level
    // stays 0, and result 1 marks the dialog as accepted.
    const QStringList accepted { "1000", "800", "800", "400", "200", "100" };
    for (int i = 0; i < 6; ++i)
        range.edits[size_t(i)]->setText(accepted[i]);
    dialogs.messages.clear();
    range.btnSetClick();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(range.result(), 1);
    EXPECT_EQ(levels, (std::array<double, 7> { 1000, 800, 800, 400, 200, 100, 0 }));
}

TEST_F(BunpuWindowTest, ConfirmedRangeIsKeptUntilTheBoxIsCleared)
{
    addType(widePanel(), 12);
    ASSERT_TRUE(window.setBunpuData(&layout));
    // The levels chosen automatically are kept for the final comparisons.
    const auto automatic = engineBunpu.levels;
    QTimer::singleShot(0, &range, [this] {
        const QStringList values { "5000", "4000", "3000", "2000", "1000", "1" };
        for (int i = 0; i < 6; ++i)
            range.edits[size_t(i)]->setText(values[i]);
        range.btnSet->click();
    });
    window.btnRangeSet->click();
    // Confirming ticks the keep box and sets keepLevels, so the typed 5000 is the top level.
    EXPECT_TRUE(window.cboxScaleKeep->isChecked());
    EXPECT_TRUE(engineBunpu.keepLevels);
    EXPECT_EQ(engineBunpu.levels[0], 5000);
    // Everything is far below 1000 lx: the picture is in the two lowest colours.
    EXPECT_EQ(window.imgBunpu->image().pixelColor(368, 232), QColor(224, 255, 255));
    // While the box is ticked, recalculation keeps the typed levels. Unticking it lets the next
    // calculation choose again.
    window.btnCalc->click();
    EXPECT_EQ(engineBunpu.levels[0], 5000);
    window.cboxScaleKeep->click();
    EXPECT_FALSE(engineBunpu.keepLevels);
    window.btnCalc->click();
    EXPECT_EQ(engineBunpu.levels, automatic);

    // Cancelling changes neither the box nor the levels.
    QTimer::singleShot(0, &range, [this] { range.btnCancel->click(); });
    window.btnRangeSet->click();
    EXPECT_FALSE(window.cboxScaleKeep->isChecked());
    EXPECT_EQ(engineBunpu.levels, automatic);
}

TEST_F(BunpuWindowTest, UnchangedRangeRedrawsTheSamePicture)
{
    // 10 m x 6 m: the last block of the fill along the depth lies wholly
    // beyond the far wall, and the block before it crosses the wall.
    addType(widePanel(), 12);
    ASSERT_TRUE(window.setBunpuData(&layout));
    // A deep copy, so that later redraws cannot alter the reference picture through shared data.
    const QImage picture = window.imgBunpu->image().copy();
    std::vector<double> cells;
    for (int i = 0; i < engineBunpu.nx(); ++i)
        for (int j = 0; j < engineBunpu.ny(); ++j)
            cells.push_back(engineBunpu.grid(i, j));
    // Confirming the unchanged levels twice keeps the levels. It must also give the identical
    // picture and leave every grid value exactly as calculated.
    for (int round = 0; round < 2; ++round) {
        QTimer::singleShot(0, &range, [this] { range.btnSet->click(); });
        window.btnRangeSet->click();
        ASSERT_TRUE(engineBunpu.keepLevels);
        EXPECT_EQ(window.imgBunpu->image(), picture) << round;
        size_t n = 0;
        for (int i = 0; i < engineBunpu.nx(); ++i)
            for (int j = 0; j < engineBunpu.ny(); ++j, ++n)
                ASSERT_EQ(engineBunpu.grid(i, j), cells[n]) << round << ": " << i << "," << j;
    }
}

// ---- Drawing state between two uses ---------------------------------------------

TEST_F(BunpuWindowTest, ChartDrawnBetweenTwoRecalculationsChangesNothing)
{
    addType(asymmetricUplight(), 6);
    ASSERT_TRUE(window.setBunpuData(&layout));
    // Reference picture, grid width and planner lines are taken after a full recalculation.
    ASSERT_TRUE(window.recalc());
    const QImage picture = window.imgBunpu->image().copy();
    const int nx = engineBunpu.nx();
    const QStringList planner = window.plannerLines();

    // A candela chart draws through the same drawing context with its own scale and font rule.
    TfmCd chart;
    hinbanData p = narrowDownlight();
    chart.setCdHinban(p);
    chart.drawCd();
    // Drawing the chart leaves fixedFontSize false in the shared context. The window must not
    // depend on that setting.
    EXPECT_FALSE(paint->fixedFontSize);

    EXPECT_EQ(window.plannerLines(), planner);
    ASSERT_TRUE(window.recalc());
    EXPECT_EQ(engineBunpu.nx(), nx);
    EXPECT_EQ(window.imgBunpu->image(), picture);
    // The chart's picture was not drawn on.
    chart.drawCd();
    const QImage chartPicture = chart.imgCd->image().copy();
    window.recalc();
    EXPECT_EQ(chart.imgCd->image(), chartPicture);
}

TEST_F(BunpuWindowTest, ChartOrPrintBeforeARangeChangeChangesNothing)
{
    addType(asymmetricUplight(), 6);
    ASSERT_TRUE(window.setBunpuData(&layout));
    // Confirms the same six levels through the dialog each time it is called. The second
    // confirmation comes after a recalculation, and the picture must still match the first one.
    auto setRange = [this] {
        QTimer::singleShot(0, &range, [this] {
            const QStringList values { "600", "400", "300", "200", "100", "50" };
            for (int i = 0; i < 6; ++i)
                range.edits[size_t(i)]->setText(values[i]);
            range.btnSet->click();
        });
        window.btnRangeSet->click();
    };
    setRange();
    const QImage picture = window.imgBunpu->image().copy();
    ASSERT_TRUE(window.recalc());
    // This picture is compared only at the end, against a recalculation made after the chart and
    // the print.
    const QImage recalculated = window.imgBunpu->image().copy();
    setRange();
    EXPECT_EQ(window.imgBunpu->image(), picture);

    TfmCd chart;
    hinbanData p = narrowDownlight();
    chart.setCdHinban(p);
    chart.drawCd();
    setRange();
    EXPECT_EQ(window.imgBunpu->image(), picture);

    QPrinter& printer = kv::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(work.file(QStringLiteral("between.pdf")));
    // Answers the print dialog with yes so that the page goes to the PDF file.
    dialogs.printAnswers = { true };
    window.printBunpu(0);
    // Resetting the output name stops the shared printer from writing to this path again.
    printer.setOutputFileName(QString());
    EXPECT_EQ(paint->canvas, nullptr);
    setRange();
    EXPECT_EQ(window.imgBunpu->image(), picture);
    ASSERT_TRUE(window.recalc());
    EXPECT_EQ(window.imgBunpu->image(), recalculated);
}

// ---- Planner file ----------------------------------------------------------------

class PlannerTest : public BunpuWindowTest {
protected:
    PlannerTest()
    {
        // A 4 m x 3 m room with three types. B is renamed so that its number contains QTW, and it
        // hangs at 0 instead of the fixture's 0.2 m.
        setRoom(4, 3, 3.0, 0.8);
        addType(narrowDownlight(), 2, QStringLiteral("A"));
        hinbanData& qtw = addType(widePanel(), 1, QStringLiteral("B"));
        qtw.hinban = QStringLiteral("QTW-3000");
        qtw.hangDown = 0;
        addType(asymmetricUplight(), 1, QStringLiteral("C"));
        window.projectName = QStringLiteral("本社ビル");
    }
};

TEST_F(PlannerTest, SmallLayoutByteForByte)
{
    ASSERT_TRUE(window.setBunpuData(&layout));
    // When TEST_GENERATE is set, the golden file is first rewritten from this run. The comparison
    // then passes trivially.
    const QString golden = kvtest::testDir() + QStringLiteral("/charts/golden/planner_small.OLE");
    window.documentPath = work.file(QStringLiteral("small.OLE"));
    ASSERT_TRUE(window.savePlannerFile());
    const QByteArray bytes = kvtest::readBytes(window.documentPath);
    if (qEnvironmentVariableIsSet("TEST_GENERATE")) {
        ASSERT_TRUE(kvtest::writeBytes(golden, bytes));
    }
    const QByteArray expected = kvtest::readBytes(golden);
    ASSERT_FALSE(expected.isEmpty());
    // The comparison is line by line, so a failure names the first line that differs. The file
    // must end with END and CRLF.
    const QList<QByteArray> got = bytes.split('\n'), want = expected.split('\n');
    ASSERT_EQ(got.size(), want.size());
    for (qsizetype i = 0; i < got.size(); ++i)
        ASSERT_EQ(got[i], want[i]) << "line " << i + 1;
    EXPECT_TRUE(bytes.endsWith("\r\nEND\r\n"));

    const QStringList lines = window.plannerLines();
    EXPECT_EQ(lines[0], QStringLiteral("2200"));
    // Ids: 1, 19 (product number with "QTW"), 2.
    EXPECT_EQ(lines[5], QStringLiteral("1"));
    EXPECT_EQ(lines[5 + 21], QStringLiteral("19"));
    EXPECT_EQ(lines[5 + 42], QStringLiteral("2"));
    const qsizetype kigu = lines.indexOf(QStringLiteral("KIGU"));
    ASSERT_GT(kigu, 0);
    // A's two luminaires take the two lines after KIGU, so kigu + 3 is B's single luminaire. B's
    // line ends with 0,90, the turn its QTW number gives.
    EXPECT_TRUE(lines[kigu + 1].startsWith(QStringLiteral("1,")));
    EXPECT_TRUE(lines[kigu + 3].startsWith(QStringLiteral("19,")));
    EXPECT_TRUE(lines[kigu + 3].endsWith(QStringLiteral(",0,90"))) << lines[kigu + 3].toStdString();
    EXPECT_EQ(lines[kigu + 1].split(u',')[3], QStringLiteral("-200"));

    // Printing in between changes nothing.
    QPrinter& printer = kv::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(work.file(QStringLiteral("between.pdf")));
    dialogs.printAnswers = { true };
    // After an isolux print, saving again must give the same bytes as before.
    window.printBunpu(1);
    printer.setOutputFileName(QString());
    ASSERT_TRUE(window.savePlannerFile());
    EXPECT_EQ(kvtest::readBytes(window.documentPath), bytes);
}

// One product number for type B, the id its planner block must carry, and the turn its luminaire
// line must end with.
struct PlannerIdCase {
    const char* hinban;
    int id;
    int orientation;
};

class PlannerIdRule : public PlannerTest, public ::testing::WithParamInterface<PlannerIdCase> { };

// "QTW" anywhere in the product number turns the type and numbers it from 19;
// the letters must stand together and in capitals.
TEST_P(PlannerIdRule, TypeWithQtwInItsNumberCountsFromNineteen)
{
    // Replaces only type B's product number. A and C stay as the fixture made them.
    layout.getHinbanList()[1]->hinban = QString::fromUtf8(GetParam().hinban);
    ASSERT_TRUE(window.setBunpuData(&layout));
    const QStringList lines = window.plannerLines();
    ASSERT_GT(lines.size(), 5 + 42);
    EXPECT_EQ(lines[5], QStringLiteral("1"));
    EXPECT_EQ(lines[5 + 21], QString::number(GetParam().id));
    // Types without QTW are numbered 1, 2, 3 in order. When B takes 19, C is 2; otherwise C is 3.
    EXPECT_EQ(lines[5 + 42], QString::number(GetParam().id == 19 ? 2 : 3));
    const qsizetype kigu = lines.indexOf(QStringLiteral("KIGU"));
    ASSERT_GT(kigu, 0);
    ASSERT_GT(lines.size(), kigu + 3);
    EXPECT_TRUE(lines[kigu + 3].startsWith(QString::number(GetParam().id) + u','));
    EXPECT_TRUE(lines[kigu + 3].endsWith(QStringLiteral(",0,") + QString::number(GetParam().orientation)))
        << lines[kigu + 3].toStdString();
}

// The last two cases fail the rule: QTW in lower case, and QTW broken by a hyphen. Both get the
// ordinary id 2 and no turn.
INSTANTIATE_TEST_SUITE_P(Numbers, PlannerIdRule,
    ::testing::Values(PlannerIdCase { "QTW-3000", 19, 90 }, PlannerIdCase { "XL-QTW40", 19, 90 },
        PlannerIdCase { "KVL80QTW", 19, 90 }, PlannerIdCase { "xl-qtw40", 2, 0 }, PlannerIdCase { "QT-W40", 2, 0 }),
    [](const auto& info) { return kvtest::caseName(info.param.hinban); });

TEST_F(PlannerTest, WallLinesFollowTheScreenMapping)
{
    // With an 8 m depth, s = 0.8 * 465 / 8000 = 0.0465 pixels per millimetre. The 10 m width is
    // then 465 px and the depth 372 px.
    setRoom(10, 8, 3, 0.8);
    ASSERT_TRUE(window.setBunpuData(&layout));
    // The picture's mapping: 0.8 x 465 / 8000 pixels per millimetre.
    const double s = 0.8 * 465 / 8000;
    // Traced: x1 = int(0.55 * 272) = 149, y1 = int(418.5) = 418, x2 = int(465 + 149.6) = 614, y2 =
    // int(418.5 - 372) = 46.
    const int x1 = int(0.55 * (737 - 10000 * s));
    const int y1 = int(0.5 * (465 + 8000 * s));
    const QStringList lines = window.plannerLines();
    const qsizetype at = lines.indexOf(QStringLiteral("LINE"));
    ASSERT_GT(at, 0);
    const int x2 = int(10000 * s + 0.55 * (737 - 10000 * s));
    const int y2 = int(0.5 * (465 + 8000 * s) - 8000 * s);
    // The lines are the bottom, the right side, then the left side at at + 4, followed by END. The
    // top line at at + 3 is not checked.
    EXPECT_EQ(lines[at + 1], QString::asprintf("L,%d,%d,%d,%d,0,0,0,0", x1, y1, x2, y1));
    EXPECT_EQ(lines[at + 2], QString::asprintf("L,%d,%d,%d,%d,0,0,0,0", x2, y1, x2, y2));
    EXPECT_EQ(lines[at + 4], QString::asprintf("L,%d,%d,%d,%d,0,0,0,0", x1, y2, x1, y1));
    EXPECT_EQ(lines[at + 5], QStringLiteral("END"));
    // 1 / s = 21.50538 written with up to five decimals. int(4 / s) = int(86.02) = 86.
    EXPECT_EQ(lines[1], kv::formatFloat(QStringLiteral("0.#####"), 1 / s));
    EXPECT_EQ(lines[2], QString::number(int(4 / s)));
}

TEST_F(PlannerTest, ChosenNameGetsTheExtensionOnlyWhenMissing)
{
    ASSERT_TRUE(window.setBunpuData(&layout));
    // The proposal joins the document's base name and the room name with an underscore, in the
    // document's folder, after the filter text.
    window.documentPath = work.file(QStringLiteral("物件.kvsd"));
    dialogs.paths = { work.file(QStringLiteral("out")) };
    window.Button1->click();
    EXPECT_EQ(dialogs.fileRequests.value(0),
        QStringLiteral("ﾌﾟﾗﾝﾅｰﾌｧｲﾙ(*.OLE)|") + QDir(work.path()).filePath(QStringLiteral("物件_会議室")));
    // The answer out has no extension, so .OLE is added. The saved path also becomes the new
    // document path.
    EXPECT_EQ(window.documentPath, work.file(QStringLiteral("out.OLE")));
    EXPECT_TRUE(QFile::exists(work.file(QStringLiteral("out.OLE"))));

    // The proposal now comes from out.OLE. An answer that already ends in .OLE is used unchanged,
    // and no doubled extension is written.
    dialogs.paths = { work.file(QStringLiteral("again.OLE")) };
    window.Button1->click();
    EXPECT_EQ(
        dialogs.fileRequests.value(1), QStringLiteral("ﾌﾟﾗﾝﾅｰﾌｧｲﾙ(*.OLE)|") + work.file(QStringLiteral("out_会議室")));
    EXPECT_EQ(window.documentPath, work.file(QStringLiteral("again.OLE")));
    EXPECT_TRUE(QFile::exists(work.file(QStringLiteral("again.OLE"))));
    EXPECT_FALSE(QFile::exists(work.file(QStringLiteral("again.OLE.OLE"))));

    // No document (an empty extension): the proposal is the room name alone.
    window.documentPath.clear();
    dialogs.paths = { QString() };
    window.Button1->click();
    // An empty answer saves nothing and leaves the document path empty.
    EXPECT_TRUE(dialogs.fileRequests.value(2).endsWith(QStringLiteral("/_会議室")));
    EXPECT_TRUE(window.documentPath.isEmpty());
}

TEST_F(PlannerTest, FailedWriteIsReportedAndLeavesNoFile)
{
    ASSERT_TRUE(window.setBunpuData(&layout));
    // The folder does not exist, so the write must fail. It is reported in one message that names
    // the file.
    const QString path = work.file(QStringLiteral("missing/folder/x.OLE"));
    dialogs.paths = { path };
    window.Button1->click();
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("x.OLE")));
    EXPECT_FALSE(QFile::exists(path));
    // The pattern also matches names that carry a suffix after .OLE. No partial file of any such
    // name may remain.
    EXPECT_TRUE(QDir(work.path()).entryList(QStringList { QStringLiteral("*.OLE*") }, QDir::Files).isEmpty());
}

// ---- Print ----------------------------------------------------------------------

class BunpuPrintTest : public BunpuWindowTest {
protected:
    BunpuPrintTest()
    {
        // A 10 m x 8 m room with twelve panels and fixed texts for the title block.
        setRoom(10, 8, 3, 0.8);
        addType(widePanel(), 12);
        window.projectName = QStringLiteral("本社ビル");
        window.personName = QStringLiteral("山田");
        window.dateText = QStringLiteral("2026/12/12");
    }
    // Draws one page into the recorded canvas. It detaches the canvas again so the drawing context
    // is left without one, as the window leaves it.
    void print(int mode)
    {
        paint->setCanvas(&canvas);
        window.drawBunpuPage(mode);
        paint->setCanvas(nullptr);
    }
    /** True when @p p lies within a device pixel of (@p x, @p y) mm. */
    static bool at(QPoint p, double x, double y)
    {
        const double k = 600 / 25.4;
        return std::abs(p.x() - x * k) <= 1.01 && std::abs(p.y() - y * k) <= 1.01;
    }
    static double mm(double v) { return v * 600 / 25.4; }

    // Records every drawing call at 600 dots per inch.
    kv::RecordingCanvas canvas { 600 };
};

TEST_F(BunpuPrintTest, ColourPageWithTableLegendPlanAndTitleBlock)
{
    ASSERT_TRUE(window.setBunpuData(&layout));
    // A chart left the drawing context with unfixed font sizes.
    paint->fixedFontSize = false;
    print(0);
    const QStringList t = texts(canvas);
    // Texts the page must carry, including the 10 m and 8 m dimensions and the 1/100 scale. The
    // whole-room row is left out of the printed table.
    for (const char* s : { "件名", "本社ビル", "2026/12/12", "水平面照度分布", "部屋名", "会議室  (フロア：2F)",
             "1/100", "担当名:山田", "光源光束(lm)", "G2(最小/最大)", "PNL-3000", "10m", "8m" })
        EXPECT_TRUE(t.contains(QString::fromUtf8(s))) << s;
    EXPECT_FALSE(t.contains(QStringLiteral("部屋全体")));
    // Title block texts at 10 points; the table's caption row standing on 170 mm.
    const Record* title = findText(canvas, QStringLiteral("水平面照度分布"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fontSize, 10);
    EXPECT_TRUE(at(title->points[1], 240, 193)) << title->points[1].x() << "," << title->points[1].y();
    const Record* caption = findText(canvas, QStringLiteral("記号"));
    ASSERT_NE(caption, nullptr);
    ASSERT_EQ(caption->points.size(), 2);
    EXPECT_NEAR(caption->points[1].y(), mm(170), 1.01);
    EXPECT_EQ(caption->fontSize, 8);
    const Record* symbol = findText(canvas, QStringLiteral("A"));
    ASSERT_NE(symbol, nullptr);
    EXPECT_TRUE(at(symbol->points[1], 13, 175));
    // The legend: six boxes from 20 mm, 15 x 5 mm, 7 mm apart.
    const auto boxes = canvas.recordsOf(Op::Rectangle);
    ASSERT_GE(boxes.size(), 6u);
    // Six 15 x 5 mm boxes 7 mm apart from 20 mm down: box 0 at y = 20 and box 5 at 20 + 5 × 7 = 55
    // mm. The first box is in the brightest colour, like the screen legend.
    EXPECT_TRUE(at(boxes[0].points[0], 20, 20));
    EXPECT_TRUE(sameColour(boxes[0].brushColor, QColor(255, 214, 255)));
    EXPECT_TRUE(at(boxes[5].points[0], 20, 55));
    EXPECT_TRUE(
        findText(canvas, QStringLiteral("～") + kv::formatFloat(QStringLiteral("0 lx"), engineBunpu.levels[0])));
    // The fill: one rectangle per cell inside the room.
    EXPECT_GT(canvas.recordsOf(Op::FillRect).size(), 50000u);
    // The plan at 1:100 in the area 60..237 mm: the room's left edge at 60 + (177 - 100) / 2 mm.
    const Record* width = findText(canvas, QStringLiteral("10m"));
    ASSERT_NE(width, nullptr);
    EXPECT_NEAR(width->points[1].x(), mm(98.5 + 50), 2);
    // Plan texts are font sizes in points whatever the chart before left.
    EXPECT_EQ(width->fontSize, 9);
}

TEST_F(BunpuPrintTest, IsoluxPageHasLinesAndNoLegend)
{
    ASSERT_TRUE(window.setBunpuData(&layout));
    // Mode 1 draws isolux polylines in place of fill rectangles, and no legend text. The scale
    // still appears.
    print(1);
    EXPECT_TRUE(canvas.recordsOf(Op::FillRect).empty());
    EXPECT_FALSE(
        findText(canvas, QStringLiteral("～") + kv::formatFloat(QStringLiteral("0 lx"), engineBunpu.levels[0])));
    EXPECT_GT(canvas.recordsOf(Op::Polyline).size(), 3u);
    EXPECT_TRUE(texts(canvas).contains(QStringLiteral("1/100")));
}

TEST_F(BunpuPrintTest, SmallRoomPrintsAtOneToFiftyWithoutFloor)
{
    // At 5 m the room fits the plan at 1:50. With the floor cleared, only the room name is
    // printed, without the floor part.
    setRoom(5, 5, 3, 0.8);
    layout.getRoom()->floor.clear();
    ASSERT_TRUE(window.setBunpuData(&layout));
    print(0);
    EXPECT_TRUE(texts(canvas).contains(QStringLiteral("1/50")));
    EXPECT_TRUE(texts(canvas).contains(QStringLiteral("会議室")));
}

// Room width and depth in metres, and the only scale text the page may show.
struct PrintScaleCase {
    double width, depth;
    const char* scale;
};

class BunpuPrintScale : public BunpuPrintTest, public ::testing::WithParamInterface<PrintScaleCase> { };

// The plan takes the largest scale it fits, allowing it to run 5 % over its
// area: a 9 m room needs 1/50.8 on the 177 mm plan and still prints at 1/50.
TEST_P(BunpuPrintScale, LargestScaleWithinFivePercent)
{
    // The plan area is 177 mm and may be overrun by 5 %, to 185.85 mm. At 1:50, 9 m is 180 mm and
    // fits; 9.5 m is 190 mm and drops to 1:100. At 1:100, 18 m is 180 mm and fits; 19 m is 190 mm
    // and drops to 1:200.
    setRoom(GetParam().width, GetParam().depth, 3, 0.8);
    ASSERT_TRUE(window.setBunpuData(&layout));
    print(0);
    const QStringList t = texts(canvas);
    EXPECT_TRUE(t.contains(QString::fromUtf8(GetParam().scale))) << t.join(u'|').toStdString();
    // Exactly one of the three scales appears.
    for (const char* other : { "1/50", "1/100", "1/200" }) {
        if (std::strcmp(other, GetParam().scale) != 0) {
            EXPECT_FALSE(t.contains(QString::fromUtf8(other))) << other;
        }
    }
}

// Each case is named from its width and depth.
INSTANTIATE_TEST_SUITE_P(Rooms, BunpuPrintScale,
    ::testing::Values(PrintScaleCase { 9, 5, "1/50" }, PrintScaleCase { 8.8, 5, "1/50" },
        PrintScaleCase { 9.5, 5, "1/100" }, PrintScaleCase { 18, 10, "1/100" }, PrintScaleCase { 19, 10, "1/200" }),
    [](const auto& info) {
        return kvtest::caseName(
            (QString::number(info.param.width) + u'x' + QString::number(info.param.depth)).toStdString());
    });

TEST_F(BunpuPrintTest, PrintChoiceThenLandscapePdfAndThePrinterBack)
{
    ASSERT_TRUE(window.setBunpuData(&layout));
    QPrinter& printer = kv::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageOrientation(QPageLayout::Portrait);
    const QString path = work.file(QStringLiteral("bunpu.pdf"));
    printer.setOutputFileName(path);

    // Cancelling the print choice prints nothing, so no file appears.
    QTimer::singleShot(0, &printChoice, [this] { printChoice.btnCancel->click(); });
    window.btnPrint->click();
    EXPECT_FALSE(QFile::exists(path));

    dialogs.printAnswers = { true };
    // The texts typed in the print choice replace the window's project and person names and the
    // layout room's name. The colour button starts a colour print.
    QTimer::singleShot(0, &printChoice, [this] {
        printChoice.txtBukkenName->setText(QStringLiteral("新社屋"));
        printChoice.txtRoomName->setText(QStringLiteral("大会議室"));
        printChoice.txtTantouName->setText(QStringLiteral("佐藤"));
        printChoice.btnColorBunpu->click();
    });
    window.btnPrint->click();
    EXPECT_EQ(window.projectName, QStringLiteral("新社屋"));
    EXPECT_EQ(window.personName, QStringLiteral("佐藤"));
    EXPECT_EQ(layout.getRoom()->roomName, QStringLiteral("大会議室"));
    // The page was printed in landscape, yet afterwards the printer is back in portrait and the
    // drawing context holds no canvas.
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
    EXPECT_EQ(paint->canvas, nullptr);
    const QByteArray pdf = kvtest::readBytes(path);
    printer.setOutputFileName(QString());
    ASSERT_TRUE(pdf.startsWith("%PDF"));
    // One page, with a MediaBox of 842 x 595 points: A4 in landscape.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/MediaBox\\s*\\[0 0 842(\\.\\d+)? 595"))
                    .match(QString::fromLatin1(pdf))
                    .hasMatch());
}

// ---- Opening the window -------------------------------------------------------------

TEST_F(BunpuWindowTest, ShowBunpuOpensTheWindowForALayout)
{
    // As the selection window does: one borrowed product in its own layout.
    hinbanData product = narrowDownlight();
    // The override of 9 in a 6 m square room is laid out as 3 x 3. The layout then holds nine
    // luminaires, and the product gets an average.
    product.daisuuOverride = 9;
    eList selection;
    roomData room;
    room.setSize(6, 6, 2.7);
    selection.setRoom(room);
    selection.addHinban(&product);
    basket.setRoom(room);
    ASSERT_TRUE(window.showBunpu(&selection));
    EXPECT_TRUE(window.isVisible());
    EXPECT_EQ(product.gridCount, (std::array<int32_t, 2> { 3, 3 }));
    EXPECT_EQ(selection.getKiguList().size(), 9u);
    EXPECT_GT(product.bunpuAverage, 0);
    // Hidden again so the shown window does not outlive the test.
    window.hide();
}

TEST_F(BunpuWindowTest, SheetHandsOverItsRoomWithCopiesOfItsTypes)
{
    // As the sheet does: a layout owning copies of its rows' products, the
    // texts, the layout, then the document path.
    eList sheetLayout;
    roomData room;
    room.setSize(12, 8, 2.8);
    room.workPlane = 0.75;
    room.roomName = QStringLiteral("執務室");
    sheetLayout.setRoom(room);
    // The layout owns these two copies. The counts come from daisuuOverride, not from the
    // fixture's keepType.
    auto a = std::make_unique<hinbanData>(widePanel());
    a->daisuuOverride = 12;
    auto b = std::make_unique<hinbanData>(narrowDownlight());
    b->daisuuOverride = 4;
    sheetLayout.addHinban(std::move(a));
    sheetLayout.addHinban(std::move(b));
    window.projectName = QStringLiteral("本社");
    window.personName = QStringLiteral("山田");
    window.dateText = QStringLiteral("2026/12/12");
    ASSERT_TRUE(window.showBunpu(&sheetLayout));
    // Set after the window is shown, yet the file proposal below is still built from this path.
    window.documentPath = work.file(QStringLiteral("本社.kvsd"));
    // The room has no floor, so the title ends with the room name. Five rows: caption, two types,
    // spacer and whole room.
    EXPECT_EQ(window.windowTitle(), QStringLiteral("照度分布  本社 執務室"));
    EXPECT_EQ(window.rowCount(), 5);
    EXPECT_EQ(window.cell(6, 1), QStringLiteral("12"));
    EXPECT_EQ(window.cell(6, 2), QStringLiteral("4"));
    EXPECT_EQ(sheetLayout.getKiguList().size(), 16u);
    ASSERT_EQ(sheetLayout.getHinbanList().size(), 2u);
    // The whole-room average is the sum of the two types' averages.
    EXPECT_NEAR(engineBunpu.aveLx,
        sheetLayout.getHinbanList()[0]->bunpuAverage + sheetLayout.getHinbanList()[1]->bunpuAverage, 1e-9);
    dialogs.paths = { QString() };
    window.Button1->click();
    EXPECT_EQ(
        dialogs.fileRequests.value(0), QStringLiteral("ﾌﾟﾗﾝﾅｰﾌｧｲﾙ(*.OLE)|") + work.file(QStringLiteral("本社_執務室")));
    window.hide();
}

TEST_F(BunpuWindowTest, HolderKeepsItsOwnLayout)
{
    // The global holder points at the fixture's basket, and setting its room reaches its current
    // list.
    ASSERT_EQ(fmBasket, &basket);
    roomData room;
    room.setSize(7, 5, 2.5);
    basket.setRoom(room);
    EXPECT_EQ(basket.currentList()->getRoom()->width, 7);
    // A wall pushed into the holder's own list is gone after the fixture's layout is handed to the
    // window.
    basket.currentList()->getKabeList().push_back(std::make_unique<eKabe>());
    addType(widePanel(), 2);
    ASSERT_TRUE(window.setBunpuData(&layout));
    EXPECT_TRUE(basket.currentList()->getKabeList().empty());
}

} // namespace

TEST_F(BunpuWindowTest, CountsBeyondTheLimitAreRefusedWithAMessage)
{
    const QString tooMany = QStringLiteral("台数が多すぎます。1種類あたり100000台以下にしてください");
    // Both counts exceed 100000 per type. The second is one over the limit.
    for (const int count : { 2147483647, 100'001 }) {
        // Emptying the layout's types and the kept products lets each round start with only these
        // two types.
        layout.clearHinban(0);
        types.clear();
        dialogs.messages.clear();
        hinbanData& big = addType(widePanel(), count);
        hinbanData& small = addType(widePanel(), 6, QStringLiteral("B"));
        // The hand-over still succeeds: the oversized type gets a 0 x 0 grid and no luminaires,
        // with one message. The six-luminaire type is laid out and calculated.
        EXPECT_TRUE(window.setBunpuData(&layout)) << count;
        EXPECT_EQ(dialogs.messages, QStringList { tooMany }) << count;
        EXPECT_TRUE(kigusOf(0).empty()) << count;
        EXPECT_EQ(big.gridCount, (std::array<int32_t, 2> { 0, 0 })) << count;
        EXPECT_EQ(kigusOf(1).size(), 6u) << count;
        EXPECT_GT(small.bunpuAverage, 0) << count;
    }

    // The count editor refuses the same, and nothing is stored or computed.
    window.selectRow(1);
    const auto before = types[1]->gridCount;
    window.txtDaisuuX->setText(QStringLiteral("1000"));
    window.txtDaisuuY->setText(QStringLiteral("101"));
    dialogs.messages.clear();
    window.btnHenkou->click();
    EXPECT_EQ(dialogs.messages, QStringList { tooMany });
    EXPECT_EQ(types[1]->gridCount, before);
    dialogs.messages.clear();
    window.btnCalc->click();
    EXPECT_EQ(dialogs.messages, QStringList { tooMany });
    EXPECT_EQ(kigusOf(1).size(), 6u);
}

// Memory running out in one of the calculation's threads: the planner is
// told, the types keep their results, and the window calculates again.
TEST_F(BunpuWindowTest, AFailedCalculationSaysSoAndKeepsTheResults)
{
    // Without worker threads there is no thread for the probe to fail, so the test cannot run.
    if (!WorkerFailure::workersExist())
        GTEST_SKIP() << "one processor: a distribution runs in the calling thread alone";
    hinbanData& t = addType(widePanel(), 12);
    ASSERT_TRUE(window.setBunpuData(&layout));
    const double average = t.bunpuAverage;
    const double maximum = t.bunpuMaximum;
    const double minimum = t.bunpuMinimum;
    const QString shownMaximum = window.cell(8, 1);
    ASSERT_GT(maximum, minimum);

    WorkerFailure failure;
    // The probe makes a worker's row fail. The recalculation then returns false with the
    // out-of-memory message.
    engineBunpu.setRowProbe(failure.probe());
    EXPECT_FALSE(window.recalc());
    EXPECT_TRUE(failure.failed());
    EXPECT_EQ(
        dialogs.messages, QStringList { QStringLiteral("照度分布を計算できませんでした\r\nメモリが不足しています") });
    // The type's stored results stay, but the engine's grid is emptied and the table's result
    // columns are cleared. No canvas is left behind.
    EXPECT_EQ(t.bunpuAverage, average);
    EXPECT_EQ(t.bunpuMaximum, maximum);
    EXPECT_EQ(t.bunpuMinimum, minimum);
    EXPECT_EQ(engineBunpu.nx(), 0);
    for (int c = 7; c <= 11; ++c)
        EXPECT_TRUE(window.cell(c, 1).isEmpty()) << c;
    EXPECT_EQ(engineBunpu.pictureCanvas(), nullptr);
    EXPECT_EQ(paint->canvas, nullptr);

    // With the probe removed, the window calculates again without a message and shows the same
    // maximum.
    engineBunpu.setRowProbe({});
    dialogs.messages.clear();
    EXPECT_TRUE(window.recalc());
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(t.bunpuMaximum, maximum);
    EXPECT_EQ(window.cell(8, 1), shownMaximum);
}

TEST_F(BunpuWindowTest, ACountWithinTheLimitIsLaidOutAndComputedOnItsWholeGrid)
{
    // 100,000 in a 10 m x 10 m room take 317 x 316 places. Hung down to the
    // working plane they light nothing, so the calculation is quick; that it
    // ran shows in the type's results, which start impossible.
    setRoom(10, 10, 3, 0.8);
    hinbanData& t = addType(widePanel(), 100'000);
    // 3 - 0.8 - 2.2 = 0, so every luminaire hangs at the working plane. Maximum and minimum start
    // at -1, so reading 0 afterwards proves the calculation ran.
    t.hangDown = 2.2;
    t.bunpuMaximum = -1;
    t.bunpuMinimum = -1;
    ASSERT_TRUE(window.setBunpuData(&layout));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    // √100000 ≈ 316.2, and the grid is 317 x 316 = 100172 places. The count column shows the
    // 100172 actually placed, which is over the limit but taken from the allowed request.
    EXPECT_EQ(t.gridCount, (std::array<int32_t, 2> { 317, 316 }));
    EXPECT_EQ(kigusOf(0).size(), 100'172u);
    EXPECT_EQ(window.cell(6, 1), QStringLiteral("100172"));
    EXPECT_EQ(t.bunpuMaximum, 0);
    EXPECT_EQ(t.bunpuMinimum, 0);

    // The count editor shows the grid; kept as it is, it is taken again (the
    // type left out of this calculation, which needs not run twice).
    ASSERT_EQ(window.txtDaisuuX->text(), "317");
    ASSERT_EQ(window.txtDaisuuY->text(), "316");
    // Storing the unchanged 317 x 316 turned by 90 is accepted. Clearing useInBunpu leaves the
    // type out of the calculation, so it is laid out again without being computed.
    window.cbox90->setChecked(true);
    window.btnHenkou->click();
    t.useInBunpu = 0;
    window.btnCalc->click();
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    EXPECT_EQ(t.layoutRotation, 90);
    EXPECT_EQ(kigusOf(0).size(), 100'172u);

    // A grid the planner types is a count of its own: beyond the limit it is refused.
    window.txtDaisuuY->setText(QStringLiteral("317"));
    window.btnHenkou->click();
    EXPECT_EQ(
        dialogs.messages, QStringList { QStringLiteral("台数が多すぎます。1種類あたり100000台以下にしてください") });
    EXPECT_EQ(t.gridCount, (std::array<int32_t, 2> { 317, 316 }));
}

TEST_F(BunpuWindowTest, LongCalculationShowsProgressThatCancels)
{
    // 300 x 300 luminaires take seconds: the progress dialog comes up and
    // its cancel button stops the calculation, leaving no results.
    hinbanData& t = addType(widePanel(), 90'000);
    QString label;
    bool cancelled = false;
    QTimer watch;
    // Every 20 ms, looks for a visible progress dialog. Once only, it records the label and clicks
    // the dialog's single button, which must read キャンセル.
    QObject::connect(&watch, &QTimer::timeout, [&] {
        for (QWidget* w : QApplication::topLevelWidgets()) {
            auto* dialog = qobject_cast<QProgressDialog*>(w);
            if (dialog && dialog->isVisible() && !cancelled) {
                label = dialog->labelText();
                cancelled = true;
                const auto buttons = dialog->findChildren<QPushButton*>();
                ASSERT_EQ(buttons.size(), 1);
                EXPECT_EQ(buttons[0]->text(), QStringLiteral("キャンセル"));
                buttons[0]->click();
            }
        }
    });
    watch.start(20);
    // A cancelled calculation makes the hand-over return false and shows no message. The engine
    // marks itself cancelled and empties its grid.
    EXPECT_FALSE(window.setBunpuData(&layout));
    watch.stop();
    EXPECT_TRUE(cancelled);
    EXPECT_EQ(label, QStringLiteral("照度分布を計算しています..."));
    EXPECT_TRUE(engineBunpu.wasCancelled());
    EXPECT_EQ(engineBunpu.nx(), 0);
    // The layout keeps the grid it was given, at least 90000 places. The result columns are empty
    // in both the type row and the whole-room row.
    EXPECT_GE(int64_t(t.gridCount[0]) * t.gridCount[1], 90'000);
    for (int c = 7; c <= 11; ++c) {
        EXPECT_TRUE(window.cell(c, 1).isEmpty()) << c;
        EXPECT_TRUE(window.cell(c, 3).isEmpty()) << c;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// While a long calculation runs, the planner presses 計算 again with Space
// before the progress shows: the key is dropped, now and afterwards, the wait
// cursor shows from the start, and キャンセル or Escape stops the calculation.
TEST_F(BunpuWindowTest, KeysTypedDuringTheCalculationAreDroppedAndItsWaitCancels)
{
    struct Case {
        const char* how;
        std::function<void(QProgressDialog&)> cancel;
    };
    // The two ways to cancel: clicking the button through its window, or typing Escape into the
    // dialog.
    const Case cases[] = {
        { "キャンセル", [](QProgressDialog& p) { kvtest::clickThroughWindow(p.findChild<QPushButton*>()); } },
        { "Escape", [](QProgressDialog& p) { QTest::keyClick(p.windowHandle(), Qt::Key_Escape); } },
    };
    addType(widePanel(), 90'000);
    // The window must be shown and active so that a Space typed into it reaches the focused 計算
    // button.
    window.show();
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.how);
        window.btnCalc->setFocus();
        Qt::CursorShape cursor = Qt::ArrowCursor;
        // After 100 ms, while the calculation runs, this records the override cursor and types
        // Space into the window.
        QTimer::singleShot(100, &window, [&] {
            if (const QCursor* shown = QGuiApplication::overrideCursor())
                cursor = shown->shape();
            QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        });
        int progresses = 0;
        QTimer watch;
        // Counts each progress dialog that appears and cancels it at once.
        kvtest::onEachProgress(watch, [&](QProgressDialog& progress) {
            ++progresses;
            c.cancel(progress);
        });
        EXPECT_FALSE(window.setBunpuData(&layout));
        // Pending deletions and events are flushed so that a queued Space would already have
        // started a second calculation before the count is checked.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QCoreApplication::processEvents();
        watch.stop();
        EXPECT_EQ(cursor, Qt::WaitCursor);
        // Exactly one progress dialog means the Space was dropped and did not calculate again.
        EXPECT_EQ(progresses, 1) << "the Space typed meanwhile calculated again";
        EXPECT_TRUE(engineBunpu.wasCancelled());
        EXPECT_EQ(engineBunpu.nx(), 0);
        EXPECT_TRUE(dialogs.messages.isEmpty());
    }
}

// ---- Typed counts and levels ---------------------------------------------------

namespace {

/** A text typed into a box, and the message that refuses it or the number it is taken as. */
struct TypedCase {
    // The text typed over the box's contents.
    const char* typed;
    const char* refusal; ///< "" when taken
    // The number stored; read only when refusal is empty.
    int taken;
};

} // namespace

// A count typed across is judged when its edit ends: refused with one message
// and the count before back in the box, or stored by 変更 as the box shows it.
TEST_F(BunpuWindowTest, ACountTypedIsRefusedAtOnceOrStoredAsShown)
{
    const char* badCount = "台数を正しく入力してください";
    // Cases in order: text, a negative number, zero (which gets the same message as the below-one
    // check), a number too large for a double, a fraction, and an empty box. A full-width digit is
    // taken as 5, and a plain 3 is taken as 3.
    const TypedCase cases[] = {
        { "abc", badCount, 0 },
        { "-1", badCount, 0 },
        { "0", "台数を正しく設定してください", 0 },
        { "1e999", badCount, 0 },
        { "0.5", "整数で入力してください", 0 },
        { "", badCount, 0 },
        { "５", "", 5 },
        { "3", "", 3 },
    };
    hinbanData& t = addType(widePanel(), 6);
    ASSERT_TRUE(window.setBunpuData(&layout));
    window.show();
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Selecting the row refills the boxes from the stored grid. The assertion checks that the
        // x box shows the stored x count.
        window.selectRow(0);
        const auto before = t.gridCount;
        const QString kept = window.txtDaisuuX->text();
        ASSERT_EQ(kept, QString::number(before[0]));
        dialogs.messages.clear();
        kvtest::typeOver(window.txtDaisuuX, QString::fromUtf8(c.typed));
        // Return ends the edit, so the typed text is judged before 変更 is clicked.
        QTest::keyClick(window.txtDaisuuX, Qt::Key_Return);
        window.btnHenkou->click();
        if (*c.refusal) {
            EXPECT_EQ(dialogs.messages, QStringList { QString::fromUtf8(c.refusal) });
            EXPECT_EQ(window.txtDaisuuX->text(), kept);
            EXPECT_EQ(t.gridCount, before);
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
            EXPECT_EQ(t.gridCount, (std::array<int32_t, 2> { c.taken, before[1] }));
            // The count column is the new x count times the unchanged y count.
            EXPECT_EQ(window.cell(6, 1), QString::number(c.taken * before[1]));
        }
        // The stored grid is restored so that each case starts from the same counts.
        t.gridCount = before;
    }
}

// A level typed into the range dialog is judged when its edit ends; the
// levels confirmed are the levels the boxes show.
TEST_F(BunpuWindowTest, ALevelTypedIsRefusedAtOnceOrTakenAsShown)
{
    const char* notALevel = "照度値には数字を入力してください";
    // The last case is a valid number below the second level of 400. It passes the number check
    // but breaks the descending order.
    const TypedCase cases[] = {
        { "abc", notALevel, 0 },
        { "-1", notALevel, 0 },
        { "1e999", notALevel, 0 },
        { "0.5", "整数で入力してください", 0 },
        { "", notALevel, 0 },
        { "５００", "", 500 },
        { "80", "照度が降順に並んでいません", 0 },
    };
    for (const TypedCase& c : cases) {
        SCOPED_TRACE(c.typed);
        // Fresh levels each round, so a refusal can be checked against an unchanged array.
        std::array<double, 7> levels { 600, 400, 200, 100, 50, 20, 0 };
        const auto before = levels;
        range.setLxLevels(engineBunpu.levelColors(), &levels);
        range.show();
        dialogs.messages.clear();
        kvtest::typeOver(range.Edit1, QString::fromUtf8(c.typed));
        QTest::mouseClick(range.btnSet, Qt::LeftButton);
        // On any refusal the caller's array is unchanged. Only the number refusals put 600 back
        // into the box; the order refusal leaves 80 showing.
        if (*c.refusal) {
            EXPECT_EQ(dialogs.messages, QStringList { QString::fromUtf8(c.refusal) });
            EXPECT_EQ(levels, before);
            if (std::strcmp(c.refusal, "照度が降順に並んでいません") != 0) {
                EXPECT_EQ(range.Edit1->text(), QStringLiteral("600"));
            }
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
            EXPECT_EQ(range.result(), 1);
            // The full-width ５００ is taken as 500, which still stands above the second level of
            // 400.
            EXPECT_EQ(levels[0], c.taken);
        }
        range.hide();
    }
}
