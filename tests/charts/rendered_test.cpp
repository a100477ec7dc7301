// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the charts of the three sample luminaires as PNG pictures. With
// KV_RENDER_CHARTS=1 they are written to tests/charts/rendered for people to
// look at; otherwise into the test's working folder.
#include "charts/chartPicture.h"
#include "charts/chart_fixture.h"
#include "charts/fmCd.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "charts/lxGeometry.h"

#include <QDir>
#include <QImage>

#include <gtest/gtest.h>

using namespace charttest;

namespace {

QString renderDir(const kvtest::WorkDir& work)
{
    if (qEnvironmentVariable("KV_RENDER_CHARTS") == QLatin1String("1"))
        return kvtest::testDir() + QStringLiteral("/charts/rendered");
    return work.path();
}

// Saves @p image as PNG and checks it reads back unchanged.
void saveAndCheck(const QImage& image, const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
    const QImage back(path);
    ASSERT_EQ(back.size(), image.size());
    EXPECT_EQ(back.convertToFormat(QImage::Format_RGB32), image.convertToFormat(QImage::Format_RGB32));
}

class Rendered : public ChartTest { };

} // namespace

TEST_F(Rendered, CandelaChartsOfTheSamplesInEveryLayout)
{
    const QString dir = renderDir(work);
    hinbanData products[] = { narrowDownlight(), widePanel(), asymmetricUplight() };
    TfmCd window;
    for (hinbanData& p : products) {
        window.setCdHinban(p);
        window.setCdWidth(250);
        for (int layout = 0; layout < 5; ++layout) {
            window.cdLayout = layout;
            window.drawCd();
            saveAndCheck(
                window.imgCd->image(), dir + QStringLiteral("/cd_%1_CD%2.png").arg(p.haikouCode).arg(layout + 1));
        }
    }
}

TEST_F(Rendered, IsoluxDiagramsOfTheSamplesInEveryType)
{
    const QString dir = renderDir(work);
    hinbanData products[] = { narrowDownlight(), widePanel(), asymmetricUplight() };
    TfmLxLine window;
    for (hinbanData& p : products) {
        window.setLxLineHinban(p);
        window.setLxLineWidth(350);
        for (int type = 0; type < 4; ++type) {
            window.lxType = type;
            window.drawLxLine();
            saveAndCheck(window.imgLx->image(),
                dir + QStringLiteral("/lx_%1_%2.png").arg(p.haikouCode, QLatin1String(lxchart::kTypes[type].code)));
        }
    }
}

TEST_F(Rendered, UtilisationFactorTableOfTheWidePanel)
{
    hinbanData p = widePanel();
    TfmRitu window;
    window.setRituHinban(p);
    window.drawRitu();
    saveAndCheck(window.imgRitu->image(), renderDir(work) + QStringLiteral("/ritu_PNL30.png"));
}
