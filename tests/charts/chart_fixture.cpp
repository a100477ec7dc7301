// SPDX-License-Identifier: GPL-3.0-or-later
// Three sample luminaires and the working folder of the chart tests.
#include "charts/chart_fixture.h"

#include "platform/core/codepage.h"
#include "platform/core/numbers.h"

#include <cmath>
#include <functional>
#include <numbers>

namespace charttest {

namespace {

// This factor turns degrees into radians for std::cos, std::sin and std::exp.
constexpr double kDeg = std::numbers::pi / 180;

// One line of the distribution table: 20 values from first to last by step.
QString tableLine(
    const QString& code, int planes, int plane, int first, int last, int step, const std::function<double(double)>& f)
{
    // A row holds the code, a name, the plane count, the plane, the first and last angles and the
    // step, then the intensities.
    QStringList fields { code, QStringLiteral("sample"), QString::number(planes), QString::number(plane),
        QString::number(first), QString::number(last), QString::number(step) };
    // There are always 20 values, and angles past last are filled with 0. For example, 0 to 95 by
    // 5 fills all 20, while 100 to 180 by 10 gives 9 values and 11 zeros.
    for (int i = 0; i < 20; ++i) {
        const int g = first + i * step;
        // Values are rounded to one decimal before they are formatted.
        const double v = g <= last ? std::round(f(g) * 10) / 10 : 0.0;
        fields << kv::formatReal(v);
    }
    return fields.join(u',');
}

double down(double g, double peak, double power)
{
    // The intensity is peak x cos^power below 90 degrees and 0 from 90 on, so this helper gives no
    // upward light.
    return g < 90 ? peak * std::pow(std::cos(g * kDeg), power) : 0.0;
}

// The intensity curves of the samples (cd per 1000 lm), plane by plane.
double narrowCurve(double g)
{
    // The curve is 2600 at 0 degrees and 2600 / e (about 956) at 14 degrees, and it is cut to 0
    // beyond 95.
    return g <= 95 ? 2600 * std::exp(-(g / 14) * (g / 14)) : 0.0;
}
double panelC0(double g)
{
    return down(g, 330, 1.2);
}
double panelC90(double g)
{
    return down(g, 300, 1.0);
}
// Scaled so the luminaire gives out 91.5 % of its lamps' flux: no real
// luminaire gives out more than its lamps.
constexpr double kAsymScale = 0.75;
double asymC0(double g)
{
    // Below 90 degrees the intensity is 150 + 260 sin 2g, which peaks at 45 degrees (410 x 0.75 =
    // 307.5). Above 90 it is a weaker 40 + 60 sin(2(g - 90)), which peaks at 135.
    return kAsymScale * (g <= 90 ? 150 + 260 * std::sin(2 * g * kDeg) : 40 + 60 * std::sin((g - 90) * 2 * kDeg));
}
double asymC90(double g)
{
    return kAsymScale * (g <= 90 ? down(g, 200, 1.0) : 30 + 20 * std::sin((g - 90) * 2 * kDeg));
}
double asymC180(double g)
{
    return kAsymScale * (g <= 90 ? down(g, 150, 1.5) : 20 + 10 * std::sin((g - 90) * 2 * kDeg));
}

// Zonal data of an average curve: the downward moments of order 0..3 over
// 5-degree zones, and the total, downward and upward flux per 1000 lm.
void setZonalData(hinbanData& p, const std::function<double(double)>& curve)
{
    double downFlux = 0, upFlux = 0;
    for (int g = 0; g < 180; ++g) {
        // Each 1-degree zone contributes the intensity at its middle times the zone's solid angle,
        // 2 pi (cos g - cos(g + 1)). Zones below 90 go to the downward flux, the rest to the
        // upward flux. Because the curves are per 1000 lm, so are the sums.
        const double f = 2 * std::numbers::pi * curve(g + 0.5) * (std::cos(g * kDeg) - std::cos((g + 1) * kDeg));
        (g < 90 ? downFlux : upFlux) += f;
    }
    const double total = downFlux + upFlux;
    p.zonalFlux = {};
    // The zones are centred every 5 degrees with a half width of 2.5, except the first (0 to 2.5)
    // and the last (87.5 to 90), whose cosines are taken at 1.25 and 87.5 degrees.
    for (int g = 0; g <= 90; g += 5) {
        const double c = std::cos((g == 0 ? 1.25 : g == 90 ? 87.5 : g) * kDeg);
        const double lo = (g == 0 ? 0.0 : g - 2.5) * kDeg;
        const double hi = (g == 90 ? 90.0 : g + 2.5) * kDeg;
        // The intensity at g is scaled by 1000 / total, so the moments are relative to the curve's
        // own total flux.
        const double f = curve(g) * 1000 / total;
        // Moments of order 0 to 3 go into entries 1 to 4, weighted by c^j. Entry 0 stays at the
        // zero given by the reset above.
        for (int j = 0; j < 4; ++j)
            p.zonalFlux[static_cast<size_t>(1 + j)] += (std::cos(lo) - std::cos(hi)) * std::pow(c, j) * f;
    }
    p.zonalFlux[5] = total;
    p.zonalFlux[6] = downFlux;
    p.zonalFlux[7] = upFlux;
    // The total is rounded to whole lumens per 1000 before dividing. For example, 915.3 becomes
    // 915 and then 0.915.
    p.kiguKouritu = std::round(total) / 1000;
}

hinbanData catalogueProduct()
{
    // These settings are shared by the three samples; withoutPhotometry starts from a bare
    // hinbanData instead.
    hinbanData p;
    p.dbIndex = 0;
    p.kelvin = 4000;
    p.lampFactor = 1;
    return p;
}

} // namespace

QStringList distributionTable()
{
    // The codes are the haikouCode values the samples set, which is what ties each sample to its
    // rows here.
    const QString ndl = QStringLiteral("NDL12"), pnl = QStringLiteral("PNL30"), asu = QStringLiteral("ASU03");
    // The downlight has one plane, the panel has planes 0 and 90, and the asymmetric luminaire has
    // 0, 90 and 180. Each of the asymmetric planes takes two rows, 0 to 95 by 5 and 100 to 180 by
    // 10.
    return {
        tableLine(ndl, 1, 0, 0, 95, 5, narrowCurve),
        tableLine(pnl, 2, 0, 0, 95, 5, panelC0),
        tableLine(pnl, 2, 90, 0, 95, 5, panelC90),
        // Forward-throwing C0, a weak C180, and light upward in every plane.
        tableLine(asu, 3, 0, 0, 95, 5, asymC0),
        tableLine(asu, 3, 0, 100, 180, 10, asymC0),
        tableLine(asu, 3, 90, 0, 95, 5, asymC90),
        tableLine(asu, 3, 90, 100, 180, 10, asymC90),
        tableLine(asu, 3, 180, 0, 95, 5, asymC180),
        tableLine(asu, 3, 180, 100, 180, 10, asymC180),
    };
}

QByteArray dxfTemplate()
{
    // The lines alternate between a group code and its value.
    const QStringList lines { QStringLiteral("  0"), QStringLiteral("SECTION"), QStringLiteral("  2"),
        QStringLiteral("HEADER"), QStringLiteral("  9"), QStringLiteral("$HANDSEED"), QStringLiteral("  5"),
        QStringLiteral("FFFF"), QStringLiteral("  0"), QStringLiteral("ENDSEC"), QStringLiteral("  0"),
        QStringLiteral("SECTION"), QStringLiteral("  2"), QStringLiteral("ENTITIES"), QStringLiteral("  0"),
        QStringLiteral("ENDSEC"), QStringLiteral("  0"), QStringLiteral("EOF") };
    // The lines are joined with CR LF and stored as Latin-1 bytes.
    return kv::joinLinesCrLf(lines).toLatin1();
}

hinbanData narrowDownlight()
{
    hinbanData p = catalogueProduct();
    p.hinban = QStringLiteral("NDL-1200");
    p.haikouCode = QStringLiteral("NDL12");
    p.haikouName = QStringLiteral("ndl12_");
    p.lampCount = 1;
    p.lumens = 1200;
    p.lampNameEn = QStringLiteral("LED 12W");
    p.lampNameJp = QStringLiteral("LED 12形");
    p.symmetryClass = QStringLiteral("0S");
    p.cdChartCode = QStringLiteral("CD2");
    p.lxChartCode = QStringLiteral("A1");
    p.halfAngles = { 24, 24, 24, 24 };
    setZonalData(p, narrowCurve);
    return p;
}

hinbanData widePanel()
{
    hinbanData p = catalogueProduct();
    p.hinban = QStringLiteral("PNL-3000");
    p.haikouCode = QStringLiteral("PNL30");
    p.haikouName = QStringLiteral("pnl30_");
    p.lampCount = 2;
    p.lumens = 1500;
    p.lampNameEn = QStringLiteral("LED 20W");
    p.lampNameJp = QStringLiteral("LED 20形");
    p.symmetryClass = QStringLiteral("1S");
    p.cdChartCode = QStringLiteral("CD3");
    p.lxChartCode = QStringLiteral("B1");
    p.halfAngles = { 108, 110, 104, 110 };
    // The zonal data is taken from the average of the two planes.
    setZonalData(p, [](double g) { return (panelC0(g) + panelC90(g)) / 2; });
    return p;
}

hinbanData asymmetricUplight()
{
    hinbanData p = catalogueProduct();
    p.hinban = QStringLiteral("ASU-0300");
    p.haikouCode = QStringLiteral("ASU03");
    p.haikouName = QStringLiteral("asu03_");
    p.lampCount = 1;
    p.lumens = 2700;
    p.lampNameEn = QStringLiteral("LED 18W");
    p.lampNameJp = QStringLiteral("LED 18形");
    p.symmetryClass = QStringLiteral("2S");
    p.cdChartCode = QStringLiteral("CD4");
    p.lxChartCode = QStringLiteral("A2");
    p.halfAngles = { 96, 100, 84, 60 };
    // C90 counts twice and C0 and C180 once each in the average the zonal data is taken from.
    setZonalData(p, [](double g) { return (asymC0(g) + 2 * asymC90(g) + asymC180(g)) / 4; });
    return p;
}

hinbanData withoutPhotometry()
{
    hinbanData p;
    p.hinban = QStringLiteral("NONE-1");
    p.lampCount = 1;
    p.lumens = 1000;
    return p;
}

QStringList texts(const kv::RecordingCanvas& canvas)
{
    QStringList out;
    for (const Record& r : canvas.records())
        if (r.op == Op::Text)
            out << r.text;
    return out;
}

const Record* findText(const kv::RecordingCanvas& canvas, const QString& text)
{
    for (const Record& r : canvas.records())
        if (r.op == Op::Text && r.text == text)
            return &r;
    return nullptr;
}

bool sameColour(const QColor& a, const QColor& b)
{
    // rgb() leaves out alpha and the colour spec, so colours that differ only in those compare
    // equal.
    return a.rgb() == b.rgb();
}

ChartTest::ChartTest()
    : work(false)
{
    kvtest::writeLines(work.file(QStringLiteral("vesk_data/t_haikou2010.csv")), distributionTable());
    kvtest::writeBytes(work.file(QStringLiteral("dxf/CD.dxf")), dxfTemplate());
    kvtest::writeBytes(work.file(QStringLiteral("dxf/LX.dxf")), dxfTemplate());
    // The engine is made only after the table and the templates have been written.
    engine = std::make_unique<TeHaikou>();
    paint = std::make_unique<TePaint>();
}

ChartTest::~ChartTest()
{
    // The drawing context is released before the engine, and both before the working-folder member
    // is destroyed.
    paint.reset();
    engine.reset();
}

} // namespace charttest
