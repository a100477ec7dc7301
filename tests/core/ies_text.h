// SPDX-License-Identifier: GPL-3.0-or-later
// Small IES texts built in the tests, and the engine loaded from them.
#pragma once

#include "core/haikouTool.h"
#include "platform/core/numbers.h"
#include "support/testdata.h"

#include <QString>
#include <QStringList>

#include <cmath>
#include <functional>
#include <numbers>
#include <vector>

namespace iestest {

/** What an IES text holds: lamps, lumens, multiplier, angles and one row of values per plane. */
struct IesFile {
    int lamps = 1;
    double lumens = 1000;
    double multiplier = 1;
    int type = 1; ///< photometric type: 1 C, 2 B, 3 A
    std::vector<double> v;
    std::vector<double> h;
    std::vector<std::vector<double>> values; ///< one entry per horizontal angle
    QString lumcat; ///< no [LUMCAT] line when empty
    QString sizes = QStringLiteral("0 0 0");
};

/** A committed IES file of tests/core/fixtures/ies. */
inline QString fixture(const char* name)
{
    return kvtest::testFile(QStringLiteral("core/fixtures/ies/") + QString::fromLatin1(name));
}

inline QString num(double v)
{
    return kv::formatReal(v);
}

/** The lines of an IES LM-63-2002 text. */
inline QStringList lines(const IesFile& s)
{
    QStringList out { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("[TEST] built by the tests") };
    if (!s.lumcat.isEmpty())
        out << QStringLiteral("[LUMCAT]") + s.lumcat;
    out << QStringLiteral("[LAMP]LAMP-1") << QStringLiteral("TILT=NONE");
    out << QStringLiteral("%1 %2 %3 %4 %5 %6 2 %7")
               .arg(s.lamps)
               .arg(num(s.lumens), num(s.multiplier))
               .arg(s.v.size())
               .arg(s.h.size())
               .arg(s.type)
               .arg(s.sizes);
    out << QStringLiteral("1 1 40");
    QStringList t;
    for (double a : s.v)
        t << num(a);
    out << t.join(u' ');
    t.clear();
    for (double a : s.h)
        t << num(a);
    out << t.join(u' ');
    for (const auto& row : s.values) {
        t.clear();
        for (double x : row)
            t << num(x);
        out << t.join(u' ');
    }
    return out;
}

/** The vertical angles 0..180 in 1-degree steps. */
inline std::vector<double> wholeDegrees()
{
    std::vector<double> v;
    for (int g = 0; g <= 180; ++g)
        v.push_back(g);
    return v;
}

/** A row of 181 values f(γ) for γ = 0..180. */
inline std::vector<double> row(const std::function<double(double)>& f)
{
    std::vector<double> r;
    for (int g = 0; g <= 180; ++g)
        r.push_back(f(g));
    return r;
}

/** I = 1000/π·cos γ downward, 0 upward: 1000 lm, all downward. */
inline double lambert(double g)
{
    return g <= 90 ? 1000 / std::numbers::pi * std::cos(g * std::numbers::pi / 180) : 0.0;
}

/** An IES product (with an IES name) holding @p text. */
inline hinbanData product(const QStringList& text, const QString& iesName = QStringLiteral("TEST.ies"))
{
    hinbanData p;
    p.iesName = iesName;
    p.getIesLines() = text;
    return p;
}

/** Loads a text into @p engine as an IES product; returns the load result. */
inline int load(TeHaikou& engine, const IesFile& s)
{
    hinbanData p = product(lines(s));
    return engine.loadDistribution(p);
}

/** Whole-degree rows per plane (values taken as they stand: 1 lamp of 1000 lm). */
inline int loadRows(TeHaikou& engine, const std::vector<double>& planes, const std::vector<std::vector<double>>& rows)
{
    IesFile s;
    s.v = wholeDegrees();
    s.h = planes;
    s.values = rows;
    return load(engine, s);
}

/** True when every value of the engine's table is 0. */
inline bool tableIsZero(const TeHaikou& engine)
{
    for (int c = 0; c <= 360; ++c)
        for (double v : engine.getIntensityRow(c))
            if (v != 0)
                return false;
    return true;
}

} // namespace iestest
