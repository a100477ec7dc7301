// SPDX-License-Identifier: GPL-3.0-or-later
// The one reading of a typed number, for judging it and for using it.
#include "core/inputRules.h"

#include <gtest/gtest.h>

#include <optional>

namespace {

using kv::InputKind;
using kv::NumberReading;

// One typed text, the reading it is judged under, and the number typedNumber must give back for
// it, or nullopt when the text is no number under that reading.
struct Typed {
    const char16_t* text;
    NumberReading reading;
    std::optional<double> number;
};

// The Whole reading refuses a decimal point or exponent even when the value is integral (1.0 and
// 1e3 give nullopt), while Real takes 1e3 as 1000. Full-width digits, point and minus read like
// their ASCII forms. 99999999999, past a 32-bit int, is still read whole as a double. Text that is
// no number, and the empty text, give nullopt.
TEST(TypedNumber, FullWidthDigitsReadAsTheirNumberAndNoNumberIsNone)
{
    const Typed cases[] = {
        { u"500", NumberReading::Whole, 500 },
        { u"５００", NumberReading::Whole, 500 },
        { u"０．８", NumberReading::Real, 0.8 },
        { u"－１", NumberReading::Real, -1 },
        { u"0.5", NumberReading::Whole, std::nullopt },
        { u"1.0", NumberReading::Whole, std::nullopt },
        { u"1e3", NumberReading::Whole, std::nullopt },
        { u"1e3", NumberReading::Real, 1000 },
        { u"abc", NumberReading::Real, std::nullopt },
        { u"", NumberReading::Real, std::nullopt },
        { u"99999999999", NumberReading::Whole, 99999999999.0 },
    };
    for (const Typed& c : cases) {
        // The text is streamed after the check so a failure names the case.
        const QString text = QString::fromUtf16(c.text);
        EXPECT_EQ(kv::typedNumber(text, c.reading), c.number) << text.toStdString();
    }
}

// One kind, one text, and whether typedRefusal gives an empty message (the value is taken) for it.
struct Judged {
    InputKind kind;
    const char16_t* text;
    bool taken;
};

TEST(TypedRefusal, EachKindTakesItsPhysicalRangeOnly)
{
    const Judged cases[] = {
        { InputKind::MaintenanceFactor, u"0.8", true },
        { InputKind::MaintenanceFactor, u"1", true },
        { InputKind::MaintenanceFactor, u"80", false },
        { InputKind::MaintenanceFactor, u"5200", false },
        { InputKind::MaintenanceFactor, u"0", false },
        { InputKind::MaintenanceFactor, u"-0.5", false },
        { InputKind::UtilisationFactor, u"0.6", true },
        { InputKind::UtilisationFactor, u"60", false },
        { InputKind::Flux, u"3000", true },
        { InputKind::Flux, u"０．５", true },
        { InputKind::Flux, u"0", false },
        { InputKind::Flux, u"-100", false },
        { InputKind::Flux, u"1e999", false },
        { InputKind::Watt, u"32.5", true },
        { InputKind::Watt, u"0", false },
        { InputKind::Price, u"12000", true },
        { InputKind::Price, u"0", true },
        { InputKind::Price, u"-1", false },
        { InputKind::Price, u"100.5", false },
        { InputKind::LampCount, u"2", true },
        { InputKind::LampCount, u"1.5", false },
        { InputKind::LampCount, u"-1", false },
        { InputKind::SizeMm, u"1200", true },
        { InputKind::SizeMm, u"-1", false },
        { InputKind::TargetLux, u"５００", true },
        { InputKind::TargetLux, u"0.5", false },
        { InputKind::Count, u"abc", false },
    };
    for (const Judged& c : cases) {
        const QString text = QString::fromUtf16(c.text);
        // An empty refusal means taken; the kind is streamed as its int value to tell the cases
        // apart.
        EXPECT_EQ(kv::typedRefusal(c.kind, text).isEmpty(), c.taken) << int(c.kind) << " " << text.toStdString();
    }
}

TEST(TypedRefusal, ARuleTakesItsWordForNoneAndRefusesAnEmptyNeededValue)
{
    kv::NumberRule factor = kv::numberRule(InputKind::MaintenanceFactor);
    factor.noneText = QStringLiteral("規定値");
    EXPECT_TRUE(kv::typedRefusal(factor, QStringLiteral("規定値")).isEmpty());
    EXPECT_EQ(kv::ruledNumber(factor, QStringLiteral("規定値")), std::nullopt);
    EXPECT_EQ(kv::ruledNumber(factor, QStringLiteral("０．７")), 0.7);
    EXPECT_FALSE(kv::typedRefusal(factor, QStringLiteral("規定")).isEmpty());

    kv::NumberRule flux = kv::numberRule(InputKind::Flux);
    // Until needed is set, an empty text is taken.
    EXPECT_TRUE(kv::typedRefusal(flux, QString()).isEmpty());
    flux.needed = true;
    // With needed set, the empty text gets the kind's generic refusal message.
    EXPECT_EQ(kv::typedRefusal(flux, QString()), kv::refusedInputMessage(InputKind::Flux));
}

TEST(TypedRefusal, ANumberNotWrittenWholeIsToldSoForAWholeReading)
{
    // A whole kind given 2.0 gets the whole-number message. The generic refusal is kept for text
    // that is no number at all.
    EXPECT_EQ(kv::typedRefusal(InputKind::Count, QStringLiteral("2.0")), kv::wholeNumberMessage());
    EXPECT_EQ(kv::typedRefusal(InputKind::Count, QStringLiteral("x")), kv::refusedInputMessage(InputKind::Count));
    // Height gives a message of its own, not the generic refusal, for full-width 3000.
    EXPECT_EQ(kv::typedRefusal(InputKind::Height, QStringLiteral("３０００")),
        QStringLiteral("値はメートルで入力してください"));
}

} // namespace
