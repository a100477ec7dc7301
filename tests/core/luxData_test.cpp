// SPDX-License-Identifier: GPL-3.0-or-later
// The sheet row: its kind, notes, price and the two ways of taking a product.
#include "core/luxData.h"

#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

// A default row has kind -1 and holds neither a room nor a luminaire.
TEST(LuxData, NewRowHoldsNothing)
{
    const luxData row;
    EXPECT_EQ(row.getKind(), -1);
    EXPECT_FALSE(row.hasRoom());
    EXPECT_FALSE(row.hasKigu());
}

// Each case changes one field on a fresh row and checks getKind: 0 for a room only, 1 for a
// product, 10 for both and -1 for neither.
TEST(LuxData, Kind)
{
    struct Case {
        const char* what;
        std::function<void(luxData&)> change;
        int kind;
    };
    // Only registered == 1 counts as a room, and 2 leaves the kind at -1. A product is shown by a
    // catalogue index of 0 or above, an IES name, an own utilisation factor, or the -2 or -3
    // marks. A symbol on its own is not enough.
    const Case cases[] = {
        { "room only", [](luxData& r) { r.getRoom()->registered = 1; }, 0 },
        { "room flag 2 is no room", [](luxData& r) { r.getRoom()->registered = 2; }, -1 },
        { "catalogue product", [](luxData& r) { r.getHinban()->dbIndex = 0; }, 1 },
        { "IES product", [](luxData& r) { r.getHinban()->iesName = QStringLiteral("a"); }, 1 },
        { "own utilisation factor", [](luxData& r) { r.getHinban()->ownRitu = 0.5; }, 1 },
        { "changed mark", [](luxData& r) { r.getHinban()->dbIndex = -2; }, 1 },
        { "deleted mark", [](luxData& r) { r.getHinban()->dbIndex = -3; }, 1 },
        { "deleted mark with a room",
            [](luxData& r) {
                // A deleted mark together with a registered room still gives kind 10.
                r.getHinban()->dbIndex = -3;
                r.getRoom()->registered = 1;
            },
            10 },
        { "symbol alone is no luminaire", [](luxData& r) { r.getHinban()->kigou = QStringLiteral("A"); }, -1 },
    };
    // A fresh row for each case keeps one case's change from reaching the next.
    for (const auto& c : cases) {
        luxData row;
        c.change(row);
        EXPECT_EQ(row.getKind(), c.kind) << c.what;
    }
}

// setNote writes the room remarks for kind 0 and the product note for kinds 1 and 10. It writes
// neither for -1, so each remark not written keeps its preset "r" or "p".
TEST(LuxData, SetNoteByKind)
{
    const std::pair<int, const char*> cases[] = { { -1, "none" }, { 0, "room" }, { 1, "product" }, { 10, "product" } };
    for (const auto& [kind, where] : cases) {
        luxData row;
        row.getRoom()->remarks = QStringLiteral("r");
        row.getHinban()->remarks = QStringLiteral("p");
        // Kind 10 is reached by setting both the room flag and a catalogue index.
        if (kind == 0 || kind == 10)
            row.getRoom()->registered = 1;
        if (kind == 1 || kind == 10)
            row.getHinban()->dbIndex = 5;
        // The case stops here if its setup did not give the kind it is meant to test.
        ASSERT_EQ(row.getKind(), kind);
        row.setNote(QStringLiteral("note"));
        const QString where8 = QString::fromUtf8(where);
        EXPECT_EQ(row.getRoom()->remarks, where8 == u"room" ? QStringLiteral("note") : QStringLiteral("r")) << kind;
        EXPECT_EQ(row.getHinbanNote(), where8 == u"product" ? QStringLiteral("note") : QStringLiteral("p")) << kind;
    }
}

// getTeika shows any price of zero or below as 0, so -25000 shows 0, and a positive price as it
// is.
TEST(LuxData, Teika)
{
    const std::pair<int, int> cases[] = { { -1, 0 }, { -25000, 0 }, { 0, 0 }, { 1, 1 }, { 25000, 25000 } };
    for (const auto& [price, shown] : cases) {
        luxData row;
        row.getHinban()->teika = price;
        EXPECT_EQ(row.getTeika(), shown) << price;
    }
}

// A catalogue product whose per-row fields (hang down, target lux, override text, remarks, light
// source height, grid) all differ from the values the next test sets on its row, so each copy can
// be told apart.
hinbanData catalogueProduct()
{
    hinbanData p;
    p.dbIndex = 7;
    p.kigou = QStringLiteral("B");
    p.hinban = QStringLiteral("XL-200");
    p.lumens = 5200;
    p.hangDown = 0.4;
    p.targetLux = 300;
    p.daisuuOverride = 4;
    p.daisuuOverrideText = QStringLiteral("4");
    p.remarks = QStringLiteral("product remarks");
    p.lightSourceHeight = 2.1;
    p.gridCount = { 4, 1 };
    return p;
}

// assignHinban takes the product's identity (number, symbol, lumens, override count) into the
// row's own record and keeps the row's own per-row values. setHinban then overwrites those as
// well.
TEST(LuxData, AssignKeepsTheRowValuesSetReplacesThem)
{
    luxData row;
    hinbanData* own = row.getHinban();
    own->hinban = QStringLiteral("XL-100");
    own->kigou = QStringLiteral("A");
    own->hangDown = 1.2;
    own->targetLux = 750;
    own->daisuuOverrideText = QStringLiteral("6");
    own->remarks = QStringLiteral("row remarks");
    own->lightSourceHeight = 2.5;
    own->gridCount = { 3, 2 };

    const hinbanData product = catalogueProduct();
    row.assignHinban(product);
    // The record's address does not change, so own stays valid through both calls.
    EXPECT_EQ(row.getHinban(), own); // the row keeps its own record
    EXPECT_EQ(row.getHinbanNumber(), QStringLiteral("XL-200"));
    EXPECT_EQ(row.getKigou(), QStringLiteral("B"));
    EXPECT_EQ(own->lumens, 5200);
    EXPECT_EQ(own->daisuuOverride, 4);
    EXPECT_EQ(own->hangDown, 1.2);
    EXPECT_EQ(own->targetLux, 750);
    EXPECT_EQ(own->daisuuOverrideText, QStringLiteral("6"));
    EXPECT_EQ(own->remarks, QStringLiteral("row remarks"));
    EXPECT_EQ(own->lightSourceHeight, 2.5);
    EXPECT_EQ(own->gridCount[0], 3);

    // setHinban also copies the per-row fields that assignHinban left alone.
    row.setHinban(product);
    EXPECT_EQ(own->hangDown, 0.4);
    EXPECT_EQ(own->targetLux, 300);
    EXPECT_EQ(own->daisuuOverrideText, QStringLiteral("4"));
    EXPECT_EQ(own->remarks, QStringLiteral("product remarks"));
    EXPECT_EQ(own->lightSourceHeight, 2.1);
    EXPECT_EQ(own->gridCount[0], 4);
}

// copyFrom makes a deep copy: room and product are new objects equal in value, so edits on either
// side after the copy do not reach the other.
TEST(LuxData, CopyFromIsIndependent)
{
    luxData source;
    roomData room;
    room.registered = 1;
    room.setSize(8, 6, 2.7);
    room.roomName = QStringLiteral("事務室");
    source.setRoom(room);
    source.setHinban(catalogueProduct());
    source.getHinban()->lampTotal = 8; // neither copy carries the lamp total
    ASSERT_EQ(source.getKind(), 10);

    luxData copy;
    copy.copyFrom(source);
    EXPECT_EQ(copy.getKind(), 10);
    EXPECT_EQ(copy.getRoom()->roomName, QStringLiteral("事務室"));
    EXPECT_FALSE(copy.getRoom()->differsFrom(*source.getRoom()));
    // compareProduct gives -1 between the copy and its source, whose product fields match.
    EXPECT_EQ(copy.getHinban()->compareProduct(source.getHinban()), -1);
    EXPECT_EQ(copy.getHinban()->targetLux, 300);
    EXPECT_EQ(copy.getHinban()->lampTotal, 0);
    // Different addresses show the copy holds records of its own, not the source's.
    EXPECT_NE(copy.getRoom(), source.getRoom());
    EXPECT_NE(copy.getHinban(), source.getHinban());

    copy.getRoom()->roomName = QStringLiteral("changed");
    copy.getHinban()->hinban = QStringLiteral("changed");
    // Clearing only the copy's room flag drops the copy to kind 1 while the source stays at 10.
    copy.getRoom()->registered = 0;
    EXPECT_EQ(source.getRoom()->roomName, QStringLiteral("事務室"));
    EXPECT_EQ(source.getHinbanNumber(), QStringLiteral("XL-200"));
    EXPECT_EQ(source.getKind(), 10);
    EXPECT_EQ(copy.getKind(), 1);

    // Taking a room is a copy too.
    room.roomName = QStringLiteral("later");
    EXPECT_EQ(source.getRoom()->roomName, QStringLiteral("事務室"));
}

} // namespace
