// SPDX-License-Identifier: GPL-3.0-or-later
// The lumen-method calculator: storing products, both modes, totals and its print.
#include "charts/fmLxCalc.h"

#include "chart_fixture.h"
#include "platform/core/numbers.h"
#include "platform/gui/printer.h"
#include "platform/gui/numberFit.h"
#include "support/cell_ink.h"
#include "support/room_boxes_check.h"
#include "support/box_typing.h"
#include "support/scripted_dialogs.h"

#include <QClipboard>
#include <QComboBox>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>

#include <cmath>
#include <functional>

namespace {

using charttest::Op;

class LxCalcTest : public charttest::ChartTest {
protected:
    // The window under test. Its records are indexed by grid row, and row 0 holds the column
    // headings, so products go in from row 1.
    TfmLxCalc calc;
    // Collects the text of every message box the window shows in messages, and gives the queued
    // answers in answers and printAnswers to the questions and print dialogs that come up.
    kvtest::ScriptedDialogs boxes;

    // Builds a narrow downlight under the given number. The count goes into daisuuOverride so a
    // test can see whether putHinban keeps the count the product brings or the row's own; the
    // storing test passes 7 and expects 0.
    hinbanData product(const QString& number, int count = 0)
    {
        hinbanData p = charttest::narrowDownlight();
        p.hinban = number;
        p.daisuuOverride = count;
        return p;
    }
    // Stores products into rows 1..n through the current row, as the selection window does.
    void fillRows(int n)
    {
        // Column 1 holds the product number, so the current cell is put there before each store.
        // Row r gets the product named P followed by r.
        for (int r = 1; r <= n; ++r) {
            calc.setCurrentCell(1, r);
            calc.putHinban(product(QStringLiteral("P%1").arg(r)));
        }
    }
    double expectedLux(int row, int count)
    {
        // The lux the engine gives for this window's room, the row's record and a count. Tests
        // compare the grid's text with this value, formatted the same way, rather than with fixed
        // numbers.
        return engine->calcAverageIlluminance(calc.room(), calc.record(row), count);
    }
};

// Each case fills rows in a new window, then stores a product named NEW at the current row. It
// checks which question and messages appear and where NEW lands.
TEST_F(LxCalcTest, StoringAProductAsTheUserAnswers)
{
    struct Case {
        const char* name;
        int filledRows; // rows 1..filledRows hold products first
        int currentRow;
        int answer; // 0: no question expected
        int storedRow; // -1: nothing stored
        const char* message;
    };
    // Traced for "filled row, no": rows 1 to 3 hold products, and the user declines to overwrite
    // row 2, so NEW goes to row 4, the first empty row. With all 10 rows filled the same answer
    // finds no row, and the "no empty row" message follows the question.
    const Case cases[] = {
        { "empty current row", 2, 5, 0, 5, nullptr },
        { "filled row, yes", 3, 2, kv::mrYes, 2, nullptr },
        { "filled row, no", 3, 2, kv::mrNo, 4, nullptr },
        { "filled row, cancel", 3, 2, kv::mrCancel, -1, nullptr },
        { "full list, no", 10, 4, kv::mrNo, -1, "空いている行がありません" },
        { "row below the last record", 3, 11, 0, 4, nullptr },
        { "row below the last record, full list", 10, 11, 0, -1, "空いている行がありません" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A fresh window per case, so the rows one case fills do not carry over into the next.
        TfmLxCalc window;
        for (int r = 1; r <= c.filledRows; ++r) {
            window.setCurrentCell(1, r);
            window.putHinban(product(QStringLiteral("OLD%1").arg(r)));
        }
        window.refreshLxCalc();
        // The grid has 12 rows after a refresh, so row 11 exists as a cell although the cases
        // treat it as below the last record.
        ASSERT_EQ(window.sg->rowCount(), 12);
        window.setCurrentCell(1, c.currentRow);
        // Clearing here drops whatever the filling showed, so only messages from the store under
        // test are compared.
        boxes.messages.clear();
        // Only cases that expect the overwrite question queue an answer. In the others the
        // expected list has no question, so any question shown fails the case.
        if (c.answer)
            boxes.answers = { c.answer };
        window.putHinban(product(QStringLiteral("NEW"), 7));
        QStringList expected;
        if (c.answer)
            expected.append(QStringLiteral("型番が登録されています\r\n上書きしますか？"));
        if (c.message)
            expected.append(QString::fromUtf8(c.message));
        EXPECT_EQ(boxes.messages, expected);
        // Scans every record, and the last match wins. -1 means NEW was stored nowhere.
        int found = -1;
        for (int r = 0; r < TfmLxCalc::kRecords; ++r)
            if (window.record(r).hinban == QStringLiteral("NEW"))
                found = r;
        EXPECT_EQ(found, c.storedRow);
        // Row 0 is the heading row and never holds NEW, so only real rows have their count
        // checked.
        if (found > 0) {
            EXPECT_EQ(window.record(found).daisuuOverride, 0) << "a product stored into a row keeps the row's count";
        }
        boxes.answers.clear();
    }
}

// In illuminance mode, column 8 takes the typed count, column 9 shows its lux and column 10 stays
// empty. The total label sums column 9.
TEST_F(LxCalcTest, IlluminanceModeFromTypedCounts)
{
    fillRows(2);
    calc.refreshLxCalc();
    EXPECT_EQ(calc.cell(1, 1), QStringLiteral("P1"));
    // A freshly stored row shows a count of 0 and a lux of 0, so the total reads "0 lx".
    EXPECT_EQ(calc.cell(8, 1), QStringLiteral("0"));
    EXPECT_EQ(calc.cell(9, 1), QStringLiteral("0"));
    EXPECT_EQ(calc.labGoukeiLx->text(), QStringLiteral("合計：0 lx"));

    struct Case {
        const char* typed;
        int count;
    };
    // The empty case shows that an emptied count cell is read as 0 and its lux recomputed for 0.
    for (const Case& c : { Case { "4", 4 }, Case { "", 0 }, Case { "12", 12 } }) {
        SCOPED_TRACE(c.typed);
        calc.sgSetEditText(8, 1, QString::fromUtf8(c.typed));
        EXPECT_EQ(calc.record(1).daisuuOverride, c.count);
        EXPECT_EQ(calc.cell(9, 1), kv::formatFloat(QStringLiteral("0.#"), expectedLux(1, c.count)));
        EXPECT_EQ(calc.cell(10, 1), QString());
    }
    // Makes sure the product and room give some light, so the comparisons above are not all
    // between zeros.
    ASSERT_GT(expectedLux(1, 12), 0);
    calc.sgSetEditText(8, 2, QStringLiteral("3"));
    // The expected total is built from the texts the rows show, so the label and sumLxColumn are
    // checked against the sum of each row's rounded figure.
    const double total = kv::parseRealDef(calc.cell(9, 1), 0) + kv::parseRealDef(calc.cell(9, 2), 0);
    EXPECT_EQ(calc.labGoukeiLx->text(), kv::formatFloat(QStringLiteral("合計：0.# lx"), total));
    EXPECT_DOUBLE_EQ(calc.sumLxColumn(), total);
}

// In count mode, column 8 takes a target lux, column 9 shows the required count with up to two
// decimals, and column 10 shows the lux of that count's whole part.
TEST_F(LxCalcTest, CountModeShowsTheCountAndTheIlluminanceOfItsWholePart)
{
    fillRows(1);
    calc.refreshLxCalc();
    calc.rbtnDaisuuClick();
    EXPECT_EQ(calc.cell(8, 0), QStringLiteral("照度"));
    EXPECT_EQ(calc.cell(9, 0), QStringLiteral("必要台数"));
    calc.sgSetEditText(8, 1, QStringLiteral("500"));
    const double n = engine->calcRequiredCount(calc.room(), calc.record(1), 500);
    // These guards make sure n has a fractional part, so int(n) truncates. For example, 3.4 would
    // be shown as 3.4 while its lux is the lux of 3.
    ASSERT_GT(n, 1);
    ASSERT_NE(n, std::trunc(n));
    EXPECT_EQ(calc.record(1).targetLux, 500);
    EXPECT_EQ(calc.cell(9, 1), kv::formatFloat(QStringLiteral("0.##"), n));
    EXPECT_EQ(calc.cell(10, 1), kv::formatFloat(QStringLiteral("0.#"), expectedLux(1, int(n))));
    // In count mode the total sums column 10, not column 9.
    EXPECT_DOUBLE_EQ(calc.sumLxColumn(), kv::parseRealDef(calc.cell(10, 1), 0));

    // Switching back shows the stored count and empties the results before recalculating.
    calc.record(1).daisuuOverride = 6;
    // The count was set on the record without typing, so "6" in the cell shows that rbtnLxClick
    // reads the record rather than the old cell text.
    calc.rbtnLxClick();
    EXPECT_EQ(calc.cell(8, 0), QStringLiteral("台数"));
    EXPECT_EQ(calc.cell(8, 1), QStringLiteral("6"));
    EXPECT_EQ(calc.cell(9, 1), kv::formatFloat(QStringLiteral("0.#"), expectedLux(1, 6)));
    calc.rbtnDaisuuClick();
    // The target 500 typed earlier is still in targetLux, so going back to count mode shows it
    // again.
    EXPECT_EQ(calc.cell(8, 1), QStringLiteral("500"));
}

// The target and the count are set on the record before any refresh. A refresh in count mode must
// show the target and the count it needs, without overwriting the stored count of 9.
TEST_F(LxCalcTest, RefreshInCountModeFillsTheCountColumns)
{
    fillRows(1);
    calc.record(1).targetLux = 300;
    calc.record(1).daisuuOverride = 9;
    calc.rbtnDaisuuClick();
    calc.refreshLxCalc();
    const double n = engine->calcRequiredCount(calc.room(), calc.record(1), 300);
    EXPECT_EQ(calc.cell(8, 1), QStringLiteral("300"));
    EXPECT_EQ(calc.cell(9, 1), kv::formatFloat(QStringLiteral("0.##"), n));
    EXPECT_EQ(calc.record(1).daisuuOverride, 9);
}

TEST_F(LxCalcTest, RefreshShowsTheFactorsOfThisRoomWhateverRoomTheEngineHeld)
{
    fillRows(1);
    calc.record(1).ownHosyuritu = 0.7; // any condition but "初期値"
    calc.room().condition = 1;
    calc.refreshLxCalc(); // the room boxes show this room from now on
    // Another window leaves the engine on another room, with "初期値".
    roomData other;
    other.width = 3;
    other.depth = 40;
    other.condition = 3;
    engine->setRoom(other);
    // The factors under the other room are kept so the ASSERT_NEs below can prove the grid did not
    // take them.
    const QString otherU = kv::formatFloat(QStringLiteral("0.00"), engine->calcUtilisationFactor(calc.record(1)));
    const QString otherM = kv::formatFloat(QStringLiteral("0.00"), engine->calcMaintenanceFactor(calc.record(1)));
    calc.refreshLxCalc();

    // The expected factors come from putting the engine on this window's room, raised by the row's
    // hangDown. Columns 6 and 7 must show them with two decimals.
    engine->setRoomRaised(calc.room(), calc.record(1).hangDown);
    const QString u = kv::formatFloat(QStringLiteral("0.00"), engine->calcUtilisationFactor(calc.record(1)));
    const QString m = kv::formatFloat(QStringLiteral("0.00"), engine->calcMaintenanceFactor(calc.record(1)));
    ASSERT_NE(u, otherU);
    ASSERT_NE(m, otherM);
    EXPECT_EQ(calc.cell(6, 1), u);
    EXPECT_EQ(calc.cell(7, 1), m);
}

TEST_F(LxCalcTest, ACountThatIsNotFiniteShowsDashesAndAddsNothing)
{
    fillRows(2);
    // A flux so small that no finite number of luminaires reaches the target.
    calc.record(2).lumens = 1e-310;
    calc.refreshLxCalc();
    calc.rbtnDaisuuClick();
    calc.sgSetEditText(8, 1, QStringLiteral("500"));
    calc.sgSetEditText(8, 2, QStringLiteral("500"));
    // The engine gives no finite count for row 2. That row then shows "---" in both result
    // columns, and the total and sumLxColumn add only row 1.
    ASSERT_FALSE(std::isfinite(engine->calcRequiredCount(calc.room(), calc.record(2), 500)));
    EXPECT_EQ(calc.cell(9, 2), QStringLiteral("---"));
    EXPECT_EQ(calc.cell(10, 2), QStringLiteral("---"));
    const double first = kv::parseRealDef(calc.cell(10, 1), 0);
    ASSERT_GT(first, 0);
    EXPECT_DOUBLE_EQ(calc.sumLxColumn(), first);
    EXPECT_EQ(calc.labGoukeiLx->text(), kv::formatFloat(QStringLiteral("合計：0.# lx"), first));
}

// refreshLxCalc writes the room into the boxes: width into txtMaguchi, depth into txtOkuyuki,
// height into txtTakasa and work plane into txtCalcH. The condition becomes the index of
// cboxKankyou.
TEST_F(LxCalcTest, RoomBoxesAndRefreshKeepTheRoom)
{
    calc.room().width = 8;
    calc.room().depth = 6.5;
    calc.room().height = 2.7;
    calc.room().workPlane = 0.8;
    calc.room().ceilingReflectance = 50;
    calc.room().wallReflectance = 30;
    calc.room().floorReflectance = 10;
    calc.room().condition = 2;
    calc.refreshLxCalc();
    EXPECT_EQ(calc.txtMaguchi->text(), QStringLiteral("8"));
    EXPECT_EQ(calc.txtOkuyuki->text(), QStringLiteral("6.5"));
    EXPECT_EQ(calc.txtTakasa->text(), QStringLiteral("2.7"));
    EXPECT_EQ(calc.txtCalcH->text(), QStringLiteral("0.8"));
    // Filling the boxes from the room leaves the room's own values as they were.
    EXPECT_EQ(calc.room().depth, 6.5);
    EXPECT_EQ(calc.room().workPlane, 0.8);
    EXPECT_EQ(calc.room().ceilingReflectance, 50);
    EXPECT_EQ(calc.room().condition, 2);
    EXPECT_EQ(calc.cboxKankyou->currentIndex(), 2);

    // A text that is no number leaves the room as it is until its edit ends.
    calc.cboxTen->setCurrentText(QStringLiteral("x"));
    EXPECT_EQ(calc.room().ceilingReflectance, 50);
    calc.txtTakasa->setText(QStringLiteral("abc"));
    EXPECT_EQ(calc.room().height, 2.7);
    // An empty one reads as the box reads nothing typed.
    calc.cboxTen->setCurrentText(QString());
    // Unlike a non-number, an empty box is taken at once: the ceiling box reads 70 and the height
    // box reads 0.
    EXPECT_EQ(calc.room().ceilingReflectance, 70);
    calc.txtTakasa->setText(QString());
    EXPECT_EQ(calc.room().height, 0);
}

TEST_F(LxCalcTest, ACountBeyondTheIntegersShowsDashesAndAddsNothing)
{
    fillRows(3);
    // So little light that 2000000000 lx needs more luminaires than an integer holds.
    calc.record(2).lumens = 1e-6;
    calc.record(3).lumens = 1e-6;
    calc.refreshLxCalc();
    calc.rbtnDaisuuClick();
    calc.sgSetEditText(8, 1, QStringLiteral("500"));
    // 2147483647 is the largest 32-bit int. Rows 2 and 3 both need more luminaires than that, so
    // both must show "---" and add nothing.
    calc.sgSetEditText(8, 2, QStringLiteral("2000000000"));
    calc.sgSetEditText(8, 3, QStringLiteral("2147483647"));
    const double n = engine->calcRequiredCount(calc.room(), calc.record(2), 2000000000);
    // Guards that the count is finite yet beyond int range, so this test covers a case the
    // non-finite test does not.
    ASSERT_TRUE(std::isfinite(n));
    ASSERT_GT(n, 2147483647.0);
    for (int row : { 2, 3 }) {
        EXPECT_EQ(calc.cell(9, row), QStringLiteral("---")) << row;
        EXPECT_EQ(calc.cell(10, row), QStringLiteral("---")) << row;
    }
    const double first = kv::parseRealDef(calc.cell(10, 1), 0);
    ASSERT_GT(first, 0);
    EXPECT_DOUBLE_EQ(calc.sumLxColumn(), first);
}

TEST_F(LxCalcTest, RoomBoxesAreJudgedWhenTheirEditIsFinished)
{
    fillRows(1);
    calc.refreshLxCalc();
    calc.sgSetEditText(8, 1, QStringLiteral("4"));
    calc.show();
    // The shared helper types into the seven room boxes. The first lambda lets it look at the
    // room, and the second gives it the row-1 lux cell, whose text shows whether a change reached
    // the result.
    const kvtest::RoomBoxWindow w = kvtest::roomBoxWindow<roomData>(
        &calc,
        { calc.txtMaguchi, calc.txtOkuyuki, calc.txtTakasa, calc.txtCalcH, calc.cboxTen, calc.cboxKabe, calc.cboxYuka },
        [&]() -> const roomData& { return calc.room(); }, [&] { return calc.cell(9, 1); }, false);
    kvtest::typeIntoRoomBoxes(w, boxes);
}

TEST_F(LxCalcTest, CountsAndTargetsAreJudgedWhenTheCellIsLeft)
{
    const QString count = QStringLiteral("台数を正しく入力してください");
    const QString target = QStringLiteral("照度を正しく入力してください");
    const QString whole = QStringLiteral("整数で入力してください");
    // mode 0 switches to illuminance mode, where column 8 is a count; mode 1 switches to count
    // mode, where it is a target lux. Rejected texts must leave the kept value 4 or 500 in the
    // record.
    const struct {
        int mode;
        const char* typed;
        QString message; // empty: taken
        int32_t taken; // the record's count or target then
    } cases[] = {
        { 0, "150", {}, 150 },
        { 0, "-10", count, 4 },
        { 0, "abc", count, 4 },
        { 0, "2.5", whole, 4 },
        { 1, "150", {}, 150 },
        { 1, "-10", target, 500 },
        { 1, "abc", target, 500 },
        // Both are read as whole numbers: a number that is not one would be
        // shown while another is used.
        { 1, "500.5", whole, 500 },
        { 1, "500.0", whole, 500 },
        // Full-width digits are the number they show.
        { 0, "1５", {}, 15 },
        { 1, "6００", {}, 600 },
    };
    fillRows(1);
    calc.refreshLxCalc();
    calc.show();
    // The window is shown and made active so that the simulated keys reach the grid.
    QApplication::setActiveWindow(&calc);
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.mode) + " typed " + c.typed);
        if (c.mode == 0)
            calc.rbtnLxClick();
        else
            calc.rbtnDaisuuClick();
        const QString kept = c.mode == 0 ? QStringLiteral("4") : QStringLiteral("500");
        // The kept value is typed first, so a rejected text can be seen to restore it.
        calc.sgSetEditText(8, 1, kept);
        // Snapshot of both result cells and the total before typing, to compare with after a
        // rejection.
        const QString results = calc.cell(9, 1) + u'|' + calc.cell(10, 1) + u'|' + calc.labGoukeiLx->text();
        boxes.messages.clear();
        calc.setCurrentCell(8, 1);
        calc.sg->setFocus();
        const QString typed = QString::fromUtf8(c.typed);
        // The first character typed into the focused cell opens its editor; the rest are typed
        // into that editor.
        QTest::keyClicks(calc.sg, typed.left(1));
        // The editor just opened; a closed one lingers until it is deleted.
        QLineEdit* editor = nullptr;
        // The last visible editor is kept, since a closed one stays a child of the viewport until
        // deleted.
        for (QLineEdit* e : calc.sg->viewport()->findChildren<QLineEdit*>())
            editor = e->isVisible() ? e : editor;
        ASSERT_NE(editor, nullptr);
        kvtest::typeInto(editor, typed.mid(1));
        // Every key reached the cell; a value no row can take shows "---".
        EXPECT_EQ(editor->text(), typed);
        // While typing, nothing is judged aloud. An invalid text only shows "---" in column 9 and
        // in the total.
        EXPECT_TRUE(boxes.messages.isEmpty());
        if (!c.message.isEmpty()) {
            EXPECT_EQ(calc.cell(9, 1), QStringLiteral("---"));
            EXPECT_TRUE(calc.labGoukeiLx->text().contains(QStringLiteral("---")));
        }

        // Tab leaves the cell and ends the edit, which is when the text is judged and any message
        // shown.
        QTest::keyClick(editor, Qt::Key_Tab);
        const int32_t held = c.mode == 0 ? calc.record(1).daisuuOverride : calc.record(1).targetLux;
        if (!c.message.isEmpty()) {
            EXPECT_EQ(boxes.messages, QStringList { c.message });
            EXPECT_EQ(calc.cell(8, 1), kept);
            EXPECT_EQ(calc.cell(9, 1) + u'|' + calc.cell(10, 1) + u'|' + calc.labGoukeiLx->text(), results);
        } else {
            EXPECT_TRUE(boxes.messages.isEmpty());
            EXPECT_EQ(calc.cell(8, 1), typed);
            // Whatever reached the record is shown as a number.
            double shown = 0;
            EXPECT_TRUE(kv::tryParseReal(calc.cell(9, 1), shown)) << calc.cell(9, 1).toStdString();
            if (c.mode == 1) {
                EXPECT_TRUE(kv::tryParseReal(calc.cell(10, 1), shown)) << calc.cell(10, 1).toStdString();
            }
            EXPECT_FALSE(calc.labGoukeiLx->text().contains(QStringLiteral("---")));
        }
        // Traced for "-10" in mode 0: it is rejected, so daisuuOverride still holds the kept 4.
        EXPECT_EQ(held, c.message.isEmpty() ? c.taken : kept.toInt());
    }
}

TEST_F(LxCalcTest, AWindowClosedDuringACellEditSaysNothing)
{
    // Runs once with the window hidden and once with it deleted, each time with the invalid count
    // -10 still in the editor.
    for (const bool destroy : { false, true }) {
        SCOPED_TRACE(destroy ? "destroyed" : "hidden");
        auto* other = new TfmLxCalc;
        other->setCurrentCell(1, 1);
        other->putHinban(product(QStringLiteral("P1")));
        other->refreshLxCalc();
        other->sgSetEditText(8, 1, QStringLiteral("4"));
        other->show();
        QApplication::setActiveWindow(other);
        other->setCurrentCell(8, 1);
        other->sg->setFocus();
        QTest::keyClicks(other->sg, QStringLiteral("-"));
        // A new window with one open editor, so the first QLineEdit found under the viewport is
        // that editor.
        auto* editor = other->sg->viewport()->findChild<QLineEdit*>();
        ASSERT_NE(editor, nullptr);
        QTest::keyClicks(editor, QStringLiteral("10"));
        ASSERT_EQ(other->cell(8, 1), "-10");
        boxes.messages.clear();
        if (destroy) {
            delete other;
        } else {
            other->hide();
            // Hidden, the cell only went back to its count.
            EXPECT_EQ(other->cell(8, 1), "4");
            EXPECT_EQ(other->record(1).daisuuOverride, 4);
            delete other;
        }
        // Neither ending of the edit may show a message box about the invalid -10.
        EXPECT_TRUE(boxes.messages.isEmpty()) << boxes.messages.join(u'|').toStdString();
    }
}

TEST_F(LxCalcTest, NumbersWiderThanTheirCellAreNarrowedNotCut)
{
    fillRows(1);
    calc.refreshLxCalc();
    calc.show();
    calc.setCurrentCell(0, 2);
    // The middle number is too wide for most cells, so it checks the narrowed or "###" path; 7.6
    // checks the plain one.
    for (const char* number : { "1237602.82", "11437682825.9", "7.6" }) {
        calc.setCell(9, 1, QString::fromUtf8(number));
        const QModelIndex index = calc.sg->model()->index(1, 9);
        const QSize size = calc.sg->visualRect(index).size();
        ASSERT_GT(size.width(), 0);
        const QImage drawn = kvtest::delegateCell(*calc.sg, index);
        // The number fitted to the cell, drawn without clipping: nothing of it is cut away.
        const kv::FittedNumber fit = kv::fitNumberText(QString::fromUtf8(number), calc.sg->font(), size.width() - 8);
        EXPECT_TRUE(fit.whole ? fit.text == QString::fromUtf8(number) : fit.text == "###") << number;
        const QImage fitted = kvtest::drawnCell(size, [&](QPainter& p, const QRect& cell) {
            p.fillRect(cell.adjusted(-4, 0, 0, 0), QColor(250, 250, 250));
            kvtest::drawUnclipped(p, cell.adjusted(4, 0, -4, 0), Qt::AlignRight | Qt::AlignVCenter, fit.text, fit.font);
        });
        EXPECT_FALSE(kvtest::inkOutsideCell(fitted, size.width())) << number;
        // The delegate's drawing must hold the same ink as the fitted text drawn unclipped, so
        // nothing was cut off.
        EXPECT_EQ(kvtest::ink(drawn), kvtest::ink(fitted)) << number;
    }
    // The total label shows the whole total or the mark, never its tail.
    calc.rbtnDaisuuClick();
    // In count mode the total sums column 10, so this very long value is set to push the total
    // label past its width.
    calc.setCell(10, 1, QStringLiteral("11437682825123456789012345.9"));
    calc.sgSetEditText(0, 1, QStringLiteral("A"));
    const QString total = kv::fittedNumberText(calc.labGoukeiLx);
    ASSERT_TRUE(total.startsWith(QStringLiteral("合計："))) << total.toStdString();
    const QString shown = calc.labGoukeiLx->text();
    // The label shows either the whole total, and then it fits its contents width, or only "###".
    if (shown == total)
        EXPECT_LE(
            QFontMetrics(calc.labGoukeiLx->font()).horizontalAdvance(shown), calc.labGoukeiLx->contentsRect().width());
    else
        EXPECT_EQ(shown, "###");
}

TEST_F(LxCalcTest, ClearingARowResetsItsRecord)
{
    fillRows(2);
    calc.refreshLxCalc();
    calc.setCurrentCell(1, 2);
    // Delete is enabled on a filled row. Clearing that row empties the record and column 1; on row
    // 11, below the records, the button is disabled.
    EXPECT_TRUE(calc.btnDelete->isEnabled());
    calc.btnDeleteClick();
    EXPECT_FALSE(calc.isFilled(2));
    EXPECT_EQ(calc.cell(1, 2), QString());
    calc.setCurrentCell(1, 11);
    EXPECT_FALSE(calc.btnDelete->isEnabled());
}

TEST_F(LxCalcTest, HiddenCopyAndPasteTakeTheRowWithItsRecord)
{
    // The buttons exist but are hidden; clicking them still runs copy and paste.
    EXPECT_TRUE(calc.btnCopy->isHidden());
    EXPECT_TRUE(calc.btnPast->isHidden());
    fillRows(2);
    calc.refreshLxCalc();
    calc.sgSetEditText(0, 1, QStringLiteral("A1"));
    calc.sgSetEditText(8, 1, QStringLiteral("4"));
    QStringList row1;
    for (int c = 0; c < TfmLxCalc::kColumns; ++c)
        row1 << calc.cell(c, 1);

    calc.setCurrentCell(1, 1);
    calc.btnCopy->click();
    // Copy puts the row's cells on the clipboard as CRLF-separated texts. The first kColumns texts
    // are the cells in column order.
    EXPECT_EQ(QGuiApplication::clipboard()->text().split(QStringLiteral("\r\n")).mid(0, TfmLxCalc::kColumns), row1);

    calc.setCurrentCell(1, 4);
    calc.btnPast->click();
    for (int c = 0; c < TfmLxCalc::kColumns; ++c)
        EXPECT_EQ(calc.cell(c, 4), row1[c]) << c;
    EXPECT_EQ(calc.record(4).hinban, QStringLiteral("P1"));
    EXPECT_EQ(calc.record(4).daisuuOverride, 4);
    // After pasting, row 4 duplicates row 1, so the expected total counts row 1's lux twice.
    const double total = kv::parseRealDef(calc.cell(9, 1), 0) * 2 + kv::parseRealDef(calc.cell(9, 2), 0);
    ASSERT_GT(total, 0);
    EXPECT_EQ(calc.labGoukeiLx->text(), kv::formatFloat(QStringLiteral("合計：0 lx"), total));
}

class LxCalcPrintTest : public LxCalcTest {
protected:
    // A canvas at 600 units per inch. mm converts millimetres to those units, so mm(260) = int(260
    // × 600 / 25.4) = 6141.
    kv::RecordingCanvas canvas { 600 };
    int mm(double v) const { return int(v * 600 / 25.4); }
    // Finds the recorded text item whose text is exactly t, or null if none was printed.
    const charttest::Record* text(const QString& t) const { return charttest::findText(canvas, t); }
};

TEST_F(LxCalcPrintTest, TenRowsEndAt260AndTheFactorsAreThoseOfThisRoom)
{
    fillRows(10);
    calc.refreshLxCalc();
    for (int r = 1; r <= 10; ++r)
        calc.sgSetEditText(8, r, QStringLiteral("%1").arg(r));
    // The ceiling is changed after the refresh and then recalculated, so the printout must show
    // 50% and the grid's factors must already reflect it.
    calc.room().ceilingReflectance = 50;
    calc.recalcLxCalc();
    // The expected factor lines come from the grid after recalculation and are printed with two
    // decimals.
    const QString u = kv::formatFloat(QStringLiteral("照明率：0.00"), kv::parseRealDef(calc.cell(6, 1), 0));
    const QString m = kv::formatFloat(QStringLiteral("保守率：0.00"), kv::parseRealDef(calc.cell(7, 1), 0));

    // Another window leaves the engine on another room.
    roomData other;
    other.width = 3;
    other.depth = 40;
    other.condition = 0;
    // The engine now holds a different room, so factors printed from it would fail the two
    // ASSERT_NEs below.
    engine->setRoom(other);

    paint->setCanvas(&canvas);
    paint->fixedFontSize = true;
    calc.drawLxCalcPage();
    const auto* title = text(QStringLiteral("照度計算書"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->fontSize, 18);
    EXPECT_EQ(title->attachment, 8);
    EXPECT_EQ(title->points[1], QPoint(mm(105), mm(22)));
    ASSERT_NE(text(u), nullptr) << "printed " << charttest::texts(canvas).join(QLatin1Char('|')).toStdString();
    ASSERT_NE(text(m), nullptr);
    EXPECT_NE(text(QStringLiteral("(室指数：1.67)")), nullptr);
    EXPECT_NE(text(QStringLiteral("50%")), nullptr);
    EXPECT_NE(text(QStringLiteral("設置環境：普通")), nullptr);

    const auto* total = text(QStringLiteral("合計"));
    ASSERT_NE(total, nullptr);
    // With ten rows the total text sits at 265 mm and the maker line at 280 mm.
    EXPECT_EQ(total->points[1].y(), mm(265));
    const auto* maker = text(QStringLiteral("VESK RADAREDO CORP."));
    ASSERT_NE(maker, nullptr);
    EXPECT_EQ(maker->points[1].y(), mm(280));
    // The last row's band ends at 260, the total band at 270.
    bool band = false;
    bool totalBand = false;
    for (const auto& l : canvas.recordsOf(Op::Line)) {
        if (l.points[0].y() == mm(260) && l.points[1].y() == mm(260))
            band = true;
        if (l.points[0].y() == mm(270) && l.points[1].y() == mm(270))
            totalBand = true;
    }
    EXPECT_TRUE(band);
    EXPECT_TRUE(totalBand);
    // Product numbers are printed at size 12, even in the tenth row.
    EXPECT_EQ(text(QStringLiteral("P10"))->fontSize, 12);
}

TEST_F(LxCalcPrintTest, CountModePrintsTheRequiredCountAndTheIlluminanceOfItsWholePart)
{
    fillRows(2);
    calc.refreshLxCalc();
    calc.rbtnDaisuuClick();
    calc.sgSetEditText(8, 1, QStringLiteral("500"));
    calc.sgSetEditText(8, 2, QStringLiteral("300"));
    paint->setCanvas(&canvas);
    calc.drawLxCalcPage();
    // One text at the anchor (x, y) mm.
    const auto at = [&](double x, double y) {
        QStringList found;
        for (const auto& r : canvas.recordsOf(Op::Text))
            if (std::abs(r.points[1].x() - mm(x)) <= 1 && std::abs(r.points[1].y() - mm(y)) <= 1)
                found << r.text;
        return found;
    };
    for (int r = 1; r <= 2; ++r) {
        SCOPED_TRACE(r);
        // Rows start at 80 mm and are 18 mm tall, with text at each row's middle: row 1 at 89 mm
        // and row 2 at 107 mm. The count is printed at x 162 mm and the lux at 186 mm.
        const double y = 80 + 18 * (r - 1) + 9;
        ASSERT_FALSE(calc.cell(9, r).isEmpty());
        EXPECT_EQ(at(162, y), QStringList { calc.cell(9, r) });
        EXPECT_EQ(at(186, y), QStringList { calc.cell(10, r) });
    }
    const double sum = kv::parseRealDef(calc.cell(10, 1), 0) + kv::parseRealDef(calc.cell(10, 2), 0);
    EXPECT_EQ(at(162, 121), QStringList { QStringLiteral("合計") });
    // In count mode the printed total sums column 10, printed with one decimal at most.
    EXPECT_EQ(at(186, 121), QStringList { kv::formatFloat(QStringLiteral("0.# lx"), sum) });
}

// A lamp's colour temperature is printed where it is known and left out where
// it is not (an IES file gives none), as on the spec sheet.
TEST_F(LxCalcPrintTest, TheLampLineLeavesAnUnknownColourTemperatureOut)
{
    struct Case {
        int kelvin;
        double lumens;
        int lamps;
        const char* printed;
    };
    // Both 0 and -1 kelvin count as unknown, so their line has no temperature. A fractional flux
    // keeps its decimal.
    const Case cases[] = {
        { 5000, 3520, 2, "LAMP (3520 lm 5000K) x2" },
        { 0, 2000, 1, "LAMP (2000 lm) x1" },
        { -1, 1234.5, 1, "LAMP (1234.5 lm) x1" },
    };
    for (int r = 1; r <= 3; ++r) {
        const Case& c = cases[r - 1];
        hinbanData p = product(QStringLiteral("P%1").arg(r));
        p.lampNameEn = QStringLiteral("LAMP");
        p.kelvin = c.kelvin;
        p.lumens = c.lumens;
        p.lampCount = c.lamps;
        calc.setCurrentCell(1, r);
        calc.putHinban(p);
    }
    calc.refreshLxCalc();
    paint->setCanvas(&canvas);
    calc.drawLxCalcPage();
    for (const Case& c : cases)
        EXPECT_NE(text(QString::fromUtf8(c.printed)), nullptr)
            << c.printed << " among " << charttest::texts(canvas).join(QLatin1Char('|')).toStdString();
}

TEST_F(LxCalcPrintTest, PrintsOnePortraitPage)
{
    kvtest::WorkDir out;
    fillRows(2);
    calc.refreshLxCalc();
    calc.sgSetEditText(8, 1, QStringLiteral("12"));
    calc.sgSetEditText(8, 2, QStringLiteral("8"));
    QPrinter& printer = kv::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The printer is left in landscape before printing, and the check after printing expects it to
    // be landscape again.
    printer.setPageOrientation(QPageLayout::Landscape);
    const QString path = out.file(QStringLiteral("calc.pdf"));
    printer.setOutputFileName(path);
    // The first print dialog is refused, and no file may appear. The second is accepted.
    boxes.printAnswers = { false };
    calc.btnInsatuClick();
    EXPECT_FALSE(QFile::exists(path)); // a cancelled print dialog prints nothing
    boxes.printAnswers = { true };
    calc.btnInsatuClick();
    EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Landscape);
    // The printer is shared, so its file name and orientation are reset for the tests that follow.
    printer.setOutputFileName(QString());
    printer.setPageOrientation(QPageLayout::Portrait);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QString pdf = QString::fromLatin1(file.readAll());
    // Exactly one page object, on a 595 × 842 point media box, which is A4 portrait.
    EXPECT_EQ(pdf.count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
    EXPECT_TRUE(QRegularExpression(QStringLiteral("/MediaBox\\s*\\[0 0 595(\\.\\d+)? 842")).match(pdf).hasMatch());

    // The file opens: its page rendered, portrait and not blank. With
    // KV_RENDER_CHARTS=1 it is written to tests/charts/rendered for people to look at.
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    if (pdftoppm.isEmpty())
        GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
    const QString stem = out.file(QStringLiteral("calc"));
    // Renders the PDF at 100 dpi into a single PNG named after the stem.
    ASSERT_EQ(QProcess::execute(pdftoppm,
                  { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-singlefile"),
                      path, stem }),
        0);
    const QImage image(stem + QStringLiteral(".png"));
    ASSERT_FALSE(image.isNull());
    EXPECT_LT(image.width(), image.height());
    int dark = 0;
    // Samples every second pixel in both directions and counts those darker than mid-gray. More
    // than 500 of them means the page is not blank.
    for (int y = 0; y < image.height(); y += 2)
        for (int x = 0; x < image.width(); x += 2)
            dark += qGray(image.pixel(x, y)) < 128;
    EXPECT_GT(dark, 500);
    // When KV_RENDER_CHARTS is 1, the rendered page replaces the stored image under
    // tests/charts/rendered.
    if (qEnvironmentVariable("KV_RENDER_CHARTS") == QLatin1String("1")) {
        const QString committed = kvtest::testDir() + QStringLiteral("/charts/rendered/print_lxcalc.png");
        QFile::remove(committed);
        EXPECT_TRUE(QFile::copy(stem + QStringLiteral(".png"), committed));
    }
}

} // namespace
