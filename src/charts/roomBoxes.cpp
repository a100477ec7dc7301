// SPDX-License-Identifier: GPL-3.0-or-later
// The room boxes of a window whose results follow each value typed.
#include "charts/roomBoxes.h"

#include "core/inputRules.h"
#include "core/roomData.h"
#include "platform/core/numbers.h"
#include "platform/gui/inputBox.h"

#include <QComboBox>
#include <QLineEdit>

namespace kv {

namespace {

// Follows each text of @p box (its change signal @p changed): the value of an
// allowed text goes into the room through @p take, any other runs held.
template <typename Box, typename Changed>
void follow(Box* box, Changed changed, FinishedEdit::Rule rule, std::function<void(const QString&)> take,
    const RoomBoxHandlers& handlers)
{
    auto* check = new FinishedEdit(box, std::move(rule));
    QObject::connect(box, changed, check, [check, take = std::move(take), handlers](const QString& text) {
        if (!check->allows(text)) {
            if (handlers.held)
                handlers.held();
            return;
        }
        take(text);
        if (handlers.taken)
            handlers.taken();
    });
}

} // namespace

void connectRoomBoxes(const RoomBoxes& boxes, roomData& room, bool heightsInOrder, const RoomBoxHandlers& handlers)
{
    const struct {
        QLineEdit* box;
        double roomData::*field;
        InputKind kind;
    } sizes[] = { { boxes.width, &roomData::width, InputKind::Width },
        { boxes.depth, &roomData::depth, InputKind::Depth }, { boxes.height, &roomData::height, InputKind::Height },
        { boxes.workPlane, &roomData::workPlane, InputKind::WorkPlane } };
    for (const auto& s : sizes) {
        const InputKind kind = s.kind;
        auto rule = [&room, heightsInOrder, kind](const QString& text) {
            const double v = typedNumber(text, NumberReading::Real).value_or(0);
            QString message = typedRefusal(kind, text);
            // The other height as the room holds it: only one box is edited at a time.
            const bool outOfOrder = (kind == InputKind::Height && !(v > room.workPlane))
                || (kind == InputKind::WorkPlane && !(room.height > v));
            if (message.isEmpty() && heightsInOrder && outOfOrder)
                message = QString::fromUtf16(kHeightsOutOfOrder);
            return message;
        };
        follow(
            s.box, &QLineEdit::textChanged, std::move(rule),
            [&room, field = s.field](
                const QString& text) { room.*field = typedNumber(text, NumberReading::Real).value_or(0); },
            handlers);
    }
    const struct {
        QComboBox* box;
        int roomData::*field;
        int fallback;
    } reflectances[] = { { boxes.ceiling, &roomData::ceilingReflectance, 70 },
        { boxes.wall, &roomData::wallReflectance, 50 }, { boxes.floor, &roomData::floorReflectance, 10 } };
    for (const auto& r : reflectances) {
        const int fallback = r.fallback;
        follow(
            r.box, &QComboBox::currentTextChanged,
            [](const QString& text) { return typedRefusal(InputKind::Reflectance, text); },
            [&room, field = r.field, fallback](
                const QString& text) { room.*field = int(typedNumber(text, NumberReading::Whole).value_or(fallback)); },
            handlers);
    }
}

} // namespace kv
