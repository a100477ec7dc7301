// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet's edits: a text typed into a cell, judged when its edit ends,
// taken back when it is refused or abandoned.
#include "sheet/sheetModel.h"

#include "core/inputRules.h"
#include "sheet/sheetCellRules.h"

#include <optional>
#include <utility>

using namespace kv::sheetcells;

namespace {

// The area as typing shows it: the shortest form of the real, by the
// column's mask where that form would need an exponent.
QString typedAreaText(double area)
{
    QString shortest = kv::formatReal(area);
    if (!std::isfinite(area) || shortest.contains(u'E'))
        return masked(SheetColumns::ColArea, area);
    return shortest;
}

// A column the room row types into its room.
bool isRoomColumn(int c)
{
    const kv::ColumnDef* def = kv::columnDef(c);
    return def && def->edit == SheetColumns::RoomInput;
}

// The room a value typed into a room row goes into: one not registered yet
// starts from the room defaults without a size.
roomData asTyped(roomData room)
{
    if (room.registered != 1)
        room.resetWithoutSize();
    return room;
}

} // namespace

// ---- Input ---------------------------------------------------------------

QString SheetModel::editRefusal(int c, int r, const QString& text) const
{
    const std::optional<kv::InputKind> kind = kv::columnInputKind(c);
    if (!kind)
        return {};
    const QString typed = half(text);
    QString message = kv::typedRefusal(*kind, typed);
    const luxData* rec = record(r);
    if (!message.isEmpty() || !rec)
        return message;
    if (c == ColHangDown) {
        const int b = findRoomRow(r);
        if (rec->hasKigu() && b >= 0 && !hangDownFits(hangDownOf(typed), *rows_[size_t(b)]->getRoom()))
            return hangDownMessage();
        return {};
    }
    if (c != ColWidth && c != ColDepth && c != ColHeight && c != ColWorkPlane)
        return {};
    // A size of the room must leave room for the luminaires that hang in its
    // block (those below an empty row typed into join it); one that hung too
    // low already stays.
    const bool started = isEditing(c, r) && editStart_.record;
    const roomData before = asTyped(started ? *editStart_.record->getRoom() : *rec->getRoom());
    roomData after = asTyped(*rec->getRoom());
    const double v = kv::parseRealDef(typed, 0);
    switch (c) {
    case ColWidth:
        after.width = v;
        break;
    case ColDepth:
        after.depth = v;
        break;
    case ColHeight:
        after.height = v;
        break;
    default:
        after.workPlane = v;
        break;
    }
    for (int k = r, end = blockEnd(r); k < end; ++k) {
        if (!rows_[size_t(k)]->hasKigu())
            continue;
        const double h2 = hangDownOf(half(cell(ColHangDown, k)));
        if (!hangDownFits(h2, after) && hangDownFits(h2, before))
            return hangDownMessage();
    }
    return {};
}

void SheetModel::beginEditText(int c, int r)
{
    editStart_ = {};
    heldHangDownRow_ = -1;
    // The edit follows its cell when rows come or go above it.
    if (r >= 1 && r < gridRowCount())
        editStart_.cell = index(r - 1, c);
    editStart_.row = r;
    if (r >= 0 && r < gridRowCount())
        editStart_.rowCells = cells_[size_t(r)];
    if (const luxData* rec = record(r))
        editStart_.record = std::make_unique<luxData>(*rec);
    // A column with a range can refuse an edit and go back: the values typed
    // on the way may have reached the whole block.
    if (!kv::columnInputKind(c))
        return;
    editStart_.cells = cells_;
    editStart_.records.reserve(rows_.size());
    for (const auto& rec : rows_)
        editStart_.records.push_back(*rec);
}

bool SheetModel::isEditing(int c, int r) const
{
    const QPersistentModelIndex& at = editStart_.cell;
    return at.isValid() && at.column() == c && at.row() + 1 == r;
}

bool SheetModel::editUnderWay() const
{
    return editStart_.cell.isValid();
}

void SheetModel::restoreEditStart(const EditStart& start)
{
    beginBatch();
    const bool unmoved = start.cell.isValid() && start.cell.row() + 1 == start.row;
    if (!start.cells.empty() && unmoved && start.cells.size() == cells_.size()
        && start.records.size() == rows_.size()) {
        // The sheet as it was when the edit began: the cells, and the records
        // the values typed on the way went into.
        for (int row = 0; row < gridRowCount(); ++row)
            for (int col = 0; col < ColumnCount; ++col)
                setCell(col, row, start.cells[size_t(row)].at(col));
        for (size_t i = 0; i < rows_.size(); ++i)
            *rows_[i] = start.records[i];
    } else if (start.cell.isValid()) {
        // A text column reaches its own row only: its cells and its record;
        // so does an edit whose row moved since it began.
        const int row = start.cell.row() + 1;
        for (int col = 0; col < ColumnCount; ++col)
            setCell(col, row, start.rowCells.at(col));
        if (start.record && row < recordCount())
            *rows_[size_t(row)] = *start.record;
    }
    endBatch();
}

void SheetModel::finishEditText(int c, int r)
{
    if (!isEditing(c, r))
        return;
    const QString message = editRefusal(c, r, cell(c, r));
    const EditStart start = std::exchange(editStart_, {});
    const int held = std::exchange(heldHangDownRow_, -1);
    if (message.isEmpty()) {
        // What the recalculation found on the way is said now, once.
        if (held >= 0 && held != hangDownWarnedRow_) {
            hangDownWarnedRow_ = held;
            showMessage(hangDownMessage());
        }
        return;
    }
    showMessage(message);
    restoreEditStart(start);
    emit editRefused(c, r, cell(c, r));
}

void SheetModel::cancelEditText(int c, int r)
{
    if (!isEditing(c, r))
        return;
    const EditStart start = std::exchange(editStart_, {});
    heldHangDownRow_ = -1;
    restoreEditStart(start);
}

void SheetModel::showHeldResults(int c, int r)
{
    luxData* rec = record(r);
    if (!kv::columnInputKind(c) || !rec)
        return;
    if (!isRoomColumn(c)) {
        if (!rec->hasKigu())
            return;
        // A target, a count or a hang-down height of this luminaire alone.
        if (c == ColHangDown) {
            for (const int col : { ColSourceHeight, ColRitu, ColLampTotal, ColDaisuu })
                setCell(col, r, kDash);
        } else if (c == ColTargetLux) {
            setCell(ColDaisuu, r, kDash);
            setCell(ColLampTotal, r, kDash);
        }
        setCell(ColLux, r, kDash);
        return;
    }
    if (!rec->hasRoom())
        return;
    // Only what the value feeds: the area its sizes, the room index every
    // size, the light-source height the heights, and the luminaires' results
    // every value of the room.
    const bool area = c == ColWidth || c == ColDepth;
    const bool heights = c == ColHeight || c == ColWorkPlane;
    if (area)
        setCell(ColArea, r, kDash);
    if (area || heights)
        setCell(ColRoomIndex, r, kDash);
    for (int k = r, end = blockEnd(r); k < end; ++k) {
        if (!rows_[size_t(k)]->hasKigu())
            continue;
        for (const int col : { ColRitu, ColLampTotal, ColDaisuu, ColLux })
            setCell(col, k, kDash);
        if (heights)
            setCell(ColSourceHeight, k, kDash);
    }
}

void SheetModel::setEditText(int c, int r, const QString& text)
{
    luxData* rec = record(r);
    if (!rec || r < 1)
        return;
    // A new cell is a new entry: a bad hang-down height may be reported again.
    if (c != lastEditCol_ || r != lastEditRow_) {
        lastEditCol_ = c;
        lastEditRow_ = r;
        hangDownWarnedRow_ = -1;
    }
    if (!isEditing(c, r))
        beginEditText(c, r);
    // A number no room or luminaire can have is shown as typed, but the
    // records keep their values and the results show "---" until the edit
    // is finished (finishEditText).
    if (!editRefusal(c, r, text).isEmpty()) {
        beginBatch();
        setCell(c, r, text);
        showHeldResults(c, r);
        endBatch();
        return;
    }
    beginBatch();
    setCell(c, r, text);
    if (rec->hasKigu() && (c == ColTargetLux || c == ColHangDown || c == ColDaisuuOverride))
        recalcRoom(r);
    if (c == ColNotes)
        rec->setNote(text);
    if (isRoomColumn(c)) {
        roomData& room = *rec->getRoom();
        if (room.registered != 1)
            room.resetWithoutSize();
        const double v = kv::parseRealDef(half(text), 0);
        switch (c) {
        case ColFloor:
            room.floor = text;
            break;
        case ColRoomName:
            room.roomName = text;
            break;
        case ColWidth:
            room.width = v;
            break;
        case ColDepth:
            room.depth = v;
            break;
        case ColHeight:
            room.height = v;
            break;
        case ColWorkPlane:
            room.workPlane = v;
            break;
        case ColCeiling:
            room.ceilingReflectance = kv::truncToInt(v);
            break;
        case ColWall:
            room.wallReflectance = kv::truncToInt(v);
            break;
        case ColFloorRefl:
            room.floorReflectance = kv::truncToInt(v);
            break;
        default:
            break;
        }
        if (c != ColWorkPlane && !text.isEmpty()) {
            room.registered = 1;
            showRoomDerived(c, r);
        }
        if (c != ColFloor && c != ColRoomName) {
            if (room.calcArea() > 0)
                setCell(ColArea, r, typedAreaText(room.calcArea()));
            if (isUsableRoom(room))
                setCell(ColRoomIndex, r, masked(ColRoomIndex, room.calcRoomIndex()));
            recalcRoom(r);
        }
    }
    if ((c == ColTargetLux || c == ColDaisuuOverride) && priceInNotes_ == 1)
        showTeikaTotal();
    endBatch();
}

void SheetModel::deleteCell(int c, int r)
{
    if (r < 1 || r >= gridRowCount() || c <= 0)
        return;
    beginBatch();
    // The cell is emptied the way typing empties it, so the room and the notes
    // follow what the sheet shows instead of coming back at the next refresh.
    if (record(r)) {
        setEditText(c, r, QString());
        finishEditText(c, r);
    } else {
        setCell(c, r, {});
    }
    if (c > ColLamp)
        recalcRoom(r);
    if ((c == ColTargetLux || c == ColDaisuuOverride) && priceInNotes_ == 1)
        showTeikaTotal();
    endBatch();
}

std::pair<int, int> SheetModel::tabTarget(int col, int row) const
{
    const int kind = getRowKind(row);
    int target = -1;
    if (kv::isKiguKind(kind)) {
        for (int c = col + 1; c < ColumnCount; ++c) {
            if (editClassOf(c) == KiguInput) {
                target = c;
                break;
            }
        }
    }
    if (kv::isRoomKind(kind)) {
        for (int c = col + 1; c < ColumnCount; ++c) {
            if (editClassOf(c) != Computed) {
                target = c;
                break;
            }
        }
    }
    if (target >= 0)
        return { target, row };
    if (row + 1 >= gridRowCount())
        return { col, row };
    return { getRowKind(row + 1) == RowKigu ? int(ColKigou) : int(ColFloor), row + 1 };
}
