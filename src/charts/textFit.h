// SPDX-License-Identifier: GPL-3.0-or-later
// Shrink-to-fit for printed figures: the text height at which a text fits a box.
#pragma once

#include <QString>

namespace kv {

/**
 * Returns the largest text height not above @p height, one font size at a
 * time, at which @p text is at most @p width world units wide on the canvas
 * bound to `ePaint` in its current scale and font; never below one point.
 * Returns @p height when no canvas is bound or the text fits already.
 */
double fitTextHeight(const QString& text, double height, double width);

} // namespace kv
