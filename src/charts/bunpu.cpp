// SPDX-License-Identifier: GPL-3.0-or-later
// The illuminance distribution engine: room rectangle, fit, the point-by-point
// calculation and the levels. The drawing is in bunpuPicture.cpp.
#include "charts/bunpu.h"

#include "charts/fmSetLxScale.h"
#include "core/haikouTool.h"
#include "core/paint/tePaint.h"
#include "platform/core/numbers.h"
#include "platform/gui/windows.h"

#include <QImage>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <exception>
#include <mutex>
#include <optional>
#include <thread>

TeBunpu* eBunpu = nullptr;

namespace {

static_assert(int64_t { 447 } * 447 < 2 * TeBunpu::kMaxLuminairesPerType
        && TeBunpu::kMaxPlacedPerType - TeBunpu::kMaxLuminairesPerType == 448,
    "the places beyond an allowed count stay within the square root of twice the count");

/** Grids beyond this many cells are not allocated (a picture is far smaller). */
constexpr int64_t kMaxCells = 16'000'000;

} // namespace

TeBunpu::TeBunpu()
{
    if (!eBunpu)
        eBunpu = this;
    FormCreate();
}

TeBunpu::~TeBunpu()
{
    FormClose();
    endDrawing();
    if (eBunpu == this)
        eBunpu = nullptr;
}

void TeBunpu::FormCreate()
{
    nx_ = 0;
    ny_ = 0;
    interReflection_ = false;
    keepLevels = false;
}

void TeBunpu::FormClose()
{
    freeGrids();
}

// ---- Set-up -------------------------------------------------------------------

void TeBunpu::setBunpuImage(QImage* picture)
{
    endDrawing();
    picture_ = picture;
    if (!picture_ || picture_->isNull())
        return;
    canvas_ = std::make_unique<kv::ImageCanvas>(*picture_);
    if (ePaint)
        ePaint->setCanvas(canvas_.get());
    clearBunpuImage();
}

void TeBunpu::endDrawing()
{
    if (!canvas_)
        return;
    canvas_->finish();
    canvas_.reset();
}

void TeBunpu::clearBunpuImage()
{
    if (canvas_ && canvas_->isActive() && picture_)
        canvas_->painter().fillRect(picture_->rect(), Qt::white);
}

eRect TeBunpu::calcRoomRect()
{
    double left = 99'999'999;
    double top = 99'999'999;
    double right = -99'999'999;
    double bottom = -99'999'999;
    if (list_) {
        for (const auto& kabe : list_->getKabeList()) {
            const eRect r = kabe->getRect();
            left = std::min(left, double(r.left));
            right = std::max(right, double(r.right));
            top = std::min(top, double(r.top));
            bottom = std::max(bottom, double(r.bottom));
        }
    }
    roomRect_ = { kv::truncToInt(left), kv::truncToInt(top), kv::truncToInt(right), kv::truncToInt(bottom) };
    return roomRect_;
}

void TeBunpu::fitBunpuToRect(const QRect& rect, double margin)
{
    if (!ePaint)
        return;
    const double aw = rect.width() * (1 - 2 * margin);
    const double ah = rect.height() * (1 - 2 * margin);
    fitRect_ = rect;
    fitMargin_ = margin;
    calcRoomRect();
    const double w = double(roomRect_.right) - roomRect_.left;
    const double d = double(roomRect_.bottom) - roomRect_.top;
    if (!(w > 0 && d > 0))
        return;
    const double s = std::min(aw / w, ah / d);
    if (!(s > 0) || !std::isfinite(s))
        return;
    // Right and bottom as the window system counts them: one past the last pixel.
    const double right = rect.x() + rect.width();
    const double bottom = rect.y() + rect.height();
    ePaint->setScale(s, s);
    ePaint->setOrigin(0, 0, (right / s - w) * 0.55, d + (bottom / s - d) * 0.5);
}

// ---- Grids --------------------------------------------------------------------

void TeBunpu::allocGrids()
{
    const size_t cells = size_t(nx_) * size_t(ny_);
    grid_.assign(cells, 0.0);
    typeGrid_.assign(cells, 0.0);
}

void TeBunpu::freeGrids()
{
    grid_.clear();
    grid_.shrink_to_fit();
    typeGrid_.clear();
    typeGrid_.shrink_to_fit();
    stepValues_.clear();
    stepValues_.shrink_to_fit();
    stepRows_ = 0;
    before_ = {};
}

double TeBunpu::grid(int i, int j) const
{
    if (i < 0 || j < 0 || i >= nx_ || j >= ny_ || grid_.empty())
        return 0;
    return grid_[size_t(i) * size_t(ny_) + size_t(j)];
}

double TeBunpu::typeGrid(int i, int j) const
{
    if (i < 0 || j < 0 || i >= nx_ || j >= ny_ || typeGrid_.empty())
        return 0;
    return typeGrid_[size_t(i) * size_t(ny_) + size_t(j)];
}

// ---- Calculation --------------------------------------------------------------

/** The computed points of the plane, every kStep-th cell: their plan positions (m) and which lie in the room. */
struct TeBunpu::Plane {
    int sx = 0;
    int sy = 0;
    std::vector<double> px;
    std::vector<double> py;
    std::vector<uint8_t> insideX;
    std::vector<uint8_t> insideY;
};

/** One luminaire of the type being computed, in metres. */
struct TeBunpu::Source {
    double x;
    double y;
    double z;
    double flux;
    double rotation;
};

/** What a type adds besides its direct light: the indirect term, its average, its maintenance factor. */
struct TeBunpu::TypeLight {
    double indirect = 0;
    bool average = false;
    double averageLx = 0;
    double maintenance = 0;
};

/** A type's results, written into its product only when the whole calculation has run. */
struct TeBunpu::TypeResult {
    hinbanData* type;
    bool average;
    double averageLx;
    double maximum;
    double minimum;
};

namespace {

/** Whether a distribution computes the type @p t at all. */
bool counted(const hinbanData& t)
{
    const int64_t count = int64_t(t.gridCount[0]) * t.gridCount[1];
    return count >= 1 && count <= TeBunpu::kMaxPlacedPerType && t.useInBunpu == 1 && t.hasPhotometry();
}

} // namespace

bool TeBunpu::calcBunpu(const Progress& progress)
{
    cancelled_ = false;
    if (!list_ || !ePaint || !eHaikou || list_->getKabeList().empty())
        return false;
    calcRoomRect();
    const double w = double(roomRect_.right) - roomRect_.left;
    const double d = double(roomRect_.bottom) - roomRect_.top;
    // A room without area has no plane to compute, and nothing of the room
    // before is left to draw or print.
    if (!(w > 0 && d > 0)) {
        dropResults();
        return false;
    }
    // The results shown stay until the new ones are complete, which are
    // computed in the memory of the calculation before them.
    swapResults(before_);
    bool done = false;
    try {
        done = calcPlane(progress);
    } catch (...) {
        // Whichever thread failed (memory running out), nothing half
        // computed is left to draw, and no type's results have changed.
        dropResults();
        throw;
    }
    // Cancelled, or without a plane to compute: what was shown stays.
    if (!done)
        swapResults(before_);
    return done;
}

void TeBunpu::dropResults()
{
    freeGrids();
    nx_ = 0;
    ny_ = 0;
    aveLx = 0;
}

void TeBunpu::swapResults(Results& other)
{
    std::swap(grid_, other.grid);
    std::swap(typeGrid_, other.typeGrid);
    std::swap(stepValues_, other.stepValues);
    std::swap(stepRows_, other.stepRows);
    std::swap(nx_, other.nx);
    std::swap(ny_, other.ny);
    std::swap(unitsPerPixel_, other.unitsPerPixel);
    std::swap(aveLx, other.aveLx);
    std::swap(maxLx, other.maxLx);
    std::swap(minLx, other.minLx);
}

bool TeBunpu::calcPlane(const Progress& progress)
{
    const std::optional<Plane> plane = planeOfPoints();
    if (!plane)
        return false;
    const auto& types = list_->getHinbanList();
    const int64_t totalRows
        = int64_t(std::count_if(types.begin(), types.end(), [](const auto& t) { return counted(*t); })) * plane->sy;
    int64_t rowsBefore = 0;
    std::vector<TypeResult> results;
    for (size_t k = 0; k < types.size(); ++k) {
        hinbanData& t = *types[k];
        std::fill(typeGrid_.begin(), typeGrid_.end(), 0.0);
        if (!counted(t))
            continue;
        const TypeLight light = prepareType(t);
        const std::vector<Source> sources = sourcesOfType(int(k));
        const bool done = computeRows(*plane, sources, light.maintenance,
            [&](int64_t rows) { return !progress || progress(rowsBefore + rows, totalRows); });
        if (!done) {
            cancelled_ = true;
            return false;
        }
        rowsBefore += plane->sy;
        results.push_back(typeResult(t, light));
        aveLx += light.averageLx;
    }
    for (const TypeResult& r : results) {
        if (r.average)
            r.type->bunpuAverage = r.averageLx;
        r.type->bunpuMaximum = r.maximum;
        r.type->bunpuMinimum = r.minimum;
    }
    keepStepValues(*plane);
    if (!keepLevels)
        setAutoLxLevels(kv::truncToInt(maxLx));
    return true;
}

std::optional<TeBunpu::Plane> TeBunpu::planeOfPoints()
{
    const double w = double(roomRect_.right) - roomRect_.left;
    const double d = double(roomRect_.bottom) - roomRect_.top;
    const double u = ePaint->getUnitsPerPixel();
    if (!(u > 0) || !std::isfinite(u))
        return std::nullopt;
    const double cellsX = std::trunc(w / u + 2 * kStep);
    const double cellsY = std::trunc(d / u + 2 * kStep);
    if (!(cellsX * cellsY <= double(kMaxCells)))
        return std::nullopt;

    aveLx = 0;
    unitsPerPixel_ = u;
    // The grids are cleared in the memory of the last calculation rather than
    // released and taken anew, which would touch every page afresh.
    nx_ = int(cellsX);
    ny_ = int(cellsY);
    allocGrids();

    Plane plane;
    plane.sx = (nx_ - 1) / kStep + 1;
    plane.sy = (ny_ - 1) / kStep + 1;
    plane.px.resize(size_t(plane.sx));
    plane.py.resize(size_t(plane.sy));
    plane.insideX.resize(size_t(plane.sx));
    plane.insideY.resize(size_t(plane.sy));
    for (int s = 0; s < plane.sx; ++s) {
        const int i = s * kStep;
        plane.px[size_t(s)] = (roomRect_.left + i * u) * 0.001;
        plane.insideX[size_t(s)] = i * u < w;
    }
    for (int s = 0; s < plane.sy; ++s) {
        const int j = s * kStep;
        plane.py[size_t(s)] = (roomRect_.top + j * u) * 0.001;
        plane.insideY[size_t(s)] = j * u < d;
    }
    return plane;
}

TeBunpu::TypeLight TeBunpu::prepareType(hinbanData& t)
{
    TeHaikou& haikou = *eHaikou;
    const roomData& room = *list_->getRoom();
    TypeLight light;
    light.averageLx = t.bunpuAverage;
    haikou.setRoomRaised(room, t.hangDown);
    if (interReflection_) {
        const int32_t count = t.gridCount[0] * t.gridCount[1];
        roomData black;
        black.copyRoom(room);
        black.ceilingReflectance = 0;
        black.wallReflectance = 0;
        black.floorReflectance = 0;
        const double e0 = haikou.calcAverageIlluminance(black, t, count);
        const double e = haikou.calcAverageIlluminance(room, t, count);
        light.indirect = e - e0;
        light.average = true;
        light.averageLx = e;
    }
    haikou.loadDistribution(t);
    // A product whose text was synthesised for this load keeps no text;
    // one with its own IES text keeps it for the next load.
    if (t.sourcePage != 1 && t.iesName.isEmpty())
        t.iesLines.clear();
    light.maintenance = haikou.calcMaintenanceFactor(t);
    return light;
}

std::vector<TeBunpu::Source> TeBunpu::sourcesOfType(int k) const
{
    std::vector<Source> sources;
    for (const auto& kigu : list_->getKiguList()) {
        // Every luminaire turns the engine, whatever its type.
        eHaikou->setLuminaireRotation(0, 0, kigu->rotation);
        if (kigu->typeIndex == k)
            sources.push_back({ kigu->x * 0.001, kigu->y * 0.001, kigu->z * 0.001, kigu->flux, kigu->rotation });
    }
    return sources;
}

/** One thread's lines of a row's cells. */
struct TeBunpu::RowScratch {
    std::vector<double> dx, e, all, type;
    explicit RowScratch(int sx)
        : dx(size_t(sx))
        , e(size_t(sx))
        , all(size_t(sx))
        , type(size_t(sx))
    {
    }
};

bool TeBunpu::computeRows(
    const Plane& plane, const std::vector<Source>& sources, double m, const std::function<bool(int64_t)>& report)
{
    // Rows of computed points are taken one at a time by the threads; each
    // cell sums its luminaires in list order, so the result does not depend
    // on the number of threads or on who took which row.
    std::atomic<int> nextRow { 0 };
    std::atomic<int64_t> rowsDone { 0 };
    std::atomic<bool> stop { false };
    bool cancelled = false;
    std::mutex failureLock;
    std::exception_ptr failure;
    const auto rows = [&](bool reports) {
        try {
            RowScratch scratch(plane.sx);
            while (!stop.load(std::memory_order_relaxed)) {
                const int r = nextRow.fetch_add(1, std::memory_order_relaxed);
                if (r >= plane.sy)
                    break;
                if (rowProbe_)
                    rowProbe_(r);
                computeRow(r, plane, sources, m, scratch);
                const int64_t done = rowsDone.fetch_add(1, std::memory_order_relaxed) + 1;
                if (reports && !report(done)) {
                    cancelled = true;
                    stop.store(true, std::memory_order_relaxed);
                }
            }
        } catch (...) {
            // The first failure stops every thread and goes to the calling one.
            const std::lock_guard<std::mutex> hold(failureLock);
            if (!failure)
                failure = std::current_exception();
            stop.store(true, std::memory_order_relaxed);
        }
    };
    const int64_t work = int64_t(sources.size()) * plane.sx * plane.sy;
    const int threads
        = work < 20'000 ? 1 : std::clamp(int(std::thread::hardware_concurrency()), 1, std::min(8, plane.sy));
    {
        // Joined when the block ends, however it ends.
        std::vector<std::jthread> pool;
        try {
            pool.reserve(size_t(threads));
            for (int p = 1; p < threads; ++p)
                pool.emplace_back(rows, false);
        } catch (const std::exception&) {
            // A thread that cannot be started leaves its rows to the others.
        }
        rows(true);
    }
    if (failure)
        std::rethrow_exception(failure);
    return !cancelled;
}

void TeBunpu::computeRow(int r, const Plane& plane, const std::vector<Source>& sources, double m, RowScratch& w)
{
    // The row's cells are summed in a line of their own (the grid holds a
    // row's cells far apart) and written back once: the same additions in
    // the same order.
    const int j = r * kStep;
    const bool inY = plane.insideY[size_t(r)];
    const int sx = plane.sx;
    for (int s = 0; s < sx; ++s) {
        const size_t at = size_t(s) * kStep * size_t(ny_) + size_t(j);
        w.all[size_t(s)] = grid_[at];
        w.type[size_t(s)] = typeGrid_[at];
    }
    for (const Source& src : sources) {
        for (int s = 0; s < sx; ++s)
            w.dx[size_t(s)] = plane.px[size_t(s)] - src.x;
        eHaikou->calcPointIlluminanceRow(w.dx, plane.py[size_t(r)] - src.y, src.z, src.flux, src.rotation, w.e);
        for (int s = 0; s < sx; ++s) {
            const double v = w.e[size_t(s)] * m;
            w.all[size_t(s)] += v;
            if (inY && plane.insideX[size_t(s)])
                w.type[size_t(s)] += v;
        }
    }
    for (int s = 0; s < sx; ++s) {
        const size_t at = size_t(s) * kStep * size_t(ny_) + size_t(j);
        grid_[at] = w.all[size_t(s)];
        typeGrid_[at] = w.type[size_t(s)];
    }
}

TeBunpu::TypeResult TeBunpu::typeResult(hinbanData& t, const TypeLight& light)
{
    const double c = light.indirect;
    double maximum = -1;
    double minimum = 9'999'999;
    bool lit = false;
    for (int i = 0; i < nx_; i += kStep) {
        for (int j = 0; j < ny_; j += kStep) {
            double& g = cell(i, j);
            if (g > 0)
                g += c;
            const double v = typeGrid_[size_t(i) * size_t(ny_) + size_t(j)];
            maximum = std::max(maximum, v);
            if (v > 0) {
                minimum = std::min(minimum, v);
                lit = true;
            }
        }
    }
    // A type that lights no cell of the room has neither a minimum nor a maximum.
    return { &t, light.average, light.averageLx, lit ? maximum + c : 0, lit ? minimum + c : 0 };
}

void TeBunpu::keepStepValues(const Plane& plane)
{
    maxLx = 0;
    minLx = 999'999'999;
    stepRows_ = plane.sy;
    stepValues_.resize(size_t(plane.sx) * size_t(plane.sy));
    for (int i = 0; i < nx_; i += kStep) {
        for (int j = 0; j < ny_; j += kStep) {
            const double v = cell(i, j);
            stepValues_[size_t(i / kStep) * size_t(plane.sy) + size_t(j / kStep)] = v;
            maxLx = std::max(maxLx, v);
            minLx = std::min(minLx, v);
        }
    }
}

void TeBunpu::setAutoLxLevels(int64_t maximum)
{
    int k = int(kLevelSteps.size());
    for (int i = 6; i < int(kLevelSteps.size()); ++i) {
        if (kLevelSteps[size_t(i)] > maximum) {
            k = i;
            break;
        }
    }
    for (int j = 0; j < 6; ++j)
        levels[size_t(j)] = kLevelSteps[size_t(k - 1 - j)];
    levels[6] = 0;
}

bool TeBunpu::editLxLevels(QWidget* opener)
{
    if (!fmSetLxScale)
        return false;
    fmSetLxScale->setLxLevels(colours_, &levels);
    if (kv::execFrom(fmSetLxScale, opener) != 1)
        return false;
    redrawBunpu();
    return true;
}

QColor TeBunpu::levelColor(double v) const
{
    for (int j = 0; j < 6; ++j)
        if (v >= levels[size_t(j)])
            return colours_[size_t(j)];
    return QColor(255, 255, 255);
}

int TeBunpu::levelIndex(double v) const
{
    for (int j = 0; j <= 6; ++j)
        if (v > levels[size_t(j)])
            return j;
    return -1;
}
