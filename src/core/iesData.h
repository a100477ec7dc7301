// SPDX-License-Identifier: GPL-3.0-or-later
// The IES file reader: one IES LM-63 file read into what the catalogue needs
// to register an IES product.
#pragma once

#include "core/photometry.h"

namespace haikou {
struct IesText;
}

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <vector>

/**
 * Reads one IES LM-63 photometric file (or a list of IES text lines) and
 * derives the product and lamp texts, lamps, lumens, input power, luminous
 * sizes, average intensity curve, luminaire efficiency, zonal fluxes and
 * moments, and the half-illuminance and beam angles. The intensity table
 * exists only while a text is parsed.
 */
class iesData {
public:
    QStringList lines; ///< the lines of the file or text
    QString baseName; ///< the file's name without folder and extension
    QString hinban; ///< product number: [LUMCAT], else the base name
    QString lampCat; ///< [LAMPCAT]
    QString lamp; ///< [LAMP]
    int32_t lampCount = 1; ///< number of lamps
    double lumens = 0; ///< lumens per lamp
    bool hasLampFlux = false; ///< the head gives lamps x lumens above 0; else lumens are the table's own
    double inputWatts = 0; ///< input power (W)
    std::array<double, 3> size {}; ///< luminous width, length, height (m); 0 read becomes 0.1
    std::array<double, 9> zonalFlux {}; ///< [1..4] downward moments, [5] total, [6] down, [7] up per 1000 lm
    double kiguKouritu = 1.0; ///< luminaire efficiency, at most 1
    double fluxTotal = 0; ///< total flux per lamp lumen (not reset)
    std::array<int32_t, 4> halfAngles {}; ///< half-illuminance angles: average curve, C0, C90, C180
    std::array<int32_t, 4> beamAngles {}; ///< beam angles: average of the measured planes, C0, C90, C180
    std::vector<double> hAngles; ///< measured C planes (degrees)
    int32_t hCount = 0; ///< number of measured C planes
    std::vector<double> vAngles; ///< measured vertical angles (degrees)
    int32_t vCount = 0; ///< number of measured vertical angles
    std::array<double, haikou::kAngles + 2>
        averageCurve {}; ///< mean curve 0..180, then upward and downward flux x 0.001
    QString symmetryClass; ///< "2S" for more than one C plane or a plane above 179, else ""
    std::array<QString, 3> spareTexts; ///< emptied by resetData; not used
    int32_t oneDegree = 0; ///< 1 when two neighbouring vertical angles are 1 degree apart
    double centreIntensity = 0; ///< table[0][0] after a successful parse (not reset)
    QString refusal; ///< why the last text was not read; empty after a successful parse

    iesData();
    ~iesData();
    iesData(const iesData&) = delete;
    iesData& operator=(const iesData&) = delete;

    /** Sets every field to its reset value and clears the lines. */
    void resetData();
    /**
     * Reads the file at @p path (byte-order mark honoured, else CP932) and
     * parses it. Returns false when the file cannot be read or does not parse;
     * refusal then says why.
     */
    bool loadIesFile(const QString& path);
    /**
     * Parses @p source (copied into lines); returns 1 when parsed, 0 when not.
     * A text that is not read leaves every derived field as it was and says
     * why in refusal.
     */
    int32_t parseIesLines(const QStringList& source);
    /** Parses the owned lines; returns 1 or 0. Needs the table of parseIesLines. */
    int32_t parseIesText();
    /** Sets the table and the average curve to 0. */
    void clearTable();
    /** Spreads @p values measured at @p angles over the 1-degree steps of @p row. */
    void interpolateVerticalAngles(
        std::span<double, haikou::kAngles> row, std::span<const double> angles, std::span<const double> values);
    /** Fills the table from the measured planes @p planes and their rows @p rows. */
    void fillPlanesBySymmetry(std::span<const double> planes, std::span<const haikou::IntensityRow> rows);
    /**
     * averageCurve[γ] := the mean over the azimuth at γ (each measured plane
     * weighs the part of the circle it stands for).
     */
    void calcAverageCurve();
    /** The average curve, then the luminaire efficiency. */
    void calcFluxAndOutputRatio();
    /** The zonal fluxes and moments, each zone's flux taken from the one-degree table. */
    void calcZonalFluxes();
    /**
     * The flux (per 1000 lm) of the average curve between the vertical angles
     * @p a and @p b (degrees), the curve taken as straight between its whole
     * degrees.
     */
    double averageZoneFlux(double a, double b) const;
    /** The half-illuminance angle of @p plane, or of the average curve for a negative plane. */
    int32_t calcHalfIlluminanceAngle(int plane) const;
    /** The beam angle of @p plane. */
    double calcBeamAngle(int plane) const;
    /** The beam angle of @p plane in whole degrees; a negative plane gives the mean of the measured planes. */
    int32_t getBeamAngleDegrees(int plane) const;
    /** The coarse symmetry class. */
    QString getSymmetryClass() const { return symmetryClass; }

private:
    /** The product number and lamp names of a read text, trimmed, each lamp name standing in for a missing other. */
    void takeNames(const haikou::IesText& text);
    /** Lamps, lumens (of the table itself without lamp flux), power, sizes, angles and the coarse symmetry. */
    void takeBlock(const haikou::IesBlock& block, double tableFlux);
    /** The half-illuminance and beam angles of the average curve and the planes C0, C90 and C180. */
    void calcAngles();

    std::unique_ptr<haikou::IntensityRow[]> table_;
    std::vector<haikou::IntensityRow> measuredRows_; ///< the measured planes while a text is parsed
};
