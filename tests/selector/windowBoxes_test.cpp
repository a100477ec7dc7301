// SPDX-License-Identifier: GPL-3.0-or-later
// Every window of the selection program walked for every box a planner types
// into: each is judged by a rule or marked as text, and each number box takes
// the table of values as the program then uses them (number_box_walk.h).
#include "catalogue/selectHinban.h"
#include "charts/fmLxCalc.h"
#include "charts/fmRoom.h"
#include "charts/fmSetCecL.h"
#include "selector/solvaneApp.h"
#include "support/number_box_walk.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

using kvtest::ReadBack;

/** A read-back of a field of @p room as it stands. */
template <typename Field> ReadBack roomField(const roomData& room, Field roomData::*field, std::optional<double> empty)
{
    return { [&room, field] { return std::optional<double>(double(room.*field)); }, empty };
}

class SelectionWindowBoxes : public ::testing::Test {
protected:
    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    TfmSelectHinban& w = app.mainWindow();
    QStringList checked;
    roomData cecRoom;

    void SetUp() override
    {
        w.show();
        // A product of the sample catalogue chosen, as the planner starts.
        w.pCtrlData->setCurrentIndex(0);
        w.txtHinban->setText(QStringLiteral("KVL8002"));
        QTest::mouseClick(w.btnSearch, Qt::LeftButton);
        ASSERT_GT(w.lbLamp->count(), 0);
        w.lbLamp->setCurrentRow(0);
        QApplication::processEvents();
        dialogs.messages.clear();
    }

    void checkShown(QWidget* window, const kvtest::WindowReadBacks& readBacks)
    {
        ASSERT_NE(window, nullptr);
        checked << kvtest::checkShownWindow("solvane2013", window, dialogs, readBacks);
    }
};

TEST_F(SelectionWindowBoxes, EveryBoxOfEveryWindowTakesTheNumberItShowsOrRefusesIt)
{
    // The selection window: its room, the quick calculation and the product pages.
    {
        const roomData& room = w.room();
        kvtest::WindowReadBacks rb;
        rb.boxes[QStringLiteral("TfmSelectHinban/txtMaguchi")] = roomField(room, &roomData::width, 0.0);
        rb.boxes[QStringLiteral("TfmSelectHinban/txtOkuyuki")] = roomField(room, &roomData::depth, 0.0);
        rb.boxes[QStringLiteral("TfmSelectHinban/txtTakasa")] = roomField(room, &roomData::height, 0.0);
        rb.boxes[QStringLiteral("TfmSelectHinban/txtCalcH")] = roomField(room, &roomData::workPlane, 0.0);
        // An empty reflectance is the room's usual one.
        rb.boxes[QStringLiteral("TfmSelectHinban/cboxTen")] = roomField(room, &roomData::ceilingReflectance, 70.0);
        rb.boxes[QStringLiteral("TfmSelectHinban/cboxKabe")] = roomField(room, &roomData::wallReflectance, 50.0);
        rb.boxes[QStringLiteral("TfmSelectHinban/cboxYuka")] = roomField(room, &roomData::floorReflectance, 10.0);
        // The count the calculation is asked for goes to the calculator with the product.
        rb.boxes[QStringLiteral("TfmSelectHinban/txtDaisuu")]
            = { [this] {
                   w.btnTouroku->click();
                   // The calculator it shows is not looked at here.
                   fmLxCalc->hide();
                   return std::optional<double>(w.getHinbanData()->daisuuOverride);
               },
                  0.0 };
        checkShown(&w, rb);
    }

    // The room dialog as the selection window opens it.
    {
        roomData room = w.room();
        fmRoom->loadRoomDialog(&room);
        const auto field = [&](auto member) {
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
        checkShown(fmRoom, rb);
    }

    // The calculator with the chosen product.
    {
        fmLxCalc->room() = w.room();
        fmLxCalc->putHinban(*w.getHinbanData());
        fmLxCalc->refreshLxCalc();
        roomData& calc = fmLxCalc->room();
        kvtest::WindowReadBacks rb;
        rb.boxes[QStringLiteral("fmLxCalc/txtMaguchi")] = roomField(calc, &roomData::width, 0.0);
        rb.boxes[QStringLiteral("fmLxCalc/txtOkuyuki")] = roomField(calc, &roomData::depth, 0.0);
        rb.boxes[QStringLiteral("fmLxCalc/txtTakasa")] = roomField(calc, &roomData::height, 0.0);
        rb.boxes[QStringLiteral("fmLxCalc/txtCalcH")] = roomField(calc, &roomData::workPlane, 0.0);
        rb.boxes[QStringLiteral("fmLxCalc/cboxTen")] = roomField(calc, &roomData::ceilingReflectance, 70.0);
        rb.boxes[QStringLiteral("fmLxCalc/cboxKabe")] = roomField(calc, &roomData::wallReflectance, 50.0);
        rb.boxes[QStringLiteral("fmLxCalc/cboxYuka")] = roomField(calc, &roomData::floorReflectance, 10.0);
        kvtest::CellRules cells;
        cells.refusal = [](int c, int r, const QString& text) { return fmLxCalc->editRefusal(c, r, text); };
        cells.freeText = [](int c) { return c == 0; }; // the symbol
        cells.rows = { 1 };
        rb.cellRules[QStringLiteral("sg")] = cells;
        // A count in the count mode, a target in the target mode; an empty cell is 0 of them.
        rb.cells[QStringLiteral("fmLxCalc/sg")] = { [](int, int r) -> std::optional<double> {
                                                       const hinbanData& p = fmLxCalc->record(r);
                                                       return fmLxCalc->mode() == 0 ? p.daisuuOverride : p.targetLux;
                                                   },
            [](int) { return std::optional<double>(0); } };
        checkShown(fmLxCalc, rb);
    }

    // The CEC/L settings of the room: what 登録 writes into it is the number used.
    {
        fmSetCecL->setCecLData(&cecRoom);
        const auto take = [this](auto pick) {
            return [this, pick] {
                fmSetCecL->btnTouroku->click();
                QApplication::processEvents();
                const std::optional<double> v = pick(cecRoom);
                fmSetCecL->setCecLData(&cecRoom);
                fmSetCecL->show();
                return v;
            };
        };
        kvtest::WindowReadBacks rb;
        // Q2 is kept to the two decimals its label shows: the lux it stands for within half a hundredth.
        rb.boxes[QStringLiteral("fmSetCecL/txtQ2_1")] = {
            take([](const roomData& r) { return r.q2Kind == 1 ? std::optional<double>(r.q2 * 750) : std::nullopt; }),
            std::nullopt, 0.005 * 750
        };
        rb.boxes[QStringLiteral("fmSetCecL/txtQ2_2")] = {
            take([](const roomData& r) { return r.q2Kind == 2 ? std::optional<double>(r.q2 * 500) : std::nullopt; }),
            std::nullopt, 0.005 * 500
        };
        rb.boxes[QStringLiteral("fmSetCecL/txtTime")]
            = { take([](const roomData& r) { return std::optional<double>(r.hours); }) };
        checkShown(fmSetCecL, rb);
    }

    // Every other window the program made, as it stands.
    for (QWidget* top : kvtest::programWindows())
        if (!checked.contains(kvtest::windowName(top)))
            checkShown(top, {});
}

} // namespace
