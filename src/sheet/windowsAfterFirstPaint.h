// SPDX-License-Identifier: GPL-3.0-or-later
// The program's start: the sheet paints first, the other windows follow.
#pragma once

#include <QEvent>
#include <QObject>

class TKalvistaApp;

/**
 * Creates the windows after the main window at the first idle after the
 * sheet has painted, then shows the start dialog. Until then only painting,
 * layout and Qt's own setting up of the sheet reach it ahead of them: any
 * other event for the sheet (a click, a key, an input method's text, a timer
 * of the program, a queued call before the sheet is shown, whatever comes)
 * creates them first, so that its handler finds every window and service.
 * Watches the application's events from construction until the start dialog
 * is due.
 */
class WindowsAfterFirstPaint final : public QObject {
public:
    explicit WindowsAfterFirstPaint(TKalvistaApp& app);
    ~WindowsAfterFirstPaint() override;
    WindowsAfterFirstPaint(const WindowsAfterFirstPaint&) = delete;
    WindowsAfterFirstPaint& operator=(const WindowsAfterFirstPaint&) = delete;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    /**
     * Whether an event of @p type for @p receiver, a part of the sheet, can
     * reach it before the other windows exist: painting, layout, the window
     * system's notices of a window taking its place on the screen, and Qt's
     * own timers and queued calls that lay the views out, none of which runs
     * a handler of the program.
     */
    bool passesAhead(const QObject* receiver, QEvent::Type type) const;
    /** Whether @p object is the sheet: the main window, anything in it, or its window on the screen. */
    bool isSheet(QObject* object) const;
    /** The first idle after the sheet has painted: the other windows, then the start dialog. */
    void firstIdle();

    TKalvistaApp& app_;
    bool watching_ = false;
    bool idlePosted_ = false;
};
