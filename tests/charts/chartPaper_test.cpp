// SPDX-License-Identifier: GPL-3.0-or-later
// The paper check over the charts' prints (candela chart, isolux diagram,
// utilisation-factor table, lumen-method calculator, CEC/L table, the
// distribution page in colour and in isolux lines): texts measured in the
// stand-in fonts at 600 dots per inch must not overlap, touch their table's
// rules, be crossed by a chart's lines or be hidden, with realistic data and
// with long data.
#include "charts/bunpu_fixture.h"
#include "charts/chart_fixture.h"
#include "charts/fmCECL.h"
#include "charts/fmCd.h"
#include "charts/fmLxCalc.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "core/luxData.h"
#include "support/paper_check.h"
#include "support/print_qstring.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

namespace {

using namespace charttest;

// Texts are measured at this resolution and the checks turn the records' dots back into sizes with
// it, so the canvas and every PaperCheck must use the same value; kDpi / 25 is 24 dots, about 1
// mm.
constexpr int kDpi = 600;

/** The device box of every record that is not a text (a figure's lines and fills), grown by @p growPx. */
QRect graphicsBox(const std::vector<Record>& records, int growPx = 0)
{
    // A default QRect is null, and united() with a null rect gives the other rect, so the first
    // point alone sets the box.
    QRect box;
    for (const Record& r : records) {
        if (r.op == Op::Text)
            continue;
        // Each recorded point counts as a 1 x 1 rect, so a lone point still gives a non-empty box.
        // Only the recorded points are covered, not a pen's width.
        for (const QPoint& p : r.points)
            box = box.united(QRect(p, QSize(1, 1)));
    }
    // The box grows by growPx on all four sides, so the width grows by 2 x growPx.
    return box.adjusted(-growPx, -growPx, growPx, growPx);
}

/** A product with the long texts a planner meets: a long lamp name, five-digit lumens. */
hinbanData longProduct(hinbanData p)
{
    p.hinban = QStringLiteral("KVL8002-WW-HIGHPOWER-01");
    p.lampNameJp = QStringLiteral("LEDモジュール 40000 高演色形 昼白色");
    p.lampNameEn = QStringLiteral("LED MODULE 40000LM 5000K RA90 CONSTANT OUTPUT");
    p.lampName = p.lampNameJp;
    // Both lumen fields are set to 40000, so a five-digit figure is printed whichever of the two a
    // chart shows.
    p.lumens = 40000;
    p.catalogueLumens = 40000;
    return p;
}

class ChartPaper : public ChartTest {
protected:
    // The canvas measures texts with font metrics at 600 dpi, so the extents the checks compare
    // are those the fonts give.
    kv::RecordingCanvas canvas { kDpi, kv::RecordingCanvas::TextMetrics::Font };

    // The canvas is cleared first, so only this figure's records come back. The context is
    // detached again before returning, so later drawing does not land on this canvas.
    std::vector<Record> draw(const std::function<void()>& figure)
    {
        canvas.clear();
        paint->setCanvas(&canvas);
        figure();
        paint->setCanvas(nullptr);
        return canvas.records();
    }
};

TEST_F(ChartPaper, CandelaIsoluxAndUtilisationPrintsReadCleanly)
{
    // Realistic, long texts, and a dim lamp whose isolux levels are 2, 5, 10, 20 and 50 lx (for one sample at least).
    const char* const kLowLevels[] = { "2", "5", "10", "20", "50" };
    bool lowLevels = false;
    // Data 0 is each sample as it stands, 1 is the same sample with long texts, and 2 is a single
    // 12 lm lamp, which makes the isolux levels small.
    for (const int data : { 0, 1, 2 }) {
        for (const hinbanData& sample : { narrowDownlight(), widePanel(), asymmetricUplight() }) {
            hinbanData p = data == 1 ? longProduct(sample) : sample;
            if (data == 2) {
                p.lampCount = 1;
                p.lumens = 12;
                p.catalogueLumens = 12;
            }
            // The sample's code is added to the trace because the long data renames the product
            // code.
            SCOPED_TRACE(p.hinban.toStdString() + " " + sample.haikouCode.toStdString());
            ProductCharts charts(p);
            TfmCd& cd = charts.cd;
            TfmLxLine& lx = charts.lx;
            TfmRitu& ritu = charts.ritu;

            // The chart is a figure: its texts meet its curves and grid, and must stay clear of them.
            auto records = draw([&] { cd.drawCdAt(15, 110, 50); });
            // The figure is the extent of the candela chart's non-text records. With
            // textsClearOfFigureLines set, texts inside it are also checked against the lines that
            // cross them.
            kvtest::PaperCheck figure { kDpi, { graphicsBox(records) } };
            figure.textsClearOfFigureLines = true;
            QStringList faults = kvtest::paperFaults(records, figure);
            EXPECT_TRUE(faults.isEmpty()) << "candela chart\n" << faults.join(u'\n').toStdString();

            records = draw([&] { lx.drawLxLineAt(70, 110, 70, 1); });
            // Only the dim data is searched for the low levels. lowLevels is or-ed across the
            // samples, so one sample that writes all five is enough.
            if (data == 2) {
                const QStringList written = texts(canvas);
                lowLevels = lowLevels || std::all_of(std::begin(kLowLevels), std::end(kLowLevels), [&](const char* l) {
                    return written.contains(QString::fromLatin1(l));
                });
            }
            // The same check is reused with the isolux diagram's own box, so the figure-line
            // setting carries over.
            figure.figures = { graphicsBox(records) };
            faults = kvtest::paperFaults(records, figure);
            EXPECT_TRUE(faults.isEmpty()) << "isolux diagram\n" << faults.join(u'\n').toStdString();

            records = draw([&] { ritu.drawRituAt(14, 190, 180); });
            // The table is checked with the default settings and no figure box.
            faults = kvtest::paperFaults(records);
            EXPECT_TRUE(faults.isEmpty()) << "utilisation factors\n" << faults.join(u'\n').toStdString();
        }
    }
    // This fails if no dim sample wrote all of 2, 5, 10, 20 and 50.
    EXPECT_TRUE(lowLevels);
}

TEST(PaperCheckLines, ATextInAFigureIsFaultedWhereALineCrossesItsGlyphs)
{
    // "80" at 10 points, its ink measured; lines across it or beside it.
    Record text;
    text.op = Op::Text;
    text.text = QStringLiteral("80");
    text.fontName = QStringLiteral("Century Gothic");
    text.fontSize = 10;
    text.points = { QPoint(1000, 1000), QPoint(1000, 1000) };
    // The ink is the glyphs' measured extent at kDpi. Every case below is placed relative to it,
    // so an empty box would make the cases meaningless.
    const QRect ink = kvtest::inkBox(text, kDpi);
    ASSERT_FALSE(ink.isEmpty());
    const auto line = [](QPoint a, QPoint b, QColor pen) {
        Record r;
        r.op = Op::Line;
        r.points = { a, b };
        r.penColor = pen;
        r.penWidth = 2;
        return r;
    };
    // QRect's bottomRight is inclusive (right is left + width - 1), so adding (1, 1) makes the
    // fill cover the whole ink box. NoPen leaves no outline.
    const auto whiteBox = [](const QRect& box) {
        Record r;
        r.op = Op::FillRect;
        r.points = { box.topLeft(), box.bottomRight() + QPoint(1, 1) };
        r.brushColor = Qt::white;
        r.penStyle = Qt::NoPen;
        return r;
    };
    Record arc;
    arc.op = Op::Arc;
    // This dark grey counts as a line that crosses a text, unlike the light grid grey (187) below,
    // which the expected counts show is not faulted.
    arc.penColor = QColor(102, 102, 102);
    arc.penWidth = 2;
    // A circle just left of the text: its right half runs into the first glyph, its left half stays clear.
    const int r = ink.width() / 4;
    // With r a quarter of the ink width and the centre r/2 left of the ink, the circle reaches r/2
    // into the ink. For example, an 80-dot ink gives r = 20, centre at left - 10, and a circle
    // from left - 30 to left + 10.
    const QPoint c(ink.left() - r / 2, ink.center().y());
    arc.points = { c - QPoint(r, r), c + QPoint(r, r), c + QPoint(0, 2 * r), c + QPoint(0, -2 * r) };

    // The diagonal overshoots the ink by 5 dots at each end, so it crosses the whole text.
    const Record across = line(ink.topLeft() - QPoint(5, 5), ink.bottomRight() + QPoint(5, 5), Qt::black);
    struct Case {
        const char* name;
        std::vector<Record> records;
        bool checked;
        int faults;
    } cases[] = {
        { "a black line across", { across, text }, true, 1 },
        { "a red curve across", { line(ink.bottomLeft(), ink.topRight(), QColor(153, 0, 0)), text }, true, 1 },
        { "a dark arc through a glyph", { arc, text }, true, 1 },
        { "a grid line across", { line(ink.topLeft(), ink.bottomRight(), QColor(187, 187, 187)), text }, true, 0 },
        { "a line beside", { line(ink.topRight() + QPoint(20, 0), ink.bottomRight() + QPoint(20, 0), Qt::black), text },
            true, 0 },
        { "a line hidden by a white box", { across, whiteBox(ink), text }, true, 0 },
        { "a white box under the line", { whiteBox(ink), across, text }, true, 1 },
        { "lines not asked about", { across, text }, false, 0 },
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        // The figure is the ink grown by 200 dots on each side, so every test line lies inside it.
        kvtest::PaperCheck check { kDpi, { ink.adjusted(-200, -200, 200, 200) } };
        check.textsClearOfFigureLines = k.checked;
        const QStringList faults = kvtest::paperFaults(k.records, check);
        EXPECT_EQ(faults.size(), k.faults) << faults.join(u'\n').toStdString();
    }
}

TEST_F(ChartPaper, CalculatorPrintReadsCleanly)
{
    for (const bool longData : { false, true }) {
        SCOPED_TRACE(longData ? "long" : "realistic");
        TfmLxCalc calc;
        // Each of the ten rows gets its row number added to the product code, so no two codes are
        // the same.
        for (int r = 1; r <= 10; ++r) {
            hinbanData p = longData ? longProduct(widePanel()) : widePanel();
            p.hinban += QString::number(r);
            // putHinban fills the row of the current cell, so the cell is set first.
            calc.setCurrentCell(1, r);
            calc.putHinban(p);
        }
        calc.refreshLxCalc();
        // Column 8 gets the row number, or 9999 with long data, after the refresh and before
        // recalcLxCalc works the page out.
        for (int r = 1; r <= 10; ++r)
            calc.sgSetEditText(8, r, longData ? QStringLiteral("9999") : QString::number(r));
        calc.recalcLxCalc();
        const QStringList faults = kvtest::paperFaults(draw([&] { calc.drawLxCalcPage(); }));
        EXPECT_TRUE(faults.isEmpty()) << faults.join(u'\n').toStdString();
    }
}

TEST_F(ChartPaper, CecLPrintReadsCleanly)
{
    for (const bool longData : { false, true }) {
        SCOPED_TRACE(longData ? "long" : "realistic");
        std::vector<std::unique_ptr<luxData>> rows;
        // The row list starts with an empty luxData, then alternates a room and its luminaire: 6 x
        // 2 + 1 = 13 rows.
        rows.push_back(std::make_unique<luxData>());
        for (int i = 0; i < 6; ++i) {
            auto room = std::make_unique<luxData>();
            roomData r;
            r.registered = true;
            r.floor = longData ? QStringLiteral("B12F") : QStringLiteral("1F");
            r.roomName = longData ? QStringLiteral("大会議室兼多目的ホール") : QStringLiteral("事務室");
            r.width = longData ? 100 : 10;
            r.depth = longData ? 100 : 10;
            r.ws = 20;
            // 8760 is 365 x 24, a full year of hours.
            r.hours = longData ? 8760 : 3000;
            r.f = 0.9;
            room->setRoom(r);
            rows.push_back(std::move(room));
            auto kigu = std::make_unique<luxData>();
            hinbanData p = longData ? longProduct(widePanel()) : widePanel();
            p.kigou = QStringLiteral("A");
            // With long data, five-digit watts and a four-digit count widen their columns.
            p.inputWatts = longData ? 12345 : 40;
            p.daisuuOverride = longData ? 9999 : 12;
            p.iesName = QStringLiteral("x.ies");
            kigu->setHinban(p);
            rows.push_back(std::move(kigu));
        }
        std::vector<const luxData*> pointers;
        for (const auto& r : rows)
            pointers.push_back(r.get());
        TfmCECL table;
        table.fillCecL(pointers, int(pointers.size()));
        canvas.clear();
        paint->setCanvas(&canvas);
        // The callback records where each new page starts in the record list. The closing push
        // after drawing ends the last slice, so the slice from starts[k] to starts[k + 1] is one
        // page. Pages are checked apart, so texts at the same place on different pages are not
        // taken for overlaps.
        std::vector<size_t> starts { 0 };
        const int pages = table.drawCecLPages([&] {
            starts.push_back(canvas.records().size());
            return true;
        });
        starts.push_back(canvas.records().size());
        paint->setCanvas(nullptr);
        // A page count below one would leave nothing to check.
        ASSERT_GE(pages, 1);
        for (size_t k = 0; k + 1 < starts.size(); ++k) {
            // The indexes are cast to long for iterator arithmetic.
            const std::vector<Record> page(
                canvas.records().begin() + long(starts[k]), canvas.records().begin() + long(starts[k + 1]));
            const QStringList faults = kvtest::paperFaults(page);
            EXPECT_TRUE(faults.isEmpty()) << "page " << k + 1 << "\n" << faults.join(u'\n').toStdString();
        }
    }
}

class DistributionPaper : public BunpuWindowTestBase {
protected:
    kv::RecordingCanvas canvas { kDpi, kv::RecordingCanvas::TextMetrics::Font };

    // The room is 10 x 8 x 3 with a 0.8 work plane, with twelve downlights of type "A". Long data
    // lengthens the room name and the product texts.
    void twelveDownlights(bool longData)
    {
        roomData r;
        r.setSize(10, 8, 3);
        r.workPlane = 0.8;
        r.roomName = longData ? QStringLiteral("大会議室兼多目的ホール（東側）") : QStringLiteral("事務室");
        r.floor = QStringLiteral("3F");
        layout.setRoom(r);
        window.projectName = QStringLiteral("見本");
        window.personName = QStringLiteral("担当");
        window.dateText = QStringLiteral("2026/12/12");
        // keepType returns a reference, and addHinban takes its address.
        hinbanData& t
            = keepType(longData ? longProduct(narrowDownlight()) : narrowDownlight(), 12, QStringLiteral("A"));
        t.size = { 150, 0, 0 };
        layout.addHinban(&t);
    }

    /** The faults of the printed page in @p mode; the plan is a figure. */
    QStringList pageFaults(int mode)
    {
        // The page is drawn on a fresh canvas, and the context is detached before the records are
        // read.
        canvas.clear();
        paint->setCanvas(&canvas);
        window.drawBunpuPage(mode);
        paint->setCanvas(nullptr);
        std::vector<Record> plan;
        // The plan is gathered from polylines, ellipses, polygons, images, pixels and fills only;
        // lines and texts are left out. Its box, grown by kDpi / 25 = 24 dots (about 1 mm), is the
        // figure passed to the check.
        for (const Record& r : canvas.records())
            if (r.op == Op::Polyline || r.op == Op::Ellipse || r.op == Op::Polygon || r.op == Op::Image
                || r.op == Op::Pixel || r.op == Op::FillRect)
                plan.push_back(r);
        return kvtest::paperFaults(canvas.records(), { kDpi, { graphicsBox(plan, kDpi / 25) } });
    }
};

TEST_F(DistributionPaper, RealisticPageReadsCleanlyInColourAndInIsoluxLines)
{
    twelveDownlights(false);
    // The layout must be accepted before any page is drawn.
    ASSERT_TRUE(window.setBunpuData(&layout));
    // Mode 0 is the colour picture and mode 1 the isolux lines.
    for (const int mode : { 0, 1 }) {
        const QStringList faults = pageFaults(mode);
        EXPECT_TRUE(faults.isEmpty()) << "mode " << mode << "\n" << faults.join(u'\n').toStdString();
    }
}

TEST_F(DistributionPaper, LongNamesReadCleanlyInColourAndInIsoluxLines)
{
    twelveDownlights(true);
    ASSERT_TRUE(window.setBunpuData(&layout));
    for (const int mode : { 0, 1 }) {
        const QStringList faults = pageFaults(mode);
        EXPECT_TRUE(faults.isEmpty()) << "mode " << mode << "\n" << faults.join(u'\n').toStdString();
    }
    // An image is written only when renderingPaper() asks for one: a 297 by 210 page (the A4
    // sides) at 150, drawn in the isolux mode.
    if (kvtest::renderingPaper()) {
        EXPECT_TRUE(kvtest::renderPage(
            { 297, 210 }, 150, [&] { window.drawBunpuPage(1); },
            kvtest::testDir() + QStringLiteral("/charts/rendered/bunpu_long_print_isolux.png")));
    }
}

} // namespace
