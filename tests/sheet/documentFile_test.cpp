// SPDX-License-Identifier: GPL-3.0-or-later
// The document file: byte-exact round trips, the reader's tolerance, the
// writer's protection of the line format, the IES blocks and the size a
// document may have.
#include "support/print_qstring.h"
#include "sheet/documentFakes.h"
#include "sheet/document/documentFile.h"
#include "sheet/document/listFile.h"
#include "sheet/sheet_samples.h"
#include "support/testdata.h"

#include "platform/core/codepage.h"

#include <gtest/gtest.h>

#include <algorithm>

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdlib>
#include <random>

#include <unistd.h>

using kv::SheetDocument;
using kvtest::FakeCatalogue;

namespace {

// Golden files live under the test data directory in sheet/golden.
QString goldenPath(const QString& name)
{
    return kvtest::testDir() + QStringLiteral("/sheet/golden/") + name;
}

// Collects every message in the order it arrives. The sink keeps a pointer to this Recorder, so
// the Recorder must outlive every call made through it.
struct Recorder {
    QStringList messages;
    kv::MessageSink sink()
    {
        return [this](const QString& m) { messages.append(m); };
    }
};

// Produces the bytes a document has on disk: the lines joined with CRLF and encoded as CP932. The
// result ends in CRLF, so cutting 2 bytes off it removes just the last line end, as the IES fault
// cases rely on.
QByteArray crlf(const QStringList& lines)
{
    return kv::encodeCp932(kv::joinLinesCrLf(lines));
}

// Signature, project, person and date: the four lines every document starts with before its row
// lines.
QStringList header()
{
    return { QStringLiteral("VESK kalvistaFile Ver 3.0"), QStringLiteral("物件"), QStringLiteral("担当"),
        QStringLiteral("2026/12/01") };
}

/** Reads document lines with the standard catalogue. */
kv::LoadResult readLines(const QStringList& body, FakeCatalogue& cat, Recorder* rec = nullptr)
{
    QStringList lines = header();
    lines += body;
    // Without a recorder, the read gets an empty sink.
    return kv::readSheetFileLines(lines, cat, rec ? rec->sink() : kv::MessageSink());
}

// Loading the golden file and saving it again must give identical bytes.
TEST(DocumentFile, GoldenDocumentOpensAndSavesByteForByte)
{
    kvtest::WorkDir dir;
    FakeCatalogue cat = FakeCatalogue::standard();
    Recorder rec;
    const QByteArray golden = kvtest::readBytes(goldenPath(QStringLiteral("document_all_rows.kvsd")));
    ASSERT_FALSE(golden.isEmpty());

    kv::LoadResult loaded = kv::loadSheetFile(goldenPath(QStringLiteral("document_all_rows.kvsd")), cat, rec.sink());
    ASSERT_TRUE(loaded.ok);
    // The golden file reads without a single message.
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join(u'|').toStdString();
    SheetDocument& doc = loaded.document;
    // The writer takes target lux, the heights and the count override from the grid cells. They
    // must be filled as the grid would show them, or the saved bytes differ.
    kvtest::showTypedCells(doc);

    const QString copy = dir.file(QStringLiteral("copy.kvsd"));
    ASSERT_TRUE(kv::saveSheetFile(copy, doc, cat).ok);
    EXPECT_EQ(kvtest::readBytes(copy), golden);
}

TEST(DocumentFile, GoldenDocumentReadsEveryRowKindAndField)
{
    FakeCatalogue cat = FakeCatalogue::standard();
    kv::LoadResult loaded = kv::loadSheetFile(goldenPath(QStringLiteral("document_all_rows.kvsd")), cat, {});
    ASSERT_TRUE(loaded.ok);
    const SheetDocument& doc = loaded.document;
    EXPECT_EQ(doc.kenmei, QStringLiteral("テスト物件 A棟"));
    EXPECT_EQ(doc.tantou, QStringLiteral("照明 太郎"));
    EXPECT_EQ(doc.date, QStringLiteral("2026/12/01"));
    // The grid has 201 rows although only 7 are used.
    EXPECT_EQ(doc.rowCount(), 201);
    EXPECT_EQ(kv::countUsedRows(doc), 7);

    // These are the expected kinds of rows 0 to 7. Row 1 is kind 10 and holds a room and a
    // luminaire together, as the lookups of both on rows[1] below show.
    const int kinds[] = { -1, 10, 1, -1, 0, 1, 1, -1 };
    for (int r = 0; r < 8; ++r)
        EXPECT_EQ(doc.rows[static_cast<size_t>(r)].getKind(), kinds[r]) << "row " << r;

    const roomData& office = *doc.rows[1].getRoom();
    EXPECT_EQ(office.roomName, QStringLiteral("事務室 A"));
    EXPECT_EQ(office.floor, QStringLiteral("1F"));
    EXPECT_DOUBLE_EQ(office.depth, 8);
    EXPECT_DOUBLE_EQ(office.height, 2.7);
    // The remarks are read as stored, underscore included.
    EXPECT_EQ(office.remarks, QStringLiteral("南側_窓あり"));
    EXPECT_EQ(office.ceilingReflectance, 70);
    EXPECT_EQ(office.hours, 3000);
    EXPECT_EQ(office.q2Kind, 3);

    const hinbanData& a = *doc.rows[1].getHinban();
    EXPECT_EQ(a.hinban, QStringLiteral("XL123"));
    // XL123 with L1 and DLN10 matches rows[0] of the standard catalogue.
    EXPECT_EQ(a.dbIndex, 0);
    EXPECT_DOUBLE_EQ(a.hangDown, 0.3);
    EXPECT_EQ(a.targetLux, 500);
    EXPECT_EQ(a.lampName, QStringLiteral("LED 4000lm"));
    EXPECT_EQ(a.remarks, QStringLiteral("天井埋込_白"));
    // 12000 is the price of XL123's spec in the standard catalogue.
    EXPECT_EQ(a.teika, 12000);

    const hinbanData& ownM = *doc.rows[2].getHinban();
    EXPECT_DOUBLE_EQ(ownM.ownHosyuritu, 0.7);
    // Both the override count and the text it was read from are kept.
    EXPECT_EQ(ownM.daisuuOverride, 12);
    EXPECT_EQ(ownM.daisuuOverrideText, QStringLiteral("12"));

    const hinbanData& ownU = *doc.rows[5].getHinban();
    EXPECT_DOUBLE_EQ(ownU.ownRitu, 0.55);
    EXPECT_EQ(ownU.sourcePage, 4);
    EXPECT_DOUBLE_EQ(ownU.catalogueLumens, 2500);
    EXPECT_EQ(ownU.lampCount, 2);
    EXPECT_EQ(ownU.lampName, QStringLiteral("特注 ランプ"));

    // A product described by its IES block has dbIndex -1, and its text is exactly the block the
    // read registered.
    const hinbanData& ies = *doc.rows[6].getHinban();
    EXPECT_EQ(ies.iesName, QStringLiteral("office ies"));
    EXPECT_EQ(ies.dbIndex, -1);
    EXPECT_EQ(ies.sourcePage, 1);
    EXPECT_EQ(ies.teika, 8000);
    // The file's only block is registered while reading.
    ASSERT_EQ(cat.registry.size(), 1u);
    EXPECT_EQ(cat.registry[0].first, QStringLiteral("office ies"));
    EXPECT_EQ(ies.iesLines, cat.registry[0].second);
    EXPECT_EQ(ies.iesLines.size(), 8);
}

// CR-only, LF-only and UTF-8 with a byte order mark all open as the golden document. Each saves
// back in CP932 with CRLF, byte for byte the golden file, so the writer's encoding and line ends
// do not follow the input.
TEST(DocumentFile, OtherLineEndsAndByteOrderMarkOpenTheSameDocument)
{
    kvtest::WorkDir dir;
    const QByteArray golden = kvtest::readBytes(goldenPath(QStringLiteral("document_all_rows.kvsd")));
    QByteArray crOnly = golden;
    crOnly.replace("\r\n", "\r");
    // The UTF-8 variant is the golden text decoded from CP932 and re-encoded, behind the three BOM
    // bytes.
    const QByteArray utf8 = QByteArray("\xEF\xBB\xBF") + kv::decodeCp932(golden).toUtf8();
    QByteArray lfOnly = golden;
    lfOnly.replace("\r\n", "\n");

    for (const auto& [name, bytes] : { std::pair { "cr.kvsd", crOnly }, { "bom.kvsd", utf8 }, { "lf.kvsd", lfOnly } }) {
        SCOPED_TRACE(name);
        ASSERT_TRUE(kvtest::writeBytes(dir.file(QString::fromLatin1(name)), bytes));
        FakeCatalogue cat = FakeCatalogue::standard();
        kv::LoadResult loaded = kv::loadSheetFile(dir.file(QString::fromLatin1(name)), cat, {});
        ASSERT_TRUE(loaded.ok);
        kvtest::showTypedCells(loaded.document);
        ASSERT_TRUE(kv::saveSheetFile(dir.file(QStringLiteral("out.kvsd")), loaded.document, cat).ok);
        EXPECT_EQ(kvtest::readBytes(dir.file(QStringLiteral("out.kvsd"))), golden);
    }
}

TEST(DocumentFile, EmptyRowsBetweenUsedRowsAndA246RowDocumentRoundTrip)
{
    kvtest::WorkDir dir;
    // 246 row lines: a room at the top, a luminaire at the end, "-1" between.
    QStringList lines = header();
    lines << QStringLiteral("0,1F,倉庫,20,10,4,0,30,30,10,0,55,0,3000,1,7,1,1,3,,1");
    for (int i = 0; i < 244; ++i)
        lines << QStringLiteral("-1");
    // This luminaire line ends the 246 row lines: one room, 244 empty rows and one luminaire.
    lines << QStringLiteral(
        "1,XW200,L2,DLW60,,32,0.5,3.5,200,,1,1,W,LED 2500lm,2500,0.95,2,9000,,ベースライト,-1,-1,1");
    lines << QStringLiteral("---END LIST---");
    // Four header lines plus 246 row lines put the end marker at index 250.
    ASSERT_EQ(lines.indexOf(QStringLiteral("---END LIST---")), 250);
    const QByteArray bytes = crlf(lines);
    ASSERT_TRUE(kvtest::writeBytes(dir.file(QStringLiteral("long.kvsd")), bytes));

    FakeCatalogue cat = FakeCatalogue::standard();
    kv::LoadResult loaded = kv::loadSheetFile(dir.file(QStringLiteral("long.kvsd")), cat, {});
    ASSERT_TRUE(loaded.ok);
    // 246 row lines plus row 0 give 247 rows, more than the 201 a short document gets.
    EXPECT_EQ(loaded.document.rowCount(), 247);
    EXPECT_EQ(loaded.document.rows[1].getKind(), 0);
    EXPECT_EQ(loaded.document.rows[2].getKind(), -1);
    EXPECT_EQ(loaded.document.rows[245].getKind(), -1);
    EXPECT_EQ(loaded.document.rows[246].getKind(), 1);
    // In the tests here, the used count is one past the last row from row 1 on that holds a
    // record. The luminaire in row 246 gives 247.
    EXPECT_EQ(kv::countUsedRows(loaded.document), 247);

    kvtest::showTypedCells(loaded.document);
    ASSERT_TRUE(kv::saveSheetFile(dir.file(QStringLiteral("long2.kvsd")), loaded.document, cat).ok);
    // The empty rows in between are written back as they came, so the saved file equals the input.
    EXPECT_EQ(kvtest::readBytes(dir.file(QStringLiteral("long2.kvsd"))), bytes);
}

// The grid has at least 201 rows, and otherwise one more row than there are row lines. For
// example, 200 lines give 201 rows and 201 lines give 202.
TEST(DocumentFile, GridRowsFollowTheEndMarkerIndex)
{
    struct Case {
        int rowLines;
        int rows;
    };
    for (const Case c : { Case { 0, 201 }, Case { 197, 201 }, Case { 198, 201 }, Case { 200, 201 }, Case { 201, 202 },
             Case { 246, 247 } }) {
        QStringList body;
        for (int i = 0; i < c.rowLines; ++i)
            body << QStringLiteral("-1");
        // The end marker is also recognised in lower case.
        body << QStringLiteral("---end list---");
        // An empty catalogue is enough, since no row holds a record.
        FakeCatalogue cat;
        kv::LoadResult loaded = readLines(body, cat);
        ASSERT_TRUE(loaded.ok);
        EXPECT_EQ(loaded.document.rowCount(), c.rows) << c.rowLines << " row lines";
    }
}

// An empty sheet writes no row lines. The file holds just the header, the end marker and one block
// per registered IES text.
TEST(DocumentFile, EmptySheetWritesHeaderMarkerAndIesBlocksAndReadsBackEmpty)
{
    kvtest::WorkDir dir;
    SheetDocument doc;
    doc.kenmei = QStringLiteral("空");
    FakeCatalogue cat;
    const QStringList lampA
        = QStringList { QStringLiteral("IESNA91"), QStringLiteral("TILT=NONE") } + kvtest::iesNumbers();
    cat.registry.emplace_back(QStringLiteral("lamp a"), lampA);
    // This entry is not IES text, so iesEntries drops it and the save writes no block for it.
    cat.registry.emplace_back(QStringLiteral("not ies"), QStringList { QStringLiteral("hello") });
    ASSERT_TRUE(kv::saveSheetFile(dir.file(QStringLiteral("e.kvsd")), doc, cat).ok);
    // The person and date are empty, so their lines are empty too.
    const QByteArray expected
        = crlf(QStringList { QStringLiteral("VESK kalvistaFile Ver 3.0"), QStringLiteral("空"), QString(), QString(),
                   QStringLiteral("---END LIST---"), QStringLiteral("---IES---"), QStringLiteral("lamp a") }
            + lampA);
    EXPECT_EQ(kvtest::readBytes(dir.file(QStringLiteral("e.kvsd"))), expected);

    // The catalogue starts empty, so any block it ends up with can only come from the file.
    FakeCatalogue other;
    kv::LoadResult loaded = kv::loadSheetFile(dir.file(QStringLiteral("e.kvsd")), other, {});
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.document.rowCount(), 201);
    EXPECT_EQ(kv::countUsedRows(loaded.document), 0);
    ASSERT_EQ(other.registry.size(), 1u);
    EXPECT_EQ(other.registry[0].second, lampA);
}

// Whatever the texts hold, each record keeps its field count and each line stays one line. Commas
// become underscores, a tab becomes a blank and a line break two blanks. A leading ASCII quote
// becomes a full-width one, and a plain blank stays.
TEST(DocumentFile, WriterKeepsTheLineFormatWhateverTheTexts)
{
    struct Case {
        const char* what;
        QString typed;
        QString written; // as the record holds it after the save
    };
    const Case cases[] = {
        { "comma", QStringLiteral("a,b"), QStringLiteral("a_b") },
        { "tab", QStringLiteral("a\tb"), QStringLiteral("a b") },
        { "line break", QStringLiteral("a\r\nb"), QStringLiteral("a  b") },
        { "leading quote", QStringLiteral("\"ab"), QStringLiteral("”ab") },
        { "blank", QStringLiteral("a b"), QStringLiteral("a b") },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SheetDocument doc;
        hinbanData p;
        p.hinban = c.typed;
        p.lampName = c.typed;
        p.kigou = c.typed;
        p.name = c.typed;
        p.remarks = c.typed;
        p.ownRitu = 0.5; // registered by its utilisation factor: no catalogue needed
        p.lumens = 1000;
        doc.rows[1].setHinban(p);
        roomData room;
        room.registered = 1;
        room.floor = c.typed;
        room.roomName = c.typed;
        room.remarks = c.typed;
        doc.rows[2].setRoom(room);
        kvtest::showTypedCells(doc);

        FakeCatalogue cat;
        const QStringList lines = kv::makeSheetFileLines(doc, cat);
        // The output is four header lines, the luminaire line, the room line and the end marker.
        ASSERT_EQ(lines.size(), 7);
        // The luminaire line keeps its 23 fields and the room line its 21, whatever the texts
        // were.
        EXPECT_EQ(kv::splitRecordFields(lines[4]).size(), 23) << lines[4].toStdString();
        EXPECT_EQ(kv::splitRecordFields(lines[5]).size(), 21) << lines[5].toStdString();
        // makeSheetFileLines also writes the cleaned text back into the document's records, so the
        // sheet and the file agree after a save.
        EXPECT_EQ(doc.rows[1].getHinban()->remarks, c.written);
        EXPECT_EQ(doc.rows[2].getRoom()->remarks, c.written);

        // Reading back gives the written form in every text field.
        kv::LoadResult back = kv::readSheetFileLines(lines, cat, {});
        ASSERT_TRUE(back.ok);
        const hinbanData& q = *back.document.rows[1].getHinban();
        EXPECT_EQ(q.hinban, c.written);
        EXPECT_EQ(q.lampName, c.written);
        EXPECT_EQ(q.kigou, c.written);
        EXPECT_EQ(q.name, c.written);
        EXPECT_EQ(q.remarks, c.written);
        EXPECT_DOUBLE_EQ(q.ownRitu, 0.5);
        const roomData& r = *back.document.rows[2].getRoom();
        EXPECT_EQ(r.floor, c.written);
        EXPECT_EQ(r.roomName, c.written);
        EXPECT_EQ(r.remarks, c.written);
        // The width is never set here, yet it reads back as 10 after the round trip.
        EXPECT_DOUBLE_EQ(r.width, 10);
    }
}

// holdOutFieldBreaks filters what a planner types. Commas, tabs, line breaks and control
// characters go. Quotes at the start go, while one inside or at the end stays, and blanks stay.
// Quotes left in front once a comma is dropped are leading quotes and go as well.
TEST(DocumentFile, TypingHoldsOutWhatWouldBreakAField)
{
    struct Case {
        QString typed;
        QString kept;
    };
    const Case cases[] = {
        { QStringLiteral("a,b"), QStringLiteral("ab") },
        { QStringLiteral("a\tb"), QStringLiteral("ab") },
        { QStringLiteral("a\r\nb\x7f"), QStringLiteral("ab") },
        { QStringLiteral("\"ab\""), QStringLiteral("ab\"") },
        { QStringLiteral(",\"\"ab"), QStringLiteral("ab") },
        { QStringLiteral("a\"b"), QStringLiteral("a\"b") },
        { QStringLiteral(" a b "), QStringLiteral(" a b ") },
        { QStringLiteral("照明 A-1"), QStringLiteral("照明 A-1") },
        { QString(), QString() },
    };
    for (const Case& c : cases) {
        // Each case checks what typing keeps.
        const QString kept = kv::holdOutFieldBreaks(c.typed);
        EXPECT_EQ(kept, c.kept) << c.typed.toStdString();
        // What typing lets through needs no change by the writer.
        EXPECT_EQ(kv::sanitizeFieldText(kept), kept) << c.typed.toStdString();
    }
}

// The star before a number is left out of the file, which brings the quote behind it to the front.
// So field 2 reads ”XL_1, with a full-width quote and the comma made an underscore.
TEST(DocumentFile, MarkedProductNumberWithAQuoteBehindTheMarkKeepsTheLine)
{
    SheetDocument doc;
    hinbanData p;
    p.hinban = QStringLiteral("*\"XL,1");
    p.ownRitu = 0.5;
    p.lumens = 1000;
    p.name = QStringLiteral("n");
    doc.rows[1].setHinban(p);
    kvtest::showTypedCells(doc);
    FakeCatalogue cat;
    const QStringList lines = kv::makeSheetFileLines(doc, cat);
    ASSERT_EQ(lines.size(), 6);
    const QStringList fields = kv::splitRecordFields(lines[4]);
    ASSERT_EQ(fields.size(), 23) << lines[4].toStdString();
    EXPECT_EQ(fields[1], QStringLiteral("”XL_1"));
    EXPECT_EQ(fields[19], QStringLiteral("n")) << "later fields stay in place";
    // fields[20] is field 21, the product's own utilisation factor.
    EXPECT_EQ(fields[20], QStringLiteral("0.5"));
    // The sheet keeps the star and the quote, though its comma was replaced as in the file.
    EXPECT_EQ(doc.rows[1].getHinban()->hinban, QStringLiteral("*\"XL_1")) << "the record keeps its mark";
}

// A name with a leading quote and a comma is written in cleaned form both on the row and at the
// head of its block. The read therefore pairs them again without a message.
TEST(DocumentFile, IesNameWithACommaFindsItsBlockAgain)
{
    const QStringList ies
        = QStringList { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("TILT=NONE") } + kvtest::iesNumbers();
    FakeCatalogue cat;
    cat.registry.emplace_back(QStringLiteral("\"DL,2.ies"), ies);
    SheetDocument doc;
    hinbanData p;
    p.hinban = QStringLiteral("DL2");
    p.iesName = QStringLiteral("\"DL,2.ies");
    // An IES name with dbIndex -1 makes this a product described by its IES block.
    p.dbIndex = -1;
    p.lumens = 1000;
    p.name = QStringLiteral("n");
    doc.rows[1].setHinban(p);
    kvtest::showTypedCells(doc);
    const QStringList lines = kv::makeSheetFileLines(doc, cat);
    // Unlike the other texts, the IES name in the sheet is not rewritten by the save.
    EXPECT_EQ(doc.rows[1].getHinban()->iesName, QStringLiteral("\"DL,2.ies")) << "the record keeps its registered name";

    FakeCatalogue fresh;
    Recorder rec;
    kv::LoadResult back = kv::readSheetFileLines(lines, fresh, rec.sink());
    ASSERT_TRUE(back.ok);
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join(u'|').toStdString();
    const hinbanData& q = *back.document.rows[1].getHinban();
    // Read back, the name is the cleaned one, and that is also the name the fresh registry holds.
    EXPECT_EQ(q.iesName, QStringLiteral("”DL_2.ies"));
    EXPECT_EQ(q.iesLines, ies);
    ASSERT_EQ(fresh.registry.size(), 1u);
    EXPECT_EQ(fresh.registry[0].first, q.iesName);
}

TEST(DocumentFile, IesNamesThatReadBackAlikeStayApart)
{
    // "lampé" and "lampè" both come out as "lamp?" in CP932; so do "a,b" and "a_b" once made safe.
    const auto iesText = [](const char* lumcat) {
        // The [LUMCAT] line carries the index, so every name's text differs.
        return QStringList { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[LUMCAT]") + QLatin1String(lumcat),
            QStringLiteral("TILT=NONE") }
        + kvtest::iesNumbers();
    };
    const QStringList names { QStringLiteral("lampé"), QStringLiteral("lampè"), QStringLiteral("a,b"),
        QStringLiteral("a_b"), QStringLiteral("plain") };
    FakeCatalogue cat;
    SheetDocument doc;
    std::vector<hinbanData> entries;
    for (int i = 0; i < names.size(); ++i) {
        cat.registry.emplace_back(names[i], iesText(QByteArray::number(i).constData()));
        hinbanData p = kvtest::iesOnlyProduct(i, names[i]);
        p.kigou = QStringLiteral("K%1").arg(i);
        doc.rows[size_t(i) + 1].setHinban(p);
        entries.push_back(p);
    }
    kvtest::showTypedCells(doc);
    // A name that would be written like an earlier one gets "[2]" after it. So the names are
    // written as lamp? then lamp?[2], and a_b then a_b[2].
    const QStringList written { QStringLiteral("lamp?"), QStringLiteral("lamp?[2]"), QStringLiteral("a_b"),
        QStringLiteral("a_b[2]"), QStringLiteral("plain") };

    kvtest::WorkDir dir;
    struct Case {
        const char* what;
        std::function<kv::SaveResult(const QString&)> save;
        std::function<std::vector<hinbanData>(const QStringList&, FakeCatalogue&)> read;
    };
    // The same check runs for a document and for a list file, each saved and read with its own
    // functions.
    const Case cases[] = {
        { "document", [&](const QString& path) { return kv::saveSheetFile(path, doc, cat); },
            [](const QStringList& lines, FakeCatalogue& fresh) {
                std::vector<hinbanData> out;
                kv::LoadResult back = kv::readSheetFileLines(lines, fresh, {});
                // Rows 1 to 5 hold the five products. A failed read yields no entries, which the
                // size check below then catches.
                for (int r = 1; back.ok && r <= 5; ++r)
                    out.push_back(*back.document.rows[size_t(r)].getHinban());
                return out;
            } },
        { "list", [&](const QString& path) { return kv::saveListFile(path, entries, cat); },
            [](const QStringList& lines, FakeCatalogue& fresh) {
                return kv::readListFileLines(lines, fresh, {}).entries;
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.file(QString::fromLatin1(c.what));
        const kv::SaveResult saved = c.save(path);
        ASSERT_TRUE(saved.ok);
        EXPECT_FALSE(saved.lost.isEmpty()); // the planner is told é and è could not be kept
        QStringList lines;
        ASSERT_TRUE(kv::loadLines(path, lines));
        FakeCatalogue fresh;
        const std::vector<hinbanData> back = c.read(lines, fresh);
        // All five names come back apart and in order, each with its own text.
        ASSERT_EQ(fresh.registry.size(), size_t(names.size()));
        ASSERT_EQ(back.size(), size_t(names.size()));
        for (int i = 0; i < names.size(); ++i) {
            SCOPED_TRACE(i);
            EXPECT_EQ(fresh.registry[size_t(i)].first, written[i]);
            EXPECT_EQ(back[size_t(i)].iesName, written[i]);
            EXPECT_EQ(back[size_t(i)].iesLines, iesText(QByteArray::number(i).constData()));
        }
    }
    // The sheet keeps the names it registered.
    EXPECT_EQ(doc.rows[2].getHinban()->iesName, QStringLiteral("lampè"));
}

// Header lines are not split at commas, so a comma stays. Only line breaks and tabs are replaced:
// a CRLF by two blanks, and a tab or a lone LF by one.
TEST(DocumentFile, HeaderTextsStayOnTheirLines)
{
    SheetDocument doc;
    doc.kenmei = QStringLiteral("A棟\r\nB棟, 改修");
    doc.tantou = QStringLiteral("\t担当");
    doc.date = QStringLiteral("2026/1/2\n");
    FakeCatalogue cat;
    const QStringList lines = kv::makeSheetFileLines(doc, cat);
    // An empty sheet gives four header lines and the end marker.
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], QStringLiteral("A棟  B棟, 改修"));
    EXPECT_EQ(lines[2], QStringLiteral(" 担当"));
    EXPECT_EQ(lines[3], QStringLiteral("2026/1/2 "));
    EXPECT_EQ(lines[4], QStringLiteral("---END LIST---"));
}

// Blanks in a room's floor and name are written as "/s/", while the lamp name on the luminaire
// line keeps its blank. The star before the number is dropped from the file only.
TEST(DocumentFile, BlanksInRoomNamesAreWrittenAsMarksAndStarsAreLeftOut)
{
    SheetDocument doc;
    roomData room;
    room.registered = 1;
    room.floor = QStringLiteral("B 1");
    room.roomName = QStringLiteral("事務室 A");
    room.setSize(10, 8, 2.7);
    room.workPlane = 0.8;
    room.setReflectances(50, 30, 10);
    room.remarks = QStringLiteral("x,y");
    doc.rows[1].setRoom(room);
    hinbanData p;
    p.hinban = QStringLiteral("*XL123");
    p.lampCode = QStringLiteral("L1");
    p.haikouCode = QStringLiteral("H1");
    p.dbIndex = -3;
    p.inputWatts = 40;
    p.kigou = QStringLiteral("A");
    p.lampName = QStringLiteral("LED 4000lm");
    p.lumens = 4000;
    p.lampFactor = 1;
    p.teika = 12000;
    p.name = QStringLiteral("ベース");
    p.gridCount = { 3, 2 };
    // Row 1 now holds the room and the luminaire, so the room line starts with 10 and the
    // luminaire line with 11.
    doc.rows[1].setHinban(p);
    // The cells drive the written fields. Column 7 gives a target lux of 500.9, cut to 500. An
    // empty column 13 gives a hang-down of 0, column 14 gives a source height of 1.9, and an empty
    // column 24 leaves the override field empty.
    doc.setCell(7, 1, QStringLiteral("500.9"));
    doc.setCell(13, 1, QString());
    doc.setCell(14, 1, QStringLiteral("1.9"));
    doc.setCell(24, 1, QString());

    FakeCatalogue cat;
    const QStringList lines = kv::makeSheetFileLines(doc, cat);
    ASSERT_EQ(lines.size(), 7);
    // The remarks x,y are written as x_y.
    EXPECT_EQ(lines[4], QStringLiteral("10,B/s/1,事務室/s/A,10,8,2.7,0.8,50,30,10,1,55,0,3000,1,7,1,1,3,x_y,1"));
    EXPECT_EQ(
        lines[5], QStringLiteral("11,XL123,L1,H1,,40,0,1.9,500,,3,2,A,LED 4000lm,4000,1,1,12000,,ベース,-1,-1,1"));
    EXPECT_EQ(doc.rows[1].getHinban()->hinban, QStringLiteral("*XL123")) << "the mark stays in the sheet";

    kv::LoadResult back = kv::readSheetFileLines(lines, cat, {});
    ASSERT_TRUE(back.ok);
    EXPECT_EQ(back.document.rows[1].getRoom()->floor, QStringLiteral("B 1"));
    EXPECT_EQ(back.document.rows[1].getRoom()->roomName, QStringLiteral("事務室 A"));
    EXPECT_EQ(back.document.rows[1].getHinban()->hinban, QStringLiteral("XL123"));
    // The grid count written as 3,2 reads back as 1,1.
    EXPECT_EQ(back.document.rows[1].getHinban()->gridCount, (std::array<int32_t, 2> { 1, 1 }));
}

// The writer reads the typed cells into the record before writing. Text it cannot parse gives 0
// for the hang-down and -1 for the source height.
TEST(DocumentFile, WriterTakesTheTypedCellsAndTheEffectiveCount)
{
    struct Case {
        QString override;
        QString computed;
        int count;
    };
    // The cases cover the effective count. An empty or unparsable override takes the computed 7,
    // and any number overrides it, 0 included. -2 with a computed "---" ends at 0, and full-width
    // digits read as 12.
    for (const Case& c : { Case { QString(), QStringLiteral("7"), 7 },
             Case { QStringLiteral("0"), QStringLiteral("7"), 0 }, Case { QStringLiteral("1"), QStringLiteral("7"), 1 },
             Case { QStringLiteral("2"), QStringLiteral("7"), 2 }, Case { QStringLiteral("5"), QStringLiteral("7"), 5 },
             Case { QStringLiteral("abc"), QStringLiteral("7"), 7 },
             Case { QStringLiteral("-2"), QStringLiteral("---"), 0 },
             Case { QStringLiteral("１２"), QStringLiteral("3"), 12 } }) {
        SheetDocument doc;
        hinbanData p;
        p.ownRitu = 0.6;
        doc.rows[1].setHinban(p);
        doc.setCell(7, 1, QStringLiteral("750.9"));
        doc.setCell(13, 1, QStringLiteral("abc"));
        doc.setCell(14, 1, QStringLiteral("---"));
        doc.setCell(23, 1, c.computed);
        doc.setCell(24, 1, c.override);
        FakeCatalogue cat;
        const QStringList lines = kv::makeSheetFileLines(doc, cat);
        const hinbanData& w = *doc.rows[1].getHinban();
        EXPECT_EQ(w.targetLux, 750);
        EXPECT_DOUBLE_EQ(w.hangDown, 0);
        EXPECT_DOUBLE_EQ(w.lightSourceHeight, -1);
        EXPECT_EQ(w.daisuuOverride, c.count) << c.override.toStdString();
        EXPECT_EQ(w.daisuuOverrideText, c.override);
        // Field 10 of the luminaire line holds the override exactly as typed.
        EXPECT_EQ(kv::splitRecordFields(lines[4]).value(9), c.override);
    }
}

// Luminaire lines from 17 fields up are read. Fields left out take defaults: price 0, empty
// remarks and name, and -1 for both own factors.
TEST(DocumentFile, LuminaireLinesOfEveryLength)
{
    // The base line has 17 fields. NOSPEC is not in the standard catalogue, so every case gets
    // dbIndex -3, and field 17 is 2.9.
    const QString base = QStringLiteral("1,NOSPEC,L9,H9,,40,0.2,1.5,300,4,1,1,K,ランプ,1000,0.9,2.9");
    struct Case {
        const char* what;
        QString tail;
        int teika;
        QString remarks;
        QString name;
        double ownRitu;
        double ownM;
    };
    // A negative field 22 reads as -1, while zero stays 0. Numbers that do not parse fall back to
    // 0 for the price and -1 for the factors.
    const Case cases[] = {
        { "17 fields", QString(), 0, QString(), QString(), -1, -1 },
        { "18 fields", QStringLiteral(",5000"), 5000, QString(), QString(), -1, -1 },
        { "20 fields", QStringLiteral(",5000,備考,名前"), 5000, QStringLiteral("備考"), QStringLiteral("名前"), -1,
            -1 },
        { "21 fields", QStringLiteral(",5000,,名前,0.45"), 5000, QString(), QStringLiteral("名前"), 0.45, -1 },
        { "field 22 negative", QStringLiteral(",5000,,名前,-1,-0.5,1"), 5000, QString(), QStringLiteral("名前"), -1,
            -1 },
        { "field 22 zero", QStringLiteral(",5000,,名前,-1,0,1"), 5000, QString(), QStringLiteral("名前"), -1, 0 },
        { "field 22 set", QStringLiteral(",5000,,名前,-1,0.65,1"), 5000, QString(), QStringLiteral("名前"), -1, 0.65 },
        { "unparsable numbers", QStringLiteral(",x,,名前,y,z,1"), 0, QString(), QStringLiteral("名前"), -1, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCatalogue cat = FakeCatalogue::standard();
        kv::LoadResult loaded = readLines({ base + c.tail }, cat);
        ASSERT_TRUE(loaded.ok);
        const hinbanData& p = *loaded.document.rows[1].getHinban();
        EXPECT_EQ(p.dbIndex, -3);
        EXPECT_EQ(p.teika, c.teika);
        EXPECT_EQ(p.remarks, c.remarks);
        EXPECT_EQ(p.name, c.name);
        EXPECT_DOUBLE_EQ(p.ownRitu, c.ownRitu);
        EXPECT_DOUBLE_EQ(p.ownHosyuritu, c.ownM);
        EXPECT_EQ(p.lampCount, 2) << "field 17 is truncated";
        EXPECT_EQ(p.daisuuOverride, 4);
        EXPECT_DOUBLE_EQ(p.hangDown, 0.2);
        EXPECT_EQ(p.kigou, QStringLiteral("K"));
    }
}

// A luminaire line of 16 fields and a room line of 18 are too short, and they are skipped along
// with the empty line. Each of them still takes its row.
TEST(DocumentFile, ShortLinesAreSkippedAndRowsStillAdvance)
{
    FakeCatalogue cat = FakeCatalogue::standard();
    kv::LoadResult loaded = readLines(
        {
            QStringLiteral("1,XL123,L1,DLN10,,40,0,1.9,500,,1,1,A,LED,4000,0.9"), // 16 fields
            QStringLiteral("0,1F,室,10,8,2.7,0.8,50,30,10,1,55,0,3000,1,7,1,1"), // 18 fields
            QString(),
            QStringLiteral("1,XL123,L1,DLN10,,40,0,1.9,500,,1,1,A,LED,4000,0.9,1,12000,,ダウンライト,-1,-1,1"),
            QStringLiteral("11"),
        },
        cat);
    ASSERT_TRUE(loaded.ok);
    const SheetDocument& doc = loaded.document;
    EXPECT_EQ(doc.rows[1].getKind(), -1);
    EXPECT_EQ(doc.rows[2].getKind(), -1);
    EXPECT_EQ(doc.rows[3].getKind(), -1);
    // Only row 4's full luminaire line makes a record.
    EXPECT_EQ(doc.rows[4].getKind(), 1);
    EXPECT_EQ(doc.rows[4].getHinban()->hinban, QStringLiteral("XL123"));
    // Row 4's luminaire is the last record, giving 5.
    EXPECT_EQ(kv::countUsedRows(doc), 5);
}

// Field 11 of a room line is the condition: 1, 2 and 3 are kept, 7 and -1 become 1, and text
// becomes 0. A 21st field, when present, is the remarks. With 20 fields the remarks are empty,
// although field 20 is 1.
TEST(DocumentFile, RoomLinesOfTwentyAndTwentyOneFields)
{
    const QString head = QStringLiteral("0,1F,室,10,8,2.7,0.8,50,30,10,%1,55,0,3000,1,7,1,1,3,1");
    struct Case {
        const char* what;
        QString line;
        QString remarks;
        int condition;
    };
    const Case cases[] = {
        { "20 fields, remarks 1", head.arg(1), QString(), 1 },
        { "21 fields, remarks 1", head.arg(2) + QStringLiteral(",1"), QStringLiteral("1"), 2 },
        { "condition 7", head.arg(7) + QStringLiteral(",1"), QStringLiteral("1"), 1 },
        { "condition -1", head.arg(-1) + QStringLiteral(",1"), QStringLiteral("1"), 1 },
        { "condition 3", head.arg(3) + QStringLiteral(",1"), QStringLiteral("1"), 3 },
        { "condition text", head.arg(QStringLiteral("x")) + QStringLiteral(",1"), QStringLiteral("1"), 0 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCatalogue cat;
        kv::LoadResult loaded = readLines({ c.line }, cat);
        ASSERT_TRUE(loaded.ok);
        const luxData& row = loaded.document.rows[1];
        EXPECT_TRUE(row.hasRoom());
        EXPECT_EQ(row.getRoom()->remarks, c.remarks);
        EXPECT_EQ(row.getRoom()->condition, c.condition);
        // Field 19 reads 3 in every case.
        EXPECT_EQ(row.getRoom()->q2Kind, 3);
    }
}

// The signature may sit inside other text on the first line, but its spelling, letter case and
// version must match. An empty first line fails, and so does having no lines at all.
TEST(DocumentFile, HeaderMayFollowOtherTextAndIsRequired)
{
    FakeCatalogue cat;
    QStringList lines = header();
    lines[0] = QStringLiteral("xx VESK kalvistaFile Ver 3.0 yy");
    EXPECT_TRUE(kv::readSheetFileLines(lines, cat, {}).ok);
    for (const QString& bad :
        { QStringLiteral("VESK kalvistafile Ver 3.0"), QStringLiteral("VESK kalvistaFile Ver 2.0"), QString() }) {
        lines[0] = bad;
        EXPECT_FALSE(kv::readSheetFileLines(lines, cat, {}).ok) << bad.toStdString();
    }
    EXPECT_FALSE(kv::readSheetFileLines({}, cat, {}).ok);
}

// A type-11 line right after the header joins row 0, the row before it. Row 0 is not counted as
// used.
TEST(DocumentFile, LuminaireLineRightAfterTheHeaderGoesToRowZero)
{
    FakeCatalogue cat = FakeCatalogue::standard();
    kv::LoadResult loaded = readLines(
        { QStringLiteral("11,XL123,L1,DLN10,,40,0,1.9,500,,1,1,A,LED,4000,0.9,1,12000,,ダウンライト,-1,-1,1"),
            QStringLiteral("-1") },
        cat);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.document.rows[0].getKind(), 1);
    EXPECT_EQ(kv::countUsedRows(loaded.document), 0);
}

// The end marker is only looked for after the four header lines, so a project named like it does
// not cut the document short.
TEST(DocumentFile, ProjectNamedLikeTheEndMarkerDoesNotCutTheDocument)
{
    FakeCatalogue cat;
    QStringList lines = header();
    lines[1] = QStringLiteral("---END LIST---");
    lines << QStringLiteral("0,1F,室,10,8,2.7,0.8,50,30,10,1,55,0,3000,1,7,1,1,3,,1")
          << QStringLiteral("---END LIST---");
    kv::LoadResult loaded = kv::readSheetFileLines(lines, cat, {});
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.document.kenmei, QStringLiteral("---END LIST---"));
    EXPECT_TRUE(loaded.document.rows[1].hasRoom());
}

TEST(DocumentFile, IesBlocks)
{
    // Only a block that reads completely is registered.
    const QString tilt = QStringLiteral("TILT=NONE");
    // A complete IES text: the TILT line followed by the numbers.
    const QStringList one = QStringList { tilt } + kvtest::iesNumbers();
    QStringList two = one;
    // two differs from one in its last line only.
    two.last() = QStringLiteral("100 50 1");
    struct Case {
        const char* what;
        QStringList tail;
        std::vector<std::pair<QString, QStringList>> registered;
    };
    const QString marker = QStringLiteral("---IES---");
    // The first block under a name wins, and text before the first marker registers under an empty
    // name. A trailing marker or name adds nothing, and a name followed at once by a marker has no
    // text. Text that is not IES, a TILT line alone, four lines of a block and a line longer than
    // kIesReadLimit are all refused.
    const Case cases[] = {
        { "duplicate names: the first wins",
            QStringList { marker, QStringLiteral("a") } + one + QStringList { marker, QStringLiteral("a") } + two,
            { { QStringLiteral("a"), one } } },
        { "text before the first block has an empty name", one + QStringList { marker, QStringLiteral("b") } + two,
            { { QString(), one }, { QStringLiteral("b"), two } } },
        { "a marker as the last line", QStringList { marker, QStringLiteral("c") } + one + QStringList { marker },
            { { QStringLiteral("c"), one } } },
        { "a name as the last line", { marker, QStringLiteral("d") }, {} },
        { "a block without text", QStringList { marker, QStringLiteral("e"), marker, QStringLiteral("f") } + one,
            { { QStringLiteral("f"), one } } },
        { "text that is not IES text", { marker, QStringLiteral("g"), QStringLiteral("x") }, {} },
        { "a TILT line without numbers", { marker, QStringLiteral("h"), tilt }, {} },
        { "a block cut short", QStringList { marker, QStringLiteral("i") } + one.mid(0, 4), {} },
        { "a block longer than an IES file",
            QStringList { marker, QStringLiteral("j"), QStringLiteral("[MORE]") + QString(kv::kIesReadLimit, u'x') }
                + one,
            {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        FakeCatalogue cat;
        // The body starts with the end marker, so every line after it belongs to the IES part.
        QStringList body { QStringLiteral("---END LIST---") };
        body += c.tail;
        ASSERT_TRUE(readLines(body, cat).ok);
        EXPECT_EQ(cat.registry, c.registered);
    }
}

TEST(DocumentFile, ADocumentCutInsideItsLastIesBlockSaysSoAndItsRowsHaveNoDistribution)
{
    // The golden document ends with the block of "office ies", which a row
    // names. Cut short, the block is reported with why and not registered,
    // and the row is a product without photometry.
    const QByteArray whole = kvtest::readBytes(kvtest::testFile(QStringLiteral("sheet/golden/document_all_rows.kvsd")));
    // The golden file's last lines are "0" and "300 200 50", each ending in CRLF. They fix what
    // each cut below removes.
    ASSERT_TRUE(whole.endsWith("\r\n0\r\n300 200 50\r\n"));
    const QString block = QStringLiteral("office ies");
    struct Case {
        int cut; ///< bytes left off the end
        const char* reason; ///< nullptr: the whole block reads
    };
    // Cutting 2 bytes removes the final CRLF, and 3 removes the last digit as well. Cutting 12
    // removes the whole last line, 10 characters plus CRLF, which leaves whole lines but 17 of the
    // 20 numbers. Cutting 30 ends the file inside an earlier line.
    const Case cases[] = {
        { 0, nullptr },
        { 2, "最後の行が途中で切れています" }, // the last line end
        { 3, "最後の行が途中で切れています" }, // inside the last number
        { 12, "数値が足りません（20 個のはずが 17 個です）" }, // the whole last line
        { 30, "最後の行が途中で切れています" },
    };
    kvtest::WorkDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.cut);
        const QString path = dir.file(QStringLiteral("cut%1.kvsd").arg(c.cut));
        ASSERT_TRUE(kvtest::writeBytes(path, whole.left(whole.size() - c.cut)));
        FakeCatalogue cat = FakeCatalogue::standard();
        Recorder rec;
        const kv::OpenResult opened = kv::openSheetFile(path, cat, rec.sink());
        ASSERT_TRUE(opened.ok) << rec.messages.join(u'|').toStdString();
        // Finds the row that names the block, whether or not its text was found.
        const auto named = std::find_if(opened.document.rows.begin(), opened.document.rows.end(),
            [&](const luxData& r) { return r.getHinban()->iesName == block; });
        ASSERT_NE(named, opened.document.rows.end());
        const hinbanData& row = *named->getHinban();
        const bool registered = std::any_of(
            cat.registry.begin(), cat.registry.end(), [&](const auto& entry) { return entry.first == block; });
        if (!c.reason) {
            EXPECT_TRUE(registered);
            EXPECT_FALSE(row.iesLines.isEmpty());
            EXPECT_FALSE(rec.messages.join(u'|').contains(QStringLiteral("ies読みこみエラー")))
                << rec.messages.join(u'|').toStdString();
            continue;
        }
        EXPECT_FALSE(registered);
        EXPECT_TRUE(row.iesLines.isEmpty());
        ASSERT_FALSE(rec.messages.isEmpty());
        // The first message names the block and gives the reason in brackets.
        EXPECT_EQ(rec.messages.first(),
            block + QStringLiteral(" ies読みこみエラー（") + QString::fromUtf8(c.reason) + QStringLiteral("）"));
        // One message for the fault: the row that names the block is not told of it again.
        EXPECT_EQ(rec.messages.filter(block).size(), 1) << rec.messages.join(u'|').toStdString();
    }
}

// Each kind of fault of an IES block is told once, naming the block: the
// two rows that name it are not told of it again. Their flux, 1200 lm where
// the block's text says 1000, shows as changed only when that text was read:
// without it there is nothing it could have been changed from.
TEST(DocumentFile, EachIesBlockFaultIsToldOnceAndLeavesTheRowsFluxAsItsOwn)
{
    const QString marker = QStringLiteral("---IES---");
    const QString name = QStringLiteral("lamp-x");
    const QStringList text = QStringList { QStringLiteral("TILT=NONE") } + kvtest::iesNumbers();
    // Two luminaires name lamp-x in field 5, both with 1200 lm in field 15.
    const QStringList rows { QStringLiteral("1,P1,,,lamp-x,20,0,2,300,,1,1,A,L,1200,1,1,100,,n,-1,-1,1"),
        QStringLiteral("1,P2,,,lamp-x,20,0,2,300,,1,1,B,L,1200,1,1,100,,n,-1,-1,1") };
    // A refused block's message starts with this and goes on with the reason. A block never found
    // gets the name and the bare error text, as missing holds.
    const QString refused = name + QStringLiteral(" ies読みこみエラー（");
    const QString missing = name + QStringLiteral(" ies読みこみエラー");
    struct Case {
        const char* what;
        QStringList tail; ///< the lines after the end marker
        int cut; ///< bytes left off the end of the file
        QString told; ///< the one message that names the block (a beginning ending in "（"), empty for none
    };
    // A whole block gives no message. A cut or malformed block gives the refusal with its reason,
    // and a name without a usable block gives the bare message.
    const Case cases[] = {
        { "a whole block", QStringList { marker, name } + text, 0, QString() },
        { "its last line cut", QStringList { marker, name } + text, 3,
            refused + QStringLiteral("最後の行が途中で切れています）") },
        { "its last line end cut", QStringList { marker, name } + text, 2,
            refused + QStringLiteral("最後の行が途中で切れています）") },
        { "its last line missing", QStringList { marker, name } + text.mid(0, text.size() - 1), 0, refused },
        { "text that is no IES text", { marker, name, QStringLiteral("garbage") }, 0, refused },
        { "a TILT line without numbers", { marker, name, QStringLiteral("TILT=NONE") }, 0, refused },
        { "longer than an IES file",
            QStringList { marker, name, QStringLiteral("[MORE]") + QString(kv::kIesReadLimit, u'y') } + text, 0,
            refused },
        { "a block without text", QStringList { marker, name, marker, QStringLiteral("other") } + text, 0, missing },
        { "its name as the last line", { marker, name }, 0, missing },
        { "no block of its name", QStringList { marker, QStringLiteral("other") } + text, 0, missing },
        { "a marker without a name before it", QStringList { marker }, 0, missing },
        { "no block at all", {}, 0, missing },
    };
    kvtest::WorkDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.file(QStringLiteral("ies.kvsd"));
        // The rows come first, then the end marker, then the block, so a cut falls inside the
        // block's last lines.
        const QByteArray bytes = crlf(header() + rows + QStringList { QStringLiteral("---END LIST---") } + c.tail);
        ASSERT_TRUE(kvtest::writeBytes(path, bytes.left(bytes.size() - c.cut)));
        FakeCatalogue cat;
        Recorder rec;
        const kv::OpenResult opened = kv::openSheetFile(path, cat, rec.sink());
        ASSERT_TRUE(opened.ok) << rec.messages.join(u'|').toStdString();
        // Only the messages that name the block are counted here. Exactly one is expected when any
        // is.
        const QStringList told = rec.messages.filter(name);
        if (c.told.isEmpty()) {
            EXPECT_TRUE(told.isEmpty()) << told.join(u'|').toStdString();
        } else {
            ASSERT_EQ(told.size(), 1) << told.join(u'|').toStdString();
            // A told text ending in the opening bracket is matched as a beginning, and any other
            // exactly.
            if (c.told.endsWith(u'（'))
                EXPECT_TRUE(told[0].startsWith(c.told)) << told[0].toStdString();
            else
                EXPECT_EQ(told[0], c.told);
        }
        for (const int r : { 1, 2 }) {
            const hinbanData& p = *opened.document.rows[static_cast<size_t>(r)].getHinban();
            ASSERT_EQ(p.iesName, name) << r;
            // A row has no IES text exactly when its block was reported.
            EXPECT_EQ(p.iesLines.isEmpty(), !c.told.isEmpty()) << r;
            EXPECT_EQ(p.isFluxChanged(), c.told.isEmpty()) << r;
        }
    }
}

// A name already registered keeps the text it was registered with. The file's block for that name
// is refused as a duplicate, and rows naming it get the earlier text.
TEST(DocumentFile, RegisteredIesNameKeepsItsTextAndUnknownNamesAreReported)
{
    FakeCatalogue cat;
    // Only two lines, so they can be told apart from the file's block.
    const QStringList earlier { QStringLiteral("TILT=NONE"), QStringLiteral("earlier") };
    cat.registry.emplace_back(QStringLiteral("lamp"), earlier);
    Recorder rec;
    kv::LoadResult loaded = readLines(
        QStringList {
            QStringLiteral("1,P1,,,lamp,20,0,2,300,,1,1,A,L,1000,1,1,100,,n,-1,-1,1"),
            QStringLiteral("1,P2,,,missing,20,0,2,300,,1,1,B,L,1000,1,1,100,,n,-1,-1,1"),
            QStringLiteral("---END LIST---"),
            QStringLiteral("---IES---"),
            QStringLiteral("lamp"),
            QStringLiteral("TILT=NONE"),
        } + kvtest::iesNumbers(),
        cat, &rec);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.document.rows[1].getHinban()->iesLines, earlier);
    // The unknown name is reported once, without a reason in brackets.
    EXPECT_EQ(rec.messages, QStringList { QStringLiteral("missing ies読みこみエラー") });
    EXPECT_EQ(loaded.document.rows[2].getHinban()->teika, 100) << "the product keeps the file's values";
    EXPECT_EQ(loaded.document.rows[2].getKind(), 1);
}

// With no stored name, a product the spec table holds takes the table's name and price. A product
// the table lacks keeps what the file says.
TEST(DocumentFile, SpecTableFillsOnlyProductsItHoldsWhenNoNameWasStored)
{
    FakeCatalogue cat = FakeCatalogue::standard();
    kv::LoadResult loaded = readLines(
        {
            QStringLiteral("1,XL123,L1,DLN10,,40,0,1.9,500,,1,1,A,LED,4000,0.9,1,11000,,,-1,-1,1"),
            QStringLiteral("1,ZZ9,,,,40,0,1.9,500,,1,1,B,LED,4000,0.9,1,7000,,,0.5,-1,1"),
        },
        cat);
    ASSERT_TRUE(loaded.ok);
    EXPECT_EQ(loaded.document.rows[1].getHinban()->name, QStringLiteral("ダウンライト"));
    // The stored 11000 gives way to the table's 12000.
    EXPECT_EQ(loaded.document.rows[1].getHinban()->teika, 12000);
    EXPECT_EQ(loaded.document.rows[2].getHinban()->name, QString());
    EXPECT_EQ(loaded.document.rows[2].getHinban()->teika, 7000);
}

TEST(DocumentFile, EveryFieldSavedComesBack)
{
    kvtest::WorkDir dir;
    SheetDocument doc;
    doc.kenmei = QStringLiteral("新 物件");
    doc.tantou = QStringLiteral("担当者");
    doc.date = QStringLiteral("2026/01/02");
    roomData room;
    room.registered = 1;
    room.floor = QStringLiteral("3F");
    room.roomName = QStringLiteral("会議室 大");
    room.setSize(12.5, 7.25, 2.85);
    room.workPlane = 0.75;
    room.setReflectances(80, 60, 20);
    room.condition = 3;
    room.ws = 22.5;
    room.spaceKind = 1;
    room.hours = 2500;
    room.f = 0.85;
    room.fChoice = 3;
    room.q1 = 0.9;
    room.q2 = 1.1;
    room.q2Kind = 2;
    room.remarks = QStringLiteral("窓 側");
    // Row 3 gets the room here and a catalogue luminaire below, while row 4 stays empty.
    doc.rows[3].setRoom(room);

    hinbanData inCatalogue;
    inCatalogue.hinban = QStringLiteral("XW200");
    inCatalogue.lampCode = QStringLiteral("L2");
    inCatalogue.haikouCode = QStringLiteral("DLW60");
    inCatalogue.dbIndex = 1;
    inCatalogue.inputWatts = 31.5;
    inCatalogue.hangDown = 0.25;
    inCatalogue.lightSourceHeight = 1.85;
    inCatalogue.targetLux = 750;
    inCatalogue.daisuuOverrideText = QStringLiteral("9");
    inCatalogue.kigou = QStringLiteral("W");
    inCatalogue.lampName = QStringLiteral("LED 2500lm 改");
    // The lumens are 2600, where the catalogue row says 2500. The read keeps the file's value.
    inCatalogue.lumens = 2600;
    inCatalogue.lampFactor = 0.96;
    inCatalogue.lampCount = 2;
    inCatalogue.teika = 9000;
    inCatalogue.remarks = QStringLiteral("直付");
    inCatalogue.name = QStringLiteral("ベースライト");
    inCatalogue.ownHosyuritu = 0.66;
    doc.rows[3].setHinban(inCatalogue);

    hinbanData outside;
    outside.hinban = QStringLiteral("OWN-7");
    outside.inputWatts = 12;
    outside.lightSourceHeight = 1.85;
    outside.targetLux = 300;
    outside.kigou = QStringLiteral("Z");
    outside.lampName = QStringLiteral("特注");
    outside.lumens = 900;
    outside.lampFactor = 1;
    outside.lampCount = 1;
    outside.teika = 45000;
    outside.name = QStringLiteral("特注照明");
    outside.ownRitu = 0.48;
    // A product outside the catalogue, described by its own utilisation factor.
    doc.rows[5].setHinban(outside);
    // Needed because the save takes target lux, the heights and the override from the cells.
    kvtest::showTypedCells(doc);

    FakeCatalogue cat = FakeCatalogue::standard();
    const QString path = dir.file(QStringLiteral("full.kvsd"));
    ASSERT_TRUE(kv::saveSheetFile(path, doc, cat).ok);
    kv::LoadResult back = kv::loadSheetFile(path, cat, {});
    ASSERT_TRUE(back.ok);
    const SheetDocument& b = back.document;
    EXPECT_EQ(b.kenmei, doc.kenmei);
    EXPECT_EQ(b.tantou, doc.tantou);
    EXPECT_EQ(b.date, doc.date);
    EXPECT_EQ(b.rows[4].getKind(), -1);
    // Row 5 is the last used row, giving 6.
    EXPECT_EQ(kv::countUsedRows(b), 6);
    const roomData& r = *b.rows[3].getRoom();
    EXPECT_FALSE(r.differsFrom(room));
    EXPECT_EQ(r.floor, room.floor);
    EXPECT_EQ(r.roomName, room.roomName);
    EXPECT_EQ(r.remarks, room.remarks);
    EXPECT_DOUBLE_EQ(r.ws, room.ws);
    EXPECT_EQ(r.spaceKind, room.spaceKind);
    EXPECT_EQ(r.hours, room.hours);
    EXPECT_DOUBLE_EQ(r.f, room.f);
    EXPECT_EQ(r.fChoice, room.fChoice);
    EXPECT_DOUBLE_EQ(r.q1, room.q1);
    EXPECT_DOUBLE_EQ(r.q2, room.q2);
    EXPECT_EQ(r.q2Kind, room.q2Kind);

    for (const auto& [row, expected] : { std::pair<int, const hinbanData*> { 3, &inCatalogue }, { 5, &outside } }) {
        SCOPED_TRACE(row);
        const hinbanData& p = *b.rows[static_cast<size_t>(row)].getHinban();
        EXPECT_EQ(p.hinban, expected->hinban);
        EXPECT_EQ(p.lampCode, expected->lampCode);
        EXPECT_EQ(p.haikouCode, expected->haikouCode);
        EXPECT_DOUBLE_EQ(p.inputWatts, expected->inputWatts);
        EXPECT_DOUBLE_EQ(p.hangDown, expected->hangDown);
        EXPECT_DOUBLE_EQ(p.lightSourceHeight, expected->lightSourceHeight);
        EXPECT_EQ(p.targetLux, expected->targetLux);
        EXPECT_EQ(p.daisuuOverrideText, expected->daisuuOverrideText);
        EXPECT_EQ(p.kigou, expected->kigou);
        EXPECT_EQ(p.lampName, expected->lampName);
        EXPECT_DOUBLE_EQ(p.lumens, expected->lumens);
        EXPECT_DOUBLE_EQ(p.lampFactor, expected->lampFactor);
        EXPECT_EQ(p.lampCount, expected->lampCount);
        EXPECT_EQ(p.teika, expected->teika);
        EXPECT_EQ(p.remarks, expected->remarks);
        EXPECT_EQ(p.name, expected->name);
        EXPECT_DOUBLE_EQ(p.ownRitu, expected->ownRitu);
        EXPECT_DOUBLE_EQ(p.ownHosyuritu, expected->ownHosyuritu);
    }
    // XW200 with L2 and DLW60 matches rows[1]. OWN-7 matches no row, so it gets -3 while staying a
    // luminaire row.
    EXPECT_EQ(b.rows[3].getHinban()->dbIndex, 1);
    EXPECT_EQ(b.rows[5].getHinban()->dbIndex, -3);
    EXPECT_EQ(b.rows[5].getKind(), 1);
}

TEST(DocumentFile, FailedSaveKeepsTheOldFile)
{
    kvtest::WorkDir dir;
    // A regular file named blocker stands where a directory would be needed, so blocker/a.kvsd
    // cannot be created.
    ASSERT_TRUE(kvtest::writeBytes(dir.file(QStringLiteral("blocker")), "x"));
    SheetDocument doc;
    FakeCatalogue cat;
    const kv::SaveResult blocked = kv::saveSheetFile(dir.file(QStringLiteral("blocker/a.kvsd")), doc, cat);
    EXPECT_FALSE(blocked.ok);
    EXPECT_FALSE(blocked.message.isEmpty());
    // The failed save must leave blocker's single byte as it was.
    EXPECT_EQ(kvtest::readBytes(dir.file(QStringLiteral("blocker"))), QByteArray("x"));
}

/** IES text of about @p bytes: the header, the tilt line and long lines of @p digit. */
QStringList iesTextOf(qint64 bytes, QChar digit)
{
    // Keyword lines make up the size; the numbers read completely.
    QStringList text { QStringLiteral("IESNA:LM-63-2002") };
    // Each keyword line is "[MORE]" followed by 64 KiB of the digit. The loop counts 64 KiB plus 2
    // for the CRLF per line, so 3 MiB gets 48 lines: 47 × 65,538 falls short of 3,145,728, but 48
    // × 65,538 does not.
    constexpr qsizetype kLine = 64 * 1024;
    for (qint64 done = 0; done < bytes; done += kLine + 2)
        text << QStringLiteral("[MORE]") + QString(kLine, digit);
    // The tilt line and the numbers come last, so the text still reads completely.
    return text + QStringList { QStringLiteral("TILT=NONE") } + kvtest::iesNumbers();
}

TEST(DocumentFile, ADocumentOrListBeyondTheSizeLimitIsRefusedAndTheOldFileStays)
{
    // IES texts at the most an IES file may hold, registered under twice
    // as many names as the document may carry: no reader would open it.
    FakeCatalogue cat;
    // Each text is just under kIesReadLimit, so any one of them alone would be accepted.
    const QStringList text = iesTextOf(kv::kIesReadLimit - 1024, u'7');
    // Twice as many such texts as it takes to pass kDocumentReadLimit, so the saved file would
    // exceed that limit at least twice over.
    const qint64 copies = 2 * (kv::kDocumentReadLimit / (kv::kIesReadLimit - 1024) + 1);
    for (qint64 i = 0; i < copies; ++i)
        cat.registry.emplace_back(QStringLiteral("big%1").arg(i), text);
    kvtest::WorkDir dir;
    for (const char* name : { "plan.kvsd", "plan.kvls" }) {
        SCOPED_TRACE(name);
        const QString path = dir.file(QString::fromLatin1(name));
        ASSERT_TRUE(kvtest::writeBytes(path, "old\r\n"));
        SheetDocument doc;
        std::vector<hinbanData> entries;
        // The document writer and the list writer go through the same size check.
        const kv::SaveResult r = QString::fromLatin1(name).endsWith(u"kvsd") ? kv::saveSheetFile(path, doc, cat)
                                                                             : kv::saveListFile(path, entries, cat);
        EXPECT_FALSE(r.ok);
        // The message states the limit and then, after a CRLF, the file name.
        EXPECT_EQ(r.message,
            QStringLiteral("ファイルに保存できませんでした（ファイルが大きすぎます。256MBまでです）\r\n")
                + QString::fromLatin1(name));
        // The old content is still there.
        EXPECT_EQ(kvtest::readBytes(path), QByteArray("old\r\n"));
        // No temporary or partial file is left beside it, hidden files included.
        EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden).size(), 1) << "nothing else written";
        // The file is removed so the next case again starts with exactly one file.
        ASSERT_TRUE(QFile::remove(path));
    }
}

TEST(DocumentFile, ADocumentLargerThanAnIesFileOpensAgain)
{
    // Two IES texts of 3 MB each: the document is larger than any IES file.
    kvtest::WorkDir dir;
    FakeCatalogue cat = FakeCatalogue::standard();
    // addIesData checks isIesText, so these large texts must still read as IES text.
    ASSERT_TRUE(cat.addIesData(QStringLiteral("hall"), iesTextOf(3 * 1024 * 1024, u'3')));
    ASSERT_TRUE(cat.addIesData(QStringLiteral("office"), iesTextOf(3 * 1024 * 1024, u'5')));
    SheetDocument doc;
    doc.kenmei = QStringLiteral("大きな物件");
    roomData room;
    room.registered = 1;
    room.roomName = QStringLiteral("ホール");
    doc.rows[1].setRoom(room);
    const QString path = dir.file(QStringLiteral("large.kvsd"));
    const kv::SaveResult saved = kv::saveSheetFile(path, doc, cat);
    ASSERT_TRUE(saved.ok) << saved.message.toStdString();
    // The saved file is larger than kIesReadLimit, so opening it shows the document is not held to
    // that limit.
    ASSERT_GT(QFileInfo(path).size(), kv::kIesReadLimit);

    FakeCatalogue fresh = FakeCatalogue::standard();
    Recorder rec;
    const kv::OpenResult opened = kv::openSheetFile(path, fresh, rec.sink());
    ASSERT_TRUE(opened.ok) << rec.messages.join(u'|').toStdString();
    EXPECT_TRUE(rec.messages.isEmpty()) << rec.messages.join(u'|').toStdString();
    EXPECT_EQ(opened.document.kenmei, QStringLiteral("大きな物件"));
    EXPECT_EQ(opened.document.rows[1].getRoom()->roomName, QStringLiteral("ホール"));
    // Both blocks come back with their names and texts, in order.
    EXPECT_EQ(fresh.registry, cat.registry);
}

} // namespace

namespace {

// The record split as it has always been written: every blank of the line
// made "/s/", the comma text split, every "/s/" of a field made a blank again.
QStringList referenceRecordFields(const QString& line)
{
    QString marked = line;
    marked.replace(QStringLiteral(" "), QStringLiteral("/s/"));
    QStringList fields = kv::splitCommaText(marked);
    for (QString& f : fields)
        f.replace(QStringLiteral("/s/"), QStringLiteral(" "));
    return fields;
}

QString shown(const QString& line)
{
    // Percent-encodes the line's UTF-8 but leaves blanks, commas, slashes and quotes as they are.
    // Tabs and control characters therefore show as %XX in a failure message.
    return QString::fromLatin1(line.toUtf8().toPercentEncoding(" ,/s\"abc01"));
}

} // namespace

TEST(RecordFields, SplitAsTheBlankProtectionAlwaysDid)
{
    // The marks and the blanks meet in every way they can: a "/s/" written
    // in the text is read as a blank, and "/s " comes back as " s/".
    const std::pair<const char*, QStringList> cases[] = {
        { "0,1F,Room 1,10", { "0", "1F", "Room 1", "10" } },
        { "a /s/ b", { "a   b" } },
        { "/s ", { " s/" } },
        { " s/", { " s/" } },
        { "x/s", { "x/s" } },
        { "/s/s/", { " s/" } },
        { "//s//", { "/ /" } },
        { "s/ /s", { "s/ /s" } },
        { "  ,  ", { "  ", "  " } },
        { "1,\"a b\",2", { "1", "a b", "2" } },
        { "\"open  ", { "open  " } },
        { "\"a\"\" /s/\"", { "a\"  " } },
        { "\t x \t,y", { " x ", "y" } },
        { "a,,b,", { "a", "", "b", "" } },
        { "/", { "/" } },
        { "/s", { "/s" } },
        { "", {} },
    };
    // Beyond the marks, the cases cover quoting and trimming. A quoted field keeps its blank, and
    // an unclosed quote runs to the end. A doubled quote inside quotes gives one quote, and tabs
    // around a field are trimmed while blanks stay. A trailing comma adds an empty field, and an
    // empty line gives no fields.
    for (const auto& [text, expected] : cases) {
        const QString line = QString::fromUtf8(text);
        EXPECT_EQ(kv::splitRecordFields(line), expected) << text;
        EXPECT_EQ(kv::splitRecordFields(line), referenceRecordFields(line)) << text;
    }
}

TEST(RecordFields, RandomLinesSplitAsTheReferenceAndACapTakesTheFirstFields)
{
    // Lines of the characters the split treats apart: blank, the mark's
    // letters, comma, quote, tab, a control character and plain text.
    const QString alphabet = QStringLiteral(" /s,\"\t\x01"
                                            "a1");
    // A fixed seed, so a failing line comes back on every run.
    std::mt19937 random(20261213);
    for (int round = 0; round < 5000; ++round) {
        QString line;
        // Lengths run from 0 to 39, the empty line included.
        const int length = int(random() % 40);
        for (int i = 0; i < length; ++i)
            line += alphabet.at(qsizetype(random() % alphabet.size()));
        const QStringList expected = referenceRecordFields(line);
        ASSERT_EQ(kv::splitRecordFields(line), expected) << shown(line).toStdString();
        // With a cap, the split gives the first cap fields of the full split and no more. A cap of
        // 0 gives none.
        for (qsizetype cap : { 0, 1, 3 })
            ASSERT_EQ(kv::splitRecordFields(line, cap), expected.mid(0, cap)) << shown(line).toStdString();
    }
}

TEST(RecordFields, LongBlankRunSplitsInOneGo)
{
    // A record line of 32 million blanks around its fields: split in a child
    // that is stopped after 20 seconds, so a split that takes time with the
    // square of the line's length fails instead of holding the suite.
    const QString line = QStringLiteral("1,a") + QString(32'000'000, u' ') + QStringLiteral("b,\"c") + QString(9, u' ');
    // EXPECT_EXIT runs the block in a child process. If the alarm ends it after 20 seconds, that
    // is not a normal exit with code 0, so the check fails. The expected fields are "1", then "a",
    // the 32 million blanks and "b" as one field of 32,000,002 characters, then "c" with nine
    // blanks from the unclosed quote.
    EXPECT_EXIT(
        {
            alarm(20);
            const QStringList fields = kv::splitRecordFields(line);
            const bool right = fields.size() == 3 && fields[0] == u"1" && fields[1].size() == 32'000'002
                && fields[1].startsWith(u"a ") && fields[1].endsWith(u" b")
                && fields[2] == QStringLiteral("c         ");
            std::exit(right ? 0 : 1);
        },
        ::testing::ExitedWithCode(0), "")
        << "the split did not finish, or gave other fields";
}

// The last data row of the grid is the limit of both readers alike: a
// document or an old sheet whose last row is that row opens with the row in
// its place; one row more is refused.
TEST(DocumentRows, TheLastDataRowIsTheLimitOfDocumentsAndOldSheetsAlike)
{
    const QStringList documentHead { QStringLiteral("VESK kalvistaFile Ver 3.0"), QStringLiteral("件名"), QString(),
        QStringLiteral("2026/12/13") };
    // An old sheet starts with six header lines under its own signature.
    const QStringList oldHead { QStringLiteral("VESK-Lightig"), QStringLiteral("件名"), QString(),
        QStringLiteral("2026/12/13"), QString(), QString() };
    const QString documentRoom = QStringLiteral("0,1F,最後の部屋,10,8,2.7,0.8,70,50,10,1,55,0,3000,1,7,1,1,3,,1");
    // The old sheet's room line has its own field layout.
    const QString oldRoom = QStringLiteral("1,1F,最後の部屋,,,,,,10,8,80,2.7,0.8,,,,2,50,30,10,,,,,,,,,-1,,,,");
    const QString refusal = QStringLiteral("行が多すぎるため開けません（9,999行までです）");
    struct Case {
        const char* name;
        int lastRow; ///< the row of the room, the file's last
        bool opens;
    };
    // kMaxSheetRows is the last row allowed, and one row further is refused, for both formats.
    const Case cases[] = {
        { "a.kvsd", kv::kMaxSheetRows - 1, true },
        { "b.kvsd", kv::kMaxSheetRows, true },
        { "c.kvsd", kv::kMaxSheetRows + 1, false },
        { "a.csv", kv::kMaxSheetRows - 1, true },
        { "b.csv", kv::kMaxSheetRows, true },
        { "c.csv", kv::kMaxSheetRows + 1, false },
    };
    kvtest::WorkDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.name) + " " + std::to_string(c.lastRow));
        const bool document = QString::fromLatin1(c.name).endsWith(u".kvsd");
        QStringList lines = document ? documentHead : oldHead;
        // lastRow - 1 empty rows come first, so the room lands in lastRow.
        lines += QStringList(c.lastRow - 1, QStringLiteral("-1"));
        lines << (document ? documentRoom : oldRoom);
        if (document)
            lines << QStringLiteral("---END LIST---");
        const QString path = dir.file(QString::fromLatin1(c.name));
        ASSERT_TRUE(kvtest::writeBytes(path, crlf(lines)));
        FakeCatalogue cat = FakeCatalogue::standard();
        Recorder rec;
        const kv::OpenResult opened = kv::openSheetFile(path, cat, rec.sink());
        if (!c.opens) {
            EXPECT_FALSE(opened.ok);
            // A refusal produces exactly one message, the refusal itself.
            EXPECT_EQ(rec.messages, QStringList { refusal });
            continue;
        }
        ASSERT_TRUE(opened.ok) << rec.messages.join(u'|').toStdString();
        EXPECT_FALSE(rec.messages.contains(refusal));
        // The grid reaches past the last row but not past kMaxGridRows.
        ASSERT_GT(opened.document.rowCount(), c.lastRow);
        EXPECT_LE(opened.document.rowCount(), kv::kMaxGridRows);
        const luxData& last = opened.document.rows[static_cast<size_t>(c.lastRow)];
        EXPECT_EQ(last.getRoom()->roomName, QStringLiteral("最後の部屋"));
        EXPECT_EQ(last.getRoom()->registered, 1);
    }
}

TEST(DocumentRows, RowsPastTheGridsLastAreRefusedBeforeAnythingIsRegistered)
{
    // The grid numbers its rows up to 9,999. A file whose rows reach
    // further (empty lines count as rows) is refused with a message before
    // the registry is touched; a type-11 line joins the row before and takes
    // no row of its own.
    const QStringList documentHead { QStringLiteral("VESK kalvistaFile Ver 3.0"), QStringLiteral("件名"), QString(),
        QStringLiteral("2026/12/13") };
    const QStringList oldHead { QStringLiteral("VESK-Lightig"), QStringLiteral("件名"), QString(),
        QStringLiteral("2026/12/13"), QString(), QString() };
    const QStringList iesBlock { QStringLiteral("---END LIST---"), QStringLiteral("---IES---"), QStringLiteral("new"),
        QStringLiteral("TILT=NONE") };
    const QString room = QStringLiteral("10,1F,R,10,8,2.7,0.8,70,50,10,1,55,0,3000,1,7,1,1,3,,1");
    const QString kigu = QStringLiteral("11,XL123,L1,DLN10,,40,0,1.9,500,,1,1,A,LED,4000,0.9,1,0,,,-1,-1,1");
    const auto repeated = [](const QStringList& lines, int times) {
        QStringList out;
        for (int i = 0; i < times; ++i)
            out += lines;
        return out;
    };
    const QString refusal = QStringLiteral("行が多すぎるため開けません（9,999行までです）");
    struct Case {
        const char* what;
        const char* name;
        QStringList lines;
        int gridRows; // 0: refused
    };
    // kMaxSheetRows empty lines open with one grid row each plus row 0. One more line, or 15,000
    // without an end marker, is refused. 150 room and type-11 pairs give 301 grid rows, one per
    // line plus row 0. 6,000 pairs, 12,000 lines, still open with the grid capped at kMaxGridRows,
    // and five pairs get kDefaultGridRows.
    const Case cases[] = {
        { "empty lines to the last row", "a.kvsd", documentHead + QStringList(kv::kMaxSheetRows, QString()) + iesBlock,
            kv::kMaxSheetRows + 1 },
        { "one empty line more", "b.kvsd", documentHead + QStringList(kv::kMaxSheetRows + 1, QString()) + iesBlock, 0 },
        { "empty lines without an end", "c.kvsd", documentHead + QStringList(15'000, QString()), 0 },
        // One grid row per row line, a type-11 line too, up to the most a sheet has.
        { "rooms with their luminaires", "d.kvsd", documentHead + repeated({ room, kigu }, 6'000) + iesBlock,
            kv::kMaxGridRows },
        { "150 rooms with their luminaires", "g.kvsd", documentHead + repeated({ room, kigu }, 150) + iesBlock, 301 },
        { "a few rows", "h.kvsd", documentHead + repeated({ room, kigu }, 5) + iesBlock, kv::kDefaultGridRows },
        { "old sheet to the last row", "e.csv", oldHead + QStringList(kv::kMaxSheetRows, QStringLiteral("-1")),
            kv::kMaxGridRows },
        { "old sheet one row more", "f.csv", oldHead + QStringList(kv::kMaxSheetRows + 1, QStringLiteral("-1")), 0 },
    };
    kvtest::WorkDir dir;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString path = dir.file(QString::fromLatin1(c.name));
        kvtest::writeBytes(path, crlf(c.lines));
        FakeCatalogue cat = FakeCatalogue::standard();
        // An entry seeded before opening. On a refusal it must still be the only entry, untouched.
        cat.registry.emplace_back(QStringLiteral("kept"), QStringList { QStringLiteral("TILT=NONE") });
        Recorder rec;
        bool before = false;
        // The callback clears the registry and records that it ran. A refused file must be turned
        // away before it runs.
        const kv::OpenResult opened = kv::openSheetFile(path, cat, rec.sink(), [&] {
            before = true;
            cat.clearIesData();
        });
        if (c.gridRows == 0) {
            EXPECT_FALSE(opened.ok);
            EXPECT_EQ(rec.messages, QStringList { refusal });
            EXPECT_FALSE(before);
            ASSERT_EQ(cat.registry.size(), 1u);
            EXPECT_EQ(cat.registry[0].first, QStringLiteral("kept"));
        } else {
            ASSERT_TRUE(opened.ok) << rec.messages.join(u'|').toStdString();
            EXPECT_EQ(opened.document.rowCount(), c.gridRows);
            EXPECT_FALSE(rec.messages.contains(refusal));
        }
    }
}
