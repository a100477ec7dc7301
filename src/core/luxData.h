// SPDX-License-Identifier: GPL-3.0-or-later
// One row of the calculation sheet: its own room and its own product.
#pragma once

#include "core/hinbanData.h"
#include "core/roomData.h"

#include <QString>

#include <cstdint>
#include <memory>

/**
 * One row of the calculation sheet. The row always owns one room and one
 * product record; whether it holds a room or a luminaire is read from them.
 * Data enters and leaves only by copy. Copying a row copies both records.
 *
 * An empty row costs a few bytes: a record is made the first time it is
 * written to (or handed out for writing); until then it reads as a reset
 * record. A sheet of many empty rows thus takes memory in proportion to the
 * rows that hold something.
 */
class luxData {
public:
    /** Creates a row with a reset room and a reset product (kind -1). */
    luxData();
    ~luxData();
    luxData(const luxData& other);
    luxData& operator=(const luxData& other);
    luxData(luxData&& other) noexcept;
    luxData& operator=(luxData&& other) noexcept;

    /** Copies @p source into the row's own room. */
    void setRoom(const roomData& source);
    /** Full copy of @p source into the row's own product, row values included (copyProduct). */
    void setHinban(const hinbanData& source);
    /** Copies only the catalogue and photometric fields (assignProduct); the row values stay. */
    void assignHinban(const hinbanData& source);
    /** setRoom of the other row's room, then setHinban of its product. */
    void copyFrom(const luxData& other);

    /** Returns true when the room is registered. */
    bool hasRoom() const;
    /** Returns true when the product is marked changed or deleted (dbIndex < -1) or has photometry. */
    bool hasKigu() const;
    /** Returns 10 room and luminaire, 0 room only, 1 luminaire only, -1 neither. */
    int getKind() const;

    /** Returns the owned room (callers may change it in place; ownership stays with the row). */
    roomData* getRoom();
    const roomData* getRoom() const;
    /** Returns the owned product (callers may change it in place; ownership stays with the row). */
    hinbanData* getHinban();
    const hinbanData* getHinban() const;

    /** Returns the product number of the row's product. */
    QString getHinbanNumber() const;
    /** Returns the symbol of the row's product. */
    QString getKigou() const;
    /** Puts @p note into the room's remarks (kind 0) or the product's (kinds 1 and 10); kind -1 changes nothing. */
    void setNote(const QString& note);
    /** Returns the product's remarks. */
    QString getHinbanNote() const;
    /** Returns the product's list price, a negative one as 0. */
    int32_t getTeika() const;

private:
    const roomData& room() const;
    const hinbanData& hinban() const;

    std::unique_ptr<roomData> room_; ///< nullptr: a reset room
    std::unique_ptr<hinbanData> hinban_; ///< nullptr: a reset product
};
