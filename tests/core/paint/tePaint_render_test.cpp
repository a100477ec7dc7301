// SPDX-License-Identifier: GPL-3.0-or-later
// The drawing context on real devices: a test figure rendered into a
// picture and onto a PDF page through the print path, and JPEG export.
#include "core/paint/tePaint.h"

#include "paint_figure.h"

#include "support/scripted_dialogs.h"
#include "support/testdata.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QImageReader>
#include <QPrinter>
#include <QRegularExpression>

namespace {

bool dark(QRgb c)
{
    // A channel below 90 in all three of red, green and blue counts as dark, so anti-aliased edge
    // pixels of black strokes still qualify.
    return qRed(c) < 90 && qGreen(c) < 90 && qBlue(c) < 90;
}

bool near(QRgb c, QColor want, int tolerance = 6)
{
    // Each channel may differ from the wanted colour by at most the tolerance, so with the default
    // 6 the value 153 matches anything from 147 to 159.
    return std::abs(qRed(c) - want.red()) <= tolerance && std::abs(qGreen(c) - want.green()) <= tolerance
        && std::abs(qBlue(c) - want.blue()) <= tolerance;
}

/** The decompressed content of every Flate stream of a PDF file. */
QByteArray pdfStreams(const QByteArray& pdf)
{
    // The output is the concatenation of every stream that inflates, each followed by a newline,
    // so searches can match across drawing operators.
    QByteArray all;
    qsizetype from = 0;
    while (true) {
        qsizetype start = pdf.indexOf("stream", from);
        if (start < 0)
            break;
        // Skip the six letters of the keyword; stream data begins only after a CRLF or LF.
        start += 6;
        if (pdf.mid(start, 2) == "\r\n")
            start += 2;
        else if (pdf.mid(start, 1) == "\n")
            start += 1;
        else {
            // An occurrence that is not followed by a line break does not open stream data, so the
            // search resumes just after it.
            from = start;
            continue;
        }
        const qsizetype end = pdf.indexOf("endstream", start);
        if (end < 0)
            break;
        const QByteArray data = pdf.mid(start, end - start);
        // Resuming nine bytes on, past "endstream", keeps the "stream" inside that keyword from
        // being taken as the start of another stream.
        from = end + 9;
        if (!data.startsWith('\x78')) // not zlib data (the JPEG of a picture)
            continue;
        // qUncompress wants the expected size in front of the zlib data
        QByteArray framed(4, 0);
        // The size hint is fifty times the compressed length plus 1024, capped at 64 MiB; for 1000
        // compressed bytes it is 51024.
        const quint32 guess = quint32(std::min<qsizetype>(data.size() * 50 + 1024, 64 << 20));
        // The hint goes in front in big-endian byte order.
        framed[0] = char(guess >> 24);
        framed[1] = char(guess >> 16);
        framed[2] = char(guess >> 8);
        framed[3] = char(guess);
        all += qUncompress(framed + data);
        all += '\n';
    }
    return all;
}

} // namespace

TEST(PaintRender, FigureOnAPicture)
{
    // The scale of 10 and the origin (200, 150) map world y = -10 to pixel row 150 - 10 * (-10) =
    // 250, so larger world y lands higher on the picture.
    TePaint paint;
    QImage picture = kv::ImageCanvas::makePicture(QSize(400, 300));
    kv::ImageCanvas canvas(picture);
    EXPECT_EQ(canvas.pixelsPerInch(), 96);
    paint.setCanvas(&canvas);
    paint.setScale(10, 10);
    paint.setOrigin(200, 150, 0, 0);
    kvtest::drawTestFigure(paint);
    canvas.style().fontSize = 14;
    // The width is measured at the font size set just above and multiplied by scaleX, giving the
    // number of pixel columns scanned right of the text anchor below.
    const double textWidth = paint.measureTextWidth(QStringLiteral("Lux")) * paint.scaleX();
    canvas.finish();
    // Finishing the canvas also unbinds it from the paint object.
    EXPECT_EQ(paint.canvas(), nullptr);

    // line along world y = -10
    EXPECT_TRUE(dark(picture.pixel(200, 250)));
    // Four rows above the line the pixel is not dark, so the stroke is thin.
    EXPECT_FALSE(dark(picture.pixel(200, 246)));
    // dark-red fill
    EXPECT_TRUE(near(picture.pixel(40, 190), QColor(153, 0, 0)));
    // black disc
    EXPECT_TRUE(dark(picture.pixel(300, 50)));
    // half disc: the half with the larger world y is black, the other white
    EXPECT_TRUE(dark(picture.pixel(100, 140)));
    // Pixel row 162 lies below the centre row 150, which is the smaller world y, so it must be
    // white.
    EXPECT_TRUE(near(picture.pixel(100, 162), Qt::white));
    // light-grey quadrilateral without outline
    EXPECT_TRUE(near(picture.pixel(210, 180), QColor(221, 221, 221)));
    EXPECT_TRUE(near(picture.pixel(200, 180), QColor(221, 221, 221)));
    // the symbol: its blue measuring line 17 rows below its top
    EXPECT_TRUE(near(picture.pixel(253, 184 + 17), QColor(0, 0, 255)));
    EXPECT_TRUE(near(picture.pixel(250 + 24, 186), QColor(153, 0, 0)));
    // the upper half of the ring of radius 120, not the lower
    bool top = false;
    // The ring's top crosses column 200 at row 150 - 120 = 30; a window of plus or minus 3 rows
    // allows for rounding and stroke width.
    for (int y = 27; y <= 33; ++y)
        top = top || dark(picture.pixel(200, y));
    EXPECT_TRUE(top);
    // The bottom of the ring would cross at row 270, so rows 265 to 275 must hold no dark pixel.
    for (int y = 265; y <= 275; ++y)
        EXPECT_FALSE(dark(picture.pixel(200, y))) << y;
    // grey polyline peak
    EXPECT_TRUE(near(picture.pixel(340, 150), QColor(102, 102, 102)));
    // rectangle outline (10, 269)..(30, 289) over a clear brush
    EXPECT_TRUE(dark(picture.pixel(10, 280)));
    EXPECT_TRUE(dark(picture.pixel(30, 280)));
    EXPECT_TRUE(dark(picture.pixel(20, 269)));
    EXPECT_TRUE(dark(picture.pixel(20, 289)));
    // One column past the right edge is not dark, so the outline is no wider than a pixel there.
    EXPECT_FALSE(dark(picture.pixel(31, 280)));
    // An exact white value in the middle shows that the clear brush painted nothing.
    EXPECT_EQ(picture.pixel(20, 280), qRgb(255, 255, 255));
    // ellipse in the box (370, 269)..(390, 289): its left and top edges, a clear inside
    bool leftEdge = false;
    bool topEdge = false;
    // Each edge may fall one pixel either side of the box border, so three positions are tried.
    for (int d = -1; d <= 1; ++d) {
        leftEdge = leftEdge || dark(picture.pixel(370 + d, 279));
        topEdge = topEdge || dark(picture.pixel(380, 269 + d));
    }
    EXPECT_TRUE(leftEdge);
    EXPECT_TRUE(topEdge);
    EXPECT_EQ(picture.pixel(380, 279), qRgb(255, 255, 255));
    // Four columns left of the box nothing is drawn.
    EXPECT_FALSE(dark(picture.pixel(366, 279)));
    // the 4 x 8 bitmap 60 pixels wide gets 60 / (8 / 4) = 30 rows: (110, 210)..(170, 240)
    EXPECT_TRUE(near(picture.pixel(112, 212), QColor(0, 160, 0)));
    // The upper half of the bitmap is green (rows 210 to 224) and the lower half blue (rows 226 to
    // 239).
    EXPECT_TRUE(near(picture.pixel(140, 224), QColor(0, 160, 0)));
    EXPECT_TRUE(near(picture.pixel(140, 226), QColor(0, 0, 255)));
    EXPECT_TRUE(near(picture.pixel(168, 239), QColor(0, 0, 255)));
    // Exact white one pixel beyond each side shows the scaled bitmap does not spill past its 60 by
    // 30 rectangle.
    EXPECT_EQ(picture.pixel(140, 208), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(140, 241), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(108, 225), qRgb(255, 255, 255));
    EXPECT_EQ(picture.pixel(171, 225), qRgb(255, 255, 255));
    // the boxed text centred on (280, 270)
    int boxed = 0;
    for (int y = 255; y < 285; ++y)
        for (int x = 260; x < 300; ++x)
            boxed += dark(picture.pixel(x, y)) ? 1 : 0;
    // More than 20 dark pixels in the 40 by 30 window around (280, 270) show the text was drawn.
    EXPECT_GT(boxed, 20);
    // the pixel
    EXPECT_EQ(picture.pixel(200, 150), qRgb(255, 0, 0));

    // the text lies right of and below its anchor (50, 30), within its extent
    ASSERT_GT(textWidth, 10);
    // Dark pixels left of the anchor are counted only below row 32, so none may appear there; dark
    // pixels in the measured width right of the anchor must exceed 30.
    int inside = 0;
    int left = 0;
    for (int y = 20; y < 80; ++y) {
        for (int x = 30; x < 50; ++x)
            left += dark(picture.pixel(x, y)) && y > 32 ? 1 : 0;
        for (int x = 51; x < 51 + int(textWidth); ++x)
            inside += dark(picture.pixel(x, y)) ? 1 : 0;
    }
    EXPECT_GT(inside, 30);
    EXPECT_EQ(left, 0);
}

TEST(PaintRender, FigureOnAPdfPageThroughThePrintPath)
{
    kvtest::WorkDir work;
    TePaint paint;
    // With HighResolution output the PDF is drawn in printer dots; a 1200 dpi resolution gives
    // scaleX = 1200 / 25.4, about 47.24 dots per world unit.
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(work.file(QStringLiteral("figure.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    QByteArray expectedLine;
    QByteArray expectedFill;
    int textX = 0;
    {
        kv::PrinterCanvas canvas(printer);
        ASSERT_TRUE(canvas.isActive());
        EXPECT_EQ(canvas.pixelsPerInch(), printer.resolution());
        paint.setCanvas(&canvas);
        paint.setPrinterScale(1.0, 1);
        paint.setTextScale(1.0);
        paint.setOrigin(105, 150, 0, 0);
        EXPECT_NEAR(paint.scaleX(), printer.resolution() / 25.4, 1e-9);
        kvtest::drawTestFigure(paint);
        // The expected moveto/lineto pair uses the device coordinates that toDeviceX and toDeviceY
        // give for the line's end points.
        expectedLine = QStringLiteral("%1 %2 m\n%3 %4 l\n")
                           .arg(paint.toDeviceX(-15))
                           .arg(paint.toDeviceY(-10))
                           .arg(paint.toDeviceX(15))
                           .arg(paint.toDeviceY(-10))
                           .toLatin1();
        // Both edges are rounded to the nearest dot by adding 0.5 before truncating; the bottom
        // gives up its last row and the width keeps its last column, matching the "re" operands
        // that the fill is expected to produce.
        const int top = int(paint.originY() + 2 * paint.scaleY() + 0.5);
        const int bottom = int(paint.originY() + 6 * paint.scaleY() + 0.5) - 1;
        expectedFill = QStringLiteral("%1 %2 %3 %4 re\n")
                           .arg(paint.toDeviceX(-18))
                           .arg(top)
                           .arg(paint.toDeviceX(-14) + 1 - paint.toDeviceX(-18))
                           .arg(bottom - top)
                           .toLatin1();
        textX = paint.toDeviceX(-15) + 1;
        // text extents measured on the printer, not on the screen
        paint.setFixedFontSize(true);
        canvas.style().fontSize = 10;
        // The extent is measured on the printer canvas at font size 10 and compared with a screen
        // canvas using the same font name at the same size.
        const int printerWidth = canvas.textExtent(QStringLiteral("Lux")).width();
        QImage screen = kv::ImageCanvas::makePicture(QSize(10, 10));
        kv::ImageCanvas screenCanvas(screen);
        screenCanvas.style().fontSize = 10;
        screenCanvas.style().fontName = canvas.style().fontName;
        const int screenWidth = screenCanvas.textExtent(QStringLiteral("Lux")).width();
        // The printer-to-screen width ratio must follow the resolution ratio within 1.5; at 1200
        // dpi the expected ratio is 12.5, so 11 to 14 passes.
        EXPECT_NEAR(double(printerWidth) / screenWidth, printer.resolution() / 96.0, 1.5);
        canvas.finish();
        EXPECT_EQ(paint.canvas(), nullptr) << "a finished print leaves no canvas bound";
        // The call must not fail even though no canvas is bound.
        paint.drawLine(0, 0, 1, 1); // nothing to draw into: no effect
    }
    const QByteArray pdf = kvtest::readBytes(work.file(QStringLiteral("figure.pdf")));
    ASSERT_TRUE(pdf.startsWith("%PDF-"));
    EXPECT_TRUE(pdf.trimmed().endsWith("%%EOF"));
    // A trailing newline, CR or space keeps "/Type /Pages" from being counted, so exactly one page
    // object must exist.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page\r") + pdf.count("/Type /Page "), 1);
    EXPECT_GT(pdf.size(), 2000);
    // An A4 page is 595 points wide.
    EXPECT_TRUE(pdf.contains("/MediaBox [0 0 595"));
    EXPECT_TRUE(pdf.contains("IPAPGothic")) << "the stand-in font is embedded";

    // the page draws in printer dots: the primitives arrive at the mapped device points
    const QByteArray content = pdfStreams(pdf);
    EXPECT_TRUE(content.contains(expectedLine)) << expectedLine.toStdString();
    EXPECT_TRUE(content.contains(expectedFill)) << expectedFill.toStdString();
    const QString page = QString::fromLatin1(content);
    // the figure's one-pixel pens print at least 0.1 mm wide
    const double tenthMm = 0.1 * printer.resolution() / 25.4;
    int widths = 0;
    for (const QRegularExpressionMatch& m :
        QRegularExpression(QStringLiteral("\\n(\\d+(?:\\.\\d+)?) w ")).globalMatch(page)) {
        EXPECT_GE(m.captured(1).toDouble(), tenthMm) << page.mid(m.capturedStart() - 100, 300).toStdString();
        ++widths;
    }
    EXPECT_GT(widths, 0);
    // 153 / 255 = 0.6, the red part of the dark red fill colour.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("0\\.6\\d* 0 0 scn")))) << "dark red fill";
    // The matrix stretches the image's unit square to 50 by 36 and flips it vertically before "Do"
    // paints it.
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("50 0 0 -36 0 36 cm /Im\\d+ +Do"))))
        << "the 50 x 36 symbol picture";
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("4 0 0 -8 0 8 cm /Im\\d+ +Do")))) << "the 4 x 8 bitmap";
    // 14 pt at the printer's resolution, starting one dot right of the anchor
    const int fontDots = int(14.0 * printer.resolution() / 72);
    EXPECT_TRUE(page.contains(QRegularExpression(QStringLiteral("/F\\d+ %1 Tf").arg(fontDots)))) << fontDots;
    // The text position line starts with the anchor's x plus one dot, followed by a negative y.
    EXPECT_TRUE(page.contains(QStringLiteral("\n%1 -").arg(textX))) << textX;
}

TEST(PaintRender, PrinterPageStartsAtThePrintableArea)
{
    kvtest::WorkDir work;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(work.file(QStringLiteral("margins.pdf")));
    printer.setPageSize(QPageSize(QPageSize::A4));
    // Margins of 20 mm left and right and 15 mm top and bottom make the printable area clearly
    // smaller than the paper.
    ASSERT_TRUE(printer.setPageMargins(QMarginsF(20, 15, 20, 15), QPageLayout::Millimeter));
    QPageLayout within = printer.pageLayout();
    within.setMode(QPageLayout::StandardMode);
    const QRect printable = within.paintRectPixels(printer.resolution());
    const QRect paper = within.fullRectPixels(printer.resolution());
    // These guards ensure the margins are large enough that a canvas using the full paper would
    // fail the checks below.
    ASSERT_LT(printable.width(), paper.width() - 100);
    ASSERT_GT(printable.left(), 100);
    // The canvas must override full-page mode so that drawing starts at the printable area.
    printer.setFullPage(true); // left so by an earlier job
    kv::PrinterCanvas canvas(printer);
    ASSERT_TRUE(canvas.isActive());
    // The viewport has the printable size, and the page rectangle's corner is the printable
    // corner.
    EXPECT_EQ(canvas.painter().viewport().size(), printable.size());
    EXPECT_EQ(printer.pageRect(QPrinter::DevicePixel).topLeft(), QPointF(printable.topLeft()));
    canvas.finish();
}

TEST(PaintRender, DestroyedPrinterCanvasUnbindsItself)
{
    kvtest::WorkDir work;
    TePaint paint;
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setOutputFileName(work.file(QStringLiteral("x.pdf")));
    {
        kv::PrinterCanvas canvas(printer);
        paint.setCanvas(&canvas);
    }
    // Destroying the canvas while it is still bound leaves the paint object without a canvas.
    EXPECT_EQ(paint.canvas(), nullptr);
}

TEST(PaintJpeg, WrittenAtFullQualityAndDecodedAtItsSize)
{
    kvtest::WorkDir work;
    kvtest::ScriptedDialogs dialogs;
    TePaint paint;
    QImage picture = kv::ImageCanvas::makePicture(QSize(123, 45));
    {
        kv::ImageCanvas canvas(picture);
        paint.setCanvas(&canvas);
        // Scale (1, -1) with origin 0 makes world coordinates equal pixel coordinates, so x = 91
        // is pixel column 91.
        paint.setScale(1, -1);
        paint.setOrigin(0, 0, 0, 0);
        paint.setBrushColourIndex(21);
        paint.fillRect(0, 0, 60, 44);
        // a one-pixel coloured line on white, as the charts draw their curves
        paint.setPenColourIndex(21);
        paint.setLineWeight(1);
        paint.drawLine(91, 0, 91, 44);
    }
    ASSERT_EQ(picture.pixelColor(91, 20), QColor(153, 0, 0));
    const QString path = work.file(QStringLiteral("cd.jpg"));
    // A file already at the path must be replaced by the JPEG.
    ASSERT_TRUE(kvtest::writeBytes(path, "old contents"));
    ASSERT_TRUE(paint.saveJpeg(picture, path));
    // A successful save shows no message.
    EXPECT_TRUE(dialogs.messages.isEmpty());

    // quality 100 makes every quantisation step 1; the frame is baseline with three components
    const QByteArray jpeg = kvtest::readBytes(path);
    ASSERT_TRUE(jpeg.startsWith("\xFF\xD8"));
    int tables = 0;
    bool baseline = false;
    int components = 0;
    QList<int> sampling;
    // Each JPEG segment is 0xFF, a marker byte and a big-endian length that counts its own two
    // bytes, so the body is length - 2 bytes and the next segment starts 2 + length bytes on.
    for (qsizetype at = 2; at + 4 <= jpeg.size() && uchar(jpeg[at]) == 0xFF;) {
        const uchar marker = uchar(jpeg[at + 1]);
        const int length = (uchar(jpeg[at + 2]) << 8) | uchar(jpeg[at + 3]);
        const QByteArray body = jpeg.mid(at + 4, length - 2);
        if (marker == 0xDB) {
            // A quantisation table entry is one byte of precision and id (high nibble 0 means
            // 8-bit) followed by 64 one-byte values, 65 bytes in all.
            for (qsizetype t = 0; t + 65 <= body.size(); t += 65) {
                ASSERT_EQ(uchar(body[t]) >> 4, 0) << "8-bit table";
                for (int k = 1; k <= 64; ++k)
                    EXPECT_EQ(uchar(body[t + k]), 1) << "table " << tables << " entry " << k;
                ++tables;
            }
        } else if (marker == 0xC0) {
            baseline = true;
            // In the baseline frame header the component count follows precision, height and
            // width; each component then takes three bytes: id, sampling and table, so sampling
            // sits at 7 + 3c.
            components = body.size() > 5 ? uchar(body[5]) : 0;
            for (int c = 0; c < components && 7 + 3 * c < body.size(); ++c)
                sampling << uchar(body[7 + 3 * c]);
        } else if (marker >= 0xC1 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC) {
            ADD_FAILURE() << "frame marker " << int(marker) << " is not baseline";
        }
        // Entropy-coded data follows the start-of-scan segment, so the walk stops there.
        if (marker == 0xDA)
            break;
        at += 2 + length;
    }
    EXPECT_GE(tables, 1);
    EXPECT_TRUE(baseline);
    EXPECT_EQ(components, 3);
    // 0x11 is 1 by 1 horizontal and vertical sampling, so no plane is subsampled.
    EXPECT_EQ(sampling, QList<int>({ 0x11, 0x11, 0x11 })) << "every colour plane at full resolution";

    QImageReader reader(path);
    EXPECT_EQ(reader.format(), QByteArray("jpeg"));
    const QImage back = reader.read();
    ASSERT_FALSE(back.isNull());
    EXPECT_EQ(back.size(), QSize(123, 45));
    EXPECT_TRUE(near(back.pixel(30, 20), QColor(153, 0, 0), 4));
    EXPECT_TRUE(near(back.pixel(100, 20), Qt::white, 4));
    // the thin line keeps its colour and does not bleed into its neighbours
    EXPECT_TRUE(near(back.pixel(91, 20), QColor(153, 0, 0), 8)) << QColor(back.pixel(91, 20)).name().toStdString();
    EXPECT_TRUE(near(back.pixel(90, 20), Qt::white, 8)) << QColor(back.pixel(90, 20)).name().toStdString();
    EXPECT_TRUE(near(back.pixel(92, 20), Qt::white, 8)) << QColor(back.pixel(92, 20)).name().toStdString();
}

TEST(PaintJpeg, UnwritablePathIsReportedAndWritesNothing)
{
    kvtest::WorkDir work;
    kvtest::ScriptedDialogs dialogs;
    TePaint paint;
    const QImage picture = kv::ImageCanvas::makePicture(QSize(20, 20));
    // The folder does not exist, so the write must fail.
    const QString path = work.file(QStringLiteral("missing/folder/cd.jpg"));
    EXPECT_FALSE(paint.saveJpeg(picture, path));
    ASSERT_EQ(dialogs.messages.size(), 1);
    // A single message is shown and it names the file.
    EXPECT_TRUE(dialogs.messages[0].contains(QStringLiteral("cd.jpg")));
    EXPECT_FALSE(QFile::exists(path));
}
