// SPDX-License-Identifier: GPL-3.0-or-later
// The small beam-angle sketch beside the product data of the selection window.
#include "catalogue/veskData.h"

#include "core/haikouTool.h"
#include "platform/core/numbers.h"

#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <algorithm>
#include <cmath>

namespace {

// Half angles come straight from catalogue fields: keep them where the
// tangent of their half is finite and not negative.
int32_t clampAngle(int32_t a)
{
    return std::clamp<int32_t>(a, 0, 179);
}

// The horizontal reach (px) of an edge at @p degrees from the vertical over a height of @p h px.
int reach(double degrees, int h)
{
    return kv::truncToInt(std::tan(TfmTau2012::degToRad(degrees)) * h);
}

} // namespace

void TfmVeskData::paintKakuPict(
    QPainter& painter, int width, int height, const std::array<int32_t, 4>& halfAngles, int32_t kelvin)
{
    std::array<int32_t, 4> a {};
    std::transform(halfAngles.begin(), halfAngles.end(), a.begin(), clampAngle);
    const int w = width;
    const int h = height;
    const int cx = (w + 1) / 2;
    const int alpha = std::max(a[1], a[2]);
    int beta = std::max(a[2], a[3]);
    if (beta == 0)
        beta = alpha;

    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setPen(QPen(Qt::black));
    painter.setBrush(Qt::white);
    painter.drawRect(0, 0, w, h); // clears the picture

    const QColor light = QColor::fromRgb(eHaikou ? eHaikou->getLightColourForKelvin(kelvin) : 0xFFFFE0u);
    painter.setPen(light);
    painter.setBrush(light);
    const QPoint apex(cx, 0);
    const QPoint cone[3] = { apex, QPoint(cx + reach(alpha / 2.0, h), h), QPoint(cx - reach(beta / 2.0, h), h) };
    painter.drawPolygon(cone, 3);

    // The beam lines use the integer half of each angle.
    const int halfC0 = a[1] / 2;
    const int halfC90 = a[2] / 2;
    const int halfC180 = a[3] / 2;
    if (a[1] > 1) {
        painter.setPen(QPen(Qt::black, 1, Qt::DotLine));
        painter.drawLine(apex, QPoint(cx + reach(halfC90, h), h));
        painter.drawLine(apex, QPoint(cx - reach(halfC90, h), h));
    }
    painter.setPen(QPen(Qt::black, 1, Qt::SolidLine));
    painter.drawLine(apex, QPoint(cx + reach(halfC0, h), h));
    painter.drawLine(apex, QPoint(cx - reach(halfC180, h), h));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(0, 0, w - 1, h - 1); // the frame on the outermost pixels
    painter.restore();
}

void TfmVeskData::drawKakuPict(QLabel* picture, const std::array<int32_t, 4>& halfAngles, int32_t kelvin)
{
    if (!picture)
        return;
    const QSize size = picture->size();
    QPixmap pixmap(size);
    pixmap.fill(Qt::white);
    {
        QPainter painter(&pixmap);
        paintKakuPict(painter, size.width(), size.height(), halfAngles, kelvin);
    }
    picture->setPixmap(pixmap);
}
