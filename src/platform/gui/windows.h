// SPDX-License-Identifier: GPL-3.0-or-later
// Where the programs' windows open and who owns them. Every window and
// dialog opens in front of the window it was opened from (its owner: the
// window system keeps it above the owner, gives it input while the owner runs
// modally and gives the focus back to the owner when it closes), and wholly
// on the screen it is shown on.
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
 * beside @p opener where there is room, else centred over it (centred on the
 * screen when there is no opener); one that did keeps its place where it
 * fits.
 */
void placeOnScreen(QWidget* window, QWidget* opener = nullptr);

/**
 * Shows the modeless window @p window opened from @p opener (by default the
 * opener of the moment): owned by it, wholly on the screen, raised and active.
 */
void showWindowFrom(QWidget* window, QWidget* opener = nullptr);

/**
 * Runs @p dialog modally from @p opener (by default the opener of the
 * moment): while it runs, the dialog belongs to the opener and opens
 * wholly on the screen over it, so that the opener is in front again when it
 * closes. Returns the dialog's result.
 */
int execFrom(QDialog* dialog, QWidget* opener = nullptr);

/**
 * Ends the program's event loop when @p mainWindow closes (a close it
 * refuses changes nothing), whatever other windows are still open.
 */
void endProgramWith(QWidget* mainWindow);

} // namespace kv
