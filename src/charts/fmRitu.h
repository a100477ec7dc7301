// SPDX-License-Identifier: GPL-3.0-or-later
// The utilisation-factor table window: a luminaire's utilisation factor for
// eleven room indices and nineteen reflectance combinations, computed on the
// spot by the photometric engine, on screen and on a printer page.
#pragma once

#include "core/hinbanData.h"

#include <QWidget>

class ChartPicture;
class QLabel;
namespace kv {
class PaintCanvas;
}

/**
 * The utilisation-factor table of one product. The product is not owned.
 * Drawing the table changes the engine's room state: it is left at the last
 * room index and reflectances 0/0/0.
 */
class TfmRitu : public QWidget {
    Q_OBJECT
public:
    /** Creates the window; the first one created becomes `fmRitu`. */
    explicit TfmRitu(QWidget* parent = nullptr);
    ~TfmRitu() override;

    /** Shows @p product: loads its distribution and sets the caption. */
    void setRituHinban(hinbanData& product);
    /** One table unit per screen pixel, y down, the table's top line 25 pixels below the picture's top. */
    void setPaintFrame();
    /** Sizes the picture and draws the table on it. */
    void drawRitu();
    /** Draws the table as on screen, on @p canvas (the picture's or a test's). */
    void drawRituOn(kv::PaintCanvas& canvas);
    /** Draws the table on the canvas the caller bound to `ePaint`, at (@p x, @p y) mm, @p width mm wide. */
    void drawRituAt(double x, double y, double width);

    hinbanData* rituHinban = nullptr; ///< the product shown, not owned

    ChartPicture* imgRitu = nullptr;
    QLabel* labHinban = nullptr;
    QLabel* labKouritu = nullptr;

private:
    void drawRituTable();
    void cell(double x, double y, double height, const QString& text);
};

/** The program's utilisation-factor table window (nullptr before it is created). */
extern TfmRitu* fmRitu;
