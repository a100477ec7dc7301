// SPDX-License-Identifier: GPL-3.0-or-later
// The estimate and spreadsheet exports: bytes against golden files, the
// proposed names and the chosen paths.
#include "sheet/document/csvExport.h"
#include "support/print_qstring.h"
#include "support/testdata.h"

#include "platform/core/codepage.h"

#include <gtest/gtest.h>

namespace {

// Checks the two CSV exports of a sheet document. Their bytes are compared with golden files under
// the test data directory, and their line lists are checked for a sheet with no used rows. Other
// tests check that building the lines leaves the document unchanged, the name proposed from a
// document path, and how a chosen name becomes a path ending in one .csv. The golden and
// unchanged-document tests share the sample sheet that smallSheet builds, while golden turns a
// file name into its path. Each test makes its own document, and its own work directory where it
// writes files.
QString golden(const QString& name)
{
    return kvtest::testDir() + QStringLiteral("/sheet/golden/") + name;
}

/** A small sheet as the grid shows it: a room with a luminaire, a luminaire, an empty row, a luminaire. */
kv::SheetDocument smallSheet()
{
    // The project name, and the cells of rows 1 and 2, hold commas, so the golden files fix how a
    // comma inside a field is written.
    kv::SheetDocument doc;
    doc.kenmei = QStringLiteral("物件,名");
    doc.tantou = QStringLiteral("担当");
    doc.date = QStringLiteral("2026/12/01");
    roomData room;
    room.registered = 1;
    doc.rows[1].setRoom(room);
    hinbanData p;
    p.dbIndex = 0;
    doc.rows[1].setHinban(p);
    doc.rows[2].setHinban(p);
    // Row 4 carries a different dbIndex, and its cells are dashes with a starred product name, so
    // one golden row covers that case.
    p.dbIndex = -3;
    doc.rows[4].setHinban(p);
    // Row 1 fills 27 columns, 0 to 26. Row 3 holds only its number, giving the empty row between
    // luminaires.
    const QStringList cells[] = {
        { QStringLiteral("1"), QStringLiteral("1F"), QStringLiteral("事務室"), QStringLiteral("A"),
            QStringLiteral("XL123"), QStringLiteral("LED 4000lmx1"), QStringLiteral("4000"), QStringLiteral("500"),
            QStringLiteral("10"), QStringLiteral("8"), QStringLiteral("80"), QStringLiteral("2.7"),
            QStringLiteral("0.8"), QString(), QStringLiteral("1.9"), QStringLiteral("2.34"), QStringLiteral("70"),
            QStringLiteral("50"), QStringLiteral("10"), QStringLiteral("0.71"), QStringLiteral("普通"),
            QStringLiteral("0.81"), QStringLiteral("11.2"), QStringLiteral("12"), QString(), QStringLiteral("535"),
            QStringLiteral("窓際,南") },
        { QStringLiteral("2"), QString(), QString(), QStringLiteral("B"), QStringLiteral("XW,200"),
            QStringLiteral("LED 2500lmx2"), QStringLiteral("2500"), QStringLiteral("300"), QString(), QString(),
            QString(), QString(), QString(), QStringLiteral("0.3"), QStringLiteral("1.6"), QString(), QString(),
            QString(), QString(), QStringLiteral("0.68"), QStringLiteral("↑"), QStringLiteral("0.77"),
            QStringLiteral("7.5"), QStringLiteral("8"), QStringLiteral("6"), QStringLiteral("254"), QString() },
        { QStringLiteral("3") },
        { QStringLiteral("4"), QString(), QString(), QStringLiteral("C"), QStringLiteral("*GONE1"), QString(),
            QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(), QString(),
            QString(), QString(), QString(), QString(), QStringLiteral("---"), QString(), QString(),
            QStringLiteral("---"), QStringLiteral("---"), QStringLiteral("0"), QStringLiteral("---"), QString() },
    };
    // The grid starts at row 1, so cells[r] goes to row r + 1.
    for (int r = 0; r < 4; ++r)
        for (int c = 0; c < cells[r].size(); ++c)
            doc.setCell(c, r + 1, cells[r][c]);
    // The remaining rows hold only their number in column 0, as the grid numbers every row.
    for (int r = 5; r < doc.rowCount(); ++r)
        doc.setCell(0, r, QString::number(r));
    return doc;
}

TEST(CsvExport, BothFilesMatchTheGoldenFiles)
{
    kvtest::WorkDir dir;
    const kv::SheetDocument doc = smallSheet();
    struct Case {
        kv::CsvExportKind kind;
        const char* golden;
    };
    // Both kinds write to the same out.csv; each save replaces the previous file before it is read
    // back.
    for (const Case c : { Case { kv::CsvExportKind::Estimate, "csvExport_estimate.csv" },
             Case { kv::CsvExportKind::Spreadsheet, "csvExport_spreadsheet.csv" } }) {
        SCOPED_TRACE(c.golden);
        const QString out = dir.file(QStringLiteral("out.csv"));
        ASSERT_TRUE(kv::saveCsvExport(c.kind, out, doc).ok);
        const QByteArray expected = kvtest::readBytes(golden(QString::fromLatin1(c.golden)));
        // An empty expected file would make an empty export pass, so a missing golden file stops
        // the case here.
        ASSERT_FALSE(expected.isEmpty());
        EXPECT_EQ(kvtest::readBytes(out), expected);
    }
}

TEST(CsvExport, SheetWithoutUsedRows)
{
    kvtest::WorkDir dir;
    kv::SheetDocument doc;
    doc.kenmei = QStringLiteral("k");
    // Numbered rows alone give nothing to estimate, yet the spreadsheet export still writes its
    // five header lines.
    for (int r = 1; r < doc.rowCount(); ++r)
        doc.setCell(0, r, QString::number(r));
    EXPECT_TRUE(kv::makeEstimateLines(doc).isEmpty());
    const QStringList lines = kv::makeSpreadsheetLines(doc);
    ASSERT_EQ(lines.size(), 5);
    EXPECT_EQ(lines[1], QStringLiteral(",k"));
    EXPECT_EQ(lines[2], QStringLiteral(","));
    EXPECT_TRUE(lines[4].startsWith(QStringLiteral(",階数,室名,")));
    EXPECT_TRUE(lines[4].contains(QStringLiteral(",台数(台),台数変更値(台),")));

    ASSERT_TRUE(kv::saveCsvExport(kv::CsvExportKind::Estimate, dir.file(QStringLiteral("e.csv")), doc).ok);
    // With no estimate lines, the saved file is zero bytes.
    EXPECT_EQ(kvtest::readBytes(dir.file(QStringLiteral("e.csv"))), QByteArray());
}

TEST(CsvExport, ExportsLeaveTheSheetAlone)
{
    kv::SheetDocument doc = smallSheet();
    kv::makeEstimateLines(doc);
    kv::makeSpreadsheetLines(doc);
    // Column 26 of row 1 is its last cell, and it still holds its raw comma after both exports.
    EXPECT_EQ(doc.cellText(26, 1), QStringLiteral("窓際,南"));
    EXPECT_EQ(doc.cellText(4, 2), QStringLiteral("XW,200"));
}

TEST(CsvExport, ProposedNames)
{
    struct Case {
        kv::CsvExportKind kind;
        QString document;
        QString proposal;
    };
    const Case cases[] = {
        { kv::CsvExportKind::Estimate, QStringLiteral("/p/Office.kvsd"), QStringLiteral("Office_見積") },
        { kv::CsvExportKind::Spreadsheet, QStringLiteral("/p/Office.kvsd"), QStringLiteral("Office_エクセル") },
        { kv::CsvExportKind::Estimate, QStringLiteral("veskKalvista.kvsd"), QStringLiteral("VESK見積.csv") },
        { kv::CsvExportKind::Spreadsheet, QStringLiteral("veskKalvista.kvsd"), QStringLiteral("VESKエクセル.csv") },
        { kv::CsvExportKind::Estimate, QStringLiteral("/p/veskKalvista.kvsd"), QStringLiteral("veskKalvista_見積") },
        { kv::CsvExportKind::Estimate, QStringLiteral("/p/sheet.kvsd"), QStringLiteral("sheet_見積") },
    };
    // A path with a directory gives its base name plus _見積 or _エクセル, with no extension. The bare
    // veskKalvista.kvsd gives a fixed VESK name that ends in .csv.
    for (const Case& c : cases)
        EXPECT_EQ(kv::proposeCsvExportName(c.kind, c.document), c.proposal) << c.document.toStdString();
}

TEST(CsvExport, ChosenNamesEndInOneCsv)
{
    struct Case {
        QString chosen;
        QString path;
    };
    // Only the file name is cleaned. In x.csvy.csv the inner .csv goes as well, giving xy plus one
    // .csv. A directory named d.csv keeps its name.
    for (const Case& c : { Case { QStringLiteral("a.csv.csv"), QStringLiteral("a.csv") },
             Case { QStringLiteral("a.csv"), QStringLiteral("a.csv") },
             Case { QStringLiteral("a"), QStringLiteral("a.csv") },
             Case { QStringLiteral("x.csvy.csv"), QStringLiteral("xy.csv") },
             Case { QStringLiteral("/w/d.csv/a.csv"), QStringLiteral("/w/d.csv/a.csv") },
             Case { QStringLiteral("/w/d.csv/見積"), QStringLiteral("/w/d.csv/見積.csv") } })
        EXPECT_EQ(kv::csvExportPath(c.chosen), c.path) << c.chosen.toStdString();
}

} // namespace
