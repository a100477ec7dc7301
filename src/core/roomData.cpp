// SPDX-License-Identifier: GPL-3.0-or-later
// The room record: reset, copy, validity, room index and the texts shown of it.
#include "core/roomData.h"

#include "platform/core/numbers.h"

// Every reset value comes from the member initializers: 10 x 10 x 3 m, working plane 0,
// reflectances 70/50/10 and condition 1.
roomData::roomData() = default;

// Assigning a freshly built record resets every field, including the spare reals that copyRoom
// leaves alone.
void roomData::resetRoom()
{
    *this = roomData();
}

void roomData::resetWithoutSize()
{
    // The reset must come first, because calling resetRoom after the zeroing would bring back 10 x
    // 10 x 3. With zero size, isRoomValid is false and calcRoomIndex gives 0.
    resetRoom();
    width = 0;
    depth = 0;
    height = 0;
}

void roomData::setSize(double newWidth, double newDepth, double newHeight)
{
    width = newWidth;
    depth = newDepth;
    height = newHeight;
}

void roomData::setWorkPlaneHeight(double newHeight)
{
    workPlane = newHeight;
}

void roomData::setMaintenanceCondition(int32_t newCondition)
{
    condition = newCondition;
}

void roomData::setReflectances(int32_t ceiling, int32_t wall, int32_t floorPercent)
{
    // Nothing is range-checked here; isRoomValid rejects ceiling values outside 0..80 and wall or
    // floor values outside 0..60.
    ceilingReflectance = ceiling;
    wallReflectance = wall;
    floorReflectance = floorPercent;
}

void roomData::copyRoom(const roomData& source)
{
    if (&source == this)
        return;
    // The copy goes field by field, so the receiver's spare reals stay as they were, and a field
    // added to the class is copied only if it is listed here.
    registered = source.registered;
    width = source.width;
    depth = source.depth;
    height = source.height;
    workPlane = source.workPlane;
    ceilingReflectance = source.ceilingReflectance;
    wallReflectance = source.wallReflectance;
    floorReflectance = source.floorReflectance;
    reflectancePreset = source.reflectancePreset;
    condition = source.condition;
    floor = source.floor;
    roomName = source.roomName;
    remarks = source.remarks;
    ws = source.ws;
    f = source.f;
    q1 = source.q1;
    q2 = source.q2;
    spaceKind = source.spaceKind;
    fChoice = source.fChoice;
    q2Kind = source.q2Kind;
    hours = source.hours;
}

bool roomData::differsFrom(const roomData& other) const
{
    // Only geometry, reflectances and condition count; names, remarks, preset, registration and
    // the CEC/L fields are ignored. Doubles compare exactly, so 2.7 and 2.7000001 differ.
    return width != other.width || depth != other.depth || height != other.height || workPlane != other.workPlane
        || ceilingReflectance != other.ceilingReflectance || wallReflectance != other.wallReflectance
        || floorReflectance != other.floorReflectance || condition != other.condition;
}

bool roomData::hasArea() const
{
    return width * depth > 0;
}

double roomData::calcArea() const
{
    return width * depth;
}

bool roomData::isRoomValid() const
{
    // This is the height left above the working plane, e.g. 3 − 0.8 = 2.2 m.
    const double clearHeight = height - workPlane;
    // This guards the divisor of calcRoomIndex, since (X + Y)·clear height must not be zero.
    if ((width + depth) * clearHeight == 0)
        return false;
    if (width * depth == 0)
        return false;
    // The negated comparison also fails a NaN clear height, as well as a working plane above the
    // ceiling.
    if (!(clearHeight > 0))
        return false;
    if (ceilingReflectance < 0 || ceilingReflectance > kMaxCeilingReflectance)
        return false;
    if (wallReflectance < 0 || wallReflectance > kMaxWallReflectance)
        return false;
    if (floorReflectance < 0 || floorReflectance > kMaxFloorReflectance)
        return false;
    return true;
}

double roomData::calcRoomIndex() const
{
    if (!isRoomValid())
        return 0;
    // This is reached only for a valid room, so the divisor is nonzero; e.g. 10 x 8 with height
    // 2.7 and working plane 0.8 gives 80 / (18 · 1.9) ≈ 2.34.
    return width * depth / ((width + depth) * (height - workPlane));
}

QString roomData::formatSizeText() const
{
    QString text = kv::formatFloat(QStringLiteral("W:0.##"), width) + kv::formatFloat(QStringLiteral(" L:0.##"), depth)
        + kv::formatFloat(QStringLiteral(" H:0.##"), height);
    // A working plane at floor level (0) is left out of the text.
    if (workPlane > 0)
        text += kv::formatFloat(QStringLiteral(" (作業面:0.##)"), workPlane);
    return text + u'm';
}

QString roomData::formatReflectanceText() const
{
    return kv::formatFloat(QStringLiteral("反射率:天井 0%"), ceilingReflectance)
        + kv::formatFloat(QStringLiteral(" 壁 0%"), wallReflectance)
        + kv::formatFloat(QStringLiteral(" 床 0%"), floorReflectance);
}

QString roomData::formatConditionText() const
{
    switch (condition) {
    case 0:
        return QStringLiteral("良い");
    case 1:
        return QStringLiteral("普通");
    case 2:
        return QStringLiteral("劣る");
    case 3:
        return QStringLiteral("初期値");
    default:
        return {};
    }
}

QString roomData::formatCecLText() const
{
    // A negative Ws gives an empty text, so F, Q1 and Q2 are not shown either.
    if (ws < 0)
        return {};
    return kv::formatFloat(QStringLiteral("Ws=0"), ws) + kv::formatFloat(QStringLiteral("  F=0.0#"), f)
        + kv::formatFloat(QStringLiteral("  Q1=0.0#"), q1) + kv::formatFloat(QStringLiteral("  Q2=0.0#"), q2);
}
