// SPDX-License-Identifier: GPL-3.0-or-later
// Small helpers the selection window's source files share.
#pragma once

#include "core/inputRules.h"
#include "platform/core/numbers.h"

#include <QColor>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPalette>
#include <QSignalBlocker>
#include <QVariant>

#include <algorithm>
#include <optional>
#include <utility>
#include <vector>

namespace selecthinban {

inline void setText(QLabel* label, const QString& text)
{
    if (label)
        label->setText(text);
}

inline void setText(QLineEdit* edit, const QString& text)
{
    if (edit)
        edit->setText(text);
}

// The hint of an edit and whether it shows: the tooltip is the hint while
// hints are shown, else empty.
inline constexpr const char* kHint = "kvHint";
inline constexpr const char* kShowHint = "kvShowHint";

inline void applyHint(QWidget* w)
{
    w->setToolTip(w->property(kShowHint).toBool() ? w->property(kHint).toString() : QString());
}

inline void setHint(QWidget* w, const QString& hint)
{
    w->setProperty(kHint, hint);
    applyHint(w);
}

inline void setShowHint(QWidget* w, bool on)
{
    w->setProperty(kShowHint, on);
    applyHint(w);
}

inline void setFontColour(QWidget* w, const QColor& colour)
{
    QPalette pal = w->palette();
    pal.setColor(QPalette::Text, colour);
    w->setPalette(pal);
}

/** Selects @p row of @p list without running its click handler (-1: none). */
inline void selectRow(QListWidget* list, int row)
{
    const QSignalBlocker block(list);
    list->setCurrentRow(row);
    if (row < 0)
        list->clearSelection();
}

/** The order of the combos' sorted items: case-insensitive. */
inline bool sortsBefore(const QString& a, const QString& b)
{
    return a.compare(b, Qt::CaseInsensitive) < 0;
}

/** Inserts @p text into the combo's items after those that sort no later; returns its index. */
inline int insertSorted(QComboBox* combo, const QString& text, const QVariant& data = {})
{
    int i = 0;
    while (i < combo->count() && !sortsBefore(text, combo->itemText(i)))
        ++i;
    combo->insertItem(i, text, data);
    return i;
}

/** The mask of the lumens per lamp on the catalogue pages. */
inline const QString kLampFluxMask = QStringLiteral("0");
/** The mask of the lumens per lamp on the IES page: the shortest form to a tenth ("1000", "10579.9"). */
inline const QString kIesFluxMask = QStringLiteral("0.#");

/** True when the text of a flux edit shows @p value: as @p mask writes it, or as the very number. */
inline bool showsLumens(const QString& text, const QString& mask, double value)
{
    const std::optional<double> typed = kv::typedNumber(text, kv::NumberReading::Real);
    return text == kv::formatFloat(mask, value) || (typed && *typed == value);
}

/**
 * The lumens per lamp that a flux edit stands for: while it shows the
 * catalogue lumens, the catalogue's own value; while it shows the record's
 * @p lumens, those (the mask may have rounded either); otherwise the typed
 * number, 0 when it is none.
 */
inline double lumensOfText(const QString& text, const QString& mask, double catalogueLumens, double lumens)
{
    if (showsLumens(text, mask, catalogueLumens))
        return catalogueLumens;
    if (showsLumens(text, mask, lumens))
        return lumens;
    return kv::typedNumber(text, kv::NumberReading::Real).value_or(0);
}

/**
 * Adds @p texts to the combo's items as insertSorted one by one would (in
 * sortsBefore order; equal texts after those already there, in the order
 * given), but fills the combo once: a long list takes time in proportion to
 * its length. The items' data is kept.
 */
inline void insertSortedAll(QComboBox* combo, const QStringList& texts)
{
    if (texts.isEmpty())
        return;
    std::vector<std::pair<QString, QVariant>> items;
    items.reserve(static_cast<size_t>(combo->count() + texts.size()));
    for (int i = 0; i < combo->count(); ++i)
        items.emplace_back(combo->itemText(i), combo->itemData(i));
    for (const QString& text : texts)
        items.emplace_back(text, QVariant());
    std::stable_sort(
        items.begin(), items.end(), [](const auto& a, const auto& b) { return sortsBefore(a.first, b.first); });
    QStringList sorted;
    sorted.reserve(static_cast<qsizetype>(items.size()));
    for (const auto& item : items)
        sorted.append(item.first);
    combo->clear();
    combo->addItems(sorted);
    for (int i = 0; i < combo->count(); ++i)
        if (items[static_cast<size_t>(i)].second.isValid())
            combo->setItemData(i, items[static_cast<size_t>(i)].second);
}

} // namespace selecthinban
