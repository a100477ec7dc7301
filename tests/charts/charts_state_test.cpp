// SPDX-License-Identifier: GPL-3.0-or-later
// Each chart and print sets every drawing-context setting it relies on:
// whatever an earlier figure left behind, it draws the same texts and lines.
#include "charts/bunpu_fixture.h"
#include "charts/chart_fixture.h"
#include "charts/chartPicture.h"
#include "charts/fmBunpu.h"
#include "charts/fmCECL.h"
#include "charts/fmCd.h"
#include "charts/fmLxCalc.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"

#include <gtest/gtest.h>

#include <functional>

using namespace charttest;

namespace {

// Texts with their place, size, font and colour, and lines with their pens.
QStringList signature(const kv::RecordingCanvas& canvas, size_t from = 0)
{
    // Records before from are skipped. Texts give their text, second point, size, font,
    // attachment, pen colour and first point; lines and polylines give their pen and every point.
    // Fills, polygons and other records are left out.
    QStringList out;
    for (size_t i = from; i < canvas.records().size(); ++i) {
        const Record& r = canvas.records()[i];
        if (r.op == Op::Text)
            out << QStringLiteral("T %1 %2,%3 %4 %5 %6 %7 %8,%9")
                       .arg(r.text)
                       .arg(r.points[1].x())
                       .arg(r.points[1].y())
                       .arg(r.fontSize)
                       .arg(r.fontName)
                       .arg(r.attachment)
                       .arg(r.penColor.name())
                       .arg(r.points[0].x())
                       .arg(r.points[0].y());
        else if (r.op == Op::Line || r.op == Op::Polyline) {
            QString s = QStringLiteral("L %1 %2 %3").arg(r.penColor.name()).arg(r.penWidth).arg(int(r.penStyle));
            for (const QPoint& p : r.points)
                s += QStringLiteral(" %1,%2").arg(p.x()).arg(p.y());
            out << s;
        }
    }
    return out;
}

// Settings an earlier figure may have left in the drawing context.
void leaveStrangeSettings()
{
    // Each call leaves one setting of the shared context at a value that no figure here sets up
    // for itself.
    ePaint->setFixedFontSize(true);
    ePaint->setScale(3, 3);
    ePaint->setTextScale(7);
    ePaint->setTextOffset(-1);
    ePaint->setOrigin(1, 2, 3, 4);
    ePaint->setFontName(QStringLiteral("Arial"));
    ePaint->setPenColourIndex(3);
    ePaint->setBrushColourIndex(5);
    ePaint->setLineWeight(40);
    ePaint->setLineType(1);
}

class ChartState : public BunpuWindowTestBase {
protected:
    // Every window shows the wide panel.
    hinbanData product = widePanel();
    TfmCd cd;
    TfmLxLine lx;
    TfmRitu ritu;
    TfmLxCalc calc;
    TfmCECL cecl;

    void SetUp() override
    {
        // Calculator row 1 gets the panel and is refreshed, and column 8 is set to "6". The CEC/L
        // table gets no rows.
        calc.setCurrentCell(1, 1);
        calc.putHinban(product);
        calc.refreshLxCalc();
        calc.sgSetEditText(8, 1, QStringLiteral("6"));
        cecl.fillCecL({}, 0);
        cd.setCdHinban(product);
        cd.setCdWidth(250);
        lx.setLxLineHinban(product);
        lx.setLxLineWidth(350);
        ritu.setRituHinban(product);
        roomData room;
        room.setSize(10, 8, 3);
        room.workPlane = 0.8;
        room.roomName = QStringLiteral("会議室");
        layout.setRoom(room);
        // The distribution layout holds twelve panels of type "A" in a 10 x 8 x 3 room.
        hinbanData& type = keepType(widePanel(), 12, QStringLiteral("A"));
        layout.addHinban(&type);
        window.projectName = QStringLiteral("本社ビル");
        window.personName = QStringLiteral("山田");
        window.dateText = QStringLiteral("2026/12/12");
    }
};

} // namespace

TEST_F(ChartState, ScreenAndPrintDrawingsInheritNothing)
{
    struct Figure {
        const char* name;
        std::function<void(kv::RecordingCanvas&)> draw;
        // Screen figures draw at 96 dpi and prints at 600. The print lambdas attach ePaint to the
        // canvas themselves; the screen ones are given the canvas.
        int dpi;
    };
    const Figure figures[] = {
        { "candela chart", [this](kv::RecordingCanvas& c) { cd.drawCdOn(c); }, 96 },
        { "isolux diagram", [this](kv::RecordingCanvas& c) { lx.drawLxLineOn(c); }, 96 },
        { "utilisation-factor table", [this](kv::RecordingCanvas& c) { ritu.drawRituOn(c); }, 96 },
        { "candela chart print",
            [this](kv::RecordingCanvas& c) {
                ePaint->setCanvas(&c);
                cd.drawCdAt(15, 110, 50);
            },
            600 },
        { "isolux diagram print",
            [this](kv::RecordingCanvas& c) {
                ePaint->setCanvas(&c);
                lx.drawLxLineAt(70, 110, 70, 1);
            },
            600 },
        { "utilisation-factor table print",
            [this](kv::RecordingCanvas& c) {
                ePaint->setCanvas(&c);
                ritu.drawRituAt(14, 190, 180);
            },
            600 },
        { "lumen-method calculator print",
            [this](kv::RecordingCanvas& c) {
                ePaint->setCanvas(&c);
                calc.drawLxCalcPage();
            },
            600 },
        { "CEC/L table print",
            [this](kv::RecordingCanvas& c) {
                ePaint->setCanvas(&c);
                cecl.drawCecLPages({});
            },
            600 },
        { "distribution print with the picture",
            [this](kv::RecordingCanvas& c) {
                ePaint->setCanvas(&c);
                window.drawBunpuPage(0);
            },
            600 },
        { "distribution print with the isolux lines",
            [this](kv::RecordingCanvas& c) {
                ePaint->setCanvas(&c);
                window.drawBunpuPage(1);
            },
            600 },
    };
    // The distribution prints need the layout loaded and worked out before any figure is drawn.
    ASSERT_TRUE(window.setBunpuData(&layout));
    ASSERT_TRUE(window.recalc());
    for (const Figure& f : figures) {
        SCOPED_TRACE(f.name);
        // The reference is drawn on a fresh canvas.
        kv::RecordingCanvas first(f.dpi);
        f.draw(first);
        const QStringList expected = signature(first);
        // An empty signature would make every comparison below pass on its own.
        ASSERT_FALSE(expected.isEmpty());
        // After every other figure on the same canvas (as on one printed page), and after strange settings.
        for (const Figure& before : figures) {
            // Each figure, this one included, is drawn first on the same canvas.
            SCOPED_TRACE(std::string("after ") + before.name);
            kv::RecordingCanvas page(f.dpi);
            before.draw(page);
            // Records before mark belong to the earlier figure, so only this figure's records are
            // compared.
            const size_t mark = page.records().size();
            f.draw(page);
            EXPECT_EQ(signature(page, mark), expected);
        }
        kv::RecordingCanvas page(f.dpi);
        ePaint->setCanvas(&page);
        // The strange settings are left on the context while it points at this page, then the
        // figure draws.
        leaveStrangeSettings();
        f.draw(page);
        EXPECT_EQ(signature(page), expected);
        // The context is detached before page goes out of scope, so it is not left pointing at a
        // destroyed canvas.
        ePaint->setCanvas(nullptr);
    }
}

// The distribution picture, drawn again after any chart or print, is the picture drawn first.
TEST_F(ChartState, TheDistributionPictureInheritsNothing)
{
    ASSERT_TRUE(window.setBunpuData(&layout));
    ASSERT_TRUE(window.recalc());
    // copy() makes a deep copy, kept apart from the window's image that recalc draws again.
    const QImage first = window.imgBunpu->image().copy();
    ASSERT_FALSE(first.isNull());
    const struct {
        const char* name;
        std::function<void()> draw;
    } before[] = {
        { "candela chart", [this] { cd.drawCd(); } },
        { "isolux diagram", [this] { lx.drawLxLine(); } },
        { "utilisation-factor table", [this] { ritu.drawRitu(); } },
        { "lumen-method calculator print", [this] { calc.drawLxCalcPage(); } },
        { "CEC/L table print", [this] { cecl.drawCecLPages({}); } },
        { "distribution print", [this] { window.drawBunpuPage(1); } },
        { "strange settings", [] { leaveStrangeSettings(); } },
    };
    for (const auto& b : before) {
        SCOPED_TRACE(std::string("after ") + b.name);
        kv::RecordingCanvas page(600);
        ePaint->setCanvas(&page);
        // The earlier drawing goes to a separate canvas. recalc then redraws the picture, which
        // must equal the first one pixel for pixel.
        b.draw();
        ASSERT_TRUE(window.recalc());
        EXPECT_EQ(window.imgBunpu->image(), first);
        ePaint->setCanvas(nullptr);
    }
}
