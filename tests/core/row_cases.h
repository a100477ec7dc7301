// SPDX-License-Identifier: GPL-3.0-or-later
// A table of point-illuminance rows and columns through the engine, shared by
// the test program and by the same evaluation built for AVX2
// (row_evaluation_avx2), whose results must be the same bits.
#pragma once

#include "core/haikouTool.h"
#include "ies_text.h"

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

namespace rowcases {

/** One evaluated row or column: what it was, and its values. */
struct Result {
    std::string name;
    std::vector<double> values;
};

inline double cosPow(double g, double n)
{
    return g <= 90 ? 1000 * std::pow(std::cos(g * std::numbers::pi / 180), n) : 0.0;
}

/** The distributions of the table: a narrow symmetric one, an asymmetric one and a wide flat one. */
inline std::vector<std::pair<std::string, iestest::IesFile>> distributions()
{
    iestest::IesFile narrow;
    narrow.v = iestest::wholeDegrees();
    narrow.h = { 0 };
    narrow.values = { iestest::row([](double g) { return cosPow(g, 8); }) };
    iestest::IesFile asymmetric;
    asymmetric.v = iestest::wholeDegrees();
    asymmetric.h = { 0, 90, 180, 270, 360 };
    asymmetric.values = { iestest::row([](double g) { return 2 * cosPow(g, 8); }),
        iestest::row([](double g) { return 1.5 * cosPow(g, 3); }), iestest::row([](double g) { return cosPow(g, 1); }),
        iestest::row([](double g) { return 1.2 * cosPow(g, 2); }),
        iestest::row([](double g) { return 2 * cosPow(g, 8); }) };
    iestest::IesFile flat;
    flat.v = iestest::wholeDegrees();
    flat.h = { 0, 180, 360 };
    flat.values = { iestest::row([](double g) { return g < 120 ? 300.0 : 20.0; }),
        iestest::row([](double g) { return g < 60 ? 250.0 : 40.0; }),
        iestest::row([](double g) { return g < 120 ? 300.0 : 20.0; }) };
    return { { "narrow", narrow }, { "asymmetric", asymmetric }, { "flat", flat } };
}

/** Every row and column of the table, in a fixed order. */
inline std::vector<Result> evaluate()
{
    constexpr double inf = std::numeric_limits<double>::infinity();
    const double nan = std::numeric_limits<double>::quiet_NaN();
    // Offsets on both sides, exact zeros of both signs, a subnormal, and
    // points far away; the last rows add offsets that are not finite.
    std::vector<double> xs { 0.0, -0.0, 1e-300, 5e-324, -3.5, 2.25, 7, -7, 0.125, 1e6, -1e6 };
    for (int i = 0; i < 77; ++i)
        xs.push_back(-12 + i * 0.3125 + 1.0 / (i + 3));
    std::vector<double> odd = xs;
    odd.insert(odd.begin() + 5, { inf, -inf, nan });
    const std::vector<double> zs { 0.3, 1, 2, 2.4, 4, 8, 16, 0.0, -1.0, 1e-300, 3.75, inf, nan, 1e8 };

    std::vector<Result> results;
    TeHaikou engine;
    for (const auto& [what, ies] : distributions()) {
        hinbanData p = iestest::product(iestest::lines(ies));
        engine.loadDistribution(p);
        for (const double rotation : { 0.0, 90.0, 37.5, -120.0, 400.0 }) {
            const std::string at = what + " rotation " + std::to_string(rotation);
            for (const double y : { 0.0, -0.0, 1.5, -2.75, 9.0, nan }) {
                for (const double z : { 2.4, 0.3, 0.0, -1.0, 1e-3 }) {
                    for (const std::vector<double>* row : { &xs, &odd }) {
                        Result r { at + " y " + std::to_string(y) + " z " + std::to_string(z)
                                + (row == &odd ? " with odd offsets" : ""),
                            std::vector<double>(row->size()) };
                        engine.calcPointIlluminanceRow(*row, y, z, 3200, rotation, r.values);
                        results.push_back(std::move(r));
                    }
                }
            }
            for (const auto& [x, y] : { std::pair { 0.0, 0.0 }, std::pair { -0.0, 1.5 }, std::pair { 2.25, -2.75 },
                     std::pair { inf, 1.0 } }) {
                Result r { at + " column x " + std::to_string(x) + " y " + std::to_string(y),
                    std::vector<double>(zs.size()) };
                engine.calcPointIlluminanceColumn(x, y, zs, 3200, rotation, r.values);
                results.push_back(std::move(r));
            }
        }
    }
    return results;
}

/** The bits of @p v as 16 hexadecimal digits. */
inline std::string bits(double v)
{
    uint64_t u = 0;
    std::memcpy(&u, &v, sizeof u);
    static const char digits[] = "0123456789abcdef";
    std::string s(16, '0');
    for (int i = 15; i >= 0; --i, u >>= 4)
        s[size_t(i)] = digits[u & 15];
    return s;
}

} // namespace rowcases
