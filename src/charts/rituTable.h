// SPDX-License-Identifier: GPL-3.0-or-later
// The values of the utilisation-factor table: its reflectance columns, its
// room-index rows.
#pragma once

#include "core/haikouTool.h"

#include <array>

namespace ritu {

/** Number of room-index rows (the engine's steps without the last). */
inline constexpr int kRows = 11;
/** Number of value columns: 18 reflectance combinations and 0/0/0. */
inline constexpr int kColumns = 19;

/** Ceiling, wall and floor reflectance (percent) of one value column. */
struct Reflectances {
    int ceiling;
    int wall;
    int floor;
};

/** The reflectances of value column @p n (0..18): ceiling slowest, floor fastest, then 0/0/0. */
Reflectances columnReflectances(int n);

/** The room index of row @p r (0..10). */
double rowRoomIndex(const TeHaikou& engine, int r);

} // namespace ritu
