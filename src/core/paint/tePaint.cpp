// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing context: mapping, setters, primitives, texts, symbol pictures
// and JPEG export. The DXF entity writers are in tePaintDxf.cpp.
#include "core/paint/tePaint.h"

#include "core/eList.h"
#include "platform/core/cpuState.h"
#include "platform/core/numbers.h"
#include "platform/core/notice.h"
#include "platform/core/stringlist.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>

// The first context constructed registers itself here and clears it when destroyed; later contexts
// leave it alone.
TePaint* ePaint = nullptr;

static void initPaintResources()
{
    // Q_INIT_RESOURCE must be used outside any namespace, hence this global helper called from
    // FormCreate.
    Q_INIT_RESOURCE(paint);
}

namespace {

/**
 * The bound canvas for one call that reaches Qt's painter or font metrics.
 * Those leave the processor's vector state dirty, and a figure computes
 * between its drawing calls (the isolux diagram's illuminances, the
 * utilisation factors of the table): the state is cleaned once the call is
 * done, at the end of the full expression.
 */
class CanvasCall {
public:
    // onCanvas makes a CanvasCall as a temporary. The canvas call through operator-> runs first,
    // and the vector state is cleared when the temporary dies at the end of that expression.
    explicit CanvasCall(kv::PaintCanvas* canvas)
        : canvas_(canvas)
    {
    }
    ~CanvasCall() { kv::clearUpperVectorState(); }
    CanvasCall(const CanvasCall&) = delete;
    CanvasCall& operator=(const CanvasCall&) = delete;
    kv::PaintCanvas* operator->() const { return canvas_; }

private:
    kv::PaintCanvas* canvas_;
};

CanvasCall onCanvas(kv::PaintCanvas* canvas)
{
    // The object is returned as a prvalue, so the deleted copy constructor is never needed.
    return CanvasCall(canvas);
}

/**
 * Device coordinates are kept well inside the integer range so that the
 * one-pixel extensions and box sizes computed from them cannot overflow;
 * NaN becomes 0. Ordinary drawings never come near the limit.
 */
constexpr int32_t deviceLimit = 100'000'000;

int itrunc(double v)
{
    // Example: 3e9 becomes 100000000 and -3e9 becomes -100000000.
    return std::clamp(kv::truncToInt(v), -deviceLimit, deviceLimit);
}

/** Rounds half up the way the arc's box does: itrunc(v + 0.5). */
double p(double v)
{
    // Example: p(1.5) = itrunc(2.0) = 2 and p(1.4) = itrunc(1.9) = 1.
    return double(itrunc(v + 0.5));
}

/** Points i..last of two arrays, bounded by their sizes; -1 when none. */
int boundedLast(std::span<const double> xs, std::span<const double> ys, int last)
{
    // Example: five x values, four y values and last 10 give 3; a last of -1 stays -1, so nothing
    // is drawn.
    const auto n = std::min(xs.size(), ys.size());
    if (n == 0)
        return -1;
    return static_cast<int>(std::min<qsizetype>(last, qsizetype(n) - 1)); // at most last
}

} // namespace

TePaint::TePaint()
{
    if (!ePaint)
        ePaint = this;
    FormCreate();
}

TePaint::~TePaint()
{
    // The canvas is told it is no longer bound, so its own unbind later will not call setCanvas on
    // this destroyed context.
    if (canvas_ && canvas_->boundTo_ == this)
        canvas_->boundTo_ = nullptr;
    if (ePaint == this)
        ePaint = nullptr;
}

void TePaint::FormCreate()
{
    initPaintResources();
    workDir_ = QDir::currentPath();
    scaleX_ = 1.0;
    // A negative y scale makes devY add world y, so y grows downward as on the device;
    // setPrinterScale with yUp 1 makes the scale positive, and y then grows upward.
    scaleY_ = -1.0;
    layerName_.clear();
    dxfMode_ = 0;
    textOffset_ = 1.0;
    fixedFontSize_ = false;
    // A picture that fails to load stays null, and drawSymbol then skips its symbol.
    imgKigouCd_ = QImage(QStringLiteral(":/paint/kigou_cd.xpm"));
    imgKigouLx1_ = QImage(QStringLiteral(":/paint/kigou_lx1.xpm"));
    imgKigouLx2_ = QImage(QStringLiteral(":/paint/kigou_lx2.xpm"));
}

// ---------------------------------------------------------------------------
// Binding and scale

void TePaint::setCanvas(kv::PaintCanvas* c)
{
    // The binding goes both ways: the canvas learns its context so that its destructor or finish
    // can unbind it. Passing nullptr drops only this side.
    canvas_ = c;
    if (c)
        c->boundTo_ = this;
    calcScreenScale();
}

void TePaint::calcScreenScale()
{
    // Screen pictures are fixed at 96 pixels per inch.
    screenScale_ = kv::ImageCanvas::screenPixelsPerInch * 0.041152263374485595;
}

void TePaint::setScale(double sx, double sy)
{
    scaleX_ = sx;
    scaleY_ = sy;
    // A unit scale of exactly 1 marks screen mode, which getUnitsPerPixel checks.
    unitScale_ = 1.0;
    // Example: sy = -2.7 gives a font scale of 2; the text scale is reset to 1.
    fontScale_ = std::abs(double(kv::truncToInt(sy)));
    textScale_ = 1.0;
}

void TePaint::setPrinterScale(double s, int yUp)
{
    // Without a canvas the screen resolution is assumed, so this must be called after setCanvas
    // for a printer's resolution to be used.
    const int dpi = canvas_ ? canvas_->pixelsPerInch() : kv::ImageCanvas::screenPixelsPerInch;
    const double k = dpi * 0.03937007874015748;
    unitScale_ = k;
    scaleX_ = s * k;
    // A yUp of 1 keeps the y scale positive, so y grows upward; any other value makes y grow
    // downward like the device.
    scaleY_ = yUp == 1 ? s * k : -s * k;
    fontScale_ = s;
}

void TePaint::setTextScale(double t)
{
    textScale_ = t;
}

void TePaint::setOrigin(double a, double b, double c, double d)
{
    // The first pair is scaled by the unit scale and the second by the world scale. Example: with
    // unit scale 1 and scales 2 and -2, setOrigin(10, 20, 3, 4) gives origin (16, 12).
    originX_ = a * unitScale_ + c * scaleX_;
    originY_ = b * unitScale_ + d * scaleY_;
}

double TePaint::getUnitsPerPixel() const
{
    // In screen mode the world-to-pixel scale alone gives the answer; otherwise it is corrected by
    // the unit scale over the screen scale.
    if (unitScale_ == 1.0)
        return 1.0 / scaleX_;
    return (1.0 / scaleX_) * (unitScale_ / screenScale_);
}

int TePaint::devX(double v) const
{
    // Example: scale 2 and origin 10 put x = 3 at pixel 16.
    return itrunc(v * scaleX_ + originX_);
}

int TePaint::devY(double v) const
{
    // Example: origin 100 and a y scale of 2 put y = 10 at row 80; with a y scale of -2 it lands
    // at row 120.
    return itrunc(originY_ - v * scaleY_);
}

int TePaint::toDeviceX(double x) const
{
    return devX(x);
}

int TePaint::toDeviceY(double y) const
{
    return devY(y);
}

double TePaint::measureTextWidth(const QString& text) const
{
    // A zero x scale would divide by zero, so it measures 0, as an unbound context does.
    if (!canvas_ || scaleX_ == 0.0)
        return 0.0;
    return onCanvas(canvas_)->textExtent(text).width() / scaleX_;
}

QSize TePaint::textExtentAt(const QString& text, double height) const
{
    if (!canvas_)
        return {};
    // The font size is swapped in only for the measurement and then restored, so the canvas style
    // the figure set stays unchanged.
    kv::CanvasStyle& st = canvas_->style();
    const int kept = st.fontSize;
    st.fontSize = fontSizeFor(height);
    const QSize extent = onCanvas(canvas_)->textExtent(text);
    st.fontSize = kept;
    return extent;
}

void TePaint::setDxfOutput(int mode)
{
    dxfMode_ = mode;
}

void TePaint::setTextOffset(double v)
{
    textOffset_ = v;
}

void TePaint::setFixedFontSize(bool fixed)
{
    fixedFontSize_ = fixed;
}

void TePaint::startFigure()
{
    setTextScale(1.0);
    setTextOffset(1.0);
    setFixedFontSize(false);
    // Order matters: setBrushColour makes a clear brush solid, so setFilled(0) must follow it for
    // the figure to start with no fill but a white brush colour ready.
    setBrushColour(Qt::white);
    setPenColourIndex(7);
    setFilled(0);
    setLineType(0);
    setLineWeight(1);
    setFontName(QStringLiteral("ＭＳ Ｐゴシック"));
    if (canvas_)
        canvas_->style().italic = false;
}

void TePaint::startPage()
{
    setDxfOutput(0);
    // The scale must be set before setOrigin, which multiplies by the unit and world scales it
    // leaves.
    setPrinterScale(1.0, 0);
    setOrigin(0, 0, 0, 0);
    startFigure();
}

// ---------------------------------------------------------------------------
// Pen, brush and font

QColor TePaint::colourOfIndex(int aci)
{
    switch (aci) {
    case 7:
        return QColor(0, 0, 0);
    case 8:
        return QColor(187, 187, 187);
    case 21:
        return QColor(153, 0, 0);
    case 252:
        return QColor(102, 102, 102);
    case 254:
        return QColor(221, 221, 221);
    // Any index not listed, negative ones included, is drawn black.
    default:
        return QColor(0, 0, 0);
    }
}

void TePaint::setPenColourIndex(int aci)
{
    // Pen and brush share one index, so whichever setter ran last gives the colour code the DXF
    // entities write.
    aciColour_ = aci;
    setPenColour(colourOfIndex(aci));
}

void TePaint::setBrushColourIndex(int aci)
{
    aciColour_ = aci;
    setBrushColour(colourOfIndex(aci));
}

void TePaint::setPenColour(const QColor& colour)
{
    if (canvas_)
        canvas_->style().penColor = colour;
}

void TePaint::setBrushColour(const QColor& colour)
{
    if (!canvas_)
        return;
    // Giving a clear brush a colour makes it solid again, as on a GDI canvas.
    canvas_->style().brushColor = colour;
    if (canvas_->style().brushStyle == Qt::NoBrush)
        canvas_->style().brushStyle = Qt::SolidPattern;
}

void TePaint::setFilled(int flag)
{
    if (canvas_)
        canvas_->style().brushStyle = flag != 0 ? Qt::SolidPattern : Qt::NoBrush;
}

void TePaint::setLineWeight(int w)
{
    lineWeight_ = w;
    // Weight 20 draws 2 pixels wide, weights below 10 draw at their own value and the rest at 1: 5
    // gives 5 and 13 gives 1. lineWeight_ keeps the raw weight for the DXF entities.
    if (canvas_)
        canvas_->style().penWidth = w == 20 ? 2 : (w < 10 ? w : 1);
}

void TePaint::setLineType(int t)
{
    // Type 1 is dotted; every other type is continuous, on the canvas and in DXF alike.
    lineTypeName_ = t == 1 ? QStringLiteral("STYLE_11") : QStringLiteral("Continuous");
    if (canvas_)
        canvas_->style().penStyle = t == 1 ? Qt::DotLine : Qt::SolidLine;
}

void TePaint::setFontName(const QString& name)
{
    fontName_ = name;
    if (canvas_)
        canvas_->style().fontName = name;
}

// ---------------------------------------------------------------------------
// Primitives on the canvas

void TePaint::drawLine(double x1, double y1, double x2, double y2)
{
    // In DXF mode the line is written as an entity in world units and never reaches the canvas.
    // handleCounter_ grows first, so each entity gets a fresh hexadecimal handle.
    if (dxfMode_ != 0) {
        appendEntities({
            QStringLiteral("0\r\nLINE"),
            QString::asprintf("5\r\n%x", unsigned(++handleCounter_)),
            QStringLiteral("100\r\nAcDbEntity"),
            QStringLiteral("8\r\n") + layerName_,
            QStringLiteral("330\r\nA"),
            QString::asprintf("370\r\n%d", dxfLineWeight(lineWeight_)),
            QStringLiteral("6\r\n") + lineTypeName_,
            QString::asprintf("62\r\n%d", aciColour_),
            QStringLiteral("100\r\nAcDbLine"),
            QString::asprintf("10\r\n   %.4f", x1),
            QString::asprintf("20\r\n   %.4f", y1),
            QStringLiteral("30\r\n   0.0"),
            QString::asprintf("11\r\n   %.4f", x2),
            QString::asprintf("21\r\n   %.4f", y2),
            QStringLiteral("31\r\n   0.0"),
        });
        return;
    }
    if (canvas_)
        onCanvas(canvas_)->line(QPoint(devX(x1), devY(y1)), QPoint(devX(x2), devY(y2)));
}

void TePaint::drawPolyline(std::span<const double> xs, std::span<const double> ys, int last)
{
    // The point count is bounded by both arrays, so a last that is too large cannot read past
    // either one.
    last = boundedLast(xs, ys, last);
    if (last < 0)
        return;
    if (dxfMode_ != 0) {
        appendEntities({
            QStringLiteral("  0\r\nLWPOLYLINE"),
            QString::asprintf("  5\r\n%x", unsigned(++handleCounter_)),
            QStringLiteral("  100\r\nAcDbEntity"),
            QStringLiteral("  8\r\n") + layerName_,
            QString::asprintf("  370\r\n%d", dxfLineWeight(lineWeight_)),
            QStringLiteral("  6\r\n") + lineTypeName_,
            QString::asprintf("  62\r\n%d", aciColour_),
            QStringLiteral("  100\r\nAcDbPolyline"),
            QString::asprintf("  90\r\n%d", last + 1),
            QStringLiteral("  70\r\n128"),
        });
        // Each vertex is written as an x then a y, after the header's count of last + 1.
        for (int j = 0; j <= last; ++j) {
            appendEntity(QString::asprintf("  10\r\n  %f", xs[j]));
            appendEntity(QString::asprintf("  20\r\n  %f", ys[j]));
        }
        return;
    }
    if (!canvas_)
        return;
    QList<QPoint> points;
    points.reserve(last + 1);
    for (int j = 0; j <= last; ++j)
        points.append(QPoint(devX(xs[j]), devY(ys[j])));
    onCanvas(canvas_)->polyline(points);
}

void TePaint::drawArc(double cx, double cy, double r, double a1, double a2, int widen)
{
    // The angles arrive in radians, as the canvas path's cos and sin use them, and DXF wants
    // degrees.
    if (dxfMode_ != 0) {
        constexpr double degrees = 57.29577951308232;
        appendEntities({
            QStringLiteral("0\r\nARC"),
            QString::asprintf("5\r\n%x", unsigned(++handleCounter_)),
            QStringLiteral("100\r\nAcDbEntity"),
            QStringLiteral("8\r\n") + layerName_,
            QStringLiteral("330\r\nA"),
            QString::asprintf("370\r\n%d", dxfLineWeight(lineWeight_)),
            QStringLiteral("6\r\nContinuous"),
            QString::asprintf("62\r\n%d", aciColour_),
            QStringLiteral("100\r\nAcDbCircle"),
            QString::asprintf("10\r\n   %.4f", cx),
            QString::asprintf("20\r\n   %.4f", cy),
            QStringLiteral("30\r\n   0.0"),
            QString::asprintf("40\r\n   %.4f", r),
            QStringLiteral("100\r\nAcDbArc"),
            QString::asprintf("50\r\n   %.4f", a1 * degrees),
            QString::asprintf("51\r\n   %.4f", a2 * degrees),
        });
        return;
    }
    if (!canvas_)
        return;
    // The box corners are rounded with p after scaling and pushed widen pixels outward on each
    // side.
    const QPoint c1(itrunc(p((cx - r) * scaleX_) + originX_ - widen), itrunc(originY_ - p((cy - r) * scaleY_) + widen));
    const QPoint c2(itrunc(p((cx + r) * scaleX_) + originX_ + widen), itrunc(originY_ - p((cy + r) * scaleY_) - widen));
    // The start and end points lie on rays from the world origin.
    const QPoint s(
        itrunc(p(std::cos(a1) * 2 * r * scaleX_) + originX_), itrunc(originY_ - p(std::sin(a1) * 2 * r * scaleY_)));
    const QPoint e(
        itrunc(p(std::cos(a2) * 2 * r * scaleX_) + originX_), itrunc(originY_ - p(std::sin(a2) * 2 * r * scaleY_)));
    // The points lie twice the radius out, beyond the circle; PainterCanvas::arc uses only their
    // angle as seen from the box's centre.
    onCanvas(canvas_)->arc(c1, c2, s, e);
}

void TePaint::drawRectangle(double x1, double y1, double x2, double y2)
{
    // DXF mode writes no rectangle. The second corner gets one more pixel in x and one less in y
    // than devX and devY would give, widening the GDI box, which excludes its right and bottom
    // edges.
    if (dxfMode_ != 0 || !canvas_)
        return;
    onCanvas(canvas_)->rectangle(
        QPoint(devX(x1), devY(y1)), QPoint(itrunc(x2 * scaleX_ + originX_ + 1), itrunc(originY_ - y2 * scaleY_ - 1)));
}

void TePaint::drawEllipse(double x1, double y1, double x2, double y2)
{
    if (dxfMode_ != 0 || !canvas_)
        return;
    onCanvas(canvas_)->ellipse(
        QPoint(devX(x1), devY(y1)), QPoint(itrunc(x2 * scaleX_ + originX_ + 1), itrunc(originY_ - y2 * scaleY_ - 1)));
}

void TePaint::drawKiguFootprint(const eKigu& kigu)
{
    if (dxfMode_ != 0)
        return;
    const eRect r = kigu.getRect();
    // Kind 1 is drawn as a rectangle and kind 2 as an ellipse; any other kind draws nothing.
    if (kigu.kind == 1)
        drawRectangle(r.left, r.top, r.right, r.bottom);
    else if (kigu.kind == 2)
        drawEllipse(r.left, r.top, r.right, r.bottom);
}

void TePaint::drawPixel(double x, double y, const QColor& colour)
{
    if (dxfMode_ != 0 || !canvas_)
        return;
    onCanvas(canvas_)->pixel(QPoint(devX(x), devY(y)), colour);
}

void TePaint::fillRect(double x1, double y1, double x2, double y2)
{
    if (!canvas_)
        return;
    // The y coordinates round to nearest by adding 0.5 before truncating, and the second corner
    // gains a pixel in x and loses one in y.
    onCanvas(canvas_)->fillRect(QPoint(devX(x1), itrunc(originY_ - y1 * scaleY_ + 0.5)),
        QPoint(devX(x2) + 1, itrunc(originY_ - y2 * scaleY_ + 0.5) - 1));
}

void TePaint::drawSolid(std::span<const double> xs, std::span<const double> ys, int mirror, int i)
{
    const auto n = qsizetype(std::min(xs.size(), ys.size()));
    // Four points from i are needed, so i + 3 must be a valid index of the shorter array.
    if (i < 0 || qsizetype(i) + 3 >= n)
        return;
    // A mirror of 1 negates every x, on the canvas and in DXF alike.
    const double m = mirror == 1 ? -1.0 : 1.0;
    if (dxfMode_ != 0) {
        appendEntities({
            QStringLiteral("0\r\nSOLID"),
            QString::asprintf("5\r\n%x", unsigned(++handleCounter_)),
            QStringLiteral("100\r\nAcDbEntity"),
            QStringLiteral("8\r\n") + layerName_,
            QStringLiteral("6\r\nContinuous"),
            QString::asprintf("62\r\n%d", aciColour_),
            QStringLiteral("100\r\nAcDbTrace"),
            QString::asprintf("10\r\n%f", xs[i] * m),
            QString::asprintf("20\r\n%f", ys[i]),
            QStringLiteral("30\r\n0.0"),
            QString::asprintf("11\r\n%f", xs[i + 1] * m),
            QString::asprintf("21\r\n%f", ys[i + 1]),
            QStringLiteral("31\r\n0.0"),
            QString::asprintf("12\r\n%f", xs[i + 2] * m),
            QString::asprintf("22\r\n%f", ys[i + 2]),
            QStringLiteral("32\r\n0.0"),
            QString::asprintf("13\r\n%f", xs[i + 3] * m),
            QString::asprintf("23\r\n%f", ys[i + 3]),
            QStringLiteral("33\r\n0.0"),
        });
        return;
    }
    if (!canvas_)
        return;
    QList<QPoint> corners;
    // The four points come in zig-zag order, as in a DXF SOLID, so visiting i, i + 1, i + 3, i + 2
    // walks round the quadrilateral.
    for (int k : { i, i + 1, i + 3, i + 2 })
        corners.append(
            QPoint(itrunc(itrunc(xs[k] * m * scaleX_) + originX_), itrunc(originY_ - itrunc(ys[k] * scaleY_))));
    // The pen is turned off so that only the fill shows, then set to solid lines whatever the
    // style was before.
    canvas_->style().penStyle = Qt::NoPen;
    onCanvas(canvas_)->polygon(corners);
    canvas_->style().penStyle = Qt::SolidLine;
}

namespace {

// The head of a black CIRCLE or ARC of weight 5 (the filled shapes' outline).
QStringList dxfCircleItems(const char* kind, unsigned handle, const QString& layer, double cx, double cy, double r)
{
    return {
        QStringLiteral("0\r\n") + QLatin1String(kind),
        QString::asprintf("5\r\n%x", handle),
        QStringLiteral("100\r\nAcDbEntity"),
        QStringLiteral("8\r\n") + layer,
        QStringLiteral("370\r\n5"),
        QStringLiteral("6\r\nContinuous"),
        QStringLiteral("62\r\n7"),
        QStringLiteral("100\r\nAcDbCircle"),
        QString::asprintf("10\r\n%f", cx),
        QString::asprintf("20\r\n%f", cy),
        QString::asprintf("30\r\n%f", 0.0),
        QString::asprintf("40\r\n%f", r),
    };
}

// A black solid HATCH up to its boundary path of @p edges edges.
QStringList dxfHatchOpening(unsigned handle, const QString& layer, int edges)
{
    return {
        QStringLiteral("0\r\nHATCH"),
        QString::asprintf("5\r\n%x", handle),
        QStringLiteral("100\r\nAcDbEntity"),
        QStringLiteral("8\r\n") + layer,
        QStringLiteral("6\r\nContinuous"),
        QStringLiteral("62\r\n7"),
        QStringLiteral("100\r\nAcDbHatch"),
        QStringLiteral("10\r\n0.0"),
        QStringLiteral("20\r\n0.0"),
        QStringLiteral("30\r\n0.0"),
        QStringLiteral("210\r\n0.0"),
        QStringLiteral("220\r\n0.0"),
        QStringLiteral("230\r\n1.0"),
        QStringLiteral("2\r\nSOLID"),
        QStringLiteral("70\r\n1"),
        QStringLiteral("71\r\n1"),
        QStringLiteral("91\r\n1"),
        QStringLiteral("92\r\n1"),
        QString::asprintf("93\r\n%d", edges),
    };
}

// What follows a HATCH's edges: the source-object count, style, pattern and seed point.
QStringList dxfHatchClosing()
{
    return {
        QStringLiteral("97\r\n1"),
        QStringLiteral("330\r\n30"),
        QStringLiteral("75\r\n0"),
        QStringLiteral("76\r\n1"),
        QStringLiteral("98\r\n1"),
        QStringLiteral("10\r\n0.0"),
        QStringLiteral("20\r\n0.0"),
    };
}

} // namespace

void TePaint::drawFilledCircle(double cx, double cy, double r)
{
    if (dxfMode_ != 0) {
        // Two handles are taken: h for the circle outline and h + 1 for the hatch that fills it.
        const unsigned h = unsigned(++handleCounter_);
        ++handleCounter_;
        appendEntities(dxfCircleItems("CIRCLE", h, layerName_, cx, cy, r));
        appendEntities(dxfHatchOpening(h + 1, layerName_, 1)
            + QStringList {
                QStringLiteral("72\r\n2"),
                QString::asprintf("10\r\n%f", cx),
                QString::asprintf("20\r\n%f", cy),
                QString::asprintf("40\r\n%f", r),
                QString::asprintf("50\r\n%f", 0.0),
                QString::asprintf("51\r\n%f", 360.0),
                QStringLiteral("73\r\n0"),
            }
            + dxfHatchClosing());
        return;
    }
    if (!canvas_)
        return;
    // The brush stays black after the call.
    setBrushColour(Qt::black);
    onCanvas(canvas_)->ellipse(QPoint(devX(cx - r), devY(cy - r)),
        QPoint(itrunc((cx + r) * scaleX_ + originX_ + 1), itrunc(originY_ - (cy + r) * scaleY_ - 1)));
}

void TePaint::drawFilledSector(double cx, double cy, double r, double a1, double a2)
{
    if (dxfMode_ != 0) {
        const unsigned h = unsigned(++handleCounter_);
        ++handleCounter_;
        appendEntities(dxfCircleItems("ARC", h, layerName_, cx, cy, r)
            + QStringList {
                QStringLiteral("100\r\nAcDbArc"),
                QString::asprintf("50\r\n%f", a1),
                QString::asprintf("51\r\n%f", a2),
            });
        appendEntities(dxfHatchOpening(h + 1, layerName_, 3)
            + QStringList {
                QStringLiteral("72\r\n2"),
                QString::asprintf("10\r\n%f", cx),
                QString::asprintf("20\r\n%f", cy),
                QString::asprintf("40\r\n%f", r),
                QString::asprintf("50\r\n%f", a1),
                QString::asprintf("51\r\n%f", a2),
                QStringLiteral("73\r\n1"),
                QStringLiteral("72\r\n1"),
                QString::asprintf("10\r\n%f", cx - r),
                QString::asprintf("20\r\n%f", cy),
                QString::asprintf("11\r\n%f", cx),
                QString::asprintf("21\r\n%f", cy),
                QStringLiteral("72\r\n1"),
                QString::asprintf("10\r\n%f", cx),
                QString::asprintf("20\r\n%f", cy),
                QString::asprintf("11\r\n%f", cx + r),
                QString::asprintf("21\r\n%f", cy),
            }
            + dxfHatchClosing());
        return;
    }
    if (!canvas_)
        return;
    // The sector is drawn as a black disc, and half of it is then covered by a white band two
    // pixels wider than the disc on each side.
    const double ox = itrunc(originX_);
    const double oy = itrunc(originY_);
    setBrushColour(Qt::black);
    setPenColour(Qt::black);
    onCanvas(canvas_)->ellipse(QPoint(itrunc(ox + (cx - r) * scaleX_), itrunc(oy - (cy - r) * scaleY_ + 1)),
        QPoint(itrunc(ox + (cx + r) * scaleX_ + 1), itrunc(oy - (cy + r) * scaleY_)));
    setBrushColour(Qt::white);
    const int left = itrunc(ox + (cx - r) * scaleX_ - 2);
    const int right = itrunc(ox + (cx + r) * scaleX_ + 2);
    // An a1 of 0 covers the band from cy to cy - r and keeps the half toward cy + r; any other a1
    // covers the band toward cy + r. The brush is left white.
    if (a1 == 0.0)
        onCanvas(canvas_)->fillRect(
            QPoint(left, itrunc(oy - cy * scaleY_ + 1)), QPoint(right, itrunc(oy - (cy - r) * scaleY_ + 1)));
    else
        onCanvas(canvas_)->fillRect(
            QPoint(left, itrunc(oy - cy * scaleY_)), QPoint(right, itrunc(oy - (cy + r) * scaleY_ - 1)));
}

// ---------------------------------------------------------------------------
// Text

int TePaint::fontSizeFor(double height) const
{
    // Example: height 3.5, font scale 2 and text scale 1 give 7; with a fixed font size, the
    // height alone gives 3.
    return fixedFontSize_ ? itrunc(height) : itrunc(height * fontScale_ * textScale_);
}

void TePaint::drawTextAt(double x, double y, double height, int attachment, const QString& text)
{
    placeText(0, x, y, height, attachment, text);
}

void TePaint::drawTextOnWhiteAt(double x, double y, double height, int attachment, const QString& text)
{
    placeText(1, x, y, height, attachment, text);
}

void TePaint::placeText(int box, double x, double y, double height, int attachment, const QString& text)
{
    // Modes 0 and 2 paint text on the canvas, and other modes write it as MText. In mode 2 the
    // primitives go to DXF while the texts are painted.
    if (dxfMode_ == 0 || dxfMode_ == 2)
        drawCanvasText(box, x, y, attachment, height, text);
    else
        writeMText(x, y, height, attachment, text);
}

void TePaint::drawText(const QString& text, double x, double y, double height, int attachment)
{
    // The arguments are only reordered into drawTextAt's order.
    drawTextAt(x, y, height, attachment, text);
}

QPoint TePaint::textTopLeft(int ax, int ay, QSize extent, int attachment) const
{
    // The nine attachments form a 3 × 3 grid around the anchor: 1 to 3 put the text below it, 4 to
    // 6 centre it vertically and 7 to 9 put it above. Within each row the text lies right of,
    // centred on or left of the anchor. The horizontal gap is 1 pixel and the vertical one is
    // textOffset_.
    const int gx = 1;
    const int gy = itrunc(textOffset_);
    const int tw = extent.width();
    const int th = extent.height();
    switch (attachment) {
    case 1:
        return QPoint(ax + gx, ay + gy);
    case 2:
        return QPoint(ax - tw / 2, ay + gy);
    case 3:
        return QPoint(ax - tw - gx, ay + gy);
    case 4:
        return QPoint(ax + gx, ay - th / 2);
    case 5:
        return QPoint(ax - tw / 2, ay - th / 2);
    case 6:
        return QPoint(ax - tw - gx, ay - th / 2);
    case 7:
        return QPoint(ax + gx, ay - th - gy);
    case 8:
        return QPoint(ax - tw / 2, ay - th - gy);
    case 9:
        return QPoint(ax - tw - gx, ay - th - gy);
    // Example: anchor (100, 50), extent 40 × 12 and offset 1 give (80, 44) for attachment 5 and
    // (59, 37) for 9; any other value puts the top left on the anchor with no gap.
    default:
        return QPoint(ax, ay);
    }
}

QRect TePaint::textBox(double x, double y, double height, int attachment, const QString& text) const
{
    if (!canvas_)
        return {};
    const QSize extent = textExtentAt(text, height);
    // This is the same placement drawCanvasText uses, without drawing, so callers can find where a
    // text will fall.
    return QRect(textTopLeft(devX(x), devY(y), extent, attachment), extent);
}

void TePaint::drawCanvasText(int box, double x, double y, int attachment, double height, const QString& text)
{
    if (!canvas_)
        return;
    const int ax = devX(x);
    const int ay = devY(y);
    // Unlike in textExtentAt, the font size is left set on the style, so the text call below uses
    // the size it was measured at.
    canvas_->style().fontSize = fontSizeFor(height);
    const QSize extent = onCanvas(canvas_)->textExtent(text);
    const int tw = extent.width();
    const int th = extent.height();
    const QPoint topLeft = textTopLeft(ax, ay, extent, attachment);
    kv::CanvasStyle& st = canvas_->style();
    // Box mode first paints a white-filled, white-outlined rectangle under the text, then restores
    // the pen colour; the brush stays white.
    if (box == 1) {
        const QColor pen = st.penColor;
        st.penColor = Qt::white;
        st.brushColor = Qt::white;
        st.brushStyle = Qt::SolidPattern;
        onCanvas(canvas_)->rectangle(topLeft, topLeft + QPoint(tw, th));
        st.penColor = pen;
    } else {
        st.brushStyle = Qt::NoBrush;
    }
    onCanvas(canvas_)->text(topLeft, text, QPoint(ax, ay), attachment);
    // Either way the brush ends solid, undoing the clear brush used for plain text.
    st.brushStyle = Qt::SolidPattern;
}

// ---------------------------------------------------------------------------
// Pictures

void TePaint::drawBitmap(double x, double y, double width, const QImage& picture)
{
    if (!canvas_ || picture.isNull())
        return;
    // y marks the bottom edge: the picture is drawn from y0 - h down to y0.
    const int x0 = itrunc(itrunc(x * scaleX_) + originX_);
    const int y0 = itrunc(originY_ - itrunc(y * scaleY_));
    const int w = itrunc(width * scaleX_);
    const int h = itrunc(w / (double(picture.height()) / picture.width()));
    onCanvas(canvas_)->image(QPoint(x0, y0 - h), QPoint(x0 + w, y0), picture);
}

void TePaint::drawSymbol(double x, double y, double width, const QString& name)
{
    if (dxfMode_ != 0) {
        // In DXF mode only an INSERT of the block *U0 on layer waku is written, and CD gets its
        // own offset.
        const bool cd = name == QLatin1String("CD");
        const double px = cd ? 12.95 : 0.0;
        const double py = cd ? y - 16.5 : y;
        appendEntities({
            QStringLiteral("0\r\nINSERT"),
            QString::asprintf("5\r\n%x", unsigned(++handleCounter_)),
            QStringLiteral("330\r\nA"),
            QStringLiteral("100\r\nAcDbEntity"),
            QStringLiteral("8\r\nwaku"),
            QStringLiteral("100\r\nAcDbBlockReference"),
            QStringLiteral("2\r\n*U0"),
            QString::asprintf("10\r\n   %.2f", px),
            QString::asprintf("20\r\n   %.2f", py),
            QStringLiteral("30\r\n   0.0"),
        });
        return;
    }
    if (!canvas_)
        return;
    const QImage* picture = nullptr;
    if (name == QLatin1String("CD"))
        picture = &imgKigouCd_;
    else if (name == QLatin1String("Lx1"))
        picture = &imgKigouLx1_;
    else if (name == QLatin1String("Lx2"))
        picture = &imgKigouLx2_;
    // Names other than CD, Lx1 and Lx2, and pictures that failed to load, draw nothing.
    if (!picture || picture->isNull())
        return;
    const int x0 = itrunc(originX_) + itrunc(x * scaleX_);
    const int y0 = itrunc(originY_) - itrunc(y * scaleY_);
    const int w = itrunc(width * scaleX_);
    // The height keeps the picture's proportions: a 60 × 40 picture drawn 30 pixels wide is 20
    // high.
    const int h = itrunc(double(w) * picture->height() / picture->width());
    onCanvas(canvas_)->image(QPoint(x0, y0 - h), QPoint(x0 + w, y0), *picture);
}

bool TePaint::saveJpeg(const QImage& picture, const QString& fileName)
{
    // A null picture or a failed encoding gives no bytes. Either that or an empty file name is
    // reported to the user, and a failed write shows saveBytes's own message.
    const QByteArray bytes = picture.isNull() ? QByteArray() : kv::encodeJpeg(picture, 100);
    if (bytes.isEmpty() || fileName.isEmpty()) {
        kv::tellUser(QStringLiteral("ファイルに保存できませんでした\r\n%1").arg(QDir::toNativeSeparators(fileName)));
        return false;
    }
    const kv::SaveResult result = kv::saveBytes(fileName, bytes);
    if (!result.ok)
        kv::tellUser(result.message);
    return result.ok;
}
