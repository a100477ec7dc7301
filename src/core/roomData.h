// SPDX-License-Identifier: GPL-3.0-or-later
// The room record: size, working plane, reflectances, maintenance condition,
// names and the CEC/L inputs of one room.
#pragma once

#include <QString>

#include <array>
#include <cstdint>

/**
 * One room of the planner. Whoever holds a record owns it; data crosses
 * windows by copyRoom into the receiver's own record.
 */
class roomData {
public:
    /** The highest ceiling, wall and floor reflectance (%) of a room the lumen method works with. */
    static constexpr int32_t kMaxCeilingReflectance = 80;
    static constexpr int32_t kMaxWallReflectance = 60;
    static constexpr int32_t kMaxFloorReflectance = 60;

    uint8_t registered = 0; ///< 1 once the room dialog confirmed the room
    double width = 10; ///< room width X (m)
    double depth = 10; ///< room depth Y (m)
    double height = 3; ///< ceiling height from the floor (m)
    double workPlane = 0; ///< working plane above the floor (m)
    int32_t ceilingReflectance = 70; ///< percent
    int32_t wallReflectance = 50; ///< percent
    int32_t floorReflectance = 10; ///< percent
    int32_t reflectancePreset = 0; ///< 0 custom, 1 70/50/10, 2 50/30/10, 3 30/30/10
    int32_t condition = 1; ///< 0 good, 1 normal, 2 poor, 3 initial value
    QString roomName; ///< room name
    QString floor; ///< floor
    QString remarks; ///< remarks
    double ws = 55; ///< CEC/L standard lighting power Ws (W/㎡)
    double f = 1.0; ///< CEC/L control factor F
    double q1 = 1.0; ///< CEC/L equipment factor Q1
    double q2 = 1.0; ///< CEC/L illuminance factor Q2
    int32_t spaceKind = 0; ///< CEC/L space kind: 0 general, 1 special
    int32_t fChoice = 7; ///< CEC/L control-factor choice 0..7
    int32_t q2Kind = 3; ///< CEC/L Q2 kind: 1 shop floor, 2 classroom, 3 other
    int32_t hours = 3000; ///< CEC/L annual lighting hours
    std::array<double, 10> spare {}; ///< ten reals no operation reads; not copied

    /** Creates a reset room: not registered, 10 x 10 x 3 m, 70/50/10, normal condition. */
    roomData();

    /** Returns every field to its reset value. */
    void resetRoom();
    /** resetRoom, then width, depth and height 0 (the sheet's empty room). */
    void resetWithoutSize();
    void setSize(double newWidth, double newDepth, double newHeight);
    void setWorkPlaneHeight(double newHeight);
    void setMaintenanceCondition(int32_t newCondition);
    void setReflectances(int32_t ceiling, int32_t wall, int32_t floorPercent);

    /** Copies every field of @p source except the spare reals. */
    void copyRoom(const roomData& source);

    /** Returns true when size, working plane, a reflectance or the condition differ (exact). */
    bool differsFrom(const roomData& other) const;

    /** Returns true when width x depth > 0. */
    bool hasArea() const;
    /** Returns width x depth (㎡). */
    double calcArea() const;
    /** Returns true for a room the lumen method can work with (sizes and reflectances 80/60/60). */
    bool isRoomValid() const;
    /** Returns the room index X·Y / ((X + Y)·(height − workPlane)), or 0 for an invalid room. */
    double calcRoomIndex() const;

    /** Returns e.g. "W:10 L:8 H:2.7 (作業面:0.8)m". */
    QString formatSizeText() const;
    /** Returns e.g. "反射率:天井 70% 壁 50% 床 10%". */
    QString formatReflectanceText() const;
    /** Returns "良い", "普通", "劣る", "初期値" for condition 0..3, else "". */
    QString formatConditionText() const;
    /** Returns e.g. "Ws=55  F=1.0  Q1=1.0  Q2=1.0", or "" when ws < 0. */
    QString formatCecLText() const;
};
