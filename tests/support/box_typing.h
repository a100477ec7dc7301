// SPDX-License-Identifier: GPL-3.0-or-later
// Typing into a box as a planner does: a line edit or an editable combo box,
// key by key over its whole text.
#pragma once

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

namespace kvtest {

/** The edit of a line edit or of an editable combo box. */
inline QLineEdit* editOf(QWidget* box)
{
    if (auto* combo = qobject_cast<QComboBox*>(box))
        return combo->lineEdit();
    return qobject_cast<QLineEdit*>(box);
}

inline QString boxText(QWidget* box)
{
    return editOf(box)->text();
}

/** Puts @p text into @p box as the program does. */
inline void setBoxText(QWidget* box, const QString& text)
{
    if (auto* combo = qobject_cast<QComboBox*>(box))
        combo->setEditText(text);
    else
        editOf(box)->setText(text);
}

/** True when @p box, or the edit inside it, has the focus. */
inline bool boxHasFocus(QWidget* box)
{
    QWidget* f = QApplication::focusWidget();
    return f && (f == box || f == editOf(box));
}

/**
 * A left click on @p target as the window system delivers it: pressed and
 * released through its window's handle at the target's centre, so that the
 * press moves the focus as a planner's click does.
 */
inline void clickThroughWindow(QWidget* target)
{
    QWidget* top = target->window();
    QTest::mouseClick(top->windowHandle(), Qt::LeftButton, Qt::NoModifier, target->mapTo(top, target->rect().center()));
}

/** A key typed to whatever has the focus, as the window system delivers it: through the active window's handle. */
inline void keyThroughWindow(Qt::Key key, Qt::KeyboardModifiers modifiers = Qt::NoModifier)
{
    QWidget* active = QApplication::activeWindow();
    QTest::keyClick(active ? active->windowHandle() : nullptr, key, modifiers);
}

/** Gives @p box the focus and types @p text over its whole text, key by key. */
inline void typeOver(QWidget* box, const QString& text)
{
    box->setFocus(Qt::OtherFocusReason);
    editOf(box)->selectAll();
    QTest::keyClicks(box, text);
}

} // namespace kvtest
