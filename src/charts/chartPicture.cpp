// SPDX-License-Identifier: GPL-3.0-or-later
// The picture a chart window draws on.
#include "charts/chartPicture.h"

#include "core/paint/tePaint.h"

#include <QContextMenuEvent>
#include <QMenu>
#include <QPainter>

ChartPicture::ChartPicture(QWidget* parent)
    : QWidget(parent)
{
    // Starting at one by one gives the widget a non-empty bitmap before any real size is set.
    setPictureSize(1, 1);
}

void ChartPicture::setPictureSize(int width, int height)
{
    // Sizes below one are raised to one, so setPictureSize(0, 300) makes a 1 by 300 bitmap.
    width = std::max(width, 1);
    height = std::max(height, 1);
    image_ = kv::ImageCanvas::makePicture(QSize(width, height));
    setFixedSize(width, height);
    update();
}

void ChartPicture::paintEvent(QPaintEvent*)
{
    QPainter p(this);
    p.drawImage(0, 0, image_);
}

void ChartPicture::contextMenuEvent(QContextMenuEvent* event)
{
    // Without a menu the event is ignored, so Qt passes it on to the parent widget.
    if (menu_)
        menu_->popup(event->globalPos());
    else
        event->ignore();
}
