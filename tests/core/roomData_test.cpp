// SPDX-License-Identifier: GPL-3.0-or-later
// The room record: defaults, validity and room index, copy, comparison, texts.
#include "core/roomData.h"

#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

TEST(RoomData, FreshRoom)
{
    // A default room is 10 × 10 × 3 with reflectances 70, 50 and 10, the ordinary condition and no
    // work plane in its size text; the cases further down start from these defaults.
    const roomData r;
    EXPECT_EQ(r.registered, 0);
    EXPECT_TRUE(r.isRoomValid());
    EXPECT_TRUE(r.hasArea());
    // The area is width times depth, 10 × 10 = 100; the negative-width case below gets −50 the
    // same way.
    EXPECT_DOUBLE_EQ(r.calcArea(), 100);
    EXPECT_NEAR(r.calcRoomIndex(), 1.6667, 0.00005); // 100 / (20 · 3)
    EXPECT_EQ(r.formatSizeText(), QStringLiteral("W:10 L:10 H:3m"));
    EXPECT_EQ(r.formatReflectanceText(), QStringLiteral("反射率:天井 70% 壁 50% 床 10%"));
    EXPECT_EQ(r.formatConditionText(), QStringLiteral("普通"));
    // Ws shows as a whole number, while F, Q1 and Q2 keep one decimal even at 1; the Texts test
    // traces the rounding.
    EXPECT_EQ(r.formatCecLText(), QStringLiteral("Ws=55  F=1.0  Q1=1.0  Q2=1.0"));
    // These choices appear in no text, so they are checked directly.
    EXPECT_EQ(r.fChoice, 7);
    EXPECT_EQ(r.q2Kind, 3);
    EXPECT_EQ(r.hours, 3000);
}

TEST(RoomData, ValidityAndRoomIndex)
{
    // Each case applies one change to a fresh room and gives the validity and room index expected
    // after it; an invalid room's index is 0.
    struct Case {
        const char* what;
        std::function<void(roomData&)> change;
        bool valid;
        double index;
    };
    // Bounds traced here: ceiling 0 to 80, wall and floor 0 to 60, each inclusive; a zero depth, a
    // width + depth of 0 and a plane at or above the ceiling each make the room invalid.
    const Case cases[] = {
        { "without size", [](roomData& r) { r.resetWithoutSize(); }, false, 0 },
        { "10 x 8 x 2.7, plane 0.8",
            [](roomData& r) {
                // Index = area / ((width + depth) × (height − work plane)) = 80 / (18 × 1.9) = 80
                // / 34.2 ≈ 2.339.
                r.setSize(10, 8, 2.7);
                r.setWorkPlaneHeight(0.8);
            },
            true, 80 / (18 * 1.9) },
        { "plane at the ceiling", [](roomData& r) { r.setWorkPlaneHeight(3); }, false, 0 },
        { "plane above the ceiling", [](roomData& r) { r.setWorkPlaneHeight(3.5); }, false, 0 },
        { "zero depth", [](roomData& r) { r.setSize(10, 0, 3); }, false, 0 },
        { "width and depth cancel", [](roomData& r) { r.setSize(-10, 10, 3); }, false, 0 },
        // A negative width passes: the callers check sizes themselves.
        { "negative width", [](roomData& r) { r.setSize(-5, 10, 3); }, true, -50.0 / 15 },
        { "ceiling 80", [](roomData& r) { r.setReflectances(80, 50, 10); }, true, 100.0 / 60 },
        { "ceiling 81", [](roomData& r) { r.setReflectances(81, 50, 10); }, false, 0 },
        { "ceiling -1", [](roomData& r) { r.setReflectances(-1, 50, 10); }, false, 0 },
        { "wall 60", [](roomData& r) { r.setReflectances(70, 60, 10); }, true, 100.0 / 60 },
        { "wall 61", [](roomData& r) { r.setReflectances(70, 61, 10); }, false, 0 },
        { "floor 0 and 60", [](roomData& r) { r.setReflectances(0, 0, 60); }, true, 100.0 / 60 },
        { "floor 61", [](roomData& r) { r.setReflectances(70, 50, 61); }, false, 0 },
    };
    // A fresh room for each case, so no change carries over into the next one.
    for (const auto& c : cases) {
        roomData r;
        c.change(r);
        EXPECT_EQ(r.isRoomValid(), c.valid) << c.what;
        // The tolerance of 1e-12 holds the index to the formula itself, not to an approximation of
        // it.
        EXPECT_NEAR(r.calcRoomIndex(), c.index, 1e-12) << c.what;
    }

    roomData empty;
    // resetWithoutSize clears the size, giving area 0 and no area, yet keeps the reflectances at
    // their defaults, as ceiling 70 shows.
    empty.resetWithoutSize();
    EXPECT_FALSE(empty.hasArea());
    EXPECT_EQ(empty.calcArea(), 0);
    EXPECT_EQ(empty.ceilingReflectance, 70);
}

TEST(RoomData, Texts)
{
    roomData r;
    r.setSize(10, 8, 2.7);
    r.setWorkPlaneHeight(0.8);
    // A work plane above 0 appears in brackets before the unit.
    EXPECT_EQ(r.formatSizeText(), QStringLiteral("W:10 L:8 H:2.7 (作業面:0.8)m"));
    // Sizes show at most two decimals, trailing zeros dropped: 2.675 as 2.68, 3.125 as 3.13, 12.5
    // as 12.5.
    r.setSize(2.675, 12.5, 3.125);
    r.setWorkPlaneHeight(0);
    EXPECT_EQ(r.formatSizeText(), QStringLiteral("W:2.68 L:12.5 H:3.13m"));
    // A negative plane is left out of the text, like a zero one.
    r.setWorkPlaneHeight(-0.5);
    EXPECT_EQ(r.formatSizeText(), QStringLiteral("W:2.68 L:12.5 H:3.13m"));

    r.setReflectances(30, 0, 5);
    EXPECT_EQ(r.formatReflectanceText(), QStringLiteral("反射率:天井 30% 壁 0% 床 5%"));

    // Conditions 0 to 3 have texts; 4 and −1 give an empty text.
    const std::pair<int, const char*> conditions[]
        = { { 0, "良い" }, { 1, "普通" }, { 2, "劣る" }, { 3, "初期値" }, { 4, "" }, { -1, "" } };
    for (const auto& [condition, text] : conditions) {
        r.setMaintenanceCondition(condition);
        EXPECT_EQ(r.formatConditionText(), QString::fromUtf8(text)) << condition;
    }

    // Ws is rounded to a whole number, 12.5 to 13; F, Q1 and Q2 keep up to two decimals, 1.234 to
    // 1.23.
    r.ws = 12.5;
    r.f = 0.85;
    r.q1 = 1.234;
    r.q2 = 0.9;
    EXPECT_EQ(r.formatCecLText(), QStringLiteral("Ws=13  F=0.85  Q1=1.23  Q2=0.9"));
    r.ws = 0;
    EXPECT_EQ(r.formatCecLText(), QStringLiteral("Ws=0  F=0.85  Q1=1.23  Q2=0.9"));
    // A zero Ws still shows, but a negative one empties the whole text.
    r.ws = -1;
    EXPECT_EQ(r.formatCecLText(), QString());
}

// Every field is set to a value unlike its default, so any field that copyRoom or resetRoom skips
// shows up as a failure.
roomData filledRoom()
{
    roomData r;
    r.registered = 1;
    r.setSize(12, 7.5, 2.8);
    r.setWorkPlaneHeight(0.75);
    r.setReflectances(50, 30, 20);
    r.reflectancePreset = 2;
    r.setMaintenanceCondition(2);
    r.roomName = QStringLiteral("会議室");
    r.floor = QStringLiteral("3F");
    r.remarks = QStringLiteral("備考");
    r.ws = 20;
    r.f = 0.8;
    r.q1 = 0.9;
    r.q2 = 0.7;
    r.spaceKind = 1;
    r.fChoice = 3;
    r.q2Kind = 2;
    r.hours = 2500;
    r.spare.fill(5);
    return r;
}

TEST(RoomData, CopyRoomKeepsTheSpareReals)
{
    const roomData source = filledRoom();
    roomData target;
    target.spare[0] = 1.5;
    target.spare[9] = 2.5;
    // copyRoom leaves the target's spare reals as they were: index 1 stays 0 although the source
    // holds 5 there.
    target.copyRoom(source);
    EXPECT_EQ(target.spare[0], 1.5);
    EXPECT_EQ(target.spare[9], 2.5);
    EXPECT_EQ(target.spare[1], 0);
    // The spare reals are made equal by hand, so the checks below concern only what copyRoom
    // carried.
    target.spare = source.spare;

    // Everything else arrived.
    EXPECT_EQ(target.registered, 1);
    // No difference means the size, work plane, reflectances and condition all arrived.
    EXPECT_FALSE(target.differsFrom(source));
    EXPECT_EQ(target.reflectancePreset, 2);
    EXPECT_EQ(target.roomName, source.roomName);
    EXPECT_EQ(target.floor, source.floor);
    EXPECT_EQ(target.remarks, source.remarks);
    EXPECT_EQ(target.formatCecLText(), source.formatCecLText());
    EXPECT_EQ(target.spaceKind, 1);
    EXPECT_EQ(target.fChoice, 3);
    EXPECT_EQ(target.q2Kind, 2);
    EXPECT_EQ(target.hours, 2500);

    roomData reset = filledRoom();
    // Unlike copyRoom, resetRoom clears the spare reals, the registration flag and the name.
    reset.resetRoom();
    EXPECT_EQ(reset.spare[3], 0);
    EXPECT_EQ(reset.registered, 0);
    EXPECT_EQ(reset.roomName, QString());
}

TEST(RoomData, DiffersFrom)
{
    // differsFrom compares only the size, work plane, reflectances and condition; the name, floor,
    // remarks, preset, CEC/L inputs and registration flag never make two rooms differ.
    struct Case {
        const char* what;
        std::function<void(roomData&)> change;
        bool differs;
    };
    // A width off by 0.0001 already differs, so the comparison has no tolerance that large.
    const Case cases[] = {
        { "nothing", [](roomData&) {}, false },
        { "room name", [](roomData& r) { r.roomName = QStringLiteral("x"); }, false },
        { "floor and remarks",
            [](roomData& r) {
                r.floor = QStringLiteral("x");
                r.remarks = QStringLiteral("y");
            },
            false },
        { "preset", [](roomData& r) { r.reflectancePreset = 1; }, false },
        { "CEC/L inputs",
            [](roomData& r) {
                r.ws = 1;
                r.hours = 1;
            },
            false },
        { "registered", [](roomData& r) { r.registered = 1; }, false },
        { "width", [](roomData& r) { r.width = 10.0001; }, true },
        { "depth", [](roomData& r) { r.depth = 9; }, true },
        { "height", [](roomData& r) { r.height = 2.7; }, true },
        { "working plane", [](roomData& r) { r.workPlane = 0.8; }, true },
        { "ceiling", [](roomData& r) { r.ceilingReflectance = 50; }, true },
        { "wall", [](roomData& r) { r.wallReflectance = 30; }, true },
        { "floor reflectance", [](roomData& r) { r.floorReflectance = 20; }, true },
        { "condition", [](roomData& r) { r.condition = 0; }, true },
    };
    for (const auto& c : cases) {
        // Each case compares a default room with one changed copy, so it measures that single
        // change alone.
        const roomData base;
        roomData other;
        c.change(other);
        EXPECT_EQ(base.differsFrom(other), c.differs) << c.what;
    }
}

} // namespace
