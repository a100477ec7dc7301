// SPDX-License-Identifier: GPL-3.0-or-later
// Opening a file by its extension and the product check after a load.
#include "support/print_qstring.h"
#include "sheet/documentFakes.h"
#include "sheet/document/documentFile.h"
#include "sheet/document/oldSheetImport.h"
#include "support/testdata.h"

#include "platform/core/codepage.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using kv::SheetDocument;
using kvtest::FakeCatalogue;

namespace {

// The message the readers give for a file that is not a document or is damaged; the tests compare
// whole strings against it, so a change to the reader's wording has to be made here too.
const QString notDocument = QStringLiteral("kalvistaファイルでないか、ファイルが壊れています");

// The golden document is only read by these tests; a test that needs a damaged or renamed variant
// writes bytes of its own into a work folder.
QString golden()
{
    return kvtest::testDir() + QStringLiteral("/sheet/golden/document_all_rows.kvsd");
}

// Only the product number, dbIndex, price and a placeholder name are set, the rest keeps its
// defaults; the tests below give dbIndex 0 to a product the fake catalogue finds, -3 to one it
// reports as deleted and -2 to one it reports as changed.
hinbanData product(const QString& hinban, int dbIndex, int teika)
{
    hinbanData p;
    p.hinban = hinban;
    p.dbIndex = dbIndex;
    p.teika = teika;
    p.name = QStringLiteral("n");
    return p;
}

// The fake catalogue prices XL123 at 12000, so the two XL123 rows stored at 11000 give one price
// message between them. GONE1 is told for rows 2 and 7 but not for row 5, which repeats it; row 7
// also holds a room. Row 8 is an own product and stays untouched, and row 9 (dbIndex -2) is told
// as changed. The closing message about starred numbers comes last.
TEST(DocumentProductCheck, ReportsChangedDeletedAndRepricedProductsOnce)
{
    SheetDocument doc;
    doc.rows[1].setHinban(product(QStringLiteral("XL123"), 0, 11000));
    doc.rows[2].setHinban(product(QStringLiteral("GONE1"), -3, 500));
    doc.rows[3].setHinban(product(QStringLiteral("XL123"), 0, 11000));
    doc.rows[5].setHinban(product(QStringLiteral("GONE1"), -3, 500));
    roomData room;
    room.registered = 1;
    doc.rows[6].setRoom(room);
    doc.rows[7].setRoom(room);
    doc.rows[7].setHinban(product(QStringLiteral("GONE1"), -3, 500));
    hinbanData own = product(QStringLiteral("OWN"), -3, 3000);
    own.ownRitu = 0.5;
    own.name = QStringLiteral("特注");
    doc.rows[8].setHinban(own);
    doc.rows[9].setHinban(product(QStringLiteral("XW200"), -2, 9000));

    FakeCatalogue cat = FakeCatalogue::standard();
    // The callback collects the messages in the order the check emits them, which the expected
    // list pins down.
    QStringList messages;
    kv::checkHinbanUpdates(doc, cat, [&](const QString& m) { messages.append(m); });

    const QStringList expected = {
        QStringLiteral("XL123の価格が更新されています\r\n12000<--11000"),
        QStringLiteral("2  GONE1のデーターは\r\n削除されました。\r\n再設定してください"),
        QStringLiteral("7  GONE1のデーターは\r\n削除されました。\r\n再設定してください"),
        QStringLiteral("9  XW200のデーターは\r\n変更されました。\r\n再設定してください"),
        QStringLiteral("型版の前に*マークがついているものは\r\n再登録をしてください）"),
    };
    EXPECT_EQ(messages, expected);
    // Both rows holding XL123 take the catalogue price, not only the row whose price message was
    // told.
    EXPECT_EQ(doc.rows[1].getHinban()->teika, 12000);
    EXPECT_EQ(doc.rows[3].getHinban()->teika, 12000);
    EXPECT_EQ(doc.rows[3].getHinban()->hinban, QStringLiteral("XL123"));
    // Row 5 is starred even though it gets no message of its own: marking is per row while the
    // message is not.
    for (int r : { 2, 5, 7 })
        EXPECT_EQ(doc.rows[static_cast<size_t>(r)].getHinban()->hinban, QStringLiteral("*GONE1")) << "row " << r;
    EXPECT_EQ(doc.rows[9].getHinban()->hinban, QStringLiteral("*XW200"));
    // An own product (ownRitu set) keeps its number, stored price and name although its dbIndex is
    // the same -3 that marks GONE1 as deleted.
    EXPECT_EQ(doc.rows[8].getHinban()->hinban, QStringLiteral("OWN"));
    EXPECT_EQ(doc.rows[8].getHinban()->teika, 3000);
    EXPECT_EQ(doc.rows[8].getHinban()->name, QStringLiteral("特注"));
}

// Row 1's stored 12000 differs from the catalogue's price once that is set to 0, yet no message
// comes: a catalogue price of 0 raises no price message, but the stored price is still replaced.
TEST(DocumentProductCheck, SilentWhenEverythingIsCurrent)
{
    SheetDocument doc;
    doc.rows[1].setHinban(product(QStringLiteral("XL123"), 0, 12000));
    doc.rows[4].setHinban(product(QStringLiteral("XL123"), 0, 0));
    FakeCatalogue cat = FakeCatalogue::standard();
    // The spec entry is edited in place, so later lookups in this catalogue see the price 0.
    cat.specs[QStringLiteral("XL123")].teika = 0;
    QStringList messages;
    kv::checkHinbanUpdates(doc, cat, [&](const QString& m) { messages.append(m); });
    EXPECT_TRUE(messages.isEmpty()) << messages.join(u'|').toStdString();
    EXPECT_EQ(doc.rows[1].getHinban()->teika, 0) << "the spec table's price is taken even when it is 0";
}

// An empty FakeCatalogue knows no product, so GONE1 gets the star in memory; the saved line still
// has the bare number. Index 4 is the first row line after the four header lines (version, kenmei,
// tantou, date).
TEST(DocumentProductCheck, MarksAreNotWritten)
{
    SheetDocument doc;
    doc.rows[1].setHinban(product(QStringLiteral("GONE1"), -3, 500));
    FakeCatalogue cat;
    kv::checkHinbanUpdates(doc, cat, {});
    ASSERT_EQ(doc.rows[1].getHinban()->hinban, QStringLiteral("*GONE1"));
    kvtest::showTypedCells(doc);
    const QStringList lines = kv::makeSheetFileLines(doc, cat);
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral("1,GONE1,"))) << lines[4].toStdString();
}

// Each name is refused for its own reason: an upper-case extension (even with good content), a
// foreign extension, a .kvsd without the header, a .csv holding a document header, and two names
// that do not exist. For all of them the open fails with one message, the clear callback never
// runs and the registry keeps its entry.
TEST(DocumentOpen, FilesThatAreNotDocumentsChangeNothing)
{
    kvtest::WorkDir dir;
    const QByteArray good = kvtest::readBytes(golden());
    ASSERT_TRUE(kvtest::writeBytes(dir.file(QStringLiteral("PLAN.KVSD")), good));
    ASSERT_TRUE(kvtest::writeBytes(dir.file(QStringLiteral("plan.txt")), good));
    ASSERT_TRUE(kvtest::writeBytes(dir.file(QStringLiteral("bad.kvsd")), QByteArray("hello\r\n---END LIST---\r\n")));
    ASSERT_TRUE(kvtest::writeBytes(dir.file(QStringLiteral("bad.csv")), QByteArray("VESK kalvistaFile Ver 3.0\r\n")));
    for (const char* name : { "PLAN.KVSD", "plan.txt", "bad.kvsd", "bad.csv", "missing.kvsd", "noext" }) {
        SCOPED_TRACE(name);
        FakeCatalogue cat;
        // One registry entry is put in first, so a load that cleared or refilled the registry
        // would change its size.
        cat.registry.emplace_back(QStringLiteral("kept"), QStringList { QStringLiteral("TILT=NONE") });
        QStringList messages;
        // Counts calls of the clear callback, the last argument of openSheetFile; a refused file
        // must not get as far as clearing.
        int cleared = 0;
        const kv::OpenResult r = kv::openSheetFile(
            dir.file(QString::fromLatin1(name)), cat, [&](const QString& m) { messages.append(m); },
            [&] { ++cleared; });
        EXPECT_FALSE(r.ok);
        // A file that is not there is named as missing, not as damaged.
        const bool missing = !QFileInfo::exists(dir.file(QString::fromLatin1(name)));
        EXPECT_EQ(messages,
            QStringList { missing ? QStringLiteral("ファイルを開けませんでした（ファイルがありません）\r\n")
                        + QString::fromLatin1(name)
                                  : notDocument });
        EXPECT_EQ(cleared, 0);
        EXPECT_EQ(cat.registry.size(), 1u);
        EXPECT_FALSE(kv::probeSheetFile(dir.file(QString::fromLatin1(name))));
    }
}

// The product check runs first, then the clear callback, then the document's IES block is read
// into the registry. registryWhenCleared starts at 99 so that a callback that never ran fails the
// check; afterwards the registry holds one entry again, the golden document's own.
TEST(DocumentOpen, DocumentIsCheckedThenClearedForThenRead)
{
    FakeCatalogue cat = FakeCatalogue::standard();
    // The golden document stores 12000 for XL123; raising the catalogue price to 13000 makes the
    // load produce exactly one price message.
    cat.specs[QStringLiteral("XL123")].teika = 13000;
    QStringList messages;
    size_t registryWhenCleared = 99;
    const kv::OpenResult r = kv::openSheetFile(
        golden(), cat, [&](const QString& m) { messages.append(m); },
        [&] {
            cat.registry.clear();
            registryWhenCleared = cat.registry.size();
        });
    ASSERT_TRUE(r.ok);
    EXPECT_EQ(registryWhenCleared, 0u);
    EXPECT_EQ(cat.registry.size(), 1u);
    EXPECT_EQ(r.documentPath, golden());
    EXPECT_EQ(messages, QStringList { QStringLiteral("XL123の価格が更新されています\r\n13000<--12000") });
    EXPECT_EQ(r.document.rows[2].getHinban()->teika, 13000);
    EXPECT_TRUE(kv::probeSheetFile(golden()));
}

// The kind depends only on an exact lower-case .kvsd or .csv ending of the file name: a folder
// named dir.csv does not count, nor do a bare "kvsd", other letter case, a trailing .bak or .kvls.
TEST(DocumentOpen, FileKindsByExtension)
{
    struct Case {
        QString path;
        kv::SheetFileKind kind;
    };
    using K = kv::SheetFileKind;
    for (const Case& c :
        { Case { QStringLiteral("a.kvsd"), K::Document }, Case { QStringLiteral("dir.csv/a.kvsd"), K::Document },
            Case { QStringLiteral("a.csv"), K::OldSheet }, Case { QStringLiteral("a.KVSD"), K::None },
            Case { QStringLiteral("a.Csv"), K::None }, Case { QStringLiteral("a.kvsd.bak"), K::None },
            Case { QStringLiteral("kvsd"), K::None }, Case { QStringLiteral("a.kvls"), K::None } })
        EXPECT_EQ(kv::sheetFileKind(c.path), c.kind) << c.path.toStdString();
}

} // namespace

namespace {

// readSheetText works on lines already loaded, with no file and a bare catalogue. A document read
// as an old sheet, a damaged header, no lines and the None kind all fail with the same message the
// file readers use.
TEST(DocumentText, ReadsDocumentsAndOldSheetsWithoutACatalogueAndRefusesWithTheReadersMessage)
{
    QStringList goldenLines;
    ASSERT_TRUE(kv::loadLines(golden(), goldenLines));
    QStringList oldLines;
    ASSERT_TRUE(kv::loadLines(kvtest::testDir() + QStringLiteral("/sheet/fixtures/oldSheet_rows.csv"), oldLines));
    const QStringList damaged { QStringLiteral("VESK kalvistaFile"), QStringLiteral("x") };
    const struct {
        const char* what;
        QStringList lines;
        kv::SheetFileKind kind;
        bool ok;
    } cases[] = {
        { "document", goldenLines, kv::SheetFileKind::Document, true },
        { "old sheet", oldLines, kv::SheetFileKind::OldSheet, true },
        { "document read as an old sheet", goldenLines, kv::SheetFileKind::OldSheet, false },
        { "damaged header", damaged, kv::SheetFileKind::Document, false },
        { "no lines", {}, kv::SheetFileKind::Document, false },
        { "unknown kind", goldenLines, kv::SheetFileKind::None, false },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        kv::BareDocumentCatalogue catalogue;
        QStringList messages;
        const kv::LoadResult r
            = kv::readSheetText(c.lines, c.kind, catalogue, [&messages](const QString& t) { messages << t; });
        EXPECT_EQ(r.ok, c.ok);
        // Failing cases must carry the not-document message, and successful ones must not.
        EXPECT_EQ(messages.contains(notDocument), !c.ok);
        if (!c.ok)
            continue;
        EXPECT_EQ(r.document.kenmei, c.lines.value(1));
        // The bare catalogue knows no product: each one read comes back as
        // deleted, unless the document gives it an IES text of its own.
        int products = 0;
        for (const luxData& row : r.document.rows) {
            if (!row.hasKigu())
                continue;
            ++products;
            const hinbanData& p = *row.getHinban();
            // The bare catalogue finds nothing: each product comes back with dbIndex -3, or -1
            // when the document gives it an IES name of its own.
            EXPECT_TRUE(p.dbIndex == -3 || (p.dbIndex == -1 && !p.iesName.isEmpty())) << p.hinban.toStdString();
        }
        EXPECT_GT(products, 0);
    }
}

} // namespace

namespace {

TEST(DocumentOpen, ADocumentCutShortOpensWhatItHoldsAndSaysItEndedEarly)
{
    // The writer ends the rows with "---END LIST---": without it the file was
    // cut short, after a whole line or inside one.
    kvtest::WorkDir dir;
    // Cuts are taken from the golden bytes so that every case holds a header and rows the writer
    // really produced.
    const QByteArray good = kvtest::readBytes(golden());
    const qsizetype end = good.indexOf("---END LIST---");
    ASSERT_GT(end, 0);
    // The +2 skips the CR LF before the 2F room line, so that cut keeps the line before it whole
    // and drops that room line from its first byte. If the search found nothing, indexOf gives -1
    // and room2 becomes 1, which the ASSERT catches.
    const qsizetype room2 = good.indexOf("\r\n0,2F,") + 2;
    ASSERT_GT(room2, 2);
    const QString endedEarly = QString::fromUtf16(kv::kEndedEarlyMessage);
    struct Case {
        const char* name;
        QByteArray bytes;
        int usedRows; // countUsedRows of the opened sheet
        bool told;
    };
    // Dropping only the end marker keeps all 7 used rows but is still told; cutting 60 bytes
    // earlier loses the last row, giving 6; cutting at the 2F room leaves 3; a bare header opens
    // with no rows. Every cut is told exactly once.
    const Case cases[] = {
        { "whole.kvsd", good, 7, false },
        { "lastLine.kvsd", good.left(end), 7, true },
        { "insideLine.kvsd", good.left(end - 60), 6, true },
        { "atRoom.kvsd", good.left(room2), 3, true },
        { "header.kvsd", QByteArray("VESK kalvistaFile Ver 3.0\r\nP\r\nT\r\nD\r\n"), 0, true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(kvtest::writeBytes(dir.file(QString::fromLatin1(c.name)), c.bytes));
        FakeCatalogue cat = FakeCatalogue::standard();
        QStringList messages;
        const kv::OpenResult r = kv::openSheetFile(
            dir.file(QString::fromLatin1(c.name)), cat, [&](const QString& m) { messages.append(m); });
        ASSERT_TRUE(r.ok);
        EXPECT_EQ(kv::countUsedRows(r.document), c.usedRows);
        EXPECT_EQ(messages.count(endedEarly), c.told ? 1 : 0) << messages.join(u'|').toStdString();
        EXPECT_FALSE(messages.contains(notDocument));
    }
}

} // namespace
