// SPDX-License-Identifier: GPL-3.0-or-later
// The number boxes of the selection window's pages: a text typed is refused
// with one message and the text before back in the box, or it is the number
// the confirmed record takes.
#include "selectHinban_fixture.h"

#include "support/box_typing.h"

#include <QGroupBox>
#include <QLineEdit>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <functional>

namespace {

using seltest::SelectTest;

const char* const kFlux = "全光束を正しく入力してください";
const char* const kWatt = "消費電力を正しく入力してください";
const char* const kFactor = "保守率は0より大きく1以下の値を入力してください";
const char* const kRitu = "照明率は0より大きく1以下の値を入力してください";
const char* const kPrice = "定価を正しく入力してください";
const char* const kLamps = "ランプ数を正しく入力してください";
const char* const kWhole = "整数で入力してください";

/** A text typed into a box and the message that refuses it, or the number the record takes. */
struct BoxCase {
    QLineEdit* TfmSelectHinban::*box;
    const char* typed;
    const char* refusal; ///< "" when taken
    std::function<double(const hinbanData&)> field;
    double taken;
};

double lumens(const hinbanData& r)
{
    return r.lumens;
}
double watts(const hinbanData& r)
{
    return r.inputWatts;
}
double lamps(const hinbanData& r)
{
    return r.lampCount;
}
double factor(const hinbanData& r)
{
    return r.lampFactor;
}
double price(const hinbanData& r)
{
    return r.teika;
}
double ritu(const hinbanData& r)
{
    return r.ownRitu;
}

class SelectBoxesTest : public SelectTest {
protected:
    /** Shows the IES page with a product read from a file of 1500 lm. */
    void showIesProduct()
    {
        const QString path = dir.file(QStringLiteral("boxes.ies"));
        ASSERT_TRUE(kvtest::writeLines(path,
            { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[LUMCAT]IES-B"), QStringLiteral("TILT=NONE"),
                QStringLiteral("1 1500 1 3 1 1 2 0.6 0.6 0.1"), QStringLiteral("1 1 20"), QStringLiteral("0 45 90"),
                QStringLiteral("0"), QStringLiteral("600 300 0") }));
        window->pCtrlData->setCurrentIndex(TfmSelectHinban::PageIes);
        window->loadIesFile(path);
        // The registry names a file read again under a name of its own ("IES-B[2]").
        ASSERT_TRUE(window->getHinbanData()->hinban.startsWith(QStringLiteral("IES-B")));
    }

    /** Shows the page of a product of its own, every value of it given. */
    void showOwnProduct()
    {
        window->pCtrlData->setCurrentIndex(TfmSelectHinban::PageOther);
        ASSERT_EQ(window->pCtrlData->currentIndex(), TfmSelectHinban::PageOther);
        window->txtKataban_other->setText(QStringLiteral("OWN-1"));
        window->txtLampSuu_other->setText(QStringLiteral("2"));
        window->txtLampLm_other->setText(QStringLiteral("1000"));
        window->txtHosyuritu_other->setText(QStringLiteral("0.8"));
        window->txtLxRitu_other->setText(QStringLiteral("0.6"));
        window->txtWatt_other->setText(QStringLiteral("20"));
        window->txtTeika_other->setText(QStringLiteral("5000"));
        ASSERT_TRUE(window->btnKiguSet->isEnabled());
    }

    /**
     * Types each case into its box of the page @p show brings up and ends
     * the edit with Enter: a refused text is said once and comes back as it
     * was; a taken one is the confirmed record's.
     */
    void checkCases(const std::function<void()>& show, std::initializer_list<BoxCase> cases)
    {
        for (const BoxCase& c : cases) {
            QLineEdit* box = (*window).*c.box;
            SCOPED_TRACE(box->objectName().toStdString() + " " + c.typed);
            window = std::make_unique<TfmSelectHinban>();
            window->show();
            show();
            box = (*window).*c.box;
            const QString kept = box->text();
            dialogs.messages.clear();
            window->txtKigou->setText(QStringLiteral("K1"));
            kvtest::typeOver(box, QString::fromUtf8(c.typed));
            QTest::keyClick(box, Qt::Key_Return);
            if (*c.refusal) {
                EXPECT_EQ(dialogs.messages, QStringList { QString::fromUtf8(c.refusal) });
                EXPECT_EQ(box->text(), kept);
            } else {
                EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
                QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
                ASSERT_EQ(window->result(), 1);
                EXPECT_DOUBLE_EQ(c.field(*window->getHinbanData()), c.taken);
            }
        }
    }
};

TEST_F(SelectBoxesTest, TheIesPagesNumbersAreRefusedAtOnceOrConfirmedAsShown)
{
    using W = TfmSelectHinban;
    checkCases([this] { showIesProduct(); },
        {
            { &W::txtLampSuu_ies, "abc", kLamps, lamps, 0 },
            { &W::txtLampSuu_ies, "-1", kLamps, lamps, 0 },
            { &W::txtLampSuu_ies, "0.5", kWhole, lamps, 0 },
            { &W::txtLampSuu_ies, "1e999", kLamps, lamps, 0 },
            { &W::txtLampSuu_ies, "", kLamps, lamps, 0 },
            { &W::txtLampSuu_ies, "５", "", lamps, 5 },
            { &W::txtLampLm_ies, "abc", kFlux, lumens, 0 },
            { &W::txtLampLm_ies, "0", kFlux, lumens, 0 },
            { &W::txtLampLm_ies, "-1", kFlux, lumens, 0 },
            { &W::txtLampLm_ies, "1e999", kFlux, lumens, 0 },
            { &W::txtLampLm_ies, "", kFlux, lumens, 0 },
            { &W::txtLampLm_ies, "５００", "", lumens, 500 },
            { &W::txtHosyuritu_ies, "80", kFactor, factor, 0 },
            { &W::txtHosyuritu_ies, "0", kFactor, factor, 0 },
            { &W::txtHosyuritu_ies, "abc", kFactor, factor, 0 },
            { &W::txtHosyuritu_ies, "", kFactor, factor, 0 },
            { &W::txtHosyuritu_ies, "0.5", "", factor, 0.5 },
            { &W::txtWatt_ies, "0", kWatt, watts, 0 },
            { &W::txtWatt_ies, "abc", kWatt, watts, 0 },
            { &W::txtWatt_ies, "1e999", kWatt, watts, 0 },
            { &W::txtWatt_ies, "", "", watts, 0 },
            { &W::txtWatt_ies, "５００", "", watts, 500 },
            { &W::txtTeika_ies, "-1", kPrice, price, 0 },
            { &W::txtTeika_ies, "0.5", kWhole, price, 0 },
            { &W::txtTeika_ies, "abc", kPrice, price, 0 },
            { &W::txtTeika_ies, "12,800", "", price, 12800 },
            { &W::txtTeika_ies, "５００", "", price, 500 },
            { &W::txtTeika_ies, "---", "", price, 0 },
        });
}

TEST_F(SelectBoxesTest, TheCataloguePagesPowerAndFluxAreRefusedAtOnceOrConfirmedAsShown)
{
    using W = TfmSelectHinban;
    checkCases(
        [this] {
            search(QStringLiteral("VD-1002"));
            ASSERT_EQ(window->getHinbanData()->hinban, "VD-1002");
        },
        {
            { &W::txtWatt, "abc", kWatt, watts, 0 },
            { &W::txtWatt, "0", kWatt, watts, 0 },
            { &W::txtWatt, "-1", kWatt, watts, 0 },
            { &W::txtWatt, "", "", watts, 0 },
            { &W::txtWatt, "５００", "", watts, 500 },
            { &W::txtLm, "abc", kFlux, lumens, 0 },
            { &W::txtLm, "0", kFlux, lumens, 0 },
            { &W::txtLm, "", kFlux, lumens, 0 },
            { &W::txtLm, "５００", "", lumens, 500 },
            { &W::txtLm, "80", "", lumens, 80 },
        });
}

TEST_F(SelectBoxesTest, TheOwnProductsNumbersAreRefusedAtOnceOrConfirmedAsShown)
{
    using W = TfmSelectHinban;
    checkCases([this] { showOwnProduct(); },
        {
            { &W::txtLxRitu_other, "80", kRitu, ritu, 0 },
            { &W::txtLxRitu_other, "0", kRitu, ritu, 0 },
            { &W::txtLxRitu_other, "0.5", "", ritu, 0.5 },
            { &W::txtHosyuritu_other, "1e999", kFactor, factor, 0 },
            { &W::txtHosyuritu_other, "０.５", "", factor, 0.5 },
            { &W::txtLampLm_other, "0", kFlux, lumens, 0 },
            { &W::txtLampLm_other, "５００", "", lumens, 500 },
            { &W::txtLampSuu_other, "-1", kLamps, lamps, 0 },
            { &W::txtLampSuu_other, "３", "", lamps, 3 },
            { &W::txtWatt_other, "0", kWatt, watts, 0 },
            { &W::txtWatt_other, "５００", "", watts, 500 },
            { &W::txtTeika_other, "abc", kPrice, price, 0 },
            { &W::txtTeika_other, "1,500", "", price, 1500 },
        });
}

// The flux typed on the catalogue page shows red while it differs from the
// catalogue's, and the flux confirmed is the one shown.
TEST_F(SelectBoxesTest, AFullWidthFluxShowsAsChangedAndIsTheFluxConfirmed)
{
    search(QStringLiteral("VD-1002"));
    ASSERT_EQ(window->txtLm->text(), "810");
    kvtest::typeOver(window->txtLm, QStringLiteral("５００"));
    EXPECT_DOUBLE_EQ(window->getHinbanData()->lumens, 500);
    EXPECT_EQ(window->txtLm->palette().color(QPalette::Text), QColor(Qt::red));
    window->txtKigou->setText(QStringLiteral("A1"));
    QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
    ASSERT_EQ(window->result(), 1);
    EXPECT_DOUBLE_EQ(window->getHinbanData()->lumens, 500);
    EXPECT_TRUE(window->getHinbanData()->isFluxChanged());
}

// The target and count the sheet takes along are the numbers the boxes show,
// in the digits the sheet reads.
TEST_F(SelectBoxesTest, AFullWidthTargetAndCountGoAlongAsTheNumbersShown)
{
    window->gboxSetLxDaisuu->show();
    search(QStringLiteral("PD-300"));
    window->txtKigou->setText(QStringLiteral("A"));
    for (QLineEdit* box : { window->txtSetLx, window->txtSetDaisuu }) {
        kvtest::typeOver(box, box == window->txtSetLx ? QStringLiteral("５００") : QStringLiteral("１２"));
        QTest::keyClick(box, Qt::Key_Return);
    }
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    QTest::mouseClick(window->btnKiguSet, Qt::LeftButton);
    ASSERT_EQ(window->result(), 1);
    EXPECT_EQ(window->txtSetLx->text(), QStringLiteral("500"));
    EXPECT_EQ(window->txtSetDaisuu->text(), QStringLiteral("12"));
}

} // namespace
