// SPDX-License-Identifier: GPL-3.0-or-later
// The IES file reader.
#include "core/iesData.h"
#include "core/iesText.h"
#include "platform/core/numbers.h"

#include "core/tau2012.h"
#include "platform/core/stringlist.h"

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

using haikou::IntensityRow;
using haikou::kAngles;
using haikou::kPlanes;

iesData::iesData() = default;

iesData::~iesData() = default;

// vCount, hCount, the angle lists, fluxTotal, centreIntensity and averageCurve are not touched
// here.
void iesData::resetData()
{
    lines.clear();
    baseName.clear();
    hinban.clear();
    lampCat.clear();
    lamp.clear();
    lampCount = 1;
    lumens = 0;
    hasLampFlux = false;
    inputWatts = 0;
    size.fill(0);
    zonalFlux.fill(0);
    // The output ratio resets to 1, not 0.
    kiguKouritu = 1.0;
    halfAngles.fill(0);
    beamAngles.fill(0);
    symmetryClass.clear();
    for (QString& s : spareTexts)
        s.clear();
    oneDegree = 0;
    refusal.clear();
}

bool iesData::loadIesFile(const QString& path)
{
    QStringList read;
    // Each failure leaves a Japanese refusal text and returns false before baseName or any parsed
    // field changes.
    switch (kv::loadLines(path, read, kv::kIesReadLimit)) {
    case kv::ReadStatus::Ok:
        break;
    case kv::ReadStatus::NotRegular:
        refusal = QStringLiteral("通常のファイルではありません");
        return false;
    case kv::ReadStatus::TooLarge:
        refusal = kv::tooLargeReason(kv::kIesReadLimit);
        return false;
    default:
        refusal = QStringLiteral("ファイルを開けません");
        return false;
    }
    baseName = TfmTau2012::getBaseName(path);
    const int32_t result = parseIesLines(read);
    // The file's base name serves as product number whenever the text gave none, even when parsing
    // refused the text.
    if (hinban.isEmpty())
        hinban = baseName;
    // A file that reads but is no distribution is not loaded either.
    return result == 1;
}

int32_t iesData::parseIesLines(const QStringList& source)
{
    // The one-degree plane table exists only for one parse: it is made here and released with the
    // measured rows afterwards, so once parseIesLines returns, calcHalfIlluminanceAngle on a
    // plane, calcBeamAngle and the plane-average beam angle all give 0.
    table_ = std::make_unique<IntensityRow[]>(kPlanes);
    clearTable();
    lines = source;
    const int32_t result = parseIesText();
    table_.reset();
    // shrink_to_fit also gives back the rows' storage, not only their count.
    measuredRows_.clear();
    measuredRows_.shrink_to_fit();
    return result;
}

void iesData::clearTable()
{
    if (table_)
        for (int c = 0; c < kPlanes; ++c)
            table_[c].fill(0.0);
    averageCurve.fill(0.0);
}

int32_t iesData::parseIesText()
{
    if (!table_)
        return 0;
    // The numbers: nothing derived from them changes until the whole text
    // has been read.
    haikou::IesText text;
    haikou::readIesText(lines, text);
    // Names are taken before the refusal test, so a refused text still leaves its product and lamp
    // names.
    takeNames(text);
    refusal = text.refusal;
    if (!refusal.isEmpty())
        return 0;
    double tableFlux = 0;
    // A false result means intensity values too large; otherwise table_, measuredRows_ and
    // tableFlux are filled.
    if (!haikou::readIntensityTable(text, haikou::exactValueRule(text.block), haikou::spreadOverDegreesCutAtHorizon,
            std::span<IntensityRow, kPlanes>(table_.get(), kPlanes), measuredRows_, tableFlux)) {
        // The table is zeroed so no partial values remain from a refused text.
        clearTable();
        refusal = QStringLiteral("光度の値が大きすぎます");
        return 0;
    }
    // The order matters: takeBlock sets hCount and hAngles, which calcAverageCurve reads, and
    // oneDegree, which sets the zone width; calcAngles comes last because it reads the
    // averageCurve the flux steps built.
    takeBlock(text.block, tableFlux);
    calcFluxAndOutputRatio();
    calcZonalFluxes();
    calcAngles();
    // Vertical angle 0 of plane 0, straight down, as the flux loops treat angles up to 90 as
    // downward.
    centreIntensity = table_[0][0];
    return 1;
}

void iesData::takeNames(const haikou::IesText& text)
{
    if (text.lumCat)
        hinban = *text.lumCat;
    if (text.lampCat)
        lampCat = *text.lampCat;
    if (text.lamp)
        lamp = *text.lamp;
    // Lamp and lamp catalogue text each fill in from the other when empty; with both missing, both
    // stay empty.
    if (lamp.isEmpty())
        lamp = lampCat;
    if (lampCat.isEmpty())
        lampCat = lamp;
    lampCat = haikou::trimBlanks(lampCat);
    lamp = haikou::trimBlanks(lamp);
    hinban = haikou::trimBlanks(hinban);
}

void iesData::takeBlock(const haikou::IesBlock& block, double tableFlux)
{
    lampCount = block.lamps;
    lumens = block.lumens;
    hasLampFlux = block.hasLampFlux();
    if (!hasLampFlux)
        lumens = tableFlux > 0 ? tableFlux / lampCount : 0;
    inputWatts = block.inputWatts;
    for (int i = 0; i < 3; ++i)
        size[i] = block.sizes[i] == 0 ? 0.1 : block.sizes[i];
    vCount = block.nV;
    hCount = block.nH;
    vAngles = block.vAngles;
    hAngles = block.hAngles;
    // Several planes, or any plane at 180 degrees or beyond, set "2S"; otherwise symmetryClass
    // keeps what it held, empty after resetData.
    if (hCount > 1)
        symmetryClass = QStringLiteral("2S");
    for (double plane : hAngles)
        if (plane >= 180)
            symmetryClass = QStringLiteral("2S");
    // Steps of one degree or finer: the zones follow the 1-degree table.
    for (int i = 1; i < vCount; ++i)
        if (vAngles[i] - vAngles[i - 1] <= 1)
            oneDegree = 1;
}

void iesData::calcAngles()
{
    // Slot 0 uses the average curve (plane -1); slots 1 to 3 use planes 0, 90 and 180.
    halfAngles[0] = calcHalfIlluminanceAngle(-1);
    beamAngles[0] = getBeamAngleDegrees(-1);
    const int planes[3] = { 0, 90, 180 };
    for (int i = 0; i < 3; ++i) {
        halfAngles[i + 1] = calcHalfIlluminanceAngle(planes[i]);
        beamAngles[i + 1] = getBeamAngleDegrees(planes[i]);
    }
}

void iesData::interpolateVerticalAngles(
    std::span<double, kAngles> row, std::span<const double> angles, std::span<const double> values)
{
    haikou::spreadOverDegreesCutAtHorizon(row, angles, values);
}

void iesData::fillPlanesBySymmetry(std::span<const double> planes, std::span<const IntensityRow> rows)
{
    if (table_)
        haikou::fillPlanes(std::span<IntensityRow, kPlanes>(table_.get(), kPlanes), planes, rows);
}

void iesData::calcAverageCurve()
{
    averageCurve.fill(0.0);
    if (!table_ || hCount < 1)
        return;
    const IntensityRow mean = haikou::circleAverage(std::span<const IntensityRow, kPlanes>(table_.get(), kPlanes),
        std::span<const double>(hAngles.data(), static_cast<size_t>(hCount)));
    std::copy(mean.begin(), mean.end(), averageCurve.begin());
}

void iesData::calcFluxAndOutputRatio()
{
    calcAverageCurve();
    const double rad = std::numbers::pi / 180;
    double down = 0;
    double up = 0;
    // Zones of one degree round each vertical angle, half zones at 0 and 90:
    // the band round the horizon counts half downward and half upward.
    for (int i = 0; i <= 90; ++i) {
        // The zone for i = 0 covers 0 to 0.5 degrees and for i = 90 covers 89.5 to 90; others
        // cover i ± 0.5. Mirroring by 180 - i counts index 90 in both sums.
        const double a = std::max(i - 0.5, 0.0);
        const double b = std::min(i + 0.5, 90.0);
        const double zone = 2 * std::numbers::pi * (std::cos(a * rad) - std::cos(b * rad));
        down += zone * averageCurve[i];
        up += zone * averageCurve[180 - i];
    }
    // The summed flux is scaled by 0.001 and capped at 1.
    kiguKouritu = (down + up) * 0.001;
    if (kiguKouritu > 1.0)
        kiguKouritu = 1.0;
}

double iesData::averageZoneFlux(double a, double b) const
{
    // The average curve runs straight between its whole degrees; on each
    // piece I(x) = I0 + k (x - x0) the integral of I sin x is
    // [-I(x) cos x + k sin x], exact for the one-degree table.
    const double rad = std::numbers::pi / 180;
    a = std::clamp(a, 0.0, 180.0);
    b = std::clamp(b, 0.0, 180.0);
    double sum = 0;
    // The loop stops before the last curve entry, because each piece needs averageCurve[d + 1]; a
    // band with b not above a adds nothing.
    for (int d = static_cast<int>(std::floor(a)); d < b && d < kAngles - 1; ++d) {
        const double lo = std::max(a, static_cast<double>(d));
        const double hi = std::min(b, static_cast<double>(d + 1));
        if (!(hi > lo))
            continue;
        const double i0 = averageCurve[d];
        // k is the slope per radian, matching x, which is in radians.
        const double k = (averageCurve[d + 1] - i0) / rad;
        const auto primitive = [&](double degrees) {
            const double x = degrees * rad;
            const double intensity = i0 + k * (x - d * rad);
            return -intensity * std::cos(x) + k * std::sin(x);
        };
        sum += primitive(hi) - primitive(lo);
    }
    return 2 * std::numbers::pi * sum;
}

void iesData::calcZonalFluxes()
{
    // The zones are 5 degrees wide (1 for a text in whole-degree steps); the
    // flux of each comes from the one-degree table, so a peak between two
    // zone centres counts in full.
    const int r = oneDegree == 1 ? 1 : 5;
    const double half = r / 2.0;
    const double rad = std::numbers::pi / 180;
    zonalFlux.fill(0);
    calcAverageCurve();
    std::vector<double> downZones;
    double down = 0;
    double up = 0;
    for (int theta = 0; theta <= 90; theta += r) {
        // The first and last downward zones are half width: with r = 5 they run 0 to 2.5, 2.5 to
        // 7.5, and so on up to 87.5 to 90.
        const double flux = averageZoneFlux(std::max(theta - half, 0.0), std::min(theta + half, 90.0));
        downZones.push_back(flux);
        down += flux;
    }
    for (int theta = 90; theta <= 180; theta += r)
        up += averageZoneFlux(std::max(theta - half, 90.0), std::min(theta + half, 180.0));
    const double total = down + up;
    fluxTotal = total * 0.001;
    // The two entries past the curve hold the upward and downward flux scaled by 0.001.
    averageCurve[kAngles] = up * 0.001;
    averageCurve[kAngles + 1] = down * 0.001;
    // With zero total no moments are summed, because f divides by total.
    if (total > 0) {
        size_t zone = 0;
        for (int theta = 0; theta <= 90; theta += r, ++zone) {
            const double flux = downZones[zone];
            if (!(flux > 0))
                continue;
            double c = std::cos(theta * rad);
            // The edge zones use a cosine taken inside the zone, at 1.25 and 87.5 degrees,
            // whatever the zone width.
            if (theta == 0)
                c = std::cos(1.25 * rad);
            else if (theta == 90)
                c = std::cos(87.5 * rad);
            // The zone's share per 1000 lm of the total, over 2 pi.
            const double f = flux / (2 * std::numbers::pi) * 1000 / total;
            double power = 1;
            // The four moments add f x cos^0 through cos^3 of the zone angle.
            for (int j = 0; j < 4; ++j) {
                zonalFlux[1 + j] += f * power;
                power *= c;
            }
        }
    }
    // These totals are stored unscaled, unlike fluxTotal.
    zonalFlux[5] = total;
    zonalFlux[6] = down;
    zonalFlux[7] = up;
}

int32_t iesData::calcHalfIlluminanceAngle(int plane) const
{
    if (plane < 0) {
        IntensityRow curve;
        // Only the first kAngles entries are copied, leaving out the two flux entries past the
        // curve.
        std::copy_n(averageCurve.begin(), kAngles, curve.begin());
        return haikou::halfIlluminanceAngle(curve);
    }
    if (!table_)
        return 0;
    // Planes past the table are clamped to the last one.
    return haikou::halfIlluminanceAngle(table_[std::min(plane, kPlanes - 1)]);
}

double iesData::calcBeamAngle(int plane) const
{
    if (!table_ || plane < 0)
        return 0;
    return haikou::beamAngle(table_[std::min(plane, kPlanes - 1)]);
}

int32_t iesData::getBeamAngleDegrees(int plane) const
{
    // Half a degree is added before truncation.
    if (plane >= 0)
        return kv::truncToInt(calcBeamAngle(plane) + 0.5);
    if (hCount < 1 || measuredRows_.empty())
        return 0;
    double sum = 0;
    for (const IntensityRow& row : measuredRows_)
        sum += haikou::beamAngle(row);
    // The sum is divided by hCount, not by the number of measured rows.
    return kv::truncToInt(sum / hCount + 0.5);
}
