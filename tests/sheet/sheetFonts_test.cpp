// SPDX-License-Identifier: GPL-3.0-or-later
// Texts of the calculation window measured in the fonts that stand in for
// the ones its layout was made for, under a Japanese locale: the column
// header's third line, row numbers from 1000 up and the list-price total fit
// their places. With KV_RENDER_SHEET=1 the pictures are written to
// tests/sheet/rendered for people to look at.
#include "core/haikouTool.h"
#include "sheet/gui_support.h"
#include "sheet/kalvistaMain.h"
#include "sheet/sheetGrid.h"
#include "support/testdata.h"

#include <QCoreApplication>
#include <QDir>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QScrollBar>
#include <QTextLayout>

#include <gtest/gtest.h>

namespace {

using C = SheetModel::Column;

/** The size of @p text laid out on one line in @p font, fallback fonts included. */
QSizeF laidOut(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    QTextLine line = layout.createLine();
    layout.endLayout();
    return QSizeF(line.naturalTextWidth(), line.height());
}

void saveRendering(const QImage& image, const QString& name, const kvtest::WorkDir& work)
{
    const QString dir = qEnvironmentVariable("KV_RENDER_SHEET") == QLatin1String("1")
        ? kvtest::testDir() + QStringLiteral("/sheet/rendered")
        : work.path();
    ASSERT_TRUE(QDir().mkpath(dir));
    ASSERT_TRUE(image.save(dir + QLatin1Char('/') + name, "PNG"));
}

class SheetFonts : public ::testing::Test {
protected:
    kvtest::WorkDir dir;
    QLocale oldLocale;
    TeHaikou engine;
    TfmKalvista w;
    SheetModel& sheet = *w.sheet();
    SheetGrid& grid = *w.grid();

    SheetFonts() { QLocale::setDefault(QLocale(QLocale::Japanese, QLocale::Japan)); }
    ~SheetFonts() override { QLocale::setDefault(oldLocale); }

    void SetUp() override
    {
        w.resize(1400, 560);
        w.show(); // the start dialog waits for an idle moment these tests never give
    }
    void TearDown() override { w.setModified(false); }
};

TEST_F(SheetFonts, WindowsUseTheStandInOfTheirFont)
{
    EXPECT_EQ(grid.font().family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(grid.horizontalHeader()->font().family(), QStringLiteral("IPAPGothic"));
    EXPECT_EQ(w.labTeika()->font().family(), QStringLiteral("IPAPGothic"));
}

TEST_F(SheetFonts, HeaderCaptionsFitAboveTheHeadersBottomRule)
{
    QHeaderView* header = grid.horizontalHeader();
    const int height = header->height();
    int threeLines = 0;
    for (int c = 0; c < SheetModel::ColumnCount; ++c) {
        const QString caption = SheetModel::columnCaption(c);
        const QStringList lines = caption.split(QLatin1Char('/'));
        if (lines.size() < 2)
            continue;
        threeLines += lines.size() == 3 ? 1 : 0;
        // Lines start 2 pixels below the top; the rule is the last pixel row.
        double bottom = 2;
        for (const QString& line : lines)
            bottom += laidOut(line.isEmpty() ? QStringLiteral(" ") : line, header->font()).height();
        EXPECT_LE(bottom, height - 1) << caption.toStdString();
        for (const QString& line : lines)
            EXPECT_LE(laidOut(line, header->font()).width(), header->sectionSize(c) - 2) << caption.toStdString();
    }
    EXPECT_GT(threeLines, 5);
    QImage image = header->viewport()->grab().toImage().copy(0, 0, 900, height);
    saveRendering(image, QStringLiteral("sheet_header.png"), dir);
}

TEST_F(SheetFonts, RowNumbersFromAThousandUpFitTheirColumn)
{
    sheet.setGridRowCount(1201);
    sheet.numberRows();
    const QModelIndex thousand = sheet.index(999, 0);
    ASSERT_EQ(sheet.cell(0, 1000), QStringLiteral("1000"));
    ASSERT_EQ(sheet.cell(0, 1200), QStringLiteral("1200"));
    QCoreApplication::processEvents(); // the view takes in the new rows
    grid.scrollTo(thousand, QAbstractItemView::PositionAtTop);
    const QRect cell = grid.visualRect(thousand);
    ASSERT_TRUE(cell.isValid());
    ASSERT_TRUE(grid.viewport()->rect().contains(cell));
    for (const int row : { 1000, 1111, 1200 })
        EXPECT_LE(laidOut(sheet.cell(0, row), grid.font()).height(), cell.height()) << row;
    // Left aligned 3 pixels in, the number is whole: across its middle
    // "1000" shows seven strokes (one for the 1, two for each 0); a number cut
    // at the column's edge loses the last 0's right stroke.
    const QImage image = grid.viewport()->grab().toImage();
    int strokes = 0;
    int rightmost = -1;
    const int middle = cell.center().y();
    for (int y : { middle - 1, middle, middle + 1 }) {
        int runs = 0;
        bool inInk = false;
        for (int x = cell.left(); x < cell.right(); ++x) {
            const bool ink = image.pixelColor(x, y).lightness() < 170;
            runs += ink && !inInk ? 1 : 0;
            inInk = ink;
            if (ink)
                rightmost = std::max(rightmost, x);
        }
        strokes = std::max(strokes, runs);
    }
    EXPECT_EQ(strokes, 7);
    EXPECT_LT(rightmost, cell.right() - 1) << "clear of the column's edge";
    saveRendering(image.copy(0, cell.top() - 2, 400, 6 * cell.height()), QStringLiteral("sheet_rows_1000.png"), dir);
}

TEST_F(SheetFonts, ListPriceTotalFitsItsLabel)
{
    roomData r;
    r.registered = 1;
    r.setSize(10, 8, 2.7);
    r.setWorkPlaneHeight(0.8);
    hinbanData p;
    p.dbIndex = 0;
    p.hinban = QStringLiteral("DL-100");
    p.lampCount = 2;
    p.lumens = 3000;
    p.lampFactor = 1;
    p.kiguType = 2;
    p.targetLux = 500;
    p.teika = 1'234'500;
    sheet.record(1)->setRoom(r);
    sheet.record(1)->setHinban(p);
    sheet.refreshSheet();
    sheet.setCell(C::ColDaisuuOverride, 1, QStringLiteral("12"));
    w.showTeikaTotal();
    QLabel* label = w.labTeika();
    ASSERT_EQ(label->text(), QStringLiteral("定価見積合計：¥14,814,000  (※本体価格のみ）"));
    const QSizeF text = laidOut(label->text(), label->font());
    EXPECT_LE(text.width(), label->width()) << label->text().toStdString();
    EXPECT_LE(text.height(), label->height());
    QImage image(label->size(), QImage::Format_RGB32);
    image.fill(Qt::white);
    label->render(&image);
    saveRendering(image, QStringLiteral("sheet_list_price_total.png"), dir);
}

} // namespace
