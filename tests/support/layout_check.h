// SPDX-License-Identifier: GPL-3.0-or-later
// A look over a whole window: it fits its screen and its title bar shows its
// title whole, every text of its visible labels, buttons, check boxes, combo
// boxes, tabs, header sections and table cells fits its box in the font the
// widget draws with, no cell lies partly outside its view, and no child lies
// outside the window.
#pragma once

#include <QChar>
#include <QString>
#include <QStringList>

class QWidget;

namespace kvtest {

/** What a window allows beyond the plain rules. */
struct LayoutRules {
    /** Object names of widgets not looked at, nor their children. */
    QStringList skip;
    /** Object names of views that may scroll sideways (a sheet wider than its window). */
    QStringList scrollSideways;
    /**
     * Object names of views that may scroll down (more rows than the window
     * shows): the row their bottom edge cuts is not a fault. In any other
     * view a cell with a text that lies partly outside it is cut.
     */
    QStringList scrollDown;
    /** The character that breaks header captions into lines, besides a line feed. */
    QChar headerLineBreak = u'\n';
    /** When not empty, every widget is drawn with a face of one of these families. */
    QStringList faces;
    /**
     * When true, cells holding a number fit their cell at their own font like
     * any text (the column grows for them), instead of being left to the
     * narrowing rule for numbers.
     */
    bool numbersWhole = false;
};

/**
 * What does not fit in @p window, one line per fault naming the widget
 * ("labX: 'ABC' needs 120 x 15 px, has 100 x 18"). Hidden widgets are not
 * looked at. Cells holding a number are left to the rules for numbers
 * unless @p rules asks for them whole.
 */
QStringList layoutFaults(const QWidget* window, const LayoutRules& rules = {});

} // namespace kvtest
