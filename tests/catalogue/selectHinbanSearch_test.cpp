// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window's product-number page: search, lamp list, filters,
// language, product values and the chart buttons.
#include "selectHinban_fixture.h"

#include "support/box_typing.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>

namespace {

using seltest::SelectTest;

class SearchTest : public SelectTest { };

// Six searches run against one window: upper and lower case find the same products, "VD-1002" also
// matches "VD-10021" as a substring, a bracketed kind mark matches too, and a search that finds
// nothing gives one message, record row -1 and two disabled buttons.
TEST_F(SearchTest, SearchByPartOfTheNumberAndByMark)
{
    struct Case {
        QString text;
        QStringList found;
        QStringList lamps; ///< of the first product, English names
        int row; ///< the record's catalogue row afterwards
        QString message;
    };
    const Case cases[] = {
        { QStringLiteral("VD-1002"), { QStringLiteral("VD-1002"), QStringLiteral("VD-10021") },
            { QStringLiteral("LDA7 N"), QStringLiteral("RA40 W") }, seltest::RowVd1002Led, {} },
        { QStringLiteral("vd-1002"), { QStringLiteral("VD-1002"), QStringLiteral("VD-10021") },
            { QStringLiteral("LDA7 N"), QStringLiteral("RA40 W") }, seltest::RowVd1002Led, {} },
        { QStringLiteral("10021"), { QStringLiteral("VD-10021") },
            { QStringLiteral("FAD32"), QStringLiteral("LDRA9"), QStringLiteral("SAD20") }, seltest::RowVd10021Fad, {} },
        { QStringLiteral("(FAD)"), { QStringLiteral("KD2200(FAD)") }, { QStringLiteral("FAD32") },
            seltest::RowKd2200Fad, {} },
        { QStringLiteral("(SAD)"), { QStringLiteral("SD-50(SAD)") }, { QStringLiteral("SAD20") }, seltest::kRowSd50Sad,
            {} },
        { QStringLiteral("NOPE"), {}, {}, -1, QStringLiteral("該当する品番が見つかりません") },
    };
    // Clearing the record and the recorded messages before each search keeps the "NOPE" case from
    // seeing the previous case's row or a message left over from an earlier case.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text.toStdString());
        window->clearHinbanData();
        dialogs.messages.clear();
        search(c.text);
        EXPECT_EQ(items(window->lbHinban), c.found);
        EXPECT_EQ(items(window->lbLamp), c.lamps);
        EXPECT_EQ(window->getHinbanData()->dbIndex, c.row);
        // With no message expected, the check compares against an empty list, not a list holding
        // one empty string.
        EXPECT_EQ(dialogs.messages, c.message.isEmpty() ? QStringList() : QStringList { c.message });
        // The set and candela buttons are expected enabled exactly when the search found
        // something, since only the failing case carries a message.
        EXPECT_EQ(window->btnKiguSet->isEnabled(), c.message.isEmpty());
        EXPECT_EQ(window->btnCd->isEnabled(), c.message.isEmpty());
        // The first product and its first lamp are checked as selected only when something was
        // found; with nothing found no row is expected here.
        if (!c.found.isEmpty()) {
            EXPECT_EQ(window->lbHinban->currentRow(), 0);
            EXPECT_EQ(window->lbLamp->currentRow(), 0);
        }
    }
}

// Return in the number edit must run the same search as the search button does.
TEST_F(SearchTest, EnterInTheSearchEditSearches)
{
    window->txtHinban->setText(QStringLiteral("PD-300"));
    QTest::keyClick(window->txtHinban, Qt::Key_Return);
    EXPECT_EQ(items(window->lbHinban), QStringList { QStringLiteral("PD-300") });
    EXPECT_EQ(window->getHinbanData()->dbIndex, seltest::RowPd300);
}

TEST_F(SearchTest, LampsOfAProductInTheOrderOfTheirEnglishNames)
{
    search(QStringLiteral("VD-10021"));
    // Rows 3, 4, 5 hold SAD20, FAD32, LDRA9: sorted by English name.
    EXPECT_EQ(window->lampRows(0), (QStringList { QStringLiteral("4"), QStringLiteral("5"), QStringLiteral("3") }));
    EXPECT_EQ(items(window->lbLamp),
        (QStringList { QStringLiteral("FAD32"), QStringLiteral("LDRA9"), QStringLiteral("SAD20") }));

    // Choosing the third lamp takes its row; the language radio keeps the position.
    window->lbLamp->setCurrentRow(2);
    // Choosing the third item moves the record to that lamp's own row, and the tooltip gives the
    // English name.
    EXPECT_EQ(window->getHinbanData()->dbIndex, seltest::RowVd10021Sad);
    EXPECT_EQ(window->lbLamp->toolTip(), QStringLiteral("SAD20"));
    // The Japanese radio rebuilds the list from getLampName(row, 0) but keeps the selection at
    // position 2 and the record on the same row.
    QTest::mouseClick(window->rbtnJap, Qt::LeftButton);
    // ASSERT so that item(2) is never read from a shorter list.
    ASSERT_EQ(window->lbLamp->count(), 3);
    EXPECT_EQ(window->lbLamp->currentRow(), 2);
    EXPECT_EQ(window->lbLamp->item(2)->text(), data->getLampName(seltest::RowVd10021Sad, 0));
    EXPECT_EQ(window->getHinbanData()->dbIndex, seltest::RowVd10021Sad);
}

// The lamp list sorts without regard to letter case: "bright8" falls between "Amber7" and "Cool9",
// where a plain code-point sort would put it last.
TEST_F(SearchTest, LampNamesSortWithoutRegardToLetterCase)
{
    // Rows hold Cool9, Amber7, bright8: a lower-case name sorts among the others.
    search(QStringLiteral("CS-300"));
    EXPECT_EQ(items(window->lbLamp),
        (QStringList { QStringLiteral("Amber7"), QStringLiteral("bright8"), QStringLiteral("Cool9") }));
    // Cool9, Amber7 and bright8 sit at kRowCs300 +0, +1 and +2, so the sorted order gives the rows
    // +1, +2, +0.
    EXPECT_EQ(window->lampRows(0),
        (QStringList { QString::number(seltest::kRowCs300 + 1), QString::number(seltest::kRowCs300 + 2),
            QString::number(seltest::kRowCs300) }));
}

// A kind box is shown only for a kind the product's lamps carry, and the group is hidden when
// there is none. Unchecking drops that kind's lamps, and unchecking the last checked box is
// refused with a message while the list stays as it was.
TEST_F(SearchTest, LampKindFilters)
{
    struct Case {
        QString hinban;
        QStringList shownBoxes;
        std::vector<QString> clicks; ///< "R", "F", "S" in order
        QStringList lamps;
        QStringList messages;
    };
    const std::vector<Case> cases {
        // Only the RA kind is present: its box is the only one, and it cannot be unchecked.
        { QStringLiteral("VD-1002"), { QStringLiteral("RAD") }, {},
            { QStringLiteral("LDA7 N"), QStringLiteral("RA40 W") }, {} },
        { QStringLiteral("VD-1002"), { QStringLiteral("RAD") }, { QStringLiteral("R") },
            { QStringLiteral("LDA7 N"), QStringLiteral("RA40 W") },
            { QStringLiteral("いずれかにチェックを入れてください") } },
        // FAD and SAD present; "LDRA9" holds RA further on and is an ordinary lamp.
        { QStringLiteral("VD-10021"), { QStringLiteral("FAD"), QStringLiteral("SAD") }, { QStringLiteral("F") },
            { QStringLiteral("LDRA9"), QStringLiteral("SAD20") }, {} },
        { QStringLiteral("VD-10021"), { QStringLiteral("FAD"), QStringLiteral("SAD") },
            { QStringLiteral("F"), QStringLiteral("S") }, { QStringLiteral("LDRA9"), QStringLiteral("SAD20") },
            { QStringLiteral("いずれかにチェックを入れてください") } },
        { QStringLiteral("PD-300"), {}, {}, { QStringLiteral("LX1") }, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hinban.toStdString());
        // Every box is checked again before each search, so a case starts with all kinds allowed
        // whatever the previous case's clicks left.
        for (QCheckBox* b : { window->cbR, window->cbF, window->cbS })
            b->setChecked(true);
        search(c.hinban);
        // Cleared after the search, so the expected messages come only from the clicks.
        dialogs.messages.clear();
        QStringList shown;
        for (QCheckBox* b : { window->cbR, window->cbF, window->cbS }) {
            // isHidden reports only an explicit hide, so this check holds whether or not the
            // window is on screen.
            if (!b->isHidden())
                shown << b->text();
        }
        EXPECT_EQ(shown, c.shownBoxes);
        EXPECT_EQ(window->gboxRad->isHidden(), c.shownBoxes.isEmpty());
        // In the fourth case F is unchecked first, leaving S as the only checked box, so the click
        // on S is refused and the list stays without FAD32.
        for (const QString& k : c.clicks) {
            QCheckBox* box = k == QStringLiteral("R") ? window->cbR
                : k == QStringLiteral("F")            ? window->cbF
                                                      : window->cbS;
            // The click lands inside the box near its left edge, at half its height.
            QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(5, box->height() / 2));
        }
        EXPECT_EQ(items(window->lbLamp), c.lamps);
        EXPECT_EQ(dialogs.messages, c.messages);
    }
}

// For each product, choosing its first row and the given lamp fills the flux label, the lumens,
// watts and efficiency fields, the half-angle text and the angle picture.
TEST_F(SearchTest, ProductValuesWithTheirMasks)
{
    struct Case {
        QString hinban;
        int lampItem;
        QString flux; ///< flux label
        QString lumens; ///< lumens edit
        QString watts;
        QString kouritu;
    };
    const Case cases[] = {
        { QStringLiteral("VD-1002"), 1, QStringLiteral("Lm (5000K) x2"), QStringLiteral("3520"), QStringLiteral("11.0"),
            QStringLiteral("器具効率：0.7") },
        { QStringLiteral("PD-300"), 0, QStringLiteral("Lm x1"), QStringLiteral("1000"), QStringLiteral("11.0"),
            QStringLiteral("器具効率：0.7") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.hinban.toStdString());
        window->txtHinban->setText(c.hinban);
        QTest::mouseClick(window->btnSearch, Qt::LeftButton);
        window->lbHinban->setCurrentRow(0);
        window->lbLamp->setCurrentRow(c.lampItem);
        EXPECT_EQ(window->labLmK->text(), c.flux);
        EXPECT_EQ(window->txtLm->text(), c.lumens);
        EXPECT_EQ(window->txtWatt->text(), c.watts);
        EXPECT_EQ(window->labKiguKouritu->text(), c.kouritu);
        // The half-angle label must match the record's own formatting of the same value, and must
        // not be empty.
        EXPECT_EQ(window->labKakudo->text(), window->getHinbanData()->formatHalfAngleText());
        EXPECT_FALSE(window->labKakudo->text().isEmpty());
        EXPECT_FALSE(window->imgKakuPict->isHidden());
        EXPECT_FALSE(window->imgKakuPict->pixmap().isNull());
        EXPECT_EQ(window->txtSetLx->text(), QString()); // target illuminance 0
    }
}

// PD-300's catalogue flux is 1000: typing 1200 stores it in the record and turns the text red, and
// typing 1000 back turns it black.
TEST_F(SearchTest, ATypedFluxTurnsRedAndReachesTheRecord)
{
    search(QStringLiteral("PD-300"));
    window->txtLm->setText(QStringLiteral("1200"));
    EXPECT_EQ(window->getHinbanData()->lumens, 1200);
    EXPECT_EQ(window->txtLm->palette().color(QPalette::Text), QColor(Qt::red));
    window->txtLm->setText(QStringLiteral("1000"));
    EXPECT_EQ(window->txtLm->palette().color(QPalette::Text), QColor(Qt::black));
}

TEST_F(SearchTest, ChartButtonsOpenTheChartsOfTheChosenProduct)
{
    search(QStringLiteral("PD-300"));
    charts.calls.clear();
    QTest::mouseClick(window->btnCd, Qt::LeftButton);
    QTest::mouseClick(window->btnLx, Qt::LeftButton);
    QTest::mouseClick(window->btnRitu, Qt::LeftButton);
    // Each chart is recorded as kind and product number, and the isolux call also carries the
    // current lumens, 1000.
    EXPECT_EQ(charts.calls,
        (QStringList { QStringLiteral("cd:PD-300"), QStringLiteral("lx:PD-300:1000"), QStringLiteral("ritu:PD-300") }));

    // Without lumens the isolux diagram is refused: a flux of none typed is
    // refused as its edit ends, and the press does nothing more.
    QApplication::setActiveWindow(window.get());
    // Typing "0" over the flux runs the edit's end-of-editing check, which refuses it and puts
    // back 1000.
    kvtest::typeOver(window->txtLm, QStringLiteral("0"));
    charts.calls.clear();
    dialogs.messages.clear();
    // The isolux press with the refused flux opens no chart and shows one message.
    QTest::mouseClick(window->btnLx, Qt::LeftButton);
    EXPECT_TRUE(charts.calls.isEmpty());
    EXPECT_EQ(dialogs.messages, QStringList { QStringLiteral("全光束を正しく入力してください") });
    EXPECT_EQ(window->txtLm->text(), QStringLiteral("1000"));
}

// More than 200 lamp rows all reach the list. The last item, index kManyRows − 1, is "MX249" and
// selects row RowMany + 249.
TEST_F(SearchTest, MoreThanTwoHundredLampRowsAreAllListed)
{
    search(QStringLiteral("MANY-1"));
    ASSERT_EQ(window->lbLamp->count(), seltest::kManyRows);
    window->lbLamp->setCurrentRow(seltest::kManyRows - 1);
    EXPECT_EQ(window->lbLamp->currentItem()->text(), QStringLiteral("MX249"));
    EXPECT_EQ(window->getHinbanData()->dbIndex, seltest::RowMany + 249);
    EXPECT_EQ(window->getHinbanData()->lumens, 349);
}

// One table drives several edits through pointers to members. Each edit converts full-width
// digits, points and minus signs to ASCII on losing focus, except the number edit, which has no
// leave handler and keeps its text.
TEST_F(SearchTest, FullWidthDigitsConvertWhenTheEditIsLeft)
{
    struct Case {
        QLineEdit* TfmSelectHinban::*edit;
        QString typed;
        QString left;
    };
    const Case cases[] = {
        { &TfmSelectHinban::txtWatt, QStringLiteral("１２．５"), QStringLiteral("12.5") },
        { &TfmSelectHinban::txtLampLm_ies, QStringLiteral("３５２０"), QStringLiteral("3520") },
        { &TfmSelectHinban::txtHosyuritu_other, QStringLiteral("０．７"), QStringLiteral("0.7") },
        { &TfmSelectHinban::txtLxRitu_other, QStringLiteral("０．６５"), QStringLiteral("0.65") },
        { &TfmSelectHinban::txtLampLm_other, QStringLiteral("－１"), QStringLiteral("-1") },
        { &TfmSelectHinban::txtTeika_other, QStringLiteral("１２００"), QStringLiteral("1200") },
        { &TfmSelectHinban::txtHinban, QStringLiteral("ＶＤ１"), QStringLiteral("ＶＤ１") }, // no leave handler
    };
    for (const Case& c : cases) {
        QLineEdit* e = window.get()->*c.edit;
        e->setText(c.typed);
        // The FocusOut event is sent straight to the edit, so the leave handler runs without
        // moving the real focus.
        QFocusEvent out(QEvent::FocusOut);
        QCoreApplication::sendEvent(e, &out);
        EXPECT_EQ(e->text(), c.left) << e->objectName().toStdString();
    }
}

} // namespace
