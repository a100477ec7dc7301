// SPDX-License-Identifier: GPL-3.0-or-later
// Layout records: wall and luminaire rectangles, the layout's lists and who
// owns the luminaire types.
#include "core/eList.h"

#include "support/print_qstring.h"

#include <gtest/gtest.h>

#include <limits>

// gtest calls PrintTo when an EXPECT_EQ on two eRect values fails, so the message shows (left,
// top, right, bottom) instead of raw bytes.
[[maybe_unused]] static void PrintTo(const eRect& r, std::ostream* out)
{
    *out << '(' << r.left << ", " << r.top << ", " << r.right << ", " << r.bottom << ')';
}

namespace {

TEST(EKabe, SetRectNormalisesAndGetRectTruncates)
{
    struct Case {
        double x1, y1, x2, y2;
        eRect expected;
    };
    // The corners come in either order, and the expected rectangle holds them sorted and truncated
    // toward zero. In the second case x gives -0.6 to 0 and 5.5 to 5, and y sorts 7.2 and 10.9 to
    // 7 and 10.
    const Case cases[] = {
        { 500, 800, 100, 200, { 100, 200, 500, 800 } },
        { -0.6, 10.9, 5.5, 7.2, { 0, 7, 5, 10 } }, // the negative corner truncates toward zero
        { -1500.9, -20.5, -3000.2, 0, { -3000, -20, -1500, 0 } },
        { 0, 0, 0, 0, { 0, 0, 0, 0 } },
    };
    for (const auto& c : cases) {
        eKabe wall;
        // kind stays 0 until setRect has been called, and then it becomes 1.
        EXPECT_EQ(wall.kind, 0);
        wall.setRect(c.x1, c.y1, c.x2, c.y2);
        EXPECT_EQ(wall.kind, 1);
        EXPECT_LE(wall.minX, wall.maxX);
        EXPECT_LE(wall.minY, wall.maxY);
        EXPECT_EQ(wall.getRect(), c.expected) << c.x1 << ", " << c.y1;
    }

    // The min and max fields keep the sorted corners as doubles; only getRect truncates them.
    eKabe wall;
    wall.setRect(500, 800, 100, 200);
    EXPECT_EQ(wall.minX, 100);
    EXPECT_EQ(wall.minY, 200);
    EXPECT_EQ(wall.maxX, 500);
    EXPECT_EQ(wall.maxY, 800);

    eKabe huge;
    // -1e12 and 1e12 lie outside int32, so getRect clamps them to int32's min and max. The NaN top
    // only has to convert without undefined behaviour, and its value is not checked.
    huge.setRect(-1e12, std::numeric_limits<double>::quiet_NaN(), 1e12, 5);
    const eRect r = huge.getRect(); // no undefined conversion
    EXPECT_EQ(r.left, std::numeric_limits<int32_t>::min());
    EXPECT_EQ(r.right, std::numeric_limits<int32_t>::max());
}

TEST(EKigu, FootprintRectangle)
{
    struct Case {
        double rotation;
        eRect expected;
    };
    // The rectangle is centred on (x, y). It is sizeA wide and sizeB high, so 1000 ± 600 and 2000
    // ± 150 give 400, 1850, 1600, 2150. At exactly 90 degrees the sizes swap, giving 1000 ± 150
    // and 2000 ± 600.
    const Case cases[] = {
        { 0, { 400, 1850, 1600, 2150 } },
        { 90, { 850, 1400, 1150, 2600 } },
        { 45, { 400, 1850, 1600, 2150 } }, // only exactly 90 swaps
        { 270, { 400, 1850, 1600, 2150 } },
        { 90.0001, { 400, 1850, 1600, 2150 } },
    };
    for (const auto& c : cases) {
        eKigu k;
        k.x = 1000;
        k.y = 2000;
        k.sizeA = 1200;
        k.sizeB = 300;
        k.rotation = c.rotation;
        EXPECT_EQ(k.getRect(), c.expected) << c.rotation;
    }

    eKigu fresh;
    EXPECT_EQ(fresh.kind, 1);
    EXPECT_EQ(fresh.typeIndex, -1);
    EXPECT_EQ(fresh.flux, -1);
    // A default luminaire is placed as a 150 by 150 square, even though its size fields have not
    // been set.
    EXPECT_EQ(fresh.getRect(), (eRect { -75, -75, 75, 75 })); // 150 x 150 at the origin

    eKigu odd;
    odd.x = 100.5;
    odd.y = -100.5;
    odd.sizeA = 101;
    odd.sizeB = 101;
    // The half size is 50.5. So x spans 100.5 ± 50.5, from 50 to 151, and y spans -100.5 ± 50.5,
    // from -151 to -50, with no rounding involved.
    EXPECT_EQ(odd.getRect(), (eRect { 50, -151, 151, -50 }));
}

TEST(EList, ListsAndRoom)
{
    eList layout;
    EXPECT_TRUE(layout.getHinbanList().empty());
    EXPECT_TRUE(layout.getKiguList().empty());
    EXPECT_TRUE(layout.getKabeList().empty());
    EXPECT_EQ(layout.getRoom()->width, 10);

    roomData room;
    room.setSize(6, 4, 2.5);
    room.spare[0] = 9;
    // setRoom stores a copy. It resets spare[0] from 9 to 0, and a later change to room.width does
    // not reach the layout.
    layout.setRoom(room);
    EXPECT_EQ(layout.getRoom()->width, 6);
    EXPECT_EQ(layout.getRoom()->spare[0], 0);
    room.width = 1;
    EXPECT_EQ(layout.getRoom()->width, 6);

    for (int i = 0; i < 3; ++i) {
        layout.getKiguList().push_back(std::make_unique<eKigu>());
        layout.getKabeList().push_back(std::make_unique<eKabe>());
    }
    layout.getKiguList()[1]->typeIndex = 0;
    EXPECT_EQ(layout.getKiguList().size(), 3u);
    // clearKigu empties only the luminaire list; the three walls stay until clearKabe.
    layout.clearKigu();
    EXPECT_TRUE(layout.getKiguList().empty());
    EXPECT_EQ(layout.getKabeList().size(), 3u);
    layout.clearKabe();
    EXPECT_TRUE(layout.getKabeList().empty());
}

TEST(EList, TypeOwnership)
{
    hinbanData borrowed;
    borrowed.hinban = QStringLiteral("XL-100");
    {
        auto layout = std::make_unique<eList>();
        // The raw-pointer overload borrows its record, while the unique_ptr overload takes
        // ownership. A null from either one is dropped.
        layout->addHinban(&borrowed);
        auto copy = std::make_unique<hinbanData>();
        copy->copyProduct(borrowed);
        copy->hinban = QStringLiteral("copy");
        layout->addHinban(std::move(copy));
        layout->addHinban(static_cast<hinbanData*>(nullptr));
        layout->addHinban(std::unique_ptr<hinbanData>());
        ASSERT_EQ(layout->getHinbanList().size(), 2u); // in the order added, nulls ignored
        EXPECT_EQ(layout->getHinbanList()[0], &borrowed);
        EXPECT_EQ(layout->getHinbanList()[1]->hinban, QStringLiteral("copy"));
        layout->getHinbanList()[0]->targetLux = 500; // in-place access
        // The clearHinban call empties the list. The borrowed record survives it, as the checks
        // after the block show.
        layout->clearHinban(0);
        EXPECT_TRUE(layout->getHinbanList().empty());

        // A builder of borrowed records that passes flag 1 frees nothing it does not own.
        layout->addHinban(&borrowed);
        layout->clearHinban(1);
        EXPECT_TRUE(layout->getHinbanList().empty());

        layout->addHinban(&borrowed);
        layout->addHinban(std::make_unique<hinbanData>());
    } // deleting the layout frees its own types and leaves the borrowed one alive
    EXPECT_EQ(borrowed.hinban, QStringLiteral("XL-100"));
    // targetLux was written through the list, so 500 here proves that the list held the borrowed
    // object itself and not a copy.
    EXPECT_EQ(borrowed.targetLux, 500);
}

} // namespace
