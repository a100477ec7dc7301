// SPDX-License-Identifier: GPL-3.0-or-later
// The category tree and the usage lists.
#include "catalogue/veskData.h"

#include "catalogue_fixture.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <QTreeWidget>

#include <gtest/gtest.h>

using cattest::line;
using cattest::product;
using cattest::writeData;

namespace {

// The tree as indented text: one line per node, two blanks per level.
QString outline(const QTreeWidget& tv)
{
    QStringList out;
    // The walk is held in a std::function because the lambda calls itself; each level indents by
    // two blanks.
    std::function<void(const QTreeWidgetItem*, int)> walk = [&](const QTreeWidgetItem* item, int depth) {
        out << QString(depth * 2, u' ') + item->text(0);
        for (int i = 0; i < item->childCount(); ++i)
            walk(item->child(i), depth + 1);
    };
    for (int i = 0; i < tv.topLevelItemCount(); ++i)
        walk(tv.topLevelItem(i), 0);
    return out.join(u'\n');
}

// Each line of veskcgr.lst is a path of comma-separated names. A line reuses a node only if the
// node is the last one added at that level under the same parent, so B after D starts a second B.
// Quoted fields keep their commas, and /r/ in a name becomes a blank, so both Q R lines share one
// node.
TEST(CategoryTree, FollowsTheFileOrderLevelByLevel)
{
    kvtest::WorkDir dir;
    writeData(QStringLiteral("veskcgr.lst"),
        {
            QStringLiteral("A,B,C1"),
            QStringLiteral("A,B,C2"),
            QString(), // skipped
            QStringLiteral("A,D,E"),
            QStringLiteral("A,B,F"), // B again, not adjacent: a second B
            QStringLiteral("A,B,F,G"), // one level deeper
            QStringLiteral("\"Q R\",ダウン/r/ライト,\"x,y\""),
            QStringLiteral("Q R,ダウン ライト,z"),
        });
    QTreeWidget tv;
    TfmVeskData data;
    data.loadCgrTree(&tv);
    EXPECT_EQ(outline(tv).toStdString(),
        "A\n"
        "  B\n"
        "    C1\n"
        "    C2\n"
        "  D\n"
        "    E\n"
        "  B\n"
        "    F\n"
        "      G\n"
        "Q R\n"
        "  ダウン ライト\n"
        "    x,y\n"
        "    z");
}

// A missing file and a file of blank lines both give an empty tree.
TEST(CategoryTree, MissingOrEmptyFileGivesAnEmptyTree)
{
    kvtest::WorkDir dir;
    QTreeWidget tv;
    TfmVeskData data;
    data.loadCgrTree(&tv);
    EXPECT_EQ(tv.topLevelItemCount(), 0);
    writeData(QStringLiteral("veskcgr.lst"), { QString(), QString() });
    data.loadCgrTree(&tv);
    EXPECT_EQ(tv.topLevelItemCount(), 0);
    // With a null tree the call has to return without touching any widget.
    data.loadCgrTree(nullptr);
}

// Three catalogue products and a usage list with the columns key, division, area, detail, an
// unused field, lux, product codes and lamp; FormCreate reads both files before each test.
class UsageTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        writeData(QStringLiteral("t_hinban2013S.csv"),
            {
                QStringLiteral("v1"),
                line(product(QStringLiteral("ABC1234"))),
                line(product(QStringLiteral("DEF5678"))),
                line(product(QStringLiteral("GHI9"))),
            });
        writeData(QStringLiteral("vesk_youto_list.csv"),
            {
                QStringLiteral("key,div,area,detail,x,lux,hinban,lamp"),
                QStringLiteral("10,事務所,執務室,一般,x,750,ABC1234/XYZ"),
                QStringLiteral("11,事務所,執務室,一般,x,700,ABC1234_S,RA40"),
                QStringLiteral("12,事務所,執務室,一般,x,650,ABC1234_RA10"),
                QStringLiteral("13,事務所,執務室,一般,x,600,ABC"),
                QStringLiteral("14,事務所,執務室,一般,x,550,NOPE_S"),
                QStringLiteral("15,事務所,執務室,一般,x"), // too short: skipped
                QStringLiteral("20,事務所,会議室,一般,x,500,DEF5678"),
                QStringLiteral("21,事務所,会議室,大,x,500,DEF5678"),
                QStringLiteral("30,店舗,売場,一般,x,1000,GHI9"),
                QStringLiteral("31,店舗,売場,一般,x,1000,GHI9"),
                QStringLiteral("32,店舗,売場"), // too short
                QStringLiteral("40,事務所,廊下,x"), // four fields: no list takes it
                QStringLiteral("50,工場,作業場,一般,x,300,GHI9,FAD32"),
            });
        data.FormCreate();
    }

    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    TfmVeskData data;
};

TEST_F(UsageTest, CategoryListsOfEachLevel)
{
    QStringList items { QStringLiteral("old") };
    // setCgrList replaces the list: with no category it gives the first-level names in file order,
    // with one category the second level beneath it, with two the third; an unknown category gives
    // an empty list.
    data.setCgrList(items, QString(), QString());
    EXPECT_EQ(items, (QStringList { QStringLiteral("事務所"), QStringLiteral("店舗"), QStringLiteral("工場") }));
    data.setCgrList(items, QStringLiteral("事務所"), QString());
    EXPECT_EQ(items, (QStringList { QStringLiteral("執務室"), QStringLiteral("会議室") }));
    data.setCgrList(items, QStringLiteral("事務所"), QStringLiteral("会議室"));
    EXPECT_EQ(items, (QStringList { QStringLiteral("一般"), QStringLiteral("大") }));
    data.setCgrList(items, QStringLiteral("なし"), QString());
    EXPECT_TRUE(items.isEmpty());
}

TEST_F(UsageTest, ProductsOfAUsage)
{
    QStringList items;
    data.youtoKey = QStringLiteral("old");
    // Only rows matching all three categories count. The product field is cut at the first slash,
    // ABC1234_S gives ABC1234, and codes not found in the catalogue (ABC, NOPE_S) are dropped.
    data.findYoutoHinban(items, QStringLiteral("事務所"), QStringLiteral("執務室"), QStringLiteral("一般"));
    EXPECT_EQ(
        items, (QStringList { QStringLiteral("ABC1234"), QStringLiteral("ABC1234"), QStringLiteral("ABC1234_RA10") }));
    // Lux and key come from the last matching row (14), even though its product was dropped.
    EXPECT_EQ(data.youtoLux, QStringLiteral("550"));
    EXPECT_EQ(data.youtoKey, QStringLiteral("14"));
    EXPECT_EQ(data.lampFilter, QStringLiteral("RA40")); // from line 11; later lines have no lamp field

    data.findYoutoHinban(items, QStringLiteral("店舗"), QStringLiteral("売場"), QStringLiteral("一般"));
    // Duplicate codes from different rows are kept.
    EXPECT_EQ(items, (QStringList { QStringLiteral("GHI9"), QStringLiteral("GHI9") }));
    EXPECT_EQ(data.youtoKey, QStringLiteral("31"));
    // The lamp filter is cleared at the start of each call, so RA40 from the previous call does
    // not carry over.
    EXPECT_EQ(data.lampFilter, QString());
}

TEST_F(UsageTest, NoMatchKeepsTheKeyAndClearsTheRest)
{
    QStringList items;
    data.findYoutoHinban(items, QStringLiteral("工場"), QStringLiteral("作業場"), QStringLiteral("一般"));
    EXPECT_EQ(data.lampFilter, QStringLiteral("FAD32"));
    // With no matching row the list, lux and lamp filter are emptied, but youtoKey still holds 50
    // from the call before.
    data.findYoutoHinban(items, QStringLiteral("工場"), QStringLiteral("作業場"), QStringLiteral("なし"));
    EXPECT_TRUE(items.isEmpty());
    EXPECT_EQ(data.youtoLux, QString());
    EXPECT_EQ(data.youtoKey, QStringLiteral("50"));
    EXPECT_EQ(data.lampFilter, QString());
}

TEST_F(UsageTest, CategoriesOfAKey)
{
    std::array<QString, 3> cats;
    QStringList items2, items3;
    // For key 21 the three categories of that row are filled in, items2 gets the second level
    // under 事務所 and items3 the third level under 事務所 and 会議室.
    data.setYoutoCgr(QStringLiteral("21"), cats, items2, items3);
    EXPECT_EQ(
        cats, (std::array<QString, 3> { QStringLiteral("事務所"), QStringLiteral("会議室"), QStringLiteral("大") }));
    EXPECT_EQ(items2, (QStringList { QStringLiteral("執務室"), QStringLiteral("会議室") }));
    EXPECT_EQ(items3, (QStringList { QStringLiteral("一般"), QStringLiteral("大") }));

    // A short line with the key is skipped; an unknown key keeps the texts.
    cats = {};
    // Key 32 has too few fields, so the categories stay empty and both lists get the first-level
    // names, as setCgrList does with no category.
    data.setYoutoCgr(QStringLiteral("32"), cats, items2, items3);
    EXPECT_EQ(cats, (std::array<QString, 3> {}));
    EXPECT_EQ(items2, (QStringList { QStringLiteral("事務所"), QStringLiteral("店舗"), QStringLiteral("工場") }));
    EXPECT_EQ(items2, items3);

    cats = { QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c") };
    items2 = QStringList { QStringLiteral("kept") };
    // An empty key changes neither the categories nor the lists.
    data.setYoutoCgr(QString(), cats, items2, items3);
    EXPECT_EQ(cats[0], QStringLiteral("a"));
    EXPECT_EQ(items2, QStringList { QStringLiteral("kept") });
}

TEST(UsageList, CategoriesDifferingInLetterCaseOnlyAreListedOnce)
{
    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    writeData(QStringLiteral("t_hinban2013S.csv"), { QStringLiteral("v1") });
    writeData(QStringLiteral("vesk_youto_list.csv"),
        {
            QStringLiteral("key,div,area,detail,x,lux,hinban"),
            QStringLiteral("1,Office,a,b,x,500,P1"),
            QStringLiteral("2,OFFICE,a,b,x,500,P1"),
            QStringLiteral("3,ＳＨＯＰ,a,b,x,500,P1"),
            QStringLiteral("4,office,a,c,x,500,P1"),
            QStringLiteral("5,ｓｈｏｐ,a,b,x,500,P1"),
            QStringLiteral("6,Offices,a,b,x,500,P1"),
        });
    TfmVeskData data;
    data.FormCreate();
    QStringList items;
    data.setCgrList(items, QString(), QString());
    // First-level names are merged ignoring case, full-width letters included, and the first
    // spelling in the file is kept; Offices is a different name.
    EXPECT_EQ(items, (QStringList { QStringLiteral("Office"), QStringLiteral("ＳＨＯＰ"), QStringLiteral("Offices") }));
}

TEST(UsageList, MissingFileDisablesTheUsagePage)
{
    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    writeData(QStringLiteral("t_hinban2013S.csv"), { QStringLiteral("v1") });
    TfmVeskData data;
    data.FormCreate();
    // Without vesk_youto_list.csv the usage page is reported unavailable, and category queries
    // give an empty list instead of keeping the old items.
    EXPECT_FALSE(data.isYoutoAvailable());
    EXPECT_EQ(TfmVeskData::youtoUnavailableText(), QStringLiteral("現在ご利用いただけません"));
    QStringList items { QStringLiteral("x") };
    data.setCgrList(items, QString(), QString());
    EXPECT_TRUE(items.isEmpty());
}

} // namespace
