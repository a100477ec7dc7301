// SPDX-License-Identifier: GPL-3.0-or-later
// Every wait of the programs: work the planner waits on, with the windows
// painted, a progress dialog with Cancel once it lasts, and the windows that
// were open when it began taking no input meanwhile.
#pragma once

#include <QString>

#include <functional>

class QWidget;

namespace kv {

/** Work that lasts longer than this (ms) shows its progress. */
inline constexpr int kProgressDelayMs = 500;

/**
 * What waited work tells of how far it is: @p done of @p total. It returns
 * false once the wait was cancelled; the work then ends soon.
 */
using WaitProgress = std::function<bool(qint64 done, qint64 total)>;

/** Where waited work runs. */
enum class WorkThread {
    /**
     * A thread of its own, while the window thread waits in an event loop;
     * the wait's interrupt makes it end soon.
     */
    Own,
    /**
     * The window thread: the windows take their events each time the work
     * tells its progress, which it does every few dozen milliseconds.
     */
    Window,
};

/** What a wait shows and how its work is stopped. */
struct Wait {
    QString text {}; ///< what the progress dialog says
    QString title = QStringLiteral(" "); ///< its caption (a blank: no caption)
    int steps = 0; ///< its range, 0 to steps, as the work tells it; 0: busy
    WorkThread thread = WorkThread::Own;
    /** Makes work on a thread of its own end soon; it must not throw. */
    std::function<void()> interrupt {};
    QWidget* owner = nullptr; ///< the dialog's owner; by default the window the planner works in
};

/**
 * Runs @p work while the planner waits. From the start the wait cursor
 * shows; once the work has lasted kProgressDelayMs a progress dialog with
 * @p wait's text and "キャンセル" opens (not while a window that opened
 * during the wait is open). Until the work ends, the windows that were open
 * when the wait began take no input: what is typed or clicked in them is
 * dropped, never acted on later, no shortcut acts and none of them closes
 * unless the program ends (which ends the wait too); what is still queued
 * for them when the work ends is taken before the wait lets them go, so a
 * result the work shows itself ends the wait. A window that opens
 * during the wait (a message, a question) takes its input as usual.
 * Cancel, Escape or closing the dialog cancels: the progress the work tells
 * returns false from then on, and work on its own thread is interrupted and
 * waited for.
 *
 * Returns true when @p work ran to its end uncancelled. An exception of
 * @p work is thrown here once the work has ended. An exception of an event
 * handler run during the wait is the application's to catch (its notify);
 * should one unwind through the wait's own event loop all the same, the work
 * is still stopped and waited for before it goes on, but Qt does not support
 * exceptions through its event loops, so nothing about the windows or the
 * wait after such an unwinding is something a caller may rely on. Off the
 * window thread, or without a window system, @p work simply runs.
 */
bool waitWithProgress(const Wait& wait, const std::function<void(const WaitProgress&)>& work);

} // namespace kv
