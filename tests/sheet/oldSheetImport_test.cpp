// SPDX-License-Identifier: GPL-3.0-or-later
// Sheets of the previous version: recognition, conversion row by row and the
// document path of the converted sheet.
#include "support/print_qstring.h"
#include "sheet/documentFakes.h"
#include "sheet/document/oldSheetImport.h"
#include "support/testdata.h"

#include "platform/core/codepage.h"

#include <gtest/gtest.h>

using kvtest::FakeCatalogue;

namespace {

// Every conversion test reads this old-format sheet; the saving test copies its bytes first so
// that it can check afterwards that the old file is still byte for byte the same.
QString fixture()
{
    return kvtest::testDir() + QStringLiteral("/sheet/fixtures/oldSheet_rows.csv");
}

// The notice importOldSheet reports once on a successful conversion; the CRLF inside is part of
// the text the callback receives, so the expected lists must keep it.
const QString oldMessage = QStringLiteral("このファイルは旧式です。\r\n新バージョンに変換します");

TEST(OldSheetImport, ConvertsRoomsAndLuminairesRowByRow)
{
    QStringList lines;
    ASSERT_TRUE(kv::loadLines(fixture(), lines));
    FakeCatalogue cat = FakeCatalogue::standard();
    QStringList messages;
    // Messages are gathered through the callback; a clean conversion of the fixture reports the
    // old-format notice and nothing else.
    kv::LoadResult r = kv::importOldSheet(lines, cat, [&](const QString& m) { messages.append(m); });
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(messages, QStringList { oldMessage });
    const kv::SheetDocument& doc = r.document;
    EXPECT_EQ(doc.kenmei, QStringLiteral("旧物件"));
    EXPECT_EQ(doc.tantou, QStringLiteral("旧担当"));
    EXPECT_EQ(doc.date, QStringLiteral("2009/04/01"));
    // The grid never has fewer than 201 rows; GridRowsFollowTheNumberOfLines shows that 205 lines
    // still give 201 rows and that each further line adds one row.
    EXPECT_EQ(doc.rowCount(), 201);

    // Row 0 is never a data row; -1 is an empty row, 0 a room and 1 a luminaire, matching the
    // getRoom and getHinban reads below.
    const int kinds[] = { -1, 0, 1, -1, 0, -1, -1, -1, 1, -1 };
    for (int row = 0; row < 10; ++row)
        EXPECT_EQ(doc.rows[static_cast<size_t>(row)].getKind(), kinds[row]) << "row " << row;

    const roomData& office = *doc.rows[1].getRoom();
    EXPECT_EQ(office.floor, QStringLiteral("1F"));
    EXPECT_EQ(office.roomName, QStringLiteral("事務室"));
    EXPECT_DOUBLE_EQ(office.width, 10);
    EXPECT_DOUBLE_EQ(office.depth, 8);
    EXPECT_DOUBLE_EQ(office.height, 2.7);
    EXPECT_DOUBLE_EQ(office.workPlane, 0.8);
    EXPECT_EQ(office.condition, 2);
    EXPECT_EQ(office.ceilingReflectance, 50);
    EXPECT_EQ(office.wallReflectance, 30);
    EXPECT_EQ(office.floorReflectance, 10);
    EXPECT_DOUBLE_EQ(office.ws, 55) << "fields the old sheet lacks keep their reset values";
    EXPECT_TRUE(office.remarks.isEmpty());

    const hinbanData& a = *doc.rows[2].getHinban();
    EXPECT_EQ(a.kigou, QStringLiteral("A"));
    EXPECT_EQ(a.hinban, QStringLiteral("XL123"));
    EXPECT_EQ(a.lampCode, QStringLiteral("L1"));
    EXPECT_EQ(a.haikouCode, QStringLiteral("DLN10"));
    EXPECT_EQ(a.dbIndex, 0);
    EXPECT_DOUBLE_EQ(a.lumens, 4000);
    EXPECT_EQ(a.targetLux, 500);
    EXPECT_DOUBLE_EQ(a.hangDown, 0.3);
    EXPECT_DOUBLE_EQ(a.lightSourceHeight, 1.6);
    EXPECT_EQ(a.daisuuOverride, 6);
    EXPECT_EQ(a.daisuuOverrideText, QStringLiteral("6"));
    EXPECT_EQ(a.teika, 11000);
    EXPECT_DOUBLE_EQ(a.ownRitu, -1);
    EXPECT_TRUE(a.name.isEmpty());

    // A quoted CSV field keeps its inner blank, and an out-of-range condition is read as normal.
    const roomData& quoted = *doc.rows[4].getRoom();
    EXPECT_EQ(quoted.roomName, QStringLiteral("会議 室")) << "quotes keep the blank";
    EXPECT_EQ(quoted.condition, 1) << "a condition outside 0..3 becomes normal";

    // OLD9 is not in the standard catalogue, so its dbIndex is -3; its count text "x" is kept as
    // written while the numeric override reads 0, and the lux field gives 0.
    const hinbanData& old = *doc.rows[8].getHinban();
    EXPECT_EQ(old.hinban, QStringLiteral("OLD9"));
    EXPECT_EQ(old.dbIndex, -3);
    EXPECT_EQ(old.targetLux, 0);
    EXPECT_EQ(old.daisuuOverride, 0);
    EXPECT_EQ(old.daisuuOverrideText, QStringLiteral("x"));
    EXPECT_EQ(old.teika, 2500);
}

// Only the exact marker line is accepted: a marker with different letter case, the new-format
// header and an empty first line are all refused. A failed import sends no message.
TEST(OldSheetImport, MarkerIsRequired)
{
    FakeCatalogue cat;
    QStringList messages;
    for (const QString& first :
        { QStringLiteral("VESK-lightig"), QStringLiteral("VESK kalvistaFile Ver 3.0"), QString() }) {
        const kv::LoadResult r
            = kv::importOldSheet({ first, QStringLiteral("p") }, cat, [&](const QString& m) { messages.append(m); });
        EXPECT_FALSE(r.ok) << first.toStdString();
    }
    // An empty line list fails even when no callback is passed.
    EXPECT_FALSE(kv::importOldSheet({}, cat, {}).ok);
    EXPECT_TRUE(messages.isEmpty());
}

TEST(OldSheetImport, MaintenanceConditionsOfTheOldSheetAreKept)
{
    // 0 良い, 1 普通, 2 劣る, 3 初期値; anything else is read as 普通.
    const struct {
        const char* field;
        int condition;
    } cases[] = { { "0", 0 }, { "1", 1 }, { "2", 2 }, { "3", 3 }, { "4", 1 }, { "-1", 1 }, { "", 0 } };
    // The marker, the project name, the person in charge, the date and two blank lines come first.
    // The data lines start at index 6, and line index L becomes grid row L - 5.
    QStringList lines { QStringLiteral("VESK-Lightig"), QStringLiteral("件名"), QStringLiteral("担当"),
        QStringLiteral("2009/04/01"), QString(), QString() };
    for (const auto& c : cases) {
        // Field 28 at -1, together with a width, is what both hand-built tests use to make a room
        // row. Field 0 carries the row number, which for the first case is 6 - 5 = 1.
        QStringList room(33);
        room[0] = QString::number(lines.size() - 5);
        room[2] = QStringLiteral("室");
        room[8] = QStringLiteral("10");
        room[9] = QStringLiteral("8");
        room[11] = QStringLiteral("2.7");
        room[16] = QString::fromUtf8(c.field);
        room[28] = QStringLiteral("-1");
        lines << room.join(u',');
    }
    FakeCatalogue cat;
    const kv::LoadResult r = kv::importOldSheet(lines, cat, {});
    ASSERT_TRUE(r.ok);
    for (size_t i = 0; i < std::size(cases); ++i) {
        SCOPED_TRACE(cases[i].field);
        // Case i was written as line i + 6, so it lands in grid row i + 1.
        const luxData& row = r.document.rows[i + 1];
        ASSERT_TRUE(row.hasRoom());
        EXPECT_EQ(row.getRoom()->condition, cases[i].condition);
    }
}

TEST(OldSheetImport, GridRowsFollowTheNumberOfLines)
{
    struct Case {
        int lines;
        int rows;
    };
    // Worked example for 300 lines: the last line has index 299, so its room is in row 294; the
    // used rows run through that room and count 295, and the grid keeps one row more, 296.
    for (const Case c : { Case { 205, 201 }, Case { 206, 202 }, Case { 300, 296 } }) {
        QStringList lines { QStringLiteral("VESK-Lightig") };
        // Only the marker and blank lines come before the room; the header fields are left empty
        // and the import still succeeds.
        while (lines.size() < c.lines - 1)
            lines << QString();
        QStringList last(33);
        last[28] = QStringLiteral("-1");
        last[8] = QStringLiteral("4");
        lines << last.join(u',');
        FakeCatalogue cat;
        const kv::LoadResult r = kv::importOldSheet(lines, cat, {});
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(r.document.rowCount(), c.rows) << c.lines << " lines";
        EXPECT_TRUE(r.document.rows[static_cast<size_t>(c.lines - 6)].hasRoom());
        EXPECT_EQ(kv::countUsedRows(r.document), c.lines - 5);
    }
}

TEST(OldSheetImport, ConvertedSheetIsSavedAsADocumentBesideTheOldFile)
{
    kvtest::WorkDir dir;
    const QByteArray original = kvtest::readBytes(fixture());
    // The folder name ends in ".csv.d", so a correct result shows that only the file's own
    // extension is replaced.
    const QString folder = dir.file(QStringLiteral("old.csv.d"));
    const QString path = folder + QStringLiteral("/sheet.csv");
    ASSERT_TRUE(kvtest::writeBytes(path, original));

    FakeCatalogue cat = FakeCatalogue::standard();
    QStringList messages;
    kv::OpenResult r = kv::openSheetFile(path, cat, [&](const QString& m) { messages.append(m); });
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.documentPath, folder + QStringLiteral("/sheet.kvsd"));
    // The product check follows the conversion: the spec table's price replaces the old one.
    const QStringList expected = {
        oldMessage,
        QStringLiteral("XL123の価格が更新されています\r\n12000<--11000"),
        QStringLiteral("8  OLD9のデーターは\r\n削除されました。\r\n再設定してください"),
        QStringLiteral("型版の前に*マークがついているものは\r\n再登録をしてください）"),
    };
    // After the conversion notice, the product check reports the changed price, then the product
    // missing at row 8, then the closing note, in that order.
    EXPECT_EQ(messages, expected);

    kvtest::showTypedCells(r.document);
    ASSERT_TRUE(kv::saveSheetFile(r.documentPath, r.document, cat).ok);
    // Saving writes only the converted document; the old CSV beside it is not rewritten.
    EXPECT_EQ(kvtest::readBytes(path), original);
    QStringList saved;
    ASSERT_TRUE(kv::loadLines(r.documentPath, saved));
    ASSERT_GE(saved.size(), 5);
    EXPECT_EQ(saved[0], QStringLiteral("VESK kalvistaFile Ver 3.0"));
    EXPECT_EQ(saved[5],
        QStringLiteral("1,XL123,L1,DLN10,,0,0.3,1.6,500,6,1,1,A,LED 4000lm,4000,0,1,12000,,ダウンライト,-1,-1,1"));
}

// When a document with the converted name already exists, the converted sheet is opened but is
// given the relative default name instead of the existing file's path.
TEST(OldSheetImport, ExistingDocumentOfTheConvertedNameIsNotTakenOver)
{
    kvtest::WorkDir dir;
    const QString path = dir.file(QStringLiteral("sheet.csv"));
    ASSERT_TRUE(kvtest::writeBytes(path, kvtest::readBytes(fixture())));
    ASSERT_TRUE(kvtest::writeBytes(dir.file(QStringLiteral("sheet.kvsd")), "VESK kalvistaFile Ver 3.0\r\n"));
    FakeCatalogue cat = FakeCatalogue::standard();
    const kv::OpenResult r = kv::openSheetFile(path, cat, {});
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(r.documentPath, QStringLiteral("veskKalvista.kvsd"));
    EXPECT_TRUE(r.document.rows[1].hasRoom());
}

TEST(OldSheetImport, DocumentPathOfAConvertedSheet)
{
    struct Case {
        QString path;
        QString document;
    };
    // Only the final ".csv" is replaced; a ".csv" in a folder name or earlier in the file name
    // stays as it is.
    for (const Case& c : { Case { QStringLiteral("sheet.csv"), QStringLiteral("sheet.kvsd") },
             Case { QStringLiteral("/a.csv/b.csv"), QStringLiteral("/a.csv/b.kvsd") },
             Case { QStringLiteral("x.csv.csv"), QStringLiteral("x.csv.kvsd") } })
        EXPECT_EQ(kv::oldSheetDocumentPath(c.path), c.document);
}

} // namespace
