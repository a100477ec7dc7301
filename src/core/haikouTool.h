// SPDX-License-Identifier: GPL-3.0-or-later
// The photometric engine: the intensity table of one loaded distribution, the
// lumen method, beam angles, point illuminance and grid arrangement.
#pragma once

#include "core/hinbanData.h"
#include "core/iesText.h"
#include "core/photometry.h"
#include "core/roomData.h"
#include "platform/core/stringlist.h"

#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <memory>
#include <span>
#include <utility>
#include <vector>

/**
 * The photometric engine both programs create once at start-up and every
 * subsystem calls as a service. It holds one distribution at a time (the
 * last one loaded) as a table of 361 C planes x 181 vertical angles in cd per
 * 1000 lm of lamp flux, one room state for the lumen method and the rotation
 * of the luminaire whose point illuminance is computed. Callers load the
 * distribution and set the room they need right before they compute.
 */
class TeHaikou {
public:
    /** Path of the distribution table, relative to the working directory. */
    static constexpr const char* kDistributionFile = "vesk_data/t_haikou2010.csv";

    /**
     * Creates the engine (FormCreate). The first engine created becomes
     * `eHaikou` until it is destroyed.
     */
    TeHaikou();
    ~TeHaikou();
    TeHaikou(const TeHaikou&) = delete;
    TeHaikou& operator=(const TeHaikou&) = delete;

    // ---- Creation --------------------------------------------------------

    /**
     * Reads the distribution table (when the file exists), fills the constant
     * tables of the lumen method and resets the room state.
     */
    void FormCreate();
    /** Clears the distribution lines and the scratch product. */
    void FormClose();

    // ---- Intensity table and distribution loading ------------------------

    /**
     * Loads the distribution of @p product into the table: a product without
     * IES name is synthesised from the distribution table (the product stays
     * as it is); any other product's IES text is parsed and the product
     * receives the fields the parse sets. Returns 1 when loaded, 0 when not.
     */
    int loadDistribution(hinbanData& product);

    using IesNames = haikou::IesNames;

    /**
     * Parses the IES lines of @p product into the table and the product's
     * photometric fields, its number and lamp names as @p names says.
     * Returns 1, or 0 with the table cleared when the text does not parse.
     */
    int parseIesText(hinbanData& product, IesNames names);

    /**
     * Writes an IES text synthesised from the distribution table rows of the
     * product's distribution code into its IES lines and parses it (names
     * from the text).
     * Returns the result of the parse.
     */
    int buildIesFromCsv(hinbanData& product);

    /** Sets every value of the table to 0. */
    void clearIntensityTable();

    /**
     * Spreads the measured values in the first angles.size() slots of @p row
     * over 1-degree steps; each whole degree between two measured angles takes
     * the value interpolated at that degree, the others become 0.
     */
    void interpolateVerticalAngles(std::span<double, haikou::kAngles> row, std::span<const double> angles);
    /** The same for @p values measured at @p angles (any number of them). */
    void interpolateVerticalAngles(
        std::span<double, haikou::kAngles> row, std::span<const double> angles, std::span<const double> values);

    /**
     * Fills the table from the measured planes @p planes (degrees, ascending)
     * and their rows @p rows.
     */
    void fillPlanesBySymmetry(std::span<const double> planes, std::span<const haikou::IntensityRow> rows);

    /** How often loadDistribution parsed an IES text; one it read before is taken as it was read. */
    std::uint64_t iesParseRuns() const { return iesParseRuns_; }

    /** Why the last IES text parsed was not read; empty when it was. */
    const QString& iesRefusal() const { return iesRefusal_; }

    /** The 181 values of C plane @p plane (0..360; other values are clamped). */
    std::span<const double, haikou::kAngles> getIntensityRow(int plane) const;

    /** The largest value of the planes C0, C90 and C180 over 0..179 degrees; 0 for an empty table. */
    double calcMaxIntensity() const;

    /** The mean of the beam angles of the measured planes of the last parse. */
    double averageBeamAngle() const { return averageBeamAngle_; }

    // ---- Lumen method ----------------------------------------------------

    /** Copies size, reflectances, working plane and maintenance condition of @p room into the state. */
    void setRoom(const roomData& room);
    /** As setRoom, with the calculation plane raised by @p offset (m) above the working plane. */
    void setRoomRaised(const roomData& room, double offset);
    /** Stores the room size (m) and recomputes the room index. */
    void setRoomSize(double x, double y, double h);
    /** Stores the reflectances (percent). */
    void setReflectances(int32_t ceiling, int32_t wall, int32_t floorPercent);
    /** Stores the height of the calculation plane (m) and recomputes the room index. */
    void setWorkPlaneHeight(double h);
    /** Stores the maintenance condition (0 good, 1 normal, 2 poor, 3 initial value). */
    void setMaintenanceCondition(int32_t condition);
    /** Stores the room index directly. */
    void setRoomIndex(double k);
    /** The room index of the state. */
    double getRoomIndex() const { return K_; }
    /** X·Y / ((X + Y)·d), 0 when the divisor is 0. */
    double calcRoomIndex(double x, double y, double d) const;
    /** Empties the room state (condition normal) and the luminaire rotation. */
    void resetRoomState();

    /** The utilisation factor of @p product for the state's reflectances and room index. */
    double calcUtilisationFactor(const hinbanData& product);
    /** Sets the room coefficients c0, c1, c2 for the reflectances (percent) and room index @p k. */
    void calcRoomCoefficients(int32_t ceiling, int32_t wall, int32_t floorPercent, double k);
    /** The room coefficients of the last calcRoomCoefficients. */
    std::array<double, 3> roomCoefficients() const { return { c0_, c1_, c2_ }; }
    /** How often the room coefficients were worked out; asking again for the same room is free. */
    std::uint64_t roomCoefficientRuns() const { return roomCoefficientRuns_; }
    /** The four zonal multipliers for room index @p k; @p angle (C180 half angle) chooses the table. */
    void calcZonalMultipliers(int32_t angle, double m[4], double k) const;
    /** The maintenance factor of @p product for the state's condition. */
    double calcMaintenanceFactor(const hinbanData& product) const;
    /** The maintenance table value; 0 outside types 0..20 and conditions 0..2. */
    double getMaintenanceTableEntry(int32_t type, int32_t condition) const;
    /** The twelve room-index steps 0.6 .. 20. */
    const std::array<double, 12>& getRoomIndexSteps() const { return roomIndexSteps_; }
    /** The average illuminance (lx) @p n luminaires of @p product give in @p room. */
    double calcAverageIlluminance(const roomData& room, const hinbanData& product, int32_t n);
    /** The number of luminaires of @p product that give @p targetLux (lx) in @p room, as a real. */
    double calcRequiredCount(const roomData& room, const hinbanData& product, double targetLux);
    /** The light colour (0xRRGGBB) of a colour temperature (K); 4000 K outside 2000..7499 K. */
    uint32_t getLightColourForKelvin(int32_t kelvin) const;

    void initMaintenanceTable();
    void initLightColourTable();
    void initZonalTables();

    // ---- Beam angles, point illuminance, grid arrangement -----------------

    /** The half-illuminance angle of plane @p plane (full angle, degrees); 0 when not found. */
    int32_t calcHalfIlluminanceAngle(int plane) const;
    /** The beam angle of plane @p plane (full angle, degrees); 0 when not found. */
    double calcBeamAngle(int plane) const;
    /** The beam angle of @p plane rounded to whole degrees; a negative plane gives the average. */
    int32_t getBeamAngleDegrees(int plane) const;
    /** "0S", "1S" or "2S" from the beam angles of the planes 0, 90 and 180. */
    QString calcSymmetryClass() const;
    /** "", "1S" or "2S" from the half-illuminance angles of the planes 0, 90 and 180. */
    QString calcHalfAngleSymmetry() const;
    /** Sets the luminaire's tilts @p a, @p b and rotation @p c (degrees). */
    void setLuminaireRotation(double a, double b, double c);
    /** The intensity (cd per 1000 lm) toward the offset (@p x, @p y) below the luminaire at height @p z. */
    double calcIntensityTowards(double x, double y, double z) const;
    /** The intensity at vertical angle @p gamma and C angle @p c (degrees); 0 for an undefined angle. */
    double interpolateIntensity(double gamma, double c) const;
    /**
     * The horizontal illuminance (lx) at the offset (@p x, @p y) from a
     * luminaire @p z metres above the point, of flux @p flux (lm); 0 when the
     * luminaire is not above the point.
     */
    double calcPointIlluminance(double x, double y, double z, double flux) const;
    /**
     * The point illuminance of one luminaire at many points of one line:
     * out[i] := what setLuminaireRotation(0, 0, @p rotation) followed by
     * calcPointIlluminance(xs[i], @p y, @p z, @p flux) gives, to the last
     * bit, for i below the smaller of the two sizes. The engine's own
     * rotation stays as it is, so several threads may call this at once
     * while no distribution is being loaded.
     */
    void calcPointIlluminanceRow(
        std::span<const double> xs, double y, double z, double flux, double rotation, std::span<double> out) const;
    /**
     * The same evaluation at many heights of one point: out[i] := what
     * setLuminaireRotation(0, 0, @p rotation) followed by
     * calcPointIlluminance(@p x, @p y, zs[i], @p flux) gives, to the last
     * bit, for i below the smaller of the two sizes.
     */
    void calcPointIlluminanceColumn(
        double x, double y, std::span<const double> zs, double flux, double rotation, std::span<double> out) const;
    /**
     * Arranges @p n luminaires in rows and columns over the rectangle (mm);
     * returns (across, along), each at least 1 for n >= 1.
     */
    std::pair<int32_t, int32_t> calcGridArrangement(
        int32_t left, int32_t top, int32_t right, int32_t bottom, int32_t n) const;
    /** The intensities of plane 0, 90 or 180 in the range of @p mode as comma text. */
    QString formatCandelaCsv(int plane, int mode) const;

    /** The distribution table lines read at creation. */
    const kv::LineList& distributionLines() const { return distributionLines_; }

private:
    std::span<haikou::IntensityRow, haikou::kPlanes> table()
    {
        return std::span<haikou::IntensityRow, haikou::kPlanes>(table_.get(), haikou::kPlanes);
    }
    std::span<const haikou::IntensityRow, haikou::kPlanes> table() const
    {
        return std::span<const haikou::IntensityRow, haikou::kPlanes>(table_.get(), haikou::kPlanes);
    }

    /**
     * parseIesText with the names kept, for an IES text read by one of the
     * last few loads taken from what that parse gave.
     */
    int parseIesTextOnce(hinbanData& product);
    /** The numbers of the head of a read text into @p fields. */
    static void takeIesHead(const haikou::IesBlock& block, haikou::IesTextFields& fields);
    /** The fields the filled table decides: charts, distribution name, half angles and symmetry. */
    void takeTableFields(const hinbanData& product, haikou::IesTextFields& fields) const;

    // Distribution loading.
    kv::LineList distributionLines_;
    /**
     * An IES text read by a load: the table and what the parse gave through
     * haikou::IesTextFields (a load keeps the product's names, so a repeated
     * load applies the fields the text alone decides, as the first one gave
     * them).
     */
    struct ParsedText {
        QString iesName;
        QStringList lines;
        std::unique_ptr<haikou::IntensityRow[]> table;
        double averageBeamAngle = 0;
        haikou::IesTextFields fields;
    };
    /** The texts of the last loads, the latest first: each type of a layout is read once. */
    static constexpr size_t kParsedTexts = 4;
    std::vector<ParsedText> parsedTexts_;
    std::uint64_t iesParseRuns_ = 0;
    hinbanData scratch_;
    int32_t scratchSymmetryType_ = 1;
    std::unique_ptr<haikou::IntensityRow[]> table_;
    double averageBeamAngle_ = 0;
    QString iesRefusal_;
    /** While a synthesised text without lamp flux is parsed: its values are per 1000 lm already. */
    bool parsingPerThousand_ = false;

    // Lumen method state.
    double X_ = 0, Y_ = 0, H_ = 0, h_ = 0;
    double ceiling_ = 0, wall_ = 0, floor_ = 0;
    int32_t condition_ = 1;
    double K_ = 0;
    double c0_ = 0, c1_ = 0, c2_ = 0;
    std::uint64_t roomCoefficientRuns_ = 0;
    /** The room the coefficients were last worked out for. */
    struct CoefficientRoom {
        bool valid = false;
        int32_t ceiling = 0, wall = 0, floor = 0;
        double k = 0;
    } coefficientRoom_;

    // Constant tables.
    std::array<std::array<double, 3>, 21> maintenance_ {};
    std::array<double, 12> roomIndexSteps_ {};
    std::array<std::array<double, 4>, 4> hinv_ {};
    std::array<std::array<double, 11>, 4> zonalA_ {};
    std::array<std::array<double, 11>, 4> zonalB_ {};
    std::array<uint32_t, 55> lightColours_ {};

    // Rotation of the luminaire.
    double tiltA_ = 0, tiltB_ = 0;
    double cosA_ = 1, sinA_ = 0, cosB_ = 1, sinB_ = 0;
    double rotation_ = 0;
};

/** The program's photometric engine (nullptr before it is created). */
extern TeHaikou* eHaikou;
