// SPDX-License-Identifier: GPL-3.0-or-later
// The catalogue files and the product lookups.
#include "catalogue/veskData.h"

#include "catalogue_fixture.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

using cattest::line;
using cattest::product;
using cattest::writeData;

namespace {

// The trailing space belongs to the value: LoadsLinesAsTextWithoutLineEnds compares dataVersion()
// with it exactly, so the first line of the product file is expected back untrimmed.
const QString kVersion = QStringLiteral("2013/10/01 データ版 12 ");

// A catalogue with products sharing a prefix, a marked number, a number in
// two runs, a short line and lamps of every kind.
class CatalogueTest : public ::testing::Test {
protected:
    // Every file is written before FormCreate() runs, because FormCreate() is the step that reads
    // them. The row numbers in the product file's comments are the dbIndex values the tests below
    // use.
    void SetUp() override
    {
        // The product number carries the "(FAD)" marker in the file. The tests expect setHinbanRow
        // to store it as "KD2200", while findLampRows only finds it under the full text.
        auto fad = product(QStringLiteral("KD2200(FAD)"), QStringLiteral("L3"), QStringLiteral("DLW60"));
        auto other = product(QStringLiteral("ZZ900"));
        // "AB100" sits only in a later field of this line, so a search for "ab" must pass over row
        // 5.
        other.other = QStringLiteral("AB100"); // "AB" only outside the first field
        auto upper = product(QStringLiteral("AB100"), QStringLiteral("L2"), QStringLiteral("SPT08"));
        // The machine type is written as text and is expected back as the integer 19.
        upper.kiguType = QStringLiteral("19");
        // One watt value that is not a number and one empty value: the record test expects both to
        // become 0, giving { 0, 0, 7.5 }.
        upper.watts = { QStringLiteral("x"), QStringLiteral(""), QStringLiteral("7.5") };
        // Row index equals line index: row 0 is the version line, and the empty row 8 still takes
        // a place. Row 4 repeats AB100 after XAB20, so a search must keep file order and keep
        // duplicates.
        writeData(QStringLiteral("t_hinban2013S.csv"),
            {
                kVersion, // 0
                line(product(QStringLiteral("AB100"))), // 1
                line(upper), // 2
                line(product(QStringLiteral("XAB20"), QStringLiteral("L1"), QStringLiteral("PNL01"))), // 3
                line(product(QStringLiteral("AB100"), QStringLiteral("L4"))), // 4: AB100 again after XAB20
                line(other), // 5
                line(fad), // 6
                QStringLiteral("AB777,short,line"), // 7: too few fields
                QString(), // 8: empty
                line(product(QStringLiteral("AB100_RA5"))), // 9
            });
        // Field 0 is the lamp code, 2 the Japanese name, 3 the model, 5 to 7 numbers (the blank in
        // "4 000" makes the colour temperature 0), 9 and 11 more numbers. L5 has too few fields,
        // and L1 appears twice, so the later line has to replace the earlier one.
        writeData(QStringLiteral("t_lamp2010.csv"),
            {
                QStringLiteral("L1,x,LED/s/電球,LDA7 N,x,1.5,810,5000,x,3,x,0.9"),
                QStringLiteral("L2,x,Ra ランプ,RA40 W,x,2,3520,4 000,x,7,x,0.85"),
                QStringLiteral("L3,x,FAD 蛍光灯,FAD32,x,0,2900,3500,x,0,x,0.95"),
                QStringLiteral("L4,x,SAD(SAD20)ランプ,SAD20,x,0,2000,3000,x,0,x,0.8"), QStringLiteral("L5,x,too,short"),
                QStringLiteral("L1,x,LED 電球 改,LDA7 N2,x,1.5,820,5000,x,3,x,0.9"), // the last line wins
            });
        // Fields: product number, price, three sizes, spec number and an optional name. A line of
        // only three fields, as for KD2200, is not applied.
        writeData(QStringLiteral("t_specData.csv"),
            {
                QStringLiteral("AB100,12800,150,1200,80,7"), // six fields
                QStringLiteral("XAB20,9800,0,0,0,3,パネル"), QStringLiteral("ZZ900,5000,ab,300,40,5,名前"),
                QStringLiteral("KD2200,3000,90"), // too short: skipped
            });
        // dialogs is already recording at this point, so any message the load raises is captured.
        data.FormCreate();
    }

    // Members are built in declaration order: the work folder and the dialog script exist before
    // data is constructed, and they are destroyed after it.
    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    TfmVeskData data;
};

TEST_F(CatalogueTest, LoadsLinesAsTextWithoutLineEnds)
{
    // Ten lines: the version line, the empty line and the short line all count, so row numbers
    // stay equal to line positions.
    ASSERT_EQ(data.hinbanLines().size(), 10);
    EXPECT_EQ(data.dataVersion(), kVersion);
    // Nothing is left over from the line ends, such as a carriage return.
    for (const QString& l : data.hinbanLines())
        EXPECT_FALSE(l.contains(u'\r'));
    EXPECT_EQ(data.lampLines().size(), 6);
    EXPECT_EQ(data.specLines().size(), 4);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// The search ignores case ("ab" finds "AB100"), looks only in the first field, skips row 0 and
// returns matches in file order with repeats.
TEST_F(CatalogueTest, SearchFindsTheTextInTheFirstFieldOnly)
{
    // AB100 comes again because XAB20 matched between its runs; ZZ900 holds
    // "AB100" only in another field; the short AB777 line is no product.
    EXPECT_EQ(data.searchHinban(QStringLiteral("ab")),
        (QStringList {
            QStringLiteral("AB100"), QStringLiteral("XAB20"), QStringLiteral("AB100"), QStringLiteral("AB100_RA5") }));
    // The hit comes back with its marker, just as the file writes it.
    EXPECT_EQ(data.searchHinban(QStringLiteral("kd")), QStringList { QStringLiteral("KD2200(FAD)") });
    EXPECT_TRUE(data.searchHinban(QString()).isEmpty());
    EXPECT_TRUE(data.searchHinban(QStringLiteral("DLN10")).isEmpty()); // a later field only
    // A text that starts in the first field may run on past it.
    EXPECT_EQ(data.searchHinban(QStringLiteral("XAB20,")), QStringList { QStringLiteral("XAB20") });
    EXPECT_TRUE(data.searchHinban(QStringLiteral("2013")).isEmpty()); // the version line is no product
}

// Each result is its own list: a later search must not change one that was already returned.
TEST_F(CatalogueTest, SearchResultsAreIndependentCopies)
{
    const QStringList first = data.searchHinban(QStringLiteral("XAB"));
    data.searchHinban(QStringLiteral("ZZ"));
    EXPECT_EQ(first, QStringList { QStringLiteral("XAB20") });
}

TEST_F(CatalogueTest, LampRowsAndTheRaFilter)
{
    // The filter is only written when the number carries an "_RA" part, so the sentinel "keep" has
    // to survive the first lookup.
    data.lampFilter = QStringLiteral("keep");
    // Rows are returned as decimal text. The first field must equal the number exactly: row 9
    // ("AB100_RA5") and row 5 (AB100 in another field) are not included.
    EXPECT_EQ(data.findLampRows(QStringLiteral("AB100")),
        (QStringList { QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("4") }));
    EXPECT_EQ(data.lampFilter, QStringLiteral("keep"));

    // "XAB20_RA5" is looked up as XAB20, which is row 3, and its "RA5" part is left in lampFilter.
    EXPECT_EQ(data.findLampRows(QStringLiteral("XAB20_RA5")), QStringList { QStringLiteral("3") });
    EXPECT_EQ(data.lampFilter, QStringLiteral("RA5"));

    EXPECT_TRUE(data.findLampRows(QStringLiteral("AB777")).isEmpty()); // short line
    // A number without its marker does not match the marked line; the full text does.
    EXPECT_TRUE(data.findLampRows(QStringLiteral("KD2200")).isEmpty()); // the file writes the marker
    EXPECT_EQ(data.findLampRows(QStringLiteral("KD2200(FAD)")), QStringList { QStringLiteral("6") });
}

TEST_F(CatalogueTest, LampRowsWithASuffix)
{
    // Of the AB100 rows, only those whose line holds the second text count. "SPT08" is only on row
    // 2 and "L4" only on row 4.
    EXPECT_EQ(
        data.findLampRowsEx(QStringLiteral("AB100"), QStringLiteral("SPT08")), QStringList { QStringLiteral("2") });
    EXPECT_EQ(data.findLampRowsEx(QStringLiteral("AB100"), QStringLiteral("L4")), QStringList { QStringLiteral("4") });
    // At the first character does not count.
    EXPECT_TRUE(data.findLampRowsEx(QStringLiteral("AB100"), QStringLiteral("AB1")).isEmpty());
    // AB10 is no product of its own, so the suffix is never tested.
    EXPECT_TRUE(data.findLampRowsEx(QStringLiteral("AB10"), QStringLiteral("L1")).isEmpty());
}

TEST_F(CatalogueTest, RowFillsTheRecordAndKeepsTheOtherFields)
{
    hinbanData p;
    // targetLux and remarks are not catalogue fields, so filling the record has to leave them as
    // they were.
    p.targetLux = 750;
    p.remarks = QStringLiteral("kept");
    ASSERT_TRUE(data.setHinbanRow(2, p));
    EXPECT_EQ(p.dbIndex, 2);
    EXPECT_EQ(p.hinban, QStringLiteral("AB100"));
    EXPECT_EQ(p.lampCode, QStringLiteral("L2"));
    EXPECT_EQ(p.haikouCode, QStringLiteral("SPT08"));
    EXPECT_EQ(p.kiguType, 19);
    // The values from here to the zonal flux are the ones the fixture's product() writes into
    // every line it builds.
    EXPECT_EQ(p.symmetryClass, QStringLiteral("0S"));
    EXPECT_EQ(p.cdChartCode, QStringLiteral("CD1"));
    EXPECT_EQ(p.lxChartCode, QStringLiteral("A1"));
    EXPECT_EQ(p.haikouName, QStringLiteral("dln"));
    EXPECT_EQ(p.iesFileName, QStringLiteral("dln10"));
    EXPECT_EQ(p.halfAngles, (std::array<int32_t, 4> { 30, 31, 32, 33 }));
    EXPECT_EQ(p.zonalFlux, (std::array<double, 9> { 0, 0.1, 0.2, 0.3, 0.4, 700, 690, 10, 0.5 }));
    EXPECT_DOUBLE_EQ(p.kiguKouritu, 0.7);
    EXPECT_EQ(p.watts, (std::array<double, 3> { 0, 0, 7.5 })); // not numbers read as 0
    EXPECT_EQ(p.milliamps, (std::array<double, 3> { 105, 55, 50 }));
    // The lamp: an RA lamp gets its model in brackets; a blank in the
    // colour temperature makes it 0.
    EXPECT_EQ(p.lampNameJp, QStringLiteral("Ra ランプ(RA40 W)"));
    EXPECT_EQ(p.lampNameEn, QStringLiteral("RA40 W"));
    EXPECT_DOUBLE_EQ(p.lumens, 3520);
    EXPECT_DOUBLE_EQ(p.catalogueLumens, 3520);
    EXPECT_EQ(p.kelvin, 0);
    EXPECT_DOUBLE_EQ(p.lampColumn5, 2);
    EXPECT_EQ(p.lampColumn9, 7);
    EXPECT_DOUBLE_EQ(p.lampFactor, 0.85);
    EXPECT_EQ(p.targetLux, 750);
    EXPECT_EQ(p.remarks, QStringLiteral("kept"));
}

TEST_F(CatalogueTest, RowCleansNamesAndTakesTheLastLampLine)
{
    hinbanData p;
    ASSERT_TRUE(data.setHinbanRow(1, p));
    // Both names and 820 lumens come from the second L1 line; the first line would have given 810.
    EXPECT_EQ(p.lampNameJp, QStringLiteral("LED 電球 改"));
    EXPECT_EQ(p.lampNameEn, QStringLiteral("LDA7 N2"));
    EXPECT_DOUBLE_EQ(p.lumens, 820);

    ASSERT_TRUE(data.setHinbanRow(6, p));
    // The marker is dropped from the stored number, and the FAD lamp's name gets its model in
    // brackets.
    EXPECT_EQ(p.hinban, QStringLiteral("KD2200"));
    EXPECT_EQ(p.lampNameJp, QStringLiteral("FAD 蛍光灯(FAD32)"));
}

TEST_F(CatalogueTest, NoProductRowLeavesTheRecord)
{
    // These cover a negative row, the version line, the short line, the empty line, one past the
    // last row and a row far out of range. Each must return false, leave the record as it was and
    // keep dbIndex at -1, the value of a new record.
    for (int row : { -1, 0, 7, 8, 10, 1000 }) {
        hinbanData p;
        p.hinban = QStringLiteral("kept");
        EXPECT_FALSE(data.setHinbanRow(row, p)) << row;
        EXPECT_EQ(p.hinban, QStringLiteral("kept"));
        EXPECT_EQ(p.dbIndex, -1);
    }
}

TEST_F(CatalogueTest, UnknownLampKeepsTheLampFields)
{
    hinbanData p;
    p.lampNameJp = QStringLiteral("old");
    p.lumens = 99;
    // A lamp line with too few fields and an unknown code must both leave every lamp field
    // unchanged.
    data.setLampData(QStringLiteral("L5"), p); // too short a line
    data.setLampData(QStringLiteral("L9"), p);
    EXPECT_EQ(p.lampNameJp, QStringLiteral("old"));
    EXPECT_DOUBLE_EQ(p.lumens, 99);
}

TEST_F(CatalogueTest, LampNameByLanguage)
{
    // The second argument picks the language: 1 gives the model, while 0 and 2 give the Japanese
    // name. That name already holds "SAD20", so it gets no second bracket. Row 7, the short line,
    // gives an empty name.
    EXPECT_EQ(data.getLampName(4, 1), QStringLiteral("SAD20"));
    EXPECT_EQ(data.getLampName(4, 0), QStringLiteral("SAD(SAD20)ランプ")); // holds its model already
    EXPECT_EQ(data.getLampName(4, 2), QStringLiteral("SAD(SAD20)ランプ"));
    EXPECT_EQ(data.getLampName(7, 1), QString());
}

TEST_F(CatalogueTest, FindRowOfAStoredProduct)
{
    struct Case {
        QString hinban, lampCode, haikouCode;
        int dbIndex;
    };
    // dbIndex is the row when number, lamp code and distribution code all match. It is -2 when the
    // number exists but no row of it has both codes, and -3 when the number is not in the
    // catalogue; the short AB777 line counts as absent. Both the bare and the marked KD2200 find
    // row 6.
    const Case cases[] = {
        { QStringLiteral("AB100"), QStringLiteral("L4"), QStringLiteral("DLN10"), 4 },
        { QStringLiteral("AB100"), QStringLiteral("L2"), QStringLiteral("SPT08"), 2 },
        { QStringLiteral("KD2200"), QStringLiteral("L3"), QStringLiteral("DLW60"), 6 }, // marker in the file
        { QStringLiteral("KD2200(FAD)"), QStringLiteral("L3"), QStringLiteral("DLW60"), 6 },
        { QStringLiteral("AB100"), QStringLiteral("L2"), QStringLiteral("DLN10"), -2 },
        { QStringLiteral("AB100"), QStringLiteral("L9"), QStringLiteral("SPT08"), -2 },
        { QStringLiteral("AB101"), QStringLiteral("L1"), QStringLiteral("DLN10"), -3 },
        { QStringLiteral("AB777"), QStringLiteral("short"), QStringLiteral("line"), -3 },
    };
    for (const Case& c : cases) {
        hinbanData p;
        p.hinban = c.hinban;
        p.lampCode = c.lampCode;
        p.haikouCode = c.haikouCode;
        p.lampNameJp = QStringLiteral("mine");
        p.kiguType = 5;
        data.findHinbanRow(p);
        EXPECT_EQ(p.dbIndex, c.dbIndex) << c.hinban.toStdString() << ' ' << c.lampCode.toStdString();
        // A failed lookup must leave the record as it was. A hit overwrites the catalogue fields,
        // although the lamp code stays the one that was searched for.
        if (c.dbIndex < 0) {
            EXPECT_EQ(p.hinban, c.hinban);
            EXPECT_EQ(p.lampNameJp, QStringLiteral("mine"));
            EXPECT_EQ(p.kiguType, 5);
        } else {
            EXPECT_NE(p.lampNameJp, QStringLiteral("mine"));
            EXPECT_NE(p.kiguType, 5);
            EXPECT_EQ(p.lampCode, c.lampCode);
        }
    }
}

TEST(AddLampSuffix, KindCodesAtTheFirstCharacterOnly)
{
    struct Case {
        const char16_t* jp;
        const char16_t* en;
        const char16_t* expected;
    };
    // The model is added in brackets only when it starts with FAD, SAD or RA in capitals at its
    // first character. "XRA40" and "ra40" add nothing, and neither does a Japanese name that
    // already contains the model. An empty name becomes just "(FAD)".
    const Case cases[] = {
        { u"蛍光灯", u"FAD32", u"蛍光灯(FAD32)" },
        { u"蛍光灯", u"SAD20", u"蛍光灯(SAD20)" },
        { u"ランプ", u"RA40", u"ランプ(RA40)" },
        { u"ランプ", u"XRA40", u"ランプ" },
        { u"ランプ", u"ra40", u"ランプ" },
        { u"ランプRA40", u"RA40", u"ランプRA40" },
        { u"", u"FAD", u"(FAD)" },
    };
    for (const Case& c : cases)
        EXPECT_EQ(TfmVeskData::addLampSuffix(QString::fromUtf16(c.jp), QString::fromUtf16(c.en)),
            QString::fromUtf16(c.expected));
}

TEST_F(CatalogueTest, SpecData)
{
    // A size of 0 or one that is not a number becomes 100: XAB20 gives { 100, 100, 100 } and ZZ900
    // gives { 100, 300, 40 }. A number with no usable line gets price 0, sizes 100, spec number
    // 100 and an empty name.
    const cattest::SpecCase cases[] = {
        { QStringLiteral("AB100"), 12800, { 150, 1200, 80 }, 7, QString() },
        { QStringLiteral("XAB20"), 9800, { 100, 100, 100 }, 3, QStringLiteral("パネル") }, // width 0
        { QStringLiteral("ZZ900"), 5000, { 100, 300, 40 }, 5, QStringLiteral("名前") }, // width not a number
        { QStringLiteral("KD2200"), 0, { 100, 100, 100 }, 100, QString() }, // short line skipped
        { QStringLiteral("NONE1"), 0, { 100, 100, 100 }, 100, QString() },
    };
    // Starting from values that differ from the defaults shows that every spec field is
    // overwritten, including on no match.
    hinbanData start;
    start.teika = 1;
    start.name = QStringLiteral("old");
    start.specNumber = 1;
    cattest::expectSpecData(data, cases, start);
}

// A product with several spec lines: each is applied in turn, so the last
// one decides, and a name from an earlier line stays when a later line has none.
TEST(SpecLines, EveryLineOfTheProductIsApplied)
{
    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    // A product file with only its version line is enough for the catalogue to load while this
    // test looks at the spec file alone.
    writeData(QStringLiteral("t_hinban2013S.csv"), { QStringLiteral("v1") });
    writeData(QStringLiteral("t_specData.csv"),
        {
            QStringLiteral("DUP4,4000,40,50,60,8,四"), // DUP4 again at the end
            QStringLiteral("DUP1,1000,100,200,30,5,旧名"),
            QStringLiteral("DUP1,2000,150,250,35,6"),
            QStringLiteral("DUP2,1000,100,200,30,5,名A"),
            QStringLiteral("DUP2,3000,0,0,0"),
            QStringLiteral("DUP3,1000,1,2,3,4,N"),
            QStringLiteral("DUP3,short"),
            QStringLiteral("DUP4,4100,41,51,61"),
        });
    TfmVeskData data;
    data.FormCreate();
    // DUP1 keeps its first name. DUP2's five-field line sets price 3000, turns its zero sizes into
    // 100 and leaves the spec number at 100. DUP3's two-field line is skipped, so its first line
    // stands. DUP4's later five-field line wins even though another product's lines lie between
    // its two lines.
    const cattest::SpecCase cases[] = {
        { QStringLiteral("DUP1"), 2000, { 150, 250, 35 }, 6, QStringLiteral("旧名") },
        { QStringLiteral("DUP2"), 3000, { 100, 100, 100 }, 100, QStringLiteral("名A") },
        { QStringLiteral("DUP3"), 1000, { 1, 2, 3 }, 4, QStringLiteral("N") },
        { QStringLiteral("DUP4"), 4100, { 41, 51, 61 }, 100, QStringLiteral("四") },
    };
    cattest::expectSpecData(data, cases);
}

TEST(CatalogueLoading, MissingProductFileIsReportedOnceAndTheRestLoads)
{
    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    writeData(QStringLiteral("t_lamp2010.csv"), { QStringLiteral("L1,x,LED,LDA7,x,0,810,5000,x,0,x,0.9") });
    writeData(QStringLiteral("t_specData.csv"), { QStringLiteral("AB1,100,1,2,3") });
    // The list file starts with a header line; having it is what makes isYoutoAvailable() true.
    writeData(QStringLiteral("vesk_youto_list.csv"), { QStringLiteral("head"), QStringLiteral("1,a,b,c,x,500,AB1") });
    TfmVeskData data;
    data.FormCreate();
    // Exactly one message, naming the missing product file; the lamp and spec files still load.
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("t_hinban2013S.csv")));
    EXPECT_TRUE(data.hinbanLines().isEmpty());
    EXPECT_TRUE(data.searchHinban(QStringLiteral("AB")).isEmpty());
    EXPECT_EQ(data.lampLines().size(), 1);
    EXPECT_EQ(data.specLines().size(), 1);
    EXPECT_TRUE(data.isYoutoAvailable());
    hinbanData p;
    data.setLampData(QStringLiteral("L1"), p);
    EXPECT_DOUBLE_EQ(p.lumens, 810);
}

TEST(CatalogueLoading, EmptyAndMissingFilesGiveAnEmptyCatalogue)
{
    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    // An empty product file raises no message, unlike a missing one, and gives an empty data
    // version.
    kvtest::writeBytes(QStringLiteral("vesk_data/t_hinban2013S.csv"), QByteArray());
    TfmVeskData data;
    data.FormCreate();
    EXPECT_TRUE(dialogs.messages.isEmpty());
    EXPECT_EQ(data.dataVersion(), QString());
    EXPECT_TRUE(data.findLampRows(QStringLiteral("A")).isEmpty());
    EXPECT_FALSE(data.isYoutoAvailable());
    hinbanData p;
    data.findHinbanRow(p);
    // An empty record is no product, so the lookup gives -3.
    EXPECT_EQ(p.dbIndex, -3);
    data.setSpecData(p);
    EXPECT_EQ(p.size, (std::array<int32_t, 3> { 100, 100, 100 }));
}

TEST(CatalogueLoading, FirstWindowIsTheGlobalOne)
{
    kvtest::WorkDir dir;
    kvtest::ScriptedDialogs dialogs;
    {
        TfmVeskData first;
        TfmVeskData second;
        // The first window made becomes fmVeskData and the second does not replace it; once both
        // are destroyed the pointer is null.
        EXPECT_EQ(fmVeskData, &first);
    }
    EXPECT_EQ(fmVeskData, nullptr);
}

// The record the chart windows are shown with, and in which width.
class RecordingCharts final : public VeskChartWindows {
public:
    // Each call is recorded as text holding the product number and the width, so one list
    // comparison checks both the order and the arguments.
    void showCd(hinbanData& p, int width) override { calls << QStringLiteral("cd %1 %2").arg(p.hinban).arg(width); }
    void showLxLine(hinbanData& p, int width) override
    {
        calls << QStringLiteral("lx %1 %2 %3").arg(p.hinban).arg(width).arg(p.lumens);
    }
    void showRitu(hinbanData& p) override { calls << QStringLiteral("ritu %1").arg(p.hinban); }
    bool isCdVisible() const override { return cdVisible; }
    bool isLxLineVisible() const override { return lxVisible; }
    bool isRituVisible() const override { return rituVisible; }
    QStringList calls;
    bool cdVisible = false, lxVisible = false, rituVisible = false;
};

TEST(CatalogueCharts, ShowAlwaysAndRefreshOnlyVisibleWindows)
{
    TfmVeskData data;
    RecordingCharts charts;
    data.setChartWindows(&charts);
    hinbanData p;
    p.hinban = QStringLiteral("P1");
    // All three windows report themselves hidden here, so refresh calls must not reach them.
    data.refreshCd(p);
    data.refreshLxLine(p, 500);
    data.refreshRitu(p);
    EXPECT_TRUE(charts.calls.isEmpty());
    data.showCd(p);
    // showLxLine writes the lumens into the record before the window is called, which is why the
    // recorded text and p.lumens both read 1234.5. The widths expected are 250 for the cd window
    // and 350 for the lx window.
    data.showLxLine(p, 1234.5);
    data.showRitu(p);
    EXPECT_EQ(charts.calls,
        (QStringList { QStringLiteral("cd P1 250"), QStringLiteral("lx P1 350 1234.5"), QStringLiteral("ritu P1") }));
    EXPECT_DOUBLE_EQ(p.lumens, 1234.5);
    charts.calls.clear();
    charts.lxVisible = true;
    data.refreshCd(p);
    // Only the lx window is visible now, so only its refresh reaches the window, with 800 lumens.
    data.refreshLxLine(p, 800);
    EXPECT_EQ(charts.calls, QStringList { QStringLiteral("lx P1 350 800") });
}

} // namespace
