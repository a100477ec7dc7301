// SPDX-License-Identifier: GPL-3.0-or-later
// Pieces shared by the photometric engine and the IES file reader: the IES
// numeric block, the intensity table with its plane filling, the angle
// searches and the flux of a table.
#pragma once

#include <QString>
#include <QStringList>
#include <QStringView>

#include <array>
#include <cstdint>
#include <span>
#include <vector>

namespace haikou {

/** Number of C planes of an intensity table (0..360 degrees). */
inline constexpr int kPlanes = 361;
/** Number of vertical angles of an intensity table (0..180 degrees). */
inline constexpr int kAngles = 181;

/** One C plane: intensities at the vertical angles 0..180 in 1-degree steps. */
using IntensityRow = std::array<double, kAngles>;

/** Removes blanks and control characters (up to U+0020) at both ends. */
QString trimBlanks(const QString& text);

/** The file-name part of a path: what follows the last '\', '/' or ':'. */
QString fileNamePart(const QString& path);


/**
 * The tokens of an IES numeric block: the lines after the TILT line joined by
 * blanks and split at blanks, commas, tabs and line ends, empty tokens
 * dropped. The views point into the object, which must outlive their use.
 */
class IesTokens {
public:
    /** Tokenises @p lines from index @p first to the end. */
    void split(const QStringList& lines, qsizetype first);
    qsizetype size() const { return static_cast<qsizetype>(tokens_.size()); }
    /** Token @p i counted from 0 (the IES "token 1" is index 0). */
    QStringView at(qsizetype i) const { return tokens_[static_cast<size_t>(i)]; }

private:
    QString joined_;
    QStringList list_;
    std::vector<QStringView> tokens_;
};

/** The head of an IES numeric block and its angles, as read and checked. */
struct IesBlock {
    int lamps = 1; ///< token 1 (1 when not an integer)
    double lumens = 0; ///< token 2, lumens per lamp (0 when not a number)
    double multiplier = 0; ///< token 3, candela multiplier (0 when not a number)
    int nV = 0; ///< token 4, number of vertical angles
    int nH = 0; ///< token 5, number of horizontal angles
    double sizes[3] = {}; ///< tokens 8..10, luminous width, length, height (m)
    double inputWatts = 0; ///< token 13 (0 when not a number or missing)
    std::vector<double> vAngles; ///< the vertical angles (degrees)
    std::vector<int> hAngles; ///< the horizontal angles truncated to whole degrees
    qsizetype firstValue = 0; ///< index of the first intensity token
};

/**
 * Reads the head (tokens 1..13) of @p tokens into @p block. False when there
 * are fewer than ten tokens.
 */
bool readIesHead(const IesTokens& tokens, IesBlock& block);

/**
 * Checks the counts and reads the angles: the number of tokens must be
 * nV + nH + nV·nH + 13; there must be at most 181 vertical angles, 1 to 361
 * horizontal ones and at least one lamp; the vertical angles must be numbers
 * from 0 to 180 and the horizontal ones (whole degrees) from 0 to 360, both
 * strictly ascending. False when any of this fails.
 */
bool readIesAngles(const IesTokens& tokens, IesBlock& block);

/**
 * Fills the planes that were not measured (@p planes: the measured C planes,
 * ascending): one plane is copied to all; neighbours are interpolated; a
 * quadrant (0..90), a half (0..180) or the half 90..270 is mirrored; any
 * other set is interpolated from its last plane toward plane 360.
 */
void fillPlanes(std::span<IntensityRow, kPlanes> table, std::span<const int> planes);

/**
 * The half-illuminance angle of @p row (full angle, whole degrees): where
 * I(γ)·cos³γ falls below half of I(0). 0 when not found.
 */
int32_t halfIlluminanceAngle(const IntensityRow& row);

/** The beam angle of @p row (full angle): where I(γ) falls below half of I(0). 0 when not found. */
double beamAngle(const IntensityRow& row);

/**
 * The luminous flux of a whole table (lm when it holds cd): planes 0..359,
 * each a 1-degree sector, and 1-degree zones around each vertical angle,
 * half zones at 0 and 180.
 */
double integrateFlux(std::span<const IntensityRow, kPlanes> table);

/** True when every value of the table is a finite number. */
bool allFinite(std::span<const IntensityRow, kPlanes> table);

} // namespace haikou
