// SPDX-License-Identifier: GPL-3.0-or-later
// The distribution picture: colour map, legend, isolux lines, room plan and
// dimension lines, on screen and on the printed page.
#include "charts/bunpu.h"

#include "core/paint/tePaint.h"
#include "platform/core/numbers.h"

#include <QImage>
#include <QRect>

#include <algorithm>

namespace {

// Legend entry of a band: a wave dash before the level formatted with the pattern "0 lx".
QString legendText(double level)
{
    return QStringLiteral("～") + kv::formatFloat(QStringLiteral("0 lx"), level);
}

} // namespace

// Twelve fixed colours by luminaire type; any index outside 0..11 falls back to the first
// (yellow).
QColor TeBunpu::symbolColor(int typeIndex)
{
    static const std::array<QColor, 12> colours { QColor(255, 255, 0), QColor(255, 165, 0), QColor(255, 0, 0),
        QColor(0, 128, 0), QColor(0, 0, 255), QColor(0, 255, 0), QColor(0, 255, 255), QColor(128, 128, 128),
        QColor(255, 0, 255), QColor(128, 128, 0), QColor(128, 0, 0), QColor(128, 0, 128) };
    if (typeIndex < 0 || typeIndex >= int(colours.size()))
        return colours[0];
    return colours[size_t(typeIndex)];
}

// The grid is filled block by block. Every kStep-th cell in each direction is a sample. The cells
// between four samples are bilinearly interpolated, painted and written back into the grid, so the
// legend and isolux steps that follow see the smoothed values. Cells outside the room are set to
// 0.
void TeBunpu::drawBunpu()
{
    if (!ePaint || grid_.empty())
        return;
    ePaint->setFilled(0);
    // u converts grid cells to drawing units; w and d are the room's width and depth in those
    // units, the bounds each cell's position is tested against.
    const double u = unitsPerPixel_;
    const double w = double(roomRect_.right) - roomRect_.left;
    const double d = double(roomRect_.bottom) - roomRect_.top;
    // On the picture the pixels are collected in a layer laid over it in
    // one go; the colours and positions are those drawPixel would set.
    QImage layer;
    // The layer is used only when painting onto this window's own canvas, outside DXF mode, with a
    // picture to size it; otherwise (print, DXF) every pixel goes through drawPixel.
    if (canvas_ && ePaint->canvas() == canvas_.get() && ePaint->dxfMode() == 0 && picture_) {
        layer = QImage(picture_->size(), QImage::Format_ARGB32_Premultiplied);
        layer.fill(Qt::transparent);
    }
    // The corners come from the computed values, not from the grid, which a
    // fill before this one has overwritten.
    const bool computed = stepRows_ > 0 && stepValues_.size() == size_t((nx_ - 1) / kStep + 1) * size_t(stepRows_);
    auto stepValue = [&](int i, int j) {
        return computed ? stepValues_[size_t(i / kStep) * size_t(stepRows_) + size_t(j / kStep)] : cell(i, j);
    };
    const int layerWidth = layer.width();
    const int layerHeight = layer.height();
    // A block starts only while a whole block plus one cell fits before nx_ and ny_, so the corner
    // reads at bx + kStep and by + kStep stay inside the grid.
    for (int bx = 0; bx < nx_ - kStep - 1; bx += kStep) {
        for (int by = 0; by < ny_ - kStep - 1; by += kStep) {
            const double p = stepValue(bx, by);
            const double q = stepValue(bx + kStep, by);
            const double r = stepValue(bx, by + kStep);
            const double s = stepValue(bx + kStep, by + kStep);
            for (int i = 0; i < kStep; ++i) {
                // a runs along x between the top corners p and q, and b between the bottom corners
                // r and s; v then runs along y from a to b. With p = 100, q = 200, r = 300, s =
                // 400, halfway across and down a = 150, b = 350 and v = 250.
                const double a = p + (q - p) / kStep * i;
                const double b = r + (s - r) / kStep * i;
                const double x = (bx + i) * u + 0.5;
                for (int j = 0; j < kStep; ++j) {
                    const double v = a + (b - a) / kStep * j;
                    const double y = (by + j) * u + 0.5;
                    // Positions beyond the room's right or bottom edge are not painted, and their
                    // cells are zeroed.
                    if (w >= x && d >= y) {
                        if (layer.isNull()) {
                            ePaint->drawPixel(x, y, levelColor(v));
                        } else {
                            // Drawing units become device pixels; a pixel off the layer is
                            // dropped, but its cell is still updated.
                            const int px = ePaint->toDeviceX(x);
                            const int py = ePaint->toDeviceY(y);
                            if (px >= 0 && py >= 0 && px < layerWidth && py < layerHeight)
                                reinterpret_cast<QRgb*>(layer.scanLine(py))[px] = levelColor(v).rgba();
                        }
                        cell(bx + i, by + j) = v;
                    } else {
                        cell(bx + i, by + j) = 0;
                    }
                }
            }
        }
    }
    // The whole layer is drawn in one call at the canvas origin.
    if (!layer.isNull())
        ePaint->canvas()->image(QPoint(0, 0), QPoint(layerWidth, layerHeight), layer);
    // The legend and isolux lines come after the fill; the isolux lines are traced from the values
    // just written into the grid.
    drawBunpuLegend();
    drawIsolux();
}

// Six swatches 25 by 16 pixels, one every 19 pixels from (10, 10), with each band's text starting
// 3 pixels to their right at the same height. The brush is switched off for the text and left
// solid on return.
void TeBunpu::drawBunpuLegend()
{
    if (!ePaint || !ePaint->canvas())
        return;
    kv::PaintCanvas& canvas = *ePaint->canvas();
    kv::CanvasStyle& style = canvas.style();
    for (int i = 0; i < 6; ++i) {
        style.brushStyle = Qt::SolidPattern;
        style.brushColor = colours_[size_t(i)];
        canvas.fillRect(QPoint(10, 10 + 19 * i), QPoint(35, 26 + 19 * i));
    }
    style.brushStyle = Qt::NoBrush;
    style.fontSize = 8;
    for (int j = 0; j < 6; ++j) {
        const QPoint at(38, 10 + 19 * j);
        canvas.text(at, legendText(levels[size_t(j)]), at, 1);
    }
    style.brushStyle = Qt::SolidPattern;
}

// Page version of the legend at (x0, y0) in drawing units: swatches 15 by 5, one every 7, with the
// text 2 units lower so it sits beside its swatch.
void TeBunpu::printBunpuLegend(double x0, double y0)
{
    if (!ePaint)
        return;
    ePaint->setFilled(1);
    for (int i = 0; i < 6; ++i) {
        ePaint->setBrushColour(colours_[size_t(i)]);
        ePaint->drawRectangle(x0, y0 + 7 * i, x0 + 15, y0 + 7 * i + 5);
    }
    ePaint->setFilled(0);
    for (int j = 0; j < 6; ++j)
        ePaint->drawTextAt(x0 + 18, y0 + 7 * j + 2, 9, 1, legendText(levels[size_t(j)]));
}

// Print fill: one filled rectangle of u by u per grid cell, coloured by the cell's current value,
// in place of the per-pixel painting of drawBunpu. A cell is skipped when its top-left corner lies
// beyond the room; the negated tests also skip it when a bound is NaN.
void TeBunpu::printBunpuFill()
{
    if (!ePaint || grid_.empty())
        return;
    const double u = unitsPerPixel_;
    const double w = double(roomRect_.right) - roomRect_.left;
    const double d = double(roomRect_.bottom) - roomRect_.top;
    ePaint->setFilled(1);
    for (int i = 0; i < nx_; ++i) {
        const double x0 = i * u + 0.5;
        const double x1 = (i + 1) * u + 0.5;
        if (!(w >= x0))
            continue;
        for (int j = 0; j < ny_; ++j) {
            const double y0 = j * u + 0.5;
            if (!(d >= y0))
                continue;
            const double y1 = (j + 1) * u + 0.5;
            ePaint->setBrushColour(levelColor(cell(i, j)));
            ePaint->fillRect(x0, y0, x1, y1);
        }
    }
    ePaint->setFilled(0);
}

// Each grid value is reduced to its level class for traceIsolux, stored as int8_t in the grid's
// column-major order.
void TeBunpu::drawIsolux()
{
    if (grid_.empty())
        return;
    std::vector<int8_t> classes(grid_.size());
    for (size_t k = 0; k < grid_.size(); ++k)
        classes[k] = int8_t(levelIndex(grid_[k]));
    traceIsolux(classes);
}

// Levels outside 0..5 are ignored. The (-1, -1) pair that ends a chain passes this test with its
// chain's level, and is stored as the separator that the polyline and label passes look for.
void TeBunpu::addIsoluxPoint(int level, int x, int y)
{
    if (level >= 0 && level < 6)
        isoluxPoints_[size_t(level)].emplace_back(x, y);
}

// Finds the next marked neighbour of level f around (p, q), testing the eight neighbours in a
// fixed order, down-right diagonal first. A diagonal step unmarks the two cells beside it, so
// neither can start or continue a chain afterwards. Only interior cells are marked, and chains
// move only through marked cells, so p ± 1 and q ± 1 stay inside the grid. Returns (-1, -1) when
// no neighbour matches.
std::pair<int, int> TeBunpu::nextIsoluxPoint(int f, int p, int q)
{
    if (edge(p + 1, q + 1) == f) {
        edge(p, q + 1) = -1;
        edge(p + 1, q) = -1;
        return { p + 1, q + 1 };
    }
    if (edge(p + 1, q) == f)
        return { p + 1, q };
    if (edge(p, q + 1) == f)
        return { p, q + 1 };
    if (edge(p + 1, q - 1) == f) {
        edge(p, q - 1) = -1;
        edge(p + 1, q) = -1;
        return { p + 1, q - 1 };
    }
    if (edge(p, q - 1) == f)
        return { p, q - 1 };
    if (edge(p - 1, q + 1) == f) {
        edge(p, q + 1) = -1;
        edge(p - 1, q) = -1;
        return { p - 1, q + 1 };
    }
    if (edge(p - 1, q - 1) == f) {
        edge(p, q - 1) = -1;
        edge(p - 1, q) = -1;
        return { p - 1, q - 1 };
    }
    if (edge(p - 1, q) == f)
        return { p - 1, q };
    return { -1, -1 };
}

void TeBunpu::traceIsolux(const std::vector<int8_t>& c)
{
    // Needs at least a 3 by 3 grid and one class per cell; c is indexed x * ny_ + y, as the grid
    // is.
    if (!ePaint || nx_ < 3 || ny_ < 3 || c.size() != size_t(nx_) * size_t(ny_))
        return;
    auto cls = [&](int x, int y) { return c[size_t(x) * size_t(ny_) + size_t(y)]; };
    for (auto& list : isoluxPoints_)
        list.clear();
    // edge_ holds, for each cell, the level of a marked boundary cell or -1; it lives only for
    // this call.
    edge_.assign(c.size(), -1);

    // Marking: a cell on the bright side of a level boundary (a dimmer diagonal neighbour).
    for (int y = 1; y <= ny_ - 2; ++y) {
        for (int x = 1; x <= nx_ - 2; ++x) {
            const int8_t v = cls(x, y);
            if (v >= 0
                && (cls(x - 1, y - 1) > v || cls(x + 1, y - 1) > v || cls(x - 1, y + 1) > v || cls(x + 1, y + 1) > v))
                edge(x, y) = v;
        }
    }

    // Chaining.
    for (int y = 1; y <= ny_ - 2; ++y) {
        for (int x = 1; x <= nx_ - 2; ++x) {
            const int f = edge(x, y);
            if (f < 0)
                continue;
            addIsoluxPoint(f, x, y);
            int p = x;
            int q = y;
            while (p >= 0) {
                edge(p, q) = -1;
                std::tie(p, q) = nextIsoluxPoint(f, p, q);
                addIsoluxPoint(f, p, q);
            }
        }
    }

    // Polylines, one per chain.
    const double u = unitsPerPixel_;
    std::vector<double> xs, ys;
    // Draws the gathered points as one polyline, passing the index of the last point, then empties
    // the buffers; nothing is drawn when no points were gathered.
    auto flush = [&] {
        if (!xs.empty())
            ePaint->drawPolyline(xs, ys, int(xs.size()) - 1);
        xs.clear();
        ys.clear();
    };
    // For each level, the points between separators form one polyline, scaled from grid cells to
    // drawing units by u.
    for (int level = 0; level < 6; ++level) {
        bool newChain = true;
        for (const auto& [x, y] : isoluxPoints_[size_t(level)]) {
            if (x < 0) {
                newChain = true;
                continue;
            }
            if (newChain) {
                flush();
                newChain = false;
            }
            xs.push_back(x * u);
            ys.push_back(y * u);
        }
        flush();
    }

    // Labels: the first at a level's 77th point, then every 151 points. Where
    // lines of several levels run close, a label that would run into one
    // already written is left out, so that "100" and "200" never read "100200";
    // so is one that would cross the room's walls. One that would lie on a
    // luminaire symbol moves on along its line until it is clear of every
    // symbol: the symbols are drawn over the picture's labels and would hide
    // a digit ("1500" read "500"), and on the print a label would hide a symbol.
    ePaint->setFilled(0);
    std::vector<QRect> written;
    const auto onDevice = [](double left, double top, double right, double bottom) {
        return QRect(QPoint(ePaint->toDeviceX(left), ePaint->toDeviceY(top)),
            QPoint(ePaint->toDeviceX(right), ePaint->toDeviceY(bottom)))
            .normalized();
    };
    // The room and the symbol boxes are compared with the label boxes in device pixels; each
    // symbol box is grown by one pixel on every side.
    const QRect room = onDevice(roomRect_.left, roomRect_.top, roomRect_.right, roomRect_.bottom);
    std::vector<QRect> symbols;
    if (list_) {
        for (const auto& kigu : list_->getKiguList()) {
            const eRect r = kigu->getRect();
            symbols.push_back(onDevice(r.left, r.top, r.right, r.bottom).adjusted(-1, -1, 1, 1));
        }
    }
    const auto meets = [](const std::vector<QRect>& boxes, const QRect& box) {
        return std::any_of(boxes.begin(), boxes.end(), [&](const QRect& b) { return b.intersects(box); });
    };
    for (int level = 0; level < 6; ++level) {
        // counter runs on across the chains of one level, since separators are skipped. A label
        // blocked by a symbol keeps the counter, so the very next point tries again. One dropped
        // for the walls or for an earlier label resets the counter like a written one, and the
        // next try comes 151 points later.
        int counter = -1;
        const QString text = kv::formatFloat(QStringLiteral("0"), levels[size_t(level)]);
        for (const auto& [x, y] : isoluxPoints_[size_t(level)]) {
            if (x < 0)
                continue;
            counter = counter < 0 ? 75 : counter + 1;
            if (counter > 150) {
                const QRect box = ePaint->textBox(x * u, y * u, 9, 7, text);
                if (meets(symbols, box))
                    continue;
                // The test box is widened by a quarter of its height at each side to keep a gap
                // between labels, but only the unwidened box is recorded.
                const QRect spaced = box.adjusted(-box.height() / 4, 0, box.height() / 4, 0);
                if (room.contains(spaced) && !meets(written, spaced)) {
                    ePaint->drawTextAt(x * u, y * u, 9, 7, text);
                    if (!box.isEmpty())
                        written.push_back(box);
                }
                counter = 0;
            }
        }
    }

    // The point lists and edge_ are emptied, and edge_'s memory is released, once the picture is
    // drawn.
    for (auto& list : isoluxPoints_)
        list.clear();
    edge_.clear();
    edge_.shrink_to_fit();
}

// Walls of kind 1 are drawn as rectangles and walls of kind 0 as lines; other kinds are skipped.
// Each luminaire footprint is filled with its type's colour.
void TeBunpu::drawRoomPlan()
{
    if (!ePaint || !list_)
        return;
    ePaint->setPenColour(Qt::black);
    for (const auto& kabe : list_->getKabeList()) {
        ePaint->setFilled(0);
        const eRect r = kabe->getRect();
        if (kabe->kind == 1)
            ePaint->drawRectangle(r.left, r.top, r.right, r.bottom);
        else if (kabe->kind == 0)
            ePaint->drawLine(r.left, r.top, r.right, r.bottom);
    }
    for (const auto& kigu : list_->getKiguList()) {
        ePaint->setFilled(0);
        // Giving the brush a colour makes it solid: footprints are filled.
        ePaint->setBrushColour(symbolColor(kigu->typeIndex));
        ePaint->drawKiguFootprint(*kigu);
    }
}

// Dimension lines sit 15 pixels (o, converted to drawing units) outside the room: the width above
// the top edge, the depth right of the right edge. Each has end ticks from 0.3 o to 1.3 o and its
// text at the middle. Sizes are multiplied by 0.001 before the "m" suffix, so a room 3600 units
// wide is labelled from 3.6.
void TeBunpu::drawRoomDimensions()
{
    if (!ePaint)
        return;
    const double l = roomRect_.left;
    const double t = roomRect_.top;
    const double r = roomRect_.right;
    const double b = roomRect_.bottom;
    const double o = 15 * ePaint->getUnitsPerPixel();
    ePaint->setPenColour(Qt::black);
    const QString width = kv::formatFloat(QStringLiteral("#.##m"), (r - l) * 0.001);
    const QString depth = kv::formatFloat(QStringLiteral("#.##m"), (b - t) * 0.001);

    ePaint->drawLine(l, t - o, r, t - o);
    ePaint->drawLine(l, t - 0.3 * o, l, t - 1.3 * o);
    ePaint->drawLine(r, t - 0.3 * o, r, t - 1.3 * o);
    ePaint->drawTextAt((l + r) * 0.5, t - o, 9, 2, width);

    ePaint->drawLine(r + o, t, r + o, b);
    ePaint->drawLine(r + 0.3 * o, t, r + 1.3 * o, t);
    ePaint->drawLine(r + 0.3 * o, b, r + 1.3 * o, b);
    ePaint->drawTextAt(r + o, (t + b) * 0.5, 9, 4, depth);
}

// Resets the picture (refitting it to fitRect_ when one is set) or clears it. It then draws the
// fill with its legend and isolux lines, then the room plan, then the dimensions. The plan comes
// after the fill so that walls and luminaire symbols lie over the colours and labels.
void TeBunpu::redrawBunpu()
{
    if (picture_) {
        setBunpuImage(picture_);
        if (!fitRect_.isNull())
            fitBunpuToRect(fitRect_, fitMargin_);
    } else {
        clearBunpuImage();
    }
    if (ePaint)
        ePaint->setFixedFontSize(true);
    drawBunpu();
    drawRoomPlan();
    drawRoomDimensions();
}
