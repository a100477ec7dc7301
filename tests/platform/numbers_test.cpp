// SPDX-License-Identifier: GPL-3.0-or-later
// The one number formatter and the parsers.
#include "platform/core/numbers.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One row of the mask tables: a mask, the value to format and the exact text formatFloat must
// return for it.
struct MaskCase {
    const char* mask;
    double value;
    const char* expected;
};

// The rows expect rounding half away from zero at the last kept digit, even where the double lies
// just below the half: 2.675 is stored slightly under 2.675, yet "0.##" must give "2.68". Optional
// "#" digits vanish entirely at zero, so "##.#" and "#,###" give "" for 0. A value that rounds to
// zero, such as -0.004, loses its sign.
TEST(FormatFloat, EveryMaskOfThePrograms)
{
    // Text outside the digit characters, including a backslash and non-ASCII letters, is expected
    // to come out as written around the number.
    const MaskCase cases[] = {
        { "0.##", 0.125, "0.13" },
        { "0.##", 2.675, "2.68" },
        { "0.##", 3, "3" },
        { "0.##", 1.005, "1.01" },
        { "0.##", -0.004, "0" },
        { "0.##", -1.5, "-1.5" },
        { "0.##", 0, "0" },
        { "0.##", 1234.5678, "1234.57" },
        { "0.#", 0.25, "0.3" },
        { "0.#", 12.04, "12" },
        { "0", 2.5, "3" },
        { "0", -2.5, "-3" },
        { "0.00", 0.5, "0.50" },
        { "0.00", 0.735, "0.74" },
        { "0.0#", 1, "1.0" },
        { "0.0#", 1.234, "1.23" },
        { "0.###", 0.0005, "0.001" },
        { "0.####", 12.34567, "12.3457" },
        { "0.0###", 2, "2.0" },
        { "##.#", 0.5, ".5" },
        { "##.#", 0, "" },
        { "##.#", 12.34, "12.3" },
        { "#,##0", 0, "0" },
        { "#,##0", 1234567, "1,234,567" },
        { "#,##0", 999.5, "1,000" },
        { "#,##0", -12345, "-12,345" },
        { "#,###", 0, "" },
        { "#,###", 1500, "1,500" },
        { "W:0.##", 32.5, "W:32.5" },
        { " (作業面:0.##)", 0.85, " (作業面:0.85)" },
        { "反射率:天井 0%", 70, "反射率:天井 70%" },
        { "(x0)", 2, "(x2)" },
        { "Ws=0", 12, "Ws=12" },
        { "0 lx", 752.6, "753 lx" },
        { "0年", 2014, "2014年" },
        { "##月", 3, "3月" },
        { "##日", 0, "日" },
        { "\\#,##0", 12000, "\\12,000" },
    };
    // The message names both mask and value, so a failing row can be found among the many that
    // share a mask.
    for (const auto& c : cases) {
        EXPECT_EQ(kv::formatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected))
            << "mask " << c.mask << " value " << c.value;
    }
}

// The last row expects no fraction for 1e15 + 0.3, although the mask allows two places, while
// 123456789012.345 keeps both of its places.
TEST(FormatFloat, MasksOfChartsPrintsAndDialogs)
{
    // Literal text on either side of the digits, optional integer digits
    // before a fixed fraction, and grouping without a fixed digit.
    const MaskCase cases[] = {
        { "#,##", 1500, "1,500" },
        { "#,##", 0, "" },
        { "#,##", 12, "12" },
        { "#.##m", 12.345, "12.35m" },
        { "#.##m", 0.5, ".5m" },
        { "#.##m", 0, "m" },
        { "0.##m", 0, "0m" },
        { "0.##Lm) x", 3520, "3520Lm) x" },
        { "0.##Lm) x", 2450.555, "2450.56Lm) x" },
        { "(室指数：#.00)", 1.6667, "(室指数：1.67)" },
        { "(室指数：#.00)", 0.5, "(室指数：.50)" },
        { "0.#####", 1.0 / 3.0, "0.33333" },
        { "0.#####", 0.5, "0.5" },
        { "0 Lm", 2999.5, "3000 Lm" },
        { "(0)", 1234.4, "(1234)" },
        { " L:0.##", 8, " L:8" },
        { " H:0.##", 2.7, " H:2.7" },
        { "  F=0.0#", 1, "  F=1.0" },
        { "  Q1=0.0#", 0.955, "  Q1=0.96" },
        { " 壁 0%", 50, " 壁 50%" },
        { " 床 0%", 10, " 床 10%" },
        { "0%", 0, "0%" },
        { "保守率：0.00", 0.7, "保守率：0.70" },
        { "良い 0.00", 0.735, "良い 0.74" },
        { "登録値：0", 3519.6, "登録値：3520" },
        { "合計：0.# lx", 752.65, "合計：752.7 lx" },
        { "合計：0 lx", 0.4, "合計：0 lx" },
        { "0.0", 12.25, "12.3" },
        { "0.0", -0.04, "0.0" },
        { "0.00", 1e-16, "0.00" },
        { "0.##", 123456789012.345, "123456789012.35" },
        { "0.##", 1e15 + 0.3, "1000000000000000" },
    };
    for (const auto& c : cases) {
        EXPECT_EQ(kv::formatFloat(QString::fromUtf8(c.mask), c.value), QString::fromUtf8(c.expected))
            << "mask " << c.mask << " value " << c.value;
    }
}

// The minus goes before the whole mask, literal prefix included. It is dropped when the rounded
// result is empty, so -0.04 under "##.#" gives "" and not a lone "-".
TEST(FormatFloat, NegativeValuesCarryTheSignBeforeTheMask)
{
    EXPECT_EQ(kv::formatFloat(QStringLiteral("W:0.##"), -1.25), QStringLiteral("-W:1.25"));
    EXPECT_EQ(kv::formatFloat(QStringLiteral("#,###"), -1500), QStringLiteral("-1,500"));
    EXPECT_EQ(kv::formatFloat(QStringLiteral("##.#"), -0.04), QString());
}

// Exponents use a capital E with no plus sign or padding. 0.1 + 0.2, stored as
// 0.30000000000000004, is expected as "0.3", so this form keeps fewer digits than a round trip
// needs.
TEST(FormatReal, ShortestGeneralForm)
{
    const std::pair<double, const char*> cases[] = {
        { 0.8, "0.8" },
        { 2.7, "2.7" },
        { 1000, "1000" },
        { 0, "0" },
        { -0.5, "-0.5" },
        { 0.1 + 0.2, "0.3" },
        { 1e-6, "1E-6" },
        { 1.5e20, "1.5E20" },
        { 123456.789, "123456.789" },
        { 0.0001, "0.0001" },
        { 70, "70" },
        // The exponent form begins below 1E-5 and at 1E15.
        { 0.00001, "0.00001" },
        { -0.000015, "-0.000015" },
        { 9.5e-6, "9.5E-6" },
        { 1e14, "100000000000000" },
        { 1e15, "1E15" },
    };
    for (const auto& [v, expected] : cases)
        EXPECT_EQ(kv::formatReal(v), QString::fromLatin1(expected)) << v;
}

// A leading space or sign is accepted but a trailing space is not. Any refused text, including an
// out-of-range value such as 2147483648, yields the given default instead of a clamped value.
TEST(ParseNumbers, IntegersRefuseRealsAndTakeTheDefault)
{
    const std::pair<const char*, int> cases[] = {
        { "12", 12 },
        { "-3", -3 },
        { "+4", 4 },
        { " 7", 7 },
        { "1.0", -99 },
        { "", -99 },
        { "abc", -99 },
        { "7 ", -99 },
        { "2147483647", 2147483647 },
        { "2147483648", -99 },
        { "-2147483648", -2147483647 - 1 },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(kv::parseIntDef(QString::fromLatin1(text), -99), expected) << text;
}

// Only the point separates the fraction, so "1,5" is refused. Spaces on both sides are allowed,
// and "1." is accepted, but a dangling "1e", "inf" and "nan" are refused.
TEST(ParseNumbers, RealsUseThePointAlways)
{
    const std::pair<const char*, double> cases[] = {
        { "12", 12 },
        { "-0.5", -0.5 },
        { ".5", 0.5 },
        { "1e3", 1000 },
        { " 2.5 ", 2.5 },
        { "1,5", -1 },
        { "", -1 },
        { "abc", -1 },
        { "inf", -1 },
        { "nan", -1 },
        { "1.", 1 },
        { "1e", -1 },
    };
    for (const auto& [text, expected] : cases)
        EXPECT_DOUBLE_EQ(kv::parseRealDef(QString::fromLatin1(text), -1), expected) << text;
}

// Both conversions saturate at the int32 range and map NaN to 0 instead of hitting the undefined
// double-to-int cast.
TEST(Truncation, NeverUndefined)
{
    EXPECT_EQ(kv::truncToInt(2.9), 2);
    EXPECT_EQ(kv::truncToInt(-2.9), -2);
    EXPECT_EQ(kv::truncToInt(std::nan("")), 0);
    EXPECT_EQ(kv::truncToInt(1e300), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(kv::truncToInt(-1e300), std::numeric_limits<int32_t>::min());
    EXPECT_EQ(kv::truncToInt(std::numeric_limits<double>::infinity()), std::numeric_limits<int32_t>::max());
    EXPECT_EQ(kv::roundToInt(2.5), 3);
    EXPECT_EQ(kv::roundToInt(-2.5), -3);
    // The largest double below one half must round to 0. Adding 0.5 and flooring would get 1,
    // because 0.49999999999999994 + 0.5 rounds up to 1.0 in double arithmetic.
    EXPECT_EQ(kv::roundToInt(0.49999999999999994), 0);
    EXPECT_EQ(kv::roundToInt(-0.49999999999999994), 0);
    EXPECT_EQ(kv::roundToInt(2.4999999999999996), 2);
    EXPECT_EQ(kv::roundToInt(std::nan("")), 0);
    EXPECT_EQ(kv::roundToInt(1e300), std::numeric_limits<int32_t>::max());
    // -2147483648.4 rounds onto INT_MIN itself, so it must not be mistaken for an overflow.
    EXPECT_EQ(kv::roundToInt(-2147483648.4), std::numeric_limits<int32_t>::min());
}

} // namespace
