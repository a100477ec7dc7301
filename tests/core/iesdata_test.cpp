// SPDX-License-Identifier: GPL-3.0-or-later
// The IES file reader: texts and numbers of real-looking files, zonal fluxes,
// efficiency and angles, and the files it refuses.
#include "core/iesData.h"
#include "ies_text.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>
#include <functional>
#include <numbers>
#include <optional>
#include <vector>

namespace {

using iestest::fixture;

// The photometry of a fixture as the test reads it on its own: angles in
// degrees and one row of cd per 1000 lm per plane.
struct Photometry {
    std::vector<double> v, h;
    std::vector<std::vector<double>> rows;
};

std::optional<Photometry> readPhotometry(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QString text = QString::fromLatin1(file.readAll());
    const qsizetype tilt = text.indexOf(QStringLiteral("TILT="));
    if (tilt < 0)
        return std::nullopt;
    const qsizetype lineEnd = text.indexOf(u'\n', tilt);
    const bool include = text.mid(tilt, lineEnd - tilt).trimmed() == QStringLiteral("TILT=INCLUDE");
    QStringList t = text.mid(lineEnd + 1).split(QRegularExpression(QStringLiteral("[\\s,]+")), Qt::SkipEmptyParts);
    if (include)
        t = t.mid(2 + 2 * t[1].toInt());
    const double perKlm = t[2].toDouble() * 1000 / (t[0].toDouble() * t[1].toDouble());
    const int nV = t[3].toInt();
    const int nH = t[4].toInt();
    Photometry p;
    qsizetype i = 13;
    for (int k = 0; k < nV; ++k)
        p.v.push_back(t[i++].toDouble());
    for (int k = 0; k < nH; ++k)
        p.h.push_back(t[i++].toDouble());
    for (int k = 0; k < nH; ++k) {
        p.rows.emplace_back();
        for (int j = 0; j < nV; ++j)
            p.rows.back().push_back(t[i++].toDouble() * perKlm);
    }
    return p;
}

// ∫ I(γ) sin γ dγ of the piecewise-linear curve through the measured points,
// exactly: on a segment I = p + qγ, and ∫ (p + qγ) sin γ = -p cos γ + q (sin γ - γ cos γ).
double planeIntegral(const std::vector<double>& v, const std::vector<double>& values)
{
    const double rad = std::numbers::pi / 180;
    const auto primitive
        = [](double p, double q, double g) { return -p * std::cos(g) + q * (std::sin(g) - g * std::cos(g)); };
    double sum = 0;
    for (size_t k = 1; k < v.size(); ++k) {
        const double a = v[k - 1] * rad;
        const double b = v[k] * rad;
        const double q = (values[k] - values[k - 1]) / (b - a);
        const double p = values[k - 1] - q * a;
        sum += primitive(p, q, b) - primitive(p, q, a);
    }
    return sum;
}

// The flux in lm per 1000 lm: the plane integrals by the trapezoid rule over
// the azimuth, the planes completed by the file's symmetry.
double totalFlux(const Photometry& p)
{
    const double rad = std::numbers::pi / 180;
    std::vector<double> f;
    for (const auto& row : p.rows)
        f.push_back(planeIntegral(p.v, row));
    const auto trapezoid = [&](bool closeTheCircle) {
        double sum = 0;
        for (size_t k = 1; k < f.size(); ++k)
            sum += (p.h[k] - p.h[k - 1]) * rad * (f[k] + f[k - 1]) / 2;
        if (closeTheCircle)
            sum += (p.h.front() + 360 - p.h.back()) * rad * (f.front() + f.back()) / 2;
        return sum;
    };
    const double first = p.h.front();
    const double last = p.h.back();
    if (f.size() == 1)
        return 2 * std::numbers::pi * f[0];
    if (first == 0 && last == 90)
        return 4 * trapezoid(false);
    if ((first == 0 && last == 180) || (first == 90 && last == 270))
        return 2 * trapezoid(false);
    return trapezoid(last < first + 360);
}

TEST(IesData, FilesAsMakersAndToolsWriteThem)
{
    struct Case {
        const char* file;
        const char* refusal; ///< nullptr: read
    };
    const Case cases[] = {
        { "half-degree.ies", nullptr }, // 0.5-degree steps, 361 vertical angles, one plane
        { "uneven-199.ies", nullptr }, // 199 vertical angles in uneven steps up to 155
        { "planes-22-5.ies", nullptr }, // planes 0, 22.5, 45, 67.5, 90
        { "planes-crowded.ies", nullptr }, // planes crowded between 45 and 95, closed from 270 round to 0
        { "quadrant-sharp.ies", nullptr }, // a quadrant, sharp beam
        { "half-sharp.ies", nullptr }, // a half 0..180, sharp beam
        { "tilt-include.ies", nullptr }, // TILT=INCLUDE with factors
        { "tilt-none.ies", nullptr },
        { "trailing-end.ies", nullptr }, // "END" after the last value
        { "type-b.ies", "測光タイプ B には対応していません" },
        { "truncated.ies", "数値が足りません（34 個のはずが 29 個です）" },
        { "broken.ies", "数値が足りません（20 個のはずが 19 個です）" },
        { "missing.ies", "ファイルを開けません" },
    };
    for (const Case& c : cases) {
        iesData d;
        d.kiguKouritu = 0.5;
        const bool read = d.loadIesFile(fixture(c.file));
        if (c.refusal) {
            EXPECT_FALSE(read) << c.file;
            EXPECT_TRUE(d.refusal.startsWith(QString::fromUtf8(c.refusal)))
                << c.file << ": " << d.refusal.toStdString();
            EXPECT_DOUBLE_EQ(d.kiguKouritu, 0.5) << c.file; // nothing derived changes
            EXPECT_DOUBLE_EQ(d.zonalFlux[5], 0) << c.file;
            continue;
        }
        ASSERT_TRUE(read) << c.file << ": " << d.refusal.toStdString();
        EXPECT_TRUE(d.refusal.isEmpty()) << c.file;
        const std::optional<Photometry> p = readPhotometry(fixture(c.file));
        ASSERT_TRUE(p) << c.file;
        EXPECT_EQ(d.vAngles, p->v) << c.file;
        EXPECT_EQ(d.hAngles, p->h) << c.file;
        const double flux = totalFlux(*p);
        EXPECT_NEAR(d.zonalFlux[5], flux, 0.005 * flux) << c.file;
        EXPECT_NEAR(d.fluxTotal, flux / 1000, 0.005 * flux / 1000) << c.file;
        EXPECT_NEAR(d.kiguKouritu, flux / 1000, 0.005 * flux / 1000) << c.file;
        EXPECT_LT(d.kiguKouritu, 1.0) << c.file;
    }

    // The tilt data change nothing in the results, and the text keeps them.
    iesData tilted;
    iesData level;
    ASSERT_TRUE(tilted.loadIesFile(fixture("tilt-include.ies")));
    ASSERT_TRUE(level.loadIesFile(fixture("tilt-none.ies")));
    EXPECT_EQ(tilted.zonalFlux, level.zonalFlux);
    EXPECT_EQ(tilted.halfAngles, level.halfAngles);
    EXPECT_EQ(tilted.beamAngles, level.beamAngles);
    EXPECT_DOUBLE_EQ(tilted.kiguKouritu, level.kiguKouritu);
    EXPECT_TRUE(tilted.lines.contains(QStringLiteral("1 0.98 0.95 0.9 0.85 0.8 0.75")));
}

TEST(IesData, RefusalsSayWhy)
{
    const auto ok = [] {
        iestest::IesFile s;
        s.v = { 0, 45, 90 };
        s.h = { 0, 90 };
        s.values = { { 100, 50, 0 }, { 80, 40, 0 } };
        return s;
    };
    struct Case {
        const char* what;
        std::function<void(QStringList&)> change;
        const char* refusal;
    };
    const auto replace = [](const char* from, const char* to) {
        return [from, to](QStringList& t) { t.replaceInStrings(QString::fromUtf8(from), QString::fromUtf8(to)); };
    };
    const Case cases[] = {
        { "no TILT line", replace("TILT=NONE", "TILT NONE"), "「TILT=」で始まる行がありません" },
        { "tilt file", replace("TILT=NONE", "TILT=lamp.tlt"),
            "別ファイルのチルトデータ（TILT=lamp.tlt）には対応していません" },
        { "tilt data short", replace("TILT=NONE", "TILT=INCLUDE"), "TILT=INCLUDE のチルトデータが正しくありません" },
        { "type A", replace(" 1 2 0 0 0", " 3 2 0 0 0"),
            "測光タイプ A には対応していません（タイプ C のみ読み込めます）" },
        { "vertical angles descending", replace("0 45 90", "0 90 45"), "鉛直角が昇順に並んでいません（90 の次が 45）" },
        { "horizontal angle beyond 360", replace("0 90", "0 400"), "水平角「400」が 0～360 度の数値ではありません" },
        { "more numbers than announced", [](QStringList& t) { t << QStringLiteral("5"); },
            "数値が多すぎます（24 個のはずが 25 個です）" },
    };
    for (const Case& c : cases) {
        QStringList text = iestest::lines(ok());
        c.change(text);
        iesData d;
        EXPECT_EQ(d.parseIesLines(text), 0) << c.what;
        EXPECT_EQ(d.refusal, QString::fromUtf8(c.refusal)) << c.what;
    }
}

TEST(IesData, FreshAndReset)
{
    iesData d;
    EXPECT_EQ(d.lampCount, 1);
    EXPECT_DOUBLE_EQ(d.kiguKouritu, 1.0);
    d.hinban = QStringLiteral("X");
    d.lampCount = 4;
    d.kiguKouritu = 0.5;
    d.size = { 1, 2, 3 };
    d.symmetryClass = QStringLiteral("2S");
    d.lines << QStringLiteral("line");
    d.fluxTotal = 0.9;
    d.resetData();
    EXPECT_TRUE(d.hinban.isEmpty());
    EXPECT_TRUE(d.lines.isEmpty());
    EXPECT_EQ(d.lampCount, 1);
    EXPECT_DOUBLE_EQ(d.kiguKouritu, 1.0);
    EXPECT_DOUBLE_EQ(d.size[2], 0);
    EXPECT_TRUE(d.symmetryClass.isEmpty());
    EXPECT_DOUBLE_EQ(d.fluxTotal, 0.9); // not reset
}

TEST(IesData, AwkwardFiles)
{
    struct Case {
        const char* file;
        const char* hinban;
        const char* lamp;
        int lampCount;
        double lumens;
        double inputWatts;
        std::array<double, 3> size;
        const char* symmetry;
        double centre;
        int oneDegree;
    };
    const Case cases[] = {
        // CR LF, tabs and commas, values over several lines, [MORE], no [LUMCAT], [LAMP] only.
        { "wrapped.ies", "wrapped", "LED module 840", 1, 1000, 25.5, { 0.6, 0.6, 0.1 }, "2S", 200, 0 },
        // LF only, 2 x 500 lm (exactly 1000), 2.5-degree steps, one plane.
        { "steps25.ies", "S-25", "FL40SS", 2, 500, 10, { 0.1, 0.1, 0.1 }, "", 400, 0 },
        // CR only, planes 0, 90, 180.
        { "half.ies", "H-180", "", 1, 2000, 36, { 0.3, 1.2, 0.05 }, "2S", 100, 0 },
        // UTF-8 byte-order mark, planes 90..270, [LAMPCAT] only.
        { "side.ies", "SIDE-1", "ＬＥＤ電球 昼白色", 1, 1000, 8, { 0.1, 0.1, 0.1 }, "2S", 200, 0 },
        // CP932, lumens -1 (absolute), planes 0..360.
        { "full.ies", "FULL-1", "ダウンライト用ＬＥＤ", 1, 4000 * std::numbers::pi, 12, { 0.1, 0.1, 0.1 }, "2S",
            1000 * 1000 / (4000 * std::numbers::pi), 0 },
    };
    for (const Case& c : cases) {
        iesData d;
        ASSERT_TRUE(d.loadIesFile(fixture(c.file))) << c.file;
        EXPECT_EQ(d.hinban, QString::fromUtf8(c.hinban)) << c.file;
        EXPECT_EQ(d.lamp, QString::fromUtf8(c.lamp)) << c.file;
        EXPECT_EQ(d.lampCat, d.lamp) << c.file;
        EXPECT_EQ(d.lampCount, c.lampCount) << c.file;
        EXPECT_NEAR(d.lumens, c.lumens, 1e-6) << c.file;
        EXPECT_DOUBLE_EQ(d.inputWatts, c.inputWatts) << c.file;
        for (int i = 0; i < 3; ++i)
            EXPECT_DOUBLE_EQ(d.size[i], c.size[i]) << c.file << " " << i;
        EXPECT_EQ(d.symmetryClass, QString::fromLatin1(c.symmetry)) << c.file;
        EXPECT_NEAR(d.centreIntensity, c.centre, 1e-9) << c.file;
        EXPECT_EQ(d.oneDegree, c.oneDegree) << c.file;
        EXPECT_EQ(d.baseName, QString::fromLatin1(c.file).chopped(4)) << c.file;
    }
}

TEST(IesData, RefusesWhatDoesNotParse)
{
    iesData d;
    EXPECT_FALSE(d.loadIesFile(fixture("broken.ies")));
    EXPECT_EQ(d.hinban, QStringLiteral("BROKEN"));
    EXPECT_FALSE(d.loadIesFile(fixture("missing.ies")));

    iestest::IesFile s;
    s.v = { 0, 45, 45 };
    s.h = { 0 };
    s.values = { { 100, 50, 0 } };
    EXPECT_EQ(d.parseIesLines(iestest::lines(s)), 0);
    s.v = { 0, 45, 200 };
    EXPECT_EQ(d.parseIesLines(iestest::lines(s)), 0);
    s.v = { 0, 45, 90 };
    s.h = { -90 };
    EXPECT_EQ(d.parseIesLines(iestest::lines(s)), 0);
    s.h = { 0 };
    EXPECT_EQ(d.parseIesLines(iestest::lines(s)), 1);
}

TEST(IesData, ExactThousandAndNormalisation)
{
    struct Case {
        int lamps;
        double lumens, multiplier, expected;
    };
    const Case cases[] = {
        { 2, 500, 1, 300 }, // exactly 1000: unchanged
        { 1, 999.6, 1, 300 / 999.6 * 1000 },
        { 2, 1500, 1, 100 },
        { 1, 500, 2, 1200 },
    };
    for (const Case& c : cases) {
        iestest::IesFile s;
        s.lamps = c.lamps;
        s.lumens = c.lumens;
        s.multiplier = c.multiplier;
        s.v = { 0, 90 };
        s.h = { 0 };
        s.values = { { 300, 0 } };
        iesData d;
        ASSERT_EQ(d.parseIesLines(iestest::lines(s)), 1);
        EXPECT_NEAR(d.centreIntensity, c.expected, 1e-9) << c.lamps << " x " << c.lumens;
    }
}

TEST(IesData, LambertianFluxesAndAngles)
{
    // 1-degree steps: 1-degree zones.
    iestest::IesFile s;
    s.v = iestest::wholeDegrees();
    s.h = { 0 };
    s.values = { iestest::row(iestest::lambert) };
    iesData d;
    ASSERT_EQ(d.parseIesLines(iestest::lines(s)), 1);
    EXPECT_EQ(d.oneDegree, 1);
    EXPECT_NEAR(d.zonalFlux[5], 1000, 0.5);
    EXPECT_NEAR(d.zonalFlux[6], 1000, 0.5);
    EXPECT_NEAR(d.zonalFlux[7], 0, 1e-9);
    EXPECT_NEAR(d.fluxTotal, 1.0, 5e-4);
    EXPECT_NEAR(d.kiguKouritu, 1.0, 5e-3);
    EXPECT_LE(d.kiguKouritu, 1.0);
    EXPECT_EQ(d.halfAngles[1], 66);
    EXPECT_EQ(d.halfAngles[0], 66);
    EXPECT_EQ(d.beamAngles[1], 120);
    EXPECT_EQ(d.beamAngles[0], 120);
    EXPECT_DOUBLE_EQ(d.zonalFlux[0], 0);
    EXPECT_DOUBLE_EQ(d.zonalFlux[8], 0);
    // The zeroth moment sums the zones' cos a - cos b over 1000 / total.

    // 5-degree steps: 5-degree zones, half zones at the ends.
    iestest::IesFile f;
    for (int g = 0; g <= 180; g += 5)
        f.v.push_back(g);
    f.h = { 0, 90 };
    std::vector<double> r;
    for (double g : f.v)
        r.push_back(iestest::lambert(g));
    f.values = { r, r };
    ASSERT_EQ(d.parseIesLines(iestest::lines(f)), 1);
    EXPECT_EQ(d.oneDegree, 1); // a parse never clears it: callers reset first
    d.resetData();
    ASSERT_EQ(d.parseIesLines(iestest::lines(f)), 1);
    EXPECT_EQ(d.oneDegree, 0);
    // Each 5-degree zone's flux comes from the one-degree table: the chords
    // of the cosine between the measured angles, a little below 1000 lm.
    EXPECT_NEAR(d.zonalFlux[5], 999.3649, 1e-3);
    EXPECT_NEAR(d.averageCurve[182], 0.9993649, 1e-6);
    EXPECT_NEAR(d.zonalFlux[1], 159.1549, 1e-4);
    EXPECT_NEAR(d.zonalFlux[2], 106.0828, 1e-4);
    EXPECT_NEAR(d.zonalFlux[3], 79.5780, 1e-4);
    EXPECT_NEAR(d.zonalFlux[4], 63.6818, 1e-4);
    EXPECT_EQ(d.symmetryClass, QStringLiteral("2S"));
}

TEST(IesData, UniformSphere)
{
    iestest::IesFile s;
    s.v = { 0, 90, 180 };
    s.h = { 0 };
    s.values = { { 1000, 1000, 1000 } };
    iesData d;
    ASSERT_EQ(d.parseIesLines(iestest::lines(s)), 1);
    EXPECT_NEAR(d.zonalFlux[5], 4000 * std::numbers::pi, 1e-9);
    EXPECT_NEAR(d.zonalFlux[6], 2000 * std::numbers::pi, 1e-9);
    EXPECT_NEAR(d.zonalFlux[7], 2000 * std::numbers::pi, 1e-9);
    EXPECT_DOUBLE_EQ(d.kiguKouritu, 1.0); // capped

    // The same sphere in absolute photometry: 4000π lm shared by two lamps.
    s.lamps = 2;
    s.lumens = -1;
    ASSERT_EQ(d.parseIesLines(iestest::lines(s)), 1);
    EXPECT_NEAR(d.lumens, 2000 * std::numbers::pi, 1e-6);
    EXPECT_NEAR(d.zonalFlux[5], 1000, 1e-6);
}

TEST(IesData, LightEndingAtTheHorizonIsNotSpreadUpward)
{
    iestest::IesFile s;
    s.v = { 0, 90, 180 };
    s.h = { 0 };
    s.values = { { 100, 50, 0 } };
    iesData d;
    ASSERT_EQ(d.parseIesLines(iestest::lines(s)), 1);
    // The one-degree table falls from 50 at 90 degrees to 0 at 91: only that
    // sliver counts upward (close to 2 pi x 25 x pi / 180).
    const double rad = std::numbers::pi / 180;
    const double k = -50 / rad;
    const auto primitive = [&](double x) { return -(50 + k * (x - 90 * rad)) * std::cos(x) + k * std::sin(x); };
    EXPECT_NEAR(d.zonalFlux[7], 2 * std::numbers::pi * (primitive(91 * rad) - primitive(90 * rad)), 1e-9);
    EXPECT_NEAR(d.zonalFlux[7], 2.7415, 5e-4);
}

// Vertical angles in 2.5-degree steps: each whole degree takes the value at
// that degree, so none lies outside its two measured values (a segment 87.5 ->
// 90 ending at 0 leaves degree 90 at 0, never below).
TEST(IesData, FractionalStepsStayBetweenTheirMeasuredValues)
{
    iesData d;
    ASSERT_TRUE(d.loadIesFile(fixture("steps25.ies")));
    // 0 2.5 5 7.5 10 90 with 400 390 370 340 300 0, one plane: the average curve is the row.
    const struct {
        int degree;
        double value;
    } points[] = { { 0, 400 }, { 1, 396 }, { 2, 392 }, { 3, 386 }, { 5, 370 }, { 8, 332 }, { 10, 300 }, { 50, 150 },
        { 90, 0 }, { 91, 0 } };
    for (const auto& p : points)
        EXPECT_NEAR(d.averageCurve[p.degree], p.value, 1e-9) << p.degree;

    iestest::IesFile s;
    for (double a = 0; a <= 90; a += 2.5)
        s.v.push_back(a);
    s.h = { 0 };
    std::vector<double> values;
    for (size_t i = 0; i < s.v.size(); ++i)
        values.push_back(i + 1 < s.v.size() ? 400 - 10.0 * i : 0);
    s.values = { values };
    ASSERT_EQ(d.parseIesLines(iestest::lines(s)), 1);
    const double v875 = values[35];
    EXPECT_NEAR(d.averageCurve[88], v875 * 0.8, 1e-9);
    EXPECT_NEAR(d.averageCurve[89], v875 * 0.4, 1e-9);
    EXPECT_DOUBLE_EQ(d.averageCurve[90], 0);
    for (size_t p = 1; p < s.v.size(); ++p) {
        const double lo = std::min(values[p - 1], values[p]);
        const double hi = std::max(values[p - 1], values[p]);
        for (int g = static_cast<int>(std::ceil(s.v[p - 1])); g <= s.v[p]; ++g) {
            EXPECT_GE(d.averageCurve[g], lo - 1e-12) << g;
            EXPECT_LE(d.averageCurve[g], hi + 1e-12) << g;
        }
    }
}

TEST(IesData, SingleAngleAndPlaneAboveHalf)
{
    iestest::IesFile s;
    s.v = { 0 };
    s.h = { 180 };
    s.values = { { 250 } };
    iesData d;
    ASSERT_EQ(d.parseIesLines(iestest::lines(s)), 1);
    EXPECT_EQ(d.symmetryClass, QStringLiteral("2S"));
    EXPECT_DOUBLE_EQ(d.centreIntensity, 250); // the one plane fills all; its one value stays
}

} // namespace
