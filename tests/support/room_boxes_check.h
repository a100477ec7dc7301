// SPDX-License-Identifier: GPL-3.0-or-later
// The room boxes of a window whose results follow each value typed (the
// selection program's quick calculation, the calculator): one table of key
// sequences, driven through any such window.
#pragma once

#include "support/box_typing.h"
#include "support/print_qstring.h"
#include "support/scripted_dialogs.h"

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <string>

namespace kvtest {

enum class RoomBox { Width, Depth, Height, WorkPlane, Ceiling, Wall, Floor };

/** What the table needs of a window. */
struct RoomBoxWindow {
    QWidget* window = nullptr;
    std::function<QWidget*(RoomBox)> box;
    /** The room record's field behind a box. */
    std::function<double(RoomBox)> value;
    /** A result the window shows from its room. */
    std::function<QString()> result;
    /** The window refuses a ceiling that does not stand above the working plane. */
    bool heightsInOrder = false;
};

/**
 * The table's view of a window: its seven boxes in RoomBox order, the room
 * record behind them (any type with the room record's field names) and the
 * result it shows.
 */
template <typename Room>
RoomBoxWindow roomBoxWindow(QWidget* window, const std::array<QWidget*, 7>& boxes, std::function<const Room&()> room,
    std::function<QString()> result, bool heightsInOrder)
{
    RoomBoxWindow w;
    w.window = window;
    w.box = [boxes](RoomBox b) { return boxes[size_t(b)]; };
    w.value = [room](RoomBox b) {
        const Room& r = room();
        const double values[] = { r.width, r.depth, r.height, r.workPlane, double(r.ceilingReflectance),
            double(r.wallReflectance), double(r.floorReflectance) };
        return values[int(b)];
    };
    w.result = std::move(result);
    w.heightsInOrder = heightsInOrder;
    return w;
}

/**
 * Types each case into its box key by key over the whole text, then leaves
 * it with Tab, starting each time from the window's reset room (10 x 10 x
 * 3 m, working plane 0, reflectances 70/50/10). Every key reaches the box
 * and nothing is said while typing; a text the room cannot take shows "---"
 * as the result. Leaving judges the text: a refused one gets its message
 * once, and the box, the room and the result go back to what they were,
 * with the focus on the box; any other stays (an empty size reads as 0, an
 * empty reflectance as 70, 50 or 10), with the result the same value gives
 * when the program puts it into the box. A text that is no number, or no
 * whole number where a whole one is read, is refused: a number shown is the
 * number used.
 */
inline void typeIntoRoomBoxes(const RoomBoxWindow& w, ScriptedDialogs& dialogs)
{
    const char* shape = "部屋形状を正しく入力してください";
    const char* plane = "作業面高さを正しく入力してください";
    const char* refl = "反射率を正しく入力してください";
    const char* order = "計算させる高さを正しく設定してください";
    const char* metres = "値はメートルで入力してください";
    const char* whole = "整数で入力してください";
    const struct {
        RoomBox box;
        const char* typed;
        const char* message; // "" when it is taken
        const char* orderedMessage; // the same for a window keeping the heights in order
        double taken;
    } cases[] = {
        { RoomBox::Width, "150", "", "", 150 },
        { RoomBox::Width, "-10", shape, shape, 0 },
        { RoomBox::Width, "abc", shape, shape, 0 },
        { RoomBox::Depth, "-10", shape, shape, 0 },
        { RoomBox::Height, "100", "", "", 100 },
        { RoomBox::Height, "150", metres, metres, 0 },
        { RoomBox::Height, "-10", shape, shape, 0 },
        { RoomBox::Height, "abc", shape, shape, 0 },
        { RoomBox::WorkPlane, "150", "", order, 150 },
        { RoomBox::WorkPlane, "-10", plane, plane, 0 },
        { RoomBox::WorkPlane, "abc", plane, plane, 0 },
        { RoomBox::Ceiling, "150", refl, refl, 0 },
        { RoomBox::Ceiling, "-10", refl, refl, 0 },
        { RoomBox::Ceiling, "abc", refl, refl, 0 },
        { RoomBox::Ceiling, "70.5", whole, whole, 0 },
        { RoomBox::Wall, "-10", refl, refl, 0 },
        { RoomBox::Floor, "150", refl, refl, 0 },
    };
    QApplication::setActiveWindow(w.window);
    for (const auto& c : cases) {
        QWidget* box = w.box(c.box);
        const QString typed = QString::fromUtf8(c.typed);
        const QString message = QString::fromUtf8(w.heightsInOrder ? c.orderedMessage : c.message);
        SCOPED_TRACE(box->objectName().toStdString() + " typed " + c.typed);
        const QString before = boxText(box);
        const double valueBefore = w.value(c.box);
        const QString resultBefore = w.result();
        ASSERT_NE(resultBefore, QStringLiteral("---"));
        dialogs.messages.clear();

        typeOver(box, typed);
        EXPECT_EQ(boxText(box), typed);
        EXPECT_TRUE(dialogs.messages.isEmpty());
        if (!message.isEmpty()) {
            EXPECT_EQ(w.result(), QStringLiteral("---"));
        }

        QTest::keyClick(box, Qt::Key_Tab);
        if (!message.isEmpty()) {
            EXPECT_EQ(dialogs.messages, QStringList { message });
            EXPECT_EQ(boxText(box), before);
            EXPECT_EQ(w.value(c.box), valueBefore);
            EXPECT_EQ(w.result(), resultBefore);
            EXPECT_TRUE(boxHasFocus(box));
        } else {
            EXPECT_TRUE(dialogs.messages.isEmpty());
            EXPECT_EQ(boxText(box), typed);
            EXPECT_EQ(w.value(c.box), c.taken);
            EXPECT_FALSE(boxHasFocus(box));
            const QString typedResult = w.result();
            setBoxText(box, before);
            setBoxText(box, typed);
            EXPECT_EQ(typedResult, w.result());
        }
        setBoxText(box, before);
        EXPECT_EQ(w.value(c.box), valueBefore);
    }
}

} // namespace kvtest
