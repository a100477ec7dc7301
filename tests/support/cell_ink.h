// SPDX-License-Identifier: GPL-3.0-or-later
// What a grid delegate draws for one cell, as dark pixels in an image with
// room on both sides, so that a text running out of its cell shows.
#pragma once

#include <QAbstractItemDelegate>
#include <QAbstractItemView>
#include <QImage>
#include <QPainter>
#include <QStyleOptionViewItem>

#include <functional>

namespace kvtest {

/** The margin left free on each side of the cell. */
inline constexpr int kCellInkMargin = 100;

/** Draws @p draw into a white image, the cell of @p size placed kCellInkMargin from the left. */
inline QImage drawnCell(QSize size, const std::function<void(QPainter&, const QRect&)>& draw)
{
    QImage image(size.width() + 2 * kCellInkMargin, size.height(), QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    draw(p, QRect(QPoint(kCellInkMargin, 0), size));
    return image;
}

/** The delegate of @p view drawing @p index in a cell of the view's size for it. */
inline QImage delegateCell(QAbstractItemView& view, const QModelIndex& index)
{
    return drawnCell(view.visualRect(index).size(), [&](QPainter& p, const QRect& cell) {
        QStyleOptionViewItem option;
        option.initFrom(&view);
        option.rect = cell;
        option.font = view.font();
        p.setFont(view.font());
        view.itemDelegate()->paint(&p, option, index);
    });
}

/**
 * @p text drawn in @p rect with @p font and @p flags without clipping to
 * the rectangle: a text wider than its rectangle runs out of it.
 */
inline void drawUnclipped(QPainter& p, const QRect& rect, int flags, const QString& text, const QFont& font)
{
    p.save();
    p.setFont(font);
    p.setPen(Qt::black);
    p.drawText(rect, flags | Qt::TextSingleLine | Qt::TextDontClip, text);
    p.restore();
}

/** The image with dark pixels black and all others white. */
inline QImage ink(const QImage& image)
{
    QImage out(image.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            out.setPixel(x, y, qGray(image.pixel(x, y)) < 128 ? 0xff000000u : 0xffffffffu);
    return out;
}

/** True when @p image has a dark pixel left of kCellInkMargin or right of the cell of width @p cellWidth. */
inline bool inkOutsideCell(const QImage& image, int cellWidth)
{
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((x < kCellInkMargin || x >= kCellInkMargin + cellWidth) && qGray(image.pixel(x, y)) < 128)
                return true;
    return false;
}

} // namespace kvtest
