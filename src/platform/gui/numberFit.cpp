// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers fitted to the width of their cell or label.
#include "platform/gui/numberFit.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QApplication>
#include <QRect>
#include <QStyle>
#include <QVariant>

#include <algorithm>

namespace kv {

namespace {

const QString kNoRoom = QStringLiteral("###");
constexpr const char* kLabelFont = "kvNumberFont";
constexpr const char* kLabelText = "kvNumberText";

int advanceOf(const QFont& font, const QString& text)
{
    return QFontMetrics(font).horizontalAdvance(text);
}

} // namespace

FittedNumber fitNumberText(const QString& text, const QFont& font, int width)
{
    const int wide = advanceOf(font, text);
    if (wide <= width || text.isEmpty())
        return { text, font, true };
    const int base = font.stretch() > 0 ? font.stretch() : 100;
    if (width > 0) {
        // The narrowest step that is still readable, tried from the width the text needs.
        for (int stretch = std::min(base - 1, base * width / wide); stretch >= base * kNarrowestNumber / 100;
             --stretch) {
            QFont narrow = font;
            narrow.setStretch(stretch);
            if (advanceOf(narrow, text) <= width)
                return { text, narrow, true };
        }
    }
    FittedNumber none { kNoRoom, font, false };
    if (advanceOf(font, kNoRoom) > width) {
        // Too narrow even for the mark: narrowed as far as it goes.
        none.font.setStretch(base * kNarrowestNumber / 100);
    }
    return none;
}

void drawFittedNumber(QPainter& painter, const QRect& rect, int flags, const QString& text)
{
    const FittedNumber fit = fitNumberText(text, painter.font(), rect.width());
    painter.save();
    painter.setFont(fit.font);
    painter.drawText(rect, flags | Qt::TextSingleLine, fit.text);
    painter.restore();
}

void setFittedNumber(QLabel* label, const QString& text)
{
    if (!label)
        return;
    // The label's own font, kept aside the first time, is the one to fit from.
    QVariant kept = label->property(kLabelFont);
    if (!kept.isValid()) {
        kept = label->font();
        label->setProperty(kLabelFont, kept);
    }
    const QFont font = kept.value<QFont>();
    const FittedNumber fit = fitNumberText(text, font, label->contentsRect().width() - 2 * label->margin());
    label->setProperty(kLabelText, text);
    label->setFont(fit.font);
    label->setText(fit.text);
    label->setToolTip(fit.text == text && fit.font == font ? QString() : text);
}

QString fittedNumberText(const QLabel* label)
{
    if (!label)
        return {};
    const QVariant text = label->property(kLabelText);
    return text.isValid() ? text.toString() : label->text();
}

void NumberCellDelegate::initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const
{
    QStyledItemDelegate::initStyleOption(option, index);
    if (!(option->features & QStyleOptionViewItem::HasDisplay) || !(option->displayAlignment & Qt::AlignRight))
        return;
    const QWidget* widget = option->widget;
    const QStyle* style = widget ? widget->style() : QApplication::style();
    // The text rectangle of the item, less the margins the style keeps on both sides.
    const int margin = style->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, widget) + 1;
    const int width = style->subElementRect(QStyle::SE_ItemViewItemText, option, widget).width() - 2 * margin;
    const FittedNumber fit = fitNumberText(option->text, option->font, width);
    option->text = fit.text;
    option->font = fit.font;
    option->fontMetrics = QFontMetrics(fit.font);
}

} // namespace kv
