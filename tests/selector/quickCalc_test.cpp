// SPDX-License-Identifier: GPL-3.0-or-later
// The quick one-room calculation of the selection program: its texts in both
// modes, the places that run it, and that the sheet program's window keeps
// it off.
#include "selector_fixture.h"

#include "charts/fmRoom.h"
#include "core/roomData.h"
#include "platform/core/numbers.h"
#include "platform/gui/numberFit.h"
#include "support/room_boxes_check.h"

#include <QComboBox>
#include <QGroupBox>
#include <QRadioButton>
#include <QTabWidget>
#include <QTableWidget>
#include <QTest>
#include <QTimer>

#include <functional>

namespace {

using soltest::MainWindowTest;

// Calls the static quickLxTexts directly, with no window or engine. The callback returns one × n,
// so each row fixes the illuminance of one luminaire and every expected text follows by
// arithmetic. For example, "rounded up" gives 500 / 120.3 ≈ 4.16, which rounds up to 5 luminaires,
// and 5 × 120.3 = 601.5 is shown as "601.5 lx".
TEST(QuickCalc, TextsOfBothModes)
{
    // illuminance(n) = n x the illuminance of one luminaire, as the lumen method gives it.
    const struct {
        // Label printed with a failing expectation, so the row that failed can be found.
        const char* what;
        // 0 is illuminance mode, where the input is a count; 1 is count mode, where the input is a
        // target in lux.
        int mode;
        const char* input;
        // Illuminance of one luminaire; 0 stands for a room or product that gives nothing, and
        // both modes answer "---".
        double one;
        // Expected text of labLx: the illuminance with at most one decimal in mode 0, or the count
        // in mode 1.
        const char* lx;
        // Expected text of labLx_daisuu: in count mode, what the chosen count gives; it is empty
        // in mode 0 and whenever labLx is "---".
        const char* lxDaisuu;
    } cases[] = {
        { "one decimal at most", 0, "1", 123.46, "123.5", "" },
        { "no trailing zero", 0, "2", 150, "300", "" },
        { "count 0", 0, "0", 150, "---", "" },
        { "empty count", 0, "", 150, "---", "" },
        { "count not an integer", 0, "1.5", 150, "---", "" },
        { "negative count", 0, "-2", 150, "---", "" },
        { "no photometry or no area", 0, "4", 0, "---", "" },
        { "rounded up", 1, "500", 120.3, "5", "601.5 lx" },
        { "exact multiple", 1, "480", 120, "4", "480 lx" },
        { "exact multiple a hair above", 1, "2.1", 0.3, "7", "2.1 lx" },
        { "target below one luminaire", 1, "50", 120, "1", "120 lx" },
        { "target 0", 1, "0", 120, "---", "" },
        { "empty target", 1, "", 120, "---", "" },
        { "target not a number", 1, "abc", 120, "---", "" },
        { "negative target", 1, "-500", 120, "---", "" },
        { "no photometry or no area", 1, "500", 0, "---", "" },
        { "largest 32-bit count", 1, "2147483647", 1, "2147483647", "2147483647 lx" },
        { "count beyond 32 bits", 1, "2147483648", 1, "---", "" },
        { "huge target", 1, "1e300", 0.001, "---", "" },
        { "infinite quotient", 1, "1e308", 1e-300, "---", "" },
        // Full-width digits are the number they show, as the box judges them.
        { "full-width count", 0, "２", 150, "300", "" },
        { "full-width target", 1, "４８０", 120, "4", "480 lx" },
    };
    // "exact multiple a hair above" expects 7, because 2.1 / 0.3 lands just above 7 in floating
    // point and must not be raised to 8. The "beyond 32 bits" and "huge target" rows give counts
    // that do not fit int32_t. The "infinite quotient" row divides to infinity. Each of these must
    // end in "---".
    for (const auto& c : cases) {
        // Copied out so the lambda can capture it by value.
        const double one = c.one;
        const QuickLxTexts t
            = TfmSelectHinban::quickLxTexts(c.mode, QString::fromUtf8(c.input), [one](int32_t n) { return one * n; });
        EXPECT_EQ(t.lx, QString::fromUtf8(c.lx)) << c.what;
        EXPECT_EQ(t.lxDaisuu, QString::fromUtf8(c.lxDaisuu)) << c.what;
    }
}

// Records every n the callback is asked for. Count mode asks once, for a single luminaire, and
// derives both the count and the second label from that one value. Illuminance mode asks once,
// with the typed count. The exact vector also shows that neither mode asks a second time.
TEST(QuickCalc, CountModeAsksForOneLuminaire)
{
    std::vector<int32_t> asked;
    TfmSelectHinban::quickLxTexts(1, QStringLiteral("500"), [&](int32_t n) {
        asked.push_back(n);
        return 100.0;
    });
    TfmSelectHinban::quickLxTexts(0, QStringLiteral("7"), [&](int32_t n) {
        asked.push_back(n);
        return 100.0;
    });
    EXPECT_EQ(asked, (std::vector<int32_t> { 1, 7 }));
}

// Checks the labels against the engine's own calcAverageIlluminance for the window's room and
// chosen product. Directly after, it checks that the red colour and 11-point font are kept.
TEST_F(MainWindowTest, ShowsTheEngineIlluminanceOfTheRoom)
{
    choose(QStringLiteral("VD-1002"));
    ASSERT_EQ(window->getHinbanData()->hinban, "VD-1002");
    window->txtDaisuu->setText(QStringLiteral("9"));
    const double e = haikou.calcAverageIlluminance(window->room(), *window->getHinbanData(), 9);
    ASSERT_GT(e, 0);
    EXPECT_EQ(window->labLx->text(), kv::formatFloat(QStringLiteral("0.#"), e));
    EXPECT_EQ(window->labLx_daisuu->text(), "");
    EXPECT_EQ(window->labLx->palette().color(QPalette::WindowText), QColor(153, 0, 0));
    EXPECT_EQ(window->labLx->font().pointSize(), 11);

    // Count mode: the count for the target and what that count gives.
    window->rbtnDaisuu->click();
    window->txtDaisuu->setText(QStringLiteral("500"));
    const double one = haikou.calcAverageIlluminance(window->room(), *window->getHinbanData(), 1);
    // Expected count: the smallest n with n × one ≥ 500. The two checks below confirm that n is
    // enough and that n − 1 is not.
    const int n = static_cast<int>(std::ceil(500 / one));
    EXPECT_EQ(window->labLx->text(), QString::number(n));
    EXPECT_EQ(window->labLx_daisuu->text(), kv::formatFloat(QStringLiteral("0.# lx"), n * one));
    EXPECT_GE(n * one, 500);
    EXPECT_LT((n - 1) * one, 500);

    // A room without width: "---" in count mode, and in illuminance mode.
    window->txtMaguchi->setText(QStringLiteral("0"));
    EXPECT_EQ(window->labLx->text(), "---");
    EXPECT_EQ(window->labLx_daisuu->text(), "");
    window->rbtnLx->click();
    EXPECT_EQ(window->labLx->text(), "---");
    // setText does not finish an edit, so none of these values is judged and no message may
    // appear.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
}

// With no product chosen, the result label is emptied. The second label keeps whatever it held.
TEST_F(MainWindowTest, WithoutAProductTheResultIsEmptyAndTheSecondLabelStays)
{
    window->labLx->setText(QStringLiteral("old"));
    window->labLx_daisuu->setText(QStringLiteral("601.5 lx"));
    window->txtDaisuu->setText(QStringLiteral("3"));
    EXPECT_EQ(window->labLx->text(), "");
    EXPECT_EQ(window->labLx_daisuu->text(), "601.5 lx");
}

// Each entry changes one input that feeds the result. labLx is set to "stale" before each change,
// so any recomputation overwrites it, and a place that forgets to recompute leaves "stale" behind.
TEST_F(MainWindowTest, EveryChangeThatAltersTheResultRecomputesIt)
{
    choose(QStringLiteral("VD-1002"));
    window->txtDaisuu->setText(QStringLiteral("4"));
    ASSERT_NE(window->labLx->text(), "");
    TfmSelectHinban& w = *window;
    const std::pair<const char*, std::function<void()>> places[] = {
        { "lamp chosen", [&] { w.lbLamp->setCurrentRow(w.lbLamp->count() - 1); } },
        { "count typed", [&] { w.txtDaisuu->setText(QStringLiteral("5")); } },
        { "width", [&] { w.txtMaguchi->setText(QStringLiteral("12")); } },
        { "depth", [&] { w.txtOkuyuki->setText(QStringLiteral("7")); } },
        { "ceiling height", [&] { w.txtTakasa->setText(QStringLiteral("2.8")); } },
        { "working plane", [&] { w.txtCalcH->setText(QStringLiteral("0.75")); } },
        { "ceiling reflectance", [&] { w.cboxTen->setCurrentIndex(2); } },
        { "wall reflectance", [&] { w.cboxKabe->setCurrentIndex(1); } },
        { "floor reflectance", [&] { w.cboxYuka->setCurrentIndex(0); } },
        { "environment", [&] { w.cboxKankyou->setCurrentIndex(2); } },
        { "lumens", [&] { w.txtLm->setText(QStringLiteral("700")); } },
        { "mode switched", [&] { w.rbtnDaisuu->click(); } },
        { "mode switched back", [&] { w.rbtnLx->click(); } },
        { "page changed", [&] { w.pCtrlData->setCurrentIndex(TfmSelectHinban::PageHinban + 1); } },
        { "page changed back", [&] { w.pCtrlData->setCurrentIndex(TfmSelectHinban::PageHinban); } },
    };
    for (const auto& [what, change] : places) {
        w.labLx->setText(QStringLiteral("stale"));
        change();
        EXPECT_NE(w.labLx->text(), "stale") << what;
    }
    // After the last change the window is back in illuminance mode on the product page with count
    // 5. The label must then equal the engine's figure for the changed room.
    EXPECT_EQ(w.labLx->text(),
        kv::formatFloat(QStringLiteral("0.#"), haikou.calcAverageIlluminance(w.room(), *w.getHinbanData(), 5)));
}

// Writes a small IES file into the work directory. It then checks that importing it and editing
// the IES page's lumen and maintenance-factor boxes each recompute a non-empty result.
TEST_F(MainWindowTest, TheIesPageRecomputesOnImportAndOnItsEdits)
{
    const QStringList ies { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[LUMCAT]IES-100"),
        QStringLiteral("TILT=NONE"), QStringLiteral("2 1500 1 5 1 1 2 0.6 0.0125 0.1"), QStringLiteral("1 1 36.5"),
        QStringLiteral("0 22.5 45 67.5 90"), QStringLiteral("0"), QStringLiteral("600 520 300 80 0") };
    ASSERT_TRUE(kvtest::writeLines(dir.file(QStringLiteral("lamp_a.ies")), ies));
    window->pCtrlData->setCurrentIndex(TfmSelectHinban::PageIes);
    window->txtDaisuu->setText(QStringLiteral("4"));
    TfmSelectHinban& w = *window;
    const std::pair<const char*, std::function<void()>> places[] = {
        { "imported", [&] { w.loadIesFile(dir.file(QStringLiteral("lamp_a.ies"))); } },
        { "lumens", [&] { w.txtLampLm_ies->setText(QStringLiteral("1200")); } },
        { "maintenance factor", [&] { w.txtHosyuritu_ies->setText(QStringLiteral("0.8")); } },
    };
    for (const auto& [what, change] : places) {
        w.labLx->setText(QStringLiteral("stale"));
        change();
        EXPECT_NE(w.labLx->text(), "stale") << what;
        EXPECT_NE(w.labLx->text(), "") << what;
    }
    // The product takes the file's base name, without its extension.
    EXPECT_EQ(w.getHinbanData()->iesName, "lamp_a");
    EXPECT_EQ(w.labLx->text(),
        kv::formatFloat(QStringLiteral("0.#"), haikou.calcAverageIlluminance(w.room(), *w.getHinbanData(), 4)));
}

// Puts a local dialog in the global fmRoom for the length of the click. The zero-delay timer runs
// only once events are processed, which happens while the room button waits on the dialog. It
// fills the dialog and registers it, and the window must then hold the new room and a fresh
// result.
TEST_F(MainWindowTest, TheRoomDialogSetsTheRoomAndRecomputes)
{
    choose(QStringLiteral("VD-1002"));
    window->txtDaisuu->setText(QStringLiteral("4"));
    TfmRoom dialog(window.get(), TfmRoom::Variant::Selection);
    TfmRoom* const before = fmRoom;
    fmRoom = &dialog;
    QTimer::singleShot(0, &dialog, [&dialog] {
        dialog.txtMaguchi->setText(QStringLiteral("20"));
        dialog.txtOkuyuki->setText(QStringLiteral("15"));
        dialog.cmbTen->setEditText(QStringLiteral("85"));
        dialog.cmbKankyou->setCurrentIndex(2);
        dialog.btnTouroku->click();
    });
    window->labLx->setText(QStringLiteral("stale"));
    QMetaObject::invokeMethod(window->btnRoomSet, &QPushButton::click);
    // Restores the global so that nothing later reaches the local dialog after it is destroyed.
    fmRoom = before;
    EXPECT_DOUBLE_EQ(window->room().width, 20);
    EXPECT_DOUBLE_EQ(window->room().depth, 15);
    // 85 is not one of the ceiling combo's items, but the text typed into the editable combo is
    // what is stored.
    EXPECT_EQ(window->room().ceilingReflectance, 85);
    EXPECT_EQ(window->room().condition, 2);
    EXPECT_EQ(window->labLx->text(),
        kv::formatFloat(
            QStringLiteral("0.#"), haikou.calcAverageIlluminance(window->room(), *window->getHinbanData(), 4)));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
}

// The lux calculator window follows room edits only while it is visible; its cell (1, 1) holds the
// product name after a refresh. When hidden, the same edit must leave the "stale" text in place.
TEST_F(MainWindowTest, TheCalculatorOnScreenFollowsTheRoom)
{
    choose(QStringLiteral("VD-1002"));
    lxCalc->putHinban(*window->getHinbanData());
    lxCalc->refreshLxCalc();
    lxCalc->show();
    lxCalc->setCell(1, 1, QStringLiteral("stale"));
    window->txtMaguchi->setText(QStringLiteral("11"));
    EXPECT_EQ(lxCalc->cell(1, 1), "VD-1002");
    // Hidden, it is left alone.
    lxCalc->hide();
    lxCalc->setCell(1, 1, QStringLiteral("stale"));
    window->txtMaguchi->setText(QStringLiteral("12"));
    EXPECT_EQ(lxCalc->cell(1, 1), "stale");
}

// Builds the sheet program's parts (engine, data form, chart windows) without TSolvaneApp. The
// selection window then is not the main window: switching the calculation mode shows no result,
// its group stays hidden, and it owns no web view.
TEST(QuickCalcInTheSheetProgram, StaysOff)
{
    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    seltest::writeCatalogue();
    TeHaikou haikou;
    haikou.FormCreate();
    TfmVeskData data;
    data.FormCreate();
    seltest::RecordingCharts charts;
    data.setChartWindows(&charts);
    TfmSelectHinban w;
    w.show();
    w.txtHinban->setText(QStringLiteral("VD-1002"));
    w.btnSearch->click();
    ASSERT_EQ(w.getHinbanData()->hinban, "VD-1002");
    w.txtDaisuu->setText(QStringLiteral("9"));
    w.switchCalcMode();
    EXPECT_EQ(w.labLx->text(), "");
    EXPECT_TRUE(w.gboxCalcLx->isHidden());
    EXPECT_FALSE(w.isMainWindow());
    EXPECT_EQ(w.ownWeb(), nullptr);
}

// The shared helper types into each room box and finishes the edit. It reads the room and the
// result label back through the two lambdas given here.
TEST_F(MainWindowTest, RoomBoxesAreJudgedWhenTheirEditIsFinished)
{
    choose(QStringLiteral("VD-1002"));
    TfmSelectHinban& w = *window;
    w.txtDaisuu->setText(QStringLiteral("4"));
    const kvtest::RoomBoxWindow room = kvtest::roomBoxWindow<roomData>(
        &w, { w.txtMaguchi, w.txtOkuyuki, w.txtTakasa, w.txtCalcH, w.cboxTen, w.cboxKabe, w.cboxYuka },
        [&]() -> const roomData& { return w.room(); }, [&] { return w.labLx->text(); }, true);
    kvtest::typeIntoRoomBoxes(room, dialogs);
}

// Types each value key by key, then leaves the box with Tab. A refusal must show exactly one
// message, put back the last accepted text and result, and keep the focus in the box. An
// acceptance must keep the typed text.
TEST_F(MainWindowTest, TheCountOrTargetIsJudgedWhenItsEditIsFinished)
{
    choose(QStringLiteral("VD-1002"));
    TfmSelectHinban& w = *window;
    QApplication::setActiveWindow(&w);
    const struct {
        int mode;
        const char* typed;
        // Expected message when the edit is finished; "" means the value is accepted.
        const char* message; // "": taken
    } cases[] = {
        { 0, "150", "" },
        { 0, "-10", "台数を正しく入力してください" },
        { 0, "abc", "台数を正しく入力してください" },
        { 0, "2.5", "整数で入力してください" },
        { 0, "－１０", "台数を正しく入力してください" },
        { 1, "150", "" },
        { 1, "-10", "照度を正しく入力してください" },
        { 1, "abc", "照度を正しく入力してください" },
        // The quick calculation takes any target number.
        { 1, "500.5", "" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " typed " + c.typed);
        (c.mode == 0 ? w.rbtnLx : w.rbtnDaisuu)->click();
        // A valid value for the mode, set first so that a refusal has something to return to.
        const QString kept = c.mode == 0 ? QStringLiteral("4") : QStringLiteral("500");
        w.txtDaisuu->setText(kept);
        const QString result = w.labLx->text() + u'|' + w.labLx_daisuu->text();
        // The kept value must give a real result; otherwise the comparison after a refusal would
        // prove nothing.
        ASSERT_NE(w.labLx->text(), QStringLiteral("---"));
        dialogs.messages.clear();
        const QString typed = QString::fromUtf8(c.typed);
        const QString message = QString::fromUtf8(c.message);
        w.txtDaisuu->setFocus();
        w.txtDaisuu->selectAll();
        // Each character is sent as event text with Key_unknown, so the box receives it the way it
        // receives text from an input method.
        for (const QChar ch : typed) // full-width digits too, as an input method gives them
            QTest::sendKeyEvent(QTest::KeyAction::Click, w.txtDaisuu, Qt::Key_unknown, QString(ch), Qt::NoModifier);
        EXPECT_EQ(w.txtDaisuu->text(), typed);
        // While typing, nothing is judged yet; an invalid text only turns the result to "---".
        EXPECT_TRUE(dialogs.messages.isEmpty());
        if (!message.isEmpty()) {
            EXPECT_EQ(w.labLx->text(), QStringLiteral("---"));
        }

        // Tab finishes the edit, and only then is the value judged.
        QTest::keyClick(w.txtDaisuu, Qt::Key_Tab);
        if (!message.isEmpty()) {
            EXPECT_EQ(dialogs.messages, QStringList { message });
            EXPECT_EQ(w.txtDaisuu->text(), kept);
            EXPECT_EQ(w.labLx->text() + u'|' + w.labLx_daisuu->text(), result);
            EXPECT_EQ(w.focusWidget(), w.txtDaisuu);
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            EXPECT_EQ(w.txtDaisuu->text(), typed);
            // The result of what was typed, as the program putting it there gives it.
            const QString typedResult = w.labLx->text();
            w.txtDaisuu->setText(kept);
            w.txtDaisuu->setText(typed);
            EXPECT_EQ(w.labLx->text(), typedResult);
        }
    }
}

// A tiny room with the largest 32-bit count gives an illuminance longer than 12 characters. The
// label either shows it whole within its width or shows "###". fittedNumberText always returns the
// whole number, and the font size stays at 11.
TEST_F(MainWindowTest, AResultWiderThanItsLabelIsNarrowedNotCut)
{
    choose(QStringLiteral("VD-1002"));
    TfmSelectHinban& w = *window;
    w.txtMaguchi->setText(QStringLiteral("0.01"));
    w.txtOkuyuki->setText(QStringLiteral("0.01"));
    w.txtDaisuu->setText(QStringLiteral("2147483647"));
    const double e = haikou.calcAverageIlluminance(w.room(), *w.getHinbanData(), 2147483647);
    const QString whole = kv::formatFloat(QStringLiteral("0.#"), e);
    ASSERT_GT(whole.size(), 12) << whole.toStdString();
    EXPECT_EQ(kv::fittedNumberText(w.labLx), whole);
    const QString shown = w.labLx->text();
    if (shown == whole) {
        EXPECT_LE(QFontMetrics(w.labLx->font()).horizontalAdvance(shown), w.labLx->contentsRect().width());
    } else {
        EXPECT_EQ(shown, "###");
    }
    EXPECT_EQ(w.labLx->font().pointSize(), 11);
    // Count mode: the count read back for the list is the whole one.
    w.rbtnDaisuu->click();
    w.txtMaguchi->setText(QStringLiteral("10"));
    w.txtOkuyuki->setText(QStringLiteral("10"));
    w.txtDaisuu->setText(QStringLiteral("2000000000"));
    // The whole count, not the possibly narrowed text shown in the label.
    const QString count = kv::fittedNumberText(w.labLx);
    ASSERT_NE(count, "---");
    w.btnTouroku->click(); // "平均照度リストに追加" reads the count back
    // The count stored on the product is the whole one read back from the label, not "###".
    EXPECT_EQ(QString::number(w.getHinbanData()->daisuuOverride), count);
}

} // namespace
