// SPDX-License-Identifier: GPL-3.0-or-later
// Shrink-to-fit for printed figures.
#include "charts/textFit.h"

#include "core/paint/tePaint.h"

#include <cmath>

namespace kv {

double fitTextHeight(const QString& text, double height, double width)
{
    if (!ePaint || !ePaint->canvas() || !(ePaint->scaleX() > 0))
        return height;
    // World height of one point: the drawing context truncates height times this to a font size.
    const double perPoint = ePaint->fixedFontSize() ? 1.0 : ePaint->fontScale() * ePaint->textScale();
    if (!(perPoint > 0))
        return height;
    const double limit = width * ePaint->scaleX();
    double h = height;
    int size = int(std::trunc(h * perPoint));
    while (size > 1 && ePaint->textExtentAt(text, h).width() > limit) {
        --size;
        h = (size + 1e-6) / perPoint;
    }
    return h;
}

} // namespace kv
