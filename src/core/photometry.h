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
 * True when @p line is the TILT line of an IES text: "TILT", then "=", in
 * any letter case and with blanks around the "=" ("TILT=NONE", "TILT = NONE",
 * "tilt=none"). @p value, when given, receives the trimmed text after "=".
 */
bool isTiltLine(const QString& line, QString* value = nullptr);

/**
 * Reads a count of an IES text: an integer, or a real whose fraction is zero
 * ("37.0"). False for anything else, @p value then unchanged.
 */
bool tryParseCount(QStringView token, int& value);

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
    std::vector<double> hAngles; ///< the horizontal angles, the C planes (degrees)
    qsizetype tiltTokens = 0; ///< tokens of TILT=INCLUDE data before token 1
    qsizetype firstValue = 0; ///< index of the first intensity token

    /** Lamps x lumens: the lamp flux the values belong to. */
    double lampFlux() const { return lamps * lumens; }
    /** True when the head gives a lamp flux above 0; without one the values are absolute. */
    bool hasLampFlux() const { return lampFlux() > 0; }
    /** The index of token @p n (counted from 1) of the photometric data, after any tilt data. */
    qsizetype index(int n) const { return tiltTokens + n - 1; }
};

/** Most vertical angles a text may give (0.1-degree steps from 0 to 180). */
inline constexpr int kMaxVerticalAngles = 1801;
/** Most horizontal angles a text may give (0.1-degree steps from 0 to 360). */
inline constexpr int kMaxHorizontalAngles = 3601;

/**
 * Reads the numeric block of an IES text: @p tiltLine is the index of the
 * first TILT line (isTiltLine; negative when there is none). Skips
 * the tilt data of TILT=INCLUDE, splits the rest into @p tokens and reads
 * tokens 1..13 into @p block. Returns an empty text, or the sentence that
 * says why the text cannot be read: no TILT line, tilt data in a separate
 * file, fewer than ten numbers.
 */
QString readIesHead(const QStringList& lines, qsizetype tiltLine, IesTokens& tokens, IesBlock& block);

/**
 * Checks the counts and reads the angles: photometric type C (1) only; the
 * number of tokens must cover nV + nH + nV·nH + 13, and what follows the
 * last value may only be words (such as "END"); at least one lamp; the
 * vertical angles numbers from 0 to 180 and the horizontal ones from 0 to
 * 360, both strictly ascending. Returns an empty text, or the sentence that
 * says what is wrong.
 */
QString readIesAngles(const IesTokens& tokens, IesBlock& block);

/**
 * Why the IES text @p lines does not read completely (no TILT line, too few
 * or too many numbers, counts or angles out of range: readIesHead and
 * readIesAngles); empty when it does.
 */
QString iesTextRefusal(const QStringList& lines);

/**
 * iesTextRefusal for text given as its lines joined by LF (a block of a
 * document or list). Text longer than an IES file may be is refused as
 * such without being split into lines.
 */
QString iesTextRefusal(const QString& text);

/**
 * Fills a whole table from the measured C planes @p planes (degrees,
 * ascending) and their rows @p rows (1-degree vertical steps): each whole
 * degree between two measured planes is interpolated at its position; one
 * plane is copied to all; a quadrant (0..90), a half (0..180) or the half
 * 90..270 is mirrored; any other set is closed round the circle from its last
 * plane back to its first.
 */
void fillPlanes(
    std::span<IntensityRow, kPlanes> table, std::span<const double> planes, std::span<const IntensityRow> rows);

/**
 * The mean intensity over the azimuth at each vertical angle of a filled
 * table: the 1-degree planes 0..359. When the measured @p planes are whole
 * degrees evenly spread round the circle (one plane, or 0, s, 2s, .. 360 - s)
 * the mean of the measured rows, which is the same number.
 */
IntensityRow circleAverage(std::span<const IntensityRow, kPlanes> table, std::span<const double> planes);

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
