// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue window as the document files use it: lookups, the spec table
// only for products it holds, and the IES registry in registration order.
#include "catalogue/catalogue_fixture.h"
#include "catalogue/veskData.h"
#include "sheet/documentCommands.h"
#include "sheet/sheet_samples.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

namespace {

// Fixture for every test here. Each test builds its own kv::VeskDocumentCatalogue over data, so
// lookups reach the product and spec rows that SetUp writes. Members are constructed in
// declaration order, dir first, and destroyed in reverse.
class DocumentCatalogueTest : public ::testing::Test {
protected:
    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    TfmVeskData data;

    void SetUp() override
    {
        // The product file lists XL123, KVL8012 and NOPRICE. SHORT appears only in the spec table,
        // so its short spec line is the only place it could be found.
        cattest::writeData(QStringLiteral("t_hinban2013S.csv"),
            { QStringLiteral("2026.1"), cattest::line(cattest::product(QStringLiteral("XL123"))),
                cattest::line(cattest::product(QStringLiteral("KVL8012"))),
                cattest::line(cattest::product(QStringLiteral("NOPRICE"))) });
        // The spec lines differ in the ways the tests need. XL123 is complete with a name, SHORT
        // stops after four fields, and KVL8012 has six fields and so no name. NOPRICE carries a
        // price of 0 and an empty name. The product check test expects KVL8012 to keep a saved
        // name and NOPRICE to drop a saved price to 0.
        cattest::writeData(QStringLiteral("t_specData.csv"),
            { QStringLiteral("XL123,12000,150,150,80,1,ダウンライト"), QStringLiteral("SHORT,700,100,100"),
                QStringLiteral("KVL8012,36000,230,1250,60,8"), QStringLiteral("NOPRICE,0,100,100,50,1,") });
        // FormCreate runs only after both files are in place. Every expectation below about these
        // four numbers assumes it loaded them.
        data.FormCreate();
    }
};

// setSpecData works all or nothing. A held number gets both price and name from its spec line and
// returns true. A number the table lacks returns false and keeps its own values.
TEST_F(DocumentCatalogueTest, SpecTableFillsOnlyTheProductsItHolds)
{
    kv::VeskDocumentCatalogue cat(data);
    hinbanData held;
    held.hinban = QStringLiteral("XL123");
    // XL123's full spec line gives the price 12000 and the name in its last field.
    EXPECT_TRUE(cat.setSpecData(held));
    EXPECT_EQ(held.teika, 12000);
    EXPECT_EQ(held.name, QStringLiteral("ダウンライト"));

    hinbanData other;
    other.hinban = QStringLiteral("OWN-1");
    other.teika = 45000;
    other.name = QStringLiteral("特注");
    // OWN-1 is not in the table, so the document's own price and name must survive the call.
    EXPECT_FALSE(cat.setSpecData(other));
    EXPECT_EQ(other.teika, 45000);
    EXPECT_EQ(other.name, QStringLiteral("特注"));
}

// addIesText reports why it refuses through its out parameter. Only an accepted text becomes
// something setIesData can find by name.
TEST_F(DocumentCatalogueTest, OnlyIesTextThatReadsCompletelyIsRegistered)
{
    kv::VeskDocumentCatalogue cat(data);
    // kvtest::iesNumbers gives the numeric part of a complete IES text. Joined with newlines, it
    // follows the keyword and TILT lines in each case.
    const QString numbers = kvtest::iesNumbers().join(u'\n');
    struct Case {
        const char* name;
        QString text;
        const char* refusal; ///< nullptr: registered
    };
    // Dropping everything after the last newline removes the final line of numbers. The expected
    // refusal counts 17 values where 20 are needed, so that line holds three.
    const Case cases[] = {
        { "whole", QStringLiteral("IESNA:LM-63-2002\nTILT=NONE\n") + numbers, nullptr },
        { "no TILT line", QStringLiteral("IESNA:LM-63-2002\n") + numbers, "「TILT=」で始まる行がありません" },
        { "cut short", QStringLiteral("TILT=NONE\n") + numbers.left(numbers.lastIndexOf(u'\n')),
            "数値が足りません（20 個のはずが 17 個です）" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        QString refusal;
        // The case name doubles as the registry name, so each case can be looked up on its own
        // below.
        const bool added = cat.addIesText(QString::fromLatin1(c.name), c.text, refusal);
        EXPECT_EQ(added, c.refusal == nullptr);
        // An accepted text must leave refusal empty, and a refused one must carry exactly the
        // expected message.
        EXPECT_EQ(refusal, c.refusal ? QString::fromUtf8(c.refusal) : QString());
        hinbanData p;
        p.iesName = QString::fromLatin1(c.name);
        // A refused text is not registered under its name either, so setIesData fails for it.
        EXPECT_EQ(cat.setIesData(p), c.refusal == nullptr);
    }
    // Of the three cases, only "whole" reaches the registry.
    ASSERT_EQ(cat.iesEntries().size(), 1u);
    EXPECT_EQ(cat.iesEntries()[0].first, QStringLiteral("whole"));
}

// Matching uses the whole number exactly. A shorter prefix, a longer number, a lower-case spelling
// and an empty number are all refused. So is SHORT, whose spec line has too few fields to count.
// Each refusal leaves the price and name as the document had them.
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

// findHinbanRow writes its verdict into dbIndex. XL123 with lamp L1 is found at the index 1 the
// data gives it. A known number with a lamp code the data lacks gives -2, and an unknown number
// gives -3.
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
        // Every case uses the same haikou code, so only the number and lamp code decide the
        // outcome.
        p.haikouCode = QStringLiteral("DLN10");
        cat.findHinbanRow(p);
        EXPECT_EQ(p.dbIndex, c.dbIndex) << c.hinban.toStdString() << " " << c.lampCode.toStdString();
    }
}

// The registry keeps names in the order they were added and refuses a second entry under a name it
// already holds. clearIesData empties it.
TEST_F(DocumentCatalogueTest, RegistryEntriesInOrderAndCleared)
{
    kv::VeskDocumentCatalogue cat(data);
    const QStringList a { QStringLiteral("IESNA91"), QStringLiteral("TILT=NONE"),
        QStringLiteral("1 1000 1 3 1 1 1 0.1 0.1 0"), QStringLiteral("1 1 10"), QStringLiteral("0 45 90"),
        QStringLiteral("0"), QStringLiteral("100 80 10") };
    QStringList b = a;
    // b differs from a only in its third line, so the two entries can be told apart by their text.
    b[2] = QStringLiteral("1 2000 1 3 1 1 1 0.1 0.1 0");
    ASSERT_TRUE(cat.addIesData(QStringLiteral("zeta"), a));
    ASSERT_TRUE(cat.addIesData(QStringLiteral("alpha"), b));
    // zeta is already registered, so a different text under the same name is refused and the first
    // text stays.
    EXPECT_FALSE(cat.addIesData(QStringLiteral("zeta"), b));
    const auto entries = cat.iesEntries();
    ASSERT_EQ(entries.size(), 2u);
    // zeta comes before alpha because entries follow the order of registration, not the order of
    // the names.
    EXPECT_EQ(entries[0].first, QStringLiteral("zeta"));
    EXPECT_EQ(entries[0].second, a);
    EXPECT_EQ(entries[1].first, QStringLiteral("alpha"));
    EXPECT_EQ(entries[1].second, b);

    hinbanData p;
    p.iesName = QStringLiteral("alpha");
    EXPECT_TRUE(cat.setIesData(p));
    // After clearing, nothing can be found by name any more, so setIesData on the same row now
    // fails.
    cat.clearIesData();
    EXPECT_TRUE(cat.iesEntries().empty());
    EXPECT_FALSE(cat.setIesData(p));
}

TEST_F(DocumentCatalogueTest, ProductCheckKeepsTheNameTheDocumentHolds)
{
    // The entry editor gave A (KVL8012) its own name; the spec table holds
    // the product without one. The list price follows the table.
    struct Case {
        const char* hinban;
        const char* name; // field 20 as saved
        int teika; // field 18 as saved
        // nameAfter and teikaAfter are what the row must hold once the file is opened.
        const char* nameAfter;
        int teikaAfter;
    };
    // KVL8012's spec line has a price but no name, so a saved name always stays and a saved price
    // of 30000 becomes 36000. XL123 keeps its own name and takes the table's name only when the
    // saved one is empty. NOPRICE keeps its name but takes the table's price of 0 over the saved
    // 5000.
    const Case cases[] = {
        { "KVL8012", "直付ベースライト W230", 36000, "直付ベースライト W230", 36000 },
        { "KVL8012", "直付ベースライト W230", 30000, "直付ベースライト W230", 36000 },
        { "XL123", "私の名前", 12000, "私の名前", 12000 },
        { "XL123", "", 12000, "ダウンライト", 12000 },
        { "NOPRICE", "名前", 5000, "名前", 0 },
    };
    for (const Case& c : cases) {
        // The record puts the number in field 2, the price in field 18 and the name in field 20.
        // Blanks in the name are written as "/s/", which the record split reads back as a blank.
        const QString record = QStringLiteral("1,%1,L1,DLN10,,40,0,1.9,500,,1,1,A,LED,4000,0.9,1,%2,,%3,-1,-1,1")
                                   .arg(QString::fromUtf8(c.hinban), QString::number(c.teika),
                                       QString(QString::fromUtf8(c.name)).replace(u' ', QStringLiteral("/s/")));
        // The file holds the signature and three header lines, then a room in row 1 and the
        // luminaire in row 2. It is encoded in CP932 with CRLF line ends.
        ASSERT_TRUE(kvtest::writeBytes("named.kvsd",
            kv::encodeCp932(QStringLiteral("VESK kalvistaFile Ver 3.0\r\nP\r\nT\r\nD\r\n"
                                           "0,1F,R,10,8,2.7,0.8,70,50,10,1,55,0,3000,1,7,1,1,3,,1\r\n")
                + record + QStringLiteral("\r\n---END LIST---\r\n"))));
        kv::VeskDocumentCatalogue cat(data);
        // The file is opened under the same relative name it was written under.
        kv::OpenResult opened = kv::openSheetFile(QStringLiteral("named.kvsd"), cat, {});
        ASSERT_TRUE(opened.ok) << c.hinban;
        ASSERT_TRUE(opened.document.rows[2].hasKigu()) << c.hinban;
        const hinbanData& p = *opened.document.rows[2].getHinban();
        EXPECT_EQ(p.name, QString::fromUtf8(c.nameAfter)) << c.hinban << " " << c.name;
        EXPECT_EQ(p.teika, c.teikaAfter) << c.hinban << " " << c.name;

        // Saving again writes the name the row holds into field 20.
        const QStringList lines = kv::makeSheetFileLines(opened.document, cat);
        ASSERT_GE(lines.size(), 6) << c.hinban;
        const QStringList fields = kv::splitRecordFields(lines.at(5));
        ASSERT_GE(fields.size(), 20) << c.hinban;
        EXPECT_EQ(fields.at(19), QString::fromUtf8(c.nameAfter)) << c.hinban << " " << c.name;
    }
}

} // namespace

TEST_F(DocumentCatalogueTest, IesNamesAlikeOnceSafeButForLetterCaseStayApart)
{
    // "a,b" is saved as "a_b", and the registry tells names apart without
    // regard to letter case: "A_B" must come back as a block of its own, each
    // row with its own photometry.
    const auto text = [](int lumens) {
        // Only the lumens in the third line differ, so each name's text is distinct and can be
        // checked after the round trip.
        return QStringList { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("TILT=NONE"),
            QStringLiteral("1 %1 1 3 1 1 2 0.1 0.1 0").arg(lumens), QStringLiteral("1 1 40"), QStringLiteral("0 45 90"),
            QStringLiteral("0"), QStringLiteral("1000 800 100") };
    };
    const QStringList names { QStringLiteral("a,b"), QStringLiteral("A_B") };
    kv::VeskDocumentCatalogue cat(data);
    kv::SheetDocument doc;
    for (int i = 0; i < names.size(); ++i) {
        // The blocks are registered straight into data. The save through cat writes them out, so
        // cat works on the registry that data holds.
        ASSERT_TRUE(data.addIesData(names[i], text(1000 * (i + 1))));
        // Rows 1 and 2 each name one of the two blocks.
        doc.rows[size_t(i) + 1].setHinban(kvtest::iesOnlyProduct(i, names[i]));
    }
    const QStringList lines = kv::makeSheetFileLines(doc, cat);

    // Emptying the registry makes the read register the blocks again from the saved lines.
    data.clearIesList();
    const kv::LoadResult back = kv::readSheetFileLines(lines, cat, {});
    ASSERT_TRUE(back.ok);
    // Two names come back, not one merged entry.
    ASSERT_EQ(data.iesNames().size(), names.size());
    for (int i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(i);
        hinbanData q = *back.document.rows[size_t(i) + 1].getHinban();
        // The row's name is compared with the name the registry now holds, which is the name as
        // written, not the one first registered.
        EXPECT_EQ(q.iesName, data.iesNames()[i]);
        ASSERT_TRUE(data.getIesLines(q));
        // Each row's text keeps its own lumens, 1000 and 2000, so neither block overwrote the
        // other.
        EXPECT_EQ(q.iesLines, text(1000 * (i + 1)));
    }
}
