// SPDX-License-Identifier: GPL-3.0-or-later
// The isolux diagram window: the illuminance a luminaire gives on planes
// below (or above) it, as a side view with five isolux lines, the beam line
// and per row the distance, the spot width and the illuminance below.
#pragma once

#include "core/hinbanData.h"

#include <QWidget>

#include <array>

class ChartPicture;
class QAction;
class QMenu;
class QPushButton;
namespace kv {
class PaintCanvas;
}

/**
 * The isolux diagram of one product. The product is not owned: the caller
 * keeps it alive while the window shows it. `setLxLineHinban` reloads the
 * photometric engine's table and must precede any drawing of that product.
 */
class TfmLxLine : public QWidget {
    Q_OBJECT
public:
    /** Creates the window; the first one created becomes `fmLxLine`. */
    explicit TfmLxLine(QWidget* parent = nullptr);
    ~TfmLxLine() override;

    /** Shows @p product: loads its distribution. */
    void setLxLineHinban(hinbanData& product);
    /** Sizes the picture for @p width pixels of diagram, takes the product's type and draws. */
    void setLxLineWidth(int width);
    /** Draws the diagram of the current type on the window's picture. */
    void drawLxLine();
    /** Draws the diagram as on screen, on @p canvas (the picture's or a test's). */
    void drawLxLineOn(kv::PaintCanvas& canvas);
    /**
     * Draws the diagram of the product's type on the canvas the caller bound
     * to `ePaint`, at (@p x, @p y) mm and @p width mm wide; with @p shift 1
     * an eight-row diagram moves up by its extra rows.
     */
    void drawLxLineAt(double x, double y, double width, int shift);
    /** The index of the lowest of the five levels for the product and the loaded distribution. */
    int chooseIsoluxLevels() const;
    /** The five levels L0..L4 (lx) from `levelStart`. */
    double level(int k) const;
    /** The most depth rows a diagram has. */
    static constexpr int kMaxRows = 8;
    /**
     * The illuminance (lx) straight below the luminaire on the plane of each
     * depth row 1..`rowCount` of the current type, unrounded, from the loaded
     * distribution, in the first `rowCount` entries (the rest 0); all the
     * rows in one evaluation.
     */
    std::array<double, kMaxRows> axisIlluminances() const;

    void pmenA1Click();
    void pmenA2Click();
    void pmenB1Click();
    void pmenB2Click();
    void btnSaveImgClick();

    hinbanData* lxHinban = nullptr; ///< the product shown, not owned
    int lxType = 1; ///< A1, A2, B1, B2 as 0..3
    int rowCount = 4;
    int direction = 1; ///< -1 depth downward, +1 upward
    int rowStep = 1; ///< metres per row and column
    double topOffset = 24.1; ///< chart y of the picture's top edge
    double lxScale = 0; ///< device pixels per chart unit
    int levelStart = 0; ///< index of L0 in the level series

    ChartPicture* imgLx = nullptr;
    QPushButton* btnSaveImg = nullptr;
    QMenu* PopupMenu1 = nullptr;
    QAction* pmenA1 = nullptr;
    QAction* pmenA2 = nullptr;
    QAction* pmenB1 = nullptr;
    QAction* pmenB2 = nullptr;

private:
    /** Fills a margin of white left of the text box @p box (device pixels) on the canvas, where one is bound. */
    static void whitenBefore(const QRect& box);
    int productType() const;
    void setTypeFields();
    void setTypeAndDraw(int type);
    void drawFigure();
    void drawLxGrid();
    void drawLxAxis();
    void drawIsoluxLines();
    void drawIsoluxLine(double level, int plane);
    void drawLxBeamLines();
    void drawLxHalfAngle();
    void drawLxSymbol();
    void drawLxTexts();
    double flux() const;
};

/** The program's isolux diagram window (nullptr before it is created). */
extern TfmLxLine* fmLxLine;
