// SPDX-License-Identifier: GPL-3.0-or-later
// The selection window's buttons that lead elsewhere: the lumen-method
// calculator (adding the product, showing the list, handing over the room),
// the spec-sheet print and the release of the CEC/L settings' buttons.
#include "selectHinban_fixture.h"

#include "charts/fmLxCalc.h"
#include "charts/fmSetCecL.h"
#include "core/paint/tePaint.h"
#include "platform/core/numbers.h"
#include "platform/gui/printer.h"

#include <QComboBox>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPrinter>
#include <QPushButton>
#include <QRegularExpression>
#include <QTest>

namespace {

using seltest::SelectTest;

// The question asked when the window's room differs from the calculator's room. Its CRLF has to
// match the text exactly.
const QString kRoomQuestion = QStringLiteral("現在の部屋形状を\r\n平均照度リストページに登録しますか？");
// The question asked when the calculator's current row already holds a product.
const QString kOverwriteQuestion = QStringLiteral("型番が登録されています\r\n上書きしますか？");

// Adds a lumen-method calculator to the selection fixture. Constructing it must set the global
// fmLxCalc, which the window reaches through that global.
class LxCalcButtonsTest : public SelectTest {
protected:
    void SetUp() override
    {
        SelectTest::SetUp();
        calc = std::make_unique<TfmLxCalc>();
        ASSERT_EQ(fmLxCalc, calc.get());
    }
    void TearDown() override
    {
        // Destroys the calculator before the base fixture's teardown runs.
        calc.reset();
        SelectTest::TearDown();
    }

    std::unique_ptr<TfmLxCalc> calc;
};

TEST_F(LxCalcButtonsTest, AddingTheProductStoresACopyAndShowsTheCalculator)
{
    search(QStringLiteral("PD-300"));
    ASSERT_EQ(window->getHinbanData()->hinban, QStringLiteral("PD-300"));
    window->txtDaisuu->setText(QStringLiteral("4"));
    dialogs.messages.clear();
    // Row 3 becomes the current row, so the product is stored there. Column 1 is the column that
    // shows the product number.
    calc->setCurrentCell(1, 3);

    window->btnTouroku->click();

    // Same rooms: no question; the copy sits in the current row and the grid shows it.
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
    EXPECT_EQ(window->getHinbanData()->daisuuOverride, 4);
    EXPECT_EQ(calc->record(3).hinban, QStringLiteral("PD-300"));
    // A different address proves the calculator holds its own copy and not the window's record.
    EXPECT_NE(&calc->record(3), window->getHinbanData());
    EXPECT_EQ(calc->cell(1, 3), QStringLiteral("PD-300"));
    EXPECT_TRUE(calc->isVisible());
    // The window keeps its own record: a later change there leaves the calculator's copy.
    window->getHinbanData()->hinban = QStringLiteral("CHANGED");
    EXPECT_EQ(calc->record(3).hinban, QStringLiteral("PD-300"));
}

// When the current row 2 is occupied, the overwrite question is asked once. Yes replaces row 2, No
// uses the first empty row, and Cancel stores nothing. The calculator is shown in all three cases.
TEST_F(LxCalcButtonsTest, AddingAsksAsTheCalculatorDoes)
{
    struct Case {
        const char* name;
        int answer;
        int row; // where PD-300 ends up, -1 for nowhere
        const char* first; // what row 2 holds afterwards
    };
    const Case cases[] = {
        { "overwrite", kv::mrYes, 2, "PD-300" },
        { "first empty row", kv::mrNo, 1, "VD-10021" },
        { "cancel", kv::mrCancel, -1, "VD-10021" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Rows from 1 up are cleared for each case, so row 1 is the first empty row the No answer
        // fills. Row 0 is left alone.
        for (int r = 1; r < TfmLxCalc::kRecords; ++r)
            calc->clearLxRow(r);
        calc->record(2).hinban = QStringLiteral("VD-10021");
        calc->setCurrentCell(1, 2);
        search(QStringLiteral("PD-300"));
        dialogs.messages.clear();
        dialogs.answers = { c.answer };

        window->btnTouroku->click();

        EXPECT_EQ(dialogs.messages, QStringList { kOverwriteQuestion });
        EXPECT_EQ(calc->record(2).hinban, QString::fromUtf8(c.first));
        // Row 2 is skipped here because its product number was already checked above.
        for (int r = 1; r < TfmLxCalc::kRecords; ++r) {
            if (r != 2) {
                EXPECT_EQ(calc->isFilled(r), r == c.row) << r;
            }
        }
        EXPECT_TRUE(calc->isVisible());
        calc->hide();
    }
}

// The window's width of 7 and ceiling of 50 differ from the calculator's reset room. Both the list
// button and the add button ask once. Only Yes copies the room; No leaves width 10 and ceiling
// reflectance 70.
TEST_F(LxCalcButtonsTest, TheRoomGoesOverOnlyWhenThePlannerSaysYes)
{
    struct Case {
        const char* name;
        bool showList; // the list button, else the add button
        int answer;
        double width; // the calculator's width afterwards
    };
    const Case cases[] = {
        { "list, yes", true, kv::mrYes, 7 },
        { "list, no", true, kv::mrNo, 10 },
        { "add, yes", false, kv::mrYes, 7 },
        { "add, no", false, kv::mrNo, 10 },
    };
    search(QStringLiteral("PD-300"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        calc->room().resetRoom();
        calc->setCurrentCell(1, 1);
        calc->clearLxRow(1);
        window->txtMaguchi->setText(QStringLiteral("7"));
        window->cboxTen->setCurrentText(QStringLiteral("50"));
        ASSERT_TRUE(calc->room().differsFrom(window->room()));
        dialogs.messages.clear();
        dialogs.answers = { c.answer };

        (c.showList ? window->btnLxAveOut : window->btnTouroku)->click();

        EXPECT_EQ(dialogs.messages, QStringList { kRoomQuestion });
        EXPECT_EQ(calc->room().width, c.width);
        // The ceiling reflectance travels with the width: 50 when the room was taken, 70 when it
        // was kept.
        EXPECT_EQ(calc->room().ceilingReflectance, c.width == 7 ? 50 : 70);
        EXPECT_EQ(calc->room().differsFrom(window->room()), c.answer != kv::mrYes);
        // The calculator shows the room it holds.
        EXPECT_EQ(calc->txtMaguchi->text(), kv::formatReal(c.width));
        EXPECT_TRUE(calc->isVisible());
        calc->hide();
    }

    // Equal rooms ask nothing.
    calc->room().copyRoom(window->room());
    dialogs.messages.clear();
    window->btnLxAveOut->click();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_TRUE(calc->isVisible());
}

TEST_F(LxCalcButtonsTest, ClosingTheCatalogueReleasesTheCecLButtons)
{
    // Constructing the settings window registers it as fmSetCecL. Closing the catalogue form must
    // then set every button and label pointer it holds to null.
    TfmSetCecL cecl;
    ASSERT_EQ(fmSetCecL, &cecl);
    ASSERT_NE(cecl.fButtons[0], nullptr);
    data->FormClose();
    for (size_t i = 0; i < cecl.fButtons.size(); ++i) {
        EXPECT_EQ(cecl.fButtons[i], nullptr) << i;
        EXPECT_EQ(cecl.fLabels[i], nullptr) << i;
    }
}

// A declined print dialog writes no file and uses up its queued answer. An accepted one writes a
// single-page PDF and leaves TePaint with no canvas afterwards.
TEST_F(LxCalcButtonsTest, ThePrintButtonPrintsTheSpecSheetOfTheCurrentProduct)
{
    TePaint paint;
    search(QStringLiteral("PD-300"));
    ASSERT_TRUE(window->btnInsatu->isEnabled());
    QPrinter& printer = kv::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = dir.file(QStringLiteral("sheet.pdf"));
    printer.setOutputFileName(path);

    dialogs.printAnswers = { false };
    window->btnInsatu->click();
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(dialogs.printAnswers.empty());

    dialogs.printAnswers = { true };
    window->btnInsatu->click();
    EXPECT_EQ(paint.canvas(), nullptr);
    const QByteArray pdf = kvtest::readBytes(path);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    // The \b keeps "/Type /Pages" from being counted, so only individual page objects are counted.
    EXPECT_EQ(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))), 1);
    // Clears the output file of the printer kv::printer() returns, so later printing does not
    // write into this test's file.
    printer.setOutputFileName(QString());
}

} // namespace
