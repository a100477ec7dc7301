// SPDX-License-Identifier: GPL-3.0-or-later
// Input ranges and their messages; counts that can be shown.
#include "core/inputRules.h"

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

QString roomDialogRefusal(InputKind kind, double value)
{
    const bool size = kind == InputKind::Width || kind == InputKind::Depth || kind == InputKind::Height;
    if (size && !(value > 0))
        return refusedInputMessage(kind);
    if (kind == InputKind::Height && value > 100)
        return QStringLiteral("値はメートルで入力してください");
    return inputRefusal(kind, value);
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
