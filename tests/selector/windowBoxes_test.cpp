// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the selection program walked for every box a planner types
// into: each is judged by a rule or marked as text, and each number box takes
// the table of values as the program then uses them (number_box_walk.h).
#include "catalogue/selectHinban.h"
#include "catalogue/selectPages_fixture.h"
#include "charts/chartBoxes_readback.h"
#include "charts/fmBunpu.h"
#include "charts/fmLxCalc.h"
#include "charts/fmRoom.h"
#include "charts/fmSetCecL.h"
#include "charts/fmSetLxScale.h"
#include "selector/solvaneApp.h"
#include "support/number_box_walk.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <string>

#include <gtest/gtest.h>

namespace {

using kvtest::ReadBack;

class SelectionWindowBoxes : public ::testing::Test {
protected:
    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    // The rooms lent to the dialogs, which outlive them.
    roomData dialogRoom;
    roomData cecRoom;
    TSolvaneApp app;
    TfmSelectHinban& w = app.mainWindow();
    QStringList checked;

    void SetUp() override
    {
        w.show();
        // A product of the sample catalogue chosen, as the planner starts.
        ASSERT_TRUE(kvtest::chooseFirstLamp(w, QStringLiteral("KVL8002")));
        dialogs.messages.clear();
    }

    void checkShown(QWidget* window, const kvtest::WindowReadBacks& readBacks, const char* program = "solvane2013")
    {
        ASSERT_NE(window, nullptr);
        checked << kvtest::checkShownWindow(program, window, dialogs, readBacks);
    }
};

TEST_F(SelectionWindowBoxes, EveryBoxOfEveryWindowTakesTheNumberItShowsOrRefusesIt)
{
    // The selection window: its room, the quick calculation and the product pages.
    {
        const roomData& room = w.room();
        kvtest::WindowReadBacks rb;
        rb.boxes[QStringLiteral("TfmSelectHinban/txtMaguchi")] = kvtest::roomFieldNow(room, &roomData::width, 0.0);
        rb.boxes[QStringLiteral("TfmSelectHinban/txtOkuyuki")] = kvtest::roomFieldNow(room, &roomData::depth, 0.0);
        rb.boxes[QStringLiteral("TfmSelectHinban/txtTakasa")] = kvtest::roomFieldNow(room, &roomData::height, 0.0);
        rb.boxes[QStringLiteral("TfmSelectHinban/txtCalcH")] = kvtest::roomFieldNow(room, &roomData::workPlane, 0.0);
        // An empty reflectance is the room's usual one.
        rb.boxes[QStringLiteral("TfmSelectHinban/cboxTen")]
            = kvtest::roomFieldNow(room, &roomData::ceilingReflectance, 70.0);
        rb.boxes[QStringLiteral("TfmSelectHinban/cboxKabe")]
            = kvtest::roomFieldNow(room, &roomData::wallReflectance, 50.0);
        rb.boxes[QStringLiteral("TfmSelectHinban/cboxYuka")]
            = kvtest::roomFieldNow(room, &roomData::floorReflectance, 10.0);
        // The count the calculation is asked for goes to the calculator with the product.
        rb.boxes[QStringLiteral("TfmSelectHinban/txtDaisuu")]
            = { [this] {
                   w.btnTouroku->click();
                   // The calculator it shows is not looked at here.
                   fmLxCalc->hide();
                   return std::optional<double>(w.getHinbanData()->daisuuOverride);
               },
                  0.0 };
        // A product's numbers go with it to the calculator (登録), from the page it is on.
        const auto product = [this](auto member, std::optional<double> whenEmpty) {
            return ReadBack { [this, member] {
                                 w.btnTouroku->click();
                                 fmLxCalc->hide();
                                 return std::optional<double>(double((*w.getHinbanData()).*member));
                             },
                whenEmpty };
        };
        for (const char* name : { "txtWatt", "txtWatt_ies", "txtWatt_tv", "txtWatt_youto" })
            rb.boxes[QStringLiteral("TfmSelectHinban/") + QLatin1String(name)] = product(&hinbanData::inputWatts, 0.0);
        for (const char* name : { "txtLm", "txtLm_tv", "txtLm_youto", "txtLampLm_ies" })
            rb.boxes[QStringLiteral("TfmSelectHinban/") + QLatin1String(name)]
                = product(&hinbanData::lumens, std::nullopt);
        rb.boxes[QStringLiteral("TfmSelectHinban/txtTeika_ies")] = product(&hinbanData::teika, 0.0);
        rb.boxes[QStringLiteral("TfmSelectHinban/txtHosyuritu_ies")] = product(&hinbanData::lampFactor, std::nullopt);
        rb.boxes[QStringLiteral("TfmSelectHinban/txtLampSuu_ies")] = product(&hinbanData::lampCount, std::nullopt);
        // Each page the planner can reach, with a product on it (the tree and
        // usage pages have no tab: the walk names their boxes as hidden).
        for (const int page : { TfmSelectHinban::PageHinban, TfmSelectHinban::PageIes }) {
            kvtest::showProductPage(w, page, dir);
            kvtest::WindowReadBacks onPage = rb;
            for (const kvtest::WalkedBox& b : kvtest::walkBoxes(&w)) {
                const int on = kvtest::pageOf(w, b.widget);
                if (on >= 0 && on != page)
                    onPage.typedElsewhere.insert(b.name);
                if (on < 0 && page != TfmSelectHinban::PageHinban)
                    onPage.typedElsewhere.insert(b.name);
            }
            const std::string program = "solvane2013 (page " + std::to_string(page) + ")";
            checkShown(&w, onPage, program.c_str());
        }
    }

    // The room dialog as the selection window opens it.
    {
        roomData& room = dialogRoom;
        room = w.room();
        fmRoom->loadRoomDialog(&room);
        const auto field = [&room](auto member) {
            return ReadBack { [&room, member] {
                                 fmRoom->btnTouroku->click();
                                 QApplication::processEvents();
                                 const double v = double(room.*member);
                                 fmRoom->loadRoomDialog(&room);
                                 fmRoom->show();
                                 QApplication::setActiveWindow(fmRoom);
                                 return std::optional<double>(v);
                             },
                std::nullopt };
        };
        kvtest::WindowReadBacks rb;
        rb.boxes[QStringLiteral("fmRoom/txtMaguchi")] = field(&roomData::width);
        rb.boxes[QStringLiteral("fmRoom/txtOkuyuki")] = field(&roomData::depth);
        rb.boxes[QStringLiteral("fmRoom/txtTakasa")] = field(&roomData::height);
        rb.boxes[QStringLiteral("fmRoom/txtCalcH")] = field(&roomData::workPlane);
        rb.boxes[QStringLiteral("fmRoom/cmbTen")] = field(&roomData::ceilingReflectance);
        rb.boxes[QStringLiteral("fmRoom/cmbKabe")] = field(&roomData::wallReflectance);
        rb.boxes[QStringLiteral("fmRoom/cmbYuka")] = field(&roomData::floorReflectance);
        // An environment is chosen by its name, no number.
        rb.boxes[QStringLiteral("fmRoom/cmbKankyou")] = { [] { return std::optional<double>(); } };
        checkShown(fmRoom, rb);
    }

    // The calculator with the chosen product.
    {
        fmLxCalc->room() = w.room();
        fmLxCalc->putHinban(*w.getHinbanData());
        fmLxCalc->refreshLxCalc();
        checkShown(fmLxCalc, kvtest::calculatorReadBacks());
    }

    // The CEC/L settings of a room.
    fmSetCecL->setCecLData(&cecRoom);
    checkShown(fmSetCecL, kvtest::ceclReadBacks(cecRoom));

    // The range dialog of the distribution, with levels of its own.
    std::array<double, 7> levels { 1000, 750, 500, 300, 200, 100, 0 };
    fmSetLxScale->setLxLevels({}, &levels);
    checkShown(fmSetLxScale, kvtest::rangeReadBacks(levels));
    fmSetLxScale->setLxLevels({}, nullptr);

    // The distribution window with the layout of a room.
    {
        w.txtDaisuu->setText(QStringLiteral("6"));
        QTest::mouseClick(w.btnBunpuOut, Qt::LeftButton);
        EXPECT_TRUE(fmBunpu->isVisible()) << dialogs.messages.join(u'|').toStdString();
        if (fmBunpu->isVisible())
            checkShown(fmBunpu, kvtest::distributionReadBacks());
    }

    // Every other window the program made, as it stands.
    for (QWidget* top : kvtest::programWindows())
        if (!checked.contains(kvtest::windowName(top)))
            checkShown(top, {});
}

} // namespace
