// SPDX-License-Identifier: GPL-3.0-or-later
// The product's numbers a planner changes beside the sheet.
#include "sheet/hinbanBoxes.h"

#include "platform/core/numbers.h"
#include "platform/gui/inputBox.h"

#include <QLineEdit>
#include <QVariant>

namespace kv::hinbanbox {

namespace {

// The property that holds the text a box was filled with.
constexpr char kFilledText[] = "kvFilledText";

QString filledText(const QLineEdit* box)
{
    return box->property(kFilledText).toString();
}

} // namespace

NumberRule lumensRule()
{
    return { InputKind::Flux, NumberReading::Real, true, {} };
}

NumberRule hosyurituRule()
{
    return { InputKind::MaintenanceFactor, NumberReading::Real, false, QStringLiteral("規定値") };
}

NumberRule teikaRule()
{
    return { InputKind::Price, NumberReading::Whole, false, QStringLiteral("---") };
}

QString lumensText(double lumens)
{
    return formatReal(lumens);
}

QString hosyurituText(double factor)
{
    // A negative factor is the record's mark for no own factor of its own: -1 shows the rule's
    // word for none, while 0.8 shows formatReal(0.8).
    return factor < 0 ? hosyurituRule().noneText : formatReal(factor);
}

QString teikaText(int32_t teika)
{
    // Zero and negative prices both show the rule's word for none; 1200 shows "1200".
    return teika <= 0 ? teikaRule().noneText : QString::number(teika);
}

void fill(QLineEdit* box, const QString& text)
{
    // The property is set before the text, so a handler of the text change already reads the new
    // filled text.
    box->setProperty(kFilledText, text);
    box->setText(text);
}

void watch(QLineEdit* box, const NumberRule& rule)
{
    // The rule is captured by value, so the check keeps working after the caller's rule object is
    // gone.
    new FinishedEdit(box, [rule](const QString& text) { return typedRefusal(rule, text); });
}

bool judge(QLineEdit* box, const NumberRule& rule)
{
    const QString text = box->text();
    const QString message = typedRefusal(rule, text);
    // The filled text passes even when the rule refuses it, so a value the record already held is
    // never thrown back at the planner.
    if (message.isEmpty() || text == filledText(box))
        return true;
    refuseBoxInput(box, message, filledText(box));
    return false;
}

double taken(const QLineEdit* box, const NumberRule& rule, double value, double none)
{
    const QString text = box->text();
    // When judge ran first, a refused text here can only be the filled one, and the field keeps @p
    // value unchanged.
    if (!typedRefusal(rule, text).isEmpty())
        return value;
    // An empty text or the rule's word for none gives no number, so @p none is used: 規定値 in the
    // factor box with none -1 gives -1.
    return ruledNumber(rule, text).value_or(none);
}

} // namespace kv::hinbanbox
