// SPDX-License-Identifier: GPL-3.0-or-later
// The CEC/L settings dialog: what it shows for a room, what it writes, what it refuses.
#include "charts/fmSetCecL.h"

#include "charts/fmRoom.h"

#include "core/roomData.h"
#include "support/box_typing.h"
#include "support/scripted_dialogs.h"

#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

// Each test gets its own dialog and its own ScriptedDialogs. The tests read the texts of the
// message boxes the dialog raised from boxes.messages.
class SetCecLTest : public ::testing::Test {
protected:
    TfmSetCecL dialog;
    kvtest::ScriptedDialogs boxes;

    // Returns the index of the first checked control-factor radio button, or -1 when none of the
    // kControlCount buttons is checked.
    int checkedF() const
    {
        for (int i = 0; i < cecl::kControlCount; ++i)
            if (dialog.fButtons[i]->isChecked())
                return i;
        return -1;
    }
};

// A default-constructed roomData selects row 1 (Ws 55) and the general space. It also checks the
// last control factor (index 7), Q1_2 and Q2_3, and shows 3000 hours.
TEST_F(SetCecLTest, NewRoomShowsTheDefaults)
{
    roomData room;
    dialog.setCecLData(&room);
    EXPECT_EQ(dialog.sgWs->currentRow(), 1);
    EXPECT_EQ(dialog.labWs->text(), QStringLiteral("55"));
    EXPECT_TRUE(dialog.rbtnIppan->isChecked());
    EXPECT_EQ(checkedF(), 7);
    EXPECT_TRUE(dialog.rbtnQ1_2->isChecked());
    EXPECT_TRUE(dialog.rbtnQ2_3->isChecked());
    EXPECT_EQ(dialog.txtTime->text(), QStringLiteral("3000"));
}

// Trailing spaces are part of each caption and count towards the label position. For example, the
// label's x is the caption's character count times 10 plus 40. Button i sits at y = i * 16 + 22,
// so button 3 is at y 70.
TEST_F(SetCecLTest, ControlFactorsKeepTheirCaptionsAndStandBesideThem)
{
    const char* captions[] = { "カード、センサー等による在室検知制御 ", "明るさ感知による自動点滅制御  ",
        "適正照度制御  ", "タイムスケジュール制御", "昼光利用照明制御  ", "ゾーニング制御", "局所制御 ", "その他" };
    const char* factors[] = { "0.8", "0.8", "0.85", "0.9", "0.9", "0.9", "0.9", "1.0" };
    for (int i = 0; i < cecl::kControlCount; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(dialog.fButtons[i]->text(), QString::fromUtf8(captions[i]));
        EXPECT_EQ(dialog.fLabels[i]->text(), QString::fromLatin1(factors[i]));
        EXPECT_EQ(dialog.fButtons[i]->y(), i * 16 + 22);
        EXPECT_EQ(dialog.fLabels[i]->x(), int(QString::fromUtf8(captions[i]).size()) * 10 + 40);
    }
}

// Rows 1 to kCategoryCount hold the categories, with row 0 above them. Switching to special spaces
// changes the row heights and example texts. categoryWs still gives 55 down to 5 in the same
// order.
TEST_F(SetCecLTest, SpecialSpacesChangeOnlyTextsAndRowHeights)
{
    const int general[] = { 22, 36, 78, 106, 64, 50, 64 };
    const int special[] = { 22, 36, 78, 120, 50, 106, 50 };
    const double ws[] = { 55, 40, 30, 20, 15, 10, 5 };
    for (int c = 1; c <= cecl::kCategoryCount; ++c)
        EXPECT_EQ(dialog.sgWs->rowHeight(c), general[c - 1]) << c;
    EXPECT_EQ(dialog.exampleText(5),
        QStringLiteral("便所・洗面所・浴室\r\n喫煙所・リフレッシュ空間・給湯室\r\n"
                       "更衣室・休養室・控え室・当直室・仮眠室・用務員室\r\n廊下・通路・階 段（外部者利用あり）\r\n"));

    dialog.rbtnTokusyu->click();
    for (int c = 1; c <= cecl::kCategoryCount; ++c) {
        EXPECT_EQ(dialog.sgWs->rowHeight(c), special[c - 1]) << c;
        EXPECT_EQ(cecl::categoryWs(c), ws[c - 1]) << c;
    }
    EXPECT_EQ(dialog.exampleText(1), QStringLiteral("手術室・分娩室\r\n"));
    // The fourth category's examples for the first space kind hold eight entries.
    EXPECT_EQ(cecl::categoryExamples(1, 4).size(), 8);
}

// q2Kind 2 selects the second Q2 choice. The stored factor 1.5 appears in its label, and the
// illuminance box shows 750.
TEST_F(SetCecLTest, ShowsTheStoredIlluminanceOfAClassroom)
{
    roomData room;
    room.q2Kind = 2;
    room.q2 = 1.5;
    dialog.setCecLData(&room);
    EXPECT_TRUE(dialog.rbtnQ2_2->isChecked());
    EXPECT_EQ(dialog.txtQ2_2->text(), QStringLiteral("750"));
    EXPECT_EQ(dialog.labQ2_2->text(), QStringLiteral("1.5"));
}

// Setting the box's text alone checks its radio button and recomputes the label, so 800 becomes
// 1.07. Confirming writes that factor and q2Kind 1 and sets the result to 1.
TEST_F(SetCecLTest, TypingAnIlluminanceChoosesItsFactor)
{
    roomData room;
    dialog.setCecLData(&room);
    dialog.txtQ2_1->setText(QStringLiteral("800"));
    EXPECT_TRUE(dialog.rbtnQ2_1->isChecked());
    EXPECT_EQ(dialog.labQ2_1->text(), QStringLiteral("1.07"));
    dialog.btnTourokuClick();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_DOUBLE_EQ(room.q2, 1.07);
    EXPECT_EQ(room.q2Kind, 1);
}

// After the special-space click, row 4 is the fourth category, so ws is 20 and spaceKind is 1.
// fButtons[2] gives f 0.85, Q1_1 gives 1.3 and 600 in the second Q2 box gives 1.2. No message may
// appear.
TEST_F(SetCecLTest, ConfirmWritesEveryChoice)
{
    roomData room;
    dialog.setCecLData(&room);
    dialog.rbtnTokusyu->click();
    dialog.sgWs->setCurrentCell(4, 1);
    dialog.fButtons[2]->setChecked(true);
    dialog.rbtnQ1_1->setChecked(true);
    dialog.txtQ2_2->setText(QStringLiteral("600"));
    dialog.txtTime->setText(QStringLiteral("2500"));
    dialog.btnTourokuClick();
    EXPECT_EQ(dialog.result(), 1);
    EXPECT_EQ(room.ws, 20);
    EXPECT_EQ(room.spaceKind, 1);
    EXPECT_DOUBLE_EQ(room.f, 0.85);
    EXPECT_EQ(room.fChoice, 2);
    EXPECT_DOUBLE_EQ(room.q1, 1.3);
    EXPECT_DOUBLE_EQ(room.q2, 1.2);
    EXPECT_EQ(room.q2Kind, 2);
    EXPECT_EQ(room.hours, 2500);
    EXPECT_TRUE(boxes.messages.isEmpty());
    EXPECT_EQ(room.formatCecLText(), QStringLiteral("Ws=20  F=0.85  Q1=1.3  Q2=1.2"));
}

TEST_F(SetCecLTest, RefusalsLeaveTheRoomUntouched)
{
    struct Case {
        const char* name;
        // A null entry leaves the shop-floor choice unchosen.
        const char* shopLux; // nullptr: the shop-floor choice stays unchosen
        const char* hours;
        const char* message;
    };
    const Case cases[] = {
        { "empty illuminance", "", "3000", "Q2の設定値には数値を入れてください" },
        { "illuminance too small for the label", "3", "3000", "Q2の設定値には数値を入れてください" },
        { "zero hours", nullptr, "0", "点灯時間には数値を入れてください" },
        { "hours not a number", "900", "abc", "点灯時間には数値を入れてください" },
        { "negative hours", nullptr, "-5", "点灯時間には数値を入れてください" },
    };
    // Each refusal must raise exactly one message, leave the result at 0 and leave the fields set
    // before the call unchanged.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        roomData room;
        room.q2 = 1.5;
        room.q2Kind = 2;
        room.hours = 2000;
        room.ws = 30;
        const roomData before = room;
        // The dialog is reused across cases, so the result is reset to 0 first. A 0 afterwards
        // then shows that this case was not accepted.
        dialog.setResult(0);
        dialog.setCecLData(&room);
        if (c.shopLux)
            dialog.txtQ2_1->setText(QString::fromUtf8(c.shopLux));
        dialog.txtTime->setText(QString::fromUtf8(c.hours));
        // Cleared after setCecLData, so only the messages raised by the confirm are counted.
        boxes.messages.clear();
        dialog.btnTourokuClick();
        ASSERT_EQ(boxes.messages.size(), 1);
        EXPECT_EQ(boxes.messages.front(), QString::fromUtf8(c.message));
        EXPECT_EQ(dialog.result(), 0);
        EXPECT_EQ(room.q2, before.q2);
        EXPECT_EQ(room.q2Kind, before.q2Kind);
        EXPECT_EQ(room.hours, before.hours);
        EXPECT_EQ(room.ws, before.ws);
    }
}

// The same dialog serves two rooms. The 4000 typed for the first must not reach the second, whose
// stored 2500 is shown and written back.
TEST_F(SetCecLTest, HoursComeFromTheRoomNotFromTheLastUse)
{
    roomData first;
    dialog.setCecLData(&first);
    dialog.txtTime->setText(QStringLiteral("4000"));
    dialog.btnTourokuClick();
    EXPECT_EQ(first.hours, 4000);

    roomData second;
    second.hours = 2500;
    dialog.setCecLData(&second);
    EXPECT_EQ(dialog.txtTime->text(), QStringLiteral("2500"));
    dialog.btnTourokuClick();
    EXPECT_EQ(second.hours, 2500);
}

// Any fChoice outside 0 to 7, including -1, checks the last button. Button 0 is checked beforehand
// so that a dialog leaving its old choice would fail.
TEST_F(SetCecLTest, ChoiceOutsideTheTableShowsOther)
{
    for (int choice : { -1, 8, 12 }) {
        roomData room;
        dialog.fButtons[0]->setChecked(true);
        room.fChoice = choice;
        dialog.setCecLData(&room);
        EXPECT_EQ(checkedF(), 7) << choice;
    }
}

// Ws 15 selects row 5. Ws 0 matches no category, so row 5 stays current and confirming writes 15
// into the second room.
TEST_F(SetCecLTest, UnmatchedWsKeepsThePreviousCategory)
{
    roomData room;
    room.ws = 15;
    dialog.setCecLData(&room);
    EXPECT_EQ(dialog.labWs->text(), QStringLiteral("15"));
    roomData odd;
    odd.ws = 0;
    dialog.setCecLData(&odd);
    EXPECT_EQ(dialog.sgWs->currentRow(), 5);
    dialog.btnTourokuClick();
    EXPECT_EQ(odd.ws, 15);
}

// Cancel gives result 2. The room keeps its defaults, 3000 hours and Q1 1.0, although the box and
// radio button were changed.
TEST_F(SetCecLTest, CancelChangesNothing)
{
    roomData room;
    dialog.setCecLData(&room);
    dialog.txtTime->setText(QStringLiteral("1234"));
    dialog.rbtnQ1_1->setChecked(true);
    dialog.btnCancelClick();
    EXPECT_EQ(dialog.result(), 2);
    EXPECT_EQ(room.hours, 3000);
    EXPECT_EQ(room.q1, 1.0);
}

// A QPointer becomes null only when its widget is deleted. So the buttons and labels must be
// destroyed, not just hidden, and the group box keeps no radio button.
TEST_F(SetCecLTest, FreeFButtonsRemovesTheCreatedControls)
{
    QPointer<QRadioButton> radio = dialog.fButtons[3];
    QPointer<QLabel> label = dialog.fLabels[3];
    dialog.freeFButtons();
    EXPECT_TRUE(radio.isNull());
    EXPECT_TRUE(label.isNull());
    EXPECT_TRUE(dialog.gboxF->findChildren<QRadioButton*>().isEmpty());
}

TEST_F(SetCecLTest, RoomDialogHandsItsRoomOverAndShowsTheResult)
{
    TfmRoom roomDialog;
    roomData room;
    roomDialog.loadRoomDialog(&room);
    // The zero-delay timer runs once the event loop entered by Button1Click turns. It picks row 3
    // (Ws 30) and confirms, and the room dialog then shows the formatted CEC/L text.
    QTimer::singleShot(0, &dialog, [this] {
        dialog.sgWs->setCurrentCell(3, 1);
        dialog.btnTourokuClick();
    });
    roomDialog.Button1Click();
    EXPECT_EQ(room.ws, 30);
    EXPECT_EQ(roomDialog.labCEC_L->text(), QStringLiteral("Ws=30  F=1.0  Q1=1.0  Q2=1.0"));
}

// A number typed into the hours or an illuminance is judged when its edit
// ends: refused with one message and the text before back, or confirmed as
// the box shows it.
TEST_F(SetCecLTest, TypedNumbersAreRefusedAtOnceOrConfirmedAsShown)
{
    const char* noHours = "点灯時間には数値を入れてください";
    const char* noQ2 = "Q2の設定値には数値を入れてください";
    // The pointer-to-member lets one loop drive either txtTime or txtQ2_1. The hours and q2 fields
    // are checked only when the typed text is taken.
    struct Case {
        QLineEdit* TfmSetCecL::*box;
        const char* typed;
        const char* refusal; // "" when taken
        int hours;
        double q2;
    };
    // Full-width digits are taken as numbers. Values that overflow, are negative or zero, or are
    // empty are refused, and so are fractional hours. 1500 lux in the shop-floor box gives q2 2.0
    // while the hours stay the room's 3000.
    const Case cases[] = {
        { &TfmSetCecL::txtTime, "abc", noHours, 0, 0 },
        { &TfmSetCecL::txtTime, "-1", noHours, 0, 0 },
        { &TfmSetCecL::txtTime, "0", noHours, 0, 0 },
        { &TfmSetCecL::txtTime, "1e999", noHours, 0, 0 },
        { &TfmSetCecL::txtTime, "0.5", noHours, 0, 0 },
        { &TfmSetCecL::txtTime, "", noHours, 0, 0 },
        { &TfmSetCecL::txtTime, "５００", "", 500, 1.0 },
        { &TfmSetCecL::txtQ2_1, "abc", noQ2, 0, 0 },
        { &TfmSetCecL::txtQ2_1, "-1", noQ2, 0, 0 },
        { &TfmSetCecL::txtQ2_1, "0", noQ2, 0, 0 },
        { &TfmSetCecL::txtQ2_1, "", noQ2, 0, 0 },
        // A Q2 shown as 0.0 is none.
        { &TfmSetCecL::txtQ2_1, "0.5", noQ2, 0, 0 },
        { &TfmSetCecL::txtQ2_1, "１５００", "", 3000, 2.0 },
    };
    // Shown so that the key clicks reach the line edits.
    dialog.show();
    for (const Case& c : cases) {
        QLineEdit* box = dialog.*c.box;
        SCOPED_TRACE(box->objectName().toStdString() + " " + c.typed);
        roomData room;
        room.hours = 3000;
        dialog.setResult(0);
        dialog.setCecLData(&room);
        // The text that setCecLData put in the box, which a refusal must restore.
        const QString kept = box->text();
        boxes.messages.clear();
        kvtest::typeOver(box, QString::fromUtf8(c.typed));
        // Return ends the edit, and the typed number is judged then.
        QTest::keyClick(box, Qt::Key_Return);
        if (*c.refusal) {
            EXPECT_EQ(boxes.messages, QStringList { QString::fromUtf8(c.refusal) });
            EXPECT_EQ(box->text(), kept);
            continue;
        }
        EXPECT_TRUE(boxes.messages.isEmpty());
        dialog.btnTourokuClick();
        EXPECT_EQ(dialog.result(), 1);
        EXPECT_EQ(room.hours, c.hours);
        EXPECT_DOUBLE_EQ(room.q2, c.q2);
        // Confirming closes the dialog, so it is shown again for the next case's keys.
        dialog.show();
    }
}

} // namespace
