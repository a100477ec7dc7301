// SPDX-License-Identifier: GPL-3.0-or-later
// Work the planner waits on, run off the window thread: the windows stay
// painted, a progress dialog with Cancel comes when it lasts, and what the
// planner types meanwhile is kept for the window.
#pragma once

#include <QString>

#include <functional>

class QProgressDialog;
class QWidget;

namespace kv {

/** Work that lasts longer than this (ms) shows its progress. */
inline constexpr int kProgressDelayMs = 500;

/**
 * Sets @p dialog up as every wait of the programs shows its progress:
 * @p title, @p text, "キャンセル", a range of 0 to @p maximum (0: busy),
 * application modal, shown once the work has lasted kProgressDelayMs, and
 * left open at its value until the caller closes it.
 */
void setUpProgress(QProgressDialog& dialog, const QString& title, const QString& text, int maximum);

/**
 * Runs @p work on a thread of its own while the window thread waits in an
 * event loop, so that the windows are painted. After kProgressDelayMs a
 * progress dialog with @p text and "キャンセル" opens, owned by @p owner (by
 * default the window the planner works in). While it waits, clicks and
 * drops on the windows are refused, and no window closes unless the program
 * ends (which ends the wait too); keys typed meanwhile are kept and reach
 * their window once the action that waited has ended (after any box it
 * shows). Cancel, Escape or closing the dialog calls @p interrupt, which
 * must make @p work end soon, and waits for it.
 *
 * Returns true when @p work ran to its end, false when it was cancelled or
 * the program was asked to end meanwhile. An exception @p work throws is
 * thrown here. Off the window thread, or without a window system, @p work
 * simply runs.
 */
bool waitWithProgress(const QString& text, const std::function<void()>& work, const std::function<void()>& interrupt,
    QWidget* owner = nullptr);

} // namespace kv
