// SPDX-License-Identifier: GPL-3.0-or-later
// The room boxes of a window whose results follow each value typed.
#pragma once

#include <functional>

class QComboBox;
class QLineEdit;
class roomData;

namespace kv {

/** A window's room inputs: four sizes in metres and three reflectances in percent. */
struct RoomBoxes {
    QLineEdit* width = nullptr;
    QLineEdit* depth = nullptr;
    QLineEdit* height = nullptr;
    QLineEdit* workPlane = nullptr;
    QComboBox* ceiling = nullptr;
    QComboBox* wall = nullptr;
    QComboBox* floor = nullptr;
};

/** What a window does while its room boxes are typed into. */
struct RoomBoxHandlers {
    /** A box's value went into the room: the results follow it. */
    std::function<void()> taken;
    /** A box holds a text the room cannot take: the results show "---". */
    std::function<void()> held;
};

/** The message of a ceiling that does not stand above the working plane. */
inline constexpr char16_t kHeightsOutOfOrder[] = u"計算させる高さを正しく設定してください";

/**
 * Ties @p boxes to @p room, which outlives them. A size reads as a real, a
 * reflectance as a whole number, each by the rule every room input follows
 * (typedRefusal); an empty size is 0, an empty reflectance 70, 50 or 10.
 * Each text the rule allows goes into its field
 * at once; any other leaves the field alone. Each edit is judged when it is
 * finished (FinishedEdit): a refused one brings the box and the field back to
 * what they held when it began. With @p heightsInOrder a ceiling that does not
 * stand above the working plane is refused as well (kHeightsOutOfOrder).
 */
void connectRoomBoxes(const RoomBoxes& boxes, roomData& room, bool heightsInOrder, const RoomBoxHandlers& handlers);

} // namespace kv
