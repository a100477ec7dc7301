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
    HangDown, ///< hang-down height of a luminaire below the ceiling (m)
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

/** How a box reads the number typed into it. */
enum class NumberReading {
    Real, ///< any decimal number
    Whole, ///< a whole number only ("1.0" is none)
};

/** How @p kind is read where nothing else is said: counts and reflectances whole, the rest real. */
NumberReading usualReading(InputKind kind);

/** The message that says a box takes whole numbers only. */
QString wholeNumberMessage();

/**
 * The message that refuses @p text typed for @p kind and read as @p reading
 * (full-width digits already turned into ASCII where the box does that); ""
 * when the text may stay. A number shown is the number used: an empty text
 * may stay (nothing typed), any other must be a number of the reading (one
 * that is a number but no whole one gets wholeNumberMessage) that
 * isAllowedInput takes, and a ceiling height is at most 100 m, a guard
 * against sizes typed in millimetres ("値はメートルで入力してください").
 */
QString typedRefusal(InputKind kind, const QString& text, NumberReading reading);
/** typedRefusal with the kind's usual reading. */
QString typedRefusal(InputKind kind, const QString& text);

/**
 * typedRefusal for a room dialog, which registers a room for the
 * calculations to come and so also needs a width, depth and height above 0
 * (an empty one included) and a working plane.
 */
QString roomDialogRefusal(InputKind kind, const QString& text);

/**
 * True when the count @p n, raised to the next whole number, fits a 32-bit
 * integer; a count that does not is shown as "---", never as the integer
 * limit.
 */
bool isShowableCount(double n);

/** The text a calculation shows for a count it cannot show. */
QString unshowableCountText();

} // namespace kv
