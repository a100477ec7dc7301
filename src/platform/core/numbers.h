// SPDX-License-Identifier: GPL-3.0-or-later
// Number masks, number parsing with defaults and safe truncation. The decimal
// separator is always '.'.
#pragma once

#include <QString>
#include <QStringView>

#include <cstdint>

namespace kv {

/**
 * Formats @p value with a mask such as "0.##", "0.#", "##.#", "#,##0",
 * "#,###", "0.0#" or one with literal text around the digits ("W:0.##",
 * " (作業面:0.##)", "(x0)", "0年"). '0' is a digit always shown, '#' a digit
 * shown when significant, the first '.' the decimal point, a ',' among the
 * integer digits asks for thousands separators; every other character is
 * literal, and text in double or single quotes is literal too. The value is
 * first rounded to 15 significant digits, then to the mask's decimals with
 * halves away from zero. A value that rounds to zero has no minus sign.
 */
QString formatFloat(const QString& mask, double value);

/**
 * The shortest general form of a real with at most 15 significant digits
 * ("0.8", "1000", "1E-6"), as written into files.
 */
QString formatReal(double value);

/** Parses a decimal integer (optional sign, leading blanks); "1.0" is refused. */
bool tryParseInt(QStringView text, int& value);
/** Parses a decimal real ("12", "-0.5", ".5", "1e3"; blanks around allowed). */
bool tryParseReal(QStringView text, double& value);

/** The integer in @p text, or @p fallback when it is not one. */
int parseIntDef(QStringView text, int fallback);
/** The real in @p text, or @p fallback when it is not one. */
double parseRealDef(QStringView text, double fallback);

/**
 * Truncates toward zero into the 32-bit range: NaN gives 0, values beyond
 * the range give the nearest limit.
 */
int32_t truncToInt(double value);

/** Rounds half away from zero into the 32-bit range (NaN gives 0). */
int32_t roundToInt(double value);

} // namespace kv
