// SPDX-License-Identifier: GPL-3.0-or-later
// The distribution picture and its printed pages for a symmetric and an
// asymmetric layout, checked where the picture matters and written as PNG
// files (to tests/charts/rendered with KV_RENDER_CHARTS=1) for people to judge.
#include "charts/bunpu.h"
#include "charts/bunpuBasket.h"
#include "charts/chartPicture.h"
#include "charts/bunpu_fixture.h"
#include "charts/chart_fixture.h"
#include "charts/fmBunpu.h"
#include "charts/fmBunpuPrint.h"
#include "charts/fmSetLxScale.h"
#include "support/scripted_dialogs.h"

#include <QDir>
#include <QFileInfo>
#include <QImage>

#include <cmath>
#include <functional>

#include <gtest/gtest.h>

using namespace charttest;

namespace {

QString renderDir(const kvtest::WorkDir& work)
{
    if (qEnvironmentVariable("KV_RENDER_CHARTS") == QLatin1String("1"))
        return kvtest::testDir() + QStringLiteral("/charts/rendered");
    return work.path();
}

void save(const QImage& image, const QString& path)
{
    ASSERT_TRUE(QDir().mkpath(QFileInfo(path).path()));
    ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
}

class BunpuRendered : public BunpuWindowTestBase {
protected:
    BunpuRendered()
    {
        roomData r;
        r.setSize(10, 8, 3);
        r.workPlane = 0.8;
        r.roomName = QStringLiteral("事務室");
        r.floor = QStringLiteral("3F");
        layout.setRoom(r);
        window.projectName = QStringLiteral("見本");
        window.personName = QStringLiteral("担当");
        window.dateText = QStringLiteral("2026/12/12");
    }
    hinbanData& addType(hinbanData p, int count)
    {
        hinbanData& t = keepType(std::move(p), count, QStringLiteral("A"));
        t.size = { 150, 0, 0 };
        layout.addHinban(&t);
        return t;
    }

    /** Picture pixel of the centre of plan cell (@p i, @p j), in the picture's mapping. */
    QPoint pixelOfCell(int i, int j)
    {
        engineBunpu.fitBunpuToRect(window.imgBunpu->image().rect(), 0.1);
        const double u = engineBunpu.unitsPerPixel();
        return { paint->toDeviceX(i * u + 0.5), paint->toDeviceY(j * u + 0.5) };
    }

    /**
     * The fraction of room cells in @p colour among those whose value passes
     * @p test, leaving out cells near the walls, under a footprint or on a
     * black line.
     */
    double fractionIn(const QColor& colour, const std::function<bool(double)>& test)
    {
        int n = 0, hit = 0;
        const eRect room = engineBunpu.roomRect();
        const double u = engineBunpu.unitsPerPixel();
        for (int i = 3; (i + 3) * u < room.right; i += 2) {
            for (int j = 3; (j + 3) * u < room.bottom; j += 2) {
                if (!test(engineBunpu.grid(i, j)))
                    continue;
                bool covered = false;
                for (const auto& k : layout.getKiguList())
                    covered = covered || std::hypot(i * u - k->x, j * u - k->y) < 150;
                const QColor pixel = window.imgBunpu->image().pixelColor(pixelOfCell(i, j));
                if (covered || pixel == QColor(Qt::black))
                    continue;
                ++n;
                hit += pixel == colour;
            }
        }
        return n == 0 ? -1 : double(hit) / n;
    }

    /** Renders the printed page in @p mode into a picture at 150 dots per inch. */
    QImage printedPage(int mode)
    {
        QImage page(1754, 1240, QImage::Format_RGB32);
        page.setDotsPerMeterX(qRound(150 / 0.0254));
        page.setDotsPerMeterY(qRound(150 / 0.0254));
        page.fill(Qt::white);
        {
            kv::PainterCanvas canvas(page);
            paint->setCanvas(&canvas);
            window.drawBunpuPage(mode);
            canvas.finish();
        }
        return page;
    }

    void renderAll(const QString& name)
    {
        const QString dir = renderDir(work);
        save(window.imgBunpu->image(), dir + QStringLiteral("/bunpu_%1_screen.png").arg(name));
        const QImage colour = printedPage(0);
        const QImage isolux = printedPage(1);
        save(colour, dir + QStringLiteral("/bunpu_%1_print_colour.png").arg(name));
        save(isolux, dir + QStringLiteral("/bunpu_%1_print_isolux.png").arg(name));
        // The colour page carries the brightest colour, the isolux page none.
        EXPECT_TRUE(colour.pixelColor(int(22 / 25.4 * 150), int(22 / 25.4 * 150)) == QColor(255, 214, 255));
        int pastel = 0;
        for (int y = 0; y < isolux.height(); y += 4)
            for (int x = 0; x < isolux.width(); x += 4)
                pastel += isolux.pixelColor(x, y) == QColor(255, 214, 255);
        EXPECT_EQ(pastel, 0);
    }
};

TEST_F(BunpuRendered, SymmetricLayout)
{
    addType(narrowDownlight(), 12);
    ASSERT_TRUE(window.setBunpuData(&layout));
    const QImage& picture = window.imgBunpu->image();
    // Outside the room the picture stays white.
    EXPECT_EQ(picture.pixelColor(730, 5), QColor(Qt::white));
    EXPECT_EQ(picture.pixelColor(60, 300), QColor(Qt::white));
    // Cells of the second level in its colour (the brightest lie under the footprints).
    const auto& levels = engineBunpu.levels;
    EXPECT_GT(fractionIn(QColor(255, 219, 219), [&](double v) { return v > levels[1] * 1.02 && v < levels[0] * 0.98; }),
        0.85);
    // The brightest level lies right under the luminaires, and each luminaire has one of the two brightest.
    const double u = engineBunpu.unitsPerPixel();
    int brightest = 0;
    for (int i = 0; i * u < 10000; ++i) {
        for (int j = 0; j * u < 8000; ++j) {
            if (engineBunpu.grid(i, j) < levels[0])
                continue;
            ++brightest;
            double nearest = 1e9;
            for (const auto& k : layout.getKiguList())
                nearest = std::min(nearest, std::hypot(i * u - k->x, j * u - k->y));
            ASSERT_LT(nearest, 400) << i << "," << j;
        }
    }
    EXPECT_GT(brightest, 0);
    for (const auto& k : layout.getKiguList())
        EXPECT_GE(engineBunpu.grid(int(k->x / u), int(k->y / u)), levels[1]) << k->x << "," << k->y;
    renderAll(QStringLiteral("symmetric"));

    // Levels above the darkest parts of the room: those parts turn white.
    engineBunpu.levels
        = { levels[0] * 4, levels[0] * 3, levels[0] * 2, levels[0] * 1.5, levels[0] * 1.2, levels[0], 0 };
    const std::array<double, 7> raised = engineBunpu.levels;
    engineBunpu.redrawBunpu();
    engineBunpu.endDrawing();
    EXPECT_GT(fractionIn(QColor(Qt::white), [&](double v) { return v < raised[5] * 0.98; }), 0.85);
    save(window.imgBunpu->image(), renderDir(work) + QStringLiteral("/bunpu_symmetric_screen_high_levels.png"));
}

TEST_F(BunpuRendered, AsymmetricLayout)
{
    addType(asymmetricUplight(), 6).lumens = 8000;
    ASSERT_TRUE(window.setBunpuData(&layout));
    // The forward-throwing luminaires light the +x side of each one more than the -x side.
    const double u = engineBunpu.unitsPerPixel();
    for (const auto& k : layout.getKiguList()) {
        const int i = int(k->x / u), j = int(k->y / u);
        EXPECT_GT(engineBunpu.grid(i + 35, j), engineBunpu.grid(i - 35, j)) << k->x << "," << k->y;
    }
    EXPECT_GT(fractionIn(QColor(255, 214, 255), [&](double v) { return v > engineBunpu.levels[0] * 1.02; }), 0.85);
    renderAll(QStringLiteral("asymmetric"));
}

} // namespace
