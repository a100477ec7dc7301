// SPDX-License-Identifier: GPL-3.0-or-later
// Input ranges and their messages; counts that can be shown.
#include "core/inputRules.h"

#include "core/tau2012.h"
#include "platform/core/numbers.h"

#include <cmath>
#include <cstdint>
#include <limits>

namespace kv {

// Decides whether typed numbers are accepted and which message refuses them. typedNumber reads the
// text as a whole or a real number, isAllowedInput checks the kind's range, and the typedRefusal
// overloads and roomDialogRefusal combine the two into one message, or an empty string for
// accepted input. NumberRule bundles a kind with its reading, whether empty text is refused, and a
// text that means no value. isShowableCount checks a count before it is shown as a 32-bit integer.
bool isAllowedInput(InputKind kind, double value)
{
    // NaN, infinities and negatives are refused for every kind, the default kinds included.
    if (!std::isfinite(value) || value < 0)
        return false;
    switch (kind) {
    case InputKind::Reflectance:
        return value <= 100;
    case InputKind::TargetLux:
    case InputKind::Count:
    case InputKind::Price:
    case InputKind::LampCount:
    case InputKind::SizeMm:
        // Kept as whole numbers of 32 bits: a larger one would be shown,
        // after the next redraw, as the integer limit.
        return value <= std::numeric_limits<std::int32_t>::max();
    case InputKind::Flux:
    case InputKind::Watt:
        return value > 0;
    case InputKind::MaintenanceFactor:
    case InputKind::UtilisationFactor:
        // A factor, never a percentage: "80" would multiply the result by 80.
        return value > 0 && value <= 1;
    default:
        // Kinds without a case here (width, depth, height, work plane, hang-down) accept any
        // finite value of 0 or more; roomDialogRefusal adds positivity for the sizes.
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
    case InputKind::Flux:
        return QStringLiteral("全光束を正しく入力してください");
    case InputKind::Watt:
        return QStringLiteral("消費電力を正しく入力してください");
    case InputKind::MaintenanceFactor:
        return QStringLiteral("保守率は0より大きく1以下の値を入力してください");
    case InputKind::UtilisationFactor:
        return QStringLiteral("照明率は0より大きく1以下の値を入力してください");
    case InputKind::Price:
        return QStringLiteral("定価を正しく入力してください");
    case InputKind::LampCount:
        return QStringLiteral("ランプ数を正しく入力してください");
    case InputKind::SizeMm:
        return QStringLiteral("器具寸法を正しく入力してください");
    }
    // A kind with no case gets an empty message, so inputRefusal then returns empty even for a
    // refused value.
    return {};
}

QString inputRefusal(InputKind kind, double value)
{
    return isAllowedInput(kind, value) ? QString() : refusedInputMessage(kind);
}

NumberReading usualReading(InputKind kind)
{
    switch (kind) {
    case InputKind::TargetLux: // kept as a whole number of lux
    case InputKind::Count:
    case InputKind::Reflectance:
    case InputKind::Price:
    case InputKind::LampCount:
    case InputKind::SizeMm:
        return NumberReading::Whole;
    default:
        return NumberReading::Real;
    }
}

QString wholeNumberMessage()
{
    return QStringLiteral("整数で入力してください");
}

namespace {

// True when @p text, read as the real @p value, is written as a whole number
// ("12", not "12.0" or "1e1"): one written otherwise would be shown but not
// used as written.
bool isWrittenWhole(const QString& text, double value)
{
    return std::floor(value) == value && !text.contains(u'.') && !text.contains(u'e', Qt::CaseInsensitive);
}

} // namespace

std::optional<double> typedNumber(const QString& text, NumberReading reading)
{
    // Full-width digits are converted first, so they read like ASCII digits.
    const QString half = TfmTau2012::toHalfWidthDigits(text);
    if (half.isEmpty())
        return std::nullopt;
    if (reading == NumberReading::Whole) {
        // The integer parse is tried first; text it rejects, such as "12.0" or a value beyond the
        // int range, falls through to the real parse.
        int whole = 0;
        if (tryParseInt(half, whole))
            return whole;
    }
    // Example: "3000000000" fails the int parse, reads as a whole real and is returned for the
    // range to refuse, while "12.0" gives nullopt.
    double value = 0;
    if (!tryParseReal(half, value))
        return std::nullopt;
    // A whole number beyond the integer range stays a number, for the range
    // to refuse.
    if (reading == NumberReading::Whole && !isWrittenWhole(half, value))
        return std::nullopt;
    return value;
}

QString typedRefusal(InputKind kind, const QString& text, NumberReading reading)
{
    // Empty text is never refused here; the NumberRule overload decides when empty text is needed.
    if (text.isEmpty())
        return {};
    const std::optional<double> value = typedNumber(text, reading);
    if (!value) {
        double real = 0;
        // A real number typed where a whole one is needed, such as "2.5" for Count, gets the
        // whole-number message instead of the kind's own.
        return reading == NumberReading::Whole && tryParseReal(TfmTau2012::toHalfWidthDigits(text), real)
            ? wholeNumberMessage()
            : refusedInputMessage(kind);
    }
    // An allowed height above 100 gets a message of its own instead of being accepted.
    if (kind == InputKind::Height && isAllowedInput(kind, *value) && *value > 100)
        return QStringLiteral("値はメートルで入力してください");
    return inputRefusal(kind, *value);
}

QString typedRefusal(InputKind kind, const QString& text)
{
    return typedRefusal(kind, text, usualReading(kind));
}

NumberRule numberRule(InputKind kind)
{
    return { kind, usualReading(kind), false, {} };
}

NumberRule neededRule(InputKind kind)
{
    NumberRule rule = numberRule(kind);
    rule.needed = true;
    return rule;
}

NumberRule priceRule()
{
    NumberRule rule = numberRule(InputKind::Price);
    rule.noneText = QStringLiteral("---");
    return rule;
}

NumberRule ownFactorRule()
{
    NumberRule rule = numberRule(InputKind::MaintenanceFactor);
    rule.noneText = QStringLiteral("規定値");
    return rule;
}

std::optional<double> ruledNumber(const NumberRule& rule, const QString& text)
{
    // The none text is checked before parsing, so it reads as no value and is never refused.
    if (!rule.noneText.isEmpty() && text == rule.noneText)
        return std::nullopt;
    return typedNumber(text, rule.reading);
}

QString typedRefusal(const NumberRule& rule, const QString& text)
{
    if (!rule.noneText.isEmpty() && text == rule.noneText)
        return {};
    if (text.isEmpty())
        return rule.needed ? refusedInputMessage(rule.kind) : QString();
    return typedRefusal(rule.kind, text, rule.reading);
}

QString roomDialogRefusal(InputKind kind, const QString& text)
{
    QString message = typedRefusal(kind, text);
    if (!message.isEmpty())
        return message;
    const bool size = kind == InputKind::Width || kind == InputKind::Depth || kind == InputKind::Height;
    // Empty text is refused here for room sizes, work plane and reflectance, although typedRefusal
    // accepts it.
    if (text.isEmpty() && (size || kind == InputKind::WorkPlane || kind == InputKind::Reflectance))
        return refusedInputMessage(kind);
    // A size of 0 passes isAllowedInput but is refused here; the text has already parsed, so
    // value_or only covers an impossible empty result.
    if (size && !(typedNumber(text, usualReading(kind)).value_or(0) > 0))
        return refusedInputMessage(kind);
    return {};
}

bool isShowableCount(double n)
{
    // Comparing ceil and floor keeps every value that rounds within int32: 2147483647.5 fails,
    // since its ceil is 2147483648.
    return std::isfinite(n) && std::ceil(n) <= double(std::numeric_limits<int32_t>::max())
        && std::floor(n) >= double(std::numeric_limits<int32_t>::min());
}

QString unshowableCountText()
{
    return QStringLiteral("---");
}

} // namespace kv
