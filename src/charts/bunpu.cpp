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
#include <thread>

TeBunpu* eBunpu = nullptr;

namespace {

static_assert(447 * 447 < 2 * TeBunpu::kMaxLuminairesPerType
        && TeBunpu::kMaxPlacedPerType - TeBunpu::kMaxLuminairesPerType == 448,
    "the places beyond an allowed count stay within the square root of twice the count");

/** Grids beyond this many cells are not allocated (a picture is far smaller). */
constexpr int64_t kMaxCells = 16'000'000;

/** One luminaire of the type being computed, in metres. */
struct Source {
    double x;
    double y;
    double z;
    double flux;
    double rotation;
};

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
        freeGrids();
        nx_ = 0;
        ny_ = 0;
        return false;
    }
    const double u = ePaint->getUnitsPerPixel();
    if (!(u > 0) || !std::isfinite(u))
        return false;
    const double cellsX = std::trunc(w / u + 2 * kStep);
    const double cellsY = std::trunc(d / u + 2 * kStep);
    if (!(cellsX * cellsY <= double(kMaxCells)))
        return false;

    aveLx = 0;
    unitsPerPixel_ = u;
    ePaint->fixedFontSize = true;
    // The grids are cleared in the memory of the last calculation rather than
    // released and taken anew, which would touch every page afresh.
    nx_ = int(cellsX);
    ny_ = int(cellsY);
    allocGrids();

    TeHaikou& haikou = *eHaikou;
    roomData& room = *list_->getRoom();
    const auto& types = list_->getHinbanList();
    const auto& kigus = list_->getKiguList();

    // Plan positions (m) of the computed columns and rows.
    const int sx = (nx_ - 1) / kStep + 1;
    const int sy = (ny_ - 1) / kStep + 1;
    std::vector<double> px(static_cast<size_t>(sx));
    std::vector<double> py(static_cast<size_t>(sy));
    std::vector<uint8_t> insideX(static_cast<size_t>(sx));
    std::vector<uint8_t> insideY(static_cast<size_t>(sy));
    for (int s = 0; s < sx; ++s) {
        const int i = s * kStep;
        px[size_t(s)] = (roomRect_.left + i * u) * 0.001;
        insideX[size_t(s)] = i * u < w;
    }
    for (int s = 0; s < sy; ++s) {
        const int j = s * kStep;
        py[size_t(s)] = (roomRect_.top + j * u) * 0.001;
        insideY[size_t(s)] = j * u < d;
    }

    const auto counted = [](const hinbanData& t) {
        const int64_t count = int64_t(t.gridCount[0]) * t.gridCount[1];
        return count >= 1 && count <= kMaxPlacedPerType && t.useInBunpu == 1 && t.hasPhotometry();
    };
    const int64_t totalRows
        = int64_t(std::count_if(types.begin(), types.end(), [&](const auto& t) { return counted(*t); })) * sy;
    int64_t rowsBefore = 0;

    // Each type's results, written into the products only when the whole
    // calculation has run.
    struct Result {
        hinbanData* type;
        bool average;
        double averageLx;
        double maximum;
        double minimum;
    };
    std::vector<Result> results;

    double c = 0;
    std::vector<Source> sources;
    for (size_t k = 0; k < types.size(); ++k) {
        hinbanData& t = *types[k];
        std::fill(typeGrid_.begin(), typeGrid_.end(), 0.0);
        if (!counted(t))
            continue;
        const int32_t count = t.gridCount[0] * t.gridCount[1];
        Result result { &t, false, t.bunpuAverage, 0, 0 };
        haikou.setRoomRaised(room, t.hangDown);
        if (interReflection_) {
            roomData black;
            black.copyRoom(room);
            black.ceilingReflectance = 0;
            black.wallReflectance = 0;
            black.floorReflectance = 0;
            const double e0 = haikou.calcAverageIlluminance(black, t, count);
            const double e = haikou.calcAverageIlluminance(room, t, count);
            c = e - e0;
            result.average = true;
            result.averageLx = e;
        }
        haikou.loadDistribution(t);
        // A product whose text was synthesised for this load keeps no text;
        // one with its own IES text keeps it for the next load.
        if (t.sourcePage != 1 && t.iesName.isEmpty())
            t.iesLines.clear();
        const double m = haikou.calcMaintenanceFactor(t);

        sources.clear();
        for (const auto& kigu : kigus) {
            haikou.setLuminaireRotation(0, 0, kigu->rotation);
            if (kigu->typeIndex == int(k))
                sources.push_back({ kigu->x * 0.001, kigu->y * 0.001, kigu->z * 0.001, kigu->flux, kigu->rotation });
        }

        // Rows of computed points are taken one at a time by the threads;
        // each cell sums its luminaires in list order, so the result does
        // not depend on the number of threads or on who took which row.
        std::atomic<int> nextRow { 0 };
        std::atomic<int64_t> rowsDone { 0 };
        std::atomic<bool> stop { false };
        // The row's cells are summed in a line of their own (the grid holds a
        // row's cells far apart) and written back once: the same additions
        // in the same order.
        struct Scratch {
            std::vector<double> dx, e, all, type;
        };
        const auto computeRow = [&](int r, Scratch& w) {
            const int j = r * kStep;
            const bool inY = insideY[size_t(r)];
            for (int s = 0; s < sx; ++s) {
                const size_t at = size_t(s) * kStep * size_t(ny_) + size_t(j);
                w.all[size_t(s)] = grid_[at];
                w.type[size_t(s)] = typeGrid_[at];
            }
            for (const Source& src : sources) {
                for (int s = 0; s < sx; ++s)
                    w.dx[size_t(s)] = px[size_t(s)] - src.x;
                haikou.calcPointIlluminanceRow(w.dx, py[size_t(r)] - src.y, src.z, src.flux, src.rotation, w.e);
                for (int s = 0; s < sx; ++s) {
                    const double v = w.e[size_t(s)] * m;
                    w.all[size_t(s)] += v;
                    if (inY && insideX[size_t(s)])
                        w.type[size_t(s)] += v;
                }
            }
            for (int s = 0; s < sx; ++s) {
                const size_t at = size_t(s) * kStep * size_t(ny_) + size_t(j);
                grid_[at] = w.all[size_t(s)];
                typeGrid_[at] = w.type[size_t(s)];
            }
        };
        const auto rows = [&](bool reports) {
            Scratch w;
            for (std::vector<double>* v : { &w.dx, &w.e, &w.all, &w.type })
                v->assign(static_cast<size_t>(sx), 0.0);
            while (!stop.load(std::memory_order_relaxed)) {
                const int r = nextRow.fetch_add(1, std::memory_order_relaxed);
                if (r >= sy)
                    break;
                computeRow(r, w);
                const int64_t done = rowsDone.fetch_add(1, std::memory_order_relaxed) + 1;
                if (reports && progress && !progress(rowsBefore + done, totalRows))
                    stop.store(true, std::memory_order_relaxed);
            }
        };
        const int64_t work = int64_t(sources.size()) * sx * sy;
        const int threads
            = work < 20'000 ? 1 : std::clamp(int(std::thread::hardware_concurrency()), 1, std::min(8, sy));
        {
            std::vector<std::thread> pool;
            for (int p = 1; p < threads; ++p)
                pool.emplace_back(rows, false);
            rows(true);
            for (std::thread& th : pool)
                th.join();
        }
        if (stop.load()) {
            freeGrids();
            nx_ = 0;
            ny_ = 0;
            aveLx = 0;
            cancelled_ = true;
            return false;
        }
        rowsBefore += sy;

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
        result.maximum = lit ? maximum + c : 0;
        result.minimum = lit ? minimum + c : 0;
        aveLx += result.averageLx;
        results.push_back(result);
    }
    for (const Result& r : results) {
        if (r.average)
            r.type->bunpuAverage = r.averageLx;
        r.type->bunpuMaximum = r.maximum;
        r.type->bunpuMinimum = r.minimum;
    }

    maxLx = 0;
    minLx = 999'999'999;
    stepRows_ = sy;
    stepValues_.resize(size_t(sx) * size_t(sy));
    for (int i = 0; i < nx_; i += kStep) {
        for (int j = 0; j < ny_; j += kStep) {
            const double v = cell(i, j);
            stepValues_[size_t(i / kStep) * size_t(sy) + size_t(j / kStep)] = v;
            maxLx = std::max(maxLx, v);
            minLx = std::min(minLx, v);
        }
    }
    if (!keepLevels)
        setAutoLxLevels(kv::truncToInt(maxLx));
    return true;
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
