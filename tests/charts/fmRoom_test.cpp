// SPDX-License-Identifier: GPL-3.0-or-later
// The room dialog: its checks in order, what it writes, and the choices it
// keeps between uses.
#include "charts/fmRoom.h"

#include "support/box_typing.h"
#include "support/print_qstring.h"
#include "core/roomData.h"
#include "support/scripted_dialogs.h"

#include <QApplication>
#include <QComboBox>
#include <QAbstractItemView>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A valid default input. Each case changes only the fields it is about.
struct Entry {
    const char* floor = "1F";
    const char* name = "事務室";
    const char* width = "10";
    const char* depth = "8";
    const char* height = "2.7";
    const char* workPlane = "0.8";
    // Index into the preset buttons used by enter(): 0 is the custom edits, 1 to 3 the fixed
    // presets.
    int preset = 2; // 0 custom
    const char* ceiling = "70";
    const char* wall = "50";
    const char* floorRefl = "10";
};

// Shows @p d over @p room, active as the planner opens it; its box named @p name (nullptr when none).
QWidget* showWithBox(TfmRoom& d, roomData& room, const char* name)
{
    // Loads the room before showing, so the boxes already hold its values when the dialog appears.
    // Activating the window lets focus moves between boxes take place, which is what ends an edit.
    d.loadRoomDialog(&room);
    d.show();
    QApplication::setActiveWindow(&d);
    // Looked up by object name, so a name the variant lacks gives nullptr and the caller's ASSERT
    // stops the case.
    return d.findChild<QWidget*>(QString::fromUtf8(name));
}

void enter(TfmRoom& d, const Entry& e)
{
    // setText does not move focus, so nothing is judged while the fields are filled. Only the
    // register action checks them.
    d.txtFloor->setText(QString::fromUtf8(e.floor));
    d.txtRoomName->setText(QString::fromUtf8(e.name));
    d.txtMaguchi->setText(QString::fromUtf8(e.width));
    d.txtOkuyuki->setText(QString::fromUtf8(e.depth));
    d.txtTakasa->setText(QString::fromUtf8(e.height));
    d.txtCalcH->setText(QString::fromUtf8(e.workPlane));
    // The array order matches the preset numbers. Checking one radio button unchecks the others in
    // its group.
    QRadioButton* presets[] = { d.rbtnHansya0, d.rbtnHansya1, d.rbtnHansya2, d.rbtnHansya3 };
    presets[e.preset]->setChecked(true);
    d.txtTen->setText(QString::fromUtf8(e.ceiling));
    d.txtKabe->setText(QString::fromUtf8(e.wall));
    d.txtYuka->setText(QString::fromUtf8(e.floorRefl));
}

TEST(RoomDialog, RefusalsAndAcceptances)
{
    const QString shape = QStringLiteral("部屋形状を正しく入力してください");
    const QString refl = QStringLiteral("反射率を正しく入力してください");
    const QString metres = QStringLiteral("値はメートルで入力してください");
    const QString plane = QStringLiteral("作業面高さを正しく入力してください");
    // Builds the default Entry and applies one change, so each case differs from the plain room
    // only where it says.
    auto with = [](auto change) {
        Entry e;
        change(e);
        return e;
    };
    // The cases fix the checking order: commas before sizes, custom reflectances before shape, and
    // shape before work plane. Height up to 100 is accepted, but 100.5 gets the metres message.
    // Width has no such limit at 5000. Custom texts are ignored unless preset 0 is chosen. Both
    // ASCII and full-width negatives are refused.
    const struct {
        const char* what;
        Entry entry;
        QString message; // empty: accepted
    } cases[] = {
        { "plain room", Entry {}, {} },
        { "comma in floor", with([](Entry& e) { e.floor = "1,2F"; }), "階数登録にはカンマ(,)を使用しないでください" },
        { "comma in name", with([](Entry& e) { e.name = "A,B"; }), "部屋名登録にはカンマ(,)を使用しないでください" },
        { "empty width", with([](Entry& e) { e.width = ""; }), shape },
        { "empty depth", with([](Entry& e) { e.depth = ""; }), shape },
        { "empty height", with([](Entry& e) { e.height = ""; }), shape },
        { "negative width", with([](Entry& e) { e.width = "-5"; }), shape },
        { "two negative sizes", with([](Entry& e) { e.width = "-5", e.depth = "-4"; }), shape },
        { "full-width negative", with([](Entry& e) { e.depth = "－４"; }), shape },
        { "height 100", with([](Entry& e) { e.height = "100"; }), {} },
        { "height 100.5", with([](Entry& e) { e.height = "100.5"; }), metres },
        { "width 5000", with([](Entry& e) { e.width = "5000"; }), {} },
        { "empty work plane", with([](Entry& e) { e.workPlane = ""; }), plane },
        { "work plane 0", with([](Entry& e) { e.workPlane = "0"; }), {} },
        { "negative work plane", with([](Entry& e) { e.workPlane = "-0.1"; }), plane },
        { "custom 80/60/60", with([](Entry& e) { e.preset = 0, e.ceiling = "80", e.wall = "60", e.floorRefl = "60"; }),
            {} },
        { "custom ceiling 81", with([](Entry& e) { e.preset = 0, e.ceiling = "81"; }), refl },
        { "custom wall 61", with([](Entry& e) { e.preset = 0, e.wall = "61"; }), refl },
        { "custom floor 61", with([](Entry& e) { e.preset = 0, e.floorRefl = "61"; }), refl },
        { "custom negative", with([](Entry& e) { e.preset = 0, e.wall = "-1"; }), refl },
        { "custom text", with([](Entry& e) { e.preset = 0, e.ceiling = "abc"; }), refl },
        { "custom not integer", with([](Entry& e) { e.preset = 0, e.ceiling = "50.5"; }),
            QStringLiteral("整数で入力してください") },
        { "height not a number", with([](Entry& e) { e.height = "3m"; }), shape },
        { "refused reflectance before shape", with([](Entry& e) { e.preset = 0, e.ceiling = "90", e.width = ""; }),
            refl },
        { "ignored custom texts", with([](Entry& e) { e.preset = 1, e.ceiling = "abc"; }), {} },
    };
    for (const auto& x : cases) {
        // Collects each message box's text and buttons for the checks below. It is created per
        // case, so messages never carry over.
        kvtest::ScriptedDialogs dialogs;
        TfmRoom d;
        roomData room;
        // A copy taken before anything happens, so the refusal branch can show the room was not
        // touched.
        const roomData before = room;
        d.loadRoomDialog(&room);
        enter(d, x.entry);
        // Clears the result first, so 1 can only come from a successful register.
        d.setResult(0);
        d.btnTourokuClick();
        if (x.message.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.isEmpty()) << x.what << ": " << dialogs.messages.join('|').toStdString();
            EXPECT_EQ(d.result(), 1) << x.what;
            EXPECT_EQ(room.registered, 1) << x.what;
        } else {
            EXPECT_EQ(dialogs.messages, QStringList { x.message }) << x.what;
            // A refusal shows exactly one box, with only an OK button.
            EXPECT_EQ(dialogs.buttons, std::vector<kv::MsgButtons> { kv::MsgButtons::Ok }) << x.what;
            EXPECT_EQ(d.result(), 0) << x.what;
            EXPECT_FALSE(room.differsFrom(before)) << x.what;
            EXPECT_EQ(room.registered, 0) << x.what;
            // An empty name confirms the refusal wrote no field, not even those checked before the
            // failing one.
            EXPECT_EQ(room.roomName, "") << x.what;
        }
    }
}

TEST(RoomDialog, EachNumberBoxIsJudgedWhenItsEditIsFinished)
{
    const QString shape = QStringLiteral("部屋形状を正しく入力してください");
    const QString refl = QStringLiteral("反射率を正しく入力してください");
    const QString metres = QStringLiteral("値はメートルで入力してください");
    const QString plane = QStringLiteral("作業面高さを正しく入力してください");
    const QString environment = QStringLiteral("環境は一覧から選択してください");
    using V = TfmRoom::Variant;
    enum class End { Tab, ClickRegister };
    const struct {
        V variant;
        const char* box;
        const char* typed;
        QString message; // empty: taken
        End end = End::Tab;
    } cases[] = {
        // Sizes: a registered room has a floor and a height, typed in metres.
        { V::Sheet, "txtMaguchi", "150", {} },
        { V::Sheet, "txtMaguchi", "-10", shape },
        { V::Sheet, "txtMaguchi", "abc", shape },
        { V::Sheet, "txtTakasa", "150", metres },
        { V::Sheet, "txtCalcH", "150", {} },
        { V::Sheet, "txtCalcH", "-10", plane },
        { V::Sheet, "txtCalcH", "abc", plane },
        // Custom reflectances within the limits of a room the lumen method takes.
        { V::Sheet, "txtTen", "150", refl },
        { V::Sheet, "txtTen", "-10", refl },
        { V::Sheet, "txtTen", "abc", refl },
        { V::Sheet, "txtTen", "80", {} },
        { V::Sheet, "txtKabe", "61", refl },
        { V::Selection, "txtOkuyuki", "-10", shape },
        { V::Selection, "txtOkuyuki", "abc", shape },
        { V::Selection, "cmbTen", "150", refl },
        { V::Selection, "cmbTen", "-10", refl },
        { V::Selection, "cmbTen", "abc", refl },
        { V::Selection, "cmbTen", "85", {} },
        // The environment is one of its list's.
        { V::Selection, "cmbKankyou", "abc", environment },
        { V::Selection, "cmbKankyou", "80", environment },
        { V::Selection, "cmbKankyou", "劣る", {} },
        // The register button finishes the edit: one message, nothing registered.
        { V::Sheet, "txtMaguchi", "-10", shape, End::ClickRegister },
        { V::Selection, "cmbYuka", "-10", refl, End::ClickRegister },
    };
    for (const auto& x : cases) {
        SCOPED_TRACE(std::string(x.variant == V::Sheet ? "sheet " : "selection ") + x.box + " typed " + x.typed);
        kvtest::ScriptedDialogs dialogs;
        TfmRoom d(nullptr, x.variant);
        roomData room;
        // A registered room with preset 0, so the custom reflectance boxes are enabled and can be
        // typed into.
        room.registered = 1;
        room.reflectancePreset = 0;
        const roomData before = room;
        QWidget* box = showWithBox(d, room, x.box);
        ASSERT_NE(box, nullptr);
        // The text before typing. A refused value must bring it back.
        const QString kept = kvtest::boxText(box);
        kvtest::typeOver(box, QString::fromUtf8(x.typed));
        EXPECT_EQ(kvtest::boxText(box), QString::fromUtf8(x.typed));
        // Typing alone never triggers a check. Only the end of the edit does.
        EXPECT_TRUE(dialogs.messages.isEmpty());
        if (x.end == End::Tab)
            QTest::keyClick(box, Qt::Key_Tab);
        else
            QTest::mouseClick(d.btnTouroku, Qt::LeftButton);
        if (x.message.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            EXPECT_EQ(kvtest::boxText(box), QString::fromUtf8(x.typed));
        } else {
            EXPECT_EQ(dialogs.messages, QStringList { x.message });
            // When refused, the box gets its old text back and keeps the focus, so the planner can
            // correct it at once.
            EXPECT_EQ(kvtest::boxText(box), kept);
            EXPECT_TRUE(kvtest::boxHasFocus(box));
        }
        // Finishing an edit never registers. Even a register click that ends a refused edit leaves
        // result 0 and the room as it was.
        EXPECT_EQ(d.result(), 0);
        EXPECT_FALSE(room.differsFrom(before));
    }
}

TEST(RoomDialog, ConfirmingWritesEveryField)
{
    kvtest::ScriptedDialogs dialogs;
    TfmRoom d;
    roomData room;
    d.loadRoomDialog(&room);
    Entry e;
    e.preset = 0;
    // Full-width digits ("６０", "１２．５") are accepted. They are stored as 60 and 12.5 and written
    // back to their edits as ASCII.
    e.ceiling = "６０";
    e.wall = "40";
    e.floorRefl = "20";
    e.width = "１２．５";
    enter(d, e);
    // Environment B stores condition 2. The other tests show G storing 0 and S storing 3.
    d.rbtnKankyouB->setChecked(true);
    d.btnTouroku->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_DOUBLE_EQ(room.width, 12.5);
    // Fields not set by the case come from Entry's defaults.
    EXPECT_DOUBLE_EQ(room.depth, 8);
    EXPECT_DOUBLE_EQ(room.height, 2.7);
    EXPECT_DOUBLE_EQ(room.workPlane, 0.8);
    EXPECT_EQ(room.ceilingReflectance, 60);
    EXPECT_EQ(room.wallReflectance, 40);
    EXPECT_EQ(room.floorReflectance, 20);
    EXPECT_EQ(room.reflectancePreset, 0);
    EXPECT_EQ(room.condition, 2);
    EXPECT_EQ(room.floor, "1F");
    EXPECT_EQ(room.roomName, "事務室");
    EXPECT_EQ(room.registered, 1);
    // Converted digits are written back into their edits.
    EXPECT_EQ(d.txtMaguchi->text(), "12.5");
    EXPECT_EQ(d.txtTen->text(), "60");
}

TEST(RoomDialog, ConvertedSizesStayConvertedWhenALaterCheckFails)
{
    kvtest::ScriptedDialogs dialogs;
    TfmRoom d;
    roomData room;
    d.loadRoomDialog(&room);
    Entry e;
    e.width = "１２．５";
    e.workPlane = "";
    enter(d, e);
    // The width is converted before the work-plane check fails, and the conversion stays in the
    // edit.
    d.btnTourokuClick();
    EXPECT_EQ(dialogs.messages, QStringList { "作業面高さを正しく入力してください" });
    EXPECT_EQ(d.txtMaguchi->text(), "12.5");
    // A comma in the name is refused before the sizes are looked at.
    d.txtRoomName->setText(QStringLiteral("A,B"));
    d.txtOkuyuki->setText(QStringLiteral("８"));
    d.btnTourokuClick();
    // The comma in the name is refused before any size is read, so the full-width "８" stays
    // unconverted.
    EXPECT_EQ(d.txtOkuyuki->text(), "８");
}

TEST(RoomDialog, PresetsAndEnvironment)
{
    kvtest::ScriptedDialogs dialogs;
    TfmRoom d;
    // At creation: 50/30/10, normal, empty sizes, work plane 0.
    EXPECT_TRUE(d.rbtnHansya2->isChecked());
    EXPECT_TRUE(d.rbtnKankyouN->isChecked());
    EXPECT_EQ(d.txtCalcH->text(), "0");
    EXPECT_EQ(d.txtMaguchi->text(), "");
    EXPECT_FALSE(d.txtTen->isEnabled());
    EXPECT_EQ(d.windowTitle(), "部屋の登録");

    // A registered room with custom reflectances shows them in enabled white edits.
    roomData custom;
    custom.registered = 1;
    custom.reflectancePreset = 0;
    custom.setReflectances(65, 45, 15);
    custom.setMaintenanceCondition(3);
    // A registered room with preset 0 selects the custom button and enables its edits with a white
    // base.
    d.loadRoomDialog(&custom);
    EXPECT_TRUE(d.rbtnHansya0->isChecked());
    EXPECT_TRUE(d.txtTen->isEnabled());
    EXPECT_EQ(d.txtTen->palette().color(QPalette::Base), QColor(Qt::white));
    EXPECT_EQ(d.txtTen->text(), "65");
    EXPECT_EQ(d.txtKabe->text(), "45");
    EXPECT_EQ(d.txtYuka->text(), "15");
    EXPECT_TRUE(d.rbtnKankyouS->isChecked());
    // roomData's default width of 10 is shown as "10", without decimals.
    EXPECT_EQ(d.txtMaguchi->text(), "10");

    // An unregistered room keeps the choices the dialog showed last.
    roomData fresh;
    fresh.width = 2.75;
    d.loadRoomDialog(&fresh);
    // For an unregistered room, only the sizes come from the room. The reflectance and environment
    // buttons keep their last state.
    EXPECT_TRUE(d.rbtnHansya0->isChecked());
    EXPECT_TRUE(d.rbtnKankyouS->isChecked());
    EXPECT_EQ(d.txtMaguchi->text(), "2.75");

    // A room saved with preset 3 selects it again.
    roomData third;
    third.registered = 1;
    third.reflectancePreset = 3;
    third.setMaintenanceCondition(0);
    d.loadRoomDialog(&third);
    EXPECT_TRUE(d.rbtnHansya3->isChecked());
    EXPECT_EQ(d.rbtnHansya3->text(), " 天井:30%   壁:30%   床:10%");
    EXPECT_FALSE(d.txtTen->isEnabled());
    EXPECT_TRUE(d.rbtnKankyouG->isChecked());
    // Registering keeps preset 3 with its stored 30% ceiling, and environment G as condition 0.
    d.btnTourokuClick();
    EXPECT_EQ(third.reflectancePreset, 3);
    EXPECT_EQ(third.ceilingReflectance, 30);
    EXPECT_EQ(third.condition, 0);

    // What each preset stores.
    const struct {
        QRadioButton* button;
        int preset, ceiling, wall, floorPercent;
    } presets[] = {
        { d.rbtnHansya1, 1, 70, 50, 10 },
        { d.rbtnHansya2, 2, 50, 30, 10 },
        { d.rbtnHansya3, 3, 30, 30, 10 },
    };
    // Each iteration loads a new room with the default Entry (preset 2). It then checks the preset
    // under test, which overrides the Entry's choice.
    for (const auto& p : presets) {
        roomData room;
        d.loadRoomDialog(&room);
        enter(d, Entry {});
        p.button->setChecked(true);
        d.btnTourokuClick();
        EXPECT_EQ(room.reflectancePreset, p.preset);
        EXPECT_EQ(room.ceilingReflectance, p.ceiling) << p.preset;
        EXPECT_EQ(room.wallReflectance, p.wall) << p.preset;
        EXPECT_EQ(room.floorReflectance, p.floorPercent) << p.preset;
    }
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

TEST(RoomDialog, CaptionsAndHiddenParts)
{
    TfmRoom d;
    EXPECT_EQ(d.size(), QSize(468, 270));
    QStringList labels;
    for (const QLabel* l : d.findChildren<QLabel*>())
        labels << l->text();
    for (const char* text : { "階数：", "部屋名：", "※階数・部屋名にはカンマ(,)を使用しないでください", "間口：",
             "奥行：", "高さ：", "作業面高さ：", "環境：" })
        EXPECT_EQ(labels.count(QString::fromUtf8(text)), 1) << text;
    EXPECT_EQ(labels.count(QStringLiteral("(m)")), 4);
    QLabel* hint = d.findChild<QLabel*>(QStringLiteral("Label14"));
    ASSERT_NE(hint, nullptr);
    // The hint is written in blue.
    const QImage hintImage = hint->grab().toImage();
    bool blue = false;
    // Stops at the first clearly blue pixel. The thresholds allow for antialiased edges.
    for (int y = 0; y < hintImage.height() && !blue; ++y)
        for (int x = 0; x < hintImage.width() && !blue; ++x) {
            const QColor c = hintImage.pixelColor(x, y);
            blue = c.blue() > 180 && c.red() < 90 && c.green() < 90;
        }
    EXPECT_TRUE(blue);
    QStringList groups;
    for (const QGroupBox* g : d.findChildren<QGroupBox*>())
        groups << g->title();
    // Sorted so the comparison does not depend on the order findChildren returns.
    groups.sort();
    EXPECT_EQ(groups, (QStringList { "反射率", "部屋形状" }));
    const std::pair<QAbstractButton*, const char*> buttons[] = {
        { d.rbtnHansya1, " 天井:70%   壁:50%   床:10%" },
        { d.rbtnHansya2, " 天井:50%   壁:30%   床:10%" },
        { d.rbtnHansya3, " 天井:30%   壁:30%   床:10%" },
        { d.rbtnHansya0, " 天井:           %   壁:          %  床:           %" },
        { d.rbtnKankyouG, "良い" },
        { d.rbtnKankyouN, "普通" },
        { d.rbtnKankyouB, "劣る" },
        { d.rbtnKankyouS, "初期値" },
        { d.btnTouroku, "登録" },
        { d.btnCancel, "キャンセル" },
        { d.Button1, "CEC / L 算出用の値登録" },
    };
    for (const auto& [button, text] : buttons)
        EXPECT_EQ(button->text(), QString::fromUtf8(text)) << text;
    // Visibility is only meaningful once the dialog is shown.
    d.show();
    EXPECT_FALSE(d.Button1->isVisible());
    EXPECT_FALSE(d.labCEC_L->isVisible());
    EXPECT_TRUE(d.btnTouroku->isVisible());
    // Closes the shown dialog before it is destroyed.
    d.btnCancel->click();
}

TEST(RoomDialog, CancelAndCloseLeaveTheRoomAlone)
{
    kvtest::ScriptedDialogs dialogs;
    TfmRoom d;
    roomData room;
    d.loadRoomDialog(&room);
    d.txtMaguchi->setText(QStringLiteral("4"));
    d.show();
    d.btnCancel->click();
    // Both Cancel and the window's close give result 2. The width of 4 never reaches the room,
    // which keeps its default width of 10 and stays unregistered.
    EXPECT_EQ(d.result(), 2);
    d.show();
    d.close();
    EXPECT_EQ(d.result(), 2);
    EXPECT_DOUBLE_EQ(room.width, 10);
    EXPECT_EQ(room.registered, 0);
}

TEST(RoomDialog, ButtonsThatDiscardTheInputCancelAtOnceThoseThatUseItJudgeItFirst)
{
    enum class End { ClickCancel, Escape, CloseBox, ClickRegister, Enter };
    const struct {
        TfmRoom::Variant variant;
        const char* box;
        End end;
    } cases[] = {
        { TfmRoom::Variant::Sheet, "txtMaguchi", End::ClickCancel },
        { TfmRoom::Variant::Sheet, "txtMaguchi", End::Escape },
        { TfmRoom::Variant::Sheet, "txtTakasa", End::CloseBox },
        { TfmRoom::Variant::Sheet, "txtMaguchi", End::ClickRegister },
        { TfmRoom::Variant::Sheet, "txtMaguchi", End::Enter },
        { TfmRoom::Variant::Selection, "txtMaguchi", End::ClickCancel },
        { TfmRoom::Variant::Selection, "cmbTen", End::ClickCancel },
        { TfmRoom::Variant::Selection, "txtOkuyuki", End::Escape },
        { TfmRoom::Variant::Selection, "txtMaguchi", End::ClickRegister },
        { TfmRoom::Variant::Selection, "cmbTen", End::Enter },
    };
    for (const auto& x : cases) {
        SCOPED_TRACE(
            std::string(x.box) + " end " + std::to_string(int(x.end)) + " variant " + std::to_string(int(x.variant)));
        kvtest::ScriptedDialogs dialogs;
        TfmRoom d(nullptr, x.variant);
        roomData room;
        const roomData before = room;
        QWidget* box = showWithBox(d, room, x.box);
        ASSERT_NE(box, nullptr);
        const QString kept = kvtest::boxText(box);
        // The planner types an impossible value; the focus stays in the box.
        kvtest::typeOver(box, QStringLiteral("-10"));
        ASSERT_TRUE(kvtest::boxHasFocus(box));
        // Reset so that 2 can only come from discarding and 0 shows nothing registered.
        d.setResult(0);
        switch (x.end) {
        case End::ClickCancel:
            kvtest::clickThroughWindow(d.btnCancel);
            break;
        case End::Escape:
            kvtest::keyThroughWindow(Qt::Key_Escape);
            break;
        case End::CloseBox:
            // Closes through the window handle, as the title bar's close box does.
            d.windowHandle()->close();
            break;
        case End::ClickRegister:
            kvtest::clickThroughWindow(d.findChild<QPushButton*>(QStringLiteral("btnTouroku")));
            break;
        case End::Enter:
            kvtest::keyThroughWindow(Qt::Key_Return);
            break;
        }
        // Cancel, Escape and the close box discard the input without judging it. Register and
        // Enter judge it exactly once.
        const bool discards = x.end == End::ClickCancel || x.end == End::Escape || x.end == End::CloseBox;
        if (discards) {
            // Cancelled at once: nothing said, the dialog gone, the text dropped.
            EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
            EXPECT_FALSE(d.isVisible());
            EXPECT_EQ(d.result(), 2);
        } else {
            // The value is judged once, and the dialog stays open for the
            // correction: neither the click nor the Enter goes on to register.
            EXPECT_EQ(dialogs.messages.size(), 1);
            EXPECT_TRUE(d.isVisible());
            EXPECT_EQ(d.result(), 0);
            EXPECT_TRUE(kvtest::boxHasFocus(box));
        }
        // Either way the box shows its old text: discarding drops the typing, and a refusal
        // restores it.
        EXPECT_EQ(kvtest::boxText(box), kept);
        EXPECT_FALSE(room.differsFrom(before));
        EXPECT_EQ(room.registered, before.registered);
    }
}

TEST(RoomDialog, TheListOfAReflectanceBoxKeepsItsEditGoing)
{
    kvtest::ScriptedDialogs dialogs;
    TfmRoom d(nullptr, TfmRoom::Variant::Selection);
    roomData room;
    auto* box = qobject_cast<QComboBox*>(showWithBox(d, room, "cmbTen"));
    ASSERT_NE(box, nullptr);
    const QString kept = box->currentText();
    kvtest::typeOver(box, QStringLiteral("-10"));
    // The box's own list takes the focus: the edit goes on, nothing is judged.
    box->showPopup();
    ASSERT_TRUE(QTest::qWaitFor([&] { return box->view()->isVisible(); }));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
    EXPECT_EQ(box->currentText(), QStringLiteral("-10"));
    QTest::keyClick(box->view(), Qt::Key_Escape);
    ASSERT_TRUE(QTest::qWaitFor([&] { return !box->view()->isVisible(); }));
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // Leaving the box ends the edit: judged once, and the box goes back.
    kvtest::keyThroughWindow(Qt::Key_Tab);
    EXPECT_EQ(dialogs.messages, QStringList { QStringLiteral("反射率を正しく入力してください") });
    EXPECT_EQ(box->currentText(), kept);
}

TEST(RoomDialog, ImpossibleValuesLeaveTheirBoxForCorrection)
{
    const struct {
        const char* what;
        const char* ceiling;
        const char* wall;
        const char* workPlane;
        const char* width;
        const char* message;
        const char* box;
    } cases[] = {
        { "ceiling 200 %", "200", "50", "0.8", "10", "反射率を正しく入力してください", "txtTen" },
        { "wall -50 %", "70", "-50", "0.8", "10", "反射率を正しく入力してください", "txtKabe" },
        { "work plane -1 m", "70", "50", "-1", "10", "作業面高さを正しく入力してください", "txtCalcH" },
        { "width -1 m", "70", "50", "0.8", "-1", "部屋形状を正しく入力してください", "txtMaguchi" },
    };
    for (const auto& x : cases) {
        kvtest::ScriptedDialogs dialogs;
        TfmRoom d;
        roomData room;
        const roomData before = room;
        d.loadRoomDialog(&room);
        Entry e;
        e.preset = 0;
        e.ceiling = x.ceiling;
        e.wall = x.wall;
        e.workPlane = x.workPlane;
        e.width = x.width;
        enter(d, e);
        d.show();
        // Focus starts on the floor box, so the box focused after the refusal must be chosen by
        // the register check itself.
        d.txtFloor->setFocus();
        d.btnTouroku->click();
        EXPECT_EQ(dialogs.messages, QStringList { QString::fromUtf8(x.message) }) << x.what;
        EXPECT_EQ(d.result(), 0) << x.what;
        EXPECT_TRUE(d.isVisible()) << x.what;
        EXPECT_FALSE(room.differsFrom(before)) << x.what;
        ASSERT_NE(d.focusWidget(), nullptr) << x.what;
        EXPECT_EQ(d.focusWidget()->objectName(), x.box) << x.what;
        // In the default variant, the focused box is a line edit.
        auto* box = qobject_cast<QLineEdit*>(d.focusWidget());
        ASSERT_NE(box, nullptr) << x.what;
        // The wrong text stays, selected, so typing replaces it.
        EXPECT_EQ(box->selectedText(), box->text()) << x.what;
        EXPECT_FALSE(box->text().isEmpty()) << x.what;
        // Closes the dialog before the next case creates another.
        d.btnCancel->click();
    }
}

} // namespace
