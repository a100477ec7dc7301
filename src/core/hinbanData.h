// SPDX-License-Identifier: GPL-3.0-or-later
// The product record: one luminaire product with its lamp, photometric
// summary, electrical data and the values of the place where it is used.
#pragma once

#include "core/tau2012.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>

/**
 * One luminaire product as the whole system handles it. Data crosses windows
 * by copy into the receiver's own record (copyProduct or assignProduct);
 * whoever holds a record owns it. The member-wise copy of the class itself
 * duplicates every field, the ones neither copy operation carries included.
 */
class hinbanData {
public:
    // Catalogue keys and texts.
    uint8_t mark = 0; ///< carried flag, copied by assignProduct
    QStringList iesLines; ///< the product's IES LM-63 text, one line per entry
    int32_t dbIndex = -1; ///< catalogue row; -1 none, -2 changed, -3 deleted
    QString kigou; ///< symbol in the sheet and the list
    QString hinban; ///< product number
    QString lampCode; ///< key of the lamp rows in the lamp table
    QString haikouCode; ///< key of the distribution-table rows and the IES download
    int32_t lampCount = 1; ///< lamps per luminaire
    int32_t kiguType = 0; ///< row 0..20 of the maintenance-factor table
    QString symmetryClass = QStringLiteral("-1"); ///< "0S", "1S" or "2S"
    QString cdChartCode = QStringLiteral("-1"); ///< candela chart kind (picture name)
    QString lxChartCode = QStringLiteral("-1"); ///< illuminance chart kind (picture name)

    // Photometric summary.
    std::array<int32_t, 4> halfAngles {}; ///< full half-illuminance angles: average, C0, C90, C180
    std::array<double, 9> zonalFlux {}; ///< per 1000 lm: [1..4] zonal moments, [5] total, [6] down, [7] up
    double kiguKouritu = 0; ///< light output ratio 0..1
    double inputWatts = 0; ///< input power (W) from the IES text
    QString haikouName; ///< base of the chart picture names
    QString iesName; ///< registry key of the product's own IES text
    QString iesFileName; ///< default name (without ".ies") offered on export

    // Electrical data at 100 V, 200 V, 242 V.
    std::array<double, 3> watts {}; ///< power consumption (W)
    std::array<double, 3> milliamps {}; ///< input current (mA)
    int32_t specNumber = 100; ///< integer of the spec row's sixth column

    // Lamp.
    QString lampName; ///< lamp name registered with the product
    QString lampNameJp; ///< Japanese lamp name
    QString lampNameEn; ///< lamp model name
    double lampColumn5 = 0; ///< lamp row's sixth column (carried only)
    double lumens = 0; ///< flux per lamp (lm)
    int32_t kelvin = 0; ///< colour temperature (K)
    int32_t lampColumn9 = 0; ///< lamp row's tenth column (carried only)
    double lampFactor = 0; ///< lamp maintenance coefficient

    std::array<int32_t, 3> size {}; ///< width, length, height (mm)
    int32_t teika = 0; ///< list price
    QString spareText; ///< carried text
    QString remarks; ///< remarks
    QString name; ///< product name
    uint8_t useInBunpu = 1; ///< 1: takes part in the illuminance distribution

    // Values of the place where the product is used.
    double hangDown = 0; ///< hang-down height h2 (m)
    double lightSourceHeight = 0; ///< light-source height H (m); -1 when the cell is not a number
    double catalogueLumens = 0; ///< lumens per lamp as the catalogue or IES text gave them
    double lampTotal = 0; ///< total lamp count of the sheet row (kept by reset and copies)
    int32_t daisuuOverride = 0; ///< effective luminaire count of the place
    QString daisuuOverrideText; ///< the count cell as text
    int32_t targetLux = 0; ///< target illuminance E (lx)
    std::array<int32_t, 2> gridCount { 1, 1 }; ///< columns (x) and rows (y) in the distribution layout
    double bunpuAverage = 0; ///< average illuminance from the distribution engine
    double bunpuMinimum = 0; ///< minimum illuminance from the distribution engine
    double bunpuMaximum = 0; ///< maximum illuminance from the distribution engine
    double ownRitu = -1; ///< own utilisation factor; -1 none
    double ownHosyuritu = -1; ///< own maintenance factor; -1 none
    int32_t layoutRotation = 0; ///< 0 or 90 degrees in the distribution layout
    uint8_t listKeep = 0; ///< 1: the list entry stays without a sheet row
    int32_t cgrNodeIndex = -1; ///< category-tree entry on the shape page; -1 none
    int32_t youtoCode = -1; ///< usage code on the usage page
    int32_t sourcePage = 0; ///< selection page the product came from (0..4)

    /** Creates a reset record. */
    hinbanData();

    /** Returns every field to its reset value and clears the IES lines; lampTotal stays. */
    void resetProduct();

    /**
     * Copies the catalogue and photometric fields of @p source, its IES lines,
     * symbol and daisuuOverride included. hangDown, lightSourceHeight,
     * daisuuOverrideText, targetLux, gridCount, remarks, lampTotal and the
     * distribution results of this record stay.
     */
    void assignProduct(const hinbanData& source);

    /** assignProduct, then also the row values hangDown, lightSourceHeight, daisuuOverrideText, targetLux, gridCount
     * and remarks. */
    void copyProduct(const hinbanData& source);

    /** Returns the owned IES line list for reading and filling in place. */
    QStringList& getIesLines() { return iesLines; }
    const QStringList& getIesLines() const { return iesLines; }

    /**
     * Returns the code of the first difference from @p other: 1 product
     * number, 2 lamp name, 3 lamp code, 4 distribution code, 5 input power,
     * 6 lumens (truncated difference above 1 lm), 7 own maintenance factor,
     * 8 list price, 9 own utilisation factor (only when this one is set);
     * -1 when none applies or @p other is null.
     */
    int32_t compareProduct(const hinbanData* other) const;

    /** True when every field is equal (a whole record, as opposed to compareProduct's few). */
    bool operator==(const hinbanData& other) const = default;

    /** Returns true when the fields the list entry editor changes differ (lamp name, lumens, own maintenance factor,
     * name, price). */
    bool differsInEntryFields(const hinbanData& other) const;

    /** Returns true when the rounded lumens differ from the rounded catalogue lumens. */
    bool isFluxChanged() const;

    bool hasOwnMaintenanceFactor() const { return ownHosyuritu >= 0; }
    bool hasOwnUtilisationFactor() const { return ownRitu >= 0; }

    /** Returns false only when there is no IES name, no own utilisation factor and no catalogue row. */
    bool hasPhotometry() const;

    /** Returns true when more than 1 lm per 1000 lm goes upward. */
    bool hasUpwardLight() const;

    /** Returns true when any of the three power values is above 0. */
    bool hasPowerValue() const;

    /** Returns 0 without width, 1 circular (no length), 2 square, 3 rectangular. */
    int32_t getShapeKind() const;

    /** Returns 2 for "1S", 3 for "2S", 1 for anything else. */
    int32_t getSymmetryType() const;

    /** Returns the flux per luminaire: lamps x lumens. */
    double calcLuminaireFlux() const;
    /** Returns the rated luminaire flux: lamps x lumens x light output ratio. */
    double calcOutputFlux() const;
    /** Returns the power at 200 V when set, else at 100 V. */
    double getPowerWatts() const;

    /**
     * Returns the lamp text in style "ies1" (the IES file's lamp line), "print"
     * (as "ies1" with an unknown colour temperature left out) or "lx_A"; ""
     * for any other style.
     */
    QString formatLampText(const QString& style) const;
    /** Returns the colour temperature as prints show it ("5000K"), "" when it is not known (0 or below). */
    QString formatColourTemperatureText() const;
    /** Returns the half-illuminance angles as the symmetry type shows them ("30°", "30x40°", "30(35)x40°"). */
    QString formatHalfAngleText() const;
    /** Returns the current (mA) at voltage index 0..2, or "---" when not set (or the index is out of range). */
    QString formatCurrentText(int voltageIndex) const;
    /** Returns the power (W) at voltage index 0..2, or "---" when not set (or the index is out of range). */
    QString formatPowerText(int voltageIndex) const;
    /** Returns the efficacy (lm/W) at voltage index 0..2, or "---" without power (or the index is out of range). */
    QString formatEfficacyText(int voltageIndex) const;
    /** Returns the candela chart picture name: haikouName + cdChartCode + lampCount. */
    QString makeCdImageName() const;
    /** Returns the illuminance chart picture name: haikouName + lxChartCode + lampCount. */
    QString makeLxImageName() const;
    /** Returns the caption ("品番", "ランプ名", "備考", "名称") of the first typed text holding a comma, or "". */
    QString findFieldWithComma() const;

    /** Turns the catalogue's "/s/" into blanks in the lamp names and drops "(FAD)", "(RAD)", "(SAD)" from the product
     * number. */
    void cleanNames();
    /**
     * Returns the name as it is shown and printed: the catalogue's blank
     * escape "/s/" reads as a blank. The stored name keeps the escape.
     */
    QString shownName() const;
    /**
     * Takes @p text, edited in a box that showed shownName(), as the name: a
     * name left as shown keeps the catalogue's escapes.
     */
    void takeShownName(const QString& text);

    /** Splits the lamp print text (name with "x" + lamp count) over two lines; returns the layout code of
     * TfmTau2012::splitNameLines. */
    int splitLampNameLines(int maxLength, TfmTau2012::NameLines& lines) const;
};
