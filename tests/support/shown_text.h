// SPDX-License-Identifier: GPL-3.0-or-later
// What the planner reads on the screen, as Qt itself presents it: a label's
// text after Qt has taken it for plain or rich text, the tooltip a widget
// shows, the title the window system gets, the text of a real message box.
#pragma once

#include <QAccessible>
#include <QApplication>
#include <QHelpEvent>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>
#include <QToolTip>
#include <QWidget>
#include <QWindow>

#include <functional>

namespace kvtest {

/**
 * The text @p widget shows (a label, a group box's title), read through its
 * accessible name: markup Qt renders is rendered (a picture becomes U+FFFC,
 * a link its words), a shortcut mark is taken out.
 */
inline QString shownText(QWidget* widget)
{
    QAccessibleInterface* shown = widget ? QAccessible::queryAccessibleInterface(widget) : nullptr;
    return shown ? shown->text(QAccessible::Name) : QString();
}

/** The tooltip @p widget shows when the mouse rests on its middle ("" when none shows). */
inline QString shownToolTip(QWidget* widget)
{
    QToolTip::hideText();
    const QPoint at = widget->rect().center();
    QHelpEvent rest(QEvent::ToolTip, at, widget->mapToGlobal(at));
    QApplication::sendEvent(widget, &rest);
    QString shown;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->objectName() == QLatin1String("qtooltip_label") && top->isVisible())
            shown = shownText(top);
    QToolTip::hideText();
    return shown;
}

/** The title the window system shows for the window of @p widget. */
inline QString shownTitle(QWidget* widget)
{
    QWidget* window = widget->window();
    (void)window->winId(); // the platform window, where Qt puts the title it shows
    return window->windowHandle() ? window->windowHandle()->title() : QString();
}

/**
 * Reads the real message boxes that come up while it lives: each box's text
 * as shown is kept, then the box is closed as by its frame.
 */
class MessageBoxReader {
public:
    MessageBoxReader()
    {
        QObject::connect(&poll_, &QTimer::timeout, &poll_, [this] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            // A mark on the box itself: the next box may take its place in memory.
            if (!box || box->property(kRead).toBool())
                return;
            box->setProperty(kRead, true);
            texts.append(shownText(box->findChild<QLabel*>(QStringLiteral("qt_msgbox_label"))));
            QTimer::singleShot(0, box, [box] { box->reject(); });
        });
        poll_.start(5);
    }
    MessageBoxReader(const MessageBoxReader&) = delete;
    MessageBoxReader& operator=(const MessageBoxReader&) = delete;

    /** The text of each box, as shown, in order. */
    QStringList texts;

private:
    static constexpr const char* kRead = "kvTestRead";
    QTimer poll_;
};

} // namespace kvtest
