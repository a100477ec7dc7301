// SPDX-License-Identifier: GPL-3.0-or-later
// The illuminance distribution engine `eBunpu`: the point-by-point
// illuminance of a room's working plane from a layout, its six levels, and
// the drawing of the distribution picture (colour map, legend, isolux lines,
// room plan and dimensions) through the drawing context.
#pragma once

#include "core/eList.h"

#include <QColor>
#include <QRect>

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

class QImage;
class QWidget;

namespace kv {
class ImageCanvas;
}

/**
 * Computes the illuminance of one room on a grid whose cells are the pixels
 * of the distribution picture, every seventh pixel in both directions, and
 * draws it. The layout and the picture are the caller's (not owned); the
 * grids are the engine's. A plain service object created once at start-up.
 */
class TeBunpu {
public:
    /** Distance in cells between two computed points. */
    static constexpr int kStep = 7;
    /** The most luminaires of one type a planner may ask a distribution for. */
    static constexpr int64_t kMaxLuminairesPerType = 100'000;
    /**
     * The most luminaires of one type a distribution places and computes.
     * The rows and columns that hold an allowed count leave fewer places
     * over than their shorter side has, so never more than
     * √(2 · kMaxLuminairesPerType) (448) beyond the count.
     */
    static constexpr int64_t kMaxPlacedPerType = kMaxLuminairesPerType + 448;
    /**
     * Told the rows of points computed so far and the rows of the whole
     * calculation, from the thread that called calcBunpu, after each of its
     * rows; returning false stops the calculation.
     */
    using Progress = std::function<bool(int64_t done, int64_t total)>;
    /** The 26 steps (lx) the automatic levels are chosen from. */
    static constexpr std::array<int32_t, 26> kLevelSteps { 5, 10, 20, 50, 100, 200, 400, 600, 800, 1000, 1200, 1500,
        2000, 2500, 3000, 5000, 10000, 20000, 50000, 100000, 200000, 500000, 1000000, 2000000, 5000000, 10000000 };

    /** Runs FormCreate; the first engine created becomes `eBunpu` until it is destroyed. */
    TeBunpu();
    ~TeBunpu();
    TeBunpu(const TeBunpu&) = delete;
    TeBunpu& operator=(const TeBunpu&) = delete;

    void FormCreate();
    void FormClose();

    // ---- Set-up ------------------------------------------------------------

    /**
     * Remembers @p picture (not owned; it must outlive the drawing), binds a
     * canvas on it to the drawing context and clears it white. The canvas
     * stays bound until endDrawing or the next setBunpuImage.
     */
    void setBunpuImage(QImage* picture);
    /** Ends painting on the picture and unbinds its canvas from the drawing context. */
    void endDrawing();
    /** The picture's canvas while one is open, else nullptr. */
    kv::ImageCanvas* pictureCanvas() const { return canvas_.get(); }
    void setBunpuList(eList* list) { list_ = list; }
    eList* bunpuList() const { return list_; }
    void setInterReflection(bool flag) { interReflection_ = flag; }
    void setLevelColors(const std::array<QColor, 6>& colours) { colours_ = colours; }
    /**
     * Sets the drawing context's scale and origin so that the room fits
     * @p rect with the margin ratio @p margin on each side, the room's y = 0
     * edge at the bottom. Nothing changes for a room without area.
     */
    void fitBunpuToRect(const QRect& rect, double margin);
    /** The bounding box of the layout's walls (mm), also stored as the room rectangle. */
    eRect calcRoomRect();

    // ---- Calculation -------------------------------------------------------

    /**
     * Computes the grids, each type's average, minimum and maximum, the
     * overall figures and (unless the levels are kept) the levels. A room
     * without positive width and depth is not computed: false, and the grids
     * of the room before are released. A type of more than
     * kMaxPlacedPerType luminaires is left out. When @p progress stops
     * the calculation, the result is false and the results of the
     * calculation before (grids, figures, levels) and every type's results
     * stay as they were (wasCancelled then tells). An exception in any
     * of the calculation's threads (memory running out) stops the others;
     * the grids are released, no type's results change, and the exception
     * reaches the caller in this thread.
     */
    bool calcBunpu(const Progress& progress = {});
    /** Whether the last calcBunpu was stopped by its progress. */
    bool wasCancelled() const { return cancelled_; }
    /** Releases the grids and the overall average: nothing is left to draw. */
    void dropResults();
    /** Called with a row's index by the thread about to compute it. */
    using RowProbe = std::function<void(int row)>;
    /**
     * The seam where tests make the calculation of a row fail in one of its
     * threads, as running out of memory would: @p probe is called before
     * each row, by the thread that computes it, and may throw.
     */
    void setRowProbe(RowProbe probe) { rowProbe_ = std::move(probe); }
    /** The six levels below the first table step above @p maximum (searched from 400 upward). */
    void setAutoLxLevels(int64_t maximum);
    /** Shows the range dialog; true when the user confirmed new levels (the picture is redrawn). */
    bool editLxLevels(QWidget* opener = nullptr);
    /** The colour of the first level @p v reaches (>=); white below all six. */
    QColor levelColor(double v) const;
    /** The first level index 0..6 that @p v exceeds (>); -1 when none. */
    int levelIndex(double v) const;

    // ---- Picture -----------------------------------------------------------

    /** The colour of the luminaire symbols of type @p typeIndex. */
    static QColor symbolColor(int typeIndex);
    /** Colour fill by interpolation, then the legend and the isolux lines. */
    void drawBunpu();
    /** The screen legend, in picture pixels on the bound canvas. */
    void drawBunpuLegend();
    /** Classifies every cell by level and traces the isolux lines. */
    void drawIsolux();
    /** Follows the level boundaries of the classification @p c and draws lines and labels. */
    void traceIsolux(const std::vector<int8_t>& c);
    /** Walls and luminaire footprints. */
    void drawRoomPlan();
    /** The width and depth dimension lines with their texts. */
    void drawRoomDimensions();
    /**
     * Binds the picture again with the last fit, then clear, fill, plan and
     * dimensions with the current levels, no recalculation. The picture's
     * canvas stays bound until endDrawing.
     */
    void redrawBunpu();
    /** The fill for printing: one filled plan rectangle per cell. */
    void printBunpuFill();
    /** The legend for printing at (@p x0, @p y0) mm on the page. */
    void printBunpuLegend(double x0, double y0);

    // ---- Results -------------------------------------------------------------

    int nx() const { return nx_; }
    int ny() const { return ny_; }
    /** The illuminance grid at cell (@p i, @p j); 0 outside. */
    double grid(int i, int j) const;
    /** The type grid of the last type computed, at cell (@p i, @p j); 0 outside. */
    double typeGrid(int i, int j) const;
    /** The room rectangle of the last calcRoomRect (mm). */
    const eRect& roomRect() const { return roomRect_; }
    /** Millimetres per pixel of the last calculation. */
    double unitsPerPixel() const { return unitsPerPixel_; }
    const std::array<QColor, 6>& levelColors() const { return colours_; }

    /** Six levels in descending order, then 0. */
    std::array<double, 7> levels {};
    double maxLx = 0;
    double minLx = 0;
    double aveLx = 0;
    /** While set, a calculation keeps the levels. */
    bool keepLevels = false;

private:
    struct Plane;
    struct Source;
    struct TypeLight;
    struct TypeResult;
    struct RowScratch;
    /** What a calculation leaves to draw and to show. */
    struct Results {
        std::vector<double> grid;
        std::vector<double> typeGrid;
        std::vector<double> stepValues;
        int stepRows = 0;
        int nx = 0;
        int ny = 0;
        double unitsPerPixel = 0;
        double aveLx = 0;
        double maxLx = 0;
        double minLx = 0;
    };

    // The parts of calcBunpu, in the order it runs them.
    /** The grids and the types' results of a room with area; false when the calculation was cancelled. */
    bool calcPlane(const Progress& progress);
    /** The grid size, the grids and the computed points' positions; none when the scale allows no grid. */
    std::optional<Plane> planeOfPoints();
    /** Loads the type's distribution into the engine; its indirect term, average and maintenance factor. */
    TypeLight prepareType(hinbanData& t);
    /** The luminaires of type @p k (the engine takes every luminaire's rotation in turn). */
    std::vector<Source> sourcesOfType(int k) const;
    /**
     * Adds the type's light to every row of points, in threads. @p report is
     * told the rows done so far, from this thread; false from it cancels.
     * False when cancelled; a thread's exception is thrown here once all
     * have stopped.
     */
    bool computeRows(const Plane& plane, const std::vector<Source>& sources, double m,
        const std::function<bool(int64_t rows)>& report);
    void computeRow(int r, const Plane& plane, const std::vector<Source>& sources, double m, RowScratch& w);
    /** Adds the type's indirect term to the lit cells; the type's results. */
    TypeResult typeResult(hinbanData& t, const TypeLight& light);
    /** The overall maximum and minimum and the computed values kept for redrawing. */
    void keepStepValues(const Plane& plane);
    /** Exchanges the grids and figures of a calculation with @p other. */
    void swapResults(Results& other);

    void allocGrids();
    void freeGrids();
    void clearBunpuImage();
    void addIsoluxPoint(int level, int x, int y);
    std::pair<int, int> nextIsoluxPoint(int f, int p, int q);
    int8_t& edge(int x, int y) { return edge_[size_t(x) * size_t(ny_) + size_t(y)]; }
    double& cell(int i, int j) { return grid_[size_t(i) * size_t(ny_) + size_t(j)]; }

    QImage* picture_ = nullptr;
    std::unique_ptr<kv::ImageCanvas> canvas_;
    eList* list_ = nullptr;
    eRect roomRect_;
    std::vector<double> grid_;
    std::vector<double> typeGrid_;
    // The computed values at the step cells, column after column: the fill
    // interpolates from them, so that a redraw gives the first picture again
    // although the fill leaves zeros beyond the walls in the grid.
    std::vector<double> stepValues_;
    int stepRows_ = 0;
    // The results shown while a calculation runs, so that a cancel leaves
    // them; after it, the memory the next calculation computes in.
    Results before_;
    bool interReflection_ = false;
    bool cancelled_ = false;
    RowProbe rowProbe_;
    int nx_ = 0;
    int ny_ = 0;
    std::array<QColor, 6> colours_;
    double unitsPerPixel_ = 0;
    // The last fit, so that a redraw maps the picture as the calculation did.
    QRect fitRect_;
    double fitMargin_ = 0;
    // Isolux tracing, alive during one traceIsolux.
    std::vector<int8_t> edge_;
    std::array<std::vector<std::pair<int, int>>, 6> isoluxPoints_;
};

/** The program's distribution engine (nullptr before it is created). */
extern TeBunpu* eBunpu;
