// SPDX-License-Identifier: GPL-3.0-or-later
// The canvases of the drawing context: a QPainter on a picture or a printer
// page, and the recording canvas of the tests.
#include "core/paint/tePaint.h"

#include <QFontMetrics>
#include <QHash>
#include <QPaintDevice>
#include <QPageLayout>
#include <QPagedPaintDevice>

#include <algorithm>
#include <cmath>
#include <numbers>

namespace kv {

PaintCanvas::~PaintCanvas()
{
    unbind();
}

void PaintCanvas::unbind()
{
    // The context's link is cleared only while it still points here, so a context already rebound
    // to another canvas keeps that one.
    if (boundTo_ && boundTo_->canvas() == this)
        boundTo_->setCanvas(nullptr);
    boundTo_ = nullptr;
}

namespace {

/** GDI box (right and bottom excluded, corners in any order) as a QRect. */
QRect gdiBox(QPoint a, QPoint b)
{
    // Example: corners (10, 20) and (4, 5) give left 4, top 5 and size 6 × 15, so column 10 and
    // row 20 lie outside the box.
    const int l = std::min(a.x(), b.x());
    const int r = std::max(a.x(), b.x());
    const int t = std::min(a.y(), b.y());
    const int btm = std::max(a.y(), b.y());
    return QRect(QPoint(l, t), QSize(r - l, btm - t));
}

} // namespace

// ---------------------------------------------------------------------------
// PainterCanvas

PainterCanvas::PainterCanvas(QPaintDevice& device)
    : device_(&device)
{
    // The painter starts here; if it fails to begin, isActive stays false and every drawing call
    // returns without drawing.
    painter_.begin(&device);
}

PainterCanvas::~PainterCanvas()
{
    finish();
}

void PainterCanvas::finish()
{
    // The painter is ended only once, so calling finish before the destructor leaves nothing for
    // the destructor's own call to end.
    if (painter_.isActive())
        painter_.end();
    unbind();
}

bool PainterCanvas::isActive() const
{
    return painter_.isActive();
}

int PainterCanvas::pixelsPerInch() const
{
    return device_ ? device_->logicalDpiX() : ImageCanvas::screenPixelsPerInch;
}

QFont PainterCanvas::deviceFont() const
{
    QFont font(substituteFontFamily(style().fontName));
    // A size of zero or below has no glyphs to show; GDI falls back to a
    // small default, so does this canvas.
    font.setPointSize(std::max(1, style().fontSize));
    font.setItalic(style().italic);
    return font;
}

QSize PainterCanvas::textExtent(const QString& text) const
{
    if (!device_)
        return {};
    const QFontMetrics fm(deviceFont(), device_);
    // The text is measured against the device, so a device of higher resolution gives a larger
    // extent for the same point size.
    return QSize(fm.horizontalAdvance(text), fm.height());
}

void PainterCanvas::applyPen()
{
    if (style().penStyle == Qt::NoPen) {
        painter_.setPen(Qt::NoPen);
        return;
    }
    QPen pen(style().penColor);
    // The pen is never narrower than minimumPenWidth, so a width of 0 or 1 still prints; flat caps
    // end the line at its end points without a half-width overhang.
    pen.setWidth(std::max(minimumPenWidth(), style().penWidth));
    pen.setStyle(style().penStyle);
    pen.setCapStyle(Qt::FlatCap);
    painter_.setPen(pen);
}

void PainterCanvas::applyBrush()
{
    if (style().brushStyle == Qt::NoBrush)
        painter_.setBrush(Qt::NoBrush);
    else
        painter_.setBrush(QBrush(style().brushColor, style().brushStyle));
}

void PainterCanvas::line(QPoint from, QPoint to)
{
    if (!painter_.isActive())
        return;
    applyPen();
    painter_.drawLine(from, to);
}

void PainterCanvas::polyline(const QList<QPoint>& points)
{
    if (!painter_.isActive() || points.isEmpty())
        return;
    applyPen();
    painter_.drawPolyline(points.constData(), int(points.size()));
}

void PainterCanvas::arc(QPoint corner1, QPoint corner2, QPoint start, QPoint end)
{
    if (!painter_.isActive())
        return;
    const QRect box = gdiBox(corner1, corner2);
    // Example: box (0, 0)-(10, 10) has centre (5, 5); start (10, 5) gives a = 0 and end (5, 0)
    // gives b = 90, so a span of 90 draws a quarter counterclockwise from the right.
    const QPointF c = QRectF(box).center();
    // Device y grows downward; Qt's angles grow counterclockwise on the screen.
    const double a = std::atan2(-(start.y() - c.y()), start.x() - c.x()) * 180.0 / std::numbers::pi;
    const double b = std::atan2(-(end.y() - c.y()), end.x() - c.x()) * 180.0 / std::numbers::pi;
    // The span is brought into (0, 360]: equal start and end angles give a full circle, and an end
    // before the start wraps round the other way.
    double span = b - a;
    while (span <= 0)
        span += 360.0;
    while (span > 360.0)
        span -= 360.0;
    applyPen();
    painter_.setBrush(Qt::NoBrush);
    // Qt takes angles in sixteenths of a degree. The box loses a pixel on the right and bottom, as
    // in rectangle and ellipse below, so the outline stays within the GDI box.
    painter_.drawArc(box.adjusted(0, 0, -1, -1), int(std::lround(a * 16)), int(std::lround(span * 16)));
}

void PainterCanvas::rectangle(QPoint corner1, QPoint corner2)
{
    if (!painter_.isActive())
        return;
    applyPen();
    applyBrush();
    painter_.drawRect(gdiBox(corner1, corner2).adjusted(0, 0, -1, -1));
}

void PainterCanvas::ellipse(QPoint corner1, QPoint corner2)
{
    if (!painter_.isActive())
        return;
    applyPen();
    applyBrush();
    painter_.drawEllipse(gdiBox(corner1, corner2).adjusted(0, 0, -1, -1));
}

void PainterCanvas::pixel(QPoint at, const QColor& colour)
{
    if (!painter_.isActive())
        return;
    // A dot on paper is as wide as the narrowest printed line.
    QPen pen(colour, minimumPenWidth());
    pen.setCapStyle(Qt::SquareCap);
    painter_.setPen(pen);
    painter_.drawPoint(at);
}

void PainterCanvas::fillRect(QPoint corner1, QPoint corner2)
{
    // The whole GDI box is filled, with no outline and no shrinking; a clear brush draws nothing.
    if (!painter_.isActive() || style().brushStyle == Qt::NoBrush)
        return;
    painter_.fillRect(gdiBox(corner1, corner2), QBrush(style().brushColor, style().brushStyle));
}

void PainterCanvas::polygon(const QList<QPoint>& points)
{
    if (!painter_.isActive() || points.isEmpty())
        return;
    applyPen();
    applyBrush();
    painter_.drawPolygon(points.constData(), int(points.size()));
}

void PainterCanvas::text(QPoint topLeft, const QString& text, QPoint, int)
{
    if (!painter_.isActive())
        return;
    // Only the recording canvas keeps the anchor and attachment. Here topLeft is the top of the
    // text and drawText wants a baseline, hence the added ascent.
    const QFont font = deviceFont();
    painter_.setFont(font);
    painter_.setPen(QPen(style().fontColor, minimumPenWidth()));
    const QFontMetrics fm(font, device_);
    painter_.drawText(QPoint(topLeft.x(), topLeft.y() + fm.ascent()), text);
}

void PainterCanvas::image(QPoint corner1, QPoint corner2, const QImage& image)
{
    if (!painter_.isActive() || image.isNull())
        return;
    painter_.drawImage(gdiBox(corner1, corner2), image);
}

// ---------------------------------------------------------------------------
// ImageCanvas, PrinterCanvas

namespace {

// The picture is changed in place and returned, so the constructor can set the resolution before
// PainterCanvas begins its painter on it.
QImage& at96(QImage& picture)
{
    // 96 pixels per inch is 3779.5 dots per metre; 3780 reads back as 96.
    picture.setDotsPerMeterX(3780);
    picture.setDotsPerMeterY(3780);
    return picture;
}

} // namespace

ImageCanvas::ImageCanvas(QImage& picture)
    : PainterCanvas(at96(picture))
{
}

QImage ImageCanvas::makePicture(QSize size, const QColor& background)
{
    // The size is at least 1 × 1, so a zero or negative size still yields a picture a painter can
    // begin on.
    QImage picture(size.expandedTo(QSize(1, 1)), QImage::Format_RGB32);
    picture.fill(background);
    return at96(picture);
}

namespace {

// This runs before PainterCanvas begins its painter, so the layout mode is already set when
// painting starts.
QPagedPaintDevice& printableArea(QPagedPaintDevice& printer)
{
    // Page coordinates start at the top left of the printable area.
    QPageLayout layout = printer.pageLayout();
    layout.setMode(QPageLayout::StandardMode);
    printer.setPageLayout(layout);
    return printer;
}

} // namespace

PrinterCanvas::PrinterCanvas(QPagedPaintDevice& printer)
    : PainterCanvas(printableArea(printer))
    , printer_(&printer)
{
}

int PrinterCanvas::minimumPenWidth() const
{
    // Example: at 600 pixels per inch, a minimum of 0.1 mm gives ceil(2.36) = 3 pixels; the result
    // is never below 1.
    return std::max(1, int(std::ceil(minimumLineMm * pixelsPerInch() / 25.4)));
}

bool PrinterCanvas::newPage()
{
    return isActive() && printer_->newPage();
}

// ---------------------------------------------------------------------------
// RecordingCanvas

RecordingCanvas::RecordingCanvas(int pixelsPerInch, TextMetrics metrics)
    : ppi_(pixelsPerInch)
    , metrics_(metrics)
{
    if (metrics_ == TextMetrics::Font) {
        measuringDevice_ = QImage(1, 1, QImage::Format_RGB32);
        // Example: 96 pixels per inch gives lround(96 / 0.0254) = lround(3779.5) = 3780 dots per
        // metre; a ppi of 0 or below is taken as 1.
        const int dotsPerMetre = int(std::lround(std::max(1, ppi_) / 0.0254));
        measuringDevice_.setDotsPerMeterX(dotsPerMetre);
        measuringDevice_.setDotsPerMeterY(dotsPerMetre);
    }
}

std::vector<RecordingCanvas::Record> RecordingCanvas::recordsOf(Op op) const
{
    std::vector<Record> out;
    std::copy_if(
        records_.begin(), records_.end(), std::back_inserter(out), [op](const Record& r) { return r.op == op; });
    return out;
}

QSize RecordingCanvas::textExtent(const QString& text) const
{
    if (metrics_ == TextMetrics::Font) {
        QFont font(substituteFontFamily(style().fontName));
        // Font metrics on the 1 × 1 image give real widths at the recorded resolution; the size is
        // clamped to 1..10000 so that a zero or huge size can still be measured.
        font.setPointSize(std::clamp(style().fontSize, 1, 10'000));
        font.setItalic(style().italic);
        const QFontMetrics fm(font, &measuringDevice_);
        return QSize(fm.horizontalAdvance(text), fm.height());
    }
    // Kept within the device range however large a size a caller computed.
    constexpr qint64 limit = 100'000'000;
    const qint64 size = std::clamp<qint64>(style().fontSize, -limit, limit);
    // Without fonts, each character is size wide and the text is twice size high: "abc" at size 10
    // measures 30 × 20.
    return QSize(int(std::clamp<qint64>(text.size() * size, -limit, limit)), int(2 * size));
}

RecordingCanvas::Record& RecordingCanvas::add(Op op, QList<QPoint> points)
{
    // Each record carries the style in force at the call, so a test can check the pen or font of
    // every primitive.
    Record r;
    r.op = op;
    r.points = std::move(points);
    r.fontName = style().fontName;
    r.fontSize = style().fontSize;
    r.italic = style().italic;
    r.penColor = style().penColor;
    r.penWidth = style().penWidth;
    r.penStyle = style().penStyle;
    r.brushColor = style().brushColor;
    r.brushStyle = style().brushStyle;
    records_.push_back(std::move(r));
    // The reference stays good only until the next add, since push_back may move the vector's
    // records.
    return records_.back();
}

void RecordingCanvas::line(QPoint from, QPoint to)
{
    add(Op::Line, { from, to });
}

void RecordingCanvas::polyline(const QList<QPoint>& points)
{
    add(Op::Polyline, points);
}

void RecordingCanvas::arc(QPoint corner1, QPoint corner2, QPoint start, QPoint end)
{
    add(Op::Arc, { corner1, corner2, start, end });
}

void RecordingCanvas::rectangle(QPoint corner1, QPoint corner2)
{
    add(Op::Rectangle, { corner1, corner2 });
}

void RecordingCanvas::ellipse(QPoint corner1, QPoint corner2)
{
    add(Op::Ellipse, { corner1, corner2 });
}

void RecordingCanvas::pixel(QPoint at, const QColor& colour)
{
    // A pixel's colour is its own argument rather than the pen's, so it is stored beside the
    // style.
    add(Op::Pixel, { at }).colour = colour;
}

void RecordingCanvas::fillRect(QPoint corner1, QPoint corner2)
{
    add(Op::FillRect, { corner1, corner2 });
}

void RecordingCanvas::polygon(const QList<QPoint>& points)
{
    add(Op::Polygon, points);
}

void RecordingCanvas::text(QPoint topLeft, const QString& text, QPoint anchor, int attachment)
{
    // The record keeps both the computed top left and the anchor the caller measured from,
    // together with the extent this canvas would give.
    Record& r = add(Op::Text, { topLeft, anchor });
    r.text = text;
    r.extent = textExtent(text);
    r.attachment = attachment;
}

void RecordingCanvas::image(QPoint corner1, QPoint corner2, const QImage& image)
{
    // Only the picture's size is recorded, not its pixels.
    add(Op::Image, { corner1, corner2 }).extent = image.size();
}

} // namespace kv
