// SPDX-License-Identifier: GPL-3.0-or-later
// Layout records of one room: the layout, placed luminaires and walls.
#include "core/eList.h"

#include "platform/core/numbers.h"

#include <algorithm>

eRect eKigu::getRect() const
{
    // Only exactly 90 degrees swaps the extents; 270 or 45 degrees keep sizeA along x.
    const bool swapped = rotation == 90;
    const double extentX = swapped ? sizeB : sizeA;
    const double extentY = swapped ? sizeA : sizeB;
    // Corners truncate toward zero: a centre x of -10 with extent 5 gives left -12 and right -7.
    return { kv::truncToInt(x - extentX / 2), kv::truncToInt(y - extentY / 2), kv::truncToInt(x + extentX / 2),
        kv::truncToInt(y + extentY / 2) };
}

void eKabe::setRect(double x1, double y1, double x2, double y2)
{
    // Any earlier kind is overwritten with 1.
    kind = 1;
    minX = std::min(x1, x2);
    minY = std::min(y1, y2);
    maxX = std::max(x1, x2);
    maxY = std::max(y1, y2);
}

eRect eKabe::getRect() const
{
    return { kv::truncToInt(minX), kv::truncToInt(minY), kv::truncToInt(maxX), kv::truncToInt(maxY) };
}

eList::eList() = default;

eList::~eList()
{
    clearKigu();
    clearKabe();
    // Owned types go with ownedTypes_; borrowed ones stay with their owners.
}

void eList::setRoom(const roomData& source)
{
    room_.copyRoom(source);
}

void eList::addHinban(hinbanData* product)
{
    if (product)
        types_.push_back(product);
}

void eList::addHinban(std::unique_ptr<hinbanData> product)
{
    if (!product)
        return;
    types_.push_back(product.get());
    // types_ gets the raw pointer so placed luminaires index owned and borrowed types alike, while
    // ownedTypes_ keeps the ownership.
    ownedTypes_.push_back(std::move(product));
}

void eList::clearHinban(uint8_t /*flag*/)
{
    // The flag is ignored; clearing both lists drops every pointer and frees only the owned
    // records.
    types_.clear();
    ownedTypes_.clear();
}

void eList::clearKigu()
{
    kigus_.clear();
}

void eList::clearKabe()
{
    kabes_.clear();
}
