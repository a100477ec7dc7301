// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programs' windows open and who owns them. Every box and dialog,
// and every window opened from a dialog running modally, belongs to the
// window it was opened from (its owner: the window system keeps it above the
// owner, gives it input while the owner runs modally and gives the focus
// back to the owner when it closes); a window opened from a main window is
// an ordinary top-level window that the window manager raises and lowers
// with the others. Every window opens wholly on the screen it is shown on,
// wide enough for its title, leaving its opener's buttons in sight where the
// screen allows.
#pragma once

class QDialog;
class QRect;
class QSize;
class QWidget;

namespace kv {

/**
 * The window that opens what the user asks for now: the dialog running
 * modally, else the active window; nullptr when there is neither.
 */
QWidget* openerWindow();

/**
 * Makes the window of @p owner the owner of the window @p window (its
 * transient parent); nullptr or the window itself leaves it unowned. The
 * widget keeps its parent: who deletes it does not change.
 */
void setWindowOwner(QWidget* window, QWidget* owner);

/** The window that owns @p window, or nullptr. */
QWidget* windowOwner(const QWidget* window);

/**
 * The frame rectangle a window of @p frame size takes on the area @p avail:
 * where it is asked to open (@p wanted, its frame's top left) when it fits,
 * otherwise moved in by the least distance; a frame larger than the area
 * becomes as large as the area.
 */
QRect fitRect(const QRect& wanted, const QRect& avail);

/**
 * Moves @p window wholly onto the available area of the screen it opens on,
 * shrinking it where it is larger. A window that never opened before opens
 * beside @p opener (right, left, below, above) where that place lies wholly
 * on the screen; otherwise over the opener where it covers none of the
 * opener's buttons and as little of the opener as can be (where it cannot
 * help covering some, the fewest, and those farthest from the pointer);
 * centred on the screen when there is no opener. One that opened before
 * keeps its place where it fits.
 */
void placeOnScreen(QWidget* window, QWidget* opener = nullptr);

/**
 * Makes @p window wide enough for its title bar to show its title whole (a
 * window of fixed width gets the wider fixed width); a wide enough window
 * keeps its size. Opening a window does this; a window whose title or width
 * changes while it is open calls it.
 */
void widenForTitle(QWidget* window);

/**
 * Shows the modeless window @p window opened from @p opener (by default the
 * opener of the moment): owned by the opener when that is a dialog running
 * modally (so that it takes input), else an ordinary top-level window of
 * nobody's; wide enough for its title, wholly on the screen, raised and
 * active.
 */
void showWindowFrom(QWidget* window, QWidget* opener = nullptr);

/**
 * Runs @p dialog modally from @p opener (by default the opener of the
 * moment): while it runs, the dialog belongs to the opener and opens
 * wholly on the screen over it, wide enough for its title, so that the
 * opener is in front again when it closes. Returns the dialog's result.
 */
int execFrom(QDialog* dialog, QWidget* opener = nullptr);

/**
 * Ends the program's event loop when @p mainWindow closes (a close it
 * refuses changes nothing), whatever other windows are still open.
 */
void endProgramWith(QWidget* mainWindow);

} // namespace kv
