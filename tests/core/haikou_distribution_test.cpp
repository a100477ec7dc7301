// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's intensity table: IES parse, vertical interpolation, plane
// filling and the synthesis from the distribution table.
#include "core/haikouTool.h"
#include "ies_text.h"
#include "platform/core/codepage.h"
#include "platform/core/stringlist.h"
#include "support/testdata.h"

#include <QFile>

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <map>

using iestest::IesFile;

namespace {

using iestest::fixture;

// An IES product whose lines come from a fixture file.
hinbanData fixtureProduct(const char* name)
{
    hinbanData p;
    p.iesName = QString::fromLatin1(name);
    // EXPECT is used so that a missing fixture is reported and the test still goes on with an
    // empty text, which the later load then refuses.
    EXPECT_TRUE(kv::loadLines(fixture(name), p.getIesLines())) << name;
    return p;
}

// Reads plane c, degree g of the engine's whole-degree table. Planes run from 0 to 360 and degrees
// from 0 to 180.
double at(const TeHaikou& e, int c, int g)
{
    return e.getIntensityRow(c)[g];
}

// ---- Parse ------------------------------------------------------------------

TEST(HaikouParse, NormalisesToThousandLumensOfLampFlux)
{
    struct Case {
        int lamps;
        double lumens;
        double multiplier;
        double expected; // for a value of 300
    };
    // The scale is 1000 / (lamps × lumens) when that product does not round to 1000. For example 2
    // × 1500 is 3000, so 300 becomes 100. The multiplier always applies, but it plays no part in
    // the rounding check: 1 × 500 × 2 gives 300 × 2 × 2 = 1200.
    const Case cases[] = {
        { 1, 1000, 1, 300 }, // already per 1000 lm
        { 2, 500, 1, 300 }, // 2 x 500 is 1000 as well
        { 2, 1500, 1, 100 }, // x 1000 / 3000
        { 1, 999.6, 1, 300 }, // rounds to 1000: taken as it stands
        { 1, 1000, 2, 600 }, // the multiplier always counts
        { 1, 500, 2, 1200 }, // 1 x 500 x 2 is 1000, yet the values are for 500 lm
    };
    TeHaikou engine;
    for (const Case& c : cases) {
        IesFile s;
        s.lamps = c.lamps;
        s.lumens = c.lumens;
        s.multiplier = c.multiplier;
        s.v = { 0, 90 };
        s.h = { 0 };
        s.values = { { 300, 0 } };
        ASSERT_EQ(iestest::load(engine, s), 1);
        EXPECT_NEAR(at(engine, 0, 0), c.expected, 1e-9) << c.lamps << " x " << c.lumens << " x " << c.multiplier;
        EXPECT_DOUBLE_EQ(at(engine, 0, 90), 0);
    }
}

TEST(HaikouParse, HeaderFieldsWithAndWithoutKeep)
{
    TeHaikou engine;
    IesFile s;
    s.v = { 0, 90 };
    s.h = { 0 };
    s.values = { { 100, 0 } };
    // The sizes turn into whole millimetres: 0.6 gives 600 and 1.2345 gives 1234. A size of 0 is
    // replaced by 100.
    s.sizes = QStringLiteral("0.6 0 1.2345");

    // Without [LUMCAT] the product number comes from the IES name.
    hinbanData p = iestest::product(iestest::lines(s), QStringLiteral("C:\\ies\\ABC.ies"));
    p.hinban = QStringLiteral("OLD");
    // FromText takes the product number from the IES name without its folder and extension.
    // haikouName keeps the name with its extension, and the other fields come from the default
    // text of iestest.
    ASSERT_EQ(engine.parseIesText(p, TeHaikou::IesNames::FromText), 1);
    EXPECT_EQ(p.hinban, QStringLiteral("ABC"));
    EXPECT_EQ(p.lampNameJp, QStringLiteral("LAMP-1"));
    EXPECT_EQ(p.lampNameEn, QStringLiteral("LAMP-1"));
    EXPECT_EQ(p.size[0], 600);
    EXPECT_EQ(p.size[1], 100); // 0 becomes 100 mm
    EXPECT_EQ(p.size[2], 1234);
    EXPECT_DOUBLE_EQ(p.inputWatts, 40);
    EXPECT_EQ(p.lampCount, 1);
    EXPECT_DOUBLE_EQ(p.lampFactor, 1.0);
    EXPECT_EQ(p.cdChartCode, QStringLiteral("CD2"));
    EXPECT_EQ(p.lxChartCode, QStringLiteral("A1"));
    EXPECT_EQ(p.haikouName, QStringLiteral("ABC.ies"));

    // The blank after [LUMCAT] stays part of the number; keep 1 keeps the identity.
    s.lumcat = QStringLiteral(" XYZ-1");
    hinbanData q = iestest::product(iestest::lines(s));
    ASSERT_EQ(engine.parseIesText(q, TeHaikou::IesNames::FromText), 1);
    EXPECT_EQ(q.hinban, QStringLiteral(" XYZ-1"));
    hinbanData r = iestest::product(iestest::lines(s));
    r.hinban = QStringLiteral("MINE");
    r.lampNameJp = QStringLiteral("ランプ");
    r.lampCount = 3;
    r.lumens = 2500;
    r.kiguType = 7;
    // Kept leaves the product number, lamp count and lumens as the product had them. lampNameEn
    // copies lampNameJp, catalogueLumens still takes the text's 1000, and kiguType is reset to 0.
    ASSERT_EQ(engine.parseIesText(r, TeHaikou::IesNames::Kept), 1);
    EXPECT_EQ(r.hinban, QStringLiteral("MINE"));
    EXPECT_EQ(r.lampNameEn, QStringLiteral("ランプ"));
    EXPECT_EQ(r.lampCount, 3);
    EXPECT_DOUBLE_EQ(r.lumens, 2500);
    EXPECT_DOUBLE_EQ(r.catalogueLumens, 1000);
    EXPECT_EQ(r.kiguType, 0);
}

TEST(HaikouParse, RefusesTextsThatDoNotFitTheTable)
{
    // A valid two-plane text is loaded before each case, so every refusal must also clear a table
    // that was filled a moment before.
    const auto ok = [] {
        IesFile s;
        s.v = { 0, 45, 90 };
        s.h = { 0, 90 };
        s.values = { { 100, 50, 0 }, { 80, 40, 0 } };
        return s;
    };
    struct Case {
        const char* what;
        std::function<void(IesFile&)> change;
    };
    const Case cases[] = {
        { "vertical angle above 180",
            [](IesFile& s) {
                s.v = { 0, 90, 190 };
            } },
        { "negative vertical angle",
            [](IesFile& s) {
                s.v = { -10, 45, 90 };
            } },
        { "vertical angles descending",
            [](IesFile& s) {
                s.v = { 0, 90, 45 };
            } },
        { "duplicate vertical angle",
            [](IesFile& s) {
                s.v = { 0, 45, 45 };
            } },
        { "horizontal angle above 360",
            [](IesFile& s) {
                s.h = { 0, 400 };
            } },
        { "negative horizontal angle",
            [](IesFile& s) {
                s.h = { -90, 90 };
            } },
        { "horizontal angles descending",
            [](IesFile& s) {
                s.h = { 90, 0 };
            } },
        { "horizontal angles equal",
            [](IesFile& s) {
                s.h = { 10.5, 10.5 };
            } },
        { "photometric type B", [](IesFile& s) { s.type = 2; } },
        { "no lamp", [](IesFile& s) { s.lamps = 0; } },
        { "values beyond the range of reals",
            [](IesFile& s) {
                // 1e300 × 1e300 overflows a double, so the scaled value is no longer finite.
                s.multiplier = 1e300;
                s.values = { { 1e300, 1, 0 }, { 1, 1, 0 } };
            } },
        { "more vertical angles than 0.1-degree steps give",
            [](IesFile& s) {
                // 1802 angles 0.0999 apart end near 179.9, within 180. Yet they are more than the
                // 1801 angles that 0.1-degree steps from 0 to 180 give.
                s.v.clear();
                for (int i = 0; i < 1802; ++i)
                    s.v.push_back(i * 0.0999);
                s.values = { std::vector<double>(1802, 1.0), std::vector<double>(1802, 1.0) };
            } },
    };
    TeHaikou engine;
    for (const Case& c : cases) {
        // The good text is reloaded each time so that the zero-table check proves the refusal
        // cleared the table, not that it was empty before.
        ASSERT_EQ(iestest::load(engine, ok()), 1);
        ASSERT_FALSE(iestest::tableIsZero(engine));
        IesFile s = ok();
        c.change(s);
        EXPECT_EQ(iestest::load(engine, s), 0) << c.what;
        EXPECT_TRUE(iestest::tableIsZero(engine)) << c.what;
    }
}

TEST(HaikouParse, CountsMustMatchTheTokens)
{
    TeHaikou engine;
    IesFile s;
    s.v = { 0, 45, 90 };
    s.h = { 0 };
    s.values = { { 100, 50, 0 } };
    QStringList text = iestest::lines(s);

    const auto parse = [&](const QStringList& t) {
        hinbanData p = iestest::product(t);
        const int r = engine.parseIesText(p, TeHaikou::IesNames::FromText);
        return std::make_pair(r, p);
    };
    EXPECT_EQ(parse(text).first, 1);

    QStringList shortText = text;
    // The last line is cut from three values to two, one short of the three angles × one plane.
    shortText.last() = QStringLiteral("100 50");
    const auto [r1, p1] = parse(shortText);
    EXPECT_EQ(r1, 0);
    EXPECT_TRUE(iestest::tableIsZero(engine));
    EXPECT_EQ(p1.size[0], 100); // what the parse set before it stopped stays
    EXPECT_DOUBLE_EQ(p1.catalogueLumens, 1000);

    // Tilt data in the text is passed over: the same table as without it.
    ASSERT_EQ(parse(text).first, 1);
    // Plane 0 is kept at 0, 15 … 90 degrees so the tilted text can be compared against it value
    // for value.
    std::vector<double> plain;
    for (int g = 0; g <= 90; g += 15)
        plain.push_back(engine.getIntensityRow(0)[g]);
    QStringList tilt = text;
    tilt[tilt.indexOf(QStringLiteral("TILT=NONE"))] = QStringLiteral("TILT=INCLUDE");
    // An LM-63 tilt block goes right after TILT=INCLUDE: its geometry, two pairs, the angles 0 and
    // 90, and the factors 1 and 0.5. It must leave the table unchanged.
    tilt.insert(tilt.indexOf(QStringLiteral("TILT=INCLUDE")) + 1, QStringLiteral("1 2 0 90 1 0.5"));
    EXPECT_EQ(parse(tilt).first, 1);
    for (int g = 0; g <= 90; g += 15)
        EXPECT_DOUBLE_EQ(engine.getIntensityRow(0)[g], plain[static_cast<size_t>(g / 15)]) << g;
    QStringList tiltFile = text;
    tiltFile[tiltFile.indexOf(QStringLiteral("TILT=NONE"))] = QStringLiteral("TILT=lamp.tlt");
    // A tilt file named in the text is refused, and the refusal message quotes the TILT line.
    EXPECT_EQ(parse(tiltFile).first, 0);
    EXPECT_TRUE(engine.iesRefusal().contains(QStringLiteral("TILT=lamp.tlt"))) << engine.iesRefusal().toStdString();

    // A word after the last value ends the text; another number does not.
    EXPECT_EQ(parse(text + QStringList { QStringLiteral("END") }).first, 1);
    EXPECT_TRUE(engine.iesRefusal().isEmpty());
    // A trailing number is taken as one value too many, so the counts no longer match.
    EXPECT_EQ(parse(text + QStringList { QStringLiteral("7") }).first, 0);

    QStringList noTilt = text;
    noTilt.removeAll(QStringLiteral("TILT=NONE"));
    // Without a TILT line there is nothing to mark where the numbers begin, and the text is
    // refused.
    EXPECT_EQ(parse(noTilt).first, 0);

    // Nine numbers cannot hold the ten header fields, so this text is refused.
    EXPECT_EQ(parse({ QStringLiteral("TILT=NONE"), QStringLiteral("1 2 3 4 5 6 7 8 9") }).first, 0);
}

TEST(HaikouParse, FailedLoadStillHandsBackWhatTheParseSet)
{
    TeHaikou engine;
    hinbanData p = iestest::product(
        { QStringLiteral("[LUMCAT]X"), QStringLiteral("TILT=NONE") }, QStringLiteral("dir/NAME.ies"));
    p.hinban = QStringLiteral("KEEP");
    // The load fails but still hands back the product number: a number that was already set stays,
    // and an empty one takes NAME from the path.
    EXPECT_EQ(engine.loadDistribution(p), 0);
    EXPECT_EQ(p.hinban, QStringLiteral("KEEP"));
    p.hinban.clear();
    EXPECT_EQ(engine.loadDistribution(p), 0);
    EXPECT_EQ(p.hinban, QStringLiteral("NAME"));
}

// ---- Vertical angles --------------------------------------------------------

TEST(HaikouVertical, WholeDegreesGiveTheLinearValues)
{
    TeHaikou engine;
    std::array<double, 181> row {};
    row[0] = 100;
    row[1] = 50;
    row[2] = 20;
    const double angles[] = { 0, 10, 20 };
    // The measured values sit at the front of the row, one for each angle, and are spread in place
    // over whole degrees. For example degree 5 gives 75 and degree 15 gives 35, and everything
    // past the last angle is 0.
    engine.interpolateVerticalAngles(row, angles);
    EXPECT_DOUBLE_EQ(row[0], 100);
    EXPECT_DOUBLE_EQ(row[5], 100 + (50.0 - 100) / 10 * 5);
    EXPECT_DOUBLE_EQ(row[10], 50);
    EXPECT_DOUBLE_EQ(row[15], 50 + (20.0 - 50) / 10 * 5);
    EXPECT_DOUBLE_EQ(row[20], 20);
    EXPECT_DOUBLE_EQ(row[21], 0);
    EXPECT_DOUBLE_EQ(row[180], 0);
}

TEST(HaikouVertical, HalfDegreeStepsStayBetweenTheirMeasuredValues)
{
    TeHaikou engine;
    std::vector<double> angles;
    // Angles go from 0 to 90 in 2.5-degree steps, 37 in all, with values 400, 390, … that drop to
    // 0 at the last angle.
    for (double a = 0; a <= 90; a += 2.5)
        angles.push_back(a);
    std::array<double, 181> row {};
    std::vector<double> values;
    for (size_t i = 0; i < angles.size(); ++i)
        values.push_back(i + 1 < angles.size() ? 400 - 10.0 * i : 0);
    std::copy(values.begin(), values.end(), row.begin());
    engine.interpolateVerticalAngles(row, angles);

    // 0, 2.5, 5: degree 1 lies 1 degree into the first 2.5-degree segment.
    EXPECT_DOUBLE_EQ(row[1], 400 + (390.0 - 400) / 2.5 * 1);
    // Degree 3 lies 0.5 degrees past 2.5, between 390 and 380: 390 − 4 × 0.5 = 388.
    EXPECT_DOUBLE_EQ(row[3], 390 + (380.0 - 390) / 2.5 * 0.5);
    // 87.5 -> 90 ends at 0: degree 90 is 0, never below it.
    const double v875 = values[35];
    EXPECT_DOUBLE_EQ(row[88], v875 - v875 / 2.5 * 0.5);
    EXPECT_DOUBLE_EQ(row[90], 0);
    // For every whole degree inside each segment, the result must stay between the segment's two
    // measured values: no overshoot.
    for (size_t p = 1; p < angles.size(); ++p) {
        const double lo = std::min(values[p - 1], values[p]);
        const double hi = std::max(values[p - 1], values[p]);
        for (int d = static_cast<int>(std::ceil(angles[p - 1])); d <= angles[p]; ++d) {
            EXPECT_GE(row[d], lo - 1e-12) << d;
            EXPECT_LE(row[d], hi + 1e-12) << d;
        }
    }
}

TEST(HaikouVertical, OneMeasuredAngleLeavesTheRowEmpty)
{
    TeHaikou engine;
    std::array<double, 181> row {};
    row[0] = 500;
    const double angles[] = { 0 };
    // One angle forms no segment, so the whole row is cleared, including the 500 it held at degree
    // 0.
    engine.interpolateVerticalAngles(row, angles);
    EXPECT_TRUE(std::all_of(row.begin(), row.end(), [](double v) { return v == 0; }));
}

// ---- Plane filling ----------------------------------------------------------

TEST(HaikouPlanes, SymmetrySetsFillEveryPlane)
{
    TeHaikou engine;
    IesFile s;
    s.v = { 0, 90 };

    // A quadrant 0, 45, 90: interpolated, then mirrored into the other three.
    s.h = { 0, 45, 90 };
    s.values = { { 100, 0 }, { 190, 0 }, { 280, 0 } };
    ASSERT_EQ(iestest::load(engine, s), 1);
    // Between C0 = 100 and C45 = 190 the slope is 2 per degree, so C20 is 140. Between C45 and C90
    // = 280, C60 is 190 + 2 × 15 = 220.
    EXPECT_DOUBLE_EQ(at(engine, 20, 0), 100 + (190.0 - 100) / 45 * 20);
    EXPECT_DOUBLE_EQ(at(engine, 60, 0), 190 + (280.0 - 190) / 45 * 15);
    // 160, 200 and 340 are C20 mirrored about 90, 180 and 270, and C270 mirrors C90.
    for (int c : { 160, 200, 340 })
        EXPECT_DOUBLE_EQ(at(engine, c, 0), at(engine, 20, 0)) << c;
    EXPECT_DOUBLE_EQ(at(engine, 270, 0), 280);
    EXPECT_DOUBLE_EQ(at(engine, 180, 0), 100);
    EXPECT_DOUBLE_EQ(at(engine, 360, 0), 100);

    // A half 0..180: C and 360 - C agree.
    s.h = { 0, 90, 180 };
    ASSERT_EQ(iestest::load(engine, s), 1);
    // C300 mirrors C60 about the 0–180 axis, and C181 mirrors C179 the same way.
    EXPECT_DOUBLE_EQ(at(engine, 300, 0), at(engine, 60, 0));
    EXPECT_DOUBLE_EQ(at(engine, 181, 0), at(engine, 179, 0));

    // The half 90..270 mirrored onto 0..90 and 270..360.
    s.h = { 90, 180, 270 };
    ASSERT_EQ(iestest::load(engine, s), 1);
    // Here the values stand at 90, 180 and 270, so C0 is C180 mirrored, 190, and C30 matches C150.
    EXPECT_DOUBLE_EQ(at(engine, 0, 0), 190);
    EXPECT_DOUBLE_EQ(at(engine, 30, 0), at(engine, 150, 0));
    EXPECT_DOUBLE_EQ(at(engine, 300, 0), at(engine, 240, 0));
    EXPECT_DOUBLE_EQ(at(engine, 360, 0), 190);

    // A full circle needs interpolation only.
    s.h = { 0, 90, 180, 270, 360 };
    s.values = { { 100, 0 }, { 200, 0 }, { 300, 0 }, { 400, 0 }, { 120, 0 } };
    ASSERT_EQ(iestest::load(engine, s), 1);
    EXPECT_DOUBLE_EQ(at(engine, 45, 0), 150);
    // C315 lies halfway between C270 = 400 and C360 = 120: 400 − 140 = 260.
    EXPECT_DOUBLE_EQ(at(engine, 315, 0), 400 + (120.0 - 400) / 90 * 45);

    // Another set ending before 359: closed round the circle back to plane 0.
    s.h = { 0, 90, 180, 270 };
    s.values = { { 100, 0 }, { 200, 0 }, { 300, 0 }, { 400, 0 } };
    ASSERT_EQ(iestest::load(engine, s), 1);
    // The missing stretch from 270 to 360 is bridged from 400 back to C0's 100: halfway gives 250.
    EXPECT_DOUBLE_EQ(at(engine, 315, 0), 250);
    EXPECT_DOUBLE_EQ(at(engine, 360, 0), 100);

    // Planes between whole degrees stand at their own azimuth.
    s.h = { 0, 22.5, 90 };
    s.values = { { 100, 0 }, { 190, 0 }, { 280, 0 } };
    ASSERT_EQ(iestest::load(engine, s), 1);
    // From 0 to 22.5 the slope is 4 per degree: C10 is 140 and C22 is 188. C23 already lies on the
    // next segment, 0.5 degrees past 22.5.
    EXPECT_DOUBLE_EQ(at(engine, 10, 0), 140);
    EXPECT_DOUBLE_EQ(at(engine, 22, 0), 188);
    EXPECT_DOUBLE_EQ(at(engine, 23, 0), 190 + 90 / 67.5 * 0.5);
    // The set ends at 90, so it is mirrored as a quadrant, and C338 equals C22.
    EXPECT_DOUBLE_EQ(at(engine, 338, 0), at(engine, 22, 0));

    // One plane: every plane alike.
    s.h = { 0 };
    s.values = { { 100, 0 } };
    ASSERT_EQ(iestest::load(engine, s), 1);
    for (int c : { 1, 90, 181, 359, 360 })
        EXPECT_DOUBLE_EQ(at(engine, c, 0), 100) << c;

    // A single plane other than 0 is taken for every plane as well.
    s.h = { 90 };
    s.values = { { 70, 0 } };
    ASSERT_EQ(iestest::load(engine, s), 1);
    for (int c : { 0, 45, 90, 270, 360 })
        EXPECT_DOUBLE_EQ(at(engine, c, 0), 70) << c;
}

TEST(HaikouEngine, FirstEngineIsTheProgramsEngine)
{
    // eHaikou is the engine the program shares. A test may run with one already in place, so the
    // expected pointer depends on it.
    TeHaikou* const before = eHaikou;
    {
        TeHaikou first;
        TeHaikou* const expected = before ? before : &first;
        EXPECT_EQ(eHaikou, expected);
        TeHaikou second;
        // A second engine leaves the first in place, and once both are gone eHaikou is back to
        // what it was before.
        EXPECT_EQ(eHaikou, expected);
    }
    EXPECT_EQ(eHaikou, before);
}

TEST(HaikouPlanes, AwkwardFilesLoadAsTheirShapesSay)
{
    TeHaikou engine;
    // Values over several lines, tabs and commas, [MORE], no [LUMCAT], multiplier 2, quadrant.
    hinbanData w = fixtureProduct("wrapped.ies");
    ASSERT_EQ(engine.loadDistribution(w), 1);
    EXPECT_DOUBLE_EQ(at(engine, 0, 0), 200);
    EXPECT_DOUBLE_EQ(at(engine, 0, 15), 180);
    EXPECT_DOUBLE_EQ(at(engine, 45, 60), 80);
    EXPECT_DOUBLE_EQ(at(engine, 270, 30), 200);
    // The wrapped file is a quadrant, so C340 equals C20.
    EXPECT_DOUBLE_EQ(at(engine, 340, 0), at(engine, 20, 0));
    EXPECT_EQ(w.size[0], 600);
    EXPECT_EQ(w.size[2], 100);

    // LF only, 2 x 500 lm, 2.5-degree steps, one plane.
    hinbanData s = fixtureProduct("steps25.ies");
    ASSERT_EQ(engine.loadDistribution(s), 1);
    EXPECT_DOUBLE_EQ(at(engine, 0, 1), 396);
    EXPECT_DOUBLE_EQ(at(engine, 200, 3), 386);
    EXPECT_DOUBLE_EQ(at(engine, 90, 50), 150);

    // CR only, planes 0, 90, 180.
    hinbanData h = fixtureProduct("half.ies");
    ASSERT_EQ(engine.loadDistribution(h), 1);
    EXPECT_DOUBLE_EQ(at(engine, 180, 0), 200);
    EXPECT_NEAR(at(engine, 300, 0), 100 + 50.0 / 90 * 60, 1e-12);

    // UTF-8 byte-order mark, planes 90..270.
    hinbanData d = fixtureProduct("side.ies");
    ASSERT_EQ(engine.loadDistribution(d), 1);
    EXPECT_DOUBLE_EQ(at(engine, 0, 0), 200);
    EXPECT_NEAR(at(engine, 30, 0), 100 + 100.0 / 90 * 60, 1e-12);
    EXPECT_NEAR(at(engine, 330, 0), 200 + 100.0 / 90 * 30, 1e-12);
}

// ---- Absolute photometry ----------------------------------------------------

TEST(HaikouAbsolute, LampFluxComesFromTheTable)
{
    TeHaikou engine;
    // A uniform sphere of 1000 cd sends out 4000π lm.
    hinbanData f = fixtureProduct("full.ies");
    ASSERT_EQ(engine.loadDistribution(f), 1);
    // A file of absolute photometry takes its lamp flux from the table. A uniform 1000 cd over the
    // sphere is 4000π lm, and normalising to 1000 lm makes each value 1000 × 1000 / 4000π, about
    // 79.6.
    EXPECT_NEAR(f.catalogueLumens, 4000 * std::numbers::pi, 1e-6);
    EXPECT_NEAR(at(engine, 123, 77), 1000 * 1000 / (4000 * std::numbers::pi), 1e-9);

    // Two lamps share it; keep 0 also sets the lumens.
    IesFile s;
    s.lamps = 2;
    s.lumens = -1;
    s.v = { 0, 180 };
    s.h = { 0 };
    s.values = { { 1000, 1000 } };
    hinbanData p = iestest::product(iestest::lines(s));
    ASSERT_EQ(engine.parseIesText(p, TeHaikou::IesNames::FromText), 1);
    // The same sphere, 4000π lm, is shared by two lamps, so each lamp gets 2000π. FromText writes
    // this into both lumens and catalogueLumens.
    EXPECT_NEAR(p.lumens, 2000 * std::numbers::pi, 1e-6);
    EXPECT_NEAR(p.catalogueLumens, 2000 * std::numbers::pi, 1e-6);

    // A Lambertian 1000 lm table keeps its values.
    s.lamps = 1;
    s.v = iestest::wholeDegrees();
    s.values = { iestest::row(iestest::lambert) };
    hinbanData l = iestest::product(iestest::lines(s));
    ASSERT_EQ(engine.parseIesText(l, TeHaikou::IesNames::FromText), 1);
    EXPECT_NEAR(l.lumens, 1000, 0.1);
    // A Lambertian table sends out π times its peak. So 1000 lm needs a peak of 1000 / π, about
    // 318.3, and the normalisation leaves it unchanged.
    EXPECT_NEAR(at(engine, 0, 0), 1000 / std::numbers::pi, 0.05);

    // No light and no lamp flux: an empty table, never a division by zero.
    for (double lumens : { -1.0, 0.0 }) {
        s.lumens = lumens;
        s.v = { 0, 90 };
        s.values = { { 0, 0 } };
        hinbanData z = iestest::product(iestest::lines(s));
        // A dark table gives a flux of 0, and lumens -1 or 0 gives none either, yet the parse
        // still succeeds with an all-zero table and lumens of 0.
        ASSERT_EQ(engine.parseIesText(z, TeHaikou::IesNames::FromText), 1);
        EXPECT_TRUE(iestest::tableIsZero(engine));
        EXPECT_DOUBLE_EQ(z.lumens, 0);
    }
}

TEST(HaikouTable, MaximumLeavesOutTheUpwardEnd)
{
    TeHaikou engine;
    EXPECT_DOUBLE_EQ(engine.calcMaxIntensity(), 0);
    // Plane 0 holds 900 only straight up, at 180 degrees, and that is left out of the maximum. The
    // largest remaining value is 250 at C90, 30 degrees.
    ASSERT_EQ(iestest::loadRows(engine, { 0, 90, 180 },
                  { iestest::row([](double g) { return g == 180 ? 900.0 : 100.0; }),
                      iestest::row([](double g) { return g == 30 ? 250.0 : 10.0; }),
                      iestest::row([](double) { return 50.0; }) }),
        1);
    EXPECT_DOUBLE_EQ(engine.calcMaxIntensity(), 250);
    // clearIntensityTable brings the table back to all zeros, the same state a fresh engine starts
    // in.
    engine.clearIntensityTable();
    EXPECT_TRUE(iestest::tableIsZero(engine));
}

// ---- Synthesis --------------------------------------------------------------

// A working folder with a distribution table of its own.
struct TableFolder {
    kvtest::WorkDir dir;
    // Writes the table into vesk_data under its own work folder. The tests build their engines
    // after the folder, so those engines read these lines.
    explicit TableFolder(const QStringList& lines)
    {
        EXPECT_TRUE(kvtest::writeLines(dir.file(QStringLiteral("vesk_data/t_haikou2010.csv")), lines));
    }
};

QString csvLine(
    const QString& code, int planes, int plane, int first, int last, int step, const std::vector<double>& values)
{
    // The fields are code, name, plane count, plane angle, first angle, last angle and step, then
    // 20 values padded with 0: 27 fields in all.
    QStringList f { code, QStringLiteral("名前"), QString::number(planes), QString::number(plane),
        QString::number(first), QString::number(last), QString::number(step) };
    for (int i = 0; i < 20; ++i)
        f << (i < static_cast<int>(values.size()) ? kv::formatReal(values[i]) : QStringLiteral("0"));
    return f.join(u',');
}

hinbanData catalogueProduct(const QString& code, int lamps = 2, double lumens = 3000)
{
    hinbanData p;
    p.dbIndex = 0;
    p.hinban = QStringLiteral("CAT-1");
    p.haikouCode = code;
    p.lampCount = lamps;
    p.lumens = lumens;
    p.kelvin = 5000;
    p.lampNameEn = QStringLiteral("LED");
    return p;
}

TEST(HaikouSynthesis, PlaneSplitOverTwoLines)
{
    std::vector<double> low, high;
    // Twenty values from 0 to 95 (300 − 3g, then 7.5 at 95), then nine more from 100 to 180 at g /
    // 10. The K10 line checks that codes are matched whole, not by prefix.
    for (int g = 0; g <= 95; g += 5)
        low.push_back(g <= 90 ? 300 - 3.0 * g : 7.5);
    for (int g = 100; g <= 180; g += 10)
        high.push_back(g / 10.0);
    TableFolder folder(
        { csvLine(QStringLiteral("K1"), 1, 0, 0, 95, 5, low), csvLine(QStringLiteral("K1"), 1, 0, 100, 180, 10, high),
            csvLine(QStringLiteral("K10"), 1, 0, 0, 90, 90, { 999, 999 }) });
    TeHaikou engine;
    hinbanData p = catalogueProduct(QStringLiteral("K1"));
    const hinbanData before = p;
    ASSERT_EQ(engine.loadDistribution(p), 1);
    // loadDistribution builds the table without writing the synthesised text into the product;
    // buildIesFromCsv below does write it.
    EXPECT_EQ(p.getIesLines(), before.getIesLines()); // the product itself is not changed
    EXPECT_EQ(p.hinban, before.hinban);

    hinbanData q = catalogueProduct(QStringLiteral("K1"));
    ASSERT_EQ(engine.buildIesFromCsv(q), 1);
    const QStringList& ies = q.getIesLines();
    ASSERT_EQ(ies.size(), 12);
    EXPECT_EQ(ies[0], QStringLiteral("IESNA:LM-63-2002"));
    EXPECT_EQ(ies[1], QStringLiteral("[TEST]CAT-1(K1)"));
    EXPECT_EQ(ies[2], QStringLiteral("[MANUFAC] VESK RADAREDO CORP."));
    EXPECT_EQ(ies[3], QStringLiteral("[LUMCAT]CAT-1"));
    EXPECT_EQ(ies[4], QStringLiteral("[LAMP]LED (3000 lm 5000K) x2"));
    EXPECT_EQ(ies[5], QStringLiteral("[LAMPCAT]LED (3000 lm 5000K) x2"));
    EXPECT_EQ(ies[6], QStringLiteral("TILT=NONE"));
    // LM-63 header: 2 lamps of 3000 lm, multiplier 1, 29 vertical angles (20 + 9), 1 plane,
    // photometric type 1, units 2, and zero sizes.
    EXPECT_EQ(ies[7], QStringLiteral("2 3000 1 29 1 1 2 0 0 0"));
    EXPECT_EQ(ies[8], QStringLiteral("1 1 0"));
    EXPECT_TRUE(ies[9].startsWith(QStringLiteral("0 5 10 ")));
    EXPECT_TRUE(ies[9].endsWith(QStringLiteral(" 95 100 110 120 130 140 150 160 170 180")));
    EXPECT_EQ(ies[10], QStringLiteral("0"));
    // The text holds candela for 2 × 3000 lm, six times the table's 1000 lm: 300 gives 1800 and
    // 285 gives 1710.
    EXPECT_TRUE(ies[11].startsWith(QStringLiteral("1800 1710 ")));
    EXPECT_EQ(q.hinban, QStringLiteral("CAT-1"));
    EXPECT_EQ(q.size[0], 100);

    EXPECT_NEAR(at(engine, 0, 0), 300, 1e-9);
    // Degree 93 lies 3 degrees past 90 (value 30) toward 95 (value 7.5), giving 16.5. Degree 155
    // lies between 150 (15) and 160 (16).
    EXPECT_NEAR(at(engine, 0, 93), 30 + (7.5 - 30) / 5 * 3, 1e-9);
    EXPECT_NEAR(at(engine, 0, 95), 7.5, 1e-9);
    EXPECT_NEAR(at(engine, 0, 150), 15, 1e-9);
    EXPECT_NEAR(at(engine, 0, 155), 15.5, 1e-9);
    // With a single plane, every plane reads the same, so C77 equals C0.
    EXPECT_NEAR(at(engine, 77, 155), 15.5, 1e-9);
}

TEST(HaikouSynthesis, UnusableLinesAreSkipped)
{
    const std::vector<double> v20(20, 50.0);
    QString nonNumeric = csvLine(QStringLiteral("B"), 1, 0, 0, 90, 5, v20);
    // One value becomes the word abc. The short line loses its last field, leaving 26 of the 27.
    nonNumeric.replace(QStringLiteral(",50,50,"), QStringLiteral(",50,abc,"));
    QString tooShort = csvLine(QStringLiteral("B"), 1, 0, 0, 90, 5, v20);
    tooShort.truncate(tooShort.lastIndexOf(u','));
    const QString lines[] = {
        csvLine(QStringLiteral("B"), 1, 0, 0, 90, 0, v20), // step 0
        csvLine(QStringLiteral("B"), 1, 0, 90, 0, -5, v20), // negative step
        csvLine(QStringLiteral("B"), 1, 0, 0, 100, 5, v20), // 21 values
        csvLine(QStringLiteral("B"), 1, 0, 10, 200, 10, v20), // above 180
        csvLine(QStringLiteral("B"), 1, 270, 0, 90, 5, v20), // plane slot 3
        csvLine(QStringLiteral("B"), 1, -90, 0, 90, 5, v20), // negative plane
        csvLine(QStringLiteral("B"), 4, 0, 0, 90, 5, v20), // four planes
        nonNumeric,
        tooShort,
    };
    for (const QString& bad : lines) {
        TableFolder folder({ bad, csvLine(QStringLiteral("G"), 1, 0, 0, 90, 90, { 400, 0 }) });
        TeHaikou engine;
        hinbanData p = catalogueProduct(QStringLiteral("B"));
        // A code whose only lines are unusable still loads with result 1, just as an unknown code
        // does, but the table stays zero.
        EXPECT_EQ(engine.loadDistribution(p), 1) << bad.toStdString();
        EXPECT_TRUE(iestest::tableIsZero(engine)) << bad.toStdString();

        // Beside a good line of the same code, only the good one counts.
        TableFolder mixed({ bad, csvLine(QStringLiteral("B"), 1, 0, 0, 90, 90, { 400, 0 }) });
        TeHaikou engine2;
        ASSERT_EQ(engine2.loadDistribution(p), 1);
        // The good line runs from 400 at 0 to 0 at 90, so degree 45 gives 200.
        EXPECT_NEAR(at(engine2, 0, 45), 200, 1e-9) << bad.toStdString();
        EXPECT_NEAR(at(engine2, 0, 0), 400, 1e-9) << bad.toStdString();
    }
}

TEST(HaikouSynthesis, StepsBeyondTheLastAngleGiveOneAngle)
{
    // A step no angle can take twice: only the first angle is measured, and
    // stepping past it must not run over the integer range.
    for (const int step : { 181, 2147483647 }) {
        for (const int first : { 0, 90, 180 }) {
            TableFolder folder({ csvLine(QStringLiteral("S"), 1, 0, first, 180, step, { 250 }) });
            TeHaikou engine;
            hinbanData p = catalogueProduct(QStringLiteral("S"));
            ASSERT_EQ(engine.buildIesFromCsv(p), 1) << first << " " << step;
            ASSERT_GE(p.getIesLines().size(), 10);
            // Line index 9 is the list of vertical angles, and here it holds only the first angle.
            EXPECT_EQ(p.getIesLines()[9], QString::number(first)) << step;
        }
    }
}

TEST(HaikouSynthesis, MissingCodeOrFileGivesTheEmptyTable)
{
    TableFolder folder({ csvLine(QStringLiteral("A"), 1, 0, 0, 90, 90, { 400, 0 }) });
    TeHaikou engine;
    hinbanData p = catalogueProduct(QStringLiteral("Z"));
    // A code that is not in the table is not an error: the result is 1 and the table is all zeros.
    EXPECT_EQ(engine.loadDistribution(p), 1);
    EXPECT_TRUE(iestest::tableIsZero(engine));
    QFile::remove(QStringLiteral("vesk_data/t_haikou2010.csv"));
    TeHaikou bare;
    // Once the file is removed, an engine made afterwards has no lines, and loading any code gives
    // the same empty result.
    EXPECT_TRUE(bare.distributionLines().isEmpty());
    hinbanData a = catalogueProduct(QStringLiteral("A"));
    EXPECT_EQ(bare.loadDistribution(a), 1);
    EXPECT_TRUE(iestest::tableIsZero(bare));
}

TEST(HaikouSynthesis, ProductWithoutLampFluxKeepsItsShape)
{
    TableFolder folder({ csvLine(QStringLiteral("A"), 1, 0, 0, 90, 45, { 400, 200, 0 }) });
    TeHaikou engine;
    hinbanData p = catalogueProduct(QStringLiteral("A"), 1, 0);
    ASSERT_EQ(engine.loadDistribution(p), 1);
    EXPECT_GT(at(engine, 0, 0), 0);
    // With no lamp flux there is nothing to scale by, but the values keep their ratios: 200 / 400
    // = 0.5 at 45 degrees.
    EXPECT_NEAR(at(engine, 0, 45) / at(engine, 0, 0), 0.5, 1e-12);
}

// Every code of the sample table: the synthesised text parses back to the
// table's values within the precision of "0.####".
TEST(HaikouSynthesis, SampleTableRoundTrips)
{
    kvtest::WorkDir dir(true);
    TeHaikou engine;
    ASSERT_GE(engine.distributionLines().size(), 8);
    std::map<QString, std::map<int, std::map<int, double>>> expected; // code -> slot -> angle -> value
    std::map<QString, int> planeCounts;
    for (const QString& line : engine.distributionLines()) {
        const QStringList f = line.split(u',');
        // Every sample line must hold the 27 fields that csvLine writes.
        ASSERT_EQ(f.size(), 27) << line.toStdString();
        const int first = f[4].toInt(), last = f[5].toInt(), step = f[6].toInt();
        planeCounts[f[0]] = f[2].toInt();
        int i = 7;
        // Fields 4 to 6 give the angles, and the values from field 7 on fill them in order. The
        // plane angle divided by 90 names the slot.
        for (int g = first; g <= last; g += step)
            expected[f[0]][f[3].toInt() / 90][g] = f[i++].toDouble();
    }
    ASSERT_GE(expected.size(), 8u);
    for (const auto& [code, bySlot] : expected) {
        hinbanData p = catalogueProduct(code, 3, 1234.5);
        ASSERT_EQ(engine.loadDistribution(p), 1) << code.toStdString();
        // The text keeps four decimals, and these are rescaled by 1000 / (3 × 1234.5), about 0.27.
        // So half a step is about 1.35e-5.
        const double tolerance = 0.00005 * 1000 / (3 * 1234.5) + 1e-9;
        for (const auto& [slot, values] : bySlot) {
            for (const auto& [g, v] : values)
                EXPECT_NEAR(at(engine, slot * 90, g), v, tolerance)
                    << code.toStdString() << " C" << slot * 90 << " " << g;
        }
    }
    // Their shapes as the engine classes them.
    const std::pair<const char*, const char*> classes[]
        = { { "DLN10", "0S" }, { "PNL01", "0S" }, { "BAT02", "1S" }, { "WW003", "2S" } };
    for (const auto& [code, cls] : classes) {
        hinbanData p = catalogueProduct(QString::fromLatin1(code));
        // buildIesFromCsv writes into the product it is given, so it works on a copy.
        // symmetryClass is set along the way.
        hinbanData scratch = p;
        ASSERT_EQ(engine.buildIesFromCsv(scratch), 1);
        EXPECT_EQ(scratch.symmetryClass, QString::fromLatin1(cls)) << code;
    }
    hinbanData pendant = catalogueProduct(QStringLiteral("PEN01"));
    ASSERT_EQ(engine.loadDistribution(pendant), 1);
    // This code's table gives light straight up, at 180 degrees.
    EXPECT_GT(at(engine, 0, 180), 0);
    EXPECT_EQ(planeCounts[QStringLiteral("WW003")], 3);
    EXPECT_EQ(planeCounts[QStringLiteral("BAT02")], 2);
}

TEST(HaikouSynthesis, SampleTableIsCp932WithCrLf)
{
    const QByteArray bytes = kvtest::readBytes(kvtest::dataDir() + QStringLiteral("/vesk_data/t_haikou2010.csv"));
    ASSERT_FALSE(bytes.isEmpty());
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    // Every line feed has its carriage return before it, and no carriage return stands alone.
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\r'));
    QString lost;
    // Decoding as CP932 and encoding again must give back every byte, and report no characters
    // that could not be encoded.
    EXPECT_EQ(kv::encodeCp932(kv::decodeCp932(bytes), &lost), bytes);
    EXPECT_TRUE(lost.isEmpty());
}

} // namespace

namespace {

/** Whether two engines hold the same table to the last bit. */
bool sameTables(const TeHaikou& a, const TeHaikou& b)
{
    for (int c = 0; c <= 360; ++c) {
        const auto ra = a.getIntensityRow(c);
        const auto rb = b.getIntensityRow(c);
        // memcmp compares bits, so -0.0 against 0.0, or two NaNs that differ in their bits, also
        // count as different.
        if (std::memcmp(ra.data(), rb.data(), ra.size_bytes()) != 0)
            return false;
    }
    return true;
}

void expectSameLoad(const hinbanData& got, const hinbanData& fresh, const char* what)
{
    // The whole record: a field the parse sets and a repeated load forgets fails here.
    EXPECT_TRUE(got == fresh) << what;
    // operator== tells nothing about which field differs; these checks print the values that are
    // most likely to differ.
    EXPECT_EQ(got.hinban, fresh.hinban) << what;
    EXPECT_EQ(got.halfAngles, fresh.halfAngles) << what;
    EXPECT_EQ(got.symmetryClass, fresh.symmetryClass) << what;
}

} // namespace

TEST(HaikouParse, TextReadBeforeIsTakenAsItWasRead)
{
    // Two turned texts and one of absolute photometry, loaded in turns as a
    // layout's types are: each is read once, and every later load gives
    // what a fresh engine gives.
    IesFile a;
    a.v = { 0, 30, 60, 90 };
    a.h = { 0, 90, 180 };
    a.values = { { 300, 250, 100, 0 }, { 200, 150, 50, 0 }, { 100, 80, 20, 0 } };
    a.sizes = QStringLiteral("0.6 1.2 0.05");
    // b has one plane, and absolute turns b into absolute photometry: lumens -1, shared by two
    // lamps.
    IesFile b = a;
    b.h = { 0 };
    b.values = { { 500, 400, 200, 0 } };
    IesFile absolute = b;
    absolute.lumens = -1;
    absolute.lamps = 2;
    const std::pair<const char*, QStringList> texts[]
        = { { "a", iestest::lines(a) }, { "b", iestest::lines(b) }, { "absolute", iestest::lines(absolute) } };

    TeHaikou engine;
    // A fresh engine loads a copy of the product and serves as the reference. The shared engine
    // must then match its table, beam angle, empty refusal and the whole product record.
    const auto loadOne = [&engine](const QStringList& text, const char* what) {
        hinbanData p = iestest::product(text, QStringLiteral("C:\\ies\\") + QString::fromLatin1(what) + ".ies");
        p.lampNameJp = QStringLiteral("ランプ");
        p.lumens = 3000;
        hinbanData q = p;
        TeHaikou fresh;
        ASSERT_EQ(fresh.loadDistribution(q), 1) << what;
        ASSERT_EQ(engine.loadDistribution(p), 1) << what;
        EXPECT_TRUE(sameTables(engine, fresh)) << what;
        EXPECT_EQ(engine.averageBeamAngle(), fresh.averageBeamAngle()) << what;
        EXPECT_TRUE(engine.iesRefusal().isEmpty()) << what;
        expectSameLoad(p, q, what);
    };
    for (int round = 0; round < 3; ++round)
        for (const auto& [what, text] : texts)
            loadOne(text, what);
    // Nine loads of three different texts: each text is parsed once, and the later loads reuse
    // what that parse gave.
    EXPECT_EQ(engine.iesParseRuns(), 3u);

    // A changed value is a new text.
    a.values[1][1] = 151;
    loadOne(iestest::lines(a), "a");
    // A single changed value makes a new text, so it costs one more parse.
    EXPECT_EQ(engine.iesParseRuns(), 4u);

    // A refused text is read, and refused, every time.
    QStringList refused = iestest::lines(b);
    // With the last line gone the values fall short, so the text is refused.
    refused.removeLast();
    for (int i = 0; i < 2; ++i) {
        hinbanData p = iestest::product(refused);
        EXPECT_EQ(engine.loadDistribution(p), 0);
        EXPECT_FALSE(engine.iesRefusal().isEmpty());
        EXPECT_TRUE(iestest::tableIsZero(engine));
    }
    // Refused texts are not kept, so each of the two attempts parses again: 4 + 2 = 6.
    EXPECT_EQ(engine.iesParseRuns(), 6u);
}
