// SPDX-License-Identifier: GPL-3.0-or-later
// The candela chart window: scale, layout, the recorded drawing on screen and
// on a page, zoom, JPEG and DXF output.
#include "charts/cdGeometry.h"
#include "charts/chartPicture.h"
#include "charts/chart_fixture.h"
#include "charts/fmCd.h"
#include "support/ezdxf_reader.h"
#include "support/scripted_dialogs.h"

#include "platform/core/codepage.h"

#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QPushButton>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <numbers>

using namespace charttest;

namespace {

// Exact colours compared against recorded pens, brushes and picture pixels.
const QColor kDarkRed(153, 0, 0);
const QColor kBlack(0, 0, 0);
const QColor kLightGrey(221, 221, 221);

// The device box of the chart frame as the drawing context maps it now.
struct DeviceBox {
    // Device edges of the frame. contains allows a margin, one pixel by default, for rounding when
    // chart points are mapped to the device.
    int left, right, top, bottom;
    bool contains(QPoint p, int slack = 1) const
    {
        return p.x() >= left - slack && p.x() <= right + slack && p.y() >= top - slack && p.y() <= bottom + slack;
    }
};

// Reads ePaint's current mapping, so it must be called after the layout has been drawn. frameTop
// maps to top and frameBottom to bottom.
DeviceBox frameBox(int layout)
{
    return { ePaint->toDeviceX(-cdchart::kHalfWidth), ePaint->toDeviceX(cdchart::kHalfWidth),
        ePaint->toDeviceY(cdchart::frameTop(layout)), ePaint->toDeviceY(cdchart::frameBottom(layout)) };
}

class CdChart : public ChartTest {
protected:
    TfmCd window;
};

} // namespace

TEST_F(CdChart, ShowingAProductChoosesLayoutScaleAndCaption)
{
    struct Case {
        hinbanData product;
        int layout;
    };
    // Each fixture product is expected to choose its own layout when shown.
    Case cases[] = { { narrowDownlight(), 1 }, { widePanel(), 2 }, { asymmetricUplight(), 3 } };
    for (Case& c : cases) {
        window.setCdHinban(c.product);
        EXPECT_EQ(window.cdLayout, c.layout) << c.product.hinban.toStdString();
        const double peak = engine->calcMaxIntensity();
        ASSERT_GT(peak, 0);
        const int n = window.fullScale();
        const double factor = cdchart::kScaleFactor[static_cast<size_t>(c.layout)];
        // Together these pin the step. The chosen full scale times the layout's factor exceeds the
        // peak, and the next smaller step does not, so the smallest step clearing the peak is
        // chosen. With steps 50 and 100, a factor of 1 and a peak of 60, the answer is 100.
        EXPECT_GT(n * factor, peak);
        // Index 0 has no smaller step to compare against.
        if (window.scaleIndex > 0) {
            EXPECT_LE(cdchart::kFullScale[static_cast<size_t>(window.scaleIndex - 1)] * factor, peak);
        }
        EXPECT_EQ(window.windowTitle(), QStringLiteral("配光曲線 [") + c.product.hinban + QStringLiteral("]"));
    }
}

TEST_F(CdChart, PeakBeyondTheLargestStepTakesItAfterASmallProduct)
{
    hinbanData small = narrowDownlight();
    window.setCdHinban(small);
    // The small product must leave room below the last step, so that the move to it can be seen.
    ASSERT_LT(window.scaleIndex, cdchart::kSteps - 1);
    // An IES product whose peak is 200000 cd per 1000 lm.
    hinbanData huge = widePanel();
    huge.iesName = QStringLiteral("HUGE.ies");
    huge.getIesLines() = { QStringLiteral("IESNA:LM-63-2002"), QStringLiteral("TILT=NONE"),
        QStringLiteral("1 1000 1 3 1 1 2 0 0 0"), QStringLiteral("1 1 10"), QStringLiteral("0 1 90"),
        QStringLiteral("0"), QStringLiteral("200000 1000 0") };
    // A peak beyond every step clamps the index to the last step, whose full scale is 100000.
    window.setCdHinban(huge);
    ASSERT_GE(engine->calcMaxIntensity(), 200000 * 0.999);
    EXPECT_EQ(window.scaleIndex, cdchart::kSteps - 1);
    EXPECT_EQ(window.fullScale(), 100000);
}

TEST_F(CdChart, PictureSizeFollowsTheWidth)
{
    hinbanData p = narrowDownlight();
    window.setCdHinban(p);
    window.setCdWidth(250);
    // At width 250 the picture is 250 by 294. The window is 20 wider and 35 taller below the
    // picture, and the image button sits 5 below it. The DXF button is hidden.
    EXPECT_EQ(window.imgCd->image().size(), QSize(250, 294));
    EXPECT_EQ(window.imgCd->size(), QSize(250, 294));
    EXPECT_EQ(window.width(), 270);
    EXPECT_EQ(window.height(), window.imgCd->y() + 294 + 35);
    EXPECT_EQ(window.btnImg->y(), window.imgCd->y() + 294 + 5);
    EXPECT_FALSE(window.btnDxf->isVisibleTo(&window));
}

TEST_F(CdChart, RecordedEssentialsForEveryProductAndLayout)
{
    hinbanData products[] = { narrowDownlight(), widePanel(), asymmetricUplight() };
    for (hinbanData& p : products) {
        window.setCdHinban(p);
        window.setCdWidth(250);
        // The product's symmetry decides which curves, captions and symbol the chart must carry.
        const int symmetry = p.getSymmetryType();
        for (int layout = 0; layout < cdchart::kLayouts; ++layout) {
            SCOPED_TRACE(p.hinban.toStdString() + " layout " + std::to_string(layout));
            // The layout is assigned straight to the field, so every layout is drawn for every
            // product and not only the one the product chooses.
            window.cdLayout = layout;
            kv::RecordingCanvas canvas;
            window.drawCdOn(canvas);
            const DeviceBox box = frameBox(layout);
            // The frame spans 250 device pixels, the full picture width.
            ASSERT_EQ(box.right - box.left, 250); // the frame spans the picture

            // Scale labels: N and N/2 in Century Gothic, none for CD5.
            const QString n = QString::number(window.fullScale());
            const QString half = QString::number(window.fullScale() / 2);
            const Record* nText = findText(canvas, n);
            const Record* halfText = findText(canvas, half);
            // Layout 4 has neither scale labels nor scale circles.
            if (layout == 4) {
                EXPECT_EQ(nText, nullptr);
                EXPECT_TRUE(canvas.recordsOf(Op::Arc).empty());
            } else {
                ASSERT_NE(nText, nullptr);
                ASSERT_NE(halfText, nullptr);
                EXPECT_EQ(nText->fontName, QStringLiteral("Century Gothic"));
                EXPECT_FALSE(canvas.recordsOf(Op::Arc).empty());
                for (const Record& arc : canvas.recordsOf(Op::Arc))
                    EXPECT_TRUE(sameColour(arc.penColor, QColor(102, 102, 102)));
                // The N/2 label sits on the half circle, 15 degrees below (above for CD1) the left axis.
                const double r5 = 4.9919625;
                const double y15 = (layout == 0 ? 1 : -1) * r5 * std::sin(15 * std::numbers::pi / 180);
                EXPECT_EQ(halfText->points[1],
                    QPoint(ePaint->toDeviceX(-r5 * std::cos(15 * std::numbers::pi / 180)), ePaint->toDeviceY(y15)));
            }

            // Curves: dark red C0/C180 always, black C90/C270 only for non-symmetric products, all in the frame.
            int red = 0, black = 0;
            // Any pen other than dark red or black fails. Every polyline point must lie inside the
            // frame box.
            for (const Record& r : canvas.recordsOf(Op::Polyline)) {
                if (sameColour(r.penColor, kDarkRed))
                    ++red;
                else if (sameColour(r.penColor, kBlack))
                    ++black;
                else
                    ADD_FAILURE() << "curve colour " << r.penColor.name().toStdString();
                for (const QPoint& pt : r.points)
                    EXPECT_TRUE(box.contains(pt)) << pt.x() << "," << pt.y();
            }
            EXPECT_GE(red, 2);
            // Symmetry 1 draws no black curve, and every higher symmetry draws at least two.
            if (symmetry > 1)
                EXPECT_GE(black, 2);
            else
                EXPECT_EQ(black, 0);

            // Ring fills: light grey, inside the frame.
            const auto fills = canvas.recordsOf(Op::Polygon);
            ASSERT_FALSE(fills.empty());
            for (const Record& f : fills) {
                EXPECT_TRUE(sameColour(f.brushColor, kLightGrey));
                EXPECT_EQ(f.penStyle, Qt::NoPen);
                for (const QPoint& pt : f.points)
                    EXPECT_TRUE(box.contains(pt)) << pt.x() << "," << pt.y();
            }

            // Frame lines: black top and bottom across the full width.
            int frameLines = 0;
            // Exactly two black lines must start at the frame's left edge and end at its right
            // edge, at the top or the bottom height.
            for (const Record& l : canvas.recordsOf(Op::Line))
                if (sameColour(l.penColor, kBlack) && l.points[0].x() == box.left && l.points[1].x() == box.right
                    && (l.points[0].y() == box.top || l.points[0].y() == box.bottom))
                    ++frameLines;
            EXPECT_EQ(frameLines, 2);

            // Texts: "cd", the chart code label, the unit and the lamp.
            const QStringList all = texts(canvas);
            EXPECT_TRUE(all.contains(QStringLiteral("cd")));
            EXPECT_TRUE(all.contains(p.makeCdImageName()));
            const Record* unit = findText(canvas, QStringLiteral("光源光束1000lmあたり"));
            ASSERT_NE(unit, nullptr);
            EXPECT_EQ(unit->fontName, QStringLiteral("ＭＳ Ｐゴシック"));
            // The lamp name gains " (x2)" whenever the product has more than one lamp.
            const QString lamp = p.lampCount > 1 ? p.lampNameEn + QStringLiteral(" (x2)") : p.lampNameEn;
            EXPECT_TRUE(all.contains(lamp));
            // The beam-angle caption appears below symmetry 3, and the symbol image above symmetry
            // 1.
            EXPECT_EQ(all.contains(QStringLiteral("1/2ビーム角")), symmetry < 3);
            EXPECT_EQ(canvas.recordsOf(Op::Image).size(), symmetry > 1 ? 1u : 0u);
            // Angle labels every 30 degrees where the layout places them.
            const auto& radius = cdchart::kLabelRadius[static_cast<size_t>(layout)];
            // A 30 degree label appears where the layout gives it a positive radius. Layouts 0 and
            // 1 also show 90 degrees at the frame sides regardless of the radius.
            for (int t = 0; t <= 6; ++t)
                EXPECT_EQ(all.contains(QString::number(30 * t) + QStringLiteral("°")),
                    radius[static_cast<size_t>(t)] > 0 || ((layout <= 1) && t == 3))
                    << t;
        }
    }
}

TEST_F(CdChart, BeamAngleTextBySymmetry)
{
    hinbanData panel = widePanel();
    window.setCdHinban(panel);
    window.setCdWidth(250);
    kv::RecordingCanvas canvas;
    window.drawCdOn(canvas);
    // Two angles are written as the angle at 0, an x and the angle at 90, with no spaces and one
    // degree sign.
    const QString both = QString::number(engine->getBeamAngleDegrees(0)) + QStringLiteral("x")
        + QString::number(engine->getBeamAngleDegrees(90)) + QStringLiteral("°");
    ASSERT_GT(engine->getBeamAngleDegrees(0), 0);
    EXPECT_NE(findText(canvas, both), nullptr) << texts(canvas).join(u'|').toStdString();

    // A list entry of the asymmetric product shows the angle, the plain unit and no "cd".
    hinbanData asym = asymmetricUplight();
    asym.listKeep = 1;
    window.setCdHinban(asym);
    window.setCdWidth(250);
    kv::RecordingCanvas kept;
    window.drawCdOn(kept);
    const QStringList all = texts(kept);
    EXPECT_TRUE(all.contains(QStringLiteral("1/2ビーム角")));
    EXPECT_TRUE(all.contains(QString::number(engine->getBeamAngleDegrees(-1)) + QStringLiteral("°")));
    // With listKeep set, "cd/1000lm" is shown and the lone "cd" is not.
    EXPECT_TRUE(all.contains(QStringLiteral("cd/1000lm")));
    EXPECT_FALSE(all.contains(QStringLiteral("cd")));
}

TEST_F(CdChart, PrintedTextsNeverOverlap)
{
    // Measured in the fonts a printer uses, at a printer's resolution: the
    // lamp heading of a luminaire with two lamps must not run into the unit
    // at its right or the beam-angle caption below it.
    hinbanData twoLamps = narrowDownlight();
    twoLamps.lampNameEn = QStringLiteral("LED 20W");
    twoLamps.lampCount = 2;
    hinbanData longName = widePanel();
    longName.lampNameEn = QStringLiteral("LED 40W 5000K High Output");
    longName.lampCount = 4;
    hinbanData kept = asymmetricUplight();
    kept.lampCount = 2;
    kept.listKeep = 1;
    hinbanData products[] = { twoLamps, longName, asymmetricUplight(), kept };
    for (hinbanData& p : products) {
        // Widths are in the same page units as drawCdAt's position, which the next test maps with
        // 600 / 25.4 dots per unit. Four widths run from narrow to wide.
        for (const double width : { 40.0, 50.0, 80.0, 120.0 }) {
            SCOPED_TRACE(p.hinban.toStdString() + " " + p.lampNameEn.toStdString() + " " + std::to_string(width));
            window.setCdHinban(p);
            // 600 dots per inch with font metrics, so each recorded text carries its measured
            // extent.
            kv::RecordingCanvas page(600, kv::RecordingCanvas::TextMetrics::Font);
            // The drawing context is pointed at the page for the draw and detached afterwards.
            ePaint->setCanvas(&page);
            window.drawCdAt(15, 110, width);
            ePaint->setCanvas(nullptr);
            const auto records = page.recordsOf(Op::Text);
            // Here the count is written out in full, for example " (x4)" for the long name.
            const QString lamp
                = p.lampCount > 1 ? p.lampNameEn + QStringLiteral(" (x%1)").arg(p.lampCount) : p.lampNameEn;
            ASSERT_NE(findText(page, lamp), nullptr) << texts(page).join(u'|').toStdString();
            // The heading, the beam angle and the scale values clear every other text.
            const QStringList checked = { lamp, window.cdBeamAngleText(), QString::number(window.fullScale()),
                QString::number(window.fullScale() / 2) };
            // Each checked text is compared with every other text, checked or not. Its box starts
            // at points[0] and spans the measured extent, and any shared area fails.
            for (size_t i = 0; i < records.size(); ++i)
                for (size_t j = 0; j < records.size(); ++j) {
                    if (i == j || !checked.contains(records[i].text))
                        continue;
                    const QRect a(records[i].points[0], records[i].extent);
                    const QRect b(records[j].points[0], records[j].extent);
                    EXPECT_FALSE(a.intersects(b))
                        << records[i].text.toStdString() << " and " << records[j].text.toStdString() << " overlap by "
                        << a.intersected(b).width() << " x " << a.intersected(b).height() << " dots";
                }
        }
    }
}

TEST_F(CdChart, PrintPlacesTheTopLeftCornerAndSetsItsOwnTextSize)
{
    hinbanData p = narrowDownlight();
    window.setCdHinban(p);
    kv::RecordingCanvas page(600);
    ePaint->setCanvas(&page);
    // Whatever an earlier figure left behind.
    ePaint->setFixedFontSize(true);
    // Text settings left over from an earlier figure must not carry into the printed text size.
    ePaint->setTextScale(9);
    window.cdLayout = 4;
    // Printing from layout 4 leaves the chart in layout 1.
    window.drawCdAt(15, 110, 50);
    EXPECT_EQ(window.cdLayout, 1);
    // k is about 23.62 dots per page unit.
    const double k = 600 / 25.4;
    // The frame top (chart y 0 in CD2) lies 6 chart units below the page point.
    const int top = static_cast<int>(std::trunc(110 * k + 6 * 50 / 18.5 * k));
    // Worked value: 110 x 23.62 = 2598.4 plus 6 x 50 / 18.5 x 23.62 = 383.1 gives 2981.49,
    // truncated to 2981. A line must therefore start at (354, 2981).
    bool found = false;
    for (const Record& l : page.recordsOf(Op::Line))
        found = found || (l.points[0] == QPoint(static_cast<int>(15 * k), top));
    EXPECT_TRUE(found);
    // Text height 0.8 x 50 / 18.5 x 4.2 gives 9 points.
    const Record* cd = findText(page, QStringLiteral("cd"));
    ASSERT_NE(cd, nullptr);
    EXPECT_EQ(cd->fontSize, 9);
    ePaint->setCanvas(nullptr);

    // On screen the same text is 0.8 x trunc(250 / 18.5) = 10 points.
    ePaint->setFixedFontSize(true);
    // Fixed font size is set again, yet the screen drawing sizes its own text from the width.
    window.setCdWidth(250);
    kv::RecordingCanvas screen;
    window.drawCdOn(screen);
    const Record* cd2 = findText(screen, QStringLiteral("cd"));
    ASSERT_NE(cd2, nullptr);
    EXPECT_EQ(cd2->fontSize, 10);
}

TEST_F(CdChart, MenuLayoutsAndZoomRedraw)
{
    hinbanData p = narrowDownlight();
    window.setCdHinban(p);
    window.setCdWidth(250);
    // copy() takes a snapshot of the first picture to compare with later redraws.
    const QImage before = window.imgCd->image().copy();
    window.pmenuCD1Click();
    EXPECT_EQ(window.cdLayout, 0);
    // Layout 0 draws the chart upward, so its picture must differ.
    EXPECT_NE(window.imgCd->image(), before) << "the chart is drawn upward";
    window.CD51Click();
    EXPECT_EQ(window.cdLayout, 4);
    window.pmenuCD2Click();
    // Back in layout 1, the product's own choice, the picture matches the first one pixel for
    // pixel.
    EXPECT_EQ(window.imgCd->image(), before);

    window.scaleIndex = 0;
    // The blue fill shows whether zooming redraws. The corner turns white again even when the
    // index sits at its limit and does not move.
    window.imgCd->image().fill(Qt::blue);
    window.pmenuDownClick();
    EXPECT_EQ(window.scaleIndex, 0);
    EXPECT_EQ(window.imgCd->image().pixelColor(0, 0), QColor(Qt::white)) << "redrawn";
    window.scaleIndex = cdchart::kSteps - 1;
    window.imgCd->image().fill(Qt::blue);
    window.pmenuUpClick();
    EXPECT_EQ(window.scaleIndex, cdchart::kSteps - 1);
    EXPECT_EQ(window.imgCd->image().pixelColor(0, 0), QColor(Qt::white));
    // Within range, up moves one step and each down one step back: 5 to 6, then 6 to 4.
    window.scaleIndex = 5;
    window.pmenuUpClick();
    EXPECT_EQ(window.scaleIndex, 6);
    window.pmenuDownClick();
    window.pmenuDownClick();
    EXPECT_EQ(window.scaleIndex, 4);
}

TEST_F(CdChart, PictureShowsRingsAndTheRedCurveInsideTheFrame)
{
    hinbanData p = narrowDownlight();
    window.setCdHinban(p);
    window.setCdWidth(250);
    const QImage& img = window.imgCd->image();
    // CD2: frame from chart y 0 to -14, i.e. device rows 81..270 of 294.
    const int top = static_cast<int>(6 * 250 / 18.5);
    // One pixel of slack on either side allows for rounding at the frame edges when red pixels are
    // tested.
    const int bottom = static_cast<int>(20 * 250 / 18.5);
    int grey = 0, redLeft = 0, redRight = 0, outside = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c == kLightGrey)
                ++grey;
            // x below 125, half the 250-pixel width, counts as the left half.
            if (c == kDarkRed) {
                (x < 125 ? redLeft : redRight)++;
                if (y < top - 1 || y > bottom + 1)
                    ++outside;
            }
        }
    EXPECT_GT(grey, 1000);
    EXPECT_GT(redLeft, 20);
    // The halves may differ by a fifth of the right-hand count plus 3 pixels.
    EXPECT_NEAR(redLeft, redRight, redRight / 5 + 3) << "a symmetric product's two halves";
    EXPECT_EQ(outside, 0);
}

TEST_F(CdChart, JpegWrittenUnderTheChosenNameAndReadBack)
{
    hinbanData p = narrowDownlight();
    window.setCdHinban(p);
    window.setCdWidth(250);
    kvtest::ScriptedDialogs dialogs;
    const QString path = work.file(QStringLiteral("chart.jpg"));
    dialogs.paths.push_back(path);
    window.btnImgClick();
    ASSERT_EQ(dialogs.fileRequests.size(), 1);
    // The filter text and the proposed file name come as one string, separated by a bar.
    EXPECT_EQ(dialogs.fileRequests[0], QStringLiteral("JPEGファイル(*.jpg)|ndl12_CD21"));
    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage back = reader.read();
    ASSERT_EQ(back.size(), QSize(250, 294));
    // Quality 100: the white corner and a ring pixel survive nearly unchanged.
    const QColor corner = back.pixelColor(1, 1);
    // At quality 100 the white corner keeps a red channel of at least 250.
    EXPECT_GE(corner.red(), 250);
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // Cancelling writes nothing.
    window.btnImgClick();
    // No scripted path remains, so the second click asks again and writes nothing; only the
    // request count grows.
    EXPECT_EQ(dialogs.fileRequests.size(), 2);
}

namespace {

// The group-code pairs of a DXF file, codes trimmed.
std::vector<std::pair<int, QString>> dxfPairs(const QByteArray& bytes)
{
    // Lines alternate group code and value. An odd trailing line is dropped, and QString::toInt
    // gives 0 for a code that is not a number.
    const QStringList lines = kv::splitLines(kv::decodeCp932(bytes));
    std::vector<std::pair<int, QString>> out;
    for (qsizetype i = 0; i + 1 < lines.size(); i += 2)
        out.emplace_back(lines[i].trimmed().toInt(), lines[i + 1]);
    return out;
}

} // namespace

TEST_F(CdChart, DxfWrittenThroughTheDrawingContextAndReadBack)
{
    // Once on the tests' small template, once on the program's own.
    for (const bool own : { false, true }) {
        SCOPED_TRACE(own ? "program's template" : "small template");
        // The second pass copies the program's template from the data folder over the work
        // folder's one and deletes the previous output.
        if (own) {
            QFile::remove(work.file(QStringLiteral("dxf/CD.dxf")));
            ASSERT_TRUE(QFile::copy(
                kvtest::dataDir() + QStringLiteral("/dxf/CD.dxf"), work.file(QStringLiteral("dxf/CD.dxf"))));
            QFile::remove(work.file(QStringLiteral("chart.dxf")));
        }
        hinbanData p = asymmetricUplight();
        window.setCdHinban(p);
        window.setCdWidth(250);
        kvtest::ScriptedDialogs dialogs;
        // Given without an extension, the name must come out as chart.dxf.
        dialogs.paths = { work.file(QStringLiteral("chart")) };
        window.btnDxfClick();
        EXPECT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();
        ASSERT_EQ(dialogs.fileRequests.size(), 1);
        // The proposed name is the product's image name.
        EXPECT_EQ(dialogs.fileRequests[0], QStringLiteral("DXFファイル(*.dxf)|") + p.makeCdImageName());
        // The DXF mode is back at 0, and the intermediate test.dxf is gone.
        EXPECT_EQ(ePaint->dxfMode(), 0);
        EXPECT_FALSE(QFile::exists(work.file(QStringLiteral("test.dxf"))));
        const QByteArray bytes = kvtest::readBytes(work.file(QStringLiteral("chart.dxf")));
        ASSERT_FALSE(bytes.isEmpty());
        // The written file must end with the EOF marker and a CR LF.
        ASSERT_TRUE(bytes.endsWith("EOF\r\n"));
        const auto pairs = dxfPairs(bytes);
        std::map<QString, int> kinds;
        QStringList mtexts;
        int seed = -1;
        int lastHandle = 0;
        bool inEntities = false;
        // ENTITIES runs from "2 ENTITIES" to the next "0 ENDSEC". Inside it each code 0 starts an
        // entity of that kind and code 5 holds its hex handle. The $HANDSEED value is the
        // following pair's string, also hex.
        for (size_t i = 0; i < pairs.size(); ++i) {
            const auto& [code, value] = pairs[i];
            if (code == 2 && value == QStringLiteral("ENTITIES"))
                inEntities = true;
            if (code == 0 && value == QStringLiteral("ENDSEC"))
                inEntities = false;
            if (code == 9 && value == QStringLiteral("$HANDSEED"))
                seed = pairs[i + 1].second.toInt(nullptr, 16);
            if (inEntities && code == 0)
                ++kinds[value];
            if (inEntities && code == 5)
                lastHandle = std::max(lastHandle, value.toInt(nullptr, 16));
            // Every code 1 value anywhere in the file, that is the text strings, is collected.
            if (code == 1)
                mtexts << value;
        }
        EXPECT_GT(kinds[QStringLiteral("SOLID")], 10); // ring cells, each with its mirror image
        EXPECT_GE(kinds[QStringLiteral("LWPOLYLINE")], 4); // C0, C180, C90, C270
        EXPECT_GT(kinds[QStringLiteral("LINE")], 20);
        EXPECT_GE(kinds[QStringLiteral("ARC")], 6); // CD4's scale circles
        EXPECT_EQ(kinds[QStringLiteral("INSERT")], 1); // the symbol
        EXPECT_TRUE(mtexts.contains(QString::number(window.fullScale())));
        EXPECT_TRUE(mtexts.contains(QStringLiteral("光源光束1000lmあたり")));
        // The handle seed must be one past the largest entity handle.
        EXPECT_EQ(seed, lastHandle + 1);
        // An independent reader accepts the file made on the program's template.
        const kvtest::EzdxfReading r
            = own ? kvtest::readWithEzdxf(work.file(QStringLiteral("chart.dxf"))) : kvtest::EzdxfReading();
        // In the small-template pass a default reading is used, and the checks below run only when
        // r.available is set.
        if (r.available) {
            ASSERT_TRUE(r.read) << r.error.toStdString();
            EXPECT_TRUE(r.auditErrors.isEmpty()) << r.auditErrors.join(u'|').toStdString();
            EXPECT_TRUE(r.texts.contains(QStringLiteral("光源光束1000lmあたり"))) << r.texts.join(u'|').toStdString();
            for (const QString& t : r.texts)
                EXPECT_TRUE(mtexts.contains(t)) << t.toStdString();
            // The text height is compared exactly against 0.7.
            EXPECT_TRUE(std::find(r.textHeights.begin(), r.textHeights.end(), 0.7) != r.textHeights.end());
        }
        // The picture is drawn again for the screen afterwards.
        bool red = false;
        // After the export the screen picture must show dark red again.
        const QImage& img = window.imgCd->image();
        for (int y = 0; y < img.height() && !red; ++y)
            for (int x = 0; x < img.width() && !red; ++x)
                red = img.pixelColor(x, y) == kDarkRed;
        EXPECT_TRUE(red);
    }
}

TEST_F(CdChart, DxfWithoutTemplateLeavesTheModeAndThePicture)
{
    // Without the template the export gives one message, writes nothing and leaves the screen
    // picture drawn, so the pixel at (125, 150) is not white.
    QFile::remove(work.file(QStringLiteral("dxf/CD.dxf")));
    hinbanData p = narrowDownlight();
    window.setCdHinban(p);
    window.setCdWidth(250);
    kvtest::ScriptedDialogs dialogs;
    dialogs.paths = { work.file(QStringLiteral("chart.dxf")) };
    window.btnDxfClick();
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_EQ(ePaint->dxfMode(), 0);
    EXPECT_FALSE(QFile::exists(work.file(QStringLiteral("chart.dxf"))));
    EXPECT_NE(window.imgCd->image().pixelColor(125, 150), QColor(Qt::white));
}

TEST_F(CdChart, TextsSitAtTheirPlacesAboveAndBelowTheFrame)
{
    hinbanData p = widePanel();
    window.setCdHinban(p);
    window.setCdWidth(250);
    for (int layout = 0; layout < cdchart::kLayouts; ++layout) {
        SCOPED_TRACE(layout);
        window.cdLayout = layout;
        kv::RecordingCanvas canvas;
        window.drawCdOn(canvas);
        const double yt = cdchart::frameTop(layout);
        const double yb = cdchart::frameBottom(layout);
        // Anchor in chart units and attachment point for each text, placed relative to the frame
        // top yt and bottom yb.
        const struct {
            QString text;
            double x, y;
            int attachment;
        } cases[] = {
            { QStringLiteral("cd"), 0, yt, 8 },
            { p.makeCdImageName(), 9.25, yb - 0.3, 3 },
            { QStringLiteral("光源光束1000lmあたり"), 9.05, yt + 4.1, 3 },
            { QStringLiteral("LED 20W (x2)"), -9.05, yt + 5.8, 1 },
            { QStringLiteral("1/2ビーム角"), -8.7875, yt + 2.3, 7 },
        };
        for (const auto& c : cases) {
            const Record* r = findText(canvas, c.text);
            ASSERT_NE(r, nullptr) << c.text.toStdString();
            // points[1] is the anchor that the attachment point refers to.
            EXPECT_EQ(r->points[1], QPoint(ePaint->toDeviceX(c.x), ePaint->toDeviceY(c.y))) << c.text.toStdString();
            EXPECT_EQ(r->attachment, c.attachment) << c.text.toStdString();
        }
        // The symbol's lower-left corner just above the frame's right half.
        const auto images = canvas.recordsOf(Op::Image);
        ASSERT_EQ(images.size(), 1u);
        const QPoint a = images[0].points[0], b = images[0].points[1];
        // Device y grows downward, so the symbol's lowest row is the largest y: the origin minus
        // (yt + 0.2) scaled. Its left is the origin plus 4.625 scaled. The origin and the offset
        // are each truncated before they are combined.
        EXPECT_EQ(std::min(a.x(), b.x()),
            static_cast<int>(std::trunc(ePaint->originX())) + static_cast<int>(std::trunc(4.625 * ePaint->scaleX())));
        EXPECT_EQ(std::max(a.y(), b.y()),
            static_cast<int>(std::trunc(ePaint->originY()))
                - static_cast<int>(std::trunc((yt + 0.2) * ePaint->scaleY())));
    }
}
