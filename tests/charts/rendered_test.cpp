// SPDX-License-Identifier: GPL-3.0-or-later
// Renders the charts of the three sample luminaires and compares each picture
// with its committed PNG in tests/charts/rendered, within a small pixel
// tolerance (see kMaxDifferentShare). After a deliberate change to a chart,
// look at the new pictures and refresh them with KV_RENDER_CHARTS=1 (see
// tests/charts/rendered/README.md): the tests then write the committed PNGs
// instead of comparing.
#include "charts/chartPicture.h"
#include "charts/chart_fixture.h"
#include "charts/fmCd.h"
#include "charts/fmLxLine.h"
#include "charts/fmRitu.h"
#include "charts/lxGeometry.h"

#include <QDir>
#include <QImage>
#include <QLineF>
#include <QPageLayout>
#include <QPageSize>
#include <QPrinter>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <vector>

using namespace charttest;

namespace {

// A pixel differs when one of its colour channels differs by more than this;
// smoothing of edges and text may move a little between builds.
constexpr int kChannelTolerance = 64;
// A picture matches when at most this share of its pixels differ.
constexpr double kMaxDifferentShare = 0.002;

bool refreshing()
{
    return qEnvironmentVariable("KV_RENDER_CHARTS") == QLatin1String("1");
}

QString committed(const QString& name)
{
    return kvtest::testFile(QStringLiteral("charts/rendered/") + name);
}

int differentPixels(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_RGB32);
    const QImage y = b.convertToFormat(QImage::Format_RGB32);
    int n = 0;
    for (int row = 0; row < x.height(); ++row)
        for (int col = 0; col < x.width(); ++col) {
            const QRgb p = x.pixel(col, row);
            const QRgb q = y.pixel(col, row);
            const int d = std::max(
                { std::abs(qRed(p) - qRed(q)), std::abs(qGreen(p) - qGreen(q)), std::abs(qBlue(p) - qBlue(q)) });
            n += d > kChannelTolerance ? 1 : 0;
        }
    return n;
}

// Compares @p image with the committed picture @p name (or writes it when refreshing).
void compareWithCommitted(const QImage& image, const QString& name)
{
    const QString path = committed(name);
    if (refreshing()) {
        ASSERT_TRUE(image.save(path, "PNG")) << path.toStdString();
        return;
    }
    const QImage expected(path);
    ASSERT_FALSE(expected.isNull()) << path.toStdString() << " cannot be read";
    ASSERT_EQ(image.size(), expected.size()) << name.toStdString();
    const int limit = int(kMaxDifferentShare * image.width() * image.height());
    const int different = differentPixels(image, expected);
    EXPECT_LE(different, limit) << name.toStdString() << ": " << different << " pixels differ";
}

class Rendered : public ChartTest { };

} // namespace

TEST_F(Rendered, CandelaChartsOfTheSamplesInEveryLayout)
{
    hinbanData products[] = { narrowDownlight(), widePanel(), asymmetricUplight() };
    TfmCd window;
    for (hinbanData& p : products) {
        window.setCdHinban(p);
        window.setCdWidth(250);
        for (int layout = 0; layout < 5; ++layout) {
            window.cdLayout = layout;
            window.drawCd();
            compareWithCommitted(
                window.imgCd->image(), QStringLiteral("cd_%1_CD%2.png").arg(p.haikouCode).arg(layout + 1));
        }
    }
}

TEST_F(Rendered, IsoluxDiagramsOfTheSamplesInEveryType)
{
    hinbanData products[] = { narrowDownlight(), widePanel(), asymmetricUplight() };
    TfmLxLine window;
    for (hinbanData& p : products) {
        window.setLxLineHinban(p);
        window.setLxLineWidth(350);
        for (int type = 0; type < 4; ++type) {
            window.lxType = type;
            window.drawLxLine();
            compareWithCommitted(window.imgLx->image(),
                QStringLiteral("lx_%1_%2.png").arg(p.haikouCode, QLatin1String(lxchart::kTypes[type].code)));
        }
    }
}

TEST_F(Rendered, UtilisationFactorTableOfTheWidePanel)
{
    hinbanData p = widePanel();
    TfmRitu window;
    window.setRituHinban(p);
    window.drawRitu();
    compareWithCommitted(window.imgRitu->image(), QStringLiteral("ritu_PNL30.png"));
}

TEST_F(Rendered, CandelaPrintOfATwoLampLuminaire)
{
    // The print's heading "LED 20W (x2)" beside the unit, at 300 dots per inch.
    hinbanData p = narrowDownlight();
    p.lampNameEn = QStringLiteral("LED 20W");
    p.lampCount = 2;
    TfmCd cd;
    QImage page(int(70 / 25.4 * 300), int(70 / 25.4 * 300), QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(qRound(300 / 0.0254));
    page.setDotsPerMeterY(qRound(300 / 0.0254));
    {
        kv::PainterCanvas canvas(page);
        ePaint->setCanvas(&canvas);
        cd.setCdHinban(p);
        cd.drawCdAt(10, 5, 50);
    }
    compareWithCommitted(page, QStringLiteral("cd_print_NDL12_2lamps.png"));
}

TEST_F(Rendered, UtilisationFactorPrintKeepsEveryRowRule)
{
    // The table as the luminaire sheet prints it, 180 mm wide, at 300 dots
    // per inch: the white boxes behind the numbers stay inside their rows,
    // so every horizontal rule is unbroken from end to end.
    hinbanData p = widePanel();
    TfmRitu ritu;
    ritu.setRituHinban(p);
    const int dpi = 300;
    QImage page(int(200 / 25.4 * dpi), int(90 / 25.4 * dpi), QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(qRound(dpi / 0.0254));
    page.setDotsPerMeterY(qRound(dpi / 0.0254));
    std::vector<int> rules;
    int left = 0;
    int right = 0;
    {
        kv::PainterCanvas canvas(page);
        ePaint->setCanvas(&canvas);
        ritu.drawRituAt(10, 10, 180);
        for (int y = 0; y <= 280; y += 20)
            rules.push_back(ePaint->toDeviceY(y));
        rules.push_back(ePaint->toDeviceY(58));
        left = ePaint->toDeviceX(0);
        right = ePaint->toDeviceX(701);
    }
    ASSERT_GT(right - left, 1000);
    for (const int y : rules) {
        ASSERT_GE(y, 0);
        ASSERT_LT(y, page.height());
        int broken = 0;
        for (int x = left; x < right; ++x)
            broken += qGray(page.pixel(x, y)) > 128 ? 1 : 0;
        EXPECT_EQ(broken, 0) << "rule at device row " << y;
    }
    compareWithCommitted(page, QStringLiteral("ritu_print_PNL30.png"));
}

TEST_F(Rendered, ThreeChartsAtTheirPagePlaces)
{
    // A page picture at 100 dots per inch: the three charts where the
    // luminaire sheet prints them.
    hinbanData p = asymmetricUplight();
    TfmCd cd;
    TfmLxLine lx;
    TfmRitu ritu;
    QImage page(827, 1169, QImage::Format_RGB32);
    page.fill(Qt::white);
    page.setDotsPerMeterX(qRound(100 / 0.0254));
    page.setDotsPerMeterY(qRound(100 / 0.0254));
    {
        kv::PainterCanvas canvas(page);
        ePaint->setCanvas(&canvas);
        cd.setCdHinban(p);
        cd.drawCdAt(15, 110, 50);
        lx.setLxLineHinban(p);
        lx.drawLxLineAt(70, 110, 70, 1);
        ritu.setRituHinban(p);
        ritu.drawRituAt(14, 190, 180);
    }
    EXPECT_EQ(ePaint->canvas(), nullptr) << "the finished page canvas is unbound";
    // Ink inside each chart's area, none in the top margin.
    const auto inked = [&page](QRect r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x)
                n += page.pixel(x, y) != qRgb(255, 255, 255) ? 1 : 0;
        return n;
    };
    const double k = 100 / 25.4;
    EXPECT_GT(inked(QRect(int(15 * k), int(110 * k), int(50 * k), int(50 * k))), 500);
    EXPECT_GT(inked(QRect(int(70 * k), int(110 * k), int(70 * k), int(50 * k))), 500);
    EXPECT_GT(inked(QRect(int(14 * k), int(190 * k), int(180 * k), int(60 * k))), 500);
    EXPECT_EQ(inked(QRect(0, 0, 827, int(80 * k))), 0);
    compareWithCommitted(page, QStringLiteral("page_ASU03.png"));
}

// The charts of the luminaire sheet on one page, wherever the canvas goes.
void drawSheetCharts(const hinbanData& product)
{
    hinbanData p = product;
    TfmCd cd;
    TfmLxLine lx;
    TfmRitu ritu;
    cd.setCdHinban(p);
    cd.drawCdAt(15, 110, 50);
    lx.setLxLineHinban(p);
    lx.drawLxLineAt(70, 110, 70, 1);
    ritu.setRituHinban(p);
    ritu.drawRituAt(14, 190, 180);
}

// Runs a tool of poppler-utils; false when it is not installed or fails.
bool runPoppler(const QString& tool, const QStringList& arguments)
{
    const QString program = QStandardPaths::findExecutable(tool);
    if (program.isEmpty())
        return false;
    QProcess run;
    run.start(program, arguments);
    return run.waitForFinished(60000) && run.exitStatus() == QProcess::NormalExit && run.exitCode() == 0;
}

struct Word {
    QString text;
    QRectF box; // points from the top left of the page
};

// The words of the page with their boxes, as pdftotext -bbox lists them.
std::vector<Word> pdfWords(const QString& html)
{
    std::vector<Word> out;
    static const QRegularExpression word(
        QStringLiteral(R"re(<word xMin="([\d.]+)" yMin="([\d.]+)" xMax="([\d.]+)" yMax="([\d.]+)">([^<]*)</word>)re"));
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const auto m = it.next();
        out.push_back({ m.captured(5),
            QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                QPointF(m.captured(3).toDouble(), m.captured(4).toDouble())) });
    }
    return out;
}

TEST_F(Rendered, ChartsPrintOnAPdfPrinter)
{
    // The page on the recording backend at the resolution of the PDF printer,
    // then on the printer itself.
    const hinbanData p = widePanel();
    QPrinter printer(QPrinter::HighResolution);
    printer.setOutputFormat(QPrinter::PdfFormat);
    printer.setPageSize(QPageSize(QPageSize::A4));
    const QString path = work.file(QStringLiteral("sheet.pdf"));
    printer.setOutputFileName(path);
    kv::RecordingCanvas recording(printer.resolution(), kv::RecordingCanvas::TextMetrics::Font);
    ePaint->setCanvas(&recording);
    drawSheetCharts(p);
    ePaint->setCanvas(nullptr);
    QRectF printable; // inches from the top left of the paper
    {
        kv::PrinterCanvas canvas(printer);
        ASSERT_TRUE(canvas.isActive());
        EXPECT_EQ(canvas.pixelsPerInch(), recording.pixelsPerInch());
        printable = printer.pageLayout().paintRect(QPageLayout::Inch);
        ePaint->setCanvas(&canvas);
        drawSheetCharts(p);
    }
    EXPECT_EQ(ePaint->canvas(), nullptr);
    const QByteArray pdf = kvtest::readBytes(path);
    ASSERT_TRUE(pdf.startsWith("%PDF"));

    // One A4 page.
    const QRegularExpression mediaBox(QStringLiteral(R"(/MediaBox \[0 0 ([\d.]+) ([\d.]+)\])"));
    const auto box = mediaBox.match(QString::fromLatin1(pdf));
    ASSERT_TRUE(box.hasMatch());
    EXPECT_NEAR(box.captured(1).toDouble(), 595.28, 0.5);
    EXPECT_NEAR(box.captured(2).toDouble(), 841.89, 0.5);
    EXPECT_EQ(QString::fromLatin1(pdf).count(QStringLiteral("/Type /Page\n")), 1);

    // Where a device point of the print lies on the paper, in points.
    const double ppi = recording.pixelsPerInch();
    const auto onPaper = [&](QPoint device) {
        return QPointF((printable.left() + device.x() / ppi) * 72, (printable.top() + device.y() / ppi) * 72);
    };

    // The page read back by poppler-utils: the texts where the recording
    // backend anchored them, the longest line where it drew it.
    if (!runPoppler(
            QStringLiteral("pdftotext"), { QStringLiteral("-bbox"), path, work.file(QStringLiteral("words.html")) })
        || !runPoppler(QStringLiteral("pdftoppm"),
            { QStringLiteral("-r"), QStringLiteral("100"), QStringLiteral("-png"), QStringLiteral("-singlefile"), path,
                work.file(QStringLiteral("page")) }))
        GTEST_SKIP() << "poppler-utils (pdftotext, pdftoppm) is not installed";

    const std::vector<Word> words
        = pdfWords(QString::fromUtf8(kvtest::readBytes(work.file(QStringLiteral("words.html")))));
    int placed = 0;
    const std::vector<Record> texts = recording.recordsOf(Op::Text);
    for (const Record& r : texts) {
        const auto same = std::count_if(words.begin(), words.end(), [&](const Word& w) { return w.text == r.text; });
        const auto alike = std::count_if(texts.begin(), texts.end(), [&](const Record& o) { return o.text == r.text; });
        if (r.text.contains(u' ') || same != 1 || alike != 1)
            continue; // only texts that name one place
        SCOPED_TRACE(r.text.toStdString());
        const Word& w = *std::find_if(words.begin(), words.end(), [&](const Word& x) { return x.text == r.text; });
        const QPointF anchor = onPaper(r.points[1]);
        const int column = (r.attachment - 1) % 3; // left, centre, right
        const double x = column == 0 ? w.box.left() : column == 1 ? w.box.center().x() : w.box.right();
        EXPECT_NEAR(x, anchor.x(), 1.0) << "points across";
        const int row = (r.attachment - 1) / 3; // top, middle, bottom
        const double y = row == 0 ? w.box.top() : row == 1 ? w.box.center().y() : w.box.bottom();
        // The reader's word box follows the font's ascent and descent, which
        // puts a bottom-anchored text up to about a point and a half off.
        EXPECT_NEAR(y, anchor.y(), 1.5) << "points down";
        ++placed;
    }
    EXPECT_GE(placed, 5);

    const QImage page(work.file(QStringLiteral("page.png")));
    ASSERT_FALSE(page.isNull());
    EXPECT_NEAR(page.width(), 827, 1);
    EXPECT_NEAR(page.height(), 1170, 1);
    const auto lines = recording.recordsOf(Op::Line);
    ASSERT_FALSE(lines.empty());
    const auto longest = *std::max_element(lines.begin(), lines.end(), [](const Record& a, const Record& b) {
        return QLineF(a.points[0], a.points[1]).length() < QLineF(b.points[0], b.points[1]).length();
    });
    // Texts may cover the line here and there; most of its length shows.
    int found = 0;
    for (int k = 0; k < 10; ++k) {
        const double t = 0.05 + 0.1 * k;
        const QPointF at = (onPaper(longest.points[0]) * (1 - t) + onPaper(longest.points[1]) * t) * (100.0 / 72);
        int dark = 0;
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx)
                dark += qGray(page.pixel(qRound(at.x()) + dx, qRound(at.y()) + dy)) < 128 ? 1 : 0;
        found += dark > 0 ? 1 : 0;
    }
    EXPECT_GE(found, 8) << "the line from " << longest.points[0].x() << "," << longest.points[0].y() << " to "
                        << longest.points[1].x() << "," << longest.points[1].y() << " is not on the 100 dpi page";
}
