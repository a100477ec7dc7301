// SPDX-License-Identifier: GPL-3.0-or-later
// The MLIT-format print of the calculation sheet.
#include "sheet/print/sheetPrint.h"

#include "charts/textFit.h"
#include "core/paint/tePaint.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"
#include "sheet/sheetModel.h"

#include <QPainter>
#include <QPainterPath>

#include <cmath>

namespace kv {

namespace {

using C = SheetColumns;

// How placed() anchors a cell's text: Right against the column's right rule, Left against its left
// rule, Centre in the middle. Below columns are skipped by printMlitLine's loop and drawn by its
// own luminaire block; only the product column uses Below.
enum class Place { Left, Right, Centre, Below };
/** Which line kind shows a column: a room's, a luminaire's. */
enum class Shows { Room, Kigu };

// One print column: its width in millimetres, a caption whose '/' separates stacked header lines,
// the line kind that fills it, and its text placement.
struct MlitColumn {
    int widthMm;
    const char16_t* caption;
    Shows shows;
    Place place;
};

// Print column i; captions hold full-width letters and, in "高　さ" and "下　り", full-width blanks.
constexpr std::array<MlitColumn, MlitSheetPrint::kColumns> kTable = { {
    { 7, u"階数", Shows::Room, Place::Right }, // 0 floor
    { 25, u"室名", Shows::Room, Place::Left }, // 1 room name
    { 45, u"照明器具形式", Shows::Kigu, Place::Below }, // 2 product and lamp
    { 13, u"ランプ光束//Ｆ[lm]", Shows::Kigu, Place::Centre }, // 3 lumens
    { 8, u"設定/照度/Ｅ[lx]", Shows::Kigu, Place::Centre }, // 4 target illuminance
    { 8, u"/間口/Ｘ[m]", Shows::Room, Place::Right }, // 5 width
    { 8, u"/奥行/Ｙ[m]", Shows::Room, Place::Right }, // 6 depth
    { 9, u"/面積/Ａ[㎡]", Shows::Room, Place::Right }, // 7 area
    { 8, u"/高さ/Ｚ[m]", Shows::Room, Place::Right }, // 8 ceiling height
    { 10, u"作業面/高　さ/ｈ１[m]", Shows::Room, Place::Right }, // 9 working plane
    { 9, u"器具の/下　り/ｈ２[m]", Shows::Kigu, Place::Right }, // 10 hang-down h2
    { 9, u"光源の/高　さ/Ｈ[m]", Shows::Kigu, Place::Right }, // 11 light source H
    { 8, u"/指数", Shows::Room, Place::Right }, // 12 room index
    { 7, u"/記号", Shows::Room, Place::Centre }, // 13 room-index letter
    { 6, u"/天井/[%]", Shows::Room, Place::Right }, // 14 ceiling reflectance
    { 6, u"/壁/[%]", Shows::Room, Place::Right }, // 15 wall reflectance
    { 6, u"/床/[%]", Shows::Room, Place::Right }, // 16 floor reflectance
    { 9, u"照明率//Ｕ", Shows::Kigu, Place::Right }, // 17 utilisation factor
    { 8, u"/周囲/環境", Shows::Room, Place::Right }, // 18 environment
    { 8, u"/Ｍ", Shows::Kigu, Place::Centre }, // 19 maintenance factor
    { 8, u"灯数/Ｎ[本]", Shows::Kigu, Place::Centre }, // 20 computed lamps
    { 9, u"/灯数/Ｎ[本]", Shows::Kigu, Place::Right }, // 21 design lamps
    { 9, u"/照度/Ｅ[lx]", Shows::Kigu, Place::Right }, // 22 illuminance
    { 9, u"/台数/[台]", Shows::Kigu, Place::Right }, // 23 design luminaires
    { 22, u"備考", Shows::Kigu, Place::Left }, // 24 remarks
} };

// Print columns by meaning.
enum : int {
    // These indices must follow the order of kTable; the trailing comment on each kTable entry
    // names the same column.
    PcFloor = 0,
    PcRoomName = 1,
    PcKigu = 2,
    PcLumens = 3,
    PcTargetLux = 4,
    PcWidth = 5,
    PcDepth = 6,
    PcArea = 7,
    PcHeight = 8,
    PcWorkPlane = 9,
    PcHangDown = 10,
    PcSourceHeight = 11,
    PcRoomIndex = 12,
    PcLetter = 13,
    PcCeiling = 14,
    PcWall = 15,
    PcFloorRefl = 16,
    PcRitu = 17,
    PcCondition = 18,
    PcHosyuritu = 19,
    PcLampTotal = 20,
    PcLamps = 21,
    PcLux = 22,
    PcDaisuu = 23,
    PcNotes = 24,
};

// Builds the cumulative left edges, where e[c] is the sum of the widths of columns 0 to c-1.
// Example: e[0]=0, e[1]=7, e[2]=32, e[3]=77, and e[25] is the full table width.
constexpr std::array<double, MlitSheetPrint::kColumns + 1> makeEdges()
{
    std::array<double, MlitSheetPrint::kColumns + 1> e {};
    for (int c = 0; c < MlitSheetPrint::kColumns; ++c)
        e[size_t(c) + 1] = e[size_t(c)] + kTable[size_t(c)].widthMm;
    return e;
}
constexpr std::array<double, MlitSheetPrint::kColumns + 1> kEdges = makeEdges();
// Changing any width in kTable must keep the total at 274 mm, or the build fails here.
static_assert(kEdges[MlitSheetPrint::kColumns] == 274, "the table is 274 mm wide");

// Default text height for cells and header captions; cells shrink it through fitTextHeight when
// the text is too wide.
constexpr double kText = 8;
const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kMincho = QStringLiteral("ＭＳ Ｐ明朝");

// One room-index class as printed in the legend: its letter, the largest index it covers, its
// nominal index and the two range texts.
struct RoomIndexClass {
    const char16_t* letter;
    double upTo; ///< the largest room index of the class
    const char16_t* value; ///< the class's room index
    const char16_t* upper; ///< the range as printed
    const char16_t* lower;
};

// From J (smallest) to A; A has no upper bound.
constexpr std::array<RoomIndexClass, 10> kClasses = { {
    { u"J", 0.7, u"0.6", u"0.7", u"以下" },
    { u"I", 0.9, u"0.8", u"0.9", u"0.7" },
    { u"H", 1.12, u"1.0", u"1.12", u"0.9" },
    { u"G", 1.38, u"1.25", u"1.38", u"1.12" },
    { u"F", 1.75, u"1.5", u"1.75", u"1.38" },
    { u"E", 2.25, u"2.0", u"2.25", u"1.75" },
    { u"D", 2.75, u"2.5", u"2.75", u"2.25" },
    { u"C", 3.5, u"3.0", u"3.5", u"2.75" },
    { u"B", 4.5, u"4.0", u"4.5", u"3.5" },
    { u"A", 0, u"5.0", u"4.5", u"以上" },
} };

/** Row-kind bookkeeping of the lines, shared by the page breaks and the print. */
struct LineCounter {
    int luminaire = 0; ///< luminaire number within the block
    bool shared = false; ///< the room's line still waits for its first luminaire

    /** Counts a row of @p kind; true when it takes a line of its own. */
    bool add(int kind)
    {
        // A room line starts waiting for a luminaire to share it; a combined room-and-luminaire
        // row already holds both, so it ends the wait.
        if (kind == C::RowRoom)
            shared = true;
        else if (kind == C::RowRoomKigu)
            shared = false;
        // Numbering restarts at each room-kind row, and each luminaire-kind row then counts up
        // from 1.
        if (isRoomKind(kind))
            luminaire = 0;
        if (isKiguKind(kind))
            ++luminaire;
        // Example, where RowKigu counts as a luminaire kind: rows Room, Kigu, Kigu give the
        // results true, false, true. The three rows take two lines, because the first luminaire is
        // drawn on the room's line.
        if (kind == C::RowKigu && luminaire == 1 && shared) {
            shared = false;
            return false;
        }
        return true;
    }
};

// Only these three kinds take part in page breaks and printing; other rows are skipped and never
// reach LineCounter.
bool printedKind(int kind)
{
    return kind == C::RowRoom || kind == C::RowKigu || kind == C::RowRoomKigu;
}

} // namespace

MlitSheetPrint::MlitSheetPrint(SheetModel& sheet, SheetPrintTexts texts)
    : sheet_(sheet)
    , texts_(std::move(texts))
{
}

// Out-of-range indices give 0 instead of reading past kEdges. Valid indices run from 0 to kColumns
// inclusive, and kColumns gives the table's right edge.
double MlitSheetPrint::edge(int index)
{
    return index >= 0 && index <= kColumns ? kEdges[size_t(index)] : 0.0;
}

QString MlitSheetPrint::caption(int column)
{
    return column >= 0 && column < kColumns ? QString::fromUtf16(kTable[size_t(column)].caption) : QString();
}

QString MlitSheetPrint::classifyRoomIndex(double k)
{
    for (size_t i = 0; i + 1 < kClasses.size(); ++i)
        if (k <= kClasses[i].upTo)
            return QString::fromUtf16(kClasses[i].letter);
    return QString::fromUtf16(kClasses.back().letter);
}

const QImage& MlitSheetPrint::imgKara()
{
    // Built once, on the first call, and reused by every legend cell. The path is a 34×31 white
    // bitmap with one sine period of amplitude 6 around x 17, running from y 2 to y 28.
    static const QImage picture = [] {
        QImage image(34, 31, QImage::Format_RGB32);
        image.fill(Qt::white);
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        p.setPen(QPen(Qt::black, 3, Qt::SolidLine, Qt::RoundCap));
        // One full wave down the middle: a vertical wave dash.
        QPainterPath wave;
        for (int y = 2; y <= 28; ++y) {
            const double x = 17 + 6 * std::sin((y - 2) * 2 * M_PI / 26.0);
            if (y == 2)
                wave.moveTo(x, y);
            else
                wave.lineTo(x, y);
        }
        p.drawPath(wave);
        return image;
    }();
    return picture;
}

// Fills pageStarts with the first sheet row of each page followed by an end marker, and returns
// their count, so the number of pages is the result minus 1. Scanning starts at row 1.
int MlitSheetPrint::findMlitPageBreaks(int maxLines, std::vector<int>& pageStarts) const
{
    pageStarts.assign(1, 1);
    const int n = sheet_.countUsedRows();
    int lines = 0;
    // Row of the latest room-kind row, so that a break can move the whole room block to the next
    // page.
    int blockRoom = 1;
    LineCounter count;
    for (int i = 1; i < n; ++i) {
        const int kind = sheet_.getRowKind(i);
        if (!printedKind(kind))
            continue;
        if (isRoomKind(kind))
            blockRoom = i;
        if (count.add(kind))
            ++lines;
        // Example with maxLines 2 and rows Room(1), Kigu(2), Kigu(3), Room(4), Kigu(5), Kigu(6):
        // after rows 1 to 4 the line counts are 1, 1, 2, 3. Row 4 overflows and is a room, so page
        // 2 starts at row 4. With n = 7 the starts become {1, 4, 7}, which is two pages.
        if (lines > maxLines) {
            lines = 0;
            int start = isRoomKind(kind) ? i : blockRoom;
            // A block that began on this page and does not fit on a page
            // breaks at the row that overflows.
            if (start <= pageStarts.back())
                start = i;
            pageStarts.push_back(start);
            // Set one below start so that the loop's ++i resumes at start; rows from start to i
            // are counted again for the new page.
            i = start - 1;
        }
    }
    // With n of 1 or less nothing is pushed, the result is 1 and pageCount() is 0, which printMlit
    // treats as nothing to print.
    if (pageStarts.back() < n)
        pageStarts.push_back(n);
    return int(pageStarts.size());
}

// Each call recomputes the breaks from scratch with the page's line limit; nothing is cached
// between calls.
int MlitSheetPrint::pageCount() const
{
    std::vector<int> starts;
    return findMlitPageBreaks(kLinesPerPage, starts) - 1;
}

// Draws the title band (title, date, building name) and returns its bottom, 10 below y, where the
// column header begins.
double MlitSheetPrint::printMlitTitle(double x0, double y) const
{
    const double right = x0 + edge(kColumns);
    ePaint->setLineWeight(1);
    ePaint->setFontName(kGothic);
    ePaint->drawTextAt(x0 + 34, y + 8.5, 16, 7, QStringLiteral("照 度 計 算 書"));
    ePaint->drawTextAt(right - 2, y + 8.5, 11, 9, TfmTau2012::formatJapaneseDate(texts_.date));
    ePaint->drawLine(right - 32, y + 8.5, right - 2, y + 8.5);
    ePaint->setFontName(kMincho);
    ePaint->drawTextAt(x0 + 92, y + 8, 13, 7, QStringLiteral("建物名称"));
    ePaint->drawTextAt(x0 + 115, y + 8, 13, 7, texts_.kenmei);
    ePaint->drawLine(x0 + 90, y + 8, x0 + 212, y + 8);
    // A heavy rule closes the title band, and the weight is then set back to 1 for the drawing
    // that follows.
    ePaint->setLineWeight(9);
    ePaint->drawLine(x0, y + 10, right, y + 10);
    ePaint->setLineWeight(1);
    return y + 10;
}

// Each caption's '/' parts stack at levels y+9, y+11.5 and y+14; a caption with a single part sits
// at y+11.5. A leading empty part moves the remaining parts down to about y+13.3, below the group
// label drawn across the top.
double MlitSheetPrint::printMlitHeader(double x0, double y) const
{
    constexpr std::array<double, 4> level = { 9.0, 11.5, 14.0, 13.5 };
    ePaint->setFontName(kMincho);
    ePaint->setLineWeight(1);
    for (int c = 0; c < kColumns; ++c) {
        const double mid = x0 + (edge(c) + edge(c + 1)) / 2;
        const QStringList parts
            = splitCommaText(TfmTau2012::replaceAll(caption(c), QStringLiteral("/"), QStringLiteral(",")));
        for (qsizetype k = 0; k < parts.size(); ++k) {
            if (parts[k].isEmpty())
                continue;
            // The level follows the part's index and is capped at the third level.
            double at = level[size_t(std::min<qsizetype>(k, 2))];
            int attachment = 8;
            if (parts.size() == 1) {
                at = level[1];
            } else if (parts[0].isEmpty()) {
                at = level[3] - 0.2;
                if (parts.size() == 2)
                    attachment = 5;
                else if (k == 2) {
                    at += 0.4;
                    attachment = 2;
                }
            }
            // Stacked parts are a step smaller so that their lines stay apart; none runs into the next column.
            const double height = parts.size() > 1 ? kText - 1 : kText;
            ePaint->drawTextAt(mid, y + at,
                fitTextHeight(parts[k], height, kTable[size_t(c)].widthMm - kPrintCellMargin), attachment, parts[k]);
        }
        // Inner columns of a group get their left rule only from y+6 downward, leaving the group
        // label's band above undivided.
        const bool inGroup = c == PcDepth || c == PcArea || c == PcHeight || c == PcLetter || c == PcWall
            || c == PcFloorRefl || c == PcHosyuritu || c == PcLux || c == PcDaisuu;
        ePaint->drawLine(x0 + edge(c), inGroup ? y + 6 : y, x0 + edge(c), y + 20);
    }
    // Group labels sit in the top 6 units, over the spans whose inner rules start at y+6.
    ePaint->drawTextAt(x0 + edge(PcArea), y + 4, kText, 8, QStringLiteral("室の大きさ"));
    ePaint->drawTextAt(x0 + edge(PcLetter), y + 4, kText, 8, QStringLiteral("室指数"));
    ePaint->drawTextAt(x0 + edge(PcWall), y + 4, kText, 7, QStringLiteral("反射率"));
    ePaint->drawTextAt(x0 + edge(PcHosyuritu), y + 4, kText, 8, QStringLiteral("保守率"));
    ePaint->drawTextAt(x0 + edge(PcLux) - 1, y + 4, kText, 7, QStringLiteral("設 計"));

    ePaint->drawLine(x0 + edge(PcWidth), y + 6, x0 + edge(PcWorkPlane), y + 6);
    ePaint->drawLine(x0 + edge(PcRoomIndex), y + 6, x0 + edge(PcRitu), y + 6);
    ePaint->drawLine(x0 + edge(PcCondition) + 0.5, y + 6, x0 + edge(PcLampTotal), y + 6);
    ePaint->drawLine(x0 + edge(PcLamps) + 0.5, y + 6, x0 + edge(PcNotes), y + 6);
    // A second rule half a unit right of PcLamps's left edge doubles that boundary; every table
    // line draws it too.
    ePaint->drawLine(x0 + edge(PcLamps) + 0.5, y, x0 + edge(PcLamps) + 0.5, y + 20);

    // The header is 20 high and ends with a heavy rule; the returned y is where the first table
    // line starts.
    y += 20;
    ePaint->setLineWeight(9);
    ePaint->drawLine(x0, y, x0 + edge(kColumns), y);
    ePaint->setLineWeight(1);
    return y;
}

// Draws one cell's text 6 below the line's top, anchored by the column's Place; empty text draws
// nothing.
void MlitSheetPrint::placed(double x0, double y, int column, double height, const QString& text) const
{
    if (text.isEmpty())
        return;
    const double at = y + 6;
    // A value wider than its column (a 100 m room, five digits) is written smaller to keep clear of the rules.
    height = fitTextHeight(text, height, kTable[size_t(column)].widthMm - kPrintCellMargin);
    switch (kTable[size_t(column)].place) {
    case Place::Right:
        ePaint->drawTextAt(x0 + edge(column + 1) - 1, at, height, 9, text);
        break;
    case Place::Left:
        ePaint->drawTextAt(x0 + edge(column) + 1, at, height, 7, text);
        break;
    case Place::Centre:
    case Place::Below:
        ePaint->drawTextAt(x0 + (edge(column) + edge(column + 1)) / 2, at, height, 8, text);
        break;
    }
}

// Draws one line kLineHeight high at y and returns its bottom. A room-kind row fills the room
// columns, a luminaire-kind row fills the luminaire columns, and a row of both kinds fills both. n
// is the luminaire's number within its room block.
double MlitSheetPrint::printMlitLine(double x0, double y, int row, int n) const
{
    ePaint->setLineWeight(1);
    const int kind = sheet_.getRowKind(row);
    const luxData* rec = sheet_.record(row);
    // A row without a record fills neither set of columns, so only its rules are drawn.
    const bool room = isRoomKind(kind) && rec;
    const bool kigu = isKiguKind(kind) && rec;
    const auto cell = [&](int col) { return sheet_.cell(col, row); };
    const auto metres = [](double v) { return formatFloat(QStringLiteral("0.00"), v); };

    std::array<QString, kColumns> text;
    if (room) {
        const roomData& r = *rec->getRoom();
        text[PcFloor] = cell(C::ColFloor);
        text[PcRoomName] = cell(C::ColRoomName);
        text[PcWidth] = metres(r.width);
        text[PcDepth] = metres(r.depth);
        text[PcArea] = metres(r.calcArea());
        text[PcHeight] = metres(r.height);
        text[PcWorkPlane] = metres(r.workPlane);
        text[PcRoomIndex] = cell(C::ColRoomIndex);
        text[PcLetter] = classifyRoomIndex(parseRealDef(cell(C::ColRoomIndex), 0));
        text[PcCeiling] = cell(C::ColCeiling);
        text[PcWall] = cell(C::ColWall);
        text[PcFloorRefl] = cell(C::ColFloorRefl);
        text[PcCondition] = cell(C::ColCondition);
        if (kigu)
            text[PcCondition].remove(QChar(u'値'));
    }
    const hinbanData* p = kigu ? rec->getHinban() : nullptr;
    if (kigu) {
        // A leading '*' marks a lumen value or maintenance factor that the product overrides; the
        // footnote under the table explains the mark.
        text[PcLumens] = (p->isFluxChanged() ? QStringLiteral("*") : QString()) + cell(C::ColLumens);
        // A target illuminance of "0" prints as a blank cell.
        text[PcTargetLux] = cell(C::ColTargetLux) == u"0" ? QString() : cell(C::ColTargetLux);
        text[PcHangDown] = metres(p->hangDown);
        text[PcSourceHeight] = metres(p->lightSourceHeight);
        text[PcRitu] = cell(C::ColRitu);
        text[PcHosyuritu] = (p->hasOwnMaintenanceFactor() ? QStringLiteral("*") : QString()) + cell(C::ColHosyuritu);
        text[PcLampTotal] = cell(C::ColLampTotal);
        // Design lamps are the lamps per luminaire times the luminaire count; for example 2 × 3
        // prints 6.
        text[PcLamps] = formatFloat(QStringLiteral("0"), double(p->lampCount) * p->daisuuOverride);
        text[PcLux] = cell(C::ColLux);
        text[PcDaisuu] = formatFloat(QStringLiteral("0"), p->daisuuOverride);
        text[PcNotes] = cell(C::ColNotes);
    }

    for (int c = 0; c < kColumns; ++c) {
        const MlitColumn& col = kTable[size_t(c)];
        const bool shown = col.shows == Shows::Room ? room : kigu;
        // Room names are drawn at height 7 instead of kText. The Below product column never goes
        // through placed().
        if (shown && col.place != Place::Below)
            placed(x0, y, c, c == PcRoomName ? 7 : kText, text[size_t(c)]);
        // Every column's left rule is drawn whether or not its cell has text, so lines with blank
        // cells still show the grid.
        ePaint->drawLine(x0 + edge(c), y, x0 + edge(c), y + kLineHeight);
    }
    ePaint->drawLine(x0 + edge(PcLamps) + 0.5, y, x0 + edge(PcLamps) + 0.5, y + kLineHeight);

    if (kigu) {
        const double x = x0 + edge(PcKigu) + 1;
        const double width = kTable[PcKigu].widthMm - kPrintCellMargin;
        const auto fitted = [&](double height, const QString& t) { return fitTextHeight(t, height, width); };
        const QString product = texts_.hinbanNotation ? cell(C::ColHinban) : p->shownName();
        // With product numbers on, the product number is drawn at height 8; otherwise the shown
        // name is drawn at 6. Either one shrinks to fit the product column minus the cell margin.
        ePaint->drawTextAt(x, y + 0.4, fitted(texts_.hinbanNotation ? 8 : 6, product), 1, product);
        TfmTau2012::NameLines lines;
        const int code = p->splitLampNameLines(32, lines);
        // A split code of 8 draws the second lamp-name line at height 5 instead of 6.
        const double second = code == 8 ? 5 : 6;
        // With no first line, the second line is drawn alone near the line's baseline; otherwise
        // the two lines stack at y+3.15 and y+4.9.
        if (lines.line1.isEmpty()) {
            ePaint->drawTextAt(x, y + 6, fitted(second, lines.line2), 7, lines.line2);
        } else {
            ePaint->drawTextAt(x, y + 3.15, fitted(6, lines.line1), 1, lines.line1);
            ePaint->drawTextAt(x, y + 4.9, fitted(second, lines.line2), 1, lines.line2);
        }
        // From a room's second luminaire on, the room columns show an up arrow instead of
        // repeating the room's values.
        if (n > 1) {
            for (const int c : { PcWidth, PcDepth, PcArea, PcHeight, PcWorkPlane, PcRoomIndex, PcLetter, PcCeiling,
                     PcWall, PcFloorRefl, PcCondition })
                ePaint->drawTextAt(x0 + (edge(c) + edge(c + 1)) / 2, y + 6, kText, 7, QStringLiteral("↑"));
        }
    }

    // The bottom rule of this line is also the top of the next line.
    y += kLineHeight;
    ePaint->drawLine(x0, y, x0 + edge(kColumns), y);
    return y;
}

// Draws the footer under the table: a ten-cell table of room-index classes with each class's range
// (upper bound, wave dash, lower bound), and the formulas for H, the room index and N.
void MlitSheetPrint::printMlitLegend(double x0, double y) const
{
    constexpr double cellWidth = 8.5;
    const double xs = x0 + 92;
    ePaint->setFontName(kMincho);
    ePaint->setLineWeight(9);
    ePaint->setFilled(0); // texts leave the brush solid
    ePaint->drawRectangle(xs - 11, y + 3, xs + 85, y + 31);
    ePaint->drawLine(x0, y, x0 + edge(PcNotes), y);
    ePaint->setLineWeight(1);
    // The cells run from A to J, the classes are kept from J to A.
    for (int i = 0; i < 10; ++i) {
        // The cells run the opposite way from kClasses: i=0 takes kClasses[9] (A) and i=9 takes
        // kClasses[0] (J).
        const RoomIndexClass& k = kClasses[size_t(9 - i)];
        const double mx = xs + cellWidth * i + cellWidth / 2;
        ePaint->drawLine(xs + cellWidth * i, y + 3, xs + cellWidth * i, y + 31);
        ePaint->drawTextAt(mx, y + 6.5, 9, 5, QString::fromUtf16(k.letter));
        ePaint->drawTextAt(mx, y + 13.5, 8, 5, QString::fromUtf16(k.value));
        ePaint->drawTextAt(mx, y + 22, 8, 5, QString::fromUtf16(k.upper));
        ePaint->drawTextAt(mx, y + 27, 8, 5, QString::fromUtf16(k.lower));
        // The wave bitmap goes between the upper text at y+22 and the lower text at y+27, marking
        // the range between them.
        ePaint->drawBitmap(mx - 1, y + 25.3, 2, imgKara());
    }
    for (const double at : { y + 10, y + 17, y + 31 })
        ePaint->drawLine(xs - 11, at, xs + 85, at);
    ePaint->drawTextAt(x0 + 86.5, y + 6.5, 8, 5, QStringLiteral("記 号"));
    ePaint->drawTextAt(x0 + 86.5, y + 13.5, 8, 5, QStringLiteral("室指数"));
    ePaint->drawTextAt(x0 + 86.5, y + 24, 8, 5, QStringLiteral("範 囲"));

    // Italic is set directly on the canvas style and only when a canvas exists; it is cleared at
    // the end, or later text would stay italic.
    if (ePaint->canvas())
        ePaint->canvas()->style().italic = true;
    ePaint->drawTextAt(x0 + 4, y + 16, 12, 4, QStringLiteral("H = Z-(h1+h2)"));
    ePaint->drawTextAt(x0 + 37, y + 16, 12, 4, QStringLiteral("室指数 ="));
    // Each fraction draws its numerator just above and its denominator just below a short rule at
    // y+16.
    ePaint->drawTextAt(x0 + 61.5, y + 15.5, 12, 8, QStringLiteral("XY"));
    ePaint->drawTextAt(x0 + 61.5, y + 16.5, 12, 2, QStringLiteral("H(X+Y)"));
    ePaint->drawLine(x0 + 55, y + 16, x0 + 68, y + 16);
    ePaint->drawTextAt(x0 + 206, y + 16, 12, 4, QStringLiteral("N ="));
    ePaint->drawTextAt(x0 + 219.5, y + 15.5, 12, 8, QStringLiteral("EA"));
    ePaint->drawTextAt(x0 + 219.5, y + 16.5, 12, 2, QStringLiteral("FUM"));
    ePaint->drawLine(x0 + 216, y + 16, x0 + 223, y + 16);
    if (ePaint->canvas())
        ePaint->canvas()->style().italic = false;
}

// Prints every page and returns the page count. newPage is called between pages, never after the
// last page, and is skipped when it is empty.
int MlitSheetPrint::drawPages(const NewPage& newPage)
{
    ePaint->startPage();

    // The design counts of the products are those of the sheet as it is now.
    sheet_.refreshSheet();

    const double x0 = kLeft;
    const double right = x0 + edge(kColumns);
    std::vector<int> starts;
    // The breaks are found after the refresh, so they follow the refreshed rows.
    const int pages = findMlitPageBreaks(kLinesPerPage, starts) - 1;
    // It is not reset per page, so a room block continued from the previous page keeps its
    // luminaire numbering and its arrows.
    LineCounter block; // runs on across the pages
    for (int p = 1; p <= pages; ++p) {
        // Each page's frame runs from y 10 to 193; the title and header then move y down to the
        // first table line.
        double y = 10;
        ePaint->setLineWeight(9);
        ePaint->setFilled(0);
        ePaint->drawRectangle(x0, 10, right, 193);
        ePaint->setLineWeight(1);
        y = printMlitTitle(x0, y);
        y = printMlitHeader(x0, y);
        // The legend's position is fixed by kLinesPerPage rather than by the lines actually drawn,
        // because the loop below pads every page to that count.
        const double linesEnd = y + kLinesPerPage * kLineHeight;
        ePaint->setFontName(kGothic);
        int lines = 0;
        for (int r = starts[size_t(p) - 1]; r < starts[size_t(p)]; ++r) {
            const int kind = sheet_.getRowKind(r);
            if (!printedKind(kind))
                continue;
            // The first luminaire of a room shares the room's line, never one
            // above the page's first line.
            if (!block.add(kind) && lines > 0)
                y -= kLineHeight;
            else
                ++lines;
            y = printMlitLine(x0, y, r, block.luminaire);
        }
        // Ruled blank lines pad the page to kLinesPerPage; the page breaks keep the count from
        // going above that.
        for (; lines < kLinesPerPage; ++lines) {
            for (int c = 0; c < kColumns; ++c)
                ePaint->drawLine(x0 + edge(c), y, x0 + edge(c), y + kLineHeight);
            ePaint->drawLine(x0 + edge(PcLamps) + 0.5, y, x0 + edge(PcLamps) + 0.5, y + kLineHeight);
            y += kLineHeight;
            ePaint->drawLine(x0 + 0.5, y, right, y);
        }
        ePaint->setFontName(kGothic);
        ePaint->drawTextAt(right - 5, y + 3, kText, 3, QStringLiteral("( * がついている値は、変更された値です)"));
        printMlitLegend(x0, linesEnd);
        // The page number is drawn as p/pages at the frame's bottom right.
        ePaint->drawTextAt(right, 193, 9, 3, QString::number(p) + QLatin1Char('/') + QString::number(pages));
        if (p < pages && newPage)
            newPage();
    }
    return pages;
}

} // namespace kv
