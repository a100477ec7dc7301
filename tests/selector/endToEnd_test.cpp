// SPDX-License-Identifier: GPL-3.0-or-later
// From start to result: the selection program on the sample catalogue, a
// product chosen and a room typed, and the calculation sheet given the same
// room and product.
#include "selector/solvaneApp.h"

#include "catalogue/selectHinban.h"
#include "charts/fmBunpu.h"
#include "core/haikouTool.h"
#include "core/roomData.h"
#include "platform/core/numbers.h"
#include "sheet/sheetModel.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Types @p text over the whole content of @p edit, key by key.
void typeOver(QLineEdit* edit, const QString& text)
{
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

TEST(EndToEnd, TheSelectionProgramAndTheSheetGiveTheSameFigures)
{
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    TfmSelectHinban& w = app.mainWindow();
    w.show();
    dialogs.messages.clear();

    // Choose a sample product and a lamp.
    typeOver(w.txtHinban, QStringLiteral("KVD1010"));
    QTest::keyClick(w.txtHinban, Qt::Key_Return);
    ASSERT_GT(w.lbLamp->count(), 0);
    w.lbLamp->setCurrentRow(0);
    const hinbanData product = *w.getHinbanData();
    ASSERT_EQ(product.hinban, "KVD1010");

    // Type the room and a count.
    typeOver(w.txtMaguchi, QStringLiteral("12"));
    typeOver(w.txtOkuyuki, QStringLiteral("8"));
    typeOver(w.txtTakasa, QStringLiteral("2.7"));
    typeOver(w.txtCalcH, QStringLiteral("0.8"));
    typeOver(w.txtDaisuu, QStringLiteral("6"));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    const QString lx = w.labLx->text();
    double shown = 0;
    ASSERT_TRUE(kv::tryParseReal(lx, shown)) << lx.toStdString();
    ASSERT_GT(shown, 0);
    EXPECT_EQ(w.labLx_daisuu->text(), "");

    // Count mode: the count for 500 lx.
    w.rbtnDaisuu->click();
    typeOver(w.txtDaisuu, QStringLiteral("500"));
    const QString count = w.labLx->text();
    ASSERT_NE(count, "---");
    ASSERT_NE(count, "");

    // The sheet with the same room and product.
    SheetModel sheet;
    QStringList sheetMessages;
    sheet.setMessageHandler([&](const QString& t) { sheetMessages << t; });
    roomData room;
    room.registered = 1;
    room.setSize(12, 8, 2.7);
    room.setWorkPlaneHeight(0.8);
    room.setReflectances(70, 50, 10);
    room.setMaintenanceCondition(1);
    room.floor = QStringLiteral("1F");
    room.roomName = QStringLiteral("事務室");
    EXPECT_FALSE(room.differsFrom(w.room()));
    hinbanData p = product;
    p.targetLux = 500;
    sheet.record(1)->setRoom(room);
    sheet.record(1)->setHinban(p);
    sheet.refreshSheet();
    EXPECT_EQ(sheet.cell(SheetModel::ColDaisuu, 1), count);
    sheet.setEditText(SheetModel::ColDaisuuOverride, 1, QStringLiteral("6"));
    // The sheet raises the illuminance to the next whole lux; the selection program shows one decimal.
    const double e = eHaikou->calcAverageIlluminance(room, p, 6);
    EXPECT_EQ(lx, kv::formatFloat(QStringLiteral("0.#"), e));
    EXPECT_EQ(sheet.cell(SheetModel::ColLux, 1), QString::number(static_cast<int>(std::ceil(e - 1e-9))));
    EXPECT_LE(std::abs(shown - e), 0.05);
    EXPECT_TRUE(sheetMessages.isEmpty()) << sheetMessages.join('|').toStdString();
}

TEST(EndToEnd, TheChosenProductOpensItsDistribution)
{
    kvtest::WorkDir dir(true);
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    TfmSelectHinban& w = app.mainWindow();
    w.show();
    typeOver(w.txtHinban, QStringLiteral("KVD1010"));
    QTest::keyClick(w.txtHinban, Qt::Key_Return);
    ASSERT_GT(w.lbLamp->count(), 0);
    w.lbLamp->setCurrentRow(0);
    typeOver(w.txtDaisuu, QStringLiteral("6"));
    ASSERT_NE(fmBunpu, nullptr);
    EXPECT_FALSE(fmBunpu->isVisible());
    ASSERT_TRUE(w.btnBunpuOut->isEnabled());
    QTest::mouseClick(w.btnBunpuOut, Qt::LeftButton);
    EXPECT_TRUE(fmBunpu->isVisible());
    const eList* layout = fmBunpu->layout();
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->getHinbanList().size(), 1u);
    EXPECT_EQ(layout->getHinbanList()[0]->hinban, QStringLiteral("KVD1010"));
    EXPECT_EQ(layout->getHinbanList()[0]->daisuuOverride, 6);
    fmBunpu->hide();
}

} // namespace
