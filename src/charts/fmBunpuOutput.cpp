// SPDX-License-Identifier: GPL-3.0-or-later
// The distribution window's outputs: the planner file and the landscape print.
#include "charts/fmBunpu.h"
#include "charts/textFit.h"

#include "charts/bunpu.h"
#include "charts/chartPicture.h"
#include "charts/fmBunpuPrint.h"
#include "charts/printJob.h"
#include "core/haikouTool.h"
#include "core/paint/tePaint.h"
#include "core/tau2012.h"
#include "platform/core/numbers.h"
#include "platform/core/stringlist.h"
#include "platform/gui/dialogs.h"
#include "platform/gui/windows.h"

#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QTableWidget>

#include <algorithm>

// ---- Planner file -----------------------------------------------------------------

void TfmBunpu::Button1Click()
{
    // With no distribution list there is nothing to save. The suggested file name is the
    // document's name without its extension plus "_" and the room name; for example "plan.dat"
    // with room "A101" gives "plan_A101" in the document's folder.
    if (!list_)
        return;
    const QFileInfo document(documentPath);
    QString name = documentPath.isEmpty() ? QString() : document.fileName();
    // The extension keeps its dot, so only ".dat" is removed from the name and a bare "dat"
    // elsewhere in it is left alone.
    const QString extension = document.suffix().isEmpty() ? QString() : u'.' + document.suffix();
    // An empty extension removes nothing (and must not be searched for).
    if (!extension.isEmpty())
        name = TfmTau2012::replaceAll(name, extension, QString());
    // Without a room the name still ends in "_".
    name += u'_' + (room_ ? room_->roomName : QString());
    // Without a document path the dialog starts in the process's current directory.
    const QString folder = documentPath.isEmpty() ? QDir::currentPath() : document.absolutePath();
    // The lambda adds ".OLE" unless the path already ends in it in any letter case: "plan_A101"
    // becomes "plan_A101.OLE", while "plan.ole" is kept.
    const QString chosen = kv::chooseSaveFile(
        this, QStringLiteral("ﾌﾟﾗﾝﾅｰﾌｧｲﾙ(*.OLE)"), QDir(folder).filePath(name), [](const QString& path) {
            return path.endsWith(QStringLiteral(".OLE"), Qt::CaseInsensitive) ? path : path + QStringLiteral(".OLE");
        });
    // An empty choice is a cancel, and the document path stays as it was.
    if (chosen.isEmpty())
        return;
    // The path must be stored first, because savePlannerFile writes to documentPath.
    documentPath = chosen;
    savePlannerFile();
}

QStringList TfmBunpu::plannerLines()
{
    // The file is a header of four lines, then the sections TOUROKU, LINE, KIGU and HASIRA, each
    // closed by END. If any object it needs is missing, the list comes back empty.
    QStringList out;
    if (!list_ || !room_ || !ePaint || !eHaikou || !eBunpu)
        return out;
    // The coordinates are those of the picture, whatever drew since.
    eBunpu->setBunpuList(list_);
    eBunpu->fitBunpuToRect(imgBunpu->image().rect(), 0.1);

    // The ceiling line is the room height above the work plane times 1000; height 2.7 with work
    // plane 0.8 gives 1900. KIGU heights are measured from this value.
    const double ceiling = (room_->height - room_->workPlane) * 1000;
    out << kv::formatFloat(QStringLiteral("0"), ceiling);
    // The next two lines come from the paint scale: its reciprocal to five decimals, then four
    // times that reciprocal truncated. A scale of 0.5 gives "2" and "8".
    out << kv::formatFloat(QStringLiteral("0.#####"), 1 / ePaint->scaleX());
    out << QString::number(kv::truncToInt(4 / ePaint->scaleX()));
    out << projectName;

    const auto& types = list_->getHinbanList();
    const auto& kigus = list_->getKiguList();
    std::vector<int> ids(types.size());
    std::vector<int> orientations(types.size());
    // Plain types are numbered from 1. Types whose hinban contains "QTW" are numbered from 19 and
    // turned 90 degrees. For types [A, B-QTW, C] the ids are 1, 19, 2. The ids and orientations
    // are kept per type index for the KIGU section.
    int plain = 1;
    int qtw = 19;
    out << QStringLiteral("TOUROKU");
    for (size_t k = 0; k < types.size(); ++k) {
        hinbanData& t = *types[k];
        const bool turned = t.hinban.contains(QStringLiteral("QTW"));
        ids[k] = turned ? qtw++ : plain++;
        orientations[k] = turned ? 90 : 0;
        // Each type's hangDown is applied to the room before that type's factor is computed.
        eHaikou->setRoomRaised(*room_, t.hangDown);
        const double m = eHaikou->calcMaintenanceFactor(t);
        const int lumens = kv::truncToInt(t.lumens);
        // One record per type, one field per line, with an empty third line. The last two lines
        // pack the lumens twice, the kelvin, the kiguType and -1, then the factor to two decimals
        // and the number of all luminaires in the list, not just those of this type.
        out << QString::number(ids[k]) << t.hinban << QString() << t.haikouCode << t.lampNameJp << t.lampNameEn
            << t.cdChartCode << QString::number(t.lampCount) << kv::formatFloat(QStringLiteral("0.###"), t.kiguKouritu)
            << QString::number(t.getSymmetryType())
            << QString::asprintf("%d,%d,%d,%d,-1", lumens, lumens, t.kelvin, t.kiguType)
            << QString::asprintf("%.2f,%d,0,0", m, int(kigus.size()));
        // After the distribution is loaded, nine candela lines follow: ranges 0 to 2 for plane 0,
        // then for 90, then for 180.
        eHaikou->loadDistribution(t);
        for (const int plane : { 0, 90, 180 })
            for (const int range : { 0, 1, 2 })
                out << eHaikou->formatCandelaCsv(plane, range);
    }
    out << QStringLiteral("END");

    out << QStringLiteral("LINE");
    // Each wall rectangle becomes four L lines in device coordinates, around the edges top, right,
    // bottom, left. A rectangle (10,20)-(30,40) starts with "L,10,20,30,20".
    for (const auto& kabe : list_->getKabeList()) {
        const eRect r = kabe->getRect();
        const int x1 = ePaint->toDeviceX(r.left);
        const int y1 = ePaint->toDeviceY(r.top);
        const int x2 = ePaint->toDeviceX(r.right);
        const int y2 = ePaint->toDeviceY(r.bottom);
        for (const auto& [a, b, c, d] : { std::array { x1, y1, x2, y1 }, std::array { x2, y1, x2, y2 },
                 std::array { x2, y2, x1, y2 }, std::array { x1, y2, x1, y1 } })
            out << QString::asprintf("L,%d,%d,%d,%d,0,0,0,0", a, b, c, d);
    }
    out << QStringLiteral("END");

    out << QStringLiteral("KIGU");
    for (const auto& kigu : kigus) {
        // A luminaire whose typeIndex is outside the type list gets id 0 and orientation 0, so ids
        // is never read out of range.
        const bool known = kigu->typeIndex >= 0 && size_t(kigu->typeIndex) < types.size();
        const int id = known ? ids[size_t(kigu->typeIndex)] : 0;
        const int orientation = known ? orientations[size_t(kigu->typeIndex)] : 0;
        const int sx = ePaint->toDeviceX(kigu->x);
        const int sy = ePaint->toDeviceY(kigu->y);
        // The height is z minus the ceiling value, truncated: z 1500 under ceiling 1900 gives
        // -400.
        const int height = kv::truncToInt(kigu->z - ceiling);
        // The device position is written twice in each line.
        out << QString::asprintf("%d,%d,%d,%d,%d,%d,0,%d", id, sx, sy, height, sx, sy, orientation);
    }
    out << QStringLiteral("END");
    // The HASIRA section is always written empty.
    out << QStringLiteral("HASIRA") << QStringLiteral("END");
    return out;
}

bool TfmBunpu::savePlannerFile()
{
    // Failure shows the save message and returns false.
    const kv::SaveResult result = kv::saveLines(documentPath, plannerLines());
    if (!result.ok) {
        kv::messageBox(result.message, kv::MsgButtons::Ok, this);
        return false;
    }
    // Characters that could not be stored do not fail the save: they are listed in a message, and
    // the result is still true.
    if (!result.lost.isEmpty())
        kv::messageBox(QStringLiteral("次の文字は保存できないため「?」に置き換えました\r\n") + result.lost,
            kv::MsgButtons::Ok, this);
    return true;
}

// ---- Print ----------------------------------------------------------------------

void TfmBunpu::btnPrintClick()
{
    // Both print buttons of the choice dialog end it with done(1) and cancel ends it with done(2),
    // so only a print choice prints. printMode is read after the dialog closes.
    if (!fmBunpuPrint || !list_)
        return;
    if (kv::execFrom(fmBunpuPrint, this) == 1)
        printBunpu(fmBunpuPrint->printMode);
}

void TfmBunpu::printBunpu(int mode)
{
    if (!list_ || !eBunpu)
        return;
    // The page callback never asks for a new page, so the print is one landscape page.
    kv::printPages(this, QPageLayout::Landscape, [this, mode](const kv::NewPage&) { drawBunpuPage(mode); });
}

void TfmBunpu::drawBunpuPage(int mode)
{
    if (!ePaint || !eBunpu)
        return;
    ePaint->startPage();
    // Text heights on this page are font sizes in points.
    ePaint->setFixedFontSize(true);
    eBunpu->setBunpuList(list_);

    // The results table is placed so that its rows end 3 above the title block at 188, at 5 per
    // grid row. With 4 grid rows it starts at 165, and the plan then gets the band from 60 to 195.
    const double y0 = 188 - 3 - 5.0 * sg->rowCount();
    printResultsTable(12, y0, 5);
    // The legend is printed only for the colour print (mode 0).
    if (mode == 0)
        eBunpu->printBunpuLegend(20, 20);
    const int n = printPlan(mode, 60, 225 - y0, 237, 195);
    // Scale, text scale and origin go back to 1 and 0, so the title block is not drawn at the
    // plan's 1/n scale.
    ePaint->setPrinterScale(1, 0);
    ePaint->setTextScale(1);
    ePaint->setOrigin(0, 0, 0, 0);
    printTitleBlock(12, 188, n);
}

void TfmBunpu::printResultsTable(double x, double y, double h)
{
    // c holds the column boundaries, measured from x. The header row spans y to y+h, and the
    // calculation label sits one row above it at the right end.
    const auto& c = kPrintColumns;
    const double p = 1;
    ePaint->setFilled(0);
    ePaint->drawTextAt(x + 270, y - h, 8, 3, labCalcData->text());
    ePaint->drawLine(x, y, x + 270, y);
    ePaint->drawLine(x, y + h, x + 270, y + h);
    for (const double b : c)
        ePaint->drawLine(x + b, y, x + b, y + h);
    // Each caption is centred in its column with any '#' removed.
    for (int col = 0; col < kColumns; ++col) {
        const double middle = x + (c[size_t(col)] + c[size_t(col) + 1]) / 2;
        ePaint->drawTextAt(middle, y + h, 8, 8, QString(captions_[size_t(col)]).remove(u'#'));
    }

    const int types = list_ ? int(list_->getHinbanList().size()) : 0;
    // A text wider than its column is written smaller to end inside it.
    const auto width = [&](int col) { return c[size_t(col) + 1] - c[size_t(col)] - 2 * p; };
    const auto fitted
        = [&](int col, double height, const QString& t) { return kv::fitTextHeight(t, height, width(col)); };
    for (int k = 0; k < types; ++k) {
        // Row k spans a-h to a. The caption row comes first, so type 0 ends at y+2h.
        const double a = y + (k + 2) * h;
        // Grid row 0 holds the captions, so type k is grid row k+1.
        const int row = k + 1;
        // Columns 0 and 1 start at their left boundary plus padding. Columns from 3 end at their
        // right boundary less padding. Column 2 holds the lamp name, drawn below.
        for (int col : { 0, 1 }) {
            const QString t = cell(col, row).trimmed();
            ePaint->drawTextAt(x + c[size_t(col)] + p, a, fitted(col, 8, t), 7, t);
        }
        for (int col = 3; col < kColumns; ++col) {
            const QString t = cell(col, row).trimmed();
            ePaint->drawTextAt(x + c[size_t(col) + 1] - p, a, fitted(col, 8, t), 9, t);
        }
        TfmTau2012::NameLines lines;
        // A split layout of 1 uses height 7, any other layout 8.
        const int layout = list_->getHinbanList()[size_t(k)]->splitLampNameLines(30, lines);
        double height = layout == 1 ? 7 : 8;
        // Two lines share the row: each at most as tall as the step between them (one point is 0.3528 mm).
        if (!lines.line1.isEmpty())
            height = std::min(height, 0.45 * h / 0.3528);
        ePaint->drawTextAt(x + c[2] + p, a - 0.45 * h, fitted(2, height, lines.line1), 7, lines.line1);
        // A second line over 30 characters that follows a first line is written two points
        // smaller.
        const bool smaller = lines.line2.size() > 30 && !lines.line1.isEmpty();
        ePaint->drawTextAt(x + c[2] + p, a, fitted(2, smaller ? height - 2 : height, lines.line2), 7, lines.line2);
        ePaint->drawLine(x, a, x + 270, a);
        for (const double b : c)
            ePaint->drawLine(x + b, a, x + b, a - h);
    }

    // Grid row types+1 is not printed. The totals of grid row types+2 sit directly under the last
    // type row, and only columns from 6 on have totals and rules.
    const double a = y + (types + 2) * h;
    const int last = types + 2;
    for (int col = 6; col < kColumns; ++col) {
        const QString t = cell(col, last).trimmed();
        ePaint->drawTextAt(x + c[size_t(col) + 1] - p, a, fitted(col, 8, t), 9, t);
    }
    ePaint->drawLine(x + c[6], a, x + 270, a);
    for (size_t b = 6; b < c.size(); ++b)
        ePaint->drawLine(x + c[b], a, x + c[b], a - h);
}

int TfmBunpu::printPlan(int mode, double x0, double y0, double x1, double y1)
{
    // w and d are the room's extent in plan units.
    const double w = double(roomRect_.right) - roomRect_.left;
    const double d = double(roomRect_.bottom) - roomRect_.top;
    // n is the scale denominator. It stays 1000 when the room has no extent or the fit needs more
    // than 1.05·600.
    int n = 1000;
    if (w > 0 && d > 0) {
        // The loop runs from large to small denominators, so it ends on the smallest one within 5%
        // of the fit. A 177×135 area for a 20000×12000 room gives s ≈ 0.00885 and m ≈ 113: 200
        // passes (113 ≤ 210), 100 fails, so n = 200.
        const double s = std::min((x1 - x0) / w, (y1 - y0) / d);
        const double m = 1 / s;
        for (const int v : { 600, 500, 400, 300, 200, 100, 50 })
            if (m <= 1.05 * v)
                n = v;
    }
    // The plan is centred in its area. With w/n = 20000/200 = 100, ox = 60 + (177 − 100)/2 = 98.5.
    const double ox = x0 + ((x1 - x0) - w / n) * 0.5;
    const double oy = y0 + ((y1 - y0) - d / n) * 0.5;
    ePaint->setPrinterScale(1.0 / n, 1);
    ePaint->setOrigin(ox, 210 - oy, 0, 0);
    ePaint->setPenColourIndex(7);
    eBunpu->drawRoomPlan();
    eBunpu->drawRoomDimensions();
    // In colour mode the fill covers the outline, so the room plan is drawn again on top of it.
    // The isolux mode keeps the first outline and adds the lines.
    if (mode == 0) {
        eBunpu->printBunpuFill();
        eBunpu->drawRoomPlan();
    } else {
        ePaint->setPenColourIndex(7);
        eBunpu->drawIsolux();
    }
    return n;
}

void TfmBunpu::printTitleBlock(double x, double y, int n)
{
    // Column rules are at these offsets from x. Two text rows of 5 lie below the top rule.
    constexpr std::array<double, 5> c { 0, 20, 185, 225, 270 };
    ePaint->setPenColourIndex(7);
    ePaint->setFilled(0);
    for (const double dy : { 0.0, 5.0, 10.0 })
        ePaint->drawLine(x, y + dy, x + 270, y + dy);
    for (const double b : c)
        ePaint->drawLine(x + b, y, x + b, y + 10);
    ePaint->drawTextAt(x + 3, y + 5, 10, 7, QStringLiteral("件名"));
    ePaint->drawTextAt(x + 23, y + 5, 10, 7, projectName);
    ePaint->drawTextAt(x + 205, y + 5, 10, 8, dateText);
    ePaint->drawTextAt(x + 228, y + 5, 10, 7, QStringLiteral("水平面照度分布"));
    ePaint->drawTextAt(x + 3, y + 10, 10, 7, QStringLiteral("部屋名"));
    QString name = room_ ? room_->roomName : QString();
    // The floor is added only when it is not blank after trimming.
    if (room_ && !room_->floor.trimmed().isEmpty())
        name += QStringLiteral("  (フロア：") + room_->floor + u')';
    ePaint->drawTextAt(x + 23, y + 10, 10, 7, name);
    // The chosen scale prints as, for example, "1/200".
    ePaint->drawTextAt(x + 205, y + 10, 10, 8, QStringLiteral("1/") + kv::formatFloat(QStringLiteral("0"), n));
    ePaint->drawTextAt(x + 228, y + 10, 10, 7, QStringLiteral("担当名:") + personName);
}
