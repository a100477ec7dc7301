// SPDX-License-Identifier: GPL-3.0-or-later
// A large made-up catalogue for load tests and benchmarks, written on demand
// (never kept in the repository): product, lamp, spec, usage and category
// files and a distribution table, all CP932 with CR LF.
#pragma once

#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"

#include <QDir>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <cstdint>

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
            kind + QString::number(l), QStringLiteral("-"), real(5 + l % 40), real(500 + 10 * (l % 700)),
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
        for (int k = 0; k < count && line < size.productLines; ++k, ++line) {
            QStringList f { largeHinban(h), QStringLiteral("試験器具シリーズ"), QStringLiteral("VESK"),
                QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-"), QString::number(1 + rnd.below(3)),
                largeLampCode(rnd.below(size.lamps)), largeHaikouCode(rnd.below(size.distributions)),
                QString::number(rnd.below(21)), QStringLiteral("0S"), QStringLiteral("CD%1").arg(1 + rnd.below(5)),
                QStringLiteral("A1"), QStringLiteral("lg%1").arg(h % 100), largeHinban(h) + u'_' + QString::number(k),
                QStringLiteral("-"), QStringLiteral("-"), QStringLiteral("-") };
            const int half = 10 + rnd.below(100);
            for (int a = 0; a < 4; ++a)
                f << QString::number(half);
            for (int z = 0; z < 8; ++z)
                f << real(rnd.below(100000) / 100.0);
            f << real(0.5 + rnd.below(50) / 100.0) << QStringLiteral("-");
            const double w = 5 + rnd.below(200);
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
