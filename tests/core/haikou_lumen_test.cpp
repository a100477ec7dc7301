// SPDX-License-Identifier: GPL-3.0-or-later
// The engine's lumen method: constant tables, room index, utilisation and
// maintenance factors, average illuminance and required count.
#include "core/haikouTool.h"
#include "core/iesData.h"
#include "ies_text.h"

#include <gtest/gtest.h>

namespace {

// A catalogue product (it has photometry) with a Lambertian distribution of
// 5-degree steps as the IES reader derives it.
hinbanData lambertProduct()
{
    // The reader gets vertical angles 0 to 180 every 5 degrees (37 values) and a single C plane at
    // 0, so one row describes the whole distribution.
    iestest::IesFile s;
    for (int g = 0; g <= 180; g += 5)
        s.v.push_back(g);
    s.h = { 0 };
    std::vector<double> r;
    for (double g : s.v)
        r.push_back(iestest::lambert(g));
    s.values = { r };
    iesData ies;
    // gtest's ASSERT macros only work in functions returning void, so this helper uses EXPECT: a
    // failed read is still reported, and the helper goes on to return a product.
    EXPECT_EQ(ies.parseIesLines(iestest::lines(s)), 1);
    hinbanData p;
    // dbIndex 0 is a catalogue row, which hasPhotometry accepts (see the Predicates test). Two
    // lamps of 3000 lm give 6000 lm, the flux the illuminance expectations below are built on.
    p.dbIndex = 0;
    p.lampCount = 2;
    p.lumens = 3000;
    p.lampFactor = 1.0;
    // With lampFactor 1.0, type 2 passes the table entries through unchanged: 0.9, 0.85 and 0.75
    // for conditions 0, 1 and 2, as SetRoomCopiesTheCondition expects.
    p.kiguType = 2;
    // Only the reader's derived values are copied; the candela rows stay behind in ies.
    p.zonalFlux = ies.zonalFlux;
    p.kiguKouritu = ies.kiguKouritu;
    p.halfAngles = ies.halfAngles;
    return p;
}

TEST(HaikouLumen, ConstantTablesAsPrinted)
{
    TeHaikou e;
    // Each entry pairs a fitting type and a condition with the expected maintenance entry. Types
    // 12 and 19 hold zeros inside the table. Types outside 0..20 and conditions outside 0..2 read
    // as 0 instead of indexing past the table.
    const struct {
        int type, condition;
        double value;
    } entries[] = { { 0, 0, 1.0 }, { 1, 2, 0.9 }, { 2, 1, 0.85 }, { 4, 0, 0.85 }, { 8, 2, 0.8 }, { 12, 0, 0 },
        { 12, 2, 0 }, { 13, 2, 0.8 }, { 19, 1, 0 }, { 20, 0, 0.98 }, { 20, 2, 0.9 },
        // Outside the table: never read.
        { 21, 0, 0 }, { -1, 0, 0 }, { 5, 3, 0 }, { 5, -1, 0 } };
    for (const auto& x : entries)
        EXPECT_DOUBLE_EQ(e.getMaintenanceTableEntry(x.type, x.condition), x.value) << x.type << "/" << x.condition;

    // The Kelvin values sit on either side of band edges: 2000 and 2099 share one value, while
    // 1999, 4000, 7500 and -300 all expect another value that they share.
    const std::pair<int, uint32_t> colours[] = { { 1999, 0xFFEA9A }, { 2000, 0xFFA51E }, { 2099, 0xFFA51E },
        { 4000, 0xFFEA9A }, { 5000, 0xFEFCD6 }, { 7499, 0xD2FFFF }, { 7500, 0xFFEA9A }, { -300, 0xFFEA9A } };
    for (const auto& [k, rgb] : colours)
        EXPECT_EQ(e.getLightColourForKelvin(k), rgb) << k;
}

TEST(HaikouLumen, ZonalMultipliers)
{
    TeHaikou e;
    // Each call fills all four multipliers, but a case checks only the element it needs.
    double m[4];
    // K exactly 0.6 and 10 land on the steps; table A from 42 degrees, B below.
    e.calcZonalMultipliers(42, m, 0.6);
    EXPECT_DOUBLE_EQ(m[0], 0.999);
    EXPECT_DOUBLE_EQ(m[3], 0.7299);
    e.calcZonalMultipliers(41, m, 0.6);
    EXPECT_DOUBLE_EQ(m[0], 0.9347);
    e.calcZonalMultipliers(41, m, 10);
    EXPECT_NEAR(m[1], 2.8563, 1e-12);
    // K 12 is past the last step, so the value is extended from the 5-to-10 interval: 5.0008 + (12
    // - 10) / (10 - 5) × (5.0008 - 4.2519) = 5.0008 + 0.4 × 0.7489.
    e.calcZonalMultipliers(42, m, 12);
    EXPECT_NEAR(m[0], 5.0008 + 0.4 * (5.0008 - 4.2519), 1e-12);
    // Below the first step the value shrinks in proportion to K: 0.3 is half of 0.6, so m[2] is
    // half of that column's 0.8029, as on a straight line from 0 at K 0.
    e.calcZonalMultipliers(42, m, 0.3);
    EXPECT_NEAR(m[2], 0.8029 * 0.5, 1e-12);
    // Between steps the value is linear in K: 1.1 lies 0.1 into the 0.25-wide interval from 1.0 to
    // 1.25, so 1.6995 + 0.3682 × 0.4 = 1.84678.
    e.calcZonalMultipliers(42, m, 1.1);
    EXPECT_NEAR(m[0], 1.6995 + (2.0677 - 1.6995) / 0.25 * 0.1, 1e-12);

    // Each room-index step reads its own column of table A, and halfway to
    // the next step lies halfway between the two columns.
    const struct {
        double k, m0;
    } columns[] = { { 0.6, 0.999 }, { 0.8, 1.3625 }, { 1.0, 1.6995 }, { 1.25, 2.0677 }, { 1.5, 2.3772 },
        { 2.0, 2.8821 }, { 2.5, 3.2437 }, { 3.0, 3.5289 }, { 4.0, 3.949 }, { 5.0, 4.2519 }, { 10.0, 5.0008 } };
    // The walk covers all eleven step values. The midpoint checks confirm linear reading on every
    // interval, including the wide one from 5 to 10, whose midpoint is 7.5.
    for (size_t i = 0; i < std::size(columns); ++i) {
        e.calcZonalMultipliers(42, m, columns[i].k);
        EXPECT_NEAR(m[0], columns[i].m0, 1e-12) << columns[i].k;
        if (i + 1 < std::size(columns)) {
            e.calcZonalMultipliers(42, m, (columns[i].k + columns[i + 1].k) / 2);
            EXPECT_NEAR(m[0], (columns[i].m0 + columns[i + 1].m0) / 2, 1e-12) << columns[i].k << " to next";
        }
    }
}

TEST(HaikouLumen, RoomIndexFollowsTheRoom)
{
    TeHaikou e;
    // The expectations below fit a default room of 10 × 10 m with 3 m from work plane 0 to the
    // ceiling: K = W·L / (h·(W + L)) = 100 / (3 × 20).
    roomData room;
    e.setRoom(room);
    EXPECT_NEAR(e.getRoomIndex(), 100.0 / 60, 1e-12);
    // Raising the plane by 0.5 m leaves 2.5 m of height, so K = 100 / (20 × 2.5) = 2.
    e.setRoomRaised(room, 0.5);
    EXPECT_NEAR(e.getRoomIndex(), 100.0 / (20 * 2.5), 1e-12);
    // A work plane above the 3 m ceiling gives a height of -0.5, and the index keeps that sign:
    // 100 / (-0.5 × 20) = -10.
    room.workPlane = 3.5;
    e.setRoom(room);
    EXPECT_NEAR(e.getRoomIndex(), -100.0 / 10, 1e-12);
    // Zero sides would make 0 / 0; the expected index is 0.
    EXPECT_DOUBLE_EQ(e.calcRoomIndex(0, 0, 2), 0);
    // A set index overrides the one derived from the room until resetRoomState clears it to 0.
    e.setRoomIndex(4);
    EXPECT_DOUBLE_EQ(e.getRoomIndex(), 4);
    e.resetRoomState();
    EXPECT_DOUBLE_EQ(e.getRoomIndex(), 0);
}

TEST(HaikouLumen, MaintenanceFactorOrder)
{
    TeHaikou e;
    hinbanData p;
    p.dbIndex = 0;
    p.kiguType = 2;
    // lampFactor multiplies the table entry, so type 2 under condition 0 gives 0.9 × 0.9.
    p.lampFactor = 0.9;
    struct Case {
        int condition;
        double own;
        int type;
        double expected;
    };
    // The cases fix the order of the checks. Condition 3 returns 1.0 before an own factor is
    // looked at. An own factor counts only when above 0. Otherwise the result is the (type,
    // condition) entry times lampFactor, and that entry is 0 for out-of-range types or conditions,
    // which an own factor still overrides.
    const Case cases[] = {
        { 0, -1, 2, 0.9 * 0.9 },
        { 1, -1, 2, 0.85 * 0.9 },
        { 2, -1, 2, 0.75 * 0.9 },
        { 3, 0.7, 2, 1.0 }, // the initial value wins over an own factor
        { 1, 0.7, 2, 0.7 }, // an own factor above 0
        { 1, 0, 2, 0.85 * 0.9 }, // an own 0 is not used
        { 1, -1, 12, 0 },
        { 1, -1, 19, 0 },
        { 1, -1, 21, 0 }, // types outside the table give 0
        { 7, -1, 2, 0 }, // so do conditions
        { 7, 0.8, 2, 0.8 },
    };
    for (const Case& c : cases) {
        e.setMaintenanceCondition(c.condition);
        p.ownHosyuritu = c.own;
        p.kiguType = c.type;
        EXPECT_DOUBLE_EQ(e.calcMaintenanceFactor(p), c.expected) << c.condition << " " << c.own << " " << c.type;
    }
    // A default record gives 0 even under condition 3, so some check on the record comes before
    // the condition-3 shortcut.
    hinbanData none;
    e.setMaintenanceCondition(3);
    EXPECT_DOUBLE_EQ(e.calcMaintenanceFactor(none), 0);
}

TEST(HaikouLumen, SetRoomCopiesTheCondition)
{
    TeHaikou e;
    hinbanData p = lambertProduct();
    roomData room;
    // setRoom copies roomData.condition into the engine, so calcMaintenanceFactor follows the room
    // with no setMaintenanceCondition call.
    for (int condition : { 0, 1, 2, 3 }) {
        room.condition = condition;
        e.setRoom(room);
        const double expected[] = { 0.9, 0.85, 0.75, 1.0 };
        EXPECT_DOUBLE_EQ(e.calcMaintenanceFactor(p), expected[condition]);
    }
}

TEST(HaikouLumen, LambertianUtilisationFactor)
{
    TeHaikou e;
    hinbanData p = lambertProduct();
    // 66 is also what the point tests get from the engine for a cosine curve read one degree at a
    // time.
    EXPECT_EQ(p.halfAngles[3], 66);
    // The reader's efficiency is only within 1e-3 of 1; pinning it to exactly 1.0 keeps that
    // residue out of the factors checked below.
    EXPECT_NEAR(p.kiguKouritu, 1.0, 1e-3);
    p.kiguKouritu = 1.0;
    roomData room;
    e.setRoom(room);
    // The zonal fluxes of the reader, each 5-degree zone taken from its one-degree table.
    EXPECT_NEAR(e.calcUtilisationFactor(p), 0.7506, 1e-4);
    // Utilisation rises with K and passes 1 at K 10 (1.0116), so no cap at 1 is applied.
    const std::pair<double, double> byIndex[]
        = { { 0.6, 0.4355 }, { 1, 0.6005 }, { 2, 0.8004 }, { 5, 0.9529 }, { 10, 1.0116 } };
    for (const auto& [k, u] : byIndex) {
        e.setRoomIndex(k);
        EXPECT_NEAR(e.calcUtilisationFactor(p), u, 1e-4) << k;
    }
    // roomCoefficients returns at least three values for the current state. Recomputing them with
    // 70, 50, 10 and K 100/60 must replace them, which the inequality and the three figures check.
    const auto c = e.roomCoefficients();
    e.calcRoomCoefficients(70, 50, 10, 100.0 / 60);
    const auto c2 = e.roomCoefficients();
    EXPECT_NE(c, c2);
    EXPECT_NEAR(c2[0], 0.32198, 1e-4);
    EXPECT_NEAR(c2[1], 0.19573, 1e-4);
    EXPECT_NEAR(c2[2], 0.72154, 1e-4);
}

TEST(HaikouLumen, UtilisationFactorGuards)
{
    TeHaikou e;
    roomData room;
    hinbanData p = lambertProduct();
    e.setRoom(room);
    // This check comes first so that each zero below comes from a guard, not from a product that
    // never gives light.
    ASSERT_GT(e.calcUtilisationFactor(p), 0);

    // No height above the calculation plane, or below it: no room index, no light.
    for (double plane : { 3.0, 4.0 }) {
        room.workPlane = plane;
        e.setRoom(room);
        EXPECT_DOUBLE_EQ(e.calcUtilisationFactor(p), 0) << plane;
    }
    // Restore the plane so each later case changes only one thing.
    room.workPlane = 0;
    e.setRoom(room);

    // With every zonal flux at 0 there is nothing to distribute, so U is 0 although the record
    // still has photometry.
    hinbanData noZones = p;
    noZones.zonalFlux.fill(0);
    EXPECT_DOUBLE_EQ(e.calcUtilisationFactor(noZones), 0);

    // An own factor replaces the calculation: 0.55 comes back as it is, and 0 returns 0 rather
    // than the computed 0.7506. An own maintenance factor of 0, by contrast, is ignored.
    hinbanData own = p;
    own.ownRitu = 0.55;
    EXPECT_DOUBLE_EQ(e.calcUtilisationFactor(own), 0.55);
    own.ownRitu = 0;
    EXPECT_DOUBLE_EQ(e.calcUtilisationFactor(own), 0);

    // A default record has dbIndex and ownRitu at -1, so it has no photometry and gets 0.
    hinbanData none;
    EXPECT_DOUBLE_EQ(e.calcUtilisationFactor(none), 0);
}

TEST(HaikouLumen, AverageIlluminanceAndRequiredCount)
{
    TeHaikou e;
    roomData room;
    // ownRitu and ownHosyuritu supply U 0.6 and MF 0.8 directly, so no distribution is needed.
    hinbanData p;
    p.dbIndex = 0;
    p.lampCount = 2;
    p.lumens = 3000;
    p.ownRitu = 0.6;
    p.ownHosyuritu = 0.8;
    // E = flux × N × U × MF / area: 6000 × 10 × 0.6 × 0.8 / 100 = 288 lx in the 100 m² default
    // room.
    EXPECT_NEAR(e.calcAverageIlluminance(room, p, 10), 6000 * 10 * 0.6 * 0.8 / 100, 1e-9);
    // The inverse, N = E × A / (flux × U × MF): 288 lx needs exactly 10, and 300 lx needs 30000 /
    // 2880 = 10.4166…, left unrounded.
    EXPECT_NEAR(e.calcRequiredCount(room, p, 288), 10, 1e-12);
    EXPECT_NEAR(e.calcRequiredCount(room, p, 300), 300 * 100 / (6000 * 0.6 * 0.8), 1e-12);

    // With a hang-down height the room is taken from the raised plane.
    hinbanData l = lambertProduct();
    // A hang-down of 0.5 m makes calcAverageIlluminance set the engine's index from a 2.5 m
    // height: 100 / (20 × 2.5) = 2.
    l.hangDown = 0.5;
    const double e1 = e.calcAverageIlluminance(room, l, 10);
    EXPECT_NEAR(e.getRoomIndex(), 2, 1e-12);
    // Pinning K to 2 makes the direct call reproduce the U used inside. The 0.85 is the type-2
    // entry for the default room's condition, as lampFactor is 1.
    e.setRoomIndex(2);
    EXPECT_NEAR(e1, 6000 * 10 * e.calcUtilisationFactor(l) * 0.85 / 100, 1e-9);

    struct Case {
        const char* what;
        std::function<void(roomData&, hinbanData&)> change;
    };
    // Each case starts from a fresh room and a copy of p and changes one input. Both results must
    // then be 0, including the count, whose divisor becomes 0 in several cases.
    const Case zero[] = {
        { "no area", [](roomData& r, hinbanData&) { r.width = 0; } },
        { "no photometry",
            [](roomData&, hinbanData& q) {
                // With both at -1 the record is neither a catalogue row nor one with its own
                // factor, so it has no photometry.
                q.dbIndex = -1;
                q.ownRitu = -1;
            } },
        { "own utilisation factor 0", [](roomData&, hinbanData& q) { q.ownRitu = 0; } },
        { "no lumens", [](roomData&, hinbanData& q) { q.lumens = 0; } },
        { "maintenance 0",
            [](roomData&, hinbanData& q) {
                // -1 turns off the own factor, and type 12 holds zeros in the table, so MF is 0.
                q.ownHosyuritu = -1;
                q.kiguType = 12;
            } },
        { "calculation plane at the ceiling", [](roomData& r, hinbanData&) { r.workPlane = 3; } },
    };
    for (const Case& c : zero) {
        roomData r;
        hinbanData q = p;
        c.change(r, q);
        EXPECT_DOUBLE_EQ(e.calcRequiredCount(r, q, 500), 0) << c.what;
        EXPECT_DOUBLE_EQ(e.calcAverageIlluminance(r, q, 10), 0) << c.what;
    }
}

} // namespace
