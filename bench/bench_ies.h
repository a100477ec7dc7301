// SPDX-License-Identifier: GPL-3.0-or-later
// What the benchmarks share to make a luminaire: an asymmetric distribution
// and an IES text with every whole degree written from a distribution.
#pragma once

#include "platform/core/numbers.h"

#include <QStringList>

#include <cmath>
#include <numbers>

namespace kvbench {

/** cd per 1000 lm at C plane @p c and vertical angle @p g: forward-throwing, with a little light upward. */
inline double asymmetric(int c, int g)
{
    constexpr double deg = std::numbers::pi / 180;
    if (g > 90)
        return 20 * std::abs(std::cos(g * deg));
    const double cg = std::cos(g * deg);
    const double rad = c * deg;
    const double n = 2.5 + 1.5 * std::cos(rad) + 0.5 * std::sin(2 * rad);
    return 300 * std::pow(cg, n) * (1 + 0.3 * std::cos(rad)) + 0.0137 * (c % 7);
}

/**
 * An IES text of 3000 lm with the keyword lines @p keywords, 181 vertical
 * angles and @p planes horizontal ones (1 or 361), ten values a line, the
 * candelas from @p curve.
 */
inline QStringList iesText(const QStringList& keywords, double (*curve)(int, int), int planes)
{
    QStringList out { QStringLiteral("IESNA:LM-63-2002") };
    out << keywords;
    out << QStringLiteral("TILT=NONE") << QStringLiteral("1 3000 1 181 %1 1 2 0.6 0.6 0.1").arg(planes)
        << QStringLiteral("1 1 35");
    const auto wrap = [&out](const QStringList& items) {
        for (qsizetype i = 0; i < items.size(); i += 10)
            out << items.mid(i, 10).join(u' ');
    };
    QStringList angles;
    for (int g = 0; g <= 180; ++g)
        angles << QString::number(g);
    wrap(angles);
    angles.clear();
    for (int c = 0; c < planes; ++c)
        angles << QString::number(c);
    wrap(angles);
    for (int c = 0; c < planes; ++c) {
        QStringList values;
        for (int g = 0; g <= 180; ++g)
            values << kv::formatFloat(QStringLiteral("0.###"), curve(c, g) * 3);
        wrap(values);
    }
    return out;
}

} // namespace kvbench
