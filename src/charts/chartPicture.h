// SPDX-License-Identifier: GPL-3.0-or-later
// The picture a chart window draws on: a bitmap shown at its own size.
#pragma once

#include <QImage>
#include <QWidget>

class QMenu;

/**
 * A widget showing one bitmap at its size, as the chart windows' pictures
 * do. Resizing the picture resizes (and clears to white) the bitmap; a
 * pop-up menu, when set, opens on a right click.
 */
class ChartPicture : public QWidget {
    Q_OBJECT
public:
    explicit ChartPicture(QWidget* parent = nullptr);

    /** The bitmap (96 pixels per inch, RGB). */
    QImage& image() { return image_; }
    const QImage& image() const { return image_; }

    /** Resizes the widget and its bitmap; the bitmap becomes white. */
    void setPictureSize(int width, int height);

    /** The menu a right click opens (not owned; nullptr for none). */
    void setPopupMenu(QMenu* menu) { menu_ = menu; }
    QMenu* popupMenu() const { return menu_; }

    QSize sizeHint() const override { return image_.size(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;

private:
    QImage image_;
    QMenu* menu_ = nullptr;
};
