// SPDX-License-Identifier: GPL-3.0-or-later
// The photometric engine's lumen method: room index, utilisation factor,
// maintenance factor, average illuminance and required count, with their
// constant tables.
#include "core/haikouTool.h"

#include <cmath>

void TeHaikou::initMaintenanceTable()
{
    // Rows are luminaire types 0..20 and columns maintenance conditions 0..2, as
    // getMaintenanceTableEntry reads them; rows 12 and 19 yield a factor of 0.
    maintenance_ = { {
        { 1.0, 1.0, 1.0 }, // 0
        { 0.98, 0.95, 0.9 }, // 1
        { 0.9, 0.85, 0.75 }, // 2
        { 0.9, 0.85, 0.75 }, // 3
        { 0.85, 0.8, 0.75 }, // 4
        { 0.95, 0.9, 0.85 }, // 5
        { 0.98, 0.95, 0.9 }, // 6
        { 0.9, 0.85, 0.75 }, // 7
        { 0.9, 0.85, 0.8 }, // 8
        { 0.85, 0.8, 0.75 }, // 9
        { 0.95, 0.9, 0.85 }, // 10
        { 0.98, 0.95, 0.9 }, // 11
        { 0, 0, 0 }, // 12
        { 0.95, 0.9, 0.8 }, // 13
        { 0.9, 0.85, 0.8 }, // 14
        { 0.98, 0.95, 0.9 }, // 15
        { 0.98, 0.95, 0.9 }, // 16
        { 0.95, 0.9, 0.8 }, // 17
        { 0.9, 0.85, 0.8 }, // 18
        { 0, 0, 0 }, // 19
        { 0.98, 0.95, 0.9 }, // 20
    } };
}

// getLightColourForKelvin reads entry kelvin / 100 - 20, so entry 0 serves 2000 K.
void TeHaikou::initLightColourTable()
{
    // 2000 K to 7400 K in steps of 100 K.
    lightColours_ = {
        0xFFA51E,
        0xFFAA23,
        0xFFAE28,
        0xFFB22D,
        0xFFB733,
        0xFFBB39,
        0xFFBF3F,
        0xFFC345,
        0xFFC64B,
        0xFFCB52,
        0xFFCE59,
        0xFFD15F,
        0xFFD565,
        0xFFD76B,
        0xFFDA72,
        0xFFDD78,
        0xFFDF7E,
        0xFFE285,
        0xFFE48C,
        0xFFE792,
        0xFFEA9A,
        0xFFECA0,
        0xFFEEA7,
        0xFFEFAB,
        0xFFF1B2,
        0xFFF3B9,
        0xFFF6BF,
        0xFFF7C5,
        0xFFF9CB,
        0xFFFAD0,
        0xFEFCD6,
        0xFBFEDC,
        0xFAFFE0,
        0xF8FFE7,
        0xF4FFED,
        0xF3FFF2,
        0xF1FFF7,
        0xEDFFFD,
        0xECFFFF,
        0xEBFFFF,
        0xE9FFFF,
        0xE7FFFF,
        0xE5FFFF,
        0xE4FFFF,
        0xE2FFFF,
        0xE0FFFF,
        0xDFFFFF,
        0xDCFFFF,
        0xDCFFFF,
        0xD9FFFF,
        0xD8FFFF,
        0xD6FFFF,
        0xD5FFFF,
        0xD4FFFF,
        0xD2FFFF,
    };
}

void TeHaikou::initZonalTables()
{
    // calcZonalMultipliers reads only the first eleven steps, 0.6 to 10, one per column of zonalA_
    // and zonalB_.
    roomIndexSteps_ = { 0.6, 0.8, 1.0, 1.25, 1.5, 2.0, 2.5, 3.0, 4.0, 5.0, 10.0, 20.0 };
    // calcUtilisationFactor multiplies the four fluxes zonalFlux[1..4] by this symmetric matrix to
    // get the weights of the four zonal multipliers.
    hinv_ = { {
        { 16, -120, 240, -140 },
        { -120, 1200, -2700, 1680 },
        { 240, -2700, 6480, -4200 },
        { -140, 1680, -4200, 2800 },
    } };
    // Chosen when the luminaire's halfAngles[3] is 42 or more, zonalB_ otherwise; each row is one
    // multiplier and each column one room-index step.
    zonalA_ = { {
        { 0.999, 1.3625, 1.6995, 2.0677, 2.3772, 2.8821, 3.2437, 3.5289, 3.949, 4.2519, 5.0008 },
        { 0.891, 1.1461, 1.3707, 1.5985, 1.7761, 2.0472, 2.2163, 2.341, 2.5106, 2.6251, 2.8662 },
        { 0.8029, 0.9849, 1.1411, 1.2911, 1.4022, 1.5663, 1.6577, 1.723, 1.8085, 1.8657, 1.9772 },
        { 0.7299, 0.8614, 0.9745, 1.0786, 1.1533, 1.2628, 1.318, 1.357, 1.4073, 1.4416, 1.5052 },
    } };
    zonalB_ = { {
        { 0.9347, 1.3125, 1.6593, 2.0221, 2.3324, 2.8282, 3.2007, 3.4938, 3.9231, 4.2265, 4.9878 },
        { 0.8194, 1.0949, 1.3304, 1.5548, 1.7324, 1.9983, 2.1781, 2.3096, 2.4878, 2.6033, 2.8563 },
        { 0.7273, 0.9339, 1.1016, 1.2496, 1.3628, 1.5213, 1.6228, 1.6943, 1.7877, 1.846, 1.9685 },
        { 0.6525, 0.8115, 0.936, 1.0392, 1.1161, 1.2209, 1.2856, 1.3303, 1.3896, 1.4235, 1.4963 },
    } };
}

void TeHaikou::setRoom(const roomData& room)
{
    setRoomSize(room.width, room.depth, room.height);
    setReflectances(room.ceilingReflectance, room.wallReflectance, room.floorReflectance);
    // setRoomSize computed K_ with the previous working plane; this call recomputes it with the
    // room's own.
    setWorkPlaneHeight(room.workPlane);
    // Both programs follow the room's maintenance condition.
    setMaintenanceCondition(room.condition);
}

void TeHaikou::setRoomRaised(const roomData& room, double offset)
{
    setRoom(room);
    // Replaces the plane setRoom set, so K_ uses the shorter height: a room 10 by 10, height 3,
    // plane 0.8 and offset 0.2 gives K = 100 / (20 × 2.0) = 2.5 instead of about 2.27.
    setWorkPlaneHeight(room.workPlane + offset);
}

void TeHaikou::setRoomSize(double x, double y, double h)
{
    X_ = x;
    Y_ = y;
    H_ = h;
    // K_ = X·Y / ((X + Y)·(H - h)); both setters recompute it, whichever of size or plane changes
    // last.
    K_ = calcRoomIndex(X_, Y_, H_ - h_);
}

void TeHaikou::setReflectances(int32_t ceiling, int32_t wall, int32_t floorPercent)
{
    ceiling_ = ceiling;
    wall_ = wall;
    floor_ = floorPercent;
}

void TeHaikou::setWorkPlaneHeight(double h)
{
    h_ = h;
    K_ = calcRoomIndex(X_, Y_, H_ - h_);
}

void TeHaikou::setMaintenanceCondition(int32_t condition)
{
    condition_ = condition;
}

void TeHaikou::setRoomIndex(double k)
{
    K_ = k;
}

double TeHaikou::calcRoomIndex(double x, double y, double d) const
{
    const double divisor = (x + y) * d;
    // A zero width-plus-depth or zero height above the plane gives 0, and a plane above the
    // ceiling gives a negative index; calcUtilisationFactor returns 0 for either.
    if (divisor == 0)
        return 0;
    return x * y / divisor;
}

void TeHaikou::resetRoomState()
{
    X_ = Y_ = H_ = h_ = 0;
    ceiling_ = wall_ = floor_ = 0;
    c0_ = c1_ = c2_ = 0;
    coefficientRoom_ = {};
    // Zero tilt leaves cosines at 1 and sines at 0; the maintenance condition restarts at 1.
    condition_ = 1;
    K_ = 0;
    tiltA_ = tiltB_ = 0;
    cosA_ = cosB_ = 1;
    sinA_ = sinB_ = 0;
    rotation_ = 0;
}

double TeHaikou::calcUtilisationFactor(const hinbanData& product)
{
    if (!product.hasPhotometry())
        return 0;
    // A room without height above the calculation plane has no room index.
    if (!(K_ > 0))
        return 0;
    // The checks run in order: no photometry, no room index, the luminaire's own factor, then the
    // zonal calculation; an own factor is returned only once the room has an index.
    if (product.hasOwnUtilisationFactor())
        return product.ownRitu;
    // Without zonal data the upward fraction is undefined.
    if (!(product.zonalFlux[5] > 0))
        return 0;
    double a[4] = {};
    for (int j = 0; j < 4; ++j)
        for (int i = 0; i < 4; ++i)
            a[j] += product.zonalFlux[1 + i] * hinv_[i][j];
    // Recomputes c0_, c1_ and c2_ only when the reflectances or K_ differ from the last call.
    calcRoomCoefficients(static_cast<int32_t>(ceiling_), static_cast<int32_t>(wall_), static_cast<int32_t>(floor_), K_);
    double m[4];
    calcZonalMultipliers(product.halfAngles[3], m, K_);
    double s = 0;
    for (int j = 0; j < 4; ++j)
        s += a[j] * m[j];
    s *= 0.001;
    const double r = product.zonalFlux[7] / product.zonalFlux[5];
    const double u = (c0_ + c1_ * r + c2_ * s) * product.kiguKouritu;
    // Any NaN or infinity from the coefficients or the flux ratio comes back as 0.
    return std::isfinite(u) ? u : 0;
}

void TeHaikou::calcRoomCoefficients(int32_t ceiling, int32_t wall, int32_t floorPercent, double k)
{
    // The lumen method asks for the same room for every luminaire of a room
    // block and several times per luminaire: the coefficients stay.
    const CoefficientRoom room { true, ceiling, wall, floorPercent, k };
    const CoefficientRoom& last = coefficientRoom_;
    // k is compared exactly, so a room index that differs in its last bit recomputes.
    if (last.valid && last.ceiling == ceiling && last.wall == wall && last.floor == floorPercent && last.k == k)
        return;
    coefficientRoom_ = room;
    ++roomCoefficientRuns_;
    const double a = 1.625 * k;
    const double b = 2.6 * k;
    const double pc = ceiling * 0.01;
    const double pw = wall * 0.01;
    const double pf = floorPercent * 0.01;
    const double sa = std::sqrt(1 + a * a);
    const double sb = std::sqrt(1 + b * b);
    // fc depends on k alone, through a and b, not on the reflectances.
    const double fc = 0.6366197723675814
        * (sa / a * std::atan(b / sa) + sb / b * std::atan(a / sb) - std::atan(b) / a - std::atan(a) / b
            + std::log((1 + a * a) * (1 + b * b) / (1 + a * a + b * b)) / (2 * a * b));
    const double g = 0.5 * k * (1 - fc) * pw;
    const double d = (1 - fc * fc * pc * pf) * (1 - pw) + g * (fc * (pc + pf - 2 * pc * pf) + 2 - pc - pf);
    // These are the constant, r and s weights that calcUtilisationFactor combines as c0 + c1·r +
    // c2·s, all over the shared denominator d.
    c0_ = g * (1 + fc * pc) / d;
    c1_ = ((1 - pw) * fc * pc - g * (1 - pc)) / d;
    c2_ = (g * (1 - pc) + (1 - pw)) / d;
}

void TeHaikou::calcZonalMultipliers(int32_t angle, double m[4], double k) const
{
    const auto& t = angle >= 42 ? zonalA_ : zonalB_;
    const auto& s = roomIndexSteps_;
    if (k < 0.6) {
        for (int j = 0; j < 4; ++j)
            m[j] = t[j][0] * k * 1.6666666666666667;
        return;
    }
    if (k <= 10) {
        // n ends at the first step not below k: k = 1.1 stops at n = 3 and interpolates 40 % of
        // the way from the 1.0 column to the 1.25 column.
        int n = 1;
        while (n < 10 && k > s[n])
            ++n;
        for (int j = 0; j < 4; ++j)
            m[j] = t[j][n - 1] + (t[j][n] - t[j][n - 1]) / (s[n] - s[n - 1]) * (k - s[n - 1]);
        return;
    }
    for (int j = 0; j < 4; ++j)
        m[j] = t[j][10] + 0.2 * (t[j][10] - t[j][9]) * (k - 10);
}

double TeHaikou::calcMaintenanceFactor(const hinbanData& product) const
{
    if (!product.hasPhotometry())
        return 0;
    // Condition 3 gives 1.0 ahead of any own factor or table entry.
    if (condition_ == 3)
        return 1.0;
    if (product.ownHosyuritu > 0)
        return product.ownHosyuritu;
    // The table factor is multiplied by lampFactor; an own factor is used as is.
    return getMaintenanceTableEntry(product.kiguType, condition_) * product.lampFactor;
}

double TeHaikou::getMaintenanceTableEntry(int32_t type, int32_t condition) const
{
    // Any type outside 0..20 or condition outside 0..2 gives a factor of 0.
    if (type < 0 || type > 20 || condition < 0 || condition > 2)
        return 0;
    return maintenance_[type][condition];
}

double TeHaikou::calcAverageIlluminance(const roomData& room, const hinbanData& product, int32_t n)
{
    if (!product.hasPhotometry() || !(room.width * room.depth > 0))
        return 0;
    // Raises the plane by hangDown and sets X_ and Y_, which the division below uses.
    setRoomRaised(room, product.hangDown);
    const double u = calcUtilisationFactor(product);
    const double f = product.calcLuminaireFlux();
    const double m = calcMaintenanceFactor(product);
    // E = F·N·U·M / area: 5000 lm, 20 luminaires, U 0.6 and M 0.8 in a 10 × 10 room give 480.
    return f * n * u * m / (X_ * Y_);
}

double TeHaikou::calcRequiredCount(const roomData& room, const hinbanData& product, double targetLux)
{
    if (!product.hasPhotometry() || !(room.width * room.depth > 0))
        return 0;
    setRoomRaised(room, product.hangDown);
    const double u = calcUtilisationFactor(product);
    if (u == 0)
        return 0;
    const double fum = product.calcLuminaireFlux() * u * calcMaintenanceFactor(product);
    // Nothing reaches the plane: no count helps.
    if (!(fum > 0))
        return 0;
    // The inverse of the average: 500 lx with 5000 lm, U 0.6 and M 0.8 in 10 × 10 gives 20.83,
    // returned unrounded.
    return targetLux * X_ * Y_ / fum;
}

uint32_t TeHaikou::getLightColourForKelvin(int32_t kelvin) const
{
    const int32_t i = kelvin / 100;
    // Division truncates: 6550 K reads entry 45, the 6500 K colour; anything below 2000 K or from
    // 7500 K up falls back to entry 20, the 4000 K colour.
    if (i >= 20 && i <= 74)
        return lightColours_[i - 20];
    return lightColours_[20];
}
