// SPDX-License-Identifier: GPL-3.0-or-later
// What a room or luminaire input may hold, and the count a calculation may
// show: the one rule every box, dialog and sheet cell applies.
#pragma once

#include <QString>

#include <optional>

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
    Flux, ///< luminous flux of a lamp or luminaire (lm), above 0
    Watt, ///< power of a luminaire (W), above 0
    MaintenanceFactor, ///< maintenance factor, above 0 and at most 1
    UtilisationFactor, ///< utilisation factor, above 0 and at most 1
    Price, ///< list price (yen), a whole number of 0 or more
    LampCount, ///< number of lamps of a luminaire, a whole number of 0 or more
    SizeMm, ///< a luminaire's width, length or height (mm), a whole number of 0 or more
};

/**
 * True when @p value may be taken for @p kind: a reflectance from 0 to 100 %,
 * every length 0 or above, a target, count, price or size from 0 to the
 * 32-bit integer limit (what their records keep), a flux or power above 0, a
 * factor above 0 and at most 1. Not a finite number is never taken.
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

/** How @p kind is read where nothing else is said: targets, counts, reflectances, prices and sizes whole, the rest
 * real. */
NumberReading usualReading(InputKind kind);

/**
 * The number a box holds, read as @p reading after its full-width digits
 * were turned into ASCII: the one reading of a typed number, for judging it
 * and for using it. nullopt for an empty text or one that is no number of
 * the reading.
 */
std::optional<double> typedNumber(const QString& text, NumberReading reading);

/** What a box of numbers takes. */
struct NumberRule {
    InputKind kind;
    NumberReading reading = NumberReading::Real;
    /** An empty text is refused: the value is needed. */
    bool needed = false;
    /**
     * A word the box shows for "none" ("規定値" for the table's own factor,
     * "---" for no price), taken as typed; empty for none.
     */
    QString noneText;
};

/** The rule of a box of @p kind read as its usual reading, an empty text allowed. */
NumberRule numberRule(InputKind kind);
/** numberRule with an empty text refused. */
NumberRule neededRule(InputKind kind);
/** A product's list price: a whole number of 0 or more; empty or "---" is no price. */
NumberRule priceRule();
/** A product's own maintenance factor: above 0 and at most 1; empty or "規定値" is the table's own. */
NumberRule ownFactorRule();

/**
 * The value a box under @p rule holds as the program uses it; nullopt for an
 * empty text or the box's word for "none". Only meaningful for a text the
 * rule takes.
 */
std::optional<double> ruledNumber(const NumberRule& rule, const QString& text);

/** The message that refuses @p text under @p rule; "" when the text may stay. */
QString typedRefusal(const NumberRule& rule, const QString& text);

/** The message that says a box takes whole numbers only. */
QString wholeNumberMessage();

/**
 * The message that refuses @p text typed for @p kind and read as @p reading
 * (full-width digits read as ASCII, as typedNumber does); ""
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
