// SPDX-License-Identifier: GPL-3.0-or-later
// The sample catalogue shipped in data/: its lookups, its coverage of the
// selection window's cases, and its agreement with the engine.
#include "catalogue/veskData.h"

#include "catalogue_fixture.h"

#include "core/haikouTool.h"
#include "core/iesData.h"
#include "core/roomData.h"
#include "platform/core/stringlist.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QSet>
#include <QTreeWidget>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Loads the catalogue once per test into data. The tests then read it through lookups and row
// numbers, where row 0 is the version line.
class SampleCatalogueTest : public ::testing::Test {
protected:
    void SetUp() override { data.FormCreate(); }

    QStringList rowsOf(const QString& hinban) { return data.findLampRows(hinban); }

    kvtest::WorkDir dir { true };
    kvtest::ScriptedDialogs dialogs;
    TfmVeskData data;
};

TEST_F(SampleCatalogueTest, LoadsWithoutComplaint)
{
    // Loading must raise no message dialog.
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(data.dataVersion(), QStringLiteral("VESK SAMPLE DATA 2026/12/01"));
    EXPECT_TRUE(data.isYoutoAvailable());
    // Every line of the files is a full line.
    for (qsizetype i = 1; i < data.hinbanLines().size(); ++i)
        EXPECT_EQ(data.hinbanLines()[i].count(u','), 37) << i;
    for (const QString& l : data.lampLines())
        EXPECT_EQ(l.count(u','), 11) << l.toStdString();
}

TEST_F(SampleCatalogueTest, ProductNumberSearches)
{
    struct Case {
        QString text;
        QStringList found;
    };
    const Case cases[] = {
        { QStringLiteral("kvd10"),
            { QStringLiteral("KVD1010"), QStringLiteral("KVD1010W"), QStringLiteral("KVD1015"),
                QStringLiteral("KVD1060"), QStringLiteral("KVD1060R") } },
        { QStringLiteral("8022"), { QStringLiteral("KVL8022(FAD)"), QStringLiteral("KVL8022") } },
        { QStringLiteral("(SAD)"), { QStringLiteral("KVH7002(SAD)") } },
        { QStringLiteral("LP01"), {} }, // a lamp code is no product number
        { QStringLiteral("KVX"), {} },
    };
    for (const Case& c : cases)
        EXPECT_EQ(data.searchHinban(c.text), c.found) << c.text.toStdString();
}

TEST_F(SampleCatalogueTest, LampOptionsOfAProduct)
{
    struct Case {
        QString hinban;
        QStringList lampsEn;
        QString filter;
    };
    // A key of the form product_lamp, as in the second case, lists that lamp first and sets
    // lampFilter to it. A bracketed suffix belongs to the key: "KVB5102" alone finds no rows.
    const Case cases[] = {
        { QStringLiteral("KVD1010"),
            { QStringLiteral("LDA7N-G"), QStringLiteral("LDA7L-G"), QStringLiteral("RA90-35") },
            QStringLiteral("none") },
        { QStringLiteral("KVD1060R_RA90-35"),
            { QStringLiteral("RA90-35"), QStringLiteral("RA80-20"), QStringLiteral("LDA7N-G") },
            QStringLiteral("RA90-35") },
        { QStringLiteral("KVB5102(FAD)"), { QStringLiteral("FAD32") }, QStringLiteral("none") },
        { QStringLiteral("KVB5102"), {}, QStringLiteral("none") },
    };
    for (const Case& c : cases) {
        // Reset before each case, since a lookup can leave a filter set for the next one.
        data.lampFilter = QStringLiteral("none");
        QStringList names;
        for (const QString& row : data.findLampRows(c.hinban))
            names << data.getLampName(row.toInt(), 1);
        EXPECT_EQ(names, c.lampsEn) << c.hinban.toStdString();
        EXPECT_EQ(data.lampFilter, c.filter) << c.hinban.toStdString();
    }
}

TEST_F(SampleCatalogueTest, ProductRecordsFromRows)
{
    struct Case {
        QString hinban;
        QString lampCode;
        QString nameJp;
        int lampCount;
        double lumens;
        int kelvin;
        bool hasPower;
        int kiguType;
    };
    const Case cases[] = {
        { QStringLiteral("KVD1010"), QStringLiteral("LP01"), QStringLiteral("LED電球 昼白色"), 1, 810, 5000, true, 1 },
        { QStringLiteral("KVD1010"), QStringLiteral("LP03"), QStringLiteral("高演色LED(RA90-35)"), 1, 1800, 3500, true,
            1 },
        { QStringLiteral("KVP4011"), QStringLiteral("LP04"), QStringLiteral("RA80-20形LED"), 2, 1500, 4000, true, 5 },
        { QStringLiteral("KVB5102(FAD)"), QStringLiteral("LP05"), QStringLiteral("蛍光灯 32形(FAD32)"), 2, 3520, 5000,
            false, 12 },
        { QStringLiteral("KVH7002(SAD)"), QStringLiteral("LP06"), QStringLiteral("セラミックメタルハライド(SAD70)"), 1,
            6000, 3000, false, 19 },
    };
    for (const Case& c : cases) {
        hinbanData p;
        // Reads every lamp option of the product and keeps the one with the case's lamp code.
        for (const QString& row : data.findLampRows(c.hinban)) {
            hinbanData candidate;
            data.setHinbanRow(row.toInt(), candidate);
            if (candidate.lampCode == c.lampCode)
                p = candidate;
        }
        // A default record has no positive dbIndex, so this fails when no option matched.
        ASSERT_GT(p.dbIndex, 0) << c.hinban.toStdString();
        // The record's product number drops the bracketed suffix: "KVB5102(FAD)" becomes
        // "KVB5102".
        EXPECT_EQ(p.hinban, c.hinban.section(u'(', 0, 0));
        EXPECT_EQ(p.lampNameJp, c.nameJp);
        EXPECT_EQ(p.lampCount, c.lampCount);
        EXPECT_DOUBLE_EQ(p.lumens, c.lumens);
        EXPECT_EQ(p.kelvin, c.kelvin);
        EXPECT_EQ(p.hasPowerValue(), c.hasPower);
        EXPECT_EQ(p.kiguType, c.kiguType);
    }
}

TEST_F(SampleCatalogueTest, StoredProductsFoundChangedOrDeleted)
{
    struct Case {
        QString hinban, lampCode, haikouCode;
        int dbIndexSign; ///< 1 found, else the mark
    };
    // The expected marks: -2 when the product number exists but not with that lamp and
    // distribution, as for LP07 or DLW60 below, and -3 when the product number is unknown.
    const Case cases[] = {
        { QStringLiteral("KVD1060R"), QStringLiteral("LP04"), QStringLiteral("DLW60"), 1 },
        { QStringLiteral("KVL8022"), QStringLiteral("LP05"), QStringLiteral("BSE02"), 1 }, // the (FAD) line
        { QStringLiteral("KVL8022"), QStringLiteral("LP10"), QStringLiteral("BSE02"), 1 },
        { QStringLiteral("KVL8022"), QStringLiteral("LP07"), QStringLiteral("BSE02"), -2 },
        { QStringLiteral("KVD1010"), QStringLiteral("LP01"), QStringLiteral("DLW60"), -2 },
        { QStringLiteral("KVD9999"), QStringLiteral("LP01"), QStringLiteral("DLN10"), -3 },
    };
    for (const Case& c : cases) {
        hinbanData p;
        p.hinban = c.hinban;
        p.lampCode = c.lampCode;
        p.haikouCode = c.haikouCode;
        data.findHinbanRow(p);
        if (c.dbIndexSign > 0) {
            ASSERT_GT(p.dbIndex, 0) << c.hinban.toStdString();
            // The matched row holds the lamp code directly followed by the distribution code, as
            // in the line layout.
            EXPECT_TRUE(data.hinbanLines()[p.dbIndex].contains(u',' + c.lampCode + u',' + c.haikouCode + u','));
            EXPECT_EQ(p.hinban, c.hinban);
        } else {
            EXPECT_EQ(p.dbIndex, c.dbIndexSign) << c.hinban.toStdString();
        }
    }
}

TEST_F(SampleCatalogueTest, SpecLinesFullShortAndMissing)
{
    // Each case starts from a default record. The expected price, size, spec number and name are
    // what setSpecData must fill in.
    const cattest::SpecCase cases[] = {
        { QStringLiteral("KVD1010"), 12800, { 100, 100, 90 }, 1, QStringLiteral("狭角ダウンライト/s/φ100") },
        { QStringLiteral("KVD1015"), 9800, { 75, 75, 80 }, 1, QString() },
        { QStringLiteral("KVP4011"), 38000, { 600, 600, 40 }, 100, QString() },
        { QStringLiteral("KVP4002"), 52000, { 100, 100, 100 }, 4, QStringLiteral("LEDパネル/s/□1200") },
        { QStringLiteral("KVS3008B"), 0, { 100, 100, 100 }, 100, QString() },
    };
    cattest::expectSpecData(data, cases);
}

TEST_F(SampleCatalogueTest, CoversTheCasesOfTheSelectionWindow)
{
    // Collects which distribution codes, chart codes, luminaire types and lamp kinds the catalogue
    // uses, and counts the rarer cases the window must handle.
    QSet<QString> codes, cd, lx, kinds;
    QSet<int> types;
    int narrow = 0, wide = 0, upward = 0, noPower = 0, multiOption = 0;
    QString previous;
    for (qsizetype row = 1; row < data.hinbanLines().size(); ++row) {
        hinbanData p;
        ASSERT_TRUE(data.setHinbanRow(static_cast<int>(row), p));
        codes << p.haikouCode;
        cd << p.cdChartCode;
        lx << p.lxChartCode;
        types << p.kiguType;
        kinds << p.lampNameEn.left(2);
        (p.halfAngles[3] < 42 ? narrow : wide) += 1;
        upward += p.hasUpwardLight() ? 1 : 0;
        noPower += p.hasPowerValue() ? 0 : 1;
        const QString f0 = data.hinbanLines()[row].section(u',', 0, 0);
        // Rows of one product sit next to each other, so a first field equal to the previous row's
        // marks a product with more than one lamp option.
        multiOption += f0 == previous ? 1 : 0;
        previous = f0;
    }
    QSet<QString> tableCodes;
    const TeHaikou engine;
    for (const QString& l : engine.distributionLines())
        tableCodes << l.section(u',', 0, 0);
    // Both ways round: every distribution a product names is in the engine's table, and no code of
    // the table goes unused.
    EXPECT_EQ(codes, tableCodes);
    EXPECT_EQ(cd, (QSet<QString> { "CD1", "CD2", "CD3", "CD4", "CD5" }));
    EXPECT_EQ(lx, (QSet<QString> { "A1", "A2", "B1", "B2" }));
    EXPECT_TRUE(types.contains(12) && types.contains(19));
    EXPECT_TRUE(kinds.contains(QStringLiteral("RA")) && kinds.contains(QStringLiteral("FA"))
        && kinds.contains(QStringLiteral("SA")));
    EXPECT_GT(narrow, 0);
    EXPECT_GT(wide, 0);
    EXPECT_GT(upward, 0);
    EXPECT_GT(noPower, 0);
    EXPECT_GT(multiOption, 10);
}

// A planner's catalogue: every line of a luminaire type with a maintenance
// factor lights a 10 m x 10 m room, efficiencies and efficacies are such as
// real luminaires have, and types without a maintenance factor are left for
// edge cases only.
TEST_F(SampleCatalogueTest, ProductsLightARoomWithPlausibleFigures)
{
    TeHaikou engine;
    roomData room; // 10 m x 10 m x 3 m, 70/50/10, normal condition
    room.workPlane = 0.8;
    int withoutMaintenance = 0;
    for (qsizetype row = 1; row < data.hinbanLines().size(); ++row) {
        hinbanData p;
        ASSERT_TRUE(data.setHinbanRow(static_cast<int>(row), p));
        const std::string where = p.hinban.toStdString() + ' ' + p.lampCode.toStdString();
        EXPECT_GT(p.kiguKouritu, 0.5) << where;
        EXPECT_LE(p.kiguKouritu, 1.0) << where;
        EXPECT_GT(p.lampFactor, 0.5) << where;
        EXPECT_LE(p.lampFactor, 1.0) << where;
        // Products without a power value are skipped here, so the efficacy never divides by zero.
        if (p.watts[0] > 0) {
            const double lumensPerWatt = p.calcLuminaireFlux() / p.watts[0];
            EXPECT_GE(lumensPerWatt, 50) << where;
            EXPECT_LE(lumensPerWatt, 200) << where;
        }
        // An entry of 0 means the type has no maintenance factor, so no illuminance is computed
        // for it.
        if (engine.getMaintenanceTableEntry(p.kiguType, room.condition) == 0) {
            ++withoutMaintenance;
            continue;
        }
        const double lux = engine.calcAverageIlluminance(room, p, 1);
        EXPECT_TRUE(std::isfinite(lux) && lux > 0) << where << ": " << lux << " lx";
        // The number of luminaires needed for 500 lx must also come out finite and positive.
        const double count = engine.calcRequiredCount(room, p, 500);
        EXPECT_TRUE(std::isfinite(count) && count > 0) << where << ": " << count << " luminaires";
    }
    EXPECT_GE(withoutMaintenance, 1);
    EXPECT_LE(withoutMaintenance, 2);
}

TEST_F(SampleCatalogueTest, PhotometricColumnsAgreeWithTheEngine)
{
    TeHaikou engine;
    for (qsizetype row = 1; row < data.hinbanLines().size(); ++row) {
        hinbanData p;
        ASSERT_TRUE(data.setHinbanRow(static_cast<int>(row), p));
        hinbanData probe;
        // A bare record with one lamp of 1000 lm for the row's distribution code, from which the
        // engine builds an IES text. A return of 1 is success, for this call and for the parse
        // below.
        probe.hinban = p.haikouCode;
        probe.haikouCode = p.haikouCode;
        probe.lampCount = 1;
        probe.lumens = 1000;
        ASSERT_EQ(engine.buildIesFromCsv(probe), 1);
        iesData ies;
        ASSERT_EQ(ies.parseIesLines(probe.iesLines), 1);
        EXPECT_EQ(p.symmetryClass, probe.symmetryClass) << row;
        EXPECT_EQ(p.halfAngles, ies.halfAngles) << row;
        // Zonal fluxes are compared at indices 1 to 8, within 0.0005 to allow for the rounding of
        // the catalogue's columns.
        for (size_t i = 1; i <= 8; ++i)
            EXPECT_NEAR(p.zonalFlux[i], ies.zonalFlux[i], 0.0005) << row << ' ' << i;
        EXPECT_NEAR(p.kiguKouritu, ies.kiguKouritu, 0.0005) << row;
    }
}

TEST_F(SampleCatalogueTest, TreeLeavesLeadToLampRows)
{
    QTreeWidget tv;
    data.loadCgrTree(&tv);
    QStringList leaves;
    // A std::function, so the lambda can call itself for each child.
    std::function<void(QTreeWidgetItem*)> walk = [&](QTreeWidgetItem* item) {
        if (item->childCount() == 0)
            leaves << item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i));
    };
    for (int i = 0; i < tv.topLevelItemCount(); ++i)
        walk(tv.topLevelItem(i));
    EXPECT_GE(leaves.size(), 15);
    QStringList withoutRows;
    for (const QString& key : std::as_const(leaves)) {
        QStringList rows = data.findLampRows(key);
        // A leaf of the form product_lamp that finds no rows directly is tried as the product and
        // lamp parts: "A_B" becomes findLampRowsEx("A", "B").
        const qsizetype u = key.indexOf(u'_');
        if (rows.isEmpty() && u >= 0)
            rows = data.findLampRowsEx(key.left(u), key.mid(u + 1));
        if (rows.isEmpty())
            withoutRows << key;
    }
    // One leaf is left without data on purpose: the window's "no data" case.
    EXPECT_EQ(withoutRows, QStringList { QStringLiteral("KVW6099") });
    EXPECT_EQ(tv.topLevelItem(3)->text(0), QStringLiteral("パネル"));
    // The two spellings of the node's name collapse into one child.
    EXPECT_EQ(tv.topLevelItem(3)->childCount(), 1); // "LED パネル" written two ways, one node
    EXPECT_EQ(tv.topLevelItem(3)->child(0)->text(0), QStringLiteral("LED パネル"));
}

TEST_F(SampleCatalogueTest, UsagePages)
{
    QStringList level1;
    // Two empty upper levels ask for the first level of the usage pages.
    data.setCgrList(level1, QString(), QString());
    EXPECT_EQ(level1,
        (QStringList {
            QStringLiteral("事務所"), QStringLiteral("店舗"), QStringLiteral("住宅"), QStringLiteral("工場") }));
    QStringList items;
    data.findYoutoHinban(items, QStringLiteral("事務所"), QStringLiteral("会議室"), QStringLiteral("一般"));
    // A search also sets youtoLux to the usage's recommended illuminance.
    EXPECT_EQ(items, (QStringList { QStringLiteral("KVD1060"), QStringLiteral("KVD1060R_RA90-35") }));
    EXPECT_EQ(data.youtoLux, QStringLiteral("500"));
    data.findYoutoHinban(items, QStringLiteral("事務所"), QStringLiteral("廊下"), QStringLiteral("一般"));
    EXPECT_EQ(items, QStringList { QStringLiteral("KVD1010") });
    data.findYoutoHinban(items, QStringLiteral("店舗"), QStringLiteral("売場"), QStringLiteral("一般"));
    EXPECT_EQ(items, QStringList { QStringLiteral("KVS3008") });
    // The shop usage leaves the lamp filter set to "RA90-35".
    EXPECT_EQ(data.lampFilter, QStringLiteral("RA90-35"));
    data.findYoutoHinban(items, QStringLiteral("工場"), QStringLiteral("作業場"), QStringLiteral("一般"));
    EXPECT_TRUE(items.isEmpty());
    // A usage without products still sets youtoKey to its key.
    EXPECT_EQ(data.youtoKey, QStringLiteral("41"));
}

TEST(StandInServer, VersionFileAndIesFilesMatchTheCatalogue)
{
    kvtest::WorkDir dir(true);
    QStringList version, products;
    ASSERT_TRUE(kv::loadLines(kvtest::dataDir() + QStringLiteral("/standin/download/ver.txt"), version));
    ASSERT_TRUE(kv::loadLines(QStringLiteral("vesk_data/t_hinban2013S.csv"), products));
    // The version file has four lines. Its third line must equal the product file's first line,
    // the catalogue's version line.
    ASSERT_EQ(version.size(), 4);
    EXPECT_EQ(version[1], QStringLiteral("VESK kalvista Ver.6.11"));
    EXPECT_EQ(version[2], products[0]);
    TeHaikou engine;
    QSet<QString> codes;
    for (const QString& l : engine.distributionLines())
        codes << l.section(u',', 0, 0);
    // Each distribution code in the engine's table needs an IES file in the server's data folder
    // that parses and is recognised as IES text.
    for (const QString& code : std::as_const(codes)) {
        QStringList ies;
        ASSERT_TRUE(kv::loadLines(
            kvtest::dataDir() + QStringLiteral("/standin/data/vesk_haikou/") + code + QStringLiteral(".IES"), ies))
            << code.toStdString();
        iesData parsed;
        EXPECT_EQ(parsed.parseIesLines(ies), 1) << code.toStdString();
        EXPECT_TRUE(TfmVeskData::isIesText(ies));
    }
}

} // namespace
