// SPDX-License-Identifier: GPL-3.0-or-later
// The test figure of the drawing context: every primitive once, in world
// units of about -20..20, drawn on a picture, on a PDF page and as a DXF.
#pragma once

#include "core/paint/tePaint.h"

#include <QImage>

#include <numbers>

namespace kvtest {

/** A 4 x 8 picture: green above, blue below. */
inline QImage figureBitmap()
{
    QImage picture(4, 8, QImage::Format_RGB32);
    picture.fill(QColor(0, 160, 0));
    for (int y = 4; y < 8; ++y)
        for (int x = 0; x < 4; ++x)
            picture.setPixel(x, y, qRgb(0, 0, 255));
    return picture;
}

inline void drawTestFigure(TePaint& paint)
{
    paint.setPenColourIndex(7);
    paint.setLineWeight(1);
    paint.setLineType(0);
    paint.drawLine(-15, -10, 15, -10);
    paint.setBrushColourIndex(21);
    paint.setFilled(1);
    paint.fillRect(-18, -2, -14, -6);
    paint.drawFilledCircle(10, 10, 2);
    paint.drawFilledSector(-10, 0, 3, 0, 180);
    paint.setBrushColourIndex(254);
    const double xs[] = { 0, 2, 0, 2 };
    const double ys[] = { -2, -2, -4, -4 };
    paint.drawSolid(xs, ys, 0, 0);
    paint.drawSymbol(5, -7, 5, QStringLiteral("CD"));
    paint.setPenColourIndex(7);
    paint.drawArc(0, 0, 12, 0, std::numbers::pi, 0);
    paint.setPenColourIndex(252);
    const double px[] = { 12, 14, 16 };
    const double py[] = { -2, 0, -2 };
    paint.drawPolyline(px, py, 2);
    paint.setFilled(0);
    paint.setPenColourIndex(7);
    paint.drawRectangle(-19, -14, -17, -12);
    paint.drawEllipse(17, -14, 19, -12);
    paint.drawPixel(0, 0, Qt::red);
    paint.drawBitmap(-9, -9, 6, figureBitmap());
    paint.setFontName(QStringLiteral("Century Gothic"));
    paint.setFixedFontSize(true);
    paint.drawTextAt(-15, 12, 14, 1, QStringLiteral("Lux"));
    paint.drawCanvasText(1, 8, -12, 5, 10, QStringLiteral("ＭＳ"));
}

} // namespace kvtest
