// SPDX-License-Identifier: GPL-3.0-or-later
// The one reader of IES LM-63 text, for the photometric engine and the IES
// file reader alike: the keywords, the numeric block and the intensity table
// of a text, the product fields a text decides, and the LM-63 rewriter.
#pragma once

#include "core/hinbanData.h"
#include "core/photometry.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <optional>
#include <span>
#include <vector>

namespace haikou {

/** Where the product number, lamp names and lamps of a product given an IES text come from. */
enum class IesNames {
    FromText, ///< the text's keywords and numbers
    Kept, ///< the product's own
};

/** An IES text read up to its intensities. */
struct IesText {
    /** Index of the TILT line (isTiltLine); -1 when there is none. */
    qsizetype tiltLine = -1;
    /** What follows [LUMCAT], [LAMPCAT] and [LAMP] on the last such line before TILT, when there is one. */
    std::optional<QString> lumCat, lampCat, lamp;
    IesTokens tokens;
    IesBlock block;
    /** Tokens 1..13 are in block; its counts and angles may still be refused. */
    bool headRead = false;
    /** Why the text cannot be read; empty when its angles were read. */
    QString refusal;
};

/**
 * Reads the keywords before the TILT line of @p lines, then the numeric
 * block: its head (readIesHead) and its counts and angles (readIesAngles).
 */
void readIesText(const QStringList& lines, IesText& text);

/** How the values of a text become intensities in cd per 1000 lm of lamp flux. */
enum class IesValues {
    AsGiven, ///< the values are per 1000 lm already
    Absolute, ///< no lamp flux: the values times the multiplier, then scaled by the table's own flux
    PerLampFlux, ///< the values times the multiplier, per 1000 lm of lamps x lumens
};

/** The file reader's rule: values as given only when lamps x lumens x multiplier is exactly 1000. */
IesValues exactValueRule(const IesBlock& block);

/**
 * The engine's rule: lamps x lumens x multiplier within half a lumen of 1000
 * counts as 1000, as it has in every figure the engine has computed.
 */
IesValues roundedValueRule(const IesBlock& block);

/** Spreads @p values measured at @p angles over the whole degrees of a row. */
using SpreadOverDegrees
    = void (*)(std::span<double, kAngles> row, std::span<const double> angles, std::span<const double> values);

/**
 * The engine's spread: each whole degree from one measured angle to the next
 * takes the value interpolated at it, a later pair writing its first degree
 * again; the others are 0. The engine's table feeds the charts and every
 * figure of saved documents, which must not move.
 */
void spreadOverDegrees(std::span<double, kAngles> row, std::span<const double> angles, std::span<const double> values);

/**
 * The file reader's spread: the first measured angle as measured, then as
 * spreadOverDegrees, except that light ending at the horizon (a positive
 * value at 90 and 0 at the next angle) is not spread upward: the register's
 * efficiency and zonal fluxes count no upward light a downlight does not give.
 */
void spreadOverDegreesCutAtHorizon(
    std::span<double, kAngles> row, std::span<const double> angles, std::span<const double> values);

/**
 * Reads the intensities of @p text (readIesText without refusal) into
 * @p measured, one row per measured plane, under @p rule and spread by
 * @p spread, and fills @p table (cleared by the caller) from them. For
 * Absolute, the table and the rows are scaled to 1000 lm by the table's own
 * flux, which @p tableFlux receives (0 for the other rules). False when a
 * value of the table is not finite.
 */
bool readIntensityTable(const IesText& text, IesValues rule, SpreadOverDegrees spread,
    std::span<IntensityRow, kPlanes> table, std::vector<IntensityRow>& measured, double& tableFlux);

/**
 * What an IES text gives a product: the one list of it, which the engine's
 * parse, its parsed texts and the catalogue's IES registry all fill in and
 * copy through. The names and lamps are the product's own unless its names
 * come from the text (IesNames::FromText); the other fields the text alone
 * decides.
 */
struct IesTextFields {
    // Given only with IesNames::FromText
    QString hinban;
    QString lampNameJp;
    QString lampNameEn;
    int32_t lampCount = 1;
    double lumens = 0;
    double inputWatts = 0;
    double lampFactor = 1.0;

    // Given by every text
    std::array<int32_t, 3> size {}; ///< luminous width, length, height (mm)
    double catalogueLumens = 0;
    int32_t kiguType = 0;
    QString cdChartCode;
    QString lxChartCode;
    QString haikouName;
    std::array<int32_t, 4> halfAngles {};
    QString symmetryClass;

    /** The fields as @p product holds them now. */
    static IesTextFields of(const hinbanData& product);
    /** Gives @p product the fields: the names and lamps only when @p names is FromText. */
    void applyTo(hinbanData& product, IesNames names) const;
    /** The charts of a luminaire measured by an IES text: type 0, candela chart "CD2", isolux "A1". */
    void setIesCharts();
};

/**
 * Replaces the IES lines of @p product by an IES LM-63-2002 text whose
 * intensities belong to the product's own lamp flux. Returns false and
 * leaves the lines as they were when the text does not parse or the
 * product has no lamp flux.
 */
bool rewriteIesLm63(hinbanData& product);

} // namespace haikou
