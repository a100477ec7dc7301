// SPDX-License-Identifier: GPL-3.0-or-later
// The standard print of the calculation sheet.
#include "sheet/print/sheetPrint.h"

#include "charts/textFit.h"
#include "core/paint/tePaint.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"
#include "sheet/sheetModel.h"

namespace kv {

namespace {

using C = SheetColumns;

// Selects the anchor `cellText` uses for a value. Left is 1 mm right of the column's left rule,
// Right is 1 mm left of its right rule, and Centre is the column's middle.
enum class Place { Left, Right, Centre };

/** A printed column: the sheet column it shows, its width, caption and placement. */
struct PrintColumn {
    C::Column column;
    // Added up by `makeEdges`. Entry 0 has width 0, so e0 is the sheet's left edge and the hidden
    // row-number column takes no room.
    int widthMm;
    // "/" starts a new caption line. A leading "/" leaves the first line empty, and that line is
    // not drawn, so the group label above can use its band.
    const char16_t* caption;
    Place place;
};

// Printed column c is sheet column c; entry 0 stands for the row-number column, which is not printed.
constexpr std::array<PrintColumn, C::ColumnCount> kColumns = { {
    { C::ColNumber, 0, u"", Place::Left },
    { C::ColFloor, 6, u"階数", Place::Left },
    { C::ColRoomName, 24, u"室名", Place::Left },
    { C::ColKigou, 13, u"記号", Place::Centre },
    { C::ColHinban, 28, u"照明器具機種", Place::Left },
    { C::ColLamp, 43, u"光源", Place::Left },
    { C::ColLumens, 9, u"光源/光束/F(lm)", Place::Left },
    { C::ColTargetLux, 7, u"設定/照度/E(lx)", Place::Right },
    { C::ColWidth, 7, u"/間口/X(m)", Place::Right },
    { C::ColDepth, 8, u"/奥行き/Y(m)", Place::Right },
    { C::ColArea, 8, u"/面積/A(㎡)", Place::Right },
    { C::ColHeight, 6, u"天井/高さ/Z(m)", Place::Right },
    { C::ColWorkPlane, 9, u"作業面/高さ/h1(m)", Place::Right },
    { C::ColHangDown, 8, u"器具/下がり/h2(m)", Place::Right },
    { C::ColSourceHeight, 8, u"光源/高さ/H(m)", Place::Right },
    { C::ColRoomIndex, 9, u"室指数", Place::Right },
    { C::ColCeiling, 6, u"天井", Place::Right },
    { C::ColWall, 6, u"壁", Place::Right },
    { C::ColFloorRefl, 6, u"床", Place::Right },
    { C::ColRitu, 8, u"照明率/U", Place::Right },
    { C::ColCondition, 6, u"周囲/環境", Place::Right },
    { C::ColHosyuritu, 6, u"M", Place::Right },
    { C::ColLampTotal, 7, u"算出/灯数/N(本)", Place::Right },
    { C::ColDaisuu, 7, u"灯数/N(本)", Place::Right },
    { C::ColDaisuuOverride, 7, u"台数/(台)", Place::Right },
    { C::ColLux, 7, u"/照度/(lx)", Place::Right },
    { C::ColNotes, 17, u"備考", Place::Left },
} };

// Checks that each entry's column equals its index. `kColumns` is indexed directly by sheet column
// in `caption` and `cellText`, so reordering the table stops the build instead of printing values
// under the wrong captions.
constexpr bool columnsInOrder()
{
    for (int c = 0; c < C::ColumnCount; ++c)
        if (kColumns[size_t(c)].column != c)
            return false;
    return true;
}
static_assert(columnsInOrder(), "printed column c shows sheet column c");

constexpr int kLastColumn = C::ColNotes;
// The header is three bands of 4 mm, 12 mm in all. Group labels use the upper bands, and every
// caption's last line sits at 2.5 bands.
constexpr double kBand = 4; // header band
constexpr double kCellText = 7;
constexpr double kHeaderText = 7;

// Edge c is the sum of the widths of printed columns 1..c. For example, e1 = 6, e2 = 6 + 24 = 30
// and e3 = 30 + 13 = 43.
constexpr std::array<double, C::ColumnCount> makeEdges()
{
    std::array<double, C::ColumnCount> e {};
    for (int c = 1; c < C::ColumnCount; ++c)
        e[size_t(c)] = e[size_t(c) - 1] + kColumns[size_t(c)].widthMm;
    return e;
}
constexpr std::array<double, C::ColumnCount> kEdges = makeEdges();
// With `kLeft` at 8 mm, the right rule of the notes column falls at 284 mm on the landscape page.
static_assert(kEdges[kLastColumn] == 276, "the sheet is 276 mm wide");

const QString kStarNote = QStringLiteral("( * がついている値は、変更された値です)");

} // namespace

StandardSheetPrint::StandardSheetPrint(SheetModel& sheet, SheetPrintTexts texts)
    : sheet_(sheet)
    , texts_(std::move(texts))
{
}

// An index outside 0..26 gives 0, the left edge, instead of reading past the table.
double StandardSheetPrint::edge(int index)
{
    return index >= 0 && index < C::ColumnCount ? kEdges[size_t(index)] : 0.0;
}

QString StandardSheetPrint::caption(int column)
{
    return column >= 1 && column <= kLastColumn ? QString::fromUtf16(kColumns[size_t(column)].caption) : QString();
}

// Row c is the last row of the page being closed: 29 on page 1, then start + 31. When the row
// after it is not a room row, the page is cut back to that block's room row. For example, with 40
// used rows, row 30 a luminaire and 25 the room row of row 29, the result is {1, 25, 40} and 2
// pages, printing rows 1..24 and 25..39. With 29 or fewer used rows, the loop is skipped and there
// is one page.
int StandardSheetPrint::findPageBreaks(std::vector<int>& pageStarts) const
{
    pageStarts.assign(1, 1);
    const int n = sheet_.countUsedRows();
    int c = kFirstPageRows;
    while (c < n) {
        int next = c + 1;
        if (!isRoomKind(sheet_.getRowKind(c + 1))) {
            // Back to the room row of the block, unless that gives no progress
            // (a block longer than a page, luminaire rows without a room).
            const int room = sheet_.findRoomRow(c);
            // A room row at or before the current page start would give an empty or repeated page.
            // In that case the break stays after row c.
            if (room > pageStarts.back())
                next = room;
        }
        pageStarts.push_back(next);
        c = next + kPageRows - 1;
    }
    pageStarts.push_back(n);
    return int(pageStarts.size()) - 1;
}

double StandardSheetPrint::printProjectBlock(double x0, double y) const
{
    constexpr double b = 4;
    constexpr double h = 10;
    ePaint->drawTextAt(x0, y + b, h, 1, QStringLiteral("件名"));
    ePaint->drawTextAt(x0, y + 2 * b, h, 1, QStringLiteral("担当者名"));
    ePaint->drawTextAt(x0, y + 3 * b, h, 1, QStringLiteral("作成日書"));
    ePaint->drawTextAt(x0 + 20, y + b, h, 1, QStringLiteral(": ") + texts_.kenmei);
    ePaint->drawTextAt(x0 + 20, y + 2 * b, h, 1, QStringLiteral(": ") + texts_.tantou);
    ePaint->drawTextAt(x0 + 20, y + 3 * b, h, 1, QStringLiteral(": ") + texts_.date);
    return y + 4 * b;
}

// Draws the 12 mm header starting at y.
double StandardSheetPrint::printStandardHeader(double x0, double y) const
{
    const double q = kBand;
    const double right = x0 + edge(kLastColumn);
    // Half a millimetre above the header's top rule, which the parentheses would otherwise touch.
    ePaint->drawTextAt(right, y - 0.5, kHeaderText, 9, kStarNote);
    ePaint->drawLine(x0, y, right, y);
    ePaint->drawLine(x0, y + 3 * q, right, y + 3 * q);

    // Group lines: under the labels of the room size, maintenance factor and
    // design groups, and under the reflectance label.
    const auto groupLine
        = [&](double at, int from, int to) { ePaint->drawLine(x0 + edge(from), at, x0 + edge(to), at); };
    groupLine(y + q, C::ColTargetLux, C::ColArea);
    groupLine(y + q, C::ColRitu, C::ColHosyuritu);
    groupLine(y + q, C::ColLampTotal, C::ColLux);
    groupLine(y + 2 * q, C::ColRoomIndex, C::ColFloorRefl);

    // A rule inside a group starts below the group's label so that the label can span it. The size
    // and design groups, and the maintenance pair, are cut one band down. The ceiling and wall
    // rules inside the reflectance group are cut two bands down. Edges on a group's border run the
    // full height.
    for (int e = 0; e <= kLastColumn; ++e) {
        double top = y;
        if (e == C::ColWidth || e == C::ColDepth || e == C::ColCondition || e == C::ColDaisuu
            || e == C::ColDaisuuOverride)
            top = y + q;
        else if (e == C::ColCeiling || e == C::ColWall)
            top = y + 2 * q;
        ePaint->drawLine(x0 + edge(e), top, x0 + edge(e), y + 3 * q);
    }

    const auto groupLabel = [&](double at, int from, int to, const QString& text) {
        ePaint->drawTextAt(x0 + (edge(from) + edge(to)) / 2, at, kHeaderText, 5, text);
    };
    groupLabel(y + 0.5 * q, C::ColTargetLux, C::ColArea, QStringLiteral("部屋の大きさ"));
    groupLabel(y + 1.5 * q, C::ColRoomIndex, C::ColFloorRefl, QStringLiteral("反射率(%)"));
    groupLabel(y + 0.5 * q, C::ColRitu, C::ColHosyuritu, QStringLiteral("保守率"));
    groupLabel(y + 0.5 * q, C::ColLampTotal, C::ColLux, QStringLiteral("設計"));

    // Each caption is split at "/" and its lines are placed upward from 2.5 bands. Lines are 0.75
    // band apart when there are three lines and 0.9 band apart otherwise. For "天井/高さ/Z(m)", "Z(m)"
    // sits at 10 mm, "高さ" at 7 mm and "天井" at 4 mm. Only lines k−1, k−2 and 0 are drawn.
    for (int c = 1; c <= kLastColumn; ++c) {
        const QStringList lines
            = splitCommaText(TfmTau2012::replaceAll(caption(c), QStringLiteral("/"), QStringLiteral(",")));
        const qsizetype k = lines.size();
        if (k == 0)
            continue;
        const double d = k == 3 ? 0.75 : 0.9;
        const double mid = x0 + (edge(c - 1) + edge(c)) / 2;
        const double width = edge(c) - edge(c - 1) - kPrintCellMargin;
        const auto line = [&](qsizetype i, double level) {
            if (!lines[i].isEmpty())
                ePaint->drawTextAt(mid, y + level * q, fitTextHeight(lines[i], kHeaderText, width), 5, lines[i]);
        };
        line(k - 1, 2.5);
        if (k > 1)
            line(k - 2, 2.5 - d);
        if (k > 2)
            line(0, 2.5 - 2 * d);
    }
    return y + 3 * q;
}

// Draws nothing for empty text. Otherwise the text's base is the bottom of the 5 mm row, and its
// horizontal anchor follows the column's `Place`.
void StandardSheetPrint::cellText(double x0, double y, int column, double height, const QString& text) const
{
    if (text.isEmpty())
        return;
    const double b = y + kRowHeight;
    // A value wider than its column (a 100 m room, five digits) is written smaller to keep clear of the rules.
    height = fitTextHeight(text, height, edge(column) - edge(column - 1) - kPrintCellMargin);
    switch (kColumns[size_t(column)].place) {
    case Place::Left:
        ePaint->drawTextAt(x0 + edge(column - 1) + 1, b, height, 7, text);
        break;
    case Place::Right:
        ePaint->drawTextAt(x0 + edge(column) - 1, b, height, 9, text);
        break;
    case Place::Centre:
        ePaint->drawTextAt(x0 + (edge(column - 1) + edge(column)) / 2, b, height, 8, text);
        break;
    }
}

// Draws the row's rules first, then the values. Sheet text from floor to maintenance factor is
// printed with per-column adjustments, and the lamp column is skipped. Luminaire rows also get the
// lamp name and the design counts. Other rows leave those columns blank, and every row gets its
// notes.
double StandardSheetPrint::printStandardRow(double x0, double y, int row) const
{
    const double h = kRowHeight;
    const double b = y + h;
    for (int e = 0; e <= kLastColumn; ++e)
        ePaint->drawLine(x0 + edge(e), y, x0 + edge(e), b);
    ePaint->drawLine(x0, b, x0 + edge(kLastColumn), b);

    const int kind = sheet_.getRowKind(row);
    const bool kigu = isKiguKind(kind);
    const luxData* rec = sheet_.record(row);
    const hinbanData* product = rec ? rec->getHinban() : nullptr;

    for (int c = C::ColFloor; c <= C::ColHosyuritu; ++c) {
        if (c == C::ColLamp)
            continue;
        QString text = sheet_.cell(c, row);
        double height = kCellText;
        switch (c) {
        case C::ColKigou:
            // A symbol of more than 6 characters starts at 6 instead of 7 before it is fitted to
            // the column width.
            if (text.size() > 6)
                height = 6;
            break;
        case C::ColHinban:
            if (!texts_.hinbanNotation) {
                text = product ? product->shownName() : QString();
                height = 5;
            }
            break;
        case C::ColLumens:
            // The "*" prefix is the mark the header note explains: the value was changed.
            if (kigu && product->isFluxChanged())
                text.prepend(QLatin1Char('*'));
            break;
        case C::ColCondition:
            // Shortened so that it fits the 6 mm column.
            if (text == u"初期値")
                text = QStringLiteral("初期");
            break;
        case C::ColHosyuritu:
            if (kigu && product->hasOwnMaintenanceFactor())
                text.prepend(QLatin1Char('*'));
            break;
        default:
            break;
        }
        cellText(x0, y, c, height, text);
    }

    if (kigu) {
        TfmTau2012::NameLines lines;
        // The name is split at 32 characters. The returned code picks the heights: for code 8 the
        // first line is 7 and the second 5, otherwise both are 6.
        const int code = product->splitLampNameLines(32, lines);
        const double h1 = code == 8 ? 7 : 6;
        const double h2 = code == 8 ? 5 : 6;
        const double x = x0 + edge(C::ColHinban) + 1;
        const double width = edge(C::ColLamp) - edge(C::ColHinban) - kPrintCellMargin;
        if (!lines.line1.isEmpty())
            ePaint->drawTextAt(x, y + 0.55 * h, fitTextHeight(lines.line1, h1, width), 7, lines.line1);
        // A second line longer than 32 characters under a first line has its base raised to 4.5 mm
        // instead of 5 mm.
        const bool raised = lines.line2.size() > 32 && !lines.line1.isEmpty();
        if (!lines.line2.isEmpty())
            ePaint->drawTextAt(x, raised ? y + 0.9 * h : b, fitTextHeight(lines.line2, h2, width), 7, lines.line2);

        cellText(x0, y, C::ColLampTotal, kCellText, sheet_.cell(C::ColLampTotal, row));
        // The count is lamps × units, formatted with no decimals. For example, 2 lamps and 3 units
        // print "6".
        cellText(x0, y, C::ColDaisuu, kCellText,
            formatFloat(QStringLiteral("0"), double(product->lampCount) * product->daisuuOverride));
        cellText(x0, y, C::ColDaisuuOverride, kCellText, formatFloat(QStringLiteral("0"), product->daisuuOverride));
        cellText(x0, y, C::ColLux, kCellText, sheet_.cell(C::ColLux, row));
    }
    cellText(x0, y, C::ColNotes, kCellText, sheet_.cell(C::ColNotes, row));
    return b;
}

// The page breaks are taken from the row kinds before the sheet is refreshed. Page 1 starts its
// project block at 12 mm, below the title; later pages start it at 2 mm. Each page ends with
// "p/pages" at (148, 200). `newPage` is called only between pages and may be empty.
int StandardSheetPrint::drawPages(const NewPage& newPage)
{
    ePaint->startPage();

    std::vector<int> starts;
    const int pages = findPageBreaks(starts);
    ePaint->drawTextAt(kLeft, 10, 13, 1, QStringLiteral("照度計算書"));
    // The cells and the products' effective counts are brought up to date
    // once the title is on the page.
    sheet_.refreshSheet();

    for (int p = 1; p <= pages; ++p) {
        double y = p == 1 ? 10 : 0;
        y = printProjectBlock(kLeft, y + 2);
        y += 5;
        y = printStandardHeader(kLeft, y);
        for (int r = starts[size_t(p) - 1]; r < starts[size_t(p)]; ++r)
            y = printStandardRow(kLeft, y, r);
        ePaint->drawTextAt(148, 200, 9, 2, QString::number(p) + QLatin1Char('/') + QString::number(pages));
        if (p < pages && newPage)
            newPage();
    }
    return pages;
}

} // namespace kv
