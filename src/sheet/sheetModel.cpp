// SPDX-License-Identifier: GPL-3.0-or-later
// The calculation sheet without its window: cells, row records, recalculation.
#include "sheet/sheetModel.h"

#include "sheet/sheetCellRules.h"

#include "core/haikouTool.h"
#include "core/inputRules.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"
#include "platform/gui/dialogs.h"

#include <QElapsedTimer>
#include <QScopedValueRollback>

#include <cmath>
#include <optional>
#include <stdexcept>
#include <utility>

using namespace kv::sheetcells;

namespace {

const QString kUp = QStringLiteral("↑");

// A count raised to the next whole number; a value a rounding step above a
// whole number stays that number.
int raiseCount(double n)
{
    if (!std::isfinite(n))
        return 0;
    return kv::truncToInt(std::ceil(n - 1e-9));
}

// A computed count raised to the next whole number; "---" when it is not a
// number or does not fit a count.
QString countText(double n)
{
    return kv::isShowableCount(n) ? QString::number(raiseCount(n)) : kv::unshowableCountText();
}

// A number of lamps with its column's mask; "---" beside a count that cannot be shown.
QString lampTotalText(const QString& mask, double lamps)
{
    return kv::isShowableCount(lamps) ? kv::formatFloat(mask, lamps) : kv::unshowableCountText();
}

// The room index of a room, 0 when it cannot be calculated.
double roomIndexOf(const roomData& room)
{
    return isUsableRoom(room) ? room.calcRoomIndex() : 0;
}

// A column that shows the room of a room row (its notes included).
bool showsRoom(int c)
{
    const kv::ColumnDef* def = kv::columnDef(c);
    return def && (def->mirror == SheetColumns::Mirror::Room || def->mirror == SheetColumns::Mirror::Notes);
}

// A room column a luminaire row below its room marks with an arrow: every
// room column but the room's name texts.
bool takesRoomArrow(int c)
{
    const kv::ColumnDef* def = kv::columnDef(c);
    return def && def->mirror == SheetColumns::Mirror::Room && c != SheetColumns::ColFloor
        && c != SheetColumns::ColRoomName;
}

} // namespace

SheetModel::CellRow::CellRow(const CellRow& other)
    : number_(other.number_)
    , rest_(other.rest_ ? std::make_unique<std::array<QString, ColumnCount>>(*other.rest_) : nullptr)
{
}

SheetModel::CellRow& SheetModel::CellRow::operator=(const CellRow& other)
{
    if (this != &other) {
        number_ = other.number_;
        rest_ = other.rest_ ? std::make_unique<std::array<QString, ColumnCount>>(*other.rest_) : nullptr;
    }
    return *this;
}

const QString& SheetModel::CellRow::at(int col) const
{
    static const QString empty;
    if (col == ColNumber)
        return number_;
    return rest_ ? (*rest_)[static_cast<size_t>(col)] : empty;
}

QString& SheetModel::CellRow::ref(int col)
{
    if (col == ColNumber)
        return number_;
    if (!rest_)
        rest_ = std::make_unique<std::array<QString, ColumnCount>>();
    return (*rest_)[static_cast<size_t>(col)];
}

bool SheetModel::CellRow::clear()
{
    bool any = !number_.isEmpty();
    number_.clear();
    if (rest_) {
        for (QString& c : *rest_) {
            any = any || !c.isEmpty();
            c.clear();
        }
    }
    return any;
}

SheetModel::SheetModel(QObject* parent)
    : QAbstractTableModel(parent)
{
    cells_.resize(kNewRowCount);
    rows_.push_back(std::make_unique<luxData>());
    syncRowList();
    numberRows();
}

SheetModel::~SheetModel() = default;

int SheetModel::columnWidth(int col)
{
    const kv::ColumnDef* def = kv::columnDef(col);
    return def ? def->width : 0;
}

QString SheetModel::columnCaption(int col)
{
    return kv::columnCaption(col);
}

QString SheetModel::hangDownMessage()
{
    return kv::refusedInputMessage(kv::InputKind::HangDown);
}

// ---- Cells ------------------------------------------------------------

void SheetModel::setGridRowCount(int count)
{
    count = std::max(count, 1);
    const int old = gridRowCount();
    if (count == old)
        return;
    if (count > old) {
        // What can fail is done before the grid hears of the rows.
        cells_.reserve(size_t(count));
        beginInsertRows({}, old - 1, count - 2);
        cells_.resize(count);
        endInsertRows();
    } else {
        beginRemoveRows({}, count - 1, old - 2);
        cells_.resize(count);
        endRemoveRows();
    }
}

QString SheetModel::cell(int col, int row) const
{
    if (col < 0 || col >= ColumnCount || row < 0 || row >= gridRowCount())
        return {};
    return cells_[row].at(col);
}

void SheetModel::setCell(int col, int row, const QString& text)
{
    if (col < 0 || col >= ColumnCount || row < 0 || row >= gridRowCount())
        return;
    if (cells_[row].at(col) == text)
        return;
    cells_[row].ref(col) = text;
    cellChanged(col, row);
}

void SheetModel::clearRow(int row)
{
    if (row < 1 || row >= gridRowCount())
        return;
    if (!cells_[row].clear())
        return;
    if (batch_ > 0) {
        cellChanged(ColNumber, row);
        return;
    }
    emit dataChanged(index(row - 1, ColNumber), index(row - 1, ColumnCount - 1));
}

void SheetModel::insertGridRows(int row, int count)
{
    if (count <= 0)
        return;
    row = std::clamp(row, 1, gridRowCount());
    // What can fail is done before the grid hears of the rows: between the
    // two notifications nothing allocates.
    const bool records = row <= recordCount();
    std::vector<std::unique_ptr<luxData>> fresh;
    if (records) {
        fresh.reserve(static_cast<size_t>(count));
        for (int i = 0; i < count; ++i)
            fresh.push_back(std::make_unique<luxData>());
        rows_.reserve(rows_.size() + size_t(count));
    }
    cells_.reserve(cells_.size() + size_t(count));
    beginInsertRows({}, row - 1, row - 1 + count - 1);
    cells_.insert(cells_.begin() + row, count, {});
    if (records)
        rows_.insert(rows_.begin() + row, std::make_move_iterator(fresh.begin()), std::make_move_iterator(fresh.end()));
    endInsertRows();
}

bool SheetModel::roomForRows(int row, int count) const
{
    const int used = countUsedRows();
    const int last = row < used ? used - 1 + count : row + count - 1;
    return last <= kv::kMaxSheetRows;
}

void SheetModel::dropRowsPastTheLast()
{
    if (gridRowCount() > kv::kMaxGridRows && countUsedRows() <= kv::kMaxGridRows) {
        setGridRowCount(kv::kMaxGridRows);
        if (recordCount() > kv::kMaxGridRows)
            rows_.resize(static_cast<size_t>(kv::kMaxGridRows));
    }
}

void SheetModel::removeGridRows(int row, int count)
{
    if (row < 1 || row >= gridRowCount())
        return;
    count = std::min(count, gridRowCount() - row);
    if (count <= 0)
        return;
    beginRemoveRows({}, row - 1, row - 1 + count - 1);
    cells_.erase(cells_.begin() + row, cells_.begin() + row + count);
    if (row < recordCount()) {
        const int n = std::min(count, recordCount() - row);
        rows_.erase(rows_.begin() + row, rows_.begin() + row + n);
    }
    endRemoveRows();
}

void SheetModel::cellChanged(int col, int row)
{
    if (row < 1)
        return;
    if (batch_ > 0) {
        dirtyTop_ = dirtyTop_ < 0 ? row : std::min(dirtyTop_, row);
        dirtyBottom_ = std::max(dirtyBottom_, row);
        return;
    }
    const QModelIndex i = index(row - 1, col);
    emit dataChanged(i, i);
}

void SheetModel::beginBatch()
{
    ++batch_;
}

void SheetModel::endBatch()
{
    if (batch_ == 0 || --batch_ > 0)
        return;
    if (dirtyTop_ >= 1 && dirtyTop_ < gridRowCount()) {
        const int bottom = std::min(dirtyBottom_, gridRowCount() - 1);
        emit dataChanged(index(dirtyTop_ - 1, ColNumber), index(bottom - 1, ColumnCount - 1));
    }
    dirtyTop_ = dirtyBottom_ = -1;
}

double SheetModel::cellReal(int col, int row) const
{
    return kv::parseRealDef(half(cell(col, row)), 0);
}

// ---- Row list -----------------------------------------------------------

luxData* SheetModel::record(int row)
{
    return row >= 0 && row < recordCount() ? rows_[row].get() : nullptr;
}

const luxData* SheetModel::record(int row) const
{
    return row >= 0 && row < recordCount() ? rows_[row].get() : nullptr;
}

void SheetModel::setRecord(int row, const luxData& source)
{
    if (luxData* r = record(row))
        r->copyFrom(source);
}

void SheetModel::syncRowList()
{
    while (recordCount() < gridRowCount())
        rows_.push_back(std::make_unique<luxData>());
}

void SheetModel::numberRows()
{
    const Batch batch(*this);
    for (int r = 1; r < gridRowCount(); ++r)
        setCell(ColNumber, r, QString::number(r));
}

int SheetModel::getRowKind(int row) const
{
    const luxData* r = record(row);
    return r ? r->getKind() : RowBeyond;
}

int SheetModel::findRoomRow(int row) const
{
    for (int i = std::min(row, recordCount() - 1); i >= 1; --i) {
        if (rows_[i]->hasRoom())
            return i;
    }
    return -1;
}

int SheetModel::countUsedRows() const
{
    return kv::countUsedRows(recordCount(), [this](int r) { return rows_[r]->getKind(); });
}

QHash<QString, int> SheetModel::symbolCounts() const
{
    QHash<QString, int> counts;
    for (int r = 1; r < gridRowCount(); ++r) {
        const QString& symbol = cells_[r].at(ColKigou);
        if (!symbol.isEmpty())
            ++counts[symbol];
    }
    return counts;
}

// ---- Sheet operations -------------------------------------------------

void SheetModel::newSheet()
{
    // The new sheet is made before the grid hears of the reset, so that
    // nothing between the two notifications can fail.
    std::vector<std::unique_ptr<luxData>> rows;
    rows.reserve(kNewRowCount);
    for (int r = 0; r < kNewRowCount; ++r)
        rows.push_back(std::make_unique<luxData>());
    std::vector<CellRow> cells(kNewRowCount);
    for (int r = 1; r < kNewRowCount; ++r)
        cells[size_t(r)].ref(ColNumber) = QString::number(r);
    beginResetModel();
    rows_.swap(rows);
    cells_.swap(cells);
    priceInNotes_ = 0;
    teikaLabel_.clear();
    forgetEdits();
    endResetModel();
    emit teikaLabelChanged(teikaLabel_);
}

void SheetModel::takeSheet(SheetModel& other)
{
    beginResetModel();
    cells_.swap(other.cells_);
    rows_.swap(other.rows_);
    std::swap(priceInNotes_, other.priceInNotes_);
    std::swap(teikaLabel_, other.teikaLabel_);
    forgetEdits();
    endResetModel();
    emit teikaLabelChanged(teikaLabel_);
}

void SheetModel::forgetEdits()
{
    hangDownWarnedRow_ = -1;
    heldHangDownRow_ = -1;
    lastEditCol_ = lastEditRow_ = -1;
    editStart_ = {};
}

void SheetModel::refreshSheet()
{
    refreshSheet({});
}

bool SheetModel::refreshSheet(const std::function<bool(qint64 done, qint64 total)>& progress)
{
    const Batch batch(*this);
    const int records = recordCount();
    if (records <= kNewRowCount - 1) {
        setGridRowCount(kNewRowCount);
        syncRowList();
    } else {
        setGridRowCount(records);
    }
    const int used = countUsedRows();
    // The room row above each row is followed on the way down, so that no row
    // looks for it again: the redraw takes time in proportion to the rows.
    int roomRow = -1;
    QElapsedTimer clock;
    clock.start();
    for (int r = 1; r < used; ++r) {
        if (progress && r % 64 == 0 && clock.elapsed() >= 20) {
            clock.restart();
            if (!progress(r, used))
                return false;
        }
        clearRow(r);
        setCell(ColNumber, r, QString::number(r));
        showRoomCells(r);
        if (rows_[r]->hasRoom())
            roomRow = r;
        showKiguCells(r, roomRow);
    }
    recalcRoom(used - 1);
    if (priceInNotes_ == 1)
        showTeikaTotal();
    return true;
}

void SheetModel::showRoomCells(int r)
{
    const luxData* rec = record(r);
    if (!rec)
        return;
    if (!rec->hasRoom()) {
        if (rec->hasKigu()) {
            for (int c = 0; c < ColumnCount; ++c)
                if (takesRoomArrow(c))
                    setCell(c, r, kUp);
        }
        return;
    }
    const roomData& room = *rec->getRoom();
    const double k = roomIndexOf(room);
    setCell(ColFloor, r, room.floor);
    setCell(ColRoomName, r, room.roomName);
    setCell(ColRoomIndex, r, masked(ColRoomIndex, k));
    setCell(ColWidth, r, masked(ColWidth, room.width));
    setCell(ColDepth, r, masked(ColDepth, room.depth));
    setCell(ColArea, r, masked(ColArea, room.calcArea()));
    setCell(ColHeight, r, masked(ColHeight, room.height));
    setCell(ColWorkPlane, r, masked(ColWorkPlane, room.workPlane));
    setCell(ColCeiling, r, masked(ColCeiling, room.ceilingReflectance));
    setCell(ColWall, r, masked(ColWall, room.wallReflectance));
    setCell(ColFloorRefl, r, masked(ColFloorRefl, room.floorReflectance));
    setCell(ColCondition, r, room.formatConditionText());
    if (!(priceInNotes_ == 1 && rec->hasKigu()))
        setCell(ColNotes, r, room.remarks);
    if (room.width == 0)
        setCell(ColWidth, r, {});
    if (room.depth == 0)
        setCell(ColDepth, r, {});
    if (room.height == 0)
        setCell(ColHeight, r, {});
    if (k == 0)
        setCell(ColRoomIndex, r, {});
    recalcRoom(r - 1);
}

void SheetModel::showRoomDerived(int col, int r)
{
    const luxData* rec = record(r);
    if (!rec)
        return;
    if (!rec->hasRoom()) {
        setCell(ColCondition, r, kUp);
        return;
    }
    const roomData& room = *rec->getRoom();
    setCell(ColRoomIndex, r, masked(ColRoomIndex, roomIndexOf(room)));
    setCell(ColArea, r, masked(ColArea, room.calcArea()));
    setCell(ColCondition, r, room.formatConditionText());
    if (col != ColCeiling)
        setCell(ColCeiling, r, masked(ColCeiling, room.ceilingReflectance));
    if (col != ColWall)
        setCell(ColWall, r, masked(ColWall, room.wallReflectance));
    if (col != ColFloorRefl)
        setCell(ColFloorRefl, r, masked(ColFloorRefl, room.floorReflectance));
    recalcRoom(r - 1);
}

void SheetModel::clearRoomCells(int r)
{
    for (int c = 0; c < ColumnCount; ++c)
        if (showsRoom(c))
            setCell(c, r, {});
}

void SheetModel::showKiguCells(int r)
{
    showKiguCells(r, findRoomRow(r));
}

void SheetModel::showKiguCells(int r, int b)
{
    luxData* rec = record(r);
    if (!rec)
        return;
    // An empty row is read without making a product record for it.
    setCell(ColKigou, r, std::as_const(*rec).getHinban()->kigou);
    if (!rec->hasKigu())
        return;
    hinbanData& p = *rec->getHinban();
    setCell(ColHinban, r, p.hinban);
    setCell(ColLamp, r, p.lampName + QLatin1Char('x') + QString::number(p.lampCount));
    setCell(ColLumens, r, masked(ColLumens, p.lumens));
    setCell(ColHangDown, r, p.hangDown > 0 ? masked(ColHangDown, p.hangDown) : QString());
    setCell(ColTargetLux, r, QString::number(p.targetLux));
    setCell(ColDaisuuOverride, r, p.daisuuOverrideText);
    if (priceInNotes_ != 1)
        setCell(ColNotes, r, p.remarks);
    if (p.targetLux == 0)
        setCell(ColTargetLux, r, {});
    else
        // A loaded luminaire shows its stored count without a leading zero.
        setCell(ColLampTotal, r, lampTotalText(QStringLiteral("##.#"), p.lampTotal));
    if (b < 0)
        return;
    const roomData& room = *record(b)->getRoom();
    if (!isUsableRoom(room))
        return;
    TeHaikou& haikou = engine();
    haikou.setRoom(room);
    setCell(ColHosyuritu, r, masked(ColHosyuritu, haikou.calcMaintenanceFactor(p)));
    setCell(ColRitu, r, masked(ColRitu, haikou.calcUtilisationFactor(p)));
    setCell(ColDaisuu, r, countText(haikou.calcRequiredCount(room, p, p.targetLux)));
}

bool SheetModel::isCellEditable(int col, int row) const
{
    if (col < 0 || col >= ColumnCount || row < 1)
        return false;
    const int cls = editClassOf(col);
    switch (getRowKind(row)) {
    case RowRoomKigu:
    case RowRoom:
        // The utilisation factor shows the product's own where it has one;
        // it is changed where the product is registered, never typed over
        // here, where nothing would take it.
        return cls != Computed;
    case RowKigu:
        return cls == KiguInput;
    default:
        return cls != Computed;
    }
}

void SheetModel::normalizeCell(int col, int row)
{
    if (col == ColNumber || col == ColKigou || col == ColNotes)
        return;
    if (!isCellEditable(col, row))
        return;
    const QString t = cell(col, row);
    const QString h = half(t);
    if (h != t)
        setCell(col, row, h);
}

// ---- Recalculation ----------------------------------------------------------

int SheetModel::getEffectiveDaisuu(int r) const
{
    return kv::effectiveCount(cell(ColDaisuuOverride, r), cell(ColDaisuu, r));
}

void SheetModel::showMessage(const QString& text)
{
    // A message raised while the previous one is still up is not stacked.
    if (inMessage_)
        return;
    // However the message ends, the next one is shown again.
    const QScopedValueRollback shown(inMessage_, true);
    if (message_)
        message_(text);
    else
        kv::messageBox(text);
}

TeHaikou& SheetModel::engine()
{
    // Each program creates the engine before anything reaches the sheet; a
    // sheet without it is a fault of the program, said in every build.
    if (!eHaikou)
        throw std::logic_error("the photometric engine was not created before the sheet");
    return *eHaikou;
}

int SheetModel::blockEnd(int b) const
{
    // The block runs to the next room row. The rows after the last used one
    // hold nothing, so the block may run over them instead of counting the
    // used rows from the sheet's end for every block.
    const int records = recordCount();
    int end = b + 1;
    while (end < records && !rows_[size_t(end)]->hasRoom())
        ++end;
    return end;
}

void SheetModel::showUnusableRoom(int b, int end)
{
    const roomData& room = *rows_[size_t(b)]->getRoom();
    setCell(ColArea, b, kDash);
    setCell(ColRoomIndex, b, kDash);
    setCell(ColLux, b, kDash);
    if (room.calcArea() > 0)
        setCell(ColArea, b, masked(ColArea, room.calcArea()));
    for (int r = b; r < end; ++r) {
        if (!rows_[size_t(r)]->hasKigu())
            continue;
        setCell(ColDaisuu, r, kDash);
        setCell(ColLux, r, kDash);
        setCell(ColRitu, r, kDash);
    }
}

bool SheetModel::takeHangDown(int r, const roomData& room, double& h2)
{
    // Full-width digits of a hang-down height count as in every other cell.
    h2 = hangDownOf(half(cell(ColHangDown, r)));
    if (!hangDownFits(h2, room)) {
        // Nothing is said while a value is being typed: every key reaches its
        // cell, and the message comes when the edit ends.
        if (editUnderWay()) {
            heldHangDownRow_ = r;
            return false;
        }
        // Once per bad entry: the same row stays quiet until its value is right again.
        if (hangDownWarnedRow_ != r) {
            hangDownWarnedRow_ = r;
            showMessage(hangDownMessage());
        }
        return false;
    }
    if (hangDownWarnedRow_ == r)
        hangDownWarnedRow_ = -1;
    if (heldHangDownRow_ == r)
        heldHangDownRow_ = -1;
    return true;
}

bool SheetModel::recalcKiguRow(int r, int b, const roomData& room)
{
    hinbanData& p = *rows_[size_t(r)]->getHinban();
    double h2 = 0;
    if (!takeHangDown(r, room, h2))
        return false;
    TeHaikou& haikou = engine();
    haikou.setRoomRaised(room, h2);
    const double e = cellReal(ColTargetLux, r);
    const double areaText = kv::parseRealDef(cell(ColArea, b), 0);
    const double u = haikou.calcUtilisationFactor(p);
    const double m = haikou.calcMaintenanceFactor(p);
    setCell(ColRitu, r, masked(ColRitu, u));
    setCell(ColHosyuritu, r, masked(ColHosyuritu, m));
    p.hangDown = h2;
    p.lightSourceHeight = room.height - room.workPlane - h2;
    p.targetLux = kv::truncToInt(e);
    p.daisuuOverrideText = half(cell(ColDaisuuOverride, r));
    setCell(ColSourceHeight, r, masked(ColSourceHeight, p.lightSourceHeight));
    // An own utilisation factor of exactly 0 brings no light to the working
    // plane: no count follows from it and no illuminance, so its cells show
    // dashes. Like any row that cannot be computed it stops the block: the
    // rows below keep their cells rather than take figures worked out past a
    // row that has none.
    if (p.ownRitu == 0) {
        setCell(ColDaisuu, r, kDash);
        setCell(ColLux, r, kDash);
        setCell(ColRitu, r, kDash);
        p.daisuuOverride = getEffectiveDaisuu(r);
        return false;
    }
    // A luminaire without photometry, flux or maintenance factor gets 0
    // from the engine, and the cells show that 0.
    bool countShown = true;
    if (e > 0) {
        const double n = haikou.calcRequiredCount(room, p, e);
        p.lampTotal = p.lampCount * n;
        countShown = kv::isShowableCount(n);
        setCell(ColDaisuu, r, countText(n));
        // The lamps of a count that cannot be shown cannot be shown either.
        setCell(ColLampTotal, r, countShown ? masked(ColLampTotal, p.lampTotal) : kv::unshowableCountText());
    } else {
        setCell(ColDaisuu, r, {});
        setCell(ColLampTotal, r, {});
    }
    const int count = getEffectiveDaisuu(r);
    p.daisuuOverride = count;
    // Without a count of its own the row has no count to give an illuminance for.
    const bool noCount = !countShown && count == 0 && cell(ColDaisuuOverride, r) != u"0";
    if (areaText > 0)
        setCell(
            ColLux, r, noCount ? kv::unshowableCountText() : countText(haikou.calcAverageIlluminance(room, p, count)));
    return true;
}

void SheetModel::recalcRoom(int a)
{
    emit recalculated();
    emit ceclEnabled(true);
    const int b = findRoomRow(a);
    if (b < 0) {
        emit ceclEnabled(false);
        return;
    }
    const int end = blockEnd(b);
    const roomData& room = *rows_[size_t(b)]->getRoom();
    if (!isUsableRoom(room)) {
        {
            const Batch batch(*this);
            showUnusableRoom(b, end);
        }
        emit ceclEnabled(false);
        return;
    }
    const Batch batch(*this);
    // A row that cannot be computed stops the block: the rows below keep their cells.
    for (int r = b; r < end; ++r) {
        if (rows_[size_t(r)]->hasKigu() && !recalcKiguRow(r, b, room))
            break;
    }
}

int SheetModel::makeBunpuList(int a, eList& layout, const std::function<void(hinbanData&)>& giveIesLines)
{
    const int b = findRoomRow(a);
    if (b < 0)
        return 0;
    layout.clearHinban(1);
    layout.clearKigu();
    layout.clearKabe();
    layout.setRoom(*rows_[b]->getRoom());
    const int last = countUsedRows();
    int added = 0;
    for (int r = b; r < last; ++r) {
        const int kind = rows_[r]->getKind();
        if (r > b && kv::isRoomKind(kind))
            break;
        if (!kv::isKiguKind(kind))
            continue;
        hinbanData& p = *rows_[r]->getHinban();
        if (p.ownRitu > 0) {
            showMessage(p.hinban + QStringLiteral(" は照明率のみでの登録なので\r\n分布の作成はできません"));
            continue;
        }
        p.daisuuOverride = getEffectiveDaisuu(r);
        auto copy = std::make_unique<hinbanData>();
        copy->copyProduct(p);
        if (giveIesLines)
            giveIesLines(*copy);
        layout.addHinban(std::move(copy));
        ++added;
    }
    return added;
}

// ---- Notes column ---------------------------------------------------------

void SheetModel::showTeikaTotal()
{
    priceInNotes_ = 1;
    {
        const Batch batch(*this);
        const int used = countUsedRows();
        double sum = 0;
        for (int r = 1; r < used; ++r) {
            if (!rows_[r]->hasKigu())
                continue;
            const double value = double(rows_[r]->getTeika()) * getEffectiveDaisuu(r);
            setCell(ColNotes, r, kv::formatFloat(QStringLiteral("\\#,##0"), value));
            sum += value;
        }
        teikaLabel_ = QStringLiteral("定価見積合計：\\") + kv::formatFloat(QStringLiteral("#,###"), sum)
            + QStringLiteral("  (※本体価格のみ）");
    }
    emit teikaLabelChanged(teikaLabel_);
}

void SheetModel::showNotesColumn()
{
    priceInNotes_ = 0;
    teikaLabel_.clear();
    {
        const Batch batch(*this);
        const int used = countUsedRows();
        for (int r = 1; r < used; ++r)
            setCell(ColNotes, r, rows_[r]->getHinbanNote());
    }
    emit teikaLabelChanged(teikaLabel_);
}

// ---- Item model -----------------------------------------------------------

int SheetModel::rowCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : gridRowCount() - 1;
}

int SheetModel::columnCount(const QModelIndex& parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant SheetModel::data(const QModelIndex& index, int role) const
{
    if (!index.isValid())
        return {};
    const int row = index.row() + 1;
    const int col = index.column();
    switch (role) {
    case Qt::DisplayRole:
    case Qt::EditRole:
        return cell(col, row);
    case Qt::TextAlignmentRole:
        if (col <= ColLamp || (col == ColNotes && priceInNotes_ == 0))
            return QVariant::fromValue(Qt::Alignment(Qt::AlignLeft | Qt::AlignVCenter));
        return QVariant::fromValue(Qt::Alignment(Qt::AlignRight | Qt::AlignVCenter));
    default:
        return {};
    }
}

bool SheetModel::setData(const QModelIndex& index, const QVariant& value, int role)
{
    if (!index.isValid() || role != Qt::EditRole)
        return false;
    setCell(index.column(), index.row() + 1, value.toString());
    return true;
}

QVariant SheetModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (role != Qt::DisplayRole)
        return {};
    if (orientation == Qt::Horizontal)
        return columnCaption(section);
    return QString::number(section + 1);
}

Qt::ItemFlags SheetModel::flags(const QModelIndex& index) const
{
    if (!index.isValid())
        return Qt::NoItemFlags;
    Qt::ItemFlags f = Qt::ItemIsEnabled | Qt::ItemIsSelectable;
    if (isCellEditable(index.column(), index.row() + 1))
        f |= Qt::ItemIsEditable;
    return f;
}
