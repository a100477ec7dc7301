// SPDX-License-Identifier: GPL-3.0-or-later
// The keys that leave a table. Tab moves between a table's cells where the
// table says so; Ctrl+Tab and Ctrl+Shift+Tab always take the focus out of it,
// to the next or previous control of its window, so that the buttons beside
// a table are reached with the keyboard alone. The application object applies
// the rule to every table, list and tree of both programs.
#pragma once

class QAbstractItemView;
class QKeyEvent;
class QObject;

namespace kv {

/**
 * Whether @p event is Ctrl+Tab (@p next set true) or Ctrl+Shift+Tab
 * (@p next set false): the keys that leave a table.
 */
bool isTableLeavingKey(const QKeyEvent& event, bool& next);

/**
 * Gives the focus to the control after (or before) @p view in its window's
 * Tab order, past the view's own children (its cell editor, its scroll bars),
 * going round at the window's end. The view keeps the focus when the window
 * has no other control that takes it.
 */
void focusPastTable(QAbstractItemView* view, bool next);

/**
 * Marks @p view as one that takes Ctrl+Tab and Ctrl+Shift+Tab in its own key
 * handling (it finishes its edit its own way first, then calls focusPastTable).
 */
void leavesTableItself(QAbstractItemView* view);

/**
 * Applies the rule to every table, list and tree of the application: Ctrl+Tab
 * and Ctrl+Shift+Tab pressed in one (or in its cell editor) finish the edit
 * under way and move the focus past it. Owned by @p app.
 */
void leaveTablesWithCtrlTab(QObject* app);

} // namespace kv
