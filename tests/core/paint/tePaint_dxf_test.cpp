// SPDX-License-Identifier: GPL-3.0-or-later
// DXF output of the drawing context: entity items, handles, the template
// and its handle seed, failures, and the file read back by a DXF reader.
#include "core/paint/tePaint.h"

#include "paint_figure.h"

#include "platform/core/codepage.h"
#include "support/ezdxf_reader.h"
#include "support/scripted_dialogs.h"
#include "support/dxf_reader.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QFile>

#include <cmath>
#include <map>
#include <numbers>
#include <numeric>
#include <vector>

using kv::RecordingCanvas;

namespace {

/** A context in DXF mode on a drawing without template (kind other than cd and lx). */
class DxfItemsTest : public ::testing::Test {
protected:
    // The context under test; after SetUp it holds no items and its handle counter reads 80
    // (0x50), so the first entity drawn gets handle 51 hex.
    TePaint paint;
    RecordingCanvas canvas;

    // Puts the context in output mode 1 and opens a drawing of kind "none", which loads no
    // template, so dxfLines() holds only the entities a test draws. Scale (1, -1) and origin 0 are
    // set first, yet the expected items below carry the coordinates exactly as passed, e.g. y 2.5
    // stays 2.5.
    void SetUp() override
    {
        paint.setCanvas(&canvas);
        paint.setScale(1, -1);
        paint.setOrigin(0, 0, 0, 0);
        paint.setDxfOutput(1);
        ASSERT_TRUE(paint.beginDxf("none"));
        ASSERT_TRUE(paint.dxfOpen());
        ASSERT_TRUE(paint.dxfLines()->isEmpty());
    }
    // Mode 0 ends DXF output so the next test starts from a context that writes nothing.
    void TearDown() override { paint.setDxfOutput(0); }

    // Returns a copy of the item list, so a list taken earlier keeps its contents when more is
    // drawn, as the filled circle test does with all.
    QStringList items() const { return *paint.dxfLines(); }
};

QString crlf(const char* text)
{
    // Each expected item is one DXF pair, the group code and its value joined by CR LF; the
    // padding before codes and values differs between entity types and must match byte for byte.
    return QString::fromUtf8(text);
}

} // namespace

// A LINE takes handle 51 and the counter then holds that last handle. Weight 15 is written
// unchanged, line type 1 becomes STYLE_11 and colour index 21 passes through. Coordinates get four
// decimals after three spaces, e.g. -3.25 gives "   -3.2500", and both z values are written as
// 0.0.
TEST_F(DxfItemsTest, LineItemsWithFirstHandle51)
{
    paint.setLineWeight(15);
    paint.setLineType(1);
    paint.setPenColourIndex(21);
    paint.drawLine(1, 2.5, -3.25, 4);
    const QStringList expected {
        crlf("0\r\nLINE"),
        crlf("5\r\n51"),
        crlf("100\r\nAcDbEntity"),
        crlf("8\r\n"),
        crlf("330\r\nA"),
        crlf("370\r\n15"),
        crlf("6\r\nSTYLE_11"),
        crlf("62\r\n21"),
        crlf("100\r\nAcDbLine"),
        crlf("10\r\n   1.0000"),
        crlf("20\r\n   2.5000"),
        crlf("30\r\n   0.0"),
        crlf("11\r\n   -3.2500"),
        crlf("21\r\n   4.0000"),
        crlf("31\r\n   0.0"),
    };
    EXPECT_EQ(items(), expected);
    EXPECT_EQ(paint.handleCounter(), 0x51);
}

// The count argument is the last index, not the number of points: 2 writes three vertices and 90
// carries 3. Weight 10 is written as 9, the nearest weight in dxfLineWeight's table, and line type
// 0 becomes Continuous. Unlike LINE, codes are indented by two spaces, reals carry six decimals,
// flag 70 is 128 and no 330 pair appears.
TEST_F(DxfItemsTest, PolylineCountAndVertices)
{
    paint.setLineWeight(10);
    paint.setLineType(0);
    paint.setPenColourIndex(7);
    const double xs[] = { 1, 2.5, 3 };
    const double ys[] = { -1, 0, 1.25 };
    paint.drawPolyline(xs, ys, 2);
    const QStringList expected {
        crlf("  0\r\nLWPOLYLINE"),
        crlf("  5\r\n51"),
        crlf("  100\r\nAcDbEntity"),
        crlf("  8\r\n"),
        crlf("  370\r\n9"),
        crlf("  6\r\nContinuous"),
        crlf("  62\r\n7"),
        crlf("  100\r\nAcDbPolyline"),
        crlf("  90\r\n3"),
        crlf("  70\r\n128"),
        crlf("  10\r\n  1.000000"),
        crlf("  20\r\n  -1.000000"),
        crlf("  10\r\n  2.500000"),
        crlf("  20\r\n  0.000000"),
        crlf("  10\r\n  3.000000"),
        crlf("  20\r\n  1.250000"),
    };
    EXPECT_EQ(items(), expected);
    // A count of -1 means no points, so the list keeps its size.
    paint.drawPolyline(xs, ys, -1);
    EXPECT_EQ(items().size(), expected.size()) << "no points, no entity";
}

// drawArc takes its angles in radians and writes degrees: 0 and pi/2 become 0.0000 and 90.0000.
// Line type 1 is set, yet the arc writes Continuous where the line above wrote STYLE_11.
// AcDbCircle carries centre and radius 4.99, then AcDbArc the two angles; the last argument, 3,
// has no pair of its own in the output.
TEST_F(DxfItemsTest, ArcAnglesInDegrees)
{
    paint.setLineWeight(20);
    paint.setPenColourIndex(252);
    paint.setLineType(1);
    paint.drawArc(0, 0, 4.99, 0, std::numbers::pi / 2, 3);
    const QStringList expected {
        crlf("0\r\nARC"),
        crlf("5\r\n51"),
        crlf("100\r\nAcDbEntity"),
        crlf("8\r\n"),
        crlf("330\r\nA"),
        crlf("370\r\n20"),
        crlf("6\r\nContinuous"),
        crlf("62\r\n252"),
        crlf("100\r\nAcDbCircle"),
        crlf("10\r\n   0.0000"),
        crlf("20\r\n   0.0000"),
        crlf("30\r\n   0.0"),
        crlf("40\r\n   4.9900"),
        crlf("100\r\nAcDbArc"),
        crlf("50\r\n   0.0000"),
        crlf("51\r\n   90.0000"),
    };
    EXPECT_EQ(items(), expected);
}

// MTEXT writes height 40 as a real and width 41 as height times characters times 0.8 in single
// precision: 3.7 × 5 × 0.8 = 14.8. The attachment argument, 5, goes to 71 and the font name to 7.
// No 370 or 6 pair is written for a text.
TEST_F(DxfItemsTest, MTextHeightAsRealAndWidthInSinglePrecision)
{
    paint.setPenColourIndex(7);
    paint.setFontName(QStringLiteral("Century Gothic"));
    paint.drawTextAt(2, -3.5, 3.7, 5, QStringLiteral("12345"));
    const QStringList expected {
        crlf("  0\r\nMTEXT"),
        crlf("  5\r\n51"),
        crlf("  100\r\nAcDbEntity"),
        crlf("  8\r\n"),
        crlf("  62\r\n7"),
        crlf("  100\r\nAcDbMText"),
        crlf("  10\r\n2.000000"),
        crlf("  20\r\n-3.500000"),
        crlf("  30\r\n0.0"),
        crlf("  40\r\n3.700000"),
        crlf("  41\r\n14.800000"),
        crlf("  71\r\n5"),
        crlf("  72\r\n1"),
        crlf("  1\r\n12345"),
        crlf("  7\r\nCentury Gothic"),
        crlf("  73\r\n1"),
        crlf("  44\r\n1.0"),
    };
    EXPECT_EQ(items(), expected);
    EXPECT_TRUE(canvas.records().empty()) << "mode 1 writes the text only to the drawing";

    // Each MTEXT is 17 items, so index 17 + 10 is the 41 pair of the second text: 3 × 7 × 0.8 =
    // 16.8, which single precision prints as 16.799999.
    paint.drawText(QStringLiteral("1234567"), 0, 0, 3, 1);
    EXPECT_EQ(items().value(expected.size() + 10), crlf("  41\r\n16.799999"));
    // a text below one unit high keeps its height
    paint.drawText(QStringLiteral("cd"), 0, 0, 0.7, 8);
    // The third text starts at index 34; its width is 0.7 × 2 × 0.8 = 1.12.
    EXPECT_EQ(items().value(2 * expected.size() + 9), crlf("  40\r\n0.700000"));
    EXPECT_EQ(items().value(2 * expected.size() + 10), crlf("  41\r\n1.120000"));
}

// dxfLineWeight maps a weight to the nearest value in the list of valid weights used by the ezdxf
// test below: 10 and 11 go to 9, 12 to 13, 21 to 20, 52 to 53, 1 to 0, and 500 is held at 211. The
// negatives -1 to -3 are kept, while -7 becomes -1.
TEST(DxfLineWeight, OnlyWeightsADxfReaderKnows)
{
    const struct {
        int given;
        int written;
    } cases[] = {
        { 0, 0 },
        { 1, 0 },
        { 5, 5 },
        { 10, 9 },
        { 11, 9 },
        { 12, 13 },
        { 15, 15 },
        { 18, 18 },
        { 20, 20 },
        { 21, 20 },
        { 52, 53 },
        { 211, 211 },
        { 500, 211 },
        { -1, -1 },
        { -2, -2 },
        { -3, -3 },
        { -7, -1 },
    };
    for (const auto& c : cases)
        EXPECT_EQ(TePaint::dxfLineWeight(c.given), c.written) << c.given;
}

// CR LF, LF and CR alone each become one \P, so the whole text stays in one item and the 7 pair
// follows at index 14. The width uses the unconverted length: "a\r\nb\nc\rd" has 8 characters, 2 ×
// 8 × 0.8 = 12.8. The fixture sets no font, so the style value is empty.
TEST_F(DxfItemsTest, LineBreaksInATextBecomeParagraphCodes)
{
    paint.drawTextAt(0, 0, 2, 1, QStringLiteral("a\r\nb\nc\rd"));
    EXPECT_EQ(items().value(13), QStringLiteral("  1\r\na\\Pb\\Pc\\Pd"));
    EXPECT_EQ(items().value(14), QStringLiteral("  7\r\n")) << "the pairs after the text stay in step";
    EXPECT_EQ(items().value(10), QStringLiteral("  41\r\n12.800000")) << "the width counts the text as given";
}

// Mode 2 sends texts to the canvas and writes no MTEXT, while the line still becomes an entity:
// the list holds just the 15 LINE items.
TEST_F(DxfItemsTest, ModeTwoPaintsTextInsteadOfWritingIt)
{
    paint.setDxfOutput(2);
    paint.drawTextAt(0, 0, 3, 1, QStringLiteral("abc"));
    paint.drawLine(0, 0, 1, 1);
    EXPECT_EQ(canvas.recordsOf(RecordingCanvas::Op::Text).size(), 1u);
    ASSERT_EQ(items().size(), 15);
    EXPECT_EQ(items().first(), crlf("0\r\nLINE"));
}

// With the arguments 1 and 1 the four corners come from elements 1 to 4 in the given order and
// each x is negated, so 1 becomes -1.000000 while y 10 is kept. SOLID takes colour 254 from the
// pen index and writes no 370 pair. drawFigure's call with 0 and 0 reads back with x unchanged.
TEST_F(DxfItemsTest, SolidKeepsCallerOrderAndMirrors)
{
    paint.setPenColourIndex(254);
    const double xs[] = { 9, 1, 2, 3, 4 };
    const double ys[] = { 9, 10, 20, 30, 40 };
    paint.drawSolid(xs, ys, 1, 1);
    const QStringList expected {
        crlf("0\r\nSOLID"),
        crlf("5\r\n51"),
        crlf("100\r\nAcDbEntity"),
        crlf("8\r\n"),
        crlf("6\r\nContinuous"),
        crlf("62\r\n254"),
        crlf("100\r\nAcDbTrace"),
        crlf("10\r\n-1.000000"),
        crlf("20\r\n10.000000"),
        crlf("30\r\n0.0"),
        crlf("11\r\n-2.000000"),
        crlf("21\r\n20.000000"),
        crlf("31\r\n0.0"),
        crlf("12\r\n-3.000000"),
        crlf("22\r\n30.000000"),
        crlf("32\r\n0.0"),
        crlf("13\r\n-4.000000"),
        crlf("23\r\n40.000000"),
        crlf("33\r\n0.0"),
    };
    EXPECT_EQ(items(), expected);
}

// A filled circle is a CIRCLE of 12 items plus a solid HATCH of 33, with handles 51 and 52, so the
// counter ends at 0x52. The hatch writes colour 7 and no 370 pair.
TEST_F(DxfItemsTest, FilledCircleTakesTwoHandles)
{
    paint.setPenColourIndex(21); // the circle is always black, weight 5
    paint.drawFilledCircle(1.5, -2, 0.25);
    EXPECT_EQ(paint.handleCounter(), 0x52);
    const QStringList all = items();
    const QStringList circle {
        crlf("0\r\nCIRCLE"),
        crlf("5\r\n51"),
        crlf("100\r\nAcDbEntity"),
        crlf("8\r\n"),
        crlf("370\r\n5"),
        crlf("6\r\nContinuous"),
        crlf("62\r\n7"),
        crlf("100\r\nAcDbCircle"),
        crlf("10\r\n1.500000"),
        crlf("20\r\n-2.000000"),
        crlf("30\r\n0.000000"),
        crlf("40\r\n0.250000"),
    };
    EXPECT_EQ(all.mid(0, circle.size()), circle);
    // The 12 circle items are followed by exactly the 33 of the hatch.
    ASSERT_EQ(all.size(), circle.size() + 33);
    EXPECT_EQ(all[12], crlf("0\r\nHATCH"));
    EXPECT_EQ(all[13], crlf("5\r\n52"));
    // Offset 20 from the HATCH start is the first pair of its single boundary edge, type 2, which
    // repeats the circle's centre and radius and runs 0 to 360 degrees.
    EXPECT_EQ(all.mid(12 + 20, 5),
        QStringList({ crlf("10\r\n1.500000"), crlf("20\r\n-2.000000"), crlf("40\r\n0.250000"), crlf("50\r\n0.000000"),
            crlf("51\r\n360.000000") }));
    // The list ends with the hatch's seed point, 10 and 20 at 0.0.
    EXPECT_EQ(all.last(), crlf("20\r\n0.0"));
    // One path (91) with flag 1 (92) and one edge (93); 73 is 0 here, where the half disc below
    // writes 1. 2 names the SOLID pattern and 330 carries 30.
    const QStringList hatch {
        crlf("0\r\nHATCH"),
        crlf("5\r\n52"),
        crlf("100\r\nAcDbEntity"),
        crlf("8\r\n"),
        crlf("6\r\nContinuous"),
        crlf("62\r\n7"),
        crlf("100\r\nAcDbHatch"),
        crlf("10\r\n0.0"),
        crlf("20\r\n0.0"),
        crlf("30\r\n0.0"),
        crlf("210\r\n0.0"),
        crlf("220\r\n0.0"),
        crlf("230\r\n1.0"),
        crlf("2\r\nSOLID"),
        crlf("70\r\n1"),
        crlf("71\r\n1"),
        crlf("91\r\n1"),
        crlf("92\r\n1"),
        crlf("93\r\n1"),
        crlf("72\r\n2"),
        crlf("10\r\n1.500000"),
        crlf("20\r\n-2.000000"),
        crlf("40\r\n0.250000"),
        crlf("50\r\n0.000000"),
        crlf("51\r\n360.000000"),
        crlf("73\r\n0"),
        crlf("97\r\n1"),
        crlf("330\r\n30"),
        crlf("75\r\n0"),
        crlf("76\r\n1"),
        crlf("98\r\n1"),
        crlf("10\r\n0.0"),
        crlf("20\r\n0.0"),
    };
    EXPECT_EQ(all.mid(circle.size()), hatch);

    // Handles continue from the counter: index 12 + 33 + 1 is the handle pair of the following
    // LINE, 53.
    paint.drawLine(0, 0, 1, 1);
    EXPECT_EQ(items()[circle.size() + 33 + 1], crlf("5\r\n53"));
}

// drawFilledSector takes degrees. The half disc is an ARC of 15 items plus a 43-item HATCH with
// three edges: the arc, then the diameter as two lines meeting at the centre. With centre (10, 20)
// and radius 2 these run 8 to 10 and 10 to 12 at y 20.
TEST_F(DxfItemsTest, HalfDiscBoundaryIsArcAndDiameter)
{
    paint.drawFilledSector(10, 20, 2, 180, 360);
    const QStringList all = items();
    ASSERT_EQ(all.size(), 15 + 43);
    EXPECT_EQ(all[0], crlf("0\r\nARC"));
    EXPECT_EQ(all[13], crlf("50\r\n180.000000"));
    EXPECT_EQ(all[14], crlf("51\r\n360.000000"));
    EXPECT_EQ(all[15], crlf("0\r\nHATCH"));
    EXPECT_EQ(all[16], crlf("5\r\n52"));
    // Index 15 + 18 is the edge count 93.
    EXPECT_EQ(all[15 + 18], crlf("93\r\n3"));
    const QStringList boundary {
        crlf("72\r\n1"),
        crlf("10\r\n8.000000"),
        crlf("20\r\n20.000000"),
        crlf("11\r\n10.000000"),
        crlf("21\r\n20.000000"),
        crlf("72\r\n1"),
        crlf("10\r\n10.000000"),
        crlf("20\r\n20.000000"),
        crlf("11\r\n12.000000"),
        crlf("21\r\n20.000000"),
    };
    // The two line edges begin at offset 26 of the hatch, after the arc edge and its 73 pair.
    EXPECT_EQ(all.mid(15 + 26, boundary.size()), boundary);
}

// Pen colour 21 and weight 20 are ignored: the arc gets colour 7 and weight 5, the hatch colour 7,
// and only handles 51 and 52 are used.
TEST_F(DxfItemsTest, HalfDiscItemsAreBlackWhateverThePen)
{
    paint.setPenColourIndex(21);
    paint.setLineWeight(20);
    paint.drawFilledSector(10, 20, 2, 180, 360);
    const QStringList expected {
        crlf("0\r\nARC"),
        crlf("5\r\n51"),
        crlf("100\r\nAcDbEntity"),
        crlf("8\r\n"),
        crlf("370\r\n5"),
        crlf("6\r\nContinuous"),
        crlf("62\r\n7"),
        crlf("100\r\nAcDbCircle"),
        crlf("10\r\n10.000000"),
        crlf("20\r\n20.000000"),
        crlf("30\r\n0.000000"),
        crlf("40\r\n2.000000"),
        crlf("100\r\nAcDbArc"),
        crlf("50\r\n180.000000"),
        crlf("51\r\n360.000000"),
        crlf("0\r\nHATCH"),
        crlf("5\r\n52"),
        crlf("100\r\nAcDbEntity"),
        crlf("8\r\n"),
        crlf("6\r\nContinuous"),
        crlf("62\r\n7"),
        crlf("100\r\nAcDbHatch"),
        crlf("10\r\n0.0"),
        crlf("20\r\n0.0"),
        crlf("30\r\n0.0"),
        crlf("210\r\n0.0"),
        crlf("220\r\n0.0"),
        crlf("230\r\n1.0"),
        crlf("2\r\nSOLID"),
        crlf("70\r\n1"),
        crlf("71\r\n1"),
        crlf("91\r\n1"),
        crlf("92\r\n1"),
        crlf("93\r\n3"),
        crlf("72\r\n2"),
        crlf("10\r\n10.000000"),
        crlf("20\r\n20.000000"),
        crlf("40\r\n2.000000"),
        crlf("50\r\n180.000000"),
        crlf("51\r\n360.000000"),
        crlf("73\r\n1"),
        crlf("72\r\n1"),
        crlf("10\r\n8.000000"),
        crlf("20\r\n20.000000"),
        crlf("11\r\n10.000000"),
        crlf("21\r\n20.000000"),
        crlf("72\r\n1"),
        crlf("10\r\n10.000000"),
        crlf("20\r\n20.000000"),
        crlf("11\r\n12.000000"),
        crlf("21\r\n20.000000"),
        crlf("97\r\n1"),
        crlf("330\r\n30"),
        crlf("75\r\n0"),
        crlf("76\r\n1"),
        crlf("98\r\n1"),
        crlf("10\r\n0.0"),
        crlf("20\r\n0.0"),
    };
    EXPECT_EQ(items(), expected);
    EXPECT_EQ(paint.handleCounter(), 0x52);
}

// drawSymbol writes a 10-item INSERT on layer waku naming block *U0, with 330 before the first 100
// marker, unlike LINE, and coordinates with two decimals. For "CD" x becomes 12.95 and y drops by
// 16.5, 20 to 3.50. For "Lx1" the second insert lands at (0, 20).
TEST_F(DxfItemsTest, SymbolInsertPoint)
{
    paint.drawSymbol(4.625, 20, 3.571, QStringLiteral("CD"));
    paint.drawSymbol(4.625, 20, 3.571, QStringLiteral("Lx1"));
    const QStringList all = items();
    ASSERT_EQ(all.size(), 20);
    const QStringList cd {
        crlf("0\r\nINSERT"),
        crlf("5\r\n51"),
        crlf("330\r\nA"),
        crlf("100\r\nAcDbEntity"),
        crlf("8\r\nwaku"),
        crlf("100\r\nAcDbBlockReference"),
        crlf("2\r\n*U0"),
        crlf("10\r\n   12.95"),
        crlf("20\r\n   3.50"),
        crlf("30\r\n   0.0"),
    };
    EXPECT_EQ(all.mid(0, 10), cd);
    EXPECT_EQ(all[17], crlf("10\r\n   0.00"));
    EXPECT_EQ(all[18], crlf("20\r\n   20.00"));
}

// Rectangle, ellipse, pixel, fill, bitmap and canvas text have no DXF form: nothing is added and
// the counter stays at 80, which is 0x50, one below the first handle.
TEST_F(DxfItemsTest, OperationsWithoutDxfFormWriteNothing)
{
    paint.drawRectangle(0, 0, 1, 1);
    paint.drawEllipse(0, 0, 1, 1);
    paint.drawPixel(0, 0, Qt::black);
    paint.fillRect(0, 0, 1, 1);
    paint.drawBitmap(0, 0, 1, paint.imgKigouCd());
    paint.drawCanvasText(0, 0, 0, 1, 3, QStringLiteral("x"));
    EXPECT_TRUE(items().isEmpty());
    EXPECT_EQ(paint.handleCounter(), 80);
}

// ---------------------------------------------------------------------------
// Templates and files

namespace {

// Templates are read from dxf/CD.dxf and dxf/LX.dxf in the work directory and output files given
// by bare name land there too; the scripted dialogs collect every message shown to the user.
class DxfFileTest : public ::testing::Test {
protected:
    kvtest::WorkDir work { true };
    kvtest::ScriptedDialogs dialogs;
    TePaint paint;
    RecordingCanvas canvas;

    // Same scale and origin as DxfItemsTest, but each test chooses the mode and the drawing kind
    // itself.
    void SetUp() override
    {
        paint.setCanvas(&canvas);
        paint.setScale(1, -1);
        paint.setOrigin(0, 0, 0, 0);
    }
};

} // namespace

// The file is the template with the entities inserted right after the ENTITIES line, and $HANDSEED
// raised to one past the last handle: one LINE takes 51, so the seed 51 becomes 52.
TEST_F(DxfFileTest, FileIsTemplateAroundEntitiesWithSeedUpdated)
{
    const QByteArray templ = kvtest::readBytes(work.file(QStringLiteral("dxf/CD.dxf")));
    ASSERT_FALSE(templ.isEmpty());
    paint.setDxfOutput(1);
    ASSERT_TRUE(paint.beginDxf("cd"));
    paint.setLineWeight(15);
    paint.setLineType(0);
    paint.setPenColourIndex(7);
    paint.drawLine(1, 2, 3, 4);
    ASSERT_TRUE(paint.endDxf(QStringLiteral("test.dxf")));
    paint.setDxfOutput(0);
    EXPECT_FALSE(paint.dxfOpen());

    const QByteArray entity = "0\r\nLINE\r\n5\r\n51\r\n100\r\nAcDbEntity\r\n8\r\n\r\n330\r\nA\r\n370\r\n15\r\n"
                              "6\r\nContinuous\r\n62\r\n7\r\n100\r\nAcDbLine\r\n10\r\n   1.0000\r\n20\r\n   2.0000\r\n"
                              "30\r\n   0.0\r\n11\r\n   3.0000\r\n21\r\n   4.0000\r\n31\r\n   0.0\r\n";
    // indexOf gives the start of the marker; adding its length, sizeof minus the terminating NUL,
    // 12, points just past it. If the marker were missing, -1 + 12 = 11 fails the check below.
    const qsizetype split = templ.indexOf("\r\nENTITIES\r\n") + qsizetype(sizeof("\r\nENTITIES\r\n")) - 1;
    ASSERT_GT(split, 20);
    QByteArray expected = templ.left(split) + entity + templ.mid(split);
    // The template ships with seed 51, the same value as the first entity handle.
    const QByteArray seedBefore = "$HANDSEED\r\n5\r\n51\r\n";
    ASSERT_TRUE(expected.contains(seedBefore));
    expected.replace(seedBefore, "$HANDSEED\r\n5\r\n52\r\n");
    EXPECT_EQ(kvtest::readBytes(work.file(QStringLiteral("test.dxf"))), expected);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Two filled circles take four handles, 51 to 54, and the seed becomes 55. endDxf leaves the
// counter as it is; the next beginDxf resets it to 80 (0x50), so the next file's first entity is
// 51 again.
TEST_F(DxfFileTest, CounterStartsAgainWithTheNextDrawing)
{
    paint.setDxfOutput(1);
    ASSERT_TRUE(paint.beginDxf("lx"));
    paint.drawFilledCircle(0, 0, 1);
    paint.drawFilledCircle(0, 0, 1);
    ASSERT_TRUE(paint.endDxf(QStringLiteral("a.dxf")));
    EXPECT_EQ(paint.handleCounter(), 0x54) << "kept after the drawing is closed";
    EXPECT_TRUE(kvtest::readBytes(work.file(QStringLiteral("a.dxf"))).contains("$HANDSEED\r\n5\r\n55\r\n"));
    ASSERT_TRUE(paint.beginDxf("cd"));
    EXPECT_EQ(paint.handleCounter(), 80);
    paint.drawLine(0, 0, 1, 1);
    ASSERT_TRUE(paint.endDxf(QStringLiteral("b.dxf")));
    EXPECT_TRUE(kvtest::readBytes(work.file(QStringLiteral("b.dxf"))).contains("0\r\nLINE\r\n5\r\n51\r\n"));
    paint.setDxfOutput(0);
}

// A template with no ENTITIES line gives entitiesEnd 0, so the entities go before the whole
// template, and with no $HANDSEED nothing is replaced.
TEST_F(DxfFileTest, TemplateWithoutEntitiesOrSeed)
{
    ASSERT_TRUE(kvtest::writeBytes(work.file(QStringLiteral("dxf/CD.dxf")), "999\r\nplain\r\n"));
    paint.setDxfOutput(1);
    ASSERT_TRUE(paint.beginDxf("cd"));
    EXPECT_EQ(paint.entitiesEnd(), 0);
    paint.drawSymbol(0, 20, 1, QStringLiteral("CD"));
    ASSERT_TRUE(paint.endDxf(QStringLiteral("t.dxf")));
    const QByteArray out = kvtest::readBytes(work.file(QStringLiteral("t.dxf")));
    EXPECT_TRUE(out.startsWith("0\r\nINSERT\r\n5\r\n51\r\n")) << "entities come first";
    EXPECT_TRUE(out.endsWith("30\r\n   0.0\r\n999\r\nplain\r\n")) << "followed by the whole template";

    // a seed on the very first line is left as it is
    ASSERT_TRUE(kvtest::writeBytes(work.file(QStringLiteral("dxf/LX.dxf")), "$HANDSEED\r\n5\r\n1\r\nentities\r\n"));
    ASSERT_TRUE(paint.beginDxf("lx"));
    EXPECT_EQ(paint.entitiesEnd(), 4) << "ENTITIES is found without regard to case";
    paint.drawLine(0, 0, 1, 1);
    ASSERT_TRUE(paint.endDxf(QStringLiteral("u.dxf")));
    // The seed stays 1 even though an entity with handle 51 was written.
    EXPECT_TRUE(kvtest::readBytes(work.file(QStringLiteral("u.dxf")))
                    .startsWith("$HANDSEED\r\n5\r\n1\r\nentities\r\n0\r\nLINE"));
    paint.setDxfOutput(0);
    EXPECT_TRUE(dialogs.messages.isEmpty());
}

// Without the template beginDxf fails, resets the mode to 0, keeps no template lines and shows one
// message naming the file; drawing then reaches the canvas as with DXF output off.
TEST_F(DxfFileTest, MissingTemplateLeavesDxfModeAndTellsTheUser)
{
    ASSERT_TRUE(QFile::remove(work.file(QStringLiteral("dxf/CD.dxf"))));
    paint.setDxfOutput(1);
    EXPECT_FALSE(paint.beginDxf("cd"));
    EXPECT_EQ(paint.dxfMode(), 0);
    EXPECT_FALSE(paint.dxfOpen());
    EXPECT_FALSE(paint.templateLines().has_value());
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("CD.dxf")));
    // screen drawing goes on normally
    paint.drawLine(0, 0, 5, 5);
    EXPECT_EQ(canvas.recordsOf(RecordingCanvas::Op::Line).size(), 1u);
}

// A target in a folder that doesn't exist makes endDxf fail: mode back to 0, drawing closed,
// template lines dropped, one message, no file created, and later drawing reaches the canvas.
TEST_F(DxfFileTest, UnwritableFileLeavesDxfModeFreesListsAndTellsTheUser)
{
    paint.setDxfOutput(1);
    ASSERT_TRUE(paint.beginDxf("cd"));
    paint.drawLine(0, 0, 1, 1);
    const QString target = work.file(QStringLiteral("no/such/folder/test.dxf"));
    EXPECT_FALSE(paint.endDxf(target));
    EXPECT_EQ(paint.dxfMode(), 0);
    EXPECT_FALSE(paint.dxfOpen());
    EXPECT_FALSE(paint.templateLines().has_value());
    EXPECT_EQ(dialogs.messages.size(), 1);
    EXPECT_FALSE(QFile::exists(target));
    paint.drawLine(0, 0, 5, 5);
    EXPECT_EQ(canvas.recordsOf(RecordingCanvas::Op::Line).size(), 1u);
}

// Text and font name must appear as CP932 bytes, matched against kv::encodeCp932 of the same
// strings.
TEST_F(DxfFileTest, TextsAreWrittenInTheSystemCodePage)
{
    paint.setDxfOutput(1);
    ASSERT_TRUE(paint.beginDxf("cd"));
    paint.setFontName(QStringLiteral("ＭＳ Ｐゴシック"));
    paint.drawTextAt(0, 0, 1, 3, QStringLiteral("光源光束1000lmあたり"));
    ASSERT_TRUE(paint.endDxf(QStringLiteral("jp.dxf")));
    paint.setDxfOutput(0);
    const QByteArray out = kvtest::readBytes(work.file(QStringLiteral("jp.dxf")));
    QString lost;
    EXPECT_TRUE(out.contains("  1\r\n" + kv::encodeCp932(QStringLiteral("光源光束1000lmあたり"), &lost) + "\r\n"));
    EXPECT_TRUE(out.contains("  7\r\n" + kv::encodeCp932(QStringLiteral("ＭＳ Ｐゴシック"), &lost) + "\r\n"));
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // a character the code page cannot hold is reported, not dropped silently
    ASSERT_TRUE(paint.beginDxf("cd"));
    paint.setDxfOutput(1);
    // The euro sign has no CP932 form; endDxf still succeeds but shows one message that contains
    // it.
    paint.drawTextAt(0, 0, 1, 3, QStringLiteral("a\u20ACb"));
    ASSERT_TRUE(paint.endDxf(QStringLiteral("euro.dxf")));
    paint.setDxfOutput(0);
    ASSERT_EQ(dialogs.messages.size(), 1);
    EXPECT_TRUE(dialogs.messages[0].contains(QChar(0x20AC)));
}

// ---------------------------------------------------------------------------
// Read back with a DXF reader

namespace {

/** Draws one figure with every primitive that has a DXF form. */
void drawFigure(TePaint& paint)
{
    // Line weight 10, line type 0 and pen colour 7 apply to the line and polyline; the pen then
    // switches to 252 for the arc and the shapes after it until the text.
    paint.setLineWeight(10);
    paint.setLineType(0);
    paint.setPenColourIndex(7);
    paint.drawLine(-5, -5, 5, 5);
    const double xs[] = { -8, 0, 8, 7, 6 };
    const double ys[] = { 2, 6, 2, 1, 0 };
    // Count 2 writes the first three points, (-8, 2), (0, 6) and (8, 2).
    paint.drawPolyline(xs, ys, 2);
    paint.setPenColourIndex(252);
    // 0 to pi radians reads back as 180 degrees only within 1e-4 after the conversion.
    paint.drawArc(0, 0, 5, 0, std::numbers::pi, 2);
    paint.setBrushColourIndex(254);
    const double sx[] = { 1, 2, 1, 2 };
    const double sy[] = { -1, -1, -2, -2 };
    paint.drawSolid(sx, sy, 0, 0);
    paint.drawFilledCircle(-3, 3, 0.5);
    // The sector's angles are already degrees, so its ARC reads back as exactly 180.
    paint.drawFilledSector(3, 3, 0.5, 0, 180);
    paint.setPenColourIndex(7);
    paint.setFontName(QStringLiteral("Century Gothic"));
    paint.drawTextAt(0, 7, 1.18, 5, QStringLiteral("150"));
    paint.drawSymbol(4.625, 8.2, 3.571, QStringLiteral("CD"));
    paint.drawRectangle(-9, -9, 9, 9); // no DXF form
}

} // namespace

// Reads the file back with the project's DXF reader and checks each entity kind by count and by a
// few coordinates.
TEST_F(DxfFileTest, ReaderSeesEveryEntityAsDrawn)
{
    paint.setDxfOutput(1);
    ASSERT_TRUE(paint.beginDxf("cd"));
    drawFigure(paint);
    ASSERT_TRUE(paint.endDxf(QStringLiteral("test.dxf")));
    paint.setDxfOutput(0);

    kvtest::DxfContent c;
    ASSERT_TRUE(kvtest::readDxf(work.file(QStringLiteral("test.dxf")), c));

    // The seed is one past the last handle; handleCounter holds the last one, 0x5A here, after ten
    // entities: line, polyline, arc, solid, circle and hatch, arc and hatch, text, insert.
    EXPECT_EQ(c.seed, paint.handleCounter() + 1);
    // The layer, the STYLE_11 line type and the *U0 block come from the CD template, since only
    // entities are added to it.
    EXPECT_NE(std::find(c.layers.begin(), c.layers.end(), "waku"), c.layers.end());
    EXPECT_NE(std::find(c.lineTypes.begin(), c.lineTypes.end(), "STYLE_11"), c.lineTypes.end());
    EXPECT_NE(std::find(c.blocks.begin(), c.blocks.end(), "*U0"), c.blocks.end());
    EXPECT_GT(c.blockEntities, 0) << "the symbol block has a drawing";

    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(c.lines[0].x1, -5);
    EXPECT_DOUBLE_EQ(c.lines[0].y2, 5);

    ASSERT_EQ(c.polylines.size(), 1u);
    EXPECT_EQ(c.polylines[0].number, 3u);
    ASSERT_EQ(c.vertices.size(), 3u);
    EXPECT_DOUBLE_EQ(c.vertices[1].x, 0);
    EXPECT_DOUBLE_EQ(c.vertices[1].y, 6);
    EXPECT_DOUBLE_EQ(c.vertices[2].x, 8);

    ASSERT_EQ(c.arcs.size(), 2u); // the arc, and the half disc's arc
    EXPECT_DOUBLE_EQ(c.arcs[0].radius, 5);
    EXPECT_NEAR(c.arcs[0].angle2, 180, 1e-4);
    EXPECT_DOUBLE_EQ(c.arcs[1].cx, 3);
    EXPECT_DOUBLE_EQ(c.arcs[1].angle2, 180);

    ASSERT_EQ(c.solids.size(), 1u);
    EXPECT_DOUBLE_EQ(c.solids[0].x[2], 1);
    EXPECT_DOUBLE_EQ(c.solids[0].y[2], -2);

    ASSERT_EQ(c.circles.size(), 1u);
    EXPECT_DOUBLE_EQ(c.circles[0].cx, -3);
    EXPECT_DOUBLE_EQ(c.circles[0].radius, 0.5);

    ASSERT_EQ(c.hatches.size(), 2u);
    // The circle's hatch has one arc edge; the half disc's has an arc and two line edges, from 3 -
    // 0.5 = 2.5 to the centre and from there to 3.5.
    ASSERT_EQ(c.hatchEdges.size(), 1u + 3u) << "a full circle; an arc and two halves of the diameter";
    EXPECT_EQ(c.hatchEdges[0].type, 2);
    EXPECT_DOUBLE_EQ(c.hatchEdges[0].x1, -3);
    EXPECT_EQ(c.hatchEdges[2].type, 1);
    EXPECT_DOUBLE_EQ(c.hatchEdges[2].x1, 2.5);
    EXPECT_DOUBLE_EQ(c.hatchEdges[3].x2, 3.5);

    ASSERT_EQ(c.texts.size(), 1u);
    EXPECT_EQ(c.texts[0].text, "150");
    EXPECT_EQ(c.texts[0].style, "Century Gothic");
    EXPECT_EQ(c.texts[0].attachmentPoint, 5);
    EXPECT_DOUBLE_EQ(c.texts[0].height, 1.18);
    EXPECT_DOUBLE_EQ(c.texts[0].ipy, 7);

    ASSERT_EQ(c.inserts.size(), 1u);
    EXPECT_EQ(c.inserts[0].name, "*U0");
    EXPECT_DOUBLE_EQ(c.inserts[0].ipx, 12.95);
    // The CD symbol moves y down by 16.5: 8.2 becomes -8.3.
    EXPECT_DOUBLE_EQ(c.inserts[0].ipy, 8.2 - 16.5);

    // handles 0x51.. in drawing order, none repeated in the file
    std::vector<int> sorted = c.handles;
    // Once sorted, no two neighbours match, and the handles run from 51 hex up to the counter.
    std::sort(sorted.begin(), sorted.end());
    EXPECT_EQ(std::adjacent_find(sorted.begin(), sorted.end()), sorted.end());
    EXPECT_EQ(sorted.front(), 0x51);
    EXPECT_EQ(sorted.back(), paint.handleCounter());
}

// Entity handles start at 51 hex, so every handle already in a template, under code 5 or 105, must
// be lower or two objects would share one. The values are hex, hence base 16.
TEST_F(DxfFileTest, TemplateHandlesStayBelowTheFirstEntityHandle)
{
    for (const char* name : { "dxf/CD.dxf", "dxf/LX.dxf" }) {
        QStringList lines;
        const QString text = QString::fromLatin1(kvtest::readBytes(work.file(QString::fromLatin1(name))));
        lines = text.split(QStringLiteral("\r\n"));
        ASSERT_GT(lines.size(), 10) << name;
        bool anyHandle = false;
        // Steps over code and value pairs, taking the first line as a code.
        for (qsizetype i = 0; i + 1 < lines.size(); i += 2) {
            const QString code = lines[i].trimmed();
            // The $HANDSEED value is also written under code 5 and is 51 in the template, so it is
            // skipped.
            const bool seedValue = i > 0 && lines[i - 1].trimmed() == QLatin1String("$HANDSEED");
            if ((code == QLatin1String("5") || code == QLatin1String("105")) && !seedValue) {
                bool ok = false;
                const int h = lines[i + 1].trimmed().toInt(&ok, 16);
                ASSERT_TRUE(ok) << name << " line " << i;
                EXPECT_LT(h, 0x51) << name << " handle " << lines[i + 1].toStdString();
                anyHandle = true;
            }
        }
        // Makes sure the scan found handles at all, so the bound check above didn't pass on an
        // empty set.
        EXPECT_TRUE(anyHandle) << name;
    }
}

TEST_F(DxfFileTest, TemplatesDeclareTheSystemCodePage)
{
    // Without it a reader decodes the texts in its own default code page.
    for (const char* name : { "dxf/CD.dxf", "dxf/LX.dxf" }) {
        const QByteArray bytes = kvtest::readBytes(work.file(QString::fromLatin1(name)));
        // The declaration must sit after the HEADER section start and before the first ENDSEC,
        // which the checks take as the end of the header.
        const qsizetype header = bytes.indexOf("2\r\nHEADER\r\n");
        const qsizetype end = bytes.indexOf("0\r\nENDSEC\r\n");
        const qsizetype at = bytes.indexOf("9\r\n$DWGCODEPAGE\r\n3\r\nANSI_932\r\n");
        ASSERT_GE(header, 0) << name;
        EXPECT_GT(at, header) << name;
        EXPECT_LT(at, end) << name;
    }
}

TEST_F(DxfFileTest, TestFigureOfThePicturesReadBackAsDrawn)
{
    paint.setDxfOutput(1);
    ASSERT_TRUE(paint.beginDxf("cd"));
    // drawTestFigure is shared with the picture tests; the canvas records and the file are
    // compared with what it draws.
    kvtest::drawTestFigure(paint);
    ASSERT_TRUE(paint.endDxf(QStringLiteral("figure.dxf")));
    paint.setDxfOutput(0);

    // on the canvas only the fill, the bitmap and the boxed canvas text
    std::vector<RecordingCanvas::Op> painted;
    // In mode 1 only the operations without DXF form and the boxed canvas text reach the canvas,
    // in this order.
    for (const auto& r : canvas.records())
        painted.push_back(r.op);
    using Op = RecordingCanvas::Op;
    EXPECT_EQ(painted, (std::vector<Op> { Op::FillRect, Op::Image, Op::Rectangle, Op::Text }));

    kvtest::DxfContent c;
    ASSERT_TRUE(kvtest::readDxf(work.file(QStringLiteral("figure.dxf")), c));

    ASSERT_EQ(c.lines.size(), 1u);
    EXPECT_DOUBLE_EQ(c.lines[0].x1, -15);
    EXPECT_DOUBLE_EQ(c.lines[0].y1, -10);
    EXPECT_DOUBLE_EQ(c.lines[0].x2, 15);
    EXPECT_DOUBLE_EQ(c.lines[0].y2, -10);

    ASSERT_EQ(c.circles.size(), 1u);
    EXPECT_DOUBLE_EQ(c.circles[0].cx, 10);
    EXPECT_DOUBLE_EQ(c.circles[0].cy, 10);
    EXPECT_DOUBLE_EQ(c.circles[0].radius, 2);

    ASSERT_EQ(c.arcs.size(), 2u); // the half disc's, then the arc
    EXPECT_DOUBLE_EQ(c.arcs[0].cx, -10);
    EXPECT_DOUBLE_EQ(c.arcs[0].cy, 0);
    EXPECT_DOUBLE_EQ(c.arcs[0].radius, 3);
    EXPECT_DOUBLE_EQ(c.arcs[0].angle1, 0);
    EXPECT_DOUBLE_EQ(c.arcs[0].angle2, 180);
    EXPECT_DOUBLE_EQ(c.arcs[1].cx, 0);
    EXPECT_DOUBLE_EQ(c.arcs[1].radius, 12);
    EXPECT_DOUBLE_EQ(c.arcs[1].angle1, 0);
    EXPECT_NEAR(c.arcs[1].angle2, 180, 1e-4);

    ASSERT_EQ(c.hatches.size(), 2u);
    // Edge 0 is the circle's arc at x 10; edges 1 to 3 are the half disc's arc at -10 and its
    // diameter from -13 to -7, centre -10 and radius 3.
    ASSERT_EQ(c.hatchEdges.size(), 4u);
    EXPECT_DOUBLE_EQ(c.hatchEdges[0].x1, 10);
    EXPECT_DOUBLE_EQ(c.hatchEdges[1].x1, -10);
    EXPECT_DOUBLE_EQ(c.hatchEdges[2].x1, -13);
    EXPECT_DOUBLE_EQ(c.hatchEdges[3].x2, -7);

    ASSERT_EQ(c.solids.size(), 1u);
    const double sx[] = { 0, 2, 0, 2 };
    const double sy[] = { -2, -2, -4, -4 };
    for (int k = 0; k < 4; ++k) {
        EXPECT_DOUBLE_EQ(c.solids[0].x[k], sx[k]) << k;
        EXPECT_DOUBLE_EQ(c.solids[0].y[k], sy[k]) << k;
    }

    ASSERT_EQ(c.inserts.size(), 1u);
    EXPECT_DOUBLE_EQ(c.inserts[0].ipx, 12.95);
    EXPECT_DOUBLE_EQ(c.inserts[0].ipy, -23.5);

    ASSERT_EQ(c.polylines.size(), 1u);
    ASSERT_EQ(c.vertices.size(), 3u);
    const double px[] = { 12, 14, 16 };
    const double py[] = { -2, 0, -2 };
    for (int k = 0; k < 3; ++k) {
        EXPECT_DOUBLE_EQ(c.vertices[size_t(k)].x, px[k]) << k;
        EXPECT_DOUBLE_EQ(c.vertices[size_t(k)].y, py[k]) << k;
    }

    ASSERT_EQ(c.texts.size(), 1u);
    EXPECT_EQ(c.texts[0].text, "Lux");
    EXPECT_DOUBLE_EQ(c.texts[0].ipx, -15);
    EXPECT_DOUBLE_EQ(c.texts[0].ipy, 12);
    EXPECT_DOUBLE_EQ(c.texts[0].height, 14);
    EXPECT_EQ(c.texts[0].attachmentPoint, 1);

    // rectangle, ellipse, pixel, fill, bitmap and canvas text write no entity
    EXPECT_EQ(paint.handleCounter(), 0x50 + 10);
    std::vector<int> sorted = c.handles;
    std::sort(sorted.begin(), sorted.end());
    // Ten entities take handles 51 to 5A hex, so the seed is 5B.
    std::vector<int> expected(10);
    std::iota(expected.begin(), expected.end(), 0x51);
    EXPECT_EQ(sorted, expected);
    EXPECT_EQ(c.seed, 0x5b);
}

// Writes both kinds with every entity type, four line weights and five Japanese and Latin texts,
// then opens each file with ezdxf; the test is skipped when ezdxf is not installed.
TEST_F(DxfFileTest, AnIndependentReaderAcceptsBothDrawingsAndReadsTheJapaneseTexts)
{
    struct Text {
        QString text;
        double height;
        const char* font;
    };
    const Text texts[] = {
        { QStringLiteral("光源光束1000lmあたり"), 0.7, "ＭＳ Ｐゴシック" },
        { QStringLiteral("1/2ビーム角"), 0.8, "Century Gothic" },
        { QStringLiteral("ダウンライト Ｐ－１０　～　￥１２０"), 1.48, "ＭＳ Ｐゴシック" },
        { QStringLiteral("150"), 1.18, "Century Gothic" },
        { QStringLiteral("lx"), 0.968, "ＭＳ Ｐゴシック" },
    };
    for (const char* kind : { "cd", "lx" }) {
        SCOPED_TRACE(kind);
        paint.setDxfOutput(1);
        ASSERT_TRUE(paint.beginDxf(kind));
        // Each pass adds a line, an arc and a polyline at the set weight; 10 is written as 9, the
        // others unchanged.
        for (const int weight : { 10, 15, 18, 20 }) {
            paint.setLineWeight(weight);
            paint.drawLine(0, weight, 5, weight);
            // The radius equals the weight and the sweep is 0 to 1 radian.
            paint.drawArc(0, 0, weight, 0, 1, 0);
            const double xs[] = { 0, 1, 2 };
            const double ys[] = { 0, 1, 0 };
            paint.drawPolyline(xs, ys, 2);
        }
        paint.drawFilledCircle(1, 1, 0.5);
        paint.drawFilledSector(3, 3, 0.5, 0, 180);
        const double sx[] = { 1, 2, 1, 2 };
        const double sy[] = { -1, -1, -2, -2 };
        paint.drawSolid(sx, sy, 0, 0);
        paint.drawSymbol(4.625, 8.2, 3.571, QStringLiteral("CD"));
        // Each text sits 2 units below the last, y -2 down to -10.
        double y = 0;
        for (const Text& t : texts) {
            paint.setFontName(QString::fromUtf8(t.font));
            paint.drawTextAt(0, y -= 2, t.height, 1, t.text);
        }
        const QString file = QString::fromLatin1(kind) + QStringLiteral(".dxf");
        ASSERT_TRUE(paint.endDxf(file));
        paint.setDxfOutput(0);
        // A message here would come from a character CP932 can't hold or from a failed write.
        ASSERT_TRUE(dialogs.messages.isEmpty()) << dialogs.messages.join(u'|').toStdString();

        const kvtest::EzdxfReading r = kvtest::readWithEzdxf(work.file(file));
        if (!r.available)
            GTEST_SKIP() << "ezdxf is not installed";
        ASSERT_TRUE(r.read) << r.error.toStdString();
        // ezdxf must take cp932 from the template's $DWGCODEPAGE.
        EXPECT_EQ(r.encoding, QStringLiteral("cp932"));
        EXPECT_TRUE(r.auditErrors.isEmpty()) << r.auditErrors.join(u'|').toStdString();
        ASSERT_EQ(r.texts.size(), qsizetype(std::size(texts)));
        // Heights below 1, such as 0.7 and 0.968, must come back exactly as given.
        ASSERT_EQ(r.textHeights.size(), std::size(texts));
        for (size_t i = 0; i < std::size(texts); ++i) {
            EXPECT_EQ(r.texts[qsizetype(i)], texts[i].text);
            EXPECT_DOUBLE_EQ(r.textHeights[i], texts[i].height) << texts[i].text.toStdString();
        }
        // The weights ezdxf accepts; every weight dxfLineWeight wrote must be one of them.
        const std::vector<int> valid = { -3, -2, -1, 0, 5, 9, 13, 15, 18, 20, 25, 30, 35, 40, 50, 53, 60, 70, 80, 90,
            100, 106, 120, 140, 158, 200, 211 };
        ASSERT_FALSE(r.lineWeights.empty());
        for (const int w : r.lineWeights)
            EXPECT_NE(std::find(valid.begin(), valid.end(), w), valid.end()) << w;
        // Four drawArc calls plus the half disc's arc.
        EXPECT_EQ(r.kinds.count(QStringLiteral("ARC")), 5);
    }
}
