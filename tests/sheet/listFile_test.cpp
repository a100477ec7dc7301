// SPDX-License-Identifier: GPL-3.0-or-later
// The luminaire list file without a window: the bytes written, the lines
// read back, lists cut short, refused files and the names proposed for
// saving.
#include "platform/core/stringlist.h"
#include "sheet/document/listFile.h"
#include "sheet/documentFakes.h"
#include "support/print_qstring.h"
#include "support/test_names.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

namespace {

using kvtest::FakeCatalogue;

// Builds the entry whose written line is kDownlightLine. The values set here appear in that line
// in order: product XL123 second, symbol A thirteenth, price 12000 eighteenth and the name
// twentieth.
hinbanData downlight()
{
    hinbanData p;
    p.hinban = QStringLiteral("XL123");
    p.lampCode = QStringLiteral("L1");
    p.haikouCode = QStringLiteral("DLN10");
    p.inputWatts = 40;
    p.kigou = QStringLiteral("A");
    p.lampName = QStringLiteral("LED 4000lm");
    p.lumens = 4000;
    p.lampFactor = 1;
    p.teika = 12000;
    p.name = QStringLiteral("ダウンライト");
    return p;
}

// In the line the field before last holds ownHosyuritu: -1 for downlight(), which leaves it unset,
// against 0.7 in kIesLine. The files are compared byte for byte, so any change to the writer's
// field order or number format shows up here.
const QString kDownlightLine
    = QStringLiteral("1,XL123,L1,DLN10,,40,0,0,0,,1,1,A,LED 4000lm,4000,1,1,12000,,ダウンライト,-1,-1,1");

// An entry that names an IES file rather than a lamp code. In kIesLine my.ies takes the fifth
// field, which the downlight's line leaves empty.
hinbanData iesProduct()
{
    hinbanData p;
    p.hinban = QStringLiteral("IESX1");
    p.iesName = QStringLiteral("my.ies");
    p.kigou = QStringLiteral("B");
    p.lampName = QStringLiteral("LED");
    p.lumens = 1000;
    p.lampFactor = 0.9;
    p.lampCount = 2;
    p.ownHosyuritu = 0.7;
    p.remarks = QStringLiteral("a,b");
    return p;
}

const QString kIesLine = QStringLiteral("1,IESX1,,,my.ies,0,0,0,0,,1,1,B,LED,1000,0.9,2,0,a_b,,-1,0.7,1");

// Reads the full IES fixture as lines. EXPECT_TRUE is used because gtest's ASSERT macros can only
// stand in functions returning void. A failed read marks the test failed, and the test goes on
// with whatever lines were loaded.
QStringList iesText()
{
    QStringList lines;
    EXPECT_TRUE(kv::loadLines(kvtest::testFile(QStringLiteral("core/fixtures/ies/full.ies")), lines));
    return lines;
}

// One round-trip case: whether the list holds the two entries, and whether the catalogue holds an
// IES block for my.ies. The name becomes the case's parameter name.
struct RoundTrip {
    const char* name;
    bool withEntries;
    bool withIes;
};

class ListFileRoundTrip : public ::testing::TestWithParam<RoundTrip> { };

// Each case writes the list, compares the bytes with the expected lines, reads the file into a
// fresh catalogue and writes it again. Reader and writer are both held to the same bytes.
TEST_P(ListFileRoundTrip, WritesTheBytesAndReadsThemBackUnchanged)
{
    const RoundTrip& c = GetParam();
    kvtest::WorkDir dir;
    FakeCatalogue cat = FakeCatalogue::standard();
    std::vector<hinbanData> entries;
    QStringList expected;
    if (c.withEntries) {
        entries = { downlight(), iesProduct() };
        expected << kDownlightLine << kIesLine;
    }
    // The end marker is written even when there are no entries, so the Empty case's file is this
    // one line.
    expected << QStringLiteral("---END LIST---");
    if (c.withIes) {
        // The IES block comes from the catalogue's registry, not from the entries. In EmptyWithIes
        // the file still carries the section marker, the name and the IES text after the end
        // marker.
        ASSERT_TRUE(cat.addIesData(QStringLiteral("my.ies"), iesText()));
        expected << QStringLiteral("---IES---") << QStringLiteral("my.ies") << iesText();
    }
    const QString path = dir.file(QStringLiteral("list.kvls"));
    const kv::SaveResult saved = kv::saveListFile(path, entries, cat);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    const QByteArray bytes = kvtest::readBytes(path);
    EXPECT_EQ(bytes, kvtest::fileBytes(expected));

    // A fresh registry gets the IES blocks back; saving again gives the same bytes.
    FakeCatalogue fresh = FakeCatalogue::standard();
    QStringList messages;
    kv::ListLoadResult loaded = kv::loadListFile(path, fresh, [&](const QString& m) { messages << m; });
    ASSERT_TRUE(loaded.ok);
    ASSERT_EQ(loaded.entries.size(), entries.size());
    for (const hinbanData& e : loaded.entries)
        EXPECT_EQ(e.listKeep, 1);
    // Reading re-registers the IES block in the fresh catalogue. That gives one registry entry for
    // EmptyWithIes and EntriesWithIes, and none for the other two cases.
    EXPECT_EQ(fresh.registry.size(), c.withIes ? 1u : 0u);
    const QString again = dir.file(QStringLiteral("again.kvls"));
    ASSERT_TRUE(kv::saveListFile(again, loaded.entries, fresh).ok);
    // Saving what was read must give the first file's bytes exactly, so no field may be lost or
    // reformatted between reading and writing.
    EXPECT_EQ(kvtest::readBytes(again), bytes);
}

// The name field becomes each case's suffix, as in
// Lists/ListFileRoundTrip.WritesTheBytesAndReadsThemBackUnchanged/Entries.
INSTANTIATE_TEST_SUITE_P(Lists, ListFileRoundTrip,
    ::testing::Values(RoundTrip { "Empty", false, false }, RoundTrip { "EmptyWithIes", false, true },
        RoundTrip { "Entries", true, false }, RoundTrip { "EntriesWithIes", true, true }),
    [](const auto& info) { return std::string(info.param.name); });

// readListFileLines takes lines already split. With no end marker every line is read as an entry
// and the blank middle line is skipped: three lines give two entries. No IES section is looked
// for, so the registry stays empty.
TEST(ListFile, WithoutTheEndMarkerEveryLineIsAnEntryAndNoIesIsRead)
{
    FakeCatalogue cat = FakeCatalogue::standard();
    const QStringList lines = { kDownlightLine, QString(), kIesLine };
    const kv::ListLoadResult r = kv::readListFileLines(lines, cat, {});
    ASSERT_TRUE(r.ok);
    ASSERT_EQ(r.entries.size(), 2u);
    EXPECT_EQ(r.entries[0].kigou, "A");
    EXPECT_EQ(r.entries[0].dbIndex, 0) << "looked up in the catalogue";
    EXPECT_EQ(r.entries[1].hinban, "IESX1");
    EXPECT_TRUE(cat.registry.empty());
}

TEST(ListFile, AListCutShortOpensWhatItHoldsAndSaysItEndedEarly)
{
    // The writer ends the entries with "---END LIST---": without it the file
    // was cut short, after a whole line or inside one.
    kvtest::WorkDir dir;
    FakeCatalogue cat = FakeCatalogue::standard();
    ASSERT_TRUE(cat.addIesData(QStringLiteral("my.ies"), iesText()));
    std::vector<hinbanData> written { downlight(), iesProduct() };
    const QString whole = dir.file(QStringLiteral("whole.kvls"));
    ASSERT_TRUE(kv::saveListFile(whole, written, cat).ok);
    const QByteArray good = kvtest::readBytes(whole);
    // Offset of the second line: the first CRLF plus its two bytes. If there were no CRLF, indexOf
    // would give -1 and second would be 1, which the check below refuses.
    const qsizetype second = good.indexOf("\r\n") + 2;
    const qsizetype end = good.indexOf("---END LIST---");
    ASSERT_GT(second, 2);
    // The marker must lie after the first line, so that each cut below lands where its name says.
    ASSERT_GT(end, second);
    const QString endedEarly = QString::fromUtf16(kv::kEndedEarlyMessage);
    struct Case {
        const char* name;
        QByteArray bytes;
        size_t entries;
        bool told;
    };
    // Worked cuts: good.left(end) keeps both entries but not the marker. second + 30 stops thirty
    // bytes into the roughly sixty-byte kIesLine; that half line is dropped, leaving one entry.
    // good.left(second) keeps the whole first line, and the empty file gives none. Every cut file
    // still opens and reports once that it ended early.
    const Case cases[] = {
        { "whole.kvls", good, 2, false },
        { "beforeTheMarker.kvls", good.left(end), 2, true },
        { "insideTheSecondLine.kvls", good.left(second + 30), 1, true },
        { "afterTheFirstLine.kvls", good.left(second), 1, true },
        { "empty.kvls", QByteArray(), 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(kvtest::writeBytes(path, c.bytes));
        FakeCatalogue fresh = FakeCatalogue::standard();
        QStringList messages;
        const kv::ListLoadResult r = kv::loadListFile(path, fresh, [&](const QString& m) { messages << m; });
        ASSERT_TRUE(r.ok) << messages.join(u'|').toStdString();
        ASSERT_EQ(r.entries.size(), c.entries);
        // The first entry is the downlight in every case that has one, matching the order it was
        // written in.
        if (c.entries > 0) {
            EXPECT_EQ(r.entries[0].hinban, QStringLiteral("XL123"));
        }
        EXPECT_EQ(messages.count(endedEarly), c.told ? 1 : 0) << messages.join(u'|').toStdString();
    }
}

// Cuts zero, two or three bytes off the end of the file. Any real cut drops the whole last IES
// block: nothing is registered, the entry naming my.ies gets no IES lines, and exactly one message
// names the file.
TEST(ListFile, AListCutInsideItsLastIesBlockSaysSoAndRegistersNothingOfIt)
{
    kvtest::WorkDir dir;
    FakeCatalogue cat = FakeCatalogue::standard();
    ASSERT_TRUE(cat.addIesData(QStringLiteral("my.ies"), iesText()));
    std::vector<hinbanData> written { downlight(), iesProduct() };
    const QString path = dir.file(QStringLiteral("list.kvls"));
    ASSERT_TRUE(kv::saveListFile(path, written, cat).ok);
    const QByteArray whole = kvtest::readBytes(path);
    for (const int cut : { 0, 2, 3 }) {
        SCOPED_TRACE(cut);
        ASSERT_TRUE(kvtest::writeBytes(path, whole.left(whole.size() - cut)));
        FakeCatalogue fresh = FakeCatalogue::standard();
        QStringList messages;
        const kv::ListLoadResult r = kv::loadListFile(path, fresh, [&](const QString& m) { messages << m; });
        ASSERT_TRUE(r.ok) << messages.join(u'|').toStdString();
        // Both entries still load, so a fault in the IES block costs none of the entries before
        // the marker.
        ASSERT_EQ(r.entries.size(), 2u);
        if (cut == 0) {
            EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
            EXPECT_EQ(fresh.registry.size(), 1u);
            continue;
        }
        EXPECT_TRUE(fresh.registry.empty());
        EXPECT_TRUE(r.entries[1].iesLines.isEmpty());
        // One message for the fault: the entry that names the block is not told of it again.
        EXPECT_EQ(messages, QStringList { QStringLiteral("my.ies ies読みこみエラー（最後の行が途中で切れています）") });
    }
}

// A file that loadListFile must refuse: the case name, the file name created in the work
// directory, and its lines. With no lines, no file is written at all.
struct Refused {
    const char* name;
    const char* file;
    QStringList lines;
};

class ListFileRefused : public ::testing::TestWithParam<Refused> { };

// Each refused file gives ok false, no entries, one message and an empty registry. This includes
// the ShortLine file, whose IES block after the marker is whole.
TEST_P(ListFileRefused, SaysSoAndRegistersNothing)
{
    const Refused& c = GetParam();
    kvtest::WorkDir dir;
    const QString path = dir.file(QString::fromUtf8(c.file));
    if (!c.lines.isEmpty()) {
        ASSERT_TRUE(kvtest::writeLines(path, c.lines));
    }
    FakeCatalogue cat;
    QStringList messages;
    const kv::ListLoadResult r = kv::loadListFile(path, cat, [&](const QString& m) { messages << m; });
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.entries.empty());
    // A file that is not there is named as missing.
    EXPECT_EQ(messages,
        QStringList { c.lines.isEmpty()
                ? QStringLiteral("ファイルを開けませんでした（ファイルがありません）\r\n") + QString::fromUtf8(c.file)
                : path + QStringLiteral("は品番リストファイルではありません") });
    EXPECT_TRUE(cat.registry.empty());
}

// The extension test is case-sensitive: .KVLS is refused just like .kvsd. A missing file gives the
// missing message with the bare file name rather than the path. One line of three fields spoils
// the whole file, although the line before it is whole.
INSTANTIATE_TEST_SUITE_P(Files, ListFileRefused,
    ::testing::Values(Refused { "OtherExtension", "list.kvsd", { kDownlightLine } },
        Refused { "ExtensionInCapitals", "list.KVLS", { kDownlightLine } }, Refused { "Missing", "none.kvls", {} },
        Refused { "ShortLine", "short.kvls",
            { kDownlightLine, QStringLiteral("1,XL123,L1"), QStringLiteral("---END LIST---"),
                QStringLiteral("---IES---"), QStringLiteral("my.ies"), QStringLiteral("TILT=NONE") } }),
    [](const auto& info) { return std::string(info.param.name); });

// A path to propose a list name from, whether the suffix is added even when it is already there,
// and the name expected.
struct Proposal {
    const char* path;
    bool always;
    const char* expected;
};

class ListNameProposal : public ::testing::TestWithParam<Proposal> { };

TEST_P(ListNameProposal, AddsTheSuffixOnce)
{
    const Proposal& c = GetParam();
    EXPECT_EQ(kv::proposeListName(QString::fromUtf8(c.path), c.always), QString::fromUtf8(c.expected));
}

INSTANTIATE_TEST_SUITE_P(Names, ListNameProposal,
    ::testing::Values(Proposal { "/work/Office.kvsd", false, "Office_器具リスト" },
        Proposal { "/work/Office_器具リスト.kvls", false, "Office_器具リスト" },
        Proposal { "/work/Office_器具リスト.kvls", true, "Office_器具リスト_器具リスト" },
        Proposal { "/work/Office.kvsd", true, "Office_器具リスト" }, Proposal { "", false, "_器具リスト" },
        Proposal { "plan.kvsd.kvsd", false, "plan_器具リスト" }),
    [](const auto& info) {
        // The same path appears with both flag values, so the flag is appended before caseName
        // turns the text into a parameter name gtest accepts.
        return kvtest::caseName(std::string(info.param.path) + (info.param.always ? " always" : ""));
    });

} // namespace
