// SPDX-License-Identifier: GPL-3.0-or-later
// Input as the window system delivers it: through the window a widget is
// in, to whatever that window has under the pointer or in focus.
#pragma once

#include <QApplication>
#include <QString>
#include <QTest>
#include <QWidget>
#include <QWindow>

namespace kvtest {

/** A left click on the middle of @p widget, through its window. */
inline void clickThroughWindow(QWidget* widget)
{
    QWidget* top = widget->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, {}, widget->mapTo(top, widget->rect().center()));
}

/** A key typed to whatever has the focus, through the active window. */
inline void keyThroughWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* active = QApplication::activeWindow();
    QTest::keyClick(active ? active->windowHandle() : nullptr, key, modifiers);
}

/** Types @p text (Latin-1) key by key into @p window, to its focused widget. */
inline void typeThroughWindow(QWindow* window, const QString& text)
{
    for (const QChar c : text)
        QTest::keyClick(window, c.toLatin1());
}

} // namespace kvtest
