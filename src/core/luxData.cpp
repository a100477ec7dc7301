// SPDX-License-Identifier: GPL-3.0-or-later
// One row of the calculation sheet: its own room and its own product.
#include "core/luxData.h"

luxData::luxData() = default;

void luxData::setRoom(const roomData& source)
{
    room_.copyRoom(source);
}

void luxData::setHinban(const hinbanData& source)
{
    hinban_.copyProduct(source);
}

void luxData::assignHinban(const hinbanData& source)
{
    hinban_.assignProduct(source);
}

void luxData::copyFrom(const luxData& other)
{
    setRoom(other.room_);
    setHinban(other.hinban_);
}

bool luxData::hasRoom() const
{
    return room_.registered == 1;
}

bool luxData::hasKigu() const
{
    // A product the catalogue lookup marked changed (-2) or deleted (-3)
    // still counts, so the row keeps showing and saving it.
    if (hinban_.dbIndex < -1)
        return true;
    return hinban_.hasPhotometry();
}

int luxData::getKind() const
{
    const bool room = hasRoom();
    const bool kigu = hasKigu();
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
    return hinban_.hinban;
}

QString luxData::getKigou() const
{
    return hinban_.kigou;
}

void luxData::setNote(const QString& note)
{
    switch (getKind()) {
    case 0:
        room_.remarks = note;
        break;
    case 1:
    case 10:
        hinban_.remarks = note;
        break;
    default:
        break;
    }
}

QString luxData::getHinbanNote() const
{
    return hinban_.remarks;
}

int32_t luxData::getTeika() const
{
    return hinban_.teika < 0 ? 0 : hinban_.teika;
}
