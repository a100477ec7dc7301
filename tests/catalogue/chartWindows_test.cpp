// SPDX-License-Identifier: GPL-3.0-or-later
// A product of the sample catalogue opens the program's three chart windows,
// and the open windows follow what the planner types in the selection window.
#include "catalogue/chartWindows.h"

#include "catalogue/selectHinban.h"
#include "catalogue/veskData.h"
#include "charts/chartPicture.h"
#include "charts/fmCd.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "core/haikouTool.h"
#include "core/paint/tePaint.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTabWidget>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Pixels of a picture that are not white.
int inkedPixels(const QImage& image)
{
    // Counts the pixels whose colour is anything but white. The mask drops the alpha byte, so a
    // transparent white pixel still counts as white: a 10 x 10 white picture with one black dot
    // gives 1.
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

// Each test gets the three chart windows, the engine, the painter and the catalogue as members.
// They are built in declaration order and destroyed in reverse, so the catalogue goes first. The
// first test relies on the global fmCd pointing at this fixture's cd once it exists.
class SampleCharts : public ::testing::Test {
protected:
    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    TeHaikou engine;
    TePaint paint;
    TfmCd cd;
    TfmLxLine lx;
    TfmRitu ritu;
    TfmVeskData data;

    // Loads the catalogue before each test; sample() and the derived fixture's window read from
    // it.
    void SetUp() override { data.FormCreate(); }

    // Fills a record from the first row findLampRows gives for @p hinban, which is the product's
    // first lamp option. Row numbers come back as strings and are turned into ints.
    hinbanData sample(const QString& hinban)
    {
        hinbanData p;
        const QStringList rows = data.findLampRows(hinban);
        EXPECT_FALSE(rows.isEmpty()) << hinban.toStdString();
        if (!rows.isEmpty()) { // the next products still load after a missing one
            EXPECT_TRUE(data.setHinbanRow(rows.first().toInt(), p));
        }
        return p;
    }
};

TEST_F(SampleCharts, ShowOpensEachWindowOnTheProduct)
{
    // The show calls below act on whatever fmCd points to, so this checks they reach the fixture's
    // window.
    ASSERT_EQ(fmCd, &cd);
    hinbanData p = sample(QStringLiteral("KVD1010"));
    EXPECT_FALSE(TProgramChartWindows::instance().isCdVisible());

    data.showCd(p);
    // The isoluxes need a flux: a product without one (lumens 0) is drawn for 1000 lm.
    data.showLxLine(p, p.lumens > 0 ? p.lumens : 1000);
    data.showRitu(p);

    EXPECT_TRUE(cd.isVisible());
    EXPECT_TRUE(lx.isVisible());
    EXPECT_TRUE(ritu.isVisible());
    EXPECT_EQ(cd.windowTitle(), QStringLiteral("配光曲線 [KVD1010]"));
    // More than 1000 inked pixels tells a drawn chart from a blank or nearly blank picture.
    EXPECT_GT(inkedPixels(cd.imgCd->image()), 1000);
    EXPECT_GT(inkedPixels(lx.imgLx->image()), 1000);
    EXPECT_GT(inkedPixels(ritu.imgRitu->image()), 1000);
}

TEST_F(SampleCharts, RefreshFollowsAnotherProductOnlyInAVisibleWindow)
{
    hinbanData first = sample(QStringLiteral("KVD1010"));
    data.showCd(first);
    // copy() keeps the old pixels, so the comparison below still holds them if the picture is
    // redrawn in place.
    const QImage narrow = cd.imgCd->image().copy();

    hinbanData wide = sample(QStringLiteral("KVD1060"));
    data.refreshCd(wide);
    // refreshRitu on a hidden window must not open it, which the last check confirms.
    data.refreshRitu(wide); // the table was never shown: stays hidden
    EXPECT_EQ(cd.windowTitle(), QStringLiteral("配光曲線 [KVD1060]"));
    EXPECT_NE(cd.imgCd->image(), narrow);
    EXPECT_FALSE(ritu.isVisible());
}

// ---- Open charts follow the selection window ----------------------------------

// Types @p text over the whole content of @p edit, key by key, as a planner
// does: each key goes to the widget that has the focus then.
void typeOver(QLineEdit* edit, const QString& text)
{
    // The planner comes back to the window after whatever opened before.
    QApplication::processEvents();
    // The window is made active before the box takes the focus. selectAll makes the first key
    // replace the whole content, so "2475" over "4950" gives "2475", not "49502475".
    QApplication::setActiveWindow(edit->window());
    edit->setFocus();
    edit->selectAll();
    for (const QChar c : text) {
        // An ASSERT in this helper only returns from typeOver, so the calling test goes on and
        // fails at its own check of the box's text.
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        // toLatin1 sends each character as a plain key, which suits the digits and letters these
        // tests type.
        QTest::keyClick(focus, c.toLatin1());
        // Running the queued events after each key lets the open charts follow every intermediate
        // value before the next key comes.
        QApplication::processEvents();
    }
}

// One program to run the selection window in. The name is what PrintTo prints and what the
// instantiation's lambda appends to each test's name.
struct Program {
    const char* name;
    TfmWeb::Program program;
};

// Lets gtest print a parameter by its name rather than its bytes. gtest finds it through
// argument-dependent lookup, so it is never called directly.
[[maybe_unused]] void PrintTo(const Program& c, std::ostream* out)
{
    *out << c.name;
}

// The selection window of either program over the sample catalogue, with the program's chart windows.
class OpenCharts : public SampleCharts, public ::testing::WithParamInterface<Program> {
protected:
    // The catalogue is loaded before the window is built, and messages from building it are
    // dropped. The checks of dialogs.messages then see only what the test's own steps raised.
    void SetUp() override
    {
        SampleCharts::SetUp();
        window = std::make_unique<TfmSelectHinban>(nullptr, GetParam().program);
        window->show();
        dialogs.messages.clear();
    }
    // Destroys the selection window explicitly while the chart windows and the catalogue it used
    // still exist.
    void TearDown() override { window.reset(); }

    /** What the open window @p picture shows now, and what it shows when its button opens it afresh. */
    static std::pair<QImage, QImage> shownAndFresh(const ChartPicture* picture, QPushButton* button)
    {
        // The picture is copied before the click because the click opens the window afresh and
        // redraws the same picture. Comparing both shows whether the open window was already up to
        // date.
        const QImage shown = picture->image().copy();
        QTest::mouseClick(button, Qt::LeftButton);
        return { shown, picture->image().copy() };
    }

    std::unique_ptr<TfmSelectHinban> window;
};

TEST_P(OpenCharts, TheIsoluxDiagramFollowsTheFluxTypedOnTheProductPage)
{
    TfmSelectHinban& w = *window;
    typeOver(w.txtHinban, QStringLiteral("KVL8012"));
    // Return runs the product number search, which fills the lamp list.
    QTest::keyClick(w.txtHinban, Qt::Key_Return);
    const QList<QListWidgetItem*> lamps = w.lbLamp->findItems(QStringLiteral("FHF32EX-N"), Qt::MatchExactly);
    ASSERT_EQ(lamps.size(), 1);
    // Clicks go to the list's viewport at the centre of the item's rectangle, as a mouse would
    // land on the item.
    QTest::mouseClick(w.lbLamp->viewport(), Qt::LeftButton, {}, w.lbLamp->visualItemRect(lamps[0]).center());
    ASSERT_EQ(w.getHinbanData()->lampCount, 4);
    ASSERT_EQ(w.txtLm->text(), "4950");
    QTest::mouseClick(w.btnLx, Qt::LeftButton);
    QTest::mouseClick(w.btnCd, Qt::LeftButton);
    ASSERT_TRUE(lx.isVisible());
    ASSERT_TRUE(cd.isVisible());
    const QImage full = lx.imgLx->image().copy();

    // Half the lamp flux the product page showed: 4950 / 2 = 2475.
    typeOver(w.txtLm, QStringLiteral("2475"));
    ASSERT_EQ(w.txtLm->text(), "2475") << "every key reached the box";
    ASSERT_DOUBLE_EQ(w.getHinbanData()->lumens, 2475);
    // Focus must stay on the selection window while the open chart windows redraw.
    EXPECT_EQ(QApplication::activeWindow(), &w) << "the charts follow without taking the focus";
    const auto [shown, fresh] = shownAndFresh(lx.imgLx, w.btnLx);
    EXPECT_NE(shown, full);
    EXPECT_EQ(shown, fresh) << "the open diagram shows the flux typed, as when it is opened again";
    // Opened again, it names the luminaire's flux and half the illuminance at 2 m.
    kv::RecordingCanvas canvas;
    lx.drawLxLineOn(canvas);
    // Gathers every text the diagram drew on a recording canvas, so the flux label can be searched
    // for.
    const QStringList drawn = [&] {
        QStringList t;
        for (const auto& r : canvas.recordsOf(kv::RecordingCanvas::Op::Text))
            t << r.text;
        return t;
    }();
    // The luminaire flux is lamp count times lamp flux: 4 x 2475 = 9900 lm. 19800 lm would be 4 x
    // 4950, the flux before the edit.
    EXPECT_TRUE(drawn.contains(QStringLiteral("9900lm"))) << drawn.join(u'|').toStdString();
    EXPECT_FALSE(drawn.contains(QStringLiteral("19800lm")));
    EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
}

// Under the LM-63 layout, the file's numbers line gives 2 lamps of 1500 lm, 5 vertical angles and
// 1 horizontal angle, which the angle and candela lines below follow. The loaded record's lamp
// count of 2 comes from this line.
TEST_P(OpenCharts, TheChartsFollowTheLampCountAndFluxOfTheIesPage)
{
    TfmSelectHinban& w = *window;
    const QString path = dir.file(QStringLiteral("panel.ies"));
    ASSERT_TRUE(kvtest::writeLines(path,
        { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[LUMCAT]IES-200"), QStringLiteral("TILT=NONE"),
            QStringLiteral("2 1500 1 5 1 1 2 0.6 0.0125 0.1"), QStringLiteral("1 1 36.5"),
            QStringLiteral("0 22.5 45 67.5 90"), QStringLiteral("0"), QStringLiteral("600 520 300 80 0") }));
    w.pCtrlData->setCurrentIndex(TfmSelectHinban::PageIes);
    dialogs.paths = { path };
    QTest::mouseClick(w.btnLoadIes, Qt::LeftButton);
    ASSERT_EQ(w.getHinbanData()->hinban, "IES-200");
    ASSERT_EQ(w.getHinbanData()->lampCount, 2);
    typeOver(w.txtDaisuu, QStringLiteral("4"));
    QTest::mouseClick(w.btnCd, Qt::LeftButton);
    QTest::mouseClick(w.btnLx, Qt::LeftButton);
    ASSERT_TRUE(cd.isVisible());
    ASSERT_TRUE(lx.isVisible());

    // The edits run in order. The second row still expects "lm x 3" because the lamp count typed
    // in the first row stays.
    const struct {
        QLineEdit* edit;
        const char* text;
        const char* lampLabel;
        bool candelaChanges; // the candela chart is per 1000 lm but names the lamp count
    } edits[] = {
        { w.txtLampSuu_ies, "3", "lm x 3", true },
        { w.txtLampLm_ies, "1200", "lm x 3", false },
    };
    // Each round takes its before-images just before its own edit, so the second round measures
    // only the change of flux.
    for (const auto& e : edits) {
        SCOPED_TRACE(e.text);
        const QImage candela = cd.imgCd->image().copy();
        const QImage isolux = lx.imgLx->image().copy();
        const QString quick = w.labLx->text();
        typeOver(e.edit, QString::fromUtf8(e.text));
        ASSERT_EQ(e.edit->text(), QString::fromUtf8(e.text)) << "every key reached the box";
        EXPECT_EQ(w.labLm_ies->text(), QString::fromUtf8(e.lampLabel));
        // The quick illuminance label is checked only when the window is the program's main
        // window.
        if (w.isMainWindow()) {
            EXPECT_NE(w.labLx->text(), quick) << "the quick result follows the edit";
        }
        const auto [cdShown, cdFresh] = shownAndFresh(cd.imgCd, w.btnCd);
        EXPECT_EQ(cdShown, cdFresh);
        // The candela chart changes with the lamp count, whose label it carries, but not with the
        // lamp flux alone.
        EXPECT_EQ(cdShown != candela, e.candelaChanges);
        const auto [lxShown, lxFresh] = shownAndFresh(lx.imgLx, w.btnLx);
        EXPECT_EQ(lxShown, lxFresh);
        EXPECT_NE(lxShown, isolux);
    }
    // The record ends with the last values typed: 3 lamps of 1200 lm.
    EXPECT_EQ(w.getHinbanData()->lampCount, 3);
    EXPECT_DOUBLE_EQ(w.getHinbanData()->lumens, 1200);
}

// Runs every OpenCharts test once for each program, as "Sheet" and "Selection".
INSTANTIATE_TEST_SUITE_P(Programs, OpenCharts,
    ::testing::Values(
        Program { "Sheet", TfmWeb::Program::Kalvista }, Program { "Selection", TfmWeb::Program::Radaredo }),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
