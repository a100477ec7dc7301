// SPDX-License-Identifier: GPL-3.0-or-later
// A large made-up catalogue for load tests and benchmarks, written on demand
// (never kept in the repository): product, lamp, spec, usage and category
// files and a distribution table, all CP932 with CR LF. Its luminaire types,
// efficiencies and powers follow the sample catalogue; its photometric
// columns are the sample's, not computed from its own distribution table.
#pragma once

#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <iterator>

namespace kvgen {

/** How much the large catalogue holds. */
struct LargeCatalogueSize {
    int productLines = 50000;
    int productNumbers = 20000;
    int lamps = 2000;
    int distributions = 3000;
    int specLines = 20000;
    int usageLines = 1000;
    int treeLines = 5000;
};

/** The data version written as line 0 of the product file. */
inline QString largeDataVersion()
{
    return QStringLiteral("VESK LOAD TEST DATA");
}

/** The product number of index @p i: "LG" and six digits. */
inline QString largeHinban(int i)
{
    return QStringLiteral("LG%1").arg(i, 6, 10, QLatin1Char('0'));
}

/** The lamp code of index @p i. */
inline QString largeLampCode(int i)
{
    return QStringLiteral("LL%1").arg(i, 4, 10, QLatin1Char('0'));
}

/** The distribution code of index @p i. */
inline QString largeHaikouCode(int i)
{
    return QStringLiteral("HK%1").arg(i, 4, 10, QLatin1Char('0'));
}

namespace detail {

// A small fixed pseudo-random sequence, so every run writes the same files.
class Sequence {
public:
    explicit Sequence(uint32_t seed)
        : state_(seed)
    {
    }
    uint32_t next()
    {
        state_ = state_ * 1664525u + 1013904223u;
        return state_ >> 8;
    }
    int below(int n) { return static_cast<int>(next() % static_cast<uint32_t>(n)); }

private:
    uint32_t state_;
};

inline QString real(double v)
{
    return kv::formatReal(v);
}

// Photometric columns of the sample catalogue's distributions, as its
// generator computed them with the engine: half angles (fields 18-21),
// zonal fluxes per 1000 lm (fields 22-29) and efficiency (field 30).
struct Photometry {
    int half[4];
    double zonal[8];
    double efficiency;
};

const Photometry kPhotometry[] = {
    { { 28, 28, 28, 28 }, { 159.155, 151.967, 145.403, 139.385, 855.315, 855.315, 0, 0 }, 0.86 }, // narrow downlight
    { { 59, 59, 59, 59 }, { 159.155, 119.404, 95.553, 79.652, 800.536, 800.536, 0, 0 }, 0.801 }, // wide downlight
    { { 17, 17, 17, 17 }, { 159.155, 156.629, 154.183, 151.813, 916.323, 916.323, 0, 0 }, 0.933 }, // spot
    { { 66, 66, 66, 66 }, { 159.155, 106.267, 79.723, 63.797, 749.365, 749.365, 0, 0 }, 0.75 }, // panel
    { { 83, 112, 66, 112 }, { 159.155, 97.772, 69.075, 52.832, 878.154, 878.154, 0, 0 }, 0.878 }, // batwing
    { { 67, 98, 59, 50 }, { 159.155, 115.032, 89.979, 73.828, 681.919, 681.919, 0, 0 }, 0.682 }, // wall washer
    { { 66, 66, 66, 66 }, { 116.369, 77.696, 58.289, 46.645, 815.609, 596.345, 219.264, 0 }, 0.816 }, // pendant
    { { 64, 65, 63, 65 }, { 143.909, 99.604, 76.173, 61.681, 818.775, 740.341, 78.434, 0 }, 0.819 }, // base light
    { { 50, 50, 50, 50 }, { 159.155, 132.671, 113.753, 99.564, 855.608, 855.608, 0, 0 }, 0.857 }, // high bay
};

// Luminaire types with a maintenance factor, about as often as the sample
// has them; types 12 and 19 (no maintenance factor) come once in 25 lines.
const int kTypes[] = { 1, 1, 6, 11, 5, 5, 3, 8, 7, 2, 2, 4, 9 };

inline int luminaireType(Sequence& rnd)
{
    if (rnd.below(25) == 0)
        return rnd.below(2) == 0 ? 12 : 19;
    return kTypes[rnd.below(static_cast<int>(std::size(kTypes)))];
}

// Lamp l: lumens, and the power in W that gives between 80 and 160 lm/W.
inline double lampLumens(int l)
{
    return 500 + 10 * (l % 700);
}

inline double lampWatts(int l)
{
    return std::round(lampLumens(l) / (80 + 10 * (l % 9)) * 10) / 10;
}

} // namespace detail

/**
 * Writes the large catalogue into @p folder/vesk_data/ (created when
 * missing). Returns false when a file cannot be written. Product number i
 * has two or three consecutive lines; the usage and category files name
 * existing product numbers.
 */
inline bool writeLargeCatalogue(const QString& folder, const LargeCatalogueSize& size = {})
{
    using detail::real;
    detail::Sequence rnd(20131001u);
    const QString dir = folder + QStringLiteral("/vesk_data/");
    QDir().mkpath(dir);

    // Distribution table: one plane of twenty values per code.
    QStringList haikou;
    haikou.reserve(size.distributions);
    for (int d = 0; d < size.distributions; ++d) {
        QStringList f { largeHaikouCode(d), QStringLiteral("配光"), QStringLiteral("1"), QStringLiteral("0"),
            QStringLiteral("0"), QStringLiteral("95"), QStringLiteral("5") };
        const double peak = 200 + rnd.below(2000);
        const double width = 10 + rnd.below(70);
        for (int k = 0; k < 20; ++k) {
            const double g = 5.0 * k;
            f << real(g >= 90 ? 0 : std::max(0.0, peak * (1 - g / (width + 20))));
        }
        haikou << f.join(u',');
    }

    QStringList lamps;
    lamps.reserve(size.lamps);
    for (int l = 0; l < size.lamps; ++l) {
        const QString kind = l % 10 == 0 ? QStringLiteral("RA")
            : l % 10 == 1                ? QStringLiteral("FAD")
                                         : QStringLiteral("LD");
        lamps << QStringList { largeLampCode(l), QStringLiteral("LED"), QStringLiteral("試験ランプ/s/%1").arg(l),
            kind + QString::number(l), QStringLiteral("-"), real(detail::lampWatts(l)), real(detail::lampLumens(l)),
            QString::number(2700 + 100 * (l % 40)), QStringLiteral("-"), QString::number(l % 9), QStringLiteral("-"),
            real(0.7 + 0.01 * (l % 25)) }
                     .join(u',');
    }

    QStringList products { largeDataVersion() };
    products.reserve(size.productLines + 1);
    int line = 0;
    for (int h = 0; h < size.productNumbers && line < size.productLines; ++h) {
        // Spread the lines so that every number has two or three.
        const int remainingNumbers = size.productNumbers - h;
        const int remainingLines = size.productLines - line;
        const int count = std::clamp((remainingLines + remainingNumbers - 1) / remainingNumbers, 1, 3);
        // One type and one light distribution per product number, several lamp options.
        const int type = detail::luminaireType(rnd);
        const detail::Photometry& ph = detail::kPhotometry[rnd.below(static_cast<int>(std::size(detail::kPhotometry)))];
        // Efficiency varies by up to 10 %, never above 95 %; the zonal fluxes scale with it.
        const double scale = std::min(0.9 + rnd.below(21) / 100.0, 0.95 / ph.efficiency);
        for (int k = 0; k < count && line < size.productLines; ++k, ++line) {
            const int lampCount = 1 + rnd.below(3);
            const int lamp = rnd.below(size.lamps);
            QStringList f { largeHinban(h), QStringLiteral("試験器具シリーズ"), QStringLiteral("VESK"),
                QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QString::number(lampCount),
                largeLampCode(lamp), largeHaikouCode(rnd.below(size.distributions)), QString::number(type),
                QStringLiteral("0S"), QStringLiteral("CD%1").arg(1 + rnd.below(5)), QStringLiteral("A1"),
                QStringLiteral("lg%1").arg(h % 100), largeHinban(h) + u'_' + QString::number(k), QStringLiteral("-"),
                QStringLiteral("-"), QStringLiteral("-") };
            for (int a : ph.half)
                f << QString::number(a);
            for (double z : ph.zonal)
                f << real(std::round(z * scale * 1000) / 1000);
            f << real(std::round(ph.efficiency * scale * 1000) / 1000) << QStringLiteral("-");
            // The lamps' power and a little for the gear.
            const double w = std::round(lampCount * detail::lampWatts(lamp) * 1.08 * 10) / 10;
            f << real(w) << real(w * 0.98) << real(w * 0.99) << real(w * 10.5) << real(w * 5.4) << real(w * 4.6);
            products << f.join(u',');
        }
    }

    QStringList specs;
    specs.reserve(size.specLines);
    for (int s = 0; s < size.specLines; ++s)
        specs << QStringList { largeHinban(s % size.productNumbers), QString::number(5000 + 100 * rnd.below(900)),
            QString::number(50 + rnd.below(1200)), QString::number(50 + rnd.below(1200)),
            QString::number(30 + rnd.below(300)), QString::number(rnd.below(10)),
            QStringLiteral("試験器具/s/%1").arg(s) }
                     .join(u',');

    QStringList usage { QStringLiteral("用途コード,区分,領域,詳細,備考,推奨照度,品番,ランプ") };
    for (int u = 0; u < size.usageLines; ++u)
        usage << QStringList { QString::number(1000 + u), QStringLiteral("区分%1").arg(u / 100),
            QStringLiteral("領域%1").arg(u / 10), QStringLiteral("詳細%1").arg(u % 10), QStringLiteral("-"),
            QString::number(100 * (1 + u % 15)), largeHinban(rnd.below(size.productNumbers)) }
                     .join(u',');

    QStringList tree;
    tree.reserve(size.treeLines);
    for (int t = 0; t < size.treeLines; ++t)
        tree << QStringLiteral("形状%1,種類%2,系列%3,%4")
                    .arg(t / 1000)
                    .arg(t / 100)
                    .arg(t / 10)
                    .arg(largeHinban(t % size.productNumbers));

    return kv::saveLines(dir + QStringLiteral("t_haikou2010.csv"), haikou).ok
        && kv::saveLines(dir + QStringLiteral("t_lamp2010.csv"), lamps).ok
        && kv::saveLines(dir + QStringLiteral("t_hinban2013S.csv"), products).ok
        && kv::saveLines(dir + QStringLiteral("t_specData.csv"), specs).ok
        && kv::saveLines(dir + QStringLiteral("vesk_youto_list.csv"), usage).ok
        && kv::saveLines(dir + QStringLiteral("veskcgr.lst"), tree).ok;
}

} // namespace kvgen
