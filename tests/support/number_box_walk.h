// SPDX-License-Identifier: GPL-3.0-or-later
// Every place of a window a planner types into, found by walking its widget
// tree (pages not shown included), with the rule that judges it; and the
// table of values typed into each number box the planner's way, each either
// refused with one message and the box back at its text from the edit's
// start, or taken as the number the program then uses.
#pragma once

#include "support/scripted_dialogs.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <map>
#include <optional>
#include <set>
#include <vector>

class QAbstractItemView;
class QWidget;

namespace kvtest {

/** How a window judges the cells of one of its item views. */
struct CellRules {
    /** The message refusing @p text typed into (column, row) of the view's model; "" when taken. */
    std::function<QString(int column, int row, const QString& text)> refusal;
    /** True for a column of text, not of a number. */
    std::function<bool(int column)> freeText;
    /** The model rows to look at (rows of each kind the window has); all rows when empty. */
    std::vector<int> rows;
    /**
     * Whether the values are typed into (column, row), one of the rows
     * looked at; all of them when unset. A cell left out is named in the
     * walk's lines with the reason @p untypedWhy gives.
     */
    std::function<bool(int column, int row)> typedIn;
    QString untypedWhy;
};

/** One place the walk finds: a box, or an editable column of an item view. */
struct WalkedBox {
    enum class Cover {
        Watched, ///< a box with its watcher, or a column a per-column rule judges
        FreeText, ///< marked as text, not a number
        Hidden, ///< hidden in this program's variant of the window: skipped, by name
        Uncovered, ///< no rule judges it
    };
    QString name; ///< "window/objectName", or "window/view/column" for a column
    QWidget* widget = nullptr; ///< the line edit or combo box; the view for a column
    int column = -1; ///< the model column of a column, -1 for a box
    std::vector<int> rows; ///< the model rows where the column's cells are editable and typed into
    QStringList untyped; ///< editable cells not typed into, each with its reason
    Cover cover = Cover::Uncovered;
    /** For a watched box: the probe values its rule takes and refuses (see ruleRange). */
    QString range;
};

/** The name a window goes by: its object name, else its class. */
QString windowName(const QWidget* window);

/**
 * Walks @p window's widget tree (windows of their own excluded, pages of a
 * tab or stack not shown included) for every editable line edit (a combo
 * box's own edit counts as the combo box, a spin box's as the spin box),
 * editable combo box and item view with editable cells (one entry per
 * editable column; @p cells gives the rules of a view by its object name).
 */
std::vector<WalkedBox> walkBoxes(QWidget* window, const std::map<QString, CellRules>& cells = {});

/** The probe values a rule @p refusal takes and refuses, as "takes …; refuses …". */
QString ruleRange(const std::function<QString(const QString&)>& refusal);

/** The values typed into every number box and cell: "" stands for an emptied box. */
QStringList typedValues();

/**
 * What a window does with the number of one box: the number it uses after
 * an edit (read from the record, the calculation or the saved line; nullopt
 * for none), and the number an emptied box stands for where the window shows
 * that number as an empty box (the sheet's 0 m), nullopt where it is none.
 */
struct ReadBack {
    std::function<std::optional<double>()> used;
    std::optional<double> whenEmpty = std::nullopt;
    /** How far the number used may lie from the one shown, where the window keeps it rounded as it says. */
    double tolerance = 0;
};

/**
 * Types each of typedValues() into the watched box @p box as a planner does
 * (the whole text selected, the keys, then Tab) and checks the outcome:
 * either exactly one message and the box back at its text from the edit's
 * start, or no message and @p readBack equal to the number the box shows
 * (full-width digits read as ASCII). Returns one line per fault.
 */
QStringList typeValueTable(const WalkedBox& box, ScriptedDialogs& dialogs, const ReadBack& readBack);

/** What typing one value into a box came to. */
struct Typed {
    QString start; ///< the box's text when the edit began
    QString shown; ///< the box's text after the edit was finished
    QStringList messages; ///< the messages shown meanwhile
    QString fault; ///< why nothing could be typed; "" when it was
};

/** Types @p value into the watched box @p box as typeValueTable does, once. */
Typed typeOnce(const WalkedBox& box, const QString& value, ScriptedDialogs& dialogs);

/** The fault of @p typed, @p value typed into @p box, as typeValueTable judges it; "" for none. */
QString judgeTyped(const WalkedBox& box, const QString& value, const Typed& typed, const ReadBack& readBack);

/** The same for the cells of a view: the number (column, row) uses after an edit. */
struct CellReadBack {
    std::function<std::optional<double>(int column, int row)> used;
    std::function<std::optional<double>(int column)> whenEmpty;
};

/**
 * The same for an editable column of a view: each value typed through the
 * view's editor (the first key opens it, Enter ends it) in each of its rows,
 * the cell judged by @p rules.
 */
QStringList typeCellValueTable(
    const WalkedBox& box, ScriptedDialogs& dialogs, const CellReadBack& readBack, const CellRules& rules);

/** The lines of the walk of one window, for the record: one per entry with its cover and range. */
QStringList describeWalk(const std::vector<WalkedBox>& boxes);

/** What one window's boxes are checked against: read-backs by box name, cell rules and read-backs by view. */
struct WindowReadBacks {
    std::map<QString, ReadBack> boxes; ///< by "window/objectName"
    std::map<QString, CellRules> cellRules; ///< by the view's object name
    std::map<QString, CellReadBack> cells; ///< by "window/view"
    /** Boxes the test types into on a path of its own (by name), left out here. */
    std::set<QString> typedElsewhere;
};

/** The outcome of checkWindow. */
struct WindowOutcome {
    QString window;
    std::vector<WalkedBox> boxes;
    QStringList faults;
};

/**
 * Walks @p window (shown) and checks every entry: one no rule covers fails
 * by name; each number box and number column gets the value table typed in,
 * and one without a read-back fails by name too.
 */
WindowOutcome checkWindow(QWidget* window, ScriptedDialogs& dialogs, const WindowReadBacks& readBacks);

/**
 * Shows @p window (made active), checks it, hides it again and adds a test
 * failure for each fault; the count of boxes and the walk's lines are printed
 * for the record, each line starting "[boxes] @p program". Returns the
 * window's name.
 */
QString checkShownWindow(
    const char* program, QWidget* window, ScriptedDialogs& dialogs, const WindowReadBacks& readBacks = {});

/** The program's windows: every top-level widget but menus, lists and tips. */
std::vector<QWidget*> programWindows();

} // namespace kvtest
