// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of IES LM-63 text.
#include "core/iesText.h"

#include "core/iesData.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"

#include <algorithm>
#include <cmath>

namespace haikou {

// Reads IES LM-63 text and turns its intensities into rows of cd per 1000 lm. readIesText first
// collects the keywords before TILT, then the numeric head and angles. One of the two value rules
// decides how raw values are scaled, and one of the two spread functions interpolates each
// measured plane over whole degrees. readIntensityTable combines these and expects an IesText
// whose refusal is empty. IesTextFields copies the text-decided fields to and from a hinbanData,
// and rewriteIesLm63 replaces a product's lines with intensities scaled to its own lamp flux.
void readIesText(const QStringList& lines, IesText& text)
{
    // Every field is reset first, so a reused IesText keeps nothing of an earlier text when this
    // one lacks keywords or a TILT line.
    text.tiltLine = -1;
    text.lumCat.reset();
    text.lampCat.reset();
    text.lamp.reset();
    text.block = IesBlock {};
    text.headRead = false;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString line = trimBlanks(lines[i]);
        // Scanning stops at the first TILT line, so keywords after it are never taken; a keyword
        // repeated before it overwrites the earlier value, so the last one wins.
        if (isTiltLine(line)) {
            text.tiltLine = i;
            break;
        }
        // replaceAll removes the keyword wherever it occurs in the line; any blank after the
        // keyword stays in the value.
        if (line.startsWith(u"[LUMCAT]"))
            text.lumCat = TfmTau2012::replaceAll(line, QStringLiteral("[LUMCAT]"), QString());
        else if (line.startsWith(u"[LAMPCAT]"))
            text.lampCat = TfmTau2012::replaceAll(line, QStringLiteral("[LAMPCAT]"), QString());
        else if (line.startsWith(u"[LAMP]"))
            text.lamp = TfmTau2012::replaceAll(line, QStringLiteral("[LAMP]"), QString());
    }
    // tiltLine is still -1 here when no TILT line was found; a head refusal returns with headRead
    // false, so callers know tokens 1..13 are not in block.
    text.refusal = readIesHead(lines, text.tiltLine, text.tokens, text.block);
    if (!text.refusal.isEmpty())
        return;
    text.headRead = true;
    // headRead is set before the angles are checked, so a text can have headRead true and a
    // non-empty refusal at once.
    text.refusal = readIesAngles(text.tokens, text.block);
}

IesValues exactValueRule(const IesBlock& block)
{
    if (!block.hasLampFlux())
        return IesValues::Absolute;
    const double lampFlux = block.lampFlux();
    // Only a multiplier of exactly 1 qualifies: 1 lamp x 1000 lm gives AsGiven, while 999.6 lm, or
    // 500 lm with multiplier 2, gives PerLampFlux.
    return block.multiplier == 1 && lampFlux * block.multiplier == 1000 ? IesValues::AsGiven : IesValues::PerLampFlux;
}

IesValues roundedValueRule(const IesBlock& block)
{
    if (!block.hasLampFlux())
        return IesValues::Absolute;
    const double lampFlux = block.lampFlux();
    // Adding 0.5 and flooring rounds to the nearest lumen, so 999.6 lm gives floor(1000.1) = 1000
    // and AsGiven, where exactValueRule says PerLampFlux.
    return block.multiplier == 1 && std::floor(lampFlux * block.multiplier + 0.5) == 1000 ? IesValues::AsGiven
                                                                                          : IesValues::PerLampFlux;
}

namespace {

// Calls @p spread (a0, v0, a1, v1) for each pair of neighbouring measured
// angles that ascend within 0..180, in order.
template <typename Spread>
void forEachMeasuredPair(std::span<const double> angles, std::span<const double> values, Spread&& spread)
{
    // The shorter span bounds the loop, so a value list shorter than the angle list is never read
    // past its end.
    const size_t n = std::min(angles.size(), values.size());
    for (size_t p = 1; p < n; ++p) {
        const double a0 = angles[p - 1];
        const double a1 = angles[p];
        // Non-ascending pairs and pairs outside 0..180 are skipped, and their degrees keep what
        // other pairs wrote, or 0; the negated test also skips a NaN difference.
        if (!(a1 - a0 > 0) || a0 < 0 || a1 > 180)
            continue;
        spread(a0, values[p - 1], a1, values[p]);
    }
}

// Each whole degree from @p first to a1 takes the value interpolated at it.
void interpolateDegrees(std::span<double, kAngles> row, int first, double a0, double v0, double a1, double v1)
{
    const double span = a1 - a0;
    // Worked example: a0 = 0, v0 = 10, a1 = 2.5, v1 = 15 gives a slope of 2 per degree, so degrees
    // 0, 1 and 2 become 10, 12 and 14; degree 3 waits for the next pair.
    for (int d = first; d <= static_cast<int>(std::floor(a1)); ++d)
        row[d] = v0 + (v1 - v0) / span * (d - a0);
}

} // namespace

void spreadOverDegrees(std::span<double, kAngles> row, std::span<const double> angles, std::span<const double> values)
{
    // The row is cleared first, so degrees covered by no accepted pair stay 0.
    std::fill(row.begin(), row.end(), 0.0);
    forEachMeasuredPair(angles, values, [row](double a0, double v0, double a1, double v1) {
        // Starting at ceil(a0) means a whole a0 rewrites the degree the previous pair wrote at its
        // a1: with angles 0, 5, 10, degree 5 is written twice.
        interpolateDegrees(row, static_cast<int>(std::ceil(a0)), a0, v0, a1, v1);
    });
}

void spreadOverDegreesCutAtHorizon(
    std::span<double, kAngles> row, std::span<const double> angles, std::span<const double> values)
{
    std::fill(row.begin(), row.end(), 0.0);
    // With no angles or no values the row stays all 0.
    if (angles.empty() || values.empty())
        return;
    // The first angle is written as measured, truncated to its degree, so 2.7 writes degree 2.
    if (angles[0] >= 0 && angles[0] <= 180)
        row[static_cast<int>(angles[0])] = values[0];
    forEachMeasuredPair(angles, values, [row](double a0, double v0, double a1, double v1) {
        // Light that ends at the horizon is not spread upward.
        if (a0 == 90 && v0 > 0 && v1 == 0)
            return;
        // Starting at floor(a0) + 1 never rewrites a0's degree. Example: angles 85, 90, 95 with
        // values 100, 50, 0 fill degrees 86..90, and the skipped pair leaves 91..95 at 0.
        interpolateDegrees(row, static_cast<int>(std::floor(a0)) + 1, a0, v0, a1, v1);
    });
}

bool readIntensityTable(const IesText& text, IesValues rule, SpreadOverDegrees spread,
    std::span<IntensityRow, kPlanes> table, std::vector<IntensityRow>& measured, double& tableFlux)
{
    const IesBlock& block = text.block;
    const double lampFlux = block.lampFlux();
    qsizetype t = block.firstValue;
    // One zeroed row per measured plane; values is reused for each plane and holds nV numbers.
    measured.assign(block.hAngles.size(), IntensityRow {});
    std::vector<double> values(block.vAngles.size());
    for (IntensityRow& row : measured) {
        for (double& value : values) {
            // Tokens are taken plane by plane, nV per plane, from firstValue; a token that does
            // not parse counts as 0.
            const double v = kv::parseRealDef(text.tokens.at(t++), 0);
            switch (rule) {
            case IesValues::AsGiven:
                value = v;
                break;
            case IesValues::Absolute:
                value = v * block.multiplier;
                break;
            case IesValues::PerLampFlux:
                // Example: multiplier 1 with 2 lamps x 1500 lm turns a value of 300 into 300 /
                // 3000 x 1000 = 100 cd per 1000 lm.
                value = v * block.multiplier / lampFlux * 1000;
                break;
            }
        }
        spread(row, block.vAngles, values);
    }
    fillPlanes(table, block.hAngles, measured);
    tableFlux = 0;
    if (rule == IesValues::Absolute) {
        // Absolute photometry: the lamp flux is the flux of the table itself.
        tableFlux = integrateFlux(table);
        if (tableFlux > 0) {
            // Example: an integrated flux of 2500 gives a scale of 0.4. The measured rows get the
            // same scale so they match the table. A flux of 0 or below leaves both unscaled.
            const double scale = 1000 / tableFlux;
            for (IntensityRow& row : table)
                for (double& v : row)
                    v *= scale;
            for (IntensityRow& row : measured)
                for (double& v : row)
                    v *= scale;
        }
    }
    // measured and tableFlux are already written when this returns false.
    return allFinite(table);
}

IesTextFields IesTextFields::of(const hinbanData& product)
{
    IesTextFields f;
    f.hinban = product.hinban;
    f.lampNameJp = product.lampNameJp;
    f.lampNameEn = product.lampNameEn;
    f.lampCount = product.lampCount;
    f.lumens = product.lumens;
    f.inputWatts = product.inputWatts;
    f.lampFactor = product.lampFactor;
    f.size = product.size;
    f.catalogueLumens = product.catalogueLumens;
    f.kiguType = product.kiguType;
    f.cdChartCode = product.cdChartCode;
    f.lxChartCode = product.lxChartCode;
    f.haikouName = product.haikouName;
    f.halfAngles = product.halfAngles;
    f.symmetryClass = product.symmetryClass;
    return f;
}

void IesTextFields::applyTo(hinbanData& product, IesNames names) const
{
    // With Kept, the names, lamp count, lumens, watts and lamp factor stay the product's own; the
    // other fields are always overwritten.
    if (names == IesNames::FromText) {
        product.hinban = hinban;
        product.lampNameJp = lampNameJp;
        product.lampNameEn = lampNameEn;
        product.lampCount = lampCount;
        product.lumens = lumens;
        product.inputWatts = inputWatts;
        product.lampFactor = lampFactor;
    }
    product.size = size;
    product.catalogueLumens = catalogueLumens;
    product.kiguType = kiguType;
    product.cdChartCode = cdChartCode;
    product.lxChartCode = lxChartCode;
    product.haikouName = haikouName;
    product.halfAngles = halfAngles;
    product.symmetryClass = symmetryClass;
}

void IesTextFields::setIesCharts()
{
    kiguType = 0;
    cdChartCode = QStringLiteral("CD2");
    lxChartCode = QStringLiteral("A1");
}

bool rewriteIesLm63(hinbanData& product)
{
    const double productFlux = product.lampCount * product.lumens;
    // The negated test also refuses a NaN flux; the lines are untouched on every false return,
    // since they are replaced only at the end.
    if (!(productFlux > 0))
        return false;
    const QStringList& old = product.getIesLines();
    qsizetype tilt = -1;
    for (qsizetype i = 0; i < old.size(); ++i) {
        if (isTiltLine(old[i])) {
            tilt = i;
            break;
        }
    }
    IesTokens tokens;
    IesBlock block;
    // At least 13 numeric head tokens must follow the TILT data before the angles are read.
    if (!readIesHead(old, tilt, tokens, block).isEmpty() || tokens.size() - block.tiltTokens < 13
        || !readIesAngles(tokens, block).isEmpty())
        return false;
    const long long nV = block.nV;
    const long long nH = block.nH;
    // The text must also read as a distribution (angles, counts, lamps).
    iesData check;
    // The text must also parse fully as a distribution; the check object also supplies the table's
    // own lumens below.
    if (check.parseIesLines(old) != 1)
        return false;
    const double multiplier = block.multiplier;
    // The lamp count token defaults to 1 when it does not parse.
    const double lamps = kv::parseRealDef(tokens.at(block.index(1)), 1);
    double lumens = block.lumens;
    double fileFlux = lumens * lamps;
    if (!(fileFlux > 0)) {
        // Absolute photometry: the flux of the table itself.
        lumens = check.lumens;
        fileFlux = check.lumens * check.lampCount;
        if (!(fileFlux > 0))
            return false;
    }
    // The multiplier is folded into the scale, so the head written below gives a multiplier of 1.
    // Example: multiplier 1, file 1 x 1000 lm, product 2 x 3000 lm gives a scale of 6, so 50
    // becomes 300.
    const double scale = multiplier * productFlux / (lumens * lamps);

    QStringList out;
    const QString lampText = product.formatLampText(QStringLiteral("ies1"));
    out << QStringLiteral("IESNA:LM-63-2002")
        << QStringLiteral("[TEST]") + product.hinban + u'(' + product.haikouCode + u')'
        << QStringLiteral("[MANUFAC] VESK RADAREDO CORP.") << QStringLiteral("[LUMCAT]") + product.hinban
        << QStringLiteral("[LAMP]") + lampText << QStringLiteral("[LAMPCAT]") + lampText;
    // The TILT line and the counts as LM-63 writes them, however the file spelt them.
    QString tiltValue;
    isTiltLine(old[tilt], &tiltValue);
    out << QStringLiteral("TILT=") + tiltValue.toUpper();
    if (block.tiltTokens > 0) {
        // TILT=INCLUDE: geometry, pair count, angles and factors as given.
        const qsizetype pairs = (block.tiltTokens - 2) / 2;
        QString angles;
        QString factors;
        for (qsizetype i = 0; i < pairs; ++i) {
            angles += tokens.at(2 + i).toString() + u' ';
            factors += tokens.at(2 + pairs + i).toString() + u' ';
        }
        out << tokens.at(0).toString() << QString::number(pairs) << trimBlanks(angles) << trimBlanks(factors);
    }
    const QString mm = QStringLiteral("0.###");
    // The product's lamps and lumens, multiplier 1, the counts, photometric type 1, units 2
    // (metres), and sizes converted from millimetres to metres.
    out << QString::number(product.lampCount) + u' ' + kv::formatFloat(QStringLiteral("0.####"), product.lumens)
            + QStringLiteral(" 1 ") + QString::number(nV) + u' ' + QString::number(nH) + QStringLiteral(" 1 2 ")
            + kv::formatFloat(mm, product.size[0] * 0.001) + u' ' + kv::formatFloat(mm, product.size[1] * 0.001) + u' '
            + kv::formatFloat(mm, product.size[2] * 0.001);
    // The power the product states: its own input watts, else the catalogue's
    // power consumption, as the selection window shows it.
    const double watts = product.inputWatts > 0 ? product.inputWatts : product.getPowerWatts();
    out << QStringLiteral("1 1 ") + kv::formatFloat(QStringLiteral("0.####"), watts);
    // The angles start at head index 14 and are copied as written; t then runs on into the
    // intensities.
    qsizetype t = block.index(14);
    QString text;
    for (long long i = 0; i < nV; ++i)
        text += tokens.at(t++).toString() + u' ';
    out << trimBlanks(text);
    text.clear();
    for (long long i = 0; i < nH; ++i)
        text += tokens.at(t++).toString() + u' ';
    out << trimBlanks(text);
    const QString mask = QStringLiteral("0.0###");
    // Each plane becomes one line of nV scaled values.
    for (long long h = 0; h < nH; ++h) {
        text.clear();
        for (long long v = 0; v < nV; ++v)
            text += u' ' + kv::formatFloat(mask, scale * kv::parseRealDef(tokens.at(t++), 0));
        out << trimBlanks(text);
    }
    product.getIesLines() = out;
    return true;
}

} // namespace haikou
