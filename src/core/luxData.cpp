// SPDX-License-Identifier: GPL-3.0-or-later
// One row of the calculation sheet: its own room and its own product.
#include "core/luxData.h"

namespace {

// The room that every row without its own room reads. It is built once on first use and never
// written, so reading an empty row allocates nothing.
const roomData& resetRoom()
{
    static const roomData room;
    return room;
}

const hinbanData& resetProduct()
{
    static const hinbanData product;
    return product;
}

} // namespace

luxData::luxData() = default;
luxData::~luxData() = default;
luxData::luxData(luxData&& other) noexcept = default;
luxData& luxData::operator=(luxData&& other) noexcept = default;

// Deep copy: a record the other row has is cloned, and one it lacks stays absent, so copying an
// empty row still allocates nothing.
luxData::luxData(const luxData& other)
    : room_(other.room_ ? std::make_unique<roomData>(*other.room_) : nullptr)
    , hinban_(other.hinban_ ? std::make_unique<hinbanData>(*other.hinban_) : nullptr)
{
}

luxData& luxData::operator=(const luxData& other)
{
    if (this != &other) {
        room_ = other.room_ ? std::make_unique<roomData>(*other.room_) : nullptr;
        hinban_ = other.hinban_ ? std::make_unique<hinbanData>(*other.hinban_) : nullptr;
    }
    return *this;
}

const roomData& luxData::room() const
{
    return room_ ? *room_ : resetRoom();
}

const hinbanData& luxData::hinban() const
{
    return hinban_ ? *hinban_ : resetProduct();
}

roomData* luxData::getRoom()
{
    // Handing the room out for writing makes it, since the caller may change it; the const
    // overload below never allocates and may point at the shared reset room.
    if (!room_)
        room_ = std::make_unique<roomData>();
    return room_.get();
}

const roomData* luxData::getRoom() const
{
    return &room();
}

hinbanData* luxData::getHinban()
{
    if (!hinban_)
        hinban_ = std::make_unique<hinbanData>();
    return hinban_.get();
}

const hinbanData* luxData::getHinban() const
{
    return &hinban();
}

void luxData::setRoom(const roomData& source)
{
    getRoom()->copyRoom(source);
}

void luxData::setHinban(const hinbanData& source)
{
    getHinban()->copyProduct(source);
}

void luxData::assignHinban(const hinbanData& source)
{
    getHinban()->assignProduct(source);
}

void luxData::copyFrom(const luxData& other)
{
    // Self-copy is skipped. If this row has a room and the other has none, other.room() is the
    // reset room, so copyRoom resets this row's room rather than freeing it.
    if (this == &other)
        return;
    // Two empty records stay empty: nothing is made for them.
    if (other.room_ || room_)
        setRoom(other.room());
    if (other.hinban_ || hinban_)
        setHinban(other.hinban());
}

bool luxData::hasRoom() const
{
    return room().registered == 1;
}

bool luxData::hasKigu() const
{
    // A product the catalogue lookup marked changed (-2) or deleted (-3)
    // still counts, so the row keeps showing and saving it.
    const hinbanData& p = hinban();
    if (p.dbIndex < -1)
        return true;
    return p.hasPhotometry();
}

int luxData::getKind() const
{
    const bool room = hasRoom();
    const bool kigu = hasKigu();
    // Example: a registered room with photometry gives 10; a product marked -2 with no room gives
    // 1.
    if (room && kigu)
        return 10;
    if (room)
        return 0;
    if (kigu)
        return 1;
    return -1;
}

QString luxData::getHinbanNumber() const
{
    return hinban().hinban;
}

QString luxData::getKigou() const
{
    return hinban().kigou;
}

void luxData::setNote(const QString& note)
{
    // Kind -1 has neither record in use, so the note is dropped rather than making a record for
    // it.
    switch (getKind()) {
    case 0:
        getRoom()->remarks = note;
        break;
    case 1:
    case 10:
        getHinban()->remarks = note;
        break;
    default:
        break;
    }
}

QString luxData::getHinbanNote() const
{
    return hinban().remarks;
}

int32_t luxData::getTeika() const
{
    // Example: a price of -5 reads as 0; 0 and above pass unchanged.
    const int32_t teika = hinban().teika;
    return teika < 0 ? 0 : teika;
}
