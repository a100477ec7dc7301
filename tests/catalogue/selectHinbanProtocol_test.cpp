// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window as the sheet drives it: pages, handing a record in,
// confirming from each page, the registered symbols; and the message dialog.
#include "selectHinban_fixture.h"

#include "catalogue/msg.h"
#include "charts/fmRoom.h"
#include "support/box_typing.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

namespace {

using seltest::SelectTest;

// Helpers that drive the window the way the sheet and the planner do.
class ProtocolTest : public SelectTest {
protected:
    // Clicks the middle of the tab on the tab bar, so the switch takes the user's path and emits
    // currentChanged; setHinbanData switches pages without that signal.
    void clickTab(int index)
    {
        QTabBar* bar = window->pCtrlData->tabBar();
        QTest::mouseClick(bar, Qt::LeftButton, {}, bar->tabRect(index).center());
    }
    // The tree's absolute index of the leaf named @p text.
    int leafIndex(const QString& text)
    {
        // Returns -1 when no leaf has that text; otherwise the window's nodeIndex of the first
        // match.
        const auto found = window->tv->findItems(text, Qt::MatchExactly | Qt::MatchRecursive);
        return found.isEmpty() ? -1 : window->nodeIndex(found.first());
    }
    // A new window, shown and active, with the sheet's target and count
    // boxes and PD-300 found; its target is 500 lx.
    void openWithTarget()
    {
        window = std::make_unique<TfmSelectHinban>();
        // The target and count group is shown explicitly, as the sheet does, before the window.
        // Making the window active gives it keyboard focus for the typing helpers. setResult(0)
        // clears any result left by an earlier opening.
        window->gboxSetLxDaisuu->show();
        window->show();
        QApplication::setActiveWindow(window.get());
        window->setResult(0);
        search(QStringLiteral("PD-300"));
        // 500 lx is the value the editing tests expect to find again after a refused or cancelled
        // edit.
        window->txtSetLx->setText(QStringLiteral("500"));
    }
    // Fills every page-4 box with valid values; only the utilisation factor and the name vary
    // between callers, and the list price carries a thousands separator.
    void fillPage4(const QString& ritu, const QString& name = QStringLiteral("外灯"))
    {
        window->txtKataban_other->setText(QStringLiteral("OT-1"));
        window->txtLampName_other->setText(QStringLiteral("LED"));
        window->txtLampSuu_other->setText(QStringLiteral("2"));
        window->txtLampLm_other->setText(QStringLiteral("1500"));
        window->txtHosyuritu_other->setText(QStringLiteral("0.8"));
        window->txtLxRitu_other->setText(ritu);
        window->txtWatt_other->setText(QStringLiteral("30"));
        window->txtTeika_other->setText(QStringLiteral("1,234"));
        window->txtMeisyou_other->setText(name);
    }
    /** A record of page 4 as the sheet hands it in: an own utilisation factor, no list price. */
    static hinbanData page4Record(const QString& name = QStringLiteral("外灯"))
    {
        hinbanData r;
        r.sourcePage = 4;
        r.hinban = QStringLiteral("OT-2");
        r.lampName = QStringLiteral("LED");
        r.lumens = 1250.5;
        r.lampCount = 3;
        r.lampFactor = 0.8;
        r.ownRitu = 0.65;
        r.inputWatts = 20;
        r.name = name;
        return r;
    }
};

TEST_F(ProtocolTest, TabsAndPageNumbers)
{
    QStringList shown;
    for (int i = 0; i < window->pCtrlData->count(); ++i) {
        if (window->pCtrlData->isTabVisible(i))
            shown << window->pCtrlData->tabText(i);
    }
    // Only three tabs are visible; the tab indices, and so the page numbers, still count the
    // hidden ones.
    EXPECT_EQ(shown,
        (QStringList {
            QStringLiteral("品番から検索"), QStringLiteral("IES読み込み"), QStringLiteral("照明率で登録") }));
    EXPECT_EQ(window->windowTitle(), QStringLiteral("品番検索"));

    // The third tab the planner sees is page 4, with the page-4 button rule.
    clickTab(4);
    EXPECT_EQ(window->page(), 4);
    // getHinbanData points at the current page's own record, not at a shared one.
    EXPECT_EQ(window->getHinbanData(), &window->pageRecord(4));
    // Page 4 starts unconfirmable; filling its boxes with valid values enables the button.
    EXPECT_FALSE(window->btnKiguSet->isEnabled());
    fillPage4(QStringLiteral("0.6"));
    EXPECT_TRUE(window->btnKiguSet->isEnabled());
    EXPECT_TRUE(window->btnCancel->isEnabled());
}

TEST_F(ProtocolTest, TheGroupTheSheetReadsAfterTheDialog)
{
    // Target illuminance in lx and the count in luminaires, each with its unit.
    EXPECT_EQ(window->gboxSetLxDaisuu->title(), QStringLiteral("同時に登録"));
    QStringList texts;
    // FindDirectChildrenOnly keeps labels nested deeper out, and the order is the group's child
    // order.
    for (const QLabel* l : window->gboxSetLxDaisuu->findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        texts << l->text();
    EXPECT_EQ(texts,
        (QStringList {
            QStringLiteral("設定照度："), QStringLiteral("lx"), QStringLiteral("計算台数："), QStringLiteral("台") }));
}

TEST_F(ProtocolTest, HandingInARecordSelectsItsPageWithoutTheChangeSignal)
{
    struct Case {
        int page;
        QString hinban;
        int row;
    };
    // Pages 2 and 3 hidden from the tab bar are reachable this way too; the row is -1 where the
    // page has no catalogue row to check.
    const Case cases[] = {
        { 2, QStringLiteral("VD-10021"), seltest::RowVd10021Ldra },
        { 3, QStringLiteral("PD-300"), seltest::RowPd300 },
        { 0, QStringLiteral("VD-1002"), seltest::RowVd1002Ra },
        { 4, QStringLiteral("OT-9"), -1 },
        { 1, QStringLiteral("IES-1"), -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        hinbanData r;
        r.sourcePage = c.page;
        r.hinban = c.hinban;
        r.dbIndex = c.row;
        // Every record carries a usage code and a tree leaf, so pages 2 and 3 find their data
        // whichever page is tested.
        r.youtoCode = 20;
        r.cgrNodeIndex = leafIndex(QStringLiteral("VD-10021"));
        // Created per case, so a count of zero means this setHinbanData call emitted no
        // currentChanged.
        QSignalSpy changes(window->pCtrlData, &QTabWidget::currentChanged);
        window->setHinbanData(r);
        EXPECT_EQ(changes.count(), 0);
        EXPECT_EQ(window->pCtrlData->currentIndex(), c.page);
        EXPECT_EQ(window->page(), c.page);
        EXPECT_EQ(window->getHinbanData(), &window->pageRecord(c.page));
        EXPECT_EQ(window->getHinbanData()->hinban, c.hinban);
        if (c.row >= 0) {
            EXPECT_EQ(window->getHinbanData()->dbIndex, c.row);
        }
        // Only the IES page takes drops.
        EXPECT_EQ(window->acceptDrops(), c.page == 1);
    }
}

TEST_F(ProtocolTest, EachPageRemembersItsButtonState)
{
    search(QStringLiteral("PD-300"));
    // The button state follows the page: enabled on page 0 after a search, disabled on the empty
    // IES page, enabled again back on page 0.
    EXPECT_TRUE(window->btnCd->isEnabled());
    clickTab(1);
    EXPECT_FALSE(window->btnCd->isEnabled()); // nothing imported yet
    EXPECT_TRUE(window->acceptDrops());
    clickTab(0);
    EXPECT_TRUE(window->btnCd->isEnabled());
    EXPECT_FALSE(window->acceptDrops());
    EXPECT_EQ(window->getHinbanData()->hinban, QStringLiteral("PD-300"));
}

TEST_F(ProtocolTest, ARecordWithAChangedFluxKeepsItOnPage0)
{
    hinbanData r;
    r.sourcePage = 0;
    // A trailing "*" marks a record whose flux differs from the catalogue.
    r.hinban = QStringLiteral("VD-1002*");
    r.dbIndex = seltest::RowVd1002Ra;
    r.lumens = 3000;
    r.catalogueLumens = 3520;
    r.targetLux = 500;
    window->setHinbanData(r);
    // setHinbanData rewrites the caller's record, so the star is gone from r itself, not just from
    // the window.
    EXPECT_EQ(r.hinban, QStringLiteral("VD-1002")); // the caller's record loses its "*"
    EXPECT_EQ(window->txtHinban->text(), QStringLiteral("VD-1002"));
    EXPECT_EQ(items(window->lbHinban), QStringList { QStringLiteral("VD-1002") });
    // Row 1 of the lamp list is the lamp of RowVd1002Ra.
    ASSERT_EQ(window->lbLamp->currentRow(), 1);
    EXPECT_EQ(window->lbLamp->currentItem()->text(), QStringLiteral("RA40 W"));
    EXPECT_EQ(window->txtLm->text(), QStringLiteral("3000"));
    // The changed flux is shown red, with the catalogue's 3520 in the tooltip, and the record
    // keeps 3000.
    EXPECT_EQ(window->txtLm->palette().color(QPalette::Text), QColor(Qt::red));
    EXPECT_EQ(window->txtLm->toolTip(), QStringLiteral("登録値：3520"));
    EXPECT_EQ(window->getHinbanData()->lumens, 3000);
    EXPECT_EQ(window->getHinbanData()->dbIndex, seltest::RowVd1002Ra);
    EXPECT_EQ(window->txtSetLx->text(), QStringLiteral("500"));
}

TEST_F(ProtocolTest, ARecordForPage4ShowsItsValues)
{
    hinbanData r = page4Record();
    window->setHinbanData(r);
    EXPECT_EQ(window->txtKataban_other->text(), QStringLiteral("OT-2"));
    EXPECT_EQ(window->txtLampLm_other->text(), QStringLiteral("1250.5"));
    EXPECT_EQ(window->txtLampSuu_other->text(), QStringLiteral("3"));
    EXPECT_EQ(window->txtHosyuritu_other->text(), QStringLiteral("0.8"));
    EXPECT_EQ(window->txtLxRitu_other->text(), QStringLiteral("0.65"));
    EXPECT_EQ(window->txtWatt_other->text(), QStringLiteral("20"));
    // The record has no list price, and the box shows "---".
    EXPECT_EQ(window->txtTeika_other->text(), QStringLiteral("---"));
    EXPECT_EQ(window->txtMeisyou_other->text(), QStringLiteral("外灯"));
    EXPECT_TRUE(window->btnKiguSet->isEnabled());
}

TEST_F(ProtocolTest, APage4NameShowsTheCataloguesBlankEscapeAsABlank)
{
    // The name shows as everywhere else; left as shown it keeps its escape,
    // typed over it takes the new text.
    hinbanData r = page4Record(QStringLiteral("直付ベースライト/s/W230"));
    window->setHinbanData(r);
    EXPECT_EQ(window->txtMeisyou_other->text(), QStringLiteral("直付ベースライト W230"));
    window->txtKigou->setText(QStringLiteral("A"));
    QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
    ASSERT_EQ(window->result(), kv::mrOk);
    // Confirmed without editing, the name keeps the catalogue's "/s/" escape rather than the blank
    // it was shown with.
    EXPECT_EQ(window->getHinbanData()->name, QStringLiteral("直付ベースライト/s/W230"));

    // Handed in again after confirmation; focus and selectAll make the typed keys replace the
    // whole name, as the planner would.
    window->setHinbanData(r);
    window->show();
    window->txtMeisyou_other->setFocus();
    window->txtMeisyou_other->selectAll();
    QTest::keyClicks(window->txtMeisyou_other, QStringLiteral("Wall W230"));
    QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
    ASSERT_EQ(window->result(), kv::mrOk);
    EXPECT_EQ(window->getHinbanData()->name, QStringLiteral("Wall W230"));
}

TEST_F(ProtocolTest, ClearingResetsPage0AndTheRecord)
{
    search(QStringLiteral("PD-300"));
    window->txtKigou->setText(QStringLiteral("A"));
    // clearHinbanData empties the page-0 boxes and lists, the symbol, and the record, which gets
    // dbIndex -1.
    window->clearHinbanData();
    EXPECT_EQ(window->txtHinban->text(), QString());
    EXPECT_EQ(window->txtKigou->text(), QString());
    EXPECT_EQ(window->lbHinban->count(), 0);
    EXPECT_EQ(window->lbLamp->count(), 0);
    EXPECT_FALSE(window->btnKiguSet->isEnabled());
    EXPECT_EQ(window->getHinbanData()->hinban, QString());
    EXPECT_EQ(window->getHinbanData()->dbIndex, -1);
}

TEST_F(ProtocolTest, ConfirmationFromEachPage)
{
    struct Case {
        int page;
        std::function<void()> prepare;
        std::function<void(const hinbanData&)> check;
    };
    // Each case prepares one page and checks the record confirmed from it; the same window serves
    // every case.
    const Case cases[] = {
        { 0, [&] { search(QStringLiteral("VD-1002")); },
            [](const hinbanData& c) {
                EXPECT_EQ(c.hinban, QStringLiteral("VD-1002"));
                EXPECT_EQ(c.lampName, QStringLiteral("LDA7 N")); // English radio checked on page 0
                EXPECT_EQ(c.teika, 12800);
                // The size array is compared whole, so all three fields must match.
                EXPECT_EQ(c.size, (std::array<int32_t, 3> { 150, 0, 80 }));
                EXPECT_EQ(c.lumens, 810);
                EXPECT_EQ(c.cgrNodeIndex, -1);
            } },
        { 2,
            [&] {
                hinbanData r;
                r.sourcePage = 2;
                r.hinban = QStringLiteral("VD-10021");
                r.cgrNodeIndex = leafIndex(QStringLiteral("VD-10021"));
                r.dbIndex = seltest::RowVd10021Fad;
                window->setHinbanData(r);
            },
            [&](const hinbanData& c) {
                EXPECT_EQ(c.cgrNodeIndex, leafIndex(QStringLiteral("VD-10021")));
                EXPECT_EQ(c.dbIndex, seltest::RowVd10021Fad);
                EXPECT_EQ(c.size, (std::array<int32_t, 3> { 100, 100, 100 })); // width 0 in t_specData.csv
                EXPECT_EQ(c.lampName, data->getLampName(seltest::RowVd10021Fad, 0)); // Japanese radio
            } },
        { 3,
            [&] {
                hinbanData r;
                r.sourcePage = 3;
                r.hinban = QStringLiteral("PD-300");
                r.youtoCode = 20;
                window->setHinbanData(r);
            },
            [](const hinbanData& c) {
                EXPECT_EQ(c.youtoCode, 20);
                EXPECT_EQ(c.targetLux, 1000);
                EXPECT_EQ(c.hinban, QStringLiteral("PD-300"));
            } },
        { 4,
            [&] {
                clickTab(4);
                fillPage4(QStringLiteral("0.6"));
            },
            [&](const hinbanData& c) {
                EXPECT_EQ(c.hinban, QStringLiteral("OT-1"));
                EXPECT_EQ(c.lampCount, 2);
                EXPECT_EQ(c.lumens, 1500);
                // On page 4 the catalogue flux is taken from the typed flux.
                EXPECT_EQ(c.catalogueLumens, 1500);
                EXPECT_EQ(c.lampFactor, 0.8);
                EXPECT_EQ(c.ownRitu, 0.6);
                EXPECT_EQ(c.inputWatts, 30);
                EXPECT_EQ(c.teika, 1234);
                // Confirmation also rewrites the list-price box without its thousands separator.
                EXPECT_EQ(window->txtTeika_other->text(), QStringLiteral("1234"));
                EXPECT_EQ(c.name, QStringLiteral("外灯"));
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.page);
        // The previous confirmation hid the window, so it is shown again before each case.
        window->show();
        c.prepare();
        // A different symbol per page keeps each case clear of the duplicate-symbol refusal.
        window->txtKigou->setText(QStringLiteral("K%1").arg(c.page));
        dialogs.messages.clear();
        ASSERT_TRUE(window->btnKiguSet->isEnabled());
        QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
        // The collected messages are joined into the failure text so an unexpected refusal is
        // visible.
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
        EXPECT_EQ(window->result(), 1);
        const hinbanData& confirmed = *window->getHinbanData();
        EXPECT_EQ(confirmed.sourcePage, c.page);
        EXPECT_EQ(confirmed.kigou, QStringLiteral("K%1").arg(c.page));
        c.check(confirmed);
    }
}

TEST_F(ProtocolTest, ConfirmationRefusals)
{
    struct Case {
        QString name;
        std::function<void()> prepare;
        QString message; ///< "" when the button is not even enabled
    };
    // An empty message means the refusal comes as a disabled button: no lamp chosen, or a factor
    // that is not a number or is negative.
    const Case cases[] = {
        { QStringLiteral("no lamp"), [] {}, {} },
        { QStringLiteral("factor not a number"),
            [&] {
                clickTab(4);
                fillPage4(QStringLiteral("abc"));
            },
            {} },
        { QStringLiteral("negative factor"),
            [&] {
                clickTab(4);
                fillPage4(QStringLiteral("-0.1"));
            },
            {} },
        { QStringLiteral("empty symbol"),
            [&] {
                search(QStringLiteral("PD-300"));
                window->txtKigou->clear();
            },
            QStringLiteral("記号を登録してください") },
        { QStringLiteral("symbol of another entry in another letter case"),
            [&] {
                search(QStringLiteral("PD-300"));
                // In this list A1 belongs to VD-1002 and B to PD-300. "a1" for PD-300 clashes with
                // A1, which shows that symbols are compared without letter case.
                window->setKiguList(QStringLiteral("/A1/[VD-1002]/B/[PD-300]/"));
                window->txtKigou->setText(QStringLiteral("a1"));
            },
            QStringLiteral("a1は既に登録されています") },
        { QStringLiteral("symbol in use by the live set"),
            [&] {
                search(QStringLiteral("PD-300"));
                // Symbols of the live set are checked in the same case-blind way, "/" and "["
                // included.
                window->setLiveKigouSet({ QStringLiteral("X/Y[2") });
                window->txtKigou->setText(QStringLiteral("x/y[2"));
            },
            QStringLiteral("x/y[2は既に登録されています") },
        { QStringLiteral("comma in the name"),
            [&] {
                clickTab(4);
                fillPage4(QStringLiteral("0.6"), QStringLiteral("外,灯"));
                window->txtKigou->setText(QStringLiteral("Z"));
            },
            QStringLiteral("名称にカンマ(,)は使用出来ません") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        // A new window per case, with its result reset to 0, so result 0 after the click means the
        // refusal kept it open.
        window = std::make_unique<TfmSelectHinban>();
        window->show();
        window->setResult(0);
        c.prepare();
        dialogs.messages.clear();
        if (c.message.isEmpty()) {
            EXPECT_FALSE(window->btnKiguSet->isEnabled());
            continue;
        }
        ASSERT_TRUE(window->btnKiguSet->isEnabled());
        QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
        EXPECT_EQ(dialogs.messages, QStringList { c.message });
        EXPECT_EQ(window->result(), 0);
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(ProtocolTest, TheTargetAndCountTheSheetTakesAreNeverNegative)
{
    // Plain C strings keep the table short; an empty message means the values are accepted.
    const struct {
        const char* what;
        const char* lux;
        const char* count;
        const char* message; // "" when accepted
        const char* box;
    } cases[] = {
        { "target -500 lx", "-500", "", "照度を正しく入力してください", "txtSetLx" },
        { "count -2", "500", "-2", "台数を正しく入力してください", "txtSetDaisuu" },
        { "full-width negative target", "－５００", "", "照度を正しく入力してください", "txtSetLx" },
        { "target and count 0", "0", "0", "", "" },
    };
    for (const auto& x : cases) {
        SCOPED_TRACE(x.what);
        window = std::make_unique<TfmSelectHinban>();
        window->gboxSetLxDaisuu->show();
        window->show();
        window->setResult(0);
        search(QStringLiteral("PD-300"));
        window->txtKigou->setText(QStringLiteral("A"));
        window->txtSetLx->setText(QString::fromUtf8(x.lux));
        window->txtSetDaisuu->setText(QString::fromUtf8(x.count));
        dialogs.messages.clear();
        ASSERT_TRUE(window->btnKiguSet->isEnabled());
        QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
        // An empty C string has its first character 0.
        if (*x.message == 0) {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            EXPECT_EQ(window->result(), 1);
            continue;
        }
        EXPECT_EQ(dialogs.messages, QStringList { QString::fromUtf8(x.message) });
        EXPECT_EQ(window->result(), 0);
        EXPECT_TRUE(window->isVisible());
        // After a refusal the focus is put in the box named in the table.
        ASSERT_NE(window->focusWidget(), nullptr);
        EXPECT_EQ(window->focusWidget()->objectName(), x.box);
        // The text stays for correction.
        EXPECT_EQ(window->txtSetLx->text(), QString::fromUtf8(x.lux));
    }
}

TEST_F(ProtocolTest, TheTargetAndCountTheSheetTakesAreJudgedWhenTheirEditIsFinished)
{
    const QString target = QStringLiteral("照度を正しく入力してください");
    const QString count = QStringLiteral("台数を正しく入力してください");
    // The ways an edit can end: Tab, Enter, a mouse click on the register button, or
    // QAbstractButton::click, which does not move the focus, like a shortcut.
    enum class End { Tab, Enter, ClickRegister, PressRegister };
    const struct {
        const char* box;
        const char* typed;
        End end;
        QString message; // empty: taken
    } cases[] = {
        { "txtSetLx", "150", End::Tab, {} },
        { "txtSetLx", "-10", End::Tab, target },
        { "txtSetLx", "abc", End::Tab, target },
        // The sheet takes both as whole numbers.
        { "txtSetLx", "500.5", End::Tab, QStringLiteral("整数で入力してください") },
        { "txtSetDaisuu", "-10", End::Tab, count },
        { "txtSetDaisuu", "abc", End::Tab, count },
        { "txtSetDaisuu", "1.0", End::Tab, QStringLiteral("整数で入力してください") },
        // Enter or a click on the register button finishes the edit: one
        // message, and the dialog stays open with the kept values.
        { "txtSetLx", "-10", End::Enter, target },
        { "txtSetDaisuu", "-10", End::ClickRegister, count },
        { "txtSetLx", "150", End::ClickRegister, {} },
        // The button pressed without taking the focus (its shortcut) finishes the edit too.
        { "txtSetDaisuu", "-10", End::PressRegister, count },
    };
    for (const auto& x : cases) {
        SCOPED_TRACE(std::string(x.box) + " typed " + x.typed + " end " + std::to_string(int(x.end)));
        openWithTarget();
        window->txtKigou->setText(QStringLiteral("A"));
        window->txtSetDaisuu->setText(QStringLiteral("4"));
        auto* box = window->findChild<QLineEdit*>(QString::fromUtf8(x.box));
        ASSERT_NE(box, nullptr);
        // The value before typing, 500 for the target or 4 for the count, is what a refused edit
        // restores.
        const QString kept = box->text();
        dialogs.messages.clear();
        kvtest::typeOver(box, QString::fromUtf8(x.typed));
        EXPECT_EQ(box->text(), QString::fromUtf8(x.typed));
        // Typing alone gives no message; the value is judged only when the edit ends.
        EXPECT_TRUE(dialogs.messages.isEmpty());
        if (x.end == End::Tab)
            QTest::keyClick(box, Qt::Key_Tab);
        else if (x.end == End::Enter)
            QTest::keyClick(box, Qt::Key_Return);
        else if (x.end == End::ClickRegister)
            QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
        else
            window->btnKiguSet->click();
        if (x.message.isEmpty()) {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            EXPECT_EQ(box->text(), QString::fromUtf8(x.typed));
            // An accepted value closes the dialog with result 1 only when the edit ended through
            // the register button; Tab or Enter leave result 0.
            EXPECT_EQ(window->result(), x.end == End::ClickRegister || x.end == End::PressRegister ? 1 : 0);
            continue;
        }
        EXPECT_EQ(dialogs.messages, QStringList { x.message });
        // A refused edit restores the kept text, keeps the focus in the box, and leaves the dialog
        // open with result 0.
        EXPECT_EQ(box->text(), kept);
        EXPECT_EQ(window->focusWidget(), box);
        EXPECT_EQ(window->result(), 0);
        EXPECT_TRUE(window->isVisible());
    }
}

TEST_F(ProtocolTest, TheWindowOpensWithTheFocusInTheProductNumberBox)
{
    for (int opening = 0; opening < 2; ++opening) {
        SCOPED_TRACE(opening == 0 ? "first opening" : "opened again");
        window->show();
        QApplication::setActiveWindow(window.get());
        // Both on the first and on a later opening the focus starts in the product-number box.
        EXPECT_EQ(QApplication::focusWidget(), window->txtHinban);
        // Typing goes straight into the box.
        window->txtHinban->clear();
        // Key_P without Shift types a lower-case "p".
        kvtest::keyThroughWindow(Qt::Key_P);
        EXPECT_EQ(window->txtHinban->text(), QStringLiteral("p"));
        // The focus is moved away before hiding, so the second opening checks that showing puts it
        // back in the box.
        window->setFocus();
        window->hide();
    }
}

TEST_F(ProtocolTest, CancelDiscardsAnImpossibleTargetAtOnce)
{
    for (const bool byClick : { true, false }) {
        SCOPED_TRACE(byClick ? "click on キャンセル" : "Escape");
        openWithTarget();
        dialogs.messages.clear();
        // The focus stays in the box the planner typed -5 into.
        kvtest::typeOver(window->txtSetLx, QStringLiteral("-5"));
        ASSERT_TRUE(window->txtSetLx->hasFocus());
        if (byClick)
            kvtest::clickThroughWindow(window->btnCancel);
        else
            kvtest::keyThroughWindow(Qt::Key_Escape);
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(window->result(), kv::mrCancel);
        // Cancelling discards the typed -5 without a message and restores the earlier 500.
        EXPECT_EQ(window->txtSetLx->text(), QStringLiteral("500"));
    }
}

TEST_F(ProtocolTest, AnEntryKeepsItsOwnSymbol)
{
    hinbanData r;
    r.hinban = QStringLiteral("PD-300");
    r.kigou = QStringLiteral("B");
    window->setHinbanData(r);
    // B belongs to PD-300 in this list, so the entry keeps its own symbol without a clash.
    window->setKiguList(QStringLiteral("/A1/[VD-1002]/B/[PD-300]/"));
    window->txtKigou->setText(QStringLiteral("B"));
    QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(window->result(), 1);
}

TEST_F(ProtocolTest, RegisteredSymbols)
{
    struct Case {
        QString text;
        QStringList shown;
        QString chosen;
    };
    // "/" alone is an empty list. Entries come as a symbol and a bracketed product number between
    // slashes, displayed as "symbol  [ product ]".
    const Case cases[] = {
        { QStringLiteral("/"), {}, {} },
        { QStringLiteral("/A/[H1]/B b/[H 2]/"), { QStringLiteral("A  [ H1 ]"), QStringLiteral("B b  [ H 2 ]") },
            QStringLiteral("A") },
        // The real symbol, "/" and "[" included, is what the choice returns.
        { QStringLiteral("/x/y[1/[H,3]/"), { QStringLiteral("xy  [ 1  [ H,3 ]") }, QStringLiteral("x/y[1") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        window = std::make_unique<TfmSelectHinban>();
        window->show();
        window->setKiguList(c.text);
        QStringList shown;
        for (int i = 0; i < window->cmbKiguList->count(); ++i)
            shown << window->cmbKiguList->itemText(i);
        EXPECT_EQ(shown, c.shown);
        // The symbol group is hidden exactly when no symbol is listed.
        EXPECT_EQ(window->gboxKigouTouroku->isHidden(), c.shown.isEmpty());
        if (c.shown.isEmpty())
            continue;
        // A copy taken before the choice, to compare the record with afterwards.
        const hinbanData before = *window->getHinbanData();
        QTest::mouseClick(window->Button2, Qt::LeftButton);
        EXPECT_EQ(window->result(), 1);
        EXPECT_EQ(window->chosenKigou(), c.chosen);
        EXPECT_EQ(window->getHinbanData()->compareProduct(&before), -1);
    }
}

TEST_F(ProtocolTest, ClosingTheCatalogueReleasesThePageData)
{
    search(QStringLiteral("VD-1002"));
    ASSERT_FALSE(window->lampRows(0).isEmpty());
    window->txtMaguchi->setText(QStringLiteral("7"));
    // The room is read from txtMaguchi, so typing 7 sets its width.
    ASSERT_EQ(window->room().width, 7);
    // Closing the catalogue data empties page 0's lamp rows and record. It also returns the room
    // width to 10.
    data->FormClose();
    EXPECT_TRUE(window->lampRows(0).isEmpty());
    EXPECT_EQ(window->pageRecord(0).hinban, QString());
    EXPECT_EQ(window->pageRecord(0).dbIndex, -1);
    EXPECT_EQ(window->room().width, 10);
}

TEST_F(ProtocolTest, WithoutTheSymbolGroupTheCallerOwnsTheSymbol)
{
    search(QStringLiteral("PD-300"));
    // The symbol is put on the record and the symbol group hidden, so the empty box is not refused
    // and the record keeps S9.
    window->getHinbanData()->kigou = QStringLiteral("S9");
    window->gboxKigou->hide();
    window->txtKigou->clear();
    QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(window->result(), 1);
    EXPECT_EQ(window->getHinbanData()->kigou, QStringLiteral("S9"));
}

TEST_F(ProtocolTest, TheRoomButtonEditsTheSelectionRoom)
{
    TfmRoom room;
    // fmRoom is the global room dialog the button opens; it points at the local one only while the
    // click runs, and is cleared before that object goes out of scope.
    fmRoom = &room;
    // The zero-delay timer fires inside the event loop that the button's click runs, and fills and
    // confirms the room dialog there.
    QTimer::singleShot(0, &room, [&room] {
        room.txtMaguchi->setText(QStringLiteral("6"));
        room.txtOkuyuki->setText(QStringLiteral("8"));
        QTest::mouseClick(room.btnTouroku, Qt::LeftButton);
    });
    window->btnRoomSet->click();
    fmRoom = nullptr;
    EXPECT_EQ(window->room().width, 6);
    EXPECT_EQ(window->room().depth, 8);
    // The labels take their text from the room's own formatting methods.
    EXPECT_EQ(window->labRoomData->text(), window->room().formatSizeText());
    EXPECT_EQ(window->labKankyouData->text(), QStringLiteral("設置環境：") + window->room().formatConditionText());
    EXPECT_FALSE(window->gboxCalcLx->isHidden());
    EXPECT_EQ(window->gboxCalcLx->y(), 242);
}

TEST_F(ProtocolTest, CancelAndFrameCloseGive2)
{
    search(QStringLiteral("PD-300"));
    QTest::mouseClick(window->btnCancel, Qt::LeftButton);
    // Cancel gives 2, showing the window resets the result to 0, and closing the frame gives 2
    // again.
    EXPECT_EQ(window->result(), 2);
    window->show();
    EXPECT_EQ(window->result(), 0);
    window->close();
    EXPECT_EQ(window->result(), 2);
}

TEST_F(ProtocolTest, DialogHeightAtShowing)
{
    window->hide();
    window->show();
    EXPECT_EQ(window->height(), 328);
}

TEST_F(ProtocolTest, CalculationModesKeepTheirInputs)
{
    window->txtDaisuu->setText(QStringLiteral("12"));
    // Switching to the count mode empties txtDaisuu and keeps the 12 typed in the other mode.
    // Switching back restores 12, and the next switch restores 500, so each mode has its own
    // value.
    window->rbtnDaisuu->click();
    EXPECT_EQ(window->calculationMode(), 1);
    EXPECT_EQ(window->txtDaisuu->text(), QString());
    window->txtDaisuu->setText(QStringLiteral("500"));
    window->rbtnLx->click();
    EXPECT_EQ(window->txtDaisuu->text(), QStringLiteral("12"));
    window->rbtnDaisuu->click();
    EXPECT_EQ(window->txtDaisuu->text(), QStringLiteral("500"));
}

// ---- Message dialog --------------------------------------------------------

TEST(MessageDialog, StateAfterCreation)
{
    TfmMsg msg;
    // Constructing a TfmMsg points the global fmMsg at it.
    EXPECT_EQ(fmMsg, &msg);
    EXPECT_EQ(msg.windowTitle(), QString());
    EXPECT_EQ(msg.labMsg1->text(), QString());
    EXPECT_EQ(msg.labMsg2->text(), QString());
    EXPECT_EQ(msg.txtData->text(), QString());
    EXPECT_TRUE(msg.cboxMsg->isHidden());
    EXPECT_EQ(msg.btnTouroku->text(), QStringLiteral("登録"));
    EXPECT_EQ(msg.btnNo->text(), QStringLiteral("登録しない"));
    EXPECT_EQ(msg.btnCancel->text(), QStringLiteral("ｷｬﾝｾﾙ"));
    // Tab order: the register button, then the edit.
    QWidget* next = msg.btnTouroku->nextInFocusChain();
    while (next != msg.btnTouroku && !(next->focusPolicy() & Qt::TabFocus))
        next = next->nextInFocusChain();
    EXPECT_EQ(next, msg.txtData);
}

TEST(MessageDialog, ButtonsAndEnterEndIt)
{
    struct Case {
        QString name;
        std::function<void(TfmMsg&)> act;
        int result;
    };
    // Each way of ending gives its own result: the register button and Enter in the edit 1, the
    // second button 7, cancel and the frame 2.
    const Case cases[] = {
        { QStringLiteral("登録"), [](TfmMsg& m) { QTest::mouseClick(m.btnTouroku, Qt::LeftButton); }, 1 },
        { QStringLiteral("登録しない"), [](TfmMsg& m) { QTest::mouseClick(m.btnNo, Qt::LeftButton); }, 7 },
        { QStringLiteral("ｷｬﾝｾﾙ"), [](TfmMsg& m) { QTest::mouseClick(m.btnCancel, Qt::LeftButton); }, 2 },
        { QStringLiteral("Enter"), [](TfmMsg& m) { QTest::keyClick(m.txtData, Qt::Key_Return); }, 1 },
        { QStringLiteral("frame"), [](TfmMsg& m) { m.close(); }, 2 },
    };
    for (const Case& c : cases) {
        // A new dialog per case, so each ending starts from a freshly shown dialog.
        TfmMsg msg;
        msg.show();
        c.act(msg);
        EXPECT_EQ(msg.result(), c.result) << c.name.toStdString();
        EXPECT_FALSE(msg.isVisible()) << c.name.toStdString();
    }
}

} // namespace
