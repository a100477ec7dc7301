// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers wider than their cell or label: narrowed or "###", never cut.
#include "platform/gui/numberFit.h"

#include "platform/fonts/fonts.h"
#include "support/cell_ink.h"

#include <QFontMetrics>
#include <QImage>
#include <QLabel>
#include <QPainter>
#include <QTableWidget>

#include <gtest/gtest.h>

namespace {

QFont cellFont()
{
    QFont f(kv::substituteFontFamily(QStringLiteral("Tahoma")));
    f.setPointSize(8);
    return f;
}

// The left- and rightmost columns of @p image holding a dark pixel; (-1, -1) when none does.
std::pair<int, int> inkColumns(const QImage& image)
{
    int left = -1, right = -1;
    for (int x = 0; x < image.width(); ++x) {
        for (int y = 0; y < image.height(); ++y) {
            if (qGray(image.pixel(x, y)) < 160) {
                if (left < 0)
                    left = x;
                right = x;
                break;
            }
        }
    }
    return { left, right };
}

TEST(NumberFit, AWideNumberIsNarrowedOrMarkedNeverCut)
{
    const QFont font = cellFont();
    const QFontMetrics plain(font);
    const struct {
        const char* text;
        int width; // 0: exactly the width the text needs
    } cases[] = {
        { "1906.4", 0 },
        { "1906.4", 31 },
        { "1237602.82", 56 },
        { "11437682825.9", 60 },
        { "7682825.9 lx", 40 },
        { "2147483647", 12 },
        { "12", 2 },
    };
    for (const auto& x : cases) {
        const QString text = QString::fromUtf8(x.text);
        const int width = x.width > 0 ? x.width : plain.horizontalAdvance(text);
        const kv::FittedNumber fit = kv::fitNumberText(text, font, width);
        const int shown = QFontMetrics(fit.font).horizontalAdvance(fit.text);
        if (fit.whole) {
            // The whole number, in a font narrow enough for the box.
            EXPECT_EQ(fit.text, text) << x.text << " in " << width;
            EXPECT_LE(shown, width) << x.text << " in " << width;
            EXPECT_GE(shown * 100, plain.horizontalAdvance(text) * (kv::kNarrowestNumber - 1)) << x.text;
        } else {
            EXPECT_EQ(fit.text, "###") << x.text << " in " << width;
            // Even narrowed to the limit, the number was wider than the box.
            QFont narrowest = font;
            narrowest.setStretch(kv::kNarrowestNumber);
            EXPECT_GT(QFontMetrics(narrowest).horizontalAdvance(text), width) << x.text;
        }
        if (x.width == 0) {
            EXPECT_TRUE(fit.whole) << x.text;
            EXPECT_EQ(fit.font, font) << x.text << ": a number that fits keeps its font";
        }
    }
}

TEST(NumberFit, DrawnNumbersStayInsideTheirRectangle)
{
    const QFont font = cellFont();
    for (const char* number : { "906.4", "1906.4", "1237602.82", "11437682825.9" }) {
        QImage image(200, 20, QImage::Format_RGB32);
        image.fill(Qt::white);
        const QRect cell(80, 0, 31, 20);
        QImage unclipped = image;
        {
            QPainter p(&image);
            p.setFont(font);
            p.setPen(Qt::black);
            kv::drawFittedNumber(p, cell, Qt::AlignRight | Qt::AlignVCenter, QString::fromUtf8(number));
        }
        {
            // The same without clipping to the cell: what a cut would hide runs out of it.
            const kv::FittedNumber fit = kv::fitNumberText(QString::fromUtf8(number), font, cell.width());
            QPainter p(&unclipped);
            p.setFont(fit.font);
            p.setPen(Qt::black);
            p.drawText(cell, Qt::AlignRight | Qt::AlignVCenter | Qt::TextDontClip, fit.text);
        }
        EXPECT_EQ(image, unclipped) << number;
        const auto [left, right] = inkColumns(unclipped);
        ASSERT_GE(left, 0) << number;
        EXPECT_GE(left, cell.left()) << number;
        EXPECT_LE(right, cell.right()) << number;
    }
}

TEST(NumberFit, LabelsShowTheWholeNumberOrTheMark)
{
    QLabel label;
    QFont eleven = label.font();
    eleven.setPointSize(11);
    label.setFont(eleven);
    label.setGeometry(0, 0, 80, 24);
    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString texts[] = { QStringLiteral("12.7"), QStringLiteral("11437682825.9"),
        QStringLiteral("11437682825.9 lx 11437682825.9 lx"), QStringLiteral("300") };
    for (const QString& text : texts) {
        kv::setFittedNumber(&label, text);
        EXPECT_EQ(kv::fittedNumberText(&label), text);
        EXPECT_EQ(label.font().pointSize(), 11) << text.toStdString();
        if (label.text() == text) {
            EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(text), label.contentsRect().width())
                << text.toStdString();
        } else {
            EXPECT_EQ(label.text(), "###") << text.toStdString();
            EXPECT_EQ(label.toolTip(), text);
        }
    }
    // A short number after a long one gets the label's own font back.
    EXPECT_EQ(label.text(), "300");
    EXPECT_EQ(label.font(), eleven);
    EXPECT_EQ(label.toolTip(), "");
}

TEST(NumberFit, ALabelNarrowsToTheLimitAndNamesTheNumberInItsTooltip)
{
    QLabel label;
    QFont font = label.font();
    font.setPointSize(20);
    label.setFont(font);
    label.setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    const QString number = QStringLiteral("11437682825.9");
    const auto advance = [&](int stretch) {
        QFont f = font;
        f.setStretch(stretch);
        return QFontMetrics(f).horizontalAdvance(number);
    };
    const int full = advance(100);
    const int narrowest = advance(kv::kNarrowestNumber);
    // A box the number fills only at the narrowest step.
    ASSERT_LT(narrowest, advance(kv::kNarrowestNumber + 1));
    const struct {
        const char* name;
        int width;
        const char* shown; // "" for the number itself
        int stretch; // 0: the label's own font
        bool tooltip;
    } cases[] = {
        { "fits", full, "", 0, false },
        { "narrowed", (full + narrowest) / 2, "", -1, true },
        { "narrowed to the limit", narrowest, "", kv::kNarrowestNumber, true },
        { "beyond the limit", narrowest - 1, "###", 0, true },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        label.setGeometry(0, 0, c.width, 40);
        ASSERT_EQ(label.contentsRect().width(), c.width);
        kv::setFittedNumber(&label, number);
        EXPECT_EQ(label.text(), c.shown[0] ? QString::fromUtf8(c.shown) : number);
        if (c.stretch == 0)
            EXPECT_EQ(label.font(), font);
        else if (c.stretch > 0)
            EXPECT_EQ(label.font().stretch(), c.stretch);
        else
            EXPECT_LT(label.font().stretch(), 100);
        EXPECT_LE(QFontMetrics(label.font()).horizontalAdvance(label.text()), c.width);
        EXPECT_EQ(label.toolTip(), c.tooltip ? number : QString());
    }
}

// The ink of @p image cut to the columns and rows that hold any ("" when none does).
QImage inkBox(const QImage& image)
{
    const QImage dark = kvtest::ink(image);
    QRect box;
    for (int y = 0; y < dark.height(); ++y)
        for (int x = 0; x < dark.width(); ++x)
            if (dark.pixel(x, y) == 0xff000000u)
                box |= QRect(x, y, 1, 1);
    return box.isEmpty() ? QImage() : dark.copy(box);
}

// What the style's own delegate draws for a right-aligned text in a cell of
// @p width, with the font narrowed to @p stretch percent.
QImage plainCell(const QString& text, int width, int stretch)
{
    QTableWidget grid(1, 1);
    grid.setColumnWidth(0, width);
    QFont font = grid.font();
    font.setStretch(stretch);
    auto* item = new QTableWidgetItem(text);
    item->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    item->setFont(font);
    grid.setItem(0, 0, item);
    return kvtest::delegateCell(grid, grid.model()->index(0, 0));
}

// The widest step, from 100 down to the narrowest, at which the style shows
// @p text whole in a cell of @p width (as in a cell wide enough for any);
// 0 when it shows it whole at none.
int widestWholeStretch(const QString& text, int width)
{
    for (int stretch = 100; stretch >= kv::kNarrowestNumber; --stretch) {
        if (inkBox(plainCell(text, width, stretch)) == inkBox(plainCell(text, 1000, stretch)))
            return stretch;
    }
    return 0;
}

TEST(NumberFit, GridDelegateFitsRightAlignedNumbersOnly)
{
    // The cells as a grid of the programs draws them, against what the
    // style itself shows whole: the number in the widest font that leaves
    // it whole, else the mark; a left-aligned text as the style draws it.
    const QString number = QStringLiteral("11437682825.9");
    const struct {
        const char* name;
        int width;
        int stretch; // the expected font: 100 the cell's own, 0 the mark
    } cases[] = {
        { "wide", 120, 100 },
        { "narrowed", 60, -1 },
        { "too narrow", 30, 0 },
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        QTableWidget grid(1, 2);
        grid.setItemDelegate(new kv::NumberCellDelegate(&grid));
        grid.setColumnWidth(0, c.width);
        grid.setColumnWidth(1, c.width);
        auto* right = new QTableWidgetItem(number);
        right->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
        grid.setItem(0, 0, right);
        grid.setItem(0, 1, new QTableWidgetItem(number)); // left-aligned text is left to the style
        const QImage drawn = kvtest::delegateCell(grid, grid.model()->index(0, 0));
        EXPECT_FALSE(kvtest::inkOutsideCell(drawn, c.width));

        const int stretch = widestWholeStretch(number, c.width);
        if (c.stretch > 0)
            ASSERT_EQ(stretch, c.stretch);
        else if (c.stretch < 0)
            ASSERT_TRUE(stretch > 0 && stretch < 100) << stretch;
        else
            ASSERT_EQ(stretch, 0);
        const QImage expected
            = stretch > 0 ? plainCell(number, c.width, stretch) : plainCell(QStringLiteral("###"), c.width, 100);
        EXPECT_EQ(kvtest::ink(drawn), kvtest::ink(expected)) << "widest whole step " << stretch;

        QTableWidget plainGrid(1, 2);
        plainGrid.setColumnWidth(1, c.width);
        plainGrid.setItem(0, 1, new QTableWidgetItem(number));
        EXPECT_EQ(kvtest::ink(kvtest::delegateCell(grid, grid.model()->index(0, 1))),
            kvtest::ink(kvtest::delegateCell(plainGrid, plainGrid.model()->index(0, 1))));
    }
}

} // namespace
