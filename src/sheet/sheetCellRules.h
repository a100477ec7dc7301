// SPDX-License-Identifier: GPL-3.0-or-later
// How the sheet reads and shows the numbers of its cells: what its
// recalculation and its edits share.
#pragma once

#include "core/roomData.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"
#include "sheet/document/sheetColumns.h"

#include <QString>

#include <cmath>

namespace kv::sheetcells {

/** What a cell shows for a number that cannot be known. */
inline const QString kDash = QStringLiteral("---");

// A computed number as its column's mask shows it; a value that is not a
// number (an overflow of extreme inputs) shows "---".
inline QString masked(int col, double v)
{
    if (!std::isfinite(v))
        return kDash;
    return kv::formatFloat(kv::columnMask(col), v);
}

inline QString half(const QString& text)
{
    return TfmTau2012::toHalfWidthDigits(text);
}

// A room the lumen method can work with. A negative width or depth is none,
// also when the two signs cancel in the area or the room index.
inline bool isUsableRoom(const roomData& room)
{
    return room.isRoomValid() && room.width > 0 && room.depth > 0;
}

// The hang-down height of a luminaire row as the recalculation reads it; -1
// for a text that is no number.
inline double hangDownOf(const QString& text)
{
    double h2 = 0;
    if (!text.isEmpty() && !kv::tryParseReal(text, h2))
        h2 = -1;
    return h2;
}

// Whether a luminaire hanging @p h2 below the ceiling of @p room stays at or
// above its working plane. The rule holds as soon as the room has its ceiling
// height; before that nothing can be told, and every height of 0 or more fits.
// A hang-down of exactly the clear height is allowed: the clear height is a
// difference of two typed decimals (3 - 0.8), which binary arithmetic may put
// a few units of its last place below the decimal typed for the hang-down
// (2.2). A nanometre covers that and is far below any height a planner types.
inline bool hangDownFits(double h2, const roomData& room)
{
    constexpr double kRoundingOfTheClearHeight = 1e-9;
    if (!(h2 >= 0))
        return false;
    if (!(room.height > 0))
        return true;
    return h2 <= room.height - room.workPlane + kRoundingOfTheClearHeight;
}

// The editability class of a column.
inline int editClassOf(int c)
{
    const kv::ColumnDef* def = kv::columnDef(c);
    return def ? def->edit : SheetColumns::Computed;
}

} // namespace kv::sheetcells
