// SPDX-License-Identifier: GPL-3.0-or-later
// The MLIT-format sheet print on the recording backend: room-index classes,
// shared lines and "↑" lines, the header and legend, 17 lines a page, page
// breaks that always move on and design counts taken from the current sheet.
#include "sheet/print/sheetPrint.h"

#include "sheet/print_fixture.h"
#include "support/print_qstring.h"

#include <set>

namespace {

using kvtest::Op;
using kvtest::printProduct;
using kvtest::printRoom;
using kvtest::Record;
using C = SheetColumns;
using P = kv::MlitSheetPrint;

// Left edge of the table in millimetres. Every expected x in these tests is kX0 plus a column edge
// from P::edge, or plus a fixed offset such as 274 for the right edge.
constexpr double kX0 = 12;
constexpr double kLinesTop = 40; // below the title (10..20) and the header (20..40)

class MlitPrint : public kvtest::SheetPrintFixture<P> {
public:
    // Asks the printer for the first row of each page. The tests show the list starts at row 1 and
    // ends one past the last row, so a sheet printed on n pages yields n + 1 entries, and an empty
    // sheet yields just {1}.
    std::vector<int> breaks()
    {
        std::vector<int> starts;
        P(sheet, project).findMlitPageBreaks(P::kLinesPerPage, starts);
        return starts;
    }
    // Centre of column c in millimetres: the midpoint of its two edges, shifted by the table's
    // left edge. Centred cells such as the room-index letter and "↑" are looked up here.
    static double mid(int c) { return kX0 + (P::edge(c) + P::edge(c + 1)) / 2; }
    static double lineText(int line) { return kLinesTop + 7 * line + 6; } // line 0..16
    /** The line (0..) a text anchored at device y sits on, from its text position y + 6. */
    static int lineOf(const Record& r)
    {
        // Inverts lineText: device y divided by 600/25.4 gives millimetres, then subtract the text
        // offset and divide by the 7 mm pitch. A text at 53 mm gives (53 - 46) / 7 = 1.
        return int(std::lround((r.points[1].y() / (600 / 25.4) - kLinesTop - 6) / 7));
    }
    /** The thin horizontal lines across the table (x0 or x0 + 0.5 to the right edge) below the header on page @p p. */
    int tableLines(int p) const
    {
        // Keyed by device y, so a line drawn twice at the same height is counted once.
        std::set<int> at; // a shared line draws its bottom again
        // A record counts only if it is horizontal, drawn with pen width 1, ends within one device
        // unit of the right edge (kX0 + 274), and lies more than 1 mm below the header. This keeps
        // the header's own bottom rule at 40 and the thick frame out of the count.
        for (const Record& r : page(p))
            if (r.op == Op::Line && r.points[0].y() == r.points[1].y() && r.penWidth == 1
                && std::abs(r.points[1].x() - mm(kX0 + 274)) <= 1 && r.points[0].y() > mm(kLinesTop + 1))
                at.insert(r.points[0].y());
        return int(at.size());
    }
    // Counts the "↑" texts on page p. A later luminaire of a block draws one in each of eleven
    // columns, so the count is 11 per such line.
    int arrows(int p = 0) const { return int(textsOf(QStringLiteral("↑"), p).size()); }
};

TEST_F(MlitPrint, RoomIndexClassesAndTheirEdges)
{
    // Each class's upper bound is inclusive: 0.7 is still J and 0.71 is I, up to 4.5 for B.
    // Anything above 4.5 is A, and a negative index falls back to J.
    const std::pair<double, const char*> cases[]
        = { { 0, "J" }, { 0.7, "J" }, { 0.71, "I" }, { 0.9, "I" }, { 0.91, "H" }, { 1.12, "H" }, { 1.13, "G" },
              { 1.38, "G" }, { 1.39, "F" }, { 1.75, "F" }, { 1.76, "E" }, { 2.25, "E" }, { 2.26, "D" }, { 2.75, "D" },
              { 2.76, "C" }, { 3.5, "C" }, { 3.51, "B" }, { 4.5, "B" }, { 4.51, "A" }, { 12, "A" }, { -1, "J" } };
    for (const auto& [k, letter] : cases)
        EXPECT_EQ(P::classifyRoomIndex(k), QString::fromUtf8(letter)) << k;
}

TEST_F(MlitPrint, RoomLinesCarryTheirLetterAndADashedIndexGivesJ)
{
    rows(2);
    // 2.27 lies in D's range, 2.26 to 2.75, so D is expected in column 13.
    room(1); // room index 2.27: D
    room(2, printRoom(QStringLiteral("廊下"), 0, 10)); // no area: the index cell shows "---"
    ASSERT_EQ(print(), 1);
    EXPECT_EQ(sheet.cell(C::ColRoomIndex, 1), QStringLiteral("2.27"));
    EXPECT_EQ(sheet.cell(C::ColRoomIndex, 2), QStringLiteral("---"));
    // The class letter is centred in column 13 on the room's line, with attachment 8.
    const auto d = textAt(QStringLiteral("D"), mid(13), lineText(0));
    ASSERT_TRUE(d.has_value());
    EXPECT_EQ(d->attachment, 8);
    EXPECT_TRUE(textAt(QStringLiteral("J"), mid(13), lineText(1)).has_value());
    // Room sizes from the room record with two decimals.
    EXPECT_TRUE(textAt(QStringLiteral("10.00"), kX0 + P::edge(6) - 1, lineText(0)).has_value());
    // Size figures are right-aligned 1 mm left of their column's right edge.
    EXPECT_TRUE(textAt(QStringLiteral("100.00"), kX0 + P::edge(8) - 1, lineText(0)).has_value());
    EXPECT_TRUE(textAt(QStringLiteral("0.80"), kX0 + P::edge(10) - 1, lineText(0)).has_value());
}

TEST_F(MlitPrint, LinesOfRoomsAndTheirLuminaires)
{
    struct Case {
        const char* name;
        // The row kinds pick what each row gets: a room, a luminaire, both, or nothing.
        std::vector<int> kinds; // 0 room, 1 luminaire, 10 both, -1 empty
        std::vector<int> lineOfLuminaire; // the line each luminaire's product number sits on
        int arrows; // "↑" texts
    };
    // Cases 1, 2, 4 and 5 each put exactly one luminaire on its own line after the first of a run,
    // giving 11 arrows. In case 3 the luminaire shares its own room's line, so no arrow is drawn.
    const Case cases[] = {
        { "room and two luminaires: the first shares the room's line", { 0, 1, 1 }, { 0, 1 }, 11 },
        { "room with its luminaire and one more", { 10, 1 }, { 0, 1 }, 11 },
        { "room without luminaire, then a room with one", { 0, 10 }, { 1 }, 0 },
        { "empty rows are passed over", { 0, -1, 1, -1, 1 }, { 0, 1 }, 11 },
        { "luminaires without a room take a line each", { 1, 1, 0, 1 }, { 0, 1, 2 }, 11 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet.newSheet();
        int row = 1;
        for (const int kind : c.kinds) {
            if (kind == 0 || kind == 10)
                room(row, printRoom(QStringLiteral("R%1").arg(row)));
            if (kind == 1 || kind == 10)
                kigu(row, printProduct(QStringLiteral("K-%1").arg(row)));
            ++row;
        }
        ASSERT_EQ(print(), 1);
        std::vector<int> lines;
        for (const Record& r : page())
            if (r.op == Op::Text && r.text.startsWith(QStringLiteral("K-")))
                lines.push_back(int(std::lround((r.points[1].y() / (600 / 25.4) - kLinesTop - 0.4) / 7)));
        EXPECT_EQ(lines, c.lineOfLuminaire);
        EXPECT_EQ(arrows(), c.arrows);
        // Whatever the rows hold, the page always shows all 17 table lines; unused lines are drawn
        // empty.
        EXPECT_EQ(tableLines(1), 17);
    }
}

TEST_F(MlitPrint, LaterLuminairesOfABlockPointUp)
{
    rows(3);
    room(1);
    kigu(2);
    kigu(3, printProduct(QStringLiteral("DL-200")));
    print();
    // The columns that repeat the block's value with "↑" on a later luminaire's line.
    const int up[] = { 5, 6, 7, 8, 9, 12, 13, 14, 15, 16, 18 };
    for (const int c : up) {
        const auto r = textAt(QStringLiteral("↑"), mid(c), lineText(1));
        ASSERT_TRUE(r.has_value()) << c;
        EXPECT_EQ(r->attachment, 7);
        EXPECT_EQ(r->fontSize, 8);
    }
}

TEST_F(MlitPrint, LuminaireCellsMarkersAndNotation)
{
    rows(2);
    roomData r = printRoom();
    r.condition = 3; // 初期値
    room(1, r);
    hinbanData p = printProduct();
    // A lumen value and maintenance factor set on the product itself print with a leading "*". The
    // second product keeps its defaults and prints without one.
    p.lumens = 2800;
    p.ownHosyuritu = 0.7;
    kigu(1, p);
    hinbanData q = printProduct(QStringLiteral("DL-200"));
    q.targetLux = 0;
    kigu(2, q);
    print();
    EXPECT_TRUE(textAt(QStringLiteral("500"), mid(4), lineText(0)).has_value());
    EXPECT_TRUE(textAt(QStringLiteral("*2800"), mid(3), lineText(0)).has_value());
    EXPECT_TRUE(textAt(QStringLiteral("3000"), mid(3), lineText(1)).has_value());
    ASSERT_FALSE(sheet.cell(C::ColHosyuritu, 1).isEmpty());
    EXPECT_TRUE(textAt(QLatin1Char('*') + sheet.cell(C::ColHosyuritu, 1), mid(19), lineText(0)).has_value());
    EXPECT_TRUE(textAt(sheet.cell(C::ColHosyuritu, 2), mid(19), lineText(1)).has_value());
    // A room holding its luminaire prints its environment without "値".
    EXPECT_TRUE(textAt(QStringLiteral("初期"), kX0 + P::edge(19) - 1, lineText(0)).has_value());
    // The product number at the top of column 2, the lamp on the text line under it.
    const auto number = textAt(QStringLiteral("DL-100"), kX0 + P::edge(2) + 1, kLinesTop + 0.4);
    ASSERT_TRUE(number.has_value());
    EXPECT_EQ(number->attachment, 1);
    EXPECT_EQ(number->fontSize, 8);
    EXPECT_TRUE(textAt(QStringLiteral("LEDx2"), kX0 + P::edge(2) + 1, lineText(0)).has_value());
    // Design counts: lamps per luminaire x count, and the count.
    const int count = sheet.getEffectiveDaisuu(1);
    ASSERT_GT(count, 0);
    EXPECT_TRUE(textAt(QString::number(2 * count), kX0 + P::edge(22) - 1, lineText(0)).has_value());
    EXPECT_TRUE(textAt(QString::number(count), kX0 + P::edge(24) - 1, lineText(0)).has_value());
    // With the names, column 2 shows the product's name at height 6.
    project.hinbanNotation = false;
    print();
    EXPECT_TRUE(textsOf(QStringLiteral("DL-100")).empty());
    const auto name = textAt(QStringLiteral("ダウンライトDL-100"), kX0 + P::edge(2) + 1, kLinesTop + 0.4);
    ASSERT_TRUE(name.has_value());
    EXPECT_EQ(name->fontSize, 6);

    // A target cell "0" (as typed) prints nothing.
    sheet.setCell(C::ColTargetLux, 2, QStringLiteral("0"));
    kvtest::PrintFixture::record([&](const kv::NewPage&) {
        P(sheet, project).printMlitLine(kX0, kLinesTop, 2, 2);
        return 1;
    });
    EXPECT_FALSE(textAt(QStringLiteral("0"), mid(4), lineText(0)).has_value());
    EXPECT_TRUE(textAt(QStringLiteral("3000"), mid(3), lineText(0)).has_value());
}

TEST_F(MlitPrint, TitleHeaderLegendAndPageNumber)
{
    rows(1);
    room(1);
    ASSERT_EQ(print(), 1);
    const Record title = text(QStringLiteral("照 度 計 算 書"));
    // Anchors are in millimetres. The title and date share a baseline at 18.5, with the date
    // right-aligned 2 mm inside the right edge.
    EXPECT_ANCHOR(title, kX0 + 34, 18.5);
    EXPECT_EQ(title.fontSize, 16);
    EXPECT_EQ(title.fontName, QStringLiteral("ＭＳ Ｐゴシック"));
    const Record date = text(QStringLiteral("2026年12月12日"));
    EXPECT_ANCHOR(date, kX0 + 274 - 2, 18.5);
    EXPECT_EQ(date.attachment, 9);
    EXPECT_EQ(text(QStringLiteral("建物名称")).fontName, QStringLiteral("ＭＳ Ｐ明朝"));
    EXPECT_ANCHOR(text(QStringLiteral("本社ビル")), kX0 + 115, 18);

    // Caption parts: three levels; a leading "/" puts the parts around 13.5.
    struct Part {
        int column;
        const char* text;
        double dy;
        int attachment;
    };
    // dy is measured from the header top at 20, with levels at 9, 11.5 and 14. A split caption
    // sits either side of 13.3/13.7, with different attachments for the upper and lower part.
    for (const Part& p : { Part { 4, "設定", 9, 8 }, Part { 4, "照度", 11.5, 8 }, Part { 4, "Ｅ[lx]", 14, 8 },
             Part { 0, "階数", 11.5, 8 }, Part { 5, "間口", 13.3, 8 }, Part { 5, "Ｘ[m]", 13.7, 2 },
             Part { 12, "指数", 13.3, 5 }, Part { 3, "ランプ光束", 9, 8 }, Part { 3, "Ｆ[lm]", 14, 8 } }) {
        SCOPED_TRACE(p.text);
        const auto r = textAt(QString::fromUtf8(p.text), mid(p.column), 20 + p.dy);
        ASSERT_TRUE(r.has_value());
        EXPECT_EQ(r->attachment, p.attachment);
        EXPECT_EQ(r->fontName, QStringLiteral("ＭＳ Ｐ明朝"));
    }
    EXPECT_TRUE(textAt(QStringLiteral("室の大きさ"), kX0 + P::edge(7), 24).has_value());
    EXPECT_TRUE(textAt(QStringLiteral("反射率"), kX0 + P::edge(15), 24).has_value());
    EXPECT_TRUE(textAt(QStringLiteral("設 計"), kX0 + P::edge(22) - 1, 24).has_value());

    // Legend under the 17 lines (y 159): letters A..J left to right with their ranges.
    const double y = kLinesTop + 17 * 7;
    const char* letters[] = { "A", "B", "C", "D", "E", "F", "G", "H", "I", "J" };
    const char* upper[] = { "4.5", "4.5", "3.5", "2.75", "2.25", "1.75", "1.38", "1.12", "0.9", "0.7" };
    const char* lower[] = { "以上", "3.5", "2.75", "2.25", "1.75", "1.38", "1.12", "0.9", "0.7", "以下" };
    for (int i = 0; i < 10; ++i) {
        SCOPED_TRACE(letters[i]);
        // Legend cells are 8.5 mm wide from kX0 + 92, and their texts are centred. Cell 9 ("J")
        // centres at 12 + 92 + 76.5 + 4.25 = 184.75.
        const double mx = kX0 + 92 + 8.5 * i + 4.25;
        EXPECT_TRUE(textAt(QString::fromUtf8(letters[i]), mx, y + 6.5).has_value());
        EXPECT_TRUE(textAt(QString::fromUtf8(upper[i]), mx, y + 22).has_value());
        EXPECT_TRUE(textAt(QString::fromUtf8(lower[i]), mx, y + 27).has_value());
    }
    const auto marks = canvas.recordsOf(Op::Image);
    // One image mark per legend letter, the first placed 1 mm left of cell A's centre.
    ASSERT_EQ(marks.size(), 10u);
    EXPECT_EQ(marks[0].extent, QSize(34, 31));
    EXPECT_NEAR(marks[0].points[0].x(), mm(kX0 + 92 + 4.25 - 1), 1);
    EXPECT_NEAR(marks[0].points[1].y(), mm(y + 25.3), 1);
    const Record formula = text(QStringLiteral("H = Z-(h1+h2)"));
    EXPECT_TRUE(formula.italic);
    EXPECT_EQ(formula.fontSize, 12);
    EXPECT_FALSE(text(QStringLiteral("記 号")).italic);

    // The page number is "page/pages", anchored at the right edge at 193 mm.
    const Record number = text(QStringLiteral("1/1"));
    EXPECT_ANCHOR(number, kX0 + 274, 193);
    EXPECT_EQ(number.attachment, 3);
    EXPECT_EQ(number.fontName, QStringLiteral("ＭＳ Ｐ明朝"));
    // The frame and the legend box are outlines, thick.
    const auto rects = canvas.recordsOf(Op::Rectangle);
    // Only two rectangles are drawn, the frame and the legend box; table rules are separate lines.
    ASSERT_EQ(rects.size(), 2u);
    for (const Record& r : rects) {
        EXPECT_EQ(r.brushStyle, Qt::NoBrush);
        EXPECT_EQ(r.penWidth, 9);
    }
    EXPECT_EQ(tableLines(1), 17); // one line printed, sixteen filled up
}

TEST_F(MlitPrint, SeventeenRoomsFillAPageTheEighteenthStartsTheNext)
{
    for (const int n : { 17, 18 }) {
        SCOPED_TRACE(n);
        sheet.newSheet();
        for (int r = 1; r <= n; ++r)
            room(r, printRoom(QStringLiteral("R%1").arg(r)));
        const int pages = print();
        EXPECT_EQ(pages, n == 17 ? 1 : 2);
        EXPECT_EQ(pagesRecorded(), pages);
        for (int p = 1; p <= pages; ++p) {
            EXPECT_EQ(tableLines(p), 17) << p;
            EXPECT_EQ(textsOf(QStringLiteral("%1/%2").arg(p).arg(pages), p).size(), 1u);
        }
        if (n == 18) {
            EXPECT_TRUE(textAt(QStringLiteral("R18"), kX0 + P::edge(1) + 1, lineText(0), 2).has_value());
        }
    }
}

TEST_F(MlitPrint, PageBreaksAlwaysMoveOn)
{
    struct Case {
        const char* name;
        std::function<void(MlitPrint&)> fill;
        std::vector<int> starts;
    };
    const Case cases[] = {
        { "empty sheet: no page", [](MlitPrint&) {}, { 1 } },
        { "a block that does not fit moves to the next page",
            [](MlitPrint& t) {
                for (int r = 1; r <= 15; ++r)
                    t.room(r);
                t.room(16);
                for (int r = 17; r <= 19; ++r)
                    t.kigu(r); // the room's line and two more: lines 16..18
            },
            { 1, 16, 20 } },
        { "a block longer than a page breaks where it overflows",
            [](MlitPrint& t) {
                t.room(1);
                for (int r = 2; r <= 41; ++r)
                    t.kigu(r); // 40 luminaires on 39 lines after the room's
            },
            { 1, 19, 36, 42 } },
        { "luminaires without a room",
            [](MlitPrint& t) {
                for (int r = 1; r <= 40; ++r)
                    t.kigu(r);
            },
            { 1, 18, 35, 41 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        sheet.newSheet();
        c.fill(*this);
        EXPECT_EQ(breaks(), c.starts);
        const int pages = print();
        // The start list holds one entry more than the number of pages.
        EXPECT_EQ(pages, int(c.starts.size()) - 1);
        for (int p = 1; p <= pages; ++p)
            EXPECT_EQ(tableLines(p), 17) << p;
    }
}

TEST_F(MlitPrint, MoreThanAHundredPagesGrowThePageList)
{
    // At 17 rooms a page, 1800 rooms need 106 pages. The list must go past 101 entries and stay
    // strictly increasing.
    rows(1800);
    for (int r = 1; r <= 1800; ++r)
        room(r);
    const std::vector<int> starts = breaks();
    ASSERT_GT(starts.size(), 101u);
    for (size_t i = 1; i < starts.size(); ++i)
        EXPECT_GT(starts[i], starts[i - 1]);
    EXPECT_EQ(starts.back(), 1801);
}

TEST_F(MlitPrint, LongBlockGoesOnPointingUpAndNothingSitsAboveTheLines)
{
    rows(41);
    room(1);
    for (int r = 2; r <= 41; ++r)
        kigu(r, printProduct(QStringLiteral("K-%1").arg(r)));
    // The 40-luminaire block spans three pages, as in the page-break case above.
    ASSERT_EQ(print(), 3);
    // Page 2 starts with the 19th row, a later luminaire of the block: its own line, pointing up.
    const auto first = textAt(QStringLiteral("K-19"), kX0 + P::edge(2) + 1, kLinesTop + 0.4, 2);
    ASSERT_TRUE(first.has_value());
    // On page 2 every one of the 17 lines holds a later luminaire of the block, so each draws its
    // 11 arrows: 187 in all.
    EXPECT_EQ(arrows(2), 17 * 11);
    for (const Record& r : page(2))
        if (r.op == Op::Text && r.text.startsWith(QStringLiteral("K-"))) {
            // Product numbers on a continued page must not be drawn above the first table line.
            EXPECT_GE(r.points[1].y(), mm(kLinesTop)) << r.text.toStdString();
        }
}

TEST_F(MlitPrint, DesignCountsAreTheSheetsCurrentOnes)
{
    rows(1);
    room(1);
    kigu(1);
    sheet.refreshSheet();
    // A count the record kept from before (a stale recalculation, or an old save that put 0 there).
    sheet.record(1)->getHinban()->daisuuOverride = 0;
    print();
    const int count = sheet.getEffectiveDaisuu(1);
    ASSERT_GT(count, 0);
    EXPECT_TRUE(textAt(QString::number(count), kX0 + P::edge(24) - 1, lineText(0)).has_value());
    EXPECT_TRUE(textAt(QString::number(2 * count), kX0 + P::edge(22) - 1, lineText(0)).has_value());
}

TEST_F(MlitPrint, SetsItsDrawingContextWhateverWasDrawnBefore)
{
    rows(2);
    room(1);
    kigu(2);
    print();
    // Copied before the second print, which reuses the same canvas.
    const std::vector<Record> clean = canvas.records();
    // What another figure may leave behind.
    paint.setPrinterScale(3.0, 1);
    paint.setTextScale(2.5);
    paint.setOrigin(40, 40, 0, 0);
    paint.setFixedFontSize(true);
    paint.setTextOffset(-1);
    paint.setPenColourIndex(21);
    paint.setLineWeight(20);
    paint.setLineType(1);
    paint.setFilled(1);
    paint.setFontName(QStringLiteral("ＭＳ 明朝"));
    canvas.style().italic = true;
    paint.setDxfOutput(1);
    print();
    const std::vector<Record>& dirty = canvas.records();
    // Both runs must emit the same records, in the same order, with the same geometry, text, font
    // and pen.
    ASSERT_EQ(dirty.size(), clean.size());
    for (size_t i = 0; i < clean.size(); ++i) {
        SCOPED_TRACE(i);
        const Record& a = clean[i];
        const Record& b = dirty[i];
        EXPECT_EQ(b.op, a.op);
        EXPECT_EQ(b.points, a.points);
        EXPECT_EQ(b.text, a.text);
        EXPECT_EQ(b.fontSize, a.fontSize);
        EXPECT_EQ(b.fontName, a.fontName);
        EXPECT_EQ(b.italic, a.italic);
        EXPECT_EQ(b.penColor, a.penColor);
        EXPECT_EQ(b.penWidth, a.penWidth);
        EXPECT_EQ(b.penStyle, a.penStyle);
        EXPECT_EQ(b.brushStyle, a.brushStyle);
    }
}

TEST_F(MlitPrint, EmptySheetHasNoPage)
{
    // Without any row there is no page: the count is 0, printing reports 0, and nothing is
    // recorded.
    EXPECT_EQ(P(sheet, project).pageCount(), 0);
    EXPECT_EQ(print(), 0);
    EXPECT_TRUE(canvas.records().empty());
}

} // namespace
