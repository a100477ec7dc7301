// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing context of the programs: world-to-device mapping, pens,
// brushes, fonts, primitives, texts by attachment point, symbol pictures,
// JPEG export and DXF output, over a small canvas interface with a painter
// backend (pictures and printer pages) and a recording backend for tests.
#pragma once

#include "platform/fonts/fonts.h"

#include <QByteArray>
#include <QColor>
#include <QImage>
#include <QList>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>
#include <QStringList>

#include <cstdint>
#include <optional>
#include <span>
#include <vector>

class QPaintDevice;
class QPagedPaintDevice;
class eKigu;
class TePaint;

namespace kv {

/** Pen, brush and font of a canvas, kept by the canvas as a GDI canvas keeps them. */
struct CanvasStyle {
    QColor penColor = Qt::black;
    int penWidth = 1;
    Qt::PenStyle penStyle = Qt::SolidLine;
    QColor brushColor = Qt::white;
    Qt::BrushStyle brushStyle = Qt::SolidPattern;
    /** The font name as the programs give it ("ＭＳ Ｐゴシック"); mapped to an installed font when painting. */
    QString fontName = QStringLiteral("ＭＳ Ｐゴシック");
    /** Font size in points. */
    int fontSize = 9;
    bool italic = false;
    QColor fontColor = Qt::black;
};

/**
 * A surface the drawing context paints on. Coordinates are device pixels;
 * rectangles are given GDI-fashion as two corners with the right and bottom
 * edges excluded, in whatever order the caller computed them.
 *
 * A canvas that is destroyed while bound to a drawing context unbinds itself.
 */
class PaintCanvas {
public:
    PaintCanvas() = default;
    virtual ~PaintCanvas();
    PaintCanvas(const PaintCanvas&) = delete;
    PaintCanvas& operator=(const PaintCanvas&) = delete;

    CanvasStyle& style() { return style_; }
    const CanvasStyle& style() const { return style_; }

    /** Horizontal pixels per inch of the device. */
    virtual int pixelsPerInch() const = 0;
    /** Width and height (ascent plus descent) of @p text in the current font, in device pixels. */
    virtual QSize textExtent(const QString& text) const = 0;

    virtual void line(QPoint from, QPoint to) = 0;
    virtual void polyline(const QList<QPoint>& points) = 0;
    /** Arc of the ellipse in the box from the ray through @p start counterclockwise to the ray through @p end. */
    virtual void arc(QPoint corner1, QPoint corner2, QPoint start, QPoint end) = 0;
    /** Outline in the pen, inside filled with the brush. */
    virtual void rectangle(QPoint corner1, QPoint corner2) = 0;
    virtual void ellipse(QPoint corner1, QPoint corner2) = 0;
    virtual void pixel(QPoint at, const QColor& colour) = 0;
    /** Filled with the brush, no outline. */
    virtual void fillRect(QPoint corner1, QPoint corner2) = 0;
    /** Filled with the brush, outlined with the pen. */
    virtual void polygon(const QList<QPoint>& points) = 0;
    /**
     * Writes @p text with its top-left corner at @p topLeft. @p anchor and
     * @p attachment say how the drawing context placed it (for recording).
     */
    virtual void text(QPoint topLeft, const QString& text, QPoint anchor, int attachment) = 0;
    /** Stretches @p image into the box. */
    virtual void image(QPoint corner1, QPoint corner2, const QImage& image) = 0;

protected:
    /** Unbinds the canvas from the drawing context that bound it, if it is still bound there. */
    void unbind();

private:
    friend class ::TePaint;
    CanvasStyle style_;
    TePaint* boundTo_ = nullptr; ///< the context that bound it last
};

/**
 * The picture as a baseline JPEG at @p quality (1..100) with every colour
 * plane at full resolution (no chroma subsampling); empty on failure.
 */
QByteArray encodeJpeg(const QImage& picture, int quality);

/**
 * A canvas over a QPainter on any paint device. Fonts take their point sizes
 * on the device and text extents are measured there.
 */
class PainterCanvas : public PaintCanvas {
public:
    /** Begins painting on @p device (not owned; must outlive the canvas or `finish`). */
    explicit PainterCanvas(QPaintDevice& device);
    ~PainterCanvas() override;

    /** Ends painting and unbinds the canvas from its drawing context; later calls draw nothing. */
    void finish();
    bool isActive() const;
    QPainter& painter() { return painter_; }

    int pixelsPerInch() const override;
    QSize textExtent(const QString& text) const override;
    void line(QPoint from, QPoint to) override;
    void polyline(const QList<QPoint>& points) override;
    void arc(QPoint corner1, QPoint corner2, QPoint start, QPoint end) override;
    void rectangle(QPoint corner1, QPoint corner2) override;
    void ellipse(QPoint corner1, QPoint corner2) override;
    void pixel(QPoint at, const QColor& colour) override;
    void fillRect(QPoint corner1, QPoint corner2) override;
    void polygon(const QList<QPoint>& points) override;
    void text(QPoint topLeft, const QString& text, QPoint anchor, int attachment) override;
    void image(QPoint corner1, QPoint corner2, const QImage& image) override;

protected:
    /** The narrowest pen the device shows, in device pixels. */
    virtual int minimumPenWidth() const { return 1; }
    QFont deviceFont() const;
    void applyPen();
    void applyBrush();

private:
    QPaintDevice* device_ = nullptr;
    QPainter painter_;
};

/** Screen pictures: a canvas on a QImage fixed at 96 pixels per inch. */
class ImageCanvas : public PainterCanvas {
public:
    /** Sets the picture to 96 pixels per inch and begins painting on it. */
    explicit ImageCanvas(QImage& picture);
    static constexpr int screenPixelsPerInch = 96;
    /** Prepares a picture of @p size for an ImageCanvas (RGB, white, 96 pixels per inch). */
    static QImage makePicture(QSize size, const QColor& background = Qt::white);
};

/**
 * Printer pages (or a PDF file through the same path): the origin is the top
 * left of the printable area and the horizontal resolution is the printer's.
 * `finish` (or destruction) ends the print job and unbinds the canvas.
 *
 * A pen of one pixel, a hairline on the screen, would print a few hundredths
 * of a millimetre wide: on paper no line is drawn narrower than
 * `minimumLineMm`.
 */
class PrinterCanvas : public PainterCanvas {
public:
    explicit PrinterCanvas(QPagedPaintDevice& printer);
    /** Starts a new page; false when the printer refused. */
    bool newPage();

    static constexpr double minimumLineMm = 0.1;

protected:
    int minimumPenWidth() const override;

private:
    QPagedPaintDevice* printer_;
};

/**
 * A canvas that logs every primitive with its device coordinates, text,
 * font, attachment and colours, for tests. By default text extents are
 * fixed so that results do not depend on installed fonts: every character
 * is as wide as the font size in points and a line is twice the font size
 * high. With `TextMetrics::Font` they are measured in the stand-in font at
 * the canvas's resolution, as a printer page would measure them.
 */
class RecordingCanvas : public PaintCanvas {
public:
    enum class Op { Line, Polyline, Arc, Rectangle, Ellipse, Pixel, FillRect, Polygon, Text, Image };

    struct Record {
        Op op = Op::Line;
        /**
         * Device points: Line from, to; Polyline and Polygon the vertices; Arc
         * the two box corners, start, end; Rectangle, Ellipse, FillRect and
         * Image the two corners; Pixel the point; Text the top-left and the anchor.
         */
        QList<QPoint> points;
        QString text; ///< Text: the text written
        QSize extent; ///< Text: its measured extent; Image: the picture's size
        int attachment = 0; ///< Text: the attachment point used
        QString fontName;
        int fontSize = 0;
        bool italic = false;
        QColor penColor;
        int penWidth = 0;
        Qt::PenStyle penStyle = Qt::SolidLine;
        QColor brushColor;
        Qt::BrushStyle brushStyle = Qt::SolidPattern;
        QColor colour; ///< Pixel: its colour
    };

    enum class TextMetrics { Fixed, Font };

    explicit RecordingCanvas(int pixelsPerInch = 96, TextMetrics metrics = TextMetrics::Fixed);

    const std::vector<Record>& records() const { return records_; }
    /** The records of one kind, in order. */
    std::vector<Record> recordsOf(Op op) const;
    void clear() { records_.clear(); }

    int pixelsPerInch() const override { return ppi_; }
    QSize textExtent(const QString& text) const override;
    void line(QPoint from, QPoint to) override;
    void polyline(const QList<QPoint>& points) override;
    void arc(QPoint corner1, QPoint corner2, QPoint start, QPoint end) override;
    void rectangle(QPoint corner1, QPoint corner2) override;
    void ellipse(QPoint corner1, QPoint corner2) override;
    void pixel(QPoint at, const QColor& colour) override;
    void fillRect(QPoint corner1, QPoint corner2) override;
    void polygon(const QList<QPoint>& points) override;
    void text(QPoint topLeft, const QString& text, QPoint anchor, int attachment) override;
    void image(QPoint corner1, QPoint corner2, const QImage& image) override;

private:
    Record& add(Op op, QList<QPoint> points);
    int ppi_;
    TextMetrics metrics_;
    QImage measuringDevice_; ///< Font metrics: a picture at the canvas's resolution
    std::vector<Record> records_;
};

} // namespace kv

/**
 * The drawing context `ePaint`: every chart, picture and printout draws
 * through it in world units of its own choice. It keeps no drawing between
 * calls; scale, origin, fonts and the bound canvas persist, so each figure
 * sets them before drawing: startFigure or startPage first, then its own
 * settings. The state is private and changes only through those calls and
 * the setters; a calculation draws nothing and leaves it alone. In DXF mode
 * the drawing calls become DXF entities of the open drawing instead.
 */
class TePaint {
public:
    /** Runs the creation handler; the first instance becomes `ePaint` until it is destroyed. */
    TePaint();
    ~TePaint();
    TePaint(const TePaint&) = delete;
    TePaint& operator=(const TePaint&) = delete;

    void FormCreate();

    // Binding and scale
    /** Binds @p canvas (not owned; nullptr unbinds) and runs calcScreenScale. */
    void setCanvas(kv::PaintCanvas* canvas);
    void calcScreenScale();
    void setScale(double sx, double sy);
    /** Millimetres times @p s at the printer's resolution; @p yUp 1 makes y point up the page. */
    void setPrinterScale(double s, int yUp);
    void setTextScale(double t);
    /** Origin at @p a, @p b device millimetres (pixels on screen) plus @p c, @p d world units. */
    void setOrigin(double a, double b, double c, double d);
    double getUnitsPerPixel() const;
    int toDeviceX(double x) const;
    int toDeviceY(double y) const;
    /** Width of @p text in the current font on the bound canvas, in world units. */
    double measureTextWidth(const QString& text) const;
    /**
     * Extent in device pixels of @p text written at @p height world units in
     * the current font, as drawTextAt would write it on the bound canvas;
     * empty when no canvas is bound.
     */
    QSize textExtentAt(const QString& text, double height) const;
    /**
     * The device box drawTextAt gives @p text at the world point with
     * @p height and @p attachment on the bound canvas (top left and
     * extent); empty when no canvas is bound.
     */
    QRect textBox(double x, double y, double height, int attachment, const QString& text) const;
    void setDxfOutput(int mode);
    void setTextOffset(double v);
    /** Text heights as font sizes in points (true) or world units scaled to the canvas (false, the default). */
    void setFixedFontSize(bool fixed);

    /**
     * Gives every setting a figure draws with its default: text scale 1, text
     * offset 1, font sizes scaled, black pen (index 7), white brush, nothing
     * filled, solid lines of weight 1, "ＭＳ Ｐゴシック" upright. The canvas,
     * the scale, the origin and the DXF mode stay. A figure calls it first,
     * then sets what it draws differently.
     */
    void startFigure();
    /** startFigure for a printed page in millimetres from its top left: no DXF, printer scale 1, origin 0. */
    void startPage();

    // Pen, brush and font (act on the bound canvas in every mode)
    void setPenColourIndex(int aci);
    void setBrushColourIndex(int aci);
    void setPenColour(const QColor& colour);
    void setBrushColour(const QColor& colour);
    void setFilled(int flag);
    void setLineWeight(int w);
    void setLineType(int t);
    void setFontName(const QString& name);
    /** The colour of an AutoCAD colour index (7, 8, 21, 252, 254; black for others). */
    static QColor colourOfIndex(int aci);

    // Primitives
    void drawLine(double x1, double y1, double x2, double y2);
    /** Points 0..@p last (bounded by the arrays' sizes); a last index below 0 draws nothing. */
    void drawPolyline(std::span<const double> xs, std::span<const double> ys, int last);
    /** Arc from @p a1 counterclockwise to @p a2 (radians), the box grown by @p widen pixels. */
    void drawArc(double cx, double cy, double r, double a1, double a2, int widen);
    void drawRectangle(double x1, double y1, double x2, double y2);
    void drawEllipse(double x1, double y1, double x2, double y2);
    void drawKiguFootprint(const eKigu& kigu);
    void drawPixel(double x, double y, const QColor& colour);
    void fillRect(double x1, double y1, double x2, double y2);
    /** Quadrilateral of the points i..i+3 (DXF SOLID order); @p mirror 1 negates x. */
    void drawSolid(std::span<const double> xs, std::span<const double> ys, int mirror, int i);
    void drawFilledCircle(double cx, double cy, double r);
    /** Half disc, angles in degrees: (0, 180) or (180, 360). */
    void drawFilledSector(double cx, double cy, double r, double a1, double a2);
    void drawTextAt(double x, double y, double height, int attachment, const QString& text);
    /**
     * drawTextAt on a white box where the text goes to the canvas: a label
     * that stands on a figure's lines hides them behind it (a DXF text stays plain).
     */
    void drawTextOnWhiteAt(double x, double y, double height, int attachment, const QString& text);
    void drawText(const QString& text, double x, double y, double height, int attachment);
    /** Canvas text in every mode; @p box 1 puts a white box behind it. */
    void drawCanvasText(int box, double x, double y, int attachment, double height, const QString& text);
    /** Stretches @p picture into a box whose lower-left corner is the world point. */
    void drawBitmap(double x, double y, double width, const QImage& picture);
    /** One of the symbol pictures "CD", "Lx1", "Lx2" (exact names; others draw nothing). */
    void drawSymbol(double x, double y, double width, const QString& name);
    /**
     * Writes @p picture as a JPEG file at quality 100 without chroma
     * subsampling, overwriting. When the
     * file cannot be written the user is told, nothing is written and false
     * is returned.
     */
    bool saveJpeg(const QImage& picture, const QString& fileName);

    // DXF output
    /**
     * Opens a DXF of kind "cd" or "lx" on its template under the working
     * directory. When the template cannot be read the user is told, the
     * context leaves DXF mode with its lists freed and false is returned.
     */
    bool beginDxf(const QByteArray& kind);
    /**
     * Completes the open DXF and saves it to @p fileName. Whether or not the
     * save succeeds the lists are freed; on failure the user is told, the
     * context leaves DXF mode and false is returned.
     */
    bool endDxf(const QString& fileName);
    /**
     * The DXF lineweight written for the weight @p weight (hundredths of a
     * millimetre): the nearest weight DXF knows, BYLAYER for a negative one.
     */
    static int dxfLineWeight(int weight);
    /** True between beginDxf and endDxf. */
    bool dxfOpen() const { return dxfLines_.has_value(); }

    // The drawing state, as the setters above and startFigure/startPage left it
    const QString& workDir() const { return workDir_; }
    double screenScale() const { return screenScale_; }
    int dxfMode() const { return dxfMode_; }
    double fontScale() const { return fontScale_; }
    double textScale() const { return textScale_; }
    double textOffset() const { return textOffset_; }
    int aciColour() const { return aciColour_; }
    int lineWeight() const { return lineWeight_; }
    const QString& lineTypeName() const { return lineTypeName_; }
    const QString& fontName() const { return fontName_; }
    const QString& layerName() const { return layerName_; }
    kv::PaintCanvas* canvas() const { return canvas_; }
    /** True while text heights are font sizes in points (setFixedFontSize). */
    bool fixedFontSize() const { return fixedFontSize_; }
    double originX() const { return originX_; }
    double originY() const { return originY_; }
    double unitScale() const { return unitScale_; }
    double scaleX() const { return scaleX_; }
    double scaleY() const { return scaleY_; }
    /** The lines of the open DXF (beginDxf to endDxf). */
    const std::optional<QStringList>& dxfLines() const { return dxfLines_; }
    /** The template lines of the open DXF. */
    const std::optional<QStringList>& templateLines() const { return templateLines_; }
    /** The last entity handle given in the open DXF. */
    int handleCounter() const { return handleCounter_; }
    /** The index of the template line just after ENTITIES. */
    int entitiesEnd() const { return entitiesEnd_; }
    const QByteArray& dxfKind() const { return dxfKind_; }
    /** The symbol pictures (50 x 36). */
    const QImage& imgKigouCd() const { return imgKigouCd_; }
    const QImage& imgKigouLx1() const { return imgKigouLx1_; }
    const QImage& imgKigouLx2() const { return imgKigouLx2_; }

private:
    // The drawing state: set through the calls above, given its defaults by startFigure.
    QString workDir_;
    double screenScale_ = 0;
    int dxfMode_ = 0;
    double fontScale_ = 0;
    double textScale_ = 0;
    double textOffset_ = 1.0;
    int aciColour_ = 0;
    int lineWeight_ = 0;
    QString lineTypeName_;
    QString fontName_;
    QString layerName_;
    std::optional<QStringList> dxfLines_;
    std::optional<QStringList> templateLines_;
    int handleCounter_ = 0;
    QByteArray dxfKind_;
    int entitiesEnd_ = 0;
    kv::PaintCanvas* canvas_ = nullptr;
    bool fixedFontSize_ = false;
    double originX_ = 0;
    double originY_ = 0;
    double unitScale_ = 0;
    double scaleX_ = 0;
    double scaleY_ = 0;

    /** The symbol pictures (50 x 36). */
    QImage imgKigouCd_;
    QImage imgKigouLx1_;
    QImage imgKigouLx2_;

    int devX(double v) const;
    int devY(double v) const;
    int fontSizeFor(double height) const;
    QPoint textTopLeft(int ax, int ay, QSize extent, int attachment) const;
    void appendEntity(const QString& item);
    void appendEntities(std::initializer_list<QString> items);
    void appendEntities(const QStringList& items);
    void writeMText(double x, double y, double height, int attachment, const QString& text);
    /** A text of drawTextAt: on the canvas (with a white box when @p box is 1) or as DXF text. */
    void placeText(int box, double x, double y, double height, int attachment, const QString& text);
    void abandonDxf();
};

/** The single drawing context (set by the first TePaint created). */
extern TePaint* ePaint;
