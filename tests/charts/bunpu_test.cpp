// SPDX-License-Identifier: GPL-3.0-or-later
// The distribution engine: grid, point sums against a hand computation,
// symmetry, levels, per-type figures, legend and dimension texts.
#include "charts/bunpu.h"

#include "charts/bunpu_fixture.h"
#include "charts/chart_fixture.h"
#include "core/ies_text.h"

#include <QImage>

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <limits>
#include <tuple>
#include <vector>

using namespace charttest;

namespace {

/** Cd per 1000 lm of the flat test distribution below the luminaire. */
constexpr double kFlat = 100;

/** A product holding a flat downward distribution (kFlat up to 89 degrees, none above). */
hinbanData flatProduct()
{
    // Vertical angles are whole degrees in a single horizontal plane, so the table is the same in
    // every direction.
    iestest::IesFile s;
    s.v = iestest::wholeDegrees();
    s.h = { 0 };
    // Every angle below 90 (0 to 89) holds kFlat, and 90 and above hold 0.
    s.values = { iestest::row([](double g) { return g < 90 ? kFlat : 0.0; }) };
    hinbanData p = iestest::product(iestest::lines(s));
    p.hinban = QStringLiteral("FLAT-1");
    p.lampCount = 1;
    // With 1000 lm and one lamp, a luminaire placed with flux f gives kFlat * f / 1000 cd below
    // it, which inverseSquare relies on.
    p.lumens = 1000;
    p.kiguType = 0;
    p.lampFactor = 1;
    return p;
}

// The work plane is at 0, so a luminaire's z is its height above the plane in millimetres.
class BunpuTest : public ChartTest {
protected:
    BunpuTest()
    {
        roomData r;
        r.setSize(10, 10, 3);
        r.workPlane = 0;
        r.condition = 3; // initial value: maintenance factor 1
        layout.setRoom(r);
        // The engine keeps the layout's address, so types and luminaires added later are seen by
        // each calcBunpu.
        bunpu.setBunpuList(&layout);
        // The six colours go from the highest level to the lowest, matching levelColor and the
        // legend tests below.
        bunpu.setLevelColors({ QColor(255, 214, 255), QColor(255, 219, 219), QColor(255, 239, 224),
            QColor(255, 255, 219), QColor(224, 255, 239), QColor(224, 255, 255) });
    }

    // The room's size is set in metres from millimetres, and its walls are replaced by one
    // rectangle over the whole room.
    void setRoomMm(int w, int d)
    {
        layout.getRoom()->setSize(w / 1000.0, d / 1000.0, 3);
        layout.clearKabe();
        auto kabe = std::make_unique<eKabe>();
        kabe->setRect(0, 0, w, d);
        layout.getKabeList().push_back(std::move(kabe));
    }
    // Each product is owned through a unique_ptr, so the address handed to the layout stays valid
    // when the vector grows.
    hinbanData& addType(hinbanData p, int across, int along)
    {
        types.push_back(std::make_unique<hinbanData>(std::move(p)));
        types.back()->gridCount = { across, along };
        layout.addHinban(types.back().get());
        return *types.back();
    }
    // The layout owns the luminaire; the reference returned lets a test change flux or rotation
    // before recalculating.
    eKigu& place(int type, double x, double y, double z, double flux, double rotation = 0)
    {
        auto k = std::make_unique<eKigu>();
        k->typeIndex = type;
        k->x = x;
        k->y = y;
        k->z = z;
        k->flux = flux;
        k->rotation = rotation;
        layout.getKiguList().push_back(std::move(k));
        return *layout.getKiguList().back();
    }
    /** Maps 1 pixel to @p mm millimetres. */
    void unitsPerPixel(double mm) { paint->setScale(1 / mm, 1 / mm); }
    /** One luminaire of each of the first two types in the middle of a 5 m room, 20 mm a pixel: calculated. */
    bool calcOneOfEachInTheMiddle()
    {
        place(0, 2500, 2500, 2000, 1000);
        place(1, 2500, 2500, 2000, 1000);
        unitsPerPixel(20);
        return bunpu.calcBunpu();
    }

    eList layout;
    std::vector<std::unique_ptr<hinbanData>> types;
    TeBunpu bunpu;
};

/** The flat distribution's illuminance at a plan point from the luminaires of the layout, written out. */
double inverseSquare(const eList& layout, double xMm, double yMm)
{
    // Sums I * cos / d² with cos = h / d, that is I * h / d³, where I = kFlat * flux / 1000. For
    // 1000 lm at 2 m straight above, this gives 100 * 2 / 8 = 25 lx.
    double sum = 0;
    for (const auto& k : layout.getKiguList()) {
        const double dx = (xMm - k->x) / 1000, dy = (yMm - k->y) / 1000, h = k->z / 1000;
        const double d = std::sqrt(dx * dx + dy * dy + h * h);
        const double gamma = std::atan2(std::hypot(dx, dy), h) * 180 / std::numbers::pi;
        // Luminaires at or below the plane (h <= 0) add nothing.
        if (h > 0 && gamma < 89)
            sum += kFlat * (k->flux / 1000) * h / (d * d * d);
    }
    return sum;
}

// 10000 / 25 = 400 cells across the room, plus 14 more, gives 414. Since 413 = 59 * 7, the last
// cell is a computed one.
TEST_F(BunpuTest, TenMetreRoomAtTwentyFiveMillimetresGivesFourHundredFourteenCells)
{
    setRoomMm(10000, 10000);
    addType(flatProduct(), 1, 1);
    place(0, 5000, 5000, 2500, 1000);
    unitsPerPixel(25);
    ASSERT_TRUE(bunpu.calcBunpu());
    EXPECT_EQ(bunpu.nx(), 414);
    EXPECT_EQ(bunpu.ny(), 414);
    EXPECT_DOUBLE_EQ(bunpu.unitsPerPixel(), 25);
    // Computed values only at multiples of 7, the last at 413.
    EXPECT_GT(bunpu.grid(413, 413), 0);
    // calcBunpu alone sets only the cells at multiples of 7. The cells between stay 0 until
    // drawBunpu fills them, as the bilinear test shows.
    EXPECT_GT(bunpu.grid(7, 0), 0);
    EXPECT_EQ(bunpu.grid(8, 0), 0);
    EXPECT_EQ(bunpu.grid(7, 3), 0);
}

/** What of ePaint's drawing state a figure may rely on or set. */
auto drawingState(const TePaint& p)
{
    // Comparing the tuples with == shows a change to any one of these settings.
    return std::make_tuple(p.fixedFontSize(), p.textScale(), p.textOffset(), p.fontScale(), p.scaleX(), p.scaleY(),
        p.unitScale(), p.originX(), p.originY(), p.aciColour(), p.lineWeight(), p.lineTypeName(), p.fontName(),
        p.dxfMode(), p.canvas());
}

TEST_F(BunpuTest, ACalculationLeavesTheDrawingStateAsItWas)
{
    setRoomMm(5000, 5000);
    addType(flatProduct(), 1, 1);
    place(0, 2500, 2500, 2000, 1000);
    unitsPerPixel(20);
    // A figure's settings of text heights as world units, which the calculation must not turn into points.
    paint->startFigure();
    const auto before = drawingState(*paint);
    ASSERT_TRUE(bunpu.calcBunpu());
    EXPECT_TRUE(drawingState(*paint) == before);
    EXPECT_FALSE(paint->fixedFontSize());
}

TEST_F(BunpuTest, PointSumsMatchAnInverseSquareComputation)
{
    setRoomMm(6000, 4000);
    addType(flatProduct(), 2, 2);
    place(0, 1500, 1000, 2200, 1000);
    place(0, 4500, 1000, 2200, 2000);
    place(0, 1500, 3000, 2200, 1000);
    place(0, 4500, 3000, 2200, 3000);
    unitsPerPixel(20);
    ASSERT_TRUE(bunpu.calcBunpu());
    double maximum = 0, minimum = 1e300;
    for (int i = 0; i < bunpu.nx(); i += 7) {
        for (int j = 0; j < bunpu.ny(); j += 7) {
            const double expected = inverseSquare(layout, i * 20.0, j * 20.0);
            // The absolute 1e-12 lets cells where both values are 0 pass.
            ASSERT_NEAR(bunpu.grid(i, j), expected, 1e-9 * expected + 1e-12) << i << "," << j;
            // Only points inside the walls count toward the expected extremes. The grid reaches 14
            // cells beyond the room, and those cells are not part of the per-type figures.
            if (i * 20 < 6000 && j * 20 < 4000) {
                maximum = std::max(maximum, expected);
                minimum = std::min(minimum, expected);
            }
        }
    }
    // With one type, its maximum and minimum equal the overall ones.
    const hinbanData& t = *types[0];
    EXPECT_NEAR(t.bunpuMaximum, maximum, 1e-9 * maximum);
    EXPECT_NEAR(t.bunpuMinimum, minimum, 1e-9 * minimum);
    EXPECT_NEAR(bunpu.maxLx, maximum, 1e-9 * maximum);
    // The overall minimum takes in the margin beyond the walls, where it is lower.
    EXPECT_LT(bunpu.minLx, minimum);
}

TEST_F(BunpuTest, FillBetweenComputedPointsIsTheBilinearValueOfItsFourCorners)
{
    // Luminaires off the centre and of different fluxes, so that no two
    // corners of a block are alike and a wrong corner shows.
    setRoomMm(5000, 3500);
    addType(flatProduct(), 2, 1);
    place(0, 1100, 900, 2400, 1000);
    place(0, 3900, 2600, 1800, 2500);
    unitsPerPixel(20);
    ASSERT_TRUE(bunpu.calcBunpu());
    const int nx = bunpu.nx(), ny = bunpu.ny();
    // The corners are stored at i * ny + j, and only the multiples of 7 are copied, before drawing
    // fills the rest of the grid.
    std::vector<double> corner(size_t(nx) * size_t(ny), 0);
    for (int i = 0; i < nx; i += 7)
        for (int j = 0; j < ny; j += 7)
            corner[size_t(i) * size_t(ny) + size_t(j)] = bunpu.grid(i, j);
    auto at = [&](int i, int j) { return corner[size_t(i) * size_t(ny) + size_t(j)]; };
    kv::RecordingCanvas canvas;
    paint->setCanvas(&canvas);
    // Drawing is what fills the cells between computed points, so the grid is read only after
    // this.
    bunpu.drawBunpu();
    paint->setCanvas(nullptr);
    int checked = 0;
    for (int bx = 0; bx + 8 < nx; bx += 7) {
        for (int by = 0; by + 8 < ny; by += 7) {
            const double p = at(bx, by), q = at(bx + 7, by), r = at(bx, by + 7), s = at(bx + 7, by + 7);
            for (int i = 0; i < 7; ++i) {
                for (int j = 0; j < 7; ++j) {
                    // Cells whose centre lies past the walls stay 0. For example, at 20 mm a cell,
                    // cell 250 has its centre at 5000.5 mm and is left unfilled.
                    const double x = (bx + i) * 20.0 + 0.5, y = (by + j) * 20.0 + 0.5;
                    if (x > 5000 || y > 3500) {
                        ASSERT_EQ(bunpu.grid(bx + i, by + j), 0) << bx + i << "," << by + j;
                        continue;
                    }
                    // For i = 3 the weights are 4/7 for the left corners and 3/7 for the right,
                    // and the same holds in y.
                    const double fx = i / 7.0, fy = j / 7.0;
                    const double expected
                        = p * (1 - fx) * (1 - fy) + q * fx * (1 - fy) + r * (1 - fx) * fy + s * fx * fy;
                    ASSERT_NEAR(bunpu.grid(bx + i, by + j), expected, 1e-9 * expected + 1e-9)
                        << "cell " << bx + i << "," << by + j;
                    ++checked;
                }
            }
        }
    }
    // Every cell of the room's filled blocks was looked at, and each was painted once.
    EXPECT_GT(checked, 200 * 150);
    // Each room cell, corners included, gives exactly one Pixel record.
    EXPECT_EQ(canvas.recordsOf(Op::Pixel).size(), size_t(checked));
}

TEST_F(BunpuTest, ManyLuminairesGiveTheSingleThreadedSumsBitForBit)
{
    // 20 x 20 turned asymmetric luminaires: the rows are shared out among
    // threads, and every cell still holds exactly the sum taken one
    // luminaire after the other with the single-point evaluation.
    setRoomMm(10000, 10000);
    hinbanData& t = addType(asymmetricUplight(), 20, 20);
    for (int a = 0; a < 20; ++a)
        for (int b = 0; b < 20; ++b)
            place(0, 250 + 500 * a, 250 + 500 * b, 2200, 2000, (a + b) % 4 * 90);
    unitsPerPixel(25);
    ASSERT_TRUE(bunpu.calcBunpu());
    // The maintenance factor comes from the engine with the same room and hang-down, so each
    // single-point term is scaled exactly as the grid is.
    engine->setRoomRaised(*layout.getRoom(), t.hangDown);
    const double m = engine->calcMaintenanceFactor(t);
    for (int i = 0; i < bunpu.nx(); i += 7) {
        for (int j = 0; j < bunpu.ny(); j += 7) {
            double sum = 0;
            for (const auto& k : layout.getKiguList()) {
                // Offsets are taken in metres, relative to each luminaire, and the terms are added
                // in list order. ASSERT_EQ then demands the same rounding as the threaded sum.
                engine->setLuminaireRotation(0, 0, k->rotation);
                sum += engine->calcPointIlluminance(
                           (i * 25.0) * 0.001 - k->x * 0.001, (j * 25.0) * 0.001 - k->y * 0.001, k->z * 0.001, k->flux)
                    * m;
            }
            ASSERT_EQ(bunpu.grid(i, j), sum) << i << "," << j;
        }
    }
}

TEST_F(BunpuTest, SymmetricLayoutsGiveSymmetricGrids)
{
    // 9800 x 7000 mm at 25 mm per pixel: 392 x 280 cells inside, the mirror of
    // a computed cell is a computed cell.
    for (const hinbanData& product : { narrowDownlight(), widePanel() }) {
        SCOPED_TRACE(product.hinban.toStdString());
        types.clear();
        layout.clearHinban(0);
        layout.clearKigu();
        setRoomMm(9800, 7000);
        addType(product, 3, 2);
        for (int a = 0; a < 3; ++a)
            for (int b = 0; b < 2; ++b)
                place(0, 9800.0 / 6 * (2 * a + 1), 7000.0 / 4 * (2 * b + 1), 2400, 3000);
        unitsPerPixel(25);
        ASSERT_TRUE(bunpu.calcBunpu());
        // 392 = 56 * 7 and 280 = 40 * 7, so 392 - i and 280 - j are computed cells as well.
        for (int i = 0; i <= 392; i += 7) {
            for (int j = 0; j <= 280; j += 7) {
                const double v = bunpu.grid(i, j);
                ASSERT_GE(v, 0);
                ASSERT_NEAR(v, bunpu.grid(392 - i, j), 1e-9 * v) << i << "," << j;
                ASSERT_NEAR(v, bunpu.grid(i, 280 - j), 1e-9 * v) << i << "," << j;
            }
        }
    }
}

TEST_F(BunpuTest, AverageApproachesTheLumenMethodsDirectPart)
{
    setRoomMm(10000, 10000);
    hinbanData& t = addType(widePanel(), 4, 4);
    for (int a = 0; a < 4; ++a)
        for (int b = 0; b < 4; ++b)
            place(0, 1250 + 2500 * a, 1250 + 2500 * b, 3000, 3000);
    unitsPerPixel(25);
    // With inter-reflection on, bunpuAverage holds the direct part plus a uniform indirect term.
    // Subtracting that term from each cell leaves the direct part alone.
    bunpu.setInterReflection(true);
    ASSERT_TRUE(bunpu.calcBunpu());
    // The direct part: the lumen method in the same room with black surfaces.
    roomData black;
    black.copyRoom(*layout.getRoom());
    black.setReflectances(0, 0, 0);
    // The direct part is taken from the lumen method for the 16 luminaires in a copy of the room
    // whose reflectances are all 0.
    const double direct = engine->calcAverageIlluminance(black, t, 16);
    const double indirect = t.bunpuAverage - direct;
    ASSERT_GT(direct, 0);
    double sum = 0;
    int n = 0;
    for (int i = 0; i * 25 < 10000; i += 7)
        for (int j = 0; j * 25 < 10000; j += 7, ++n)
            sum += bunpu.grid(i, j) - indirect;
    // A point average over a 7-cell spacing only approaches the lumen method, hence the 15 %
    // tolerance.
    EXPECT_NEAR(sum / n, direct, 0.15 * direct);
    EXPECT_DOUBLE_EQ(bunpu.aveLx, t.bunpuAverage);
    EXPECT_NEAR(t.bunpuMinimum - indirect, bunpu.typeGrid(0, 0), 1e-9 * t.bunpuMinimum);
}

TEST_F(BunpuTest, TwoTypesAddTheirAveragesAndIndirectTerms)
{
    setRoomMm(8000, 6000);
    hinbanData& a = addType(widePanel(), 1, 1);
    hinbanData& b = addType(narrowDownlight(), 1, 1);
    place(0, 2000, 3000, 2500, 3000);
    place(1, 6000, 3000, 2500, 1200);
    unitsPerPixel(20);
    bunpu.setInterReflection(false);
    ASSERT_TRUE(bunpu.calcBunpu());
    // Cell (98, 147), at 1960 mm by 2940 mm, is a computed cell, since both indices are multiples
    // of 7.
    const double direct = bunpu.grid(98, 147);
    bunpu.setInterReflection(true);
    ASSERT_TRUE(bunpu.calcBunpu());
    roomData black;
    black.copyRoom(*layout.getRoom());
    black.setReflectances(0, 0, 0);
    const double ca = a.bunpuAverage - engine->calcAverageIlluminance(black, a, 1);
    const double cb = b.bunpuAverage - engine->calcAverageIlluminance(black, b, 1);
    EXPECT_GT(ca, 0);
    EXPECT_GT(cb, 0);
    // Each type's indirect term, its average less its black-room average for one luminaire, is
    // added once and uniformly to the direct value.
    EXPECT_NEAR(bunpu.grid(98, 147), direct + ca + cb, 1e-9 * direct);
    EXPECT_NEAR(bunpu.aveLx, a.bunpuAverage + b.bunpuAverage, 1e-9);
}

TEST_F(BunpuTest, LevelsComeFromTheStepTable)
{
    struct Case {
        int64_t maximum;
        std::array<double, 6> levels;
    };
    // A maximum of 600 up to just below 10 000 000 picks the step whose top level is the largest
    // one not above it. Anything below 400, 0 and negatives included, falls to the 200 step, and
    // anything from 10 000 000 up stays on the top step.
    const Case cases[] = {
        { 750, { 600, 400, 200, 100, 50, 20 } },
        { 599, { 400, 200, 100, 50, 20, 10 } },
        { 600, { 600, 400, 200, 100, 50, 20 } },
        { 400, { 400, 200, 100, 50, 20, 10 } },
        { 399, { 200, 100, 50, 20, 10, 5 } },
        { 0, { 200, 100, 50, 20, 10, 5 } },
        { -5, { 200, 100, 50, 20, 10, 5 } },
        { 9'999'999, { 5'000'000, 2'000'000, 1'000'000, 500'000, 200'000, 100'000 } },
        { 10'000'000, { 10'000'000, 5'000'000, 2'000'000, 1'000'000, 500'000, 200'000 } },
        { std::numeric_limits<int32_t>::max(), { 10'000'000, 5'000'000, 2'000'000, 1'000'000, 500'000, 200'000 } },
    };
    for (const Case& c : cases) {
        bunpu.setAutoLxLevels(c.maximum);
        for (int j = 0; j < 6; ++j)
            EXPECT_EQ(bunpu.levels[size_t(j)], c.levels[size_t(j)]) << c.maximum << " level " << j;
        // The seventh level is always 0.
        EXPECT_EQ(bunpu.levels[6], 0);
    }
}

TEST_F(BunpuTest, LevelColourTakesEqualValuesAndLevelIndexDoesNot)
{
    bunpu.setAutoLxLevels(750);
    // A value equal to a level takes that level's colour: 600 takes the first colour and 599.9 the
    // second. Below the lowest level (20), cells are white.
    EXPECT_EQ(bunpu.levelColor(600), QColor(255, 214, 255));
    EXPECT_EQ(bunpu.levelColor(599.9), QColor(255, 219, 219));
    EXPECT_EQ(bunpu.levelColor(20), QColor(224, 255, 255));
    EXPECT_EQ(bunpu.levelColor(19.9), QColor(255, 255, 255));
    // levelIndex counts the levels strictly above the value, so 600 gives 1, 600.1 gives 0, and 0
    // gives -1.
    EXPECT_EQ(bunpu.levelIndex(600), 1);
    EXPECT_EQ(bunpu.levelIndex(600.1), 0);
    EXPECT_EQ(bunpu.levelIndex(20), 6);
    EXPECT_EQ(bunpu.levelIndex(0.5), 6);
    EXPECT_EQ(bunpu.levelIndex(0), -1);
}

TEST_F(BunpuTest, KeptLevelsSurviveARecalculation)
{
    setRoomMm(5000, 5000);
    addType(flatProduct(), 1, 1);
    eKigu& k = place(0, 2500, 2500, 2000, 1000);
    unitsPerPixel(20);
    ASSERT_TRUE(bunpu.calcBunpu());
    const auto automatic = bunpu.levels;
    bunpu.levels = { 900, 700, 500, 300, 100, 1, 0 };
    // With keepLevels set, a recalculation changes the figures but leaves the levels as set by
    // hand.
    bunpu.keepLevels = true;
    k.flux = 50000;
    const double before = bunpu.maxLx;
    ASSERT_TRUE(bunpu.calcBunpu());
    EXPECT_GT(bunpu.maxLx, before);
    EXPECT_EQ(bunpu.levels, (std::array<double, 7> { 900, 700, 500, 300, 100, 1, 0 }));
    bunpu.keepLevels = false;
    ASSERT_TRUE(bunpu.calcBunpu());
    EXPECT_NE(bunpu.levels, automatic);
    // Once the levels are automatic again, 50 000 lm picks a step whose top is above 900.
    EXPECT_GT(bunpu.levels[0], 900);
}

// ---- Rooms, luminaires and types that give nothing ---------------------------------

TEST_F(BunpuTest, RoomWithoutAreaIsNotComputed)
{
    // A zero width, a zero depth or both must make calcBunpu return false and leave an empty grid.
    for (const auto& [w, d] : { std::pair { 0, 5000 }, std::pair { 5000, 0 }, std::pair { 0, 0 } }) {
        setRoomMm(w, d);
        layout.getKabeList().back()->setRect(0, 0, w, d);
        types.clear();
        layout.clearHinban(0);
        addType(flatProduct(), 1, 1);
        unitsPerPixel(20);
        EXPECT_FALSE(bunpu.calcBunpu()) << w << "x" << d;
        EXPECT_EQ(bunpu.nx(), 0);
    }
}

TEST_F(BunpuTest, LuminaireAtOrBelowThePlaneContributesNothing)
{
    setRoomMm(5000, 5000);
    addType(flatProduct(), 1, 3);
    place(0, 2500, 2500, 0, 1000);
    place(0, 1000, 1000, -500, 1000);
    // 2520 mm is cell 126 = 18 * 7 at 20 mm a cell, a computed point. A height of 1e-300 right
    // above it must still give finite values.
    place(0, 2520, 2520, 1e-300, 1000);
    unitsPerPixel(20);
    ASSERT_TRUE(bunpu.calcBunpu());
    EXPECT_TRUE(std::isfinite(bunpu.maxLx));
    for (int i = 0; i < bunpu.nx(); i += 7)
        for (int j = 0; j < bunpu.ny(); j += 7)
            ASSERT_TRUE(std::isfinite(bunpu.grid(i, j)) && bunpu.grid(i, j) >= 0) << i << "," << j;
    // Six descending steps of the table.
    for (int j = 0; j < 5; ++j)
        EXPECT_GT(bunpu.levels[size_t(j)], bunpu.levels[size_t(j) + 1]);
}

TEST_F(BunpuTest, TypeThatLightsNoRoomCellHasMinimumZero)
{
    setRoomMm(5000, 5000);
    hinbanData& lit = addType(flatProduct(), 1, 1);
    hinbanData& dark = addType(flatProduct(), 1, 1);
    place(0, 2500, 2500, 2000, 1000);
    // Placed below the plane, this type contributes to no cell, so both its extremes come out as
    // 0.
    place(1, 2500, 2500, -100, 1000); // below the plane: no cell is lit
    unitsPerPixel(20);
    ASSERT_TRUE(bunpu.calcBunpu());
    EXPECT_GT(lit.bunpuMinimum, 0);
    EXPECT_EQ(dark.bunpuMinimum, 0);
    EXPECT_EQ(dark.bunpuMaximum, 0);
}

TEST_F(BunpuTest, TypesLeftOutKeepTheirResults)
{
    setRoomMm(5000, 5000);
    hinbanData& off = addType(flatProduct(), 1, 1);
    // A type is left out either because useInBunpu is 0 or because it has 0 luminaires across. Its
    // stored figures must stay as they were.
    off.useInBunpu = 0;
    off.bunpuMinimum = 12;
    hinbanData& none = addType(flatProduct(), 0, 1);
    none.bunpuMaximum = 34;
    ASSERT_TRUE(calcOneOfEachInTheMiddle());
    EXPECT_EQ(off.bunpuMinimum, 12);
    EXPECT_EQ(none.bunpuMaximum, 34);
    // Both luminaires belong to left-out types, so nothing lights the grid.
    EXPECT_EQ(bunpu.maxLx, 0);
}

TEST_F(BunpuTest, RotationTurnsAnAsymmetricDistribution)
{
    // One asymmetric luminaire in the middle of a square room: turned by 90
    // degrees, the grid is the unturned one turned by 90 degrees.
    setRoomMm(9800, 9800);
    addType(asymmetricUplight(), 1, 1);
    eKigu& k = place(0, 4900, 4900, 2500, 2000, 0);
    unitsPerPixel(25);
    ASSERT_TRUE(bunpu.calcBunpu());
    std::vector<double> straight;
    for (int i = 0; i <= 392; i += 7)
        for (int j = 0; j <= 392; j += 7)
            straight.push_back(bunpu.grid(i, j));
    // The luminaire is at cell 196 = 4900 / 25. At 70 cells (1750 mm) to +x, the value is over 1.2
    // times that at -x.
    EXPECT_GT(bunpu.grid(196 + 70, 196), 1.2 * bunpu.grid(196 - 70, 196));
    k.rotation = 90;
    ASSERT_TRUE(bunpu.calcBunpu());
    size_t n = 0;
    for (int i = 0; i <= 392; i += 7)
        for (int j = 0; j <= 392; j += 7, ++n)
            if (i != 196 || j != 196) { // straight below, the table's planes disagree at 0 degrees
                // A quarter turn moves the value at (i, j) to (392 - j, i).
                ASSERT_NEAR(bunpu.grid(392 - j, i), straight[n], 1e-6 * straight[n] + 1e-9) << i << "," << j;
            }
}

// ---- Texts -------------------------------------------------------------------------

TEST_F(BunpuTest, LegendAndDimensionTexts)
{
    setRoomMm(3600, 2250);
    unitsPerPixel(10);
    // At 10 mm a pixel the room is 360 by 225 pixels, with its plan drawn from the origin (100,
    // 400).
    paint->setOrigin(100, 400, 0, 0);
    bunpu.calcRoomRect();
    bunpu.setAutoLxLevels(750);
    kv::RecordingCanvas canvas;
    paint->setCanvas(&canvas);
    paint->setFixedFontSize(true);
    bunpu.drawBunpuLegend();
    bunpu.drawRoomDimensions();
    EXPECT_EQ(texts(canvas),
        (QStringList { QStringLiteral("～600 lx"), QStringLiteral("～400 lx"), QStringLiteral("～200 lx"),
            QStringLiteral("～100 lx"), QStringLiteral("～50 lx"), QStringLiteral("～20 lx"), QStringLiteral("3.6m"),
            QStringLiteral("2.25m") }));
    const auto boxes = canvas.recordsOf(Op::FillRect);
    ASSERT_EQ(boxes.size(), 6u);
    // The third legend box lies 16 pixels high, between y 48 and 64, with the third colour.
    EXPECT_EQ(boxes[2].points[0], QPoint(10, 48));
    EXPECT_EQ(boxes[2].points[1], QPoint(35, 64));
    EXPECT_TRUE(sameColour(boxes[2].brushColor, QColor(255, 239, 224)));
    const Record* legend = findText(canvas, QStringLiteral("～600 lx"));
    ASSERT_NE(legend, nullptr);
    EXPECT_EQ(legend->points[0], QPoint(38, 10));
    EXPECT_EQ(legend->fontSize, 8);
    // The width line 15 pixels below the room, its text hanging from its middle.
    const Record* width = findText(canvas, QStringLiteral("3.6m"));
    ASSERT_NE(width, nullptr);
    EXPECT_EQ(width->attachment, 2);
    EXPECT_EQ(width->fontSize, 9);
    // The width text is attached at the middle of the 360-pixel width (100 + 180), 15 pixels below
    // the origin's y.
    EXPECT_EQ(width->points[1], QPoint(100 + 180, 400 + 15));
    const Record* depth = findText(canvas, QStringLiteral("2.25m"));
    ASSERT_NE(depth, nullptr);
    EXPECT_EQ(depth->attachment, 4);
    // The depth text stands 15 pixels to the right of the room's right edge, 100 + 360.
    EXPECT_EQ(depth->points[1].x(), 100 + 360 + 15);
    paint->setCanvas(nullptr);
}

// Long luminaires in rows, as the picture shows them: no isolux label lies
// on a luminaire symbol, where the symbol drawn over the labels would hide a
// digit ("1500" read "500") and a label drawn over it would hide the symbol.
TEST_F(BunpuTest, IsoluxLabelsKeepOffTheLuminaireSymbols)
{
    setRoomMm(10000, 10000);
    addType(flatProduct(), 5, 4);
    for (int i = 0; i < 5; ++i) {
        for (int j = 0; j < 4; ++j) {
            eKigu& k = place(0, 1000 + 2000 * i, 1250 + 2500 * j, 2000, 20000);
            k.sizeA = 230;
            k.sizeB = 1250;
        }
    }
    // The picture of the distribution window.
    bunpu.fitBunpuToRect(QRect(0, 0, 737, 465), 0.1);
    ASSERT_TRUE(bunpu.calcBunpu());
    kv::RecordingCanvas canvas;
    paint->setCanvas(&canvas);
    paint->setFixedFontSize(true);
    bunpu.drawBunpu();
    bunpu.drawRoomPlan();
    paint->setCanvas(nullptr);
    std::vector<QRect> symbols;
    // The luminaire symbols are the rectangles filled with type 0's symbol colour; all 20
    // luminaires must be found.
    for (const Record& r : canvas.recordsOf(Op::Rectangle))
        if (sameColour(r.brushColor, TeBunpu::symbolColor(0)))
            symbols.push_back(QRect(r.points[0], r.points[1]).normalized());
    ASSERT_EQ(symbols.size(), 20u);
    int labels = 0;
    for (const Record& t : canvas.recordsOf(Op::Text)) {
        if (t.text.startsWith(u'～'))
            continue; // the legend
        ++labels;
        // A label's box runs from its first point over its recorded extent.
        const QRect box(t.points[0], t.extent);
        for (const QRect& symbol : symbols)
            EXPECT_FALSE(box.intersects(symbol))
                << "label " << t.text.toStdString() << " at " << box.x() << "," << box.y() << " " << box.width() << "x"
                << box.height() << " on the symbol at " << symbol.x() << "," << symbol.y() << " " << symbol.width()
                << "x" << symbol.height();
    }
    EXPECT_GE(labels, 6) << "the levels are labelled";
}

TEST_F(BunpuTest, SymbolColoursByTypeIndex)
{
    EXPECT_EQ(TeBunpu::symbolColor(0), QColor(255, 255, 0));
    EXPECT_EQ(TeBunpu::symbolColor(3), QColor(0, 128, 0));
    EXPECT_EQ(TeBunpu::symbolColor(11), QColor(128, 0, 128));
    // The colours repeat every 12 types, and -1 takes type 0's colour.
    EXPECT_EQ(TeBunpu::symbolColor(12), QColor(255, 255, 0));
    EXPECT_EQ(TeBunpu::symbolColor(-1), QColor(255, 255, 0));
}

} // namespace

TEST_F(BunpuTest, ProgressCountsEveryRowAndCancelLeavesTheResultsAsTheyWere)
{
    setRoomMm(5000, 5000);
    hinbanData& a = addType(flatProduct(), 2, 1);
    hinbanData& b = addType(flatProduct(), 1, 1);
    place(0, 1000, 2500, 2000, 1000);
    place(0, 4000, 2500, 2000, 1000);
    place(1, 2500, 2500, 2000, 1000);
    unitsPerPixel(20);
    // 5000 / 20 + 14 = 264 cells, so (264 - 1) / 7 + 1 = 38 computed rows for each type. With two
    // types that makes 76 progress calls.
    const int rowsPerType = (int(5000 / 20.0 + 14) - 1) / 7 + 1;

    std::vector<std::pair<int64_t, int64_t>> calls;
    ASSERT_TRUE(bunpu.calcBunpu([&calls](int64_t done, int64_t total) {
        calls.emplace_back(done, total);
        return true;
    }));
    EXPECT_FALSE(bunpu.wasCancelled());
    ASSERT_EQ(calls.size(), size_t(2 * rowsPerType));
    for (size_t n = 0; n < calls.size(); ++n)
        EXPECT_EQ(calls[n], std::make_pair(int64_t(n + 1), int64_t(2 * rowsPerType))) << n;
    const double maxA = a.bunpuMaximum;
    ASSERT_GT(maxA, 0);
    const int nx = bunpu.nx();
    const int ny = bunpu.ny();
    std::vector<double> cells;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j)
            cells.push_back(bunpu.grid(i, j));
    const std::array<double, 3> figures { bunpu.aveLx, bunpu.maxLx, bunpu.minLx };
    const auto levels = bunpu.levels;
    ASSERT_GT(bunpu.maxLx, 0);

    // Stopped while the second type is computed: nothing of the first
    // type's new results is kept, and the grids, figures and levels are
    // those of the calculation before.
    a.bunpuMaximum = -5;
    // Sentinels make any write to the types' figures visible.
    b.bunpuMinimum = -6;
    // A new grid count and a new scale would change nx and unitsPerPixel if a result from the
    // stopped run were kept.
    a.gridCount = { 1, 1 };
    unitsPerPixel(25);
    int asked = 0;
    // The callback refuses on call 41 (rowsPerType + 3), the third row of the second type. No
    // further call follows.
    EXPECT_FALSE(bunpu.calcBunpu([&asked, rowsPerType](int64_t, int64_t) { return ++asked < rowsPerType + 3; }));
    EXPECT_TRUE(bunpu.wasCancelled());
    EXPECT_EQ(asked, rowsPerType + 3);
    EXPECT_EQ(a.bunpuMaximum, -5);
    EXPECT_EQ(b.bunpuMinimum, -6);
    ASSERT_EQ(bunpu.nx(), nx);
    ASSERT_EQ(bunpu.ny(), ny);
    // The stopped run keeps the previous scale, 20, not the newly set 25.
    EXPECT_DOUBLE_EQ(bunpu.unitsPerPixel(), 20);
    EXPECT_EQ((std::array<double, 3> { bunpu.aveLx, bunpu.maxLx, bunpu.minLx }), figures);
    EXPECT_EQ(bunpu.levels, levels);
    size_t n = 0;
    for (int i = 0; i < nx; ++i)
        for (int j = 0; j < ny; ++j, ++n)
            ASSERT_EQ(bunpu.grid(i, j), cells[n]) << i << "," << j;
}

// Memory running out in a worker thread stops the calculation: the failure
// reaches the caller, nothing is left to draw, no type's results change, and
// the next calculation runs as usual.
TEST_F(BunpuTest, AFailureInAWorkerThreadReachesTheCallerAndChangesNoResult)
{
    if (!WorkerFailure::workersExist())
        GTEST_SKIP() << "one processor: a distribution runs in the calling thread alone";
    setRoomMm(5000, 5000);
    hinbanData& a = addType(flatProduct(), 4, 4);
    for (int i = 0; i < 16; ++i)
        place(0, 500 + (i % 4) * 1300, 500 + (i / 4) * 1300, 2000, 1000);
    unitsPerPixel(20);
    ASSERT_TRUE(bunpu.calcBunpu());
    const double maximum = a.bunpuMaximum;
    const double minimum = a.bunpuMinimum;
    ASSERT_GT(maximum, minimum);
    a.bunpuMaximum = -5;
    a.bunpuMinimum = -6;

    WorkerFailure failure;
    // The first row taken by a thread other than the caller throws, while the caller waits at its
    // own first row.
    bunpu.setRowProbe(failure.probe());
    EXPECT_THROW(bunpu.calcBunpu(), std::bad_alloc);
    EXPECT_TRUE(failure.failed());
    EXPECT_FALSE(bunpu.wasCancelled());
    EXPECT_EQ(a.bunpuMaximum, -5);
    EXPECT_EQ(a.bunpuMinimum, -6);
    // Unlike a cancel, which keeps the previous grid, a failure leaves an empty grid and zero
    // figures.
    EXPECT_EQ(bunpu.nx(), 0);
    EXPECT_EQ(bunpu.grid(0, 0), 0);
    EXPECT_EQ(bunpu.aveLx, 0);

    // An empty probe removes the failure, so the next run completes and restores the earlier
    // figures.
    bunpu.setRowProbe({});
    ASSERT_TRUE(bunpu.calcBunpu());
    EXPECT_EQ(a.bunpuMaximum, maximum);
    EXPECT_EQ(a.bunpuMinimum, minimum);
}

TEST_F(BunpuTest, TypeBeyondTheLuminaireLimitIsLeftOut)
{
    setRoomMm(5000, 5000);
    hinbanData& big = addType(flatProduct(), int32_t(TeBunpu::kMaxPlacedPerType + 1), 1);
    big.bunpuMaximum = 77;
    // Both counts lie far beyond the limit, so the type is left out and its sentinel stays.
    hinbanData& most = addType(flatProduct(), 2147483647, 2147483647);
    most.bunpuMaximum = 78;
    ASSERT_TRUE(calcOneOfEachInTheMiddle());
    EXPECT_EQ(big.bunpuMaximum, 77);
    EXPECT_EQ(most.bunpuMaximum, 78);
    EXPECT_EQ(bunpu.maxLx, 0);
}

// The limit is the last count computed: a type of exactly kMaxPlacedPerType
// luminaires (292 x 344) is in the distribution, one more is not.
TEST_F(BunpuTest, TypeOfTheLuminaireLimitIsComputedAndOneMoreIsLeftOut)
{
    // 292 * 344 = 100 448, the number of places allowed for one type.
    static_assert(int64_t { 292 } * 344 == TeBunpu::kMaxPlacedPerType);
    const struct {
        const char* what;
        int32_t across;
        int32_t along;
        bool computed;
    } cases[] = {
        { "at the limit", 292, 344, true },
        { "one beyond", int32_t(TeBunpu::kMaxPlacedPerType + 1), 1, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        layout.clearKigu();
        layout.clearHinban(0);
        types.clear();
        setRoomMm(5000, 5000);
        hinbanData& t = addType(flatProduct(), c.across, c.along);
        t.bunpuMaximum = 77;
        place(0, 2500, 2500, 2000, 1000);
        unitsPerPixel(20);
        ASSERT_TRUE(bunpu.calcBunpu());
        // A changed sentinel shows that the type was computed.
        EXPECT_EQ(t.bunpuMaximum != 77, c.computed);
        EXPECT_EQ(bunpu.maxLx > 0, c.computed);
    }
}

TEST_F(BunpuTest, EveryAllowedCountIsArrangedWithinThePlacesComputed)
{
    // From a one-metre room to a long hall and a square kilometre: the rows
    // and columns of any count up to the limit hold it with a few places
    // over, never more than the engine computes.
    const std::pair<int32_t, int32_t> rooms[] = { { 1000, 1000 }, { 10000, 10000 }, { 10000, 6000 }, { 100000, 1000 },
        { 2500, 97000 }, { 1000000, 1000000 } };
    int64_t most = 0;
    for (const auto& [w, d] : rooms) {
        for (int32_t n = 1; n <= TeBunpu::kMaxLuminairesPerType; ++n) {
            // calcGridArrangement gives columns and rows for n luminaires in a w by d room. Their
            // product, which may exceed n, must stay within kMaxPlacedPerType.
            const auto [x, y] = eHaikou->calcGridArrangement(0, 0, w, d, n);
            const int64_t placed = int64_t(x) * y;
            most = std::max(most, placed);
            // FAIL() ends the test at the first count that breaks the limit.
            if (placed > TeBunpu::kMaxPlacedPerType)
                FAIL() << n << " in " << w << " x " << d << " mm: " << x << " x " << y;
        }
    }
    // The count itself is no bound: 100,000 in 10 m x 10 m take 317 x 316.
    EXPECT_GT(most, TeBunpu::kMaxLuminairesPerType);
}
