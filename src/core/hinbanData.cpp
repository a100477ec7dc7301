// SPDX-License-Identifier: GPL-3.0-or-later
// The product record: reset, copies, comparisons and the texts shown of it.
#include "core/hinbanData.h"

#include "platform/core/numbers.h"

#include <cmath>

namespace {

// Text that the current, power and efficacy formatters return when a value is unset or the voltage
// index is out of range.
const QString kMissing = QStringLiteral("---");

// Only the three voltage slots 0..2 of watts and milliamps pass; any other index makes the
// formatters return kMissing before an array is read.
bool validVoltageIndex(int index)
{
    return index >= 0 && index < 3;
}

} // namespace

hinbanData::hinbanData() = default;

void hinbanData::resetProduct()
{
    // lampTotal is saved before the whole record is replaced by a default-constructed one, then
    // written back, so the sheet row's lamp total survives a reset while iesLines and every other
    // field return to their defaults.
    const double keptLampTotal = lampTotal;
    *this = hinbanData();
    lampTotal = keptLampTotal;
}

void hinbanData::assignProduct(const hinbanData& source)
{
    if (&source == this)
        return;
    // A field added to the class moves between records only if a line for it is added here or in
    // copyProduct.
    mark = source.mark;
    dbIndex = source.dbIndex;
    hinban = source.hinban;
    lampCode = source.lampCode;
    haikouCode = source.haikouCode;
    lampCount = source.lampCount;
    kiguType = source.kiguType;
    symmetryClass = source.symmetryClass;
    cdChartCode = source.cdChartCode;
    lxChartCode = source.lxChartCode;
    halfAngles = source.halfAngles;
    zonalFlux = source.zonalFlux;
    kiguKouritu = source.kiguKouritu;
    inputWatts = source.inputWatts;
    haikouName = source.haikouName;
    iesName = source.iesName;
    iesFileName = source.iesFileName;
    spareText = source.spareText;
    watts = source.watts;
    milliamps = source.milliamps;
    size = source.size;
    specNumber = source.specNumber;
    name = source.name;
    ownHosyuritu = source.ownHosyuritu;
    kigou = source.kigou;
    daisuuOverride = source.daisuuOverride;
    useInBunpu = source.useInBunpu;
    listKeep = source.listKeep;
    lampName = source.lampName;
    lampNameJp = source.lampNameJp;
    lampNameEn = source.lampNameEn;
    lampColumn5 = source.lampColumn5;
    lumens = source.lumens;
    catalogueLumens = source.catalogueLumens;
    kelvin = source.kelvin;
    lampColumn9 = source.lampColumn9;
    lampFactor = source.lampFactor;
    teika = source.teika;
    iesLines = source.iesLines;
    cgrNodeIndex = source.cgrNodeIndex;
    youtoCode = source.youtoCode;
    sourcePage = source.sourcePage;
    ownRitu = source.ownRitu;
    layoutRotation = source.layoutRotation;
}

void hinbanData::copyProduct(const hinbanData& source)
{
    if (&source == this)
        return;
    // The catalogue part is copied first and the six row values after it; lampTotal and the
    // distribution results still stay as they were.
    assignProduct(source);
    lightSourceHeight = source.lightSourceHeight;
    daisuuOverrideText = source.daisuuOverrideText;
    targetLux = source.targetLux;
    gridCount = source.gridCount;
    hangDown = source.hangDown;
    remarks = source.remarks;
}

int32_t hinbanData::compareProduct(const hinbanData* other) const
{
    // A null other gives -1, the same code as no difference, so the result alone cannot tell the
    // two cases apart.
    if (!other)
        return -1;
    if (hinban != other->hinban)
        return 1;
    if (lampName != other->lampName)
        return 2;
    if (lampCode != other->lampCode)
        return 3;
    if (haikouCode != other->haikouCode)
        return 4;
    if (inputWatts != other->inputWatts)
        return 5;
    // The difference is truncated toward zero before the test, so only a gap of 2 lm or more
    // counts: 1001.9 against 1000 gives trunc(1.9) = 1, not above 1; 1002 against 1000 gives 2 and
    // returns 6.
    if (std::fabs(std::trunc(lumens - other->lumens)) > 1)
        return 6;
    if (ownHosyuritu != other->ownHosyuritu)
        return 7;
    if (teika != other->teika)
        return 8;
    // An own utilisation factor counts only when this record has one: a record with -1 compared
    // against one with 0.6 gives no difference here, while the reverse order returns 9.
    if (ownRitu != other->ownRitu && hasOwnUtilisationFactor())
        return 9;
    return -1;
}

bool hinbanData::differsInEntryFields(const hinbanData& other) const
{
    // Unlike compareProduct, lumens are compared exactly and name takes part, but product number,
    // lamp code and power do not.
    return lampName != other.lampName || lumens != other.lumens || ownHosyuritu != other.ownHosyuritu
        || name != other.name || teika != other.teika;
}

bool hinbanData::isFluxChanged() const
{
    // Both values round half up to whole lumens first: 1000.4 and 999.6 both become 1000 and count
    // as unchanged; 1000.5 against 1000.4 gives 1001 against 1000 and counts as changed.
    return std::floor(lumens + 0.5) != std::floor(catalogueLumens + 0.5);
}

bool hinbanData::hasPhotometry() const
{
    // Any one of three sources is enough: an IES key, an own utilisation factor of 0 or more, or a
    // catalogue row index of 0 or more; the codes -1, -2 and -3 all count as no row.
    return !(iesName.isEmpty() && !hasOwnUtilisationFactor() && dbIndex < 0);
}

bool hinbanData::hasUpwardLight() const
{
    // The test is strictly above 1, so an upward share of exactly 1 does not count.
    return zonalFlux[7] > 1;
}

bool hinbanData::hasPowerValue() const
{
    return watts[0] > 0 || watts[1] > 0 || watts[2] > 0;
}

int32_t hinbanData::getShapeKind() const
{
    // Width is checked first, so a record without width is kind 0 whatever its length; a width
    // with zero length reads as circular.
    if (size[0] == 0)
        return 0;
    if (size[1] == 0)
        return 1;
    if (size[0] == size[1])
        return 2;
    return 3;
}

int32_t hinbanData::getSymmetryType() const
{
    // The comparison is exact and case-sensitive; "0S", the default "-1" and any other text all
    // give type 1.
    if (symmetryClass == QLatin1String("1S"))
        return 2;
    if (symmetryClass == QLatin1String("2S"))
        return 3;
    return 1;
}

double hinbanData::calcLuminaireFlux() const
{
    return lampCount * lumens;
}

double hinbanData::calcOutputFlux() const
{
    // For example, 2 lamps x 3000 lm x 0.8 gives 4800 lm.
    return lampCount * lumens * kiguKouritu;
}

double hinbanData::getPowerWatts() const
{
    // Only a positive 200 V value wins; 0 or below falls back to the 100 V value, even when that
    // is 0 as well.
    return watts[1] > 0 ? watts[1] : watts[0];
}

QString hinbanData::formatColourTemperatureText() const
{
    return kelvin > 0 ? QString::number(kelvin) + u'K' : QString();
}

QString hinbanData::formatLampText(const QString& style) const
{
    if (style == QLatin1String("ies1") || style == QLatin1String("print")) {
        QString light = kv::formatFloat(QStringLiteral("0.##"), lumens) + QStringLiteral(" lm");
        // The IES file's lamp line keeps its fixed form; a print leaves out what is not known.
        if (style == QLatin1String("ies1"))
            light += u' ' + QString::number(kelvin) + u'K';
        else if (const QString k = formatColourTemperatureText(); !k.isEmpty())
            light += u' ' + k;
        // For example, lampNameEn "LED", 3000 lm, 5000 K and 2 lamps give "LED (3000 lm 5000K)
        // x2"; in style "print" a kelvin of 0 drops the " 5000K" part, while "ies1" would write "
        // 0K".
        return lampNameEn + QStringLiteral(" (") + light + QStringLiteral(") x") + QString::number(lampCount);
    }
    if (style == QLatin1String("lx_A")) {
        // A single lamp shows the bare model name; with more lamps the count is appended through
        // the "(x0)" pattern.
        if (lampCount > 1)
            return lampNameEn + kv::formatFloat(QStringLiteral("(x0)"), lampCount);
        return lampNameEn;
    }
    return {};
}

QString hinbanData::formatHalfAngleText() const
{
    const QString degree = QStringLiteral("°");
    // The text always starts with the C0 angle in slot 1, not the average in slot 0.
    const QString c0 = QString::number(halfAngles[1]);
    switch (getSymmetryType()) {
    case 2:
        // For example, C0 30 and C90 40 give "30x40°".
        return c0 + u'x' + QString::number(halfAngles[2]) + degree;
    case 3:
        // The C180 angle goes in brackets after C0: C0 30, C180 35 and C90 40 give "30(35)x40°".
        return c0 + u'(' + QString::number(halfAngles[3]) + QStringLiteral(")x") + QString::number(halfAngles[2])
            + degree;
    default:
        return c0 + degree;
    }
}

QString hinbanData::formatCurrentText(int voltageIndex) const
{
    // The negated test also sends a NaN current to the missing text, because NaN > 0 is false.
    if (!validVoltageIndex(voltageIndex) || !(milliamps[voltageIndex] > 0))
        return kMissing;
    return kv::formatFloat(QStringLiteral("0.##"), milliamps[voltageIndex]);
}

QString hinbanData::formatPowerText(int voltageIndex) const
{
    if (!validVoltageIndex(voltageIndex) || !(watts[voltageIndex] > 0))
        return kMissing;
    return kv::formatFloat(QStringLiteral("0.##"), watts[voltageIndex]);
}

QString hinbanData::formatEfficacyText(int voltageIndex) const
{
    if (!validVoltageIndex(voltageIndex) || !(watts[voltageIndex] > 0))
        return kMissing;
    // Efficacy uses the output flux (lamps x lumens x output ratio), not the bare lamp flux: 4800
    // lm at 40 W gives "120". The watts guard keeps the division away from zero.
    return kv::formatFloat(QStringLiteral("0.##"), calcOutputFlux() / watts[voltageIndex]);
}

QString hinbanData::makeCdImageName() const
{
    // The parts are joined without a separator.
    return haikouName + cdChartCode + QString::number(lampCount);
}

QString hinbanData::makeLxImageName() const
{
    return haikouName + lxChartCode + QString::number(lampCount);
}

QString hinbanData::findFieldWithComma() const
{
    // The order is product number, lamp name, remarks, then name, and only the first field holding
    // a comma is reported.
    if (hinban.contains(u','))
        return QStringLiteral("品番");
    if (lampName.contains(u','))
        return QStringLiteral("ランプ名");
    if (remarks.contains(u','))
        return QStringLiteral("備考");
    if (name.contains(u','))
        return QStringLiteral("名称");
    return {};
}

QString hinbanData::shownName() const
{
    return TfmTau2012::replaceAll(name, QStringLiteral("/s/"), QStringLiteral(" "));
}

void hinbanData::takeShownName(const QString& text)
{
    // Only a changed text is written back, so an unedited name keeps its "/s/" escapes; an edited
    // one is stored as typed.
    if (text != shownName())
        name = text;
}

void hinbanData::cleanNames()
{
    const QString blankMark = QStringLiteral("/s/");
    const QString blank = QStringLiteral(" ");
    lampName = TfmTau2012::replaceAll(lampName, blankMark, blank);
    lampNameJp = TfmTau2012::replaceAll(lampNameJp, blankMark, blank);
    lampNameEn = TfmTau2012::replaceAll(lampNameEn, blankMark, blank);
    // The three removals run one after another on the product number; the lamp names get only the
    // blank escape.
    hinban = TfmTau2012::replaceAll(hinban, QStringLiteral("(FAD)"), QString());
    hinban = TfmTau2012::replaceAll(hinban, QStringLiteral("(RAD)"), QString());
    hinban = TfmTau2012::replaceAll(hinban, QStringLiteral("(SAD)"), QString());
}

int hinbanData::splitLampNameLines(int maxLength, TfmTau2012::NameLines& lines) const
{
    const QString count = QString::number(lampCount);
    QString text;
    // Names starting with "RA" get the count before their bracket ("RA40 (W)" with 2 lamps gives
    // "RA40x2(W)"), so such a name without " (" gets no count; any other name gets it at the end
    // ("FL40" gives "FL40x2").
    if (lampName.startsWith(QStringLiteral("RA")))
        text = TfmTau2012::replaceAll(lampName, QStringLiteral(" ("), u'x' + count + u'(');
    else
        text = lampName + u'x' + count;
    return TfmTau2012::splitNameLines(maxLength, text, lines);
}
