// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet window's print commands: the options dialog, which layout each
// command prints, the empty MLIT print, both prints on a PDF printer (with
// their first pages rendered for people to look at) and the MLIT print's
// counts after an edit and a save.
#include "core/paint/tePaint.h"
#include "platform/gui/printer.h"
#include "sheet/documentCommands.h"
#include "sheet/documentFakes.h"
#include "sheet/gui_support.h"
#include "sheet/kalvistaMain.h"
#include "sheet/print/insatuForm.h"
#include "sheet/print/sheetPrint.h"
#include "sheet/print_fixture.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QPrinter>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

namespace {

using C = SheetColumns;
using kvtest::printProduct;
using kvtest::printRoom;

// Members are built in declaration order, so the window exists before the options dialog that
// takes it as parent, and the dialog is destroyed first.
class PrintCommands : public ::testing::Test {
protected:
    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    TeHaikou engine;
    TePaint paint;
    kvtest::FakeCatalogue cat = kvtest::FakeCatalogue::standard();
    TfmKalvista window;
    TfmInsatu insatu { &window };

    void SetUp() override
    {
        engine.FormCreate();
        // Document loading and saving go through the fake catalogue, so the save tests never need
        // a real product database.
        kv::installDocumentIo(window, &cat);
    }
    void TearDown() override
    {
        // kv::printer() keeps its settings between calls, so the output file is cleared here;
        // otherwise a later test would write into this test's work folder. The modified flag is
        // cleared as well.
        window.setModified(false);
        kv::printer().setOutputFileName(QString());
    }

    /** Rooms with one luminaire each in rows 1.. (kind 10). */
    void fill(int rooms)
    {
        SheetModel& sheet = *window.sheet();
        for (int r = 1; r <= rooms; ++r) {
            // Each row 1..rooms holds both a room and its luminaire on the same record;
            // refreshSheet is what makes them show in the grid.
            sheet.record(r)->setRoom(printRoom(QStringLiteral("室%1").arg(r)));
            sheet.record(r)->setHinban(printProduct(QStringLiteral("DL-%1").arg(r)));
        }
        window.refreshSheet();
    }

    /** Runs @p command, answering the options dialog with @p ok, and says which layout it started. */
    QString run(const std::function<void()>& command, bool ok = true)
    {
        // Exactly one options dialog is expected per command; it is confirmed or cancelled as @p
        // ok says, and a second dialog would fail the test by its title.
        kvtest::ModalAnswerer answer;
        answer.push([ok](QWidget* d) {
            auto* options = qobject_cast<TfmInsatu*>(d);
            ASSERT_NE(options, nullptr);
            (ok ? options->btnOk : options->btnCancel)->click();
        });
        dialogs.messages.clear();
        // If a print dialog is asked for, it is answered with cancel, so nothing is printed;
        // asking consumes the one queued answer.
        dialogs.printAnswers = { false };
        command();
        EXPECT_EQ(answer.answered(), 1);
        // On an empty sheet the standard print asks for a printer, the MLIT one only says there is nothing.
        const bool asked = dialogs.printAnswers.empty();
        const bool told = dialogs.messages == QStringList { QStringLiteral("印刷するデータがありません") };
        if (asked && !told)
            return QStringLiteral("standard");
        if (told && !asked)
            return QStringLiteral("mlit");
        if (!asked && dialogs.messages.isEmpty())
            return QStringLiteral("none");
        return QStringLiteral("?");
    }
};

TEST_F(PrintCommands, OptionsDialogStartsWithTheStandardLayoutAndProductNumbers)
{
    EXPECT_EQ(fmInsatu, &insatu);
    EXPECT_EQ(insatu.windowTitle(), QStringLiteral("印刷"));
    // The dialog opens with the standard layout and product-number notation checked, and the
    // layout choice is shown while its label is hidden.
    EXPECT_EQ(insatu.size(), QSize(404, 171));
    EXPECT_TRUE(insatu.rbtnInsatuA->isChecked());
    EXPECT_TRUE(insatu.rbtnHinbanOn->isChecked());
    EXPECT_FALSE(insatu.gboxShiyou->isHidden());
    EXPECT_TRUE(insatu.labShiyou->isHidden());
    const std::pair<QAbstractButton*, const char*> captions[] = { { insatu.rbtnInsatuA, "通常印刷" },
        { insatu.rbtnInsatuB, "国交省フォーマット" }, { insatu.rbtnHinbanOn, "品番表記\u3000あり" },
        { insatu.rbtnHinbanOff, "品番表記なし（名称表記）" }, { insatu.btnOk, "印刷" }, { insatu.btnCancel, "ｷｬﾝｾﾙ" } };
    for (const auto& [button, caption] : captions)
        EXPECT_EQ(button->text(), QString::fromUtf8(caption));
    EXPECT_EQ(insatu.gboxShiyou->title(), QStringLiteral("印刷仕様"));
    EXPECT_EQ(insatu.GroupBox2->title(), QStringLiteral("品番表記"));

    struct Case {
        int mode, showChoice;
        const char* label;
        bool choiceShown;
    };
    // With showChoice at 0 the label names the layout the mode selects: modes 2 and 7 name the
    // MLIT format and 1 the standard one. Mode 0 with showChoice 1 shows the radio group and hides
    // the label instead.
    for (const Case& c : { Case { 2, 0, "国交省フォーマット", false }, Case { 7, 0, "国交省フォーマット", false },
             Case { 1, 0, "通常印刷", false }, Case { 0, 1, "通常印刷", true } }) {
        insatu.setInsatuMode(c.mode, c.showChoice);
        EXPECT_EQ(insatu.labShiyou->text(), QString::fromUtf8(c.label)) << c.mode;
        EXPECT_EQ(insatu.gboxShiyou->isHidden(), !c.choiceShown) << c.mode;
        EXPECT_EQ(insatu.labShiyou->isHidden(), c.choiceShown) << c.mode;
    }
}

TEST_F(PrintCommands, DialogResults)
{
    struct Case {
        const char* name;
        std::function<void(TfmInsatu&)> answer;
        int result;
    };
    // Only the print button gives 1; the cancel button, closing by the frame and Escape all give
    // 2.
    const Case cases[] = {
        { "print", [](TfmInsatu& d) { d.btnOk->click(); }, 1 },
        { "cancel", [](TfmInsatu& d) { d.btnCancel->click(); }, 2 },
        { "closed by the frame", [](TfmInsatu& d) { d.close(); }, 2 },
        { "Escape", [](TfmInsatu& d) { kvtest::pressKey(&d, Qt::Key_Escape); }, 2 },
    };
    for (const Case& c : cases) {
        // A fresh answerer in each pass gives each exec its own single handler.
        kvtest::ModalAnswerer answer;
        answer.push([&](QWidget* d) { c.answer(*static_cast<TfmInsatu*>(d)); });
        EXPECT_EQ(insatu.exec(), c.result) << c.name;
    }
}

TEST_F(PrintCommands, MenusFixTheLayoutTheButtonFollowsTheRadio)
{
    window.setModified(true);
    QAction* standard = window.menuAction(QStringLiteral("印刷(&P)..."));
    QAction* mlit = window.menuAction(QStringLiteral("国交省フォーマット印刷 "));
    QPushButton* button = window.button(QStringLiteral("印刷"));
    ASSERT_TRUE(standard && mlit && button);
    ASSERT_TRUE(standard->isEnabled() && mlit->isEnabled() && button->isEnabled());

    struct Case {
        const char* name;
        std::function<void()> command;
        bool radioMlit;
        const char* printed;
        bool choiceShown;
    };
    // The two menu commands print their own layout whatever the radio says and hide the choice;
    // the button prints whichever layout the radio selects and shows the choice.
    const Case cases[] = {
        { "menu standard, radio MLIT", [&] { standard->trigger(); }, true, "standard", false },
        { "menu MLIT, radio standard", [&] { mlit->trigger(); }, false, "mlit", false },
        { "button, radio standard", [&] { button->click(); }, false, "standard", true },
        { "button, radio MLIT", [&] { button->click(); }, true, "mlit", true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        (c.radioMlit ? insatu.rbtnInsatuB : insatu.rbtnInsatuA)->setChecked(true);
        EXPECT_EQ(run(c.command), QString::fromUtf8(c.printed));
        EXPECT_EQ(insatu.gboxShiyou->isHidden(), !c.choiceShown);
    }
}

TEST_F(PrintCommands, NotationFollowsAConfirmedDialogOnly)
{
    insatu.rbtnHinbanOff->setChecked(true);
    // A cancelled options dialog leaves the notation as it was, even though the radio was switched
    // to names.
    EXPECT_EQ(run([&] { window.Print1Click(); }, false), QStringLiteral("none"));
    EXPECT_TRUE(window.printHinban());
    // Confirmed: the notation is kept even though the print dialog is then cancelled.
    EXPECT_EQ(run([&] { window.Print1Click(); }), QStringLiteral("standard"));
    EXPECT_FALSE(window.printHinban());
    insatu.rbtnHinbanOn->setChecked(true);
    // The MLIT command also takes the notation from the confirmed dialog.
    run([&] { window.printKokudoClick(); });
    EXPECT_TRUE(window.printHinban());
}

TEST_F(PrintCommands, EmptySheetsMlitPrintStartsNoJob)
{
    const QString path = dir.file(QStringLiteral("empty.pdf"));
    kv::printer().setOutputFormat(QPrinter::PdfFormat);
    kv::printer().setOutputFileName(path);
    // The queued print answer is still there afterwards, which proves that no print dialog was
    // asked for.
    dialogs.printAnswers = { true };
    window.printMlit();
    EXPECT_EQ(dialogs.messages, QStringList { QStringLiteral("印刷するデータがありません") });
    EXPECT_EQ(dialogs.printAnswers.size(), 1u); // no print dialog either
    EXPECT_FALSE(QFile::exists(path));
}

/** The pages of a PDF file, counted by their page objects. */
int pdfPages(const QByteArray& pdf)
{
    // The \b keeps "/Type /Pages", the page-tree object, from being counted as a page.
    return int(QString::fromLatin1(pdf).count(QRegularExpression(QStringLiteral("/Type\\s*/Page\\b"))));
}

TEST_F(PrintCommands, BothPrintsOnAPdfPrinterLandscapeWithThePrinterGivenBack)
{
    fill(40); // standard: 2 pages of 29 and 11 rows; MLIT: 17 + 17 + 6 lines
    window.setKenmei(QStringLiteral("本社ビル"));
    window.setTantou(QStringLiteral("山田"));
    window.setDateText(QStringLiteral("2026/12/12"));
    QPrinter& printer = kv::printer();
    printer.setOutputFormat(QPrinter::PdfFormat);
    // The printer is set to portrait beforehand, so the check after printing shows that the
    // landscape print hands the caller's orientation back.
    printer.setPageOrientation(QPageLayout::Portrait);

    struct Case {
        const char* name;
        std::function<void()> print;
        int pages;
    };
    const Case cases[] = {
        { "standard", [&] { window.printStandard(); }, 2 },
        { "mlit", [&] { window.printMlit(); }, 3 },
    };
    const QString pdftoppm = QStandardPaths::findExecutable(QStringLiteral("pdftoppm"));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QStringLiteral("print_%1.pdf").arg(QString::fromUtf8(c.name)));
        printer.setOutputFileName(path);
        dialogs.printAnswers = { false };
        c.print();
        // The first run answers the print dialog with cancel, and no file may appear; the second
        // run answers it with OK.
        EXPECT_FALSE(QFile::exists(path)); // a cancelled print dialog prints nothing

        dialogs.printAnswers = { true };
        c.print();
        EXPECT_EQ(printer.pageLayout().orientation(), QPageLayout::Portrait);
        // The drawing context's canvas is released once the print ends.
        EXPECT_EQ(paint.canvas(), nullptr);
        const QByteArray pdf = kvtest::readBytes(path);
        ASSERT_TRUE(pdf.startsWith("%PDF"));
        EXPECT_EQ(pdfPages(pdf), c.pages);
        // 842 by 595 points is A4 in landscape; fractional widths are accepted.
        EXPECT_TRUE(QRegularExpression(QStringLiteral("/MediaBox\\s*\\[0 0 842(\\.\\d+)? 595"))
                        .match(QString::fromLatin1(pdf))
                        .hasMatch());

        // The file opens: its first page rendered, landscape and not blank.
        if (pdftoppm.isEmpty())
            GTEST_SKIP() << "pdftoppm (poppler-utils) is not installed";
        const QString stem = dir.file(QStringLiteral("page_%1").arg(QString::fromUtf8(c.name)));
        // Only page 1 is rendered, at 100 dpi, into a single file named stem.png.
        ASSERT_EQ(QProcess::execute(pdftoppm,
                      { QStringLiteral("-png"), QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-f"),
                          QStringLiteral("1"), QStringLiteral("-l"), QStringLiteral("1"), QStringLiteral("-singlefile"),
                          path, stem }),
            0);
        const QImage image(stem + QStringLiteral(".png"));
        ASSERT_FALSE(image.isNull());
        EXPECT_GT(image.width(), image.height());
        // Every second pixel in both directions is sampled; more than 1000 dark samples (gray
        // below 128) count as a page that is not blank.
        int dark = 0;
        for (int y = 0; y < image.height(); y += 2)
            for (int x = 0; x < image.width(); x += 2)
                dark += qGray(image.pixel(x, y)) < 128;
        EXPECT_GT(dark, 1000);
        // With KV_RENDER_SHEET=1 the rendered page replaces the copy kept under the test data
        // folder, for people to look at.
        if (qEnvironmentVariable("KV_RENDER_SHEET") == QLatin1String("1")) {
            const QString committed
                = kvtest::testDir() + QStringLiteral("/sheet/rendered/print_%1.png").arg(QString::fromUtf8(c.name));
            QFile::remove(committed);
            EXPECT_TRUE(QFile::copy(stem + QStringLiteral(".png"), committed));
        }
    }
}

TEST_F(PrintCommands, MlitPrintAfterEditingEAndSavingShowsTheSheetsCounts)
{
    fill(1);
    const QString before = window.sheet()->cell(C::ColDaisuu, 1);
    // Raising the target lux changes the computed count, and the assertion below makes sure the
    // edit had an effect before anything is saved.
    window.sgSetEditText(C::ColTargetLux, 1, QStringLiteral("1500"));
    const int count = window.getEffectiveDaisuu(1);
    ASSERT_NE(window.sheet()->cell(C::ColDaisuu, 1), before);
    window.setDocumentPath(dir.file(QStringLiteral("plan.kvsd")));
    window.Save1Click();
    ASSERT_TRUE(QFile::exists(dir.file(QStringLiteral("plan.kvsd"))));

    kv::RecordingCanvas canvas(600);
    paint.setCanvas(&canvas);
    // The MLIT print is drawn straight onto the recording canvas instead of a printer, so each
    // text's position can be read back.
    kv::MlitSheetPrint print(*window.sheet(), { window.kenmei(), window.tantou(), window.dateText(), true });
    ASSERT_EQ(print.drawPages({}), 1);
    paint.setCanvas(nullptr);
    // Print columns 21 (lamps) and 23 (luminaires) on the first line.
    const auto at = [&](double edgeMm) {
        for (const auto& r : canvas.recordsOf(kv::RecordingCanvas::Op::Text))
            if (std::abs(r.points[1].x() - kvtest::PrintFixture::mm(12 + edgeMm - 1)) <= 1
                && std::abs(r.points[1].y() - kvtest::PrintFixture::mm(46)) <= 1)
                return r.text;
        return QString();
    };
    EXPECT_EQ(at(kv::MlitSheetPrint::edge(24)), QString::number(count));
    // The lamp column shows twice the luminaire count for this fixture product.
    EXPECT_EQ(at(kv::MlitSheetPrint::edge(22)), QString::number(2 * count));
    // After the print the sheet's count cell agrees with the printed figure.
    EXPECT_EQ(window.sheet()->cell(C::ColDaisuu, 1), QString::number(count));
}

TEST_F(PrintCommands, MlitPrintKeepsASavedDocumentSaved)
{
    // The print recalculates the sheet; a saved document whose values that
    // does not change stays unmodified, a modified one stays modified.
    struct Case {
        const char* name;
        bool save;
    };
    const Case cases[] = { { "saved", true }, { "modified", false } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from a new sheet, so the previous case's save or modification does not
        // carry over.
        window.newSheet();
        fill(3);
        window.setDocumentPath(dir.file(QStringLiteral("saved.kvsd")));
        window.setModified(true);
        if (c.save)
            window.Save1Click();
        ASSERT_EQ(window.isModified(), !c.save);
        const QString path = dir.file(QStringLiteral("mlit_%1.pdf").arg(QString::fromUtf8(c.name)));
        kv::printer().setOutputFormat(QPrinter::PdfFormat);
        kv::printer().setOutputFileName(path);
        dialogs.printAnswers = { true };
        window.printMlit();
        // The existence check comes first, so that an unmodified result cannot come from a print
        // that never ran.
        ASSERT_TRUE(QFile::exists(path)) << "the print did not run";
        EXPECT_EQ(window.isModified(), !c.save);
    }
}

} // namespace
