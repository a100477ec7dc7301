// SPDX-License-Identifier: GPL-3.0-or-later
// The IES reader's zonal total against an exact integration of the
// distribution the file gives (intensities straight between the measured
// angles), on synthetic files and on real-shaped ones.
#include "core/iesData.h"
#include "ies_text.h"
#include "platform/core/stringlist.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <utility>
#include <vector>

namespace {

using iestest::IesFile;

// The flux per 1000 lm of lamp flux: the mean over the azimuth of the
// measured planes (straight between them, as the symmetries repeat them),
// integrated over the sphere with Simpson's rule on every measured segment.
struct Exact {
    double down = 0;
    double up = 0;
    double total() const { return down + up; }
};

Exact exactFlux(const IesFile& s)
{
    const size_t nh = s.h.size();
    std::vector<double> mean(s.v.size(), 0.0);
    for (size_t i = 0; i < s.v.size(); ++i) {
        if (nh == 1) {
            mean[i] = s.values[0][i];
            continue;
        }
        // Planes from 0 to 90, 180 or 360: the trapezoid mean over that span.
        double sum = 0;
        for (size_t k = 1; k < nh; ++k)
            sum += (s.values[k - 1][i] + s.values[k][i]) / 2 * (s.h[k] - s.h[k - 1]);
        mean[i] = sum / (s.h.back() - s.h.front());
    }
    const double perThousand = 1000 / (s.lamps * s.lumens) * s.multiplier;
    const double rad = std::numbers::pi / 180;
    Exact e;
    const auto add = [&](double a, double b, double ia, double ib) {
        const int n = 400;
        const double h = (b - a) / n;
        double sum = 0;
        for (int j = 0; j <= n; ++j) {
            const double g = a + j * h;
            const double f = (ia + (ib - ia) * (g - a) / (b - a)) * std::sin(g * rad);
            sum += f * (j == 0 || j == n ? 1 : (j % 2 == 1 ? 4 : 2));
        }
        const double part = 2 * std::numbers::pi * sum * h * rad / 3 * perThousand;
        (b <= 90 ? e.down : e.up) += part;
    };
    for (size_t i = 1; i < s.v.size(); ++i) {
        const double a = s.v[i - 1];
        const double b = s.v[i];
        if (a < 90 && b > 90) {
            const double i90 = mean[i - 1] + (mean[i] - mean[i - 1]) * (90 - a) / (b - a);
            add(a, 90, mean[i - 1], i90);
            add(90, b, i90, mean[i]);
        } else {
            add(a, b, mean[i - 1], mean[i]);
        }
    }
    return e;
}

std::vector<double> steps(double first, double last, double step)
{
    std::vector<double> out;
    for (double a = first; a <= last + 1e-9; a += step)
        out.push_back(a);
    return out;
}

// A file of one lamp of @p lumens measured at the vertical angles @p v in
// the planes @p h; @p intensity gives the value of plane k at angle g.
template <typename Intensity>
IesFile table(double lumens, std::vector<double> v, std::vector<double> h, Intensity intensity)
{
    IesFile s;
    s.lumens = lumens;
    s.v = std::move(v);
    s.h = std::move(h);
    for (size_t k = 0; k < s.h.size(); ++k) {
        std::vector<double> row;
        for (double g : s.v)
            row.push_back(intensity(k, g));
        s.values.push_back(row);
    }
    return s;
}

// A real-shaped file of a narrow spot: three lobes (C0, C90, C180) in
// 2.5-degree steps, 4302 lm.
IesFile threeLobes()
{
    // Lobes narrower than the 5-degree zones, two of them between zone centres.
    const double peaks[3] = { 0, 12.5, 22.5 };
    IesFile s = table(4302, steps(0, 90, 2.5), { 0, 90, 180 }, [&](size_t k, double g) {
        return std::round(9000 * std::exp(-std::pow((g - peaks[k]) / 3.3, 2)) + 40 * std::cos(g * 0.0174533));
    });
    for (std::vector<double>& row : s.values)
        row.back() = 0;
    return s;
}

// One plane in 5-degree steps: 3000, 100, then nothing.
IesFile sharpSpot()
{
    IesFile s;
    s.v = steps(0, 90, 5);
    s.h = { 0 };
    std::vector<double> row(s.v.size(), 0.0);
    row[0] = 3000;
    row[1] = 100;
    s.values = { row };
    return s;
}

// Cosine powers in whole degrees: the one-degree zones.
IesFile wholeDegreeCosine()
{
    IesFile s = table(1500, steps(0, 90, 1), { 0 },
        [](size_t, double g) { return 800 * std::pow(std::cos(g * std::numbers::pi / 180), 3); });
    s.lamps = 2;
    return s;
}

// Up and down light in 10-degree steps over a full circle of planes.
IesFile upAndDown()
{
    return table(3000, steps(0, 180, 10), { 0, 90, 180, 270, 360 }, [](size_t k, double g) {
        return std::round(500 * std::abs(std::cos(g * std::numbers::pi / 180)) + 60 * static_cast<double>(k % 2) + 20);
    });
}

// A wide batwing in 5-degree steps over one quadrant.
IesFile batwingQuadrant()
{
    return table(2400, steps(0, 90, 5), { 0, 45, 90 }, [](size_t k, double g) {
        const double c = std::cos(g * std::numbers::pi / 180);
        const double sn = std::sin(g * std::numbers::pi / 180);
        return std::round(150 * c * (0.5 + (3.0 - static_cast<double>(k)) * sn * sn));
    });
}

// The numbers of an IES file of the stand-in server, read plainly.
IesFile standInFile(const QString& name)
{
    QStringList lines;
    EXPECT_TRUE(kv::loadLines(kvtest::dataDir() + QStringLiteral("/standin/data/vesk_haikou/") + name, lines));
    QStringList tokens;
    bool numeric = false;
    for (const QString& line : lines) {
        if (numeric)
            tokens << line.split(u' ', Qt::SkipEmptyParts);
        numeric = numeric || line.startsWith(QStringLiteral("TILT="));
    }
    IesFile s;
    if (tokens.size() < 13)
        return s;
    s.lamps = tokens[0].toInt();
    s.lumens = tokens[1].toDouble();
    s.multiplier = tokens[2].toDouble();
    const int nv = tokens[3].toInt();
    const int nh = tokens[4].toInt();
    int t = 13;
    for (int i = 0; i < nv; ++i)
        s.v.push_back(tokens[t++].toDouble());
    for (int i = 0; i < nh; ++i)
        s.h.push_back(tokens[t++].toDouble());
    for (int k = 0; k < nh; ++k) {
        std::vector<double> row;
        for (int i = 0; i < nv; ++i)
            row.push_back(tokens[t++].toDouble());
        s.values.push_back(row);
    }
    return s;
}

TEST(IesZonal, TheTotalAgreesWithAnExactIntegration)
{
    const struct {
        const char* what;
        IesFile file;
    } cases[] = {
        { "one plane, 3000/100/0 in 5-degree steps", sharpSpot() },
        { "three narrow lobes in 2.5-degree steps", threeLobes() },
        { "cosine cubed in whole degrees", wholeDegreeCosine() },
        { "up and down light, full circle, 10-degree steps", upAndDown() },
        { "batwing over a quadrant", batwingQuadrant() },
        { "stand-in DLN10.IES", standInFile(QStringLiteral("DLN10.IES")) },
        { "stand-in WW003.IES", standInFile(QStringLiteral("WW003.IES")) },
        { "stand-in PEN01.IES", standInFile(QStringLiteral("PEN01.IES")) },
        { "stand-in BAT02.IES", standInFile(QStringLiteral("BAT02.IES")) },
        { "stand-in SPT08.IES", standInFile(QStringLiteral("SPT08.IES")) },
        { "stand-in HBY45.IES", standInFile(QStringLiteral("HBY45.IES")) },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        ASSERT_FALSE(c.file.values.empty());
        const Exact exact = exactFlux(c.file);
        ASSERT_GT(exact.total(), 0);
        iesData ies;
        ASSERT_EQ(ies.parseIesLines(iestest::lines(c.file)), 1) << ies.refusal.toStdString();
        const double total = ies.zonalFlux[5];
        EXPECT_NEAR(total / exact.total(), 1, 0.005) << total << " against " << exact.total();
        EXPECT_NEAR(ies.fluxTotal, total * 0.001, 1e-12);
        EXPECT_NEAR(ies.zonalFlux[6] + ies.zonalFlux[7], total, 1e-9 * total);
        EXPECT_NEAR(ies.zonalFlux[6], exact.down, 0.005 * exact.total());
        EXPECT_NEAR(ies.zonalFlux[7], exact.up, 0.005 * exact.total());
    }
}

} // namespace
