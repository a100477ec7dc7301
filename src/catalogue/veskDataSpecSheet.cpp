// SPDX-License-Identifier: GPL-3.0-or-later
// The luminaire spec sheet: one A4 portrait page with the product and lamp
// data, the maintenance factors, the electrical and intensity tables, the
// three charts drawn by their own windows and the notes.
#include "catalogue/veskData.h"

#include "charts/fmCd.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "charts/printJob.h"
#include "charts/textFit.h"
#include "core/haikouTool.h"
#include "core/paint/tePaint.h"
#include "platform/core/numbers.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>

namespace {

const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");

// The utilisation-factor table's page mapping, which the notes under it share.
constexpr double kRituX = 14;
constexpr double kRituY = 190;
constexpr double kRituWidth = 180;
constexpr double kRituUnits = 700;

/** Sets the whole drawing context for the sheet's own millimetre layout. */
void setPageState()
{
    ePaint->startPage();
    ePaint->setBrushColourIndex(7);
    ePaint->setFilled(0);
    ePaint->setLineWeight(10);
}

void text(double x, double y, double height, int attachment, const QString& s)
{
    ePaint->drawTextAt(x, y, height, attachment, s);
}

void drawHeading(const hinbanData& p)
{
    text(12, 1, 11.5, 1, QStringLiteral("VESK RADAREDO CORP."));
    text(10, 20, 13, 1, QStringLiteral("品番"));
    text(35, 20, 13, 1, QStringLiteral("："));
    text(40, 20, 13, 1, p.hinban);
}

/** One data line of row @p r: the label (when any), the "：" (when @p colon) and the value (when any). */
void dataLine(double r, const QString& label, bool colon, const QString& value)
{
    const double y = 7 * r + 20;
    if (!label.isEmpty())
        text(10, y, 11.5, 1, label);
    if (colon)
        text(35, y, 8, 1, QStringLiteral("："));
    // A long value (a lamp named by an IES file) is written smaller to end before the intensity table.
    if (!value.isEmpty())
        text(40, y, kv::fitTextHeight(value, 11.5, 105), 1, value);
}

void drawDataLines(const hinbanData& p)
{
    using kv::formatFloat;
    dataLine(1.0, QStringLiteral("光源"), true,
        p.lampNameJp + QStringLiteral(" (") + formatFloat(QStringLiteral("0.##Lm) x"), p.lumens)
            + QString::number(p.lampCount));
    // A lamp without a colour temperature (an IES file gives none) prints none, as the selection window shows it.
    QString lampEn = u'(' + p.lampNameEn + u')';
    if (const QString kelvin = p.formatColourTemperatureText(); !kelvin.isEmpty())
        lampEn += QStringLiteral("  ") + kelvin;
    dataLine(1.7, QString(), false, lampEn);
    dataLine(2.7, QStringLiteral("光源光束"), true, formatFloat(QStringLiteral("0 Lm"), p.calcLuminaireFlux()));
    dataLine(3.7, QStringLiteral("器具効率"), true, formatFloat(QStringLiteral("0.00"), p.kiguKouritu));
    dataLine(4.7, QStringLiteral("定格光束"), true, formatFloat(QStringLiteral("0 Lm"), p.calcOutputFlux()));
    dataLine(5.3, QStringLiteral("(器具光束)"), false, QString());
    const QString masks[3] = { QStringLiteral("良い 0.00"), QStringLiteral("普通 0.00"), QStringLiteral("劣る 0.00") };
    for (int condition = 0; condition < 3; ++condition) {
        const double m = eHaikou ? eHaikou->getMaintenanceTableEntry(p.kiguType, condition) : 0.0;
        dataLine(6.5 + condition, condition == 0 ? QStringLiteral("保守率") : QString(), true,
            formatFloat(masks[condition], m * p.lampFactor));
    }
}

void drawElectricalTable(const hinbanData& p)
{
    if (!p.hasPowerValue())
        return;
    const double xs[5] = { 80, 104, 116, 128, 140 };
    const double ys[5] = { 45, 49, 53, 57, double(kv::truncToInt(45 + 4 * 4.6)) }; // the last edge 63
    for (const double y : ys)
        ePaint->drawLine(xs[0], y, xs[4], y);
    for (const double x : xs)
        ePaint->drawLine(x, ys[0], x, ys[4]);
    text(81, 47, 8, 4, QStringLiteral("入力電圧"));
    text(81, 51, 8, 4, QStringLiteral("入力電流(mA)"));
    text(81, 55, 8, 4, QStringLiteral("消費電力(W)"));
    text(81, 59.8, 7, 7, QStringLiteral("固有エネルギー"));
    text(81, 62.6, 7, 7, QStringLiteral("消費効率(lm/W)"));
    text(110, 47, 8, 5, QStringLiteral("100V"));
    text(122, 47, 8, 5, QStringLiteral("200V"));
    text(134, 47, 8, 5, QStringLiteral("242V"));
    // A value wider than its cell (an efficacy of 100 lm/W and more, a
    // five-digit current) is written smaller to keep clear of the rules.
    const auto value = [](double x, double y, const QString& s) { text(x, y, kv::fitTextHeight(s, 10, 10), 6, s); };
    for (int k = 0; k < 3; ++k) {
        const double x = xs[k + 2] - 1;
        value(x, 51, p.formatCurrentText(k));
        value(x, 55, p.formatPowerText(k));
        value(x, 60, p.formatEfficacyText(k));
    }
}

void drawIntensityTable(const hinbanData& p)
{
    constexpr double x0 = 148;
    constexpr double xa = 155;
    constexpr double cw = 15;
    constexpr double rh = 4;
    constexpr double y0 = 15;
    constexpr double h = 8;
    ePaint->setPenColourIndex(7);
    ePaint->setLineWeight(10);

    const int n = std::clamp(p.getSymmetryType(), 1, 3);
    const int rows = p.hasUpwardLight() ? 37 : 19;
    const int planes[3] = { 0, 90, 180 };
    const double xr = xa + cw * n;
    const double yb = rh * (rows - 0.2) + y0;
    ePaint->drawLine(x0, 10.2, xr, 10.2);
    ePaint->drawLine(x0, 14.2, xr, 14.2);
    for (int i = 0; i < rows; ++i) {
        const double y = rh * i + y0;
        // Three-digit angles are written smaller to end before the column line.
        const QString angle = QString::number(5 * i) + QStringLiteral("°");
        text(149, y, kv::fitTextHeight(angle, h, xa - 149 - 0.5), 1, angle);
        ePaint->drawLine(x0, rh * (i + 0.8) + y0, xr, rh * (i + 0.8) + y0);
        for (int j = 0; j < n; ++j) {
            const double cd = eHaikou ? eHaikou->getIntensityRow(planes[j])[size_t(5) * size_t(i)] : 0.0;
            text(xa + cw * (j + 0.9), y, h, 3, kv::formatFloat(QStringLiteral("0.00"), cd));
        }
    }
    ePaint->drawLine(x0, 10.2, x0, yb);
    ePaint->drawLine(xa, 10.2, xa, yb);
    for (int j = 0; j < n; ++j) {
        ePaint->drawLine(xa + cw * (j + 1), 10.2, xa + cw * (j + 1), yb);
        text(xa + cw * (j + 0.5), 11, h, 2, QString::number(planes[j]) + QStringLiteral("°"));
    }
    text(xr, 7, h, 3, QStringLiteral("[cd/光源光束1000lm]"));
}

void drawCharts(hinbanData& p)
{
    if (fmCd) {
        fmCd->setCdHinban(p);
        fmCd->drawCdAt(15, 110, 50);
    }
    if (fmLxLine) {
        fmLxLine->setLxLineHinban(p);
        fmLxLine->drawLxLineAt(70, 110, 70, 1);
    }
    ePaint->setLineType(0);
    if (fmRitu) {
        fmRitu->setRituHinban(p);
        fmRitu->drawRituAt(kRituX, kRituY, kRituWidth);
    }
}

/**
 * The notes under the utilisation-factor table, in the table's units: a
 * point (u, v) lies at 14 + u * 180 / 700, 190 + (v - 25) * 180 / 700 mm,
 * with text heights scaled by 180 / 700 * 3.6.
 */
void drawNotes()
{
    ePaint->startFigure();
    ePaint->setPrinterScale(kRituWidth / kRituUnits, 0);
    ePaint->setTextScale(3.6);
    ePaint->setOrigin(kRituX, kRituY, 0, 25);
    text(18, 287, 9, 1, QStringLiteral("※照明率と固有照明率の違い"));
    const QString lines[4] = {
        QStringLiteral("照明率は光源光束のうち作業面に入射する光束の割合を表しているのに対し，"
                       "固有照明率は器具光束のうち作業面に入射する光束の割合を表します。"),
        QStringLiteral("固有照明率は光源光束が定義されないLED照明等で今後普及されることが見込まれており，"
                       "固有照明率は次のように計算されます。"),
        QStringLiteral("  固有照明率＝照明率÷器具効率"),
        QStringLiteral("上表は照明率で表記しています"),
    };
    for (int i = 0; i < 4; ++i)
        text(20, 300 + 12 * i, 8, 1, lines[i]);
}

} // namespace

void TfmVeskData::drawSpecSheet(hinbanData& product)
{
    if (!ePaint)
        return;
    setPageState();
    if (eHaikou)
        eHaikou->loadDistribution(product);
    drawHeading(product);
    drawDataLines(product);
    drawElectricalTable(product);
    drawIntensityTable(product);
    setPageState();
    text(14, 178, 10, 1, QStringLiteral("照明率表"));
    drawCharts(product);
    drawNotes();
}

bool TfmVeskData::printSpecSheet(hinbanData& product)
{
    return kv::printPages(QApplication::activeWindow(), QPageLayout::Portrait,
        [this, &product](const kv::NewPage&) { drawSpecSheet(product); });
}
