// SPDX-License-Identifier: GPL-3.0-or-later
// The isolux diagram window.
#include "charts/fmLxLine.h"
#include "charts/textFit.h"

#include "charts/chartPicture.h"
#include "charts/lxGeometry.h"
#include "core/haikouTool.h"
#include "core/paint/tePaint.h"
#include "platform/core/numbers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/plainText.h"

#include <QFileInfo>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

TfmLxLine* fmLxLine = nullptr;

namespace {

using namespace lxchart;

// Radians per degree, for the tangent of half a beam angle.
constexpr double kDegree = std::numbers::pi / 180.0;
const QString kCentury = QStringLiteral("Century Gothic");
const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kDegreeSign = QStringLiteral("°");
constexpr double kTextTop = 7.7;
// The picture's left edge lies kLeftMargin chart units left of the origin set in setOrigin, and
// drawLeftLabel uses it as the limit a label must not cross.
constexpr double kLeftMargin = 17.3;

/**
 * A beam-width label right of the picture's left edge: a wide one (five
 * digits in brackets) is written smaller rather than cut at the edge.
 */
void drawLeftLabel(double x, double y, double height, int attachment, const QString& text)
{
    // The loop shrinks the height by 5% while the text box starts left of that edge. After 60
    // steps the height is at most about 0.046 of its start, and the text is then drawn whether or
    // not it fits.
    const int edge = ePaint->toDeviceX(-kLeftMargin);
    for (int i = 0; i < 60 && ePaint->textBox(x, y, height, attachment, text).left() < edge; ++i)
        height *= 0.95;
    ePaint->drawTextAt(x, y, height, attachment, text);
}

} // namespace

TfmLxLine::TfmLxLine(QWidget* parent)
    : QWidget(parent)
{
    // Only the first window becomes the global one; windows made later leave it alone.
    if (!fmLxLine)
        fmLxLine = this;
    imgLx = new ChartPicture(this);
    imgLx->move(10, 10);
    btnSaveImg = new QPushButton(QStringLiteral("画像出力"), this);
    PopupMenu1 = new QMenu(this);
    pmenA1 = PopupMenu1->addAction(QStringLiteral("A1"));
    pmenA2 = PopupMenu1->addAction(QStringLiteral("A2"));
    pmenB1 = PopupMenu1->addAction(QStringLiteral("B1"));
    pmenB2 = PopupMenu1->addAction(QStringLiteral("B2"));
    // A right click opens the A1..B2 menu at the clicked point, mapped to screen coordinates.
    setContextMenuPolicy(Qt::CustomContextMenu);
    connect(this, &QWidget::customContextMenuRequested, this,
        [this](const QPoint& at) { PopupMenu1->popup(mapToGlobal(at)); });
    connect(pmenA1, &QAction::triggered, this, &TfmLxLine::pmenA1Click);
    connect(pmenA2, &QAction::triggered, this, &TfmLxLine::pmenA2Click);
    connect(pmenB1, &QAction::triggered, this, &TfmLxLine::pmenB1Click);
    connect(pmenB2, &QAction::triggered, this, &TfmLxLine::pmenB2Click);
    connect(btnSaveImg, &QPushButton::clicked, this, &TfmLxLine::btnSaveImgClick);
}

TfmLxLine::~TfmLxLine()
{
    // The global is cleared only if it points at this window, so closing a later window keeps the
    // first one reachable.
    if (fmLxLine == this)
        fmLxLine = nullptr;
}

int TfmLxLine::productType() const
{
    // Without a product the type is 1 (A2), the field's default.
    return lxHinban ? typeOf(lxHinban->lxChartCode) : 1;
}

void TfmLxLine::setTypeFields()
{
    const LxType& t = typeData(lxType);
    // Every drawing copies the current type's layout into these fields first, because the menu or
    // a print can change lxType between draws.
    rowCount = t.rowCount;
    direction = t.direction;
    rowStep = t.rowStep;
    topOffset = t.topOffset;
}

double TfmLxLine::flux() const
{
    return lxHinban ? lxHinban->calcLuminaireFlux() : 0.0;
}

int TfmLxLine::chooseIsoluxLevels() const
{
    // Without the engine the maximum intensity counts as 0, so the levels depend on the flux
    // alone.
    return chooseLevelStart(lxType, flux(), eHaikou ? eHaikou->calcMaxIntensity() : 0.0);
}

double TfmLxLine::level(int k) const
{
    // The index is clamped to the series, so near its end several of the five levels repeat the
    // last value.
    return kLevels[static_cast<size_t>(std::clamp(levelStart + k, 0, static_cast<int>(kLevels.size()) - 1))];
}

std::array<double, TfmLxLine::kMaxRows> TfmLxLine::axisIlluminances() const
{
    // Depth i+1 is (i+1)·rowStep metres; with rowStep 2 and four rows the planes lie at 2, 4, 6
    // and 8 m, all evaluated in one call at point (0, 0).
    const size_t rows = static_cast<size_t>(std::clamp(rowCount, 0, kMaxRows));
    std::array<double, kMaxRows> depths {};
    for (size_t i = 0; i < rows; ++i)
        depths[i] = static_cast<double>(i + 1) * rowStep;
    std::array<double, kMaxRows> e {};
    if (eHaikou)
        eHaikou->calcPointIlluminanceColumn(
            0, 0, std::span<const double>(depths.data(), rows), flux(), 0, std::span<double>(e.data(), rows));
    return e;
}

void TfmLxLine::setLxLineHinban(hinbanData& product)
{
    // Only a pointer is kept, so the product must outlive the window. The distribution is loaded
    // here, before any drawing uses it.
    lxHinban = &product;
    if (eHaikou)
        eHaikou->loadDistribution(product);
    setWindowTitle(kv::plainWindowTitle(QStringLiteral("等照度曲線 [") + product.hinban + QStringLiteral("]")));
}

void TfmLxLine::setLxLineWidth(int width)
{
    // The type is reset to the product's own, which replaces a type picked earlier from the menu.
    lxScale = width * kWidthToScale;
    lxType = productType();
    drawLxLine();
}

void TfmLxLine::drawLxLine()
{
    setTypeFields();
    // The width is the chart width times the scale, rounded, plus 10 pixels. A four-row diagram is
    // 27.8 chart units tall, and each further row adds kCell.
    const int width = kv::truncToInt(lxScale * kPictureWidth + 0.5) + 10;
    const int height = kv::truncToInt(((rowCount - 4) * kCell + 27.8) * lxScale);
    imgLx->setPictureSize(width, height);
    // The window holds the picture with its offset on both sides, plus 40 pixels below it for the
    // save button.
    setFixedSize(imgLx->width() + 2 * imgLx->x(), imgLx->y() + height + 40);
    btnSaveImg->move(imgLx->x(), imgLx->y() + height + 10);
    {
        // The block ends the canvas's life before update() repaints the picture.
        kv::ImageCanvas canvas(imgLx->image());
        drawLxLineOn(canvas);
    }
    imgLx->update();
}

void TfmLxLine::drawLxLineOn(kv::PaintCanvas& canvas)
{
    if (!ePaint)
        return;
    setTypeFields();
    levelStart = chooseIsoluxLevels();
    ePaint->setCanvas(&canvas);
    ePaint->startFigure();
    ePaint->setScale(lxScale, lxScale);
    // The figure is placed by the type's topOffset, but the texts by the fixed kTextTop, so the
    // text positions do not move with the type.
    ePaint->setOrigin(0, 0, kLeftMargin, topOffset);
    drawFigure();
    ePaint->setOrigin(0, 0, kLeftMargin, kTextTop);
    drawLxTexts();
}

void TfmLxLine::drawLxLineAt(double x, double y, double width, int shift)
{
    if (!ePaint)
        return;
    // The page scale goes to the drawing context only: the window keeps its
    // screen scale for the next redraw of its picture.
    lxType = productType();
    setTypeFields();
    levelStart = chooseIsoluxLevels();
    // Only with shift 1 and exactly eight rows does the diagram move up, by 16.4 chart units
    // converted to millimetres.
    if (shift == 1 && rowCount == 8)
        y -= width * 16.4 / kPictureWidth;
    ePaint->startFigure();
    // One chart unit becomes width/kPictureWidth millimetres, so the diagram fills exactly the
    // requested width.
    ePaint->setPrinterScale(width / kPictureWidth, 1);
    ePaint->setTextScale(3.6);
    ePaint->setOrigin(x, y, kLeftMargin, topOffset);
    drawFigure();
    ePaint->setOrigin(x, y, kLeftMargin, kTextTop);
    drawLxTexts();
}

void TfmLxLine::drawFigure()
{
    // drawLxAxis switches the text offset to -1 for its left labels and back to 1, so the figure
    // always starts from 1.
    ePaint->setTextOffset(1.0);
    drawLxGrid();
    // Without a product only the empty grid is drawn; drawLxTexts also returns early in that case.
    if (!lxHinban)
        return;
    // The beam lines go under the axis's illuminance labels, which hide them where they cross.
    drawLxBeamLines();
    drawLxAxis();
    drawIsoluxLines();
    drawLxHalfAngle();
    if (lxHinban->getSymmetryType() > 1)
        drawLxSymbol();
}

void TfmLxLine::drawLxGrid()
{
    const double d = direction;
    const double bottom = rowCount * kCell * d;
    ePaint->setBrushColourIndex(254);
    ePaint->setFilled(1);
    // Every other row is shaded, from row 1 to row 2, 3 to 4 and so on. With five rows the bands
    // are 1-2 and 3-4, and row 5 stays plain. Multiplying by direction puts the rows below or
    // above the luminaire.
    for (int a = 1; a < rowCount; a += 2) {
        const double xs[4] = { -kGridHalfWidth, kGridHalfWidth, -kGridHalfWidth, kGridHalfWidth };
        const double ys[4] = { a * kCell * d, a * kCell * d, (a + 1) * kCell * d, (a + 1) * kCell * d };
        ePaint->drawSolid(xs, ys, 0, 0);
    }
    ePaint->setPenColourIndex(8);
    ePaint->setLineWeight(15);
    ePaint->setLineType(0);
    for (double x : { -8.2, -4.1, 0.0, 4.1, 8.2 })
        ePaint->drawLine(x, 0, x, bottom);
    ePaint->setPenColourIndex(7);
    ePaint->setLineWeight(18);
    // The top and bottom edges use a heavier pen than the inner vertical lines.
    ePaint->drawLine(-kGridHalfWidth, 0, kGridHalfWidth, 0);
    ePaint->drawLine(-kGridHalfWidth, bottom, kGridHalfWidth, bottom);
}

void TfmLxLine::drawLxAxis()
{
    const hinbanData& p = *lxHinban;
    const int d = direction;
    const int symmetry = p.getSymmetryType();
    const double a0 = p.halfAngles[1];
    const double a90 = p.halfAngles[2];
    ePaint->setFontName(kGothic);
    ePaint->setPenColourIndex(7);
    ePaint->drawTextAt(-12.5, 0, 1.159, 6, QStringLiteral("φ"));
    // The rotation is reset so that axisIlluminances evaluates the luminaire unrotated.
    if (eHaikou)
        eHaikou->setLuminaireRotation(0, 0, 0);
    const auto below = axisIlluminances();
    for (int i = 1; i <= rowCount; ++i) {
        const bool last = i == rowCount;
        const double yi = i * kCell * d;
        const double di = i * rowStep;
        ePaint->drawTextAt(12.7, yi, 1.19, last ? 4 - 3 * d : 4, kv::formatFloat(QStringLiteral("0"), di));
        ePaint->setTextOffset(-1.0);
        int attachment = last ? 6 - 3 * d : 6;
        if (symmetry == 2) {
            // The spot width in millimetres is 2·tan(angle/2)·depth·1000. For 30° at 2 m this
            // gives 2·0.2679·2·1000 ≈ 1072 before roundLxLabel.
            const double w90 = roundLxLabel(std::tan(a90 / 2 * kDegree) * 2 * di * 1000);
            drawLeftLabel(-12.6, yi, 1.19, 3, kv::formatFloat(QStringLiteral("(0)"), w90));
            // With two planes the 90° width, in brackets, takes attachment 3, and the 0° width
            // switches to attachment 9, so the two labels stack instead of overlapping.
            attachment = 9;
        }
        const double w = roundLxLabel(std::tan(a0 / 2 * kDegree) * 2 * di * 1000);
        drawLeftLabel(-12.6, yi, 1.19, attachment, kv::formatFloat(QStringLiteral("0"), w));
        ePaint->setTextOffset(1.0);
        const double e = roundLxLabel(below[static_cast<size_t>(i - 1)]);
        // The illuminance label sits beside half the spot width, at a position chosen by the type.
        const double xe = lxLabelX(w / 2, lxType);
        ePaint->drawTextOnWhiteAt(xe, yi, 1.35, last && d > 0 ? 3 : 9, kv::formatFloat(QStringLiteral("0"), e));
        ePaint->setPenColourIndex(7);
        // A label more than 0.5 left of the axis gets a leader line from the axis point to it.
        if (xe < -0.5)
            ePaint->drawLine(0, yi, xe + 0.8, yi + 0.945);
        // Every row but the last gets a dot; the last one gets the half disc below, turned into
        // the grid according to direction.
        if (!last)
            ePaint->drawFilledCircle(0, yi, 0.25);
    }
    const double end = rowCount * kCell * d;
    if (d < 0)
        ePaint->drawFilledSector(0, end, 0.25, 0, 180);
    else
        ePaint->drawFilledSector(0, end, 0.25, 180, 360);
}

void TfmLxLine::drawIsoluxLines()
{
    ePaint->setLineWeight(15);
    const bool twoPlanes = lxHinban->getSymmetryType() == 2;
    for (int k = 0; k < 5; ++k) {
        // For two-plane products each level is drawn twice: first the 90° plane dashed in pen 7,
        // then the 0° plane solid in pen 21 on top of it.
        if (twoPlanes) {
            ePaint->setPenColourIndex(7);
            ePaint->setLineType(1);
            drawIsoluxLine(level(k), 90);
        }
        ePaint->setPenColourIndex(21);
        ePaint->setLineType(0);
        drawIsoluxLine(level(k), 0);
    }
}

void TfmLxLine::drawIsoluxLine(double e, int plane)
{
    if (!eHaikou)
        return;
    // Each run of points from isoluxRuns is split into x and y arrays, the form drawPolyline
    // takes.
    for (const auto& run : isoluxRuns(eHaikou->getIntensityRow(plane), flux(), e, lxType)) {
        std::vector<double> xs, ys;
        for (const QPointF& p : run) {
            xs.push_back(p.x());
            ys.push_back(p.y());
        }
        ePaint->drawPolyline(xs, ys, static_cast<int>(run.size()) - 1);
    }
}

void TfmLxLine::drawLxBeamLines()
{
    const double h = rowCount * kCell;
    // A beam line runs to depth h at x = tan(angle/2)·h. If that passes the grid's half-width, it
    // stops at the grid's side instead, at y = halfWidth/tan.
    const auto end = [h](double angle) {
        const double t = std::tan(angle / 2 * kDegree);
        double xa = t * h;
        double ya = h;
        if (xa > kGridHalfWidth) {
            xa = kGridHalfWidth;
            ya = kGridHalfWidth / t;
        }
        return QPointF(xa, ya);
    };
    ePaint->setLineWeight(15);
    if (lxHinban->getSymmetryType() == 2) {
        const QPointF e90 = end(lxHinban->halfAngles[2]);
        ePaint->setPenColourIndex(7);
        ePaint->setLineType(1);
        ePaint->drawLine(0, 0, -e90.x(), e90.y() * direction);
    }
    const QPointF e0 = end(lxHinban->halfAngles[1]);
    ePaint->setPenColourIndex(21);
    ePaint->setLineType(0);
    // Beam lines are drawn to the left of the axis only, mirrored by direction for the depth.
    ePaint->drawLine(0, 0, -e0.x(), e0.y() * direction);
}

void TfmLxLine::drawLxHalfAngle()
{
    // The half-angle text sits above or below the origin according to direction.
    const double y0 = direction < 0 ? -2.53 : 0.3;
    ePaint->setFontName(kGothic);
    ePaint->setPenColourIndex(7);
    const QString first = QString::number(lxHinban->halfAngles[1]) + kDegreeSign;
    // It stands at the grid's edge line, which a small picture's rounding brings onto it: on a white box.
    ePaint->drawTextOnWhiteAt(-12.2, y0, 1.86, 7, first);
    if (lxHinban->getSymmetryType() == 2) {
        // Measured in the font the first text was written in; the second
        // starts where the first ends, so that its "x" stays clear of the "°".
        const double w1 = ePaint->measureTextWidth(first);
        ePaint->drawTextAt(
            -12.2 + w1, y0, 1.116, 7, QStringLiteral("x") + QString::number(lxHinban->halfAngles[2]) + kDegreeSign);
    }
}

void TfmLxLine::drawLxSymbol()
{
    // Types 0 and 2 put the Lx1 symbol at the far end of the depth axis; the others put Lx2 near
    // the origin.
    if (lxType == 0 || lxType == 2)
        ePaint->drawSymbol(8.4, rowCount * kCell * direction + 0.4, 3.8, QStringLiteral("Lx1"));
    else
        ePaint->drawSymbol(8.4, 0.4, 3.8, QStringLiteral("Lx2"));
}

void TfmLxLine::drawLxTexts()
{
    if (!lxHinban)
        return;
    const hinbanData& p = *lxHinban;
    const double s = rowStep;
    const double y = -rowCount * kCell;
    ePaint->setPenColourIndex(7);
    ePaint->setFontName(kGothic);
    // A long lamp name (from an IES file) is written smaller: the first line
    // ends at the grid's right edge, the second before the flux label.
    const QString fluxLabel = QStringLiteral("光源光束");
    ePaint->setFontName(kCentury);
    // The flux label's width is measured in Century at height 0.9 and divided by scaleX to get
    // chart units. It counts as 0 when the scale is not positive, which avoids dividing by zero.
    const double labelWidth
        = ePaint->scaleX() > 0 ? ePaint->textExtentAt(fluxLabel, 0.9).width() / ePaint->scaleX() : 0;
    ePaint->setFontName(kGothic);
    // The Japanese lamp name must fit the 28.9 units between x = -16.3 and 12.6.
    ePaint->drawTextAt(-16.3, 6.5, kv::fitTextHeight(p.lampNameJp, 1.48, 12.6 + 16.3), 1, p.lampNameJp);
    const QString lamp = p.formatLampText(QStringLiteral("lx_A"));
    // The second line has 24.7 units less the label width and a 0.3 gap; with a label 4 units wide
    // it gets 20.4.
    ePaint->drawTextAt(-12.3, 4.1, kv::fitTextHeight(lamp, 1.19, 12.4 - labelWidth - 0.3 + 12.3), 1, lamp);
    ePaint->setFontName(kCentury);
    ePaint->drawTextAt(12.4, 1.9, 0.9, 9, fluxLabel);
    ePaint->drawTextAt(12.4, 1.9, 0.9, 3, kv::formatFloat(QStringLiteral("0lm"), flux()));
    ePaint->drawTextAt(12.6, -(rowCount * kCell + 2), 1.02, 3, p.makeLxImageName());
    ePaint->setFontName(kGothic);
    ePaint->drawTextAt(0, y, 1.05, 2, QStringLiteral("0"));
    // The column labels show multiples of rowStep at 0, ±kCell and ±2·kCell, and 3·rowStep at the
    // grid's edges, where the right one adds "m". With rowStep 2 they read 0, 2, 4 and 6m.
    for (int c = 1; c <= 2; ++c) {
        const QString t = kv::formatReal(c * s);
        ePaint->drawTextAt(c * kCell, y, 1.05, 2, t);
        ePaint->drawTextAt(-c * kCell, y, 1.05, 2, t);
    }
    ePaint->drawTextAt(kGridHalfWidth, y, 1.05, 2, kv::formatReal(3 * s) + QStringLiteral("m"));
    ePaint->drawTextAt(-kGridHalfWidth, y, 1.05, 1, kv::formatReal(3 * s));
    ePaint->drawTextAt(0, 0, 0.968, 8, QStringLiteral("lx"));
    for (int k = 0; k < 5; ++k) {
        // When direction is negative the levels are listed in reverse order.
        const double v = direction < 0 ? level(4 - k) : level(k);
        // The levels stand where the widest isolux lines run: on white boxes,
        // with a margin of white before the digits where a line ends.
        const QString text = kv::formatReal(v);
        // Each level stands 0.93·1.2 below the one before, a line spacing of 1.2 text heights,
        // starting 0.3 below the origin.
        const double at = -(k * 0.93 * 1.2 + 0.3);
        whitenBefore(ePaint->textBox(12.2, at, 0.93, 3, text));
        ePaint->drawTextOnWhiteAt(12.2, at, 0.93, 3, text);
    }
}

void TfmLxLine::whitenBefore(const QRect& box)
{
    kv::PaintCanvas* canvas = ePaint->canvas();
    // Nothing is whitened without a canvas, for an empty box, or when dxfMode is not 0.
    if (!canvas || box.isEmpty() || ePaint->dxfMode() != 0)
        return;
    kv::CanvasStyle& style = canvas->style();
    // The style is saved and restored around the white fill, so the white pen and brush do not
    // carry over into the text drawn next.
    const kv::CanvasStyle kept = style;
    style.penColor = Qt::white;
    style.brushColor = Qt::white;
    style.brushStyle = Qt::SolidPattern;
    // The margin is a quarter of the box height, at least 2 pixels; a box 20 pixels tall gets 5.
    const int margin = std::max(2, box.height() / 4);
    canvas->rectangle(QPoint(box.left() - margin, box.top()), QPoint(box.left(), box.top() + box.height()));
    style = kept;
}

void TfmLxLine::setTypeAndDraw(int type)
{
    // The menu's type survives the redraw, because drawLxLine does not call productType;
    // setLxLineWidth and drawLxLineAt do.
    lxType = type;
    drawLxLine();
}

void TfmLxLine::pmenA1Click()
{
    setTypeAndDraw(0);
}
void TfmLxLine::pmenA2Click()
{
    setTypeAndDraw(1);
}
void TfmLxLine::pmenB1Click()
{
    setTypeAndDraw(2);
}
void TfmLxLine::pmenB2Click()
{
    setTypeAndDraw(3);
}

void TfmLxLine::btnSaveImgClick()
{
    if (!ePaint)
        return;
    // The proposed name comes from the product, and ".jpg" is added when the chosen name lacks an
    // extension.
    const QString proposed = lxHinban ? lxHinban->makeLxImageName() : QString();
    const QString path = kv::chooseSaveFile(this, QStringLiteral("JPEGファイル(*.jpg)"), proposed,
        [](const QString& chosen) { return kv::withDefaultExtension(chosen, QStringLiteral(".jpg")); });
    // An empty path means the dialog was cancelled.
    if (path.isEmpty())
        return;
    // The picture is saved as it was last drawn, without a redraw.
    ePaint->saveJpeg(imgLx->image(), path);
}
