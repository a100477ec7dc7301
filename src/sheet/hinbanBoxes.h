// SPDX-License-Identifier: GPL-3.0-or-later
// The product's numbers a planner changes beside the sheet: the flux of its
// lamps, its own maintenance factor and its list price, as the product box
// above the sheet and the luminaire list's entry editor show, judge and take
// them.
#pragma once

#include "core/inputRules.h"

#include <QString>

#include <cstdint>

class QLineEdit;

namespace kv::hinbanbox {

/** 全光束: a flux above 0, needed. */
NumberRule lumensRule();
/** 保守率: a factor above 0 and at most 1; empty or "規定値" is the table's own factor. */
NumberRule hosyurituRule();
/** 定価: a whole number of 0 or more; empty or "---" is no price. */
NumberRule teikaRule();

/** The text a box shows for the flux @p lumens. */
QString lumensText(double lumens);
/** The text a box shows for the own maintenance factor @p factor ("規定値" for none). */
QString hosyurituText(double factor);
/** The text a box shows for the list price @p teika ("---" for none). */
QString teikaText(int32_t teika);

/** Puts @p text, a record's value, into @p box: the text the box was filled with. */
void fill(QLineEdit* box, const QString& text);

/** Judges @p box under @p rule when its edit is finished: a refused edit gets its message and goes back. */
void watch(QLineEdit* box, const NumberRule& rule);

/**
 * Judges what @p box holds before a button takes it: a text the rule refuses
 * gets its message and the box gets back the text it was filled with; false
 * then. The text it was filled with is the record's own and is never refused.
 */
bool judge(QLineEdit* box, const NumberRule& rule);

/**
 * The value @p box gives under @p rule for a record's field holding @p value:
 * the typed number; @p none for an empty text or the box's word for none;
 * @p value itself for a text it was filled with that the rule does not take.
 */
double taken(const QLineEdit* box, const NumberRule& rule, double value, double none);

} // namespace kv::hinbanbox
