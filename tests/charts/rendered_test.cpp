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
#include <QPrinter>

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

TEST_F(Rendered, ThreeChartsAtTheirPagePlaces)
{
    // A page picture at 100 dots per inch: the three charts where the
    // luminaire sheet prints them.
    hinbanData p = asymmetricUplight();
    TfmCd cd;
    TfmLxLine lx;
    TfmRitu ritu;
    QImage page(827, 1169, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(qRound(100 / 0.0254));
    page.setDotsPerMeterY(qRound(100 / 0.0254));
    {
        kv::PainterCanvas canvas(page);
        ePaint->setCanvas(&canvas);
        cd.setCdHinban(p);
        cd.drawCdAt(15, 110, 50);
        lx.setLxLineHinban(p);
        lx.drawLxLineAt(70, 110, 70, 1);
        ritu.setRituHinban(p);
        ritu.drawRituAt(14, 190, 180);
    }
    EXPECT_EQ(ePaint->canvas, nullptr) << "the finished page canvas is unbound";
    // Ink inside each chart's area, none in the top margin.
    const auto inked = [&page](QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += page.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        return n;
    };
    const double k = 100 / 25.4;
    EXPECT_GT(inked(QRect(int(15 * k), int(110 * k), int(50 * k), int(50 * k))), 500);
    EXPECT_GT(inked(QRect(int(70 * k), int(110 * k), int(70 * k), int(50 * k))), 500);
    EXPECT_GT(inked(QRect(int(14 * k), int(190 * k), int(180 * k), int(60 * k))), 500);
    EXPECT_EQ(inked(QRect(0, 0, 827, int(80 * k))), 0);
    saveAndCheck(page, renderDir(work) + QStringLiteral("/page_ASU03.png"));
}

TEST_F(Rendered, CandelaPrintOfATwoLampLuminaire)
{
    // The print's heading "LED 20W (x2)" beside the unit, at 300 dots per inch.
    hinbanData p = narrowDownlight();
    p.lampNameEn = QStringLiteral("LED 20W");
    p.lampCount = 2;
    TfmCd cd;
    QImage page(int(70 / 25.4 * 300), int(70 / 25.4 * 300), QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(qRound(300 / 0.0254));
    page.setDotsPerMeterY(qRound(300 / 0.0254));
    {
        kv::PainterCanvas canvas(page);
        ePaint->setCanvas(&canvas);
        cd.setCdHinban(p);
        cd.drawCdAt(10, 5, 50);
    }
    saveAndCheck(page, renderDir(work) + QStringLiteral("/cd_print_NDL12_2lamps.png"));
}

TEST_F(Rendered, UtilisationFactorPrintKeepsEveryRowRule)
{
    // The table as the luminaire sheet prints it, 180 mm wide, at 300 dots
    // per inch: the white boxes behind the numbers stay inside their rows,
    // so every horizontal rule is unbroken from end to end.
    hinbanData p = widePanel();
    TfmRitu ritu;
    ritu.setRituHinban(p);
    const int dpi = 300;
    QImage page(int(200 / 25.4 * dpi), int(90 / 25.4 * dpi), QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.setDotsPerMeterY(qRound(dpi / 0.0254));
    std::vector<int> rules;
    int left = 0;
    int right = 0;
    {
        kv::PainterCanvas canvas(page);
        ePaint->setCanvas(&canvas);
        ritu.drawRituAt(10, 10, 180);
        for (int y = 0; y <= 280; y += 20)
            rules.push_back(ePaint->toDeviceY(y));
        rules.push_back(ePaint->toDeviceY(58));
        left = ePaint->toDeviceX(0);
        right = ePaint->toDeviceX(701);
    }
    ASSERT_GT(right - left, 1000);
    for (const int y : rules) {
        ASSERT_GE(y, 0);
        ASSERT_LT(y, page.height());
        int broken = 0;
        for (int x = left; x < right; ++x)
            broken += qGray(page.pixel(x, y)) > 128 ? 1 : 0;
        EXPECT_EQ(broken, 0) << "rule at device row " << y;
    }
    saveAndCheck(page, renderDir(work) + QStringLiteral("/ritu_print_PNL30.png"));
}

TEST_F(Rendered, ChartsPrintOnAPdfPrinter)
{
    hinbanData p = widePanel();
    TfmCd cd;
    TfmLxLine lx;
    TfmRitu ritu;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    const QString path = work.file(QStringLiteral("sheet.pdf"));
    printer.setOutputFileName(path);
    {
        kv::PrinterCanvas canvas(printer);
        ASSERT_TRUE(canvas.isActive());
        ePaint->setCanvas(&canvas);
        cd.setCdHinban(p);
        cd.drawCdAt(15, 110, 50);
        lx.setLxLineHinban(p);
        lx.drawLxLineAt(70, 110, 70, 1);
        ritu.setRituHinban(p);
        ritu.drawRituAt(14, 190, 180);
    }
    EXPECT_EQ(ePaint->canvas, nullptr);
    const QByteArray pdf = kvtest::readBytes(path);
    EXPECT_TRUE(pdf.startsWith("%PDF"));
    EXPECT_GT(pdf.size(), 5000);
}
