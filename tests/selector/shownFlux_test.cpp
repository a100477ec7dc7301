// SPDX-License-Identifier: GPL-3.0-or-later
// The selection program on the sample catalogue: the flux on screen is the
// flux that the quick result, the calculator and the distribution use, after
// any editing and retyping.
#include "selector/solvaneApp.h"

#include "catalogue/selectHinban.h"
#include "charts/fmBunpu.h"
#include "charts/fmLxCalc.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Types @p text over the whole content of @p edit, key by key.
void typeOver(QLineEdit* edit, const QString& text)
{
    // Focus comes first so the key clicks reach this edit; selecting everything makes the first
    // typed key replace the old content, so each key goes through the edit's own handling as a
    // planner's typing would.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClicks(edit, text);
}

// Removes the last character of @p edit with the backspace key.
void backspace(QLineEdit* edit)
{
    edit->setFocus();
    // The cursor moves to the end without selecting, so the backspace removes only the last
    // character rather than a selection.
    edit->end(false);
    QTest::keyClick(edit, Qt::Key_Backspace);
}

class ShownFluxTest : public ::testing::Test {
protected:
    // Members are built in declaration order, so app already exists when w is bound to its main
    // window.
    ShownFluxTest()
        : w(app.mainWindow())
    {
        w.show();
        // Start-up dialogs are dropped so that each test checks only the messages its own steps
        // raise.
        dialogs.messages.clear();
    }

    void choose(const QString& hinban)
    {
        typeOver(w.txtHinban, hinban);
        QTest::keyClick(w.txtHinban, Qt::Key_Return);
        // An empty lamp list means the search found nothing, and the steps that follow would test
        // no product.
        ASSERT_GT(w.lbLamp->count(), 0);
    }

    /** What the calculator's first row and the distribution's only type hold after both buttons. */
    void passOn(double& calculatorLumens, double& distributionLumens)
    {
        // The -1 values stay if an assertion below returns early, so the caller's comparison with
        // the catalogue flux then fails too.
        calculatorLumens = distributionLumens = -1;
        ASSERT_NE(fmLxCalc, nullptr);
        ASSERT_NE(fmBunpu, nullptr);
        // Row 1 is cleared first, so isFilled(1) after the click shows that this click filled it.
        fmLxCalc->clearLxRow(1);
        QTest::mouseClick(w.btnTouroku, Qt::LeftButton);
        ASSERT_TRUE(fmLxCalc->isFilled(1));
        calculatorLumens = fmLxCalc->record(1).lumens;
        fmLxCalc->hide();
        QTest::mouseClick(w.btnBunpuOut, Qt::LeftButton);
        ASSERT_NE(fmBunpu->layout(), nullptr);
        // Exactly one product is expected in the distribution, so entry 0 is the one just passed
        // on.
        ASSERT_EQ(fmBunpu->layout()->getHinbanList().size(), 1u);
        distributionLumens = fmBunpu->layout()->getHinbanList()[0]->lumens;
        fmBunpu->hide();
    }

    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    TSolvaneApp app;
    TfmSelectHinban& w;
};

TEST_F(ShownFluxTest, ACatalogueFluxTypedBackIsTheFluxUsed)
{
    // Each case pairs the flux shown for a product with the same text after one backspace, e.g.
    // 760 becomes 76.
    const struct {
        const char* hinban;
        const char* shown;
        const char* cut;
    } cases[] = {
        { "KVD1010", "760", "76" },
        { "KVH7001", "4000", "400" },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.hinban);
        choose(QString::fromUtf8(c.hinban));
        typeOver(w.txtDaisuu, QStringLiteral("4"));
        // The catalogue flux is kept so that retyping can be checked against it.
        const double catalogue = w.getHinbanData()->catalogueLumens;
        ASSERT_EQ(w.txtLm->text(), QString::fromUtf8(c.shown));
        const QString lx = w.labLx->text();
        ASSERT_NE(lx, "");

        // Cutting one digit must change the product's flux and the quick lux result, and turn the
        // text red because it differs from the catalogue.
        backspace(w.txtLm);
        ASSERT_EQ(w.txtLm->text(), QString::fromUtf8(c.cut));
        EXPECT_DOUBLE_EQ(w.getHinbanData()->lumens, kv::parseRealDef(QString::fromUtf8(c.cut), 0));
        EXPECT_NE(w.labLx->text(), lx);
        EXPECT_EQ(w.txtLm->palette().color(QPalette::Text), QColor(Qt::red));

        // Typing the 0 back restores the catalogue value, so the colour, the lux text and the
        // empty tooltip all return to their first state.
        QTest::keyClick(w.txtLm, Qt::Key_0);
        ASSERT_EQ(w.txtLm->text(), QString::fromUtf8(c.shown));
        EXPECT_DOUBLE_EQ(w.getHinbanData()->lumens, catalogue);
        EXPECT_EQ(w.labLx->text(), lx);
        EXPECT_EQ(w.txtLm->palette().color(QPalette::Text), QColor(Qt::black));
        EXPECT_EQ(w.txtLm->toolTip(), "");

        double calculator = 0;
        double distribution = 0;
        passOn(calculator, distribution);
        EXPECT_DOUBLE_EQ(calculator, catalogue);
        EXPECT_DOUBLE_EQ(distribution, catalogue);
    }
    // Any dialog raised while the cases ran fails the test, and its texts are printed joined by
    // '|'.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
}

TEST_F(ShownFluxTest, TheDistributionShowsTheLampOfACatalogueProduct)
{
    choose(QStringLiteral("KVD1010"));
    const struct {
        QRadioButton* language;
        QString lamp;
    } cases[] = {
        { w.rbtnJap, w.getHinbanData()->lampNameJp },
        { w.rbtnEng, w.getHinbanData()->lampNameEn },
    };
    // For each language button, the distribution's cell (2, 1) must show the lamp name in that
    // language.
    for (const auto& c : cases) {
        ASSERT_FALSE(c.lamp.isEmpty());
        SCOPED_TRACE(c.lamp.toStdString());
        c.language->click();
        QTest::mouseClick(w.btnBunpuOut, Qt::LeftButton);
        ASSERT_NE(fmBunpu->layout(), nullptr);
        ASSERT_EQ(fmBunpu->layout()->getHinbanList().size(), 1u);
        EXPECT_EQ(fmBunpu->cell(2, 1), c.lamp);
        // The print's lamp column: the name and the lamp count.
        TfmTau2012::NameLines lines;
        // At a width of 30 the two joined lines give the whole name followed by the lamp count,
        // here x1.
        fmBunpu->layout()->getHinbanList()[0]->splitLampNameLines(30, lines);
        EXPECT_EQ(lines.line1 + lines.line2, c.lamp + QStringLiteral("x1"));
        fmBunpu->hide();
    }
}

TEST_F(ShownFluxTest, TheIesPageFluxReachesTheResultsAsTyped)
{
    // A minimal LM-63-2002 file whose lumens per lamp are 1500, with five vertical angles and one
    // horizontal angle matching the five candela values.
    const QStringList ies { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[LUMCAT]IES-100"),
        QStringLiteral("TILT=NONE"), QStringLiteral("2 1500 1 5 1 1 2 0.6 0.0125 0.1"), QStringLiteral("1 1 36.5"),
        QStringLiteral("0 22.5 45 67.5 90"), QStringLiteral("0"), QStringLiteral("600 520 300 80 0") };
    ASSERT_TRUE(kvtest::writeLines(dir.file(QStringLiteral("lamp_a.ies")), ies));
    // The IES page is made current before the file is loaded.
    w.pCtrlData->setCurrentIndex(TfmSelectHinban::PageIes);
    w.loadIesFile(dir.file(QStringLiteral("lamp_a.ies")));
    ASSERT_EQ(w.getHinbanData()->hinban, "IES-100");
    ASSERT_EQ(w.txtLampLm_ies->text(), "1500");
    typeOver(w.txtDaisuu, QStringLiteral("4"));
    const QString lx = w.labLx->text();
    double full = 0;
    ASSERT_TRUE(kv::tryParseReal(lx, full)) << lx.toStdString();

    typeOver(w.txtLampLm_ies, QStringLiteral("1200"));
    EXPECT_DOUBLE_EQ(w.getHinbanData()->lumens, 1200);
    EXPECT_EQ(w.txtLampLm_ies->palette().color(QPalette::Text), QColor(Qt::red));
    double reduced = 0;
    ASSERT_TRUE(kv::tryParseReal(w.labLx->text(), reduced)) << w.labLx->text().toStdString();
    // Lux scales with flux here: 1200 / 1500 = 0.8, so the result must be 0.8 of the first one,
    // within 0.1.
    EXPECT_NEAR(reduced, full * 0.8, 0.1);
    double calculator = 0;
    double distribution = 0;
    passOn(calculator, distribution);
    EXPECT_DOUBLE_EQ(calculator, 1200);
    EXPECT_DOUBLE_EQ(distribution, 1200);

    // Typed back as the planner would, without the mask's decimal.
    for (int i = 0; i < 3; ++i)
        backspace(w.txtLampLm_ies);
    // The three backspaces left "1", so typing "500" gives "1500" again, the file's own value; the
    // text turns black and the lux text matches the first result.
    QTest::keyClicks(w.txtLampLm_ies, QStringLiteral("500"));
    ASSERT_EQ(w.txtLampLm_ies->text(), "1500");
    EXPECT_DOUBLE_EQ(w.getHinbanData()->lumens, 1500);
    EXPECT_EQ(w.txtLampLm_ies->palette().color(QPalette::Text), QColor(Qt::black));
    EXPECT_EQ(w.labLx->text(), lx);
    passOn(calculator, distribution);
    EXPECT_DOUBLE_EQ(calculator, 1500);
    EXPECT_DOUBLE_EQ(distribution, 1500);
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join('|').toStdString();
}

} // namespace
