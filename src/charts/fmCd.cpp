// SPDX-License-Identifier: GPL-3.0-or-later
// The candela chart window.
#include "charts/fmCd.h"

#include "charts/cdGeometry.h"
#include "charts/chartPicture.h"
#include "core/haikouTool.h"
#include "core/paint/tePaint.h"
#include "platform/core/numbers.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/plainText.h"

#include <QFileInfo>
#include <QLineF>
#include <QMenu>
#include <QPushButton>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <vector>

// The window that registers first becomes fmCd: the constructor sets it only while it is null, and
// the destructor clears it only when it still points at that window, so a second window never
// takes or drops the slot.
TfmCd* fmCd = nullptr;

namespace {

using namespace cdchart;

constexpr double kPi = std::numbers::pi;
// Angles below are written in degrees and multiplied by this to get the radians that std::sin,
// std::cos and the arcs take; 30 * kDegree is pi / 6.
constexpr double kDegree = kPi / 180.0;
const QString kCentury = QStringLiteral("Century Gothic");
const QString kGothic = QStringLiteral("ＭＳ Ｐゴシック");
const QString kDegreeSign = QStringLiteral("°");

// Radii and angles of the scale circles.
constexpr double kR5 = 4.9919625;
constexpr double kR10 = 9.983925;
constexpr double kR10s = 9.96395715;
constexpr double kR15 = 14.9758875;
// These three are radians from acos and asin. They are used as start and end angles of the scale
// arcs in TfmCd::drawCdScale, paired with pi or 2 * pi so the same arc is drawn on both halves.
const double kB = std::acos(0.9264893316005479);
const double kQ = std::acos(0.6176595544003654);
const double kH = std::asin(0.934836082335688);

// Draws a line and, unless told not to, its mirror image on the left.
void lineAndMirror(double x1, double y1, double x2, double y2, bool mirror)
{
    // Mirroring negates only x, so the left copy is the reflection in the chart's vertical axis
    // through x = 0.
    ePaint->drawLine(x1, y1, x2, y2);
    if (mirror)
        ePaint->drawLine(-x1, y1, -x2, y2);
}

/**
 * The largest height, at most @p height, at which a text written at the
 * world point with @p attachment has a device box that @p fits accepts.
 */
template <typename Fits>
double fittedHeight(double x, double y, double height, int attachment, const QString& text, Fits fits)
{
    // Each failed try shrinks the height by 5 percent, at most 60 times, so the result never falls
    // below height * 0.95^60, about 4.6 percent of the start (1.18 ends no lower than about
    // 0.054). If even that does not fit, it is returned anyway and the caller draws at it.
    for (int i = 0; i < 60 && !fits(ePaint->textBox(x, y, height, attachment, text)); ++i)
        height *= 0.95;
    return height;
}

// Where the beam-angle caption and text go, by the frame's top.
constexpr double kBeamCaptionAbove = 2.3;
constexpr double kBeamTextAbove = 0.7;
constexpr double kBeamCaptionHeight = 0.8;
constexpr double kBeamTextHeight = 1.1;
const QString kBeamCaption = QStringLiteral("1/2ビーム角");

double beamCaptionX()
{
    // The caption's x is 95 percent of the half width left of the centre line. drawCdBeamAngle and
    // the lamp-heading fit in drawCdTexts both use it, so both measure the same box.
    return -kHalfWidth * 0.95;
}

// The angle labels of the radials: every 30 degrees where the layout has a
// radius for them, and the 90 degree marks at the frame's sides.
struct AngleLabel {
    double x;
    double y;
    int attachment;
    QString text;
};

constexpr double kAngleLabelHeight = 1.0;

std::vector<AngleLabel> angleLabels(int layout)
{
    std::vector<AngleLabel> out;
    // validLayout keeps the index inside kLabelRadius, so an out-of-range layout still picks a row
    // of radii.
    const auto& radius = kLabelRadius[static_cast<size_t>(validLayout(layout))];
    // t runs 0 to 6 for 0 to 180 degrees in 30 degree steps, and radius[t] gives where that label
    // sits on its radial.
    for (int t = 0; t <= 6; ++t) {
        const double r = radius[static_cast<size_t>(t)];
        // A radius of zero or below means this layout has no room for that label; a NaN radius
        // also fails the comparison and is skipped.
        if (!(r > 0))
            continue;
        const QString text = QString::number(t * 30) + kDegreeSign;
        // The label point is (sin, -cos) times r, so 0 degrees lies at (0, -r) and 180 at (0, r);
        // t = 1 with r = 10 gives (5, -8.66).
        const double x = std::sin(30 * t * kDegree) * r;
        const double y = -std::cos(30 * t * kDegree) * r;
        out.push_back({ x, y, 5, text });
        // 0 and 180 degrees lie on the axis, so only 30 to 150 get a mirrored copy at -x.
        if (t >= 1 && t <= 5)
            out.push_back({ -x, y, 5, text });
    }
    const QString ninety = QStringLiteral("90") + kDegreeSign;
    // The 90 degree marks sit at the frame's sides, at y = -0.2 in layout 1 and y = 0.2 in layout
    // 0; the other layouts get none.
    if (layout == 1) {
        out.push_back({ kHalfWidth, -0.2, 3, ninety });
        out.push_back({ -kHalfWidth, -0.2, 1, ninety });
    } else if (layout == 0) {
        out.push_back({ kHalfWidth, 0.2, 9, ninety });
        out.push_back({ -kHalfWidth, 0.2, 7, ninety });
    }
    return out;
}

/** Whether the device line @p line passes through @p box. */
bool crossesBox(const QLineF& line, const QRectF& box)
{
    // An endpoint inside the box decides at once. Otherwise the segment can pass through only by
    // crossing one of the four edges, and BoundedIntersection requires the crossing point to lie
    // on both segments, not on their extensions.
    if (box.contains(line.p1()) || box.contains(line.p2()))
        return true;
    const QLineF edges[] = { { box.topLeft(), box.topRight() }, { box.topRight(), box.bottomRight() },
        { box.bottomRight(), box.bottomLeft() }, { box.bottomLeft(), box.topLeft() } };
    return std::any_of(std::begin(edges), std::end(edges),
        [&](const QLineF& edge) { return line.intersects(edge, nullptr) == QLineF::BoundedIntersection; });
}

/**
 * The device segments of the curves TfmCd::drawCdCurves draws for the
 * loaded distribution: planes C0 and C180, and C90 and C270 when
 * @p symmetry is above 1.
 */
std::vector<QLineF> curveSegments(double fullScale, int layout, int symmetry)
{
    // The planes and the symmetry test match drawCdCurves, and the points go through curveRuns the
    // same way, so the segments tested here are the ones drawn. They are turned into device points
    // because the text boxes they are tested against are device rectangles.
    std::vector<QLineF> out;
    if (!eHaikou)
        return out;
    // Each pair is a plane and the side passed to curveRuns: 0 and 90 take side 1, while 180 and
    // 270 take side -1.
    std::vector<std::pair<int, int>> planes { { 0, 1 }, { 180, -1 } };
    if (symmetry > 1)
        planes.insert(planes.end(), { { 90, 1 }, { 270, -1 } });
    const auto device = [](QPointF p) { return QPointF(ePaint->toDeviceX(p.x()), ePaint->toDeviceY(p.y())); };
    for (const auto& [plane, side] : planes)
        for (const auto& run : curveRuns(eHaikou->getIntensityRow(plane), fullScale, layout, side))
            for (size_t k = 1; k < run.size(); ++k)
                out.emplace_back(device(run[k - 1]), device(run[k]));
    return out;
}

/**
 * A scale label: it stands on its circle, so on a white box; written smaller
 * where it would run into an angle label (same font, kept apart by a gap) or over the frame's
 * top or bottom line, and moved right, clear of them, where a curve reaching
 * past its circle would run through it.
 */
void drawScaleLabel(double x, double y, double height, int attachment, const QString& text, int layout,
    const std::vector<QLineF>& curves)
{
    // An angle label and a scale label read as two texts: a gap of a third of
    // the angle label's height stays between them.
    std::vector<QRect> taken;
    // Each angle-label box is widened left and right by a third of its own height, so a box 12
    // pixels tall blocks 4 more pixels on each side; its vertical extent is left as is.
    for (const AngleLabel& a : angleLabels(layout)) {
        const QRect box = ePaint->textBox(a.x, a.y, kAngleLabelHeight, a.attachment, a.text);
        const int gap = box.height() / 3;
        taken.push_back(box.adjusted(-gap, 0, gap, 0));
    }
    // These are the frame lines as device rows. A box passes only if it lies strictly between them
    // and meets no widened angle-label box.
    const int top = ePaint->toDeviceY(frameTop(layout));
    const int bottom = ePaint->toDeviceY(frameBottom(layout));
    const auto clearOfFrameAndAngles = [&](const QRect& box) {
        return box.top() > top && box.bottom() < bottom
            && std::none_of(taken.begin(), taken.end(), [&](const QRect& t) { return t.intersects(box); });
    };
    // Without a canvas (a DXF drawing) there is no box to fit.
    height = fittedHeight(
        x, y, height, attachment, text, [&](const QRect& box) { return box.isEmpty() || clearOfFrameAndAngles(box); });
    // dx grows by adding 0.1 and takes forty values below 4.
    double dx = 0;
    // The shift tries dx = 0, 0.1, ..., 3.9, and the first position clear of the frame, the angle
    // labels and every curve segment is kept. An empty box (no canvas) is taken at dx = 0, and if
    // none of the forty fits, x stays where it was.
    for (int step = 0; step < 40; ++step, dx += 0.1) {
        const QRect box = ePaint->textBox(x + dx, y, height, attachment, text);
        if (box.isEmpty()
            || (clearOfFrameAndAngles(box) && std::none_of(curves.begin(), curves.end(), [&](const QLineF& c) {
                   return crossesBox(c, QRectF(box));
               }))) {
            x += dx;
            break;
        }
    }
    // The height fit looks only at the frame and the angle labels, and the curves are avoided only
    // by the shift. A label that curves still cross after forty tries is drawn at its fitted
    // height on its white box.
    ePaint->drawTextOnWhiteAt(x, y, height, attachment, text);
}

} // namespace

// The five layout items map CD1 to CD5 onto layouts 0 to 4 through setLayoutAndDraw. The picture
// shows the popup menu, and the DXF button starts hidden.
TfmCd::TfmCd(QWidget* parent)
    : QWidget(parent)
{
    if (!fmCd)
        fmCd = this;
    imgCd = new ChartPicture(this);
    imgCd->move(10, 10);
    btnImg = new QPushButton(QStringLiteral("画像出力"), this);
    btnDxf = new QPushButton(QStringLiteral("DXF出力"), this);
    btnDxf->setVisible(false);
    PopupMenu1 = new QMenu(this);
    pmenuCD1 = PopupMenu1->addAction(QStringLiteral("CD1"));
    pmenuCD2 = PopupMenu1->addAction(QStringLiteral("CD2"));
    pmenuCD3 = PopupMenu1->addAction(QStringLiteral("CD3"));
    pmenuCD4 = PopupMenu1->addAction(QStringLiteral("CD4"));
    CD51 = PopupMenu1->addAction(QStringLiteral("CD5"));
    PopupMenu1->addSeparator();
    pmenuDown = PopupMenu1->addAction(QStringLiteral("拡大"));
    pmenuUp = PopupMenu1->addAction(QStringLiteral("縮小"));
    imgCd->setPopupMenu(PopupMenu1);
    connect(pmenuCD1, &QAction::triggered, this, &TfmCd::pmenuCD1Click);
    connect(pmenuCD2, &QAction::triggered, this, &TfmCd::pmenuCD2Click);
    connect(pmenuCD3, &QAction::triggered, this, &TfmCd::pmenuCD3Click);
    connect(pmenuCD4, &QAction::triggered, this, &TfmCd::pmenuCD4Click);
    connect(CD51, &QAction::triggered, this, &TfmCd::CD51Click);
    connect(pmenuDown, &QAction::triggered, this, &TfmCd::pmenuDownClick);
    connect(pmenuUp, &QAction::triggered, this, &TfmCd::pmenuUpClick);
    connect(btnImg, &QPushButton::clicked, this, &TfmCd::btnImgClick);
    connect(btnDxf, &QPushButton::clicked, this, &TfmCd::btnDxfClick);
    FormCreate();
}

TfmCd::~TfmCd()
{
    if (fmCd == this)
        fmCd = nullptr;
}

void TfmCd::FormCreate()
{
    // Layout 0 holds until a product is set, setCdWidth runs or a menu item picks another.
    cdLayout = 0;
}

int TfmCd::productLayout() const
{
    // The layout comes from the product's chart code; with no product, layout 1 is used.
    return cdHinban ? layoutOf(cdHinban->cdChartCode) : 1;
}

int TfmCd::fullScale() const
{
    // scaleIndex is clamped into 0 .. kSteps - 1 before indexing kFullScale, so an out-of-range
    // index reads the nearest end.
    return kFullScale[static_cast<size_t>(std::clamp(scaleIndex, 0, kSteps - 1))];
}

// Only the product's address is kept, so the product must stay alive while this window draws. The
// distribution is loaded before chooseCdScale so that the maximum intensity it reads belongs to
// this product. Nothing is drawn here.
void TfmCd::setCdHinban(hinbanData& product)
{
    cdHinban = &product;
    if (eHaikou)
        eHaikou->loadDistribution(product);
    cdLayout = productLayout();
    chooseCdScale();
    setWindowTitle(kv::plainWindowTitle(QStringLiteral("配光曲線 [") + product.hinban + QStringLiteral("]")));
}

void TfmCd::chooseCdScale()
{
    // With no eHaikou the maximum counts as 0, and the scale is chosen from that.
    const double m = eHaikou ? eHaikou->calcMaxIntensity() : 0.0;
    cdLayout = productLayout();
    scaleIndex = chooseScaleIndex(m, cdLayout);
}

void TfmCd::setCdWidth(int width)
{
    // The chart scale follows the width, and the picture's height is chartScale * kHeight cut to
    // an integer. The buttons go 5 pixels below the picture, and the window is fixed to 10-pixel
    // side margins plus 35 pixels below for them.
    chartScale = width * kWidthToScale;
    imgCd->setPictureSize(width, kv::truncToInt(chartScale * kHeight));
    const int below = imgCd->y() + imgCd->height() + 5;
    btnImg->move(imgCd->x(), below);
    btnDxf->move(btnImg->x() + btnImg->sizeHint().width() + 8, below);
    setFixedSize(imgCd->width() + 20, imgCd->y() + imgCd->height() + 35);
    // The layout is reset to the product's, so a layout picked from the menu is dropped when the
    // width changes.
    cdLayout = productLayout();
    drawCd();
}

void TfmCd::drawCd()
{
    // The picture is cleared to white first because drawing only adds to what is there.
    QImage& picture = imgCd->image();
    picture.fill(Qt::white);
    {
        // The canvas lives only in this block, so it is destroyed before update() asks for the
        // repaint.
        kv::ImageCanvas canvas(picture);
        drawCdOn(canvas);
    }
    imgCd->update();
}

void TfmCd::drawCdOn(kv::PaintCanvas& canvas)
{
    // Nothing is drawn without ePaint. validLayout writes a normalised layout back so the rest of
    // the drawing uses a valid one.
    if (!ePaint)
        return;
    cdLayout = validLayout(cdLayout);
    // Only this path binds a canvas. drawCdAt draws on whatever canvas ePaint already holds, and
    // it uses the product's layout rather than the one picked from the menu.
    ePaint->setCanvas(&canvas);
    ePaint->startFigure();
    ePaint->setScale(chartScale, chartScale);
    ePaint->setOrigin(0, 0, kHalfWidth, 20 + frameBottom(cdLayout));
    drawCdBody();
}

void TfmCd::drawCdAt(double x, double y, double width)
{
    if (!ePaint)
        return;
    cdLayout = productLayout();
    ePaint->startFigure();
    ePaint->setPrinterScale(width * kWidthToScale, 1);
    ePaint->setTextScale(4.2);
    ePaint->setOrigin(x, y, kHalfWidth, 20 + frameBottom(cdLayout));
    drawCdBody();
}

void TfmCd::drawCdBody()
{
    drawCdGrid();
    // Without a product, only the grid, its labels and the scale are drawn.
    if (!cdHinban)
        return;
    drawCdTexts();
    const int symmetry = cdHinban->getSymmetryType();
    // drawCdTexts repeats this condition to reserve room for the beam-angle caption, so the two
    // must change together.
    if (symmetry < 3 || cdHinban->listKeep != 0)
        drawCdBeamAngle();
    if (symmetry > 1)
        ePaint->drawSymbol(4.625, frameTop(cdLayout) + 0.2, 3.571, QStringLiteral("CD"));
    // The curves come after the texts. When labelsOverCurves holds, the labels are drawn after the
    // curves, on white boxes, so they sit over them.
    drawCdCurves();
    // The labels stand where the curves may run: over them, on white boxes.
    if (labelsOverCurves()) {
        drawCdAngleLabels();
        drawCdScaleLabels();
    }
}

bool TfmCd::labelsOverCurves() const
{
    // Labels go over the curves only when not in DXF mode and a product is set. Otherwise
    // drawCdRadials and drawCdScale draw them right away, under anything drawn later.
    return ePaint->dxfMode() == 0 && cdHinban;
}

void TfmCd::drawCdGrid()
{
    const double yt = frameTop(cdLayout);
    ePaint->setBrushColourIndex(254);
    ePaint->setFilled(1);
    // Rings are filled for a = 1, 3, ..., 15, eight in all, with brush colour index 254.
    for (int a = 1; a <= 15; a += 2)
        drawCdRing(a, 1);
    ePaint->setPenColourIndex(7);
    ePaint->setLineWeight(15);
    ePaint->setLineType(0);
    // The frame is two horizontal lines across the full width, the top at yt and the bottom
    // kFrameHeight below it.
    ePaint->drawLine(-kHalfWidth, yt, kHalfWidth, yt);
    ePaint->drawLine(-kHalfWidth, yt - kFrameHeight, kHalfWidth, yt - kFrameHeight);
    ePaint->setPenColourIndex(8);
    drawCdRadials();
    drawCdScale();
}

void TfmCd::drawCdRing(int a, int b)
{
    // theta steps from 0 to 175 in 5 degree steps, giving 36 cells per ring. Each cell is clipped
    // to the layout, which may split it into several quads or drop it.
    for (int theta = 0; theta < 180; theta += 5) {
        for (const Quad& q : clipCdQuad(ringCell(a, b, theta), cdLayout)) {
            const double xs[4] = { q[0].x(), q[1].x(), q[2].x(), q[3].x() };
            const double ys[4] = { q[0].y(), q[1].y(), q[2].y(), q[3].y() };
            ePaint->drawSolid(xs, ys, 0, 0);
            ePaint->drawSolid(xs, ys, 1, 0);
        }
    }
}

void TfmCd::drawCdRadials()
{
    const auto& radius = kLabelRadius[static_cast<size_t>(validLayout(cdLayout))];
    ePaint->setPenColourIndex(8);
    ePaint->setLineWeight(15);
    ePaint->setLineType(0);
    // s runs 0 to 18 for radials every 10 degrees from 0 to 180, each from radius 1 out to
    // 19.96785. A radial is skipped when clipping leaves nothing of it.
    for (int s = 0; s <= 18; ++s) {
        const double t = 10 * s * kDegree;
        const double sn = std::sin(t);
        const double cs = std::cos(t);
        QPointF p(sn, -cs);
        QPointF q(sn * 19.96785, -cs * 19.96785);
        if (!clipCdSegment(p, q, cdLayout))
            continue;
        QPointF e = q;
        // The 180 degree radial lies on the axis, so it is drawn once.
        const bool mirror = s != 18;
        // Only every third radial (0, 30, ..., 180 degrees) can carry a label, at radius[s / 3];
        // the others get r = 0 and no gap.
        const double r = s % 3 == 0 ? radius[static_cast<size_t>(s / 3)] : 0.0;
        if (r > 0) {
            const bool side = s == 9;
            // The line breaks around the label from r - g to r + g. g = |0.5 / cos t| makes the
            // gap's vertical span 2 g |cos t| = 1, the angle labels' height; at 60 degrees, g = 1.
            // At 90 degrees cos is 0, so the gap is taken along x instead, 1 on each side.
            const double g = side ? 1.0 : std::fabs(0.5 / cs);
            const QPointF g2 = side ? QPointF(r + g, 0) : QPointF(sn * (r + g), -cs * (r + g));
            const QPointF g1 = side ? QPointF(r - g, 0) : QPointF(sn * (r - g), -cs * (r - g));
            lineAndMirror(g2.x(), g2.y(), q.x(), q.y(), mirror);
            e = g1;
        }
        lineAndMirror(p.x(), p.y(), e.x(), e.y(), mirror);
    }
    // When labels do not go over the curves, the angle labels are drawn here, straight after the
    // radials.
    if (!labelsOverCurves())
        drawCdAngleLabels();
}

void TfmCd::drawCdAngleLabels()
{
    ePaint->setFontName(kCentury);
    ePaint->setPenColourIndex(8);
    // Each label sits on a white box so the lines under it do not show through.
    for (const AngleLabel& a : angleLabels(cdLayout))
        ePaint->drawTextOnWhiteAt(a.x, a.y, kAngleLabelHeight, a.attachment, a.text);
}

void TfmCd::drawCdScale()
{
    // Layout 4 has no scale circles and no scale labels.
    if (cdLayout == 4)
        return;
    ePaint->setFontName(kCentury);
    ePaint->setLineWeight(10);
    ePaint->setLineType(0);
    ePaint->setPenColourIndex(252);
    const double yt = frameTop(cdLayout);
    const double yb = frameBottom(cdLayout);
    QPointF nAt;
    // By default the full-scale label uses attachment 5, and the half-scale label sits at 15
    // degrees on the kR5 circle at negative y. Layout 0 moves the half-scale label to positive y,
    // and layouts 1 and 2 give the full-scale label attachment 2.
    int nAttachment = 5;
    const double c15 = std::cos(15 * kDegree) * kR5;
    const double s15 = std::sin(15 * kDegree) * kR5;
    QPointF halfAt(-c15, -s15);
    switch (cdLayout) {
    case 0:
        ePaint->drawArc(0, 0, kR5, 0, kPi, 0);
        ePaint->drawArc(0, 0, kR10s, kB, kPi - kB, 0);
        ePaint->drawArc(0, 0, kR15, kQ, kH, 0);
        ePaint->drawArc(0, 0, kR15, kPi - kH, kPi - kQ, 0);
        nAt = QPointF(-2.0, 10.0);
        halfAt = QPointF(-c15, s15);
        break;
    case 1:
        ePaint->drawArc(0, 0, kR5, 3.171592653589793, 2 * kPi, 2);
        ePaint->drawArc(0, 0, kR10, kPi + kB, 2 * kPi - kB, 1);
        ePaint->drawArc(0, 0, kR15, kPi + kQ, kPi + kH, 1);
        ePaint->drawArc(0, 0, kR15, 2 * kPi - kH, 2 * kPi - kQ, 1);
        nAt = QPointF(0, -10.2);
        nAttachment = 2;
        break;
    case 2: {
        // g is the angle at which the kR5 circle reaches the frame's top height yt, so the arc
        // from pi - g to 2 pi + g ends at the frame line.
        const double g = std::asin(yt / kR5);
        ePaint->drawArc(0, 0, kR5, kPi - g, 2 * kPi + g, 1);
        ePaint->drawArc(0, 0, kR10, kPi + kB, 2 * kPi - kB, 0);
        nAt = QPointF(0, -kR10);
        nAttachment = 2;
        break;
    }
    default: {
        // k and k2 are the angles at which the kR10 circle reaches the heights yt and yb, so its
        // arcs stop at the top and bottom frame lines.
        const double k = std::asin(yt / kR10);
        const double k2 = std::asin(-yb / kR10);
        ePaint->drawArc(0, 0, kR5, 0, kPi, 0);
        ePaint->drawArc(0, 0, kR5, kPi, 2 * kPi, 1);
        ePaint->drawArc(0, 0, kR10, kB, k, 0);
        ePaint->drawArc(0, 0, kR10, kPi - k, kPi - kB, 0);
        ePaint->drawArc(0, 0, kR10, kPi + kB, kPi + k2, 0);
        ePaint->drawArc(0, 0, kR10, 2 * kPi - k2, 2 * kPi - kB, 0);
        nAt = QPointF(10 * std::sin(48 * kDegree), -10 * std::cos(48 * kDegree));
        break;
    }
    }
    // The label positions are kept for drawCdScaleLabels, which may run later, after the curves.
    scaleLabelAt_ = { nAt, halfAt };
    scaleLabelAttachment_ = nAttachment;
    if (!labelsOverCurves())
        drawCdScaleLabels();
}

void TfmCd::drawCdScaleLabels()
{
    if (cdLayout == 4)
        return;
    ePaint->setFontName(kCentury);
    ePaint->setPenColourIndex(7);
    // The half label uses integer division, n / 2: a full scale of 125 would read 62.
    const int n = fullScale();
    // Without a product, only the C0 and C180 curves are tested, matching symmetry value 1.
    const std::vector<QLineF> curves = curveSegments(n, cdLayout, cdHinban ? cdHinban->getSymmetryType() : 1);
    const auto& [nAt, halfAt] = scaleLabelAt_;
    drawScaleLabel(nAt.x(), nAt.y(), 1.18, scaleLabelAttachment_, QString::number(n), cdLayout, curves);
    drawScaleLabel(halfAt.x(), halfAt.y(), 1.18, 5, QString::number(n / 2), cdLayout, curves);
}

void TfmCd::drawCdTexts()
{
    // cdHinban must be set; drawCdBody calls this only after checking it.
    const hinbanData& p = *cdHinban;
    const double yt = frameTop(cdLayout);
    const double yb = frameBottom(cdLayout);
    ePaint->setPenColourIndex(7);
    ePaint->setFontName(kCentury);
    // listKeep 0 gives the "cd" caption and the Japanese unit in the Gothic font; any other value
    // gets the English unit in Century.
    if (p.listKeep == 0)
        ePaint->drawTextAt(0, yt, 0.8, 8, QStringLiteral("cd"));
    ePaint->drawTextAt(kHalfWidth, yb - 0.3, 0.8, 3, p.makeCdImageName());
    QString unit = QStringLiteral("cd/1000lm");
    if (p.listKeep == 0) {
        ePaint->setFontName(kGothic);
        unit = QStringLiteral("光源光束1000lmあたり");
    }
    ePaint->drawTextAt(9.05, yt + 4.1, 0.7, 3, unit);
    QString lamp = p.lampNameEn;
    // Two or more lamps add a count, so lampCount 2 turns a name into "NAME (x2)".
    if (p.lampCount > 1)
        lamp += QStringLiteral(" (x") + QString::number(p.lampCount) + QStringLiteral(")");
    // The lamp heading keeps inside the frame's width, clear of the unit at
    // its right and of the beam-angle caption below it: a long one, or one
    // in a tall font, is written smaller.
    const QRect unitBox = ePaint->textBox(9.05, yt + 4.1, 0.7, 3, unit);
    const bool caption = (cdHinban->getSymmetryType() < 3 || cdHinban->listKeep != 0) && !cdBeamAngleText().isEmpty();
    QRect captionBox;
    if (caption) {
        // The caption box is measured in the caption's own font, then the previous font is
        // restored. The heading is therefore measured and drawn in the font the unit left set.
        const QString lampFont = ePaint->fontName();
        ePaint->setFontName(kCentury); // the caption's font
        captionBox = ePaint->textBox(beamCaptionX(), yt + kBeamCaptionAbove, kBeamCaptionHeight, 7, kBeamCaption);
        ePaint->setFontName(lampFont);
    }
    const int frameRight = ePaint->toDeviceX(kHalfWidth);
    // The heading shrinks until it ends left of the frame's right edge and lies above the caption
    // when one is drawn. It must also either end left of the unit or lie wholly above it.
    const double height = fittedHeight(-9.05, yt + 5.8, 1.15, 1, lamp, [&](const QRect& box) {
        return box.right() < frameRight && (!caption || box.bottom() < captionBox.top())
            && (box.right() < unitBox.left() || box.bottom() < unitBox.top());
    });
    ePaint->drawTextAt(-9.05, yt + 5.8, height, 1, lamp);
}

QString TfmCd::cdBeamAngleText() const
{
    // There is no text without a distribution or a product, and then drawCdBeamAngle draws
    // nothing.
    if (!eHaikou || !cdHinban)
        return {};
    QString text;
    // -1 asks for the averaged angle; a result of 0 or below gives no text.
    const int average = eHaikou->getBeamAngleDegrees(-1);
    if (average > 0)
        text = QString::number(average) + kDegreeSign;
    // For symmetry type 2, the two plane angles replace the average when both are positive: 30 and
    // 40 give "30x40°".
    if (cdHinban->getSymmetryType() == 2) {
        const int a0 = eHaikou->getBeamAngleDegrees(0);
        const int a90 = eHaikou->getBeamAngleDegrees(90);
        if (a0 > 0 && a90 > 0)
            text = QString::number(a0) + QStringLiteral("x") + QString::number(a90) + kDegreeSign;
    }
    return text;
}

void TfmCd::drawCdBeamAngle()
{
    const QString text = cdBeamAngleText();
    if (text.isEmpty())
        return;
    const double yt = frameTop(cdLayout);
    ePaint->setPenColourIndex(7);
    ePaint->setFontName(kCentury);
    ePaint->drawTextAt(beamCaptionX(), yt + kBeamCaptionAbove, kBeamCaptionHeight, 7, kBeamCaption);
    // The angle stays below its caption.
    const QRect captionBox
        = ePaint->textBox(beamCaptionX(), yt + kBeamCaptionAbove, kBeamCaptionHeight, 7, kBeamCaption);
    const double x = -kHalfWidth * 0.65;
    const double height = fittedHeight(x, yt + kBeamTextAbove, kBeamTextHeight, 8, text,
        [&](const QRect& box) { return box.top() > captionBox.bottom(); });
    ePaint->drawTextAt(x, yt + kBeamTextAbove, height, 8, text);
}

void TfmCd::drawCdCurves()
{
    // cdHinban must be set; only drawCdBody calls this, after its check.
    if (!eHaikou)
        return;
    ePaint->setLineWeight(15);
    // C90 and C270 go first, with pen 7 and line type 2, so the C0 and C180 curves drawn next lie
    // over them.
    if (cdHinban->getSymmetryType() > 1) {
        ePaint->setPenColourIndex(7);
        ePaint->setLineType(2);
        drawCdCurve(eHaikou->getIntensityRow(90), 1);
        drawCdCurve(eHaikou->getIntensityRow(270), -1);
    }
    ePaint->setPenColourIndex(21);
    ePaint->setLineType(0);
    drawCdCurve(eHaikou->getIntensityRow(0), 1);
    drawCdCurve(eHaikou->getIntensityRow(180), -1);
}

void TfmCd::drawCdCurve(std::span<const double> row, int side)
{
    // curveRuns gives separate runs, and each becomes one polyline whose last argument is its
    // point count minus one.
    for (const auto& run : curveRuns(row, fullScale(), cdLayout, side)) {
        std::vector<double> xs, ys;
        xs.reserve(run.size());
        ys.reserve(run.size());
        for (const QPointF& p : run) {
            xs.push_back(p.x());
            ys.push_back(p.y());
        }
        ePaint->drawPolyline(xs, ys, static_cast<int>(run.size()) - 1);
    }
}

void TfmCd::setLayoutAndDraw(int layout)
{
    // The layout is stored unchecked; drawCdOn passes it through validLayout before drawing.
    cdLayout = layout;
    drawCd();
}

void TfmCd::pmenuCD1Click()
{
    setLayoutAndDraw(0);
}
void TfmCd::pmenuCD2Click()
{
    setLayoutAndDraw(1);
}
void TfmCd::pmenuCD3Click()
{
    setLayoutAndDraw(2);
}
void TfmCd::pmenuCD4Click()
{
    setLayoutAndDraw(3);
}
void TfmCd::CD51Click()
{
    setLayoutAndDraw(4);
}

void TfmCd::pmenuDownClick()
{
    // The 拡大 item steps the scale index down and 縮小 steps it up, each stopping at its end. The
    // chart is redrawn even when the index did not move.
    if (scaleIndex > 0)
        --scaleIndex;
    drawCd();
}

void TfmCd::pmenuUpClick()
{
    if (scaleIndex < kSteps - 1)
        ++scaleIndex;
    drawCd();
}

void TfmCd::btnImgClick()
{
    if (!ePaint)
        return;
    // The product's image name is proposed, and an empty path means the dialog gave no file. The
    // picture is saved as it stands, without a redraw.
    const QString proposed = cdHinban ? cdHinban->makeCdImageName() : QString();
    const QString path = kv::chooseSaveFile(this, QStringLiteral("JPEGファイル(*.jpg)"), proposed,
        [](const QString& chosen) { return kv::withDefaultExtension(chosen, QStringLiteral(".jpg")); });
    if (path.isEmpty())
        return;
    ePaint->saveJpeg(imgCd->image(), path);
}

void TfmCd::btnDxfClick()
{
    if (!ePaint)
        return;
    // The drawing goes where the user says, never into the working folder unasked.
    const QString proposed = cdHinban ? cdHinban->makeCdImageName() : QString();
    const QString path = kv::chooseSaveFile(this, QStringLiteral("DXFファイル(*.dxf)"), proposed,
        [](const QString& chosen) { return kv::withDefaultExtension(chosen, QStringLiteral(".dxf")); });
    if (path.isEmpty())
        return;
    // DXF output is switched on before beginDxf and set back to 0 whether or not beginDxf
    // succeeded.
    ePaint->setDxfOutput(1);
    if (ePaint->beginDxf("cd")) {
        drawCd();
        ePaint->endDxf(path);
    }
    ePaint->setDxfOutput(0);
    // The DXF took every drawing: the picture is drawn again for the screen.
    drawCd();
}
