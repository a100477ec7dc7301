// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue under load: the large made-up catalogue loads whole and
// answers lookups at its far end.
#include "../../tools/large_catalogue/largeCatalogue.h"
#include "catalogue/veskData.h"
#include "core/haikouTool.h"
#include "core/roomData.h"

#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QSet>
#include <QTreeWidget>

#include <cmath>

#include <gtest/gtest.h>

namespace {

// Writes the generated catalogue at its default size into a fresh working folder and loads it the
// way the program does.
TEST(LargeCatalogue, LoadsAndAnswersLookups)
{
    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    const kvgen::LargeCatalogueSize size;
    ASSERT_TRUE(kvgen::writeLargeCatalogue(dir.path(), size));
    TfmVeskData data;
    data.FormCreate();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    // The product and usage files each hold one line more than their data lines: the first line of
    // each is not a product or usage line.
    ASSERT_EQ(data.hinbanLines().size(), size.productLines + 1);
    EXPECT_EQ(data.dataVersion(), kvgen::largeDataVersion());
    EXPECT_EQ(data.lampLines().size(), size.lamps);
    EXPECT_EQ(data.specLines().size(), size.specLines);
    EXPECT_EQ(data.youtoLines().size(), size.usageLines + 1);

    // The last product number owns the last lines of the file.
    const QString last = kvgen::largeHinban(size.productNumbers - 1);
    const QStringList rows = data.findLampRows(last);
    ASSERT_FALSE(rows.isEmpty());
    // The last product's last option is on the last data row, which equals the count of product
    // lines.
    EXPECT_EQ(rows.last().toInt(), size.productLines);
    // A lower-case query still finds the upper-case product number.
    EXPECT_EQ(data.searchHinban(last.toLower()), QStringList { last });
    EXPECT_EQ(data.searchHinban(QStringLiteral("LG01999")).size(), 10);

    hinbanData p;
    ASSERT_TRUE(data.setHinbanRow(rows.last().toInt(), p));
    EXPECT_EQ(p.hinban, last);
    EXPECT_GT(p.lumens, 0);
    data.setSpecData(p);
    EXPECT_GT(p.teika, 0);
    hinbanData stored;
    stored.hinban = p.hinban;
    stored.lampCode = p.lampCode;
    stored.haikouCode = p.haikouCode;
    // findHinbanRow sets dbIndex to the matching row, which is positive when it is found.
    data.findHinbanRow(stored);
    EXPECT_GT(stored.dbIndex, 0);

    QStringList items;
    data.findYoutoHinban(items, QStringLiteral("区分9"), QStringLiteral("領域99"), QStringLiteral("詳細9"));
    ASSERT_EQ(items.size(), 1);
    EXPECT_FALSE(data.findLampRows(items[0]).isEmpty());
    EXPECT_EQ(data.youtoKey, QStringLiteral("1999"));

    QTreeWidget tv;
    data.loadCgrTree(&tv);
    // The expectation is one top-level node for every 1000 tree lines.
    EXPECT_EQ(tv.topLevelItemCount(), size.treeLines / 1000);
}

// The generated lines look like the sample's: luminaire types with a
// maintenance factor but for a few lines, efficiencies up to 95 %, powers
// that real lamps need, and every line that has a maintenance factor lights
// a 10 m x 10 m room.
TEST(LargeCatalogue, FollowsTheSampleDistribution)
{
    // A smaller size keeps the per-row engine work quick while keeping thousands of rows.
    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    kvgen::LargeCatalogueSize size;
    size.productLines = 5000;
    size.productNumbers = 2000;
    size.lamps = 200;
    size.distributions = 300;
    size.specLines = 2000;
    size.usageLines = 100;
    size.treeLines = 1000;
    ASSERT_TRUE(kvgen::writeLargeCatalogue(dir.path(), size));
    TfmVeskData data;
    data.FormCreate();
    ASSERT_EQ(data.hinbanLines().size(), size.productLines + 1);

    TeHaikou engine;
    roomData room;
    room.workPlane = 0.8;
    int withoutMaintenance = 0;
    QSet<int> types;
    for (int row = 1; row <= size.productLines; ++row) {
        hinbanData p;
        ASSERT_TRUE(data.setHinbanRow(row, p));
        types << p.kiguType;
        ASSERT_GT(p.kiguKouritu, 0.5) << row;
        ASSERT_LE(p.kiguKouritu, 0.95) << row;
        ASSERT_GT(p.watts[0], 0) << row;
        const double lumensPerWatt = p.calcLuminaireFlux() / p.watts[0];
        ASSERT_GE(lumensPerWatt, 50) << row;
        ASSERT_LE(lumensPerWatt, 200) << row;
        // Luminaire types with no maintenance factor in the table are counted and skipped, since
        // illuminance is not computed for them.
        if (engine.getMaintenanceTableEntry(p.kiguType, room.condition) == 0) {
            ++withoutMaintenance;
            continue;
        }
        const double lux = engine.calcAverageIlluminance(room, p, 1);
        ASSERT_TRUE(std::isfinite(lux) && lux > 0) << row << ": " << lux << " lx";
    }
    EXPECT_GT(withoutMaintenance, 0);
    // Fewer than 5000 / 10 = 500 such rows: edge cases, not the bulk of the catalogue.
    EXPECT_LT(withoutMaintenance, size.productLines / 10);
    EXPECT_GE(types.size(), 10);
}

} // namespace
