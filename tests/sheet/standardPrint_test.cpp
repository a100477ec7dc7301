// SPDX-License-Identifier: GPL-3.0-or-later
// The standard sheet print on the recording backend: title, project block,
// header bands and captions, row cells by column, page breaks and page numbers.
#include "sheet/print/sheetPrint.h"

#include "sheet/print_fixture.h"
#include "support/print_qstring.h"

namespace {

using kvtest::Op;
using kvtest::printProduct;
using kvtest::printRoom;
using kvtest::Record;
using C = SheetColumns;
using P = kv::StandardSheetPrint;

// Adds page-break and column-edge helpers to the shared print fixture; every helper builds a fresh
// StandardSheetPrint, so it sees the sheet as it is at the call.
class StandardPrint : public kvtest::SheetPrintFixture<P> {
public:
    // Returns the first row of each page as findPageBreaks fills it in, followed by one past the
    // last used row: rooms in rows 1 to 40 give {1, 30, 41}, and an empty sheet gives {1, 0}.
    std::vector<int> breaks()
    {
        std::vector<int> starts;
        P(sheet, project).findPageBreaks(starts);
        return starts;
    }
    /** x of the left edge of printed column @p c. */
    static double left(int c) { return P::kLeft + P::edge(c - 1); }
    // The right edge of column c is the left edge of column c + 1, so a column's width is edge(c)
    // - edge(c - 1).
    static double right(int c) { return P::kLeft + P::edge(c); }
};

// The 26 column widths add up to 276; with the left margin of 8 that the other tests use, the last
// edge lands at x 284, where the header note is right-anchored.
TEST_F(StandardPrint, ColumnEdgesAddUpTo276)
{
    const int widths[] = { 6, 24, 13, 28, 43, 9, 7, 7, 8, 8, 6, 9, 8, 8, 9, 6, 6, 6, 8, 6, 6, 7, 7, 7, 7, 17 };
    // The widths are whole numbers, so the running sum is exact and EXPECT_EQ on doubles holds.
    double e = 0;
    for (int c = 1; c <= 26; ++c) {
        e += widths[c - 1];
        EXPECT_EQ(P::edge(c), e) << c;
    }
    EXPECT_EQ(P::edge(0), 0);
    EXPECT_EQ(P::edge(26), 276);
}

TEST_F(StandardPrint, EmptySheetPrintsOnePageWithTitleBlockHeaderAndNumber)
{
    ASSERT_EQ(print(), 1);
    EXPECT_EQ(pagesRecorded(), 1);
    const Record title = text(QStringLiteral("照度計算書"));
    EXPECT_ANCHOR(title, 8, 10);
    EXPECT_EQ(title.attachment, 1);
    EXPECT_EQ(title.fontSize, 13);
    EXPECT_EQ(title.fontName, QStringLiteral("ＭＳ Ｐゴシック"));

    // Project block: labels at x0, values at x0 + 20, bands of 4 mm from y 12.
    struct Line {
        const char* label;
        const char* value;
        double y;
    };
    for (const Line& l : { Line { "件名", ": 本社ビル", 16 }, Line { "担当者名", ": 山田", 20 },
             Line { "作成日書", ": 2026/12/12", 24 } }) {
        const Record a = text(QString::fromUtf8(l.label));
        const Record b = text(QString::fromUtf8(l.value));
        EXPECT_ANCHOR(a, 8, l.y);
        EXPECT_ANCHOR(b, 28, l.y);
        EXPECT_EQ(a.fontSize, 10);
        EXPECT_EQ(b.attachment, 1);
    }
    const Record number = text(QStringLiteral("1/1"));
    EXPECT_ANCHOR(number, 148, 200);
    EXPECT_EQ(number.attachment, 2);
    EXPECT_EQ(number.fontSize, 9);
    // No row: the lowest horizontal line is the header's bottom at 45.
    int lowest = 0;
    // A line whose two points share y is horizontal; the largest device y is the lowest on the
    // page, and the tolerance of 1 allows for rounding in mm().
    for (const Record& r : canvas.recordsOf(Op::Line))
        if (r.points[0].y() == r.points[1].y())
            lowest = std::max(lowest, r.points[0].y());
    EXPECT_NEAR(lowest, mm(45), 1);
}

TEST_F(StandardPrint, HeaderBandsGroupsAndCaptionLines)
{
    print();
    // The header starts at y 33 on page 1 and is 12 tall, so the first row's top is at 45; the
    // vertical lines collected below end at y + 12.
    const double y = 33; // the first page's header
    const Record note = text(QStringLiteral("( * がついている値は、変更された値です)"));
    EXPECT_ANCHOR(note, 284, y - 0.5); // clear of the header's top rule
    EXPECT_EQ(note.attachment, 9);

    // Group labels centred over their columns, at half a band or one and a half.
    struct Group {
        const char* label;
        int from, to; // edges
        double band;
    };
    for (const Group& g : { Group { "部屋の大きさ", 7, 10, 0.5 }, Group { "反射率(%)", 15, 18, 1.5 },
             Group { "保守率", 19, 21, 0.5 }, Group { "設計", 22, 25, 0.5 } }) {
        const Record r = text(QString::fromUtf8(g.label));
        // Example: 部屋の大きさ spans edges 7 to 10, which lie at 130 and 153, so it is expected at x 8
        // + 141.5 = 149.5 and y 33 + 2 = 35.
        EXPECT_ANCHOR(r, 8 + (P::edge(g.from) + P::edge(g.to)) / 2, y + 4 * g.band);
        EXPECT_EQ(r.attachment, 5);
    }

    // Caption lines: three at +4, +7, +10; two at +6.4, +10; one at +10.
    struct Caption {
        int column;
        const char* line;
        double dy;
    };
    for (const Caption& c : { Caption { C::ColLumens, "光源", 4 }, Caption { C::ColLumens, "光束", 7 },
             Caption { C::ColLumens, "F(lm)", 10 }, Caption { C::ColRitu, "照明率", 6.4 },
             Caption { C::ColRitu, "U", 10 }, Caption { C::ColFloor, "階数", 10 }, Caption { C::ColWidth, "間口", 7 },
             Caption { C::ColWidth, "X(m)", 10 }, Caption { C::ColCondition, "周囲", 6.4 },
             Caption { C::ColNotes, "備考", 10 } }) {
        SCOPED_TRACE(c.line);
        const auto r = textAt(QString::fromUtf8(c.line), (left(c.column) + right(c.column)) / 2, y + c.dy);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->attachment, 5);
        EXPECT_EQ(r->fontSize, 7);
    }

    // Vertical header lines: from the top, from the second band or from the third.
    std::map<int, int> topOf; // device x -> top y of the header's vertical line there
    // Keeps only the vertical lines that end at the header's bottom, keyed by device x; 27 of them
    // means one for each edge from 0 to 26.
    for (const Record& r : canvas.recordsOf(Op::Line))
        if (r.points[0].x() == r.points[1].x() && r.points[1].y() == mm(y + 12))
            topOf[r.points[0].x()] = r.points[0].y();
    ASSERT_EQ(topOf.size(), 27u);
    for (int e = 0; e <= 26; ++e) {
        double top = y;
        // Edges 8, 9, 20, 23 and 24 lie inside a group spanning one band (7–10, 19–21, 22–25), so
        // they start one band down; edges 16 and 17 lie under the reflectance group, whose label
        // sits at one and a half bands, so they start two bands down.
        if (e == 8 || e == 9 || e == 20 || e == 23 || e == 24)
            top = y + 4;
        if (e == 16 || e == 17)
            top = y + 8;
        EXPECT_NEAR(topOf[mm(8 + P::edge(e))], mm(top), 1) << "edge " << e;
    }
}

TEST_F(StandardPrint, RowCellsSitInTheirColumns)
{
    rows(3);
    room(1);
    hinbanData p = printProduct();
    p.kigou = QStringLiteral("A-12345"); // seven characters
    p.lumens = 2800; // changed from the catalogue's 3000
    p.ownHosyuritu = 0.7;
    p.remarks = QStringLiteral("メモ");
    kigu(1, p);
    hinbanData q = printProduct(QStringLiteral("DL-200"));
    q.kigou = QStringLiteral("B");
    kigu(2, q);
    roomData storeroom = printRoom(QStringLiteral("倉庫"));
    storeroom.condition = 3; // 初期値
    room(3, storeroom);
    ASSERT_EQ(print(), 1);

    // Rows are 5 tall from y 45, so the bottom lines of rows 1, 2 and 3 are at 50, 55 and 60; row
    // texts are anchored there.
    const double y1 = 45, b1 = 50, b2 = 55, b3 = 60;
    struct Cell {
        const char* text;
        double x;
        double y;
        int attachment;
        int size;
    };
    // Left-anchored texts sit 1 inside their column's left edge and right-anchored ones 1 inside
    // the right edge, while the symbol is centred. The seven-character symbol prints at size 6 and
    // "B" at 7. A leading "*" marks a value changed from the catalogue's.
    const Cell cells[] = {
        { "1F", left(C::ColFloor) + 1, b1, 7, 7 }, { "事務室", left(C::ColRoomName) + 1, b1, 7, 7 },
        { "A-12345", (left(C::ColKigou) + right(C::ColKigou)) / 2, b1, 8, 6 },
        { "B", (left(C::ColKigou) + right(C::ColKigou)) / 2, b2, 8, 7 }, { "DL-100", left(C::ColHinban) + 1, b1, 7, 7 },
        { "*2800", left(C::ColLumens) + 1, b1, 7, 7 }, { "3000", left(C::ColLumens) + 1, b2, 7, 7 },
        { "500", right(C::ColTargetLux) - 1, b1, 9, 7 }, { "*0.7", right(C::ColHosyuritu) - 1, b1, 9, 7 },
        { "0.85", right(C::ColHosyuritu) - 1, b2, 9, 7 }, { "初期", right(C::ColCondition) - 1, b3, 9, 7 },
        { "2.27", right(C::ColRoomIndex) - 1, b1, 9, 7 }, { "メモ", left(C::ColNotes) + 1, b1, 7, 7 },
        { "LEDx2", left(C::ColLamp) + 1, b1, 7, 6 }, // one lamp line sits on the bottom line
    };
    for (const Cell& c : cells) {
        SCOPED_TRACE(c.text);
        const auto found = textsOf(QString::fromUtf8(c.text));
        // The same text can appear in several rows, so the record is chosen by its anchor's y
        // lying within 1 device unit of that row's bottom line.
        const auto it = std::find_if(
            found.begin(), found.end(), [&](const Record& r) { return std::abs(r.points[1].y() - mm(c.y)) <= 1; });
        ASSERT_NE(it, found.end());
        EXPECT_ANCHOR(*it, c.x, c.y);
        EXPECT_EQ(it->attachment, c.attachment);
        EXPECT_EQ(it->fontSize, c.size);
    }
    // Condition 3 prints the short form 初期, and a lamp name that fits on one line is not drawn at
    // the upper-line position of row 1.
    EXPECT_TRUE(textsOf(QStringLiteral("初期値")).empty());
    EXPECT_TRUE(textAt(QStringLiteral("LEDx2"), left(C::ColLamp) + 1, 45 + 0.55 * 5) == std::nullopt);

    // Design columns from the record: lamps per luminaire x count, and the count.
    const QString n1 = sheet.cell(C::ColDaisuu, 1);
    ASSERT_FALSE(n1.isEmpty());
    const Record count = text(n1);
    EXPECT_ANCHOR(count, right(C::ColDaisuuOverride) - 1, b1);
    const Record lamps = text(QString::number(2 * n1.toInt()));
    EXPECT_ANCHOR(lamps, right(C::ColDaisuu) - 1, b1);
    (void)y1;
}

// With hinbanNotation off, name and number print as one text at size 5, and the product number
// alone does not appear.
TEST_F(StandardPrint, ProductNameNotation)
{
    rows(2);
    room(1);
    kigu(2);
    project.hinbanNotation = false;
    print();
    const Record name = text(QStringLiteral("ダウンライトDL-100"));
    EXPECT_ANCHOR(name, left(C::ColHinban) + 1, 55);
    EXPECT_EQ(name.fontSize, 5);
    EXPECT_TRUE(textsOf(QStringLiteral("DL-100")).empty());
    // The room-only row prints nothing in the luminaire column.
    for (const Record& r : page()) {
        // Row 1 holds only a room, so no text on its bottom line may start at the luminaire
        // column's text position.
        if (r.op == Op::Text && std::abs(r.points[1].y() - mm(50)) <= 1) {
            EXPECT_NE(r.points[1].x(), mm(left(C::ColHinban) + 1)) << r.text.toStdString();
        }
    }
}

TEST_F(StandardPrint, LongLampNameTakesTwoLines)
{
    rows(1);
    room(1);
    hinbanData p = printProduct();
    p.lampName = QStringLiteral("LEDモジュール 昼白色 5000K 高演色タイプ Ra90 調光対応 ワイド配光");
    kigu(1, p);
    sheet.refreshSheet();
    TfmTau2012::NameLines lines;
    sheet.record(1)->getHinban()->splitLampNameLines(32, lines);
    ASSERT_FALSE(lines.line1.isEmpty());
    print();
    const Record upper = text(lines.line1);
    EXPECT_ANCHOR(upper, left(C::ColLamp) + 1, 45 + 0.55 * 5);
    EXPECT_EQ(upper.attachment, 7);
    const Record lower = text(lines.line2);
    EXPECT_ANCHOR(lower, left(C::ColLamp) + 1, lines.line2.size() > 32 ? 45 + 0.9 * 5 : 50);
}

// Page 1 holds rows 1 to 29 and each later page 32 rows. When a room block (a room row and the
// luminaire rows after it) would cross the end of a page, the page ends before the room row. A
// block longer than a page is broken at the ordinary positions. Every page starts later than the
// one before it.
TEST_F(StandardPrint, PageBreaksEndPagesBeforeRoomRowsAndAlwaysMoveOn)
{
    struct Case {
        const char* name;
        std::function<void(StandardPrint&)> fill;
        std::vector<int> starts;
    };
    // Makes a fill that puts a room in each row from `from` to `to`.
    const auto rooms = [](int from, int to) {
        return [=](StandardPrint& t) {
            for (int r = from; r <= to; ++r)
                t.room(r);
        };
    };
    const Case cases[] = {
        { "empty sheet", [](StandardPrint&) {}, { 1, 0 } },
        { "last used row 28", rooms(1, 28), { 1, 29 } },
        { "room rows to 40: row 30 opens page 2", rooms(1, 40), { 1, 30, 41 } },
        { "room rows to 80: later pages hold 32", rooms(1, 80), { 1, 30, 62, 81 } },
        { "luminaire at 30 in the block from 25",
            [](StandardPrint& t) {
                for (int r = 1; r <= 25; ++r)
                    t.room(r);
                for (int r = 26; r <= 35; ++r)
                    t.kigu(r);
            },
            { 1, 25, 36 } },
        { "last used row 29 in the block from 25: the extra page",
            [](StandardPrint& t) {
                for (int r = 1; r <= 25; ++r)
                    t.room(r);
                for (int r = 26; r <= 29; ++r)
                    t.kigu(r);
            },
            { 1, 25, 30 } },
        { "block longer than a page is broken inside",
            [](StandardPrint& t) {
                t.room(1);
                for (int r = 2; r <= 80; ++r)
                    t.kigu(r);
            },
            { 1, 30, 62, 81 } },
        { "long block from row 10",
            [](StandardPrint& t) {
                t.room(10);
                for (int r = 11; r <= 90; ++r)
                    t.kigu(r);
            },
            { 1, 10, 42, 74, 91 } },
        { "luminaires without a room",
            [](StandardPrint& t) {
                for (int r = 1; r <= 70; ++r)
                    t.kigu(r);
            },
            { 1, 30, 62, 71 } },
        { "a room in the last row of page 1 goes over with its luminaires",
            [](StandardPrint& t) {
                for (int r = 1; r <= 29; ++r)
                    t.room(r);
                for (int r = 30; r <= 32; ++r)
                    t.kigu(r);
            },
            { 1, 29, 33 } },
        { "a block ending in the last row of page 1 stays there",
            [](StandardPrint& t) {
                for (int r = 1; r <= 25; ++r)
                    t.room(r);
                for (int r = 26; r <= 29; ++r)
                    t.kigu(r);
                for (int r = 30; r <= 35; ++r)
                    t.room(r);
            },
            { 1, 30, 36 } },
    };
    // newSheet empties the sheet so that each case starts from nothing.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet.newSheet();
        c.fill(*this);
        EXPECT_EQ(breaks(), c.starts);
    }
}

// 4000 luminaire rows need 29 + 32 × 125 ≥ 4000, that is 126 pages: the starts 1, 30, 62 … 3998
// and the closing 4001 make 127 entries.
TEST_F(StandardPrint, MoreThanAHundredPagesGrowThePageList)
{
    rows(4000);
    for (int r = 1; r <= 4000; ++r)
        kigu(r);
    const std::vector<int> starts = breaks();
    ASSERT_GT(starts.size(), 101u);
    for (size_t i = 1; i + 1 < starts.size(); ++i)
        EXPECT_GT(starts[i], starts[i - 1]);
    EXPECT_EQ(starts.back(), 4001);
}

// 75 rows give page 1 rows 1–29, page 2 rows 30–61 and page 3 rows 62–75, each page carrying
// "n/3".
TEST_F(StandardPrint, PagesCarryTheirNumberAndTheTitleOnlyOnTheFirst)
{
    rows(75);
    for (int r = 1; r <= 75; ++r)
        room(r, printRoom(QStringLiteral("R%1").arg(r)));
    ASSERT_EQ(print(), 3);
    ASSERT_EQ(pagesRecorded(), 3);
    for (int p = 1; p <= 3; ++p) {
        SCOPED_TRACE(p);
        EXPECT_EQ(textsOf(QStringLiteral("%1/3").arg(p), p).size(), 1u);
        EXPECT_EQ(textsOf(QStringLiteral("照度計算書"), p).size(), p == 1 ? 1u : 0u);
        EXPECT_EQ(textsOf(QStringLiteral("件名"), p).size(), 1u);
    }
    // Page 1: rows 1..29 from y 45; page 2: rows 30..61 from y 35, the last ending at 195.
    EXPECT_ANCHOR(text(QStringLiteral("R1"), 1), left(C::ColRoomName) + 1, 50);
    EXPECT_ANCHOR(text(QStringLiteral("R29"), 1), left(C::ColRoomName) + 1, 190);
    // Without the title, later pages start their rows at 35: row 30 ends at 40 and row 61 at 35 +
    // 32 × 5 = 195, and the project block moves up from 16 to 6.
    EXPECT_ANCHOR(text(QStringLiteral("R30"), 2), left(C::ColRoomName) + 1, 40);
    EXPECT_ANCHOR(text(QStringLiteral("R61"), 2), left(C::ColRoomName) + 1, 195);
    EXPECT_ANCHOR(text(QStringLiteral("件名"), 2), 8, 6);
    EXPECT_ANCHOR(text(QStringLiteral("R62"), 3), left(C::ColRoomName) + 1, 40);
}

// The handler records which texts have been drawn when the recalculation reports the hanging
// height. It fires once, after only the title, and the 999 set by hand is recalculated away before
// the rows print.
TEST_F(StandardPrint, BringsTheSheetUpToDateOnceTheTitleIsDrawn)
{
    rows(1);
    room(1);
    hinbanData p = printProduct();
    p.hangDown = 2.5; // below the working plane: the recalculation says so
    kigu(1, p);
    sheet.setCell(C::ColLux, 1, QStringLiteral("999"));
    std::vector<QStringList> drawnAtMessage;
    sheet.setMessageHandler([&](const QString&) { drawnAtMessage.push_back(texts()); });
    print();
    ASSERT_EQ(drawnAtMessage.size(), 1u);
    EXPECT_EQ(drawnAtMessage[0], QStringList { QStringLiteral("照度計算書") });
    EXPECT_TRUE(textsOf(QStringLiteral("999")).empty());
}

// Scale, origin, font, italics, pen colour, line weight and DXF output are all changed before
// printing; the print must set its own, so the title keeps its place and font and every line is
// black and 1 wide.
TEST_F(StandardPrint, SetsItsDrawingContextWhateverWasDrawnBefore)
{
    rows(1);
    room(1);
    kigu(1);
    paint.setPrinterScale(3.0, 1);
    paint.setTextScale(2.5);
    paint.setOrigin(40, 40, 0, 0);
    paint.setFixedFontSize(true);
    paint.setPenColourIndex(21);
    paint.setLineWeight(9);
    paint.setFontName(QStringLiteral("ＭＳ 明朝"));
    canvas.style().italic = true;
    paint.setDxfOutput(1);
    print();
    const Record title = text(QStringLiteral("照度計算書"));
    EXPECT_ANCHOR(title, 8, 10);
    EXPECT_EQ(title.fontSize, 13);
    EXPECT_EQ(title.fontName, QStringLiteral("ＭＳ Ｐゴシック"));
    EXPECT_FALSE(title.italic);
    for (const Record& r : canvas.recordsOf(Op::Line)) {
        EXPECT_EQ(r.penColor, QColor(Qt::black));
        EXPECT_EQ(r.penWidth, 1);
    }
}

} // namespace
