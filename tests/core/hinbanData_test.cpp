// SPDX-License-Identifier: GPL-3.0-or-later
// The product record: reset values, the two copies, comparisons and texts.
#include "core/hinbanData.h"

#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// A product with every field away from its reset value and from the
// product of any other seed.
hinbanData filledProduct(int seed)
{
    // The seed enters every field in a way that differs between seeds 1 and 2 and from the reset
    // value. The copy tests can then tell a carried field from a kept one, and the reset test can
    // tell a reset field from a surviving one.
    hinbanData p;
    const QString s = QString::number(seed);
    p.mark = static_cast<uint8_t>(seed);
    p.iesLines = QStringList { QStringLiteral("IESNA:LM-63-2002"), s };
    p.dbIndex = 10 + seed;
    p.kigou = QStringLiteral("A") + s;
    p.hinban = QStringLiteral("XL-") + s;
    p.lampCode = QStringLiteral("L") + s;
    p.haikouCode = QStringLiteral("H") + s;
    p.lampCount = 2 + seed;
    p.kiguType = 3 + seed;
    // Two different classes, so this field too differs between the seeds.
    p.symmetryClass = seed == 1 ? QStringLiteral("1S") : QStringLiteral("2S");
    p.cdChartCode = QStringLiteral("c") + s;
    p.lxChartCode = QStringLiteral("x") + s;
    p.halfAngles = { 60 + seed, 61 + seed, 62 + seed, 63 + seed };
    for (std::size_t i = 0; i < p.zonalFlux.size(); ++i)
        p.zonalFlux[i] = 100.5 * (i + 1) + seed;
    p.kiguKouritu = 0.8 + 0.01 * seed;
    p.inputWatts = 45.5 + seed;
    p.haikouName = QStringLiteral("hn") + s;
    p.iesName = QStringLiteral("ies") + s;
    p.iesFileName = QStringLiteral("file") + s;
    p.watts = { 40.0 + seed, 38.0 + seed, 39.0 + seed };
    p.milliamps = { 400.0 + seed, 200.0 + seed, 180.0 + seed };
    p.specNumber = 7 + seed;
    p.lampName = QStringLiteral("FHF32") + s;
    p.lampNameJp = QStringLiteral("蛍光灯") + s;
    p.lampNameEn = QStringLiteral("FHF32EX") + s;
    p.lampColumn5 = 5.5 + seed;
    p.lumens = 3520 + seed;
    p.kelvin = 5000 + seed;
    p.lampColumn9 = 9 + seed;
    p.lampFactor = 0.9 + 0.01 * seed;
    p.size = { 1200 + seed, 300 + seed, 90 + seed };
    p.teika = 25000 + seed;
    p.spareText = QStringLiteral("sp") + s;
    p.remarks = QStringLiteral("備考") + s;
    p.name = QStringLiteral("名称") + s;
    // 0 or 2, both away from the default of 1.
    p.useInBunpu = static_cast<uint8_t>(seed == 1 ? 0 : 2);
    p.hangDown = 0.5 + seed;
    p.lightSourceHeight = 2.4 + seed;
    p.catalogueLumens = 3500 + seed;
    p.lampTotal = 12 + seed;
    p.daisuuOverride = 6 + seed;
    p.daisuuOverrideText = QStringLiteral("6") + s;
    p.targetLux = 750 + seed;
    p.gridCount = { 3 + seed, 2 + seed };
    p.bunpuAverage = 700 + seed;
    p.bunpuMinimum = 500 + seed;
    p.bunpuMaximum = 900 + seed;
    p.ownRitu = 0.6 + seed;
    p.ownHosyuritu = 0.7 + seed;
    p.layoutRotation = seed == 1 ? 90 : 45;
    p.listKeep = static_cast<uint8_t>(seed);
    p.cgrNodeIndex = 4 + seed;
    p.youtoCode = 5 + seed;
    p.sourcePage = 2 + seed;
    return p;
}

// Which copy carries a field: assignProduct and copyProduct, copyProduct only, or neither.
enum class Travels { WithAssign, WithCopyOnly, Never };

// A field's printed name, how it travels, and an equality test bound to that one member.
struct Field {
    const char* name;
    Travels travels;
    std::function<bool(const hinbanData&, const hinbanData&)> same;
};

// Builds a Field whose lambda compares member f of two records, printed as #f.
#define KV_FIELD(f, t)                                                                                                 \
    Field                                                                                                              \
    {                                                                                                                  \
#f, Travels::t, [](const hinbanData& a, const hinbanData& b) { return a.f == b.f; }                            \
    }

// Every field of the record and which copy carries it.
const std::vector<Field>& allFields()
{
    // The list is built once. A member missing here goes unchecked by the reset and copy tests.
    // Six fields travel only with copyProduct, and lampTotal and the three bunpu results never
    // travel.
    static const std::vector<Field> fields = {
        KV_FIELD(mark, WithAssign),
        KV_FIELD(iesLines, WithAssign),
        KV_FIELD(dbIndex, WithAssign),
        KV_FIELD(kigou, WithAssign),
        KV_FIELD(hinban, WithAssign),
        KV_FIELD(lampCode, WithAssign),
        KV_FIELD(haikouCode, WithAssign),
        KV_FIELD(lampCount, WithAssign),
        KV_FIELD(kiguType, WithAssign),
        KV_FIELD(symmetryClass, WithAssign),
        KV_FIELD(cdChartCode, WithAssign),
        KV_FIELD(lxChartCode, WithAssign),
        KV_FIELD(halfAngles, WithAssign),
        KV_FIELD(zonalFlux, WithAssign),
        KV_FIELD(kiguKouritu, WithAssign),
        KV_FIELD(inputWatts, WithAssign),
        KV_FIELD(haikouName, WithAssign),
        KV_FIELD(iesName, WithAssign),
        KV_FIELD(iesFileName, WithAssign),
        KV_FIELD(watts, WithAssign),
        KV_FIELD(milliamps, WithAssign),
        KV_FIELD(specNumber, WithAssign),
        KV_FIELD(lampName, WithAssign),
        KV_FIELD(lampNameJp, WithAssign),
        KV_FIELD(lampNameEn, WithAssign),
        KV_FIELD(lampColumn5, WithAssign),
        KV_FIELD(lumens, WithAssign),
        KV_FIELD(kelvin, WithAssign),
        KV_FIELD(lampColumn9, WithAssign),
        KV_FIELD(lampFactor, WithAssign),
        KV_FIELD(size, WithAssign),
        KV_FIELD(teika, WithAssign),
        KV_FIELD(spareText, WithAssign),
        KV_FIELD(remarks, WithCopyOnly),
        KV_FIELD(name, WithAssign),
        KV_FIELD(useInBunpu, WithAssign),
        KV_FIELD(hangDown, WithCopyOnly),
        KV_FIELD(lightSourceHeight, WithCopyOnly),
        KV_FIELD(catalogueLumens, WithAssign),
        KV_FIELD(lampTotal, Never),
        KV_FIELD(daisuuOverride, WithAssign),
        KV_FIELD(daisuuOverrideText, WithCopyOnly),
        KV_FIELD(targetLux, WithCopyOnly),
        KV_FIELD(gridCount, WithCopyOnly),
        KV_FIELD(bunpuAverage, Never),
        KV_FIELD(bunpuMinimum, Never),
        KV_FIELD(bunpuMaximum, Never),
        KV_FIELD(ownRitu, WithAssign),
        KV_FIELD(ownHosyuritu, WithAssign),
        KV_FIELD(layoutRotation, WithAssign),
        KV_FIELD(listKeep, WithAssign),
        KV_FIELD(cgrNodeIndex, WithAssign),
        KV_FIELD(youtoCode, WithAssign),
        KV_FIELD(sourcePage, WithAssign),
    };
    return fields;
}

#undef KV_FIELD

TEST(HinbanData, FreshRecord)
{
    const hinbanData p;
    // A default record has no photometry, symmetry type 1 and the text 0°.
    EXPECT_FALSE(p.hasPhotometry());
    EXPECT_EQ(p.getSymmetryType(), 1);
    EXPECT_EQ(p.formatHalfAngleText(), QStringLiteral("0°"));
    EXPECT_EQ(p.getShapeKind(), 0);
    const hinbanData other;
    // -1 means no difference, and a null pointer also gives -1.
    EXPECT_EQ(p.compareProduct(&other), -1);
    EXPECT_EQ(p.compareProduct(nullptr), -1);

    // The -1 in dbIndex, ownRitu and ownHosyuritu is the value the predicates treat as unset, and
    // other tests rely on these defaults.
    EXPECT_EQ(p.dbIndex, -1);
    EXPECT_EQ(p.lampCount, 1);
    EXPECT_EQ(p.symmetryClass, QStringLiteral("-1"));
    EXPECT_EQ(p.cdChartCode, QStringLiteral("-1"));
    EXPECT_EQ(p.lxChartCode, QStringLiteral("-1"));
    EXPECT_EQ(p.specNumber, 100);
    EXPECT_EQ(p.useInBunpu, 1);
    EXPECT_EQ(p.gridCount[0], 1);
    EXPECT_EQ(p.gridCount[1], 1);
    EXPECT_EQ(p.ownRitu, -1);
    EXPECT_EQ(p.ownHosyuritu, -1);
    EXPECT_EQ(p.cgrNodeIndex, -1);
    EXPECT_EQ(p.youtoCode, -1);
    EXPECT_EQ(p.lampTotal, 0);
    EXPECT_TRUE(p.iesLines.isEmpty());
}

TEST(HinbanData, ResetKeepsOnlyTheLampTotal)
{
    hinbanData p = filledProduct(1);
    // The address of the owned list is kept to show that resetProduct empties the list in place
    // instead of replacing it.
    const QStringList* lines = &p.getIesLines();
    p.resetProduct();
    const hinbanData fresh;
    for (const Field& f : allFields()) {
        // lampTotal is the only field that survives a reset, at seed 1's 12 + 1 = 13. The other
        // Never fields are reset like the rest.
        if (f.travels == Travels::Never && QString::fromUtf8(f.name) == QStringLiteral("lampTotal"))
            EXPECT_EQ(p.lampTotal, 13) << f.name;
        else
            EXPECT_TRUE(f.same(p, fresh)) << f.name;
    }
    EXPECT_EQ(&p.getIesLines(), lines); // the owned list lives on, emptied
}

TEST(HinbanData, AssignAndCopyCarryTheirFields)
{
    const hinbanData source = filledProduct(1);
    // Each pass copies seed 1 onto a seed-2 record; before is an untouched seed-2 twin for the
    // fields that must stay.
    for (const bool fullCopy : { false, true }) {
        hinbanData target = filledProduct(2);
        const hinbanData before = filledProduct(2);
        if (fullCopy)
            target.copyProduct(source);
        else
            target.assignProduct(source);
        for (const Field& f : allFields()) {
            // Assign carries WithAssign fields, and copy adds WithCopyOnly. Never fields keep the
            // target's values in both, for example lampTotal stays 14.
            const bool carried = f.travels == Travels::WithAssign || (fullCopy && f.travels == Travels::WithCopyOnly);
            if (carried)
                EXPECT_TRUE(f.same(target, source)) << f.name << (fullCopy ? " copy" : " assign");
            else
                EXPECT_TRUE(f.same(target, before)) << f.name << (fullCopy ? " copy" : " assign");
        }
    }
}

TEST(HinbanData, AssignReplacesTheIesLines)
{
    hinbanData source;
    for (int i = 0; i < 5; ++i)
        source.getIesLines().append(QStringLiteral("s%1").arg(i));
    hinbanData target;
    for (int i = 0; i < 9; ++i)
        target.getIesLines().append(QStringLiteral("t%1").arg(i));
    // The target's 9 lines are replaced by the source's 5, not merged with them.
    target.assignProduct(source);
    EXPECT_EQ(target.getIesLines(), source.getIesLines());
    // Changing the source afterwards must leave the target's first line alone.
    source.getIesLines()[0] = QStringLiteral("changed");
    EXPECT_EQ(target.getIesLines().at(0), QStringLiteral("s0")); // own copy

    target.assignProduct(target); // self-assignment keeps everything
    EXPECT_EQ(target.getIesLines().size(), 5);
}

TEST(HinbanData, CompareProduct)
{
    struct Case {
        const char* what;
        std::function<void(hinbanData& self, hinbanData& other)> change;
        int expected;
    };
    // The codes follow the order of the checks: hinban 1, lampName 2, lampCode 3, haikouCode 4,
    // inputWatts 5, lumens 6, ownHosyuritu 7, teika 8, ownRitu 9. The first difference wins, and
    // hinban is compared case-sensitively.
    const Case cases[] = {
        { "equal", [](hinbanData&, hinbanData&) {}, -1 },
        { "product number", [](hinbanData&, hinbanData& o) { o.hinban = QStringLiteral("Y"); }, 1 },
        { "product number by case",
            [](hinbanData& s, hinbanData& o) {
                s.hinban = QStringLiteral("xl");
                o.hinban = QStringLiteral("XL");
            },
            1 },
        { "lamp name", [](hinbanData&, hinbanData& o) { o.lampName = QStringLiteral("Y"); }, 2 },
        { "lamp code", [](hinbanData&, hinbanData& o) { o.lampCode = QStringLiteral("Y"); }, 3 },
        { "distribution code", [](hinbanData&, hinbanData& o) { o.haikouCode = QStringLiteral("Y"); }, 4 },
        { "input power", [](hinbanData&, hinbanData& o) { o.inputWatts = 1; }, 5 },
        { "lumens 1000.4 / 1001.6",
            [](hinbanData& s, hinbanData& o) {
                // A 1.2 lm gap counts as equal, while 2 lm in either direction is a difference.
                s.lumens = 1000.4;
                o.lumens = 1001.6;
            },
            -1 },
        { "lumens 1000 / 1002",
            [](hinbanData& s, hinbanData& o) {
                s.lumens = 1000;
                o.lumens = 1002;
            },
            6 },
        { "lumens 1002 / 1000",
            [](hinbanData& s, hinbanData& o) {
                s.lumens = 1002;
                o.lumens = 1000;
            },
            6 },
        { "own maintenance factor", [](hinbanData&, hinbanData& o) { o.ownHosyuritu = 0.7; }, 7 },
        { "list price", [](hinbanData&, hinbanData& o) { o.teika = 100; }, 8 },
        { "own U -1 here, 0.5 there", [](hinbanData&, hinbanData& o) { o.ownRitu = 0.5; }, -1 },
        { "own U 0.5 here, -1 there", [](hinbanData& s, hinbanData&) { s.ownRitu = 0.5; }, 9 },
        { "own U 0 here, 0.5 there",
            [](hinbanData& s, hinbanData& o) {
                s.ownRitu = 0;
                o.ownRitu = 0.5;
            },
            9 },
        { "first difference wins",
            [](hinbanData&, hinbanData& o) {
                o.teika = 1;
                o.lampCode = QStringLiteral("Y");
            },
            3 },
        { "remarks are no difference", [](hinbanData&, hinbanData& o) { o.remarks = QStringLiteral("r"); }, -1 },
    };
    for (const auto& c : cases) {
        hinbanData self;
        hinbanData other;
        c.change(self, other);
        EXPECT_EQ(self.compareProduct(&other), c.expected) << c.what;
    }
}

TEST(HinbanData, DiffersInEntryFields)
{
    struct Case {
        const char* what;
        std::function<void(hinbanData&)> change;
        bool expected;
    };
    // lampName, lumens, ownHosyuritu, name and teika count, but hinban and remarks do not. Lumens
    // differ here by just 0.5 lm, which compareProduct would let pass.
    const Case cases[] = {
        { "nothing", [](hinbanData&) {}, false },
        { "lamp name", [](hinbanData& p) { p.lampName = QStringLiteral("x"); }, true },
        { "lumens", [](hinbanData& p) { p.lumens = 0.5; }, true },
        { "own maintenance factor", [](hinbanData& p) { p.ownHosyuritu = 0.8; }, true },
        { "name", [](hinbanData& p) { p.name = QStringLiteral("x"); }, true },
        { "list price", [](hinbanData& p) { p.teika = 1; }, true },
        { "product number", [](hinbanData& p) { p.hinban = QStringLiteral("x"); }, false },
        { "remarks", [](hinbanData& p) { p.remarks = QStringLiteral("x"); }, false },
    };
    for (const auto& c : cases) {
        const hinbanData base;
        hinbanData other;
        c.change(other);
        EXPECT_EQ(base.differsInEntryFields(other), c.expected) << c.what;
    }
}

TEST(HinbanData, Predicates)
{
    struct Case {
        const char* what;
        std::function<void(hinbanData&)> change;
        std::function<bool(const hinbanData&)> test;
        bool expected;
    };
    auto photometry = [](const hinbanData& p) { return p.hasPhotometry(); };
    auto fluxChanged = [](const hinbanData& p) { return p.isFluxChanged(); };
    auto upward = [](const hinbanData& p) { return p.hasUpwardLight(); };
    auto power = [](const hinbanData& p) { return p.hasPowerValue(); };
    // An IES name, an own utilisation factor of 0, or catalogue row 0 each give photometry.
    // dbIndex -2 alone does not.
    const Case cases[] = {
        { "IES name gives photometry", [](hinbanData& p) { p.iesName = QStringLiteral("a"); }, photometry, true },
        { "own U 0 gives photometry", [](hinbanData& p) { p.ownRitu = 0; }, photometry, true },
        { "catalogue row 0 gives photometry", [](hinbanData& p) { p.dbIndex = 0; }, photometry, true },
        { "changed mark alone: none", [](hinbanData& p) { p.dbIndex = -2; }, photometry, false },
        { "lumens 1000.4 / 1000.0",
            [](hinbanData& p) {
                p.lumens = 1000.4;
                p.catalogueLumens = 1000.0;
            },
            fluxChanged, false },
        { "lumens 1000.5 / 1000.4",
            [](hinbanData& p) {
                p.lumens = 1000.5;
                p.catalogueLumens = 1000.4;
            },
            fluxChanged, true },
        { "upward 1 lm", [](hinbanData& p) { p.zonalFlux[7] = 1; }, upward, false },
        { "upward 1.01 lm", [](hinbanData& p) { p.zonalFlux[7] = 1.01; }, upward, true },
        { "power at 242 V only", [](hinbanData& p) { p.watts[2] = 10; }, power, true },
        { "no power",
            [](hinbanData& p) {
                p.watts = { 0, -1, 0 };
            },
            power, false },
        { "own maintenance factor 0", [](hinbanData& p) { p.ownHosyuritu = 0; },
            [](const hinbanData& p) { return p.hasOwnMaintenanceFactor(); }, true },
        { "own utilisation factor -0.5", [](hinbanData& p) { p.ownRitu = -0.5; },
            [](const hinbanData& p) { return p.hasOwnUtilisationFactor(); }, false },
    };
    for (const auto& c : cases) {
        hinbanData p;
        c.change(p);
        EXPECT_EQ(c.test(p), c.expected) << c.what;
    }
}

TEST(HinbanData, ShapeAndSymmetry)
{
    // With a zero first side the kind is 0, with a zero second side 1, with equal sides 2, and
    // with unequal sides 3.
    const std::pair<std::array<int32_t, 3>, int> shapes[]
        = { { { 0, 300, 90 }, 0 }, { { 150, 0, 90 }, 1 }, { { 600, 600, 90 }, 2 }, { { 1200, 300, 90 }, 3 } };
    for (const auto& [size, kind] : shapes) {
        hinbanData p;
        p.size = size;
        EXPECT_EQ(p.getShapeKind(), kind) << size[0] << "x" << size[1];
    }

    // Only an exact 1S or 2S gives type 2 or 3; 0S, -1, empty and lower-case 1s give 1. The text
    // uses halfAngles[1], then [3] in brackets and [2] after x, and never [0].
    const std::tuple<const char*, int, const char*> symmetries[] = { { "0S", 1, "30°" }, { "-1", 1, "30°" },
        { "", 1, "30°" }, { "1S", 2, "30x40°" }, { "2S", 3, "30(35)x40°" }, { "1s", 1, "30°" } };
    for (const auto& [klass, type, text] : symmetries) {
        hinbanData p;
        p.symmetryClass = QString::fromUtf8(klass);
        p.halfAngles = { 99, 30, 40, 35 };
        EXPECT_EQ(p.getSymmetryType(), type) << klass;
        EXPECT_EQ(p.formatHalfAngleText(), QString::fromUtf8(text)) << klass;
    }
}

TEST(HinbanData, FluxAndPower)
{
    hinbanData p;
    p.lampCount = 2;
    p.lumens = 3520;
    p.kiguKouritu = 0.8;
    // Luminaire flux is lampCount × lumens = 7040. Output flux also applies kiguKouritu: 7040 ×
    // 0.8 = 5632.
    EXPECT_DOUBLE_EQ(p.calcLuminaireFlux(), 7040);
    EXPECT_DOUBLE_EQ(p.calcOutputFlux(), 5632);
    p.watts = { 30, 0, 0 };
    // watts[1] is preferred when set, with watts[0] as the fallback.
    EXPECT_EQ(p.getPowerWatts(), 30);
    p.watts = { 30, 28, 0 };
    EXPECT_EQ(p.getPowerWatts(), 28);
}

TEST(HinbanData, Texts)
{
    hinbanData p;
    p.lampNameEn = QStringLiteral("FHF32EX-N");
    p.lumens = 3520;
    p.kelvin = 5000;
    p.lampCount = 2;
    p.kiguKouritu = 0.8;
    p.watts = { 0, 45.5, 0 };
    p.milliamps = { 0, 230.25, 0 };
    p.haikouName = QStringLiteral("AB12");
    p.cdChartCode = QStringLiteral("3");
    p.lxChartCode = QStringLiteral("5");

    // ies1 gives name, lumens, kelvin and count. lx_A adds the count only above 1. Any other style
    // is empty. A zero or out-of-range entry prints ---. Image names join haikouName, the chart
    // code and lampCount.
    const std::pair<QString, const char*> cases[] = {
        { p.formatLampText(QStringLiteral("ies1")), "FHF32EX-N (3520 lm 5000K) x2" },
        { p.formatLampText(QStringLiteral("lx_A")), "FHF32EX-N(x2)" },
        { p.formatLampText(QStringLiteral("other")), "" },
        { p.formatPowerText(0), "---" },
        { p.formatPowerText(1), "45.5" },
        { p.formatPowerText(3), "---" },
        { p.formatCurrentText(1), "230.25" },
        { p.formatCurrentText(-1), "---" },
        { p.formatEfficacyText(1), "123.78" }, // 5632 / 45.5
        { p.formatEfficacyText(2), "---" },
        { p.makeCdImageName(), "AB1232" },
        { p.makeLxImageName(), "AB1252" },
    };
    for (const auto& [actual, expected] : cases)
        EXPECT_EQ(actual, QString::fromUtf8(expected));

    p.lampCount = 1;
    EXPECT_EQ(p.formatLampText(QStringLiteral("lx_A")), QStringLiteral("FHF32EX-N"));
    p.lampCount = 3;
    EXPECT_EQ(p.formatLampText(QStringLiteral("lx_A")), QStringLiteral("FHF32EX-N(x3)"));
    // Lumens print with at most two decimals, so 1234.567 becomes 1234.57.
    p.lumens = 1234.567;
    p.lampCount = 1;
    EXPECT_EQ(p.formatLampText(QStringLiteral("ies1")), QStringLiteral("FHF32EX-N (1234.57 lm 5000K) x1"));
}

TEST(HinbanData, FindFieldWithComma)
{
    struct Case {
        std::function<void(hinbanData&)> change;
        const char* expected;
    };
    // The result is the label string of the field holding an ASCII comma, among hinban, lampName,
    // remarks and name. lampName is reported before name when both have one.
    const Case cases[] = {
        { [](hinbanData&) {}, "" }, { [](hinbanData& p) { p.hinban = QStringLiteral("A,B"); }, "品番" },
        { [](hinbanData& p) { p.lampName = QStringLiteral("A,B"); }, "ランプ名" },
        { [](hinbanData& p) { p.remarks = QStringLiteral(","); }, "備考" },
        { [](hinbanData& p) { p.name = QStringLiteral("A,"); }, "名称" },
        { [](hinbanData& p) {
             p.name = QStringLiteral("A,");
             p.lampName = QStringLiteral("B,");
         },
            "ランプ名" },
        { [](hinbanData& p) { p.lampNameEn = QStringLiteral("A,B"); }, "" }, // not a typed text
        { [](hinbanData& p) { p.remarks = QStringLiteral("A，B"); }, "" }, // full-width comma
    };
    for (const auto& c : cases) {
        hinbanData p;
        c.change(p);
        EXPECT_EQ(p.findFieldWithComma(), QString::fromUtf8(c.expected)) << c.expected;
    }
}

TEST(HinbanData, CleanNames)
{
    hinbanData p;
    p.hinban = QStringLiteral("XL-100(FAD)");
    p.lampName = QStringLiteral("A/s/B");
    p.lampNameJp = QStringLiteral("蛍光灯/s//s/40形");
    p.lampNameEn = QStringLiteral("FL/s/40");
    // Each /s/ becomes one space, and the upper-case (FAD), (RAD) and (SAD) tags are removed
    // anywhere in hinban, while (fad) stays.
    p.cleanNames();
    EXPECT_EQ(p.hinban, QStringLiteral("XL-100"));
    EXPECT_EQ(p.lampName, QStringLiteral("A B"));
    EXPECT_EQ(p.lampNameJp, QStringLiteral("蛍光灯  40形"));
    EXPECT_EQ(p.lampNameEn, QStringLiteral("FL 40"));

    p.hinban = QStringLiteral("A(RAD)B(SAD)C(FAD)(fad)");
    p.cleanNames();
    EXPECT_EQ(p.hinban, QStringLiteral("ABC(fad)"));
}

TEST(HinbanData, SplitLampNameLines)
{
    struct Case {
        const char* lampName;
        int lampCount, n, code;
        const char *line1, *line2;
    };
    // A name with " (" splits there, and the count goes after the first part. For the 38-character
    // name with no " (", the split falls after 19 characters and x1 goes at the end.
    const Case cases[] = {
        { "RA-123 (W)", 2, 5, 8, "RA-123x2", "(W)" },
        { "RA-123", 2, 5, 8, "", "RA-123" }, // no " (": no count either
        { "FHF32EX-N", 2, 30, 0, "", "FHF32EX-Nx2" },
        { "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijkl", 1, 15, 9, "ABCDEFGHIJKLMNOPQRS", "TUVWXYZabcdefghijklx1" },
    };
    for (const auto& c : cases) {
        hinbanData p;
        p.lampName = QString::fromUtf8(c.lampName);
        p.lampCount = c.lampCount;
        TfmTau2012::NameLines lines;
        EXPECT_EQ(p.splitLampNameLines(c.n, lines), c.code) << c.lampName;
        EXPECT_EQ(lines.line1, QString::fromUtf8(c.line1)) << c.lampName;
        EXPECT_EQ(lines.line2, QString::fromUtf8(c.line2)) << c.lampName;
    }
}

} // namespace
