// SPDX-License-Identifier: GPL-3.0-or-later
// Input ranges and their messages; counts that can be shown.
#include "core/inputRules.h"

#include "platform/core/numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kv {

bool isAllowedInput(InputKind kind, double value)
{
    if (!std::isfinite(value) || value < 0)
        return false;
    switch (kind) {
    case InputKind::Reflectance:
        return value <= 100;
    case InputKind::TargetLux:
    case InputKind::Count:
        // Targets and counts are kept as whole numbers of 32 bits: a larger
        // one would be shown, after the next redraw, as the integer limit.
        return value <= std::numeric_limits<std::int32_t>::max();
    default:
        return true;
    }
}

QString refusedInputMessage(InputKind kind)
{
    switch (kind) {
    case InputKind::Width:
    case InputKind::Depth:
    case InputKind::Height:
        return QStringLiteral("部屋形状を正しく入力してください");
    case InputKind::WorkPlane:
        return QStringLiteral("作業面高さを正しく入力してください");
    case InputKind::HangDown:
        return QStringLiteral("器具下がりの値を正しく登録してください");
    case InputKind::Reflectance:
        return QStringLiteral("反射率を正しく入力してください");
    case InputKind::TargetLux:
        return QStringLiteral("照度を正しく入力してください");
    case InputKind::Count:
        return QStringLiteral("台数を正しく入力してください");
    }
    return {};
}

QString inputRefusal(InputKind kind, double value)
{
    return isAllowedInput(kind, value) ? QString() : refusedInputMessage(kind);
}

NumberReading usualReading(InputKind kind)
{
    return kind == InputKind::Count || kind == InputKind::Reflectance ? NumberReading::Whole : NumberReading::Real;
}

QString wholeNumberMessage()
{
    return QStringLiteral("整数で入力してください");
}

QString typedRefusal(InputKind kind, const QString& text, NumberReading reading)
{
    if (text.isEmpty())
        return {};
    double value = 0;
    if (reading == NumberReading::Whole) {
        int whole = 0;
        if (tryParseInt(text, whole)) {
            value = whole;
        } else if (!tryParseReal(text, value)) {
            return refusedInputMessage(kind);
        } else if (std::floor(value) != value || text.contains(u'.') || text.contains(u'e', Qt::CaseInsensitive)) {
            // A number that is not written whole would be shown but not used.
            return wholeNumberMessage();
        }
    } else if (!tryParseReal(text, value)) {
        return refusedInputMessage(kind);
    }
    if (kind == InputKind::Height && isAllowedInput(kind, value) && value > 100)
        return QStringLiteral("値はメートルで入力してください");
    return inputRefusal(kind, value);
}

QString typedRefusal(InputKind kind, const QString& text)
{
    return typedRefusal(kind, text, usualReading(kind));
}

QString roomDialogRefusal(InputKind kind, const QString& text)
{
    QString message = typedRefusal(kind, text);
    if (!message.isEmpty())
        return message;
    const bool size = kind == InputKind::Width || kind == InputKind::Depth || kind == InputKind::Height;
    if (text.isEmpty() && (size || kind == InputKind::WorkPlane || kind == InputKind::Reflectance))
        return refusedInputMessage(kind);
    if (size && !(parseRealDef(text, 0) > 0))
        return refusedInputMessage(kind);
    return {};
}

bool isShowableCount(double n)
{
    return std::isfinite(n) && std::ceil(n) <= double(std::numeric_limits<int32_t>::max())
        && std::floor(n) >= double(std::numeric_limits<int32_t>::min());
}

QString unshowableCountText()
{
    return QStringLiteral("---");
}

} // namespace kv
