// SPDX-License-Identifier: GPL-3.0-or-later
// The values of the utilisation-factor table.
#include "charts/rituTable.h"

namespace ritu {

namespace {
constexpr int kCeiling[3] = { 70, 50, 30 };
constexpr int kWall[3] = { 50, 30, 10 };
constexpr int kFloor[2] = { 30, 10 };
} // namespace

Reflectances columnReflectances(int n)
{
    // Column 18, like any n outside 0..17, gives 0/0/0.
    if (n < 0 || n >= 18)
        return { 0, 0, 0 };
    // The ceiling changes every six columns, the wall every two and the floor every one: n = 7
    // gives 50, 50, 10.
    return { kCeiling[n / 6], kWall[(n / 2) % 3], kFloor[n % 2] };
}

double rowRoomIndex(const TeHaikou& engine, int r)
{
    // Rows outside 0..10 are clamped to the nearest end.
    return engine.getRoomIndexSteps()[static_cast<size_t>(r < 0 ? 0 : (r >= kRows ? kRows - 1 : r))];
}

} // namespace ritu
