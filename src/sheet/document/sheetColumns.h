// SPDX-License-Identifier: GPL-3.0-or-later
// The columns and row kinds of the calculation sheet: one table that the
// grid, the recalculation, the document file, the old-sheet import and the
// exports all take their columns from.
#pragma once

#include "core/inputRules.h"

#include <QString>

#include <array>
#include <optional>

/**
 * The names of the sheet's columns and row kinds. A class of names only: the
 * sheet model derives from it so that SheetModel::ColLux and kv::SheetColumns::ColLux
 * are the same column.
 */
struct SheetColumns {
    /** The grid columns by meaning; the value is the column's number in the grid. */
    enum Column : int {
        ColNumber = 0, ///< row number
        ColFloor = 1, ///< floor
        ColRoomName = 2, ///< room name
        ColKigou = 3, ///< luminaire symbol
        ColHinban = 4, ///< product number
        ColLamp = 5, ///< lamp name and count
        ColLumens = 6, ///< lamp flux F
        ColTargetLux = 7, ///< target illuminance E
        ColWidth = 8, ///< room width X
        ColDepth = 9, ///< room depth Y
        ColArea = 10, ///< floor area A
        ColHeight = 11, ///< room height Z
        ColWorkPlane = 12, ///< work plane height h1
        ColHangDown = 13, ///< hang-down height h2
        ColSourceHeight = 14, ///< light source height H
        ColRoomIndex = 15, ///< room index
        ColCeiling = 16, ///< ceiling reflectance
        ColWall = 17, ///< wall reflectance
        ColFloorRefl = 18, ///< floor reflectance
        ColRitu = 19, ///< utilisation factor U
        ColCondition = 20, ///< surroundings
        ColHosyuritu = 21, ///< maintenance factor M
        ColLampTotal = 22, ///< computed lamp count N
        ColDaisuu = 23, ///< computed luminaire count
        ColDaisuuOverride = 24, ///< luminaire count as typed
        ColLux = 25, ///< average illuminance
        ColNotes = 26, ///< notes or list prices
        ColumnCount = 27
    };

    /** Who may type into a column: nobody, the luminaire row or the room row. */
    enum EditClass { Computed = 0, KiguInput = 1, RoomInput = 2 };

    /** The record a column shows. */
    enum class Mirror {
        None, ///< the row number
        Room, ///< the room of a room row
        Product, ///< the luminaire of a luminaire row
        Notes, ///< the room's or the luminaire's remarks, or the list price
    };

    /**
     * The kind of a row: what its record holds (the record's getKind), or
     * Beyond for a grid row past the end of the row list.
     */
    enum RowKind : int {
        RowEmpty = -1,
        RowRoom = 0,
        RowKigu = 1,
        RowBeyond = 2,
        RowRoomKigu = 10,
    };
};

namespace kv {

/** Number of grid columns of the sheet (column 0 holds the row number). */
inline constexpr int kSheetColumns = SheetColumns::ColumnCount;
/** Grid rows of a new sheet: the header row and 200 data rows. */
inline constexpr int kDefaultGridRows = 201;
/**
 * The most data rows a sheet is opened with: the grid's row-number column
 * shows four digits at most, narrowed, and "###" from 10,000 on, so a row
 * past 9,999 could be neither told apart nor found again. A document or old
 * sheet that needs more is refused with a message.
 */
inline constexpr int kMaxSheetRows = 9'999;
/** Grid rows of the largest sheet: the header row and kMaxSheetRows data rows. */
inline constexpr int kMaxGridRows = kMaxSheetRows + 1;

/**
 * Why the sheet cannot take more rows: "行が多すぎるため" + @p refused (what
 * was refused, as "開けません") + "（9,999行までです）". The windows say it
 * where the planner would grow the sheet past what a document may hold.
 */
QString tooManyRowsMessage(const QString& refused);

/** One column of the sheet. */
struct ColumnDef {
    SheetColumns::Column column;
    int width; ///< pixels
    SheetColumns::EditClass edit;
    const char16_t* caption; ///< "/" is a line break in the header
    const char16_t* mask; ///< the number mask of a number the sheet formats itself ("" for text and counts)
    SheetColumns::Mirror mirror;
    const char* field; ///< the record field the column shows or feeds
    std::optional<kv::InputKind> input = std::nullopt; ///< the rule of a number typed into it; none for text
};

/** The column table, index = grid column. */
const std::array<ColumnDef, kSheetColumns>& sheetColumnTable();

/** The column's entry; nullptr outside the sheet. */
const ColumnDef* columnDef(int column);

/** The column's caption ("/" marks a line break); "" outside the sheet. */
QString columnCaption(int column);

/** The column's number mask; "" outside the sheet or for text columns. */
QString columnMask(int column);

/** The kind of number typed into the column; none outside the sheet or for a column without a rule. */
std::optional<InputKind> columnInputKind(int column);

/** True for a luminaire row kind (a luminaire alone or with its room). */
constexpr bool isKiguKind(int kind)
{
    return kind == SheetColumns::RowKigu || kind == SheetColumns::RowRoomKigu;
}

/** True for a room row kind (a room alone or with a luminaire). */
constexpr bool isRoomKind(int kind)
{
    return kind == SheetColumns::RowRoom || kind == SheetColumns::RowRoomKigu;
}

/**
 * Index of the last row (from row 1 on) that holds a room or a luminaire,
 * plus one; 0 when none does. @p kindAt gives a row's kind.
 */
template <typename KindAt> int countUsedRows(int rowCount, KindAt&& kindAt)
{
    for (int r = rowCount - 1; r >= 1; --r) {
        if (kindAt(r) != SheetColumns::RowEmpty)
            return r + 1;
    }
    return 0;
}

/**
 * The number of luminaires a row counts with, from the count as typed
 * (ColDaisuuOverride) and the computed count (ColDaisuu): a typed "0" is
 * none, a typed positive count wins, anything else leaves the computed one.
 */
int effectiveCount(const QString& overrideText, const QString& computedText);

} // namespace kv
