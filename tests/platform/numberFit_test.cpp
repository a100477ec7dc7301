// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers wider than their cell or label: narrowed or "###", never cut.
#include "platform/gui/numberFit.h"

#include "platform/fonts/fonts.h"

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

// The delegate's option as the style will draw it.
class OptionProbe : public kv::NumberCellDelegate {
public:
    using kv::NumberCellDelegate::NumberCellDelegate;
    QStyleOptionViewItem optionFor(const QModelIndex& index, const QRect& rect) const
    {
        QStyleOptionViewItem option;
        option.initFrom(qobject_cast<QWidget*>(parent()));
        option.widget = qobject_cast<QWidget*>(parent());
        option.rect = rect;
        initStyleOption(&option, index);
        return option;
    }
};

TEST(NumberFit, GridDelegateFitsRightAlignedNumbersOnly)
{
    QTableWidget grid(1, 2);
    auto* probe = new OptionProbe(&grid);
    grid.setItemDelegate(probe);
    grid.setColumnWidth(0, 60);
    grid.setColumnWidth(1, 60);
    const QString number = QStringLiteral("11437682825.9");
    auto* right = new QTableWidgetItem(number);
    right->setTextAlignment(Qt::AlignRight | Qt::AlignVCenter);
    grid.setItem(0, 0, right);
    grid.setItem(0, 1, new QTableWidgetItem(number)); // left-aligned text is left to the style
    grid.show();
    const QRect cell = grid.visualRect(grid.model()->index(0, 0));
    const QStyleOptionViewItem fitted = probe->optionFor(grid.model()->index(0, 0), cell);
    const int margin = grid.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &grid) + 1;
    const int room = grid.style()->subElementRect(QStyle::SE_ItemViewItemText, &fitted, &grid).width() - 2 * margin;
    ASSERT_LT(room, QFontMetrics(grid.font()).horizontalAdvance(number));
    EXPECT_TRUE(fitted.text == number || fitted.text == "###") << fitted.text.toStdString();
    EXPECT_LE(QFontMetrics(fitted.font).horizontalAdvance(fitted.text), room);
    const QStyleOptionViewItem plain = probe->optionFor(grid.model()->index(0, 1), cell);
    EXPECT_EQ(plain.text, number);
    EXPECT_EQ(plain.font, grid.font());
}

} // namespace
