// SPDX-License-Identifier: GPL-3.0-or-later
// The selection program's room dialog: editable combo boxes for the
// reflectances and the environment, its checks in order, what it writes and
// what it leaves alone.
#include "charts/fmRoom.h"

#include "core/roomData.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Collects the texts of every item of the combo in order, for comparing item lists.
QStringList items(const QComboBox* c)
{
    QStringList out;
    for (int i = 0; i < c->count(); ++i)
        out << c->itemText(i);
    return out;
}

// The selection variant's form: four editable combo boxes with fixed items, their starting
// choices, empty text boxes and hidden CEC controls. The preset radios and custom edits of the
// sheet variant are absent (null).
TEST(SelectionRoomDialog, FormAndResetValues)
{
    TfmRoom d(nullptr, TfmRoom::Variant::Selection);
    EXPECT_EQ(d.windowTitle(), "fmRoom");
    EXPECT_EQ(d.size(), QSize(415, 234));
    auto* group = d.findChild<QGroupBox*>(QStringLiteral("GroupBox2"));
    ASSERT_NE(group, nullptr);
    EXPECT_EQ(group->title(), "反射率・環境");
    EXPECT_EQ(items(d.cmbTen), (QStringList { "70", "50", "30", "0" }));
    EXPECT_EQ(items(d.cmbKabe), (QStringList { "50", "30", "10", "0" }));
    EXPECT_EQ(items(d.cmbYuka), (QStringList { "30", "10", "0" }));
    EXPECT_EQ(items(d.cmbKankyou), (QStringList { "良い", "普通", "劣る", "初期値" }));
    for (QComboBox* c : { d.cmbTen, d.cmbKabe, d.cmbYuka, d.cmbKankyou })
        EXPECT_TRUE(c->isEditable()) << c->objectName().toStdString();
    EXPECT_EQ(d.cmbTen->currentText(), "70");
    EXPECT_EQ(d.cmbKabe->currentText(), "50");
    EXPECT_EQ(d.cmbYuka->currentText(), "30");
    EXPECT_EQ(d.cmbKankyou->currentText(), "普通");
    EXPECT_EQ(d.cmbKankyou->currentIndex(), 1);
    EXPECT_EQ(d.txtCalcH->text(), "0");
    for (QLineEdit* e : { d.txtFloor, d.txtRoomName, d.txtMaguchi, d.txtOkuyuki, d.txtTakasa })
        EXPECT_EQ(e->text(), "") << e->objectName().toStdString();
    EXPECT_EQ(d.labCEC_L->text(), "");
    EXPECT_TRUE(d.Button1->isHidden());
    EXPECT_TRUE(d.labCEC_L->isHidden());
    // None of the sheet dialog's preset radios and custom edits.
    EXPECT_EQ(d.rbtnHansya1, nullptr);
    EXPECT_EQ(d.txtTen, nullptr);
    EXPECT_EQ(d.rbtnKankyouN, nullptr);
    // The sheet's dialog has no combo boxes.
    TfmRoom sheet;
    EXPECT_EQ(sheet.cmbTen, nullptr);
    EXPECT_EQ(sheet.windowTitle(), "部屋の登録");
}

// A room that every check accepts; each case changes only the fields it is about.
struct Entry {
    const char* floor = "2F";
    const char* name = "会議室";
    const char* width = "8";
    const char* depth = "6";
    const char* height = "2.7";
    const char* workPlane = "0.8";
    const char* ceiling = "70";
    const char* wall = "50";
    const char* floorRefl = "30";
    int environment = 1; ///< item to choose; -1: type environmentText instead
    const char* environmentText = "";
};

// Fills every box of the dialog from e. It either chooses an environment item by index or types
// text into the environment combo's edit.
void enter(TfmRoom& d, const Entry& e)
{
    d.txtFloor->setText(QString::fromUtf8(e.floor));
    d.txtRoomName->setText(QString::fromUtf8(e.name));
    d.txtMaguchi->setText(QString::fromUtf8(e.width));
    d.txtOkuyuki->setText(QString::fromUtf8(e.depth));
    d.txtTakasa->setText(QString::fromUtf8(e.height));
    d.txtCalcH->setText(QString::fromUtf8(e.workPlane));
    d.cmbTen->setEditText(QString::fromUtf8(e.ceiling));
    d.cmbKabe->setEditText(QString::fromUtf8(e.wall));
    d.cmbYuka->setEditText(QString::fromUtf8(e.floorRefl));
    if (e.environment >= 0) {
        d.cmbKankyou->setCurrentIndex(e.environment);
    } else {
        // Typed into the edit: no item is chosen by that.
        d.cmbKankyou->setEditText(QString::fromUtf8(e.environmentText));
    }
}

// One fresh dialog per case, loaded with a room whose condition is 0 and whose preset is 3. An
// accepted entry must write the reflectances and condition. It must leave the registered mark and
// the preset alone. A refused entry must show one message, return result 0 and leave the room
// unchanged.
TEST(SelectionRoomDialog, RefusalsAndAcceptances)
{
    const QString shape = QStringLiteral("部屋形状を正しく入力してください");
    const QString refl = QStringLiteral("反射率を正しく入力してください");
    const QString metres = QStringLiteral("値はメートルで入力してください");
    const QString plane = QStringLiteral("作業面高さを正しく入力してください");
    // Starts from the default Entry and applies one change, so each row states only what differs.
    auto with = [](auto change) {
        Entry e;
        change(e);
        return e;
    };
    const struct {
        const char* what;
        Entry entry;
        QString message; // empty: accepted
        // The defaults are the stored values of the default Entry; condition 1 is the index of
        // "普通".
        int ceiling = 70, wall = 50, floorPercent = 30, condition = 1;
    } cases[] = {
        { "plain room", Entry {}, {} },
        { "ceiling 85 is stored", with([](Entry& e) { e.ceiling = "85"; }), {}, 85 },
        { "wall and floor above the table", with([](Entry& e) { e.wall = "75", e.floorRefl = "65"; }), {}, 70, 75, 65 },
        { "zero reflectances", with([](Entry& e) { e.ceiling = "0", e.wall = "0", e.floorRefl = "0"; }), {}, 0, 0, 0 },
        { "an item chosen", with([](Entry& e) { e.environment = 2; }), {}, 70, 50, 30, 2 },
        { "environment typed exactly", with([](Entry& e) { e.environment = -1, e.environmentText = "初期値"; }), {}, 70,
            50, 30, 3 },
        { "environment text of no item keeps the condition",
            with([](Entry& e) { e.environment = -1, e.environmentText = "とても良い"; }), {}, 70, 50, 30, 0 },
        { "letter in the floor reflectance", with([](Entry& e) { e.floorRefl = "a"; }), refl },
        { "empty ceiling reflectance", with([](Entry& e) { e.ceiling = ""; }), refl },
        { "reflectance not whole", with([](Entry& e) { e.wall = "50.5"; }), QStringLiteral("整数で入力してください") },
        { "full-width reflectance", with([](Entry& e) { e.wall = "３５"; }), {}, 70, 35 },
        { "reflectance refused before the shape", with([](Entry& e) { e.ceiling = "x", e.width = ""; }), refl },
        { "comma in floor", with([](Entry& e) { e.floor = "1,2F"; }), "階数登録にはカンマ(,)を使用しないでください" },
        { "comma in name", with([](Entry& e) { e.name = "A,B"; }), "部屋名登録にはカンマ(,)を使用しないでください" },
        { "empty width", with([](Entry& e) { e.width = ""; }), shape },
        { "negative depth", with([](Entry& e) { e.depth = "-6"; }), shape },
        { "full-width sizes", with([](Entry& e) { e.width = "１２．５", e.depth = "８"; }), {} },
        { "height 100.5", with([](Entry& e) { e.height = "100.5"; }), metres },
        { "work plane not a number", with([](Entry& e) { e.workPlane = "x"; }), plane },
        { "negative work plane", with([](Entry& e) { e.workPlane = "-0.1"; }), plane },
    };
    // "environment text of no item" expects 0, the condition set before loading, so unmatched text
    // leaves the condition alone. "reflectance refused before the shape" expects only the
    // reflectance message, so that check runs before the shape check.
    for (const auto& x : cases) {
        kvtest::ScriptedDialogs dialogs;
        TfmRoom d(nullptr, TfmRoom::Variant::Selection);
        roomData room;
        // Set to values the dialog does not choose itself, so a write or a non-write can be seen.
        room.condition = 0;
        room.reflectancePreset = 3;
        const roomData before = room;
        d.loadRoomDialog(&room);
        enter(d, x.entry);
        // Reset first, so that a result of 1 afterwards can only come from this click.
        d.setResult(0);
        d.btnTouroku->click();
        if (x.message.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << x.what << ": " << dialogs.messages.join('|').toStdString();
            EXPECT_EQ(d.result(), 1) << x.what;
            EXPECT_EQ(room.ceilingReflectance, x.ceiling) << x.what;
            EXPECT_EQ(room.wallReflectance, x.wall) << x.what;
            EXPECT_EQ(room.floorReflectance, x.floorPercent) << x.what;
            EXPECT_EQ(room.condition, x.condition) << x.what;
            EXPECT_EQ(room.floor, "2F") << x.what;
            EXPECT_EQ(room.roomName, "会議室") << x.what;
            // Neither the registered mark nor the preset.
            EXPECT_EQ(room.registered, 0) << x.what;
            EXPECT_EQ(room.reflectancePreset, 3) << x.what;
        } else {
            EXPECT_EQ(dialogs.messages, QStringList { x.message }) << x.what;
            EXPECT_EQ(d.result(), 0) << x.what;
            EXPECT_FALSE(room.differsFrom(before)) << x.what;
            // The default Entry's room name was not written, which shows the refusal stopped
            // before any write.
            EXPECT_EQ(room.roomName, "") << x.what;
        }
        // In every case, accepted or not, the condition stays within the four environment items.
        EXPECT_GE(room.condition, 0) << x.what;
        EXPECT_LE(room.condition, 3) << x.what;
    }
}

// A full-width width is stored as 12.5 and also written back to its box in ASCII digits.
TEST(SelectionRoomDialog, ConfirmingWritesTheSizes)
{
    kvtest::ScriptedDialogs dialogs;
    TfmRoom d(nullptr, TfmRoom::Variant::Selection);
    roomData room;
    d.loadRoomDialog(&room);
    Entry e;
    e.width = "１２．５";
    enter(d, e);
    d.btnTouroku->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(d.txtMaguchi->text(), "12.5");
    EXPECT_DOUBLE_EQ(room.width, 12.5);
    EXPECT_DOUBLE_EQ(room.depth, 6);
    EXPECT_DOUBLE_EQ(room.height, 2.7);
    EXPECT_DOUBLE_EQ(room.workPlane, 0.8);
}

// Pressing Enter after typing into each editable combo must not insert the text as a new item.
TEST(SelectionRoomDialog, EnterInAComboAddsNoItem)
{
    kvtest::ScriptedDialogs dialogs;
    TfmRoom d(nullptr, TfmRoom::Variant::Selection);
    roomData room;
    room.setSize(8, 6, 2.7);
    room.condition = 2;
    d.loadRoomDialog(&room);
    d.show();
    for (QComboBox* c : { d.cmbTen, d.cmbKabe, d.cmbYuka, d.cmbKankyou }) {
        const int count = c->count();
        c->setFocus();
        c->lineEdit()->selectAll();
        QTest::keyClicks(c->lineEdit(), QStringLiteral("5"));
        QTest::keyClick(c->lineEdit(), Qt::Key_Return);
        EXPECT_EQ(c->count(), count) << c->objectName().toStdString();
    }
    // Whatever Enter did, the condition stays one the engine knows.
    EXPECT_GE(room.condition, 0);
    EXPECT_LE(room.condition, 3);
}

// Loading fills every box the same way for a registered and an unregistered room.
TEST(SelectionRoomDialog, ReopeningShowsTheRoomRegisteredOrNot)
{
    for (const int registered : { 0, 1 }) {
        TfmRoom d(nullptr, TfmRoom::Variant::Selection);
        roomData room;
        room.registered = static_cast<uint8_t>(registered);
        room.setSize(12, 9, 3.2);
        room.setWorkPlaneHeight(0.85);
        room.setReflectances(50, 30, 10);
        room.setMaintenanceCondition(2);
        room.floor = QStringLiteral("3F");
        room.roomName = QStringLiteral("事務室");
        d.loadRoomDialog(&room);
        EXPECT_EQ(d.cmbTen->currentText(), "50") << registered;
        EXPECT_EQ(d.cmbKabe->currentText(), "30") << registered;
        EXPECT_EQ(d.cmbYuka->currentText(), "10") << registered;
        EXPECT_EQ(d.cmbKankyou->currentText(), "劣る") << registered;
        EXPECT_EQ(d.cmbKankyou->currentIndex(), 2) << registered;
        EXPECT_EQ(d.txtFloor->text(), "3F") << registered;
        EXPECT_EQ(d.txtRoomName->text(), "事務室") << registered;
        EXPECT_EQ(d.txtMaguchi->text(), "12") << registered;
        EXPECT_EQ(d.txtOkuyuki->text(), "9") << registered;
        EXPECT_EQ(d.txtTakasa->text(), "3.2") << registered;
        EXPECT_EQ(d.txtCalcH->text(), "0.85") << registered;
        // A value that is no item is shown as it is.
        room.setReflectances(85, 30, 10);
        d.loadRoomDialog(&room);
        EXPECT_EQ(d.cmbTen->currentText(), "85") << registered;
    }
}

// A reflectance outside 0 to 100 %, or a negative working plane, is refused with one message. The
// focus moves to the box that holds it, and 100 % and 0 % are accepted.
TEST(SelectionRoomDialog, ImpossibleValuesAreRefusedInTheirBox)
{
    const QString refl = QStringLiteral("反射率を正しく入力してください");
    const struct {
        const char* what;
        const char* ceiling;
        const char* wall;
        const char* floorRefl;
        const char* workPlane;
        QString message; // empty: accepted
        const char* box;
    } cases[] = {
        { "ceiling 200 %", "200", "50", "30", "0.8", refl, "cmbTen" },
        { "wall -50 %", "70", "-50", "30", "0.8", refl, "cmbKabe" },
        { "floor 101 %", "70", "50", "101", "0.8", refl, "cmbYuka" },
        { "work plane -1 m", "70", "50", "30", "-1", QStringLiteral("作業面高さを正しく入力してください"), "txtCalcH" },
        { "100 % and 0 % are rooms", "100", "0", "30", "0.8", {}, "" },
    };
    for (const auto& x : cases) {
        kvtest::ScriptedDialogs dialogs;
        TfmRoom d(nullptr, TfmRoom::Variant::Selection);
        roomData room;
        const roomData before = room;
        d.loadRoomDialog(&room);
        Entry e;
        e.ceiling = x.ceiling;
        e.wall = x.wall;
        e.floorRefl = x.floorRefl;
        e.workPlane = x.workPlane;
        enter(d, e);
        // Shown with the focus on the floor box, so that the move of focus to the refused box can
        // be seen.
        d.show();
        d.txtFloor->setFocus();
        d.setResult(0);
        d.btnTouroku->click();
        if (x.message.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << x.what;
            EXPECT_EQ(d.result(), 1) << x.what;
            // Only the accepted case reaches this point, with 100 for the ceiling and 0 for the
            // wall.
            EXPECT_EQ(room.ceilingReflectance, 100) << x.what;
            EXPECT_EQ(room.wallReflectance, 0) << x.what;
            continue;
        }
        EXPECT_EQ(dialogs.messages, QStringList { x.message }) << x.what;
        EXPECT_EQ(d.result(), 0) << x.what;
        EXPECT_FALSE(room.differsFrom(before)) << x.what;
        ASSERT_NE(d.focusWidget(), nullptr) << x.what;
        // The focus is in the box itself or in the edit of its combo box.
        const QWidget* f = d.focusWidget();
        const QString focused
            = qobject_cast<QComboBox*>(f->parentWidget()) ? f->parentWidget()->objectName() : f->objectName();
        EXPECT_EQ(focused, x.box) << x.what;
        // Closes the dialog before the next case builds a fresh one.
        d.btnCancel->click();
    }
}

} // namespace
