// SPDX-License-Identifier: GPL-3.0-or-later
// The photometric engine: distribution loading, the intensity table, beam
// angles, point illuminance and grid arrangement.
#include "core/haikouTool.h"

#include "core/tau2012.h"
#include "platform/core/cpuState.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"

#include <QFile>
#include <QScopeGuard>

#include <algorithm>
#include <cmath>
#include <vector>

using haikou::IntensityRow;
using haikou::kAngles;
using haikou::kPlanes;

TeHaikou* eHaikou = nullptr;

namespace {

// The fields of a distribution table line: code, name, planes, plane slot,
// first and last angle, step and twenty values.
constexpr qsizetype kDistributionFields = 27;

// What an IES text leaves unnamed: the product number from the file's name,
// one lamp name for both languages (the Japanese one where the text gives it).
void completeNamesOfIes(hinbanData& product)
{
    if (product.hinban.isEmpty())
        product.hinban = TfmTau2012::getBaseName(product.iesName);
    if (product.lampNameJp.isEmpty())
        product.lampNameJp = product.lampNameEn;
    else
        product.lampNameEn = product.lampNameJp;
}

} // namespace

TeHaikou::TeHaikou()
    : table_(std::make_unique<IntensityRow[]>(kPlanes))
{
    if (!eHaikou)
        eHaikou = this;
    FormCreate();
}

TeHaikou::~TeHaikou()
{
    if (eHaikou == this)
        eHaikou = nullptr;
}

void TeHaikou::FormCreate()
{
    distributionLines_.clear();
    const QString path = QString::fromLatin1(kDistributionFile);
    // Only lines the synthesis can read are kept (see readDistributionLine).
    if (QFile::exists(path))
        kv::loadLines(path, distributionLines_, [](QStringView line, qsizetype) {
            return kv::splitCommaText(line, kDistributionFields).size() >= kDistributionFields;
        });
    scratch_.resetProduct();
    scratchSymmetryType_ = scratch_.getSymmetryType();
    clearIntensityTable();
    initMaintenanceTable();
    initLightColourTable();
    initZonalTables();
    resetRoomState();
}

void TeHaikou::FormClose()
{
    distributionLines_.clear();
    scratch_.resetProduct();
    scratchSymmetryType_ = scratch_.getSymmetryType();
}

// ---- Distribution loading ---------------------------------------------------

int TeHaikou::loadDistribution(hinbanData& product)
{
    scratch_.copyProduct(product);
    int result = 0;
    if (product.iesName.isEmpty()) {
        result = buildIesFromCsv(scratch_);
    } else {
        result = parseIesTextOnce(scratch_);
        product.copyProduct(scratch_);
    }
    scratchSymmetryType_ = scratch_.getSymmetryType();
    return result;
}

int TeHaikou::parseIesTextOnce(hinbanData& product)
{
    const QStringList& lines = product.getIesLines();
    for (auto it = parsedTexts_.begin(); it != parsedTexts_.end(); ++it) {
        if (it->iesName != product.iesName || it->lines != lines)
            continue;
        // What a parse with the names kept gives: the names filled in as
        // the parse fills them, the rest from the text alone.
        const ParsedText& t = *it;
        std::copy(t.table.get(), t.table.get() + kPlanes, table_.get());
        averageBeamAngle_ = t.averageBeamAngle;
        iesRefusal_.clear();
        completeNamesOfIes(product);
        t.fields.applyTo(product, IesNames::Kept);
        if (it != parsedTexts_.begin())
            std::rotate(parsedTexts_.begin(), it, it + 1);
        return 1;
    }
    ++iesParseRuns_;
    const int result = parseIesText(product, IesNames::Kept);
    // Only a text that was read is kept: a refused one says why each time.
    if (result == 1) {
        ParsedText t;
        t.iesName = product.iesName;
        t.lines = lines;
        t.table = std::make_unique<IntensityRow[]>(kPlanes);
        std::copy(table_.get(), table_.get() + kPlanes, t.table.get());
        t.averageBeamAngle = averageBeamAngle_;
        t.fields = haikou::IesTextFields::of(product);
        parsedTexts_.insert(parsedTexts_.begin(), std::move(t));
        if (parsedTexts_.size() > kParsedTexts)
            parsedTexts_.pop_back();
    }
    return result;
}

void TeHaikou::clearIntensityTable()
{
    for (IntensityRow& row : table())
        row.fill(0.0);
}

int TeHaikou::parseIesText(hinbanData& product, IesNames names)
{
    // What the text gives goes through one record, which the product takes
    // however the parse ends (a refused text leaves what was read before the
    // refusal, as a repeated load of it does); the names and lamps only when
    // they come from the text.
    haikou::IesTextFields read = haikou::IesTextFields::of(product);
    const auto give = qScopeGuard([&read, &product, names] {
        read.applyTo(product, names);
        completeNamesOfIes(product);
    });
    clearIntensityTable();
    averageBeamAngle_ = 0;

    haikou::IesText text;
    haikou::readIesText(product.getIesLines(), text);
    read.hinban = text.lumCat.value_or(QString());
    read.lampNameJp = text.lampCat.value_or(QString());
    read.lampNameEn = text.lamp.value_or(QString());
    if (text.headRead)
        takeIesHead(text.block, read);
    iesRefusal_ = text.refusal;
    if (!iesRefusal_.isEmpty())
        return 0;

    // Values: per 1000 lm of lamp flux. A table synthesised for a product
    // without lamp flux is per 1000 lm already; any other text without lamp
    // flux (absolute photometry) is scaled by the flux of its own table.
    const haikou::IesBlock& block = text.block;
    const bool perThousand = parsingPerThousand_ && !block.hasLampFlux();
    const haikou::IesValues rule = perThousand ? haikou::IesValues::AsGiven : haikou::roundedValueRule(block);
    std::vector<IntensityRow> measured;
    double flux = 0;
    const bool finite = haikou::readIntensityTable(text, rule, haikou::spreadOverDegrees, table(), measured, flux);
    if (rule == haikou::IesValues::Absolute) {
        const double perLamp = flux > 0 ? flux / block.lamps : 0;
        read.catalogueLumens = perLamp;
        read.lumens = perLamp;
    }
    if (!finite) {
        clearIntensityTable();
        iesRefusal_ = QStringLiteral("光度の値が大きすぎます");
        return 0;
    }
    for (const IntensityRow& row : measured)
        averageBeamAngle_ += haikou::beamAngle(row) / block.nH;
    read.lampFactor = 1.0;
    takeTableFields(product, read);
    return 1;
}

void TeHaikou::takeIesHead(const haikou::IesBlock& block, haikou::IesTextFields& fields)
{
    for (int i = 0; i < 3; ++i) {
        const int32_t mm = kv::truncToInt(block.sizes[i] * 1000);
        fields.size[i] = mm == 0 ? 100 : mm;
    }
    fields.inputWatts = block.inputWatts;
    fields.lumens = block.lumens;
    fields.lampCount = block.lamps;
    fields.catalogueLumens = block.lumens;
}

void TeHaikou::takeTableFields(const hinbanData& product, haikou::IesTextFields& fields) const
{
    fields.setIesCharts();
    fields.haikouName = haikou::fileNamePart(product.iesName);
    fields.halfAngles[1] = calcHalfIlluminanceAngle(0);
    fields.halfAngles[2] = calcHalfIlluminanceAngle(90);
    fields.halfAngles[3] = calcHalfIlluminanceAngle(180);
    // The stored average weighs C0 three times and C180 once, and leaves C90 out.
    fields.halfAngles[0] = (fields.halfAngles[1] + fields.halfAngles[3] + 2 * fields.halfAngles[1]) / 4;
    fields.symmetryClass = calcSymmetryClass();
}

void TeHaikou::interpolateVerticalAngles(std::span<double, kAngles> row, std::span<const double> angles)
{
    const size_t n = std::min<size_t>(angles.size(), kAngles);
    const std::vector<double> values(row.begin(), row.begin() + static_cast<std::ptrdiff_t>(n));
    interpolateVerticalAngles(row, angles.first(n), values);
}

void TeHaikou::interpolateVerticalAngles(
    std::span<double, kAngles> row, std::span<const double> angles, std::span<const double> values)
{
    haikou::spreadOverDegrees(row, angles, values);
}

void TeHaikou::fillPlanesBySymmetry(std::span<const double> planes, std::span<const IntensityRow> rows)
{
    haikou::fillPlanes(table(), planes, rows);
}

std::span<const double, kAngles> TeHaikou::getIntensityRow(int plane) const
{
    return table_[std::clamp(plane, 0, kPlanes - 1)];
}

double TeHaikou::calcMaxIntensity() const
{
    double m = 0;
    for (int plane : { 0, 90, 180 })
        for (int g = 0; g < 180; ++g)
            m = std::max(m, table_[plane][g]);
    return m;
}

namespace {

// One usable line of the distribution table, all fields read.
struct DistributionLine {
    int planeCount = 1;
    int slot = 0;
    int first = 0;
    int last = 0;
    int step = 0;
    double values[20] = {};
};

// Reads a distribution table line; false for a line the synthesis must skip
// (missing or non-numeric fields, a step of 0 or less, more than twenty
// angles, angles outside 0..180, a plane slot outside 0..2).
bool readDistributionLine(const QString& line, DistributionLine& out)
{
    const QStringList f = kv::splitCommaText(line, kDistributionFields);
    if (f.size() < kDistributionFields)
        return false;
    int plane = 0;
    if (!kv::tryParseInt(f[2], out.planeCount) || !kv::tryParseInt(f[3], plane) || !kv::tryParseInt(f[4], out.first)
        || !kv::tryParseInt(f[5], out.last) || !kv::tryParseInt(f[6], out.step))
        return false;
    for (int i = 0; i < 20; ++i)
        if (!kv::tryParseReal(f[7 + i], out.values[i]))
            return false;
    if (out.planeCount < 1 || out.planeCount > 3 || plane < 0 || plane / 90 > 2)
        return false;
    out.slot = plane / 90;
    if (out.step <= 0 || out.first < 0 || out.last > 180)
        return false;
    if (out.last >= out.first && (out.last - out.first) / out.step + 1 > 20)
        return false;
    return true;
}

} // namespace

int TeHaikou::buildIesFromCsv(hinbanData& product)
{
    const QString key = product.haikouCode + u',';
    double local[3][kAngles] = {};
    bool used[kAngles] = {};
    int planeCount = 1;
    for (const QString& line : std::as_const(distributionLines_)) {
        if (!line.startsWith(key))
            continue;
        DistributionLine d;
        if (!readDistributionLine(line, d))
            continue;
        planeCount = d.planeCount;
        // Counted, not stepped past 180: a huge step must not overflow the angle.
        const int count = d.last >= d.first ? (d.last - d.first) / d.step + 1 : 0;
        for (int next = 0; next < count; ++next) {
            const int g = d.first + next * d.step;
            used[g] = true;
            local[d.slot][g] = d.values[next];
        }
    }

    std::vector<int> angles;
    for (int g = 0; g < kAngles; ++g)
        if (used[g])
            angles.push_back(g);
    // Values in cd for the product's lamps; a product without lamp flux keeps
    // them per 1000 lm and the parse scales them by the table's own flux.
    const double lampFlux = product.lampCount * product.lumens;
    const bool withFlux = lampFlux > 0;

    QStringList& ies = product.getIesLines();
    ies.clear();
    const QString lampText = product.formatLampText(QStringLiteral("ies1"));
    ies << QStringLiteral("IESNA:LM-63-2002")
        << QStringLiteral("[TEST]") + product.hinban + u'(' + product.haikouCode + u')'
        << QStringLiteral("[MANUFAC] VESK RADAREDO CORP.") << QStringLiteral("[LUMCAT]") + product.hinban
        << QStringLiteral("[LAMP]") + lampText << QStringLiteral("[LAMPCAT]") + lampText << QStringLiteral("TILT=NONE");
    ies << QString::number(product.lampCount) + u' ' + kv::formatFloat(QStringLiteral("0.###"), product.lumens)
            + QStringLiteral(" 1 ") + QString::number(angles.size()) + u' ' + QString::number(planeCount)
            + QStringLiteral(" 1 2 0 0 0");
    ies << QStringLiteral("1 1 0");
    QString text;
    for (int g : angles)
        text += QString::number(g) + u' ';
    ies << haikou::trimBlanks(text);
    text = QStringLiteral("0");
    if (planeCount > 1)
        text += QStringLiteral(" 90");
    if (planeCount > 2)
        text += QStringLiteral(" 180");
    ies << text;
    const QString mask = QStringLiteral("0.####");
    for (int slot = 0; slot < planeCount; ++slot) {
        text.clear();
        for (int g : angles) {
            const double v = withFlux ? local[slot][g] * product.lampCount * product.lumens * 0.001 : local[slot][g];
            text += kv::formatFloat(mask, v) + u' ';
        }
        ies << haikou::trimBlanks(text);
    }
    // Without lamp flux the values written are the table's own, per 1000 lm:
    // the parse keeps them rather than rescaling them to the table's flux.
    struct PerThousand {
        bool& flag;
        ~PerThousand() { flag = false; }
    } perThousand { parsingPerThousand_ };
    parsingPerThousand_ = !withFlux;
    return parseIesText(product, IesNames::FromText);
}

// ---- Beam angles ------------------------------------------------------------

int32_t TeHaikou::calcHalfIlluminanceAngle(int plane) const
{
    return haikou::halfIlluminanceAngle(table_[std::clamp(plane, 0, kPlanes - 1)]);
}

double TeHaikou::calcBeamAngle(int plane) const
{
    return haikou::beamAngle(table_[std::clamp(plane, 0, kPlanes - 1)]);
}

int32_t TeHaikou::getBeamAngleDegrees(int plane) const
{
    if (plane >= 0)
        return kv::truncToInt(calcBeamAngle(plane) + 0.5);
    return kv::truncToInt(averageBeamAngle_ + 0.5);
}

QString TeHaikou::calcSymmetryClass() const
{
    const int32_t b0 = getBeamAngleDegrees(0);
    const int32_t b90 = getBeamAngleDegrees(90);
    const int32_t b180 = getBeamAngleDegrees(180);
    if (std::abs(b0 - b180) >= 3)
        return QStringLiteral("2S");
    if (std::abs(b0 - b90) < 3)
        return QStringLiteral("0S");
    return QStringLiteral("1S");
}

QString TeHaikou::calcHalfAngleSymmetry() const
{
    const int32_t h0 = calcHalfIlluminanceAngle(0);
    const int32_t h90 = calcHalfIlluminanceAngle(90);
    const int32_t h180 = calcHalfIlluminanceAngle(180);
    if (std::abs(h0 - h90) >= 2 && std::abs(h0 - h180) >= 2)
        return QStringLiteral("2S");
    if (std::abs(h0 - h90) >= 2 && std::abs(h0 - h180) < 2)
        return QStringLiteral("1S");
    return QString();
}

// ---- Point illuminance ------------------------------------------------------

void TeHaikou::setLuminaireRotation(double a, double b, double c)
{
    tiltA_ = -a;
    tiltB_ = -b;
    rotation_ = -c;
    const double ra = TfmTau2012::degToRad(tiltA_);
    const double rb = TfmTau2012::degToRad(tiltB_);
    cosA_ = std::cos(ra);
    sinA_ = std::sin(ra);
    cosB_ = std::cos(rb);
    sinB_ = std::sin(rb);
}

namespace {

// Degrees from radians as radians x 180 / pi, in that order (qRadiansToDegrees
// multiplies by 180 / pi, which can differ in the last bit).
constexpr double kPiDeg = 3.141592653589793;

inline double degreesOf(double radians)
{
    return radians * 180 / kPiDeg;
}

/** The C angle of the direction (x, y) in degrees, 0..360; atanYX is atan(y / x), unused when x is 0. */
inline double planeAngleOf(double x, double y, double atanYX)
{
    double c = 0;
    if (x != 0) {
        c = degreesOf(atanYX);
        if (x < 0)
            c += 180;
        else if (c < 0)
            c += 360;
    } else if (y > 0) {
        c = 90;
    } else if (y < 0) {
        c = 270;
    }
    return c;
}

} // namespace

double TeHaikou::calcIntensityTowards(double x, double y, double z) const
{
    if (tiltA_ != 0 || tiltB_ != 0) {
        const double x1 = x * cosA_ * cosB_ - y * cosA_ * sinB_ + z * sinA_;
        const double y1 = x * sinB_ + y * cosB_;
        const double z1 = -x * sinA_ * cosB_ + y * sinA_ * sinB_ + z * cosA_;
        x = x1;
        y = y1;
        z = z1;
    }
    double gamma = degreesOf(std::atan(std::sqrt(x * x + y * y) / z));
    if (gamma < 0)
        gamma += 180;
    const double c = planeAngleOf(x, y, x != 0 ? std::atan(y / x) : 0.0);
    return interpolateIntensity(gamma, c);
}

double TeHaikou::interpolateIntensity(double gamma, double c) const
{
    if (!std::isfinite(gamma) || !std::isfinite(c))
        return 0;
    // Whole degree and fraction; 180 degrees is read as the end of the last
    // step so that no read goes past the table.
    const double ag = std::min(std::abs(gamma), 180.0);
    const int g = std::min(static_cast<int>(ag), kAngles - 2);
    const double t = ag - g;
    if (scratchSymmetryType_ == 1) {
        const IntensityRow& r = table_[0];
        return r[g] + t * (r[g + 1] - r[g]);
    }
    double cc = c + rotation_;
    if (cc < 0 || cc >= 360) {
        cc = std::fmod(cc, 360.0);
        if (cc < 0)
            cc += 360;
        if (cc >= 360)
            cc -= 360;
    }
    const int ci = std::min(static_cast<int>(cc), kPlanes - 2);
    const IntensityRow& ra = table_[ci];
    const IntensityRow& rb = table_[ci + 1];
    const double va = ra[g] + t * (ra[g + 1] - ra[g]);
    const double vb = rb[g] + t * (rb[g + 1] - rb[g]);
    return va + (cc - ci) * (vb - va);
}

double TeHaikou::calcPointIlluminance(double x, double y, double z, double flux) const
{
    if (!(z > 0))
        return 0;
    const double d2 = x * x + y * y + z * z;
    const double d = std::sqrt(d2);
    const double e = calcIntensityTowards(x, y, z) * z * (flux * 0.001) / (d2 * d);
    return std::isfinite(e) ? e : 0;
}

namespace {

/** A plane angle brought into 0..360 as interpolateIntensity does, without its fmod within one turn either way. */
inline double foldPlane(double cc)
{
    if (cc < 0 || cc >= 360) {
        // fmod by 360 is exact: within one turn either way it gives the angle
        // itself or the angle less 360.
        if (cc > -360 && cc < 720) {
            if (cc >= 360)
                cc -= 360;
        } else {
            cc = std::fmod(cc, 360.0);
        }
        if (cc < 0)
            cc += 360;
        if (cc >= 360)
            cc -= 360;
    }
    return cc;
}

} // namespace

namespace {

/**
 * The point illuminance of one luminaire (no tilt, turned by @p rotation)
 * at n points (x(i), @p y, z(i)): the same operations in the same order as
 * calcPointIlluminance over calcIntensityTowards and interpolateIntensity,
 * with what the points share (y², the flux factor, the plane rotation, and
 * along a row z²) taken once.
 */
/** The one height of a row of points, its square taken once. */
struct RowHeight {
    double z;
    double zz;
    double operator()(size_t) const { return z; }
    double square(size_t) const { return zz; }
    // The caller has checked z > 0; an infinite z gives 0 on either path.
    bool usual(size_t) const { return true; }
};

/** The heights of a column of points. */
struct ColumnHeights {
    const double* zs;
    double operator()(size_t i) const { return zs[i]; }
    double square(size_t i) const { return zs[i] * zs[i]; }
    bool usual(size_t i) const { return std::isfinite(zs[i]) && zs[i] > 0; }
};

template <class X, class Z>
void evaluatePoints(const IntensityRow* rows, bool symmetric, size_t n, X xAt, double y, Z zAt, double flux,
    double rotation, double* out)
{
    // Called from threads and loops the event entry does not reach.
    kv::clearUpperVectorState();
    const double yy = y * y;
    const double fluxK = flux * 0.001;
    const double rot = -rotation;

    // With finite offsets and every z > 0 the vertical angle lies in 0..90
    // degrees and is a number, so its clamps and checks can be left out of
    // the loop.
    bool plain = std::isfinite(y);
    for (size_t i = 0; i < n && plain; ++i)
        plain = std::isfinite(xAt(i)) && zAt.usual(i);

    // The C angle of (x, y) in degrees, folded into 0..360 by the plane rotation.
    const auto planeAngle
        = [rot, y](double x) { return foldPlane(planeAngleOf(x, y, x != 0 ? std::atan(y / x) : 0.0) + rot); };

    // The arc tangents of a stretch of points first, then the arithmetic
    // without calls, which the processor can overlap from point to point.
    constexpr size_t kStretch = 64;
    double vertical[kStretch];
    double horizontal[kStretch];
    if (plain && symmetric) {
        const IntensityRow& r = rows[0];
        for (size_t base = 0; base < n; base += kStretch) {
            const size_t m = std::min(kStretch, n - base);
            for (size_t k = 0; k < m; ++k) {
                const double x = xAt(base + k);
                vertical[k] = std::atan(std::sqrt(x * x + yy) / zAt(base + k));
            }
            for (size_t k = 0; k < m; ++k) {
                const double x = xAt(base + k);
                const double z = zAt(base + k);
                const double rr = x * x + yy;
                const double d2 = rr + zAt.square(base + k);
                const double d = std::sqrt(d2);
                const double gamma = degreesOf(vertical[k]);
                const int g = static_cast<int>(gamma);
                const double t = gamma - g;
                const double intensity = r[g] + t * (r[g + 1] - r[g]);
                const double e = intensity * z * fluxK / (d2 * d);
                out[base + k] = std::isfinite(e) ? e : 0;
            }
        }
        return;
    }
    if (plain) {
        for (size_t base = 0; base < n; base += kStretch) {
            const size_t m = std::min(kStretch, n - base);
            for (size_t k = 0; k < m; ++k) {
                const double x = xAt(base + k);
                vertical[k] = std::atan(std::sqrt(x * x + yy) / zAt(base + k));
                horizontal[k] = x != 0 ? std::atan(y / x) : 0.0;
            }
            for (size_t k = 0; k < m; ++k) {
                const double x = xAt(base + k);
                const double z = zAt(base + k);
                const double rr = x * x + yy;
                const double d2 = rr + zAt.square(base + k);
                const double d = std::sqrt(d2);
                const double gamma = degreesOf(vertical[k]);
                const int g = static_cast<int>(gamma);
                const double t = gamma - g;
                const double cc = foldPlane(planeAngleOf(x, y, horizontal[k]) + rot);
                const int ci = std::min(static_cast<int>(cc), kPlanes - 2);
                const IntensityRow& ra = rows[ci];
                const IntensityRow& rb = rows[ci + 1];
                const double va = ra[g] + t * (ra[g + 1] - ra[g]);
                const double vb = rb[g] + t * (rb[g + 1] - rb[g]);
                const double intensity = va + (cc - ci) * (vb - va);
                const double e = intensity * z * fluxK / (d2 * d);
                out[base + k] = std::isfinite(e) ? e : 0;
            }
        }
        return;
    }

    // Offsets that are not all finite or heights not all above 0: every
    // check of the single-point path.
    for (size_t i = 0; i < n; ++i) {
        const double x = xAt(i);
        const double z = zAt(i);
        if (!(z > 0)) {
            out[i] = 0;
            continue;
        }
        const double rr = x * x + yy;
        const double d2 = rr + zAt.square(i);
        const double d = std::sqrt(d2);
        double gamma = degreesOf(std::atan(std::sqrt(rr) / z));
        if (gamma < 0)
            gamma += 180;
        double intensity = 0;
        if (std::isfinite(gamma)) {
            const double ag = std::min(std::abs(gamma), 180.0);
            const int g = std::min(static_cast<int>(ag), kAngles - 2);
            const double t = ag - g;
            if (symmetric) {
                const IntensityRow& r = rows[0];
                intensity = r[g] + t * (r[g + 1] - r[g]);
            } else {
                const double cc = planeAngle(x);
                if (std::isfinite(cc)) {
                    const int ci = std::min(static_cast<int>(cc), kPlanes - 2);
                    const IntensityRow& ra = rows[ci];
                    const IntensityRow& rb = rows[ci + 1];
                    const double va = ra[g] + t * (ra[g + 1] - ra[g]);
                    const double vb = rb[g] + t * (rb[g + 1] - rb[g]);
                    intensity = va + (cc - ci) * (vb - va);
                }
            }
        }
        const double e = intensity * z * fluxK / (d2 * d);
        out[i] = std::isfinite(e) ? e : 0;
    }
}

} // namespace

void TeHaikou::calcPointIlluminanceRow(
    std::span<const double> xs, double y, double z, double flux, double rotation, std::span<double> out) const
{
    const size_t n = std::min(xs.size(), out.size());
    if (!(z > 0)) {
        kv::clearUpperVectorState();
        std::fill_n(out.begin(), n, 0.0);
        return;
    }
    const double* const px = xs.data();
    evaluatePoints(
        table_.get(), scratchSymmetryType_ == 1, n, [px](size_t i) { return px[i]; }, y, RowHeight { z, z * z }, flux,
        rotation, out.data());
}

void TeHaikou::calcPointIlluminanceColumn(
    double x, double y, std::span<const double> zs, double flux, double rotation, std::span<double> out) const
{
    const size_t n = std::min(zs.size(), out.size());
    const double* const pz = zs.data();
    evaluatePoints(
        table_.get(), scratchSymmetryType_ == 1, n, [x](size_t) { return x; }, y, ColumnHeights { pz }, flux, rotation,
        out.data());
}

std::pair<int32_t, int32_t> TeHaikou::calcGridArrangement(
    int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t n) const
{
    if (n < 1)
        return { 0, 0 };
    if (n == 1)
        return { 1, 1 };
    const int64_t w = kv::truncToInt(std::ceil((static_cast<double>(right) - left) / 1000));
    const int64_t h = kv::truncToInt(std::ceil((static_cast<double>(bottom) - top) / 1000));
    if (w < 1)
        return { 1, n };
    if (h < 1)
        return { n, 1 };
    const double s = std::sqrt(static_cast<double>(n) / static_cast<double>(w * h));
    // Each side at least one row: a side of 0 would place nothing.
    int64_t across = std::max(kv::truncToInt(std::floor(static_cast<double>(w) * s + 0.5)), 1);
    int64_t along = std::max(kv::truncToInt(std::floor(static_cast<double>(h) * s + 0.5)), 1);
    if (across * along < n) {
        if (across >= along)
            ++across;
        else
            ++along;
    }
    while (across * along > n) {
        const int64_t excess = across * along - n;
        if (std::min(across, along) > excess)
            break;
        if (across > along)
            --across;
        else
            --along;
    }
    return { static_cast<int32_t>(across), static_cast<int32_t>(along) };
}

QString TeHaikou::formatCandelaCsv(int plane, int mode) const
{
    if (plane != 0 && plane != 90 && plane != 180)
        return QString();
    const QString sym = calcHalfAngleSymmetry();
    int from = 0, to = 90, step = 5;
    if (mode == 0) {
        to = 20;
        step = 1;
    } else if (mode == 2) {
        from = 90;
        to = 180;
    }
    if (plane != 0 && sym.isEmpty()) {
        QString zeros = QStringLiteral("0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0");
        if (mode == 0)
            zeros += QStringLiteral(",0,0");
        return zeros;
    }
    QStringList parts;
    const QString mask = QStringLiteral("0.####");
    for (int g = from; g <= to; g += step)
        parts << kv::formatFloat(mask, table_[plane][g]);
    return parts.join(u',');
}
