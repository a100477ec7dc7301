// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue window as the document files use it: lookups, the spec table
// only for products it holds, and the IES registry in registration order.
#include "catalogue/catalogue_fixture.h"
#include "catalogue/veskData.h"
#include "sheet/documentCommands.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

namespace {

class DocumentCatalogueTest : public ::testing::Test {
protected:
    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    TfmVeskData data;

    void SetUp() override
    {
        cattest::writeData(QStringLiteral("t_hinban2013S.csv"),
            { QStringLiteral("2026.1"), cattest::line(cattest::product(QStringLiteral("XL123"))) });
        cattest::writeData(QStringLiteral("t_specData.csv"),
            { QStringLiteral("XL123,12000,150,150,80,1,ダウンライト"), QStringLiteral("SHORT,700,100,100") });
        data.FormCreate();
    }
};

TEST_F(DocumentCatalogueTest, SpecTableFillsOnlyTheProductsItHolds)
{
    kv::VeskDocumentCatalogue cat(data);
    hinbanData held;
    held.hinban = QStringLiteral("XL123");
    EXPECT_TRUE(cat.setSpecData(held));
    EXPECT_EQ(held.teika, 12000);
    EXPECT_EQ(held.name, QStringLiteral("ダウンライト"));

    hinbanData other;
    other.hinban = QStringLiteral("OWN-1");
    other.teika = 45000;
    other.name = QStringLiteral("特注");
    EXPECT_FALSE(cat.setSpecData(other));
    EXPECT_EQ(other.teika, 45000);
    EXPECT_EQ(other.name, QStringLiteral("特注"));
}

TEST_F(DocumentCatalogueTest, OnlyAWholeProductNumberOnAFullSpecLineCounts)
{
    kv::VeskDocumentCatalogue cat(data);
    for (const QString& number : { QStringLiteral("XL12"), QStringLiteral("XL1234"), QStringLiteral("SHORT"),
             QStringLiteral("xl123"), QString() }) {
        hinbanData p;
        p.hinban = number;
        p.teika = 45000;
        p.name = QStringLiteral("特注");
        EXPECT_FALSE(cat.setSpecData(p)) << number.toStdString();
        EXPECT_EQ(p.teika, 45000) << number.toStdString();
        EXPECT_EQ(p.name, QStringLiteral("特注")) << number.toStdString();
    }
}

TEST_F(DocumentCatalogueTest, LookupMarksChangedAndDeletedProducts)
{
    kv::VeskDocumentCatalogue cat(data);
    struct Case {
        QString hinban;
        QString lampCode;
        int dbIndex;
    };
    for (const Case& c : { Case { QStringLiteral("XL123"), QStringLiteral("L1"), 1 },
             Case { QStringLiteral("XL123"), QStringLiteral("L9"), -2 },
             Case { QStringLiteral("NONE"), QStringLiteral("L1"), -3 } }) {
        hinbanData p;
        p.hinban = c.hinban;
        p.lampCode = c.lampCode;
        p.haikouCode = QStringLiteral("DLN10");
        cat.findHinbanRow(p);
        EXPECT_EQ(p.dbIndex, c.dbIndex) << c.hinban.toStdString() << " " << c.lampCode.toStdString();
    }
}

TEST_F(DocumentCatalogueTest, RegistryEntriesInOrderAndCleared)
{
    kv::VeskDocumentCatalogue cat(data);
    const QStringList a { QStringLiteral("IESNA91"), QStringLiteral("TILT=NONE"),
        QStringLiteral("1 1000 1 3 1 1 1 0.1 0.1 0"), QStringLiteral("1 1 10"), QStringLiteral("0 45 90"),
        QStringLiteral("0"), QStringLiteral("100 80 10") };
    QStringList b = a;
    b[2] = QStringLiteral("1 2000 1 3 1 1 1 0.1 0.1 0");
    ASSERT_TRUE(cat.addIesData(QStringLiteral("zeta"), a));
    ASSERT_TRUE(cat.addIesData(QStringLiteral("alpha"), b));
    EXPECT_FALSE(cat.addIesData(QStringLiteral("zeta"), b));
    const auto entries = cat.iesEntries();
    ASSERT_EQ(entries.size(), 2u);
    EXPECT_EQ(entries[0].first, QStringLiteral("zeta"));
    EXPECT_EQ(entries[0].second, a);
    EXPECT_EQ(entries[1].first, QStringLiteral("alpha"));
    EXPECT_EQ(entries[1].second, b);

    hinbanData p;
    p.iesName = QStringLiteral("alpha");
    EXPECT_TRUE(cat.setIesData(p));
    cat.clearIesData();
    EXPECT_TRUE(cat.iesEntries().empty());
    EXPECT_FALSE(cat.setIesData(p));
}

} // namespace
