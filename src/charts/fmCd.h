// SPDX-License-Identifier: GPL-3.0-or-later
// The candela chart window: a luminaire's light distribution as a polar
// diagram in candela per 1000 lm, on screen, on a printer page, as a JPEG
// picture and as a DXF drawing.
#pragma once

#include "core/hinbanData.h"

#include <QPointF>
#include <QWidget>

#include <span>
#include <utility>

class ChartPicture;
class QAction;
class QMenu;
class QPushButton;
namespace kv {
class PaintCanvas;
}

/**
 * The candela chart of one product. The product is not owned: the caller
 * keeps it alive while the window shows it. `setCdHinban` reloads the
 * photometric engine's table and must precede any drawing of that product.
 */
class TfmCd : public QWidget {
    Q_OBJECT
public:
    /** Creates the window (FormCreate); the first one created becomes `fmCd`. */
    explicit TfmCd(QWidget* parent = nullptr);
    ~TfmCd() override;

    /** Shows @p product: loads its distribution, its layout and the scale that fits it. */
    void setCdHinban(hinbanData& product);
    /** Sizes the picture to @p width pixels (height by the chart's proportions) and draws. */
    void setCdWidth(int width);
    /** Draws the chart on the window's picture. */
    void drawCd();
    /** Draws the chart as on screen, on @p canvas (the picture's or a test's) of the picture's size. */
    void drawCdOn(kv::PaintCanvas& canvas);
    /**
     * Draws the chart on the canvas the caller bound to `ePaint`, its
     * top-left corner at (@p x, @p y) mm and @p width mm wide.
     */
    void drawCdAt(double x, double y, double width);
    /** Chooses the full-scale step for the loaded distribution and the product's layout. */
    void chooseCdScale();

    // Handlers of the menu and buttons.
    void FormCreate();
    void pmenuCD1Click();
    void pmenuCD2Click();
    void pmenuCD3Click();
    void pmenuCD4Click();
    void CD51Click();
    void pmenuDownClick();
    void pmenuUpClick();
    void btnImgClick();
    void btnDxfClick();

    /** The full-scale value N of the current step. */
    int fullScale() const;
    /** The beam-angle text of the chart ("24°", "112x120°"), or "" when there is none. */
    QString cdBeamAngleText() const;

    hinbanData* cdHinban = nullptr; ///< the product shown, not owned
    double chartScale = 0; ///< screen pixels per chart unit
    int cdLayout = 0; ///< layout CD1..CD5 as 0..4
    int scaleIndex = 0; ///< index of the full-scale step

    ChartPicture* imgCd = nullptr;
    QPushButton* btnImg = nullptr;
    QPushButton* btnDxf = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* pmenuCD1 = nullptr;
    QAction* pmenuCD2 = nullptr;
    QAction* pmenuCD3 = nullptr;
    QAction* pmenuCD4 = nullptr;
    QAction* CD51 = nullptr;
    QAction* pmenuDown = nullptr;
    QAction* pmenuUp = nullptr;

private:
    int productLayout() const;
    void setLayoutAndDraw(int layout);
    void drawCdBody();
    void drawCdGrid();
    void drawCdRing(int a, int b);
    void drawCdRadials();
    void drawCdScale();
    /** The angle labels, on white boxes. */
    void drawCdAngleLabels();
    /** The labels of the scale circles, on white boxes. */
    void drawCdScaleLabels();
    /** True where the labels go over the curves (on a canvas; a DXF drawing keeps its order). */
    bool labelsOverCurves() const;
    void drawCdTexts();
    void drawCdBeamAngle();
    void drawCdCurves();
    void drawCdCurve(std::span<const double> row, int side);

    std::pair<QPointF, QPointF> scaleLabelAt_; ///< where the full and the half scale labels stand
    int scaleLabelAttachment_ = 5; ///< the full scale label's attachment
};

/** The program's candela chart window (nullptr before it is created). */
extern TfmCd* fmCd;
