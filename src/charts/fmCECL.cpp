// SPDX-License-Identifier: GPL-3.0-or-later
// The CEC/L table and its landscape print.
#include "charts/fmCECL.h"
#include "charts/textFit.h"

#include "core/luxData.h"
#include "core/paint/tePaint.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"
#include "platform/gui/inputBox.h"
#include "platform/gui/numberFit.h"
#include "platform/gui/plainText.h"
#include "platform/core/stringlist.h"

#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <cmath>

// The first form to be built sets this pointer, and its destructor clears it.
TfmCECL* fmCECL = nullptr;

namespace {

// Shown for values that cannot be computed. fillCecL also uses it as the floor before any room.
const QString kDash = QStringLiteral("---");

// Primary energy of one kWh of electricity (kJ).
constexpr int kPrimaryEnergy = 9760;

struct GridColumn {
    int width;
    const char* caption;
};

// One entry per grid column: width in pixels and the caption of row 0.
const GridColumn kGridColumns[20] = {
    { 30, "階" },
    { 120, "室名" },
    { 60, "Ws" },
    { 60, "点灯時間" },
    { 60, "床面積" },
    { 50, "記号" },
    { 100, "照明器具型式" },
    { 150, "ランプ名" },
    { 40, "電力" },
    { 40, "台数" },
    { 40, "W" },
    { 40, "WN/A" },
    { 50, "年間KW" },
    { 30, "制御" },
    { 40, "F" },
    { 40, "Q1" },
    { 40, "Q2" },
    { 50, "Et" },
    { 50, "Es" },
    { 50, "CEC/L" },
};

// Print column widths (mm); print columns 0..6 show grid columns 0..6, 7..18 grid columns 8..19.
constexpr int kPrintWidths[TfmCECL::kPrintColumns]
    = { 8, 41, 12, 12, 12, 10, 45, 10, 7, 13, 13, 13, 7, 7, 7, 7, 18, 18, 18 };

// Left page margin of the print, in millimetres.
constexpr double kLeft = 8; // x0
// Height limit of the rows on one page. At 7 mm a row, it holds about 139.5/7 ≈ 19.9 full rows.
constexpr double kRowsPerPageMm = 139.5;

using Band = std::array<const char*, TfmCECL::kPrintColumns>;

// Four header bands with one text per print column. In the multi-line bands, '#' separates the
// lines.
const Band kBand1
    = { "", "記号", "Ws", "T", "A", "", "", "", "", "", "Wt", "", "", "F", "Q1", "Q2", "Et", "Es", "CEC/L" };
const Band kBand2
    = { "#ﾌﾛｱ#", "#区画#", "標準照明##消費電力", "年間照明##点灯時間", "#床面積#", "器具#番号#略号", "#照明器具型式#",
          "入力#電力#1台", "#台数#", "ﾄｰﾀﾙ#入力#電力", "照明#消費#電力", "年間##電力量", "制御##内容", "制御#補正#係数",
          "種類#補正#係数", "照度#補正#係数", "照明消費##電力量", "仮想照明消費##電力量", "照明エネルギー##消費係数" };
const Band kBand3
    = { "", "単位", "W/m2", "h", "m2", "", "", "W/台", "台", "W", "W/m2", "kWh", "", "", "", "", "kWh", "kWh", "" };
const Band kBand4 = { "階", "室名", "Ws", "T", "A", "", "", "W", "N", "WxN", "WxN#/A", "WxNxt#/1000", "", "F", "Q1",
    "Q2", "WsxAxT#xF/1000", "WaxAxT#xQ1xQ2/1000", "Et/Es" };

const QString kBikou = QStringLiteral("計算の簡略化ﾀｲﾌﾟ：□なし　□館緑化Ⅰ　■簡略化Ⅱ　□簡略化Ⅲ");

// Grid column 7, the lamp name, has no print column of its own. It is drawn inside print column 6,
// so print 7 maps to grid 8 and print 18 to grid 19.
int gridColumnOf(int printColumn)
{
    return printColumn <= 6 ? printColumn : printColumn + 1;
}

// A figure with its mask; a value that cannot be computed shows "---".
QString figure(const char* mask, double v)
{
    // NaN and infinities show "---".
    if (!std::isfinite(v))
        return kDash;
    return kv::formatFloat(QString::fromLatin1(mask), v);
}

// A quotient with its mask; a zero or impossible divisor shows "---".
QString quotient(const char* mask, double a, double b)
{
    // A NaN divisor passes this test, but the NaN quotient becomes "---" in figure.
    if (b == 0)
        return kDash;
    return figure(mask, a / b);
}

} // namespace

TfmCECL::TfmCECL(QWidget* parent)
    : QWidget(parent)
{
    if (!fmCECL)
        fmCECL = this;
    setObjectName(QStringLiteral("fmCECL"));
    setWindowTitle(QStringLiteral("fmCECL"));
    resize(894, 576);

    Label2 = new QLabel(QStringLiteral("CEC/L計算表"), this);
    Label2->setObjectName(QStringLiteral("Label2"));
    Label2->setGeometry(8, 8, 200, 22);
    QFont titleFont = Label2->font();
    titleFont.setPixelSize(16);
    Label2->setFont(titleFont);
    labKenmei = kv::plainLabel(new QLabel(this));
    labKenmei->setObjectName(QStringLiteral("labKenmei"));
    labKenmei->setGeometry(8, 34, 400, 18);
    labTantou = kv::plainLabel(new QLabel(this));
    labTantou->setObjectName(QStringLiteral("labTantou"));
    labTantou->setGeometry(420, 34, 250, 18);
    Label1 = new QLabel(QStringLiteral("作成"), this);
    Label1->setObjectName(QStringLiteral("Label1"));
    Label1->setGeometry(690, 34, 30, 18);
    txtDate = new QLineEdit(this);
    txtDate->setObjectName(QStringLiteral("txtDate"));
    txtDate->setGeometry(724, 32, 120, 22);
    kv::markFreeText(txtDate);

    // The header is hidden; the captions are the cells of row 0.
    sg = new QTableWidget(2, kColumns, this);
    sg->setItemDelegate(new kv::NumberCellDelegate(sg)); // numbers never cut
    sg->setObjectName(QStringLiteral("sg"));
    sg->move(8, 60);
    sg->horizontalHeader()->hide();
    sg->verticalHeader()->hide();
    sg->setShowGrid(true);
    sg->setEditTriggers(QAbstractItemView::NoEditTriggers);
    sg->setSelectionMode(QAbstractItemView::ContiguousSelection);
    sg->horizontalHeader()->setSectionResizeMode(QHeaderView::Interactive);
    // A minimum of 1 lets the short subtotal and room rows fall below the default height of 26.
    sg->verticalHeader()->setMinimumSectionSize(1);
    sg->verticalHeader()->setDefaultSectionSize(26);

    labBikou = new QLabel(this);
    labBikou->setObjectName(QStringLiteral("labBikou"));
    labKJ_KWJ = new QLabel(this);
    labKJ_KWJ->setObjectName(QStringLiteral("labKJ_KWJ"));
    labKJ_KWJ->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    btnInsatu = new QPushButton(QStringLiteral("印刷"), this);
    btnInsatu->setObjectName(QStringLiteral("btnInsatu"));
    connect(btnInsatu, &QPushButton::clicked, this, &TfmCECL::btnInsatuClick);

    FormCreate();
    FormResize();
}

TfmCECL::~TfmCECL()
{
    if (fmCECL == this)
        fmCECL = nullptr;
}

void TfmCECL::FormCreate()
{
    initCecLGrid();
}

void TfmCECL::FormResize()
{
    const int w = width();
    const int h = height();
    // The grid fills the width within equal margins and leaves 70 pixels below for the notes and
    // the button. Both sizes are clamped at 0.
    sg->setGeometry(sg->x(), sg->y(), std::max(0, w - 2 * sg->x()), std::max(0, h - sg->y() - 70));
    labBikou->setGeometry(8, h - 64, w / 2 - 8, 18);
    labKJ_KWJ->setGeometry(w / 2, h - 64, w / 2 - 8, 18);
    btnInsatu->setGeometry(w - 96, h - 40, 88, 30);
}

void TfmCECL::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    FormResize();
}

void TfmCECL::setCecLColumn(int column, int width, const QString& caption)
{
    // Width and caption are kept so that startCecLGrid can write the captions again after clearing
    // the contents.
    columnWidths_[column] = width;
    columnCaptions_[column] = caption;
    sg->setColumnWidth(column, width);
    setCell(column, 0, caption);
}

void TfmCECL::initCecLGrid()
{
    int sum = 0;
    for (int c = 0; c < 20; ++c) {
        setCecLColumn(c, kGridColumns[c].width, QString::fromUtf8(kGridColumns[c].caption));
        sum += kGridColumns[c].width;
    }
    // Wider than the form: the form's width bounds the grid, which then scrolls sideways.
    sg->resize(sum + 20 + 2 * sg->frameWidth(), sg->height());
    FormResize();
    // This height is the reference for short rows and for printedRowHeight.
    defaultRowHeight_ = sg->verticalHeader()->defaultSectionSize();
}

QString TfmCECL::cell(int column, int row) const
{
    const QTableWidgetItem* item = sg->item(row, column);
    return item ? item->text() : QString();
}

void TfmCECL::setCell(int column, int row, const QString& text)
{
    // Writing past the last row grows the grid rather than dropping the text.
    ensureRows(row + 1);
    QTableWidgetItem* item = sg->item(row, column);
    if (!item) {
        item = new QTableWidgetItem(text);
        sg->setItem(row, column, item);
    } else {
        item->setText(text);
    }
}

void TfmCECL::ensureRows(int count)
{
    // The grid only grows here, never shrinks.
    if (sg->rowCount() < count)
        sg->setRowCount(count);
}

int TfmCECL::rowCount() const
{
    return sg->rowCount();
}

int TfmCECL::rowHeight(int row) const
{
    return sg->rowHeight(row);
}

int TfmCECL::countKiguRows(const std::vector<const luxData*>& rows, int row)
{
    // Counts the luminaire rows (kind 1) after row up to the next room row. Null entries count as
    // kind -1 and are skipped. A room followed by kinds 1, 1, 10 gives 2.
    int count = 0;
    for (size_t k = size_t(row) + 1; k < rows.size(); ++k) {
        const int kind = rows[k] ? rows[k]->getKind() : -1;
        if (kind == 1)
            ++count;
        // A row that holds a room, with or without its own luminaire, starts the next room.
        if (kind == 0 || kind == 10)
            break;
    }
    return count;
}

// Writes area (4), power (10), power per area (11), annual energy (12), Et (17), Es (18) and Et/Es
// (19).
void TfmCECL::setTotalCells(int r, const QString& caption, const Sums& sums)
{
    setCell(1, r, caption);
    setCell(4, r, figure("0.0", sums.area));
    setCell(10, r, figure("0.0", sums.power));
    setCell(11, r, quotient("0.0", sums.power, sums.area));
    setCell(12, r, figure("0.0", sums.energy));
    setCell(17, r, figure("0.0", sums.et));
    setCell(18, r, figure("0.0", sums.es));
    setCell(19, r, quotient("0.00", sums.et, sums.es));
}

int TfmCECL::addFloorTotal(int row, const QString& floorText, const Sums& sums)
{
    // A subtotal takes three rows at 0.6 of the default height (26 gives 15 pixels), with the
    // caption in the middle one. It returns the row after them.
    ensureRows(row + 3);
    const int shortRow = int(0.6 * defaultRowHeight_);
    for (int i = 0; i < 3; ++i)
        sg->setRowHeight(row + i, shortRow);
    setTotalCells(row + 1, floorText + QStringLiteral(" 合計"), sums);
    return row + 3;
}

void TfmCECL::fillCecL(const std::vector<const luxData*>& rows, int n)
{
    // Entries 1 to n-1 are read and entry 0 is never used. Room rows start a block, and luminaire
    // rows add to the current room.
    startCecLGrid(n);
    CecLFill fill;
    // Starting from the dash, the first room's floor change writes no subtotal.
    fill.floor = kDash;
    for (int j = 1; j < n; ++j) {
        ensureRows(fill.row + 1);
        // Indices past the list act as null (kind -1) and are skipped.
        const luxData* line = j < int(rows.size()) ? rows[size_t(j)] : nullptr;
        const int kind = line ? line->getKind() : -1;
        // A row with a room and its own luminaire is a room carrying its first luminaire.
        if (kind == 0 || kind == 10)
            fillCecLRoom(fill, *line->getRoom(), countKiguRows(rows, j) + (kind == 10 ? 1 : 0));
        // A luminaire before any room has no room to charge: it is left out.
        if ((kind == 1 || kind == 10) && fill.roomRow >= 0)
            fillCecLKigu(fill, *line->getHinban());
    }
    // Even with no rooms, a subtotal captioned "--- 合計" and a grand total of zeros are written.
    finishCecL(fill);
}

void TfmCECL::startCecLGrid(int n)
{
    // clearContents removes the captions too, so they are written again from columnCaptions_. The
    // ten spare rows are trimmed in finishCecL.
    sg->clearContents();
    for (int c = 0; c < 20; ++c)
        setCell(c, 0, columnCaptions_[c]);
    sg->setRowCount(std::max(n, 0) + 10);
    // Heights follow this fill alone: a short subtotal row of an earlier fill
    // must not print a room row at half height.
    for (int r = 1; r < sg->rowCount(); ++r)
        sg->setRowHeight(r, defaultRowHeight_);
}

void TfmCECL::fillCecLRoom(CecLFill& fill, const roomData& room, int kigu)
{
    // A floor change first writes the previous floor's subtotal, and the room row moves below its
    // three rows.
    fill.row += 1;
    int& r = fill.row;
    if (room.floor != fill.floor) {
        if (fill.floor != kDash)
            r = addFloorTotal(r, fill.floor, fill.floorSums);
        fill.floor = room.floor;
        fill.floorSums = Sums();
    }
    fill.roomRow = r;
    fill.roomWN = 0;
    fill.roomEt = 0;
    fill.roomArea = room.calcArea();
    fill.roomHours = room.hours;
    fill.roomF = room.f;
    // Es = area × ws × hours × q1 × q2 / 1000. For example, 50 × 10 × 2500 × 1 × 1 / 1000 = 1250.
    fill.roomEs = fill.roomArea * room.ws * fill.roomHours * room.q1 * room.q2 / 1000;

    setCell(0, r, room.floor);
    setCell(1, r, room.roomName);
    setCell(2, r, figure("0", room.ws));
    setCell(3, r, figure("0", fill.roomHours));
    setCell(4, r, figure("0.0", fill.roomArea));
    setCell(14, r, figure("0.00", fill.roomF));
    setCell(16, r, figure("0.00", room.q2));
    setCell(18, r, figure("0.0", fill.roomEs));

    fill.floorSums.area += fill.roomArea;
    fill.floorSums.es += fill.roomEs;
    fill.grand.area += fill.roomArea;
    fill.grand.es += fill.roomEs;

    // With one luminaire the row steps back, so that luminaire's fillCecLKigu writes on the room
    // row itself. With more, the room row is shortened and the first luminaire row below it is
    // captioned "(内訳)".
    if (kigu == 1) {
        r -= 1;
    } else if (kigu > 1) {
        sg->setRowHeight(r, int(0.8 * defaultRowHeight_));
        setCell(1, r + 1, QStringLiteral("(内訳)"));
    }
}

void TfmCECL::fillCecLKigu(CecLFill& fill, const hinbanData& p)
{
    fill.row += 1;
    const int r = fill.row;
    ensureRows(r + 1);
    sg->setRowHeight(r, defaultRowHeight_);
    // wn is count × input watts and et = hours × wn × F / 1000. For example, 4 × 40 = 160 W at
    // 2500 h and F 1 gives 400.
    const double wn = double(p.daisuuOverride) * p.inputWatts;
    const double et = fill.roomHours * wn * fill.roomF / 1000;
    fill.roomWN += wn;
    fill.roomEt += et;

    setCell(5, r, p.kigou);
    setCell(6, r, p.hinban);
    setCell(7, r, p.lampNameJp);
    setCell(8, r, figure("0.0", p.inputWatts));
    setCell(9, r, QString::number(p.daisuuOverride));
    setCell(10, r, figure("0.0", wn));
    setCell(15, r, QStringLiteral("1.00"));

    // The annual energy of the sums leaves out F; Et includes it.
    for (Sums* s : { &fill.floorSums, &fill.grand }) {
        s->power += wn;
        s->energy += fill.roomHours * wn / 1000;
        s->et += et;
    }

    // The room row is rewritten after each luminaire, so it holds the room's full totals once the
    // last one is done.
    const int room = fill.roomRow;
    setCell(10, room, figure("0.0", fill.roomWN));
    setCell(11, room, quotient("0.0", fill.roomWN, fill.roomArea));
    setCell(12, room, figure("0.0", fill.roomHours * fill.roomWN / 1000));
    setCell(17, room, figure("0.0", fill.roomEt));
    setCell(19, room, quotient("0.00", fill.roomEt, fill.roomEs));
}

void TfmCECL::finishCecL(CecLFill& fill)
{
    // The last floor's subtotal comes first, then the grand total. The row count is cut so the
    // grand total is the last row, which printCecLRow treats specially.
    const int r = addFloorTotal(fill.row + 1, fill.floor, fill.floorSums);
    setTotalCells(r, QStringLiteral(" 合計"), fill.grand);
    sg->setRowCount(r + 1);

    // These totals feed the summary box of the print.
    totalArea = fill.grand.area;
    totalPower = fill.grand.power;
    totalEnergy = fill.grand.energy;
    totalEt = fill.grand.et;
    totalEs = fill.grand.es;

    labBikou->setText(kBikou);
    // Et and Es are multiplied by 9760 and 0.001 (kJ to MJ). For example, Et 400 gives 3904.0.
    labKJ_KWJ->setText(QStringLiteral("(1)一次ｴﾈﾙｷﾞｰ換算値：") + QString::number(kPrimaryEnergy)
        + QStringLiteral("KJ/kWh   ") + QStringLiteral("ΣEt×(1)：") + figure("0.0", totalEt * kPrimaryEnergy * 0.001)
        + QStringLiteral("MJ  ") + QStringLiteral("ΣEs×(1)：") + figure("0.0", totalEs * kPrimaryEnergy * 0.001)
        + QStringLiteral("MJ  "));
}

int TfmCECL::getCecLRowKind(int row) const
{
    // Kind comes from the grid text: Ws with power is 2 (a room merged with its luminaire), Ws
    // alone 0, power alone 1, and neither 3 (blank, subtotal or out of range).
    if (row < 0 || row >= rowCount())
        return 3;
    const bool ws = !cell(2, row).isEmpty();
    const bool power = !cell(8, row).isEmpty();
    if (ws && power)
        return 2;
    if (ws)
        return 0;
    if (power)
        return 1;
    return 3;
}

double TfmCECL::estimateBlockHeight(int row) const
{
    const int kind = getCecLRowKind(row);
    // Print height in millimetres: 7 for a merged row, 3.5 for a shortened room row, plus 7 per
    // luminaire row. A blank row that ends the block adds 7; for example, 3.5 + 3·7 + 7 = 31.5.
    double h = kind == 2 ? 7 : (kind == 0 ? 3.5 : 0);
    for (int k = row + 1; k < rowCount(); ++k) {
        const int next = getCecLRowKind(k);
        if (next == 1) {
            h += 7;
        } else if (next == 3) {
            return h + 7;
        } else if (getCecLRowKind(k + 1) != 3) {
            return h;
        }
    }
    return h;
}

int TfmCECL::findCecLPageBreaks(double limit)
{
    // pageStarts_[p] is the first row of page p. Page 1 starts at row 1, because the caption row
    // is replaced by the printed bands.
    pageStarts_.assign(2, 0);
    pageStarts_[1] = 1;
    int k = 1;
    double sum = 0;
    // step is the number of 7 mm rows on a page, about 19.93. A block taller than a page is cut
    // every step rows, starting from row 1, then 20, and so on.
    const double step = limit / 7;
    auto setStart = [this](int page, int row) {
        if (int(pageStarts_.size()) <= page)
            pageStarts_.resize(size_t(page) + 1, 0);
        pageStarts_[size_t(page)] = row;
    };
    for (int j = 1; j < rowCount(); ++j) {
        const int kind = getCecLRowKind(j);
        if (kind != 0 && kind != 2)
            continue;
        int start = j;
        double h = estimateBlockHeight(j);
        if (sum + h > limit) {
            // A block that does not fit starts a new page, unless the page is
            // still empty (a block longer than a page then starts on it).
            if (sum > 0) {
                ++k;
                setStart(k, start);
            }
            sum = 0;
            while (h > limit) {
                ++k;
                start = kv::truncToInt(start + step);
                setStart(k, start);
                h -= 7 * step;
            }
            // The rows of a cut block are not scanned again.
            j = start;
        }
        sum += h;
    }
    ++k;
    setStart(k, rowCount());

    // The estimate takes a floor subtotal (three short rows) for one row and
    // leaves the grand total out, so a page of many floors can be taller than
    // the limit. Such a page is cut before its first row that does not fit,
    // so that nothing falls off the paper; pages that fit stay as they are.
    std::vector<int> fitted { 0, pageStarts_[1] };
    for (int p = 1; p < k; ++p) {
        double used = 0;
        for (int row = pageStarts_[size_t(p)]; row < pageStarts_[size_t(p) + 1]; ++row) {
            const double h = printedRowHeight(row);
            // The cut must lie past the page's own start, so a lone tall row never leaves an empty
            // page.
            if (used + h > limit && row > fitted.back()) {
                fitted.push_back(row);
                used = 0;
            }
            used += h;
        }
        fitted.push_back(pageStarts_[size_t(p) + 1]);
    }
    pageStarts_ = std::move(fitted);
    // The result is one more than the page count, because the last entry is the end row.
    return int(pageStarts_.size()) - 1;
}

double TfmCECL::printedRowHeight(int row) const
{
    // Shortened rows (subtotals and rooms with several luminaires) print 3.5 mm tall; all others
    // print 7.
    return rowHeight(row) < defaultRowHeight_ ? 3.5 : 7;
}

void TfmCECL::buildEdges()
{
    // edges_[c] is the left edge of print column c. The widths add up to 278, so edges_[19] is the
    // right end, 286 from the page edge.
    edges_[0] = 0;
    for (int c = 0; c < kPrintColumns; ++c)
        edges_[size_t(c) + 1] = edges_[size_t(c)] + kPrintWidths[c];
}

void TfmCECL::printCecLHeader(double x0, int page)
{
    // Only page 1 carries the title, the person and the date. Every page repeats the name and the
    // page number.
    if (page == 1) {
        ePaint->drawTextAt(147, 20, 13, 8, QStringLiteral("CEC/L計算表"));
        ePaint->drawTextAt(x0 + edge(9), 27, 8, 7, labTantou->text());
        ePaint->drawTextAt(x0 + edge(19), 27, 8, 9, QStringLiteral("作成日：") + txtDate->text());
    }
    ePaint->drawTextAt(x0, 27, 8, 7, labKenmei->text());
    ePaint->drawTextAt(x0 + edge(19), 13, 8, 9, QStringLiteral("P.") + QString::number(page));
}

double TfmCECL::printCecLBand(double x0, double y, int lines, const Band& texts)
{
    // A band is 3.5 per line, less 0.5 when it has several lines: 3 lines give 10.
    const double h = lines * 3.5 - (lines > 1 ? 0.5 : 0);
    ePaint->setLineWeight(1);
    for (int c = 0; c < kPrintColumns; ++c) {
        ePaint->drawLine(x0 + edge(c), y, x0 + edge(c), y + h);
        const double middle = x0 + (edge(c) + edge(c + 1)) / 2;
        const QString text = QString::fromUtf8(texts[size_t(c)]);
        if (lines == 1) {
            if (!text.isEmpty())
                ePaint->drawTextAt(middle, y + 2.6, 7, 8, text);
            continue;
        }
        const QStringList parts
            = kv::splitCommaText(TfmTau2012::replaceAll(text, QStringLiteral("#"), QStringLiteral(",")));
        for (int i = 0; i < parts.size(); ++i)
            if (!parts[i].isEmpty())
                ePaint->drawTextAt(middle, y + 2.8 * i, 7, 2, parts[i]);
    }
    ePaint->setLineWeight(6);
    // Thick rules mark the left end, the right end and the border before the CEC/L column.
    for (const double x : { x0, x0 + edge(19), x0 + edge(18) })
        ePaint->drawLine(x, y, x, y + h);
    ePaint->setLineWeight(1);
    return y + h;
}

double TfmCECL::printCecLRow(double x0, double y, int row)
{
    const double h = printedRowHeight(row);
    const bool last = row == rowCount() - 1;
    // The grand total row has its text lowered. Its last column stays empty, because the summary
    // box shows the ratio there.
    const double textY = last ? y + 3.7 : y + 0.2;
    ePaint->setLineWeight(1);
    for (int c = 0; c < kPrintColumns; ++c) {
        ePaint->drawLine(x0 + edge(c + 1), y, x0 + edge(c + 1), y + h);
        if (last && c == kPrintColumns - 1)
            continue;
        const QString text = cell(gridColumnOf(c), row);
        if (!text.isEmpty()) {
            // A value wider than its column (large totals) is written smaller to keep clear of the rules.
            const double height = kv::fitTextHeight(text, 7, edge(c + 1) - edge(c) - 1.2);
            // Floor, room, symbol and type start at the column's left edge; all other values end
            // at its right edge.
            if (c == 0 || c == 1 || c == 5 || c == 6)
                ePaint->drawTextAt(x0 + edge(c) + 0.4, textY, height, 1, text);
            else
                ePaint->drawTextAt(x0 + edge(c + 1) - 0.4, textY, height, 3, text);
        }
        // The lamp name goes below the type in print column 6. Names that split at 30 characters
        // become two 6-point lines.
        if (c == 6) {
            const QString lamp = cell(7, row);
            if (lamp.isEmpty())
                continue;
            TfmTau2012::NameLines lines;
            TfmTau2012::splitNameLines(30, lamp, lines);
            if (lines.line1.isEmpty()) {
                ePaint->drawTextAt(x0 + edge(6) + 0.4, y + 3.7, 7, 1, lamp);
            } else {
                ePaint->drawTextAt(x0 + edge(6) + 0.4, y + 2.8, 6, 1, lines.line1);
                ePaint->drawTextAt(x0 + edge(6) + 0.4, y + 4.4, 6, 1, lines.line2);
            }
        }
    }
    ePaint->drawLine(x0, y + h, x0 + edge(19), y + h);
    ePaint->setLineWeight(6);
    for (const double x : { x0, x0 + edge(19), x0 + edge(18) })
        ePaint->drawLine(x, y, x, y + h);
    ePaint->setLineWeight(1);
    return y + h;
}

int TfmCECL::drawCecLPages(const kv::NewPage& newPage)
{
    buildEdges();
    const double x0 = kLeft;
    ePaint->startPage();

    // Page breaks are computed from the grid as it is at each print.
    const int k = findCecLPageBreaks(kRowsPerPageMm);
    const int lastPage = k - 1;
    double y = 27;
    for (int p = 1; p <= lastPage; ++p) {
        y = 27;
        printCecLHeader(x0, p);
        const double right = x0 + edge(19);
        ePaint->setLineWeight(6);
        ePaint->drawLine(x0, y, right, y);
        y = printCecLBand(x0, y, 1, kBand1);
        ePaint->drawLine(x0, y, right, y);
        y = printCecLBand(x0, y, 3, kBand2);
        ePaint->setLineType(1);
        ePaint->drawLine(x0, y, right, y);
        ePaint->setLineType(0);
        y = printCecLBand(x0, y, 1, kBand3);
        ePaint->drawLine(x0, y, right, y);
        y = printCecLBand(x0, y, 2, kBand4);
        ePaint->drawLine(x0, y, right, y);
        ePaint->setLineWeight(6);
        ePaint->drawLine(x0, y, right, y);
        ePaint->setLineWeight(1);

        for (int row = pageStarts_[size_t(p)]; row < pageStarts_[size_t(p) + 1]; ++row)
            y = printCecLRow(x0, y, row);

        ePaint->setLineWeight(6);
        ePaint->drawLine(x0, y, right, y);
        ePaint->setLineWeight(1);
        ePaint->drawTextAt(x0, y + 0.5, 8, 1, kBikou);
        // A new page is asked for only between pages, and only when a callback is given.
        if (p != lastPage && newPage)
            newPage();
    }

    // The summary box under the grand total of the last page.
    ePaint->setLineWeight(6);
    // The summary box spans print columns 12 to 18, three 3.5 mm lines tall. Its labels at y − 7
    // sit at the top of the 7 mm grand total row.
    ePaint->drawRectangle(x0 + edge(12), y, x0 + edge(19), y + 10.5);
    ePaint->drawLine(x0 + edge(18), y, x0 + edge(18), y + 10.5);
    ePaint->setLineWeight(1);
    for (const int c : { 16, 17, 18 })
        ePaint->drawLine(x0 + edge(c), y, x0 + edge(c), y + 10.5);
    // Half a millimetre in from the box's thick left edge.
    ePaint->drawTextAt(x0 + edge(12) + 0.5, y + 0.4, 6, 1, QStringLiteral("(1)一次エネルギー換算値"));
    ePaint->drawTextAt(x0 + edge(16), y + 0.4, 8, 1, QStringLiteral("ΣEt×(1)"));
    ePaint->drawTextAt(x0 + edge(17), y + 0.4, 8, 1, QStringLiteral("ΣEs×(1)"));
    ePaint->drawTextAt(x0 + edge(16), y - 7 + 0.4, 8, 1, QStringLiteral("ΣEt"));
    ePaint->drawTextAt(x0 + edge(17), y - 7 + 0.4, 8, 1, QStringLiteral("ΣEs"));
    ePaint->drawTextAt(x0 + edge(18), y - 7 + 0.4, 8, 1, QStringLiteral("ΣEt/ΣEs"));
    y += 3.5;
    ePaint->drawTextAt(x0 + edge(14), y + 0.2, 8, 2, QString::number(kPrimaryEnergy));
    // Et and Es in MJ end at the right edge of print columns 16 and 17, shrunk to fit those
    // columns.
    for (const auto& [c, total] : { std::pair { 17, totalEt }, std::pair { 18, totalEs } }) {
        const QString t = figure("0.#", total * kPrimaryEnergy * 0.001);
        ePaint->drawTextAt(x0 + edge(c) - 0.4, y + 0.2, kv::fitTextHeight(t, 8, edge(c) - edge(c - 1) - 1.2), 3, t);
    }
    // The ratio is centred in the last column and shows "---" when the total Es is 0.
    ePaint->drawTextAt(x0 + (edge(18) + edge(19)) / 2 - 0.4, y + 0.2, 8, 3, quotient("0.#", totalEt, totalEs));
    y += 3.5;
    ePaint->drawTextAt(x0 + edge(16) - 0.4, y + 0.2, 8, 3, QStringLiteral("KJ/kWh"));
    ePaint->drawTextAt(x0 + edge(17) - 0.4, y + 0.2, 8, 3, QStringLiteral("MJ"));
    ePaint->drawTextAt(x0 + edge(18) - 0.4, y + 0.2, 8, 3, QStringLiteral("MJ"));
    return lastPage;
}

void TfmCECL::printCecL()
{
    // The callback passes on the printer's new-page function, so the grid can span several
    // landscape pages.
    kv::printPages(this, QPageLayout::Landscape, [this](const kv::NewPage& newPage) { drawCecLPages(newPage); });
}

void TfmCECL::btnInsatuClick()
{
    printCecL();
}
