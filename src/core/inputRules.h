// SPDX-License-Identifier: GPL-3.0-or-later
// What a room or luminaire input may hold, and the count a calculation may
// show: the one rule every box, dialog and sheet cell applies.
#pragma once

#include <QString>

namespace kv {

/** The kinds of number a planner types. */
enum class InputKind {
    Width, ///< room width (m)
    Depth, ///< room depth (m)
    Height, ///< ceiling height (m)
    WorkPlane, ///< working-plane height (m)
    Reflectance, ///< ceiling, wall or floor reflectance (%)
    TargetLux, ///< target illuminance (lx)
    Count, ///< number of luminaires
};

/**
 * True when @p value may be taken for @p kind: a reflectance from 0 to 100 %,
 * every length 0 or above, a target or count from 0 to the 32-bit integer
 * limit (what their records keep). Not a finite number is never
 * taken.
 */
bool isAllowedInput(InputKind kind, double value);

/** The message that refuses a value of @p kind. */
QString refusedInputMessage(InputKind kind);

/** The message that refuses @p value for @p kind; "" when isAllowedInput takes it. */
QString inputRefusal(InputKind kind, double value);

/**
 * The message that refuses @p value for @p kind in a room dialog; "" when it
 * may be registered. A dialog registers a room for the calculations to come,
 * so it asks more than the boxes whose results follow each value (those take
 * 0 and show "---"): a width, depth and height above 0, and a height of at
 * most 100 m, a guard against sizes typed in millimetres
 * ("値はメートルで入力してください"). A reflectance, working plane, target or
 * count as inputRefusal.
 */
QString roomDialogRefusal(InputKind kind, double value);

/**
 * True when the count @p n, raised to the next whole number, fits a 32-bit
 * integer; a count that does not is shown as "---", never as the integer
 * limit.
 */
bool isShowableCount(double n);

/** The text a calculation shows for a count it cannot show. */
QString unshowableCountText();

} // namespace kv
