// SPDX-License-Identifier: GPL-3.0-or-later
// Layout records of one room for the illuminance distribution: the layout,
// a placed luminaire and a wall. Lengths in plan millimetres.
#pragma once

#include "core/hinbanData.h"
#include "core/roomData.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

/** An integer rectangle with both corners inclusive as computed (not QRect's width-1 right edge). */
struct eRect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;
    bool operator==(const eRect&) const = default;
};

/** One placed luminaire. */
class eKigu {
public:
    int32_t kind = 1; ///< footprint: 1 rectangular, 2 circular
    int32_t typeIndex = -1; ///< index into the layout's type list; -1 none
    double x = 0; ///< centre across the room (mm)
    double y = 0; ///< centre along the room (mm)
    double z = 0; ///< height above the working plane (mm)
    double sizeA = 150; ///< extent along x when not rotated (mm)
    double sizeB = 150; ///< extent along y when not rotated (mm)
    double flux = -1; ///< luminous flux (lm); -1 not set
    std::array<double, 2> spare {}; ///< not read by any operation
    double rotation = 0; ///< rotation about the vertical (degrees)

    eKigu() = default;
    ~eKigu() = default;

    /** Returns the footprint, extents swapped at exactly 90 degrees, corners truncated toward zero. */
    eRect getRect() const;
};

/** One wall or room outline. */
class eKabe {
public:
    int32_t kind = 0; ///< 1 rectangle (setRect), 0 straight line
    double minX = 0;
    double minY = 0;
    double maxX = 0;
    double maxY = 0;
    double height = 0; ///< wall height (mm), set by the layout builder

    eKabe() = default;
    ~eKabe() = default;

    /** Sets a rectangle from two corners in any order (kind 1, min ≤ max). */
    void setRect(double x1, double y1, double x2, double y2);
    /** Returns (minX, minY, maxX, maxY), each truncated toward zero. */
    eRect getRect() const;
};

/**
 * The layout of one room: its own room, the luminaire types, the placed
 * luminaires and the walls.
 *
 * Types are either borrowed (addHinban of a pointer: the record stays owned
 * elsewhere and outlives its use here) or owned (addHinban of a unique_ptr:
 * copies made for the layout). A placed luminaire refers to a type by its
 * index in the type list, whichever way it was added. Owned types are freed
 * by clearHinban and by the destructor, borrowed ones never.
 */
class eList {
public:
    /** Creates an empty layout with a reset room. */
    eList();
    /** Frees the placed luminaires, the walls and the owned types; borrowed types stay alive. */
    ~eList();
    eList(const eList&) = delete;
    eList& operator=(const eList&) = delete;

    /** Copies @p source into the layout's own room. */
    void setRoom(const roomData& source);
    /** Appends a borrowed type (null is ignored); the caller keeps ownership and keeps it alive while listed. */
    void addHinban(hinbanData* product);
    /** Appends a type the layout owns from now on (null is ignored). */
    void addHinban(std::unique_ptr<hinbanData> product);
    /**
     * Empties the type list. Flag 1 is what a builder of copies passes, any
     * other value what a builder of borrowed records passes; either way the
     * owned types are freed and the borrowed ones are left alone.
     */
    void clearHinban(uint8_t flag);
    /** Deletes every placed luminaire. */
    void clearKigu();
    /** Deletes every wall. */
    void clearKabe();

    roomData* getRoom() { return &room_; }
    const roomData* getRoom() const { return &room_; }
    /** The types in the order added (never null); the records may be changed in place. */
    const std::vector<hinbanData*>& getHinbanList() const { return types_; }
    std::vector<std::unique_ptr<eKigu>>& getKiguList() { return kigus_; }
    const std::vector<std::unique_ptr<eKigu>>& getKiguList() const { return kigus_; }
    std::vector<std::unique_ptr<eKabe>>& getKabeList() { return kabes_; }
    const std::vector<std::unique_ptr<eKabe>>& getKabeList() const { return kabes_; }

private:
    roomData room_;
    std::vector<hinbanData*> types_;
    std::vector<std::unique_ptr<hinbanData>> ownedTypes_;
    std::vector<std::unique_ptr<eKigu>> kigus_;
    std::vector<std::unique_ptr<eKabe>> kabes_;
};
