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

constexpr double kDeg = std::numbers::pi / 180;

// One line of the distribution table: 20 values from first to last by step.
QString tableLine(
    const QString& code, int planes, int plane, int first, int last, int step, const std::function<double(double)>& f)
{
    QStringList fields { code, QStringLiteral("sample"), QString::number(planes), QString::number(plane),
        QString::number(first), QString::number(last), QString::number(step) };
    for (int i = 0; i < 20; ++i) {
        const int g = first + i * step;
        const double v = g <= last ? std::round(f(g) * 10) / 10 : 0.0;
        fields << kv::formatReal(v);
    }
    return fields.join(u',');
}

double down(double g, double peak, double power)
{
    return g < 90 ? peak * std::pow(std::cos(g * kDeg), power) : 0.0;
}

hinbanData catalogueProduct()
{
    hinbanData p;
    p.dbIndex = 0;
    p.kelvin = 4000;
    p.lampFactor = 1;
    return p;
}

} // namespace

QStringList distributionTable()
{
    return {
        tableLine(
            QStringLiteral("NDL12"), 1, 0, 0, 95, 5, [](double g) { return 2600 * std::exp(-(g / 14) * (g / 14)); }),
        tableLine(QStringLiteral("PNL30"), 2, 0, 0, 95, 5, [](double g) { return down(g, 330, 1.2); }),
        tableLine(QStringLiteral("PNL30"), 2, 90, 0, 95, 5, [](double g) { return down(g, 300, 1.0); }),
        // Forward-throwing C0, a weak C180, and light upward in every plane.
        tableLine(QStringLiteral("ASU03"), 3, 0, 0, 95, 5,
            [](double g) { return g <= 90 ? 150 + 260 * std::sin(2 * g * kDeg) : 40; }),
        tableLine(QStringLiteral("ASU03"), 3, 0, 100, 180, 10,
            [](double g) { return 40 + 60 * std::sin((g - 90) * 2 * kDeg); }),
        tableLine(QStringLiteral("ASU03"), 3, 90, 0, 95, 5, [](double g) { return g <= 90 ? down(g, 200, 1.0) : 30; }),
        tableLine(QStringLiteral("ASU03"), 3, 90, 100, 180, 10,
            [](double g) { return 30 + 20 * std::sin((g - 90) * 2 * kDeg); }),
        tableLine(QStringLiteral("ASU03"), 3, 180, 0, 95, 5, [](double g) { return g <= 90 ? down(g, 150, 1.5) : 20; }),
        tableLine(QStringLiteral("ASU03"), 3, 180, 100, 180, 10,
            [](double g) { return 20 + 10 * std::sin((g - 90) * 2 * kDeg); }),
    };
}

QByteArray dxfTemplate()
{
    const QStringList lines { QStringLiteral("  0"), QStringLiteral("SECTION"), QStringLiteral("  2"),
        QStringLiteral("HEADER"), QStringLiteral("  9"), QStringLiteral("$HANDSEED"), QStringLiteral("  5"),
        QStringLiteral("FFFF"), QStringLiteral("  0"), QStringLiteral("ENDSEC"), QStringLiteral("  0"),
        QStringLiteral("SECTION"), QStringLiteral("  2"), QStringLiteral("ENTITIES"), QStringLiteral("  0"),
        QStringLiteral("ENDSEC"), QStringLiteral("  0"), QStringLiteral("EOF") };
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
    p.zonalFlux = { 0, 480, 220, 50, 10, 760, 760, 0, 0 };
    p.kiguKouritu = 0.76;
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
    p.zonalFlux = { 0, 160, 250, 230, 120, 820, 820, 0, 0 };
    p.kiguKouritu = 0.82;
    return p;
}

hinbanData asymmetricUplight()
{
    hinbanData p = catalogueProduct();
    p.hinban = QStringLiteral("ASU-0300");
    p.haikouCode = QStringLiteral("ASU03");
    p.haikouName = QStringLiteral("asu03_");
    p.lampCount = 1;
    p.lumens = 2000;
    p.lampNameEn = QStringLiteral("LED 18W");
    p.lampNameJp = QStringLiteral("LED 18形");
    p.symmetryClass = QStringLiteral("2S");
    p.cdChartCode = QStringLiteral("CD4");
    p.lxChartCode = QStringLiteral("A2");
    p.halfAngles = { 96, 100, 84, 60 };
    p.zonalFlux = { 0, 90, 170, 210, 160, 800, 630, 170, 0 };
    p.kiguKouritu = 0.8;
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
    return a.rgb() == b.rgb();
}

ChartTest::ChartTest()
    : work(false)
{
    kvtest::writeBytes(work.file(QStringLiteral("vesk_data/t_haikou2010.csv")),
        kv::encodeCp932(kv::joinLinesCrLf(distributionTable())));
    kvtest::writeBytes(work.file(QStringLiteral("dxf/CD.dxf")), dxfTemplate());
    kvtest::writeBytes(work.file(QStringLiteral("dxf/LX.dxf")), dxfTemplate());
    engine = std::make_unique<TeHaikou>();
    paint = std::make_unique<TePaint>();
}

ChartTest::~ChartTest()
{
    paint.reset();
    engine.reset();
}

} // namespace charttest
