// SPDX-License-Identifier: GPL-3.0-or-later
// The utilisation-factor table window.
#include "charts/fmRitu.h"

#include "charts/chartPicture.h"
#include "charts/rituTable.h"
#include "core/haikouTool.h"
#include "core/paint/tePaint.h"
#include "platform/core/numbers.h"
#include "platform/gui/plainText.h"

#include <QLabel>
#include <QRect>

#include <algorithm>

TfmRitu* fmRitu = nullptr;

namespace {
// 20 columns of 35 units make 700, and one more pixel holds the right rule.
constexpr int kPictureWidth = 701;
constexpr int kPictureHeight = 306; // 25 above the table and 281 of table
constexpr int kCeiling[3] = { 70, 50, 30 };
// The header percentages: three ceiling groups, each split into three walls.
constexpr int kWall[3] = { 50, 30, 10 };
} // namespace

TfmRitu::TfmRitu(QWidget* parent)
    : QWidget(parent)
{
    if (!fmRitu)
        fmRitu = this;
    imgRitu = new ChartPicture(this);
    imgRitu->move(8, 8);
    // This first size holds only until drawRitu sets 701 × 306.
    imgRitu->setPictureSize(745, 323);
    labHinban = kv::plainLabel(new QLabel(this));
    labHinban->move(imgRitu->x() + 2, imgRitu->y() + 2);
    labKouritu = new QLabel(this);
    labKouritu->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // The label is aligned to the picture's right edge; drawRituTable moves it again once its text
    // changes its width.
    labKouritu->move(imgRitu->x() + imgRitu->width() - labKouritu->width(), imgRitu->y() + 2);
}

TfmRitu::~TfmRitu()
{
    if (fmRitu == this)
        fmRitu = nullptr;
}

void TfmRitu::setRituHinban(hinbanData& product)
{
    // The distribution must be loaded before any drawing, since every cell's factor comes from the
    // engine.
    if (eHaikou)
        eHaikou->loadDistribution(product);
    rituHinban = &product;
    setWindowTitle(kv::plainWindowTitle(QStringLiteral("照明率表 [") + product.hinban + QStringLiteral("]")));
}

void TfmRitu::setPaintFrame()
{
    if (!ePaint)
        return;
    // The y axis is flipped so the table grows downward, with 25 units left above it for the
    // labels.
    ePaint->setScale(1, -1);
    ePaint->setOrigin(0, 0, 0, -25);
}

void TfmRitu::drawRitu()
{
    imgRitu->setPictureSize(kPictureWidth, kPictureHeight);
    setFixedSize(imgRitu->width() + 16, imgRitu->height() + 16);
    {
        kv::ImageCanvas canvas(imgRitu->image());
        drawRituOn(canvas);
    }
    imgRitu->update();
}

void TfmRitu::drawRituOn(kv::PaintCanvas& canvas)
{
    if (!ePaint)
        return;
    ePaint->setCanvas(&canvas);
    setPaintFrame();
    ePaint->startFigure();
    drawRituTable();
}

void TfmRitu::drawRituAt(double x, double y, double width)
{
    if (!ePaint)
        return;
    ePaint->startFigure();
    // 0.0014285714… is 1/700, so the 700-unit table fills width millimetres; 140 mm gives 0.2 mm
    // per unit.
    ePaint->setPrinterScale(width * 0.0014285714285714286, 0);
    ePaint->setTextScale(4.2);
    ePaint->setOrigin(x, y, 0, 25);
    drawRituTable();
}

void TfmRitu::cell(double x, double y, double height, const QString& text)
{
    kv::PaintCanvas* canvas = ePaint->canvas();
    if (!canvas)
        return;
    // Every text has its white box, kept inside its cell (a column of 35 and
    // a row of 20 around the point) and a fifth of a millimetre clear of the
    // rules: in a font whose lines are taller than the row the box would
    // otherwise erase them.
    const int margin = std::max(1, canvas->pixelsPerInch() / 127);
    const QRect inside = QRect(QPoint(ePaint->toDeviceX(x - 17.5), ePaint->toDeviceY(y - 10)),
        QPoint(ePaint->toDeviceX(x + 17.5), ePaint->toDeviceY(y + 10)))
                             .normalized()
                             .adjusted(margin, margin, -margin, -margin);
    const QRect box = ePaint->textBox(x, y, height, 5, text).intersected(inside);
    if (!box.isEmpty()) {
        kv::CanvasStyle& st = canvas->style();
        const QColor pen = st.penColor;
        st.penColor = Qt::white;
        st.brushColor = Qt::white;
        st.brushStyle = Qt::SolidPattern;
        // QRect's bottomRight is inclusive, so one pixel is added to cover the box's last row and
        // column.
        canvas->rectangle(box.topLeft(), box.bottomRight() + QPoint(1, 1));
        st.penColor = pen;
    }
    ePaint->drawCanvasText(0, x, y, 5, height, text);
}

void TfmRitu::drawRituTable()
{
    if (rituHinban) {
        labHinban->setText(rituHinban->hinban);
        labHinban->adjustSize();
        labKouritu->setText(kv::formatFloat(QStringLiteral("器具効率：0.00"), rituHinban->kiguKouritu));
        labKouritu->adjustSize();
        labKouritu->move(imgRitu->x() + imgRitu->width() - labKouritu->width(), labKouritu->y());
    }
    ePaint->setLineWeight(15);

    // Fifteen rules 20 apart make 14 rows, of which three are header rows.
    for (int y = 0; y <= 280; y += 20)
        ePaint->drawLine(0, y, 701, y);
    for (int j = 0; j <= 20; ++j) {
        // Columns 0, 1 and 20 run the full height; the others start below the two upper header
        // rows, which are split below.
        const double top = (j == 0 || j == 1 || j == 20) ? 0 : 40;
        ePaint->drawLine(35 * j, top, 35 * j, 280);
    }
    // In the ceiling row, rules at columns 1, 7, 13 and 19 make three groups of six columns.
    for (int j : { 1, 7, 13, 19 })
        ePaint->drawLine(35 * j, 0, 35 * j, 20);
    for (int j = 1; j <= 19; j += 2)
        ePaint->drawLine(35 * j, 20, 35 * j, 40);

    cell(17.5, 10, 9, QStringLiteral("天井"));
    cell(17.5, 30, 9, QStringLiteral("壁"));
    cell(17.5, 50, 9, QStringLiteral("床"));
    const QString percent = QStringLiteral("%");
    for (int c = 0; c < 3; ++c) {
        // A ceiling group spans columns 6c+1 to 6c+7, so its centre is 6c+4. Each wall spans two
        // columns with its centre at 6c+2w+2, and the floor values sit at the half-columns either
        // side.
        cell((6 * c + 4) * 35, 10, 10, QString::number(kCeiling[c]) + percent);
        for (int w = 0; w < 3; ++w) {
            cell((6 * c + 2 * w + 2) * 35, 30, 10, QString::number(kWall[w]) + percent);
            cell((6 * c + 2 * w + 1.5) * 35, 50, 10, QStringLiteral("30%"));
            cell((6 * c + 2 * w + 2.5) * 35, 50, 10, QStringLiteral("10%"));
        }
    }
    // The last column, centred at 682.5, is 0% for ceiling, wall and floor.
    for (double y : { 10.0, 30.0, 50.0 })
        cell(682.5, y, 10, QStringLiteral("0%"));

    if (eHaikou) {
        // Without a product every cell shows 0.00.
        hinbanData none;
        const hinbanData& product = rituHinban ? *rituHinban : none;
        for (int r = 0; r < ritu::kRows; ++r) {
            // The data rows start at y = 70, the centre of the fourth row, below the 60 units of
            // header.
            const double y = 20 * r + 70;
            const double k = ritu::rowRoomIndex(*eHaikou, r);
            cell(17, y, 10, kv::formatFloat(QStringLiteral("0.0#"), k));
            // The room index is set once per row, then the reflectances once per column before
            // each factor is computed.
            eHaikou->setRoomIndex(k);
            for (int n = 0; n < ritu::kColumns; ++n) {
                const ritu::Reflectances f = ritu::columnReflectances(n);
                eHaikou->setReflectances(f.ceiling, f.wall, f.floor);
                const double u = eHaikou->calcUtilisationFactor(product);
                // Columns 0..17 sit at 35·(n+1)+17, just left of their cell centres; any n of 18
                // or more goes to the last column at 682.
                const double x = n < 18 ? 35 * (n + 1) + 17 : 682;
                cell(x, y, 10, kv::formatFloat(QStringLiteral("0.00"), u));
            }
        }
    }

    // These rules are drawn after the cells, so no white box covers them.
    ePaint->drawLine(0, 58, 701, 58);
    ePaint->drawLine(33, 0, 33, 280);
}
