// SPDX-License-Identifier: GPL-3.0-or-later
// Typing into a box as a planner does: a line edit or an editable combo box,
// key by key over its whole text.
#pragma once

#include "support/window_input.h"

#include <QApplication>
#include <QComboBox>
#include <QInputMethodEvent>
#include <QLineEdit>
#include <QTest>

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
 * Types @p text into @p box at its cursor: Latin-1 characters key by key,
 * any other (full-width digits, kana) committed by the input method, as a
 * Japanese keyboard sends them.
 */
inline void typeInto(QWidget* box, const QString& text)
{
    for (const QChar c : text) {
        if (c.unicode() < 0x80) {
            QTest::keyClicks(box, QString(c));
            continue;
        }
        QInputMethodEvent commit;
        commit.setCommitString(QString(c));
        QApplication::sendEvent(editOf(box), &commit);
    }
}

/** Gives @p box the focus and types @p text over its whole text (an empty one deletes it). */
inline void typeOver(QWidget* box, const QString& text)
{
    box->setFocus(Qt::OtherFocusReason);
    editOf(box)->selectAll();
    if (text.isEmpty())
        QTest::keyClick(box, Qt::Key_Delete);
    else
        typeInto(box, text);
}

} // namespace kvtest
