// SPDX-License-Identifier: GPL-3.0-or-later
// A product of the sample catalogue opens the program's three chart windows.
#include "catalogue/chartWindows.h"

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

#include <gtest/gtest.h>

namespace {

// Pixels of a picture that are not white.
int inkedPixels(const QImage& image)
{
    int n = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            n += (image.pixel(x, y) & 0xFFFFFF) != 0xFFFFFF;
    return n;
}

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

    void SetUp() override { data.FormCreate(); }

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
    ASSERT_EQ(fmCd, &cd);
    hinbanData p = sample(QStringLiteral("KVD1010"));
    EXPECT_FALSE(TProgramChartWindows::instance().isCdVisible());

    data.showCd(p);
    data.showLxLine(p, p.lumens > 0 ? p.lumens : 1000);
    data.showRitu(p);

    EXPECT_TRUE(cd.isVisible());
    EXPECT_TRUE(lx.isVisible());
    EXPECT_TRUE(ritu.isVisible());
    EXPECT_EQ(cd.windowTitle(), QStringLiteral("配光曲線 [KVD1010]"));
    EXPECT_GT(inkedPixels(cd.imgCd->image()), 1000);
    EXPECT_GT(inkedPixels(lx.imgLx->image()), 1000);
    EXPECT_GT(inkedPixels(ritu.imgRitu->image()), 1000);
}

TEST_F(SampleCharts, RefreshFollowsAnotherProductOnlyInAVisibleWindow)
{
    hinbanData first = sample(QStringLiteral("KVD1010"));
    data.showCd(first);
    const QImage narrow = cd.imgCd->image().copy();

    hinbanData wide = sample(QStringLiteral("KVD1060"));
    data.refreshCd(wide);
    data.refreshRitu(wide); // the table was never shown: stays hidden
    EXPECT_EQ(cd.windowTitle(), QStringLiteral("配光曲線 [KVD1060]"));
    EXPECT_NE(cd.imgCd->image(), narrow);
    EXPECT_FALSE(ritu.isVisible());
}

} // namespace
