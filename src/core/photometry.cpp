// SPDX-License-Identifier: GPL-3.0-or-later
// Pieces shared by the photometric engine and the IES file reader.
#include "core/photometry.h"

#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"


#include <algorithm>
#include <cmath>
#include <numbers>

namespace haikou {

namespace {

bool isBlank(QChar c)
{
    return c.unicode() <= 0x20;
}

// π as the angle searches use it: six decimals.
constexpr double kSearchPi = 3.141592;

} // namespace

QString trimBlanks(const QString& text)
{
    qsizetype b = 0;
    qsizetype e = text.size();
    while (b < e && isBlank(text[b]))
        ++b;
    while (e > b && isBlank(text[e - 1]))
        --e;
    if (b == 0 && e == text.size())
        return text;
    return text.mid(b, e - b);
}

QString fileNamePart(const QString& path)
{
    const qsizetype cut = std::max({ path.lastIndexOf(u'\\'), path.lastIndexOf(u'/'), path.lastIndexOf(u':') });
    return cut < 0 ? path : path.mid(cut + 1);
}


void IesTokens::split(const QStringList& lines, qsizetype first)
{
    joined_.clear();
    list_.clear();
    tokens_.clear();
    qsizetype total = 0;
    for (qsizetype i = std::max<qsizetype>(first, 0); i < lines.size(); ++i)
        total += lines[i].size() + 1;
    joined_.reserve(total);
    for (qsizetype i = std::max<qsizetype>(first, 0); i < lines.size(); ++i) {
        joined_ += lines[i];
        joined_ += u' ';
    }
    if (joined_.contains(u'"')) {
        // Quotes group in the string list's comma text: take the slow road
        // that treats them exactly so.
        QString text = trimBlanks(joined_);
        text.replace(u' ', u',');
        list_ = kv::splitCommaText(text);
        list_.removeAll(QString());
        tokens_.reserve(static_cast<size_t>(list_.size()));
        for (const QString& t : std::as_const(list_))
            tokens_.emplace_back(t);
        return;
    }
    tokens_.reserve(static_cast<size_t>(total / 4));
    const QChar* p = joined_.constData();
    const QChar* end = p + joined_.size();
    while (p < end) {
        while (p < end && (isBlank(*p) || *p == u','))
            ++p;
        const QChar* start = p;
        while (p < end && !isBlank(*p) && *p != u',')
            ++p;
        if (p > start)
            tokens_.emplace_back(start, p - start);
    }
}

bool readIesHead(const IesTokens& tokens, IesBlock& block)
{
    if (tokens.size() < 10)
        return false;
    block.lamps = kv::parseIntDef(tokens.at(0), 1);
    block.lumens = kv::parseRealDef(tokens.at(1), 0);
    block.multiplier = kv::parseRealDef(tokens.at(2), 0);
    block.nV = kv::parseIntDef(tokens.at(3), 0);
    block.nH = kv::parseIntDef(tokens.at(4), 0);
    for (int i = 0; i < 3; ++i)
        block.sizes[i] = kv::parseRealDef(tokens.at(7 + i), 0);
    block.inputWatts = tokens.size() >= 13 ? kv::parseRealDef(tokens.at(12), 0) : 0;
    return true;
}

bool readIesAngles(const IesTokens& tokens, IesBlock& block)
{
    const long long nV = block.nV;
    const long long nH = block.nH;
    if (nV < 0 || nH < 0 || nV + nH + nV * nH + 13 != tokens.size())
        return false;
    if (nV > kAngles || nH < 1 || nH > kPlanes || block.lamps < 1)
        return false;
    block.vAngles.assign(static_cast<size_t>(nV), 0.0);
    block.hAngles.assign(static_cast<size_t>(nH), 0);
    qsizetype t = 13;
    for (long long i = 0; i < nV; ++i) {
        double a = 0;
        if (!kv::tryParseReal(tokens.at(t++), a) || a < 0 || a > 180 || (i > 0 && a <= block.vAngles[i - 1]))
            return false;
        block.vAngles[i] = a;
    }
    for (long long i = 0; i < nH; ++i) {
        double a = 0;
        if (!kv::tryParseReal(tokens.at(t++), a) || a < 0 || a >= 361)
            return false;
        const int c = static_cast<int>(a); // 0 <= a < 361: the cast truncates safely
        if (i > 0 && c <= block.hAngles[i - 1])
            return false;
        block.hAngles[i] = c;
    }
    block.firstValue = t;
    return true;
}

void fillPlanes(std::span<IntensityRow, kPlanes> table, std::span<const int> planes)
{
    const size_t n = planes.size();
    if (n == 0)
        return;
    if (n == 1) {
        const IntensityRow source = table[planes[0]];
        for (int c = 0; c < kPlanes; ++c)
            table[c] = source;
        return;
    }
    for (size_t i = 1; i < n; ++i) {
        const int a = planes[i - 1];
        const int b = planes[i];
        for (int j = 1; j < b - a; ++j)
            for (int g = 0; g < kAngles; ++g)
                table[a + j][g] = table[a][g] + (table[b][g] - table[a][g]) / (b - a) * j;
    }
    const int first = planes[0];
    const int last = planes[n - 1];
    if (first == 0 && last == 90) {
        for (int i = 0; i <= 90; ++i) {
            table[i + 180] = table[i];
            table[180 - i] = table[i];
            table[360 - i] = table[i];
        }
    } else if (first == 0 && last == 180) {
        for (int i = 0; i <= 180; ++i)
            table[360 - i] = table[i];
    } else if (first == 90 && last == 270) {
        for (int i = 90; i <= 180; ++i)
            table[180 - i] = table[i];
        for (int i = 180; i <= 270; ++i)
            table[540 - i] = table[i];
    } else if (last < 359) {
        const int span = 360 - last;
        for (int j = 1; j < span; ++j)
            for (int g = 0; g < kAngles; ++g)
                table[last + j][g] = table[last][g] + (table[360][g] - table[last][g]) / span * j;
    }
}

int32_t halfIlluminanceAngle(const IntensityRow& row)
{
    const double half = row[0] * 0.5;
    for (int i = 1; i <= 88; ++i) {
        // t grows by adding 0.1, so it takes eleven values below 1 (the last
        // one just under 1).
        for (double t = 0; t < 1; t += 0.1) {
            const double gamma = i + t;
            const double v = row[i] + t * (row[i + 1] - row[i]);
            const double c = std::cos(gamma / 180 * kSearchPi);
            if (half > c * c * c * v)
                return static_cast<int32_t>(2 * gamma + 0.5); // below 180: a safe cast
        }
    }
    return 0;
}

double beamAngle(const IntensityRow& row)
{
    const double half = row[0] * 0.5;
    for (int i = 1; i <= 88; ++i) {
        for (int k = 0; k <= 8; ++k) {
            const double v = row[i] + k * (row[i + 1] - row[i]) * 0.1;
            if (v < half)
                return 2 * (i + 0.1 * k);
        }
    }
    return 0;
}

namespace {

// Solid angle of the 1-degree zone around each vertical angle, per radian of
// azimuth (half zones at 0 and 180).
std::array<double, kAngles> zoneWeights()
{
    std::array<double, kAngles> w {};
    const double rad = std::numbers::pi / 180;
    for (int g = 0; g < kAngles; ++g) {
        const double a = std::max(g - 0.5, 0.0);
        const double b = std::min(g + 0.5, 180.0);
        w[g] = std::cos(a * rad) - std::cos(b * rad);
    }
    return w;
}

} // namespace

double integrateFlux(std::span<const IntensityRow, kPlanes> table)
{
    static const std::array<double, kAngles> weights = zoneWeights();
    double flux = 0;
    for (int g = 0; g < kAngles; ++g) {
        double sum = 0;
        for (int c = 0; c < 360; ++c)
            sum += table[c][g];
        flux += weights[g] * sum;
    }
    return flux * (std::numbers::pi / 180);
}

bool allFinite(std::span<const IntensityRow, kPlanes> table)
{
    for (const IntensityRow& row : table)
        for (double v : row)
            if (!std::isfinite(v))
                return false;
    return true;
}

} // namespace haikou
