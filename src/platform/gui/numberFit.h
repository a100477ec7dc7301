// SPDX-License-Identifier: GPL-3.0-or-later
// Numbers in cells and labels narrower than the number: never cut, but
// narrowed or shown as "###".
#pragma once

#include <QFont>
#include <QString>
#include <QStyledItemDelegate>

class QLabel;
class QPainter;
class QRect;

namespace kv {

/** How a number text is shown in a box of a given width. */
struct FittedNumber {
    QString text; ///< the whole text, or "###" when it cannot be shown whole
    QFont font; ///< the font to draw it with: the given one, or a narrower one
    bool whole = true; ///< false when the text was replaced by "###"
};

/** The narrowest a number is drawn before it gives way to "###", in percent of its width. */
inline constexpr int kNarrowestNumber = 60;

/**
 * Fits @p text into @p width pixels of @p font: unchanged when it fits;
 * otherwise the same text with the font narrowed down to kNarrowestNumber
 * percent; when even that is too wide, "###". A number is never cut.
 */
FittedNumber fitNumberText(const QString& text, const QFont& font, int width);

/** Draws @p text fitted into @p rect with the painter's font and @p flags (single line). */
void drawFittedNumber(QPainter& painter, const QRect& rect, int flags, const QString& text);

/**
 * Shows the number text @p text in @p label, fitted to the label's width;
 * the whole text becomes the tooltip while it is narrowed or replaced.
 */
void setFittedNumber(QLabel* label, const QString& text);

/** The whole number text last given to setFittedNumber (the label's text when none was). */
QString fittedNumberText(const QLabel* label);

/**
 * The item delegate of grids that show numbers in right-aligned cells: such
 * a number is fitted to its cell as fitNumberText does, instead of being
 * elided; other cells are drawn as usual.
 */
class NumberCellDelegate : public QStyledItemDelegate {
    Q_OBJECT
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override;
};

} // namespace kv
